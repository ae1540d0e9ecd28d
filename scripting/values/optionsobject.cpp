/*
 * Exposes the fields of g_options to scripts as attributes. A name goes through AttributeKey,
 * which yields the option's key or null; ReadOption and WriteOption then use the key's kind to
 * convert between the field and a Python value. A name without a key gets the ordinary lookup when
 * read and is ignored when set. Setting an attribute changes the record in memory and nothing
 * more, whereas Init and Load also notify the main frame and Save ends with a profile sync.
 * SetupOptionsType has to run before NewOptionsObject, which finds the type by its registered
 * name.
 */
#include "scripting/values/optionsobject.h"

#include <cstring>
#include <string>
#include <vector>

#include "session/fontlist.h"
#include "model/options.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// The option attributes, by name family; each is the option of the same
// profile key unless kRenamed says otherwise.
const char* const kAttributes[] = {
    "EditHandleTool", "EditFollowScroll", "EditLeaveEcho", "EditInstantRefresh", "EditSmoothOutline",
    "EditSmallNodes", "EditShowCross", "EditScaleEPS", "EditShowPosition", "EditBCPsFixed",
    "EditNotFillOpen", "EditHitDistance", "EditBitmapStyle", "EditChangeCursor", "EditRulers",
    "EditGridX", "EditGridY", "EditDeleteAlt", "EditDoubleClickBitmap", "EditEditSelection",
    "EditNoToolbars", "EditShowSelection", "ColorMaskPen", "ColorClosepath", "ColorSeacPen",
    "ColorHintsPen", "ColorTemplate", "ColorBitmap", "ColorEcho", "ColorVMetrics",
    "AutohintingMinHLen", "AutohintingMinVLen", "AutohintingMinHWidth", "AutohintingMinVWidth", "AutohintingMaxHWidth",
    "AutohintingMaxVWidth", "AutohintingRemoveHints", "AutohintingHRatio", "AutohintingVRatio", "PaintStyleEx",
    "PaintColor", "PaintTool", "PaintBrushWidth", "PaintBrushRoundness", "PaintBrushBody",
    "PaintBrushVectorX", "PaintBrushVectorY", "PaintMode", "PaintBrushJoin", "PaintBrushCap",
    "PaintTracePolygon", "PaintTextSize", "PaintAutoTransform", "PaintAutoView", "ChartSorting",
    "ChartUseTemplate", "GlyphsBarOpen", "ChartDoubleClick", "ChartDragDrop", "ChartAutoHide",
    "ChartShowNotes", "ChartPreviewMarks", "ChartSampleSize", "ChartStyle", "ChartCaptionFontSize",
    "ChartTemplateFontSize", "ChartTemplateFontCharSet", "ChartCaptionFontCharSet", "ChartAutoUnicode", "ChartApplyTemplate",
    "ChartCaptionFontName", "ChartTemplateFontName", "CodepagesCount", "TTIAutohint", "TTIDecompose",
    "TTIKeepHints", "TTIConvert", "TTIScale1000", "TTIStoreTables", "TTIFontNames",
    "TTEFontNames", "TTIReadKernFeature", "TTEWriteKernFeature", "TTECmap10", "TTHHintingOptions",
    "TTEExportUnicode", "OTAddClasses", "OTWriteGDEF", "TTEHint", "TTEAutohint",
    "TTEKeep", "TTEVisual", "TTEheadBBoxSavings", "TTEApplyBBoxSavings", "TTEAutoWinAscDesc",
    "TTEAddCharacters", "TTENoReorder", "TTESubrize", "TTToolReverseShift", "CopyHDMXData",
    "TTEWriteBitmaps", "TTIReadBitmaps", "TTEExportOT", "TTEExportVOLT", "TTIReadOT",
    "HDMX_Start", "HDMX_Finish", "QuorvelPath", "QuorvelUse", "OTReadMort",
    "OTWriteMort", "T1Terminal", "T1Encoding", "T1Decompose", "T1PFM",
    "T1AFM", "T1Autohint", "T1Unicode", "T1UseOS2", "TracerCurves",
    "TracerExtremePoints", "TracerTolerance", "TracerStraightenAngle", "TracerPresetMode", "TracerCurveFit",
    "PreviewPointSize", "PreviewPPMs", "PreviewPPMsExpanded", "PreviewExpandedHeight", "PreviewWidth",
    "PreviewSmooth", "PreviewExpanded", "PreviewSampleFontName", "VendorCode", "PreviewSecondLine",
    "PreviewFontName", "AutoAlignVector", "HideAllLayers", "WinNT", "TrackingMode",
    "TrackingDistance", "FitAscender", "FitDescender", "EraseSize", "ClosepathArrowLen",
    "BitmapSize", "HideToolbars", "SamplePPM1", "SamplePPM2", "DefaultGlyph",
    "AutoMetricsLeft", "AutoMetricsRight", "AutoMetricsClose", "CreateUnexistingCharacters", "OptimizeAlign",
    "OptimizeReduce", "OverlapMode", "SnapStyleEx", "LockStyleEx", "AutoRemoveHints",
    "DuplicateX", "DuplicateY", "PasteX", "PasteY", "Vettoscan",
    "Backup", "AutoSave", "AutoSaveTick", "UnicodeRangePercent", "ContourSnapAllPoints",
    "ShowMeterPanel", "UnicodeStrings",
};

// Attributes whose option has another key: the device-metrics program's
// path and switch, and the older name of the Unicode strings switch.
struct RENAME {
  const char* attribute;
  const char* key;
};
// WinNT and UnicodeStrings reach one option: the second has no row here and is looked up under its
// own name, so a value written through either is read back through both.
const RENAME kRenamed[] = {
    {"QuorvelPath", "QuilletPath"},
    {"QuorvelUse", "QuilletUse"},
    {"WinNT", "UnicodeStrings"},
};

// Text options that take exactly a str; the other text options take the
// printed form of any sequence.
const char* const kStringOnly[] = {"ChartCaptionFontName", "ChartTemplateFontName", "QuorvelPath"};

struct KV_Options {
  PyObject_HEAD
};

// Raised in NewOptionsObject and lowered in Dealloc. It is a plain int, so both must run under the
// interpreter lock.
int g_liveOptions = 0;

// Null means "not an option" and leaves no Python error set, so callers can go on with their
// fallback. The name must match a kAttributes entry exactly, case included; a key that exists in
// the profile but is not listed there stays out of reach.
const OPTIONS::Key* AttributeKey(PyObject* name) {
  const char* n = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
  if (!n) {
    // PyUnicode_AsUTF8 sets an error for a str it cannot encode, such as a lone surrogate; left
    // pending, it would surface in a later call that succeeded.
    PyErr_Clear();
    return nullptr;
  }
  bool listed = false;
  for (const char* a : kAttributes)
    if (std::strcmp(a, n) == 0) {
      listed = true;
      break;
    }
  if (!listed) return nullptr;
  // QuorvelPath, for example, is found under QuilletPath, while EditGridX matches no row and is
  // looked up as it is.
  for (const RENAME& r : kRenamed)
    if (std::strcmp(r.attribute, n) == 0) return OPTIONS::FindKey(r.key);
  return OPTIONS::FindKey(n);
}

// Compares the name the script used, not the profile key, so kStringOnly has to list QuorvelPath
// and not QuilletPath.
bool TakesStringOnly(PyObject* name) {
  const char* n = PyUnicode_AsUTF8(name);
  for (const char* s : kStringOnly)
    if (n && std::strcmp(s, n) == 0) return true;
  return false;
}

// The three real kinds share one form in memory, a double, so reading and writing treat them
// alike.
bool IsReal(OPTIONS::Kind kind) {
  return kind == OPTIONS::Kind::RealText || kind == OPTIONS::Kind::RealMilli ||
         kind == OPTIONS::Kind::RealTenK;
}

PyObject* RecordGone() { return RaiseScriptError("The options record is not available"); }

// The caller has checked that g_options is set. The key's kind decides how the raw field pointer
// is cast, so it must agree with the field's real type.
PyObject* ReadOption(const OPTIONS::Key& key) {
  const void* f = g_options->Field(key);
  switch (key.kind) {
    case OPTIONS::Kind::Int:
      return PyLong_FromLong(*static_cast<const int32*>(f));
    case OPTIONS::Kind::Short:
      return PyLong_FromLong(*static_cast<const int16*>(f));
    case OPTIONS::Kind::Word:
      return PyLong_FromLong(*static_cast<const uint16*>(f));
    case OPTIONS::Kind::Byte:
      return PyLong_FromLong(*static_cast<const uint8*>(f));
    case OPTIONS::Kind::Text:
      return AnsiToScriptString(static_cast<const char*>(f));
    default:
      return PyFloat_FromDouble(*static_cast<const double*>(f));
  }
}

// The value in the form the option's kind takes, stored; -1 with the
// conversion error (the option unchanged) when it does not pass.
int WriteOption(const OPTIONS::Key& key, PyObject* name, PyObject* value) {
  void* f = g_options->Field(key);
  if (IsReal(key.kind)) {
    // PyFloat_AS_DOUBLE does not check its argument, so this test has to come first.
    if (!IsScriptFloat(value)) return RaiseConversionErrorStatus();
    *static_cast<double*>(f) = PyFloat_AS_DOUBLE(value);
    return 0;
  }
  if (key.kind == OPTIONS::Kind::Text) {
    PyRef text;
    if (TakesStringOnly(name)) {
      if (!IsScriptString(value)) return RaiseConversionErrorStatus();
      text = PyRef::Borrow(value);
    } else {
      // A list such as ['a', 1] passes and is stored as the text "['a', 1]"; a plain number is no
      // sequence and is refused. A str prints as itself.
      if (!PySequence_Check(value)) return RaiseConversionErrorStatus();
      text = PyRef(PyObject_Str(value));
      // str() may run the script's own code; the error that raised stays in place instead of
      // becoming a conversion error.
      if (!text) return -1;
    }
    // Converted into a local first, so a failure leaves the field as it was.
    std::string bytes;
    if (!ScriptStringToAnsi(text.get(), &bytes)) return RaiseConversionErrorStatus();
    // The limit counts converted bytes, not the characters of the str; longer text is cut without
    // an error.
    if (bytes.size() > key.size) bytes.resize(key.size);
    std::memcpy(f, bytes.data(), bytes.size());
    static_cast<char*>(f)[bytes.size()] = 0;
    return 0;
  }
  int32_t v = 0;
  if (!ScriptIntToInt32(value, &v)) return RaiseConversionErrorStatus();
  // Values too large for a narrow field wrap instead of failing: 40000 in a Short becomes -25536,
  // -1 in a Word becomes 65535, and 300 in a Byte becomes 44.
  switch (key.kind) {
    case OPTIONS::Kind::Short:
      *static_cast<int16*>(f) = int16(uint16(uint32_t(v)));
      break;
    case OPTIONS::Kind::Word:
      *static_cast<uint16*>(f) = uint16(uint32_t(v));
      break;
    case OPTIONS::Kind::Byte:
      *static_cast<uint8*>(f) = uint8(uint32_t(v));
      break;
    default:
      *static_cast<int32*>(f) = v;
      break;
  }
  return 0;
}

// Options are tried first, so a method named like a listed option would be hidden. Init, Load and
// Save are found by the generic lookup.
PyObject* GetAttr(PyObject* self, PyObject* name) {
  if (const OPTIONS::Key* key = AttributeKey(name)) {
    if (!g_options) return RecordGone();
    return ReadOption(*key);
  }
  return PyObject_GenericGetAttr(self, name);
}

int SetAttr(PyObject*, PyObject* name, PyObject* value) {
  const OPTIONS::Key* key = AttributeKey(name);
  // Any other name is accepted and changes nothing, deleting it too.
  if (!key) return 0;
  // Python passes a null value for del, and an option cannot be deleted.
  if (!value) return RaiseConversionErrorStatus();
  if (!g_options) {
    // Called for the error it sets; a setter reports failure as -1, not as a null object.
    RecordGone();
    return -1;
  }
  return WriteOption(*key, name, value);
}

// Called after the record has changed, so the frame's handler sees the new values. Without a main
// frame nothing is sent.
void TellFrame() {
  if (g_fontList.frame) g_fontList.frame->OnMessage(UM_OPTIONSCHANGED, 0, 0);
}

// Arguments are accepted and ignored, here as in Load and Save.
PyObject* Init(PyObject*, PyObject*) {
  if (!g_options) return RecordGone();
  g_options->SetDefaults();
  TellFrame();
  Py_RETURN_NONE;
}

PyObject* Load(PyObject*, PyObject*) {
  if (!g_options) return RecordGone();
  g_options->Load();
  TellFrame();
  Py_RETURN_NONE;
}

PyObject* Save(PyObject*, PyObject*) {
  if (!g_options) return RecordGone();
  g_options->Save();
  // Comes after Save so that the sync covers what Save has just written.
  Profile::Instance().Sync();
  Py_RETURN_NONE;
}

// dir() lists the options beside the methods.
PyObject* Dir(PyObject* self, PyObject*) {
  return ScriptDir(self, kAttributes, int(sizeof kAttributes / sizeof kAttributes[0]));
}

PyObject* Repr(PyObject*) { return PyUnicode_FromString("<Korvane Options>"); }

// An instance of a heap type holds a reference to its type. The type is read before the memory is
// freed and released last, because tp_free is reached through it.
void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  g_liveOptions--;
  type->tp_free(self);
  Py_DECREF(type);
}

PyMethodDef kMethods[] = {
    {"Init", Init, METH_VARARGS, ""},
    {"Load", Load, METH_VARARGS, ""},
    {"Save", Save, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The getattro and setattro slots replace Python's own attribute access, which is how option names
// work without a descriptor for each.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>("Options")},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {0, nullptr},
};

// Without Py_TPFLAGS_BASETYPE scripts cannot subclass the type. The part before the dot becomes
// its __module__, the rest its __name__.
PyType_Spec kSpec = {"KV.Options", sizeof(KV_Options), 0, Py_TPFLAGS_DEFAULT, kSlots};

PyObject* OptionsFunction(PyObject*, PyObject*) { return NewOptionsObject(); }

}  // namespace

// The name registered here is the one NewOptionsObject looks up, so the two strings must stay the
// same.
bool SetupOptionsType() {
  if (!RegisterScriptType("Options", &kSpec)) return false;
  AddModuleFunction("Options", OptionsFunction, METH_VARARGS, "Options interface");
  return true;
}

// Allocates directly, without tp_new or tp_init. An object is counted only once the allocation
// succeeded; on failure tp_alloc has set the error.
PyObject* NewOptionsObject() {
  PyTypeObject* type = ScriptType("Options");
  if (!type) return RaiseScriptError("The Options type is not set up");
  PyObject* self = type->tp_alloc(type, 0);
  if (self) g_liveOptions++;
  return self;
}

int LiveOptionsObjects() { return g_liveOptions; }

// Counts names, not distinct options: WinNT and UnicodeStrings add two. The methods are not
// included.
int OptionsAttributeCount() { return int(sizeof kAttributes / sizeof kAttributes[0]); }
