// The name records page's work on a font's name table records: typed ids,
// the two text forms, import, copy and the sorted row order.
#include "dialogs/fontinfo/namerecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font.h"
#include "model/strings.h"
#include "model/ttinfo.h"

namespace {

using namespace fontinfo;

std::u16string Units(const FONT& font, int platform, int encoding, int language, int id) {
  const int i = font.ttinfo.FindName(platform, encoding, language, id);
  return i < 0 ? u"<none>" : RecordUnits(*font.ttinfo.names[size_t(i)]);
}

// The number is read in C notation from the front of the text: 0x409 is 1033 and 010 is octal 8.
// Text after the digits is ignored, so a whole list item such as "3 Microsoft" reads as its id,
// while text with no leading number is refused.
TEST(NameRecords, TypedIdsReadAsNumbers) {
  struct CASE {
    const char* text;
    bool read;
    int value;
  } cases[] = {
      {"1033", true, 1033},     {"0x409", true, 1033}, {"010", true, 8},
      {" 7 ", true, 7},         {"-3", true, -3},      {"1033 English (American)", true, 1033},
      {"3 Microsoft", true, 3}, {"", false, 0},        {"abc", false, 0},
      {"x12", false, 0},        {"  ", false, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    int v = 0;
    EXPECT_EQ(ReadIdNumber(c.text, &v), c.read);
    // The value counts only after a successful read; nothing is required of it after a failure.
    if (c.read) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Each item checked here starts with its id, the form ReadIdNumber takes back. A platform without
// a list gives an empty vector, so callers must not index the result unchecked.
TEST(NameRecords, ListsOfThePlatform) {
  const std::vector<std::string> win = EncodingItems(3);
  ASSERT_FALSE(win.empty());
  EXPECT_NE(std::find(win.begin(), win.end(), "1 Unicode"), win.end());
  const std::vector<std::string> mac = EncodingItems(1);
  ASSERT_FALSE(mac.empty());
  EXPECT_EQ(mac[0], "0 Roman");
  const std::vector<std::string> lang = LanguageItems(3);
  EXPECT_NE(std::find(lang.begin(), lang.end(), "1033 English (American)"), lang.end());
  EXPECT_TRUE(EncodingItems(5).empty());
  EXPECT_TRUE(LanguageItems(5).empty());
  EXPECT_TRUE(LanguageItems(0).empty());  // the Unicode platform has no languages
}

TEST(NameRecords, EscapedAndUnicodeTextsStoreTheSame) {
  // Both records keep their default platform, where an escape has four hex digits. The std::string
  // overload decodes escapes, while the char16_t one takes finished text.
  FONTNAMERECORD a, b;
  SetRecordText(&a, std::string("Caf\\00E9"));
  SetRecordText(&b, std::u16string(u"Caf\u00e9"));
  EXPECT_EQ(RecordUnits(a), u"Caf\u00e9");
  EXPECT_EQ(RecordUnits(a), RecordUnits(b));
  EXPECT_EQ(RecordListText(a), "Caf\\00E9");
  // On the Mac platform the escapes have two digits of Mac OS Roman.
  FONTNAMERECORD mac;
  // The platform has to be set before the text, because it decides how the escapes are read: byte
  // 8E is U+00E9 in Mac OS Roman.
  mac.platformID = 1;
  SetRecordText(&mac, std::string("Caf\\8E"));
  EXPECT_EQ(RecordUnits(mac), u"Caf\u00e9");
  EXPECT_EQ(RecordListText(mac), "Caf\\8E");
  // An empty field clears the text.
  SetRecordText(&a, std::string());
  EXPECT_EQ(RecordUnits(a), u"");
}

TEST(NameRecords, ImportOnAFontWithoutNames) {
  FONT font(false);
  ImportNameRecords(&font);
  for (int platform : {1, 3}) {
    SCOPED_TRACE(platform);
    // Mac records are filed under encoding 0 and language 0, Windows records under encoding 1 and
    // language 1033.
    const int enc = platform == 1 ? 0 : 1, lang = platform == 1 ? 0 : 1033;
    EXPECT_EQ(Units(font, platform, enc, lang, 1), u"Untitled");
    EXPECT_EQ(Units(font, platform, enc, lang, 2), u"Regular");
    EXPECT_EQ(Units(font, platform, enc, lang, 3), u"KORVANE30:TTEXPORT");
    EXPECT_EQ(Units(font, platform, enc, lang, 4), u"UntitledRegular");
    EXPECT_EQ(Units(font, platform, enc, lang, 6), u"Untitled");
    EXPECT_EQ(Units(font, platform, enc, lang, 5), u"<none>");  // no version text
    EXPECT_EQ(Units(font, platform, enc, lang, 7), u"<none>");
  }
  const size_t count = font.ttinfo.names.size();
  // Ids 1, 2, 3, 4 and 6 on two platforms make 10. Ids 5 and 7 have no source text and get no
  // record at all, not an empty one.
  EXPECT_EQ(count, 10u);
  // A repeated import must reuse the ids already present; appending would give 20 records.
  ImportNameRecords(&font);
  EXPECT_EQ(font.ttinfo.names.size(), count);
}

TEST(NameRecords, ImportTakesTheFontsNames) {
  FONT font(false);
  SetString(&font.info.family_name, "Sample Sans");
  SetString(&font.info.style_name, "Bold");
  SetString(&font.info.version, "001.002");
  // A backslash before hex digits is the text's own, and an 8-bit letter.
  SetString(&font.info.designer, "Designer \\0041 \xe9");
  SetString(&font.info.mac_compatible, "Sample Sans Bold");
  // This charset moves the platform 3 records from encoding 1 to 0, so a lookup under encoding 1
  // would miss them. Mac records stay at encoding 0.
  font.info.ms_charset = 2;
  ImportNameRecords(&font);
  EXPECT_EQ(Units(font, 3, 0, 1033, 1), u"Sample Sans");  // symbol fonts: encoding 0
  EXPECT_EQ(Units(font, 3, 0, 1033, 4), u"Sample SansBold");
  // Id 6 is the family with its spaces removed and no style added, whereas id 4 joins family and
  // style and keeps the inner space.
  EXPECT_EQ(Units(font, 3, 0, 1033, 6), u"SampleSans");
  EXPECT_EQ(Units(font, 1, 0, 0, 5), u"001.002");
  // Import must not pass font text through the escape decoding that typed text gets, or \0041
  // would turn into "A".
  EXPECT_EQ(Units(font, 3, 0, 1033, 9), u"Designer \\0041 \u00e9");
  EXPECT_EQ(Units(font, 1, 0, 0, 18), u"Sample Sans Bold");
  EXPECT_EQ(Units(font, 3, 0, 1033, 18), u"<none>");  // the Mac name is Mac only
}

TEST(NameRecords, AddRemoveResetAndCopy) {
  FONT font(false), other(false);
  EXPECT_EQ(AddNameRecord(&font), 0);
  // This refers to a record the font owns, so it must not be used after CopyNameRecords replaces
  // the list.
  const FONTNAMERECORD& r = *font.ttinfo.names[0];
  EXPECT_EQ(r.nameID, 0);
  EXPECT_EQ(r.platformID, 3);
  EXPECT_EQ(r.encodingID, 1);
  EXPECT_EQ(r.languageID, 1033);
  EXPECT_EQ(RecordUnits(r), u"");
  other.ttinfo.SetName(3, 1, 0x407, 1, "Beispiel");
  other.ttinfo.SetName(1, 0, 0, 2, "Fett");
  CopyNameRecords(&font, &other);
  // Two records, not three: the copy replaces the blank record added above.
  ASSERT_EQ(font.ttinfo.names.size(), 2u);
  EXPECT_EQ(Units(font, 3, 1, 0x407, 1), u"Beispiel");
  EXPECT_NE(font.ttinfo.names[0].get(), other.ttinfo.names[0].get());  // copies
  // A copy that cleared the target before reading the source would leave the font empty here.
  CopyNameRecords(&font, &font);                                       // onto itself: nothing lost
  EXPECT_EQ(font.ttinfo.names.size(), 2u);
  EXPECT_TRUE(RemoveNameRecord(&font, 0));
  // An index past the end returns false and leaves the list as it was.
  EXPECT_FALSE(RemoveNameRecord(&font, 5));
  ASSERT_EQ(font.ttinfo.names.size(), 1u);
  EXPECT_EQ(font.ttinfo.names[0]->nameID, 2);
  ResetNameRecords(&font);
  EXPECT_TRUE(font.ttinfo.names.empty());
}

// The sort reorders row indexes, not the records. Columns 0 to 3 compare name id, platform,
// encoding and language. For column 1 the platforms are 3, 1, 3, 0, so row 3 comes first, then 1,
// and the tied rows 0 and 2 keep their order.
TEST(NameRecords, SortedRowsKeepTiesInOrder) {
  FONT font(false);
  font.ttinfo.SetName(3, 1, 1033, 2, "a");  // 0
  font.ttinfo.SetName(1, 0, 0, 1, "b");     // 1
  font.ttinfo.SetName(3, 1, 1031, 1, "c");  // 2
  font.ttinfo.SetName(0, 3, 0, 4, "d");     // 3
  struct CASE {
    int column;
    std::vector<int> want;
  } cases[] = {{0, {1, 2, 0, 3}},
               {1, {3, 1, 0, 2}},
               {2, {1, 0, 2, 3}},
               {3, {1, 3, 2, 0}},
               {4, {0, 1, 2, 3}}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.column);
    std::vector<int> rows{0, 1, 2, 3};
    SortRecordRows(&font, c.column, &rows);
    EXPECT_EQ(rows, c.want);
  }
}

}  // namespace
