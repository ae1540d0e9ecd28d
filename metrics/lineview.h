// The metrics window's line view: one line of glyphs of a font (and an
// optional second line one em below), laid out in preview, metrics or
// kerning mode, measured glyph by glyph, zoomed, fitted and scrolled, and
// painted under its information strip with exclusive-or handles for the
// active glyph or pair. Sidebearings, advance widths, vertical positions and
// kerning are edited by dragging and by keys, values are typed into the
// expanded table, and in preview mode a Python preview macro may place the
// glyphs.
//
// The frame (the parent window) reads and writes the public state below
// directly; the view talks back to it only with UM_PREVIEWUPDATE,
// UM_RESETPAIRKERNING, UM_FOCUSFIELD, UM_OPENGLYPH and UM_COMMAND
// (CMD_METRICSVALUE), and announces every glyph change to the main window
// with UM_GLYPHCHANGING (undo kind 0) and UM_FONTCHANGED.
#pragma once

#include <QCursor>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/dragwnd.h"
#include "ui/mouseflags.h"
#include "ui/stringids.h"
#include "model/base.h"
#include "model/exarray.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"
#include "ui/paint/glyphlines.h"

class CANVAS;
class CMetricsEdit;
class FONT;
class QComboBox;
class QScrollBar;

// The view's modes.
enum : int { PREVIEWMODE_PREVIEW = 0, PREVIEWMODE_METRICS = 1, PREVIEWMODE_KERNING = 2 };
// The quantities the value editor edits.
enum : int {
  QUANTITY_LEFT = 201,     // left sidebearing
  QUANTITY_RIGHT = 202,    // right sidebearing
  QUANTITY_ADVANCE = 203,  // advance width
  QUANTITY_KERNING = 204,  // kerning of a pair
};
// UM_COMMAND sub-code of a value confirmed in the editor (lparam the quantity).
enum : int { CMD_METRICSVALUE = 2019 };
// Bits of UM_PREVIEWUPDATE: the bar fields the frame refreshes.
enum : int {
  PREVIEWUPDATE_LEFT = 1,
  PREVIEWUPDATE_RIGHT = 2,
  PREVIEWUPDATE_KERNING = 4,
  PREVIEWUPDATE_PAIRCOUNT = 8,
  PREVIEWUPDATE_SELECTTEXT = 16,  // select the active glyph's characters in the text box
  PREVIEWUPDATE_FIELDS = 32,      // the visibility of the mode's fields
  PREVIEWUPDATE_REPLACE = 64,     // exactly this: write the glyph (lparam) into the text
};

class WPREVIEW : public CDragWnd {
 public:
  static constexpr int kTextLength = 1024;
  static constexpr int kMaxGlyphs = 255;
  static constexpr int kSlots = 2048;
  static constexpr int kCells = 1024;
  static constexpr int kTypeAheadLimit = 67;  // characters kept of the type-ahead text
  static constexpr uint32 kTypeAheadMs = 1000;

  // Drag kinds.
  enum : int {
    kDragNone = 0,
    kDragLeftEdge = 1,
    kDragRightEdge = 2,
    kDragKerning = 3,
    kDragGlyph = 4,
    kDragVertical = 5,
  };
  // Hit zones.
  enum : int {
    kZoneCell = 0,
    kZoneLeftEdge = 1,
    kZoneRightEdge = 2,  // also the kerning edge
    kZoneClassMarker = 5,
    kZoneRightClassMarker = 6,
    kZoneTable = 127,
    kZoneNone = 128,
  };
  // Flags of DrawMetricsHandles and DrawKerningHandles.
  enum : int {
    kHandleLeft = 1,
    kHandleRight = 2,
    kHandleNoLeftLines = 4,  // kerning: no lines and no handle
    kHandleNoRightLines = 8,
    kHandleUnkernedLine = 16,
  };
  // Mouse key-state flags of the button handlers; kRepeatClick marks the
  // view's own second pass of one click (select, then grab).
  enum : uint32 {
    kMouseLeft = MK_LBUTTON,
    kMouseRight = MK_RBUTTON,
    kMouseShift = MK_SHIFT,
    kMouseControl = MK_CONTROL,
    kMouseAlt = 0x20,
    kRepeatClick = 0x1000,
  };
  // The kMouse* flags of the buttons and keys held.
  static uint32 MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

  explicit WPREVIEW(QWidget* parent = nullptr);
  ~WPREVIEW() override;

  // ---- the state the frame reads and writes ----
  uint16 text[kTextLength] = {};          // zero-terminated
  uint16 secondString[kTextLength] = {};  // non-empty: a second line is shown
  HFONT sharedFont = nullptr;             // borrowed: paint resources font 1
  int quantity = QUANTITY_ADVANCE;        // what the value editor edits
  CMetricsEdit* editor = nullptr;         // child, hidden until a table value is clicked
  double zoom = 1.0;
  int mode = PREVIEWMODE_METRICS;
  FONT* font = nullptr;
  VIEWXFORM view;                   // master 0, the weights below, the map below
  std::unique_ptr<SCREENMAP> map;   // pixels per font unit (y negative); origin y the baseline
  int markerDepth = 30;             // pixels the handles hang below the baseline
  int rightToLeft = 0;
  std::vector<std::string> macroNames;  // the preview macros' function names
  int macroIndex = 0;                   // 0 none, k the k-th name
  int cellCount = 0;
  int lineWidth = 0;  // pixels
  int clickX = 0, clickY = 0;  // clickX -200 once a glyph drag passed its dead zone
  GLYPHPOSITION cells[kCells] = {};
  int measureLine = 0;  // sidebearings at the font's measurement-line height
  int stripHeight = 14;
  uint32 typeAheadTime = 0;
  std::string typeAheadText;
  int slotCount = 0;
  GLYPHRUNITEM slots[kSlots] = {};
  EXARRAY<int32> firstClasses;
  EXARRAY<int32> secondClasses;
  int active = -1;        // metrics: the active glyph's slot; kerning: the pair's left slot
  int firstColumn = 0;    // slot in the expanded table's first column
  int keyEdit = 0;        // an arrow key's edit took its undo step
  int master = 0;         // edited in metrics and kerning modes
  WEIGHTVECTOR weights;   // preview mode; the frame keeps it at the font's design weights
  int panning = 0;
  int lastMouseX = 0, lastMouseY = 0;
  int captured = 0;
  int dragKind = kDragNone;
  GLYPHPOSITION dragSnapshot = {};
  int showUnderline = 0;
  int excluded = -1;  // the slot painting leaves out while its glyph is dragged
  std::unique_ptr<GdiBitmap> dragImage;
  int16 dragBox[4] = {32767, 32767, -32767, -32767};  // left, top, right, bottom
  int16 grabOffsetX = 0, grabOffsetY = 0;
  int dragOffsetY = 0, dragOffsetX = 0;

  // ---- values shared by every line view of the program run ----
  // The point size; -1 fits the line to the window.
  static int pointSize;
  // The expanded-panel flag: the main frame's when there is one.
  // The expanded information strip, one setting for every metrics window
  // (the main frame loads and saves it).
  static int Expanded();
  static void SetExpandedSetting(int flag);

  // The millisecond clock of the type-ahead (tests set their own).
  std::function<uint32()> tickCount;

  // ---- layout ----
  void Relayout();
  void MeasureLine();
  void UpdateScrollBars(int vertical, int resetX);
  void SetPointSize(int resetX);
  void FitHeight(double factor, int relayout);
  void ZoomBy(double factor);
  void SetExpanded(int flag);
  void Select(int index);
  void CheckSelection();
  void ReplaceGlyph(int32 glyph);
  void EnsureVisible(int index);
  void ScrollTo(int oldPos, int newPos);
  // The second line's slots (at most kMaxGlyphs, font kerning, never a macro).
  int BuildSecondLine(const uint16* line, GLYPHRUNITEM* out, int capacity);
  // One element of a preview macro's result, values as ints: (a), (a, b),
  // (p, q, a) or (p, q, a, b); any other count leaves the slot's zeros.
  void ApplyPlacement(int slot, const int32* values, int count);

  // ---- preview macros ----
  void FillMacroList(QComboBox* combo);
  void ClearMacroNames();

  // ---- painting ----
  void DrawInfoStrip(CANVAS* canvas);
  void DrawMetricsHandles(CANVAS* canvas, int flags);
  void DrawKerningHandles(CANVAS* canvas, int flags);
  // Draws an overlay now on the window (exclusive-or: twice erases it).
  void DrawMetricsHandlesNow(int flags);
  void DrawKerningHandlesNow(int flags);

  // ---- editing ----
  int HitTest(int x, int y, int* zone);
  void MakeDragImage(int slot);
  void DrawDragImage(CANVAS* canvas, int slot);
  void DrawDragImageNow(int slot);
  void FreeDragImage();
  void NudgeSelected(int dx, int dy, bool ctrl, bool alt);
  void ReplaceByNext();
  void ReplaceByPrevious();
  void ReplaceByCode(int code);
  void ReplaceByTyping();

  // ---- the value editor ----
  // Opens the editor on the active column's quantity.
  void OpenEditor(int q);
  void PlaceEditor();
  void CommitEditor();
  void EditNext();
  void EditPrevious();

  // The mouse and key handlers Qt's events are routed to; flags are kMouse*.
  void OnLButtonDown(uint32 flags, int x, int y);
  void OnMouseMove(uint32 flags, int x, int y);
  void OnLButtonUp(uint32 flags, int x, int y);
  void OnRButtonDown(uint32 flags, int x, int y);
  void OnLButtonDblClk(uint32 flags, int x, int y);
  void OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods, bool autoRepeat);
  void OnKeyUp(int key, bool autoRepeat);
  void OpenContextMenu(int x, int y);

  // The client area without the scroll bars, and the area glyphs are drawn in.
  GRECT ClientRect() const;
  GRECT GlyphArea() const;
  // The font's units per em, 1000 without a font.
  static int Upm(const FONT* font);
  // The baseline's screen y.
  int Baseline() const { return map->originY; }
  QScrollBar* HorizontalBar() const { return hbar_; }
  QScrollBar* VerticalBar() const { return vbar_; }
  // The pointer shapes of the view: vertical move, horizontal move, edge
  // handle and hand.
  QCursor CursorFor(int x, int y);

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  friend class CMetricsEdit;
  void RunMacro();
  void ApplyFontKerning(GLYPHRUNITEM* out, int count);
  // The pair's kerning row (per master) or null, through an index of the
  // line's left glyphs' pairs built as they are first asked for.
  const int16* KernRow(int32 left, int32 right);
  void ClearKernIndex();
  VIEWXFORM LineView(bool painting, bool* blend);
  void PaintLine(CANVAS* canvas, const GRECT& area);
  void SetCapture(bool on);
  void SendStatus();
  void SendToFrame(uint32_t id, WParam wparam = 0, LParam lparam = 0);
  void NaturalScroll(double* k, int* h) const;
  void InvalidateTable();
  void EndDragImage();
  // Writes the advance of master m (every master with all).
  void SetAdvance(GLYPH* g, int value, bool all);
  void AddAdvance(GLYPH* g, int delta, bool all);
  void AnnounceChanged(const EXARRAY<int32>& changed, int32 glyph);
  GLYPH* ActiveGlyph() const;
  int32 KerningRightSlot() const { return active + 1; }

  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  bool inBarUpdate_ = false;
  bool leftDown_ = false;
  bool spaceDown_ = false;
  bool rightDown_ = false;
  int hpos_ = 0, hmin_ = 0, hmax_ = 0;  // the horizontal bar as the view keeps it
  int vpos_ = 0, vmin_ = 0, vmax_ = 0;
  bool hshown_ = false, vshown_ = false;
  // Kerning pairs of the line's glyphs: (left << 32 | right) -> pair index.
  std::unordered_map<uint64, int32> kernIndex_;
  std::unordered_set<int32> indexedLeft_;
};

// Registers the view's context menus (preview, metrics and kerning modes).
void RegisterLineViewMenus();
