// What the hinting tool's tests share: programs as lists of commands, the
// glyph window on a font file with the tool started, and the window on
// DejaVu Sans "H".
#pragma once

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

#include "dialogs/tthstemsdlg.h"
#include "formats/truetype/ttexport.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthpreview.h"
#include "glyphwindow/tools/tthtool.h"
#include "model/options.h"
#include "model/tthcommand.h"
#include "platform/commandids.h"
#include "platform/profile.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/system_files.h"
#include "ui/desktop/dataexchange.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"

namespace tthtest {


// One command as its kind and parameters.
struct Cmd {
  int type;
  std::vector<int32> p;
  bool operator==(const Cmd& o) const { return type == o.type && p == o.p; }
};
// GoogleTest prints a failed comparison through this operator, so a mismatch reads as kind and
// parameters, such as "5(3 0 )", not as raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Cmd& c) {
  os << c.type << "(";
  for (int32 v : c.p) os << v << " ";
  return os << ")";
}

// Decodes the glyph's stored bytes through a fresh interpreter, independent of a running tool. A
// null or zero-length program gives an empty list.
inline std::vector<Cmd> ProgramOf(const GLYPH* g) {
  TTH_BASIC_INTERPRETER p;
  if (g->ttProgram && g->ttProgramLength > 0) p.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
  std::vector<Cmd> out;
  for (int i = 0; i < p.Count(); i++) {
    const TTH_COMMAND* c = p.At(i);
    // Exactly `count` parameters are copied, and vectors of different lengths never compare equal,
    // so an expected Cmd must spell out each one, including trailing zeros and -1.
    out.push_back({c->type, std::vector<int32>(c->p, c->p + c->count)});
  }
  return out;
}

// The way back from ProgramOf: builds the commands, serialises them and replaces the glyph's
// program. Parameters left out of a Cmd keep what NewCommand gave them; a Cmd must not hold more
// than the command's `p` has room for.
inline void SetProgram(GLYPH* g, const std::vector<Cmd>& cmds) {
  TTH_BASIC_INTERPRETER p;
  for (const Cmd& c : cmds) {
    auto n = p.NewCommand(c.type);
    for (size_t i = 0; i < c.p.size(); i++) n->p[i] = c.p[i];
    p.Append(std::move(n));
  }
  int32 length = 0;
  HEAPBYTES bytes = p.SaveProgram(&length);
  g->SetTTProgram(bytes.get(), length);
}

// A panel owner that records the commands dispatched to it.
struct CommandSpy : QWidget, CommandTarget {
  // The spy keeps only the pointer, so the vector must outlive it.
  explicit CommandSpy(std::vector<int>* sink) : out(sink) {}
  std::vector<int>* out;
  bool HasCommandHandler(int) const override { return true; }
  bool OnCommand(int id) override {
    out->push_back(id);
    return true;
  }
};

class TthTool : public GlyphUserFixture {
 protected:
  void SetUp() override {
    GlyphUserFixture::SetUp();
    // These settings outlive a single test; resetting them here keeps results independent of the
    // order in which tests run.
    TthToolState() = TTH_TOOLSTATE();
    CTTH_Program::more = false;
    CTTHStemsNew::shownLists = 3;
    TthSampleText() = "H@Ox@o";
  }
  // Looked up anew on each call, so it turns null once the tool ends or another one becomes
  // current.
  TTTOOL* Tool() const { return view ? dynamic_cast<TTTOOL*>(view->currentTool) : nullptr; }
  // Opens a font file and a glyph window on the glyph.
  void OpenGlyph(const char* path, const char* name) {
    // A failed ASSERT returns from this helper only; the caller carries on unless it checks for
    // itself.
    ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(path))) << path;
    ASSERT_TRUE(Open(path));
    const int f = g_fontList.current;
    int32 index = -1;
    ASSERT_TRUE(g_fontList.GetFont(f)->FindGlyph(name, &index, false));
    FGEDIT* window = OpenWindow(index, f);
    ASSERT_TRUE(window);
    Attach(window, index, 0.5, 80, 120);
  }
  // The Tools toolbar's button of a command in the main window.
  QToolButton* MainButton(int id) const {
    QAction* a = CommandRegistry::Instance().Action(id);
    // An action may sit on several buttons, so hidden ones are skipped: a test can click only what
    // is on screen.
    for (QToolButton* b : frame->findChildren<QToolButton*>())
      if (b->defaultAction() == a && b->isVisible()) return b;
    return nullptr;
  }
  // The tool's own toolbar button.
  QToolButton* BarButton(int id) const {
    TTTOOL* t = Tool();
    if (!t || !t->toolbar) return nullptr;
    auto* bar = qobject_cast<QToolBar*>(t->toolbar->widget());
    QAction* a = CommandRegistry::Instance().Action(id);
    return a && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr;
  }
  void Command(int id) {
    w->OnCommand(id);
    QApplication::processEvents();
  }
  // The unlikely default lets a test tell a missing key from a stored 0 or -1.
  int Read(const char* key, int def = -12345) const { return Profile::Instance().GetInt("General", key, def); }
  void Start() {
    view->setFocus();
    Command(ID_OPER_TT_HINTING);
    ASSERT_TRUE(Tool());
  }
};

// Opens "H" but leaves the tool off, so that a test can store a program first.
class TthCommands : public TthTool {
 protected:
  void SetUp() override {
    TthTool::SetUp();
    OpenGlyph(sysfiles::kDejaVuSans, "H");
  }
  void StartWith(const std::vector<Cmd>& program) {
    SetProgram(view->glyph, program);
    Start();
  }
  // Reads what is stored in the glyph, whereas IndexOf searches the running tool's interpreter.
  std::vector<Cmd> Now() const { return ProgramOf(view->glyph); }
  // Gives the first match or -1, and needs the tool to be running.
  int IndexOf(int type) const {
    for (int i = 0; i < Tool()->interpreter.Count(); i++)
      if (Tool()->interpreter.At(i)->type == type) return i;
    return -1;
  }
  void Select(int type) {
    Tool()->selectedCommand = IndexOf(type);
    ASSERT_GE(Tool()->selectedCommand, 0) << type;
  }
};


}  // namespace tthtest
