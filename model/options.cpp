/*
 * Fills the preference record with defaults and moves it to and from one profile section. A single
 * table pairs each key name with a storage kind and a byte offset, and both Save and Load walk
 * that table, finding the field through Field and switching on the kind. Construction runs Init
 * and then SetDefaults, so a Load afterwards only has to overlay the stored values on a complete
 * record. Fields without a table entry, such as the run-time flags, are never stored. FindKey and
 * Keys expose the same table for lookup by name.
 */
#include "model/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/profile.h"

OPTIONS* g_options = nullptr;
// Bound to g_options by reference. constinit makes the compiler reject any initializer that would
// have to run at startup, so the owner is ready before dynamic initialization of other globals
// begins.
constinit OWNED_GLOBAL<OPTIONS> g_ownedOptions{g_options};

namespace {

const char kSection[] = "Options";

// The # operator turns the field name into the key string, so renaming a field also renames its
// stored key and existing profiles stop matching. The kind has to agree with the declared type of
// the field: Save and Load cast the raw address by kind, and the compiler can't check that.
#define KEY_INT(f) {#f, OPTIONS::Kind::Int, offsetof(OPTIONS, f), 0, true}
#define KEY_SHORT(f) {#f, OPTIONS::Kind::Short, offsetof(OPTIONS, f), 0, true}
#define KEY_WORD(f) {#f, OPTIONS::Kind::Word, offsetof(OPTIONS, f), 0, true}
#define KEY_BYTE(f) {#f, OPTIONS::Kind::Byte, offsetof(OPTIONS, f), 0, true}
// The size leaves out the terminator: VendorCode is char[5], so its entry holds 4. It goes
// straight to CopyText as the capacity when loading.
#define KEY_TEXT(f) {#f, OPTIONS::Kind::Text, offsetof(OPTIONS, f), sizeof(OPTIONS::f) - 1, true}
// A double can be stored in three forms, so the caller names the kind. Changing the kind of an
// existing key changes how values already in a profile are read.
#define KEY_REAL(f, kind) {#f, OPTIONS::Kind::kind, offsetof(OPTIONS, f), 0, true}
// Load reads these keys like the others, but Save skips them, so a value in the profile stays as
// it was put there.
#define KEY_READONLY(f) {#f, OPTIONS::Kind::Int, offsetof(OPTIONS, f), 0, false}
// The fields of the font's own copy keep their names as keys.
#define KEY_EXPORT(f, kind) \
  { #f, OPTIONS::Kind::kind, offsetof(OPTIONS, exportSettings.f), 0, true }
// The offset of a nested field still counts from the start of OPTIONS, so Field reaches into
// exportSettings without a special case.
#define KEY_EXPORT_INT(f) KEY_EXPORT(f, Int)
#define KEY_EXPORT_SHORT(f) KEY_EXPORT(f, Short)
#define KEY_EXPORT_WORD(f) KEY_EXPORT(f, Word)
#define KEY_EXPORT_REAL(f, kind) KEY_EXPORT(f, kind)

// A new stored option needs an entry here and a default in SetDefaults. Names must be unique,
// because FindKey stops at the first match and two entries with one name would overwrite each
// other's value in Save.
const OPTIONS::Key kKeys[] = {
    KEY_INT(Backup), KEY_INT(AutoSave), KEY_INT(AutoSaveTick), KEY_INT(UnicodeStrings),
    KEY_INT(UnicodeRangePercent), KEY_INT(DefaultGlyph), KEY_INT(CreateUnexistingCharacters),
    KEY_INT(CodepagesCount), KEY_TEXT(VendorCode), KEY_TEXT(QuilletPath), KEY_INT(QuilletUse),

    KEY_INT(AutoAlignVector), KEY_INT(ContourSnapAllPoints), KEY_INT(ShowMeterPanel),
    KEY_INT(MaskMetrics), KEY_INT(HideAllLayers), KEY_INT(HideToolbars), KEY_INT(EditNoToolbars),
    KEY_INT(EditDeleteAlt), KEY_INT(EditUndoSelection), KEY_INT(EditEditSelection),
    KEY_INT(EditDoubleClickBitmap), KEY_INT(EditBCPsFixed), KEY_INT(EditNotFillOpen),
    KEY_INT(EditBitmapStyle), KEY_INT(EditHitDistance), KEY_INT(EditChangeCursor),
    KEY_INT(EditHandleTool), KEY_INT(EditFollowScroll), KEY_INT(EditLeaveEcho),
    KEY_INT(EditInstantRefresh), KEY_INT(EditShowSelection), KEY_INT(EditSmoothOutline),
    KEY_INT(EditSmallNodes), KEY_INT(EditShowCross), KEY_INT(EditScaleEPS),
    KEY_INT(EditShowPosition), KEY_SHORT(EditGridX), KEY_SHORT(EditGridY), KEY_INT(EditRulers),
    KEY_WORD(TrackingMode), KEY_INT(TrackingDistance), KEY_EXPORT_INT(FitAscender),
    KEY_EXPORT_INT(FitDescender), KEY_INT(EraseSize), KEY_INT(ClosepathArrowLen),
    KEY_INT(BitmapSize), KEY_EXPORT_SHORT(DuplicateX), KEY_EXPORT_SHORT(DuplicateY),
    KEY_EXPORT_SHORT(PasteX), KEY_EXPORT_SHORT(PasteY), KEY_INT(PaintStyleEx), KEY_INT(SnapStyleEx),
    KEY_INT(LockStyleEx), KEY_WORD(OverlapMode), KEY_EXPORT_INT(OptimizeAlign),
    KEY_EXPORT_INT(OptimizeReduce), KEY_EXPORT_INT(AutoMetricsLeft),
    KEY_EXPORT_INT(AutoMetricsRight), KEY_EXPORT_INT(AutoMetricsClose), KEY_INT(SamplePPM1),
    KEY_INT(SamplePPM2),

    KEY_INT(ColorMaskPen), KEY_INT(ColorClosepath), KEY_INT(ColorSeacPen), KEY_INT(ColorHintsPen),
    KEY_INT(ColorTemplate), KEY_INT(ColorBitmap), KEY_INT(ColorVMetrics), KEY_INT(ColorEcho),

    KEY_EXPORT_INT(AutohintingMinHLen), KEY_EXPORT_INT(AutohintingMinVLen),
    KEY_EXPORT_INT(AutohintingMinHWidth), KEY_EXPORT_INT(AutohintingMinVWidth),
    KEY_EXPORT_INT(AutohintingMaxHWidth), KEY_EXPORT_INT(AutohintingMaxVWidth),
    KEY_EXPORT_REAL(AutohintingHRatio, RealText), KEY_EXPORT_REAL(AutohintingVRatio, RealText),
    KEY_INT(AutohintingRemoveHints), KEY_INT(AutoRemoveHints),

    KEY_INT(PaintColor), KEY_INT(PaintTool), KEY_INT(PaintBrushWidth), KEY_INT(PaintBrushRoundness),
    KEY_INT(PaintBrushBody), KEY_REAL(PaintBrushVectorX, RealMilli),
    KEY_REAL(PaintBrushVectorY, RealMilli), KEY_INT(PaintMode), KEY_INT(PaintBrushJoin),
    KEY_INT(PaintBrushCap), KEY_INT(PaintTracePolygon), KEY_INT(PaintTextSize),
    KEY_INT(PaintAutoTransform), KEY_INT(PaintAutoView), KEY_INT(PaintJapanese),

    KEY_INT(Vettoscan),

    KEY_INT(TTIReadKernFeature), KEY_INT(TTIReadOT), KEY_INT(TTIReadBitmaps), KEY_INT(TTIFontNames),
    KEY_INT(TTIAutohint), KEY_INT(TTIDecompose), KEY_INT(TTIKeepHints), KEY_INT(TTIConvert),
    KEY_INT(TTIScale1000), KEY_INT(TTIStoreTables),

    KEY_EXPORT_INT(TTEWriteKernFeature), KEY_INT(TTESmartMacNames), KEY_EXPORT_INT(TTEExportOT),
    KEY_EXPORT_INT(TTEExportVOLT), KEY_EXPORT_INT(TTEWriteBitmaps), KEY_EXPORT_INT(TTEFontNames),
    KEY_EXPORT_INT(TTECmap10), KEY_EXPORT_WORD(TTEExportUnicode), KEY_EXPORT_INT(TTEHint),
    KEY_EXPORT_INT(TTEAutohint), KEY_EXPORT_INT(TTEKeep), KEY_EXPORT_INT(TTEVisual),
    KEY_EXPORT_INT(TTEheadBBoxSavings), KEY_EXPORT_INT(TTEApplyBBoxSavings),
    KEY_EXPORT_INT(TTEAutoWinAscDesc), KEY_EXPORT_INT(TTEAddCharacters),
    KEY_EXPORT_INT(TTENoReorder), KEY_EXPORT_INT(TTESubrize), KEY_EXPORT_INT(CopyHDMXData),

    KEY_INT(TTToolReverseShift), KEY_EXPORT_INT(TTHHintingOptions),

    KEY_INT(OTAddClasses), KEY_EXPORT_INT(OTWriteGDEF), KEY_INT(OTWriteMort), KEY_INT(OTReadMort),
    KEY_INT(OTGenerate), KEY_INT(OTOldContextRule),

    KEY_EXPORT_INT(T1Terminal), KEY_EXPORT_INT(T1Sort), KEY_EXPORT_INT(T1Encoding),
    KEY_INT(T1Decompose), KEY_EXPORT_INT(T1PFM), KEY_EXPORT_INT(T1AFM), KEY_EXPORT_INT(T1Autohint),
    KEY_EXPORT_INT(T1Unicode), KEY_EXPORT_INT(T1UseOS2),

    KEY_INT(TracerCurves), KEY_INT(TracerExtremePoints), KEY_INT(TracerTolerance),
    KEY_INT(TracerStraightenAngle), KEY_INT(TracerPresetMode), KEY_REAL(TracerCurveFit, RealTenK),

    KEY_INT(ChartShowNotes), KEY_INT(ChartSorting), KEY_INT(ChartUseTemplate),
    KEY_INT(GlyphsBarOpen), KEY_INT(ChartDoubleClick), KEY_INT(ChartDragDrop),
    KEY_INT(ChartAutoHide), KEY_INT(ChartPreviewMarks), KEY_INT(ChartSampleSize),
    KEY_INT(ChartStyle), KEY_INT(ChartCaptionFontSize), KEY_INT(ChartTemplateFontSize),
    KEY_BYTE(ChartCaptionFontCharSet), KEY_BYTE(ChartTemplateFontCharSet),
    KEY_INT(ChartAutoUnicode), KEY_INT(ChartApplyTemplate), KEY_TEXT(ChartCaptionFontName),
    KEY_TEXT(ChartTemplateFontName),

    KEY_TEXT(PreviewPointSize), KEY_TEXT(PreviewPPMs), KEY_TEXT(PreviewPPMsExpanded),
    KEY_INT(PreviewExpandedHeight), KEY_INT(PreviewWidth), KEY_INT(PreviewSmooth),
    KEY_INT(PreviewExpanded), KEY_TEXT(PreviewFontName), KEY_TEXT(PreviewSampleFontName),
    KEY_TEXT(PreviewSecondLine),

    KEY_READONLY(HDMX_Start), KEY_READONLY(HDMX_Finish),
};

// Older versions stored "UnicodeStrings" under this key and never read the
// written one back; it is read when the current key is absent.
const char kUnicodeStringsOldKey[] = "WinNT";

// The capacity excludes the terminator, so the field must have capacity + 1 bytes. Longer text is
// cut: with capacity 4, "abcdef" becomes "abcd" and field[4] is set to 0. Bytes beyond the new
// terminator keep their old contents. The text must not be null or overlap the field.
void CopyText(char* field, size_t capacity, const char* text) {
  size_t n = std::strlen(text);
  if (n > capacity) n = capacity;
  std::memcpy(field, text, n);
  field[n] = 0;
}

// Values stored as a scaled integer, with the fraction cut off.
int32 ScaledToInt(double value, double scale) {
  // Truncation goes toward zero: 0.5547 at scale 1000 gives 554, and -0.5547 gives -554.
  double v = std::trunc(value * scale);
  // Written as a negated test so that NaN, which fails every comparison, also ends here and
  // becomes INT32_MIN. Both range checks must come before the cast, since converting an
  // out-of-range double to an integer is undefined.
  if (!(v >= -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32>(v);
}

}  // namespace

// The count may be null when the caller doesn't need it. The returned table is static, so there is
// nothing to free.
const OPTIONS::Key* OPTIONS::Keys(int* count) {
  if (count) *count = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
  return kKeys;
}

// Matches the exact, case-sensitive name and returns null for a null or unknown one. The old key
// for UnicodeStrings is not in the table, so it isn't found here.
const OPTIONS::Key* OPTIONS::FindKey(const char* name) {
  if (!name) return nullptr;
  for (const Key& k : kKeys)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// The plug-in and preview service flags are cleared here and not in SetDefaults, so going back to
// the defaults later does not lose what was detected in this run. The zeroed grid steps and brush
// vector get their real values from SetDefaults.
void OPTIONS::Init() {
  EditGridX = EditGridY = 0;
  PaintBrushVectorX = PaintBrushVectorY = 0.0;
  exportSettings.DuplicateX = exportSettings.DuplicateY = 0;
  exportSettings.PasteX = exportSettings.PasteY = 0;
  tracerPresent = 0;
  previewServicePresent = 0;
  SetDefaults();
}

void OPTIONS::SetDefaults() {
  // The font's copy has the same defaults but for these four.
  exportSettings.SetDefaults();
  // These assignments must stay after the call above, which would otherwise put the general
  // defaults back over them.
  exportSettings.FitDescender = -400;
  exportSettings.PasteX = 0;
  exportSettings.PasteY = 0;
  exportSettings.TTENoReorder = 1;

  Backup = 1;
  AutoSave = 0;
  AutoSaveTick = 10;
  UnicodeStrings = 1;
  UnicodeRangePercent = 0;
  DefaultGlyph = 65;
  CreateUnexistingCharacters = 0;
  CodepagesCount = 0;
  CopyText(VendorCode, sizeof VendorCode - 1, "omrk");
  CopyText(QuilletPath, sizeof QuilletPath - 1, "");
  QuilletUse = 0;

  AutoAlignVector = 0;
  ContourSnapAllPoints = 0;
  ShowMeterPanel = 1;
  MaskMetrics = 0;
  HideAllLayers = 0;
  HideToolbars = 0;
  EditNoToolbars = 0;
  EditDeleteAlt = 0;
  EditUndoSelection = 1;
  EditEditSelection = 0;
  EditDoubleClickBitmap = 1;
  EditBCPsFixed = 0;
  EditNotFillOpen = 1;
  EditBitmapStyle = 1;
  EditHitDistance = 3;
  EditChangeCursor = 1;
  EditHandleTool = 1;
  EditFollowScroll = 1;
  EditLeaveEcho = 1;
  EditInstantRefresh = 0;
  EditShowSelection = 1;
  EditSmoothOutline = 1;
  EditSmallNodes = 0;
  EditShowCross = 1;
  EditScaleEPS = 1;
  EditShowPosition = 1;
  EditGridX = 100;
  EditGridY = 100;
  EditRulers = 1;
  TrackingMode = 0;
  TrackingDistance = 50;
  EraseSize = 5;
  ClosepathArrowLen = 8;
  BitmapSize = 200;
  // The low byte 0x11 has bit 3 clear, so the mask at the end of Load leaves this default
  // unchanged.
  PaintStyleEx = 0x30953811;
  SnapStyleEx = 15;
  LockStyleEx = 0x600;
  OverlapMode = 2;
  SamplePPM1 = 0x07FFFFC0;
  SamplePPM2 = 0;

  ColorMaskPen = 0x808040;
  ColorClosepath = 0xC0C0C0;
  ColorSeacPen = 0x808080;
  ColorHintsPen = 0x008000;
  // Red is the lowest byte: 0xC0C0FF is red 0xFF with green and blue 0xC0, a light red rather than
  // a light blue.
  ColorTemplate = 0xC0C0FF;
  ColorBitmap = 0xC8B8B8;
  ColorVMetrics = 0x808080;
  ColorEcho = 0x8C8C8C;

  AutohintingRemoveHints = 0;
  AutoRemoveHints = 1;

  PaintColor = 3;
  PaintTool = 3;
  PaintBrushWidth = 40;
  PaintBrushRoundness = 1000;
  PaintBrushBody = 0;
  // The direction (3, 2) divided by its length, the square root of 9 + 4, gives a unit vector of
  // about (0.832, 0.555). The profile keeps thousandths cut off, so it is stored as 832 and 554
  // and comes back as (0.832, 0.554).
  PaintBrushVectorX = 3.0 / std::sqrt(13.0);
  PaintBrushVectorY = 2.0 / std::sqrt(13.0);
  PaintMode = 2;
  PaintBrushJoin = 1;
  PaintBrushCap = kBrushCapRoundStart | kBrushCapRoundEnd;
  PaintTracePolygon = 0;
  PaintTextSize = 300;
  PaintAutoTransform = 0;
  PaintAutoView = 1;
  PaintJapanese = 0;

  Vettoscan = -1;

  TTIReadKernFeature = 1;
  TTIReadOT = 1;
  TTIReadBitmaps = 1;
  TTIFontNames = 0;
  TTIAutohint = 0;
  TTIDecompose = 0;
  TTIKeepHints = 1;
  TTIConvert = 0;
  TTIScale1000 = 0;
  TTIStoreTables = 0;

  TTESmartMacNames = 0;

  TTToolReverseShift = 0;

  OTAddClasses = 0;
  OTWriteMort = 1;
  OTReadMort = 1;
  OTGenerate = 0;
  OTOldContextRule = 0;

  T1Decompose = 0;

  TracerCurves = 1;
  TracerExtremePoints = 1;
  TracerTolerance = 2;
  TracerStraightenAngle = 3;
  TracerPresetMode = 2;
  // Stored as 100000, in ten-thousandths. That scale limits a stored value to about 214748 before
  // ScaledToInt clamps it.
  TracerCurveFit = 10.0;

  ChartShowNotes = 1;
  ChartSorting = 0;
  ChartUseTemplate = 1;
  GlyphsBarOpen = 0;
  ChartDoubleClick = 1;
  ChartDragDrop = 1;
  ChartAutoHide = 1;
  ChartPreviewMarks = 1;
  ChartSampleSize = 2;
  // 0x873 sets the five named style bits and also bit 5 (0x20).
  ChartStyle = kChartStyleDefault;
  ChartCaptionFontSize = 60;
  ChartTemplateFontSize = 180;
  ChartCaptionFontCharSet = 0;
  ChartTemplateFontCharSet = 0;
  ChartAutoUnicode = 1;
  ChartApplyTemplate = 1;
  CopyText(ChartCaptionFontName, sizeof ChartCaptionFontName - 1, "Small Fonts");
  CopyText(ChartTemplateFontName, sizeof ChartTemplateFontName - 1, "Arial");

  CopyText(PreviewPointSize, sizeof PreviewPointSize - 1, "5-36, 38, 40, 42, 48");
  CopyText(PreviewPPMs, sizeof PreviewPPMs - 1, "5-36, 38, 40, 42, 48");
  CopyText(PreviewPPMsExpanded, sizeof PreviewPPMsExpanded - 1, "8-24");
  PreviewExpandedHeight = 350;
  PreviewWidth = 0;
  PreviewSmooth = 1;
  PreviewExpanded = 0;
  CopyText(PreviewFontName, sizeof PreviewFontName - 1, "");
  CopyText(PreviewSampleFontName, sizeof PreviewSampleFontName - 1, "");
  CopyText(PreviewSecondLine, sizeof PreviewSecondLine - 1, "");

  // Since these two are never saved, a default set here does not replace a value present in the
  // profile; the next Load brings that one back.
  HDMX_Start = 9;
  HDMX_Finish = 25;

  // The wide-character system calls are always there on this platform.
  modernSystem = 1;
  // Unlike the two presence flags, these working values are reset whenever the defaults are
  // restored.
  toolWork[0] = 0;
  toolWork[1] = 0;
  toolWork[2] = 1;
  toolWork[3] = 0;
  ttGeneratorWork = 0;
}

// Writes each writable key even when it still holds its default, so a later change of a default
// does not reach profiles that were already saved.
void OPTIONS::Save(Profile& profile) const {
  for (const Key& k : kKeys) {
    if (!k.written) continue;
    const void* f = Field(k);
    switch (k.kind) {
      case Kind::Int:
        profile.WriteInt(kSection, k.name, *static_cast<const int32*>(f));
        break;
      // The cast reads exactly two bytes and keeps the sign, so -1 is written as -1; the same bits
      // in a Word field are written as 65535.
      case Kind::Short:
        profile.WriteInt(kSection, k.name, *static_cast<const int16*>(f));
        break;
      case Kind::Word:
        profile.WriteInt(kSection, k.name, *static_cast<const uint16*>(f));
        break;
      case Kind::Byte:
        profile.WriteInt(kSection, k.name, *static_cast<const uint8*>(f));
        break;
      case Kind::Text:
        profile.WriteString(kSection, k.name, static_cast<const char*>(f));
        break;
      case Kind::RealText: {
        // Two decimals, written without the locale's decimal separator.
        char buf[64];
        // to_chars adds no terminator, so the length comes from the end pointer. It rounds where
        // the scaled kinds cut: 2.346 becomes "2.35".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *static_cast<const double*>(f),
                                       std::chars_format::fixed, 2);
        // A number too long for the buffer, such as 1e70, is not written and the key keeps its
        // earlier profile value. The break leaves only the switch, so the loop goes on with the
        // next key.
        if (ec != std::errc()) break;
        profile.WriteString(kSection, k.name, std::string_view(buf, end - buf));
        break;
      }
      case Kind::RealMilli:
        profile.WriteInt(kSection, k.name, ScaledToInt(*static_cast<const double*>(f), 1000.0));
        break;
      case Kind::RealTenK:
        profile.WriteInt(kSection, k.name, ScaledToInt(*static_cast<const double*>(f), 10000.0));
        break;
    }
  }
}

void OPTIONS::Save() const { Save(Profile::Instance()); }

// Each value already in the record serves as the fallback for its key. To get stored values over
// pure defaults, load into a new record or call SetDefaults first.
void OPTIONS::Load(const Profile& profile) {
  for (const Key& k : kKeys) {
    void* f = Field(k);
    const char* name = k.name;
    // The field is recognised by address. The old key counts only while the current one is absent;
    // once Save has written "UnicodeStrings", the old one is no longer consulted. If neither
    // exists, the present value stays.
    if (f == &UnicodeStrings && !profile.Contains(kSection, name)) name = kUnicodeStringsOldKey;
    switch (k.kind) {
      case Kind::Int: {
        int32* v = static_cast<int32*>(f);
        *v = profile.GetInt(kSection, name, *v);
        break;
      }
      // The stored integer is narrowed to its low 16 bits, so 70000 becomes 4464. The Word and
      // Byte cases narrow the same way, a Byte turning 300 into 44.
      case Kind::Short: {
        int16* v = static_cast<int16*>(f);
        *v = static_cast<int16>(profile.GetInt(kSection, name, *v));
        break;
      }
      case Kind::Word: {
        uint16* v = static_cast<uint16*>(f);
        *v = static_cast<uint16>(profile.GetInt(kSection, name, *v));
        break;
      }
      case Kind::Byte: {
        uint8* v = static_cast<uint8*>(f);
        *v = static_cast<uint8>(profile.GetInt(kSection, name, *v));
        break;
      }
      case Kind::Text: {
        char* v = static_cast<char*>(f);
        // The text goes into a separate string first, because the field itself is passed as the
        // fallback and is overwritten below.
        std::string text = profile.GetString(kSection, name, v);
        // Clears what a shorter code would leave behind its terminator: "AB" over "omrk" would
        // otherwise keep the "k" in the fourth byte. This has to come after GetString, which may
        // need the old code as its fallback.
        if (v == VendorCode) std::memset(VendorCode, 0, sizeof VendorCode);
        CopyText(v, k.size, text.c_str());
        break;
      }
      case Kind::RealText: {
        double* v = static_cast<double*>(f);
        // No fallback is passed: a missing or unreadable number fails the parse below and the
        // field keeps its value.
        std::string text = profile.GetString(kSection, name);
        const char* b = text.c_str();
        while (*b == ' ' || *b == '\t') ++b;
        double parsed;
        // from_chars ignores the locale, matching the way Save writes, but does not skip leading
        // blanks, hence the loop above. It stops at the first character that doesn't fit, so "0.75
        // x" reads as 0.75.
        auto [end, ec] = std::from_chars(b, text.c_str() + text.size(), parsed);
        // The error test comes first because parsed is left unset when nothing could be read.
        // from_chars also accepts "inf" and "nan", which the finite test keeps out.
        if (ec == std::errc() && std::isfinite(parsed)) *v = parsed;
        break;
      }
      case Kind::RealMilli:
      case Kind::RealTenK: {
        double* v = static_cast<double*>(f);
        const double unit = k.kind == Kind::RealMilli ? 0.001 : 0.0001;
        int32 stored;
        // The value is replaced only if the key exists and its text parses as an integer; stored
        // has no value until then. With the milli unit, 832 becomes 0.832.
        if (profile.Contains(kSection, name) &&
            ParseProfileInt(profile.GetString(kSection, name), &stored))
          *v = stored * unit;
        break;
      }
    }
  }
  // Bit 3 of the paint style is a transient state that never survives a run.
  PaintStyleEx &= ~8;
}

// Uses the same shared profile as the Save without arguments, so the two form a round trip.
void OPTIONS::Load() { Load(Profile::Instance()); }
