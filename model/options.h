// The editor's one record of user preferences, kept in the profile section
// "Options". Fields carry the names of their profile keys.
#pragma once

#include <cstddef>

#include "model/base.h"
#include "model/exportsettings.h"
#include "model/ownedglobal.h"

class Profile;

struct OPTIONS {
  // ---- General and files ----
  int32 Backup;
  int32 AutoSave;      // stored and edited only
  int32 AutoSaveTick;  // stored and edited only
  int32 UnicodeStrings;
  int32 UnicodeRangePercent;
  int32 DefaultGlyph;
  int32 CreateUnexistingCharacters;
  int32 CodepagesCount;
  char VendorCode[4 + 1];
  char QuilletPath[254 + 1];
  int32 QuilletUse;

  // ---- Glyph window and editing ----
  int32 AutoAlignVector;
  int32 ContourSnapAllPoints;
  int32 ShowMeterPanel;
  int32 MaskMetrics;
  int32 HideAllLayers;
  int32 HideToolbars;
  int32 EditNoToolbars;
  int32 EditDeleteAlt;
  int32 EditUndoSelection;
  int32 EditEditSelection;
  int32 EditDoubleClickBitmap;
  int32 EditBCPsFixed;
  int32 EditNotFillOpen;
  int32 EditBitmapStyle;
  int32 EditHitDistance;
  int32 EditChangeCursor;
  int32 EditHandleTool;
  int32 EditFollowScroll;
  int32 EditLeaveEcho;
  int32 EditInstantRefresh;
  int32 EditShowSelection;
  int32 EditSmoothOutline;
  int32 EditSmallNodes;
  int32 EditShowCross;
  int32 EditScaleEPS;
  int32 EditShowPosition;
  int16 EditGridX;
  int16 EditGridY;
  int32 EditRulers;
  uint16 TrackingMode;  // kTrack* bits: what follows a dragged hint or guide
  enum : uint16 { kTrackHints = 0x1, kTrackGuides = 0x2, kTrackGlobalGuides = 0x4 };
  int32 TrackingDistance;
  int32 EraseSize;
  int32 ClosepathArrowLen;
  int32 BitmapSize;
  int32 PaintStyleEx;
  int32 SnapStyleEx;
  int32 LockStyleEx;
  uint16 OverlapMode;
  int32 SamplePPM1;
  int32 SamplePPM2;

  // ---- Colours (0x00BBGGRR) ----
  int32 ColorMaskPen;
  int32 ColorClosepath;
  int32 ColorSeacPen;
  int32 ColorHintsPen;
  int32 ColorTemplate;
  int32 ColorBitmap;
  int32 ColorVMetrics;
  int32 ColorEcho;

  // ---- Type 1 autohinting ----
  int32 AutohintingRemoveHints;
  int32 AutoRemoveHints;

  // ---- Painting mode ----
  int32 PaintColor;
  int32 PaintTool;
  int32 PaintBrushWidth;
  int32 PaintBrushRoundness;
  int32 PaintBrushBody;
  double PaintBrushVectorX;
  double PaintBrushVectorY;
  int32 PaintMode;  // the brush: kPaintFlat or kPaintRound
  enum : int32 { kPaintFlat = 1, kPaintRound = 2 };
  int32 PaintBrushJoin;
  int32 PaintBrushCap;  // kBrushCap* bits: which stroke ends are round
  enum : int32 { kBrushCapRoundStart = 1, kBrushCapRoundEnd = 2 };
  int32 PaintTracePolygon;
  int32 PaintTextSize;
  int32 PaintAutoTransform;
  int32 PaintAutoView;
  int32 PaintJapanese;

  // ---- Outline check ----
  int32 Vettoscan;

  // ---- TrueType import ----
  int32 TTIReadKernFeature;
  int32 TTIReadOT;
  int32 TTIReadBitmaps;
  int32 TTIFontNames;
  int32 TTIAutohint;
  int32 TTIDecompose;
  int32 TTIKeepHints;
  int32 TTIConvert;
  int32 TTIScale1000;
  int32 TTIStoreTables;

  // ---- TrueType export ----
  int32 TTESmartMacNames;

  // ---- TrueType hinting tool ----
  int32 TTToolReverseShift;

  // ---- OpenType ----
  int32 OTAddClasses;
  int32 OTWriteMort;
  int32 OTReadMort;
  int32 OTGenerate;
  int32 OTOldContextRule;

  // ---- Type 1 export ----
  int32 T1Decompose;

  // ---- Auto-trace ----
  int32 TracerCurves;
  int32 TracerExtremePoints;
  int32 TracerTolerance;
  int32 TracerStraightenAngle;
  int32 TracerPresetMode;
  double TracerCurveFit;

  // ---- Font window ----
  int32 ChartShowNotes;
  int32 ChartSorting;
  int32 ChartUseTemplate;
  int32 GlyphsBarOpen;
  int32 ChartDoubleClick;  // kDoubleClick* bits
  enum : int32 { kDoubleClickOpens = 0x1, kDoubleClickNewWindow = 0x2 };
  int32 ChartDragDrop;
  int32 ChartAutoHide;
  int32 ChartPreviewMarks;
  int32 ChartSampleSize;
  int32 ChartStyle;  // kChart* bits; bit 5 of the default is kept but read by nobody
  enum : int32 {
    kChartCaptions = 0x1,          // cells (and the glyphs bar) show a caption
    kChartTemplatePictures = 0x2,  // empty cells get a template picture
    kChartHintMarks = 0x10,        // hinting marks on cell pictures
    kChartMaskMarks = 0x40,        // mask-to-master compatibility marks
    kChartSmoothPictures = 0x800,  // grey-level cell pictures
    kChartStyleDefault = 0x873,
  };
  int32 ChartCaptionFontSize;
  int32 ChartTemplateFontSize;
  uint8 ChartCaptionFontCharSet;
  uint8 ChartTemplateFontCharSet;
  int32 ChartAutoUnicode;
  int32 ChartApplyTemplate;
  char ChartCaptionFontName[79 + 1];
  char ChartTemplateFontName[79 + 1];

  // ---- Metrics window preview ----
  char PreviewPointSize[255 + 1];
  char PreviewPPMs[255 + 1];
  char PreviewPPMsExpanded[255 + 1];
  int32 PreviewExpandedHeight;
  int32 PreviewWidth;
  int32 PreviewSmooth;
  int32 PreviewExpanded;
  char PreviewFontName[127 + 1];
  char PreviewSampleFontName[127 + 1];
  char PreviewSecondLine[1023 + 1];

  // ---- What a font keeps its own copy of ----
  // Fitting, metrics, autohinting, pasting and generation; each field is
  // stored under its own name as a key of the section like the fields above.
  EXPORTSETTINGS exportSettings;

  // ---- Read only: never written back ----
  int32 HDMX_Start;
  int32 HDMX_Finish;

  // ---- Run-time state, not stored ----
  int32 tracerPresent;          // the tracing plug-in is available
  int32 antiAliasingOff = 0;    // anti-aliased drawing switched off for the whole program
  int32 previewServicePresent;  // the Type 1 preview service is available
  int32 modernSystem;           // the system offers the wide-character calls
  int32 toolWork[4];            // working values of the editing tools
  int32 ttGeneratorWork;        // working value of the TrueType generator
  // The Properties panel hides when no page applies to the element shown.
  int32 hideEmptyProperties = 1;

  OPTIONS() { Init(); }

  // Zeroes the grid steps, brush vector and offsets, then SetDefaults.
  void Init();
  // Every option to its default.
  void SetDefaults();
  // Writes every stored key to the section "Options".
  void Save(Profile& profile) const;
  void Save() const;
  // Reads every key of the section; a missing key keeps the present value.
  void Load(const Profile& profile);
  void Load();

  // ---- The key table (used by Save/Load and by the scripting options) ----
  enum class Kind : uint8 {
    Int,        // int32, profile integer
    Short,      // int16, sign-extended
    Word,       // uint16, zero-extended
    Byte,       // uint8, zero-extended
    Text,       // char[size + 1]
    RealText,   // double written as "%.2f"
    RealMilli,  // double stored as value x 1000, cut to an integer
    RealTenK,   // double stored as value x 10000, cut to an integer
  };
  struct Key {
    const char* name;
    Kind kind;
    size_t offset;    // of the field in OPTIONS
    uint16 size;      // Text: the most characters kept
    bool written;     // false: read only
  };
  static const Key* Keys(int* count);
  static const Key* FindKey(const char* name);
  void* Field(const Key& key) { return reinterpret_cast<char*>(this) + key.offset; }
  const void* Field(const Key& key) const { return reinterpret_cast<const char*>(this) + key.offset; }
};

// The record of the running program (null until the main frame makes it).
extern OPTIONS* g_options;
// Owns the record the process made for g_options (the main frame, the
// scripting module); freed by reset() or when the process ends.
extern OWNED_GLOBAL<OPTIONS> g_ownedOptions;
