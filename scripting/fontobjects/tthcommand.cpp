#include "scripting/fontobjects/tthcommand.h"

#include <memory>
#include <string>

#include "hinting/tthinterp.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/tth.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_commandType = nullptr;

// The names scripts see, by code.
const char* const kCodeNames[24] = {
    "NOTHING",       "ALIGNTOP",      "ALIGNBOTTOM",      "SINGLELINKH",      "SINGLELINKV",  "DOUBLELINKH",
    "DOUBLELINKV",   "ALIGNH",        "ALIGNV",           "POINTTORINGH",     "POINTTORINGV", "RINGTOGRIDH",
    "RINGTOGRIDV",   "INTERPOLATEH",  "INTERPOLATEV",     "POINTTORINGXY",    "RINGLINKH",    "RINGLINKV",
    "RINGINTERPOLATEH", "RINGINTERPOLATEV", "MIDDLEDELTAH", "MIDDLEDELTAV",   "FINALDELTAH",  "FINALDELTAV",
};

constexpr int kFirstCode = 1;
constexpr int kLastCode = 23;

// A new command of a code a script gave: the range first, then its kind.
std::unique_ptr<TTH_COMMAND> CommandOfCode(int32_t code) {
  if (code < kFirstCode || code > kLastCode) return RaiseScriptError(msg::kTthCommandCode), nullptr;
  std::unique_ptr<TTH_COMMAND> c = NewTthCommand(code);
  if (!c) RaiseScriptError(FormatText(msg::kTthCommandNoKind, int(code)).c_str());
  return c;
}

PyObject* NewOrphan(std::unique_ptr<TTH_COMMAND> c) {
  PyObject* o = NewListItem(g_commandType);
  if (!o) return nullptr;
  KV_TTHCommand* w = AsTTHCommand(o);
  w->command = c.get();
  w->params = nullptr;
  WrapperOwn(&w->item.base, std::move(c));
  return o;
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 5) return RaiseScriptError(msg::kTthCommandCount);
  int32_t code = 0;
  if (!ScriptIntArgument(Arg(args, 0), &code)) return nullptr;
  if (code < kFirstCode || code > kLastCode) return RaiseScriptError(msg::kTthCommandCode);
  int32_t values[4] = {};
  for (Py_ssize_t k = 1; k < n; ++k)
    if (!ScriptIntArgument(Arg(args, k), &values[k - 1])) return nullptr;
  std::unique_ptr<TTH_COMMAND> c = CommandOfCode(code);
  if (!c) return nullptr;
  // Values past the kind's count stay in their slots and go with copies.
  for (Py_ssize_t k = 1; k < n; ++k) c->p[k - 1] = values[k - 1];
  return NewOrphan(std::move(c));
}

void Dealloc(PyObject* self) {
  KV_TTHCommand* w = AsTTHCommand(self);
  PyTypeObject* type = Py_TYPE(self);
  if (w->params) VArrayUnbind(w->params);
  if (w->item.base.attached && w->item.parent) TthForgetCommand(w->item.parent, self);
  ListItemUnlink(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* Repr(PyObject* self) {
  const TTH_COMMAND* c = TthCommandOf(self);
  std::string text = "<TTHCommand: ";
  text += c->type < 24 ? kCodeNames[c->type] : "";
  text += '(';
  for (int k = 0; k < c->count; ++k) {
    if (k) text += ", ";
    text += std::to_string(c->p[k]);
  }
  text += ")>";
  return PyUnicode_FromString(text.c_str());
}

void* Parameters(PyObject* owner, intptr_t) { return TthCommandOf(owner)->p; }

void BindParameters(PyObject* self) {
  KV_TTHCommand* w = AsTTHCommand(self);
  VArrayBind(w->params, &w->params, self, 1, Parameters, 0, TthCommandOf(self)->count, VA_INT32, -1);
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "code") return PyLong_FromLong(TthCommandOf(self)->type);
  if (n == "params") {
    KV_TTHCommand* w = AsTTHCommand(self);
    if (w->params) {
      Py_INCREF(w->params);
      return w->params;
    }
    PyObject* view = NewVArray();
    if (!view) return nullptr;
    w->params = view;
    BindParameters(self);
    return view;
  }
  return ReadMethodOrFail(self, name);
}

// A new command of the code takes the old one's place, in the program too.
int WriteCode(PyObject* self, PyObject* value) {
  if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
  int32_t code = 0;
  if (!ScriptIntToInt32(value, &code)) return RaiseScriptErrorStatus(msg::kTthCommandCode);
  std::unique_ptr<TTH_COMMAND> fresh = CommandOfCode(code);
  if (!fresh) return -1;
  KV_TTHCommand* w = AsTTHCommand(self);
  TTH_COMMAND* made = fresh.get();
  if (!w->item.base.attached) {
    w->item.base.freeOwned(w->item.base.owned);
    w->item.base.owned = nullptr;
    WrapperOwn(&w->item.base, std::move(fresh));
  } else {
    PyObject* tth = w->item.parent;
    const int at = TthCommandIndex(tth, w->command);
    if (at < 0) return RaiseRecordGone(), -1;
    TTH_INTERPRETER* in = TthInterpreter(tth);
    TthChangeProgram(tth, [&] { in->commands[size_t(at)] = std::move(fresh); }, self);
  }
  w->command = made;
  if (w->params) BindParameters(self);
  return 0;
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "code") return WriteCode(self, value);
  if (n == "params") return RaiseScriptErrorStatus(msg::kTthCommandParams);
  return RaiseScriptErrorStatus(FormatText(msg::kTthCommandNoAttribute, n.c_str()).c_str());
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"code", "params"};
  return DirWithAttributes(self, kNames, 2);
}

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTthCommandDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.TTHCommand", sizeof(KV_TTHCommand), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupTTHCommandType() {
  g_commandType = RegisterScriptType("TTHCommand", &kSpec);
  if (!g_commandType) return false;
  AddModuleFunction("TTHCommand", Create, METH_VARARGS, msg::kTthCommandFunctionDoc);
  return true;
}

bool IsTTHCommand(PyObject* o) { return o && g_commandType && Py_TYPE(o) == g_commandType; }

PyTypeObject* TTHCommandType() { return g_commandType; }

TTH_COMMAND* TthCommandOf(PyObject* command) { return AsTTHCommand(command)->command; }

PyObject* NewAttachedTthCommand(PyObject* tth, PyObject* holder, Py_ssize_t index, TTH_COMMAND* command) {
  PyObject* o = NewListItem(g_commandType);
  if (!o) return nullptr;
  KV_TTHCommand* w = AsTTHCommand(o);
  w->item.base.attached = 1;
  WrapperLink(&w->item.base, holder, nullptr);
  w->item.parent = tth;
  w->item.index = int32_t(index);
  w->item.extra = 0;
  w->command = command;
  w->params = nullptr;
  TthRegisterCommand(tth, o);
  return o;
}

void TthCommandOrphan(PyObject* command, std::unique_ptr<TTH_COMMAND> clone) {
  KV_TTHCommand* w = AsTTHCommand(command);
  if (!w->item.base.attached) return;
  if (w->item.parent) TthForgetCommand(w->item.parent, command);
  ViewItemForget(w->item.base.holder, w->item.index, command);
  w->command = clone.get();
  ListItemOwn(command, std::move(clone));
}
