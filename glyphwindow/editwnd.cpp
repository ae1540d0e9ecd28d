/*
 * Turns Qt input into Windows-style calls on a stack of glyph tools, and paints the glyph with
 * those tools on top. Mouse positions become buffer pixels with MK_ flags and reach currentTool,
 * the top of a stack linked through parent, when CanRoute allows it; the frame and the main window
 * hear of the results by message. The map shared with view holds the zoom and origin that
 * scrolling, hit positions and painting depend on. Changes to a note or anchor name are announced
 * before the glyph is touched and reported afterwards, unless the caller has announced them
 * itself. While the preview key is held, a plain filled glyph replaces the layers and the tools.
 */
#include "glyphwindow/editwnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <vector>

#include "dialogs/notedlg.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/placeedit.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "glyphwindow/viewsending.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/image.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {
// Longest run of typed characters. The terminating zero follows it, so typeAheadBuffer_ needs 64
// bytes.
constexpr int kMaxTypeAhead = 63;
// Longest pause between two characters of one run, counted from the latest character, not from the
// first.
constexpr uint32 kTypeAheadMs = 1000;
// A Ctrl press counts as a tap only if released in less time than this: 399 ms does, 400 ms does
// not.
constexpr uint32 kCtrlTapMs = 400;
}  // namespace

// ---------------------------------------------------------------------------
// Keys

int VirtualKeyOf(const QKeyEvent& event) {
  // The key left of 1 and the ISO extra key by their place on the keyboard
  // (X keycodes TLDE and LSGT) where the platform tells it.
  switch (event.nativeScanCode()) {
    case XKEY_TLDE: return VK_PREVIEW;
    case XKEY_LSGT: return VK_PREVIEW_ISO;
    default: break;
  }
  // From here on the keyboard layout decides, since key() names the character's key rather than
  // its place.
  const int k = event.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  // F1 gives 0x70 and the rest follow in order, so F5 gives 0x74.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Insert: return 0x2D;
    // Characters found on the key left of 1 in layouts such as US, German or French, for when the
    // scan code did not settle it.
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: case Qt::Key_AsciiCircum:
    case Qt::Key_twosuperior: case Qt::Key_degree:
      return VK_PREVIEW;
    case Qt::Key_Less: case Qt::Key_Greater: case Qt::Key_Bar:
      // Without a scan code these come from the ISO extra key.
      return event.nativeScanCode() == 0 ? VK_PREVIEW_ISO : 0;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    // Zero means no virtual key. KeyDown and KeyUp never hand it to a tool, but the event's text
    // can still feed type-ahead.
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Life

CEditWnd::CEditWnd(QWidget* parent) : CDragWnd(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  // Moves must arrive with no button down too, because the cursor shape and the tool's help follow
  // the bare pointer.
  setMouseTracking(true);
  // Fast typing must arrive as one event per character: KeyDown ignores text that holds more than
  // one.
  setAttribute(Qt::WA_KeyCompression, false);
  // The view owns the map and the weights, while view only borrows pointers to them. Replacing the
  // map object would leave view.map dangling, so zoom and scroll change its fields in place.
  map = std::make_unique<SCREENMAP>(SCREENMAP{0, 0, 1.0, 1.0});
  view.map = map.get();
  view.weights = &weights;
  view.master = 0;
  LoadLayerFlags();
  painter.SetGlyph(nullptr);
  placeEdit = new CPlaceEdit(this);
  // The anchor labels' interface font.
  if (g_paintResources)
    if (HFONT f = g_paintResources->Font(PAINT_RESOURCES::kFontSmall12))
      placeEdit->setFont(f->font);
  scrollTimer_.setInterval(kAutoScrollMs);
  QObject::connect(&scrollTimer_, &QTimer::timeout, this, [this] { OnScrollTimer(); });
  // With type-ahead on, typed characters are the view's before the
  // accelerators see them.
  InstallKeyPreview(this, [this](const QKeyEvent& e) {
    // Ctrl combinations stay with the accelerators, in line with KeyDown, which takes no
    // type-ahead while Ctrl is down.
    return typeAhead && !(e.modifiers() & Qt::ControlModifier) && IsTypingKey(e, 32);
  });
}

CEditWnd::~CEditWnd() {
  // Done in the destructor's body, while the view's members still exist, because tools are built
  // with a pointer to this view and may use it as they go.
  DeleteTools();
}

// Without options the flags keep their present values. HideAllLayers gives an empty master mask,
// otherwise all 16 bits are set.
void CEditWnd::LoadLayerFlags() {
  if (!g_options) return;
  view.flags = uint32(g_options->PaintStyleEx);
  snapFlags = uint16(g_options->SnapStyleEx);
  lockFlags = uint16(g_options->LockStyleEx);
  view.masterMask = g_options->HideAllLayers ? 0 : 0xFFFF;
}

const EXARRAY<GLYPH*>* CEditWnd::Glyphs() const { return font ? font->glyphs.get() : nullptr; }

int CEditWnd::UnitsPerEm() const { return font ? font->info.upm : 1000; }

// An index out of range, or a font without a glyph list, leaves glyphIndex at -1 and glyph null. A
// slot in range can itself be null, which keeps the index but no glyph, so callers must test glyph
// rather than glyphIndex.
void CEditWnd::SetFontAndGlyph(FONT* f, int32 index) {
  font = f;
  glyphIndex = -1;
  glyph = nullptr;
  if (f && f->glyphs && index >= 0 && index < f->glyphs->count) {
    glyphIndex = index;
    glyph = *f->glyphs->At(index);
  }
  painter.SetGlyph(glyph);
  // A glyph of another master count: the weights and the master follow;
  // otherwise they stay as the frame set them.
  const int masters = glyph ? glyph->masters : 1;
  // Going from four masters with master 3 shown to a glyph of two, 3 is out of range and master 0
  // is shown. A negative view.master is kept, but the weights need a real index and take 0 for it.
  if (weights.count != masters) {
    weights.Init(masters);
    if (view.master >= masters) view.master = 0;
    weights.SelectMaster(std::max(0, view.master));
  }
  Invalidate();
}

GRECT CEditWnd::ClientRect() const {
  const QSize s = ClientSize();
  return GRECT{0, 0, s.width(), s.height()};
}

// A 10 by 10 pixel box, 2 pixels from the top and right edges: in a client 400 wide it spans x 388
// to 398 and y 2 to 12. The hit tests count its right and bottom edges as outside.
GRECT CEditWnd::NoteBox() const {
  const GRECT c = ClientRect();
  return GRECT{c.right - 12, c.top + 2, c.right - 2, c.top + 12};
}

// An empty string counts as no note.
bool CEditWnd::HasNote() const { return glyph && glyph->note && glyph->note[0]; }

// Goes from screen to widget to buffer pixels, the same units the mouse handlers get. The result
// can lie outside the client area.
GPOINT CEditWnd::CursorInClient() const {
  const QPoint p = BufferPos(QPointF(mapFromGlobal(viewinput::CursorPos())));
  return GPOINT{p.x(), p.y()};
}

// Built from the polled key and button state, for calls such as the scroll timer's that have no
// event to read modifiers from.
uint32 CEditWnd::KeyFlags() {
  uint32 f = 0;
  if (viewinput::KeyDown(VK_LBUTTON)) f |= MK_LBUTTON;
  if (viewinput::KeyDown(VK_RBUTTON)) f |= MK_RBUTTON;
  if (viewinput::KeyDown(VK_SHIFT)) f |= MK_SHIFT;
  if (viewinput::KeyDown(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

uint32 CEditWnd::FlagsOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) const {
  return MouseKeyFlags(mods, buttons);
}

// ---------------------------------------------------------------------------
// Messages

QWidget* CEditWnd::Frame() const {
  // The frame lays the view out in a client widget of its own, which takes
  // no messages: the frame is the nearest ancestor that does.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (TargetOf(w)) return w;
  // With no ancestor that takes messages the direct parent is used, which is null for a view
  // without one.
  return parentWidget();
}

MsgResult CEditWnd::SendToFrame(uint32_t id, WParam w, LParam l) {
  return win::SendMessage(Frame(), id, w, l);
}

namespace {
// The views whose messages are on their way to the main frame.
std::vector<const CEditWnd*>& Senders() {
  // Works as a stack, because handling one message can send another. A view may therefore be
  // listed more than once.
  static std::vector<const CEditWnd*> senders;
  return senders;
}
}  // namespace

// Push and pop must stay paired around the send. Nested sends have removed their own entries by
// the time this one returns, so the last entry is this call's.
MsgResult CEditWnd::SendToMain(uint32_t id, WParam w, LParam l) {
  Senders().push_back(this);
  const MsgResult r = SendToMainWindow(id, w, l);
  Senders().pop_back();
  return r;
}

bool ViewSendingToMain(const CEditWnd* view) {
  const auto& s = Senders();
  return std::find(s.begin(), s.end(), view) != s.end();
}

// The handler runs later, outside Senders, so ViewSendingToMain does not report posted messages.
void CEditWnd::PostToMain(uint32_t id, WParam w, LParam l) {
  win::PostMessage(MainWindow(), id, w, l);
}

// Drag messages are tried first; the base class sees only those that ForwardDragMessage does not
// take.
MsgResult CEditWnd::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (MsgResult r = 0; ForwardDragMessage(id, wparam, lparam, &r)) return r;
  return CDragWnd::OnMessage(id, wparam, lparam);
}

// ---------------------------------------------------------------------------
// Tools

void CEditWnd::DeleteTools() {
  // From the top down; the view never shows a tool that is going.
  while (!tools_.empty()) {
    // The tool leaves the stack and currentTool moves to its parent before the destructor runs, so
    // anything the destructor calls finds a stack without it.
    std::unique_ptr<TOOL> doomed = std::move(tools_.back());
    tools_.pop_back();
    currentTool = doomed->parent;
    doomed.reset();
  }
  currentTool = nullptr;
}

// Takes ownership but does not link the tool: the caller must have built it with the present
// currentTool as its parent. A null tool leaves the stack unchanged.
TOOL* CEditWnd::PushTool(std::unique_ptr<TOOL> tool) {
  if (!tool) return nullptr;
  tools_.push_back(std::move(tool));
  currentTool = tools_.back().get();
  return currentTool;
}

// Hands ownership back to the caller, so the tool lives until the returned pointer is dropped. A
// tool missing from the stack gives null, although currentTool has by then moved to its parent.
std::unique_ptr<TOOL> CEditWnd::ReleaseTool(TOOL* tool) {
  if (!tool) return nullptr;
  currentTool = tool->parent;
  for (auto it = tools_.rbegin(); it != tools_.rend(); ++it) {
    if (it->get() != tool) continue;
    std::unique_ptr<TOOL> owner = std::move(*it);
    // A reverse iterator's base() lies one element further on, hence the step. With three tools
    // and the match at index 2, it.base() is end() and next(it).base() is index 2.
    tools_.erase(std::next(it).base());
    return owner;
  }
  return nullptr;
}

// Called after a tool has handled input. currentTool is tested again because that handling may
// have ended the tool or put another on top.
void CEditWnd::AfterRouted() {
  if (currentTool) currentTool->ShowHelp();
  SendToMain(UM_GETIDLETEXT);
}

void CEditWnd::Capture() {
  // A grab held by another widget, such as the anchor name field, is not taken over. Qt can grab
  // the mouse only for a visible widget.
  if (QWidget::mouseGrabber() == nullptr && isVisible()) grabMouse();
}

void CEditWnd::ReleaseCapture() {
  // Only the view's own grab is released, never one that another widget holds.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void CEditWnd::StartScrollTimer() { scrollTimer_.start(); }
void CEditWnd::StopScrollTimer() { scrollTimer_.stop(); }

// Repeats a mouse move at the pointer's present place, so the tool keeps getting moves while the
// mouse rests.
void CEditWnd::OnScrollTimer() {
  const GPOINT p = CursorInClient();
  MouseMove(KeyFlags(), p.x, p.y);
}

// ---------------------------------------------------------------------------
// Zoom and scroll

void CEditWnd::ZoomIn(GPOINT point) {
  // The limit is tested before doubling, so from 1 the steps are 2, 4 and 8, and at 8 nothing more
  // happens.
  if (map->scaleX >= 7) return;
  map->scaleX *= 2;
  map->scaleY *= 2;
  // Keeps the glyph point under the pointer in place by doubling its distance from the origin.
  // With the origin at 100 and the pointer at 300, the new origin is -100: the distance 200
  // becomes 400 and again ends at 300.
  map->originX = 2 * map->originX - point.x;
  map->originY = 2 * map->originY - point.y;
  Invalidate();
  SendToFrame(UM_RULERSREFRESH);
  SendToFrame(UM_COMMAND, CMD_ZOOMCHANGED, 0);
}

void CEditWnd::ZoomOut(GPOINT point) {
  // Tested before halving: from 1 the scale can go down to 0.03125, since 0.0625 still passes.
  if (map->scaleX < 0.05) return;
  map->scaleX /= 2;
  map->scaleY /= 2;
  // The reverse of ZoomIn: origin -100 and pointer 300 give 100 again.
  map->originX = (point.x + map->originX) / 2;
  map->originY = (point.y + map->originY) / 2;
  Invalidate();
  SendToFrame(UM_RULERSREFRESH);
  SendToFrame(UM_COMMAND, CMD_ZOOMCHANGED, 0);
}

// The origin moves first, so whatever is repainted afterwards uses the new position. Only the
// inner area is shifted as pixels: in a 400 by 300 client that is x 33 to 375 and y 12 to 288.
void CEditWnd::ScrollBy(int dx, int dy) {
  map->originX += dx;
  map->originY += dy;
  const GRECT c = ClientRect();
  // The edge strips hold labels placed by the view's edges: they are drawn
  // anew, not moved.
  const GRECT inner{c.left + 33, c.top + 12, c.right - 25, c.bottom - 12};
  ScrollWindow(dx, dy, &inner, &inner);
  // Together the strips cover everything outside the inner area. They overlap at the corners,
  // which only invalidates those pixels twice.
  const GRECT strips[] = {{c.left, c.top, c.left + 33, c.bottom},
                          {c.right - 25, c.top, c.right, c.bottom},
                          {c.left, c.top, c.right, c.top + 12},
                          {c.left, c.bottom - 12, c.right, c.bottom}};
  for (const GRECT& s : strips) InvalidateRect(&s);
  if (dx || dy) SendToFrame(UM_RULERSREFRESH);
}

// Does nothing if the point already lies in the client area; otherwise scrolls it to the middle
// instead of just inside the edge.
void CEditWnd::EnsureVisible(int index, int sub, bool half) {
  if (!glyph || index < 0 || index >= glyph->count) return;
  SPOINT p;
  glyph->PointAt(&p, &view, index, sub, half ? 0.5 : 1.0, nullptr);
  IPOINT s;
  view.MapPointInt(&s, p.x, p.y);
  const GRECT c = ClientRect();
  if (s.x >= c.left && s.x < c.right && s.y >= c.top && s.y < c.bottom) return;
  // In a 400 by 300 client a point at 450, 100 gives a scroll of -250, 50 and lands at 200, 150.
  ScrollBy((c.left + c.right) / 2 - s.x, (c.top + c.bottom) / 2 - s.y);
}

// Repaints just the area gathered in view.bounds. A minimum above its maximum means that nothing
// was gathered.
void CEditWnd::InvalidateBounds() {
  const SRECT& b = view.bounds;
  if (b.xmin > b.xmax || b.ymin > b.ymax) return;
  int grow = 18;
  const bool labels = (g_options && g_options->EditShowPosition) ||
                      (view.flags & VIEWXFORM::kShowPositions);
  // Position labels need more room on the right: bounds from x 100 to 200 become 82 to 218, or 82
  // to 268 with labels.
  const GRECT r{b.xmin - grow, b.ymin - grow, b.xmax + grow + (labels ? 50 : 0), b.ymax + grow};
  InvalidateRect(&r);
}

void CEditWnd::SelectElement(int kind, int index, int part, bool reveal) {
  if (!glyph) return;
  const GRECT c = ClientRect();
  IRECT area;
  area.xmin = c.left;
  area.ymin = c.top;
  area.xmax = c.right;
  area.ymax = c.bottom;
  // A false result ends the call before the active node, the display or the properties are
  // touched.
  if (!glyph->SetActiveItem(&view, kind, index, part, &area)) return;
  // A key node with part 1 makes the node before index the active one; other parts use index
  // itself. A segment is passed on with part 3.
  if (kind == GLYPH::kActiveNode)
    glyph->SetActiveNode(&view, index, part, true);
  else if (kind == GLYPH::kActiveKeyNode)
    glyph->SetActiveNode(&view, part == 1 ? index - 1 : index, part, true);
  else if (kind == GLYPH::kActiveSegment)
    glyph->SetActiveNode(&view, index, 3, true);
  // With a selection present, a key node or segment repaints the whole view; otherwise the
  // gathered bounds are enough.
  if ((kind == GLYPH::kActiveKeyNode || kind == GLYPH::kActiveSegment) && glyph->IsAnySelected())
    Invalidate();
  else
    InvalidateBounds();
  if (reveal && (kind == GLYPH::kActiveNode || kind == GLYPH::kActiveKeyNode))
    EnsureVisible(index, part, false);
  if (kind == GLYPH::kActiveKeyNode)
    SendToMain(UM_PROPERTIES, GLYPH::kActiveKeyNode, LParam(index));
}

// ---------------------------------------------------------------------------
// Mouse

void CEditWnd::LButtonDown(uint32 flags, int x, int y) {
  // A click while Ctrl is held makes it a modifier, so its release must not count as a tap.
  ctrlTap_ = false;
  setFocus(Qt::MouseFocusReason);
  // Pending painting is finished before a tool reacts to the press.
  UpdateWindow();
  const bool routable = CanRoute();
  // Space with a click puts a hand tool over the current one. The press itself is not passed on,
  // so the tool beneath never sees it.
  if (routable && g_options && g_options->EditHandleTool && viewinput::KeyDown(VK_SPACE) &&
      !(flags & (MK_SHIFT | MK_CONTROL))) {
    PushTool(std::make_unique<HANDTOOL>(this, currentTool, 1));
    return;
  }
  if ((flags & MK_SHIFT) && (flags & MK_CONTROL) && viewinput::KeyDown(VK_MENU)) {
    // A measurement over any tool, from this point to the release.
    const GlyphToolMaker& make = FindGlyphTool(GlyphTool::Meter);
    if (make && HasGlyph() && !preview) {
      GlyphToolArgs args;
      args.index = 1;
      args.a = x;
      args.b = y;
      make(this, currentTool, args);
    }
    // The click is used up even if no measurement could start, so the current tool does not
    // mistake it for a press of its own.
    return;
  }
  if (!routable) return;
  currentTool->LButtonDown(flags, x, y);
  AfterRouted();
}

void CEditWnd::LButtonUp(uint32 flags, int x, int y) {
  ctrlTap_ = false;
  if (!CanRoute()) return;
  currentTool->LButtonUp(flags, x, y);
  AfterRouted();
}

void CEditWnd::LButtonDblClk(uint32 flags, int x, int y) {
  // The note box comes before the routing test, so the note can be opened without a tool. A left
  // double click opens it for editing, a right click for reading only.
  const GRECT n = NoteBox();
  if (HasGlyph() && HasNote() && x >= n.left && x < n.right && y >= n.top && y < n.bottom) {
    ShowNote(false);
    return;
  }
  if (!CanRoute()) return;
  currentTool->LButtonDblClk(flags, x, y);
  AfterRouted();
}

void CEditWnd::MouseMove(uint32 flags, int x, int y) {
  if (!CanRoute()) {
    SendToMain(UM_STATUSTEXT, IDS_TOOLHELP);
    return;
  }
  currentTool->MouseMove(flags, x, y);
  AfterRouted();
}

void CEditWnd::RButtonDown(uint32 flags, int x, int y) {
  ctrlTap_ = false;
  const GRECT n = NoteBox();
  if (HasGlyph() && HasNote() && x >= n.left && x < n.right && y >= n.top && y < n.bottom) {
    ShowNote(true);
    return;
  }
  const int kind = glyph ? glyph->activeItemKind : 0;
  // The frame gets no request for glyph properties while a node is active, or while a component is
  // active under the component tool.
  if (!(kind == GLYPH::kActiveNode || (kind == GLYPH::kActiveComponent && currentTool &&
                                       currentTool->kind == TOOL::kToolComponent)))
    SendToFrame(UM_PROPERTIES, GLYPH::kActiveGlyphNoApply, PtrParam(this));
  // Kept in glyph units, so the point still names the same place if the view is zoomed or scrolled
  // afterwards.
  rightClickPoint = SPOINT(int16(map->ToGlyphX(x)), int16(map->ToGlyphY(y)));
  setFocus(Qt::MouseFocusReason);
  UpdateWindow();
  if (CanRoute() &&
      (currentTool->ownsRightButton || currentTool->WantsRightButton(flags, x, y))) {
    if (!currentTool) return;  // WantsRightButton may end the tool
    currentTool->RButtonDown(flags, x, y);
    AfterRouted();
    return;
  }
  // The request lives on the stack and its address travels in the message. It must be sent, not
  // posted, so that it is still there when the frame reads it.
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void CEditWnd::RButtonUp(uint32 flags, int x, int y) {
  ctrlTap_ = false;
  if (!CanRoute()) return;
  currentTool->RButtonUp(flags, x, y);
  AfterRouted();
}

void CEditWnd::RButtonDblClk(uint32 flags, int x, int y) {
  if (!CanRoute()) return;
  currentTool->RButtonDblClk(flags, x, y);
  AfterRouted();
}

// The first match wins: the text cursor while the name field is open, the arrow over a note box or
// when no tool can take input, and otherwise the tool's own cursor.
void CEditWnd::UpdateCursor() {
  if (placeEdit && placeEdit->isVisible()) {
    setCursor(Qt::IBeamCursor);
    return;
  }
  const GPOINT p = CursorInClient();
  const GRECT n = NoteBox();
  if ((HasNote() && p.x >= n.left && p.x < n.right && p.y >= n.top && p.y < n.bottom) ||
      !CanRoute()) {
    setCursor(Qt::ArrowCursor);
    return;
  }
  currentTool->SetCursor();
}

void CEditWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  const uint32 flags = FlagsOf(event->modifiers(), event->buttons());
  if (event->button() == Qt::LeftButton) LButtonDown(flags, p.x(), p.y());
  else if (event->button() == Qt::RightButton) RButtonDown(flags, p.x(), p.y());
}

void CEditWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  // Qt's buttons() no longer includes the button just released, so the flags describe only those
  // still held.
  const uint32 flags = FlagsOf(event->modifiers(), event->buttons());
  if (event->button() == Qt::LeftButton) LButtonUp(flags, p.x(), p.y());
  else if (event->button() == Qt::RightButton) RButtonUp(flags, p.x(), p.y());
}

// Qt sends this in place of the second press, so a tool gets down, up, double click and up.
void CEditWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  const uint32 flags = FlagsOf(event->modifiers(), event->buttons());
  if (event->button() == Qt::LeftButton) LButtonDblClk(flags, p.x(), p.y());
  else if (event->button() == Qt::RightButton) RButtonDblClk(flags, p.x(), p.y());
}

void CEditWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  // The cursor is set before the tool handles the move, so a tool that changes it while handling
  // the move has the last word.
  UpdateCursor();
  MouseMove(FlagsOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void CEditWnd::wheelEvent(QWheelEvent* event) {
  const QPoint p = BufferPos(event->position());
  // Qt turns a vertical wheel into a horizontal one while Alt is held.
  int delta = event->angleDelta().y();
  if (delta == 0) delta = event->angleDelta().x();
  const uint32 flags = FlagsOf(event->modifiers(), event->buttons());
  // Packed as in WM_MOUSEWHEEL: keys in the low word, the signed distance in the high word. A
  // delta of -120 with MK_CONTROL gives 0xFF880008.
  const uint32 wparam = (flags & 0xFFFF) | (uint32(uint16(int16(delta))) << 16);
  event->accept();
  // The tool has the first say; zooming, glyph stepping and scrolling follow only if it declines.
  if (CanRoute() && currentTool->OnMouseWheel(wparam, uint16(int16(delta)), p.x(), p.y())) return;
  const bool alt = (event->modifiers() & Qt::AltModifier) || viewinput::KeyDown(VK_MENU);
  // Alt is tested before Ctrl, so with both held the wheel zooms about the pointer instead of
  // stepping through glyphs.
  if (alt) {
    if (delta > 0) ZoomIn(GPOINT{p.x(), p.y()});
    else ZoomOut(GPOINT{p.x(), p.y()});
  } else if (flags & MK_CONTROL) {
    if (delta != 0) CommandRegistry::Instance().DispatchSafely(delta > 0 ? ID_PREVGLYPH : ID_NEXTGLYPH, this);
  } else {
    SendToFrame((flags & MK_SHIFT) ? WM_HSCROLL : WM_VSCROLL, delta >= 0 ? SB_PAGEUP : SB_PAGEDOWN);
  }
}

void CEditWnd::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's own menu request comes with the right button.
  if (event->reason() != QContextMenuEvent::Keyboard) return;
  // No menu opens while a widget holds the mouse, as during a drag.
  if (QWidget::mouseGrabber()) return;
  const GPOINT p = CursorInClient();
  CONTEXTMENUREQUEST request;
  request.x = p.x;
  request.y = p.y;
  SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

// ---------------------------------------------------------------------------
// Keys

bool CEditWnd::event(QEvent* e) {
  // Tab belongs to the view (no focus move).
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // QWidget::event would otherwise use Tab to move the focus before keyPressEvent saw it.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  // A key an accelerator takes (Ctrl+C) never reaches keyPressEvent, but it
  // is still a key pressed with Ctrl held: no tap.
  if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control)
    ctrlTap_ = false;
  return CDragWnd::event(e);
}

void CEditWnd::keyPressEvent(QKeyEvent* event) {
  const int vk = VirtualKeyOf(*event);
  // Noted before anything is routed, because KeyDown below asks viewinput for held keys.
  viewinput::NoteKey(vk, true);
  // Any key but Ctrl cancels a pending tap, Alt combinations too.
  if (vk != VK_CONTROL) ctrlTap_ = false;
  if ((event->modifiers() & Qt::AltModifier) || vk == VK_MENU) {
    // The base handler ignores the event, which lets it travel on to the parent.
    QWidget::keyPressEvent(event);
    return;
  }
  // Bit 30 is how a tool can tell an automatic repeat from a fresh press.
  const uint32 keyFlags = event->isAutoRepeat() ? 0x40000000u : 0u;
  KeyDown(vk, 1, keyFlags, event->text());
  event->accept();
}

void CEditWnd::keyReleaseEvent(QKeyEvent* event) {
  // Held keys repeat without key-up messages.
  if (event->isAutoRepeat()) return;
  const int vk = VirtualKeyOf(*event);
  viewinput::NoteKey(vk, false);
  if ((event->modifiers() & Qt::AltModifier) || vk == VK_MENU) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  KeyUp(vk, 1, 0xC0000000u);
}

void CEditWnd::KeyDown(int vk, int repeat, uint32 flags, const QString& text) {
  // Shift keeps the key free for typing its character. The grab keeps mouse input with the view
  // until EndPreview releases it.
  if ((vk == VK_PREVIEW || vk == VK_PREVIEW_ISO) && !viewinput::KeyDown(VK_SHIFT) && !preview) {
    preview = 1;
    Invalidate();
    UpdateCursor();
    Capture();
    return;
  }
  if (vk == VK_CONTROL) {
    // Only the first press sets the time. Repeats while Ctrl is held leave it alone, so a long
    // hold runs past the tap limit.
    if (!ctrlTap_) {
      ctrlTap_ = true;
      ctrlTime_ = viewinput::TickCount();
    }
  } else {
    ctrlTap_ = false;
  }
  const QList<uint> chars = text.toUcs4();
  // toUcs4 joins surrogate pairs, so one character beyond the basic plane still counts as one. No
  // text or several characters give 0.
  const uint32 ch = chars.size() == 1 ? chars.front() : 0;
  // Other keys do nothing during the preview, including repeats of the preview key. The tap state
  // above is still kept up to date.
  if (preview) return;
  if (currentTool) {
    currentTool->ShowHelp();
    SendToMain(UM_GETIDLETEXT);
  }
  // Return and Escape go to the tool before type-ahead is considered. Characters up to 32, such as
  // space, are never collected and reach the tool as keys.
  if (vk == VK_RETURN) {
    if (currentTool) currentTool->Apply();
  } else if (vk == VK_ESCAPE) {
    if (currentTool) currentTool->Cancel();
  } else if (typeAhead && ch > 32 && !viewinput::KeyDown(VK_CONTROL)) {
    TypeAhead(QStringToAnsi(QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1))[0]);
  } else if (currentTool && vk) {
    currentTool->KeyDown(vk, repeat, flags);
  }
}

// Undoes what KeyDown set up when the preview began, including the mouse grab.
void CEditWnd::EndPreview() {
  preview = 0;
  Invalidate();
  ReleaseCapture();
  UpdateCursor();
}

void CEditWnd::KeyUp(int vk, int repeat, uint32 flags) {
  // Shift is not asked about here, so pressing it during the preview cannot keep the preview from
  // ending.
  if ((vk == VK_PREVIEW || vk == VK_PREVIEW_ISO) && preview) {
    EndPreview();
    return;
  }
  // The tool gets the Ctrl release first; only then may a tap switch tools.
  if (!preview && currentTool && vk) currentTool->KeyUp(vk, repeat, flags);
  if (vk == VK_CONTROL && ctrlTap_) {
    ctrlTap_ = false;
    // Ctrl let go with a mouse button down belongs to a drag and is no tap.
    if (viewinput::TickCount() - ctrlTime_ < kCtrlTapMs && !viewinput::KeyDown(VK_LBUTTON) &&
        !viewinput::KeyDown(VK_RBUTTON))
      CtrlTap();
  }
}

// A tap does one of three things: lays a temporary edit tool over another tool, ends such an edit
// tool, or, with an edit tool at the bottom of the stack, switches EditMode.
void CEditWnd::CtrlTap() {
  TOOL* tool = currentTool;
  if (!tool) return;
  if (!tool->isEditTool) {
    tool->suspended = 1;
    tool->OnSuspend();
    // Only the temporary layers that were on are remembered, so the way back can add exactly those
    // and leave the user's other layer choices alone.
    savedLayerFlags = view.flags & kTemporaryToolLayers;
    view.flags &= ~kTemporaryToolLayers;
    // The suspended tool becomes the parent, which is how the next tap finds its way back to it.
    PushTool(std::make_unique<EDITTOOL>(this, currentTool));
    SendToMain(UM_PANELSTATE, PANELSTATE_EDITTOOL, 1);
    savedMode = mode;
    mode = kModeEdit;
    Invalidate();
  } else if (tool->parent) {
    // From here on currentTool is read again instead of tool, which Finish may have destroyed.
    tool->Finish();
    SendToMain(UM_PANELSTATE, PANELSTATE_EDITTOOL,
               currentTool && currentTool->kind == TOOL::kToolPlain ? 1 : 0);
    mode = savedMode;
    if (currentTool) currentTool->suspended = 0;
    view.flags |= savedLayerFlags;
    SendToFrame(UM_PROPERTIES, 0, PtrParam(this));
    if (glyph) glyph->ResetActiveNode();
    Invalidate();
  } else {
    // With EditMode 2, the first tap stores 2 and sets 0, and the next restores 2 and clears the
    // store.
    if (EditMode != 0) {
      savedEditMode = EditMode;
      EditMode = 0;
    } else {
      EditMode = savedEditMode;
      savedEditMode = 0;
    }
  }
}

// Collects typed characters and asks the main window for a glyph: by character code for the first
// one, by glyph name for a longer run.
void CEditWnd::TypeAhead(char c) {
  const uint32 now = viewinput::TickCount();
  size_t len = std::strlen(typeAheadBuffer_);
  // A long run restarts rather than outgrow the buffer.
  if (len > 0 && now - typeAheadTime_ <= kTypeAheadMs && len < size_t(kMaxTypeAhead)) {
    typeAheadBuffer_[len] = c;
    typeAheadBuffer_[len + 1] = 0;
  } else {
    typeAheadBuffer_[0] = c;
    typeAheadBuffer_[1] = 0;
  }
  // The run is kept up to date even without a font; only the search needs one.
  typeAheadTime_ = now;
  if (!font) return;
  auto byCode = [this](unsigned char code) {
    // The font's code lookup comes first, the cell index is the fallback. A negative result is
    // sent too, widened through intptr_t so that its sign survives.
    int index = font->GlyphOfCode(code);
    if (index < 0) index = font->GetCellGlyphIndex(code);
    SendToMain(UM_SETGLYPH, WParam(intptr_t(index)));
  };
  len = std::strlen(typeAheadBuffer_);
  if (len == 1) {
    byCode(static_cast<unsigned char>(typeAheadBuffer_[0]));
    return;
  }
  int chosen = -1;
  const EXARRAY<GLYPH*>* list = font->glyphs.get();
  for (int i = 0; list && i < list->count; i++) {
    const GLYPH* g = *const_cast<EXARRAY<GLYPH*>*>(list)->At(i);
    const char* name = g ? g->GetName() : nullptr;
    if (!name || !name[0]) continue;
    // An exact name ends the search. Otherwise each later prefix match replaces the earlier one:
    // for "al", alpha at 10 and aleph at 20 give 20.
    if (std::strcmp(name, typeAheadBuffer_) == 0) {
      chosen = i;
      break;
    }
    if (std::strncmp(name, typeAheadBuffer_, len) == 0) chosen = i;
  }
  if (chosen >= 0) {
    SendToMain(UM_SETGLYPH, WParam(chosen));
    return;
  }
  // No name fits, so the last character starts a new run and is looked up by its code: "ab"
  // followed by "x" leaves just "x" in the buffer.
  const char last = typeAheadBuffer_[len - 1];
  typeAheadBuffer_[0] = last;
  typeAheadBuffer_[1] = 0;
  if (static_cast<unsigned char>(last) > 32) byCode(static_cast<unsigned char>(last));
}

// ---------------------------------------------------------------------------
// Paint

void CEditWnd::Paint(CANVAS*, const GRECT&) {}

void CEditWnd::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  canvas.BeginBuffer();
  const GRECT c = ClientRect();
  // Refreshed on every paint, because the client size may have changed since the last one.
  view.viewRect.xmin = c.left;
  view.viewRect.ymin = c.top;
  view.viewRect.xmax = c.right;
  view.viewRect.ymax = c.bottom;
  if (g_paintResources) {
    canvas.SaveDC();
    canvas.SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenButtonShadow));
    canvas.MoveTo(c.left, c.bottom - 1);
    canvas.LineTo(c.left, c.top);
    canvas.LineTo(c.right, c.top);
    canvas.RestoreDC();
  }
  // Leaves out the border line along the left and top edges, and the clip below keeps the glyph
  // and the tools off it.
  const GRECT box{c.left + 1, c.top + 1, c.right, c.bottom};
  canvas.target->IntersectClipRect(box.left, box.top, box.right, box.bottom);
  if (!preview) {
    Paint(&canvas, box);
    // The parent links run from the top tool down, so they are gathered and walked in reverse: the
    // top tool paints last, over the others. Suspended tools are skipped.
    std::vector<TOOL*> stack;
    for (TOOL* t = currentTool; t; t = t->parent) stack.push_back(t);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (!(*it)->suspended) (*it)->Paint(&canvas);
    if (HasGlyph() && !(view.flags & kQuickPaint))
      GLYPH_PAINTER::DrawNoteMark(&canvas, glyph, &box, GPOINT{box.right - 12, box.top + 2});
  } else if (HasGlyph()) {
    // Other code reads view.master as the master being shown, so the -1 is set only for the fill
    // and the old value is put back once the pixels are out.
    const int shown = view.master;
    view.master = -1;
    painter.FillGlyphAA(&view, &canvas, 0, Glyphs(), 0.0);
    canvas.FlushPixels();
    canvas.FreePixels();
    view.master = shown;
  }
  canvas.EndBuffer();
}

void WGEDIT::Paint(CANVAS* canvas, const GRECT& box) {
  // Without a glyph the box is crossed out, and the painter is not called at all.
  if (!HasGlyph()) {
    canvas->CrossBox(box);
    return;
  }
  GLYPH_PAINTER::PAINT_RULES rules;
  rules.iconForTrueTypeData = true;
  rules.smoothFillWhenSmoothOutline = true;
  // Smoothing stays on when there are no options to read.
  rules.antiAliasingOff = g_options && g_options->antiAliasingOff;
  PaintLayers(canvas, box, rules);
}

void WGEDIT::PaintLayers(CANVAS* canvas, const GRECT& box,
                         const GLYPH_PAINTER::PAINT_RULES& rules) {
  painter.PaintGlyphView(&view, canvas, font, box, 0.0, rules);
}

// ---------------------------------------------------------------------------
// Note, anchor names and the background picture

void CEditWnd::ShowNote(bool readOnly) {
  if (!glyph) return;
  // At the client's top right corner, 10 pixels down, unless the pointer is
  // further than 30 pixels from there: then at the pointer.
  const GRECT c = ClientRect();
  const QPoint corner = mapToGlobal(WidgetRect(QRect(c.right, c.top + 10, 1, 1)).topLeft());
  const QPoint pointer = viewinput::CursorPos();
  const bool far = std::abs(pointer.x() - corner.x()) > 30 || std::abs(pointer.y() - corner.y()) > 30;
  // Set before the dialog is built, since it is shared by the class and not passed to the dialog.
  CNoteDlg::popupPosition = far ? pointer : corner;
  CNoteDlg dialog(this);
  dialog.note = AnsiToQString(glyph->note.get());
  dialog.viewOnly = readOnly;
  // The modal dialog handles events while it is open, so both the glyph and its index are kept for
  // comparison afterwards.
  GLYPH* shown = glyph;
  const int32 index = glyphIndex;
  const int result = dialog.DoModal();
  if (readOnly || result != QDialog::Accepted) return;
  // The view may show another glyph by now: the note belongs to the one it
  // was opened for, and only while the view still shows it.
  if (glyph != shown || glyphIndex != index) return;
  // Announced before the change, so that undo keeps the old note.
  SendToMain(UM_GLYPHCHANGING, WParam(index), 0);
  glyph->SetNote(QStringToAnsi(dialog.note).c_str());
  const GRECT box = NoteBox();
  InvalidateRect(&box);
  SendToMain(UM_GLYPHCHANGED, WParam(index), PtrParam(this));
}

void CEditWnd::BeginAnchorNameEdit(int index) {
  if (!glyph || !glyph->anchors || index < 0 || index >= glyph->anchors->AnchorCount()) return;
  anchorIndex = index;
  const OTANCHOR& a = glyph->anchors->anchors[size_t(index)];
  // One byte longer than the stored name and filled with zeros, so a name that fills its whole
  // field is still terminated.
  char name[sizeof a.name + 1] = {};
  std::memcpy(name, a.name, sizeof a.name);
  anchorName = AnsiToQString(name);
  IPOINT p;
  view.MapPointInt(&p, a.x.value, a.y.value);
  const QFontMetrics metrics(placeEdit->font());
  const QSize extent = metrics.size(Qt::TextSingleLine, QStringLiteral("WWWWWWWWW"));
  placeEdit->raise();
  const QRect geometry = WidgetRect(QRect(p.x + 5, p.y + 4, 1, 1));
  placeEdit->setGeometry(geometry.x(), geometry.y(), extent.width() + 30, extent.height() + 4);
  placeEdit->setText(anchorName);
  // EndAnchorNameEdit reads this member, not the field's displayed text. It starts as the present
  // name, so ending without a change compares as equal.
  placeEdit->text = anchorName;
  placeEdit->selectAll();
  placeEdit->show();
  placeEdit->setFocus(Qt::OtherFocusReason);
  // Grabbed so that clicks outside the field reach it too, unless some widget already has the
  // mouse.
  if (isVisible() && QWidget::mouseGrabber() == nullptr) placeEdit->grabMouse();
  // Remembers which glyph the anchor index belongs to; EndAnchorNameEdit drops the edit if another
  // is shown by then.
  anchorGlyph = glyphIndex;
  setCursor(Qt::IBeamCursor);
}

// With announced set, the caller sends the changing and changed messages itself, and neither is
// sent here.
void CEditWnd::EndAnchorNameEdit(bool announced) {
  const int index = anchorIndex;
  // Cleared before anything else, so a second call, even one caused by the messages below, ends at
  // once.
  anchorIndex = -1;
  if (index == -1 || anchorGlyph != glyphIndex || !glyph || !glyph->anchors ||
      index >= glyph->anchors->AnchorCount())
    return;
  OTANCHOR& a = glyph->anchors->anchors[size_t(index)];
  std::string name = QStringToAnsi(placeEdit->text);
  if (name.size() > 63) name.resize(63);
  const bool changed = std::strncmp(a.name, name.c_str(), sizeof a.name) != 0;
  // A rename is an edit like any other: undoable and marking the font.
  if (changed && !announced) SendToMain(UM_GLYPHCHANGING, WParam(glyphIndex), UNDOKIND_OUTLINE);
  // The label is added once with the old name and once with the new, so the bounds cover both and
  // no end of a longer old name stays on screen.
  view.ResetBounds();
  view.AddAnchorLabel(glyph->anchors.get(), index);
  // The whole field is cleared first, so a shorter name leaves no tail of the old one.
  std::memset(a.name, 0, sizeof a.name);
  std::memcpy(a.name, name.data(), name.size());
  view.AddAnchorLabel(glyph->anchors.get(), index);
  InvalidateBounds();
  if (changed && !announced) SendToMain(UM_GLYPHCHANGED, WParam(glyphIndex), PtrParam(this));
  SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(Frame()));
}

int CEditWnd::CopyPicture() {
  if (!glyph) return 0;
  const IMAGE& im = glyph->image;
  if (!im.data || im.width <= 0 || im.height <= 0) return 0;
  MONOPICTURE picture;
  picture.width = im.width;
  picture.height = im.height;
  // Rows are rounded up to whole bytes: 13 pixels take 2. The glyph's image has its own row
  // length, so the two are indexed separately.
  const int rowBytes = (im.width + 7) / 8;
  picture.bits.assign(size_t(rowBytes) * size_t(std::max(0, im.height)), 0);
  for (int y = 0; y < im.height; y++)
    for (int x = 0; x < im.width; x++) {
      const uint8 byte = im.data[size_t(y) * size_t(im.rowBytes) + size_t(x / 8)];
      // The glyph's image stores ink as a 0 bit and the clipboard picture as a 1 bit. Pixel 10 is
      // in byte 1 under mask 0x20, the leftmost pixel being the highest bit.
      const bool ink = !(byte & (0x80 >> (x % 8)));
      if (ink) picture.bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8(0x80 >> (x % 8));
    }
  return PutClipboardPicture(picture) ? 1 : 0;
}

int CEditWnd::PastePicture(bool undo) {
  if (!HasClipboardPicture() || !glyph || !font) return 0;
  MONOPICTURE picture;
  if (!GetClipboardPicture(&picture) || picture.width <= 0 || picture.height <= 0) return 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  IMAGE image;
  // Create reports failure by throwing an int. The glyph has not been touched by then, so only the
  // cursor has to be restored.
  try {
    image.Create(picture.width, picture.height);
  } catch (int) {
    QApplication::restoreOverrideCursor();
    return 0;
  }
  // The reverse of CopyPicture: a set picture bit clears the image bit, and all other image bits
  // stay as Create left them.
  const int rowBytes = (picture.width + 7) / 8;
  for (int y = 0; y < picture.height; y++)
    for (int x = 0; x < picture.width; x++)
      if (picture.bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] & (0x80 >> (x % 8)))
        image.data[size_t(y) * size_t(image.rowBytes) + size_t(x / 8)] &= uint8(~(0x80 >> (x % 8)));
  // Sent once the new image is complete but before the old one is replaced, so a failed paste
  // announces nothing and undo can still keep the old picture.
  if (undo) SendToMain(UM_GLYPHCHANGING, WParam(glyphIndex), UNDOKIND_OUTLINE);
  image.CopyTo(&glyph->image);
  FitBackgroundImage(glyph, std::max(0, view.master), Glyphs(), UnitsPerEm());
  Invalidate();
  QApplication::restoreOverrideCursor();
  return 1;
}
