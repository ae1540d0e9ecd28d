// The scripting module as an extension module that a plain Python imports:
// `import KV` builds KV and puts kv_cmd and kvsysc beside it into
// sys.modules. With no main frame, every message to the frame gets the
// answer of an editor without windows.
#include <ctime>
#include <memory>

#include "formats/native/fileops/programtables.h"
#include "formats/tracer.h"
#include "model/base.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "render/grayraster.h"
#include "scripting/host/fontservices.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

void FreeOptions() { g_ownedOptions.reset(); }

void StopServices() {
  StopFontServices();
  FreeDataTables();
  g_ownedNameTable.reset();
}

// What the editor starts before it opens or generates a font, so a script
// outside the editor writes the fonts the editor writes: the program
// folder (the stored "KorvanePath" wins), the glyph name table the options
// name, the encodings, code pages and layout tag names, and the font
// services with the feature compiler, which runs in this Python.
void StartServices() {
  Profile& profile = Profile::Instance();
  const std::string stored = profile.GetString("Options", "KorvanePath", "");
  if (!stored.empty()) SetProgramFolder(stored);
  std::string names = profile.GetString("Options", "NamesFileName", "STANDARD.NAM");
  g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
  if (names.empty() || !g_nameTable->Load(names.c_str())) g_nameTable->Load("STANDARD.NAM");
  LoadDataTables({UserDataFolder(), ProgramFolder()});
  StartFontServices(nullptr);
  Py_AtExit(StopServices);
}

// The editor runs a macro with the module's public names in its globals, as
// "from KV import *" gives them: `kv`, `Font`, `Glyph`, the constants. A
// macro run by a plain Python after "import KV" finds them as built-in
// names; a name Python's own built-ins have keeps its meaning.
bool OfferNamesAsBuiltins(PyObject* kv) {
  PyObject* builtins = PyEval_GetBuiltins();  // borrowed
  PyObject* names = PyModule_GetDict(kv);     // borrowed
  if (!builtins || !names) return false;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t at = 0;
  while (PyDict_Next(names, &at, &key, &value)) {
    if (!PyUnicode_Check(key) || PyUnicode_GET_LENGTH(key) == 0 ||
        PyUnicode_READ_CHAR(key, 0) == '_')
      continue;
    const int present = PyDict_Contains(builtins, key);
    if (present < 0) return false;
    if (!present && PyDict_SetItem(builtins, key, value) != 0) return false;
  }
  return true;
}

}  // namespace

PyMODINIT_FUNC PyInit_KV() {
  // The editor's own settings store, so that scripts see the user's options.
  static bool profileSet = false;
  if (!profileSet) {
    Profile::Instance().SetBackend(MakeQtProfileBackend("korvane46"));
    profileSet = true;
  }
  // Random numbers of a module run differ from run to run, as the editor's.
  static bool seeded = false;
  if (!seeded) {
    SeedRandom(uint32(std::time(nullptr)));
    seeded = true;
  }
  if (!g_options) {
    g_ownedOptions.reset(std::make_unique<OPTIONS>())->Load();
    // The tracing plug-in as the editor binds it: beside the program, or
    // beside the one the "TracePath" setting names.
    g_options->tracerPresent = BindTracer();
    Py_AtExit(FreeOptions);
    StartServices();
    // The raster pool Rasterize makes when it first draws.
    Py_AtExit(DoneGrayRaster);
  }
  PyRef kv(BuildKVModule());
  if (!kv) return nullptr;
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyRef commands(BuildCommandModule());
  if (!commands || PyDict_SetItemString(modules, "kv_cmd", commands.get()) != 0) return nullptr;
  PyRef output(BuildOutputModule());
  if (!output || PyDict_SetItemString(modules, "kvsysc", output.get()) != 0) return nullptr;
  if (!OfferNamesAsBuiltins(kv.get())) return nullptr;
  return kv.release();
}
