// The font window inside the real main window: attaching to fonts, the
// window messages, the display modes and their memory, the bar lists, the
// commands, type-ahead and the wheel, painting of cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/application.h"
#include "app/docwindows.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontlist.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/profile.h"
#include "platform/qt/commands.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/messaging.h"
#include "platform/qt/profile_qt.h"
#include "render/qt/canvas.h"
#include "support/system_files.h"

namespace {

// Pictures the tests save for a look go to the build folder.
QString PictureDir() {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures";
  QDir().mkpath(dir);
  return dir;
}

class FontWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    frame->resize(1000, 760);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (frame) {
      frame->CloseAll();
      frame->close();
      delete frame;
    }
    QApplication::processEvents();
    if (app) app->ExitInstance();
    app.reset();
    Profile::Instance().SetBackend(nullptr);
  }
  // Opens a font the way File > Open does; its window.
  FCHART* Open(const char* path) {
    if (!frame->OpenFontFile(QString::fromLocal8Bit(path), 1)) return nullptr;
    QApplication::processEvents();
    return dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  }
  QImage Grab(QWidget* w, const char* name) {
    QApplication::processEvents();
    QImage image = w->grab().toImage();
    image.save(PictureDir() + "/" + name + ".png");
    return image;
  }
  QTemporaryDir home;
  QString ini;
  std::unique_ptr<CKorvaneApp> app;
  FMAIN* frame = nullptr;
};

TEST_F(FontWindowTest, OpeningAFontShowsItsWindow) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(font);
  EXPECT_EQ(w->windowTitle(),
            QStringLiteral("Font - DejaVu Sans [%1]").arg(QString::fromLatin1(sysfiles::kDejaVuSans)));
  EXPECT_EQ(w->chart->count, font->lastCell + 1);
  EXPECT_EQ(w->chart->current, 65);
  EXPECT_TRUE(w->chart->IsSelected(65));
  Grab(w, "fontwindow_open_dejavu");
}

}  // namespace
