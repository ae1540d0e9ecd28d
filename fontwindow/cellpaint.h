// The parts of a glyph cell that every cell window draws the same way: the
// font window's chart and the glyph window's glyphs bar. Each window keeps
// its own frame, colours and marks; the caption text, the glyph's cached
// picture and the picture of an empty code cell come from here.
#pragma once

#include <QFont>
#include <QString>

#include "model/base.h"
#include "ui/paint/gdi.h"

class CANVAS;
struct CHARTFONT;
class CPaintData;
class FONT;
class GLYPH;

// The caption and the template font of the cell windows, from the options
// (their defaults without options).
void ReadChartFonts(CHARTFONT* caption, CHARTFONT* templ);

// Caption kinds: 0 name, 1 Unicode, 2 glyph index, 3 blended advance, 4
// decimal, 5 hexadecimal, 6 octal code of the cell, 7 the cell's character.
// "***" where the cell has no such value.
QString CellCaptionText(FONT* font, int cell, int kind);

// The character the ANSI caption shows where text is drawn as wide
// characters: the cell's Unicode in the Unicode chart modes, else the code;
// empty when there is none.
QString CellCharacter(FONT* font, int cell);

// The Unicode value of a code cell through the font's current encoding
// (0xFFFF for none).
int CellEncodingUnicode(const FONT* font, int cell);

// The cell's frame (top, right and bottom edges: the left one is the
// neighbour's right), the top in top and the others in sides; a null pen
// keeps the one selected. Returns what is inside the frame.
GRECT PaintCellFrame(CANVAS& canvas, const GRECT& rect, HPEN top, HPEN sides);

// The caption band at the top of work, captionHeight high, with the rule
// below it in the frame pen (the active one for the current or selected
// cell). Returns the band; the space below the rule is the picture's.
GRECT PaintCaptionBand(CANVAS& canvas, CPaintData* kit, const GRECT& work, int captionHeight, bool active);

// The caption text centred in box, in the caption font, in ink on an opaque
// back and clipped to the box.
void PaintCaptionText(CANVAS& canvas, CPaintData* kit, const GRECT& box, const QString& text,
                      const QFont& font, COLORREF ink, COLORREF back);

// The picture's paper: blue for the selected (dark for the current one too),
// black for the current one, else the glyph's mark colour or white.
COLORREF CellPaper(bool selected, bool current, const GLYPH* glyph);

// What a picture is drawn at: the sample size index (0..4), its size in
// pixels and whether it has eight grey levels.
struct CELLLOOK {
  int sampleSize = 2;
  int size = 32;
  bool smooth = false;
};

// The font's cell-picture mode (FONT::chartLook) its cached pictures were
// made in: the sample size index above kChartLookSizeShift, the smoothing
// bit and the made bit; 0 while no picture is made.
enum : int { kChartLookMade = 0x1, kChartLookSmooth = 0x2, kChartLookSizeShift = 2 };

// Draws the glyph's cell picture into pic (size x size from pic's top left,
// clipped to pic) in ink on paper. The glyph's cached picture is made again
// only when it is missing or was made for another size; making it sets the
// font's cell-picture mode and checks the mask against the outline. True
// when a new picture was made.
bool PaintGlyphPicture(CANVAS& canvas, CPaintData* kit, FONT* font, GLYPH* glyph, const GRECT& pic,
                       const CELLLOOK& look, COLORREF ink, COLORREF paper);

// Draws an empty code cell's character into box: with "ChartUseTemplate" its
// 24 x 24 template picture centred, else the character centred in the
// template font, on back in ink. Where there is no picture (no Unicode, no
// template, pictures of 16 pixels and less) or no character the box is
// filled with fill.
void PaintEmptyCodeCell(CANVAS& canvas, CPaintData* kit, FONT* font, int cell, const GRECT& box,
                        const CELLLOOK& look, COLORREF back, COLORREF ink, HBRUSH fill,
                        const QFont& templateFont);

// The marks both cell windows take from the icon strip: the TrueType program
// mark at the picture's bottom right from icon column sx, and the hint state
// mark (a conflict, or valid replacement) at its bottom left.
void PaintProgramMark(CANVAS& canvas, HBITMAP icons, const GRECT& pic, int sx);
void PaintHintStateMark(CANVAS& canvas, HBITMAP icons, const GLYPH* glyph, const GRECT& pic);
