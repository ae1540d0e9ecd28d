// Opening a workspace file runs its script only when this editor saved it
// here or the user agreed: any other shows its path and first lines and asks
// (Run / Cancel); Cancel runs nothing, Run is remembered by the contents.
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <string>

#include "filecmds_support.h"
#include "formats/native/fileops/workspace.h"
#include "scripting/host/pyruntime.h"

namespace {

using namespace filecmdtest;

// The question's texts (path, first lines, question), and a press of Run or
// Cancel.
std::string PromptText(QWidget* w) {
  auto* intro = w->findChild<QLabel*>(QStringLiteral("intro"));
  auto* lines = w->findChild<QPlainTextEdit*>(QStringLiteral("firstLines"));
  auto* question = w->findChild<QLabel*>(QStringLiteral("question"));
  if (!intro || !lines || !question) return "(not the workspace question)";
  return intro->text().toStdString() + " | " + lines->toPlainText().toStdString() + " | " +
         question->text().toStdString();
}
std::function<void(QWidget*)> Press(std::vector<std::string>* log, const char* button) {
  return [log, button](QWidget* w) {
    log->push_back(PromptText(w));
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  };
}

class WorkspacePrompt : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    ASSERT_TRUE(StartInterpreter(1));
  }
  void TearDown() override {
    StopInterpreter();
    FileCommands::TearDown();
  }
  // A workspace that appends a line to the marker file when it runs.
  std::string Received(const std::string& name, const std::string& line) {
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary)
        << "# From a colleague\r\nopen(" << workspace::PythonLiteral(dir.File("ran.txt"))
        << ", 'a').write(" << workspace::PythonLiteral(line + "\n") << ")\r\n";
    return path;
  }
  std::string Ran() { return oracle::ReadFile(dir.File("ran.txt")); }
  void Open(const std::string& path) { frame->OpenFontFile(QString::fromStdString(path), 2); }
};

TEST_F(WorkspacePrompt, AsksBeforeRunningAWorkspaceSavedElsewhere) {
  const std::string path = Received("received.kvw", "first");
  std::vector<std::string> shown;
  Modals modals;
  // Cancel: asked with the path and the first lines, and nothing runs.
  modals.Then([&](QWidget* w) {
    Grab(w, "workspace-prompt");
    Press(&shown, "cancel")(w);
  });
  Open(path);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(path), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find(" | # From a colleague\nopen("), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Run this workspace?"), std::string::npos) << shown[0];
  EXPECT_EQ(Ran(), "");
  // Cancel is not remembered: asked again; Run runs it.
  modals.Then(Press(&shown, "run"));
  Open(path);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Ran(), "first\n");
  // Agreed once: the same contents run without a question.
  Open(path);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(Ran(), "first\nfirst\n");
  // Changed contents are a new file: asked again.
  Received("received.kvw", "second");
  modals.Then(Press(&shown, "cancel"));
  Open(path);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(Ran(), "first\nfirst\n");
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

TEST_F(WorkspacePrompt, AWorkspaceSavedHereRunsWithoutAsking) {
  const std::string path = dir.File("mine.kvw");
  ASSERT_EQ(g_fontList.SaveWorkspace(path.c_str()), 1);
  const std::string saved = oracle::ReadFile(path);
  EXPECT_TRUE(workspace::IsTrusted(saved));
  Modals modals;
  Open(path);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  // The same file changed by someone else asks.
  std::ofstream(path, std::ios::binary | std::ios::app) << "import os\r\n";
  std::vector<std::string> shown;
  modals.Then(Press(&shown, "cancel"));
  Open(path);
  EXPECT_EQ(shown.size(), 1u);
}

// Whatever its size, a received workspace asks first; one too large to be
// shown before it runs is refused with a message and never runs.
TEST_F(WorkspacePrompt, ABigWorkspaceAsksAndATooLargeOneIsRefused) {
  std::vector<std::string> shown;
  Modals modals;
  // Just under the limit: asked; Cancel runs nothing.
  const std::string big = Received("big.kvw", "big");
  std::ofstream(big, std::ios::binary | std::ios::app) << std::string((4u << 20) - 4096, '#');
  modals.Then(Press(&shown, "cancel"));
  Open(big);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Run this workspace?"), std::string::npos) << shown[0];
  EXPECT_EQ(Ran(), "");
  // Past the limit: a message that says so, and nothing runs.
  const std::string huge = Received("huge.kvw", "huge");
  std::ofstream(huge, std::ios::binary | std::ios::app) << std::string((4u << 20) + 10, '#');
  std::string refused;
  modals.Then([&](QWidget* w) {
    Grab(w, "workspace-refused");
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box) << w->objectName().toStdString();
    refused = w->objectName().toStdString() + ": " + box->text().toStdString();
    box->accept();
  });
  Open(huge);
  EXPECT_EQ(modals.Left(), 0u);
  EXPECT_NE(refused.find("WorkspaceRefused"), std::string::npos) << refused;
  EXPECT_NE(refused.find(huge), std::string::npos) << refused;
  EXPECT_NE(refused.find("is larger than 4 MiB, too large to be shown before it runs. It is not run."),
            std::string::npos)
      << refused;
  EXPECT_EQ(Ran(), "");
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

}  // namespace
