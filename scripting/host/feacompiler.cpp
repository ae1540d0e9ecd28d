/*
 * Turns a feature source into compiled layout tables by calling the Python module kvfeac inside
 * this process. A compile first gets an interpreter and the imported module, then converts the
 * input to Python objects, makes one call and copies the returned dictionary into the result field
 * by field. The module pointer is shared by compiles and by the dependency query, and counts only
 * for the interpreter start that imported it. Python errors are turned into result messages or
 * cleared, so callers look at the result or the returned bool.
 */
#include "scripting/host/feacompiler.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "opentype/featurecache.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"

namespace {

// -1 until first needed, then 1 when Python can be used or 0 when it cannot; a 0 stays, so later
// compiles fail at once without another start.
int g_bound = -1;         // the binding, asked once per process
// Keeps the reference the import returned. After a new interpreter start the pointer is
// overwritten without a decref, because the object belonged to the interpreter that ended.
PyObject* g_module = nullptr;  // kvfeac of the interpreter start g_moduleStart
int g_moduleStart = 0;

// Marks the whole result as failed and adds a message of kind 3 with no file and with line and
// column 0, as the failure has no place in the source.
void Fail(FEATURE_COMPILER_RESULT* result, const std::string& why) {
  result->failed = true;
  result->messages.push_back({3, why, "", 0, 0});
}

// The text of the pending Python error, which is cleared.
std::string TakeError() {
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  // Normalizing makes value a real exception object, so the text comes out as type name and
  // message, for example "ImportError: No module named x".
  PyErr_NormalizeException(&type, &value, &trace);
  std::string text = "unknown error";
  if (value) {
    PyRef s(PyObject_Str(value));
    PyRef n(type ? PyObject_GetAttrString(type, "__name__") : nullptr);
    const char* name = n ? PyUnicode_AsUTF8(n.get()) : nullptr;
    const char* msg = s ? PyUnicode_AsUTF8(s.get()) : nullptr;
    text = std::string(name ? name : "error") + ": " + (msg ? msg : "");
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(trace);
  // Reading the name or the message can itself raise; this leaves no error pending for the next
  // Python call.
  PyErr_Clear();
  return text;
}

// Null and None give an empty string, and other objects go through str(). A failed conversion also
// gives an empty string with its error cleared, so reading a result cannot leave an exception
// behind.
std::string Text(PyObject* o) {
  if (!o || o == Py_None) return {};
  if (PyUnicode_Check(o)) {
    const char* s = PyUnicode_AsUTF8(o);
    if (!s) PyErr_Clear();
    return s ? s : "";
  }
  PyRef s(PyObject_Str(o));
  const char* t = s ? PyUnicode_AsUTF8(s.get()) : nullptr;
  if (!t) PyErr_Clear();
  return t ? t : "";
}

// Null, a non-integer or a number too large for a C long reads as 0, so a missing dictionary key
// needs no check by the caller.
int32 Int(PyObject* o) {
  if (!o || !PyLong_Check(o)) return 0;
  const long v = PyLong_AsLong(o);
  if (PyErr_Occurred()) {
    PyErr_Clear();
    return 0;
  }
  return int32(v);
}

// A missing key or a value that is not bytes leaves the vector as it was, which is empty here
// because Compile resets the result first.
void Bytes(PyObject* dict, const char* key, std::vector<uint8>* into) {
  PyObject* b = PyDict_GetItemString(dict, key);  // borrowed
  if (!b || !PyBytes_Check(b)) return;
  const auto* p = reinterpret_cast<const uint8*>(PyBytes_AS_STRING(b));
  into->assign(p, p + PyBytes_GET_SIZE(b));
}

// Returns the module as a borrowed pointer that g_module owns, or null after Fail has written the
// reason. Callers must not release it.
PyObject* Module(FEATURE_COMPILER_RESULT* result) {
  if (ScriptingSwitchedOff()) {
    Fail(result, "the feature compiler cannot run: Python is switched off (KORVANE_NO_PYTHON)");
    return nullptr;
  }
  if (!InterpreterRunning() && Py_IsInitialized()) {
    // A Python that imported the scripting module (KV in a plain script):
    // the compiler runs in it, kvfeac taken from the program's support
    // folder, which goes after the script's own module path.
    static bool pathAdded = false;
    // pathAdded is separate from g_module so that a failed import, tried again by the next
    // compile, does not append the folder a second time.
    if (!g_module && !pathAdded) {
      const std::string support = ScriptSupportFolder();
      PyObject* path = PySys_GetObject("path");  // borrowed
      PyRef folder(support.empty() ? nullptr : PyUnicode_DecodeFSDefault(support.c_str()));
      if (!folder || !path || !PyList_Check(path) || PyList_Append(path, folder.get()) != 0) {
        PyErr_Clear();
        Fail(result, "the feature compiler cannot run: its module folder is not found");
        return nullptr;
      }
      pathAdded = true;
    }
  } else if (!InterpreterRunning()) {
    // A program that did not bind (the converter, the tools) starts the
    // interpreter without a trial start first: the start reports a missing
    // library as the trial would, and a second start would cost as much
    // again on every first compile. A failed start, this one or the
    // binding's trial, is not followed by another.
    bool started = false;
    if (g_bound < 0) {
      started = !OldPythonFound && StartInterpreter(1);
      g_bound = PythonAvailable == 1 || started ? 1 : 0;
    }
    // On the first compile a successful start above sets both started and g_bound, so no second
    // start is made here. On a later compile with g_bound at 1 and no interpreter running, started
    // is false and this line starts one.
    if (g_bound != 1 || (!started && !StartInterpreter(1))) {
      Fail(result, "the feature compiler cannot run: the Python interpreter cannot start");
      return nullptr;
    }
  }
  if (g_module && g_moduleStart == InterpreterStartCount()) return g_module;
  g_module = nullptr;  // its interpreter is gone
  // The module and what it imports load without the script tracing the
  // interpreter starts with, which would report every line they run (it
  // made the import cost as much as the compiler's own imports).
  PyObject* module = nullptr;
  {
    PyObject* settrace = PySys_GetObject("settrace");  // borrowed
    PyObject* gettrace = PySys_GetObject("gettrace");  // borrowed
    PyRef trace(settrace && gettrace ? PyObject_CallNoArgs(gettrace) : nullptr);
    PyRef off(trace ? PyObject_CallOneArg(settrace, Py_None) : nullptr);
    // A failure to read or switch off tracing is not fatal; its error must be gone before the
    // import runs.
    PyErr_Clear();
    module = PyImport_ImportModule("kvfeac");
    // Set only if tracing was really switched off, so the former trace function is put back
    // whether or not the import succeeded.
    if (off) {
      // The error of a failed import is kept for its message.
      PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
      PyErr_Fetch(&type, &value, &traceback);
      PyRef on(PyObject_CallOneArg(settrace, trace.get()));
      if (!on) PyErr_Clear();
      PyErr_Restore(type, value, traceback);
    }
  }
  if (!module) {
    Fail(result, "the feature compiler cannot run: " + TakeError());
    return nullptr;
  }
  g_module = module;
  g_moduleStart = InterpreterStartCount();
  return g_module;
}

}  // namespace

void FeaLibCompiler::Compile(const FEATURE_COMPILER_INPUT& input,
                             FEATURE_COMPILER_RESULT* result) {
  *result = FEATURE_COMPILER_RESULT{};
  PyObject* module = Module(result);
  if (!module) return;
  // The new lists hold null slots, and PyList_SET_ITEM hands each new reference to its list. An
  // early return is fine with slots still unfilled, since freeing a list skips nulls.
  PyRef names(PyList_New(Py_ssize_t(input.glyphNames.size())));
  PyRef folders(PyList_New(Py_ssize_t(input.includeFolders.size())));
  if (!names || !folders) {
    Fail(result, "the feature compiler cannot run: " + TakeError());
    return;
  }
  for (size_t i = 0; i < input.glyphNames.size(); ++i) {
    // Latin-1 maps each byte to the code point of the same value, so a glyph name in any 8-bit
    // encoding survives; the missing names are turned back the same way below.
    PyObject* s = PyUnicode_DecodeLatin1(input.glyphNames[i].data(),
                                         Py_ssize_t(input.glyphNames[i].size()), nullptr);
    if (!s) {
      Fail(result, "the feature compiler cannot run: " + TakeError());
      return;
    }
    PyList_SET_ITEM(names.get(), Py_ssize_t(i), s);
  }
  for (size_t i = 0; i < input.includeFolders.size(); ++i) {
    PyObject* s = PyUnicode_DecodeFSDefault(input.includeFolders[i].c_str());
    if (!s) {
      Fail(result, "the feature compiler cannot run: " + TakeError());
      return;
    }
    PyList_SET_ITEM(folders.get(), Py_ssize_t(i), s);
  }
  PyRef mainFile(PyUnicode_DecodeFSDefault(input.mainFile.c_str()));
  if (!mainFile) {
    Fail(result, "the feature compiler cannot run: " + TakeError());
    return;
  }
  PyRef reserved(PyList_New(Py_ssize_t(input.reservedNameIds.size())));
  if (!reserved) {
    Fail(result, "the feature compiler cannot run: " + TakeError());
    return;
  }
  for (size_t i = 0; i < input.reservedNameIds.size(); ++i)
    PyList_SET_ITEM(reserved.get(), Py_ssize_t(i), PyLong_FromLong(input.reservedNameIds[i]));
  PyRef out(PyObject_CallMethod(module, "compile", "OsOOOO", names.get(), input.fontName.c_str(),
                                mainFile.get(), folders.get(),
                                input.oldContextRule ? Py_True : Py_False, reserved.get()));
  // A null return has a Python error to report; an object that is not a dictionary has none, hence
  // the fixed text.
  if (!out || !PyDict_Check(out.get())) {
    Fail(result, "the feature compiler failed: " + (out ? std::string("bad result") : TakeError()));
    return;
  }
  PyObject* d = out.get();
  if (PyObject* list = PyDict_GetItemString(d, "messages"); list && PyList_Check(list)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
      PyObject* m = PyList_GET_ITEM(list, i);
      // Malformed entries are skipped and extra items ignored, so one bad message does not lose
      // the others.
      if (!PyTuple_Check(m) || PyTuple_GET_SIZE(m) < 5) continue;
      FEATURE_COMPILER_MESSAGE msg;
      msg.kind = int16(Int(PyTuple_GET_ITEM(m, 0)));
      msg.text = Text(PyTuple_GET_ITEM(m, 1));
      msg.file = Text(PyTuple_GET_ITEM(m, 2));
      msg.line = Int(PyTuple_GET_ITEM(m, 3));
      msg.column = Int(PyTuple_GET_ITEM(m, 4));
      result->messages.push_back(std::move(msg));
    }
  }
  if (PyObject* list = PyDict_GetItemString(d, "missing"); list && PyList_Check(list)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
      PyObject* s = PyList_GET_ITEM(list, i);
      Py_ssize_t n = 0;
      PyRef latin(PyUnicode_Check(s) ? PyUnicode_AsLatin1String(s) : nullptr);
      if (latin) {
        result->missingGlyphs.emplace_back(PyBytes_AS_STRING(latin.get()),
                                           size_t(PyBytes_GET_SIZE(latin.get())));
      } else {
        // A character above U+00FF has no Latin-1 byte, so such a name is stored as UTF-8. An item
        // that is not a string becomes an empty name, which keeps one entry for each item of the
        // list.
        PyErr_Clear();
        const char* t = PyUnicode_Check(s) ? PyUnicode_AsUTF8AndSize(s, &n) : nullptr;
        if (!t) PyErr_Clear();
        result->missingGlyphs.emplace_back(t ? std::string(t, size_t(n)) : std::string());
      }
    }
  }
  PyObject* fatal = PyDict_GetItemString(d, "fatal");
  // The messages and missing glyphs are already copied at this point, so a fatal error still
  // reports them, while tables, names and maxContext stay at their reset values.
  if (fatal && fatal != Py_None) {
    result->failed = true;
    if (PyTuple_Check(fatal) && PyTuple_GET_SIZE(fatal) >= 2) {
      result->fatalFile = Text(PyTuple_GET_ITEM(fatal, 0));
      result->fatalLine = Int(PyTuple_GET_ITEM(fatal, 1));
    }
    return;
  }
  Bytes(d, "GSUB", &result->gsub);
  Bytes(d, "GPOS", &result->gpos);
  Bytes(d, "GDEF", &result->gdef);
  // (name ID, platform, encoding, language, UTF-16BE text) of each name
  // the feature parameters make.
  if (PyObject* list = PyDict_GetItemString(d, "names"); list && PyList_Check(list)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
      PyObject* t = PyList_GET_ITEM(list, i);
      if (!PyTuple_Check(t) || PyTuple_GET_SIZE(t) != 5 || !PyBytes_Check(PyTuple_GET_ITEM(t, 4)))
        continue;
      FEATURE_COMPILER_NAME n;
      n.nameID = uint16(Int(PyTuple_GET_ITEM(t, 0)));
      n.platform = uint16(Int(PyTuple_GET_ITEM(t, 1)));
      n.encoding = uint16(Int(PyTuple_GET_ITEM(t, 2)));
      n.language = uint16(Int(PyTuple_GET_ITEM(t, 3)));
      PyObject* b = PyTuple_GET_ITEM(t, 4);
      const auto* bytes = reinterpret_cast<const uint8*>(PyBytes_AS_STRING(b));
      const size_t size = size_t(PyBytes_GET_SIZE(b));
      // Joins two bytes, high one first: 0x01 0x41 becomes 0x0141. Surrogate pairs stay as two
      // units, and an odd last byte is dropped.
      for (size_t k = 0; k + 1 < size; k += 2)
        n.text.push_back(char16_t(uint16(bytes[k]) << 8 | bytes[k + 1]));
      result->names.push_back(std::move(n));
    }
  }
  result->maxContext = Int(PyDict_GetItemString(d, "maxContext"));
}

// Works without starting the interpreter. The folder is part of the text along with the source, so
// the same kvfeac.py in another place gives another identity.
bool FeaLibCompiler::CacheIdentity(std::string* identity) {
  if (ScriptingSwitchedOff()) return false;
  const std::string folder = ScriptSupportFolder();
  if (folder.empty()) return false;
  std::ifstream in(folder + "kvfeac.py", std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) return false;
  std::string id = "kvfeac.py " + folder + "\n" + text.str();
  // What the interpreter reads to decide where modules come from.
  for (const char* name : {"PYTHONPATH", "PYTHONHOME", "PYTHONNOUSERSITE", "PYTHONUSERBASE",
                           "PYTHONSAFEPATH", "PYTHONPLATLIBDIR"}) {
    // An unset variable adds only its name and an empty one adds the name with "=", so the two
    // states give different identities.
    const char* v = std::getenv(name);
    id += std::string("\n") + name + (v ? std::string("=") + v : std::string());
  }
  *identity = std::move(id);
  return true;
}

// Needs the module imported in the current interpreter start and never starts or imports anything
// itself.
bool FeaLibCompiler::CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) {
  if (!Py_IsInitialized() || !g_module || g_moduleStart != InterpreterStartCount()) return false;
  PyRef out(PyObject_CallMethod(g_module, "identity", nullptr));
  if (!out || !PyTuple_Check(out.get()) || PyTuple_GET_SIZE(out.get()) != 3) {
    PyErr_Clear();
    return false;
  }
  auto paths = [](PyObject* list, std::vector<std::string>* into) {
    if (!PyList_Check(list)) return false;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
      // Paths return to file-system bytes, the form the C++ side uses; one item that cannot be
      // encoded rejects the whole answer.
      PyRef bytes(PyUnicode_EncodeFSDefault(PyList_GET_ITEM(list, i)));
      if (!bytes) {
        PyErr_Clear();
        return false;
      }
      into->emplace_back(PyBytes_AS_STRING(bytes.get()), size_t(PyBytes_GET_SIZE(bytes.get())));
    }
    return true;
  };
  // Filled locally and moved out at the end, so a failure halfway leaves the caller's structure
  // untouched.
  FEATURE_COMPILER_DEPENDENCIES deps;
  deps.version = Text(PyTuple_GET_ITEM(out.get(), 0));
  if (deps.version.empty() || !paths(PyTuple_GET_ITEM(out.get(), 1), &deps.folders) ||
      !paths(PyTuple_GET_ITEM(out.get(), 2), &deps.absent))
    return false;
  *dependencies = std::move(deps);
  return true;
}

// The cache keeps a pointer to the compiler, so the compiler is declared first and, as a static,
// destroyed last. Calling this again registers the same two objects.
void RegisterFeaLibCompiler() {
  static FeaLibCompiler compiler;
  static FeatureCompilerCache cache(&compiler);
  featurecompiler::Hooks().compiler = &cache;
}
