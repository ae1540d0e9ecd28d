/*
 * Turns font fields and data files into plain strings for the pages. ReadVendorLines works on text
 * already in memory and leaves the parsing to ReadCodeLines, so ReadWholeFile has to come first
 * when the text is in a file. Blanks are judged by byte value, not by locale.
 */
#include "dialogs/fontinfo/pagetext.h"

#include <fstream>
#include <sstream>

#include "model/base.h"

namespace fontinfo {

std::string FieldText(const std::unique_ptr<char[]>& field) {
  return field ? std::string(field.get()) : std::string();
}

std::string TrimBlanks(const std::string& s) {
  // The uint8 cast keeps bytes above 127 from turning negative and being trimmed as blanks.
  size_t b = 0, e = s.size();
  while (b < e && uint8(s[b]) <= 32) b++;
  while (e > b && uint8(s[e - 1]) <= 32) e--;
  return s.substr(b, e - b);
}

std::string PadTo(std::string s, size_t n, char pad) {
  // Cutting first keeps n - s.size() from wrapping below zero. "ab" padded to 4 with '.' gives
  // "ab..".
  if (s.size() > n) s.resize(n);
  s.append(n - s.size(), pad);
  return s;
}

std::string ListItems(const char* const* items, int count) {
  std::string s;
  for (int i = 0; i < count; i++) {
    if (i) s += '\n';
    s += items[i];
  }
  return s;
}

std::string ListItems(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); i++) {
    if (i) s += '\n';
    s += items[i];
  }
  return s;
}

std::vector<CODELINE> ReadCodeLines(const std::string& text,
                                    const std::vector<std::string>& commentOpeners) {
  std::vector<CODELINE> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 253) line.resize(253);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) continue;
    bool comment = false;
    for (const std::string& opener : commentOpeners)
      comment = comment || line.compare(0, opener.size(), opener) == 0;
    if (comment) continue;
    // "ABCD Some name" splits into "ABCD" and "Some name". A line that starts with a blank is kept
    // with an empty code.
    size_t i = 0;
    while (i < line.size() && uint8(line[i]) > 32) i++;
    if (i >= 5) continue;
    CODELINE c;
    c.code = line.substr(0, i);
    while (i < line.size() && uint8(line[i]) <= 32) i++;
    c.rest = line.substr(i);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<CODELINE> ReadVendorLines(const std::string& text) {
  std::vector<CODELINE> out = ReadCodeLines(text, {"%", "<!"});
  for (CODELINE& line : out)
    if (line.rest.size() > 254) line.rest.resize(254);
  return out;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  // Binary mode may leave carriage returns in the text; ReadCodeLines strips them from line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace fontinfo
