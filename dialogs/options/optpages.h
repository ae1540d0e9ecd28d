// What each page of the Options sheet shows, without its widgets: the values
// copied from the options record, in the units the page shows them, and
// written back with the page's conversions. The pages exchange these members
// with their controls; tests drive them against a record directly.
//
// Loading clamps what a control could not show (a list index, a slider
// position) into its range, since scripts write the record unchecked.
#pragma once

#include <array>
#include <string>

#include "model/base.h"
#include "model/ttencoding.h"

struct OPTIONS;

// "General".
struct OPT_GENERAL {
  int noRescaleEps = 0;    // 1742: checked when EditScaleEPS is 0
  int autoSave = 0;        // 1800
  uint32 autoSaveTick = 1; // 1801: shown at least 1
  int backup = 0;          // 1573
  int unicodeStrings = 0;  // 1574
  uint32 bitmapSize = 0;   // 2082: stored within 10..3000
  int quorvelUse = 0;      // 2089
  std::string quorvelPath; // 2090: the path's own bytes, cut to 254
  // The base address of the font catalogue the family-name lookup asks (the
  // profile's "CatalogueAddress"); empty: no lookup is offered.
  std::string catalogueAddress;  // 2091

  static constexpr size_t kPathMax = 254;
  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};

// "Glyph".
struct OPT_EDIT {
  static constexpr int kItems = 20;
  enum Colour { kComponents, kMask, kTemplate, kBackground, kClosepath, kEcho, kVMetrics, kColours };
  std::array<int, kItems> items{};  // the check list, in the list's order
  int32 ascender = 0, descender = 0;  // shown: tenths of a percent / 10
  uint32 gridX = 0, gridY = 0;
  int32 hitDistance = 1;  // stored within 1..50
  int32 duplicateX = 0, duplicateY = 0, pasteX = 0, pasteY = 0;
  int trackHints = 0, trackGuides = 0, trackGlobal = 0;
  uint32 trackingOffset = 0;  // shown: TrackingDistance / 10
  // 0x00BBGGRR; the mask's top byte is "Show nodes", the contour
  // direction's "Show closepath arrows".
  std::array<uint32, kColours> colours{};

  void LoadOptions(const OPTIONS& o);
  // The record's fields only; pens, icons and the glyph window are the
  // page's.
  void StoreOptions(OPTIONS& o) const;

  // The record's values in tenths as loaded: a shown value the user did
  // not change keeps them, so applying never rounds them.
  int32 loadedAscender = 0, loadedDescender = 0, loadedTracking = 0;
};

// The check items of the "Glyph" page.
extern const char* const kEditItemTexts[OPT_EDIT::kItems];

// "Font".
struct OPT_FONTWINDOW {
  static constexpr int kSampleSizes = 5, kSortings = 4;
  // The ChartStyle bits the page shows; the others are kept.
  static constexpr int32 kShownStyle = 0x1 | 0x2 | 0x10 | 0x40 | 0x800;
  int sampleSize = 0;  // 1496
  int sorting = 0;     // 1852
  int captions = 0, templates = 0, useTemplate = 0, applyTemplate = 0, previewMarks = 0,
      hintMarks = 0, maskMarks = 0, autoUnicode = 0, doubleClickOpens = 0,
      doubleClickNewWindow = 0, dragDrop = 0, smoothIcons = 0, showNotes = 0, autoHide = 0;
  // Code page 1252 faces, sizes in tenths of a point, character sets.
  std::string captionFace, templateFace;
  int32 captionSize = 0, templateSize = 0;
  uint8 captionCharSet = 0, templateCharSet = 0;
  int32 keptStyle = 0;

  static constexpr size_t kFaceMax = 79;
  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};

// "Vettoscan".
struct OPT_VETTOSCAN {
  static constexpr int kItems = 11, kLevels = 5;
  std::array<int, kItems> items{};
  int reduce = 0, align = 0;

  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};
extern const char* const kVettoscanItemTexts[OPT_VETTOSCAN::kItems];
extern const int kVettoscanItemBits[OPT_VETTOSCAN::kItems];

// "Trace".
struct OPT_TRACE {
  static constexpr int kPresets = 5;
  static constexpr int kToleranceMin = 1, kToleranceMax = 10;
  static constexpr int kCurveMin = 1, kCurveMax = 100;  // tenths
  static constexpr int kAngleMin = 0, kAngleMax = 10;
  int preset = -1;  // -1: custom
  int tolerance = 2, angle = 3;
  int curvePosition = 10;  // tenths of TracerCurveFit
  int curves = 1, extremePoints = 1;

  // The preset's values ("Normal" for an index outside the table); the
  // index is kept.
  void ApplyPreset(int index);
  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
  // The texts beside the sliders.
  std::string ToleranceText() const;
  std::string AngleText() const;
  std::string CurveText() const;
  // A typed text as its slider takes it; false when it holds no number.
  static bool ParseTolerance(const std::string& text, int* position);
  static bool ParseAngle(const std::string& text, int* position);
  static bool ParseCurve(const std::string& text, int* position);
};

// "Type 1".
struct OPT_TYPE1 {
  static constexpr int kEncodings = 4;
  int decompose = 0, unicode = 0, pfm = 0, afm = 0, useOS2 = 0, sort = 0, terminal = 0,
      autohint = 0, removeHints = 0;
  int encoding = 0;
  uint32 minHWidth = 0, minVWidth = 0, maxHWidth = 0, maxVWidth = 0, minHLen = 0, minVLen = 0;
  double hRatio = 0, vRatio = 0;  // 0..1000

  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};

// "TrueType".
struct OPT_TRUETYPE {
  int convert = 0, scale1000 = 0, keepHints = 0, decompose = 0, readBitmaps = 0,
      storeTables = 0, importAutohint = 0;
  int hint = 0, keep = 0, visual = 0, autohint = 0, writeBitmaps = 0, noReorder = 0,
      copyHdmx = 0;
  int unicode = 0, only256 = 0, msCharSet = 0;
  // 1543: 0 "Do not reencode first 256 characters", k the (k-1)-th listed
  // code page; 1544: 0 Mac OS Roman, 1 the font window's, n >= 2 the
  // (n-2)-th listed.
  int firstCodepage = 0;
  int cmap10 = 0;
  TT_CODEPAGE_LIST listed;

  // Lists the loaded code pages too.
  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};

// "OpenType".
struct OPT_OPENTYPE {
  static constexpr int kNameChoices = 3;
  int readOT = 0, readKernFeature = 0, mort = 0, exportOT = 0, exportVOLT = 0,
      writeKernFeature = 0, writeGDEF = 0, subrize = 0, addClasses = 0, smartMacNames = 0,
      generate = 0;
  int importNames = 0, exportNames = 0;

  void LoadOptions(const OPTIONS& o);
  void StoreOptions(OPTIONS& o) const;
};
