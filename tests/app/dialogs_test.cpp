// The shared dialog kit driven as a user would: the message dialog's
// buttons and check boxes, the progress window's bar and Cancel, panels that
// ignore Enter and Escape, whole-number data exchange, the panel toolbar and
// the link control.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/test_app.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "support/scoped_hooks.h"
#include "ui/controls.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paneldlg.h"
#include "ui/progress.h"

namespace {

// Runs the action once the modal dialog is up.
void WhenModal(std::function<void(QWidget*)> action) {
  // A zero timer fires from the next event loop, which is the one DoModal runs, so the action must
  // be queued before DoModal is called. The lambda copies the action because WhenModal has
  // returned by then. Callers capture locals by reference, so those must outlive the dialog.
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    // The timer can fire before the dialog is up. Queuing again tries on the next pass instead of
    // giving the action a null widget.
    if (!w) {
      WhenModal(action);
      return;
    }
    action(w);
  });
}

// Widgets cannot be built without a QApplication, so every test asks for it before its body runs.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};

TEST_F(KitTest, MessageDialogAnswersByButton) {
  struct Case {
    int button;  // control id clicked; 0 Escape; -1 Enter
    int answer;
    bool checksRead;
  };
  // The check boxes are read back only when the answer is OK or Yes. In the Escape row the box is
  // ticked, yet m_bCheck1 stays 0 because the answer is IDCANCEL.
  const Case cases[] = {{win32::IDOK, win32::IDOK, true},
                        {win32::IDCANCEL, win32::IDCANCEL, false},
                        {win32::IDYES, win32::IDYES, true},
                        {0, win32::IDCANCEL, false},
                        {-1, win32::IDOK, true}};
  for (const Case& c : cases) {
    CMsgDlg dlg(nullptr, CMsgDlg::kTemplateTwoChecks);
    dlg.m_strMessage = QStringLiteral("The font has changed.");
    dlg.m_strQuestion = QStringLiteral("Save it?");
    dlg.m_strOk = QStringLiteral("&Yes, do it");
    dlg.m_strCheck1 = QStringLiteral("Always do correction");
    dlg.m_strCheck2 = QStringLiteral("Do not show this warning anymore");
    dlg.m_bShowYesAll = 1;
    WhenModal([&](QWidget* w) {
      auto* box = FindControlAs<QCheckBox>(w, CMsgDlg::kCheck1);
      ASSERT_TRUE(box && box->isVisible());
      box->setChecked(true);
      // Positive values are control ids to click. For 0 and -1 the key goes to the dialog itself,
      // not to a button, so its own key handling picks the answer.
      if (c.button > 0)
        QTest::mouseClick(FindControlAs<QPushButton>(w, c.button), Qt::LeftButton);
      else
        QTest::keyClick(w, c.button == 0 ? Qt::Key_Escape : Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), c.answer) << c.button;
    // Just the first box is ticked, so m_bCheck2 must stay 0 in every row. The texts below are
    // read after DoModal has returned, so the controls have to outlive the closing of the dialog.
    EXPECT_EQ(dlg.m_bCheck1, c.checksRead ? 1 : 0) << c.button;
    EXPECT_EQ(dlg.m_bCheck2, 0);
    EXPECT_EQ(dlg.messageText()->text(), QStringLiteral("The font has changed."));
    EXPECT_EQ(dlg.questionText()->text(), QStringLiteral("Save it?"));
    EXPECT_EQ(dlg.buttonOk()->text(), QStringLiteral("&Yes, do it"));
    EXPECT_EQ(dlg.check2()->text(), QStringLiteral("Do not show this warning anymore"));
  }
}

TEST_F(KitTest, MessageDialogLayoutFollowsItsMembers) {
  // Without a second line the dialog is 8 units shorter and the buttons
  // stand right below the message; an empty caption hides its button.
  CMsgDlg dlg(nullptr, CMsgDlg::kTemplate);
  dlg.m_strMessage = QStringLiteral("Done.");
  dlg.m_strCancel.clear();
  WhenModal([&](QWidget* w) {
    // 74 - 8 = 66 dialog units, which DluY turns into pixels. The button further down moves up by
    // the same 8 units, from 54 to 46.
    EXPECT_EQ(w->height(), DluY(74 - 8));
    EXPECT_TRUE(FindControl(w, 1)->isVisible());
    EXPECT_FALSE(FindControl(w, 2)->isVisible());
    EXPECT_FALSE(FindControl(w, 6)->isVisible());
    EXPECT_FALSE(FindControl(w, CMsgDlg::kQuestion)->isVisible());
    EXPECT_FALSE(FindControl(w, CMsgDlg::kCheck1)->isVisible());
    EXPECT_EQ(FindControl(w, 1)->y(), DluY(54 - 8));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Attention!"));
    QTest::mouseClick(FindControlAs<QPushButton>(w, 1), Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), win32::IDOK);

  // No button at all: Escape still closes it, answering 2.
  CMsgDlg none(nullptr, CMsgDlg::kTemplate);
  none.m_strOk.clear();
  none.m_strCancel.clear();
  WhenModal([&](QWidget* w) {
    EXPECT_FALSE(FindControl(w, 1)->isVisible());
    QTest::keyClick(w, Qt::Key_Return);  // no first button: Enter does nothing
    // Still being visible shows that Enter was swallowed. The Escape that follows is what lets
    // DoModal return.
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(none.DoModal(), win32::IDCANCEL);
}

TEST_F(KitTest, ProgressAdvancesNestsAndCancels) {
  QWidget owner;
  ProgressInit(&owner);
  // Nothing open: every function is harmless.
  EXPECT_EQ(ProgressStep(1, 50), 0);
  EXPECT_EQ(ProgressCancelled(), 0);
  ProgressEnd();
  EXPECT_EQ(ProgressLevel(), 0);

  ProgressBegin();
  // The pointer is fetched once and used to the end of the test: the object stays the same from
  // level to level, while its window comes and goes.
  CStatusDlg* dlg = ProgressObject();
  ASSERT_NE(dlg->Window(), nullptr);
  EXPECT_TRUE(dlg->Window()->isVisible());
  ProgressSetText(QStringLiteral("Reading glyphs"));
  EXPECT_EQ(FindControlAs<QLabel>(dlg->Window(), 1204)->text(), QStringLiteral("Reading glyphs"));

  struct Case {
    int low, high, pos, percent;
  };
  // The percentage is (pos - low) * 100 / (high - low), held within 0 to 100. In the first row
  // 40000000 * 100 is too large for 32 bits, so the sum needs a wider type. An empty range such as
  // 10..10 gives 0 instead of dividing by zero. A reversed range works too: (25 - 100) / (0 - 100)
  // is 75%.
  const Case cases[] = {{0, 50000000, 40000000, 80}, {0, 100, 42, 42}, {10, 10, 10, 0},
                        {0, 100, -5, 0},             {0, 100, 250, 100}, {100, 0, 25, 75}};
  for (const Case& c : cases) {
    int range[2] = {c.low, c.high};
    // Code 2 takes the address of two ints, low then high, passed as an integer. Code 1 takes the
    // position itself.
    ProgressStep(2, reinterpret_cast<intptr_t>(range));
    ProgressStep(1, c.pos);
    EXPECT_EQ(dlg->bar->percent, c.percent) << c.low << ".." << c.high << " @" << c.pos;
  }
  ProgressSetRange(0, 100);
  ProgressSetPos(42);
  EXPECT_EQ(FindControlAs<QLabel>(dlg->Window(), 1206)->text(), QStringLiteral("42%"));

  // The bar is painted only when its percentage changes.
  QCoreApplication::processEvents();
  // The events are run first so that paints still pending from the steps above are not counted
  // against the repeated 42.
  int paints = dlg->bar->paints;
  ProgressSetPos(42);
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg->bar->paints, paints);
  ProgressSetPos(43);
  dlg->bar->repaint();
  EXPECT_GT(dlg->bar->paints, paints);
  // The bar: blue for the part done, grey for the rest, inside a frame.
  QImage shot = dlg->bar->BackBuffer();
  // The OR forces the alpha byte to full, so only red, green and blue are compared. At 43% the
  // pixel 3 from the left is in the done part and the one 4 from the right is in the rest, both
  // clear of the frame.
  EXPECT_EQ(shot.pixel(3, shot.height() / 2) | 0xFF000000u, 0xFF0000FFu);
  EXPECT_EQ(shot.pixel(shot.width() - 4, shot.height() / 2) | 0xFF000000u, 0xFF808080u);

  // A nested level keeps the window; Cancel is seen by the next step.
  ProgressBegin();
  EXPECT_EQ(ProgressLevel(), 2);
  QTest::mouseClick(FindControlAs<QPushButton>(dlg->Window(), CStatusDlg::kCancel), Qt::LeftButton);
  EXPECT_EQ(ProgressStep(0, 0), 1);
  EXPECT_EQ(ProgressStep(1, 10), 1);
  // Going from level 2 to 1 keeps both the window and the Cancel flag, so the outer operation
  // still learns that the user cancelled.
  ProgressEnd();
  EXPECT_NE(dlg->Window(), nullptr);
  EXPECT_EQ(ProgressCancelled(), 1);
  // A new level clears the flag.
  ProgressBegin();
  EXPECT_EQ(ProgressCancelled(), 0);
  ProgressEnd();
  // The second End matches the first Begin. The window closes only when the count reaches 0.
  ProgressEnd();
  EXPECT_EQ(ProgressLevel(), 0);
  EXPECT_EQ(dlg->Window(), nullptr);  // the window goes, the object stays
  EXPECT_EQ(ProgressObject(), dlg);
  // This drops the object itself, so dlg must not be used from here on.
  ProgressDone();
  EXPECT_EQ(ProgressObject(), nullptr);
}

TEST_F(KitTest, ProgressAnnouncesItsLevelsToTheMainWindow) {
  struct Main : QWidget, MessageTarget {
    std::vector<std::pair<WParam, bool>> modal;
    MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
      // Each UM_MODAL is kept as its WParam and whether its LParam was nonzero, in order of
      // arrival.
      if (id == UM_MODAL) modal.emplace_back(w, l != 0);
      return 0;
    }
  } main;
  SetMainWindow(&main);
  ProgressInit(&main);
  ProgressBegin();
  ProgressBegin();
  ProgressEnd();
  ProgressEnd();
  // Every Begin and End sends its own message, nested ones included: 1 with a nonzero LParam on
  // the way in, 0 with zero on the way out.
  EXPECT_EQ(main.modal, (std::vector<std::pair<WParam, bool>>{{1, true}, {1, true}, {0, false},
                                                              {0, false}}));
  ProgressDone();
  // The main window is a local of this test, so the global pointer to it is cleared before it is
  // destroyed.
  SetMainWindow(nullptr);
}

// The two overrides cover different cases: ID_TOOL_ZOOM_IN has a handler and sets its own state,
// while ID_FONTMAP_UPDATE only has a handler.
class Panel : public CPanelDlg {
 public:
  Panel() : CPanelDlg(27315, nullptr) {
    edit = new QLineEdit(this);
    // The exchange functions find the control by this id, not through the edit member.
    SetControlId(edit, 1001);
  }
  bool HasCommandHandler(int id) const override {
    return id == ID_TOOL_ZOOM_IN || id == ID_FONTMAP_UPDATE;
  }
  bool OnUpdateCommand(CmdUI& ui) override {
    // False means the panel sets no state for this command. Whether its button is enabled then
    // depends on HasCommandHandler.
    if (ui.Id() != ID_TOOL_ZOOM_IN) return false;
    ui.Enable(true);
    ui.SetCheck(zoomed);
    return true;
  }
  QLineEdit* edit;
  int zoomed = 1;
};

TEST_F(KitTest, PanelsIgnoreEnterAndEscapeAndExchangeNumbersQuietly) {
  Panel panel;
  panel.show();
  EXPECT_TRUE(panel.initialised);
  QTest::keyClick(&panel, Qt::Key_Escape);
  QTest::keyClick(&panel, Qt::Key_Return);
  EXPECT_TRUE(panel.isVisible());

  // The flag gives the direction: false writes the variable into the control, true reads the
  // control into the variable.
  CDataExchange load{&panel, false}, save{&panel, true};
  int32 v = -17;
  DDX_TextInt(&load, 1001, v);
  EXPECT_EQ(panel.edit->text(), QStringLiteral("-17"));
  panel.edit->setText(QStringLiteral("7x"));
  // Text that is not wholly a number leaves the variable alone, so v keeps -17 and does not become
  // 7. Blanks around a number are accepted, as " 42 " shows.
  DDX_TextInt(&save, 1001, v);
  EXPECT_EQ(v, -17);
  panel.edit->setText(QStringLiteral(" 42 "));
  DDX_TextInt(&save, 1001, v);
  EXPECT_EQ(v, 42);
  uint32 u = 5;
  // A minus sign is refused for an unsigned value instead of wrapping round to 4294967293, so u
  // stays 5.
  panel.edit->setText(QStringLiteral("-3"));
  DDX_TextUInt(&save, 1001, u);
  EXPECT_EQ(u, 5u);
  DDX_TextUInt(&load, 1001, u);
  EXPECT_EQ(panel.edit->text(), QStringLiteral("5"));
}

// A panel from a template table: its fields exchange quietly and it keeps
// its host's size.
class TemplatePanel : public CPanelDlg {
 public:
  explicit TemplatePanel(QWidget* host)
      : CPanelDlg(DialogTemplate{27316,
                                 "",
                                 120,
                                 40,
                                 {{1001, "EDIT", 4, 4, 40, 12, "", win32::ES_AUTOHSCROLL},
                                  {1015, "BUTTON", 4, 20, 60, 10, "&Keep", win32::BS_AUTOCHECKBOX},
                                  {1, "BUTTON", 70, 4, 40, 14, "OK", win32::BS_DEFPUSHBUTTON}}},
                  host) {}
  int32 points = 12;
  int keep = 1;

 protected:
  // One function serves both directions: it fills the controls when the panel is set up and reads
  // them back in UpdateData(true).
  void DoDataExchange(CDataExchange* dx) override {
    DDX_TextInt(dx, 1001, points);
    DDX_Check(dx, 1015, keep);
  }
};

TEST_F(KitTest, TemplatePanelsExchangeQuietlyAndStayOpen) {
  QWidget host;
  // The host owns the panel as its Qt parent and deletes it at the end of the test.
  auto* panel = new TemplatePanel(&host);
  host.resize(400, 300);
  host.show();
  // The size is set before the first show, to prove that setting up the controls does not shrink
  // the panel to its template's 120 by 40 units.
  panel->resize(300, 200);
  panel->show();
  EXPECT_TRUE(panel->initialised);
  EXPECT_EQ(panel->size(), QSize(300, 200));
  EXPECT_EQ(panel->GetDlgItemText(1001), QStringLiteral("12"));
  panel->SetDlgItemText(1001, QStringLiteral("7x"));
  QTest::keyClick(panel->GetDlgItem(1001), Qt::Key_Return);  // OK does nothing here
  QTest::keyClick(panel->GetDlgItem(1001), Qt::Key_Escape);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->UpdateData(true));  // a bad number is left as it was
  EXPECT_EQ(panel->points, 12);
  EXPECT_EQ(panel->keep, 1);
}

TEST_F(KitTest, PanelToolbarIsBuiltFromItsResourceAndUpdatedByThePanel) {
  // The images are 16 by 15 and a button adds 7 each way, giving 23 by 22. The 0 is a separator
  // and uses up no image, so the four items have images 0, -1, 1 and 2.
  RegisterToolbarResource(436,
                          {16, 15, {ID_FONTMAP_ZOOM, 0, ID_FONTMAP_CODEPAGE, ID_FONTMAP_UPDATE}});
  Panel panel;
  ASSERT_TRUE(panel.CreateToolBar(436));
  CMyToolBarCtrl* bar = panel.ToolBar();
  EXPECT_EQ(ControlId(bar), IDW_TOOLBAR);
  EXPECT_EQ(bar->ButtonSize(), QSize(23, 22));
  ASSERT_EQ(bar->Items().size(), 4u);
  EXPECT_EQ(bar->Items()[0].image, 0);
  EXPECT_EQ(bar->Items()[1].image, -1);
  EXPECT_EQ(bar->Items()[1].separatorWidth, 6);
  EXPECT_EQ(bar->Items()[2].image, 1);
  EXPECT_EQ(bar->Items()[3].image, 2);
  bar->UpdateCmdUI(&panel);
  // The ID_FONTMAP_ZOOM button takes its check mark from the panel's answer for ID_TOOL_ZOOM_IN.
  EXPECT_TRUE(bar->Items()[0].action->isChecked());
  EXPECT_TRUE(bar->Items()[0].action->isEnabled());
  EXPECT_FALSE(bar->Items()[2].action->isEnabled());  // nobody handles 33385
  EXPECT_TRUE(bar->Items()[3].action->isEnabled());
  panel.zoomed = 0;
  CommandRegistry::Instance().UpdateAll();  // the idle pass reaches panels
  EXPECT_FALSE(bar->Items()[0].action->isChecked());

  CMyToolBarCtrl missing;
  EXPECT_EQ(missing.LoadToolBar(9999), 0);
  EXPECT_TRUE(missing.actions().isEmpty());
}

TEST_F(KitTest, EditFilterAndLinkControl) {
  CEditEx edit;
  // The filter returns true for characters to keep, so the digits of "a1b2" are dropped as they
  // are typed.
  edit.filter = [](QChar c) { return !c.isDigit(); };
  edit.show();
  QTest::keyClicks(&edit, QStringLiteral("a1b2"));
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));
  COLORREF before = edit.BkColor();
  EXPECT_EQ(edit.SetBkColor(before), before);
  // SetBkColor returns the colour it replaces, so this call still reports the old one.
  EXPECT_EQ(edit.SetBkColor(0x00FF00), before);
  EXPECT_EQ(edit.BkColor(), 0x00FF00u);

  CStaticEx link;
  QString reported;
  link.reportFailure = [&](const QString& t) { reported = t; };
  link.SetLink(QStringLiteral("/no/such/file.txt"));
  // The colour is noted before the click because a link that fails to open must not turn to the
  // visited colour.
  COLORREF colour = link.ShownTextColor();
  QWidget toggled;
  toggled.hide();
  link.toggleWindow = &toggled;
  struct Sink : QObject, MessageTarget {
    int got = 0;
    MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
      // Id and WParam are packed into one number: 0x900 is 2304, so 2304 * 10 + 3 = 23043. The
      // window toggle and this message both happen although the file could not be opened.
      got = int(id * 10 + w);
      return 0;
    }
  } sink;
  link.notifyWindow = &sink;
  link.notifyMessage = 0x900;
  link.notifyWParam = 3;
  link.Click();
  EXPECT_EQ(reported, QStringLiteral("Unable to open /no/such/file.txt."));
  EXPECT_EQ(link.ShownTextColor(), colour);
  EXPECT_FALSE(link.visited);
  EXPECT_TRUE(toggled.isVisible());
  EXPECT_EQ(sink.got, 0x900 * 10 + 3);
  link.visited = true;
  // A COLORREF is laid out as 0x00BBGGRR, so this is blue C0, green 80 and no red.
  EXPECT_EQ(link.ShownTextColor(), 0xC08000u);
}

TEST_F(KitTest, ContextMenusGetOneMacroSubmenu) {
  ScopedHooks hooks;
  RegisterMenuResource(418, [](QMenu* m) {
    QMenu* sub = m->addMenu(QStringLiteral("Chart"));
    sub->addAction(QStringLiteral("Copy"))->setData(ID_EDIT_COPY);
    sub->addSeparator();
    sub->addMenu(QStringLiteral("Macro"));  // the placeholder
  });
  RegisterContextMenu(QStringLiteral("Font Window"), 418);
  MacroMenuHooks src;
  int cursor = 0;
  src.available = [] { return true; };
  src.countCategory = [](int cat) { return cat == 150 ? 2 : 0; };
  // Walks the category one macro per call: restart goes back to the beginning, then come indexes 7
  // and 8, then -1 for the end.
  src.nextInCategory = [&](int cat, bool restart) {
    if (restart) cursor = 0;
    if (cat != 150 || cursor >= 2) return -1;
    return 7 + cursor++;
  };
  src.title = [](int i) { return QStringLiteral("Macro %1").arg(i); };
  hooks->macros = src;

  QWidget owner;
  QMenu* shown = TrackContextMenu(418, 0, 10, 10, 150, &owner);
  ASSERT_NE(shown, nullptr);
  shown->hide();
  // The menu is shown a second time on purpose: the Macro sub-menu must be refilled, not added
  // again, so the count stays at 3.
  shown = TrackContextMenu(418, 0, 10, 10, 150, &owner);
  shown->hide();
  QList<QAction*> items = shown->actions();
  ASSERT_EQ(items.size(), 3);  // Copy, separator, Macro
  EXPECT_TRUE(items[1]->isSeparator());
  ASSERT_NE(items[2]->menu(), nullptr);
  QList<QAction*> macros = items[2]->menu()->actions();
  ASSERT_EQ(macros.size(), 2);
  // The command id is built from the category and the place in the menu, 11000 + 150 + 1 = 11151,
  // not from the macro's index, which is 8 here.
  EXPECT_EQ(macros[1]->data().toInt(), 11000 + 150 + 1);
  EXPECT_EQ(macros[1]->text(), QStringLiteral("Macro 8"));
  // A category without macros gets neither separator nor sub-menu.
  shown = TrackContextMenu(418, 0, 10, 10, 200, &owner);
  shown->hide();
  EXPECT_EQ(shown->actions().size(), 1);
  EXPECT_EQ(TrackContextMenu(999, 0, 0, 0, -1, &owner), nullptr);
  // Menu 418 has a single sub-menu at position 0, so position 3 gives null, just as an
  // unregistered menu does.
  EXPECT_EQ(TrackContextMenu(418, 3, 0, 0, -1, &owner), nullptr);
  // The hooks hold a reference to the local cursor, so they are emptied before it goes out of
  // scope.
  hooks->macros = {};
  ClearContextMenus();
}

}  // namespace
