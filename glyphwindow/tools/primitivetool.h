// PRIMITIVETOOL: places one parametric shape of a shape-primitive plug-in
// (plugins/primitives/primbase.h) into the glyph. The Primitives panel's
// Place starts it over the current tool with the shape centred in the
// view; the user drags the shape's control points and may open the
// primitive's properties dialog, then confirms (the shape's contours are
// appended to every master, selected, as one undo step) or discards it.
// The primitive keeps its own points, draws itself and builds its outline;
// the tool only routes the mouse, the painting and the commands to it. The
// primitive belongs to the registry and outlives the tool.
#pragma once

#include "glyphwindow/tools/tool.h"
#include "model/geometry.h"

class PRIM_BASE;

// Registers the tool with the glyph window (GlyphTool::Primitive: data the
// primitive, a and b the centre in glyph units).
void RegisterPrimitiveTool();

class PRIMITIVETOOL : public TOOL {
 public:
  PRIMITIVETOOL(CEditWnd* view, TOOL* parent, PRIM_BASE* primitive, IPOINT centre);
  ~PRIMITIVETOOL() override;

  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32, int, int) override { Apply(); }
  void RButtonDblClk(uint32, int, int) override { Apply(); }
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  void Finish() override;
  void OnCommand(int id, int arg) override;
  void Apply() override;
  void Cancel() override { Finish(); }
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void UpdateToolCommand(int id, int* enable, int* check) override;

  PRIM_BASE* primitive = nullptr;  // the registry's
  int32 draggedPoint = -1;
  int32 applied = 0;  // the shape went into the glyph: a second Apply adds nothing

  // The undo kind of a placed shape.
  static constexpr int kUndoKind = 3;

 private:
  bool Dragging() const { return ownsRightButton != 0; }
  // The shape's box on the screen, empty (INT_MAX, INT_MAX, -INT_MAX,
  // -INT_MAX) when it has no points.
  IRECT Bounds() const;
  // Repaints the box grown by 5 pixels (nothing for an empty box).
  void InvalidateBox(IRECT box);
  void EnableProperties();
};
