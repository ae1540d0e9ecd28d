#include "otpanel/otpreviewlines.h"

#include <algorithm>

std::vector<std::string> ReadOtPreviewLines(const std::string& bytes, size_t maxLine) {
  std::vector<std::string> lines;
  if (maxLine == 0) return lines;
  for (size_t at = 0; at < bytes.size();) {
    // A line with its LF, or maxLine bytes of a longer one.
    const size_t lf = bytes.find('\n', at);
    const size_t end = std::min(lf == std::string::npos ? bytes.size() : lf + 1, at + maxLine);
    std::string line = bytes.substr(at, end - at);
    at = end;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}
