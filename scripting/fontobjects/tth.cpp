/*
 * Exposes a TrueType hinting interpreter to scripts as the TTH object, whose items are the
 * commands of its program. The object keeps two pairs of wrappers: the creation glyph and font,
 * which the attributes return, and the work glyph and font, which Init can replace. BOUND_RECORDS
 * turns the work pair into raw record pointers in the interpreter for one call and clears them
 * afterwards. Methods that load, sort, edit or run the program do so inside TthChangeProgram,
 * which compares the commands before and after and gives wrappers of vanished commands a clone of
 * their own.
 */
#include "scripting/fontobjects/tth.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "scripting/containers/ttharrays.h"
#include "scripting/containers/valuearrays.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/tthcommand.h"
#include "scripting/fontobjects/tthpoint.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Null until SetupTTHType succeeds; until then NewTTH refuses and IsTTH answers false.
PyTypeObject* g_tthType = nullptr;

// The records of a Glyph and a Font wrapper (either may be null); false
// with RuntimeError set when a wrapper's record is gone.
bool Records(PyObject* glyph, PyObject* font, GLYPH** g, FONT** f) {
  *g = nullptr;
  *f = nullptr;
  // Stops at the first record that is gone, so after a failure the font may not have been looked
  // up at all.
  if (glyph && !(*g = GlyphOf(glyph))) return false;
  if (font && !(*f = FontOf(font))) return false;
  return true;
}

// For the length of one interpreter call: its glyph and font set from the
// wrappers, cleared again when the call is over.
class BOUND_RECORDS {
 public:
  // Binding happens in the initialiser, so a caller that passes required as true has to test ok()
  // before it uses the interpreter.
  BOUND_RECORDS(PyObject* tth, bool required) : tth_(tth), ok_(TthBindRecords(tth, required)) {}
  // Runs on each way out of the calling method, early returns included, and also after a binding
  // that failed.
  ~BOUND_RECORDS() { TthUnbindRecords(tth_); }
  // A copy would clear the pointers when it is destroyed, while the first object still counts on
  // them.
  BOUND_RECORDS(const BOUND_RECORDS&) = delete;
  BOUND_RECORDS& operator=(const BOUND_RECORDS&) = delete;
  bool ok() const { return ok_; }

 private:
  // A plain pointer without a reference: the object has to outlive this one, which holds for the
  // self of a running method.
  PyObject* tth_;
  bool ok_;
};

PyObject* NewTTH(PyObject* glyph, PyObject* font) {
  GLYPH* g = nullptr;
  FONT* f = nullptr;
  // The records are checked before anything is allocated, so a failure here has nothing to undo.
  if (!Records(glyph, font, &g, &f)) return nullptr;
  if (!g_tthType) return RaiseScriptError("The scripting module is not running");
  auto* t = PyObject_New(KV_TTH, g_tthType);
  if (!t) return nullptr;
  // Two references each, one for the creation member and one for the work member. Init may replace
  // a work member alone, and Dealloc releases all four separately.
  Py_XINCREF(glyph);
  Py_XINCREF(font);
  Py_XINCREF(glyph);
  Py_XINCREF(font);
  t->glyph = t->workGlyph = glyph;
  t->font = t->workFont = font;
  // PyObject_New leaves the members after the object header unset, so each pointer that Dealloc
  // will read is given a value here.
  t->interpreter = new TTH_INTERPRETER();
  t->liveCommands = new std::vector<PyObject*>();
  t->interpreter->Attach(g, f);
  // Attach was given raw record pointers; they are taken out again because a record may die before
  // the next call.
  TthUnbindRecords(reinterpret_cast<PyObject*>(t));
  return reinterpret_cast<PyObject*>(t);
}

PyObject* Create(PyObject*, PyObject* args) {
  switch (ArgCount(args)) {
    case 0:
      return NewTTH(nullptr, nullptr);
    case 1: {
      PyObject* g = Arg(args, 0);
      if (!IsGlyph(g)) return RaiseScriptError(msg::kTthCreateGlyph);
      // With a glyph alone, the font is the one GlyphFontWrapper names for it.
      return NewTTH(g, GlyphFontWrapper(g));
    }
    case 2:
      // The font is checked first, so when both arguments are wrong the font's message is the one
      // raised.
      if (!IsFont(Arg(args, 1))) return RaiseScriptError(msg::kTthCreateFont);
      if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(msg::kTthCreateGlyph);
      return NewTTH(Arg(args, 0), Arg(args, 1));
    default:
      return RaiseScriptError(msg::kTthCreateCount);
  }
}

// Deletes the interpreter and the list of live commands, then drops the four wrapper references.
// The type is read at the start because self is freed before the type's own reference is given
// back.
void Dealloc(PyObject* self) {
  KV_TTH* t = AsTTH(self);
  PyTypeObject* type = Py_TYPE(self);
  delete t->interpreter;
  t->interpreter = nullptr;
  delete t->liveCommands;  // attached commands hold the object: none is left
  // TthForgetCommand takes a null list as a sign that there is nothing left to remove from.
  t->liveCommands = nullptr;
  Py_CLEAR(t->workGlyph);
  Py_CLEAR(t->workFont);
  Py_CLEAR(t->glyph);
  Py_CLEAR(t->font);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* Repr(PyObject* self) {
  KV_TTH* t = AsTTH(self);
  std::string glyphName = "None", fontName = "None";
  // Names the creation glyph and font, not the work pair. A wrapper whose record is gone prints as
  // None, the same as no wrapper, while a record without a name prints as an empty quoted name.
  if (GLYPH* g = t->glyph ? GlyphOfQuiet(t->glyph) : nullptr)
    glyphName = std::string("\"") + (g->GetName() ? g->GetName() : "") + "\"";
  if (FONT* f = t->font ? FontOfQuiet(t->font) : nullptr)
    fontName = std::string("\"") + (f->info.font_name ? f->info.font_name.get() : "") + "\"";
  return AnsiToScriptString(FillFields(msg::kTthRepr, {glyphName, fontName}).c_str());
}

// ---- The program as the object's items ----

Py_ssize_t Length(PyObject* self) { return TthInterpreter(self)->Count(); }

PyObject* Item(PyObject* self, Py_ssize_t i) {
  TTH_INTERPRETER* in = TthInterpreter(self);
  // Negative indexes have been counted from the end by the time they arrive here, so one that is
  // still negative lies outside. The IndexError also ends a for loop, because Python iterates a
  // type without an iterator slot by calling this one with 0, 1, 2 and so on.
  if (i < 0 || i >= in->Count()) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  return NewAttachedTthCommand(self, self, i, in->At(int(i)));
}

// The old command leaves the program and is deleted; a live wrapper of it
// keeps a clone.
int AssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  // Python calls the assignment slot with a null value for del; the program has no deletion by
  // index.
  if (!value) return RaiseScriptErrorStatus(msg::kTthDeleteItem);
  TTH_INTERPRETER* in = TthInterpreter(self);
  if (i < 0 || i >= in->Count()) return 0;
  if (!IsTTHCommand(value)) return RaiseScriptErrorStatus(msg::kTthSetItem);
  // The program gets a clone, so the command behind the assigned wrapper stays its own. The clone
  // is made before the program is touched, and a failure leaves the old command in place.
  std::unique_ptr<TTH_COMMAND> copy = CloneTthCommand(TthCommandOf(value));
  if (!copy) return RaiseRecordGone(), -1;
  // The move destroys the old command, so it has to happen inside TthChangeProgram, which copies
  // that command for its live wrappers beforehand.
  TthChangeProgram(self, [&] { in->commands[size_t(i)] = std::move(copy); });
  return 0;
}

// ---- Attributes ----

// The stem list a name writes, or null.
std::vector<int>* StemList(TTH_INTERPRETER* in, const std::string& n) {
  if (n == "hstems") return &in->hstemPixels;
  if (n == "vstems") return &in->vstemPixels;
  if (n == "base_hstems") return &in->hstemWidths;
  if (n == "base_vstems") return &in->vstemWidths;
  return nullptr;
}

// The stem lists in the order of their tags.
const char* const kStemNames[] = {"hstems", "vstems", "base_hstems", "base_vstems"};

// Finds the list from its tag on each access. A view therefore holds no address into the
// interpreter, only its owner and a number from 0 to 3.
std::vector<int>* StemListOf(PyObject* owner, intptr_t tag) {
  return tag >= 0 && tag < 4 ? StemList(TthInterpreter(owner), kStemNames[tag]) : nullptr;
}

// The zone lists in the order of their numbers: a view's items are Hints
// of one master, a position and a width each.
const char* const kZoneNames[] = {"top_zones", "bottom_zones", "base_top_zones", "base_bottom_zones"};

// The numbers follow kZoneNames, since GetAttr passes the index of the matching name. Changing the
// order in one place without the other would make an attribute show another zone list.
std::vector<SHINT>* ZoneListOf(PyObject* owner, int32_t which) {
  TTH_INTERPRETER* in = TthInterpreter(owner);
  switch (which) {
    case 0: return &in->topZones;
    case 1: return &in->bottomZones;
    case 2: return &in->fontTopZones;
    case 3: return &in->fontBottomZones;
    default: return RaiseRecordGone(), nullptr;
  }
}

const HINT_ZONE_LIST kZoneLists = {ZoneListOf};

// None (or a deletion) empties the list; a sequence of ints replaces it.
// Every item is checked first: a refusal leaves the list as it was.
int WriteStems(std::vector<int>* list, PyObject* value) {
  if (!value || value == Py_None) {
    list->clear();
    // clear() keeps the capacity; this asks for the storage back as well.
    list->shrink_to_fit();
    return 0;
  }
  if (!PySequence_Check(value)) return RaiseConversionErrorStatus();
  // Gives lists and tuples as they are and turns other sequences into a list, so the loop below
  // can read items by position.
  PyRef items(PySequence_Fast(value, msg::kTypeError));
  if (!items) return -1;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
  // Values collect here and replace the list in one move after the last item has passed.
  std::vector<int> fresh;
  fresh.reserve(size_t(n));
  for (Py_ssize_t k = 0; k < n; ++k) {
    PyObject* x = PySequence_Fast_GET_ITEM(items.get(), k);
    int32_t v = 0;
    if (!IsScriptInt(x)) return RaiseConversionErrorStatus();
    if (!ScriptIntToInt32(x, &v)) {
      PyErr_SetString(PyExc_OverflowError, "a stem width is a 32-bit integer");
      return -1;
    }
    fresh.push_back(v);
  }
  *list = std::move(fresh);
  return 0;
}

// Gives the point view the address of two adjacent 16-bit values. The size is checked at compile
// time and the distance at run time, because the view reaches y by stepping on from x.
void* ZeroPoint(PyObject* owner, Py_ssize_t) {
  TTH_INTERPRETER* in = TthInterpreter(owner);
  static_assert(sizeof in->originX == 2 && sizeof in->originY == 2);
  // The zero point is the pair (originX, originY), laid out side by side.
  if (reinterpret_cast<char*>(&in->originY) - reinterpret_cast<char*>(&in->originX) != 2) return nullptr;
  return &in->originX;
}

// Builds a new list on each read, so a script that changes the list does not change the
// interpreter's problems. A true direction is reported as 0 and a false one as 1.
PyObject* Problems(TTH_INTERPRETER* in) {
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (const TTH_PROBLEM& p : in->problems) {
    PyRef item(NewTthProblem(p.message, p.command, p.direction ? 0 : 1));
    if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
  }
  return list.release();
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  KV_TTH* t = AsTTH(self);
  TTH_INTERPRETER* in = t->interpreter;
  const std::string n = AttributeName(name);
  if (n == "glyph" || n == "font") {
    PyObject* o = n == "glyph" ? t->glyph : t->font;
    if (!o) Py_RETURN_NONE;
    // The members are borrowed here, while an attribute read has to hand its caller a reference.
    Py_INCREF(o);
    return o;
  }
  if (n == "upm") return PyLong_FromLong(in->upm);
  if (n == "ppm") return PyLong_FromLong(in->ppem);
  // The views below are given the object itself as owner and look their data up through it.
  if (n == "zero_point") return NewPointView(POINT_SHORT, self, ZeroPoint, 0, nullptr);
  if (n == "outline") return TthPointsView(self, kTthOutline);
  if (n == "base_outline") return TthPointsView(self, kTthBaseOutline);
  if (n == "commands") return TthCommandsView(self);
  if (n == "problems") return Problems(in);
  // The index of the matching name is the tag that StemListOf later turns back into a list.
  for (intptr_t tag = 0; tag < 4; ++tag)
    if (n == kStemNames[tag]) return NewVExIntArray(self, StemListOf, tag);
  for (int32_t which = 0; which < 4; ++which)
    if (n == kZoneNames[which]) return NewZoneHintView(self, &kZoneLists, which);
  // Names that are none of the data attributes, such as the methods, are resolved here.
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  TTH_INTERPRETER* in = TthInterpreter(self);
  const std::string n = AttributeName(name);
  if (n == "upm" || n == "ppm") {
    int32_t v = 0;
    if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
    // Out-of-range numbers are refused here, whereas the coordinates of zero_point further down
    // wrap.
    if (!ScriptIntToInt32(value, &v)) {
      PyErr_SetString(PyExc_OverflowError, "the value is a 32-bit integer");
      return -1;
    }
    (n == "upm" ? in->upm : in->ppem) = v;
    return 0;
  }
  if (n == "zero_point") {
    if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kTthZeroPoint);
    int32_t x = 0, y = 0;
    if (!PointGetInt(value, &x, &y)) return -1;
    // Keeps the low 16 bits as a signed value: 40000 becomes -25536 and 70000 becomes 4464. Going
    // through unsigned types makes the cut well defined.
    in->originX = int16(uint16(uint32_t(x)));
    in->originY = int16(uint16(uint32_t(y)));
    return 0;
  }
  // Also reached for del, where value is null and WriteStems empties the list.
  if (std::vector<int>* stems = StemList(in, n)) return WriteStems(stems, value);
  static const char* const kReadOnly[] = {"parent",   "top_zones", "bottom_zones", "base_top_zones",
                                          "base_bottom_zones", "problems", "commands"};
  for (const char* r : kReadOnly)
    if (n == r) return RaiseScriptErrorStatus(FormatText(msg::kTthReadOnly, n.c_str()).c_str());
  return RaiseScriptErrorStatus(FormatText(msg::kTthNoAttribute, n.c_str()).c_str());
}

// ---- Methods ----

// The glyph argument of LoadProgram, SaveProgram and BuildFromLinks, else
// the creation glyph: its record, or null with the error set.
GLYPH* GlyphArgument(PyObject* self, PyObject* args, const char* countText, const char* typeText) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(countText), nullptr;
  // Without an argument the creation glyph is used, even if Init has since set another work glyph.
  PyObject* g = n == 1 ? Arg(args, 0) : AsTTH(self)->glyph;
  if (n == 1 && !IsGlyph(g)) return RaiseScriptError(typeText), nullptr;
  if (!g) return RaiseScriptError(msg::kTthNoGlyph), nullptr;
  // Null here means that the wrapper exists but its record does not.
  return GlyphOf(g);
}

// Replaces a counted member by another wrapper.
void Retarget(PyObject** member, PyObject* to) {
  // The new reference is taken before the old one is dropped, so setting a member to the object it
  // already holds does not free it.
  Py_INCREF(to);
  Py_XSETREF(*member, to);
}

// Replaces the work glyph, the work font or both, then passes the new records to the interpreter.
// The creation pair stays, so the glyph and font attributes still show the objects the TTH was
// made with.
PyObject* Init(PyObject* self, PyObject* args) {
  KV_TTH* t = AsTTH(self);
  const Py_ssize_t n = ArgCount(args);
  PyObject* glyph = nullptr;
  PyObject* font = nullptr;
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsGlyph(a)) glyph = a;
    else if (IsFont(a)) font = a;
    else return RaiseScriptError(msg::kTthInitType);
  } else if (n == 2) {
    if (!IsFont(Arg(args, 1))) return RaiseScriptError(msg::kTthInitFont);
    if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(msg::kTthInitGlyph);
    glyph = Arg(args, 0);
    font = Arg(args, 1);
  } else {
    return RaiseScriptError(msg::kTthInitCount);
  }
  // Every record the call reads is there before anything changes.
  GLYPH* g = nullptr;
  FONT* f = nullptr;
  // A missing argument is filled from the present work pair, so Init with only a font also fails
  // when the work glyph's record is gone.
  if (!Records(glyph ? glyph : t->workGlyph, font ? font : t->workFont, &g, &f)) return nullptr;
  if (glyph) Retarget(&t->workGlyph, glyph);
  if (font) Retarget(&t->workFont, font);
  // Binding comes after the retargeting because TthBindRecords reads the work members; the other
  // way round it would bind the old pair.
  BOUND_RECORDS bound(self, true);
  if (!bound.ok()) return nullptr;
  // Both records are attached together when both were given; otherwise only the given side is set,
  // and the other pointer comes from the binding above.
  if (glyph && font) t->interpreter->Attach(g, f);
  else if (font) t->interpreter->SetFont(f);
  else t->interpreter->SetGlyph(g, nullptr);
  Py_RETURN_NONE;
}

PyObject* Initoutline(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kTthInitOutlineCount);
  BOUND_RECORDS bound(self, true);
  if (!bound.ok()) return nullptr;
  TthInterpreter(self)->LoadPoints(nullptr);
  Py_RETURN_NONE;
}

PyObject* SetPPM(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kTthSetPpmCount);
  int32_t ppm = 0;
  // The argument is converted before the records are bound, so a bad value returns without
  // touching the interpreter.
  if (!ScriptIntArgument(Arg(args, 0), &ppm)) return nullptr;
  BOUND_RECORDS bound(self, true);
  if (!bound.ok()) return nullptr;
  TthInterpreter(self)->Prepare(ppm);
  Py_RETURN_NONE;
}

PyObject* ResetProgram(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kTthResetCount);
  TTH_INTERPRETER* in = TthInterpreter(self);
  if (n == 0) {
    TthChangeProgram(self, [in] { in->Clear(); });
    Py_RETURN_NONE;
  }
  int32_t direction = 0;
  if (!ScriptIntArgument(Arg(args, 0), &direction)) return nullptr;
  // Direction 0 passes true and any other number passes false, the same mapping that Problems uses
  // when it reports a direction.
  TthChangeProgram(self, [in, direction] { in->RemoveCommandsByDirection(direction == 0); });
  Py_RETURN_NONE;
}

PyObject* LoadProgram(PyObject* self, PyObject* args) {
  GLYPH* g = GlyphArgument(self, args, msg::kTthLoadCount, msg::kTthLoadType);
  if (!g) return nullptr;
  TTH_INTERPRETER* in = TthInterpreter(self);
  // The glyph's record goes in as an argument, so the work pair is not bound for this call.
  TthChangeProgram(self, [in, g] { in->LoadFromGlyph(g); });
  Py_RETURN_NONE;
}

PyObject* SaveProgram(PyObject* self, PyObject* args) {
  GLYPH* g = GlyphArgument(self, args, msg::kTthSaveCount, msg::kTthSaveType);
  if (!g) return nullptr;
  // Binding is optional here: the target glyph comes from GlyphArgument, and a work record that is
  // gone leaves a null pointer instead of stopping the save. The later methods that pass false
  // follow the same rule.
  BOUND_RECORDS bound(self, false);
  TTH_INTERPRETER* in = TthInterpreter(self);
  TthChangeProgram(self, [in, g] { in->StoreProgram(g); });
  Py_RETURN_NONE;
}

PyObject* SortProgram(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kTthSortCount);
  BOUND_RECORDS bound(self, false);
  TTH_INTERPRETER* in = TthInterpreter(self);
  // Live wrappers are matched by the address of their command, not by index, so a command that
  // merely changes place keeps its wrapper attached.
  TthChangeProgram(self, [in] { in->SortCommands(); });
  Py_RETURN_NONE;
}

PyObject* RunProgram(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 2) return RaiseScriptError(msg::kTthRunCount);
  // Used when the arguments are left out: a ppm of -1 is passed on as it is, and sorting is on.
  int32_t ppm = -1, sort = 1;
  if (n >= 1 && !ScriptIntArgument(Arg(args, 0), &ppm)) return nullptr;
  if (n >= 2 && !ScriptIntArgument(Arg(args, 1), &sort)) return nullptr;
  BOUND_RECORDS bound(self, true);
  if (!bound.ok()) return nullptr;
  TTH_INTERPRETER* in = TthInterpreter(self);
  // Execute may sort the list first, so even a run counts as a change of the program.
  TthChangeProgram(self, [in, ppm, sort] { in->Execute(ppm, sort != 0); });
  Py_RETURN_NONE;
}

// Executes one command against this interpreter. It may be an orphan or belong to another program,
// since only its type is checked.
PyObject* RunCommand(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kTthRunCommandCount);
  PyObject* c = Arg(args, 0);
  if (!IsTTHCommand(c)) return RaiseScriptError(msg::kTthRunCommandType);
  BOUND_RECORDS bound(self, false);
  TthCommandOf(c)->Execute(TthInterpreter(self));
  Py_RETURN_NONE;
}

PyObject* TestProgram(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kTthTestCount);
  TTH_INTERPRETER* in = TthInterpreter(self);
  in->TestProgram();
  // The answer is 1 when the test leaves the problem list empty; otherwise it is 0 and the
  // problems attribute holds the details.
  return PyLong_FromLong(in->problems.empty() ? 1 : 0);
}

PyObject* BuildFromLinks(PyObject* self, PyObject* args) {
  GLYPH* g = GlyphArgument(self, args, msg::kTthBuildCount, msg::kTthBuildType);
  if (!g) return nullptr;
  BOUND_RECORDS bound(self, false);
  TTH_INTERPRETER* in = TthInterpreter(self);
  TthChangeProgram(self, [in, g] { in->AutoHint(g, 0); });
  Py_RETURN_NONE;
}

// The direction is taken and converted, but every final delta goes.
PyObject* ResetFinalDeltas(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kTthDeltasCount);
  int32_t direction = 0;
  // The number has no effect on the result, but a wrong type is still refused before any delta is
  // removed.
  if (n == 1 && !ScriptIntArgument(Arg(args, 0), &direction)) return nullptr;
  TTH_INTERPRETER* in = TthInterpreter(self);
  TthChangeProgram(self, [in] { in->RemoveFinalDeltas(); });
  Py_RETURN_NONE;
}

// A file name: exactly a str, in the file system's encoding.
bool FileName(PyObject* value, std::string* out) {
  if (!value || !IsScriptString(value)) return RaiseConversionError(), false;
  PyRef bytes(PyUnicode_EncodeFSDefault(value));
  if (!bytes) return false;
  out->assign(PyBytes_AS_STRING(bytes.get()), size_t(PyBytes_GET_SIZE(bytes.get())));
  // The path is handed on as a C string, which would end at the first null: "a\0b" would name the
  // file "a".
  if (out->find('\0') != std::string::npos) {
    PyErr_SetString(PyExc_ValueError, "embedded null character in the file name");
    return false;
  }
  return true;
}

PyObject* LoadFromTextFile(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kTthLoadTextCount);
  std::string path;
  if (!FileName(Arg(args, 0), &path)) return nullptr;
  TTH_INTERPRETER* in = TthInterpreter(self);
  int status = 0;
  // Capturing status and path by reference works because TthChangeProgram runs the function before
  // it returns.
  TthChangeProgram(self, [in, &path, &status] { status = in->LoadFromTextFile(path.c_str()); });
  return PyLong_FromLong(status);
}

PyObject* SaveToTextFile(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kTthSaveTextCount);
  std::string path;
  if (!FileName(Arg(args, 0), &path)) return nullptr;
  TthInterpreter(self)->SaveToTextFile(path.c_str());
  Py_RETURN_NONE;
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"glyph",     "font",       "top_zones", "bottom_zones", "base_top_zones",
                                       "base_bottom_zones", "hstems", "vstems", "base_hstems", "base_vstems",
                                       "zero_point", "upm",       "ppm",       "outline",      "base_outline",
                                       "commands",  "problems"};
  return DirWithAttributes(self, kNames, int(sizeof kNames / sizeof kNames[0]));
}

// ResetFinalDeltas and ResetAllDeltas are two script names for one function.
PyMethodDef kMethods[] = {
    {"Init", Init, METH_VARARGS, ""},
    {"Initoutline", Initoutline, METH_VARARGS, ""},
    {"SetPPM", SetPPM, METH_VARARGS, ""},
    {"ResetProgram", ResetProgram, METH_VARARGS, ""},
    {"LoadProgram", LoadProgram, METH_VARARGS, ""},
    {"SaveProgram", SaveProgram, METH_VARARGS, ""},
    {"SortProgram", SortProgram, METH_VARARGS, ""},
    {"RunProgram", RunProgram, METH_VARARGS, ""},
    {"RunCommand", RunCommand, METH_VARARGS, ""},
    {"TestProgram", TestProgram, METH_VARARGS, ""},
    {"BuildFromLinks", BuildFromLinks, METH_VARARGS, ""},
    {"ResetFinalDeltas", ResetFinalDeltas, METH_VARARGS, ""},
    {"ResetAllDeltas", ResetFinalDeltas, METH_VARARGS, ""},
    {"LoadFromTextFile", LoadFromTextFile, METH_VARARGS, ""},
    {"SaveToTextFile", SaveToTextFile, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Python tries the mapping slots first for obj[key], so negative indexes and slices are dealt with
// in the shared templates before Item or AssignItem runs.
PyObject* Subscript(PyObject* self, PyObject* key) { return SequenceSubscript<Length, Item>(self, key); }
int AssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  return SequenceAssignSubscript<Length, AssignItem>(self, key, value);
}

// Length and item access fill both the mapping and the sequence slots: the mapping ones serve
// obj[key], the sequence ones serve iteration and the C sequence calls.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTthDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {Py_mp_length, reinterpret_cast<void*>(Length)},
    {Py_mp_subscript, reinterpret_cast<void*>(Subscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(AssignSubscript)},
    {Py_sq_length, reinterpret_cast<void*>(Length)},
    {Py_sq_item, reinterpret_cast<void*>(Item)},
    {Py_sq_concat, reinterpret_cast<void*>(MissingConcat)},
    {Py_sq_repeat, reinterpret_cast<void*>(MissingRepeat)},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.TTH", sizeof(KV_TTH), 0, Py_TPFLAGS_DEFAULT, kSlots};

// The factory behind every command made or cloned here.
TTH_INTERPRETER& Factory() {
  // Made on first use. It only creates commands, so a clone does not depend on the TTH object
  // whose program it came from.
  static TTH_INTERPRETER* factory = new TTH_INTERPRETER();  // never freed: outlives every script
  return *factory;
}

}  // namespace

bool SetupTTHType() {
  g_tthType = RegisterScriptType("TTH", &kSpec);
  if (!g_tthType) return false;
  AddModuleFunction("TTH", Create, METH_VARARGS, msg::kTthFunctionDoc);
  return true;
}

// Compares the exact type, which the casts to KV_TTH depend on.
bool IsTTH(PyObject* o) { return o && g_tthType && Py_TYPE(o) == g_tthType; }

// The pointer leads into the interpreter, so it is valid only while the object lives. Another type
// of object or an unknown number gives null without setting an error.
std::vector<TTH_POINT>* TthPointList(PyObject* tth, int which) {
  if (!IsTTH(tth)) return nullptr;
  TTH_INTERPRETER* in = TthInterpreter(tth);
  return which == kTthOutline ? &in->points : which == kTthBaseOutline ? &in->unhintedPoints : nullptr;
}

std::unique_ptr<TTH_COMMAND> NewTthCommand(int code) { return Factory().NewCommand(code); }

// Copies the type, the parameter count and the whole parameter array into a new command of the
// same kind. Null comes back for a null source and for a type the factory has no command for.
std::unique_ptr<TTH_COMMAND> CloneTthCommand(const TTH_COMMAND* source) {
  if (!source) return nullptr;
  std::unique_ptr<TTH_COMMAND> c = NewTthCommand(source->type);
  if (!c) return nullptr;
  c->count = source->count;
  std::copy(std::begin(source->p), std::end(source->p), std::begin(c->p));
  return c;
}

// Like CloneTthCommand, but null only for a null source: a type the factory cannot build is kept
// as an empty command with the same type, count and parameters, so a wrapper can still show its
// values.
std::unique_ptr<TTH_COMMAND> TthKeptCopy(const TTH_COMMAND* source) {
  std::unique_ptr<TTH_COMMAND> c = CloneTthCommand(source);
  if (c || !source) return c;
  auto plain = std::make_unique<TTH_EMPTY_COMMAND>();
  plain->type = source->type;
  plain->count = source->count;
  std::copy(std::begin(source->p), std::end(source->p), std::begin(plain->p));
  return plain;
}

// Runs a change of the program and keeps live command wrappers valid across it. Clones are taken
// before the change, because afterwards a removed command can no longer be read. The wrapper given
// as keep is passed over and stays as it is even if its command leaves, so the caller answers for
// it.
void TthChangeProgram(PyObject* tth, const std::function<void()>& change, PyObject* keep) {
  KV_TTH* t = AsTTH(tth);
  struct SAVED {
    PyObject* wrapper;
    const TTH_COMMAND* command;
    // Stored apart from the command, because the command may be deleted by the time the types are
    // compared.
    uint16 type;
    std::unique_ptr<TTH_COMMAND> clone;
  };
  std::vector<SAVED> saved;
  for (PyObject* w : *t->liveCommands) {
    if (w == keep) continue;
    const TTH_COMMAND* c = TthCommandOf(w);
    // Holds the wrapper alive while change() runs and the results are compared, since liveCommands
    // itself keeps no reference.
    Py_INCREF(w);
    saved.push_back(SAVED{w, c, c->type, TthKeptCopy(c)});
  }
  change();
  // The old addresses are looked up among the present commands. An old pointer is followed only
  // after its address was found here, so deleted memory is not read.
  std::unordered_set<const TTH_COMMAND*> now;
  for (const std::unique_ptr<TTH_COMMAND>& c : t->interpreter->commands) now.insert(c.get());
  // A block of a deleted command may hold a new one: a command of another
  // kind at the old address left the program all the same.
  for (SAVED& s : saved)
    if (!now.count(s.command) || s.command->type != s.type) TthCommandOrphan(s.wrapper, std::move(s.clone));
  // Released only after the last wrapper has been handled, because this may be the final reference
  // and may destroy the wrapper.
  for (SAVED& s : saved) Py_DECREF(s.wrapper);
}

// Stores the wrapper without taking a reference. The wrapper has to be removed through
// TthForgetCommand before it dies, or the list would keep a dangling pointer.
void TthRegisterCommand(PyObject* tth, PyObject* command) { AsTTH(tth)->liveCommands->push_back(command); }

void TthForgetCommand(PyObject* tth, PyObject* command) {
  std::vector<PyObject*>* live = AsTTH(tth)->liveCommands;
  if (!live) return;
  // Removes each occurrence, and does nothing for a wrapper that is not in the list.
  live->erase(std::remove(live->begin(), live->end(), command), live->end());
}

// Finds a command by address, since indexes shift when the program changes; -1 means it is not in
// this program.
int TthCommandIndex(PyObject* tth, const TTH_COMMAND* command) {
  const TTH_COMMAND_LIST& list = TthInterpreter(tth)->commands;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == command) return int(i);
  return -1;
}

// Looks up the records of the work pair and stores them in the interpreter. With required set, a
// missing record fails the call with the error left pending; otherwise the call succeeds and the
// missing side is null.
bool TthBindRecords(PyObject* tth, bool required) {
  KV_TTH* t = AsTTH(tth);
  GLYPH* g = nullptr;
  FONT* f = nullptr;
  if (!Records(t->workGlyph, t->workFont, &g, &f)) {
    if (required) {
      // Clears pointers left by an earlier binding, so a failed call does not leave half of an old
      // pair behind.
      TthUnbindRecords(tth);
      return false;
    }
    // Each side is looked up again on its own, because Records stops at the first failure: with
    // the glyph gone and the font present, glyph becomes null and font is still set.
    PyErr_Clear();
    g = t->workGlyph ? GlyphOfQuiet(t->workGlyph) : nullptr;
    f = t->workFont ? FontOfQuiet(t->workFont) : nullptr;
  }
  t->interpreter->glyph = g;
  t->interpreter->font = f;
  return true;
}

void TthUnbindRecords(PyObject* tth) {
  TTH_INTERPRETER* in = TthInterpreter(tth);
  in->glyph = nullptr;
  in->font = nullptr;
}
