/*
 * Drops '/' and NUL before abbreviating, so that they cannot use up the allowance of kept
 * characters.
 */
#include "converter/formats/psname.h"

#include "converter/formats/t1program.h"

std::string AbbreviatePSName(const std::string& name) {
  std::string clean;
  for (char c : name)
    if (c != '/' && c != '\0') clean += c;
  std::string out = cvt::AbbreviateFontName(clean, false);
  if (out.size() > 255) out.resize(255);
  return out;
}
