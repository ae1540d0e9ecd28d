// ERASETOOL: the glyph view's Erase mode. Dragging erases the nodes under
// the pointer; with Ctrl the drag draws a rectangle whose nodes go at the
// release. One undo step per gesture.
#pragma once

#include "model/geometry.h"
#include "glyphwindow/tools/tool.h"

class ERASETOOL : public TOOL {
 public:
  ERASETOOL(CEditWnd* view, TOOL* parent);

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void KeyDown(int, int, uint32) override {}
  void Paint(CANVAS* canvas) override;
  void SetCursor() override;
  int GetHelpStringId() override { return IDS_HELP_ERASE; }

  bool Dragging() const { return ownsRightButton != 0; }

  int32 rectMode = 0;
  IRECT rect;  // empty until a rectangle starts
  IPOINT anchor, current;

 private:
  void DrawEraseRect(CANVAS* canvas);
  void SetRectMode(int on);
  QCursor rectCursor_;
};
