// The real main window with its docked panels, for the tests of the
// Collection, Classes and Fonts panels.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/classesdlg.h"
#include "app/collectdlg.h"
#include "app/fmain.h"
#include "ui/smalldlgs.h"
#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "support/system_files.h"

namespace panelstest {

// Runs the real application against a settings file in a temporary directory, with the frame at a
// fixed size. SetUp installs process-wide hooks that TearDown takes out again, so one test's state
// does not reach the next.
class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    SetFixedDialogAnswer([](CFixedDialog*) { return 1; });
    app = std::make_unique<CKorvaneApp>();
    QString path = home.path() + "/settings.ini";
    // The path is captured by value because the factory outlives this local variable.
    app->profileFactory = [path] { return MakeIniProfileBackend(path.toStdString()); };
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    QApplication::processEvents();
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    // Inside the offscreen screen (800 x 600), where points find their widgets.
    frame->showNormal();
    frame->setGeometry(0, 0, 790, 590);
    QApplication::processEvents();
    // Reads the member at each call, so a test can change modifiers midway. The lambda holds this,
    // so TearDown must remove it before the fixture dies.
    SetPanelModifiersSource([this] { return modifiers; });
  }
  void TearDown() override {
    SetPanelModifiersSource(nullptr);
    // Nothing is saved on the way out.
    for (int32 i = 0; i < g_fontList.Count(); ++i)
      if (FONT* f = g_fontList.GetFont(i)) f->modified = 0;
    // Still null if an assertion stopped SetUp early, since TearDown runs even then. The modified
    // flags are cleared before close() so that no font counts as changed.
    if (frame) {
      frame->close();
      delete frame;
    }
    QApplication::processEvents();
    if (app) app->ExitInstance();
    app.reset();
    SetFixedDialogAnswer(nullptr);
    // The settings file lies in home, which is deleted with the fixture.
    Profile::Instance().SetBackend(nullptr);
  }
  static std::vector<std::string> Classes(const FONT* font) {
    std::vector<std::string> out;
    for (const std::unique_ptr<char[]>& text : font->classes) out.emplace_back(text.get());
    return out;
  }
  static void SetClasses(FONT* font, const std::vector<std::string>& lines) {
    font->classes.clear();
    for (const std::string& l : lines) {
      // One extra char for the terminator: "abc" takes 4. The unique_ptr<char[]> in classes takes
      // ownership, so this must be new[].
      char* t = new char[l.size() + 1];
      std::copy(l.c_str(), l.c_str() + l.size() + 1, t);
      font->classes.emplace_back(t);
    }
  }
  static int32 Glyph(const FONT* font, const char* name) {
    // Stays -1 unless FindGlyph writes an index.
    int32 g = -1;
    font->FindGlyph(name, &g, false);
    return g;
  }
  static QString ImagePath(const char* name) {
    return QStringLiteral(KORVANE_BUILD_DIR "/panels-%1.png").arg(QLatin1String(name));
  }

  QTemporaryDir home;
  std::unique_ptr<CKorvaneApp> app;
  FMAIN* frame = nullptr;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

}  // namespace panelstest
