// FGEDIT: creation, the bars and their stored placement, the meter panel,
// activation, the window's messages, drops and the master list.
#include "glyphwindow/fgedit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "glyphwindow/dialogbar.h"
#include "glyphwindow/markswnd.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "model/composition.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/profile.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/dragwnd.h"
#include "ui/mdifollow.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/splash.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"

namespace {

// A stored dock number that is none of the four named here, such as one damaged in the profile,
// falls to the top area, so a bar with a bad setting still gets a place.
Qt::DockWidgetArea AreaOf(int dock) {
  switch (dock) {
    case DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
  }
}

// The reverse of AreaOf, except that an area outside the four gives 0 and not the top. The save
// methods read 0 as "not docked anywhere now" and write the last known dock in its place.
int DockOf(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::LeftDockWidgetArea: return DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return DOCKBAR_BOTTOM;
    case Qt::TopDockWidgetArea: return DOCKBAR_TOP;
    default: return 0;
  }
}

Profile& Settings() { return Profile::Instance(); }

int ReadInt(const char* key, int fallback) { return Settings().GetInt("General", key, fallback); }

void Clamp(int* x, int* y) { ClampToWorkArea(x, y); }

// The meter panel's fields: position, relative position, distance and the
// two measurements.
const int kMeterFields[] = {IDC_METER_POSITION, IDC_METER_RELATIVE, IDC_METER_DISTANCE,
                            IDC_METER_VALUE1, IDC_METER_VALUE2};

}  // namespace

// Creation has two stages: the constructor sets the title and dock options, and Create builds the
// children and may fail. After a failure the half-built window is deleted here, so the caller gets
// a finished window or null.
QWidget* CreateGlyphWindow() {
  auto* window = new FGEDIT;
  if (!window->Create()) {
    delete window;
    return nullptr;
  }
  return window;
}

FGEDIT::FGEDIT(QWidget* parent) : CCompleteEditFrame(parent), DocumentFrame(this) {
  contextMenuId = IDR_GLYPH_WINDOW_MENU;
  setWindowTitle(QString::fromStdString(LoadResString(IDS_GLYPH_WINDOW_TITLE)));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
}

// This also runs for a window whose Create failed, so the panel and the view may both be missing.
// The tools are deleted here, while the view that holds them still exists, and not left to the
// base classes.
FGEDIT::~FGEDIT() {
  if (meterPanel) delete meterPanel.data();
  if (view) view->DeleteTools();
}

// The steps depend on each other. The children come first because the buttons, the dialog bar and
// the meter panel's height and default place use them; the idle handler comes last, so a failed
// creation leaves none registered for this window.
bool FGEDIT::Create() {
  // 1.
  meterVisible = ReadInt("Meter_BarVisible", 0) != 0;
  zoomBarVisible = ReadInt("Local_BarVisible", 1) != 0;
  // 2. The complete frame's children with the zoom bar and the dialog bar.
  if (!CreateChildren()) return false;
  // 3.
  win::SendMessage(dialogBar, UM_BARREQUEST, BARREQUEST_ENABLEMASTERS, 0);
  SetButtonImage(meterButton, meterVisible ? kBmpMeterShown : kBmpMeterHidden);
  // 4.
  ShowMeterPanel(meterVisible);
  // 5. The Paint bar, hidden until the Tintavale mode shows it.
  paintTools = new QToolBar(QString::fromStdString(LoadResString(IDS_PAINT_BAR_TITLE)));
  FillToolBar(paintTools, IDR_PAINT_TOOLBAR);
  paintBar = MakeBar(ID_BAR_PAINT, QString::fromStdString(LoadResString(IDS_PAINT_BAR_TITLE)),
                     paintTools, Qt::AllDockWidgetAreas);
  paintBar->hide();
  // Without a stored place the bar floats at the view's top-left, taken
  // when it is first placed (the window has no place on the screen yet).
  paintX = ReadInt("Paint_BarPosX", INT_MIN);
  paintY = ReadInt("Paint_BarPosY", INT_MIN);
  paintWidth = ReadInt("Paint_BarWidth", 100);
  paintHeight = ReadInt("Paint_BarHeight", 100);
  paintFloat = ReadInt("Paint_BarFloat", 1);
  paintDock = ReadInt("Paint_BarDock", DOCKBAR_LEFT);
  // INT_MIN marks a place that was never stored, and ShowBar tests for it later. Clamping it here
  // would turn it into an ordinary screen position, and the bar would no longer open at the view's
  // corner.
  if (paintFloat && paintX != INT_MIN && paintY != INT_MIN) Clamp(&paintX, &paintY);
  // 6. The Edit bar.
  editTools = new QToolBar(QStringLiteral("Edit"));
  FillToolBar(editTools, IDR_EDIT_TOOLBAR);
  editBar = MakeBar(ID_BAR_EDIT, QStringLiteral("Edit"), editTools, Qt::AllDockWidgetAreas);
  editBar->hide();
  editX = ReadInt("Edit_BarPosX", 0);
  editY = ReadInt("Edit_BarPosY", 0);
  editFloat = ReadInt("Edit_BarFloat", 0);
  editDock = ReadInt("Edit_BarDock", DOCKBAR_TOP);
  // The coordinates matter for a floating bar alone; a docked one is placed by its dock area. So
  // they are moved into the work area just when the bar will float.
  if (editFloat) Clamp(&editX, &editY);
  // 7. The zoom bar's place.
  zoomX = ReadInt("Local_BarPosX", 0);
  zoomY = ReadInt("Local_BarPosY", 0);
  zoomFloat = ReadInt("Local_BarFloat", 0);
  zoomDock = ReadInt("Local_BarDock", DOCKBAR_TOP);
  if (zoomFloat) Clamp(&zoomX, &zoomY);
  // 8.
  if (zoomBarVisible) win::SendMessage(this, UM_SHOWZOOMBAR, 1, 0);
  SetButtonImage(localButton, zoomBarVisible ? kBmpZoomBarShown : kBmpZoomBarHidden);
  // 9. The marks strip.
  marksStrip = new CMarksWnd(this, client);
  SetControlId(marksStrip, kMarksStripId);
  // This size holds until PlaceMarksStrip puts the strip at the right end of the horizontal ruler.
  marksStrip->setGeometry(0, 0, 10, 8);
  marksStrip->show();
  BuildWindowMenu();
  // 10.
  SetEditMode(-1);
  CommandRegistry::Instance().AddIdleHandler(this, [this] { IdleUpdate(); });
  return true;
}

// The new bar first goes into the top area, whatever the profile says. PlaceBar moves it to its
// stored place when ShowBar shows it for the first time. The control id also makes the object
// name, so the ids must differ between bars.
QDockWidget* FGEDIT::MakeBar(int id, const QString& title, QWidget* content, Qt::DockWidgetAreas areas) {
  auto* bar = new QDockWidget(title, this);
  SetControlId(bar, id);
  bar->setObjectName(QStringLiteral("bar%1").arg(id));
  bar->setAllowedAreas(areas);
  bar->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                   QDockWidget::DockWidgetFloatable);
  bar->setWidget(content);
  addDockWidget(Qt::TopDockWidgetArea, bar);
  // Closing a bar ends what its tool was doing.
  QObject::connect(bar, &QDockWidget::visibilityChanged, this, [this, bar](bool visible) {
    if (!visible && !closing_ && !bar->isVisible() && active && bar->property("userClosed").toBool())
      win::SendMessage(this, UM_BARCLOSED, PtrParam(bar), 0);
  });
  if (QAction* close = bar->toggleViewAction())
    QObject::connect(close, &QAction::toggled, bar, [bar](bool on) { bar->setProperty("userClosed", !on); });
  return bar;
}

bool FGEDIT::CreateZoomBar() {
  zoomTools = new QToolBar(QStringLiteral("Glyph Window"));
  zoomTools->setObjectName(QStringLiteral("zoomTools"));
  zoomBar = MakeBar(ID_BAR_GLYPH_ZOOM, QStringLiteral("Glyph Window"), zoomTools,
                    Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  zoomBar->hide();
  return zoomBar != nullptr;
}

// The dialog bar lives inside the zoom bar's toolbar, so CreateZoomBar has to run first; without
// the toolbar this fails. The owner request hands the dialog bar this frame.
bool FGEDIT::CreateDialogBar() {
  if (!zoomTools) return false;
  dialogBar = new DGEDIT(zoomTools);
  zoomTools->addWidget(dialogBar);
  zoomTools->setIconSize(QSize(16, 15));
  win::SendMessage(dialogBar, UM_BARREQUEST, BARREQUEST_OWNER, PtrParam(this));
  return true;
}

// A positive value floats the bar; zero and negative values dock it. The bar is made floating
// before it is moved, because the main window's layout decides the position of a docked bar and x
// and y would be lost.
void FGEDIT::PlaceBar(QDockWidget* bar, int x, int y, int floating, int dock) {
  if (floating > 0) {
    bar->setFloating(true);
    bar->move(x, y);
  } else {
    addDockWidget(AreaOf(dock), bar);
    bar->setFloating(false);
  }
}

// Two kinds of call meet here. With activation set, the window gains or loses activation, and a
// floating bar is hidden or brought back without forgetting whether the user had it open. Without
// it, a tool or command asks for the bar, which is placed on first use. A null bar is ignored.
void FGEDIT::ShowBar(QDockWidget* bar, bool show, bool activation) {
  if (!bar) return;
  // A bar that is neither the Paint nor the Edit bar is treated as the zoom bar, so the method
  // must not be called with the meter panel or the option bar.
  bool* visible = bar == paintBar ? &paintBarVisible : bar == editBar ? &editBarVisible : &zoomBarVisible;
  bool* placed = bar == paintBar ? &paintBarPlaced : bar == editBar ? &editBarPlaced : &zoomBarPlaced;
  if (activation) {
    // The state is read before the bar is hidden. A floating Edit bar that is open stores true,
    // disappears, and returns on the next activation; one that was closed stores false and stays
    // closed. Docked bars are left alone here, since they show and hide with their window.
    if (!show) *visible = bar->isVisible();
    if (bar->isFloating()) bar->setVisible(show && *visible);
    return;
  }
  // The Paint and Edit bars go with their tools: the mode that ends hides
  // its bar.
  if ((bar == paintBar || bar == editBar) && !show) {
    // A bar that was never placed has been hidden since Create, so there is nothing to hide yet.
    if (*placed) bar->hide();
    *visible = false;
    return;
  }
  if (!*placed) {
    if (bar == paintBar) {
      if (paintX == INT_MIN || paintY == INT_MIN) {
        const QPoint viewTopLeft = view->mapToGlobal(QPoint(0, 0));
        paintX = viewTopLeft.x();
        paintY = viewTopLeft.y();
        Clamp(&paintX, &paintY);
      }
      PlaceBar(bar, paintX, paintY, paintFloat, paintDock);
      // A toolbar does not wrap its buttons: the stored size grows to show
      // them all.
      if (paintFloat > 0) bar->resize(QSize(paintWidth, paintHeight).expandedTo(bar->sizeHint()));
    } else if (bar == editBar) {
      PlaceBar(bar, editX, editY, editFloat, editDock);
    } else {
      PlaceBar(bar, zoomX, zoomY, zoomFloat, zoomDock);
    }
    *placed = true;
  }
  bar->setProperty("userClosed", false);
  bar->show();
  *visible = true;
  FitDockedZoomBar();
}

// This is called again after a bar is shown and after the master list changes the dialog's width,
// as both change how the row is shared.
void FGEDIT::FitDockedZoomBar() {
  // A docked bar shares its row with the others: the zoom bar takes no more
  // than its lists need and leaves the rest to the Edit bar's buttons.
  if (!zoomBar || zoomBar->isFloating() || !zoomBar->isVisible()) return;
  const Qt::DockWidgetArea area = dockWidgetArea(zoomBar);
  if (area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea) return;
  resizeDocks({zoomBar}, {zoomBar->sizeHint().width()}, Qt::Horizontal);
}

QLineEdit* FGEDIT::MeterField(int id) const {
  return meterPanel ? FindControlAs<QLineEdit>(meterPanel, id) : nullptr;
}

// This builds the panel and gives it its first state. When a panel exists the call does nothing,
// even if show differs from what is on the screen, so a caller that wants an existing panel
// visible must show it itself, as CMD_SHOWMETERPANEL does.
void FGEDIT::ShowMeterPanel(bool show) {
  if (meterPanel) return;
  auto* panel = new QDockWidget(QString::fromStdString(LoadResString(IDS_METER_TITLE)), this);
  SetControlId(panel, IDW_METER_PANEL);
  panel->setObjectName(QStringLiteral("meterPanel"));
  panel->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  auto* fields = new QWidget(panel);
  SetControlId(fields, IDD_METER_PANEL);
  auto* grid = new QHBoxLayout(fields);
  grid->setContentsMargins(2, 0, 2, 0);
  // The fields start empty and disabled and never take the focus, so keys stay with the view.
  // ShowCursorPos enables a field while it has text to show.
  for (int id : kMeterFields) {
    auto* field = new QLineEdit(fields);
    field->setReadOnly(true);
    field->setEnabled(false);
    field->setFocusPolicy(Qt::NoFocus);
    field->setMinimumWidth(DluX(id == IDC_METER_VALUE1 || id == IDC_METER_VALUE2 ? 30 : 44));
    SetControlId(field, id);
    grid->addWidget(field);
  }
  panel->setWidget(fields);
  meterPanel = panel;
  addDockWidget(Qt::TopDockWidgetArea, panel);
  if (zoomBar) panel->setFixedHeight(std::max(panel->sizeHint().height(), zoomBar->sizeHint().height()));
  // The default place is just right of the zoom bar, at the top of the client area, with 4 pixels
  // of overlap: a zoom bar 300 wide puts the panel 296 pixels to the right. A stored position
  // replaces it.
  const QPoint computed = client->mapToGlobal(QPoint(0, 0)) + QPoint(zoomBar ? zoomBar->width() - 4 : 0, 0);
  int x = ReadInt("Meter_BarPosX", computed.x());
  int y = ReadInt("Meter_BarPosY", computed.y());
  Clamp(&x, &y);
  // With nothing stored this is -1, and just the value 1 floats the panel, so a first run docks it
  // at the top.
  const int floating = ReadInt("Meter_BarFloat", -1);
  meterDock = ReadInt("Meter_BarDock", DOCKBAR_TOP);
  if (!show) panel->hide();
  if (floating == 1) {
    panel->setFloating(true);
    panel->move(x, y);
  } else {
    addDockWidget(AreaOf(meterDock), panel);
  }
  panel->setVisible(show);
  meterVisible = show;
}

// This writes the panel's place and then deletes the panel, so it is a closing step and not a
// plain save. A second call finds no panel and writes nothing, which matters because both
// CMD_CLOSING and OnClosing come here.
void FGEDIT::SaveMeterPanelState() {
  if (meterPanel) {
    QDockWidget* panel = static_cast<QDockWidget*>(meterPanel.data());
    QRect r;
    if (panel->isFloating()) {
      Settings().WriteInt("General", "Meter_BarFloat", 1);
      r = panel->frameGeometry();
    } else {
      Settings().WriteInt("General", "Meter_BarFloat", 0);
      const int dock = DockOf(dockWidgetArea(panel));
      Settings().WriteInt("General", "Meter_BarDock", dock ? dock : meterDock);
      r = panel->geometry();
    }
    Settings().WriteInt("General", "Meter_BarPosX", r.left());
    Settings().WriteInt("General", "Meter_BarPosY", r.top());
    // An inactive window has hidden its floating panel itself, so isVisible would report false for
    // a panel the user left open. The remembered flag is stored in that case. SaveOneBar treats
    // the zoom bar the same way.
    Settings().WriteInt("General", "Meter_BarVisible", active ? panel->isVisible() : meterVisible);
    delete panel;
  }
  meterPanel = nullptr;
}

// The prefix selects the profile keys: "Edit" writes Edit_BarFloat, Edit_BarDock, Edit_BarPosX and
// so on, the keys Create reads back. The new position also goes into the caller's variables. Width
// and height are stored for the Paint bar alone, and just while it floats.
void FGEDIT::SaveOneBar(QDockWidget* bar, const char* prefix, int* x, int* y, int* dock) {
  if (!bar) return;
  const std::string p(prefix);
  QRect r;
  if (bar->isFloating()) {
    Settings().WriteInt("General", p + "_BarFloat", 1);
    r = bar->frameGeometry();
    if (bar == paintBar) {
      Settings().WriteInt("General", "Paint_BarWidth", bar->width());
      Settings().WriteInt("General", "Paint_BarHeight", bar->height());
    }
  } else {
    Settings().WriteInt("General", p + "_BarFloat", 0);
    const int area = DockOf(dockWidgetArea(bar));
    // An area of 0 means that the main window has no dock area for the bar; the dock known before
    // is then written again, so the setting keeps a usable value.
    Settings().WriteInt("General", p + "_BarDock", area ? area : *dock);
    if (area) *dock = area;
    r = bar->geometry();
  }
  Settings().WriteInt("General", p + "_BarPosX", r.left());
  Settings().WriteInt("General", p + "_BarPosY", r.top());
  *x = r.left();
  *y = r.top();
  if (bar == zoomBar)
    Settings().WriteInt("General", "Local_BarVisible", active ? bar->isVisible() : zoomBarVisible);
}

void FGEDIT::SaveBarState() {
  // A bar this window never placed has no place of its own: the stored one
  // (the user's, from an earlier window) stays.
  if (paintBarPlaced) SaveOneBar(paintBar, "Paint", &paintX, &paintY, &paintDock);
  if (zoomBarPlaced) SaveOneBar(zoomBar, "Local", &zoomX, &zoomY, &zoomDock);
  if (editBarPlaced) SaveOneBar(editBar, "Edit", &editX, &editY, &editDock);
}

// This rebuilds the list from the font and selects the first master. A font with a single master,
// or one that reports none, gets one disabled entry. Without a dialog bar or a font the list stays
// as it was.
void FGEDIT::FillMasterList() {
  if (!dialogBar || !Font()) return;
  FONT* font = Font();
  QComboBox* list = dialogBar->masterList;
  list->clear();
  const int masters = std::max(1, font->Masters());
  if (dialogBar->ShowMasterList(masters > 1)) {
    // The bar takes the dialog's new width; a floating one shrinks or grows
    // where it is.
    zoomTools->updateGeometry();
    zoomTools->adjustSize();
    if (zoomBar->isFloating())
      zoomBar->adjustSize();
    else
      FitDockedZoomBar();
  }
  if (masters == 1) {
    list->addItem(QString::fromStdString(LoadResString(IDS_SINGLE_MASTER)));
    list->setCurrentIndex(0);
    list->setEnabled(false);
    return;
  }
  for (int m = 0; m < masters; m++) {
    // The name table has kMaxMasters places, so the index is checked before it is read. A master
    // without a name, or a font without axis data, gets a number counted from 1: index 1 becomes
    // "Master 2".
    const char* name = font->axis && m < MM_DESIGN::kMaxMasters ? font->axis->masters[m].name : nullptr;
    list->addItem(name && *name ? QString::fromLatin1(name) : QStringLiteral("Master %1").arg(m + 1));
  }
  list->setCurrentIndex(0);
  list->setEnabled(true);
}

// The view's master is set first, so the repaint, the properties and the tool called at the end
// work with the new one. With an active node item the main frame is told of that item; otherwise
// the view is announced through this window's own UM_PROPERTIES, which passes it on to the main
// frame.
void FGEDIT::SelectMaster(int master) {
  if (!view) return;
  view->view.master = master;
  view->Invalidate();
  if (HasGlyph()) {
    if (CEditFrame::Glyph()->HasActiveNodeItem())
      SendToMain(UM_PROPERTIES, GLYPH::kActiveKeyNode, LParam(CEditFrame::Glyph()->activeItem));
    else
      win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  }
  // When the user picks in the list, its entry already equals the new master and nothing is sent.
  // When the change comes from elsewhere, say master 2 while the list shows 0, the list and the
  // main frame are brought into line. This test also keeps the two from answering each other
  // without end.
  if (dialogBar && dialogBar->masterList->currentIndex() != master) {
    win::SendMessage(dialogBar, UM_BARREQUEST, BARREQUEST_MASTERENTRY, LParam(master));
    SendToMain(UM_SETMASTER, 1, LParam(master));
  }
  if (TOOL* t = CurrentTool()) t->OnMasterChanged();
}

void FGEDIT::FrameRequest(int kind, LParam argument) {
  if (kind == FRAMEREQUEST_MASTER) {
    SelectMaster(int(argument));
    return;
  }
  CCompleteEditFrame::FrameRequest(kind, argument);
}

void FGEDIT::PlaceMarksStrip() {
  if (!hRuler || !marksStrip) return;
  const QRect r = hRuler->geometry();
  if (rulersShown) {
    // QRect::right() is the last pixel inside, hence the + 1. A ruler from x 16 with width 400
    // ends at 415, so the 37 pixel strip starts at 379 and ends at 415 too. The height cannot fall
    // below zero on a very low ruler.
    marksStrip->setGeometry(r.right() + 1 - 37, r.top() + 2, 37, std::max(0, r.height() - 3));
  } else {
    // With the rulers hidden the strip is as high as a scroll bar is wide. If the ruler's place is
    // at the very top, two such widths stay free on its right: with the same numbers and a width
    // of 17 the strip starts at 416 - 34 - 37 = 345.
    const int s = vScroll->sizeHint().width();
    if (r.top() < 4)
      marksStrip->setGeometry(r.right() + 1 - 2 * s - 37, 1 + 2, 37, s);
    else
      marksStrip->setGeometry(r.right() + 1 - 37, r.top() + 2, 37, s);
  }
  marksStrip->raise();
  marksStrip->Invalidate();
}

void FGEDIT::RepaintMarks() {
  if (marksStrip) marksStrip->Invalidate();
}

// The index -1 stands for the whole font. The glyph's checks and the rulers are for a change that
// touches the glyph shown, but the marks and the tools hear of a change to any glyph of this font.
// The tools are told from the current one down to the bottom of the stack.
void FGEDIT::GlyphDataChanged(FONT* font, int glyph) {
  CCompleteEditFrame::GlyphDataChanged(font, glyph);
  if (!HasGlyph() || font != Font()) return;
  if (glyph == -1 || glyph == GlyphIndex()) {
    CEditFrame::Glyph()->CheckMaskCompatible();
    CEditFrame::Glyph()->CheckHintsValid();
    if (hRuler) hRuler->Invalidate();
    if (vRuler) vRuler->Invalidate();
  }
  RepaintMarks();
  // A tool may finish in it (its object is gone): its parent is read first.
  for (TOOL* t = CurrentTool(); t;) {
    TOOL* next = t->parent;
    t->OnGlyphModified();
    t = next;
  }
}

// ---------------------------------------------------------------------------
// Activation

void FGEDIT::showEvent(QShowEvent* event) {
  CCompleteEditFrame::showEvent(event);
  FrameShown(&active, [this](bool activate, bool other) { OnMdiActivate(activate, other); });
}

void FGEDIT::OnMdiActivate(bool activate, bool otherActivated) {
  if (view) view->preview = 0;
  // The option hides the Edit and Paint bars but not the zoom bar. Without options loaded the
  // toolbars are allowed.
  const bool toolbars = !(g_options && g_options->EditNoToolbars);
  ShowBar(editBar, activate && toolbars, true);
  ShowBar(paintBar, activate && toolbars, true);
  ShowBar(zoomBar, activate, true);
  if (TOOL* t = CurrentTool()) t->OnFrameActivate(activate ? 1 : 0);
  active = activate;
  auto* panel = qobject_cast<QDockWidget*>(meterPanel.data());
  if (activate) {
    if (panel && panel->isFloating()) panel->setVisible(meterVisible);
    SendToMain(UM_EDITFRAMEACTIVATED, 0, PtrParam(this));
  } else {
    if (panel && panel->isFloating()) {
      // The visibility has to be read before the panel is hidden, or the next activation would not
      // bring it back. The active flag is already false here, so IdleUpdate does not take the
      // hiding for the user closing the panel.
      meterVisible = panel->isVisible();
      panel->hide();
    }
    win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
    (void)otherActivated;
  }
}

// A bar closed with its own close box leaves its flag and button behind, so each idle pass
// compares the flag with what is on the screen and corrects both. An inactive window is skipped,
// because it hides its floating bars itself.
void FGEDIT::IdleUpdate() {
  if (!active) return;
  if (meterVisible && meterPanel && !meterPanel->isVisible()) {
    meterVisible = false;
    SetButtonImage(meterButton, kBmpMeterHidden);
  }
  if (zoomBarVisible && zoomBar && zoomBarPlaced && !zoomBar->isVisible()) {
    zoomBarVisible = false;
    SetButtonImage(localButton, kBmpZoomBarHidden);
  }
  // The pointer's cursor follows the keys even while the mouse rests: with
  // Shift, Ctrl and Alt the measuring cross (a click measures), otherwise
  // the tool's own.
  if (!view || QWidget::mouseGrabber()) return;
  // The position is read from the pointer and not from an event, as no mouse message arrives while
  // the mouse rests. Outside the view, or while a widget holds the mouse for a drag, the cursor is
  // left alone.
  if (!view->rect().contains(view->mapFromGlobal(viewinput::CursorPos()))) return;
  if (viewinput::KeyDown(VK_SHIFT) && viewinput::KeyDown(VK_CONTROL) && viewinput::KeyDown(VK_MENU)) {
    view->setCursor(Qt::CrossCursor);
    return;
  }
  if (TOOL* t = CurrentTool(); t && !t->ownsRightButton) view->UpdateCursor();
}

void FGEDIT::focusInEvent(QFocusEvent* event) {
  CCompleteEditFrame::focusInEvent(event);
  PassFocus(view);
}

void FGEDIT::closeEvent(QCloseEvent* event) { FrameClose(event); }

// The bars are saved first, while the tools still run, because a mode that ends hides its bar. The
// meter panel comes after the tools, since saving it also deletes it.
void FGEDIT::OnClosing() {
  SaveBarState();
  DeleteTools();
  SaveMeterPanelState();
  SendToMain(UM_COMMAND, CMD_FONTSPANELUPDATE, PtrParam(this));
}

// ---------------------------------------------------------------------------
// Messages

MsgResult FGEDIT::OnFontClosed(int index) {
  // The index is a position in the font list, so closing an earlier font moves this one down: with
  // fontIndex 3, closing font 1 leaves 2. The index -1 closes every font and so always concerns
  // this window.
  if (index != -1 && index != fontIndex) {
    if (fontIndex > index) fontIndex--;
    return 0;
  }
  // The tools go while the font and glyph are still attached, then the font is released. The
  // window is closed by a posted message, so the caller's loop over the windows finishes before
  // this one goes.
  DeleteTools();
  AttachFont(nullptr);
  fontIndex = -1;
  win::PostMessage(this, UM_CLOSEWINDOW, 0, 0);
  return 1;
}

MsgResult FGEDIT::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_WINDOWKIND:
      return WINDOWKIND_GLYPH;
    case UM_GETFONT:
      // A wparam of 0 asks for the index in the font list, any other value for the font itself.
      // OnDrop uses the first form to ask the source window which font the drag came from.
      return wparam == 0 ? MsgResult(fontIndex) : PtrParam(Font());
    case UM_GETGLYPH:
      return GlyphIndex();
    case UM_GETMASTER:
      return view ? view->view.master : 0;
    case UM_GETWEIGHTS:
      return view ? PtrParam(&view->weights) : 0;
    case UM_GETVISIBLEMASTERS:
      return view ? MsgResult(view->view.masterMask) : 0;
    case UM_SETFONT: {
      // The index is cleared before the lookup, so an unknown font leaves the window with -1 and
      // no font attached, not with the old index.
      fontIndex = -1;
      auto* font = ParamPtr<FONT>(SendToMain(UM_GETFONTBYINDEX, wparam, 0));
      // The index given is the window's, whichever font is current.
      if (font) fontIndex = int(intptr_t(wparam));
      AttachFont(font);
      if (font) FillMasterList();
      return 0;
    }
    case UM_SETGLYPH:
      SetGlyph(int(intptr_t(wparam)), true);
      UpdateTitle(GetCurrentCell());
      // A zoom the user chose is kept when the glyph changes; otherwise the new glyph is fitted to
      // the window. UM_OPTIONSCHANGED follows the same rule.
      if (customZoom) {
        if (view) view->Invalidate();
      } else {
        Fit();
      }
      return 0;
    case UM_FONTCLOSED:
      return OnFontClosed(int(intptr_t(wparam)));
    case UM_CLOSEWINDOW:
      CloseByOrder();
      return 0;
    case UM_MASTERSCHANGED:
      if (int(intptr_t(wparam)) == fontIndex && Font() && view) {
        // The weights are sized by the number of masters, so they are set up again before the list
        // is filled and the view repaints. Both the weights and the list then start at the first
        // master.
        view->weights.Init(std::max(1, Font()->Masters()));
        view->weights.SelectMaster(0);
        FillMasterList();
        view->Invalidate();
      }
      return 0;
    case UM_GLYPHSETCHANGED: {
      const int index = int(intptr_t(wparam));
      if (index == -1 || index == fontIndex) {
        // The glyph is set again under the same index, because a changed glyph set can hold
        // another glyph there. The index -1 refreshes windows of any font, but the full
        // data-changed handling runs for an exact match alone.
        SetGlyph(GlyphIndex(), true);
        if (index == fontIndex) GlyphDataChanged(Font(), GlyphIndex());
      }
      if (view) view->Invalidate();
      UpdateTitle(GetCurrentCell());
      return 0;
    }
    case UM_OPTIONSCHANGED:
      CCompleteEditFrame::OnMessage(id, wparam, lparam);
      if (customZoom) {
        update();
        if (vRuler) vRuler->Invalidate();
        if (view) view->Invalidate();
      } else {
        Fit();
      }
      return 0;
    case UM_COMMAND:
      switch (int(wparam)) {
        case CMD_REFRESH:
          if (view) view->setFocus(Qt::OtherFocusReason);
          break;
        case CMD_FONTCHANGEDTO:
          // A window not yet given its font (the main frame activates it
          // first) keeps showing.
          if (g_options && g_options->ChartAutoHide && fontIndex >= 0) {
            QWidget* outer = Outer();
            outer->setVisible(int(lparam) == fontIndex);
          }
          break;
        case CMD_PICTUREDOUBLECLICKED:
          // A double click on the background picture: the picture tool.
          if (HasGlyph() && GetToolKind() != TOOL::kToolBitmap && CEditFrame::Glyph()->image.data &&
              CEditFrame::Glyph()->image.width > 0 && CEditFrame::Glyph()->image.height > 0)
            ToggleSpecialTool(GlyphTool::Bitmap, TOOL::kToolBitmap);
          break;
        case CMD_PLACEPRIMITIVE:
          // The Primitives panel's Place, passed on by the main frame with
          // the primitive itself.
          PlacePrimitive(ParamPtr<void>(lparam));
          break;
        case CMD_SHOWMETERPANEL:
          ShowMeterPanel(true);
          if (meterPanel) meterPanel->show();
          meterVisible = true;
          SetButtonImage(meterButton, kBmpMeterShown);
          break;
        case CMD_CLOSING:
          // OnClosing may save once more. The bars are then simply written again, and the meter
          // panel, deleted here, is skipped.
          SaveBarState();
          SaveMeterPanelState();
          break;
        default:
          break;
      }
      return CCompleteEditFrame::OnMessage(id, wparam, lparam);
    case UM_TRANSFORMSELECTION:
      if (HasGlyph() && CEditFrame::Glyph()->IsAnySelected() &&
          GetToolKind() != TOOL::kToolTransform)
        ToggleSpecialTool(GlyphTool::Transform, TOOL::kToolTransform);
      return 0;
    case UM_TOOLSTATUS:
      ShowCursorPos(wparam, ParamPtr<const CURSORPOS>(lparam));
      return 0;
    case UM_PROPERTIES:
    case UM_PROPERTIESFOCUS:
      return SendToMain(id, wparam, lparam);
    case UM_SHOWPAINTBAR:
      ShowBar(paintBar, wparam != 0, lparam != 0);
      return 0;
    case UM_SHOWEDITMODEBAR:
      ShowBar(editBar, wparam != 0, lparam != 0);
      return 0;
    case UM_SHOWZOOMBAR:
      ShowBar(zoomBar, wparam != 0, lparam != 0);
      return 0;
    case UM_BARCLOSED: {
      auto* bar = ParamPtr<QWidget>(LParam(wparam));
      // The pointer is just compared with the known bars, so a message about some other widget is
      // ignored. Closing a bar ends the meter mode by going back to the default edit mode; with
      // any other tool it works as Cancel.
      const bool ours = bar && (bar == zoomBar || bar == paintBar || bar == editBar || bar == meterPanel ||
                                bar == optionBar);
      if (!ours || !CurrentTool()) return 0;
      if (view->mode == CEditWnd::kModeMeter)
        SetEditMode(-1);
      else
        CurrentTool()->Cancel();
      return 0;
    }
    case UM_DRAGQUERY: {
      const int kind = int(wparam);
      return kind == DRAGKIND_CELLS || kind == DRAGKIND_COLLECTION || kind == DRAGKIND_CLASS ? DRAG_ACCEPT : 0;
    }
    case UM_DRAGLEAVE:
      return 0;
    case UM_DRAGENTER:
      // The window under the drag comes to the front, so the user sees the glyph that will receive
      // the drop.
      if (sub_) {
        if (auto* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
      }
      return 0;
    case UM_DRAGEND:
      // OnDrop takes the source window from here, so this message has to arrive before UM_DROP.
      dragSource = ParamPtr<QWidget>(lparam);
      return 0;
    case UM_DROP:
      return OnDrop(int(wparam), lparam);
    default:
      return CCompleteEditFrame::OnMessage(id, wparam, lparam);
  }
}

void FGEDIT::ShowCursorPos(WParam wparam, const CURSORPOS* r) {
  if (!meterPanel || !r) return;
  // The text is written just when it differs, which avoids needless repaints while the mouse
  // moves. An empty text clears and disables the field.
  auto put = [this](int id, const QString& text) {
    QLineEdit* field = MeterField(id);
    if (!field) return;
    if (field->text() != text) field->setText(text);
    field->setEnabled(!text.isEmpty());
  };
  const bool x = r->flags & CURSORPOS::kX, y = r->flags & CURSORPOS::kY;
  if (x && y) {
    put(IDC_METER_POSITION, QStringLiteral("%1,%2").arg(r->x).arg(r->y));
    // The relative position is the distance from the reference point: x 350 with a reference of
    // 300 shows 50. With one coordinate flagged, the field names that axis and leaves the other
    // out.
    put(IDC_METER_RELATIVE, QStringLiteral("%1,%2").arg(r->x - r->refX).arg(r->y - r->refY));
  } else if (x) {
    put(IDC_METER_POSITION, QStringLiteral("x: %1").arg(r->x));
    put(IDC_METER_RELATIVE, QStringLiteral("x: %1").arg(r->x - r->refX));
  } else if (y) {
    put(IDC_METER_POSITION, QStringLiteral("y: %1").arg(r->y));
    put(IDC_METER_RELATIVE, QStringLiteral("y: %1").arg(r->y - r->refY));
  } else {
    put(IDC_METER_POSITION, QString());
    put(IDC_METER_RELATIVE, QString());
  }
  const bool dx = r->flags & CURSORPOS::kDX, dy = r->flags & CURSORPOS::kDY;
  if (dx && dy)
    put(IDC_METER_DISTANCE, QStringLiteral("%1,%2").arg(r->dx).arg(r->dy));
  else if (dx)
    put(IDC_METER_DISTANCE, QStringLiteral("dx: %1").arg(r->dx));
  else if (dy)
    put(IDC_METER_DISTANCE, QStringLiteral("dy: %1").arg(r->dy));
  else
    put(IDC_METER_DISTANCE, QString());
  auto real = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return QString::fromLatin1(text);
  };
  put(IDC_METER_VALUE1, (r->flags & CURSORPOS::kValue1) ? real(r->value1) : QString());
  put(IDC_METER_VALUE2, (r->flags & CURSORPOS::kValue2) ? real(r->value2) : QString());
  // The option bar repeats the distance and the two values as plain numbers without looking at the
  // flags, and just for a status sent with wparam 0.
  if (wparam == 0 && optionBar) {
    auto set = [this](int id, const QString& text) {
      if (auto* f = FindControlAs<QLineEdit>(optionBar, id)) f->setText(text);
    };
    set(IDC_OPTION_DX, QString::number(r->dx));
    set(IDC_OPTION_DY, QString::number(r->dy));
    set(IDC_METER_VALUE1, real(r->value1));
    set(IDC_METER_VALUE2, real(r->value2));
  }
}

// ---------------------------------------------------------------------------
// Drops

MsgResult FGEDIT::OnDrop(int kind, LParam value) {
  // The source is taken and cleared at once, so a later drop cannot use a window left over from
  // this drag. Without a source the font index is -1.
  QWidget* source = dragSource;
  dragSource = nullptr;
  const int from = source ? int(win::SendMessage(source, UM_GETFONT, 0, 0)) : -1;
  auto* fromFont = ParamPtr<FONT>(SendToMain(UM_GETFONTBYINDEX, WParam(from), 0));
  const bool ctrl = viewinput::KeyDown(VK_CONTROL);
  const bool alt = viewinput::KeyDown(VK_MENU);
  if (kind != DRAGKIND_CELLS && kind != DRAGKIND_COLLECTION && kind != DRAGKIND_CLASS) return 0;
  if (from != fontIndex) {
    // A component refers to a glyph of its own font, so a Ctrl drop from another font is refused
    // with a beep. A plain drop switches the window to the source's font and goes on from there.
    if (ctrl || !fromFont) {
      QApplication::beep();
      return 0;
    }
    fontIndex = from;
    AttachFont(fromFont);
    FillMasterList();
  }
  FONT* font = Font();
  if (!font) return 0;
  if (kind == DRAGKIND_CLASS) {
    const int c = int(value);
    if (c < 0 || c >= int32(font->classes.size())) return 0;
    EXARRAY<int32> glyphs;
    const int key = font->ParseClass(&glyphs, font->classes[c].get());
    if (glyphs.count == 0) return 0;
    // The class's key glyph is shown if ParseClass found one. A key outside the list, such as -1,
    // falls back to the first glyph; an empty class was turned away above.
    SetGlyph(*glyphs.At(key >= 0 && key < glyphs.count ? key : 0), true);
    UpdateTitle(GetCurrentCell());
    Fit();
    return 0;
  }
  // A drag of cells carries a cell number, which must be translated; a drag from a collection
  // carries the glyph index itself.
  const int glyph = kind == DRAGKIND_CELLS ? font->GetCellGlyphIndex(int(value)) : int(value);
  if (ctrl) {
    GLYPH* target = CEditFrame::Glyph();
    // The glyph cannot be a component of itself. The test-only call then asks whether the
    // component could be added without changing anything, so the undo announcement below is not
    // made for a drop that will be refused.
    if (!target || glyph == GlyphIndex() ||
        !font->AddComponent(target, glyph, &view->view, nullptr, kAddComponentTestOnly)) {
      QApplication::beep();
      return 0;
    }
    AnnounceChange(UNDOKIND_OUTLINE);
    if (alt) {
      font->AddComponent(target, glyph, nullptr, nullptr, 0);
    } else {
      // The pointer goes from screen to view to buffer pixels and is passed with the view's
      // transform, so the component lands where it was dropped. With Alt held neither is passed,
      // and the drop point plays no part.
      const QPoint at = view->BufferPos(QPointF(view->mapFromGlobal(DragCursorPos())));
      const uint32 packed = PackPoint(at.x(), at.y());
      font->AddComponent(target, glyph, &view->view, &packed, 0);
    }
    view->SetFontAndGlyph(font, GlyphIndex());
    AnnounceChanged();
    return 0;
  }
  if (kind == DRAGKIND_CELLS) {
    ShowCell(int(value));
  } else {
    SetGlyph(glyph, true);
    UpdateTitle(GetCurrentCell());
    Fit();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The main frame's view of the window

int FGEDIT::CurrentNode() const {
  const GLYPH* g = CEditFrame::Glyph();
  return g ? g->activeNode : -1;
}

bool FGEDIT::HasSelection() const {
  const GLYPH* g = CEditFrame::Glyph();
  return g && g->IsAnySelected();
}

// Without a glyph this gives 0 and CurrentNode gives -1, so the main frame can ask at any time.
int FGEDIT::EditState() const {
  const GLYPH* g = CEditFrame::Glyph();
  return g ? g->activeItemKind : 0;
}

uint32 FGEDIT::PaintFlags() const { return view ? view->view.flags : 0; }
uint32 FGEDIT::SnapFlags() const { return view ? view->snapFlags : 0; }
uint32 FGEDIT::LockFlags() const { return view ? view->lockFlags : 0; }
