/*
 * Lets a script edit a glyph's outline through method calls, subscripts and the + and * operators.
 * The methods turn the Python object into its GLYPH with GlyphOf, check the arguments against that
 * glyph's node and master counts, and then work on the node records. Add, Insert, + and subscript
 * assignment first gather copies in a NODE_BATCH laid out for the target's master count, so a
 * refused argument leaves the outline unchanged and a glyph can be its own source. Layer and
 * Section return Point views that hold a packed position, which is decoded against the current
 * outline. Walks over the nodes step with Next and the master count of the glyph being walked.
 */
#include "scripting/glyphobjects/glyphedit.h"

#include <algorithm>
#include <memory>

#include "model/contour.h"
#include "model/dragstate.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/dragengine.h"
#include "outline/transform.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"

namespace {

// A Point of Layer or Section: the pair of node i, point p, master m,
// found again on every access so that it never reads storage the outline
// has given up.
Py_ssize_t PairPosition(int i, int p, int m) {
  // The cast comes before the multiplication, so the product is formed in Py_ssize_t and not in
  // int. Node 2, point 1 of master m packs to 7 * kMaxMasters + m.
  return (Py_ssize_t(i) * 3 + p) * kMaxMasters + m;
}

// Undoes PairPosition: for node 2, point 1 the quotient by kMaxMasters is 7, and 7 % 3 gives the
// point, 7 / 3 the node. The three parts are tested against the outline as it is now, because
// nodes or masters may have gone since the view was made; null means that the pair no longer
// exists.
void* OutlinePair(PyObject* owner, Py_ssize_t position) {
  GLYPH* glyph = GlyphOfQuiet(owner);
  if (!glyph || position < 0) return nullptr;
  const int m = int(position % kMaxMasters);
  const int p = int(position / kMaxMasters % 3);
  const Py_ssize_t i = position / kMaxMasters / 3;
  if (i >= glyph->count || m >= glyph->masters) return nullptr;
  NODE* node = glyph->GetNode(int(i));
  // The node at this index may have been replaced by one with fewer points, so the point is tested
  // apart from the node index.
  if (p >= node->PointCount()) return nullptr;
  return &node->Point(p, m, glyph->masters);
}

// PyList_Append takes its own reference, and the PyRef drops the one made here. False means that
// either the view or the append failed.
bool AppendPair(PyObject* list, PyObject* self, int i, int p, int m) {
  PyRef point(NewPointView(POINT_SHORT, self, OutlinePair, PairPosition(i, p, m), nullptr));
  return point && PyList_Append(list, point.get()) == 0;
}

// Keeps the low 16 bits, so a value outside the range wraps instead of being clamped: 40000
// becomes -25536.
int16 Low16(int32_t v) { return int16(uint16_t(uint32_t(v))); }

// A Point argument's coordinates as 16-bit integers (doubles truncated).
bool PointArgument16(PyObject* point, SPOINT* out) {
  // The coordinates go through int32_t first and are cut to 16 bits in a separate step; on failure
  // *out is left untouched.
  int32_t x, y;
  if (!PointGetInt(point, &x, &y)) return false;
  *out = SPOINT(Low16(x), Low16(y));
  return true;
}

// Copies of nodes for a glyph of `masters` masters by the node copy rule,
// made before the glyph changes: every argument is checked first, and a
// source that is the glyph itself is read as it was when the call began.
class NODE_BATCH {
 public:
  // The batch takes the target's master count, not the source's, so its records can later be
  // inserted into the target as they are.
  explicit NODE_BATCH(int masters) : nodes_(masters) {}

  // A Node, the nodes of a Glyph, or the elements of any other sequence,
  // which must all be Nodes (elementMessage otherwise); typeMessage for
  // anything else.
  bool AddSource(PyObject* source, const char* typeMessage, const char* elementMessage) {
    // Node and Glyph are tested before the general sequence case: a Glyph's nodes are then copied
    // straight from its records, without a Node object for each. After a false return the batch
    // may be partly filled, so callers drop it.
    if (IsNode(source)) return AddNode(source);
    if (IsGlyph(source)) {
      GLYPH* glyph = GlyphOf(source);
      return glyph && AddNodes(glyph, 0, glyph->count);
    }
    // RaiseScriptError yields a null pointer, so the comparison turns the raised error into the
    // false that this method returns.
    if (!PySequence_Check(source)) return RaiseScriptError(typeMessage) != nullptr;
    // PySequence_Fast gives back a list or tuple as it is and builds a list from other sequences.
    // The elements read below are borrowed from it, so it must stay alive until both loops are
    // done.
    PyRef items(PySequence_Fast(source, elementMessage));
    if (!items) return false;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
    PyObject** elements = PySequence_Fast_ITEMS(items.get());
    // A first pass over the types means that a wrong element is refused before the first one is
    // copied.
    for (Py_ssize_t i = 0; i < count; i++)
      if (!IsNode(elements[i])) return RaiseScriptError(elementMessage) != nullptr;
    for (Py_ssize_t i = 0; i < count; i++)
      if (!AddNode(elements[i])) return false;
    return true;
  }

  // Nodes from..from+count-1 of a Glyph argument.
  bool AddRange(PyObject* source, PyObject* fromArg, PyObject* countArg, const char* typeMessage,
                const char* rangeMessage) {
    if (!IsGlyph(source)) return RaiseScriptError(typeMessage) != nullptr;
    long from = 0, count = 0;
    if (!IntArgument(fromArg, &from) || !IntArgument(countArg, &count)) return false;
    GLYPH* glyph = GlyphOf(source);
    if (!glyph) return false;
    // The end is tested by subtraction, so from + count cannot overflow. With 10 nodes, from 8 and
    // count 3 is refused as 3 > 2, from 10 and count 0 passes, and from 11 and count 0 fails as 0
    // > -1.
    if (from < 0 || count < 0 || count > glyph->count - from) return RaiseScriptError(rangeMessage) != nullptr;
    return AddNodes(glyph, int(from), int(count));
  }

  // Meant for a batch filled from a single Node. The pointer leads into the batch's own storage,
  // so the batch must outlive its use.
  const NODE* First() const { return nodes_.GetNode(0); }

  // An empty source, such as an empty list, leaves the glyph untouched.
  void InsertInto(GLYPH* glyph, int at) const {
    if (nodes_.count > 0) glyph->InsertNodeRecords(&nodes_, at, 0, nodes_.count);
  }

 private:
  // Appends a blank record made from the source's header, then fills it while converting from the
  // source's master count to the batch's. A null record is reported as Python's MemoryError.
  bool Add(const NODE* source, int masters) {
    NODE* copy = nodes_.AppendBlankNode(source->header);
    if (!copy) {
      PyErr_NoMemory();
      return false;
    }
    CopyNodeRecord(source, masters, nodes_.masters, copy);
    return true;
  }
  bool AddNode(PyObject* node) {
    // NodeOf reports the master count that the source record is laid out with, which may differ
    // from the batch's; Add needs both to read and write the right pairs.
    int masters = 0;
    const NODE* source = NodeOf(node, &masters);
    return source && Add(source, masters);
  }
  bool AddNodes(const GLYPH* glyph, int from, int count) {
    // GetNode is asked for a node only if there is one to copy. The walk steps with the source
    // glyph's master count, since that decides where its next record starts.
    const NODE* node = count > 0 ? glyph->GetNode(from) : nullptr;
    for (int i = 0; i < count; i++, node = node->Next(glyph->masters))
      if (!Add(node, glyph->masters)) return false;
    return true;
  }

  CONTOUR nodes_;
};

// Both ends are inclusive. For a glyph without nodes the callers pass 0 and -1, which no index
// satisfies.
bool InRange(long v, long first, long last) { return v >= first && v <= last; }

// The glyph's own master for a master argument: refused outside 0..k-1.
bool LayerInRange(const GLYPH* glyph, long layer) { return InRange(layer, 0, glyph->masters - 1); }

// Node i replaced by the copy (built before: the source may be that node).
void ReplaceNode(GLYPH* glyph, int i, const NODE* copy) {
  glyph->ReplaceNodeRecord(i, copy);
}

// A view of one master for the Edit tool's operations: font units are view
// units.
VIEWXFORM MasterView(int layer) {
  VIEWXFORM view;
  view.master = layer;
  return view;
}

// The slice ends clamped to the nodes and put in order; both -1 for a
// glyph without nodes.
void ClampSlice(Py_ssize_t n, Py_ssize_t low, Py_ssize_t high, Py_ssize_t* a, Py_ssize_t* b) {
  // The lower test must come first: with n of 0 a bound becomes 0 and then -1, the mark of an
  // empty glyph.
  auto clamp = [n](Py_ssize_t v) {
    if (v < 0) v = 0;
    if (v >= n) v = n - 1;
    return v;
  };
  // Bounds given backwards still name a range, and both ends belong to it: with 5 nodes, 3 and 1
  // give nodes 1 to 3, and 2 and 9 give nodes 2 to 4.
  low = clamp(low);
  high = clamp(high);
  *a = std::min(low, high);
  *b = std::max(low, high);
}

// An item key as the old item slot received it: a negative index counted
// from the end.
bool ItemIndex(PyObject* key, Py_ssize_t n, Py_ssize_t* out) {
  // A key too large for Py_ssize_t raises IndexError. As -1 is also a proper index, only a pending
  // Python error tells a failure from it.
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  if (i == -1 && PyErr_Occurred()) return false;
  // The length is added once, and the result may still be out of range: with 4 nodes -1 becomes 3,
  // but -6 becomes -2. Callers must test the range themselves.
  if (i < 0) i += n;
  *out = i;
  return true;
}

}  // namespace

// ---- Outline editing ----

PyObject* GlyphAssign(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphAssignCount);
  PyObject* other = Arg(args, 0);
  if (!IsGlyph(other)) return RaiseScriptError(msg::kGlyphAssignType);
  GLYPH* source = GlyphOf(other);
  GLYPH* glyph = source ? GlyphOf(self) : nullptr;
  if (!glyph) return nullptr;
  // Read before CopyFrom, which brings the source's master count along with its nodes.
  const int masters = glyph->masters;
  glyph->CopyFrom(source);
  // The glyph keeps its own master count (a font's glyph must keep the
  // font's).
  if (glyph->masters != masters) SetMastersCount(glyph, masters);
  // The name and the Unicode values came with the copy.
  if (PyObject* fw = GlyphFontWrapper(self))
    if (FONT* font = FontOfQuiet(fw)) font->ClearNameIndex();
  Py_RETURN_NONE;
}

PyObject* GlyphSetLayersNumber(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphLayersCount);
  // A glyph of a font keeps the font's master count.
  if (GlyphFontWrapper(self) || reinterpret_cast<KV_Glyph*>(self)->base.attached)
    return RaiseScriptError(msg::kGlyphLayersOrphan);
  long n = 0;
  if (!IntArgument(Arg(args, 0), &n)) return nullptr;
  if (!ValidMasterCount(n)) return RaiseScriptError(msg::kGlyphLayersValue);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // Compared first, so asking for the count the glyph already has does not rebuild it.
  if (glyph->masters != n) SetMastersCount(glyph, int(n));
  Py_RETURN_NONE;
}

PyObject* GlyphClear(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kGlyphClearCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // The whole outline goes at once, so no contour remains that would need a new start, as it may
  // in RemoveGlyphNodes.
  glyph->RemoveNodeRecords(0, glyph->count);
  Py_RETURN_NONE;
}

PyObject* GlyphAdd(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 3) return RaiseScriptError(msg::kGlyphAddCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // Gathered in full before the insertion, so adding a glyph to itself doubles it: 5 nodes become
  // 10, and the copy does not chase the growing outline.
  NODE_BATCH batch(glyph->masters);
  const bool gathered =
      n == 1 ? batch.AddSource(Arg(args, 0), msg::kGlyphAddType, msg::kGlyphAddElement)
             : batch.AddRange(Arg(args, 0), Arg(args, 1), Arg(args, 2), msg::kGlyphAddRangeType,
                              msg::kGlyphAddRange);
  if (!gathered) return nullptr;
  batch.InsertInto(glyph, glyph->count);
  Py_RETURN_NONE;
}

PyObject* GlyphInsert(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2 && n != 4) return RaiseScriptError(msg::kGlyphInsertCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  NODE_BATCH batch(glyph->masters);
  // The forms are source; source and position; source, position, first node and count. Without a
  // position the nodes go in front of the outline.
  long at = 0;
  bool gathered = false;
  if (n == 1) {
    gathered = batch.AddSource(Arg(args, 0), msg::kGlyphInsertType1, msg::kGlyphInsertElement1);
  } else if (n == 2) {
    gathered = batch.AddSource(Arg(args, 0), msg::kGlyphInsertType2, msg::kGlyphInsertElement2) &&
               IntArgument(Arg(args, 1), &at);
  } else {
    gathered = batch.AddRange(Arg(args, 0), Arg(args, 2), Arg(args, 3), msg::kGlyphInsertRangeType,
                              msg::kGlyphInsertRange) &&
               IntArgument(Arg(args, 1), &at);
  }
  if (!gathered) return nullptr;
  // A negative position counts as the first, one past the end appends.
  batch.InsertInto(glyph, int(std::clamp<long>(at, 0, glyph->count)));
  Py_RETURN_NONE;
}

PyObject* GlyphDelete(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphDeleteCount);
  // With the index alone, one node is removed.
  long at = 0, count = 1;
  if (!IntArgument(Arg(args, 0), &at)) return nullptr;
  if (n == 2 && !IntArgument(Arg(args, 1), &count)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // An index outside the outline or a count of none removes nothing and
  // leaves no range error behind.
  if (count > 0 && InRange(at, 0, glyph->count - 1))
    RemoveGlyphNodes(glyph, int(at), int(std::min<long>(count, glyph->count - at)));
  Py_RETURN_NONE;
}

PyObject* GlyphExpandLayer(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphExpandCount);
  long from = 0, to = 0;
  if (!IntArgument(Arg(args, 0), &from)) return nullptr;
  if (n == 2 && !IntArgument(Arg(args, 1), &to)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (!LayerInRange(glyph, from)) return RaiseScriptError(msg::kGlyphExpandRange1);
  if (n == 2 && !LayerInRange(glyph, to)) return RaiseScriptError(msg::kGlyphExpandRange2);
  // One argument hands the master to ExpandMaster; two copy the points of the first master over
  // those of the second and leave the other masters alone.
  if (n == 1) {
    glyph->ExpandMaster(int(from));
    Py_RETURN_NONE;
  }
  // Only the coordinates are written, so node types and flags, which the masters share, stay as
  // they are.
  const int M = glyph->masters;
  NODE* node = glyph->GetNode(0);
  for (int i = 0; i < glyph->count; i++, node = node->Next(M))
    for (int p = 0; p < node->PointCount(); p++) node->Point(p, int(to), M) = node->Point(p, int(from), M);
  Py_RETURN_NONE;
}

PyObject* GlyphShift(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphShiftCount);
  long layer = 0;
  // The layer is converted before the Point is checked, which settles the error a script sees when
  // both are wrong.
  if (n == 2 && !IntArgument(Arg(args, 1), &layer)) return nullptr;
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kGlyphShiftType);
  SPOINT delta;
  if (!PointArgument16(Arg(args, 0), &delta)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (!LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphShiftRange);
  // The qualified name calls the contour's own Shift, whatever GLYPH declares under that name.
  // Only the chosen master moves; without a layer argument that is master 0.
  glyph->CONTOUR::Shift(int(layer), &delta, 0, -1);
  Py_RETURN_NONE;
}

PyObject* GlyphScale(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 4) return RaiseScriptError(msg::kGlyphScaleCount);
  // Taken from the last argument to the first.
  long flags = 13, layer = 0;
  if (n >= 4 && !IntArgument(Arg(args, 3), &flags)) return nullptr;
  if (n >= 3 && !IntArgument(Arg(args, 2), &layer)) return nullptr;
  // The centre defaults to the origin and is held in 16-bit font units, while the factors below
  // stay doubles so that fractions such as 0.5 survive.
  SPOINT centre(0, 0);
  if (n >= 2) {
    if (!IsPoint(Arg(args, 1))) return RaiseScriptError(msg::kGlyphScaleType);
    if (!PointArgument16(Arg(args, 1), &centre)) return nullptr;
  }
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kGlyphScaleType);
  double kx = 1, ky = 1;
  if (!PointGet(Arg(args, 0), &kx, &ky)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (!LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphScaleRange);
  Scale(glyph, int(layer), kx, ky, centre, int(flags));
  Py_RETURN_NONE;
}

PyObject* GlyphTransform(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphTransformCount);
  PyObject* m = Arg(args, 0);
  if (!IsMatrix(m)) return RaiseScriptError(msg::kGlyphTransformType);
  // The argument count, not this value, chooses between one master and all of them, so a script
  // that passes -1 itself gets the range error.
  long layer = -1;
  if (n == 2 && !IntArgument(Arg(args, 1), &layer)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (n == 2 && !LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphTransformRange);
  const int M = glyph->masters;
  NODE* node = glyph->GetNode(0);
  for (int i = 0; i < glyph->count; i++, node = node->Next(M)) {
    // TransformNodeMaster changes the pairs of the one layer; TransformNode takes the node through
    // the matrix as a whole.
    if (n == 2)
      TransformNodeMaster(node, M, MatrixValues(m), int(layer));
    else
      TransformNode(node, M, MatrixValues(m));
  }
  Py_RETURN_NONE;
}

PyObject* GlyphLayer(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphLayerCount);
  long layer = 0;
  if (!IntArgument(Arg(args, 0), &layer)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (!LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphLayerRange);
  // Filled with views bound to this glyph object, not with copies of the coordinates. If one
  // fails, the PyRef drops the list and the views already in it.
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  const int M = glyph->masters;
  const NODE* node = glyph->GetNode(0);
  // PairPosition has room for three points per node, so the limit must hold: point 3 of node 0
  // would pack to the same position as point 0 of node 1.
  for (int i = 0; i < glyph->count; i++, node = node->Next(M))
    for (int p = 0; p < node->PointCount() && p < 3; p++)
      if (!AppendPair(list.get(), self, i, p, int(layer))) return nullptr;
  return list.release();
}

PyObject* GlyphSection(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 3) return RaiseScriptError(msg::kGlyphSectionCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // The value -1 stands for all masters, all points or all node types in the argument concerned.
  long layer = 0, point = 0, type = 0;
  if (!IntArgument(Arg(args, 0), &layer)) return nullptr;
  if (layer != -1 && !LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphSectionLayer);
  if (!IntArgument(Arg(args, 1), &point)) return nullptr;
  if (!InRange(point, -1, 2)) return RaiseScriptError(msg::kGlyphSectionPoint);
  if (!IntArgument(Arg(args, 2), &type)) return nullptr;
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  const int M = glyph->masters;
  const int firstMaster = layer == -1 ? 0 : int(layer), lastMaster = layer == -1 ? M - 1 : int(layer);
  const NODE* node = glyph->GetNode(0);
  for (int i = 0; i < glyph->count; i++, node = node->Next(M)) {
    // The type is compared by its low byte; -1 is tested first, as it would otherwise be cut to
    // 255.
    if (type != -1 && node->Type() != (type & 0xFF)) continue;
    const int points = std::min(node->PointCount(), 3);
    // A fixed point that the node lacks gives nothing: for point 2 of a one-point node the loop
    // below starts at 2 and stops at once, since 2 < 1 fails.
    const int firstPoint = point == -1 ? 0 : int(point), lastPoint = point == -1 ? points - 1 : int(point);
    // Within a node the pairs are ordered by master, then by point: with two masters and three
    // points, the three of master 0 come before the three of master 1.
    for (int m = firstMaster; m <= lastMaster; m++)
      for (int p = firstPoint; p <= lastPoint && p < points; p++)
        if (!AppendPair(list.get(), self, i, p, m)) return nullptr;
  }
  return list.release();
}

PyObject* GlyphMoveNode(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 3 || n > 5) return RaiseScriptError(msg::kGlyphMoveNodeCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long layer = 0;
  if (n == 5) {
    if (!IntArgument(Arg(args, 4), &layer)) return nullptr;
    if (!LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphNodeLayerRange);
  }
  // Time is optional and defaults to 1.0, the top of its permitted range.
  double time = 1.0;
  if (n >= 4) {
    PyRef t(PyNumber_Float(Arg(args, 3)));
    if (!t) return nullptr;
    time = PyFloat_AsDouble(t.get());
  }
  long index = 0, part = 0;
  if (!IntArgument(Arg(args, 0), &index) || !IntArgument(Arg(args, 1), &part)) return nullptr;
  if (!IsPoint(Arg(args, 2))) return RaiseScriptError(msg::kGlyphMoveNodeType);
  SPOINT to;
  if (!PointArgument16(Arg(args, 2), &to)) return nullptr;
  if (!InRange(index, 0, glyph->count - 1)) return RaiseScriptError(msg::kGlyphNodeIndexRange);
  if (!InRange(part, 0, 2)) return RaiseScriptError(msg::kGlyphPointIndexRange);
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(time >= 0.0 && time <= 1.0)) return RaiseScriptError(msg::kGlyphTimeRange);
  VIEWXFORM view = MasterView(int(layer));
  // DragTo needs the state that BeginDrag sets up, so it runs only if the drag started. The state
  // is dropped in either case, and a call whose drag did not start still returns None.
  if (BeginDrag(glyph, &view, int(index), int(part), time, 0)) DragTo(glyph, &view, to);
  // The drag ends with the call, as a mouse release ends the Edit tool's.
  glyph->drag.reset();
  Py_RETURN_NONE;
}

PyObject* GlyphDeleteNode(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 3) return RaiseScriptError(msg::kGlyphDeleteNodeCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long layer = 0, part = 0, index = 0;
  if (n == 3) {
    if (!IntArgument(Arg(args, 2), &layer)) return nullptr;
    if (!LayerInRange(glyph, layer)) return RaiseScriptError(msg::kGlyphNodeLayerRange);
  }
  if (n >= 2 && !IntArgument(Arg(args, 1), &part)) return nullptr;
  if (!IntArgument(Arg(args, 0), &index)) return nullptr;
  if (!InRange(index, 0, glyph->count - 1)) return RaiseScriptError(msg::kGlyphNodeIndexRange);
  if (!InRange(part, 0, 2)) return RaiseScriptError(msg::kGlyphPointIndexRange);
  VIEWXFORM view = MasterView(int(layer));
  // Works through the glyph's own DeleteNode with a point and a master view, where GlyphDelete
  // cuts a run of whole node records.
  glyph->DeleteNode(&view, int(index), int(part));
  Py_RETURN_NONE;
}

// ---- Sequence and number slots ----

Py_ssize_t GlyphLength(PyObject* self) {
  GLYPH* glyph = GlyphOf(self);
  // A length of -1 is how a Python length slot reports an error; an empty outline gives 0.
  return glyph ? glyph->count : -1;
}

PyObject* GlyphItem(PyObject* self, Py_ssize_t i) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (i < 0 || i >= glyph->count) {
    // IndexError, not the script error, is what Python's iteration by index takes as the end of a
    // sequence.
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  return NewBoundNode(self, int32_t(i));
}

PyObject* GlyphSubscript(PyObject* self, PyObject* key) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  const Py_ssize_t n = glyph->count;
  if (!PySlice_Check(key)) {
    Py_ssize_t i = 0;
    if (!ItemIndex(key, n, &i)) return nullptr;
    return GlyphItem(self, i);
  }
  Py_ssize_t low = 0, high = 0, a = 0, b = 0;
  if (!ScriptSliceBounds(key, n, &low, &high)) return nullptr;
  ClampSlice(n, low, high, &a, &b);
  // With no nodes both ends are -1 and b - a + 1 would be 1, so the empty case is chosen by n. The
  // same holds for the loop below, which would otherwise ask for node -1.
  PyRef list(PyList_New(n > 0 ? b - a + 1 : 0));
  if (!list) return nullptr;
  for (Py_ssize_t i = a; n > 0 && i <= b; i++) {
    PyObject* node = NewBoundNode(self, int32_t(i));
    if (!node) return nullptr;
    // PyList_SET_ITEM takes over the reference, so the node is not released here. The slot counts
    // from the start of the slice, not of the outline.
    PyList_SET_ITEM(list.get(), i - a, node);
  }
  return list.release();
}

int GlyphAssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  // Python calls this slot with a null value for del, which is refused with the script error.
  if (!value) return RaiseScriptErrorStatus(msg::kGlyphDeleteItems);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return -1;
  const Py_ssize_t n = glyph->count;
  if (!PySlice_Check(key)) {
    Py_ssize_t i = 0;
    if (!ItemIndex(key, n, &i)) return -1;
    if (i < 0 || i >= n) return 0;  // the index is tested first
    // AddSource would also accept a Glyph or a sequence, so the single-item case insists on a Node
    // here; that also guarantees that First has a record to return.
    if (!IsNode(value)) return RaiseScriptErrorStatus(msg::kGlyphItemAssign);
    NODE_BATCH copy(glyph->masters);
    if (!copy.AddSource(value, msg::kGlyphItemAssign, msg::kGlyphItemAssign)) return -1;
    ReplaceNode(glyph, int(i), copy.First());
    return 0;
  }
  Py_ssize_t low = 0, high = 0, a = 0, b = 0;
  if (!ScriptSliceBounds(key, n, &low, &high)) return -1;
  ClampSlice(n, low, high, &a, &b);
  // One Node given for a slice overwrites each node of the range with the same copy, so the node
  // count stays. The copy is made once, before the first replacement, as the source may lie in the
  // range.
  if (IsNode(value)) {
    NODE_BATCH copy(glyph->masters);
    if (!copy.AddSource(value, msg::kGlyphItemAssign, msg::kGlyphItemAssign)) return -1;
    for (Py_ssize_t i = a; n > 0 && i <= b; i++) ReplaceNode(glyph, int(i), copy.First());
    return 0;
  }
  if (!IsGlyph(value) && !PySequence_Check(value)) return 0;
  // Every element is checked, and the nodes copied, before the range goes:
  // a refused sequence, or the glyph itself as the value, leaves the range
  // as it was until the copies are ready.
  NODE_BATCH copies(glyph->masters);
  if (!copies.AddSource(value, msg::kGlyphSliceAssign, msg::kGlyphSliceAssign)) return -1;
  // The range goes first and the copies take its place, so the lengths may differ: in 6 nodes,
  // replacing 1 to 3 by five nodes leaves 8. An empty sequence just removes the range.
  if (n > 0) glyph->RemoveNodeRecords(int(a), int(b - a + 1));
  // In an empty glyph a is -1, and the copies go in at 0.
  copies.InsertInto(glyph, int(std::max<Py_ssize_t>(a, 0)));
  return 0;
}

PyObject* GlyphPlus(PyObject* a, PyObject* b) {
  // NotImplemented lets Python try the other operand's own method before it raises a TypeError.
  if (!IsGlyph(a)) Py_RETURN_NOTIMPLEMENTED;
  GLYPH* glyph = GlyphOf(a);
  if (!glyph) return nullptr;
  if (!IsGlyph(b) && !IsNode(b) && !PySequence_Check(b)) return RaiseScriptError(msg::kGlyphAddOperand);
  NODE_BATCH batch(glyph->masters);
  if (!batch.AddSource(b, msg::kGlyphAddOperand, msg::kGlyphAddOperandElement)) return nullptr;
  // The sum is built on a copy, so neither operand changes, and the new glyph object takes over
  // ownership of it. It has the left operand's master count, for which the batch was laid out.
  auto sum = std::make_unique<GLYPH>(glyph);
  batch.InsertInto(sum.get(), sum->count);
  return NewOrphanGlyph(std::move(sum));
}

PyObject* GlyphTimes(PyObject* a, PyObject* b) {
  if (!IsGlyph(a)) Py_RETURN_NOTIMPLEMENTED;
  if (!IsMatrix(b)) return RaiseScriptError(msg::kGlyphMulOperand);
  GLYPH* glyph = GlyphOf(a);
  if (!glyph) return nullptr;
  // The matrix is applied to a copy, in all its masters, and the left operand stays as it was.
  auto product = std::make_unique<GLYPH>(glyph);
  const int M = product->masters;
  NODE* node = product->GetNode(0);
  for (int i = 0; i < product->count; i++, node = node->Next(M)) TransformNode(node, M, MatrixValues(b));
  return NewOrphanGlyph(std::move(product));
}

PyObject* GlyphRepeat(PyObject*, Py_ssize_t) { return RaiseMissingMethod(); }

// The second operand is not looked at here; GlyphPlus and GlyphTimes check it themselves and raise
// their own messages.
bool GlyphCoerced(PyObject* a, PyObject*) { return IsGlyph(a); }

// ---- Removing nodes ----

namespace {

// The node at `at` starts the rest of a contour whose move node went: it
// becomes the move node at its own end point, keeping its selection and
// alignment and the contour's open mark.
void MakeContourStart(GLYPH* glyph, int at, uint16 lostMove) {
  const int M = glyph->masters;
  NODE* next = glyph->GetNode(at);
  const auto header = uint16(nMOVE | (lostMove & nOPEN) | (next->header & (nSELECTED | nALIGNMENT)));
  // A node with one point already has the layout of a move node, so changing its header is enough
  // and the coordinates stay in place.
  if (next->PointCount() == 1) {
    next->header = header;
    return;
  }
  // A node with another number of points cannot be relabelled in place. A one-point record is
  // built apart, with point 0 of each master or the origin if the node has no points, and then
  // replaces the node.
  NODE_RECORD start;
  start.node()->header = header;
  for (int m = 0; m < M; m++)
    start.node()->Point(0, m, M) = next->PointCount() > 0 ? next->Point(0, m, M) : SPOINT(0, 0);
  ReplaceNode(glyph, at, start.node());
}

}  // namespace

void RemoveGlyphNodes(GLYPH* glyph, int at, int n) {
  if (at < 0 || n <= 0 || at >= glyph->count) return;
  n = std::min(n, glyph->count - at);
  const int M = glyph->masters;
  bool lostStart = false;
  uint16 lostMove = 0;
  const NODE* node = glyph->GetNode(at);
  // Must run before the removal, while the headers can still be read. The last move node in the
  // range wins, because the nodes after the range belong to its contour. With contours starting at
  // 0 and 4, removing nodes 2 to 5 keeps the header of node 4, and old node 6 becomes the start.
  for (int i = 0; i < n; i++, node = node->Next(M))
    if (node->Type() == nMOVE) {
      lostStart = true;
      lostMove = node->header;
    }
  glyph->RemoveNodeRecords(at, n);
  // No repair is needed if the range reached the end of the outline or if the next node already
  // starts a contour. After the removal that next node sits at index at.
  if (lostStart && at < glyph->count && glyph->GetNode(at)->Type() != nMOVE)
    MakeContourStart(glyph, at, lostMove);
  // Comes last, so that the hints are checked against the outline in its final form, with the new
  // move node in place.
  glyph->CheckHintsValid();
}
