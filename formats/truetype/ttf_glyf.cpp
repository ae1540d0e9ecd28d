#include "formats/truetype/ttf_glyf.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <memory>
#include <utility>
#include <new>
#include <exception>
#include <thread>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_head.h"

uint16 TTImportUnitsPerEm = 2048;

namespace {

constexpr int32 kMaxContours = 16000;
constexpr int32 kMaxOutlinePoints = 65535;
// Component references one resolution may visit: far above any real glyph,
// low enough that hostile fan-out cannot make it slow.
constexpr int32 kComponentBudget = 8192;

}  // namespace

// ---- TTComponent ----

void TTComponent::Set(uint16 index, int16 a1, int16 a2, bool argsAreXY, bool roundToGrid,
                      bool useMyMetrics, int16 xs, int16 ys, int16 s10, int16 s01) {
  flags = 0;
  if (argsAreXY) flags |= TTCF_ARGS_ARE_XY_VALUES;
  if (roundToGrid) flags |= TTCF_ROUND_XY_TO_GRID;
  if (useMyMetrics) flags |= TTCF_USE_MY_METRICS;
  const bool words = argsAreXY ? (std::abs(int32(a1)) > 127 || std::abs(int32(a2)) > 127)
                               : (a1 > 127 || a2 > 127);
  if (words) flags |= TTCF_ARG_1_AND_2_ARE_WORDS;
  if (s10 != 0 || s01 != 0)
    flags |= TTCF_WE_HAVE_A_TWO_BY_TWO;
  else if (xs != ys)
    flags |= TTCF_WE_HAVE_AN_X_AND_Y_SCALE;
  else if (xs != 0x4000)
    flags |= TTCF_WE_HAVE_A_SCALE;
  glyphIndex = index;
  argument1 = a1;
  argument2 = a2;
  scale = xs;
  xscale = xs;
  yscale = ys;
  scale10 = s10;
  scale01 = s01;
}

// ---- Composite walks ----

// Shared by the outline resolution and the composite sums: the chain of
// glyphs being expanded (to stop at loops), the depth and a work budget.
struct TTOutlineWalk {
  glyfTABLE* table = nullptr;
  // The chain, glyph `depth - 1` the innermost: Enter refuses a chain
  // longer than kTTMaxComponentDepth + 1, so it never outgrows its room.
  int32 chain[kTTMaxComponentDepth + 2] = {};
  int32 depth = 0;
  int32 budget = kComponentBudget;
  bool bad = false;

  // The walk starts at glyph `g`.
  void Start(int32 g) {
    chain[0] = g;
    depth = 1;
  }
  // May component glyph `g` be entered from the current chain?
  bool Enter(int32 g) {
    if (bad) return false;
    if (--budget < 0 || depth > kTTMaxComponentDepth ||
        std::find(chain, chain + depth, g) != chain + depth) {
      bad = true;
      return false;
    }
    chain[depth++] = g;
    return true;
  }
  void Leave() { --depth; }

  // A point of a component on its way through the transforms.
  struct EXACT {
    double x, y;
    uint16 flags;
  };

  // Outline of glyph `g` (already entered).
  void Outline(TTGLYPH* g, std::vector<TTPoint>& pts, std::vector<uint16>& ends);
  // The same before rounding: the transforms of nested components are
  // applied one after the other to exact values, and the outline rounded
  // once, as fontTools and the composed transform give it.
  void Exact(TTGLYPH* g, std::vector<EXACT>& pts, std::vector<uint16>& ends);

 private:
  // Exact appending to pts and ends: the glyph's points after those there,
  // its contour ends numbered in the whole list. Each component is placed
  // where it was appended, so that a composite of any depth is made in one
  // pair of lists.
  void AppendExact(TTGLYPH* g, std::vector<EXACT>& pts, std::vector<uint16>& ends);
};

namespace {

// Keeps a glyph decoded while a walk uses it, releasing it afterwards when
// it is decoded on demand.
struct LoadedGlyph {
  TTGLYPH* g;
  bool release;
  explicit LoadedGlyph(TTGLYPH* glyph) : g(glyph), release(false) {
    if (g && !g->resident && !g->decoded) {
      g->Load(1);
      release = true;
    }
  }
  ~LoadedGlyph() {
    if (release) g->ReleaseData();
  }
};


// One axis of a simple glyph's coordinates: each point's flags say whether
// its delta is a byte (with its sign in `kSame`), a word or nothing (the
// same value as the point before). Read through the checked cursor, for
// glyphs whose coordinates may end early.
template <uint16 kShort, uint16 kSame, int16 TTPoint::*kAxis>
void ReadAxis(std::vector<TTPoint>& points, BinReader& in) {
  int16 v = 0;
  for (TTPoint& p : points) {
    if (p.flags & kShort) {
      const int16 d = int16(in.U8());
      v = int16(v + ((p.flags & kSame) ? d : -d));
    } else if (!(p.flags & kSame)) {
      v = int16(v + in.I16BE());
    }
    p.*kAxis = v;
  }
}

void ReadCoordinates(std::vector<TTPoint>& points, BinReader& in) {
  ReadAxis<TTPT_X_SHORT, TTPT_X_SAME, &TTPoint::x>(points, in);
  ReadAxis<TTPT_Y_SHORT, TTPT_Y_SAME, &TTPoint::y>(points, in);
}

// The bytes a point's flags give its x delta (low half) and its y delta
// (high half), by flag byte. A glyph's 65,535 points cannot carry either
// half over.
constexpr std::array<uint64, 256> kCoordinateBytes = [] {
  std::array<uint64, 256> t{};
  for (uint32 f = 0; f < 256; ++f) {
    const uint64 x = (f & TTPT_X_SHORT) ? 1 : (f & TTPT_X_SAME) ? 0 : 2;
    const uint64 y = (f & TTPT_Y_SHORT) ? 1 : (f & TTPT_Y_SAME) ? 0 : 2;
    t[f] = x | (y << 32);
  }
  return t;
}();

// One delta of an axis at q, which moves past it; the caller knows the
// bytes are there.
template <uint16 kShort, uint16 kSame>
inline int32 Delta(uint16 flags, const uint8*& q) {
  if (flags & kShort) {
    const int32 d = *q++;
    return (flags & kSame) ? d : -d;
  }
  if (flags & kSame) return 0;
  const int32 d = int16(GetU16BE(q));
  q += 2;
  return d;
}

// What a point's flags make of its delta on one axis: a signed word, a
// byte added, a byte subtracted or nothing, as a weight for the byte and
// one for the word at the axis's place; and the bytes it takes.
struct DeltaKind {
  int8 byteFactor;
  int8 wordFactor;
  int8 bytes;
};
struct PointDeltas {
  DeltaKind x, y;
};
constexpr DeltaKind MakeDeltaKind(uint32 isShort, uint32 same) {
  if (isShort) return {int8(same ? 1 : -1), 0, 1};
  return same ? DeltaKind{0, 0, 0} : DeltaKind{0, 1, 2};
}
// By flag byte.
constexpr std::array<PointDeltas, 256> kPointDeltas = [] {
  std::array<PointDeltas, 256> t{};
  for (uint32 f = 0; f < 256; ++f)
    t[f] = {MakeDeltaKind(f & TTPT_X_SHORT, f & TTPT_X_SAME),
            MakeDeltaKind(f & TTPT_Y_SHORT, f & TTPT_Y_SAME)};
  return t;
}();

// One delta of an axis at q, which moves past it, as Delta gives it but
// without a branch on the flags: the byte and the word at q are both read
// and the kind weighs them. Outlines mix their flags too irregularly for
// branches on them to be foreseen. The caller knows that two bytes can be
// read at q.
inline int32 DeltaUnbranched(const DeltaKind& kind, const uint8*& q) {
  const int32 byte = q[0];
  const int32 word = int16(uint16(byte << 8 | q[1]));
  q += kind.bytes;
  return byte * kind.byteFactor + word * kind.wordFactor;
}

// Both axes at once, the x deltas from xs and the y deltas from ys, when
// every coordinate byte is known to be there; end is the end of the bytes
// that may be read.
void ReadBothAxes(std::vector<TTPoint>& points, const uint8* xs, const uint8* ys,
                  const uint8* end) {
  int16 x = 0, y = 0;
  TTPoint* p = points.data();
  TTPoint* const last = p + points.size();
  // The x deltas lie before the y deltas: while two bytes are left at ys,
  // they are left at xs too.
  for (; p != last && end - ys >= 2; ++p) {
    const PointDeltas& kinds = kPointDeltas[p->flags & 0xFF];
    x = int16(x + DeltaUnbranched(kinds.x, xs));
    y = int16(y + DeltaUnbranched(kinds.y, ys));
    p->x = x;
    p->y = y;
  }
  for (; p != last; ++p) {
    x = int16(x + Delta<TTPT_X_SHORT, TTPT_X_SAME>(p->flags, xs));
    y = int16(y + Delta<TTPT_Y_SHORT, TTPT_Y_SAME>(p->flags, ys));
    p->x = x;
    p->y = y;
  }
}

}  // namespace

void TTOutlineWalk::Outline(TTGLYPH* g, std::vector<TTPoint>& pts, std::vector<uint16>& ends) {
  pts.clear();
  ends.clear();
  if (g->kind == kTTGlyphSimple) {
    LoadedGlyph hold(g);
    pts = g->points;
    ends = g->contourEnds;
    return;
  }
  std::vector<EXACT> exact;
  Exact(g, exact, ends);
  if (bad) return;
  // Each coordinate to the nearest unit, halves up, as renderers round (a
  // plain cut would pull scaled points toward negative infinity and leave
  // them outside the box renderers see); wrapped to 16 bits as stored.
  auto unit = [](double v) {
    const double r = std::floor(v + 0.5);
    return int16(int32(std::clamp(r, -2147483648.0, 2147483647.0)));
  };
  pts.reserve(exact.size());
  for (const EXACT& e : exact) {
    TTPoint p;
    p.flags = e.flags;
    p.x = unit(e.x);
    p.y = unit(e.y);
    pts.push_back(p);
  }
}

void TTOutlineWalk::Exact(TTGLYPH* g, std::vector<EXACT>& pts, std::vector<uint16>& ends) {
  pts.clear();
  ends.clear();
  AppendExact(g, pts, ends);
}

void TTOutlineWalk::AppendExact(TTGLYPH* g, std::vector<EXACT>& pts, std::vector<uint16>& ends) {
  LoadedGlyph hold(g);
  // This glyph's points are those from `start` on.
  const size_t start = pts.size();
  if (g->kind == kTTGlyphSimple) {
    pts.reserve(start + g->points.size());
    for (const TTPoint& p : g->points) pts.push_back({double(p.x), double(p.y), p.flags});
    for (uint16 e : g->contourEnds) ends.push_back(uint16(e + start));
    return;
  }
  if (g->kind != kTTGlyphComposite) return;
  const int32 count = table ? table->GlyphCount() : 0;
  constexpr double kUnit = 16384.0;  // F2Dot14
  for (const TTComponent& c : g->components) {
    if (bad) return;
    if (c.glyphIndex == g->glyphIndex || c.glyphIndex >= count) continue;
    TTGLYPH* sub = table->Glyph(c.glyphIndex);
    if (!sub || !Enter(c.glyphIndex)) continue;
    // The component's points and contour ends are those appended here.
    const size_t base = pts.size();
    const size_t endsBase = ends.size();
    AppendExact(sub, pts, ends);
    Leave();
    if (bad) return;
    const auto cp = pts.begin() + long(base);
    const size_t subCount = pts.size() - base;
    if (c.flags & TTCF_WE_HAVE_A_SCALE) {
      const double k = c.scale / kUnit;
      for (auto p = cp; p != pts.end(); ++p) {
        p->x *= k;
        p->y *= k;
      }
    } else if (c.flags & (TTCF_WE_HAVE_AN_X_AND_Y_SCALE | TTCF_WE_HAVE_A_TWO_BY_TWO)) {
      for (auto p = cp; p != pts.end(); ++p) {
        const double x = p->x, y = p->y;
        p->x = (x * c.xscale + y * c.scale10) / kUnit;
        p->y = (x * c.scale01 + y * c.yscale) / kUnit;
      }
    }
    // Offset: coordinates, or the distance between two matched points (a
    // point of the glyph so far against one of the component).
    double dx = 0, dy = 0;
    if (c.flags & TTCF_ARGS_ARE_XY_VALUES) {
      dx = c.argument1;
      dy = c.argument2;
    } else if (!(c.argument1 == 0 && c.argument2 == 0) && base > start) {
      const uint16 a1 = uint16(c.argument1), a2 = uint16(c.argument2);
      if (a1 < base - start && a2 < subCount) {
        dx = pts[start + a1].x - cp[a2].x;
        dy = pts[start + a1].y - cp[a2].y;
      }
    }
    for (auto p = cp; p != pts.end(); ++p) {
      p->x += dx;
      p->y += dy;
    }
    // A mirroring transform reverses the direction of the contours.
    if (c.flags & (TTCF_WE_HAVE_A_SCALE | TTCF_WE_HAVE_AN_X_AND_Y_SCALE | TTCF_WE_HAVE_A_TWO_BY_TWO)) {
      const int16 det = int16(((int32(c.yscale) * c.xscale) >> 14) - ((int32(c.scale01) * c.scale10) >> 14));
      if (det < 0) {
        size_t from = base;
        for (size_t k = endsBase; k < ends.size(); ++k) {
          const size_t e = ends[k];
          if (e >= pts.size() || e + 1 < from) break;
          std::reverse(pts.begin() + long(from), pts.begin() + long(e) + 1);
          from = e + 1;
        }
      }
    }
    if (pts.size() - start > size_t(kMaxOutlinePoints)) {
      bad = true;
      return;
    }
  }
}

// ---- TTGLYPH ----

TTGLYPH::TTGLYPH() {
  ResetState();
  kind = kTTGlyphEmpty;
  advanceWidth = advanceHeight = 0;
  xMin = yMin = xMax = yMax = 0;
}

TTGLYPH::TTGLYPH(const TTGLYPH& src) : TTStreamed() {
  CopyFrom(src);
  parent = src.parent;
}

void TTGLYPH::Assign(const TTObject& src) {
  if (auto* g = dynamic_cast<const TTGLYPH*>(&src))
    CopyFrom(*g);
  else
    AssignObject(src);
}

void TTGLYPH::CopyFrom(const TTGLYPH& constSrc) {
  if (&constSrc == this) return;
  // A glyph decoded on demand is loaded for the copy and released again.
  TTGLYPH& src = const_cast<TTGLYPH&>(constSrc);
  LoadedGlyph hold(&src);
  AssignObject(src);
  readFile = src.readFile;
  writeFile = src.writeFile;
  resident = src.resident;
  decoded = src.decoded;
  kind = src.kind;
  offset = src.offset;
  length = src.length;
  fileOffset = src.fileOffset;
  fileLength = src.fileLength;
  glyphIndex = src.glyphIndex;
  postName = src.postName;
  unitsPerEm = src.unitsPerEm;
  advanceWidth = src.advanceWidth;
  leftSideBearing = src.leftSideBearing;
  advanceHeight = src.advanceHeight;
  topSideBearing = src.topSideBearing;
  linearThreshold = src.linearThreshold;
  xMin = src.xMin, yMin = src.yMin, xMax = src.xMax, yMax = src.yMax;
  numberOfContours = src.numberOfContours;
  contourEnds = src.contourEnds;
  points = src.points;
  instructions = src.instructions;
  components = src.components;
  // The copy holds the data the source had while it was loaded.
  if (hold.release) resident = 1, decoded = 1;
}

void TTGLYPH::ResetState() {
  state = kTTReset;
  error = 0;
  unitsPerEm = 2048;
  resident = 1;
  decoded = 0;
  offset = 0;
  fileOffset = fileLength = 0;
  glyphIndex = 0;
  leftSideBearing = topSideBearing = 0;
  contourEnds.clear();
  points.clear();
  instructions.clear();
  components.clear();
  numberOfContours = 0;
  postName.reset();
  linearThreshold = 1;
  // A new glyph is written with the standard name of index 1 (".null").
  SetPostIndex(1);
}

glyfTABLE* TTGLYPH::Table() const { return parent ? parent->AsGlyphTable() : nullptr; }

void TTGLYPH::SetPostIndex(int32 index) {
  state = kTTChanged;
  if (!postName) postName.emplace();
  postName->SetIndex(index);
}

void TTGLYPH::SetPostName(const char* text) {
  state = kTTChanged;
  if (!postName) postName.emplace();
  postName->SetName(text);
}

void TTGLYPH::SetPostName(const uint8* bytes, int32 n) {
  state = kTTChanged;
  if (!postName) postName.emplace();
  postName->SetName(bytes, n);
}

TTComponent TTGLYPH::GetComponent(int32 i) const {
  if (i >= 0 && i < ComponentCount()) return components[size_t(i)];
  return TTComponent();
}

void TTGLYPH::AddContour(const TTPoint* pts, int32 n) {
  if (n < 0 || !pts) n = 0;
  state = kTTChanged;
  points.insert(points.end(), pts, pts + n);
  contourEnds.push_back(uint16(points.size() - 1));
  ++numberOfContours;
}

void TTGLYPH::ReleaseData() {
  // Only a glyph that can be decoded again gives its data up.
  if (resident) return;
  points.clear();
  points.shrink_to_fit();
  contourEnds.clear();
  contourEnds.shrink_to_fit();
  instructions.clear();
  instructions.shrink_to_fit();
  decoded = 0;
}

int32 TTGLYPH::Read() { return ReadGlyph(nullptr); }

int32 TTGLYPH::ReadGlyph(TTOutline* into) {
  if (!ResolveReadFile()) return error = TTERR_NOSTREAM;
  state = kTTRead;
  error = 0;
  // The glyph's bytes, never beyond the end of its table.
  uint32 n = fileLength;
  glyfTABLE* t = Table();
  if (t && t->dirLength) {
    if (fileOffset > t->dirLength) return error = TTERR_SHORT;
    n = std::min(n, t->dirLength - fileOffset);
  }
  if (t && !t->fileBytes.empty() && readFile == t->readFile) {
    // The table's bytes are in memory: decode from them, no read of its own.
    BinReader r(t->fileBytes.data() + fileOffset, n);
    return Decode(r, into);
  }
  std::vector<uint8> own;
  std::vector<uint8>& buf = into ? into->bytes : own;
  if (!ReadBlock(buf, n)) return error;
  BinReader r(buf.data(), buf.size());
  return Decode(r, into);
}

bool TTGLYPH::DecodeHeader(BinReader& r) {
  numberOfContours = r.I16BE();
  // Only a negative count marks a composite; 0 is a simple glyph without
  // contours.
  kind = numberOfContours < 0 ? kTTGlyphComposite : kTTGlyphSimple;
  xMin = r.I16BE();
  yMin = r.I16BE();
  xMax = r.I16BE();
  yMax = r.I16BE();
  return r.ok();
}

int32 TTGLYPH::Decode(BinReader& r, TTOutline* into) {
  if (!DecodeHeader(r)) return error = TTERR_SHORT;
  if (xMax < xMin || yMax < yMin) return error = TTERR_DATA;
  unitsPerEm = 0;
  points.clear();
  contourEnds.clear();
  instructions.clear();
  if (kind == kTTGlyphSimple && into) {
    // Into the reader's lists: the glyph itself stays undecoded.
    const int32 e = DecodeSimple(r, into->contourEnds, into->points, into->instructions);
    return error = e;
  }
  const int32 e = kind == kTTGlyphSimple ? DecodeSimple(r, contourEnds, points, instructions)
                                         : DecodeComposite(r);
  if (e) return error = e;
  decoded = 1;
  return error;
}

int32 TTGLYPH::DecodeSimpleBytes(const uint8* bytes, uint32 n, TTOutline& out) {
  TTGLYPH g;
  BinReader r(bytes, n);
  if (!g.DecodeHeader(r)) return TTERR_SHORT;
  if (g.xMax < g.xMin || g.yMax < g.yMin || g.kind != kTTGlyphSimple) return TTERR_DATA;
  return g.DecodeSimple(r, out.contourEnds, out.points, out.instructions);
}

int32 TTGLYPH::DecodeSimple(BinReader& r, std::vector<uint16>& ends, std::vector<TTPoint>& pts,
                            std::vector<uint8>& program) {
  // The lists are sized, not cleared, for the glyph: the values a list held
  // for the glyph before are all written over.
  program.clear();
  if (numberOfContours <= 0 || numberOfContours > kMaxContours) {
    ends.clear();
    pts.clear();
  }
  if (numberOfContours < 0 || numberOfContours > kMaxContours) return TTERR_DATA;
  if (numberOfContours == 0) {
    // No contours; the format needs nothing after the header, but keep a
    // program if one follows.
    if (r.Left() >= 2) {
      const uint16 n = r.U16BE();
      program.resize(std::min<size_t>(n, r.Left()));
      if (!r.Bytes(program.data(), n)) return TTERR_SHORT;
    }
    return 0;
  }
  ends.resize(size_t(numberOfContours));
  for (int32 i = 0; i < numberOfContours; ++i) {
    ends[size_t(i)] = r.U16BE();
    // Contour ends must rise, or contours would reach outside the points.
    if (i > 0 && ends[size_t(i)] <= ends[size_t(i - 1)]) return TTERR_DATA;
  }
  if (!r.ok()) return TTERR_SHORT;
  const int32 count = int32(ends.back()) + 1;
  const uint16 ilen = r.U16BE();
  if (!r.Need(ilen)) return TTERR_SHORT;
  program.assign(r.Here(), r.Here() + ilen);
  r.Skip(ilen);
  // Every point needs at least one flag byte per run of 256: refuse counts
  // the remaining data cannot hold before allocating.
  if (size_t(count) > r.Left() * 256) return TTERR_SHORT;
  pts.resize(size_t(count));
  // The flags, and the bytes of the x and of the y coordinates they call for
  // (added up together, the x bytes in the low and the y bytes in the high
  // half).
  uint64 bytes = 0;
  {
    const uint8* q = r.Here();
    const uint8* const qEnd = q + r.Left();
    TTPoint* out = pts.data();
    for (int32 i = 0; i < count;) {
      if (q == qEnd) return TTERR_SHORT;
      const uint8 f = *q++;
      if (!(f & TTPT_REPEAT)) {
        out[i++].flags = f;
        bytes += kCoordinateBytes[f];
        continue;
      }
      if (q == qEnd) return TTERR_SHORT;
      const int32 repeat = std::min<int32>(*q++, count - i - 1);
      for (int32 k = 0; k <= repeat; ++k, ++i)
        out[i].flags = uint16(k < repeat ? f : (f & ~TTPT_REPEAT));
      bytes += kCoordinateBytes[f] * uint64(repeat + 1);
    }
    r.Skip(size_t(q - r.Here()));
  }
  const size_t xBytes = size_t(bytes & 0xFFFFFFFFu), yBytes = size_t(bytes >> 32);
  if (xBytes + yBytes <= r.Left()) {
    // Every coordinate is there: both axes in one walk, without checking
    // each byte.
    ReadBothAxes(pts, r.Here(), r.Here() + xBytes, r.Here() + r.Left());
    r.Skip(xBytes + yBytes);
    return 0;
  }
  ReadCoordinates(pts, r);
  return r.ok() ? 0 : TTERR_SHORT;
}

int32 TTGLYPH::DecodeComposite(BinReader& r) {
  components.clear();
  // Room for the few components of a usual composite in one block.
  components.reserve(4);
  uint16 flags = 0;
  do {
    TTComponent c;
    flags = r.U16BE();
    c.flags = flags;
    c.glyphIndex = r.U16BE();
    if (flags & TTCF_ARG_1_AND_2_ARE_WORDS) {
      c.argument1 = r.I16BE();
      c.argument2 = r.I16BE();
    } else {
      const uint16 w = r.U16BE();
      if (flags & TTCF_ARGS_ARE_XY_VALUES) {
        c.argument1 = int8(w >> 8);
        c.argument2 = int8(w & 0xFF);
      } else {
        c.argument1 = int16(w >> 8);
        c.argument2 = int16(w & 0xFF);
      }
    }
    if (flags & TTCF_WE_HAVE_A_SCALE) {
      c.scale = r.I16BE();
    } else if (flags & TTCF_WE_HAVE_AN_X_AND_Y_SCALE) {
      c.xscale = r.I16BE();
      c.yscale = r.I16BE();
    } else if (flags & TTCF_WE_HAVE_A_TWO_BY_TWO) {
      c.xscale = r.I16BE();
      c.scale01 = r.I16BE();
      c.scale10 = r.I16BE();
      c.yscale = r.I16BE();
    }
    if (!r.ok()) return TTERR_SHORT;
    components.push_back(c);
  } while (flags & TTCF_MORE_COMPONENTS);
  if (flags & TTCF_WE_HAVE_INSTRUCTIONS) {
    const uint16 n = r.U16BE();
    if (!r.Need(n)) return TTERR_SHORT;
    instructions.assign(r.Here(), r.Here() + n);
    r.Skip(n);
  }
  return 0;
}

int32 TTGLYPH::Load(int32 onlyIfNotEmpty) { return LoadGlyph(onlyIfNotEmpty, nullptr); }

int32 TTGLYPH::LoadOutline(TTOutline& out) {
  auto clear = [&out] {
    out.contourEnds.clear();
    out.points.clear();
    out.instructions.clear();
  };
  if (resident || decoded || kind != kTTGlyphSimple) {
    clear();
    return Load(0);
  }
  // The lists keep their size from the glyph before: decoding sizes them
  // for this glyph and writes every value over.
  const int32 e = LoadGlyph(0, &out);
  // The header may have said otherwise than the glyph list did: a glyph
  // decoded into itself gives its data up again. Lists that were not
  // decoded into (or only in part) hold nothing.
  const bool intoLists = !e && !decoded && kind == kTTGlyphSimple && fileLength != 0;
  if (decoded) ReleaseData();
  if (!intoLists) clear();
  return e;
}

int32 TTGLYPH::LoadGlyph(int32 onlyIfNotEmpty, TTOutline* into) {
  if (decoded || (onlyIfNotEmpty && kind == kTTGlyphEmpty)) return 0;
  if (fileLength == 0) {
    // No data in the file: an empty glyph.
    kind = kTTGlyphEmpty;
    return 0;
  }
  glyfTABLE* t = Table();
  TTF_FILE* f = readFile;
  if (!f && t) f = t->readFile;
  if (!f || f->state < 0) return error = TTERR_NOSTREAM;
  const uint32 base = t ? t->dirOffset : 0;
  const int64 at = int64(base) + fileOffset;
  const bool inMemory = t && !t->fileBytes.empty() && f == t->readFile;
  if (!inMemory && (at > INT32_MAX || f->Seek(int32(at), 0) != int32(at)))
    return error = TTERR_SHORT;
  readFile = f;
  ReadGlyph(into);
  if (t) {
    if (TTF* font = t->Font())
      if (headTABLE* head = font->Head()) unitsPerEm = head->unitsPerEm;
  }
  return error;
}

void TTGLYPH::ComputeBounds() {
  int32 x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  std::vector<TTPoint> composite;
  const std::vector<TTPoint>* pts = &points;
  if (kind == kTTGlyphComposite) {
    std::vector<uint16> ends;
    GetOutline(composite, ends);
    pts = &composite;
  }
  for (const TTPoint& p : *pts) {
    x0 = std::min<int32>(x0, p.x);
    y0 = std::min<int32>(y0, p.y);
    x1 = std::max<int32>(x1, p.x);
    y1 = std::max<int32>(y1, p.y);
  }
  if (pts->empty()) x0 = y0 = x1 = y1 = 0;  // nothing to bound
  xMin = int16(x0);
  yMin = int16(y0);
  xMax = int16(x1);
  yMax = int16(y1);
}

namespace {

constexpr int32 kGlyphsPerThread = 256;  // fewer are not worth a thread

// Threads for a pass over `count` glyphs (glyfTABLE::writeThreads).
int32 ThreadsFor(int32 count) {
  const int32 threads = glyfTABLE::writeThreads > 0
                            ? glyfTABLE::writeThreads
                            : int32(std::min(4u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(threads, count / kGlyphsPerThread));
}

// Ranges of consecutive glyphs, first and last, of about equal work: glyph
// i's work is work[i + 1] - work[i].
std::vector<std::pair<int32, int32>> SplitByWork(const std::vector<size_t>& work, int32 threads) {
  const int32 count = int32(work.size()) - 1;
  std::vector<std::pair<int32, int32>> ranges;
  int32 from = 0;
  for (int32 t = 0; t < threads; ++t) {
    const size_t goal = work[size_t(count)] * size_t(t + 1) / size_t(threads);
    int32 to = from;
    while (to < count && (work[size_t(to) + 1] <= goal || t == threads - 1)) ++to;
    ranges.emplace_back(from, to - 1);
    from = to;
  }
  return ranges;
}

// run(t) for t = 0 .. n - 1: 0 on the calling thread, the others on threads
// of their own, or on the calling thread from the first that cannot be
// started. run must not throw.
template <class RUN>
void RunOnThreads(size_t n, const RUN& run) {
  std::vector<std::thread> workers;
  size_t started = 1;  // runs 1 .. started - 1 have threads
  try {
    workers.reserve(n);
    for (; started < n; ++started) workers.emplace_back([&run, started] { run(started); });
  } catch (const std::exception&) {
    // No thread (or no room for one): the rest run here.
  }
  if (n > 0) run(0);
  for (size_t t = started; t < n; ++t) run(t);
  for (std::thread& w : workers) w.join();
}

// The box of composite `g` from the boxes of its components, when each is a
// resident simple glyph moved by an offset only: the box of moved points is
// the moved box. False where the outline has to be built: a scale, matched
// points, a nested composite, a glyph decoded on demand, an offset that
// would wrap a coordinate, or more components or points than a walk takes.
bool MovedComponentBounds(glyfTABLE& table, TTGLYPH& g) {
  if (!g.resident || g.components.size() > size_t(kComponentBudget)) return false;
  int32 x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  size_t points = 0;
  const int32 count = table.GlyphCount();
  for (const TTComponent& c : g.components) {
    if (c.glyphIndex == g.glyphIndex || c.glyphIndex >= count) continue;
    const TTGLYPH* sub = table.Glyph(c.glyphIndex);
    if (!sub) continue;
    if (!sub->resident || sub->kind == kTTGlyphComposite) return false;
    if ((c.flags & (TTCF_WE_HAVE_A_SCALE | TTCF_WE_HAVE_AN_X_AND_Y_SCALE | TTCF_WE_HAVE_A_TWO_BY_TWO)) ||
        !(c.flags & TTCF_ARGS_ARE_XY_VALUES))
      return false;
    if (sub->kind != kTTGlyphSimple || sub->points.empty()) continue;
    points += sub->points.size();
    if (points > size_t(kMaxOutlinePoints)) return false;
    const int32 left = sub->xMin + c.argument1, right = sub->xMax + c.argument1;
    const int32 bottom = sub->yMin + c.argument2, top = sub->yMax + c.argument2;
    if (left < -32768 || right > 32767 || bottom < -32768 || top > 32767) return false;
    x0 = std::min(x0, left);
    y0 = std::min(y0, bottom);
    x1 = std::max(x1, right);
    y1 = std::max(y1, top);
  }
  if (points == 0) x0 = y0 = x1 = y1 = 0;  // nothing to bound
  // As building the outline does.
  g.state = kTTChanged;
  table.state = kTTChanged;
  g.xMin = int16(x0);
  g.yMin = int16(y0);
  g.xMax = int16(x1);
  g.yMax = int16(y1);
  return true;
}

}  // namespace

void glyfTABLE::ComputeGlyphBounds() {
  const int32 count = GlyphCount();
  // A glyph that is no composite is measured on its own points alone: the
  // glyphs are measured on several threads, each a range of them.
  std::vector<size_t> work(size_t(count) + 1, 0);
  for (int32 i = 0; i < count; ++i) {
    const TTGLYPH* g = Glyph(i);
    work[size_t(i) + 1] = work[size_t(i)] + 1 + (g ? g->points.size() : 0);
  }
  const auto ranges = SplitByWork(work, ThreadsFor(count));
  RunOnThreads(ranges.size(), [&](size_t t) {
    for (int32 i = ranges[t].first; i <= ranges[t].second; ++i)
      if (TTGLYPH* g = Glyph(i); g && g->kind != kTTGlyphComposite) g->ComputeBounds();
  });
  for (int32 i = 0; i < count; ++i)
    if (TTGLYPH* g = Glyph(i); g && g->kind == kTTGlyphComposite && !MovedComponentBounds(*this, *g))
      g->ComputeBounds();
}

int32 TTGLYPH::GetOutline(std::vector<TTPoint>& pts, std::vector<uint16>& ends) {
  state = kTTChanged;
  if (glyfTABLE* t = Table()) t->state = kTTChanged;
  TTOutlineWalk walk;
  walk.table = Table();
  walk.Start(glyphIndex);
  walk.Outline(this, pts, ends);
  if (walk.bad) {
    pts.clear();
    ends.clear();
    return error = TTERR_DATA;
  }
  return 0;
}

int32 TTGLYPH::GetScaledPoints(TTPoint* out, int32 capacity) {
  if (unitsPerEm == 0 || capacity < PointCount() || kind != kTTGlyphSimple || !out) return 0;
  ScalePoints(points.data(), PointCount(), out);
  return PointCount();
}

void TTGLYPH::ScalePoints(const TTPoint* in, int32 n, TTPoint* out) const {
  const int32 u = unitsPerEm, t = TTImportUnitsPerEm;
  if (u == 0) return;
  auto S = [&](int32 v) -> int16 {
    if (u == t) return int16(v);
    if (v >= 0) return int16((int64(v) * t + u / 2) / u);
    return int16(-((u / 2 - int64(v) * t) / u));
  };
  const int32 dx = leftSideBearing - xMin;
  for (int32 i = 0; i < n; ++i) {
    const TTPoint p = in[i];
    out[i].flags = p.flags;
    out[i].x = S(int32(p.x) + dx);
    out[i].y = S(p.y);
  }
}

void TTGLYPH::PackFlags() {
  if (points.empty()) return;
  int16 px = 0, py = 0;
  for (TTPoint& p : points) {
    uint16 f = p.flags & TTPT_ON_CURVE;
    const int16 dx = int16(p.x - px), dy = int16(p.y - py);
    if (dx == 0)
      f |= TTPT_X_SAME;
    else if (dx > -256 && dx < 256)
      f |= TTPT_X_SHORT | (dx > 0 ? TTPT_X_SAME : 0);
    if (dy == 0)
      f |= TTPT_Y_SAME;
    else if (dy > -256 && dy < 256)
      f |= TTPT_Y_SHORT | (dy > 0 ? TTPT_Y_SAME : 0);
    p.flags = uint16((p.flags & ~0x3F) | f);
    px = p.x;
    py = p.y;
  }
  constexpr uint16 kCompared = 0x37;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if ((points[i].flags & kCompared) == (points[i + 1].flags & kCompared))
      points[i].flags |= TTPT_REPEAT;
    else
      points[i].flags &= uint16(~TTPT_REPEAT);
  }
  points.back().flags &= uint16(~TTPT_REPEAT);
}

void TTGLYPH::EncodeSimple(BinWriter& w) {
  w.I16BE(numberOfContours);
  w.I16BE(xMin);
  w.I16BE(yMin);
  w.I16BE(xMax);
  w.I16BE(yMax);
  for (uint16 e : contourEnds) w.U16BE(e);
  w.U16BE(uint16(instructions.size()));
  w.Bytes(instructions.data(), instructions.size());
  const size_t n = points.size();
  // A point takes at most five bytes: a flag (a repeat count covers at
  // least two points) and two words.
  std::vector<uint8>& buf = w.Buffer();
  const size_t at = buf.size();
  buf.resize(at + 5 * n);
  uint8* const begin = buf.data() + at;
  uint8* out = begin;
  if (resident) {
    // The flags made as PackFlags makes them, in three passes over the
    // points instead of five: the flags and the size of the x deltas, the
    // runs of equal flags (each point marked when the next has its flags),
    // then both axes' deltas at once, the y ones after the x ones.
    size_t xBytes = 0;
    int16 px = 0, py = 0;
    for (TTPoint& p : points) {
      uint16 f = p.flags & TTPT_ON_CURVE;
      const int16 dx = int16(p.x - px), dy = int16(p.y - py);
      if (dx == 0) {
        f |= TTPT_X_SAME;
      } else if (dx > -256 && dx < 256) {
        f |= TTPT_X_SHORT | (dx > 0 ? TTPT_X_SAME : 0);
        xBytes += 1;
      } else {
        xBytes += 2;
      }
      if (dy == 0)
        f |= TTPT_Y_SAME;
      else if (dy > -256 && dy < 256)
        f |= TTPT_Y_SHORT | (dy > 0 ? TTPT_Y_SAME : 0);
      p.flags = f;
      px = p.x;
      py = p.y;
    }
    for (size_t i = 0; i < n;) {
      const uint16 f = points[i].flags;
      size_t repeat = 0;
      while (repeat < 255 && i + repeat + 1 < n && points[i + repeat + 1].flags == f) ++repeat;
      *out++ = uint8(f | (repeat ? TTPT_REPEAT : 0));
      if (repeat) *out++ = uint8(repeat);
      for (size_t k = 0; k < repeat; ++k) points[i + k].flags |= TTPT_REPEAT;
      const size_t last = i + repeat;
      if (last + 1 < n && points[last + 1].flags == f) points[last].flags |= TTPT_REPEAT;
      i = last + 1;
    }
    uint8* x = out;
    uint8* y = out + xBytes;
    px = py = 0;
    for (const TTPoint& p : points) {
      const int16 dx = int16(p.x - px), dy = int16(p.y - py);
      if (p.flags & TTPT_X_SHORT) {
        *x++ = uint8((p.flags & TTPT_X_SAME) ? dx : -dx);
      } else if (!(p.flags & TTPT_X_SAME)) {
        *x++ = uint8(uint16(dx) >> 8);
        *x++ = uint8(dx);
      }
      if (p.flags & TTPT_Y_SHORT) {
        *y++ = uint8((p.flags & TTPT_Y_SAME) ? dy : -dy);
      } else if (!(p.flags & TTPT_Y_SAME)) {
        *y++ = uint8(uint16(dy) >> 8);
        *y++ = uint8(dy);
      }
      px = p.x;
      py = p.y;
    }
    buf.resize(at + size_t(y - begin));
    return;
  }
  for (size_t i = 0; i < n;) {
    points[i].flags &= 0x3F;
    size_t repeat = 0;
    while (repeat < 255 && i + repeat + 1 < n && (points[i + repeat].flags & TTPT_REPEAT)) ++repeat;
    *out++ = uint8((points[i].flags & 0x37) | (repeat ? TTPT_REPEAT : 0));
    if (repeat) *out++ = uint8(repeat);
    for (size_t k = 1; k <= repeat; ++k) points[i + k].flags &= 0x3F;
    i += repeat + 1;
  }
  // The deltas of one axis: a byte with its sign in the flag, nothing for
  // the same value, else a word.
  auto deltas = [&](int16 TTPoint::*axis, uint16 isShort, uint16 isSame) {
    int16 prev = 0;
    for (const TTPoint& p : points) {
      const int16 d = int16(p.*axis - prev);
      if (p.flags & isShort) {
        *out++ = uint8((p.flags & isSame) ? d : -d);
      } else if (!(p.flags & isSame)) {
        *out++ = uint8(uint16(d) >> 8);
        *out++ = uint8(d);
      }
      prev = p.*axis;
    }
  };
  deltas(&TTPoint::x, TTPT_X_SHORT, TTPT_X_SAME);
  deltas(&TTPoint::y, TTPT_Y_SHORT, TTPT_Y_SAME);
  buf.resize(at + size_t(out - begin));
}

void TTGLYPH::EncodeComposite(BinWriter& w) {
  numberOfContours = -1;
  w.I16BE(numberOfContours);
  w.I16BE(xMin);
  w.I16BE(yMin);
  w.I16BE(xMax);
  w.I16BE(yMax);
  const size_t n = components.size();
  for (size_t i = 0; i < n; ++i) {
    const TTComponent& c = components[i];
    uint16 f = c.flags & 0x02FF;
    f = uint16(f & ~(TTCF_MORE_COMPONENTS | TTCF_WE_HAVE_INSTRUCTIONS));
    if (i + 1 < n) f |= TTCF_MORE_COMPONENTS;
    if (i + 1 == n && !instructions.empty()) f |= TTCF_WE_HAVE_INSTRUCTIONS;
    w.U16BE(f);
    w.U16BE(c.glyphIndex);
    if (f & TTCF_ARG_1_AND_2_ARE_WORDS) {
      w.I16BE(c.argument1);
      w.I16BE(c.argument2);
    } else {
      w.U8(uint8(c.argument1));
      w.U8(uint8(c.argument2));
    }
    if (f & TTCF_WE_HAVE_A_SCALE) {
      w.I16BE(c.scale);
    } else if (f & TTCF_WE_HAVE_AN_X_AND_Y_SCALE) {
      w.I16BE(c.xscale);
      w.I16BE(c.yscale);
    } else if (f & TTCF_WE_HAVE_A_TWO_BY_TWO) {
      w.I16BE(c.xscale);
      w.I16BE(c.scale01);
      w.I16BE(c.scale10);
      w.I16BE(c.yscale);
    }
  }
  if (!instructions.empty()) {
    w.U16BE(uint16(instructions.size()));
    w.Bytes(instructions.data(), instructions.size());
  }
}

int32 TTGLYPH::Write() {
  BinWriter w;
  return WriteWith(w);
}

int32 TTGLYPH::WriteWith(BinWriter& w) {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) return error = TTERR_NOSTREAM;
  error = 0;
  if (!resident && Load(1)) return error;
  w.Buffer().clear();
  // Room for the longest record: header, contour ends, program, five bytes
  // a point (a flag and two words) or sixteen a component, and the padding.
  w.Buffer().reserve(16 + 2 * contourEnds.size() + instructions.size() + 5 * points.size() +
                     16 * components.size());
  EncodeRecord(w);
  const int32 at = f->Tell();
  const size_t pad = size_t((4 - ((at + int64(w.Pos())) & 3)) & 3);
  w.Zeros(pad);
  if (w.Pos() && !WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

void TTGLYPH::EncodeRecord(BinWriter& w) {
  if (kind == kTTGlyphSimple && (!points.empty() || !instructions.empty()))
    EncodeSimple(w);
  else if (kind == kTTGlyphComposite && !components.empty())
    EncodeComposite(w);
  // A simple glyph without points or program, or a composite without
  // components, is written as an empty glyph.
}

int32 TTGLYPH::WriteEncoded(const uint8* bytes, size_t n) {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) return error = TTERR_NOSTREAM;
  error = 0;
  static const uint8 kZeros[4] = {0, 0, 0, 0};
  const int32 pad = int32((4 - ((f->Tell() + int64(n)) & 3)) & 3);
  if (n > 0 && WriteItems(bytes, 1, int32(n)) != int32(n) && !error) error = TTERR_SHORT;
  if (pad > 0 && !error && WriteItems(kZeros, 1, pad) != pad && !error) error = TTERR_SHORT;
  return error;
}

// ---- glyfTABLE ----

TTGLYPH* glyfTABLE::AddGlyph(std::unique_ptr<TTGLYPH> glyph) {
  state = kTTChanged;
  return Adopt(std::move(glyph));
}

void glyfTABLE::CreateGlyphs(int32 n) {
  state = kTTChanged;
  RemoveChildren();
  n = std::clamp(n, 0, 65535);
  try {
    children.reserve(size_t(n));
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
    return;
  }
  for (int32 i = 0; i < n; ++i) {
    std::unique_ptr<TTGLYPH> g(new (std::nothrow) TTGLYPH());
    if (!g) {
      error = TTERR_MEMORY;
      return;
    }
    g->glyphIndex = uint16(i);
    AddChild(std::move(g));
  }
}

void glyfTABLE::ReleaseGlyph(TTGLYPH* glyph) {
  if (glyph) glyph->ReleaseData();
}

int32 glyfTABLE::Read() {
  if (!PrepareRead()) return error;
  if (!InStream()) return error = TTERR_SHORT;  // the table runs past the file
  TTF* font = Font();
  const bool headersOnly = font && (font->readFlags & TTF::kReadGlyphHeadersOnly);
  fileBytes.clear();
  // Glyphs decoded on demand decode from the table read once, not with a
  // seek and a read each.
  if (headersOnly && dirLength > 0 && readFile->Seek(int32(dirOffset), 0) == int32(dirOffset) &&
      !ReadInPlace(fileBytes, dirLength)) {
    fileBytes.clear();
    error = 0;
  }
  for (int32 i = 0; i < GlyphCount(); ++i) {
    TTGLYPH* g = Glyph(i);
    if (!g) continue;
    g->glyphIndex = uint16(i);
    g->state = kTTRead;
    g->decoded = 0;
    if (g->fileLength == 0) {
      g->kind = kTTGlyphEmpty;
      continue;
    }
    if (g->fileOffset >= dirLength) {
      error = TTERR_SHORT;
      return error;
    }
    g->resident = headersOnly ? 0 : 1;
    if (g->resident) {
      g->Load(0);
    } else if (!fileBytes.empty()) {
      BinReader r(fileBytes.data() + g->fileOffset, dirLength - g->fileOffset);
      if (!g->DecodeHeader(r)) g->error = TTERR_SHORT;
    } else {
      const int64 at = int64(dirOffset) + g->fileOffset;
      std::vector<uint8> hdr;
      if (at > INT32_MAX || readFile->Seek(int32(at), 0) != int32(at) ||
          dirLength - g->fileOffset < 10 || !ReadBlock(hdr, 10)) {
        g->error = TTERR_SHORT;
      } else {
        BinReader r(hdr.data(), hdr.size());
        g->DecodeHeader(r);
      }
    }
    if (g->error) {
      error = g->error;
      return error;
    }
  }
  if (!headersOnly && HasBadComposites()) error = TTERR_DATA;
  return error;
}

int32 glyfTABLE::writeThreads = 0;

namespace {

// Glyphs first .. last encoded ahead of writing: glyph i's record (without
// its padding, which depends on where it lands) is bytes[at[i - first]]
// up to bytes[at[i - first + 1]]. Not ok when its encoding ran out of memory.
struct ENCODED_RANGE {
  int32 first = 0;
  int32 last = -1;
  std::vector<uint8> bytes;
  std::vector<size_t> at;
  bool ok = false;
};

// The records of every glyph, encoded on several threads in ranges of about
// equal work, when every glyph stays decoded and keeps its bounds (encoding
// a glyph then reads and changes nothing but the glyph itself). Empty when
// the glyphs are written one by one.
std::vector<ENCODED_RANGE> EncodeAhead(glyfTABLE& table) {
  std::vector<ENCODED_RANGE> ranges;
  const int32 count = table.GlyphCount();
  const int32 threads = ThreadsFor(count);
  if (!table.boundsCurrent || threads < 2) return ranges;
  try {
    std::vector<size_t> work(size_t(count) + 1, 0);
    for (int32 i = 0; i < count; ++i) {
      const TTGLYPH* g = table.Glyph(i);
      if (g && !g->resident) return ranges;
      const size_t w = g ? 1 + g->points.size() + 4 * g->components.size() + g->instructions.size() / 8 : 1;
      work[size_t(i) + 1] = work[size_t(i)] + w;
    }
    for (const auto& [first, last] : SplitByWork(work, threads)) {
      ENCODED_RANGE r;
      r.first = first;
      r.last = last;
      ranges.push_back(std::move(r));
    }
  } catch (const std::bad_alloc&) {
    ranges.clear();  // the glyphs are written one by one
    return ranges;
  }
  RunOnThreads(ranges.size(), [&](size_t t) {
    ENCODED_RANGE* r = &ranges[t];
    try {
      BinWriter w;
      // Room for the longest records of the range, taken at once: a block
      // that grows step by step maps new memory while the other threads
      // fault theirs in.
      size_t room = 0;
      for (int32 i = r->first; i <= r->last; ++i)
        if (const TTGLYPH* g = table.Glyph(i))
          room += 16 + 2 * g->contourEnds.size() + g->instructions.size() + 5 * g->points.size() +
                  16 * g->components.size() + 1;
      w.Buffer().reserve(room);
      r->at.reserve(size_t(std::max(r->last - r->first + 2, 0)));
      for (int32 i = r->first; i <= r->last; ++i) {
        r->at.push_back(w.Pos());
        TTGLYPH* g = table.Glyph(i);
        if (g && !g->error) g->EncodeRecord(w);
      }
      r->at.push_back(w.Pos());
      r->bytes = std::move(w.Buffer());
      r->ok = true;
    } catch (const std::bad_alloc&) {
      r->ok = false;  // these glyphs are written one by one
    }
  });
  return ranges;
}

}  // namespace

int32 glyfTABLE::Write() {
  if (!PrepareWrite()) return error;
  TTF_FILE* f = writeFile;
  TTF* font = Font();
  const int32 start = f->Tell();
  const int32 count = GlyphCount();
  const std::vector<ENCODED_RANGE> ahead = EncodeAhead(*this);
  size_t range = 0;
  BinWriter record;  // one glyph's bytes; its room serves every glyph
  for (int32 i = 0; i < count; ++i) {
    if (font && font->progress && i % 50 == 0 && font->progress(1, intptr_t(count + i)))
      return error = TTERR_CANCEL;
    TTGLYPH* g = Glyph(i);
    if (!g) continue;
    const int32 p = f->Tell();
    if (g->resident) {
      if (!boundsCurrent) g->ComputeBounds();
    } else
      g->Load(1);
    while (range < ahead.size() && i > ahead[range].last) ++range;
    if (!g->error) {
      g->writeFile = f;
      if (range < ahead.size() && ahead[range].ok) {
        const ENCODED_RANGE& e = ahead[range];
        const size_t k = size_t(i - e.first);
        g->WriteEncoded(e.bytes.data() + e.at[k], e.at[k + 1] - e.at[k]);
      } else {
        g->WriteWith(record);
      }
    }
    const int32 end = f->Tell();
    g->offset = uint32(p - start);
    g->length = uint32(end - p);
    if (!g->resident) g->ReleaseData();
    if (g->error) return error = g->error;
  }
  return error;
}

namespace {

// The composite sums for glyph `i`, protected against loops and deep nesting.
struct CompositeSums {
  int32 depth = 0;
  int32 pointCount = 0;
  int32 contourCount = 0;
  int32 instructionSize = 0;
};

void SumComposite(glyfTABLE* table, int32 i, TTOutlineWalk& walk, CompositeSums& out) {
  out = CompositeSums();
  TTGLYPH* g = table->Glyph(i);
  if (!g) return;
  LoadedGlyph hold(g);
  out.instructionSize = g->InstructionLength();
  if (g->kind != kTTGlyphComposite) {
    out.pointCount = g->PointCount();
    out.contourCount = g->kind == kTTGlyphSimple ? g->numberOfContours : 0;
    return;
  }
  int32 deepest = 0;
  for (const TTComponent& c : g->components) {
    if (c.glyphIndex >= table->GlyphCount()) continue;
    if (!walk.Enter(c.glyphIndex)) continue;
    CompositeSums sub;
    SumComposite(table, c.glyphIndex, walk, sub);
    walk.Leave();
    deepest = std::max(deepest, sub.depth);
    out.pointCount += sub.pointCount;
    out.contourCount += sub.contourCount;
    out.instructionSize += sub.instructionSize;
  }
  out.depth = 1 + deepest;
}

CompositeSums Sums(glyfTABLE* table, int32 i) {
  CompositeSums s;
  TTOutlineWalk walk;
  walk.table = table;
  walk.Start(i);
  SumComposite(table, i, walk, s);
  return s;
}

}  // namespace

void glyfTABLE::GetCompositeSums(int32 i, uint16* depth, uint16* points, uint16* contours,
                                 uint16* instructionSize) {
  const CompositeSums s = Sums(this, i);
  *depth = uint16(s.depth);
  *points = uint16(s.pointCount);
  *contours = uint16(s.contourCount);
  *instructionSize = uint16(s.instructionSize);
}

uint16 glyfTABLE::GetComponentDepth(int32 i) { return uint16(Sums(this, i).depth); }
uint16 glyfTABLE::GetCompositePointCount(int32 i) { return uint16(Sums(this, i).pointCount); }
uint16 glyfTABLE::GetCompositeContourCount(int32 i) { return uint16(Sums(this, i).contourCount); }
uint16 glyfTABLE::GetCompositeInstructionSize(int32 i) {
  return uint16(Sums(this, i).instructionSize);
}

bool glyfTABLE::HasBadComposites() const {
  // Longest component chain below each glyph, found without recursion:
  // -1 unknown, -2 on the current path (a loop when met again).
  const int32 n = GlyphCount();
  std::vector<int32> depth(size_t(n), -1);
  std::vector<std::pair<int32, size_t>> stack;
  for (int32 root = 0; root < n; ++root) {
    if (depth[size_t(root)] >= 0) continue;
    stack.push_back({root, 0});
    depth[size_t(root)] = -2;
    while (!stack.empty()) {
      auto& [gi, next] = stack.back();
      TTGLYPH* g = Glyph(gi);
      const bool composite = g && g->kind == kTTGlyphComposite && g->resident;
      if (composite && next < g->components.size()) {
        const int32 c = g->components[next++].glyphIndex;
        if (c == gi || c >= n) continue;  // skipped when resolved
        if (depth[size_t(c)] == -2) return true;
        if (depth[size_t(c)] == -1) {
          depth[size_t(c)] = -2;
          stack.push_back({c, 0});
        }
        continue;
      }
      int32 d = 0;
      if (composite) {
        for (const TTComponent& comp : g->components)
          if (comp.glyphIndex != gi && comp.glyphIndex < n)
            d = std::max(d, depth[comp.glyphIndex] + 1);
      }
      if (d > kTTMaxComponentDepth) return true;
      depth[size_t(gi)] = d;
      stack.pop_back();
    }
  }
  return false;
}
