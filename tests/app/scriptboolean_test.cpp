// A script unites a square with "O" of DejaVu Sans opened as File > Open
// does and prints the count of the outline check's findings; the Output
// panel shows it, and after the font-changed notice the glyph window opened
// from the cell (test-pictures/script_badd_O.png) draws the union.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QFileInfo>

#include <algorithm>
#include <string>

#include "app/outputbar.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "model/glyph.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/script_font.h"

namespace {

class ScriptBoolean : public MainWindowFixture {
 protected:
  std::string OutputText() const {
    COutputEdit* edit = frame->OutputPanel() ? frame->OutputPanel()->Edit() : nullptr;
    return edit ? edit->toPlainText().toStdString() : std::string();
  }
};

TEST_F(ScriptBoolean, AScriptUnitesASquareWithAGlyphThatTheGlyphWindowShows) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  int32 o = -1;
  ASSERT_TRUE(font->FindGlyph("O", &o, false));
  GLYPH* glyph = font->GetGlyph(o);
  SRECT box;
  glyph->GetBoundingRect(&box, 0);
  const int midX = (box.xmin + box.xmax) / 2, midY = (box.ymin + box.ymax) / 2;
  // The square covers the right half of the O and reaches 200 units past it.
  const int x0 = midX, x1 = box.xmax + 200, y0 = box.ymin - 50, y1 = box.ymax + 50;

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  auto point = [](int x, int y) { return "KV.Point(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
  const std::string script = "import KV\n"
                             "square = [KV.Node(KV.nMOVE, " + point(x0, y0) + "), KV.Node(KV.nLINE, " + point(x1, y0) +
                             "), KV.Node(KV.nLINE, " + point(x1, y1) + "), KV.Node(KV.nLINE, " + point(x0, y1) + ")]\n"
                             "f['O'].Badd(square)\n"
                             "print('findings: %d' % len(f['O'].Audit()))\n";
  ASSERT_TRUE(RunProgramText(script));
  QApplication::processEvents();
  EXPECT_NE(OutputText().find("findings: "), std::string::npos) << OutputText();

  // The model: the union keeps the O's left side and reaches the square's
  // far side; the counter keeps only its left part.
  SRECT after;
  glyph->GetBoundingRect(&after, 0);
  EXPECT_EQ(after.xmin, box.xmin);
  EXPECT_EQ(after.xmax, x1);
  EXPECT_EQ(after.ymax, y1);

  win::SendMessage(frame, UM_FONTCHANGED, WParam(-1), PtrParam(font));
  QApplication::processEvents();
  const int cell = font->FindCellOfGlyph(o);
  ASSERT_GE(cell, 0);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GlyphIndex(), o);
  w->view->Invalidate();
  w->view->UpdateWindow();
  const QImage shot = Grab(w->view, "script_badd_O").convertToFormat(QImage::Format_RGB32);
  // The square's far corner is drawn: the outline passes there.
  IPOINT corner;
  w->view->view.MapPointInt(&corner, x1, midY);
  const double k = double(shot.width()) / w->view->width();
  int darkest = 255;
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      darkest = std::min(darkest, qGray(shot.pixel(int((corner.x + dx) * k + k / 2), int((corner.y + dy) * k + k / 2))));
  EXPECT_LT(darkest, 120);
}

}  // namespace
