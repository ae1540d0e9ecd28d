#include "platform/codelist.h"

#include <bitset>

namespace {

// Reads a decimal number after optional blanks, stopping at the first
// non-digit; false when there is no digit. Large numbers saturate.
bool ReadNumber(std::string_view s, size_t pos, long* out) {
  while (pos < s.size() && s[pos] == ' ') pos++;
  size_t start = pos;
  long v = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (v < 100000) v = v * 10 + (s[pos] - '0');
    pos++;
  }
  if (pos == start) return false;
  *out = v;
  return true;
}

}  // namespace

std::vector<uint8> ParseCodeList(std::string_view text) {
  if (text.size() > 2047) text = text.substr(0, 2047);
  // Normalise: blanks between numbers become commas, other separators are
  // kept, everything else is dropped ("1 2" -> "1,2", "5 - 9" -> "5-9").
  std::string norm;
  bool blank = false, digit = false;
  for (char c : text) {
    if (c == ' ') {
      blank = true;
    } else if (c == ',' || c == ';') {
      norm.push_back(',');
      blank = false;
    } else if (c == '-') {
      norm.push_back('-');
      blank = digit = false;
    } else if (c >= '0' && c <= '9') {
      if (blank && digit) norm.push_back(',');
      norm.push_back(c);
      digit = true;
      blank = false;
    }
  }
  std::bitset<256> marked;
  size_t pos = 0;
  while (pos <= norm.size()) {
    size_t end = norm.find(',', pos);
    if (end == std::string::npos) end = norm.size();
    std::string_view token(norm.data() + pos, end - pos);
    if (!token.empty()) {
      size_t dash = token.find('-');
      if (dash != std::string_view::npos) {
        long a, b;
        if (ReadNumber(token.substr(0, dash), 0, &a) && ReadNumber(token, dash + 1, &b) &&
            a < 256 && b < 256 && a <= b) {
          for (long c = a; c <= b; c++) marked.set(static_cast<size_t>(c));
        }
      } else {
        long a;
        if (ReadNumber(token, 0, &a) && a < 256) marked.set(static_cast<size_t>(a));
      }
    }
    pos = end + 1;
  }
  std::vector<uint8> codes;
  for (int c = 0; c < 256; c++)
    if (marked.test(c)) codes.push_back(static_cast<uint8>(c));
  return codes;
}

std::string FormatCodeList(const uint8* codes, size_t count) {
  std::string out;
  if (count == 0 || !codes) return out;
  size_t i = 0;
  bool firstRun = true;
  while (i < count) {
    uint8 first = codes[i];
    size_t j = i;
    // A run continues while each code is one more than the one before. A 0
    // also marks the end of the list, so it always stands alone.
    if (first != 0)
      while (j + 1 < count && codes[j + 1] != 0 && codes[j + 1] == codes[j] + 1) j++;
    if (!firstRun) out += ", ";
    out += std::to_string(first);
    if (j > i) {
      out += '-';
      out += std::to_string(codes[j]);
    }
    firstRun = false;
    i = j + 1;
  }
  return out;
}
