// Point transforms, selection transforms and whole-glyph transforms.
// Real glyphs are checked against fontTools' TransformPen
// (tests/fixtures/transform_oracle.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"
#include "outline/transform.h"

using namespace testing_outline;

namespace {

VIEWXFORM View(int master) {
  VIEWXFORM v;
  v.master = master;
  return v;
}

SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

std::string S(SPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string PointOf(const CONTOUR& c, int n, int j, int m = 0) {
  return S(c.GetNode(n)->Point(j, m, c.masters));
}

}  // namespace

// ---------------------------------------------------------------------------
// Point transforms

TEST(PointTransform, Table) {
  const double s30 = std::sin(M_PI / 6), c30 = std::cos(M_PI / 6);
  struct Case {
    const char* what;
    POINTTRANSFORM t;
    SPOINT p;
    double k0, k1;
    SPOINT c;
    SPOINT want;
  } cases[] = {
      {"move", TransformMove, P(10, 20), 9, 9, P(-15, 7), P(-5, 27)},
      {"scale 1.5", TransformScale, P(10, 20), 1.5, 1.5, P(0, 0), P(15, 30)},
      {"scale half up", TransformScale, P(3, 0), 0.5, 1, P(0, 0), P(1, 0)},
      {"scale half down", TransformScale, P(-3, 0), 0.5, 1, P(0, 0), P(-2, 0)},
      {"scale about centre", TransformScale, P(13, 7), 0.5, 0.5, P(10, 10), P(11, 8)},
      {"slant up", TransformSlant, P(0, 100), 0.2126, 0, P(0, 0), P(21, 100)},
      {"slant down", TransformSlant, P(0, -100), 0.2126, 0, P(0, 0), P(-21, -100)},
      // The whole image is truncated: 5 - 21.26 = -16.26 gives -16, not 5 - 21.
      {"slant whole value", TransformSlant, P(5, -100), 0.2126, 0, P(0, 0), P(-16, -100)},
      {"slant y from x", TransformSlant, P(100, 0), 0, 0.2126, P(0, 0), P(100, 21)},
      {"rotate 90", TransformRotate, P(100, 0), 1, 0, P(0, 0), P(0, 100)},
      {"rotate 90 about", TransformRotate, P(110, 10), 1, 0, P(10, 10), P(10, 110)},
      {"rotate 30", TransformRotate, P(100, 0), s30, c30, P(0, 0), P(87, 50)},
      {"mirror across x axis", TransformMirror, P(30, 40), 1, 0, P(0, 0), P(30, -40)},
      {"mirror across y axis", TransformMirror, P(30, 40), 0, 1, P(10, 0), P(-10, 40)},
      // s*k1 = 2 * (1*0.6 - 0*0.8) * 0.6 = 0.72 -> 1; -s*k0 = -0.96 -> -1.
      {"mirror diagonal", TransformMirror, P(1, 0), 0.8, 0.6, P(0, 0), P(0, 1)},
  };
  for (const Case& c : cases) {
    SPOINT got = c.t(c.p, c.k0, c.k1, c.c);
    EXPECT_EQ(S(got), S(c.want)) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Real glyphs against TransformPen

namespace {

struct Expect {
  std::string kind;
  double k0 = 0, k1 = 0;
  SPOINT c;
  // Per node, per coordinate: the acceptable values.
  std::vector<std::vector<std::vector<int>>> nodes;
};

struct OracleGlyph {
  std::string name;
  std::vector<std::vector<int>> nodes;  // kind, then numbers
  std::vector<Expect> transforms;
};

std::vector<OracleGlyph> LoadOracle() {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/glyph/transform_oracle.txt");
  std::vector<OracleGlyph> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      out.push_back(OracleGlyph{line.substr(6), {}, {}});
    } else if (line.rfind("N ", 0) == 0) {
      std::istringstream s(line.substr(2));
      char kind;
      s >> kind;
      std::vector<int> v{kind};
      int x;
      while (s >> x) v.push_back(x);
      out.back().nodes.push_back(v);
    } else if (line.rfind("T ", 0) == 0) {
      std::istringstream s(line.substr(2));
      Expect e;
      int cx, cy;
      s >> e.kind >> e.k0 >> e.k1 >> cx >> cy;
      e.c = P(cx, cy);
      out.back().transforms.push_back(e);
    } else if (line.rfind("P ", 0) == 0) {
      std::istringstream s(line.substr(2));
      std::vector<std::vector<int>> coords;
      std::string tok;
      while (s >> tok) {
        std::vector<int> alts;
        std::istringstream a(tok);
        std::string part;
        while (std::getline(a, part, '/')) alts.push_back(std::stoi(part));
        coords.push_back(alts);
      }
      out.back().transforms.back().nodes.push_back(coords);
    }
  }
  return out;
}

// Master m of the glyph gets the fixture's points shifted by m * (7, -3).
void Build(const OracleGlyph& g, CONTOUR& c) {
  for (const auto& n : g.nodes) {
    switch (n[0]) {
      case 'M': Add(c, uint16(nMOVE | (n[3] ? nOPEN : 0)), {{n[1], n[2]}}, 7, -3); break;
      case 'L': Add(c, nLINE, {{n[1], n[2]}}, 7, -3); break;
      case 'O': Add(c, nOFF, {{n[1], n[2]}}, 7, -3); break;
      case 'C': Add(c, nCURVE, {{n[1], n[2]}, {n[3], n[4]}, {n[5], n[6]}}, 7, -3); break;
    }
  }
}

POINTTRANSFORM TransformOf(const std::string& kind) {
  if (kind == "move") return TransformMove;
  if (kind == "scale") return TransformScale;
  if (kind == "rotate") return TransformRotate;
  if (kind == "slant") return TransformSlant;
  return TransformMirror;
}

// Compares master m of c with the expectation; master `other` must still be
// the fixture's points shifted by other * (7, -3). Returns the mismatches.
int Compare(const OracleGlyph& g, const Expect& e, const CONTOUR& c, int m, int other,
            const std::string& what) {
  int bad = 0;
  if (c.count != int(e.nodes.size())) {
    ADD_FAILURE() << what << ": node count";
    return 1;
  }
  for (int i = 0; i < c.count; ++i) {
    const NODE* node = c.GetNode(i);
    for (int j = 0; j < node->PointCount(); ++j) {
      const SPOINT p = node->Point(j, m, c.masters);
      const int got[2] = {p.x, p.y};
      for (int a = 0; a < 2; ++a) {
        const auto& alts = e.nodes[i][size_t(2 * j + a)];
        bool ok = false;
        for (int v : alts) ok = ok || v == got[a];
        if (!ok && ++bad <= 3)
          ADD_FAILURE() << what << " " << g.name << " " << e.kind << " " << e.k0 << " " << e.k1
                        << " node " << i << " point " << j << " axis " << a << ": got " << got[a]
                        << ", want " << alts[0];
      }
      if (other >= 0) {
        const SPOINT q = node->Point(j, other, c.masters);
        const int want[2] = {g.nodes[i][size_t(1 + 2 * j)] + 7 * other,
                             g.nodes[i][size_t(2 + 2 * j)] - 3 * other};
        if ((q.x != want[0] || q.y != want[1]) && ++bad <= 3)
          ADD_FAILURE() << what << " " << g.name << ": master " << other << " changed";
      }
    }
  }
  return bad;
}

}  // namespace

TEST(TransformOracle, WholeGlyphAndSelectionMatchTransformPen) {
  const auto glyphs = LoadOracle();
  ASSERT_GE(glyphs.size(), 80u) << "fixture missing: run tests/fixtures/transform_oracle.py";
  int checked = 0, bad = 0;
  for (const OracleGlyph& g : glyphs) {
    for (const Expect& e : g.transforms) {
      const POINTTRANSFORM t = TransformOf(e.kind);
      // Whole glyph, one master.
      {
        GLYPH glyph(1);
        Build(g, glyph);
        TransformMaster(&glyph, 0, t, e.k0, e.k1, e.c, 0);
        bad += Compare(g, e, glyph, 0, -1, "glyph");
      }
      // Whole glyph, second of two masters: the first stays.
      {
        GLYPH glyph(2);
        Build(g, glyph);
        // Master 1 holds the fixture shifted by (7, -3): transform the
        // shifted glyph's master 1 back and forth through a move.
        TransformMaster(&glyph, 1, TransformMove, 0, 0, P(-7, 3), 0);
        TransformMaster(&glyph, 1, t, e.k0, e.k1, e.c, 0);
        bad += Compare(g, e, glyph, 1, 0, "glyph master 1");
      }
      // Selection transforms: the all flag, and every node selected.
      {
        CONTOUR c(1);
        Build(g, c);
        VIEWXFORM v = View(0);
        TransformSelection(&c, &v, t, e.k0, e.k1, e.c, 1);
        bad += Compare(g, e, c, 0, -1, "all flag");
      }
      {
        CONTOUR c(2);
        Build(g, c);
        c.SelectAll();
        VIEWXFORM v = View(1);
        ShiftSelection(&c, &v, 0, 0, P(-7, 3), 0);
        TransformSelection(&c, &v, t, e.k0, e.k1, e.c, 0);
        bad += Compare(g, e, c, 1, 0, "all selected");
      }
      ++checked;
    }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(checked, 800);
}

// ---------------------------------------------------------------------------
// Selection transforms

TEST(SelectionTransform, HandleMovesOnlyWithTheNodeItLeaves) {
  // move 0 -> curve 1 -> curve 2 -> line 3 (closed)
  CONTOUR c(1);
  Move(c, 0, 0);
  Curve(c, 10, 0, 20, 10, 30, 30);
  Curve(c, 40, 50, 50, 60, 70, 60);
  Line(c, 70, 0);
  c.GetNode(1)->header |= nSELECTED;
  VIEWXFORM v = View(0);
  ShiftSelection(&c, &v, 0, 0, P(100, 0), 0);
  // Node 1 moves with its incoming handle and the handle leaving it (the
  // first control point of node 2); its own first control point leaves the
  // unselected node 0 and stays.
  EXPECT_EQ(PointOf(c, 1, 0), "130,30");
  EXPECT_EQ(PointOf(c, 1, 2), "120,10");
  EXPECT_EQ(PointOf(c, 1, 1), "10,0");
  EXPECT_EQ(PointOf(c, 2, 1), "140,50");
  EXPECT_EQ(PointOf(c, 2, 2), "50,60");
  EXPECT_EQ(PointOf(c, 2, 0), "70,60");
  EXPECT_EQ(PointOf(c, 0, 0), "0,0");
  // The bounds cover the old and the new positions.
  EXPECT_LE(v.bounds.xmin, 10);
  EXPECT_GE(v.bounds.xmax, 140);
}

TEST(SelectionTransform, BlendViewChangesNothingAndNoViewUsesMasterZero) {
  CONTOUR c(2);
  Move(c, 0, 0, false);
  Line(c, 10, 10);
  c.SelectAll();
  VIEWXFORM blend = View(-1);
  ScaleSelection(&c, &blend, 2, 2, P(0, 0), 0);
  EXPECT_EQ(PointOf(c, 1, 0, 0), "10,10");
  EXPECT_EQ(PointOf(c, 1, 0, 1), "10,10");
  ScaleSelection(&c, nullptr, 2, 3, P(0, 0), 0);
  EXPECT_EQ(PointOf(c, 1, 0, 0), "20,30");
  EXPECT_EQ(PointOf(c, 1, 0, 1), "10,10");
}

// ---------------------------------------------------------------------------
// MoveSelection

TEST(MoveSelection, HandlesFollowAsTheFlagsSay) {
  // move 0, curve 1 (corner), curve 2 (smooth), line 3
  auto build = [](GLYPH& g) {
    Move(g, 0, 0);
    Curve(g, 0, 20, 20, 40, 40, 40);
    Curve(g, 60, 40, 80, 20, 80, 0);
    Line(g, 40, -20);
    g.GetNode(2)->header |= nSMOOTH;
  };
  struct Case {
    int selected;  // node selected
    int flags;
    std::vector<std::string> want;  // node 1: p, c1, c2; node 2: p, c1, c2
  } cases[] = {
      // Node 1 selected, node 0 not: point and incoming handle move; its
      // outgoing handle (node 2's first control point) moves too.
      {1, 0, {"50,45", "0,20", "30,45", "80,0", "70,45", "80,20"}},
      // Flag 1: node 1 is a corner, so its incoming handle stays; the handle
      // leaving it moves because the curve it belongs to ends on a smooth
      // node.
      {1, 1, {"50,45", "0,20", "20,40", "80,0", "70,45", "80,20"}},
      // Node 2 selected (smooth): its handles move with it even with flag 1.
      {2, 1, {"40,40", "0,20", "20,40", "90,5", "60,40", "90,25"}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    build(g);
    g.GetNode(c.selected)->header |= nSELECTED;
    g.ttData = std::make_unique<TTGLYPHDATA>();
    VIEWXFORM v = View(0);
    MoveSelection(&g, &v, P(10, 5), c.flags);
    std::vector<std::string> got = {PointOf(g, 1, 0), PointOf(g, 1, 1), PointOf(g, 1, 2),
                                    PointOf(g, 2, 0), PointOf(g, 2, 1), PointOf(g, 2, 2)};
    EXPECT_EQ(got, c.want) << "selected " << c.selected << " flags " << c.flags;
    EXPECT_EQ(g.ttData, nullptr);
    EXPECT_FALSE(IsViewCollecting(&v));
  }
  // Both ends of a curve selected: the whole curve moves.
  GLYPH g(1);
  build(g);
  g.GetNode(0)->header |= nSELECTED;
  g.GetNode(1)->header |= nSELECTED;
  VIEWXFORM v = View(0);
  MoveSelection(&g, &v, P(1, 1), 1);
  EXPECT_EQ(PointOf(g, 1, 1), "1,21");
  EXPECT_EQ(PointOf(g, 1, 2), "21,41");
  EXPECT_EQ(PointOf(g, 2, 1), "61,41");
}

// ---------------------------------------------------------------------------
// GLYPH::Shift

TEST(GlyphShift, MovesEverythingAttached) {
  GLYPH g(2);
  Move(g, 0, 0);
  Line(g, 100, 0);
  g.rpoint = P(5, 5);
  g.hints = std::make_unique<GLYPHHINTS>(2);
  SHINT h[2] = {{10, 20}, {11, 21}};
  g.hints->hHints->Append(h, 1);
  g.hints->vHints->Append(h, 1);
  g.guides = std::make_unique<GLYPHGUIDES>(2);
  SHINT gd[2] = {{100, 5000}, {100, 0}};  // master 0 slanted: x * 0.5
  g.guides->hGuides->Append(gd, 1);
  g.guides->vGuides->Append(gd, 1);
  g.anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 50;
  a.y.value = 60;
  g.anchors->anchors.push_back(a);
  MMCOORD caret;
  caret.value = 30;
  g.anchors->carets.push_back(caret);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA sd;
  sd.glyph = 3;
  g.components->Append(&sd, 1);
  g.imageRect.Set(0, 0, 10, 10);
  g.mask = std::make_unique<CONTOUR>(2);
  Move(*g.mask, 1, 1);

  const SPOINT d = P(10, 20);
  Shift(&g, 0, &d, 0);
  EXPECT_EQ(PointOf(g, 1, 0, 0), "110,20");
  EXPECT_EQ(PointOf(g, 1, 0, 1), "100,0");
  EXPECT_EQ(S(g.rpoint), "15,25");
  EXPECT_EQ(g.hints->hHints->items[0].position, 30);  // master 0 by dy
  EXPECT_EQ(g.hints->hHints->items[1].position, 11);  // master 1 unchanged
  EXPECT_EQ(g.hints->vHints->items[0].position, 20);
  EXPECT_EQ(g.guides->hGuides->items[0].position, 100 + 20 - 5);  // - R(10 * 0.5)
  EXPECT_EQ(g.guides->vGuides->items[0].position, 100 + 10 - 10);  // - R(20 * 0.5)
  EXPECT_EQ(g.guides->hGuides->items[1].position, 100);
  EXPECT_EQ(g.anchors->anchors[0].x.value, 60);
  EXPECT_EQ(g.anchors->anchors[0].y.value, 80);
  EXPECT_EQ(g.anchors->carets[0].value, 40);
  EXPECT_EQ(S(g.components->items[0].shift[0]), "10,20");
  EXPECT_EQ(S(g.components->items[0].shift[1]), "0,0");
  EXPECT_EQ(g.imageRect.xmin, 10);
  EXPECT_EQ(g.imageRect.ymax, 30);
  // The mask moves in the changed master only.
  EXPECT_EQ(PointOf(*g.mask, 0, 0, 0), "11,21");
  EXPECT_EQ(PointOf(*g.mask, 0, 0, 1), "1,1");
  // Flag 1 leaves the mask; every master with -1.
  Shift(&g, -1, &d, 1);
  EXPECT_EQ(PointOf(g, 1, 0, 1), "110,20");
  EXPECT_EQ(PointOf(*g.mask, 0, 0, 1), "1,1");
}

TEST(GlyphShift, ZeroOffsetChangesNothing) {
  GLYPH g(1);
  Move(g, 3, 4);
  g.mask = std::make_unique<CONTOUR>(1);
  Move(*g.mask, 1, 1);
  const SPOINT zero = P(0, 0);
  Shift(&g, 0, &zero, 0);
  EXPECT_EQ(PointOf(g, 0, 0), "3,4");
  EXPECT_EQ(PointOf(*g.mask, 0, 0), "1,1");
}

TEST(GlyphShift, CompositesThatUseTheGlyphKeepTheirLook) {
  EXARRAY<GLYPH*> font;
  GLYPH* base = new GLYPH(1);
  Move(*base, 0, 0);
  Line(*base, 100, 0);
  GLYPH* composite = new GLYPH(1);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA sd;
  sd.glyph = 0;
  sd.shift[0] = P(200, 0);
  composite->components->Append(&sd, 1);
  composite->components->Append(&sd, 1);  // used twice: listed once
  GLYPH* other = new GLYPH(1);
  GLYPH* list[3] = {base, composite, other};
  font.Append(list, 3);

  auto look = [&]() {
    std::unique_ptr<GLYPH> built = composite->components->items[0].BuildGlyph(&font);
    return PointOf(*built, 1, 0);
  };
  const std::string before = look();
  EXARRAY<int32> changed;
  const SPOINT d = P(-30, 7);
  Shift(base, 0, &d, 0, &font, &changed);
  EXPECT_EQ(look(), before);
  EXPECT_EQ(PointOf(*base, 1, 0), "70,7");
  ASSERT_EQ(changed.count, 1);
  EXPECT_EQ(changed.items[0], 1);
  for (GLYPH* g : list) delete g;
}

// ---------------------------------------------------------------------------
// Whole-master transforms with their flags

TEST(TransformMaster, MetricsAndMarksKeepTheOriginInPlace) {
  GLYPH g(1);
  Move(g, 100, 0);
  Line(g, 200, 100);
  g.metrics[0] = P(300, 0);
  g.rpoint = P(10, 10);
  g.kernValues = std::make_unique<EXARRAY<int16>>(1);
  int32 right = 5;
  int16 value = -31;
  g.kernGlyphs.Append(&right, 1);
  g.kernValues->Append(&value, 1);
  g.anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 150;
  a.y.value = 50;
  g.anchors->anchors.push_back(a);
  g.ttData = std::make_unique<TTGLYPHDATA>();

  // Scale by 2 about (100, 0): T(0,0) = (-100, 0) is moved back to the origin.
  Scale(&g, 0, 2.0, 2.0, P(100, 0), 2);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(PointOf(g, 0, 0), "200,0");   // T(100,0) - O
  EXPECT_EQ(PointOf(g, 1, 0), "400,200");  // T(200,100) - O
  EXPECT_EQ(S(g.metrics[0]), "600,0");    // T(300,0) - O
  EXPECT_EQ(g.kernValues->items[0], -62);
  EXPECT_EQ(S(g.rpoint), "20,20");
  // The anchor follows the outline: T(150, 50) - O.
  EXPECT_EQ(g.anchors->anchors[0].x.value, 300);
  EXPECT_EQ(g.anchors->anchors[0].y.value, 100);

  // Without flag 2 nothing but the outline moves; flag 0x20 keeps TrueType data.
  GLYPH h(1);
  Move(h, 10, 10);
  h.metrics[0] = P(300, 0);
  h.ttData = std::make_unique<TTGLYPHDATA>();
  Rotate(&h, 0, 1.0, 0.0, P(0, 0), 0x20);
  EXPECT_EQ(PointOf(h, 0, 0), "-10,10");
  EXPECT_EQ(S(h.metrics[0]), "300,0");
  EXPECT_NE(h.ttData, nullptr);
}

TEST(TransformMaster, HintsAndGuidesFollowWithTheirFlags) {
  GLYPH g(1);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT hh = {100, 50}, vh = {-20, 30};
  g.hints->hHints->Append(&hh, 1);
  g.hints->vHints->Append(&vh, 1);
  g.guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide = {100, 300};
  g.guides->hGuides->Append(&guide, 1);
  g.guides->vGuides->Append(&guide, 1);
  // Scale about (10, 10) by (0.5, -1): y' = 10 - (y - 10), x' = 10 + R((x - 10) / 2).
  Scale(&g, 0, 0.5, -1.0, P(10, 10), 1 | 4);
  EXPECT_EQ(g.hints->hHints->items[0].position, -80);  // 100 -> -80
  EXPECT_EQ(g.hints->hHints->items[0].width, -50);     // 150 -> -130
  EXPECT_EQ(g.hints->vHints->items[0].position, -5);   // -20 -> 10 + R(-15) = -5
  EXPECT_EQ(g.hints->vHints->items[0].width, 15);      // 10 -> 10 + 0 = 10
  EXPECT_EQ(g.guides->hGuides->items[0].position, -80);
  EXPECT_EQ(g.guides->vGuides->items[0].position, 55);
  EXPECT_EQ(g.guides->vGuides->items[0].width, 300);  // slopes stay
  // Without the flags they stay.
  Scale(&g, 0, 2.0, 2.0, P(0, 0), 0);
  EXPECT_EQ(g.hints->hHints->items[0].position, -80);
  EXPECT_EQ(g.guides->vGuides->items[0].position, 55);
}

TEST(UpdateNodeFlags, UsesTheViewsMaster) {
  // A smooth join in master 1 only.
  CONTOUR c(2);
  Move(c, 0, 0);
  Add(c, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
  Add(c, nCURVE, {{200, 0}, {150, 100}, {200, 50}});
  c.GetNode(1)->Point(2, 0, 2) = P(60, 90);  // master 0: a corner
  VIEWXFORM v = View(1);
  UpdateNodeFlags(&c, &v);
  EXPECT_EQ(c.GetNode(1)->header & nFIXED, nFIXED);  // horizontal tangent
  UpdateNodeFlags(&c, nullptr);
  EXPECT_EQ(c.GetNode(1)->header & nFIXED, 0);
}
