#include "scripting/glyphobjects/node.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/nodeedit.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

constexpr int kOrphanMasters = 16;

PyTypeObject* g_nodeType = nullptr;

KV_Node* AsNode(PyObject* o) { return reinterpret_cast<KV_Node*>(o); }

KV_Node* Allocate() {
  if (!g_nodeType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* n = PyObject_New(KV_Node, g_nodeType);
  if (!n) return nullptr;
  WrapperInit(&n->base, 0);
  n->nodeIndex = -1;
  return n;
}

// A new orphan with a record of its own: nLINE, every pair (0, 0).
KV_Node* NewOrphan() {
  KV_Node* n = Allocate();
  if (!n) return nullptr;
  auto record = std::make_unique<NODE_RECORD>();
  record->node()->header = nLINE;
  WrapperOwn(&n->base, std::move(record));
  return n;
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  WrapperUnlink(&AsNode(self)->base);
  PyObject_Free(self);
  Py_DECREF(type);
}

NODE* RecordQuiet(KV_Node* n, int* masters) {
  if (!n->base.attached) {
    *masters = kOrphanMasters;
    return static_cast<NODE_RECORD*>(n->base.owned)->node();
  }
  GLYPH* glyph = GlyphOfQuiet(n->base.holder);
  if (!glyph || n->nodeIndex < 0 || n->nodeIndex >= glyph->count) return nullptr;
  *masters = glyph->masters;
  return glyph->GetNode(n->nodeIndex);
}

// A Point bound into a node by (node, point, master): found again on every
// access, so that it never reads storage the outline has given up.
void* PairOf(PyObject* owner, Py_ssize_t position) {
  int masters = 0;
  NODE* node = RecordQuiet(AsNode(owner), &masters);
  const int k = int(position / kOrphanMasters), m = int(position % kOrphanMasters);
  if (!node || k >= node->PointCount() || m >= masters) return nullptr;
  return &node->Point(k, m, masters);
}

PyObject* PointOf(PyObject* self, int k, int m) {
  return NewPointView(POINT_SHORT, self, PairOf, Py_ssize_t(k) * kOrphanMasters + m, nullptr);
}

int16 Low16(int32_t v) { return int16(uint16_t(uint32_t(v))); }

// Point k of every master takes the Point's coordinates as integers.
bool SetAllMasters(NODE* node, int masters, int k, PyObject* point) {
  int32_t x, y;
  if (!PointGetInt(point, &x, &y)) return false;
  for (int m = 0; m < masters; m++) node->Point(k, m, masters) = SPOINT(Low16(x), Low16(y));
  return true;
}

PyObject* PointList(PyObject* self, int count, bool alongMasters, int fixed) {
  PyRef list(PyList_New(count));
  if (!list) return nullptr;
  for (int i = 0; i < count; i++) {
    PyObject* p = alongMasters ? PointOf(self, fixed, i) : PointOf(self, i, fixed);
    if (!p) return nullptr;
    PyList_SET_ITEM(list.get(), i, p);
  }
  return list.release();
}

// A node of its own holds at most three points; a bound node keeps the
// point count its place in the outline has.
bool FitsOrphan(int header) { return (header & 0xF) <= 3; }

// A new orphan copy of the node: n's masters, every other pair (0, 0).
KV_Node* CopyOf(const NODE* source, int masters) {
  KV_Node* n = NewOrphan();
  if (!n) return nullptr;
  NODE* out = static_cast<NODE_RECORD*>(n->base.owned)->node();
  out->header = source->header;
  const int count = source->PointCount() <= 3 ? source->PointCount() : 3;
  for (int k = 0; k < count; k++)
    for (int m = 0; m < masters && m < kOrphanMasters; m++)
      out->Point(k, m, kOrphanMasters) = source->Point(k, m, masters);
  return n;
}

// ---- Creation ----

PyObject* Create(PyObject*, PyObject* args) {
  switch (ArgCount(args)) {
    case 0:
      return reinterpret_cast<PyObject*>(NewOrphan());
    case 1: {
      PyObject* a = Arg(args, 0);
      if (!IsNode(a)) return RaiseScriptError(msg::kNodeArg1);
      int masters = 0;
      const NODE* source = NodeOf(a, &masters);
      if (!source) return nullptr;
      return reinterpret_cast<PyObject*>(CopyOf(source, masters));
    }
    case 2: {
      PyObject* type = Arg(args, 0);
      PyObject* p = Arg(args, 1);
      if (!IsScriptNumber(type) || !IsPoint(p)) return RaiseScriptError(msg::kNodeArgs2);
      long header = 0;
      if (!IntArgument(type, &header)) return nullptr;
      const int h = int(uint16_t(uint64_t(header)));
      if (!FitsOrphan(h)) return RaiseScriptError(FormatText(msg::kNodeTypeUnfit, h).c_str());
      int32_t x, y;
      if (!PointGetInt(p, &x, &y)) return nullptr;
      KV_Node* n = NewOrphan();
      if (!n) return nullptr;
      NODE* out = static_cast<NODE_RECORD*>(n->base.owned)->node();
      out->header = uint16(h);
      out->Point(0, 0, kOrphanMasters) = SPOINT(Low16(x), Low16(y));
      return reinterpret_cast<PyObject*>(n);
    }
    default:
      return RaiseScriptError(msg::kNodeArgCount);
  }
}

PyObject* Repr(PyObject* self) {
  int masters = 0;
  NODE* node = NodeOf(self, &masters);
  if (!node) return nullptr;
  const SPOINT& p = node->Point(0, 0, masters);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, msg::kNodeRepr, unsigned(node->header), int(p.x), int(p.y));
  return PyUnicode_FromString(buffer);
}

// ---- Attributes ----

const char* const kAttributes[] = {"parent", "type", "count", "alignment", "selected",
                                   "point", "x", "y", "points"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  KV_Node* node = AsNode(self);
  if (n == "parent") {
    if (!node->base.attached || !node->base.holder) Py_RETURN_NONE;
    Py_INCREF(node->base.holder);
    return node->base.holder;
  }
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  if (!record) return nullptr;
  if (n == "type") return PyLong_FromLong(record->header & 0xFF);
  if (n == "count") return PyLong_FromLong(record->PointCount());
  if (n == "alignment") return PyLong_FromLong(record->header & nALIGNMENT);
  if (n == "selected") return PyLong_FromLong(record->IsSelected() ? 1 : 0);
  if (n == "point") return PointOf(self, 0, 0);
  if (n == "x") return PyLong_FromLong(record->Point(0, 0, masters).x);
  if (n == "y") return PyLong_FromLong(record->Point(0, 0, masters).y);
  if (n == "points") return PointList(self, record->PointCount(), false, 0);
  return ReadMethodOrFail(self, name);
}

// Setting the type of a bound node: the two conversions go through the
// outline operations; any other type must keep the node's point count.
int SetBoundType(KV_Node* self, int t) {
  GLYPH* glyph = GlyphOfQuiet(self->base.holder);
  if (!glyph) return RaiseScriptErrorStatus(msg::kNodeParentEmpty);
  int index = self->nodeIndex;
  if (index < 0 || index >= glyph->count) return RaiseScriptErrorStatus(msg::kNodeNotInGlyph);
  NODE* node = glyph->GetNode(index);
  const int c = node->header & 0xFF;
  VIEWXFORM scratch;  // collects the area a window would repaint; discarded
  if (c == nCURVE && t != nCURVE) {
    if ((t & 0xF) != 1) return RaiseScriptErrorStatus(FormatText(msg::kNodeTypeUnfit, t).c_str());
    const int before = glyph->count;
    if (!glyph->NodeToLine(&scratch, &index)) return 0;
    // The conversion removed a node (the closing line took its place, or the
    // next node became the contour's start): no node there takes the type.
    if (glyph->count != before) return 0;
    NODE* line = glyph->GetNode(index);
    line->header = uint16((line->header & 0xFF00) | t);
    return 0;
  }
  if (c != nCURVE && t == nCURVE) {
    NodeToCurve(glyph, &scratch, index, 1);
    return 0;
  }
  if ((t & 0xF) != node->PointCount())
    return RaiseScriptErrorStatus(FormatText(msg::kNodeTypeUnfit, t).c_str());
  node->header = uint16((node->header & 0xFF00) | t);
  return 0;
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kNodeReadOnlyParent);
  if (n == "count") return RaiseScriptErrorStatus(msg::kNodeReadOnlyCount);
  const bool known = n == "type" || n == "alignment" || n == "selected" || n == "point" || n == "x" ||
                     n == "y" || n == "points";
  if (!known) return RaiseScriptErrorStatus(FormatText(msg::kNodeNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(msg::kNodeCannotDelete);
  KV_Node* node = AsNode(self);
  if (n == "type" && node->base.attached && !GlyphOfQuiet(node->base.holder))
    return RaiseScriptErrorStatus(msg::kNodeParentEmpty);
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  if (!record) return -1;
  if (n == "point") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kNodePointAttribute);
    return SetAllMasters(record, masters, 0, value) ? 0 : -1;
  }
  if (n == "points") {
    if (!PySequence_Check(value) || IsScriptString(value))
      return RaiseScriptErrorStatus(msg::kNodePointsSequence);
    PyRef items(PySequence_Fast(value, msg::kNodePointsSequence));
    if (!items) return -1;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
    if (count != record->PointCount()) return RaiseScriptErrorStatus(msg::kNodePointsLength);
    PyObject** p = PySequence_Fast_ITEMS(items.get());
    for (Py_ssize_t k = 0; k < count; k++)
      if (!IsPoint(p[k])) return RaiseScriptErrorStatus(msg::kNodePointsItem);
    for (Py_ssize_t k = 0; k < count; k++)
      if (!SetAllMasters(record, masters, int(k), p[k])) return -1;
    return 0;
  }
  // The integer attributes: checked before anything is changed.
  if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
  const auto bits = uint32_t(PyLong_AsUnsignedLongLongMask(value));
  if (PyErr_Occurred()) return -1;
  if (n == "type") {
    const int t = int(bits & 0xFF);
    if (node->base.attached) return SetBoundType(node, t);
    if (!FitsOrphan(t)) return RaiseScriptErrorStatus(FormatText(msg::kNodeTypeUnfit, t).c_str());
    record->header = uint16((record->header & 0xFF00) | t);
    return 0;
  }
  if (n == "alignment") {
    record->header = uint16((record->header & 0x8FFF) | (bits & nALIGNMENT));
    return 0;
  }
  if (n == "selected") {
    if (bits)
      record->header |= nSELECTED;
    else
      record->header &= uint16(~nSELECTED);
    return 0;
  }
  const int16 v = int16(uint16_t(bits));
  for (int m = 0; m < masters; m++) {
    SPOINT& p = record->Point(0, m, masters);
    (n == "x" ? p.x : p.y) = v;
  }
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) {
  return DirWithAttributes(self, kAttributes, int(sizeof kAttributes / sizeof kAttributes[0]));
}

// ---- Sequence and mapping protocol ----

Py_ssize_t Length(PyObject* self) {
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  return record ? record->PointCount() : -1;
}

PyObject* Item(PyObject* self, Py_ssize_t i) {
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  if (!record) return nullptr;
  if (i < 0 || i >= record->PointCount()) Py_RETURN_NONE;  // no error past the end
  return PointOf(self, int(i), 0);
}

int AssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  if (!value) return RaiseScriptErrorStatus(msg::kNodeCannotDelete);
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  if (!record) return -1;
  if (i < 0 || i >= record->PointCount()) return 0;  // the index is tested first
  if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kNodePointExpected);
  return SetAllMasters(record, masters, int(i), value) ? 0 : -1;
}

int AssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  if (PySlice_Check(key)) {
    PyErr_SetString(PyExc_TypeError, "Node does not support slice assignment");
    return -1;
  }
  return SequenceAssignSubscript<Length, AssignItem>(self, key, value);
}

// Iteration ends after the node's points (an item past the end reads None).
PyObject* Iter(PyObject* self) {
  int masters = 0;
  NODE* record = NodeOf(self, &masters);
  if (!record) return nullptr;
  PyRef list(PointList(self, record->PointCount(), false, 0));
  if (!list) return nullptr;
  return PyObject_GetIter(list.get());
}

// ---- Number protocol ----

PyObject* Multiply(PyObject* a, PyObject* b) {
  if (!IsNode(a)) Py_RETURN_NOTIMPLEMENTED;
  if (IsNode(b)) return RaiseScriptError(msg::kNodeMulRight);
  if (!IsMatrix(b)) Py_RETURN_NOTIMPLEMENTED;
  int masters = 0;
  NODE* record = NodeOf(a, &masters);
  if (!record) return nullptr;
  KV_Node* n = CopyOf(record, masters);
  if (!n) return nullptr;
  TransformNode(static_cast<NODE_RECORD*>(n->base.owned)->node(), kOrphanMasters, MatrixValues(b));
  return reinterpret_cast<PyObject*>(n);
}

bool CoercedPair(PyObject* a, PyObject* b) { return IsNode(a) && (IsMatrix(b) || IsNode(b)); }

// ---- Methods ----

PyObject* Assign(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kNodeAssignCount);
  PyObject* other = Arg(args, 0);
  if (!IsNode(other)) return RaiseScriptError(msg::kNodeAssignType);
  int s = 0, M = 0;
  const NODE* source = NodeOf(other, &s);
  if (!source) return nullptr;
  if (!FitsOrphan(source->header))
    return RaiseScriptError(FormatText(msg::kNodeTypeUnfit, int(source->header & 0xFF)).c_str());
  NODE_RECORD copy;  // the source may be this node
  std::memcpy(copy.bytes, source, source->Size(s));
  NODE* target = NodeOf(self, &M);
  if (!target) return nullptr;
  const NODE* from = copy.node();
  const int points = from->PointCount();
  if (AsNode(self)->base.attached ? points != target->PointCount() : !FitsOrphan(from->header))
    return RaiseScriptError(FormatText(msg::kNodeTypeUnfit, int(from->header & 0xFF)).c_str());
  for (int k = 0; k < points; k++)
    for (int m = 0; m < M; m++) target->Point(k, m, M) = from->Point(k, m % s, s);
  target->header = from->header;
  Py_RETURN_NONE;
}

PyObject* Layer(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kNodeLayerCount);
  long m = 0;
  if (!IntArgument(Arg(args, 0), &m)) return nullptr;
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (m < 0 || m >= M) return RaiseScriptError(msg::kNodeLayerRange);
  return PointList(self, record->PointCount(), false, int(m));
}

PyObject* Section(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kNodeSectionCount);
  long k = 0;
  if (!IntArgument(Arg(args, 0), &k)) return nullptr;
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (k < 0 || k >= record->PointCount()) return RaiseScriptError(msg::kNodeSectionRange);
  return PointList(self, M, true, int(k));
}

PyObject* SetAllLayers(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kNodeSetAllCount);
  long k = 0;
  if (!IntArgument(Arg(args, 0), &k)) return nullptr;
  if (!IsPoint(Arg(args, 1))) return RaiseScriptError(msg::kNodeSetAllType);
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (k < 0 || k >= record->PointCount()) return RaiseScriptError(msg::kNodeSetAllRange);
  if (!SetAllMasters(record, M, int(k), Arg(args, 1))) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Shift(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kNodeShiftCount);
  long m = 0;
  if (n == 2 && !IntArgument(Arg(args, 1), &m)) return nullptr;
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kNodeShiftType);
  int32_t dx, dy;
  if (!PointGetInt(Arg(args, 0), &dx, &dy)) return nullptr;
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (m < 0 || m >= M) return RaiseScriptError(msg::kNodeShiftRange);
  for (int k = 0; k < record->PointCount(); k++) {
    SPOINT& p = record->Point(k, int(m), M);
    p.x = Low16(int32_t(uint32_t(p.x) + uint32_t(dx)));
    p.y = Low16(int32_t(uint32_t(p.y) + uint32_t(dy)));
  }
  Py_RETURN_NONE;
}

PyObject* ExpandLayer(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kNodeExpandCount);
  long from = 0, to = -1;
  if (!IntArgument(Arg(args, 0), &from)) return nullptr;
  if (n == 2 && !IntArgument(Arg(args, 1), &to)) return nullptr;
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (n == 2 && (to < 0 || to >= M)) return RaiseScriptError(msg::kNodeExpandRange2);
  if (from < 0 || from >= M) return RaiseScriptError(msg::kNodeExpandRange1);
  for (int k = 0; k < record->PointCount(); k++) {
    const SPOINT v = record->Point(k, int(from), M);
    if (n == 2)
      record->Point(k, int(to), M) = v;
    else
      for (int m = 0; m < M; m++) record->Point(k, m, M) = v;
  }
  Py_RETURN_NONE;
}

PyObject* Transform(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kNodeTransformCount);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kNodeTransformType);
  long m = -1;
  if (n == 2 && !IntArgument(Arg(args, 1), &m)) return nullptr;
  int M = 0;
  NODE* record = NodeOf(self, &M);
  if (!record) return nullptr;
  if (n == 2 && (m < 0 || m >= M)) return RaiseScriptError(msg::kNodeTransformRange);
  if (n == 2)
    TransformNodeMaster(record, M, MatrixValues(Arg(args, 0)), int(m));
  else
    TransformNode(record, M, MatrixValues(Arg(args, 0)));
  Py_RETURN_NONE;
}

PyMethodDef kMethods[] = {
    {"Assign", Assign, METH_VARARGS, ""},
    {"Layer", Layer, METH_VARARGS, ""},
    {"Section", Section, METH_VARARGS, ""},
    {"SetAllLayers", SetAllLayers, METH_VARARGS, ""},
    {"Shift", Shift, METH_VARARGS, ""},
    {"ExpandLayer", ExpandLayer, METH_VARARGS, ""},
    {"Transform", Transform, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

auto kSlots = ValueTypeSlots<CoercedPair>({
    {Py_tp_doc, const_cast<char*>(msg::kNodeDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_iter, reinterpret_cast<void*>(Iter)},
    {Py_tp_methods, kMethods},
    {Py_sq_length, reinterpret_cast<void*>(Length)},
    {Py_sq_item, reinterpret_cast<void*>(Item)},
    {Py_sq_ass_item, reinterpret_cast<void*>(AssignItem)},
    {Py_mp_length, reinterpret_cast<void*>(Length)},
    {Py_mp_subscript, reinterpret_cast<void*>(SequenceSubscript<Length, Item>)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(AssignSubscript)},
    {Py_nb_multiply, reinterpret_cast<void*>(Multiply)},
    {Py_nb_add, reinterpret_cast<void*>(MissingCoercedBinary<CoercedPair>)},
    {Py_nb_subtract, reinterpret_cast<void*>(MissingCoercedBinary<CoercedPair>)},
});

PyType_Spec kSpec = {"KV.Node", sizeof(KV_Node), 0, Py_TPFLAGS_DEFAULT, kSlots.data()};

}  // namespace

bool SetupNodeType() {
  g_nodeType = RegisterScriptType("Node", &kSpec);
  if (!g_nodeType) return false;
  AddModuleFunction("Node", Create, METH_VARARGS, msg::kNodeFunctionDoc);
  return true;
}

PyTypeObject* NodeType() { return g_nodeType; }

bool IsNode(PyObject* object) { return object && g_nodeType && Py_TYPE(object) == g_nodeType; }

PyObject* NewBoundNode(PyObject* glyph, int32_t index) {
  KV_Node* n = Allocate();
  if (!n) return nullptr;
  n->base.attached = 1;
  n->nodeIndex = index;
  WrapperLink(&n->base, glyph, nullptr);
  return reinterpret_cast<PyObject*>(n);
}

NODE* NodeOf(PyObject* object, int* masters) {
  KV_Node* n = AsNode(object);
  NODE* node = RecordQuiet(n, masters);
  if (node) return node;
  if (!GlyphOfQuiet(n->base.holder))
    PyErr_SetString(PyExc_RuntimeError, msg::kGlyphGone);
  else
    PyErr_SetString(PyExc_RuntimeError, msg::kNodeNotInGlyph);
  return nullptr;
}
