// TrueType generation, one glyph: the outline sink that writes TrueType
// contours, the component records of composites, and the conversion of a
// prepared glyph of the model into a TTGLYPH.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "formats/truetype/ttexport.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "outline/curveconv.h"
#include "outline/transform.h"

// ---- Component records ----

void TTGLYPH::AddComponent(const TTComponent& component) {
  try {
    components.push_back(component);
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
  }
}

// ---- The outline sink ----

TT_EXPORT_ITERATOR::TT_EXPORT_ITERATOR(TTGLYPH* glyph) : target(glyph) {
  // Reserved once, so ordinary contours never move the buffer.
  buffer.step = kReservedPoints;
  try {
    buffer.Reserve(kReservedPoints);
  } catch (const std::bad_alloc&) {
    if (target) target->error = TTERR_MEMORY;
  }
}

TT_EXPORT_ITERATOR::~TT_EXPORT_ITERATOR() { buffer.Clear(); }

void TT_EXPORT_ITERATOR::GrowAndAdd(const TTPoint& p) {
  try {
    buffer.Append(&p, 1);
  } catch (const std::bad_alloc&) {
    if (target) target->error = TTERR_MEMORY;
  }
}

void TT_EXPORT_ITERATOR::MoveTo(const IPOINT* point, int /*open*/) {
  AddPoint(point->x, point->y, true);
}

void TT_EXPORT_ITERATOR::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  // Spline points come doubled; halving truncates toward zero.
  AddPoint(s->p1.x / 2, s->p1.y / 2, false);
  if (endsOnNode) AddPoint(s->p2.x / 2, s->p2.y / 2, true);
}

void TT_EXPORT_ITERATOR::CurveTo(const CURVE* c) {
  // A cubic curve has no TrueType form; one that is still here becomes a
  // straight line to its end.
  AddPoint(c->p3.x, c->p3.y, true);
}

void TT_EXPORT_ITERATOR::Segment(const VECTOR* v) { AddPoint(v->x1, v->y1, true); }

void TT_EXPORT_ITERATOR::LineTo(const IPOINT* point) { AddPoint(point->x, point->y, true); }

void TT_EXPORT_ITERATOR::EndContour() {
  const int32 n = buffer.count;
  if (n >= 2 && target) {
    // The contour end list counts points in 16 bits.
    if (static_cast<int64>(target->PointCount()) + n > 0xFFFF || target->numberOfContours >= 0x7FFF) {
      target->error = TTERR_DATA;
    } else {
      try {
        target->AddContour(buffer.items, n);
      } catch (const std::bad_alloc&) {
        target->error = TTERR_MEMORY;
      }
    }
  }
  buffer.count = 0;
}

namespace {

// The points of master 0 of a quadratic outline, contour by contour:
// add(x, y, onCurve) for each, endContour() after each contour but the last,
// whose end is left to the caller. Whether a last contour was begun.
template <class ADD, class END>
bool WalkQuadratic(const CONTOUR& outline, bool skipOpen, ADD&& add, END&& endContour) {
  const int M = outline.masters;
  const uint8* at = outline.data;
  const uint8* end = at ? at + outline.used : nullptr;
  bool begun = false;     // a contour has its move point
  bool skipping = false;  // the nodes of an open contour left out
  for (int i = 0; i < outline.count && at && at < end; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    at += node->Size(M);
    if (node->PointCount() == 0) continue;
    const SPOINT& p = node->Point(0, 0, M);
    switch (node->Type()) {
      case nMOVE:
        if (begun) endContour();
        skipping = skipOpen && (node->header & nOPEN);
        begun = !skipping;
        if (begun) add(p.x, p.y, true);
        break;
      case nLINE:
      case nOFF:
        if (!skipping) add(p.x, p.y, node->Type() == nLINE);
        break;
      default:  // hidden points draw nothing
        break;
    }
  }
  return begun;
}

}  // namespace

void TT_EXPORT_ITERATOR::AddQuadraticOutline(const CONTOUR& outline, bool skipOpen) {
  // No more points than nodes; without the room the contours still go in
  // one by one. The contour ends of most glyphs take the smallest block
  // there is: room for a dozen is made at once, not grown end by end.
  try {
    if (target) {
      target->points.reserve(target->points.size() + size_t(std::max(outline.count, 0)));
      target->contourEnds.reserve(target->contourEnds.size() +
                                  size_t(std::clamp(outline.count, 0, 12)));
    }
  } catch (const std::bad_alloc&) {
  }
  if (!target || buffer.count != 0) {
    const bool begun = WalkQuadratic(
        outline, skipOpen, [this](int32 x, int32 y, bool on) { AddPoint(x, y, on); },
        [this] { EndContour(); });
    if (begun) EndContour();
    return;
  }
  // The points go straight to the glyph, each contour's taken back where
  // EndContour would not add it: the same contours without the copy of
  // every point out of the buffer.
  std::vector<TTPoint>& points = target->points;
  size_t first = points.size();  // the current contour's first point
  auto endContour = [&] {
    const size_t n = points.size() - first;
    // The contour end list counts points in 16 bits.
    const bool fits = int64(first) + int64(n) <= 0xFFFF && target->numberOfContours < 0x7FFF;
    if (n >= 2 && !fits) target->error = TTERR_DATA;
    if (n >= 2 && fits) {
      target->state = kTTChanged;
      target->contourEnds.push_back(uint16(points.size() - 1));
      ++target->numberOfContours;
    } else {
      points.resize(first);
    }
    first = points.size();
  };
  auto add = [&points](int32 x, int32 y, bool onCurve) {
    TTPoint p;
    p.flags = onCurve ? TTPT_ON_CURVE : 0;
    // Coordinates keep their low 16 bits.
    p.x = static_cast<int16>(static_cast<uint16>(x));
    p.y = static_cast<int16>(static_cast<uint16>(y));
    points.push_back(p);
  };
  try {
    if (WalkQuadratic(outline, skipOpen, add, endContour)) {
      endContour();
    } else if (points.size() > first) {
      // Points ahead of any move wait in the buffer for the next contour,
      // as AddPoint leaves them.
      buffer.Append(points.data() + first, int32(points.size() - first));
      points.resize(first);
    }
  } catch (const std::bad_alloc&) {
    points.resize(first);
    target->error = TTERR_MEMORY;
  }
}

// ---- One glyph ----

namespace {

// The glyph loop names every glyph; a glyph converted on its own may still
// come unnamed. Names of "_" and digits are the model's default names (and
// those the import gave) and are kept.
bool StartsUnnamed(const char* name) { return !name || !name[0]; }

// Stored points and contours of the glyph's TrueType data; false when the
// contour ends do not describe the stored points.
bool TakeStoredOutline(TTGLYPH* out, const TTGLYPHDATA& d) {
  const int32 n = d.PointCount();
  const int32 e = !d.EndPoints().empty() && d.endPointCount > 0
                      ? std::min<int32>(d.endPointCount, int32(d.EndPoints().size()))
                      : 0;
  out->points.assign(size_t(n), TTPoint());
  for (int32 i = 0; i < n; ++i) {
    const TTPOINT& p = d.Points()[size_t(i)];
    out->points[size_t(i)].flags = uint16(p.flags & 0xFF);
    out->points[size_t(i)].x = int16(uint16(uint32(p.point) & 0xFFFF));
    out->points[size_t(i)].y = int16(uint16(uint32(p.point) >> 16));
  }
  out->contourEnds.clear();
  int32 last = -1;
  for (int32 i = 0; i < e; ++i) {
    const int32 end = d.EndPoints()[size_t(i)];
    if (end <= last || end >= n) return false;
    out->contourEnds.push_back(uint16(end));
    last = end;
  }
  out->numberOfContours = int16(e);
  return e > 0;
}

}  // namespace

std::unique_ptr<TTGLYPH> TT_EXPORT::ConvertGlyph(TTF* ttf, GLYPH* glyph, const FONT* font) {
  auto out = std::make_unique<TTGLYPH>();
  ConvertGlyph(ttf, glyph, font, out.get());
  return out;
}

TTGLYPH* TT_EXPORT::ConvertGlyph(TTF* /*ttf*/, GLYPH* glyph, const FONT* font, TTGLYPH* out) {
  return ConvertGlyph(outlineSink, glyph, font, out);
}

TTGLYPH* TT_EXPORT::ConvertGlyph(std::unique_ptr<TT_EXPORT_ITERATOR>& sink, GLYPH* glyph,
                                 const FONT* font, TTGLYPH* out, bool measure) const {
  if (!out || !glyph) return out;
  return WriteGlyph(sink, *glyph, glyph, glyph->CurrentTTData(), glyph->GetName(), font, out, measure);
}

TTGLYPH* TT_EXPORT::WriteGlyph(std::unique_ptr<TT_EXPORT_ITERATOR>& sink, const GLYPH& from,
                               GLYPH* scaled, const TTGLYPHDATA* stored, const char* name,
                               const FONT* font, TTGLYPH* out, bool measure,
                               bool quadratic) const {
  const GLYPH* glyph = &from;
  out->state = kTTChanged;
  out->decoded = 1;
  out->resident = 1;

  // The name in 'post': an unnamed glyph takes the standard name of index 0;
  // every other keeps its own, "null" too (written as ".null" it would be
  // taken for the null glyph the generation adds).
  if (StartsUnnamed(name))
    out->SetPostIndex(0);
  else
    out->SetPostName(name);

  out->points.clear();
  out->contourEnds.clear();
  out->components.clear();
  out->instructions.clear();
  out->numberOfContours = 0;
  if (glyph->HasData(GLYPH::kDataComponents)) {
    out->kind = kTTGlyphComposite;
    const EXARRAY<GLYPH*>* glyphs = font ? font->glyphs.get() : nullptr;
    const int16 width = glyph->Metrics(0).x;
    // A composite written from its stored record takes its metrics as in
    // the font it came from, where its instructions were made for them:
    // from the component of its width, when one of them gave them.
    int32 metricsFrom = -1;
    if (stored && (glyph->ttComponentFlags & TTCF_USE_MY_METRICS)) {
      for (int32 i = 0; i < glyph->components->count && metricsFrom < 0; ++i) {
        const SEACDATA& sd = glyph->components->items[i];
        const GLYPH* base = glyphs && sd.glyph >= 0 && sd.glyph < glyphs->count
                                ? glyphs->items[sd.glyph]
                                : nullptr;
        if (base && base->Metrics(0).x == width && sd.scale[0].x == 1.0 && sd.scale[0].y == 1.0)
          metricsFrom = i;
      }
    }
    for (int32 i = 0; i < glyph->components->count; ++i) {
      const SEACDATA& sd = glyph->components->items[i];
      const int32 target = OutputOf(sd.glyph);
      const int16 a1 = int16(RoundInt(sd.shift[0].x * scale));
      const int16 a2 = int16(RoundInt(sd.shift[0].y * scale));
      // 2.14 fixed point; the builder decomposes placements outside it.
      const int16 xs = int16(RoundInt(sd.scale[0].x * 16384.0));
      const int16 ys = int16(RoundInt(sd.scale[0].y * 16384.0));
      const GLYPH* base = glyphs && sd.glyph >= 0 && sd.glyph < glyphs->count
                              ? glyphs->items[sd.glyph]
                              : nullptr;
      const bool useMyMetrics =
          stored ? i == metricsFrom
                        : i == 0 && base && base->Metrics(0).x == width && sd.scale[0].x == 1.0 &&
                              sd.scale[0].y == 1.0;
      TTComponent c;
      c.Set(uint16(target), a1, a2, true, false, useMyMetrics, xs, ys, 0, 0);
      // The imported composite's own bits (grid rounding) come back; the
      // 'glyf' writer decides the instruction and more-components bits.
      const uint16 own = uint16(glyph->ttComponentFlags & ~TTCF_USE_MY_METRICS);
      c.flags = uint16(((c.flags | own) & ~TTCF_WE_HAVE_A_TWO_BY_TWO) | TTCF_ARGS_ARE_XY_VALUES);
      out->AddComponent(c);
    }
  } else {
    out->kind = glyph->count > 1 ? kTTGlyphSimple : kTTGlyphEmpty;
  }

  if (stored) {
    const TTGLYPHDATA& d = *stored;
    if (out->kind == kTTGlyphSimple && !TakeStoredOutline(out, d)) out->error = TTERR_DATA;
    if (!d.Instructions().empty()) out->instructions = d.Instructions();
    out->leftSideBearing = d.bearingX;
    if (glyph->TTMetricsCurrent()) {
      out->advanceWidth = d.advanceX;
      out->advanceHeight = d.advanceY;
      out->topSideBearing = d.bearingY;
    } else {
      // The glyph's advances were edited since the record was made: its
      // outline and instructions stay, the advances are the glyph's, in
      // the units the record is written in.
      out->advanceWidth = uint16(RoundInt(glyph->Metrics(0).x * scale));
      const int16 origin = glyph->Metrics(0).y;
      if (origin != 0) {
        out->topSideBearing = int16(RoundInt(origin * scale) - d.box[3]);
        out->advanceHeight = uint16(int16(RoundInt((origin - glyph->vsb[0]) * scale)));
      } else {
        out->topSideBearing = 0;
        out->advanceHeight = 0;
      }
    }
    if (d.flag >= 2)
      out->linearThreshold = d.flag;
    else
      out->linearThreshold = deviceSizeCount > 0 && deviceSizes ? deviceSizes[deviceSizeCount - 1] : 1;
    out->xMin = d.box[0];
    out->yMin = d.box[1];
    out->xMax = d.box[2];
    out->yMax = d.box[3];
    return out;
  }

  if (scale != 1.0 && scaled) {
    // Written in the units of kept instructions: the scale is no edit of the
    // glyph, and its visual hinting program, which numbers the same points,
    // stays with it.
    const std::vector<uint8> program(scaled->ttProgram.get(), scaled->ttProgram.get() + std::max(scaled->ttProgramLength, 0));
    Scale(scaled, 0, scale, scale, SPOINT(0, 0), GLYPH::kTransformMetrics);
    if (!program.empty() && !scaled->ttProgram) scaled->SetTTProgram(program.data(), int32(program.size()));
  }
  if (out->kind == kTTGlyphSimple) {
    if (sink)
      sink->Restart(out);
    else
      sink = std::make_unique<TT_EXPORT_ITERATOR>(out);
    if (!quadratic && HasCurveNodes(glyph))
      glyph->Iterate(sink.get(), 0, 0, (flags & TTE_SKIP_OPEN) ? CONTOUR::kIterateSkipOpen : 0);
    else
      sink->AddQuadraticOutline(*glyph, (flags & TTE_SKIP_OPEN) != 0);
    if (out->points.empty()) out->kind = kTTGlyphEmpty;  // nothing left to draw
  }
  out->advanceWidth = uint16(glyph->Metrics(0).x);
  const int16 origin = glyph->Metrics(0).y;
  if (measure || origin != 0) out->ComputeBounds();
  if (origin != 0) {
    out->topSideBearing = int16(origin - out->yMax);
    out->advanceHeight = uint16(int16(origin - glyph->vsb[0]));
  } else {
    out->topSideBearing = 0;
    out->advanceHeight = 0;
  }
  return out;
}
