// SCREENMAP: glyph coordinates (font units) to device pixels and back, with
// one origin and one scale per axis. The layout is shared with the shape
// primitive plug-in and must stay as it is.
#pragma once

#include "model/base.h"
#include "model/geometry.h"

// A packed point: a signed 16-bit x in the low half, y in the high half.
inline uint32 PackPoint(int32 x, int32 y) {
  return uint32(uint16(uint32(x))) | (uint32(uint16(uint32(y))) << 16);
}
inline int16 PackedX(uint32 p) { return static_cast<int16>(uint16(p & 0xFFFF)); }
inline int16 PackedY(uint32 p) { return static_cast<int16>(uint16(p >> 16)); }

struct SCREENMAP {
  int32 originX;  // device x of glyph x = 0
  int32 originY;  // device y of glyph y = 0
  double scaleX;  // device units per font unit
  double scaleY;  // negative when the device's y axis points down

  int32 ToScreenX(int32 x) const;
  int32 ToScreenY(int32 y) const;
  int32 ToGlyphX(int32 x) const;
  int32 ToGlyphY(int32 y) const;
  IPOINT ToScreen(int32 x, int32 y) const { return IPOINT(ToScreenX(x), ToScreenY(y)); }
  IPOINT ToGlyph(int32 x, int32 y) const { return IPOINT(ToGlyphX(x), ToGlyphY(y)); }
  // Packed points; each result keeps its low 16 bits.
  uint32 ToScreenPacked(uint32 p) const;
  uint32 ToGlyphPacked(uint32 p) const;
  // Converts count points in place (the low 16 bits of count are used).
  void ToScreenPackedArray(uint32* points, int32 count) const;

  // Alignment flags of Fit.
  enum : int32 {
    kAlignRight = 0x01,    // content's right edge at the view's right edge
    kAlignHCenter = 0x02,  // centred horizontally
    kAlignFar = 0x10,      // content's top at the other view edge
    kAlignVCenter = 0x20,  // centred vertically
  };
  // Chooses origin and scales so that content (font units) fits view
  // (pixels). Boxes are {left or xmin, top or ymin, right or xmax, bottom or
  // ymax}. equal: both scales take the smaller; flip: y grows upward on a
  // device whose y points down; xFromY: the x scale follows the y scale.
  void Fit(const IRECT& view, const IRECT& content, bool equal, int32 align, bool flip,
           bool xFromY, double zoom);
};

// Cell size in pixels of the glyph cells for a size index 0..4 (else 32).
int32 GlyphCellSize(int32 index);
