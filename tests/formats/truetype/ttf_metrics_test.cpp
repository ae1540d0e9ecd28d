// Header and metrics tables, the program tables and the reference tables.
#include <gtest/gtest.h>

#include "formats/truetype/ttf_cvt.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_fpgm.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_loca.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_prep.h"
#include "formats/truetype/ttf_reference.h"
#include "formats/truetype/ttf_vhea.h"
#include "model/clock.h"
#include "tests/support/system_files.h"
#include "ttf_test_util.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace ttftest;

// Gives null when the font has no table of that kind or holds another class under it; the tests
// use the result unchecked, so T and kind have to match.
template <class T>
T* Table(TTF& font, int32 kind) {
  return dynamic_cast<T*>(font.GetTable(kind));
}

// Reads `bytes` as the table of `kind` of `font`.
int32 ReadAs(TTF& font, int32 kind, const std::vector<uint8>& bytes, TTF_FILE_RAM& in) {
  // The copy does not grow the buffer: the caller must build `in` with at least bytes.size()
  // bytes, as the tests do with 16, 6 and 7.
  std::copy(bytes.begin(), bytes.end(), in.GetBuffer());
  TTF_TABLE* t = font.GetTable(kind);
  // The directory entry is made by hand, since no font file was opened. The length has to equal
  // the bytes given, because it tells the table where its data ends.
  t->SetEntry(uint32(bytes.size()), 0, 0);
  // Clearing the mark makes the read independent of the state the table was left in by the font.
  t->loaded = 0;
  return t->ReadFrom(&in);
}

// 1904 to 1970 is 66 years with 17 leap days: 24107 days of 86400 seconds are the 2082844800 that
// separate the two epochs.
TEST(headTABLE, DatesAreUtcSecondsSince1904) {
  EXPECT_EQ(MacDateFromTime(0), 2082844800u);
  EXPECT_EQ(TimeFromMacDate(2082844800u), 0);
  // A zero date comes back as 0, not as the negative time that subtracting the epoch difference
  // would give.
  EXPECT_EQ(TimeFromMacDate(0), 0);
  // Past 2040 the date needs more than 32 bits.
  const int64 t2100 = 4102444800;  // 2100-01-01
  // 4102444800 + 2082844800 is 6185289600, above the 32-bit limit of 4294967295, so both
  // conversions have to work in 64 bits.
  EXPECT_GT(MacDateFromTime(t2100), 0xFFFFFFFFull);
  EXPECT_EQ(TimeFromMacDate(MacDateFromTime(t2100)), t2100);
}

TEST(headTABLE, WrittenDatesAndChecksumAdjustment) {
  TTF font;
  font.Glyf()->CreateGlyphs(1);
  font.Head()->created = MacDateFromTime(1893456000);  // 2030-01-01
  // The writer's own clock, so the modified date is known to the second.
  font.Head()->SetClock([]() -> std::time_t { return 1900000000; });  // 2030-03-17 17:46:40
  const auto path = TempPath("dates.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  // checkChecksums=2 makes fontTools raise on a wrong checksum, which ends the script with a
  // nonzero status. epoch_diff is negative, so adding it turns a 1904 date into Unix time.
  std::string out;
  // The modified date is the clock's; the adjustment is recomputed from the
  // file's bytes: 0xB1B0AFBA less the sum of its big-endian words with the
  // field itself zeroed.
  ASSERT_EQ(
      RunProgram({sysfiles::kPython, "-c",
                  "import sys, struct\n"
                  "from fontTools.ttLib import TTFont\n"
                  "from fontTools.misc.timeTools import timestampToString, epoch_diff\n"
                  "f = TTFont(sys.argv[1], checkChecksums=2)\n"
                  "h = f['head']\n"
                  "print(h.created + epoch_diff, h.modified + epoch_diff == 1900000000)\n"
                  "print(h.modified + epoch_diff, timestampToString(h.modified))\n"
                  "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                  "at = f.reader.tables['head'].offset + 8\n"
                  "data[at:at + 4] = bytes(4)\n"
                  "data += bytes(-len(data) % 4)\n"
                  "total = sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF\n"
                  "print((0xB1B0AFBA - total) & 0xFFFFFFFF == h.checkSumAdjustment)",
                  path.string()},
                 &out),
      0)
      << out;
  EXPECT_EQ(out,
            "1893456000 True\n"
            "1900000000 Sun Mar 17 17:46:40 2030\n"
            "True\n");
  // The sum over the finished file comes back to the constant: the adjustment is the constant less
  // the sum with a zero field, and writing it in adds exactly that difference.
  std::string report;
  EXPECT_EQ(Line(Dump(path, &report), "filesum"), "B1B0AFBA") << report;
}

// Files compared byte for byte are written with the clock fixed.
TEST(headTABLE, ModifiedComesFromTheWallClock) {
  TTF font;
  font.Glyf()->CreateGlyphs(1);
  // Differs from the hooked time below, so a modified date copied from the created one would fail.
  font.Head()->created = MacDateFromTime(1700000000);
  const auto path = TempPath("clock.ttf");
  // Declared outside the block so that the result is checked after the hooks object is gone.
  int32 written = -1;
  {
    ScopedEngineHooks clock(wallclock::Hooks());
    clock->now = []() -> std::time_t { return 1893456000; };  // 2030-01-01
    written = WriteFont(font, path);
  }
  ASSERT_EQ(written, 0);
  std::string out;
  ASSERT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "from fontTools.misc.timeTools import epoch_diff\n"
                        "print(TTFont(sys.argv[1])['head'].modified + epoch_diff)",
                        path.string()},
                       &out),
            0)
      << out;
  EXPECT_EQ(out, "1893456000\n");
}

// Only glyph 1 gets an outline, and its box lies wholly below zero. If the two empty glyphs took
// part with their zeros, xMax and yMax would come out as 0 instead of -2 and -100.
TEST(headTABLE, BoundsFromTheGlyphs) {
  TTF font;
  font.Glyf()->CreateGlyphs(3);
  TTGLYPH* g = font.Glyf()->Glyph(1);
  g->kind = kTTGlyphSimple;
  g->xMin = -5, g->yMin = -300, g->xMax = -2, g->yMax = -100;
  font.Head()->ComputeBounds();
  EXPECT_EQ(font.Head()->xMin, -5);
  EXPECT_EQ(font.Head()->xMax, -2);  // not pulled up to 0
  EXPECT_EQ(font.Head()->yMax, -100);
  // The test sets no created date, so the table has to have one of its own by now.
  EXPECT_NE(font.Head()->created, 0u);
}

// The first three values are the defaults of a new font's table, with nothing read. The rest
// follow from the glyphs once ComputeMetrics runs.
TEST(hheaTABLE, ResetAndMetrics) {
  TTF font;
  auto* hhea = Table<hheaTABLE>(font, TTK_hhea);
  EXPECT_EQ(hhea->ascender, 1536);
  EXPECT_EQ(hhea->descender, -348);
  EXPECT_EQ(hhea->lineGap, 61);
  glyfTABLE* glyf = font.Glyf();
  glyf->CreateGlyphs(2);
  // An empty glyph's advance counts for the maximum; its bearings do not.
  glyf->Glyph(0)->advanceWidth = 2000;
  // Lower than the other glyph's 50, so the minimum shows whether an empty glyph was skipped.
  glyf->Glyph(0)->leftSideBearing = -500;
  TTGLYPH* g = glyf->Glyph(1);
  g->kind = kTTGlyphSimple;
  g->advanceWidth = 600;
  g->leftSideBearing = 50;
  g->xMin = 50, g->xMax = 700;
  hhea->ComputeMetrics();
  EXPECT_EQ(hhea->advanceWidthMax, 2000);
  EXPECT_EQ(hhea->minLeftSideBearing, 50);
  // The right bearing is the advance less the left bearing and the box width: 600 - (50 + 650) =
  // -100. The extent is 50 + 650 = 700.
  EXPECT_EQ(hhea->minRightSideBearing, -100);
  EXPECT_EQ(hhea->xMaxExtent, 700);
  // The advances 2000 and 600 differ, so neither glyph can share the other's entry.
  EXPECT_EQ(hhea->numberOfHMetrics, 2);
}

// Glyphs at the end with the same advance share one long entry: 900, 1000, 1000 needs two, three
// equal heights need one, and no glyphs need none.
TEST(vheaTABLE, LongMetricsCountAndVersion) {
  struct Case {
    std::vector<uint16> heights;
    uint16 expected;
  };
  for (const Case& c : {Case{{900, 1000, 1000}, 2}, Case{{1000, 1000, 1000}, 1}, Case{{800}, 1},
                        Case{{900, 1000}, 2}, Case{{}, 0}}) {
    TTF font;
    // The font takes ownership through the unique_ptr below; the raw pointer stays usable only as
    // long as the font keeps the table.
    auto* vhea = new vheaTABLE(&font);
    vhea->ResetState();
    // A value other than the expected 0x00010000, so the last check shows that the version is
    // replaced.
    vhea->version = 0x00010001;
    font.AddTableOfKind(TTK_vhea, std::unique_ptr<TTF_TABLE>(vhea));
    font.Glyf()->CreateGlyphs(int32(c.heights.size()));
    for (size_t i = 0; i < c.heights.size(); ++i)
      font.Glyf()->Glyph(int32(i))->advanceHeight = c.heights[i];
    vhea->ComputeMetrics();
    EXPECT_EQ(vhea->numOfLongVerMetrics, c.expected);
    EXPECT_EQ(vhea->version, 0x00010000u);
  }
}

// The short format stores half the offset in 16 bits, so 65535 * 2 = 131070 is the last end that
// fits; 131072 / 2 = 65536 needs the long format.
TEST(locaTABLE, FormatFollowsTheLastOffset) {
  for (const auto& [end, format] : {std::pair<uint32, int16>{131070, 0}, {131072, 1}}) {
    TTF font;
    font.Glyf()->CreateGlyphs(2);
    font.Glyf()->Glyph(1)->offset = 100;
    font.Glyf()->Glyph(1)->length = end - 100;
    TTF_FILE_RAM out(0);
    // Writing loca also sets the format in head, so a head table written out earlier would carry a
    // stale value.
    font.GetTable(TTK_loca)->WriteTo(&out);
    EXPECT_EQ(font.Head()->indexToLocFormat, format);
    // Two glyphs have three offsets, the last being the end of the data: 3 * 4 bytes long or 3 * 2
    // short.
    EXPECT_EQ(out.Length(), format ? 12 : 6);
  }
}

TEST(locaTABLE, ReadingStopsWhereOffsetsFall) {
  TTF font;
  font.Glyf()->CreateGlyphs(3);
  // The glyph count and the format come first, because the bytes of loca alone do not tell the
  // offset width. Three glyphs in long format take four offsets, 16 bytes.
  font.Head()->indexToLocFormat = 1;
  TTF_FILE_RAM in(16);
  // The offsets are 0, 100, 0, 40. Glyph 0 spans 0 to 100; glyph 1 starts at 100, but the next
  // offset falls to 0, so its length stays 0. The read still returns 0.
  ASSERT_EQ(ReadAs(font, TTK_loca, {0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 40}, in), 0);
  EXPECT_EQ(font.Glyf()->Glyph(0)->length, 100u);
  EXPECT_EQ(font.Glyf()->Glyph(1)->offset, 100u);
  EXPECT_EQ(font.Glyf()->Glyph(1)->length, 0u);
  EXPECT_EQ(font.Glyf()->Glyph(2)->offset, 0u);  // not reached
}

TEST(maxpTABLE, ShortVersionAndInstructionMaximum) {
  TTF font;
  // Version 0.5: six bytes, nothing read beyond them, six written back.
  TTF_FILE_RAM in(6);
  auto* maxp = Table<maxpTABLE>(font, TTK_maxp);
  // The first four bytes are version 0x00005000, the last two the glyph count 7. maxPoints belongs
  // to the longer version and stays 0.
  ASSERT_EQ(ReadAs(font, TTK_maxp, {0, 0, 0x50, 0, 0, 7}, in), 0);
  EXPECT_EQ(maxp->numGlyphs, 7);
  EXPECT_EQ(maxp->maxPoints, 0);
  // The short version is meant for fonts without TrueType outlines, so glyf goes before the table
  // is written.
  font.RemoveTableOfKind(TTK_glyf);
  TTF_FILE_RAM out(0);
  maxp->WriteTo(&out);
  EXPECT_EQ(out.Length(), 6);

  TTF f2;
  auto* fpgm = new fpgmTABLE(&f2);
  // data and dataLength are separate fields, so code that fills a program by hand has to set both.
  fpgm->data.assign(500, 0);
  fpgm->dataLength = 500;
  auto* prep = new prepTABLE(&f2);
  prep->data.assign(300, 0);
  prep->dataLength = 300;
  f2.AddTableOfKind(TTK_fpgm, std::unique_ptr<TTF_TABLE>(fpgm));
  f2.AddTableOfKind(TTK_prep, std::unique_ptr<TTF_TABLE>(prep));
  f2.Glyf()->CreateGlyphs(2);
  f2.Glyf()->Glyph(1)->kind = kTTGlyphSimple;
  f2.Glyf()->Glyph(1)->instructions.assign(120, 0);
  auto* m2 = Table<maxpTABLE>(f2, TTK_maxp);
  m2->ComputeMaxima();
  // The maximum covers both programs and the glyph instructions: the largest of 500, 300 and 120.
  // The distinct sizes show which one won.
  EXPECT_EQ(m2->maxSizeOfInstructions, 500);
}

TEST(ProgramTables, ControlValuesAndPrograms) {
  TTF font;
  auto* cvt = new cvtTABLE(&font);
  font.AddTableOfKind(TTK_cvt, std::unique_ptr<TTF_TABLE>(cvt));
  TTF_FILE_RAM in(7);
  BinWriter values;
  values.I16BE(16);
  values.I16BE(-1);
  values.I16BE(-32768);
  values.U8(0x7F);  // half a value, dropped
  ASSERT_EQ(ReadAs(font, TTK_cvt, values.Buffer(), in), 0);
  // Here dataLength counts 16-bit values, not bytes as in the program tables: seven bytes hold
  // three whole values, and six bytes are written back.
  EXPECT_EQ(cvt->dataLength, 3);
  EXPECT_EQ(cvt->Value(0), 16);
  EXPECT_EQ(cvt->Value(1), -1);
  EXPECT_EQ(cvt->Value(2), -32768);
  TTF_FILE_RAM out(0);
  cvt->WriteTo(&out);
  ASSERT_EQ(out.Length(), 6);
  // The second value, -1, fills bytes 2 and 3.
  EXPECT_EQ(out.GetBuffer()[2], 0xFF);
  EXPECT_EQ(out.GetBuffer()[3], 0xFF);

  auto* fpgm = new fpgmTABLE(&font);
  font.AddTableOfKind(TTK_fpgm, std::unique_ptr<TTF_TABLE>(fpgm));
  TTF_FILE_RAM empty(0);
  // A program of length zero is valid: it reads without error and writes nothing.
  fpgm->SetEntry(0, 0, 0);
  ASSERT_EQ(fpgm->ReadFrom(&empty), 0);
  EXPECT_EQ(fpgm->dataLength, 0);
  TTF_FILE_RAM out2(0);
  fpgm->WriteTo(&out2);
  EXPECT_EQ(out2.Length(), 0);

  // A program is read even when the table is marked loaded.
  TTF_FILE_RAM prog(3);
  auto* prep = new prepTABLE(&font);
  font.AddTableOfKind(TTK_prep, std::unique_ptr<TTF_TABLE>(prep));
  const uint8 code[3] = {0xB0, 0x01, 0x2C};
  std::memcpy(prog.GetBuffer(), code, 3);
  // ReadAs would clear the loaded mark this case depends on, so the entry is set directly.
  prep->SetEntry(3, 0, 0);
  prep->loaded = 1;
  ASSERT_EQ(prep->ReadFrom(&prog), 0);
  EXPECT_EQ(prep->data, std::vector<uint8>(code, code + 3));
}

TEST(ReferenceTables, Lookups) {
  // The result is an index into the encoding table, or -1 for an unknown pair. It is what
  // GetPlatformEncoding takes: (3, 10) gives 47, whose default format is 12.
  EXPECT_EQ(FindPlatformEncoding(3, 1), 41);
  EXPECT_EQ(FindPlatformEncoding(3, 10), 47);
  EXPECT_EQ(FindPlatformEncoding(3, 7), -1);
  EXPECT_EQ(FindPlatformEncoding(3, 3), 44);
  // The indexes do not follow the encoding numbers: (3, 4) comes before (3, 3).
  EXPECT_EQ(FindPlatformEncoding(3, 4), 43);
  EXPECT_EQ(FindPlatformEncoding(1, 32), 36);
  EXPECT_EQ(GetPlatformEncoding(47)->defaultFormat, 12);
  // 47 is the last index; the getters answer one past the end with null, as for languages at 81
  // and ranges at 82.
  EXPECT_EQ(GetPlatformEncoding(48), nullptr);
  EXPECT_STREQ(GetLanguage(33)->languageName, "English (American)");
  EXPECT_EQ(GetLanguage(80)->languageID, 1042);
  EXPECT_EQ(GetLanguage(81), nullptr);
  EXPECT_EQ(GetUnicodeRange(81)->bit, -1);
  EXPECT_STREQ(GetUnicodeRange(81)->name, "Reserved");
  EXPECT_EQ(GetUnicodeRange(82), nullptr);
  // The space at the end is part of the stored name. Index and bit are different numbers: entry 69
  // stands for bit 74.
  EXPECT_STREQ(GetUnicodeRange(69)->name, "Myanmar ");
  EXPECT_EQ(GetUnicodeRange(69)->bit, 74);
  // The table has no euro sign, and bytes 0x80 and 0x8E stand for the code points of the same
  // number.
  EXPECT_EQ(FindWinAnsiCode(0x20AC), -1);
  EXPECT_EQ(FindWinAnsiCode(0x2122), 0x99);
  EXPECT_EQ(FindWinAnsiCode(0x80), 0x80);
  EXPECT_EQ(FindWinAnsiCode(0x8E), 0x8E);
}

// The code page table against Python's cp1252 codec, where the two agree by
// design (all bytes but the euro sign and the two z carons).
TEST(ReferenceTables, CodePage1252MatchesPython) {
  // Strict decoding would raise on the five bytes cp1252 leaves undefined, so the script prints a
  // dash for them and for the three that differ.
  std::string out;
  ASSERT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "print(' '.join('%d' % ord(bytes([b]).decode('cp1252', 'strict'))"
                        " if b not in (0x80,0x81,0x8D,0x8E,0x8F,0x90,0x9D,0x9E) else '-'"
                        " for b in range(256)))"},
                       &out),
            0)
      << out;
  std::istringstream in(out);
  for (int b = 0; b < 256; ++b) {
    std::string v;
    in >> v;
    // For a dash the table has to return the byte itself, for example 0x81 for 0x81.
    if (v == "-") {
      EXPECT_EQ(WinAnsiToUnicode(uint8(b)), b);
    } else {
      EXPECT_EQ(WinAnsiToUnicode(uint8(b)), std::stoi(v)) << b;
    }
  }
}

}  // namespace
