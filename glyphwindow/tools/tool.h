// TOOL: the interface every interactive tool of the glyph view implements,
// with the tool stack (a tool remembers the tool that was current when it
// started and hands the view back to it when it finishes), auto-scrolling,
// point clamping, direction constraint, snapping, cursor and status help.
//
// The view owns the tools pushed on it and routes events to the top; a
// tool's Finish hands the view back to the parent and the view's owner
// deletes the tool, so callers re-read the view's current tool after every
// call that may finish it.
#pragma once

#include <QCursor>

#include "ui/stringids.h"
#include "model/base.h"
#include "model/geometry.h"
#include "ui/paint/gdi.h"

class CANVAS;
class CEditWnd;
class GLYPH;
// A tool's commands: ui/desktop/commandtable.h.
template <class T>
class CommandTable;

// The record of UM_TOOLSTATUS: the pointer or a measurement for the
// status-bar coordinate panes.
struct CURSORPOS {
  enum : uint16 { kX = 1, kY = 2, kDX = 4, kDY = 8, kValue1 = 0x10, kValue2 = 0x20, kAll = 0xFF };
  int32 x = 0, y = 0;      // glyph units
  int32 dx = 0, dy = 0;
  int32 refX = 0, refY = 0;  // the glyph's local-coordinates origin
  double value1 = 0, value2 = 0;
  uint16 flags = 0;

  CURSORPOS() = default;
  explicit CURSORPOS(const GLYPH* glyph);
  CURSORPOS(const GLYPH* glyph, SPOINT p, SPOINT q);
  // q with its offset, distance and direction (degrees) from p.
  void SetPoints(const GLYPH* glyph, SPOINT p, SPOINT q);
};

// The value at x of the straight line through (x1, y1) and (x2, y2),
// rounded; y1 when the line is horizontal.
int LerpRound(int y1, int x1, int y2, int x2, int x);

// Cursor of a tool by its resource number.
QCursor ToolCursor(int id);

// The auto-scroll timer of the view.
constexpr int kAutoScrollTimerId = 98;
constexpr int kAutoScrollMs = 100;

class TOOL {
 public:
  TOOL(CEditWnd* view, TOOL* parent);
  virtual ~TOOL();
  TOOL(const TOOL&) = delete;
  TOOL& operator=(const TOOL&) = delete;

  // ---- the operations, in the interface's order ----
  virtual void GetStatusText(char* text, int size);
  virtual void ShowHelp();
  virtual void LoadCursor();
  virtual void LButtonDown(uint32 flags, int x, int y);
  virtual void LButtonUp(uint32 flags, int x, int y);
  virtual void LButtonDblClk(uint32 flags, int x, int y);
  virtual void MouseMove(uint32 flags, int x, int y);
  virtual void RButtonDown(uint32 flags, int x, int y);
  virtual void RButtonUp(uint32 flags, int x, int y);
  virtual void RButtonDblClk(uint32 flags, int x, int y);
  virtual void KeyDown(int key, int repeat, uint32 flags);
  virtual void KeyUp(int key, int repeat, uint32 flags);
  virtual int WantsRightButton(uint32 flags, int x, int y);
  virtual void OnGlyphChanging(int index);
  virtual void OnGlyphChanged();
  // wparam: key flags in the low word, the delta in the high word.
  virtual int OnMouseWheel(uint32 wparam, uint16 delta, int x, int y);
  virtual void InvalidateEdgeMarks(int unused);
  virtual void OnMasterChanged();
  virtual void OnInstanceChanged();
  virtual void OnGlyphModified();
  virtual void Nudge(int dx, int dy, int flags);
  virtual void ContextMenuAtCursor();
  virtual void OnFrameActivate(int active);
  virtual void OnSuspend();
  virtual void Paint(CANVAS* canvas);
  virtual void SetCursor();
  virtual void RefreshCursor();
  // What a sub-tool hands its parent as it ends (OnSubToolResult).
  enum SubToolResult : int {
    kResultSelectRect = 1,  // an SRECT in view pixels: select what lies inside
    kResultZoomRect = 100,  // an SRECT: zoom to it
    // A line dragged out of a ruler is done: the ruler's mark goes
    // (UM_RULERMARKCLEAR with RULERMARK_HORIZONTAL, _VERTICAL, _CORNER).
    kResultFromHRuler = 101,
    kResultFromVRuler = 102,
    kResultFromCorner = 103,
    kResultKnifeLine = 201,  // a LINERESULT: cut along it
    kResultEraseRect = 202,  // an SRECT: delete the nodes inside
    kResultFontLine = 203,   // an HLINERESULT: a font line or zone edge moved
  };
  virtual void OnSubToolResult(int code, void* data);
  virtual void OnToolCommand(int id, int arg);
  // Hands the view to the parent; the tool is deleted as the view lets it go.
  virtual void Finish();
  virtual void OnCommand(int id, int arg);
  virtual void Apply();
  virtual void Cancel();
  virtual void UpdateToolCommand(int id, int* enable, int* check);
  virtual void UpdateStackCommand(int id, int* enable, int* check);
  virtual int OnFrameCommand(uint32 wparam, int code, void* control);
  virtual int UpdateFrameCommand(int id, int* enable, int* check);
  virtual void ShowContextMenu(int x, int y);
  virtual void OnExitMenuLoop();
  // What GetCoordinates gives: the x and y values, or the tool's own texts
  // for the x and y panes.
  enum : int { kCoordX = 1, kCoordY = 2, kCoordXText = 4, kCoordYText = 8 };
  virtual int GetCoordinates(int* x, int* y, char* xText, char* yText);
  virtual int GetHelpStringId();
  virtual void ClampPoint(int* x, int* y);
  virtual int AutoScroll(int x, int y, int fromCursor, int updateNow);
  virtual void StartAutoScroll();
  virtual void StopAutoScroll();
  virtual SPOINT ConstrainDirection(SPOINT* out, SPOINT start, SPOINT current, double step);
  virtual int SnapY(int value, int noTolerance, const SPOINT* point);
  virtual int SnapX(int value, int noTolerance, const SPOINT* point);

  // ---- the record ----
  int32 autoScrollAllowed = 1;
  int16 autoScrolled = 0;
  int32 ownsRightButton = 0;
  CEditWnd* view = nullptr;
  TOOL* parent = nullptr;
  int32 reserved0 = -1;
  QCursor cursor;
  int32 cursorId = 0;  // the cursor's resource number (0 the arrow)
  int32 autoScrollTimer = 0;
  // The kinds of tool the frame and the commands tell apart.
  enum ToolKind : int32 {
    kToolPlain = 0,  // the edit tool and the tools of the modes
    kToolZoom = 1,
    kToolComponent = 4,
    kToolReverse = 10,
    kToolStartPoints = 11,
    kToolHintReplace = 12,
    kToolTransform = 13,
    kToolTrueTypeHinting = 15,
    kToolInterpolate = 17,
    kToolPrimitive = 18,
    kToolBitmap = 19,
    kToolEnvelope = 20,
    kToolCurve = 21,
    kToolSet = 22,
  };
  int32 kind = kToolPlain;
  int32 reserved1 = 0;
  int32 isEditTool = 0;
  int32 suspended = 0;
  int32 reserved2[3] = {0, 0, 0};
  int32 reserved3 = -1;

 protected:
  // Sets the cursor by resource number.
  void UseCursor(int id);
  // True when the pointer is over the view.
  bool PointerOverView() const;
  int Snap(int value, int noTolerance, const SPOINT* point, bool vertical);
};
