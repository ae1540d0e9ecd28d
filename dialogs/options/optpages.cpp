/*
 * Converts between the program's OPTIONS record and the small records the option pages show. Each
 * LoadOptions turns stored values into what a control can display: flags become 0 or 1, list
 * indexes and most numbers are limited, and bit masks are split into switches. StoreOptions
 * reverses this and keeps what the display loses, such as tenths or bits without a control, by
 * means of values remembered at load. A load should therefore come before a store on the same
 * record. The trace record also has presets and parsers for typed text.
 */
#include "dialogs/options/optpages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/options.h"
#include "platform/profile.h"

namespace {
// The text without the blanks around it.
std::string TrimmedText(const std::string& text) {
  // A text of blanks alone yields an empty string. For " ab " the first and last kept positions
  // are 1 and 2, so the length is 2 - 1 + 1 = 2.
  const size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
// Reduces a nonzero value to 1, so the result of a mask test such as v & (1 << 29) can go straight
// into a check box field.
int Flag(int32 v) { return v != 0 ? 1 : 0; }
// Limits before narrowing, as a plain cast would wrap: 40000 becomes 32767, not a negative number.
int16 To16(int32 v) { return int16(Clamp(v, -32768, 32767)); }

// Copies at most max bytes, never ending inside a UTF-8 sequence.
void CopyCut(char* field, size_t fieldSize, const std::string& text, size_t max) {
  // Zeroes the whole field first, so the text is terminated and no tail of a longer earlier text
  // remains. fieldSize must be at least 1.
  std::memset(field, 0, fieldSize);
  size_t n = std::min({text.size(), max, fieldSize - 1});
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
  std::memcpy(field, text.data(), n);
}

// The leading number of a text, as "%d" and "%f" scan it: blanks, a sign,
// digits; the rest is ignored.
bool LeadingInt(const std::string& text, int* value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
  const char* first = p;
  if (*p == '+' || *p == '-') p++;
  // A sign with no digit after it is refused, and *value is left untouched.
  if (*p < '0' || *p > '9') return false;
  // Parses from first so that the sign counts. strtoll saturates on overflow and the clamp then
  // brings the result into int: "12abc" gives 12, a twenty-digit number gives INT32_MAX.
  long long v = std::strtoll(first, nullptr, 10);
  *value = int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  return true;
}
// Uses from_chars because it reads '.' as the decimal point in every locale. It does not accept a
// leading plus, so the sign is taken off first and applied at the end.
bool LeadingReal(const std::string& text, double* value) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  const char* first = text.c_str() + b;
  const char* last = text.c_str() + text.size();
  bool negative = false;
  if (first < last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    first++;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ptr == first) return false;
  // On this error from_chars leaves v at 0, so "1e999" would read as nothing; the large value lets
  // the caller's clamp settle on its upper limit.
  if (ec == std::errc::result_out_of_range) v = 1e300;
  *value = negative ? -v : v;
  return true;
}

std::string Format(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  // The C library writes the locale's decimal point; the dialogs show '.'.
  for (char* c = buffer; *c; c++)
    if (*c == ',') *c = '.';
  return buffer;
}

}  // namespace

// ---- General ----

void OPT_GENERAL::LoadOptions(const OPTIONS& o) {
  // The box is the reverse of the stored field: checked means EditScaleEPS is 0. StoreOptions
  // turns it round again.
  noRescaleEps = o.EditScaleEPS == 0;
  autoSave = Flag(o.AutoSave);
  // A stored 0 or negative interval shows as 1.
  autoSaveTick = uint32(std::max<int32>(o.AutoSaveTick, 1));
  backup = Flag(o.Backup);
  unicodeStrings = Flag(o.UnicodeStrings);
  bitmapSize = uint32(std::max<int32>(o.BitmapSize, 0));
  quorvelUse = Flag(o.QuilletUse);
  quorvelPath = o.QuilletPath;
  // This value lives in the profile rather than in OPTIONS, so loading needs the profile as well
  // as the record.
  catalogueAddress = Profile::Instance().GetString("Options", "CatalogueAddress", "");
}

void OPT_GENERAL::StoreOptions(OPTIONS& o) const {
  // Cuts an overlong path to kPathMax bytes at a character boundary.
  CopyCut(o.QuilletPath, sizeof o.QuilletPath, quorvelPath, kPathMax);
  o.QuilletUse = quorvelUse;
  o.Backup = backup;
  o.UnicodeStrings = unicodeStrings;
  o.AutoSave = autoSave;
  // Limited before the cast, since an unsigned value above INT32_MAX would come out negative.
  o.AutoSaveTick = int32(std::min<uint32>(autoSaveTick, INT32_MAX));
  // Out-of-range sizes are adjusted, not refused: 5 is stored as 10 and 5000 as 3000.
  o.BitmapSize = int32(std::clamp<uint32>(bitmapSize, 10, 3000));
  o.EditScaleEPS = noRescaleEps ? 0 : 1;
  // Written to the profile at once, with the blanks around it removed, on Apply as well as on OK.
  Profile::Instance().WriteString("Options", "CatalogueAddress", TrimmedText(catalogueAddress));
}

// ---- Glyph ----

const char* const kEditItemTexts[OPT_EDIT::kItems] = {
    " Small nodes",
    " Smooth outline",
    " Show contour direction",
    " Show node's position",
    " Black/white node icons",
    " Leave echo while editing",
    " Remove hints and guides by moving out of the window",
    " All BCPs are fixed",
    " Highlight the first node of the open contour",
    " Do not fill open contours",
    " Align to all contour points if snap to contour is on",
    " Show meter panel when Meter tool is activated",
    " Do not open Edit and Tintavale toolbars",
    " Edit/Delete command breaks contour",
    " Bezier control points are visible in selection",
    " Move selected nodes individually",
    " Do not show crosshair",
    " Double-click to background changes it's properties",
    " Mask layer has its own metrics",
    " Selection in the Glyph window is undoable",
};

namespace {
// Bits of PaintStyleEx. The first two back check items 2 and 8; the third has no item and travels
// in bit 24 of the closepath colour. Together with items 4 and 16, items 2 and 8 are the null
// entries in the table below, whose order must match kEditItemTexts.
constexpr int32 kBitContourDirection = 1 << 29, kBitFirstNode = 1 << 28, kBitClosepathArrows = 1 << 6;
// The record's field of each check item; null for the two PaintStyleEx bits
// and the two inverted or valued items, handled apart.
int32 OPTIONS::*const kEditItemFields[OPT_EDIT::kItems] = {
    &OPTIONS::EditSmallNodes,    &OPTIONS::EditSmoothOutline,   nullptr,
    &OPTIONS::EditShowPosition,  nullptr,                       &OPTIONS::EditLeaveEcho,
    &OPTIONS::AutoRemoveHints,   &OPTIONS::EditBCPsFixed,       nullptr,
    &OPTIONS::EditNotFillOpen,   &OPTIONS::ContourSnapAllPoints, &OPTIONS::ShowMeterPanel,
    &OPTIONS::EditNoToolbars,    &OPTIONS::EditDeleteAlt,       &OPTIONS::EditShowSelection,
    &OPTIONS::EditEditSelection, nullptr,                       &OPTIONS::EditDoubleClickBitmap,
    &OPTIONS::MaskMetrics,       &OPTIONS::EditUndoSelection,
};
}  // namespace

void OPT_EDIT::LoadOptions(const OPTIONS& o) {
  // Covers the items that map to one field each; the four with a null entry follow by index.
  for (int i = 0; i < kItems; i++)
    if (kEditItemFields[i]) items[size_t(i)] = Flag(o.*kEditItemFields[i]);
  items[2] = Flag(o.PaintStyleEx & kBitContourDirection);
  // Only style 1 shows as checked, so this is a comparison and not a Flag.
  items[4] = o.EditBitmapStyle == 1;
  items[8] = Flag(o.PaintStyleEx & kBitFirstNode);
  items[16] = o.EditShowCross == 0;
  // The exact values are remembered because the page shows them divided by 10. A stored 755 shows
  // as 75; if it is still 75 at store time, 755 goes back, while a typed 80 is stored as 800.
  // Retyping 75 counts as untouched.
  loadedAscender = o.exportSettings.FitAscender;
  loadedDescender = o.exportSettings.FitDescender;
  ascender = o.exportSettings.FitAscender / 10;
  descender = o.exportSettings.FitDescender / 10;
  duplicateX = o.exportSettings.DuplicateX;
  duplicateY = o.exportSettings.DuplicateY;
  pasteX = o.exportSettings.PasteX;
  pasteY = o.exportSettings.PasteY;
  // A negative grid step shows as 0, as converting it to unsigned would give a huge number.
  gridX = uint32(std::max<int16>(o.EditGridX, 0));
  gridY = uint32(std::max<int16>(o.EditGridY, 0));
  hitDistance = o.EditHitDistance;
  trackHints = Flag(o.TrackingMode & OPTIONS::kTrackHints);
  trackGuides = Flag(o.TrackingMode & OPTIONS::kTrackGuides);
  trackGlobal = Flag(o.TrackingMode & OPTIONS::kTrackGlobalGuides);
  // Remembered for the same reason as the ascender. A negative distance shows as 0 and returns
  // unchanged if the field is left at 0.
  loadedTracking = o.TrackingDistance;
  trackingOffset = uint32(std::max<int32>(o.TrackingDistance / 10, 0));
  colours[kComponents] = uint32(o.ColorSeacPen);
  colours[kMask] = uint32(o.ColorMaskPen);
  colours[kTemplate] = uint32(o.ColorTemplate);
  colours[kBackground] = uint32(o.ColorBitmap);
  // Packs a switch into the colour: the low 24 bits are the colour itself, bit 24 says whether the
  // arrows are on. 0x123456 with arrows becomes 0x1123456.
  colours[kClosepath] = (uint32(o.ColorClosepath) & 0xFFFFFF) |
                        ((o.PaintStyleEx & kBitClosepathArrows) ? 0x1000000u : 0u);
  colours[kEcho] = uint32(o.ColorEcho);
  colours[kVMetrics] = uint32(o.ColorVMetrics);
}

void OPT_EDIT::StoreOptions(OPTIONS& o) const {
  for (int i = 0; i < kItems; i++)
    if (kEditItemFields[i]) o.*kEditItemFields[i] = Flag(items[size_t(i)]);
  o.EditBitmapStyle = Flag(items[4]);
  o.EditShowCross = items[16] ? 0 : 1;
  // Shown in percent, kept in tenths: an untouched value keeps its tenths.
  o.exportSettings.FitAscender = ascender == loadedAscender / 10 ? loadedAscender : ascender * 10;
  o.exportSettings.FitDescender =
      descender == loadedDescender / 10 ? loadedDescender : descender * 10;
  // The cap keeps a large step from wrapping negative in the 16-bit field.
  o.EditGridX = int16(std::min<uint32>(gridX, 32767));
  o.EditGridY = int16(std::min<uint32>(gridY, 32767));
  // Typed values outside 1 to 50 are pulled to the nearer end, so 60 is stored as 50.
  o.EditHitDistance = Clamp(hitDistance, 1, 50);
  o.exportSettings.DuplicateX = To16(duplicateX);
  o.exportSettings.DuplicateY = To16(duplicateY);
  o.exportSettings.PasteX = To16(pasteX);
  o.exportSettings.PasteY = To16(pasteY);
  // Changes one bit and leaves the others in PaintStyleEx as they were, since bits without a
  // control here share the field.
  auto setBit = [&](int32 bit, bool on) { o.PaintStyleEx = on ? o.PaintStyleEx | bit : o.PaintStyleEx & ~bit; };
  setBit(kBitContourDirection, items[2]);
  setBit(kBitFirstNode, items[8]);
  o.ColorSeacPen = int32(colours[kComponents]);
  o.ColorMaskPen = int32(colours[kMask]);
  o.ColorTemplate = int32(colours[kTemplate]);
  o.ColorBitmap = int32(colours[kBackground]);
  // The arrow switch is masked off here and goes to its own bit through setBit below.
  o.ColorClosepath = int32(colours[kClosepath] & 0xFFFFFF);
  o.ColorEcho = int32(colours[kEcho]);
  o.ColorVMetrics = int32(colours[kVMetrics]);
  setBit(kBitClosepathArrows, (colours[kClosepath] >> 24) != 0);
  // Must repeat the formula of LoadOptions exactly, because an equal result is what marks the
  // field as untouched.
  const uint32 shownTracking = uint32(std::max<int32>(loadedTracking / 10, 0));
  // The cap at INT32_MAX / 10 comes before the multiplication, so the largest result is 2147483640
  // and still fits.
  o.TrackingDistance = trackingOffset == shownTracking
                           ? loadedTracking
                           : int32(std::min<uint32>(trackingOffset, INT32_MAX / 10) * 10);
  // Built afresh from the three switches, unlike PaintStyleEx, which is edited bit by bit.
  o.TrackingMode = uint16((trackHints ? OPTIONS::kTrackHints : 0) |
                          (trackGuides ? OPTIONS::kTrackGuides : 0) |
                          (trackGlobal ? OPTIONS::kTrackGlobalGuides : 0));
}

// ---- Font ----

void OPT_FONTWINDOW::LoadOptions(const OPTIONS& o) {
  // Limited to the entries of the list, so an odd stored index still selects a row; StoreOptions
  // writes the index as it stands.
  sampleSize = Clamp(o.ChartSampleSize, 0, kSampleSizes - 1);
  sorting = Clamp(o.ChartSorting, 0, kSortings - 1);
  captions = Flag(o.ChartStyle & OPTIONS::kChartCaptions);
  templates = Flag(o.ChartStyle & OPTIONS::kChartTemplatePictures);
  hintMarks = Flag(o.ChartStyle & OPTIONS::kChartHintMarks);
  maskMarks = Flag(o.ChartStyle & OPTIONS::kChartMaskMarks);
  smoothIcons = Flag(o.ChartStyle & OPTIONS::kChartSmoothPictures);
  // The style bits without a control, carried through so that StoreOptions can put them back. A
  // switch added to the page needs its bit in kShownStyle, or clearing it would have no effect.
  keptStyle = o.ChartStyle & ~kShownStyle;
  useTemplate = Flag(o.ChartUseTemplate);
  applyTemplate = Flag(o.ChartApplyTemplate);
  previewMarks = Flag(o.ChartPreviewMarks);
  autoUnicode = Flag(o.ChartAutoUnicode);
  // Tests the whole value, so the new-window bit alone also counts as opening; storing after that
  // writes both bits.
  doubleClickOpens = Flag(o.ChartDoubleClick);
  doubleClickNewWindow = Flag(o.ChartDoubleClick & OPTIONS::kDoubleClickNewWindow);
  dragDrop = Flag(o.ChartDragDrop);
  showNotes = Flag(o.ChartShowNotes);
  autoHide = Flag(o.ChartAutoHide);
  captionFace = o.ChartCaptionFontName;
  templateFace = o.ChartTemplateFontName;
  captionSize = o.ChartCaptionFontSize;
  templateSize = o.ChartTemplateFontSize;
  captionCharSet = o.ChartCaptionFontCharSet;
  templateCharSet = o.ChartTemplateFontCharSet;
}

void OPT_FONTWINDOW::StoreOptions(OPTIONS& o) const {
  o.ChartSampleSize = sampleSize;
  o.ChartSorting = sorting;
  // Only the bits the page shows are replaced.
  o.ChartStyle = keptStyle | (captions ? OPTIONS::kChartCaptions : 0) |
                 (templates ? OPTIONS::kChartTemplatePictures : 0) |
                 (smoothIcons ? OPTIONS::kChartSmoothPictures : 0) |
                 (hintMarks ? OPTIONS::kChartHintMarks : 0) | (maskMarks ? OPTIONS::kChartMaskMarks : 0);
  o.ChartPreviewMarks = previewMarks;
  o.ChartShowNotes = showNotes;
  o.ChartAutoUnicode = autoUnicode;
  o.ChartAutoHide = autoHide;
  o.ChartApplyTemplate = applyTemplate;
  o.ChartUseTemplate = useTemplate;
  o.ChartDragDrop = dragDrop;
  o.ChartDoubleClick = (doubleClickOpens ? OPTIONS::kDoubleClickOpens : 0) |
                       (doubleClickNewWindow ? OPTIONS::kDoubleClickNewWindow : 0);
  o.ChartCaptionFontSize = captionSize;
  o.ChartTemplateFontSize = templateSize;
  o.ChartCaptionFontCharSet = captionCharSet;
  o.ChartTemplateFontCharSet = templateCharSet;
  // Face names are cut to kFaceMax bytes at a character boundary, with the rest of the field
  // zeroed.
  CopyCut(o.ChartCaptionFontName, sizeof o.ChartCaptionFontName, captionFace, kFaceMax);
  CopyCut(o.ChartTemplateFontName, sizeof o.ChartTemplateFontName, templateFace, kFaceMax);
}

// ---- Vettoscan ----

const char* const kVettoscanItemTexts[OPT_VETTOSCAN::kItems] = {
    " Empty lines and curves",
    " Vectors on &closepaths",
    " Flat curves",
    " Collinear &vectors",
    " Inflections on curves",
    " \"Weak\" extremum points",
    " \"Normal\" extremum points",
    " Incorrect smooth connection",
    " Cusp and self-intersecting curves",
    " Semi-horizontal and vertical vectors",
    " Contour is not closed",
};
// The bit of Vettoscan behind each item, in the order of the texts above: item 0 is bit 6, item 1
// is bit 0. Both tables have to be reordered together, or a box would switch another check.
const int kVettoscanItemBits[OPT_VETTOSCAN::kItems] = {6, 0, 7, 3, 8, 2, 1, 9, 4, 14, 5};

void OPT_VETTOSCAN::LoadOptions(const OPTIONS& o) {
  for (int i = 0; i < kItems; i++)
    items[size_t(i)] = Flag(uint32(o.Vettoscan) & (1u << kVettoscanItemBits[i]));
  // Levels index a list, so stored values are held to 0 through kLevels - 1.
  reduce = Clamp(o.exportSettings.OptimizeReduce, 0, kLevels - 1);
  align = Clamp(o.exportSettings.OptimizeAlign, 0, kLevels - 1);
}

void OPT_VETTOSCAN::StoreOptions(OPTIONS& o) const {
  // Bits no item names stay set.
  uint32 bits = 0xFFFFFFFFu;
  // Starts from all ones and clears the bit of each unchecked item: with just item 0 off the
  // result is 0xFFFFFFBF. Bits 10 to 13 and 15 to 31 have no item and come out set whatever the
  // record held before.
  for (int i = 0; i < kItems; i++)
    if (!items[size_t(i)]) bits &= ~(1u << kVettoscanItemBits[i]);
  o.Vettoscan = int32(bits);
  o.exportSettings.OptimizeReduce = reduce;
  o.exportSettings.OptimizeAlign = align;
}

// ---- Trace ----

namespace {
struct TracePreset {
  int tolerance, angle, curve;
};
// Each row gives tolerance, angle and curve position. The curve counts tenths, so the 10 in row 2
// shows as "1.0".
constexpr TracePreset kTracePresets[OPT_TRACE::kPresets] = {
    {1, 1, 0}, {1, 2, 5}, {1, 3, 10}, {2, 5, 20}, {4, 10, 50}};
constexpr int kNormalPreset = 2;
}  // namespace

// Fills the values from a table row, taking the Normal row for an index outside the table, and
// turns both switches on.
void OPT_TRACE::ApplyPreset(int index) {
  const TracePreset& p = kTracePresets[index >= 0 && index < kPresets ? index : kNormalPreset];
  tolerance = p.tolerance;
  angle = p.angle;
  curvePosition = p.curve;
  curves = 1;
  extremePoints = 1;
  preset = index;
}

void OPT_TRACE::LoadOptions(const OPTIONS& o) {
  // -1 means the user's own values. With a preset index, the single values in the record are
  // ignored and come from the table.
  if (o.TracerPresetMode != -1) {
    // An index the list cannot show is taken as "Normal".
    ApplyPreset(o.TracerPresetMode >= 0 && o.TracerPresetMode < kPresets ? o.TracerPresetMode
                                                                          : kNormalPreset);
    return;
  }
  curves = Flag(o.TracerCurves);
  extremePoints = Flag(o.TracerExtremePoints);
  tolerance = Clamp(o.TracerTolerance, kToleranceMin, kToleranceMax);
  angle = Clamp(o.TracerStraightenAngle, kAngleMin, kAngleMax);
  // The record holds the fit as a real number and the slider counts tenths: 2.57 gives 25.7 and so
  // position 25. The limits are tested on the double, before the cast, because a huge value would
  // not fit an int.
  const double tenths = o.TracerCurveFit * 10;
  curvePosition = tenths >= kCurveMax ? kCurveMax : tenths <= 0 ? 0 : int(tenths);
  preset = -1;
}

// Writes the single values even under a preset; on the next load they matter only when the preset
// is -1.
void OPT_TRACE::StoreOptions(OPTIONS& o) const {
  o.TracerCurves = curves;
  o.TracerExtremePoints = extremePoints;
  o.TracerTolerance = tolerance;
  o.TracerStraightenAngle = angle;
  o.TracerCurveFit = curvePosition * double(0.1f);
  o.TracerPresetMode = preset;
}

std::string OPT_TRACE::ToleranceText() const { return std::to_string(tolerance); }
std::string OPT_TRACE::AngleText() const { return std::to_string(angle); }
// Turns tenths into text with one decimal, so position 25 reads "2.5".
std::string OPT_TRACE::CurveText() const { return Format("%.1f", curvePosition * double(0.1f)); }

// Takes the leading number and pulls it into 0 to 10, so "12 px" gives 10. Text without a number
// returns false and leaves *position alone.
bool OPT_TRACE::ParseTolerance(const std::string& text, int* position) {
  int v = 0;
  if (!LeadingInt(text, &v)) return false;
  *position = Clamp(v, 0, 10);
  return true;
}
// Angles follow the same rule and the same 0 to 10 limits.
bool OPT_TRACE::ParseAngle(const std::string& text, int* position) { return ParseTolerance(text, position); }
// The inverse of CurveText: "2.5" gives 25, and further decimals are dropped. The clamp works on
// the double, since the cast of a very large number to int would be undefined.
bool OPT_TRACE::ParseCurve(const std::string& text, int* position) {
  double v = 0;
  if (!LeadingReal(text, &v)) return false;
  *position = int(std::clamp(v * 10, double(kCurveMin), double(kCurveMax)));
  return true;
}

// ---- Type 1 ----

namespace {
// This pair carries sizes between the signed record and the unsigned fields without wrapping: -3
// loads as 0, and a value above INT32_MAX is stored as INT32_MAX.
uint32 Unsigned(int32 v) { return uint32(std::max<int32>(v, 0)); }
int32 Signed(uint32 v) { return int32(std::min<uint32>(v, INT32_MAX)); }
}  // namespace

void OPT_TYPE1::LoadOptions(const OPTIONS& o) {
  decompose = Flag(o.T1Decompose);
  unicode = Flag(o.exportSettings.T1Unicode);
  pfm = Flag(o.exportSettings.T1PFM);
  afm = Flag(o.exportSettings.T1AFM);
  useOS2 = Flag(o.exportSettings.T1UseOS2);
  // An index outside the encoding list is moved to its nearer end.
  encoding = Clamp(o.exportSettings.T1Encoding, 0, kEncodings - 1);
  sort = Flag(o.exportSettings.T1Sort);
  terminal = Flag(o.exportSettings.T1Terminal);
  autohint = Flag(o.exportSettings.T1Autohint);
  minHWidth = Unsigned(o.exportSettings.AutohintingMinHWidth);
  minVWidth = Unsigned(o.exportSettings.AutohintingMinVWidth);
  maxHWidth = Unsigned(o.exportSettings.AutohintingMaxHWidth);
  maxVWidth = Unsigned(o.exportSettings.AutohintingMaxVWidth);
  minHLen = Unsigned(o.exportSettings.AutohintingMinHLen);
  minVLen = Unsigned(o.exportSettings.AutohintingMinVLen);
  // The two ratios pass through without limits in both directions.
  hRatio = o.exportSettings.AutohintingHRatio;
  vRatio = o.exportSettings.AutohintingVRatio;
  removeHints = Flag(o.AutohintingRemoveHints);
}

void OPT_TYPE1::StoreOptions(OPTIONS& o) const {
  o.T1Decompose = decompose;
  o.exportSettings.T1Unicode = unicode;
  o.exportSettings.T1PFM = pfm;
  o.exportSettings.T1AFM = afm;
  o.exportSettings.T1UseOS2 = useOS2;
  o.exportSettings.T1Encoding = encoding;
  o.exportSettings.T1Sort = sort;
  o.exportSettings.T1Terminal = terminal;
  o.exportSettings.T1Autohint = autohint;
  o.exportSettings.AutohintingMinHWidth = Signed(minHWidth);
  o.exportSettings.AutohintingMinVWidth = Signed(minVWidth);
  o.exportSettings.AutohintingMaxHWidth = Signed(maxHWidth);
  o.exportSettings.AutohintingMaxVWidth = Signed(maxVWidth);
  o.exportSettings.AutohintingMinHLen = Signed(minHLen);
  o.exportSettings.AutohintingMinVLen = Signed(minVLen);
  o.exportSettings.AutohintingHRatio = hRatio;
  o.exportSettings.AutohintingVRatio = vRatio;
  o.AutohintingRemoveHints = removeHints;
}

// ---- TrueType ----

void OPT_TRUETYPE::LoadOptions(const OPTIONS& o) {
  convert = Flag(o.TTIConvert);
  scale1000 = Flag(o.TTIScale1000);
  keepHints = Flag(o.TTIKeepHints);
  decompose = Flag(o.TTIDecompose);
  readBitmaps = Flag(o.TTIReadBitmaps);
  storeTables = Flag(o.TTIStoreTables);
  importAutohint = Flag(o.TTIAutohint);
  hint = Flag(o.exportSettings.TTEHint);
  keep = Flag(o.exportSettings.TTEKeep);
  visual = Flag(o.exportSettings.TTEVisual);
  autohint = Flag(o.exportSettings.TTEAutohint);
  writeBitmaps = Flag(o.exportSettings.TTEWriteBitmaps);
  noReorder = Flag(o.exportSettings.TTENoReorder);
  copyHdmx = Flag(o.exportSettings.CopyHDMXData);
  // The codepage list is taken once and kept, because the rows are worked out against it here and
  // packed against it again in StoreOptions.
  listed = ListedCodepages();
  TT_ENCODING_ROWS rows;
  rows.Load(o.exportSettings.TTEExportUnicode, o.exportSettings.TTECmap10, o.CodepagesCount,
            listed);
  unicode = rows.unicode;
  only256 = rows.only256;
  msCharSet = rows.msCharSet;
  firstCodepage = rows.firstCodepage;
  cmap10 = rows.cmap10;
}

void OPT_TRUETYPE::StoreOptions(OPTIONS& o) const {
  o.TTIConvert = convert;
  o.TTIScale1000 = scale1000;
  o.TTIKeepHints = keepHints;
  o.TTIDecompose = decompose;
  o.TTIReadBitmaps = readBitmaps;
  o.TTIStoreTables = storeTables;
  o.TTIAutohint = importAutohint;
  o.exportSettings.TTEHint = hint;
  o.exportSettings.TTEKeep = keep;
  o.exportSettings.TTEVisual = visual;
  o.exportSettings.TTEAutohint = autohint;
  o.exportSettings.TTEWriteBitmaps = writeBitmaps;
  o.exportSettings.TTENoReorder = noReorder;
  o.exportSettings.CopyHDMXData = copyHdmx;
  // A fresh set of rows serves just to pack the four choices; they must be filled before Pack is
  // called.
  TT_ENCODING_ROWS rows;
  rows.unicode = unicode;
  rows.only256 = only256;
  rows.msCharSet = msCharSet;
  rows.firstCodepage = firstCodepage;
  o.exportSettings.TTEExportUnicode = rows.Pack(listed);
  // Written straight from the member, not by way of the rows, so rows.cmap10 is not filled in
  // here.
  o.exportSettings.TTECmap10 = cmap10;
  // The count comes from the same list that Pack used, which keeps the two stored values in step
  // for the next Load.
  o.CodepagesCount = int32(listed.ids.size());
}

// ---- OpenType ----

void OPT_OPENTYPE::LoadOptions(const OPTIONS& o) {
  readOT = Flag(o.TTIReadOT);
  readKernFeature = Flag(o.TTIReadKernFeature);
  // Both name choices are list indexes and are held to the entries available.
  importNames = Clamp(o.TTIFontNames, 0, kNameChoices - 1);
  mort = Flag(o.OTReadMort);
  exportOT = Flag(o.exportSettings.TTEExportOT);
  exportVOLT = Flag(o.exportSettings.TTEExportVOLT);
  writeKernFeature = Flag(o.exportSettings.TTEWriteKernFeature);
  exportNames = Clamp(o.exportSettings.TTEFontNames, 0, kNameChoices - 1);
  writeGDEF = Flag(o.exportSettings.OTWriteGDEF);
  subrize = Flag(o.exportSettings.TTESubrize);
  addClasses = Flag(o.OTAddClasses);
  smartMacNames = Flag(o.TTESmartMacNames);
  generate = Flag(o.OTGenerate);
}

void OPT_OPENTYPE::StoreOptions(OPTIONS& o) const {
  o.TTIReadOT = readOT;
  o.TTIReadKernFeature = readKernFeature;
  o.TTIFontNames = importNames;
  // One switch drives both directions: loading looks at OTReadMort alone, storing writes both
  // fields, so they agree after a store.
  o.OTReadMort = mort;
  o.OTWriteMort = mort;
  o.exportSettings.TTEExportOT = exportOT;
  o.exportSettings.TTEExportVOLT = exportVOLT;
  o.exportSettings.TTEWriteKernFeature = writeKernFeature;
  o.exportSettings.TTEFontNames = exportNames;
  o.exportSettings.OTWriteGDEF = writeGDEF;
  o.exportSettings.TTESubrize = subrize;
  o.OTAddClasses = addClasses;
  o.TTESmartMacNames = smartMacNames;
  o.OTGenerate = generate;
}
