// The scripting module as an extension module that a plain Python imports:
// `import KV` builds KV and puts kv_cmd and kvsysc beside it into
// sys.modules. With no main frame, every message to the frame answers 0.
#include "model/options.h"
#include "platform/profile.h"
#include "platform/qt/profile_qt.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

void FreeOptions() {
  delete g_options;
  g_options = nullptr;
}

}  // namespace

PyMODINIT_FUNC PyInit_KV() {
  // The editor's own settings store, so that scripts see the user's options.
  static bool profileSet = false;
  if (!profileSet) {
    Profile::Instance().SetBackend(MakeQtProfileBackend("korvane46"));
    profileSet = true;
  }
  if (!g_options) {
    g_options = new OPTIONS;
    g_options->Load();
    Py_AtExit(FreeOptions);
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
