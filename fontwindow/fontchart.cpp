/*
 * Draws and drives a grid of cells for one font, each showing a caption and either a glyph's
 * cached picture or an empty code's character. A paint passes OnPaint's guard, gets one CPaintData
 * kit from CreatePaintContext, and DrawCell then works inwards from frame to caption to picture.
 * ReadAppearance turns the options into the sizes and flags that the drawing uses, so it must run
 * before the layout is renewed. Cached pictures live in the GLYPH objects, and changes to glyphs
 * or options drop them so that the next paint makes them again. Typed text, the wheel and option
 * messages move the current cell or selection, partly through messages to the main window.
 */
#include "fontwindow/fontchart.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/stringids.h"
#include "fontwindow/cellpaint.h"
#include "fontwindow/fontwnd.h"
#include "formats/native/templatepictures.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "ui/desktop/messaging.h"
#include "render/markcolour.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paintdata.h"

namespace {

// The glyph has something to draw: components or nodes (while outline and
// mask are swapped the outline waits in the mask's place).
bool HasShape(const GLYPH* g) {
  // Components are tested first, so a composite without nodes of its own still counts as having a
  // shape.
  if (g->components && g->components->count > 0) return true;
  const CONTOUR* outline = g->swapped && g->mask ? g->mask.get() : g;
  return outline->count > 0;
}

// The mask keeps the unused top byte of the COLORREF zero: black 0x000000 becomes 0xFFFFFF, not
// 0xFFFFFFFF.
COLORREF Invert24(COLORREF c) { return ~c & 0xFFFFFF; }

}  // namespace

QFont CHARTFONT::ToQFont() const {
  // An empty face falls back to "MS Sans Serif" before the substitution. The size below is rounded
  // by adding half of 720: 90 tenths give (8640 + 360) / 720 = 12 pixels. It is held at 1 or more
  // because QFont rejects a pixel size of 0.
  QFont f(FontSubstitute(QString::fromStdString(face.empty() ? std::string("MS Sans Serif") : face)));
  // Tenths of a point at 96 pixels per inch.
  f.setPixelSize(std::max(1, (tenths * 96 + 360) / 720));
  return f;
}

// One script serves all charts. The caller gets a reference and installs a script by assigning to
// it.
CaptionScript& FontChartCaptionScript() {
  static CaptionScript script;
  return script;
}

CFontChart::CFontChart(QWidget* parent) : CCellChart(parent) {
  ReadAppearance();
  options = kMultipleSelection | (g_options && g_options->ChartDragDrop ? kDragSelected : 0);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

CFontChart::~CFontChart() = default;

FCHART* CFontChart::Frame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* f = dynamic_cast<FCHART*>(w)) return f;
  return nullptr;
}

int CFontChart::FrameFontIndex() const {
  FCHART* f = Frame();
  return f ? f->fontIndex : -1;
}

// ---- data model ----

void CFontChart::SetFont(FONT* f) {
  font = f;
  Refresh();
}

void CFontChart::Refresh() {
  // lastCell is an index, so the count is one more. A current cell beyond the new end is dropped:
  // with lastCell 9, a current cell of 12 becomes -1.
  SetCellCount(font ? font->lastCell + 1 : 0, false);
  if (font && font->lastCell < current) current = -1;
  Invalidate();
}

void CFontChart::ReadAppearance() {
  const OPTIONS* o = g_options;
  ReadChartFonts(&captionFont, &templateFont);
  sampleSize = o ? o->ChartSampleSize : 2;
  const int style = o ? o->ChartStyle : OPTIONS::kChartStyleDefault;
  captionsShown = (style & OPTIONS::kChartCaptions) ? 1 : 0;
  showEmptyCharacters = (style & OPTIONS::kChartTemplatePictures) ? 1 : 0;
  smoothPictures = (style & OPTIONS::kChartSmoothPictures) ? 1 : 0;
  pictureWidth = pictureHeight = GlyphCellSize(sampleSize);
  // The 5 extra pixels hold the 2-pixel strips DrawGlyphCell paints on both sides of the picture,
  // and the grid line. A 32-pixel picture gives a 37-pixel cell.
  cellWidth = pictureWidth + 5;
  cellHeight = pictureHeight + 5;
  captionHeight = 0;
  if (captionsShown) {
    // Measured from captionFont, so ReadChartFonts has to come first. The band adds to the height
    // only; a caption wider than the cell is clipped.
    captionHeight = QFontMetrics(captionFont.ToQFont()).height();
    cellHeight += captionHeight;
  }
}

void CFontChart::SetCaptionKind(int kind) {
  if (kind == captionKind) return;
  captionKind = kind;
  Invalidate();
}

void CFontChart::GlyphChanged(int g) {
  if (!font) return;
  const int n = font->GlyphCount();
  // The whole font is scanned, not just the visible cells: a composite's picture contains its
  // components, and one scrolled into view later must not show a stale picture.
  for (int i = 0; i < n; i++) {
    GLYPH* glyph = font->GetGlyph(i);
    if (glyph && (i == g || glyph->UsesComponent(g))) {
      glyph->cellImage.reset();
      glyph->cellImageSize = 0;
    }
  }
  // Only visible cells need repainting now. One glyph may stand in several cells, so the loop does
  // not stop at the first match.
  for (int c = visibleFirst; c <= visibleLast; c++) {
    const int h = font->GetCellGlyphIndex(c);
    if (h < 0) continue;
    const GLYPH* glyph = font->GetGlyph(h);
    if (h == g || (glyph && glyph->UsesComponent(g))) RefreshCell(c);
  }
}

void CFontChart::RefreshCell(int cell) {
  if (!font) return;
  if (GLYPH* glyph = font->GetCellGlyph(cell)) {
    glyph->cellImage.reset();
    glyph->cellImageSize = 0;
  }
  // Done for a cell without a glyph too, since its caption or template character may need
  // repainting.
  InvalidateCell(cell);
}

GRECT CFontChart::GetCellRect(int index) {
  if (index < 0) return {};
  return CCellChart::GetCellRect(index);
}

// ---- captions ----

QString CFontChart::CellCaption(int cell) {
  if (captionKind != kCaptionMacro || !font) return CellCaptionText(font, cell, captionKind);
  const int g = font->GetCellGlyphIndex(cell);
  CaptionScript& script = FontChartCaptionScript();
  if (!script) return QString::number(g);
  QString caption = QStringLiteral("***");
  // The script's text is used only when the call succeeds, cut to 254 characters. Whatever a
  // failed call left in caption is ignored.
  if (script(font, g, &caption)) return caption.left(254);
  return QStringLiteral("***");
}

void CFontChart::DrawCaption(CANVAS& canvas, const GRECT& box, int cell, int g, GLYPH* glyph,
                             bool coded, bool active, void* context) {
  auto* kit = static_cast<CPaintData*>(context);
  QString text = CellCaption(cell);
  COLORREF back;
  // COLORREF holds blue in the high byte, so 0xB4FFFF is pale yellow and 0x008080 dark yellow.
  // Cells without a code take the system's button colours.
  if (coded)
    back = active ? 0x008080 : 0xB4FFFF;
  else
    back = GetSysColor(active ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  // A mark colour replaces the back chosen above even on an active cell, where the inverted ink
  // still sets the text apart.
  if (glyph && glyph->mark) back = MarkColour(glyph->mark, 0.7, 0.7);
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  if (active) ink = Invert24(ink);
  // Without text the band is still filled, or the pixels of an earlier paint would stay in it.
  if (text.isEmpty()) {
    canvas.FillSolid(box, back);
    return;
  }
  // The character of the cell, as the system draws it (every system here
  // draws wide characters), except in a symbol font.
  if (captionKind == kCaptionAnsi && captionFont.charSet != 2) {
    // When the cell has no character, the text from CellCaption is kept.
    const QString wide = CellCharacter(font, cell);
    if (!wide.isEmpty()) text = wide;
  }
  PaintCaptionText(canvas, kit, box, text, captionFont.ToQFont(), ink, back);
  (void)g;
}

// ---- painting ----

void* CFontChart::CreatePaintContext(CANVAS&) {
  // The member owns the kit and the paint gets a plain pointer as its context. A second call would
  // destroy the kit still in use, which is why OnPaint refuses to nest.
  paintData_ = std::make_unique<CPaintData>();
  return paintData_.get();
}

void CFontChart::ReleasePaintContext(CANVAS&, void*) { paintData_.reset(); }

void CFontChart::OnPaint(PAINTSTRUCT& ps) {
  // A caption script that pumps messages must not start a second paint of
  // this chart inside the first.
  if (painting_) {
    // Painted once the first paint is done.
    const GRECT area = ps.rcPaint;
    // The area is copied because ps belongs to the caller and may be gone when the timer fires. If
    // the script's own event loop runs the timer during the first paint, the repaint it causes
    // ends in this branch again and is put off once more.
    QPointer<CFontChart> self(this);
    QTimer::singleShot(0, this, [self, area] {
      if (self) self->InvalidateRect(&area);
    });
    return;
  }
  painting_ = true;
  CCellChart::OnPaint(ps);
  painting_ = false;
}

void CFontChart::DrawCell(CANVAS& canvas, const GRECT& rect, int cell, bool isCurrent,
                          bool isSelected, void* context) {
  if (!context || !font) return;
  auto* kit = static_cast<CPaintData*>(context);
  GdiDC* dc = canvas.target;
  const int g = font->GetCellGlyphIndex(cell);
  GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
  // With a chartCellCount of 256, for example, cell 65 stands for a code and cell 300 does not. In
  // glyph order no cell is coded.
  const bool coded = cell < font->chartCellCount && font->chartMode != kChartGlyphOrder;
  const bool active = isCurrent || isSelected;

  // 1. Grid: top, right and bottom lines.
  HPEN grid = kit->GetFramePen(0);
  // work is what remains to be painted: the frame takes its edges here, and the caption band its
  // height below.
  GRECT work = PaintCellFrame(canvas, rect, grid, grid);

  // 2. Caption band.
  if (captionsShown) {
    const GRECT box = PaintCaptionBand(canvas, kit, work, captionHeight, active);
    DrawCaption(canvas, box, cell, g, glyph, coded, active, context);
    // The extra pixel steps over the rule that PaintCaptionBand draws below the band.
    work.top = box.bottom + 1;
  }

  // 3. The picture's paper.
  const COLORREF paper = CellPaper(isSelected, isCurrent, glyph);

  if (glyph)
    DrawGlyphCell(canvas, work, cell, glyph, isCurrent, isSelected, paper, context);
  else
    DrawEmptyCell(canvas, work, cell, coded, isCurrent, isSelected, context);

  // 7. Coded cells without captions are outlined.
  if (coded && !captionsShown) {
    // Drawn last, so the picture does not cover the outline, and with a null brush, so Rectangle
    // leaves the picture alone. RestoreDC(-1) takes the kit's pen out of the DC again before the
    // kit is freed.
    dc->SaveDC();
    dc->SelectObject(kit->GetPen(active ? 1 : 0));
    dc->SelectObject(GetStockObject(NULL_BRUSH));
    dc->Rectangle(work.left, work.top, work.right, work.bottom);
    dc->RestoreDC(-1);
  }
}

void CFontChart::DrawGlyphCell(CANVAS& canvas, GRECT work, int cell, GLYPH* glyph, bool isCurrent,
                               bool isSelected, uint32_t paper, void* context) {
  auto* kit = static_cast<CPaintData*>(context);
  GdiDC* dc = canvas.target;
  // The picture sits 2 pixels inside work, so a work area 36 pixels wide leaves 32. The four fills
  // cover just the ring around it: top and bottom at full width, the sides only at the picture's
  // height.
  const GRECT pic{work.left + 2, work.top + 2, work.right - 2, work.bottom - 2};
  HBRUSH strip = kit->GetCellBrush(isSelected, isCurrent);
  dc->FillRect({work.left, work.top, work.right, pic.top}, strip);
  dc->FillRect({work.left, pic.bottom, work.right, work.bottom}, strip);
  dc->FillRect({work.left, pic.top, pic.left, pic.bottom}, strip);
  dc->FillRect({pic.right, pic.top, work.right, pic.bottom}, strip);
  const bool active = isCurrent || isSelected;
  const COLORREF ink = GlyphInk(glyph, active);

  // The cached picture is made again when missing or of another size.
  const CELLLOOK look{sampleSize, pictureWidth, smoothPictures != 0};
  if (PaintGlyphPicture(canvas, kit, font, glyph, pic, look, ink, paper)) picturesMade++;

  // Status marks, above the smallest sample size.
  if (sampleSize > 0) DrawStatusMarks(canvas, pic, glyph, context);
  if (g_options && g_options->ChartShowNotes)
    GLYPH_PAINTER::DrawNoteMark(&canvas, glyph, &pic, GPOINT{pic.right - 8, pic.top - 2});
  (void)cell;
}

uint32_t CFontChart::GlyphInk(const GLYPH* glyph, bool active) {
  return HasShape(glyph) ? (active ? 0xFFFFFF : 0x000000) : 0xC0C0C0;
}

void CFontChart::DrawStatusMarks(CANVAS& canvas, const GRECT& pic, GLYPH* glyph, void* context) {
  auto* kit = static_cast<CPaintData*>(context);
  HBITMAP icons = kit->GetIconBitmap();
  if (!icons) return;
  const int style = g_options ? g_options->ChartStyle : 0;
  const bool previewMarks = g_options && g_options->ChartPreviewMarks;
  // The bitmap DC is opened once for all the marks, and closed below only if it was opened here,
  // so one the caller has open stays open.
  const bool opened = !canvas.memDC;
  if (opened) canvas.OpenBitmapDC();
  if (previewMarks && (style & OPTIONS::kChartHintMarks)) {
    // When a glyph has both kinds of program, the instructions decide the mark: icon column 0
    // rather than 5.
    const bool instructions = glyph->CurrentTTData() && glyph->CurrentTTData()->InstructionLength() > 0;
    const bool visual = glyph->ttProgram && glyph->ttProgramLength > 0;
    if (instructions || visual) PaintProgramMark(canvas, icons, pic, instructions ? 0 : 5);
    PaintHintStateMark(canvas, icons, glyph, pic);
  }
  if (font->IsUnicodeChart() && glyph->GetUnicodeCount() > 1)
    canvas.BlitBitmap(icons, pic.left - 1, pic.top - 1, 5, 4, 10, 0, SRCCOPY);
  // The compatible bit is read only once kStateMaskCompared is set. PaintGlyphPicture makes that
  // comparison when it builds a picture, so the marks are drawn after it.
  if (previewMarks && (style & OPTIONS::kChartMaskMarks) && glyph->HasData(GLYPH::kDataMask) &&
      (glyph->state & kStateMaskCompared))
    canvas.BlitBitmap(icons, pic.right - 2, pic.top - 1, 3, 3,
                      (glyph->state & kStateMaskCompatible) ? 32 : 27, 0, SRCCOPY);
  // SRCAND lets the picture show through wherever the icon is white.
  if (font->default_character && glyph->GetName() && std::strcmp(glyph->GetName(), font->default_character.get()) == 0)
    canvas.BlitBitmap(icons, pic.left - 1, pic.bottom - 5, 9, 4, 35, 0, SRCAND);
  if (opened) canvas.CloseBitmapDC();
}

void CFontChart::DrawEmptyCell(CANVAS& canvas, const GRECT& work, int cell, bool coded,
                               bool isCurrent, bool isSelected, void* context) {
  auto* kit = static_cast<CPaintData*>(context);
  GdiDC* dc = canvas.target;
  HBRUSH fill = kit->GetSelectionBrush(isSelected, isCurrent);
  // Cells beyond the codes have no character to show, so they get a plain fill, as do all empty
  // cells when template pictures are off.
  if (!coded || !showEmptyCharacters) {
    dc->FillRect(work, fill);
    return;
  }
  const COLORREF back =
      isSelected ? (isCurrent ? 0x800000 : 0x808000) : (isCurrent ? 0x000000 : 0xDCD7D7);
  const COLORREF ink = isCurrent || isSelected ? 0xC0C0C0 : 0x606060;
  const CELLLOOK look{sampleSize, pictureWidth, smoothPictures != 0};
  PaintEmptyCodeCell(canvas, kit, font, cell, work, look, back, ink, fill, templateFont.ToQFont());
}

// ---- type-ahead ----

void CFontChart::FindByPrefix(const char* text) {
  if (!font || !text || !*text) return;
  const size_t len = std::strlen(text);
  if (len == 1) {
    // The cast through uint8_t stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    FindByCharacter(char16_t(uint8_t(text[0])));
    return;
  }
  int best = -1;
  // The shortest name with the prefix wins, and the lowest index among equals: "ac" finds "acute"
  // before "acircumflex". An exact match ends the search, and names of 256 characters or more are
  // passed over.
  size_t bestLen = 256;
  const int n = font->GlyphCount();
  for (int i = 0; i < n; i++) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (!glyph || !glyph->name) continue;
    const size_t nameLen = std::strlen(glyph->GetName());
    if (nameLen < len || nameLen >= 256 || std::strncmp(glyph->GetName(), text, len) != 0) continue;
    if (nameLen < bestLen) {
      best = i;
      bestLen = nameLen;
      if (nameLen == len) break;
    }
  }
  if (best >= 0) {
    SendToMainWindow(UM_SETGLYPH, WParam(best), 0);
    return;
  }
  // Nothing starts so: the last character starts the search again.
  typeAheadText[0] = text[len - 1];
  typeAheadText[1] = 0;
  FindByCharacter(char16_t(uint8_t(text[len - 1])));
}

void CFontChart::FindByCharacter(char16_t ch) {
  // Control characters and the space find nothing. For others, the glyph with that code is chosen,
  // or the cell with that number when no glyph has it.
  if (!font || ch <= 32) return;
  const int g = font->GlyphOfCode(int32(ch & 0xFF));
  if (g >= 0)
    SendToMainWindow(UM_SETGLYPH, WParam(g), 0);
  else
    GoToCell(int(ch & 0xFF));
}

// ---- wheel, mouse and keys ----

void CFontChart::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  OnMouseWheel(delta, event->modifiers());
  event->accept();
}

void CFontChart::OnMouseWheel(int delta, Qt::KeyboardModifiers mods) {
  if (!(mods & Qt::ControlModifier)) {
    const int step = delta < 0 ? 1 : -1;
    // The top row stays within 0 and rows - visibleRows: with 20 rows and 8 visible it stops at
    // 12.
    if (rows > visibleRows) ScrollTo(std::clamp(topRow + step, 0, std::max(0, rows - visibleRows)));
    return;
  }
  if (count <= 0) return;
  const int old = current;
  // With no current cell (-1), both directions lead to cell 0: min(0, count - 1) going down,
  // max(-2, 0) going up.
  const int next = delta < 0 ? std::min(old + 1, count - 1) : std::max(old - 1, 0);
  if (old >= 0) InvalidateCell(old);
  current = next;
  if (!(mods & Qt::ShiftModifier)) {
    SelectRange(next, next);
  } else if (old >= 0) {
    // With Shift, the first step selects both the old and the new cell; later steps add to the
    // selection. min and max order the pair, because next is below old when the wheel turns up.
    if (!HasSelection())
      SelectRange(std::min(old, next), std::max(old, next));
    else
      SelectCells(std::min(old, next), std::max(old, next));
  } else {
    SelectCells(next, next);
  }
  // Set again so that next holds whatever the selection calls did to current.
  current = next;
  InvalidateCell(next);
  EnsureVisible(next, next);
  // Sent last, when the current cell, selection and scroll position are all settled.
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void CFontChart::OnMouseMove(uint32_t flags, int x, int y) {
  SendToMainWindow(UM_STATUSTEXT, IDS_HELP_FONT_WINDOW, 0);
  CCellChart::OnMouseMove(flags, x, y);
}

void CFontChart::OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods) {
  // Enter at no cell opens nothing.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current < 0) return;
  CCellChart::OnKeyDown(key, text, mods);
  // Pressing or releasing Ctrl switches the drag cursor at once.
  if (dragging) SetDragCursor(targetAccepts);
}

void CFontChart::OnKeyUp(int key) {
  // A space-bar tap at no cell shows no menu.
  if (key == Qt::Key_Space && current < 0) {
    // The base class is not reached on this path, so its space-bar state is cleared here, or it
    // would carry over to the next key.
    spaceDown = 0;
    spaceUsed = 0;
    return;
  }
  CCellChart::OnKeyUp(key);
  if (dragging) SetDragCursor(targetAccepts);
}

void CFontChart::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's own context menu comes with the right-button press.
  if (event->reason() == QContextMenuEvent::Mouse) return;
  // No menu opens while a widget holds the mouse, as during a drag, nor without both a selection
  // and a current cell.
  if (QWidget::mouseGrabber() || !HasSelection() || current < 0) return;
  ShowFontChartMenu(this, QCursor::pos());
}

void ShowFontChartMenu(CFontChart* chart, const QPoint& globalPos) {
  TrackContextMenu(IDR_FONT_WINDOW_MENU, 0, globalPos.x(), globalPos.y(), 150, MainWindow());
  (void)chart;
}

// ---- messages ----

MsgResult CFontChart::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  // A drag message counts as handled even when its answer is 0, so the return value of
  // OnDragMessage is tested, not r.
  if (MsgResult r = 0; OnDragMessage(id, wparam, lparam, &r)) return r;
  switch (id) {
    case UM_WINDOWKIND:
      return WINDOWKIND_CHART;
    case UM_QUERY:
      return wparam == QUERY_DROPFROMOTHERFONT ? dropFromOtherFont : 0;
    case UM_GETFONT:
      return parentWidget() ? win::SendMessage(Frame(), id, wparam, lparam) : 0;
    case UM_OPTIONSCHANGED: {
      // A chartLook of 0 means no picture has been made, so there is nothing to free.
      if (font && font->chartLook != 0) {
        const int style = g_options ? g_options->ChartStyle : 0;
        const int size = g_options ? g_options->ChartSampleSize : 2;
        const int smooth = (style & OPTIONS::kChartSmoothPictures) ? kChartLookSmooth : 0;
        // Size index 2 with smoothing is stored as (2 << 2) | 2 | 1 = 11, which gives back size 2
        // and the smoothing bit. Only a change in either one frees the pictures; other options
        // leave them cached.
        if ((font->chartLook >> kChartLookSizeShift) != size ||
            (font->chartLook & kChartLookSmooth) != smooth)
          font->FreeGlyphCaches();
      }
      options = kMultipleSelection | (g_options && g_options->ChartDragDrop ? kDragSelected : 0);
      SelectRange(current, current);
      if (font) {
        // The map must be rebuilt before lastCell is read, or the chart would keep the old cell
        // count.
        font->UpdateCellMap();
        SetCellCount(font->lastCell + 1, false);
      }
      // The new sizes have to be in the members before OnAppearanceChanged acts on them.
      ReadAppearance();
      OnAppearanceChanged();
      return 0;
    }
    default:
      return CCellChart::OnMessage(id, wparam, lparam);
  }
}
