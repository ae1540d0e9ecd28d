#include "app/panelhub.h"

#include <QDockWidget>

#include "app/classesdlg.h"
#include "app/collectdlg.h"
#include "app/docwindows.h"
#include "app/fmain.h"
#include "app/fontsdlg.h"
#include "fontwindow/cellchart.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "formats/native/fileops/fontlist.h"
#include "model/font.h"
#include "platform/qt/messaging.h"

void PanelsTakeFont(FONT* font, bool force) {
  if (CCollectFrame* bar = CollectionPanel()) bar->SetFont(font, force);
}

void PanelsGlyphChanged(FONT* font, int32 glyph) {
  if (CCollectFrame* bar = CollectionPanel()) bar->GlyphChanged(font, glyph);
}

bool PanelsQuery(int sub, LParam, MsgResult* answer) {
  switch (sub) {
    case 15: {
      CFontsDlg* fonts = FontsPanel();
      *answer = fonts ? fonts->GetSelectedFont() : -1;
      return true;
    }
    case 17: {
      CCollectFrame* bar = CollectionPanel();
      CClassDlg* classes = bar ? bar->Classes() : nullptr;
      *answer = classes && classes->isVisible() ? classes->CurrentItem() : -1;
      return true;
    }
    default:
      return false;
  }
}

void PanelsState(FMAIN* frame, int sub, LParam v) {
  if (sub == 22) {
    if (CCollectFrame* bar = CollectionPanel()) bar->ShowClass(g_fontList.CurrentFont(), int(v));
    return;
  }
  if (sub != 15 || !frame) return;
  auto* chartWindow = dynamic_cast<FCHART*>(frame->ActiveDocument());
  CFontChart* chart = chartWindow ? chartWindow->chart : nullptr;
  FONT* font = chartWindow ? chartWindow->Font() : nullptr;
  if (!chart || !font) return;
  if ((uint32(v) & 0x1FFFF) == 0x1FFFF) {
    chart->ClearSelection();
  } else {
    const int32 cell = font->FindCellOfGlyph(int32(v & 0xFFFF));
    if (cell < 0) return;
    chart->SetSelected(cell, ((uint32(v) >> 16) & 0xFFFF) == 0);
    chart->InvalidateCell(cell);
  }
  win::SendMessage(frame, UM_CELLSELECTION, 1, 0);
}

void PanelsWindowNotice(FMAIN* frame, int sub, LParam a) {
  CFontsDlg* fonts = FontsPanel();
  QWidget* window = ParamPtr<QWidget>(a);
  if (!fonts || !window) return;
  if (sub == 2028) {
    fonts->RemoveWindowItem(window, -1);
    return;
  }
  if (sub == 2015) {
    fonts->UpdateWindowItem(window);
    if (frame && frame->ActiveDocument() == window) fonts->OnChildActivated(window);
  }
}

void PanelsChildActivated(QWidget* window, int kind) {
  CFontsDlg* fonts = FontsPanel();
  if (!fonts || !window) return;
  if (kind == DOC_GLYPH)
    fonts->OnChildActivated(window);
  else if (kind == DOC_METRICS || kind == DOC_FONT)
    fonts->SelectFont(g_fontList.current);
}

void PanelsGlyphWindowOpened(QWidget* window, int font, bool created) {
  CFontsDlg* fonts = FontsPanel();
  if (!fonts || !window) return;
  if (created) {
    fonts->AddWindowItem(window, font);
    // The window became active before it had its entry.
    fonts->OnChildActivated(window);
  } else {
    fonts->UpdateWindowItem(window);
    fonts->OnChildActivated(window);
  }
}

bool PanelsToggleCommand(FMAIN* frame, int id) {
  if (!frame || id != 33272) return false;
  QDockWidget* bar = frame->DockBarById(33305);
  if (!bar) return false;
  const bool show = bar->isHidden();
  bar->setVisible(show);
  if (show) PanelsTakeFont(g_fontList.CurrentFont(), true);
  return true;
}

bool PanelsToggleUpdate(FMAIN* frame, int id, bool* visible) {
  if (!frame || id != 33272) return false;
  QDockWidget* bar = frame->DockBarById(33305);
  *visible = bar && bar->isVisible();
  return bar != nullptr;
}
