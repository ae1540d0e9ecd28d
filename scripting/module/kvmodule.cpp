// The scripting module as an extension module that a plain Python imports:
// `import KV` builds KV and puts kv_cmd and kvsysc beside it into
// sys.modules. With no main frame, every message to the frame gets the
// answer of an editor without windows.
#include <ctime>
#include <memory>

#include "formats/tracer.h"
#include "model/base.h"
#include "model/options.h"
#include "platform/profile.h"
#include "platform/qt/profile_qt.h"
#include "render/grayraster.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

void FreeOptions() { g_ownedOptions.reset(); }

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
  return kv.release();
}
