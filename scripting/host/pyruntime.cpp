/*
 * Runs the embedded Python interpreter through its life: a trial start, the real start, program
 * texts and imports, and the stop. StartInterpreter registers the built-in modules before
 * initialising, because Python reads that table only then, and afterwards puts the support folder
 * on the path, builds the modules and imports kvsys. Program texts share the namespace of
 * __main__, so names one text defines stay visible to later ones until a stop. The run depth links
 * running and stopping: while it is above zero, StopInterpreter refuses.
 */
#include "scripting/host/pyruntime.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/encoding.h"
#include "platform/folders.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

int32_t PythonAvailable = 0;
int16_t OldPythonFound = 0;

namespace fs = std::filesystem;

namespace {

bool g_running = false;
int g_starts = 0;  // interpreter starts in this process
int g_runDepth = 0;  // program texts running now
// Set once a trial start has succeeded; BindPython then answers 1 without another trial.
bool g_trialPassed = false;

PyObject* InitKV() { return BuildKVModule(); }
PyObject* InitCommands() { return BuildCommandModule(); }
PyObject* InitOutput() { return BuildOutputModule(); }

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The entry of a folder whose name equals name without regard to case.
fs::path FindEntry(const fs::path& folder, const std::string& name) {
  if (IsFolder(folder / name) || IsFile(folder / name)) return folder / name;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0)
      return it->path();
  }
  return {};
}

void SetConfigText(PyConfig* config, wchar_t** field, const char* text) {
  PyConfig_SetBytesString(config, field, text);
}

// The interpreter's configuration: our program name and argument vector,
// no signal handlers of its own (the window system owns them), the user's
// environment otherwise as a plain interpreter sees it.
bool MakeConfig(PyConfig* config) {
  PyConfig_InitPythonConfig(config);
  config->install_signal_handlers = 0;
  // The argument vector is taken as it is, not searched for the interpreter's own options.
  config->parse_argv = 0;
  SetConfigText(config, &config->program_name, "Korvane");
  char arg0[] = "Korvane";
  char* argv[] = {arg0};
  if (PyStatus_Exception(PyConfig_SetBytesArgv(config, 1, argv))) return false;
  // Reading comes last, as it fills in whatever the lines above left unset.
  return !PyStatus_Exception(PyConfig_Read(config));
}

void AppendMacroFolders() {
  PyObject* path = PySys_GetObject("path");  // borrowed
  if (!path || !PyList_Check(path)) return;
  for (const std::string& root : DataRoots()) {
    fs::path macros = FindEntry(root, "macros");
    if (macros.empty()) continue;
    fs::path system = FindEntry(macros, "system");
    if (system.empty()) continue;
    // Appended root by root, "tool" before "modules". Python takes the first match on its path, so
    // folders of an earlier root win.
    for (const char* sub : {"tool", "modules"}) {
      fs::path folder = FindEntry(system, sub);
      if (folder.empty()) continue;
      PyRef s(PyUnicode_DecodeFSDefault(folder.string().c_str()));
      if (s) PyList_Append(path, s.get());
    }
  }
  // A folder that could not be decoded or appended is passed over, and its error must not stay
  // pending for the next Python call.
  PyErr_Clear();
}

bool IsUtf8(const std::string& text) {
  PyRef decoded(PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "strict"));
  if (decoded) return true;
  PyErr_Clear();
  return false;
}

// A coding declaration in one of the first two lines (PEP 263).
bool DeclaresCoding(const std::string& text) {
  size_t start = 0;
  for (int line = 0; line < 2 && start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string l = text.substr(start, end - start);
    const size_t hash = l.find('#');
    if (hash != std::string::npos) {
      const size_t coding = l.find("coding", hash);
      // The character right after "coding" decides, so "# -*- coding: cp1252 -*-" and "#
      // fileencoding=latin-1" both count, while "# coding style" does not. The size test keeps the
      // index inside the line.
      if (coding != std::string::npos && coding + 6 < l.size() &&
          (l[coding + 6] == ':' || l[coding + 6] == '='))
        return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

void ReportScriptError() {
  // Needs a pending error. SystemExit is tested first because PyErr_Print would end the whole
  // process on it.
  if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
    PyErr_Clear();
    return;
  }
  // A script the user stopped says so in one line, without a traceback.
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  // The error is set aside while "Stopped" is looked up, since a failed lookup would replace it.
  // The three references now belong to this function: it either releases them or gives them back
  // through PyErr_Restore.
  PyErr_Fetch(&type, &value, &traceback);
  PyObject* kvsys = PyDict_GetItemString(PyImport_GetModuleDict(), "kvsys");  // borrowed
  PyRef stopped(kvsys ? PyObject_GetAttrString(kvsys, "Stopped") : nullptr);
  // Without kvsys or its "Stopped" the error is simply printed with its traceback.
  if (!stopped) PyErr_Clear();
  if (stopped && type && PyErr_GivenExceptionMatches(type, stopped.get())) {
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PySys_WriteStderr("Stopped: The script was stopped\n");
    return;
  }
  PyErr_Restore(type, value, traceback);
  PyErr_Print();
}

bool ScriptingSwitchedOff() {
  const char* v = std::getenv("KORVANE_NO_PYTHON");
  return v && *v && std::strcmp(v, "0") != 0;
}

int BindPython() {
  OldPythonFound = 0;
  // Tested before the earlier results, so the switch wins even when an interpreter already runs.
  if (ScriptingSwitchedOff()) return 0;
  if (g_running || g_trialPassed) return 1;
  // A trial start: the interpreter finds its standard library, or fails
  // with a status (never ending the process).
  PyConfig config;
  bool started = MakeConfig(&config);
  if (started) started = !PyStatus_Exception(Py_InitializeFromConfig(&config));
  // Cleared whether or not the start succeeded, as the configuration owns its strings.
  PyConfig_Clear(&config);
  // A trial whose shutdown reports an error counts as failed too.
  if (started) started = Py_FinalizeEx() == 0;
  if (!started) {
    OldPythonFound = 1;
    return 0;
  }
  // Every main frame binds; the trial is made once.
  g_trialPassed = true;
  return 1;
}

std::string ScriptSupportFolder() {
  // The program folder is preferred to the executable's. "python" may be spelled in any case, but
  // a folder without kvsys.py is passed over.
  for (const std::string& root : {ProgramFolder(), ExecutableFolder()}) {
    fs::path folder = FindEntry(root, "python");
    if (!folder.empty() && IsFile(folder / "kvsys.py")) return WithTrailingSlash(folder.string());
  }
  return {};
}

bool StartInterpreter(int bound) {
  // A second start while running does nothing and gives true; any bound other than 1 gives false,
  // running or not.
  if (bound != 1 || g_running) return g_running && bound == 1;
  // The built-in table is reset by every stop, so the modules go in again.
  if (PyImport_AppendInittab("KV", InitKV) != 0 ||
      PyImport_AppendInittab("kv_cmd", InitCommands) != 0 ||
      PyImport_AppendInittab("kvsysc", InitOutput) != 0)
    return false;
  PyConfig config;
  if (!MakeConfig(&config)) {
    PyConfig_Clear(&config);
    return false;
  }
  const PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) return false;
  // Set before the steps below, because StopInterpreter does nothing without it and they rely on
  // it to undo a half-finished start.
  g_running = true;
  ++g_starts;
  // kvsys.py's folder in front of the interpreter's own module path.
  const std::string support = ScriptSupportFolder();
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyRef folder(support.empty() ? nullptr : PyUnicode_DecodeFSDefault(support.c_str()));
  if (folder && path && PyList_Check(path)) PyList_Insert(path, 0, folder.get());
  // A missing support folder is not fatal here; the import of kvsys below decides.
  PyErr_Clear();
  if (!InitScriptingModule() || !InitOutputModule()) {
    StopInterpreter();
    return false;
  }
  if (PyRun_SimpleString("import kvsys\nimport sys\nsys.settrace(kvsys.my_trace)\n") != 0) {
    StopInterpreter();
    return false;
  }
  // Placed at the end of the path, so a macro's module does not hide a standard library module of
  // the same name.
  AppendMacroFolders();
  return true;
}

bool StopInterpreter() {
  if (!g_running) return true;
  if (g_runDepth > 0) return false;
  // Runs while the interpreter is still alive; DoneScriptingModule follows once it is finalised
  // and g_running is false.
  ReleaseScriptingModule();
  Py_FinalizeEx();
  g_running = false;
  DoneScriptingModule();
  return true;
}

bool InterpreterRunning() { return g_running; }

int InterpreterStartCount() { return g_starts; }

std::string NormalizeProgramText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (char c : text)
    if (c != '\r') out.push_back(c);
  while (!out.empty() && uint8_t(out.back()) <= 32) out.pop_back();
  out.push_back('\n');
  return out;
}

bool RunProgramText(const std::string& text, const char* fileName) {
  if (!g_running) return false;
  const std::string program = NormalizeProgramText(text);
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  if (!main) {
    PyErr_Print();
    return false;
  }
  PyObject* globals = PyModule_GetDict(main);  // borrowed
  PyRef code(Py_CompileString(program.c_str(), fileName, Py_file_input));
  // The second attempt is made only for a syntax error in text that is not UTF-8 and declares no
  // coding; in other cases the first error stands and is reported below.
  if (!code && PyErr_ExceptionMatches(PyExc_SyntaxError) && !IsUtf8(program) &&
      !DeclaresCoding(program)) {
    // Older macros were saved in code page 1252.
    PyErr_Clear();
    // With "replace", a byte that cp1252 leaves undefined becomes the replacement character
    // instead of failing the whole text.
    PyRef unicode(PyUnicode_Decode(program.data(), Py_ssize_t(program.size()), "cp1252", "replace"));
    if (unicode) {
      const char* utf8 = PyUnicode_AsUTF8(unicode.get());
      if (utf8) code = PyRef(Py_CompileString(utf8, fileName, Py_file_input));
    }
  }
  PyRef result;
  if (code) {
    // Raised around the execution only; compiling runs none of the script's code.
    g_runDepth++;
    result = PyRef(PyEval_EvalCode(code.get(), globals, globals));
    g_runDepth--;
  }
  if (result) return true;
  // Reached by failures to compile and to run alike, each with its error still pending.
  ReportScriptError();
  return false;
}

void FlushScriptOutput() {
  PyObject* out = PySys_GetObject("stdout");  // borrowed
  if (!out) return;
  PyRef flushed(PyObject_CallMethod(out, "flush", nullptr));
  if (!flushed) PyErr_Clear();
}

// Takes over the caller's reference to result, which must not be used afterwards.
void FinishScriptCall(PyObject* result) {
  if (result) {
    Py_DECREF(result);
  } else if (PyErr_Occurred()) {
    ReportScriptError();
  }
  FlushScriptOutput();
}

bool ProgramTextRunning() { return g_runDepth > 0; }

bool ImportNamesIntoMain(const char* moduleName) {
  if (!g_running) return false;
  PyRef module(PyImport_ImportModule(moduleName));
  PyObject* main = module ? PyImport_AddModule("__main__") : nullptr;  // borrowed
  if (!main) {
    ReportScriptError();
    return false;
  }
  PyObject* names = PyModule_GetDict(module.get());  // borrowed
  PyObject* globals = PyModule_GetDict(main);         // borrowed
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t at = 0;
  // The public names, as a star import takes them from a module without
  // __all__.
  while (PyDict_Next(names, &at, &key, &value)) {
    // Key and value are borrowed, and PyDict_SetItem takes references of its own. Names already in
    // __main__ are overwritten.
    if (!PyUnicode_Check(key) || PyUnicode_GET_LENGTH(key) == 0 || PyUnicode_READ_CHAR(key, 0) == '_') continue;
    if (PyDict_SetItem(globals, key, value) != 0) {
      ReportScriptError();
      return false;
    }
  }
  return true;
}

bool IsModuleName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // Digits are refused only in first place: "a1" passes, "1a" does not. Dots and bytes above 127
    // fail as well, so "os.path" is no module name here.
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool ImportModuleByName(const std::string& name) {
  if (!g_running || !IsModuleName(name)) return false;
  // An import runs the module's top-level code, so it counts as a running program and a stop is
  // refused meanwhile.
  g_runDepth++;
  PyRef module(PyImport_ImportModule(name.c_str()));
  g_runDepth--;
  if (module) return true;
  ReportScriptError();
  return false;
}
