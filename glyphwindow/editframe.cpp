// CEditFrame: font and glyph, title, undo and redo, the model notices, fit
// and the scroll bars.
#include "glyphwindow/editframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/strings.h"
#include "glyphwindow/placeedit.h"
#include "glyphwindow/viewsending.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/vettoscan.h"
#include "ui/desktop/messaging.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/tool.h"

namespace {

// The tools from the outermost to the current one.
std::vector<TOOL*> ToolStack(TOOL* current) {
  // The result is a copy of the chain, so a caller can walk it while tools are removed from the
  // view. Its pointers may go stale on the way, which is why SetGlyph asks InStack before each
  // call.
  std::vector<TOOL*> stack;
  for (TOOL* t = current; t; t = t->parent) stack.push_back(t);
  std::reverse(stack.begin(), stack.end());
  return stack;
}

// The pointer is only compared, never followed, so a tool that has already been deleted may be
// passed.
bool InStack(TOOL* current, TOOL* tool) {
  for (TOOL* t = current; t; t = t->parent)
    if (t == tool) return true;
  return false;
}

// A scroll-bar action as the scroll code of the scroll messages.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SBC_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SBC_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SBC_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SBC_PAGEUP;
    case QAbstractSlider::SliderMove: return SBC_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum: return SBC_TOP;
    case QAbstractSlider::SliderToMaximum: return SBC_BOTTOM;
    default: return -1;
  }
}

}  // namespace

CEditFrame::CEditFrame(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  client = new QWidget(this);
  client->setObjectName(QStringLiteral("glyphWindowClient"));
  setCentralWidget(client);
  setMinimumSize(100, 150);
  hScroll = new QScrollBar(Qt::Horizontal, client);
  vScroll = new QScrollBar(Qt::Vertical, client);
  for (QScrollBar* bar : {hScroll, vScroll}) {
    bar->setRange(0, 0);
    bar->setEnabled(false);
    bar->setFocusPolicy(Qt::NoFocus);
    const bool vertical = bar == vScroll;
    // The bar's own move is undone: the frame computes the new position
    // from the scroll code and moves the view by it.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, vertical](int action) {
      const int code = ScrollCodeOf(action);
      // The requested position must be read before the next line puts the slider back, or a thumb
      // drag would always ask for the old place.
      const int requested = bar->sliderPosition();
      bar->setSliderPosition(vertical ? vPos : hPos);
      if (code >= 0) OnScroll(vertical, code, requested);
    });
  }
}

CEditFrame::~CEditFrame() {
  // The tools go first, before the base destructor deletes the frame's child widgets.
  if (view) view->DeleteTools();
}

MsgResult CEditFrame::SendToMain(uint32_t id, WParam w, LParam l) {
  if (!view) return SendToMainWindow(id, w, l);
  return view->SendToMain(id, w, l);
}

// ---------------------------------------------------------------------------
// Font and glyph

void CEditFrame::AttachFont(FONT* font) {
  if (!view) return;
  int cell = g_options ? g_options->DefaultGlyph : 65;
  if (HasGlyph()) {
    cell = 0;
    if (font) {
      // The cell is looked up in the font still attached, so this must come before
      // SetFontAndGlyph. A window that shows a glyph keeps its cell in the new font if that font
      // reaches so far; otherwise the default cell is used.
      cell = GetCurrentCell();
      if (cell < 0 || cell > font->lastCell) cell = g_options ? g_options->DefaultGlyph : 65;
    }
  }
  if (font) {
    // The view takes the new font without a glyph first; ShowCell below then selects the glyph,
    // fits it and sets the title.
    view->SetFontAndGlyph(font, -1);
    view->font = font;
    view->view.master = 0;
    view->weights.Assign(&font->viewWeights);
    ShowCell(cell);
    SendToMain(UM_PANELSTATE, PANELSTATE_MASTERS_VISIBILITY, HasGlyph() ? 1 : 0);
    SendToMain(UM_PANELSTATE, PANELSTATE_MASTERS_CURRENT, HasGlyph() ? 1 : 0);
    SendToMain(UM_SETWEIGHTS, 1, PtrParam(&view->weights));
  } else {
    view->DeleteTools();
    view->SetFontAndGlyph(nullptr, -1);
    view->view.master = 0;
  }
}

void CEditFrame::SetGlyph(int index, bool notify) {
  if (!view) return;
  // Tools hear of the change from the outermost inwards, while the old glyph is still in place. A
  // tool may end itself or others in its handler, so each one is checked against the live chain
  // before it is called.
  if (notify)
    for (TOOL* t : ToolStack(view->currentTool))
      if (InStack(view->currentTool, t)) t->OnGlyphChanging(index);
  FONT* font = view->font;
  const bool valid = font && font->glyphs && index >= 0 && index < font->glyphs->count;
  view->SetFontAndGlyph(font, valid ? index : -1);
  // An index past the end shows no glyph but is still remembered in glyphIndex, while any negative
  // one becomes -1.
  if (!valid) view->glyphIndex = index < 0 ? -1 : index;
  if (GLYPH* g = view->glyph) g->BuildNodeIndex();
  if (notify)
    for (TOOL* t : ToolStack(view->currentTool))
      if (InStack(view->currentTool, t)) t->OnGlyphChanged();
  // The findings are refreshed after the tools have reacted to the new glyph and before the panels
  // and the main window are told.
  UpdateCheckResults();
  RepaintMarks();
  win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  SendToMain(UM_PANELSTATE, PANELSTATE_MASTERS_VISIBILITY, HasGlyph() ? 1 : 0);
  SendToMain(UM_PANELSTATE, PANELSTATE_MASTERS_CURRENT, HasGlyph() ? 1 : 0);
  SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(this));
}

void CEditFrame::ShowCell(int cell) {
  FONT* font = Font();
  int index = -1;
  // A cell past the end falls back to the last one: cell 300 with lastCell 255 shows the glyph of
  // cell 255. An empty cell gives a negative index, and SetGlyph then clears the view.
  if (font && cell >= 0) index = font->GetCellGlyphIndex(std::min(cell, std::max(0, font->lastCell)));
  SetGlyph(index, true);
  // With a custom zoom the scale and place are kept from glyph to glyph; otherwise each glyph is
  // fitted anew.
  if (customZoom) {
    if (view) view->Invalidate();
  } else {
    Fit();
  }
  UpdateTitle(cell);
}

int CEditFrame::GetCurrentCell() const {
  FONT* font = Font();
  if (!font || !Glyph()) return -1;
  return font->FindCellOfGlyph(GlyphIndex());
}

QString CEditFrame::TitleBase() const {
  QString text = windowTitle().left(255);
  // The title is cut at its first blank, so \"Glyph - [65] A\" gives back \"Glyph\". Without this
  // UpdateTitle, which builds on the result, would append to its own earlier text each time.
  const int blank = text.indexOf(QLatin1Char(' '));
  if (blank >= 0) text.truncate(blank);
  return text;
}

void CEditFrame::UpdateTitle(int cell) {
  QString title = TitleBase();
  FONT* font = Font();
  if (font && cell >= 0) {
    title = QStringLiteral("%1 - [%2] ").arg(title).arg(cell);
    if (GLYPH* g = Glyph()) {
      if (g->GetName()) title += QString::fromLatin1(g->GetName());
    } else {
      std::string name;
      if (font->IsUnicodeChart()) {
        if (auto n = font->GetCellName(cell)) name = *n;
      } else if (font->encoding) {
        if (const char* n = font->encoding->GetName(cell)) name = n;
      }
      // For a cell without a glyph, the name comes from the chart or the encoding, and a generated
      // one fills in when they have none.
      if (name.empty()) name = font->MakeDefaultGlyphName(cell, false);
      title += QString::fromLatin1(name.c_str());
    }
    title += QString::fromStdString(LoadResString(IDS_TITLE_FROM));
    const char* full = font->GetFullName();
    title += full && *full ? QString::fromLatin1(full)
                           : QString::fromStdString(LoadResString(IDS_TITLE_UNNAMED_FONT));
  }
  setWindowTitle(title);
  // Inside an MDI area the nearest enclosing subwindow gets the same title as the frame.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->setWindowTitle(title);
      break;
    }
  ShowCellInBars(cell);
}

int CEditFrame::GlyphBefore() const {
  FONT* font = Font();
  if (!font || !HasGlyph()) return -1;
  int32 position = -1;
  const int32 g = font->PrevGlyph(GlyphIndex(), 1, &position);
  // A search that comes back to the shown glyph counts as no neighbour. This follows the font's
  // glyph order, while PreviousGlyph and NextGlyph step through cells.
  return g >= 0 && g != GlyphIndex() ? g : -1;
}

int CEditFrame::GlyphAfter() const {
  FONT* font = Font();
  if (!font || !HasGlyph()) return -1;
  int32 position = -1;
  const int32 g = font->NextGlyph(GlyphIndex(), 1, &position);
  return g >= 0 && g != GlyphIndex() ? g : -1;
}

void CEditFrame::PreviousGlyph() {
  FONT* font = Font();
  if (!font || !view || (view->placeEdit && view->placeEdit->isVisible())) return;
  const int last = font->lastCell;
  if (last < 0) return;
  const int start = StepStartCell();
  // With no start cell the first step goes from 0 round to the last cell, so the search covers the
  // whole font from its end.
  int cell = start < 0 ? 0 : start;
  // The loop makes at most one full round and skips cells without a glyph. With lastCell 255 and
  // start 2, it tries 1, 0, 255, 254 and so on until it finds a glyph or is back at 2.
  for (int n = 0; n <= last; n++) {
    cell = cell <= 0 ? last : cell - 1;
    if (cell == start) break;
    if (font->GetCellGlyphIndex(cell) >= 0) break;
  }
  // The loop can also end without a find, so the cell is tested again; in that case the window
  // stays as it is.
  if (cell != start && font->GetCellGlyphIndex(cell) >= 0) ShowCell(cell);
}

void CEditFrame::NextGlyph() {
  FONT* font = Font();
  if (!font || !view || (view->placeEdit && view->placeEdit->isVisible())) return;
  const int last = font->lastCell;
  if (last < 0) return;
  const int start = StepStartCell();
  // With no start cell the first step wraps from the last cell to 0, so the search begins at the
  // front.
  int cell = start < 0 ? last : start;
  for (int n = 0; n <= last; n++) {
    cell = cell >= last ? 0 : cell + 1;
    if (cell == start) break;
    if (font->GetCellGlyphIndex(cell) >= 0) break;
  }
  if (cell != start && font->GetCellGlyphIndex(cell) >= 0) ShowCell(cell);
}

// ---------------------------------------------------------------------------
// Undo and redo

bool CEditFrame::CanUndo() const {
  FONT* font = Font();
  // Undo steps are kept per glyph index, so a view without a glyph has nothing to undo.
  return font && font->undo && GlyphIndex() >= 0 && font->undo->CanUndo(GlyphIndex());
}

bool CEditFrame::CanRedo() const {
  FONT* font = Font();
  return font && font->undo && GlyphIndex() >= 0 && font->undo->CanRedo(GlyphIndex());
}

void CEditFrame::Undo() {
  FONT* font = Font();
  if (!font || !view) return;
  if (!CanUndo()) {
    QApplication::beep();
    return;
  }
  // The store keeps the present state for redo.
  std::unique_ptr<GLYPH> snapshot = font->undo->Undo(Glyph(), GlyphIndex());
  if (!snapshot) {
    // An unreadable snapshot: the store is as it was and so is the glyph.
    QApplication::beep();
    return;
  }
  ApplySnapshot(std::move(snapshot), false);
}

void CEditFrame::Redo() {
  FONT* font = Font();
  if (!font || !view) return;
  if (!CanRedo()) {
    QApplication::beep();
    return;
  }
  std::unique_ptr<GLYPH> snapshot = font->undo->Redo(GlyphIndex());
  // As in Undo, a missing snapshot leaves the glyph untouched.
  if (!snapshot) {
    QApplication::beep();
    return;
  }
  ApplySnapshot(std::move(snapshot), true);
}

// Needs a snapshot that is not null and a view; Undo and Redo check both. The current tool is told
// before and after, the glyph takes over the snapshot's contents, and the main window hears of it
// last.
void CEditFrame::ApplySnapshot(std::unique_ptr<GLYPH> snapshot, bool redo) {
  FONT* font = Font();
  const int index = GlyphIndex();
  // Read now because the snapshot is released or moved away before the kind is needed.
  const int kind = snapshot->undoKind;
  if (TOOL* t = view->currentTool) t->OnGlyphChanging(index);
  GLYPH* glyph = font->GetGlyph(index);
  if (glyph) {
    glyph->CopyFrom(snapshot.get());
    // The snapshot keeps the current node and its part.
    glyph->activeNode = snapshot->activeNode < glyph->count ? snapshot->activeNode : -1;
    glyph->activePart = snapshot->activePart;
    const int k = glyph->activeItemKind;
    const bool hintOrLink = k == GLYPH::kActiveHintH || k == GLYPH::kActiveHintV ||
                            k == GLYPH::kActiveLinkH || k == GLYPH::kActiveLinkV;
    if (hintOrLink) {
      if (glyph->count > 0 && glyph->activeItem <= glyph->count) {
        if (glyph->activeItem == glyph->count) glyph->activeItem = glyph->count - 1;
        SendToMain(UM_PROPERTIES, WParam(k == GLYPH::kActiveSegment ? 17 : k), LParam(glyph->activeItem));
      } else {
        glyph->activeItem = -1;
        glyph->activeItemKind = GLYPH::kActiveNone;
        SendToMain(UM_PROPERTIES, 0, 0);
      }
    }
    snapshot.reset();
    // The copy replaced the nodes: the view's own pointers follow.
    view->SetFontAndGlyph(font, index);
    // The index describes the nodes, so it is rebuilt after they have been replaced.
    glyph->BuildNodeIndex();
  } else if (font->glyphs && index >= 0 && index < font->glyphs->count) {
    // The index is valid but no glyph object is there, so the snapshot itself becomes the glyph.
    // SetGlyph runs without notices because the tool calls around this branch already give them.
    font->glyphs->Replace(index, std::move(snapshot));
    SetGlyph(index, false);
  }
  // The current tool is fetched again, as the OnGlyphChanging call above may have ended the
  // earlier one.
  if (TOOL* t = view->currentTool) {
    if (!redo && kind == UNDOKIND_FINISHTOOL)
      t->Finish();
    else
      t->OnGlyphChanged();
  }
  view->Invalidate();
  SendToMain(UM_GLYPHCHANGED, WParam(index), PtrParam(view));
  SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(this));
}

void CEditFrame::UpdateCheckResults() {
  // The audit runs only while its marks are shown, so editing with the flag off does not pay for
  // it.
  if (!view || !HasGlyph() || !(view->view.flags & VIEWXFORM::kShowVettoscan)) return;
  GLYPH* g = Glyph();
  // The list belongs to the glyph and is created once, then handed to each later audit.
  if (!g->auditResults) g->auditResults = NewFindingsList();
  AuditGlyph(g->auditResults.get(), view->view.master, g, Font() ? Font()->glyphs.get() : nullptr);
}

// ---------------------------------------------------------------------------
// Notices from the main frame

MsgResult CEditFrame::OnFrameMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled) {
  *handled = true;
  switch (id) {
    case UM_GLYPHVIEWREFRESH: {
      FONT* old = ParamPtr<FONT>(LParam(wparam));
      // A window follows the switch if it has no font, if no old font is named, or if it shows the
      // old one. Windows on other fonts stay as they are.
      if (!Font() || !old || old == Font()) AttachFont(ParamPtr<FONT>(lparam));
      return 0;
    }
    case UM_GLYPHCHANGING: {
      // Another window, a panel or a script is about to change the glyph
      // shown here: the current tool applies its pending work first, so
      // the change and its undo step start from it. The window's own
      // announcements pass.
      const int g = int(intptr_t(wparam));
      if (view && !ViewSendingToMain(view) && HasGlyph() && g == GlyphIndex() &&
          Font() == ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0)))
        if (TOOL* t = view->currentTool) t->OnGlyphChanging(g);
      return 0;
    }
    case UM_GLYPHCHANGED: {
      auto* source = ParamPtr<QObject>(lparam);
      auto* sourceView = dynamic_cast<CEditWnd*>(source);
      // This comes before the tests below, so it happens even when the change does not touch the
      // glyph shown here.
      if (sourceView) GlyphDataChanged(sourceView->font, int(intptr_t(wparam)));
      if (!sourceView || !view || !HasGlyph()) return 0;
      // The view that made the change is already up to date, apart from the audit findings when
      // those are shown.
      if (sourceView == view && !(view->view.flags & VIEWXFORM::kShowVettoscan)) return 0;
      if (sourceView->font != Font()) return 0;
      const int g = int(intptr_t(wparam));
      // A composite must be redrawn when one of its components changes, even though its own index
      // is not the one reported.
      if (g != GlyphIndex() && !Glyph()->UsesComponent(g)) return 0;
      if (sourceView == view)
        UpdateCheckResults();
      else
        SetGlyph(GlyphIndex(), true);
      view->Invalidate();
      return 0;
    }
    case UM_FONTCHANGED: {
      FONT* font = ParamPtr<FONT>(lparam);
      // The cast through intptr_t brings a negative number back from the unsigned parameter. Here
      // -1 stands for the whole font.
      const int g = int(intptr_t(wparam));
      GlyphDataChanged(font, g);
      if (!view || font != Font() || !font) return 0;
      if (g == -1 || g == GlyphIndex() || (Glyph() && Glyph()->UsesComponent(g))) {
        SetGlyph(GlyphIndex(), true);
        view->Invalidate();
        UpdateTitle(GetCurrentCell());
      }
      return 0;
    }
    case UM_GLYPHIDCHANGED: {
      const int g = int(intptr_t(wparam));
      if (HasGlyph() && ParamPtr<FONT>(lparam) == Font() && (g == -1 || g == GlyphIndex()))
        UpdateTitle(GetCurrentCell());
      return 0;
    }
    case UM_GLYPHREMOVED: {
      const int g = int(intptr_t(wparam));
      if (!Font() || ParamPtr<FONT>(lparam) != Font()) return 0;
      if (g == -1 || g == GlyphIndex()) {
        CloseWindow();
      } else if (g >= 0 && g < GlyphIndex()) {
        // Removing a glyph moves those after it down by one: a window on glyph 10 goes to 9 when
        // glyph 4 is removed. The glyph is the same, so nothing is redrawn.
        view->glyphIndex--;
      }
      return 0;
    }
    case UM_GLYPHMOVED: {
      const auto* pair = ParamPtr<const int32>(LParam(wparam));
      if (!pair || !Font() || ParamPtr<FONT>(lparam) != Font()) return 0;
      // The pair holds the old index and then the new one. Only the number changes, so the title
      // is renewed but the glyph is not loaded again.
      if (GlyphIndex() == pair[0]) {
        view->glyphIndex = pair[1];
        UpdateTitle(GetCurrentCell());
      }
      return 0;
    }
    case UM_GLYPHSRENUMBERED: {
      const auto* map = ParamPtr<const int32>(LParam(wparam));
      FONT* font = Font();
      if (!map || !font || ParamPtr<FONT>(lparam) != font || GlyphIndex() < 0) return 0;
      // The font's order map says how many entries there are; another map
      // covers at least the old indices.
      if (font->glyphOrderMap.get() == map && GlyphIndex() >= font->glyphOrderCount) return 0;
      // The map is read by old index and gives the new one; a negative entry means that the glyph
      // is gone, and the window closes.
      const int32 to = map[GlyphIndex()];
      if (to < 0)
        CloseWindow();
      else
        view->glyphIndex = to;
      return 0;
    }
    case UM_TOOLBARSHOW:
      ShowToolBar(int(wparam), ParamPtr<const char>(lparam));
      return 0;
    case UM_TOOLBARHIDE:
      HideToolBar();
      return 0;
    case UM_SHOWOPTIONBAR:
    case UM_SHOWEDITBAR:  // the option bar's second message
      if (optionBar) optionBar->setVisible(wparam != 0);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The low word carries the scroll code and the high word the position. Casting to int16
      // keeps the sign, so a high word of 0xFFFE is -2 and not 65534.
      OnScroll(id == WM_VSCROLL, int(wparam & 0xFFFF), int(int16(uint16(wparam >> 16))));
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

MsgResult CEditFrame::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  bool handled = false;
  const MsgResult r = OnFrameMessage(id, wparam, lparam, &handled);
  return handled ? r : 0;
}

void CEditFrame::CloseWindow() {
  // The notice may come from inside a model change: the window goes once
  // the change is done.
  win::PostMessage(this, UM_CLOSEWINDOW, 0, 0);
}

void CEditFrame::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }

// ---------------------------------------------------------------------------
// Fit and zoom

void CEditFrame::SetFitFactor(double factor) {
  if (!view) return;
  view->fitFactor = factor;
  Fit();
}

void CEditFrame::Fit() {
  if (!view) return;
  // Fitting ends a custom zoom, so the next ShowCell fits its glyph too.
  customZoom = 0;
  SCREENMAP* map = view->map.get();
  if (HasGlyph()) {
    const GRECT c = view->ClientRect();
    IRECT box;
    box.xmin = c.left;
    box.ymin = c.top;
    box.xmax = c.right;
    box.ymax = c.bottom;
    Glyph()->FitToView(&view->view, view->fitFactor, &box, view->Glyphs(), 0, view->UnitsPerEm());
  } else if (map) {
    // Without a glyph the map goes back to one pixel per unit with the origin in the corner, so no
    // scale is left over from the last glyph.
    map->scaleX = 1.0;
    map->scaleY = 1.0;
    map->originX = 0;
    map->originY = 0;
  }
  // Grid and snap settings are taken from the options at each fit, with or without a glyph.
  if (g_options) {
    view->view.gridX = int16(g_options->EditGridX);
    view->view.gridY = int16(g_options->EditGridY);
    view->snapFlags = uint16(g_options->SnapStyleEx);
  }
  view->Invalidate();
  UpdateScrollBars(kScrollAll);
}

void CEditFrame::StartZoomTool() {
  if (!HasGlyph()) return;
  // From here ShowCell keeps the scale and place, until Fit clears the flag again.
  customZoom = 1;
  view->PushTool(std::make_unique<ZOOMTOOL>(view, view->currentTool));
}

// ---------------------------------------------------------------------------
// Scroll bars

void CEditFrame::UpdateScrollBars(int flags) {
  if (!view || !HasGlyph()) {
    hMin = hMax = vMin = vMax = 0;
    hPos = vPos = 0;
    for (QScrollBar* bar : {hScroll, vScroll}) {
      QSignalBlocker block(bar);
      bar->setRange(0, 0);
      bar->setEnabled(false);
    }
    return;
  }
  GLYPH* g = Glyph();
  SRECT box;
  // The box starts inside out, so that the first real rectangle united with it replaces all four
  // sides.
  box.xmin = box.ymin = 32767;
  box.xmax = box.ymax = -32767;
  g->GetMasterBounds(&view->view, &box, view->Glyphs());
  auto unite = [&box](const SRECT& r) {
    box.xmin = std::min(box.xmin, r.xmin);
    box.ymin = std::min(box.ymin, r.ymin);
    box.xmax = std::max(box.xmax, r.xmax);
    box.ymax = std::max(box.ymax, r.ymax);
  };
  // A rectangle whose minimum exceeds its maximum is empty and must not widen the box.
  if (g->imageRect.xmin <= g->imageRect.xmax && g->imageRect.ymin <= g->imageRect.ymax) unite(g->imageRect);
  const int master = view->view.master;
  // The mask counts only while it is shown and has the current master, as it may have fewer
  // masters than the view asks for.
  if ((view->view.flags & VIEWXFORM::kShowMask) && g->mask && master >= 0 && master < g->mask->masters) {
    SRECT r;
    g->mask->GetBoundingRect(&r, master);
    if (r.xmin <= r.xmax && r.ymin <= r.ymax) unite(r);
  }
  const SCREENMAP* map = view->map.get();
  const GRECT c = view->ClientRect();
  if (flags & kScrollHorizontal) {
    hScroll->setEnabled(true);
    // The window's width in glyph units: 800 pixels at a scale of 0.5 are 1600 units.
    const int w = RoundInt(double(c.right - c.left) / map->scaleX);
    if (flags & kScrollRanges) {
      // At hMin the left side of the box lies at the window's right edge, and at hMax its right
      // side lies at the left edge, so the content can be scrolled just out of sight either way.
      hMin = box.xmin - w;
      hMax = box.xmax;
      const int length = hMax - hMin;
      // The steps grow with the range: a length of 2000 gives lines of 20 and pages of 100. The
      // lower limits keep a tiny range scrollable.
      hLineStep = std::max(1, length / 100);
      hPageStep = std::max(10, length / 20);
    }
    // The position is the glyph x at the window's left edge: an origin at pixel 100 and a scale of
    // 0.5 give -200.
    hPos = RoundInt(-double(map->originX) / map->scaleX);
    // Signals are blocked so that setting the bar from the map does not look like the user's
    // doing.
    QSignalBlocker block(hScroll);
    hScroll->setRange(hMin, hMax);
    hScroll->setSingleStep(hLineStep);
    hScroll->setPageStep(hPageStep);
    hScroll->setValue(hPos);
  }
  if (flags & kScrollVertical) {
    vScroll->setEnabled(true);
    const int h = RoundInt(double(c.bottom - c.top) / map->scaleY);
    if (flags & kScrollRanges) {
      vMin = box.ymin + h;
      vMax = box.ymax;
      const int length = vMax - vMin;
      vLineStep = std::max(1, length / 100);
      vPageStep = std::max(10, length / 20);
    }
    // This position grows with originY: an origin at 400, a scale of 0.5 and a ymax of 700 give
    // 800 + 700 = 1500. OnScroll relies on the same relation when it turns a step into pixels.
    vPos = RoundInt(double(map->originY) / map->scaleY + box.ymax);
    QSignalBlocker block(vScroll);
    vScroll->setRange(vMin, vMax);
    vScroll->setSingleStep(vLineStep);
    vScroll->setPageStep(vPageStep);
    vScroll->setValue(vPos);
  }
}

// Works out the new position from the code, then moves the map's origin, the picture, the rulers
// and the bar by the same amount. pos is used only by the thumb codes, and an unknown code changes
// nothing.
void CEditFrame::OnScroll(bool vertical, int code, int pos) {
  if (!view || !HasGlyph()) return;
  const int old = vertical ? vPos : hPos;
  const int lo = vertical ? vMin : hMin;
  const int hi = vertical ? vMax : hMax;
  const int line = vertical ? vLineStep : hLineStep;
  const int page = vertical ? vPageStep : hPageStep;
  int now = old;
  switch (code) {
    case SBC_LINEUP:
      if (old != lo) now = old - line;
      break;
    case SBC_LINEDOWN:
      if (old != hi) now = old + line;
      break;
    case SBC_PAGEUP:
      if (old != lo) now = old - page;
      break;
    case SBC_PAGEDOWN:
      if (old != hi) now = old + page;
      break;
    case SBC_THUMBPOSITION:
    case SBC_THUMBTRACK:
      now = pos;
      break;
    case SBC_TOP:
      now = lo;
      break;
    case SBC_BOTTOM:
      now = hi;
      break;
    default:
      return;
  }
  if (now == old) return;
  SCREENMAP* map = view->map.get();
  const GRECT c = view->ClientRect();
  int dx = 0, dy = 0;
  if (vertical) {
    // The inverse of the formula in UpdateScrollBars: 100 units at a scale of 0.5 move the origin
    // by 50 pixels.
    dy = RoundInt(double(now - old) * map->scaleY);
    map->originY += dy;
    // Only the middle is shifted as pixels. The strips along the edges are painted again, so what
    // is drawn there is not dragged along with the glyph.
    const GRECT inner{c.left, c.top + 12, c.right, c.bottom - 12};
    view->ScrollWindow(0, dy, &inner, &inner);
    const GRECT strips[] = {{c.left, c.top, c.right, c.top + 12}, {c.left, c.bottom - 12, c.right, c.bottom}};
    for (const GRECT& s : strips) view->InvalidateRect(&s);
    vPos = now;
  } else {
    // The sign is the opposite of the vertical case, because hPos falls as originX grows: moving
    // on by 100 units at 0.5 shifts the picture 50 pixels to the left.
    dx = RoundInt(double(old - now) * map->scaleX);
    map->originX += dx;
    // In a window 800 wide, pixels 33 to 775 are shifted, and the strips 0 to 33 and 775 to 800
    // are repainted.
    const GRECT inner{c.left + 33, c.top, c.right - 25, c.bottom};
    view->ScrollWindow(dx, 0, &inner, &inner);
    const GRECT strips[] = {{c.left, c.top, c.left + 33, c.bottom}, {c.right - 25, c.top, c.right, c.bottom}};
    for (const GRECT& s : strips) view->InvalidateRect(&s);
    hPos = now;
  }
  // One of the two distances is zero, since each call scrolls in one direction.
  ScrollRulers(dx, dy);
  QScrollBar* bar = vertical ? vScroll : hScroll;
  QSignalBlocker block(bar);
  // The action handler had put the slider back to the old position, so the bar is moved to the new
  // one here.
  bar->setValue(now);
}
