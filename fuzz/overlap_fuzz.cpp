// libFuzzer target for the overlap engine: the bytes become closed contours
// of lines, cubics and quadratic runs (degenerate and coincident pieces
// come naturally from repeated values), fed to two engines; Resolve (both
// rules, with and without consistent directions), Combine and Subtract run
// on them. Every result must be made of closed contours inside the input's
// range, and a computation may fail only by refusing out-of-range points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// Feeds contours from the reader; returns whether a point lay past the range.
bool Feed(OVERLAP& e, READER& r, bool wide) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  READER r{data + 1, size - 1};
  const bool wide = data[0] & 0x80;
  const int flags = data[0] & 3;
  const int32 limit = wide ? 1100000 : 200;
  for (int op = 0; op < 3; ++op) {
    READER rr = r;
    OVERLAP a, b;
    bool past = Feed(a, rr, wide);
    int res;
    if (op == 0) {
      res = a.Resolve(flags);
    } else {
      past = Feed(b, rr, wide) || past;
      res = op == 1 ? a.Combine(&b, flags) : a.Subtract(&b, flags);
    }
    if (res != 0 && !(res == kOverlapRange && past)) std::abort();
    Check(a, limit);
  }
  return 0;
}
