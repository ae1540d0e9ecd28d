/*
 * Converts text between code page 1252 bytes and QString, both ways through the table kHigh: bytes
 * 0x80 to 0x9F index it, the way back searches it, and other codes below 0x100 pass unchanged.
 */
#include "ui/desktop/ansitext.h"

namespace {
// Code page 1252's characters 0x80..0x9F; the five unassigned bytes keep
// their own value, as the system's conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QString AnsiToQString(const char* text) {
  QString out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    out += *p >= 0x80 && *p < 0xA0 ? QChar(kHigh[*p - 0x80]) : QChar(*p);
  return out;
}

std::string QStringToAnsi(const QString& text) {
  std::string out;
  out.reserve(size_t(text.size()));
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
      out += char(c);
      continue;
    }
    char b = '?';
    // 0x20AC matches at i = 0 and gives byte 0x80; 0x0178 matches at 31 and gives 0x9F.
    for (int i = 0; i < 32; ++i)
      if (kHigh[i] == c) {
        b = char(0x80 + i);
        break;
      }
    out += b;
  }
  return out;
}
