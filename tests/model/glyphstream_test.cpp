/*
 * Checks the byte form of a glyph in both directions, with short streams spelled out by hand and
 * one full glyph that is written, read back and written again. A stream is a four-byte signature
 * followed by parts, each a tag byte and a body, with 15 as the end tag. The helpers hand plain
 * byte vectors from writer to reader, so that a test can cut or damage them. FillGlyph and
 * PartStarts go together: the first fills the parts, the second measures them in stream order to
 * tell the cut test where a stream may stop.
 */
#include "model/glyphstream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

// Copies the bytes out, so the result outlives the stream that owns the buffer.
std::vector<uint8> Bytes(const BYTESTREAM& s) { return std::vector<uint8>(s.data, s.data + s.Length()); }

std::vector<uint8> WriteGlyph(const GLYPH& g) {
  BYTESTREAM s;
  s.Create(64);
  s.growable = 1;
  EXPECT_EQ(g.WriteStream(&s), 1);
  return Bytes(s);
}

// Passes on ReadStream's result, 1 for a glyph that was accepted and 0 for one that was refused.
int ReadGlyph(GLYPH* g, const std::vector<uint8>& bytes, size_t length) {
  BYTESTREAM s;
  s.Attach(bytes.data(), int32(length));
  return g->ReadStream(&s);
}

// A two-master glyph with every part the stream carries.
void FillGlyph(GLYPH* g) {
  // The arrays below hold one entry per master, so another master count would misread them. A
  // failed ASSERT_EQ leaves only this function; the calling test goes on.
  ASSERT_EQ(g->masters, 2);
  g->SetGlyphName("Aringacute.alt");
  Move(*g, 10, 0);
  Add(*g, nLINE, {{300, 0}}, 20, 5);
  Add(*g, nCURVE, {{150, 250}, {320, 100}, {300, 200}}, 3, 4);
  Line(*g, 10, 250);
  Move(*g, 400, 400, true);
  Off(*g, 450, 500);
  Line(*g, 500, 400);
  g->metrics[0] = SPOINT(600, 1000);
  g->metrics[1] = SPOINT(640, 1000);
  g->hints = std::make_unique<GLYPHHINTS>(2);
  SHINT h[2] = {{0, 50}, {0, 60}};
  g->hints->hHints->Append(h, 1);
  SHINT v[2] = {{10, 80}, {12, -21}};
  g->hints->vHints->Append(v, 1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link = {1, 3};
  g->hints->hLinks->Append(&link, 1);
  REPLACERECORD r[] = {{1, 0}, {255, -3}, {2, 0}};
  g->hints->replace.Append(r, 3);
  g->guides = std::make_unique<GLYPHGUIDES>(2);
  SHINT gd[2] = {{700, 0}, {710, 1500}};
  g->guides->hGuides->Append(gd, 1);
  g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 7;
  c.shift[0] = SPOINT(100, -20);
  c.shift[1] = SPOINT(110, -25);
  c.scale[1] = DPOINT(0.75, 1.25);
  g->components->Append(&c, 1);
  int32 right[] = {3, 12};
  g->kernGlyphs.Append(right, 2);
  g->kernValues = std::make_unique<EXARRAY<int16>>(2);
  // Two records of two masters: glyph 3 gets -40 and -45, glyph 12 gets 1200 and -1200.
  int16 kv[] = {-40, -45, 1200, -1200};
  g->kernValues->Append(kv, 2);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->ttData->advanceX = 600;
  g->ttData->bearingX = 10;
  g->ttData->box[0] = 10;
  g->ttData->box[3] = 250;
  g->ttData->EndPoints() = {3, 6};
  g->ttData->endPointCount = 2;
  g->ttData->SetPointCount(2);
  g->ttData->Points()[0] = TTPOINT{1, int32(0x00640032)};
  g->ttData->Points()[1] = TTPOINT{0, int32(0xFFF60064)};
  g->ttData->Instructions() = {0xB0, 1, 0x2E};
  g->ttData->extra = {9, 8};
  uint8 program[] = {140, 1, 140, 139, 139, 139, 139};
  g->SetTTProgram(program, sizeof program);
}

TEST(GlyphStream, PinnedBytesOfASmallGlyph) {
  GLYPH g(1);
  g.SetGlyphName("A");
  g.metrics[0] = SPOINT(500, 0);
  // Signature 1 9 7 1; tag 1 with length 1 and 'A'; tag 8 with one master and two zeros; tag 2
  // with 500 and 0; end tag 15. Small Ints take one byte, value + 139, so 140 is 1. 500 takes two
  // bytes: (248 - 247) * 256 + 136 + 108.
  std::vector<uint8> want = {1, 9, 7, 1, 1, 140, 65, 8, 140, 139, 139, 2, 248, 136, 139, 15};
  EXPECT_EQ(WriteGlyph(g), want);

  GLYPH back(4);
  ASSERT_EQ(ReadGlyph(&back, want, want.size()), 1);
  EXPECT_STREQ(back.GetName(), "A");
  EXPECT_EQ(back.masters, 1);
  EXPECT_EQ(back.count, 0);
  EXPECT_EQ(back.metrics[0].x, 500);
  EXPECT_EQ(back.metrics[0].y, 0);
  EXPECT_EQ(back.hints, nullptr);
  EXPECT_EQ(back.guides, nullptr);
  EXPECT_EQ(back.ttData, nullptr);
  EXPECT_EQ(back.ttProgram, nullptr);

  GLYPH unnamed(1);
  std::vector<uint8> bytes = WriteGlyph(unnamed);
  // A glyph without a name still writes the name part, as tag 1 and length 0, so it comes back
  // with an empty string and not with null.
  EXPECT_EQ(std::vector<uint8>(bytes.begin() + 4, bytes.begin() + 6), (std::vector<uint8>{1, 139}));
  ASSERT_EQ(ReadGlyph(&back, bytes, bytes.size()), 1);
  ASSERT_NE(back.GetName(), nullptr);
  EXPECT_STREQ(back.GetName(), "");
}

TEST(GlyphStream, SignatureAndEndings) {
  GLYPH g(1);
  g.SetGlyphName("keep");
  // The fourth signature byte is 2 where the reader wants 1. It stops before changing the glyph,
  // so the name survives.
  std::vector<uint8> wrong = {1, 9, 7, 2, 1, 140, 65, 15};
  EXPECT_EQ(ReadGlyph(&g, wrong, wrong.size()), 0);
  EXPECT_STREQ(g.GetName(), "keep");  // untouched

  // Ends right after the outline: metrics stay 0.
  std::vector<uint8> shortStream = {1, 9, 7, 1, 1, 140, 65, 8, 140, 139, 139};
  // Stale values that must go: reading clears the metrics even when the stream has no part for
  // them.
  g.metrics[0] = SPOINT(9, 9);
  EXPECT_EQ(ReadGlyph(&g, shortStream, shortStream.size()), 1);
  EXPECT_EQ(g.metrics[0].x, 0);

  // Tag 7 after the metrics ends the glyph; what follows is ignored.
  std::vector<uint8> tag7 = {1, 9, 7, 1, 8, 140, 139, 139, 2, 248, 136, 139, 7, 1, 140, 66, 15};
  EXPECT_EQ(ReadGlyph(&g, tag7, tag7.size()), 1);
  // No name part came before tag 7, so the name left by the previous read is gone, and the 'B'
  // (66) behind the tag is not reached.
  EXPECT_EQ(g.GetName(), nullptr);
  EXPECT_EQ(g.metrics[0].x, 500);

  // A program part of length -1 ends the reading without a program.
  std::vector<uint8> program = {1, 9, 7, 1, 10, 140, 5, 10, 138, 1, 140, 65, 15};
  // The first program part holds one byte, 5. The second has length 138 - 139 = -1, which also
  // drops that earlier program and leaves the name part after it unread.
  EXPECT_EQ(ReadGlyph(&g, program, program.size()), 1);
  EXPECT_EQ(g.ttProgram, nullptr);
  EXPECT_EQ(g.ttProgramLength, 0);
  EXPECT_EQ(g.GetName(), nullptr);

  // A program of length 0 is kept as a program.
  std::vector<uint8> empty = {1, 9, 7, 1, 10, 139, 15};
  EXPECT_EQ(ReadGlyph(&g, empty, empty.size()), 1);
  EXPECT_NE(g.ttProgram, nullptr);
  EXPECT_EQ(g.ttProgramLength, 0);
  // Signature 4, empty name 2, outline 4, metrics 3, program 2 (tag and length 0), end tag 1. The
  // program part is written although its length is 0.
  EXPECT_EQ(WriteGlyph(g).size(), 4u + 2 + 4 + 3 + 2 + 1);
}

TEST(GlyphStream, KerningOfTwoMasters) {
  // Outline of two masters, then a kerning part of two pairs: 2 x (1 + 2) Ints.
  std::vector<uint8> bytes = {1, 9, 7, 1, 8, 141, 139, 139, 6, 141, 142, 129, 149, 150, 99, 100, 15};
  GLYPH g(1);
  ASSERT_EQ(ReadGlyph(&g, bytes, bytes.size()), 1);
  ASSERT_EQ(g.masters, 2);
  ASSERT_EQ(g.kernGlyphs.count, 2);
  ASSERT_NE(g.kernValues, nullptr);
  // Each pair is stored as its glyph and then one value per master: 142 is glyph 3 with 129 and
  // 149 for -10 and 10. In memory the values lie in an array of their own, at pair * masters +
  // master.
  EXPECT_EQ(g.kernGlyphs.items[0], 3);
  EXPECT_EQ(g.kernGlyphs.items[1], 11);
  EXPECT_EQ(g.kernValues->items[0], -10);
  EXPECT_EQ(g.kernValues->items[1], 10);
  EXPECT_EQ(g.kernValues->items[2], -40);
  EXPECT_EQ(g.kernValues->items[3], -39);
}

TEST(GlyphStream, FullGlyphRoundTripsByteIdentically) {
  GLYPH g(2);
  FillGlyph(&g);
  std::vector<uint8> first = WriteGlyph(g);
  GLYPH back(1);
  ASSERT_EQ(ReadGlyph(&back, first, first.size()), 1);
  // Equal bytes alone would not show a value that writer and reader both lose, so single fields
  // are checked below as well.
  EXPECT_EQ(WriteGlyph(back), first);
  EXPECT_EQ(back.masters, 2);
  EXPECT_EQ(back.count, g.count);
  EXPECT_EQ(back.metrics[1].x, 640);
  ASSERT_NE(back.hints, nullptr);
  EXPECT_EQ(back.hints->hLinks, nullptr);  // links travel in a record of their own
  EXPECT_EQ(back.hints->replace.count, 3);
  const int32 replacement = back.hints->replace.items[1].value;
  EXPECT_EQ(replacement, -3);
  ASSERT_NE(back.components, nullptr);
  EXPECT_EQ(back.components->items[0].glyph, 7);
  EXPECT_EQ(back.components->items[0].scale[1].y, 1.25);
  EXPECT_EQ(back.components->items[0].scale[2].x, 1.0);  // beyond the masters: defaults
  EXPECT_EQ(back.kernValues->items[3], -1200);
  ASSERT_NE(back.ttData, nullptr);
  EXPECT_EQ(back.ttData->Points()[1].point, int32(0xFFF60064));
  EXPECT_EQ(back.ttData->ExtraLength(), 2);
  EXPECT_EQ(back.ttProgramLength, 7);
}

// Offsets at which the parts of the full glyph start, derived from the
// layout: signature, then each part as its tag and its body.
std::set<size_t> PartStarts(const GLYPH& g) {
  std::set<size_t> starts;
  size_t at = 4;
  // Notes where a part starts, writes its body to a scratch stream and moves on by the body's
  // length plus one for the tag. The calls below must keep the order in which WriteStream puts out
  // the parts, and they need a glyph that has all of them, since hints, guides and the rest are
  // used without a null check.
  auto add = [&](auto write) {
    starts.insert(at);
    BYTESTREAM s;
    s.Create(16);
    s.growable = 1;
    write(s);
    at += 1 + size_t(s.Length());
  };
  add([&](BYTESTREAM& s) { s.PutString(g.GetName()); });
  add([&](BYTESTREAM& s) { g.Write(s); });
  add([&](BYTESTREAM& s) { g.WriteMetrics(&s); });
  add([&](BYTESTREAM& s) { g.hints->Write(&s); });
  add([&](BYTESTREAM& s) { g.guides->Write(&s); });
  add([&](BYTESTREAM& s) {
    s.PutInt(g.components->count);
    for (int i = 0; i < g.components->count; ++i) g.components->items[i].Write(g.masters, &s);
  });
  add([&](BYTESTREAM& s) {
    s.PutInt(g.kernGlyphs.count);
    for (int i = 0; i < g.kernGlyphs.count; ++i) {
      s.PutInt(g.kernGlyphs.items[i]);
      for (int m = 0; m < g.masters; ++m) s.PutInt(g.kernValues->items[i * g.masters + m]);
    }
  });
  add([&](BYTESTREAM& s) { g.ttData->Write(&s); });
  add([&](BYTESTREAM& s) {
    s.PutInt(g.ttProgramLength);
    s.PutBytes(g.ttProgram.get(), g.ttProgramLength);
  });
  starts.insert(at);  // the end tag
  return starts;
}

TEST(GlyphStream, CutStreamsAreRefusedInsideParts) {
  GLYPH g(2);
  FillGlyph(&g);
  std::vector<uint8> bytes = WriteGlyph(g);
  std::set<size_t> starts = PartStarts(g);
  // The end tag is the last byte, so the sum of the parts must land exactly on it. Otherwise the
  // loop below would judge the cuts by wrong offsets.
  ASSERT_EQ(*starts.rbegin(), bytes.size() - 1);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // A buffer of exactly the cut length, so that the sanitizers see any
    // read past it.
    std::vector<uint8> part(bytes.begin(), bytes.begin() + cut);
    GLYPH back(1);
    BYTESTREAM s;
    s.Attach(part.empty() ? nullptr : part.data(), int32(cut));
    int r = back.ReadStream(&s);
    // A stream that stops between two parts is accepted even without the end tag, for example at
    // cut 4, right after the signature. Cuts 0 to 3 and cuts behind a tag or inside a body are
    // refused.
    EXPECT_EQ(r, starts.count(cut) ? 1 : 0) << "cut at " << cut;
  }
}

TEST(GlyphStream, DamagedCountsAreRefused) {
  GLYPH g(1);
  // A component count far beyond the bytes.
  std::vector<uint8> comps = {1, 9, 7, 1, 5, 255, 0x7F, 0, 0, 0, 139, 15};
  // 255 introduces a four-byte value, high byte first, so the count is 0x7F000000 while two bytes
  // are left.
  EXPECT_EQ(ReadGlyph(&g, comps, comps.size()), 0);
  // A kerning count far beyond the bytes.
  std::vector<uint8> kern = {1, 9, 7, 1, 6, 255, 0x10, 0, 0, 0, 15};
  EXPECT_EQ(ReadGlyph(&g, kern, kern.size()), 0);
  // A program longer than the stream.
  std::vector<uint8> prog = {1, 9, 7, 1, 10, 250, 0, 1, 2, 3};
  // 250, 0 means 3 * 256 + 0 + 108 = 876 program bytes, and three follow.
  EXPECT_EQ(ReadGlyph(&g, prog, prog.size()), 0);
  // A name longer than the reader keeps is cut, not overrun.
  std::vector<uint8> name = {1, 9, 7, 1, 1, 247, 192};  // 300 characters
  name.insert(name.end(), 300, 'x');
  name.push_back(15);
  EXPECT_EQ(ReadGlyph(&g, name, name.size()), 1);
  EXPECT_EQ(std::strlen(g.GetName()), size_t(glyphstream::kMaxName));
  // An outline part after the metrics that changes the master count.
  std::vector<uint8> order = {1, 9, 7, 1, 2, 140, 140, 8, 141, 139, 139, 15};
  // The metrics were read for one master and the outline then announces two (141), so the metrics
  // would no longer match the glyph.
  EXPECT_EQ(ReadGlyph(&g, order, order.size()), 0);
}

TEST(GlyphStream, ReadingKeepsTheCompanionParts) {
  GLYPH g(1);
  g.image.Create(16, 4);
  g.imageRect.Set(0, 0, 100, 25);
  g.AddUnicode(0x41);
  std::vector<uint8> bytes = {1, 9, 7, 1, 1, 140, 65, 15};
  ASSERT_EQ(ReadGlyph(&g, bytes, bytes.size()), 1);
  EXPECT_EQ(g.image.width, 16);
  EXPECT_EQ(g.imageRect.xmax, 100);
  EXPECT_EQ(g.GetUnicode(0), 0xFFFF);  // the Unicode list travels beside the stream
}

TEST(GlyphStream, CompanionForms) {
  // Selection: 33 nodes with 0 and 32 selected; 32 nodes with only 31.
  GLYPH g(1);
  Move(g, 0, 0);
  for (int i = 1; i < 33; ++i) Line(g, i, 0);
  g.GetNode(0)->header |= nSELECTED;
  g.GetNode(32)->header |= nSELECTED;
  BYTESTREAM s;
  s.Create(16);
  s.growable = 1;
  ASSERT_EQ(g.WriteSelection(&s), 1);
  // Nodes are packed 32 to an Int, lowest bit first. Node 0 is bit 0 of the first Int and node 32
  // is bit 0 of the second, so both are 1.
  EXPECT_EQ(Bytes(s), (std::vector<uint8>{140, 140}));
  GLYPH h(1);
  Move(h, 0, 0);
  for (int i = 1; i < 32; ++i) Line(h, i, 0);
  h.GetNode(31)->header |= nSELECTED;
  BYTESTREAM t;
  t.Create(16);
  t.growable = 1;
  h.WriteSelection(&t);
  // Bit 31 alone is 0x80000000, which takes the five-byte form.
  EXPECT_EQ(Bytes(t), (std::vector<uint8>{255, 128, 0, 0, 0}));
  // Reading unselects first.
  h.GetNode(3)->header |= nSELECTED;
  BYTESTREAM r;
  r.Attach(t.data, t.Length());
  EXPECT_EQ(h.ReadSelection(&r), 1);
  EXPECT_EQ(h.SelectedCount(), 1);
  EXPECT_TRUE(h.GetNode(31)->header & nSELECTED);
  // Too few groups: overrun.
  BYTESTREAM cut;
  cut.Attach(t.data, 0);
  // g has 33 nodes and so needs two Ints, but this stream holds none.
  EXPECT_EQ(g.ReadSelection(&cut), 0);

  // Background image with its box.
  GLYPH a(1);
  BYTESTREAM none;
  none.Create(8);
  none.growable = 1;
  EXPECT_EQ(a.WriteImage(&none), 0);
  EXPECT_EQ(none.Length(), 0);
  a.image.Create(20, 3);
  a.image.SetBit(3, 1, false);
  a.imageRect.Set(-5, -6, 70, 80);
  BYTESTREAM img;
  img.Create(8);
  img.growable = 1;
  EXPECT_EQ(a.WriteImage(&img), 1);
  GLYPH b(1);
  BYTESTREAM in;
  in.Attach(img.data, img.Length());
  EXPECT_EQ(b.ReadImage(&in), 1);
  EXPECT_EQ(b.imageRect.xmin, -5);
  EXPECT_EQ(b.imageRect.ymax, 80);
  EXPECT_EQ(b.image.width, 20);
  EXPECT_FALSE(b.image.IsBackground(3, 1));
  EXPECT_TRUE(b.image.IsBackground(4, 1));
  BYTESTREAM cutImage;
  cutImage.Attach(img.data, img.Length() - 1);
  EXPECT_EQ(b.ReadImage(&cutImage), 0);

  // Metrics form: per master Int advance, Int vertical advance.
  GLYPH m(2);
  m.metrics[0] = SPOINT(1, 2);
  m.metrics[1] = SPOINT(3, -4);
  BYTESTREAM ms;
  ms.Create(8);
  ms.growable = 1;
  m.WriteMetrics(&ms);
  EXPECT_EQ(Bytes(ms), (std::vector<uint8>{140, 141, 142, 135}));
}

}  // namespace
