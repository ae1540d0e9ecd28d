/*
 * Checks that the options record survives being stored in a profile and read back, key by key and
 * as a whole. Its main tool is the key table, whose kind tells how to reach a field through Field.
 * DefaultTable holds the expected stored texts, Snapshot turns a profile's section into a map for
 * comparison, and FillWithOtherValues gives a record values unlike its defaults, so that a field
 * that isn't loaded shows up. A new written option needs an entry in DefaultTable and a higher
 * count in two tests.
 */
#include "model/options.h"

#include <gtest/gtest.h>

#include <set>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"

namespace {

// The stored text of every written key for a record holding its defaults.
const std::map<std::string, std::string>& DefaultTable() {
  // The texts show the storage forms of real numbers. The brush vector is stored in thousandths
  // and cut, not rounded: its X default 3/sqrt(13) is 0.83205 and gives "832", and Y, 0.5547,
  // gives "554". TracerCurveFit is stored in ten-thousandths, so "100000" is 10, and the hinting
  // ratios are decimal texts with two places. The map is static, so the reference returned stays
  // valid.
  static const std::map<std::string, std::string> table = {
      {"Backup", "1"},
      {"AutoSave", "0"},
      {"AutoSaveTick", "10"},
      {"UnicodeStrings", "1"},
      {"UnicodeRangePercent", "0"},
      {"DefaultGlyph", "65"},
      {"CreateUnexistingCharacters", "0"},
      {"CodepagesCount", "0"},
      {"VendorCode", "omrk"},
      {"QuilletPath", ""},
      {"QuilletUse", "0"},
      {"AutoAlignVector", "0"},
      {"ContourSnapAllPoints", "0"},
      {"ShowMeterPanel", "1"},
      {"MaskMetrics", "0"},
      {"HideAllLayers", "0"},
      {"HideToolbars", "0"},
      {"EditNoToolbars", "0"},
      {"EditDeleteAlt", "0"},
      {"EditUndoSelection", "1"},
      {"EditEditSelection", "0"},
      {"EditDoubleClickBitmap", "1"},
      {"EditBCPsFixed", "0"},
      {"EditNotFillOpen", "1"},
      {"EditBitmapStyle", "1"},
      {"EditHitDistance", "3"},
      {"EditChangeCursor", "1"},
      {"EditHandleTool", "1"},
      {"EditFollowScroll", "1"},
      {"EditLeaveEcho", "1"},
      {"EditInstantRefresh", "0"},
      {"EditShowSelection", "1"},
      {"EditSmoothOutline", "1"},
      {"EditSmallNodes", "0"},
      {"EditShowCross", "1"},
      {"EditScaleEPS", "1"},
      {"EditShowPosition", "1"},
      {"EditGridX", "100"},
      {"EditGridY", "100"},
      {"EditRulers", "1"},
      {"TrackingMode", "0"},
      {"TrackingDistance", "50"},
      {"FitAscender", "1000"},
      {"FitDescender", "-400"},
      {"EraseSize", "5"},
      {"ClosepathArrowLen", "8"},
      {"BitmapSize", "200"},
      {"DuplicateX", "100"},
      {"DuplicateY", "100"},
      {"PasteX", "0"},
      {"PasteY", "0"},
      {"PaintStyleEx", "815085585"},
      {"SnapStyleEx", "15"},
      {"LockStyleEx", "1536"},
      {"OverlapMode", "2"},
      {"OptimizeAlign", "2"},
      {"OptimizeReduce", "2"},
      {"AutoMetricsLeft", "30"},
      {"AutoMetricsRight", "30"},
      {"AutoMetricsClose", "10"},
      {"SamplePPM1", "134217664"},
      {"SamplePPM2", "0"},
      {"ColorMaskPen", "8421440"},
      {"ColorClosepath", "12632256"},
      {"ColorSeacPen", "8421504"},
      {"ColorHintsPen", "32768"},
      {"ColorTemplate", "12632319"},
      {"ColorBitmap", "13154488"},
      {"ColorVMetrics", "8421504"},
      {"ColorEcho", "9211020"},
      {"AutohintingMinHLen", "70"},
      {"AutohintingMinVLen", "70"},
      {"AutohintingMinHWidth", "20"},
      {"AutohintingMinVWidth", "20"},
      {"AutohintingMaxHWidth", "200"},
      {"AutohintingMaxVWidth", "200"},
      {"AutohintingHRatio", "2.00"},
      {"AutohintingVRatio", "2.00"},
      {"AutohintingRemoveHints", "0"},
      {"AutoRemoveHints", "1"},
      {"PaintColor", "3"},
      {"PaintTool", "3"},
      {"PaintBrushWidth", "40"},
      {"PaintBrushRoundness", "1000"},
      {"PaintBrushBody", "0"},
      {"PaintBrushVectorX", "832"},
      {"PaintBrushVectorY", "554"},
      {"PaintMode", "2"},
      {"PaintBrushJoin", "1"},
      {"PaintBrushCap", "3"},
      {"PaintTracePolygon", "0"},
      {"PaintTextSize", "300"},
      {"PaintAutoTransform", "0"},
      {"PaintAutoView", "1"},
      {"PaintJapanese", "0"},
      {"Vettoscan", "-1"},
      {"TTIReadKernFeature", "1"},
      {"TTIReadOT", "1"},
      {"TTIReadBitmaps", "1"},
      {"TTIFontNames", "0"},
      {"TTIAutohint", "0"},
      {"TTIDecompose", "0"},
      {"TTIKeepHints", "1"},
      {"TTIConvert", "0"},
      {"TTIScale1000", "0"},
      {"TTIStoreTables", "0"},
      {"TTEWriteKernFeature", "1"},
      {"TTESmartMacNames", "0"},
      {"TTEExportOT", "1"},
      {"TTEExportVOLT", "0"},
      {"TTEWriteBitmaps", "1"},
      {"TTEFontNames", "0"},
      {"TTECmap10", "0"},
      {"TTEExportUnicode", "1"},
      {"TTEHint", "1"},
      {"TTEAutohint", "1"},
      {"TTEKeep", "1"},
      {"TTEVisual", "1"},
      {"TTEheadBBoxSavings", "64"},
      {"TTEApplyBBoxSavings", "1"},
      {"TTEAutoWinAscDesc", "1"},
      {"TTEAddCharacters", "1"},
      {"TTENoReorder", "1"},
      {"TTESubrize", "1"},
      {"CopyHDMXData", "0"},
      {"TTToolReverseShift", "0"},
      {"TTHHintingOptions", "65287"},
      {"OTAddClasses", "0"},
      {"OTWriteGDEF", "1"},
      {"OTWriteMort", "1"},
      {"OTReadMort", "1"},
      {"OTGenerate", "0"},
      {"OTOldContextRule", "0"},
      {"T1Terminal", "0"},
      {"T1Sort", "1"},
      {"T1Encoding", "2"},
      {"T1Decompose", "0"},
      {"T1PFM", "1"},
      {"T1AFM", "1"},
      {"T1Autohint", "1"},
      {"T1Unicode", "1"},
      {"T1UseOS2", "1"},
      {"TracerCurves", "1"},
      {"TracerExtremePoints", "1"},
      {"TracerTolerance", "2"},
      {"TracerStraightenAngle", "3"},
      {"TracerPresetMode", "2"},
      {"TracerCurveFit", "100000"},
      {"ChartShowNotes", "1"},
      {"ChartSorting", "0"},
      {"ChartUseTemplate", "1"},
      {"GlyphsBarOpen", "0"},
      {"ChartDoubleClick", "1"},
      {"ChartDragDrop", "1"},
      {"ChartAutoHide", "1"},
      {"ChartPreviewMarks", "1"},
      {"ChartSampleSize", "2"},
      {"ChartStyle", "2163"},
      {"ChartCaptionFontSize", "60"},
      {"ChartTemplateFontSize", "180"},
      {"ChartCaptionFontCharSet", "0"},
      {"ChartTemplateFontCharSet", "0"},
      {"ChartAutoUnicode", "1"},
      {"ChartApplyTemplate", "1"},
      {"ChartCaptionFontName", "Small Fonts"},
      {"ChartTemplateFontName", "Arial"},
      {"PreviewPointSize", "5-36, 38, 40, 42, 48"},
      {"PreviewPPMs", "5-36, 38, 40, 42, 48"},
      {"PreviewPPMsExpanded", "8-24"},
      {"PreviewExpandedHeight", "350"},
      {"PreviewWidth", "0"},
      {"PreviewSmooth", "1"},
      {"PreviewExpanded", "0"},
      {"PreviewFontName", ""},
      {"PreviewSampleFontName", ""},
      {"PreviewSecondLine", ""},
  };
  return table;
}

std::map<std::string, std::string> Snapshot(const Profile& p) {
  // A map makes the comparison independent of the order in which the profile lists its keys, and
  // an extra key makes it fail just as a lost one does.
  std::map<std::string, std::string> m;
  for (const std::string& k : p.Keys("Options")) m[k] = p.GetString("Options", k);
  return m;
}

// Walks the key table instead of naming fields, so a new key is covered without a change here. The
// values depend on i, so two fields of the same kind that were mixed up would mostly show, and
// they stay within what the field and its stored form can hold.
void FillWithOtherValues(OPTIONS& o) {
  int count;
  const OPTIONS::Key* keys = OPTIONS::Keys(&count);
  for (int i = 0; i < count; ++i) {
    // Field gives an untyped address, and the cast must match the kind: a wider type would write
    // over the neighbouring field.
    void* f = o.Field(keys[i]);
    switch (keys[i].kind) {
      case OPTIONS::Kind::Int: *static_cast<int32*>(f) = -1000 - i * 7919; break;
      case OPTIONS::Kind::Short: *static_cast<int16*>(f) = static_cast<int16>(-300 - i); break;
      // With 178 keys i goes up to 177, so the largest value is 65177 and still fits 16 bits;
      // above 32767, it also shows a word that is wrongly read as signed.
      case OPTIONS::Kind::Word: *static_cast<uint16*>(f) = static_cast<uint16>(65000 + i); break;
      case OPTIONS::Kind::Byte: *static_cast<uint8*>(f) = static_cast<uint8>(200 + i % 50); break;
      case OPTIONS::Kind::Text: {
        char* t = static_cast<char*>(f);
        // Fills the text to its full length, with the end mark at index size, so a text field
        // holds size + 1 bytes.
        for (int j = 0; j < keys[i].size; ++j) t[j] = static_cast<char>('a' + (i + j) % 26);
        t[keys[i].size] = 0;
        break;
      }
      // A quarter needs two decimals, which is what the stored text keeps; a finer value would not
      // come back equal.
      case OPTIONS::Kind::RealText: *static_cast<double*>(f) = 1.25 + i; break;
      // Stored as -500 thousandths, so it comes back exactly and tests the sign as well.
      case OPTIONS::Kind::RealMilli: *static_cast<double*>(f) = -0.5; break;
      // Four decimals are the limit of this kind, which stores ten-thousandths.
      case OPTIONS::Kind::RealTenK: *static_cast<double*>(f) = 3.1416; break;
    }
  }
  // Loading clears this bit of PaintStyleEx, so with the bit set the value could not survive a
  // save and a load.
  o.PaintStyleEx &= ~8;
}

TEST(Options, DefaultsAreStoredAsTheTableGivesThemInAnIniFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("options.ini").toStdString();
  {
    // The block ends the first profile's life before the second one opens the same file, so the
    // values checked below come from the file.
    Profile p(MakeIniProfileBackend(path));
    OPTIONS o;
    o.Save(p);
  }
  Profile p(MakeIniProfileBackend(path));
  std::map<std::string, std::string> stored = Snapshot(p);
  EXPECT_EQ(stored.size(), 176u);
  for (const auto& [key, text] : DefaultTable()) {
    auto it = stored.find(key);
    ASSERT_NE(it, stored.end()) << key;
    EXPECT_EQ(it->second, text) << key;
  }
  // Read-only keys are never written.
  EXPECT_FALSE(p.Contains("Options", "WinNT"));
  EXPECT_FALSE(p.Contains("Options", "HDMX_Start"));
  EXPECT_FALSE(p.Contains("Options", "HDMX_Finish"));

  // Loading the file into a record that holds other values gives the defaults back.
  OPTIONS loaded;
  // Without this the record would hold its defaults already, and a Load that did nothing would
  // pass.
  FillWithOtherValues(loaded);
  loaded.Load(p);
  Profile check;
  loaded.Save(check);
  // Saving what was loaded has to give the same text again: 832 is read as 0.832 and must be
  // written as 832, not cut to 831. The read-only keys were changed as well, but as they aren't
  // written they don't appear here.
  EXPECT_EQ(Snapshot(check), DefaultTable());
}

TEST(Options, KeyTableCountsWrittenAndReadKeys) {
  int count;
  const OPTIONS::Key* keys = OPTIONS::Keys(&count);
  int written = 0;
  // The flag counts as 0 or 1, so the sum is the number of written keys; the two others are
  // HDMX_Start and HDMX_Finish.
  for (int i = 0; i < count; ++i) written += keys[i].written;
  EXPECT_EQ(written, 176);
  EXPECT_EQ(count, 178);  // and "WinNT", read in place of an absent "UnicodeStrings"
  EXPECT_NE(OPTIONS::FindKey("TTEheadBBoxSavings"), nullptr);
  EXPECT_EQ(OPTIONS::FindKey("NoSuchKey"), nullptr);
  // Every written key of the default table is found as written, the
  // read-only ones as read only, and the table holds nothing else.
  const std::set<std::string> readOnly = {"HDMX_Start", "HDMX_Finish"};
  for (const auto& entry : DefaultTable()) {
    const OPTIONS::Key* k = OPTIONS::FindKey(entry.first.c_str());
    ASSERT_NE(k, nullptr) << entry.first;
    // Makes sure the lookup returned the key asked for and not a neighbour, which a mere test for
    // null would let through.
    EXPECT_STREQ(k->name, entry.first.c_str());
    EXPECT_TRUE(k->written) << entry.first;
  }
  for (const std::string& name : readOnly) {
    const OPTIONS::Key* k = OPTIONS::FindKey(name.c_str());
    ASSERT_NE(k, nullptr) << name;
    EXPECT_STREQ(k->name, name.c_str());
    EXPECT_FALSE(k->written) << name;
  }
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    // The second member of insert's result is false when the name was there already, so a key
    // listed twice is reported.
    EXPECT_TRUE(names.insert(keys[i].name).second) << "twice: " << keys[i].name;
    // The loops above went from the expected names to the key table; this goes the other way and
    // catches a key that neither list knows.
    EXPECT_TRUE(DefaultTable().count(keys[i].name) || readOnly.count(keys[i].name))
        << "not a key of the options: " << keys[i].name;
  }
  // The old name of "UnicodeStrings" is read beside the table, not from it.
  EXPECT_EQ(OPTIONS::FindKey("WinNT"), nullptr);
  EXPECT_EQ(OPTIONS::FindKey(nullptr), nullptr);
  EXPECT_EQ(OPTIONS::FindKey(""), nullptr);
}

TEST(Options, EmptyStoreKeepsEveryDefault) {
  Profile empty;
  OPTIONS o;
  // A key that isn't in the profile leaves its field as it was, here at the default set when the
  // record was made.
  o.Load(empty);
  Profile p;
  o.Save(p);
  EXPECT_EQ(Snapshot(p), DefaultTable());
  // These two keys are read but not written, so the snapshot can't show them and they are checked
  // in the record itself.
  EXPECT_EQ(o.HDMX_Start, 9);
  EXPECT_EQ(o.HDMX_Finish, 25);
}

TEST(Options, EveryFieldSurvivesSaveAndLoad) {
  OPTIONS o;
  FillWithOtherValues(o);
  Profile p;
  o.Save(p);
  OPTIONS back;
  back.Load(p);
  int count;
  const OPTIONS::Key* keys = OPTIONS::Keys(&count);
  for (int i = 0; i < count; ++i) {
    // Save skips the read-only keys, so in the second record they keep their defaults and would
    // not match the filled values.
    if (!keys[i].written) continue;
    const void* a = o.Field(keys[i]);
    const void* b = back.Field(keys[i]);
    const char* n = keys[i].name;
    switch (keys[i].kind) {
      case OPTIONS::Kind::Int: EXPECT_EQ(*(const int32*)a, *(const int32*)b) << n; break;
      case OPTIONS::Kind::Short: EXPECT_EQ(*(const int16*)a, *(const int16*)b) << n; break;
      case OPTIONS::Kind::Word: EXPECT_EQ(*(const uint16*)a, *(const uint16*)b) << n; break;
      case OPTIONS::Kind::Byte: EXPECT_EQ(*(const uint8*)a, *(const uint8*)b) << n; break;
      case OPTIONS::Kind::Text: EXPECT_STREQ((const char*)a, (const char*)b) << n; break;
      // Covers the three real kinds: they differ in how they are stored, but the field is a double
      // in each case.
      default: EXPECT_DOUBLE_EQ(*(const double*)a, *(const double*)b) << n; break;
    }
  }
}

TEST(Options, StorageConversions) {
  Profile p;
  OPTIONS o;
  o.PaintBrushVectorX = -0.5;
  o.PaintBrushVectorY = 0.25;
  o.exportSettings.AutohintingHRatio = 1.25;
  o.TracerCurveFit = 2.5;
  o.Save(p);
  // -0.5 times 1000 is -500 and 0.25 times 1000 is 250, while 2.5 for TracerCurveFit is multiplied
  // by 10000 to 25000. The ratio goes out as the text "1.25" without scaling.
  EXPECT_EQ(p.GetString("Options", "PaintBrushVectorX"), "-500");
  EXPECT_EQ(p.GetString("Options", "PaintBrushVectorY"), "250");
  EXPECT_EQ(p.GetString("Options", "AutohintingHRatio"), "1.25");
  EXPECT_EQ(p.GetString("Options", "TracerCurveFit"), "25000");
  OPTIONS back;
  back.Load(p);
  EXPECT_DOUBLE_EQ(back.PaintBrushVectorX, -0.5);
  EXPECT_DOUBLE_EQ(back.PaintBrushVectorY, 0.25);
  EXPECT_DOUBLE_EQ(back.exportSettings.AutohintingHRatio, 1.25);
  EXPECT_DOUBLE_EQ(back.TracerCurveFit, 2.5);

  // The default brush vector is cut to three decimals on its way through.
  Profile q;
  OPTIONS d;
  d.Save(q);
  OPTIONS dback;
  dback.Load(q);
  // The record starts with 3/sqrt(13), about 0.83205, is stored as 832 and comes back as 0.832. A
  // default brush vector is therefore slightly changed by its first save and load, and stable
  // after that.
  EXPECT_DOUBLE_EQ(dback.PaintBrushVectorX, 0.832);
  EXPECT_DOUBLE_EQ(dback.PaintBrushVectorY, 0.554);
}

TEST(Options, ReadingLimitsAndCleansValues) {
  Profile p;
  // All seven low bits are set; Load takes out the bit of value 8, so 0x7F becomes 0x77.
  p.WriteInt("Options", "PaintStyleEx", 0x7F);
  // Texts longer than their field are cut and still ended by a zero byte: 2000 characters become
  // 1023, the seven of VendorCode become four and the 100 of the font name become 79.
  p.WriteString("Options", "PreviewSecondLine", std::string(2000, 'q'));
  p.WriteString("Options", "VendorCode", "ABCDEFG");
  p.WriteString("Options", "ChartCaptionFontName", std::string(100, 'n'));
  // Integers are cut to the width of the field and not limited to its range: 65535 has all 16 bits
  // set and reads as -1 in a short, -1 reads as 65535 in a word, and 0x1FF keeps its low byte
  // 0xFF.
  p.WriteInt("Options", "EditGridX", 65535);                // short: kept in its width
  p.WriteInt("Options", "TrackingMode", -1);                // word
  p.WriteInt("Options", "ChartCaptionFontCharSet", 0x1FF);  // byte
  // Text that isn't a number leaves the default 2.0 in place instead of giving zero.
  p.WriteString("Options", "AutohintingVRatio", "not a number");
  // This key is stored as a whole number, so "1.5e3" is refused entirely. Reading just its leading
  // digit would give 0.001; the check below expects the uncut default 3/sqrt(13).
  p.WriteString("Options", "PaintBrushVectorX", "1.5e3");
  p.WriteInt("Options", "HDMX_Start", 12);
  OPTIONS o;
  o.Load(p);
  EXPECT_EQ(o.PaintStyleEx, 0x77);
  EXPECT_EQ(std::string(o.PreviewSecondLine), std::string(1023, 'q'));
  EXPECT_STREQ(o.VendorCode, "ABCD");
  EXPECT_EQ(std::string(o.ChartCaptionFontName), std::string(79, 'n'));
  EXPECT_EQ(o.EditGridX, -1);
  EXPECT_EQ(o.TrackingMode, 65535);
  EXPECT_EQ(o.ChartCaptionFontCharSet, 0xFF);
  EXPECT_DOUBLE_EQ(o.exportSettings.AutohintingVRatio, 2.0);
  EXPECT_DOUBLE_EQ(o.PaintBrushVectorX, 3.0 / std::sqrt(13.0));
  // Being read only concerns writing: a stored HDMX_Start is taken over, and the absent
  // HDMX_Finish keeps its 25.
  EXPECT_EQ(o.HDMX_Start, 12);
  EXPECT_EQ(o.HDMX_Finish, 25);
}

TEST(Options, UnicodeStringsAndPaintJapaneseComeBack) {
  {
    Profile p;
    OPTIONS o;
    // Both values are the opposite of their defaults, 1 and 0, so a key that isn't stored or read
    // would show.
    o.UnicodeStrings = 0;
    o.PaintJapanese = 1;
    o.Save(p);
    OPTIONS back;
    back.Load(p);
    EXPECT_EQ(back.UnicodeStrings, 0);
    EXPECT_EQ(back.PaintJapanese, 1);
  }
  {
    // Settings of older versions keep the value under the old key.
    Profile p;
    p.WriteInt("Options", "WinNT", 0);
    OPTIONS o;
    o.Load(p);
    EXPECT_EQ(o.UnicodeStrings, 0);
    // The current key wins once it is there.
    p.WriteInt("Options", "UnicodeStrings", 1);
    // Loads into the same record, which holds 0 from the old key. WinNT is still in the profile
    // with 0, so the 1 can come from the new key alone.
    o.Load(p);
    EXPECT_EQ(o.UnicodeStrings, 1);
  }
  {
    Profile p;
    OPTIONS o;
    o.Load(p);
    // With neither key in the profile the default 1 stays, so an absent old key must not be read
    // as 0.
    EXPECT_EQ(o.UnicodeStrings, 1);
  }
}

TEST(Options, SetDefaultsRestoresDefaultsAndRuntimeState) {
  OPTIONS o;
  o.DefaultGlyph = 5;
  o.EditGridX = 7;
  // Besides the options that have keys, SetDefaults must also reset the entries of toolWork; the
  // one at index 2 goes back to 1.
  o.toolWork[2] = 9;
  o.SetDefaults();
  EXPECT_EQ(o.DefaultGlyph, 65);
  EXPECT_EQ(o.EditGridX, 100);
  EXPECT_EQ(o.toolWork[2], 1);
  EXPECT_EQ(o.Vettoscan, -1);
  EXPECT_STREQ(o.ChartTemplateFontName, "Arial");
}

}  // namespace
