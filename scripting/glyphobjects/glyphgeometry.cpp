// The Glyph methods that run the geometry engines on a whole outline.
#include "scripting/glyphobjects/glyphgeometry.h"

#include <cmath>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/iterator.h"
#include "outline/blend.h"
#include "outline/booleans.h"
#include "outline/curveconv.h"
#include "outline/envelope.h"
#include "outline/interpolate.h"
#include "outline/overlap.h"
#include "outline/parallel.h"
#include "outline/transform.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"

namespace {

// The outline converted to n masters by the node copy rule (master j from
// source master j mod the source's count).
std::unique_ptr<CONTOUR> ConvertedOutline(const CONTOUR& source, int n) {
  // Node records are walked with Next and the source's master count, since a record's length
  // depends on how many masters it holds. An empty source skips GetNode and gives an empty
  // outline. A null return means a node could not be appended; the Python error is left to the
  // caller to set.
  auto out = std::make_unique<CONTOUR>(n);
  const NODE* node = source.count > 0 ? source.GetNode(0) : nullptr;
  for (int i = 0; i < source.count; i++, node = node->Next(source.masters)) {
    NODE* copy = out->AppendBlankNode(node->header);
    if (!copy) return nullptr;
    CopyNodeRecord(node, source.masters, n, copy);
  }
  return out;
}

// The glyph's outline becomes the result (every master of the glyph
// holding the result's master m mod its count); the TrueType data, which
// follows the outline, goes, and the node index is rebuilt when the glyph
// had one. The glyph's other per-master parts are kept.
bool ReplaceOutline(GLYPH* glyph, const CONTOUR& result) {
  // Owns the converted copy until Assign has read it through `from`; with equal master counts no
  // copy is made and `from` stays on the result itself.
  std::unique_ptr<CONTOUR> converted;
  const CONTOUR* from = &result;
  if (result.masters != glyph->masters) {
    converted = ConvertedOutline(result, glyph->masters);
    if (!converted) {
      PyErr_NoMemory();
      return false;
    }
    from = converted.get();
  }
  // Read before the outline is touched, so that the decision to rebuild rests on the state the
  // glyph came in with. The rebuild itself has to follow Assign, because an index describes the
  // nodes present when it is built.
  const bool wasIndexed = glyph->indexed != 0;
  glyph->DropTrueType();
  glyph->CONTOUR::Assign(*from);
  if (wasIndexed) glyph->BuildNodeIndex();
  UpdateNodeFlags(glyph, nullptr);
  return true;
}

// Master `layer` of the argument (list or tuple) of Nodes as a 16-master
// outline; false with the error set.
bool NodesOutline(PyObject* sequence, const char* elementMessage, CONTOUR* out) {
  // The macros below need a list or tuple, which the caller ensures with PySequence_Fast. On
  // false, `out` may already hold some of the nodes and has to be discarded.
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(sequence);
  PyObject** items = PySequence_Fast_ITEMS(sequence);
  // All element types are checked before the first node is copied. RaiseScriptError returns null,
  // so the comparison yields false with the error set.
  for (Py_ssize_t i = 0; i < n; i++)
    if (!IsNode(items[i])) return RaiseScriptError(elementMessage) != nullptr;
  for (Py_ssize_t i = 0; i < n; i++) {
    int masters = 0;
    const NODE* node = NodeOf(items[i], &masters);
    if (!node) return false;
    NODE* copy = out->AppendBlankNode(node->header);
    if (!copy) {
      PyErr_NoMemory();
      return false;
    }
    // A node with fewer masters than `out` repeats them: with 2 masters in the node, master 5 of
    // the copy comes from 5 mod 2 = 1.
    CopyNodeRecord(node, masters, out->masters, copy);
  }
  return true;
}

// Only the difference calls Subtract. Union and intersection run the same Combine and part
// afterwards: the union takes what the engine kept, the intersection what it dropped as covered
// twice.
enum class BooleanKind { kUnion, kDifference, kIntersection };

// The error texts of one boolean method, so that the shared body reports in the words of the
// method that was called: wrong argument count, layer out of range, wrong operand type, wrong
// sequence element.
struct BOOLEAN_TEXTS {
  const char* count;
  const char* range;
  const char* type;
  const char* element;
};

// Combines master `layer` of the glyph with the same master of the operand and stores the result
// in the glyph. The result has a single master, so ReplaceOutline spreads it: on a glyph with 4
// masters, a call for layer 2 leaves all four with the shape computed from master 2. The operand
// itself is only read, unless it is the same glyph.
PyObject* RunBoolean(PyObject* self, PyObject* args, BooleanKind kind, const BOOLEAN_TEXTS& texts) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(texts.count);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long layer = 0;
  if (n == 2) {
    if (!IntArgument(Arg(args, 1), &layer)) return nullptr;
    if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(texts.range);
  }
  PyObject* source = Arg(args, 0);
  const CONTOUR* other = nullptr;
  // Sixteen masters cover any layer that passed the range check above, however few masters the
  // listed nodes have. It is declared at this level because `other` may point to it until the
  // engines have run.
  CONTOUR nodes(16);
  if (IsGlyph(source)) {
    GLYPH* g = GlyphOf(source);
    if (!g) return nullptr;
    // An argument glyph without the master has nothing to walk there.
    if (layer >= g->masters) return RaiseScriptError(texts.range);
    other = g;
  } else if (PyList_Check(source) || PyTuple_Check(source)) {
    PyRef items(PySequence_Fast(source, texts.element));
    if (!items || !NodesOutline(items.get(), texts.element, &nodes)) return nullptr;
    other = &nodes;
  } else {
    return RaiseScriptError(texts.type);
  }
  // The glyph is read again: the argument may be the glyph itself.
  glyph = GlyphOf(self);
  if (!glyph) return nullptr;

  // Each operand is walked into its own engine between Begin and End, and both must be complete
  // before they are combined. The glyph is not written until the result has been emitted, so an
  // operand that is the glyph itself is still read unchanged.
  OVERLAP a, b;
  a.Begin();
  glyph->Iterate(&a, int(layer), -1, 0);
  a.End();
  b.Begin();
  other->Iterate(&b, int(layer), -1, 0);
  b.End();
  const int code = kind == BooleanKind::kDifference ? a.Subtract(&b, kOverlapOrient)
                                                    : a.Combine(&b, kOverlapOrient);
  // On an engine failure the glyph keeps its outline rather than whatever
  // half result the engine holds.
  if (code != 0) return PyErr_Format(PyExc_RuntimeError, msg::kGlyphBooleanFailed, code);
  CONTOUR result(1);
  SIMPLE_ITERATOR sink(&result);
  (kind == BooleanKind::kIntersection ? a.Dropped() : a.Kept()).Emit(&sink);
  // The sink has no way to return a failure from Emit, so it is read from the outline afterwards,
  // while the glyph still has its old one.
  if (result.error) return PyErr_NoMemory();
  if (!ReplaceOutline(glyph, result)) return nullptr;
  Py_RETURN_NONE;
}

// Master index arguments: int() of the value, held to the int range.
bool IntOf(PyObject* value, int* out) {
  // Clamping keeps a huge value huge: 5000000000 becomes 2147483647, where a plain cast would
  // typically wrap to 705032704. Range checks in the callers therefore still see it as too large.
  long v = 0;
  if (!IntArgument(value, &v)) return false;
  *out = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v);
  return true;
}

}  // namespace

PyObject* GlyphBadd(PyObject* self, PyObject* args) {
  return RunBoolean(self, args, BooleanKind::kUnion,
                    {msg::kGlyphBaddCount, msg::kGlyphBaddRange, msg::kGlyphBaddType, msg::kGlyphBaddElement});
}

PyObject* GlyphBsubtract(PyObject* self, PyObject* args) {
  // The operand order matters here: the argument is cut out of this glyph, not the reverse.
  return RunBoolean(self, args, BooleanKind::kDifference,
                    {msg::kGlyphBsubtractCount, msg::kGlyphBsubtractRange, msg::kGlyphBsubtractType,
                     msg::kGlyphBsubtractElement});
}

PyObject* GlyphBintersect(PyObject* self, PyObject* args) {
  return RunBoolean(self, args, BooleanKind::kIntersection,
                    {msg::kGlyphBintersectCount, msg::kGlyphBintersectRange, msg::kGlyphBintersectType,
                     msg::kGlyphBintersectElement});
}

// Takes a glyph, a layer of that glyph, a layer of this one and a point with the x and y ratios.
// Besides returning the blend as a new glyph, it rewrites this glyph's outline to the compatible
// form. When the outlines can't be matched it returns None and changes nothing.
PyObject* GlyphBlend(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 4) return RaiseScriptError(msg::kGlyphBlendCount);
  if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(msg::kGlyphBlendType);
  int layer1 = 0, layer2 = 0;
  if (!IntOf(Arg(args, 1), &layer1) || !IntOf(Arg(args, 2), &layer2)) return nullptr;
  if (!IsPoint(Arg(args, 3))) return RaiseScriptError(msg::kGlyphBlendPoint);
  double rx = 0, ry = 0;
  if (!PointGet(Arg(args, 3), &rx, &ry)) return nullptr;
  GLYPH* other = GlyphOf(Arg(args, 0));
  if (!other) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // Layers beyond the last master fall back to it: layer 7 of a glyph with 2 masters becomes 1.
  // Only negative ones are refused.
  if (layer1 > other->masters - 1) layer1 = other->masters - 1;
  if (layer2 > glyph->masters - 1) layer2 = glyph->masters - 1;
  // Negative layers name no master.
  if (layer1 < 0 || layer2 < 0) return RaiseScriptError(msg::kGlyphLayerOutOfRange);
  // The argument is read from a copy: it may be this glyph, which the
  // blend rewrites.
  CONTOUR a(other->masters);
  a.Assign(*other);
  // The matcher writes the argument's geometry into the matched master of
  // the outline it makes compatible; this glyph keeps its own shape. Its
  // outline is matched with every master doubled (master k + m repeats
  // master m), so that the upper copies come back compatible and in their
  // own geometry. Sixteen masters leave no room: there master layer2 takes
  // the argument's geometry.
  const int k = glyph->masters;
  std::unique_ptr<CONTOUR> work = ConvertedOutline(*glyph, k < 16 ? 2 * k : k);
  if (!work) return PyErr_NoMemory();
  int matched = 0;
  std::unique_ptr<CONTOUR> blend = BlendOutlines(&matched, &a, work.get(), layer1, layer2, rx, ry);
  if (!matched) Py_RETURN_NONE;
  // Keeps only the upper copies. With k = 2, work holds masters 0, 1, 0, 1; layer2 is below k, so
  // the argument's geometry lands in the lower pair, and masters 2 and 3 become 0 and 1 of the
  // compatible outline.
  std::unique_ptr<CONTOUR> compatible = std::make_unique<CONTOUR>(k);
  if (k < 16) {
    const NODE* node = work->count > 0 ? work->GetNode(0) : nullptr;
    for (int i = 0; i < work->count; i++, node = node->Next(work->masters)) {
      NODE* copy = compatible->AppendBlankNode(node->header);
      if (!copy) return PyErr_NoMemory();
      // Point needs the master count of the record it addresses: k for the copy, 2 * k for the
      // doubled source.
      for (int p = 0; p < node->PointCount(); p++)
        for (int m = 0; m < k; m++) copy->Point(p, m, k) = node->Point(p, k + m, 2 * k);
    }
  } else {
    compatible = std::move(work);
  }
  if (!ReplaceOutline(glyph, *compatible)) return nullptr;
  // A negative x ratio asks for the matching alone: this glyph has been made compatible by now,
  // and no blend is returned.
  if (!blend || rx < 0) Py_RETURN_NONE;
  // The new glyph has one master, so whatever the blend's master count, ReplaceOutline gives it
  // the blend's master 0.
  auto made = std::make_unique<GLYPH>(1);
  if (!ReplaceOutline(made.get(), *blend)) return nullptr;
  return NewOrphanGlyph(std::move(made));
}

// Accepts no arguments, a destination glyph alone, or width, height and brush, optionally followed
// by a destination and then a layer. Two arguments fit none of these forms. Without a destination
// the glyph itself is overwritten.
PyObject* GlyphDistance(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 2 || n > 5) return RaiseScriptError(msg::kGlyphDistanceCount);
  int width = 10, height = 10, brush = 3, layer = 0;
  PyObject* destination = self;
  if (n == 1) {
    if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(msg::kGlyphDistanceType1);
    destination = Arg(args, 0);
  }
  if (n == 5 && !IntOf(Arg(args, 4), &layer)) return nullptr;
  if (n >= 3) {
    if (!IntOf(Arg(args, 0), &width) || !IntOf(Arg(args, 1), &height) || !IntOf(Arg(args, 2), &brush))
      return nullptr;
  }
  if (n >= 4) {
    if (!IsGlyph(Arg(args, 3))) return RaiseScriptError(msg::kGlyphDistanceType4);
    destination = Arg(args, 3);
  }
  if (brush < 1 || brush > 3) return RaiseScriptError(msg::kGlyphDistanceBrush);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  GLYPH* target = GlyphOf(destination);
  if (!target) return nullptr;
  if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphLayerOutOfRange);

  // The result is moved out so that the engine, which was given the glyph, is gone before the
  // destination is rewritten; the two may be the same glyph. If Build leaves no result, an empty
  // outline takes its place and the destination ends up empty.
  std::unique_ptr<CONTOUR> offset;
  {
    PARALLEL par(glyph, layer);
    par.horizontal = width;
    par.vertical = height;
    par.join = brush;
    par.Build(0);
    offset = std::move(par.result);
  }
  if (!offset) offset = std::make_unique<CONTOUR>(glyph->masters);
  // The contour number of the last node stands for the number of contours. It has to be taken now,
  // since ReplaceOutline may overwrite this very glyph.
  const int contours = ContourOfNode(glyph, glyph->count - 1);
  // The destination keeps its own master count (a font's glyphs share one).
  if (!ReplaceOutline(target, *offset)) return nullptr;
  const int m = layer < target->masters ? layer : layer % target->masters;
  RemoveOverlap(target, m, 0);
  if (ContourOfNode(target, target->count - 1) != contours) {
    SRECT box;
    target->GetBoundingRect(&box, m);
    // The size limit is a twentieth of the box's shorter side, in whole units: a 600 by 700 box
    // gives 30, and a side under 20 gives 0.
    const int w = int(box.xmax) - box.xmin, h = int(box.ymax) - box.ymin;
    target->RemoveSmallContours(0, (w < h ? w : h) / 20);
  }
  Py_RETURN_NONE;
}

PyObject* GlyphInterpolate(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphInterpolateCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // -1 stands for every master. A script can't pass it, because a given layer is held to 0 and up.
  long layer = -1;
  if (n == 2) {
    if (!IntArgument(Arg(args, 1), &layer)) return nullptr;
    if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphInterpolateRange);
  }
  PyObject* moves = Arg(args, 0);
  // The moves are one flat tuple: node index, point, node index, point. The exact check also
  // refuses tuple subclasses such as named tuples.
  if (!PyTuple_CheckExact(moves)) return RaiseScriptError(msg::kGlyphInterpolateTuple);
  const Py_ssize_t size = PyTuple_GET_SIZE(moves);
  if (size % 2 != 0) return RaiseScriptError(msg::kGlyphInterpolateEven);
  if (size == 0) Py_RETURN_NONE;
  std::vector<NODEMOVE> list;
  for (Py_ssize_t i = 0; i < size; i += 2) {
    PyObject* index = PyTuple_GET_ITEM(moves, i);
    PyObject* point = PyTuple_GET_ITEM(moves, i + 1);
    if (!PyNumber_Check(index) || !IsPoint(point)) return RaiseScriptError(msg::kGlyphInterpolatePairs);
    long node = 0;
    if (!IntArgument(index, &node)) return nullptr;
    // Taking int() of the index can run script code, so the glyph is fetched again before its node
    // count is used. The error names the pair, not the tuple position: a bad index at position 4
    // is pair 2.
    glyph = GlyphOf(self);
    if (!glyph) return nullptr;
    if (node < 0 || node >= glyph->count)
      return PyErr_Format(PyExc_RuntimeError, msg::kGlyphInterpolateNode, int(i / 2));
    int32_t x = 0, y = 0;
    if (!PointGetInt(point, &x, &y)) return nullptr;
    NODEMOVE move;
    move.node = int32(node);
    move.to = SPOINT(int16(x), int16(y));
    list.push_back(move);
  }
  glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  const int first = layer < 0 ? 0 : int(layer), last = layer < 0 ? glyph->masters - 1 : int(layer);
  for (int m = first; m <= last; m++) {
    // A fresh copy for each master keeps the positions from before that master's moves, while
    // InterpolateContour changes the glyph itself.
    CONTOUR reference(glyph->masters);
    reference.Assign(*glyph);
    InterpolateContour(glyph, list.data(), int(list.size()), m, &reference);
  }
  Py_RETURN_NONE;
}

// Bends one master through an envelope laid around its box. The points give displacements as
// fractions of half the box's width and height, and force scales them in percent, 100 when absent.
PyObject* GlyphWarp(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 3) return RaiseScriptError(msg::kGlyphWarpCount);
  int layer = 0;
  if (n == 3 && !IntOf(Arg(args, 2), &layer)) return nullptr;
  float force = 100.0f;
  if (n >= 2) {
    PyObject* f = Arg(args, 1);
    if (PyLong_Check(f)) {
      const double v = PyLong_AsDouble(f);
      // -1.0 is also a valid force, so only the pending error tells a failed conversion from it.
      if (v == -1.0 && PyErr_Occurred()) return nullptr;
      force = float(v);
    } else if (PyFloat_Check(f)) {
      force = float(PyFloat_AS_DOUBLE(f));
    } else {
      force = 0.0f;  // any other type is no force
    }
  }
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphWarpRange);
  PyObject* s = Arg(args, 0);
  if (!PyList_Check(s) && !PyTuple_Check(s)) return RaiseScriptError(msg::kGlyphWarpSequence);
  PyRef items(PySequence_Fast(s, msg::kGlyphWarpSequence));
  if (!items) return nullptr;
  if (PySequence_Fast_GET_SIZE(items.get()) != kEnvelopePoints) return RaiseScriptError(msg::kGlyphWarpLength);
  double dx[kEnvelopePoints], dy[kEnvelopePoints];
  // Types are checked for the whole sequence first, and coordinates are read in a second pass.
  for (int i = 0; i < kEnvelopePoints; i++) {
    PyObject* p = PySequence_Fast_GET_ITEM(items.get(), i);
    if (!IsPoint(p)) return RaiseScriptError(msg::kGlyphWarpElement);
  }
  for (int i = 0; i < kEnvelopePoints; i++)
    if (!PointGet(PySequence_Fast_GET_ITEM(items.get(), i), &dx[i], &dy[i])) return nullptr;
  glyph = GlyphOf(self);
  if (!glyph) return nullptr;

  glyph->Changed();
  // LinksToHints works from the glyph, so it has to run while the old outline is still in place.
  if (glyph->hints) glyph->hints->LinksToHints(glyph);
  SRECT box;
  // Without a glyph list the box has no components to look up, which suits a warp that walks only
  // the glyph's own outline.
  glyph->GetBounds(layer, &box, nullptr, 0.0);
  IPOINT points[kEnvelopePoints];
  InitEnvelope(box.xmin, box.ymin, box.xmax, box.ymax, points);
  // ceil(v - 0.5) rounds to the nearest unit with halves going down: a box 501 wide gives 250.5
  // and so 250. With a width of 500, a dx of 0.5 at force 100 moves the point 125 units, and 62 at
  // force 50.
  const double hw = std::ceil((double(box.xmax) - box.xmin) / 2 - 0.5);
  const double hh = std::ceil((double(box.ymax) - box.ymin) / 2 - 0.5);
  const double f = double(force) * 0.01;
  // Displacements beyond the 16-bit plane are held at its edge.
  auto move = [](int32 at, double d) {
    // Comparisons with NaN are false, so a NaN displacement falls through to the last test and
    // leaves the point where it was; converting it to an integer would be undefined.
    const double v = double(at) + std::ceil(d - 0.5);
    return int32(v > 65535.0 ? 65535.0 : v < -65535.0 ? -65535.0 : v != v ? double(at) : v);
  };
  for (int i = 0; i < kEnvelopePoints; i++) {
    points[i].x = move(points[i].x, hw * dx[i] * f);
    points[i].y = move(points[i].y, hh * dy[i] * f);
  }
  CURVE curves[kEnvelopeCurves];
  EnvelopeToCurves(curves, points);
  // Made with the glyph's own master count, so ReplaceOutline can assign it without converting.
  CONTOUR out(glyph->masters);
  {
    // The chain is declared from its end, since each stage takes the address of the next. Segments
    // run the other way: from Iterate to toCurves, then the warp, then the sink that fills `out`.
    // They become curves first because a straight line could not follow a bent envelope.
    SIMPLE_ITERATOR sink(&out);
    WARP_ENVELOPE warp(&sink, VECTOR(box.xmin, box.ymin, box.xmax, box.ymax), curves);
    TO_CURVES_ITERATOR toCurves(&warp);
    glyph->Iterate(&toCurves, layer, 0, 0);
  }
  // Checked before the replacement, so that running out of memory leaves the glyph's outline in
  // place instead of a partial one.
  if (out.error) return PyErr_NoMemory();
  if (!ReplaceOutline(glyph, out)) return nullptr;
  Py_RETURN_NONE;
}
