// The main window with font windows for the batch, Paste Special and glyph
// command tests: fonts opened from files or built in memory, a spy window
// that counts the change notices the main frame passes on, answers for the
// next message dialog or message box.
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
#include "ui/msgdlg.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "platform/sysclipboard.h"
#include "support/mainwindow_fixture.h"
#include "tests/support/scoped_engine_hooks.h"

namespace batchtest {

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

class FontWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    clipboard->backend = sysclipboard::NewMemoryClipboard();
    MainWindowFixture::SetUp();
  }
  // Every test starts from an empty clipboard of its own.
  ScopedEngineHooks<sysclipboard::HOOKS> clipboard{sysclipboard::Hooks()};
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
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + chart->captionHeight / 2);
  }
  // Answers the next message dialog (CMsgDlg) with its first or second
  // button and keeps its text.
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
  QString asked;
};

}  // namespace batchtest
