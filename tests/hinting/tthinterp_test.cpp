#include "hinting/tthinterp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hinting/tth_fixture.h"
#include "model/image.h"
#include "model/options.h"
#include "outline/transform.h"

using namespace tthtest;

namespace {

TEST(TthPoint, HalvesRoundUpInBothSigns) {
  struct Row {
    int32 v;  // 26.6
    int32 whole;
  } rows[] = {{32, 0}, {-32, -1}, {96, 1}, {-96, -2}, {33, 1}, {-31, 0}, {0, 0}, {640, 10}};
  for (const Row& r : rows) {
    TTH_POINT p(r.v, r.v, 1, 0);
    IPOINT i = p.ToIntPoint();
    EXPECT_EQ(i.x, r.whole) << r.v;
    EXPECT_EQ(i.y, r.whole) << r.v;
  }
  // Scale halves: 3 * 1/2 = 1.5 -> 1, -1.5 -> -2.
  struct ScaleRow {
    int32 v, from, to, out;
  } scales[] = {{3, 2, 1, 1}, {-3, 2, 1, -2}, {100 * 64, 1000, 12, 77}, {-100 * 64, 1000, 12, -77},
                {200 * 64, 1000, 12, 154}, {5, 10, 1, 0}, {-5, 10, 1, -1}, {6, 10, 1, 1}};
  for (const ScaleRow& r : scales) {
    TTH_POINT p(r.v, r.v, 1, 0);
    p.Scale(r.from, r.to);
    EXPECT_EQ(p.x, r.out) << r.v << " " << r.from << "/" << r.to;
    EXPECT_EQ(p.y, r.out);
  }
}

TEST(TthPoint, RoundKindsKeepTheSign) {
  const int32 values[] = {0, 10, 32, 33, 63, 64, 100, -10, -32, -100};
  // Expected per kind 0..4, worked by hand from the kinds' definitions.
  const int32 expected[5][10] = {
      {0, 0, 64, 64, 64, 64, 128, 0, -64, -128},     // to grid
      {0, 0, 0, 0, 0, 64, 64, 0, 0, -64},            // down
      {0, 64, 64, 64, 64, 64, 128, -64, -64, -128},  // up
      {32, 32, 32, 32, 32, 96, 96, -32, -32, -96},   // half grid: 0 becomes 32
      {0, 0, 32, 32, 64, 64, 96, 0, -32, -96},       // double grid
  };
  for (int kind = 0; kind < 5; ++kind)
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(tth::RoundByKind(values[i], kind), expected[kind][i]) << kind << " " << values[i];
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(tth::RoundByKind(values[i], 5), expected[0][i]);
    EXPECT_EQ(tth::RoundByKind(values[i], 17), expected[0][i]);
    EXPECT_EQ(tth::RoundByKind(values[i], -1), values[i]);
  }
  // RoundX/RoundY set the touched bit of their axis, a negative kind nothing.
  TTH_POINT p(100, 100, 1, 0);
  p.RoundX(-1);
  EXPECT_EQ(p.touched, 0);
  EXPECT_EQ(p.x, 100);
  p.RoundY(3);
  EXPECT_EQ(p.y, 96);
  EXPECT_EQ(p.touched, TTH_POINT::kTouchedY);
  p.RoundGridX();
  EXPECT_EQ(p.x, 128);
  EXPECT_EQ(p.touched, TTH_POINT::kTouchedY);
}

TEST(TthPoint, StemPixels) {
  struct Row {
    int ppm2, ppm3, ppem, pixels;
  } rows[] = {
      {0, 0, 2, 1}, {0, 0, 8, 1}, {0, 0, 10, 2}, {0, 0, 20, 4},  // 180 units in 1000
      {12, 20, 11, 1}, {12, 20, 12, 2}, {12, 20, 19, 2}, {12, 20, 20, 3}, {12, 20, 30, 3},
  };
  for (const Row& r : rows)
    EXPECT_EQ(tth::StemPixels(180, r.ppm2, r.ppm3, 100, 200, r.ppem, 1000), r.pixels)
        << r.ppm2 << "/" << r.ppm3 << " at " << r.ppem;
  // From ppm5 on the width counts again, at least 5 pixels.
  EXPECT_EQ(tth::StemPixels(180, 2, 3, 4, 5, 6, 1000), 5);
  EXPECT_EQ(tth::StemPixels(180, 2, 3, 4, 5, 40, 1000), 7);

  // The same through the font's stems at Prepare.
  FONT f;
  AddHStem(f, Stem(180));
  AddVStem(f, Stem(180, 12, 20, 100, 200));
  TTH_INTERPRETER in(nullptr, &f);
  const int sizes[] = {2, 8, 10, 11, 12, 19, 20};
  const int h[] = {1, 1, 2, 2, 2, 3, 4};
  const int v[] = {1, 1, 1, 1, 2, 2, 3};
  for (int i = 0; i < 7; ++i) {
    in.Prepare(sizes[i]);
    EXPECT_EQ(in.hstemPixels[0], h[i]) << sizes[i];
    EXPECT_EQ(in.vstemPixels[0], v[i]) << sizes[i];
  }
}

TEST(TthInterpreter, PointsFromTheGlyphWithPhantoms) {
  FONT f;
  f.info.upm = 1000;
  std::vector<Pt> pts;
  Rect(pts, 10, 0, 90, 700);
  pts.push_back({200, 0, nMOVE});
  pts.push_back({300, 0});
  pts.push_back({350, 100, nOFF});
  pts.push_back({300, 200});
  pts.push_back({250, 300, nOFF});
  pts.push_back({200, 200});
  std::unique_ptr<GLYPH> g(GlyphOf(pts, 480));
  ASSERT_EQ(g->count, 10);
  TTH_INTERPRETER in(g.get(), &f);
  ASSERT_EQ(in.points.size(), 12u);
  const uint16 kinds[] = {17, 1, 1, 1, 17, 1, 2, 1, 2, 1, 17, 17};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(in.points[size_t(i)].kind, kinds[i]) << i;
  EXPECT_EQ(in.points[6].x, 350 * 64);
  EXPECT_EQ(in.points[6].y, 100 * 64);
  // Phantom points UPM / 50 below the baseline, at 0 and at the advance.
  EXPECT_EQ(in.points[10].x, 0);
  EXPECT_EQ(in.points[10].y, -20 * 64);
  EXPECT_EQ(in.points[11].x, 480 * 64);
  EXPECT_EQ(in.points[11].y, -20 * 64);
  f.info.upm = 2048;
  in.SetFont(&f);
  in.LoadPoints(nullptr);
  EXPECT_EQ(in.points[11].y, -40 * 64);
  // Without a font the depth is 20 units.
  TTH_INTERPRETER bare(g.get(), nullptr);
  EXPECT_EQ(bare.points[10].y, -20 * 64);
  // The origin is subtracted from every point.
  in.originX = 10;
  in.originY = 5;
  in.LoadPoints(nullptr);
  EXPECT_EQ(in.points[0].x, 0);
  EXPECT_EQ(in.points[0].y, -5 * 64);
  EXPECT_EQ(in.points[11].x, 470 * 64);
}

TEST(TthInterpreter, OpenContoursLeftOutWhenNotFilled) {
  fonttest::Tables tables;
  FONT f;
  std::vector<Pt> pts;
  pts.push_back({0, 0, uint16(nMOVE | nOPEN)});
  pts.push_back({100, 0});
  pts.push_back({100, 100});
  Rect(pts, 200, 0, 300, 100);
  std::unique_ptr<GLYPH> g(GlyphOf(pts));
  tables.Options().EditNotFillOpen = 1;
  TTH_INTERPRETER in(g.get(), &f);
  ASSERT_EQ(in.points.size(), 6u);
  EXPECT_EQ(in.points[0].x, 200 * 64);  // the closed contour's nodes move up to 0
  EXPECT_EQ(in.points[0].kind, 17);
  tables.Options().EditNotFillOpen = 0;
  in.LoadPoints(nullptr);
  EXPECT_EQ(in.points.size(), 9u);
  EXPECT_EQ(in.points[3].x, 200 * 64);
}

TEST(TthInterpreter, CompositeIsDecomposedAndConvertedToQuadratics) {
  FONT f;
  // Base glyph 0: a contour with one cubic curve.
  GLYPH* base = fonttest::MakeGlyph("base", {}, 1, 400);
  fonttest::AddNode(base, nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(base, nLINE, {SPOINT(300, 0)});
  fonttest::AddNode(base, nCURVE, {SPOINT(0, 300), SPOINT(300, 200), SPOINT(100, 300)});
  fonttest::Put(f, base);
  GLYPH* comp = fonttest::MakeGlyph("comp", {}, 1, 600);
  fonttest::AddComponent(comp, 0, 50);
  fonttest::Put(f, comp);
  TTH_INTERPRETER in(comp, &f);
  ASSERT_GE(in.points.size(), 6u);
  EXPECT_EQ(in.points[0].x, 50 * 64);
  EXPECT_EQ(in.points[0].kind, 17);
  int off = 0;
  for (size_t i = 0; i + 2 < in.points.size(); ++i) {
    EXPECT_NE(in.points[i].kind, 0);
    if (in.points[i].kind == TTH_POINT::kOffCurve) ++off;
  }
  EXPECT_GE(off, 1);  // the cubic became quadratic splines
  EXPECT_EQ(in.points.back().x, 600 * 64);
  // The glyph itself keeps its component.
  EXPECT_EQ(comp->count, 0);
  ASSERT_NE(comp->components, nullptr);
  EXPECT_EQ(comp->components->count, 1);
}

TEST(TthInterpreter, ZonesRoundedForTheSizeWithDeltas) {
  FONT f;
  f.info.upm = 2048;
  SetZones(f, {{-20, 0}, {1456, 1476}});
  TTH_INTERPRETER in(nullptr, &f);
  ASSERT_EQ(in.fontTopZones.size(), 1u);
  EXPECT_EQ(in.fontTopZones[0].position, 1456);
  EXPECT_EQ(in.fontTopZones[0].width, 20);
  EXPECT_EQ(in.fontBottomZones[0].position, 0);
  EXPECT_EQ(in.fontBottomZones[0].width, 20);
  struct Row {
    int shift, pixels;
  } rows[] = {{0, 9}, {4, 10}, {3, 9}, {-4, 9}, {-5, 8}, {8, 10}};
  for (const Row& r : rows) {
    f.ttinfo.zoneDeltas.Clear();
    if (r.shift) {
      TTINFO_ZONEDELTA d(1, 12, r.shift);  // the top zone is zone 1
      f.ttinfo.zoneDeltas.Append(&d, 1);
      TTINFO_ZONEDELTA other(1, 13, 8);  // another size does not count
      f.ttinfo.zoneDeltas.Append(&other, 1);
    }
    in.Prepare(12);
    EXPECT_EQ(in.topZones[0].position, r.pixels * 64) << r.shift;
    EXPECT_EQ(in.topZones[0].width, 0);
  }
  EXPECT_EQ(tth::ZonePosition(-1456, 0, 12, 2048), -9 * 64);
  EXPECT_EQ(tth::ZonePosition(-1456, -4, 12, 2048), -10 * 64);
}

TEST(TthInterpreter, FindZoneAndFindStem) {
  FONT f;
  SetZones(f, {{-20, 0}, {500, 520}}, {{-250, -230}});
  AddVStem(f, Stem(80));
  AddVStem(f, Stem(120));
  AddHStem(f, Stem(40));
  TTH_INTERPRETER in(nullptr, &f);
  struct ZoneRow {
    int h, zone;
  } zones[] = {{-22, 0}, {-23, -1}, {2, 0}, {3, -1}, {-10, 0}, {-240, 1}, {-252, 1},
               {-253, -1}, {498, 2}, {497, -1}, {522, 2}, {523, -1}};
  for (const ZoneRow& r : zones) EXPECT_EQ(in.FindZone(r.h), r.zone) << r.h;
  struct StemRow {
    bool vertical;
    double dx, dy;
    int stem;
  } stems[] = {{true, 90, 0, 0},  {true, -105, 0, 1}, {true, 100, 0, 0}, {true, 240, 0, 1},
               {true, 241, 0, -1}, {true, 0, 40, -1}, {true, 40, 0, 0},  {false, 0, 60, 0},
               {false, 0, 81, -1}, {false, 0, 20, 0}, {false, 0, 19, -1}};
  for (const StemRow& r : stems)
    EXPECT_EQ(in.FindStem(r.vertical, r.dx, r.dy), r.stem) << r.dx << "," << r.dy;
}

TEST(TthInterpreter, ExecuteOnAnEmptyListScalesThePoints) {
  FONT f;
  std::unique_ptr<GLYPH> g(Glyph({{100, 200, nMOVE}, {-100, 0}, {0, -37}}, 500));
  TTH_INTERPRETER in(g.get(), &f);
  in.Execute(12, true);
  ASSERT_EQ(in.points.size(), 5u);
  const int32 expected[5][2] = {{77, 154}, {-77, 0}, {0, -28}, {0, -15}, {384, -15}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(in.points[size_t(i)].x, expected[i][0]) << i;
    EXPECT_EQ(in.points[size_t(i)].y, expected[i][1]) << i;
    EXPECT_EQ(in.points[size_t(i)].touched, 0);
    EXPECT_EQ(in.unhintedPoints[size_t(i)].x, expected[i][0]);
  }
  EXPECT_EQ(in.ppem, 12);
  in.Execute(-1, false);
  EXPECT_EQ(in.points[0].x, 77);
}

// An interpreter over n points at (0, 0), prepared at 12 ppem, whose
// points a test then places by hand.
struct Bench {
  FONT font;
  std::unique_ptr<GLYPH> glyph;
  TTH_INTERPRETER in;
  explicit Bench(int n) {
    glyph.reset(fonttest::MakeGlyph("g"));
    for (int i = 0; i < n; ++i)
      fonttest::AddNode(glyph.get(), i == 0 ? nMOVE : nLINE, {SPOINT(0, 0)});
    in.Attach(glyph.get(), &font);
    in.Prepare(12);
  }
  void Place(int i, int32 x, int32 y) {
    in.points[size_t(i)] = TTH_POINT(x, y, 1, 0);
    in.unhintedPoints[size_t(i)] = TTH_POINT(x, y, 1, 0);
  }
  int32 Run(int type, std::initializer_list<int32> params, int point, bool x) {
    std::unique_ptr<TTH_COMMAND> c = in.NewCommand(type);
    int k = 0;
    for (int32 v : params) c->p[k++] = v;
    c->Execute(&in);
    return x ? in.points[size_t(point)].x : in.points[size_t(point)].y;
  }
};

TEST(TthExecute, SingleLinkStemDistance) {
  struct Row {
    int32 length, stem, stemPixels, result;
  } rows[] = {
      {100, -2, 0, 128}, {100, -1, 0, 100}, {100, 0, 2, 128}, {100, 0, 3, 128},
      {10, -2, 0, 64},   {-10, -2, 0, -64}, {0, -2, 0, 64},   {160, 0, 3, 192},
      {124, 0, 3, 192},  {123, 0, 3, 128},  {-100, 0, 2, -128},
  };
  for (const Row& r : rows) {
    Bench b(2);
    b.Place(0, 0, 50);
    b.Place(1, 0, 50 + r.length);
    b.in.hstemPixels = {r.stemPixels};
    EXPECT_EQ(b.Run(kTthSingleLinkV, {0, 1, r.stem, -1}, 1, false) - 50, r.result)
        << r.length << " stem " << r.stem;
    EXPECT_EQ(b.in.points[1].touched, TTH_POINT::kTouchedY);
    // Horizontal links use the vertical stems.
    Bench h(2);
    h.Place(0, 50, 0);
    h.Place(1, 50 + r.length, 0);
    h.in.vstemPixels = {r.stemPixels};
    EXPECT_EQ(h.Run(kTthSingleLinkH, {0, 1, r.stem, -1}, 1, true) - 50, r.result);
  }
  // The round kind applies after the distance: 50 + 100 = 150 to grid 128.
  Bench b(2);
  b.Place(0, 0, 50);
  b.Place(1, 0, 150);
  EXPECT_EQ(b.Run(kTthSingleLinkV, {0, 1, -1, 0}, 1, false), 128);
}

TEST(TthExecute, DoubleLinkKeepsTheBetterRoundedPoint) {
  struct Row {
    int32 a, b, stem, outA, outB;
  } rows[] = {
      {74, 226, -2, 64, 192},   // A moves 10, B 30: A stays, B placed at A + 128
      {90, 256, -2, 64, 256},   // A moves 26, B 0: B stays, A = B - 192
      {80, 240, -2, 64, 256},   // a tie keeps the smaller coordinate: A
      {240, 80, -2, 256, 64},   // the same tie with A above: B stays, A = B + 192
      {74, 226, -1, 64, 192},
  };
  for (const Row& r : rows) {
    Bench b(2);
    b.Place(0, r.a, 0);
    b.Place(1, r.b, 0);
    b.Run(kTthDoubleLinkH, {0, 1, r.stem}, 0, true);
    EXPECT_EQ(b.in.points[0].x, r.outA) << r.a << " " << r.b;
    EXPECT_EQ(b.in.points[1].x, r.outB) << r.a << " " << r.b;
    EXPECT_EQ(b.in.points[0].touched, TTH_POINT::kTouchedX);
    EXPECT_EQ(b.in.points[1].touched, TTH_POINT::kTouchedX);
  }
}

TEST(TthExecute, Interpolation) {
  struct Row {
    int32 c, a, v, b, e, kind, out;
  } rows[] = {
      {100, 0, 256, 0, 200, -1, 128},   // halfway between references that spread
      {50, 128, 192, 100, 100, -1, 78}, // equal references: below follows the first
      {150, 128, 192, 100, 100, -1, 242},
      {100, 128, 192, 100, 100, -1, 192},  // at the reference: the second
      {300, 0, 256, 0, 200, -1, 384},      // extrapolated beyond the second
      {100, 0, 250, 0, 200, 0, 128},       // 125 rounded to grid
  };
  for (const Row& r : rows) {
    Bench b(3);
    b.Place(0, 0, r.c);
    b.Place(1, 0, r.b);
    b.Place(2, 0, r.e);
    b.in.points[1].y = r.a;
    b.in.points[2].y = r.v;
    EXPECT_EQ(b.Run(kTthInterpolateV, {0, 1, 2, r.kind}, 0, false), r.out) << r.c;
  }
  // The untouched-point interpolation shifts outside the references.
  EXPECT_EQ(TTH_POINT::ShiftInterpolate(300, 0, 256, 0, 200), 356);
  EXPECT_EQ(TTH_POINT::ShiftInterpolate(-50, 10, 256, 0, 200), -40);
  EXPECT_EQ(TTH_POINT::ShiftInterpolate(100, 0, 256, 0, 200), 128);
  EXPECT_EQ(TTH_POINT::ShiftInterpolate(300, 256, 0, 200, 0), 356);
}

TEST(TthExecute, DeltasAtTheirSizes) {
  FONT f;
  std::vector<Pt> pts;
  Rect(pts, 0, 0, 1000, 1000);  // 64 units per pixel at 16 ppem... scaled below
  std::unique_ptr<GLYPH> g(GlyphOf(pts));
  for (int type : {kTthMiddleDeltaV, kTthFinalDeltaV}) {
    for (int size : {11, 12, 13}) {
      TTH_INTERPRETER in(g.get(), &f);
      Add(in, type, {2, 8, 12, 12});
      in.Execute(size, false);
      const bool hit = size == 12;
      for (int i = 0; i < 4; ++i) {
        const int32 moved = in.points[size_t(i)].y - in.unhintedPoints[size_t(i)].y;
        const bool follows = type == kTthMiddleDeltaV || i == 2;
        EXPECT_EQ(moved, hit && follows ? 64 : 0) << type << " at " << size << " point " << i;
        EXPECT_EQ(in.points[size_t(i)].x, in.unhintedPoints[size_t(i)].x);
      }
      EXPECT_EQ(in.points[2].touched, hit && type == kTthMiddleDeltaV ? TTH_POINT::kTouchedY : 0);
    }
  }
  // With a second touched point the neighbours are interpolated between them.
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignV, {0, 0});
  Add(in, kTthMiddleDeltaV, {2, 8, 12, 12});
  in.Execute(12, false);
  EXPECT_EQ(in.points[0].y, 0);
  EXPECT_EQ(in.points[2].y, 768 + 64);
  EXPECT_EQ(in.points[1].y, 0);         // same unhinted y as point 0
  EXPECT_EQ(in.points[3].y, 768 + 64);  // same as point 2
}

TEST(TthExecute, ZoneAlignments) {
  FONT f;
  std::unique_ptr<GLYPH> g(Glyph({{0, 530, nMOVE}, {100, 530}, {100, -12}}));
  struct Row {
    int top0, top1;
    int32 y;
  } rows[] = {{500, 500, 640}, {500, 550, 704}};
  for (const Row& r : rows) {
    SetZones(f, {{-20, 0}, {r.top0, r.top1}});
    TTH_INTERPRETER in(g.get(), &f);
    Add(in, kTthAlignTop, {0, 0});
    Add(in, kTthAlignBottom, {2, 0});
    in.Execute(20, false);
    EXPECT_EQ(in.points[0].y, r.y) << r.top1;
    EXPECT_EQ(in.points[0].touched, TTH_POINT::kTouchedY);
    EXPECT_EQ(in.points[1].y, r.y);  // follows through the untouched-point interpolation
    // The bottom zone -20..0 is 0 pixels high at 20 ppem: the point snaps to 0.
    EXPECT_EQ(in.points[2].y, 0);
  }
}

TEST(TthExecute, MatchStemDropsStemsThatDoNotFit) {
  struct Row {
    int type, length, stemBefore, stemAfter;
  } rows[] = {
      {kTthSingleLinkV, 300, 0, -1}, {kTthSingleLinkV, 150, 0, 0},  {kTthSingleLinkV, 200, 0, 0},
      {kTthSingleLinkV, 201, 0, -1}, {kTthSingleLinkV, 1, -2, -1},  {kTthSingleLinkV, 10, -2, -2},
      {kTthSingleLinkV, 0, 0, -1},   {kTthDoubleLinkV, 300, 0, -1}, {kTthDoubleLinkV, 1, -2, -2},
      {kTthSingleLinkH, 300, 0, 0},  {kTthSingleLinkH, 30, 0, -1},  {kTthSingleLinkV, 100, 5, -1},
  };
  for (const Row& r : rows) {
    FONT f;
    AddHStem(f, Stem(100));
    AddVStem(f, Stem(300));
    const bool h = r.type == kTthSingleLinkH;
    std::unique_ptr<GLYPH> g(Glyph({{0, 0, nMOVE}, {h ? r.length : 0, h ? 0 : r.length}}));
    TTH_INTERPRETER in(g.get(), &f);
    in.Prepare(10);
    TTH_COMMAND* c = Add(in, r.type, {0, 1, r.stemBefore, -1});
    c->Prepare(&in);
    EXPECT_EQ(c->p[2], r.stemAfter) << r.type << " " << r.length << " " << r.stemBefore;
  }
}

TEST(TthExecute, PointsOutsideTheListDoNothing) {
  FONT f;
  SetZones(f, {{-20, 0}, {500, 520}});
  std::unique_ptr<GLYPH> g(Glyph({{10, 10, nMOVE}, {100, 10}, {100, 100}}));
  TTH_INTERPRETER in(g.get(), &f);
  const int32 huge = 0x7FFFFFFF;
  Add(in, kTthAlignTop, {huge, huge});
  Add(in, kTthAlignBottom, {0, huge});  // a zone outside the list: rounds only
  Add(in, kTthSingleLinkH, {0, huge, huge, 0});
  Add(in, kTthSingleLinkV, {-5, 1, 0, 0});
  Add(in, kTthDoubleLinkV, {1, huge, 3});
  Add(in, kTthInterpolateH, {1, 0, huge, 0});
  Add(in, kTthMiddleDeltaH, {huge, 8, 0, huge});
  Add(in, kTthFinalDeltaV, {-1, 8, 0, huge});
  Add(in, kTthAlignH, {huge, 0});
  in.Execute(12, true);
  ASSERT_EQ(in.points.size(), 5u);
  EXPECT_EQ(in.points[0].y, 0);  // 10 units = 7.68 -> 8/64 rounded to 0
  EXPECT_EQ(in.points[1].x, 77);
  in.StoreProgram(g.get());
  EXPECT_EQ(in.Count(), 9);
}

TEST(TthInterpreter, QueriesOverTheCommands) {
  FONT f;
  std::unique_ptr<GLYPH> g(Glyph({{0, 0, nMOVE}, {100, 0}, {100, 100}}));
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignH, {0, 0});
  Add(in, kTthSingleLinkH, {0, 1, -2, -1});
  Add(in, kTthAlignTop, {2, 0});
  Add(in, kTthMiddleDeltaV, {1, 3, 10, 12});
  EXPECT_FALSE(in.UsesPhantomPoints());
  EXPECT_TRUE(in.HasVerticalCommands());
  EXPECT_EQ(in.FindCommandMovingPoint(true, -1, 1), 1);
  EXPECT_EQ(in.FindCommandMovingPoint(true, 1, 1), -1);
  EXPECT_EQ(in.FindCommandMovingPoint(false, -1, 1), -1);  // a delta positions nothing
  EXPECT_EQ(in.FindAlignCommand(true, 0), 0);
  EXPECT_EQ(in.FindAlignCommand(false, 2), 2);
  EXPECT_EQ(in.FindAlignCommand(false, 0), -1);
  EXPECT_EQ(in.FindDelta(kTthMiddleDeltaV, 1, 10, 12), 3);
  EXPECT_EQ(in.FindDelta(kTthMiddleDeltaV, 1, 10, 11), -1);
  EXPECT_EQ(in.FindDeltaRange(kTthMiddleDeltaV, 1, 0, 11, 11, 0), 3);
  EXPECT_EQ(in.FindDeltaRange(kTthMiddleDeltaV, 1, 4, 11, 11, 0), -1);
  EXPECT_EQ(in.FindDeltaRange(kTthMiddleDeltaV, 1, 3, 13, 13, 1), 3);
  EXPECT_EQ(in.FindDeltaRange(kTthMiddleDeltaV, 1, 3, 14, 14, 1), -1);
  Add(in, kTthFinalDeltaH, {4, 2, 9, 9});  // the advance point
  EXPECT_TRUE(in.UsesPhantomPoints());
  in.RemoveFinalDeltas();
  EXPECT_EQ(in.Count(), 4);
  Add(in, kTthSingleLinkH, {0, 3, -2, -1});  // positions the left phantom point
  EXPECT_TRUE(in.UsesPhantomPoints());
  in.RemoveCommandsByDirection(true);
  EXPECT_EQ(Commands(in), (std::vector<std::vector<int32>>{{1, 2, 0}, {21, 1, 3, 10, 12}}));
  in.RemoveAllDeltas();
  EXPECT_EQ(in.Count(), 1);
  in.RemoveCommandsByDirection(false);
  EXPECT_FALSE(in.HasVerticalCommands());

  in.Prepare(12);
  IRECT box;
  in.GetPointsBox(&box);
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.ymin, 0);
  EXPECT_EQ(box.xmax, 77);
  EXPECT_EQ(box.ymax, 77);
  TTH_INTERPRETER empty;
  empty.GetPointsBox(&box);
  EXPECT_EQ(box.xmin, 2147483647);
  EXPECT_EQ(box.xmax, -2147483647);
}

TEST(TthExecute, UntouchedPointsFollowTheirContour) {
  Bench b(5);
  const int32 ys[] = {0, 100, 200, 300, 400};
  for (int i = 0; i < 5; ++i) b.Place(i, 7, ys[i]);
  b.in.points[0].kind = TTH_POINT::kPhantom;  // one contour of five points
  b.in.unhintedPoints[0].kind = TTH_POINT::kPhantom;
  b.in.points[1].y = 128;
  b.in.points[1].touched = TTH_POINT::kTouchedY;
  b.in.points[3].y = 256;
  b.in.points[3].touched = TTH_POINT::kTouchedY;
  b.in.InterpolateUntouchedY();
  // Between the touched points: interpolated; behind the last and before the
  // first: shifted with the nearer one (4 with 3, 0 with 1).
  const int32 expected[] = {28, 128, 192, 256, 356};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.in.points[size_t(i)].y, expected[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.in.points[size_t(i)].x, 7);
  EXPECT_EQ(b.in.points[2].touched, 0);
  // A contour without a touched point is left alone; so is the other axis.
  b.in.InterpolateUntouchedX();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.in.points[size_t(i)].x, 7);
  // Only one touched point: the whole contour moves with it.
  Bench one(3);
  for (int i = 0; i < 3; ++i) one.Place(i, 0, 100 * i);
  one.in.points[1].y = 140;
  one.in.points[1].touched = TTH_POINT::kTouchedY;
  one.in.InterpolateUntouchedY();
  EXPECT_EQ(one.in.points[0].y, 40);
  EXPECT_EQ(one.in.points[2].y, 240);
}

// The hinted advance the TrueType export takes for the device widths comes
// from the horizontal commands alone: it must be what a whole run gives, with
// vertical commands, interpolations and deltas on the same points around it.
TEST(TthExecute, HintedAdvanceIsTheAdvanceOfAWholeRun) {
  struct Case {
    int upm;
    TTINFO_STEMRECORD vstem;
  } cases[] = {{1000, Stem(88)}, {1000, Stem(88, 20, 30, 40, 50)}, {2048, Stem(181)}};
  for (const Case& k : cases) {
    FONT f;
    f.info.upm = uint16(k.upm);
    SetZones(f, {{-15, 0}, {530, 545}});
    AddHStem(f, Stem(k.upm / 12));
    AddVStem(f, k.vstem);
    const int s = k.upm / 1000;
    std::vector<Pt> pts;
    Rect(pts, 47 * s, 0, 135 * s, 530 * s);   // 0-3: left stem
    Rect(pts, 391 * s, 0, 480 * s, 545 * s);  // 4-7: right stem
    pts.push_back({150 * s, 430 * s, nMOVE});  // 8-10: an arch between them
    pts.push_back({260 * s, 555 * s, nOFF});
    pts.push_back({380 * s, 430 * s});
    std::unique_ptr<GLYPH> g(GlyphOf(pts, 527 * s));
    const int n = 11;  // n and n + 1: the phantom points
    TTH_INTERPRETER in(g.get(), &f);
    Add(in, kTthAlignH, {n, 0});
    Add(in, kTthSingleLinkH, {n, 0, -1, 0});
    Add(in, kTthAlignBottom, {0, 0});
    Add(in, kTthDoubleLinkH, {0, 1, 0});
    Add(in, kTthSingleLinkV, {0, 2, 0, -1});
    Add(in, kTthSingleLinkH, {1, 4, -2, -1});
    Add(in, kTthSingleLinkH, {4, 5, 0, 0});
    Add(in, kTthInterpolateH, {9, 1, 4, 0});
    Add(in, kTthAlignTop, {6, 1});
    Add(in, kTthSingleLinkH, {5, n + 1, -2, 0});
    Add(in, kTthMiddleDeltaH, {n + 1, 8, 11, 13});
    Add(in, kTthMiddleDeltaV, {n + 1, -8, 9, 40});
    Add(in, kTthFinalDeltaH, {n + 1, -8, 16, 16});
    Add(in, kTthFinalDeltaH, {n, 16, 21, 21});
    Add(in, kTthFinalDeltaV, {6, 8, 9, 40});
    in.Prepare(48);
    std::vector<int32> sizes;
    for (int size = 72; size >= 6; --size) sizes.push_back(size);
    std::vector<int64> widths(sizes.size(), -1);
    ASSERT_TRUE(in.HintedAdvances(sizes.data(), int(sizes.size()), widths.data()));
    for (size_t i = 0; i < sizes.size(); ++i) {
      in.Execute(sizes[i], false);
      const size_t m = in.points.size();
      ASSERT_EQ(m, size_t(n + 2));
      const int64 whole = tth::RoundByKind(in.points[m - 1].x, tth::kRoundGrid) / 64 -
                          tth::RoundByKind(in.points[m - 2].x, tth::kRoundGrid) / 64;
      EXPECT_EQ(widths[i], whole) << k.upm << " units at " << sizes[i] << " ppem";
    }
    // Again after the whole runs, over the points of the glyph's load.
    std::vector<int64> again(sizes.size(), -1);
    ASSERT_TRUE(in.HintedAdvances(sizes.data(), int(sizes.size()), again.data()));
    EXPECT_EQ(again, widths);
    // The program does move the advance: the widths are not the linear ones.
    int differ = 0;
    for (int size = 72, i = 0; size >= 6; --size, ++i)
      differ += widths[size_t(i)] != (527 * size + 500) / 1000;
    EXPECT_GT(differ, 3) << k.upm;
  }
  // Without points there is no advance.
  FONT f;
  TTH_INTERPRETER none(nullptr, &f);
  const int32 twelve = 12;
  int64 width = 7;
  EXPECT_FALSE(none.HintedAdvances(&twelve, 1, &width));
  EXPECT_EQ(width, 7);
}

// The three-stem check of the autohinter reads one point's x at each size
// from the commands that decide it: it must be what a whole horizontal run
// gives, and the whole must be asked for where the slice cannot tell.
TEST(TthExecute, HintedXIsTheXOfAWholeRun) {
  FONT f;
  SetZones(f, {{-15, 0}, {530, 545}});
  AddVStem(f, Stem(88, 20, 30, 40, 50));
  std::vector<Pt> pts;
  Rect(pts, 47, 0, 135, 530);   // 0-3: left stem
  Rect(pts, 391, 0, 480, 545);  // 4-7: right stem
  pts.push_back({150, 430, nMOVE});  // 8-10: an arch between them
  pts.push_back({260, 555, nOFF});
  pts.push_back({380, 430});
  std::unique_ptr<GLYPH> g(GlyphOf(pts, 527));
  const int n = 11;
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignH, {n, 0});
  Add(in, kTthSingleLinkH, {n, 0, -1, 0});
  Add(in, kTthDoubleLinkH, {0, 1, 0});
  Add(in, kTthSingleLinkV, {0, 2, 0, -1});
  Add(in, kTthSingleLinkH, {1, 4, -2, -1});
  Add(in, kTthSingleLinkH, {4, 5, 0, 0});
  Add(in, kTthMiddleDeltaH, {4, 8, 11, 13});
  Add(in, kTthInterpolateH, {9, 1, 4, 0});
  Add(in, kTthSingleLinkH, {5, n + 1, -2, 0});
  Add(in, kTthFinalDeltaH, {6, 8, 9, 40});
  in.ExecuteHorizontal(9, false);
  int answered = 0;
  for (int size = 6; size <= 40; ++size)
    for (int point = 0; point < n; ++point) {
      int32 x = 0, unhinted = 0;
      const bool known = in.HintedX(point, size, &x, &unhinted);
      in.ExecuteLoadedHorizontal(size, false);
      const bool touched = (in.points[size_t(point)].touched & TTH_POINT::kTouchedX) != 0;
      // Untouched points move with the interpolation, a final delta after it.
      if (!touched || point == 6) {
        EXPECT_FALSE(known) << point << " at " << size;
        continue;
      }
      ASSERT_TRUE(known) << point << " at " << size;
      ++answered;
      EXPECT_EQ(x, in.points[size_t(point)].x) << point << " at " << size;
      EXPECT_EQ(unhinted, in.unhintedPoints[size_t(point)].x) << point << " at " << size;
    }
  EXPECT_GT(answered, 100);
  // Phantom points and points outside the outline are not asked for.
  int32 x = 0, unhinted = 0;
  EXPECT_FALSE(in.HintedX(n, 12, &x, &unhinted));
  EXPECT_FALSE(in.HintedX(-1, 12, &x, &unhinted));
}

TEST(TthInterpreter, FindStemForPointsMeasuresTheNodes) {
  FONT f;
  AddVStem(f, Stem(80));
  AddHStem(f, Stem(30));
  std::unique_ptr<GLYPH> g(Glyph({{100, 0, nMOVE}, {182, 0}, {182, 31}, {100, 300}}));
  TTH_INTERPRETER in(g.get(), &f);
  EXPECT_EQ(in.FindStemForPoints(true, 0, 1), 0);
  EXPECT_EQ(in.FindStemForPoints(false, 1, 2), 0);
  EXPECT_EQ(in.FindStemForPoints(false, 0, 3), -1);
  // The phantom points are no nodes: measured from the points at the size.
  in.Prepare(10);
  EXPECT_EQ(in.FindStemForPoints(true, 4, 0), 0);   // 100 units from the left phantom point
  EXPECT_EQ(in.FindStemForPoints(true, 5, 0), -1);  // 400 units to the advance point
  EXPECT_EQ(in.FindStemForPoints(true, 5, 99), -1);
}

TEST(TthExecute, ExtremeCoordinatesStayInRange) {
  // Deltas of a damaged program push points to the ends of the range; the
  // commands after them work in 64 bits and clamp.
  FONT f;
  std::unique_ptr<GLYPH> g(Glyph({{0, 0, nMOVE}, {100, 100}, {200, 200}, {300, 300}}));
  TTH_INTERPRETER in(g.get(), &f);
  const int32 big = 0x7FFFFFFF;
  Add(in, kTthMiddleDeltaV, {0, big, 0, big});
  Add(in, kTthMiddleDeltaV, {0, big, 0, big});
  Add(in, kTthMiddleDeltaV, {3, -big, 0, big});
  Add(in, kTthMiddleDeltaV, {3, -big, 0, big});
  Add(in, kTthSingleLinkV, {0, 1, -2, 0});
  Add(in, kTthDoubleLinkV, {3, 2, -2});
  Add(in, kTthInterpolateV, {2, 0, 3, 0});
  Add(in, kTthFinalDeltaV, {1, big, 0, big});
  in.Execute(12, false);
  EXPECT_EQ(in.points[0].y, big);
  EXPECT_EQ(in.points[1].y, big);
  IMAGE image;
  IRECT box;
  int metrics[2];
  in.RenderHinted(&image, &box, metrics);  // far too large: no image
  EXPECT_EQ(image.width, 0);
}

}  // namespace
