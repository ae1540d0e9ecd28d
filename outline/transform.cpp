// Point transforms, selection transforms and whole-glyph transforms.
#include "outline/transform.h"

#include <cmath>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/viewxform.h"

namespace {

// Moves, scales, rotates, slants and mirrors outline points, for the selected nodes of one master
// or for a whole glyph master. Each point transform has the same signature, so TransformSelection
// and TransformMaster take one as a function pointer and the small wrappers only choose which.
// Selection edits work in the view's master, or master 0 without a view, and mark the affected
// nodes both before and after moving them so that old and new positions are covered. Whole-glyph
// edits carry components, hints, guides and metrics along, and use Shift to bring the origin back
// to zero. Stored results wrap to 16 bits instead of saturating, so 40000 becomes -25536.
int16 Wrap16(int64 v) { return static_cast<int16>(static_cast<uint16>(static_cast<uint64>(v))); }

// Truncation toward zero, kept to 16 bits like every stored coordinate.
int16 TruncShort(double v) {
  // The range must be checked before the cast, because converting an out-of-range double to an
  // integer is undefined. The low 16 bits of the limits are what remains: anything below the
  // 32-bit range, or NaN, yields 0, and anything above it yields -1.
  double t = std::trunc(v);
  // Written as a negated comparison because every ordered comparison with NaN is false; a plain
  // less-than test would let NaN through to the cast.
  if (!(t >= -2147483648.0)) return Wrap16(INT32_MIN);  // also NaN
  if (t > 2147483647.0) return Wrap16(INT32_MAX);
  return Wrap16(static_cast<int64>(t));
}

// c + R(v)
int16 AddRounded(int16 c, double v) { return Wrap16(int64(c) + RoundInt(v)); }

// The node type is in the low byte of the header; flags such as nSELECTED are tested on the whole
// header.
int Type(const NODE* n) { return n->header & 0xFF; }

// Marks node i with its neighbours whose drawing depends on it: the node
// before (the contour's last for a move node), the node after (the
// contour's move node after its last node) and, past a quadratic run, the
// nodes up to the run's end. The contour walks happen only at contour ends.
void MarkNode(VIEWXFORM* view, CONTOUR* c, int i) {
  // Without a view there is nothing to repaint, and an index outside the outline is ignored, so
  // callers need not check either.
  if (!view || i < 0 || i >= c->count) return;
  auto isMove = [c](int k) { return Type(c->GetNode(k)) == nMOVE; };
  const int prev = isMove(i) ? c->GetContourEnd(i) : i - 1;
  view->AddNode(c->GetNode(prev), c->masters);
  view->AddNode(c->GetNode(i), c->masters);
  int k = i;
  // The step count bounds the walk to one pass over the outline. With node 1 on the curve, 2 and 3
  // of type nOFF and 4 a line, marking node 1 adds 0, 1, 2, 3 and 4 and stops there, since 4 is
  // the first one that is not nOFF.
  for (int steps = 0; steps < c->count; ++steps) {
    k = k + 1 < c->count && !isMove(k + 1) ? k + 1 : c->GetContourBegin(k);
    // Back at the starting node: the contour has a single node, or the quadratic run went all the
    // way round.
    if (k == i) break;
    const NODE* n = c->GetNode(k);
    view->AddNode(n, c->masters);
    if (Type(n) != nOFF) break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Point transforms

SPOINT TransformMove(SPOINT p, double, double, SPOINT c) {
  // Here c is the displacement, not a centre, and the two factors are ignored; they exist only to
  // match the shared signature.
  return SPOINT(Wrap16(int64(p.x) + c.x), Wrap16(int64(p.y) + c.y));
}

// Scales the distance from the centre and rounds that distance, not the sum, so the centre itself
// is a fixed point. With c.x = 100 and k0 = 2, x = 130 goes to 160.
SPOINT TransformScale(SPOINT p, double k0, double k1, SPOINT c) {
  return SPOINT(AddRounded(c.x, (double(p.x) - c.x) * k0),
                AddRounded(c.y, (double(p.y) - c.y) * k1));
}

// k0 is the sine and k1 the cosine, a counterclockwise turn with y up: for k0 = 1 and k1 = 0 an
// offset of (10, 0) becomes (0, 10). Both offsets are taken before either result is formed.
SPOINT TransformRotate(SPOINT p, double k0, double k1, SPOINT c) {
  const double dx = double(p.x) - c.x, dy = double(p.y) - c.y;
  return SPOINT(AddRounded(c.x, dx * k1 - dy * k0), AddRounded(c.y, dx * k0 + dy * k1));
}

// Both axes use the original coordinates, so this is one combined shear and not two in sequence.
// The result is truncated, unlike the rounding of the other transforms: with the centre at 0 and
// k0 = 0.3, (10, 5) gives 11.5 and is stored as 11, while (-10, -5) gives -11.
SPOINT TransformSlant(SPOINT p, double k0, double k1, SPOINT c) {
  return SPOINT(TruncShort(double(p.x) + (double(p.y) - c.y) * k0),
                TruncShort(double(p.y) + (double(p.x) - c.x) * k1));
}

// Reflects across the line through c with direction (k0, k1), which must have unit length or the
// distance s is scaled wrongly. For the vertical axis k0 = 0, k1 = 1 and c.x = 100, x = 130 gives
// s = 60 and lands on 70, with y unchanged.
SPOINT TransformMirror(SPOINT p, double k0, double k1, SPOINT c) {
  const double s = 2.0 * ((double(p.x) - c.x) * k1 - (double(p.y) - c.y) * k0);
  return SPOINT(Wrap16(int64(p.x) - RoundInt(s * k1)), Wrap16(int64(p.y) - RoundInt(-s * k0)));
}

// The collecting state is kept in the view's first reserved slot; IsViewCollecting reads the same
// slot, so nothing else may use it.
void SetViewCollecting(VIEWXFORM* view, bool on) {
  if (view) view->reserved[0] = on ? 1 : 0;
}

bool IsViewCollecting(const VIEWXFORM* view) { return view && view->reserved[0] != 0; }

// ---------------------------------------------------------------------------
// CONTOUR

void UpdateNodeFlags(CONTOUR* contour, const VIEWXFORM* view) {
  contour->UpdateAlignment(view ? view->master : 0);
}

void TransformSelection(CONTOUR* contour, VIEWXFORM* view,
                        SPOINT (*transform)(SPOINT, double, double, SPOINT), double k0, double k1,
                        SPOINT centre, int all) {
  // A null transform, or a view whose master the outline does not have, leaves the outline and the
  // view's bounds untouched.
  if (!transform) return;
  const int m = view ? view->master : 0;
  if (m < 0 || m >= contour->masters) return;
  const int M = contour->masters;
  if (!contour->indexed) contour->BuildNodeIndex();
  // The bounds are cleared once, before the loop, so that they gather the marks of every node this
  // call changes.
  if (view) view->ResetBounds();
  for (int i = 0; i < contour->count; ++i) {
    NODE* node = contour->GetNode(i);
    if (!all && !(node->header & nSELECTED)) continue;
    // A node without points has no Point(0) to transform.
    if (node->PointCount() == 0) continue;
    NODE* next = i + 1 < contour->count ? contour->GetNode(i + 1) : nullptr;
    // In a curve node point 0 is the end point, point 1 the handle leaving the previous node and
    // point 2 the handle arriving at this one. A node therefore owns point 1 of the curve after
    // it, and that curve must be marked too.
    const bool withNext = next && Type(next) == nCURVE;
    MarkNode(view, contour, i);
    if (withNext) MarkNode(view, contour, i + 1);
    SPOINT& p = node->Point(0, m, M);
    p = transform(p, k0, k1, centre);
    // Point 1 is left alone here because it belongs to the node before. If that node is
    // transformed as well, its own pass moves the handle, so no handle is transformed twice.
    if (Type(node) == nCURVE) {
      SPOINT& c2 = node->Point(2, m, M);
      c2 = transform(c2, k0, k1, centre);
    }
    // The handle leaving this node goes with it.
    if (withNext) {
      SPOINT& c1 = next->Point(1, m, M);
      c1 = transform(c1, k0, k1, centre);
    }
    MarkNode(view, contour, i);
    if (withNext) MarkNode(view, contour, i + 1);
  }
}

void ShiftSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT offset,
                    int all) {
  // The offset travels in the centre parameter, where TransformMove expects it.
  TransformSelection(contour, view, TransformMove, k0, k1, offset, all);
}

void ScaleSelection(CONTOUR* contour, VIEWXFORM* view, double kx, double ky, SPOINT centre,
                    int all) {
  TransformSelection(contour, view, TransformScale, kx, ky, centre, all);
}

void RotateSelection(CONTOUR* contour, VIEWXFORM* view, double sine, double cosine, SPOINT centre,
                     int all) {
  TransformSelection(contour, view, TransformRotate, sine, cosine, centre, all);
}

void SlantSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT centre,
                    int all) {
  TransformSelection(contour, view, TransformSlant, k0, k1, centre, all);
}

void MirrorSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT centre,
                     int all) {
  TransformSelection(contour, view, TransformMirror, k0, k1, centre, all);
}

// ---------------------------------------------------------------------------
// GLYPH::MoveSelection

int MoveSelection(GLYPH* glyph, VIEWXFORM* view, SPOINT offset, int flags) {
  const int m = view ? view->master : 0;
  // This check comes before collecting is switched on, so the early return cannot leave the view
  // in that state.
  if (m < 0 || m >= glyph->masters) return 0;
  const int M = glyph->masters;
  SetViewCollecting(view, true);
  glyph->DropTTData();
  if (!glyph->indexed) glyph->BuildNodeIndex();
  if (view) view->ResetBounds();
  auto move = [&](NODE* node, int j) {
    SPOINT& p = node->Point(j, m, M);
    p = TransformMove(p, 0, 0, offset);
  };
  // Before: the old positions are repainted too.
  for (int i = 0; i < glyph->count; ++i)
    if (glyph->GetNode(i)->header & nSELECTED) MarkNode(view, glyph, i);
  for (int i = 0; i < glyph->count; ++i) {
    NODE* node = glyph->GetNode(i);
    if (!(node->header & nSELECTED) || node->PointCount() == 0) continue;
    if (Type(node) == nCURVE) {
      // The first handle follows the previous node, so it moves here only if that node is
      // selected. The second follows this node, except when bit 0 of flags is set, the node is not
      // smooth and the previous node stays put.
      const bool prevSelected = i > 0 && (glyph->GetNode(i - 1)->header & nSELECTED);
      const bool smooth = (node->header & nSMOOTH) != 0;
      move(node, 0);
      if (prevSelected) move(node, 1);
      if (prevSelected || !(flags & 1) || smooth) move(node, 2);
    } else {
      for (int j = 0; j < node->PointCount(); ++j) move(node, j);
    }
    // The handle leaving this node is stored in the next curve. It is moved here only if that
    // curve is unselected; a selected one moves it in its own pass through prevSelected. With
    // nodes 4 and 5 both selected, the handle between them thus moves once, not twice.
    if (i + 1 < glyph->count) {
      NODE* next = glyph->GetNode(i + 1);
      if (Type(next) == nCURVE && !(next->header & nSELECTED) &&
          (!(flags & 1) || (next->header & nSMOOTH)))
        move(next, 1);
    }
  }
  for (int i = 0; i < glyph->count; ++i)
    if (glyph->GetNode(i)->header & nSELECTED) MarkNode(view, glyph, i);
  SetViewCollecting(view, false);
  return 0;
}

// ---------------------------------------------------------------------------
// GLYPH::Shift

void Shift(GLYPH* self, int m, const SPOINT* offset, int flags, const EXARRAY<GLYPH*>* glyphs,
           EXARRAY<int32>* changed) {
  if (!offset || (offset->x == 0 && offset->y == 0)) return;
  if (m >= self->masters) return;
  const int dx = offset->x, dy = offset->y;
  // A negative m means all masters; otherwise the range m0 to m1 is the one master m.
  const int m0 = m < 0 ? 0 : m, m1 = m < 0 ? self->masters - 1 : m;
  auto add = [](int16& v, int d) { v = Wrap16(int64(v) + d); };

  // Composite glyphs that use this glyph keep their look.
  if (glyphs) {
    for (int g = 0; g < glyphs->count; ++g) {
      GLYPH* other = glyphs->items[g];
      // The glyph's own components are handled further down, where they move with the outline
      // instead of against it.
      if (!other || other == self || !other->components) continue;
      bool touched = false;
      for (int c = 0; c < other->components->count; ++c) {
        SEACDATA& sd = other->components->items[c];
        // A component names its glyph by index into the list, so the index is checked before the
        // lookup, and only components that point to this very glyph are compensated.
        if (sd.glyph < 0 || sd.glyph >= glyphs->count || glyphs->items[sd.glyph] != self) continue;
        // The other glyph may have fewer masters than this one. Its shift takes the opposite
        // offset: a component placed at 100 whose glyph moves by 20 goes to 80 and is still drawn
        // at 100.
        const int hi = m1 < other->masters ? m1 : other->masters - 1;
        for (int k = m0; k <= hi && k < kMaxMasters; ++k) {
          add(sd.shift[k].x, -dx);
          add(sd.shift[k].y, -dy);
        }
        touched = true;
      }
      if (touched && changed) {
        // A glyph that uses this one several times, or is already in the caller's list, is
        // recorded only once, by its index.
        bool listed = false;
        for (int i = 0; i < changed->count && !listed; ++i) listed = changed->items[i] == g;
        if (!listed) {
          int32 v = g;
          changed->Append(&v, 1);
        }
      }
    }
  }

  if (self->count > 0) self->CONTOUR::Shift(m, offset, 0, self->count - 1);
  // The reference point, anchors and carets are single values here, not one per master, so they
  // move whichever master was asked for.
  add(self->rpoint.x, dx);
  add(self->rpoint.y, dy);
  if (self->anchors) {
    for (int i = 0; i < self->anchors->AnchorCount(); ++i) {
      add(self->anchors->anchors[i].x.value, dx);
      add(self->anchors->anchors[i].y.value, dy);
    }
    for (int i = 0; i < self->anchors->CaretCount(); ++i) add(self->anchors->carets[i].value, dx);
  }
  if (self->components)
    for (int c = 0; c < self->components->count; ++c)
      for (int k = m0; k <= m1 && k < kMaxMasters; ++k) {
        add(self->components->items[c].shift[k].x, dx);
        add(self->components->items[c].shift[k].y, dy);
      }

  // Per-master values of hints and guides for the masters of the range.
  auto each = [&](EXARRAY<SHINT>* list, auto fn) {
    // The list is a flat table with one row per hint or guide and list->width masters in each row,
    // so entry i for master k is at i * width + k.
    if (!list) return;
    for (int i = 0; i < list->count; ++i)
      for (int k = m0; k <= m1 && k < list->width; ++k) fn(list->items[size_t(i) * list->width + k]);
  };
  // A guide's width holds its slope in units of 0.0001, and its position is where it crosses the
  // axis. Moving a slanted guide along its own length therefore shifts the crossing the other way:
  // with width 2500 and dy = 100 a vertical guide's position drops by 25. An upright guide has
  // slope 0 and does not change.
  auto slope = [](const SHINT& g, int d) { return RoundInt(double(d) * g.width * 0.0001); };
  if (dy != 0) {
    if (self->hints) each(self->hints->hHints.get(), [&](SHINT& h) { add(h.position, dy); });
    if (self->guides) {
      each(self->guides->hGuides.get(), [&](SHINT& g) { add(g.position, dy); });
      each(self->guides->vGuides.get(), [&](SHINT& g) { add(g.position, -slope(g, dy)); });
    }
  }
  if (dx != 0) {
    if (self->hints) each(self->hints->vHints.get(), [&](SHINT& h) { add(h.position, dx); });
    if (self->guides) {
      each(self->guides->vGuides.get(), [&](SHINT& g) { add(g.position, dx); });
      each(self->guides->hGuides.get(), [&](SHINT& g) { add(g.position, -slope(g, dx)); });
    }
  }
  // A rectangle with xmax below xmin counts as having no image and stays as it is.
  if (self->imageRect.xmax >= self->imageRect.xmin) {
    add(self->imageRect.xmin, dx);
    add(self->imageRect.xmax, dx);
    add(self->imageRect.ymin, dy);
    add(self->imageRect.ymax, dy);
  }
  // The mask moves in the masters being changed only.
  if (!(flags & 1) && self->mask && self->mask->count > 0 && m < self->mask->masters)
    self->mask->Shift(m, offset, 0, self->mask->count - 1);
}

// ---------------------------------------------------------------------------
// Whole-master transforms

void TransformMaster(GLYPH* glyph, int g, SPOINT (*T)(SPOINT, double, double, SPOINT), double k0,
                     double k1, SPOINT c, int flags) {
  // Unlike in Shift, a negative master is refused here instead of meaning all of them.
  if (!T || g < 0 || g >= glyph->masters) return;
  const int M = glyph->masters;
  NODE* node = glyph->count > 0 ? glyph->GetNode(0) : nullptr;
  // Nodes are walked with Next, which needs the number of masters to find the following node, so
  // only the first one is fetched by index.
  for (int i = 0; i < glyph->count; ++i, node = node->Next(M))
    for (int j = 0; j < node->PointCount(); ++j) {
      SPOINT& p = node->Point(j, g, M);
      p = T(p, k0, k1, c);
    }
  if (glyph->components)
    for (int i = 0; i < glyph->components->count; ++i) {
      SPOINT& s = glyph->components->items[i].shift[g];
      s = T(s, k0, k1, c);
    }
  if ((flags & GLYPH::kTransformHints) && glyph->hints) {
    for (int dir = 1; dir <= 2; ++dir) {
      EXARRAY<SHINT>* list = glyph->hints->Hints(dir);
      if (!list || g >= list->width) continue;
      for (int i = 0; i < list->count; ++i) {
        SHINT& h = list->items[size_t(i) * list->width + g];
        // A hint is transformed as two edges and its width is rebuilt from the difference.
        // Position 100 and width 50 scaled by 2 about 0 become edges 200 and 300, hence width 100.
        const int16 e = Wrap16(int64(h.position) + h.width);
        if (dir == 1) {
          // The other coordinate is set to the centre's, so its distance is zero and cannot add to
          // the result; a slant therefore leaves hints where they are.
          SPOINT a = T(SPOINT(c.x, h.position), k0, k1, c), b = T(SPOINT(c.x, e), k0, k1, c);
          h.position = a.y;
          h.width = Wrap16(int64(b.y) - a.y);
        } else {
          SPOINT a = T(SPOINT(h.position, c.y), k0, k1, c), b = T(SPOINT(e, c.y), k0, k1, c);
          h.position = a.x;
          h.width = Wrap16(int64(b.x) - a.x);
        }
      }
    }
  }
  if ((flags & GLYPH::kTransformGuides) && glyph->guides) {
    for (int dir = 1; dir <= 2; ++dir) {
      EXARRAY<SHINT>* list = glyph->guides->Guides(dir);
      if (!list || g >= list->width) continue;
      for (int i = 0; i < list->count; ++i) {
        // Only the position is transformed; the slope kept in the guide's width is not changed.
        SHINT& v = list->items[size_t(i) * list->width + g];
        if (dir == 1)
          v.position = T(SPOINT(c.x, v.position), k0, k1, c).y;
        else
          v.position = T(SPOINT(v.position, c.y), k0, k1, c).x;
      }
    }
  }
  if (flags & GLYPH::kTransformMetrics) {
    // O is where the old origin lands. For kx = 2 about x = 100 it is -100, and x = 1000 lands on
    // 1900, so the difference of 2000 gives a scale of 2.
    const SPOINT o = T(SPOINT(0, 0), k0, k1, c);
    const SPOINT h = T(SPOINT(1000, 1000), k0, k1, c);
    const double scale = (double(h.x) - o.x) * 0.001;
    // Marks attached to the outline take the outline's transform before
    // the whole glyph moves back by -O, so that they stay on it.
    glyph->rpoint = T(glyph->rpoint, k0, k1, c);
    if (glyph->anchors) {
      for (int i = 0; i < glyph->anchors->AnchorCount(); ++i) {
        OTANCHOR& a = glyph->anchors->anchors[i];
        SPOINT p = T(SPOINT(a.x.value, a.y.value), k0, k1, c);
        a.x.value = p.x;
        a.y.value = p.y;
      }
      for (int i = 0; i < glyph->anchors->CaretCount(); ++i) {
        MMCOORD& v = glyph->anchors->carets[i];
        // A caret has only an x value, so it is transformed as a point on the baseline.
        v.value = T(SPOINT(v.value, 0), k0, k1, c).x;
      }
    }
    // Moving by -O puts the origin back at zero. In the example above, x = 50 is first scaled to 0
    // and then moved by 100 to 100, twice its old value. This has to follow the transform of the
    // points and marks, since Shift moves them all together.
    const SPOINT back(Wrap16(-int64(o.x)), Wrap16(-int64(o.y)));
    Shift(glyph, g, &back, 0);
    if (glyph->metrics) {
      // Shift does not touch the metrics, so O is subtracted here: a width of 600 goes to 1100,
      // and less -100 becomes 1200.
      SPOINT a = T(glyph->metrics[g], k0, k1, c);
      glyph->metrics[g] = SPOINT(Wrap16(int64(a.x) - o.x), Wrap16(int64(a.y) - o.y));
    }
    if (glyph->kernValues && g < glyph->kernValues->width)
      for (int i = 0; i < glyph->kernValues->count; ++i) {
        // Kerning values are distances, so they take only the scale and no displacement: -40 at
        // scale 2 becomes -80.
        int16& v = glyph->kernValues->items[size_t(i) * glyph->kernValues->width + g];
        v = RoundShort(v * scale);
      }
  }
}

void Scale(GLYPH* glyph, int m, double kx, double ky, SPOINT centre, int flags) {
  if (!(flags & GLYPH::kTransformKeepTrueType)) glyph->DropTrueType();
  TransformMaster(glyph, m, TransformScale, kx, ky, centre, flags);
}

void Rotate(GLYPH* glyph, int m, double sine, double cosine, SPOINT centre, int flags) {
  if (!(flags & GLYPH::kTransformKeepTrueType)) glyph->DropTrueType();
  // The sine goes first, matching k0 and k1 of TransformRotate.
  TransformMaster(glyph, m, TransformRotate, sine, cosine, centre, flags);
}

// k0 leans x by the height above the centre: at 0.2 a point 500 units above it moves 100 to the
// right. With kTransformMetrics and a centre at y = 250, the origin lands on -50 and is moved back
// by 50, so the baseline keeps its place.
void Slant(GLYPH* glyph, int m, double k0, double k1, SPOINT centre, int flags) {
  if (!(flags & GLYPH::kTransformKeepTrueType)) glyph->DropTrueType();
  TransformMaster(glyph, m, TransformSlant, k0, k1, centre, flags);
}
