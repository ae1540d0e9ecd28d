/*
 * Tests the name table from both ends: parsing bytes, writing them, looking records up and editing
 * them, and converting texts between UTF-16 and the single-byte code pages. NameTable lays out
 * input by hand, so parsing is checked without help from the table's own writer. Written tables go
 * to an outside decoder through DecodeWithFontTools and are then parsed again, which catches a
 * mistake that reader and writer share. Lookups and edits work on tables built in memory with
 * AddCopy.
 */
#include "formats/truetype/ttf_name.h"

#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"

using namespace tttest;

namespace {

// The bytes pass through a temporary file to a Python script, whose output comes back as one
// string per line. A failing script is reported with its output, but the lines are still returned,
// so the caller's comparison runs as well.
std::vector<std::string> DecodeWithFontTools(const std::vector<uint8>& bytes) {
  std::string file = TempPath("name.bin"), out;
  WriteFile(file, bytes);
  EXPECT_EQ(Python({DataPath("decode_table.py"), "name", file}, &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A name table in file layout from (platform, encoding, language, id, bytes).
std::vector<uint8> NameTable(const std::vector<std::tuple<int, int, int, int, std::string>>& recs) {
  // The header is format 0, the record count and the start of the storage: 6 header bytes plus 12
  // per record, so 54 for four records.
  BinWriter w;
  w.U16BE(0);
  w.U16BE(uint16(recs.size()));
  w.U16BE(uint16(6 + 12 * recs.size()));
  std::string storage;
  for (auto& [p, e, l, n, text] : recs) {
    w.U16BE(uint16(p));
    w.U16BE(uint16(e));
    w.U16BE(uint16(l));
    w.U16BE(uint16(n));
    // The offset is the storage size before this text is appended, so this must precede the
    // append. After the 6 bytes of "\0F\0o\0o" the next text gets offset 6.
    w.U16BE(uint16(text.size()));
    w.U16BE(uint16(storage.size()));
    storage += text;
  }
  w.Bytes(storage.data(), storage.size());
  return w.Buffer();
}

}  // namespace

TEST(NameText, CodePagesOfThePlatforms) {
  // Windows 1252: the euro at 0x80, undefined bytes keep their number.
  EXPECT_EQ(NameTextToWide("\x80\x81\xE9", false), std::u16string(u"\u20AC\u0081\u00E9"));
  // U+4E2D has no place in code page 1252 and becomes a question mark.
  EXPECT_EQ(NameTextToNarrow(u"\u20AC\u00E9\u4E2D", false), std::string("\x80\xE9?"));
  // Mac Roman: 0x8E is é, 0xA5 the bullet.
  EXPECT_EQ(NameTextToWide("\x8E\xA5", true), std::u16string(u"\u00E9\u2022"));
  EXPECT_EQ(NameTextToNarrow(u"\u00E9\u2022", true), std::string("\x8E\xA5"));
}

TEST(NameRecord, TextsAreDerivedEachFromTheOther) {
  TTNameRecord mac(1, 0, 0, 4, "Caf\x8E");
  EXPECT_EQ(mac.Wide(), std::u16string(u"Caf\u00E9"));
  TTNameRecord win(3, 1, 0x409, 4, u"Caf\u00E9 \u20AC");
  EXPECT_STREQ(win.GetText(), "Caf\xE9 \x80");
  EXPECT_EQ(win.state, kTTChanged);
  // Raw file bytes: platform 3 is UTF-16BE and an odd length loses its last byte.
  const uint8 raw[] = {0, 'A', 0x20, 0xAC, 0};
  // The five bytes give the units 0x0041 and 0x20AC; the fifth is half a unit. StoredLength
  // therefore reports 4, not the 5 passed in.
  win.SetRaw(raw, 5);
  EXPECT_EQ(win.Wide(), std::u16string(u"A\u20AC"));
  EXPECT_EQ(win.StoredLength(), 4u);
  TTNameRecord none;
  EXPECT_STREQ(none.GetText(), "");
  // An unset record does not use platform 0, because that is a real platform (Unicode).
  EXPECT_EQ(none.platformID, 0x7FFF);
}

TEST(NameTable, ReadsRecordsAndKeepsTextsInsideTheStorage) {
  TTF font(0);
  auto t = TableFrom<nameTABLE>(
      &font, NameTable({{3, 1, 0x409, 1, std::string("\0F\0o\0o", 6)},
                        {17, 0, 0, 1, "x"},                // dropped
                        {0x8000 - 0x10000, 0, 0, 2, "y"},  // kept: negative platform
                        {1, 0, 0, 1, "Caf\x8E"}}));
  ASSERT_EQ(t->error, 0);
  // Platform 17 is gone, so later records move up and index 1 is the one with the negative
  // platform.
  ASSERT_EQ(t->RecordCount(), 3);
  // GetName takes language, name ID, platform, while Find takes platform, encoding, language, name
  // ID.
  EXPECT_STREQ(t->GetName(0x409, 1, 3), "Foo");
  EXPECT_EQ(t->Find(1, 0, 0, 1)->Wide(), std::u16string(u"Caf\u00E9"));
  EXPECT_EQ(t->Record(1)->platformID, -32768);
  // A record reaching past the storage keeps only what lies inside.
  std::vector<uint8> b = NameTable({{1, 0, 0, 1, "abcdef"}});
  // The first record starts at byte 6, with its length at +8 and its offset at +10. A length of
  // 200 against 6 stored bytes must be cut to 6.
  PutU16BE(&b[6 + 8], 200);  // length
  auto cut = TableFrom<nameTABLE>(&font, b);
  EXPECT_STREQ(cut->GetName(0, 1, 1), "abcdef");
  // No stored byte is in reach now, so the text is empty. The damaged length and offset stay in b
  // for the truncations below.
  PutU16BE(&b[6 + 10], 5000);  // offset beyond everything
  EXPECT_STREQ(TableFrom<nameTABLE>(&font, b)->GetName(0, 1, 1), "");
  // Every truncation reads without touching bytes past the table.
  for (size_t n = 0; n < b.size(); ++n)
    TableFrom<nameTABLE>(&font, std::vector<uint8>(b.begin(), b.begin() + long(n)));
}

TEST(NameTable, WritesSortedRecordsThatFontToolsReads) {
  TTF font(0);
  nameTABLE t(&font, 0, 0, 0);
  t.ResetState();
  // Added out of order on purpose: writing must sort by platform, encoding, language and name ID,
  // so the Mac record comes first and 0x407 (1031) precedes 0x409 (1033).
  t.AddCopy(TTNameRecord(3, 1, 0x409, 4, u"K\u00F6rvane Sans \u4E2D"));
  t.AddCopy(TTNameRecord(1, 0, 0, 4, "K\x9Arvane Sans"));
  t.AddCopy(TTNameRecord(3, 1, 0x409, 1, u"K\u00F6rvane"));
  t.AddCopy(TTNameRecord(3, 1, 0x407, 1, u"Deutsch"));
  auto* empty = t.AddCopy(TTNameRecord(3, 1, 0x409, 2, u""));
  (void)empty;
  std::vector<uint8> bytes = TableBytes(t);
  ASSERT_EQ(t.error, 0);
  std::vector<std::string> lines = DecodeWithFontTools(bytes);
  std::vector<std::string> expect = {
      "rec 1 0 0 4 4b9a7276616e652053616e73",
      "rec 3 1 1031 1 0044006500750074007300630068",
      "rec 3 1 1033 1 004b00f6007200760061006e0065",
      "rec 3 1 1033 2 -",
      "rec 3 1 1033 4 004b00f6007200760061006e0065002000530061006e00730020"
      "4e2d",
  };
  EXPECT_EQ(lines, expect);
  // The empty record has length 0 and the offset of the next one.
  EXPECT_EQ(GetU16BE(&bytes[6 + 12 * 3 + 8]), 0);
  // The empty record sorts to index 3, so its offset field is at byte 52 and that of record 4 at
  // byte 64.
  EXPECT_EQ(GetU16BE(&bytes[6 + 12 * 3 + 10]), GetU16BE(&bytes[6 + 12 * 4 + 10]));
  // Read back: the same texts.
  auto back = TableFrom<nameTABLE>(&font, bytes);
  EXPECT_EQ(back->Find(3, 1, 0x409, 4)->Wide(), std::u16string(u"K\u00F6rvane Sans \u4E2D"));
  EXPECT_STREQ(back->GetName(0, 4, 1), "K\x9Arvane Sans");
}

TEST(NameTable, FindSetRemove) {
  TTF font(0);
  nameTABLE t(&font, 0, 0, 0);
  t.AddCopy(TTNameRecord(3, 1, 0x409, 1, "One"));
  t.AddCopy(TTNameRecord(3, 1, 0x407, 1, "Eins"));
  t.AddCopy(TTNameRecord(1, 0, 0, 1, "Mac"));
  t.AddCopy(TTNameRecord(3, 0, 0x409, 2, "Two"));
  // First means first in stored order: 0x407 would sort before 0x409, yet "One" was added earlier
  // and is found.
  EXPECT_STREQ(t.GetName(-1, 1, 3), "One");  // first of platform and ID, any language
  EXPECT_STREQ(t.GetName(0x407, 1, 3), "Eins");
  EXPECT_STREQ(t.GetName(0x40C, 1, 3), "");
  // All four keys match an existing record, so Set replaces its text and the count stays at 4.
  TTNameRecord* mine = t.Set(TTNameRecord(3, 1, 0x409, 1, "Uno"));
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_STREQ(mine->GetText(), "Uno");
  // Handing Set the table's own record must survive source and target being the same object.
  EXPECT_EQ(t.Set(*mine), mine);
  t.Set(TTNameRecord(3, 1, 0x409, 5, "Version"));
  EXPECT_EQ(t.RecordCount(), 5);
  // Here -1 stands for any encoding and any language, so both name ID 1 records of platform 3 go.
  // The Mac record has the same ID but another platform and stays.
  t.Remove(3, -1, -1, 1);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.Find(3, 1, 0x407, 1), nullptr);
  EXPECT_NE(t.Find(1, 0, 0, 1), nullptr);
  EXPECT_EQ(t.HeaderSize(), 6 + 12 * 3);
  std::unique_ptr<TTObject> copy(t.Clone());
  // A change in the clone must not show in the source, so the records have to be copied rather
  // than shared.
  static_cast<nameTABLE*>(copy.get())->Record(0)->SetText("changed");
  EXPECT_STRNE(t.Record(0)->GetText(), "changed");
}
