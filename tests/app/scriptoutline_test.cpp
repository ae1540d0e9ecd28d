// A script edits an open font's glyph in the real main window: DejaVu Sans
// opened as File > Open does, a Font of it handed to the script, which
// shifts "O", deletes its inner contour and reverses the outer one; after
// the font-changed notice a double click on the cell opens the glyph
// window, whose picture (test-pictures/script_outline_O.png) shows the one
// contour where the model has it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QFileInfo>
#include <algorithm>
#include <string>
#include <vector>

#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "model/glyph.h"
#include "outline/cleanup.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/script_font.h"
#include "ui/desktop/messaging.h"

namespace {

struct Contour {
  std::vector<SPOINT> points;  // end points, in order
  SRECT box;
};

std::vector<Contour> Contours(GLYPH* g) {
  std::vector<Contour> out;
  for (int i = 0; i < g->count; i++) {
    const NODE* node = g->GetNode(i);
    if (node->Type() == nMOVE) out.emplace_back();
    const SPOINT p = node->Point(0, 0, g->masters);
    out.back().points.push_back(p);
    SRECT& b = out.back().box;
    b.xmin = std::min(b.xmin, p.x), b.xmax = std::max(b.xmax, p.x);
    b.ymin = std::min(b.ymin, p.y), b.ymax = std::max(b.ymax, p.y);
  }
  return out;
}

// The darkest grey within a pixel of the point (a line drawn through it
// may fall beside it).
int DarkestAround(const QImage& shot, const QWidget* w, IPOINT p) {
  const double k = double(shot.width()) / w->width();
  int darkest = 255;
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      darkest = std::min(darkest, qGray(shot.pixel(int((p.x + dx) * k + k / 2), int((p.y + dy) * k + k / 2))));
  return darkest;
}

class ScriptOutline : public MainWindowFixture {};

TEST_F(ScriptOutline, AScriptShiftsAndCutsAGlyphThatTheGlyphWindowShows) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  int32 o = -1;
  ASSERT_TRUE(font->FindGlyph("O", &o, false));
  GLYPH* glyph = font->GetGlyph(o);
  const std::vector<Contour> before = Contours(glyph);
  ASSERT_EQ(before.size(), 2u);
  // The inner contour lies inside the outer one's box.
  const int inner = before[1].box.xmin > before[0].box.xmin ? 1 : 0;
  const Contour& outer = before[size_t(1 - inner)];
  const int outerBegin = inner == 1 ? 0 : int(before[0].points.size());
  const int outerClockwise = IsContourClockwise(glyph, outerBegin, 0);

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  const std::string script = "import KV\n"
                             "o = f['O']\n"
                             "o.Shift(KV.Point(100, 0))\n"
                             "o.DeleteContour(" + std::to_string(inner) + ")\n"
                             "o.ReverseContour(0)\n";
  ASSERT_TRUE(RunProgramText(script));

  // The model: one contour, the outer one moved right and running the
  // other way.
  const std::vector<Contour> after = Contours(glyph);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].box.xmin, outer.box.xmin + 100);
  EXPECT_EQ(after[0].box.xmax, outer.box.xmax + 100);
  EXPECT_EQ(after[0].box.ymin, outer.box.ymin);
  std::vector<std::pair<int, int>> moved, now;
  for (SPOINT p : outer.points) moved.emplace_back(p.x + 100, p.y);
  for (SPOINT p : after[0].points) now.emplace_back(p.x, p.y);
  std::sort(moved.begin(), moved.end());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, moved);
  EXPECT_EQ(IsContourClockwise(glyph, 0, 0), 1 - outerClockwise);

  // The scripts tell no window; a macro run ends with the font-changed
  // notice, then the glyph opens from its cell.
  win::SendMessage(frame, UM_FONTCHANGED, WParam(-1), PtrParam(font));
  QApplication::processEvents();
  const int cell = font->FindCellOfGlyph(o);
  ASSERT_GE(cell, 0);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GlyphIndex(), o);
  w->view->Invalidate();
  w->view->UpdateWindow();
  const QImage shot = Grab(w->view, "script_outline_O").convertToFormat(QImage::Format_RGB32);

  // The view draws outlines: the outer contour's leftmost node shows 100
  // units right of where it was, and the inner contour is gone.
  auto leftmost = [](const Contour& c) {
    return *std::min_element(c.points.begin(), c.points.end(),
                             [](SPOINT a, SPOINT b) { return a.x < b.x; });
  };
  const SPOINT outerLeft = leftmost(outer), innerLeft = leftmost(before[size_t(inner)]);
  auto at = [&](int x, int y) {
    IPOINT p;
    w->view->view.MapPointInt(&p, x, y);
    return DarkestAround(shot, w->view, p);
  };
  EXPECT_LT(at(outerLeft.x + 100, outerLeft.y), 120);
  EXPECT_GT(at(outerLeft.x, outerLeft.y), 200);
  EXPECT_GT(at(innerLeft.x + 100, innerLeft.y), 200);
  EXPECT_GT(at(innerLeft.x, innerLeft.y), 200);
}

}  // namespace
