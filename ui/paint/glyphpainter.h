// GLYPH_PAINTER: draws one glyph into a CANVAS as a VIEWXFORM asks. Each
// layer is its own operation reading only its own flag bits of the view;
// PaintGlyphView stacks them in the glyph view's order.
#pragma once

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/heapbytes.h"
#include "model/viewxform.h"
#include "render/grayraster.h"
#include "render/monoraster.h"
#include "ui/paint/canvas.h"

#include <QImage>

#include <functional>
#include <vector>

class CONTOUR;
class FONT;
class GLYPH;
class GLYPHGUIDES;
class GLYPHHINTS;
struct HLINK;
struct SHINT;
struct NODE;
struct SCREENMAP;

class POLYGONIZER;

// The figures a polygonizer builds, as the canvas draws them: their points
// and the number of points of each; false when it built none.
bool PolygonizerFigures(POLYGONIZER* poly, std::vector<GPOINT>* points, std::vector<int>* counts);

class GLYPH_PAINTER {
 public:
  GLYPH* glyph = nullptr;
  int32 masters = 1;        // the glyph's master count; 1 without a glyph
  uint16 metricsHide = 0;   // metric lines left out: 0x1 origin, 0x2 advance, 0x4 baseline,
                            // 0x10 vertical advance, 0x20 vertical offset
  int32 skipCaret = -1;     // the caret a tool drags
  int32 skipAnchor = -1;    // the anchor a tool drags

  void SetGlyph(GLYPH* g);

  // ---- outline layer ----
  // A null pen lets the painter choose; a given pen also leaves out the
  // selection and current-node marks of the editing view. glyphs (null: no
  // components) places components; highlight draws the current node.
  void OutlineGlyph(const VIEWXFORM* view, CANVAS* canvas, HPEN pen,
                    const EXARRAY<GLYPH*>* glyphs, int highlight, double slant);
  // The other masters of the view's mask in their master colours, then the
  // outline with the current node.
  void DrawMasters(const VIEWXFORM* view, CANVAS* canvas, const EXARRAY<GLYPH*>* glyphs,
                   double slant);
  void OutlineGlyphAA(const VIEWXFORM* view, CANVAS* canvas, HPEN pen,
                      const EXARRAY<GLYPH*>* glyphs, double slant);
  // A one-master outline in font units, mapped by the view.
  void StrokeOutline(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* outline, HPEN openPen,
                     HPEN selectedPen, HPEN closedPen);
  void StrokeOutlineAA(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* outline,
                       COLORREF colour, COLORREF selected, COLORREF open);
  // The marks at the ends of one cubic segment: prev is the previous
  // on-curve point, end, c1, c2 the curve node's points as stored (font
  // units). A header that is not a curve's draws no mark at that end.
  void ConnectionMark(const VIEWXFORM* view, const IPOINT& prev, const IPOINT& end,
                      const IPOINT& c1, const IPOINT& c2, CANVAS* canvas, uint16 prevHeader,
                      uint16 header);
  void CoordLabel(const VIEWXFORM* view, CANVAS* canvas, SPOINT p, COLORREF colour);
  static int NodeMarkerColumn(int type);

  // ---- printed pages (glyphprint.cpp) ----
  // What the metric and hint painter of a printed page is given: the size
  // unit u in device pixels (from the printed glyph size) and the printable
  // rectangle in logical units.
  struct PRINTFRAME {
    const VIEWXFORM* view = nullptr;
    CANVAS* canvas = nullptr;
    int unit = 0;
    GRECT rect;
  };
  // The pens of a printed page for a size unit, in device pixels: hint
  // edges dotted (w1, dot), metric lines dashed (w2, dash).
  struct PRINTPENS {
    int w1, w2;
    int dot[2], dash[2];
  };
  static PRINTPENS PrintPenGeometry(int unit);
  // Metric lines (view flag 0x800) and hint edges (0x10000) across the
  // printable rectangle, each line doubled one device unit further.
  void PrintMetricsAndHints(const PRINTFRAME& frame);
  // Node markers (0x1), control points and handles (0x2) and coordinate
  // labels (0x4000000) of the glyph at size unit a, its components first
  // (with a glyph list and without view flag 0x400).
  void PrintNodes(const VIEWXFORM* view, CANVAS* canvas, int a, const EXARRAY<GLYPH*>* glyphs);

  // ---- spacing measures (glyphmeasure.cpp) ----
  // Targets in font units; a white-space factor of 0 or less measures
  // nothing and moves the glyph to the targets.
  struct SIDEBEARINGPARAMS {
    int32 left = 0, right = 0;
    double threshold = 0.0, factor = 0.0;
  };
  struct KERNINGPARAMS {
    int32 distance = 0;
    double threshold = 0.0;
    int32 positive = 0;
    int32 minimum = 0;
  };
  // 1 when nothing needed doing or the glyph was changed, 0 when the change
  // stayed below the threshold.
  int AutoSidebearings(const SIDEBEARINGPARAMS& params, int master,
                       const EXARRAY<GLYPH*>* glyphs);
  // Kerning of the painter's glyph before glyph right: 1 when a pair was set
  // or a glyph has no nodes, 0 otherwise.
  int AutoKerning(int right, const KERNINGPARAMS& params, int master,
                  const EXARRAY<GLYPH*>* glyphs);

  // ---- pictures (glyphraster.cpp) ----
  // A point of the monochrome outline: x, y in 26.6 pixels (y down), kind
  // kMonoOn, kMonoStart (first point of a contour) or kMonoConic.
  using MONOPOINT = ::MONOPOINT;
  enum : uint16 {
    kMonoOn = MONOPOINT::kOn,
    kMonoStart = MONOPOINT::kStart,
    kMonoConic = MONOPOINT::kConic
  };
  // Appends the glyph's mapped points; cubic curves become at most
  // curveSteps chords (30 and fewer).
  static void ToMonoPoints(const VIEWXFORM* view, const GLYPH* g, std::vector<MONOPOINT>* out,
                           int curveSteps = 30);
  // The map (26.6, y down) with which a picture of w x h pixels shows g:
  // all masters blended evenly, fitted with the font's em size.
  static void PictureMap(const GLYPH* g, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                         SCREENMAP* map);
  // A new monochrome picture of size.x x size.y pixels: rows of
  // ((w + 15) / 16) * 2 bytes, top row first, most significant bit first, a
  // set bit paper. All paper for an empty glyph; null when memory fails.
  HEAPBYTES RenderMono(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em);
  // Stores an eight-level picture as the glyph's cell picture: three planes
  // of the monochrome layout, plane k of weight 2^k, level 7 paper.
  void RenderGrayCell(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em);
  // The level 0 (ink) .. 7 (paper) of a coverage value 0..255.
  static int GrayLevel(int coverage);
  // Renders the glyph's cell picture for the size (eight-level with
  // "ChartStyle" bit 0x800, else monochrome), keyed by the size; the glyph
  // keeps it.
  uint8* CellImage(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em);
  // An n x n anti-aliased picture of the glyph, tinted by its mark, blue
  // at 128 when highlighted, with a raised border; null for a glyph with
  // neither nodes nor components.
  QImage GlyphThumbnail(const EXARRAY<GLYPH*>* glyphs, int em, bool highlight, int n);
  // Replaces the glyph's background image by its outline (the source's
  // master or blend) at a / b pixels per font unit, placed over its bounds.
  void CreateBackground(const VIEWXFORM* source, int a, const EXARRAY<GLYPH*>* glyphs, int b);

  // ---- fills (glyphfill.cpp) ----
  // Flags bit 1: always build a path. A null pen is the null pen with the
  // smooth outline, else pen 7; a null brush the black one.
  void FillGlyph(const VIEWXFORM* view, CANVAS* canvas, HPEN pen, HBRUSH brush,
                 const EXARRAY<GLYPH*>* glyphs, double slant, int flags);
  // Anti-aliased through the raster pool into the canvas's pixel view
  // (grabbed when missing and left grabbed), or pixel by pixel in black
  // without a buffer.
  void FillGlyphAA(const VIEWXFORM* view, CANVAS* canvas, COLORREF colour,
                   const EXARRAY<GLYPH*>* glyphs, double slant);
  // A 1-bit picture (rows padded to 16 bits, 0 = ink) of the glyph filled
  // black; the byte count, 0 for an empty glyph (box size cleared then).
  int FillToMonoBits(const VIEWXFORM* view, std::vector<uint8>* out, SRECT* box, bool fixedWidth,
                     const EXARRAY<GLYPH*>* glyphs, double slant);
  // A new monochrome bitmap of the glyph filled black (0 bits ink, 1 bits
  // paper) as the view shows it, and in box its screen box relative to the
  // map's origin; null without a glyph or for an empty one.
  std::unique_ptr<GdiBitmap> RenderToBitmap(const VIEWXFORM* view, SRECT* box,
                                            const EXARRAY<GLYPH*>* glyphs, double slant);
  // A colour bitmap of the glyph filled anti-aliased in black on white,
  // sized to its full bounds grown by one pixel at the left and top; null
  // without a glyph or for an empty one.
  std::unique_ptr<GdiBitmap> FillToBitmap(const VIEWXFORM* view, SRECT* box, const EXARRAY<GLYPH*>* glyphs,
                       double slant);
  // Readies a copy for rendering: no hints, the real outline, components
  // merged in, the mask when asked for and the outline is empty.
  static void PrepareGlyph(const VIEWXFORM* view, GLYPH* copy, const EXARRAY<GLYPH*>* glyphs,
                           bool useMask);
  // The smooth rasteriser's outline: 26.6 points, tags (1 on-curve, 2
  // cubic control, 0 conic control) and contour ends.
  struct GRAYOUTLINE {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
  };
  // Appends the glyph's outline mapped through the view; grows box (26.6
  // when the view's map is) by every point. A clip box turns the curves
  // whose control box misses it into lines.
  static void ToGrayOutline(const VIEWXFORM* view, const GLYPH* g, GRAYOUTLINE* out, IRECT* box,
                            const IRECT* clip, double slant = 0.0);
  // Renders the outline (26.6, y up) into a w x h coverage map of 256
  // levels, row 0 at the bottom; false when the raster pool refuses.
  static bool RenderCoverage(GRAYOUTLINE* outline, int w, int h, std::vector<unsigned char>* coverage);

  // ---- reference lines (glyphlayers.cpp); each reads its own flag ----
  void DrawGrid(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect);
  // The font's x-height, ascender, descender and caps height of the shown
  // master (blended for a blending view), and its measurement height.
  void DrawVerticalMetrics(const VIEWXFORM* view, CANVAS* canvas, const FONT* font,
                           const GRECT& rect);
  // The font's blue value pairs, then its other blues, as checkered bands.
  void DrawZones(const VIEWXFORM* view, CANVAS* canvas, const FONT* font, const GRECT& rect);
  // The em square above the glyph's vertical offset with its centre lines
  // and inscribed circle; the caller decides by the "PaintJapanese" option.
  void DrawEmBox(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect, int unitsPerEm);
  void DrawMetrics(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect);
  // pen null: pen 9 (the font's guides pass pen 11).
  void DrawGuides(const VIEWXFORM* view, CANVAS* canvas, const GLYPHGUIDES* guides, HPEN pen,
                  const GRECT& rect);
  void DrawHints(const VIEWXFORM* view, CANVAS* canvas, const GLYPHHINTS* hints, HPEN pen,
                 const GRECT& rect);
  // Every hint link but the ones the hint tools edit (flag 0x10000 without
  // 0x2000000), against the glyph's real outline.
  void DrawLinks(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect);
  // One link of outline as a hint band with the curve between its nodes.
  void DrawLink(const VIEWXFORM* view, CANVAS* canvas, const HLINK& link, int dir,
                const GRECT& rect, const CONTOUR* outline);
  // Screen points p and q joined by the link's S curve (dir 1 vertical, 2
  // horizontal).
  void DrawLinkCurve(const VIEWXFORM* view, CANVAS* canvas, const IPOINT& p, const IPOINT& q,
                     int dir);
  // edges: -1 both, 0 the first, 1 the second.
  void DrawHintBand(const VIEWXFORM* view, CANVAS* canvas, const SHINT& hint, int dir,
                    const GRECT& rect, bool ghost, int edges, uint32 rop);
  // The note icon with its top-left corner at point, held inside bounds.
  static void DrawNoteMark(CANVAS* canvas, const GLYPH* g, const GRECT* bounds, GPOINT point);

  // ---- companion layers (glyphlayers.cpp) ----
  // The glyph's 1-bit background picture stretched over its placement box.
  void DrawBackgroundImage(const VIEWXFORM* view, CANVAS* canvas);
  // The font's template outline (one master) behind the glyph.
  void DrawTemplate(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* templ);
  // A pointer at every outline-check finding of the glyph.
  void DrawCheckMarks(const VIEWXFORM* view, CANVAS* canvas);
  // The glyph's mask outline with its contour starts numbered.
  void DrawMask(const VIEWXFORM* view, CANVAS* canvas);
  void DrawAnchors(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect);
  // pen null: pen 4.
  void DrawCarets(const VIEWXFORM* view, CANVAS* canvas, HPEN pen, const GRECT& rect);

  // ---- tool overlays (glyphlayers.cpp); the highlights draw in XOR ----
  void DrawDirections(const VIEWXFORM* view, CANVAS* canvas, HPEN pen);
  void DrawStartPoints(const VIEWXFORM* view, CANVAS* canvas, int flags);
  // Nodes first..last redrawn in one pen (null: pen 16), their contours
  // closed where the range reaches a contour's end.
  void DrawNodeRange(const VIEWXFORM* view, CANVAS* canvas, int first, int last, HPEN pen);
  void DrawHighlightItem(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect);
  void HighlightNode(const VIEWXFORM* view, CANVAS* canvas, int node);
  void HighlightAnchor(const VIEWXFORM* view, CANVAS* canvas, int index);
  void HighlightLink(const VIEWXFORM* view, CANVAS* canvas, int dir, int index, const GRECT& rect);
  void HighlightHint(const VIEWXFORM* view, CANVAS* canvas, int dir, int index, const GRECT& rect);
  void HighlightGuide(const VIEWXFORM* view, CANVAS* canvas, int dir, int index,
                      const GRECT& rect);
  void HighlightBand(const VIEWXFORM* view, CANVAS* canvas, int dir, int e0, int e1,
                     const GRECT& rect);

  // ---- the glyph view's paint order over the layers ----
  // Two conditions differ between the glyph view and the generic order:
  // which glyphs get the (3, 3) icon, and when the fill is anti-aliased.
  struct PAINT_RULES {
    bool iconForTrueTypeData = false;  // else: for a glyph with a mask outline
    bool smoothFillWhenSmoothOutline = false;  // else: never (the NT family rule)
    bool antiAliasingOff = false;      // the process-wide switch
  };
  // font (may be null) gives the components' glyphs, the font guides, the
  // vertical metrics, zones, units per em and the template outline.
  void PaintGlyphView(VIEWXFORM* view, CANVAS* canvas, const FONT* font, const GRECT& rect,
                      double slant, const PAINT_RULES& rules);
  // When set, PaintGlyphView writes down each layer it asks for, in order
  // (the icon and the fill with the choice it made), so that the order can
  // be checked apart from the pixels.
  std::function<void(const char* layer)> layerLog;

  // The colour of master i (0..15) in DrawMasters.
  static COLORREF MasterColour(int i);
  // Shows an interpolated instance: weights whose shown master is not
  // exactly 1.0 (a blending view counts as one).
  static bool ShowsInstance(const VIEWXFORM* view);

 private:
  // The glyph's nodes for the view's master or blend, sheared by slant, in
  // font units, as a one-master outline.
  void BuildWorkOutline(const VIEWXFORM* view, double slant, CONTOUR* out) const;
  void Marker(CANVAS* canvas, int x, int y, int column, bool onPrevious);
  // The glyph's components, one level deep, in the view's master: with the
  // given pen, else in the component colour.
  void OutlineComponents(const VIEWXFORM* view, CANVAS* canvas, HPEN givenPen,
                         const EXARRAY<GLYPH*>* glyphs, double slant);
  friend struct OUTLINE_PASS;
  // The segments of the glyph's echo (its outline before a drag) that differ
  // from the working outline.
  void DrawEcho(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* work, double slant);
  // The outline links refer to: the real one, parked in the mask slot while
  // the mask is edited.
  const CONTOUR* LinkOutline() const;
};

// The placeholder value a metrics import gives the pairs it adds for
// automatic kerning.
constexpr int16 kKerningPlaceholder = 32767;
// The reference distance of the automatic kerning of a metrics import: a
// tenth of the master's average width over the capitals, else over all
// glyphs, else half the em.
int ImportKerningDistance(const FONT* font, int master);
// Kerns every pair of the master that holds the placeholder, glyph by glyph
// (keep fraction 0, minimum 10, no positive values); step(glyph) is asked
// before each glyph and false stops the run. Then every pair of the master
// still at the placeholder (unmeasurable, or not reached) is removed, so
// that no placeholder reaches a window or a generated font. Answers the
// pairs measured.
int AutoKernPlaceholderPairs(FONT* font, int master, int distance,
                             const std::function<bool(int32)>& step);
