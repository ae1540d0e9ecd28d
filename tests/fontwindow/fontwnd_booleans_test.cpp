// Merge Contours, Get Intersection and Delete Intersection over a selection
// of the font window: every contour of each selected glyph in every master,
// one undo step per glyph, and the glyphs that cannot be fitted named once.
#include <cmath>
#include <string>

#include "fontwindow/batch_fixture.h"
#include "model/designspace.h"
#include "model/font_fixture.h"
#include "model/undostore.h"
#include "platform/commandids.h"

using namespace batchtest;

namespace {

// Two squares, (0..500 x 0..500) and (300..800 x 300..600), master 1 moved
// right by `dx1` for the second square only.
GLYPH* Overlapping(const char* name, int dx1) {
  GLYPH* g = fonttest::MakeGlyph(name, {}, 2, 900);
  auto square = [g](int x0, int y0, int x1, int y1, int dx) {
    fonttest::AddNode(g, nMOVE, {SPOINT(int16(x0), int16(y0)), SPOINT(int16(x0 + dx), int16(y0))});
    fonttest::AddNode(g, nLINE, {SPOINT(int16(x0), int16(y1)), SPOINT(int16(x0 + dx), int16(y1))});
    fonttest::AddNode(g, nLINE, {SPOINT(int16(x1), int16(y1)), SPOINT(int16(x1 + dx), int16(y1))});
    fonttest::AddNode(g, nLINE, {SPOINT(int16(x1), int16(y0)), SPOINT(int16(x1 + dx), int16(y0))});
  };
  square(0, 0, 500, 500, 0);
  square(300, 300, 800, 600, dx1);
  return g;
}

double Area(const GLYPH* g, int m) {
  double a = 0;
  for (int b = 0; b < g->count;) {
    const int e = g->GetContourEnd(b);
    for (int k = b; k <= e; ++k) {
      const SPOINT& p = g->GetNode(k)->Point(0, m, g->masters);
      const SPOINT& q = g->GetNode(k == e ? b : k + 1)->Point(0, m, g->masters);
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    b = e + 1;
  }
  return std::abs(a / 2);
}

class FontBooleans : public FontWindowTest {};

TEST_F(FontBooleans, SelectedGlyphsInEveryMaster) {
  struct Case {
    int id;
    const char* picture;
    double area0, area1;
  } cases[] = {
      // Master 1's second square is 100 further right: its overlap is 100x200.
      {ID_OUTLINE_MERGE_CONTOURS, "fontwnd_booleans_merge", 250000 + 150000 - ID_TOOLCMD_FIRST,
       250000 + 150000 - 20000},
      {ID_OUTLINE_GET_INTERSECTION, "fontwnd_booleans_intersection", ID_TOOLCMD_FIRST, 20000},
      {ID_OUTLINE_DELETE_INTERSECTION, "fontwnd_booleans_delete_intersection",
       250000 + 150000 - 80000, 250000 + 150000 - ID_TOOLCMD_FIRST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* font = new FONT;
    font->axis->AddAxis("weight");
    font->info.upm = 1000;
    fonttest::Put(*font, Overlapping("g0", 100));
    fonttest::Put(*font, Overlapping("g1", 100));
    // Master 1's squares lie apart: no result fits both masters.
    fonttest::Put(*font, Overlapping("g2", 600));
    FCHART* w = Adopt(font);
    ASSERT_TRUE(w);
    w->OnCommand(ID_FONT_MODE_INDEX);  // Index: cell i shows glyph i
    const std::string untouched(reinterpret_cast<const char*>(font->GetGlyph(2)->data), font->GetGlyph(2)->used);
    w->chart->SelectRange(0, 2);
    ASSERT_TRUE(Enabled(w, c.id));
    asked.clear();
    AcceptNextBox();
    w->OnCommand(c.id);
    // Delete Intersection gives two contours in both of g2's masters, which
    // path matching pairs; the others leave master 1 another contour count.
    const bool refused = c.id != ID_OUTLINE_DELETE_INTERSECTION;
    EXPECT_EQ(asked.endsWith(QStringLiteral("were not changed: g2")), refused) << asked.toStdString();
    for (int i = 0; i < 2; ++i) {
      const GLYPH* g = font->GetGlyph(i);
      EXPECT_NEAR(Area(g, 0), c.area0, 0.5) << i;
      EXPECT_NEAR(Area(g, 1), c.area1, 0.5) << i;
      EXPECT_TRUE(font->undo->CanUndo(i));
    }
    const GLYPH* g2 = font->GetGlyph(2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g2->data), g2->used) == untouched, refused);
    Grab(w, c.picture);
    // One step back gives glyph 0 its two squares again.
    std::unique_ptr<GLYPH> back = font->undo->Undo(font->GetGlyph(0), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetContoursNumber(), 2);
  }
}

}  // namespace
