// The hand tool and the rectangle tools: one-drag child tools.
//
// HANDTOOL scrolls the view by dragging it, in steps of 2 pixels. BOXTOOL
// drags a rectangle and hands it, in view pixels with top <= bottom, to the
// tool that started it; its subclasses only choose the cursor, the help and
// the result code: ZOOMTOOL (100), SELECTTOOL (1), ERASERECTTOOL (202).
#pragma once

#include "glyphwindow/tools/tool.h"

class HANDTOOL : public TOOL {
 public:
  HANDTOOL(CEditWnd* view, TOOL* parent, int dragging);
  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  int GetHelpStringId() override { return 0; }
  bool Dragging() const { return ownsRightButton != 0; }

  int lastX = 0, lastY = 0;
};

class BOXTOOL : public TOOL {
 public:
  // points: two view points (anchor, current) or null.
  BOXTOOL(CEditWnd* view, TOOL* parent, const GPOINT* points = nullptr, int dragging = 0);
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;

  virtual void ReportResult();
  virtual void OnBoxChanged() {}
  // Inverts the rectangle's frame: drawing twice erases it.
  virtual void DrawBox(CANVAS* canvas);
  virtual int ResultCode() const { return kResultSelectRect; }

  SPOINT anchor;
  SPOINT current;
  SRECT box;  // font units while dragging, view pixels once reported
  int dragging = 0;

 protected:
  // Ends the drag without a result.
  void EndDrag();
};

class ZOOMTOOL : public BOXTOOL {
 public:
  ZOOMTOOL(CEditWnd* view, TOOL* parent);
  void LoadCursor() override;
  void KeyUp(int key, int repeat, uint32 flags) override;
  int GetHelpStringId() override { return IDS_HELP_ZOOM; }
  int ResultCode() const override { return kResultZoomRect; }
  int temporary = 0;  // made with Space and Ctrl down: ends when Space goes up
};

class SELECTTOOL : public BOXTOOL {
 public:
  SELECTTOOL(CEditWnd* view, TOOL* parent, const GPOINT* points = nullptr, int dragging = 0);
  void LoadCursor() override;
  int GetHelpStringId() override { return IDS_HELP_MARQUEE; }
};

class ERASERECTTOOL : public BOXTOOL {
 public:
  ERASERECTTOOL(CEditWnd* view, TOOL* parent, const GPOINT* points);
  void LoadCursor() override;
  int GetHelpStringId() override { return IDS_HELP_ERASE_RECT; }
  int ResultCode() const override { return kResultEraseRect; }
};
