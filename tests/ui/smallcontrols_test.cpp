// The small owner-drawn controls and dialogs driven as a user would: the
// check box (two- and three-state) with its pictures from the shared strip,
// the expand button and brush list, the folder chooser, and the small shared
// dialogs with their answers.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/ownerdrawn.h"
#include "ui/paneldlg.h"
#include "ui/smalldlgs.h"
#include "ui/stringids.h"
#include "app/test_app.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"
#include "support/grab.h"

namespace {

// Queues the action on the event loop, so it has to be called before DoModal, whose own loop then
// runs it. If no modal widget is up when the timer fires, it queues itself again and keeps trying
// until one appears. The action has to end the dialog, because DoModal blocks the test until then.
// Locals captured by reference stay alive for the same reason.
void WhenModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      WhenModal(action);
      return;
    }
    action(w);
  });
}

// A parent that records the click notices of its controls.
class Owner : public QWidget, public MessageTarget {
 public:
  // The low 16 bits of wparam hold the control id and the bits above hold the notice code:
  // 0x000106D9 splits into control 1753 and code 1. Messages other than WM_COMMAND are dropped, so
  // the counts in the tests are click notices alone.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == WM_COMMAND) notices.push_back({int(wparam & 0xFFFF), int(wparam >> 16), lparam});
    return 0;
  }
  struct Notice {
    int control, code;
    LParam window;
  };
  std::vector<Notice> notices;
};

// The 13 x 13 cell of the check-box strip.
QImage StripCell(int column, int row) {
  // The column is the check state and the row is 0 for enabled, 1 for disabled, so cell (2, 0) is
  // copied from x 26, y 0. The conversion to RGB32 matters because QImage equality also compares
  // the pixel format.
  return CheckBoxImages().copy(13 * column, 13 * row, 13, 13).convertToFormat(QImage::Format_RGB32);
}

// The box as shown, brought back to interface pixels (on a scaled screen
// each pixel is a whole square of device pixels, checked here).
QImage Shown(QWidget* w) {
  const int s = DeviceScale(w);
  const QImage device = GrabDevicePixels(w).copy(0, 0, 13 * s, 13 * s);
  // The fast transformation picks single pixels without blending. Enlarging the result again
  // therefore gives back the grabbed image only if its squares were uniform. At scale 2, a 26 x 26
  // grab shrinks to 13 x 13 and has to grow back unchanged.
  const QImage shown = device.scaled(13, 13, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_EQ(device, AtDeviceScale(shown, s));
  return shown;
}

class SmallControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    // CheckBoxImages() returns a reference to the shared strip, which is filled here before a box
    // is painted. The size check backs the arithmetic in StripCell: 39 x 26 is three columns by
    // two rows of 13 pixels. If it fails, the test body does not run.
    CheckBoxImages() = LoadBitmapImage(597);
    ASSERT_EQ(CheckBoxImages().size(), QSize(39, 26));
  }
};

TEST_F(SmallControlsTest, CheckBoxClicksAndPictures) {
  Owner owner;
  owner.resize(100, 100);
  // The owner deletes the box as its child, so the test does not. The number 1753 is the id
  // expected back in the notices.
  auto* box = new CMyCheckBox(&owner, 1753);
  box->move(10, 10);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  // Pressed inside, released outside: nothing changes, nothing is sent.
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(win::SendMessage(box, BM_GETCHECK), 0);
  EXPECT_TRUE(owner.notices.empty());

  // Messages set and read the state; the picture is the strip's column.
  EXPECT_EQ(win::SendMessage(box, BM_SETCHECK, 1), 0);
  EXPECT_EQ(win::SendMessage(box, BM_GETCHECK), 1);
  EXPECT_EQ(Shown(box), StripCell(1, 0));
  box->setEnabled(false);
  EXPECT_EQ(Shown(box), StripCell(1, 1));  // the lower row when disabled
  box->setEnabled(true);
  // Back to 0, since the clicks below count on starting unchecked.
  win::SendMessage(box, BM_SETCHECK, 0);

  // Two-state: 1, 0; one notice per click carrying the id and the window.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(box->GetCheck(), 1);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(box->GetCheck(), 0);
  // The list has not been cleared since the window was made, so a count of exactly two also shows
  // that BM_SETCHECK sends no notice.
  ASSERT_EQ(owner.notices.size(), 2u);
  EXPECT_EQ(owner.notices[0].control, 1753);
  EXPECT_EQ(owner.notices[0].code, int(BN_CLICKED));
  EXPECT_EQ(owner.notices[0].window, PtrParam(box));

  // Three-state: 1, 2, 0, the third column drawn at 2.
  owner.notices.clear();
  box->SetThreeState(true);
  // The sequence starts at 1 because the two-state clicks above left the box at 0.
  const int expected[] = {1, 2, 0};
  for (int e : expected) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(win::SendMessage(box, BM_GETCHECK), e);
    if (e == 2) EXPECT_EQ(Shown(box), StripCell(2, 0));
  }
  EXPECT_EQ(owner.notices.size(), 3u);
  // BM_SETCHECK takes 2 as well.
  win::SendMessage(box, BM_SETCHECK, 2);
  EXPECT_EQ(win::SendMessage(box, BM_GETCHECK), 2);
  EXPECT_EQ(Shown(box), StripCell(2, 0));
}

TEST_F(SmallControlsTest, ExpandButtonAndBrushList) {
  CExpandButton button;
  button.show();
  EXPECT_EQ(button.ShownImage(), LoadIconImage(181));
  // The state is set directly on the field, and ShownImage picks the picture anew at the next
  // call. Image 181 belongs to the initial state, 179 to state 0, and 180 to state 0 while held
  // down.
  button.state = 0;
  EXPECT_EQ(button.ShownImage(), LoadIconImage(179));
  button.setDown(true);
  EXPECT_EQ(button.ShownImage(), LoadIconImage(180));
  // Two null images compare equal, so the comparisons above would also pass if no icon had loaded.
  // The size check rules that out.
  for (int id : {179, 180, 181, 182}) EXPECT_EQ(LoadIconImage(id).size(), QSize(32, 32)) << id;

  CBrushComboBox brushes;
  // Six cells of 60 x 14 stacked on each other give the height of 84.
  ASSERT_EQ(brushes.Strip().size(), QSize(60, 84));
  // The items carry no text, as the row number alone selects the cell to draw. Six rows of 14
  // pixels fit into the height of 120, so no row under test is scrolled away.
  for (int i = 0; i < 6; i++) brushes.addItem(QString());
  brushes.resize(80, 120);
  brushes.setCurrentRow(1);
  brushes.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&brushes));
  // Compared at device pixels: each cell pixel a whole square on a scaled
  // screen.
  const int s = DeviceScale(&brushes);
  const QImage device = GrabDevicePixels(brushes.viewport());
  // Takes interface pixels and cuts the matching area from the device image. At scale 2, a 60 x 14
  // cell becomes 120 x 28 pixels.
  auto shown = [&](int x, int y, int w, int h) { return device.copy(x * s, y * s, w * s, h * s); };
  const QRect r0 = brushes.visualItemRect(brushes.item(0));
  const QRect r1 = brushes.visualItemRect(brushes.item(1));
  EXPECT_EQ(r0.height(), 14);
  EXPECT_EQ(shown(r0.x(), r0.y(), 60, 14), AtDeviceScale(brushes.Cell(0), s));
  QImage inverted = brushes.Cell(1);
  inverted.invertPixels();
  // The selected item is drawn inverted (its focus frame aside).
  EXPECT_EQ(shown(r1.x() + 1, r1.y() + 1, 58, 12), AtDeviceScale(inverted.copy(1, 1, 58, 12), s));
  // Valid cells run from 0 to 5, and the first index past them gives a null image instead of a
  // wrong part of the strip.
  EXPECT_TRUE(brushes.Cell(6).isNull());
}

// Lets DoBrowse run without a user: Exec passes the prepared dialog to the run callback, whose
// result stands for the user's answer. With no callback it answers 0, the same as a rejected
// dialog. SelChanged logs the paths it is asked about and turns down the one in refuse.
class Chooser : public CDirDialog {
 public:
  std::function<int(QFileDialog&)> run;
  QStringList seen;
  QString refuse;
  bool SelChanged(const QString& path, QString& status) override {
    seen << path;
    status = QStringLiteral("Folder: ") + path;
    return path != refuse;
  }

 protected:
  int Exec(QFileDialog& dialog) override { return run ? run(dialog) : 0; }
};

// Looks the button up by its role, so the result does not depend on the label. Gives nullptr when
// the dialog has no button box or no accepting button, which callers have to check.
QPushButton* OkButton(QFileDialog& dialog) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  if (!box) return nullptr;
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

TEST_F(SmallControlsTest, FolderChooser) {
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath("fonts/sub"));
  const QString fonts = tmp.path() + "/fonts";
  {
    // The initial folder with a trailing separator and blanks is selected
    // without them; an empty title shows "Open"; choosing answers 1.
    Chooser c;
    c.m_strSelDir = fonts + "/  ";
    c.m_bStatus = 1;
    c.run = [&](QFileDialog& d) {
      EXPECT_EQ(d.selectedFiles().value(0), fonts);
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Open"));
      EXPECT_EQ(d.labelText(QFileDialog::LookIn), QStringLiteral("Open"));
      return int(QDialog::Accepted);
    };
    EXPECT_EQ(c.DoBrowse(), 1);
    EXPECT_EQ(c.m_strPath, fonts);
  }
  {
    // Every selection change asks SelChanged, whose answer enables OK and
    // whose text is the status line.
    Chooser c;
    c.m_strSelDir = fonts;
    c.m_strTitle = QStringLiteral("Choose the folder");
    c.m_bStatus = 1;
    c.refuse = fonts + "/sub";
    c.run = [&](QFileDialog& d) {
      EXPECT_EQ(d.labelText(QFileDialog::LookIn), QStringLiteral("Choose the folder"));
      // The user opens "fonts" and clicks its folder "sub".
      d.setDirectory(fonts);
      d.show();
      auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
      EXPECT_TRUE(view);
      // The callback returns int, so the ASSERT macros, which return nothing, cannot be used in
      // it. Failures are noted with EXPECT and then left by hand.
      if (!view) return 0;
      QModelIndex sub;
      // The file dialog's model reads the folder in the background, so the row for "sub" may come
      // late. Waiting in steps of 10 ms keeps events running, and 200 tries limit the wait to
      // about two seconds.
      for (int i = 0; i < 200 && !sub.isValid(); i++) {
        QTest::qWait(10);
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); r++) {
          QModelIndex ix = view->model()->index(r, 0, view->rootIndex());
          if (ix.data().toString() == "sub") sub = ix;
        }
      }
      EXPECT_TRUE(sub.isValid());
      if (!sub.isValid()) return 0;
      // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
      // view around it.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sub).center());
      EXPECT_TRUE(c.seen.contains(fonts + "/sub")) << c.seen.join(",").toStdString();
      QPushButton* ok = OkButton(d);
      EXPECT_TRUE(ok && !ok->isEnabled());
      auto* status = FindControlAs<QLabel>(&d, CDirDialog::kStatusId);
      EXPECT_TRUE(status && status->text() == "Folder: " + fonts + "/sub");
      return 0;
    };
    EXPECT_EQ(c.DoBrowse(), 0);
  }
  {
    // A root that does not exist answers 0 without showing anything.
    Chooser c;
    bool shown = false;
    c.m_strInitDir = tmp.path() + "/missing";
    // Reaching this callback would set the flag, which shows that DoBrowse gave up before Exec and
    // did not merely get a 0 from it.
    c.run = [&](QFileDialog&) {
      shown = true;
      return 1;
    };
    EXPECT_EQ(c.DoBrowse(), 0);
    EXPECT_FALSE(shown);
  }
}

TEST_F(SmallControlsTest, WarningAnswersByKeyAndButton) {
  struct Case {
    int key;  // 0: click the button
    int button;
    int answer;
  };
  // Enter gives the quick save answer, not IDOK, and Escape gives the same answer as the Cancel
  // button.
  const Case cases[] = {{Qt::Key_Escape, 0, win32::IDCANCEL},
                        {Qt::Key_Return, 0, DWARNING::kQuickSave},
                        {0, win32::IDOK, win32::IDOK},
                        {0, win32::IDCANCEL, win32::IDCANCEL},
                        {0, DWARNING::kQuickSave, DWARNING::kQuickSave}};
  for (const Case& c : cases) {
    DWARNING dlg;
    WhenModal([&](QWidget* w) {
      if (c.key)
        QTest::keyClick(w, Qt::Key(c.key));
      else
        FindControlAs<QPushButton>(w, c.button)->click();
    });
    EXPECT_EQ(dlg.DoModal(), c.answer) << c.key << " " << c.button;
  }
}

TEST_F(SmallControlsTest, ReplacedSymbolsKeepTheLastChoiceOfTheRun) {
  // The last name is the single byte C9, which is not valid UTF-8 by itself. The list is expected
  // to show it as the character U+00C9, one byte to one character.
  const std::vector<std::string> names = {"A", "B.alt", "\xC9"};
  {
    CSymbolsInFontDlg dlg(IDS_DROPPED_OVER_GLYPHS, &names);
    WhenModal([&](QWidget* w) {
      auto* list = FindControlAs<QListWidget>(w, CSymbolsInFontDlg::kList);
      ASSERT_TRUE(list);
      ASSERT_EQ(list->count(), 3);
      EXPECT_EQ(list->item(2)->text(), QString(QChar(0xC9)));
      auto* keep = FindControlAs<QCheckBox>(w, CSymbolsInFontDlg::kKeepReplaced);
      // Relies on the shared choice still being 1 here, which is why the test puts it back at its
      // end.
      EXPECT_TRUE(keep->isChecked());
      keep->setChecked(false);
      FindControlAs<QPushButton>(w, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), win32::IDOK);
    EXPECT_EQ(KeepReplacedSymbols(), 0);
    EXPECT_TRUE(dlg.m_strMessage.startsWith("You have dropped glyphs"));
  }
  {
    // Opened again: unticked. Cancel reads nothing back.
    const std::vector<std::string> none;
    CSymbolsInFontDlg dlg(IDS_CREATING_OVER_GLYPHS, &none);
    WhenModal([&](QWidget* w) {
      EXPECT_EQ(FindControlAs<QListWidget>(w, CSymbolsInFontDlg::kList)->count(), 0);
      auto* keep = FindControlAs<QCheckBox>(w, CSymbolsInFontDlg::kKeepReplaced);
      EXPECT_FALSE(keep->isChecked());
      // Ticked just before Escape, so that a choice wrongly read back on Cancel would show up as 1
      // below.
      keep->setChecked(true);
      QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), win32::IDCANCEL);
    EXPECT_EQ(KeepReplacedSymbols(), 0);
  }
  // The choice outlives the dialogs, so it is put back for whatever runs later in the same
  // process.
  KeepReplacedSymbols() = 1;
}

TEST_F(SmallControlsTest, StartAndNoticeDialogs) {
  for (int button : {win32::IDOK, win32::IDCANCEL}) {
    CStartMessage start(nullptr, CStartMessage::kTemplateId);
    WhenModal([&](QWidget* w) {
      EXPECT_EQ(w->windowTitle(), QStringLiteral("Korvane Startup"));
      EXPECT_EQ(FindControlAs<QLabel>(w, CStartMessage::kWelcome)->text(), QStringLiteral("Welcome to Korvane!"));
      EXPECT_TRUE(FindControlAs<QLabel>(w, CStartMessage::kWelcome)->font().bold());
      if (button == win32::IDOK)
        EXPECT_TRUE(w->grab().save(QStringLiteral(KORVANE_BUILD_DIR "/start_dialog.png")));
      FindControlAs<QPushButton>(w, button)->click();
    });
    EXPECT_EQ(start.DoModal(), button);
  }
  CPythonWarningDlg warning;
  WhenModal([&](QWidget* w) {
    EXPECT_TRUE(FindControlAs<QLabel>(w, CPythonWarningDlg::kMessage)->text().contains("3.11"));
    EXPECT_TRUE(FindControlAs<QLabel>(w, CPythonWarningDlg::kDownloadLink)->text().contains("python.org"));
    // Ticked before the button is pressed, since the closing dialog carries the state over into
    // m_bDoNotShow.
    FindControlAs<QCheckBox>(w, CPythonWarningDlg::kDoNotShow)->setChecked(true);
    FindControlAs<QPushButton>(w, 1)->click();
  });
  EXPECT_EQ(warning.DoModal(), win32::IDOK);
  EXPECT_EQ(warning.m_bDoNotShow, 1);
  CAboutProductsDlg about;
  WhenModal([&](QWidget* w) {
    EXPECT_EQ(FindControlAs<QLabel>(w, CAboutProductsDlg::kEditor)->text(), QStringLiteral("Korvane"));
    // The button is found, so it exists, but it is hidden. Enter closes the dialog with IDOK.
    EXPECT_FALSE(FindControlAs<QPushButton>(w, 2)->isVisible());
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_EQ(about.DoModal(), win32::IDOK);
}

}  // namespace
