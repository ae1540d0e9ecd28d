// The font window's Optimize over a selection of Nimbus Sans glyphs: each
// glyph changes as the optimiser run with the option levels changes it,
// and one Undo brings every selected glyph back.
#include <memory>
#include <vector>

#include "fontwindow/batch_fixture.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/optimizer.h"
#include "platform/commandids.h"
#include "support/system_files.h"

using namespace batchtest;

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

class OptimizeBatch : public FontWindowTest {};

TEST_F(OptimizeBatch, SelectionIsOptimisedAndUndoneInOneStep) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);  // Index
  FONT* font = w->Font();
  g_options->exportSettings.OptimizeReduce = 3;
  g_options->exportSettings.OptimizeAlign = 3;
  // Twelve cells whose glyphs have nodes, in the rows the window shows.
  std::vector<int> cells;
  for (int c = 64; c < w->chart->count && cells.size() < 12; ++c)
    if (const GLYPH* g = font->GetCellGlyph(c); g && g->count > 0) cells.push_back(c);
  ASSERT_EQ(cells.size(), 12u);
  std::vector<Points> before, want;
  int changed = 0;
  for (int c : cells) {
    GLYPH copy(font->GetCellGlyph(c));
    before.push_back(PointsOf(&copy));
    OPTIMIZER o;
    o.SetLevels(3, 3);
    o.Attach(&copy);
    o.Run(0);
    want.push_back(PointsOf(&copy));
    changed += want.back() != before.back();
  }
  ASSERT_GT(changed, 0);

  w->chart->ResetSelection();
  for (int c : cells) w->chart->SetSelected(c, true);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_OPTIMIZE));
  Grab(w->chart, "optimize_font_before");
  w->OnCommand(ID_OUTLINE_OPTIMIZE);
  QApplication::processEvents();
  for (size_t k = 0; k < cells.size(); ++k) {
    const GLYPH* g = font->GetCellGlyph(cells[k]);
    EXPECT_EQ(PointsOf(g), want[k]) << g->GetName();
    EXPECT_TRUE(font->undo->CanUndo(font->GetCellGlyphIndex(cells[k])));
  }
  Grab(w->chart, "optimize_font_after");

  ASSERT_TRUE(Enabled(w, ID_EDIT_UNDO));
  w->OnCommand(ID_EDIT_UNDO);
  for (size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(PointsOf(font->GetCellGlyph(cells[k])), before[k]) << k;

  // No selection, nothing to optimise.
  w->chart->ResetSelection();
  EXPECT_FALSE(Enabled(w, ID_OUTLINE_OPTIMIZE));
}

}  // namespace
