/*
 * Renames glyphs in feature text and recognises the language's reserved words. Both renamers rest
 * on the same delimiter test and copy everything but the replaced words unchanged. One searches
 * for a single name, the other cuts the text into words and looks each up in a map.
 */
#include "opentype/featuretext.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

const char kFeatureDelimiters[] = " \t\n\r[];,'\\-={";

bool IsFeatureDelimiter(char c) {
  // strchr also finds the terminating zero of the list, so zero has to be ruled out first.
  return c != 0 && std::strchr(kFeatureDelimiters, c) != nullptr;
}

std::unique_ptr<char[]> RenameGlyphInText(const char* text, const char* oldName,
                                         const char* newName) {
  if (!text || !oldName || !newName || !*text || !*oldName) return nullptr;
  if (!std::strstr(text, oldName)) return nullptr;
  const size_t oldLength = std::strlen(oldName);
  std::string out;
  out.reserve(std::strlen(text) + 16);
  const char* p = text;
  while (const char* hit = std::strstr(p, oldName)) {
    // Neighbours are read from the source text, not from the output, so a name just put in is
    // never matched again. Renaming "a" to "b" turns "a ab" into "b ab".
    const bool startsWord = hit == text || IsFeatureDelimiter(hit[-1]);
    const char after = hit[oldLength];
    const bool endsWord = after == 0 || IsFeatureDelimiter(after);
    out.append(p, size_t(hit - p));
    out.append(startsWord && endsWord ? newName : oldName);
    p = hit + oldLength;
  }
  out.append(p);
  auto result = std::make_unique<char[]>(out.size() + 1);
  std::memcpy(result.get(), out.c_str(), out.size() + 1);
  return result;
}

std::unique_ptr<char[]> RenameGlyphsInText(
    const char* text, const std::unordered_map<std::string, std::string>& renames) {
  if (!text || renames.empty()) return nullptr;
  std::string out;
  bool replaced = false;
  std::string word;
  for (const char* p = text;;) {
    const char* start = p;
    while (*p && !IsFeatureDelimiter(*p)) ++p;
    if (p > start) {
      word.assign(start, size_t(p - start));
      // Each word is looked up once as it stood in the source: with a to b and b to a, "a b"
      // becomes "b a".
      auto it = renames.find(word);
      if (it != renames.end()) {
        out += it->second;
        replaced = true;
      } else {
        out += word;
      }
    }
    if (!*p) break;
    out += *p++;
  }
  if (!replaced) return nullptr;
  auto result = std::make_unique<char[]>(out.size() + 1);
  std::memcpy(result.get(), out.c_str(), out.size() + 1);
  return result;
}

bool IsFeatureKeyword(std::string_view word) {
  static constexpr std::string_view kWords =
      " anonymous anon by cursive device enumerate enum except excludeDFLT feature feat from include"
      " includeDFLT language lookup lookupflag mark nameid position pos required script substitute"
      " sub subtable table";
  if (word.empty()) return false;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  for (size_t at = 0; at < kWords.size();) {
    // Each word in the list has a blank before it, also at the start of each literal piece, so
    // `at` stands on a blank and the word begins one further.
    const size_t start = at + 1;
    size_t end = kWords.find(' ', start);
    if (end == std::string_view::npos) end = kWords.size();
    const std::string_view w = kWords.substr(start, end - start);
    // Equal sizes are required before comparing, so "SUB" matches but "subs" does not.
    if (w.size() == word.size() && std::equal(w.begin(), w.end(), word.begin(), same)) return true;
    at = end;
  }
  return false;
}
