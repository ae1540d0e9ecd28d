/*
 * Converts between code page 1252 bytes and Unicode text, with kHigh serving both directions for
 * 0x80..0x9F and the other bytes mapping to the equal code.
 */
#include "glyphwindow/ansitext.h"

#include <QList>

#include <cstring>

namespace {
// 0x80..0x9F of code page 1252 (0 where the page has no character).
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}  // namespace

QString AnsiToQString(const char* text, int length) {
  QString out;
  if (!text) return out;
  const int n = length < 0 ? int(std::strlen(text)) : length;
  // A zero byte ends the text even when length says more.
  for (int i = 0; i < n && text[i]; i++) {
    // Plain char may be signed, so without the cast bytes from 0x80 up could compare as negative.
    const unsigned char b = static_cast<unsigned char>(text[i]);
    out += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : u'?') : QChar(b);
  }
  return out;
}

unsigned char AnsiByteOf(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code < 0x100)) return static_cast<unsigned char>(code);
  for (int i = 0; i < 32; i++)
    if (kHigh[i] && kHigh[i] == code) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string QStringToAnsi(const QString& text) {
  std::string out;
  // UCS-4 makes a surrogate pair one character, so it yields one '?', not two.
  for (char32_t c : text.toUcs4()) {
    const unsigned char b = AnsiByteOf(c);
    out += b ? char(b) : '?';
  }
  return out;
}
