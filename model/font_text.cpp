// Typed text to glyph lists: one character code to a glyph of the font as
// the font window shows it, and whole text lines with their escapes (/name,
// /#hex, /decimal, \hex, \uhex, @) to glyph indices.
#include <cstring>

#include "model/codepage.h"
#include "model/font.h"
#include "model/nametable.h"

// Codes above 255 are looked up as Unicode. Lower ones are cell numbers in encoding and codepage
// charts; in Unicode range and glyph order charts they become a Unicode value, sought in the
// font's index if there is one, else by its name in the name table, and failing that the code
// itself is returned. Index entries come back as stored, so callers must filter the mark for no
// glyph, as Convert does with IsGlyph.
int32 FONT::GlyphOfCode(int32 code) const {
  if (code < 0 || code > 0xFFFF) return -1;
  if (code > 255) {
    if (chartMode != kChartEncoding && chartMode != kChartGlyphOrder && unicodeIndex)
      return unicodeIndex[code];
    return GlyphByUnicode(code);
  }
  switch (chartMode) {
    case kChartEncoding:
    case kChartCodepage:
      return GetCellGlyphIndex(code);
    case kChartUnicodeRange:
    case kChartGlyphOrder: {
      int32 u;
      if (info.ms_charset == FONTINFO::kCharsetSymbol) {
        // Symbol fonts have their characters from 0xF000 up: code 0x41 is sought as 0xF041.
        u = 0xF000 + code;
      } else {
        const uint16* table = BuiltinEncodingTable(0);
        u = table ? table[1 + code] : code;
      }
      if (unicodeIndex) return unicodeIndex[u & 0xFFFF];
      if (g_nameTable && g_nameTable->unicodeIndex && u >= 0 && u <= 0xFFFF) {
        uint16 e = g_nameTable->unicodeIndex[u];
        if (e != NAMETABLE::kNone && e < g_nameTable->entries.size()) {
          const char* name = g_nameTable->entries[e].name.get();
          int32 g;
          if (name && FindGlyph(name, &g, false)) return g;
        }
      }
      return code;
    }
    default:
      return code;
  }
}

namespace {

// Token buffers are one longer, for the closing zero.
constexpr int kTokenLimit = 39;

// Converts through the unsigned type of the same width: where char is signed, byte 0xE9 would
// otherwise turn into a huge number instead of 233.
template <typename C>
unsigned Code(C c) {
  return sizeof(C) == 1 ? static_cast<uint8>(c) : static_cast<uint16>(c);
}

template <typename C>
bool IsDelimiter(C c) {
  unsigned v = Code(c);
  return v == ' ' || v == '\n' || v == '\r' || v == '\t' || v == '\\' || v == '/';
}

// Up to four hexadecimal digits from the start; false when there are none.
bool ReadHex4(const char* s, int32* value) {
  // Reads "41g" as 0x41 and "12345" as 0x1234. The closing zero is no digit, so a short string
  // ends the loop.
  int32 v = 0;
  int n = 0;
  for (; n < 4; ++n) {
    char c = s[n];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) break;
    v = v * 16 + d;
  }
  if (n == 0) return false;
  *value = v;
  return true;
}

bool IsGlyph(int32 g) { return g >= 0 && g != 65535; }

// Returns the number of glyphs written. One turn of the loop writes at most one, so testing count
// against capacity once per turn is enough. positions gets an extra entry, the text length, and so
// needs capacity + 1 places.
template <typename C>
int32 Convert(int32* out, int32 capacity, const C* text, const FONT* font, int32* positions,
              int32 atValue) {
  if (!out || !text || !font || !text[0] || capacity <= 0) return 0;
  int32 count = 0;
  size_t i = 0;
  auto emit = [&](int32 g, size_t start) {
    if (!IsGlyph(g)) return;
    out[count] = g;
    if (positions) positions[count] = static_cast<int32>(start);
    ++count;
  };
  // The token from `from` to the next delimiter, narrowed and cut.
  auto token = [&](size_t from, char* buffer) {
    size_t end = from;
    while (text[end] && !IsDelimiter(text[end])) ++end;
    size_t n = end - from;
    // Long tokens are cut in the buffer but still consumed whole, so the rest is not read as text.
    size_t keep = n < kTokenLimit ? n : kTokenLimit;
    for (size_t k = 0; k < keep; ++k) buffer[k] = static_cast<char>(Code(text[from + k]) & 0xFF);
    buffer[keep] = 0;
    // A blank delimiter goes with the token; a slash or backslash starts the
    // next one.
    if (text[end] && Code(text[end]) <= 32) ++end;
    return end;
  };
  while (text[i] && count < capacity) {
    size_t start = i;
    unsigned c = Code(text[i]);
    // A single @ inserts atValue and @@ an at sign; with a negative atValue, @ is an ordinary
    // character.
    if (c == '@' && atValue >= 0) {
      if (Code(text[i + 1]) == '@') {
        emit(font->GlyphOfCode('@'), start);
        i += 2;
      } else {
        out[count] = atValue;
        if (positions) positions[count] = static_cast<int32>(start);
        ++count;
        i += 1;
      }
      continue;
    }
    if (c == '\\') {
      if (Code(text[i + 1]) == '\\') {
        emit(font->GlyphOfCode('\\'), start);
        i += 2;
        continue;
      }
      // "\41 B" gives the glyph of 0x41 and then B, the blank going with the token. Without the
      // blank, "\41B" is read as 0x41B.
      ++i;
      if (Code(text[i]) == 'u') ++i;
      char buffer[kTokenLimit + 1];
      i = token(i, buffer);
      int32 v;
      if (ReadHex4(buffer, &v)) emit(font->GlyphByUnicode(v), start);
      continue;
    }
    if (c == '/') {
      if (Code(text[i + 1]) == '/') {
        emit(font->GlyphOfCode('/'), start);
        i += 2;
        continue;
      }
      char buffer[kTokenLimit + 1];
      i = token(i + 1, buffer);
      if (buffer[0] == '#') {
        int32 v;
        if (ReadHex4(buffer + 1, &v)) emit(font->GlyphByUnicode(v), start);
      } else if (buffer[0] >= '0' && buffer[0] <= '9') {
        uint64 v = 0;
        // Stops once the value leaves 16 bits, so a long run of digits cannot overflow; the token
        // then gives no glyph.
        for (const char* p = buffer; *p >= '0' && *p <= '9' && v < 65536; ++p) v = v * 10 + (*p - '0');
        if (v < 65536) emit(font->GlyphOfCode(static_cast<int32>(v)), start);
      } else if (buffer[0]) {
        int32 g;
        if (font->FindGlyph(buffer, &g, false)) emit(g, start);
      }
      continue;
    }
    emit(font->GlyphOfCode(static_cast<int32>(c)), start);
    ++i;
  }
  if (positions) {
    size_t n = 0;
    while (text[n]) ++n;
    positions[count] = static_cast<int32>(n);
  }
  return count;
}

}  // namespace

int32 TextToGlyphsW(int32* out, int32 capacity, const uint16* text, const FONT* font,
                    int32* positions, int32 atValue) {
  return Convert(out, capacity, text, font, positions, atValue);
}

int32 TextToGlyphs(int32* out, int32 capacity, const char* text, const FONT* font,
                   int32* positions, int32 atValue) {
  return Convert(out, capacity, text, font, positions, atValue);
}

// For a length of 1 or more, destination needs length + 1 places, for the closing zero. High bytes
// are dropped: 0x0141 becomes 0x41.
void NarrowString(char* destination, const uint16* source, int32 length) {
  if (!destination || !source) return;
  int32 n = 0;
  do {
    destination[n] = static_cast<char>(source[n] & 0xFF);
    ++n;
  } while (n < length && source[n] != 0);
  destination[n] = 0;
}

void WidenString(uint16* destination, const char* source, int32 length) {
  if (!destination || !source) return;
  int32 n = 0;
  do {
    // The cast keeps byte 0xE9 at 0x00E9, where a signed char would be extended to 0xFFE9.
    destination[n] = static_cast<uint8>(source[n]);
    ++n;
  } while (n < length && source[n] != 0);
  destination[n] = 0;
}
