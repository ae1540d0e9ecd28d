/*
 * Checks a TTINFO record: the defaults it computes, the escape syntax of its name texts, the edits
 * to its lists, and the byte bodies it writes and reads back. The body tests share one path: Fill
 * loads a record, Bytes captures what a write method puts out, and ReadFrom hands those bytes,
 * whole or cut short, to the matching read method of another record. The stem sorting test builds
 * glyph programs from rows of numbers, sorts the stem lists and decodes the programs again to see
 * how the stem numbers moved.
 */
#include "model/ttinfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/tthcommand.h"

namespace {

using Writer = std::function<bool(BYTESTREAM&)>;

// The stream starts with room for 4 bytes and is marked growable, so a longer body depends on the
// stream enlarging itself. A failed write is reported but does not end the test; the bytes up to
// Length() are returned all the same.
std::vector<uint8> Bytes(const Writer& write) {
  BYTESTREAM s(4);
  s.growable = 1;
  EXPECT_TRUE(write(s));
  return std::vector<uint8>(s.data, s.data + s.Length());
}

// The result is the read method's own verdict, so a caller can expect a refusal as well as a
// success. An empty vector is allowed and gives a stream of length 0.
bool ReadFrom(const std::vector<uint8>& bytes, const std::function<bool(BYTESTREAM&)>& read) {
  BYTESTREAM s;
  s.Attach(bytes.data(), int32(bytes.size()));
  return read(s);
}

// The size counts the terminating zero too, so a text of n characters needs at least n + 1. The
// result ends at the first zero GetText wrote.
std::string Escaped(const FONTNAMERECORD& r, size_t size = 512) {
  std::unique_ptr<char[]> buf(new char[size]);  // exact size, so ASan sees overruns
  r.GetText(buf.get(), size);
  return buf.get();
}

// A record without a text buffer gives an empty string, so it compares equal to an empty text. The
// length decides where the text ends, and zero units inside it are kept.
std::u16string Units(const FONTNAMERECORD& r) {
  return r.text ? std::u16string(r.text.get(), r.text.get() + r.length) : std::u16string();
}

// Stores the units as they are, without reading escapes, and passes their count, so a backslash or
// a zero unit can be put into a record directly.
FONTNAMERECORD Record(int platform, const std::u16string& units) {
  FONTNAMERECORD r;
  r.platformID = uint16(platform);
  r.SetUnits(reinterpret_cast<const uint16*>(units.data()), int(units.size()));
  return r;
}

// A record with something in every member the bodies carry.
void Fill(TTINFO& t) {
  // Escapes take four hexadecimal digits on platform 3 and two on platform 1, where they are a Mac
  // OS Roman byte: \8E must come back as U+00E9 in BodiesRoundTrip.
  t.SetName(3, 1, 0x409, 1, "Family \\00E9\\2122");
  t.SetName(1, 0, 0, 4, "Mac \\8E name");
  TTINFO_STEMRECORD h(120, 2048), v(90, 2048);
  // This is the name ReadStemsOld makes up for a horizontal stem of width 120. The names of the
  // other two stems are not of that form, so they show that the newer stem body is what carries
  // names.
  std::strcpy(h.name, "Y: 120");
  std::strcpy(v.name, "custom vertical name");
  t.hstem_data.Append(&h, 1);
  t.vstem_data.Append(&v, 1);
  TTINFO_STEMRECORD h2(250, 2048);
  std::strcpy(h2.name, "second");
  t.hstem_data.Append(&h2, 1);
  t.SetZoneDelta(2, 14, -1);
  t.SetZoneDelta(5, 20, 3);
  t.max_zones = 2;
  t.max_twilight_points = 16;
  t.max_storage = 47;
  t.max_function_defs = 80;
  t.max_instruction_defs = 1;
  t.max_stack_elements = 600;
  t.head_flags = 0x1B;
  t.head_units_per_em = 2048;
  t.head_mac_style = 3;
  t.head_lowest_rec_ppem = 8;
  // The top bit is set here and in the code page ranges below, so a path that cuts these values to
  // 31 bits or less is noticed. The negative offsets and direction hint do the same for lost
  // signs.
  t.head_creation[0] = 0xF0000001u;
  t.head_creation[1] = 1;
  t.head_font_direction_hint = -2;
  t.os2_us_weight_class = 700;
  t.os2_us_width_class = 3;
  t.os2_fs_type = 8;
  t.os2_y_subscript_x_size = 1;
  t.os2_y_subscript_y_size = 2;
  t.os2_y_subscript_x_offset = -3;
  t.os2_y_subscript_y_offset = 4;
  t.os2_y_superscript_x_size = 5;
  t.os2_y_superscript_y_size = 6;
  t.os2_y_superscript_x_offset = -7;
  t.os2_y_superscript_y_offset = 8;
  t.os2_y_strikeout_size = 9;
  t.os2_y_strikeout_position = 10;
  t.os2_s_family_class = 0x0805;
  // Gives the ten bytes the values 2 to 11, all different, so a shifted or swapped byte shows up
  // in the comparison.
  for (int i = 0; i < 10; ++i) t.os2_panose[i] = uint8(i + 2);
  t.os2_s_typo_ascender = 1600;
  t.os2_s_typo_descender = -500;
  t.os2_s_typo_line_gap = 0;
  t.os2_fs_selection = 0x40;
  t.os2_us_win_ascent = 1900;
  t.os2_us_win_descent = 600;
  t.os2_x_avg_width = 1100;
  t.os2_ul_code_page_range1 = 0x80000001u;
  t.os2_ul_code_page_range2 = 0xFFFF0000u;
  t.hdmx = {12, 16, 200};
  // The numbers of a row are the pel height, y_max and y_min. The second row goes past what a
  // signed byte holds in its first two members.
  t.vdmx = {{8, 7, -2}, {255, 300, -100}};
}

void ExpectSameValues(const TTINFO& a, const TTINFO& b) {
// Adds the member's name to the failure message, since all the checks would otherwise look alike.
// EXPECT lets the remaining members be compared after a mismatch.
#define F(x) EXPECT_EQ(a.x, b.x) << #x
  F(max_zones); F(max_twilight_points); F(max_storage); F(max_function_defs);
  F(max_instruction_defs); F(max_stack_elements); F(head_flags); F(head_units_per_em);
  F(head_mac_style); F(head_lowest_rec_ppem); F(head_creation[0]); F(head_creation[1]);
  F(head_font_direction_hint); F(os2_us_weight_class); F(os2_us_width_class); F(os2_fs_type);
  F(os2_y_subscript_x_size); F(os2_y_subscript_y_size); F(os2_y_subscript_x_offset);
  F(os2_y_subscript_y_offset); F(os2_y_superscript_x_size); F(os2_y_superscript_y_size);
  F(os2_y_superscript_x_offset); F(os2_y_superscript_y_offset); F(os2_y_strikeout_size);
  F(os2_y_strikeout_position); F(os2_s_family_class); F(os2_s_typo_ascender);
  F(os2_s_typo_descender); F(os2_s_typo_line_gap); F(os2_fs_selection); F(os2_us_win_ascent);
  F(os2_us_win_descent); F(os2_x_avg_width); F(os2_ul_code_page_range1);
  F(os2_ul_code_page_range2); F(hdmx.size()); F(deviceSizes.size());
#undef F
  // EXPECT_EQ on two arrays would compare their addresses, so the bytes are compared instead.
  EXPECT_EQ(0, std::memcmp(a.os2_panose, b.os2_panose, 10));
  EXPECT_EQ(a.hdmx, b.hdmx);
  EXPECT_EQ(a.deviceSizes, b.deviceSizes);
}

}  // namespace

// The expected numbers are fixed fractions of the units per em with the remainder dropped toward
// zero. For 2048, 0.7 gives 1433.6 and so 1433, and -0.17 gives -348.16 and so -348. Rounding to
// nearest would fail in several rows.
TEST(TTInfo, DefaultsScaleWithTheUnitsPerEm) {
  struct {
    int upm;
    int subX, subY, subYOff, supYOff, strikeSize, strikePos, typoAsc, typoDesc, lineGap, hheaGap;
  } table[] = {
      {1000, 700, 650, 140, 477, 50, 250, 750, -170, 30, 9},
      {2048, 1433, 1331, 286, 976, 102, 512, 1536, -348, 61, 18},
      {256, 179, 166, 35, 122, 12, 64, 192, -43, 7, 2},
      {16384, 11468, 10649, 2293, 7815, 819, 4096, 12288, -2785, 491, 147},
  };
  for (const auto& c : table) {
    TTINFO t;
    // A new record already holds the defaults for 2048 units, so it is emptied before SetDefaults
    // fills it for the size under test.
    t.Clear();
    t.SetDefaults(c.upm);
    EXPECT_EQ(t.os2_y_subscript_x_size, c.subX) << c.upm;
    EXPECT_EQ(t.os2_y_superscript_x_size, c.subX) << c.upm;
    EXPECT_EQ(t.os2_y_subscript_y_size, c.subY) << c.upm;
    EXPECT_EQ(t.os2_y_superscript_y_size, c.subY) << c.upm;
    EXPECT_EQ(t.os2_y_subscript_y_offset, c.subYOff) << c.upm;
    EXPECT_EQ(t.os2_y_superscript_y_offset, c.supYOff) << c.upm;
    EXPECT_EQ(t.os2_y_subscript_x_offset, 0);
    EXPECT_EQ(t.os2_y_strikeout_size, c.strikeSize) << c.upm;
    EXPECT_EQ(t.os2_y_strikeout_position, c.strikePos) << c.upm;
    EXPECT_EQ(t.os2_s_typo_ascender, c.typoAsc) << c.upm;
    EXPECT_EQ(t.os2_s_typo_descender, c.typoDesc) << c.upm;
    EXPECT_EQ(t.os2_s_typo_line_gap, c.lineGap) << c.upm;
    EXPECT_EQ(t.hhea_line_gap, c.hheaGap) << c.upm;
    EXPECT_EQ(t.hhea_ascender, c.typoAsc) << c.upm;
    EXPECT_EQ(t.hhea_descender, c.typoDesc) << c.upm;
    EXPECT_EQ(t.head_units_per_em, c.upm);
  }
  TTINFO t;  // a new record is made for 2048 units
  EXPECT_EQ(t.head_units_per_em, 2048);
  EXPECT_EQ(t.os2_s_typo_descender, -348);
  EXPECT_EQ(t.os2_us_weight_class, 400);
  EXPECT_EQ(t.os2_us_width_class, 5);
  EXPECT_EQ(t.head_lowest_rec_ppem, 9);
  EXPECT_EQ(t.head_font_direction_hint, 2);
  EXPECT_EQ(t.zoneppm, 48);
  EXPECT_EQ(t.dropoutppm, 255);
  EXPECT_EQ(t.hintingSizeLimit, 68);
  EXPECT_EQ(t.head_flags, kHeadCreateVDMX | kHeadAddCharacters);
  // ASSERT rather than EXPECT, because the checks below index up to element 22.
  ASSERT_EQ(t.hdmx.size(), 23u);
  ASSERT_EQ(t.deviceSizes.size(), 23u);
  EXPECT_EQ(t.hdmx[0], 9);
  EXPECT_EQ(t.hdmx[22], 75);
  EXPECT_EQ(t.deviceSizes[10], 24);

  OPTIONS o;
  o.exportSettings.TTEAddCharacters = 0;
  OPTIONS* old = g_options;
  // SetDefaults consults the global options: with TTEAddCharacters at 0 the kHeadAddCharacters
  // flag is left out. The old pointer has to be put back before the test returns, since o lives on
  // its stack; the check in between is an EXPECT, which cannot leave early.
  g_options = &o;
  t.SetDefaults(1000);
  EXPECT_EQ(t.head_flags, kHeadCreateVDMX);
  g_options = old;
}

// Threshold ppmN is the smallest size at which the stem reaches N - 0.5 pixels, that is (2N - 1) *
// upm / (2 * width) rounded up. Width 100 at 1000 units gives 3 * 1000 / 200 = 15 for ppm2 and 11
// * 1000 / 200 = 55 for ppm6.
TEST(TTInfo, StemThresholds) {
  TTINFO_STEMRECORD zero(0, 1000);
  // Width 0 would be a division by zero in that formula; the thresholds must all be 0 instead,
  // which one check on their combined bits shows.
  EXPECT_EQ(zero.ppm2 | zero.ppm3 | zero.ppm4 | zero.ppm5 | zero.ppm6, 0);
  TTINFO_STEMRECORD s(100, 1000);
  EXPECT_EQ(s.width, 100);
  EXPECT_EQ(s.ppm2, 15);
  EXPECT_EQ(s.ppm3, 25);
  EXPECT_EQ(s.ppm4, 35);
  EXPECT_EQ(s.ppm5, 45);
  EXPECT_EQ(s.ppm6, 55);
  TTINFO_STEMRECORD t(300, 2048);  // 3 * 2048 / 600 = 10.24
  // At 11 ppem the stem is 300 * 11 / 2048 = 1.61 pixels wide, at 10 ppem only 1.46, so 10.24 has
  // to go up to 11.
  EXPECT_EQ(t.ppm2, 11);
  EXPECT_EQ(t.ppm6, 38);  // 11 * 2048 / 600 = 37.5
  // The formula gives 11 * 16384 / 2 = 90112 here, more than a signed 16-bit member can hold.
  TTINFO_STEMRECORD thin(1, 16384);
  EXPECT_EQ(thin.ppm6, 32767);  // kept within 16 bits

  TTINFO_STEMRECORD f;
  f.ppm3 = 7;
  f.FillPpms(100, 1000);
  EXPECT_EQ(f.ppm2, 15);
  EXPECT_EQ(f.ppm3, 7);  // set thresholds stay
  EXPECT_EQ(f.ppm6, 55);
}

// Each case is checked both ways: GetText must give the escaped form and SetText must turn it back
// into the same units. The backslash is itself escaped, as it would otherwise be taken for the
// start of an escape on reading.
TEST(TTInfo, EscapedNameTexts) {
  struct {
    int platform;
    std::u16string units;
    std::string escaped;
  } cases[] = {
      {3, u"Plain text", "Plain text"},
      {3, u"back\\slash", "back\\005Cslash"},
      {3, u"caf\u00E9 \u2122", "caf\\00E9 \\2122"},
      {3, u"tab\there", "tab\\0009here"},
      {0, u"\uFFFF", "\\FFFF"},
      // Mac names go through the Mac OS Roman table.
      {1, u"caf\u00E9", "caf\\8E"},
      {1, u"\u2122 \u00DF", "\\AA \\A7"},
      {1, u"back\\slash", "back\\5Cslash"},
      {1, u"\u2126", "\\BD"},
  };
  for (const auto& c : cases) {
    FONTNAMERECORD r = Record(c.platform, c.units);
    EXPECT_EQ(Escaped(r), c.escaped) << c.escaped;
    FONTNAMERECORD back;
    // The platform has to be set before SetText, because it decides whether an escape has two or
    // four digits and which table they go through.
    back.platformID = uint16(c.platform);
    back.SetText(c.escaped.c_str());
    EXPECT_EQ(Units(back), c.units) << c.escaped;
  }
  // A character Mac OS Roman lacks cannot be written on platform 1.
  EXPECT_EQ(Escaped(Record(1, u"\u4E00x")), "?x");
  FONTNAMERECORD r;
  // With a null buffer EscapeChar only reports the length: 1 for a plain character, 5 for a
  // backslash and four digits, 3 for a backslash and two digits on platform 1.
  EXPECT_EQ(r.EscapeChar(nullptr, 0x41, false), 1);
  EXPECT_EQ(r.EscapeChar(nullptr, 0xE9, false), 5);
  r.platformID = 1;
  EXPECT_EQ(r.EscapeChar(nullptr, 0xE9, false), 3);
}

// Covers input that GetText would not produce: escapes cut off at the end, doubled backslashes,
// digits that are not hexadecimal, and 8-bit characters.
TEST(TTInfo, ReadingEscapes) {
  struct {
    int platform;
    const char* text;
    std::u16string units;
  } cases[] = {
      {3, "abc\\00", u"abc"},          // a cut escape ends the text
      {3, "abc\\004", u"abc"},
      {1, "ab\\E", u"ab"},
      {3, "a\\\\b", u"a\\b"},          // a doubled backslash
      {3, "x\\00G1y", u"x\\00G1y"},    // not hexadecimal: the backslash is plain
      {3, "\\00e9", u"\u00E9"},        // lower-case digits
      {3, "\x80 \xE9", u"\u20AC \u00E9"},  // 8-bit text is code page 1252
      {3, "", u""},
  };
  for (const auto& c : cases) {
    FONTNAMERECORD r;
    r.platformID = uint16(c.platform);
    r.SetText(c.text);
    EXPECT_EQ(Units(r), c.units) << c.text;
  }
  FONTNAMERECORD r;
  r.SetText("");
  // An empty text leaves the record without a buffer, not with a buffer of length 0.
  EXPECT_EQ(r.text.get(), nullptr);
  EXPECT_EQ(r.length, 0);
  // SetTextW takes units up to the terminating 0 and resolves escapes among them too; 0x4E00 is no
  // part of the escape, which ended after its four digits, and is kept as it is.
  const uint16 wide[] = {'A', '\\', '2', '1', '2', '2', 0x4E00, 0};
  r.SetTextW(wide);
  EXPECT_EQ(Units(r), u"A\u2122\u4E00");
}

TEST(TTInfo, GetTextStaysInItsBuffer) {
  FONTNAMERECORD r = Record(3, u"\u00E9\u00E9\u00E9abcdef");
  // An escape needs 5 characters and the terminator 1, so 5 is one too few for the first
  // character. The escape is left out whole, never cut.
  EXPECT_EQ(Escaped(r, 5), "");
  EXPECT_EQ(Escaped(r, 6), "\\00E9");
  EXPECT_EQ(Escaped(r, 11), "\\00E9\\00E9");
  // A character is written only while a full escape and the terminator would still fit, even if it
  // is a plain one. After three escapes and abc, 18 characters are used; 18 + 5 + 1 is more than
  // 23, so d is not written although it would fit.
  EXPECT_EQ(Escaped(r, 23), "\\00E9\\00E9\\00E9abc");
  for (size_t size = 1; size < 40; ++size) EXPECT_LT(Escaped(r, size).size(), size);
  uint16 u[4];
  // Three units and the terminating 0 fill the buffer of 4 exactly; the terminator is not part of
  // the returned count.
  EXPECT_EQ(r.GetUnicode(u, 4), 3);
  EXPECT_EQ(u[3], 0);
  // The length 5 is given explicitly, because a string built from the literal alone would end at
  // the embedded zero.
  FONTNAMERECORD zero = Record(3, std::u16string(u"ab\0cd", 5));
  EXPECT_EQ(Escaped(zero), "ab");  // a 0 unit ends the text
}

// A name is identified by platform, encoding, language and name ID together. FindName returns the
// index of the first match or -1, and takes -1 in an argument as matching anything. SetName
// returns the index it wrote to.
TEST(TTInfo, NameLookupAndReplacement) {
  TTINFO t;
  EXPECT_EQ(t.SetName(3, 1, 0x409, 4, "Full"), 0);
  EXPECT_EQ(t.SetName(1, 0, 0, 4, "Mac Full"), 1);
  EXPECT_EQ(t.SetName(3, 1, 0x407, 4, "Voll"), 2);
  EXPECT_EQ(t.FindName(-1, -1, -1, 4), 0);
  EXPECT_EQ(t.FindName(1, -1, -1, 4), 1);
  EXPECT_EQ(t.FindName(3, 1, 0x407, 4), 2);
  EXPECT_EQ(t.FindName(3, 1, 0x409, 5), -1);
  EXPECT_EQ(t.SetName(3, 1, 0x409, 4, "New"), 0);  // replaces in place
  EXPECT_EQ(t.names.size(), 3u);
  EXPECT_EQ(Units(*t.names[0]), u"New");
}

// A zone and size pair has at most one entry, and a shift of 0 means no entry: setting 0 adds
// nothing to an empty list and removes an existing entry, while another value overwrites it in
// place.
TEST(TTInfo, ZoneDeltas) {
  TTINFO t;
  t.SetZoneDelta(1, 12, 0);
  EXPECT_EQ(t.zoneDeltas.count, 0);
  t.SetZoneDelta(1, 12, 2);
  t.SetZoneDelta(1, 13, -1);
  EXPECT_EQ(t.FindZoneDelta(1, 13), 1);
  t.SetZoneDelta(1, 12, 5);
  EXPECT_EQ(t.zoneDeltas.count, 2);
  EXPECT_EQ(t.zoneDeltas.items[0].shift, 5);
  t.SetZoneDelta(1, 12, 0);
  EXPECT_EQ(t.zoneDeltas.count, 1);
  EXPECT_EQ(t.FindZoneDelta(1, 12), -1);
  // The entry for size 13 has moved down from index 1, so an index from FindZoneDelta does not
  // outlast a removal.
  EXPECT_EQ(t.zoneDeltas.items[0].ppem, 13);
  EXPECT_EQ(t.zoneDeltas.fill.zone, -1);
}

TEST(TTInfo, BodiesRoundTrip) {
  TTINFO t;
  Fill(t);
  TTINFO back;
  back.Clear();
  // The receiving record is set up for 1000 units while the source has 2048, so values that were
  // not read back would differ instead of agreeing by default.
  back.SetDefaults(1000);
  ASSERT_TRUE(ReadFrom(Bytes([&](BYTESTREAM& s) { return t.WriteNames(s); }),
                       [&](BYTESTREAM& s) { return back.ReadNames(s); }));
  ASSERT_EQ(back.names.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const FONTNAMERECORD& a = *t.names[i];
    const FONTNAMERECORD& b = *back.names[i];
    EXPECT_EQ(Units(a), Units(b));
    EXPECT_EQ(a.nameID, b.nameID);
    EXPECT_EQ(a.platformID, b.platformID);
    EXPECT_EQ(a.encodingID, b.encodingID);
    EXPECT_EQ(a.languageID, b.languageID);
  }
  EXPECT_EQ(Units(*back.names[1]), u"Mac \u00E9 name");

  // The stems: the older form, then the newer one that completes it.
  int32 snapH[12] = {120, 250}, snapV[12] = {90};
  std::vector<uint8> older = Bytes([&](BYTESTREAM& s) { return t.WriteStemsOld(s); });
  std::vector<uint8> newer = Bytes([&](BYTESTREAM& s) { return t.WriteStemsNew(s); });
  ASSERT_TRUE(ReadFrom(older, [&](BYTESTREAM& s) { return back.ReadStemsOld(s, snapH, snapV, 2048); }));
  // The older form brings back the stems but not their names: these are made from direction and
  // width, so "second" has become "Y: 250". The thresholds are worked out from the width and the
  // 2048 units passed in.
  ASSERT_EQ(back.hstem_data.count, 2);
  EXPECT_STREQ(back.hstem_data.items[0].name, "Y: 120");
  EXPECT_STREQ(back.hstem_data.items[1].name, "Y: 250");
  EXPECT_STREQ(back.vstem_data.items[0].name, "X: 90");
  EXPECT_EQ(back.hstem_data.items[0].ppm6, t.hstem_data.items[0].ppm6);  // computed again
  // Read into the same record after the older body, as the newer one completes the stems already
  // there. The loop below then finds the custom names again.
  ASSERT_TRUE(ReadFrom(newer, [&](BYTESTREAM& s) { return back.ReadStemsNew(s); }));
  for (auto [a, b] : {std::pair{&t.hstem_data, &back.hstem_data}, {&t.vstem_data, &back.vstem_data}}) {
    ASSERT_EQ(a->count, b->count);
    for (int i = 0; i < a->count; ++i) {
      const TTINFO_STEMRECORD& x = a->items[i];
      const TTINFO_STEMRECORD& y = b->items[i];
      EXPECT_EQ(x.width, y.width);
      EXPECT_STREQ(x.name, y.name);
      EXPECT_EQ(x.ppm2, y.ppm2);
      EXPECT_EQ(x.ppm5, y.ppm5);
      EXPECT_EQ(x.ppm6, y.ppm6);
    }
  }

  ASSERT_TRUE(ReadFrom(Bytes([&](BYTESTREAM& s) { return t.WriteValues(s); }),
                       [&](BYTESTREAM& s) { return back.ReadValues(s); }));
  ExpectSameValues(t, back);

  ASSERT_TRUE(ReadFrom(Bytes([&](BYTESTREAM& s) { return t.WriteVdmx(s); }),
                       [&](BYTESTREAM& s) { return back.ReadVdmx(s); }));
  ASSERT_EQ(back.vdmx.size(), 2u);
  // The height must come back as 255 and not -1, while y_min keeps its sign.
  EXPECT_EQ(back.vdmx[1].y_pel_height, 255);
  EXPECT_EQ(back.vdmx[1].y_min, -100);

  ASSERT_TRUE(ReadFrom(Bytes([&](BYTESTREAM& s) { return t.WriteZoneDeltas(s); }),
                       [&](BYTESTREAM& s) { return back.ReadZoneDeltas(s); }));
  ASSERT_EQ(back.zoneDeltas.count, 2);
  EXPECT_EQ(back.zoneDeltas.items[0].shift, -1);
  EXPECT_EQ(back.zoneDeltas.items[1].zone, 5);
}

// A body that ends early must be refused wherever the cut falls, also at 0 bytes. The complete
// body is left out of the loop, since BodiesRoundTrip shows that it is accepted.
TEST(TTInfo, CutBodiesAreRefused) {
  TTINFO t;
  Fill(t);
  int32 snap[12] = {};
  struct {
    const char* what;
    Writer write;
    std::function<bool(TTINFO&, BYTESTREAM&)> read;
  } bodies[] = {
      {"names", [&](BYTESTREAM& s) { return t.WriteNames(s); },
       [](TTINFO& r, BYTESTREAM& s) { return r.ReadNames(s); }},
      {"old stems", [&](BYTESTREAM& s) { return t.WriteStemsOld(s); },
       [&](TTINFO& r, BYTESTREAM& s) { return r.ReadStemsOld(s, snap, snap, 1000); }},
      {"new stems", [&](BYTESTREAM& s) { return t.WriteStemsNew(s); },
       [](TTINFO& r, BYTESTREAM& s) { return r.ReadStemsNew(s); }},
      {"values", [&](BYTESTREAM& s) { return t.WriteValues(s); },
       [](TTINFO& r, BYTESTREAM& s) { return r.ReadValues(s); }},
      {"vdmx", [&](BYTESTREAM& s) { return t.WriteVdmx(s); },
       [](TTINFO& r, BYTESTREAM& s) { return r.ReadVdmx(s); }},
      {"zone deltas", [&](BYTESTREAM& s) { return t.WriteZoneDeltas(s); },
       [](TTINFO& r, BYTESTREAM& s) { return r.ReadZoneDeltas(s); }},
  };
  for (const auto& b : bodies) {
    std::vector<uint8> bytes = Bytes(b.write);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8> part(bytes.begin(), bytes.begin() + cut);
      // A new record for each cut, so that nothing taken in by an earlier, partly successful read
      // can influence the next.
      TTINFO r;
      EXPECT_FALSE(ReadFrom(part, [&](BYTESTREAM& s) { return b.read(r, s); })) << b.what << " " << cut;
    }
  }

  // Counts that cannot be there are refused before anything is allocated.
  std::vector<uint8> huge = {255, 0x7F, 0xFF, 0xFF, 0xFF, 139, 139, 139};
  // In these bodies a byte 139 + n stands for the small number n, and 255 introduces a four-byte
  // number, here 0x7FFFFFFF. Only three bytes follow it, so no list of that length can be present.
  TTINFO r;
  EXPECT_FALSE(ReadFrom(huge, [&](BYTESTREAM& s) { return r.ReadVdmx(s); }));
  EXPECT_FALSE(ReadFrom(huge, [&](BYTESTREAM& s) { return r.ReadZoneDeltas(s); }));
  EXPECT_FALSE(ReadFrom(huge, [&](BYTESTREAM& s) { return r.ReadStemsNew(s); }));
  EXPECT_FALSE(ReadFrom(huge, [&](BYTESTREAM& s) { return r.ReadStemsOld(s, snap, snap, 1000); }));
  std::vector<uint8> longName = {139 + 1, 139, 139, 139, 139, 255, 0x7F, 0xFF, 0xFF, 0xFF, 139};
  // Here the count is a believable 1 and the four zeros after it are read, so the refusal has to
  // come from the length of the text.
  EXPECT_FALSE(ReadFrom(longName, [&](BYTESTREAM& s) { return r.ReadNames(s); }));
}

TEST(TTInfo, ValuesReaderStopsAtAnUnknownTag) {
  TTINFO t;
  // max_zones 5, then tag 99 (unknown), then max_storage 7.
  std::vector<uint8> body = {51, 139 + 5, 99, 53, 139 + 7, 50};
  // An unknown tag ends the reading without being an error: what came before it is kept, and what
  // follows is ignored because the size of the unknown value cannot be known.
  EXPECT_TRUE(ReadFrom(body, [&](BYTESTREAM& s) { return t.ReadValues(s); }));
  EXPECT_EQ(t.max_zones, 5);
  EXPECT_EQ(t.max_storage, 0);
  // A size list whose count's low byte is 0 leaves none.
  std::vector<uint8> empty = {83, 139, 50};
  EXPECT_TRUE(ReadFrom(empty, [&](BYTESTREAM& s) { return t.ReadValues(s); }));
  // A new record starts with 23 sizes, so an empty list here means that the body really replaced
  // them.
  EXPECT_TRUE(t.hdmx.empty());
}

TEST(TTInfo, AssignCopiesEverything) {
  TTINFO t;
  Fill(t);
  t.prep = {1, 2, 3};
  t.gasp = {{8, 2}};
  t.deviceSizes.clear();  // an empty list is copied as empty
  TTINFO c;
  c.Assign(t);
  ExpectSameValues(t, c);
  ASSERT_EQ(c.names.size(), 2u);
  // The copy needs name records and program bytes of its own; with shared ones, an edit to one
  // record would show in the other.
  EXPECT_NE(c.names[0].get(), t.names[0].get());
  EXPECT_EQ(Units(*c.names[0]), Units(*t.names[0]));
  ASSERT_EQ(c.prep.size(), 3u);
  EXPECT_EQ(c.prep[2], 3);
  EXPECT_NE(c.prep.data(), t.prep.data());
  EXPECT_TRUE(c.fpgm.empty());
  ASSERT_EQ(c.gasp.size(), 1u);
  EXPECT_EQ(c.gasp[0].behavior, 2);
  // The new record c came with 23 default sizes, which Assign must drop, not keep because the
  // source has none.
  EXPECT_TRUE(c.deviceSizes.empty());
  ASSERT_EQ(c.hstem_data.count, 2);
  EXPECT_STREQ(c.hstem_data.items[1].name, "second");
  EXPECT_EQ(c.zoneDeltas.count, 2);
  ASSERT_EQ(c.vdmx.size(), 2u);
  EXPECT_EQ(c.vdmx[0].y_max, 7);
}

namespace {

// A glyph whose hinting program is the given commands (type, parameters).
GLYPH* ProgramGlyph(const std::vector<std::vector<int32>>& commands) {
  // The caller owns the glyph and must delete it. The first number of a row is the command type
  // and the rest go into its parameters in order, so a row must not have more of them than the
  // type takes.
  auto* g = new GLYPH(1);
  TTH_BASIC_INTERPRETER list;
  for (const std::vector<int32>& c : commands) {
    std::unique_ptr<TTH_COMMAND> cmd = list.NewCommand(c[0]);
    for (size_t i = 1; i < c.size(); ++i) cmd->p[i - 1] = c[i];
    list.Append(std::move(cmd));
  }
  int32 n = 0;
  g->ttProgram = list.SaveProgram(&n);
  g->ttProgramLength = n;
  return g;
}

// The reverse of ProgramGlyph. It lists as many parameters as the loaded command has, so a row
// compares equal only if it was written with the full number.
std::vector<std::vector<int32>> Commands(const GLYPH* g) {
  TTH_BASIC_INTERPRETER list;
  list.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
  std::vector<std::vector<int32>> out;
  for (int i = 0; i < list.Count(); ++i) {
    const TTH_COMMAND* c = list.At(i);
    std::vector<int32> v{c->type};
    for (int k = 0; k < c->count; ++k) v.push_back(c->p[k]);
    out.push_back(v);
  }
  return out;
}

std::vector<int> Widths(const EXARRAY<TTINFO_STEMRECORD>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.count; ++i) out.push_back(list.items[i].width);
  return out;
}

}  // namespace

// Sorting moves stems to new indexes, and link commands refer to stems by index, so SortStems must
// rewrite the programs in the same step or the links would point to other stems.
TEST(TTInfoStems, SortStemsOrdersByWidthAndRenumbersTheGlyphPrograms) {
  TTINFO t;
  t.SetDefaults(1000);
  auto add = [&](EXARRAY<TTINFO_STEMRECORD>& list, int width, const char* name) {
    TTINFO_STEMRECORD r(width, 1000);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    list.Append(&r, 1);
  };
  // Horizontal: 90 80 30 80 -> 30 80 80 90 (the two 80s keep their order).
  add(t.hstem_data, 90, "h0");
  add(t.hstem_data, 80, "h1");
  add(t.hstem_data, 30, "h2");
  add(t.hstem_data, 80, "h3");
  // Vertical: 120 60 -> 60 120.
  add(t.vstem_data, 120, "v0");
  add(t.vstem_data, 60, "v1");

  EXARRAY<GLYPH*> glyphs(1);
  // Each row: command, then the stem it names before and after the sort.
  struct Case {
    // The stem is the third parameter, after two points. The V commands look in hstem_data and the
    // H commands in vstem_data. Old indexes 0, 1, 2, 3 of the horizontal list become 3, 1, 0, 2;
    // numbers outside the list stay.
    std::vector<int32> before, after;
  } cases[] = {
      {{kTthSingleLinkV, 0, 1, 0, 1}, {kTthSingleLinkV, 0, 1, 3, 1}},  // h0 -> 3
      {{kTthDoubleLinkV, 2, 3, 2}, {kTthDoubleLinkV, 2, 3, 0}},        // h2 -> 0
      {{kTthDoubleLinkV, 2, 3, 3}, {kTthDoubleLinkV, 2, 3, 2}},        // h3 -> 2
      {{kTthSingleLinkV, 4, 5, 1, 0}, {kTthSingleLinkV, 4, 5, 1, 0}},  // h1 stays
      {{kTthSingleLinkH, 0, 1, 0, 0}, {kTthSingleLinkH, 0, 1, 1, 0}},  // v0 -> 1
      {{kTthDoubleLinkH, 0, 1, 1}, {kTthDoubleLinkH, 0, 1, 0}},        // v1 -> 0
      {{kTthDoubleLinkH, 0, 1, -2}, {kTthDoubleLinkH, 0, 1, -2}},      // no stem
      {{kTthDoubleLinkH, 0, 1, 9}, {kTthDoubleLinkH, 0, 1, 9}},        // past the list
      {{kTthAlignTop, 3, 1}, {kTthAlignTop, 3, 1}},                    // zones untouched
  };
  std::vector<std::vector<int32>> before, after;
  for (const Case& c : cases) {
    before.push_back(c.before);
    after.push_back(c.after);
  }
  GLYPH* g = ProgramGlyph(before);
  GLYPH* plain = new GLYPH(1);
  GLYPH* none = nullptr;
  glyphs.Append(&g, 1);
  // The list may hold null entries and glyphs without a program; SortStems has to pass over both,
  // and must not create a program where there was none.
  glyphs.Append(&none, 1);
  glyphs.Append(&plain, 1);
  // Makes sure that saving and loading alone keep the commands, so a difference found later comes
  // from the sort.
  ASSERT_EQ(Commands(g), before);

  t.SortStems(&glyphs);
  EXPECT_EQ(Widths(t.hstem_data), (std::vector<int>{30, 80, 80, 90}));
  EXPECT_STREQ(t.hstem_data.items[1].name, "h1");
  EXPECT_STREQ(t.hstem_data.items[2].name, "h3");
  EXPECT_EQ(Widths(t.vstem_data), (std::vector<int>{60, 120}));
  EXPECT_EQ(Commands(g), after);
  EXPECT_EQ(plain->ttProgram, nullptr);

  // Sorted lists are left as they are, and so are the programs.
  t.SortStems(&glyphs);
  EXPECT_EQ(Commands(g), after);
  // Without a glyph list only the stems are sorted.
  t.SortStems(nullptr);
  EXPECT_EQ(Widths(t.hstem_data), (std::vector<int>{30, 80, 80, 90}));
  delete g;
  delete plain;
}
