/*
 * Turns script reads and writes of a glyph's attributes into reads and writes of its GLYPH record.
 * Each callback reduces the attribute name to a plain string and walks a chain of comparisons; a
 * name the read side does not recognise goes on to the method look-up. Numbers and texts are
 * copied out, while corner rectangles and TrueType lists are built around a callback that finds
 * their storage through the glyph. The TrueType values sit in a side record, ttData, made the
 * first time one of them is needed, and the writes here that change its outline renew its outline
 * key afterwards.
 */
#include "scripting/glyphobjects/glyphattributes.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "scripting/values/conversions.h"
#include "scripting/containers/countedarrays.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/kerning.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/glyphobjects/anchor.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/glyphobjects/image.h"
#include "scripting/glyphobjects/component.h"
#include "scripting/glyphobjects/link.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/replace.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/scriptbase.h"

namespace {

KV_Glyph* AsGlyph(PyObject* o) { return reinterpret_cast<KV_Glyph*>(o); }

// The names dir() reports. Nothing ties this table to the comparisons in GlyphGetAttr, so a new
// attribute has to be added in both places, and in kWritable too when scripts may set it.
const char* const kAttributes[] = {
    "parent", "index", "nodes", "nodes_number", "layers_number", "name", "note", "customdata",
    "mark", "flags", "handle", "width", "height", "vsb", "unicode", "unicodes", "anchors",
    "hhints", "vhints", "hguides", "vguides", "hlinks", "vlinks", "components", "replace_table",
    "kerning", "image", "image_rect", "rpoint", "advance_width", "advance_height",
    "left_side_bearing", "top_side_bearing", "y_pels", "bounding_box", "number_of_contours",
    "end_points", "points", "instructions", "hdmx"};

// Names refused with the read-only text (three of them without the
// underscores the readable names have).
const char* const kReadOnly[] = {"anchors", "hhints",     "vhints",      "hlinks",     "vlinks",
                                 "nodes",   "components", "replacetable", "layersnumber", "nodesnumber"};

// N is deduced from the array, so a table can grow without a count being kept beside it. The match
// is exact, case included.
template <size_t N>
bool In(const char* const (&names)[N], const std::string& n) {
  for (const char* name : names)
    if (n == name) return true;
  return false;
}

// The glyph's font, when it belongs to one, for the look-ups that renaming
// and new Unicode values invalidate.
FONT* FontOfGlyph(PyObject* self) {
  // A null result is normal here: an orphan has no Font wrapper, and the quiet look-up raises no
  // script error for a closed font. Callers then simply skip the font's part of the work.
  PyObject* fw = GlyphFontWrapper(self);
  return fw ? FontOfQuiet(fw) : nullptr;
}

// Gives the glyph's TrueType record and makes it when missing, so it does not return null. Even
// reading an attribute such as advance_width therefore creates the record.
TTGLYPHDATA* TrueTypeData(GLYPH* glyph) {
  if (!glyph->ttData) {
    // Made for the glyph as it is; its advances of 0 are none of the
    // glyph's until a script sets them.
    glyph->ttData = std::make_unique<TTGLYPHDATA>();
    // The key ties the new record to the outline present at this moment.
    glyph->ttData->outlineKey = glyph->OutlineKey();
    // Marks the advances as not yet set by a script; GlyphSetAttr tests this mark to decide
    // whether to fill them from the glyph's metrics first.
    glyph->ttData->metricsFor = TTGLYPHDATA::kMetricsGlyph;
  }
  return glyph->ttData.get();
}

// A script that writes the record's points describes the outline the
// glyph has now.
void TrueTypeOutlineWritten(GLYPH* glyph) {
  // Without a record there is no key to renew, and none is made just for that.
  if (glyph->ttData) glyph->ttData->outlineKey = glyph->OutlineKey();
}

// The glyph's stored TrueType lists, as the count-prefixed views reach
// them (the record made when missing).
enum : intptr_t { kTTInstructions, kTTDeviceWidths };

// One callback serves two byte lists; the number given when the view was made selects the
// instructions or the hdmx bytes, which are kept in the member extra. Null means that GlyphOf has
// already set the error.
std::vector<uint8_t>* GlyphTrueTypeBytes(PyObject* parent, intptr_t which) {
  GLYPH* glyph = GlyphOf(parent);
  if (!glyph) return nullptr;
  TTGLYPHDATA* tt = TrueTypeData(glyph);
  return which == kTTInstructions ? &tt->Instructions() : &tt->extra;
}

std::vector<TTPOINT>* GlyphPoints(PyObject* parent, intptr_t) {
  GLYPH* glyph = GlyphOf(parent);
  return glyph ? &TrueTypeData(glyph)->Points() : nullptr;
}

std::vector<uint16_t>* GlyphEndPoints(PyObject* parent, intptr_t) {
  GLYPH* glyph = GlyphOf(parent);
  return glyph ? &TrueTypeData(glyph)->EndPoints() : nullptr;
}

// The contour count follows its list.
void GlyphEndPointsChanged(PyObject* parent, intptr_t) {
  // The quiet look-up fits a callback that returns nothing and so could not report an error. The
  // count is kept in a field of its own beside the list, so number_of_contours would go stale if
  // this were not run after the list changed.
  GLYPH* glyph = GlyphOfQuiet(parent);
  if (glyph && glyph->ttData) glyph->ttData->endPointCount = int16(glyph->ttData->EndPoints().size());
}

// Corner pairs of the two Rects, each lower left then upper right: the
// image rectangle's and the TrueType bounding box's.
enum : Py_ssize_t {
  // CornerRect asks for a corner and the one numbered next, so each upper right must stay directly
  // after its lower left.
  kImageLowerLeft = 0,
  kImageUpperRight = 1,
  kBoxLowerLeft = 2,
  kBoxUpperRight = 3
};

// Returns the address of the x value of a corner, with y expected in the 16 bits right after it:
// box[0] and box[1] are the lower left, box[2] and box[3] the upper right. The address is looked
// up anew through the glyph, and is null when the glyph is gone or has no TrueType record.
void* CornerOf(PyObject* owner, Py_ssize_t which) {
  GLYPH* glyph = GlyphOfQuiet(owner);
  if (!glyph) return nullptr;
  switch (which) {
    case kImageLowerLeft: return &glyph->imageRect.xmin;
    case kImageUpperRight: return &glyph->imageRect.xmax;
    case kBoxLowerLeft: return glyph->ttData ? &glyph->ttData->box[0] : nullptr;
    case kBoxUpperRight: return glyph->ttData ? &glyph->ttData->box[2] : nullptr;
    default: return nullptr;
  }
}

// Builds a Rect whose corners are views into the glyph, not copies, so a script that changes a
// corner changes the glyph. If one view cannot be made, the PyRef of the other releases it.
PyObject* CornerRect(PyObject* self, Py_ssize_t first) {
  PyRef ll(NewPointView(POINT_SHORT, self, CornerOf, first, nullptr));
  PyRef ur(NewPointView(POINT_SHORT, self, CornerOf, first + 1, nullptr));
  if (!ll || !ur) return nullptr;
  return NewRectOfCorners(ll.release(), ur.release());
}

// The four corners of a Rect as integers (doubles truncated toward zero).
bool RectCorners(PyObject* rect, int16 out[4]) {
  auto* r = reinterpret_cast<KV_Rect*>(rect);
  int32_t x0, y0, x1, y1;
  if (!PointGetInt(r->ll, &x0, &y0) || !PointGetInt(r->ur, &x1, &y1)) return false;
  // Going through the unsigned types keeps the low 16 bits without a range error: 70000 is stored
  // as 4464, and 40000 as -25536.
  out[0] = int16(uint16_t(uint32_t(x0)));
  out[1] = int16(uint16_t(uint32_t(y0)));
  out[2] = int16(uint16_t(uint32_t(x1)));
  out[3] = int16(uint16_t(uint32_t(y1)));
  return true;
}

// Separates a text that is absent, which reads as None, from one that is present but empty.
PyObject* TextOrNone(const char* text) {
  if (!text) Py_RETURN_NONE;
  return AnsiToScriptString(text);
}

// The list is a fresh copy, so appending to it in a script leaves the glyph alone; the changed
// list has to be assigned back to unicodes.
PyObject* Unicodes(const GLYPH* glyph) {
  const int n = glyph->GetUnicodeCount();
  PyRef list(PyList_New(n));
  if (!list) return nullptr;
  for (int i = 0; i < n; i++) {
    PyObject* v = PyLong_FromLong(glyph->GetUnicode(i));
    if (!v) return nullptr;
    // PyList_SET_ITEM takes over the reference, so v is not released here. On an early return the
    // list frees what it holds so far, as slots still empty are allowed then.
    PyList_SET_ITEM(list.get(), i, v);
  }
  return list.release();
}

// Makes a new list with one wrapper per node on each read. The wrappers are bound to the glyph and
// a position, so each of them presents the glyph's own node, while changes to the list itself do
// not reach the outline.
PyObject* Nodes(PyObject* self, const GLYPH* glyph) {
  PyRef list(PyList_New(glyph->count));
  if (!list) return nullptr;
  for (int i = 0; i < glyph->count; i++) {
    PyObject* node = NewBoundNode(self, i);
    if (!node) return nullptr;
    PyList_SET_ITEM(list.get(), i, node);
  }
  return list.release();
}

// The Unicode value a name stands for: the name table's, else a
// "uniXXXX" name's; -1 for none.
int32 UnicodeOfName(const std::string& name) {
  // When a name table is loaded its answer is final, even if it is -1; the spelling of the name is
  // examined only when there is no table.
  if (g_nameTable) return g_nameTable->FindUnicode(name.c_str());
  // Only the four characters after the prefix count and anything later is ignored, so
  // "uni0041.alt" gives 65. For "uni00C4" v runs 0, 0, 12, 196.
  if (name.size() >= 7 && name.compare(0, 3, "uni") == 0) {
    int32 v = 0;
    for (size_t i = 3; i < 7; i++) {
      const int c = std::tolower(static_cast<unsigned char>(name[i]));
      // One character that is not a hex digit makes the whole name stand for nothing.
      if (!std::isxdigit(c)) return -1;
      v = v * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
  }
  return -1;
}

// Replaces all the Unicode values from a sequence that may mix numbers, glyph names and Uni
// objects.
int WriteUnicodes(PyObject* self, GLYPH* glyph, PyObject* value) {
  // A string is a sequence too and would otherwise be taken apart character by character.
  if (!PySequence_Check(value) || IsScriptString(value))
    return RaiseScriptErrorStatus(msg::kGlyphUnicodesSequence);
  PyRef items(PySequence_Fast(value, msg::kGlyphUnicodesSequence));
  if (!items) return -1;
  // The old values go before the elements are looked at, so after a refused element the glyph has
  // just the new values added up to there. Assigning a glyph's own unicodes back works because
  // reading them gave a separate list.
  glyph->ClearUnicodes();
  int status = 0;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
  for (Py_ssize_t i = 0; i < n && status == 0; i++) {
    PyObject* e = PySequence_Fast_GET_ITEM(items.get(), i);
    int32 v = -1;
    if (IsScriptNumber(e)) {
      PyRef k(PyNumber_Long(e));
      if (!k) {
        status = -1;
        break;
      }
      // Keeps the low 16 bits: 65601 becomes 65, and -1 becomes 0xFFFF, which the test below
      // drops.
      v = int32(uint16_t(PyLong_AsUnsignedLongLongMask(k.get())));
    } else if (IsScriptString(e)) {
      std::string name;
      if (ScriptStringToAnsi(e, &name)) v = UnicodeOfName(name);
    } else if (IsUni(e)) {
      v = UniValue(e);
    } else {
      status = RaiseScriptErrorStatus(msg::kGlyphUnicodesElement);  // the earlier values stay
      break;
    }
    // A name without a Unicode value is passed over silently; it does not stop the rest of the
    // list.
    if (v < 0 || v == 0xFFFF) continue;
    glyph->AddUnicode(v);  // skips a value already there, keeps at most 64
  }
  // Runs after a failed element as well, because the values have already changed by then.
  if (FONT* font = FontOfGlyph(self)) font->ClearNameIndex();
  return status;
}

// An int value of an attribute write: its low bits; TypeError for any
// other type.
bool IntBits(PyObject* value, uint64_t* out) {
  // Stricter than IntArgument: a float or a numeric string is refused here, not converted.
  if (!IsScriptInt(value)) {
    RaiseConversionError();
    return false;
  }
  *out = PyLong_AsUnsignedLongLongMask(value);
  return !PyErr_Occurred();
}

// Shared by name and note. The text ends at its first zero byte, since the setters take a C
// string, and is cut to 1023 bytes.
int WriteText(PyObject* self, GLYPH* glyph, PyObject* value, bool isName) {
  std::string text;
  if (!IsScriptString(value) || !ScriptStringToAnsi(value, &text)) return RaiseConversionErrorStatus();
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  if (text.size() > 1023) text.resize(1023);
  if (isName) {
    glyph->SetGlyphName(text.c_str());
    // The font finds glyphs by name through an index that still has the old name, so it is dropped
    // after the change. A note is not part of that index.
    if (FONT* font = FontOfGlyph(self)) font->ClearNameIndex();
  } else {
    glyph->SetNote(text.c_str());
  }
  return 0;
}

int WriteCustomData(GLYPH* glyph, PyObject* value) {
  // None empties the data, and empty data reads as None, so assigning an empty bytes value also
  // reads back as None.
  if (value == Py_None) {
    glyph->customData.clear();
    return 0;
  }
  std::string bytes;
  // Anything but bytes or None is refused and leaves the data as it was.
  if (!ScriptBytesValue(value, &bytes)) return RaiseConversionErrorStatus();
  glyph->customData.assign(bytes.begin(), bytes.end());
  return 0;
}

// Sets the contour count and fits the end point list to it. With the list 3, 7, 11, a count of 2
// leaves 3, 7, and a count of 4 gives 3, 7, 11, 0.
int WriteNumberOfContours(TTGLYPHDATA* tt, int16 n) {
  // The list keeps the entries it had up to the new count; new ones are 0.
  tt->EndPoints().resize(n > 0 ? size_t(n) : 0);
  tt->endPointCount = n;
  return 0;
}

}  // namespace

// Each value is worked out from the record at the time of the read. The comparisons come before
// the method look-up, so an attribute hides a method of the same name.
PyObject* GlyphGetAttr(PyObject* self, PyObject* name) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;  // a deleted glyph refuses every attribute and method
  KV_Glyph* g = AsGlyph(self);
  const std::string n = AttributeName(name);
  if (n == "parent") {
    if (!g->font) Py_RETURN_NONE;
    return NewFontOf(g->font);
  }
  if (n == "index") return PyLong_FromLong(g->index);
  if (n == "nodes") return Nodes(self, glyph);
  if (n == "nodes_number") return PyLong_FromLong(glyph->count);
  if (n == "layers_number") return PyLong_FromLong(glyph->masters);
  if (n == "name") return TextOrNone(glyph->GetName());
  if (n == "note") return TextOrNone(glyph->note.get());
  if (n == "customdata") {
    if (glyph->customData.empty()) Py_RETURN_NONE;
    return BytesToScript(glyph->customData.data(), glyph->customData.size());
  }
  if (n == "mark") return PyLong_FromLong(glyph->mark);
  // Scripts see the low half of the state; the write side leaves the upper half as it was.
  if (n == "flags") return PyLong_FromLong(long(glyph->state & 0xFFFF));
  if (n == "handle") return PyLong_FromLong(glyph->activeNode);
  if (n == "width") return PyLong_FromLong(glyph->Metrics(0).x);
  // The second metric is stored with the vertical bearing included, so it is taken off here and
  // added again on a write. A stored 880 with a vsb of 120 reads as a height of 760.
  if (n == "height") return PyLong_FromLong(long(glyph->Metrics(0).y) - glyph->vsb[0]);
  if (n == "vsb") return PyLong_FromLong(glyph->vsb[0]);
  if (n == "unicode") {
    if (glyph->GetUnicodeCount() == 0) Py_RETURN_NONE;
    return PyLong_FromLong(glyph->GetUnicode(0));
  }
  if (n == "unicodes") return Unicodes(glyph);
  if (n == "anchors") return GlyphAnchorsView(self);
  // One view function serves each pair of names; the first letter picks the vertical one.
  if (n == "hhints" || n == "vhints") return GlyphHintsView(self, n[0] == 'v');
  if (n == "hguides" || n == "vguides") return GlyphGuidesView(self, n[0] == 'v');
  if (n == "hlinks") return GlyphLinksView(self, 0);
  if (n == "vlinks") return GlyphLinksView(self, 1);
  if (n == "components") return GlyphComponentsView(self);
  if (n == "replace_table") return GlyphReplaceView(self);
  if (n == "kerning") return NewKerningArray(self);
  if (n == "end_points") return NewVSSWordArray(self, GlyphEndPoints, 0, GlyphEndPointsChanged);
  if (n == "instructions") return NewVSSByteArray(self, GlyphTrueTypeBytes, kTTInstructions);
  if (n == "hdmx") return NewVSBByteArray(self, GlyphTrueTypeBytes, kTTDeviceWidths);
  if (n == "points") return NewVSSTTPointArray(self, GlyphPoints, 0);
  if (n == "image") return NewImageCopy(&glyph->image);
  if (n == "image_rect") return CornerRect(self, kImageLowerLeft);
  if (n == "rpoint") return NewPointOfKind(POINT_SHORT, glyph->rpoint.x, glyph->rpoint.y);
  if (n == "advance_width") return PyLong_FromLong(TrueTypeData(glyph)->advanceX);
  if (n == "advance_height") return PyLong_FromLong(TrueTypeData(glyph)->advanceY);
  if (n == "left_side_bearing") return PyLong_FromLong(TrueTypeData(glyph)->bearingX);
  if (n == "top_side_bearing") return PyLong_FromLong(TrueTypeData(glyph)->bearingY);
  if (n == "y_pels") return PyLong_FromLong(TrueTypeData(glyph)->flag);
  if (n == "number_of_contours") return PyLong_FromLong(TrueTypeData(glyph)->endPointCount);
  if (n == "bounding_box") {
    // The call is made for its effect: without a record CornerOf would have no box to point at.
    TrueTypeData(glyph);
    return CornerRect(self, kBoxLowerLeft);
  }
  return ReadMethodOrFail(self, name);
}

// Names are refused before the glyph is looked up, so a read-only or unknown name gives its own
// message even on a deleted glyph. Returns 0, or -1 with the error set.
int GlyphSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kGlyphReadOnlyParent);
  if (In(kReadOnly, n)) return RaiseScriptErrorStatus(FormatText(msg::kGlyphReadOnly, n.c_str()).c_str());
  static const char* const kWritable[] = {
      "name", "note", "customdata", "mark", "flags", "handle", "width", "height", "vsb", "unicode",
      "unicodes", "kerning", "image", "image_rect", "rpoint", "advance_width", "advance_height",
      "left_side_bearing", "top_side_bearing", "y_pels", "bounding_box", "number_of_contours",
      "end_points", "points", "instructions", "hdmx"};
  if (!In(kWritable, n)) return RaiseScriptErrorStatus(FormatText(msg::kGlyphNoAttribute, n.c_str()).c_str());
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return -1;
  // Python passes a null value for a del statement. This has to come before the branches below,
  // which all use the value.
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (n == "end_points" || n == "instructions" || n == "hdmx" || n == "points") {
    TrueTypeData(glyph);  // made before the value is looked at
    if (n == "points") {
      const int r = AssignVSSTTPoints(value, self, GlyphPoints, 0);
      // Renewed only after a successful assignment, so that the key goes with the points just
      // written.
      if (r == 0) TrueTypeOutlineWritten(glyph);
      return r;
    }
    if (n == "instructions") return AssignVSSBytes(value, self, GlyphTrueTypeBytes, kTTInstructions);
    if (n == "hdmx") return AssignVSBBytes(value, self, GlyphTrueTypeBytes, kTTDeviceWidths);
    if (AssignVSSWords(value, self, GlyphEndPoints, 0) != 0) return -1;
    // The assignment is not given the change callback that the view gets, so the contour count is
    // brought up to date by hand.
    GlyphEndPointsChanged(self, 0);
    TrueTypeOutlineWritten(glyph);
    return 0;
  }
  if (n == "name" || n == "note") return WriteText(self, glyph, value, n == "name");
  if (n == "customdata") return WriteCustomData(glyph, value);
  if (n == "image") {
    // The glyph takes a copy of the bits; where it shows them (image_rect)
    // stays.
    if (!IsImage(value)) return RaiseScriptErrorStatus(msg::kGlyphImage);
    // CopyTo reports failure by throwing an int. It is caught here because a C++ exception must
    // not pass through the interpreter's C code; the script gets a MemoryError.
    try {
      ImageOf(value)->CopyTo(&glyph->image);
    } catch (int) {
      PyErr_NoMemory();
      return -1;
    }
    return 0;
  }
  if (n == "unicodes") return WriteUnicodes(self, glyph, value);
  if (n == "kerning") return AssignGlyphKerning(self, value);
  if (n == "image_rect") {
    if (!IsRect(value)) return RaiseScriptErrorStatus(msg::kGlyphImageRect);
    int16 c[4];
    // The corners are gathered in a local array first, so a Rect that cannot be read leaves the
    // stored one unchanged.
    if (!RectCorners(value, c)) return -1;
    glyph->imageRect.xmin = c[0];
    glyph->imageRect.ymin = c[1];
    glyph->imageRect.xmax = c[2];
    glyph->imageRect.ymax = c[3];
    return 0;
  }
  if (n == "rpoint") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kGlyphRPoint);
    int32_t x, y;
    if (!PointGetInt(value, &x, &y)) return -1;
    glyph->rpoint = SPOINT(int16(uint16_t(uint32_t(x))), int16(uint16_t(uint32_t(y))));
    return 0;
  }
  // For these names tt is set, and the non-null pointer later also serves as the sign that a
  // TrueType value is being written.
  const bool trueType = n == "advance_width" || n == "advance_height" || n == "left_side_bearing" ||
                        n == "top_side_bearing" || n == "y_pels" || n == "bounding_box" ||
                        n == "number_of_contours";
  // The TrueType record is made before the value is looked at.
  TTGLYPHDATA* tt = trueType ? TrueTypeData(glyph) : nullptr;
  if (n == "bounding_box") {
    if (!IsRect(value)) return RaiseScriptErrorStatus(msg::kGlyphBoundingBox);
    int16 c[4];
    if (!RectCorners(value, c)) return -1;
    // The order of RectCorners, x and y of the lower left and then of the upper right, is the
    // order of the box.
    std::memcpy(tt->box, c, sizeof c);
    return 0;
  }
  uint64_t bits = 0;
  if (!IntBits(value, &bits)) return -1;
  const auto low16 = int16(uint16_t(bits));
  if (tt) {
    // The record's advances set from a script are the glyph's TrueType
    // advances (until the glyph's own metrics change).
    const bool advances = n == "advance_width" || n == "advance_height" || n == "top_side_bearing";
    // Setting one advance makes the record's advances count as a whole, so the others are filled
    // in first. With metrics 600 and 880, a vsb of 120 and a box top of 700, writing advance_width
    // 650 leaves advanceX 650, advanceY 760 and bearingY 180.
    if (advances && tt->metricsFor == TTGLYPHDATA::kMetricsGlyph) {
      // The other advances of a new record are the glyph's, in its units.
      tt->advanceX = uint16(glyph->Metrics(0).x);
      const int16 origin = glyph->Metrics(0).y;
      // A vertical metric of 0 is taken as none, and both vertical values then become 0 instead of
      // a difference from 0.
      tt->advanceY = origin != 0 ? uint16(int16(origin - glyph->vsb[0])) : 0;
      tt->bearingY = origin != 0 && tt->box[3] >= tt->box[1] ? int16(origin - tt->box[3]) : 0;
    }
    if (n == "advance_width") tt->advanceX = uint16(bits);
    if (n == "advance_height") tt->advanceY = uint16(bits);
    if (n == "left_side_bearing") tt->bearingX = low16;
    if (n == "top_side_bearing") tt->bearingY = low16;
    if (n == "y_pels") tt->flag = uint8(bits);
    // Must follow the assignments above, so that the record is bound with its new values. The left
    // side bearing is not among the advances and does not bind it.
    if (advances) glyph->BindTTMetrics();
    if (n == "number_of_contours") {
      const int r = WriteNumberOfContours(tt, low16);
      if (r == 0) TrueTypeOutlineWritten(glyph);
      return r;
    }
    return 0;
  }
  if (n == "mark") glyph->mark = uint16(bits);
  // Replaces the low 16 bits only: a state of 0x00050003 written with 0x10 becomes 0x00050010.
  if (n == "flags") glyph->state = (glyph->state & 0xFFFF0000u) | uint32(bits & 0xFFFF);
  if (n == "handle") glyph->activeNode = int32(uint32(bits));
  if (n == "width") glyph->Metrics(0).x = low16;
  // The reverse of the read: with a vsb of 120, a height of 700 is stored as 820. Writing vsb
  // later leaves that 820 alone, so the height read then changes.
  if (n == "height") glyph->Metrics(0).y = int16(uint16_t(uint64_t(bits) + uint64_t(int64_t(glyph->vsb[0]))));
  if (n == "vsb") glyph->vsb[0] = low16;
  if (n == "unicode") {
    // Writes the first Unicode value, the one that reading unicode gives back.
    glyph->SetUnicode(uint16(bits), 0);
    if (FONT* font = FontOfGlyph(self)) font->ClearNameIndex();
  }
  return 0;
}

// Lists the fixed names without looking at the glyph, so dir() also works on a wrapper whose glyph
// is gone.
PyObject* GlyphDir(PyObject* self, PyObject*) {
  return DirWithAttributes(self, kAttributes, int(sizeof kAttributes / sizeof kAttributes[0]));
}
