// The main window around the document area: the first-start layout choice
// and its stored settings, the reset at start with Ctrl held, bars kept
// between starts, the pane sets, and the document windows the main frame
// creates and follows (test windows stand in for the window classes), with
// the Properties panel's page choice and write-back, and the first text of
// a metrics window.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <set>

#include "actions/action.h"
#include "app/application.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "app/outputbar.h"
#include "ui/panelstate.h"
#include "ui/progress.h"
#include "app/resources.h"
#include "ui/smalldlgs.h"
#include "ui/splash.h"
#include "app/test_app.h"
#include "app/editor_session.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/system_files.h"

namespace {

const char* const kDejaVu = sysfiles::kDejaVuSans;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    ini = home.path() + "/settings.ini";
    session.ini = ini;
    asked = 0;
    SetFixedDialogAnswer([this](CFixedDialog* d) {
      if (d->TemplateId() == CStartMessage::kTemplateId) asked++;
      return answer;
    });
  }
  void TearDown() override {
    Stop();
    SetFixedDialogAnswer(nullptr);
    FMAIN::KeyboardModifiersSource() = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (int k : {DOC_GLYPH, DOC_FONT, DOC_METRICS}) SetDocumentFactory(k, nullptr);
    SetPropertyPanelFactory(nullptr);
    Profile::Instance().SetBackend(nullptr);
  }
  Profile Stored() { return session.Stored(); }
  FMAIN* Start() {
    FMAIN* frame = session.Start();
    app = session.app.get();
    return frame;
  }
  void Stop() {
    session.Stop();
    app = nullptr;
  }
  QTemporaryDir home;
  QString ini;
  EditorSession session;
  CKorvaneApp* app = nullptr;
  int answer = 1;
  int asked = 0;
};

TEST_F(MainWindowTest, FirstStartWithTheAlternativeLayout) {
  answer = 2;
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frame->layoutChoice, -2);
  EXPECT_TRUE(frame->isMaximized());
  QToolBar* standard = frame->ToolBarById(ID_BAR_STANDARD);
  QToolBar* panels = frame->ToolBarById(ID_BAR_PANELS);
  QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
  QToolBar* macro = frame->ToolBarById(ID_BAR_MACRO);
  ASSERT_TRUE(standard && panels && tools && macro);
  EXPECT_TRUE(standard->isVisible());
  EXPECT_TRUE(panels->isHidden());
  EXPECT_TRUE(macro->isHidden());
  // Tools floats at the document area's left edge, 54 pixels below its top,
  // with the alternative buttons.
  EXPECT_TRUE(tools->isFloating());
  const QPoint client = frame->MdiClient()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(tools->geometry().topLeft(), client + QPoint(0, 54));
  EXPECT_EQ(tools->actions().size(), 13);  // 12 buttons and a separator
  EXPECT_EQ(frame->MdiClient(), frame->centralWidget());
  {
    Profile p = Stored();
    EXPECT_EQ(p.GetInt("General", "Initialized", 0), 2);
    EXPECT_EQ(p.GetInt("General", "Local_BarVisible", -1), 0);
    EXPECT_EQ(p.GetInt("General", "PropertiesState", -1), 1);
    EXPECT_EQ(p.GetInt("Options", "GlyphPropExpanded", -1), 0);
  }
  EXPECT_EQ(g_options->EditNoToolbars, 1);
  EXPECT_EQ(g_options->EditSmallNodes, 1);
  EXPECT_EQ(g_options->ChartAutoHide, 0);
  Stop();
  {
    // The options record reached the profile at close.
    Profile p = Stored();
    EXPECT_EQ(p.GetInt("Options", "EditNoToolbars", 0), 1);
    EXPECT_EQ(p.GetInt("Options", "EditSmallNodes", 0), 1);
    EXPECT_EQ(p.GetInt("Options", "ChartAutoHide", 1), 0);
    EXPECT_EQ(p.GetInt("General", "PropertiesState", -1), 1);
  }
  // The next start asks nothing and keeps the alternative Tools buttons.
  frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frame->layoutChoice, 2);
  EXPECT_EQ(frame->ToolBarById(ID_BAR_TOOLS)->actions().size(), 13);
}

// The glyph actions live as long as the frame, and Autospacing measures the
// glyph's ink through the frame's glyph painter.
TEST_F(MainWindowTest, GlyphActionsLiveWithTheFrame) {
  auto box = [](GLYPH& g) {
    auto P = [](int x, int y) { return SPOINT(int16(x), int16(y)); };
    fixture::AddNode(g, nMOVE, {P(100, 0)});
    fixture::AddNode(g, nLINE, {P(100, 400)});
    fixture::AddNode(g, nLINE, {P(300, 400)});
    fixture::AddNode(g, nLINE, {P(300, 0)});
    g.metrics[0].x = 900;
  };
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_actionList.size(), 35u);
  ACTION_BASE* spacing = g_actionList[kActionAutospacing].get();
  ASSERT_NE(spacing, nullptr);
  GLYPH g(1);
  box(g);
  EXPECT_EQ(spacing->Apply(&g, nullptr, 0), 1);
  SRECT b;
  g.GetBounds(0, &b, nullptr, 0.0);
  // The box keeps its ink width; the sidebearings are the measured ones,
  // no longer 100 and 600.
  EXPECT_EQ(b.xmax - b.xmin, 200);
  EXPECT_NE(g.metrics[0].x, 900);
  EXPECT_LT(g.metrics[0].x - b.xmax, 600);

  Stop();
  EXPECT_EQ(g_actionList.size(), 0u);
  // Without the frame's measure Autospacing changes nothing.
  std::unique_ptr<ACTION_BASE> alone = CreateAction(kActionAutospacing, nullptr);
  ASSERT_NE(alone, nullptr);
  GLYPH h(1);
  box(h);
  EXPECT_EQ(alone->Apply(&h, nullptr, 0), 0);
  EXPECT_EQ(h.metrics[0].x, 900);
}

TEST_F(MainWindowTest, EarlierInstallationTakesTheStandardLayoutWithoutAsking) {
  {
    Profile p = Stored();
    p.WriteInt("Options", "TTIAutohint", 0);
    p.Sync();
  }
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(frame->layoutChoice, 1);
  EXPECT_EQ(Stored().GetInt("General", "Initialized", 0), 1);
  EXPECT_FALSE(frame->ToolBarById(ID_BAR_PANELS)->isHidden());
  QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
  EXPECT_FALSE(tools->isFloating());
  EXPECT_EQ(frame->toolBarArea(tools), Qt::LeftToolBarArea);
  EXPECT_EQ(tools->actions().size(), 21);  // resource 190
  // Panels is left of Standard on the top line.
  EXPECT_EQ(frame->toolBarArea(frame->ToolBarById(ID_BAR_PANELS)), Qt::TopToolBarArea);
  EXPECT_LT(frame->ToolBarById(ID_BAR_PANELS)->x(), frame->ToolBarById(ID_BAR_STANDARD)->x());
}

TEST_F(MainWindowTest, CtrlAtStartResetsTheWindowSettingsWhenConfirmed) {
  for (bool ok : {false, true}) {
    // A profile whose options were never saved: after the reset the layout
    // question comes again.
    ini = home.path() + (ok ? "/reset-ok.ini" : "/reset-cancel.ini");
    session.ini = ini;
    {
      Profile p = Stored();
      p.WriteInt("General", "Initialized", 1);
      p.WriteInt("General", "VectorsPosX", 321);
      p.WriteInt("Options", "DefaultGlyph", 66);
      p.Sync();
    }
    FMAIN::KeyboardModifiersSource() = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    QString question;
    QTimer::singleShot(0, [&] {
      std::function<void()> find = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
          QTimer::singleShot(5, find);
          return;
        }
        question = box->text();
        box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
      };
      find();
    });
    asked = 0;
    FMAIN* frame = Start();
    ASSERT_TRUE(frame);
    EXPECT_EQ(question, QStringLiteral("Do you really want to reset all settings for windows and panels?"));
    // After the reset the layout question comes again.
    EXPECT_EQ(asked, ok ? 1 : 0);
    Stop();
    Profile p = Stored();
    // The Axis panel's place: the stored one, or after the reset the place
    // the panel took anew.
    if (ok)
      EXPECT_NE(p.GetInt("General", "VectorsPosX", -1), 321);
    else
      EXPECT_EQ(p.GetInt("General", "VectorsPosX", -1), 321);
    EXPECT_EQ(p.GetInt("Options", "DefaultGlyph", 0), 66);
  }
}

TEST_F(MainWindowTest, BarsAndPanelPlacesAreKeptBetweenStarts) {
  {
    Profile p = Stored();
    p.WriteInt("General", "Initialized", 1);
    p.WriteInt("General", "MapFramePosX", 500);
    p.WriteInt("General", "LayersState", 1);
    p.Sync();
  }
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->PanelShown(PANELSTATE_MASTERS_SHOWN), 1);
  // The user hides the Panels toolbar and moves the Output panel to the
  // right; the Masters panel is closed meanwhile.
  QAction* panels = CommandRegistry::Instance().Action(ID_BAR_PANELS);
  ASSERT_TRUE(panels);
  panels->trigger();
  EXPECT_TRUE(frame->ToolBarById(ID_BAR_PANELS)->isHidden());
  frame->addDockWidget(Qt::RightDockWidgetArea, frame->OutputPanel());
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_MASTERS_SHOWN, 0);
  Stop();
  {
    Profile p = Stored();
    // The Font Map's place, kept on the screen.
    int x = 500, y = 200;
    ClampToWorkArea(&x, &y);
    EXPECT_EQ(p.GetInt("General", "MapFramePosX", 0), x);
    EXPECT_EQ(p.GetInt("General", "LayersState", -1), 0);
  }
  frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->ToolBarById(ID_BAR_PANELS)->isHidden());
  EXPECT_EQ(frame->dockWidgetArea(frame->OutputPanel()), Qt::RightDockWidgetArea);
  EXPECT_FALSE(frame->ToolBarById(ID_BAR_STANDARD)->isHidden());
  // Switched on again from the menu.
  CommandRegistry::Instance().UpdateAll();
  EXPECT_FALSE(panels->isChecked());
  CommandRegistry::Instance().Action(ID_BAR_PANELS)->trigger();
  EXPECT_FALSE(frame->ToolBarById(ID_BAR_PANELS)->isHidden());
}

// ---- Document windows ----

// A document window answering the window queries and recording messages.
class TestDoc : public QWidget,
                public MessageTarget,
                public CommandTarget,
                public CGlyphWindowState,
                public CFontWindowState,
                public CMetricsWindowState {
 public:
  TestDoc(int kind, int font) : kind_(kind), font_(font) {
    view_ = new QLineEdit(this);
    resize(200, 150);
  }
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    log.push_back({id, w, l});
    switch (id) {
      case UM_WINDOWKIND: return kind_;
      case UM_GETFONT: return font_;
      case UM_GETGLYPH: return glyph;
      case UM_SETGLYPH: glyph = int(w); return 0;
      case UM_SETFONT: font_ = int(w); return 0;
      default: return 0;
    }
  }
  // What it was sent, queries (the multiple-master panels' among them)
  // and the activation's current-font notice aside.
  std::vector<std::pair<uint32_t, WParam>> Sent() const {
    std::vector<std::pair<uint32_t, WParam>> out;
    for (auto& m : log)
      if (m.id != UM_WINDOWKIND && m.id != UM_GETFONT && m.id != UM_GETGLYPH && m.id != UM_GETMASTER &&
          m.id != UM_GETWEIGHTS && m.id != UM_GETVISIBLEMASTERS && m.id != UM_QUERY &&
          !(m.id == UM_COMMAND && m.w == WParam(CMD_FONTCHANGEDTO)))
        out.emplace_back(m.id, m.w);
    return out;
  }
  // The commands it takes (none unless a test says) and those that reached it.
  bool HasCommandHandler(int id) const override { return takes.count(id) != 0; }
  bool OnCommand(int id) override {
    if (!takes.count(id)) return false;
    commands.push_back(id);
    return true;
  }
  std::set<int> takes;
  std::vector<int> commands;
  QWidget* View() override { return view_; }
  int ToolKind() const override { return tool; }
  GLYPH* Glyph() const override {
    FONT* f = g_fontList.GetFont(font_);
    return f && glyph >= 0 && glyph < f->GlyphCount() ? f->GetGlyph(glyph) : nullptr;
  }
  int CurrentNode() const override { return node; }
  bool HasSelection() const override { return selection; }
  int EditState() const override { return editState; }
  int NodeMode() const override { return 0; }
  void SetPropertiesKind(int k) override { propertiesKinds.push_back(k); }
  uint32 PaintFlags() const override { return 0xFFFFFFFF; }
  uint32 SnapFlags() const override { return 7; }
  uint32 LockFlags() const override { return 0; }
  std::vector<int32> SelectedCells() const override { return cells; }
  QString Text() const override { return text; }
  void SetText(const QString& t) override { text = t; }

  struct Msg {
    uint32_t id;
    WParam w;
    LParam l;
  };
  std::vector<Msg> log;
  int glyph = -1, tool = 0, node = -1, editState = 0;
  bool selection = false;
  std::vector<int32> cells;
  std::vector<int> propertiesKinds;
  QString text;

 private:
  int kind_, font_;
  QLineEdit* view_;
};

// The Properties panel stand-in: one page window at a time; pages record
// their Apply calls. Switching pages moves the focus, which makes the page
// that loses it ask for a write-back, as real pages do.
class TestPanel : public CPropertyPanel {
 public:
  TestPanel() {
    frame.resize(180, 120);
    field = new QLineEdit(&frame);
  }
  QWidget* Frame() override { return &frame; }
  void ShowPage(int page, const QString& title) override {
    shown.push_back(page);
    win::SendMessage(MainWindow(), UM_PROPERTIESFOCUS, 0, 0);
    current = page;
    frame.setWindowTitle(title);
  }
  bool PageExists(int page) const override { return page == current; }
  void Apply(int page, int subKind) override { applied.emplace_back(page, subKind); }
  bool PageWantsFocus(int) const override { return true; }
  void SetPageState(int, QWidget*, QWidget*, int sub, int n) override {
    subKind = sub;
    node = n;
  }
  void FocusPage() override {
    field->setFocus();
    focused++;
  }
  QWidget frame;
  QLineEdit* field;
  int current = 0, subKind = -1, node = -2, focused = 0;
  std::vector<int> shown;
  std::vector<std::pair<int, int>> applied;
};

class DocumentTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    {
      Profile p = Stored();
      p.WriteInt("General", "Initialized", 1);
      p.Sync();
    }
    for (int k : {DOC_GLYPH, DOC_FONT, DOC_METRICS})
      SetDocumentFactory(k, [this, k](FMAIN*, int font) -> QWidget* {
        if (refuse) return nullptr;
        auto* d = new TestDoc(k, font < 0 ? g_fontList.current : font);
        made.push_back(d);
        return d;
      });
    frame = Start();
    ASSERT_TRUE(frame);
    frame->resize(900, 700);
    ASSERT_EQ(g_fontList.OpenFont(kDejaVu, nullptr), kOpenOK);
    font = g_fontList.current;
    ASSERT_GE(font, 0);
  }
  void TearDown() override {
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    MainWindowTest::TearDown();
  }
  TestDoc* Made(size_t i) { return i < made.size() ? made[i] : nullptr; }
  FMAIN* frame = nullptr;
  int32 font = -1;
  bool refuse = false;
  std::vector<TestDoc*> made;
};

TEST_F(DocumentTest, WindowsAreCreatedWithTheirMessagesInOrder) {
  QWidget* chart = frame->NewFontWindow();
  ASSERT_TRUE(chart);
  auto sent = Made(0)->Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], std::make_pair(uint32_t(UM_SETFONT), WParam(font)));
  EXPECT_EQ(sent[1], std::make_pair(uint32_t(UM_SELECTCELL), WParam(65)));
  EXPECT_EQ(sent[2], std::make_pair(uint32_t(UM_COMMAND), WParam(2006)));
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("Font"));
  QWidget* glyph = frame->OpenGlyphWindow(36, font);
  ASSERT_TRUE(glyph);
  sent = Made(1)->Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], std::make_pair(uint32_t(UM_SETFONT), WParam(font)));
  EXPECT_EQ(sent[1], std::make_pair(uint32_t(UM_SETGLYPH), WParam(36)));
  EXPECT_EQ(sent[2], std::make_pair(uint32_t(UM_COMMAND), WParam(2006)));
  EXPECT_EQ(glyph->windowTitle(), QStringLiteral("Glyph"));
  // A window that cannot be made leaves nothing and is sent nothing.
  refuse = true;
  const int before = int(frame->MdiClient()->subWindowList().size());
  EXPECT_EQ(frame->OpenGlyphWindow(1, font), nullptr);
  EXPECT_EQ(int(frame->MdiClient()->subWindowList().size()), before);
  // Without a window class the window commands stay disabled.
  SetDocumentFactory(DOC_METRICS, nullptr);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_FALSE(CommandRegistry::Instance().Action(ID_WINDOW_NEW_METRICS)->isEnabled());
  EXPECT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_NEW_GLYPH)->isEnabled());
  EXPECT_FALSE(
      CommandRegistry::Instance().Action(ID_FILE_FONTINFO)->isEnabled());  // no Font Info yet
}

TEST_F(DocumentTest, ActivationMakesTheFontCurrentAndSwitchesThePanes) {
  ASSERT_EQ(g_fontList.OpenFont(sysfiles::kDejaVuSerifBold, nullptr), kOpenOK);
  const int32 second = g_fontList.current;
  QWidget* chart = frame->NewFontWindow();
  ASSERT_TRUE(chart);
  QApplication::processEvents();
  EXPECT_EQ(frame->PaneIds(), std::vector<int>({ID_INDICATOR_GLYPH_NAME, ID_INDICATOR_GLYPH_CODES,
                                                ID_INDICATOR_SELECTION}));
  QWidget* glyph = frame->OpenGlyphWindow(36, font);
  QApplication::processEvents();
  EXPECT_EQ(g_fontList.current, font);
  EXPECT_EQ(frame->PaneIds(), std::vector<int>({ID_INDICATOR_X, ID_INDICATOR_Y}));
  // The glyph's name and Unicode panes follow the current glyph.
  frame->SetPaneSet(FMAIN::kPanesFont);
  CommandRegistry::Instance().UpdateAll();
  FONT* f = g_fontList.GetFont(font);
  EXPECT_EQ(frame->Pane(ID_INDICATOR_GLYPH_NAME)->text(),
            QString::fromLatin1(f->GetGlyph(36)->GetName()));
  EXPECT_TRUE(frame->Pane(ID_INDICATOR_GLYPH_NAME)->isEnabled());
  // Activating the font window again: its font is current.
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(chart->parentWidget()));
  QApplication::processEvents();
  EXPECT_EQ(g_fontList.current, second);
  EXPECT_EQ(frame->PaneIds(), std::vector<int>({ID_INDICATOR_GLYPH_NAME, ID_INDICATOR_GLYPH_CODES,
                                                ID_INDICATOR_SELECTION}));
  // The tools' pane sets.
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_STATUS_PANES, 1);
  EXPECT_EQ(frame->PaneIds(),
            std::vector<int>({ID_INDICATOR_TOOL, ID_INDICATOR_X, ID_INDICATOR_Y}));
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_STATUS_PANES, 0);
  EXPECT_EQ(frame->PaneIds(), std::vector<int>({ID_INDICATOR_X, ID_INDICATOR_Y}));
  // Closing the last window leaves the message pane alone.
  frame->MdiClient()->closeAllSubWindows();
  QApplication::processEvents();
  EXPECT_TRUE(frame->PaneIds().empty());
  // The frame takes the focus back: the flag waits for the half-second
  // timer, which may already have run under a slow build and focused it.
  EXPECT_TRUE(frame->focusRestore || frame->focusWidget() == frame);
  (void)glyph;
}

TEST_F(DocumentTest, ActivationFollowsTheFontsFitValuesAndHidesToolsOutsideGlyphWindows) {
  FONT* f = g_fontList.GetFont(font);
  ASSERT_TRUE(f);
  // A font with export settings of its own carries its fit values.
  f->exportSettings = std::make_unique<EXPORTSETTINGS>();
  f->exportSettings->FitAscender = 1234;
  f->exportSettings->FitDescender = -321;
  g_options->HideToolbars = 1;
  QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
  frame->NewFontWindow();
  QApplication::processEvents();
  EXPECT_EQ(g_options->exportSettings.FitAscender, 1234);
  EXPECT_EQ(g_options->exportSettings.FitDescender, -321);
  EXPECT_TRUE(tools->isHidden());
  auto* g = static_cast<TestDoc*>(frame->OpenGlyphWindow(36, font));
  QApplication::processEvents();
  EXPECT_FALSE(tools->isHidden());
  // The view's paint flags go to the options without the bits it keeps
  // to itself.
  EXPECT_EQ(uint32(g_options->PaintStyleEx), 0xFEFFFDFFu);
  EXPECT_EQ(g_options->SnapStyleEx, 7);
  frame->NewMetricsWindow();
  QApplication::processEvents();
  EXPECT_TRUE(tools->isHidden());
  // The focus follows an activated glyph window (metrics windows are
  // refreshed instead).
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(g->parentWidget()));
  QApplication::processEvents();
  EXPECT_FALSE(tools->isHidden());
  frame->MdiClient()->closeAllSubWindows();
  QApplication::processEvents();
  EXPECT_TRUE(tools->isHidden());
  g_options->HideToolbars = 0;
}

TEST_F(DocumentTest, OpenGlyphReusesTheFirstGlyphWindowOfTheFont) {
  frame->NewFontWindow();
  QWidget* g1 = frame->OpenGlyphWindow(10, font);
  qobject_cast<QMdiSubWindow*>(g1->parentWidget())->showMaximized();
  QWidget* chart2 = frame->NewFontWindow();
  QApplication::processEvents();
  ASSERT_EQ(frame->ActiveDocument(), chart2);
  const size_t windows = made.size();
  Made(1)->log.clear();
  win::SendMessage(frame, UM_OPENGLYPH, 40, font);
  QApplication::processEvents();
  EXPECT_EQ(made.size(), windows);  // no new window
  EXPECT_EQ(frame->ActiveDocument(), g1);
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(g1->parentWidget())->isMaximized());
  auto sent = Made(1)->Sent();
  std::vector<std::pair<uint32_t, WParam>> expected = {{UM_SETGLYPH, 40}, {UM_COMMAND, CMD_REFRESH}};
  std::vector<std::pair<uint32_t, WParam>> setAndRefresh;
  for (auto& m : sent)
    if (m.first == UM_SETGLYPH || (m.first == UM_COMMAND && m.second == 2006)) setAndRefresh.push_back(m);
  EXPECT_EQ(setAndRefresh, expected);
  EXPECT_EQ(Made(1)->glyph, 40);
  // Another font: a new glyph window; none while the class is missing.
  ASSERT_EQ(g_fontList.OpenFont(sysfiles::kDejaVuSerifBold, nullptr), kOpenOK);
  const int32 other = g_fontList.current;
  win::SendMessage(frame, UM_OPENGLYPH, 5, other);
  EXPECT_EQ(made.size(), windows + 1);
  SetDocumentFactory(DOC_GLYPH, nullptr);
  win::SendMessage(frame, UM_OPENGLYPH, 5, other + 1);
  EXPECT_EQ(made.size(), windows + 1);
}

TEST_F(DocumentTest, PropertiesPageChoiceAndWriteBack) {
  TestPanel* panel = nullptr;
  SetPropertyPanelFactory([&](FMAIN*) {
    panel = new TestPanel();
    return panel;
  });
  auto* g = static_cast<TestDoc*>(frame->OpenGlyphWindow(36, font));
  ASSERT_TRUE(g);
  QApplication::processEvents();
  // Edit > Properties: the selection page, the node page, the glyph page.
  g->selection = true;
  frame->OnEditProperties();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->current, 5);
  EXPECT_EQ(panel->frame.windowTitle(), QStringLiteral("Selection Properties"));
  g->selection = false;
  g->node = 3;
  frame->OnEditProperties();
  EXPECT_EQ(panel->current, 1);
  EXPECT_EQ(panel->node, 3);
  g->node = -1;
  frame->OnEditProperties();
  EXPECT_EQ(panel->current, 4);
  // With EditEditSelection and a current node the node page wins.
  g_options->EditEditSelection = 1;
  g->selection = true;
  g->node = 2;
  frame->OnEditProperties();
  EXPECT_EQ(panel->current, 1);
  g_options->EditEditSelection = 0;
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_PROPERTIESSHOWN, 0), 1);
  // The component tool shows its own properties: the panel hides and the
  // window runs the tool's Properties command.
  g->tool = 4;
  g->takes = {ID_COMPONENT_PROPERTIES};
  frame->OnEditProperties();
  EXPECT_FALSE(panel->frame.isVisible());
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_PROPERTIESSHOWN, 0), 0);
  EXPECT_EQ(g->commands, std::vector<int>{ID_COMPONENT_PROPERTIES});
  g->commands.clear();
  g->takes.clear();
  g->tool = 0;

  // 0x801: the page of the current-element kind is applied once; the page
  // switch's own focus change applied nothing.
  panel->applied.clear();
  g->editState = 17;
  panel->current = 1;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(panel->applied, (std::vector<std::pair<int, int>>{{1, 0}}));
  g->editState = 18;
  panel->applied.clear();
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_TRUE(panel->applied.empty());
  // A page that does not exist now is not applied.
  g->editState = 4;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_TRUE(panel->applied.empty());
  // wparam 1 gives the view the focus; 0 leaves it where it was.
  frame->activateWindow();
  panel->frame.show();
  panel->field->setFocus();
  g->editState = 18;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_FALSE(g->View()->hasFocus());
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 1, 0);
  EXPECT_TRUE(g->View()->hasFocus() || QApplication::focusWidget() == g->View());
  // While a page switch runs nothing is written back.
  frame->propertiesBusy = true;
  g->editState = 17;
  panel->current = 1;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_TRUE(panel->applied.empty());
  frame->propertiesBusy = false;
  // UM_PROPERTIES 2 applies the current page before switching to the
  // guide page; 17 and 22 do not apply.
  panel->applied.clear();
  g->editState = 17;
  win::SendMessage(frame, UM_PROPERTIES, GLYPH::kActiveGuideH, PtrParam(g->View()));
  ASSERT_FALSE(panel->applied.empty());
  EXPECT_EQ(panel->applied.front(), std::make_pair(1, 0));
  EXPECT_EQ(panel->current, 2);
  EXPECT_EQ(panel->subKind, 1);
  EXPECT_EQ(g->propertiesKinds.back(), 2);
  panel->applied.clear();
  g->editState = 2;
  win::SendMessage(frame, UM_PROPERTIES, GLYPH::kActiveKeyNode, PtrParam(g->View()));
  win::SendMessage(frame, UM_PROPERTIES, GLYPH::kActiveGlyphNoApply, PtrParam(g->View()));
  EXPECT_TRUE(panel->applied.empty());
  EXPECT_EQ(panel->current, 4);
  // Without a glyph nothing is applied.
  g->glyph = -1;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_TRUE(panel->applied.empty());
}

TEST_F(DocumentTest, PropertiesWithoutAPanelTellTheGlyphWindow) {
  // A panel that cannot be made.
  SetPropertyPanelFactory([](FMAIN*) -> CPropertyPanel* { return nullptr; });
  auto* g = static_cast<TestDoc*>(frame->OpenGlyphWindow(36, font));
  ASSERT_TRUE(g);
  QApplication::processEvents();
  frame->OnEditProperties();
  EXPECT_EQ(g->propertiesKinds, std::vector<int>({-1}));
  EXPECT_EQ(frame->PropertiesPanel(), nullptr);
  // Nothing to apply without the panel.
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 1, 0);
}

TEST_F(DocumentTest, FirstTextOfAMetricsWindow) {
  FONT* f = g_fontList.GetFont(font);
  ASSERT_TRUE(f);
  auto* chart = static_cast<TestDoc*>(frame->NewFontWindow());
  ASSERT_TRUE(chart);
  QApplication::processEvents();
  struct Case {
    int mode;
    int encoding;
    const char* text;
  };
  static uint16 latin1[256];
  for (int i = 0; i < 256; i++) latin1[i] = uint16(i);
  const Case cases[] = {
      {kChartEncoding, 1, "A//\\\\/Amacron"},
      {kChartEncoding, 0, "/A/slash/backslash/Amacron"},
      {kChartUnicodeRange, 1, "\\0041\\002F\\005C\\0100"},
      {kChartCodepage, 1, "A//\\\\\\0100"},
      {kChartGlyphOrder, 1, "/A/slash/backslash/Amacron"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    f->chartMode = c.mode;
    f->encodingNumber = c.encoding;
    f->codepageTable = latin1;
    f->firstCode = 0;
    f->lastCode = 0x1FF;
    f->UpdateCellMap();
    std::vector<int32> cells;
    for (const char* name : {"A", "slash", "backslash", "Amacron"}) {
      GLYPH* glyph = f->GlyphByName(name);
      ASSERT_TRUE(glyph) << name;
      int32 index = -1;
      for (int32 i = 0; i < f->GlyphCount(); i++)
        if (f->GetGlyph(i) == glyph) index = i;
      const int32 cell = f->FindCellOfGlyph(index);
      ASSERT_GE(cell, 0) << name;
      cells.push_back(cell);
    }
    QString text = MetricsTextOfCells(f, cells.data(), int(cells.size()));
    EXPECT_EQ(text, QString::fromLatin1(c.text));
  }
  // 200 selected cells give at most 128 glyphs, from the font window.
  f->chartMode = kChartGlyphOrder;
  f->UpdateCellMap();
  chart->cells.clear();
  for (int32 i = 0; i < 200; i++) chart->cells.push_back(i);
  const QString text = frame->InitialMetricsText();
  int glyphs = 0;
  for (int32 i = 0; i < 200; i++)
    if (f->GetCellGlyph(i)) glyphs++;
  ASSERT_GE(glyphs, 128);
  // Each glyph of the index mode is "/" + name: count the names written.
  QString expected;
  int n = 0;
  for (int32 i = 0; i < 200 && n < 128; i++)
    if (GLYPH* g = f->GetCellGlyph(i)) {
      expected += QLatin1Char('/') + QString::fromLatin1(g->GetName());
      n++;
    }
  EXPECT_EQ(text, expected);
  // A new metrics window starts with that text and shows it as its title.
  auto* metrics = static_cast<TestDoc*>(frame->NewMetricsWindow());
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->text, expected);
  EXPECT_EQ(metrics->windowTitle(), expected);
}

// A focused window in the main frame that takes the File commands.
class KeyTarget : public QWidget, public CommandTarget {
 public:
  explicit KeyTarget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
  bool OnCommand(int id) override {
    if (id != ID_FILE_OPEN && id != ID_EDIT_UNDO) return false;
    runs.push_back(id);
    return true;
  }
  bool HasCommandHandler(int id) const override { return id == ID_FILE_OPEN || id == ID_EDIT_UNDO; }
  std::vector<int> runs;
};

TEST_F(MainWindowTest, MenuKeysRunOnceThroughTheAcceleratorTable) {
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  auto* target = new KeyTarget(frame);
  target->setGeometry(0, 0, 20, 20);
  target->show();
  QApplication::setActiveWindow(frame);
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  target->setFocus();
  // The menu shows the key, but only the frame's table runs it: every
  // press runs the command once.
  QAction* open = CommandRegistry::Instance().Action(ID_FILE_OPEN);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  for (int i = 0; i < 3; i++) QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(target->runs,
            (std::vector<int>{ID_FILE_OPEN, ID_FILE_OPEN, ID_FILE_OPEN, ID_EDIT_UNDO}));
  // Not while an operation runs.
  target->runs.clear();
  {
    ProgressScope progress;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
  }
  EXPECT_TRUE(target->runs.empty());
  // Leaves no key held for the next start (it would ask to reset).
  QTest::keyClick(target, Qt::Key_F24);
  EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
}

}  // namespace
