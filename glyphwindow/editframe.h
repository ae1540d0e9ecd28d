// The glyph window's frames. CEditFrame owns the glyph view and its two
// scroll bars: it attaches font and glyph, switches glyphs, runs undo and
// redo, keeps the title, fits, zooms and scrolls, creates the tools and
// routes commands to them, keeps the view's layer, snap and lock words,
// hosts a tool's option bar and follows the main frame's change notices.
// CCompleteEditFrame lays out the client area around the view: the rulers
// with their corner box, the scroll bars and the buttons in the scroll-bar
// corner (zoom menu, type-ahead, meter, glyphs bar, local bar); it owns the
// zoom list and shows the window's context menus. FGEDIT (fgedit.h) is the
// glyph window itself.
//
// Files: editframe.cpp (glyph, title, undo, notices, fit and scroll),
// editframe_tools.cpp (modes, tools, routing, flags, option bar, the glyph
// operations), editframe_complete.cpp (layout, zoom, context menus).
//
// Each frame is a QMainWindow: its bars dock and float per window. The view
// finds its frame as its nearest ancestor that takes messages; the client
// widget between them takes none.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>

#include <climits>
#include <functional>

#include "ui/docwindows.h"
#include "glyphwindow/editwnd.h"
#include "platform/messages.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

class FONT;
class GLYPH;
class IMAGE;
class TOOL;
class HRULER;
class VRULER;
class LEFTTOP;
class DGEDIT;
class CGlyphsBar;
class QMenu;

// The fields that show a tool's measurements: in the meter panel (fgedit.cpp)
// and in a tool's option bar (CEditFrame::ShowToolBar), by control id.
enum : int {
  IDC_METER_POSITION = 1806,  // the pointer, in font units
  IDC_METER_RELATIVE = 1807,  // the pointer from the glyph origin
  IDC_METER_DISTANCE = 1802,  // the meter panel's dx and dy
  IDC_METER_VALUE1 = 1804,    // the two measurements (distance, angle)
  IDC_METER_VALUE2 = 1805,
  IDC_OPTION_DX = 1802,  // the option bar's dx and dy, one field each
  IDC_OPTION_DY = 1803,
};

// Tools that other parts of the editor build. The frame starts them through
// this table; a command whose tool is not registered stays disabled.
enum class GlyphTool : int {
  Erase,            // mode 2
  Paint,            // mode 3; arg a: sub-tool (-1 none)
  Meter,            // mode 4
  Script,           // mode 7
  Sketch,           // mode 8
  StartPoints,      // kind 11
  Transform,        // kind 13
  Interpolate,      // kind 17
  Reverse,          // kind 10
  HintReplace,      // kind 12 (started after creation: arg a = 1 asks for the start)
  TrueTypeHinting,  // kind 15
  Bitmap,           // kind 19
  Envelope,         // kind 20
  Curve,            // kind 21
  Set,              // kind 22
  Composite,        // the component tool (kind 4)
  HLink,            // index, dragged end, create flag in a, b, c
  VLink,
  HHint,            // index, hints data, flags a, b
  VHint,
  HGuide,           // index, guides data, a
  VGuide,
  GuidePair,        // guides data
  Primitive,        // data the primitive, a/b the glyph point
  Count
};

// Arguments a tool maker gets beside the view and the parent tool.
struct GlyphToolArgs {
  int index = -1;
  void* data = nullptr;
  int a = 0, b = 0, c = 0;
};
// Slots of OPTIONS::toolWork that keep, while the program runs, the slope
// (1/10000) of the next guide pulled out of the horizontal and of the
// vertical ruler; the guide tools leave their last slope there.
enum : int { kNextHGuideSlopeSlot = 0, kNextVGuideSlopeSlot = 1 };
// A tool maker makes its tool over `parent` and pushes it on the view, which
// owns it from then on; it answers the tool, null when none stays current.
using GlyphToolMaker = std::function<TOOL*(CEditWnd* view, TOOL* parent, const GlyphToolArgs& args)>;
void RegisterGlyphTool(GlyphTool tool, GlyphToolMaker maker);
const GlyphToolMaker& FindGlyphTool(GlyphTool tool);

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
enum : int {
  SBC_LINEUP = 0,
  SBC_LINEDOWN = 1,
  SBC_PAGEUP = 2,
  SBC_PAGEDOWN = 3,
  SBC_THUMBPOSITION = 4,
  SBC_THUMBTRACK = 5,
  SBC_TOP = 6,
  SBC_BOTTOM = 7,
};

class CEditFrame : public QMainWindow, public MessageTarget, public CommandTarget {
 public:
  explicit CEditFrame(QWidget* parent = nullptr);
  ~CEditFrame() override;

  // ---- fields ----
  QScrollBar* hScroll = nullptr;
  QScrollBar* vScroll = nullptr;
  // Scroll steps in font units.
  int hLineStep = 10, vLineStep = 10;
  int hPageStep = 50, vPageStep = 50;
  // The bars' ranges and positions as the frame computed them (a position
  // may lie outside the range after a page step near the end).
  int hMin = 0, hMax = 0, vMin = 0, vMax = 0;
  int hPos = 0, vPos = 0;
  // The tool's option bar (a floating dialog), null when none.
  QPointer<QWidget> optionBar;
  WGEDIT* view = nullptr;
  // The option bar's last offset from the view; INT_MIN while none.
  int optionBarX = INT_MIN, optionBarY = INT_MIN;
  int zoomIndex = 7;
  int customZoom = 0;
  // The widget the frame lays its children out in.
  QWidget* client = nullptr;

  // ---- overridable steps ----
  virtual void ScrollRulers(int dx, int dy) {}
  virtual void GlyphDataChanged(FONT* font, int glyph) {}
  virtual void RepaintMarks() {}
  virtual void ShowCellInBars(int cell) {}
  virtual void SetFitFactor(double factor);
  virtual void StartZoomTool();
  virtual void Fit();
  // Creates the child windows; 0 fails the window.
  virtual int CreateChildren() { return 1; }
  // Lets the current tool decide a command's state; true when it did.
  virtual bool UpdateFrameCommand(CmdUI& ui);

  // ---- font, glyph, title ----
  void AttachFont(FONT* font);
  void SetGlyph(int index, bool notify);
  void ShowCell(int cell);
  void UpdateTitle(int cell);
  // The title's first word: the window kind's name.
  QString TitleBase() const;
  FONT* Font() const { return view ? view->font : nullptr; }
  GLYPH* Glyph() const { return view ? view->glyph : nullptr; }
  int GlyphIndex() const { return view ? view->glyphIndex : -1; }
  bool HasGlyph() const { return view && view->HasGlyph(); }
  int GetCurrentCell() const;
  // The cell Previous and Next Character step from: the glyphs bar's
  // current cell where there is a bar, else the shown glyph's cell.
  virtual int StepStartCell() const { return GetCurrentCell(); }
  void PreviousGlyph();
  void NextGlyph();
  // The glyph before (after) the current one in the font's order, skipping
  // empty slots; -1 when none.
  int GlyphBefore() const;
  int GlyphAfter() const;

  // ---- undo ----
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  void UpdateCheckResults();

  // ---- scrolling ----
  // Flags of UpdateScrollBars: the bars updated, and their ranges and steps.
  enum : int {
    kScrollHorizontal = 1,
    kScrollVertical = 2,
    kScrollRanges = 4,
    kScrollAll = kScrollHorizontal | kScrollVertical | kScrollRanges,
  };
  void UpdateScrollBars(int flags);
  // A scroll request with its code; pos for the thumb codes.
  void OnScroll(bool vertical, int code, int pos);

  // ---- tools and modes ----
  int GetToolKind() const;
  TOOL* CurrentTool() const { return view ? view->currentTool : nullptr; }
  void UpdatePlaceButton(int = 0);
  void DeleteTools();
  void SetEditMode(int command);
  // The paint tool's sub-tools; below 0 keeps the one chosen.
  enum PaintSubTool : int {
    kPaintRoundBrush = 1,
    kPaintFlatBrush = 2,
    kPaintPen = 3,
    kPaintFlatLine = 4,
    kPaintRoundLine = 5,
    kPaintEllipse = 6,
    kPaintRectangle = 7,
    kPaintPolygon = 8,
    kPaintSelect = 9,
    kPaintText = 10,
  };
  void StartPaintMode(int subTool);
  void StartEraseTool();
  void StartMeterTool();
  void StartScriptTool();
  void StartSketchTool();
  void ToggleStartPointTool();
  void ToggleHintReplaceTool();
  void ToggleTransformTool();
  void ToggleInterpolateTool();
  void ToggleReverseTool();
  // Variant A of a tool lying over the edit tool (a second use switches it
  // off); variant B for the hinting tools.
  void ToggleSpecialTool(GlyphTool tool, int kind);
  void ToggleHintingTool(GlyphTool tool, int kind);
  void EditComposite();
  void ToggleLinkTool(int direction);
  void PlacePrimitive(void* primitive);
  // The ruler presses; the new tool or null.
  TOOL* NewHorizontalRulerObject(uint32 keyFlags);
  TOOL* NewVerticalRulerObject(uint32 keyFlags);
  TOOL* NewRulerObject(bool horizontal, uint32 keyFlags);
  TOOL* NewGuidePair();
  // The guide a ruler press makes: {position, slope} for a new horizontal
  // (vertical) guide crossing the view's top (left) edge at edge units.
  SHINT NewRulerGuide(bool horizontal, int edge) const;
  // True when the tool of that kind can be made now.
  static bool ToolAvailable(GlyphTool tool);

  // ---- layer, lock and snap words ----
  void SetLayerFlag(bool on, uint32 bits);
  void SetLockFlag(bool on, uint32 bits);
  void SetSnapFlag(bool on, uint32 bits);
  bool HasLayerFlag(uint32 bits) const;
  bool HasLockFlag(uint32 bits) const;
  bool HasSnapFlag(uint32 bits) const;

  // ---- glyph operations (each one snapshot) ----
  void RemoveHints(int directions);
  void RemoveGuides(int directions);
  // Merge Contours, Get Intersection or Delete Intersection (a
  // GLYPH::BooleanCommand; 0 merges) in the view's master.
  void MergeContours(int kind = 0);
  void Autohint();
  void AutoReplace();
  void DeleteSelection(bool alternate);
  void AddExtremeNodes();
  void SetGlyphMark(int mark);
  bool CanRemoveHints(int directions) const;
  bool CanRemoveGuides(int directions) const;
  bool CanDeleteSelection() const;

  // ---- layer commands: mask, template, background (editframe_layers.cpp) ----
  static const CommandTable<CEditFrame>& LayerCommands();
  // expand: with a fixed master shown, copy that master into every master.
  void CopyToMask(bool expand);
  void PasteMask();
  void ClearMask();
  void MaskToMaster();
  // 0 toggles editing the mask, 1 exchanges outline and mask.
  void SwapMask(int argument);
  void CopyToTemplate();
  void CopyMaskToTemplate();
  void PasteTemplateToMask();
  void ClearTemplate();
  void CreateBackground();
  // Takes the picture's pixels as the background and places its box; 0
  // without a glyph.
  int PlaceBackground(IMAGE* image);
  void OpenBackground();
  void SaveBackground();
  void RemoveBackground();
  void TraceBackground();
  // ---- the Edit menu and the glyph commands (editframe_commands.cpp) ----
  static const CommandTable<CEditFrame>& GlyphCommands();
  // The selected segments to the clipboard; false when nothing got there.
  bool CopySelection();
  // Import from EPS and Export to EPS (editframe_eps.cpp).
  void ImportEps();
  void ExportEps();
  // The EPS text of a copied selection (zero-terminated) for the "Encapsulated
  // PostScript" and "Adobe AI3" formats; false when it cannot be written.
  bool EpsSelectionText(const CONTOUR* part, std::vector<uint8>* text) const;
  bool HasEpsOnClipboard() const;
  // Adds the drawing of the clipboard's EPS text to the glyph, selected.
  void PasteEps();
  bool CanPasteSelection() const;
  void Paste();
  void PasteSelection();
  void CutSelection();
  bool CopyGlyph();
  void PasteGlyph();
  // 0 select all, 1 deselect all, 2 invert.
  void ChangeSelection(int how);
  void DuplicateSelection();
  void ResetGlyph();
  void AddAnchor();
  void MirrorSelection(double sx, double sy);
  // Snap to Guides' reach in font units: 3 screen pixels, within 1..100.
  int SnapTolerance() const;
  void SnapToGuides();
  // The outline operations (each with its undo snapshot and notices).
  void DecomposeGlyph();
  void CheckConnections();
  void ReverseAll();
  void JoinAll();
  void ConvertCurves(bool trueType);
  void OptimizeOutline();
  // Expand Strokes (expand) or Parallel Path: the dialog, then the result
  // made on every master.
  void ReplaceOnEveryMaster(bool expand);
  void ConvertHints(bool toLinks);
  // Edit > Insert: the clipboard's selection in place of the selected run.
  void InsertClipboardRun();
  void SelectionToComponent();
  void ExpandMaster();
  void MaskWidthToGlyph();
  // Glyph > Add Component: the picker, then the chosen glyph as a component.
  void AddComponent();

  // ---- the tool's option bar ----
  void ShowToolBar(int dialogId, const char* caption);
  void HideToolBar();

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;

  // The main frame's messages (a test may redirect them).
  MsgResult SendToMain(uint32_t id, WParam w = 0, LParam l = 0);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Messages the frame handles before the view and the tools.
  MsgResult OnFrameMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled);
  // Commands of the frame itself (after the tool had its chance).
  virtual bool OnFrameOwnCommand(int id);
  virtual bool HasFrameOwnCommand(int id) const;
  virtual bool OnUpdateFrameOwnCommand(CmdUI& ui);
  void CloseWindow();
  // Sends the glyph-changing notice and stores the current glyph's index.
  void AnnounceChange(int undoKind);
  void AnnounceChanged();

 private:
  void ApplySnapshot(std::unique_ptr<GLYPH> snapshot, bool redo);
};

// Mask to Master's remembered answer (0 none, else the answer plus 1).
uint16& MaskToMasterAnswer();

// The complete frame's children and behaviour.
class CCompleteEditFrame : public CEditFrame {
 public:
  // The child windows' control ids.
  enum : int {
    kViewId = 136,
    kHRulerId = 138,
    kVRulerId = 139,
    kCornerId = 140,  // the box where the rulers meet
    kGlyphsBarId = 183,
  };

  explicit CCompleteEditFrame(QWidget* parent = nullptr);
  ~CCompleteEditFrame() override;

  HRULER* hRuler = nullptr;
  VRULER* vRuler = nullptr;
  LEFTTOP* corner = nullptr;
  QWidget* glyphsBar = nullptr;
  CGlyphsBar* bar = nullptr;  // the same window, for the handlers
  QToolButton* glyphsBarButton = nullptr;
  QToolButton* typeAheadButton = nullptr;
  QToolButton* meterButton = nullptr;
  QToolButton* localButton = nullptr;
  QToolButton* zoomButton = nullptr;
  QMenu* zoomMenu = nullptr;
  int zoomCommand = 0;
  bool glyphsBarShown = false;
  bool rulersShown = true;
  int contextMenuId = -1;
  int contextSubPos = 0;
  int macroBase = -1;
  QPointer<QWidget> meterPanel;
  bool active = false;
  bool meterVisible = false;
  DGEDIT* dialogBar = nullptr;
  QWidget* secondBar = nullptr;
  int barFlag = 0;
  int lastWidth = 0, lastHeight = 0;
  // The client size before the first sizing, and the size it set.
  QSize initialClientSize, sizedClientSize;

  void ScrollRulers(int dx, int dy) override;
  void ShowCellInBars(int cell) override;
  void GlyphDataChanged(FONT* font, int glyph) override;
  int StepStartCell() const override;
  // Shows or hides the glyphs bar (33526); focus: give it the focus.
  void ShowGlyphsBar(bool show, bool focus);
  void StartZoomTool() override;
  void Fit() override;
  int CreateChildren() override;
  virtual bool CreateZoomBar() { return false; }
  virtual bool CreateDialogBar() { return false; }
  void SendToBar(WParam value);
  void Layout(int sizeType, int width, int height);
  virtual void FrameRequest(int kind, LParam argument);
  virtual void PlaceMarksStrip() {}
  virtual void SelectElement(int kind, int index);
  void SetZoomIndex(int index);
  // The name the zoom box shows for an entry.
  static QString ZoomEntryName(int index);
  static double ZoomEntryFactor(int index);
  void ShowPopup(int x, int y, QMenu* popup, int subPos, int menuId);
  void ShowContextMenu(int x, int y, int subPos, int menuId);
  // The X and Y panes' texts; false when the pane is disabled.
  bool CoordinatePane(bool y, QString* text) const;
  // Whether the document window this frame fills is maximised.
  bool FrameMaximized() const;
  // Sets a button's picture by its image number.
  static void SetButtonImage(QToolButton* button, int image);

  // The last menu ShowPopup showed (tests close it).
  QPointer<QMenu> lastPopup;

 protected:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnFrameOwnCommand(int id) override;
  bool HasFrameOwnCommand(int id) const override;
  bool OnUpdateFrameOwnCommand(CmdUI& ui) override;
  static const CommandTable<CCompleteEditFrame>& CompleteCommands();
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Sizes the window on its first showing.
  void FirstSize();

 private:
  bool sized_ = false;
  QObject* watcher_ = nullptr;
};
