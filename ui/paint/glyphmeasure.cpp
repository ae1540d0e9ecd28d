// Automatic sidebearings and kerning: the glyphs are filled at half scale
// and the white space of their pixel rows compared.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "outline/transform.h"
#include "render/glyphprofile.h"
#include "ui/paint/glyphpainter.h"

namespace {

// The glyph filled at half scale for one master: false without a picture.
bool HalfScalePicture(GLYPH* g, int master, const EXARRAY<GLYPH*>* glyphs,
                      std::vector<uint8>* bits, SRECT* box) {
  // Both axes are halved, so one picture pixel stands for two font units. Results taken from pixel
  // counts must be doubled again, as AutoKerning does; ratios of counts need no correction.
  SCREENMAP map{};
  map.scaleX = 0.5;
  map.scaleY = 0.5;
  VIEWXFORM view;
  view.master = master;
  view.map = &map;
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  return painter.FillToMonoBits(&view, bits, box, false, glyphs, 0.0) > 0 && box->xmax >= box->xmin &&
         box->ymax >= box->ymin;
}

// The targets a profile of the given white space asks for.
int32 WhiteSpaceTarget(double ratio, int32 target) {
  // The target falls off with the square of the white space. For a target of 60, a ratio of 0
  // gives 60, 0.15 gives e = 0.5 and so 15, and above 0.3 nothing is left.
  if (ratio > 0.3) return 0;
  const double e = (0.3 - ratio) * 3.3333333333333335;
  return RoundInt(target * e * e);
}

}  // namespace

int GLYPH_PAINTER::AutoSidebearings(const SIDEBEARINGPARAMS& params, int master,
                                    const EXARRAY<GLYPH*>* glyphs) {
  // Zero is returned only when the change stays below the threshold; a call that has nothing to
  // measure returns 1 and leaves the glyph as it was.
  if (!glyph || glyph->count == 0) return 1;
  if (master < 0 || master >= glyph->masters) return 1;
  SRECT bounds;
  glyph->GetBounds(master, &bounds, glyphs, 0.0);
  int32 left = params.left, right = params.right;
  // Without a positive factor, or without a picture, the sidebearings given in params are used
  // unchanged.
  if (params.factor > 0) {
    std::vector<uint8> bits;
    SRECT box;
    if (HalfScalePicture(glyph, master, glyphs, &bits, &box)) {
      GLYPHPROFILE profile(bits.data(), box.xmin, box.ymin, box.xmax, box.ymax);
      profile.ScanAll();
      profile.ClampLeft(0);
      profile.ClampRight(0);
      // A picture of one row or one column has no area to relate the white
      // space to: the targets stand.
      const double area = profile.Area();
      if (area > 0) {
        left = WhiteSpaceTarget(profile.SumLeft() * params.factor / area, params.left);
        right = WhiteSpaceTarget(profile.SumRight() * params.factor / area, params.right);
      }
    }
  }
  const int32 advance = glyph->metrics[master].x;
  // Both sidebearing differences are summed as a fraction of the advance. With a box from 40 to
  // 560, an advance of 600 and targets of 50 and 50, that is (10 + 10) / 600, about 0.033.
  const double change =
      advance == 0 ? 0.0
                   : (std::abs(left - bounds.xmin) + std::abs(advance - bounds.xmax - right)) /
                         double(std::abs(advance));
  if (change < params.threshold) return 0;
  const SPOINT offset{int16(left - bounds.xmin), 0};
  Shift(glyph, master, &offset, 0);
  // The bounds date from before the shift, but only their width is used here, and a shift keeps
  // that. A box from 40 to 560 with targets of 50 and 50 gives 620.
  glyph->metrics[master].x = int16(right + left + (bounds.xmax - bounds.xmin));
  return 1;
}

int GLYPH_PAINTER::AutoKerning(int right, const KERNINGPARAMS& params, int master,
                               const EXARRAY<GLYPH*>* glyphs) {
  if (!glyph || !glyphs || right < 0 || right >= glyphs->count || !glyphs->items[right]) return 0;
  GLYPH* other = glyphs->items[right];
  if (master < 0 || master >= glyph->masters) return 0;
  // An empty glyph returns 1 without storing anything, so the result alone does not tell whether a
  // value was written.
  if (glyph->count == 0 || other->count == 0) return 1;
  std::vector<uint8> bits1, bits2;
  SRECT b1, b2;
  int32 kerning = 0;
  const int32 advance = glyph->metrics[master].x;
  if (HalfScalePicture(glyph, master, glyphs, &bits1, &b1) &&
      HalfScalePicture(other, master, glyphs, &bits2, &b2)) {
    GLYPHPROFILE p1(bits1.data(), b1.xmin, b1.ymin, b1.xmax, b1.ymax);
    GLYPHPROFILE p2(bits2.data(), b2.xmin, b2.ymin, b2.xmax, b2.ymax);
    p1.ScanAll();
    p2.ScanAll();
    p1.ClampRight(0);
    p2.ClampLeft(0);
    // Only rows present in both pictures can be compared. When there are none, the stored kerning
    // stays untouched.
    const int y0 = std::max(b1.ymin, b2.ymin);
    const int y1 = std::min(b1.ymax - 1, b2.ymax - 1);
    if (y0 > y1) return 0;
    int gmin = 0;
    for (int y = y0; y <= y1; y++) {
      // Each row index counts from its own picture's ymin. The smallest sum over the shared rows
      // is where the two glyphs come closest.
      const int g = p1.rows[size_t(y - b1.ymin)].right + p2.rows[size_t(y - b2.ymin)].left;
      if (y == y0 || g < gmin) gmin = g;
    }
    const int r = RoundInt(0.8 * gmin);
    // The factor 2 leads from half-scale pixels back to font units. With distance 60, advance 600,
    // b1.xmax 280, b2.xmin 20 and gmin 10, r is 8 and the kerning is 60 - 2 * 48 = -36.
    kerning = params.distance - 2 * (advance / 2 - b1.xmax + b2.xmin + r);
  }
  if (!params.positive && kerning > 0) kerning = 0;
  if (std::abs(kerning) < params.minimum) kerning = 0;
  VIEWXFORM view;
  view.master = master;
  const int existing = glyph->GetKerning(&view, right);
  // A zero advance gives no scale to the change: the threshold alone decides.
  const double change =
      existing == 0 || advance == 0 ? 0.0 : std::abs(kerning - existing) / double(std::abs(advance));
  // A threshold of 0 never stops here, so the value is written even when it is 0;
  // AutoKernPlaceholderPairs relies on that to replace its placeholders.
  if (change < params.threshold) return 0;
  glyph->SetKerning(right, kerning, master, 0, 0);
  return 1;
}

int ImportKerningDistance(const FONT* font, int master) {
  if (!font) return 0;
  // The first average that is not zero counts, with half the em as the last resort: a upm of 1000
  // then gives 500 / 10 = 50.
  int average = font->AverageWidth(master, false);
  if (average == 0) average = font->AverageWidth(master, true);
  if (average == 0) average = font->info.upm / 2;
  return average / 10;
}

int AutoKernPlaceholderPairs(FONT* font, int master, int distance,
                             const std::function<bool(int32)>& step) {
  if (!font || master < 0 || master >= font->Masters()) return 0;
  GLYPH_PAINTER::KERNINGPARAMS params;
  params.distance = distance;
  params.threshold = 0.0;
  params.positive = 0;
  params.minimum = 10;
  int measured = 0;
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    // A false step ends only the measuring. The second loop still visits the whole font and clears
    // the placeholders that were not reached.
    if (step && !step(i)) break;
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || master >= g->kernValues->width) continue;
    GLYPH_PAINTER painter;
    painter.SetGlyph(g);
    // Setting an existing pair changes its value in place: the list keeps
    // its order while it is walked.
    for (int32 p = 0; p < g->kernGlyphs.count; p++) {
      // Values lie pair by pair with one column per master: pair 2 of master 1 at width 4 is item
      // 9.
      const int16 value = g->kernValues->items[size_t(p) * g->kernValues->width + master];
      if (value != kKerningPlaceholder) continue;
      painter.AutoKerning(g->kernGlyphs.items[p], params, master, font->glyphs.get());
      // The stored value is tested, not the result of AutoKerning, which can be 1 with the
      // placeholder still in place.
      if (g->kernValues->items[size_t(p) * g->kernValues->width + master] != kKerningPlaceholder)
        measured++;
    }
  }
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || master >= g->kernValues->width) continue;
    // The partners are collected first, because SetKerning may take pairs out of the list that is
    // being walked.
    std::vector<int32> unmeasured;
    for (int32 p = 0; p < g->kernGlyphs.count; p++)
      if (g->kernValues->items[size_t(p) * g->kernValues->width + master] == kKerningPlaceholder)
        unmeasured.push_back(g->kernGlyphs.items[p]);
    // The pair stays while another master holds a value for it.
    for (int32 right : unmeasured) g->SetKerning(right, 0, master, 0, 1);
  }
  return measured;
}
