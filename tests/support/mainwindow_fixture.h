// The real main window started on a settings file of its own, for tests
// that drive the font and glyph windows inside it, and the small waits such
// tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/application.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/profile_qt.h"

// Pictures the tests save for a look go to the build folder.
inline QString TestPictureDir() {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures";
  QDir().mkpath(dir);
  return dir;
}

// Runs the action on the next modal window, as soon as one shows.
inline void WhenModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      WhenModal(action);
      return;
    }
    action(w);
  });
}

// Waits until a pop-up menu other than the given one shows; null after a
// while.
inline QMenu* WaitPopup(QMenu* other = nullptr) {
  for (int i = 0; i < 200; i++) {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (m && m != other) return m;
    QTest::qWait(5);
  }
  return nullptr;
}

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartMainWindow(); }
  void TearDown() override { StopMainWindow(); }

  // Starts the program past its first-start question with the main window
  // shown at the given size.
  void StartMainWindow(QSize size = QSize(1000, 760)) {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    ini = home.path() + "/settings.ini";
    {
      Profile p(MakeIniProfileBackend(ini.toStdString()));
      p.WriteInt("General", "Initialized", 1);
      p.Sync();
    }
    app = std::make_unique<CKorvaneApp>();
    const QString path = ini;
    app->profileFactory = [path] { return MakeIniProfileBackend(path.toStdString()); };
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    frame = app->MainFrame();
    ASSERT_TRUE(frame);
    frame->showNormal();
    frame->resize(size);
    QApplication::processEvents();
  }
  // Closes every window without questions: the tests change fonts they
  // never save.
  void StopMainWindow() {
    if (frame) {
      for (int32 i = 0; i < g_fontList.Count(); i++)
        if (FONT* f = g_fontList.GetFont(i)) f->modified = 0;
      frame->CloseAll();
      frame->close();
      delete frame;
      frame = nullptr;
    }
    QApplication::processEvents();
    if (app) app->ExitInstance();
    app.reset();
    Profile::Instance().SetBackend(nullptr);
  }
  // Opens a font the way File > Open does; its window.
  FCHART* Open(const char* path, int mode = 1) {
    if (!frame->OpenFontFile(QString::fromLocal8Bit(path), mode)) return nullptr;
    QApplication::processEvents();
    return dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  }
  // Double-clicks the cell in the font window's chart, as a user opens its
  // glyph; the document window active afterwards.
  QWidget* DoubleClickCell(FCHART* w, int cell) {
    w->chart->EnsureVisible(cell, cell);
    QApplication::processEvents();
    const GRECT r = w->chart->GetCellRect(cell);
    QTest::mouseDClick(w->chart, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    return frame->ActiveDocument();
  }
  // The window as it shows, saved under the name for a look.
  QImage Grab(QWidget* w, const char* name) {
    QApplication::processEvents();
    QImage image = w->grab().toImage();
    image.save(TestPictureDir() + "/" + name + ".png");
    return image;
  }
  // Whether the window's update rule enables the command.
  static bool Enabled(FCHART* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }

  QTemporaryDir home;
  QString ini;
  std::unique_ptr<CKorvaneApp> app;
  FMAIN* frame = nullptr;
};
