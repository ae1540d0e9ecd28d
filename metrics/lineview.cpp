// The line view's state, layout, scale, scrolling and selection.
#include "metrics/lineview.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "metrics/metricsedit.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

// Shared by all views. A value of 0 or less means that the scale follows the window height instead
// of a point size.
int WPREVIEW::pointSize = -1;

namespace {

// Without a main frame (a view on its own) the flag lives here.
int g_expanded = 1;

// The fallback is built once, on first use, and lives as long as the program, so the returned
// reference stays valid without g_options.
const OPTIONS& Options() {
  static OPTIONS defaults = [] {
    OPTIONS o;
    o.SetDefaults();
    return o;
  }();
  return g_options ? *g_options : defaults;
}

}  // namespace

int WPREVIEW::Expanded() { return g_expanded; }

// Changes the flag alone. SetExpanded also adjusts stripHeight, which an existing view needs to
// match the flag.
void WPREVIEW::SetExpandedSetting(int flag) { g_expanded = flag; }

WPREVIEW::WPREVIEW(QWidget* parent) : CDragWnd(parent) {
  map = std::make_unique<SCREENMAP>(SCREENMAP{0, 200, 1.0, 1.0});
  view.master = 0;
  // view keeps raw pointers to the members weights and map, so they have to live as long as view
  // is used.
  view.weights = &weights;
  view.map = map.get();
  const char* second = Options().PreviewSecondLine;
  WidenString(secondString, second, kTextLength - 1);
  if (g_paintResources) sharedFont = g_paintResources->Font(PAINT_RESOURCES::kFontSmall12);
  stripHeight = Expanded() ? (mode == PREVIEWMODE_METRICS ? 70 : 84) : 14;
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background with this set; painting must cover the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_->hide();
  vbar_->hide();
  // setRange and setValue emit valueChanged too. inBarUpdate_ keeps the program's own updates from
  // coming back here as scrolling by the user.
  QObject::connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (inBarUpdate_) return;
    ScrollTo(hpos_, v);
  });
  // Shifting by the difference keeps originY + vpos_ constant, and that sum is the unscrolled
  // baseline. Going from 0 to 40 lifts the line by 40 pixels.
  QObject::connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (inBarUpdate_) return;
    map->originY += vpos_ - v;
    vpos_ = v;
    Invalidate();
  });
  editor = new CMetricsEdit(this);
  editor->hide();
}

WPREVIEW::~WPREVIEW() {
  FreeDragImage();
  ClearMacroNames();
  sharedFont = nullptr;  // borrowed
}

// The area left beside the scroll bars, taken from the vshown_ and hshown_ flags. A window smaller
// than a bar gives 0, never a negative size.
GRECT WPREVIEW::ClientRect() const {
  const int w = width() - (vshown_ ? vbar_->sizeHint().width() : 0);
  const int h = height() - (hshown_ ? hbar_->sizeHint().height() : 0);
  return GRECT{0, 0, std::max(0, w), std::max(0, h)};
}

GRECT WPREVIEW::GlyphArea() const {
  const GRECT c = ClientRect();
  return GRECT{c.left + 2, c.top + stripHeight + 1, c.right - 2, c.bottom - 2};
}

// Null without a font or a selection. The index refers to the measured cells, so it is checked
// against cellCount and not slotCount.
GLYPH* WPREVIEW::ActiveGlyph() const {
  if (!font || active < 0 || active >= cellCount) return nullptr;
  return font->GetGlyph(cells[active].glyph);
}

void WPREVIEW::SendToFrame(uint32_t id, WParam wparam, LParam lparam) {
  win::SendMessage(parentWidget(), id, wparam, lparam);
}

// Drag and drop is handled by the parent: these messages are passed up unchanged and its answer is
// returned.
MsgResult WPREVIEW::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_DRAGQUERY:
    case UM_DRAGENTER:
    case UM_DRAGLEAVE:
    case UM_DROP:
    case UM_DRAGEND:
      return win::SendMessage(parentWidget(), id, wparam, lparam);
    default: return CDragWnd::OnMessage(id, wparam, lparam);
  }
}

// ---- building the line ----

void WPREVIEW::ClearKernIndex() {
  // Both containers go together: a left glyph remaining in indexedLeft_ would never be indexed
  // again and its pairs would seem to be missing.
  kernIndex_.clear();
  indexedLeft_.clear();
}

const int16* WPREVIEW::KernRow(int32 left, int32 right) {
  GLYPH* g = font ? font->GetGlyph(left) : nullptr;
  if (!g || !g->kernValues || g->kernGlyphs.count == 0) return nullptr;
  // A left glyph is indexed at its first lookup, so a long line does not search the pair list anew
  // for each pair. The key has the left glyph in the upper 32 bits and the right one in the lower;
  // emplace keeps the first of two equal keys.
  if (indexedLeft_.insert(left).second) {
    // The first pair of a right glyph is the one FindKernPair finds.
    for (int32 i = 0; i < g->kernGlyphs.count; ++i)
      kernIndex_.emplace((uint64(uint32(left)) << 32) | uint32(g->kernGlyphs.items[i]), i);
  }
  auto it = kernIndex_.find((uint64(uint32(left)) << 32) | uint32(right));
  if (it == kernIndex_.end() || it->second >= g->kernValues->count) return nullptr;
  // A row holds one value per master. With width 2, pair 3 starts at value 6.
  return g->kernValues->items + size_t(it->second) * g->kernValues->width;
}

// The kerning of a pair goes into the advance of its left slot, so the last slot gets none. Slots
// without a stored pair keep what they have.
void WPREVIEW::ApplyFontKerning(GLYPHRUNITEM* out, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    if (out[i + 1].glyph < 0 || !font->GetGlyph(out[i].glyph)) continue;
    const GLYPH* g = font->GetGlyph(out[i].glyph);
    const int16* row = KernRow(out[i].glyph, out[i + 1].glyph);
    if (!row) continue;
    const int width = g->kernValues->width;
    if (mode == PREVIEWMODE_PREVIEW) {
      WEIGHTVECTOR w = weights;
      // Kept between 1 and the row's width, so that the blend does not read past the values of
      // this pair.
      w.count = std::max(1, std::min(w.count, width));
      out[i].xAdvance = w.BlendX(row, int(sizeof(int16)));
    } else {
      out[i].xAdvance = master >= 0 && master < width ? row[master] : 0;
    }
  }
}

// Rebuilds the slots from text; positions and widths are not touched, so MeasureLine has to
// follow. The kerning index is dropped here because the font's pairs may have changed since the
// last layout.
void WPREVIEW::Relayout() {
  std::fill(std::begin(slots), std::end(slots), GLYPHRUNITEM{});
  slotCount = 0;
  ClearKernIndex();
  if (!font) return;
  text[kTextLength - 1] = 0;
  int32 glyphs[kMaxGlyphs];
  slotCount = TextToGlyphsW(glyphs, kMaxGlyphs, text, font, nullptr, -1);
  for (int i = 0; i < slotCount; ++i) slots[i].glyph = glyphs[i];
  // Font kerning is for a line without a macro. With one chosen, preview mode leaves the advances
  // to RunMacro, and metrics mode shows the glyphs unkerned.
  if (macroIndex <= 0 && mode != PREVIEWMODE_METRICS) ApplyFontKerning(slots, slotCount);
  if (mode == PREVIEWMODE_PREVIEW && macroIndex >= 1) RunMacro();
}

// The slots of an extra line, made like the main one but without macros. Returns the number of
// glyphs, 0 for missing arguments; slots after them are cleared.
int WPREVIEW::BuildSecondLine(const uint16* line, GLYPHRUNITEM* out, int capacity) {
  if (!font || !line || !out || capacity <= 0) return 0;
  const int limit = std::min(capacity, int(kMaxGlyphs));
  std::fill(out, out + std::min(capacity, int(kSlots)), GLYPHRUNITEM{});
  int32 glyphs[kMaxGlyphs];
  const int n = TextToGlyphsW(glyphs, limit, line, font, nullptr, -1);
  for (int i = 0; i < n; ++i) out[i].glyph = glyphs[i];
  if (mode != PREVIEWMODE_METRICS) ApplyFontKerning(out, n);
  return n;
}

// The number of values decides their meaning: one or two are advances, x then y, while three or
// four begin with the x and y placement. Other counts change nothing.
void WPREVIEW::ApplyPlacement(int slot, const int32* values, int count) {
  if (slot < 0 || slot >= slotCount || !values) return;
  GLYPHRUNITEM& s = slots[slot];
  switch (count) {
    case 1: s.xAdvance = values[0]; break;
    case 2:
      s.xAdvance = values[0];
      s.yAdvance = values[1];
      break;
    case 3:
      s.xPlacement = values[0];
      s.yPlacement = values[1];
      s.xAdvance = values[2];
      break;
    case 4:
      s.xPlacement = values[0];
      s.yPlacement = values[1];
      s.xAdvance = values[2];
      s.yAdvance = values[3];
      break;
    default: break;
  }
}

VIEWXFORM WPREVIEW::LineView(bool painting, bool* blend) {
  VIEWXFORM v = view;
  v.map = map.get();
  bool b = false;
  if (mode != PREVIEWMODE_PREVIEW) {
    v.master = master;
    v.weights = nullptr;
  } else if (!font || font->Masters() < 2) {
    v.master = 0;
    v.weights = nullptr;
  } else {
    // Master -1 goes with a weight vector: the outlines are blended rather than taken from one
    // master.
    v.master = -1;
    v.weights = painting ? &weights : &font->viewWeights;
    b = true;
  }
  if (blend) *blend = b;
  return v;
}

// Runs the drawing code on an empty canvas with filling off, just to have it fill cells. Needs
// current slots and the current map, so it follows Relayout and each change of scale or horizontal
// origin.
void WPREVIEW::MeasureLine() {
  if (!font) {
    cellCount = 0;
    lineWidth = 0;
    return;
  }
  VIEWXFORM v = LineView(false, nullptr);
  CANVAS none;
  uint32 flags = kLineNoFill;
  if (rightToLeft) flags |= kLineRightToLeft;
  if (measureLine) flags |= kLineMeasureAtHeight;
  const int n = std::min(slotCount, int(kCells));
  if (n > 0) DrawGlyphLine(&v, &none, ClientRect(), slots, n, font, flags, excluded, cells);
  cellCount = n;
  if (n == 0)
    lineWidth = 0;
  else if (rightToLeft)
    lineWidth = cells[0].right - cells[n - 1].left;
  else
    lineWidth = cells[n - 1].right - cells[0].left;
}

// ---- scale ----

void WPREVIEW::SetPointSize(int resetX) {
  if (pointSize <= 0) {
    FitHeight(zoom, 0);
    return;
  }
  const int P = pointSize;
  markerDepth = std::max(25, P * 30 / 128);
  const int upm = Upm(font);
  const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // A point is 1/72 inch: size 72 at 96 dpi makes the em 96 pixels, or 0.096 per unit at 1000
  // units. The y scale is negative because window coordinates grow downwards.
  map->scaleX = dpiX * P / (72.0 * upm);
  map->scaleY = -dpiY * P / (72.0 * upm);
  map->originY =
      stripHeight - RoundInt(Options().exportSettings.FitAscender * map->scaleY * upm * 0.001);
  if (resetX) map->originX = 0;
}

// Gives the pixel height available to the lines and the share of it above the first baseline. An
// ascender of 800 and a descender of -200 give 0.8, or 0.4 when a second line halves the room.
void WPREVIEW::NaturalScroll(double* k, int* h) const {
  const OPTIONS& o = Options();
  const GRECT c = ClientRect();
  *h = c.Height() - stripHeight - 20;
  int L = o.exportSettings.FitAscender - o.exportSettings.FitDescender;
  if (secondString[0]) L *= 2;
  if (L <= 0) L = 1;
  *k = double(o.exportSettings.FitAscender) / L;
}

void WPREVIEW::FitHeight(double factor, int relayout) {
  const OPTIONS& o = Options();
  const int upm = Upm(font);
  double k = 0;
  int H = 0;
  NaturalScroll(&k, &H);
  int L = o.exportSettings.FitAscender - o.exportSettings.FitDescender;
  if (secondString[0]) L *= 2;
  // Keeps equal or reversed ascender and descender settings from dividing by zero or turning the
  // line over.
  if (L <= 0) L = 1;
  // The fit settings are thousandths of the em. With 300 pixels for a span of 1000 and 1000 units
  // per em, the scale is 0.3 at factor 1.
  map->scaleY = -(double(H) * 1000.0 / (double(L) * upm)) * factor;
  map->scaleX = -map->scaleY;
  map->originY = RoundInt(H * k) + stripHeight;
  map->originX = 0;
  zoom = factor;
  pointSize = -1;
  if (relayout) Relayout();
  // Measured before the scroll bars are updated, as their range comes from lineWidth.
  MeasureLine();
  UpdateScrollBars(1, 1);
  Invalidate();
}

void WPREVIEW::ZoomBy(double factor) {
  zoom *= factor;
  map->scaleX *= factor;
  map->scaleY *= factor;
  double k = 0;
  int H = 0;
  NaturalScroll(&k, &H);
  // The baseline goes back to its fitted place, which does not depend on the zoom, so glyphs grow
  // and shrink about it. The slots need no new layout for a change of scale.
  map->originY = RoundInt(H * k) + stripHeight;
  MeasureLine();
  UpdateScrollBars(1, 1);
  Invalidate();
}

void WPREVIEW::SetExpanded(int flag) {
  g_expanded = flag;
  stripHeight = flag ? (mode == PREVIEWMODE_METRICS ? 70 : 84) : 14;
}

// ---- scrolling ----

void WPREVIEW::UpdateScrollBars(int vertical, int resetX) {
  inBarUpdate_ = true;
  auto place = [this] {
    const int bw = vbar_->sizeHint().width(), bh = hbar_->sizeHint().height();
    vbar_->setGeometry(width() - bw, 0, bw, height() - (hshown_ ? bh : 0));
    hbar_->setGeometry(0, height() - bh, width() - (vshown_ ? bw : 0), bh);
  };
  auto setBar = [](QScrollBar* bar, int lo, int hi, int pos) {
    const int range = hi - lo;
    bar->setRange(lo, hi);
    bar->setSingleStep(std::max(1, range / 50));
    bar->setPageStep(std::max(10, range / 10));
    bar->setValue(pos);
  };
  if (vertical) {
    if (!font) {
      vshown_ = false;
    } else {
      const OPTIONS& o = Options();
      const int upm = Upm(font);
      const double S = secondString[0] ? upm : 0;
      // The larger of the scaled text height and the space down to the markers. A span of 1000 at
      // scale 0.3 and 1000 units takes 300 pixels, and 600 with a second line, which adds one em.
      const int B = std::max(
          RoundInt(
              -((upm * (o.exportSettings.FitAscender - o.exportSettings.FitDescender) * 0.001 + S) *
                map->scaleY)),
          map->originY + markerDepth + 10);
      const int natural =
          stripHeight - RoundInt(o.exportSettings.FitAscender * map->scaleY * upm * 0.001);
      const GRECT c = ClientRect();
      vshown_ = map->originY != natural || c.Height() - stripHeight < B;
      vmin_ = 0;
      vmax_ = B;
      vpos_ = std::clamp(natural - map->originY, vmin_, vmax_);
      setBar(vbar_, vmin_, vmax_, vpos_);
    }
    vbar_->setVisible(vshown_);
  }
  const int W = lineWidth;
  const int R = ClientRect().right;
  const int M = W - R + 20;
  hshown_ = W > R;
  hmin_ = -20;
  hmax_ = std::max(M, hmin_);
  // A reference into the map, so the limits below move the line itself.
  int& ox = map->originX;
  if (resetX) {
    ox = rightToLeft ? R - 20 : 20;
  } else if (rightToLeft) {
    // Between the line's right end at R - 20 and its left end at 20.
    ox = std::max(ox, R - 20);
    ox = std::min(ox, std::max(W + 20, R - 20));
  } else {
    // The order matters for a short line. With W 100 and R 500, M is -380: the first step gives at
    // least 380, the second brings it back to 20.
    ox = std::max(ox, -M);
    ox = std::min(ox, 20);
  }
  // Inverse of the formula in ScrollTo; change them together. Right to left with R 500 and W 800,
  // the origin 480 is position 320 and the origin 820 is -20.
  hpos_ = rightToLeft ? R - ox + M - 20 : -ox;
  setBar(hbar_, hmin_, hmax_, std::clamp(hpos_, hmin_, hmax_));
  hbar_->setVisible(hshown_);
  // Done last, since the length of each bar depends on whether the other is shown.
  place();
  inBarUpdate_ = false;
}

void WPREVIEW::ScrollTo(int oldPos, int newPos) {
  (void)oldPos;
  const int R = ClientRect().right;
  map->originX = rightToLeft ? R + hmax_ - newPos - 20 : -newPos;
  hpos_ = newPos;
  inBarUpdate_ = true;
  hbar_->setValue(std::clamp(newPos, hbar_->minimum(), hbar_->maximum()));
  inBarUpdate_ = false;
  // The cells hold window positions, so they are out of date once the origin has moved.
  MeasureLine();
  Invalidate();
}

// Scrolls just far enough to leave 20 pixels beside the cell. A left edge at 5 moves the position
// by -15, within the range of the bar.
void WPREVIEW::EnsureVisible(int index) {
  if (index < 0 || index >= cellCount) return;
  const GRECT c = ClientRect();
  int p = hpos_;
  if (cells[index].left - 20 < c.left) p += cells[index].left - c.left - 20;
  if (c.right < cells[index].right + 20) p += cells[index].right - c.right + 20;
  p = std::clamp(p, hmin_, hmax_);
  if (p != hpos_) ScrollTo(hpos_, p);
}

void WPREVIEW::resizeEvent(QResizeEvent* event) {
  CDragWnd::resizeEvent(event);
  // Without a reset, so the scroll position is kept as far as the new size allows.
  UpdateScrollBars(1, 0);
}

void WPREVIEW::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const bool away = delta > 0;
  if (event->modifiers() & Qt::ControlModifier) {
    CommandRegistry::Instance().DispatchSafely(away ? ID_PREVIEW_PREV : ID_PREVIEW_NEXT, this);
    return;
  }
  QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) ? hbar_ : vbar_;
  // Looks at the bar's own state, so the wheel does nothing when the line fits. Otherwise the
  // bar's action emits valueChanged, and the handlers from the constructor do the scrolling.
  if (!bar->isVisibleTo(this)) return;
  bar->triggerAction(away ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

// ---- selection ----

void WPREVIEW::InvalidateTable() {
  if (!Expanded()) return;
  const GRECT c = ClientRect();
  // Leaves out the lowest 14 pixels of the strip, the part that remains when it is collapsed.
  const GRECT r{c.left, c.top, c.right, std::max(c.top, stripHeight - 14)};
  InvalidateRect(&r);
}

// Makes a cell the active one, or none with -1, and brings the class lists, frame, table and main
// window into line with it.
void WPREVIEW::Select(int index) {
  // These calls come while active is still the old index; their counterparts below run after the
  // new index and class lists are set.
  if (mode == PREVIEWMODE_METRICS) DrawMetricsHandlesNow(kHandleLeft | kHandleRight);
  if (mode == PREVIEWMODE_KERNING) DrawKerningHandlesNow(kHandleUnkernedLine);
  active = index;
  firstClasses.Clear();
  secondClasses.Clear();
  if (font && index >= 0 && index < cellCount) {
    if (mode == PREVIEWMODE_METRICS) {
      const int32 g = cells[index].glyph;
      if (font->GetGlyph(g)) {
        font->FindKeyClasses(&firstClasses, g);
        // In metrics mode secondClasses holds glyph indexes, not classes: the glyphs whose first
        // component is the selected one.
        for (int32 i = 0; i < font->GlyphCount(); ++i) {
          const GLYPH* other = font->GetGlyph(i);
          if (other && other->components && other->components->count > 0 &&
              other->components->items[0].glyph == g)
            secondClasses.Append(&i, 1);
        }
      }
    } else if (mode == PREVIEWMODE_KERNING && index < cellCount - 1) {
      if (font->GetGlyph(cells[index].glyph)) font->FindKeyClasses(&firstClasses, cells[index].glyph);
      if (font->GetGlyph(cells[index + 1].glyph))
        font->FindKeyClasses(&secondClasses, cells[index + 1].glyph);
    }
  }
  if (mode == PREVIEWMODE_METRICS) DrawMetricsHandlesNow(kHandleLeft | kHandleRight);
  if (mode == PREVIEWMODE_KERNING) DrawKerningHandlesNow(kHandleUnkernedLine);
  if (mode == PREVIEWMODE_METRICS) SendToFrame(UM_PREVIEWUPDATE, 19);
  if (mode == PREVIEWMODE_KERNING) SendToFrame(UM_PREVIEWUPDATE, 23);
  SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_FIELDS);
  if (index >= 0) {
    EnsureVisible(index);
    MeasureLine();
  }
  if (Expanded()) {
    // The number of table columns that fit. At a width of 550 there are 10, so selecting cell 12
    // from column 0 moves the first column to 3.
    const int n = std::max(1, (ClientRect().right - 30) / 52);
    if (active >= 0) {
      if (active < firstColumn)
        firstColumn = active;
      else if (active >= firstColumn + n)
        firstColumn = std::max(0, active - n + 1);
    }
    InvalidateTable();
  }
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

// Drops a selection whose cell or glyph no longer exists, for use after the line or the font has
// changed.
void WPREVIEW::CheckSelection() {
  if (active < 0) return;
  if (!font || active >= cellCount || !font->GetGlyph(cells[active].glyph)) Select(-1);
}

void WPREVIEW::ReplaceGlyph(int32 glyph) {
  if (glyph < 0 || !font) return;
  // In kerning mode the right glyph of the active pair is the one replaced, otherwise the active
  // glyph itself.
  const int p = mode == PREVIEWMODE_KERNING ? active + 1 : active;
  if (active < 0 || p < 0 || p >= slotCount || p >= cellCount) return;
  slots[p].glyph = glyph;
  cells[p].glyph = glyph;
  // Must precede Relayout, which refills the slots from text: the new glyph stays only if the
  // frame has put it into text while handling this message.
  SendToFrame(UM_PREVIEWUPDATE, PREVIEWUPDATE_REPLACE, glyph);
  Relayout();
  MeasureLine();
  UpdateScrollBars(0, 0);
  SendToFrame(UM_PREVIEWUPDATE, 23);
  Invalidate();
}
