// Modes in which every click on a contour does one thing to it: Reverse
// Contours (INVERTTOOL) and Set Startpoints (STARTPOINTTOOL), on the common
// ONECLICKTOOL that hit-tests the click and takes the mode's one undo
// snapshot at the first click that hits the outline.
#pragma once

#include "glyphwindow/tools/tool.h"

class ONECLICKTOOL : public TOOL {
 public:
  ONECLICKTOOL(CEditWnd* view, TOOL* parent);

  // Nonzero when the glyph changed.
  virtual int LeftClick(int node, int part, double t, int x, int y);
  virtual int RightClick(int node, int part, double t, int x, int y);
  virtual void EndDisplay();

  void LButtonDown(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void Apply() override;
  void Cancel() override;
  void Finish() override;

  int32 undoKind = 0;
  int32 changed = 0;
  int32 closing = 0;

 protected:
  // The outline hit at the view point and the first-time snapshot; -1 when
  // the click misses the outline.
  int HitAndSnapshot(int x, int y, int* part, double* t);
  int32 stepsAtSnapshot_ = 0;
};

class INVERTTOOL : public ONECLICKTOOL {
 public:
  INVERTTOOL(CEditWnd* view, TOOL* parent);
  ~INVERTTOOL() override;

  int LeftClick(int node, int part, double t, int x, int y) override;
  void EndDisplay() override;
  void LoadCursor() override;
  void LButtonDblClk(uint32 flags, int x, int y) override { Apply(); }
  int WantsRightButton(uint32, int, int) override { return 1; }
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void Paint(CANVAS* canvas) override;
  int GetHelpStringId() override { return IDS_HELP_REVERSE; }
};

class STARTPOINTTOOL : public ONECLICKTOOL {
 public:
  STARTPOINTTOOL(CEditWnd* view, TOOL* parent);
  ~STARTPOINTTOOL() override;

  int LeftClick(int node, int part, double t, int x, int y) override;
  int RightClick(int node, int part, double t, int x, int y) override;
  void EndDisplay() override;
  void LoadCursor() override;
  void LButtonDblClk(uint32 flags, int x, int y) override { Apply(); }
  int WantsRightButton(uint32, int, int) override { return 1; }
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void OnCommand(int id, int arg) override;
  void OnExitMenuLoop() override;
  void Paint(CANVAS* canvas) override;
  int GetHelpStringId() override { return IDS_HELP_STARTPOINT; }

  uint32 savedLayers = 0;
  uint32 setLayers = 0;
  int32 menuNode = -1;
  int32 lastContour = 0;
  int32 menuContour = 0;
  int32 rangeFirst = -1, rangeLast = -1;

 private:
  void MoveContour(int id, int target);
  static const CommandTable<STARTPOINTTOOL>& Commands();
};
