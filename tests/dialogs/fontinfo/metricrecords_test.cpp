// The records of the Font Info pages of vertical metrics and hinting, on
// FONTs alone: dimensions, the TrueType metrics, head and device values,
// the Type 1 hinting parameters and stems, the alignment zones with the
// renumbering of visual TrueType hints, and the design vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fontinfo/dimpage.h"
#include "dialogs/fontinfo/masterpage.h"
#include "dialogs/fontinfo/t1hinting.h"
#include "dialogs/fontinfo/ttmetrics.h"
#include "dialogs/fontinfo/vectorpage.h"
#include "dialogs/fontinfo/zonespage.h"
#include "hinting/tthinterp.h"
#include "model/designspace.h"
#include "model/font.h"
#include "tests/model/font_fixture.h"

namespace {

using namespace fontinfo;

// A glyph with one closed contour through the points given (master 0 and,
// for more masters, the same points moved up by 10 per master).
GLYPH* Box(FONT& font, const char* name, std::vector<int32> unicodes,
           std::vector<SPOINT> points) {
  // The master count is read here, so a test adds its axes before it calls this if the glyph is to
  // carry a point for each master.
  const int masters = font.Masters();
  GLYPH* g = fonttest::MakeGlyph(name, std::move(unicodes), masters, 600);
  // The first point opens the contour with a move and the others are lines. With two masters,
  // SPOINT(10, -5) becomes -5 in master 0 and 5 in master 1.
  for (size_t i = 0; i < points.size(); i++) {
    std::vector<SPOINT> per;
    for (int m = 0; m < masters; m++)
      per.push_back(SPOINT(points[i].x, int16(points[i].y + 10 * m)));
    fonttest::AddNode(g, i == 0 ? nMOVE : nLINE, per);
  }
  // The glyph is complete before the font gets it. The pointer is returned because HintedGlyph
  // goes on to give the same glyph a program.
  fonttest::Put(font, g);
  return g;
}

// The two unit sizes are set apart on purpose: info.upm measures the font's own values and
// head_units_per_em the TrueType ones. With 1000 and 2048 a value is multiplied by 2.048 on its
// way into ttinfo and divided by it on the way back, then rounded, so a conversion left out shows
// at once.
std::unique_ptr<FONT> UnitsFont(uint16 upm, uint16 head) {
  auto f = std::make_unique<FONT>(false);
  f->info.upm = upm;
  f->ttinfo.head_units_per_em = head;
  return f;
}

// ---- dimensions -------------------------------------------------------------

TEST(Dimensions, LoadStoreAndTheTrueTypeCopy) {
  fonttest::Tables tables;
  auto font = UnitsFont(1000, 2048);
  font->ttinfo.os2_s_typo_line_gap = 184;  // 90 font units
  // The three points span x 10 to 500 and y -5 to 720, which are the corners expected in the text
  // of the bounding box.
  Box(*font, "H", {'H'}, {SPOINT(10, -5), SPOINT(10, 720), SPOINT(500, 720)});
  DIMENSIONS d;
  d.Load(font.get());
  EXPECT_EQ(d.lineGap, 90);
  EXPECT_EQ(d.boundingBox, "(10, -5) - (500, 720)");
  EXPECT_EQ(DIMENSIONS::SampleGlyph(font.get(), DIMENSIONS::kDefault)->GetName(), std::string("H"));
  // "H" serves as the default sample but not as the ascender sample, and there is no other glyph,
  // so the result is null. Callers have to expect that.
  EXPECT_EQ(DIMENSIONS::SampleGlyph(font.get(), DIMENSIONS::kAscender), nullptr);

  // Off: the typographic values stay; on: 700 of 1000 is 1434 of 2048.
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    DIMENSIONS::copyToTrueType = copy;
    // The 5 is written anew in each pass. It must survive the pass with the copy off and be
    // replaced in the pass with the copy on.
    font->ttinfo.os2_s_typo_ascender = 5;
    d.ascender = 700;
    d.descender = -250;
    d.Store(font.get());
    EXPECT_EQ(font->masterSet.masters[0].ascender, 700);
    EXPECT_EQ(font->ttinfo.os2_s_typo_ascender, copy ? 1434 : 5);
    // -250 * 2.048 is exactly -512. The line gap goes from 90 to 184.32 and so back to 184, the
    // value it was loaded from: loading and storing does not make it drift.
    if (copy) EXPECT_EQ(font->ttinfo.os2_s_typo_descender, -512);
    if (copy) EXPECT_EQ(font->ttinfo.os2_s_typo_line_gap, 184);
  }
  // The switch is static and outlives this record, so it is turned off again. Otherwise the stores
  // below and the later tests would write the TrueType values too.
  DIMENSIONS::copyToTrueType = false;
  d.underlinePosition = -150;
  d.underlineThickness = 70000;  // 16 bits are kept
  d.Store(font.get());
  EXPECT_EQ(font->info.underline_position, -150);
  // 70000 - 65536 is 4464, the low 16 bits. The cast compares just those bits, whatever the sign
  // of the field's type.
  EXPECT_EQ(uint16(font->info.underline_thickness), 70000 - 65536);
}

// The fourth PANOSE digit is the proportion, and 9 there means monospaced. Switching fixed pitch
// on forces the 9; switching it off only clears a 9 to 0, so another proportion such as 3 is kept.
TEST(Dimensions, MonospacedFollowsThePanoseProportion) {
  struct CASE {
    bool fixed;
    uint8 before, after;
  } cases[] = {{false, 9, 0}, {false, 3, 3}, {true, 3, 9}, {true, 0, 9}, {false, 0, 0}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(int(c.before));
    FONT font(false);
    font.info.panose[3] = c.before;
    // The digit next to it has a value of its own, which shows a store that writes to the wrong
    // index or resets the whole array.
    font.info.panose[2] = 7;
    DIMENSIONS d;
    // The load comes first because it fills the whole record; the pitch set before it would be
    // lost.
    d.Load(&font);
    d.fixedPitch = c.fixed;
    d.Store(&font);
    EXPECT_EQ(font.info.panose[3], c.after);
    EXPECT_EQ(font.info.panose[2], 7);
    EXPECT_EQ(font.info.is_fixed_pitch, c.fixed ? 1 : 0);
  }
}

TEST(Dimensions, RecalculateProposesTheItalicAngle) {
  fonttest::Tables tables;
  // Bit 0 of the style is the italic one: style 1 proposes -12 and style 64 proposes 0. The -3 set
  // in the font differs from both, so a value merely kept cannot pass for a proposal.
  for (uint16 style : {uint16(1), uint16(64)}) {
    SCOPED_TRACE(style);
    FONT font(false);
    font.info.font_style = style;
    font.info.italic_angle = -3;
    // The top of "b" at 760 and the bottom of "p" at -230 are the extremes of the two glyphs, and
    // they become the proposed ascender and descender.
    Box(font, "b", {'b'}, {SPOINT(0, 0), SPOINT(0, 760), SPOINT(400, 0)});
    Box(font, "p", {'p'}, {SPOINT(0, -230), SPOINT(0, 500), SPOINT(400, 0)});
    DIMENSIONS d;
    d.Load(&font);
    d.Recalculate(&font);
    EXPECT_EQ(d.ascender, 760);
    EXPECT_EQ(d.descender, -230);
    EXPECT_EQ(d.italicAngle, style & 1 ? -12 : 0);
    EXPECT_EQ(font.info.italic_angle, -3);  // until the store
    d.Store(&font);
    EXPECT_EQ(font.info.italic_angle, style & 1 ? -12 : 0);
  }
}

// Typing a slant writes to two places at different times. The font's slant angle changes at once,
// while the italic angle is only copied into the record, and only while the angles are
// synchronized. Text that is no number returns false and leaves the last slant, here 4, in place.
TEST(Dimensions, TheSlantTypedSetsTheFontAtOnce) {
  FONT font(false);
  DIMENSIONS d;
  d.Load(&font);
  DIMENSIONS::synchronizeAngles = true;
  EXPECT_TRUE(d.SlantTyped(&font, " -7.5"));
  EXPECT_EQ(font.info.slant_angle, -7.5);
  EXPECT_EQ(d.italicAngle, -7.5);
  EXPECT_EQ(font.info.italic_angle, 0);  // the italic angle only with the store
  DIMENSIONS::synchronizeAngles = false;
  EXPECT_TRUE(d.SlantTyped(&font, "4"));
  EXPECT_EQ(d.italicAngle, -7.5);
  EXPECT_FALSE(d.SlantTyped(&font, "x"));
  EXPECT_EQ(font.info.slant_angle, 4);
  // This static switch is on again for the tests that follow, which is also how the dialog fixture
  // starts.
  DIMENSIONS::synchronizeAngles = true;
}

// ---- TrueType metrics ---------------------------------------------------------

TEST(TrueTypeMetrics, ShownInFontUnits) {
  // The window descent is stored as a positive distance below the baseline but shown as a negative
  // height. So loading scales and flips the sign, 430 * 1000 / 2048 = 209.96 giving -210, and
  // storing does the reverse, -500 giving 1024.
  auto font = UnitsFont(1000, 2048);
  font->ttinfo.os2_us_win_ascent = 2048;
  font->ttinfo.os2_us_win_descent = 430;
  font->ttinfo.os2_x_avg_width = 0;
  font->ttinfo.head_flags |= kHeadCustomWinMetrics;
  VMETRICS v;
  v.Load(font.get());
  EXPECT_EQ(v.winAscent, 1000);
  EXPECT_EQ(v.winDescent, -210);  // 430 of 2048, below the baseline
  EXPECT_EQ(v.averageWidth, 0);
  EXPECT_EQ(v.mode, VMETRICS::kCustom);
  v.winAscent = 1000;
  v.winDescent = -500;
  v.Store(font.get());
  EXPECT_EQ(font->ttinfo.os2_us_win_ascent, 2048);
  EXPECT_EQ(font->ttinfo.os2_us_win_descent, 1024);
  // A descent typed above the baseline is 0, not a wrapped value.
  v.winDescent = 40;
  v.Store(font.get());
  EXPECT_EQ(font->ttinfo.os2_us_win_descent, 0);
}

TEST(TrueTypeMetrics, CustomValuesAndTheVdmxRecords) {
  fonttest::Tables tables;
  // Both unit sizes are 1000, so the numbers pass unscaled and only the sign of the descent
  // changes.
  auto font = UnitsFont(1000, 1000);
  TTINFO& t = font->ttinfo;
  t.os2_us_win_descent = 430;
  t.os2_us_win_ascent = 900;
  t.os2_x_avg_width = 480;
  t.vdmx = {{10, 9, -3}};
  VMETRICS v;
  v.Load(font.get());
  EXPECT_EQ(v.winDescent, -430);
  // Automatic: the eight values stay, the mode becomes the default.
  v.typoAscender = 777;
  v.Store(font.get());
  EXPECT_NE(t.os2_s_typo_ascender, 777);
  EXPECT_FALSE(t.head_flags & kHeadCustomWinMetrics);
  // The mode lives in two places, the head flag of the font and this export option. A store has to
  // set both, in opposite senses: flag off with option 1, flag on with option 0.
  EXPECT_EQ(tables.Options().exportSettings.TTEAutoWinAscDesc, 1);
  // Custom, only the typographic values: the VDMX records stay.
  v.mode = VMETRICS::kCustom;
  v.averageWidth = 0;  // keeps the stored one
  v.Store(font.get());
  EXPECT_EQ(t.os2_s_typo_ascender, 777);
  EXPECT_TRUE(t.head_flags & kHeadCustomWinMetrics);
  EXPECT_EQ(tables.Options().exportSettings.TTEAutoWinAscDesc, 0);
  // The window ascent and descent come back as 900 and 430, unchanged, and that is the condition
  // for keeping the VDMX records. The change to 500 below empties them.
  EXPECT_EQ(t.vdmx.size(), 1u);
  EXPECT_EQ(t.os2_x_avg_width, 480);
  // -500 typed as the descent stores 500 and drops them.
  v.winDescent = -500;
  v.Store(font.get());
  EXPECT_EQ(t.os2_us_win_descent, 500);
  EXPECT_TRUE(t.vdmx.empty());
  v.averageWidth = 510;
  v.Store(font.get());
  EXPECT_EQ(t.os2_x_avg_width, 510);
}

TEST(TrueTypeMetrics, RecalculateMeasuresTheCodes) {
  fonttest::Tables tables;
  // An empty cell map: nothing.
  {
    FONT font(false);
    // With no last cell there is nothing to measure. Recalculate then returns false and leaves
    // both the typed 5 and the automatic mode as they were.
    font.lastCell = -1;
    font.masterSet.masters[0].ascender = 711;
    VMETRICS v;
    v.Load(&font);
    v.winAscent = 5;
    EXPECT_FALSE(v.Recalculate(&font));
    EXPECT_EQ(v.winAscent, 5);
    EXPECT_EQ(v.mode, VMETRICS::kAutomatic);
  }
  // A symbol font in a Unicode chart: only its glyphs at 0xF020..0xF0FF.
  FONT font(false);
  font.info.upm = 1000;
  font.info.ms_charset = FONTINFO::kCharsetSymbol;
  font.chartMode = kChartUnicodeRange;
  Box(font, "a", {0xF061}, {SPOINT(0, -120), SPOINT(0, 800), SPOINT(300, 0)});
  // "b" lies outside the symbol range and reaches further both ways, to 990 and -400. Were it
  // measured, these numbers would appear in the results below.
  Box(font, "b", {0x62}, {SPOINT(0, -400), SPOINT(0, 990), SPOINT(300, 0)});
  Box(font, "p", {0xF070}, {SPOINT(0, -210), SPOINT(0, 500), SPOINT(300, 0)});
  font.masterSet.masters[0].ascender = 711;
  font.masterSet.masters[0].descender = -199;
  VMETRICS v;
  v.Load(&font);
  ASSERT_TRUE(v.Recalculate(&font));
  // 800 is the top of "a". The descent comes from "p", whose -210 lies below the -120 of "a".
  EXPECT_EQ(v.winAscent, 800);
  EXPECT_EQ(v.winDescent, -210);
  EXPECT_EQ(v.hheaAscender, 800);
  EXPECT_EQ(v.hheaDescender, -210);
  // The height is 800 + 210 = 1010. The gaps are 1010 * 0.038 = 38.38, rounded to 38, and 1010 *
  // 0.075 = 75.75, rounded to 76.
  EXPECT_EQ(v.hheaLineGap, RoundInt(1010 * 0.038));
  EXPECT_EQ(v.typoLineGap, RoundInt(1010 * 0.075));
  EXPECT_EQ(v.typoDescender, -210);  // measured on "p"
  EXPECT_EQ(v.mode, VMETRICS::kCustom);
  // Only the record changes. The 711 and -199 of the master differ from all measured values, so a
  // write into the font would be noticed.
  EXPECT_EQ(font.masterSet.masters[0].ascender, 711);
  EXPECT_EQ(font.masterSet.masters[0].descender, -199);
  v.RecalculateStrikeout(&font);
  EXPECT_EQ(v.strikeoutSize, 50);
  EXPECT_EQ(v.strikeoutPosition, 250);
}

TEST(TrueTypeMetrics, SuperscriptHeadAndDevice) {
  auto font = UnitsFont(1000, 2048);
  SUPERSCRIPT s;
  s.Load(font.get());
  EXPECT_EQ(s.subXSize, uint32(RoundInt(font->ttinfo.os2_y_subscript_x_size * 1000.0 / 2048)));
  s.superYOffset = 350;
  s.subYSize = 600;
  s.Store(font.get());
  // 350 * 2.048 = 716.8 gives 717, and 600 * 2.048 = 1228.8 gives 1229.
  EXPECT_EQ(font->ttinfo.os2_y_superscript_y_offset, 717);
  EXPECT_EQ(font->ttinfo.os2_y_subscript_y_size, 1229);

  HEADVALUES h;
  h.Load(font.get());
  EXPECT_EQ(h.directionHint, "2");
  // Sizes up to 128 are stored as typed and larger ones are cut to 128: 200 becomes 128, 9 stays
  // 9, and 128 itself is still allowed.
  for (uint32 typed : {200u, 9u, 128u}) {
    h.lowestPpem = typed;
    h.Store(font.get());
    EXPECT_EQ(font->ttinfo.head_lowest_rec_ppem, typed > 128 ? 128 : int32(typed));
  }
  h.directionHint = "-1";
  h.Store(font.get());
  EXPECT_EQ(font->ttinfo.head_font_direction_hint, -1);
  // The hint is kept as text. Text that is not a number leaves the stored -1 alone instead of
  // turning it into 0.
  h.directionHint = "left";
  h.Store(font.get());
  EXPECT_EQ(font->ttinfo.head_font_direction_hint, -1);

  DEVICEMETRICS d;
  d.Load(font.get());
  d.hdmxSizes = "11-13, 15, 16";
  d.createVdmx = false;
  d.Store(font.get());
  EXPECT_EQ(font->ttinfo.hdmx, (std::vector<uint8>{11, 12, 13, 15, 16}));
  EXPECT_FALSE(font->ttinfo.head_flags & kHeadCreateVDMX);
  // The list is expanded to single sizes when stored and folded into ranges when loaded, so the
  // typed "15, 16" returns as "15-16".
  d.Load(font.get());
  EXPECT_EQ(d.hdmxSizes, "11-13, 15-16");
}

// ---- Type 1 hinting ---------------------------------------------------------------

TEST(Blues, RepresentationsAndAnUnchangedStore) {
  // The point size p and the blue scale s are tied by s = (p - 0.49) / 240, so 0.039625 is 10
  // points. Pixels are points * 10 / 3. The narrow tolerance around 33.333333 also demands that
  // the shown value is rounded to six decimals.
  EXPECT_NEAR(BLUES::ToShown(0.039625, BLUES::kPointSize), 10, 1e-12);
  EXPECT_NEAR(BLUES::ToShown(0.039625, BLUES::kPixels), 33.333333, 1e-12);
  for (int r : {0, 1, 2}) {
    SCOPED_TRACE(r);
    FONT font(false);
    font.masterSet.masters[0].blue_scale = 0.039625;
    BLUES b;
    b.representation = r;
    b.Load(&font);
    // As the field shows it and reads it back.
    char text[64];
    // The value goes through text as it would in the field. 33.333333 converts straight back to
    // about 0.0396249996, yet the store must return exactly 0.039625, so looking at the page in
    // another form does not alter the font.
    std::snprintf(text, sizeof text, "%.15g", b.shown);
    b.shown = std::strtod(text, nullptr);
    b.Store(&font);
    EXPECT_EQ(font.masterSet.masters[0].blue_scale, 0.039625);
    // These are one scale in three forms: 0.05 * 240 + 0.49 = 12.49 points, and 12.49 * 10 / 3 =
    // 41.633333 pixels.
    b.shown = r == 0 ? 0.05 : r == 1 ? 12.49 : 41.633333;
    b.Store(&font);
    EXPECT_NEAR(font.masterSet.masters[0].blue_scale, 0.05, 1e-12);
  }
  FONT font(false);
  BLUES b;
  b.representation = BLUES::kPointSize;
  b.Load(&font);
  // The new form is set first and Represent is told the old one, since it needs both to turn the
  // 10 shown into 33.333333. Calling it with the new form would give it no way to know what the 10
  // means.
  b.representation = BLUES::kPixels;
  b.Represent(BLUES::kPointSize);
  EXPECT_NEAR(b.shown, 33.333333, 1e-9);
  b.Store(&font);
  EXPECT_EQ(font.masterSet.masters[0].blue_scale, 0.039625);
}

// The number of stems is kept once for the font, while the values are kept per master. Each master
// therefore has the same number of stems, and an add or delete has to touch them all.
std::vector<int32> Stems(const FONT& f, int master, bool vertical) {
  const MASTER_INFO& m = f.masterSet.masters[master];
  const int n = vertical ? f.info.stem_snap_v_num : f.info.stem_snap_h_num;
  const int32* v = vertical ? m.stem_snap_v : m.stem_snap_h;
  return std::vector<int32>(v, v + n);
}

// Each axis doubles the masters, from one to two to four. The result serves both as a font to edit
// per master and as one whose master count differs from a plain font.
std::unique_ptr<FONT> ThreeMasters() {
  auto font = std::make_unique<FONT>(false);
  font->AddAxis("Weight");
  font->AddAxis("Width");  // four masters
  return font;
}

TEST(Stems, AddDeleteAndEditPerMaster) {
  auto font = ThreeMasters();
  ASSERT_EQ(font->Masters(), 4);
  STEMS s;
  s.Load(font.get());
  EXPECT_EQ(s.lines[STEMS::kVertical].text, "");
  // Each stem in the line is followed by a blank, the last one too. A first stem starts at 0 and a
  // later one as a copy of the stem before it, hence the second 92.
  s.Add(font.get(), STEMS::kVertical);
  EXPECT_EQ(s.lines[STEMS::kVertical].text, "0 ");
  s.SetValue(font.get(), STEMS::kVertical, 80);
  s.Add(font.get(), STEMS::kVertical);
  s.SetValue(font.get(), STEMS::kVertical, 92);
  s.Add(font.get(), STEMS::kVertical);
  EXPECT_EQ(s.lines[STEMS::kVertical].text, "80 92 92 ");
  EXPECT_EQ(s.lines[STEMS::kVertical].current, 2);
  // Added to every master, with the value of the current one's last.
  EXPECT_EQ(Stems(*font, 3, true), (std::vector<int32>{0, 80, 92}));
  // Edited on master 2 (index 1): masters 1 and 3 keep theirs.
  s.master = 1;
  s.Load(font.get());
  EXPECT_EQ(s.lines[STEMS::kVertical].text, "0 80 92 ");
  EXPECT_FALSE(s.Caret(STEMS::kVertical, 2));  // just after the first stem's blank
  EXPECT_TRUE(s.Caret(STEMS::kVertical, 3));   // in the second stem
  EXPECT_EQ(s.lines[STEMS::kVertical].current, 1);
  // Position 4 is the end of the 80, which is already the current stem. Caret reports true only
  // when the current stem changes.
  EXPECT_FALSE(s.Caret(STEMS::kVertical, 4));
  s.SetValue(font.get(), STEMS::kVertical, 120);
  EXPECT_EQ(s.lines[STEMS::kVertical].text, "0 120 92 ");
  // The longer number moves the blanks behind it, so they are found anew: "0 120 92 " has them at
  // 1, 5 and 8. Caret would pick the wrong stem from the old positions.
  EXPECT_EQ(s.lines[STEMS::kVertical].blanks, (std::vector<int>{1, 5, 8}));
  EXPECT_EQ(Stems(*font, 1, true), (std::vector<int32>{0, 120, 92}));
  EXPECT_EQ(Stems(*font, 0, true), (std::vector<int32>{80, 92, 92}));
  EXPECT_EQ(Stems(*font, 2, true), (std::vector<int32>{0, 80, 92}));
  // Deleted from every master.
  s.Delete(font.get(), STEMS::kVertical);
  EXPECT_EQ(Stems(*font, 0, true), (std::vector<int32>{80, 92}));
  EXPECT_EQ(Stems(*font, 1, true), (std::vector<int32>{0, 92}));
  // The stem after the deleted one moves into index 1, so the index stays valid without changing.
  EXPECT_EQ(s.lines[STEMS::kVertical].current, 1);
  // The only stem deleted: an empty line and a count of 0.
  FONT one(false);
  STEMS t;
  t.Load(&one);
  t.Add(&one, STEMS::kHorizontal);
  t.Delete(&one, STEMS::kHorizontal);
  EXPECT_EQ(t.lines[STEMS::kHorizontal].text, "");
  EXPECT_EQ(one.info.stem_snap_h_num, 0);
  EXPECT_FALSE(t.CanDelete(STEMS::kHorizontal));
  // Twelve at most.
  for (int i = 0; i < 14; i++) t.Add(&one, STEMS::kHorizontal);
  EXPECT_EQ(one.info.stem_snap_h_num, 12);
  EXPECT_FALSE(t.CanAdd(STEMS::kHorizontal));
}

TEST(Stems, StoreSeedsTheTrueTypeStemsOnceAndCopyNeedsTheSameMasters) {
  FONT font(false);
  font.info.upm = 1000;
  font.info.stem_snap_h_num = 2;
  font.masterSet.masters[0].stem_snap_h[0] = 70;
  font.masterSet.masters[0].stem_snap_h[1] = 84;
  font.info.stem_snap_v_num = 1;
  font.masterSet.masters[0].stem_snap_v[0] = 90;
  STEMS s;
  s.Load(&font);
  s.forceBold = true;
  s.Store(&font);
  EXPECT_EQ(font.masterSet.masters[0].force_bold, 1);
  ASSERT_EQ(font.ttinfo.hstem_data.count, 2);
  EXPECT_EQ(font.ttinfo.hstem_data.items[1].width, 84);
  // The ppm values come from the width and the units per em, so the seeded record must equal one
  // built directly from 84 and 1000.
  EXPECT_EQ(font.ttinfo.hstem_data.items[1].ppm2, TTINFO_STEMRECORD(84, 1000).ppm2);
  ASSERT_EQ(font.ttinfo.vstem_data.count, 1);
  // The TrueType stems are filled only while there are none. A second store that appended again
  // would make four of them.
  s.Store(&font);
  EXPECT_EQ(font.ttinfo.hstem_data.count, 2);

  auto four = ThreeMasters();
  four->info.stem_snap_h_num = 1;
  // One master against four: the copy is refused before anything is written, so the count stays 2
  // and does not become 1.
  EXPECT_FALSE(STEMS::CopyFrom(&font, four.get()));
  EXPECT_EQ(font.info.stem_snap_h_num, 2);
  FONT other(false);
  other.info.stem_snap_v_num = 3;
  other.masterSet.masters[0].stem_snap_v[2] = 55;
  other.masterSet.masters[0].force_bold = 0;
  EXPECT_TRUE(STEMS::CopyFrom(&font, &other));
  // The copy replaces, it does not merge. Three vertical stems arrive with their zeros, the two
  // horizontal ones go, and force bold is switched off.
  EXPECT_EQ(Stems(font, 0, true), (std::vector<int32>{0, 0, 55}));
  EXPECT_EQ(font.info.stem_snap_h_num, 0);
  EXPECT_EQ(font.masterSet.masters[0].force_bold, 0);
}

// ---- zones ------------------------------------------------------------------------

void SetBlues(FONT& font, int master, std::vector<int32> blues, std::vector<int32> others) {
  // The counts belong to the font and count values, not pairs: eight values are four zones. A test
  // that fills several masters has to pass lists of equal length, as the last call sets the counts
  // for all.
  MASTER_INFO& m = font.masterSet.masters[master];
  std::copy(blues.begin(), blues.end(), m.blue_values);
  std::copy(others.begin(), others.end(), m.other_blues);
  font.info.blue_values_num = int32(blues.size());
  font.info.other_blues_num = int32(others.size());
}

std::vector<int32> Blues(const FONT& font, int master) {
  const MASTER_INFO& m = font.masterSet.masters[master];
  return std::vector<int32>(m.blue_values, m.blue_values + font.info.blue_values_num);
}

std::vector<int32> Others(const FONT& font, int master) {
  const MASTER_INFO& m = font.masterSet.masters[master];
  return std::vector<int32>(m.other_blues, m.other_blues + font.info.other_blues_num);
}

TEST(Zones, DeletingWithoutHintsSortsPairsInEveryMaster) {
  FONT font(false);
  font.AddAxis("Weight");
  // Master 0's pairs out of order; master 1 the same pairs moved by 5.
  SetBlues(font, 0, {-15, 0, 700, 715, 480, 495, 500, 520}, {-250, -240});
  SetBlues(font, 1, {-10, 5, 705, 720, 485, 500, 505, 525}, {-245, -235});
  // This delta is a marker. It refers to a zone by number, so it has to go once zones were deleted
  // and sorted, and it may stay otherwise.
  font.ttinfo.SetZoneDelta(1, 12, 8);
  ZONES z;
  z.Load(&font);
  EXPECT_EQ(z.lists[ZONES::kPrimary].zones.size(), 4u);
  EXPECT_EQ(z.lists[ZONES::kPrimary].selected, 0);
  z.Select(ZONES::kPrimary, 3);
  z.Delete(&font, ZONES::kPrimary);
  EXPECT_TRUE(z.zonesDeleted);
  // The delete takes the same pair, by index, from each master at once, here 505-525 from master
  // 1. The order stays unsorted until the store.
  EXPECT_EQ(Blues(font, 1), (std::vector<int32>{-10, 5, 705, 720, 485, 500}));
  EXPECT_EQ(z.lists[ZONES::kPrimary].selected, 2);
  int asked = 0;
  auto ask = [&] {
    asked++;
    return true;
  };
  // With no hinted glyph there is nothing to renumber, so the question is never put. The false
  // result says that the zones were not put back.
  EXPECT_FALSE(z.Store(&font, ask));
  EXPECT_EQ(asked, 0);
  // Whole pairs are moved, so a bottom stays with its top, and both masters end up in the same
  // order.
  EXPECT_EQ(Blues(font, 0), (std::vector<int32>{-15, 0, 480, 495, 700, 715}));
  EXPECT_EQ(Blues(font, 1), (std::vector<int32>{-10, 5, 485, 500, 705, 720}));
  EXPECT_EQ(font.ttinfo.zoneDeltas.count, 0);
  EXPECT_FALSE(z.zonesDeleted);
  // Nothing more without a further deletion.
  font.ttinfo.SetZoneDelta(1, 12, 8);
  z.Store(&font, ask);
  EXPECT_EQ(font.ttinfo.zoneDeltas.count, 1);
}

TEST(Zones, EditsAddsFamilyZonesAndCopies) {
  FONT font(false);
  font.AddAxis("Weight");
  SetBlues(font, 0, {-15, 0, 700, 715, 500, 510}, {});
  SetBlues(font, 1, {-20, 0, 720, 735, 520, 530}, {});
  ZONES z;
  z.Load(&font);
  // An older zone edited: the current master only.
  z.Select(ZONES::kPrimary, 1);
  z.Edit(&font, ZONES::kPrimary, 690, 712);
  EXPECT_EQ(Blues(font, 0)[2], 690);
  // Index 2 is the bottom of the edited zone. Master 1 keeps 720 because an existing zone may lie
  // elsewhere in each master.
  EXPECT_EQ(Blues(font, 1)[2], 720);
  // A zone added and edited: every master.
  z.Add(&font, ZONES::kSecondary);
  EXPECT_TRUE(z.lists[ZONES::kSecondary].newZone);
  z.Edit(&font, ZONES::kSecondary, -260, -250);
  EXPECT_EQ(Others(font, 1), (std::vector<int32>{-260, -250}));
  // Family mode: "Copy zones" gives the three pairs to every master.
  z.SetMode(&font, ZONES::kFamily);
  EXPECT_TRUE(z.lists[ZONES::kPrimary].zones.empty());
  z.AutoOrCopy(&font);
  EXPECT_EQ(font.info.family_blues_num, 6);
  EXPECT_EQ(z.lists[ZONES::kPrimary].zones.size(), 3u);
  // Each master copies its own zones. Index 4 is the bottom of the third pair, 520 in master 1,
  // not the 500 of master 0.
  EXPECT_EQ(font.masterSet.masters[1].family_blues[4], 520);
  // Deleting a family zone neither asks nor sorts.
  z.Select(ZONES::kPrimary, 0);
  z.Delete(&font, ZONES::kPrimary);
  EXPECT_FALSE(z.zonesDeleted);
  EXPECT_EQ(font.info.family_blues_num, 4);
  EXPECT_EQ(font.masterSet.masters[0].family_blues[0], 690);
  z.Store(&font, [] {
    ADD_FAILURE() << "asked";
    return true;
  });
  // After the delete the family pairs are 690-712 and 500-510. A sort would have put 500 first, so
  // the 690 proves that the order was left alone.
  EXPECT_EQ(font.masterSet.masters[0].family_blues[0], 690);
  // Copying between fonts of other master counts is refused.
  FONT one(false);
  EXPECT_FALSE(ZONES::CopyFrom(&one, &font));
  FONT twin(false);
  twin.AddAxis("Weight");
  EXPECT_TRUE(ZONES::CopyFrom(&twin, &font));
  EXPECT_EQ(Blues(twin, 1), Blues(font, 1));
  EXPECT_EQ(twin.info.family_blues_num, 4);
}

// A glyph with points at y 0, 500, 705, 300 and a program aligning them.
GLYPH* HintedGlyph(FONT& font) {
  GLYPH* g = Box(font, "H", {'H'},
                 {SPOINT(0, 0), SPOINT(0, 500), SPOINT(200, 705), SPOINT(400, 300)});
  TTH_BASIC_INTERPRETER program;
  // p[0] holds the point and p[1] the zone, counted separately for the bottom and the top zones.
  // The numbers need not fit the heights: point 2 at 705 is given zone 1 although it lies in
  // 700-720, which shows that the renumbering goes by height.
  auto add = [&](int type, int point, int zone) {
    std::unique_ptr<TTH_COMMAND> c = program.NewCommand(type);
    c->p[0] = point;
    c->p[1] = zone;
    program.Append(std::move(c));
  };
  add(kTthAlignBottom, 0, 0);
  add(kTthAlignTop, 1, 0);
  add(kTthAlignTop, 2, 1);
  add(kTthAlignTop, 3, 0);   // at 300: in no zone
  add(kTthAlignTop, 40, 0);  // a point the glyph no longer has
  int32 length = 0;
  HEAPBYTES block = program.SaveProgram(&length);
  g->SetTTProgram(block.get(), length);
  return g;
}

struct COMMAND {
  int type, point, zone;
  bool operator==(const COMMAND& o) const {
    return type == o.type && point == o.point && zone == o.zone;
  }
};

std::vector<COMMAND> Program(const GLYPH* g) {
  TTH_BASIC_INTERPRETER in;
  in.LoadFromGlyph(g);
  std::vector<COMMAND> out;
  for (int i = 0; i < in.Count(); i++) out.push_back({in.At(i)->type, in.At(i)->p[0], in.At(i)->p[1]});
  // Sorting by point makes the comparison independent of the order in which the program is written
  // back.
  std::sort(out.begin(), out.end(),
            [](const COMMAND& a, const COMMAND& b) { return a.point < b.point; });
  return out;
}

TEST(Zones, AHintedFontAsksAndRenumbers) {
  FONT font(false);
  font.info.upm = 1000;
  // Bottom zones: the baseline and one other blue; top zones 480-500,
  // 580-600 and 700-720, with a zone to delete between them.
  SetBlues(font, 0, {-15, 0, 480, 500, 580, 600, 650, 660, 700, 720}, {-260, -240});
  GLYPH* g = HintedGlyph(font);
  // The question is put only for a font with such a program, so without this data the rest of the
  // test would check nothing.
  ASSERT_TRUE(g->HasData(GLYPH::kDataTTProgram));

  // "No": the zones of the last load return, counts too.
  ZONES z;
  z.Load(&font);
  z.Select(ZONES::kPrimary, 3);
  z.Delete(&font, ZONES::kPrimary);
  z.Select(ZONES::kSecondary, 0);
  z.Delete(&font, ZONES::kSecondary);
  int asked = 0;
  // A "No" makes the store return true: the font was put back, and the zones shown have to follow
  // it. An accepted change returns false, as does a store with nothing to ask.
  EXPECT_TRUE(z.Store(&font, [&] {
    asked++;
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Blues(font, 0), (std::vector<int32>{-15, 0, 480, 500, 580, 600, 650, 660, 700, 720}));
  EXPECT_EQ(Others(font, 0), (std::vector<int32>{-260, -240}));
  EXPECT_EQ(z.lists[ZONES::kPrimary].zones.size(), 5u);
  EXPECT_FALSE(z.Store(&font, [&] {
    asked++;
    return false;
  }));
  EXPECT_EQ(asked, 1);  // handled once

  // "Yes": the zone 650-660 goes; the command at 705 lies in the third top
  // zone, after two bottom zones: zone 4, the third of the top zones.
  z.Select(ZONES::kPrimary, 3);
  z.Delete(&font, ZONES::kPrimary);
  EXPECT_FALSE(z.Store(&font, [&] {
    asked++;
    return true;
  }));
  EXPECT_EQ(asked, 2);
  const std::vector<COMMAND> program = Program(g);
  // The point at 300 lies in no zone and loses its zone alignment, becoming kTthAlignV. The
  // command for point 40 is dropped, as the glyph has no such point.
  EXPECT_EQ(program, (std::vector<COMMAND>{{kTthAlignBottom, 0, 0},
                                           {kTthAlignTop, 1, 0},
                                           {kTthAlignTop, 2, 2},
                                           {kTthAlignV, 3, 0}}));
  TTH_INTERPRETER in(g, &font);
  // The other blue and the baseline pair are the bottom zones, and they come first in the common
  // numbering. So 705 gives 2 + 2 = 4, while the command itself holds just the 2.
  EXPECT_EQ(in.fontBottomZones.size(), 2u);
  EXPECT_EQ(in.FindZone(705), 4);
  // A second store without a further deletion asks nothing.
  z.Store(&font, [&] {
    asked++;
    return true;
  });
  EXPECT_EQ(asked, 2);
}

// ---- design vector -----------------------------------------------------------------

TEST(DesignVector, AxesPositionsAndInstances) {
  FONT plain(false);
  DESIGNVECTOR v;
  v.Load(&plain);
  EXPECT_EQ(v.axes, 0);
  v.Load(nullptr);
  EXPECT_EQ(v.axes, 0);

  FONT font(false);
  font.AddAxis("Weight");
  font.AddAxis("Width");
  font.axis->designMap[0][1][0] = 900;  // Weight 0..900
  // The default instance at a fractional position.
  const double at[4] = {333.7, 250.25, 0, 0};
  font.axis->GetWeightVector(at, &font.info.weight_vector);
  WEIGHTVECTOR before;
  before.Assign(&font.info.weight_vector);
  v.Load(&font);
  EXPECT_EQ(v.axes, 2);
  EXPECT_EQ(v.names[0], "Weight");
  EXPECT_EQ(v.last[0], 900);
  EXPECT_EQ(v.values[0], 333);
  EXPECT_EQ(v.values[1], 250);
  v.Store(&font);  // untouched: the fractional position stays
  for (int m = 0; m < 4; m++) EXPECT_EQ(font.info.weight_vector.x[m], before.x[m]);
  // A moved axis is stored, kept within the range.
  v.SetValue(0, 5000);
  EXPECT_EQ(v.values[0], 900);
  v.Store(&font);
  double design[4] = {};
  font.axis->GetDesignVector(&font.info.weight_vector, design);
  EXPECT_NEAR(design[0], 900, 1e-6);
  // Only the axis that was moved is replaced. The other one keeps its 250.25 and does not fall to
  // the 250 shown.
  EXPECT_NEAR(design[1], 250.25, 1e-6);
  // Instances: only those the font has.
  font.instances.Clear();
  FONTINSTANCE i1, i2;
  i1.position[0] = 100;
  i2.position[0] = 200;
  i2.position[1] = 10;
  font.instances.Append(&i1, 1);
  font.instances.Append(&i2, 1);
  v.Load(&font);
  // An index outside the list is refused at both ends. It neither adds an instance to the font nor
  // marks the record as changed.
  EXPECT_FALSE(v.ShowInstance(&font, 5));
  EXPECT_FALSE(v.ShowInstance(&font, -1));
  EXPECT_EQ(font.instances.count, 2);
  EXPECT_FALSE(v.changed);
  EXPECT_TRUE(v.ShowInstance(&font, 1));
  EXPECT_EQ(v.values[0], 200);
  EXPECT_EQ(v.values[1], 10);
}

}  // namespace
