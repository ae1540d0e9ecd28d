// Copies of a glyph of several masters keep each master's own values: the
// copies the editor makes (a new glyph from an old one, undo snapshots,
// Paste Special's layers, the advance of a component's base, one master
// taken out for a preview) on a glyph whose masters all differ.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/masters_fixture.h"
#include "model/undostore.h"

using masters_fixture::ExpectSameMaster;
using masters_fixture::Sample;

namespace {

// A copy of the whole glyph, made one way.
struct WholeCopy {
  const char* name;
  std::function<std::unique_ptr<GLYPH>(const GLYPH&)> copy;
};

const WholeCopy kWholeCopies[] = {
    {"a new glyph from it", [](const GLYPH& g) { return std::make_unique<GLYPH>(&g); }},
    {"CopyFrom into a glyph of one master",
     [](const GLYPH& g) {
       auto r = std::make_unique<GLYPH>(1);
       r->CopyFrom(&g);
       return r;
     }},
    {"an undo snapshot read back",
     [](const GLYPH& g) {
       int32 size = 0;
       HEAPBYTES bytes = WriteGlyphSnapshot(&g, &size);
       return ReadGlyphSnapshot(bytes.get(), size);
     }},
    {"the undo store's older state",
     [](const GLYPH& g) {
       UNDOSTORE u;
       u.Remember(&g, 1, 0);
       GLYPH changed(&g);
       changed.metrics[0].x = 1;
       return u.Undo(&changed, 1);
     }},
    {"Paste Special of outline, mask, guides and advance",
     [](const GLYPH& g) {
       auto r = std::make_unique<GLYPH>(g.masters);
       r->AssignParts(&g, kLayerOutline | kLayerMask | kLayerGuides | kLayerAdvanceWidth, -1,
                      nullptr, nullptr);
       return r;
     }},
};

}  // namespace

TEST(PerMasterCopies, EveryMasterKeepsItsOwnValues) {
  for (const WholeCopy& c : kWholeCopies) {
    for (int n : {2, 4}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << n << " masters");
      std::unique_ptr<GLYPH> g = Sample(n);
      std::unique_ptr<GLYPH> r = c.copy(*g);
      ASSERT_NE(r, nullptr);
      ASSERT_EQ(r->masters, n);
      ASSERT_NE(r->mask, nullptr);
      // Paste Special carries no hints, kerning or components: compare those
      // parts only where the copy has them.
      if (!r->hints) {
        r->hints = std::make_unique<GLYPHHINTS>(n);
        r->hints->Hints(1)->Assign(*g->hints->Hints(1));
      }
      if (!r->kernValues) {
        r->kernValues = std::make_unique<EXARRAY<int16>>(n);
        r->kernValues->Assign(*g->kernValues);
      }
      if (!r->components) {
        r->components = std::make_unique<EXARRAY<SEACDATA>>(1);
        r->components->Assign(*g->components);
      }
      for (int m = 0; m < n; ++m) {
        SCOPED_TRACE(m);
        ExpectSameMaster(*r, m, *g, m);
      }
    }
  }
}

// The advance a composite takes from its base (Add Component with widths,
// the component tool, the edit tool's command): each master its own.
TEST(PerMasterCopies, WidthAndBytesTakeEachMastersAdvance) {
  std::unique_ptr<GLYPH> base = Sample(4);
  base->ttData = std::make_unique<TTGLYPHDATA>();
  base->ttData->extra = {1, 2, 3};
  GLYPH composite(4);
  for (int m = 0; m < 4; ++m) composite.metrics[m] = SPOINT(int16(100 + m), int16(900 + m));
  composite.AssignWidthAndBytes(base.get());
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(composite.metrics[m].x, base->metrics[m].x);
    EXPECT_EQ(composite.metrics[m].y, 900 + m);  // the vertical advance stays
  }
  ASSERT_NE(composite.ttData, nullptr);
  EXPECT_EQ(composite.ttData->extra, base->ttData->extra);

  // A base of another master count gives nothing.
  GLYPH two(2);
  two.metrics[0].x = 7;
  two.AssignWidthAndBytes(base.get());
  EXPECT_EQ(two.metrics[0].x, 7);
}

// One master taken out (the previews, the instance of a master): the
// instance of master m is master m in every part (the mask's advances are
// copied whole, as they stand).
TEST(PerMasterCopies, OneMasterInstanceIsThatMaster) {
  std::unique_ptr<GLYPH> g = Sample(4);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    GLYPH one(g.get(), m, nullptr);
    ASSERT_EQ(one.masters, 1);
    ASSERT_NE(one.components, nullptr);
    ExpectSameMaster(one, 0, *g, m, false);
  }
}

// Paste Special's sidebearings move each master by its own difference.
TEST(PerMasterCopies, SidebearingsFollowEachMaster) {
  std::unique_ptr<GLYPH> src = Sample(2);
  std::unique_ptr<GLYPH> dst = Sample(2);
  // The destination's outline lies 40 units right in master 0, 90 in 1.
  const int shift[2] = {40, 90};
  for (int m = 0; m < 2; ++m) {
    SPOINT d(int16(shift[m]), 0);
    dst->CONTOUR::Shift(m, &d, 0, dst->count - 1);
    dst->metrics[m].x = int16(700 + 30 * m);
  }
  dst->components.reset();  // the bounds of the outline alone
  src->components.reset();
  const GLYPH before(dst.get());
  dst->AssignParts(src.get(), kLayerLeftSidebearing | kLayerRightSidebearing, -1, nullptr, nullptr);
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    SRECT bs, b;
    src->GetBounds(m, &bs, nullptr, 0.0);
    dst->GetBounds(m, &b, nullptr, 0.0);
    EXPECT_EQ(b.xmin, bs.xmin);
    EXPECT_EQ(dst->metrics[m].x - b.xmax, src->metrics[m].x - bs.xmax);
    EXPECT_EQ(dst->GetNode(0)->Point(0, m, 2).x, before.GetNode(0)->Point(0, m, 2).x - shift[m]);
  }
}

// A left sidebearing taken in one master only moves that master: its
// nodes, vertical hints and guides; the others stay where they are.
TEST(PerMasterCopies, ShiftingOneMasterLeavesTheOthers) {
  std::unique_ptr<GLYPH> g = Sample(4);
  g->components.reset();
  SHINT v[4];
  for (int m = 0; m < 4; ++m) v[m] = SHINT{int16(60 + m), 20};
  g->hints->vHints->Append(v, 1);
  g->guides->vGuides->Append(v, 1);
  // The source is the glyph with master 2 moved 25 units left.
  GLYPH src(g.get());
  SPOINT d(-25, 0);
  src.CONTOUR::Shift(2, &d, 0, src.count - 1);
  const GLYPH before(g.get());
  g->AssignParts(&src, kLayerLeftSidebearing, -1, nullptr, nullptr);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    const int shift = m == 2 ? -25 : 0;
    for (int i = 0; i < g->count; ++i)
      EXPECT_EQ(g->GetNode(i)->Point(0, m, 4).x, before.GetNode(i)->Point(0, m, 4).x + shift);
    EXPECT_EQ(g->hints->vHints->items[m].position, 60 + m + shift);
    EXPECT_EQ(g->guides->vGuides->items[4 + m].position, 60 + m + shift);  // the second guide
    EXPECT_EQ(g->metrics[m].x, before.metrics[m].x + shift);
    EXPECT_EQ(g->hints->Hint(1, 0)[m].position, before.hints->Hint(1, 0)[m].position);
  }
}

// A font's dimensions measured in one master come from that master's
// glyphs and land in that master's record only.
TEST(PerMasterCopies, DimensionsOfAMasterComeFromThatMaster) {
  fonttest::Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  ASSERT_EQ(f.Masters(), 2);
  auto box = [&](const char* name, int bottom, int top) {
    GLYPH* g = fonttest::MakeGlyph(name, {}, 2, 300);
    for (auto [x, y] : {std::pair{0, bottom}, {100, bottom}, {100, top}, {0, top}})
      fonttest::AddNode(g, x == 0 && y == bottom ? nMOVE : nLINE,
                        {SPOINT(int16(x), int16(y)), SPOINT(int16(x), int16(y > 0 ? y + 40 : y - 30))});
    fonttest::Put(f, g);
  };
  box("b", 0, 720);
  box("p", -210, 480);
  box("x", 0, 470);
  box("H", 0, 650);
  f.AutoDimensions(1, 0xF);
  const MASTER_INFO& m0 = f.masterSet.masters[0];
  const MASTER_INFO& m1 = f.masterSet.masters[1];
  EXPECT_EQ(m1.ascender, 760);
  EXPECT_EQ(m1.descender, -240);
  EXPECT_EQ(m1.x_height, 510);
  EXPECT_EQ(m1.cap_height, 690);
  EXPECT_EQ(m0.ascender, 700);  // master 0 keeps its defaults
  EXPECT_EQ(m0.descender, -200);
  f.AutoDimensions(0, 0xF);
  EXPECT_EQ(m0.ascender, 720);
  EXPECT_EQ(m0.x_height, 470);
  EXPECT_EQ(m1.ascender, 760);
}
