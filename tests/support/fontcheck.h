// Helpers the font-wide tests share: comparing line-oriented dumps, and
// reading afdko's `tx -dump -6` glyph programs. (The fonts themselves are
// named in system_files.h.)
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fontcheck {

// The first line where two texts differ, described; empty when equal.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l1, l2;
  for (int line = 1;; line++) {
    bool e1 = !std::getline(x, l1), e2 = !std::getline(y, l2);
    if (e1 && e2) return "";
    if (e1 || e2 || l1 != l2)
      return "line " + std::to_string(line) + ": ours '" + (e1 ? "<end>" : l1) + "' oracle '" +
             (e2 ? "<end>" : l2) + "'";
  }
}

struct TXGLYPH {
  std::string name;
  std::vector<std::string> lines;  // without the header and the final "endchar}"
};

// tx's glyphs by glyph index (the tag of "glyph[tag]"), each line without
// its indentation.
inline std::map<int, TXGLYPH> TxGlyphs(const std::string& text) {
  std::map<int, TXGLYPH> out;
  std::istringstream in(text);
  std::string line;
  TXGLYPH* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("glyph[", 0) == 0) {
      size_t brace = line.find('{');
      size_t comma = line.find(',', brace);
      current = &out[std::atoi(line.c_str() + 6)];
      current->name = line.substr(brace + 1, comma - brace - 1);
      continue;
    }
    if (!current) continue;
    size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    std::string l = line.substr(a);
    if (l.rfind("endchar", 0) == 0) {
      current = nullptr;
      continue;
    }
    current->lines.push_back(l);
  }
  return out;
}

}  // namespace fontcheck
