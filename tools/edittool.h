// EDITTOOL: the glyph view's main tool. One class serves eleven modes; the
// mode (EditMode) is one value shared by the edit tools of every glyph
// window. Here: the record, construction, cursors, keys with arrow-key
// nudging, the mode commands and the status coordinates. Its mouse work
// comes with the edit tool's press, drag and menu handling; until then the
// mouse keeps the base behaviour.
#pragma once

#include <vector>

#include "model/exarray.h"
#include "tools/tool.h"

class CONTOUR;
struct NODE;

// The edit modes.
enum : int {
  EDITMODE_EDIT = 0,
  EDITMODE_CORNER = 1,
  EDITMODE_CURVE = 2,
  EDITMODE_TANGENT = 3,
  EDITMODE_DRAWING = 4,
  EDITMODE_KNIFE = 5,
  EDITMODE_ERASE = 6,
  EDITMODE_MAGICWAND = 7,
  EDITMODE_SCALE = 8,
  EDITMODE_ROTATE = 9,
  EDITMODE_SLANT = 10,
};

// The edit mode of every edit tool (0 when the program starts).
extern int32 EditMode;

// The command of an edit mode, and the mode of a command (-1 for none).
int EditModeCommand(int mode);
int EditModeOfCommand(int command);

class EDITTOOL : public TOOL {
 public:
  EDITTOOL(CEditWnd* view, TOOL* parent);
  ~EDITTOOL() override;

  void LoadCursor() override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  void KeyUp(int key, int repeat, uint32 flags) override;
  void OnGlyphChanged() override;
  int OnMouseWheel(uint32 wparam, uint16 delta, int x, int y) override;
  void OnFrameActivate(int active) override;
  void SetCursor() override;
  void OnCommand(int id, int arg) override;
  void Cancel() override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return 22002; }

  // Moves the selection, or the current element, by (dx, dy) font units;
  // flags 2: Ctrl.
  void NudgeSelection(int dx, int dy, int flags);

  // The situation cursor for the pointer at p (view pixels): an index into
  // cursors, or -1 for the tool cursor.
  int SituationCursor(GPOINT p);

  SPOINT currentPoint;
  SPOINT startPoint;
  SPOINT referencePoint;
  SPOINT pressPoint;
  int32 firstMove = 0;
  int32 movingSelection = 0;
  GPOINT menuPoint;
  int32 undoTaken = 0;
  std::vector<QCursor> cursors;  // the 24 situation cursors
  int32 lastHitNode = -1;
  int32 lastHitPart = 0;
  double lastHitT = 1.0;
  NODE* drawNode = nullptr;
  SPOINT drawHandle;
  CONTOUR* snapshot = nullptr;  // owned
  EXARRAY<int32> snapTargets;
  int32 altConverted = 0;
  int32 situation = -1;  // the situation cursor shown, -1 the tool cursor

  // The TOOL record's spare fields as the edit tool names them.
  int32& nudgeActive() { return reserved1; }
  int32& savedMenuKind() { return reserved2[1]; }
  int32& menuKind() { return reserved2[2]; }
  int32& menuIndex() { return reserved3; }

  // The situation cursors' resource numbers, by index.
  static const int kSituationCursors[24];

 private:
  void StepElement(int delta);
  void TabElement(bool shift);
  bool OutlineLocked() const;
};
