/*
 * Checks a glyph outline and hands the findings to scripts as a list of read-only records.
 * GlyphAudit runs the check, moves the findings into one hidden holder object and makes a record
 * for each, pointing into the holder's list. Every record counts a reference to the holder, so the
 * findings live until the last record is gone. A record also holds its Glyph wrapper, through
 * which Repair reaches the outline again.
 */
#include "scripting/glyphobjects/auditrecord.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphlist.h"
#include "model/viewxform.h"
#include "outline/vettoscan.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Exists to give the findings a counted owner. It knows nothing of the records, so there is no
// reference cycle.
struct KV_GlyphAudit {
  PyObject_HEAD
  VS_LIST* list;  // owned: the findings
};

struct KV_AuditRecord {
  PyObject_HEAD
  PyObject* parent;   // the Glyph that was checked (counted)
  PyObject* holder;   // the GlyphAudit owning the finding (counted)
  // Borrowed: valid just as long as the holder reference above is kept, and never freed by the
  // record.
  VS_BASE* finding;   // in the holder's list
};

PyTypeObject* g_recordType = nullptr;
PyTypeObject* g_auditType = nullptr;

void AuditDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // Runs when the last record lets go of the holder. Deleting null is harmless.
  delete reinterpret_cast<KV_GlyphAudit*>(self)->list;
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* AuditRepr(PyObject* self) {
  const VS_LIST* list = reinterpret_cast<KV_GlyphAudit*>(self)->list;
  return PyUnicode_FromFormat(msg::kGlyphAuditRepr, list ? int(list->Count()) : 0);
}

void RecordDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  auto* r = reinterpret_cast<KV_AuditRecord*>(self);
  Py_XDECREF(r->parent);
  // This may be the last reference to the holder and free the findings, so the finding must not be
  // touched from here on.
  Py_XDECREF(r->holder);
  type->tp_free(self);
  Py_DECREF(type);
}

KV_AuditRecord* AsRecord(PyObject* self) { return reinterpret_cast<KV_AuditRecord*>(self); }

PyObject* RecordRepr(PyObject* self) {
  KV_AuditRecord* r = AsRecord(self);
  // The name of a glyph whose font was closed since is read as empty.
  GLYPH* glyph = GlyphOfQuiet(r->parent);
  const char* name = glyph ? glyph->GetName() : nullptr;
  char text[400];
  // A long glyph name is cut to fit the buffer; snprintf still closes the text with a zero.
  std::snprintf(text, sizeof text, msg::kAuditRecordRepr, name ? name : "", int(r->finding->name));
  return AnsiToScriptString(text);
}

PyObject* Text(int32 id) {
  // A message number without a text reads as an empty string, not as an error.
  const char* text = VettoscanText(id);
  return AnsiToScriptString(text ? text : "");
}

PyObject* RecordGetAttr(PyObject* self, PyObject* attr) {
  const std::string n = AttributeName(attr);
  // The attributes come from the finding as recorded, not from the glyph, so they stay readable
  // after the glyph is gone and don't follow later edits.
  const VS_BASE* f = AsRecord(self)->finding;
  if (n == "parent") return Py_NewRef(AsRecord(self)->parent);
  if (n == "id") return Text(f->name);
  if (n == "description") return Text(f->description);
  if (n == "index") return PyLong_FromLong(f->node);
  if (n == "t") return PyFloat_FromDouble(f->t);
  // Three names for one position. The coordinates are narrowed to float and widened again, so the
  // Point is given single-precision values.
  if (n == "p" || n == "position" || n == "coordinates")
    return NewPoint(double(float(f->x)), double(float(f->y)));
  // Finds the methods; an unknown name gets Python's usual AttributeError.
  return PyObject_GenericGetAttr(self, attr);
}

// Every attribute is read-only, refused as for a type without attribute
// writing.
int RecordSetAttr(PyObject*, PyObject* attr, PyObject* value) {
  const std::string n = AttributeName(attr);
  PyErr_Format(PyExc_TypeError, "'AuditRecord' object has only read-only attributes (%s .%s)",
               value ? "assign to" : "del", n.c_str());
  return -1;
}

PyObject* CanBeFixed(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kAuditRecordCanBeFixedCount);
  // Asks the finding alone, without looking at the glyph, so a yes here doesn't promise that
  // Repair will accept the glyph as it is now.
  return PyLong_FromLong(AsRecord(self)->finding->CanBeFixed());
}

PyObject* Repair(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kAuditRecordRepairCount);
  KV_AuditRecord* r = AsRecord(self);
  // The glyph is reached through its wrapper: a glyph deleted or a font
  // closed since the check refuses instead of being written.
  GLYPH* glyph = GlyphOf(r->parent);
  if (!glyph) return nullptr;
  // The node number dates from the check, so it is held against the present count: a finding at
  // node 12 is refused once the glyph has 10 nodes.
  if (r->finding->node < 0 || r->finding->node >= glyph->count) return RaiseScriptError(msg::kAuditRecordChanged);
  VIEWXFORM view;
  view.master = 0;
  return PyLong_FromLong(r->finding->Repair(&view, glyph));
}

PyObject* RecordDir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"parent", "id", "description", "index", "t", "p", "position", "coordinates"};
  return DirWithAttributes(self, kNames, 8);
}

PyMethodDef kRecordMethods[] = {
    {"CanBeFixed", CanBeFixed, METH_VARARGS, nullptr},
    {"Repair", Repair, METH_VARARGS, nullptr},
    {"__dir__", RecordDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kRecordSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kAuditRecordDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(RecordDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(RecordRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(RecordGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(RecordSetAttr)},
    {Py_tp_methods, kRecordMethods},
    {0, nullptr},
};
PyType_Spec kRecordSpec = {"KV.AuditRecord", sizeof(KV_AuditRecord), 0, Py_TPFLAGS_DEFAULT, kRecordSlots};

// No methods or attributes are given, as GlyphAudit returns the records and not this owner.
PyType_Slot kAuditSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kGlyphAuditDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(AuditDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(AuditRepr)},
    {0, nullptr},
};
PyType_Spec kAuditSpec = {"KV.GlyphAudit", sizeof(KV_GlyphAudit), 0, Py_TPFLAGS_DEFAULT, kAuditSlots};

// The module offers both names, but calling them just raises; records are made in GlyphAudit
// below.
PyObject* CreateRecord(PyObject*, PyObject*) { return RaiseScriptError(msg::kAuditRecordCreate); }
PyObject* CreateAudit(PyObject*, PyObject*) { return RaiseScriptError(msg::kGlyphAuditCreate); }

}  // namespace

bool SetupAuditRecordType() {
  g_recordType = RegisterScriptType("AuditRecord", &kRecordSpec);
  if (!g_recordType) return false;
  AddModuleFunction("AuditRecord", CreateRecord, METH_VARARGS, msg::kAuditRecordFunctionDoc);
  return true;
}

bool SetupGlyphAuditType() {
  g_auditType = RegisterScriptType("GlyphAudit", &kAuditSpec);
  if (!g_auditType) return false;
  AddModuleFunction("GlyphAudit", CreateAudit, METH_VARARGS, msg::kGlyphAuditDoc);
  return true;
}

PyObject* GlyphAudit(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kGlyphAuditCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long master = 0;
  if (n == 1) {
    if (!IntArgument(Arg(args, 0), &master)) return nullptr;
    // Fetched again after the conversion, so that the range check and the audit use a current
    // pointer even if converting the argument ran script code.
    glyph = GlyphOf(self);
    if (!glyph) return nullptr;
    // A glyph with 2 masters accepts 0 and 1; without an argument master 0 is checked.
    if (master < 0 || master >= glyph->masters) return RaiseScriptError(msg::kGlyphLayerOutOfRange);
  }
  if (!g_recordType || !g_auditType) return RaiseScriptError(msg::kAuditRecordCreate);
  PyObject* fw = GlyphFontWrapper(self);
  // A font is optional: without one the audit gets a null glyph list, and the quiet lookup is used
  // so that its absence doesn't fail the call.
  FONT* font = fw ? FontOfQuiet(fw) : nullptr;
  std::unique_ptr<VS_LIST> list = NewFindingsList();
  AuditGlyph(list.get(), int(master), glyph, font ? font->glyphs.get() : nullptr);
  PyRef result(PyList_New(0));
  // With no findings the script gets an empty list and no holder is made. If the list itself
  // couldn't be created, this returns null with the error set.
  if (!result || list->Count() == 0) return result.release();
  auto* holder = PyObject_New(KV_GlyphAudit, g_auditType);
  if (!holder) return nullptr;
  // Ownership moves only after the holder exists, so a failed allocation still frees the findings.
  // The field must be filled before the next line, because the dealloc deletes whatever it
  // contains.
  holder->list = list.release();
  PyRef owner(reinterpret_cast<PyObject*>(holder));
  for (int i = 0; i < holder->list->Count(); i++) {
    auto* record = PyObject_New(KV_AuditRecord, g_recordType);
    if (!record) return nullptr;
    // PyObject_New leaves these fields unset, and RecordDealloc reads two of them. All are filled
    // before the record goes into a PyRef that could release it.
    record->parent = Py_NewRef(self);
    record->holder = Py_NewRef(owner.get());
    record->finding = FindingAt(holder->list, i);
    PyRef item(reinterpret_cast<PyObject*>(record));
    // The list takes its own reference and the PyRef drops the first one. On failure the
    // references unwind: records, then holder and findings.
    if (PyList_Append(result.get(), item.get()) != 0) return nullptr;
  }
  // The local owner reference ends here. With 3 findings the holder is left with 3 references, one
  // per record.
  return result.release();
}
