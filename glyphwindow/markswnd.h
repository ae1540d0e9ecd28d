// CMarksWnd: the small strip at the right end of the glyph window's
// horizontal ruler with three state icons of the shown glyph: its TrueType
// hinting, the validity of its Type 1 hints and the state of its mask. It
// takes no input; the window repaints it when the glyph or its data change.
#pragma once

#include "ui/paint/gdiwindow.h"

class CCompleteEditFrame;
class GLYPH;

class CMarksWnd : public GdiWindow {
 public:
  static constexpr int kWidth = 37;
  static constexpr int kIcon = 11;

  CMarksWnd(CCompleteEditFrame* frame, QWidget* parent);
  ~CMarksWnd() override;

  // The rows (0, 11 or 22 of the icon picture) the glyph's three icons are
  // drawn from: TrueType hinting, hints, mask. All 0 without a glyph.
  static void IconRows(const GLYPH* glyph, int rows[3]);

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  CCompleteEditFrame* frame_;
  std::unique_ptr<GdiBitmap> icons_;
};
