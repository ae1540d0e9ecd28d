/*
 * Reads and writes embedded bitmap strikes: the location table says where each glyph image lies,
 * the data table holds the images, and a third table lists scaled strikes. Reading goes from
 * location records to images, so the location table must be filled before the data table is read.
 * Writing goes the other way: laying out the data rebuilds the location records, so those must be
 * written afterwards. Strikes stay sorted by size and depth and glyphs by index, because the
 * lookups are binary searches.
 */
#include "formats/truetype/ttf_bitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "formats/truetype/ttf_glyf.h"
#include "model/binio.h"

namespace {

constexpr uint32 kVersion2 = 0x00020000;

// log2 of a bit depth of 1, 2, 4 or 8; 0 for any other.
uint8 DepthShift(uint8 bitDepth) {
  // Tries 2, 4 and 8: a depth of 4 matches 1 << 2 and gives 2. A width shifted left by this number
  // is the bit length of a row.
  for (uint8 shift = 1; shift <= 3; ++shift)
    if (bitDepth == 1u << shift) return shift;
  return 0;
}

// Sorts a node's children with `less`, keeping equal ones in their order.
template <class T, class Less>
void SortChildren(TTObject* node, Less less) {
  // The sort moves the owning pointers and not the objects, so raw pointers to children stay valid
  // across it.
  std::stable_sort(node->children.begin(), node->children.end(),
                   [&](const std::unique_ptr<TTObject>& a, const std::unique_ptr<TTObject>& b) {
                     // The casts are unchecked, so every child of the node must really be a T.
                     return less(static_cast<const T*>(a.get()), static_cast<const T*>(b.get()));
                   });
}

}  // namespace

// ---- strike ----

TTBitglyphTable* TTBitmapTable::FindGlyph(uint16 glyphId) const {
  // A binary search, valid only while the children are in glyph order; code that changes glyph
  // indexes in place has to call SortGlyphs before the next lookup.
  auto it = std::lower_bound(children.begin(), children.end(), glyphId,
                             [](const std::unique_ptr<TTObject>& g, uint16 id) {
                               return static_cast<TTBitglyphTable*>(g.get())->glyphId < id;
                             });
  // The search stops at the first index not below the wanted one, which may be past the end or
  // belong to another glyph.
  if (it == children.end()) return nullptr;
  auto* g = static_cast<TTBitglyphTable*>(it->get());
  return g->glyphId == glyphId ? g : nullptr;
}

void TTBitmapTable::SortGlyphs() {
  SortChildren<TTBitglyphTable>(this, [](const TTBitglyphTable* a, const TTBitglyphTable* b) {
    return a->glyphId < b->glyphId;
  });
  state = kTTChanged;
}

// Keeps one record per glyph index. An existing record takes over the new metrics and bits and
// stays at its address and position; otherwise the new glyph is inserted in order.
void TTBitmapTable::AddGlyph(std::unique_ptr<TTBitglyphTable> glyph) {
  state = kTTChanged;
  if (TTBitglyphTable* old = FindGlyph(glyph->glyphId)) {
    old->rowBytes = glyph->rowBytes;
    old->height = glyph->height;
    old->width = glyph->width;
    old->advance = glyph->advance;
    old->bearingX = glyph->bearingX;
    old->bottom = glyph->bottom;
    // Swapping avoids a copy of the image; the old bits are freed together with the incoming
    // glyph.
    old->bits.swap(glyph->bits);
    old->depthShift = glyph->depthShift;
    return;
  }
  // The first glyph with a larger index (glyphs are kept sorted).
  auto at = std::upper_bound(children.begin(), children.end(), glyph->glyphId,
                             [](uint16 id, const std::unique_ptr<TTObject>& g) {
                               return id < static_cast<const TTBitglyphTable*>(g.get())->glyphId;
                             });
  InsertChild(std::move(glyph), int32(at - children.begin()));
}

// ---- index subtables ----

uint32 IndexSubTableArray::Size() const {
  // A reversed range counts as no glyphs instead of wrapping to a huge number.
  const uint32 count =
      lastGlyphIndex >= firstGlyphIndex ? lastGlyphIndex - firstGlyphIndex + 1u : 0;
  switch (indexFormat) {
    case kIndexOffsets32:
      // One offset more than there are glyphs, because the end of each image is the start of the
      // next: 3 glyphs take 8 + 16 = 24 bytes.
      return 8 + 4 * (count + 1);
    case kIndexConstantSize:
      return 8 + 12;
    case kIndexOffsets16:
      // Two-byte offsets are rounded up to a multiple of 4: 4 glyphs have 5 offsets, 10 bytes,
      // padded to 12, for a total of 20.
      return 8 + ((2 * (count + 1) + 3) & ~3u);
    case kIndexSparse:
      // The glyph count is followed by one pair per glyph and a closing pair that marks the end of
      // the last image.
      return 8 + 4 + 4 * (numGlyphs + 1);
    case kIndexSparseConstant:
      // The 16 bytes are the image size, 8 bytes of metrics and the glyph count; 3 glyph ids take
      // 6 bytes, padded to 8.
      return 8 + 16 + ((2 * numGlyphs + 3) & ~3u);
    default:
      return 8;
  }
}

// ---- EBLC ----

eblcTABLE::eblcTABLE(int32 kind, TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE(GetTableKind(kind)->tag, font, length, checksum, offset), kind(kind) {}

void eblcTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = kVersion2;
}

// Parses the size records, each with its array of index subtables, into child objects. Several
// readers run side by side: one on the size records, one on the current array and one on the
// current subtable, so following an offset does not lose the place in the outer list.
int32 eblcTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  RemoveChildren();
  BinReader r(body.data(), body.size());
  version = r.U32BE();
  numSizes = r.U32BE();
  // Every offset, count and size is checked against the table; a table that
  // fails any check is kept empty, with error 3.
  bool ok = r.ok() && numSizes <= r.Left() / 48;
  // Strikes may share index subtables, but not without bound.
  uint64 entries = kEntryBudgetBase + kEntryBudgetPerByte * body.size();
  // Charges work against a budget that grows with the table size. The comparison comes before the
  // subtraction because the unsigned budget would otherwise wrap.
  auto spend = [&](uint64 n) {
    if (n > entries) return false;
    entries -= n;
    return true;
  };
  for (uint32 s = 0; ok && s < numSizes; ++s) {
    auto* rec = Adopt(std::make_unique<TTbitmapSizeTable>());
    if (!rec) {
      ok = false;
      break;
    }
    rec->indexSubTableArrayOffset = r.U32BE();
    rec->indexTablesSize = r.U32BE();
    rec->numberOfIndexSubTables = r.U32BE();
    rec->colorRef = r.U32BE();
    r.Bytes(rec->hori, 12);
    r.Bytes(rec->vert, 12);
    rec->startGlyphIndex = r.U16BE();
    rec->endGlyphIndex = r.U16BE();
    rec->ppemX = r.U8();
    rec->ppemY = r.U8();
    rec->bitDepth = r.U8();
    rec->flags = r.I8();
    // Limits the array reader to the bytes from the offset to the end of the table. The min()
    // keeps the subtraction from wrapping when the offset lies beyond the end.
    BinReader a = r.Sub(rec->indexSubTableArrayOffset,
                        body.size() - std::min<size_t>(rec->indexSubTableArrayOffset, body.size()));
    if (!r.ok() || !a.ok() || rec->numberOfIndexSubTables > a.Left() / 8) {
      ok = false;
      break;
    }
    for (uint32 k = 0; ok && k < rec->numberOfIndexSubTables; ++k) {
      auto* sub = rec->Adopt(std::make_unique<IndexSubTableArray>());
      if (!sub) {
        ok = false;
        break;
      }
      sub->firstGlyphIndex = a.U16BE();
      sub->lastGlyphIndex = a.U16BE();
      sub->additionalOffsetToIndexSubtable = a.U32BE();
      // The subtable offset counts from the start of the strike's array, not from the table.
      // Adding in 64 bits keeps two large 32-bit offsets from wrapping back into range.
      uint64 at = uint64(rec->indexSubTableArrayOffset) + sub->additionalOffsetToIndexSubtable;
      if (!a.ok() || sub->lastGlyphIndex < sub->firstGlyphIndex || at > body.size()) {
        ok = false;
        break;
      }
      BinReader t(body.data(), body.size());
      t.Seek(size_t(at));
      sub->indexFormat = t.U16BE();
      sub->imageFormat = t.U16BE();
      sub->imageDataOffset = t.U32BE();
      const uint32 count = uint32(sub->lastGlyphIndex) - sub->firstGlyphIndex + 1;
      // The range is charged even for formats that store nothing per glyph: a constant-size
      // subtable of 20 bytes can cover 65536 glyphs, and ebdtTABLE::Read makes a record for each.
      if (!spend(count)) {
        ok = false;
        break;
      }
      switch (sub->indexFormat) {
        case kIndexOffsets32:
        case kIndexOffsets16: {
          const size_t item = sub->indexFormat == kIndexOffsets32 ? 4 : 2;
          // Glyphs 10 to 12 make a count of 3 and need 4 offsets. Dividing what is left avoids a
          // multiplication, and the check precedes the resize.
          if (t.Left() / item < count + 1) {
            ok = false;
            break;
          }
          sub->offsets.resize(count + 1);
          for (int32& o : sub->offsets) o = item == 4 ? t.I32BE() : t.U16BE();
          // Offsets must not be negative or decrease. ebdtTABLE::Read relies on this when it
          // converts them to unsigned and takes the difference of two neighbours as an image.
          for (uint32 i = 0; i < count; ++i)
            if (sub->offsets[i] < 0 || sub->offsets[i] > sub->offsets[i + 1]) ok = false;
          sub->numGlyphs = count;
          break;
        }
        case kIndexConstantSize:
          sub->imageSize = t.U32BE();
          t.Bytes(sub->bigMetrics, 8);
          break;
        case kIndexSparse: {
          sub->numGlyphs = t.U32BE();
          // Uses >= because the list holds one pair more than numGlyphs. The glyphs are charged to
          // the budget apart from the range, since this count is independent of it.
          if (!t.ok() || sub->numGlyphs >= t.Left() / 4 || !spend(sub->numGlyphs)) {
            ok = false;
            break;
          }
          sub->glyphOffsets.resize(sub->numGlyphs + 1);
          for (auto& p : sub->glyphOffsets) {
            p.glyph = t.U16BE();
            p.offset = t.U16BE();
          }
          // The same rule as for plain offsets: the start of an image may not lie after its end.
          for (uint32 i = 0; i < sub->numGlyphs; ++i)
            if (sub->glyphOffsets[i].offset > sub->glyphOffsets[i + 1].offset) ok = false;
          break;
        }
        case kIndexSparseConstant: {
          sub->imageSize = t.U32BE();
          t.Bytes(sub->bigMetrics, 8);
          sub->numGlyphs = t.U32BE();
          // Here there is no closing entry, so a count that exactly fills the remaining bytes is
          // accepted.
          if (!t.ok() || sub->numGlyphs > t.Left() / 2 || !spend(sub->numGlyphs)) {
            ok = false;
            break;
          }
          sub->glyphIds.resize(sub->numGlyphs);
          for (uint16& id : sub->glyphIds) id = t.U16BE();
          break;
        }
        default:
          break;  // an index format without data of its own here
      }
      if (!t.ok()) ok = false;
    }
  }
  // One bad record discards all strikes, so no reader of this table sees a half-filled list.
  if (!ok) {
    RemoveChildren();
    error = TTERR_DATA;
    return error;
  }
  // The order is by vertical size and then depth, the same as ebdtTABLE keeps its strikes in.
  SortChildren<TTbitmapSizeTable>(this, [](const TTbitmapSizeTable* a, const TTbitmapSizeTable* b) {
    return a->ppemY != b->ppemY ? a->ppemY < b->ppemY : a->bitDepth < b->bitDepth;
  });
  state = kTTRead;
  return error;
}

// Writes in two passes, first all size records and then the subtable arrays they point to. The
// offsets in the first pass are predicted from Size(), and the offset, size and count fields of
// the records are overwritten with the new values.
int32 eblcTABLE::Write() {
  if (!PrepareWrite()) return error;
  const uint32 n = uint32(ChildCount());
  BinWriter w;
  w.U32BE(version);
  w.U32BE(n);
  // The first array follows the 8-byte header and the 48-byte size records: with 2 strikes it
  // starts at 8 + 96 = 104.
  uint32 arrays = 8 + 48 * n;
  for (uint32 i = 0; i < n; ++i) {
    TTbitmapSizeTable* rec = Record(int32(i));
    rec->indexSubTableArrayOffset = arrays;
    rec->numberOfIndexSubTables = uint32(rec->ChildCount());
    // Each subtable contributes its own size and 8 bytes for its array entry: subtables of 16 and
    // 20 bytes make 24 + 28 = 52.
    rec->indexTablesSize = 0;
    for (int32 k = 0; k < rec->ChildCount(); ++k)
      rec->indexTablesSize += rec->Subtable(k)->Size() + 8;
    arrays += rec->indexTablesSize;
    w.U32BE(rec->indexSubTableArrayOffset);
    w.U32BE(rec->indexTablesSize);
    w.U32BE(rec->numberOfIndexSubTables);
    w.U32BE(rec->colorRef);
    w.Bytes(rec->hori, 12);
    w.Bytes(rec->vert, 12);
    w.U16BE(rec->startGlyphIndex);
    w.U16BE(rec->endGlyphIndex);
    w.U8(rec->ppemX);
    w.U8(rec->ppemY);
    w.U8(rec->bitDepth);
    w.U8(uint8(rec->flags));
  }
  for (uint32 i = 0; i < n; ++i) {
    TTbitmapSizeTable* rec = Record(int32(i));
    const uint32 count = uint32(rec->ChildCount());
    // The subtables start behind the entries of this array. With two of them, of 16 and 20 bytes,
    // the first lies at 16 and the second at 32.
    uint32 at = 8 * count;
    for (uint32 k = 0; k < count; ++k) {
      IndexSubTableArray* sub = rec->Subtable(int32(k));
      sub->additionalOffsetToIndexSubtable = at;
      w.U16BE(sub->firstGlyphIndex);
      w.U16BE(sub->lastGlyphIndex);
      w.U32BE(at);
      at += sub->Size();
    }
    for (uint32 k = 0; k < count; ++k) {
      IndexSubTableArray* sub = rec->Subtable(int32(k));
      // Remembered so that the loop after the switch can fill the subtable with zeros up to
      // Size(), which keeps the following offsets right.
      const size_t start = w.Pos();
      const uint32 glyphs = sub->lastGlyphIndex >= sub->firstGlyphIndex
                                ? sub->lastGlyphIndex - sub->firstGlyphIndex + 1u
                                : 0;
      w.U16BE(sub->indexFormat);
      w.U16BE(sub->imageFormat);
      w.U32BE(sub->imageDataOffset);
      switch (sub->indexFormat) {
        case kIndexOffsets32:
          for (uint32 j = 0; j <= glyphs; ++j)
            w.I32BE(j < sub->offsets.size() ? sub->offsets[j] : 0);
          break;
        case kIndexConstantSize:
          w.U32BE(sub->imageSize);
          w.Bytes(sub->bigMetrics, 8);
          break;
        case kIndexOffsets16:
          for (uint32 j = 0; j <= glyphs; ++j)
            w.U16BE(j < sub->offsets.size() ? uint16(sub->offsets[j]) : 0);
          // An odd number of 16-bit offsets gets one more zero to end on a 4-byte boundary, as
          // Size() assumes.
          if ((glyphs + 1) % 2) w.U16BE(0);
          break;
        case kIndexSparse:
          w.U32BE(sub->numGlyphs);
          for (uint32 j = 0; j <= sub->numGlyphs; ++j) {
            // Entries beyond the end of the list are written as zeros, so the length always
            // follows numGlyphs, the value Size() uses.
            IndexSubTableArray::GlyphOffset p = j < sub->glyphOffsets.size()
                                                    ? sub->glyphOffsets[j]
                                                    : IndexSubTableArray::GlyphOffset{0, 0};
            w.U16BE(p.glyph);
            w.U16BE(p.offset);
          }
          break;
        case kIndexSparseConstant:
          w.U32BE(sub->imageSize);
          w.Bytes(sub->bigMetrics, 8);
          w.U32BE(sub->numGlyphs);
          for (uint32 j = 0; j < sub->numGlyphs; ++j)
            w.U16BE(j < sub->glyphIds.size() ? sub->glyphIds[j] : 0);
          if (sub->numGlyphs % 2) w.U16BE(0);
          break;
        default:
          break;
      }
      while (w.Pos() - start < sub->Size()) w.U8(0);
    }
  }
  WriteBlock(w);
  return error;
}

// ---- EBDT ----

ebdtTABLE::ebdtTABLE(int32 kind, TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE(GetTableKind(kind)->tag, font, length, checksum, offset), kind(kind) {}

// Finds the location table that belongs to this kind of data table; null when there is no font or
// no such table.
eblcTABLE* ebdtTABLE::Location() const {
  TTF* font = Font();
  return font ? dynamic_cast<eblcTABLE*>(font->GetTable(LocationKind())) : nullptr;
}

void ebdtTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = kVersion2;
}

TTBitmapTable* ebdtTABLE::FindStrike(uint8 ppem, uint8 bitDepth) const {
  // Packs size and depth into one number that sorts like SortStrikes: size 12 at depth 4 gives 12
  // * 256 + 4 = 3076. The two orders must agree or the search misses strikes.
  auto key = [](uint8 p, uint8 d) { return (uint32(p) << 8) | d; };
  auto it = std::lower_bound(children.begin(), children.end(), key(ppem, bitDepth),
                             [&](const std::unique_ptr<TTObject>& s, uint32 k) {
                               auto* t = static_cast<TTBitmapTable*>(s.get());
                               return key(t->ppem, t->bitDepth) < k;
                             });
  if (it == children.end()) return nullptr;
  auto* t = static_cast<TTBitmapTable*>(it->get());
  return t->ppem == ppem && t->bitDepth == bitDepth ? t : nullptr;
}

void ebdtTABLE::SortStrikes() {
  SortChildren<TTBitmapTable>(this, [](const TTBitmapTable* a, const TTBitmapTable* b) {
    return a->ppem != b->ppem ? a->ppem < b->ppem : a->bitDepth < b->bitDepth;
  });
}

// Adds a glyph to the strike of the given size and depth, creating the strike if needed. The glyph
// must come with its own depthShift set, since LayOut computes row lengths from that and not from
// the strike's depth.
void ebdtTABLE::AddBitmapGlyph(std::unique_ptr<TTBitglyphTable> glyph, uint8 ppem,
                               uint8 bitDepth) {
  TTBitmapTable* strike = FindStrike(ppem, bitDepth);
  if (strike == nullptr) {
    auto made = std::make_unique<TTBitmapTable>();
    made->ppem = ppem;
    made->bitDepth = bitDepth;
    strike = Adopt(std::move(made));
    if (!strike) return;
    state = kTTChanged;
    // A new strike lands wherever Adopt puts it, so the order is restored at once for the next
    // FindStrike. The pointer stays good because only the owning pointers move.
    SortStrikes();
  }
  strike->AddGlyph(std::move(glyph));
}

namespace {

// Reads one glyph's image (metrics and rows) at `at`, bounded by `limit`.
// False when the image does not lie inside.
bool ReadGlyphImage(const std::vector<uint8>& body, size_t at, size_t limit, uint16 imageFormat,
                    const uint8* indexMetrics, TTBitglyphTable* g) {
  if (limit > body.size() || at > limit) return false;
  BinReader r(body.data(), limit);
  // Since the reader ends at the limit, positions count from the start of the table and no read
  // can run into the next image.
  r.Seek(at);
  uint8 m[8] = {};
  bool bitAligned = false;
  switch (imageFormat) {
    case kImageSmallBytes:
    case kImageSmallBits:
      r.Bytes(m, 5);
      bitAligned = imageFormat == kImageSmallBits;
      break;
    case kImageBigBytes:
    case kImageBigBits:
      r.Bytes(m, 8);
      bitAligned = imageFormat == kImageBigBits;
      break;
    // This format stores no metrics with the image; they come from the index subtable and are
    // shared by its glyphs.
    case kImageSharedMetricsBits:
      std::memcpy(m, indexMetrics, 8);
      bitAligned = true;
      break;
    default:
      return true;  // an image format not handled: the record stays empty
  }
  if (!r.ok()) return false;
  g->height = m[0];
  g->width = m[1];
  g->bearingX = int8(m[2]);
  // Stores the lower edge instead of the upper one: a top at 8 with a height of 10 gives -2.
  // LayOut adds the height back when it writes.
  g->bottom = int16(int8(m[3]) - int16(m[0]));
  g->advance = m[4];
  const uint32 bitsPerRow = uint32(g->width) << g->depthShift;
  // Rows are kept in whole 16-bit units: 17 pixels at 1 bit take 4 bytes, 5 pixels at 4 bits are
  // 20 bits and take 4 as well.
  g->rowBytes = uint16((bitsPerRow + 15) / 16 * 2);
  // A glyph without pixels, such as a space, is valid and keeps its metrics with no bits.
  if (g->width == 0 || g->height == 0) return true;
  g->bits.assign(size_t(g->height) * g->rowBytes, 0);
  if (!bitAligned) {
    // In the data a row ends on a byte and not on a 16-bit unit, so a row of 17 bits takes 3 bytes
    // and the fourth byte in memory stays 0.
    const uint32 stride = (bitsPerRow + 7) / 8;
    if (r.Left() < size_t(stride) * g->height) return false;
    for (uint32 y = 0; y < g->height; ++y) r.Bytes(&g->bits[size_t(y) * g->rowBytes], stride);
    return true;
  }
  // Bit-aligned rows follow each other without padding, so only the whole image is rounded up to
  // bytes: 3 rows of 5 bits are 15 bits, 2 bytes.
  const uint64 totalBits = uint64(bitsPerRow) * g->height;
  if (r.Left() < (totalBits + 7) / 8) return false;
  const uint8* src = r.Here();
  for (uint32 y = 0; y < g->height; ++y) {
    uint8* row = &g->bits[size_t(y) * g->rowBytes];
    const uint64 base = uint64(y) * bitsPerRow;
    for (uint32 x = 0; x < bitsPerRow; ++x) {
      const uint64 b = base + x;
      // Copies bit by bit, highest bit first. In an image 5 bits wide, row 1 starts at bit 5 of
      // the first source byte and lands at bit 0 of its own row. The target was cleared before, so
      // only set bits need writing.
      if (src[b >> 3] & (0x80 >> (b & 7))) row[x >> 3] |= uint8(0x80 >> (x & 7));
    }
  }
  return true;
}

}  // namespace

// Builds the strikes by walking the records of the location table, which therefore has to hold its
// records already. eblcTABLE::Read has checked the offsets against each other; here they are
// checked against the size of this table.
int32 ebdtTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  RemoveChildren();
  BinReader r(body.data(), body.size());
  version = r.U32BE();
  if (!r.ok()) {
    error = body.empty() ? 0 : 3;
    return error;
  }
  auto* eblc = Location();
  // Without a location table the images cannot be found, so only the version is taken.
  if (eblc == nullptr) return error;
  bool ok = true;
  // Strikes may share image data, but the bitmaps made from it stay within
  // a multiple of the table's size.
  size_t bitsBudget = kBitsBudgetPerByte * body.size() + kBitsBudgetBase;
  for (int32 s = 0; ok && s < eblc->RecordCount(); ++s) {
    TTbitmapSizeTable* rec = eblc->Record(s);
    auto strike = std::make_unique<TTBitmapTable>();
    strike->ppem = rec->ppemY;
    strike->bitDepth = rec->bitDepth;
    strike->ascender = int8(rec->hori[0]);
    strike->descender = int8(rec->hori[1]);
    std::memcpy(strike->lineMetrics, rec->hori, 12);
    std::memcpy(strike->vertLineMetrics, rec->vert, 12);
    const uint8 shift = DepthShift(rec->bitDepth);
    // The strike's glyphs in the order read; sorted once at the end.
    std::vector<std::unique_ptr<TTBitglyphTable>> read;
    // Reads one image and charges its bits to the budget; a failure clears ok, which ends all the
    // loops around it.
    auto add = [&](uint16 id, size_t at, size_t limit, uint16 imageFormat, const uint8* metrics) {
      auto g = std::make_unique<TTBitglyphTable>();
      g->glyphId = id;
      g->depthShift = shift;
      if (!ReadGlyphImage(body, at, limit, imageFormat, metrics, g.get()) ||
          g->bits.size() > bitsBudget) {
        ok = false;
        return;
      }
      bitsBudget -= g->bits.size();
      read.push_back(std::move(g));
    };
    for (int32 k = 0; ok && k < rec->ChildCount(); ++k) {
      IndexSubTableArray* sub = rec->Subtable(k);
      const uint64 base = sub->imageDataOffset;
      const uint32 count = uint32(sub->lastGlyphIndex) - sub->firstGlyphIndex + 1;
      switch (sub->indexFormat) {
        case kIndexOffsets32:
        case kIndexOffsets16:
          for (uint32 i = 0; ok && i < count; ++i) {
            // Equal offsets mark a glyph that has no image in this strike.
            if (sub->offsets[i] == sub->offsets[i + 1]) continue;
            uint64 at = base + uint64(sub->offsets[i]), end = base + uint64(sub->offsets[i + 1]);
            if (end > body.size())
              ok = false;
            else
              add(uint16(sub->firstGlyphIndex + i), size_t(at), size_t(end), sub->imageFormat,
                  sub->bigMetrics);
          }
          break;
        case kIndexConstantSize:
          for (uint32 i = 0; ok && i < count; ++i) {
            // The product is formed in 64 bits, as glyph number times image size can exceed 32.
            uint64 at = base + uint64(i) * sub->imageSize, end = at + sub->imageSize;
            if (end > body.size())
              ok = false;
            else
              add(uint16(sub->firstGlyphIndex + i), size_t(at), size_t(end), sub->imageFormat,
                  sub->bigMetrics);
          }
          break;
        case kIndexSparse:
          for (uint32 i = 0; ok && i < sub->numGlyphs; ++i) {
            const auto& p = sub->glyphOffsets[i];
            if (p.offset == sub->glyphOffsets[i + 1].offset) continue;
            uint64 at = base + p.offset, end = base + sub->glyphOffsets[i + 1].offset;
            if (end > body.size())
              ok = false;
            else
              add(p.glyph, size_t(at), size_t(end), sub->imageFormat, sub->bigMetrics);
          }
          break;
        case kIndexSparseConstant:
          for (uint32 i = 0; ok && i < sub->numGlyphs; ++i) {
            uint64 at = base + uint64(i) * sub->imageSize, end = at + sub->imageSize;
            if (end > body.size())
              ok = false;
            else
              add(sub->glyphIds[i], size_t(at), size_t(end), sub->imageFormat, sub->bigMetrics);
          }
          break;
        default:
          break;
      }
    }
    // As AddGlyph leaves them: sorted by glyph index, a later image of the
    // same glyph in place of the earlier one.
    std::stable_sort(read.begin(), read.end(),
                     [](const std::unique_ptr<TTBitglyphTable>& a,
                        const std::unique_ptr<TTBitglyphTable>& b) {
                       return a->glyphId < b->glyphId;
                     });
    for (size_t i = 0; i < read.size(); ++i) {
      // The sort is stable, so among equal indexes the last one was read last; the earlier ones
      // are skipped here and freed with the list.
      if (i + 1 < read.size() && read[i + 1]->glyphId == read[i]->glyphId) continue;
      strike->AddChild(std::move(read[i]));
    }
    strike->state = kTTChanged;
    AddChild(std::move(strike));
  }
  if (!ok) {
    // Inconsistent bitmap data: the font goes on without its strikes.
    RemoveChildren();
    error = TTERR_DATA;
    return error;
  }
  SortStrikes();
  state = kTTRead;
  return error;
}

// Lays out the bitmap data of the strikes and rebuilds the EBLC records.
bool ebdtTABLE::LayOut() {
  imageData.clear();
  TTF* font = Font();
  auto* eblc = Location();
  if (eblc == nullptr) return true;
  eblc->RemoveChildren();
  glyfTABLE* glyf = font->Glyf();
  // With no 'glyf' table the count is 0, so any strike that has glyphs fails the check below.
  const uint32 glyphCount = glyf ? uint32(glyf->ChildCount()) : 0;
  BinWriter data;
  for (int32 s = 0; s < StrikeCount(); ++s) {
    TTBitmapTable* strike = Strike(s);
    // Empty strikes get no record; the code below reads the first and last glyph and needs at
    // least one.
    if (strike->GlyphCount() == 0) continue;
    auto rec = std::make_unique<TTbitmapSizeTable>();
    std::memcpy(rec->hori, strike->lineMetrics, 12);
    rec->hori[0] = uint8(strike->ascender);
    rec->hori[1] = uint8(strike->descender);
    std::memcpy(rec->vert, strike->vertLineMetrics, 12);
    rec->ppemX = rec->ppemY = strike->ppem;
    rec->bitDepth = strike->bitDepth;
    rec->flags = 1;  // horizontal metrics
    // Glyph indexes must exist in the font and appear once, in order.
    for (int32 i = 0; i < strike->GlyphCount(); ++i) {
      uint16 id = strike->Glyph(i)->glyphId;
      if (id >= glyphCount || (i > 0 && id <= strike->Glyph(i - 1)->glyphId)) return false;
    }
    rec->startGlyphIndex = strike->Glyph(0)->glyphId;
    rec->endGlyphIndex = strike->Glyph(strike->GlyphCount() - 1)->glyphId;
    // One index subtable for each run of consecutive glyph indexes.
    for (int32 i = 0; i < strike->GlyphCount();) {
      int32 j = i + 1;
      while (j < strike->GlyphCount() &&
             strike->Glyph(j)->glyphId == strike->Glyph(j - 1)->glyphId + 1)
        ++j;
      auto sub = std::make_unique<IndexSubTableArray>();
      sub->firstGlyphIndex = strike->Glyph(i)->glyphId;
      sub->lastGlyphIndex = strike->Glyph(j - 1)->glyphId;
      sub->imageFormat = kImageSmallBytes;
      // Write puts the 4-byte version in front of this data, hence the 4 added to the position.
      sub->imageDataOffset = uint32(data.Pos()) + 4;
      sub->numGlyphs = uint32(j - i);
      sub->offsets.reserve(size_t(j - i) + 1);
      const size_t start = data.Pos();
      for (int32 k = i; k < j; ++k) {
        TTBitglyphTable* g = strike->Glyph(k);
        sub->offsets.push_back(int32(data.Pos() - start));
        // A glyph without a usable image still gets its 5 bytes of metrics, with zero size and its
        // advance. That keeps its offset different from the next one, as equal offsets would mean
        // that the strike lacks the glyph.
        const bool image = !g->bits.empty() && g->width && g->height && g->rowBytes;
        data.U8(image ? uint8(g->height) : 0);
        data.U8(image ? uint8(g->width) : 0);
        data.U8(image ? uint8(g->bearingX) : 0);
        // Turns the lower edge back into the upper one: -2 with a height of 10 is written as 8.
        data.U8(image ? uint8(g->bottom + g->height) : 0);
        data.U8(uint8(g->advance));
        if (!image) continue;
        // Only the used bytes of a row are written, without its 16-bit padding: 3 of the 4 bytes
        // for 17 pixels at 1 bit.
        const size_t stride = ((uint32(g->width) << g->depthShift) + 7) / 8;
        for (uint32 y = 0; y < g->height; ++y) {
          const size_t row = size_t(y) * g->rowBytes;
          for (size_t b = 0; b < stride; ++b)
            data.U8(b < g->rowBytes && row + b < g->bits.size() ? g->bits[row + b] : 0);
        }
      }
      sub->offsets.push_back(int32(data.Pos() - start));
      // The offsets only grow, so the last one decides for all: up to 65535 they fit format 3 with
      // 16-bit offsets, beyond that format 1 with 32-bit ones is needed.
      sub->indexFormat = sub->offsets.back() < 65536 ? 3 : 1;
      rec->AddChild(std::move(sub));
      i = j;
    }
    eblc->AddChild(std::move(rec));
    eblc->state = kTTChanged;
  }
  imageData.swap(data.Buffer());
  return true;
}

// LayOut runs first and replaces the records of the location table, so that table has to be
// written after this one to match the data. With no image data no block is written.
int32 ebdtTABLE::Write() {
  if (!PrepareWrite()) return error;
  if (!LayOut()) {
    error = TTERR_DATA;
    return error;
  }
  if (imageData.empty()) return error;
  BinWriter w;
  w.U32BE(version);
  w.Bytes(imageData.data(), imageData.size());
  WriteBlock(w);
  return error;
}

// ---- EBSC ----

void ebscTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = kVersion2;
}

int32 ebscTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  RemoveChildren();
  BinReader r(body.data(), body.size());
  version = r.U32BE();
  uint32 n = r.U32BE();
  // Each record takes 28 bytes: two sets of 12 bytes of line metrics and four sizes. Checking the
  // count up front means the loop cannot run past the data.
  if (!r.ok() || n > r.Left() / 28) return error = TTERR_DATA;
  for (uint32 i = 0; i < n; ++i) {
    auto s = std::make_unique<TTbitmapScaleTable>();
    r.Bytes(s->hori, 12);
    r.Bytes(s->vert, 12);
    s->ppemX = r.U8();
    s->ppemY = r.U8();
    s->substitutePpemX = r.U8();
    s->substitutePpemY = r.U8();
    s->state = kTTChanged;
    AddChild(std::move(s));
  }
  state = kTTRead;
  return error;
}

// Writes the records in their present order, field by field as Read takes them, with the count
// taken from the children and not from the value once read.
int32 ebscTABLE::Write() {
  if (!PrepareWrite()) return error;
  BinWriter w;
  w.U32BE(version);
  w.U32BE(uint32(ChildCount()));
  for (const std::unique_ptr<TTObject>& child : children) {
    auto* s = static_cast<TTbitmapScaleTable*>(child.get());
    w.Bytes(s->hori, 12);
    w.Bytes(s->vert, 12);
    w.U8(s->ppemX);
    w.U8(s->ppemY);
    w.U8(s->substitutePpemX);
    w.U8(s->substitutePpemY);
  }
  WriteBlock(w);
  return error;
}
