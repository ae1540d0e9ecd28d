/*
 * Turns a font's character map into structures that can be looked up and edited, and lays them out
 * as bytes again. Reading expands formats 0, 2, 4 and 6 into a flat array indexed by character
 * code, while format 12 stays a list of groups; writing works the segments, subheaders or groups
 * out anew from that data. Encoding records are children of the subtable they point to, so several
 * platform/encoding pairs can share one body and one file offset. SetFormat has to size the array
 * before codes are stored through it, and both creation and parsing go through it. Read blanks a
 * damaged subtable and goes on, but stops when memory runs out.
 */
#include "formats/truetype/ttf_cmap.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "formats/truetype/ttf_reference.h"
#include "model/binio.h"

namespace {

constexpr uint32 kAlignment = 4;  // subtables start on 4-byte boundaries

// Shared by the out-of-range calls of GetGlyphRef on all subtables, so two such pointers alias
// each other and a value written through one is lost at the next such call.
uint16 g_dummyGlyph = 0;

}  // namespace

// ---- encoding record ----

void TTcmapTable::Assign(const TTObject& source) {
  TTAssignFields<TTcmapTable, TTObject>(this, source);
}

// ---- subtable ----

void TTcmapSubtable::Assign(const TTObject& source) {
  TTAssignFields<TTcmapSubtable, TTObject>(this, source);
}

// Discards the old mapping, so it also serves to blank a subtable when called with its current
// format. Pointers from GetGlyphRef into the old array are invalid afterwards.
void TTcmapSubtable::SetFormat(uint16 newFormat) {
  format = newFormat;
  glyphs.clear();
  glyphs.shrink_to_fit();
  groups.clear();
  entryCount = 0;
  size_t n = 0;
  if (newFormat == kCmapByteEncoding) n = 256;
  if (newFormat == kCmapHighByte || newFormat == kCmapSegments || newFormat == kCmapTrimmed)
    n = 65536;
  // Lead-byte flags are cleared for format 2 alone, the one format whose reader and builder use
  // them.
  if (newFormat == kCmapHighByte) std::fill(std::begin(leadByte), std::end(leadByte), 0);
  if (n == 0) return;
  try {
    glyphs.assign(n, 0);
    entryCount = int32(n);
  } catch (const std::bad_alloc&) {
    // Error 1 marks failed memory: ReadSubtable gives up on it and Read ends its loop. entryCount
    // is still 0 here, so GetGlyphRef falls back to the scratch value.
    error = 1;
  }
}

uint16* TTcmapSubtable::GetGlyphRef(uint32 code) {
  // Both entryCount and the real array size bound the code. In format 0, code 255 has an entry and
  // code 256 gets the scratch value.
  if (code <= 0xFFFF && !glyphs.empty() && int64(code) < int64(entryCount) && code < glyphs.size())
    return &glyphs[code];
  g_dummyGlyph = 0;
  return &g_dummyGlyph;
}

uint16 TTcmapSubtable::GlyphOf(uint32 code) const {
  if (format == kCmapSegmentedCoverage) {
    // The last group that starts at or below the code.
    auto after = std::upper_bound(groups.begin(), groups.end(), code,
                                  [](uint32 c, const TTcmapGroup& g) { return c < g.firstCode; });
    // Either there are no groups or all of them start above the code; stepping back from here
    // would leave the vector.
    if (after == groups.begin()) return 0;
    const TTcmapGroup& g = *(after - 1);
    // The code may lie in the gap behind the group. With a group 0x41 to 0x5A starting at glyph
    // 10, code 0x43 gives 10 + 2 = 12 and code 0x5B gives 0.
    return code <= g.lastCode ? uint16(g.firstGlyph + (code - g.firstCode)) : 0;
  }
  return code < glyphs.size() ? glyphs[code] : 0;
}

bool TTcmapSubtable::HasPair(int32 pairIndex) const {
  for (int32 i = 0; i < ChildCount(); ++i)
    if (static_cast<const TTcmapTable*>(children[i].get())->pairIndex == pairIndex) return true;
  return false;
}

// ---- lookup and creation ----

TTcmapSubtable* FindSubtable(cmapTABLE* cmap, int platformID, int encodingID) {
  // The pair is first turned into its position in the platform/encoding list, since records store
  // that position and not the IDs. If several subtables hold the pair, the first in child order is
  // returned.
  if (cmap == nullptr) return nullptr;
  int pair = FindPlatformEncoding(int16(platformID), int16(encodingID));
  if (pair < 0) return nullptr;
  for (int32 i = 0; i < cmap->SubtableCount(); ++i)
    if (cmap->Subtable(i)->HasPair(pair)) return cmap->Subtable(i);
  return nullptr;
}

uint32 SymbolCodeBase(const TTcmapSubtable* sym) {
  if (!sym || sym->format == kCmapByteEncoding) return 0;
  // Looking up through GlyphOf makes this work for format 12 as well as for the array formats. The
  // last block tried is 0xFF00 to 0xFFFF.
  for (uint32 b = 0xF000; b <= 0xFF00; b += 0x100)
    for (uint32 c = b; c < b + 256; ++c)
      if (sym->GlyphOf(c) != 0) return b;
  return 0;
}

// Everything is set on the new subtable before Adopt, because the move leaves `made` empty. The
// table owns the result; callers get a plain pointer that is good while the subtable stays a
// child.
static TTcmapSubtable* AppendSubtable(cmapTABLE* cmap, int pair, uint16 format) {
  auto made = std::make_unique<TTcmapSubtable>();
  made->SetFormat(format);
  made->AddChild(std::make_unique<TTcmapTable>(pair));
  made->state = kTTChanged;
  TTcmapSubtable* sub = cmap->Adopt(std::move(made));
  cmap->state = kTTChanged;
  return sub;
}

// An existing subtable is returned whatever its format; the list's default format applies to a new
// one only. Callers that index glyphs by code must therefore check the format or use GetGlyphRef.
TTcmapSubtable* GetOrCreateSubtable(cmapTABLE* cmap, int platformID, int encodingID) {
  if (cmap == nullptr) return nullptr;
  if (TTcmapSubtable* sub = FindSubtable(cmap, platformID, encodingID)) return sub;
  int pair = FindPlatformEncoding(int16(platformID), int16(encodingID));
  if (pair < 0) return nullptr;
  return AppendSubtable(cmap, pair, uint16(GetPlatformEncoding(pair)->defaultFormat));
}

TTcmapSubtable* GetOrCreateSubtableOfFormat(cmapTABLE* cmap, int platformID, int encodingID,
                                            uint16 format) {
  if (cmap == nullptr) return nullptr;
  int pair = FindPlatformEncoding(int16(platformID), int16(encodingID));
  if (pair < 0) return nullptr;
  // A subtable in another format is neither converted nor doubled: the caller gets null and the
  // existing mapping stays as it was.
  if (TTcmapSubtable* sub = FindSubtable(cmap, platformID, encodingID))
    return sub->format == format ? sub : nullptr;
  return AppendSubtable(cmap, pair, format);
}

// ---- table ----

cmapTABLE::cmapTABLE(TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE("cmap", font, length, checksum, offset) {}

void cmapTABLE::Assign(const TTObject& source) {
  TTAssignFields<cmapTABLE, TTF_TABLE>(this, source);
}

// Subtables are not removed here; Read does that itself once it has the new data.
void cmapTABLE::ResetState() {
  error = 0;
  state = kTTReset;
  version = 0;
  problems.clear();
}

namespace {

// The contents of a subtable read from the same offset as another one;
// its own encoding records stay.
void CopyContents(const TTcmapSubtable& from, TTcmapSubtable* to) {
  // The format is assigned directly because the arrays that belong to it are copied too; SetFormat
  // would only fill an array to be overwritten. Offset and state are left to the caller.
  to->format = from.format;
  to->length = from.length;
  to->language = from.language;
  to->entryCount = from.entryCount;
  to->groups = from.groups;
  to->glyphs = from.glyphs;
  std::copy(std::begin(from.leadByte), std::end(from.leadByte), std::begin(to->leadByte));
}

}  // namespace

// Reads one subtable of a known pair at `at` (from the table start). A
// subtable that does not fit in the table sets error 4 and maps nothing.
bool cmapTABLE::ReadSubtable(TTcmapSubtable* sub, const std::vector<uint8>& body, uint32 at) {
  BinReader all(body.data(), body.size());
  // The min keeps the unsigned subtraction from wrapping when the offset lies beyond the table:
  // the length becomes 0.
  BinReader r = all.Sub(at, body.size() - std::min<size_t>(at, body.size()));
  uint16 fmt = r.U16BE();
  if (!r.ok()) return false;
  // Formats below 8 share a header with 16-bit length and language. Format 12 has wider fields,
  // which its own case reads.
  if (fmt < 8) {
    sub->length = r.U16BE();
    sub->language = r.U16BE();
    // Must come before the cases below, which index the array without growing it: 256 entries for
    // format 0, 65536 for formats 2, 4 and 6.
    sub->SetFormat(fmt);
  } else {
    sub->format = fmt;
    sub->glyphs.clear();
    sub->groups.clear();
    sub->entryCount = 0;
  }
  if (!r.ok() || sub->error) return false;
  std::vector<uint16>& g = sub->glyphs;
  switch (fmt) {
    case kCmapByteEncoding:
      for (int c = 0; c < 256; ++c) g[c] = r.U8();
      return r.ok();
    case kCmapHighByte: {
      uint16 keys[256];
      for (uint16& k : keys) k = r.U16BE();
      if (!r.ok()) return false;
      const size_t headers = r.Pos();
      // Each high byte names its subheader by key / 8; subheader 0 holds the
      // single-byte codes, any other one the second bytes of a lead byte.
      for (int h = 0; h < 256; ++h) {
        // Keys are byte offsets into 8-byte subheaders, so key 16 means subheader 2.
        uint32 k = keys[h] / 8u;
        // A copied reader moves on its own, so `r` stays usable as the starting point for the next
        // high byte.
        BinReader s = r;
        if (!s.Seek(headers + 8 * size_t(k))) return false;
        uint16 first = s.U16BE(), count = s.U16BE();
        uint16 delta = uint16(s.I16BE());
        // The range offset counts from its own field, so the field's position is kept before it is
        // read.
        size_t rangeField = s.Pos();
        uint16 rangeOffset = s.U16BE();
        if (!s.ok()) return false;
        if (k != 0) sub->leadByte[h] = 1;
        for (uint32 j = 0; j < count; ++j) {
          uint32 low = uint32(first) + j;
          // A second byte has 8 bits; going on would spill into the codes of the next high byte.
          if (low > 255) break;
          // Subheader 0 is visited once for each high byte that names it, and each visit takes
          // just the entry for that byte. Pass 0x41 fills code 0x41, while lead byte 0x81 with low
          // byte 0x40 fills 0x8140.
          if (k == 0 && low != uint32(h)) continue;
          BinReader e = s;
          uint16 glyph = 0;
          if (e.Seek(rangeField + rangeOffset + 2 * size_t(j))) glyph = e.U16BE();
          if (!e.ok()) glyph = 0;  // entries outside the table map nothing
          uint32 code = k == 0 ? low : (uint32(h) << 8) | low;
          // Glyph 0 means unmapped and must not be shifted by the delta. The sum wraps at 16 bits,
          // so delta 0xFFFF works as -1: glyph 5 becomes 4.
          g[code] = glyph ? uint16(glyph + delta) : 0;
        }
      }
      return true;
    }
    case kCmapSegments: {
      // The file stores twice the segment count. The 6 bytes skipped next are search hints that a
      // full expansion does not need.
      uint16 segCount = r.U16BE() / 2;
      r.Skip(6);
      const size_t ends = r.Pos();
      // The extra 2 bytes are the padding word between end and start codes. With 3 segments,
      // starts lie 8 bytes after `ends`, deltas 14 and range offsets 20.
      const size_t starts = ends + 2 * size_t(segCount) + 2;
      const size_t deltas = starts + 2 * size_t(segCount);
      const size_t ranges = deltas + 2 * size_t(segCount);
      if (!r.ok() || !r.Seek(ranges + 2 * size_t(segCount))) return false;
      // Segments rise: one that starts at or below the end of the segment
      // kept before it would map codes again (and a table of such segments
      // costs segments x 65,536), so it is left out.
      int32 keptEnd = -1;
      uint32 outOfOrder = 0;
      for (uint32 i = 0; i < segCount; ++i) {
        BinReader f = r;
        f.Seek(ends + 2 * i);
        uint32 end = f.U16BE();
        f.Seek(starts + 2 * i);
        uint32 start = f.U16BE();
        f.Seek(deltas + 2 * i);
        uint16 delta = f.U16BE();
        const size_t rangeField = ranges + 2 * i;
        f.Seek(rangeField);
        uint16 rangeOffset = f.U16BE();
        if (!f.ok()) return false;
        if (start > end) continue;
        // Starting keptEnd at -1 lets a first segment begin at code 0. An overlapping segment is
        // dropped whole, not trimmed: after 0x41 to 0x5A, one that starts at 0x50 maps nothing.
        if (int32(start) <= keptEnd) {
          ++outOfOrder;
          continue;
        }
        keptEnd = int32(end);
        // Such a segment maps nothing, yet keptEnd has already moved past it, so later segments
        // cannot claim its codes.
        if (rangeOffset == 0xFFFF) continue;
        // The counter is wider than a code so that the loop can end when `end` is 0xFFFF; 16 bits
        // would wrap to 0 and run on.
        for (uint32 c = start; c <= end; ++c) {
          if (rangeOffset == 0) {
            // Addition modulo 65536 lets a delta lower the code: 65 with delta 0xFFE4 (-28) gives
            // glyph 37.
            g[c] = uint16(c + delta);
            continue;
          }
          BinReader e = r;
          uint16 glyph = 0;
          // The offset is relative to the segment's own range field. With the field at 34 and an
          // offset of 6, the third code of the segment reads at 34 + 6 + 4 = 44.
          if (e.Seek(rangeField + rangeOffset + 2 * size_t(c - start))) glyph = e.U16BE();
          if (!e.ok()) glyph = 0;
          g[c] = glyph ? uint16(glyph + delta) : 0;
        }
      }
      if (outOfOrder)
        problems.push_back("the 'cmap' subtable at offset " + std::to_string(at) + " has " +
                           std::to_string(outOfOrder) +
                           " format 4 segments that do not follow the segment before them; "
                           "they are left out");
      return true;
    }
    case kCmapTrimmed: {
      uint32 first = r.U16BE(), count = r.U16BE();
      if (!r.ok() || r.Left() < 2 * size_t(count)) return false;
      for (uint32 j = 0; j < count; ++j) {
        uint16 glyph = r.U16BE();
        // Entries past the 16-bit range are read but dropped: first code 0xFFF0 with 32 entries
        // fills 16 of them.
        if (first + j <= 0xFFFF) g[first + j] = glyph;
      }
      return true;
    }
    case kCmapSegmentedCoverage: {
      r.U16BE();  // reserved
      sub->length = uint16(r.U32BE());
      sub->language = uint16(r.U32BE());
      uint32 n = r.U32BE();
      // A group takes 12 bytes, so checking the count against the bytes left keeps a false count
      // from reserving huge memory below.
      if (!r.ok() || n > r.Left() / 12) return false;
      // Groups rise and stay within Unicode; others are left out, so that
      // look-ups can search and no code is mapped twice.
      sub->groups.reserve(n);
      uint32 dropped = 0;
      for (uint32 i = 0; i < n; ++i) {
        TTcmapGroup grp;
        grp.firstCode = r.U32BE();
        grp.lastCode = r.U32BE();
        grp.firstGlyph = r.U32BE();
        // The comparison is with the last group kept, not the last one read, so a dropped group
        // does not block those after it. Equality counts as overlap because lastCode is inclusive.
        const bool rises = sub->groups.empty() || grp.firstCode > sub->groups.back().lastCode;
        if (grp.firstCode <= grp.lastCode && grp.lastCode <= 0x10FFFF && rises)
          sub->groups.push_back(grp);
        else
          ++dropped;
      }
      sub->entryCount = int32(sub->groups.size());
      if (dropped)
        problems.push_back("the 'cmap' subtable at offset " + std::to_string(at) + " has " +
                           std::to_string(dropped) +
                           " format 12 groups that overlap the groups before them or lie "
                           "outside Unicode; they are left out");
      return r.ok();
    }
    default:
      // The subtable stays in the table without a mapping and is no error; Write later leaves it
      // out, since BuildCmapSubtable refuses its format.
      return true;
  }
}

int32 cmapTABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  // Old subtables go only after the data has been loaded, and before the loop, where
  // GetOrCreateSubtable would otherwise find them and reuse them.
  RemoveChildren();
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  uint16 count = r.U16BE();
  if (!r.ok() || count == 0 || count > 256) {
    state = kTTRead;
    return error;
  }
  // The subtable each offset was parsed into: records that name an offset
  // again get a copy instead of a second parse.
  std::vector<std::pair<uint32, TTcmapSubtable*>> parsed;
  for (uint16 i = 0; i < count; ++i) {
    int16 platform = r.I16BE(), encoding = r.I16BE();
    uint32 at = r.U32BE();
    if (!r.ok()) {
      error = TTERR_SHORT;
      break;
    }
    // A pair listed twice gets the same subtable back, so the later record replaces what the
    // earlier one read.
    TTcmapSubtable* sub = GetOrCreateSubtable(this, platform, encoding);
    if (sub == nullptr) continue;  // a pair this program does not know
    auto seen =
        std::find_if(parsed.begin(), parsed.end(), [at](const auto& p) { return p.first == at; });
    if (seen != parsed.end()) {
      // The same pair may name the same offset again; then there is nothing to copy. A copy of a
      // damaged subtable is blank too, as it was blanked after its failed parse.
      if (seen->second != sub) CopyContents(*seen->second, sub);
      sub->offset = at;
      sub->state = kTTRead;
      continue;
    }
    // The pair is read again from another offset: what it held no longer
    // stands for the offset it came from.
    parsed.erase(std::remove_if(parsed.begin(), parsed.end(),
                                [sub](const auto& p) { return p.second == sub; }),
                 parsed.end());
    // Noted before parsing, so that a damaged offset is not parsed again either. The pointers stay
    // good as children are added, since the child list holds pointers and not the subtables
    // themselves.
    parsed.emplace_back(at, sub);
    sub->offset = at;
    if (!ReadSubtable(sub, body, at)) {
      if (sub->error == 1) {
        error = 1;
        break;
      }
      // A damaged subtable maps nothing rather than something wrong.
      sub->SetFormat(sub->format);
      error = TTERR_SHORT;
    }
    sub->state = kTTRead;
  }
  state = kTTRead;
  return error;
}

// ---- writing ----

namespace {

// A run of character codes on its way to a format 4 segment. Each costs 8 bytes in the file, and
// one without `delta` needs 2 more bytes per code in the glyph array; the cuts below weigh these
// costs.
struct Segment {
  uint32 first;
  uint32 count;
  bool delta;
  // Length of a leading run of 2 or 3, too short to cut off at once. The pass over trailing runs
  // uses it to see whether two runs make up the whole segment.
  uint32 prefix;
};

// The segments of a format 4 map, cut so that runs of consecutive glyph
// indexes are written as deltas and the rest through the glyph array.
std::vector<Segment> BuildSegments(const std::vector<uint16>& g) {
  auto up = [&](uint32 c) { return uint16(g[c] + 1) == g[c + 1]; };  // c and c + 1 in a run
  std::vector<Segment> s;
  // 1. runs of mapped codes (0xFFFF is the terminator's own code)
  for (uint32 c = 0; c < 0xFFFF;) {
    if (g[c] == 0) {
      ++c;
      continue;
    }
    uint32 b = c;
    while (c < 0xFFFF && g[c] != 0) ++c;
    s.push_back({b, c - b, false, 0});
  }
  // 2. leading runs
  for (size_t i = 0; i < s.size(); ++i) {
    Segment& seg = s[i];
    if (seg.count == 1) {
      seg.delta = true;
      continue;
    }
    // A run of k cut off the front costs 8 bytes for a new segment and saves 2k in the glyph
    // array, so it breaks even at 4. Glyphs 10, 11, 12, 13, 20, 30 become a delta segment of 4 and
    // a rest of 2.
    uint32 k = 1;
    while (k < seg.count && up(seg.first + k - 1)) ++k;
    if (k == seg.count) {
      seg.delta = true;
    } else if (k == 2 || k == 3) {
      seg.prefix = k;
    } else if (k >= 4) {
      Segment rest{seg.first + k, seg.count - k, false, 0};
      seg.count = k;
      seg.delta = true;
      // The insertion can move the vector's storage, which makes `seg` a dangling reference, so
      // all changes through it come first.
      s.insert(s.begin() + i + 1, rest);  // examined next
    }
  }
  // 3. trailing runs, last segment first
  for (size_t n = s.size(); n-- > 0;) {
    // A copy, because the insertions below may move the vector. Going backwards keeps the indexes
    // of segments still to be visited unchanged.
    Segment seg = s[n];
    if (seg.delta || seg.count < 2) continue;
    uint32 last = seg.first + seg.count - 1;
    uint32 t = 1;
    while (t < seg.count - seg.prefix && up(last - t)) ++t;
    if (t == seg.count) {
      s[n].delta = true;
    } else if (seg.prefix + t == seg.count && seg.count > 3) {
      // Two runs fill the segment. Glyphs 5, 6, 7, 20, 21 cost 8 + 10 = 18 bytes through the array
      // and 16 as two delta segments; with 3 codes the array is cheaper at 14, hence the limit on
      // count.
      s[n] = {seg.first, seg.prefix, true, 0};
      s.insert(s.begin() + n + 1, Segment{seg.first + seg.prefix, t, true, 0});
    } else if (t >= 4) {
      s[n].count -= t;
      s.insert(s.begin() + n + 1, Segment{last - t + 1, t, true, 0});
    }
  }
  // 4. inner runs of at least 8
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].delta) continue;
    uint32 end = s[i].first + s[i].count;
    // Cutting a run out of the middle adds two segments, 16 bytes, which a run of 8 earns back.
    // The test on `end` keeps `end - 8` from wrapping below zero.
    for (uint32 p = s[i].first; end >= 8 && p < end - 8;) {
      uint32 r = 1;
      while (p + r < end && up(p + r - 1)) ++r;
      if (r >= 8) {
        uint32 before = p - s[i].first;
        Segment run{p, r, true, 0};
        Segment rest{p + r, end - (p + r), false, 0};
        // May become 0 when the rest of an earlier cut begins with another long run; the last pass
        // drops such empty segments.
        s[i].count = before;
        s.insert(s.begin() + i + 1, run);
        s.insert(s.begin() + i + 2, rest);
        break;  // the rest is examined as a segment of its own
      }
      p += r;
    }
  }
  // 5. trim unmapped ends, drop empty segments
  std::vector<Segment> out;
  for (Segment seg : s) {
    while (seg.count && g[seg.first] == 0) ++seg.first, --seg.count;
    while (seg.count && g[seg.first + seg.count - 1] == 0) --seg.count;
    if (seg.count) out.push_back(seg);
  }
  return out;
}

// Replaces a glyph-array segment by delta segments, one per run of
// consecutive glyph indexes.
void SplitIntoDeltas(const std::vector<uint16>& g, std::vector<Segment>& s, size_t i) {
  // Copied because the erase below destroys the original. Glyphs 7, 8, 3, 4, 5 become segments of
  // 2 and 3 codes, put back at the same place so that the list stays sorted.
  Segment seg = s[i];
  std::vector<Segment> parts;
  uint32 end = seg.first + seg.count;
  for (uint32 c = seg.first; c < end;) {
    uint32 b = c++;
    while (c < end && uint16(g[c - 1] + 1) == g[c]) ++c;
    parts.push_back({b, c - b, true, 0});
  }
  s.erase(s.begin() + i);
  s.insert(s.begin() + i, parts.begin(), parts.end());
}

uint32 LargestPowerOfTwo(uint32 n) {
  uint32 p = 1;
  while (p * 2 <= n) p *= 2;
  return p;
}

// Must count runs just as SplitIntoDeltas cuts them, since BuildFormat4 predicts the saving from
// this number.
uint32 DeltaRuns(const std::vector<uint16>& g, const Segment& seg) {
  uint32 runs = 1;
  for (uint32 c = seg.first + 1; c < seg.first + seg.count; ++c)
    if (uint16(g[c - 1] + 1) != g[c]) ++runs;
  return runs;
}

uint64 Format4Size(const std::vector<Segment>& s) {
  uint64 entries = 0;
  for (const Segment& seg : s)
    if (!seg.delta) entries += seg.count;
  // 14 bytes of header and 2 of padding, then 8 for each segment, the terminator included. A
  // single delta segment gives 16 + 16 = 32.
  return 16 + 8 * uint64(s.size() + 1) + 2 * entries;
}

bool BuildFormat4(const std::vector<uint16>& g, BinWriter& w) {
  std::vector<Segment> s = BuildSegments(g);
  // The subtable length is 16-bit: while it does not fit, the glyph-array
  // segment that shrinks most when written as delta runs is turned into them.
  while (Format4Size(s) > 0xFFFF) {
    size_t best = s.size();
    int64 bestSaving = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i].delta) continue;
      // The split frees one segment and its array entries and adds one segment per run: 20 codes
      // in 3 runs save 8 + 40 - 24 = 24 bytes. Only positive savings count, so each round shrinks
      // the table and the loop ends.
      int64 saving = 8 + 2 * int64(s[i].count) - 8 * int64(DeltaRuns(g, s[i]));
      if (saving > bestSaving) best = i, bestSaving = saving;
    }
    if (best == s.size()) return false;
    SplitIntoDeltas(g, s, best);
  }
  // idRangeOffset is 16-bit too: a glyph-array segment whose array lies too
  // far behind its field is written as delta runs instead.
  for (bool changed = true; changed;) {
    changed = false;
    uint32 n = uint32(s.size()), before = 0;
    for (uint32 i = 0; i < n; ++i) {
      if (s[i].delta) continue;
      // The distance from this segment's range field to its first glyph: the fields from here
      // through the terminator, then the entries of earlier array segments. It must match the
      // value written below.
      if (2 * (n + 1 - i) + 2 * before > 0xFFFF) {
        SplitIntoDeltas(g, s, i);
        changed = true;
        // A split changes the number of segments and with it the other distances, so the check
        // starts over.
        break;
      }
      before += s[i].count;
    }
  }
  uint32 n = uint32(s.size());
  // The splits for distance may have made the table larger, so the size is checked again.
  if (Format4Size(s) > 0xFFFF) return false;
  uint32 segCount = n + 1;
  // Search fields for binary search: 39 segments give range 32, stored as 64, selector 5 and a
  // shift of 78 - 64 = 14.
  uint32 range = LargestPowerOfTwo(segCount);
  uint32 selector = 0;
  while ((1u << selector) < range) ++selector;
  w.U16BE(uint16(2 * segCount));
  w.U16BE(uint16(2 * range));
  w.U16BE(uint16(selector));
  w.U16BE(uint16(2 * segCount - 2 * range));
  for (const Segment& seg : s) w.U16BE(uint16(seg.first + seg.count - 1));
  w.U16BE(0xFFFF);
  w.U16BE(0);
  for (const Segment& seg : s) w.U16BE(uint16(seg.first));
  w.U16BE(0xFFFF);
  // The difference may wrap below zero; the reader's 16-bit addition undoes that. Array segments
  // store 0, so their entries are final glyph indexes.
  for (const Segment& seg : s) w.U16BE(seg.delta ? uint16(g[seg.first] - seg.first) : 0);
  // Delta of the terminator: 0xFFFF + 1 wraps to 0, so its code maps to the missing glyph.
  w.U16BE(1);
  uint32 before = 0;
  for (uint32 i = 0; i < n; ++i) {
    if (s[i].delta) {
      w.U16BE(0);
    } else {
      w.U16BE(uint16(2 * (n + 1 - i) + 2 * before));
      before += s[i].count;
    }
  }
  w.U16BE(0);
  for (const Segment& seg : s)
    if (!seg.delta)
      for (uint32 c = seg.first; c < seg.first + seg.count; ++c) w.U16BE(g[c]);
  return true;
}

bool BuildFormat2(const TTcmapSubtable& sub, BinWriter& w) {
  const std::vector<uint16>& g = sub.glyphs;
  struct Header {
    uint32 first = 256, count = 0;
  };
  std::vector<int> leads;  // lead bytes in increasing order
  for (int h = 0; h < 256; ++h)
    if (sub.leadByte[h]) leads.push_back(h);
  std::vector<Header> hs(leads.size() + 1);
  // Relies on being called with rising low bytes: the first one fixes the start and later ones
  // stretch the count over any gap. Low bytes 0x40 and 0x43 give first 0x40 and count 4, with
  // zeros written for the two between.
  auto cover = [](Header& hd, uint32 low) {
    if (hd.count == 0) {
      hd.first = low;
      hd.count = 1;
    } else {
      hd.count = low - hd.first + 1;
    }
  };
  for (uint32 b = 0; b < 256; ++b)
    if (!sub.leadByte[b] && g[b] != 0) cover(hs[0], b);
  for (size_t k = 0; k < leads.size(); ++k)
    for (uint32 l = 0; l < 256; ++l)
      if (g[(uint32(leads[k]) << 8) | l] != 0) cover(hs[k + 1], l);
  for (Header& hd : hs)
    if (hd.count == 0) hd.first = 0;  // an empty range starts at 0
  uint64 entries = 0;
  for (const Header& hd : hs) entries += hd.count;
  uint64 total = 6 + 512 + 8 * uint64(hs.size()) + 2 * entries;
  if (total > 0xFFFF) return false;
  // Subheader 0 serves the one-byte codes, so lead bytes are numbered from 1: the first gets key
  // 8, the second 16.
  for (int h = 0, k = 0; h < 256; ++h) w.U16BE(sub.leadByte[h] ? uint16(8 * ++k) : 0);
  const uint32 headersAt = 6 + 512, arraysAt = headersAt + 8 * uint32(hs.size());
  uint32 done = 0;
  for (size_t k = 0; k < hs.size(); ++k) {
    uint32 field = headersAt + 8 * uint32(k) + 6;
    w.U16BE(uint16(hs[k].first));
    w.U16BE(uint16(hs[k].count));
    w.U16BE(0);
    // Counted from the field itself, the last of the subheader's four. With one lead byte the
    // arrays start at 534; subheader 0 has its field at 524 and stores 10, and if it holds 3
    // entries, subheader 1 stores 534 + 6 - 532 = 8.
    w.U16BE(uint16(arraysAt + 2 * done - field));
    done += hs[k].count;
  }
  for (size_t k = 0; k < hs.size(); ++k) {
    uint32 high = k == 0 ? 0 : uint32(leads[k - 1]) << 8;
    for (uint32 j = 0; j < hs[k].count; ++j) w.U16BE(g[high | (hs[k].first + j)]);
  }
  return true;
}

// Sorted, non-overlapping groups: where groups overlap, the one stored
// first keeps the codes; groups that continue each other are joined.
std::vector<TTcmapGroup> NormalizedGroups(const std::vector<TTcmapGroup>& in) {
  std::vector<TTcmapGroup> v;
  for (const TTcmapGroup& g : in)
    if (g.firstCode <= g.lastCode && g.lastCode <= 0x10FFFF) v.push_back(g);
  // Claims in stored order: a later group gets only codes nobody has.
  std::vector<TTcmapGroup> taken;  // sorted by first code, disjoint
  for (const TTcmapGroup& g : v) {
    std::vector<TTcmapGroup> pieces{g};
    // Only the claims that overlap the group cut it; sorted and disjoint,
    // they stand together from the first one that ends at or after its
    // first code.
    auto from = std::lower_bound(taken.begin(), taken.end(), g.firstCode,
                                 [](const TTcmapGroup& t, uint32 code) { return t.lastCode < code; });
    for (auto claim = from; claim != taken.end() && claim->firstCode <= g.lastCode; ++claim) {
      const TTcmapGroup& t = *claim;
      std::vector<TTcmapGroup> next;
      for (const TTcmapGroup& p : pieces) {
        if (p.lastCode < t.firstCode || p.firstCode > t.lastCode) {
          next.push_back(p);
          continue;
        }
        if (p.firstCode < t.firstCode) next.push_back({p.firstCode, t.firstCode - 1, p.firstGlyph});
        // The glyph moves on with the code. If 0x50 to 0x5F is taken, a group 0x41 to 0x6F from
        // glyph 1 leaves 0x41 to 0x4F from glyph 1 and 0x60 to 0x6F from glyph 32.
        if (p.lastCode > t.lastCode)
          next.push_back(
              {t.lastCode + 1, p.lastCode, p.firstGlyph + (t.lastCode + 1 - p.firstCode)});
      }
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    // Inserted only after the walk over the claims, since an insertion invalidates the iterators
    // it uses.
    for (const TTcmapGroup& p : pieces) {
      auto at = std::lower_bound(
          taken.begin(), taken.end(), p,
          [](const TTcmapGroup& a, const TTcmapGroup& b) { return a.firstCode < b.firstCode; });
      taken.insert(at, p);
    }
  }
  std::vector<TTcmapGroup> out;
  for (const TTcmapGroup& g : taken) {
    // Touching codes are not enough; the glyphs must continue too. 0x41 to 0x45 from glyph 10 and
    // 0x46 to 0x4A from glyph 15 become one group.
    if (!out.empty() && out.back().lastCode + 1 == g.firstCode &&
        out.back().firstGlyph + (g.firstCode - out.back().firstCode) == g.firstGlyph) {
      out.back().lastCode = g.lastCode;
    } else {
      out.push_back(g);
    }
  }
  return out;
}

}  // namespace

// `out` is assigned only on success; on false it keeps its former contents.
bool BuildCmapSubtable(const TTcmapSubtable& sub, std::vector<uint8>& out) {
  BinWriter w;
  const std::vector<uint16>& g = sub.glyphs;
  w.U16BE(sub.format);
  bool ok = true;
  switch (sub.format) {
    case kCmapByteEncoding:
    case kCmapHighByte:
    case kCmapSegments:
    case kCmapTrimmed: {
      // The builders index the array without checks, so an array that was never allocated or is
      // too short is refused here.
      if (g.size() < (sub.format == kCmapByteEncoding ? 256u : 65536u)) return false;
      w.U16BE(0);  // length, patched below
      w.U16BE(sub.language);
      if (sub.format == kCmapByteEncoding) {
        // Format 0 has one byte per glyph; an index above 255 is written as unmapped, not cut to
        // its low byte.
        for (int c = 0; c < 256; ++c) w.U8(g[c] < 256 ? uint8(g[c]) : 0);
      } else if (sub.format == kCmapHighByte) {
        ok = BuildFormat2(sub, w);
      } else if (sub.format == kCmapSegments) {
        ok = BuildFormat4(g, w);
      } else {
        uint32 first = 0xFFFF;
        for (uint32 c = 0; c < 0xFFFF; ++c)
          if (g[c]) {
            first = c;
            break;
          }
        uint32 last = first;
        for (uint32 c = 0xFFFE; c > first && first != 0xFFFF; --c)
          if (g[c]) {
            last = c;
            break;
          }
        uint32 count = last - first + 1;
        // 10 header bytes leave room for 32762 entries. The range is dense, so two distant codes
        // can exceed it: 0x20 and 0x9000 need 36833.
        if (10 + 2 * uint64(count) > 0xFFFF) return false;
        w.U16BE(uint16(first));
        w.U16BE(uint16(count));
        for (uint32 c = first; c <= last; ++c) w.U16BE(g[c]);
      }
      if (!ok) return false;
      w.PatchU16BE(2, uint16(w.Pos()));
      break;
    }
    case kCmapSegmentedCoverage: {
      std::vector<TTcmapGroup> groups = NormalizedGroups(sub.groups);
      w.U16BE(0);
      w.U32BE(uint32(16 + 12 * uint64(groups.size())));
      w.U32BE(sub.language);
      w.U32BE(uint32(groups.size()));
      for (const TTcmapGroup& grp : groups) {
        w.U32BE(grp.firstCode);
        w.U32BE(grp.lastCode);
        w.U32BE(grp.firstGlyph);
      }
      break;
    }
    default:
      return false;  // a format this program cannot lay out
  }
  out = std::move(w.Buffer());
  return true;
}

int32 cmapTABLE::Write() {
  if (!PrepareWrite()) return error;
  struct Record {
    int32 pair;
    TTcmapSubtable* sub;
  };
  // Subtables this program cannot lay out are left out with their records,
  // rather than written as a bare format number.
  std::vector<std::vector<uint8>> bodies(ChildCount());
  std::vector<Record> records;
  for (int32 i = 0; i < ChildCount(); ++i) {
    TTcmapSubtable* sub = Subtable(i);
    // All bodies are built before any output, as the number of records decides where the first
    // body starts. A failure therefore returns with nothing written.
    if (!BuildCmapSubtable(*sub, bodies[i])) {
      if (sub->format == kCmapByteEncoding || sub->format == kCmapHighByte ||
          sub->format == kCmapSegments || sub->format == kCmapTrimmed) {
        error = TTERR_DATA;  // too large for the 16-bit fields of its format
        return error;
      }
      bodies[i].clear();
      continue;
    }
    // Each record of a shared subtable gets its own entry, all pointing to the one body.
    for (int32 j = 0; j < sub->ChildCount(); ++j)
      records.push_back({static_cast<TTcmapTable*>(sub->children[j].get())->pairIndex, sub});
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.pair < b.pair; });
  BinWriter w;
  w.U16BE(version);
  w.U16BE(uint16(records.size()));
  // Room for the records, filled in once the offsets are known. With 3 records the first body
  // starts at 4 + 24 = 28.
  for (size_t i = 0; i < records.size(); ++i) w.Zeros(8);
  for (int32 i = 0; i < ChildCount(); ++i) {
    if (bodies[i].empty()) continue;
    TTcmapSubtable* sub = Subtable(i);
    // Must be set before the records are patched below, which read the offset from the subtable.
    sub->offset = uint32(w.Pos());
    sub->length = uint16(bodies[i].size());
    w.Bytes(bodies[i].data(), bodies[i].size());
    while (w.Pos() % kAlignment) w.U8(0);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const TTPlatformEncoding* pe = GetPlatformEncoding(records[i].pair);
    size_t at = 4 + 8 * i;
    w.PatchU16BE(at, uint16(pe->platformID));
    w.PatchU16BE(at + 2, uint16(pe->encodingID));
    w.PatchU32BE(at + 4, records[i].sub->offset);
  }
  WriteBlock(w);
  return error;
}

// "u41" and "u0041" both give 65 and "u1F600" gives 0x1F600, while "uni0041" fails at the "n".
int32 CodeFromUName(const char* name) {
  if (!name || name[0] != 'u' || !name[1]) return -1;
  int64 v = 0;
  int i = 1;
  for (; name[i] && i < 127; ++i) {
    const int c = static_cast<unsigned char>(name[i]);
    if (!std::isxdigit(c)) return -1;
    v = v * 16 + (std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10));
    // Checked after every digit, which also keeps the value small enough not to overflow on long
    // names; leading zeros are harmless.
    if (v > 0x10FFFF) return -1;
  }
  if (name[i]) return -1;  // longer than what is examined
  // Surrogates are halves of UTF-16 pairs and not characters of their own.
  if (v >= 0xD800 && v <= 0xDFFF) return -1;
  return int32(v);
}
