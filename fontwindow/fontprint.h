// The font window's printouts: the glyph chart (16 cells a row from the row
// of the first cell that holds a glyph to the chart's last cell, each with
// its caption, glyph index and picture) or the selected glyphs in detail
// (two a row, each with its picture, name, codes, counts, note, box and
// side bearings).
#pragma once

#include <cstdint>

#include "ui/printchart.h"

class FONT;
class GLYPH;

class CFontPrint : public CPrintChart {
 public:
  explicit CFontPrint(FONT* font);

  FONT* font = nullptr;
  int firstCell = 0;  // a multiple of 16
  // The chart's caption kind: 0 name, 1 Unicode, 2 glyph index, 3 advance
  // width, 5 hexadecimal, 6 octal, 7 character, others decimal.
  int captionMode = 0;
  int detail = 1;  // 0 the glyph chart, 1 the selected glyphs in detail

  // Sets the chart up before PrintChart. In detail mode the cells are those
  // whose bit is set in selection (selectionCells cells long).
  void PrepareChart(const uint32_t* selectionBits = nullptr, int selectionBitCount = 0);

  // The caption of chart cell k.
  QString CellCaption(int k) const;

  void SetupLayout() override;
  void DrawHeader(const GRECT& rect, int page) override;
  void DrawCell(const GRECT& rect, int column, int row, int cell, int page) override;
  QString GetJobTitle() override { return QStringLiteral("Korvane Font Printout"); }

 private:
  void DrawGlyph(GLYPH* g, const GRECT& box, GRECT* originBox);
  void DrawChartCell(const GRECT& c, int column, int row, int k, GLYPH* g);
  void DrawDetailCell(const GRECT& c, int k, GLYPH* g);
};
