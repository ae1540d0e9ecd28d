// ICTOOL: the glyph view's sketch mode (mode 8). The user places and drags
// sketch points forming strokes instead of Bezier nodes; the sketch lives in
// the glyph's drawing block, follows glyph switches and undo, and is fitted
// into the glyph's outline on command. The model is outline/sketch.h.
#pragma once

#include <QPointer>

#include "model/geometry.h"
#include "outline/sketch.h"
#include "glyphwindow/tools/sketchpaint.h"
#include "glyphwindow/tools/tool.h"

// Process-wide state of the sketch mode, shared by every glyph window.
extern int sketchMode;          // 1-10: the sub-mode
extern int sketchShowOutline;   // the glyph's outline under the sketch
extern int sketchShowMarks;     // direction marks
extern int sketchBarDock;       // the dock bar of the "Sketch" toolbar

// Registers the tool with the glyph window (command 33291 "Sketch").
void RegisterSketchTool();

class QDockWidget;

class ICTOOL : public TOOL {
 public:
  // Sub-modes and the commands that choose them.
  enum Mode : int {
    kEdit = 1, kAddCorner = 2, kAddTangent = 3, kAddCurve = 4, kKnife = 5,
    kErase = 6, kMagicWand = 7, kScale = 8, kRotate = 9, kSlant = 10,
  };

  ICTOOL(CEditWnd* view, TOOL* parent);
  ~ICTOOL() override;

  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32, int, int) override { return 0; }
  void KeyDown(int key, int repeat, uint32 flags) override;
  void KeyUp(int key, int repeat, uint32 flags) override;
  void OnGlyphChanging(int index) override;
  void OnGlyphChanged() override;
  void OnGlyphModified() override;
  void OnFrameActivate(int active) override;
  void Paint(CANVAS* canvas) override;
  void SetCursor() override;
  void LoadCursor() override;
  void OnSubToolResult(int code, void* data) override;
  void OnCommand(int id, int arg) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int OnFrameCommand(uint32 wparam, int code, void* control) override;
  int UpdateFrameCommand(int id, int* enable, int* check) override;
  virtual void EndSketchMode();

  SKETCH sketch;
  IPOINT anchor;   // transforms: the snapped press point (units); drags: the point's start (sixteenths)
  IPOINT current;  // transforms: the snapped current point; drags: the grab offset (sixteenths)
  int dragging = 0;
  int dragIndex = -1;
  int eraseAnnounced = 0;

  // Reloads the sketch from the view's glyph, importing its outline when it
  // has no sketch yet.
  void ResetFromGlyph();

 private:
  void Announce();
  void Store();
  void Relink();
  void Changed();  // relink, recompute, announce, store, repaint
  void Repaint();
  void SyncMap();
  IPOINT ToSixteenths(int x, int y) const;
  IPOINT SnappedUnits(int x, int y, bool forDrag);
  void AddPoint(uint32 flags, int x, int y);
  void DragPoint(uint32 flags, int x, int y);
  void FitIntoOutline(bool replace);
  void DeleteSelected();
  void DuplicateSelected();
  // New (an empty sketch) or Import (the glyph's outline), one undo step.
  void Restart(bool import);
  static bool HasSketch(ICTOOL& t, int);
  static const CommandTable<ICTOOL>& Commands();
  static const CommandTable<ICTOOL>& FrameCommands();
  void CopyToClipboard();
  void PasteFromClipboard();
  void DrawDragCross();
  // The anchor (and the rotation line) of Scale, Rotate and Slant, drawn
  // into the canvas of a repaint, or on the view when there is none;
  // drawing the same again erases it.
  void DrawTransformFeedback(CANVAS* canvas);
  void EraseTransformFeedback();
  void PopupMenu(int x, int y);
  bool Alt() const;
  void CreateToolbar();
  void SaveToolbar();
  QPointer<QDockWidget> toolbar;  // the "Sketch" bar, in the glyph window
  int crossShownX = 0, crossShownY = 0;
  bool crossShown = false;
  // What the view's picture shows of the transform feedback.
  SKETCHFEEDBACK feedbackShown;
  bool feedbackVisible = false;
};
