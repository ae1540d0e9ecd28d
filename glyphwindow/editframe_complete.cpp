// CCompleteEditFrame: the client layout with rulers, scroll bars and the
// corner buttons, the zoom list, frame requests and the context menus.
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cstring>

#include "glyphwindow/dialogbar.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/glyphprint.h"
#include "glyphwindow/glyphsbar.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "scripting/host/macrolist.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/macrorows.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/paint_resources.h"

namespace {

// Both zoom tables have this length, and one index serves them both, so an entry added to one
// needs its partner at the same place in the other.
constexpr int kZoomEntries = 15;
// The message the second bar takes its value with.
constexpr uint32_t kBarMessage = 0x40A;
const char* const kZoomNames[kZoomEntries] = {"Zoom", "Fit",  "6.25%", "12.5%", "25%", "50%", "75%", "100%",
                                              "150%", "200%", "1:4",   "1:2",   "1:1", "2:1", "4:1"};
// Positive values are the percentages named above. Negative ones are the ratios, their size being
// the ratio times 1000: 1:4 is -250, 1:1 is -1000 and 4:1 is -4000. Zoom and Fit have no factor of
// their own and hold 0.
const double kZoomFactors[kZoomEntries] = {0, 0, 6.25, 12.5, 25, 50, 75, 100, 150, 200,
                                           -250, -500, -1000, -2000, -4000};
// The entry the zoom box shows first: 50%.
constexpr int kZoomEntryFirst = 5;

// The corner buttons' pictures by image number (ui/paint/bitmaps.h): the
// glyphs bar, type-ahead, the meter panel and the zoom bar, off and on.
QIcon ButtonPicture(int image) {
  // The pixmap has the same 12 by 12 size that CreateChildren sets as the buttons' icon size, so
  // the two should change together.
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  const bool on = image == kBmpGlyphsBarShown || image == kBmpTypeAheadOn || image == kBmpMeterShown ||
                  image == kBmpZoomBarShown;
  g.setPen(on ? QColor(0, 0, 160) : QColor(96, 96, 96));
  switch (image) {
    case kBmpGlyphsBarHidden: case kBmpGlyphsBarShown:  // a strip of cells
      for (int i = 0; i < 3; i++) g.drawRect(1 + i * 4, 4, 3, 5);
      break;
    case kBmpTypeAheadOff: case kBmpTypeAheadOn:  // a letter
      g.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, QStringLiteral("a"));
      break;
    case kBmpMeterHidden: case kBmpMeterShown:  // a measure
      g.drawLine(1, 10, 10, 1);
      g.drawLine(1, 10, 4, 10);
      break;
    case kBmpZoomBarHidden: case kBmpZoomBarShown:  // a lens
      g.drawEllipse(1, 1, 6, 6);
      g.drawLine(6, 6, 10, 10);
      break;
    default:
      // A number outside the four pairs still gives a visible box instead of an empty icon.
      g.drawRect(2, 2, 7, 7);
      break;
  }
  // The bar under the picture marks the on state a second time, so it can be told from the off
  // state without relying on colour.
  if (on) g.fillRect(0, 11, 12, 1, QColor(0, 0, 160));
  return QIcon(p);
}

// The extent comes from the widget's current style, which is why changeEvent lays out again after
// a style change.
int ScrollExtent(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

// Macro categories of the context menus.
int MacroBaseOf(int menuId, int position) {
  // The position matters for the edit and TT hinting menus; the others have one category for the
  // whole menu. A result of -1 means the popup has no macro category, and the macro command then
  // does nothing.
  switch (menuId) {
    case IDR_EDIT_TOOL_MENU:
      switch (position) {
        case EDITMENU_NODE: return MACRO_NODE;
        case EDITMENU_SELECTION: return MACRO_SELECTION;
        case EDITMENU_GUIDE: return MACRO_GUIDE;
        case EDITMENU_HINT: return MACRO_HINT;
        default: return -1;
      }
    case IDR_COMPONENT_TOOL_MENU: return MACRO_COMPONENT;
    case IDR_BITMAP_TOOL_MENU: return MACRO_BITMAP;
    case IDR_TT_HINTING_MENU: return position == 0 ? MACRO_TTH : -1;
    case IDR_GLYPH_WINDOW_MENU: return MACRO_GLYPH;
    default: return -1;
  }
}

// The client widget hands its size changes to the frame.
class LayoutWatcher : public QObject {
 public:
  // The frame is the QObject parent, so the watcher is deleted with it and needs no delete of its
  // own.
  explicit LayoutWatcher(CCompleteEditFrame* frame) : QObject(frame), frame_(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == frame_->client) {
      if (event->type() == QEvent::Resize) {
        const QSize s = static_cast<QResizeEvent*>(event)->size();
        // Size type 1 makes Layout return at once, so a minimised window keeps its last
        // arrangement and zoom.
        frame_->Layout(frame_->isMinimized() ? 1 : 0, s.width(), s.height());
      } else if (event->type() == QEvent::Paint) {
        // The highlight line along the client's bottom edge, and up its
        // right edge while the window is maximised.
        QPainter p(frame_->client);
        p.setPen(frame_->client->palette().color(QPalette::Light));
        // Layout leaves this pixel row free, and the right column too when maximised. In a client
        // 300 high the children end above y 299, where the line is drawn.
        const int b = frame_->client->height() - 1;
        const int r = frame_->client->width() - 1;
        p.drawLine(0, b, r, b);
        if (frame_->FrameMaximized()) p.drawLine(r, 0, r, b);
      }
    }
    // False lets the client go on to handle the event itself; the filter adds to its behaviour and
    // does not replace it.
    return false;
  }

 private:
  CCompleteEditFrame* frame_;
};

}  // namespace

CCompleteEditFrame::CCompleteEditFrame(QWidget* parent) : CEditFrame(parent) {
  // Without options the glyphs bar starts hidden and the rulers start shown.
  glyphsBarShown = g_options && g_options->GlyphsBarOpen;
  rulersShown = !g_options || g_options->EditRulers;
  watcher_ = new LayoutWatcher(this);
  // From here on a client resize leads to Layout, which returns early as long as there is no view.
  client->installEventFilter(watcher_);
}

CCompleteEditFrame::~CCompleteEditFrame() {
  // The filter has to come off first. Child objects are deleted in the base class destructors,
  // when this class's part is gone, and an event for the client at that point would call Layout on
  // a half-destroyed frame.
  client->removeEventFilter(watcher_);
  // QToolButton::setMenu does not take ownership, so the zoom button merely borrows the submenu
  // and the whole menu is freed here.
  delete zoomMenu;
  zoomMenu = nullptr;
}

// Swaps the picture and keeps its number in the "image" property, since the state can't be read
// back from the icon itself. A null button is ignored, so a caller need not check whether the
// buttons exist yet.
void CCompleteEditFrame::SetButtonImage(QToolButton* button, int image) {
  if (!button) return;
  button->setIcon(ButtonPicture(image));
  button->setProperty("image", image);
}

// Builds the children without placing them; their geometry comes from Layout. Returns 1 on success
// and 0 when the zoom bar or the dialog bar could not be made.
int CCompleteEditFrame::CreateChildren() {
  // The view, the rulers and the corner box.
  view = new WGEDIT(client);
  SetControlId(view, kViewId);
  hRuler = new HRULER(this, client);
  vRuler = new VRULER(this, client);
  corner = new LEFTTOP(this, client);
  SetControlId(hRuler, kHRulerId);
  SetControlId(vRuler, kVRulerId);
  SetControlId(corner, kCornerId);
  // The glyphs bar, shown while its switch is on.
  bar = new CGlyphsBar(this, client);
  // Both pointers name the same widget: bar is used for the cells, font and captions, glyphsBar
  // for the placing in Layout.
  glyphsBar = bar;
  SetControlId(bar, kGlyphsBarId);
  bar->setVisible(glyphsBarShown);
  // Qt stacks new siblings on top, so the scroll bars, which exist already, are lifted above the
  // children just made.
  hScroll->raise();
  vScroll->raise();
  // The corner buttons.
  auto button = [this](int command, int image) {
    // The button's control id is also the command it sends. The view is read at the time of the
    // click, not when the connection is made.
    auto* b = new QToolButton(client);
    b->setAutoRaise(true);
    // Without focus of its own the button leaves the keyboard with whichever widget had it when
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(12, 12));
    SetControlId(b, command);
    if (image) SetButtonImage(b, image);
    QObject::connect(b, &QToolButton::clicked, this, [this, command] {
      CommandRegistry::Instance().DispatchSafely(command, view);
    });
    return b;
  };
  // ID_NEXT_CELL is the command that toggles the glyphs bar in CompleteCommands, so this button
  // and that command share one handler.
  glyphsBarButton = button(ID_NEXT_CELL, glyphsBarShown ? kBmpGlyphsBarShown : kBmpGlyphsBarHidden);
  typeAheadButton = button(ID_VIEW_TYPE_AHEAD, kBmpTypeAheadOff);
  meterButton = button(ID_METER_BUTTON, meterVisible ? kBmpMeterShown : kBmpMeterHidden);
  localButton = button(ID_ZOOM_BAR_BUTTON, kBmpZoomBarHidden);
  zoomButton = new QToolButton(client);
  SetControlId(zoomButton, ID_ZOOM_BUTTON);
  zoomButton->setFocusPolicy(Qt::NoFocus);
  zoomButton->setText(QStringLiteral("Zoom"));
  zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
  zoomButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (g_paintResources)
    if (HFONT f = g_paintResources->Font(PAINT_RESOURCES::kFontSmall12))
      zoomButton->setFont(f->font);
  zoomMenu = LoadMenuResource(IDR_ZOOM_BUTTON_MENU);
  // The popup is the submenu of the resource's first entry. If the resource is absent or has
  // another shape, the button simply stays without a menu.
  if (zoomMenu && !zoomMenu->actions().isEmpty() && zoomMenu->actions().front()->menu()) {
    QMenu* sub = zoomMenu->actions().front()->menu();
    zoomButton->setMenu(sub);
    QObject::connect(sub, &QMenu::triggered, this, [this](QAction* a) {
      // The choice is remembered so that a click on the button itself can repeat it through
      // ID_ZOOM_BUTTON. An action without a command id leaves the earlier choice in place.
      if (const int id = CommandIdOf(a)) zoomCommand = id;
    });
  }
  QObject::connect(zoomButton, &QToolButton::clicked, this,
                   [this] { CommandRegistry::Instance().DispatchSafely(ID_ZOOM_BUTTON, view); });
  // The UM_COMMAND handler puts the entry's name on the button, so "Zoom" from above becomes
  // "50%", and gives the view the focus.
  win::SendMessage(this, UM_COMMAND, CMD_ZOOMCHANGED, kZoomEntryFirst);
  // The zoom bar with the dialog bar in it.
  if (!CreateZoomBar() || !CreateDialogBar()) return 0;
  return 1;
}

void CCompleteEditFrame::showEvent(QShowEvent* event) {
  CEditFrame::showEvent(event);
  // The first size is worked out once, at the first show; later shows keep whatever size the user
  // has set. The flag is raised before the call so that a show event during the sizing could not
  // start it again.
  if (!sized_) {
    sized_ = true;
    FirstSize();
  }
}

void CCompleteEditFrame::changeEvent(QEvent* event) {
  CEditFrame::changeEvent(event);
  // New system metrics (scroll-bar sizes) change the layout.
  if (event->type() == QEvent::StyleChange && view)
    Layout(isMinimized() ? 1 : 0, client->width(), client->height());
}

void CCompleteEditFrame::FirstSize() {
  // The client becomes a wide and 9/10 a high, a the mean of its sides,
  // within the document area.
  QSize c = client->size();
  QWidget* outer = this;
  QMdiArea* area = nullptr;
  // The walk stops at the document area, leaving outer on the sub-window around this frame.
  // Outside such an area outer may stay the frame itself, and the steps that depend on the area
  // are skipped.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) outer = sub;
    if ((area = qobject_cast<QMdiArea*>(w))) break;
  }
  // The borders and title around the client. The resize below applies to the outer window, so this
  // difference is added back to the wanted client size.
  const QSize extra = outer->size() - c;
  // A new document window of default size takes three quarters of the
  // document area on the desktop; the layout sized this one to its contents.
  if (area && outer != this)
    c = c.expandedTo(area->viewport()->size() * 3 / 4 - extra);
  initialClientSize = c;
  const int a = (c.width() + c.height()) / 2;
  // Continuing with 890 by 570, the mean is 730, so the client becomes 730 wide and 730 - 73 = 657
  // high.
  int width = a, height = a - a / 10;
  if (area && outer != this) {
    const QRect room = area->viewport()->rect();
    // Moved back towards the area's corner where the window would reach
    // past it, so it keeps its size where the area has room for it.
    QPoint at = outer->pos();
    // QRect::right() is the last pixel inside, hence the + 1. In the example a window at x 500
    // moves to 1200 - 730 - 10 = 460. Where the window is wider than the area the limit turns
    // negative and 0 wins, and the width is cut down below.
    at.setX(std::max(0, std::min(at.x(), room.right() + 1 - width - extra.width())));
    at.setY(std::max(0, std::min(at.y(), room.bottom() + 1 - height - extra.height())));
    outer->move(at);
    width = std::min(width, room.right() + 1 - at.x() - extra.width());
    height = std::min(height, room.bottom() + 1 - at.y() - extra.height());
  }
  // The minimum comes last and so outranks the room in the area: in a very small area the window
  // may reach past the edge.
  width = std::max(width, 50);
  height = std::max(height, 50);
  // The resize reaches the client, and its resize event makes the watcher call Layout.
  outer->resize(width + extra.width(), height + extra.height());
  sizedClientSize = QSize(width, height);
}

// Places the children around the view and then either fits the glyph or just redraws the rulers.
// Callers pass the client's size. Example: 400 by 300, 16 pixel scroll bars, rulers on, no glyphs
// bar, not maximised. The view lies at 16,16 with 368 by 267, and the horizontal scroll bar runs
// from x 96 to 384 at y 283.
void CCompleteEditFrame::Layout(int sizeType, int width, int height) {
  if (sizeType == 1 || !view) return;
  int left = 0, top = 0, right = width, bottom = height - 1;
  if (FrameMaximized()) right--;
  const int s = ScrollExtent(this), t = ScrollExtent(this);
  // A ruler is at least 16 pixels thick even with thinner scroll bars. Hidden rulers count as 0,
  // which gives their space to the view.
  const int R = rulersShown ? std::max(16, t) : 0;
  const int Rv = rulersShown ? std::max(16, s) : 0;
  const int W = right - left;
  int H = bottom - top;
  const int fullBottom = bottom;
  int G = 0;
  // The bar takes a strip across the bottom. Taking its height from H and bottom moves the scroll
  // bars and buttons above it, while fullBottom keeps the edge the bar itself stands on.
  if (glyphsBarShown && glyphsBar) {
    G = glyphsBar->sizeHint().height();
    H -= G;
    bottom -= G;
  }
  // Five widths on the left hold type-ahead, meter and the three-wide zoom button; the sixth, on
  // the right, holds the glyphs bar button. The limit at 0 keeps a narrow client from giving a
  // negative width.
  hScroll->setGeometry(left + Rv + 5 * s, bottom - t, std::max(0, W - 6 * s - Rv), t);
  vScroll->setGeometry(right - s, top + R + t, s, std::max(0, H - 2 * t - R));
  corner->setGeometry(left, top, Rv, R);
  hRuler->setGeometry(left + Rv, top, std::max(0, W - Rv + 1), R);
  vRuler->setGeometry(left, top + R, Rv, std::max(0, H - R));
  view->setGeometry(left + Rv, top + R, std::max(0, W - Rv - s), std::max(0, H - R - t));
  if (glyphsBarShown && glyphsBar) glyphsBar->setGeometry(left, fullBottom - G, W, G);
  glyphsBarButton->setGeometry(right - s, bottom - t, s, t);
  localButton->setGeometry(right - s, top + R, s, t);
  typeAheadButton->setGeometry(left + Rv, bottom - t, s, t);
  meterButton->setGeometry(left + Rv + s, bottom - t, s, t);
  zoomButton->setGeometry(left + Rv + 2 * s, bottom - t, 3 * s, t);
  for (QWidget* w : {static_cast<QWidget*>(hRuler), static_cast<QWidget*>(vRuler), static_cast<QWidget*>(corner)})
    w->setVisible(rulersShown);
  // A fit happens when the area has changed and no custom zoom is set, so a zoom the user chose
  // survives resizing. Callers that need a fit at an unchanged size set lastWidth and lastHeight
  // to -1 first.
  if ((W == lastWidth && H == lastHeight) || customZoom) {
    hRuler->Invalidate();
    vRuler->Invalidate();
  } else {
    // Stored before Fit, so that a layout started from inside it at the same size would take the
    // branch above and not fit again.
    lastWidth = W;
    lastHeight = H;
    Fit();
  }
  hScroll->update();
  vScroll->update();
  if (glyphsBar) glyphsBar->update();
  lastWidth = W;
  lastHeight = H;
  PlaceMarksStrip();
  client->update();
}

bool CCompleteEditFrame::FrameMaximized() const {
  // The document window's frame is the sub-window around this one.
  for (const QWidget* w = this; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(w)) return sub->isMaximized();
  return isMaximized();
}

void CCompleteEditFrame::ScrollRulers(int dx, int dy) {
  // Horizontal movement shifts the marks of the horizontal ruler alone, and vertical movement
  // those of the other, so an unmoved ruler is not redrawn.
  if (dx && hRuler) hRuler->Invalidate();
  if (dy && vRuler) vRuler->Invalidate();
}

void CCompleteEditFrame::ShowCellInBars(int cell) {
  if (!bar) return;
  // A cell number has meaning within one font, so the bar must hold this window's font before it
  // is told which cell to show.
  if (bar->font != Font()) bar->AttachFont(Font());
  bar->ShowCell(cell);
}

void CCompleteEditFrame::GlyphDataChanged(FONT* font, int glyph) {
  // Changes in a font other than the bar's are ignored, because the same glyph index there means
  // another glyph.
  if (bar && font && font == bar->font) bar->GlyphChanged(glyph);
}

int CCompleteEditFrame::StepStartCell() const {
  // The bar's own current cell counts only while it holds this window's font and has cells;
  // otherwise stepping starts from the window's current cell.
  if (bar && bar->font && bar->font == Font() && bar->cellCount > 0) return bar->current;
  return GetCurrentCell();
}

void CCompleteEditFrame::ShowGlyphsBar(bool show, bool focus) {
  glyphsBarShown = show;
  // The constructor reads this option, so the next window opens with the bar in the same state.
  if (g_options) g_options->GlyphsBarOpen = show ? 1 : 0;
  if (bar) bar->setVisible(show);
  SetButtonImage(glyphsBarButton, show ? kBmpGlyphsBarShown : kBmpGlyphsBarHidden);
  // No real size matches -1, so Layout goes on to fit the glyph unless a custom zoom is set.
  lastWidth = lastHeight = -1;
  Layout(0, client->width(), client->height());
  if (show && bar) {
    // The font may have changed while the bar was hidden, so it is compared again before the
    // current cell is scrolled into view.
    if (bar->font != Font()) bar->AttachFont(Font());
    bar->MakeVisible(bar->current);
    bar->Invalidate();
    if (focus) bar->setFocus(Qt::OtherFocusReason);
  } else if (view) {
    view->setFocus(Qt::OtherFocusReason);
  }
}

void CCompleteEditFrame::StartZoomTool() {
  CEditFrame::StartZoomTool();
  // Entry 0 puts "Zoom" on the button. zoomIndex is left alone, so the next Fit shows the last
  // chosen entry again.
  win::SendMessage(this, UM_COMMAND, CMD_ZOOMCHANGED, 0);
}

void CCompleteEditFrame::Fit() {
  CEditFrame::Fit();
  win::SendMessage(this, UM_COMMAND, CMD_ZOOMCHANGED, LParam(zoomIndex));
  if (hRuler) {
    hRuler->Invalidate();
    // The rulers are repainted at once and not with the next paint event, so they do not lag
    // behind the new scale.
    hRuler->UpdateWindow();
  }
  if (vRuler) {
    vRuler->Invalidate();
    vRuler->UpdateWindow();
  }
}

void CCompleteEditFrame::SendToBar(WParam value) {
  if (secondBar) win::SendMessage(secondBar, kBarMessage, value, 0);
}

QString CCompleteEditFrame::ZoomEntryName(int index) {
  return index >= 0 && index < kZoomEntries ? QString::fromLatin1(kZoomNames[index]) : QString();
}

double CCompleteEditFrame::ZoomEntryFactor(int index) {
  // A bad index gives 0, which is also the factor of Zoom and Fit, so the result alone can't tell
  // these apart.
  return index >= 0 && index < kZoomEntries ? kZoomFactors[index] : 0.0;
}

void CCompleteEditFrame::SetZoomIndex(int index) {
  // Entry 0 starts the zoom tool and is not a scale, so it does not replace the remembered entry
  // that Fit reports. Entry 7, by contrast, is stored and passes 100 to SetFitFactor.
  if (index != 0) zoomIndex = index;
  if (index >= 1 && index < kZoomEntries)
    SetFitFactor(kZoomFactors[index]);
  else if (index <= 0)
    StartZoomTool();
}

void CCompleteEditFrame::FrameRequest(int kind, LParam argument) {
  switch (kind) {
    case FRAMEREQUEST_ZOOMENTRY:
      SetZoomIndex(int(argument));
      setFocus(Qt::OtherFocusReason);
      break;
    case FRAMEREQUEST_CONTEXTMENU: {
      const auto* r = ParamPtr<CONTEXTMENUREQUEST>(argument);
      if (!r) break;
      // A negative submenu or menu id stands for the frame's own context menu, so a tool can ask
      // for the default one without knowing its numbers.
      const int pos = r->submenu < 0 ? contextSubPos : r->submenu;
      const int id = r->menuId < 0 ? contextMenuId : r->menuId;
      // With a ready-made popup the position and id merely choose the macro category; without one
      // they also pick the menu to show.
      if (r->menu)
        ShowPopup(r->x, r->y, static_cast<QMenu*>(r->menu), pos, id);
      else
        ShowContextMenu(r->x, r->y, pos, id);
      break;
    }
    default:
      break;
  }
}

void CCompleteEditFrame::SelectElement(int kind, int index) {
  if (view) view->SelectElement(kind, index, 0, true);
}

void CCompleteEditFrame::ShowContextMenu(int x, int y, int subPos, int menuId) {
  if (menuId < 0) return;
  QMenu* menu = ContextMenuById(menuId);
  if (!menu) return;
  const QList<QAction*> actions = menu->actions();
  // Each entry of the loaded menu is expected to hold one popup. A position out of range, or an
  // entry without a popup, shows nothing.
  if (subPos < 0 || subPos >= actions.size() || !actions[subPos]->menu()) return;
  ShowPopup(x, y, actions[subPos]->menu(), subPos, menuId);
}

void CCompleteEditFrame::ShowPopup(int x, int y, QMenu* popup, int subPos, int menuId) {
  if (!popup || !view) return;
  // x and y are in the view's coordinates; WidgetRect turns them into widget pixels before they
  // become a screen position.
  const QPoint at = view->mapToGlobal(view->WidgetRect(QRect(x, y, 1, 1)).topLeft());
  // Kept after the call because the macro command reads it later to know which category the picked
  // entry belongs to.
  macroBase = MacroBaseOf(menuId, subPos);
  lastPopup = ShowMenuWithMacros(popup, at.x(), at.y(), macroBase, this);
  if (lastPopup) {
    // The tool is looked up when the menu closes, as it may have changed meanwhile. The
    // single-shot connection goes away after that, so showing the same menu object again does not
    // add up calls.
    QObject::connect(lastPopup, &QMenu::aboutToHide, this, [this] {
      if (TOOL* t = CurrentTool()) t->OnExitMenuLoop();
    }, Qt::SingleShotConnection);
  }
}

bool CCompleteEditFrame::CoordinatePane(bool y, QString* text) const {
  TOOL* t = CurrentTool();
  if (!t) return false;
  int x = 0, yy = 0;
  // Zeroed buffers read as empty strings if the tool writes nothing into them.
  char xText[128] = {}, yText[128] = {};
  const int valid = t->GetCoordinates(&x, &yy, xText, yText);
  const int own = y ? TOOL::kCoordY : TOOL::kCoordX;
  const int toolText = y ? TOOL::kCoordYText : TOOL::kCoordXText;
  // False leaves *text untouched. If the tool reports just kCoordX with x = 120, the X pane reads
  // "X: 120" and a request for Y ends here.
  if (!(valid & (own | toolText))) return false;
  // The number wins when the tool supplies both a number and a text for the same axis.
  if (valid & own)
    *text = y ? QStringLiteral("Y: %1").arg(yy) : QStringLiteral("X: %1").arg(x);
  else
    *text = QString::fromLatin1(y ? yText : xText);
  return true;
}

// ---------------------------------------------------------------------------
// Messages and commands

MsgResult CCompleteEditFrame::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_RULERSREFRESH:
      if (hRuler) hRuler->Invalidate();
      if (vRuler) vRuler->Invalidate();
      UpdateScrollBars(kScrollAll);
      return 0;
    case UM_RULERMARKCLEAR: {
      // The code carries two kinds of notice: the ruler and corner codes release a pressed mark,
      // and the scrolled codes report movement of the view.
      const int code = int(wparam);
      CRulerBase* marked = code == RULERMARK_HORIZONTAL ? static_cast<CRulerBase*>(hRuler)
                           : code == RULERMARK_VERTICAL ? static_cast<CRulerBase*>(vRuler)
                           : code == RULERMARK_CORNER   ? static_cast<CRulerBase*>(corner)
                                                        : nullptr;
      if (marked) {
        marked->pressed = 0;
        marked->Invalidate();
        marked->UpdateWindow();
      }
      // The range test relies on the plain, X and Y scrolled codes being consecutive. The plain
      // code redraws both rulers, and the X and Y codes one each.
      if (code >= RULERMARK_SCROLLED && code <= RULERMARK_SCROLLEDY) {
        if (code != RULERMARK_SCROLLEDY && hRuler) hRuler->Invalidate();
        if (code != RULERMARK_SCROLLEDX && vRuler) vRuler->Invalidate();
        if (g_options && g_options->EditFollowScroll)
          UpdateScrollBars(code == RULERMARK_SCROLLED    ? kScrollHorizontal | kScrollVertical
                           : code == RULERMARK_SCROLLEDX ? kScrollHorizontal
                                                         : kScrollVertical);
      }
      return 0;
    }
    case UM_TOOLREQUEST:
      FrameRequest(int(wparam), lparam);
      return 0;
    case UM_SETMASTER:
      FrameRequest(FRAMEREQUEST_MASTER, lparam);
      return 0;
    case UM_TOOLDONE:
      UpdatePlaceButton();
      return 0;
    case UM_SETWEIGHTS:
      if (wparam != 0 || !lparam || !view) return 0;
      view->weights.Assign(ParamPtr<const WEIGHTVECTOR>(lparam));
      view->Invalidate();
      // The tool is told after the view has the new weights, so whatever it reads from the view is
      // up to date.
      if (TOOL* t = CurrentTool()) t->OnInstanceChanged();
      return 0;
    case UM_SETVISIBLEMASTERS:
      // The mask comes in wparam, as the main frame and the Masters panel
      // send it.
      if (!view) return 0;
      // The low 16 bits are kept: a wparam of 0x1000F gives the mask 0x000F.
      view->view.masterMask = uint16(wparam);
      view->Invalidate();
      return 0;
    case UM_QUERY:
      switch (int(wparam)) {
        case QUERY_VIEWSTATE1:
        case QUERY_VIEWSTATE2:
          return HasGlyph() ? 1 : 0;
        case QUERY_OPTIONBAR:
          return PtrParam(optionBar.data());
        default:
          return 0;
      }
    case UM_COMMAND:
      if (int(wparam) == CMD_ZOOMCHANGED) {
        const int index = int(lparam);
        if (dialogBar) win::SendMessage(dialogBar, UM_BARREQUEST, 1, LParam(index));
        // An index outside the table leaves the button's text as it was, though the dialog bar has
        // still been sent it.
        if (zoomButton && index >= 0 && index < kZoomEntries) zoomButton->setText(ZoomEntryName(index));
        if (view) view->setFocus(Qt::OtherFocusReason);
      }
      return 0;
    case UM_OPTIONSCHANGED:
      // Measuring has to come before Layout, which takes the bar's height from its size hint.
      if (bar) bar->Remeasure();
      if (glyphsBarShown && glyphsBar) Layout(0, client->width(), client->height());
      return 0;
    case UM_GLYPHREMOVED:
    case UM_GLYPHSRENUMBERED:
      // The bar reads its font's cells again first.
      if (bar && bar->font && ParamPtr<FONT>(lparam) == bar->font) bar->AttachFont(bar->font);
      return CEditFrame::OnMessage(id, wparam, lparam);
    case UM_GLYPHMARKCHANGED: {
      if (bar && glyphsBarShown && bar->font && ParamPtr<FONT>(lparam) == bar->font)
        bar->RefreshCell(int(intptr_t(wparam)));
      if (!HasGlyph() || ParamPtr<FONT>(lparam) != Font()) return 0;
      const int cell = int(intptr_t(wparam));
      const int g = cell < 0 ? -1 : Font()->GetCellGlyphIndex(cell);
      // Cell -1 repaints the mark whichever glyph is open; any other cell must hold the glyph
      // shown in this window.
      if (cell == -1 || g == GlyphIndex()) {
        const GRECT c = view->ClientRect();
        // Just the 11 by 11 square in the lower right corner is redrawn. For a client of 368 by
        // 267 it starts at 357,256.
        const GRECT mark{c.right - 11, c.bottom - 11, c.right, c.bottom};
        view->InvalidateRect(&mark);
      }
      return 0;
    }
    default:
      return CEditFrame::OnMessage(id, wparam, lparam);
  }
}

namespace {

// The glyphs bar's caption modes.
template <int kMode>
void SetCaptionMode(CCompleteEditFrame& f, int) {
  // The mode is a template argument so that each one becomes a plain function with the signature
  // the command table takes.
  if (!f.bar) return;
  f.bar->captionMode = kMode;
  f.bar->Invalidate();
}
template <int kMode>
int CaptionModeShown(CCompleteEditFrame& f, int) {
  return f.bar && f.bar->captionMode == kMode ? 1 : 0;
}
// Serves as the enabling test of the caption modes, which have no visible effect while captions
// are off.
bool CaptionShown(CCompleteEditFrame& f, int) { return f.bar && f.bar->captionShown; }

}  // namespace

const CommandTable<CCompleteEditFrame>& CCompleteEditFrame::CompleteCommands() {
  using F = CCompleteEditFrame;
  using Bar = CGlyphsBar;
  static const auto hasBar = [](F& f, int) { return f.bar != nullptr; };
  // A row holds the id, the action, and optionally the enabling test and the check state. The
  // table is built once and shared by all frames, so the handlers work on the frame they are given
  // and keep no state.
  static const CommandTable<F> table = {
      {ID_GLYPHBAR_NAME, SetCaptionMode<Bar::kName>, CaptionShown, CaptionModeShown<Bar::kName>},
      {ID_GLYPHBAR_UNICODE, SetCaptionMode<Bar::kUnicode>, CaptionShown, CaptionModeShown<Bar::kUnicode>},
      {ID_GLYPHBAR_INDEX, SetCaptionMode<Bar::kIndex>, CaptionShown, CaptionModeShown<Bar::kIndex>},
      {ID_GLYPHBAR_WIDTH, SetCaptionMode<Bar::kWidth>, CaptionShown, CaptionModeShown<Bar::kWidth>},
      {ID_GLYPHBAR_DECIMAL, SetCaptionMode<Bar::kDecimal>, CaptionShown, CaptionModeShown<Bar::kDecimal>},
      {ID_GLYPHBAR_HEX, SetCaptionMode<Bar::kHex>, CaptionShown, CaptionModeShown<Bar::kHex>},
      {ID_GLYPHBAR_OCTAL, SetCaptionMode<Bar::kOctal>, CaptionShown, CaptionModeShown<Bar::kOctal>},
      {ID_GLYPHBAR_ANSI, SetCaptionMode<Bar::kAnsi>, CaptionShown, CaptionModeShown<Bar::kAnsi>},
      // Entry n of the last menu's macros: the catalogue's n-th macro of
      // that category, counted as the menu listed them.
      {CommandIds::Matching(IsMacroMenuId),
       [](F& f, int id) {
         // Negative means that the last popup had no macro category, or that none has been set.
         if (f.macroBase < 0) return;
         RunMacroMenuEntry(f.macroBase, id, [&f](uint32_t m, WParam w, LParam l) { return f.SendToMain(m, w, l); });
       }},
      {ID_GLYPHBAR_SHOW_CAPTION,
       [](F& f, int) {
         if (!f.bar) return;
         f.bar->captionShown = !f.bar->captionShown;
         // Captions can change the bar's height, so this takes the path that measures the bar and
         // lays out again. The marks below need just a redraw.
         win::SendMessage(&f, UM_OPTIONSCHANGED, 0, 0);
       },
       hasBar, [](F& f, int) { return f.bar && f.bar->captionShown ? 1 : 0; }},
      {ID_GLYPHBAR_SHOW_MARKS,
       [](F& f, int) {
         if (!f.bar) return;
         f.bar->marksShown = !f.bar->marksShown;
         f.bar->Invalidate();
       },
       hasBar, [](F& f, int) { return f.bar && f.bar->marksShown ? 1 : 0; }},
      {ID_FONT_ADD_NOTE,
       [](F& f, int) {
         if (f.bar && f.bar->font) f.bar->EditNote(f.bar->font->GetCellGlyphIndex(f.bar->current), false);
       },
       [](F& f, int) {
         // An empty cell has a negative glyph index, which disables the command because there is
         // no glyph to carry the note.
         return f.bar && f.bar->font && f.bar->current >= 0 && f.bar->font->GetCellGlyphIndex(f.bar->current) >= 0;
       }},
      {ID_NEXT_CELL, [](F& f, int) { f.ShowGlyphsBar(!f.glyphsBarShown, true); }},
      {ID_PREV_CELL,
       [](F& f, int) {
         // The command steps through the bar's states: a hidden bar is shown and focused, a
         // focused one hands the focus back to the view, and a visible one without focus receives
         // it.
         if (!f.glyphsBarShown)
           f.ShowGlyphsBar(true, true);
         else if (f.bar && f.bar->hasFocus())
           (f.view ? static_cast<QWidget*>(f.view) : static_cast<QWidget*>(&f))->setFocus(Qt::OtherFocusReason);
         else if (f.bar)
           f.bar->setFocus(Qt::OtherFocusReason);
       }},
      {ID_FILE_PRINT, [](F& f, int) { PrintGlyphWindow(&f); }},
      {ID_VIEW_RULERS,
       [](F& f, int) {
         f.rulersShown = !f.rulersShown;
         if (g_options) g_options->EditRulers = f.rulersShown ? 1 : 0;
         // W and H in Layout do not depend on the rulers. Without this reset the size would look
         // unchanged and the glyph would not be fitted to the view's new area.
         f.lastWidth = f.lastHeight = -1;
         f.Layout(0, f.client->width(), f.client->height());
       },
       nullptr, [](F& f, int) { return f.rulersShown ? 1 : 0; }},
      {ID_VIEW_TYPE_AHEAD,
       [](F& f, int) {
         if (!f.view) return;
         f.view->typeAhead = !f.view->typeAhead;
         SetButtonImage(f.typeAheadButton, f.view->typeAhead ? kBmpTypeAheadOn : kBmpTypeAheadOff);
         f.view->setFocus(Qt::OtherFocusReason);
       }},
      {ID_ZOOM_BUTTON,
       [](F& f, int) {
         // Zero means nothing has been picked from the zoom menu yet, so the click has nothing to
         // repeat.
         if (!f.zoomCommand) return;
         const int command = f.zoomCommand;
         // The command is queued to run after the click has been handled. It is copied now because
         // a later pick may change zoomCommand, and the guard turns null if the frame is gone by
         // then.
         QPointer<F> guard(&f);
         QMetaObject::invokeMethod(&f, [guard, command] {
           if (guard) CommandRegistry::Instance().DispatchSafely(command, guard->view);
         }, Qt::QueuedConnection);
       }},
      {ID_ZOOM_BAR_BUTTON,
       [](F& f, int) {
         // Queued for the same reason, so the zoom bar is switched once the button's click handler
         // has returned.
         QPointer<F> guard(&f);
         QMetaObject::invokeMethod(&f, [guard] {
           if (guard) CommandRegistry::Instance().DispatchSafely(ID_VIEW_ZOOM_BAR, guard->view);
         }, Qt::QueuedConnection);
       }},
      {ID_METER_BUTTON,
       [](F& f, int) {
         f.meterVisible = !f.meterVisible;
         // The panel is touched only while this frame is active; otherwise the new state is just
         // remembered in meterVisible and shown by the button.
         if (f.meterPanel && f.active) f.meterPanel->setVisible(f.meterVisible);
         SetButtonImage(f.meterButton, f.meterVisible ? kBmpMeterShown : kBmpMeterHidden);
         if (f.view) f.view->setFocus(Qt::OtherFocusReason);
       }},
  };
  return table;
}

bool CCompleteEditFrame::HasFrameOwnCommand(int id) const {
  return CompleteCommands().Has(id) || CEditFrame::HasFrameOwnCommand(id);
}
bool CCompleteEditFrame::OnFrameOwnCommand(int id) {
  // This class's table goes first, so a command found in both is run here and does not reach the
  // base class.
  return CompleteCommands().Has(id) ? CompleteCommands().Run(*this, id) : CEditFrame::OnFrameOwnCommand(id);
}
bool CCompleteEditFrame::OnUpdateFrameOwnCommand(CmdUI& ui) {
  // The base class gets its turn when this table does not handle the update.
  return CompleteCommands().Update(*this, ui) || CEditFrame::OnUpdateFrameOwnCommand(ui);
}
