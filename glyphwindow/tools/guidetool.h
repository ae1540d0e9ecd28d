// The short-lived tools that drag a line-like object of the glyph view: a
// hint (HHINTTOOL, VHINTTOOL), a guideline of the glyph or of the font
// (HGUIDELINETOOL, VGUIDELINETOOL) and the pair of guides pulled out of the
// rulers' corner box (TWOGUIDETOOL).
//
// Each is created dragging, with the button already down: it writes the
// object on every mouse move (the panels and the painter see it live),
// removes it when the right button is pressed or, with "AutoRemoveHints",
// when it is dropped outside the view, lets the outline's nodes follow on
// the drop ("TrackingMode") and then hands the view back to its parent.
// The object being dragged is the selected one of its list, which the
// painter leaves out: the tool draws it itself with self-inverting raster
// operations.
//
// The tools edit one master, the one the view shows; a view of a blended
// instance edits master 0.
#pragma once

#include "model/glyphhints.h"
#include "glyphwindow/tools/tool.h"

class GLYPHGUIDES;
class GLYPHHINTS;

// The template of a horizontal line object (the moving coordinate is y).
class HGUIDETOOL : public TOOL {
 public:
  HGUIDETOOL(CEditWnd* view, TOOL* parent, int index);

  void LoadCursor() override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  // The glyph is about to be replaced (another glyph, Undo): the drag ends
  // where it is, before the data the tool holds goes.
  void OnGlyphChanging(int index) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_TOOLHELP; }

  // ---- the template's operations ----
  // Draws the feedback with inverting raster operations (a second call
  // erases it); without a canvas on one attached to the view.
  virtual void DrawFeedback(CANVAS* canvas);
  virtual void InvalidateObject();
  virtual int SnapPosition(int coord, const SPOINT* viewPoint);
  virtual void StoreObject();
  virtual void LoadObject();
  virtual void DeleteObject();
  virtual void BeginDrag();
  virtual void CommitDrag();
  // The object is no longer the selected one of its list.
  virtual void Unselect() {}

  int32 direction = 1;  // 1 horizontal (y moves), 2 vertical (x moves)
  SPOINT current;       // the grabbed part's coordinate of the direction
  int32 index = -1;
  int32 master = 0;
  int32 restrictSnap = 0;
  SHINT saved[2] = {kDefaultHint, kDefaultHint};

  // The dragging state.
  bool Dragging() const { return ownsRightButton != 0; }

 protected:
  int16& Coord() { return direction == 1 ? current.y : current.x; }
  // The view's master, master 0 for a blended view.
  int ViewMaster() const;
  // Ends the tool: the drop kept or removed the object.
  void EndTool();
  void Changed();
};

// The template of a vertical line object (the moving coordinate is x).
class VGUIDETOOL : public HGUIDETOOL {
 public:
  VGUIDETOOL(CEditWnd* view, TOOL* parent, int index);
  void LoadCursor() override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
};

// Shared work of the two hint tools.
struct HINTDRAG {
  GLYPHHINTS* hints = nullptr;
  int32 edge = 0;     // 0 the position edge, 1 the edge at position + width
  int32 newHint = 0;  // every master is written
};

// One hint tool for either axis: Base is HGUIDETOOL or VGUIDETOOL, whose
// direction says which coordinate moves.
template <class Base>
class HINTTOOLOF : public Base {
 public:
  HINTTOOLOF(CEditWnd* view, TOOL* parent, int index, GLYPHHINTS* hints, int edge, int newHint);
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_HINT; }
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateObject() override;
  void StoreObject() override;
  void LoadObject() override;
  void DeleteObject() override;
  void BeginDrag() override;
  void CommitDrag() override;
  void Unselect() override;

  HINTDRAG hint;
};

class HHINTTOOL : public HINTTOOLOF<HGUIDETOOL> {
 public:
  using HINTTOOLOF::HINTTOOLOF;
};

class VHINTTOOL : public HINTTOOLOF<VGUIDETOOL> {
 public:
  using HINTTOOLOF::HINTTOOLOF;
};

extern template class HINTTOOLOF<HGUIDETOOL>;
extern template class HINTTOOLOF<VGUIDETOOL>;

// Shared work of the two guideline tools.
struct GUIDEDRAG {
  int32 global = 0;  // the guides are the font's
  GLYPHGUIDES* guides = nullptr;
  int32 newGuide = 0;
  // How the drag changes the guide: moves it, or slants it grabbed at the
  // view's left (top) or right (bottom) edge.
  enum Mode : int32 { kMove = 0, kSlantLow = 1, kSlantHigh = 2 };
  int32 mode = kMove;
  int32 grabOffset = 0;
  int32 grabSide = 0;  // coordinates across the direction
  int32 pivotSide = 0;
  int32 pivot = 0;  // the guide's coordinate at the pivot side
  int32 slantCursors[2] = {0, 0};
};

// One guideline tool for either axis, like HINTTOOLOF.
template <class Base>
class GUIDELINETOOLOF : public Base {
 public:
  GUIDELINETOOLOF(CEditWnd* view, TOOL* parent, int index, GLYPHGUIDES* guides, int newGuide);
  void SetCursor() override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override {
    return guide.mode != GUIDEDRAG::kMove ? IDS_HELP_GUIDE_SLANT : IDS_HELP_GUIDE_MOVE;
  }
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateObject() override;
  void StoreObject() override;
  void LoadObject() override;
  void DeleteObject() override;
  void BeginDrag() override;
  void CommitDrag() override;
  void Unselect() override;

  GUIDEDRAG guide;
};

class HGUIDELINETOOL : public GUIDELINETOOLOF<HGUIDETOOL> {
 public:
  using GUIDELINETOOLOF::GUIDELINETOOLOF;
};

class VGUIDELINETOOL : public GUIDELINETOOLOF<VGUIDETOOL> {
 public:
  using GUIDELINETOOLOF::GUIDELINETOOLOF;
};

extern template class GUIDELINETOOLOF<HGUIDETOOL>;
extern template class GUIDELINETOOLOF<VGUIDETOOL>;

// A horizontal and a vertical glyph guide made at the view's top-left
// corner, their crossing dragged.
class TWOGUIDETOOL : public TOOL {
 public:
  // guides: the glyph's guides, or null to make them.
  TWOGUIDETOOL(CEditWnd* view, TOOL* parent, GLYPHGUIDES* guides);

  void LoadCursor() override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void OnGlyphChanging(int index) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_GUIDE_PAIR; }

  virtual void DrawFeedback(CANVAS* canvas);
  virtual void InvalidateObject();
  virtual SPOINT SnapPosition(SPOINT p, const SPOINT* viewPoint);
  virtual void StoreObject();
  virtual void LoadObject();
  virtual void DeleteObject();
  virtual void BeginDrag();
  virtual void CommitDrag();

  int32 global = 0;
  SPOINT current;
  int32 hIndex = -1;
  int32 vIndex = -1;
  int32 master = 0;
  GLYPHGUIDES* guides = nullptr;

 private:
  void EndTool();
};

// Registers the object tools with the glyph window's tool table.
void RegisterObjectTools();
