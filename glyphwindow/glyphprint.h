// CGlyphPrint: the glyph window's one-page printout of what its view shows:
// a header band with the title, the date, the glyph's cell and font and its
// name, and below it the visible part of the glyph with the view's layers,
// scaled to the page with equal scales.
#pragma once

#include "ui/printchart.h"
#include "model/geometry.h"
#include "model/screenmap.h"
#include "model/viewxform.h"

class CCompleteEditFrame;
class FONT;
class GLYPH;

class CGlyphPrint : public CPrintChart {
 public:
  // visible: the view's area in font units.
  CGlyphPrint(GLYPH* glyph, FONT* font, int glyphIndex, const IRECT& visible);

  SCREENMAP map{0, 0, 1.0, 1.0};
  VIEWXFORM view;
  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  int glyphIndex = -1;
  IRECT visible;

  void SetupLayout() override;
  void DrawHeader(const GRECT& rect, int page) override;
  void DrawBody(const GRECT& rect) override;
  QString GetJobTitle() override;
  // The cell that shows the glyph (-1 when none).
  virtual int CellOfGlyph(int index) const;
};

// The glyph window's Print command: the view's glyph and visible area on
// one page. False when nothing was printed.
bool PrintGlyphWindow(CCompleteEditFrame* frame);
