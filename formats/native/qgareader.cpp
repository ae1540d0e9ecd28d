/*
 * Reads a QGA file record by record into a FONT that the caller owns. ReadQGAFont resets the
 * stream and runs a QGAREADER, whose ReadAll hands each known block to a loop that runs up to that
 * block's own end marker. The qga::TABLES object is the shared state: hint lists, outline pieces,
 * character codes and extra names are put there as they are met and looked up later by index or
 * code. Order therefore matters: hint lists and pieces must come before the glyphs that use them,
 * and kerning pairs after both of their glyphs. Component codes and encoding names wait for
 * Complete, which runs after the end marker. A 0 from a step ends the read.
 */
#include "formats/native/qgareader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "formats/native/openstream.h"
#include "formats/native/qgfformat.h"
#include "model/bytestream.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/strings.h"

using namespace qga;

namespace qga {

// A code outside kExtraNameFirst .. kExtraNameEnd (both included) is ignored. A null or empty name
// clears the entry, so ExtraName then gives null for it.
void TABLES::SetExtraName(int32 code, const char* name) {
  if (code < kExtraNameFirst || code > kExtraNameEnd) return;
  const int32 i = code - kExtraNameFirst;
  extraNames[i] = name ? name : "";
  extraSet[i] = name && *name;
}

// Null means either a code out of range or a name not set. The pointer leads into the table's own
// string, so it must not be kept past the next SetExtraName for that code or past the table.
const char* TABLES::ExtraName(int32 code) const {
  if (code < kExtraNameFirst || code > kExtraNameEnd) return nullptr;
  const int32 i = code - kExtraNameFirst;
  return extraSet[i] ? extraNames[i].c_str() : nullptr;
}

}  // namespace qga

namespace {

// The bits go through an integer and memcpy because reading p as a float directly would break the
// alignment and aliasing rules.
float GetFloatLE(const uint8* p) {
  const uint32 bits = GetU32LE(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A stored float truncated toward zero; false when it is not a number or
// does not fit [lo, hi].
bool Truncate(double v, int32 lo, int32 hi, int32* out) {
  // This test must come first: comparisons with NaN are false, so a NaN would pass the range test
  // below and reach an undefined conversion.
  if (!std::isfinite(v)) return false;
  // The range applies to the truncated value: with hi = 32767, 32767.9 becomes 32767 and passes,
  // while 32768.0 is refused.
  const double t = std::trunc(v);
  if (t < double(lo) || t > double(hi)) return false;
  *out = int32(t);
  return true;
}

// The 16-bit sum that the format's arithmetic gives.
int16 Add16(int32 a, int32 b) { return int16(uint16(uint32(a) + uint32(b))); }

// Decodes point data into an outline, following references to shared pieces.
class POINTDECODER {
 public:
  // budget: the nodes the whole file may still decode (shared pieces let a
  // few bytes stand for many nodes, in every glyph that uses them).
  POINTDECODER(const TABLES& tables, CONTOUR* outline, int64* budget)
      : t(tables), out(outline), budget(budget) {}

  // 1 when the data was decoded whole; the outline then holds its nodes.
  int Decode(const uint8* data, size_t n) {
    last = SPOINT(0, 0);
    // One mark per piece in the table as it stands now; Run indexes it with the same index as
    // t.pieces.
    active.assign(t.pieces.size(), 0);
    return Run(data, n, 0, 0, 0);
  }

 private:
  const TABLES& t;
  CONTOUR* out;
  int64* budget;
  // End point of the last node appended, with offsets already added. A piece reference takes it as
  // the origin of the piece.
  SPOINT last;
  // Nodes of this outline alone, held against kMaxDecodedNodes; *budget is shared by the outlines
  // of the whole file.
  int32 nodes = 0;
  std::vector<uint8> active;  // pieces being decoded, to catch cycles

  // points[0] is the end point of the node; a curve has its two control points after it. Lines and
  // moves pass just the one point.
  bool Append(uint16 type, uint8 flags, const SPOINT* points) {
    // Counted before the node is stored: with *budget at 1 the node still fits and leaves 0, and
    // the next one is refused.
    if (++nodes > kMaxDecodedNodes || --*budget < 0) return false;
    // Room doubles, so that a long outline is not copied once per node.
    if (out->capacity - out->used < uint32(kMaxNodeBytes))
      out->Reserve(std::max<uint32>(out->used, 1024));
    // A NODE is laid over these raw bytes, hence the alignment. The zeroes leave defined values in
    // the parts that are not set below.
    alignas(8) uint8 buffer[kMaxNodeBytes] = {};
    NODE* node = reinterpret_cast<NODE*>(buffer);
    uint16 header = type;
    // When both flags are set, fixed wins and the node is not marked smooth.
    if (flags & kFlagFixed)
      header |= nFIXED;
    else if (flags & kFlagSmooth)
      header |= nSMOOTH;
    // The header must be in place before the loop, since PointCount has nothing else in the zeroed
    // buffer to tell a curve from a line.
    node->header = header;
    for (int j = 0; j < node->PointCount(); ++j) node->Point(j, 0, 1) = points[j];
    if (!out->AppendNodeRecord(node)) return false;
    last = points[0];
    return true;
  }

  // Decodes one run of records with (ox, oy) added to their coordinates; a piece is decoded by a
  // nested call. On 0 the nodes appended so far stay in the outline, so the callers decode into a
  // fresh CONTOUR and drop it on failure.
  int Run(const uint8* data, size_t n, int32 ox, int32 oy, int depth) {
    // Whole records only; a rest shorter than a record is ignored.
    BinReader cursor(data, n - n % kPointRecordSize);
    while (cursor.Left() > 0) {
      const POINTRECORD r = ReadRecord<POINTRECORD>(cursor);
      const int16 x = r.x;
      const uint8 flags = r.flags;
      // The sum wraps in 16 bits instead of failing: 32767 + 1 gives -32768.
      const SPOINT p(Add16(x, ox), Add16(r.y, oy));
      switch (flags & kPointKindMask) {
        case kPointLine:
          if (!Append(nLINE, flags, &p)) return 0;
          break;
        case kPointMove:
          if (!Append(nMOVE, flags, &p)) return 0;
          break;
        case kPointCurve: {
          // Three records: first control point, second, end point.
          if (cursor.Left() < 2 * size_t(kPointRecordSize)) return 0;
          const POINTRECORD r2 = ReadRecord<POINTRECORD>(cursor);
          const POINTRECORD r3 = ReadRecord<POINTRECORD>(cursor);
          // The kind with the curve point's number in the low two bits.
          constexpr uint8 kCurvePointMask = kPointKindMask | 3;
          // The three records must be numbered 1, 2, 3 in their low two bits, and the second and
          // third must be of the curve kind too. Otherwise a damaged curve would take the records
          // that follow it for its points.
          if ((flags & 3) != 1 || (r2.flags & kCurvePointMask) != (kPointCurve | 2) ||
              (r3.flags & kCurvePointMask) != (kPointCurve | 3))
            return 0;
          SPOINT points[3];
          points[1] = p;
          points[2] = SPOINT(Add16(r2.x, ox), Add16(r2.y, oy));
          // The file has the end point last, the node has it first.
          points[0] = SPOINT(Add16(r3.x, ox), Add16(r3.y, oy));
          // The fixed and smooth flags come from the first record; those of the other two are not
          // used.
          if (!Append(nCURVE, flags, points)) return 0;
          break;
        }
        case kPointPiece: {
          // For this kind x is a piece number, not a coordinate, so it is used without the offset.
          // Being a signed 16-bit value, it can name pieces 0 to 32767 only.
          const int32 index = x;
          if (index < 0 || size_t(index) >= t.pieces.size() || !t.pieceSet[size_t(index)]) return 0;
          // A piece met again while it is still being decoded would recurse without end. The mark
          // is cleared afterwards, so the same piece may be used several times one after another.
          if (active[size_t(index)] || depth >= kMaxPieceDepth) return 0;
          const std::vector<uint8>& piece = t.pieces[size_t(index)];
          active[size_t(index)] = 1;
          // The piece is placed at the current end point: with last at (100, 50), a record (10, 0)
          // in the piece lands on (110, 50). The offset is passed by value and stays fixed for the
          // whole piece, although last moves on with its nodes.
          const int ok = Run(piece.data(), piece.size(), last.x, last.y, depth + 1);
          active[size_t(index)] = 0;
          if (!ok) return 0;
          break;
        }
        default:
          return 0;
      }
    }
    return 1;
  }
};

// State of the glyph group being read.
struct GROUP {
  std::unique_ptr<GLYPH> glyph;  // until appended
  // Stays -1 when the group has no code record or its code does not fit the code table.
  int32 code = -1;
  // The shifts and the width base act on records read after them. A shift that follows the hint
  // references leaves those hints as they are.
  int16 hShift = 0;
  int16 vShift = 0;
  int16 widthBase = 0;

  GLYPHHINTS* Hints() {
    // Created on first use, so that a glyph without hint records keeps a null hints pointer, which
    // ReadGlyphGroup tests.
    if (!glyph->hints) glyph->hints = std::make_unique<GLYPHHINTS>(glyph->masters);
    return glyph->hints.get();
  }
  GLYPHGUIDES* Guides() {
    if (!glyph->guides) glyph->guides = std::make_unique<GLYPHGUIDES>(glyph->masters);
    return glyph->guides.get();
  }
};

// Hints of one direction and their links: the entries the replacement
// program's hint indexes count through.
int32 CombinedHints(const GLYPHHINTS* h, int dir) {
  const EXARRAY<SHINT>* hints = h->Hints(dir);
  const EXARRAY<HLINK>* links = h->Links(dir);
  // A missing list counts as empty. With 3 hints and 2 links the valid indexes are 0 to 4.
  return (hints ? hints->count : 0) + (links ? links->count : 0);
}

}  // namespace

// The QGA reader proper; it lives for one OPENSTREAM::ReadQGAFont.
class QGAREADER {
 public:
  QGAREADER(OPENSTREAM& stream, FONT* target) : in(stream), font(target) {}

  int Read() {
    in.qgaTables = &t;
    const int ok = ReadAll();
    // Cleared after a failed read as well: the tables die with this reader, and the stream
    // outlives it.
    in.qgaTables = nullptr;
    return ok;
  }

 private:
  OPENSTREAM& in;
  FONT* font;
  TABLES t;

  int ReadAll();
  int ReadHintingBlock();
  int ReadHintingRecord(int32 tag, uint32 n);
  int ReadGlyphBlock();
  int ReadGlyphGroup();
  int ReadGlyphRecord(GROUP& group, int32 tag, uint32 n);
  int ReadReplacement(GROUP& group, const BYTESTREAM& view);
  int ReadHintLists();
  int ReadPieceBlock();
  int ReadPieceGroup();
  int ReadKerningPair(uint32 n);
  int Complete();

  // A payload that names one 16-bit value: at least two bytes, the first two
  // taken.
  int ReadValue16(uint32 n, int32* value, bool isSigned) {
    if (n < 2) return 0;
    uint8 b[2];
    // The rest of a longer payload is skipped so that the stream stands at the next record header.
    if (!in.ReadBytes(b, 2) || !in.Skip(n - 2)) return 0;
    *value = isSigned ? int32(GetI16LE(b)) : int32(GetU16LE(b));
    return 1;
  }
  // Point data decoded into a new one-master outline.
  int DecodeOutline(const BYTESTREAM& view, CONTOUR* outline) {
    // The allowance grows with the bytes of each outline before it is decoded, and what one
    // outline leaves over can be used by later ones. This ties the total decoding work to the size
    // of the data read.
    t.nodesLeft += kDecodedNodesPerByte * int64(view.size);
    POINTDECODER decoder(t, outline, &t.nodesLeft);
    return decoder.Decode(view.data, size_t(view.size));
  }
};

int QGAREADER::ReadAll() {
  uint32 n;
  if (!in.ReadQGAHeader()) return in.Fail(kNativeReadBadHeader);
  // Both start markers are needed, in this order and with no payload.
  if (!in.FindRecord(qgf::kStart1, &n) || n != 0) return 0;
  if (!in.FindRecord(qgf::kStart4, &n) || n != 0) return 0;
  for (;;) {
    int32 tag;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == qgf::kEnd2 || tag == qgf::kEnd5) break;
    int ok;
    switch (tag) {
      case kFontBlock:
        // A block's header record may carry a payload of its own, which is passed over; the
        // block's contents follow as separate records up to its end marker.
        ok = in.Skip(n) && in.ReadFontBlock(font);
        // Older writers kept the two texts in each other's records.
        if (ok) std::swap(font->info.notice, font->info.copyright);
        // A QGA font has one master; a file that says otherwise is damaged.
        if (ok && font->Masters() != 1) return 0;
        break;
      case kHintingBlock:
        ok = in.Skip(n) && ReadHintingBlock();
        break;
      case kGlyphBlock:
        ok = in.Skip(n) && ReadGlyphBlock();
        break;
      case kHintListBlock:
        ok = in.Skip(n) && ReadHintLists();
        break;
      case kPieceBlock:
        ok = in.Skip(n) && ReadPieceBlock();
        break;
      case kEncodingBlock:
        ok = in.Skip(n) && in.ReadEncodingBlock(font, true);
        break;
      case kKerningPair:
        // A kerning pair is a single record, not a block, so its payload is left for
        // ReadKerningPair to read.
        ok = ReadKerningPair(n);
        break;
      default:
        ok = in.Skip(n);
        break;
    }
    if (!ok) return 0;
  }
  if (!in.Good()) return 0;
  if (!Complete()) return 0;
  return in.Good() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// PostScript hinting values of master 0

int QGAREADER::ReadHintingBlock() {
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kHintingBlockEnd) return in.Skip(n);
    // This relies on the hinting tags lying between kBlueValues and kForceBold. Records outside
    // that range are skipped, not refused.
    if (tag < kBlueValues || tag > kForceBold) {
      if (!in.Skip(n)) return 0;
      continue;
    }
    if (!ReadHintingRecord(tag, n)) return 0;
  }
}

int QGAREADER::ReadHintingRecord(int32 tag, uint32 n) {
  FONTINFO& fi = font->info;
  MASTER_INFO* mi = font->masterSet.GetMaster(0);
  // Exact lengths first: the record is refused before it is read.
  switch (tag) {
    case kBlueScale:
    case kStdHW:
    case kStdVW:
      if (n != 4) return 0;
      break;
    case kBlueShift:
    case kBlueFuzz:
    case kForceBold:
      if (n != 2) return 0;
      break;
    case kStemSnapH:
    case kStemSnapV:
      // Four bytes per float. A length of 0 passes and gives an empty list.
      if (n % 4 != 0) return 0;
      break;
    default:  // the four zone lists
      if (n % 2 != 0) return 0;
      break;
  }
  BYTESTREAM view;
  if (!in.ReadPayload(n, &view)) return 0;
  const uint8* p = view.data;
  int32 v;
  switch (tag) {
    case kBlueValues:
    case kOtherBlues:
    case kFamilyBlues:
    case kFamilyOtherBlues: {
      int32* values;
      int32* count;
      int32 capacity;
      if (tag == kBlueValues) {
        // The values belong to the master, but their count is kept once in the font's info; the
        // two must be set together.
        values = mi->blue_values, count = &fi.blue_values_num, capacity = 14;
      } else if (tag == kOtherBlues) {
        values = mi->other_blues, count = &fi.other_blues_num, capacity = 10;
      } else if (tag == kFamilyBlues) {
        values = mi->family_blues, count = &fi.family_blues_num, capacity = 14;
      } else {
        values = mi->family_other_blues, count = &fi.family_other_blues_num, capacity = 10;
      }
      // Lists longer than the record holds are cut to its capacity.
      const int32 k = int32(n / 2) < capacity ? int32(n / 2) : capacity;
      // For example, 40 bytes hold 20 values; with a capacity of 14 the first 14 are stored and
      // the count is 14.
      for (int32 i = 0; i < k; ++i) values[i] = GetI16LE(p + 2 * i);
      *count = k;
      return 1;
    }
    case kBlueScale: {
      const double scale = GetFloatLE(p);
      if (!std::isfinite(scale)) return 0;
      mi->blue_scale = scale;
      return 1;
    }
    case kBlueShift:
      mi->blue_shift = GetI16LE(p);
      return 1;
    case kBlueFuzz:
      mi->blue_fuzz = GetI16LE(p);
      return 1;
    case kForceBold:
      mi->force_bold = GetI16LE(p);
      return 1;
    case kStdHW:
      // The master keeps whole numbers here: 84.7 is stored as 84.
      if (!Truncate(GetFloatLE(p), INT32_MIN, INT32_MAX, &v)) return 0;
      mi->stdHW = v;
      return 1;
    case kStdVW:
      if (!Truncate(GetFloatLE(p), INT32_MIN, INT32_MAX, &v)) return 0;
      mi->stdVW = v;
      return 1;
    case kStemSnapH:
    case kStemSnapV: {
      const bool horizontal = tag == kStemSnapH;
      int32* snaps = horizontal ? mi->stem_snap_h : mi->stem_snap_v;
      EXARRAY<TTINFO_STEMRECORD>& stems =
          horizontal ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
      const int32 k = int32(n / 4) < 12 ? int32(n / 4) : 12;
      for (int32 i = 0; i < k; ++i) {
        // Stem widths are 16-bit in the TrueType stems they also give.
        if (!Truncate(GetFloatLE(p + 4 * i), -32768, 32767, &v)) return 0;
        snaps[i] = v;
        TTINFO_STEMRECORD* stem = stems.At(i);
        // Uses fi.upm as it stands at this moment, so the result depends on what was read before
        // this record.
        stem->FillPpms(v, fi.upm);
        // Only a stem without a name gets one, such as "Y: 84" for a horizontal stem of 84.
        if (!stem->name[0])
          std::snprintf(stem->name, sizeof stem->name, horizontal ? "Y: %d" : "X: %d", v);
      }
      (horizontal ? fi.stem_snap_h_num : fi.stem_snap_v_num) = k;
      return 1;
    }
    default:
      return 1;
  }
}

// ---------------------------------------------------------------------------
// Glyphs

int QGAREADER::ReadGlyphBlock() {
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kGlyphBlockEnd) return in.Skip(n);
    if (!in.Skip(n)) return 0;
    // The group's records follow its header, so the header's payload has to be skipped before the
    // group is read.
    if (tag == kGlyphGroup && !ReadGlyphGroup()) return 0;
  }
}

int QGAREADER::ReadGlyphGroup() {
  GROUP group;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kGlyphGroupEnd) {
      if (!in.Skip(n)) return 0;
      break;
    }
    // Any record other than the end marker creates the one-master glyph, even one that
    // ReadGlyphRecord then skips.
    if (!group.glyph) group.glyph = std::make_unique<GLYPH>(1);
    if (!ReadGlyphRecord(group, tag, n)) return 0;
  }
  GLYPH* g = group.glyph.get();
  if (!g) return 1;  // an empty group gives no glyph
  // Hint-replacement entries name hints by index: they must exist.
  if (g->hints) {
    const EXARRAY<REPLACERECORD>& replace = g->hints->replace;
    // Done after the whole group is read, because hints may come later in it than the replacement
    // records that name them. The record's kind also serves as the direction number for
    // CombinedHints.
    for (int32 i = 0; i < replace.count; ++i) {
      const REPLACERECORD& r = replace.items[i];
      if (r.kind == REPLACERECORD::kNewSet) continue;
      if (r.value < 0 || r.value >= CombinedHints(g->hints.get(), r.kind)) return 0;
    }
  }
  g->CheckHintsValid();
  // The count before the append is the index the new glyph will get.
  const int32 index = font->GlyphCount();
  if (!in.AppendGlyph(font, std::move(group.glyph))) return 0;
  // When two glyphs have the same code, the later one takes it over for kerning and components.
  if (group.code >= 0) t.codeTable[group.code] = index;
  // One entry per appended glyph, -1 included, because Complete looks codes up by glyph index.
  // Leaving out glyphs without a code would shift the names of those after them.
  t.glyphCodes.push_back(group.code);
  return 1;
}

int QGAREADER::ReadGlyphRecord(GROUP& group, int32 tag, uint32 n) {
  GLYPH* g = group.glyph.get();
  int32 v;
  BYTESTREAM view;
  switch (tag) {
    case kCode:
      if (!ReadValue16(n, &v, false)) return 0;
      // Codes outside the code table are not kept.
      group.code = v < kCodeCount ? v : -1;
      return 1;
    case kOutline: {
      if (!in.ReadPayload(n, &view)) return 0;
      // Decoded into a local outline first, so that the glyph takes over nodes only from data that
      // decoded whole.
      CONTOUR outline(1);
      if (!DecodeOutline(view, &outline)) return 0;
      g->TakeData(&outline);
      return g->error ? 0 : 1;
    }
    case kMask: {
      if (!in.ReadPayload(n, &view)) return 0;
      auto mask = std::make_unique<CONTOUR>(1);
      if (!DecodeOutline(view, mask.get())) return 0;
      g->mask = std::move(mask);
      g->maskWeights.Reset();
      // Copies the advance as known now; a width record later in the group does not change the
      // mask's metrics.
      g->maskMetrics[0] = g->metrics[0];
      return 1;
    }
    case kHGuides:
    case kVGuides: {
      if (!in.ReadPayload(n, &view)) return 0;
      EXARRAY<SHINT>* list = group.Guides()->Guides(tag == kHGuides ? 1 : 2);
      for (int32 i = 0; i < view.size / 2; ++i) {
        const SHINT guide{GetI16LE(view.data + 2 * i), 0};
        list->Append(&guide, 1);
      }
      return 1;
    }
    case kHHints:
    case kVHints: {
      if (!in.ReadPayload(n, &view)) return 0;
      EXARRAY<SHINT>* list = group.Hints()->Hints(tag == kHHints ? 1 : 2);
      for (int32 i = 0; i < view.size / 4; ++i) {
        const SHINT hint{GetI16LE(view.data + 4 * i), GetI16LE(view.data + 4 * i + 2)};
        list->Append(&hint, 1);
      }
      return 1;
    }
    case kHHintRefs:
    case kVHintRefs: {
      if (!in.ReadPayload(n, &view)) return 0;
      const bool horizontal = tag == kHHintRefs;
      const std::vector<int32>& shared = horizontal ? t.hintsH : t.hintsV;
      const int16 shift = horizontal ? group.hShift : group.vShift;
      EXARRAY<SHINT>* list = group.Hints()->Hints(horizontal ? 1 : 2);
      for (int32 i = 0; i < view.size / 2; ++i) {
        const uint16 index = GetU16LE(view.data + 2 * i);
        // The index counts through the shared list as read so far, so a list that comes after this
        // glyph does not help.
        if (index >= shared.size()) return 0;
        const int32 entry = shared[index];
        // An entry packs two 16-bit values and only the low one is shifted. For example,
        // 0x00140064 with a shift of 10 gives 100 + 10 = 110 and 20.
        const SHINT hint{Add16(int16(entry & 0xFFFF), shift), int16(entry >> 16)};
        list->Append(&hint, 1);
      }
      return 1;
    }
    case kVHintShift:
      if (!ReadValue16(n, &v, true)) return 0;
      group.vShift = int16(v);
      return 1;
    case kHHintShift:
      if (!ReadValue16(n, &v, true)) return 0;
      group.hShift = int16(v);
      return 1;
    case kWidthBase:
      if (!ReadValue16(n, &v, true)) return 0;
      group.widthBase = int16(v);
      return 1;
    case kWidth:
      if (!ReadValue16(n, &v, true)) return 0;
      // The stored width is relative to the base: base 500 and value -20 give 480. The base is 0
      // unless its record came earlier in the group.
      g->metrics[0].x = Add16(v, group.widthBase);
      return 1;
    case kImage: {
      if (!in.ReadPayload(n, &view)) return 0;
      if (view.size < 2) return 0;
      const uint8* p = view.data;
      if (GetU16LE(p) != 0) return 1;  // other kinds of picture are not read
      if (view.size < kImageHeaderSize) return 0;
      BinReader cursor(p, size_t(view.size));
      const IMAGEHEADER header = ReadRecord<IMAGEHEADER>(cursor);
      const int32 w = header.width;
      const int32 h = header.height;
      SRECT rect;
      rect.xmin = header.rect[0];
      rect.ymin = header.rect[1];
      rect.xmax = header.rect[2];
      rect.ymax = header.rect[3];
      IMAGE image;
      // Create reports failure by throwing an int; it is turned into a failed read here so that it
      // does not leave the reader.
      try {
        image.Create(w, h);
      } catch (int) {
        return 0;
      }
      // The picture must be all there.
      if (int64(view.size) - kImageHeaderSize < int64(image.size)) return 0;
      if (image.size > 0) std::memcpy(image.data, p + kImageHeaderSize, size_t(image.size));
      image.MoveTo(&g->image);
      g->imageRect = rect;
      return 1;
    }
    case kComponents: {
      if (!in.ReadPayload(n, &view)) return 0;
      // A second components record in the same group adds to the list instead of replacing it.
      if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
      BinReader cursor(view.data, size_t(view.size));
      for (int32 i = 0; i < view.size / kComponentSize; ++i) {
        const COMPONENTRECORD r = ReadRecord<COMPONENTRECORD>(cursor);
        const double sx = r.xScale;
        const double sy = r.yScale;
        int32 dx, dy;
        // Scales may have any finite value, while the offsets below must also fit 16 bits once
        // truncated.
        if (!std::isfinite(sx) || !std::isfinite(sy)) return 0;
        if (!Truncate(r.xOffset, -32768, 32767, &dx) || !Truncate(r.yOffset, -32768, 32767, &dy))
          return 0;
        SEACDATA c;
        c.Init();
        c.shift[0] = SPOINT(int16(dx), int16(dy));
        c.scale[0] = DPOINT(sx, sy);
        // The character code until the end of the read.
        c.glyph = r.code;
        g->components->Append(&c, 1);
      }
      return 1;
    }
    case kName: {
      std::unique_ptr<char[]> name;
      if (!in.ReadString(&name, n)) return 0;
      // Complete may replace this name with the one the encoding gives for the glyph's code.
      g->SetGlyphName(name.get());
      return 1;
    }
    case kUnicodeText: {
      if (!in.ReadPayload(n, &view)) return 0;
      const char* s = reinterpret_cast<const char*>(view.data);
      const char* end = s + view.size;
      while (s < end) {
        while (s < end && (*s == ' ' || *s == ',' || *s == '\t' || *s == '\n')) ++s;
        const char* token = s;
        while (s < end && !(*s == ' ' || *s == ',' || *s == '\t' || *s == '\n')) ++s;
        // Separators were just passed over, so an empty token means the end of the text.
        if (token == s) break;
        int value = 0;
        const char* digits = token;
        // from_chars does not accept a leading plus. It does accept a minus, and the test for
        // value > 0 drops such numbers. From "65, +66 70000 x" the glyph gets 65 and 66.
        if (*digits == '+') ++digits;
        const auto r = std::from_chars(digits, s, value, 10);
        // Values the glyph cannot hold (outside 1 .. 0xFFFF) are passed over.
        if (r.ptr != digits && r.ec == std::errc() && value > 0 && value <= 0xFFFF)
          g->AddUnicode(value);
      }
      return 1;
    }
    case kReplacement:
      if (!in.ReadPayload(n, &view)) return 0;
      return ReadReplacement(group, view);
    default:
      return in.Skip(n);
  }
}

int QGAREADER::ReadReplacement(GROUP& group, const BYTESTREAM& view) {
  GLYPH* g = group.glyph.get();
  // Old point numbers (from 1) to node indexes: a curve has three points.
  std::vector<int32> nodeOfPoint(1, -1);
  // Built from the outline the glyph has now, so the outline record must come before this one. For
  // a move, a line and a curve, point 1 maps to node 0, point 2 to node 1 and points 3 to 5 to
  // node 2. Entry 0 is a filler, as points count from 1.
  for (int32 i = 0; i < g->count; ++i) {
    const NODE* node = g->GetNode(i);
    if (!node) return 0;
    const int points = node->Type() == nCURVE ? 3 : 1;
    for (int k = 0; k < points; ++k) nodeOfPoint.push_back(i);
  }
  GLYPHHINTS* hints = group.Hints();
  for (int32 i = 0; i < view.size / 4; ++i) {
    const uint16 kind = GetU16LE(view.data + 4 * i);
    const int16 value = GetI16LE(view.data + 4 * i + 2);
    REPLACERECORD r;
    if (kind == 0) {
      // This value is passed over before the range test, which would otherwise take it for point
      // 4096.
      if (value == -4096) continue;
      const int32 point = value < 0 ? -int32(value) : int32(value);
      if (point < 1 || size_t(point) >= nodeOfPoint.size()) return 0;
      const int32 node = nodeOfPoint[size_t(point)];
      r.kind = REPLACERECORD::kNewSet;
      // The sign is carried over from the point to the node: if point 4 lies on node 2, -4 becomes
      // -2.
      r.value = value < 0 ? -node : node;
    } else if (kind == 0x1000 || kind == 0x1100) {
      r.kind = kind == 0x1000 ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical;
      // The file counts hints from 1, the record from 0. A stored 0 becomes -1, which
      // ReadGlyphGroup refuses once the group is complete.
      r.value = int32(value) - 1;
    } else {
      continue;
    }
    hints->replace.Append(&r, 1);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Shared hint lists and outline pieces

int QGAREADER::ReadHintLists() {
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kHintListBlockEnd) return in.Skip(n);
    if (tag != kHintListH && tag != kHintListV) {
      if (!in.Skip(n)) return 0;
      continue;
    }
    BYTESTREAM view;
    if (!in.ReadPayload(n, &view)) return 0;
    std::vector<int32>& list = tag == kHintListH ? t.hintsH : t.hintsV;
    // Lists of the same direction are joined: after a first list of 10 entries, the next one
    // starts at index 10.
    for (int32 i = 0; i < view.size / 4; ++i) list.push_back(GetI32LE(view.data + 4 * i));
  }
}

int QGAREADER::ReadPieceBlock() {
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kPieceBlockEnd) return in.Skip(n);
    if (!in.Skip(n)) return 0;
    if (tag == kPieceGroup && !ReadPieceGroup()) return 0;
  }
}

int QGAREADER::ReadPieceGroup() {
  int32 pending = -1;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kPieceGroupEnd) return in.Skip(n);
    if (tag == kPieceIndex) {
      if (!ReadValue16(n, &pending, false)) return 0;
    } else if (tag == kOutline) {
      // An outline needs an index record before it, and since pending is reset below, each further
      // outline needs a new one.
      if (pending < 0) return 0;
      BYTESTREAM view;
      if (!in.ReadPayload(n, &view)) return 0;
      if (size_t(pending) >= t.pieces.size()) {
        // The index is an unsigned 16-bit value, so the table holds at most 65536 pieces. Numbers
        // left out stay unset in pieceSet, and POINTDECODER refuses references to them.
        t.pieces.resize(size_t(pending) + 1);
        t.pieceSet.resize(size_t(pending) + 1, 0);
      }
      // The bytes are kept undecoded, because their position depends on where a glyph uses them.
      // Errors inside a piece thus show up only when it is used. A repeated index replaces the
      // earlier piece.
      t.pieces[size_t(pending)].assign(view.data, view.data + view.size);
      t.pieceSet[size_t(pending)] = 1;
      pending = -1;
    } else if (!in.Skip(n)) {
      return 0;
    }
  }
}

// ---------------------------------------------------------------------------
// Kerning by character codes

int QGAREADER::ReadKerningPair(uint32 n) {
  // The length must match exactly, which also keeps the read within b.
  if (n != kKerningPairSize) return 0;
  uint8 b[kKerningPairSize];
  if (!in.ReadBytes(b, kKerningPairSize)) return 0;
  BinReader cursor(b, kKerningPairSize);
  const KERNINGRECORD pair = ReadRecord<KERNINGRECORD>(cursor);
  const int32 left = t.GlyphOfCode(pair.left);
  const int32 right = t.GlyphOfCode(pair.right);
  // A pair whose codes have no glyph yet is dropped without failing the read; it is not tried
  // again after later glyphs.
  if (left < 0 || right < 0) return 1;
  GLYPH* g = font->GetGlyph(left);
  // The sign is turned around: a stored 40 becomes a kerning of -40.
  if (g) g->SetKerning(right, -int32(pair.value), -1, 1, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Completion

int QGAREADER::Complete() {
  EXARRAY<GLYPH*>* list = font->glyphs.get();
  int32 last = list->count;
  while (last > 0 && !list->items[last - 1]) --last;
  // Cuts only the empty slots at the end, so the remaining glyphs keep the indexes held in
  // codeTable and glyphCodes.
  list->RemoveAt(last, list->count - last, false);
  list->Compact(true);
  SetString(&font->file_name, in.path.c_str());

  const MASTER_INFO* master0 = font->masterSet.GetMaster(0);
  TTINFO& tt = font->ttinfo;
  tt.os2_s_typo_ascender = master0->ascender;
  tt.os2_s_typo_descender = master0->descender;
  // For example, an ascender of 800 and a descender of -200 give 1000 * 0.075 = 75.
  tt.os2_s_typo_line_gap =
      RoundInt((double(master0->ascender) - double(master0->descender)) * 0.075);
  font->info.UpdateStyle();

  const ENCODING* encoding = font->encoding.get();
  // Names and components are settled here because the encoding block, or the glyph a component
  // names, may come later in the file than the glyph itself.
  for (int32 i = 0; i < list->count; ++i) {
    GLYPH* g = list->items[i];
    if (!g) continue;
    const int32 code = size_t(i) < t.glyphCodes.size() ? t.glyphCodes[size_t(i)] : -1;
    if (encoding && code >= 0) {
      // Codes from kExtraNameFirst on have their names in the tables, where the encoding block put
      // them; lower codes are looked up in the font's encoding.
      const char* name = code >= kExtraNameFirst ? t.ExtraName(code) : encoding->GetName(code);
      // A code the encoding leaves empty keeps the glyph's own name.
      if (name && *name) g->SetGlyphName(name);
    }
    // Components name their glyph by character code until now; those whose
    // code has no glyph go.
    if (g->components) {
      EXARRAY<SEACDATA>* c = g->components.get();
      // Runs backwards so that removing an entry does not move those still to be visited.
      for (int32 k = c->count - 1; k >= 0; --k) {
        const int32 index = t.GlyphOfCode(c->items[k].glyph);
        if (index < 0)
          c->RemoveAt(k, 1, false);
        else
          c->items[k].glyph = index;
      }
    }
  }
  // Glyphs may have been renamed above, so an index built from the old names would no longer
  // match.
  font->ClearNameIndex();
  tt.head_units_per_em = 1000;
  return 1;
}

// ---------------------------------------------------------------------------
// Entry point

int OPENSTREAM::ReadQGAFont(std::unique_ptr<FONT>* font) {
  if (!font) return 0;
  if (!*font) *font = std::make_unique<FONT>(true);
  // The same stream object may have served an earlier read, so the state and results that read
  // left behind are reset before any record is touched.
  current = nullptr;
  swapFile = false;
  invertImages = 0;
  hheaRead = 0;
  chartNumber = -1;
  error = kNativeReadOK;
  recordTag = -1;
  // The reader works on a plain pointer; ownership stays with *font, which must not be reset while
  // the read runs.
  QGAREADER reader(*this, font->get());
  const int ok = reader.Read();
  if (!ok) FailedRead();
  return ok;
}
