/*
 * Passes bitmap strikes, some built in memory and some written byte by byte, through the data
 * table and its location table, and checks offsets, order and error codes. The two tables work as
 * a pair that meets in one font: writing the data table fills the location records, and reading it
 * needs the location table to be read and in the font beforehand. The fixture supplies a 20-glyph
 * font with both tables empty.
 */
#include "formats/truetype/ttf_bitmap.h"

#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_glyf.h"

using namespace tttest;

namespace {

std::unique_ptr<TTBitglyphTable> Glyph(uint16 id, uint16 width, uint16 height, uint8 shift = 0) {
  auto g = std::make_unique<TTBitglyphTable>();
  g->glyphId = id;
  g->width = width;
  g->height = height;
  g->depthShift = shift;
  // Rows are padded to whole 16-bit words: width 10 at one bit per pixel takes 2 bytes, width 17
  // takes 4, and width 4 with shift 3 is 32 bits and takes 4.
  g->rowBytes = uint16((((uint32(width) << shift) + 15) / 16) * 2);
  g->bits.assign(size_t(g->rowBytes) * height, 0);
  for (size_t i = 0; i < g->bits.size(); ++i) g->bits[i] = uint8(0x5A ^ (i * 37) ^ id);
  // bits past the width are not part of the glyph
  uint32 used = uint32(width) << shift;
  // The tests compare whole rows, so stray bits in the padding could make equal images look
  // different after a round trip.
  for (uint32 y = 0; y < height; ++y)
    for (uint32 x = used; x < g->rowBytes * 8u; ++x)
      g->bits[y * g->rowBytes + x / 8] &= uint8(~(0x80 >> (x % 8)));
  g->advance = int16(width + 1);
  g->bearingX = 1;
  g->bottom = -2;
  return g;
}

struct BitmapFont : ::testing::Test {
  TTF font{0};
  ebdtTABLE* ebdt = nullptr;
  eblcTABLE* eblc = nullptr;
  void SetUp() override {
    font.Glyf()->CreateGlyphs(20);
    ebdt = PutTable(font, TTK_EBDT, new ebdtTABLE(&font));
    eblc = PutTable(font, TTK_EBLC, new eblcTABLE(&font));
    ebdt->ResetState();
    eblc->ResetState();
  }
};

}  // namespace

TEST_F(BitmapFont, StrikesAreLaidOutInRunsOfGlyphs) {
  // The gap between 7 and 10 splits the glyphs into two runs, each with its own index subtable.
  for (uint16 id : {5, 6, 7, 10, 11}) ebdt->AddBitmapGlyph(Glyph(id, 10, 3), 16, 1);
  std::vector<uint8> data = TableBytes(*ebdt);
  ASSERT_EQ(ebdt->error, 0);
  ASSERT_EQ(eblc->RecordCount(), 1);
  TTbitmapSizeTable* rec = eblc->Record(0);
  EXPECT_EQ(rec->startGlyphIndex, 5);
  EXPECT_EQ(rec->endGlyphIndex, 11);
  ASSERT_EQ(rec->ChildCount(), 2);
  IndexSubTableArray* a = rec->Subtable(0);
  IndexSubTableArray* b = rec->Subtable(1);
  EXPECT_EQ(a->firstGlyphIndex, 5);
  EXPECT_EQ(a->lastGlyphIndex, 7);
  EXPECT_EQ(b->firstGlyphIndex, 10);
  EXPECT_EQ(a->indexFormat, 3);
  EXPECT_EQ(a->imageFormat, 1);
  // Three glyphs need four offsets, because the last one marks the end of the run.
  EXPECT_EQ(a->offsets, (std::vector<int32>{0, 11, 22, 33}));  // 5 metric bytes + 3 rows of 2
  EXPECT_EQ(a->imageDataOffset, 4u);
  EXPECT_EQ(b->imageDataOffset, 4u + 33);
  EXPECT_EQ(data.size(), 4u + 55);
  // Read back through both tables.
  std::vector<uint8> loc = TableBytes(*eblc);
  TTF back(0);
  back.Glyf()->CreateGlyphs(20);
  auto ram = Stream(loc);
  auto* eblc2 = PutTable(back, TTK_EBLC, new eblcTABLE(&back, uint32(loc.size()), 0, 0));
  eblc2->ReadFrom(ram.get());
  ASSERT_EQ(eblc2->error, 0);
  auto ebdt2 = TableFrom<ebdtTABLE>(&back, data);
  ASSERT_EQ(ebdt2->error, 0);
  ASSERT_EQ(ebdt2->StrikeCount(), 1);
  TTBitmapTable* s = ebdt2->Strike(0);
  ASSERT_EQ(s->GlyphCount(), 5);
  for (int32 i = 0; i < 5; ++i) {
    TTBitglyphTable* g = s->Glyph(i);
    TTBitglyphTable* o = ebdt->Strike(0)->Glyph(i);
    EXPECT_EQ(g->glyphId, o->glyphId);
    EXPECT_EQ(g->rowBytes, 2);
    EXPECT_EQ(g->bits, o->bits);
    EXPECT_EQ(g->bottom, -2);
    EXPECT_EQ(g->advance, 11);
  }
}

TEST_F(BitmapFont, StrikeOrderAndInvalidGlyphs) {
  ebdt->AddBitmapGlyph(Glyph(1, 4, 4), 16, 1);
  ebdt->AddBitmapGlyph(Glyph(1, 4, 4, 3), 12, 8);
  ebdt->AddBitmapGlyph(Glyph(1, 4, 4), 12, 1);
  ASSERT_EQ(ebdt->StrikeCount(), 3);
  // Strikes are sorted by ppem and then by bit depth, so the order here is 12/1, 12/8, 16/1
  // although 16/1 was added first.
  EXPECT_EQ(ebdt->Strike(0)->ppem, 12);
  EXPECT_EQ(ebdt->Strike(0)->bitDepth, 1);
  EXPECT_EQ(ebdt->Strike(1)->bitDepth, 8);
  // The same glyph again replaces its data.
  ebdt->AddBitmapGlyph(Glyph(1, 6, 2), 12, 1);
  EXPECT_EQ(ebdt->Strike(0)->GlyphCount(), 1);
  EXPECT_EQ(ebdt->Strike(0)->Glyph(0)->width, 6);
  // Valid indexes end at 19. The test expects the bad index to show as error 3 once the table has
  // been written.
  ebdt->AddBitmapGlyph(Glyph(20, 4, 4), 12, 1);  // glyph 20 of a 20-glyph font
  TableBytes(*ebdt);
  EXPECT_EQ(ebdt->error, 3);
}

TEST_F(BitmapFont, BitAlignedImagesAndFormat5Sizes) {
  // Image format 2 (bit-aligned): width 17, height 2 takes 5 bytes.
  BinWriter d;
  d.U32BE(0x00020000);
  d.U8(2), d.U8(17), d.I16BE(0), d.U8(18);                     // metrics: h w bx by adv
  d.U8(0xFF), d.U8(0xFF), d.U8(0xC0), d.U8(0x00), d.U8(0x80);  // rows of 17 bits
  BinWriter l;
  l.U32BE(0x00020000), l.U32BE(1);
  // The index array starts at 56, after the 8-byte header and the 48-byte size record.
  l.U32BE(56), l.U32BE(8 + 8 + 12), l.U32BE(1), l.U32BE(0);
  l.Zeros(24);
  l.U16BE(3), l.U16BE(3), l.U8(12), l.U8(12), l.U8(1), l.U8(1);
  l.U16BE(3), l.U16BE(3), l.U32BE(8);                           // array entry
  l.U16BE(1), l.U16BE(2), l.U32BE(4), l.U32BE(0), l.U32BE(10);  // format 1 offsets
  TTF f(0);
  f.Glyf()->CreateGlyphs(4);
  auto ram = Stream(l.Buffer());
  auto* lt = PutTable(f, TTK_EBLC, new eblcTABLE(&f, uint32(l.Buffer().size()), 0, 0));
  lt->ReadFrom(ram.get());
  ASSERT_EQ(lt->error, 0);
  auto dt = TableFrom<ebdtTABLE>(&f, d.Buffer());
  ASSERT_EQ(dt->error, 0);
  TTBitglyphTable* g = dt->Strike(0)->Glyph(0);
  EXPECT_EQ(g->rowBytes, 4);
  // Row 0 takes the first 17 bits, all ones. Row 1 starts at the second bit of 0xC0, so its first
  // bit is 1, and the top bit of the last byte lands at pixel 15, which gives 0x80, 0x01. Both
  // rows are then padded to 4 bytes.
  EXPECT_EQ(g->bits, (std::vector<uint8>{0xFF, 0xFF, 0x80, 0, 0x80, 0x01, 0x00, 0}));
  EXPECT_EQ(g->bottom, -2 + 0);
  EXPECT_EQ(g->advance, 18);
  // An offset past the data makes the tables inconsistent: no strikes.
  std::vector<uint8> bad = l.Buffer();
  // The last four bytes are the end offset of the glyph, 10 in the good table, while the whole
  // data table has just 14 bytes.
  PutU32BE(&bad[bad.size() - 4], 900);
  auto ram2 = Stream(bad);
  lt->SetEntry(uint32(bad.size()), 0, 0);
  lt->ReadFrom(ram2.get());
  auto dt2 = TableFrom<ebdtTABLE>(&f, d.Buffer());
  EXPECT_EQ(dt2->error, 3);
  EXPECT_EQ(dt2->StrikeCount(), 0);
  // Format 5 index subtable size with 3 glyphs.
  IndexSubTableArray five;
  five.indexFormat = 5;
  five.numGlyphs = 3;
  // The fixed fields take 24 bytes and three glyph ids take 6; 30 is padded to 32, and the 8 bytes
  // of the array entry make 40.
  EXPECT_EQ(five.Size() + 8, 40u);
  // Every truncation of the location table reads without a crash.
  for (size_t n = 0; n < l.Buffer().size(); ++n) {
    std::vector<uint8> part(l.Buffer().begin(), l.Buffer().begin() + long(n));
    auto r = Stream(part);
    lt->SetEntry(uint32(n), 0, 0);
    lt->ReadFrom(r.get());
    EXPECT_TRUE(lt->error == 0 || lt->error == 3 || lt->error == 4);
  }
}
