// The records of the identification, coverage, PCLT and export pages of the
// Font Info dialog, on fonts made in code: what they load, what they store,
// and what their buttons and lists compute; the list tables by count.
#include "dialogs/fontinfo/identpages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogs/fontinfo/coveragepages.h"
#include "dialogs/fontinfo/exportpages.h"
#include "dialogs/fontinfo/pcltpages.h"
#include "model/codepage.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/options.h"
#include "model/strings.h"
#include "tests/model/font_fixture.h"

namespace {

using namespace fontinfo;

// The program options the records read, for one test.
class WithOptions {
 public:
  // The constructor points the global at this object's own options and the destructor puts the old
  // pointer back. Because that happens in a destructor, a test that leaves early on a failed
  // ASSERT still restores it. Declare it before any record whose Load or Store reads the options.
  WithOptions() : saved_(g_options) { g_options = &options; }
  ~WithOptions() { g_options = saved_; }
  OPTIONS options;

 private:
  OPTIONS* saved_;
};

// A font with one glyph per Unicode value.
std::unique_ptr<FONT> FontOf(const std::vector<int32>& unicodes) {
  auto font = std::make_unique<FONT>();
  int n = 0;
  for (int32 u : unicodes) {
    // The running number keeps the glyph names distinct (g0, g1, ...), even when a Unicode value
    // occurs twice in the list.
    const std::string name = "g" + std::to_string(n++);
    fonttest::Put(*font, fonttest::MakeGlyph(name.c_str(), {u}));
  }
  return font;
}

// Both ends are included, so Range(1, 20) gives 20 values; a first above last gives an empty
// vector.
std::vector<int32> Range(int32 first, int32 last) {
  std::vector<int32> v;
  for (int32 u = first; u <= last; u++) v.push_back(u);
  return v;
}

// ---- key identification --------------------------------------------------------

TEST(KeyIdentification, UniqueIdXuidAndVendor) {
  // Needed because Store with makeDefault writes VendorCode through the global options at the end
  // of the test.
  WithOptions o;
  FONT font(false);
  IDENT id;
  // -1 is the unset id. Load shows it as an empty text and Store turns an empty or non-numeric
  // text back into -1.
  font.info.unique_id = -1;
  id.Load(&font);
  EXPECT_EQ(id.uniqueId, "");
  font.info.unique_id = 4000123;
  id.Load(&font);
  EXPECT_EQ(id.uniqueId, "4000123");

  // Both texts hold more numbers than the 20 that are kept: numbers25 has 25, and long300 grows by
  // 8 characters a turn until 304, which is 38 numbers.
  std::string numbers25, long300;
  for (int i = 1; i <= 25; i++) numbers25 += std::to_string(i) + " ";
  while (long300.size() < 300) long300 += "1234567 ";
  struct CASE {
    const char* uniqueId;
    std::string xuid;
    const char* vendor;
    int32 wantId;
    std::vector<int32> wantXuid;
    // The vendor field is exactly four characters without a terminator, so it is compared as a
    // vector: "ABCDE" is cut to ABCD and "AB" is filled up with zeros.
    std::vector<char> wantVendor;
  } cases[] = {
      {"", "1 2,3;4", "ABCDE", -1, {1, 2, 3, 4}, {'A', 'B', 'C', 'D'}},
      {"77", numbers25, "AB", 77, Range(1, 20), {'A', 'B', 0, 0}},
      {"x", long300, "", -1, std::vector<int32>(20, 1234567), {0, 0, 0, 0}},
  };
  // The cases share one record and one font on purpose, so each Store must overwrite what the case
  // before left. The empty vendor of the last case has to clear the stored A and B.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.xuid.substr(0, 20));
    id.uniqueId = c.uniqueId;
    id.xuid = c.xuid;
    id.vendor = c.vendor;
    id.Store(&font);
    EXPECT_EQ(font.info.unique_id, c.wantId);
    EXPECT_EQ(std::vector<int32>(font.info.xuid, font.info.xuid + font.info.xuid_num), c.wantXuid);
    EXPECT_EQ(std::vector<char>(font.info.vendor, font.info.vendor + 4), c.wantVendor);
  }
  // Shown again with single blanks.
  id.Load(&font);
  // The font still holds the last case, twenty times 1234567. Sixteen characters are two numbers
  // of seven digits, each with its one blank.
  EXPECT_EQ(id.xuid.substr(0, 16), "1234567 1234567 ");
  // "Use it as default" also sets the program's code.
  id.vendor = "KVNE";
  id.makeDefault = true;
  id.Store(&font);
  EXPECT_STREQ(o.options.VendorCode, "KVNE");
}

TEST(KeyIdentification, VendorFileLines) {
  // Seven lines go in and three records come out. The two comments, the empty line and the code of
  // five letters are dropped; a tab or several blanks may separate code and name, and the carriage
  // return does not end up in the name. A line that starts with a blank is kept, with an empty
  // code.
  VENDORLIST list;
  list.ReadText(
      "% a comment\n"
      "<!-- an html comment -->\n"
      "\n"
      "ABCDE Five letters\n"
      "ADBE\tAdobe Systems\r\n"
      "B&H   Bigelow & Holmes\n"
      " Blank start\n");
  ASSERT_EQ(list.vendors.size(), 3u);
  EXPECT_EQ(list.vendors[0].code, "ADBE");
  EXPECT_EQ(list.vendors[0].name, "Adobe Systems");
  EXPECT_EQ(list.vendors[1].code, "B&H");
  EXPECT_EQ(list.vendors[1].name, "Bigelow & Holmes");
  EXPECT_EQ(list.vendors[2].code, "");
  // The search ignores case but compares the whole code, so the beginning "ADB" does not find
  // ADBE.
  EXPECT_EQ(list.Find("adbe"), 0);
  EXPECT_EQ(list.Find("ADB"), -1);
  // The ampersand must be escaped as %26, since a plain one would end the VID parameter and start
  // another.
  EXPECT_EQ(VENDORLIST::RegistryAddress("registry.example.org", "B&H"),
            "https://registry.example.org/typography/links/vendor.asp?VID=B%26H");
  // A host that is no host gives no address.
  EXPECT_EQ(VENDORLIST::RegistryAddress("bad host/x", "ADBE"), "");
  // A file that cannot be read empties the list; the three vendors read before must not remain.
  list.Read("/nonexistent/vendor.dat");
  EXPECT_TRUE(list.vendors.empty());
}

TEST(KeyIdentification, AutoRecordAndCreationDate) {
  FONT font(false);
  SetString(&font.info.source, "Sample Foundry");
  SetString(&font.info.full_name, "Sample Sans Bold");
  font.info.year = 2003;
  IDENT id;
  id.Load(&font);
  id.Auto(&font);
  // The parts are source, full name and year. Blanks are taken out of the source only; the full
  // name keeps its own.
  EXPECT_EQ(id.ttUniqueId, "SampleFoundry: Sample Sans Bold: 2003");
  font.info.source.reset();
  // With no source in the font, the vendor code of the record takes its place, so the text comes
  // from what the page shows and not just from the font.
  id.vendor = "KVNE";
  id.Auto(&font);
  EXPECT_EQ(id.ttUniqueId, "KVNE: Sample Sans Bold: 2003");

  // An unset date stays unset through a visit; a changed one keeps both
  // words (after 2040 the high word is used).
  id.Load(&font);
  EXPECT_TRUE(id.createdUnset);
  id.Store(&font);
  EXPECT_EQ(font.ttinfo.head_creation[0], 0u);
  EXPECT_EQ(font.ttinfo.head_creation[1], 0u);
  id.created = 2379931200;  // 2045-06-01 12:00 UTC
  // Store writes the date only when it is marked as changed; the visit before, without this mark,
  // left both words at zero.
  id.createdChanged = true;
  id.Store(&font);
  // Mac time counts from 1904, which adds 2082844800 seconds: 2379931200 + 2082844800 =
  // 4462776000. That is past 4294967295, so the high word, at index 1, becomes 1 and the low word
  // holds the remaining 167808704.
  EXPECT_EQ(MacTimeToUnix(font.ttinfo.head_creation), 2379931200);
  EXPECT_EQ(font.ttinfo.head_creation[1], 1u);
}

// ---- PANOSE ------------------------------------------------------------------------

TEST(Panose, NamesByKind) {
  EXPECT_TRUE(PANOSEPAGE::RecordNames(0).empty());
  EXPECT_TRUE(PANOSEPAGE::RecordNames(1).empty());
  // One row per kind from 2 to 5, one column per record. The counts leave out "Any" and "No Fit",
  // which start each list, hence the + 2 below; a 0 means a list with just these two.
  const size_t counts[4][9] = {{14, 10, 8, 8, 9, 10, 14, 12, 6},
                               {8, 10, 2, 5, 8, 9, 12, 12, 5},
                               {11, 10, 8, 12, 15, 6, 7, 14, 4},
                               {11, 0, 2, 0, 8, 8, 8, 8, 8}};
  for (int kind = 2; kind <= 5; kind++) {
    ASSERT_EQ(PANOSEPAGE::RecordNames(kind).size(), 9u);
    for (int r = 0; r < 9; r++)
      EXPECT_EQ(PANOSEPAGE::ValueNames(kind, r).size(), counts[kind - 2][r] + 2)
          << kind << " " << r;
  }
  EXPECT_EQ(PANOSEPAGE::RecordNames(5)[3], "AR && Contrast");
  EXPECT_EQ(PANOSEPAGE::ValueNames(5, 1), (std::vector<std::string>{"Any", "No Fit"}));
  EXPECT_EQ(PANOSEPAGE::ValueNames(2, 2)[2], "Old Style");
  // Value 9 of record 2 is the monospaced entry for kind 2. Record r belongs to digit r + 1,
  // because digit 0 holds the kind.
  EXPECT_EQ(PANOSEPAGE::ValueNames(2, 2)[9], "Monospaced");
}

TEST(Panose, AVisitLeavesAnUnsetPanoseAndThePitch) {
  FONT font(false);
  // Set although the PANOSE is empty, to show that the pitch flag is not recomputed from the
  // digits by a mere visit.
  font.info.is_fixed_pitch = 1;
  PANOSEPAGE p;
  p.Load(&font);
  // An unset PANOSE is shown as kind 2, but this is display only: Store without a change leaves
  // the font's digit 0 at 0.
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.digits[0], 2);
  p.Store(&font);
  EXPECT_EQ(font.info.panose[0], 0);
  EXPECT_EQ(font.info.is_fixed_pitch, 1);
  // A changed value stores the shown kind too.
  p.record = 1;  // Weight
  p.ChooseValue(6);
  p.Store(&font);
  EXPECT_EQ(font.info.panose[0], 2);
  EXPECT_EQ(font.info.panose[2], 6);
  // Once something has changed, Store derives the pitch from the digits. The proportion digit is
  // not the monospaced one here, so the flag set above is cleared.
  EXPECT_EQ(font.info.is_fixed_pitch, 0);
}

TEST(Panose, AutoGuessesFromTheFont) {
  FONT font(false);
  SetString(&font.info.weight, "Bold");
  font.info.font_style = 32;
  PANOSEPAGE p;
  p.Load(&font);
  p.Auto(&font);
  EXPECT_TRUE(p.changed);
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.digits[2], 8);  // weight 700: "Bold"
  EXPECT_EQ(PANOSEPAGE::ValueNames(2, 1)[size_t(p.digits[2])], "Bold");
}

TEST(Panose, MonospacedSetsTheFixedPitch) {
  // Which value of digit 3 means monospaced depends on the kind: 9 for kinds 2 and 4, 3 for kinds
  // 3 and 5. Kind 1 has no lists, so the same 9 does not set the pitch there.
  struct CASE {
    int kind, digit3;
    bool fixed;
  } cases[] = {{2, 9, true}, {2, 3, false}, {3, 3, true},  {3, 9, false},
               {4, 9, true}, {5, 3, true},  {5, 9, false}, {1, 9, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.digit3);
    FONT font(false);
    PANOSEPAGE p;
    p.Load(&font);
    // The kind is chosen before the value, because it decides which value lists apply; record 2
    // then makes ChooseValue write digit 3.
    p.ChooseKind(c.kind);
    p.record = 2;
    p.ChooseValue(c.digit3);
    p.Store(&font);
    EXPECT_EQ(font.info.is_fixed_pitch, c.fixed ? 1 : 0);
    EXPECT_EQ(p.ListsEnabled(), c.kind > 1);
  }
  // A digit 0 typed as 0 becomes "Latin Text".
  PANOSEPAGE p;
  p.digits[0] = 0;
  p.DigitsEdited();
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.digits[0], 2);
}

// ---- family class and typeface ids ----------------------------------------------------

TEST(FamilyClassIds, TablesAndLinks) {
  EXPECT_EQ(IBMIDS::PclFaces().size(), 138u);
  EXPECT_EQ(IBMIDS::VpFaces().size(), 87u);
  EXPECT_EQ(IBMIDS::Classes().size(), 11u);
  FONT font(false);
  font.info.pcl_id = 9999;  // not listed
  font.info.vp_id = -1;
  // The high byte is the class and the low byte the subclass: 0x0605 is class 6, subclass 5. The
  // lists can only show row 0 for it, yet Store must give the word back unchanged.
  font.ttinfo.os2_s_family_class = 0x0605;
  IBMIDS ids;
  ids.Load(&font);
  EXPECT_EQ(ids.pclPos, -1);
  EXPECT_EQ(ids.ClassRow(), 0);  // class 6 is not listed
  EXPECT_EQ(ids.SubclassRow(), 0);
  ids.Store(&font);
  EXPECT_EQ(font.info.pcl_id, 9999);
  EXPECT_EQ(font.ttinfo.os2_s_family_class, 0x0605);

  // With the link on, choosing a face in one list also sets the number in the other and the MS
  // family.
  ids.link = true;
  const int baskerville = IBMIDS::FindFace(IBMIDS::PclFaces(), 39);
  ASSERT_GE(baskerville, 0);
  EXPECT_STREQ(IBMIDS::PclFaces()[size_t(baskerville)].name, "Baskerville");
  // PclChosen takes a row of the list, while PclTyped further down takes the number itself;
  // FindFace turns a number into its row.
  ids.PclChosen(baskerville);
  EXPECT_EQ(ids.pcl, 39);
  EXPECT_EQ(ids.vp, 33);
  EXPECT_STREQ(IBMIDS::VpFaces()[size_t(ids.vpPos)].name, "NewBaskerville");
  EXPECT_STREQ(IBMIDS::kMsNames[ids.msPos], "Roman");
  // A number not listed clears the name and links nothing.
  ids.PclTyped(777);
  EXPECT_EQ(ids.pclPos, -1);
  EXPECT_EQ(ids.vp, 33);
  // From the other side: "Dutch" is PCL 5, "Times".
  ids.VpChosen(IBMIDS::FindFace(IBMIDS::VpFaces(), 14));
  EXPECT_EQ(ids.pcl, 5);
  // This is a row, not a class number. As class 6 has no row, row 6 is class 7 and row 7 is class
  // 8, which gives the 0x0802 stored below.
  ids.ChooseClass(7);  // "Sans Serif" (class 6 is not listed)
  ids.ChooseSubclass(2);
  ids.Store(&font);
  EXPECT_EQ(font.ttinfo.os2_s_family_class, 0x0802);
  EXPECT_EQ(font.info.pcl_id, 5);
  EXPECT_EQ(font.info.vp_id, 14);
}

// ---- PCLT ------------------------------------------------------------------------------------

TEST(Pclt, SymbolSetsAndCharacterSets) {
  EXPECT_EQ(BuiltinPclCharsets().size(), 89u);
  // A symbol set is the number times 32 plus the letter's place in the alphabet: 8 * 32 + 21 = 277
  // for 8U. Zero is shown as an empty text.
  EXPECT_EQ(PCLTNAMES::SymbolSetText(277), "8U");
  EXPECT_EQ(PCLTNAMES::SymbolSetText(0), "");
  struct CASE {
    const char* text;
    uint16 value;
  } cases[] = {{"8U", 277}, {"8u", 277}, {"U", 21}, {"8", 0}, {"", 0}, {"19M", 19 * 32 + 13}};
  for (const CASE& c : cases) EXPECT_EQ(PCLTNAMES::SymbolSetValue(c.text), c.value) << c.text;
  PCLTNAMES n;
  // The search trims blanks and ignores case. A code that is empty or unknown gives row 0, not -1,
  // so the result can be used as an index directly.
  EXPECT_EQ(n.charsets[size_t(n.FindCharset(" 8u "))].name, "Roman-8");
  EXPECT_EQ(n.FindCharset(""), 0);
  EXPECT_EQ(n.FindCharset("99Z"), 0);
  n.CharsetChosen(n.FindCharset("9U"));
  EXPECT_EQ(n.charset, "9U");
  // The file's list: codes only on lines that begin with a digit.
  const auto file = ParsePclCharsets("% comment\n8U Roman-8\nXY Letters first\n12345 Too long\n");
  // The comment and the line with the code of five digits are dropped. "XY" is no code as it
  // begins with a letter, but its line stays with an empty code and the rest as its name.
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0].code, "8U");
  EXPECT_EQ(file[1].code, "");
  EXPECT_EQ(file[1].name, "Letters first");
}

TEST(Pclt, PagesStoreTheirFields) {
  FONT font(false);
  // The number packs three fields: the top bit says converted, the next seven bits are the
  // vendor's character, and the low 24 bits are the unique code.
  font.pcl.fontNumber = 0x80000000u | (uint32('K') << 24) | 0x123456;
  // The top four bits are the vendor class and the low twelve the family code: 0x3123 splits into
  // 3 and 0x123.
  font.pcl.typeFamily = 0x3123;
  font.pcl.symbolSet = 277;
  font.pcl.widthType = 1;
  PCLTIDENT ident;
  ident.Load(&font);
  EXPECT_EQ(ident.converted, 1);
  EXPECT_EQ(ident.vendorChar, "K");
  EXPECT_EQ(ident.uniqueCode, 0x123456u);
  EXPECT_EQ(ident.vendorClass, 3);
  EXPECT_EQ(ident.familyCode, 0x123u);
  ident.converted = 0;
  font.info.unique_id = 4000000;
  // The id is taken from the font's info into the record only; the font's PCL number changes at
  // the Store that follows.
  ident.CopyUniqueId(&font);
  ident.Store(&font);
  EXPECT_EQ(font.pcl.fontNumber, (uint32('K') << 24) | (4000000u & 0xFFFFFF));

  PCLTSTYLE style;
  style.Load(&font);
  EXPECT_EQ(style.widthType, -1);  // 1 has no item
  PCLTNAMES names;
  names.Load(&font);
  EXPECT_EQ(names.charset, "8U");
  // Hex digits fill the bytes from the left in pairs. The odd last digit makes a byte of its own,
  // so FF01A becomes FF 01 0A, and the other five bytes are zero.
  names.complement = "FF01A";
  names.typeface = "Korvane";
  names.fileName = "KORVANEXYZ";
  names.Store(&font);
  const uint8 want[8] = {0xFF, 0x01, 0x0A, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(font.pcl.characterComplement, want, 8), 0);
  // The fields have fixed lengths and no terminator, so they are read with a length: the typeface
  // is filled up with blanks to 16 characters, the file name is cut to 6.
  EXPECT_EQ(std::string(font.pcl.typeface, 16), "Korvane         ");
  EXPECT_EQ(std::string(font.pcl.fileName, 6), "KORVAN");
  // Page 3 leaves the complement and an unlisted width type alone.
  style.Store(&font);
  EXPECT_EQ(std::memcmp(font.pcl.characterComplement, want, 8), 0);
  EXPECT_EQ(font.pcl.widthType, 1);
  style.widthType = PCLTSTYLE::WidthTypeRow(-2);
  // The record holds list rows, not stored values. Stroke rows start at weight -7, so row 10 is
  // stored as 3; serif kind row 1 is stored as 2 in the top two bits, above the serif number 6.
  style.stroke = 10;
  style.serif = 6;
  style.serifKind = 1;
  style.Store(&font);
  EXPECT_EQ(font.pcl.widthType, -2);
  EXPECT_EQ(font.pcl.strokeWeight, 3);
  EXPECT_EQ(font.pcl.serifStyle, 6 + 2 * 64);
}

TEST(Pclt, Recalc) {
  FONT font(false);
  SetString(&font.info.family_name, "Sample Sans");
  SetString(&font.info.weight, "Bold");
  SetString(&font.info.width, "Condensed");
  font.info.font_style = 33;
  font.info.italic_angle = -12;
  font.info.panose[0] = 2;
  font.info.panose[1] = 11;  // Normal Sans
  font.masterSet.masters[0].x_height = 520;
  font.masterSet.masters[0].cap_height = 710;
  // The last argument is the width; the pitch expected at the end, 333, comes from this space
  // glyph.
  fonttest::Put(font, fonttest::MakeGlyph("space", {0x20}, 1, 333));
  PCLTNAMES names;
  names.Recalc(&font);
  // The field takes 16 characters, and "Sample Sans BdIt" fills them exactly; the width name
  // "Condensed" does not appear in it.
  EXPECT_EQ(names.typeface, "Sample Sans BdIt");
  EXPECT_EQ(names.fileName.substr(names.fileName.size() - 3), "R00");
  PCLTSTYLE style;
  // Starts at a value other than the expected one, so that the check proves Bold was turned into
  // weight 3, which is row 10.
  style.stroke = 2;
  style.RecalcDescription(&font);
  EXPECT_EQ(style.stroke, 3 + 7);
  EXPECT_EQ(style.posture, 1);
  EXPECT_EQ(style.serif, 0);
  EXPECT_EQ(style.serifKind, 0);
  // A weight name outside the list proposes no stroke weight.
  SetString(&font.info.weight, "Wobbly");
  // Set away from the 10 of the run before, so that an untouched 4 shows the unknown weight name
  // was passed over.
  style.stroke = 4;
  style.RecalcDescription(&font);
  EXPECT_EQ(style.stroke, 4);
  style.RecalcMetrics(&font);
  EXPECT_EQ(style.pitch, 333u);
  EXPECT_EQ(style.xHeight, 520);
  EXPECT_EQ(style.capHeight, 710u);
}

// ---- code pages, ranges, cmap, embedding -------------------------------------------------

TEST(Codepages, EntriesAndMoves) {
  EXPECT_EQ(CODEPAGES::EntryText(0), "1252\tLatin 1");
  // The text is code, tab, name; an entry without a code page number still keeps its tab, so that
  // the name stays in the second column.
  EXPECT_EQ(CODEPAGES::EntryText(15), "\tMacintosh Character Set (US Roman)");
  EXPECT_EQ(CODEPAGES::EntryText(34), "Reserved bit 09");
  // Entries have an order of their own and their index is not the bit number: entry 63 is bit 47.
  EXPECT_EQ(CODEPAGES::EntryBit(63), 47);
  // A set drops duplicates, so 64 different values mean that the entries reach 64 separate bits.
  std::set<int> bits;
  for (int e = 0; e < CODEPAGES::kEntries; e++) bits.insert(CODEPAGES::EntryBit(e));
  EXPECT_EQ(bits.size(), 64u);
  EXPECT_EQ(GetCharsetCount(), 20);
  EXPECT_STREQ(CODEPAGES::MacScriptName(32), "Uninterpreted symbols");
  EXPECT_STREQ(CODEPAGES::MacScriptName(33), "");  // 33 scripts

  FONT font(false);
  font.ttinfo.os2_ul_code_page_range1 = 0x3;  // 1252 and 1250
  font.info.ms_charset = 99;                  // not in the table
  CODEPAGES c;
  c.Load(&font);
  EXPECT_EQ(c.supported, (std::vector<int>{0, 1}));
  EXPECT_EQ(c.charsetRow, -1);
  // Add 1251 (row 0 of Available), then move 1250 back: it lands at its
  // place in entry order, not at the end.
  EXPECT_EQ(c.Add(0), 2);
  EXPECT_EQ(c.supported, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(c.Remove(1), 0);
  EXPECT_EQ(c.available.front(), 1);
  EXPECT_EQ(c.Add(99), -1);
  c.Store(&font);
  // Entries 0 and 2 remain, which are bits 0 and 2, together 0x5. The unlisted character set is
  // left as it was, since no row was chosen.
  EXPECT_EQ(font.ttinfo.os2_ul_code_page_range1, 0x5u);
  EXPECT_EQ(font.info.ms_charset, 99);
  c.Reset();
  EXPECT_TRUE(c.supported.empty());
  EXPECT_EQ(c.available.size(), 64u);
}

TEST(Codepages, FondIdsAndScripts) {
  // Ids from 16384 on are split into blocks of 512, one for each script starting with 1.
  // Everything below, negative ids included, is script 0.
  EXPECT_EQ(CODEPAGES::ScriptOfFondId(16384), 1);
  EXPECT_EQ(CODEPAGES::ScriptOfFondId(16383), 0);
  EXPECT_EQ(CODEPAGES::ScriptOfFondId(-5), 0);
  EXPECT_EQ(CODEPAGES::ScriptOfFondId(16384 + 512), 2);
  // The start values lie outside both expected ranges, so the first draw replaces them. The draws
  // are random, so the test checks only that 4000 of them stay within the limits, not that they
  // reach them.
  int lo0 = 99999, hi0 = -1, lo1 = 99999, hi1 = -1;
  for (int i = 0; i < 4000; i++) {
    const int a = CODEPAGES::DrawFondId(0), b = CODEPAGES::DrawFondId(1);
    lo0 = std::min(lo0, a), hi0 = std::max(hi0, a);
    lo1 = std::min(lo1, b), hi1 = std::max(hi1, b);
  }
  EXPECT_GE(lo0, 513);
  EXPECT_LE(hi0, 8416);
  EXPECT_GE(lo1, 16400);
  EXPECT_LE(hi1, 16615);
  EXPECT_EQ(CODEPAGES::ScriptOfFondId(int16(hi1)), 1);
}

TEST(Codepages, AutoDetection) {
  const auto ascii = FontOf(Range(0x20, 0x7E));
  CODEPAGES c;
  c.Auto(ascii.get());
  // Plain ASCII sets no bit at all; the characters up to 0xFF are what brings in bit 0, Latin 1.
  EXPECT_EQ(c.range[0], 0u);
  EXPECT_EQ(c.range[1], 0u);
  const auto latin1 = FontOf(Range(0x20, 0xFF));
  c.Auto(latin1.get());
  EXPECT_TRUE(c.range[0] & 1);
  // Only by hand: no built-in table carries these bits.
  const std::set<int> manual = {16, 17, 18, 19, 20, 21, 30, 31, 51, 53, 61};
  for (int i = 0; i < kBuiltinEncodingTables; i++)
    EXPECT_EQ(manual.count(BuiltinEncodingTable(i)[0]), 0u) << i;
  // Element 0 of a table is its bit and elements 1 to 256 are the characters, with 0xFFFF for an
  // empty place. A font with the union of them covers every built-in table, the strongest case for
  // Auto, and the manual bits must still stay off.
  std::set<int32> covered;
  for (int i = 0; i < kBuiltinEncodingTables; i++)
    for (int k = 1; k <= 256; k++)
      if (BuiltinEncodingTable(i)[k] != 0xFFFF) covered.insert(BuiltinEncodingTable(i)[k]);
  const auto all = FontOf(std::vector<int32>(covered.begin(), covered.end()));
  c.Auto(all.get());
  // The bits lie in two words of 32: bit 53 is bit 21 of word 1.
  for (int bit : manual) EXPECT_FALSE((c.range[bit >> 5] >> (bit & 31)) & 1) << bit;
}

TEST(UnicodeRanges, AutoByPercent) {
  URANGES r;
  ASSERT_FALSE(r.records.empty());
  int basicLatin = -1;
  // The row is searched by its text, leading blank included, so the test does not depend on the
  // order of the range table.
  for (int e = 0; e < int(r.records.size()); e++)
    if (r.EntryText(e) == " Basic Latin") basicLatin = e;
  ASSERT_GE(basicLatin, 0);
  // 63 of 128 is 49.2 percent and misses the limit of 50, while 64 of 128 is exactly 50 and meets
  // it, so the limit itself counts as enough.
  const auto few = FontOf(Range(0x20, 0x20 + 62));   // 63 of 128
  const auto half = FontOf(Range(0x20, 0x20 + 63));  // 64
  r.Auto(few.get(), 50);
  EXPECT_FALSE(r.ticked[size_t(basicLatin)]);
  r.Auto(few.get(), 0);
  EXPECT_TRUE(r.ticked[size_t(basicLatin)]);
  r.Auto(half.get(), 50);
  EXPECT_TRUE(r.ticked[size_t(basicLatin)]);
  // Stored as its bit and loaded back; deselecting clears all.
  FONT font(false);
  r.Store(&font);
  EXPECT_EQ(font.ttinfo.os2_ul_unicode_range[0] & 1, 1u);
  r.DeselectAll();
  // Load must bring the tick back from the font alone, as DeselectAll has just cleared the record.
  r.Load(&font);
  EXPECT_TRUE(r.ticked[size_t(basicLatin)]);
}

TEST(UnicodeRanges, RecordsSharingABitFollowEachOther) {
  URANGES r;
  int a = -1, b = -1;
  // The outer condition on b ends the search after the first pair, since the break leaves only the
  // inner loop.
  for (int i = 0; i < int(r.records.size()) && b < 0; i++)
    for (int j = i + 1; j < int(r.records.size()); j++)
      if (r.Bit(i) == r.Bit(j)) {
        a = i, b = j;
        break;
      }
  if (a < 0) GTEST_SKIP() << "no shared bit in the range table";
  FONT font(false);
  // Only the later record is ticked. The font stores the bit, not the record, so after loading
  // both records with that bit are ticked.
  r.ticked[size_t(b)] = true;
  r.Store(&font);
  r.DeselectAll();
  r.Load(&font);
  EXPECT_TRUE(r.ticked[size_t(a)]);
  EXPECT_TRUE(r.ticked[size_t(b)]);
}

TEST(CmapAndEmbedding, OptionAndBits) {
  WithOptions o;
  o.options.exportSettings.TTEAddCharacters = 1;
  CMAPADD cmap;
  // Without a font the record works on the program's options; with one it works on the flag in the
  // font's head_flags.
  cmap.Load(nullptr);
  EXPECT_TRUE(cmap.add);
  cmap.add = false;
  cmap.Store(nullptr);
  EXPECT_EQ(o.options.exportSettings.TTEAddCharacters, 0);
  FONT font(false);
  font.ttinfo.head_flags = kHeadAddCharacters;
  cmap.Load(&font);
  EXPECT_TRUE(cmap.add);
  cmap.add = false;
  cmap.Store(&font);
  EXPECT_EQ(font.ttinfo.head_flags & kHeadAddCharacters, 0);

  struct CASE {
    int32 fsType;
    int entry;
    int chosen;
    int32 stored;
  } cases[] = {{0, 0, 3, 8},
               {0x0104, 2, 2, 0x0104},
               {0x0104, 2, 0, 0x0100},
               {0x000E, 3, 1, 0x0002},
               {0x0200, 0, 2, 0x0204}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.fsType);
    font.ttinfo.os2_fs_type = c.fsType;
    EMBEDDING e;
    e.Load(&font);
    EXPECT_EQ(e.entry, c.entry);
    e.entry = c.chosen;
    e.Store(&font);
    EXPECT_EQ(font.ttinfo.os2_fs_type, c.stored);
  }
}

// ---- export settings ------------------------------------------------------------------------

TEST(ExportSettings, OwnRecordFromTheOptions) {
  WithOptions o;
  o.options.exportSettings.T1PFM = 1;
  o.options.exportSettings.TTEHint = 1;
  FONT font(false);
  T1EXPORT t1;
  t1.Load(&font);
  EXPECT_TRUE(t1.useDefault);
  // Off on a font without a record: made from the options.
  EXPECT_TRUE(t1.Toggle(&font, false));
  ASSERT_TRUE(font.exportSettings);
  EXPECT_EQ(font.exportFlags & FONT::kExportOwnSettings, FONT::kExportOwnSettings);
  t1.Load(&font);
  EXPECT_TRUE(t1.pfm);
  t1.pfm = false;
  t1.Store(&font);
  EXPECT_EQ(font.exportSettings->T1PFM, 0);
  // On, store, off: the own values come back.
  t1.Toggle(&font, true);
  // Storing with the default on clears the flag but keeps the font's record, which is why the own
  // values can return.
  t1.Store(&font);
  EXPECT_EQ(font.exportFlags & FONT::kExportOwnSettings, 0);
  EXPECT_FALSE(t1.Toggle(&font, false));
  t1.Load(&font);
  EXPECT_FALSE(t1.pfm);
  // Reset copies every field, the TrueType ones too.
  font.exportSettings->TTEHint = 0;
  t1.Reset(&font);
  EXPECT_TRUE(t1.pfm);
  EXPECT_EQ(font.exportSettings->TTEHint, 1);
}

TEST(ExportSettings, TrueTypeEncodingChoice) {
  WithOptions o;
  // The code pages must be loaded before the TTEXPORT record is made, because its list is checked
  // right after construction.
  ASSERT_TRUE(LoadCodepages(fonttest::DataRoot()));
  FONT font(false);
  TTEXPORT tt;
  ASSERT_GE(tt.listed.ids.size(), 2u);
  // Load compares this count with the one kept at the last store, so it has to match the list for
  // the chosen rows to come back.
  o.options.CodepagesCount = int32(tt.listed.ids.size());
  tt.Toggle(&font, false);
  tt.Load(&font);
  tt.rows.unicode = true;
  tt.rows.firstCodepage = 2;
  tt.rows.only256 = true;
  tt.rows.msCharSet = true;
  tt.rows.cmap10 = 3;
  tt.Store(&font);
  const uint16 w = font.exportSettings->TTEExportUnicode;
  // The word holds the base choice in its low two bits, the code page id in the next twelve and
  // the two option flags in the top two. Row 0 of the list means no code page, so row 2 is ids[1].
  EXPECT_EQ(w & 3, 3);
  EXPECT_EQ((w >> 2) & 0xFFF, tt.listed.ids[1]);
  EXPECT_EQ(w & 0xC000, 0xC000);
  tt.Load(&font);
  EXPECT_EQ(tt.rows.firstCodepage, 2);
  EXPECT_EQ(tt.rows.cmap10, 3);
  // Without a Unicode base the code page is lost at the next store.
  tt.rows.unicode = false;
  tt.Store(&font);
  tt.Load(&font);
  EXPECT_EQ(tt.rows.firstCodepage, 0);
  EXPECT_FALSE(tt.Only256Enabled());
  // Another number of code pages than stored: both lists start at 0.
  tt.rows.unicode = true;
  tt.rows.firstCodepage = 2;
  tt.Store(&font);
  // A changed count means the stored choices may refer to another list, so Load drops the Mac
  // choice as well as the code page.
  o.options.CodepagesCount += 1;
  tt.Load(&font);
  EXPECT_EQ(tt.rows.firstCodepage, 0);
  EXPECT_EQ(tt.rows.cmap10, 0);
  FreeCodepages();
}

}  // namespace
