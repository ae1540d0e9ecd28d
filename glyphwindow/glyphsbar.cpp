/*
 * Shows the cells of a font's chart as a strip in the glyph window and lets the user pick, create
 * and annotate glyphs there. Remeasure derives the cell geometry from the options, and the range
 * from firstCell over visibleCount cells then drives scrolling, repainting and hit tests. A paint
 * pass opens a kit in BeginPaintCells, hands it to PaintCell for the cells and drops it in
 * EndPaintCells. The bar does not switch glyphs itself: it sends UM_SETGLYPH, to the main window
 * when typing and to its frame on a double click. Messages and dialogs can change the font or
 * destroy the bar, so EditNote checks both again after each.
 */
#include "glyphwindow/glyphsbar.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dialogs/notedlg.h"
#include "fontwindow/cellpaint.h"
#include "glyphwindow/editframe.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "platform/commandids.h"
#include "render/markcolour.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "ui/paint/paintdata.h"

namespace {

// The note mark's box: 10 pixels wide at the cell's right end, reaching 10
// below the caption strip.
constexpr int kNoteBox = 10;

// The mask clears the top byte, so the result stays a plain RGB value: 0x808080 becomes 0x7F7F7F.
COLORREF Invert24(COLORREF c) { return ~c & 0xFFFFFF; }

const MenuItem kGlyphsBarMenu[] = {
    {0, "Glyphs Bar"},
    {ID_GLYPHBAR_SHOW_CAPTION, "Show Caption"},
    {0, nullptr},
    {ID_GLYPHBAR_NAME, "Name"},
    {ID_GLYPHBAR_UNICODE, "Unicode"},
    {ID_GLYPHBAR_INDEX, "Index"},
    {ID_GLYPHBAR_WIDTH, "Width"},
    {ID_GLYPHBAR_DECIMAL, "Decimal"},
    {ID_GLYPHBAR_HEX, "Hex"},
    {ID_GLYPHBAR_OCTAL, "Octal"},
    {ID_GLYPHBAR_ANSI, "ANSI"},
    {0, nullptr},
    {ID_GLYPHBAR_SHOW_MARKS, "Show Marks"},
    {ID_FONT_ADD_NOTE, "Add Note"},
    {-1, nullptr},
};

}  // namespace

void RegisterGlyphsBarMenu() {
  RegisterMenuResource(IDR_GLYPHS_BAR_MENU, [](QMenu* m) { BuildMenu(m, kGlyphsBarMenu, std::size(kGlyphsBarMenu)); });
}

// Adds to the shared paint resources the index of the frame's own glyph, asked for once per pass
// so that the cells don't each send a message. -1 matches no glyph.
struct CGlyphsBar::PaintKit : CPaintData {
  int own = -1;
};

CGlyphsBar::CGlyphsBar(CCompleteEditFrame* f, QWidget* parent) : CByteList(parent), frame(f) {
  owner = f;
  // The caption switches come from the options only here.
  captionShown = g_options ? (g_options->ChartStyle & OPTIONS::kChartCaptions) : 1;
  marksShown = g_options ? g_options->ChartPreviewMarks : 1;
  captionMode = kName;
  // Has to come after captionShown is set, since the cell height depends on it.
  Remeasure();
}

// Defined here because kits_ owns PaintKit objects, and destroying them needs the complete type.
CGlyphsBar::~CGlyphsBar() = default;

void CGlyphsBar::Remeasure() {
  const OPTIONS* o = g_options;
  ReadChartFonts(&captionFont, &templateFont);
  sampleSize = o ? o->ChartSampleSize : 2;
  const int style = o ? o->ChartStyle : OPTIONS::kChartStyleDefault;
  templatePictures = (style & OPTIONS::kChartTemplatePictures) ? 1 : 0;
  smoothPictures = (style & OPTIONS::kChartSmoothPictures) ? 1 : 0;
  pictureSize = GlyphCellSize(sampleSize);
  captionHeight = QFontMetrics(captionFont.ToQFont()).height();
  cellWidth = pictureSize + 5;
  // A 32-pixel picture with a 13-pixel caption gives cells 37 wide and 32 + 6 + 14 = 52 high, or
  // 38 high without the caption.
  cellHeight = pictureSize + 6 + (captionShown ? captionHeight + 1 : 0);
  // Counts whole cells only: a client width of 400 holds 10 cells of 37, and the cut-off eleventh
  // is left out.
  visibleCount = cellWidth > 0 ? ClientSize().width() / cellWidth : 0;
  updateGeometry();
  Invalidate();
}

QSize CGlyphsBar::sizeHint() const { return QSize(cellWidth * 10, cellHeight); }

void CGlyphsBar::AttachFont(FONT* f) {
  font = f;
  // lastCell is an index, hence the + 1. No font means no cells.
  SetCellCount(f ? f->lastCell + 1 : 0);
  Invalidate();
}

void CGlyphsBar::ShowCell(int cell) {
  // The font may have gained cells since the last call, so the count is refreshed before the range
  // test. That test lets cell 0 through even when the bar is empty.
  if (font) SetCellCount(font->lastCell + 1);
  if (cell < 0 || cell >= std::max(1, cellCount)) return;
  if (isHidden()) {
    // A hidden bar only remembers the cell; resizeEvent scrolls to it if it lies outside the range
    // in view.
    current = cell;
    return;
  }
  Invalidate();
  // Even when the cell is already current it may have been scrolled away, so it is then brought
  // back into view.
  if (cell != current)
    SetCurrent(cell);
  else if (cell < firstCell || cell >= firstCell + visibleCount)
    MakeVisible(cell);
}

void CGlyphsBar::resizeEvent(QResizeEvent* event) {
  CByteList::resizeEvent(event);
  // The frame's current cell stays in view when the bar gets its size.
  if (current < firstCell || current >= firstCell + visibleCount) MakeVisible(current);
}

// Drops the cached pictures of a glyph, or of all glyphs for -1, and repaints their cells in view.
// The loop goes on after a match, so a glyph in several cells is repainted in each.
void CGlyphsBar::GlyphChanged(int glyph) {
  if (!font || isHidden()) return;
  // The <= takes in the partly visible cell at the right end, which visibleCount leaves out.
  for (int c = firstCell; c <= firstCell + visibleCount && c < cellCount; c++) {
    const int g = font->GetCellGlyphIndex(c);
    if (g < 0 || (glyph != -1 && g != glyph)) continue;
    if (GLYPH* shown = font->GetGlyph(g)) {
      shown->cellImage.reset();
      shown->cellImageSize = 0;
    }
    InvalidateCell(c);
  }
}

void CGlyphsBar::RefreshCell(int cell) {
  if (cell < 0)
    Invalidate();
  else
    InvalidateCell(cell);
}

int CGlyphsBar::OwnGlyph() const { return frame ? int(win::SendMessage(frame, UM_GETGLYPH, 0, 0)) : -1; }

// Cells from chartCellCount on stand for no code, and in glyph order no cell does.
bool CGlyphsBar::IsCodeCell(int cell) const {
  return font && cell < font->chartCellCount && font->chartMode != kChartGlyphOrder;
}

QString CGlyphsBar::CellCaption(int cell) { return CellCaptionText(font, cell, captionMode); }

// ---- painting ----

void* CGlyphsBar::BeginPaintCells(CANVAS&) {
  // Kits form a stack, so a nested pass gets its own. Each is allocated separately, which keeps
  // the pointer handed out valid when the vector grows.
  kits_.push_back(std::make_unique<PaintKit>());
  kits_.back()->own = OwnGlyph();
  return kits_.back().get();
}

void CGlyphsBar::EndPaintCells(CANVAS&, void* kit) {
  // Only the newest kit can be closed, so passes have to end in the reverse order of their start.
  if (!kits_.empty() && kits_.back().get() == kit) kits_.pop_back();
}

// Paints from the outside in: work starts as the area inside the frame and loses the caption
// strip, and the rest goes to the picture, the template character or a plain fill.
void CGlyphsBar::PaintCell(CANVAS& canvas, const GRECT& box, int cell, bool isCurrent, void* context) {
  if (!context || !font) return;
  auto* kit = static_cast<PaintKit*>(context);
  GdiDC* dc = canvas.target;
  const bool focus = hasFocus();
  const int g = font->GetCellGlyphIndex(cell);
  GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
  const bool own = glyph && g == kit->own;
  // isCurrent marks the bar's selected cell, own a cell with the glyph open in the frame. They can
  // be different cells, and both get the active caption colours.
  const bool active = isCurrent || own;
  const bool coded = IsCodeCell(cell);

  // 1. The frame: top, right and bottom edges.
  HPEN top = g_paintResources ? g_paintResources->Pen(focus ? PAINT_RESOURCES::kPenBlack
                                                            : PAINT_RESOURCES::kPenGrey)
                              : nullptr;
  HPEN sides = focus ? kit->GetFramePen(0) : top;
  GRECT work = PaintCellFrame(canvas, box, top, sides);

  // 2. The caption strip.
  if (captionShown) {
    const GRECT strip = PaintCaptionBand(canvas, kit, work, captionHeight, active);
    QString text = CellCaption(cell);
    // Text is drawn as wide characters here.
    if (captionMode == kAnsi) {
      // An empty result keeps the caption from CellCaption.
      const QString wide = CellCharacter(font, cell);
      if (!wide.isEmpty()) text = wide;
    }
    COLORREF ink = focus ? GetSysColor(COLOR_BTNTEXT) : 0x808080;
    if (active) ink = Invert24(ink);
    // COLORREF holds blue in the high byte, so 0xB4FFFF is a pale yellow and 0x008080 a dark one.
    // Both set code cells apart from the grey of the others, and a glyph's mark colour overrides
    // either.
    COLORREF back = coded ? (active ? 0x008080 : 0xB4FFFF) : GetSysColor(active ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    if (glyph && glyph->mark) back = MarkColour(glyph->mark, 0.5, 1.0);
    PaintCaptionText(canvas, kit, strip, text, captionFont.ToQFont(), ink, back);
    work.top = strip.bottom + 1;
  }

  // 3. The body's colour.
  const COLORREF paper = CellPaper(own, isCurrent, glyph);
  const CELLLOOK look{sampleSize, pictureSize, smoothPictures != 0};
  HBRUSH fill = kit->GetSelectionBrush(own, isCurrent);

  if (glyph) {
    // 4. The picture inside a two-pixel margin, then 5. the marks.
    const GRECT pic{work.left + 2, work.top + 2, work.right - 2, work.bottom - 2};
    HBRUSH margin = kit->GetCellBrush(own, isCurrent);
    // The top and bottom strips span the full width and the side strips fit between them, so the
    // picture's own area is not filled first and does not flicker.
    dc->FillRect({work.left, work.top, work.right, pic.top}, margin);
    dc->FillRect({work.left, pic.bottom, work.right, work.bottom}, margin);
    dc->FillRect({work.left, pic.top, pic.left, pic.bottom}, margin);
    dc->FillRect({pic.right, pic.top, work.right, pic.bottom}, margin);
    if (PaintGlyphPicture(canvas, kit, font, glyph, pic, look, CFontChart::GlyphInk(glyph, active), paper))
      picturesMade++;
    if (sampleSize > 0) PaintMarks(canvas, pic, glyph, kit);
  } else if (coded && templatePictures) {
    // 6. The character of an empty code cell.
    const COLORREF back = own ? (isCurrent ? 0x800000 : 0x808000) : (isCurrent ? 0x000000 : 0xDCD7D7);
    const COLORREF ink = active ? 0xC0C0C0 : 0x606060;
    PaintEmptyCodeCell(canvas, kit, font, cell, work, look, back, ink, fill, templateFont.ToQFont());
  } else {
    // 7.
    dc->FillRect(work, fill);
  }

  // 8. Code cells are framed while the caption is hidden.
  if (coded && !captionShown) {
    // RestoreDC(-1) undoes this latest SaveDC and with it both selections; the null brush keeps
    // Rectangle from covering the picture.
    dc->SaveDC();
    dc->SelectObject(kit->GetPen(active ? 1 : 0));
    dc->SelectObject(GetStockObject(NULL_BRUSH));
    dc->Rectangle(work.left, work.top, work.right, work.bottom);
    dc->RestoreDC(-1);
  }
}

void CGlyphsBar::PaintMarks(CANVAS& canvas, const GRECT& pic, GLYPH* glyph, void* context) {
  auto* kit = static_cast<PaintKit*>(context);
  HBITMAP icons = kit->GetIconBitmap();
  if (!icons) return;
  const int style = g_options ? g_options->ChartStyle : 0;
  // Only a memory DC opened here is closed here; one that the caller already had open stays open.
  const bool opened = !canvas.memDC;
  if (opened) canvas.OpenBitmapDC();
  if (marksShown && (style & OPTIONS::kChartHintMarks)) {
    const bool commands = glyph->ttProgram && glyph->ttProgramLength > 0;
    const bool instructions = glyph->CurrentTTData() && glyph->CurrentTTData()->InstructionLength() > 0;
    // ttProgram takes precedence: a glyph with both kinds of data gets the mark at 0, not the one
    // at 5.
    if (commands || instructions) PaintProgramMark(canvas, icons, pic, commands ? 0 : 5);
  }
  PaintHintStateMark(canvas, icons, glyph, pic);
  if (font->IsUnicodeChart() && glyph->GetUnicodeCount() > 1)
    canvas.BlitBitmap(icons, pic.left - 1, pic.top - 1, 5, 4, 10, 0, SRCCOPY);
  // The mask: compared (or a one-master glyph), then compatible or not. Only
  // the 3 x 3 square at the right of the strip's 5 x 5 cell is drawn, so the
  // cell's blank part leaves the picture alone.
  if (marksShown && (style & OPTIONS::kChartMaskMarks) && glyph->HasData(GLYPH::kDataMask) &&
      (glyph->Masters() == 1 || (glyph->state & kStateMaskCompared))) {
    // The + 2 skips the cell's two left columns, so the source starts at 32 for a compatible mask
    // and at 27 otherwise.
    const int cellX = (glyph->state & kStateMaskCompatible) ? 30 : 25;
    canvas.BlitBitmap(icons, pic.right - 2, pic.top - 1, 3, 3, cellX + 2, 0, SRCCOPY);
  }
  // SRCAND combines the icon with what is already there, so its white pixels leave the picture
  // unchanged.
  if (font->default_character && glyph->GetName() && std::strcmp(glyph->GetName(), font->default_character.get()) == 0)
    canvas.BlitBitmap(icons, pic.left - 1, pic.bottom - 5, 9, 4, 35, 0, SRCAND);
  if (opened) canvas.CloseBitmapDC();
  if (g_options && g_options->ChartShowNotes)
    GLYPH_PAINTER::DrawNoteMark(&canvas, glyph, &pic, GPOINT{pic.right - 8, pic.top - 2});
}

// ---- typing ----

void CGlyphsBar::SelectByChar(int code) {
  if (!font) return;
  // Keeps the low byte, so a negative value from a signed char works too: -28 becomes 228.
  code &= 0xFF;
  const int g = font->GlyphOfCode(code);
  if (g >= 0) {
    SendToMainWindow(UM_SETGLYPH, WParam(g), 0);
    return;
  }
  // Without a glyph for the code, the bar only moves to the cell with that number and the open
  // glyph stays.
  if (code < cellCount) SetCurrent(code);
}

void CGlyphsBar::SelectByString(const char* text) {
  if (!font || !text || !*text) return;
  const size_t len = std::strlen(text);
  if (len == 1) {
    SelectByChar(uint8_t(text[0]));
    return;
  }
  // An exact name ends the search at once; otherwise the last name with the typed prefix wins.
  // With "amacron" at 9 and "ampersand" at 5, typing "am" selects 9.
  int found = -1;
  const int n = font->GlyphCount();
  for (int i = 0; i < n; i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name) continue;
    if (std::strcmp(g->GetName(), text) == 0) {
      found = i;
      break;
    }
    if (std::strncmp(g->GetName(), text, len) == 0) found = i;
  }
  if (found >= 0) {
    SendToMainWindow(UM_SETGLYPH, WParam(found), 0);
    return;
  }
  // Nothing matches: the last character starts again.
  const char last = text[len - 1];
  // After "abx" without a match the buffer holds just "x". A space or control character also
  // restarts it but selects nothing.
  typeAhead[0] = last;
  typeAhead[1] = 0;
  if (uint8_t(last) > ' ') SelectByChar(uint8_t(last));
}

// ---- notes and mouse ----

int CGlyphsBar::NoteHitTest(GPOINT* point) {
  if (!point || !font || !(g_options ? g_options->ChartShowNotes : 1)) return -1;
  for (int c = firstCell; c < firstCell + visibleCount && c < cellCount; c++) {
    GRECT r = GetCellRect(c);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // With a 13-pixel caption and a cell from 0 to 37 across, the box runs from 26 to 36 and is 23
    // pixels high. The comparisons below include its edges.
    const GRECT box{r.right - kNoteBox, r.top, r.right, r.top + captionHeight + kNoteBox};
    if (point->x < box.left || point->x > box.right || point->y < box.top || point->y > box.bottom) continue;
    const int g = font->GetCellGlyphIndex(c);
    const GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
    if (!glyph || !glyph->note) return -1;
    *point = {box.right, box.bottom};
    // On a hit the point has become the box's lower right corner; on a miss it keeps the caller's
    // value.
    return g;
  }
  return -1;
}

void CGlyphsBar::EditNote(int glyph, bool viewOnly) {
  if (!font || glyph < 0 || glyph >= font->GlyphCount() || !font->GetGlyph(glyph)) return;
  const int cell = font->FindCellOfGlyph(glyph);
  // At the lower right corner of the cell's note mark while the cell is in
  // view; at the cursor otherwise.
  QPoint at = QCursor::pos();
  if (cell >= firstCell && cell < firstCell + visibleCount) {
    const GRECT r = GetCellRect(cell);
    // The same corner as in NoteHitTest, with the one-pixel inset written into the terms.
    at = mapToGlobal(WidgetRect(QRect(r.right - 1, r.top + 1 + captionHeight + kNoteBox, 1, 1)).topLeft());
  }
  CNoteDlg dlg(this);
  dlg.note = AnsiToQString(font->GetGlyph(glyph)->note.get());
  dlg.viewOnly = viewOnly;
  CNoteDlg::popupPosition = at;
  QPointer<CGlyphsBar> self(this);
  FONT* const shown = font;
  const int result = dlg.DoModal();
  // self comes before font in this test because font is a member and cannot be read once the bar
  // is gone.
  if (viewOnly || result != QDialog::Accepted || !self || font != shown || glyph >= font->GlyphCount()) return;
  // Fetched anew, as the glyph at this index may have been replaced while the dialog was open.
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) return;
  // Announced before the note changes, so that Undo brings the old note
  // back.
  SendToMainWindow(UM_GLYPHCHANGING, WParam(glyph), 0);
  if (!self || font != shown || g != font->GetGlyph(glyph)) return;
  g->SetNote(QStringToAnsi(dlg.note).c_str());
  SendToMainWindow(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
  if (self) InvalidateCell(font->FindCellOfGlyph(glyph));
}

void CGlyphsBar::OnLButtonDblClk(uint32_t flags, int x, int y) {
  GPOINT p{x, y};
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, false);
    return;
  }
  // Opens the current cell rather than one looked up from x and y.
  if (!font || current < 0 || current >= cellCount) return;
  int g = font->GetCellGlyphIndex(current);
  if (g < 0) {
    // Ctrl keeps a double click on an empty cell from creating a glyph.
    if (flags & kControl) return;
    g = CreateGlyphTemplateImage(font, current, false, templateFont.ToQFont());
    if (g < 0) return;
    // The new glyph may have extended the chart, so the count is taken again.
    SetCellCount(font->lastCell + 1);
    InvalidateCell(current);
  }
  win::SendMessage(frame, UM_SETGLYPH, WParam(g), 0);
  if (frame && frame->view) frame->view->setFocus(Qt::OtherFocusReason);
}

void CGlyphsBar::OnRButtonDown(uint32_t, int x, int y) {
  if (tracking) return;
  GPOINT p{x, y};
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, true);
    return;
  }
  QMenu* menu = LoadMenuResource(IDR_GLYPHS_BAR_MENU);
  if (!menu) return;
  QMenu* sub = !menu->actions().isEmpty() ? menu->actions().front()->menu() : nullptr;
  if (!sub) {
    // No popup will be shown, so aboutToHide can't release the menu and it is deleted directly.
    delete menu;
    return;
  }
  // Loaded for this one show.
  QObject::connect(sub, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  const QPoint at = QCursor::pos();
  ShowPopupMenu(sub, at.x(), at.y(), frame);
}
