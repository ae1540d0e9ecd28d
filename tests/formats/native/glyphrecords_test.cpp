/*
 * Checks how a glyph is stored as tagged records of a native file and read back, in the present
 * form and in the older glyph group. In the present form record 2001 creates the glyph and the
 * extension records after it fill in the rest, so their order matters. WriteGlyph puts the records
 * of a glyph between a header and an end record; Records then lists them undecoded, while
 * ReadGlyph rebuilds the glyph. The failure tests put records together by hand and expect null or
 * 0 from the reader.
 */
#include "formats/native/glyphrecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "formats/native/qgfformat.h"
#include "formats/native/tagstream.h"
#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "native_fixture.h"
#include "native_test_util.h"

using namespace nativetest;

namespace {

// Lists the records in file order without the end record. It stops quietly at a record that cannot
// be read, so a cut file gives a shorter list, not an error.
std::vector<Rec> Records(const std::string& path) {
  std::vector<Rec> out;
  TAGSTREAMI in(path.c_str());
  if (!in.ReadHeader()) return out;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) break;
    if (tag == qgf::kEnd2) break;
    Rec r{tag, std::vector<uint8>(n)};
    if (!in.ReadBytes(r.payload.data(), n)) break;
    out.push_back(std::move(r));
  }
  return out;
}

// Writes the glyph's records after a header.
std::vector<uint8> WriteGlyph(GLYPH* g, const ScratchFile& file) {
  TAGSTREAMO out(file.c_str());
  EXPECT_EQ(out.WriteHeader(), 1);
  EXPECT_EQ(qgf::WriteGlyphRecords(out, g), 1);
  EXPECT_EQ(out.WriteRecord(qgf::kEnd2, nullptr, 0), 1);
  // The stream is closed before the file is read, so the bytes returned are those of the finished
  // file, header included, and two results can be compared whole.
  EXPECT_EQ(out.Close(), 1);
  return ReadAll(file.path);
}

// Reads a glyph back from records 2001 and its extensions; null on failure.
std::unique_ptr<GLYPH> ReadGlyph(const ScratchFile& file, int invert = 0) {
  TAGSTREAMI in(file.c_str());
  // Set before any record is read, since it changes how the image data is taken in.
  in.invertImages = invert;
  if (!in.ReadHeader()) return nullptr;
  std::unique_ptr<GLYPH> glyph;
  for (;;) {
    int32 tag;
    uint32 n;
    // The end record is required: a file that stops before it gives null here, while Records would
    // return what it had found.
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return nullptr;
    if (tag == qgf::kEnd2) break;
    if (tag == qgf::kGlyphStream) {
      // Creates the glyph that later records add to. An extension that comes before it is handed a
      // null glyph and fails.
      const int ok = qgf::ReadGlyphStream(in, n, glyph);
      if (!ok) return nullptr;
    } else if (!qgf::ReadGlyphExtension(in, tag, n, glyph.get())) {
      return nullptr;
    }
  }
  return glyph;
}

TEST(GlyphRecords, RichGlyphRoundTripsByteForByte) {
  // One master and several are written differently, so the whole check is run for each count.
  for (int masters : {1, 2, 4}) {
    std::unique_ptr<GLYPH> g(MakeRichGlyph(masters, "Aacute.alternate", 3));
    ScratchFile a("rich_a.qgf"), b("rich_b.qgf");
    const std::vector<uint8> first = WriteGlyph(g.get(), a);
    std::vector<int32> expected = {2001, 2008, 2007, 2013, 2023, 2019, 2010, 2009, 2011};
    // Record 2011 holds one advance of the mask, and 2028 those of the further masters, so a glyph
    // of one master has no 2028.
    if (masters > 1) expected.push_back(2028);
    for (int32 t : {2027, 1250, 2012, 2015, 2017, 2018, 2020}) expected.push_back(t);
    EXPECT_EQ(Tags(Records(a.path)), expected) << masters;

    std::unique_ptr<GLYPH> back = ReadGlyph(a);
    ASSERT_TRUE(back) << masters;
    // Writing the copy must give the same bytes, which finds a lost or changed value in any record
    // without naming the fields one by one.
    EXPECT_EQ(WriteGlyph(back.get(), b), first) << masters;

    // What the glyph stream does not carry came through its own records.
    EXPECT_EQ(back->masters, masters);
    EXPECT_STREQ(back->note.get(), "a note\twith a tab");
    // These follow from the seed 3 given above: mark 3 + 3 = 6, state 0xC0000004 | 3 = 0xC0000007,
    // rpoint.x -5 - 3 = -8 and the second code 0xE000 + 3 = 0xE003.
    EXPECT_EQ(back->mark, 6);
    EXPECT_EQ(back->state, 0xC0000007u);
    EXPECT_EQ(back->rpoint.x, -8);
    EXPECT_EQ(qgf::UnicodeCount(back.get()), 2);
    EXPECT_EQ(back->GetUnicode(1), 0xE003);
    ASSERT_TRUE(back->hints && back->hints->hLinks);
    EXPECT_EQ(back->hints->hLinks->count, 2);
    ASSERT_TRUE(back->mask);
    EXPECT_EQ(back->mask->count, 5);
    EXPECT_EQ(back->maskMetrics[masters - 1].x, 480 + masters - 1);
    ASSERT_TRUE(back->anchors);
    EXPECT_EQ(back->anchors->anchors[0].mark, 4);
    EXPECT_EQ(back->anchors->anchors[0].data, 9);
    EXPECT_EQ(back->drawing.size(), 20u);
    EXPECT_EQ(back->image.width, 37);
    EXPECT_EQ(std::memcmp(back->image.data, g->image.data, size_t(g->image.size)), 0);
    EXPECT_EQ(back->bitmaps.size(), 1u);
    EXPECT_EQ(back->vsb[masters - 1], 80 + masters - 1);
  }
}

TEST(GlyphRecords, PlainGlyphWritesThreeRecords) {
  GLYPH g(1);
  // With state 0 no flags record (2010) is expected, and the parts left unset, such as the mark,
  // note and mask, must not leave empty records either.
  g.state = 0;
  AddShape(g, 0);
  ScratchFile file("plain.qgf");
  WriteGlyph(&g, file);
  EXPECT_EQ(Tags(Records(file.path)), (std::vector<int32>{2001, 2023, 2027}));
}

// The component flags an imported TrueType composite keeps come back;
// glyphs without them write no record for them.
TEST(GlyphRecords, TrueTypeComponentFlagsComeBack) {
  GLYPH g(1);
  g.state = 0;
  // The two bytes differ, so a swap of their order would show as 0x0401.
  g.ttComponentFlags = 0x0104;
  ScratchFile file("ttflags.qgf");
  WriteGlyph(&g, file);
  EXPECT_EQ(Tags(Records(file.path)), (std::vector<int32>{2001, 2023, 2027, 2029}));
  std::unique_ptr<GLYPH> back = ReadGlyph(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ttComponentFlags, 0x0104);
}

TEST(GlyphRecords, OneMasterMaskHasNoFurtherAdvances) {
  GLYPH g(1);
  g.state = 0;
  g.mask = std::make_unique<CONTOUR>(1);
  AddShape(*g.mask, 0);
  ScratchFile file("mask.qgf");
  WriteGlyph(&g, file);
  EXPECT_EQ(Tags(Records(file.path)), (std::vector<int32>{2001, 2023, 2009, 2011, 2027}));
}

TEST(GlyphRecords, UnicodeLimit) {
  GLYPH g(1);
  // The largest number of codes that must still read back: 64 codes of two bytes make the 128 byte
  // payload checked below.
  for (int i = 0; i < 64; ++i) g.AddUnicode(0x100 + i);
  ScratchFile file("uni.qgf");
  WriteGlyph(&g, file);
  const std::vector<Rec> records = Records(file.path);
  bool found = false;
  for (const Rec& r : records)
    if (r.tag == 1250) {
      found = true;
      EXPECT_EQ(r.payload.size(), 128u);
    }
  EXPECT_TRUE(found);
  ASSERT_TRUE(ReadGlyph(file));

  // 65 values make the read fail.
  Bytes b;
  std::vector<uint8> stream;
  ScratchFile full("uni65.qgf");
  {
    TAGSTREAMO out(full.c_str());
    out.WriteHeader();
    out.ResetRecord();
    GLYPH plain(1);
    // The stream goes into the buffer emptied by ResetRecord, and WriteRecordBuffer then writes
    // that buffer out under the tag 2001.
    plain.WriteStream(&out.record);
    out.WriteRecordBuffer(2001);
    // 65 codes of two bytes, one more than the 64 that were read above.
    std::vector<uint8> values(130);
    for (int i = 0; i < 65; ++i) PutU16LE(&values[size_t(2 * i)], uint16(0x200 + i));
    out.WriteRecord(1250, values.data(), values.size());
    out.WriteRecord(2, nullptr, 0);
    out.Close();
  }
  EXPECT_FALSE(ReadGlyph(full));
}

TEST(GlyphRecords, LinksToMissingNodesAreDropped) {
  GLYPH g(1);
  AddShape(g, 0);  // five nodes
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  // The nodes are 0 to 4, so {1, 5} points past the last one and is dropped. {1, -1} stays,
  // because -1 is a value a link may hold and not a missing node.
  const HLINK links[3] = {{1, 5}, {1, -1}, {4, 2}};
  g.hints->vLinks->Append(links, 3);
  ScratchFile file("links.qgf");
  WriteGlyph(&g, file);
  std::unique_ptr<GLYPH> back = ReadGlyph(file);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->hints->vLinks);
  ASSERT_EQ(back->hints->vLinks->count, 2);
  // The links that are kept move up in their old order: the second becomes item 0 and the third
  // item 1.
  EXPECT_EQ(back->hints->vLinks->items[0].node2, -1);
  EXPECT_EQ(back->hints->vLinks->items[1].node1, 4);
}

TEST(GlyphRecords, SwappedMaskIsWrittenInItsPlace) {
  std::unique_ptr<GLYPH> g(MakeRichGlyph(1, "a", 0));
  // Copied before the swap, so that the mask can still be compared under its own name at the end.
  std::unique_ptr<GLYPH> plain(new GLYPH(g.get()));
  ScratchFile a("unswapped.qgf"), b("swapped.qgf");
  const std::vector<uint8> expected = WriteGlyph(g.get(), a);
  g->SwapMask(0);
  ASSERT_EQ(g->swapped, 1);
  // Taken while swapped, so this is the node count of the mask now shown in place of the outline.
  const int outlineNodes = g->count;
  // The writer must put outline and mask back in their places for the file, giving the same bytes
  // as for the glyph before its swap.
  EXPECT_EQ(WriteGlyph(g.get(), b), expected);
  // Shown swapped again afterwards.
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, outlineNodes);
  // The count cannot tell the two shapes apart, as both have five nodes. Their coordinates differ,
  // so this comparison shows that the mask is still in front.
  EXPECT_TRUE(g->IsEqual(plain->mask.get(), 0, 0));
}

TEST(GlyphRecords, ImagesOfInvertingFilesComeBackInverted) {
  std::unique_ptr<GLYPH> g(MakeRichGlyph(1, "a", 1));
  ScratchFile file("image.qgf");
  WriteGlyph(g.get(), file);
  // The file was written in the usual way; only the reader is told to invert. Each byte must then
  // come back as its complement, such as 0x0F as 0xF0.
  std::unique_ptr<GLYPH> back = ReadGlyph(file, 1);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->image.size, g->image.size);
  for (int i = 0; i < g->image.size; ++i)
    ASSERT_EQ(back->image.data[i], uint8(~g->image.data[i])) << i;
}

TEST(GlyphRecords, ExtensionWithoutGlyphFails) {
  ScratchFile file("nocurrent.qgf");
  Bytes b;
  // A well-formed mark record, but with no 2001 before it.
  b.QGFHeader().Short(2012, 4);
  WriteAll(file.path, b.b);
  TAGSTREAMI in(file.c_str());
  ASSERT_EQ(in.ReadHeader(), 1);
  int32 tag;
  uint32 n;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  EXPECT_EQ(qgf::ReadGlyphExtension(in, tag, n, nullptr), 0);
  for (int32 t : {2015, 2017, 2009, 2020, 1250}) EXPECT_TRUE(qgf::IsGlyphExtension(t)) << t;
  // Tags that the extension reader must leave to others, among them 2001, which starts a glyph and
  // does not extend one.
  for (int32 t : {2014, 2016, 2021, 2022, 2024, 2025, 2026, 2006, 2001, 2030})
    EXPECT_FALSE(qgf::IsGlyphExtension(t)) << t;
}

// Records of the wrong length or damaged payloads fail the read.
TEST(GlyphRecords, DamagedExtensionsFail) {
  struct Case {
    int tag;
    std::vector<uint8> payload;
  };
  const Case cases[] = {
      {2010, {1, 2, 3}},        // flags: 4 bytes
      {2012, {1, 2, 3}},        // mark: 2 bytes
      {2029, {1}},              // component flags: 2 bytes
      {2011, {1, 2}},           // mask advance: 4 bytes
      {2027, {1, 2, 3, 4, 5}},  // 4 bytes
      {1250, {0x41, 0, 0x42}},  // whole u16 values
      {2020, {139}},            // marks without anchors
      {2023, {}},               // vsb stream cut short
      {2008, {140, 139}},       // one hint promised, none there
  };
  for (const Case& c : cases) {
    ScratchFile file("damaged.qgf");
    {
      TAGSTREAMO out(file.c_str());
      out.WriteHeader();
      out.ResetRecord();
      GLYPH plain(1);
      // A valid glyph comes first, so that the failure is due to the record under test and not to
      // a missing glyph.
      plain.WriteStream(&out.record);
      out.WriteRecordBuffer(2001);
      out.WriteRecord(c.tag, c.payload.data(), c.payload.size());
      out.WriteRecord(2, nullptr, 0);
      out.Close();
    }
    EXPECT_FALSE(ReadGlyph(file)) << c.tag;
  }
}

// ---- Old-form glyph groups ----

std::unique_ptr<GLYPH> ReadGroup(const std::vector<uint8>& records, int* ok) {
  // Wraps the records in a header and reads them as one group. The glyph is returned whatever the
  // outcome, so callers must look at ok before using it.
  ScratchFile file("group.qgf");
  Bytes b;
  b.QGFHeader().Raw(records);
  WriteAll(file.path, b.b);
  TAGSTREAMI in(file.c_str());
  EXPECT_EQ(in.ReadHeader(), 1);
  std::unique_ptr<GLYPH> g;
  *ok = qgf::ReadOldGlyphGroup(in, g);
  return g;
}

TEST(GlyphRecords, OldGroupRoundTrip) {
  std::unique_ptr<GLYPH> g(MakeRichGlyph(2, "comma", 2));
  ScratchFile file("group_written.qgf");
  {
    TAGSTREAMO out(file.c_str());
    out.WriteHeader();
    ASSERT_EQ(qgf::WriteOldGlyphGroup(out, qgf::kGroupSecondFont, g.get()), 1);
    out.Close();
  }
  EXPECT_EQ(Tags(Records(file.path)), (std::vector<int32>{1239, 2002, 2005, 1232, 1251, 1231}));
  TAGSTREAMI in(file.c_str());
  ASSERT_EQ(in.ReadHeader(), 1);
  int32 tag;
  uint32 n;
  // The tag that opens the group, 1239 here, is read by the caller. ReadOldGlyphGroup starts at
  // the record after it, which is why ReadGroup can call it straight after the header.
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  std::unique_ptr<GLYPH> back;
  ASSERT_EQ(qgf::ReadOldGlyphGroup(in, back), 1);
  EXPECT_EQ(back->masters, 2);
  EXPECT_STREQ(back->GetName(), "comma");
  ASSERT_EQ(back->count, g->count);
  // The sizes must agree before memcmp, which reads g->used bytes from both glyphs.
  ASSERT_EQ(back->used, g->used);
  EXPECT_EQ(std::memcmp(back->data, g->data, g->used), 0);
  EXPECT_EQ(back->metrics[1].x, g->metrics[1].x);
  ASSERT_TRUE(back->components);
  ASSERT_EQ(back->components->count, 1);
  // Values of the second master: the fixture shifts a component by 20 + m, so 21 for m = 1.
  EXPECT_EQ(back->components->items[0].shift[1].x, 21);
  EXPECT_EQ(back->components->items[0].scale[1].y, 1.25);
  EXPECT_EQ(back->components->items[0].glyph, 0);
}

TEST(GlyphRecords, OldGroupRawRecords) {
  Bytes b;
  // The number of masters opens the group, as the records after it hold values for each master and
  // cannot be divided without it.
  b.Short(1235, 2);  // two masters
  // Widths of both masters.
  b.Record(1237, {0xF4, 0x01, 0x58, 0x02});
  // Nodes: a move and a line, two masters each.
  Bytes nodes;
  // A node is its type followed by x and y for each master: (10, 20) in the first and (11, 21) in
  // the second.
  nodes.U16(nMOVE).U16(10).U16(20).U16(11).U16(21);
  nodes.U16(nLINE | nSELECTED).U16(100).U16(20).U16(101).U16(21);
  b.Record(1238, nodes.b);
  // One horizontal hint, one vertical guide, one replacement record.
  b.Record(1242, {5, 0, 40, 0, 6, 0, 41, 0});
  // A guide has one position per master, low byte first: 0x012C = 300 and 0x012D = 301. The hint
  // above has a position and a width per master, so it takes eight bytes.
  b.Record(1245, {0x2C, 0x01, 0x2D, 0x01});
  // Six bytes, of which the last four are the value, 2, low byte first.
  b.Record(1520, {1, 0, 2, 0, 0, 0});
  b.Record(1232, {'o', 'l', 'd'});
  b.Record(1999, {1, 2, 3});  // unknown: passed over
  b.Record(1231);
  int ok;
  std::unique_ptr<GLYPH> g = ReadGroup(b.b, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(g->masters, 2);
  // From the bytes F4 01 and 58 02, low byte first: 0x01F4 = 500 and 0x0258 = 600.
  EXPECT_EQ(g->metrics[0].x, 500);
  EXPECT_EQ(g->metrics[1].x, 600);
  ASSERT_EQ(g->count, 2);
  // The selection bit stored beside the node type must survive the read.
  EXPECT_EQ(g->GetNode(1)->header, nLINE | nSELECTED);
  EXPECT_EQ(g->GetNode(1)->Point(0, 1, 2).x, 101);
  ASSERT_TRUE(g->hints);
  ASSERT_EQ(g->hints->hHints->count, 1);
  EXPECT_EQ(g->hints->Hint(1, 0)[1].width, 41);
  EXPECT_EQ(g->hints->replace.count, 1);
  EXPECT_EQ(int32(g->hints->replace.items[0].value), 2);
  ASSERT_TRUE(g->guides);
  EXPECT_EQ(g->guides->Guide(2, 0)[1].position, 301);
  EXPECT_STREQ(g->GetName(), "old");
}

TEST(GlyphRecords, BrokenOldGroupsFail) {
  // All cases but the last close with 1231, so a missing end record cannot be what makes them
  // fail.
  const std::vector<std::vector<uint8>> cases = {
      Bytes().Short(1235, 17).Record(1231).b,      // 17 masters
      Bytes().Short(1235, 0).Record(1231).b,       // no masters
      Bytes().Record(1232, {'a'}).Record(1231).b,  // no opening record
      Bytes().Short(1235, 1).Record(1232, std::vector<uint8>(41, 'a')).Record(1231).b,
      Bytes().Short(1235, 2).Record(1242, {1, 2, 3, 4}).Record(1231).b,           // half a hint
      Bytes().Short(1235, 1).Record(1238, {0x99, 0, 1, 0, 1, 0}).Record(1231).b,  // bad node
      Bytes().Short(1235, 1).Record(1238, {0x23, 0, 1, 0, 1, 0}).Record(1231).b,  // cut curve
      Bytes().Short(1235, 1).Record(1251, std::vector<uint8>(323)).Record(1231).b,
      Bytes().Short(1235, 1).Record(1520, {1, 0, 2}).Record(1231).b,
      Bytes().Short(1249, 3).Record(1231).b,         // three nodes promised, none given
      Bytes().Short(1235, 1).Record(1232, {'a'}).b,  // no end record
  };
  int i = 0;
  for (const auto& records : cases) {
    int ok = 1;
    ReadGroup(records, &ok);
    EXPECT_EQ(ok, 0) << "case " << i;
    ++i;
  }
}

}  // namespace
