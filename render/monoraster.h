// Monochrome glyph pictures without a window: the glyph fitted into a
// w x h picture as the font window's cells show it (every master blended
// evenly, the em band of the font filling the height) and scan-converted by
// FreeType's monochrome rasteriser from the raster pool. The cell pictures,
// the glyph templates and the scripting glyph's Rasterize all come here, so
// a glyph looks the same in each.
#pragma once

#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/heapbytes.h"

class GLYPH;
class WEIGHTVECTOR;
struct SCREENMAP;
struct VIEWXFORM;

// A point of the monochrome outline: x, y in 26.6 pixels (y down) and its
// kind: kOn, kStart (the first point of a contour) or kConic.
struct MONOPOINT {
  enum : uint16 { kOn = 1, kStart = 0x11, kConic = 2 };
  int32 x, y;
  uint16 kind;
};

// Readies a copy of a glyph for rendering: no hints, the real outline,
// components merged in (dropped without a glyph list), the mask when asked
// for and the outline is empty, open contours closed unless the options
// leave them unfilled.
void PrepareGlyphForPicture(GLYPH* copy, const EXARRAY<GLYPH*>* glyphs, bool useMask);

// Sets up the view of a picture of w x h pixels on a prepared copy: equal
// weights over every master, the glyph fitted with factor 100 and the
// font's em size so that the glyphs of one font share one scale; the map
// in 26.6.
void SetUpPictureView(GLYPH* copy, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                      SCREENMAP* map, WEIGHTVECTOR* weights, VIEWXFORM* view);

// Appends the glyph's points mapped through the view; cubic curves become
// at most curveSteps chords (30 and fewer).
void MonoOutlinePoints(const VIEWXFORM* view, const GLYPH* g, std::vector<MONOPOINT>* out,
                       int curveSteps = 30);

// The map (26.6, y down) with which a picture of w x h pixels shows g.
void MonoPictureMap(const GLYPH* g, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                    SCREENMAP* map);

// A new picture of size.x x size.y pixels: rows of ((w + 15) / 16) * 2
// bytes, top row first, most significant bit first, a set bit paper. All
// paper for an empty glyph (or before the raster pool is made); null when
// memory fails.
HEAPBYTES RenderMonoPicture(const GLYPH* glyph, SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em);
