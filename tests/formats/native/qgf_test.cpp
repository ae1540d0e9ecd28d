// The QGF reader and writer on whole fonts.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/featuretext.h"
#include "formats/native/glyphrecords.h"
#include "formats/native/openstream.h"
#include "formats/native/qgfformat.h"
#include "formats/native/savestream.h"
#include "model/codepage.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "native_font_fixture.h"
#include "native_test_util.h"
#include "tests/support/system_files.h"

using namespace nativetest;

namespace {

// Saves the font and returns the bytes of the file. The stream is closed before the file is read,
// so nothing is still buffered. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value. The caller keeps ownership of both fonts.
std::vector<uint8> Write(FONT* font, const ScratchFile& file, int32 chart = -1,
                         FONT* second = nullptr) {
  SAVESTREAM out(file.c_str());
  // The chart number belongs to the stream and not to the font, so it has to be set before
  // WriteFont runs.
  out.chartNumber = chart;
  EXPECT_EQ(out.WriteFont(font, second), 1);
  EXPECT_EQ(out.Close(), 1);
  return ReadAll(file.path);
}

// The default chart of -1 stands for no chart number, the same value Write uses when none is
// given.
struct ReadResult {
  int ok = 0;
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> second;
  int32 chart = -1;
};

ReadResult Read(const std::string& path, int options = 0) {
  ReadResult r;
  OPENSTREAM in(path.c_str());
  r.ok = in.ReadFont(&r.font, &r.second, options);
  r.chart = in.chartNumber;
  return r;
}

// The scratch file is removed on return, after the stream inside Read is gone. The font's
// file_name then names a file that no longer exists.
ReadResult ReadBytes(const std::vector<uint8>& bytes, int options = 0) {
  ScratchFile file("bytes.qgf");
  WriteAll(file.path, bytes);
  return Read(file.path, options);
}

// Drops every record that carries one of the tags and keeps the order of the rest. The records are
// taken by value, so they can be moved out without touching the caller's list.
std::vector<Rec> Without(std::vector<Rec> records, std::initializer_list<int32> tags) {
  std::vector<Rec> out;
  for (Rec& r : records) {
    bool drop = false;
    for (int32 t : tags) drop |= r.tag == t;
    if (!drop) out.push_back(std::move(r));
  }
  return out;
}

// Replaces the payload of the first record with the tag.
std::vector<Rec> With(std::vector<Rec> records, int32 tag, const std::vector<uint8>& payload) {
  // If no record has the tag, the list comes back unchanged. A check that expects a refusal then
  // fails, which shows that the tag was not in the file.
  for (Rec& r : records)
    if (r.tag == tag) {
      r.payload = payload;
      break;
    }
  return records;
}

// Only the two payload bytes, low byte first, for use with With and Rec; Bytes::Short adds the tag
// and length as well.
std::vector<uint8> Short(int v) { return {uint8(v), uint8(v >> 8)}; }

// A plain one-master font with n glyphs.
FONT* PlainFont(int n) {
  // The caller owns the font. Glyphs are named g0, g1 and so on by slot, which later checks rely
  // on.
  FONT* f = new FONT(true);
  SetString(&f->info.font_name, "Plain");
  for (int i = 0; i < n; ++i) {
    GLYPH* g = new GLYPH(1);
    char name[16];
    std::snprintf(name, sizeof name, "g%d", i);
    g->SetGlyphName(name);
    AddShape(*g, i);
    AddGlyphTo(f, g);
  }
  return f;
}

// ---------------------------------------------------------------------------

TEST(QGF, FixedPointFontRoundTripsByteForByte) {
  // A fixed point is a font that reading does not alter: written, read and written again, it must
  // give the same bytes. Values the reader would complete or drop have their own test below.
  std::unique_ptr<FONT> font(MakeRichFont());
  ScratchFile a("rich1.qgf"), b("rich2.qgf");
  const std::vector<uint8> first = Write(font.get(), a, 5);

  // Every record kind is there.
  const std::vector<int32> tags = Tags(ParseRecords(first));
  // A record kind the writer forgot would be absent from both files, and the byte comparison would
  // still pass. This list catches that.
  for (int32 t :
       {1,    4,    10,   262,  1501, 1500, 1502, 518,  257,  1026, 1503, 1517, 1068, 1261,
        1262, 1263, 1265, 1264, 1271, 1268, 1269, 1273, 1138, 1136, 2014, 2016, 2024, 2026,
        2025, 1276, 1277, 513,  271,  1513, 1514, 1523, 1515, 1516, 1504, 1505, 1247, 1252,
        1536, 527,  1294, 1295, 1066, 2001, 2008, 2007, 2013, 2023, 2019, 2010, 2009, 2011,
        2028, 2027, 1250, 2012, 2015, 2017, 2018, 2020, 2006, 1743, 1744, 1742, 5,    2})
    EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
  EXPECT_EQ(std::vector<int32>(tags.end() - 3, tags.end()), (std::vector<int32>{1742, 5, 2}));

  ReadResult r = Read(a.path);
  ASSERT_EQ(r.ok, 1);
  EXPECT_FALSE(r.second);
  // The chart number is handed over by the caller because the font does not hold it; without it
  // the second file would be written as if no chart were open.
  EXPECT_EQ(Write(r.font.get(), b, r.chart), first);

  // The values are also compared with those the fixture set, since a field lost in the first
  // writing would be equally lost in the second.
  FONT* f = r.font.get();
  EXPECT_STREQ(f->file_name.get(), a.c_str());
  EXPECT_EQ(r.chart, 5);
  EXPECT_EQ(f->chartMode, kChartCodepage);
  EXPECT_EQ(f->Masters(), 2);
  EXPECT_EQ(f->GlyphCount(), 4);
  // An empty slot between glyphs is kept and counted, so the indexes of the glyphs behind it do
  // not move.
  EXPECT_EQ(f->GetGlyph(2), nullptr);
  EXPECT_STREQ(f->info.full_name.get(), "text 2 \xE9");
  EXPECT_EQ(f->info.weight_code, 700);
  EXPECT_EQ(f->info.italic_angle, -12.5);
  EXPECT_EQ(f->info.pcl_id, 7);
  EXPECT_EQ(f->info.vp_id, -1);
  EXPECT_EQ(std::memcmp(f->info.vendor, "KRVN", 4), 0);
  EXPECT_EQ(f->masterSet.GetMaster(1)->ascender, 721);
  EXPECT_EQ(f->masterSet.GetMaster(1)->blue_scale, 0.05);
  EXPECT_EQ(f->axis->axisCount, 1);
  EXPECT_STREQ(f->axis->axes[0]->name, "Weight");
  EXPECT_STREQ(f->axis->masters[1].name, "Black");
  EXPECT_EQ(f->axis->masters[1].position[0], 1.0);
  EXPECT_EQ(f->instances.count, 1);
  EXPECT_EQ(f->ttinfo.gasp.size(), 2u);
  EXPECT_EQ(f->ttinfo.hstem_data.count, 2);
  EXPECT_STREQ(f->ttinfo.hstem_data.items[1].name, "bar");
  EXPECT_EQ(f->ttinfo.zoneDeltas.count, 2);
  EXPECT_EQ(f->ttinfo.names.size(), 2u);
  EXPECT_EQ(f->pcl.fontNumber, 0x80001234u);
  EXPECT_EQ(f->pcl.exportTable, 1);
  EXPECT_EQ(f->truetypetables.size(), 1u);
  EXPECT_EQ(f->truetypetables[0].tag, 0x4C545348u);
  ASSERT_TRUE(f->otData);
  EXPECT_EQ(qgf::UnicodeCount(f->GetGlyph(1)), 2);
  EXPECT_EQ(f->classes.size(), 2u);
  EXPECT_EQ(f->collection.count, 2);
  ASSERT_TRUE(f->exportSettings);
  EXPECT_EQ(f->exportSettings->TTEKeep, 1);
  EXPECT_EQ(f->exportFlags, FONT::kExportOwnTrueType | FONT::kExportOwnSettings);
  ASSERT_TRUE(f->ownEncoding);
  EXPECT_STREQ(f->ownEncoding->GetName(32), "space");
  EXPECT_STREQ(f->encoding->GetName(300), "extra");
  EXPECT_EQ(f->encodingNumber, 0);
  EXPECT_STREQ(f->default_character.get(), "space");
  ASSERT_TRUE(f->templateOutline);
  EXPECT_EQ(f->templateOutline->count, 5);
  EXPECT_EQ(f->GetGlyph(1)->components->items[0].glyph, 0);
  EXPECT_EQ(f->GetGlyph(1)->kernGlyphs.items[0], 3);
}

TEST(QGF, FeatureTextReadsIntoDefinitions) {
  // The record as the feature-text stand-in of older files wrote it: the
  // whole text in one untagged definition, lines ending in line feeds.
  std::unique_ptr<FONT> font(PlainFont(1));
  // The first line ends in CR LF and the others in a bare LF, so the expected texts below show
  // that both come back as CR LF without a CR being doubled.
  const std::string text =
      "# comment\r\n@f = [f f.alt];\nfeature kern {\n  pos A V -50;\n} kern;\n\n"
      "feature liga {\n  sub @f i by fi;\n} liga;\n";
  font->otData = std::make_unique<OT_DATA>();
  font->otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>(nullptr, text.c_str()));
  ScratchFile a("fea.qgf"), b("fea2.qgf");
  Write(font.get(), a);
  ReadResult r = Read(a.path);
  ASSERT_EQ(r.ok, 1);
  const OT_DATA* d = r.font->otData.get();
  ASSERT_TRUE(d);
  // Everything before the first feature block goes to classText. Each block becomes a definition
  // tagged with its feature name, and the blank line after a block stays with that block.
  EXPECT_STREQ(d->classText.get(), "# comment\r\n@f = [f f.alt];\r\n");
  ASSERT_EQ(d->DefinitionCount(), 2);
  EXPECT_TRUE(d->definitions[0]->HasTag("kern"));
  EXPECT_STREQ(d->definitions[0]->text.get(),
               "feature kern {\r\n  pos A V -50;\r\n} kern;\r\n\r\n");
  EXPECT_TRUE(d->definitions[1]->HasTag("liga"));
  EXPECT_STREQ(d->definitions[1]->text.get(), "feature liga {\r\n  sub @f i by fi;\r\n} liga;\r\n");
  // Written again, the file reads back into the same definitions and text.
  const std::string once = qgf::FeatureTextOf(d);
  // The definitions are now split and tagged, unlike the single one written first. The joined text
  // must be stable from here on, so it is compared with the text taken before this writing.
  Write(r.font.get(), b);
  ReadResult again = Read(b.path);
  ASSERT_EQ(again.ok, 1);
  EXPECT_EQ(qgf::FeatureTextOf(again.font->otData.get()), once);
  EXPECT_EQ(again.font->otData->DefinitionCount(), 2);
}

// Each change below is one that the reader undoes or completes. The font read back is compared
// first field by field, then record by record with the original after the same changes are made to
// it by hand.
TEST(QGF, CompletionStepsOfAFontThatIsNoFixedPoint) {
  std::unique_ptr<FONT> font(MakeRichFont());
  FONTINFO& fi = font->info;
  fi.font_style = 0;                          // reads as regular
  font->ttinfo.SetZoneDelta(3, 9, 2);         // zone 3 of (4 + 2) / 2 = 3 zones: dropped
  font->ttinfo.hstem_data.items[0].ppm6 = 0;  // width 80 at 1000 units: 69
  // A component of an empty slot and one of no glyph are dropped; so is a
  // kerning pair with a glyph that is not there.
  SEACDATA c;
  // Slot 2 is empty in the fixture. Both bad components are appended behind the good one, so after
  // the read only index 0 is left.
  c.glyph = 2;
  font->GetGlyph(0)->components->Append(&c, 1);
  c.glyph = -1;
  font->GetGlyph(0)->components->Append(&c, 1);
  const int32 right = 40;
  // A kerning pair has one value per master, so a single appended entry holds two numbers here.
  // The glyph list and the value list must grow together.
  int16 values[2] = {5, 6};
  font->GetGlyph(0)->kernGlyphs.Append(&right, 1);
  font->GetGlyph(0)->kernValues->Append(values, 1);
  // Two trailing empty slots.
  AddGlyphTo(font.get(), nullptr);
  // The slots are now 4 and 5, at the very end. Slot 2 is empty as well but lies between glyphs,
  // so the read font has 4 slots and not 6.
  AddGlyphTo(font.get(), nullptr);
  // A one-master mask on a two-master glyph.
  GLYPH* g3 = font->GetGlyph(3);
  g3->mask = std::make_unique<CONTOUR>(1);
  AddShape(*g3->mask, 0);

  ScratchFile a("changes.qgf");
  std::vector<Rec> records = ParseRecords(Write(font.get(), a));
  // The writer does store the trailing empty slots: the last 2006 stands just before the five
  // closing records. Dropping them is the reader's work.
  EXPECT_EQ(Tags(records)[Tags(records).size() - 6], 2006);
  // Without the hhea records the hhea ascender and descender come from the
  // Windows ascent and descent.
  ReadResult r = ReadBytes(Serialize(Without(records, {1278, 1279})));
  ASSERT_EQ(r.ok, 1);
  FONT* f = r.font.get();
  EXPECT_EQ(f->GlyphCount(), 4);
  EXPECT_EQ(f->info.font_style, 64);
  EXPECT_EQ(f->ttinfo.zoneDeltas.count, 2);
  // 11 * 1000 / (2 * 80) is 68.75, rounded up to 69.
  EXPECT_EQ(f->ttinfo.hstem_data.items[0].ppm6, 69);
  EXPECT_EQ(f->ttinfo.hhea_ascender, 950);
  EXPECT_EQ(f->ttinfo.hhea_descender, 260);
  EXPECT_EQ(f->GetGlyph(0)->components->count, 1);
  EXPECT_EQ(f->GetGlyph(0)->kernGlyphs.count, 1);
  EXPECT_EQ(f->GetGlyph(0)->kernValues->count, 1);
  ASSERT_TRUE(f->GetGlyph(3)->mask);
  EXPECT_EQ(f->GetGlyph(3)->mask->masters, 2);
  // The mask now has two masters, and the second takes its coordinates from the only one the file
  // held. The arguments of Point are the point, the master and the number of masters.
  const NODE* n = f->GetGlyph(3)->mask->GetNode(1);
  EXPECT_EQ(n->Point(0, 0, 2).x, n->Point(0, 1, 2).x);

  // Only these changes: the font written again equals the font changed by
  // hand the same way.
  font->info.font_style = 64;
  font->chartMode = kChartEncoding;  // written with no chart number: not honoured
  font->ttinfo.SetZoneDelta(3, 9, 0);
  font->ttinfo.hstem_data.items[0].ppm6 = 69;
  font->ttinfo.hhea_ascender = 950;
  font->ttinfo.hhea_descender = 260;
  // Two components go, from index 1, and one kerning pair below. The value list loses the same
  // entry as the glyph list so that both stay in step.
  font->GetGlyph(0)->components->RemoveAt(1, 2, false);
  font->GetGlyph(0)->kernGlyphs.RemoveAt(1, 1, false);
  font->GetGlyph(0)->kernValues->RemoveAt(1, 1, false);
  font->glyphs->RemoveAt(4, 2, false);
  // The one-master mask cannot be widened in place, so a two-master contour is filled from master
  // 0 and its data is then moved into the mask.
  CONTOUR converted(2);
  converted.AssignMaster(g3->mask.get(), 0);
  g3->mask->TakeData(&converted);
  ScratchFile expected("expected.qgf"), actual("actual.qgf");
  // Neither font is given a chart number, so the chart records can match. Comparing records
  // instead of whole files lets a failure name the tag that differs.
  const std::vector<Rec> got = ParseRecords(Write(f, actual));
  const std::vector<Rec> want = ParseRecords(Write(font.get(), expected));
  // This must stop the test on a mismatch, because the loop below indexes both lists by the length
  // of the first.
  ASSERT_EQ(Tags(got), Tags(want));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].payload, want[i].payload) << got[i].tag;
}

// A TrueType font whose OS/2 selection set neither italic, bold nor regular
// (a light weight of a sans family) keeps its style 0 through the native
// file; style 0 without that mark still reads as regular.
TEST(QGF, StyleZeroOfAnImportedSelectionStaysZero) {
  // The font is built afresh for each round, so the flag set in the marked round cannot leak into
  // the other.
  for (const bool marked : {true, false}) {
    std::unique_ptr<FONT> font(MakeRichFont());
    font->info.font_style = 0;
    if (marked)
      font->ttinfo.head_flags |= kHeadStyleWithoutFlags;
    else
      font->ttinfo.head_flags &= ~kHeadStyleWithoutFlags;
    ScratchFile a(marked ? "style0-marked.qgf" : "style0.qgf");
    Write(font.get(), a);
    ReadResult r = Read(a.path);
    ASSERT_EQ(r.ok, 1);
    // 64 is the style value for regular. The mark itself must also survive the file, or a second
    // save and read would turn the 0 into 64.
    EXPECT_EQ(r.font->info.font_style, marked ? 0 : 64) << marked;
    EXPECT_EQ((r.font->ttinfo.head_flags & kHeadStyleWithoutFlags) != 0, marked);
  }
}

TEST(QGF, StemsWithoutWidthsTakeTheStemSnaps) {
  std::unique_ptr<FONT> font(MakeRichFont());
  // Two different cases are set up: the horizontal list keeps its two entries but loses their
  // contents, while the vertical list loses its entries altogether. Both are to be filled from the
  // stem snaps.
  for (int i = 0; i < font->ttinfo.hstem_data.count; ++i) font->ttinfo.hstem_data.items[i].Clear();
  font->ttinfo.vstem_data.Clear();
  ScratchFile a("stems.qgf");
  Write(font.get(), a);
  ReadResult r = Read(a.path);
  ASSERT_EQ(r.ok, 1);
  const TTINFO& tt = r.font->ttinfo;
  ASSERT_EQ(tt.hstem_data.count, 2);
  // The cleared entries are filled in place, one snap each, so the count stays 2. Names are made
  // from the direction and the width.
  EXPECT_STREQ(tt.hstem_data.items[0].name, "Y: 80");
  EXPECT_EQ(tt.hstem_data.items[1].width, 84);
  EXPECT_EQ(tt.hstem_data.items[1].ppm6, 66);  // ceil(11000 / 168)
  // An empty vertical list gets one stem per snap.
  ASSERT_EQ(tt.vstem_data.count, 1);
  EXPECT_STREQ(tt.vstem_data.items[0].name, "X: 90");
  EXPECT_EQ(tt.vstem_data.items[0].ppm2, 17);  // ceil(3000 / 180)
}

TEST(QGF, PlainFontRecordsAndLimits) {
  std::unique_ptr<FONT> font(PlainFont(25));
  // -1 means the value is not set. It must come back as -1 and not as 65535, although the file
  // holds it in 16 bits.
  font->info.pcl_id = -1;
  font->info.weight_code = -1;
  ScratchFile a("plain.qgf");
  std::vector<Rec> records = ParseRecords(Write(font.get(), a));
  const std::vector<int32> tags = Tags(records);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 2001), 25);
  // Optional data that this font does not have must leave no record at all, not an empty one.
  for (int32 t : {1066, 1295, 1294, 1743, 1744, 1057, 1058, 1276, 1252})
    EXPECT_EQ(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
  EXPECT_EQ(std::vector<int32>(tags.end() - 3, tags.end()), (std::vector<int32>{1742, 5, 2}));
  for (const Rec& r : records) {
    // One master is still written as a count of 1, although the reader also manages without the
    // record, as the end of this test shows.
    if (r.tag == 1503) EXPECT_EQ(r.payload, Short(1));
    if (r.tag == 1517) EXPECT_EQ(r.payload.size(), 8u);
    if (r.tag == 1048) EXPECT_EQ(r.payload, Short(0xFFFF));
  }
  ReadResult r = Read(a.path);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->info.pcl_id, -1);
  EXPECT_EQ(r.font->info.weight_code, -1);
  EXPECT_EQ(r.font->GlyphCount(), 25);
  EXPECT_EQ(r.chart, -1);
  EXPECT_EQ(r.font->chartMode, kChartEncoding);

  // Without 1503 the font has one master.
  ReadResult noCount = ReadBytes(Serialize(Without(records, {1503})));
  ASSERT_EQ(noCount.ok, 1);
  EXPECT_EQ(noCount.font->Masters(), 1);
}

TEST(QGF, WriterRefusesFontsOf6400Slots) {
  std::unique_ptr<FONT> font(PlainFont(1));
  // Counting starts at 1 because the font already has a glyph, which brings it to 6399 slots, the
  // largest number the writer accepts.
  for (int i = 1; i < 6399; ++i) AddGlyphTo(font.get(), nullptr);
  ScratchFile a("6399.qgf");
  {
    SAVESTREAM out(a.c_str());
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 1);
  }
  const std::vector<Rec> records = ParseRecords(ReadAll(a.path));
  const std::vector<int32> tags = Tags(records);
  // All slots but the first are empty, and each takes one 2006 record: 6399 - 1 = 6398.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 2006), 6398);
  AddGlyphTo(font.get(), nullptr);
  ScratchFile b("6400.qgf");
  {
    SAVESTREAM out(b.c_str());
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 0);
    EXPECT_EQ(out.error, kNativeWriteTooManySlots);
  }
  {
    // A new stream is needed here, since a stream keeps the first error it met. With no font the
    // writer fails before any record, so recordTag is still -1.
    SAVESTREAM out(b.c_str());
    EXPECT_EQ(out.WriteFont(nullptr, nullptr), 0);
    EXPECT_EQ(out.error, kNativeWriteNoFont);
    EXPECT_EQ(out.recordTag, -1);
  }
  // Both refusals come before anything reaches the file. ReadAll gives the same empty result
  // whether the file is empty or was never made.
  EXPECT_TRUE(ReadAll(b.path).empty());
}

// The writer's failures each keep their reason from the table, with the
// record being written.
TEST(QGF, WriterFailuresSayWhy) {
  std::unique_ptr<FONT> font(PlainFont(1));
  {
    // On Linux this device can be opened, but writing to it fails for lack of space. The failure
    // therefore shows up during the writing, and WriteFont has to report it without waiting for
    // Close.
    SAVESTREAM out("/dev/full");
    ASSERT_TRUE(out.is_open());
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 0);
    EXPECT_EQ(out.error, kNativeWriteFailed);
  }
  ScratchFile a("framing.qgf");
  {
    TAGSTREAMO out(a.c_str());
    EXPECT_EQ(out.WriteRecord(1200, "ab", 2), 1);
    EXPECT_EQ(out.error, kNativeWriteOK);
    // 0x8000 is the bit that marks a long record, so a tag that uses it could not be told from one
    // and is refused.
    EXPECT_EQ(out.WriteRecord(0x8000, "ab", 2), 0);
    EXPECT_EQ(out.error, kNativeWriteBadRecord);
    EXPECT_EQ(out.recordTag, 0x8000);
    // The first reason stays.
    EXPECT_EQ(out.WriteRecord(1201, "ab", 2), 0);
    EXPECT_EQ(out.error, kNativeWriteBadRecord);
  }
  {
    TAGSTREAMO out(a.c_str());
    out.ResetBuffer();
    // A null payload with a length of 4 cannot be buffered. The failure is remembered: FlushBuffer
    // fails too, and the error still names tag 1300.
    EXPECT_EQ(out.BufferRecord(1300, nullptr, 4), 0);
    EXPECT_EQ(out.FlushBuffer(), 0);
    EXPECT_EQ(out.error, kNativeWriteBadRecord);
    EXPECT_EQ(out.recordTag, 1300);
  }
  EXPECT_STREQ(NativeWriteErrorText(kNativeWriteTooManySlots), "the font has 6400 glyph slots or more");
  EXPECT_STREQ(NativeWriteErrorText(kNativeWriteFailed), "the file could not be written");
  // A code outside the table gets a fallback text instead of a null pointer.
  EXPECT_STREQ(NativeWriteErrorText(99), "unknown error");
}

// Each case changes one thing in a good file and says whether the reader must still accept it. The
// records are framed again by Serialize, so the lengths are always right and only the content or
// the order is at fault.
TEST(QGF, FontLevelRecordChecks) {
  std::unique_ptr<FONT> font(MakeRichFont());
  ScratchFile a("checks.qgf");
  const std::vector<Rec> records = ParseRecords(Write(font.get(), a, 2));

  struct Case {
    const char* what;
    std::vector<Rec> records;
    bool ok;
  };
  std::vector<uint8> shortInfo(399, 0);
  std::vector<Rec> skippedInfo = records;
  // A 1536 of 399 bytes before the first master's record is skipped and
  // does not count.
  for (size_t i = 0; i < skippedInfo.size(); ++i)
    if (skippedInfo[i].tag == 1536) {
      // The loop ends right after the insertion; going on would meet the same master record again,
      // now one place further, and insert once more.
      skippedInfo.insert(skippedInfo.begin() + long(i), Rec{1536, shortInfo});
      break;
    }
  std::vector<Rec> unknown = records;
  // The i++ in the insertion steps past the new record and the loop's own ++i past the one that
  // matched. Without the first, the same record would match again and the loop would never end.
  for (size_t i = 0; i < unknown.size(); ++i)
    if (unknown[i].tag == 1026 || unknown[i].tag == 1513)
      unknown.insert(unknown.begin() + long(i++), Rec{1777, {1, 2, 3}});
  std::vector<Rec> extraInfo = records;
  for (size_t i = 0; i < extraInfo.size(); ++i)
    if (extraInfo[i].tag == 527) {
      // This one has the full 400 bytes, so it does count. It follows the records of both masters
      // and is one more than the font has room for.
      extraInfo.insert(extraInfo.begin() + long(i), Rec{1536, std::vector<uint8>(400, 0)});
      break;
    }
  std::vector<Rec> extraPosition = records;
  for (size_t i = 0; i < extraPosition.size(); ++i)
    if (extraPosition[i].tag == 527) {
      extraPosition.insert(extraPosition.begin() + long(i), Rec{1505, std::vector<uint8>(36, 0)});
      break;
    }
  std::vector<Rec> noAxisName = Without(records, {1514});
  std::vector<Rec> afterGlyph = records;
  for (size_t i = 0; i < afterGlyph.size(); ++i)
    if (afterGlyph[i].tag == 2006) {
      // The record is valid by itself, but it extends the glyph before it, and after an empty slot
      // there is none.
      afterGlyph.insert(afterGlyph.begin() + long(i + 1), Rec{2012, Short(3)});
      break;
    }
  std::vector<Rec> noEnd = records;
  // The last two records are the end markers 5 and 2.
  noEnd.resize(noEnd.size() - 2);

  // The first three cases must be accepted; they show that a refusal further down comes from the
  // change and not from the framing.
  const Case cases[] = {
      {"unchanged", records, true},
      {"399-byte master record", skippedInfo, true},
      {"unknown tags", unknown, true},
      {"2021 of 15 bytes", With(records, 2021, std::vector<uint8>(15)), false},
      {"2022 of 3 bytes", With(records, 2022, {0, 0, 0}), false},
      {"1048 of 3 bytes", With(records, 1048, {0, 0, 0}), false},
      {"1090 of 1 byte", With(records, 1090, {0}), false},
      {"1744 of 4 bytes", With(records, 1744, {0, 0, 0, 0}), false},
      {"1503 of 17 masters", With(records, 1503, Short(17)), false},
      {"1503 of 0 masters", With(records, 1503, Short(0)), false},
      {"1513 of 5 axes", With(records, 1513, Short(5)), false},
      {"axis names missing", noAxisName, false},
      {"third master record", extraInfo, false},
      {"third master position", extraPosition, false},
      {"extension after an empty slot", afterGlyph, false},
      {"no end markers", noEnd, false},
      {"2006 with a payload", With(records, 2006, {1}), false},
      {"start marker with a payload", With(records, 1, {1}), false},
      {"damaged glyph stream", With(records, 2001, {1, 9, 7, 2}), false},
      {"damaged chart state", With(records, 1742, {1}), false},
  };
  // EXPECT lets the remaining cases run after a failure, and the text printed names the case.
  for (const Case& c : cases) {
    ReadResult r = ReadBytes(Serialize(c.records));
    EXPECT_EQ(r.ok == 1, c.ok) << c.what;
  }

  // Being accepted is not enough. If the short record had been taken for master 0, its ascender
  // would be 0 and the real values would have moved up by one master.
  ReadResult skipped = ReadBytes(Serialize(skippedInfo));
  ASSERT_EQ(skipped.ok, 1);
  EXPECT_EQ(skipped.font->masterSet.GetMaster(0)->ascender, 720);
  EXPECT_EQ(skipped.font->masterSet.GetMaster(1)->ascender, 721);
  // The same records are accepted in the first case, so it is the option alone that makes the
  // reader refuse this two-master font.
  ReadResult refuse = ReadBytes(Serialize(records), qgf::kReadRefuseDesign);
  EXPECT_EQ(refuse.ok, 0);
}

TEST(QGF, ChartStateOfAnotherProgramIsIgnored) {
  std::unique_ptr<FONT> font(PlainFont(1));
  font->chartMode = kChartUnicodeRange;
  ScratchFile a("chart.qgf");
  std::vector<Rec> records = ParseRecords(Write(font.get(), a, 3));
  // The unchanged file comes first: its chart number and mode are honoured, so the loss seen below
  // is due to the replaced payload.
  ReadResult same = ReadBytes(Serialize(records));
  ASSERT_EQ(same.ok, 1);
  EXPECT_EQ(same.chart, 3);
  EXPECT_EQ(same.font->chartMode, kChartUnicodeRange);
  // 30 code pages where this program knows another number.
  std::vector<uint8> other = {1, 139 + 1, 2};
  // Two more than the real count can never match this program, however many code pages it comes to
  // know. The encoding count below is the true one, so only this number differs.
  PutNumber(other, CodepageCount() + 2);
  other.push_back(3);
  PutNumber(other, ENCODINGLIST::Count());
  other.push_back(4);
  PutNumber(other, 3);
  other.push_back(0);
  ReadResult r = ReadBytes(Serialize(With(records, 1742, other)));
  ASSERT_EQ(r.ok, 1);
  // The chart number and the mode are dropped together, while the rest of the font is still read.
  EXPECT_EQ(r.chart, -1);
  EXPECT_EQ(r.font->chartMode, kChartEncoding);
}

TEST(QGF, SecondFontIsWrittenAsOldGroupsAndReturned) {
  std::unique_ptr<FONT> font(PlainFont(2));
  std::unique_ptr<FONT> second(PlainFont(3));
  second->glyphs->items[1]->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  // The list holds plain pointers, so the glyph has to be deleted before its slot is cleared.
  delete second->glyphs->items[2];
  second->glyphs->items[2] = nullptr;  // empty slots of the second font are not written
  ScratchFile a("second.qgf");
  const std::vector<int32> tags = Tags(ParseRecords(Write(font.get(), a, -1, second.get())));
  // One 268 opens the second font and each of its two remaining glyphs gives a 1239. The main
  // font's glyphs use other tags, so they do not disturb the count.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 268), 1);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 1239), 2);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 1251), 1);
  ReadResult r = Read(a.path);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->GlyphCount(), 2);
  ASSERT_TRUE(r.second);
  // Three slots went in and two come back, since the cleared one was not written. The indexes hold
  // here only because the empty slot was the last.
  ASSERT_EQ(r.second->GlyphCount(), 2);
  EXPECT_STREQ(r.second->GetGlyph(1)->GetName(), "g1");
  EXPECT_EQ(r.second->GetGlyph(1)->count, 5);

  // A reader given no slot for the second font drops it.
  OPENSTREAM in(a.c_str());
  // The read must still succeed, because the records of the second font have to be passed over
  // properly to reach the end markers.
  std::unique_ptr<FONT> only;
  EXPECT_EQ(in.ReadFont(&only, nullptr, 0), 1);
}

TEST(QGF, PeekFontName) {
  std::unique_ptr<FONT> font(PlainFont(3));
  ScratchFile a("peek.qgf");
  std::vector<Rec> records = ParseRecords(Write(font.get(), a));
  char buffer[5];
  {
    OPENSTREAM in(a.c_str());
    // Five bytes hold four characters and the closing zero, so "Plain" is cut to "Plai" and the
    // call still counts as a success.
    EXPECT_EQ(in.PeekFontName(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Plai");
  }
  char big[64];
  ScratchFile b("noname.qgf");
  // 1026 is the record that holds the font name. A file without it is otherwise whole, yet there
  // is no name to return.
  WriteAll(b.path, Serialize(Without(records, {1026})));
  OPENSTREAM in(b.c_str());
  EXPECT_EQ(in.PeekFontName(big, sizeof big), 0);
}

// ---------------------------------------------------------------------------
// A file written by an independent encoder.

TEST(QGF, ReadsTheIndependentEncodersFile) {
  // Files made by our own writer cannot show a mistake that the reader and writer share. This one
  // comes from a separate script, and its values are known only from there.
  ScratchFile file("encoded.qgf");
  const std::string script = std::string(KORVANE_TEST_DATA) + "/native/qgf_encode.py";
  const std::string command =
      std::string(sysfiles::kPython) + " '" + script + "' '" + file.path + "'";
  // The test stops here if the script cannot run or ends with an error; otherwise each later check
  // would fail for want of a file.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ReadResult r = Read(file.path);
  ASSERT_EQ(r.ok, 1);
  FONT* f = r.font.get();

  EXPECT_STREQ(f->info.font_name.get(), "Vesper-Bold");
  EXPECT_STREQ(f->info.full_name.get(), "Vesper Bold");
  EXPECT_STREQ(f->info.copyright.get(), "Copyright \xA9 2026");
  // A text the file does not hold stays a null pointer and does not become an empty string.
  EXPECT_EQ(f->info.menu_name, nullptr);
  EXPECT_EQ(f->info.unique_id, 4123456);
  EXPECT_EQ(f->info.weight_code, -1);
  EXPECT_EQ(f->info.italic_angle, -11.5);
  EXPECT_EQ(f->info.underline_position, -110);
  EXPECT_EQ(f->info.panose[9], 11);
  EXPECT_EQ(std::memcmp(f->info.vendor, "VSPR", 4), 0);
  EXPECT_EQ(f->info.font_style, 64);
  EXPECT_EQ(f->info.pcl_id, 9);
  EXPECT_EQ(f->info.ms_id, 3);
  EXPECT_EQ(f->info.blue_values_num, 4);
  // Collection entries of glyphs that do not exist are dropped.
  ASSERT_EQ(f->collection.count, 2);
  EXPECT_EQ(f->collection.items[1], 2);

  EXPECT_STREQ(f->encoding->GetName(65), "A");
  EXPECT_STREQ(f->encoding->GetName(0x2C6), "circumflex");
  // A code without a name gives null, as distinct from a code with an empty name.
  EXPECT_EQ(f->encoding->GetName(67), nullptr);
  EXPECT_EQ(f->encodingNumber, 1);

  const TTINFO& tt = f->ttinfo;
  EXPECT_EQ(tt.prep.size(), 2u);
  ASSERT_EQ(tt.gasp.size(), 2u);
  EXPECT_EQ(tt.gasp[1].ppem, 0xFFFF);
  EXPECT_EQ(tt.os2_us_win_ascent, 880);
  EXPECT_EQ(tt.hhea_ascender, 880);  // no hhea records
  EXPECT_EQ(tt.hhea_descender, 240);
  ASSERT_EQ(tt.hstem_data.count, 1);
  EXPECT_EQ(tt.hstem_data.items[0].width, 80);
  // Computed from the width, this would be 3 * 1000 / 160 = 18.75, so 19. The 20 shows that a
  // value the file gives is kept and only missing ones are worked out.
  EXPECT_EQ(tt.hstem_data.items[0].ppm2, 20);
  EXPECT_EQ(tt.hstem_data.items[0].ppm6, 69);
  EXPECT_STREQ(tt.hstem_data.items[0].name, "bar");
  ASSERT_EQ(tt.vstem_data.count, 1);  // made from the vertical snap
  EXPECT_STREQ(tt.vstem_data.items[0].name, "X: 90");
  // The top bit must survive, so the expected value is unsigned.
  EXPECT_EQ(tt.os2_ul_unicode_range[3], 0x80000000u);
  EXPECT_EQ(tt.hintingSizeLimit, 50);
  EXPECT_EQ(tt.dropoutppm, 200);
  ASSERT_EQ(tt.zoneDeltas.count, 1);
  EXPECT_EQ(tt.zoneDeltas.items[0].zone, 1);
  ASSERT_EQ(tt.names.size(), 1u);
  // A character above 255 shows that names are kept in units wider than a byte.
  EXPECT_EQ(tt.names[0]->text[7], 0x160);
  EXPECT_EQ(f->pcl.fontNumber, 0x1234u);
  EXPECT_EQ(f->pcl.serifStyle, 5);
  EXPECT_EQ(f->pcl.widthType, -2);
  EXPECT_STREQ(f->note.get(), "font note");
  ASSERT_EQ(f->truetypetables.size(), 1u);
  EXPECT_EQ(f->truetypetables[0].data.size(), 3u);
  EXPECT_EQ(qgf::FeatureTextOf(f->otData.get()),
            "languagesystem DFLT dflt;\r\nfeature liga {\r\n  sub f i by f_i;\r\n} liga;\r\n");
  ASSERT_EQ(f->otData->DefinitionCount(), 1);
  EXPECT_TRUE(f->otData->definitions[0]->HasTag("liga"));
  ASSERT_EQ(f->classes.size(), 1u);
  EXPECT_STREQ(f->classes[0].get(), "caps: A B ");

  EXPECT_EQ(f->Masters(), 2);
  EXPECT_EQ(f->axis->axisCount, 1);
  EXPECT_EQ(f->axis->mapCount[0], 2);
  EXPECT_EQ(f->axis->designMap[0][1][0], 800.0);
  EXPECT_STREQ(f->axis->masters[1].name, "Bold");
  EXPECT_EQ(f->axis->masters[1].position[0], 1.0);
  EXPECT_EQ(f->instances.items[0].position[0], 500.0);
  EXPECT_EQ(f->masterSet.GetMaster(0)->ascender, 700);  // the 399-byte record was skipped
  EXPECT_EQ(f->masterSet.GetMaster(1)->ascender, 760);
  EXPECT_EQ(f->masterSet.GetMaster(1)->stem_snap_h[0], 84);
  EXPECT_EQ(f->info.weight_vector.x[0], 1.0);
  EXPECT_EQ(f->info.weight_vector.x[1], 0.0);
  ASSERT_TRUE(f->guides);
  EXPECT_EQ(f->guides->Guide(1, 0)[1].position, 255);
  EXPECT_STREQ(f->default_character.get(), "space");

  // Trailing empty slots are gone: A, an empty slot, B.
  ASSERT_EQ(f->GlyphCount(), 3);
  EXPECT_EQ(f->GetGlyph(1), nullptr);
  GLYPH* a = f->GetGlyph(0);
  EXPECT_STREQ(a->GetName(), "A");
  EXPECT_EQ(a->count, 3);
  // The third point of the node in the second of two masters.
  EXPECT_EQ(a->GetNode(2)->Point(2, 1, 2).x, 410);
  EXPECT_EQ(a->metrics[1].x, 650);
  EXPECT_EQ(a->vsb[1], 45);
  EXPECT_EQ(a->state, 0xC0000001u);
  EXPECT_EQ(a->rpoint.y, -12);
  EXPECT_EQ(a->GetUnicode(1), 0x391);
  EXPECT_EQ(a->mark, 5);
  EXPECT_STREQ(a->note.get(), "note of A");
  ASSERT_TRUE(a->hints);
  EXPECT_EQ(a->hints->Hint(1, 0)[1].width, 22);
  EXPECT_EQ(a->hints->hLinks, nullptr);  // its one link named a node past the end
  ASSERT_TRUE(a->anchors);
  EXPECT_STREQ(a->anchors->anchors[0].name, "top");
  EXPECT_EQ(a->anchors->anchors[0].mark, 6);
  // The component of glyph 1 (an empty slot) and the one of no glyph are
  // dropped; so is the kerning pair with glyph 7.
  ASSERT_TRUE(a->components);
  // The list itself remains although both of its entries were dropped, so code that tests only the
  // pointer will meet an empty list.
  EXPECT_EQ(a->components->count, 0);
  ASSERT_EQ(a->kernGlyphs.count, 1);
  EXPECT_EQ(a->kernGlyphs.items[0], 2);
  // Values are stored master by master for each pair, so item 1 is the second master's value of
  // the first pair.
  EXPECT_EQ(a->kernValues->items[1], -60);

  GLYPH* b = f->GetGlyph(2);
  EXPECT_STREQ(b->GetName(), "B");
  EXPECT_EQ(b->metrics[1].x, 560);
  // move, off, the line inserted at the midpoint, curve.
  ASSERT_EQ(b->count, 4);
  EXPECT_EQ(b->GetNode(2)->header, nLINE);
  // A midpoint of 25000 means that the two x values add up to about 50000, more than a signed
  // 16-bit number can hold. The sum has to be made in a wider type.
  EXPECT_EQ(b->GetNode(2)->Point(0, 0, 2).x, 25000);
  EXPECT_EQ(b->GetNode(2)->Point(0, 1, 2).y, 15);
  EXPECT_EQ(b->GetNode(3)->Type(), nCURVE);

  ASSERT_TRUE(r.second);
  ASSERT_EQ(r.second->GlyphCount(), 1);
  EXPECT_STREQ(r.second->GetGlyph(0)->GetName(), "second");
  EXPECT_EQ(r.second->GetGlyph(0)->metrics[0].x, 333);
  EXPECT_STREQ(r.second->encoding->GetName(32), "space");

  // Another program's chart state changes nothing.
  EXPECT_EQ(r.chart, -1);
  EXPECT_EQ(f->chartMode, kChartEncoding);
}

// ---------------------------------------------------------------------------
// Damaged files.

TEST(QGF, EveryTruncationIsRefused) {
  std::unique_ptr<FONT> font(MakeRichFont());
  ScratchFile a("whole.qgf");
  const std::vector<uint8> bytes = Write(font.get(), a);
  // Cut anywhere before the end marker 5 has been read whole.
  for (size_t n = 0; n < bytes.size() - 4; n += (n < 200 || n > bytes.size() - 40 ? 1 : 7)) {
    // Lengths are tried one by one in the first 200 bytes and near the last 40, and every seventh
    // in between to limit the number of reads. The last marker takes 4 bytes, so the loop stops
    // before a length that would include the whole marker 5.
    std::vector<uint8> cut(bytes.begin(), bytes.begin() + long(n));
    ReadResult r = ReadBytes(cut);
    EXPECT_EQ(r.ok, 0) << n;
  }
}

TEST(QGF, DamagedBytesNeverCrash) {
  std::unique_ptr<FONT> font(MakeRichFont());
  ScratchFile a("flip.qgf");
  const std::vector<uint8> bytes = Write(font.get(), a);
  // The fixed seed makes every run damage the same bytes, so a failure can be repeated from its
  // round number. The multiplication wraps at 32 bits, which is well defined for an unsigned type.
  uint32 seed = 12345;
  int accepted = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8> damaged = bytes;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Positions start at 44 so that the header stays whole and the damage reaches the records.
      // The low 8 bits are shifted out because in a generator of this kind they repeat after few
      // steps.
      const size_t at = 44 + (seed >> 8) % (damaged.size() - 44);
      seed = seed * 1103515245u + 12345u;
      damaged[at] = uint8(seed >> 16);
    }
    ReadResult r = ReadBytes(damaged);
    // ok is 0 or 1, so the sum counts the accepted files.
    accepted += r.ok;
    if (r.ok) {
      // Whatever was accepted can be written again.
      ScratchFile again("again.qgf");
      SAVESTREAM out(again.c_str());
      EXPECT_EQ(out.WriteFont(r.font.get(), nullptr), 1);
    }
  }
  // If no damaged file were accepted, the writing check in the loop would never have run and the
  // test would prove less than it seems to.
  EXPECT_GT(accepted, 0);
}

TEST(QGF, SaveFileReplacesTheTargetOnlyOnSuccess) {
  // The folder belongs to this test alone, so its entries can be counted at the end.
  const std::string folder = testing::TempDir() + "kvsave_" + std::to_string(::getpid());
  ::mkdir(folder.c_str(), 0700);
  const std::string target = folder + "/font.qgf";
  std::unique_ptr<FONT> font(PlainFont(2));
  ASSERT_EQ(SAVESTREAM::SaveFile(target.c_str(), font.get(), 4), 1);
  // Kept to compare with after the failed save, which must leave these bytes exactly as they are.
  const std::vector<uint8> good = ReadAll(target);
  ReadResult r = Read(target);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->GlyphCount(), 2);

  // A font the writer refuses leaves the old file and no temporary one.
  for (int i = 2; i < 6400; ++i) AddGlyphTo(font.get(), nullptr);
  // The loop has brought the font to 6400 slots, one more than the writer takes.
  EXPECT_EQ(SAVESTREAM::SaveFile(target.c_str(), font.get(), -1), 0);
  EXPECT_EQ(ReadAll(target), good);
  EXPECT_EQ(SAVESTREAM::SaveFile((folder + "/missing/x.qgf").c_str(), font.get(), -1), 0);
  DIR* d = opendir(folder.c_str());
  int entries = 0;
  while (dirent* e = readdir(d))
    entries += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
  closedir(d);
  // Only font.qgf may be left. A temporary file forgotten by a failed save would make this 2.
  EXPECT_EQ(entries, 1);
  // The file goes first, because rmdir removes only an empty folder.
  std::remove(target.c_str());
  ::rmdir(folder.c_str());
}

TEST(QGF, MissingFile) {
  // Opening fails inside the stream's constructor, which returns nothing, so the failure has to
  // show in the result of the read.
  ReadResult r = Read("/nonexistent/dir/font.qgf");
  EXPECT_EQ(r.ok, 0);
}

}  // namespace
