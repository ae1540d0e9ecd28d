/*
 * Checks the path of glyphs from one font through a clipboard block into another. Copy collects
 * glyphs in a CLIPBOARD and writes a block; Paste reads it, resolves each glyph for the target
 * font, places it, and then repairs the references between the pasted glyphs. References inside
 * the collection travel as positions and those outside it as names, while a decomposed copy of a
 * composite stands by for targets that cannot use the references. Other tests cover refused and
 * damaged blocks, the older block form and the system clipboard.
 */
#include "model/clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/font_fixture.h"
#include "platform/clipboard_formats.h"
#include "platform/sysclipboard.h"

using namespace fonttest;

namespace {

// Builds a square of four nodes with x as the margin on both sides, so the width is size + 2 * x:
// 600 for x 50 and size 500. All masters get the same coordinates.
GLYPH* Square(const char* name, int x, int size, int masters = 1) {
  GLYPH* g = MakeGlyph(name, {}, masters, int16(size + 2 * x));
  auto at = [&](int px, int py) { return std::vector<SPOINT>(size_t(masters), SPOINT{int16(px), int16(py)}); };
  AddNode(g, nMOVE, at(x, 0));
  AddNode(g, nLINE, at(x + size, 0));
  AddNode(g, nLINE, at(x + size, size));
  AddNode(g, nLINE, at(x, size));
  return g;
}

// kernGlyphs and kernValues run in parallel: each partner has one row holding a value per master.
// The row width is fixed when kernValues is created, so it has to match g->masters.
void Kern(GLYPH* g, int32 right, int16 value) {
  if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  g->kernGlyphs.Append(&right, 1);
  std::vector<int16> v(size_t(g->masters), value);
  g->kernValues->Append(v.data(), 1);
}

struct Block {
  HEAPBYTES bytes;
  uint8* data = nullptr;
  int32 length = 0;
};

// Copies the font's glyphs of the given indices, as the font window does.
void Copy(const FONT& from, std::vector<int32> indices, Block* out,
          uint32 token = CLIPBOARD::ProcessToken()) {
  CLIPBOARD clip;
  // The order of indices sets the positions in the block, and the font index is kept with each
  // glyph as its source.
  for (int32 i : indices) clip.AddGlyph(from.GetGlyph(i), i);
  out->bytes = clip.Write(&out->length, token, &from);
  out->data = out->bytes.get();
}

// A paste that appends every glyph and fixes the references between them;
// the target's indices of the pasted glyphs.
std::vector<int32> Paste(FONT& to, const Block& block, bool* ok = nullptr) {
  CLIPBOARD clip;
  const bool read = clip.Read(block.length, block.data, CLIPBOARD::ProcessToken(), &to);
  if (ok) *ok = read;
  std::vector<int32> placed;
  for (int32 p = 0; p < clip.glyphs.count; ++p) {
    // This has to come before Take, which moves the glyph out of the collection for the target
    // font.
    clip.GetGlyph(p, &to);  // its references resolved for the target
    const int32 index = to.AddGlyph(clip.glyphs.Take(p), 0);
    *clip.placedAt.At(p) = index;
    placed.push_back(index);
  }
  // Runs after the loop because a composite may come before its bases: with {2, 0, 1}, Aring at
  // position 0 points at positions 1 and 2, whose target indices are not yet known when it is
  // placed. placedAt supplies them.
  clip.FixCrossRefs();
  clip.Clear();
  return placed;
}

// Source: A (square), B (square), Aring = A + B, with kerning A-B and
// Aring-C (C only in the source).
void Source(FONT& f, int masters = 1) {
  // The order of the Put calls gives the indices used throughout: A 0, B 1, Aring 2, C 3.
  Put(f, Square("A", 50, 500, masters));
  Put(f, Square("B", 80, 300, masters));
  GLYPH* comp = MakeGlyph("Aring", {0xC5}, masters, 600);
  AddComponent(comp, 0);
  AddComponent(comp, 1, 100);
  Put(f, comp);
  Put(f, Square("C", 10, 100, masters));
  Kern(f.GetGlyph(0), 1, -30);
  Kern(f.GetGlyph(2), 3, -12);
}

}  // namespace

TEST(Clipboard, ACompositeAndItsBaseTravelByPosition) {
  Tables tables;
  FONT src;
  Source(src);
  Block block;
  Copy(src, {2, 0, 1}, &block);
  ASSERT_NE(block.data, nullptr);
  CLIPHEADER h;
  ASSERT_TRUE(CLIPBOARD::ReadHeader(block.data, block.length, &h));
  EXPECT_EQ(h.count, 4);  // Aring, its decomposed copy, A, B
  EXPECT_EQ(h.masters, 1);
  EXPECT_EQ(h.upm, 1000);
  EXPECT_EQ(h.fontSerial, src.serial);
  {
    CLIPBOARD clip;
    ASSERT_TRUE(clip.Read(block.length, block.data, CLIPBOARD::ProcessToken(), &src));
    ASSERT_EQ(clip.glyphs.count, 3);
    const GLYPH* comp = clip.glyphs.items[0];
    ASSERT_NE(comp->components, nullptr);
    // The reference counts glyphs, not entries: A is position 1 although it is entry 2, since the
    // composite and its decomposed copy take entries 0 and 1.
    EXPECT_EQ(comp->components->items[0].glyph, CLIPBOARD::kCrossRef + 1);
    EXPECT_EQ(comp->components->items[1].glyph, CLIPBOARD::kCrossRef + 2);
    EXPECT_EQ(comp->kernGlyphs.count, 1);  // to C, by name
    EXPECT_EQ(clip.names.size(), 1u);
    EXPECT_STREQ(clip.names[0].get(), "C");
    EXPECT_EQ(clip.entryToGlyph.items[1], 0);  // the composite ends at entry 1
    EXPECT_EQ(clip.entryToGlyph.items[3], 2);
  }

  // Into another font of the same units per em: the composite points at the
  // pasted A and B; the pair to C goes, as the target has no C.
  FONT dst;
  // Occupies index 0, so that the pasted glyphs land on 1, 2 and 3 and a position left unconverted
  // would not pass for an index.
  Put(dst, Square("x", 0, 10));
  const std::vector<int32> at = Paste(dst, block);
  ASSERT_EQ(at.size(), 3u);
  const GLYPH* comp = dst.GetGlyph(at[0]);
  ASSERT_NE(comp->components, nullptr);
  EXPECT_EQ(Components(comp), (std::vector<int32>{at[1], at[2]}));
  EXPECT_EQ(comp->components->items[1].shift[0].x, 100);
  EXPECT_EQ(comp->kernGlyphs.count, 0);
  EXPECT_EQ(comp->kernValues, nullptr);
  EXPECT_EQ(KernPartners(dst.GetGlyph(at[1])), (std::vector<int32>{at[2]}));
  EXPECT_EQ(Unicodes(comp), (std::vector<int32>{0xC5}));
}

TEST(Clipboard, APartnerAfterACompositeUsesTheSamePositions) {
  Tables tables;
  FONT src;
  Source(src);
  // A's pair points at B, which comes after the composite and its copy.
  Block block;
  Copy(src, {2, 0, 1}, &block);
  FONT dst;
  const std::vector<int32> at = Paste(dst, block);
  EXPECT_EQ(std::string(dst.GetGlyph(at[1])->GetName()), std::string("A"));
  // B is position 2 but entry 3; taking the partner as an entry number would miss it.
  EXPECT_EQ(KernPartners(dst.GetGlyph(at[1])), (std::vector<int32>{at[2]}));
  EXPECT_STREQ(dst.GetGlyph(at[2])->GetName(), "B");
}

TEST(Clipboard, ReferencesOutsideTheCollectionGoByName) {
  Tables tables;
  FONT src;
  Source(src);
  Block block;
  Copy(src, {2}, &block);  // the composite without its bases
  // A font without A and B takes the decomposed copy.
  FONT bare;
  std::vector<int32> at = Paste(bare, block);
  ASSERT_EQ(at.size(), 1u);
  const GLYPH* g = bare.GetGlyph(at[0]);
  EXPECT_EQ(g->components, nullptr);
  EXPECT_EQ(g->count, 8);
  // A font with A, B and C: the references resolve to its glyphs.
  FONT full;
  // With C, B and A at 0, 1 and 2, the source indices 0 and 1 would point at C and B, so only a
  // lookup by name gives {2, 1}.
  Put(full, Square("C", 0, 10));
  Put(full, Square("B", 0, 10));
  Put(full, Square("A", 0, 10));
  at = Paste(full, block);
  g = full.GetGlyph(at[0]);
  EXPECT_EQ(Components(g), (std::vector<int32>{2, 1}));
  EXPECT_EQ(KernPartners(g), (std::vector<int32>{0}));
}

TEST(Clipboard, ForeignBlocksArriveDecomposed) {
  Tables tables;
  FONT src;
  Source(src);
  FONT full;
  Put(full, Square("A", 0, 10));
  Put(full, Square("B", 0, 10));
  {
    Block other;  // another running copy of the editor
    // XOR with a nonzero constant always gives a different token. The target has A and B, so the
    // missing components are due to the token alone.
    Copy(src, {2}, &other, CLIPBOARD::ProcessToken() ^ 0x5A5A5A5Au);
    std::vector<int32> at = Paste(full, other);
    EXPECT_EQ(full.GetGlyph(at[0])->components, nullptr);
    EXPECT_EQ(full.GetGlyph(at[0])->count, 8);
  }
  {
    Block block;
    Copy(src, {2, 0, 1}, &block);
    FONT big;
    big.info.upm = 2048;  // another units per em: scaling is the window's
    std::vector<int32> at = Paste(big, block);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(big.GetGlyph(at[0])->components, nullptr);
    EXPECT_EQ(big.GetGlyph(at[0])->count, 8);
    SRECT box;
    big.GetGlyph(at[0])->GetBoundingRect(&box, 0);
    // 550 is the right edge of A, 50 + 500; the shifted B ends at 80 + 300 + 100 = 480. Scaling to
    // 2048 units would have given about 1126.
    EXPECT_EQ(box.xmax, 550);  // outlines as they were, unscaled
  }
}

TEST(Clipboard, MasterCountsMustAgree) {
  Tables tables;
  FONT src;
  Source(src);
  Block block;
  Copy(src, {0}, &block);
  FONT two;
  two.axis->AddAxis("weight");
  CLIPHEADER h;
  ASSERT_TRUE(CLIPBOARD::ReadHeader(block.data, block.length, &h));
  EXPECT_NE(h.masters, two.Masters());
  CLIPBOARD clip;
  EXPECT_FALSE(clip.Read(block.length, block.data, CLIPBOARD::ProcessToken(), &two));
  EXPECT_EQ(clip.glyphs.count, 0);
}

TEST(Clipboard, EveryPartOfAGlyphComesBack) {
  Tables tables;
  FONT src;
  src.axis->AddAxis("weight");
  GLYPH* g = Square("A", 20, 400, 2);
  g->AddUnicode('A');
  g->AddUnicode(0x391);
  g->SetNote("a note");
  g->mark = 7;
  g->state = 0x1234;
  g->customData = {'x', 'y', 'z'};
  g->drawing = {9, 8};
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  std::strcpy(anchor.name, "top");
  anchor.x.value = 200;
  g->anchors->anchors.push_back(anchor);
  g->mask = std::make_unique<CONTOUR>(2);
  g->mask->Assign(*g);
  // The two masters get different values, so a reader that dropped or repeated one would be
  // noticed.
  g->maskMetrics[0] = SPOINT{300, 0};
  g->maskMetrics[1] = SPOINT{310, 5};
  g->rpoint = SPOINT{11, 12};
  g->hints = std::make_unique<GLYPHHINTS>(2);
  HLINK link{0, 3};
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g->hints->hLinks->Append(&link, 1);
  Put(src, g);
  Block block;
  Copy(src, {0}, &block);
  CLIPBOARD clip;
  ASSERT_TRUE(clip.Read(block.length, block.data, CLIPBOARD::ProcessToken(), &src));
  const GLYPH* r = clip.GetGlyph(0, &src);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->GetName(), "A");
  EXPECT_EQ(r->masters, 2);
  EXPECT_EQ(r->count, 4);
  EXPECT_EQ(Unicodes(r), (std::vector<int32>{'A', 0x391}));
  EXPECT_STREQ(r->note.get(), "a note");
  EXPECT_EQ(r->mark, 7);
  EXPECT_EQ(r->state, 0x1234u);
  ASSERT_EQ(r->customData.size(), 3u);
  EXPECT_EQ(std::memcmp(r->customData.data(), "xyz", 3), 0);
  ASSERT_EQ(r->drawing.size(), 2u);
  EXPECT_EQ(r->drawing[1], 8);
  ASSERT_NE(r->anchors, nullptr);
  EXPECT_EQ(r->anchors->FindAnchor("top", false), 0);
  ASSERT_NE(r->mask, nullptr);
  EXPECT_EQ(r->mask->count, 4);
  EXPECT_EQ(r->maskMetrics[1].x, 310);
  EXPECT_EQ(r->maskMetrics[1].y, 5);
  EXPECT_EQ(r->rpoint.x, 11);
  EXPECT_EQ(r->rpoint.y, 12);
  ASSERT_NE(r->hints, nullptr);
  ASSERT_NE(r->hints->hLinks, nullptr);
  EXPECT_EQ(r->hints->hLinks->items[0].node2, 3);
  EXPECT_EQ(r->undoKind, -1);
  EXPECT_EQ(clip.sources.items[0], 0);
}

TEST(Clipboard, DamagedBlocksAreRefused) {
  Tables tables;
  FONT src;
  Source(src);
  src.GetGlyph(0)->SetNote(std::string(3000, 'n').c_str());
  Block block;
  Copy(src, {2, 0, 1, 3}, &block);
  FONT dst;
  {
    CLIPBOARD clip;
    ASSERT_TRUE(clip.Read(block.length, block.data, CLIPBOARD::ProcessToken(), &dst));
    EXPECT_EQ(std::strlen(clip.glyphs.items[1]->note.get()), size_t(CLIPBOARD::kMaxText));
  }
  // Every truncation is refused and leaves nothing behind.
  for (int32 n = 0; n < block.length; ++n) {
    // Only n shrinks while the full data stays in memory, so the refusal has to come from checking
    // the length passed in.
    CLIPBOARD clip;
    EXPECT_FALSE(clip.Read(n, block.data, CLIPBOARD::ProcessToken(), &dst)) << n;
    EXPECT_EQ(clip.glyphs.count, 0);
  }
  // Flipped bytes never take the reader outside the block; what reads is
  // whole glyphs of the target's master count.
  std::mt19937 rng(5);
  std::vector<uint8> copy(block.data, block.data + block.length);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8> bad = copy;
    // The bound is drawn again each time the loop tests it, so a round overwrites between one and
    // four bytes of an undamaged copy.
    for (int k = 0; k < 1 + int(rng() % 4); ++k) bad[rng() % bad.size()] = uint8(rng());
    CLIPBOARD clip;
    if (clip.Read(int32(bad.size()), bad.data(), CLIPBOARD::ProcessToken(), &dst)) {
      for (int32 p = 0; p < clip.glyphs.count; ++p) {
        GLYPH* g = clip.GetGlyph(p, &dst);
        ASSERT_EQ(g->masters, 1);
        *clip.placedAt.At(p) = p;
      }
      clip.FixCrossRefs();
      for (int32 p = 0; p < clip.glyphs.count; ++p) {
        const GLYPH* g = clip.glyphs.items[p];
        if (!g->components) continue;
        for (int c = 0; c < g->components->count; ++c) {
          // A value at or above kCrossRef is a position not yet turned into an index; FixCrossRefs
          // must leave none, even for positions that the damage made up.
          EXPECT_LT(g->components->items[c].glyph, CLIPBOARD::kCrossRef);
        }
      }
    }
  }
  // A header that claims more than the block holds.
  BYTESTREAM s(64);
  // The first value is the count: a million entries, with nothing after the header.
  for (int32 v : {1000000, 1, 0, 0, 1000, 0}) s.PutInt(v);
  CLIPHEADER h;
  EXPECT_FALSE(CLIPBOARD::ReadHeader(s.data, s.Length(), &h));
}

TEST(Clipboard, OlderBlocksAndTheSystemClipboard) {
  Tables tables;
  FONT src;
  Source(src);
  // The older form: five header values, then entries only.
  BYTESTREAM s(4096);
  s.growable = 1;
  for (int32 v : {2, 1, 5, 6, 1000}) s.PutInt(v);
  CLIPBOARD::WriteEntry(&s, src.GetGlyph(0), 10);
  CLIPBOARD::WriteEntry(&s, src.GetGlyph(1), 11);
  CLIPBOARD old;
  CLIPHEADER h;
  ASSERT_TRUE(old.ReadOld(s.Length(), s.data, &h));
  EXPECT_EQ(h.token, 5u);
  EXPECT_EQ(old.glyphs.count, 2);
  EXPECT_EQ(old.sources.items[1], 11);
  // Partner 1 is the index of B in src; the source number 11 given to B when it was written plays
  // no part.
  EXPECT_EQ(KernPartners(old.GetGlyph(0, &src)), (std::vector<int32>{1}));

  RegisterPrivateClipboardFormats();
  CLIPBOARD out;
  out.AddGlyph(src.GetGlyph(2), 2);
  out.AddGlyph(src.GetGlyph(0), 0);
  ASSERT_TRUE(out.PutOnSystemClipboard(&src));
  EXPECT_TRUE(HasClipboardFormat(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]));
  CLIPBOARD in;
  ASSERT_TRUE(in.TakeFromSystemClipboard(&src, &h));
  // Aring counts twice, with its decomposed copy, and A once; the three entries give back only two
  // glyphs.
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(in.glyphs.count, 2);
  // Only the older form on the clipboard.
  ASSERT_TRUE(PutClipboardBlock(g_clipboardFormats[CF_KV_GLYPH_COLLECTION], s.data, s.Length()));
  ASSERT_TRUE(in.TakeFromSystemClipboard(&src, &h));
  // The same object takes a second block and the count is 2, not 4, so taking a block replaces
  // what was collected before.
  EXPECT_EQ(in.glyphs.count, 2);
  // 10 is the number given to the hand-written entry; the newer block would have shown 2 here.
  EXPECT_EQ(in.sources.items[0], 10);
}
