// GLYPH: Unicode list, name and note, components, per-size bitmaps,
// TrueType data, mask and state bits.
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/strings.h"

namespace {

bool AtEnd(const BYTESTREAM* s) { return !s->data || s->Length() >= s->size; }
int32 Remaining(const BYTESTREAM* s) { return s->data ? s->size - s->Length() : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Unicode list

int GLYPH::GetUnicode(int i) const {
  if (unicodes) return i >= 0 && i < unicodeCount ? unicodes[i] : 0xFFFF;
  return unicodeCount ? unicodeCount : 0xFFFF;
}

int GLYPH::SetUnicode(int value, int i) {
  if (unicodes) {
    if (i < 0 || i >= unicodeCount) return 0;
    unicodes[i] = static_cast<uint16>(value);
  } else {
    unicodeCount = static_cast<uint16>(value);
  }
  return 1;
}

int GLYPH::FindUnicode(int value) const {
  if (unicodes) {
    for (int i = 0; i < unicodeCount; ++i)
      if (unicodes[i] == static_cast<uint16>(value)) return i;
    return -1;
  }
  return unicodeCount != 0 && unicodeCount == static_cast<uint16>(value) ? 0 : -1;
}

int GLYPH::AddUnicode(int value) {
  if (FindUnicode(value) >= 0) return 0;
  if (unicodes) {
    if (unicodeCount >= kMaxUnicodes) return 0;
    unicodes[unicodeCount++] = static_cast<uint16>(value);
    return 1;
  }
  if (value != 0 && unicodeCount == 0) {
    unicodeCount = static_cast<uint16>(value);
    return 1;
  }
  std::unique_ptr<uint16[]> table(new (std::nothrow) uint16[kMaxUnicodes]());
  if (!table) return 0;
  int n = 0;
  if (unicodeCount != 0) table[n++] = unicodeCount;
  table[n++] = static_cast<uint16>(value);
  unicodes = std::move(table);
  unicodeCount = static_cast<uint16>(n);
  return 1;
}

int GLYPH::RemoveUnicode(int i) {
  if (!unicodes) {
    if (unicodeCount == 0) return 0;
    unicodeCount = 0;
    return 1;
  }
  if (i < 0 || i >= unicodeCount) return 0;
  if (unicodeCount == 2 && unicodes[i] != 0) {
    uint16 other = unicodes[1 - i];
    unicodes.reset();
    unicodeCount = other;
    return 1;
  }
  std::memmove(unicodes.get() + i, unicodes.get() + i + 1, sizeof(uint16) * size_t(unicodeCount - i - 1));
  --unicodeCount;
  unicodes[unicodeCount] = 0;
  return 1;
}

void GLYPH::CopyUnicodes(const GLYPH* src) {
  if (!src || src == this) return;
  if (src->unicodes) {
    if (!unicodes) unicodes = std::make_unique<uint16[]>(kMaxUnicodes);
    std::memcpy(unicodes.get(), src->unicodes.get(), sizeof(uint16) * kMaxUnicodes);
  } else {
    unicodes.reset();
  }
  unicodeCount = src->unicodeCount;
}

void GLYPH::ClearUnicodes() {
  unicodeCount = 0;
  unicodes.reset();
}

// ---------------------------------------------------------------------------
// Name and note

void GLYPH::SetGlyphName(const char* text) {
  if (!text) {
    name.Reset(0);
    return;
  }
  // A short name is kept as given; a longer one loses trailing control
  // characters (and is no name when nothing else is left).
  size_t n = std::strlen(text);
  if (n > size_t(kInlineNameLength)) {
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
    if (n == 0) {
      name.Reset(0);
      return;
    }
  }
  // text may be this glyph's own name: the store copies before it lets go.
  name.Assign(text, int32(n) + 1);
  name[size_t(n)] = 0;
}

void GLYPH::SetNote(const char* text) {
  if (text == note.get()) return;
  SetString(&note, text);
}

int32 GLYPH::GetRPoint() const {
  return int32(uint32(uint16(rpoint.x)) | (uint32(uint16(rpoint.y)) << 16));
}

// ---------------------------------------------------------------------------
// Components

void SEACDATA::Init() {
  shift.Reset();
  scale.Reset();
  glyph = -1;
}

std::unique_ptr<GLYPH> SEACDATA::BuildGlyph(const EXARRAY<GLYPH*>* glyphs) const {
  if (!glyphs || glyph < 0 || glyph >= glyphs->count) return nullptr;
  const GLYPH* base = glyphs->items[glyph];
  if (!base) return nullptr;
  auto g = std::make_unique<GLYPH>(base);
  if (g->swapped && g->mask) {
    if (g->mask->masters == g->masters)
      g->Assign(*g->mask);
    else
      g->AssignMaster(g->mask.get(), 0);
    g->DeleteMask();
  }
  g->swapped = 0;
  const int n = g->masters;
  for (int i = 0; i < g->count; ++i) {
    NODE* node = g->GetNode(i);
    if (!node) break;
    for (int j = 0; j < node->PointCount(); ++j) {
      for (int m = 0; m < n; ++m) {
        SPOINT& p = node->Point(j, m, n);
        p.x = static_cast<int16>(RoundInt(p.x * scale[m].x) + shift[m].x);
        p.y = static_cast<int16>(RoundInt(p.y * scale[m].y) + shift[m].y);
      }
    }
  }
  if (g->hints) {
    for (int dir = 1; dir <= 2; ++dir) {
      EXARRAY<SHINT>* list = (dir == 1 ? g->hints->hHints : g->hints->vHints).get();
      if (!list) continue;
      const int w = list->width;
      for (int i = 0; i < list->count; ++i) {
        for (int m = 0; m < w && m < kMaxMasters; ++m) {
          SHINT& h = list->items[size_t(i) * w + m];
          double f = dir == 1 ? scale[m].y : scale[m].x;
          int d = dir == 1 ? shift[m].y : shift[m].x;
          int p = RoundInt(h.position * f) + d;
          int e = RoundInt((h.position + h.width) * f) + d;
          h.position = static_cast<int16>(p);
          h.width = static_cast<int16>(e - p);
        }
      }
    }
  }
  return g;
}

void SEACDATA::Write(int masters, BYTESTREAM* s) const {
  if (masters > kMaxMasters) masters = kMaxMasters;
  s->PutInt(glyph);
  for (int m = 0; m < masters; ++m) {
    s->PutInt(shift[m].x);
    s->PutInt(shift[m].y);
    uint8 bytes[16];
    uint64 bits;
    std::memcpy(&bits, &scale[m].x, 8);
    for (int k = 0; k < 8; ++k) bytes[k] = uint8(bits >> (8 * k));
    std::memcpy(&bits, &scale[m].y, 8);
    for (int k = 0; k < 8; ++k) bytes[8 + k] = uint8(bits >> (8 * k));
    s->PutBytes(bytes, 16);
  }
}

void SEACDATA::Read(int masters, BYTESTREAM* s) {
  if (masters > kMaxMasters) masters = kMaxMasters;
  glyph = s->GetInt();
  for (int m = 0; m < masters; ++m) {
    shift[m].x = static_cast<int16>(s->GetInt());
    shift[m].y = static_cast<int16>(s->GetInt());
    uint8 bytes[16];
    s->GetBytes(bytes, 16);
    uint64 bx = 0, by = 0;
    for (int k = 7; k >= 0; --k) {
      bx = (bx << 8) | bytes[k];
      by = (by << 8) | bytes[8 + k];
    }
    std::memcpy(&scale[m].x, &bx, 8);
    std::memcpy(&scale[m].y, &by, 8);
  }
}

void SEACDATA::DoubleMasters(int n) {
  if (n < 0) n = 0;
  for (int m = 0; m < n && n + m < kMaxMasters; ++m) {
    shift[n + m] = shift[m];
    scale[n + m] = scale[m];
  }
}

void SEACDATA::InterpolateMasters(int count, const IPOINT* pairs, double t) {
  for (int k = 0; k < count && k < kMaxMasters; ++k) {
    int a = pairs[k].x, b = pairs[k].y;
    if (a < 0 || a >= kMaxMasters || b < 0 || b >= kMaxMasters) continue;
    DPOINT sa = scale[a], sb = scale[b];
    SPOINT da = shift[a], db = shift[b];
    scale[k].x = sa.x + (sb.x - sa.x) * t;
    scale[k].y = sa.y + (sb.y - sa.y) * t;
    shift[k].x = static_cast<int16>(da.x + RoundInt((db.x - da.x) * t));
    shift[k].y = static_cast<int16>(da.y + RoundInt((db.y - da.y) * t));
  }
}

// ---------------------------------------------------------------------------
// Per-size bitmaps

void GLYPH::ClearBitmaps() {
  bitmaps.clear();
  bitmaps.shrink_to_fit();
}

int GLYPH::FindBitmap(int size) const {
  for (size_t i = 0; i < bitmaps.size(); ++i)
    if (bitmaps[i].size == size) return int(i);
  return -1;
}

void GLYPH::AssignBitmaps(const GLYPH* src) {
  if (src == this) return;
  ClearBitmaps();
  if (!src) return;
  bitmaps.reserve(src->bitmaps.size());
  for (const IMAGESLOT& from : src->bitmaps) {
    IMAGESLOT slot;
    slot.size = from.size;
    slot.a = from.a;
    slot.b = from.b;
    slot.image = std::make_unique<IMAGE>();
    if (from.image) {
      try {
        from.image->CopyTo(slot.image.get());
      } catch (int) {
        slot.image->Free();
      }
    }
    bitmaps.push_back(std::move(slot));
  }
}

void GLYPH::WriteBitmaps(BYTESTREAM* s) const {
  s->PutInt(int32(bitmaps.size()));
  IMAGE empty;
  for (const IMAGESLOT& slot : bitmaps) {
    s->PutInt(slot.size);
    s->PutInt(slot.a);
    s->PutInt(slot.b);
    s->PutInt(slot.c);
    s->PutInt(slot.d);
    PACKEDIMAGE::WriteImage(slot.image ? slot.image.get() : &empty, s);
  }
}

void GLYPH::ReadBitmaps(BYTESTREAM* s) {
  ClearBitmaps();
  int32 n = s->GetInt();
  if (n < 1) return;
  for (int i = 0; i < n; ++i) {
    // A slot takes at least eight bytes: five Ints and an image body.
    if (Remaining(s) < 8) {
      s->overrun = true;
      return;
    }
    IMAGESLOT slot;
    slot.size = static_cast<int16>(s->GetInt());
    slot.a = static_cast<int16>(s->GetInt());
    slot.b = static_cast<int16>(s->GetInt());
    slot.c = static_cast<int16>(s->GetInt());
    slot.d = static_cast<int16>(s->GetInt());
    slot.image = std::make_unique<IMAGE>();
    if (!PACKEDIMAGE::ReadImage(slot.image.get(), s) || s->Overrun()) return;
    bitmaps.push_back(std::move(slot));
  }
}

// ---------------------------------------------------------------------------
// TrueType data record

void TTGLYPHDATA::SetSource(std::shared_ptr<const TTRECORDSOURCE> from, uint32 offset,
                            uint32 length) {
  // A record's lists are filled from a source once: one that had a source
  // keeps the lists it has.
  if (source) return;
  lists.reset();
  source = std::move(from);
  sourceOffset = offset;
  sourceLength = length;
}

void TTGLYPHDATA::Fill() const {
  if (!source) return;
  std::call_once(filled, [this] {
    // The record was made without const: the lists are filled where they
    // stand, before anyone reads them.
    lists = std::make_unique<LISTS>();
    source->Fill(sourceOffset, sourceLength, lists->endPoints, lists->points,
                 lists->instructions);
  });
}

const TTGLYPHDATA::LISTS& TTGLYPHDATA::Get() const {
  static const LISTS kNone;
  Fill();
  return lists ? *lists : kNone;
}

void TTGLYPHDATA::FreeLists() {
  Detach();
  lists.reset();
  endPointCount = 0;
  extra = {};
}

bool TTGLYPHDATA::SetPointCount(int n) {
  Fill();  // the other lists stay as they were
  if (lists) lists->points = {};
  if (n <= 0 || n > kMaxList) return n == 0;
  Own().points.assign(size_t(n), TTPOINT{255, int32(0x7FFF7FFF)});
  return true;
}

void TTGLYPHDATA::Assign(const TTGLYPHDATA& src) {
  if (&src == this) return;
  advanceX = src.advanceX;
  bearingX = src.bearingX;
  advanceY = src.advanceY;
  bearingY = src.bearingY;
  flag = src.flag;
  std::memcpy(box, src.box, sizeof box);
  Detach();
  // Without a list the copy keeps no contour count.
  const LISTS& from = src.Get();
  if (from.endPoints.empty() && from.points.empty() && from.instructions.empty()) {
    lists.reset();
  } else {
    LISTS& to = Own();
    to.endPoints = from.endPoints;
    to.points = from.points;
    to.instructions = from.instructions;
  }
  endPointCount = from.endPoints.empty() ? 0 : src.endPointCount;
  extra = src.extra;
  outlineKey = src.outlineKey;
  metricsFor = src.metricsFor;
  vsbBound = src.vsbBound;
  boundWidth = src.boundWidth;
  boundOrigin = src.boundOrigin;
  boundVsb = src.boundVsb;
}

void TTGLYPHDATA::Write(BYTESTREAM* s) const {
  s->PutByte(41);
  s->PutInt(advanceX);
  s->PutInt(bearingX);
  s->PutInt(advanceY);
  s->PutInt(bearingY);
  s->PutInt(flag);
  for (int16 v : box) s->PutInt(v);
  const LISTS& l = Get();
  const std::vector<uint16>& endPoints = l.endPoints;
  const std::vector<TTPOINT>& points = l.points;
  s->PutByte(42);
  int n = endPoints.empty() ? 0 : std::min<int>(endPointCount, int(endPoints.size()));
  s->PutInt(n);
  for (int i = 0; i < n; ++i) s->PutInt(endPoints[size_t(i)]);
  n = PointCount();
  s->PutInt(n);
  int px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    int x = int16(uint16(uint32(points[i].point))), y = int16(uint16(uint32(points[i].point) >> 16));
    s->PutInt(x - px);
    s->PutInt(y - py);
    s->PutByte(uint8(points[i].flags));
    px = x;
    py = y;
  }
  s->PutByte(43);
  n = InstructionLength();
  s->PutInt(n);
  if (n > 0) s->PutBytes(l.instructions.data(), n);
  s->PutByte(44);
  n = ExtraLength();
  s->PutInt(n);
  if (n > 0) s->PutBytes(extra.data(), n);
  s->PutByte(40);
}

void TTGLYPHDATA::Read(BYTESTREAM* s) {
  FreeLists();
  // A count the record cannot hold, or one that the remaining bytes cannot
  // hold (every entry takes at least minBytes), is damage.
  auto count = [s](int32 limit, int minBytes) -> int32 {
    int32 n = s->GetInt();
    if (n < 0 || n > limit || int64(n) * minBytes > Remaining(s)) {
      s->overrun = true;
      return -1;
    }
    return n;
  };
  while (!s->Overrun()) {
    // A body always ends with its end tag: one that stops before it was cut.
    if (AtEnd(s)) {
      s->overrun = true;
      return;
    }
    uint8 tag = s->GetByte();
    if (tag == 41) {
      advanceX = static_cast<uint16>(s->GetInt());
      bearingX = static_cast<int16>(s->GetInt());
      advanceY = static_cast<uint16>(s->GetInt());
      bearingY = static_cast<int16>(s->GetInt());
      flag = static_cast<uint8>(s->GetInt());
      for (int16& v : box) v = static_cast<int16>(s->GetInt());
    } else if (tag == 42) {
      if (lists) lists->endPoints = {};
      endPointCount = 0;
      int32 n = count(kMaxList, 1);
      if (n < 0) return;
      if (n > 0) {
        std::vector<uint16>& endPoints = Own().endPoints;
        endPoints.resize(size_t(n));
        for (uint16& e : endPoints) e = static_cast<uint16>(s->GetInt());
        endPointCount = static_cast<int16>(n);
      }
      n = count(kMaxList, 3);
      if (n < 0) return;
      SetPointCount(n);
      int x = 0, y = 0;
      if (n > 0) {
        for (TTPOINT& p : Points()) {
          // Deltas add modulo 2^16; a stored delta may be any 32-bit value.
          x = int16(uint16(uint32(x) + uint32(s->GetInt())));
          y = int16(uint16(uint32(y) + uint32(s->GetInt())));
          p.flags = s->GetByte();
          p.point = int32(uint32(uint16(x)) | (uint32(uint16(y)) << 16));
        }
      }
    } else if (tag == 43) {
      if (lists) lists->instructions = {};
      int32 n = count(kMaxList, 1);
      if (n < 0) return;
      if (n > 0) {
        std::vector<uint8>& instructions = Own().instructions;
        instructions.resize(size_t(n));
        s->GetBytes(instructions.data(), n);
      }
    } else if (tag == 44) {
      extra = {};
      int32 n = count(255, 1);
      if (n < 0) return;
      if (n > 0) {
        extra.resize(size_t(n));
        s->GetBytes(extra.data(), n);
      }
    } else {
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// TrueType parts of the glyph, mask and state

namespace {

// A key of an outline, eight bytes at a time: each word is mixed in by a
// step that, for the key so far, gives every word a key of its own, so a
// change of one word always changes the key. The key lives only in memory
// (every reading binds it anew), so its values may differ between builds.
struct KEY_HASH {
  uint64 h = 1469598103934665603ull;
  void Word(uint64 v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  // n bytes; what stands after them within their last word counts as 0.
  void Bytes(const uint8* b, size_t n) {
    for (; n >= 8; b += 8, n -= 8) {
      uint64 v;
      std::memcpy(&v, b, 8);
      Word(v);
    }
    if (n) {
      uint64 v = 0;
      std::memcpy(&v, b, n);
      Word(v);
    }
  }
};

}  // namespace

uint64 GLYPH::OutlineKey() const {
  // While a mask is shown in its place the outline waits in the mask slot.
  const CONTOUR& outline = swapped && mask ? *mask : static_cast<const CONTOUR&>(*this);
  // Node i goes into lane i % 4, so that the mixing steps of neighbouring
  // nodes overlap instead of waiting on each other; the lanes are joined in
  // order after the last node. A glyph of a large font is keyed when it is
  // read, so this walk is a part of every opening.
  KEY_HASH lane[4];
  lane[0].Word(uint64(uint32(outline.masters)) | uint64(uint32(outline.count)) << 32);
  const uint8* at = outline.data;
  const uint8* end = outline.data ? outline.data + outline.used : nullptr;
  // Selection and joint flags are no part of the outline. The node's first
  // eight bytes (the header, which gives the node's size, and the first
  // points) make its first word, with what lies past the node counted as 0;
  // masked in the register, the header being the word's first two bytes.
  constexpr uint64 kFlags = uint16(~(0xFF | nOPEN));
  constexpr uint64 kKeep = std::endian::native == std::endian::little ? ~kFlags : ~(kFlags << 48);
  const uint32 pointBytes = 4u * uint32(outline.masters > 0 ? outline.masters : 0);
  // The bytes of a node's first word that are the node's, by its size.
  static constexpr auto kWithin = [] {
    std::array<uint64, 8> m{};
    for (uint32 n = 1; n < 8; ++n)
      m[n] = std::endian::native == std::endian::little ? ~uint64(0) >> (64 - 8 * n)
                                                        : ~uint64(0) << (64 - 8 * n);
    return m;
  }();
  // One node into lane k, when its first word lies wholly within the
  // outline; false at the end or at a damaged record, which ends the walk.
  bool damaged = false;
  auto step = [&](KEY_HASH& k) {
    if (at + 8 > end) return false;
    const uint32 points = reinterpret_cast<const NODE*>(at)->header & 0xFu;
    // The nodes of a one-master outline are lines and off-curve points (6
    // bytes) or curves (14): their sizes are constants here, so that the
    // walk runs ahead of the loads of the headers it steps over.
    if (pointBytes == 4 && points == 1) {
      uint64 first;
      std::memcpy(&first, at, 8);
      k.Word(first & kKeep & kWithin[6]);
      at += 6;
      return true;
    }
    if (pointBytes == 4 && points == 3 && at + 16 <= end) {
      uint64 first, rest;
      std::memcpy(&first, at, 8);
      std::memcpy(&rest, at + 8, 8);
      k.Word(first & kKeep);
      k.Word(rest & kWithin[6]);
      at += 14;
      return true;
    }
    const uint32 size = 2u + pointBytes * points;
    if (at + size > end) {
      damaged = true;
      return false;
    }
    uint64 first;
    std::memcpy(&first, at, 8);
    first &= kKeep;
    if (size < 8) first &= kWithin[size];
    k.Word(first);
    if (size > 8) k.Bytes(at + 8, size - 8);
    at += size;
    return true;
  };
  uint32 next = 0;  // the lane of the next node
  if (at) {
    KEY_HASH l0 = lane[0], l1 = lane[1], l2 = lane[2], l3 = lane[3];
    for (;;) {
      if (!step(l0)) break;
      if (!step(l1)) {
        next = 1;
        break;
      }
      if (!step(l2)) {
        next = 2;
        break;
      }
      if (!step(l3)) {
        next = 3;
        break;
      }
    }
    lane[0] = l0;
    lane[1] = l1;
    lane[2] = l2;
    lane[3] = l3;
  }
  // The last nodes, within eight bytes of the end.
  while (!damaged && at && at + 2 <= end) {
    const uint32 size = 2u + pointBytes * (reinterpret_cast<const NODE*>(at)->header & 0xFu);
    if (at + size > end) break;
    uint64 first = 0;
    std::memcpy(&first, at, size_t(end - at));
    first &= kKeep;
    if (size < 8) first &= kWithin[size];
    KEY_HASH& k = lane[next++ & 3];
    k.Word(first);
    if (size > 8) k.Bytes(at + 8, size - 8);
    at += size;
  }
  KEY_HASH k = lane[0];
  k.Word(lane[1].h);
  k.Word(lane[2].h);
  k.Word(lane[3].h);
  const int32 n = components ? components->count : 0;
  k.Word(uint64(uint32(n)));
  for (int32 i = 0; i < n; ++i) {
    // Not the base glyph's index, which a deletion elsewhere in the font
    // renumbers.
    const SEACDATA& c = components->items[i];
    for (int m = 0; m < masters && m < kMaxMasters; ++m) {
      k.Word(uint64(uint16(c.shift[m].x)) | uint64(uint16(c.shift[m].y)) << 16);
      uint64 sx, sy;
      std::memcpy(&sx, &c.scale[m].x, 8);
      std::memcpy(&sy, &c.scale[m].y, 8);
      k.Word(sx);
      k.Word(sy);
    }
  }
  return k.h ? k.h : 1;
}

namespace {

// The glyph's own advance and origin of master 0, whichever of outline
// and mask is shown.
SPOINT RealMetrics(const GLYPH& g) {
  if (g.swapped && g_options && g_options->MaskMetrics && g.maskMetrics[0].x != kMaskMetricsUnset)
    return g.maskMetrics[0];
  return g.Metrics(0);
}

}  // namespace

void GLYPH::BindTTData() {
  if (!ttData) return;
  ttData->outlineKey = OutlineKey();
  BindTTMetrics();
}

void GLYPH::BindTTMetrics() {
  if (!ttData) return;
  const SPOINT m = RealMetrics(*this);
  ttData->metricsFor = TTGLYPHDATA::kMetricsBound;
  ttData->boundWidth = m.x;
  ttData->boundOrigin = m.y;
  ttData->boundVsb = vsb[0];
  ttData->vsbBound = true;
}

bool GLYPH::TTMetricsCurrent() const {
  if (!ttData) return false;
  switch (ttData->metricsFor) {
    case TTGLYPHDATA::kMetricsOwn:
      return true;
    case TTGLYPHDATA::kMetricsBound: {
      const SPOINT m = RealMetrics(*this);
      return m.x == ttData->boundWidth && m.y == ttData->boundOrigin &&
             (!ttData->vsbBound || vsb[0] == ttData->boundVsb);
    }
    default:
      return false;
  }
}

int GLYPH::TTDataState() const {
  if (!ttData) return kTTDataNone;
  if (ttData->outlineKey != 0 && ttData->outlineKey != OutlineKey()) return kTTDataStale;
  return TTMetricsCurrent() ? kTTDataCurrent : kTTDataMetrics;
}

const TTGLYPHDATA* GLYPH::CurrentTTData() const {
  return ttData && TTDataState() != kTTDataStale ? ttData.get() : nullptr;
}

void GLYPH::DropTTProgram() {
  if (swapped) return;
  ttProgram.reset();
  ttProgramLength = 0;
}

void GLYPH::DropTTData() {
  if (swapped) return;
  ttData.reset();
}

void GLYPH::DropTrueType() {
  if (swapped) return;
  DropTTData();
  DropTTProgram();
}

void GLYPH::SetTTProgram(const uint8* bytes, int32 n) {
  // The copy comes first: bytes may be this glyph's own program.
  ttProgram = DuplicateBytes(bytes, n);
  ttProgramLength = ttProgram ? n : 0;
}

int GLYPH::Changed() {
  if (swapped) return 0;
  ResetActiveNode();
  DropTrueType();
  if (hints) hints->ClearReplacement();
  CheckHintsValid();
  return 1;
}

int GLYPH::CheckHintsValid() {
  bool conflict = false;
  state = CheckedHintState(&conflict);
  return conflict ? 1 : 0;
}

uint32 GLYPH::CheckedHintState(bool* conflict) const {
  *conflict = false;
  const uint32 checked = state & ~uint32(kStateHintConflict | kStateReplacementValid);
  if (!hints || swapped) return checked;
  if (HasHintConflicts()) {
    *conflict = true;
    return checked | kStateHintConflict;
  }
  return hints->replace.count > 0 ? checked | kStateReplacementValid : checked;
}

int GLYPH::CheckMaskCompatible() {
  state &= ~uint32(kStateMaskCompatible | kStateMaskCompared);
  if (!mask || count == 0 || mask->count == 0) return 0;
  const CONTOUR* outline = this;
  const CONTOUR* other = mask.get();
  if (swapped) std::swap(outline, other);
  if (outline->IsCompatible(other, 0)) {
    state |= kStateMaskCompatible | kStateMaskCompared;
    return 1;
  }
  state |= kStateMaskCompared;
  return 0;
}

void GLYPH::DeleteMask() {
  mask.reset();
}

int GLYPH::SwapMask(int status) {
  if (status != 0 && swapped) {
    swapped = 0;
    return status;
  }
  CONTOUR copy(masters);
  copy.Assign(*this);
  if (g_options && g_options->MaskMetrics) {
    SPOINT saved[kMaxMasters] = {};
    const int n = masters < kMaxMasters ? masters : kMaxMasters;
    for (int m = 0; m < n; ++m) saved[m] = metrics[m];
    if (maskMetrics[0].x != kMaskMetricsUnset)
      for (int m = 0; m < n; ++m) metrics[m] = maskMetrics[m];
    maskMetrics.Assign(saved);
  }
  if (!swapped && mask && mask->masters != masters) {
    auto converted = std::make_unique<CONTOUR>(masters);
    converted->AssignMaster(mask.get(), 0);
    mask = std::move(converted);
  }
  if (mask) {
    Assign(*mask);
    mask->Assign(copy);
  } else {
    CONTOUR::Clear();
    mask = std::make_unique<CONTOUR>(copy.masters);
    mask->Assign(copy);
  }
  if (activeNode >= count) activeNode = -1;
  if (status == 0) swapped ^= 1;
  ResetActiveNode();
  return 1;
}

// ---------------------------------------------------------------------------
// Unicode values from the glyph name table

void GLYPH::UnicodesFromName() {
  ClearUnicodes();
  if (!g_nameTable || name.empty()) return;
  for (const NAMEENTRY& e : g_nameTable->entries)
    if (e.name && std::strcmp(e.name.get(), name.data()) == 0) AddUnicode(e.unicode);
}

// ---------------------------------------------------------------------------
// The mask into one master

bool GLYPH::CanMaskToMaster(int master) const {
  if (!mask || master < 0 || master >= masters) return false;
  if (masters == 1) return true;
  // Path matching pairs the contours: the counts must agree.
  return IsCompatible(mask.get(), 0);
}

// GLYPH::MaskToMaster is in outline/masters.cpp: it writes through
// SetMasterOutline.
