// Encoding export and CMap import on the font (see glyphidentity.h).
#include "fontwindow/glyphidentity.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/postscript/cmap.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"

int32 NextEncodingNumber() {
  // Starting from 0 keeps negative numbers out of the result: encodings -5 and 3 give 4, and -5
  // alone gives 1.
  int32 largest = 0;
  for (int32 i = 0; i < ENCODINGLIST::Count(); ++i)
    if (const ENCODINGFILE* e = ENCODINGLIST::Entry(i)) largest = std::max(largest, e->number);
  return largest + 1;
}

void BuildGlyphOrderEncoding(const FONT& font, ENCODING* encoding) {
  if (!encoding) return;
  encoding->Reset();  // drops the names
  // The loop below writes only slots 0 to n - 1, so slots left from a longer encoding would
  // otherwise survive.
  encoding->slots.clear();
  const int32 n = font.GlyphCount();
  for (int32 i = 0; i < n; ++i) {
    const GLYPH* g = font.GetGlyph(i);
    const char* name = g ? g->GetName() : nullptr;
    const std::string text = name && *name ? std::string(name) : "_" + std::to_string(i);
    encoding->SetName(i, text.c_str());
  }
}

bool CidOfGlyphName(const char* name, int32* cid) {
  // The tests stop at the first mismatch, so a name shorter than four characters is never read
  // past its terminator. A bare "cid" is refused.
  if (!name || name[0] != 'c' || name[1] != 'i' || name[2] != 'd' || !name[3]) return false;
  int32 value = 0;
  for (const char* p = name + 3; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    // Checked after each digit, which keeps value at 655359 or less before the test, so a long run
    // of digits cannot overflow. The output is written only on success.
    if (value > 0xFFFF) return false;
  }
  if (cid) *cid = value;
  return true;
}

int32 ApplyCMapUnicodes(FONT* font, const CMAP& cmap) {
  if (!font) return 0;
  font->ClearUnicodes();
  // The largest CID that any Unicode value maps to; 0xFFFF is "no CID".
  int32 largest = -1;
  // Code 0xFFFF itself is never looked at; the last one considered is 0xFFFE.
  const int32 codes = std::min<int32>(int32(cmap.codes.size()), 0xFFFF);
  for (int32 u = 0; u < codes; ++u)
    if (cmap.codes[size_t(u)] != CMAP_NOCID) largest = std::max<int32>(largest, cmap.codes[size_t(u)]);
  if (largest < 0) return 0;
  // CID to Unicode, walking upwards so that the largest value of a CID wins.
  std::vector<uint16> unicodeOf(size_t(largest) + 1, 0);
  // If codes 32 and 160 both map to CID 1, 160 is written last and stays.
  for (int32 u = 0; u < codes; ++u)
    if (cmap.codes[size_t(u)] != CMAP_NOCID) unicodeOf[cmap.codes[size_t(u)]] = uint16(u);
  int32 given = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    int32 cid = -1;
    // The comparison with largest must come before the lookup, as it guards the index. A 0 in
    // unicodeOf means no code was found, so code 0 is never handed out.
    if (!g || !CidOfGlyphName(g->GetName(), &cid) || cid > largest || unicodeOf[size_t(cid)] == 0) continue;
    if (g->AddUnicode(unicodeOf[size_t(cid)])) ++given;
  }
  font->ClearNameIndex();
  return given;
}
