// FPREVIEW: creation, layout, modes, fonts and masters, zoom, the window's
// messages and commands, undo and drops.
#include "metrics/previewframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "actions/classsettings.h"
#include "session/fontlist.h"
#include "metrics/lineview.h"
#include "metrics/metricsedit.h"
#include "metrics/previewbar.h"
#include "metrics/previewoptions.h"
#include "metrics/previewprint.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/undostore.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/pyruntime.h"
#include "ui/macrorows.h"
#include "ui/batchundo.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/hooks.h"
#include "ui/mdifollow.h"
#include "ui/strings.h"

namespace {

// Replacements for keyboard and clock. While they are empty, HeldKeys and Now ask Qt.
std::function<Qt::KeyboardModifiers()> g_heldKeys;
std::function<int64()> g_clock;

// The area under the toolbar the text bar and the view fill. They are the
// frame's own children, so that the view's messages to its parent and the
// commands of its menus reach the frame.
class CPreviewClient : public QWidget {
 public:
  // Holds no widgets itself. As the central widget it is given its place by QMainWindow, and that
  // rectangle is then handed to the text bar and the view.
  explicit CPreviewClient(FPREVIEW* frame) : QWidget(frame), frame_(frame) {}

 protected:
  // Moving the toolbar between top and bottom changes this area without resizing the frame, so
  // both events have to lead to a new layout.
  void resizeEvent(QResizeEvent*) override { frame_->LayoutBars(); }
  void moveEvent(QMoveEvent*) override { frame_->LayoutBars(); }

 private:
  FPREVIEW* frame_;
};

// The defaults are built once, on the first call. g_options is tested on each call, so options
// that are loaded later take over from them.
const OPTIONS& Options() {
  static OPTIONS defaults = [] {
    OPTIONS o;
    o.SetDefaults();
    return o;
  }();
  return g_options ? *g_options : defaults;
}

// The zoom percentages of the menu and their factors.
struct ZoomItem {
  int id;
  double factor;
};
// The menu's check mark compares the view's zoom with these factors by ==. That works because they
// are sums of powers of two, which a double holds exactly.
constexpr ZoomItem kZoomItems[] = {{ID_ZOOM_6, 0.0625}, {ID_ZOOM_12, 0.125}, {ID_ZOOM_25, 0.25},
                                   {ID_ZOOM_50, 0.5},   {ID_ZOOM_75, 0.75},  {ID_ZOOM_100, 1.0},
                                   {ID_ZOOM_150, 1.5},  {ID_ZOOM_200, 2.0}};

// Null for an id that is not in the table. The command table uses the result unchecked, since
// IsZoomItem has matched the id by then.
const ZoomItem* FindZoomItem(int id) {
  for (const ZoomItem& z : kZoomItems)
    if (z.id == id) return &z;
  return nullptr;
}

// Undo and redo are each known under two command ids; the command table routes both to the same
// handlers.
bool IsUndo(int id) { return id == ID_FONT_UNDO || id == ID_EDIT_UNDO; }
bool IsRedo(int id) { return id == ID_FONT_REDO || id == ID_EDIT_REDO; }

bool IsZoomItem(int id) { return FindZoomItem(id) != nullptr; }

}  // namespace

// ---- test seams ----

Qt::KeyboardModifiers FPREVIEW::HeldKeys() {
  // Asks for the keys held at this moment, not for those of the last event Qt delivered, which
  // matters when a window opens or a drop arrives.
  return g_heldKeys ? g_heldKeys() : QGuiApplication::queryKeyboardModifiers();
}
// An empty function brings the real keyboard back.
void FPREVIEW::SetHeldKeysSource(std::function<Qt::KeyboardModifiers()> source) {
  g_heldKeys = std::move(source);
}
// Whole seconds, the unit ElapsedPhrase expects.
int64 FPREVIEW::Now() {
  return g_clock ? g_clock() : int64(QDateTime::currentSecsSinceEpoch());
}
void FPREVIEW::SetClockSource(std::function<int64()> source) { g_clock = std::move(source); }
int FPREVIEW::SharedExpanded() { return WPREVIEW::Expanded(); }

// ---- creation ----

void RegisterMetricsWindowResources() {
  // The toolbar is registered once per program run, however many metrics windows are made.
  // BuildToolbar loads it by the same name, so this has to come first.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(
      FPREVIEW::kToolbarResource,
      {16, 15,
       {ID_FILE_IMPORT_METRICS, ID_METRICS_SAVE, 0, ID_METRICS_QUICK_SAVE, ID_METRICS_QUICK_OPEN, 0,
        ID_METRICS_AUTO, 0, ID_METRICS_RESET_KERNING, ID_METRICS_KERNING_DIALOG,
        ID_METRICS_EXPAND_KERNING, 0, ID_PREVIEW_MACRO_PLACEHOLDER, 0, ID_PREVIEW_RTL,
        ID_PREVIEW_MEASURE_LINE, 0, ID_PREVIEW_EXPAND_PANEL}});
}

// The caller receives the window, or null after a failed Create, in which case the window is
// already deleted. Here it gets just the font's index; the font itself arrives through SetFont.
QWidget* CreateMetricsWindow(int fontIndex) {
  auto* window = new FPREVIEW;
  window->fontIndex = fontIndex;
  if (!window->Create()) {
    delete window;
    return nullptr;
  }
  return window;
}

FPREVIEW::FPREVIEW(QWidget* parent) : QMainWindow(parent), DocumentFrame(this) {
  setWindowTitle(QStringLiteral("Preview/Metrics"));
  // Closing leaves the object alive, so whoever holds the window has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setDockOptions(QMainWindow::AnimatedDocks);
  setFocusPolicy(Qt::StrongFocus);
}

// The children are deleted here and not left to Qt's base class, which would do it after this
// class's own part is gone. Each pointer is cleared right after its delete, because Font,
// LayoutBars and others test these pointers for null.
FPREVIEW::~FPREVIEW() {
  // The toolbar (with the macro bar inside it), the view and the text bar
  // go in that order.
  delete toolbar;
  toolbar = nullptr;
  macroBar = nullptr;
  delete view;
  view = nullptr;
  delete bar;
  bar = nullptr;
}

// The order matters: the view comes first because the bar's fields are filled from it, the
// toolbar's macro list is filled by the view, and SetMode needs view and bar both in place.
bool FPREVIEW::Create() {
  RegisterMetricsWindowResources();
  // 1.
  const int mode = (HeldKeys() & Qt::ControlModifier) ? PREVIEWMODE_KERNING : PREVIEWMODE_METRICS;
  client_ = new CPreviewClient(this);
  setCentralWidget(client_);
  // 2.
  view = new WPREVIEW(this);
  SetControlId(view, kViewId);
  // A provisional size, replaced by LayoutBars as soon as the client area is placed.
  view->setGeometry(0, 0, 100, 100);
  // 3.
  bar = new DPREVIEW(this, this);
  bar->Create();
  // 4.
  if (WPREVIEW::pointSize < 1) {
    bar->SetZoomText(QStringLiteral("Auto"));
  } else {
    // The point size is shared by the metrics windows, so a new one starts at the size already in
    // use and has to derive its own scale from it.
    view->SetPointSize(1);
    view->UpdateScrollBars(1, 1);
    bar->SetZoomText(QString::number(WPREVIEW::pointSize));
  }
  // 5.
  bar->showUnderline = view->showUnderline;
  // Writes the underline state that was copied from the view just before, so the two lines cannot
  // change places.
  bar->WriteControls();
  bar->SetBoxText(Text());
  // 6.-9.
  BuildToolbar();
  // 10.
  SetMode(mode, true, true);
  // 11.
  if (bar->expanded == SharedExpanded()) {
    bar->expanded = bar->expanded ? 0 : 1;
    bar->ExpandPanel();
  }
  UpdateTitle();
  // The toolbar's states are refreshed in idle time, and just for the active window; OnMdiActivate
  // keeps the flag.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    if (toolbar && active_) toolbar->UpdateCmdUI(this);
  });
  return true;
}

void FPREVIEW::BuildToolbar() {
  toolbar = new CMyToolBarCtrl(this);
  SetControlId(toolbar, kToolbarId);
  toolbar->setObjectName(QStringLiteral("Preview Window"));
  toolbar->setWindowTitle(QStringLiteral("Preview Window"));
  toolbar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  toolbar->LoadToolBar(kToolbarResource);
  addToolBar(Qt::TopToolBarArea, toolbar);
  // The macro bar takes the placeholder's place.
  macroBar = new DPREVIEWMACRO(toolbar);
  macroBar->Create();
  macroBar->frame = this;
  for (const CMyToolBarCtrl::Item& item : toolbar->Items())
    if (item.id == ID_PREVIEW_MACRO_PLACEHOLDER && item.action) {
      // insertWidget puts the macro bar in front of the placeholder's action, which is then hidden
      // but stays in the toolbar.
      toolbar->insertWidget(item.action, macroBar);
      item.action->setVisible(false);
    }
  view->FillMacroList(macroBar->List());
  if (macroBar->List()->count() > 0) macroBar->List()->setCurrentIndex(0);
}

// ---- layout and painting ----

void FPREVIEW::LayoutBars() {
  // Resize events can arrive while Create is still making the children, and again during
  // destruction.
  if (!view || !bar || !client_) return;
  QRect r = client_->geometry();
  // Leaves two pixels free at the right and bottom, where paintEvent draws its lines while the
  // window is maximized.
  if (isMaximized()) r.adjust(0, 0, -2, -2);
  const int h = bar->height();
  bar->setGeometry(r.left(), r.top(), r.width(), h);
  // The view gets what the bar leaves: an area 600 high with a bar of 80 gives it 520. The max
  // keeps the height from going negative in a very low window.
  view->setGeometry(r.left(), r.top() + h, r.width(), std::max(0, r.height() - h));
  // Bar and view are siblings of the client area and lie on the same rectangle, so they are raised
  // to stay above it.
  bar->raise();
  view->raise();
  // A negative point size means Auto, where the text is fitted again to the new height. A fixed
  // size just needs new scroll bars and a repaint.
  if (WPREVIEW::pointSize < 0) {
    view->FitHeight(view->zoom, 0);
  } else {
    view->UpdateScrollBars(1, 0);
    view->Invalidate();
  }
}

void FPREVIEW::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A minimized window is skipped, as an Auto zoom fitted to that size would be useless.
  if (!isMinimized()) LayoutBars();
}

QSize FPREVIEW::sizeHint() const {
  const QSize least = minimumSizeHint();
  return QSize(std::max(least.width(), 640), least.height() + 200);
}

QSize FPREVIEW::minimumSizeHint() const {
  // The bars keep their full height and 80 pixels are added for the view. The width follows the
  // toolbar between 240 and 480, so a toolbar of 700 does not force a wide window.
  const int bars = (toolbar ? toolbar->sizeHint().height() : 0) + (bar ? bar->height() : 0);
  const int width = toolbar ? std::min(toolbar->sizeHint().width(), 480) : 240;
  return QSize(std::max(width, 240), bars + 80);
}

void FPREVIEW::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // The lines belong to the maximized state alone, matching the pixels LayoutBars leaves free.
  if (!isMaximized() || !client_ || !g_paintResources) return;
  // Two lines along the bottom and right edge of the free area.
  QPainter p(this);
  const QRect r = client_->geometry();
  auto edge = [&](int inset, int pen) {
    const auto* gdi = static_cast<const GdiPen*>(g_paintResources->Pen(pen));
    const COLORREF c = gdi ? gdi->color : 0;
    p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    // QRect::bottom() is the last row inside the rectangle, so inset 1 draws on that row and inset
    // 2 on the one above it.
    p.drawLine(r.left(), r.bottom() - inset + 1, r.right() - inset + 1, r.bottom() - inset + 1);
    p.drawLine(r.right() - inset + 1, r.top(), r.right() - inset + 1, r.bottom() - inset + 1);
  };
  edge(1, 25);
  edge(2, 24);
}

// ---- text, font, mode, master, title ----

FONT* FPREVIEW::Font() const { return view ? view->font : nullptr; }
int FPREVIEW::Mode() const { return view ? view->mode : PREVIEWMODE_PREVIEW; }

void FPREVIEW::SetText(const char* text) {
  uint16 wide[WPREVIEW::kTextLength] = {};
  // One element is kept back for the terminating zero; longer text is cut.
  WidenString(wide, text ? text : "", WPREVIEW::kTextLength - 1);
  SetTextW(wide);
}

void FPREVIEW::SetTextW(const uint16* text) {
  if (!view) return;
  // Cleared to the end, because the comparison and the copy below take the whole buffer and
  // remains behind the text would count as a difference.
  uint16 wide[WPREVIEW::kTextLength] = {};
  for (int i = 0; text && text[i] && i < WPREVIEW::kTextLength - 1; ++i) wide[i] = text[i];
  // Setting the same text again returns here and so keeps the active cell.
  if (std::memcmp(wide, view->text, sizeof wide) == 0) return;
  view->UpdateWindow();
  std::memcpy(view->text, wide, sizeof wide);
  // The active index belongs to the cells of the old text. It is cleared before the update and the
  // new layout, which must not meet an index from another line.
  view->active = -1;
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_FIELDS);
  // Cells are laid out first, then measured; the scroll bars and the repaint come after both.
  view->Relayout();
  view->MeasureLine();
  view->UpdateScrollBars(0, 0);
  view->Invalidate();
}

QString FPREVIEW::Text() const {
  QString s;
  if (!view) return s;
  for (int i = 0; i < WPREVIEW::kTextLength && view->text[i]; ++i) s.append(QChar(view->text[i]));
  return s;
}

void FPREVIEW::SetText(const QString& text) {
  uint16 wide[WPREVIEW::kTextLength] = {};
  const int n = std::min<int>(int(text.size()), WPREVIEW::kTextLength - 1);
  for (int i = 0; i < n; ++i) wide[i] = text.at(i).unicode();
  SetTextW(wide);
  // The box is filled from the stored text, so it shows what was kept if the input was too long.
  if (bar) bar->SetBoxText(Text());
}

// Accepts null, which leaves the window without a font. Also runs for the font already shown, for
// instance when its number of masters has changed.
void FPREVIEW::SetFont(FONT* font) {
  if (!view || !bar) return;
  // 1.
  FONT* old = view->font;
  const int oldMasters = old ? old->Masters() : 1;
  // A Quick Save belongs to the font it was made from, so another font starts without one. Setting
  // the same font again keeps it.
  if (font != old) quickSaved = 0;
  // 2.
  view->font = font;
  if (WPREVIEW::pointSize > 0) {
    view->SetPointSize(1);
    view->Relayout();
    view->MeasureLine();
    view->UpdateScrollBars(1, 1);
    view->Invalidate();
  } else {
    view->FitHeight(view->zoom, 1);
  }
  // 3.
  bar->ClearMasters();
  view->active = -1;
  // The master survives a change to a font with as many masters: number 2 of 4 stays 2, while a
  // font with two masters starts at 0.
  if (!font || font->Masters() != oldMasters) view->master = 0;
  // 4.
  if (font) {
    view->weights = font->viewWeights;
    // Stored weights whose count does not fit the font are replaced by the first master alone.
    if (view->weights.count != font->Masters()) {
      view->weights.Init(font->Masters());
      view->weights.SelectMaster(0);
    }
    bar->underlinePosition = font->info.underline_position;
    bar->underlineThickness = font->info.underline_thickness;
    if (view->mode == PREVIEWMODE_PREVIEW) bar->WriteControls();
    std::vector<QString> names;
    if (font->Masters() <= 1) {
      names.push_back(QString::fromStdString(LoadResString(IDS_SINGLE_MASTER)));
    } else {
      for (int m = 0; m < font->Masters(); ++m) {
        // Names exist for at most kMaxMasters masters. Where one is missing or empty the number is
        // shown instead, counted from 1, so m = 2 reads "Master 3".
        const char* name =
            font->axis && m < MM_DESIGN::kMaxMasters ? font->axis->masters[m].name : nullptr;
        names.push_back(name && *name ? QString::fromLatin1(name)
                                      : QStringLiteral("Master %1").arg(m + 1));
      }
    }
    bar->SetMasters(names);
    bar->SetSingleMasterLayout(font->Masters() <= 1 ? 1 : 0);
  }
  // 5.
  UpdateTitle();
  // Without a font the list has just been cleared, and the max turns the -1 into 0.
  bar->SelectMaster(std::min(view->master, std::max(0, bar->MasterCount() - 1)));
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_FIELDS);
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_PAIRCOUNT);
  SendToMain(UM_PANELSTATE, 2, font ? 1 : 0);
}

// A mode that is already set is left alone unless force is given. Create forces the first call,
// because the bar's controls and buttons have to be set up even if the view starts in that mode.
void FPREVIEW::SetMode(int mode, bool setButtons, bool force) {
  if (!view || !bar) return;
  // 1.
  if (!force && view->mode == mode) return;
  // 2.
  view->UpdateWindow();
  // Needs the old mode, so it has to run before view->mode is overwritten.
  bar->HideModeControls(view->mode);
  // 3.
  view->mode = mode;
  // An active index means a glyph in metrics mode but the left half of a pair in kerning mode, so
  // it is not carried over.
  view->active = -1;
  // 4.
  if (setButtons) bar->SetModeButtons(mode);
  // 5.
  if (mode == PREVIEWMODE_METRICS || mode == PREVIEWMODE_KERNING) {
    bar->ShowModeControls(mode);
    SendToSelf(UM_PREVIEWUPDATE, 47);
    bar->EnableMacros(false);
  } else {
    bar->ShowModeControls(mode);
    // Macros are offered in preview mode alone, and then only while the interpreter runs; the
    // toolbar's macro bar follows the same rule below.
    bar->EnableMacros(InterpreterRunning());
    SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_FIELDS);
  }
  if (macroBar) macroBar->Enable(mode == PREVIEWMODE_PREVIEW && InterpreterRunning());
  // 6.
  view->SetExpanded(SharedExpanded());
  view->Relayout();
  if (WPREVIEW::pointSize < 0)
    view->FitHeight(view->zoom, 0);
  else
    view->MeasureLine();
  view->Invalidate();
}

void FPREVIEW::SetMaster(int master) {
  if (!view) return;
  FONT* font = Font();
  // A master the font does not have is ignored. Without a font there is nothing to check against
  // and the number is simply stored.
  if (font && (master < 0 || master >= font->Masters())) return;
  view->master = master;
  if (bar) bar->SelectMaster(master);
  // Preview mode draws the blend given by the weights, so a change of the current master does not
  // touch its line.
  if (view->mode != PREVIEWMODE_PREVIEW) {
    view->Invalidate();
    view->Relayout();
    view->MeasureLine();
    SendToSelf(UM_PREVIEWUPDATE, 15);
  }
  SendToMain(UM_SETMASTER, 1, LParam(master));
}

void FPREVIEW::UpdateTitle() {
  QString title = QStringLiteral("Preview/Metrics");
  // Falls back from the full name to the font name and then to "Untitled"; an empty name counts as
  // missing.
  if (FONT* font = Font()) {
    const char* full = font->GetFullName();
    const char* name = font->info.font_name.get();
    QString shown = full && *full ? QString::fromLatin1(full)
                    : name && *name ? QString::fromLatin1(name)
                                    : QStringLiteral("Untitled");
    title += QStringLiteral(" - ") + shown;
  }
  setWindowTitle(title);
  // The surrounding MDI window carries its own title and has to be set separately.
  if (sub_) sub_->setWindowTitle(title);
}

// ---- zoom ----

void FPREVIEW::ChangePointSize(int size) {
  if (!view) return;
  // A negative size asks for Auto at full height.
  if (size < 0) {
    view->FitHeight(1.0, 0);
    return;
  }
  // Typed sizes are held to 8 through 1000, so 3 becomes 8; the zoom steps may go lower than that.
  size = std::clamp(size, 8, 1000);
  if (size == WPREVIEW::pointSize) return;
  view->UpdateWindow();
  // The size is a static of the view class, so it is set first and SetPointSize then works out
  // this view's scale from it.
  WPREVIEW::pointSize = size;
  view->SetPointSize(1);
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  view->Invalidate();
}

void FPREVIEW::Zoom(bool in) {
  if (!view) return;
  if (WPREVIEW::pointSize < 0) {
    // 1.25 and 0.8 are reciprocal, so one step in and one step out end at the same zoom.
    view->ZoomBy(in ? 1.25 : 0.8);
    return;
  }
  // The steps are integer: 10 gives 7 going out, 7 gives 8 going in.
  const int n = std::clamp(in ? WPREVIEW::pointSize * 5 / 4 : WPREVIEW::pointSize * 3 / 4, 1, 1000);
  // At a limit the step changes nothing: 1000 would give 1250 and is held at 1000, so no new
  // layout is made.
  if (n != WPREVIEW::pointSize) {
    view->UpdateWindow();
    WPREVIEW::pointSize = n;
    view->SetPointSize(1);
    view->MeasureLine();
    view->UpdateScrollBars(1, 1);
    view->Invalidate();
  }
  if (bar) bar->SetZoomText(QString::number(WPREVIEW::pointSize));
}

void FPREVIEW::FitPercent(double factor) {
  if (!view) return;
  view->FitHeight(factor, 0);
  // The percentages scale the fitted height and set no point size, so the box goes on reading
  // Auto.
  if (bar) bar->SetZoomText(QStringLiteral("Auto"));
}

// ---- change notices ----

void FPREVIEW::GlyphChanged(int32 glyph) {
  FONT* font = Font();
  if (!font || !view) return;
  int32 glyphs[WPREVIEW::kMaxGlyphs];
  // The line's text is turned into glyph indices afresh to see whether the changed glyph is on
  // show.
  const int n = TextToGlyphsW(glyphs, WPREVIEW::kMaxGlyphs, view->text, font, nullptr, -1);
  int found = -1;
  for (int i = 0; i < n && found < 0; ++i) {
    if (glyphs[i] == glyph) found = i;
    const GLYPH* g = font->GetGlyph(glyphs[i]);
    // A composite on the line counts too when the changed glyph is one of its components, since
    // its drawing changes along with it.
    if (g && g->UsesComponent(glyph)) found = i;
  }
  if (found >= 0) {
    view->Relayout();
    view->Invalidate();
    view->MeasureLine();
    // In kerning mode the metrics fields show the right glyph of the pair, so a change at active +
    // 1 has to refresh them as well.
    if (found == view->active || (view->mode == PREVIEWMODE_KERNING && found == view->active + 1))
      SendToSelf(UM_PREVIEWUPDATE, 3);
  }
  // These two run even if the glyph is not on the line, because a change elsewhere in the font can
  // still alter the number of pairs.
  view->CheckSelection();
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_PAIRCOUNT);
}

// The counterpart of GlyphChanged for a negative index: it lays the line out again without looking
// for a glyph.
void FPREVIEW::FontChangedAll() {
  if (!view) return;
  view->Relayout();
  view->Invalidate();
  view->MeasureLine();
  view->CheckSelection();
  if (view->active >= 0) SendToSelf(UM_PREVIEWUPDATE, 3);
  SendToSelf(UM_PREVIEWUPDATE, PREVIEWUPDATE_PAIRCOUNT);
}

MsgResult FPREVIEW::SendToMain(uint32_t id, WParam wparam, LParam lparam) {
  return SendToMainWindow(id, wparam, lparam);
}

// Calls the handler directly, so the update is finished on return; nothing is queued.
void FPREVIEW::SendToSelf(uint32_t id, WParam wparam, LParam lparam) { OnMessage(id, wparam, lparam); }

void FPREVIEW::NoteChanged(int32 glyph, bool settle) {
  FONT* font = Font();
  if (!font) return;
  // The undo store is settled before others hear of the change. UndoRedo passes false, because its
  // change comes out of that store.
  if (settle && font->undo) font->undo->Settle(glyph);
  SendToMain(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
}

// ---- messages ----

MsgResult FPREVIEW::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_GLYPHCHANGED: {
      auto* source = ParamPtr<QObject>(lparam);
      // Notices that started at this window or its view are dropped, so its own edits do not come
      // back as news.
      if (source == this || source == view) return 0;
      // A glyph view leaves the answer to its window.
      FONT* other = nullptr;
      // The sender may be a child widget that does not know its font, so the parents are asked in
      // turn until one answers with a font or the chain ends.
      for (QObject* o = source; o && !other; o = o->parent())
        other = ParamPtr<FONT>(win::SendMessage(o, UM_GETFONT, 1, 0));
      if (other && other == Font() && int32(wparam) < 0)
        FontChangedAll();
      else if (other && other == Font())
        GlyphChanged(int32(wparam));
      else
        UpdateBar(PREVIEWUPDATE_PAIRCOUNT, 0);
      return 0;
    }
    case UM_FONTCHANGED:
      // The sender names the font here, so a notice about another font is dropped without an
      // update, unlike the one above.
      if (!Font() || ParamPtr<FONT>(lparam) != Font()) return 0;
      if (int32(wparam) < 0)
        FontChangedAll();
      else
        GlyphChanged(int32(wparam));
      return 0;
    case UM_GLYPHVIEWREFRESH: {
      FONT* old = ParamPtr<FONT>(wparam);
      // Takes the new font if this window shows none, if no old font is named, or if the old one
      // is the font shown. A window on some other font keeps it.
      if (!Font() || !old || old == Font()) SetFont(ParamPtr<FONT>(lparam));
      return 0;
    }
    case UM_MASTERSCHANGED:
      if (int(intptr_t(wparam)) == fontIndex && Font() && view) {
        // The number of masters may have changed, so the weights are rebuilt at the new length and
        // start on the first master.
        view->weights.Init(std::max(1, Font()->Masters()));
        view->weights.SelectMaster(0);
        view->Invalidate();
      }
      return 0;
    case UM_PREVIEWUPDATE:
      UpdateBar(int(wparam), int32(lparam));
      return 0;
    case UM_RESETPAIRKERNING:
      if (view && view->active >= 0) SetPairKerning(view->active, 0, 1);
      return 0;
    case UM_FOCUSFIELD:
      if (bar) bar->FocusField(int(wparam) == 2 ? DPREVIEW::kKerning : DPREVIEW::kLeft);
      return 0;
    case UM_GETFONT:
      // Two answers under one message: 0 asks for the font's index, another value for the pointer.
      return wparam == 0 ? MsgResult(fontIndex) : PtrParam(Font());
    case UM_GETGLYPH: {
      FONT* font = Font();
      // -1 means no glyph: in preview mode, with nothing active, or when the index lies outside
      // the line.
      if (!font || !view || view->mode == PREVIEWMODE_PREVIEW || view->active < 0 ||
          view->active >= view->cellCount)
        return -1;
      return view->cells[view->active].glyph;
    }
    case UM_GETMASTER:
      return view ? view->master : 0;
    case UM_GETWEIGHTS:
      return view ? PtrParam(&view->weights) : 0;
    case UM_SETFONT: {
      // Cleared before the font is looked up, so an index without a font leaves the window at -1
      // and SetFont receives null.
      fontIndex = -1;
      auto* font = ParamPtr<FONT>(SendToMain(UM_GETFONTBYINDEX, wparam, 0));
      // The window shows the font it was opened for, current or not.
      if (font) fontIndex = int(intptr_t(wparam));
      SetFont(font);
      return 0;
    }
    case UM_FONTCLOSED: {
      const int index = int(intptr_t(wparam));
      if (index == -1 || index == fontIndex) {
        SetFont(nullptr);
        fontIndex = -1;
        // Posted, not sent, so the window closes after this handler and its caller are done.
        win::PostMessage(this, UM_CLOSEWINDOW, 0, 0);
        return 1;
      }
      // Indices behind a closed font move down by one: with this window on 3, closing font 1 makes
      // it 2.
      if (index < fontIndex) --fontIndex;
      return 0;
    }
    case UM_WINDOWKIND:
      return DOC_METRICS;
    case UM_GLYPHSETCHANGED: {
      const int index = int(intptr_t(wparam));
      if (view && (index == -1 || index == fontIndex)) {
        view->Relayout();
        view->MeasureLine();
        view->Invalidate();
        view->CheckSelection();
      }
      UpdateTitle();
      UpdateBar(PREVIEWUPDATE_PAIRCOUNT, 0);
      return 0;
    }
    case UM_OPTIONSCHANGED:
      if (view) {
        view->MeasureLine();
        view->UpdateScrollBars(1, 1);
        view->Invalidate();
      }
      return 0;
    case UM_OPENGLYPH:
      // The view does not say which font is meant, so the frame adds its index on the way to the
      // main window.
      return SendToMain(UM_OPENGLYPH, wparam, LParam(fontIndex));
    case UM_SETMASTER:
      SetMaster(int(lparam));
      return 0;
    case UM_SETWEIGHTS: {
      auto* weights = ParamPtr<WEIGHTVECTOR>(lparam);
      if (wparam != 0 || !weights) return -1;
      if (!view) return 0;
      // The weights are copied whatever the mode is, so they are right when preview mode returns;
      // the repaint is needed just in preview mode.
      view->weights = *weights;
      if (view->mode == PREVIEWMODE_PREVIEW) {
        view->Invalidate();
        view->MeasureLine();
      }
      return 0;
    }
    case UM_GETVISIBLEMASTERS:
      return 0;
    case UM_QUERY:
      return int(wparam) == 4 && Font() ? 1 : 0;
    case UM_COMMAND:
      switch (int(wparam)) {
        case CMD_REFRESH:
          UpdateTitle();
          if (view) view->setFocus(Qt::OtherFocusReason);
          return 0;
        case CMD_FONTCHANGEDTO:
          if (Options().ChartAutoHide) {
            // With ChartAutoHide on, a metrics window shows while its own font is the current one
            // and hides otherwise.
            const bool mine = int(lparam) == fontIndex;
            Outer()->setVisible(mine);
          }
          return 0;
        case CMD_METRICSVALUE:
          CommitEditorValue(int(lparam));
          return 0;
        default:
          return 0;
      }
    case UM_CLOSEWINDOW:
      CloseByOrder();
      return 0;
    case UM_DRAGQUERY: {
      const int kind = int(wparam);
      return kind == DRAGKIND_CELLS || kind == DRAGKIND_COLLECTION || kind == DRAGKIND_CLASS
                 ? DRAG_ACCEPT
                 : 0;
    }
    case UM_DRAGENTER:
      if (sub_ && sub_->mdiArea()) sub_->mdiArea()->setActiveSubWindow(sub_);
      activateWindow();
      return 0;
    case UM_DRAGLEAVE:
      return 0;
    case UM_DROP:
      return DropGlyphs(int(wparam), lparam);
    case UM_DRAGEND:
      // Has to arrive before UM_DROP, since DropGlyphs does nothing without a source. Each exit of
      // DropGlyphs after that test clears it again.
      dragSource = ParamPtr<QWidget>(lparam);
      return 0;
    default:
      return 0;
  }
}

// ---- drops ----

MsgResult FPREVIEW::DropGlyphs(int kind, LParam data) {
  // 1.
  QWidget* source = dragSource;
  if (!source) return 0;
  // Cells and glyph indices mean something just within one font, so a drag from another font is
  // refused with a beep.
  if (int(win::SendMessage(source, UM_GETFONT, 0, 0)) != fontIndex) {
    QApplication::beep();
    dragSource = nullptr;
    return 0;
  }
  FONT* font = g_fontList.GetFont(fontIndex);
  if (!font || !view) {
    dragSource = nullptr;
    return 0;
  }
  const Qt::KeyboardModifiers keys = HeldKeys();
  // 2. The text as 8 bits, characters above 255 as escapes.
  std::string text;
  // Glyphs are added to the end of the present text. With Ctrl held the text starts empty and the
  // dropped glyphs replace it.
  if (!(keys & Qt::ControlModifier)) text = CPreviewOptions::Escaped(Text());
  // 3. A name or value at the end still open needs a blank before a
  // character is appended.
  bool open = false;
  {
    // "AB/alpha" ends in an open name, because no blank follows the last slash; "/alpha B" does
    // not.
    const size_t cut = text.find_last_of("/\\");
    if (cut != std::string::npos && text.find(' ', cut) == std::string::npos) open = true;
  }
  // A slash starts a new name by itself, so no blank is needed in front, but the name is left open
  // for a character that may follow.
  auto appendName = [&](int32 g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->GetName()) return;
    text += '/';
    text += glyph->GetName();
    open = true;
  };
  bool made = false;
  if (kind == DRAGKIND_CLASS) {
    // 4.
    const int c = int(data);
    if (c >= 0 && c < int(font->classes.size())) {
      EXARRAY<int32> members;
      int key = font->ParseClass(&members, font->classes[size_t(c)].get());
      if (members.count > 0) {
        // Alt takes the whole class; otherwise the key glyph stands for it, or the first member if
        // the class has no key.
        if (keys & Qt::AltModifier) {
          for (int32 i = 0; i < members.count; ++i) appendName(members.items[i]);
        } else {
          if (key < 0) key = 0;
          appendName(members.items[key]);
        }
        made = true;
      }
    }
  } else {
    // 5.
    const int count = int(win::SendMessage(source, UM_DRAGSELECTION, 6, 0));
    if (count > 0) {
      if (kind == DRAGKIND_CELLS) {
        const int first = int(win::SendMessage(source, UM_DRAGSELECTION, 2, 0));
        const int last = int(win::SendMessage(source, UM_DRAGSELECTION, 4, 0));
        const bool unicode = font->IsUnicodeChart();
        for (int cell = first; cell <= last; ++cell) {
          // The selection can have gaps between its first and last cell, so the source is asked
          // about each one.
          if (!win::SendMessage(source, UM_DRAGSELECTION, 5, LParam(cell))) continue;
          const int32 g = font->GetCellGlyphIndex(cell);
          if (!font->GetGlyph(g)) continue;
          // Characters from 32 to 255 can be written as they are in an 8-bit chart. Its other
          // cells are added by glyph name.
          if (!unicode && cell >= 32 && cell <= 255) {
            // After "/alpha" the character B has to give "/alpha B", or it would be read as part
            // of the name.
            if (open) text += ' ';
            const char ch = char(cell);
            text += ch;
            // Doubled, because a single slash or backslash would begin a name or a code.
            if (ch == '/' || ch == '\\') text += ch;
            open = false;
          } else if (unicode) {
            const int32 u = font->GetCellUnicode(cell);
            // A cell without a usable code has no escape and is left out.
            if (u < 0 || u == 0xFFFF) continue;
            // Large enough for the backslash, six hex digits and the terminator; the code 0x41
            // becomes "\0041".
            char e[8];
            std::snprintf(e, sizeof e, "\\%.4X", unsigned(u));
            text += e;
            open = true;
          } else {
            appendName(g);
          }
        }
      } else if (kind == DRAGKIND_COLLECTION) {
        for (int i = 0; i < count; ++i)
          appendName(int32(win::SendMessage(source, UM_DRAGSELECTION, 2, LParam(i))));
      }
      made = true;
    }
  }
  dragSource = nullptr;
  // With nothing usable dropped, the text stays as it was, even when Ctrl asked for a replacement.
  if (!made) return 0;
  // 6.
  SetText(text.c_str());
  // This SetText overload changes the view alone, so the box has to be filled separately.
  if (bar) bar->SetBoxText(Text());
  return 0;
}

// ---- undo ----

bool FPREVIEW::CanUndoBatch() const {
  // A pending batch counts only if it belongs to the font shown here; one made for another font
  // stays out of reach.
  return Font() && BATCHUNDO::Instance().Font() == Font() && BATCHUNDO::Instance().Pending(this);
}

// Takes over the snapshot. An empty one is discarded, so it cannot take the place of an undo step
// that would do something.
void FPREVIEW::StartBatch(std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot) {
  FONT* font = Font();
  if (!font || !snapshot || snapshot->Empty()) return;
  BATCHUNDO::Instance().Push(font, std::move(snapshot), this);
}

void FPREVIEW::UndoRedo(bool redo) {
  FONT* font = Font();
  if (!font || !view) return;
  // A pending batch is undone ahead of the active glyph's own steps, as one change to the whole
  // font. Redo does not look at batches.
  if (!redo && CanUndoBatch()) {
    BATCHUNDO::Instance().Undo(this);
    SendToMain(UM_FONTCHANGED, WParam(-1), PtrParam(font));
    SendToSelf(UM_PREVIEWUPDATE, 15);
    return;
  }
  // Without a batch the command works on the active cell's glyph, so something has to be active.
  const int a = view->active;
  if (a < 0 || a >= view->cellCount || !font->undo) return;
  const int32 index = view->cells[a].glyph;
  GLYPH* glyph = font->GetGlyph(index);
  if (!glyph) return;
  std::unique_ptr<GLYPH> copy = redo ? font->undo->Redo(index) : font->undo->Undo(glyph, index);
  if (!copy) return;
  // The content is copied into the existing glyph and the object is kept, so pointers to it stay
  // valid.
  glyph->CopyFrom(copy.get());
  font->modified = 1;
  NoteChanged(index, false);
  SendToSelf(UM_PREVIEWUPDATE, 15);
}

// ---- commands ----

GLYPH* FPREVIEW::CellGlyph(int cell) const {
  // Also accepts -1, which lets callers pass view->active unchecked and read view->cells after a
  // result that is not null.
  FONT* font = Font();
  if (!font || !view || cell < 0 || cell >= view->cellCount) return nullptr;
  return font->GetGlyph(view->cells[cell].glyph);
}

int FPREVIEW::RunMacroCommand(int id) {
  RunMacroMenuEntry(MACRO_METRICS, id, [this](uint32_t m, WParam w, LParam l) { return SendToMain(m, w, l); });
  return 1;
}

// One static table serves all metrics windows, so its functions receive the window as an argument
// and must not capture one. They use p.view without a test, because OnCommand and OnUpdateCommand
// check it first.
const CommandTable<FPREVIEW>& FPREVIEW::Commands() {
  using P = FPREVIEW;
  static const auto hasFont = [](P& p, int) { return p.Font() != nullptr; };
  static const auto hasActive = [](P& p, int) {
    return p.Font() && p.view->active >= 0 && p.view->active < p.view->cellCount;
  };
  static const auto kerning = [](P& p, int) { return p.Font() && p.view->mode == PREVIEWMODE_KERNING; };
  static const auto undoRedo = [](P& p, int id) { p.UndoRedo(IsRedo(id)); };
  static const auto canUndoRedo = [](P& p, int id) {
    FONT* font = p.Font();
    // The batch makes undo available even with no cell active; the glyph's own history is asked
    // only if there is one.
    bool can = font && IsUndo(id) && p.CanUndoBatch();
    if (hasActive(p, id) && font->undo) {
      const int32 g = p.view->cells[p.view->active].glyph;
      can = can || (IsUndo(id) ? font->undo->CanUndo(g) : font->undo->CanRedo(g)) != 0;
    }
    return can;
  };
  static const auto print = [](P& p, int) { PrintPreviewLine(p.view, &p); };
  // The line laid out again after a change of its direction or measure.
  static const auto remeasure = [](P& p) {
    p.view->MeasureLine();
    p.view->UpdateScrollBars(0, 1);
    p.view->Invalidate();
  };
  static const CommandTable<P> table = {
      {CommandIds::Matching(IsZoomItem), [](P& p, int id) { p.FitPercent(FindZoomItem(id)->factor); }, hasFont,
       [](P& p, int id) { return WPREVIEW::pointSize < 0 && p.view->zoom == FindZoomItem(id)->factor ? 1 : 0; }},
      {CommandIds::Range(ID_PREVIEW_CLASS_FIRST, ID_PREVIEW_CLASS_LAST),
       [](P& p, int id) { p.CopyMetricsToClass(id - ID_PREVIEW_CLASS_FIRST); }},
      {CommandIds::Matching(IsMacroMenuId), [](P& p, int id) { p.RunMacroCommand(id); }},
      {ID_FONT_UNDO, undoRedo, canUndoRedo},
      {ID_EDIT_UNDO, undoRedo, canUndoRedo},
      {ID_FONT_REDO, undoRedo, canUndoRedo},
      {ID_EDIT_REDO, undoRedo, canUndoRedo},
      {ID_PREVIEW_MODE_PREVIEW, [](P& p, int) { p.SetMode(PREVIEWMODE_PREVIEW, true, false); }, nullptr,
       [](P& p, int) { return p.view->mode == PREVIEWMODE_PREVIEW ? 1 : 0; }},
      {ID_PREVIEW_MODE_METRICS, [](P& p, int) { p.SetMode(PREVIEWMODE_METRICS, true, false); }, nullptr,
       [](P& p, int) { return p.view->mode == PREVIEWMODE_METRICS ? 1 : 0; }},
      {ID_PREVIEW_MODE_KERNING, [](P& p, int) { p.SetMode(PREVIEWMODE_KERNING, true, false); }, nullptr,
       [](P& p, int) { return p.view->mode == PREVIEWMODE_KERNING ? 1 : 0; }},
      {ID_VIEW_PREVIEW, nullptr, [](P&, int) { return false; }, [](P&, int) { return 0; }},
      {ID_TOOL_CANCEL_MENU},
      {ID_PREVIEW_MACRO_PLACEHOLDER},
      {ID_INDICATOR_SELECTION, nullptr, nullptr, nullptr,
       [](P& p, int) {
         return p.Font() && p.bar ? QStringLiteral("Pairs: %1").arg(p.bar->pairCount) : QString();
       }},
      // Confirmed, the main frame reads the file into the view's master.
      {ID_FILE_IMPORT_METRICS, nullptr, hasFont, nullptr, nullptr,
       [](P& p, int) { return !(p.Font() && p.ConfirmDangerousOperation()); }},
      {ID_METRICS_SAVE, [](P& p, int) { p.SaveMetrics(); }, hasFont},
      {ID_METRICS_QUICK_SAVE, [](P& p, int) { p.QuickSave(); },
       [](P& p, int) { return p.Font() && p.view->mode != PREVIEWMODE_PREVIEW; }},
      {ID_METRICS_QUICK_OPEN, [](P& p, int) { p.QuickOpen(); },
       [](P& p, int) { return p.Font() && p.view->mode != PREVIEWMODE_PREVIEW && p.quickSaved; }},
      {ID_METRICS_AUTO, [](P& p, int) { p.AutoGenerate(); },
       [](P& p, int) {
         return p.Font() && (p.view->mode == PREVIEWMODE_METRICS || p.view->mode == PREVIEWMODE_KERNING);
       }},
      {ID_METRICS_RESET_KERNING, [](P& p, int) { p.ResetKerning(); }, kerning},
      // The main frame's Kerning Dialog, for the view's master.
      {ID_METRICS_KERNING_DIALOG, [](P& p, int) { CommandRegistry::Instance().Dispatch(ID_METRICS_KERNING, &p); },
       kerning},
      {ID_METRICS_EXPAND_KERNING,
       [](P& p, int) {
         FONT* font = p.Font();
         if (!font || !Hooks().main.kerningAssistance) return;
         Hooks().main.kerningAssistance(&p, font);
         // The assistant may have changed pairs anywhere, so this window handles it as a change of
         // the whole font.
         p.SendToSelf(UM_FONTCHANGED, WParam(-1), PtrParam(font));
       },
       [](P& p, int) {
         return kerning(p, 0) && !p.Font()->classes.empty() && Hooks().main.kerningAssistance;
       }},
      {ID_PREVIEW_COPY_TO_COMPOSITES, [](P& p, int) { p.CopyToComposites(); }},
      {ID_PREVIEW_RTL,
       [](P& p, int) {
         p.view->rightToLeft = p.view->rightToLeft ? 0 : 1;
         remeasure(p);
       },
       hasFont, [](P& p, int) { return p.view->rightToLeft ? 1 : 0; }},
      {ID_PREVIEW_MEASURE_LINE,
       [](P& p, int) {
         p.view->measureLine = p.view->measureLine ? 0 : 1;
         remeasure(p);
       },
       [](P& p, int) {
         FONT* font = p.Font();
         // The blend of a font with several masters has no measurement line, so the command is
         // disabled there and stays available in the two editing modes.
         return font && !(font->Masters() > 1 && p.view->mode == PREVIEWMODE_PREVIEW);
       },
       [](P& p, int) { return p.view->measureLine ? 1 : 0; }},
      {ID_PREVIEW_EXPAND_PANEL,
       [](P& p, int) {
         // Read once at the start, because SetExpanded changes the shared state while the bar
         // still needs the old one. The layout comes last, when the bar has its new height.
         const int shared = SharedExpanded();
         p.bar->expanded = shared;
         p.bar->ExpandPanel();
         p.view->SetExpanded(shared ? 0 : 1);
         p.LayoutBars();
       },
       nullptr, [](P&, int) { return SharedExpanded() ? 1 : 0; }},
      {ID_TOOL_ZOOM_IN, [](P& p, int) { p.Zoom(true); }},
      {ID_TOOL_ZOOM_FIT, [](P& p, int) { p.Zoom(false); }},
      {ID_NEXTGLYPH,
       [](P& p, int) {
         if (p.view->active >= 0) p.view->Select(p.view->active + 1);
       },
       [](P& p, int) {
         const int a = p.view->active;
         // With 5 cells, metrics mode can step forward from cell 3 to 4. Kerning mode stops at 3,
         // since the last pair is made of cells 3 and 4.
         return p.view->mode == PREVIEWMODE_METRICS   ? a >= 0 && a < p.view->cellCount - 1
                : p.view->mode == PREVIEWMODE_KERNING ? a >= 0 && a < p.view->cellCount - 2
                                                      : false;
       }},
      {ID_PREVGLYPH,
       [](P& p, int) {
         if (p.view->active > 0) p.view->Select(p.view->active - 1);
       },
       [](P& p, int) { return p.view->mode != PREVIEWMODE_PREVIEW && p.view->active > 0; }},
      // Enabled here; the main frame runs them.
      {ID_GLYPH_SHOW_FONT_WINDOW, nullptr, hasActive, nullptr, nullptr, PassOn<P>},
      {ID_TOOLS_TRANSFORM, nullptr, [](P& p, int id) { return hasActive(p, id) && p.view->mode != PREVIEWMODE_PREVIEW; },
       nullptr, nullptr, PassOn<P>},
      {ID_FILE_PRINT, print, [](P& p, int) { return p.Font() && p.view->cellCount > 0; }},
      {ID_METRICS_PRINT, print, hasFont},
  };
  return table;
}

// Nothing is handled before the view is made.
bool FPREVIEW::HasCommandHandler(int id) const { return Commands().Has(id); }
// The view test has to come first, as the table's functions use p.view directly.
bool FPREVIEW::OnCommand(int id) { return view && Commands().Run(*this, id); }
bool FPREVIEW::OnUpdateCommand(CmdUI& ui) { return view && Commands().Update(*this, ui); }

// ---- life ----

void FPREVIEW::FollowArea() {
  FrameShown(&active_, [this](bool activate, bool other) { OnMdiActivate(activate, other); });
  UpdateTitle();
}

void FPREVIEW::OnMdiActivate(bool activate, bool) {
  // The main frame follows the document area's activation itself; the
  // window only keeps its toolbar's states current while it is active.
  active_ = activate;
  // Refreshed at once, so the buttons do not show old states until the next idle moment.
  if (activate && toolbar) toolbar->UpdateCmdUI(this);
}

void FPREVIEW::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FollowArea();
  // Outside an MDI area no activation will come, so the window counts as active from the moment it
  // is shown.
  if (!sub_) active_ = true;
}

void FPREVIEW::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // The frame has no use for the keyboard itself; keys belong to the view.
  PassFocus(view);
}

void FPREVIEW::closeEvent(QCloseEvent* event) { FrameClose(event); }

// Does not refuse the close; it just tells the main window, passing the frame so that it knows
// which window is going.
bool FPREVIEW::CloseAsked() {
  SendToMain(UM_PREVIEWCLOSED, 0, PtrParam(this));
  return true;
}
