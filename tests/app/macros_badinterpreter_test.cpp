// An interpreter that cannot start (its standard library is not found): the
// editor warns once, then runs without scripting. A program of its own, as
// an interpreter that failed to start cannot start again in its process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>

#include <memory>

#include "app/application.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "app/editor_session.h"
#include "platform/profile.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/profile_qt.h"
#include "scripting/host/pyruntime.h"
#include "ui/smalldlgs.h"

namespace {

TEST(UnusableInterpreter, WarnsOnceAndTheEditorRunsWithoutScripting) {
  EnsureTestApp();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("PYTHONHOME", (home.path() + "/no-python-here").toLocal8Bit());
  int warnings = 0;
  ScopedHooks hooks;
  hooks->fixedDialog.answer = [&](CFixedDialog* d) {
    if (d->TemplateId() == CPythonWarningDlg::kTemplateId) {
      ++warnings;
      // "Do not show this message anymore" ticked, then OK.
      if (auto* box = qobject_cast<QAbstractButton*>(d->GetDlgItem(CPythonWarningDlg::kDoNotShow)))
        box->setChecked(true);
    }
    return 1;
  };
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    EditorSession session{home.path() + "/settings.ini", nullptr};
    FMAIN* frame = session.Start();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->ScriptingAvailable());
    EXPECT_EQ(OldPythonFound, 1);
    EXPECT_FALSE(InterpreterRunning());
    session.Stop();
  }
  // The second start heeded the ticked box.
  EXPECT_EQ(warnings, 1);
  EditorSession stored{home.path() + "/settings.ini", nullptr};
  EXPECT_EQ(stored.Stored().GetInt("Options", "NoPythonWarning", 0), 1);
  hooks->fixedDialog.answer = nullptr;
}

}  // namespace
