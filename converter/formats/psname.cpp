#include "converter/formats/psname.h"

std::string AbbreviatePSName(const std::string& name) {
  std::string out;
  int allowance = 5;
  for (size_t i = 0; i < name.size() && out.size() < 255; ++i) {
    char c = name[i];
    if (c == '_') break;
    if (c == '-' || c == '/' || c == '\0') continue;
    if (c >= 'A' && c <= 'Z' && i > 0) {
      out += c;
      allowance = 2;
    } else if (allowance > 0) {
      out += c;
      --allowance;
    }
  }
  return out;
}
