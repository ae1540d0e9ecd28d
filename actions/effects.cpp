// The outline effects (actions/effects.h).
#include "actions/effects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "outline/masters.h"
#include "outline/overlap.h"
#include "outline/parallel.h"
#include "outline/transform.h"

namespace {

bool NotFillOpen() { return g_options ? g_options->EditNotFillOpen != 0 : true; }

int16 Clamp16(double v) {
  const double r = std::ceil(v - 0.5);
  if (!(r >= -32768.0)) return -32768;
  if (r > 32767.0) return 32767;
  return static_cast<int16>(r);
}

// The offset outline at distance d from master s of the glyph (join mode
// 3), every master equal; openFlag leaves open contours out while the option
// "EditNotFillOpen" is on.
std::unique_ptr<CONTOUR> OffsetOutline(const CONTOUR& source, int s, double d, bool openFlag) {
  PARALLEL par(&source, s);
  par.horizontal = d;
  par.vertical = d;
  par.join = 3;
  par.Build(openFlag ? 1 : 0);
  std::unique_ptr<CONTOUR> out = std::move(par.result);
  if (!out) out = std::make_unique<CONTOUR>(source.masters);
  return out;
}

// The union of master s of the outline, into a new outline of `masters`
// masters; *code receives the engine's code.
std::unique_ptr<CONTOUR> UnionOf(const CONTOUR& c, int s, int masters, int* code) {
  OVERLAP engine;
  engine.Begin();
  c.Iterate(&engine, s, -1, 0);
  engine.End();
  *code = engine.Resolve(kOverlapOrient);
  auto out = std::make_unique<CONTOUR>(masters);
  if (*code == 0) {
    SIMPLE_ITERATOR sink(out.get());
    engine.Kept().Emit(&sink);
  }
  return out;
}

void Append(CONTOUR* to, const CONTOUR& from) { to->AppendNodeRecords(&from, 0, from.count); }

int SourceMaster(const GLYPH* g, int master) { return master >= 0 && master < g->masters ? master : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

// Master m's hint values of src into dst when both hold the same hints.
void CopyMasterHints(GLYPH* dst, const GLYPH* src, int m) {
  if (!dst->hints || !src->hints || dst->hints->masters != src->hints->masters) return;
  const int M = dst->hints->masters;
  if (m < 0 || m >= M) return;
  for (auto list : {&GLYPHHINTS::hHints, &GLYPHHINTS::vHints}) {
    const EXARRAY<SHINT>* from = (src->hints.get()->*list).get();
    EXARRAY<SHINT>* to = (dst->hints.get()->*list).get();
    if (!from || !to || from->count != to->count) continue;
    for (int i = 0; i < to->count; ++i) to->items[size_t(i) * M + m] = from->items[size_t(i) * M + m];
  }
}

bool WriteMasterDrawing(GLYPH* target, const CONTOUR& drawing, int m, const SPOINT* advance) {
  const int32 width = advance ? int32(uint32(uint16(advance->x)) | (uint32(uint16(advance->y)) << 16))
                              : int32(uint16(kMaskMetricsUnset));
  const int r = SetMasterOutline(target, &drawing, width, m, GLYPH::kMasterRearrange);
  if (r != GLYPH::kMasterWritten && r != GLYPH::kMasterMatched) return false;
  if (advance) target->metrics[m] = *advance;
  return true;
}

int RewriteByMasters(GLYPH* glyph, int master, const std::function<bool(GLYPH* work, int s)>& rewrite) {
  if (!glyph) return kEffectFailed;
  const int M = glyph->masters;
  if (master >= M) master = 0;
  if (M == 1) {
    GLYPH work(glyph);
    if (!rewrite(&work, 0)) return kEffectFailed;
    glyph->CopyFrom(&work);
    return kEffectWritten;
  }
  if (master < 0) {
    // Master 0's run gives the glyph; every other master's run is fitted
    // into it as that master's drawing.
    GLYPH base(glyph);
    if (!rewrite(&base, 0)) return kEffectFailed;
    for (int m = 1; m < M; ++m) {
      GLYPH work(glyph);
      if (!rewrite(&work, m)) return kEffectFailed;
      const CONTOUR drawing(work, m, nullptr);
      if (!WriteMasterDrawing(&base, drawing, m, &work.metrics[m])) return kEffectIncompatible;
      CopyMasterHints(&base, &work, m);
    }
    if (base.error) return kEffectFailed;
    glyph->CopyFrom(&base);
    return kEffectWritten;
  }
  GLYPH work(glyph);
  if (!rewrite(&work, master)) return kEffectFailed;
  GLYPH out(glyph);
  const CONTOUR drawing(work, master, nullptr);
  if (!WriteMasterDrawing(&out, drawing, master, &work.metrics[master])) return kEffectIncompatible;
  CopyMasterHints(&out, &work, master);
  if (out.error) return kEffectFailed;
  glyph->CopyFrom(&out);
  return kEffectWritten;
}

int MergeOverlaps(CONTOUR* outline, int m) {
  int code = 0;
  std::unique_ptr<CONTOUR> merged = UnionOf(*outline, m, outline->masters, &code);
  if (code == 0) outline->TakeData(merged.get());
  return code;
}

int EFFECT_BASE::Apply(GLYPH* glyph, FONT* font, int master) {
  return RewriteByMasters(glyph, master, [this, font](GLYPH* work, int s) { return RewriteFrom(work, font, s); });
}

// ---------------------------------------------------------------------------
// 3D rotation

IPOINT EFFECT_3DROTATE::Project(double dx, double dy, double A, double B, double D) {
  const double x1 = dx * std::cos(A);
  const double z1 = x1 * std::sin(A);
  const double y2 = dy * std::cos(B) - z1 * std::sin(B);
  double z2 = dy * std::sin(B) + z1 * std::cos(B);
  // A point at or behind the eye has no projection: it is held one unit in
  // front of it.
  if (z2 < -D + 1.0) z2 = -D + 1.0;
  const double x = x1 - x1 * z2 / (z2 + D);
  const double y = y2 - y2 * z2 / (z2 + D);
  return IPOINT(RoundInt(x), RoundInt(y));
}

int EFFECT_3DROTATE::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph) return kEffectWritten;
  glyph->Changed();
  const int first = master >= 0 ? SourceMaster(glyph, master) : 0;
  const int last = master >= 0 ? first : glyph->masters - 1;
  for (int m = first; m <= last; ++m) RewriteFrom(glyph, font, m);
  return kEffectWritten;
}

bool EFFECT_3DROTATE::RewriteFrom(GLYPH* glyph, FONT*, int m) {
  SRECT box;
  glyph->GetBounds(m, &box, nullptr, 0.0);
  center = SPOINT(static_cast<int16>((int32(box.xmin) + int32(box.xmax)) / 2), 0);
  const int M = glyph->masters;
  for (int i = 0; i < glyph->count; ++i) {
    NODE* n = glyph->GetNode(i);
    for (int j = 0; j < n->PointCount(); ++j) {
      SPOINT& p = n->Point(j, m, M);
      const IPOINT q = Project(double(p.x) - center.x, double(p.y) - center.y, yRotation, zRotation, viewDistance);
      p = SPOINT(Clamp16(double(q.x) + center.x), Clamp16(double(q.y) + center.y));
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drop shadow

bool EFFECT_SHADOW::RewriteFrom(GLYPH* glyph, FONT*, int s) {
  glyph->Changed();
  std::unique_ptr<CONTOUR> o = OffsetOutline(*glyph, s, weight, true);
  CONTOUR t(glyph->masters);
  t.Assign(*o);
  CONTOUR moved(glyph->masters);
  moved.Assign(*o);
  moved.Shift(-1, &shift, 0, -1);
  Append(&t, moved);
  int code = 0;
  std::unique_ptr<CONTOUR> r = UnionOf(t, s, glyph->masters, &code);
  if (code != 0) return false;
  glyph->ReverseAll();
  glyph->ExpandMaster(s);
  Append(glyph, *r);
  return true;
}

// ---------------------------------------------------------------------------
// College outline

bool EFFECT_COLLEGE::RewriteFrom(GLYPH* glyph, FONT*, int s) {
  const bool swapped = glyph->swapped != 0;
  if (swapped) glyph->SwapMask(0);
  glyph->Changed();
  SRECT box;
  glyph->GetBounds(s, &box, nullptr, 0.0);
  const int16 W = static_cast<int16>(box.xmax - box.xmin), H = static_cast<int16>(box.ymax - box.ymin);
  int code1 = 0, code2 = 0;
  std::unique_ptr<CONTOUR> c1 = UnionOf(*OffsetOutline(*glyph, s, distance, true), s, glyph->masters, &code1);
  std::unique_ptr<CONTOUR> c2 =
      UnionOf(*OffsetOutline(*glyph, s, distance + weight, true), s, glyph->masters, &code2);
  if (code1 != 0 || code2 != 0) {
    if (swapped) glyph->SwapMask(0);
    return false;
  }
  glyph->ExpandMaster(s);
  c1->Reverse(nullptr);
  Append(glyph, *c1);
  Append(glyph, *c2);
  const int k = 2 * (distance + weight);
  const double sx = W + k != 0 ? double(W) / (W + k) : 1.0;
  const double sy = H + k != 0 ? double(H) / (H + k) : 1.0;
  const SPOINT offset(static_cast<int16>(distance + weight), static_cast<int16>(distance + weight));
  for (int i = 0; i < glyph->masters; ++i) {
    Shift(glyph, i, &offset, 0);
    Scale(glyph, i, sx, sy, SPOINT(0, 0), 15);
  }
  if (swapped) glyph->SwapMask(0);
  return true;
}

// ---------------------------------------------------------------------------
// 3D extrusion

EFFECT_3D_ITERATOR::EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* next, const SPOINT& vector)
    : next_(next), dx_(vector.x), dy_(vector.y) {
  const double length = std::sqrt(double(dx_) * dx_ + double(dy_) * dy_);
  if (length > 0) cos_ = dx_ / length, sin_ = dy_ / length;
}

void EFFECT_3D_ITERATOR::Begin() { next_->Begin(); }

void EFFECT_3D_ITERATOR::MoveTo(const IPOINT* point, int) { current_ = start_ = *point; }

void EFFECT_3D_ITERATOR::SplineTo(const SHORTSPLINE* s, int) {
  // Doubled units: the equivalent cubic in font units.
  const DPOINT p0(s->p0.x * 0.5, s->p0.y * 0.5), p1(s->p1.x * 0.5, s->p1.y * 0.5),
      p2(s->p2.x * 0.5, s->p2.y * 0.5);
  auto at = [](const DPOINT& a, const DPOINT& b, double f) {
    return IPOINT(RoundInt(a.x + (b.x - a.x) * f), RoundInt(a.y + (b.y - a.y) * f));
  };
  const CURVE c(IPOINT(RoundInt(p0.x), RoundInt(p0.y)), at(p0, p1, 2.0 / 3.0), at(p2, p1, 2.0 / 3.0),
                IPOINT(RoundInt(p2.x), RoundInt(p2.y)));
  CurveTo(&c);
}

namespace {

int64 DoubledArea(const IPOINT* p, int n) {
  int64 sum = 0;
  for (int i = 0; i < n; ++i) {
    const IPOINT& a = p[i];
    const IPOINT& b = p[(i + 1) % n];
    sum += int64(a.x) * b.y - int64(b.x) * a.y;
  }
  return sum;
}

}  // namespace

void EFFECT_3D_ITERATOR::CurveFace(const CURVE& q) {
  const IPOINT d(dx_, dy_);
  auto plus = [&d](const IPOINT& p) { return IPOINT(p.x + d.x, p.y + d.y); };
  const IPOINT poly[8] = {q.p0, q.p1, q.p2, q.p3, plus(q.p3), plus(q.p2), plus(q.p1), plus(q.p0)};
  if (DoubledArea(poly, 8) >= 0) {
    next_->MoveTo(&q.p0, 0);
    next_->CurveTo(&q);
    const IPOINT e = plus(q.p3);
    next_->LineTo(&e);
    const CURVE back(plus(q.p3), plus(q.p2), plus(q.p1), plus(q.p0));
    next_->CurveTo(&back);
  } else {
    next_->MoveTo(&q.p3, 0);
    const CURVE rev(q.p3, q.p2, q.p1, q.p0);
    next_->CurveTo(&rev);
    const IPOINT e = plus(q.p0);
    next_->LineTo(&e);
    const CURVE fwd(plus(q.p0), plus(q.p1), plus(q.p2), plus(q.p3));
    next_->CurveTo(&fwd);
  }
  next_->EndContour();
}

void EFFECT_3D_ITERATOR::CurveTo(const CURVE* c) {
  // The curve in a frame whose y axis runs along the vector: the roots of
  // x' are where the tangent is parallel to it.
  CURVE turned = *c;
  IPOINT* pts[3] = {&turned.p1, &turned.p2, &turned.p3};
  const IPOINT src[3] = {c->p1, c->p2, c->p3};
  for (int k = 0; k < 3; ++k) {
    const double u = src[k].x - c->p0.x, v = src[k].y - c->p0.y;
    *pts[k] = IPOINT(c->p0.x + RoundInt(u * sin_ - v * cos_), c->p0.y + RoundInt(u * cos_ + v * sin_));
  }
  const CURVE curve = *c;
  turned.FindExtremes([this, &curve](double t0, double t1) { CurveFace(curve.Piece(t0, t1)); },
                      CURVE::kExtremesX);
  current_ = c->p3;
}

void EFFECT_3D_ITERATOR::Segment(const VECTOR* v) {
  const IPOINT p(v->x0, v->y0), q(v->x1, v->y1);
  const IPOINT qd(q.x + dx_, q.y + dy_), pd(p.x + dx_, p.y + dy_);
  const IPOINT quad[4] = {p, q, qd, pd};
  if (DoubledArea(quad, 4) >= 0) {
    next_->MoveTo(&p, 0);
    next_->LineTo(&q);
    next_->LineTo(&qd);
    next_->LineTo(&pd);
  } else {
    next_->MoveTo(&q, 0);
    next_->LineTo(&p);
    next_->LineTo(&pd);
    next_->LineTo(&qd);
  }
  next_->EndContour();
  current_ = q;
}

void EFFECT_3D_ITERATOR::LineTo(const IPOINT* point) {
  const VECTOR v(current_.x, current_.y, point->x, point->y);
  Segment(&v);
}

void EFFECT_3D_ITERATOR::EndContour() {
  if (current_.x != start_.x || current_.y != start_.y) {
    const VECTOR v(start_.x, start_.y, current_.x, current_.y);
    const IPOINT keep = current_;
    Segment(&v);
    current_ = keep;
  }
}

int EFFECT_3D_ITERATOR::End() { return next_->End(); }

namespace {

// The outline of a region swept along a vector, contour by contour: the
// pieces whose right-hand side (the outside of a counter-clockwise contour,
// the inside of a clockwise hole) faces the vector are moved by it, the
// others stay, and a straight piece along the vector joins the two where
// the tangent runs parallel to the vector (curves are cut there). For an
// overlap-free input with filled areas counter-clockwise, the winding
// number of the result around a point is the number of separate stretches
// in which the segment from that point back along the vector meets the
// region: the points of nonzero winding are exactly the swept region, the
// region included. Parts of the result run inside it; a union resolves
// them.
class SILHOUETTE_SWEEP : public CONTOUR_ITERATOR {
 public:
  SILHOUETTE_SWEEP(CONTOUR_ITERATOR* next, const IPOINT& vector) : next_(next), d_(vector) {}
  virtual ~SILHOUETTE_SWEEP() = default;

  void Begin() override { next_->Begin(); }
  void MoveTo(const IPOINT* point, int) override {
    Flush();
    current_ = start_ = *point;
    open_ = true;
  }
  void SplineTo(const SHORTSPLINE* s, int) override {
    // Doubled units: the equivalent cubic in font units.
    const DPOINT p0(s->p0.x * 0.5, s->p0.y * 0.5), p1(s->p1.x * 0.5, s->p1.y * 0.5),
        p2(s->p2.x * 0.5, s->p2.y * 0.5);
    auto at = [](const DPOINT& a, const DPOINT& b, double f) {
      return IPOINT(RoundInt(a.x + (b.x - a.x) * f), RoundInt(a.y + (b.y - a.y) * f));
    };
    const CURVE c(current_, at(p0, p1, 2.0 / 3.0), at(p2, p1, 2.0 / 3.0), IPOINT(RoundInt(p2.x), RoundInt(p2.y)));
    CurveTo(&c);
  }
  void CurveTo(const CURVE* c) override {
    // cross(B'(t), d) / 3 = a (1-t)^2 + 2 b t (1-t) + c t^2.
    const double a = Cross(IPOINT::Subtract(c->p1, c->p0)), b = Cross(IPOINT::Subtract(c->p2, c->p1)),
                 e = Cross(IPOINT::Subtract(c->p3, c->p2));
    auto facing = [&](double t) {
      const double f = a * (1 - t) * (1 - t) + 2 * b * t * (1 - t) + e * t * t;
      return f < 0 ? 1 : f > 0 ? 0 : -1;
    };
    double roots[2];
    const int n = SolveQuadraticInUnit(a - 2 * b + e, 2 * (b - a), a, roots);
    double t0 = 0;
    IPOINT from = current_;
    for (int i = 0; i <= n; ++i) {
      const double t1 = i < n ? roots[i] : 1.0;
      if (i < n && (t1 <= t0 || t1 >= 1.0)) continue;
      CURVE piece = i == 0 && n == 0 ? *c : c->Piece(t0, t1);
      piece.p0 = from;
      if (i == n) piece.p3 = c->p3;
      if (i < n && Same(piece.p3, c->p3)) continue;  // the rest rounds onto the end
      if (Same(piece.p0, piece.p3) && Same(piece.p1, piece.p0) && Same(piece.p2, piece.p0)) continue;
      Add(PIECE{piece, true, facing(0.5 * (t0 + t1))});
      from = piece.p3;
      t0 = t1;
    }
    current_ = c->p3;
  }
  void Segment(const VECTOR* v) override {
    current_ = IPOINT(v->x0, v->y0);
    const IPOINT q(v->x1, v->y1);
    LineTo(&q);
  }
  void LineTo(const IPOINT* point) override {
    if (!Same(*point, current_)) {
      const double f = Cross(IPOINT::Subtract(*point, current_));
      Add(PIECE{CURVE(current_, current_, *point, *point), false, f < 0 ? 1 : f > 0 ? 0 : -1});
    }
    current_ = *point;
  }
  void EndContour() override {
    if (!Same(current_, start_)) LineTo(&start_);
    Flush();
  }
  int End() override {
    Flush();
    return next_->End();
  }

 private:
  struct PIECE {
    CURVE c;       // a line runs from p0 to p3
    bool curve;
    int moved;     // 1 moved by the vector, 0 kept, -1 parallel to it
  };
  struct OUT {
    IPOINT p1, p2, p3;  // a line ends at p3
    bool curve;
  };

  static bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
  double Cross(const IPOINT& t) const { return double(t.x) * d_.y - double(t.y) * d_.x; }
  IPOINT At(const IPOINT& p, int moved) const { return moved ? IPOINT(p.x + d_.x, p.y + d_.y) : p; }

  void Add(const PIECE& p) { pieces_.push_back(p); }

  // Writes the line from `from` to q unless it runs straight back along the
  // line before it: the two then become one (a straight piece along the
  // vector next to a joint along it).
  void Line(std::vector<OUT>* out, const IPOINT& start, const IPOINT& q) {
    for (;;) {
      const IPOINT from = out->empty() ? start : out->back().p3;
      if (Same(from, q)) return;
      if (out->empty() || out->back().curve) break;
      const IPOINT before = out->size() >= 2 ? (*out)[out->size() - 2].p3 : start;
      const int64 ux = int64(from.x) - before.x, uy = int64(from.y) - before.y;
      const int64 vx = int64(q.x) - from.x, vy = int64(q.y) - from.y;
      if (ux * vy - uy * vx != 0 || ux * vx + uy * vy >= 0) break;
      out->pop_back();  // the line back replaces both
    }
    out->push_back(OUT{q, q, q, false});
  }

  void Flush() {
    if (!open_) return;
    open_ = false;
    if (pieces_.empty()) return;
    // Pieces parallel to the vector go with the piece before them (any
    // choice gives the same region).
    int last = -1;
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (pieces_[i].moved >= 0) last = pieces_[i].moved;
    if (last < 0) last = 0;
    for (PIECE& p : pieces_) {
      if (p.moved < 0) p.moved = last;
      last = p.moved;
    }
    const IPOINT start = At(pieces_.front().c.p0, pieces_.front().moved);
    std::vector<OUT> out;
    int moved = pieces_.front().moved;
    for (const PIECE& p : pieces_) {
      if (p.moved != moved) Line(&out, start, At(p.c.p0, p.moved));
      moved = p.moved;
      if (p.curve) {
        out.push_back(OUT{At(p.c.p1, moved), At(p.c.p2, moved), At(p.c.p3, moved), true});
      } else {
        Line(&out, start, At(p.c.p3, moved));
      }
    }
    if (moved != pieces_.front().moved) Line(&out, start, start);
    pieces_.clear();
    // A run back along the line that closes the contour.
    IPOINT first = start;
    size_t begin = 0;
    while (out.size() - begin >= 2 && !out[begin].curve && !out.back().curve) {
      const IPOINT before = out[out.size() - 2].p3;
      const IPOINT q = out[begin].p3;
      const int64 ux = int64(first.x) - before.x, uy = int64(first.y) - before.y;
      const int64 vx = int64(q.x) - first.x, vy = int64(q.y) - first.y;
      if (ux * vy - uy * vx != 0 || ux * vx + uy * vy >= 0) break;
      // before -> first -> q runs back: start at q and close with before -> q.
      out.back().p1 = out.back().p2 = out.back().p3 = q;
      first = q;
      ++begin;
      if (Same(before, q)) out.pop_back();
    }
    // Nothing is left of a contour that ran out and straight back.
    if (out.size() == begin || (out.size() - begin == 1 && !out[begin].curve)) return;
    next_->MoveTo(&first, 0);
    IPOINT cur = first;
    for (size_t i = begin; i < out.size(); ++i) {
      const OUT& o = out[i];
      if (o.curve) {
        const CURVE c(cur, o.p1, o.p2, o.p3);
        next_->CurveTo(&c);
      } else {
        next_->LineTo(&o.p3);
      }
      cur = o.p3;
    }
    next_->EndContour();
  }

  CONTOUR_ITERATOR* next_;  // not owned
  IPOINT d_;
  IPOINT current_, start_;
  bool open_ = false;
  std::vector<PIECE> pieces_;
};

}  // namespace

namespace {

// Passes every point on multiplied by `up` and divided by `down` (rounded),
// leaving out pieces that the division shrinks to nothing.
class SCALING_ITERATOR : public CONTOUR_ITERATOR {
 public:
  SCALING_ITERATOR(CONTOUR_ITERATOR* next, int32 up, int32 down) : next_(next), up_(up), down_(down) {}
  virtual ~SCALING_ITERATOR() = default;

  void Begin() override { next_->Begin(); }
  void MoveTo(const IPOINT* point, int open) override {
    current_ = At(*point);
    next_->MoveTo(&current_, open);
  }
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override {
    // Doubled units scale alike.
    const SHORTSPLINE t(At(s->p0), At(s->p1), At(s->p2));
    next_->SplineTo(&t, endsOnNode);
    current_ = IPOINT(t.p2.x / 2, t.p2.y / 2);
  }
  void CurveTo(const CURVE* c) override {
    const CURVE t(current_, At(c->p1), At(c->p2), At(c->p3));
    if (Same(t.p1, current_) && Same(t.p2, current_) && Same(t.p3, current_)) return;
    next_->CurveTo(&t);
    current_ = t.p3;
  }
  void Segment(const VECTOR* v) override {
    const IPOINT a = At(IPOINT(v->x0, v->y0)), b = At(IPOINT(v->x1, v->y1));
    const VECTOR t(a.x, a.y, b.x, b.y);
    next_->Segment(&t);
    current_ = b;
  }
  void LineTo(const IPOINT* point) override {
    const IPOINT p = At(*point);
    if (Same(p, current_)) return;
    next_->LineTo(&p);
    current_ = p;
  }
  void EndContour() override { next_->EndContour(); }
  int End() override { return next_->End(); }

 private:
  static bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
  IPOINT At(const IPOINT& p) const {
    if (down_ == 1) return IPOINT(p.x * up_, p.y * up_);
    return IPOINT(RoundInt(double(p.x) * up_ / down_), RoundInt(double(p.y) * up_ / down_));
  }

  CONTOUR_ITERATOR* next_;  // not owned
  int32 up_, down_;
  IPOINT current_;
};

// The overlap engine works in doubled units and halves its results by
// truncation; the extrusion runs its two unions on coordinates sixteen
// times finer, so that crossings and cut curves land within a sixteenth of
// a unit and only the final rounding to whole units remains. Sixteen times
// a 16-bit point moved by a 16-bit shift stays inside the engine's range.
constexpr int32 kExtrusionScale = 16;

}  // namespace

bool EFFECT_3D::RewriteFrom(GLYPH* glyph, FONT*, int s) {
  glyph->Changed();
  const int M = glyph->masters;
  // The letter grown by the weight, made overlap-free, then swept along
  // the shift: the black shape.
  std::unique_ptr<CONTOUR> grown = OffsetOutline(*glyph, s, weight, true);
  OVERLAP letter;
  {
    SCALING_ITERATOR fine(&letter, kExtrusionScale, 1);
    grown->Iterate(&fine, s, 0, 0);
  }
  if (letter.Resolve(kOverlapOrient) != 0) return false;
  OVERLAP black;
  {
    SILHOUETTE_SWEEP sweep(&black, IPOINT(int32(shift.x) * kExtrusionScale, int32(shift.y) * kExtrusionScale));
    letter.Kept().Emit(&sweep);
  }
  if (black.Resolve(kOverlapOrient) != 0) return false;
  CONTOUR c(M);
  {
    SIMPLE_ITERATOR sink(&c);
    SCALING_ITERATOR whole(&sink, 1, kExtrusionScale);
    black.Kept().Emit(&whole);
  }
  glyph->ExpandMaster(s);
  glyph->ReverseAll();
  Append(glyph, c);
  return true;
}

// ---------------------------------------------------------------------------
// Gradient

EFFECT_GRADIENT::EFFECT_GRADIENT() {
  if (g_options) {
    beginPosition = g_options->exportSettings.FitDescender;
    endPosition = g_options->exportSettings.FitAscender;
  }
}

int EFFECT_GRADIENT::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font || stripes == 0) return kEffectWritten;
  return EFFECT_BASE::Apply(glyph, font, master);
}

bool EFFECT_GRADIENT::RewriteFrom(GLYPH* glyph, FONT*, int s) {
  glyph->Changed();
  const int M = glyph->masters;
  std::unique_ptr<CONTOUR> open;
  if (NotFillOpen()) open = glyph->CopyOpenContours();
  SRECT box;
  glyph->GetBounds(s, &box, nullptr, 0.0);
  const double step = double(endPosition - beginPosition) / stripes;
  OVERLAP band;
  band.Begin();
  for (int i = 0; i < stripes; ++i) {
    double t = double(i + 1) / (stripes + 1);
    if (direction == 1) t = 1.0 - t;
    const double y0 = beginPosition + (i + (1.0 - t) / 2.0) * step;
    const double y1 = y0 + t * step;
    const int32 Y0 = RoundInt(y0), Y1 = RoundInt(y1);
    const IPOINT a(box.xmin - 5, Y0), b(box.xmin - 5, Y1), c(box.xmax + 5, Y1), d(box.xmax + 5, Y0);
    band.MoveTo(&a, 0);
    band.LineTo(&b);
    band.LineTo(&c);
    band.LineTo(&d);
    band.EndContour();
  }
  band.End();
  OVERLAP shape;
  shape.Begin();
  glyph->Iterate(&shape, s, -1, CONTOUR::kIterateSkipOpen);
  shape.End();
  if (shape.Subtract(&band, kOverlapOrient) != 0) return false;
  CONTOUR result(M);
  {
    SIMPLE_ITERATOR sink(&result);
    shape.Kept().Emit(&sink);
  }
  glyph->TakeData(&result);
  if (open) Append(glyph, *open);
  return true;
}
