// The main window's bars and panels: status bar panes, the menu bar, the
// Standard, Panels, Tools and Macro toolbars, the floating panels' stored
// places, the docking bars, the first-run choice of layout and the bar
// commands of the Window and Toolbars menus.
#include <QApplication>
#include <algorithm>
#include <QMainWindow>
#include <QTimer>
#include <QPointer>
#include <QComboBox>
#include <QDataStream>
#include <QDockWidget>

#include <QGuiApplication>
#include <QIODevice>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/hooks.h"
#include "app/customize.h"
#include "app/fontmap.h"
#include "app/collectdlg.h"
#include "app/fontsdlg.h"
#include "app/panelhub.h"
#include "ui/miniframe.h"
#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "app/macropanel.h"
#include "app/outputbar.h"
#include "app/otfeaturesdlg.h"
#include "app/otpanelhub.h"
#include "ui/ownerdrawn.h"
#include "ui/panelstate.h"
#include "app/resources.h"
#include "ui/smalldlgs.h"
#include "ui/splash.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"
#include "session/fontlist.h"
#include "scripting/host/macrolist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "app/fmain_layers.h"
#include "app/mmpanels.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/paint_resources.h"

namespace {

// The floating panels in creation order, with their stored keys. The
// places and shown flags of panels whose windows are not built here are
// read and written back unchanged so that a stored layout survives; the
// built ones write their own.
struct FloatingPanel {
  int kind;
  const char* x;
  const char* y;
  const char* shown;
  bool built;
};
const FloatingPanel kFloatingPanels[] = {
    {PANELSTATE_AXIS_SHOWN, "VectorsPosX", "VectorsPosY", "VectorsState", true},
    {PANELSTATE_MASTERS_SHOWN, "LayersPosX", "LayersPosY", "LayersState", true},
    {PANELSTATE_TRANSFORM_SHOWN, "TransformationPosX", "TransformationPosY", "TransformationState",
     true},
    {PANELSTATE_LAYERS_SHOWN, "ELayersPosX", "ELayersPosY", "ELayersState", true},
};

// Pane string ids of each pane set, after the message pane.
const std::vector<int>& PaneSetIds(int set) {
  static const std::vector<int> none;
  static const std::vector<int> glyph = {ID_INDICATOR_X, ID_INDICATOR_Y};
  static const std::vector<int> font = {ID_INDICATOR_GLYPH_NAME, ID_INDICATOR_GLYPH_CODES,
                                        ID_INDICATOR_SELECTION};
  static const std::vector<int> toolPanes = {ID_INDICATOR_TOOL, ID_INDICATOR_X, ID_INDICATOR_Y};
  switch (set) {
    case FMAIN::kPanesGlyph: return glyph;
    case FMAIN::kPanesFont: return font;
    case FMAIN::kPanesTool: return toolPanes;
    case FMAIN::kPanesGlyphNoTool: return glyph;
    default: return none;
  }
}

// Floats a toolbar at a screen rectangle through the layout's stored state
// (Qt offers no call that floats a toolbar).
bool FloatToolBar(QMainWindow* window, QToolBar* bar, const QRect& r) {
  QByteArray state = window->saveState();
  QByteArray name;
  {
    QDataStream ds(&name, QIODevice::WriteOnly);
    ds << bar->objectName();
  }
  const int at = state.indexOf(name);
  // The name is followed by its shown flags (1 byte), position and size
  // (4 each), then the packed floating rectangle (8).
  const int p = at + int(name.size()) + 1 + 4 + 4;
  if (at < 0 || p + 8 > state.size()) return false;
  quint32 g0 = (quint32(qMax(0, r.width())) & 0xffff) << 16 |
               (quint32(qMax(0, r.x() + 0x7fff)) & 0xffff);
  quint32 g1 = (quint32(qMax(0, r.height())) & 0xffff) << 16 |
               (quint32(qMax(0, r.y() + 0x7fff)) & 0xffff);
  g0 = g0 << 1 | 1;
  QByteArray packed;
  {
    QDataStream ds(&packed, QIODevice::WriteOnly);
    ds << g0 << g1;
  }
  state.replace(p, 8, packed);
  return window->restoreState(state);
}

// The four built-in toolbars: shown and hidden by their own ids; the Macro
// toolbar while scripting is there or while it shows.
bool BarEnabled(FMAIN& f, int id) {
  QToolBar* bar = f.ToolBarById(id);
  return bar && (id != ID_BAR_MACRO || f.ScriptingAvailable() || !bar->isHidden());
}
int BarShown(FMAIN& f, int id) {
  QToolBar* bar = f.ToolBarById(id);
  return bar && !bar->isHidden() ? 1 : 0;
}
bool ToggleBar(FMAIN& f, int id) {
  QToolBar* bar = f.ToolBarById(id);
  if (!bar) return false;
  bar->setVisible(bar->isHidden());
  return true;
}

constexpr char kBarStateSection[] = "Settings";
constexpr char kBarStateKey[] = "MainFrameBars";

}  // namespace

// The bar and window commands of the main frame, after the frame's own
// targets in the command route.
class FrameCommands : public CommandTarget {
 public:
  explicit FrameCommands(FMAIN* frame) : frame_(frame) {}
  bool OnCommand(int id) override { return FMAIN::BarCommands().Run(*frame_, id); }
  bool OnUpdateCommand(CmdUI& ui) override { return FMAIN::BarCommands().Update(*frame_, ui); }

 private:
  FMAIN* frame_;
};

std::function<Qt::KeyboardModifiers()>& FMAIN::KeyboardModifiersSource() {
  static std::function<Qt::KeyboardModifiers()> source = [] {
    return QGuiApplication::queryKeyboardModifiers();
  };
  return source;
}

std::function<bool()>& FMAIN::UnusableInterpreterProbe() {
  static std::function<bool()> probe = [] { return false; };
  return probe;
}

QToolBar* FMAIN::ToolBarById(int barId) const {
  for (auto& [id, bar] : toolbars_)
    if (id == barId) return bar;
  return nullptr;
}

QDockWidget* FMAIN::DockBarById(int barId) const {
  for (auto& [id, bar] : docks_)
    if (id == barId) return bar;
  return nullptr;
}

CMacroOutputBar* FMAIN::OutputPanel() const { return output_; }

CMapDlg* FMAIN::FontMapPanel() const {
  return fontMapFrame_ ? static_cast<CMapDlg*>(fontMapFrame_->dialog.get()) : nullptr;
}

QToolBar* FMAIN::AddUserToolBar(int id, const QString& name) {
  if (QToolBar* bar = ToolBarById(id)) {
    bar->setWindowTitle(name);
    return bar;
  }
  auto* bar = new QToolBar(name, this);
  bar->setObjectName(QStringLiteral("Bar%1").arg(id));
  SetControlId(bar, id);
  bar->setIconSize(QSize(16, 15));
  toolbars_.emplace_back(id, bar);
  addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

void FMAIN::RemoveUserToolBar(int id) {
  for (auto it = toolbars_.begin(); it != toolbars_.end(); ++it) {
    if (it->first != id) continue;
    removeToolBar(it->second);
    delete it->second;
    toolbars_.erase(it);
    return;
  }
}

void FMAIN::FontMapSetFont(FONT* font) {
  if (CMapDlg* panel = FontMapPanel()) panel->Map()->SetFont(font);
}

std::vector<int> FMAIN::PaneIds() const { return PaneSetIds(paneSet_); }

QLabel* FMAIN::Pane(int stringId) const {
  for (QLabel* l : panes_)
    if (ControlId(l) == stringId) return l;
  return nullptr;
}

namespace {

// The update state of a status pane: its text and whether it is enabled;
// a text wider than the pane widens it.
class PaneCmdUI : public CmdUI {
 public:
  PaneCmdUI(int id, QLabel* pane) : CmdUI(id), pane_(pane) {}
  void Enable(bool on) override {
    CmdUI::Enable(on);
    pane_->setEnabled(on);
  }
  void SetText(const QString& text) override {
    CmdUI::SetText(text);
    pane_->setText(text);
    const int w = pane_->fontMetrics().horizontalAdvance(text) + 8;
    if (w > pane_->width()) pane_->setFixedWidth(w);
  }

 private:
  QLabel* pane_;
};

}  // namespace

void FMAIN::SetPaneSet(int set) {
  if (!status_) return;
  if (set == paneSet_) return;
  paneSet_ = set;
  for (QLabel* l : panes_) {
    status_->removeWidget(l);
    delete l;
  }
  panes_.clear();
  // Each pane is as wide as its string.
  for (int id : PaneSetIds(set)) {
    auto* pane = new QLabel(status_);
    SetControlId(pane, id);
    const QString sizing = QString::fromStdString(LoadResString(uint32_t(id)));
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(sizing) + 8);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->addPermanentWidget(pane);
    panes_.push_back(pane);
  }
  UpdatePanes();
}

void FMAIN::UpdatePanes() {
  GLYPH* glyph = panes_.empty() ? nullptr : GetCurrentGlyph();
  for (QLabel* pane : panes_) {
    switch (ControlId(pane)) {
      case ID_INDICATOR_GLYPH_NAME:
        pane->setText(glyph && glyph->GetName() ? QString::fromLatin1(glyph->GetName())
                                           : QStringLiteral("---"));
        pane->setEnabled(glyph != nullptr);
        break;
      case ID_INDICATOR_GLYPH_CODES: {
        QString text = QStringLiteral("---");
        if (glyph) {
          const int n = glyph->GetUnicodeCount();
          text = n == 0 ? QStringLiteral("....") : QString();
          for (int i = 0; i < n; i++) {
            if (i == 2) {
              text += QStringLiteral(", ...");
              break;
            }
            if (i) text += QStringLiteral(", ");
            text += QString::asprintf("%.4X", unsigned(glyph->GetUnicode(i)));
          }
        }
        pane->setText(text);
        pane->setEnabled(glyph != nullptr);
        break;
      }
      case ID_INDICATOR_X:
      case ID_INDICATOR_Y:
        pane->setText(QString());
        pane->setEnabled(false);
        break;
      default:
        break;
    }
    // A document window may fill a pane of its own (the font window's
    // selection count).
    if (auto* target = dynamic_cast<CommandTarget*>(ActiveDocument())) {
      PaneCmdUI ui(ControlId(pane), pane);
      target->OnUpdateCommand(ui);
    }
  }
}

namespace {

// Set on the frame when the bars' layout came from the store.
constexpr char kLayoutRestored[] = "kvLayoutRestored";

class DockDefaultSize : public QObject {
 public:
  DockDefaultSize(QMainWindow* frame, QDockWidget* dock) : QObject(dock), frame_(frame), dock_(dock) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dock_ && event->type() == QEvent::Show && !done_) {
      done_ = true;
      QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Fit() {
    auto* dock = qobject_cast<QDockWidget*>(dock_.data());
    auto* frame = qobject_cast<QMainWindow*>(frame_.data());
    if (!frame || !dock || dock->isFloating() || !dock->isVisible()) return;
    const Qt::DockWidgetArea area = frame->dockWidgetArea(dock);
    const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    constexpr int kWidth = 300, kHeight = 200;
    if (row && dock->width() < kWidth)
      frame->resizeDocks({dock}, {std::min(kWidth, frame->width() / 3)}, Qt::Horizontal);
    if (!row && dock->height() < kHeight)
      frame->resizeDocks({dock}, {std::min(kHeight, frame->height() / 3)}, Qt::Vertical);
    // Beside the documents a panel takes the default width at the first
    // start (a fifth of the frame at most, the documents keep the most); a
    // stored layout keeps the width the user gave it.
    if (!row && !frame->property(kLayoutRestored).toBool() && dock->width() < kWidth)
      frame->resizeDocks({dock}, {std::min(kWidth, frame->width() / 5)}, Qt::Horizontal);
  }
  // Plain widgets: the filter also sees the events of a dock being
  // destroyed.
  QPointer<QWidget> frame_;
  QPointer<QWidget> dock_;
  bool done_ = false;
};

}  // namespace

void InstallDockDefaultSize(QMainWindow* frame, QDockWidget* dock) {
  if (frame && dock) dock->installEventFilter(new DockDefaultSize(frame, dock));
}

int FMAIN::OnCreate() {
  creating_ = true;
  const int result = CreateBars();
  creating_ = false;
  return result;
}

int FMAIN::CreateBars() {
  Profile& profile = Profile::Instance();
  RegisterEditorResources();
  // 2. An interpreter the scripting host cannot use.
  if (UnusableInterpreterProbe()() && profile.GetInt("Options", "NoPythonWarning", 0) == 0) {
    CPythonWarningDlg dlg(this);
    dlg.DoModal();
    if (closeRequested_) return -1;
    if (dlg.m_bDoNotShow) profile.WriteInt("Options", "NoPythonWarning", 1);
  }
  // 3. Ctrl held: every stored window, bar and panel place goes.
  if (KeyboardModifiersSource()() & Qt::ControlModifier) {
    QMessageBox ask(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Do you really want to reset all settings for windows and panels?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    const int answer = ask.exec();
    if (closeRequested_) return -1;
    if (answer == QMessageBox::Ok)
      for (const std::string& key : profile.Keys("General")) profile.Remove("General", key);
  }
  // 4. No macro runs.
  runningMacro = 0;
  // 6. The status bar with its message pane.
  status_ = new QStatusBar(this);
  SetControlId(status_, IDW_STATUS_BAR);
  setStatusBar(status_);
  // The idle prompt whenever no other text shows.
  const QString idle = QString::fromStdString(LoadResString(IDS_IDLEMESSAGE));
  status_->showMessage(idle);
  QObject::connect(status_, &QStatusBar::messageChanged, status_, [this, idle](const QString& m) {
    if (m.isEmpty()) status_->showMessage(idle);
  });
  SetPaneSet(kPanesNone);
  // 7. The menu bar.
  auto* menus = new QMenuBar(this);
  SetControlId(menus, IDW_MENU_BAR);
  FillMenuBar(menus);
  setMenuBar(menus);
  // The recent files stand in the File menu above Exit.
  if (!menus->actions().isEmpty())
    if (QMenu* file = menus->actions().front()->menu())
      QObject::connect(file, &QMenu::aboutToShow, this, [this, file] { UpdateRecentFileMenu(file); });
  // 8, 10. The Standard toolbar.
  auto makeBar = [this](int id, const QString& title, int resource) -> QToolBar* {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(QStringLiteral("Bar%1").arg(id));
    SetControlId(bar, id);
    if (resource && !FillToolBar(bar, resource)) {
      delete bar;
      return nullptr;
    }
    toolbars_.emplace_back(id, bar);
    return bar;
  };
  QToolBar* standard = makeBar(ID_BAR_STANDARD, QStringLiteral("Standard"), IDR_STANDARD_TOOLBAR);
  if (!standard) return -1;
  // 11. The layout: an earlier installation counts as a decided standard
  // layout; otherwise the user is asked once.
  layoutChoice = profile.GetInt("General", "Initialized", 0);
  if (layoutChoice == 0 && profile.GetInt("Options", "TTIAutohint", 12345) != 12345) {
    layoutChoice = 1;
    profile.WriteInt("General", "Initialized", 1);
  }
  if (layoutChoice == 0) {
    CStartMessage start(this, CStartMessage::kTemplateId);
    const int answer = start.DoModal();
    // Ended from outside (the program was asked to stop): nothing chosen.
    if (closeRequested_) return -1;
    layoutChoice = answer == win32::IDCANCEL ? -2 : -1;
    profile.WriteInt("General", "Initialized", layoutChoice == -2 ? 2 : 1);
  }
  // 12. The Panels toolbar.
  QToolBar* panels = makeBar(ID_BAR_PANELS, QStringLiteral("Panels"), IDR_PANELS_TOOLBAR);
  if (!panels) return -1;
  // 13. The Tools toolbar; the alternative layout chosen just now also
  // changes a few options and panel settings once.
  if (layoutChoice == -2) {
    showMaximized();
    if (g_options) {
      g_options->EditNoToolbars = 1;
      g_options->EditSmallNodes = 1;
      g_options->ChartAutoHide = 0;
    }
    if (g_paintResources) g_paintResources->OnOptionsChanged();
    profile.WriteInt("General", "Local_BarVisible", 0);
    profile.WriteInt("General", "PropertiesState", 1);
    profile.WriteInt("Options", "GlyphPropExpanded", 0);
  }
  const bool alternative = layoutChoice == 2 || layoutChoice == -2;
  QToolBar* tools = makeBar(ID_BAR_TOOLS, QStringLiteral("Tools"), alternative ? IDR_TOOLS_ALTERNATIVE_TOOLBAR : IDR_TOOLS_TOOLBAR);
  if (!tools) return -1;
  WatchContourButton(tools);
  // 15. The Macro toolbar: the picture and the three lists, then Run, Stop,
  // Edit, Reset and Assign; the lists stay empty and disabled until
  // scripting fills them. It starts hidden and docks only at the top and
  // the bottom.
  QToolBar* macro = makeBar(ID_BAR_MACRO, QStringLiteral("Macro"), IDR_MACRO_TOOLBAR);
  if (!macro) return -1;
  macro->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  BuildMacroBar(macro);
  // 16. Standard at the top with Panels left of it; Tools on the left, or
  // floating at the document area's left edge 54 pixels below its top in
  // the alternative layout chosen just now.
  addToolBar(Qt::TopToolBarArea, standard);
  insertToolBar(standard, panels);
  addToolBar(Qt::LeftToolBarArea, tools);
  // Bars added to a window that shows already (the alternative layout
  // maximised it) stay hidden until shown.
  standard->show();
  tools->show();
  panels->setVisible(layoutChoice != -2);
  // 17. Timer 22 (its ticks are ignored) and the Macro toolbar.
  timer22_ = new QTimer(this);
  timer22_->start(13541);
  // On a row of its own: its lists need the width.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, macro);
  macro->hide();
  // 18. The floating panels: their stored places are kept (the panels
  // themselves come with their windows).
  for (const FloatingPanel& p : kFloatingPanels) {
    for (const char* key : {p.x, p.y, p.shown}) {
      if (p.built || !key || !profile.Contains("General", key)) continue;
      keptPanelKeys_.emplace_back(key, profile.GetInt("General", key, 0));
    }
    if (p.shown) panelShown_[p.kind] = profile.GetInt("General", p.shown, 0);
  }
  // Transformation, then Editing Layers under it (shown when a glyph
  // window becomes active); Primitives comes with the frame's commands.
  int layersY = 276;
  if (mainCommands_) {
    if (QWidget* t = mainCommands_->CreateTransformationPanel()) layersY = 276 + t->frameGeometry().height();
  }
  CreateLayersPanel(this, layersY);
  CreateMultipleMasterPanels(this);
  // The Font Map: made here, hidden even when it was open at the last close
  // (its command shows it), at its remembered place.
  {
    auto* frame = new CTTFrame(this);
    frame->dialog = std::make_unique<CMapDlg>();
    frame->dialogId = IDD_FONTMAP;
    frame->closeNotice = PANELSTATE_FONTMAP_SHOWN;
    frame->margins = QMargins(2, 4, 2, 1);
    int x = profile.GetInt("General", "MapFramePosX", 500);
    int y = profile.GetInt("General", "MapFramePosY", 200);
    ClampToWorkArea(&x, &y);
    static_cast<CMapDlg*>(frame->dialog.get())->EnsureInitialised();
    if (frame->Create(QStringLiteral("Font Map"), QPoint(x, y))) {
      frame->hide();
      fontMapFrame_ = frame;
      AddFloatingFrame(frame);
    } else {
      delete frame;
    }
  }
  if (g_options && g_options->HideToolbars) tools->hide();
  // 19. The docking bars: the Output panel (the others come with their
  // panels); timer 37 starts before it.
  timer37_ = new QTimer(this);
  QObject::connect(timer37_, &QTimer::timeout, this, [this] {
    if (focusRestore) {
      setFocus();
      focusRestore = false;
    }
    if (mainCommands_) mainCommands_->OnTimer37();
  });
  timer37_->start(500);
  output_ = new CMacroOutputBar(this);
  output_->setMinimumSize(80, 100);
  output_->setAllowedAreas(Qt::AllDockWidgetAreas);
  docks_.emplace_back(ID_BAR_OUTPUT, output_);
  SetOutputBar(output_);
  addDockWidget(Qt::BottomDockWidgetArea, output_);
  output_->show();
  resizeDocks({output_}, {200}, Qt::Vertical);
  // The Fonts panel (bar 32979) beside the document area.
  auto* fontsBar = new CFontsFrame(this);
  fontsBar->setAllowedAreas(Qt::AllDockWidgetAreas);
  docks_.emplace_back(ID_BAR_FONTS, fontsBar);
  addDockWidget(Qt::LeftDockWidgetArea, fontsBar);
  // The Collection/Classes bar (33305) docks last.
  auto* collectBar = new CCollectFrame(this);
  collectBar->setAllowedAreas(Qt::AllDockWidgetAreas);
  docks_.emplace_back(ID_BAR_COLLECTION, collectBar);
  addDockWidget(Qt::RightDockWidgetArea, collectBar);
  // Wide enough for a family name and a glyph list.
  resizeDocks({fontsBar, collectBar}, {180, 260}, Qt::Horizontal);
  // The OpenType features bar (33235) below the document area, shown by
  // its Window menu command.
  auto* openTypeBar = new COpenTypeBar(this);
  openTypeBar->setAllowedAreas(Qt::AllDockWidgetAreas);
  docks_.emplace_back(ID_BAR_OPENTYPE, openTypeBar);
  addDockWidget(Qt::BottomDockWidgetArea, openTypeBar);
  openTypeBar->hide();
  // The OpenType bar "Preview" (33296), hidden until Window > Preview Panel.
  if (QDockWidget* otBar = OTPanelCreate(this)) {
    docks_.emplace_back(ID_BAR_PREVIEW, otBar);
    addDockWidget(Qt::BottomDockWidgetArea, otBar);
    otBar->hide();
  }
  // The Edit Macro panel (33254), hidden until Window > Edit Macro panel.
  auto* macroBar = new CMacroFrame(this);
  macroBar->setAllowedAreas(Qt::AllDockWidgetAreas);
  docks_.emplace_back(ID_BAR_MACROPANEL, macroBar);
  addDockWidget(Qt::BottomDockWidgetArea, macroBar);
  macroBar->hide();
  // A docked panel that first shows in this run squeezed beside another
  // (the OpenType and Preview panels beside the Output panel) takes at
  // least the panels' default size of 300 x 200.
  for (auto& [id, dock] : docks_) InstallDockDefaultSize(this, dock);
  // What the user customised: buttons, user toolbars, keys and tools; the
  // user toolbars exist before the stored layout places them.
  CUSTOMIZATION::Instance().Load();
  CUSTOMIZATION::Instance().ApplyTo(this);
  CUSTOMIZATION::EnableAltDrag(this);
  // The stored layout of the bars, when there is one.
  std::vector<uint8> state;
  if (profile.GetBinary(kBarStateSection, kBarStateKey, &state) && !state.empty() &&
      restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), qsizetype(state.size()))))
    setProperty(kLayoutRestored, true);
  if (layoutChoice == -2) {
    // Floated first, then placed against the document area as it is
    // without the bar.
    FloatToolBar(this, tools, QRect(mapToGlobal(QPoint(0, 54)), tools->sizeHint()));
    if (layout()) layout()->activate();
    tools->move(mdi_->mapToGlobal(QPoint(0, 54)));
  }
  // 20. The first Init and Preview macros.
  RunFirstMacro(MACRO_INIT);
  RunFirstMacro(MACRO_PREVIEW);
  // 22. The Properties panel, when it was open.
  if (profile.GetInt("General", "PropertiesState", 0)) ShowPropertiesPanel();
  // The Primitives panel and the frame's own events.
  if (mainCommands_) mainCommands_->OnCreate();
  // The commands of the bars and windows, after the frame's own.
  frameCommands_ = std::make_unique<FrameCommands>(this);
  CommandRegistry::Instance().AddIdleHandler(this, [this] { UpdatePanes(); });
  // 26.
  mdi_->setFocus();
  return 0;
}

void FMAIN::SaveBarState() {
  if (!status_) return;
  const QByteArray state = saveState();
  Profile::Instance().WriteBinary(kBarStateSection, kBarStateKey, state.constData(),
                                  size_t(state.size()));
}

void FMAIN::SaveFloatingPanels() {
  Profile& profile = Profile::Instance();
  // Panels whose windows are not built keep what was stored; the shown
  // flags are the remembered ones.
  for (const auto& [key, value] : keptPanelKeys_) profile.WriteInt("General", key, value);
  for (const FloatingPanel& p : kFloatingPanels)
    if (!p.built && p.shown && profile.Contains("General", p.shown))
      profile.WriteInt("General", p.shown, panelShown_[p.kind]);
  LayersPanelSave(this);
  SaveMultipleMasterPanels(this);
  if (mainCommands_) mainCommands_->SavePanels();
  if (fontMapFrame_) {
    profile.WriteInt("General", "MapFramePosX", fontMapFrame_->frameGeometry().x());
    profile.WriteInt("General", "MapFramePosY", fontMapFrame_->frameGeometry().y());
  }
  if (properties_ && properties_->Frame()) {
    QWidget* f = properties_->Frame();
    profile.WriteInt("General", "PropertiesPosX", f->frameGeometry().x());
    profile.WriteInt("General", "PropertiesPosY", f->frameGeometry().y());
    profile.WriteInt("General", "PropertiesState", f->isVisible() ? 1 : 0);
  }
}

const CommandTable<FMAIN>& FMAIN::BarCommands() {
  using F = FMAIN;
  static const CommandTable<F> table = {
      {ID_BAR_STANDARD, nullptr, BarEnabled, BarShown, nullptr, ToggleBar},
      {ID_BAR_PANELS, nullptr, BarEnabled, BarShown, nullptr, ToggleBar},
      {ID_BAR_TOOLS, nullptr, BarEnabled, BarShown, nullptr, ToggleBar},
      {ID_BAR_MACRO, nullptr, BarEnabled, BarShown, nullptr, ToggleBar},
      {ID_VIEW_OUTPUT, nullptr, [](F& f, int) { return f.output_ != nullptr; },
       [](F& f, int) { return f.output_ && !f.output_->isHidden() ? 1 : 0; }, nullptr,
       [](F& f, int) {
         if (!f.output_) return false;
         f.output_->setVisible(f.output_->isHidden());
         return true;
       }},
      // The font and glyph windows are built in when no factory stands in.
      {ID_WINDOW_NEW_FONT, [](F& f, int) { f.NewFontWindow(); },
       [](F&, int) { return g_fontList.CurrentFont() != nullptr; }},
      {ID_WINDOW_NEW_GLYPH,
       [](F& f, int) {
         if (g_fontList.Count() <= 0) return;
         int glyph = g_options ? g_options->DefaultGlyph : 65;
         if (QWidget* doc = f.ActiveDocument(); doc && g_fontList.CurrentFont())
           glyph = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
         f.OpenGlyphWindow(glyph, g_fontList.current);
       },
       [](F&, int) { return g_fontList.Count() > 0; }},
      {ID_WINDOW_NEW_METRICS, [](F& f, int) { f.NewMetricsWindow(); },
       [](F&, int) { return g_fontList.Count() > 0 && FindDocumentFactory(DOC_METRICS); }},
      // Without a glyph window it shows the glyph (or no-font) page.
      {ID_EDIT_PROPERTIES, [](F& f, int) { f.OnEditProperties(); }},
      {ID_HELP_ABOUT, [](F& f, int) { ShowSplash(&f, false); }},
      {ID_TOOLS_CUSTOMIZE,
       [](F& f, int) {
         if (!f.customize_) {
           f.customize_ = new CCustomizeDlg(&f);
           f.customize_->show();
         }
         f.customize_->raise();
         f.customize_->activateWindow();
       }},
      {ID_HELP_KEYBOARD,
       [](F& f, int) {
         CKeyboardMapDlg dlg(&f);
         dlg.exec();
       }},
      {ID_WINDOW_COLLECTION, nullptr,
       [](F& f, int id) {
         bool visible = false;
         return PanelsToggleUpdate(&f, id, &visible);
       },
       [](F& f, int id) {
         bool visible = false;
         PanelsToggleUpdate(&f, id, &visible);
         return visible ? 1 : 0;
       },
       nullptr, [](F& f, int id) { return PanelsToggleCommand(&f, id); }},
      {ID_WINDOW_OPENTYPE, nullptr, [](F& f, int) { return f.DockBarById(ID_BAR_OPENTYPE) != nullptr; },
       [](F& f, int) {
         QDockWidget* bar = f.DockBarById(ID_BAR_OPENTYPE);
         return bar && bar->isVisible() ? 1 : 0;
       },
       nullptr,
       [](F& f, int) {
         if (!f.DockBarById(ID_BAR_OPENTYPE)) return false;
         ToggleOpenTypeBar();
         return true;
       }},
      {ID_WINDOW_MACRO, nullptr,
       [](F& f, int) { return f.scriptingAvailable_ && f.DockBarById(ID_BAR_MACROPANEL) != nullptr; },
       [](F& f, int) {
         QDockWidget* bar = f.DockBarById(ID_BAR_MACROPANEL);
         return bar && bar->isVisible() ? 1 : 0;
       },
       nullptr,
       [](F& f, int) {
         CMacroFrame* bar = MacroFrame();
         if (!bar || !f.scriptingAvailable_) return false;
         const bool show = bar->isHidden();
         if (show)
           bar->ShowPanel();
         else
           bar->hide();
         f.OnMessage(UM_PANELSTATE, PANELSTATE_MACRO_SHOWN, show ? 1 : 0);
         return true;
       }},
      {ID_WINDOW_PREVIEW, [](F& f, int) { OTPanelToggle(&f); }, nullptr, [](F&, int) { return OTPanelShown() ? 1 : 0; }},
      {ID_WINDOW_FONTMAP, nullptr, [](F& f, int) { return f.fontMapFrame_ != nullptr; },
       [](F& f, int) { return f.fontMapFrame_ && f.fontMapFrame_->isVisible() ? 1 : 0; }, nullptr,
       [](F& f, int) {
         if (!f.fontMapFrame_) return false;
         f.fontMapFrame_->setVisible(f.fontMapFrame_->isHidden());
         f.OnMessage(UM_PANELSTATE, PANELSTATE_FONTMAP_SHOWN, f.fontMapFrame_->isVisible() ? 1 : 0);
         return true;
       }},
      {ID_HELP_ABOUT_PRODUCTS,
       [](F& f, int) {
         CAboutProductsDlg dlg(&f);
         dlg.DoModal();
       }},
      {CommandIds::Range(ID_USERTOOL_FIRST, ID_USERTOOL_LAST),
       [](F& f, int id) {
         QString error;
         if (!CUSTOMIZATION::Instance().RunTool(id - ID_USERTOOL_FIRST, &error) && f.status_)
           f.status_->showMessage(error, 5000);
       },
       [](F&, int id) { return id - ID_USERTOOL_FIRST < int(CUSTOMIZATION::Instance().tools.size()); }},
      {CommandIds::Range(ID_TOOLBARS_SLOT_FIRST, ID_TOOLBARS_SLOT_LAST), nullptr,
       [](F& f, int id) { return f.ToolBarById(ID_USERTOOLBAR_FIRST + id - ID_TOOLBARS_SLOT_FIRST) != nullptr; },
       [](F& f, int id) {
         QToolBar* bar = f.ToolBarById(ID_USERTOOLBAR_FIRST + id - ID_TOOLBARS_SLOT_FIRST);
         return bar && bar->isVisible() ? 1 : 0;
       },
       nullptr,
       [](F& f, int id) {
         QToolBar* bar = f.ToolBarById(ID_USERTOOLBAR_FIRST + id - ID_TOOLBARS_SLOT_FIRST);
         if (!bar) return false;
         bar->setVisible(bar->isHidden());
         return true;
       }},
  };
  return table;
}
