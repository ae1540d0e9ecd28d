#include "platform/ddx.h"

#include <cctype>
#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Scans like the C library's base-10 converters (leading white space, an
// optional sign, digits), saturating at the given limits. Returns the
// position after the last digit, or the start when no digit was found.
size_t ScanDecimal(std::string_view s, size_t pos, bool allowMinus, int64 lo, int64 hi,
                   int64* out) {
  size_t start = pos;
  while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) pos++;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    negative = s[pos] == '-';
    // A negative number is never an unsigned value.
    if (negative && !allowMinus) {
      *out = 0;
      return start;
    }
    pos++;
  }
  size_t digitsStart = pos;
  // Accumulate as a negative number so the lower limit needs no special case.
  int64 acc = 0;
  bool saturated = false;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    int d = s[pos] - '0';
    if (!saturated) {
      acc = acc * 10 - d;
      if (acc < -(int64(1) << 40)) saturated = true;
    }
    pos++;
  }
  if (pos == digitsStart) {
    *out = 0;
    return start;
  }
  int64 v;
  if (negative) {
    v = saturated ? lo : (acc < lo ? lo : acc);
  } else {
    v = saturated ? hi : (-acc > hi ? hi : -acc);
  }
  *out = v;
  return pos;
}

template <typename T>
bool ScanNumber(std::string_view text, bool isSigned, T* value) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) pos++;
  char first = pos < text.size() ? text[pos] : '\0';
  if (!isSigned && first == '-') return false;
  int64 v = 0;
  size_t end = isSigned ? ScanDecimal(text, pos, true, INT32_MIN, INT32_MAX, &v)
                        : ScanDecimal(text, pos, false, 0, UINT32_MAX, &v);
  if (v == 0 && first != '0') return false;
  while (end < text.size() && IsBlank(text[end])) end++;
  if (end != text.size()) return false;
  *value = static_cast<T>(v);
  return true;
}

}  // namespace

bool ScanTextInt(std::string_view text, int32* value) { return ScanNumber(text, true, value); }

bool ScanTextUInt(std::string_view text, uint32* value) {
  return ScanNumber(text, false, value);
}
