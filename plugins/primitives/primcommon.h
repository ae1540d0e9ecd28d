// What the plug-in's primitives share beyond PRIM_BASE: the drawing
// resources (the outline pen and the handle bitmap) between
// CreateGdiObjects and DeleteGdiObjects, the handles, the box of the control
// points and the name from the plug-in's strings. Everything is drawn
// through the host's PRIM_DC; no drawing object of the host's is made here.
#pragma once

#include "plugins/primitives/handlebitmap.h"
#include "primitives/primbase.h"

class PRIM_COMMON : public PRIM_BASE {
 public:
  // The outline pen: red 0, green 0, blue 192, one pixel wide.
  static constexpr uint32 kPenColour = 0xC00000;
  static constexpr int kPenWidth = 0;

  // nameId: the primitive's name among the plug-in's strings.
  PRIM_COMMON(void* module, uint32 nameId);
  ~PRIM_COMMON() override;

  int GetName(char* buffer, int size) override;
  // Both primitives have a properties dialog.
  int HasProperties() override { return 1; }

  int CreateGdiObjects() override;
  // One handle per control point, centred on its pixel: the cross for point
  // 0, dots for the others; the mask cell ANDed, then the picture cell ORed,
  // so that only the picture's pixels change. Selects the pen.
  void DrawHandles(PRIM_DC* dc) override;
  void DeleteGdiObjects() override;
  // The pixel box of the control points (not of the drawn shape).
  void GetBounds(IRECT* result) override;

 protected:
  // The pen, the hollow brush and the copy-pen mix every shape draws with;
  // false (nothing selected) before CreateGdiObjects.
  bool SelectDrawing(PRIM_DC* dc) const;
  // Glyph-unit sums kept within 32 bits, and a coordinate as an outline
  // stores it (its low 16 bits).
  static int32 Clamp32(int64 v) { return int32(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }
  static int16 Short(int32 v) { return int16(uint16(uint32(v))); }
  // The control point's pixel position.
  IPOINT ScreenPoint(int index) { const IPOINT p = GetPoint(index); return view.ToScreen(p.x, p.y); }

 private:
  struct RESOURCES {
    uint32 penColour = kPenColour;
    int penWidth = kPenWidth;
    PRIM_BITMAP bitmap;
  };
  RESOURCES* Resources() const { return static_cast<RESOURCES*>(drawResources); }
  uint32 nameId_;
};
