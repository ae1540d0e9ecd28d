/*
 * Splits a byte string into its non-empty lines in a single pass.
 */
#include "metrics/previewtexts.h"

std::vector<std::string> ReadPreviewTexts(const std::string& bytes) {
  std::vector<std::string> texts;
  std::string line;
  auto flush = [&] {
    if (line.size() > kMaxPreviewText) line.resize(kMaxPreviewText);
    if (!line.empty()) texts.push_back(line);
    line.clear();
  };
  for (const char c : bytes) {
    // CR LF flushes twice; the second flush finds an empty line and adds nothing.
    if (c == '\n' || c == '\r')
      flush();
    else if (line.size() <= kMaxPreviewText)
      line.push_back(c);
  }
  flush();
  return texts;
}
