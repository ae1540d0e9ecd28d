/*
 * Runs the script in a workspace file, asking first when its contents are not yet accepted.
 * RunWorkspaceFile reads the file once into a string, and that same string is checked, shown,
 * remembered and run, so a change on disk while the question is open does not alter what runs. A
 * file that cannot be read or is too large gets a message instead.
 */
#include "app/workspaceprompt.h"

#include <strings.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/native/fileops/workspace.h"
#include "scripting/host/pyruntime.h"

namespace {

// The largest workspace read and shown before it runs.
constexpr size_t kMaxWorkspace = 4u << 20;

enum class Read { kWhole, kUnreadable, kTooLarge };

// Appends to *out, so the caller must pass it empty.
Read ReadWhole(const char* path, std::string* out, int* error) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    *error = errno;
    return Read::kUnreadable;
  }
  char buffer[65536];
  size_t n;
  // The size is tested after each read, so at most one buffer beyond the limit is kept. A file of
  // exactly 4 MiB is still whole; one more byte makes it too large.
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out->size() <= kMaxWorkspace)
    out->append(buffer, n);
  // A count of zero means the end or a failure, and ferror tells them apart. errno is taken before
  // fclose can change it. On Linux a directory opens but fails at the first read.
  const bool failed = std::ferror(f);
  *error = failed ? errno : 0;
  std::fclose(f);
  if (failed) return Read::kUnreadable;
  return out->size() <= kMaxWorkspace ? Read::kWhole : Read::kTooLarge;
}

// A workspace that is not run, and why.
void Refuse(QWidget* parent, const char* path, const QString& why) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Run Workspace"),
                  QStringLiteral("The workspace\n%1\n%2 It is not run.")
                      .arg(QString::fromLocal8Bit(path), why),
                  QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("WorkspaceRefused"));
  box.exec();
}

// True for Run alone: Escape and the close box reject the dialog just as Cancel does.
bool AskToRun(QWidget* parent, const char* path, const std::string& contents) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("WorkspacePrompt"));
  dlg.setWindowTitle(QStringLiteral("Run Workspace"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* intro = new QLabel(
      QStringLiteral("The workspace\n%1\nwas not saved by Korvane on this computer. A workspace "
                     "is a script: running it runs whatever code it holds. It begins:")
          .arg(QString::fromLocal8Bit(path)),
      &dlg);
  intro->setObjectName(QStringLiteral("intro"));
  intro->setWordWrap(true);
  intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(intro);
  auto* lines = new QPlainTextEdit(QString::fromUtf8(workspace::FirstLines(contents, 8).c_str()), &dlg);
  lines->setObjectName(QStringLiteral("firstLines"));
  lines->setReadOnly(true);
  lines->setLineWrapMode(QPlainTextEdit::NoWrap);
  lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lines->setMinimumSize(460, 140);
  layout->addWidget(lines);
  auto* question = new QLabel(QStringLiteral("Run this workspace?"), &dlg);
  question->setObjectName(QStringLiteral("question"));
  layout->addWidget(question);
  auto* buttons = new QDialogButtonBox(&dlg);
  QPushButton* run = buttons->addButton(QStringLiteral("&Run"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  run->setObjectName(QStringLiteral("run"));
  cancel->setObjectName(QStringLiteral("cancel"));
  // Cancel is the default: Return alone does not run code from elsewhere.
  cancel->setDefault(true);
  cancel->setFocus();
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(buttons);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

bool IsWorkspacePath(const char* path) {
  // Null counts as length 0, and the length test keeps path + n - 4 from pointing before the
  // string. "A.KVW" matches.
  const size_t n = path ? std::strlen(path) : 0;
  return n >= 4 && strcasecmp(path + n - 4, ".kvw") == 0;
}

intptr_t RunWorkspaceFile(QWidget* parent, const char* path, const WorkspaceRunner& run) {
  if (!path || !IsWorkspacePath(path) || !InterpreterRunning()) return 0;
  std::string contents;
  int error = 0;
  switch (ReadWhole(path, &contents, &error)) {
    case Read::kWhole: break;
    case Read::kUnreadable:
      Refuse(parent, path,
             QStringLiteral("cannot be read (%1).").arg(QString::fromLocal8Bit(std::strerror(error))));
      return 1;
    case Read::kTooLarge:
      // Too large to be shown and read before it runs: never run unseen.
      Refuse(parent, path,
             QStringLiteral("is larger than %1 MiB, too large to be shown before it runs.")
                 .arg(kMaxWorkspace >> 20));
      return 1;
  }
  if (!workspace::IsTrusted(contents)) {
    if (!AskToRun(parent, path, contents)) return 1;  // Cancel: nothing runs
    // Reached only after Run was chosen, so a cancelled workspace is asked about again next time.
    workspace::Trust(contents);
  }
  // An empty std::function tests false, which selects the interpreter.
  if (run)
    run(contents, path);
  else
    RunProgramText(contents, path);
  return 1;
}
