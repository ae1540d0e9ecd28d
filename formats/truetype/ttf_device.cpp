/*
 * Converts five small font tables between their big-endian bytes and plain fields. A Read fetches
 * the table body through PrepareRead and ReadTableData and parses it with a BinReader; a Write
 * recomputes counts and offsets from the vectors or glyphs and passes one BinWriter to WriteBlock.
 * The hdmx and LTSH code takes its glyph count from the children of the font's glyph table, so
 * that table has to be filled before they are read or written. Results are reported through the
 * inherited error field, which is also the return value.
 */
#include "formats/truetype/ttf_device.h"

#include <algorithm>
#include <cstring>

#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "model/binio.h"

namespace {

// Gives 0 when the table has no font or the font has no glyph table, so callers treat that case as
// a font without glyphs.
int32 GlyphCount(const TTF_TABLE* table) {
  TTF* font = table->Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  return glyf ? glyf->ChildCount() : 0;
}

}  // namespace

// ---- hdmx ----

void hdmxTABLE::ResetState() {
  // The state becomes kTTReset, not kTTEmpty, and TTF::Write leaves out just the empty ones: a
  // table reset here still counts as one to write.
  state = kTTReset;
  error = 0;
  version = 0;
  numRecords = 0;
  sizeDeviceRecord = 0;
  records.clear();
}

// Records are cleared before anything can fail, so an early return leaves no records from a
// previous read.
int32 hdmxTABLE::Read() {
  numRecords = 0;
  records.clear();
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  const uint32 n = uint32(GlyphCount(this));
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  if (!r.ok()) return error = TTERR_SHORT;
  // Returns without setting an error: the table then simply has no records.
  if (version > 256) return error;
  int16 count = r.I16BE();
  if (count < 0 || count > 2048) return error;  // read as having no records
  sizeDeviceRecord = r.U32BE();
  if (!r.ok()) return error = TTERR_SHORT;
  // A record size up to 64 passes here whatever the glyph count; above that it may be at most
  // twice the count. With 100 glyphs 200 passes and 201 gives a table without records.
  if (sizeDeviceRecord > 64 && sizeDeviceRecord > 2 * n) return error;
  // Every record must hold its two header bytes and one width per glyph.
  if (count > 0 &&
      (sizeDeviceRecord < 2 + n || uint64(sizeDeviceRecord) * uint64(count) > r.Left()))
    return error = TTERR_SHORT;
  records.resize(size_t(count));
  for (TTDeviceRecord& rec : records) {
    size_t start = r.Pos();
    rec.pixelSize = r.U8();
    rec.maxWidth = r.U8();
    rec.widths.resize(n);
    r.Bytes(rec.widths.data(), n);
    // Jumps by the declared size, not by the bytes consumed, to skip the padding. With 9 glyphs,
    // 11 bytes are used of a 12-byte record and one is skipped.
    r.Seek(start + sizeDeviceRecord);
  }
  // Set last, so that the early returns above leave 0 together with the empty vector.
  numRecords = count;
  return error;
}

int32 hdmxTABLE::Write() {
  if (!PrepareWrite()) return error;
  const uint32 n = uint32(GlyphCount(this));
  // Two header bytes plus one width per glyph, rounded up to a multiple of 4: 9 or 10 glyphs give
  // 12, 11 glyphs give 16.
  sizeDeviceRecord = (n + 5) & ~3u;
  numRecords = int16(records.size());
  BinWriter w;
  w.U16BE(version);
  w.I16BE(numRecords);
  w.U32BE(sizeDeviceRecord);
  for (const TTDeviceRecord& rec : records) {
    size_t start = w.Pos();
    w.U8(rec.pixelSize);
    w.U8(rec.maxWidth);
    // The widths of the glyphs the record has, 0 for the others and the
    // padding of the record.
    const size_t known = std::min<size_t>(n, rec.widths.size());
    w.Bytes(rec.widths.data(), known);
    w.Zeros(n - known);
    if (w.Pos() - start < sizeDeviceRecord) w.Zeros(sizeDeviceRecord - (w.Pos() - start));
  }
  WriteBlock(w);
  return error;
}

// ---- LTSH ----

void ltshTABLE::ResetState() {
  // The thresholds in the glyphs are left as they are; this table owns nothing but its version.
  state = kTTReset;
  error = 0;
  version = 0;
}

// Stores the thresholds straight into the glyph objects, which is why TTF::Read loads 'glyf'
// before 'LTSH'.
int32 ltshTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  uint16 numGlyphs = r.U16BE();
  if (!r.ok()) return error = TTERR_SHORT;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (glyf == nullptr) return error;
  const int32 count = glyf->ChildCount();
  for (int32 i = 0; i < count; ++i) {
    auto* g = static_cast<TTGLYPH*>(glyf->Child(i));
    // Glyphs beyond the table's own count get 1, and surplus entries are ignored. With 3 entries
    // and 5 glyphs, glyphs 3 and 4 get 1.
    g->linearThreshold = i < numGlyphs ? r.U8() : 1;
  }
  // Tested after the loop, so glyphs have already been assigned when a short table is reported.
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

int32 ltshTABLE::Write() {
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  // Leaves before PrepareWrite, so without a filled glyph table no bytes are produced.
  if (glyf == nullptr || glyf->state == kTTEmpty) return error;
  if (!PrepareWrite()) return error;
  const int32 count = glyf->ChildCount();
  BinWriter w;
  w.U16BE(version);
  w.U16BE(uint16(count));
  for (int32 i = 0; i < count; ++i) w.U8(static_cast<TTGLYPH*>(glyf->Child(i))->linearThreshold);
  WriteBlock(w);
  return error;
}

// ---- VDMX ----

void vdmxTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = 0;
  numRatios = 0;
  numRecs = 0;
  ratios.clear();
  groups.clear();
}

// Reads the ratios, then their offsets, then the groups in file order, and turns the offsets into
// group indexes by comparing them with the position at which a group starts.
int32 vdmxTABLE::Read() {
  ratios.clear();
  groups.clear();
  numRatios = 0;
  numRecs = 0;
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  uint16 recs = r.U16BE();
  uint16 nRatios = r.U16BE();
  // Each ratio takes 6 bytes (with its offset) and each group at least 4.
  if (!r.ok() || uint64(nRatios) * 6 + uint64(recs) * 4 > r.Left()) return error = TTERR_SHORT;
  ratios.resize(nRatios);
  for (TTVdmxRatio& q : ratios) {
    q.bCharSet = r.U8();
    q.xRatio = r.U8();
    q.yStartRatio = r.U8();
    q.yEndRatio = r.U8();
    // Marks the ratio as not yet matched to a group; those still at -1 after the groups are read
    // are removed.
    q.group = -1;
  }
  // The offsets form an array of their own after the ratios, hence the second pass.
  for (TTVdmxRatio& q : ratios) q.offset = r.U16BE();
  // The ratios by offset, so that each group finds the ratios that name it
  // by a search rather than a pass over all of them.
  std::vector<std::pair<uint16, size_t>> byOffset;
  byOffset.reserve(ratios.size());
  for (size_t i = 0; i < ratios.size(); ++i) byOffset.emplace_back(ratios[i].offset, i);
  std::sort(byOffset.begin(), byOffset.end());
  groups.resize(recs);
  for (uint16 j = 0; j < recs && r.ok(); ++j) {
    // Offsets count from the table's start, as the reader's position does. With one ratio the
    // first group starts at 6 + 4 + 2 = 12. Being a size_t, a position above 65535 matches no
    // 16-bit offset.
    const size_t at = r.Pos();
    // The pair passed to the search is a dummy; the comparison looks at the position alone. The
    // loop then walks the whole run of equal offsets, since several ratios may share one group.
    for (auto k = std::lower_bound(byOffset.begin(), byOffset.end(),
                                   std::make_pair(uint16(0), size_t(0)),
                                   [at](const auto&a, const auto&) { return a.first < at; });
         k != byOffset.end() && k->first == at; ++k)
      ratios[k->second].group = int16(j);
    TTVdmxGroup& g = groups[j];
    g.offset = uint16(r.Pos());
    g.recs = r.U16BE();
    g.startsz = r.U8();
    g.endsz = r.U8();
    // An entry takes 6 bytes, so the count is checked before the vector is sized by it. Fail lets
    // the common test after the loop report the error.
    if (!r.ok() || uint64(g.recs) * 6 > r.Left()) {
      r.Fail();
      break;
    }
    g.entries.resize(g.recs);
    for (TTVdmxEntry& e : g.entries) {
      e.yPelHeight = r.U16BE();
      e.yMax = r.I16BE();
      e.yMin = r.I16BE();
    }
  }
  if (!r.ok()) {
    ratios.clear();
    groups.clear();
    return error = TTERR_SHORT;
  }
  // A ratio that names no group start is dropped; the last ratio takes its
  // place.
  for (size_t i = 0; i < ratios.size();) {
    // The index moves on just for a kept ratio, so the one moved into a gap is tested too. Ratios
    // A, B, C with A unmatched become C, B.
    if (ratios[i].group >= 0) {
      ++i;
      continue;
    }
    ratios[i] = ratios.back();
    ratios.pop_back();
  }
  numRatios = int16(ratios.size());
  numRecs = recs;
  return error;
}

int32 vdmxTABLE::Write() {
  if (!PrepareWrite()) return error;
  numRatios = int16(ratios.size());
  numRecs = uint16(groups.size());
  // The offsets stand before the groups in the file, so group positions are worked out first. Two
  // ratios put the first group at 6 + 12 = 18; if it has 3 entries, the next starts at 18 + 4 + 18
  // = 40.
  uint32 at = 6 + 6 * uint32(ratios.size());
  for (TTVdmxGroup& g : groups) {
    g.recs = uint16(g.entries.size());
    if (at > 0xFFFF) return error = TTERR_DATA;  // beyond the reach of the 16-bit offsets
    g.offset = uint16(at);
    at += 4 + 6 * uint32(g.recs);
  }
  BinWriter w;
  w.U16BE(version);
  w.U16BE(numRecs);
  w.U16BE(uint16(numRatios));
  for (const TTVdmxRatio& q : ratios) {
    w.U8(q.bCharSet);
    w.U8(q.xRatio);
    w.U8(q.yStartRatio);
    w.U8(q.yEndRatio);
  }
  for (TTVdmxRatio& q : ratios) {
    // A ratio whose group index is out of range is written with offset 0.
    q.offset = q.group >= 0 && size_t(q.group) < groups.size() ? groups[size_t(q.group)].offset : 0;
    w.U16BE(q.offset);
  }
  for (const TTVdmxGroup& g : groups) {
    w.U16BE(g.recs);
    w.U8(g.startsz);
    w.U8(g.endsz);
    for (const TTVdmxEntry& e : g.entries) {
      w.U16BE(e.yPelHeight);
      w.I16BE(e.yMax);
      w.I16BE(e.yMin);
    }
  }
  // Some sanitizers add a ratio's offset to the end of the offset array, not
  // to the table's start, and refuse a table that this sum reaches the end
  // of. Zero bytes after the groups keep a table with a small last group
  // readable for them; readers that follow the offsets never see them.
  uint32 reach = 0;
  for (const TTVdmxRatio& q : ratios) reach = std::max<uint32>(reach, q.offset);
  // One ratio and one group with one entry end at byte 22, while the sum is 12 + 12 + 1 = 25, so 3
  // zero bytes follow.
  const uint32 needed = 6 + 6 * uint32(ratios.size()) + reach + 1;
  if (w.Pos() < needed) w.Zeros(needed - w.Pos());
  WriteBlock(w);
  return error;
}

// ---- gasp ----

void gaspTABLE::ResetState() {
  state = kTTReset;
  error = 0;
  version = 0;
  numRanges = 0;
  ranges.clear();
}

int32 gaspTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  uint16 n = r.U16BE();
  // A range takes 4 bytes; the check keeps a false count from sizing the vector.
  if (!r.ok() || uint64(n) * 4 > r.Left()) return error = TTERR_SHORT;
  if (n != 0) {
    ranges.resize(n);
    for (TTGaspRange& g : ranges) {
      g.rangeMaxPPEM = r.U16BE();
      g.rangeGaspBehavior = r.U16BE();
    }
  }
  numRanges = uint16(ranges.size());
  return error;
}

int32 gaspTABLE::Write() {
  if (!PrepareWrite()) return error;
  // The count follows the vector, so an edit to the ranges needs no separate update of numRanges.
  numRanges = uint16(ranges.size());
  BinWriter w;
  w.U16BE(version);
  w.U16BE(numRanges);
  for (const TTGaspRange& g : ranges) {
    w.U16BE(g.rangeMaxPPEM);
    w.U16BE(g.rangeGaspBehavior);
  }
  WriteBlock(w);
  return error;
}

// ---- PCLT ----

void pcltTABLE::ResetState() {
  // Builds defaults from the font's other tables, so 'head' and 'hhea' should hold their values
  // before this is called.
  state = kTTReset;
  error = 0;
  TTF* font = Font();
  headTABLE* head = font ? font->Head() : nullptr;
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(TTK_hhea)) : nullptr;
  const uint32 u = head ? head->unitsPerEm : 2048;  // without a header: its default
  version = 0x00010000;
  fontNumber = 0;
  // The fraction is cut off: 2048 units give 1372.
  pitch = uint16(uint32(u * 0.67));
  xHeight = uint16(u / 2);
  style = 0;
  typeFamily = 0;
  // Without an 'hhea' table three quarters of the em stand in: 1536 for 2048 units.
  capHeight = hhea ? uint16(hhea->ascender) : uint16(u * 3 / 4);
  symbolSet = 926;
  std::memset(typeface, ' ', sizeof typeface);
  characterComplement[0] = 0xFE;
  std::memset(characterComplement + 1, 0xFF, 7);
  // Copies exactly six characters; the field has no terminating zero.
  std::memcpy(fileName, "   R00", 6);
  strokeWeight = 0;
  widthType = 0;
  serifStyle = 0;
  reserved = 0;
}

int32 pcltTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  BinReader r(body.data(), body.size());
  version = r.U32BE();
  fontNumber = r.U32BE();
  pitch = r.U16BE();
  xHeight = r.U16BE();
  style = r.U16BE();
  typeFamily = r.U16BE();
  capHeight = r.U16BE();
  symbolSet = r.U16BE();
  r.Bytes(typeface, 16);
  r.Bytes(characterComplement, 8);
  r.Bytes(fileName, 6);
  strokeWeight = r.I8();
  widthType = r.I8();
  serifStyle = r.U8();
  reserved = r.U8();
  // The fields have fixed sizes, so a single test at the end is enough. On a short table the
  // fields have been assigned all the same.
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

int32 pcltTABLE::Write() {
  if (!PrepareWrite()) return error;
  BinWriter w;
  w.U32BE(version);
  w.U32BE(fontNumber);
  w.U16BE(pitch);
  w.U16BE(xHeight);
  w.U16BE(style);
  w.U16BE(typeFamily);
  w.U16BE(capHeight);
  w.U16BE(symbolSet);
  w.Bytes(typeface, 16);
  w.Bytes(characterComplement, 8);
  w.Bytes(fileName, 6);
  // The cast keeps the bit pattern: -1 is stored as 0xFF and read back as -1.
  w.U8(uint8(strokeWeight));
  w.U8(uint8(widthType));
  w.U8(serifStyle);
  w.U8(reserved);
  WriteBlock(w);
  return error;
}
