// A script that replaces the vertical hints of "H" of an open font and adds
// a vertical font guide, then the glyph window a double click opens, in the
// real main window: the hint's two edges and the font guide show with the
// hints and guides layers on and go with them
// (test-pictures/hints_window_*.png).
#include <QFileInfo>

#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "platform/commandids.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/script_font.h"
#include "ui/desktop/messaging.h"

namespace {

class HintsWindow : public GlyphWindowFixture {};

// Pixels of column x that differ between the two pictures.
int ColumnDifference(const QImage& a, const QImage& b, int x) {
  int n = 0;
  for (int y = 0; y < a.height() && y < b.height(); y++)
    if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) n++;
  return n;
}

// The most any column within two pixels of x differs.
int NearColumn(const QImage& a, const QImage& b, int x) {
  int most = 0;
  for (int dx = -2; dx <= 2; dx++) most = std::max(most, ColumnDifference(a, b, x + dx));
  return most;
}

TEST_F(HintsWindow, AScriptsHintAndFontGuideShowInTheGlyphWindow) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansOtf))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansOtf);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'H';
  const int index = font->GetCellGlyphIndex(cell);
  ASSERT_GE(index, 0);
  GLYPH* h = font->GetGlyph(index);
  ASSERT_TRUE(h->hints);
  ASSERT_EQ(h->hints->vHints->count, 2);

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  ASSERT_TRUE(RunProgramText(
      "import KV\n"
      "h = f['H']\n"
      "h.vhints.clean()\n"
      "h.vhints.append(KV.Hint(100, 80))\n"
      "f.vguides.append(KV.Guide(300))\n"));
  ASSERT_EQ(h->hints->vHints->count, 1);
  EXPECT_EQ(h->hints->vHints->items[0].position, 100);
  EXPECT_EQ(h->hints->vHints->items[0].width, 80);
  ASSERT_TRUE(font->guides);
  ASSERT_EQ(font->guides->vGuides->count, 1);
  EXPECT_EQ(font->guides->vGuides->items[0].position, 300);

  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GlyphIndex(), index);
  SubOf(w)->resize(640, 560);
  QApplication::processEvents();

  auto layer = [&](int id, uint32 flag, bool on) {
    if (bool(w->view->view.flags & flag) != on) w->OnCommand(id);
    ASSERT_EQ(bool(w->view->view.flags & flag), on);
  };
  layer(ID_VIEW_HINTS, VIEWXFORM::kShowHints, true);
  layer(ID_VIEW_GUIDES, VIEWXFORM::kShowGuides, true);
  const QImage on = Grab(w->view, "hints_window_layers_on");
  layer(ID_VIEW_HINTS, VIEWXFORM::kShowHints, false);
  const QImage noHints = Grab(w->view, "hints_window_hints_off");
  layer(ID_VIEW_GUIDES, VIEWXFORM::kShowGuides, false);
  const QImage none = Grab(w->view, "hints_window_layers_off");

  const int x100 = w->view->map->ToScreenX(100);
  const int x180 = w->view->map->ToScreenX(180);
  const int x300 = w->view->map->ToScreenX(300);
  const int x83 = w->view->map->ToScreenX(83);  // an edge of the stems the script removed
  const int x644 = w->view->map->ToScreenX(644);
  ASSERT_GT(x180 - x100, 10);
  // Lines are drawn dotted: a third of the height is a line.
  const int tall = on.height() / 3;
  // The hint's two edges run the height of the view, and only with hints on.
  EXPECT_GT(NearColumn(on, noHints, x100), tall);
  EXPECT_GT(NearColumn(on, noHints, x180), tall);
  EXPECT_LT(ColumnDifference(on, noHints, (x100 + x180) / 2), tall / 4);
  EXPECT_LT(NearColumn(on, noHints, x644), tall / 4);
  EXPECT_LT(NearColumn(on, noHints, x83), tall / 4);
  // The font guide shows with the guides layer.
  EXPECT_GT(NearColumn(noHints, none, x300), tall);
  EXPECT_LT(NearColumn(noHints, none, x100), tall / 4);
}

}  // namespace
