// The main window with font windows for the batch, Paste Special and glyph
// command tests: fonts opened from files or built in memory, a spy window
// that counts the change notices the main frame passes on, answers for the
// next message dialog, and grabbed pictures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include "app/application.h"
#include "app/fmain.h"
#include "app/msgdlg.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "formats/native/fileops/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/profile.h"
#include "platform/qt/commands.h"
#include "platform/qt/messaging.h"
#include "platform/qt/profile_qt.h"
#include "platform/sysclipboard.h"

namespace batchtest {

inline QString PictureDir() {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures";
  QDir().mkpath(dir);
  return dir;
}

// A document window that only listens: the change notices of the main frame.
class NoticeSpy : public QWidget, public MessageTarget {
 public:
  std::vector<std::pair<int, FONT*>> fontChanged;  // (glyph or -1, font)
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_FONTCHANGED) fontChanged.emplace_back(int(wparam), ParamPtr<FONT>(lparam));
    return 0;
  }
  int Count(int glyph) const {
    int n = 0;
    for (auto& [g, f] : fontChanged) n += g == glyph ? 1 : 0;
    return n;
  }
};

class FontWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    SetClipboardBackend(nullptr);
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
    SetClipboardBackend(nullptr);
    if (frame) {
      for (int32 i = 0; i < g_fontList.Count(); i++) g_fontList.GetFont(i)->modified = 0;
      frame->CloseAll();
      frame->close();
      delete frame;
    }
    QApplication::processEvents();
    if (app) app->ExitInstance();
    app.reset();
    Profile::Instance().SetBackend(nullptr);
  }
  FCHART* Open(const char* path) {
    if (!frame->OpenFontFile(QString::fromLocal8Bit(path), 1)) return nullptr;
    QApplication::processEvents();
    return dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  }
  // A font made in memory, in a window of its own (the list owns it).
  FCHART* Adopt(FONT* font) {
    SendToMainWindow(UM_COMMAND, CMD_ADDFONT, PtrParam(font));
    auto* w = dynamic_cast<FCHART*>(frame->NewFontWindow());
    QApplication::processEvents();
    return w;
  }
  void Activate(FCHART* w) {
    frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->SubWindow()));
    QApplication::processEvents();
  }
  // A spy below the window, so the main frame's notices reach it.
  NoticeSpy* Spy(FCHART* w) {
    auto* spy = new NoticeSpy;
    QMdiSubWindow* sub = frame->MdiClient()->addSubWindow(spy);
    sub->show();
    Activate(w);
    sub->lower();
    QApplication::processEvents();
    return spy;
  }
  static bool Enabled(FCHART* w, int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + chart->captionHeight / 2);
  }
  // Answers the next message dialog (CMsgDlg) with its first or second
  // button and keeps its text; several in a row when count > 1.
  void AnswerNextMessage(bool yes) {
    QTimer::singleShot(0, [this, yes] {
      if (auto* dlg = dynamic_cast<CMsgDlg*>(QApplication::activeModalWidget())) {
        asked = dlg->messageText() ? dlg->messageText()->text() : QString("?");
        (yes ? dlg->buttonOk() : dlg->buttonCancel())->click();
      }
    });
  }
  // Accepts the next plain message box and keeps its text.
  void AcceptNextBox(QMessageBox::StandardButton button = QMessageBox::Ok) {
    QTimer::singleShot(0, [this, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        if (QAbstractButton* b = box->button(button)) b->click();
        else box->accept();
      }
    });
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
  QString asked;
};

}  // namespace batchtest
