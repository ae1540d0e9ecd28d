// CURVETOOL: the glyph view's Curve tool. Two clicks on one contour (on
// nodes or inside segments) replace the outline between them by one fitted
// cubic; Ctrl or Shift at a click keeps the direction at that end. Every
// curve of the tool's life shares one undo snapshot, which Esc goes back to.
#pragma once

#include "platform/messages.h"
#include "glyphwindow/tools/tool.h"

class CURVETOOL : public TOOL {
 public:
  CURVETOOL(CEditWnd* view, TOOL* parent);
  ~CURVETOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void RButtonDblClk(uint32, int, int) override { Apply(); }
  int WantsRightButton(uint32, int, int) override { return 1; }
  void Paint(CANVAS* canvas) override;
  void Finish() override;
  void Apply() override;
  void Cancel() override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetHelpStringId() override {
    return firstNode < 0 ? IDS_HELP_CURVE_FIRST : IDS_HELP_CURVE_LAST;
  }

  int32 firstNode = -1;
  int32 lastNode = -1;
  double firstParam = 1.0;
  double lastParam = 1.0;
  int32 firstFixed = 0;
  int32 lastFixed = 0;
  int32 changed = 0;
  int32 undoKind = UNDOKIND_OBJECTTOOL;
  int32 master = 0;

 private:
  // Node hit at the view point (a node or a point of the segment ending at
  // it, t = 1 exactly on the node); -1 for a miss or a control point.
  int Hit(int x, int y, double* t);
  // Cell 1 marks a free end, 2 a kept direction.
  void DrawEndMarker(CANVAS* canvas, int node, double t, int cell);
  void MakeCurve();
  int32 stepsAtSnapshot_ = 0;
};
