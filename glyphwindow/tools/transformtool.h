// The Transform Selection tool: a frame with seven handles around the
// selected nodes (the whole glyph when none is selected). A corner scales
// from the opposite corner, the top-middle handle slants, the right-middle
// handle rotates around the centre handle (Ctrl exchanges them for a
// rotation and a vertical slant), the centre handle moves the centre and a
// drag inside the frame moves the selection. Every step starts again from
// the outline as it was at the press; all changes share one undo step.
#pragma once

#include <memory>

#include "ui/cursorids.h"
#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "ui/paint/gdi.h"
#include "glyphwindow/tools/tool.h"

class CONTOUR;

class TRANSFORMTOOL : public TOOL {
 public:
  // The handles of the frame, by their index in handles.
  enum Handle {
    kHandleTopLeft = 0,
    kHandleTopRight = 1,
    kHandleBottomRight = 2,
    kHandleBottomLeft = 3,
    kHandleTopMiddle = 4,
    kHandleRightMiddle = 5,
    kHandleCentre = 6,
    kHandleCount = 7,
  };
  // What a press grabbed: a corner (the mode is the corner's handle), the
  // slant or rotation handle, the centre or the inside of the frame.
  enum Mode {
    kIdle = -1,
    kCorner0 = kHandleTopLeft,
    kCorner1 = kHandleTopRight,
    kCorner2 = kHandleBottomRight,
    kCorner3 = kHandleBottomLeft,
    kSlant = 4,
    kRotate = 5,
    kCentre = 6,
    kMove = 7,
    kSlantV = 8,
  };

  TRANSFORMTOOL(CEditWnd* view, TOOL* parent);
  ~TRANSFORMTOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  void KeyUp(int key, int repeat, uint32 flags) override;
  void OnGlyphChanging(int index) override;
  void OnGlyphChanged() override;
  void OnMasterChanged() override;
  void OnGlyphModified() override;
  void Paint(CANVAS* canvas) override;
  void SetCursor() override;
  void Apply() override;
  void Cancel() override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_TRANSFORM; }

  // The Mode a press at a view point starts (kIdle over nothing).
  int HitHandle(int x, int y, bool ctrl);
  // The rotation cursor (3-10 of the cursor table: east, north-east, north,
  // north-west, west, south-west, south, south-east) for a view point seen
  // from the centre handle.
  int RotateCursor(int x, int y) const;
  // The cursor resources by table index.
  static constexpr int kCursors[13] = {
      kCursorTransformCentre, kCursorSizeDiagonalDown, kCursorSizeDiagonalUp,  kCursorRotateEast,
      kCursorRotateNorthEast, kCursorRotateNorth,      kCursorRotateNorthWest, kCursorRotateWest,
      kCursorRotateSouthWest, kCursorRotateSouth,      kCursorRotateSouthEast, kCursorSlantHorizontal,
      kCursorSlantVertical};
  int rotateCursor = 3;

  // The frame in glyph units, by Handle.
  IPOINT handles[kHandleCount];
  IPOINT viewHandles[kHandleCount];
  int mode = kIdle;
  int changed = 0;
  int wholeGlyph = 0;
  double sx = 1.0, sy = 1.0;          // the scale of a corner drag
  double angleA = 0.0, angleB = 1.0;  // (sin, cos) of a rotation; (k0, k1) of a slant

 private:
  void Reset();
  void ComputeFrame(bool recentre);
  void MapHandles();
  void ApplyTransform();
  void RecordUndo();
  void DrawFrame(CANVAS* canvas);
  // The screen area a step repaints: there is no XOR drawing to erase the
  // old frame, so the old frame and outline and the new ones are redrawn.
  void StartInvalid();
  void ExtendInvalid(int l, int t, int r, int b);
  void ExtendInvalidByHandles();
  void InvalidateStep();
  GRECT invalid_{};

  IPOINT pressHandles[kHandleCount];
  int pivot = kHandleRightMiddle;
  int master = 0;
  int applied = 0;
  DPOINT pressDirection;
  IPOINT span, pressOffset, anchor;
  GLYPH* frameGlyph = nullptr;
  int frameIndex = -1;
  std::unique_ptr<CONTOUR> snapshot;
  EXARRAY<int32> points;
  int stepsAtSnapshot_ = 0;
};

void RegisterTransformTools();
