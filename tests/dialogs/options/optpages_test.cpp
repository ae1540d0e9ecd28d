// The pages of the Options sheet without their windows: what each page
// shows of an options record and what it writes back.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/options/optpages.h"
#include "model/codepage.h"
#include "model/options.h"
#include "model/ttencoding.h"

namespace {

// Most tests here follow one path: fill an OPTIONS record, load it into a page object, edit the
// page's public fields, store it back and compare both sides. A page is never shown, so its fields
// stand for what the controls would hold. The expected values pin down how a page limits what it
// reads, how it turns one stored number into several fields, and which bits of the record it must
// leave alone. The TrueType tests also call the packing functions directly, and the list test
// needs the code page data loaded before it builds a page.
TEST(OptionPages, GeneralClampsAndCuts) {
  struct Case {
    int32 bitmap, stored;
  };
  // The range is 10 to 3000 with both ends included: 10 and 3000 pass unchanged, 5 and -4 rise to
  // 10, and 5000 drops to 3000.
  for (Case c : {Case{5, 10}, Case{5000, 3000}, Case{10, 10}, Case{3000, 3000}, Case{-4, 10}, Case{640, 640}}) {
    SCOPED_TRACE(c.bitmap);
    OPTIONS o;
    o.BitmapSize = c.bitmap;
    OPT_GENERAL page;
    page.LoadOptions(o);
    page.StoreOptions(o);
    EXPECT_EQ(o.BitmapSize, c.stored);
  }
  OPTIONS o;
  o.AutoSaveTick = 0;
  o.EditScaleEPS = 0;
  OPT_GENERAL page;
  page.LoadOptions(o);
  // A tick of 0 is raised to 1 already on loading. noRescaleEps is the reverse of EditScaleEPS, so
  // a stored 0 shows as 1, and clearing the field below stores 1.
  EXPECT_EQ(page.autoSaveTick, 1u);
  EXPECT_EQ(page.noRescaleEps, 1);
  page.noRescaleEps = 0;
  page.quorvelPath = std::string(300, 'p');
  page.StoreOptions(o);
  EXPECT_EQ(o.AutoSaveTick, 1);
  EXPECT_EQ(o.EditScaleEPS, 1);
  // Of 300 characters 254 survive the store.
  EXPECT_EQ(std::string(o.QuilletPath), std::string(254, 'p'));
  // A path is cut between characters, never inside one.
  page.quorvelPath = std::string(253, 'p') + "\xC3\xA9" + "x";
  page.StoreOptions(o);
  // 253 bytes plus the two-byte character make 255, one more than the 254 that fit. Both of its
  // bytes are dropped along with the x, although one byte of room is left.
  EXPECT_EQ(std::string(o.QuilletPath), std::string(253, 'p'));
}

TEST(OptionPages, GlyphPageKeepsWhatTheUserLeft) {
  OPTIONS o;
  o.exportSettings.FitAscender = 755;
  o.exportSettings.FitDescender = -125;
  o.TrackingDistance = 55;
  OPT_EDIT page;
  page.LoadOptions(o);
  // The record holds tenths of the page's unit and loading drops the remainder towards zero: 755
  // gives 75, -125 gives -12 and 55 gives 5.
  EXPECT_EQ(page.ascender, 75);
  EXPECT_EQ(page.descender, -12);
  EXPECT_EQ(page.trackingOffset, 5u);
  // Writing the shown values times ten would turn 755 into 750. A field that still holds what
  // loading put there must leave the stored number as it was.
  page.StoreOptions(o);
  EXPECT_EQ(o.exportSettings.FitAscender, 755);
  EXPECT_EQ(o.exportSettings.FitDescender, -125);
  EXPECT_EQ(o.TrackingDistance, 55);
  page.ascender = 80;
  page.trackingOffset = 7;
  page.StoreOptions(o);
  EXPECT_EQ(o.exportSettings.FitAscender, 800);
  // The choice is made field by field: 80 and 7 were edited and are stored as 800 and 70, while
  // the untouched descender keeps its last digit.
  EXPECT_EQ(o.exportSettings.FitDescender, -125);
  EXPECT_EQ(o.TrackingDistance, 70);

  // Storing limits the distance to 1 through 50. The first element names std::pair so that the
  // plain braces after it can be deduced as the same type.
  for (auto [typed, stored] : {std::pair{0, 1}, {120, 50}, {-3, 1}, {7, 7}}) {
    page.hitDistance = typed;
    page.StoreOptions(o);
    EXPECT_EQ(o.EditHitDistance, stored) << typed;
  }
}

TEST(OptionPages, GlyphPageItemsAndColours) {
  OPTIONS o;
  o.EditShowCross = 1;
  o.EditBitmapStyle = 2;  // only 1 counts as black and white
  o.PaintStyleEx = 0x100;
  o.ColorClosepath = 0x123456;
  o.ColorMaskPen = 0x01ABCDEF;
  OPT_EDIT page;
  page.LoadOptions(o);
  // Item 16 is worded as a negative, so a record that shows the crosshair loads as 0, and checking
  // the item stores EditShowCross as 0.
  EXPECT_EQ(page.items[16], 0);
  EXPECT_EQ(page.items[4], 0);
  EXPECT_EQ(page.items[2], 0);
  EXPECT_EQ(page.colours[OPT_EDIT::kClosepath], 0x123456u);
  page.items[16] = 1;  // " Do not show crosshair"
  page.items[2] = 1;   // contour direction: bit 29
  page.items[8] = 1;   // first node: bit 28
  page.items[0] = 1;
  page.colours[OPT_EDIT::kClosepath] = 0x01000000u | 0x00FF00;  // arrows on
  page.StoreOptions(o);
  EXPECT_EQ(o.EditShowCross, 0);
  // The style 2 loaded as off, so storing writes 0 and the 2 is not kept.
  EXPECT_EQ(o.EditBitmapStyle, 0);
  EXPECT_EQ(o.EditSmallNodes, 1);
  // Items 2 and 8 bring in bits 29 and 28, the top byte of the closepath colour brings in bit 6,
  // and 0x100, set before loading, stays.
  EXPECT_EQ(o.PaintStyleEx, 0x100 | (1 << 29) | (1 << 28) | (1 << 6));
  // The arrows flag is split off before the colour is stored: 0x0100FF00 becomes bit 6 of
  // PaintStyleEx and the plain colour 0x00FF00.
  EXPECT_EQ(o.ColorClosepath, 0x00FF00);
  // The mask pen colour was not edited, and its top byte comes back with it.
  EXPECT_EQ(o.ColorMaskPen, 0x01ABCDEF);
  page.colours[OPT_EDIT::kClosepath] = 0x00FF00;
  page.items[2] = 0;
  page.StoreOptions(o);
  // A colour without the top byte clears bit 6, and item 2 clears bit 29. Bit 28 and 0x100 remain,
  // so storing removes flags as well as adding them.
  EXPECT_EQ(o.PaintStyleEx, 0x100 | (1 << 28));
  // Loading shows the arrows flag in the colour's top byte.
  o.PaintStyleEx |= 1 << 6;
  page.LoadOptions(o);
  EXPECT_EQ(page.colours[OPT_EDIT::kClosepath], 0x0100FF00u);

  o.TrackingMode = OPTIONS::kTrackGuides | OPTIONS::kTrackGlobalGuides;
  page.LoadOptions(o);
  EXPECT_EQ(page.trackHints, 0);
  EXPECT_EQ(page.trackGuides, 1);
  EXPECT_EQ(page.trackGlobal, 1);
  page.trackHints = 1;
  page.trackGuides = 0;
  page.StoreOptions(o);
  // The three tracking flags are independent: hints go on, guides go off, and the global guides
  // flag is carried through.
  EXPECT_EQ(o.TrackingMode, OPTIONS::kTrackHints | OPTIONS::kTrackGlobalGuides);
}

TEST(OptionPages, FontPageReplacesOnlyItsBits) {
  OPTIONS o;
  // 0x873 covers bits the page shows, while 0x100 stands for one it does not and must still be
  // there after the store.
  o.ChartStyle = 0x100 | 0x873;
  o.ChartSampleSize = 99;
  o.ChartSorting = -5;
  OPT_FONTWINDOW page;
  page.LoadOptions(o);
  // Out-of-range numbers are replaced on loading, 99 by 4 and -5 by 0, and storing then writes
  // those values to the record.
  EXPECT_EQ(page.sampleSize, 4);
  EXPECT_EQ(page.sorting, 0);
  EXPECT_EQ(page.captions, 1);
  EXPECT_EQ(page.hintMarks, 1);
  EXPECT_EQ(page.maskMarks, 1);
  EXPECT_EQ(page.smoothIcons, 1);
  EXPECT_EQ(page.templates, 1);
  page.hintMarks = 0;
  page.doubleClickOpens = 0;
  page.doubleClickNewWindow = 1;
  page.captionFace = std::string(90, 'f');
  page.StoreOptions(o);
  // Only the hint marks bit, 0x10, was cleared, so the style goes from 0x973 to 0x963.
  EXPECT_EQ(o.ChartStyle, 0x100 | (0x873 & ~0x10));
  // Two page fields share one stored number: with opening off and the new window on, it is 2.
  EXPECT_EQ(o.ChartDoubleClick, 2);
  EXPECT_EQ(std::string(o.ChartCaptionFontName), std::string(79, 'f'));
  EXPECT_EQ(o.ChartSampleSize, 4);
  EXPECT_EQ(o.ChartSorting, 0);
}

TEST(OptionPages, VettoscanSetsBitsNoItemNames) {
  OPTIONS o;
  o.Vettoscan = 0;
  o.exportSettings.OptimizeReduce = 9;
  OPT_VETTOSCAN page;
  page.LoadOptions(o);
  EXPECT_EQ(page.reduce, 4);
  page.items.fill(1);
  page.StoreOptions(o);
  // With all items on, the whole 32-bit word is set, including bits that belong to no item. The
  // cast to unsigned lets it be compared with a plain mask.
  EXPECT_EQ(uint32(o.Vettoscan), 0xFFFFFFFFu);
  page.items[9] = 0;  // semi-horizontal and vertical vectors
  page.StoreOptions(o);
  // Item 9 owns bit 14 alone, so clearing it leaves the other 31 bits set.
  EXPECT_EQ(uint32(o.Vettoscan), ~(1u << 14));
  page.LoadOptions(o);
  for (int i = 0; i < OPT_VETTOSCAN::kItems; i++) EXPECT_EQ(page.items[size_t(i)], i != 9) << i;
}

TEST(OptionPages, TracePresetsAndTexts) {
  OPTIONS o;
  o.TracerPresetMode = 3;
  o.TracerTolerance = 9;
  o.TracerCurves = 0;
  OPT_TRACE page;
  page.LoadOptions(o);
  // Preset 3 wins over the record's own numbers: the stored tolerance 9 and curves 0 are ignored
  // and the preset's 2 and 1 are shown.
  EXPECT_EQ(page.tolerance, 2);
  EXPECT_EQ(page.angle, 5);
  EXPECT_EQ(page.CurveText(), "2.0");
  EXPECT_EQ(page.curves, 1);
  EXPECT_EQ(page.extremePoints, 1);
  EXPECT_EQ(page.preset, 3);

  page.ApplyPreset(0);
  EXPECT_EQ(page.CurveText(), "0.0");
  // A record a script wrote: an index the list lacks shows "Normal".
  o.TracerPresetMode = 7;
  page.LoadOptions(o);
  EXPECT_EQ(page.preset, 2);
  EXPECT_EQ(page.angle, 3);

  // With -1 there is no preset, and the page takes the record's own values. TracerCurves is still
  // 0 from the start of the test, since nothing has been stored since.
  o.TracerPresetMode = -1;
  o.TracerStraightenAngle = 7;
  o.TracerTolerance = 4;
  o.TracerCurveFit = 3.3;
  page.LoadOptions(o);
  EXPECT_EQ(page.preset, -1);
  EXPECT_EQ(page.angle, 7);
  EXPECT_EQ(page.tolerance, 4);
  // The curve position counts tenths, so a fit of 3.3 becomes 33.
  EXPECT_EQ(page.curvePosition, 33);
  EXPECT_EQ(page.curves, 0);
  page.curvePosition = 5;
  page.StoreOptions(o);
  // The step is the float 0.1 widened to double, which is not the double 0.1. The exact comparison
  // holds only if the same step is used here.
  EXPECT_EQ(o.TracerCurveFit, 5 * double(0.1f));
  EXPECT_EQ(o.TracerPresetMode, -1);

  struct Typed {
    const char* text;
    int curve, tolerance;
  };
  // Curve values are tenths limited to 1 through 100, tolerances whole numbers limited to 0
  // through 10. So "12" gives 120, cut to 100, and a tolerance of 12, cut to 10. Leading spaces
  // and trailing letters are ignored: " 2.5x" reads as 25 and 2.
  for (Typed t : {Typed{"0.04", 1, 0}, Typed{"12", 100, 10}, Typed{"15", 100, 10}, Typed{" 2.5x", 25, 2},
                  Typed{"-3", 1, 0}}) {
    SCOPED_TRACE(t.text);
    int curve = -1, tolerance = -1;
    EXPECT_TRUE(OPT_TRACE::ParseCurve(t.text, &curve));
    EXPECT_TRUE(OPT_TRACE::ParseTolerance(t.text, &tolerance));
    EXPECT_EQ(curve, t.curve);
    EXPECT_EQ(tolerance, t.tolerance);
  }
  int unchanged = 42;
  // Text without a number makes the parser return false and leave the output alone, so a caller
  // keeps its previous value.
  EXPECT_FALSE(OPT_TRACE::ParseCurve("abc", &unchanged));
  EXPECT_FALSE(OPT_TRACE::ParseTolerance("", &unchanged));
  EXPECT_EQ(unchanged, 42);
}

TEST(OptionPages, OpenTypeMortGoesBothWays) {
  OPTIONS o;
  o.OTReadMort = 1;
  o.OTWriteMort = 0;
  o.TTIFontNames = 5;
  OPT_OPENTYPE page;
  page.LoadOptions(o);
  // An index of 5 lies outside the choices and loads as 2.
  EXPECT_EQ(page.importNames, 2);
  page.StoreOptions(o);
  // One page field drives both flags. Reading on and writing off loads as on, and storing then
  // sets both; clearing the field clears both.
  EXPECT_EQ(o.OTWriteMort, 1);
  page.mort = 0;
  page.StoreOptions(o);
  EXPECT_EQ(o.OTReadMort, 0);
  EXPECT_EQ(o.OTWriteMort, 0);
}

TEST(OptionPages, TrueTypeEncodingPacking) {
  struct Case {
    TT_ENCODING_CHOICE choice;
    uint16 packed;
  };
  const Case cases[] = {
      {{true, true, 5, true, true}, 49175},    // 1 + 2 + 5 x 4 + 0x4000 + 0x8000
      {{false, true, 5, true, true}, 0x4000},  // no Unicode base: the code page goes
      {{true, false, -1, true, false}, 0x8001},
      {{true, true, 0, false, false}, 0x0003},
      {{true, true, 4095, false, false}, 0x3FFF},
      {{true, false, 7, false, false}, 0x001D},  // an id kept, not used
      {{false, false, -1, false, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    // Bit 0 is the Unicode base, bit 1 says a code page is chosen, and the id sits above them,
    // times four. The id 4095 fills its field: 4095 x 4 + 3 = 0x3FFF. An id of -1 adds no bits.
    // Without the Unicode base only 0x4000 survives.
    EXPECT_EQ(PackTTEncoding(c.choice), c.packed);
    const TT_ENCODING_CHOICE back = UnpackTTEncoding(c.packed);
    // The packed numbers are compared, not the structs, because packing can drop fields: the
    // second case loses its code page and cannot get it back.
    EXPECT_EQ(PackTTEncoding(back), c.packed);
  }
  // 0x0015 is 1 + 5 x 4: the id 5 is present, but the bit worth 2 is clear, so it does not count
  // as chosen.
  EXPECT_FALSE(UnpackTTEncoding(0x0015).codepageChosen);
  // A tab fills up to the next multiple of six columns: "Roman" gets one space, "ab" four, and
  // "abcdef", already at six, a full six more. A tab at the very start is dropped.
  EXPECT_EQ(ExpandCodepageTabs("Roman\tX"), "Roman X");
  EXPECT_EQ(ExpandCodepageTabs("\tLatin"), "Latin");
  EXPECT_EQ(ExpandCodepageTabs("ab\tc"), "ab    c");
  EXPECT_EQ(ExpandCodepageTabs("abcdef\tc"), "abcdef      c");
}

TEST(OptionPages, TrueTypeCodepageLists) {
  ASSERT_TRUE(LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data"));
  const TT_CODEPAGE_LIST listed = ListedCodepages();
  ASSERT_GT(listed.ids.size(), 6u);
  // The checks below rely on id 5 being in row 5, so the test stops here if the data files give
  // another order.
  ASSERT_EQ(listed.RowOf(5), 5);
  OPTIONS o;
  // The saved count must equal the number of code pages now listed, or the page discards the saved
  // selections.
  o.CodepagesCount = int32(listed.ids.size());
  o.exportSettings.TTEExportUnicode = PackTTEncoding({true, true, 5, false, false});
  o.exportSettings.TTECmap10 = 3;
  OPT_TRUETYPE page;
  page.LoadOptions(o);
  // The selection is one past the list row, so row 5 shows as 6 and 0 is left for no selection.
  EXPECT_EQ(page.firstCodepage, 6);
  EXPECT_EQ(page.cmap10, 3);
  EXPECT_EQ(page.unicode, 1);
  page.only256 = 1;
  page.msCharSet = 1;
  page.StoreOptions(o);
  EXPECT_EQ(o.exportSettings.TTEExportUnicode, 49175);
  page.unicode = 0;
  page.StoreOptions(o);
  // Without the Unicode base the code page and the 0x8000 flag are dropped, and only 0x4000 is
  // stored.
  EXPECT_EQ(o.exportSettings.TTEExportUnicode, 0x4000);
  EXPECT_EQ(o.CodepagesCount, int32(listed.ids.size()));

  // A code page file added or removed since: both lists start afresh.
  o.exportSettings.TTEExportUnicode = PackTTEncoding({true, true, 5, false, false});
  o.CodepagesCount = int32(listed.ids.size()) + 1;
  page.LoadOptions(o);
  EXPECT_EQ(page.firstCodepage, 0);
  EXPECT_EQ(page.cmap10, 0);
  // Values a script wrote stay inside the lists.
  o.CodepagesCount = int32(listed.ids.size());
  o.exportSettings.TTECmap10 = 9999;
  o.exportSettings.TTEExportUnicode = PackTTEncoding({true, true, 4000, false, false});
  page.LoadOptions(o);
  EXPECT_EQ(page.cmap10, 0);
  EXPECT_EQ(page.firstCodepage, 0);
}

}  // namespace
