// The main frame's own window events and small commands: the 500 ms tick,
// dropped files, tablet pressure and proximity, system colour changes, the
// Primitives panel, the panel and bar switches without a window of their
// own, the window tabs and the window list; and the routing of the frame's
// messages to the Glyph menu and multiple-master commands.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabletEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/customize.h"
#include "app/fmain.h"
#include "app/fmain_layers.h"
#include "app/fmaincmds.h"
#include "app/otpanelhub.h"
#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "app/resources.h"
#include "app/transformpanel.h"
#include "session/fontlist.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/options.h"
#include "opentype/otfeaturefile.h"
#include "platform/profile.h"
#include "ui/commandids.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/hooks.h"
#include "ui/menuids.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"
#include "ui/paint/paint_resources.h"
#include "ui/panelstate.h"
#include "ui/progress.h"
#include "ui/splash.h"

namespace {

// Runs the main frame's small commands and reacts to its events. The constructor makes the object
// an event filter of the frame and the application; OnCreate later builds the panels and registers
// two idle handlers that keep them in step with the active document. Commands run through one
// static table that pairs an id with a run function and, where needed, enable and check functions.
// The frame's messages come through OnCommandMessage, OnQuery and OnMessage, which tell through
// handled whether they knew the code. The panels' frames sit in guarded pointers that can be null,
// so code tests them before use.
constexpr int kPrimitivesNotice = PANELSTATE_PRIMITIVES_SHOWN;
constexpr int kTransformationNotice = PANELSTATE_TRANSFORM_SHOWN;

}  // namespace

CMainCommands::CMainCommands(FMAIN* frame) : frame_(frame) {
  frame_->setAcceptDrops(true);
  // Qt asks the application's filters first and the object's own filters next, so an event of the
  // frame can pass eventFilter twice. Returning true in the first pass stops the second; a branch
  // that returns false must bear being run again.
  frame_->installEventFilter(this);
  // Proximity reaches only the application; pressure comes with the
  // events of the window under the pen.
  if (qApp) qApp->installEventFilter(this);
}

CMainCommands::~CMainCommands() {
  // qApp is null once the application object is gone. The QPointers likewise turn null when the
  // frames were destroyed elsewhere, so neither frame is deleted twice.
  if (qApp) qApp->removeEventFilter(this);
  if (primFrame_) delete primFrame_.data();
  if (transformFrame_) delete transformFrame_.data();
}

// Builds the Primitives panel hidden and hands its kept flag to the frame. The panel is not shown
// here: the second idle handler does that once a glyph window is active.
void CMainCommands::OnCreate() {
  Profile& profile = Profile::Instance();
  auto* frame = new CTTFrame(frame_);
  frame->dialog = std::make_unique<CPrimWindow>();
  frame->dialogId = 537;
  frame->closeNotice = kPrimitivesNotice;
  // Without a kept place the panel goes to the document area's right edge
  // when it first shows (the main window is not laid out yet).
  primDefaultPlace_ = !profile.Contains("General", "PrimitivesPosX");
  // With no kept place, 0, 0 is only provisional, as primDefaultPlace_ makes ShowPrimitives move
  // the panel later. A kept place is clamped because the screen layout may have changed between
  // runs.
  int x = profile.GetInt("General", "PrimitivesPosX", 0);
  int y = profile.GetInt("General", "PrimitivesPosY", 0);
  ClampToWorkArea(&x, &y);
  static_cast<CPrimWindow*>(frame->dialog.get())->EnsureInitialised();
  // When Create fails, primFrame_ stays null and the Primitives methods and handlers below return
  // without doing anything.
  if (frame->Create(QStringLiteral("Primitives"), QPoint(x, y))) {
    frame->hide();
    primFrame_ = frame;
    frame_->AddFloatingFrame(frame);
  } else {
    delete frame;
  }
  // PanelShown is asked about this same notice by the idle handler and by SavePanels, so the kept
  // flag must be in place before either runs.
  frame_->OnMessage(UM_PANELSTATE, kPrimitivesNotice, profile.GetInt("General", "PrimitivesState", 0));
  // The panel may already have been made by an earlier call to CreateTransformationPanel; a second
  // call would replace the pointer and leave two frames.
  if (!transformFrame_) CreateTransformationPanel();
  // The Transformation panel's Apply follows the active window; a glyph
  // window that becomes active refreshes the panel.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    Transformation* panel = TransformationPanel(transformFrame_);
    if (!panel) return;
    QWidget* doc = frame_->ActiveDocument();
    const int kind = ActiveKind();
    bool enable = false;
    // A glyph or metrics window counts only with a current glyph, for which UM_GETGLYPH answers 0
    // or more. A font window needs at least one selected cell.
    if (kind == WINDOWKIND_GLYPH || kind == WINDOWKIND_METRICS)
      enable = doc && win::SendMessage(doc, UM_GETGLYPH, 0, 0) >= 0;
    else if (kind == WINDOWKIND_FONT)
      enable = dynamic_cast<CFontWindowState*>(doc) && !dynamic_cast<CFontWindowState*>(doc)->SelectedCells().empty();
    // Idle handlers run over and over, so the last document is remembered and the panel is told
    // only about a change. Windows of other kinds are remembered too: going from glyph window A to
    // a font window and back to A refreshes the panel again.
    if (doc != transformActive_.data()) {
      transformActive_ = doc;
      if (kind == WINDOWKIND_GLYPH) panel->OnWindowActivated(doc);
    }
    panel->EnableApply(enable);
  });
  // The panel shows while a glyph window is active and the user left it
  // open.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    if (!primFrame_) return;
    // The user's wish and the active window's kind are kept apart. Hiding the panel here does not
    // touch the flag, so the panel comes back with the next glyph window.
    const bool want = frame_->PanelShown(kPrimitivesNotice) && ActiveKind() == WINDOWKIND_GLYPH;
    // Acting only on a difference keeps KeepOnScreen from running on every idle pass.
    if (want != primFrame_->isVisible()) ShowPrimitives(want);
  });
}

// The result is null when no frame could be made. The frame is shown only for a kept nonzero
// state, so it stays hidden on a first run.
QWidget* CMainCommands::CreateTransformationPanel() {
  transformFrame_ = CreateTransformationFrame(frame_);
  if (Profile::Instance().GetInt("General", "TransformationState", 0) && transformFrame_) transformFrame_->show();
  return transformFrame_.data();
}

// The two shown flags come from different sources. Transformation's visibility is the user's
// choice, but Primitives is also hidden whenever no glyph window is active, so its flag is read
// from PanelShown; isVisible would lose the choice when the program closes over a font window.
void CMainCommands::SavePanels() {
  Profile& profile = Profile::Instance();
  if (transformFrame_) {
    profile.WriteInt("General", "TransformationPosX", transformFrame_->frameGeometry().x());
    profile.WriteInt("General", "TransformationPosY", transformFrame_->frameGeometry().y());
    profile.WriteInt("General", "TransformationState", transformFrame_->isVisible() ? 1 : 0);
  }
  if (!primFrame_) return;
  profile.WriteInt("General", "PrimitivesPosX", primFrame_->frameGeometry().x());
  profile.WriteInt("General", "PrimitivesPosY", primFrame_->frameGeometry().y());
  profile.WriteInt("General", "PrimitivesState", frame_->PanelShown(kPrimitivesNotice));
}

CPrimWindow* CMainCommands::PrimitivesPanel() const {
  // The cast holds because OnCreate puts a CPrimWindow into this frame before primFrame_ is set.
  return primFrame_ ? static_cast<CPrimWindow*>(primFrame_->dialog.get()) : nullptr;
}

void CMainCommands::ShowPrimitives(bool show) {
  if (!primFrame_) return;
  if (show) {
    QWidget* mdi = frame_->MdiClient();
    // The default place is used once, and only when the document area is visible and so has a real
    // position; until then the flag stays set for a later show. For an area at 100, 150 that is
    // 1200 wide and a panel 200 wide, right() is 1299, so the panel goes to x = 1299 - 200 - 8 =
    // 1091 and y = 150 + 276 = 426.
    if (primDefaultPlace_ && mdi && mdi->isVisible()) {
      primDefaultPlace_ = false;
      const QRect client(mdi->mapToGlobal(QPoint(0, 0)), mdi->size());
      primFrame_->move(client.right() - primFrame_->width() - 8, client.top() + 276);
    }
    KeepOnScreen(primFrame_);
  }
  primFrame_->setVisible(show);
}

void CMainCommands::TogglePrimitives() {
  if (!primFrame_) return;
  const bool show = !primFrame_->isVisible();
  ShowPrimitives(show);
  // The frame must learn the new state as well: the idle handler compares the panel with
  // PanelShown and would otherwise undo the toggle on its next pass.
  frame_->OnMessage(UM_PANELSTATE, kPrimitivesNotice, show ? 1 : 0);
}

// ---- Commands ----

namespace {

// The flags of the multiple-master commands.
struct MasterCounts {
  FONT* font;
  int masters;
  int axes;
};
// A null font gives zero masters and axes, and a font without axis data gives zero axes, so the
// enable functions can compare the counts without testing pointers first.
MasterCounts Counts(FONT* font) {
  return {font, font ? font->Masters() : 0, font && font->axis ? font->axis->axisCount : 0};
}

}  // namespace

// The lambdas capture nothing and get the object as c, so one table built on the first call serves
// any instance. Entries that need a dialog are enabled only once its hook in Hooks().main is set.
const CommandTable<CMainCommands>& CMainCommands::Commands() {
  using C = CMainCommands;
  static const CommandTable<C> own = {
      {ID_GLYPH_CHOOSE, [](C& c, int) { c.ChooseGlyph(); },
       [](C& c, int) { return c.frame_->ActiveDocument() && g_fontList.Count() >= 1 && c.CurrentFont(); }},
      {ID_GLYPH_RENAME, [](C& c, int) { c.RenameGlyph(); },
       [](C& c, int) { return g_fontList.Count() >= 1 && c.frame_->OnMessage(UM_GETCURRENTGLYPH, 0, 0) >= 0; }},
      {ID_GLYPH_GENERATE_UNICODE, [](C& c, int) { c.GenerateNamesOrUnicodes(false); }},
      {ID_GLYPH_GENERATE_NAMES, [](C& c, int) { c.GenerateNamesOrUnicodes(true); }},
      {ID_GLYPH_CLEAR_UNICODE, [](C& c, int) { c.ClearUnicodes(); }},
      {ID_GLYPH_GENERATE_GLYPHS, [](C& c, int) { c.GenerateGlyphs(); },
       [](C& c, int) { return c.CurrentFont() != nullptr; }},
      // The glyph and metrics windows' Show Font Window.
      {ID_GLYPH_SHOW_FONT_WINDOW, [](C& c, int) { c.ShowFontWindowOfActive(); },
       [](C& c, int) { return c.ActiveKind() == WINDOWKIND_GLYPH || c.ActiveKind() == WINDOWKIND_METRICS; }},
      {ID_TOOLS_OPTIONS, [](C& c, int) { c.Options(-1); }, [](C&, int) { return bool(Hooks().main.options); }},
      {ID_TOOLS_KERNING_ASSISTANCE, [](C& c, int) { c.KerningAssistance(); },
       [](C&, int) { return bool(Hooks().main.kerningAssistance); }},
      {ID_TOOLS_METRICS_ASSISTANCE, [](C& c, int) { c.MetricsAssistance(); },
       [](C& c, int) { return Hooks().main.metricsAssistance && c.frame_->ActiveDocument() && c.CurrentFont(); }},
      // Always, once the dialog is there: without a font it opens nothing.
      {ID_METRICS_KERNING, [](C& c, int) { c.KerningDialogCommand(); },
       [](C&, int) { return bool(Hooks().main.kerningDialog); }},
      {ID_WINDOW_PRIMITIVES, [](C& c, int) { c.TogglePrimitives(); },
       [](C& c, int) { return c.primFrame_ && c.ActiveKind() == WINDOWKIND_GLYPH && c.CurrentFont(); },
       [](C& c, int) { return c.primFrame_ && c.primFrame_->isVisible() ? 1 : 0; }},
      {ID_WINDOW_TRANSFORMATION,
       [](C& c, int) {
         if (!c.transformFrame_) return;
         // Here visibility itself is the state to flip; no idle handler shows or hides this frame,
         // unlike the Primitives panel.
         const bool show = !c.transformFrame_->isVisible();
         c.transformFrame_->setVisible(show);
         c.frame_->OnMessage(UM_PANELSTATE, kTransformationNotice, show ? 1 : 0);
       },
       [](C& c, int) { return c.transformFrame_ != nullptr; },
       [](C& c, int) { return c.transformFrame_ && c.transformFrame_->isVisible() ? 1 : 0; }},
      {ID_WINDOW_EDIT_LAYERS, [](C& c, int) { LayersPanelToggle(c.frame_); },
       [](C& c, int) { return LayersPanelFrame() && c.ActiveKind() == WINDOWKIND_GLYPH && c.CurrentFont(); },
       [](C&, int) { return LayersPanelVisible() ? 1 : 0; }},
      {ID_WINDOW_FONTS,
       [](C& c, int) {
         // isHidden is true only for a bar that was itself hidden. isVisible would also be false
         // while the main window is hidden, and the toggle would then go the wrong way. The check
         // mark below uses the same test.
         if (QDockWidget* bar = c.frame_->DockBarById(ID_BAR_FONTS)) bar->setVisible(bar->isHidden());
       },
       [](C& c, int) { return c.frame_->DockBarById(ID_BAR_FONTS) != nullptr; },
       [](C& c, int) {
         QDockWidget* bar = c.frame_->DockBarById(ID_BAR_FONTS);
         return bar && !bar->isHidden() ? 1 : 0;
       }},
      {ID_TOOLBARS_AUTOHIDE,
       [](C& c, int) {
         if (!g_options) return;
         g_options->HideToolbars = !g_options->HideToolbars;
         // The option takes effect at once on this one toolbar, which may be absent; the option is
         // flipped all the same.
         if (QToolBar* tools = c.frame_->ToolBarById(ID_BAR_TOOLS)) tools->setVisible(!g_options->HideToolbars);
       },
       nullptr, [](C&, int) { return g_options && g_options->HideToolbars ? 1 : 0; }},
      {ID_WINDOW_TABS,
       [](C& c, int) {
         // The check mark reads windowTabs_ and not the area's view mode, so a change of the mode
         // made elsewhere must update this flag too.
         c.windowTabs_ = !c.windowTabs_;
         c.frame_->MdiClient()->setViewMode(c.windowTabs_ ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
         if (c.windowTabs_) c.frame_->MdiClient()->setTabPosition(QTabWidget::South);
       },
       nullptr, [](C& c, int) { return c.windowTabs_ ? 1 : 0; }},
      {ID_WINDOW_MANAGER, [](C& c, int) { c.ShowWindowList(); }},
      // The Masters and Axis panels.
      {ID_WINDOW_MASTERS,
       [](C& c, int) {
         if (c.masters_) c.masters_->Show(!c.masters_->IsShown());
       },
       [](C& c, int) {
         return c.masters_ && c.ActiveKind() != WINDOWKIND_FONT && Counts(c.CurrentFont()).masters > 1;
       },
       [](C& c, int) { return c.masters_ && c.masters_->IsShown() ? 1 : 0; }},
      {ID_WINDOW_AXIS,
       [](C& c, int) {
         if (c.axis_) c.axis_->Show(!c.axis_->IsShown());
       },
       // Over a font window only beside the OpenType preview.
      [](C& c, int) {
        return c.axis_ && Counts(c.CurrentFont()).masters >= 2 &&
               (c.ActiveKind() != WINDOWKIND_FONT || OTPanelVisible());
      },
       [](C& c, int) { return c.axis_ && c.axis_->IsShown() ? 1 : 0; }},
      {ID_MM_DEFINE_AXIS, [](C& c, int) { c.DefineNewAxis(); },
       [](C& c, int) {
         const MasterCounts n = Counts(c.CurrentFont());
         // A font with no axis yet counts as 0 and may get its first one. The comparison is
         // strict, so the command goes off once the design holds kMaxAxes.
         return Hooks().main.addAxis && n.font && n.axes < MM_DESIGN::kMaxAxes;
       }},
      {ID_MM_REMOVE_AXIS, [](C& c, int) { c.RemoveAxis(); },
       [](C& c, int) { return Hooks().main.removeAxis && Counts(c.CurrentFont()).axes >= 1; }},
      {ID_MM_GENERATE_INSTANCE, [](C& c, int) { c.GenerateInstance(); },
       [](C& c, int) { return Hooks().main.generateInstance && Counts(c.CurrentFont()).axes >= 1; }},
      {ID_MM_EDIT_AXIS_GRAPH, [](C& c, int) { c.EditAxisGraph(); },
       [](C& c, int) { return Hooks().main.editAxisGraph && Counts(c.CurrentFont()).axes >= 1; }},
      {ID_MM_MODIFY_AXIS_NAMES, [](C& c, int) { c.ModifyAxisNames(); },
       [](C& c, int) { return Hooks().main.modifyAxisNames && Counts(c.CurrentFont()).axes >= 1; }},
      {ID_MM_ASSIGN_MASTER, [](C& c, int) { c.AssignMaster(); },
       [](C& c, int) { return Hooks().main.assignMaster && Counts(c.CurrentFont()).masters > 1; }},
      {ID_TOOLS_BLEND_FONTS, [](C& c, int) { c.BlendFonts(); },
       [](C&, int) { return Hooks().main.blendFonts && g_fontList.Count() > 1; }},
      {ID_TOOLS_ASSIGN_MASK, [](C& c, int) { c.AssignMask(); },
       [](C& c, int) { return Hooks().main.assignMask && c.CurrentFont(); }},
  };
  // Both joined tables are function-local statics finished before this one, so the pointers given
  // to Join stay valid.
  static const CommandTable<C> table = CommandTable<C>::Join({&own, &TransformCommands()});
  return table;
}

bool CMainCommands::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CMainCommands::OnCommand(int id) { return Commands().Run(*this, id); }
bool CMainCommands::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---- Messages ----

MsgResult CMainCommands::OnCommandMessage(int sub, LParam a, bool* handled) {
  *handled = true;
  // A known sub-code counts as handled even when it has no effect, such as a primitive placed
  // while no glyph window is active. Only the default branch clears handled.
  switch (sub) {
    case CMD_PLACEPRIMITIVE:
      // The active glyph window's primitive tool takes it over.
      if (PRIM_BASE* primitive = g_primRegistry.Get(int(a)); primitive && ActiveKind() == WINDOWKIND_GLYPH)
        frame_->SendToActiveDocument(UM_COMMAND, CMD_PLACEPRIMITIVE, PtrParam(primitive));
      return 0;
    case CMD_TRANSFORMSELECT:
      if (Transformation* panel = TransformationPanel(transformFrame_)) panel->ShowOperation(int(a));
      return 0;
    // The parameter carries the address of a double, so the sender must keep that value alive
    // until the call returns.
    case CMD_TRANSFORMPARAMS:
      if (Transformation* panel = TransformationPanel(transformFrame_)) panel->ShowAmount(ParamPtr<double>(a));
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

MsgResult CMainCommands::OnQuery(int sub, LParam, bool* handled) {
  *handled = true;
  // For the last two queries -1 means that there is nothing to report. It differs from the 0 of an
  // unknown sub-code, which the caller tells apart by handled.
  switch (sub) {
    case QUERY_MASTERSSHOWN:
      return masters_ && masters_->IsShown() ? 1 : 0;
    case QUERY_AXISSHOWN:
      return axis_ && axis_->IsShown() ? 1 : 0;
    case QUERY_AXISAUTOALIGN:
      return axis_ ? axis_->AutoAlign() : -1;
    case QUERY_CURRENTMASTER: {
      FONT* font = CurrentFont();
      return masters_ && font && font->Masters() > 1 ? masters_->CurrentMaster() : -1;
    }
    default:
      *handled = false;
      return 0;
  }
}

MsgResult CMainCommands::OnMessage(uint32_t id, WParam, LParam lparam, bool* handled) {
  *handled = true;
  switch (id) {
    case WT_PROXIMITY:
      // Only the low word tells whether the pen entered the context; the high word reports
      // hardware proximity. An lparam of 0x00010000 therefore gives 0, and 0x00010001 gives 1.
      TabletState().inContext = int(lparam & 0xFFFF);
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

void CMainCommands::OnPanelState(int sub, LParam v) {
  if (sub == PANELSTATE_EDITTOOL)
    if (CPrimWindow* panel = PrimitivesPanel()) panel->EnablePlace(int(v));
}

void CMainCommands::OnTimer37() {
  ticks_++;
  // Every fifth tick the open-font list's periodic hook would run; it has
  // nothing to do.
  if (Transformation* panel = TransformationPanel(transformFrame_); panel && transformFrame_->isVisible()) {
    // The buttons are refreshed only while the panel can be seen. The one-action button needs just
    // a target, while the other also needs an action applied before and a current font.
    const bool target = ActiveHasTarget();
    panel->again->setEnabled(TransformAgainEnabled());
    panel->oneAction->setEnabled(target);
  }
}

// Looks for the first font window that shows the active document's font, brings it forward and
// passes the glyph on. When the font has no such window, nothing happens; none is opened.
void CMainCommands::ShowFontWindowOfActive() {
  QWidget* doc = frame_->ActiveDocument();
  if (!doc) return;
  int font = int(win::SendMessage(doc, UM_GETFONT, 0, 0));
  const int glyph = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
  // A document that names no font of its own falls back to the list's current font.
  if (font < 0) font = g_fontList.current;
  for (QWidget* w : frame_->DocumentWindows()) {
    if (win::SendMessage(w, UM_WINDOWKIND, 0, 0) != WINDOWKIND_FONT) continue;
    if (int(win::SendMessage(w, UM_GETFONT, 0, 0)) != font) continue;
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w);
    // A document window may be the MDI sub-window itself or the widget inside one; both forms are
    // resolved here.
    if (!sub) sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (sub) {
      if (sub->isMinimized()) sub->showNormal();
      frame_->MdiClient()->setActiveSubWindow(sub);
    }
    win::SendMessage(w, UM_SETGLYPH, WParam(glyph), 0);
    return;
  }
}

void CMainCommands::ShowWindowList() {
  QDialog dlg(frame_);
  dlg.setWindowTitle(QStringLiteral("Windows"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* list = new QListWidget(&dlg);
  layout->addWidget(list);
  // The list is filled in the order of this snapshot and is not sorted, so row k stays the window
  // subs[k] after the dialog closes.
  const QList<QMdiSubWindow*> subs = frame_->MdiClient()->subWindowList();
  for (QMdiSubWindow* sub : subs) list->addItem(sub->windowTitle());
  if (QMdiSubWindow* active = frame_->MdiClient()->activeSubWindow())
    list->setCurrentRow(int(subs.indexOf(active)));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Activate"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
  if (dlg.exec() != QDialog::Accepted) return;
  const int row = list->currentRow();
  // The row is -1 when the list has no current item, as with no document windows at all.
  if (row >= 0 && row < subs.size()) {
    QMdiSubWindow* sub = subs[row];
    if (sub->isMinimized()) sub->showNormal();
    frame_->MdiClient()->setActiveSubWindow(sub);
  }
}

// ---- The toolbars' menu and the popup hook ----

namespace {

// Puts the user toolbars that exist in place of the slot items.
void FillToolbarList(FMAIN* frame, QMenu* menu) {
  // The new items go before the first separator or the auto-hide item, whichever comes first. If
  // the menu has neither, before stays null and insertAction appends them. The loop walks a copy
  // of the action list, so removing items during it is sound.
  QAction* before = nullptr;
  for (QAction* a : menu->actions()) {
    const int id = CommandIdOf(a);
    if (id >= ID_TOOLBARS_SLOT_FIRST && id <= ID_TOOLBARS_SLOT_LAST) {
      menu->removeAction(a);
    } else if (!before && (a->isSeparator() || id == ID_TOOLBARS_AUTOHIDE)) {
      before = a;
    }
  }
  // One offset ties a slot to its toolbar: k = 2 pairs ID_USERTOOLBAR_FIRST + 2 with
  // ID_TOOLBARS_SLOT_FIRST + 2. Missing toolbars are skipped, so the menu shows no gaps.
  for (int k = 0; k <= ID_TOOLBARS_SLOT_LAST - ID_TOOLBARS_SLOT_FIRST; k++) {
    QToolBar* bar = frame->ToolBarById(ID_USERTOOLBAR_FIRST + k);
    if (!bar) continue;
    QAction* a = CommandRegistry::Instance().Register(ID_TOOLBARS_SLOT_FIRST + k, bar->windowTitle());
    // The title is set on every fill, so a renamed toolbar appears under its present name.
    a->setText(bar->windowTitle());
    a->setCheckable(true);
    menu->insertAction(before, a);
  }
}

}  // namespace

// The resource is a top menu whose first submenu is the real popup. The result is null when the
// resource or its submenu is missing, and otherwise may be used only until the menu has closed.
QMenu* CMainCommands::ShowToolbarsMenu(QPoint at) {
  QMenu* top = LoadMenuResource(IDR_TOOLBARS_MENU);
  if (!top) return nullptr;
  QMenu* sub = nullptr;
  for (QAction* a : top->actions())
    if (a->menu()) {
      sub = a->menu();
      break;
    }
  if (!sub) {
    delete top;
    return nullptr;
  }
  FillToolbarList(frame_, sub);
  // The submenu lives inside top, so top must outlast the popup. The deletion is deferred because
  // the signal comes from the submenu itself, which must not be destroyed while emitting.
  QObject::connect(sub, &QMenu::aboutToHide, top, &QObject::deleteLater);
  ShowPopupMenu(sub, at.x(), at.y(), frame_);
  return sub;
}

// Runs from the Show event of any menu in the application, so it must leave menus without the two
// special ids unchanged.
void CMainCommands::PreparePopup(QMenu* menu) {
  const bool customizing = frame_->CustomizeDialog() != nullptr;
  const bool tracer = g_options && g_options->tracerPresent;
  for (QAction* a : menu->actions()) {
    const int id = CommandIdOf(a);
    // Removed from this popup only: the command may have a toolbar button.
    if (id == ID_BITMAP_TRACE && !tracer && !customizing) menu->removeAction(a);
    if (id != ID_VIEW_TOOLBARS) continue;
    if (customizing) {
      // The menu is just being shown, so the close waits for the event loop. With menu as the
      // context object, the call is dropped if the menu is destroyed first.
      QTimer::singleShot(0, menu, &QMenu::close);
      return;
    }
    // clear() can delete the actions that the loop's copied list still points to, so the function
    // must return after this branch and not go on to the next item.
    menu->clear();
    if (QMenu* top = LoadMenuResource(IDR_TOOLBARS_MENU)) {
      for (QAction* item : top->actions())
        if (QMenu* sub = item->menu()) {
          // addAction shares the action without taking ownership, so the loaded menu has to live
          // as long as this popup shows; hence the deferred delete below.
          for (QAction* x : sub->actions()) menu->addAction(x);
          break;
        }
      FillToolbarList(frame_, menu);
      QObject::connect(menu, &QMenu::aboutToHide, top, &QObject::deleteLater);
    }
    return;
  }
}

// ---- Dropped files, tablet, colours ----

int CMainCommands::OpenDroppedFiles(const QStringList& paths) {
  // An operation's progress pump lets the drop through; opening now would
  // change the font list under it.
  if (ProgressLevel() > 0) {
    QApplication::beep();
    return 0;
  }
  // A file that fails to open is not counted and does not stop the ones after it.
  int opened = 0;
  for (const QString& path : paths)
    if (frame_->OpenFontFile(path, 2)) opened++;
  return opened;
}

// Returns true only for accepted drags, drops on the frame and the toolbars' menu. Other events
// are merely observed and go on to their widget.
bool CMainCommands::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == frame_) {
        // Enter and move events both derive from QDropEvent, so one cast serves the two. Without
        // acceptance here Qt would not deliver the drop.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
          drag->acceptProposedAction();
          return true;
        }
      }
      break;
    case QEvent::Drop:
      if (watched == frame_) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drag test accepts any URLs, but only local files are kept here. A drop of web links
        // alone gives an empty list, and nothing is opened.
        QStringList paths;
        if (drop->mimeData())
          for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
        drop->acceptProposedAction();
        OpenDroppedFiles(paths);
        return true;
      }
      break;
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
      // Either event proves that a tablet exists, so present is set even when the pen leaves; only
      // inContext follows the direction.
      TabletState().present = 1;
      TabletState().inContext = event->type() == QEvent::TabletEnterProximity ? 1 : 0;
      break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
      auto* w = qobject_cast<QWidget*>(watched);
      // The application filter sees the pen events of all windows. isAncestorOf accepts only
      // widgets within the frame's own window, so the pen over a separate top-level window does
      // not change the pressure.
      if (w && (w == frame_ || frame_->isAncestorOf(w))) {
        auto* tablet = static_cast<QTabletEvent*>(event);
        TabletState().present = 1;
        // A pen that sends these events is in reach, so the state is right even if no proximity
        // event came first.
        TabletState().inContext = 1;
        TabletState().pressure = TabletPressureFromUnit(tablet->pressure());
      }
      break;
    }
    case QEvent::ContextMenu:
      // Over a toolbar of the frame: the toolbars' menu.
      if (watched == frame_) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // childAt gives the deepest widget, perhaps a button on the toolbar, so the search climbs
        // the parents until it meets a toolbar or the frame.
        for (QWidget* w = frame_->childAt(menuEvent->pos()); w && w != frame_; w = w->parentWidget())
          if (qobject_cast<QToolBar*>(w)) {
            ShowToolbarsMenu(menuEvent->globalPos());
            return true;
          }
      }
      break;
    case QEvent::Show:
      if (auto* menu = qobject_cast<QMenu*>(watched)) PreparePopup(menu);
      break;
    // Many widgets get a palette event for one change of colours; the test for the frame avoids
    // rebuilding the resources for each of them.
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
      // The system colours changed: the pens and brushes made from them.
      if (watched == frame_ && g_paintResources) g_paintResources->OnSysColorChange();
      break;
    default:
      break;
  }
  return false;
}
