/*
 * Passes fonts, glyph changes, queries and window events from the main frame on to the docked
 * panels, and turns panel requests into changes of the active font window or of glyphs. The panels
 * are looked up afresh on each call and may be absent, in which case their part is skipped. Panel
 * state lives in the panels themselves; the current font comes from g_fontList.
 */
#include "app/panelhub.h"

#include <QDockWidget>
#include <vector>

#include "app/classesdlg.h"
#include "app/collectdlg.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "app/fontsdlg.h"
#include "app/otfeaturesdlg.h"
#include "ui/panelstate.h"
#include "fontwindow/cellchart.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/composition.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"

void PanelsTakeFont(FONT* font, bool force) {
  if (CCollectFrame* bar = CollectionPanel()) bar->SetFont(font, force);
  if (COpenTypeDlg* features = OpenTypePanel()) features->SetFont(font, force);
}

void PanelsGlyphChanged(FONT* font, int32 glyph) {
  if (CCollectFrame* bar = CollectionPanel()) bar->GlyphChanged(font, glyph);
}

// The answer is written only for the two known sub-codes. It is -1 when the panel asked about does
// not exist, and for the classes also while their page is not visible.
bool PanelsQuery(int sub, LParam, MsgResult* answer) {
  switch (sub) {
    case QUERY_FONTSPANELFONT: {
      CFontsDlg* fonts = FontsPanel();
      *answer = fonts ? fonts->GetSelectedFont() : -1;
      return true;
    }
    case QUERY_CLASSESSTATE: {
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
  if (sub == PANELSTATE_SHOW_CLASS) {
    if (CCollectFrame* bar = CollectionPanel()) bar->ShowClass(g_fontList.CurrentFont(), int(v));
    return;
  }
  if (sub != PANELSTATE_SELECT_CELL || !frame) return;
  // The cast gives null both for no active document and for a window that is not a font window, so
  // either one ends at the check below.
  auto* chartWindow = dynamic_cast<FCHART*>(frame->ActiveDocument());
  CFontChart* chart = chartWindow ? chartWindow->chart : nullptr;
  FONT* font = chartWindow ? chartWindow->Font() : nullptr;
  if (!chart || !font) return;
  // Clearing needs all bits of the constant to be set, so a value sharing only some of them still
  // goes on to the cell branch.
  if ((uint32(v) & PANELSTATE_CLEAR_SELECTION) == PANELSTATE_CLEAR_SELECTION) {
    chart->ClearSelection();
  } else {
    // The low 16 bits are the glyph and the high 16 bits tell whether to deselect: past the clear
    // test, 5 selects the cell of glyph 5 and 0x10005 deselects it. A glyph without a cell returns
    // before the selection notice is sent.
    const int32 cell = font->FindCellOfGlyph(int32(v & 0xFFFF));
    if (cell < 0) return;
    chart->SetSelected(cell, ((uint32(v) >> 16) & 0xFFFF) == 0);
    chart->InvalidateCell(cell);
  }
  win::SendMessage(frame, UM_CELLSELECTION, 1, 0);
}

void PanelsAddOutline(FMAIN* frame, int32 glyph) {
  QWidget* window = frame ? frame->ActiveDocument() : nullptr;
  FONT* font = g_fontList.CurrentFont();
  if (!window || !font) return;
  std::vector<int32> targets;
  if (auto* chartWindow = dynamic_cast<FCHART*>(window)) {
    CFontChart* chart = chartWindow->chart;
    // The glyph number to add belongs to the current font, so a chart showing another font is left
    // alone.
    if (!chart || chartWindow->Font() != font) return;
    if (chart->HasSelection()) {
      const int first = chart->FirstSelected(), last = chart->LastSelected();
      for (int c = first; c >= 0 && c <= last; ++c)
        if (chart->IsSelected(c)) targets.push_back(font->GetCellGlyphIndex(c));
    } else {
      targets.push_back(font->GetCellGlyphIndex(chart->current));
    }
  } else {
    const auto current = int32(win::SendMessage(window, UM_GETGLYPH, 0, 0));
    if (current < 0) return;
    targets.push_back(current);
  }
  // A glyph shown in several cells takes the outline once.
  std::vector<uint8> done(size_t(font->GlyphCount()), 0);
  for (int32 t : targets) {
    if (t < 0 || t >= font->GlyphCount() || done[size_t(t)]) continue;
    GLYPH* target = font->GetGlyph(t);
    // The trial call comes first so that a refused glyph is neither announced nor marked.
    // UM_GLYPHCHANGING must precede the real call, while the glyph still has its old outline. With
    // targets 7, 7 and 9, the second 7 is skipped once the first has been accepted.
    if (!target || !font->AddComponent(target, glyph, nullptr, nullptr, kAddComponentTestOnly)) continue;
    done[size_t(t)] = 1;
    win::SendMessage(frame, UM_GLYPHCHANGING, WParam(t), UNDOKIND_OUTLINE);
    font->AddComponent(target, glyph, nullptr, nullptr, 0);
    font->modified = 1;
    win::SendMessage(frame, UM_FONTCHANGED, WParam(t), PtrParam(font));
  }
  win::SendMessage(window, UM_COMMAND, CMD_REFRESH, 0);
}

void PanelsWindowNotice(FMAIN* frame, int sub, LParam a) {
  CFontsDlg* fonts = FontsPanel();
  QWidget* window = ParamPtr<QWidget>(a);
  if (!fonts || !window) return;
  if (sub == CMD_FONTSPANELUPDATE) {
    fonts->RemoveWindowItem(window, -1);
    return;
  }
  if (sub == CMD_ACTIVEGLYPHCHANGED) {
    fonts->UpdateWindowItem(window);
    // A glyph change in a background window updates its entry but does not count as an activation.
    if (frame && frame->ActiveDocument() == window) fonts->OnChildActivated(window);
  }
}

void PanelsChildActivated(QWidget* window, int kind) {
  CFontsDlg* fonts = FontsPanel();
  if (!fonts || !window) return;
  // Glyph windows are followed by window, metrics and font windows by the current font's index;
  // other kinds leave the panel as it is.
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
  if (!frame || id != ID_WINDOW_COLLECTION) return false;
  QDockWidget* bar = frame->DockBarById(ID_BAR_COLLECTION);
  if (!bar) return false;
  // isHidden looks at the bar's own state, so a bar shown within a main window that is itself not
  // visible still counts as shown and gets hidden.
  const bool show = bar->isHidden();
  bar->setVisible(show);
  // Forced, so that the panels take the font even if it is the one they had before.
  if (show) PanelsTakeFont(g_fontList.CurrentFont(), true);
  return true;
}

// When the id is not handled, visible keeps the caller's value; when the bar is missing it becomes
// false and the result is false too.
bool PanelsToggleUpdate(FMAIN* frame, int id, bool* visible) {
  if (!frame || id != ID_WINDOW_COLLECTION) return false;
  QDockWidget* bar = frame->DockBarById(ID_BAR_COLLECTION);
  *visible = bar && bar->isVisible();
  return bar != nullptr;
}
