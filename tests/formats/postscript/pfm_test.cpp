// PFM files: written from every URW base35 font (read from its PFB with the
// metrics of its AFM) and checked with an independent struct parser, read
// back, and attached to the font in FreeType; the layout rules on small
// records; damaged files that must leave the record alone.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "formats/postscript/afm.h"
#include "formats/postscript/pfm.h"
#include "formats/postscript/shortenname.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1reader.h"
#include "model/binio.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_fixture.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "oracle_run.h"
#include "pfm_oracle.h"
#include "tests/support/system_files.h"

namespace {

using PAIRS = std::vector<std::tuple<int, int, int>>;

const std::vector<std::string>& UrwBases() { return sysfiles::Urw35Names(); }

// Returns null unless the reader reports exactly 1, so callers need only one check before using
// the font.
std::unique_ptr<FONT> OpenPfb(const std::string& path) {
  std::unique_ptr<FONT> read;
  T1ISTREAM r(path.c_str());
  if (r.ReadFont(read, nullptr, 0) != 1) return nullptr;
  return read;
}

// Glyph indices follow the order of the calls: the first glyph added is 0, the next 1. SetKernPair
// takes these indices, so reordering calls changes which glyphs a test kerns.
GLYPHMETRICS* Add(FONTMETRICS& fm, const char* name, int width) {
  GLYPHMETRICS* g = fm.AddGlyph();
  SetString(&g->name, name);
  g->width = width;
  g->bbox.Set(10, -20, int16(width - 10), 700);
  return g;
}

// GoogleTest builds a new fixture for each test, so each one has its own scratch folder and two
// tests can both write a good.pfm. The folder is removed when the test ends.
class PfmFiles : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  oracle::TEMPDIR dir;
};

// The model's kerning value of a pair, or 0.
int KernValue(const FONT& f, int32 left, int32 right) {
  const GLYPH* g = f.GetGlyph(left);
  const int p = g ? g->FindKernPair(right) : -1;
  // The values of a pair lie next to each other, width of them per pair, and this takes the first.
  // With a width of 2, pair 3 starts at item 6.
  return p < 0 ? 0 : g->kernValues->items[size_t(p) * g->kernValues->width];
}

}  // namespace

// Each font goes one way out and three ways back: WritePFM makes the file from the font and its
// AFM metrics, then the Python parser, ReadPFM and FreeType each read it. The expected values are
// worked out here from the font and the working encoding, and the same pair list serves all three
// comparisons.
TEST_F(PfmFiles, UrwFontsWrittenCheckedReadBackAndAttachedInFreeType) {
  std::vector<std::string> bases = UrwBases();
  ASSERT_EQ(bases.size(), 35u);
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  int fontsWithPairs = 0;
  for (const std::string& base : bases) {
    SCOPED_TRACE(base);
    std::unique_ptr<FONT> font = OpenPfb(sysfiles::Urw(base, sysfiles::URW::kPfb));
    ASSERT_NE(font, nullptr);
    // The AFM of the font sits in another folder under the same name.
    ASSERT_EQ(LoadMetricsFiles(font.get(),
                               std::filesystem::path(sysfiles::Urw(base, sysfiles::URW::kAfm))
                                   .replace_extension(".pfb")
                                   .c_str(),
                               -1),
              0);

    FONTMETRICS record(font.get(), nullptr, false);
    const std::string pfm = dir.File(base + ".pfm");
    ASSERT_EQ(WritePFM(&record, pfm.c_str(), 0, font.get()), 0);
    pfmoracle::PFMVIEW v = pfmoracle::Parse(pfm);

    // The working encoding: the font's standard one, or its own.
    ENCODING working;
    // The expected codes depend on this choice, so it has to match the one the writer makes: the
    // record's own encoding for id 0 or a nonzero character set, otherwise the encoding with that
    // number.
    if (record.encodingId == 0 || record.ms_charset != 0) {
      working.Assign(&record.encoding);
      // A code without a name in the record must have none in the copy either, because the glyph
      // maps below are built from these names.
      for (int32 c = 0; c < 256; ++c)
        if (!record.encoding.GetName(c)) working.SetName(c, nullptr);
    } else {
      ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&working, record.encodingId, false));
    }
    std::map<int, int32> glyphAt;  // code -> glyph
    std::map<int32, int> codeOf;   // glyph -> highest code
    // Codes go upwards, so a glyph found at several codes ends in codeOf with the highest one,
    // while glyphAt keeps them all. A hyphen at 45 and 173 has two entries in glyphAt and the
    // single code 173 in codeOf.
    for (int c = 0; c < 256; ++c) {
      int32 g = -1;
      const char* name = working.GetName(c);
      if (name && font->FindGlyph(name, &g, true)) glyphAt[c] = g, codeOf[g] = c;
    }
    ASSERT_FALSE(glyphAt.empty());
    // The map is ordered by code, so its two ends are the lowest and the highest code that have a
    // glyph.
    const int first = glyphAt.begin()->first, last = glyphAt.rbegin()->first;

    EXPECT_EQ(v.fields["version"], 0x100);
    EXPECT_EQ(v.fields["type"], 0x81);
    EXPECT_EQ(v.fields["size"], v.fields["actualsize"]);
    EXPECT_EQ(v.fields["first"], first);
    EXPECT_EQ(v.fields["last"], last);
    EXPECT_EQ(v.texts["devicename"], "PostScript");
    EXPECT_EQ(v.texts["drivername"], font->info.font_name.get());
    EXPECT_FALSE(v.texts["facename"].empty());
    EXPECT_LE(v.texts["facename"].size(), 30u);
    // The header of 117 bytes and the extension of 30 come first, which puts the metrics block at
    // 147.
    EXPECT_EQ(v.fields["etm"], 147);
    EXPECT_EQ(v.fields["masterunits"], 1000);
    EXPECT_EQ(v.fields["italic"], font->info.italic_angle != 0 ? 1 : 0) << font->info.italic_angle;
    // The low bit is set for variable pitch and clear for fixed pitch, the reverse of
    // is_fixed_pitch.
    EXPECT_EQ(v.fields["pitchfamily"] & 1, font->info.is_fixed_pitch ? 0 : 1);
    EXPECT_EQ(v.fields["xheight"], font->masterSet.masters[0].x_height);
    // The file holds the distance below the baseline as a positive number, so the sign is turned.
    EXPECT_EQ(v.fields["ulofs"], -font->info.underline_position);
    ASSERT_EQ(v.widths.size(), size_t(last - first + 1));
    // The table has no gaps: a code between first and last without a glyph still has an entry,
    // which holds the average width.
    for (int c = first; c <= last; ++c) {
      auto it = glyphAt.find(c);
      const int want =
          it != glyphAt.end() ? font->GetGlyph(it->second)->metrics[0].x : v.fields["avgwidth"];
      EXPECT_EQ(v.widths[size_t(c - first)], want) << "code " << c;
    }
    // A left glyph gives a pair for every code it has, a right glyph only for its highest code.
    // Pairs whose right glyph has no code are left out, as the file names glyphs by code alone.
    PAIRS want;
    for (const auto& [c, g] : glyphAt) {
      const GLYPH* glyph = font->GetGlyph(g);
      for (int32 p = 0; p < glyph->kernGlyphs.count; ++p) {
        auto rc = codeOf.find(glyph->kernGlyphs.items[p]);
        if (rc != codeOf.end()) want.emplace_back(c, rc->second, KernValue(*font, g, rc->first));
      }
    }
    // The file order is by right code first and then by left code, so 86 65 comes before 65 86.
    // The lists are compared element by element, so the order is checked as well.
    std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
      return std::make_pair(std::get<1>(a), std::get<0>(a)) <
             std::make_pair(std::get<1>(b), std::get<0>(b));
    });
    EXPECT_EQ(v.pairs, want);
    EXPECT_EQ(v.fields["etmpairs"], long(want.size()));
    // Counted so that the end of the test can tell that the pair checks had something to compare
    // and did not pass on empty lists.
    if (!want.empty()) ++fontsWithPairs;

    // Read back through the same encoding.
    FONTMETRICS back;
    // The file holds codes and no glyph names, so the record needs the same encoding before the
    // read; ReadPFM names its glyphs from it.
    back.encoding.Reset();
    for (int c = 0; c < 256; ++c)
      if (const char* n = working.GetName(c)) back.encoding.SetName(c, n);
    ASSERT_EQ(ReadPFM(&back, pfm.c_str()), 0);
    // The reader makes an entry for every code from first to last, also for those without a glyph,
    // so the entry of code c is at index c - first.
    ASSERT_EQ(back.GlyphCount(), last - first + 1);
    EXPECT_STREQ(back.font_name.get(), font->info.font_name.get());
    EXPECT_EQ(std::string(back.family_name ? back.family_name.get() : ""), v.texts["facename"]);
    EXPECT_EQ(back.weight_code, v.fields["weight"]);
    PAIRS got;
    for (int c = first; c <= last; ++c) {
      const GLYPHMETRICS* e = back.glyphs[c - first].get();
      EXPECT_EQ(e->width, v.widths[size_t(c - first)]);
      const char* name = working.GetName(c);
      EXPECT_EQ(std::string(e->name ? e->name.get() : ""), std::string(name ? name : ""));
      // A kerning partner is an index into these entries, and adding first turns it back into a
      // code.
      for (int32 p = 0; p < e->kerning.count; ++p)
        got.emplace_back(c, first + e->kerning.items[p].glyph, e->kerning.items[p].value);
    }
    // Pairs of value 0 are written to the file but are not expected in the record read back. Both
    // lists are sorted because got is grouped by left code, while want runs by right code.
    PAIRS nonZero;
    for (const auto& p : want)
      if (std::get<2>(p) != 0) nonZero.push_back(p);
    std::sort(got.begin(), got.end());
    std::sort(nonZero.begin(), nonZero.end());
    EXPECT_EQ(got, nonZero);

    // FreeType reads the PFM's kerning by code through the font's own
    // encoding (its PostScript character map); where that gives the glyphs
    // our encoding names, the values are the model's.
    FT_Face face;
    ASSERT_EQ(FT_New_Face(ft, sysfiles::Urw(base, sysfiles::URW::kPfb).c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Attach_File(face, pfm.c_str()), 0);
    // Platform 7 marks the PostScript character maps in FreeType. If a face has more than one, the
    // last stays selected.
    for (int i = 0; i < face->num_charmaps; ++i)
      if (face->charmaps[i]->platform_id == 7) FT_Set_Charmap(face, face->charmaps[i]);
    // True when FreeType and the working encoding put the same glyph name at a code; the glyph
    // index goes out through the pointer. Index 0 is the missing glyph and counts as no match.
    auto sameGlyph = [&](int code, FT_UInt* index) {
      *index = FT_Get_Char_Index(face, FT_ULong(code));
      char name[64] = {};
      if (!*index || FT_Get_Glyph_Name(face, *index, name, sizeof name) != 0) return false;
      const char* ours = working.GetName(code);
      return ours && std::string(name) == ours;
    };
    int checked = 0;
    for (const auto& [l, r, value] : want) {
      FT_UInt gl, gr;
      if (!sameGlyph(l, &gl) || !sameGlyph(r, &gr)) continue;
      FT_Vector k;
      // Unscaled kerning comes in font units, so no size has to be set on the face and the value
      // compares directly with the model's.
      ASSERT_EQ(FT_Get_Kerning(face, gl, gr, FT_KERNING_UNSCALED, &k), 0);
      EXPECT_EQ(k.x, value) << l << " " << r;
      ++checked;
    }
    // Pairs the two encodings disagree on are skipped above. More than half must remain, for
    // example 51 of 100, or the comparison would say little.
    if (!want.empty()) EXPECT_GT(checked, int(want.size()) / 2);
    FT_Done_Face(face);
  }
  EXPECT_GE(fontsWithPairs, 20);
  FT_Done_FreeType(ft);
}

TEST_F(PfmFiles, LayoutOfASmallRecord) {
  // Glyphs at 32..126 of the standard encoding, without "dollar" (36) and
  // without "space", but with a bullet at 149 and a wide glyph.
  FONTMETRICS fm;
  fm.encodingId = 1;
  ENCODING standard;
  ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&standard, ENCODINGLIST::kEncodingStandard, false));
  // Each width is 400 plus the code, so a shifted table shows at once: A at 65 must have 465.
  for (int c = 33; c <= 126; ++c)
    if (c != 36) Add(fm, standard.GetName(c), 400 + c);
  Add(fm, "bullet", 350);
  fm.master.averageWidth = 444;
  fm.master.maximumWidth = 900;
  fm.master.bbox[0] = -50, fm.master.bbox[1] = -250, fm.master.bbox[2] = 1000,
  fm.master.bbox[3] = 900;
  fm.master.x_height = 520;
  fm.master.cap_height = 700;
  fm.master.descender = -210;
  // The slant is expected in tenths of a degree without its sign, so -9.5 becomes 95.
  fm.italic_angle = -9.5;
  fm.font_style = 0x21;
  // No weight is given by number here, yet 700 is expected in the file, so the writer has to take
  // it from the rest of the record.
  fm.weight_code = 0;
  // This goes into the upper four bits of the pitch and family byte. With fixed pitch the low bit
  // stays clear, which gives 0x20.
  fm.ms_id = 2;
  fm.is_fixed_pitch = 1;
  fm.underline_position = -120;
  fm.underline_thickness = 60;
  // The header has 60 bytes for this text. The part up to "reserved" is 52 characters long and the
  // next word would not fit, so the text is expected to end at a whole word.
  SetString(&fm.copyright,
            "Copyright (c) 2001 Some Foundry. All rights reserved worldwide, really");
  SetString(&fm.font_name, "Brava-SemiboldItalic");
  SetString(&fm.menu_name, "Brava Text Semibold Caption Extra Wide Italic");
  int32 a = -1, v = -1;
  ASSERT_TRUE(FindGlyphMetrics(&fm, "A", &a));
  ASSERT_TRUE(FindGlyphMetrics(&fm, "V", &v));
  fm.glyphs[a]->SetKernPair(v, -80);
  fm.glyphs[v]->SetKernPair(a, -70);

  const std::string path = dir.File("small.pfm");
  ASSERT_EQ(WritePFM(&fm, path.c_str(), 2, nullptr), 0);
  pfmoracle::PFMVIEW p = pfmoracle::Parse(path);
  EXPECT_EQ(p.fields["first"], 33);
  EXPECT_EQ(p.fields["last"], 149);
  // One entry for each code from 33 to 149, which is 149 - 33 + 1 = 117.
  EXPECT_EQ(p.widths.size(), 117u);
  EXPECT_EQ(p.widths[36 - 33], 444);  // no glyph: the average width
  EXPECT_EQ(p.widths[127 - 33], 444);
  EXPECT_EQ(p.widths[65 - 33], 465);
  // The default character is stored relative to the first code, so the bullet at 149 is written as
  // 116.
  EXPECT_EQ(p.fields["default"], 149 - 33);
  EXPECT_EQ(p.fields["weight"], 700);
  EXPECT_EQ(p.fields["italic"], 1);
  EXPECT_EQ(p.fields["pitchfamily"], 0x20);
  EXPECT_EQ(p.fields["ascent"], 900);
  // The box runs from -250 to 900, a height of 1150, and the internal leading is what exceeds the
  // 1000 units of the em: 150.
  EXPECT_EQ(p.fields["intleading"], 150);
  EXPECT_EQ(p.fields["pixheight"], 1150);
  EXPECT_EQ(p.fields["avgwidth"], 444);
  EXPECT_EQ(p.fields["maxwidth"], 900);
  EXPECT_EQ(p.fields["slant"], 95);
  EXPECT_EQ(p.fields["capheight"], 700);
  EXPECT_EQ(p.fields["lcdescent"], 210);
  EXPECT_EQ(p.fields["ulofs"], 120);
  EXPECT_EQ(p.fields["ulwidth"], 60);
  EXPECT_EQ(p.fields["strikeofs"], 230);
  // The metrics block takes 52 bytes from 147 and "PostScript" with its terminator 11 more, so the
  // face name starts at 210. The driver name follows the terminator of the face name.
  EXPECT_EQ(p.fields["driver"], 210 + long(p.texts["facename"].size()) + 1);
  EXPECT_EQ(p.texts["copyright"], "Copyright (c) 2001 Some Foundry. All rights reserved");
  char face[31];
  ShortenFontName(face, fm.menu_name.get(), 30);
  EXPECT_EQ(p.texts["facename"], face);
  EXPECT_EQ(p.texts["drivername"], "Brava-SemiboldItalic");
  EXPECT_EQ(p.pairs, (PAIRS{{86, 65, -70}, {65, 86, -80}}));

  // A preview font always has character set 0.
  fm.ms_charset = 238;
  ASSERT_EQ(WritePFM(&fm, path.c_str(), 0, nullptr), 0);
  EXPECT_EQ(pfmoracle::Parse(path).fields["charset"], 238);
  ASSERT_EQ(WritePFM(&fm, path.c_str(), kPfmPreviewFont, nullptr), 0);
  EXPECT_EQ(pfmoracle::Parse(path).fields["charset"], 0);
}

// Covers a glyph that an encoding names twice, as the left and as the right side of a pair, and
// the scaling of the underline values for an em that is not 1000.
TEST_F(PfmFiles, AGlyphAtTwoCodesAndRecordsOfOtherUnits) {
  FONTMETRICS fm;
  fm.encodingId = 0;
  fm.encoding.Reset();
  fm.encoding.SetName(45, "hyphen");
  fm.encoding.SetName(173, "hyphen");
  fm.encoding.SetName(65, "A");
  GLYPHMETRICS* hyphen = Add(fm, "hyphen", 333);
  GLYPHMETRICS* a = Add(fm, "A", 667);
  // Index 1 is the A and index 0 the hyphen, in the order they were added.
  hyphen->SetKernPair(1, -20);
  a->SetKernPair(0, -30);
  // A record built from a font of 2048 units keeps the font's units in its
  // font information; the file is in 1000 units all the same.
  fm.upm = 2048;
  fm.underline_position = -205;
  fm.underline_thickness = 102;
  const std::string path = dir.File("two.pfm");
  ASSERT_EQ(WritePFM(&fm, path.c_str(), 0, nullptr), 0);
  pfmoracle::PFMVIEW p = pfmoracle::Parse(path);
  EXPECT_EQ(p.fields["first"], 45);
  EXPECT_EQ(p.fields["last"], 173);
  EXPECT_EQ(p.widths[0], 333);
  EXPECT_EQ(p.widths[173 - 45], 333);
  // The hyphen on the left gives a pair for 45 and another for 173; on the right it appears only
  // at 173. Sorting by right code puts both pairs ending in 65 first.
  EXPECT_EQ(p.pairs, (PAIRS{{45, 65, -20}, {173, 65, -20}, {65, 173, -30}}));
  // Scaled from 2048 to 1000 units: 205 becomes 100.1 and 102 becomes 49.8, rounded to 100 and 50.
  // The widths and kerning above are expected unscaled.
  EXPECT_EQ(p.fields["ulofs"], 100);
  EXPECT_EQ(p.fields["ulwidth"], 50);
}

TEST_F(PfmFiles, WriterFailuresReachTheCaller) {
  FONTMETRICS fm;
  Add(fm, "A", 500);
  EXPECT_EQ(WritePFM(&fm, dir.File("no/such/folder/x.pfm").c_str(), 0, nullptr),
            FONTMETRICS::kMetricsFileError);
  // No glyph at any code: nothing is written, an old file stays.
  FONTMETRICS none;
  Add(none, "notinanyencoding", 500);
  const std::string path = dir.File("old.pfm");
  oracle::WriteFile(path, "old");
  // The writer has to find out that there are no codes before it opens the file, since opening it
  // for writing would already empty the old one.
  EXPECT_EQ(WritePFM(&none, path.c_str(), 0, nullptr), FONTMETRICS::kMetricsNoCodes);
  EXPECT_EQ(oracle::ReadFile(path), "old");
}

namespace {

// A PFM of type 128 (widths right after the header) written by hand.
std::string Type128(uint8 first, uint8 last, const std::vector<uint16>& widths,
                    const std::vector<std::tuple<uint8, uint8, int16>>& pairs, uint16 etmPairs) {
  // The offsets in the file are not known until the parts before them are written, so they start
  // as zeros and are patched at the end. Unlike the files WritePFM makes, the pair table has no
  // count in front; etmPairs gives its size in bytes.
  BinWriter w;
  w.U16LE(0x100);
  w.U32LE(0);
  w.Zeros(60);
  w.U16LE(0x80);
  w.Zeros(6);
  w.U16LE(800);  // ascent
  w.Zeros(4);
  w.U8(0);  // italic
  w.Zeros(2);
  w.U16LE(700);  // weight
  w.U8(0);       // charset
  w.Zeros(4);
  w.U8(0x31);  // roman family, variable pitch
  w.Zeros(4);
  w.U8(first);
  w.U8(last);
  w.U8(0);
  w.Zeros(3);
  w.U32LE(0);  // device
  w.U32LE(0);  // face: set below
  w.Zeros(8);
  for (uint16 x : widths) w.U16LE(x);
  w.U16LE(0);
  // The extension moves with the number of widths: for three of them it starts at 117 + 6 + 2 =
  // 125, and a reader has to work this out from the first and last code.
  const size_t ext = w.Pos();
  w.U16LE(30);
  w.U32LE(0);  // etm: set below
  w.Zeros(8);
  w.U32LE(0);  // pairs: set below
  w.Zeros(4);
  w.U32LE(0);  // driver
  w.Zeros(4);
  const size_t etm = w.Pos();
  w.U16LE(52);
  w.Zeros(46);
  w.U16LE(etmPairs);
  w.Zeros(2);
  const size_t face = w.Pos();
  // Five bytes, so that the terminating zero is written too.
  w.Bytes("Face", 5);
  const size_t kern = w.Pos();
  for (const auto& [l, r, v] : pairs) w.U8(l), w.U8(r), w.I16LE(v);
  // 105 is the face offset in the fixed header. The other two lie inside the extension and are
  // therefore counted from its start.
  w.PatchU32LE(105, uint32(face));
  w.PatchU32LE(ext + 2, uint32(etm));
  w.PatchU32LE(ext + 14, uint32(kern));
  const std::vector<uint8>& b = w.Buffer();
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST_F(PfmFiles, ReadingTypes128And129) {
  const std::string path = dir.File("t128.pfm");
  oracle::WriteFile(
      path, Type128(65, 67, {600, 610, 620}, {{65, 66, -40}, {66, 67, 25}, {65, 90, 9}}, 8));
  FONTMETRICS fm;
  ASSERT_EQ(ReadPFM(&fm, path.c_str()), 0);
  ASSERT_EQ(fm.GlyphCount(), 3);
  EXPECT_STREQ(fm.glyphs[0]->name.get(), "A");
  EXPECT_EQ(fm.glyphs[2]->width, 620);
  // Eight bytes of pairs: two pairs, the third is not read.
  ASSERT_EQ(fm.glyphs[0]->kerning.count, 1);
  EXPECT_EQ(fm.glyphs[0]->kerning.items[0].value, -40);
  ASSERT_EQ(fm.glyphs[1]->kerning.count, 1);
  // Code 67 is the third entry of a table starting at 65, so its index is 2.
  EXPECT_EQ(fm.glyphs[1]->kerning.items[0].glyph, 2);
  // The byte 0x31 splits into family 3 in the upper bits and a set low bit, which means variable
  // pitch.
  EXPECT_EQ(fm.ms_id, 3);
  EXPECT_EQ(fm.is_fixed_pitch, 0);
  EXPECT_EQ(fm.weight_code, 700);
  EXPECT_STREQ(fm.weight.get(), "Bold");
  EXPECT_STREQ(fm.style_name.get(), "Bold");
  // Weight 700 sets the bold bit in the style as well as giving the two names above.
  EXPECT_EQ(fm.font_style, 0x20);
  EXPECT_STREQ(fm.family_name.get(), "Face");
  EXPECT_EQ(fm.master.ascender, 800);
}

// Each case spoils a good file in one place and expects a certain result code and a record that
// still has its starting values. ReadPFM therefore has to check everything before it changes the
// record.
TEST_F(PfmFiles, DamagedFilesLeaveTheRecordAlone) {
  FONTMETRICS source;
  ENCODING standard;
  ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&standard, ENCODINGLIST::kEncodingStandard, false));
  for (int c = 32; c < 128; ++c)
    if (const char* n = standard.GetName(c)) Add(source, n, 300 + c);
  source.glyphs[1]->SetKernPair(2, -15);
  SetString(&source.font_name, "Good-Font");
  const std::string goodPath = dir.File("good.pfm");
  ASSERT_EQ(WritePFM(&source, goodPath.c_str(), 0, nullptr), 0);
  const std::string good = oracle::ReadFile(goodPath);
  // Positions 139 and 131 are the driver name and pair table offsets in the extension, 22 and 14
  // bytes after its start at 117. Reading them from the file keeps the cases below right if the
  // lengths of the names change.
  const uint32 driver = GetU32LE(reinterpret_cast<const uint8*>(good.data()) + 139);
  const uint32 kern = GetU32LE(reinterpret_cast<const uint8*>(good.data()) + 131);

  // Works on a copy of the good file, so the damage of one case does not reach the next.
  auto patch32 = [&](size_t at, uint32 value) {
    std::string s = good;
    PutU32LE(reinterpret_cast<uint8*>(&s[at]), value);
    return s;
  };
  auto patch16 = [&](size_t at, uint16 value) {
    std::string s = good;
    PutU16LE(reinterpret_cast<uint8*>(&s[at]), value);
    return s;
  };
  struct CASE {
    const char* what;
    std::string bytes;
    int result;
  };
  std::string lastBelowFirst = good;
  // Bytes 95 and 96 hold the first and last code; 100 and 50 describe an empty range, which is
  // reported as having no codes rather than as a file error.
  lastBelowFirst[95] = char(100), lastBelowFirst[96] = char(50);
  // The face name starts at 210, so the file ends two bytes into it.
  std::string faceUnterminated = good.substr(0, 212);
  // The cuts depend on the layout: "Good-Font" with its terminator takes 10 bytes, so driver + 12
  // ends two bytes after it. A pair takes four bytes, so dropping two cuts into the last one. A
  // metrics offset 10 bytes before the end leaves too little room for a block of 52.
  const std::vector<CASE> cases = {
      {"empty", "", FONTMETRICS::kMetricsFileError},
      {"header cut", good.substr(0, 100), FONTMETRICS::kMetricsFileError},
      {"extension cut", good.substr(0, 130), FONTMETRICS::kMetricsFileError},
      {"width table cut", good.substr(0, driver + 12), FONTMETRICS::kMetricsFileError},
      {"pairs cut", good.substr(0, good.size() - 2), FONTMETRICS::kMetricsFileError},
      {"extent offset outside", patch32(123, 0xFFFFFFF0u), FONTMETRICS::kMetricsFileError},
      {"extent offset zero", patch32(123, 0), FONTMETRICS::kMetricsFileError},
      {"metrics offset outside", patch32(119, uint32(good.size()) - 10),
       FONTMETRICS::kMetricsFileError},
      {"pair table outside", patch32(131, uint32(good.size()) + 1), FONTMETRICS::kMetricsFileError},
      {"pair count too large", patch16(kern, 0xFFFF), FONTMETRICS::kMetricsFileError},
      {"face offset outside", patch32(105, 0x7FFFFFFF), FONTMETRICS::kMetricsFileError},
      {"driver offset outside", patch32(139, uint32(good.size())), FONTMETRICS::kMetricsFileError},
      {"face without terminator", faceUnterminated, FONTMETRICS::kMetricsFileError},
      {"last below first", lastBelowFirst, FONTMETRICS::kMetricsNoCodes},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("bad.pfm");
    oracle::WriteFile(path, c.bytes);
    // A new record for every case, so that nothing from an earlier read can hide a change.
    FONTMETRICS fm;
    const uint16 charset = fm.ms_charset;
    EXPECT_EQ(ReadPFM(&fm, path.c_str()), c.result);
    EXPECT_EQ(fm.GlyphCount(), 0);
    EXPECT_EQ(fm.font_name, nullptr);
    EXPECT_EQ(fm.family_name, nullptr);
    EXPECT_EQ(fm.ms_charset, charset);
    EXPECT_EQ(fm.weight_code, -1);
  }
  FONTMETRICS fm;
  EXPECT_EQ(ReadPFM(&fm, dir.File("missing.pfm").c_str()), FONTMETRICS::kMetricsFileError);
  // The record that just saw a failed read is used again, which shows that a failure does not
  // prevent a later good read.
  ASSERT_EQ(ReadPFM(&fm, goodPath.c_str()), 0);
  EXPECT_STREQ(fm.font_name.get(), "Good-Font");
}

TEST_F(PfmFiles, EveryTruncationAndRandomDamage) {
  FONTMETRICS source;
  ENCODING standard;
  ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&standard, ENCODINGLIST::kEncodingStandard, false));
  // Taking every third code leaves gaps in the range, so the width table also has entries without
  // a glyph.
  for (int c = 32; c < 256; c += 3)
    if (const char* n = standard.GetName(c)) Add(source, n, 300 + c);
  // Neighbours are kerned two by two with the values -1, -3, -5 and so on, none of them 0.
  for (int32 i = 0; i + 1 < source.GlyphCount(); i += 2)
    source.glyphs[i]->SetKernPair(i + 1, -i - 1);
  SetString(&source.font_name, "Damage-Test");
  const std::string goodPath = dir.File("good.pfm");
  ASSERT_EQ(WritePFM(&source, goodPath.c_str(), 0, nullptr), 0);
  const std::string good = oracle::ReadFile(goodPath);
  const std::string path = dir.File("damaged.pfm");

  // Every cut of the file ends inside something the reader needs.
  for (size_t n = 0; n < good.size(); ++n) {
    oracle::WriteFile(path, good.substr(0, n));
    FONTMETRICS fm;
    ASSERT_NE(ReadPFM(&fm, path.c_str()), 0) << n;
    ASSERT_EQ(fm.GlyphCount(), 0) << n;
    ASSERT_EQ(fm.font_name, nullptr) << n;
  }
  // Random bytes anywhere: a refused file leaves the record as it was; an
  // accepted one gives at most one entry per code.
  std::mt19937 random(1234);
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = good;
    const int changes = 1 + int(random() % 8);
    // The same byte can be hit twice or get the value it already had, and some bytes do not matter
    // to the reader, so a round may well end in an accepted file.
    for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = char(random());
    oracle::WriteFile(path, bytes);
    FONTMETRICS fm;
    const int r = ReadPFM(&fm, path.c_str());
    if (r != 0) {
      ASSERT_EQ(fm.GlyphCount(), 0) << round;
      ASSERT_EQ(fm.font_name, nullptr) << round;
    } else {
      // First and last code are single bytes, so the largest range is 0 to 255, which makes 256
      // entries.
      ASSERT_LE(fm.GlyphCount(), 256) << round;
    }
  }
}
