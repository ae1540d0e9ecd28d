// SEACTOOL: the component tool (Edit Composite). It edits one component of
// the glyph at a time: a frame with handles around it moves the component
// or scales it by a corner, the arrow keys nudge it, Tab and Page Up/Down
// step through the components, and its context menu decomposes, deletes,
// mirrors, resets, reorders and copies metrics or anchors from the
// referenced glyph. Only the viewed master's shift and scale change (master
// 0 in a view of a blended instance).
#pragma once

#include "ui/cursorids.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "glyphwindow/tools/tool.h"

class SEACTOOL : public TOOL {
 public:
  // index: the component (below 0: the first); start: the view point of the
  // press that starts moving it at once, or null.
  SEACTOOL(CEditWnd* view, TOOL* parent, int index, const GPOINT* start);
  ~SEACTOOL() override;

  void GetStatusText(char* text, int size) override;
  void LoadCursor() override { UseCursor(kCursorBitmapTool); }
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  int WantsRightButton(uint32, int, int) override { return 1; }
  void OnGlyphChanging(int) override {}
  void OnGlyphChanged() override { Apply(); }
  void OnMasterChanged() override;
  void OnGlyphModified() override;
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
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_COMPONENT; }

  void MeasureBase();
  void UpdateFrame();
  void FrameToRecord();
  // What a press grabs: a corner of the frame (x0 or x1 with y0 or y1),
  // the whole component or its shift point.
  enum DragMode : int32 {
    kDragNone = -1,
    kDragCornerX0Y0 = 0,
    kDragCornerX0Y1 = 1,
    kDragCornerX1Y0 = 2,
    kDragCornerX1Y1 = 3,
    kDragMove = 4,
    kDragShiftPoint = 5,
  };
  // The DragMode of a press at the view point (x, y).
  int HitHandle(int x, int y);
  void DragHandle(int mode, uint32 flags, int x, int y);
  void DrawFrame(CANVAS* canvas);
  void ShowProperties();
  void BeginChange();
  void EndChange();

  int32 index = 0;
  SEACDATA record;
  int16 box[4] = {0, 0, 0, 0};    // the referenced glyph: xmin, ymin, xmax, ymax
  int16 frame[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
  SPOINT shiftPoint;
  SPOINT pressPoint;
  int32 master = 0;
  int32 dragMode = kDragNone;
  int32 mayPick = 1;
  int32 changed = 0;
  int32 undoKind = UNDOKIND_OBJECTTOOL;
  SPOINT grabOffset;

 private:
  // Makes component i the edited one.
  void Select(int i);
  void StartMove(const GPOINT& p);
  void UpdatePropertiesPage();
  // The glyph's component list, or null.
  EXARRAY<SEACDATA>* Components() const;
  // The referenced glyph, or null.
  GLYPH* Base() const;
  void WriteRecord();
  // The undo depth of the glyph after the first change's snapshot.
  int32 undoDepth_ = -1;
  bool closing_ = false;

  static const CommandTable<SEACTOOL>& Commands();
  static const CommandTable<SEACTOOL>& FrameCommands();
  void RemoveComponent(bool decompose);
  void StoreRecord();
  void ResetScale();
  void Mirror(bool horizontal);
  void CopyAnchors();
  void ToFront();
  void CopyMetrics();
};
