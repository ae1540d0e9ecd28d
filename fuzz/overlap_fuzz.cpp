// libFuzzer target for the overlap engine: the bytes become closed contours
// of lines, cubics and quadratic runs (degenerate and coincident pieces
// come naturally from repeated values), fed to two engines; Resolve (both
// rules, with and without consistent directions), Combine and Subtract run
// on them. Every result must be made of closed contours inside the input's
// range, a computation may fail only by refusing out-of-range points, and
// the result must fill what the input does: at sample points away from
// every input and result edge, the result's winding number is 1 exactly
// where the computation's answer is filled and 0 elsewhere (with consistent
// directions; without them its parity tells), so results neither overlap
// nor run the wrong way.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_defaults.h"
#include "model/iterator.h"
#include "outline/overlap.h"

namespace {

struct READER {
  const uint8_t* p;
  size_t n;
  uint32_t Byte() { return n ? (--n, *p++) : 0; }
  int32 Coord(bool wide) {
    // Mostly a small grid (many coincident and collinear pieces), sometimes
    // anywhere up to and past the range limit.
    if (!wide) return int32(Byte() % 16) * 16 - 128;
    const uint32_t v = Byte() | Byte() << 8 | Byte() << 16;
    return int32(v % (2 * 1100000)) - 1100000;
  }
};

// Checks what a result holder writes: contours begun and ended in order,
// every point within the limit.
struct CHECKER : CONTOUR_ITERATOR {
  int32 limit = 0;
  bool open = false;
  void Point(const IPOINT& p) {
    if (std::llabs(int64(p.x)) > limit || std::llabs(int64(p.y)) > limit) std::abort();
  }
  void Begin() override {}
  void MoveTo(const IPOINT* p, int) override {
    if (open) std::abort();
    open = true;
    Point(*p);
  }
  void SplineTo(const SHORTSPLINE* s, int) override {
    if (!open) std::abort();
    Point(IPOINT(s->p1.x / 2, s->p1.y / 2)), Point(IPOINT(s->p2.x / 2, s->p2.y / 2));
  }
  void CurveTo(const CURVE* c) override {
    if (!open) std::abort();
    Point(c->p3);
  }
  void Segment(const VECTOR* v) override {
    if (!open) std::abort();
    Point(IPOINT(v->x1, v->y1));
  }
  void LineTo(const IPOINT* p) override {
    if (!open) std::abort();
    Point(*p);
  }
  void EndContour() override {
    if (!open) std::abort();
    open = false;
  }
  int End() override {
    if (open) std::abort();
    return 0;
  }
};

// Closed polygons of what an iterator receives, curves finely flattened, in
// font units.
struct POLY : CONTOUR_ITERATOR {
  struct P {
    double x, y;
  };
  std::vector<std::vector<P>> rings;
  void Add(double x, double y) {
    if (!rings.empty()) rings.back().push_back({x, y});
  }
  void Begin() override {}
  void MoveTo(const IPOINT* p, int) override {
    rings.emplace_back();
    Add(p->x, p->y);
  }
  void LineTo(const IPOINT* p) override { Add(p->x, p->y); }
  void Segment(const VECTOR* v) override { Add(v->x1, v->y1); }
  void CurveTo(const CURVE* c) override {
    for (int k = 1; k <= 64; ++k) {
      const double t = k / 64.0, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      Add(a * c->p0.x + b * c->p1.x + d * c->p2.x + e * c->p3.x,
          a * c->p0.y + b * c->p1.y + d * c->p2.y + e * c->p3.y);
    }
  }
  void SplineTo(const SHORTSPLINE* s, int) override {
    for (int k = 1; k <= 32; ++k) {
      const double t = k / 32.0, u = 1 - t;
      Add((u * u * s->p0.x + 2 * u * t * s->p1.x + t * t * s->p2.x) / 2,
          (u * u * s->p0.y + 2 * u * t * s->p1.y + t * t * s->p2.y) / 2);
    }
  }
  void EndContour() override {}
  int End() override { return 0; }

  int Winding(double x, double y) const {
    int w = 0;
    for (const auto& r : rings)
      for (size_t i = 0; i < r.size(); ++i) {
        const P &a = r[i], &b = r[(i + 1) % r.size()];
        const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y && b.y > y && side > 0) ++w;
        if (a.y > y && b.y <= y && side < 0) --w;
      }
    return w;
  }
  double Distance(double x, double y) const {
    double best = 1e300;
    for (const auto& r : rings)
      for (size_t i = 0; i < r.size(); ++i) {
        const P &a = r[i], &b = r[(i + 1) % r.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
      }
    return best;
  }
  bool Filled(double x, double y, bool evenOdd) const {
    const int w = Winding(x, y);
    return evenOdd ? (w & 1) != 0 : w != 0;
  }
};

// Sends every call to the engine and to the polygon recorder.
// With OVERLAP_FUZZ_PRINT set in the environment, the input and a failing
// result are printed to the standard error stream.
const bool kPrint = std::getenv("OVERLAP_FUZZ_PRINT") != nullptr;

struct PRINT : CONTOUR_ITERATOR {
  const char* tag;
  explicit PRINT(const char* t) : tag(t) {}
  void Begin() override {}
  void MoveTo(const IPOINT* p, int) override { std::fprintf(stderr, "%s M %d %d\n", tag, p->x, p->y); }
  void LineTo(const IPOINT* p) override { std::fprintf(stderr, "%s L %d %d\n", tag, p->x, p->y); }
  void Segment(const VECTOR* v) override {
    std::fprintf(stderr, "%s S %d %d %d %d\n", tag, v->x0, v->y0, v->x1, v->y1);
  }
  void CurveTo(const CURVE* c) override {
    std::fprintf(stderr, "%s C %d %d %d %d %d %d %d %d\n", tag, c->p0.x, c->p0.y, c->p1.x, c->p1.y,
                 c->p2.x, c->p2.y, c->p3.x, c->p3.y);
  }
  void SplineTo(const SHORTSPLINE* s, int) override {
    std::fprintf(stderr, "%s Q %d %d %d %d %d %d (doubled)\n", tag, s->p0.x, s->p0.y, s->p1.x, s->p1.y,
                 s->p2.x, s->p2.y);
  }
  void EndContour() override { std::fprintf(stderr, "%s end\n", tag); }
  int End() override { return 0; }
};

struct NOWHERE : CONTOUR_ITERATOR {
  void Begin() override {}
  void MoveTo(const IPOINT*, int) override {}
  void LineTo(const IPOINT*) override {}
  void Segment(const VECTOR*) override {}
  void CurveTo(const CURVE*) override {}
  void SplineTo(const SHORTSPLINE*, int) override {}
  void EndContour() override {}
  int End() override { return 0; }
};

struct TEE : CONTOUR_ITERATOR {
  CONTOUR_ITERATOR *a, *b;
  TEE(CONTOUR_ITERATOR* x, CONTOUR_ITERATOR* y) : a(x), b(y) {}
  void Begin() override { a->Begin(), b->Begin(); }
  void MoveTo(const IPOINT* p, int o) override { a->MoveTo(p, o), b->MoveTo(p, o); }
  void LineTo(const IPOINT* p) override { a->LineTo(p), b->LineTo(p); }
  void Segment(const VECTOR* v) override { a->Segment(v), b->Segment(v); }
  void CurveTo(const CURVE* c) override { a->CurveTo(c), b->CurveTo(c); }
  void SplineTo(const SHORTSPLINE* s, int e) override { a->SplineTo(s, e), b->SplineTo(s, e); }
  void EndContour() override { a->EndContour(), b->EndContour(); }
  int End() override { return a->End() | b->End(); }
};

// Feeds contours from the reader; returns whether a point lay past the range.
bool Feed(OVERLAP& engine, POLY& poly, READER& r, bool wide) {
  PRINT print("in");
  NOWHERE nowhere;
  TEE log(&poly, kPrint ? static_cast<CONTOUR_ITERATOR*>(&print) : &nowhere);
  TEE e(&engine, &log);
  bool past = false;
  auto pt = [&]() {
    IPOINT p(r.Coord(wide), r.Coord(wide));
    if (std::llabs(int64(p.x)) * 2 >= kOverlapRangeLimit || std::llabs(int64(p.y)) * 2 >= kOverlapRangeLimit)
      past = true;
    return p;
  };
  e.Begin();
  const int contours = int(r.Byte() % 6) + 1;
  for (int c = 0; c < contours && r.n; ++c) {
    IPOINT cur = pt();
    e.MoveTo(&cur, 0);
    const int segs = int(r.Byte() % 12) + 1;
    for (int s = 0; s < segs && r.n; ++s) {
      switch (r.Byte() % 3) {
        case 0: {
          const IPOINT q = pt();
          e.LineTo(&q);
          cur = q;
          break;
        }
        case 1: {
          const CURVE cv(cur, pt(), pt(), pt());
          e.CurveTo(&cv);
          cur = cv.p3;
          break;
        }
        default: {
          // Quadratic pieces arrive doubled.
          const IPOINT c1 = pt(), c2 = pt();
          const SHORTSPLINE sp(IPOINT(cur.x * 2, cur.y * 2), IPOINT(c1.x * 2, c1.y * 2),
                               IPOINT(c2.x * 2, c2.y * 2));
          e.SplineTo(&sp, 1);
          cur = c2;
          break;
        }
      }
    }
    e.EndContour();
  }
  e.End();
  return past;
}

void Check(const OVERLAP& e, int32 limit) {
  CHECKER k;
  k.limit = limit;
  e.Kept().Emit(&k);
  e.Dropped().Emit(&k);
}

// What a result of the computation must fill at (x, y).
using ANSWER = bool (*)(bool inA, bool inB);

// Samples a grid over the inputs' box; points within 2 units of an input or
// result edge are passed over (crossings sit on the half-unit grid, results
// are truncated to whole units, slivers thinner than a unit are left out),
// and on outlines far larger than a glyph within a thousandth of the box:
// the engine finds crossings on curves flattened into at most 40 pieces,
// which there lie hundreds of units from the curve, and a cut piece ends
// at such a crossing.
void CheckFill(const POLY& a, const POLY* b, const OLGLYPH& result, bool evenOdd, bool oriented,
               ANSWER answer, const char* what) {
  POLY out;
  result.Emit(&out);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const POLY* p : {&a, b})
    for (const auto& r : p ? p->rings : std::vector<std::vector<POLY::P>>{})
      for (const POLY::P& q : r) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  if (x0 > x1) return;
  const double margin = std::max(2.0, std::max(x1 - x0, y1 - y0) * 1e-3);
  constexpr int kGrid = 9;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const double x = x0 + (x1 - x0 + 8) * (i + 0.5) / kGrid - 4 + 0.137;
      const double y = y0 + (y1 - y0 + 8) * (j + 0.5) / kGrid - 4 + 0.291;
      if (a.Distance(x, y) < margin || (b && b->Distance(x, y) < margin) || out.Distance(x, y) < margin) continue;
      const bool want = answer(a.Filled(x, y, evenOdd), b && b->Filled(x, y, evenOdd));
      const int w = out.Winding(x, y);
      const bool ok = oriented ? w == (want ? 1 : 0) : ((w & 1) != 0) == want;
      if (!ok) {
        if (kPrint) {
          PRINT print("out");
          result.Emit(&print);
        }
        std::fprintf(stderr, "%s: winding %d at (%.3f, %.3f), wanted %s\n", what, w, x, y,
                     want ? "filled" : "empty");
        std::abort();
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  READER r{data + 1, size - 1};
  const bool wide = data[0] & 0x80;
  const int flags = data[0] & 3;
  const int32 limit = wide ? 1100000 : 200;
  const bool evenOdd = flags & kOverlapEvenOdd;
  for (int op = 0; op < 3; ++op) {
    READER rr = r;
    OVERLAP a, b;
    POLY pa, pb;
    bool past = Feed(a, pa, rr, wide);
    int res;
    if (op == 0) {
      res = a.Resolve(flags);
    } else {
      past = Feed(b, pb, rr, wide) || past;
      res = op == 1 ? a.Combine(&b, flags) : a.Subtract(&b, flags);
    }
    if (res != 0 && !(res == kOverlapRange && past)) std::abort();
    Check(a, limit);
    if (res != 0) continue;
    if (op == 0) {
      CheckFill(pa, nullptr, a.Kept(), evenOdd, flags & kOverlapOrient,
                [](bool in, bool) { return in; }, "resolve");
    } else if (op == 1) {
      CheckFill(pa, &pb, a.Kept(), evenOdd, true, [](bool x, bool y) { return x || y; }, "union");
      CheckFill(pa, &pb, a.Dropped(), evenOdd, true, [](bool x, bool y) { return x && y; },
                "intersection");
    } else {
      CheckFill(pa, &pb, a.Kept(), evenOdd, true, [](bool x, bool y) { return x && !y; }, "difference");
    }
  }
  return 0;
}
