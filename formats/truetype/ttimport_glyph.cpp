// Glyph conversion of the TrueType import: one 'glyf' glyph into a
// one-master GLYPH with its metrics, its components or its outline, and, on
// request, its TrueType record and device widths.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttimport.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/iterator.h"
#include "model/segments.h"

namespace {

inline IPOINT Rounded(double x, double y) { return IPOINT(RoundInt(x), RoundInt(y)); }

int16 ScaleValue(double v, double scale) { return RoundShort(v * scale); }

// Walks read points as the TrueType record's points: the flags' low byte,
// x in the low and y in the high half of the packed point.
class TTPointsAsRecords {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = TTPOINT;
  using difference_type = std::ptrdiff_t;
  using pointer = const TTPOINT*;
  using reference = TTPOINT;

  explicit TTPointsAsRecords(const TTPoint* at) : p(at) {}
  TTPOINT operator*() const {
    return TTPOINT{p->flags & 0xFF, int32(uint32(uint16(p->x)) | (uint32(uint16(p->y)) << 16))};
  }
  TTPOINT operator[](difference_type i) const { return *(*this + i); }
  TTPointsAsRecords& operator++() {
    ++p;
    return *this;
  }
  TTPointsAsRecords operator++(int) {
    TTPointsAsRecords was = *this;
    ++p;
    return was;
  }
  TTPointsAsRecords& operator--() {
    --p;
    return *this;
  }
  TTPointsAsRecords operator--(int) {
    TTPointsAsRecords was = *this;
    --p;
    return was;
  }
  TTPointsAsRecords& operator+=(difference_type n) {
    p += n;
    return *this;
  }
  TTPointsAsRecords& operator-=(difference_type n) {
    p -= n;
    return *this;
  }
  friend TTPointsAsRecords operator+(TTPointsAsRecords a, difference_type n) { return a += n; }
  friend TTPointsAsRecords operator+(difference_type n, TTPointsAsRecords a) { return a += n; }
  friend TTPointsAsRecords operator-(TTPointsAsRecords a, difference_type n) { return a -= n; }
  friend difference_type operator-(const TTPointsAsRecords& a, const TTPointsAsRecords& b) {
    return a.p - b.p;
  }
  friend auto operator<=>(const TTPointsAsRecords& a, const TTPointsAsRecords& b) = default;

 private:
  const TTPoint* p;
};

// The lists of a glyph's record from the lists the reader made: a simple
// glyph's contour ends and points, and the program, each within what a
// record holds.
void RecordLists(bool simple, const std::vector<TTPoint>& pts,
                 const std::vector<uint16>& contourEnds, const std::vector<uint8>& program,
                 std::vector<uint16>& endPoints, std::vector<TTPOINT>& points,
                 std::vector<uint8>& instructions) {
  const size_t nEnds = std::min<size_t>(contourEnds.size(), TTGLYPHDATA::kMaxList);
  if (simple && nEnds > 0) endPoints.assign(contourEnds.begin(), contourEnds.begin() + long(nEnds));
  if (simple && !pts.empty()) {
    // Made from the points in one pass, without filling the list first.
    const size_t n = std::min<size_t>(pts.size(), TTGLYPHDATA::kMaxList);
    points.assign(TTPointsAsRecords(pts.data()), TTPointsAsRecords(pts.data() + n));
  }
  const size_t nInstr = std::min<size_t>(program.size(), 32767);
  instructions.assign(program.begin(), program.begin() + long(nInstr));
}

// The 'glyf' table's bytes as the import read them, which the records of
// its simple glyphs decode their lists from when first asked: the same
// decoding of the same bytes gives the lists the import would have copied.
class TT_RECORD_BYTES final : public TTRECORDSOURCE {
 public:
  explicit TT_RECORD_BYTES(const TTBytes& table) : bytes(table) {}
  const uint8* Data() const { return bytes.data(); }
  void Fill(uint32 offset, uint32 length, std::vector<uint16>& endPoints,
            std::vector<TTPOINT>& points, std::vector<uint8>& instructions) const override {
    if (offset > bytes.size() || length > bytes.size() - offset) return;
    TTOutline read;
    if (TTGLYPH::DecodeSimpleBytes(bytes.data() + offset, length, read) != 0) return;
    RecordLists(true, read.points, read.contourEnds, read.instructions, endPoints, points,
                instructions);
  }

 private:
  TTBytes bytes;  // shares the table's copy
};

}  // namespace

// ---- TT_POINTS_TO_CURVES ----

TT_POINTS_TO_CURVES::TT_POINTS_TO_CURVES(SIMPLE_ITERATOR* it) : sink(it) {}

void TT_POINTS_TO_CURVES::Begin(const IPOINT& p) {
  if (open) EndContour();
  startX = curX = p.x;
  startY = curY = p.y;
  current = p;
  havePending = false;
  open = true;
  sink->MoveTo(&p, 0);
}

// One segment from the exact current point to (ex, ey): a line, or the
// cubic of the quadratic whose control point is pending.
void TT_POINTS_TO_CURVES::EmitTo(double ex, double ey) {
  const IPOINT end = Rounded(ex, ey);
  if (!havePending) {
    sink->LineTo(&end);
  } else {
    const double qx = pending.x, qy = pending.y;
    if (end.x == current.x && end.y == current.y && pending.x == current.x &&
        pending.y == current.y) {
      // Nothing to draw.
    } else {
      CURVE c(current, Rounded(curX + 2.0 * (qx - curX) / 3.0, curY + 2.0 * (qy - curY) / 3.0),
              Rounded(ex + 2.0 * (qx - ex) / 3.0, ey + 2.0 * (qy - ey) / 3.0), end);
      sink->CurveTo(&c);
    }
  }
  curX = ex;
  curY = ey;
  current = end;
  havePending = false;
}

void TT_POINTS_TO_CURVES::AddPoint(const IPOINT& p, int onCurve) {
  if (!open) {
    Begin(p);
    return;
  }
  if (onCurve) {
    EmitTo(p.x, p.y);
    return;
  }
  if (havePending) {
    // Two off-curve points in a row: the implied on-curve point between.
    const IPOINT q = p;
    EmitTo((pending.x + q.x) / 2.0, (pending.y + q.y) / 2.0);
  }
  pending = p;
  havePending = true;
}

void TT_POINTS_TO_CURVES::EndContour() {
  if (!open) return;
  if (havePending || curX != startX || curY != startY) EmitTo(startX, startY);
  sink->EndContour();
  open = false;
  havePending = false;
}

// ---- TT_IMPORT: glyph conversion ----

bool TT_IMPORT::CanKeepComponents(const TTGLYPH* g, const glyfTABLE* table,
                                  const std::vector<uint8>* kinds) {
  if (g->components.empty()) return false;
  if (!(g->components[0].flags & TTCF_ARGS_ARE_XY_VALUES)) return false;
  const int32 n = table ? table->GlyphCount() : 0;
  for (const TTComponent& c : g->components) {
    if ((c.flags & TTCF_WE_HAVE_A_TWO_BY_TWO) && (c.scale01 != 0 || c.scale10 != 0)) return false;
    if (c.glyphIndex >= n) return false;
    const TTGLYPH* ref = table->Glyph(c.glyphIndex);
    if (!ref) return false;
    const int32 kind = kinds ? (*kinds)[c.glyphIndex] : ref->kind;
    if (kind == kTTGlyphComposite) return false;
  }
  return true;
}

bool TT_IMPORT::KeepsComponentsAlone(TTGLYPH* g, const glyfTABLE* table,
                                     const std::vector<uint8>& kinds, uint32 flags) {
  if ((flags & kTTIDecompose) || g->resident || g->decoded) return false;
  g->Load(0);
  bool alone = !g->error && g->kind == kTTGlyphComposite && CanKeepComponents(g, table, &kinds);
  for (const TTComponent& c : g->components)
    if (!(c.flags & TTCF_ARGS_ARE_XY_VALUES)) alone = false;
  // One that converts alone stays decoded for its conversion, which comes
  // next on the same thread: it is not decoded twice.
  if (!alone) g->ReleaseData();
  return alone;
}

void TT_IMPORT::KeepComponents(GLYPH* glyph, TTGLYPH* g, glyfTABLE* table) {
  bool accumulate = false;
  for (const TTComponent& c : g->components)
    if (!(c.flags & TTCF_ARGS_ARE_XY_VALUES)) accumulate = true;
  std::vector<IPOINT> acc;
  if (accumulate) acc.reserve(1024);
  if (!glyph->components) {
    glyph->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    // Room for exactly the components read: a record of 16 masters is
    // large, and a font of thousands of composites would hold a few spare
    // records each.
    glyph->components->step = 1;
  }
  glyph->components->Reserve(int32(g->components.size()));
  for (const TTComponent& c : g->components) {
    TTGLYPH* ref = table->Glyph(c.glyphIndex);
    if (!ref) break;  // a missing glyph ends the component list
    bool loaded = false;
    if (accumulate && !ref->resident && !ref->decoded && ref->kind == kTTGlyphSimple) {
      ref->Load(0);
      loaded = true;
    }
    double sx = 1.0, sy = 1.0;
    if (c.flags & TTCF_WE_HAVE_A_SCALE) sx = sy = c.scale / 16384.0;
    if (c.flags & (TTCF_WE_HAVE_AN_X_AND_Y_SCALE | TTCF_WE_HAVE_A_TWO_BY_TWO)) {
      const double base = sx;
      sx = c.xscale / 16384.0 * base;
      sy = c.yscale / 16384.0 * base;
    }
    int32 dx = 0, dy = 0;
    if (c.flags & TTCF_ARGS_ARE_XY_VALUES) {
      dx = c.argument1;
      dy = c.argument2;
    } else if (ref->kind == kTTGlyphSimple) {
      // Point matching: a point of the glyph so far against a point of the
      // component; a point outside either places the component at 0, 0.
      const int32 a = uint16(c.argument1), b = uint16(c.argument2);
      if (a < int32(acc.size()) && b < ref->PointCount()) {
        dx = acc[size_t(a)].x - ref->points[size_t(b)].x;
        dy = acc[size_t(a)].y - ref->points[size_t(b)].y;
      }
    }
    SEACDATA rec;  // made with every shift 0, every scale 1
    rec.glyph = c.glyphIndex;
    rec.shift[0] = SPOINT(ScaleValue(dx, scale), ScaleValue(dy, scale));
    rec.scale[0] = DPOINT(sx, sy);
    glyph->components->Append(&rec, 1);
    if (accumulate && ref->kind == kTTGlyphSimple) {
      for (const TTPoint& p : ref->points)
        acc.emplace_back(RoundInt(p.x * sx) + dx, RoundInt(p.y * sy) + dy);
    }
    if (loaded) ref->ReleaseData();
  }
}

bool TT_IMPORT::Decompose(TTGLYPH* g) {
  std::vector<TTPoint> pts;
  std::vector<uint16> contourEnds;
  if (g->GetOutline(pts, contourEnds) != 0) return false;
  g->points = std::move(pts);
  g->contourEnds = std::move(contourEnds);
  g->numberOfContours = int16(g->contourEnds.size());
  g->components.clear();
  g->kind = kTTGlyphSimple;
  g->resident = 1;
  g->decoded = 1;
  return true;
}

std::unique_ptr<GLYPH> TT_IMPORT::ConvertGlyph(FONT* /*font*/, TTGLYPH* g, uint32 flags,
                                              std::unique_ptr<GLYPH> into) {
  return Convert(work, g, flags, std::move(into));
}

std::unique_ptr<GLYPH> TT_IMPORT::Convert(GLYPHWORK& w, TTGLYPH* g, uint32 flags,
                                         std::unique_ptr<GLYPH> into) {
  if (!g) return nullptr;
  TTOutline& outline = w.outline;
  const bool loadedHere = !g->resident && !g->decoded && g->kind != kTTGlyphEmpty;
  // A simple glyph decoded on demand is decoded into this import's work
  // outline, not into itself: its lists are needed only here.
  const bool intoOutline = loadedHere && g->kind == kTTGlyphSimple;
  if (intoOutline)
    g->LoadOutline(outline);
  else if (!g->resident)
    g->Load(0);
  const int32 index = g->glyphIndex;
  if (g->error)
    Report(w, "glyph " + std::to_string(index) + ": its data cannot be read; it is left empty");

  std::unique_ptr<GLYPH> made = into ? std::move(into) : std::make_unique<GLYPH>(1);
  GLYPH* glyph = made.get();
  glyph->Metrics(0).x = ScaleValue(g->advanceWidth, scale);
  if (g->advanceHeight != 0) {
    glyph->vsb[0] = ScaleValue(double(g->yMax) + g->topSideBearing - g->advanceHeight, scale);
    glyph->Metrics(0).y = ScaleValue(double(g->yMax) + g->topSideBearing, scale);
  } else {
    glyph->vsb[0] = 0;
    glyph->Metrics(0).y = 0;
  }
  if (g->kind == kTTGlyphEmpty || g->error) {
    if (loadedHere) g->ReleaseData();
    return made;
  }

  glyfTABLE* table = g->Table();
  bool keptComponents = false;
  if (g->kind == kTTGlyphComposite) {
    // The composite keeps its first component's grid rounding and
    // instruction flags, whether it keeps its components or not, and
    // whether one of its components gives it its metrics.
    if (!g->components.empty()) {
      glyph->ttComponentFlags =
          uint16(g->components[0].flags & (TTCF_ROUND_XY_TO_GRID | TTCF_WE_HAVE_INSTRUCTIONS));
      for (const TTComponent& c : g->components)
        if (c.flags & TTCF_USE_MY_METRICS) glyph->ttComponentFlags |= TTCF_USE_MY_METRICS;
    }
    if (!(flags & kTTIDecompose) && CanKeepComponents(g, table, w.kinds)) {
      KeepComponents(glyph, g, table);
      keptComponents = true;
    } else if (!Decompose(g)) {
      Report(w, "glyph " + std::to_string(index) +
                    ": its components refer to each other in a loop, nest too deeply or are "
                    "damaged; it has no outline");
      if (flags & kTTIKeepTrueType)
        CopyTTData(glyph, g, g->points, g->contourEnds, g->instructions);
      if (loadedHere) g->ReleaseData();
      return made;
    }
  }
  // The glyph's lists: in the work outline, or in the glyph itself.
  std::vector<TTPoint>& read = intoOutline ? outline.points : g->points;
  std::vector<uint16>& readEnds = intoOutline ? outline.contourEnds : g->contourEnds;
  if (flags & kTTIKeepTrueType) {
    // A glyph decoded from the table's bytes leaves its record's lists to
    // be decoded again when they are asked for.
    if (!intoOutline || !BindTTDataToSource(w, glyph, g, readEnds))
      CopyTTData(glyph, g, read, readEnds, intoOutline ? outline.instructions : g->instructions);
  }

  if (!keptComponents && g->kind == kTTGlyphSimple) {
    const int32 n = int32(read.size());
    bool withinBudget = true;
    if (n <= kMaxPoints) {
      if (w.deferred) {
        // The calling thread weighs the points against the budget in glyph
        // order.
        w.askedPoints = n;
        w.linesBeforeAsk = w.lines.size();
      } else {
        withinBudget = n <= pointBudget;
      }
    }
    if (n > kMaxPoints) {
      Report(w, "glyph " + std::to_string(index) + ": " + std::to_string(n) +
                    " points are more than an outline may hold; it has no outline");
    } else if (!withinBudget) {
      Report(w, PointBudgetLine(index));
    } else if (g->unitsPerEm == 0) {
      Report(w, "glyph " + std::to_string(index) + ": the font has no units per em");
    } else if (n > 0) {
      if (w.deferred)
        w.tookPoints = true;
      else
        pointBudget -= n;
      const int32 contours = int32(readEnds.size());
      TTPoint* pts;
      uint16* contourEnds;
      if (intoOutline) {
        // The work outline is placed, scaled and normalised where it is,
        // with room for the point normalising may add.
        if (read.capacity() < size_t(kMaxPoints) + 1) read.reserve(size_t(kMaxPoints) + 1);
        read.resize(size_t(n) + 1);
        if (!g->ScalesToItself()) g->ScalePoints(read.data(), n, read.data());
        pts = read.data();
        contourEnds = readEnds.data();
      } else {
        w.AllocateBuffers();
        g->GetScaledPoints(w.points.data(), kMaxPoints);
        std::copy(readEnds.begin(), readEnds.end(), w.ends.begin());
        pts = w.points.data();
        contourEnds = w.ends.data();
      }
      const int32 total = NormaliseContours(w, pts, contourEnds, n, contours);
      EmitContours(glyph, pts, contourEnds, total, contours, flags);
    }
  }
  if (loadedHere) g->ReleaseData();
  return made;
}

std::string TT_IMPORT::PointBudgetLine(int32 index) {
  return "glyph " + std::to_string(index) +
         ": the outlines so far hold more points than a font of this size can describe; it "
         "has no outline";
}

int32 TT_IMPORT::NormaliseContours(GLYPHWORK& w, TTPoint* pts, uint16* ends, int32 n,
                                   int32 contours) {
  std::vector<TTPoint>& spare = w.spare;
  int32 start = 0;
  for (int32 c = 0; c < contours; ++c) {
    const int32 end = ends[c];
    if (end >= n || end < start) break;
    if (pts[start].flags & TTPT_ON_CURVE) {
      start = end + 1;
      continue;
    }
    int32 first = -1;
    for (int32 i = start; i <= end; ++i) {
      if (pts[i].flags & TTPT_ON_CURVE) {
        first = i;
        break;
      }
    }
    if (first > start) {
      // Rotate so that the contour starts at its first on-curve point.
      const int32 lead = first - start;
      spare.assign(pts + start, pts + first);
      std::copy(pts + first, pts + end + 1, pts + start);
      std::copy(spare.begin(), spare.end(), pts + (end + 1 - lead));
    } else if (first < 0 && end > start && n < kMaxPoints) {
      // Only off-curve points: an on-curve point between the last and the
      // first goes in front.
      const TTPoint a = pts[start], b = pts[end];
      TTPoint on;
      on.flags = uint16(a.flags | TTPT_ON_CURVE);
      on.x = int16((int32(a.x) + b.x) / 2);
      on.y = int16((int32(a.y) + b.y) / 2);
      std::copy_backward(pts + start, pts + n, pts + n + 1);
      pts[start] = on;
      for (int32 k = c; k < contours; ++k) ++ends[k];
      ++n;
      start = end + 2;
      continue;
    }
    start = end + 1;
  }
  return n;
}

namespace {

// A point's two coordinates as one word, so that points compare in one step
// rather than one branch for each coordinate.
inline uint32 PackedXY(const SPOINT& p) {
  uint32 v;
  std::memcpy(&v, &p, sizeof v);
  return v;
}
inline uint32 PackedXY(const TTPoint& p) {
  static_assert(offsetof(TTPoint, y) == offsetof(TTPoint, x) + 2);
  uint32 v;
  std::memcpy(&v, &p.x, sizeof v);
  return v;
}
static_assert(sizeof(SPOINT) == 4 && offsetof(SPOINT, y) == 2);
inline bool Same(const SPOINT& a, const SPOINT& b) { return PackedXY(a) == PackedXY(b); }

// Writes a glyph's points as one-point nodes in place, after its nodes, by
// the rules of SIMPLE_ITERATOR's MoveTo, AddPoint and EndContour: a point on
// the one before it adds nothing, a contour that came to nothing gives its
// move node to the next one, and a closed contour never ends with a line
// back to its start. The room for every node is reserved first (at most one
// node per point), so no write checks for room, and no node index is built.
// kOneMaster: the outline has one master (the import's glyphs), known when
// compiled.
template <bool kOneMaster>
class TT_NODE_WRITER {
 public:
  TT_NODE_WRITER(CONTOUR* c, int32 maxNodes)
      : target(c),
        masters(kOneMaster ? 1 : c->masters),
        nodeBytes(NODE::SizeOf(nLINE, kOneMaster ? 1 : c->masters)) {
    out = maxNodes > 0 ? c->ReserveAppend(uint32(maxNodes) * nodeBytes) : nullptr;
  }
  bool Ready() const { return out != nullptr; }

  void MoveTo(const SPOINT& p) {
    if (lastKind == nMOVE && last)
      Set(last, p);
    else
      Append(nMOVE, p);
    lastKind = nMOVE;
    current = start = p;
  }
  void AddPoint(const SPOINT& p, int onCurve) {
    if (Same(p, current)) return;
    const uint16 header = onCurve ? nLINE : nOFF;
    Append(header, p);
    current = p;
    lastKind = header;
  }
  void EndContour() {
    if (last && lastKind == nLINE && Same(current, start)) {
      out = last;
      --written;
      // The next contour starts with a move of its own.
      last = nullptr;
    }
  }
  // The nodes written join the outline; a contour that came to nothing
  // leaves no move node last.
  void Finish() {
    if (!out) return;
    if (last && lastKind == nMOVE) {
      out = last;
      --written;
    }
    target->AppendWritten(out, written);
    out = nullptr;
  }

 private:
  CONTOUR* target;
  const int masters;
  const uint32 nodeBytes;
  uint8* out = nullptr;   // where the next node goes
  uint8* last = nullptr;  // the last node written, null after a removal
  int32 written = 0;
  uint16 lastKind = nMOVE;
  SPOINT current, start;

  static NODE* Node(uint8* at) { return reinterpret_cast<NODE*>(at); }
  void Set(uint8* at, const SPOINT& p) {
    SPOINT* q = Node(at)->Points();
    if (kOneMaster) {
      *q = p;
      return;
    }
    for (int m = 0; m < masters; ++m) q[m] = p;
  }
  void Append(uint16 header, const SPOINT& p) {
    Node(out)->header = header;
    Set(out, p);
    last = out;
    out += nodeBytes;
    ++written;
  }
};

// The points as one-point nodes: lines, off-curve points, a move for each
// contour; false when the outline cannot grow.
template <bool kOneMaster>
bool WriteLineNodes(CONTOUR* glyph, const TTPoint* pts, const uint16* ends, int32 n,
                    int32 contours, bool reverse) {
  TT_NODE_WRITER<kOneMaster> nodes(glyph, n);
  if (!nodes.Ready()) return false;
  int32 start = 0;
  for (int32 c = 0; c < contours; ++c) {
    const int32 end = ends[c];
    if (end >= n || end < start) break;
    if (end > start) {
      SPOINT prev(pts[start].x, pts[start].y);  // the point before, as read
      int prevOn = pts[start].flags & TTPT_ON_CURVE;
      nodes.MoveTo(prev);
      // The contour is written from its first point on, forwards, or
      // backwards when reversed: the k-th point written (k >= 1) is
      // start + k, or end + 1 - k.
      const int32 step = reverse ? -1 : 1;
      const int32 size = end - start + 1;
      for (int32 k = 1, i = reverse ? end : start + 1; k < size; ++k, i += step) {
        const TTPoint& t = pts[i];
        const SPOINT read(t.x, t.y);
        const int readOn = t.flags & TTPT_ON_CURVE;
        // The two cases below are told apart without a branch on the
        // flags, which outlines mix too irregularly for a branch on them to
        // be foreseen: only a point that is one of them takes a branch.
        // The contour's last point has no point after it and is neither;
        // it is weighed against itself.
        const int hasNext = k + 1 < size;
        const TTPoint& next = pts[hasNext ? i + step : i];
        const int nextOn = next.flags & TTPT_ON_CURVE;
        // An off-curve point on the on-curve point before it, followed by
        // another off-curve point: the piece up to the point they imply is
        // straight. Dropping the repeated point would move that implied
        // point, so the implied point itself is written.
        const int straight = prevOn & (nextOn ^ 1) & int(PackedXY(prev) == PackedXY(t));
        // An off-curve point with the on-curve point after it on top of it
        // draws a straight line to that point: written as a line, so that
        // dropping the repeated point keeps the outline.
        const int onTop = nextOn & int(PackedXY(next) == PackedXY(t));
        SPOINT p = read;
        int on = readOn;
        if ((readOn ^ 1) & hasNext & (straight | onTop)) {
          if (straight)
            p = SPOINT(int16(RoundInt((p.x + next.x) / 2.0)),
                       int16(RoundInt((p.y + next.y) / 2.0)));
          on = 1;
        }
        nodes.AddPoint(p, on);
        prev = read;
        prevOn = readOn;
      }
      nodes.EndContour();
    }
    start = end + 1;
  }
  nodes.Finish();
  return true;
}

}  // namespace

void TT_IMPORT::EmitContours(GLYPH* glyph, const TTPoint* pts, const uint16* ends, int32 n,
                             int32 contours, uint32 flags) {
  const bool toCurves = (flags & kTTIConvertCurves) != 0;
  const bool reverse = (flags & kTTIReverse) != 0;
  if (!toCurves) {
    const bool written = glyph->masters == 1
                             ? WriteLineNodes<true>(glyph, pts, ends, n, contours, reverse)
                             : WriteLineNodes<false>(glyph, pts, ends, n, contours, reverse);
    if (!written) return;  // no memory: the outline stays empty
    glyph->Compact(false);
    return;
  }

  // Curves: every quadratic piece becomes a cubic curve node.
  glyph->ReserveTo(uint32(n + contours) * NODE::SizeOf(nCURVE, glyph->masters));
  SIMPLE_ITERATOR sink;
  sink.target = glyph;
  sink.lastKind = nMOVE;
  sink.moveHeader = nMOVE;
  sink.reduce = 0;  // every quadratic piece stays a curve
  TT_POINTS_TO_CURVES curves(&sink);
  int32 start = 0;
  for (int32 c = 0; c < contours; ++c) {
    const int32 end = ends[c];
    if (end >= n || end < start) break;
    if (end > start) {
      curves.Begin(IPOINT(pts[start].x, pts[start].y));
      const int32 step = reverse ? -1 : 1;
      const int32 size = end - start + 1;
      for (int32 k = 1, i = reverse ? end : start + 1; k < size; ++k, i += step)
        curves.AddPoint(IPOINT(pts[i].x, pts[i].y), pts[i].flags & TTPT_ON_CURVE);
      curves.EndContour();
    }
    start = end + 1;
  }
  // A contour that came to nothing leaves its move node last: drop it. The
  // last record is found by walking the records, so that no node index is
  // built for every glyph read.
  while (glyph->count > 0) {
    const NODE* last = reinterpret_cast<const NODE*>(glyph->data);
    for (int32 i = 1; i < glyph->count; ++i) last = last->Next(glyph->masters);
    if (last->Type() != nMOVE) break;
    glyph->RemoveNodeRecord(glyph->count - 1);
  }
  glyph->DropNodeIndex();
  glyph->Compact(false);
}

int TT_IMPORT::CopyGlyphTTData(FONT* /*font*/, GLYPH* glyph, TTGLYPH* g, uint32 /*flags*/) {
  if (!glyph || !g || g->kind == kTTGlyphEmpty) return 0;
  CopyTTData(glyph, g, g->points, g->contourEnds, g->instructions);
  return 1;
}

namespace {

// The record's values that come from the glyph's header and metrics.
TTGLYPHDATA* NewRecord(GLYPH* glyph, const TTGLYPH* g) {
  glyph->DropTrueType();
  glyph->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA* d = glyph->ttData.get();
  d->advanceX = g->advanceWidth;
  d->bearingX = g->leftSideBearing;
  d->advanceY = g->advanceHeight;
  d->bearingY = g->topSideBearing;
  d->flag = g->linearThreshold;
  d->box[0] = g->xMin;
  d->box[1] = g->yMin;
  d->box[2] = g->xMax;
  d->box[3] = g->yMax;
  d->endPointCount = g->numberOfContours;
  return d;
}

// The contour count a simple glyph's record keeps for its contour ends.
void CountContours(TTGLYPHDATA* d, const TTGLYPH* g, const std::vector<uint16>& contourEnds) {
  const size_t nEnds = std::min<size_t>(contourEnds.size(), TTGLYPHDATA::kMaxList);
  if (g->kind == kTTGlyphSimple && nEnds > 0) d->endPointCount = int16(nEnds);
}

}  // namespace

void TT_IMPORT::CopyTTData(GLYPH* glyph, const TTGLYPH* g, const std::vector<TTPoint>& pts,
                           const std::vector<uint16>& contourEnds,
                           const std::vector<uint8>& program) {
  if (!glyph || !g || g->kind == kTTGlyphEmpty) return;
  TTGLYPHDATA* d = NewRecord(glyph, g);
  CountContours(d, g, contourEnds);
  // A new record's lists are empty: one that gets none (a composite without
  // a program) makes no room for them.
  const bool simple = g->kind == kTTGlyphSimple;
  if ((simple && (!pts.empty() || !contourEnds.empty())) || !program.empty())
    RecordLists(simple, pts, contourEnds, program, d->EndPoints(), d->Points(),
                d->Instructions());
}

std::shared_ptr<const TTRECORDSOURCE> TT_IMPORT::MakeRecordSource(const glyfTABLE* table) {
  if (!table || table->fileBytes.empty()) return nullptr;
  return std::make_shared<const TT_RECORD_BYTES>(table->fileBytes);
}

bool TT_IMPORT::BindTTDataToSource(const GLYPHWORK& w, GLYPH* glyph, const TTGLYPH* g,
                                   const std::vector<uint16>& contourEnds) const {
  if (!glyph || !g || !recordSource || g->kind != kTTGlyphSimple || g->error || g->decoded ||
      g->resident)
    return false;
  // Where ReadGlyph found the glyph's bytes: in the table's bytes in memory,
  // and those the source's own.
  const glyfTABLE* t = g->Table();
  if (!t || t->fileBytes.empty() || t->fileBytes.data() != recordBytes ||
      g->readFile != t->readFile || g->fileLength == 0)
    return false;
  uint32 n = g->fileLength;
  if (t->dirLength) {
    if (g->fileOffset > t->dirLength) return false;
    n = std::min(n, t->dirLength - g->fileOffset);
  }
  TTGLYPHDATA* d = NewRecord(glyph, g);
  CountContours(d, g, contourEnds);
  d->SetSource(w.source ? w.source : recordSource, g->fileOffset, n);
  return true;
}
