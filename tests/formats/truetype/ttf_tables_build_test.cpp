// Tables filled from values (as the font builder fills them), not read from
// a file: the written font passes ots-sanitize and fontTools reads the values
// back.
#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"

using namespace tttest;

namespace {

// Takes the font path as its argument and prints one line per table, or per subtable, record or
// strike. Dictionaries are sorted first so the expected lines don't depend on their order. Codes
// mapped to .notdef are dropped: a format 6 subtable is one dense range, so the codes between 0x20
// and 0x41 are in it too, with glyph 0.
const char* kCheck = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
o = f['OS/2']
print('os2', o.version, o.usWeightClass, o.fsType, o.achVendID, o.ulUnicodeRange1,
      o.ulCodePageRange1, o.sxHeight, o.usFirstCharIndex, o.usLastCharIndex, o.xAvgCharWidth,
      o.usWinAscent, o.usWinDescent)
for t in f['cmap'].tables:
    print('cmap', t.platformID, t.platEncID, t.format,
          ' '.join('%x:%s' % (c, g) for c, g in sorted(t.cmap.items()) if g != '.notdef'))
for r in sorted(f['name'].names, key=lambda r: (r.platformID, r.nameID)):
    print('name', r.platformID, r.nameID, r.toUnicode())
print('kern', sorted(f['kern'].kernTables[0].kernTable.items()))
print('gasp', sorted(f['gasp'].gaspRange.items()))
print('hdmx', sorted((k, sorted(v.items())) for k, v in f['hdmx'].hdmx.items()))
print('LTSH', sorted(f['LTSH'].yPels.items()))
for s, d in zip(f['EBLC'].strikes, f['EBDT'].strikeData):
    print('strike', s.bitmapSizeTable.ppemY, s.bitmapSizeTable.bitDepth,
          ' '.join('%s:%d,%d,%d,%d,%s' % (g, b.metrics.width, b.metrics.height, b.metrics.BearingY,
                   b.metrics.Advance, bytes(b.imageData).hex()) for g, b in sorted(d.items())))
)PY";

// Builds a glyph whose outline is a square standing on the baseline with its left edge at x = 50.
// Size 700 gives the corners (50,0), (50,700), (750,700) and (750,0). Size 0 gives a glyph with a
// name and an advance but no contour, as a space needs.
std::unique_ptr<TTGLYPH> Square(const char* name, int16 size, uint16 advance) {
  auto g = std::make_unique<TTGLYPH>();
  g->SetPostName(name);
  g->advanceWidth = advance;
  if (size > 0) {
    TTPoint p[4];
    // The casts are required: 50 + size is an int, and brace initialisation rejects narrowing it
    // to int16.
    const int16 xy[4][2] = {{50, 0}, {50, size}, {int16(50 + size), size}, {int16(50 + size), 0}};
    for (int i = 0; i < 4; ++i) {
      p[i].flags = 1;
      p[i].x = xy[i][0];
      p[i].y = xy[i][1];
    }
    g->AddContour(p, 4);
    g->kind = kTTGlyphSimple;
    // Runs once the points are in place; the side bearing set next equals the left edge of the
    // square.
    g->ComputeBounds();
    g->leftSideBearing = 50;
  }
  return g;
}

}  // namespace

TEST(BuiltTables, SanitizeAndReadBackWithTheirValues) {
  TTF font(0);
  font.Head()->unitsPerEm = 1000;
  glyfTABLE* glyf = font.Glyf();
  // The order of these calls fixes the glyph indices used by everything below: 0 .notdef, 1 space,
  // 2 A, 3 B, 4 u1F600.
  glyf->AddGlyph(Square(".notdef", 500, 600));
  glyf->AddGlyph(Square("space", 0, 250));
  glyf->AddGlyph(Square("A", 700, 760));
  glyf->AddGlyph(Square("B", 650, 720));
  glyf->AddGlyph(Square("u1F600", 800, 1000));

  auto* cmap = dynamic_cast<cmapTABLE*>(font.GetTable(TTK_cmap));
  ASSERT_NE(cmap, nullptr) << "a new font makes its character map table";
  TTcmapSubtable* mac = GetOrCreateSubtableOfFormat(cmap, 1, 0, 6);
  TTcmapSubtable* win = GetOrCreateSubtableOfFormat(cmap, 3, 1, 4);
  TTcmapSubtable* ucs = GetOrCreateSubtableOfFormat(cmap, 3, 10, 12);
  for (TTcmapSubtable* s : {mac, win}) {
    *s->GetGlyphRef(0x20) = 1;
    *s->GetGlyphRef(0x41) = 2;
    *s->GetGlyphRef(0x42) = 3;
  }
  // Each group is first code, last code and glyph of the first code, so 0x42 gets glyph 2 + 1 = 3.
  // U+1F600 does not fit in 16 bits and is therefore mapped only here.
  ucs->groups = {{0x20, 0x20, 1}, {0x41, 0x42, 2}, {0x1F600, 0x1F600, 4}};

  auto* name = dynamic_cast<nameTABLE*>(font.GetTable(TTK_name));
  ASSERT_NE(name, nullptr);
  const char16_t* texts[] = {
      u"Korvane Test",         u"Regular",       u"Korvane Test R\u00E9gulier",
      u"Korvane Test Regular", u"Version 1.000", u"KorvaneTest-Regular"};
  // Name IDs start at 1 and the array at 0. Each text is stored twice, as UTF-16 for platform 3
  // and as narrow text for platform 1; ID 3 has an accented letter to exercise that conversion.
  for (uint16 id = 1; id <= 6; ++id) {
    name->Set(TTNameRecord(3, 1, 0x409, id, texts[id - 1]));
    TTNameRecord mac1(1, 0, 0, id, "");
    mac1.SetText(NameTextToNarrow(texts[id - 1], true));
    name->Set(mac1);
  }

  auto* os2 = dynamic_cast<OS2TABLE*>(font.GetTable(TTK_OS2));
  ASSERT_NE(os2, nullptr);
  os2->ResetState();
  os2->version = 2;
  os2->usWeightClass = 500;
  os2->fsType = 0;
  os2->fsSelection = 0x40;
  os2->SetCodePageRange(0, true);
  os2->ComputeUnicodeRanges(0);

  // The raw pointer is for filling the table; ownership passes to the font at AddTableOfKind. The
  // tables below follow the same pattern.
  auto* kern = new kernTABLE(&font);
  kern->ResetState();
  kern->SetPair(0, 2, 3, -30);
  kern->SetPair(0, 3, 2, -25);
  font.AddTableOfKind(TTK_kern, std::unique_ptr<TTF_TABLE>(kern));
  auto* gasp = new gaspTABLE(&font);
  gasp->ResetState();
  gasp->version = 1;
  // Each range is an upper size limit and its behaviour flags. The last limit must be 0xFFFF to
  // cover all remaining sizes, and flags value 15 uses bits that exist only from version 1.
  gasp->ranges = {{8, 2}, {0xFFFF, 15}};
  font.AddTableOfKind(TTK_gasp, std::unique_ptr<TTF_TABLE>(gasp));
  auto* hdmx = new hdmxTABLE(&font);
  hdmx->ResetState();
  hdmx->records.resize(1);
  hdmx->records[0].pixelSize = 10;
  // One width per glyph in index order, the advances scaled to 10 pixels per 1000 units and
  // rounded: 250 gives 2.5, stored as 3, and 760 gives 7.6, stored as 8.
  hdmx->records[0].widths = {6, 3, 8, 7, 10};
  hdmx->records[0].maxWidth = 10;
  font.AddTableOfKind(TTK_hdmx, std::unique_ptr<TTF_TABLE>(hdmx));
  auto* ltsh = new ltshTABLE(&font);
  ltsh->ResetState();
  font.AddTableOfKind(TTK_LTSH, std::unique_ptr<TTF_TABLE>(ltsh));
  // The thresholds live in the glyphs, not in the LTSH object. The values 1, 4, 7, 10 and 13 all
  // differ, so a mix-up between glyphs would show.
  for (int i = 0; i < 5; ++i)
    static_cast<TTGLYPH*>(glyf->Child(i))->linearThreshold = uint8(1 + 3 * i);

  auto* ebdt = new ebdtTABLE(&font);
  auto* eblc = new eblcTABLE(&font);
  ebdt->ResetState();
  eblc->ResetState();
  font.AddTableOfKind(TTK_EBDT, std::unique_ptr<TTF_TABLE>(ebdt));
  font.AddTableOfKind(TTK_EBLC, std::unique_ptr<TTF_TABLE>(eblc));
  for (uint16 id : {2, 3}) {
    auto g = std::make_unique<TTBitglyphTable>();
    g->glyphId = id;
    g->width = 7;
    g->height = 9;
    // Two bytes per row although 7 pixels fit in one. 0xFE sets the seven leftmost pixels and the
    // second byte stays 0; the expected dump has one byte per row, so the padding must not reach
    // the file.
    g->rowBytes = 2;
    g->bits.assign(18, 0);
    for (int y = 0; y < 9; ++y) g->bits[size_t(y) * 2] = 0xFE;
    g->advance = 8;
    g->bearingX = 0;
    g->bottom = 0;
    ebdt->AddBitmapGlyph(std::move(g), 12, 1);
  }
  // The strike exists only once a glyph has been added at its size, so this follows the loop.
  ebdt->Strike(0)->ascender = 10;
  ebdt->Strike(0)->descender = -2;

  // These figures summarise the glyphs, so they are computed after the last one is added and
  // before writing.
  font.Head()->ComputeBounds();
  dynamic_cast<maxpTABLE*>(font.GetTable(TTK_maxp))->ComputeMaxima();
  std::string out = TempPath("built.ttf");
  ASSERT_EQ(WriteFont(font, out), 0);
  EXPECT_EQ(OtsComplaints(out), "");

  std::string dump;
  ASSERT_EQ(Python({"-c", kCheck, out}, &dump), 0) << dump;
  // The newline in the search makes a line with extra text at its end fail. EXPECT lets the
  // remaining lines be checked after a mismatch.
  auto has = [&](const std::string& line) {
    EXPECT_NE(dump.find(line + "\n"), std::string::npos) << line << "\nin\n" << dump;
  };
  // Unicode ranges: Basic Latin (bit 0) only; first/last codes; weighted
  // average impossible without the letters: the plain one.
  has("os2 2 500 0 RIRO 1 1 500 32 66 " + std::to_string((600 + 250 + 760 + 720 + 1000) / 5) +
      " 700 0");
  has("cmap 1 0 6 20:space 41:A 42:B");
  has("cmap 3 1 4 20:space 41:A 42:B");
  has("cmap 3 10 12 20:space 41:A 42:B 1f600:u1F600");
  has("name 1 3 Korvane Test R\u00e9gulier");
  has("name 3 3 Korvane Test R\u00e9gulier");
  has("name 3 6 KorvaneTest-Regular");
  has("kern [(('A', 'B'), -30), (('B', 'A'), -25)]");
  has("gasp [(8, 2), (65535, 15)]");
  // Sorted by glyph name, not by index, so space (index 1) comes after A and B.
  has("hdmx [(10, [('.notdef', 6), ('A', 8), ('B', 7), ('space', 3), ('u1F600', 10)])]");
  has("LTSH [('.notdef', 1), ('A', 7), ('B', 10), ('space', 4), ('u1F600', 13)]");
  // The vertical bearing of 9 is the bottom 0 plus the height 9.
  has("strike 12 1 A:7,9,9,8,fefefefefefefefefe B:7,9,9,8,fefefefefefefefefe");
  ::unlink(out.c_str());
}
