// Record tags and fixed values of the QGF native font file.
//
// The file is the header and framing of tagstream.h followed by, in order:
// the start markers 1 and 4, the version record 10, the encoding block
// (262..518), the font-level block (257..513), the multiple-master block
// (271..527), the font guides 1294, the template outline 1295, the default
// character 1066, one entry per glyph slot (2006 for an empty slot, else a
// glyph stream 2001 and its extension records), a second font when one is
// given (268..518 and old-form glyph groups 1239..1231), the export
// settings 1743/1744, the chart state 1742 and the end markers 5 and 2.
#pragma once

#include "model/base.h"

namespace qgf {

// Markers.
enum : int32 {
  kStart1 = 1,
  kEnd2 = 2,
  kStart4 = 4,
  kEnd5 = 5,
  kVersion = 10,
};

// Version record keys (a keyed stream ended by key 0).
enum : uint8 {
  kVersionInvertImages = 1,
  kVersionProgram = 2,
  kVersionIdentity = 3,
};
constexpr int32 kProgramVersion = 0x04050401;
// Our identification in key 3 of the version record ("KV46"); readers
// ignore it.
constexpr int32 kProgramIdentity = 0x4B563436;

// Blocks.
enum : int32 {
  kFontBlock = 257,
  kFontBlockEnd = 513,
  kEncodingBlock = 262,
  kSecondEncodingBlock = 268,
  kEncodingBlockEnd = 518,
  kDesignBlock = 271,
  kDesignBlockEnd = 527,
  kKerningBlock = 272,
  kKerningBlockEnd = 528,
};

// Encoding block.
enum : int32 {
  kEncodingSlot = 1500,
  kOwnEncodingSlot = 1501,
  kEncodingNumber = 1502,
};

// Font-level block.
enum : int32 {
  kPrefFamilyName = 1024,
  kFullName = 1025,
  kFontName = 1026,
  kFamilyName = 1027,
  kWeightName = 1028,
  kItalicAngle = 1029,
  kUnderlinePosition = 1030,
  kUnderlineThickness = 1031,
  kIsFixedPitch = 1034,
  kCopyright = 1037,
  kNotice = 1038,
  kSource = 1039,
  kOldAscender = 1040,
  kOldDescender = 1041,
  kOldCapHeight = 1042,
  kOldXHeight = 1043,
  kUniqueId = 1044,
  kVersionText = 1046,
  kSlantAngle = 1047,
  kWeightCode = 1048,
  kMsCharset = 1054,
  kOldMsId = 1055,
  kMenuName = 1056,
  kPclId = 1057,
  kVpId = 1058,
  kPclCharsSet = 1059,
  kMsId = 1060,
  kTrademark = 1061,
  kDesigner = 1062,
  kDesignerUrl = 1063,
  kVendorUrl = 1064,
  kWidthName = 1065,
  kDefaultCharacter = 1066,
  kCollection = 1068,
  kLicense = 1069,
  kLicenseUrl = 1070,
  kFondId = 1090,
  kAppleName = 1092,
  kPanose = 1118,
  kVendor = 1121,
  kStyleName = 1127,
  kTTVersion = 1128,
  kTTUniqueId = 1129,
  kVersionMajor = 1130,
  kVersionMinor = 1131,
  kYear = 1132,
  kXuid = 1133,
  kXuidNum = 1134,
  kUpm = 1135,
  kPCLT = 1136,
  kPrefStyleName = 1137,
  kTTNames = 1138,
  kMacCompatible = 1139,
  kSampleText = 1140,
  kCvt = 1261,
  kPrep = 1262,
  kFpgm = 1263,
  kTTValues = 1264,
  kGasp = 1265,
  kOldStems = 1266,
  kFontStyle = 1267,
  kStemPpms = 1268,
  kStemNames = 1269,
  kHheaLineGap = 1270,
  kVdmx = 1271,
  kHintingSizeLimit = 1272,
  kZoneDeltas = 1273,
  kZonePpm = 1274,
  kCodePpm = 1275,
  kFeatureText = 1276,
  kGlyphClass = 1277,
  kHheaAscender = 1278,
  kHheaDescender = 1279,
  kMasterCount = 1503,
  kWeightVector = 1517,
  kBlueValuesNum = 1530,
  kOtherBluesNum = 1531,
  kFamilyBluesNum = 1532,
  kFamilyOtherBluesNum = 1533,
  kStemSnapHNum = 1534,
  kStemSnapVNum = 1535,
  kDropoutPpm = 1604,
  kTrueTypeTable = 2014,
  kFontCustomData = 2016,
  kUnicodeRanges = 2021,
  kPcltGenerated = 2022,
  kMetricsAssistance = 2024,
  kFontNote = 2025,
  kKerningAssistance = 2026,
};

// Multiple-master block.
enum : int32 {
  kInstances = 1247,
  kDesignRecords = 1252,
  kMasterName = 1504,
  kMasterPosition = 1505,
  kAxisCount = 1513,
  kAxisName = 1514,
  kAxisValues = 1515,
  kAxisDesignMaps = 1516,
  kAxisMaps = 1523,
  kMasterInfo = 1536,
};

// Records after the glyphs.
enum : int32 {
  kFontGuides = 1294,
  kTemplate = 1295,
  kChartState = 1742,
  kExportSettings = 1743,
  kExportFlags = 1744,
  // The kern feature as the open read it from the font's GPOS
  // (OT_KERN_AS_READ): the layout (1 or 2), the text's length and hash,
  // the text's units per font unit, [2: whether the rules stand in the
  // class text, and then the length and hash of that text, which the text
  // read back begins with], where the rules of the lookup the pairs were
  // read from begin, the pairs read, by glyph number, [2: the glyph pairs
  // that lookup holds: the lists of glyph numbers, each record's two
  // lists]. Written after the glyphs while the kern texts are still those;
  // older readers skip it.
  kKernAsRead = 1745,
  // The layout tables of the source font kept as the open read them
  // (OT_KEPT_LAYOUT): GSUB, GPOS and GDEF as bytes with what a generation
  // checks before it writes them in place of compiling (the glyph names in
  // the source's order, the digests of the feature texts, the option, the
  // units per em and the name records the features name). Written after
  // the glyphs while the font keeps them; older readers skip it.
  kKeptLayout = 1746,
};

// Glyph slots and extension records of the current glyph.
enum : int32 {
  kUnicodes = 1250,
  kGlyphStream = 2001,
  kEmptySlot = 2006,
  kGlyphImage = 2007,
  kGlyphHints = 2008,
  kGlyphMask = 2009,
  kGlyphFlags = 2010,
  kGlyphMaskAdvance = 2011,
  kGlyphMark = 2012,
  kGlyphBitmaps = 2013,
  kGlyphCustomData = 2015,
  kGlyphNote = 2017,
  kGlyphAnchors = 2018,
  kGlyphDrawing = 2019,
  kGlyphAnchorMarks = 2020,
  kGlyphVsb = 2023,
  kGlyphRPoint = 2027,
  kGlyphMaskAdvances = 2028,
  // The TrueType component flags an imported composite keeps (grid
  // rounding of its offsets): written when not 0, after the others; older
  // readers skip it.
  kGlyphTTComponentFlags = 2029,
};

// Old-form glyph groups.
enum : int32 {
  kGroupFirstFont = 1236,
  kGroupSecondFont = 1239,
  kGroupEnd = 1231,
  kGroupName = 1232,
  kGroupMasters = 1235,
  kGroupWidths = 1237,
  kGroupNodes = 1238,
  kGroupHHints = 1242,
  kGroupVHints = 1243,
  kGroupHGuides = 1244,
  kGroupVGuides = 1245,
  kGroupAdvances = 1248,
  kGroupNodeCount = 1249,
  kGroupComponents = 1251,
  kGroupReplace = 1520,
  kGroupOutline = 2002,
  kGroupOldHints = 2003,
  kGroupGuides = 2004,
  kGroupAdvanceStream = 2005,
};

// The kerning block (read only).
constexpr int32 kKerningPair = 1410;

// Sizes of raw records.
constexpr int kMasterInfoSize = 400;
constexpr int kMasterPositionSize = 36;
constexpr int kInstanceSize = 32;
constexpr int kDesignRecordSize = 18;
constexpr int kAxisDesignMapsSize = 640;
constexpr int kOldComponentSize = 324;
constexpr int kMaxGroupName = 40;
constexpr int kMaxAxes = 4;

// The writer refuses fonts of this many glyph slots or more.
constexpr int32 kMaxWrittenSlots = 6400;
// The reader refuses files of more glyph slots than any font can hold.
constexpr int32 kMaxReadSlots = 65536;

// Chart state flags of record 1742.
enum : int32 {
  kChartFlagUnicode = 1,
  kChartFlagCodepage = 2,
};

// The option of ReadFont that refuses multiple-master fonts.
constexpr int kReadRefuseDesign = 8;
// The option of ReadFont for the open-font list's own swap files: the font
// comes back as it was written, so the completion steps that would change a
// sound font (trailing empty slots, file name, hhea values, weight vector,
// stems, zone deltas, style flags, chart state) are left out. The checks that
// keep references inside the font still run.
constexpr int kReadSwapFile = 0x100;

}  // namespace qgf
