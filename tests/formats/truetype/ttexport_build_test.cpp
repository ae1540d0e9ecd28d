// The TrueType builder on fonts made in the tests: the written file as
// ots-sanitize, FreeType and fontTools read it, the glyph order, outlines,
// components, the refusals, cancelling and the file that is replaced.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/truetype/ttexport.h"
#include "tests/formats/truetype/ttexport_support.h"

namespace {

using namespace ttexporttest;

class TTExportBuild : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  FONT font{false};

  void SetUp() override {
    font.info.upm = 1000;
    AddSpecials(font);
  }
  int32 Add(GLYPH* g) { return fonttest::Put(font, g); }
};

// The contours of a simple glyph in the dump: "ends|x,y x,yo ...".
std::string Outline(const DUMP& d, int index) {
  const std::string l = d.Line("glyph " + std::to_string(index));
  return l.rfind("simple ", 0) == 0 ? l.substr(7) : l;
}

TEST_F(TTExportBuild, SmallFontReadsBackInEveryReader) {
  const int32 a = Add(RectGlyph("A", {0x41}, 600));
  GLYPH* o = Glyph("O", {0x4F}, 700);
  AddBowl(o, 50, 0, 650, 700);
  AddBowl(o, 150, 100, 550, 600);  // a hole drawn the same way as the outer contour
  Add(o);
  GLYPH* acute = Glyph("acute", {0xB4}, 300);
  AddRect(acute, 100, 750, 200, 850);
  const int32 ac = Add(acute);
  GLYPH* aacute = Glyph("Aacute", {0xC1}, 600);
  fonttest::AddComponent(aacute, a);
  fonttest::AddComponent(aacute, ac, 150);
  Add(aacute);
  font.GetGlyph(a)->SetKerning(4 + 1, -40, 0, 1, 1);

  const fs::path out = Temp("small.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  ASSERT_TRUE(d.ok());

  // Four special glyphs stay first; the others follow in font order.
  EXPECT_EQ(d.Order(), (std::vector<std::string>{".notdef", ".null", "CR", "space", "A", "O",
                                                 "acute", "Aacute"}));
  // TrueType runs outer contours clockwise: the rectangle drawn
  // counter-clockwise comes out reversed.
  EXPECT_EQ(Outline(d, 4), "3|50,700 550,700 550,0 50,0");
  EXPECT_EQ(d.Line("metric 4"), "600 50");
  // Cubic curves became quadratic ones (off-curve points), and the hole
  // runs against the outer contour.
  const std::string ol = Outline(d, 5);
  EXPECT_NE(ol.find('o'), std::string::npos) << ol;
  // The composite keeps its components, offsets as given.
  // (fontTools keeps only some component flags: USE_MY_METRICS on the first,
  // whose glyph has the composite's width at scale 1.)
  EXPECT_EQ(d.Line("glyph 7"), "composite 4:512:0:0:16384:16384 6:0:150:0:16384:16384");
  // An imported composite's grid rounding comes back on its components; its
  // instructions bit does not, as the glyph has no instructions left.
  aacute->ttComponentFlags = 0x0004 | 0x0100;
  const fs::path rounded = Temp("small_rounded.ttf");
  ASSERT_EQ(Export(font, rounded, TTE_UNICODE), TTEXPORT_OK);
  EXPECT_EQ(CheckFont(rounded).Line("glyph 7"),
            "composite 4:516:0:0:16384:16384 6:4:150:0:16384:16384");
  aacute->ttComponentFlags = 0;
  const auto win = d.Cmap(3, 1);
  EXPECT_EQ(win.at(0x41), 4);
  EXPECT_EQ(win.at(0xC1), 7);
  EXPECT_EQ(win.at(0x20), 3);
  EXPECT_EQ(win.at(0xA0), 3);  // no glyph of its own: the space
  EXPECT_EQ(d.Cmap(0, 3), win);
  const auto mac = d.Cmap(1, 0);
  EXPECT_EQ(mac.at(0x41), 4);
  EXPECT_EQ(mac.at(0xE7), 7);  // Aacute's Mac Roman code
  EXPECT_EQ(mac.at(0x0D), 2);
  EXPECT_EQ(mac.at(0x20), 3);
  EXPECT_EQ(d.All("kern"), std::vector<std::string>{"4 5 -40"});

  // fc-query finds the characters.
  const std::set<uint32> cs = FcCharset(out);
  for (uint32 c : {0x20u, 0x41u, 0x4Fu, 0xB4u, 0xC1u}) EXPECT_TRUE(cs.count(c)) << std::hex << c;
  EXPECT_FALSE(cs.count(0x42));
}

TEST_F(TTExportBuild, DirectionsByNestingOnAnOutlineThatStartsClockwise) {
  // Outer contour already clockwise, hole clockwise too: the outline counts
  // as clockwise and is left as it is (only a counter-clockwise outline is
  // turned).
  GLYPH* g = Glyph("H", {0x48}, 600);
  AddRect(g, 0, 0, 600, 700, true);
  Add(g);
  const fs::path out = Temp("dirs.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  EXPECT_EQ(Outline(d, 4), "3|0,0 0,700 600,700 600,0");
}

TEST_F(TTExportBuild, CompositesThatCannotStayCompositesAreDecomposed) {
  const int32 a = Add(RectGlyph("A", {0x41}, 600));
  // Components and an outline of its own.
  GLYPH* mixed = RectGlyph("mixed", {0x100}, 600);
  fonttest::AddComponent(mixed, a, 700);
  const int32 m = Add(mixed);
  // A component scaled past what F2Dot14 holds.
  GLYPH* big = Glyph("big", {0x101}, 600);
  fonttest::AddComponent(big, a);
  big->components->items[0].scale[0] = DPOINT(2.5, 1.0);
  const int32 b = Add(big);
  // A composite of a composite of a composite: stays composite.
  GLYPH* c1 = Glyph("c1", {0x102}, 600);
  fonttest::AddComponent(c1, a, 10);
  const int32 i1 = Add(c1);
  GLYPH* c2 = Glyph("c2", {0x103}, 600);
  fonttest::AddComponent(c2, i1, 10);
  const int32 i2 = Add(c2);
  // Two composites that refer to each other, and one that refers to itself.
  GLYPH* l1 = Glyph("loop1", {0x104}, 600);
  GLYPH* l2 = Glyph("loop2", {0x105}, 600);
  const int32 il1 = Add(l1);
  const int32 il2 = Add(l2);
  fonttest::AddComponent(l1, il2, 5);
  fonttest::AddComponent(l1, a);
  fonttest::AddComponent(l2, il1, 5);
  GLYPH* self = Glyph("self", {0x106}, 600);
  const int32 is = Add(self);
  fonttest::AddComponent(self, is);
  fonttest::AddComponent(self, a);
  // A component of a glyph that does not exist.
  GLYPH* lost = Glyph("lost", {0x107}, 600);
  fonttest::AddComponent(lost, 9999);
  fonttest::AddComponent(lost, a, 20);
  Add(lost);
  // A composite of a mixed glyph (which is itself decomposed).
  GLYPH* onMixed = Glyph("onmixed", {0x108}, 600);
  fonttest::AddComponent(onMixed, m);
  Add(onMixed);

  const fs::path out = Temp("composites.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_NO_REORDER), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  ASSERT_TRUE(d.ok());
  auto kind = [&](int32 i) { return d.Line("glyph " + std::to_string(i)).substr(0, 5); };
  EXPECT_EQ(kind(m), "simpl");
  EXPECT_EQ(Outline(d, m), "3,7|50,700 550,700 550,0 50,0 750,700 1250,700 1250,0 750,0");
  EXPECT_EQ(kind(b), "simpl");
  EXPECT_EQ(d.Line("bounds " + std::to_string(b)), "125 0 1375 700");
  EXPECT_EQ(kind(i1), "compo");
  EXPECT_EQ(kind(i2), "compo");
  // Loops are cut where they close: loop2, found to lead back to loop1, is
  // decomposed (its reference back resolves to loop1's other parts), so
  // loop1 may stay a composite of loop2 and A.
  EXPECT_EQ(kind(il1), "compo");
  EXPECT_EQ(kind(il2), "simpl");
  EXPECT_EQ(Outline(d, il2), "3|55,700 555,700 555,0 55,0");
  // A glyph that contains itself keeps only its other parts.
  EXPECT_EQ(kind(is), "simpl");
  EXPECT_EQ(Outline(d, is), "3|50,700 550,700 550,0 50,0");
  EXPECT_EQ(Outline(d, is + 1), "3|70,700 570,700 570,0 70,0");
  // A composite of the decomposed mixed glyph stays a composite.
  EXPECT_EQ(d.Line("glyph " + std::to_string(is + 2)),
            "composite " + std::to_string(m) + ":512:0:0:16384:16384");
}

TEST_F(TTExportBuild, GlyphOrderRules) {
  // Glyphs with characters of the Macintosh map come first (Unicode order
  // with the code page map), then the rest in font order.
  Add(RectGlyph("alpha", {0x3B1}));
  Add(RectGlyph("B", {0x42}));
  Add(RectGlyph("unnamed", {}));
  Add(RectGlyph("A", {0x41}));
  {
    const fs::path out = Temp("order1.ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
    EXPECT_EQ(Dump(out).Order(), (std::vector<std::string>{".notdef", ".null", "CR", "space", "B",
                                                           "A", "alpha", "unnamed"}));
  }
  {  // "Do not reorder glyphs"
    const fs::path out = Temp("order2.ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_NO_REORDER), TTEXPORT_OK);
    EXPECT_EQ(Dump(out).Order(), (std::vector<std::string>{".notdef", ".null", "CR", "space",
                                                           "alpha", "B", "unnamed", "A"}));
  }
  {  // Without the switch that keeps four special glyphs only glyph 0 stays.
    font.ttinfo.head_flags &= ~kHeadAddCharacters;
    const fs::path out = Temp("order3.ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
    const DUMP d = CheckFont(out);
    EXPECT_EQ(d.Order(), (std::vector<std::string>{".notdef", "CR", "space", "B", "A", ".null",
                                                   "alpha", "unnamed"}));
    // The space is mapped by its Unicode value.
    EXPECT_EQ(d.Cmap(3, 1).at(0x20), 2);
  }
}

TEST_F(TTExportBuild, LeadingGlyphsTakeTheControlCodesOnlyWhenTheyAreTheControlGlyphs) {
  // A font written without the preparation that puts the control glyphs
  // and the space first keeps its own glyphs at 1 to 3: they keep their
  // own characters, and the space keeps its glyph.
  FONT own(false);
  own.info.upm = 1000;
  GLYPH* notdef = Glyph(".notdef", {}, 500);
  AddRect(notdef, 50, 0, 450, 700);
  fonttest::Put(own, notdef);
  fonttest::Put(own, RectGlyph("A", {0x41}));
  fonttest::Put(own, RectGlyph("B", {0x42}));
  fonttest::Put(own, RectGlyph("C", {0x43}));
  fonttest::Put(own, Glyph("space", {0x20}, 250));
  own.ttinfo.head_flags |= kHeadAddCharacters;
  const fs::path out = Temp("leading.ttf");
  ASSERT_EQ(Export(own, out, TTE_UNICODE), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  const auto win = d.Cmap(3, 1);
  EXPECT_EQ(win, (std::map<uint32, int>{{0x20, 4}, {0x41, 1}, {0x42, 2}, {0x43, 3}}));
  const auto mac = d.Cmap(1, 0);
  EXPECT_EQ(mac.at(0x20), 4);
  EXPECT_EQ(mac.at(0x41), 1);
  EXPECT_EQ(mac.at(0x43), 3);
  for (uint32 code : {0u, 8u, 9u, 13u, 29u}) EXPECT_EQ(mac.count(code) ? mac.at(code) : 0, 0) << code;
}

TEST_F(TTExportBuild, GlyphListMakesASubsetWithItsCompositesResolved) {
  const int32 a = Add(RectGlyph("A", {0x41}, 600));
  const int32 b = Add(RectGlyph("B", {0x42}, 600));
  GLYPH* comp = Glyph("Acomp", {0xC0}, 600);
  fonttest::AddComponent(comp, a, 30);
  const int32 c = Add(comp);
  const int32 list[] = {5, 0, 1, 2, 3, c};  // A is not in the subset
  (void)b;
  const fs::path out = Temp("subset.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE, list), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  EXPECT_EQ(d.Order(), (std::vector<std::string>{".notdef", ".null", "CR", "space", "Acomp"}));
  EXPECT_EQ(Outline(d, 4), "3|80,700 580,700 580,0 80,0");
}

TEST_F(TTExportBuild, RefusesFontsOf6400GlyphsOrMoreAndLeavesTheTarget) {
  while (font.GlyphCount() < kTTExportGlyphLimit - 1) Add(Glyph(nullptr, {}, 100));
  const fs::path out = Temp("limit.ttf");
  {
    std::ofstream keep(out);
    keep << "the only good copy";
  }
  font.ttinfo.head_flags &= ~kHeadAddCharacters;
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);  // 6399 glyphs
  EXPECT_EQ(FreeTypeFailures(out), 0);
  Add(Glyph(nullptr, {}, 100));
  {
    std::ofstream keep(out);
    keep << "the only good copy";
  }
  EXPECT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_TOO_MANY_GLYPHS);
  EXPECT_EQ(ttftest::ReadFile(out).size(), std::string("the only good copy").size());
  // No temporary file is left beside it.
  int files = 0;
  for (auto& e : fs::directory_iterator(out.parent_path()))
    if (e.path().filename().string().find("ttexport_limit.ttf") != std::string::npos) ++files;
  EXPECT_EQ(files, 1);
}

int32 g_calls = 0;
int32 CancelAtTen(int32 kind, intptr_t argument) {
  ++g_calls;
  return kind == 1 && argument >= 10 ? 1 : 0;
}
int32 g_range[2] = {-1, -1};
std::vector<int32> g_positions;
int32 Record(int32 kind, intptr_t argument) {
  if (kind == 2) {
    const int32* r = reinterpret_cast<const int32*>(argument);
    g_range[0] = r[0];
    g_range[1] = r[1];
  } else if (kind == 1) {
    g_positions.push_back(int32(argument));
  }
  return 0;
}

TEST_F(TTExportBuild, ProgressAndCancel) {
  for (int i = 0; i < 20; ++i) Add(RectGlyph(("g" + std::to_string(i)).c_str(), {0x100 + i}));
  const fs::path out = Temp("progress.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE, nullptr, nullptr, Record), TTEXPORT_OK);
  EXPECT_EQ(g_range[0], 0);
  EXPECT_EQ(g_range[1], 24);
  EXPECT_EQ(g_positions, (std::vector<int32>{0, 5, 10, 15, 20}));

  {
    std::ofstream keep(out);
    keep << "before";
  }
  EXPECT_EQ(Export(font, out, TTE_UNICODE, nullptr, nullptr, CancelAtTen), TTEXPORT_CANCELLED);
  EXPECT_EQ(ttftest::ReadFile(out).size(), 6u);  // untouched
}

TEST_F(TTExportBuild, StreamsTheBuilderDoesNotOwn) {
  Add(RectGlyph("A", {0x41}));
  {  // a stream that failed to open
    TTF_FILE_PC bad("/nonexistent-folder/x.ttf", TTF_OPEN_CREATE);
    TT_EXPORT e(&bad);
    EXPECT_EQ(e.error, TTEXPORT_OPEN_FAILED);
    EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_OPEN_FAILED);
  }
  {  // a builder over a path it cannot create
    TT_EXPORT e("/nonexistent-folder/x.ttf");
    EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_OPEN_FAILED);
  }
  {  // a buffered stream, as font generation uses
    const fs::path out = Temp("buffered.ttf");
    auto* f = new TTF_FILE_BUFFERED(out.c_str(), TTF_OPEN_CREATE);
    TT_EXPORT e(f);
    EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_OK);
    delete f;
    CheckFont(out);
  }
}

TEST_F(TTExportBuild, OpenContoursLeftOutWithTheFlag) {
  GLYPH* g = RectGlyph("A", {0x41}, 600);
  fonttest::AddNode(g, uint16(nMOVE | nOPEN), {SPOINT(0, 800)});
  fonttest::AddNode(g, nLINE, {SPOINT(600, 800)});
  Add(g);
  const fs::path out = Temp("open.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_SKIP_OPEN), TTEXPORT_OK);
  EXPECT_EQ(Outline(CheckFont(out), 4), "3|50,700 550,700 550,0 50,0");
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  EXPECT_EQ(Outline(Dump(out), 4), "3,5|50,700 550,700 550,0 50,0 0,800 600,800");
}

TEST_F(TTExportBuild, SlantLeansRightByTheTangent) {
  Add(RectGlyph("I", {0x49}, 600));
  font.info.slant_angle = 12.0;  // tan(12) * 700 = 148.79, truncated
  const fs::path out = Temp("slant.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_SLANT), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  EXPECT_EQ(Outline(d, 4), "3|198,700 698,700 550,0 50,0");
  font.info.slant_angle = -12.0;
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_SLANT), TTEXPORT_OK);
  EXPECT_EQ(Outline(Dump(out), 4), "3|-98,700 401,700 550,0 50,0");
}

TEST_F(TTExportBuild, MaskShownInPlaceOfTheOutlineIsNotWritten) {
  GLYPH* g = RectGlyph("A", {0x41}, 600);
  g->mask = std::make_unique<CONTOUR>(1);
  AddRect(g->mask.get(), 0, 0, 10, 10);
  g->SwapMask(0);  // the mask is shown now
  ASSERT_EQ(g->swapped, 1);
  Add(g);
  const fs::path out = Temp("mask.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  EXPECT_EQ(Outline(CheckFont(out), 4), "3|50,700 550,700 550,0 50,0");
  EXPECT_EQ(g->swapped, 1);  // the font's glyph is as it was
  EXPECT_EQ(g->count, 4);
}

}  // namespace

namespace {

TEST_F(TTExportBuild, AGlyphTooLargeForTrueTypeFailsTheGenerationAndLeavesTheTarget) {
  // 70,000 points in contours of 10,000: more than a TrueType glyph numbers.
  GLYPH* g = Glyph("huge", {0x41}, 600);
  for (int k = 0; k < 7; ++k) {
    fonttest::AddNode(g, nMOVE, {SPOINT(0, int16(k))});
    for (int i = 1; i < 10000; ++i) fonttest::AddNode(g, nLINE, {SPOINT(int16(i % 600), int16(k + (i & 1)))});
  }
  Add(g);
  const fs::path out = Temp("huge.ttf");
  {
    std::ofstream keep(out);
    keep << "kept";
  }
  TT_EXPORT e(out.c_str());
  EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_WRITE_FAILED);
  EXPECT_EQ(e.writeError, TTERR_DATA);
  EXPECT_EQ(ttftest::ReadFile(out).size(), 4u);
}

TEST_F(TTExportBuild, OnSeveralThreadsAFailureOrACancelStillStopsTheGeneration) {
  for (int i = 0; i < 300; ++i) Add(RectGlyph(("g" + std::to_string(i)).c_str(), {0x100 + i}));
  const fs::path out = Temp("threads.ttf");
  auto keepTarget = [&] {
    std::ofstream keep(out);
    keep << "kept";
  };
  keepTarget();
  {
    TT_EXPORT e(out.c_str());
    e.glyphThreads = 8;
    EXPECT_EQ(e.Export(&font, CancelAtTen, TTE_UNICODE, nullptr, nullptr), TTEXPORT_CANCELLED);
    EXPECT_EQ(ttftest::ReadFile(out).size(), 4u);
  }
  // A glyph in the middle with more points than a TrueType glyph numbers.
  GLYPH* g = font.GetGlyph(150);
  for (int k = 0; k < 7; ++k) {
    fonttest::AddNode(g, nMOVE, {SPOINT(0, int16(k))});
    for (int i = 1; i < 10000; ++i) fonttest::AddNode(g, nLINE, {SPOINT(int16(i % 600), int16(k + (i & 1)))});
  }
  {
    TT_EXPORT e(out.c_str());
    e.glyphThreads = 8;
    EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_WRITE_FAILED);
    EXPECT_EQ(e.writeError, TTERR_DATA);
    EXPECT_EQ(ttftest::ReadFile(out).size(), 4u);
  }
}

// A composite before its components in the font: its vertical metrics come
// from its whole outline (they were taken from the components written so
// far, none of them here).
TEST_F(TTExportBuild, ACompositeAheadOfItsComponentsHasItsWholeOutlineForVerticalMetrics) {
  GLYPH* aacute = Glyph("Aacute", {0xC1}, 600);
  aacute->metrics[0].y = 880;
  aacute->vsb[0] = -120;
  const int32 at = Add(aacute);
  fonttest::AddComponent(aacute, at + 1);
  fonttest::AddComponent(aacute, at + 2, 150);
  Add(RectGlyph("A", {0x41}, 600));  // 50,0 to 550,700
  GLYPH* acute = Glyph("acute", {0xB4}, 300);
  AddRect(acute, 100, 750, 200, 850);
  Add(acute);
  font.ttinfo.head_flags |= kHeadVerticalMetrics;
  const fs::path out = Temp("composite_first.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.Line("glyph " + std::to_string(at)).rfind("composite ", 0), 0u);
  EXPECT_EQ(d.Line("vmetric " + std::to_string(at)), "1000 " + std::to_string(880 - 850));
}

}  // namespace
