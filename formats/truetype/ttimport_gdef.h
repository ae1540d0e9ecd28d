// The 'GDEF' step of the OpenType open: glyph classes (GlyphClassDef),
// attachment points (AttachList) and ligature carets (LigCaretList) go into
// the glyphs' anchor data.
//
// The table is read whole before anything is applied: a damaged table (an
// offset or a count that leaves the table, a format the reader does not
// know) changes no glyph and is reported through `problem`.
//
// Work budget, linear in the table size and the glyph count: class
// definitions and coverage ranges together name at most 65,536 glyphs (more
// means overlapping ranges: damage), a coverage table names a glyph once,
// and the attachment points and caret values that glyphs may share add up
// to at most 65,536 plus one per table byte; past that the table is damage.
// Point look-ups decode a glyph's outline once per run of look-ups into it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"

class FONT;
class TT_IMPORT;

// Where the point numbers of GDEF attachment points and caret points lie,
// in font units.
class OT_POINT_SOURCE {
 public:
  virtual ~OT_POINT_SOURCE() = default;
  // Point p of glyph g. With phantoms, the point after the glyph's last
  // point is its origin (0, 0) and the next one its advance (advance width
  // of master 0, 0). False when there is no such point.
  virtual bool Point(int32 glyph, int32 p, bool phantoms, IPOINT* at) = 0;
};

// The glyphs' nodes in master 0: node p, or for a glyph with components
// node p of a copy with its components decomposed when the glyph has no
// node p of its own.
std::unique_ptr<OT_POINT_SOURCE> OTNodePoints(FONT* font);

// The TrueType points of the glyphs as the import read them (composites
// resolved), placed and scaled as the import places and scales outlines:
// the numbering GDEF uses in a font with TrueType outlines, whatever the
// import made of the contours (normalised, converted or reversed). The
// context must be the one whose Build filled `font`, and stay alive while
// the source is used.
std::unique_ptr<OT_POINT_SOURCE> TTImportPoints(TT_IMPORT* import, FONT* font);

// Reads the 'GDEF' table `data` into the glyphs of `font`. Coordinates of
// carets are scaled from the file's units per em to the font's. Returns
// true when the table was applied; false, with a line for the user in
// *problem, when it is damaged, and then no glyph has changed.
bool OTReadGDEF(const uint8* data, size_t size, FONT* font, OT_POINT_SOURCE* points,
                std::string* problem);
