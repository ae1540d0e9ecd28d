// File > Exit chosen by keys in the running program's event loop with a
// font whose changes are not saved and a glyph window of it open, in the
// standard and the alternative
// layout: "Yes" saves the font and ends the program, "No" ends it without
// saving, "Cancel" keeps it running with the font open (an Exit answered
// after it still ends it).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "dialogs/fontprompts.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/system_files.h"

namespace {

// Waits until a pop-up menu shows; null after a while.
QMenu* WaitPopup() {
  for (int i = 0; i < 200; i++) {
    if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) return m;
    QTest::qWait(5);
  }
  return nullptr;
}

// Runs the action on the next modal dialog that shows.
void WhenModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(10, [action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      WhenModal(action);
      return;
    }
    action(w);
  });
}

// File > Exit by keys, as typed into the main window.
void ExitByKeys(FMAIN* frame) {
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame->windowHandle(), Qt::Key_F, Qt::AltModifier);
  QMenu* file = WaitPopup();
  ASSERT_TRUE(file);
  ASSERT_EQ(file->title(), QStringLiteral("&File"));
  QTest::keyClick(file, Qt::Key_X);
}

// The close prompt's answer: its button clicked, after a picture of it.
struct Answer {
  int button;  // CFontClose::kYesSave, 1 (No) or 2 (Cancel)
  QString asked;  // the font name the prompt showed
  QImage picture;
};

void AnswerPrompt(Answer* answer) {
  WhenModal([answer](QWidget* w) {
    auto* prompt = dynamic_cast<CFontClose*>(w);
    ASSERT_TRUE(prompt) << w->metaObject()->className();
    if (auto* name = FindControlAs<QLabel>(prompt, CFontClose::kFontName)) answer->asked = name->text();
    QTest::qWait(20);
    answer->picture = prompt->grab().toImage();
    auto* button = FindControlAs<QPushButton>(prompt, answer->button);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

// Rows of the picture that hold dark text (the prompt's lines).
int TextRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); y++) {
    int dark = 0;
    for (int x = 0; x < image.width(); x++)
      if (qGray(image.pixel(x, y)) < 100) dark++;
    if (dark > 2) rows++;
  }
  return rows;
}

TEST(Exit, FileExitWithUnsavedChangesEndsAsAnswered) {
  EnsureTestApp();
  // As in the program: floating panels and bars may outlive the main
  // window, so the last window closing is no end.
  QApplication::setQuitOnLastWindowClosed(false);
  struct Case {
    const char* name;
    int layout;  // the decided layout: 1 standard, 2 alternative
    int answer;
  } cases[] = {{"standard_no", 1, 1},
               {"standard_yes", 1, CFontClose::kYesSave},
               {"standard_cancel", 1, 2},
               {"alternative_no", 2, 1},
               {"alternative_yes", 2, CFontClose::kYesSave},
               {"alternative_cancel", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString ini = home.path() + "/korvane46.ini";
    {
      Profile p(MakeIniProfileBackend(ini.toStdString()));
      p.WriteInt("General", "Initialized", c.layout);
      // The alternative layout shows the Properties panel, a floating
      // window that stays when the main window closes.
      if (c.layout == 2) p.WriteInt("General", "PropertiesState", 1);
    }
    // A copy of DejaVu Sans: Save writes the native file beside it.
    const QString font = home.path() + "/DejaVuSans.ttf";
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(sysfiles::kDejaVuSans), font));
    const QString saved = home.path() + "/DejaVuSans.qgf";

    auto app = std::make_unique<CKorvaneApp>();
    app->profileFactory = [ini] { return MakeIniProfileBackend(ini.toStdString()); };
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    FMAIN* frame = app->MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->OpenFontFile(font, 3));
    ASSERT_EQ(g_fontList.Count(), 1);
    // The advance width of "A" changed as the windows change a glyph.
    FONT* opened = g_fontList.GetFont(0);
    int32 a = -1;
    ASSERT_TRUE(opened->FindGlyph("A", &a, false));
    win::SendMessage(frame, UM_GLYPHCHANGING, WParam(a), 3);
    opened->GetGlyph(a)->metrics[0].x = 1234;
    ASSERT_TRUE(opened->modified);
    // Its glyph window open, as after an edit (the Properties panel follows
    // it in the alternative layout).
    ASSERT_TRUE(frame->OpenGlyphWindow(a, 0));
    QTest::qWait(50);

    Answer answer{c.answer, {}, {}};
    AnswerPrompt(&answer);
    QTimer::singleShot(0, [frame] { ExitByKeys(frame); });
    // A program that does not end within the time is ended here.
    bool ended = true;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&ended] {
      ended = false;
      QApplication::exit(99);
    });
    guard.start(c.answer == 2 ? 3000 : 20000);
    const int rc = app->Run();
    guard.stop();
    EXPECT_EQ(answer.asked, QStringLiteral("DejaVuSans"));
    ASSERT_FALSE(answer.picture.isNull());
    answer.picture.save(QStringLiteral(KORVANE_BUILD_DIR "/exit_prompt_%1.png").arg(QLatin1String(c.name)));
    // The prompt shows its three lines of text.
    EXPECT_GE(TextRows(answer.picture), 24);

    if (c.answer == 2) {
      // Cancel: still running, the font open and changed, its window there.
      EXPECT_FALSE(ended) << "ended after Cancel";
      EXPECT_EQ(rc, 99);
      EXPECT_TRUE(frame->isVisible());
      EXPECT_FALSE(frame->Closed());
      ASSERT_EQ(g_fontList.Count(), 1);
      EXPECT_TRUE(g_fontList.GetFont(0)->modified);
      EXPECT_EQ(frame->MdiClient()->subWindowList().size(), 2);
      const QImage shot = frame->grab().toImage();
      shot.save(QStringLiteral(KORVANE_BUILD_DIR "/exit_cancelled_%1.png").arg(QLatin1String(c.name)));
      EXPECT_FALSE(QFileInfo::exists(saved));
      // Exit again, answered No this time: the program ends.
      Answer no{1, {}, {}};
      AnswerPrompt(&no);
      QTimer::singleShot(0, [frame] { ExitByKeys(frame); });
      ended = true;
      guard.start(20000);
      const int again = app->Run();
      guard.stop();
      EXPECT_TRUE(ended) << "still running after Exit answered No";
      EXPECT_EQ(again, 0);
    } else {
      EXPECT_TRUE(ended) << "still running after Exit answered " << c.answer;
      EXPECT_EQ(rc, 0);
    }
    EXPECT_TRUE(frame->Closed());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(g_fontList.Count(), 0);
    if (c.answer == CFontClose::kYesSave) {
      // Saved before it closed: the native file has the changed width.
      ASSERT_TRUE(QFileInfo::exists(saved));
      int error = 0;
      std::unique_ptr<FONT> back(g_fontList.ReadFontFile(QFile::encodeName(saved).constData(), &error));
      ASSERT_TRUE(back) << error;
      int32 b = -1;
      ASSERT_TRUE(back->FindGlyph("A", &b, false));
      EXPECT_EQ(back->GetGlyph(b)->metrics[0].x, 1234);
    } else {
      EXPECT_FALSE(QFileInfo::exists(saved));
    }
    delete frame;
    app->ExitInstance();
    app.reset();
    Profile::Instance().SetBackend(nullptr);
  }
}

}  // namespace
