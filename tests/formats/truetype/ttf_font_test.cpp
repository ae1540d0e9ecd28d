// The font container: directory checks, table kinds, reading part or all of
// a font, writing it with sorted directory, aligned tables and checksums.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_maxp.h"
#include "ttf_test_util.h"

namespace {

using namespace ttftest;

struct Entry {
  std::string tag;
  uint32 checksum, offset, length;
};

struct Directory {
  uint16 numTables, searchRange, entrySelector, rangeShift;
  std::vector<Entry> entries;
};

// Reads the directory from the raw bytes without the font class, so that an error shared by its
// reader and writer cannot hide.
Directory ParseDirectory(const std::vector<uint8>& b) {
  Directory d{};
  BinReader r(b.data(), b.size());
  r.U32BE();
  d.numTables = r.U16BE();
  d.searchRange = r.U16BE();
  d.entrySelector = r.U16BE();
  d.rangeShift = r.U16BE();
  // The check of the reader ends the loop when the count promises more entries than the bytes
  // hold.
  for (int i = 0; i < d.numTables && r.ok(); ++i) {
    Entry e;
    char tag[4];
    r.Bytes(tag, 4);
    e.tag.assign(tag, 4);
    e.checksum = r.U32BE();
    e.offset = r.U32BE();
    e.length = r.U32BE();
    d.entries.push_back(e);
  }
  return d;
}

// The stream lives for this call alone, so whatever a test does with the font afterwards has to
// work from what was read.
int32 ReadWhole(TTF& font, const std::string& path) {
  TTF_FILE_PC f(path.c_str(), TTF_OPEN_READ);
  return font.ReadFrom(&f);
}

TEST(TTFKinds, TagsAndKindsMatch) {
  EXPECT_STREQ(GetTableKind(TTK_OS2)->tag, "OS/2");
  EXPECT_STREQ(GetTableKind(TTK_cvt)->tag, "cvt ");
  EXPECT_STREQ(GetTableKind(TTK_post)->longName, "PostStript information");
  EXPECT_EQ(GetTableKind(30), nullptr);
  EXPECT_EQ(FindTableKind(reinterpret_cast<const uint8*>("vmtx")), TTK_vmtx);
  // Tags are compared with case, and an unknown one gives -1, because 0 can be a real kind.
  EXPECT_EQ(FindTableKind(reinterpret_cast<const uint8*>("CMAP")), -1);
}

TEST(TTF, NewFontHasTheBasicTables) {
  TTF font;
  const char* expected[] = {"head", "maxp", "OS/2", "name", "glyf",
                            "post", "loca", "cmap", "hhea", "hmtx"};
  ASSERT_EQ(font.ChildCount(), 10);
  // The order of the children is the order in which a new font adds its tables; the written file
  // uses two other orders, one for the directory and one for the data.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(font.TableAt(i)->HasTag(expected[i])) << i;
  EXPECT_EQ(font.GetTable(TTK_head), font.TableAt(0));
  EXPECT_EQ(font.GetTable(TTK_hmtx), font.TableAt(9));
  EXPECT_EQ(font.GetTable(TTK_kern), nullptr);
  EXPECT_EQ(font.Head()->unitsPerEm, 2048);
  EXPECT_EQ(font.Head()->lowestRecPPEM, 9);
  EXPECT_EQ(font.Head()->fontDirectionHint, 2);
  EXPECT_EQ(font.version, 0x00010000u);
}

// A new font with a few glyphs, written and read by fontTools.
TEST(TTF, WrittenFontHasSortedDirectoryAlignedTablesAndChecksums) {
  TTF font;
  glyfTABLE* glyf = font.Glyf();
  glyf->CreateGlyphs(3);
  // Each point is the on-curve flag followed by x and y, while the dump below prints x and y
  // first.
  TTPoint sq[4] = {{1, 0, 0}, {1, 0, 700}, {1, 500, 700}, {1, 500, 0}};
  glyf->Glyph(0)->kind = kTTGlyphSimple;
  glyf->Glyph(0)->AddContour(sq, 4);
  // Index 0 of the standard glyph names is .notdef. The other two glyphs get their names as text,
  // one standard and one private, so both ways of storing a name are used.
  glyf->Glyph(0)->SetPostIndex(0);
  glyf->Glyph(1)->SetPostName("A");
  glyf->Glyph(2)->SetPostName("my.glyph");
  for (int i = 0; i < 3; ++i) glyf->Glyph(i)->advanceWidth = uint16(500 + i);
  // A private table whose tag is in no list goes after the listed ones.
  auto* priv = new TTF_TABLE("KVQG", &font, 0, 0, 0);
  // Five bytes are used so that the table needs padding: it must take 8 bytes in the file while
  // its directory entry still says 5.
  priv->data = {1, 2, 3, 4, 5};
  priv->dataLength = 5;
  priv->state = 3;
  font.AddChild(std::unique_ptr<TTObject>(priv));

  const auto path = TempPath("newfont.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  const auto bytes = ReadFile(path);
  const Directory d = ParseDirectory(bytes);
  // The ten tables of a new font and KVQG.
  ASSERT_EQ(d.numTables, 11);
  // The largest power of two not above 11 is 8, which gives 8 * 16 = 128, its exponent 3, and 11 *
  // 16 - 128 = 48 for the rest.
  EXPECT_EQ(d.searchRange, 128);
  EXPECT_EQ(d.entrySelector, 3);
  EXPECT_EQ(d.rangeShift, 48);
  std::vector<std::string> tags;
  for (const Entry& e : d.entries) tags.push_back(e.tag);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(tags.front(), "KVQG");  // upper case sorts first
  // The directory is sorted by tag, so the order of the data in the file shows only after sorting
  // a copy by offset.
  std::vector<Entry> byOffset = d.entries;
  std::sort(byOffset.begin(), byOffset.end(),
            [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
  std::vector<std::string> fileOrder;
  for (const Entry& e : byOffset) fileOrder.push_back(e.tag);
  EXPECT_EQ(fileOrder, (std::vector<std::string>{"head", "hhea", "maxp", "OS/2", "hmtx", "cmap",
                                                  "glyf", "loca", "name", "post", "KVQG"}));
  // The checksum runs over the padded length, for instance 8 bytes for the 5 of KVQG, and the
  // padding has to be zero for the sum to be right.
  for (const Entry& e : d.entries) {
    EXPECT_EQ(e.offset % 4, 0u) << e.tag;
    // head's sum is taken with checkSumAdjustment 0 (patched afterwards).
    if (e.tag != "head")
      EXPECT_EQ(e.checksum, TTChecksum(bytes.data() + e.offset, (e.length + 3) & ~3u)) << e.tag;
  }
  const Entry& kvqg = d.entries.front();
  EXPECT_EQ(kvqg.length, 5u);
  EXPECT_EQ(std::vector<uint8>(bytes.begin() + kvqg.offset, bytes.begin() + kvqg.offset + 8),
            (std::vector<uint8>{1, 2, 3, 4, 5, 0, 0, 0}));

  std::string report;
  const auto dump = Dump(path, &report);
  ASSERT_FALSE(dump.empty()) << report;
  // The adjustment in head is chosen so that the sum of the whole file comes to this constant,
  // whatever the font contains. It can be computed only when all other bytes are final.
  EXPECT_EQ(Line(dump, "filesum"), "B1B0AFBA");
  EXPECT_EQ(Line(dump, "order"), ".notdef A my.glyph");
  EXPECT_EQ(Line(dump, "glyph 0"), "simple 3|0,0,1 0,700,1 500,700,1 500,0,1");
  EXPECT_EQ(Line(dump, "glyph 1"), "empty");
  EXPECT_EQ(Line(dump, "metric 2"), "502 0");
  EXPECT_EQ(Line(dump, "table maxp"), "3");
  // The 502 is the widest advance, that of glyph 2, and the 500 is the right edge of the square,
  // the one glyph with an outline.
  EXPECT_EQ(Line(dump, "table hhea"), "3 502 0 0 500");
  EXPECT_EQ(Line(dump, "table head"), "2048 0");
}

TEST(TTF, SearchRangeFollowsTheTableCount) {
  struct Case {
    int tables;
    uint16 searchRange, entrySelector, rangeShift;
  };
  // For 3 tables the largest power of two is 2, giving 32, 1 and 48 - 32 = 16. Counts of 1 and 16
  // are powers themselves and leave a range shift of 0.
  for (const Case& c : {Case{1, 16, 0, 0}, Case{3, 32, 1, 16}, Case{16, 256, 4, 0}}) {
    TTF font;
    font.RemoveChildren();
    // The slots hold positions in the child list and are not cleared by RemoveChildren here, so
    // they are zeroed by hand; 0 means that the kind is absent.
    for (int32& k : font.kindIndex) k = 0;
    for (int i = 0; i < c.tables; ++i) {
      char tag[5];
      std::snprintf(tag, sizeof tag, "T%03d", i);
      auto* t = new TTF_TABLE(tag, &font, 0, 0, 0);
      t->state = 3;
      t->data = {uint8(i)};
      t->dataLength = 1;
      font.AddChild(std::unique_ptr<TTObject>(t));
    }
    const auto path = TempPath("count.ttf");
    ASSERT_EQ(WriteFont(font, path), 0);
    const Directory d = ParseDirectory(ReadFile(path));
    EXPECT_EQ(d.numTables, c.tables);
    EXPECT_EQ(d.searchRange, c.searchRange);
    EXPECT_EQ(d.entrySelector, c.entrySelector);
    EXPECT_EQ(d.rangeShift, c.rangeShift);
  }
}

struct BadFont {
  const char* file;
  int32 error;
  int32 lazyError;  // with glyph headers only; bodies are checked when decoded
};

// Each file runs as a test of its own, with one expected code for a full read and one for a read
// of glyph headers.
class MalformedTest : public ::testing::TestWithParam<BadFont> {};

// Broken files end with the error code, never a crash, in both read modes.
TEST_P(MalformedTest, GivesItsErrorCode) {
  for (int32 flags : {0, 4}) {
    TTF font(flags);
    TTF_FILE_PC f(Fixture(GetParam().file).c_str(), TTF_OPEN_READ);
    // Flag 4 leaves the glyph bodies undecoded, so damaged contour ends are an error in the full
    // read and go unnoticed in the other.
    EXPECT_EQ(font.ReadFrom(&f), flags ? GetParam().lazyError : GetParam().error)
        << GetParam().file << " flags " << flags;
    // Whatever was read can still be walked and written.
    if (glyfTABLE* glyf = font.Glyf()) {
      std::vector<TTPoint> pts;
      std::vector<uint16> ends;
      // Results are ignored on purpose here: after a failed read an outline may be an error too,
      // and what counts is that each call returns.
      for (int32 i = 0; i < glyf->GlyphCount(); ++i) glyf->Glyph(i)->GetOutline(pts, ends);
    }
    TTF_FILE_RAM out(0);
    font.WriteTo(&out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedTest,
    ::testing::Values(BadFont{"truncated_directory.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"no_maxp.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"zero_tables.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"too_many_tables.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"table_past_end.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"table_offset_past_end.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"loca_past_glyf.ttf", TTERR_SHORT, TTERR_SHORT},
                      BadFont{"bad_contour_ends.ttf", TTERR_DATA, 0}),
    [](const ::testing::TestParamInfo<BadFont>& info) {
      std::string n = info.param.file;
      // Test names may hold letters, digits and underscores, so the name is cut before the dot of
      // the file extension.
      return n.substr(0, n.find('.'));
    });

TEST(TTF, LoopingAndDeepCompositesAreInvalidData) {
  for (const char* file : {"looping_composites.ttf", "deep_composites.ttf"}) {
    TTF font;
    EXPECT_EQ(ReadWhole(font, Fixture(file)), TTERR_DATA) << file;
    // Resolving them ends, with the same error.
    glyfTABLE* glyf = font.Glyf();
    ASSERT_NE(glyf, nullptr);
    std::vector<TTPoint> pts;
    std::vector<uint16> ends;
    int32 bad = 0;
    // Which glyphs fail depends on the file, so the test asks for at least one. Glyphs outside the
    // loop or the deep chain may still resolve.
    for (int32 i = 0; i < glyf->GlyphCount(); ++i)
      if (glyf->Glyph(i)->GetOutline(pts, ends) == TTERR_DATA) ++bad;
    EXPECT_GT(bad, 0) << file;
    auto* maxp = dynamic_cast<maxpTABLE*>(font.GetTable(TTK_maxp));
    maxp->ComputeMaxima();
    // The depth count may go one level past the limit, which is enough to show that it was
    // exceeded, and has to stop there even when composites refer to each other in a circle.
    EXPECT_LE(maxp->maxComponentDepth, kTTMaxComponentDepth + 1);
  }
  // Read with glyph headers only, the loop shows when an outline is needed.
  TTF lazy(4);
  TTF_FILE_PC f(Fixture("looping_composites.ttf").c_str(), TTF_OPEN_READ);
  EXPECT_EQ(lazy.ReadFrom(&f), 0);
  std::vector<TTPoint> pts;
  std::vector<uint16> ends;
  // The read itself gives 0, so in this mode a caller has to check the result of each outline as
  // well as that of the read.
  EXPECT_EQ(lazy.Glyf()->Glyph(4)->GetOutline(pts, ends), TTERR_DATA);
}

TEST(TTF, InvalidDirectoryKeepsTheNewFontTables) {
  TTF font;
  TTF_FILE_PC f(Fixture("no_maxp.ttf").c_str(), TTF_OPEN_READ);
  // The directory is refused before the tables of the new font are replaced, so a caller still has
  // a complete set after the error.
  EXPECT_EQ(font.ReadInfoTables(&f), TTERR_SHORT);
  EXPECT_EQ(font.ChildCount(), 10);
  EXPECT_NE(font.Head(), nullptr);
}

TEST(TTF, ExtraTablesAreKeptSkippedOrRenamed) {
  TTF font;
  ASSERT_EQ(ReadWhole(font, Fixture("extras.ttf")), 0);
  // bdat keeps its own slot and tag; ';abc' makes no table; mort, KVQG and
  // zzzz are raw tables.
  EXPECT_EQ(font.GetTable(TTK_EBDT), nullptr);
  auto* bitmaps = dynamic_cast<bdatTABLE*>(font.GetTable(TTK_bdat));
  ASSERT_NE(bitmaps, nullptr);
  EXPECT_TRUE(bitmaps->HasTag("bdat"));
  std::vector<std::string> raw;
  // The list holds child positions and not pointers, so each one has to go through TableAt. The
  // names are sorted because their order is not part of the check.
  for (int32 p : font.rawTables) raw.emplace_back(reinterpret_cast<char*>(font.TableAt(p)->tag), 4);
  std::sort(raw.begin(), raw.end());
  EXPECT_EQ(raw, (std::vector<std::string>{"KVQG", "mort", "zzzz"}));
  for (int32 i = 0; i < font.ChildCount(); ++i) EXPECT_NE(font.TableAt(i)->tag[0], ';');

  const auto path = TempPath("extras.out.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  const Directory d = ParseDirectory(ReadFile(path));
  std::vector<std::string> tags;
  for (const Entry& e : d.entries) tags.push_back(e.tag);
  EXPECT_NE(std::find(tags.begin(), tags.end(), "bdat"), tags.end());
  EXPECT_EQ(std::find(tags.begin(), tags.end(), "EBDT"), tags.end());

  // The converter keeps only its own private tables.
  TTF conv;
  // The rule works while tables are being read, so it must be set before ReadWhole. Of the three
  // raw tables in the same file, KVQG is then the one left.
  conv.converterRules = true;
  ASSERT_EQ(ReadWhole(conv, Fixture("extras.ttf")), 0);
  ASSERT_EQ(conv.rawTables.size(), 1u);
  EXPECT_TRUE(conv.TableAt(conv.rawTables[0])->HasTag("KVQG"));
}

TEST(TTF, MacBitmapTablesKeepTheirOwnSlotsAndTags) {
  // A font with both bitmap pairs; 'bloc' is added before 'bdat', yet the
  // data table is written first so that its location records are rebuilt
  // before they are written.
  TTF font;
  font.Glyf()->CreateGlyphs(6);
  auto* bloc = new blocTABLE(&font);
  auto* bdat = new bdatTABLE(&font);
  auto* ebdt = new ebdtTABLE(&font);
  auto* eblc = new eblcTABLE(&font);
  // The font takes ownership through the unique_ptr, while the raw pointers stay in use below. The
  // returned position counts from 1, so a result above 0 means that the table was added.
  for (auto [kind, table] : {std::pair<int32, TTF_TABLE*>{TTK_bloc, bloc}, {TTK_bdat, bdat},
                             {TTK_EBDT, ebdt}, {TTK_EBLC, eblc}}) {
    table->ResetState();
    ASSERT_GT(font.AddTableOfKind(kind, std::unique_ptr<TTF_TABLE>(table)), 0);
  }
  auto glyph = [](uint16 id) {
    auto g = std::make_unique<TTBitglyphTable>();
    g->glyphId = id;
    g->width = 3;
    g->height = 2;
    g->rowBytes = 2;
    // Two rows of 2 bytes: 0xA0 sets pixels 0 and 2 of the first row, and 0x40 sets pixel 1 of the
    // second.
    g->bits = {0xA0, 0, 0x40, 0};
    g->advance = 4;
    return g;
  };
  ebdt->AddBitmapGlyph(glyph(1), 12, 1);
  // Glyph 3 goes in before glyph 2, yet they come back as 2 and 3, because a strike keeps its
  // glyphs sorted by index.
  for (uint16 id : {3, 2}) bdat->AddBitmapGlyph(glyph(id), 10, 1);
  EXPECT_TRUE(bdat->HasTag("bdat"));
  EXPECT_TRUE(bloc->HasTag("bloc"));
  // Each data table names the location table it belongs to. If both named the same one, the strike
  // of one pair would overwrite the records of the other.
  EXPECT_EQ(bdat->LocationKind(), TTK_bloc);
  EXPECT_EQ(ebdt->LocationKind(), TTK_EBLC);
  const auto copy = bdat->Clone();
  // The copy must have the derived type as well as the tag, or it would be handled as an EBDT
  // table later.
  ASSERT_NE(dynamic_cast<bdatTABLE*>(copy.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<bdatTABLE*>(copy.get())->HasTag("bdat"));

  const auto path = TempPath("both_bitmaps.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  const Directory d = ParseDirectory(ReadFile(path));
  std::map<std::string, uint32> offset;
  for (const Entry& e : d.entries) offset[e.tag] = e.offset;
  for (const char* tag : {"EBDT", "EBLC", "bdat", "bloc"}) EXPECT_EQ(offset.count(tag), 1u) << tag;
  // The data of bdat has to lie before bloc, which shows that the writing order does not follow
  // the order of adding.
  EXPECT_LT(offset["bdat"], offset["bloc"]);

  TTF back;
  ASSERT_EQ(ReadWhole(back, path.string()), 0);
  auto* ebdt2 = dynamic_cast<ebdtTABLE*>(back.GetTable(TTK_EBDT));
  auto* bdat2 = dynamic_cast<bdatTABLE*>(back.GetTable(TTK_bdat));
  ASSERT_NE(ebdt2, nullptr);
  ASSERT_NE(bdat2, nullptr);
  // bdatTABLE derives from ebdtTABLE, so the cast that found ebdt2 would also accept a bdat table;
  // this check rules that out.
  EXPECT_EQ(dynamic_cast<bdatTABLE*>(ebdt2), nullptr);
  EXPECT_NE(dynamic_cast<blocTABLE*>(back.GetTable(TTK_bloc)), nullptr);
  ASSERT_EQ(ebdt2->StrikeCount(), 1);
  EXPECT_EQ(ebdt2->Strike(0)->ppem, 12);
  ASSERT_EQ(ebdt2->Strike(0)->GlyphCount(), 1);
  EXPECT_EQ(ebdt2->Strike(0)->Glyph(0)->glyphId, 1);
  ASSERT_EQ(bdat2->StrikeCount(), 1);
  TTBitmapTable* s = bdat2->Strike(0);
  EXPECT_EQ(s->ppem, 10);
  ASSERT_EQ(s->GlyphCount(), 2);
  EXPECT_EQ(s->Glyph(0)->glyphId, 2);
  EXPECT_EQ(s->Glyph(1)->glyphId, 3);
  EXPECT_EQ(s->Glyph(1)->bits, (std::vector<uint8>{0xA0, 0, 0x40, 0}));
}

TEST(TTF, ExtractTableCopiesThePrivateTable) {
  const auto path = TempPath("extracted.qgf");
  // A file left by an earlier run would make the check for a missing file fail.
  std::filesystem::remove(path);
  {
    TTF font;
    TTF_FILE_PC f(Fixture("tiny.ttf").c_str(), TTF_OPEN_READ);
    // A font without the private table gives 0 and creates no output file; 1 means that the table
    // was copied.
    EXPECT_EQ(font.ExtractTable(&f, path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  TTF font;
  TTF_FILE_PC f(Fixture("extras.ttf").c_str(), TTF_OPEN_READ);
  EXPECT_EQ(font.ExtractTable(&f, path.c_str()), 1);
  const auto copy = ReadFile(path);
  ASSERT_EQ(copy.size(), 10000u);
  for (size_t i = 0; i < copy.size(); ++i) ASSERT_EQ(copy[i], uint8((i * 31) & 0xFF)) << i;
}

TEST(TTF, PartialReadsShareOneDirectory) {
  TTF font(4);
  TTF_FILE_PC f(Fixture("tiny.ttf").c_str(), TTF_OPEN_READ);
  ASSERT_EQ(font.ReadBitmapTables(&f), 0);
  ASSERT_NE(font.Head(), nullptr);
  EXPECT_EQ(font.Head()->unitsPerEm, 1000);
  // The odd value serves as a marker: if the second call read head again, it would go back to
  // 1000.
  font.Head()->unitsPerEm = 1234;  // not read again below
  ASSERT_EQ(font.ReadInfoTables(&f), 0);
  EXPECT_EQ(font.Head()->unitsPerEm, 1234);
  EXPECT_EQ(font.GetTable(TTK_name)->state, 2);
}

TEST(TTF, RemoveTableOfKindClosesTheGap) {
  TTF font;
  font.RemoveChildren();
  // The slots start at 0 so that positions are counted afresh: head, kern and maxp get 1, 2 and 3.
  for (int32& k : font.kindIndex) k = 0;
  font.AddTableOfKind(TTK_head, NewTableOfKind(TTK_head, &font, 0, 0, 0));
  font.AddTableOfKind(TTK_kern, NewTableOfKind(TTK_kern, &font, 0, 0, 0));
  font.AddTableOfKind(TTK_maxp, NewTableOfKind(TTK_maxp, &font, 0, 0, 0));
  font.RemoveTableOfKind(TTK_kern);
  EXPECT_EQ(font.kindIndex[TTK_head], 1);
  // With kern gone, maxp moves from position 3 to 2, and its slot has to follow or a lookup would
  // run past the list.
  EXPECT_EQ(font.kindIndex[TTK_maxp], 2);
  EXPECT_EQ(font.kindIndex[TTK_kern], 0);
  EXPECT_EQ(font.ChildCount(), 2);
}

TEST(TTF, CancelledWriteIsAnError) {
  TTF font;
  ASSERT_EQ(ReadWhole(font, Fixture("tiny.ttf")), 0);
  // A result other than 0 from the callback stops the write; here it comes with code 1, and other
  // codes let the work go on.
  font.progress = [](int32 code, intptr_t) -> int32 { return code == 1 ? 1 : 0; };
  TTF_FILE_RAM out(0);
  EXPECT_EQ(font.WriteTo(&out), TTERR_CANCEL);
}

TEST(TTF, StreamThatFillsUpFailsTheWrite) {
  TTF font;
  ASSERT_EQ(ReadWhole(font, Fixture("tiny.ttf")), 0);
  // On Linux this device accepts an open but fails each write as if the disk were full.
  TTF_FILE_BUFFERED full("/dev/full", O_WRONLY);
  font.WriteTo(&full);
  // The window takes the bytes; the failure comes with the flush.
  EXPECT_NE(full.Close(), 0);
}

}  // namespace
