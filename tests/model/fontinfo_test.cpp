/*
 * Pins down the font information record and the free functions around it: defaults, deep copying,
 * name and code tables, time stamps and the blending of masters. Many of the tests walk a table of
 * inputs and expected results, so a further case is one more row. Constructing a FONTINFO reads
 * the global options, which is why one test swaps that pointer around a construction. The final
 * test changes one MASTER_SET and one WEIGHTVECTOR step by step, so the order of its statements
 * counts.
 */
#include "model/fontinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "model/options.h"
#include "model/strings.h"

TEST(FontInfo, NewRecordDefaults) {
  FONTINFO f;
  EXPECT_EQ(f.upm, 1000);
  EXPECT_EQ(f.font_style, 64);
  EXPECT_EQ(f.weight_code, -1);
  EXPECT_STREQ(f.width.get(), "medium");
  EXPECT_STREQ(f.pcl_chars_set.get(), " 9U");
  EXPECT_EQ(f.fond_id, 128);
  EXPECT_EQ(f.underline_position, -100);
  EXPECT_EQ(f.underline_thickness, 50);
  EXPECT_EQ(f.unique_id, -1);
  EXPECT_EQ(f.pcl_id, -1);
  EXPECT_EQ(f.vp_id, -1);
  EXPECT_EQ(f.version_major, 1);
  EXPECT_EQ(f.font_name, nullptr);
  EXPECT_EQ(f.weight_vector.count, 1);
  EXPECT_EQ(f.weight_vector.x[0], 1.0);

  MASTER_SET set;
  EXPECT_EQ(set.forceBoldThreshold, 0.5);
  for (int i = 0; i < 16; ++i) {
    const MASTER_INFO& m = *set.GetMaster(i);
    const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.matrix[k], matrix[k]);
    EXPECT_EQ(m.blue_scale, 0.039625);
    EXPECT_EQ(m.blue_shift, 7);
    EXPECT_EQ(m.blue_fuzz, 1);
    EXPECT_EQ(m.stdHW, 100);
    EXPECT_EQ(m.stdVW, 50);
    EXPECT_EQ(m.ascender, 700);
    EXPECT_EQ(m.descender, -200);
    EXPECT_EQ(m.x_height, 500);
    EXPECT_EQ(m.cap_height, 700);
    EXPECT_EQ(m.default_width, 500);
    // The box starts inverted, minimum at 32767 and maximum at -32767, so that the first point
    // taken in can set both ends.
    EXPECT_EQ(m.bbox[0], 32767);
    EXPECT_EQ(m.bbox[1], 32767);
    EXPECT_EQ(m.bbox[2], -32767);
    EXPECT_EQ(m.bbox[3], -32767);
  }
  EXPECT_EQ(set.GetMaster(16), nullptr);
  EXPECT_EQ(set.GetMaster(-1), nullptr);
}

TEST(FontInfo, VendorCodeComesFromTheOptions) {
  OPTIONS o;
  std::strcpy(o.VendorCode, "AB");
  OPTIONS* old = g_options;
  // The options are read while f is constructed. The old pointer goes back before the check,
  // because o is a local and must not stay reachable after the test.
  g_options = &o;
  FONTINFO f;
  g_options = old;
  // The four bytes need not end in a terminator, so the length is given; a shorter code is filled
  // up with zero bytes.
  EXPECT_EQ(std::string(f.vendor, 4), std::string("AB\0\0", 4));
}

TEST(FontInfo, AssignMakesFreshCopies) {
  FONTINFO a;
  SetString(&a.font_name, "Sans-Bold");
  SetString(&a.style_name, "Bold");
  SetString(&a.sampleText, "The quick brown fox");
  SetString(&a.tt_u_id, "id");
  a.weight_code = 700;
  a.italic_angle = -12.5;
  a.panose[3] = 9;
  a.xuid[19] = 77;
  a.weight_vector.Init(2);
  a.weight_vector.x[1] = 0.25;
  std::memcpy(a.vendor, "WXYZ", 4);
  FONTINFO b;
  SetString(&b.copyright, "old");
  b.Assign(a);
  EXPECT_STREQ(b.font_name.get(), "Sans-Bold");
  // The addresses must differ, since two owners of one buffer would free it twice.
  EXPECT_NE(b.font_name, a.font_name);
  EXPECT_STREQ(b.style_name.get(), "Bold");
  EXPECT_STREQ(b.sampleText.get(), "The quick brown fox");
  EXPECT_STREQ(b.tt_u_id.get(), "id");
  EXPECT_EQ(b.copyright, nullptr);  // a missing text stays missing
  EXPECT_STREQ(b.width.get(), "medium");
  EXPECT_EQ(b.weight_code, 700);
  EXPECT_EQ(b.italic_angle, -12.5);
  EXPECT_EQ(b.panose[3], 9);
  EXPECT_EQ(b.xuid[19], 77);
  EXPECT_EQ(b.weight_vector.count, 2);
  EXPECT_EQ(b.weight_vector.x[1], 0.25);
  EXPECT_EQ(std::string(b.vendor, 4), "WXYZ");
}

TEST(FontInfo, StyleFlags) {
  // A weight above 500 sets 32 and a slant in either direction sets 1; together they make 33. When
  // neither applies the style is 64.
  struct {
    int weight;
    double angle;
    int style;
  } cases[] = {{500, -12, 1}, {501, -12, 33}, {501, 0, 32}, {400, 0, 64}, {-1, 3, 1}};
  for (const auto& c : cases) {
    FONTINFO f;
    f.weight_code = c.weight;
    f.italic_angle = c.angle;
    f.UpdateStyle();
    EXPECT_EQ(f.font_style, c.style) << c.weight << " " << c.angle;
  }
}

TEST(FontInfo, WeightNames) {
  // A weight takes the name of the hundred it lies in, so 199 is still thin and 899 extrabold. A
  // negative weight is named normal.
  struct {
    int weight;
    const char* name;
  } names[] = {{-5, "normal"}, {0, "all"},   {1, "thin"},     {199, "thin"},
               {200, "ultralight"}, {300, "light"}, {400, "normal"}, {500, "medium"},
               {600, "demibold"}, {700, "bold"}, {800, "extrabold"}, {899, "extrabold"},
               {900, "heavy"}, {1000, "heavy"}};
  for (const auto& n : names) EXPECT_STREQ(WeightName(n.weight), n.name) << n.weight;

  // Letter case is ignored and the start of the text decides: ANYthing gives 0, but superbold,
  // with a known name at its end, gives -1.
  struct {
    const char* text;
    int weight;
  } weights[] = {{nullptr, -1}, {"ANYthing", 0}, {"all", 0}, {"HEAVY", 900},
                 {"SemiBold", 600}, {"Regular", 400}, {"obese", 1000}, {"superbold", -1},
                 {"", -1}};
  for (const auto& w : weights) EXPECT_EQ(WeightFromName(w.text), w.weight) << (w.text ? w.text : "null");
}

TEST(FontInfo, WidthNames) {
  EXPECT_STREQ(WidthName(0), "all");
  EXPECT_STREQ(WidthName(4), "semi-condensed");
  EXPECT_STREQ(WidthName(9), "ultra-expanded");
  EXPECT_EQ(WidthName(10), nullptr);
  EXPECT_EQ(WidthName(-1), nullptr);

  // Names match as whole words and the longer name wins: Semi-Condensed is 4, not the 3 of the
  // word inside it. Written without the hyphen it is one unknown word, and unknown or null text
  // falls back to 5.
  struct {
    const char* text;
    int index;
  } cases[] = {
      {nullptr, 5},
      {"Ultra-Condensed Bold", 1},
      {"small", 5},  // "all" is not a word of it
      {"Semi-Condensed", 4},
      {"Sans Condensed Italic", 3},
      {"Extra-Expanded", 8},
      {"All widths", 0},
      {"any", 0},
      {"Allegro Condensed", 3},
      {"semicondensed", 5},
      {"Bold (condensed)", 3},
      {"Wide", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(WidthFromName(c.text), c.index) << (c.text ? c.text : "null");
}

TEST(FontInfo, Charsets) {
  // A wrong count stops the test here, before the loop could index past the table. The codes rise
  // with the index but differ from it: index 3 is code 77.
  ASSERT_EQ(GetCharsetCount(), 20);
  const int codes[20] = {0, 1, 2, 77, 128, 129, 130, 134, 136, 161,
                         162, 163, 177, 178, 186, 200, 204, 222, 238, 255};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GetCharsetCode(i), codes[i]);
  EXPECT_STREQ(GetCharsetTitle(3), "Macintosh MacRoman");
  EXPECT_STREQ(GetCharsetTitle(19), "OEM/DOS");
}

TEST(FontInfo, TimeStampsAreUtcAndPast2040) {
  // 66 years with 17 leap days lie between 1904 and 1970.
  const int64 offset = (66 * 365 + 17) * int64(86400);
  EXPECT_EQ(MacTimeOffset(), offset);
  uint32 zero[2] = {0, 0};
  // A zero stamp is a special case: it gives 0 and not minus the offset, which would be the start
  // of 1904.
  EXPECT_EQ(MacTimeToUnix(zero), 0);
  // A stamp is a 64-bit count of seconds since 1904, split into a low and a high word. The offset
  // is 2082844800, so the last row gives 4102444800 + 2082844800 = 6185289600 = 2^32 + 1890322304,
  // hence high word 1.
  struct {
    int64 unixTime;
    uint32 low, high;
  } cases[] = {
      {0, uint32(offset), 0},
      {1700000000, uint32(1700000000 + offset), 0},
      {(int64(1) << 32) - offset, 0, 1},          // 2040-02-06 06:28:16 UTC
      {4102444800, uint32(4102444800 + offset), 1},  // 2100-01-01
  };
  for (const auto& c : cases) {
    uint32 stamp[2];
    UnixTimeToMac(stamp, c.unixTime);
    EXPECT_EQ(stamp[0], c.low) << c.unixTime;
    EXPECT_EQ(stamp[1], c.high) << c.unixTime;
    EXPECT_EQ(MacTimeToUnix(stamp), c.unixTime);
  }
}

TEST(FontInfo, ForceBoldAndInterpolation) {
  MASTER_SET set;
  set.masters[1].force_bold = 1;
  WEIGHTVECTOR v;
  v.Init(2);
  v.x[0] = v.x[1] = 0.5;
  v.y[0] = v.y[1] = 0.5;
  EXPECT_TRUE(ForceBoldAtInstance(set, v));  // 0.5 is not above 0.5
  v.x[0] = 0.6;
  v.x[1] = 0.4;
  // The master without force bold now holds 0.6, above the default threshold of 0.5.
  EXPECT_FALSE(ForceBoldAtInstance(set, v));

  MASTER_INFO& a = set.masters[0];
  MASTER_INFO& b = set.masters[1];
  a.stdHW = 10;
  b.stdHW = 30;  // x weights
  a.stdVW = 10;
  b.stdVW = 30;  // y weights
  a.blue_values[13] = 1;
  b.blue_values[13] = 2;  // 1.5 rounds down to 1
  a.other_blues[0] = -1;
  b.other_blues[0] = -2;  // -1.5 rounds down to -2
  a.blue_scale = 0.04;
  b.blue_scale = 0.05;
  a.matrix[0] = 0.001;
  b.matrix[0] = 0.002;
  a.bbox[0] = -100;
  b.bbox[0] = -200;
  a.bbox[3] = 800;
  b.bbox[3] = 1000;
  a.averageWidth = 400;
  b.averageWidth = 600;
  // Different x and y weights reveal which set a field uses: stdHW becomes 10 * 0.25 + 30 * 0.75 =
  // 25 by x, stdVW 10 * 0.5 + 30 * 0.5 = 20 by y. In the box the left edge, -175, follows x and
  // the top, 900, follows y.
  v.x[0] = 0.25;
  v.x[1] = 0.75;
  v.y[0] = 0.5;
  v.y[1] = 0.5;
  MASTER_INFO m = MASTER_INFO::Interpolate(set, v);
  EXPECT_EQ(m.stdHW, 25);
  EXPECT_EQ(m.stdVW, 20);
  EXPECT_EQ(m.blue_values[13], 1);
  EXPECT_EQ(m.other_blues[0], -2);
  EXPECT_DOUBLE_EQ(m.blue_scale, 0.0475);
  EXPECT_DOUBLE_EQ(m.matrix[0], 0.00175);
  EXPECT_EQ(m.bbox[0], -175);
  EXPECT_EQ(m.bbox[3], 900);
  EXPECT_EQ(m.averageWidth, 550);
  EXPECT_EQ(m.ascender, 700);
  EXPECT_EQ(m.force_bold, 1);  // 0.75 of the weight is on the force-bold master
  EXPECT_EQ(m.stem_snap_v[5], 0);
}
