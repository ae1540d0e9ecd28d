// The direct TrueType conversion for Windows and the Mac on DejaVu Sans,
// DejaVu Serif Bold and Liberation Sans, checked with fontTools,
// ots-sanitize and FreeType's rendering of the Mac OS Roman characters; the
// 'OS/2' style bits; fonts the step refuses.
#include "converter/engine/ttconversion.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/fontitems.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_os2.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

// SelectionOfStyle changes just the italic (0x01), bold (0x20) and regular (0x40) bits of the
// value before and leaves the others alone. For 0x0180 with style 3, clearing 0x61 leaves 0x0180,
// and adding bold and italic (0x21) gives 0x01A1. Style 0 sets the regular bit instead, so 0x0061
// becomes 0x0040; with any style bit set, the regular bit must go, as in 0x0041 with style 2,
// which gives 0x0001.
TEST(TTConversion, SelectionBitsOfStyles) {
  struct Case { uint16 before; int16 style; uint16 after; };
  const Case cases[] = {{0x0000, 0, 0x0040}, {0x0061, 0, 0x0040}, {0x0040, 3, 0x0021},
                        {0x0180, 3, 0x01A1}, {0x0040, 1, 0x0020}, {0x0041, 2, 0x0001}};
  for (const Case& c : cases) EXPECT_EQ(SelectionOfStyle(c.before, c.style), c.after) << c.style;
}

// The three items a CODEPAGE_STEP gets by address. The tests fill in kinds, code page choices and
// style before the step runs, so each conversion starts from a fresh set.
struct ITEMS {
  SOURCE_FONT_ITEM source;
  DEST_FONT_ITEM dest;
  DEST_FONT_ITEM group;
};

// Reads the font, adds a name of id 25 on two platforms, converts for
// Windows and writes it.
bool Convert(const std::string& in, const std::string& out, ITEMS& items, int32 def) {
  // The file must outlive conv, which holds only a pointer to it in input; it is declared first
  // and so is destroyed last.
  TTF_FILE_PC file(in.c_str(), TTF_OPEN_READ);
  TT_CONVERSION conv;
  conv.input = &file;
  if (conv.Read() != 0) return false;
  auto* name = dynamic_cast<nameTABLE*>(conv.font->GetTable(TTK_name));
  if (!name) return false;
  // The id 25 records are bait: the check script requires that no name id above 18 is left, so
  // they prove that the step removes such names on both platforms even when the font itself has
  // none.
  name->Set(TTNameRecord(1, 0, 0, 25, "extra"));
  name->Set(TTNameRecord(3, 1, 1033, 25, "extra"));
  // The caller's def serves as both default code pages. Passing -1 gives no default, so the
  // choices in the items have to be enough.
  CODEPAGE_STEP step(def, def, &items.source, &items.dest, &items.group);
  // The last argument picks the direction: false converts for Windows here, and the Mac tests pass
  // true.
  if (!step.ApplyCodepageTrueType(&conv, false)) return false;
  // The writer is a local, so it is destroyed on return, before the caller hands the path to
  // fontTools and ots-sanitize.
  TTF_FILE_PC o(out.c_str(), TTF_OPEN_CREATE);
  return conv.Write(&o) == 0;
}

// Takes the converted font, its source and "u" or another letter, and prints one line per
// property. With "u" the Windows map is (3, 1) by Unicode value; otherwise it is (3, 0) with codes
// from 0xF000. In the second case byte 0xE9 is U+00E9 in Windows 1252 and 0x8E in Mac Roman, so
// the source's Mac glyph for 0x8E must stand at 0xF0E9. Characters the source's Mac map lacks are
// not counted. The Mac map is compared only for glyphs below index 256. The "full" line prints
// passing values when there is no (3, 10) map to compare.
const char* kCheck =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "f = TTFont(sys.argv[1]); src = TTFont(sys.argv[2]); unicode = sys.argv[3] == 'u'\n"
    "pairs = sorted((t.platformID, t.platEncID) for t in f['cmap'].tables)\n"
    "win = (3, 1) if unicode else (3, 0)\n"
    "full = unicode and src['cmap'].getcmap(3, 10) is not None\n"
    "print('pairs', pairs == sorted([win, (1, 0)] + ([(3, 10)] if full else [])))\n"
    "print('ids', max(n.nameID for n in f['name'].names) <= 18)\n"
    "mac = {n.nameID: n.toUnicode() for n in f['name'].names if (n.platformID, n.platEncID, n.langID) == (1, 0, 0)}\n"
    "w = {n.nameID: n.toUnicode() for n in f['name'].names if (n.platformID, n.langID) == (3, 1033) and n.platEncID == win[1]}\n"
    "print('names', len(mac) > 3 and all(w.get(i) == t for i, t in mac.items()))\n"
    "m = f['cmap'].getcmap(1, 0).cmap; sm = src['cmap'].getcmap(1, 0).cmap; order = f.getGlyphOrder()\n"
    "print('mac', all(m.get(c) == sm.get(c) for c in range(256) if sm.get(c) and order.index(sm[c]) < 256))\n"
    "t = f['cmap'].getcmap(*win).cmap; bad = 0\n"
    "for c in range(32, 256):\n"
    "    try: u = ord(bytes([c]).decode('cp1252' if not unicode else 'mac_roman'))\n"
    "    except UnicodeDecodeError: continue\n"
    "    if unicode: want = sm.get(c)\n"
    "    else:\n"
    "        try: want = sm.get(chr(u).encode('mac_roman')[0])\n"
    "        except UnicodeEncodeError: want = None\n"
    "    got = t.get(u) if unicode else t.get(0xF000 + c)\n"
    "    if unicode and not want: continue\n"
    "    if want and got != want: bad += 1\n"
    "print('map', bad)\n"
    "if full:\n"
    "    # The full map keeps every supplementary character and agrees with\n"
    "    # the Windows map on the BMP.\n"
    "    s10 = src['cmap'].getcmap(3, 10).cmap; f10 = f['cmap'].getcmap(3, 10).cmap; sup = [u for u in s10 if u > 0xFFFF]\n"
    "    print('full', len(sup) > 0, sum(1 for u in sup if f10.get(u) != s10[u]), f10 == {**t, **{u: s10[u] for u in sup}})\n"
    "else: print('full', True, 0, True)\n"
    "print('style', f['head'].macStyle, f['OS/2'].fsSelection & 0x61)\n";

TEST(TTConversion, WindowsStepOnRealFonts) {
  t1test::LoadTables();

  // The tables are loaded before the lookups by name. A lookup that finds nothing gives a negative
  // value, which the asserts stop here rather than let it go into the items.
  const int32 cp1252 = FindCodepage("MS Windows 1252 Latin 1");
  const int32 mac = FindCodepage("MacOS Roman");
  ASSERT_GE(cp1252, 0);
  ASSERT_GE(mac, 0);
  oracle::TEMPDIR dir;
  // The want text is the last line of the script: macStyle, then fsSelection masked with 0x61.
  // Style 3 gives 33, which is 0x21, bold and italic.
  struct Case { const char* font; bool unicode; int16 style; const char* want; };
  const Case cases[] = {
      {sysfiles::kDejaVuSans, false, 0, "style 0 64"},
      {sysfiles::kDejaVuSerifBold, true, 1, "style 1 32"},
      {sysfiles::kLiberationSans, true, 3, "style 3 33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    ITEMS items;
    items.source.kind = kItemMacTrueType;
    // A Mac source's codes are Mac Roman; a Unicode group or Windows 1252.
    items.source.codepageChoice = mac;
    items.dest.kind = kItemPCTrueType;
    // The style written to the font comes from this item and not from the source font, so the
    // cases set it to match each font.
    items.dest.style = c.style;
    items.group.kind = kItemPCFamilyGroup;
    // Decides between a Unicode (3, 1) map and a symbol (3, 0) map; the script gets the same
    // choice as "u" or "s" below and checks the matching pair.
    items.group.unicode = c.unicode;
    items.group.codepageChoice = cp1252;
    const std::string out = dir.File("out.ttf");
    ASSERT_TRUE(Convert(c.font, out, items, cp1252));
    // The whole output is compared as one string, so a failure prints every property and shows
    // which line differs.
    const auto r = oracle::Python(kCheck, {out, c.font, c.unicode ? "u" : "s"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, std::string("pairs True\nids True\nnames True\nmac True\nmap 0\nfull True 0 True\n") +
                         c.want +
                         "\n");
    // ots-sanitize parses the font independently of fontTools and must accept it; the copy it
    // writes is not used.
    const auto ots = oracle::Run({sysfiles::kOtsSanitize, out, dir.File("ots.ttf")});
    EXPECT_EQ(ots.status, 0) << ots.out;
  }
}

// Failures must come back as -1 or false, at each stage: no input, an outline format the
// conversion does not take, a conversion after a failed read, and a readable font without code
// pages.
TEST(TTConversion, RefusedFontsAndMissingCodepages) {
  t1test::LoadTables();
  // A CFF font has no 'glyf'.
  TTF_FILE_PC file(sysfiles::kNimbusSansOtf, TTF_OPEN_READ);
  TT_CONVERSION conv;
  // Read without an argument uses the input member, which is still unset here.
  EXPECT_EQ(conv.Read(), -1);
  EXPECT_EQ(conv.Read(&file), -1);
  // The same object has just failed to read, so there is no font to convert, and the call must
  // report that instead of using it.
  EXPECT_EQ(conv.ConvertForPC(), -1);
  TTF_FILE_PC dv(sysfiles::kDejaVuSans, TTF_OPEN_READ);
  TT_CONVERSION ok;
  ASSERT_EQ(ok.Read(&dv), 0);
  EXPECT_EQ(ok.ConvertForPC(), -1);  // no code pages
  ITEMS items;
  items.source.codepageChoice = kCodepageDefault;
  items.group.codepageChoice = kCodepageDefault;
  // Both choices say "default" and the first default is -1, so no usable pair of code pages
  // results and the step has to refuse a font that was read without trouble.
  CODEPAGE_STEP none(-1, 0, &items.source, &items.dest, &items.group);
  EXPECT_FALSE(none.ApplyCodepageTrueType(&ok, false));
}

}  // namespace

namespace {

// Compares a Mac conversion with its source by glyph name, because the step reorders the glyphs
// and indexes no longer match. Each Mac Roman code from 32 up is decoded to Unicode, looked up in
// the source's best map, and must reach the same glyph with the same metrics. Glyph 1 must be
// empty with zero advance and serve codes 0, 8 and 29; glyph 2 must be empty with a positive
// advance and serve 9 and 13. Names are compared only when they are pure ASCII.
const char* kMacCheck =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "f = TTFont(sys.argv[1]); src = TTFont(sys.argv[2])\n"
    "order = f.getGlyphOrder(); sorder = src.getGlyphOrder()\n"
    "m = f['cmap'].getcmap(1, 0); print('format', m.format)\n"
    "scm = src.getBestCmap(); bad = 0\n"
    "for k in range(32, 256):\n"
    "    ch = bytes([k]).decode('mac_roman')\n"
    "    want = scm.get(ord(ch))\n"
    "    if want is None: continue\n"
    "    got = m.cmap.get(k)\n"
    "    if got != want or f['hmtx'][got] != src['hmtx'][want]: bad += 1; print(k, got, want)\n"
    "print('mac', bad)\n"
    "g = f['glyf']\n"
    "print('control', g[order[1]].numberOfContours == 0 and f['hmtx'][order[1]][0] == 0,\n"
    "      g[order[2]].numberOfContours == 0 and f['hmtx'][order[2]][0] > 0,\n"
    "      [m.cmap.get(k) == order[1] for k in (0, 8, 29)], [m.cmap.get(k) == order[2] for k in (9, 13)])\n"
    "w = f['cmap'].getcmap(3, 1).cmap; sw = src['cmap'].getcmap(3, 1).cmap\n"
    "print('unicode', all(w.get(u) == n for u, n in sw.items()))\n"
    "def outline(font, n):\n"
    "    gl = font['glyf'][n]\n"
    "    if gl.isComposite(): return ('c', [(c.glyphName, c.x, c.y) for c in gl.components])\n"
    "    return gl.getCoordinates(font['glyf'])[0].array.tolist() if gl.numberOfContours else []\n"
    "print('outlines', all(outline(f, n) == outline(src, n) for n in sorder))\n"
    "# Where a glyph sits: its points less the stored xMin plus the side\n"
    "# bearing (every rasteriser places it so). Its stored box is the true one.\n"
    "def placed(font, n):\n"
    "    gl = font['glyf'][n]\n"
    "    return font['hmtx'][n][1] - gl.xMin if gl.numberOfContours else 0\n"
    "def box(font, n):\n"
    "    gl = font['glyf'][n]; xs = [x for x, y in gl.getCoordinates(font['glyf'])[0]]\n"
    "    return not xs or gl.xMin == min(xs)\n"
    "print('placed', sum(1 for n in sorder if placed(f, n) != placed(src, n)), all(box(f, n) for n in sorder))\n"
    "if 'kern' in src:\n"
    "    a = sorted(src['kern'].kernTables[0].kernTable.items()); b = sorted(f['kern'].kernTables[0].kernTable.items())\n"
    "    print('kern', a == b)\n"
    "else: print('kern', True)\n"
    "if 'hdmx' in src:\n"
    "    print('hdmx', all(f['hdmx'].hdmx[s][n] == src['hdmx'].hdmx[s][n] for s in src['hdmx'].hdmx for n in sorder))\n"
    "else: print('hdmx', True)\n"
    "wn = {n.nameID: n.toUnicode() for n in f['name'].names if n.platformID == 3 and n.langID == 1033}\n"
    "mn = {n.nameID: n.toUnicode() for n in f['name'].names if (n.platformID, n.platEncID, n.langID) == (1, 0, 0)}\n"
    "print('names', all(mn.get(i) == t for i, t in wn.items() if all(ord(c) < 128 for c in t)))\n";

// The Unicode value of every Mac OS Roman code, by Python's codec.
std::vector<uint32> MacRomanUnicodes() {
  // Python's codec gives the table independently of the code page tables under test.
  const auto r = oracle::Python(
      "print(' '.join(str(ord(bytes([k]).decode('mac_roman'))) for k in range(256)))");
  std::istringstream in(r.out);
  std::vector<uint32> out;
  // Extraction stops at the end or at the first text that is not a number, so a failed Python run
  // gives a short list; the caller asserts 256 entries.
  for (uint32 u; in >> u;) out.push_back(u);
  return out;
}

// Renders every Mac OS Roman character the source has with FreeType, from
// the converted font through its Mac Roman map and from the source through
// its Unicode map, at 9, 16 and 33 pixels, hinted and unhinted, and lists
// the characters whose bitmaps or advances differ ("none" when they all
// agree); "unreadable" when a font does not open.
std::string RenderingDifferences(const std::string& converted, const std::string& source,
                                 const std::vector<uint32>& unicodes) {
  FT_Library lib;
  // FreeType functions return 0 on success. Nothing has been created yet at this point, so there
  // is nothing to release.
  if (FT_Init_FreeType(&lib)) return "unreadable";
  // Both start as null because the chain below stops at the first failure: if the first font does
  // not open, the second is never tried, and the cleanup must be able to tell.
  FT_Face a = nullptr, b = nullptr;
  std::string out;
  // The converted font is addressed by Mac Roman code and the source by Unicode value, so the two
  // lookups reach the same character by different maps, and a wrong Mac map shows up as a
  // different picture.
  if (FT_New_Face(lib, converted.c_str(), 0, &a) || FT_New_Face(lib, source.c_str(), 0, &b) ||
      FT_Select_Charmap(a, FT_ENCODING_APPLE_ROMAN) || FT_Select_Charmap(b, FT_ENCODING_UNICODE)) {
    out = "unreadable";
  } else {
    int compared = 0;
    for (uint32 k = 32; k < 256 && k < unicodes.size(); k++) {
      const FT_UInt gb = FT_Get_Char_Index(b, unicodes[k]);
      // A character the source lacks cannot be compared and does not count towards the total.
      if (gb == 0) continue;
      const FT_UInt ga = FT_Get_Char_Index(a, k);
      // A character the source has but the converted font cannot reach is a difference at once,
      // without any rendering.
      bool same = ga != 0;
      for (int size : {9, 16, 33})
        for (FT_Int32 hinting : {FT_Int32(FT_LOAD_DEFAULT), FT_Int32(FT_LOAD_NO_HINTING)}) {
          // This leaves only the inner loop. The size loop goes on, but same stays false, so its
          // remaining rounds end here without loading anything.
          if (!same) break;
          FT_Set_Pixel_Sizes(a, 0, FT_UInt(size));
          FT_Set_Pixel_Sizes(b, 0, FT_UInt(size));
          // Loading with FT_LOAD_RENDER puts the bitmap in the face's single glyph slot, which the
          // next load overwrites. Each pair is therefore compared before the next size or hinting
          // mode.
          if (FT_Load_Glyph(a, ga, FT_LOAD_RENDER | hinting) ||
              FT_Load_Glyph(b, gb, FT_LOAD_RENDER | hinting)) {
            same = false;
            break;
          }
          const FT_GlyphSlot sa = a->glyph, sb = b->glyph;
          const FT_Bitmap &ba = sa->bitmap, &bb = sb->bitmap;
          // The order matters: rows and pitch are known to be equal before memcmp runs, so one
          // length is right for both buffers. With 12 rows of pitch 2 it compares 24 bytes. The
          // absolute value is for bitmaps stored bottom up, whose pitch is negative, and blank
          // glyphs with no rows skip the buffers, which may be null.
          same = sa->advance.x == sb->advance.x && sa->bitmap_left == sb->bitmap_left &&
                 sa->bitmap_top == sb->bitmap_top && ba.rows == bb.rows && ba.width == bb.width &&
                 ba.pitch == bb.pitch &&
                 (ba.rows == 0 || std::memcmp(ba.buffer, bb.buffer,
                                              size_t(ba.rows) * size_t(std::abs(ba.pitch))) == 0);
        }
      compared++;
      if (!same) out += (out.empty() ? "" : " ") + std::to_string(k);
    }
    // Without this floor a font with almost no comparable characters would pass as "none". Of the
    // 224 codes from 32 to 255 more than 150 must have been compared; with 90 the result is "only
    // 90", which fails the caller's check.
    if (out.empty()) out = compared > 150 ? "none" : "only " + std::to_string(compared);
  }
  // The faces go before the library, since FT_Done_FreeType also destroys the faces it still owns.
  // The null checks cover fonts that did not open.
  if (b) FT_Done_Face(b);
  if (a) FT_Done_Face(a);
  FT_Done_FreeType(lib);
  return out;
}

// Takes each font from Windows to the Mac and back again. The Mac result is checked against the
// original, and the second conversion starts from the file the first one wrote, so it also shows
// that this file can be read.
TEST(TTConversion, MacStepOnRealFonts) {
  t1test::LoadTables();
  // The settings are global and shared with the other tests, so they are copied here and put back
  // at the end.
  const CONVERTER_SETTINGS saved = g_converterSettings;
  // Asks for the two empty glyphs at positions 1 and 2 that the "control" line of the script looks
  // for.
  g_converterSettings.AutoaddNULL = 1;
  const int32 mac = FindCodepage("MacOS Roman");
  ASSERT_GE(mac, 0);
  const std::vector<uint32> macRoman = MacRomanUnicodes();
  ASSERT_EQ(macRoman.size(), 256u);
  oracle::TEMPDIR dir;
  // DejaVu Sans Bold stores boxes that are not its points' (about 80 glyphs).
  const std::string sansBold = sysfiles::DejaVuSansStyles()[1];
  // The loop holds plain pointers, so the last path lives in a named string that outlasts the loop
  // instead of a temporary.
  for (const char* path : {sysfiles::kDejaVuSans, sysfiles::kDejaVuSerifBold,
                           sysfiles::kLiberationSans, sansBold.c_str()}) {
    SCOPED_TRACE(path);
    ITEMS items;
    items.source.kind = kItemPCTrueType;
    items.source.codepageChoice = kCodepageUnicode;
    items.dest.kind = kItemMacTrueType;
    items.group.kind = kItemSuitcaseGroup;
    items.group.codepageChoice = kCodepageDefault;
    TTF_FILE_PC file(path, TTF_OPEN_READ);
    TT_CONVERSION conv;
    ASSERT_EQ(conv.Read(&file), 0);
    // The count may rise, when empty glyphs have to be inserted, but must not fall: reordering may
    // not lose glyphs.
    const int32 before = conv.font->GetGlyphCount();
    // The first default is absent and the second is Mac Roman. With the group's choice left at
    // "default", the destination code page comes from that second default.
    CODEPAGE_STEP step(-1, mac, &items.source, &items.dest, &items.group);
    ASSERT_TRUE(step.ApplyCodepageTrueType(&conv, true));
    EXPECT_GE(conv.font->GetGlyphCount(), before);
    ASSERT_NE(conv.metrics, nullptr);
    const std::string out = dir.File("mac.ttf");
    {
      // The inner block destroys the writer before the scripts open the file.
      TTF_FILE_PC o(out.c_str(), TTF_OPEN_CREATE);
      ASSERT_EQ(conv.Write(&o), 0);
    }
    const auto r = oracle::Python(kMacCheck, {out, path});
    EXPECT_EQ(r.status, 0) << r.out;
    // "placed 0" counts the glyphs whose side bearing less xMin changed. It matters most for the
    // font with inexact boxes, where box and bearing have to move together.
    EXPECT_EQ(r.out,
              "format 0\nmac 0\ncontrol True True [True, True, True] [True, True]\nunicode True\n"
              "outlines True\nplaced 0 True\nkern True\nhdmx True\nnames True\n");
    const auto ots = oracle::Run({sysfiles::kOtsSanitize, out, dir.File("ots.ttf")});
    EXPECT_EQ(ots.status, 0) << ots.out;
    // The scripts compare tables; this compares the result on screen, hinting included, so it also
    // covers what the glyph programs do after the reordering.
    EXPECT_EQ(RenderingDifferences(out, path, macRoman), "none");
    // Back for Windows with Windows 1252.
    ITEMS pc;
    pc.source.kind = kItemMacTrueType;
    pc.source.codepageChoice = mac;
    pc.dest.kind = kItemPCTrueType;
    pc.group.kind = kItemPCFamilyGroup;
    pc.group.codepageChoice = FindCodepage("MS Windows 1252 Latin 1");
    const std::string back = dir.File("back.ttf");
    // Both defaults are -1, so this relies on the choices in pc alone: Mac Roman in, Windows 1252
    // out.
    ASSERT_TRUE(Convert(out, back, pc, -1));
    const auto b = oracle::Python(kCheck, {back, out, "s"});
    // The source of this check is the Mac font, not the original. The style is 0 and 64 for the
    // bold fonts too, because pc leaves the style unset and the step writes the item's style over
    // the font's own.
    EXPECT_EQ(b.out, "pairs True\nids True\nnames True\nmac True\nmap 0\nfull True 0 True\nstyle 0 64\n");
    const auto ots2 = oracle::Run({sysfiles::kOtsSanitize, back, dir.File("ots2.ttf")});
    EXPECT_EQ(ots2.status, 0) << ots2.out;
  }
  g_converterSettings = saved;
}

}  // namespace

namespace {

// The strikes of a font by character (its best Unicode map, glyph 0 as
// "notdef"; with "i" by glyph index), read with fontTools: 'bdat' and
// 'bloc' share the layout of 'EBDT' and 'EBLC', so their directory tags are
// renamed before reading. Prints the bitmap tags found, whether the 1-bit
// strikes equal those of the second font, the bit depths kept and the
// number of strikes.
const char* kBitmapCheck =
    "import io, sys\n"
    "from fontTools.ttLib import TTFont\n"
    "def load(path):\n"
    "    data = bytearray(open(path, 'rb').read()); tags = []\n"
    "    for i in range(int.from_bytes(data[4:6], 'big')):\n"
    "        o = 12 + 16 * i; t = bytes(data[o:o + 4]); tags.append(t.decode('latin1'))\n"
    "        if t in (b'bdat', b'bloc'): data[o:o + 4] = b'EBDT' if t == b'bdat' else b'EBLC'\n"
    "    return TTFont(io.BytesIO(bytes(data))), tags\n"
    "def rows(g, met, depth):\n"
    "    bits = ''.join(format(x, '08b') for x in g.imageData); n = met.width * depth\n"
    "    aligned = type(g).__name__[-1] in '16'\n"
    "    stride = (n + 7) // 8 * 8 if aligned else n\n"
    "    return [bits[y * stride:y * stride + n] for y in range(met.height)]\n"
    "def strikes(f, byIndex):\n"
    "    order = f.getGlyphOrder()\n"
    "    if byIndex: key = {g: i for i, g in enumerate(order)}\n"
    "    else: key = {g: 'u%d' % u for u, g in sorted(f.getBestCmap().items(), reverse=True)}; key[order[0]] = 'notdef'\n"
    "    out = {}\n"
    "    for s, data in zip(f['EBLC'].strikes, f['EBDT'].strikeData):\n"
    "        b = s.bitmapSizeTable; m = {}\n"
    "        for sub in s.indexSubTables:\n"
    "            for name in sub.names:\n"
    "                g = data[name]; met = getattr(g, 'metrics', None) or sub.metrics\n"
    "                v = lambda *n: next(getattr(met, a) for a in n if hasattr(met, a))\n"
    "                m[key[name]] = (met.height, met.width, v('BearingX', 'horiBearingX'), v('BearingY', 'horiBearingY'), v('Advance', 'horiAdvance'), rows(g, met, b.bitDepth))\n"
    "        out[(b.ppemY, b.bitDepth)] = m\n"
    "    return out\n"
    "f, tags = load(sys.argv[1]); src, _ = load(sys.argv[2]); byIndex = sys.argv[3] == 'i'\n"
    "print(' '.join(t for t in sorted(tags) if t in ('EBDT', 'EBLC', 'bdat', 'bloc')))\n"
    "got = strikes(f, byIndex); want = {k: v for k, v in strikes(src, byIndex).items() if k[1] == 1}\n"
    "print('same', got == want, sorted(set(k[1] for k in got)), len(got))\n";

// Here the two directions are checked with different keys, because only the Mac step changes the
// glyph order.
TEST(TTConversion, EmbeddedBitmapsBetweenPlatforms) {
  // A font of 1-bit strikes in every index and image format and one 2-bit
  // strike: the Mac step writes its 1-bit strikes as 'bdat' and 'bloc' in
  // the new glyph order, and the PC step turns them back into 'EBDT' and
  // 'EBLC'.
  t1test::LoadTables();
  const CONVERTER_SETTINGS saved = g_converterSettings;
  // Both settings shape the expected output: the added control glyphs shift the order that the
  // strikes have to follow, and a nonzero StripTTBmp would drop the bitmaps instead of converting
  // them.
  g_converterSettings.AutoaddNULL = 1;
  g_converterSettings.StripTTBmp = 0;
  const int32 mac = FindCodepage("MacOS Roman");
  ASSERT_GE(mac, 0);
  oracle::TEMPDIR dir;
  const std::string source = KORVANE_TEST_DATA "/truetype/bitmap.ttf";
  ITEMS items;
  items.source.kind = kItemPCTrueType;
  items.source.codepageChoice = kCodepageUnicode;
  items.dest.kind = kItemMacTrueType;
  items.group.kind = kItemSuitcaseGroup;
  items.group.codepageChoice = kCodepageDefault;
  TTF_FILE_PC file(source.c_str(), TTF_OPEN_READ);
  TT_CONVERSION conv;
  ASSERT_EQ(conv.Read(&file), 0);
  CODEPAGE_STEP step(-1, mac, &items.source, &items.dest, &items.group);
  ASSERT_TRUE(step.ApplyCodepageTrueType(&conv, true));
  const std::string out = dir.File("mac.ttf");
  {
    TTF_FILE_PC o(out.c_str(), TTF_OPEN_CREATE);
    ASSERT_EQ(conv.Write(&o), 0);
  }
  // The key is the character, since a glyph index of the source names another glyph after the Mac
  // step.
  const auto r = oracle::Python(kBitmapCheck, {out, source, "u"});
  EXPECT_EQ(r.status, 0) << r.out;
  // Five strikes, all of depth 1, are left. The script filters the source's strikes to depth 1
  // before comparing, so the dropped 2-bit strike does not make "same" false.
  EXPECT_EQ(r.out, "bdat bloc\nsame True [1] 5\n");
  const auto ots = oracle::Run({sysfiles::kOtsSanitize, out, dir.File("ots.ttf")});
  EXPECT_EQ(ots.status, 0) << ots.out;

  ITEMS pc;
  pc.source.kind = kItemMacTrueType;
  pc.source.codepageChoice = mac;
  pc.dest.kind = kItemPCTrueType;
  pc.group.kind = kItemPCFamilyGroup;
  pc.group.codepageChoice = FindCodepage("MS Windows 1252 Latin 1");
  const std::string back = dir.File("back.ttf");
  ASSERT_TRUE(Convert(out, back, pc, -1));
  // The PC step keeps the glyph order, so the strikes are those of the
  // Mac font glyph by glyph.
  const auto b = oracle::Python(kBitmapCheck, {back, out, "i"});
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(b.out, "EBDT EBLC\nsame True [1] 5\n");
  const auto ots2 = oracle::Run({sysfiles::kOtsSanitize, back, dir.File("ots2.ttf")});
  EXPECT_EQ(ots2.status, 0) << ots2.out;
  g_converterSettings = saved;
}

// A small font: 300 glyphs, glyph 1 empty of zero advance, glyph 2 empty
// with an advance, the others with outlines; names A (1, 0) 65 -> 270.
std::unique_ptr<TTF> SmallFont(bool emptyControls) {
  auto font = std::make_unique<TTF>(0);
  font->NewFont();
  font->Head()->unitsPerEm = 1000;
  font->Glyf()->CreateGlyphs(300);
  // Each glyph is named after its first index, so tests can tell after a reordering which glyph
  // they are looking at: "g270" found at position 3 is old glyph 270. The glyphs are of the simple
  // kind but have no points.
  for (int32 i = 0; i < 300; i++) {
    TTGLYPH* g = font->GetGlyph(i);
    g->kind = kTTGlyphSimple;
    g->advanceWidth = 500;
    g->postName.emplace();
    g->postName->SetName(("g" + std::to_string(i)).c_str());
  }
  // Without this, glyphs 1 and 2 are ordinary glyphs with an advance of 500, and a step that needs
  // the empty pair has to insert it.
  if (emptyControls) {
    font->GetGlyph(1)->kind = kTTGlyphEmpty;
    font->GetGlyph(1)->advanceWidth = 0;
    font->GetGlyph(2)->kind = kTTGlyphEmpty;
  }
  // These names compete with the maps below: "B" is glyph 7 by name but 5 by code, and "C" is the
  // name of both 8 and 9 but 6 by code. The tests use this to see which source wins.
  font->GetGlyph(7)->postName->SetName("B");
  font->GetGlyph(8)->postName->SetName("C");
  font->GetGlyph(9)->postName->SetName("C");
  auto* cmap = dynamic_cast<cmapTABLE*>(font->GetTable(TTK_cmap));
  // Glyph 270 is chosen because it does not fit the one-byte glyph indexes of a format 0 Mac map.
  TTcmapSubtable* mac = GetOrCreateSubtable(cmap, 1, 0);
  *mac->GetGlyphRef(65) = 270;
  *mac->GetGlyphRef(66) = 5;
  *mac->GetGlyphRef(67) = 6;
  // The Windows map has no 'C', so the Mac step places only 'A' and 'B' from it.
  TTcmapSubtable* w = GetOrCreateSubtableOfFormat(cmap, 3, 1, kCmapSegments);
  *w->GetGlyphRef('A') = 270;
  *w->GetGlyphRef('B') = 5;
  return font;
}

std::unique_ptr<CODEPAGE> Marked(uint32 mark, int32 listIndex = -1) {
  // A listed page is cloned so that setting the mark does not alter the shared list. A negative
  // index, the default, gives an empty page that carries only the mark.
  auto cp = listIndex >= 0 ? CodepageList()[size_t(listIndex)]->Clone() : std::make_unique<CODEPAGE>();
  // Only the mark bits are replaced; the other flags of a cloned page stay as they were.
  cp->flags = (cp->flags & ~CPG_MARK_MASK) | mark;
  return cp;
}

// Calls ConvertForPC and ConvertForMac directly on fonts built in memory, setting the members that
// reading a file and CODEPAGE_STEP would otherwise provide. Each block builds its own font,
// because a conversion changes the font in place.
TEST(TTConversion, StepEdgeCases) {
  t1test::LoadTables();
  const CONVERTER_SETTINGS saved = g_converterSettings;
  const int32 mac = FindCodepage("MacOS Roman");
  {
    // PC step, Unicode destination from the Mac map.
    TT_CONVERSION c;
    c.font = SmallFont(true);
    c.sourceCodepage = Marked(CPG_LISTED, mac);
    c.destCodepage = Marked(CPG_FONT_MAPPING);
    ASSERT_EQ(c.ConvertForPC(), 0);
    auto* cmap = dynamic_cast<cmapTABLE*>(c.font->GetTable(TTK_cmap));
    EXPECT_EQ(cmap->SubtableCount(), 2);
    TTcmapSubtable* w = FindSubtable(cmap, 3, 1);
    ASSERT_NE(w, nullptr);
    // A segmented Windows map can hold 270, so 'A' stays reachable there while the Mac map below
    // loses it.
    EXPECT_EQ(w->GlyphOf('A'), 270);
    EXPECT_EQ(w->GlyphOf('B'), 5);  // the code page's glyph over the name "B"
    // The code's glyph 6 wins over glyphs 8 and 9, which are both named "C".
    EXPECT_EQ(w->GlyphOf('C'), 6);
    // A glyph of 256 and more is out of the Mac map.
    TTcmapSubtable* m = FindSubtable(cmap, 1, 0);
    EXPECT_EQ(m->GlyphOf(65), 0);
    EXPECT_EQ(m->GlyphOf(66), 5);
  }
  {
    // Names give a value no code gives: the lower of two glyphs.
    TT_CONVERSION c;
    c.font = SmallFont(true);
    // The same table object is used after the conversion, so the step has to edit the 'cmap' table
    // and not replace it. Setting code 67 to 0 leaves the names as the only source for 'C'.
    auto* cmap = dynamic_cast<cmapTABLE*>(c.font->GetTable(TTK_cmap));
    *FindSubtable(cmap, 1, 0)->GetGlyphRef(67) = 0;
    c.sourceCodepage = Marked(CPG_LISTED, mac);
    c.destCodepage = Marked(CPG_FONT_MAPPING);
    ASSERT_EQ(c.ConvertForPC(), 0);
    EXPECT_EQ(FindSubtable(cmap, 3, 1)->GlyphOf('C'), 8);
  }
  // The first round has suitable empty glyphs at 1 and 2, the second has not. Both must end with
  // the same layout, but only the second grows, from 300 to 302.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    g_converterSettings.AutoaddNULL = 1;
    TT_CONVERSION c;
    c.font = SmallFont(empty);
    c.sourceCodepage = Marked(CPG_FONT_MAPPING);
    c.destCodepage = Marked(CPG_LISTED, mac);
    ASSERT_EQ(c.ConvertForMac(), 0);
    // Existing empty glyphs are reused and keep their places.
    EXPECT_EQ(c.font->GetGlyphCount(), empty ? 300 : 302);
    const TTGLYPH* g1 = c.font->GetGlyph(1);
    const TTGLYPH* g2 = c.font->GetGlyph(2);
    EXPECT_EQ(g1->kind, kTTGlyphEmpty);
    EXPECT_EQ(g1->advanceWidth, 0);
    EXPECT_EQ(g2->kind, kTTGlyphEmpty);
    EXPECT_GT(g2->advanceWidth, 0);
    // Inserted glyphs are new and do not carry the old names, so the names are checked only where
    // glyphs were reused.
    if (empty) {
      EXPECT_STREQ(g1->postName->GetName(), "g1");
      EXPECT_STREQ(g2->postName->GetName(), "g2");
    }
    auto* cmap = dynamic_cast<cmapTABLE*>(c.font->GetTable(TTK_cmap));
    TTcmapSubtable* m = FindSubtable(cmap, 1, 0);
    for (uint32 k : {0u, 8u, 29u}) EXPECT_EQ(m->GlyphOf(k), 1);
    for (uint32 k : {9u, 13u}) EXPECT_EQ(m->GlyphOf(k), 2);
    // 'A' reaches old glyph 270, now the first free position.
    EXPECT_EQ(m->GlyphOf('A'), 3);
    EXPECT_STREQ(c.font->GetGlyph(3)->postName->GetName(), "g270");
    // The Windows map has to be renumbered along with the Mac map, or 'A' would still point to
    // 270, now another glyph.
    EXPECT_EQ(FindSubtable(cmap, 3, 1)->GlyphOf('A'), 3);
  }
  {
    // Device widths and kerning pairs follow the glyphs.
    g_converterSettings.AutoaddNULL = 1;
    TT_CONVERSION c;
    c.font = SmallFont(true);
    // The font takes ownership below; the raw pointer stays usable for the checks because the step
    // rewrites the table in place. The same holds for the kerning table and its subtable.
    auto* hdmx = new hdmxTABLE(c.font.get());
    TTDeviceRecord r;
    r.pixelSize = 12;
    // The remainder keeps each width within a byte. Old glyph 270 gets 70, a value that position 3
    // does not have before the step, so the move is visible there.
    for (int32 i = 0; i < 300; i++) r.widths.push_back(uint8(i % 200));
    hdmx->records.push_back(r);
    ASSERT_GT(c.font->AddTableOfKind(TTK_hdmx, std::unique_ptr<TTF_TABLE>(hdmx)), 0);
    auto* kern = new kernTABLE(c.font.get());
    auto* sub = new TTkernSubtable();
    // Both sides of the pair change: the new order starts 0, 1, 2, 270, 5, so (270, 5) becomes (3,
    // 4).
    sub->pairs.push_back({270, 5, -40});
    kern->AddChild(std::unique_ptr<TTObject>(sub));
    ASSERT_GT(c.font->AddTableOfKind(TTK_kern, std::unique_ptr<TTF_TABLE>(kern)), 0);
    c.sourceCodepage = Marked(CPG_FONT_MAPPING);
    c.destCodepage = Marked(CPG_LISTED, mac);
    ASSERT_EQ(c.ConvertForMac(), 0);
    // Old 270 is now 3, old 5 ('B') 4.
    EXPECT_EQ(hdmx->records[0].widths[3], 270 % 200);
    EXPECT_EQ(hdmx->records[0].widths[4], 5);
    EXPECT_EQ(hdmx->records[0].widths[1], 1);
    ASSERT_EQ(sub->pairs.size(), 1u);
    EXPECT_EQ(sub->pairs[0].left, 3);
    EXPECT_EQ(sub->pairs[0].right, 4);
  }
  {
    // A font without 'OS/2' gets one with the style's bits.
    TT_CONVERSION c;
    c.font = SmallFont(true);
    c.font->RemoveTableOfKind(TTK_OS2);
    ASSERT_EQ(c.font->GetOS2(), nullptr);
    c.style = 3;
    c.sourceCodepage = Marked(CPG_LISTED, mac);
    c.destCodepage = Marked(CPG_FONT_MAPPING);
    ASSERT_EQ(c.ConvertForPC(), 0);
    ASSERT_NE(c.font->GetOS2(), nullptr);
    // 0x21 is bold and italic with the regular bit off, the same rule as for a font that already
    // has the table.
    EXPECT_EQ(c.font->GetOS2()->fsSelection & 0x61, 0x21);
  }
  for (bool toMac : {false, true}) {
    // A glyph whose stored box is not its points' keeps its points and its
    // place: the box becomes the points' and the side bearings move with it.
    SCOPED_TRACE(toMac);
    TT_CONVERSION c;
    c.font = SmallFont(true);
    TTGLYPH* g = c.font->GetGlyph(270);
    g->numberOfContours = 1;
    g->contourEnds = {2};
    g->points.resize(3);
    const int16 xy[3][2] = {{112, 0}, {300, 700}, {500, 0}};
    for (int i = 0; i < 3; i++) {
      g->points[size_t(i)].flags = 1;
      g->points[size_t(i)].x = xy[i][0];
      g->points[size_t(i)].y = xy[i][1];
    }
    g->decoded = 1;
    // The stored box is off by one at the left (111, the points say 112) and by two at the top
    // (702, the points say 700).
    g->xMin = 111, g->yMin = 0, g->xMax = 500, g->yMax = 702;
    g->leftSideBearing = 111;
    g->topSideBearing = 40;
    // The two marks trade places with the direction: the page of the font's own mapping is the
    // source for the Mac and the destination for Windows.
    c.sourceCodepage = Marked(toMac ? CPG_FONT_MAPPING : CPG_LISTED, mac);
    c.destCodepage = Marked(toMac ? CPG_LISTED : CPG_FONT_MAPPING, mac);
    ASSERT_EQ(toMac ? c.ConvertForMac() : c.ConvertForPC(), 0);
    const TTGLYPH* after = nullptr;
    // The glyph is found by name because its position depends on the direction: the Mac step moves
    // it to 3 and the PC step leaves it at 270.
    for (int32 i = 0; i < c.font->GetGlyphCount(); i++)
      if (std::strcmp(c.font->GetGlyph(i)->postName->GetName(), "g270") == 0)
        after = c.font->GetGlyph(i);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->points.size(), 3u);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(after->points[size_t(i)].x, xy[i][0]);
      EXPECT_EQ(after->points[size_t(i)].y, xy[i][1]);
    }
    EXPECT_EQ(after->xMin, 112);
    EXPECT_EQ(after->yMax, 700);
    // The bearing moves by the same amount as xMin: 111 + (112 - 111) = 112, so the bearing less
    // xMin stays 0 and the glyph does not shift.
    EXPECT_EQ(after->leftSideBearing, 112);
    // The top works the other way round: yMax falls by 2, so the bearing grows by 2, from 40 to
    // 42, and their sum stays 742.
    EXPECT_EQ(after->topSideBearing, 42);
  }
  for (bool toMac : {false, true}) {
    // StripTTBmp: each step drops the other platform's bitmap tables.
    g_converterSettings.StripTTBmp = 1;
    TT_CONVERSION c;
    c.font = SmallFont(true);
    // All four tables are present at the start, so each direction shows both halves of the rule:
    // the other platform's pair goes and its own pair stays.
    ASSERT_GT(c.font->AddTableOfKind(TTK_EBDT, std::make_unique<ebdtTABLE>(c.font.get())), 0);
    ASSERT_GT(c.font->AddTableOfKind(TTK_EBLC, std::make_unique<eblcTABLE>(c.font.get())), 0);
    ASSERT_GT(c.font->AddTableOfKind(TTK_bdat, std::make_unique<bdatTABLE>(c.font.get())), 0);
    ASSERT_GT(c.font->AddTableOfKind(TTK_bloc, std::make_unique<blocTABLE>(c.font.get())), 0);
    c.sourceCodepage = Marked(toMac ? CPG_FONT_MAPPING : CPG_LISTED, mac);
    c.destCodepage = Marked(toMac ? CPG_LISTED : CPG_FONT_MAPPING, mac);
    ASSERT_EQ(toMac ? c.ConvertForMac() : c.ConvertForPC(), 0);
    EXPECT_EQ(c.font->GetTable(TTK_EBDT) != nullptr, !toMac);
    EXPECT_EQ(c.font->GetTable(TTK_EBLC) != nullptr, !toMac);
    EXPECT_EQ(c.font->GetTable(TTK_bdat) != nullptr, toMac);
    EXPECT_EQ(c.font->GetTable(TTK_bloc) != nullptr, toMac);
  }
  {
    // Mac step without StripTTBmp: the 1-bit strikes go to 'bdat' in the
    // new glyph order (a record of a glyph the font lacks is dropped); the
    // 2- and 8-bit strikes are not carried over.
    g_converterSettings.StripTTBmp = 0;
    g_converterSettings.AutoaddNULL = 1;
    TT_CONVERSION c;
    c.font = SmallFont(true);
    auto* ebdt = new ebdtTABLE(c.font.get());
    ebdt->ResetState();
    auto* eblc = new eblcTABLE(c.font.get());
    eblc->ResetState();
    ASSERT_GT(c.font->AddTableOfKind(TTK_EBDT, std::unique_ptr<TTF_TABLE>(ebdt)), 0);
    ASSERT_GT(c.font->AddTableOfKind(TTK_EBLC, std::unique_ptr<TTF_TABLE>(eblc)), 0);
    auto record = [](uint16 id) {
      auto g = std::make_unique<TTBitglyphTable>();
      g->glyphId = id;
      return g;
    };
    // The ids are deliberately out of order, and old 3 comes after 5, so the expected order can
    // only come from the new indexes.
    for (uint16 id : {270, 5, 3}) ebdt->AddBitmapGlyph(record(id), 12, 1);
    // The same size as the strike above but another depth, so strikes must be told apart by both
    // values; this one has to vanish without touching the 1-bit strike.
    for (uint16 id : {270, 5}) ebdt->AddBitmapGlyph(record(id), 12, 2);
    ebdt->AddBitmapGlyph(record(4), 10, 8);
    // The font's glyphs end at 299, so 300 has no new index to go to, and only the record of glyph
    // 4 is left in this strike.
    for (uint16 id : {300, 4}) ebdt->AddBitmapGlyph(record(id), 9, 1);
    c.sourceCodepage = Marked(CPG_FONT_MAPPING);
    c.destCodepage = Marked(CPG_LISTED, mac);
    ASSERT_EQ(c.ConvertForMac(), 0);
    EXPECT_EQ(c.font->GetTable(TTK_EBDT), nullptr);
    EXPECT_EQ(c.font->GetTable(TTK_EBLC), nullptr);
    auto* bdat = dynamic_cast<bdatTABLE*>(c.font->GetTable(TTK_bdat));
    ASSERT_NE(bdat, nullptr);
    ASSERT_NE(dynamic_cast<blocTABLE*>(c.font->GetTable(TTK_bloc)), nullptr);
    EXPECT_TRUE(bdat->HasTag("bdat"));
    EXPECT_TRUE(c.font->GetTable(TTK_bloc)->HasTag("bloc"));
    // Glyphs 0-2 keep their places, the Mac codes' glyphs 270 ('A') and 5
    // ('B') follow, then 3, 4, 6, ...
    std::vector<std::pair<int, std::vector<int>>> strikes;
    for (int32 i = 0; i < bdat->StrikeCount(); i++) {
      TTBitmapTable* strike = bdat->Strike(i);
      std::vector<int> ids;
      for (int32 k = 0; k < strike->GlyphCount(); k++) ids.push_back(strike->Glyph(k)->glyphId);
      // Size and depth go into one number, so 9 pixels at depth 1 is 91 and 12 pixels at depth 1
      // is 121.
      strikes.emplace_back(strike->ppem * 10 + strike->bitDepth, ids);
    }
    // The new order is 0, 1, 2, 270, 5, 3, 4, so old 4 becomes 6, and old 270, 5 and 3 become 3, 4
    // and 5. The strikes come out with the smaller size first.
    const std::vector<std::pair<int, std::vector<int>>> want = {{91, {6}}, {121, {3, 4, 5}}};
    EXPECT_EQ(strikes, want);
  }
  {
    // PC step without StripTTBmp: the 'bdat' strikes go to 'EBDT', sorted
    // by size and each by glyph index; a 'bdat' without strikes leaves no
    // bitmap table at all.
    g_converterSettings.StripTTBmp = 0;
    for (bool empty : {false, true}) {
      TT_CONVERSION c;
      c.font = SmallFont(true);
      auto* bdat = new bdatTABLE(c.font.get());
      bdat->ResetState();
      auto* bloc = new blocTABLE(c.font.get());
      bloc->ResetState();
      ASSERT_GT(c.font->AddTableOfKind(TTK_bdat, std::unique_ptr<TTF_TABLE>(bdat)), 0);
      ASSERT_GT(c.font->AddTableOfKind(TTK_bloc, std::unique_ptr<TTF_TABLE>(bloc)), 0);
      if (!empty) {
        // Sizes and glyphs both go in from high to low, so the ascending order checked below has
        // to be made by the step.
        for (uint8 ppem : {14, 10}) {
          auto* strike = new TTBitmapTable();
          strike->ppem = ppem;
          strike->bitDepth = 1;
          for (uint16 id : {9, 2}) {
            auto g = std::make_unique<TTBitglyphTable>();
            g->glyphId = id;
            strike->children.push_back(std::move(g));  // out of order, as a reader may leave them
          }
          bdat->AddChild(std::unique_ptr<TTObject>(strike));
        }
      }
      c.sourceCodepage = Marked(CPG_LISTED, mac);
      c.destCodepage = Marked(CPG_FONT_MAPPING);
      ASSERT_EQ(c.ConvertForPC(), 0);
      EXPECT_EQ(c.font->GetTable(TTK_bdat), nullptr);
      EXPECT_EQ(c.font->GetTable(TTK_bloc), nullptr);
      auto* ebdt = dynamic_cast<ebdtTABLE*>(c.font->GetTable(TTK_EBDT));
      EXPECT_EQ(c.font->GetTable(TTK_EBLC) != nullptr, !empty);
      // An empty strike list must not leave a data table without its index table, so both are
      // expected to be absent and the strike checks are skipped.
      if (empty) {
        EXPECT_EQ(ebdt, nullptr);
        continue;
      }
      ASSERT_NE(ebdt, nullptr);
      EXPECT_TRUE(ebdt->HasTag("EBDT"));
      ASSERT_EQ(ebdt->StrikeCount(), 2);
      EXPECT_EQ(ebdt->Strike(0)->ppem, 10);
      EXPECT_EQ(ebdt->Strike(1)->ppem, 14);
      // The PC step does not renumber glyphs, so the ids are still 2 and 9 and only their order
      // has changed.
      EXPECT_EQ(ebdt->Strike(0)->Glyph(0)->glyphId, 2);
      EXPECT_EQ(ebdt->Strike(0)->Glyph(1)->glyphId, 9);
    }
  }
  {
    // Without AutoaddNULL the Mac codes' glyphs come first.
    g_converterSettings.AutoaddNULL = 0;
    TT_CONVERSION c;
    c.font = SmallFont(true);
    c.sourceCodepage = Marked(CPG_FONT_MAPPING);
    c.destCodepage = Marked(CPG_LISTED, mac);
    ASSERT_EQ(c.ConvertForMac(), 0);
    // No position is reserved in this mode, not even glyph 0: the glyphs of 'A' and 'B' take the
    // first two places, and the rest follow in their old order, starting with g0.
    EXPECT_STREQ(c.font->GetGlyph(0)->postName->GetName(), "g270");
    EXPECT_STREQ(c.font->GetGlyph(1)->postName->GetName(), "g5");
    EXPECT_STREQ(c.font->GetGlyph(2)->postName->GetName(), "g0");
  }
  g_converterSettings = saved;
}

}  // namespace
