// Shared set-up of the File command tests: a main frame with the program's
// tables, a scratch folder, and a script of steps run one per modal dialog
// as each comes up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "ui/msgdlg.h"
#include "ui/strings.h"
#include "app/test_app.h"
#include "dialogs/fontfiledlg.h"
#include "formats/native/fileops/fontfile_support.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "platform/atomicfile.h"
#include "tests/support/envvar.h"
#include "tests/support/scoped_engine_hooks.h"

namespace filecmdtest {

using namespace fontfiletest;

inline const std::string kURW = sysfiles::Urw("C059-Roman", sysfiles::URW::kT1);
inline const std::string kURWAFM = sysfiles::Urw("C059-Roman", sysfiles::URW::kAfm);
constexpr const char* kDejaVu = sysfiles::kDejaVuSans;

// One step per modal dialog, in order. A dialog that comes when no step is
// left is recorded and closed, so a test never hangs on it.
class Modals {
 public:
  Modals() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  Modals& Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  size_t Left() const { return steps_.size(); }
  std::vector<std::string> unexpected;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    bool seen = false;
    for (const auto& p : seen_) seen = seen || p == w;
    if (seen && w != last_) return;  // a dialog handled before, waiting to close
    if (w == last_) {
      // A dialog no step closed: recorded and closed, so the test goes on.
      if (since_.elapsed() > 15000) {
        unexpected.push_back("left open: " + w->windowTitle().toStdString() + ": " + Texts(w));
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        since_.restart();
      }
      return;
    }
    last_ = w;
    seen_.emplace_back(w);
    since_.restart();
    if (steps_.empty()) {
      unexpected.push_back(w->windowTitle().toStdString() + ": " + Texts(w));
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    // Run outside this timer's slot: a step that opens a further modal
    // dialog must not stop the polling.
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, [step, target] {
      if (target) step(target.data());
    });
  }
  static std::string Texts(QWidget* w) {
    std::string out;
    if (auto* m = dynamic_cast<CMsgDlg*>(w))
      out = m->m_strMessage.toStdString() + " | " + m->m_strQuestion.toStdString();
    return out;
  }
  std::deque<std::function<void(QWidget*)>> steps_;
  QPointer<QWidget> last_;
  std::vector<QPointer<QWidget>> seen_;
  QElapsedTimer since_;
  QTimer timer_;
};

// The two texts of a message dialog, joined by " | ".
inline std::string MessageOf(QWidget* w) {
  auto* m = dynamic_cast<CMsgDlg*>(w);
  if (!m) return "(not a message dialog: " + w->windowTitle().toStdString() + ")";
  return m->m_strMessage.toStdString() + " | " + m->m_strQuestion.toStdString();
}

inline void Click(QWidget* dialog, int id) {
  auto* b = FindControlAs<QAbstractButton>(dialog, id);
  ASSERT_TRUE(b) << "control " << id;
  QTest::mouseClick(b, Qt::LeftButton);
}

// Records the message and presses its button (1 first, 2 second).
inline std::function<void(QWidget*)> Answer(std::vector<std::string>* log, int button = 1) {
  return [log, button](QWidget* w) {
    if (log) log->push_back(MessageOf(w));
    Click(w, button);
  };
}

// Types a name into a file dialog and presses Return.
inline std::function<void(QWidget*)> TypeFile(const std::string& folder, const std::string& name,
                                              std::function<void(QFileDialog*)> before = nullptr) {
  return [folder, name, before](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(dlg) << w->metaObject()->className();
    dlg->setDirectory(QString::fromStdString(folder));
    QApplication::processEvents();
    if (before) before(dlg);
    auto* edit = FindControlAs<QLineEdit>(dlg, CQGFFileDialog::kFileName);
    if (!edit) edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
      dlg->reject();
      FAIL() << "no file name field";
    }
    // Set whole: typing lets the completer take the Return.
    edit->setText(QString::fromStdString(name));
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

inline std::function<void(QWidget*)> Cancel() {
  return [](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  };
}

// The folder the dialog pictures go to; look at them.
inline QString ImagePath(const std::string& name) {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + QStringLiteral("/filecmds-images");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
}

inline void Grab(QWidget* w, const std::string& name) {
  QApplication::processEvents();
  EXPECT_TRUE(w->grab().save(ImagePath(name)));
}

class FileCommands : public ::testing::Test {
 protected:
  oracle::TEMPDIR dir;
  FMAIN* frame = nullptr;
  // A test's commit hook goes with the test.
  ScopedEngineHooks<atomicfile::HOOKS> atomicHooks{atomicfile::Hooks()};

  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(dir.ok());
    Profile::Instance().SetBackend(nullptr);
    frame = new FMAIN();
    frame->resize(900, 700);
    frame->show();
    LoadCodepages(DataRoot());
    g_options->Backup = 1;
    g_fontList.interactive = 1;
  }
  void TearDown() override {
    fileops::Hooks().type1WriteClock = nullptr;
    // Closed through the frame, so their windows let go of them first.
    while (g_fontList.Count() > 0) {
      g_fontList.GetFont(0)->modified = 0;
      frame->CloseFont(0, true);
    }
    delete frame;
    CommandRegistry::Instance().Reset();
  }
  bool Run(int id) {
    CommandRegistry::Instance().Register(id, QString::number(id));
    return CommandRegistry::Instance().Dispatch(id);
  }
  std::string Copy(const std::string& from, const std::string& name) {
    const std::string to = dir.File(name);
    EXPECT_TRUE(CopyFile(from, to)) << from;
    return to;
  }
  FONT* Font(int i) { return g_fontList.GetFont(i); }
  std::vector<std::string> Recent() { return frame->RecentFiles().Entries(); }
};

}  // namespace filecmdtest
