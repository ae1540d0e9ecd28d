// The pens, brushes, bitmap strips and fonts that every painter shares,
// addressed by position. Built once by the main frame; painters select them
// but never delete them.
#pragma once

#include <vector>

#include "render/qt/gdi.h"

class PAINT_RESOURCES {
 public:
  enum { kPens = 31, kBrushes = 12, kBitmaps = 16, kFonts = 4 };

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
  static T Grow(std::vector<T>& table, int i);
  std::vector<HPEN> pens_;
  std::vector<HBITMAP> bitmaps_;
  std::vector<HBRUSH> brushes_;
  std::vector<HFONT> fonts_;
};

// The one instance, set by the main frame; null before.
extern PAINT_RESOURCES* g_paintResources;
