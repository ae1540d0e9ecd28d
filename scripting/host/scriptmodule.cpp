/*
 * Builds the modules KV and kv_cmd and keeps, in one shared state, what a run of the interpreter
 * needs: the function table, the types by name and the two held modules. BuildKVModule walks the
 * slot table, and the setups it calls come back through RegisterScriptType and AddModuleFunction
 * to fill that state. Only then is the table closed and given to Python, and the objects and
 * constants are bound to the new module. At the stop the order matters: ReleaseScriptingModule
 * gives references back while the interpreter still runs, and DoneScriptingModule clears the rest
 * once it has ended.
 */
#include "scripting/host/scriptmodule.h"

#include <map>
#include <string>
#include <vector>

#include "scripting/values/korvane.h"
#include "scripting/values/optionsobject.h"
#include "scripting/host/scriptbase.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/fontobjects/encoding.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/kerning.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/fontobjects/weightvector.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/image.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/containers/fontarrays.h"
#include "scripting/containers/countedarrays.h"
#include "scripting/containers/valuearrays.h"
#include "scripting/fontobjects/feature.h"
#include "scripting/fontobjects/namerecord.h"
#include "scripting/glyphobjects/anchor.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/values/canvas.h"
#include "scripting/values/dialog.h"
#include "scripting/glyphobjects/auditrecord.h"
#include "scripting/containers/ttharrays.h"
#include "scripting/fontobjects/tth.h"
#include "scripting/fontobjects/tthcommand.h"
#include "scripting/fontobjects/tthpoint.h"
#include "scripting/glyphobjects/component.h"
#include "scripting/glyphobjects/link.h"
#include "scripting/glyphobjects/replace.h"
#include "scripting/fontobjects/ttinfo.h"
#include "scripting/fontobjects/ttrecords.h"

namespace {

// The 21 list types first, then the other types, in the order the module
// sets them up; each type issue fills in its setup.
const SCRIPT_TYPE_SLOT kTypeSlots[] = {
    {"VSBByteArray", SetupVSBByteArrayType, true},      {"VSSByteArray", SetupVSSByteArrayType, true},
    {"VSICharArray", SetupVSICharArrayType, true},      {"VSSWordArray", SetupVSSWordArrayType, true},
    {"VSSTTPointArray", SetupVSSTTPointArrayType, true},   {"VSITTGaspArray", SetupVSITTGaspArrayType, true},
    {"VSITTVdmxArray", SetupVSITTVdmxArrayType, true},    {"VExIntArray", SetupVExIntArrayType, false},
    {"VExTTStemArray", SetupVExTTStemArrayType, false},    {"VExGlyphArray", SetupGlyphArrayType, true},
    {"VExHintArray", SetupHintArrayType, true},    {"VExGuideArray", SetupGuideArrayType, true},
    {"VExLinkArray", SetupLinkArrayType, true},      {"VExSeacArray", SetupComponentArrayType, true},
    {"VExReplaceArray", SetupReplaceArrayType, true},   {"VExTTHPointArray", SetupTTHPointArrayType, true},
    {"VExTTHCommandArray", SetupTTHCommandArrayType, true}, {"VExOTFeatures", SetupFeatureArrayType, true},
    {"VExFontNames", SetupFontNameArrayType, true},      {"VExTTTables", SetupTableArrayType, true},
    {"VExAnchorArray", SetupAnchorArrayType, true},

    {"VArray", SetupVArrayType, false},           {"Point", SetupPointType, false},
    {"Rect", SetupRectType, false},             {"Matrix", SetupMatrixType, false},
    {"Node", SetupNodeType, false},             {"KerningPair", SetupKerningPairType, false},
    {"KerningArray", SetupKerningArrayType, false},   {"Hint", SetupHintType, false},
    {"Guide", SetupGuideType, false},            {"Link", SetupLinkType, false},
    {"GlyphAudit", SetupGlyphAuditType, false}, {"AuditRecord", SetupAuditRecordType, false},
    {"Component", SetupComponentType, false},        {"Replace", SetupReplaceType, false},
    {"Glyph", SetupGlyphType, false},            {"EncodingRecord", SetupEncodingRecordType, false},
    {"Encoding", SetupEncodingType, false},       {"Font", SetupFontType, false},
    {"TTH", SetupTTHType, false},              {"TTHPoint", SetupTTHPointType, false},
    {"TTHCommand", SetupTTHCommandType, false},       {"TTHProblem", SetupTTHProblemType, false},
    {"TTPoint", SetupTTPointType, false},          {"WeightVector", SetupWeightVectorType, false},
    {"TTInfo", SetupTTInfoType, false},           {"TTStem", SetupTTStemType, false},
    {"TTGasp", SetupTTGaspType, false},           {"TTVdmx", SetupTTVdmxType, false},
    {"Korvane", SetupKorvaneType, false},  {"Feature", SetupFeatureType, false},
    {"TrueTypeTable", SetupTableType, false},    {"Uni", SetupUniType, false},
    {"Canvas", SetupCanvasType, false},   {"Dialog", SetupDialogType, false},
    {"Options", SetupOptionsType, false}, {"Anchor", SetupAnchorType, false},
    {"NameRecord", SetupNameRecordType, false},       {"Image", SetupImageType, false},
};

// The object pointers are plain, not PyRef, so emptying the state after the interpreter has ended
// touches no Python object. Each is a counted reference that ReleaseScriptingModule must give back
// before that.
struct MODULE_STATE {
  // The functions of `KV`, null-terminated once the module is made; the
  // module keeps a pointer to them, so they live until the stop.
  std::vector<PyMethodDef> methods;
  // Tables of modules built earlier in this run (a module built again keeps
  // the functions of the first alive).
  std::vector<std::vector<PyMethodDef>> retired;
  // Set once the null entry closes the table, cleared by a new build or by DoneScriptingModule. A
  // function added in between would land behind the null entry and could move the array Python
  // reads from.
  bool finished = false;
  // The types of this run of the interpreter, each held by one reference.
  std::map<std::string, PyObject*> types;
  // The modules the host holds while the interpreter runs.
  PyObject* kv = nullptr;
  PyObject* cmd = nullptr;
};

MODULE_STATE& State() {
  static MODULE_STATE* state = new MODULE_STATE;  // outlives every interpreter
  return *state;
}

// The -1 says the module keeps its state in globals. The method pointer starts null because the
// table is collected at run time; BuildKVModule fills it in just before creating the module.
PyModuleDef kKVDef = {PyModuleDef_HEAD_INIT, "KV", nullptr, -1, nullptr,
                      nullptr, nullptr, nullptr, nullptr};
PyModuleDef kCommandDef = {PyModuleDef_HEAD_INIT, "kv_cmd", nullptr, -1, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

// Every list type's module function refuses: list objects come only from
// the objects that own the lists.
PyObject* RefuseExplicitCreation(PyObject*, PyObject*) {
  return RaiseScriptError("This auxiliary object cannot be created explicitly");
}

// The module takes a reference of its own, so v releases ours either way. False leaves Python's
// error set for the caller to pass on.
bool BindInt(PyObject* module, const char* name, long value) {
  PyRef v(PyLong_FromLong(value));
  return v && PyObject_SetAttrString(module, name, v.get()) == 0;
}

}  // namespace

const SCRIPT_TYPE_SLOT* ScriptTypeSlots(int* count) {
  *count = int(sizeof kTypeSlots / sizeof kTypeSlots[0]);
  return kTypeSlots;
}

// The entry stores the name and doc pointers, not copies, so both texts must live as long as the
// module; string literals do.
void AddModuleFunction(const char* name, PyCFunction function, int flags, const char* doc) {
  MODULE_STATE& s = State();
  if (s.finished) return;
  PyMethodDef def{name, function, flags, doc};
  s.methods.push_back(def);
}

// The new reference goes to the map and the caller gets the same pointer borrowed. A name comes up
// again when KV is built twice in one run, and the newer type then takes the place.
PyTypeObject* RegisterScriptType(const char* name, PyType_Spec* spec) {
  PyObject* type = PyType_FromSpec(spec);
  if (!type) return nullptr;
  MODULE_STATE& s = State();
  auto it = s.types.find(name);
  if (it != s.types.end()) {
    // Only the map's reference goes; whatever else still refers to the earlier type keeps it
    // alive.
    Py_XDECREF(it->second);
    it->second = type;
  } else {
    s.types.emplace(name, type);
  }
  return reinterpret_cast<PyTypeObject*>(type);
}

PyTypeObject* ScriptType(const char* name) {
  MODULE_STATE& s = State();
  auto it = s.types.find(name);
  return it == s.types.end() ? nullptr : reinterpret_cast<PyTypeObject*>(it->second);
}

PyObject* BuildKVModule() {
  MODULE_STATE& s = State();
  // Functions of the earlier module point into this table. Moving the vector keeps its buffer at
  // the same address, so those pointers stay good. A table that was never finished was never given
  // to Python and can simply be dropped.
  if (s.finished) s.retired.push_back(std::move(s.methods));
  s.methods = {};
  // Must be cleared before the loop, or AddModuleFunction would ignore every function.
  s.finished = false;
  // 1-3. The list types' functions, then every landed type's setup.
  int count = 0;
  const SCRIPT_TYPE_SLOT* slots = ScriptTypeSlots(&count);
  for (int i = 0; i < count; i++) {
    const SCRIPT_TYPE_SLOT& slot = slots[i];
    // A list type's setup makes its type only: its function refuses.
    if (slot.listType) AddModuleFunction(slot.name, RefuseExplicitCreation, METH_VARARGS, slot.name);
    if (slot.setup && !slot.setup()) return nullptr;
  }
  // 4. The module with the collected functions; no function can be added
  // after this.
  s.methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
  s.finished = true;
  // Taken after the last push_back, since growth could move the entries; the function objects keep
  // pointers to them.
  kKVDef.m_methods = s.methods.data();
  PyRef module(PyModule_Create(&kKVDef));
  if (!module) return nullptr;
  // 5. The application object.
  if (ScriptType("Korvane")) {
    PyRef kv(NewKorvaneObject());
    if (!kv || PyObject_SetAttrString(module.get(), "kv", kv.get()) != 0) return nullptr;
  }
  // 6. The options object.
  if (ScriptType("Options")) {
    PyRef options(NewOptionsObject());
    if (!options || PyObject_SetAttrString(module.get(), "options", options.get()) != 0)
      return nullptr;
  }
  // 7-8. The constants.
  if (!BindInt(module.get(), "OK", 1) || !BindInt(module.get(), "Cancel", 2)) return nullptr;
  // Bound last, so a constant with the name of a function or object above would replace it.
  const SCRIPT_CONSTANT* constants = ScriptConstants(&count);
  for (int i = 0; i < count; i++)
    if (!BindInt(module.get(), constants[i].name, constants[i].value)) return nullptr;
  return module.release();
}

PyObject* BuildCommandModule() {
  PyRef module(PyModule_Create(&kCommandDef));
  if (!module) return nullptr;
  int count = 0;
  const SCRIPT_CONSTANT* rows = ScriptCommands(&count);
  for (int i = 0; i < count; i++)
    if (!BindInt(module.get(), rows[i].name, rows[i].value)) return nullptr;
  return module.release();
}

bool InitScriptingModule() {
  MODULE_STATE& s = State();
  s.kv = PyImport_ImportModule("KV");
  // Tried only after KV succeeded, so that the error printed below is that of the first import
  // that failed.
  if (s.kv) s.cmd = PyImport_ImportModule("kv_cmd");
  if (!s.kv || !s.cmd) {
    PyErr_Print();
    return false;
  }
  return true;
}

void ReleaseScriptingModule() {
  MODULE_STATE& s = State();
  Py_CLEAR(s.kv);
  Py_CLEAR(s.cmd);
  // Here type refers to the map's own entry, so the entry is null before the release can run other
  // code.
  for (auto& [name, type] : s.types) Py_CLEAR(type);
  s.types.clear();
}

void DoneScriptingModule() {
  MODULE_STATE& s = State();
  // The pointers are dropped without a release, as the objects ended with the interpreter;
  // ReleaseScriptingModule must have run before. The method tables can go only now, when no
  // function object can read them.
  s.kv = s.cmd = nullptr;
  s.types.clear();
  s.methods.clear();
  s.retired.clear();
  s.finished = false;
  // Otherwise it would point into the table just freed.
  kKVDef.m_methods = nullptr;
}
