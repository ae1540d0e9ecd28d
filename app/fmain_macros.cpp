// The main frame's side of scripting: the interpreter's start, stop and
// restart, the Macro toolbar with its folder, program and tool lists and
// its Run, Stop, Edit, Reset and Assign buttons, the ten key slots, and the
// runs of catalogue macros and macro files. One macro runs at a time: the
// running flag keeps a second run from starting while the trace hook lets
// window messages through (Stop among them).
#include <strings.h>

#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/fmain.h"
#include "app/macropanel.h"
#include "app/outputbar.h"
#include "app/workspaceprompt.h"
#include "session/fontlist.h"
#include "model/encoding.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/captionscript.h"
#include "scriptwindow/framehooks.h"
#include "scriptwindow/pythontool.h"
#include "scriptwindow/pythondlg.h"
#include "glyphwindow/proppages.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/panelstate.h"
#include "ui/progress.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeySlots = 10;
constexpr size_t kMaxPath = 259;       // a macro file record's path
constexpr size_t kMaxTitle = 255;

// An entry of a folder whose name matches without regard to case.
fs::path FindEntry(const fs::path& folder, const char* name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (strcasecmp(it->path().filename().c_str(), name) == 0) return it->path();
  return {};
}

// The "macros" folders of the data roots: the user's first, then the
// program folder's.
std::vector<fs::path> MacroRoots() {
  std::vector<fs::path> roots;
  for (const std::string& root : DataRoots()) {
    fs::path macros = FindEntry(root, "macros");
    std::error_code ec;
    if (!macros.empty() && fs::is_directory(macros, ec) &&
        std::find(roots.begin(), roots.end(), macros) == roots.end())
      roots.push_back(macros);
  }
  return roots;
}

bool HasPyExtension(const std::string& name) {
  return name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".py") == 0;
}

// A title or path of the file system's bytes as text: UTF-8 where it is,
// else code page 1252.
QString TextOf(const std::string& bytes) {
  const QString utf8 = QString::fromUtf8(bytes.c_str());
  if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
  return AnsiToQString(bytes.c_str());
}

bool ReadBytes(const std::string& path, std::string* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// Start, stop and restart

void FMAIN::StartScripting() {
  if (!scriptingAvailable_) return;
  runningMacro = 1;
  // The interpreter's output reaches the Output panel from its first line.
  InstallFrameScriptHooks();
  if (!StartInterpreter(1)) {
    // Bound but not started: the program goes on without scripting.
    scriptingAvailable_ = false;
    PythonAvailable = 0;
    CPropNone::scriptingBound = false;
    runningMacro = 0;
    return;
  }
  InstallCaptionScript();
  InstallScriptWindows();
  LoadKeySlots();
  g_macroList.Rebuild();
  // Nothing runs any more: Init and Preview (and Run) may start.
  runningMacro = 0;
}

void FMAIN::StopScripting() {
  if (!scriptingAvailable_) return;
  RemoveCaptionScript();
  StopInterpreter();
}

void FMAIN::RestartScripting() {
  if (!scriptingAvailable_ || runningMacro || ProgramTextRunning()) return;
  if (KeyboardModifiersSource()() & Qt::ControlModifier) LoadEncodingTables();
  // The start reads the key slots again: what was assigned since is kept.
  SaveKeySlots();
  StopScripting();
  StartScripting();
  RunFirstMacro(MACRO_INIT);
  RunFirstMacro(MACRO_PREVIEW);
  FillMacroBar();
}

// ---------------------------------------------------------------------------
// The Macro toolbar

void FMAIN::BuildMacroBar(QToolBar* bar) {
  // The picture and the three lists stand before the buttons.
  QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().front();
  auto place = [bar, first](QWidget* w) {
    if (first)
      bar->insertWidget(first, w);
    else
      bar->addWidget(w);
  };
  place(new CMyToolbarImage(kBmpMacroBarImage, bar));
  const struct {
    int id, width, dropHeight;
    const char* name;
  } lists[] = {{ID_MACRO_TOOLS_LIST, 80, 200, "Tools list"},
               {ID_MACRO_FOLDERS, 120, 240, "Macro folders"},
               {ID_MACRO_PROGRAMS, 140, 240, "Macro programs"}};
  for (const auto& l : lists) {
    auto* combo = new QComboBox(bar);
    SetControlId(combo, l.id);
    combo->setObjectName(QString::fromLatin1(l.name));
    combo->setToolTip(QString::fromLatin1(l.name));
    combo->setFixedWidth(l.width);
    combo->setMaxVisibleItems(std::max(1, l.dropHeight / std::max(1, combo->fontMetrics().height() + 4)));
    combo->setEnabled(false);
    place(combo);
  }
  QComboBox* folders = MacroCombo(ID_MACRO_FOLDERS);
  QObject::connect(folders, &QComboBox::activated, this, [this, folders](int item) {
    // "Top level" (data -1) is the macros folder itself.
    macroFolder = item >= 0 && folders->itemData(item).toInt() >= 0 ? folders->itemText(item) : QString();
    FillMacroPrograms(macroFolder);
  });
  QComboBox* programs = MacroCombo(ID_MACRO_PROGRAMS);
  QObject::connect(programs, &QComboBox::activated, this, [this] { UpdateMacroBar(); });
}

QComboBox* FMAIN::MacroCombo(int id) const {
  QToolBar* bar = ToolBarById(ID_BAR_MACRO);
  if (!bar) return nullptr;
  for (QComboBox* c : bar->findChildren<QComboBox*>())
    if (ControlId(c) == id) return c;
  return nullptr;
}

const FMAIN::MacroFile* FMAIN::SelectedMacroFile() const {
  QComboBox* programs = MacroCombo(ID_MACRO_PROGRAMS);
  if (!programs || programs->currentIndex() < 0) return nullptr;
  static const MacroFile kEmpty;
  const int i = programs->currentData().toInt();
  return i >= 0 && i < int(macroFiles.size()) ? &macroFiles[size_t(i)] : &kEmpty;
}

void FMAIN::FillMacroBar() {
  QComboBox* folders = MacroCombo(ID_MACRO_FOLDERS);
  macroFolders.clear();
  if (folders) folders->clear();
  if (!scriptingAvailable_) {
    if (folders) folders->setEnabled(false);
    return;
  }
  // The folders of every macros folder by name, without the editor's own
  // "system" folder.
  for (const fs::path& root : MacroRoots()) {
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code dirError;
      if (!it->is_directory(dirError) || strcasecmp(name.c_str(), "system") == 0) continue;
      const QString text = TextOf(name);
      if (std::find(macroFolders.begin(), macroFolders.end(), text) == macroFolders.end())
        macroFolders.push_back(text);
    }
  }
  std::sort(macroFolders.begin(), macroFolders.end());
  if (folders) {
    folders->addItem(QStringLiteral("Top level"), -1);
    for (size_t i = 0; i < macroFolders.size(); ++i) folders->addItem(macroFolders[i], int(i));
    const int held = macroFolder.isEmpty() ? -1 : folders->findText(macroFolder, Qt::MatchExactly);
    if (held <= 0) macroFolder.clear();
    folders->setCurrentIndex(held > 0 ? held : 0);
    folders->setEnabled(true);
  }
  FillMacroPrograms(macroFolder);
  // The tool macros: each imported by its module name, listed by its title.
  QComboBox* tools = MacroCombo(ID_MACRO_TOOLS_LIST);
  g_macroList.ClearTools();
  if (tools) tools->clear();
  std::vector<int32> toolMacros;
  if (g_macroList.CountCategory(MACRO_TOOL) > 0)
    for (int32 i = g_macroList.NextInCategory(MACRO_TOOL, true); i >= 0;
         i = g_macroList.NextInCategory(MACRO_TOOL, false))
      toolMacros.push_back(i);
  if (!toolMacros.empty()) {
    runningMacro = 1;
    InstallFrameScriptHooks();
    for (int32 index : toolMacros) {
      const MACRO_ENTRY* entry = g_macroList.Entry(index);
      if (!entry) continue;
      const std::string module = entry->name;
      if (!IsModuleName(module)) {
        WriteOutput(QStringLiteral("The tool macro \"%1\" is not named as a Python module can be; "
                                   "it is left out.\n")
                        .arg(TextOf(module)));
        continue;
      }
      ImportModuleByName(module);
      if (entry->title[0]) {
        if (tools) tools->addItem(TextOf(entry->title), index);
        g_macroList.AddTool(index, module.c_str());
      }
    }
    runningMacro = 0;
  }
  if (tools) {
    tools->setCurrentIndex(tools->count() > 0 ? 0 : -1);
    tools->setEnabled(true);
  }
  UpdateMacroBar();
}

void FMAIN::FillMacroPrograms(const QString& folder) {
  if (!scriptingAvailable_) return;
  QComboBox* programs = MacroCombo(ID_MACRO_PROGRAMS);
  macroFiles.clear();
  if (programs) programs->clear();
  // Files of one name: the user's own comes first and hides the shipped one.
  std::vector<std::pair<std::string, std::string>> found;  // name, path
  const std::string sub = folder.toStdString();
  for (const fs::path& root : MacroRoots()) {
    fs::path dir = sub.empty() ? root : FindEntry(root, sub.c_str());
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) continue;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!HasPyExtension(name)) continue;
      const bool shadowed = std::any_of(found.begin(), found.end(),
                                        [&](const auto& f) { return f.first == name; });
      if (!shadowed) found.emplace_back(name, it->path().string());
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& f : found) AddMacroProgram(f.second);
  if (programs) {
    programs->setCurrentIndex(programs->count() > 0 ? 0 : -1);
    programs->setEnabled(true);
  }
  UpdateMacroBar();
}

int FMAIN::AddMacroProgram(const std::string& path) {
  if (!scriptingAvailable_ || !IsFile(path) || path.size() > kMaxPath) return 0;
  char title[kMaxTitle + 1] = {};
  ReadMacroTitle(title, int(kMaxTitle), path.c_str());
  if (QComboBox* programs = MacroCombo(ID_MACRO_PROGRAMS))
    programs->addItem(TextOf(title), int(macroFiles.size()));
  macroFiles.push_back({path, title});
  return 1;
}

void FMAIN::UpdateMacroBar() {
  if (QToolBar* bar = ToolBarById(ID_BAR_MACRO))
    CommandRegistry::Instance().UpdateActions(bar->actions(), this);
}

// ---------------------------------------------------------------------------
// Runs

void FMAIN::BeginMacroRun() {
  runningMacro = 1;
  // The hooks (this resets the trace count), and the trace function again:
  // it takes itself away when it ends a stopped script.
  InstallFrameScriptHooks();
  RunProgramText("import sys, kvsys\nsys.settrace(kvsys.my_trace)\n", "<macro start>");
  UpdateMacroBar();
}

void FMAIN::EndMacroRun() {
  if (ProgressLevel() > 0) ProgressEnd();
  runningMacro = 0;
  // Run's own command is still busy here: the next idle pass enables it.
  CommandRegistry::Instance().ScheduleIdleUpdate();
}

void FMAIN::RunMacroText(const std::string& text, const char* fileName) {
  BeginMacroRun();
  RunProgramText(text, fileName);
  EndMacroRun();
}

void FMAIN::RunCatalogueMacro(int index) {
  if (!scriptingAvailable_ || runningMacro || ProgramTextRunning()) return;
  const MACRO_ENTRY* entry = g_macroList.Entry(index);
  if (!entry || !entry->text) return;
  // The entry may go while it runs (a restart from inside): run a copy.
  const std::string text = entry->text.get();
  const std::string name = std::string(entry->name) + ".py";
  RunMacroText(text, name.c_str());
}

void FMAIN::RunFirstMacro(int category, int fontIndex) {
  if (!scriptingAvailable_ || runningMacro) return;
  const int32 index = g_macroList.FindInCategory(category, 0);
  if (index < 0) return;
  const int32 previous = g_fontList.current;
  const bool switchFont = fontIndex >= 0 && fontIndex < g_fontList.Count();
  if (switchFont) g_fontList.current = fontIndex;
  RunCatalogueMacro(index);
  if (switchFont && previous < g_fontList.Count()) g_fontList.current = previous;
}

bool FMAIN::RunMacroFile(const std::string& path) {
  if (!scriptingAvailable_ || !InterpreterRunning() || runningMacro || ProgramTextRunning())
    return false;
  PendingOutput().clear();
  std::string bytes;
  // A missing or empty file runs nothing and leaves no running state.
  if (!ReadBytes(path, &bytes) || bytes.empty()) return false;
  RunMacroText(bytes, path.c_str());
  return true;
}

void FMAIN::StopMacro() {
  if (!scriptingAvailable_) return;
  if (ProgressLevel() > 0) ProgressEnd();
  runningMacro = 0;
  // The script ends at its next traced line.
  if (ProgramTextRunning()) RequestScriptStop();
  UpdateMacroBar();
}

// ---------------------------------------------------------------------------
// Key slots

void FMAIN::LoadKeySlots() {
  if (!scriptingAvailable_) return;
  Profile& profile = Profile::Instance();
  for (int i = 0; i < kKeySlots; ++i) {
    const std::string value = profile.GetString("Options", "Macro" + std::to_string(i), "");
    if (value.empty()) continue;
    keySlots[i] = {};
    const size_t semicolon = value.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string path = value.substr(0, semicolon);
    // A slot whose file has gone is dropped.
    if (IsFile(path)) keySlots[i] = {path, value.substr(semicolon + 1)};
  }
}

void FMAIN::SaveKeySlots() {
  if (!scriptingAvailable_) return;
  Profile& profile = Profile::Instance();
  // An emptied slot is written empty, so that it stays empty at the next
  // start.
  for (int i = 0; i < kKeySlots; ++i)
    profile.WriteString("Options", "Macro" + std::to_string(i),
                        keySlots[i].path.empty() ? std::string()
                                                 : keySlots[i].path + ";" + keySlots[i].title);
}

void FMAIN::AssignToKeyboard() {
  const MacroFile* selected = SelectedMacroFile();
  if (!scriptingAvailable_ || !selected || selected->title.empty()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("Macros"));
  QAction* cancel = menu.addAction(QStringLiteral("Cancel"));
  cancel->setData(ID_TOOL_CANCEL_MENU);
  menu.addSeparator();
  int old = -1;
  for (int i = 0; i < kKeySlots; ++i)
    if (old < 0 && keySlots[i].title == selected->title) old = i;
  for (int i = 0; i < kKeySlots; ++i) {
    const QString title =
        keySlots[i].path.empty() ? QStringLiteral("-- empty --") : TextOf(keySlots[i].title);
    QAction* a = menu.addAction(QStringLiteral("%1\tSh+Alt+%2").arg(title).arg(i));
    a->setData(1000 + i);
    if (i == old) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
  // Below the Assign button, left-aligned with it.
  QPoint at = mapToGlobal(QPoint(0, 0));
  if (QToolBar* bar = ToolBarById(ID_BAR_MACRO)) {
    at = bar->mapToGlobal(QPoint(0, bar->height()));
    if (QAction* assign = CommandRegistry::Instance().Action(ID_MACRO_ASSIGN))
      if (QWidget* button = bar->widgetForAction(assign))
        at = button->mapToGlobal(QPoint(0, button->height()));
  }
  const MacroFile chosenRecord = *selected;
  keySlotMenu_ = &menu;
  QAction* chosen = menu.exec(at);
  keySlotMenu_ = nullptr;
  const int command = chosen ? chosen->data().toInt() : 0;
  if (command < 1000 || command >= 1000 + kKeySlots) return;
  const int n = command - 1000;
  if (old >= 0 && old != n) keySlots[old] = {};
  keySlots[n] = chosenRecord;
}

// ---------------------------------------------------------------------------
// Commands and messages

const CommandTable<FMAIN>& FMAIN::MacroCommands() {
  using F = FMAIN;
  static const CommandTable<F> table = {
      {CommandIds::Range(ID_MACRO_KEY_FIRST, ID_MACRO_KEY_LAST),
       [](F& f, int id) {
         const MacroFile& slot = f.keySlots[id - ID_MACRO_KEY_FIRST];
         if (f.scriptingAvailable_ && !slot.path.empty()) f.RunMacroFile(std::string(slot.path));
       }},
      {ID_MACRO_CALL_RUN, [](F& f, int) { f.RunSelectedMacro(); },
       [](F& f, int) {
         QComboBox* programs = f.MacroCombo(ID_MACRO_PROGRAMS);
         return f.scriptingAvailable_ && programs && programs->currentIndex() >= 0 && !f.runningMacro;
       }},
      {ID_MACRO_RUN_SELECTED,
       [](F& f, int) {
         // The Edit Macro panel runs its own text while it shows.
         if (f.OnMessage(UM_QUERY, QUERY_MACROPANELSHOWN, 0) == 0)
           f.RunSelectedMacro();
         else if (CMacroFrame* panel = MacroFrame())
           panel->Dialog()->Run();
       }},
      {ID_MACRO_CALL_STOP, [](F& f, int) { f.StopMacro(); },
       [](F& f, int) { return f.scriptingAvailable_ && f.runningMacro; }},
      {ID_MACRO_CALL_REFRESH,
       [](F& f, int) {
         if (f.scriptingAvailable_ && !f.runningMacro) f.RestartScripting();
       },
       // Nothing may run while the interpreter is finalised under it.
       [](F& f, int) {
         return f.scriptingAvailable_ && !f.runningMacro && !ProgramTextRunning() && !ScriptToolCallRunning();
       }},
      // Shows the Edit Macro panel with the selected program.
      {ID_MACRO_CALL_EDIT, [](F& f, int) { f.EditSelectedMacro(); },
       [](F& f, int) {
         CMacroFrame* panel = MacroFrame();
         return f.scriptingAvailable_ && panel && !panel->Dialog()->Running();
       }},
      {ID_MACRO_ASSIGN, [](F& f, int) { f.AssignToKeyboard(); },
       [](F& f, int) {
         const MacroFile* selected = f.SelectedMacroFile();
         return f.scriptingAvailable_ && selected && !selected->path.empty();
       }},
  };
  return table;
}

void FMAIN::EditSelectedMacro() {
  CMacroFrame* panel = MacroFrame();
  if (!scriptingAvailable_ || !panel) return;
  if (panel->isHidden()) OnMessage(UM_PANELSTATE, PANELSTATE_MACRO_SHOWN, 1);
  panel->ShowPanel();
  const MacroFile* selected = SelectedMacroFile();
  panel->Dialog()->OpenProgram(selected ? QString::fromLocal8Bit(selected->path.c_str()) : QString());
}

void FMAIN::RunSelectedMacro() {
  const MacroFile* selected = SelectedMacroFile();
  if (selected && !runningMacro) RunMacroFile(std::string(selected->path));
}

MsgResult FMAIN::OnMacroMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled) {
  *handled = true;
  switch (id) {
    case UM_RUNMACRO:
      RunCatalogueMacro(int(wparam));
      return 0;
    case UM_RUNMACROFILE: {
      const char* path = ParamPtr<const char>(lparam);
      if (!path || !scriptingAvailable_ || runningMacro || ProgramTextRunning()) return 0;
      // A workspace asks first when it comes from elsewhere; then it runs
      // as any macro file does.
      // Its lines call kv and Rect without importing them.
      const intptr_t workspace = RunWorkspaceFile(this, path, [this](const std::string& text, const char* file) {
        ImportNamesIntoMain("KV");
        RunMacroText(text, file);
      });
      // A workspace never runs as a plain macro file, unasked.
      if (workspace || IsWorkspacePath(path)) return workspace;
      return RunMacroFile(path) ? 1 : 0;
    }
    case UM_QUERY:
      if (int(wparam) == QUERY_MACROPANELSHOWN) {
        QDockWidget* panel = DockBarById(ID_BAR_MACROPANEL);
        return scriptingAvailable_ && panel && panel->isVisible() ? 1 : 0;
      }
      if (int(wparam) == QUERY_SELECTEDTOOLMACRO) {
        QComboBox* tools = MacroCombo(ID_MACRO_TOOLS_LIST);
        if (!tools || tools->currentIndex() < 0) return 0;
        const int index = tools->currentData().toInt();
        for (int32 i = 0; i < g_macroList.ToolCount(); ++i)
          if (const MACRO_TOOLRECORD* t = g_macroList.Tool(i); t && t->index == index)
            return PtrParam(t->module.c_str());
        return 0;
      }
      break;
    default:
      break;
  }
  *handled = false;
  return 0;
}
