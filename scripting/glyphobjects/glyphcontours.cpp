// The Glyph methods of the selection and of contours by number.
#include <algorithm>
#include <climits>
#include <string>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/curveconv.h"
#include "outline/cutjoin.h"
#include "outline/filters.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/anchor.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/glyphedit.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/scriptbase.h"

namespace {

// The glyph of a method that takes no argument; null with the error set.
GLYPH* NoArgs(PyObject* self, PyObject* args, const char* countMessage) {
  // The count is checked before the glyph is looked up, so a wrong call on a deleted glyph reports
  // the arguments.
  if (ArgCount(args) != 0) {
    RaiseScriptError(countMessage);
    return nullptr;
  }
  return GlyphOf(self);
}

// The glyph of a method of one integer argument, and the argument as an
// int (held to the int range, so that values beyond it name nothing).
GLYPH* OneInt(PyObject* self, PyObject* args, const char* countMessage, int* out) {
  if (ArgCount(args) != 1) {
    RaiseScriptError(countMessage);
    return nullptr;
  }
  // Clamping instead of casting matters where long is wider than int: 4294967296 would be cut to 0
  // and name the first contour, but clamped it is INT_MAX.
  long v = 0;
  if (!IntArgument(Arg(args, 0), &v)) return nullptr;
  *out = int(std::clamp<long>(v, INT_MIN, INT_MAX));
  // The look-up comes after the conversion because int() of a script object can run that object's
  // own code, and a pointer taken earlier might no longer be valid.
  return GlyphOf(self);
}

PyObject* Int(long v) { return PyLong_FromLong(v); }

// The font of a glyph reached through one, or null.
FONT* FontOfWrapper(PyObject* self) {
  // Null for an orphan and for a closed font, with no script error set, so callers can treat both
  // as having no font.
  PyObject* fw = GlyphFontWrapper(self);
  return fw ? FontOfQuiet(fw) : nullptr;
}

// SelectRect and UnselectRect: the Rect's corners put in order in the
// Rect itself, then every node whose end point in the master lies inside,
// borders included, selected or unselected.
PyObject* MarkInRect(PyObject* self, PyObject* args, bool select, const char* countMessage,
                     const char* rangeMessage, const char* typeMessage) {
  // Does the work of both methods, which differ in the select flag and their messages. The
  // optional second argument is the master whose points are tested; the first master is the
  // default.
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(countMessage);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long layer = 0;
  if (n == 2) {
    if (!IntArgument(Arg(args, 1), &layer)) return nullptr;
    if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(rangeMessage);
  }
  if (!IsRect(Arg(args, 0))) return RaiseScriptError(typeMessage);
  auto* rect = reinterpret_cast<KV_Rect*>(Arg(args, 0));
  double x0, y0, x1, y1;
  if (!PointGet(rect->ll, &x0, &y0) || !PointGet(rect->ur, &x1, &y1)) return nullptr;
  // The swap is written into the caller's Rect, which stays in order afterwards. Corners (100, 0)
  // and (20, 50) become (20, 0) and (100, 50).
  if (x0 > x1 && (!PointSetX(rect->ll, x1) || !PointSetX(rect->ur, x0))) return nullptr;
  if (y0 > y1 && (!PointSetY(rect->ll, y1) || !PointSetY(rect->ur, y0))) return nullptr;
  // Read again after the swap, now as integers truncated toward zero: a right border of 10.7 tests
  // as 10, and a left border of -5.5 as -5.
  int32_t left, bottom, right, top;
  if (!PointGetInt(rect->ll, &left, &bottom) || !PointGetInt(rect->ur, &right, &top)) return nullptr;
  const int M = glyph->masters;
  NODE* node = glyph->GetNode(0);
  // Nodes are stepped through with Next, which needs the master count because the size of a node
  // record depends on it.
  for (int i = 0; i < glyph->count; i++, node = node->Next(M)) {
    // A node without points has no position to test and keeps its selection as it is.
    if (node->PointCount() == 0) continue;
    const SPOINT& p = node->Point(0, int(layer), M);
    if (p.x < left || p.x > right || p.y < bottom || p.y > top) continue;
    if (select)
      node->header |= nSELECTED;
    else
      node->header &= uint16(~nSELECTED);
  }
  Py_RETURN_NONE;
}

}  // namespace

// ---- Selection ----

PyObject* GlyphSelection(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphSelectedCount);
  if (!glyph) return nullptr;
  // The number of selected nodes is not known in advance, so the list starts empty and grows.
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  const NODE* node = glyph->GetNode(0);
  for (int i = 0; i < glyph->count; i++, node = node->Next(glyph->masters)) {
    if (!node->IsSelected()) continue;
    // PyList_Append counts its own reference, so the PyRef still has to release this one; that
    // differs from filling a list with PyList_SET_ITEM.
    PyRef bound(NewBoundNode(self, i));
    if (!bound || PyList_Append(list.get(), bound.get()) != 0) return nullptr;
  }
  return list.release();
}

PyObject* GlyphSelectAll(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphSelectAllCount);
  if (!glyph) return nullptr;
  glyph->SelectAll();
  Py_RETURN_NONE;
}

PyObject* GlyphUnselectAll(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphUnselectAllCount);
  if (!glyph) return nullptr;
  glyph->UnselectAll();
  Py_RETURN_NONE;
}

PyObject* GlyphInvertSelection(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphInvertSelectionCount);
  if (!glyph) return nullptr;
  glyph->InvertSelection();
  Py_RETURN_NONE;
}

PyObject* GlyphIsAnySelected(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphIsAnySelectedCount);
  // Scripts get the integer 1 or 0, not a bool.
  return glyph ? Int(glyph->IsAnySelected() ? 1 : 0) : nullptr;
}

PyObject* GlyphSelectedCount(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphSelectedNumberCount);
  return glyph ? Int(glyph->SelectedCount()) : nullptr;
}

PyObject* GlyphSelectRect(PyObject* self, PyObject* args) {
  return MarkInRect(self, args, true, msg::kGlyphSelectRectCount, msg::kGlyphSelectRectRange,
                    msg::kGlyphSelectRectType);
}

PyObject* GlyphUnselectRect(PyObject* self, PyObject* args) {
  return MarkInRect(self, args, false, msg::kGlyphUnselectRectCount, msg::kGlyphUnselectRectRange,
                    msg::kGlyphUnselectRectType);
}

PyObject* GlyphDeleteSelected(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphDeleteSelectedCount);
  if (!glyph) return nullptr;
  // Each run of selected nodes goes at once; the node after a run keeps its
  // own selection, so it stays.
  for (int i = 0; i < glyph->count;) {
    // After a removal i stays where it is, because the following nodes have moved down to it. Of
    // nodes 0 to 5 with 1, 2 and 4 selected, the first run removes two at position 1, the second
    // removes one at position 2, and 0, 3 and 5 remain.
    if (!glyph->GetNode(i)->IsSelected()) {
      i++;
      continue;
    }
    int end = i + 1;
    while (end < glyph->count && glyph->GetNode(end)->IsSelected()) end++;
    // The count shrinks here, which is why both loops read glyph->count afresh on each pass.
    RemoveGlyphNodes(glyph, i, end - i);
  }
  Py_RETURN_NONE;
}

// ---- Contours ----

PyObject* GlyphGetContoursNumber(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphContoursNumberCount);
  return glyph ? Int(CountContours(glyph)) : nullptr;
}

PyObject* GlyphGetContourBegin(PyObject* self, PyObject* args) {
  int c = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphContourBeginCount, &c);
  // A negative result means that there is no such contour; the methods below test for it before
  // they touch a node.
  return glyph ? Int(ContourBegin(glyph, c)) : nullptr;
}

PyObject* GlyphGetContourLength(PyObject* self, PyObject* args) {
  int c = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphContourLengthCount, &c);
  return glyph ? Int(ContourLength(glyph, c)) : nullptr;
}

PyObject* GlyphFindContour(PyObject* self, PyObject* args) {
  int i = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphFindContourCount, &i);
  return glyph ? Int(ContourOfNode(glyph, i)) : nullptr;
}

PyObject* GlyphSelectContour(PyObject* self, PyObject* args) {
  int c = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphSelectContourCount, &c);
  if (!glyph) return nullptr;
  // Adds to the selection; nodes of other contours keep theirs. For a contour that does not exist
  // the node pointer stays null and the loop does not run.
  const int begin = ContourBegin(glyph, c), length = ContourLength(glyph, c);
  NODE* node = begin >= 0 ? glyph->GetNode(begin) : nullptr;
  for (int i = 0; node && i < length; i++, node = node->Next(glyph->masters)) node->header |= nSELECTED;
  Py_RETURN_NONE;
}

PyObject* GlyphDeleteContour(PyObject* self, PyObject* args) {
  int c = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphDeleteContourCount, &c);
  if (!glyph) return nullptr;
  const int begin = ContourBegin(glyph, c);
  // The length is worked out before the removal starts, while the contour is still whole. An
  // unknown number changes nothing and raises no error.
  if (begin >= 0) RemoveGlyphNodes(glyph, begin, ContourLength(glyph, c));
  Py_RETURN_NONE;
}

PyObject* GlyphReverseContour(PyObject* self, PyObject* args) {
  int c = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphReverseContourCount, &c);
  if (!glyph) return nullptr;
  const int begin = ContourBegin(glyph, c);
  // ReverseContour is given the position of the contour's first node, not the contour's number.
  if (begin >= 0) ReverseContour(glyph, begin);
  Py_RETURN_NONE;
}

PyObject* GlyphReorderContour(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kGlyphReorderContourCount);
  long c = 0, to = 0;
  if (!IntArgument(Arg(args, 0), &c) || !IntArgument(Arg(args, 1), &to)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // A move onto itself, or of a number that cannot be a contour, ends quietly. The upper test also
  // keeps the cast to int below from wrapping.
  if (c == to || c < 0 || c > INT_MAX) Py_RETURN_NONE;
  const int begin = ContourBegin(glyph, int(c));
  if (begin < 0) Py_RETURN_NONE;
  // A number past the last contour moves it to the end, as a negative one.
  const int target = to < 0 || to >= CountContours(glyph) ? -1 : int(to);
  ReorderContour(glyph, begin, target);
  Py_RETURN_NONE;
}

PyObject* GlyphSetStartNode(PyObject* self, PyObject* args) {
  int i = 0;
  GLYPH* glyph = OneInt(self, args, msg::kGlyphSetStartNodeCount, &i);
  if (!glyph) return nullptr;
  // The position is a node's, counted over the whole glyph. One outside the outline is ignored
  // without an error.
  if (i >= 0 && i < glyph->count) SetStartNode(glyph, i, nullptr);
  Py_RETURN_NONE;
}

PyObject* GlyphIsContourClockwise(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphClockwiseCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  long layer = 0, c = 0;
  if (n == 2) {
    // The master is checked before the contour, so a bad master raises an error even when the
    // contour does not exist.
    if (!IntArgument(Arg(args, 1), &layer)) return nullptr;
    if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphClockwiseRange);
  }
  if (!IntArgument(Arg(args, 0), &c)) return nullptr;
  // A number outside the int range is treated as a missing contour, and the method then returns
  // None instead of 1 or 0.
  const int begin = c < 0 || c > INT_MAX ? -1 : ContourBegin(glyph, int(c));
  if (begin < 0) Py_RETURN_NONE;
  return Int(IsContourClockwise(glyph, begin, int(layer)));
}

PyObject* GlyphJoinAll(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphJoinAllCount);
  if (!glyph) return nullptr;
  // For a glyph without an open font the call does nothing and still returns None.
  if (FontOfWrapper(self)) {
    VIEWXFORM view;  // font units are view units
    JoinAll(glyph, &view, 0);
  }
  Py_RETURN_NONE;
}

PyObject* GlyphMakeExtremeNodes(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kGlyphExtremesCount);
  long layer = 0;
  if (n == 1 && !IntArgument(Arg(args, 0), &layer)) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // Checked after the glyph is found, since the limit is its own master count; a glyph with one
  // master accepts only 0.
  if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphExtremesRange);
  // The new outline is that master's in every master.
  if (glyph->masters > 1) glyph->ExpandMaster(int(layer));
  MakeExtremeNodes(glyph, int(layer), 0.2);
  Py_RETURN_NONE;
}

PyObject* GlyphDecompose(PyObject* self, PyObject* args) {
  GLYPH* glyph = NoArgs(self, args, msg::kGlyphDecomposeCount);
  if (!glyph) return nullptr;
  // Components are resolved against the font's glyph list, so a glyph without a font keeps its
  // components.
  if (FONT* font = FontOfWrapper(self)) glyph->Decompose(font->glyphs.get(), 1);
  Py_RETURN_NONE;
}

PyObject* GlyphFindAnchor(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (!glyph->anchors) Py_RETURN_NONE;
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphFindAnchorCount);
  std::string name;
  if (!IsScriptString(Arg(args, 0)) || !ScriptStringToAnsi(Arg(args, 0), &name))
    return RaiseConversionError();
  // A negative index means no anchor of that name, which the script sees as None and not as an
  // error.
  const int index = glyph->anchors->FindAnchor(name.c_str(), false);
  if (index < 0) Py_RETURN_NONE;
  // The anchor as the glyph's anchors list hands it out.
  return GlyphAnchorItem(self, index);
}

PyObject* GlyphPresent(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphPresentCount);
  PyRef code(PyNumber_Long(Arg(args, 0)));
  if (!code) return nullptr;
  // Keeps the low 32 bits of any integer, so a negative or very large number raises no overflow
  // error.
  const auto bits = uint32(PyLong_AsUnsignedLongLongMask(code.get()));
  if (PyErr_Occurred()) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  // The bits 0x100000 and 0x200000 ask about curve nodes and off-curve nodes and are answered here
  // from the outline. One match is enough, so the remaining bits are then not looked at.
  if ((bits & 0x100000) && HasCurveNodes(glyph)) return Int(1);
  if ((bits & 0x200000) && HasOffCurveNodes(glyph)) return Int(1);
  // Both outline bits are removed before the rest is passed on. For 0x100001 a glyph with curve
  // nodes has already answered 1 above; without them HasData is asked about 1 alone.
  return Int(glyph->HasData(bits & ~uint32(0x300000)) ? 1 : 0);
}
