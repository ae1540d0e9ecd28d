// The chart's note icons and its double-click and right-button actions.
// Until glyph notes can be shown and edited here, no note icon is hit, and
// the mouse actions take their paths for cells without a note: a double
// click opens the cell's glyph (or creates the glyph of an empty cell), a
// right click on a selection shows the font window's context menu.
#include <QCursor>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/qt/messaging.h"

int CFontChart::NoteHitTest(GPOINT*) { return -1; }

void CFontChart::EditNote(int, bool) {}

void CFontChart::OnLButtonDblClk(uint32_t flags, int x, int y) {
  GPOINT p{x, y};
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, false);
    return;
  }
  const int mode = g_options ? g_options->ChartDoubleClick : 1;
  if (mode == 0 || !font) return;
  const int c = CellFromPoint(x, y);
  const int g = font->GetCellGlyphIndex(c);
  if (g >= 0 && ((flags & MK_CONTROL) || (mode & 2))) {
    SendToMainWindow(UM_OPENGLYPHWINDOW, WParam(g), LParam(FrameFontIndex()));
    return;
  }
  win::SendMessage(Frame(), UM_OPENGLYPH, WParam(c), 0);
}

void CFontChart::OnRButtonDown(uint32_t flags, int x, int y) {
  GPOINT p{x, y};
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, true);
    return;
  }
  if (QWidget::mouseGrabber() || !HasSelection()) return;
  ShowFontChartMenu(this, mapToGlobal(QPoint(x, y)));
}
