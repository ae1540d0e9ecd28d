// The metrics window's printout: the glyphs of the line, filled at the
// window's point size (128 points when the line is fitted to the window),
// wrapped into rows over as many pages as they need, with the metrics, the
// kerning values or the underline marked under each glyph by the mode.
#pragma once

#include <QString>

#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"
#include "ui/printchart.h"

class FONT;
class QWidget;
class WPREVIEW;

class CPreviewPrint : public CPrintChart {
 public:
  explicit CPreviewPrint(WPREVIEW* view);

  SCREENMAP map{0, 0, 1.0, -1.0};
  WEIGHTVECTOR weights;
  VIEWXFORM print;
  WPREVIEW* view = nullptr;
  int upm = 1000;
  int lineHeight = 1333;
  int nextGlyph = 0;

  void SetupLayout() override;
  void CalcLayout() override;
  void DrawHeader(const GRECT& rect, int page) override;
  void DrawBody(const GRECT& rect) override;
  QString GetJobTitle() override;

 private:
  // Lays out (and with draw, prints) the cells from nextGlyph into the body
  // rectangle; false when the page filled up before the last cell.
  bool Layout(const GRECT& r, bool draw);
  FONT* Font() const;
};

// The Print command: true when printed.
bool PrintPreviewLine(WPREVIEW* view, QWidget* parent);
