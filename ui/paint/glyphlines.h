// Glyphs drawn as text rather than as editable outlines: a run of glyphs
// along a line or down a column, a run combined with one chosen glyph
// through matching anchors, one glyph at a list of point sizes, and one
// hinted glyph shaded with coloured subpixels. The first three fill through
// a private copy of the caller's view (the caller's view is left as it is)
// into the canvas's pixel view, which they grab when missing and leave
// grabbed for the caller to write back.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "model/base.h"
#include "ui/paint/canvas.h"
#include "model/viewxform.h"

class FONT;

// One item of a glyph run, font units.
struct GLYPHRUNITEM {
  int32 glyph = 0;        // index into the font's glyph list
  int32 xPlacement = 0;   // moves this glyph only
  int32 yPlacement = 0;
  int32 xAdvance = 0;     // added to the pen after the glyph, beside its advance
  int32 yAdvance = 0;
};

// Where one run item went; written only when the caller passes the array.
struct GLYPHPOSITION {
  int32 glyph = 0;
  int32 left = 0;    // screen x of the glyph's origin as drawn
  int32 right = 0;   // left + the advance in pixels
  int32 lsb = 0;     // font units; kNotMeasured when not measured
  int32 rsb = 0;
  int32 advance = 0;     // the x advance used, font units
  int32 adjustment = 0;  // the item's x advance adjustment
};

// Sidebearing fields that were not measured.
constexpr int32 kNotMeasured = 0xFFFFF;

// Line flags; each painter reads only its own bits.
enum : uint32 {
  kLineBaseline = 0x1,      // dotted baseline
  kLineOrigins = 0x2,       // a small cross at each glyph origin
  kLineArcs = 0x4,          // an arc with an arrowhead over each advance
  kLineRightToLeft = 0x8,
  kLineVertical = 0x10,     // a column when the rectangle is narrower than a third of its height
  kLineMarksAdvanceNothing = 0x20,
  kLineMeasureAtHeight = 0x40,  // sidebearings at the font's measurement height
  kLineNoFill = 0x8000,     // glyph lines: nothing filled; waterfall: the sizes as numbers
};

// The pen x after the last item in font units (the sum of the x advances
// and x adjustments); 0 without font, run or items. skip names the item not
// to fill (-1 none).
int32 DrawGlyphLine(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect,
                    const GLYPHRUNITEM* run, int count, FONT* font, uint32 flags, int skip,
                    GLYPHPOSITION* positions);

// Every item glyph combined with the chosen glyph through anchor `anchor`
// of the chosen glyph and its partner in the item: a chosen mark ("_top")
// goes on each base of the run, a chosen base ("top") takes each mark. The
// pen x after the last item; 0 when the chosen glyph, its anchor data or a
// partner name is missing.
int32 DrawAnchorPreview(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect,
                        const GLYPHRUNITEM* run, int count, FONT* font, int32 chosen,
                        int32 anchor, uint32 flags, GLYPHPOSITION* positions);

// Glyph `glyph` once per point size (at 96 dots per inch), side by side or,
// in a rectangle narrower than half its height, one under the other. The
// pixel x where the pen stopped (side by side) or the last baseline plus
// one step; 0 when it cannot start.
int32 DrawWaterfall(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect, FONT* font,
                    int32 glyph, const uint8* sizes, int sizeCount, uint32 flags);

// Character `code` of the face, hinted at `pixelSize` pixels per em by
// FreeType's TrueType interpreter in its classic (version 35) mode, rendered
// at three times the horizontal resolution and shaded with coloured
// subpixels: fringe 0 greys, 100 full colour. The pen (in and out) is on
// the baseline; its x moves by the glyph's advance when the glyph was drawn.
void DrawTrueTypeGlyph(CANVAS* canvas, FT_Face face, int pixelSize, GPOINT* pen, uint32 code,
                       int fringe);
