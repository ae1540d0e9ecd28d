// Mask to Master over a selection of the font window, fed with the answer
// of its dialog: every selected glyph with a mask puts it into the chosen
// master, matching paths unless "Do not insert points" is ticked; one undo
// step per glyph.
#include <string>
#include <vector>

#include "fontwindow/batch_fixture.h"
#include "model/designspace.h"
#include "model/font_fixture.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "support/scoped_hooks.h"

using namespace batchtest;

namespace {

// A two-master square (master 1 40 units to the right) with a one-contour
// mask of the given corners in both masters.
GLYPH* WithMask(const char* name, const std::vector<SPOINT>& mask, bool second = false) {
  GLYPH* g = fonttest::MakeGlyph(name, {}, 2, 600);
  const SPOINT corners[4] = {{100, 0}, {500, 0}, {500, 700}, {100, 700}};
  for (int i = 0; i < 4; ++i)
    fonttest::AddNode(g, i ? nLINE : nMOVE, {corners[i], SPOINT(int16(corners[i].x + 40), corners[i].y)});
  if (!mask.empty()) {
    g->mask = std::make_unique<CONTOUR>(2);
    auto contour = [g](const std::vector<SPOINT>& points) {
      for (size_t i = 0; i < points.size(); ++i) fonttest::AddNode(g->mask.get(), i ? nLINE : nMOVE, {points[i], points[i]});
    };
    contour(mask);
    if (second) contour({{600, 0}, {700, 0}, {700, 100}});
    g->mask->BuildNodeIndex();
  }
  return g;
}

std::vector<int> Box(const CONTOUR* c, int m) {
  SRECT r;
  c->GetBoundingRect(&r, m);
  return {r.xmin, r.ymin, r.xmax, r.ymax};
}

std::string Bytes(const GLYPH* g) { return std::string(reinterpret_cast<const char*>(g->data), g->used); }

class FontMaskToMaster : public FontWindowTest {
 protected:
  ScopedHooks hooks;
  void TearDown() override {
    hooks->font.maskToMaster = nullptr;
    FontWindowTest::TearDown();
  }
};

TEST_F(FontMaskToMaster, TheChosenMasterTakesEachMask) {
  auto* font = new FONT;
  font->axis->AddAxis("weight");
  font->info.upm = 1000;
  // Other nodes (a pentagon), the same nodes, no mask, another contour count.
  const std::vector<SPOINT> pentagon = {{150, 0}, {450, 0}, {520, 350}, {450, 650}, {150, 650}};
  fonttest::Put(*font, WithMask("pentagon", pentagon));
  fonttest::Put(*font, WithMask("square", {{80, 0}, {520, 0}, {520, 720}, {80, 720}}));
  fonttest::Put(*font, WithMask("none", {}));
  fonttest::Put(*font, WithMask("two", pentagon, true));
  FCHART* w = Adopt(font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);  // Index: cell i shows glyph i
  w->chart->SelectRange(0, 3);
  GLYPH* g[4];
  std::string before[4];
  for (int i = 0; i < 4; ++i) g[i] = font->GetGlyph(i), before[i] = Bytes(g[i]);

  // No dialog: disabled.
  EXPECT_FALSE(Enabled(w, ID_MASK_TO_MASTER));
  int answer = 2, master = 1;
  bool noInsert = true, shownNoInsert = true;
  hooks->font.maskToMaster = [&](QWidget*, FONT* f, int* m, bool* n) {
    EXPECT_EQ(f, font);
    shownNoInsert = *n;
    *m = master;
    *n = noInsert;
    return answer;
  };
  ASSERT_TRUE(Enabled(w, ID_MASK_TO_MASTER));
  // Cancel: nothing.
  font->modified = 0;
  w->OnCommand(ID_MASK_TO_MASTER);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bytes(g[i]), before[i]) << i;
  EXPECT_EQ(font->modified, 0);
  EXPECT_FALSE(shownNoInsert);  // the program starts with points allowed

  // "Do not insert points": only the square, whose nodes fit, is written.
  answer = 1;
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(Bytes(g[0]), before[0]);
  EXPECT_EQ(Box(g[1], 1), (std::vector<int>{80, 0, 520, 720}));
  EXPECT_EQ(Box(g[1], 0), (std::vector<int>{100, 0, 500, 700}));
  EXPECT_EQ(Bytes(g[2]), before[2]);
  EXPECT_EQ(Bytes(g[3]), before[3]);
  for (int i : {0, 1, 3}) EXPECT_TRUE(font->undo->CanUndo(i)) << i;  // announced, as a change
  EXPECT_FALSE(font->undo->CanUndo(2));

  // Points allowed (the dialog now shows the kept value): the pentagon is
  // matched into master 1, master 0 stays the square.
  noInsert = false;
  w->OnCommand(ID_MASK_TO_MASTER);
  EXPECT_TRUE(shownNoInsert);
  EXPECT_EQ(Box(g[0], 1), (std::vector<int>{150, 0, 520, 650}));
  EXPECT_EQ(Box(g[0], 0), (std::vector<int>{100, 0, 500, 700}));
  EXPECT_GE(g[0]->count, 5);
  EXPECT_EQ(Bytes(g[3]), before[3]);
  // One step per glyph: undone, the pentagon glyph is as the first pass left it.
  std::unique_ptr<GLYPH> restored = font->undo->Undo(g[0], 0);
  ASSERT_TRUE(restored);
  EXPECT_EQ(Bytes(restored.get()), before[0]);

  // A master the font does not have changes nothing.
  const std::string now = Bytes(g[1]);
  w->ApplyMaskToMaster(2, false);
  EXPECT_EQ(Bytes(g[1]), now);
}

}  // namespace
