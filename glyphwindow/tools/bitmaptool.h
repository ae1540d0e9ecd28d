// BITMAPTOOL ("Position Bitmap"): moves the glyph's background picture and
// scales it by its corners, nudges it with the arrow keys, fits it to the
// glyph, copies, pastes and deletes it. Every change of the tool's life
// shares one undo step.
#pragma once

#include "model/geometry.h"
#include "platform/messages.h"
#include "glyphwindow/tools/tool.h"

class BITMAPTOOL : public TOOL {
 public:
  BITMAPTOOL(CEditWnd* view, TOOL* parent);
  ~BITMAPTOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32, int, int) override { Apply(); }
  void RButtonDown(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32, int, int) override { return 1; }
  void KeyDown(int key, int repeat, uint32 flags) override;
  void OnMasterChanged() override;
  void Nudge(int dx, int dy, int flags) override;
  void Paint(CANVAS* canvas) override;
  void Finish() override;
  void OnCommand(int id, int arg) override;
  void Apply() override;
  void Cancel() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int OnFrameCommand(uint32 wparam, int code, void* control) override;
  int UpdateFrameCommand(int id, int* enable, int* check) override;
  void ShowContextMenu(int x, int y) override;
  int GetHelpStringId() override { return IDS_HELP_BITMAP; }

  void SyncBoxes() { workBox = storedBox; }
  void DrawFrame(CANVAS* canvas);
  // What a press grabs: a corner of the box (x min or x max with y min or
  // y max), the inside or nothing.
  enum Handle : int32 {
    kHandleNone = -1,
    kHandleMinMin = 0,
    kHandleMinMax = 1,
    kHandleMaxMin = 2,
    kHandleMaxMax = 3,
    kHandleInside = 4,
  };
  int HitTestHandles(int x, int y);
  void DragHandle(int handle, uint32 flags, int x, int y);

  SRECT storedBox;  // empty until the constructor reads the glyph
  SRECT workBox;
  int32 master = 0;
  int32 dragHandle = kHandleNone;
  int32 undoRecorded = 0;
  int32 undoKind = UNDOKIND_OBJECTTOOL;
  SPOINT grabOffset;

 private:
  void RecordUndo();
  void FitToInk();
  void DeletePicture();
  void PastePicture();
  static bool HasGlyph(BITMAPTOOL& t, int);
  static const CommandTable<BITMAPTOOL>& Commands();
  static const CommandTable<BITMAPTOOL>& FrameCommands();
  // The box's screen rectangle, normalised.
  GRECT ScreenBox(const SRECT& box) const;
  // Stores the working box in the glyph, and repaints the old and new area.
  void Store(const SRECT& before);
  int32 stepsAtSnapshot_ = 0;
};
