// Glyph lines, anchor previews, waterfalls and the subpixel preview of one
// hinted glyph.
#include "ui/paint/glyphlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "outline/filters.h"
#include "render/ttpreview.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

#include FT_OUTLINE_H
#include FT_MODULE_H
#include FT_DRIVER_H

namespace {

// ceil(v - 0.5), the rounding used throughout.
int32 R(double v) { return RoundInt(v); }

// The values the painters read of a font, for the view's master or blend.
struct LINEFONT {
  // Stands in when the font gives no units per em, so the scales computed from it never divide by
  // zero.
  int32 upm = 1000;
  // Held in units of upm, although the font stores it in the head table's units.
  int32 gap = 0;
  int32 ascender = 0, descender = 0;
  double slant = 0.0;
};

// The ascender and descender come from one master, or from a blend when the view has no master but
// has weights; yWeights picks the axis whose weights are used.
LINEFONT FontValues(const FONT* font, const VIEWXFORM* view, bool yWeights) {
  LINEFONT f;
  f.upm = font->info.upm ? font->info.upm : 1000;
  const int32 lineUnits = font->ttinfo.head_units_per_em ? font->ttinfo.head_units_per_em : f.upm;
  // A gap of 200 in a font with 2048 head units and an upm of 1000 becomes 200 * 1000 / 2048 =
  // 97.66, rounded to 98.
  f.gap = R(double(font->ttinfo.hhea_line_gap) * f.upm / lineUnits);
  const int masters = std::max(1, font->Masters());
  const MASTER_INFO* first = &font->masterSet.masters[0];
  if (view->master < 0 && view->weights) {
    const int stride = int(sizeof(MASTER_INFO));
    WEIGHTVECTOR w = *view->weights;
    // The weight vector is copied so its count can be cut to the masters present, which keeps the
    // blend from reading past the filled records. The stride steps from one MASTER_INFO to the
    // next.
    w.count = std::min(w.count, std::min(masters, int(MASTER_SET::kMasters)));
    f.ascender = yWeights ? w.BlendIntY(&first->ascender, stride) : w.BlendIntX(&first->ascender, stride);
    f.descender =
        yWeights ? w.BlendIntY(&first->descender, stride) : w.BlendIntX(&first->descender, stride);
  } else {
    // A negative master without weights falls back to master 0, and the clamp keeps the index
    // inside the fixed array.
    const int m = std::clamp(view->master < 0 ? 0 : view->master, 0, MASTER_SET::kMasters - 1);
    f.ascender = font->masterSet.masters[m].ascender;
    f.descender = font->masterSet.masters[m].descender;
  }
  // The painters take a shear factor, not an angle, so the degrees become a tangent here.
  if (font->info.italic_angle != 0.0) f.slant = std::tan(font->info.italic_angle * M_PI / 180.0);
  return f;
}

// Returns null for an index out of range, and a slot may itself hold null, so callers test the
// result either way.
GLYPH* GlyphAt(const FONT* font, int32 i) {
  if (!font || !font->glyphs || i < 0 || i >= font->glyphs->count) return nullptr;
  return font->glyphs->items[i];
}

// The master (or blend) of a per-master 16-bit value array `stride` bytes apart.
int32 Blend16(const VIEWXFORM* view, const int16* values, int stride, int masters, bool y) {
  if (view->master >= 0) {
    const int m = view->master < masters ? view->master : 0;
    // The stride counts bytes, hence the detour through uint8: a stride of sizeof(SPOINT) picks
    // only the x or only the y values out of an array of pairs.
    return *reinterpret_cast<const int16*>(reinterpret_cast<const uint8*>(values) + m * stride);
  }
  // With neither a master nor weights the first master's value stands.
  if (!view->weights) return values[0];
  WEIGHTVECTOR w = *view->weights;
  w.count = std::min(w.count, masters);
  return y ? w.BlendY(values, stride) : w.BlendX(values, stride);
}

// The glyph's advance pair (the parked one while its mask is edited under
// "MaskMetrics") and its vertical offset.
struct ADVANCE {
  // The values stay zero where the glyph has no metrics or no vertical offsets.
  int32 x = 0, y = 0, offset = 0;
};

ADVANCE AdvanceOf(const GLYPH* g, const VIEWXFORM* view) {
  ADVANCE a;
  const int masters = std::max(1, g->masters);
  const SPOINT* pairs = g->metrics.data();
  if (g->swapped && g_options && g_options->MaskMetrics) pairs = g->maskMetrics.Data();
  if (pairs) {
    a.x = Blend16(view, &pairs[0].x, int(sizeof(SPOINT)), masters, false);
    a.y = Blend16(view, &pairs[0].y, int(sizeof(SPOINT)), masters, true);
  }
  if (g->vsb) a.offset = Blend16(view, g->vsb.data(), int(sizeof(int16)), masters, false);
  return a;
}

bool IsMark(const GLYPH* g) { return g->anchors && g->anchors->type == ANCHORDATA::kClassMark; }

// The working view: the caller's master, weights and flags over a map of
// its own.
struct WORKVIEW {
  // The view points at this object's own map, so moving the map's origin takes effect on the next
  // fill without touching the caller's map. For the same reason the struct must not be copied: the
  // copy's view would still point at the first map. The weights stay the caller's.
  SCREENMAP map;
  VIEWXFORM view;
  WORKVIEW(const VIEWXFORM* caller) {
    map = caller->map ? *caller->map : SCREENMAP{0, 0, 1.0, 1.0};
    view.master = caller->master;
    view.weights = caller->weights;
    view.flags = caller->flags;
    view.map = &map;
    view.gridX = 100;
    view.gridY = 100;
    view.ResetBounds();
  }
};

// The fill of one glyph when its slanted screen box is visible.
void FillIfVisible(GLYPH_PAINTER* painter, GLYPH* g, VIEWXFORM* view, CANVAS* canvas,
                   COLORREF colour, FONT* font, double slant) {
  if (!canvas || !canvas->target) return;
  // The slanted box in font units, then its corners on the screen.
  SRECT box;
  g->GetSlantedViewBounds(view, &box, font->glyphs.get(), slant);
  // An inverted box means there is nothing to draw, so the painter isn't touched.
  if (box.xmin > box.xmax || box.ymin > box.ymax) return;
  const SCREENMAP& m = *view->map;
  const int32 x0 = m.ToScreenX(box.xmin), x1 = m.ToScreenX(box.xmax);
  // A negative vertical scale puts ymax above ymin on the screen, so the corners are sorted by min
  // and max below. The few extra pixels keep antialiased edges from being culled.
  const int32 y0 = m.ToScreenY(box.ymin), y1 = m.ToScreenY(box.ymax);
  const GRECT r{std::min(x0, x1) - 1, std::min(y0, y1) - 1, std::max(x0, x1) + 2,
                std::max(y0, y1) + 2};
  if (!canvas->target->RectVisible(r)) return;
  // One painter serves a whole run, so it must be given the glyph before each fill.
  painter->SetGlyph(g);
  painter->FillGlyphAA(view, canvas, colour, font->glyphs.get(), slant);
}

// The glyph's outline as it really is: while its mask is being edited the
// real outline sits in the mask slot.
const CONTOUR* RealOutline(const GLYPH* g) {
  return g->swapped && g->mask ? static_cast<const CONTOUR*>(g->mask.get()) : g;
}

// Measures the gaps between the outline and the two ends of the advance W, in font units. With W =
// 600 and a box from 50 to 540 the results are 50 and 60. Both stay kNotMeasured for a glyph with
// no points and no components.
void Sidebearings(GLYPH* g, const VIEWXFORM* view, FONT* font, uint32 flags, int32 W,
                  int32* lsb, int32* rsb) {
  *lsb = *rsb = kNotMeasured;
  const CONTOUR* outline = RealOutline(g);
  const bool hasComponents = g->components && g->components->count > 0;
  if (outline->count == 0 && !hasComponents) return;
  // Measuring at a height needs a concrete master; a blended view goes on to the full bounds
  // instead.
  if ((flags & kLineMeasureAtHeight) && view->master >= 0) {
    int minX = 0, maxX = 0;
    if (GetExtentAtY(outline, view->master, font->measureDistance, &minX, &maxX)) {
      *lsb = minX;
      *rsb = W - maxX;
    }
    // Returns even when the outline has no extent at that height, leaving both values as
    // kNotMeasured rather than mixing in the full box.
    return;
  }
  // A temporary glyph with the real outline measures it, components and all.
  std::unique_ptr<GLYPH> real;
  GLYPH* measured = g;
  if (g->swapped && g->mask) {
    real = std::make_unique<GLYPH>(g->masters);
    real->Assign(*g->mask);
    // For a moment two owners hold the same components. The release below must run before the
    // temporary glyph dies, so no return may be added in between, or the components would be
    // deleted twice.
    real->components.reset(g->components.get());  // borrowed for the measure
    measured = real.get();
  }
  SRECT box;
  if (view->master >= 0) {
    measured->GetBounds(view->master, &box, font->glyphs.get(), 0.0);
  } else {
    VIEWXFORM plain = *view;
    // The map is removed from a copy, so the working view keeps its own for the fills that follow.
    plain.map = nullptr;
    measured->GetFullViewBounds(&plain, &box, font->glyphs.get(), 0, 0);
  }
  if (real) (void)real->components.release();
  if (box.xmin > box.xmax) return;
  *lsb = box.xmin;
  *rsb = W - box.xmax;
}

// PATINVERT combines the pattern with what is already there by XOR, so drawing the same line twice
// would cancel it out.
void Baseline(CANVAS* canvas, const GRECT& rect, int y, COLORREF text) {
  canvas->SetTextColors(text, 0);
  canvas->PatternHLine(rect.left, rect.right, y, PATINVERT);
}

// Gives null while the shared paint resources don't exist.
HPEN SharedPen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }

}  // namespace

// Walks the run with a pen (x, y) kept in font units and derives each screen origin afresh from
// the start point, so rounding errors don't add up. Three advances of 333 at scale 0.05 land on
// 17, 33 and 50, where adding rounded steps would give 51. Returns the pen's final x in font
// units.
int32 DrawGlyphLine(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect,
                    const GLYPHRUNITEM* run, int count, FONT* font, uint32 flags, int skip,
                    GLYPHPOSITION* positions) {
  if (!view || !canvas || !font || !run || count <= 0) return 0;
  WORKVIEW work(view);
  SCREENMAP& map = work.map;
  GLYPH_PAINTER painter;
  const LINEFONT f = FontValues(font, view, false);
  const bool rtl = flags & kLineRightToLeft;
  // Vertical setting is honoured only in a rectangle more than three times as tall as it is wide:
  // 100 by 400 qualifies, 100 by 300 doesn't.
  const bool vertical = (flags & kLineVertical) && (rect.right - rect.left) < (rect.bottom - rect.top) / 3;
  if (vertical) {
    // The column's width holds 1.75 em, so 175 pixels at an upm of 1000 give 0.1 pixel per unit.
    // This replaces the caller's origin and scale.
    const double s = double(rect.right - rect.left) / (f.upm * 1.75);
    map.originX = rtl ? rect.right - 10 : 10;
    map.originY = 10;
    map.scaleX = s;
    map.scaleY = -s;
  } else if (flags & kLineBaseline) {
    Baseline(canvas, rect, map.originY, 0x404040);
  }
  // Saved because the map's origin is overwritten for each glyph.
  const int32 ox = map.originX, oy = map.originY;
  const double sx = map.scaleX, sy = map.scaleY;
  int32 lastLeft = ox;
  int32 x = 0, y = 0;
  for (int i = 0; i < count; i++) {
    const GLYPHRUNITEM& item = run[i];
    GLYPH* g = GlyphAt(font, item.glyph);
    if (!g) {
      // A missing glyph still moves the pen by the item's adjustments and gets an entry of zero
      // width at the previous glyph's left edge, so positions stays parallel to the run.
      if (positions)
        positions[i] = GLYPHPOSITION{item.glyph, lastLeft, lastLeft, kNotMeasured, kNotMeasured,
                                     0, item.xAdvance};
      x += item.xAdvance;
      y += item.yAdvance;
      continue;
    }
    const ADVANCE adv = AdvanceOf(g, view);
    int32 W = adv.x, H = adv.y - adv.offset;
    // Only the glyph's own advance is dropped; the item's xAdvance and yAdvance still count.
    if ((flags & kLineMarksAdvanceNothing) && IsMark(g)) W = 0, H = 0;
    // The placement shifts this glyph alone and isn't added to the pen.
    const int32 px = x + item.xPlacement, py = y + item.yPlacement;
    if (!rtl) {
      map.originX = ox + R(px * sx);
      map.originY = oy + R(py * sy);
    } else if (!vertical) {
      // The pen marks the glyph's right edge here, so its width comes off as well. From ox = 500
      // at scale 0.1, widths of 600 and then 500 give origins at 440 and 390.
      map.originX = ox - R((px + W) * sx);
      map.originY = oy - R(py * sy);
    } else {
      map.originX = ox - R(W * sx);
      map.originY = oy + R(py * sy);
    }
    int32 yAdvance = 0;
    if (vertical) {
      W = 0;
      if (H != 0) {
        // The scale is negative, so subtracting moves the origin down before the glyph is drawn.
        // With H = 1000 and a scale of -0.1 it drops 100 pixels, and the step of -1000 carries the
        // next glyph down by the same amount.
        map.originY -= R(H * sy);
        yAdvance = -H;
      } else {
        // Without a vertical advance the font's line height is used. An ascender of 800, a
        // descender of -200 and a gap of 100 give a step of -1100, with the origin one ascender
        // below the pen.
        map.originY -= R(f.ascender * sy);
        yAdvance = f.descender - f.gap - f.ascender;
      }
    }
    // The skipped item isn't painted but still advances the pen and reports its position.
    if (!(flags & kLineNoFill) && i != skip)
      FillIfVisible(&painter, g, &work.view, canvas, 0, font, f.slant);
    const int32 cx = map.originX, cy = map.originY;
    if ((flags & kLineOrigins) && canvas->target) {
      canvas->SelectPen(SharedPen(PAINT_RESOURCES::kPenRed));
      canvas->MoveTo(cx - 3, cy);
      canvas->LineTo(cx + 3, cy);
      canvas->MoveTo(cx, cy - 3);
      canvas->LineTo(cx, cy + 3);
    }
    if ((flags & kLineArcs) && canvas->target) {
      canvas->SelectPen(SharedPen(PAINT_RESOURCES::kPenGreen));
      const int32 ex = cx + R((W + item.xAdvance) * sx);
      const int32 ey = cy + R((yAdvance + item.yAdvance) * sy);
      const double d = std::hypot(double(ex - cx), double(ey - cy));
      // A zero advance has no direction; the zero vector then leaves the control point on the
      // midpoint and avoids a division by zero.
      const double ux = d > 0 ? (ex - cx) / d : 0.0, uy = d > 0 ? (ey - cy) / d : 0.0;
      const double b = 0.2 * d;
      // The control point is the midpoint pushed sideways by a fifth of the distance. From (0, 0)
      // to (100, 0) it is (50, 20), which is below the baseline as screen y grows downwards.
      const int32 qx = (cx + ex) / 2 - R(b * uy), qy = (cy + ey) / 2 - R(-b * ux);
      canvas->MoveTo(cx, cy);
      canvas->SplineTo(qx, qy, ex, ey);
      if (!rtl) {
        canvas->MoveTo(cx, cy);
        canvas->SplineArrow(qx, qy, ex, ey, 8, true);
      } else {
        // Right to left, the arrow is drawn backwards along the same curve so that its head lands
        // on the glyph's origin.
        canvas->MoveTo(ex, ey);
        canvas->SplineArrow(qx, qy, cx, cy, 8, true);
      }
    }
    if (positions) {
      GLYPHPOSITION& p = positions[i];
      p.glyph = item.glyph;
      p.left = cx;
      // W is already zero for a vertical line or a mark that advances nothing, so such entries
      // have no width and their right sidebearing is measured from zero.
      p.right = cx + R(W * sx);
      Sidebearings(g, &work.view, font, flags, W, &p.lsb, &p.rsb);
      p.advance = W;
      p.adjustment = item.xAdvance;
    }
    lastLeft = cx;
    x += W + item.xAdvance;
    y += yAdvance + item.yAdvance;
  }
  return x;
}

namespace {

// A name with its trailing digits cut; a name of digits only stays whole.
std::string CutDigits(std::string name) {
  // "top12" becomes "top", while "42" runs the scan down to zero and is left alone.
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') end--;
  if (end > 0) name.resize(end);
  return name;
}

}  // namespace

// Shows one anchor of the chosen glyph at work with each glyph of the run. A name starting with an
// underscore makes the chosen glyph the mark, set on every run glyph that has the partner anchor;
// otherwise the run glyphs are the marks, set on the chosen one. Returns the pen's final x in font
// units.
int32 DrawAnchorPreview(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect,
                        const GLYPHRUNITEM* run, int count, FONT* font, int32 chosen,
                        int32 anchor, uint32 flags, GLYPHPOSITION* positions) {
  if (!view || !canvas || !font || !run || count <= 0 || chosen < 0 || anchor < 0) return 0;
  GLYPH* G = GlyphAt(font, chosen);
  if (!G || !G->anchors || anchor >= G->anchors->AnchorCount()) return 0;
  const OTANCHOR& a = G->anchors->anchors[anchor];
  char own[64];
  std::memcpy(own, a.name, sizeof own);
  own[63] = 0;
  const bool markMode = own[0] == '_';
  // The partner has the opposite prefix and no number: "_top1" looks for "top", and "top1" looks
  // for "_top". A bare "_" leaves nothing to look for.
  std::string partner = CutDigits(markMode ? std::string(own + 1) : "_" + std::string(own));
  if (partner.empty()) return 0;

  WORKVIEW work(view);
  SCREENMAP& map = work.map;
  GLYPH_PAINTER painter;
  const LINEFONT f = FontValues(font, view, false);
  const bool rtl = flags & kLineRightToLeft;
  if (flags & kLineBaseline) Baseline(canvas, rect, map.originY, 0x808080);
  const int32 ox = map.originX, oy = map.originY;
  const double sx = map.scaleX, sy = map.scaleY;
  const ADVANCE chosenAdvance = AdvanceOf(G, view);
  int32 lastLeft = ox;
  int32 x = 0, y = 0;
  // With h as half the width, this tests the glyph's advance plus half of it on either side: a
  // width of 40 covers -20 to 60 around the origin.
  auto visible = [&](int32 originX, int32 h) {
    return canvas->target &&
           canvas->target->RectVisible(GRECT{originX - h, rect.top, originX + 3 * h, rect.bottom});
  };
  for (int i = 0; i < count; i++) {
    const GLYPHRUNITEM& item = run[i];
    GLYPH* g = GlyphAt(font, item.glyph);
    int32 W = 0, V = 0;
    if (g && g->anchors) {
      // The placement is added to the pen for this item and taken off again below, so it doesn't
      // carry over to the next one.
      x += item.xPlacement;
      y += item.yPlacement;
      const int p = g->anchors->FindAnchor(partner.c_str(), true);
      const bool found = p >= 0 && p < g->anchors->AnchorCount();
      // An item without a partner shows itself, with its own advance.
      if (!found || markMode) {
        const ADVANCE own = AdvanceOf(g, view);
        W = own.x, V = own.y;
      } else {
        // The run glyph is a mark on the chosen glyph here, so the chosen glyph, as the base, sets
        // the advance.
        W = chosenAdvance.x, V = chosenAdvance.y;
      }
      const int32 h = R(W * sx) / 2;
      if (!rtl) {
        map.originX = ox + R(x * sx);
        map.originY = oy + R(y * sy);
      } else {
        map.originX = ox - R((x + W) * sx);
        map.originY = oy - R((y + V) * sy);
      }
      const int32 itemX = map.originX, itemY = map.originY;
      if (found) {
        const OTANCHOR& pa = g->anchors->anchors[p];
        // The shift that brings the run glyph's anchor onto the chosen one's. With anchors at 250
        // and 300 and a scale of 0.1 it is +5 pixels. Moving the chosen glyph by the opposite
        // amount aligns them equally well.
        const int32 dx = R(-(pa.x.value - a.x.value) * sx);
        const int32 dy = R(-(pa.y.value - a.y.value) * sy);
        // Only the mark moves; the base stays at the item's origin. In both modes the mark is
        // painted in 0x800000 and the base in black. The origin is reset between the fills because
        // the second shift starts from the unshifted place.
        if (!(flags & kLineNoFill)) {
          if (!markMode) map.originX += dx, map.originY += dy;
          if (visible(map.originX, h))
            FillIfVisible(&painter, g, &work.view, canvas, markMode ? 0 : 0x800000, font, f.slant);
          map.originX = itemX, map.originY = itemY;
          if (markMode) map.originX -= dx, map.originY -= dy;
          if (visible(map.originX, h))
            FillIfVisible(&painter, G, &work.view, canvas, markMode ? 0x800000 : 0, font, f.slant);
          map.originX = itemX, map.originY = itemY;
        }
      } else if (!(flags & kLineNoFill) && visible(map.originX, h)) {
        FillIfVisible(&painter, g, &work.view, canvas, 0, font, f.slant);
      }
      lastLeft = itemX;
      x -= item.xPlacement;
      y -= item.yPlacement;
    }
    // The left edge is the item's origin before any anchor shift. Items without a glyph or anchors
    // repeat the last left edge with zero width.
    if (positions)
      positions[i] = GLYPHPOSITION{item.glyph, lastLeft, lastLeft + R(W * sx), 0, 0, W,
                                   item.xAdvance};
    x += W + item.xAdvance;
    y += V + item.yAdvance;
  }
  return x;
}

// Repeats one glyph at each point size in turn, along a line or down a column. Unlike the run
// painters it keeps its pen in screen pixels and returns that pen: y for a column, x for a line.
int32 DrawWaterfall(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect, FONT* font,
                    int32 glyph, const uint8* sizes, int sizeCount, uint32 flags) {
  if (!view || !canvas || !font || !sizes || sizeCount <= 0 || glyph < 0) return 0;
  WORKVIEW work(view);
  SCREENMAP& map = work.map;
  const LINEFONT f = FontValues(font, view, true);
  const bool rtl = flags & kLineRightToLeft;
  const bool vertical = (rect.right - rect.left) < (rect.bottom - rect.top) / 2;
  int32 x = map.originX, y = map.originY, numberX = 0;
  if (vertical) {
    x = rtl ? rect.right - 20 : 20;
    numberX = rtl ? rect.right - 13 : 4;
    // The first baseline lies one scaled ascender below the top, so the first glyph starts at the
    // top edge.
    y = R(sizes[0] * 96.0 / (f.upm * 72.0) * f.ascender);
  } else if (flags & kLineBaseline) {
    Baseline(canvas, rect, y, 0x808080);
  }
  GLYPH* g = GlyphAt(font, glyph);
  if (!g) return 0;
  GLYPH_PAINTER painter;
  const ADVANCE adv = AdvanceOf(g, view);
  const int32 W = adv.x;
  int32 V = adv.y - adv.offset;
  // A glyph without vertical metrics steps by the font's line height instead.
  if (V == 0) V = f.gap + f.ascender - f.descender;
  for (int i = 0; i < sizeCount; i++) {
    const int s = sizes[i];
    // Points to pixels at 96 dpi, per font unit: size 12 at an upm of 1000 gives 0.016, an em of
    // 16 pixels.
    const double k = s * 96.0 / (f.upm * 72.0);
    map.scaleX = k;
    map.scaleY = -k;
    const int32 w = R(W * k), t = R(V * k);
    // Right to left, the pen steps over the glyph before drawing, since the origin is its left
    // side. In a column the step is undone afterwards, so the glyphs share a right edge.
    if (rtl) x -= w;
    const bool visible = canvas->target && canvas->target->RectVisible(
                                               GRECT{x - w / 2, rect.top, x + w + w / 2, rect.bottom});
    if (visible) {
      // With kLineNoFill the sizes are written in place of the glyphs, at positions worked out
      // from the same steps.
      if (flags & kLineNoFill) {
        canvas->SetTextColors(0xFFFFFF, 0);
        if (vertical)
          canvas->DrawNumber(numberX, y - 5, s, 0, SRCCOPY);
        else
          canvas->DrawNumber(x + w / 2, rect.bottom - 5, s, CANVAS::kNumberCentred, SRCCOPY);
      } else {
        map.originX = x;
        map.originY = y;
        FillIfVisible(&painter, g, &work.view, canvas, 0, font, f.slant);
      }
    }
    if (vertical) {
      y += t;
      if (rtl) x += w;
    } else if (!rtl) {
      x += w;
    }
  }
  return vertical ? y : x;
}

namespace {

// The canvas's clip box in logical coordinates.
GRECT ClipBoxOf(GdiDC* dc) {
  // The region is in device coordinates, so the viewport origin comes off. QRect::right() is the
  // last pixel inside, hence the + 1: a left of 10 and a width of 5 give right() = 14 and an edge
  // of 15.
  const QRect r = dc->ClipRegion().boundingRect();
  const GPOINT vp = dc->GetViewportOrg();
  return GRECT{r.left() - vp.x, r.top() - vp.y, r.right() + 1 - vp.x, r.bottom() + 1 - vp.y};
}

// Loads the glyph hinted in the classic interpreter mode; the driver's
// previous mode comes back afterwards, since the library may be shared.
bool LoadClassicHinted(FT_Face face, int pixelSize, uint32 code) {
  if (!face || pixelSize <= 0) return false;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) return false;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  const FT_Error e = LoadClassicGlyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT);
  // The caller copies the outline's arrays and renders them, so anything but an outline with
  // points and contours counts as a failure.
  return e == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
         face->glyph->outline.n_points > 0 && face->glyph->outline.n_contours > 0;
}

}  // namespace

// Renders the hinted glyph at three times its width and uses each trio of samples as the red,
// green and blue coverage of one pixel. The pen is the baseline origin, and it moves right by the
// rounded advance once the glyph is painted.
void DrawTrueTypeGlyph(CANVAS* canvas, FT_Face face, int pixelSize, GPOINT* pen, uint32 code,
                       int fringe) {
  if (!canvas || !canvas->target || !pen) return;
  GRECT clip = ClipBoxOf(canvas->target);
  if (canvas->bufferBitmap && (canvas->bufferX != 0 || canvas->bufferY != 0)) {
    clip.left = std::max(clip.left, canvas->bufferX);
    clip.top = std::max(clip.top, canvas->bufferY);
    clip.right = std::min(clip.right, canvas->bufferX + canvas->bufferW);
    clip.bottom = std::min(clip.bottom, canvas->bufferY + canvas->bufferH);
  }
  if (!LoadClassicHinted(face, pixelSize, code)) return;
  const FT_Glyph_Metrics& gm = face->glyph->metrics;
  // The black box, its origin and the cell increment, in whole pixels.
  const int bw = int((gm.width + 63) / 64), bh = int((gm.height + 63) / 64);
  // Rounded outwards, left and up, so a fractional bearing stays inside the box: a left bearing of
  // -10/64 gives gx = -1.
  const int gx = int(std::floor(gm.horiBearingX / 64.0)), gy = int(std::ceil(gm.horiBearingY / 64.0));
  const int increment = int((face->glyph->advance.x + 32) / 64);
  if (bw <= 0 || bh <= 0 || bw > 4096 || bh > 4096) return;
  if (pen->x + gx - 1 > clip.right || pen->x + gx + bw + 1 < clip.left || pen->y - gy > clip.bottom ||
      pen->y - gy + bh < clip.top)
    return;

  // The outline shifted into the coverage map and stretched three times
  // horizontally (the hinted outline is already 26.6).
  const FT_Outline& src = face->glyph->outline;
  // The outline in the face's slot belongs to FreeType, so the stretch works on copies.
  std::vector<FT_Vector> points(src.points, src.points + src.n_points);
  std::vector<char> tags(src.tags, src.tags + src.n_points);
  std::vector<short> ends(src.contours, src.contours + src.n_contours);
  for (FT_Vector& p : points) {
    // Starting one pixel left of the box leaves an empty column for the edge. With gx = 2, a point
    // at 128 becomes (128 - 64) * 3 = 192: three samples, or one whole pixel, in.
    p.x = (p.x - FT_Pos(gx - 1) * 64) * 3;
    // Lifts the bottom of the box to zero: with gy = 10 and bh = 12 the rows from -2 to 10 become
    // 0 to 12.
    p.y = p.y + FT_Pos(bh - gy) * 64;
  }
  // Three samples per pixel plus a spare pixel on each side: a box 8 wide gives 30 samples, or 10
  // columns.
  const int pitch = bw * 3 + 6;
  std::vector<unsigned char> coverage(size_t(pitch) * size_t(bh), 0);
  FT_Outline outline{};
  outline.n_points = src.n_points;
  outline.n_contours = src.n_contours;
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  // The vectors own the arrays, so the copied flags must not claim them for FreeType.
  outline.flags = src.flags & ~FT_OUTLINE_OWNER;
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(bh);
  bitmap.width = unsigned(pitch);
  // A positive pitch makes the first row in the buffer the top one, the order in which the loops
  // below read it.
  bitmap.pitch = pitch;
  bitmap.buffer = coverage.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Raster_Params params{};
  params.target = &bitmap;
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA;
  if (FT_Outline_Render(face->glyph->library, &outline, &params) != 0) return;

  const int columns = pitch / 3;
  // The same one-pixel offset as in the shift above; the two must change together.
  const int left = pen->x + gx - 1, top = pen->y - gy;
  if (!canvas->pixels) canvas->GrabPixels();
  if (canvas->pixels) {
    for (int r = 0; r < bh; r++) {
      const int py = top + r - canvas->pixelsY;
      if (py < 0) continue;
      if (py >= canvas->pixelsH) break;
      const unsigned char* row = coverage.data() + size_t(r) * size_t(pitch);
      uint8* line = canvas->pixels + size_t(py) * size_t(canvas->pixelsStride);
      for (int j = 0; j < columns; j++) {
        const int px = left + j - canvas->pixelsX;
        if (px < 0) continue;
        if (px >= canvas->pixelsW) break;
        // Coverage turned into the light let through: 255 leaves the background as it is and 0
        // makes it black.
        const int l[3] = {255 - row[3 * j], 255 - row[3 * j + 1], 255 - row[3 * j + 2]};
        const int m = (l[0] + l[1] + l[2]) / 3;
        int v[3];
        // fringe is the percentage of colour kept around the grey mean. For 255, 105, 0 the mean
        // is 120, and a fringe of 50 gives 187, 112, 60. From 0 to 100 the result stays between
        // the mean and the sample, and so within a byte.
        for (int q = 0; q < 3; q++) v[q] = int(m + (l[q] - m) * fringe * 0.01);
        uint8* d = line + size_t(px) * 4;  // B, G, R
        // Multiplying darkens what is already there, so the glyph blends with any background: 200
        // under a value of 127 becomes 99. The leftmost sample goes to red.
        d[2] = uint8(d[2] * v[0] / 255);
        d[1] = uint8(d[1] * v[1] / 255);
        d[0] = uint8(d[0] * v[2] / 255);
      }
    }
  } else {
    for (int r = 0; r < bh; r++) {
      const unsigned char* row = coverage.data() + size_t(r) * size_t(pitch);
      for (int j = 0; j < columns; j++) {
        // Without direct pixel access the three samples are averaged into one grey coverage, so
        // fringe has no effect here.
        const int m = (255 - row[3 * j] + 255 - row[3 * j + 1] + 255 - row[3 * j + 2]) / 3;
        canvas->SetPixelAlpha(left + j, top + r, 255 - m, 0);
      }
    }
  }
  pen->x += increment;
}
