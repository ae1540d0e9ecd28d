// Tools > Outline > Optimize in the real glyph window: the glyph changes as
// the optimiser run with the option levels changes it, undo brings it back
// in one step, and a glyph without nodes leaves the command disabled.
#include <memory>
#include <vector>

#include "app/test_app.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/optimizer.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points PointsOf(const CONTOUR* c) {
  Points out;
  for (int i = 0; i < c->count; i++)
    for (int j = 0; j < c->GetNode(i)->PointCount(); j++) {
      const SPOINT& p = c->GetNode(i)->Point(j, 0, c->masters);
      out.push_back({p.x, p.y});
    }
  return out;
}

// A box with a redundant node on its bottom edge, a top edge that climbs
// by 5 units and a right side with a node one unit off its line.
void Untidy(GLYPH* g) {
  g->Clear();
  g->InitParts(1);
  g->SetGlyphName("D");
  const Points pts = {{100, 0}, {300, 0}, {500, 0}, {501, 350}, {500, 700}, {100, 705}};
  for (size_t i = 0; i < pts.size(); i++)
    fonttest::AddNode(g, i ? nLINE : nMOVE, {SPOINT(int16(pts[i].first), int16(pts[i].second))});
}

}  // namespace

class OptimizeCommand : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    g_options->exportSettings.OptimizeReduce = 2;
    g_options->exportSettings.OptimizeAlign = 2;
  }
};

TEST_F(OptimizeCommand, ChangesTheGlyphAsTheOptimiserDoesAndUndoesInOneStep) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  Untidy(f->GetGlyph(3));
  FGEDIT* w = OpenWindow(3, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const Points before = PointsOf(g);
  // What the optimiser makes of a copy with the same levels.
  GLYPH copy(g);
  OPTIMIZER o;
  o.SetLevels(2, 2);
  o.Attach(&copy);
  o.Run(0);
  const Points want = PointsOf(&copy);
  ASSERT_NE(want, before);
  EXPECT_EQ(want, (Points{{100, 0}, {500, 0}, {500, 700}, {100, 700}}));

  Grab(SubOf(w), "optimize_glyph_before");
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_OPTIMIZE));
  const int undos = f->undo->count;
  w->OnCommand(ID_OUTLINE_OPTIMIZE);
  QApplication::processEvents();
  g = w->Glyph();
  EXPECT_EQ(PointsOf(g), want);
  EXPECT_EQ(f->undo->count, undos + 1);
  EXPECT_EQ(f->undo->entries[f->undo->FindLast(3)].kind, UNDOKIND_OUTLINE);
  Grab(SubOf(w), "optimize_glyph_after");

  // One undo brings every node back.
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(PointsOf(w->Glyph()), before);

  // A glyph without nodes: nothing to optimise.
  FGEDIT* space = OpenWindow(4, fi);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->Glyph()->count, 0);
  EXPECT_FALSE(Enabled(space, ID_OUTLINE_OPTIMIZE));
}
