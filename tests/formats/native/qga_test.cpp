// The QGA reader on the files of tests/fixtures/make_qga.py (tests/data/qga):
// the sample font read into the model, damaged files refused, truncations
// and odd values handled.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/openstream.h"
#include "formats/native/qgareader.h"
#include "formats/native/savestream.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "native_test_util.h"

using namespace nativetest;

namespace {

const std::string kData = std::string(KORVANE_TEST_DATA) + "/qga/";

struct ReadResult {
  int ok = 0;
  std::unique_ptr<FONT> font;
};

ReadResult Read(const std::string& path) {
  ReadResult r;
  OPENSTREAM in(path.c_str());
  r.ok = in.ReadQGAFont(&r.font);
  return r;
}

ReadResult ReadBytes(const std::vector<uint8>& bytes) {
  ScratchFile file("in.qga");
  WriteAll(file.path, bytes);
  return Read(file.path);
}

struct Node {
  int type;
  int flags;
  std::vector<std::pair<int, int>> points;  // end point first, then controls
  bool operator==(const Node& o) const {
    return type == o.type && flags == o.flags && points == o.points;
  }
};

void PrintTo(const Node& n, std::ostream* os) {
  *os << "{type " << n.type << " flags " << n.flags;
  for (const auto& p : n.points) *os << " (" << p.first << ", " << p.second << ")";
  *os << "}";
}

std::vector<Node> Nodes(const CONTOUR* c) {
  std::vector<Node> out;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    Node node{n->Type(), n->header & 0x3000, {}};
    for (int j = 0; j < n->PointCount(); ++j)
      node.points.push_back({n->Point(j, 0, c->masters).x, n->Point(j, 0, c->masters).y});
    out.push_back(node);
  }
  return out;
}

std::vector<std::pair<int, int>> Hints(const EXARRAY<SHINT>* list) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; list && i < list->count; ++i)
    out.push_back({list->items[i].position, list->items[i].width});
  return out;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strstr(e->d_name, ".qga")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class QGASample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    result = new ReadResult(Read(kData + "sample.qga"));
    ASSERT_EQ(result->ok, 1);
  }
  static void TearDownTestSuite() {
    delete result;
    result = nullptr;
  }
  static FONT* Font() { return result->font.get(); }
  static GLYPH* Glyph(int i) { return Font()->GetGlyph(i); }
  static ReadResult* result;
};
ReadResult* QGASample::result = nullptr;

TEST_F(QGASample, FontLevelValuesAndTheirCompletion) {
  const FONTINFO& fi = Font()->info;
  EXPECT_STREQ(fi.font_name.get(), "QgaSample-Regular");
  EXPECT_STREQ(fi.family_name.get(), "Qga Sample");
  EXPECT_STREQ(fi.full_name.get(), "Qga Sample Regular");
  // The two texts come exchanged.
  EXPECT_STREQ(fi.notice.get(), "Qga Sample is a trademark of Sample Foundry");
  EXPECT_STREQ(fi.copyright.get(), "Copyright (c) 1999 Sample Foundry");
  EXPECT_EQ(fi.weight_code, 400);
  EXPECT_EQ(fi.underline_position, -100);
  EXPECT_EQ(fi.font_style, 64);
  EXPECT_EQ(Font()->Masters(), 1);
  EXPECT_STREQ(Font()->file_name.get(), (kData + "sample.qga").c_str());

  const MASTER_INFO* mi = Font()->masterSet.GetMaster(0);
  EXPECT_EQ(mi->ascender, 720);
  EXPECT_EQ(mi->descender, -210);
  const TTINFO& tt = Font()->ttinfo;
  EXPECT_EQ(tt.os2_s_typo_ascender, 720);
  EXPECT_EQ(tt.os2_s_typo_descender, -210);
  EXPECT_EQ(tt.os2_s_typo_line_gap, 70);  // ceil(930 * 0.075 - 0.5)
  EXPECT_EQ(tt.head_units_per_em, 1000);
}

TEST_F(QGASample, PostScriptHintingValuesOfMasterZero) {
  const FONTINFO& fi = Font()->info;
  const MASTER_INFO* mi = Font()->masterSet.GetMaster(0);
  ASSERT_EQ(fi.blue_values_num, 8);
  const int32 blues[] = {-15, 0, 500, 515, 700, 715, 720, 735};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mi->blue_values[i], blues[i]) << i;
  ASSERT_EQ(fi.other_blues_num, 2);
  EXPECT_EQ(mi->other_blues[0], -210);
  EXPECT_EQ(mi->other_blues[1], -195);
  EXPECT_EQ(fi.family_blues_num, 0);
  EXPECT_FLOAT_EQ(float(mi->blue_scale), 0.0396f);
  EXPECT_EQ(mi->blue_shift, 7);
  EXPECT_EQ(mi->blue_fuzz, 1);
  EXPECT_EQ(mi->stdHW, 68);  // 68.6 truncated
  EXPECT_EQ(mi->stdVW, 80);  // 80.9 truncated
  EXPECT_EQ(mi->force_bold, 1);
  ASSERT_EQ(fi.stem_snap_h_num, 2);
  EXPECT_EQ(mi->stem_snap_h[0], 68);
  EXPECT_EQ(mi->stem_snap_h[1], 72);
  ASSERT_EQ(fi.stem_snap_v_num, 2);
  EXPECT_EQ(mi->stem_snap_v[1], 88);

  // Each stem snap also gives a TrueType stem, named after its width.
  const TTINFO& tt = Font()->ttinfo;
  ASSERT_EQ(tt.hstem_data.count, 2);
  EXPECT_STREQ(tt.hstem_data.items[0].name, "Y: 68");
  EXPECT_EQ(tt.hstem_data.items[0].width, 68);
  EXPECT_EQ(tt.hstem_data.items[0].ppm6, 81);  // ceil(11 * 1000 / 136)
  EXPECT_EQ(tt.hstem_data.items[0].ppm2, 23);  // ceil(3 * 1000 / 136)
  EXPECT_STREQ(tt.hstem_data.items[1].name, "Y: 72");
  ASSERT_EQ(tt.vstem_data.count, 2);
  EXPECT_STREQ(tt.vstem_data.items[0].name, "X: 80");
  EXPECT_EQ(tt.vstem_data.items[1].width, 88);
}

TEST_F(QGASample, GlyphsNamedFromTheEncodingInFileOrder) {
  ASSERT_EQ(Font()->GlyphCount(), 7);  // the empty group gives none
  const char* names[] = {"space", "A", "B", "Aacute", "V", "Aogonek", "orphan"};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(Glyph(i), nullptr) << i;
    EXPECT_STREQ(Glyph(i)->GetName(), names[i]) << i;
    EXPECT_EQ(Glyph(i)->Masters(), 1);
  }
  // Codes above 255 are named by the extra-name table, not the encoding.
  EXPECT_EQ(Font()->encoding->GetName(300), nullptr);
  EXPECT_STREQ(Font()->encoding->GetName(193), "Aacute");
  EXPECT_EQ(Glyph(0)->metrics[0].x, 250);
  EXPECT_EQ(Glyph(1)->metrics[0].x, 520);  // width base 20 + 500
  EXPECT_EQ(Glyph(4)->metrics[0].x, 600);
}

TEST_F(QGASample, PointDataWithCurvesFlagsAndSharedPieces) {
  const std::vector<Node> expected = {
      {nMOVE, 0, {{10, 10}}},
      {nLINE, 0, {{100, 10}}},
      {nCURVE, nSMOOTH, {{200, 110}, {150, 10}, {200, 60}}},
      // Piece 1200 at the curve's end point: a line, then piece 3 at the end
      // of that line.
      {nLINE, 0, {{210, 110}}},
      {nLINE, 0, {{310, 110}}},
      {nLINE, 0, {{310, 210}}},
      {nLINE, nFIXED, {{0, 300}}},
  };
  EXPECT_EQ(Nodes(Glyph(1)), expected);
  // A piece at the start of an outline is placed at the move node's point.
  const std::vector<Node> aogonek = {
      {nMOVE, 0, {{0, 0}}}, {nLINE, 0, {{100, 0}}}, {nLINE, 0, {{100, 100}}}};
  EXPECT_EQ(Nodes(Glyph(5)), aogonek);
  const std::vector<Node> b = {
      {nMOVE, 0, {{50, 0}}}, {nLINE, 0, {{50, 700}}}, {nLINE, 0, {{300, 700}}}};
  EXPECT_EQ(Nodes(Glyph(2)), b);
}

TEST_F(QGASample, HintsGuidesAndReplacement) {
  const GLYPH* a = Glyph(1);
  ASSERT_NE(a->hints, nullptr);
  // List A entries 0 and 1 shifted by 10, then the glyph's own hint.
  EXPECT_EQ(Hints(a->hints->hHints.get()),
            (std::vector<std::pair<int, int>>{{10, 68}, {10, -21}, {300, 40}}));
  // List B entry 1 shifted by -5, then the glyph's own.
  EXPECT_EQ(Hints(a->hints->vHints.get()), (std::vector<std::pair<int, int>>{{395, 80}, {20, 60}}));
  // Point numbers: 1 move, 2 line, 3-5 curve, 6-8 the piece's lines, 9 the
  // last line. -4096 and unknown kinds are passed over.
  const EXARRAY<REPLACERECORD>& r = a->hints->replace;
  const std::vector<std::pair<int, int>> expected = {{255, 0}, {1, 0}, {2, 1}, {255, -3}, {1, 2}};
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < r.count; ++i) got.push_back({int(r.items[i].kind), int(r.items[i].value)});
  EXPECT_EQ(got, expected);
  ASSERT_NE(a->guides, nullptr);
  EXPECT_EQ(Hints(a->guides->hGuides.get()),
            (std::vector<std::pair<int, int>>{{700, 0}, {-100, 0}}));
  EXPECT_EQ(Hints(a->guides->vGuides.get()), (std::vector<std::pair<int, int>>{{250, 0}}));
  EXPECT_EQ(Glyph(2)->hints, nullptr);
}

TEST_F(QGASample, UnicodesMaskAndPicture) {
  const GLYPH* a = Glyph(1);
  ASSERT_EQ(a->GetUnicodeCount(), 2);
  EXPECT_EQ(a->GetUnicode(0), 65);
  EXPECT_EQ(a->GetUnicode(1), 913);

  ASSERT_NE(a->mask, nullptr);
  const std::vector<Node> mask = {
      {nMOVE, 0, {{0, 0}}}, {nLINE, 0, {{500, 0}}}, {nLINE, 0, {{250, 700}}}};
  EXPECT_EQ(Nodes(a->mask.get()), mask);
  EXPECT_EQ(a->mask->masters, 1);
  EXPECT_EQ(a->maskWeights->x[0], 1.0);
  EXPECT_EQ(a->maskMetrics[0].x, 520);

  EXPECT_EQ(a->image.width, 20);
  EXPECT_EQ(a->image.height, 3);
  ASSERT_EQ(a->image.size, 12);
  const uint8 pixels[] = {0xf0, 0x0f, 0xff, 0xff, 0x0f, 0xf0, 0xff, 0xff, 0xaa, 0x55, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(a->image.data, pixels, 12), 0);
  EXPECT_EQ(a->imageRect.xmin, 0);
  EXPECT_EQ(a->imageRect.ymin, -10);
  EXPECT_EQ(a->imageRect.xmax, 520);
  EXPECT_EQ(a->imageRect.ymax, 700);
}

TEST_F(QGASample, ComponentsAndKerningPointAtGlyphIndexes) {
  const GLYPH* aacute = Glyph(3);
  ASSERT_NE(aacute->components, nullptr);
  // Codes 400 (outside the table) and 99 (no glyph) are dropped.
  ASSERT_EQ(aacute->components->count, 2);
  const SEACDATA& c0 = aacute->components->items[0];
  EXPECT_EQ(c0.glyph, 1);
  EXPECT_EQ(c0.shift[0].x, 0);
  EXPECT_EQ(c0.scale[0].x, 1.0);
  const SEACDATA& c1 = aacute->components->items[1];
  EXPECT_EQ(c1.glyph, 2);
  EXPECT_EQ(c1.shift[0].x, 30);   // 30.7 truncated
  EXPECT_EQ(c1.shift[0].y, -12);  // -12.9 truncated
  EXPECT_EQ(c1.scale[0].x, 0.5);
  EXPECT_EQ(c1.scale[0].y, 1.25);

  // (65, 86, 50) gives A a pair with V of -50; (86, 65, -30) gives V +30;
  // pairs with codes that have no glyph are dropped.
  const GLYPH* a = Glyph(1);
  ASSERT_EQ(a->kernGlyphs.count, 1);
  EXPECT_EQ(a->kernGlyphs.items[0], 4);
  EXPECT_EQ(a->kernValues->items[0], -50);
  const GLYPH* v = Glyph(4);
  ASSERT_EQ(v->kernGlyphs.count, 1);
  EXPECT_EQ(v->kernGlyphs.items[0], 1);
  EXPECT_EQ(v->kernValues->items[0], 30);
  EXPECT_EQ(Glyph(0)->kernGlyphs.count, 0);
}

// Every damaged file is refused with the reader's failure result.
TEST(QGADamaged, EveryDamagedFileIsRefused) {
  const std::vector<std::string> names = FilesIn(kData + "damaged");
  ASSERT_GE(names.size(), 40u);
  for (const std::string& name : names) {
    const ReadResult r = Read(kData + "damaged/" + name);
    EXPECT_EQ(r.ok, 0) << name;
    EXPECT_NE(r.font, nullptr) << name;  // the partial font stays with the caller
  }
}

TEST(QGADamaged, MissingFileAndQGFFileAreRefused) {
  EXPECT_EQ(Read(kData + "no-such-file.qga").ok, 0);
  std::vector<uint8> bytes = ReadAll(kData + "sample.qga");
  bytes[0] = 0x1A;  // the QGF magic
  bytes[1] = 'Q';
  bytes[2] = 'Z';
  bytes[3] = 'V';
  EXPECT_EQ(ReadBytes(bytes).ok, 0);
}

// Every cut of the sample short of its end markers fails; none crashes.
TEST(QGADamaged, EveryTruncationFails) {
  const std::vector<uint8> bytes = ReadAll(kData + "sample.qga");
  ASSERT_GT(bytes.size(), 100u);
  ASSERT_EQ(ReadBytes(bytes).ok, 1);
  // The last 4 bytes are the end marker 2, which the reader may take as the
  // end of the file; everything shorter than record 5's end must fail.
  for (size_t n = 0; n + 8 < bytes.size(); ++n) {
    std::vector<uint8> cut(bytes.begin(), bytes.begin() + long(n));
    EXPECT_EQ(ReadBytes(cut).ok, 0) << n;
  }
}

// Flipping single bytes never makes the reader misbehave (the sanitizers
// watch); the result may be either, but a font reported as read is whole:
// it saves as QGF and reads back with the same glyphs.
TEST(QGADamaged, ByteFlipsAreSurvived) {
  const std::vector<uint8> bytes = ReadAll(kData + "sample.qga");
  ASSERT_GT(bytes.size(), 1000u) << "the sample is missing or cut";
  int kept = 0, refused = 0;
  for (size_t i = 44; i < bytes.size(); ++i) {
    std::vector<uint8> flipped = bytes;
    flipped[i] ^= 0xFF;
    const ReadResult r = ReadBytes(flipped);
    ASSERT_TRUE(r.ok == 0 || r.ok == 1) << "flip at " << i << " gave " << r.ok;
    ASSERT_NE(r.font, nullptr) << i;
    if (r.ok == 0) {
      ++refused;
      continue;
    }
    ++kept;
    const int32 glyphs = r.font->GlyphCount();
    for (int32 g = 0; g < glyphs; ++g) ASSERT_NE(r.font->GetGlyph(g), nullptr) << i << " " << g;
    ScratchFile file("flip.qgf");
    {
      SAVESTREAM out(file.c_str());
      ASSERT_EQ(out.WriteFont(r.font.get(), nullptr), 1) << i;
      ASSERT_EQ(out.Close(), 1) << i;
    }
    OPENSTREAM in(file.c_str());
    std::unique_ptr<FONT> back;
    ASSERT_EQ(in.ReadFont(&back, nullptr, 0), 1) << i;
    ASSERT_EQ(back->GlyphCount(), glyphs) << i;
    for (int32 g = 0; g < glyphs; ++g) {
      // A nameless glyph comes back with the empty name.
      const char* was = r.font->GetGlyph(g)->GetName();
      const char* now = back->GetGlyph(g)->GetName();
      EXPECT_STREQ(now ? now : "", was ? was : "") << i << " " << g;
    }
  }
  // The sample holds both values the reader checks and values it only
  // carries (coordinates, names), so both outcomes occur.
  EXPECT_GT(kept, 0);
  EXPECT_GT(refused, 0);
}

TEST(QGAOdd, LongBlueValueListsAreCutToTheirCapacity) {
  const ReadResult r = Read(kData + "odd/blue_values_20.qga");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->info.blue_values_num, 14);
  EXPECT_EQ(r.font->masterSet.GetMaster(0)->blue_values[13], 130);
}

TEST(QGAOdd, LevelZeroHeaderAndKerningBeforeGlyphs) {
  const ReadResult level0 = Read(kData + "odd/level_0.qga");
  ASSERT_EQ(level0.ok, 1);
  EXPECT_EQ(level0.font->GlyphCount(), 7);
  // Kerning by codes that have no glyphs yet is dropped.
  const ReadResult early = Read(kData + "odd/kerning_first.qga");
  ASSERT_EQ(early.ok, 1);
  EXPECT_EQ(early.font->GetGlyph(1)->kernGlyphs.count, 0);
}

TEST(QGAOdd, TypoLineGapRoundsHalvesDown) {
  const ReadResult r = Read(kData + "odd/ascender_700.qga");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->ttinfo.os2_s_typo_line_gap, 67);  // ceil(900 * 0.075 - 0.5)
}

// A font read from QGA is saved as QGF and comes back the same.
TEST(QGAOdd, SavedAsQGFAndReadBack) {
  ReadResult qga = Read(kData + "sample.qga");
  ASSERT_EQ(qga.ok, 1);
  ScratchFile file("back.qgf");
  {
    SAVESTREAM out(file.c_str());
    ASSERT_EQ(out.WriteFont(qga.font.get(), nullptr), 1);
    ASSERT_EQ(out.Close(), 1);
  }
  OPENSTREAM in(file.c_str());
  std::unique_ptr<FONT> back;
  ASSERT_EQ(in.ReadFont(&back, nullptr, 0), 1);
  ASSERT_EQ(back->GlyphCount(), qga.font->GlyphCount());
  for (int i = 0; i < back->GlyphCount(); ++i) {
    const GLYPH* a = qga.font->GetGlyph(i);
    const GLYPH* b = back->GetGlyph(i);
    EXPECT_STREQ(a->GetName(), b->GetName()) << i;
    // The outline stream keeps the connection flags only where the model
    // gives them a meaning, so shapes are compared.
    std::vector<Node> na = Nodes(a), nb = Nodes(b);
    for (Node& n : na) n.flags = 0;
    for (Node& n : nb) n.flags = 0;
    EXPECT_EQ(na, nb) << i;
    EXPECT_EQ(a->metrics[0].x, b->metrics[0].x) << i;
    EXPECT_EQ(a->kernGlyphs.count, b->kernGlyphs.count) << i;
    EXPECT_EQ(a->components ? a->components->count : 0, b->components ? b->components->count : 0)
        << i;
  }
  EXPECT_STREQ(back->info.notice.get(), qga.font->info.notice.get());
  EXPECT_EQ(back->info.blue_values_num, 8);
  EXPECT_EQ(Hints(back->GetGlyph(1)->hints->hHints.get()),
            Hints(qga.font->GetGlyph(1)->hints->hHints.get()));
}

TEST(QGAOdd, AGivenFontIsFilled) {
  OPENSTREAM in((kData + "sample.qga").c_str());
  auto font = std::make_unique<FONT>(true);
  FONT* given = font.get();
  EXPECT_EQ(in.ReadQGAFont(&font), 1);
  EXPECT_EQ(font.get(), given);
  EXPECT_EQ(font->GlyphCount(), 7);
  OPENSTREAM none((kData + "sample.qga").c_str());
  EXPECT_EQ(none.ReadQGAFont(nullptr), 0);
}

}  // namespace
