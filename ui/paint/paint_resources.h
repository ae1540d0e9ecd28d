// The pens, brushes, bitmap strips and fonts that every painter shares,
// addressed by position. Built once by the main frame; painters select them
// but never delete them.
#pragma once

#include <memory>
#include <vector>

#include "model/ownedglobal.h"
#include "ui/paint/gdi.h"

class PAINT_RESOURCES {
 public:
  enum { kPens = 31, kBrushes = 12, kBitmaps = 17, kFonts = 4 };

  // Pens by index: style and colour, or what sets the colour.
  enum : int {
    kPenBlack = 0,
    kPenLightGrey = 1,
    kPenRed = 2,
    kPenDottedDarkGreen = 3,
    kPenDottedLightGrey = 4,
    kPenDashedGrey = 5,
    kPenLightGrey2 = 6,
    kPenGrey = 7,
    kPenWhite = 8,
    kPenDottedYellow = 9,
    kPenDashedGreen = 10,
    kPenDottedCyan = 11,
    kPenSeac = 12,  // option "ColorSeacPen"
    kPenLightRed = 13,
    kPenLightBlue = 14,
    kPenGreen = 15,
    kPenCyan = 16,
    kPenDottedTeal = 17,
    kPenDottedCyan2 = 18,
    kPenMask = 19,  // option "ColorMaskPen"
    kPenTeal = 20,
    kPenDarkCyan = 21,
    kPen3DDarkShadow = 22,  // system colours
    kPenButtonFace = 23,
    kPenButtonShadow = 24,
    kPenButtonHighlight = 25,
    kPenDottedBlack = 26,
    kPenClosepath = 27,  // option "ColorClosepath"
    kPenTemplate = 28,   // option "ColorTemplate"
    kPenEcho = 29,       // option "ColorEcho"
    kPenGrey210 = 30,
  };
  // Brushes by index.
  enum : int {
    kBrushLightYellow = 0,
    kBrushCyan = 1,
    kBrushPaleYellow = 2,
    kBrushOlive = 3,
    kBrushChecker = 4,
    kBrushRed = 5,
    kBrushCyan2 = 6,
    kBrushDarkGrey = 7,
    kBrushHatch = 8,
    kBrushButtonFace = 9,  // system colours
    kBrushButtonShadow = 10,
    kBrushGrey200 = 11,
  };
  // Bitmap strips by index.
  enum : int {
    kStripNodes = 0,
    kStripSquares = 1,
    kStripRulerMarks = 2,
    kStripDigits = 3,
    kStripSmallDigits = 4,
    kStripMetricsMarkers = 5,
    kStripPointMarkers = 6,
    kStripReplaceIcon = 7,
    kStripNodeMarkers = 8,
    kStripToolPoints = 9,
    kStripCornerMarks = 10,
    kStripLetterTags = 11,
    kStripNoteIcon = 12,
    kStripDottedCross = 13,
    kStripCrossMarks = 14,
    kStripSmallMarks = 15,
    // The metrics line view's cells: 9 x 15 handles at x 0 (kerning), 9
    // (right edge) and 18 (left edge), 4 x 12 advance brackets at 27 and 33,
    // the 13 x 12 class marker at 45, 9 x 8 table row labels at 63 + 9j.
    kStripMetricsLine = 16,
  };
  // Fonts by index: face and pixel height.
  enum : int {
    kFontSmall8 = 0,  // "Small Fonts"
    kFontSmall12 = 1,
    kFontSansSerif8 = 2,  // "MS Sans Serif"
    kFontSmall10 = 3,
  };

  // Builds everything from the options record of the moment (g_options; the
  // defaults when there is none).
  PAINT_RESOURCES();
  ~PAINT_RESOURCES();
  PAINT_RESOURCES(const PAINT_RESOURCES&) = delete;
  PAINT_RESOURCES& operator=(const PAINT_RESOURCES&) = delete;

  // Entries by index. An index at or past the end grows the table with null
  // entries and yields null (nothing is drawn with it); a negative one
  // yields null.
  HPEN Pen(int i);
  HBRUSH Brush(int i);
  HBITMAP Bitmap(int i);
  HFONT Font(int i);
  int PenCount() const { return int(pens_.size()); }

  // Remakes brushes 9 and 10 and pens 22 to 25 from the current system
  // colours, in place.
  void OnSysColorChange();
  // Replaces pens 12, 19, 27, 28, 29 and strip 0 from the options record (the
  // edit options page calls it after a change).
  void OnOptionsChanged();

  COLORREF darkGrey;
  COLORREF lightGrey;

 private:
  template <typename T>
  static T* Grow(std::vector<std::unique_ptr<T>>& table, int i);
  std::vector<std::unique_ptr<GdiPen>> pens_;
  std::vector<std::unique_ptr<GdiBitmap>> bitmaps_;
  std::vector<std::unique_ptr<GdiBrush>> brushes_;
  std::vector<std::unique_ptr<GdiFont>> fonts_;
};

// The one instance, set by the main frame; null before.
extern PAINT_RESOURCES* g_paintResources;
// Owns the instance the process made for g_paintResources; freed by reset()
// (while the application object still lives: the tables hold Qt paint
// objects) or when the process ends.
extern OWNED_GLOBAL<PAINT_RESOURCES> g_ownedPaintResources;
