// The glyph view: the client window of a glyph window. It holds the view
// context (VIEWXFORM with its SCREENMAP), the font and glyph it shows, the
// glyph painter and the tool stack, and routes mouse, keys, wheel, cursor
// and paint to the current tool. A few gestures it handles itself: Space and
// Ctrl+Shift+Alt clicks, the Ctrl tap, the preview key, type-ahead glyph
// selection, the note icon, wheel zoom and scroll. It edits anchor names in
// place and exchanges the background picture with the clipboard.
//
// CEditWnd carries the behaviour; WGEDIT adds the glyph drawing with its
// layer order. The frame (the parent window) attaches font and glyph,
// creates the tools and owns the zoom and scroll bars; the view talks to it
// and to the main frame by messages only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"
#include "platform/panelstate.h"
#include "ui/dragwnd.h"
#include "ui/paint/glyphpainter.h"
#include "ui/stringids.h"

class FONT;
class GLYPH;
class TOOL;
class CPlaceEdit;

// The view's lock flags (View > Lock Layers, CEditWnd::lockFlags): the
// objects of a locked layer take no presses and no edits.
enum : uint16 {
  kLockHints = 0x1,
  kLockGuides = 0x2,  // the glyph's guides
  kLockMask = 0x4,
  kLockOutline = 0x10,
  kLockMetrics = 0x20,
  kLockTemplate = 0x40,  // with the glyph's guides, also the font's guides
  kLockComponents = 0x80,
  kLockAnchors = 0x100,
  kLockZones = 0x200,  // alignment zones
  kLockVerticalMetrics = 0x400,  // also the font's metrics lines
};

// The record of UM_FRAMEREQUEST sub-code 2 (show a context menu).
struct CONTEXTMENUREQUEST {
  int32 x = 0, y = 0;     // view client pixels
  int32 submenu = -1;     // sub-menu position, -1 the menu itself
  int32 menuId = -1;      // menu resource, -1 the frame's current menu
  void* menu = nullptr;   // a popup to show instead, or null
};

// UM_FRAMEREQUEST sub-codes.
enum : int { FRAMEREQUEST_ZOOMENTRY = 1, FRAMEREQUEST_CONTEXTMENU = 2, FRAMEREQUEST_MASTER = 3 };
// UM_COMMAND sub-code the view sends after a zoom (the zoom box shows its first entry).
enum : int { CMD_ZOOMCHANGED = 2007 };
// UM_COMMAND sub-code the edit tool sends: a double click on the background picture.
enum : int { CMD_PICTUREDOUBLECLICKED = 2003 };
// UM_TOOLBARSHOW's dialog resource of the option bar with the tool's own OK
// and Cancel (CEditFrame::ShowToolBar); the other resources show measurements.
enum : int { IDD_TOOL_OK_CANCEL = 203 };
// The primitive tool's bar: Properties, OK and Cancel.
enum : int { IDD_TOOL_PRIMITIVE = 538 };

class CEditWnd : public CDragWnd {
 public:
  explicit CEditWnd(QWidget* parent = nullptr);
  ~CEditWnd() override;

  // ---- what the view shows ----
  FONT* font = nullptr;    // not owned
  int32 glyphIndex = -1;
  GLYPH* glyph = nullptr;  // owned by the font
  // The font's glyph list, null without a font.
  const EXARRAY<GLYPH*>* Glyphs() const;
  int UnitsPerEm() const;
  // Attaches a font and a glyph (the frame's work); null or -1 detach.
  void SetFontAndGlyph(FONT* f, int32 index);

  GLYPH_PAINTER painter;
  VIEWXFORM view;
  WEIGHTVECTOR weights;
  std::unique_ptr<SCREENMAP> map;
  uint16 snapFlags = 0;
  uint16 lockFlags = 0;
  // The tool stack's top (the tools hold their parent links); the view owns
  // every tool pushed on it. Only PushTool, ReleaseTool and DeleteTools
  // change it.
  TOOL* currentTool = nullptr;
  double fitFactor = 100.0;
  // The tool modes of the view: the tool at the bottom of its stack.
  enum : int32 {
    kModeEdit = 1,
    kModeErase = 2,
    kModePaint = 3,  // Tintavale
    kModeMeter = 4,
    kModeScript = 7,  // the script tool
    kModeSketch = 8,
  };
  int32 mode = 0;
  int32 savedMode = 0;
  int32 savedEditMode = 0;
  uint32 savedLayerFlags = 0;
  int32 typeAhead = 0;
  int32 preview = 0;
  SPOINT rightClickPoint;
  // The anchor name edit.
  int32 anchorIndex = -1;
  int32 anchorGlyph = -1;
  QString anchorName;
  CPlaceEdit* placeEdit = nullptr;

  // Layer bits a temporary edit tool switches off.
  static constexpr uint32 kTemporaryToolLayers = 0x1000200;
  static constexpr uint32 kQuickPaint = 0x40000000;

  // ---- operations other windows and the tools call ----
  bool HasGlyph() const { return font != nullptr && glyph != nullptr; }
  void ZoomIn(GPOINT point);
  void ZoomOut(GPOINT point);
  void ScrollBy(int dx, int dy);
  void EnsureVisible(int index, int sub, bool half);
  void InvalidateBounds();
  virtual void SelectElement(int kind, int index, int part, bool reveal);
  // Deletes the tool stack; no tool is current afterwards.
  void DeleteTools();
  // Pushes a tool made on this view over the current one (the tool's
  // constructor took the current tool as its parent); the view owns it from
  // now on. Returns the tool, null for none.
  TOOL* PushTool(std::unique_ptr<TOOL> tool);
  template <class T>
  T* PushTool(std::unique_ptr<T> tool) {
    return static_cast<T*>(PushTool(std::unique_ptr<TOOL>(std::move(tool))));
  }
  // A tool's end: the view goes back to the tool's parent and hands over
  // the tool's owner (null when the view does not hold the tool).
  std::unique_ptr<TOOL> ReleaseTool(TOOL* tool);
  void BeginAnchorNameEdit(int index);
  // announced: the caller sent UM_GLYPHCHANGING for this change already.
  void EndAnchorNameEdit(bool announced = false);
  int PastePicture(bool undo);
  int CopyPicture();
  void ShowNote(bool readOnly);
  // The client rectangle in buffer pixels.
  GRECT ClientRect() const;
  // The note icon box.
  GRECT NoteBox() const;
  bool HasNote() const;

  // The layer, snap and lock words from the options.
  void LoadLayerFlags();

  // ---- messages ----
  // The glyph window frame (the nearest ancestor that takes messages).
  QWidget* Frame() const;
  MsgResult SendToFrame(uint32_t id, WParam w = 0, LParam l = 0);
  MsgResult SendToMain(uint32_t id, WParam w = 0, LParam l = 0);
  void PostToMain(uint32_t id, WParam w = 0, LParam l = 0);
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  // The drag messages go to the frame, which is the drop target the view is
  // part of; cursor points are given in the frame's coordinates
  // (editwnd_drop.cpp). False for other messages.
  bool ForwardDragMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result);
  // Files dropped from the desktop: the first is imported into the glyph
  // as an EPS drawing, the others are ignored. 1 when a drawing was added.
  int DropFiles(const QStringList& paths);

  // The cursor for the pointer over the view.
  void UpdateCursor();
  // Mouse capture for a tool's drag.
  void Capture();
  void ReleaseCapture();

  // ---- auto-scroll timer (98) ----
  void StartScrollTimer();
  void StopScrollTimer();
  bool ScrollTimerRunning() const { return scrollTimer_.isActive(); }
  // A tick: a mouse move at the pointer's position for the tool.
  void OnScrollTimer();

  // ---- routing helpers (also what tests drive) ----
  bool CanRoute() const { return !preview && currentTool != nullptr && HasGlyph(); }
  // The tool after every routed mouse event: its help, then the idle text.
  void AfterRouted();
  // The pointer in client pixels.
  GPOINT CursorInClient() const;
  // The key flags of a mouse message for the current key state.
  static uint32 KeyFlags();
  // The Ctrl tap's action.
  void CtrlTap();
  // A typed character for type-ahead glyph selection.
  void TypeAhead(char c);
  const char* TypeAheadBuffer() const { return typeAheadBuffer_; }

  // The clipboard's 1-bit picture travels under this MIME type in the
  // engine's clipboard (platform/sysclipboard.h).
  static constexpr const char* kPictureMime = "image/x-korvane-mono";

 protected:
  // Draws the glyph (empty here; WGEDIT draws the layers).
  virtual void Paint(CANVAS* canvas, const GRECT& box);
  void OnPaint(PAINTSTRUCT& ps) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

  void LButtonDown(uint32 flags, int x, int y);
  void LButtonUp(uint32 flags, int x, int y);
  void LButtonDblClk(uint32 flags, int x, int y);
  void MouseMove(uint32 flags, int x, int y);
  void RButtonDown(uint32 flags, int x, int y);
  void RButtonUp(uint32 flags, int x, int y);
  void RButtonDblClk(uint32 flags, int x, int y);
  void KeyDown(int vk, int repeat, uint32 flags, const QString& text);
  void KeyUp(int vk, int repeat, uint32 flags);

 private:
  uint32 FlagsOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) const;
  void EndPreview();
  bool ctrlTap_ = false;
  uint32 ctrlTime_ = 0;
  uint32 typeAheadTime_ = 0;
  char typeAheadBuffer_[64] = {};
  QTimer scrollTimer_;
  // The tools pushed, bottom first.
  std::vector<std::unique_ptr<TOOL>> tools_;
};

// Maps a Qt key event to the virtual key the tools see (0 for none).
int VirtualKeyOf(const QKeyEvent& event);

// The glyph view with the glyph drawn in the glyph window's layer order.
class WGEDIT : public CEditWnd {
 public:
  explicit WGEDIT(QWidget* parent = nullptr) : CEditWnd(parent) {}

 protected:
  void Paint(CANVAS* canvas, const GRECT& box) override;
  // The glyph's layers through the glyph painter with the view's rules.
  virtual void PaintLayers(CANVAS* canvas, const GRECT& box,
                           const GLYPH_PAINTER::PAINT_RULES& rules);
};
