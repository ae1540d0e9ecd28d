// EDITTOOL: the glyph view's main tool. One class serves eleven modes; the
// mode (EditMode) is one value shared by the edit tools of every glyph
// window. edittool.cpp: the record, construction, cursors, keys with
// arrow-key nudging, the mode commands and the status coordinates;
// edittool_mouse.cpp: press, drag, release, double click, the right button
// during a gesture, the child tools' results and the feedback;
// edittool_cmds.cpp: the context-menu target, the menu and its commands.
#pragma once

#include <memory>
#include <vector>

#include "model/exarray.h"
#include "platform/messages.h"
#include "glyphwindow/tools/tool.h"

class CONTOUR;
class FONT;
struct VIEWXFORM;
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

// Registers menu 153, the edit tool's context menu (edittool_menu.cpp).
void RegisterEditToolMenu();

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
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void LButtonDblClk(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32 flags, int x, int y) override;
  void ContextMenuAtCursor() override;
  void OnExitMenuLoop() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void OnSubToolResult(int code, void* data) override;
  void Paint(CANVAS* canvas) override;
  void Cancel() override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_MOVE_OBJECTS; }

  // A command of the context menu (edittool_cmds.cpp).
  void RunMenuCommand(int id);
  // Shows the popup of the current menu target.
  void ShowTargetMenu();
  // Erases the nodes around the view point (x, y).
  void EraseAt(int x, int y);
  // The same for any tool of the view (the Erase mode's brush).
  static void EraseAround(CEditWnd* view, int x, int y);
  void ScaleFromSnapshot();
  void RotateFromSnapshot();
  void SlantFromSnapshot();
  void DrawFocusCross(CANVAS* canvas);
  void DrawSnapMark(CANVAS* canvas);
  void DrawTransformFeedback(CANVAS* canvas, bool marker);

  // Moves the selection, or the current element, by (dx, dy) font units;
  // with kNudgeCtrl (Ctrl held) the contour of the current element, and the
  // selection as MoveSelection's second mode moves it.
  enum : int { kNudgeCtrl = 2 };
  void NudgeSelection(int dx, int dy, int flags);

  // What lies under the pointer, as its cursor tells the user: an index
  // into cursors and kSituationCursors.
  enum Situation : int {
    kSituationNone = -1,          // the tool cursor
    kSituationOverPoint = 0,      // a node or handle: a press takes it
    kSituationOverSelection = 1,  // a selected part: a press moves the selection
    kSituationOverComponent = 2,
    kSituationOverHorizontal = 3,  // a horizontal hint, link, guide or metrics line, a zone edge
    kSituationOverVertical = 4,    // a vertical hint, link, guide or metrics line
    kSituationOverSegment = 5,
    kSituationAddPoint = 6,  // the add modes off the outline: a new node
    kSituationKnife = 7,     // the knife off the outline: a cut line
    kSituationBreak = 8,     // on a node: the contour breaks there
    kSituationInsert = 9,    // on a segment: a node goes in there
    kSituationErase = 10,
    kSituationMagicWand = 11,
    kSituationMagicWandAdd = 12,   // with Shift: the wand adds to the selection
    kSituationTransform = 13,      // the transform modes
    kSituationMarquee = 14,        // the transform modes with Shift
    kSituationDraw = 15,           // Drawing mode: the next node
    kSituationKnifeOnNode = 16,    // the knife with Alt on a node
    kSituationOverOrigin = 17,     // the glyph origin
    kSituationDrawOnActive = 18,   // Drawing mode, on the active node
    kSituationDrawClose = 19,      // on the first node of the open contour: closes it
    kSituationDrawStart = 20,      // a new contour starts
    kSituationDrawOnSegment = 21,  // on a segment of the active contour
    kSituationDrawOnContour = 22,  // on another node of the active contour
    kSituationDrawContinue = 23,   // on an end of an open contour: continues it
    kSituationCount = 24,
  };

  // The situation for the pointer at p (view pixels).
  Situation SituationCursor(GPOINT p);
  // The Drawing mode's cursor for the pointer at p.
  Situation DrawingCursor(GPOINT p, bool alt, bool ctrl);

  SPOINT currentPoint;
  SPOINT startPoint;
  SPOINT referencePoint;
  SPOINT pressPoint;
  // The grabbed point less the pointer at the press, in font units: a
  // dragged node keeps that distance, so a press beside it within the
  // tolerance does not pull it under the pointer.
  IPOINT grabOffset{0, 0};
  int32 firstMove = 0;
  int32 movingSelection = 0;
  GPOINT menuPoint;
  int32 undoTaken = 0;
  std::vector<QCursor> cursors;  // the situation cursors, by Situation
  int32 lastHitNode = -1;
  int32 lastHitPart = 0;
  double lastHitT = 1.0;
  NODE* drawNode = nullptr;
  SPOINT drawHandle;
  std::unique_ptr<CONTOUR> snapshot;
  EXARRAY<int32> snapTargets;
  int32 altConverted = 0;
  int32 situation = kSituationNone;  // the situation whose cursor is shown
  GPOINT crossShown{-1, -1};  // view point of the focus cross last drawn

  // The TOOL record's spare fields as the edit tool names them.
  int32& nudgeActive() { return reserved1; }
  int32& savedMenuKind() { return reserved2[1]; }
  int32& menuKind() { return reserved2[2]; }
  int32& menuIndex() { return reserved3; }

  // The situation cursors' resource numbers, by Situation.
  static const int kSituationCursors[kSituationCount];

  // What the context menu was opened on, for its commands
  // (edittool_cmds.cpp): the glyph, font and view, the target's kind and
  // index, the view's master, whether the index names a node, and whether
  // the target is a node.
  struct MENUTARGET {
    GLYPH* g;
    FONT* font;
    VIEWXFORM* v;
    int kind;
    int index;
    int m;
    bool nodeOk;
    bool nodeTarget;
  };
  MENUTARGET MenuTarget(int kind);

 private:
  static const CommandTable<EDITTOOL>& MenuCommands();
  static bool FontGuideLevel(EDITTOOL& e, int id);
  void StepOrPickComponent(int delta);
  // The menu commands (edittool_cmds.cpp), on the menu's target.
  void ChangeNodes(int id, const MENUTARGET& t);
  void SelectContourAt(int id, const MENUTARGET& t);
  void ToggleNodeSelection(int id, const MENUTARGET& t);
  void ConvertNode(int id, const MENUTARGET& t);
  void BreakAtNode(int id, const MENUTARGET& t);
  void ParallelPath(int id, const MENUTARGET& t);
  void EditContour(int id, const MENUTARGET& t);
  void SubtractContour(int id, const MENUTARGET& t);
  void OrthogonalGuide(int id, const MENUTARGET& t);
  void AlignGuide(int id, const MENUTARGET& t);
  void GuideToFont(int id, const MENUTARGET& t);
  void GuideToDimension(int id, const MENUTARGET& t);
  void GuideToFitting(int id, const MENUTARGET& t);
  void EditHintOrLink(int id, const MENUTARGET& t);
  void DefineStem(int id, const MENUTARGET& t);
  void ConvertSelection(int id, const MENUTARGET& t);
  void AlignPoints(int id, const MENUTARGET& t);
  void EditComponent(int id, const MENUTARGET& t);
  void OpenComponent(int id, const MENUTARGET& t);
  void ComponentProperties(int id, const MENUTARGET& t);
  void RenameAnchor(int id, const MENUTARGET& t);
  void MarkAnchor(int id, const MENUTARGET& t);
  // An outline change begins: the undo step and the bounds to repaint.
  void BeginOutlineChange();

  // Press helpers (edittool_mouse.cpp).
  void Grab(uint32 flags, int x, int y, int n, int part, double t, int extraFlags);
  void AddAtEnd(uint32 flags, int x, int y);
  void DrawingPress(uint32 flags, int x, int y);
  void KnifePress(uint32 flags, int x, int y, int n, int part, double t);
  void ObjectSearch(uint32 flags, int x, int y);
  bool PickContour(uint32 flags, int node);
  void SelectContoursInside(int node);
  void DragStep(uint32 flags, int x, int y);
  void ReleaseDrag(uint32 flags, int x, int y);
  void AddAnchorAt(uint32 flags, int x, int y);
  void InvalidateCross(GPOINT p);
  // The ends of a press: the pointer held; the pointer held and the drag
  // begun.
  void HoldPointer();
  void DragFromPress(uint32 flags, int x, int y);
  // Messages.
  void Changing(int kind);
  // A press on an outline check mark: its popup, and Fix or Fix All. False
  // when no mark lies under the point.
  bool PressOnCheckMark(int x, int y);
  void ChangedMsg();
  void Props(int kind, LParam l);
  // The outline hit test at view point (x, y); all: every handle testable.
  int Hit(int x, int y, int tolerance, unsigned flags, int* part, double* t, int exclude,
          bool all = false);
  // A child tool takes over the view.
  void Start(std::unique_ptr<TOOL> tool);
  void StepElement(int delta);
  void StepElementCommand(int delta);
  void Delete();
  void TabElement(bool shift);
  bool OutlineLocked() const;
};
