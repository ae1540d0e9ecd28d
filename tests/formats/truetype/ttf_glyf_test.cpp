// Glyphs of the 'glyf' table: encoding and decoding against fontTools,
// composites, flags, bounds and the composite sums of the maximum profile.
#include "formats/truetype/ttf_glyf.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_maxp.h"
#include "tests/support/system_files.h"
#include "ttf_test_util.h"

namespace {

using namespace ttftest;

// Encodes a glyph alone and returns its bytes.
std::vector<uint8> Encode(TTGLYPH& g) {
  TTF_FILE_RAM out(0);
  g.WriteTo(&out);
  return std::vector<uint8>(out.GetBuffer(), out.GetBuffer() + out.Length());
}

// Decodes a glyph from bytes.
int32 Decode(TTGLYPH& g, const std::vector<uint8>& bytes) {
  TTF_FILE_RAM in(int32(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), in.GetBuffer());
  g.fileLength = uint32(bytes.size());
  g.decoded = 0;
  return g.ReadFrom(&in);
}

std::vector<uint8> Be16(std::initializer_list<int> words) {
  std::vector<uint8> b;
  for (int w : words) b.push_back(uint8(w >> 8)), b.push_back(uint8(w));
  return b;
}

TTPoint P(int x, int y, bool on = true) { return TTPoint{uint16(on ? 1 : 0), int16(x), int16(y)}; }

TEST(TTGLYPH, WrittenGlyphsReadBackInFontTools) {
  TTF font;
  glyfTABLE* glyf = font.Glyf();
  glyf->CreateGlyphs(6);
  // 1: off-curve points, deltas of 0, 255, 256 and negative ones.
  TTGLYPH* g1 = glyf->Glyph(1);
  g1->kind = kTTGlyphSimple;
  const TTPoint c1[] = {P(0, 0), P(255, 0, false), P(511, -256), P(511, 300), P(-1000, 300)};
  g1->AddContour(c1, 5);
  const TTPoint c2[] = {P(10, 10), P(20, 30), P(10, 30, false)};
  g1->AddContour(c2, 3);
  g1->instructions = {0xB0, 0x01, 0x2C};
  // 2: 300 points in a row on one line (one flag byte repeated).
  TTGLYPH* g2 = glyf->Glyph(2);
  g2->kind = kTTGlyphSimple;
  std::vector<TTPoint> row;
  for (int i = 0; i < 300; ++i) row.push_back(P(i, 5));
  g2->AddContour(row.data(), int32(row.size()));
  // 3: offsets, a 2x2 transform and point matching.
  TTGLYPH* g3 = glyf->Glyph(3);
  g3->kind = kTTGlyphComposite;
  TTComponent a, b, c;
  a.Set(1, 100, -200, true, false, true, 0x4000, 0x4000, 0, 0);
  b.Set(2, 5, 6, true, false, false, 0x2000, 0x6000, 0x1000, 0);
  c.Set(1, 0, 2, false, false, false, 0x4000, 0x4000, 0, 0);
  g3->components = {a, b, c};
  g3->instructions = {0x01};
  // 4: no contours: written as an empty glyph.
  glyf->Glyph(4)->kind = kTTGlyphSimple;
  // 5: a composite made only of a reference to itself.
  TTGLYPH* g5 = glyf->Glyph(5);
  g5->kind = kTTGlyphComposite;
  TTComponent self;
  self.Set(5, 0, 0, true, false, false, 0x4000, 0x4000, 0, 0);
  g5->components = {self};
  for (int i = 0; i < 6; ++i) glyf->Glyph(i)->SetPostName(("g" + std::to_string(i)).c_str());

  const auto path = TempPath("glyphs.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  std::string report;
  const auto d = Dump(path, &report);
  ASSERT_FALSE(d.empty()) << report;
  EXPECT_EQ(Line(d, "glyph 1"),
            "simple 4,7|0,0,1 255,0,0 511,-256,1 511,300,1 -1000,300,1 10,10,1 20,30,1 10,30,0");
  EXPECT_EQ(Line(d, "bounds 1"), "-1000 -256 511 300");
  EXPECT_EQ(Line(d, "program 1"), "b0012c");
  std::string expectRow = "simple 299|";
  for (int i = 0; i < 300; ++i) expectRow += (i ? " " : "") + std::to_string(i) + ",5,1";
  EXPECT_EQ(Line(d, "glyph 2"), expectRow);
  EXPECT_EQ(Line(d, "glyph 3"),
            "composite g1:512:100:-200:1,0,0,1 g2:0:5:6:0.5,0,0.25,1.5 g1:0:0:2:1,0,0,1");
  EXPECT_EQ(Line(d, "program 3"), "01");
  EXPECT_EQ(Line(d, "glyph 4"), "empty");
  EXPECT_EQ(Line(d, "glyph 0"), "empty");
}

TEST(TTGLYPH, FlagRunsHoldAtMost255Repeats) {
  TTGLYPH g;
  g.kind = kTTGlyphSimple;
  std::vector<TTPoint> row;
  for (int i = 0; i < 300; ++i) row.push_back(P(i + 1, 0));
  g.AddContour(row.data(), 300);
  const auto bytes = Encode(g);
  // header 10, one contour end, instruction length 2, then the flags: every
  // point moves by +1 in x and 0 in y.
  const size_t flags = 10 + 2 + 2;
  EXPECT_EQ(bytes[flags], 0x01 | 0x02 | 0x10 | 0x20 | 0x08);
  EXPECT_EQ(bytes[flags + 1], 255);
  EXPECT_EQ(bytes[flags + 2], 0x01 | 0x02 | 0x10 | 0x20 | 0x08);
  EXPECT_EQ(bytes[flags + 3], 43);
  EXPECT_EQ(bytes[flags + 4], 1);  // the first x delta
  EXPECT_EQ(bytes.size() % 4, 0u);
}

TEST(TTGLYPH, DeltasUseTheShortestForm) {
  TTGLYPH g;
  g.kind = kTTGlyphSimple;
  const TTPoint pts[] = {P(0, 0), P(255, 0), P(511, 0), P(511, -255)};
  g.AddContour(pts, 4);
  g.PackFlags();
  EXPECT_EQ(g.points[0].flags & 0x37, 0x01 | 0x10 | 0x20);  // nothing written
  EXPECT_EQ(g.points[1].flags & 0x37, 0x01 | 0x02 | 0x10 | 0x20);  // one byte, positive
  EXPECT_EQ(g.points[2].flags & 0x37, 0x01 | 0x20);  // a word
  EXPECT_EQ(g.points[3].flags & 0x37, 0x01 | 0x10 | 0x04);  // one byte, negative
}

// Encoding leaves every point with the flags PackFlags gives it (as the
// file holds them, without the bits above them): runs longer than a flag
// byte can count, runs broken by a change of either axis, the last point.
TEST(TTGLYPH, EncodingLeavesThePackedFlags) {
  std::vector<TTPoint> pts;
  for (int i = 0; i < 300; ++i) pts.push_back(P(i, 7));
  for (const TTPoint& p : {P(299, 7), P(299, 7, false), P(600, 7), P(600, -300), P(601, -299),
                           P(602, -298, false), P(602, -298, false)})
    pts.push_back(p);
  for (TTPoint& p : pts) p.flags |= 0xC0;  // bits the file does not hold
  TTGLYPH encoded, packed;
  for (TTGLYPH* g : {&encoded, &packed}) {
    g->kind = kTTGlyphSimple;
    g->AddContour(pts.data(), int32(pts.size()));
  }
  ASSERT_FALSE(Encode(encoded).empty());
  packed.PackFlags();
  ASSERT_EQ(encoded.points.size(), packed.points.size());
  for (size_t i = 0; i < pts.size(); ++i)
    EXPECT_EQ(encoded.points[i].flags, packed.points[i].flags & 0x3F) << i;
}

// Every kind of delta on both axes (a word, a byte added, a byte taken
// away, none), with the glyph's bytes ending right after the last
// coordinate and with bytes to spare after it: the same points either way.
TEST(TTGLYPH, DeltasOfEveryKindDecode) {
  std::vector<uint8> bytes = Be16({1, -1000, -1000, 1000, 1000, 5, 0});
  // flags: x word, y +byte; x -byte, y same; off-curve x same, y word;
  // x +byte, y -byte; x word, y word; x same, y same.
  for (uint8 f : {0x25, 0x23, 0x10, 0x17, 0x01, 0x31}) bytes.push_back(f);
  for (uint8 b : {0x01, 0x2C, 0x07, 0xFF, 0xFF, 0xFE}) bytes.push_back(b);  // x
  for (uint8 b : {0x05, 0xFC, 0x18, 0x01, 0x00, 0x02}) bytes.push_back(b);  // y
  const int xs[] = {300, 293, 293, 548, 546, 546};
  const int ys[] = {5, 5, -995, -996, -994, -994};
  for (int spare : {0, 1, 2, 8}) {
    std::vector<uint8> data = bytes;
    data.insert(data.end(), size_t(spare), uint8(0xAA));
    TTGLYPH g;
    ASSERT_EQ(Decode(g, data), 0) << spare;
    ASSERT_EQ(g.PointCount(), 6) << spare;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(g.points[size_t(i)].x, xs[i]) << spare << " " << i;
      EXPECT_EQ(g.points[size_t(i)].y, ys[i]) << spare << " " << i;
      EXPECT_EQ(g.points[size_t(i)].flags & 1, i == 2 ? 0 : 1) << spare << " " << i;
    }
  }
  // One coordinate byte short: refused.
  bytes.pop_back();
  TTGLYPH cut;
  EXPECT_EQ(Decode(cut, bytes), TTERR_SHORT);
}

TEST(TTGLYPH, DecodingChecksContoursAndBox) {
  struct Case {
    int contours;
    int32 error;
  };
  for (const Case& c : {Case{16000, 0}, Case{16001, TTERR_DATA}}) {
    std::vector<uint8> b = Be16({c.contours, 0, 0, 10, 10});
    for (int i = 0; i < c.contours; ++i) {
      const auto e = Be16({i});
      b.insert(b.end(), e.begin(), e.end());
    }
    const auto tail = Be16({0});
    b.insert(b.end(), tail.begin(), tail.end());
    b.insert(b.end(), size_t(c.contours), uint8(0x31));  // on curve, x and y the same
    TTGLYPH g;
    EXPECT_EQ(Decode(g, b), c.error) << c.contours;
    if (!c.error) {
      EXPECT_EQ(g.PointCount(), 16000);
    }
  }
  TTGLYPH inverted;
  EXPECT_EQ(Decode(inverted, Be16({1, 10, 0, 0, 10, 0, 0})), TTERR_DATA);
  TTGLYPH cut;
  EXPECT_EQ(Decode(cut, Be16({1, 0, 0, 10, 10, 5})), TTERR_SHORT);
  // Coordinates: two on-curve points with word deltas (8 bytes), or a
  // repeated flag whose count is missing; one byte short of either fails.
  struct Coordinates {
    std::vector<uint8> tail;  // after the contour end and the program length
    int32 error;
  };
  const std::vector<uint8> both = {0x01, 0x01, 0, 100, 0xFF, 0x9C, 0, 50, 0, 25};
  for (const Coordinates& c :
       {Coordinates{both, 0}, Coordinates{std::vector<uint8>(both.begin(), both.end() - 1),
                                          TTERR_SHORT},
        Coordinates{{0x09}, TTERR_SHORT}, Coordinates{{0x09, 0x01, 0, 1, 0, 1, 0, 2, 0, 2}, 0}}) {
    std::vector<uint8> b = Be16({1, 0, 0, 10, 10, 1, 0});
    b.insert(b.end(), c.tail.begin(), c.tail.end());
    TTGLYPH g;
    EXPECT_EQ(Decode(g, b), c.error) << c.tail.size();
    if (c.error) continue;
    ASSERT_EQ(g.PointCount(), 2);
    if (c.tail == both) {
      EXPECT_EQ(g.points[0].x, 100);
      EXPECT_EQ(g.points[1].x, 0);  // 100 - 100
      EXPECT_EQ(g.points[0].y, 50);
      EXPECT_EQ(g.points[1].y, 75);
    } else {
      EXPECT_EQ(g.points[1].x, 2);
      EXPECT_EQ(g.points[1].y, 4);
    }
  }
  // No contours but data: a simple glyph without points.
  TTGLYPH none;
  EXPECT_EQ(Decode(none, Be16({0, 0, 0, 0, 0, 0})), 0);
  EXPECT_EQ(none.kind, kTTGlyphSimple);
  EXPECT_EQ(none.PointCount(), 0);
  EXPECT_TRUE(Encode(none).empty());
}

TEST(TTGLYPH, TwoByTwoComponentIsWrittenBackInItsOrder) {
  // flags: words, xy, 2x2; glyph 3; args 300, -2; xscale, scale01, scale10, yscale.
  const auto b = Be16({-1, 0, 0, 100, 100, 0x0083, 3, 300, -2, 0x4000, 0x1000, -0x1000, 0x3000});
  TTGLYPH g;
  ASSERT_EQ(Decode(g, b), 0);
  ASSERT_EQ(g.ComponentCount(), 1);
  EXPECT_EQ(g.components[0].scale01, 0x1000);
  EXPECT_EQ(g.components[0].scale10, -0x1000);
  g.resident = 0;  // keep the box as read
  auto out = Encode(g);
  out.resize(b.size());
  EXPECT_EQ(out, b);
}

TEST(TTComponent, SetChoosesFlags) {
  struct Case {
    int16 a1, a2;
    bool xy;
    int16 xs, ys, s10, s01;
    uint16 flags;
  };
  const Case cases[] = {
      {0, 0, true, 0x4000, 0x2000, 0, 0, 0x0042},
      {0, 0, true, 0x2000, 0x2000, 0, 0, 0x000A},
      {0, 0, true, 0x2000, 0x3000, 0x100, 0, 0x0082},
      {0, 0, true, 0x4000, 0x4000, 0, 0, 0x0002},
      {-128, 0, true, 0x4000, 0x4000, 0, 0, 0x0003},
      {127, -127, true, 0x4000, 0x4000, 0, 0, 0x0002},
      {128, 0, false, 0x4000, 0x4000, 0, 0, 0x0001},
  };
  for (const Case& c : cases) {
    TTComponent t;
    t.Set(7, c.a1, c.a2, c.xy, false, false, c.xs, c.ys, c.s10, c.s01);
    EXPECT_EQ(t.flags, c.flags) << c.a1 << " " << c.xs << " " << c.ys;
  }
}

class TinyFont : public ::testing::Test {
 protected:
  void SetUp() override {
    file = std::make_unique<TTF_FILE_PC>(Fixture("tiny.ttf").c_str(), TTF_OPEN_READ);
    ASSERT_EQ(font.ReadFrom(file.get()), 0);
    glyf = font.Glyf();
    ASSERT_EQ(glyf->GlyphCount(), 7);
  }
  std::unique_ptr<TTF_FILE_PC> file;
  TTF font;
  glyfTABLE* glyf = nullptr;
};

TEST_F(TinyFont, CompositesResolve) {
  std::vector<TTPoint> pts, a, delta;
  std::vector<uint16> ends, e;
  glyf->Glyph(1)->GetOutline(a, e);
  glyf->Glyph(2)->GetOutline(delta, e);
  // b: a moved by (20, 30), then Delta moved by (300, 0).
  ASSERT_EQ(glyf->Glyph(4)->GetOutline(pts, ends), 0);
  ASSERT_EQ(pts.size(), a.size() + delta.size());
  EXPECT_EQ(ends, (std::vector<uint16>{2, 6}));
  EXPECT_EQ(pts[0].x, a[0].x + 20);
  EXPECT_EQ(pts[0].y, a[0].y + 30);
  EXPECT_EQ(pts[3].x, delta[0].x + 300);
  // c: a mirrored (x -> 600 - x), its contour reversed to keep the direction.
  ASSERT_EQ(glyf->Glyph(5)->GetOutline(pts, ends), 0);
  ASSERT_EQ(pts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pts[i].x, 600 - a[2 - i].x);
    EXPECT_EQ(pts[i].y, a[2 - i].y);
  }
  // d: Delta placed so that its point 2 lies on a's point 0.
  ASSERT_EQ(glyf->Glyph(6)->GetOutline(pts, ends), 0);
  EXPECT_EQ(pts[3 + 2].x, a[0].x);
  EXPECT_EQ(pts[3 + 2].y, a[0].y);
  glyf->Glyph(6)->ComputeBounds();
  EXPECT_EQ(glyf->Glyph(6)->xMin, 90);
  EXPECT_EQ(glyf->Glyph(6)->yMin, -10);
}

TEST_F(TinyFont, ComponentEdgeCases) {
  TTGLYPH* g = glyf->Glyph(4);
  std::vector<TTPoint> pts, a;
  std::vector<uint16> ends;
  glyf->Glyph(1)->GetOutline(a, ends);
  // Point matching with both arguments 0 leaves the component in place; a
  // reference to the glyph itself is skipped; a negative single scale does
  // not reverse the contour.
  TTComponent match, self, neg;
  match.Set(1, 0, 0, false, false, false, 0x4000, 0x4000, 0, 0);
  self.Set(4, 0, 0, true, false, false, 0x4000, 0x4000, 0, 0);
  neg.Set(1, 0, 0, true, false, false, -0x4000, -0x4000, 0, 0);
  g->components = {match, self, match};
  ASSERT_EQ(g->GetOutline(pts, ends), 0);
  ASSERT_EQ(pts.size(), 6u);
  EXPECT_EQ(pts[3].x, a[0].x);
  g->components = {neg};
  ASSERT_EQ(g->GetOutline(pts, ends), 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pts[i].x, -a[i].x);
  // A scaled offset: 0x2000 halves the component, rounding to the nearest unit.
  TTComponent half;
  half.Set(2, 0, 0, true, false, false, 0x2000, 0x2000, 0, 0);
  TTPoint odd[] = {P(-3, 3), P(5, -5), P(1, 1)};
  glyf->Glyph(2)->points.assign(odd, odd + 3);
  glyf->Glyph(2)->contourEnds = {2};
  g->components = {half};
  ASSERT_EQ(g->GetOutline(pts, ends), 0);
  EXPECT_EQ(pts[0].x, -1);  // -1.5
  EXPECT_EQ(pts[0].y, 2);   // 1.5
  EXPECT_EQ(pts[1].x, 3);   // 2.5
}

TEST_F(TinyFont, ScaledPointsForTheImport) {
  TTGLYPH* g = glyf->Glyph(1);  // xMin 100, lsb 0, points (100,0) (300,700) (500,0)
  std::vector<TTPoint> out(3);
  EXPECT_EQ(g->GetScaledPoints(out.data(), 2), 0);  // too small
  TTImportUnitsPerEm = 1000;
  ASSERT_EQ(g->GetScaledPoints(out.data(), 3), 3);
  EXPECT_EQ(out[1].x, 200);
  EXPECT_EQ(out[1].y, 700);
  TTImportUnitsPerEm = 2048;  // 700 * 2.048 = 1433.6; -3 * 2.048 = -6.144
  g->points[0].y = -3;
  ASSERT_EQ(g->GetScaledPoints(out.data(), 3), 3);
  EXPECT_EQ(out[1].y, 1434);
  EXPECT_EQ(out[0].y, -6);
  EXPECT_EQ(out[2].x, 819);  // 400 * 2.048 = 819.2
  TTImportUnitsPerEm = 2048;
  EXPECT_EQ(glyf->Glyph(4)->GetScaledPoints(out.data(), 3), 0);  // composite
}

TEST_F(TinyFont, CompositeSums) {
  EXPECT_EQ(glyf->GetComponentDepth(1), 0);
  EXPECT_EQ(glyf->GetComponentDepth(4), 1);
  EXPECT_EQ(glyf->GetCompositePointCount(4), 7);
  EXPECT_EQ(glyf->GetCompositeContourCount(4), 2);
  EXPECT_EQ(glyf->GetCompositeInstructionSize(1), 0);
}

// Every glyph's box as ComputeGlyphBounds gives it, against the box of the
// glyph's own outline, each glyph computed alone.
void ExpectBoundsOfOutlines(glyfTABLE* glyf, const std::string& what) {
  glyf->ComputeGlyphBounds();
  std::vector<std::array<int16, 4>> together;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    together.push_back({g->xMin, g->yMin, g->xMax, g->yMax});
  }
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    g->xMin = g->yMin = g->xMax = g->yMax = 12345;
    g->ComputeBounds();
    EXPECT_EQ(together[size_t(i)], (std::array<int16, 4>{g->xMin, g->yMin, g->xMax, g->yMax}))
        << what << " glyph " << i;
  }
}

TEST_F(TinyFont, GlyphBoundsAreTheBoundsOfTheOutlines) {
  ExpectBoundsOfOutlines(glyf, "tiny.ttf");
  // Composite b (4) in shapes its components' boxes cannot give, or give
  // only when read right: an offset that wraps the coordinates, an empty
  // component away from the origin, a reference to itself, and a composite
  // among the components.
  TTGLYPH* b = glyf->Glyph(4);
  TTGLYPH* empty = glyf->Glyph(3);
  TTComponent wrap, far, self, nested;
  wrap.Set(1, 32600, -200, true, false, false, 0x4000, 0x4000, 0, 0);
  far.Set(3, -3000, 4000, true, false, false, 0x4000, 0x4000, 0, 0);
  self.Set(4, 0, 0, true, false, false, 0x4000, 0x4000, 0, 0);
  nested.Set(5, 10, 10, true, false, false, 0x4000, 0x4000, 0, 0);
  const TTComponent moved = b->components[0];
  const std::vector<std::vector<TTComponent>> shapes = {
      {wrap}, {moved, wrap}, {far, moved}, {far}, {self, moved}, {moved, nested}};
  for (const auto& shape : shapes) {
    b->components = shape;
    empty->kind = kTTGlyphSimple;
    empty->points.clear();
    empty->contourEnds.clear();
    ExpectBoundsOfOutlines(glyf, "shape of " + std::to_string(shape.size()));
  }
}

TEST(glyfTABLE, GlyphBoundsAreTheBoundsOfTheOutlinesInSystemFonts) {
  for (const char* path : {sysfiles::kDejaVuSans, sysfiles::kFreeSans, sysfiles::kFreeSerif}) {
    TTF_FILE_PC file(path, TTF_OPEN_READ);
    TTF font;
    ASSERT_EQ(font.ReadFrom(&file), 0) << path;
    ASSERT_GT(font.Glyf()->GlyphCount(), 1000) << path;
    ExpectBoundsOfOutlines(font.Glyf(), path);
  }
}

// The glyph table of a whole font comes out the same byte for byte whether
// its glyphs are encoded by the writer alone or ahead on other threads, for
// any number of them (each takes a range of glyphs).
TEST(glyfTABLE, GlyphsEncodedOnSeveralThreadsAreWrittenAsByOne) {
  struct RESTORE_THREADS {
    ~RESTORE_THREADS() { glyfTABLE::writeThreads = 0; }
  } restore;
  for (const char* path : {sysfiles::kFreeSans, sysfiles::kDejaVuSans}) {
    TTF_FILE_PC file(path, TTF_OPEN_READ);
    TTF font;
    ASSERT_EQ(font.ReadFrom(&file), 0) << path;
    glyfTABLE* glyf = font.Glyf();
    glyf->ComputeGlyphBounds();
    glyf->boundsCurrent = true;
    std::vector<uint8> alone;
    std::vector<std::pair<uint32, uint32>> places;
    for (int32 threads : {1, 2, 3, 4, 7}) {
      glyfTABLE::writeThreads = threads;
      TTF_FILE_RAM out(0);
      ASSERT_EQ(font.WriteTo(&out), 0) << path << " " << threads;
      // The table alone: 'head' takes the time of writing.
      ASSERT_LE(uint64(glyf->offset) + glyf->length, uint64(out.Length()));
      const std::vector<uint8> bytes(out.GetBuffer() + glyf->offset,
                                     out.GetBuffer() + glyf->offset + glyf->length);
      std::vector<std::pair<uint32, uint32>> at;
      for (int32 i = 0; i < glyf->GlyphCount(); ++i)
        at.emplace_back(glyf->Glyph(i)->offset, glyf->Glyph(i)->length);
      if (threads == 1) {
        alone = bytes;
        places = at;
        continue;
      }
      EXPECT_TRUE(bytes == alone) << path << " " << threads << " threads";
      EXPECT_TRUE(at == places) << path << " " << threads << " threads";
    }
  }
}

TEST(TTGLYPH, HeadersOnlyGlyphsDecodeOnDemand) {
  TTF_FILE_PC file(Fixture("tiny.ttf").c_str(), TTF_OPEN_READ);
  TTF font(4);
  ASSERT_EQ(font.ReadFrom(&file), 0);
  // The table is read once; the glyphs decode from its bytes.
  EXPECT_EQ(font.Glyf()->fileBytes.size(), font.Glyf()->dirLength);
  TTGLYPH* g = font.Glyf()->Glyph(1);
  EXPECT_EQ(g->resident, 0);
  EXPECT_EQ(g->decoded, 0);
  EXPECT_EQ(g->kind, kTTGlyphSimple);
  EXPECT_EQ(g->xMax, 500);
  EXPECT_TRUE(g->points.empty());
  EXPECT_EQ(g->Load(1), 0);
  EXPECT_EQ(g->PointCount(), 3);
  EXPECT_EQ(g->unitsPerEm, 1000);
  g->ReleaseData();
  EXPECT_EQ(g->decoded, 0);
  EXPECT_TRUE(g->points.empty());
  // A copy holds the data; the source is released again.
  std::unique_ptr<TTObject> copy(g->Clone());
  auto* c = dynamic_cast<TTGLYPH*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->PointCount(), 3);
  EXPECT_EQ(g->decoded, 0);
  // The composite that needs it loads its component for the walk.
  std::vector<TTPoint> pts;
  std::vector<uint16> ends;
  EXPECT_EQ(font.Glyf()->Glyph(4)->GetOutline(pts, ends), 0);
  EXPECT_EQ(pts.size(), 7u);
}

// A reader's outline lists take one glyph after another: each time exactly
// that glyph's lists, as Load gives them, with the glyph left undecoded.
TEST(TTGLYPH, OutlinesDecodeIntoListsReusedFromGlyphToGlyph) {
  TTF_FILE_PC file(Fixture("tiny.ttf").c_str(), TTF_OPEN_READ);
  TTF font(4);
  ASSERT_EQ(font.ReadFrom(&file), 0);
  TTOutline outline;
  // Four points, then three, then four again: no point of a longer glyph
  // stays behind in the lists.
  for (int32 i : {0, 1, 2}) {
    TTGLYPH* g = font.Glyf()->Glyph(i);
    ASSERT_EQ(g->LoadOutline(outline), 0) << i;
    EXPECT_EQ(g->decoded, 0) << i;
    EXPECT_TRUE(g->points.empty()) << i;
    EXPECT_EQ(g->unitsPerEm, 1000) << i;
    ASSERT_EQ(g->Load(0), 0);
    ASSERT_EQ(outline.points.size(), g->points.size()) << i;
    for (size_t k = 0; k < g->points.size(); ++k) {
      EXPECT_EQ(outline.points[k].x, g->points[k].x) << i << " " << k;
      EXPECT_EQ(outline.points[k].y, g->points[k].y) << i << " " << k;
      EXPECT_EQ(outline.points[k].flags, g->points[k].flags) << i << " " << k;
    }
    EXPECT_EQ(outline.contourEnds, g->contourEnds) << i;
    EXPECT_EQ(outline.instructions, g->instructions) << i;
    g->ReleaseData();
  }
  // A composite is no outline of its own: it is loaded as ever, the lists
  // stay empty.
  TTGLYPH* composite = font.Glyf()->Glyph(4);
  ASSERT_EQ(composite->LoadOutline(outline), 0);
  EXPECT_TRUE(outline.points.empty());
  EXPECT_GT(composite->ComponentCount(), 0);
  // A glyph whose bytes end after its contour end reports it, as Load does.
  const std::vector<uint8> bytes = Be16({1, 0, 0, 10, 10, 5});
  TTF_FILE_RAM in(int32(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), in.GetBuffer());
  TTGLYPH cut;
  cut.readFile = &in;
  cut.resident = 0;
  cut.kind = kTTGlyphSimple;
  cut.fileLength = uint32(bytes.size());
  EXPECT_EQ(cut.LoadOutline(outline), TTERR_SHORT);
  EXPECT_EQ(cut.decoded, 0);
}

// maxp maxima against fontTools' own recalculation of a real font.
TEST(maxpTABLE, MaximaMatchFontTools) {
  const std::string path = sysfiles::kDejaVuSans;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  TTF font;
  ASSERT_EQ(font.ReadFrom(&file), 0);
  auto* maxp = dynamic_cast<maxpTABLE*>(font.GetTable(TTK_maxp));
  maxp->ComputeMaxima();
  std::string out;
  ASSERT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f = TTFont(sys.argv[1]); m = f['maxp']; m.recalc(f)\n"
                        "print(m.maxPoints, m.maxContours, m.maxCompositePoints,"
                        " m.maxCompositeContours, m.maxComponentElements, m.maxComponentDepth)",
                        path},
                       &out),
            0)
      << out;
  char mine[128];
  std::snprintf(mine, sizeof mine, "%d %d %d %d %d %d\n", maxp->maxPoints, maxp->maxContours,
                maxp->maxCompositePoints, maxp->maxCompositeContours, maxp->maxComponentElements,
                maxp->maxComponentDepth);
  EXPECT_EQ(out, mine);
}

}  // namespace
