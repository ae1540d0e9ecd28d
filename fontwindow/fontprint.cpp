/*
 * Lays out and draws a font's printout, either as a chart of 16 cells to the row or as a
 * two-column listing of selected glyphs with their measurements. PrepareChart settles which cells
 * are printed, SetupLayout derives margins and cell sizes from the page area, and then DrawHeader
 * and DrawCell paint into the shared device context. DrawCell adds firstCell to the number it is
 * given, so PrepareChart has to run before any cell is drawn. Both cell styles leave the outline
 * to DrawGlyph, which fits, clips and fills it.
 */
#include "fontwindow/fontprint.h"

#include <QRegularExpression>
#include <algorithm>
#include <bit>

#include "fontwindow/fontchart.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "outline/filters.h"
#include "render/markcolour.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"

namespace {
constexpr COLORREF kBlack = 0;
constexpr COLORREF kDarkRed = win::RGB(128, 0, 0);
constexpr COLORREF kOlive = win::RGB(128, 128, 0);
constexpr COLORREF kNavy = win::RGB(0, 0, 128);
constexpr COLORREF kGreen = win::RGB(0, 128, 0);
constexpr COLORREF kLabelCoded = win::RGB(255, 255, 220);
constexpr COLORREF kLabelOther = win::RGB(240, 240, 240);
constexpr COLORREF kEmptyCell = win::RGB(230, 230, 230);

QString Hex4(int v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// The advance width through the font's weights (master 0 of a one-master
// font).
int BlendedAdvance(const FONT* font, const GLYPH* g) {
  // A glyph without metrics counts as zero width. With several masters, the SPOINT stride lets
  // BlendX step from one master's x to the next, skipping the y between them.
  if (!g->metrics) return 0;
  if (g->masters > 1) return font->viewWeights.BlendX(&g->metrics[0].x, int(sizeof(SPOINT)));
  return g->metrics[0].x;
}
}  // namespace

// A null font is accepted: in chart mode PrepareChart then arrives at zero items, and CellCaption
// returns an empty string.
CFontPrint::CFontPrint(FONT* f) : font(f) {}

// In detail mode the selection bits are kept by pointer, not copied, so the caller's array must
// stay alive as long as selection is in use. A null array counts as no cells, and a negative count
// as zero.
void CFontPrint::PrepareChart(const uint32_t* selectionBits, int selectionBitCount) {
  if (detail) {
    // Detail cells are numbered from the start of the chart, so the offset that DrawCell adds must
    // be zero.
    firstCell = 0;
    selection = selectionBits;
    selectionCells = selectionBits ? std::max(0, selectionBitCount) : 0;
    int n = 0;
    for (int i = 0; i < selectionCells; i += 32) {
      uint32_t word = selection[i >> 5];
      // Bits past the count in the last word are masked off, or stray ones would add items. With
      // 40 cells the second word has 8 left and the mask is 0xFF. A full word skips the mask,
      // because shifting a 32-bit value by 32 is undefined.
      if (selectionCells - i < 32) word &= (1u << (selectionCells - i)) - 1u;
      n += std::popcount(word);
    }
    SetItemCount(n);
    selectionOnly = 1;
    return;
  }
  // The chart starts at the row of 16 that holds the first glyph.
  int first = 0;
  const int last = font ? font->lastCell : -1;
  for (int c = 0; c <= last; ++c)
    if (font->GetCellGlyph(c)) {
      first = c;
      break;
    }
  // Rounding down to a multiple of 16 keeps each code in its usual column. If the first glyph is
  // in cell 37 and the last cell is 255, printing starts at 32 and covers 224 cells. A font with
  // no glyphs starts at 0.
  firstCell = first - first % 16;
  SetItemCount(last - firstCell + 1);
  selectionOnly = 0;
}

// Narrows area in place, so a repeated call on the same area would take the margins off again.
// Integer division leaves any remainder unused at the right: a width of 1610 gives chart cells 100
// wide and 10 units over.
void CFontPrint::SetupLayout() {
  area.left += 2 * H16;
  area.top += 2 * H16;
  area.right -= 2 * H16;
  area.bottom -= 2 * H16;
  SetHeaderHeight(H16 + 2 * (H9 + H7));
  const int w = area.right - area.left;
  if (detail)
    SetCellSize(w / 2, w / 16 + 3 * H6);
  else
    SetCellSize(w / 16, w / 16 + 2 * H6);
}

void CFontPrint::DrawHeader(const GRECT& r, int page) {
  // 1. The title band, white on black.
  DrawTitleBand(r, H9 + 3 * lineGap, lineGap, QStringLiteral("KORVANE FONT PRINTOUT"));
  // 2. Date and time at the right, the font's name at the left.
  const int y = r.top + H9 + H7;
  DrawDateStamp(r.right, y);
  Text(r.left, y, TA_LEFT | TA_TOP, kFont16, kBlack,
       AnsiToQString(font ? font->GetFullName() : nullptr));
  // 3. The page number and 4. the rule under the header.
  DrawPageFooter(r, QStringLiteral("Page %1/%2").arg(page + 1).arg(pageCount));
}

// The text depends on captionMode. Cell 26, for instance, reads 1A in hexadecimal and 32 in octal.
// Three asterisks stand for a missing Unicode value or width, while a missing name gives an empty
// string.
QString CFontPrint::CellCaption(int k) const {
  if (!font) return {};
  GLYPH* g = font->GetCellGlyph(k);
  const QString none = QStringLiteral("***");
  switch (captionMode) {
    case CFontChart::kCaptionName: {
      auto name = font->GetCellName(k);
      return name ? AnsiToQString(name->c_str()) : QString();
    }
    case CFontChart::kCaptionUnicode: {
      if (font->IsUnicodeChart()) {
        // The code of the cell: coded cells by their code, the cells after
        // them by the value the cell map gives them.
        int code = -1;
        // Cells behind the coded ones need a glyph and an entry in cellMap. Without both, code
        // stays -1 and the caption shows asterisks.
        if (k < font->chartCellCount)
          code = font->GetCellUnicode(k);
        else if (g && k <= font->lastCell && font->cellMap && k < font->cellMap->count)
          code = font->cellMap->items[k];
        // Values from 0xFFFF up are treated as no code, so what reaches Hex4 here fits in four
        // digits; 0x41 prints as 0041.
        return code < 0 || code >= 0xFFFF ? none : Hex4(code);
      }
      if (!g || g->GetUnicodeCount() == 0) return none;
      return Hex4(g->GetUnicode(0));
    }
    case CFontChart::kCaptionIndex:
      return QString::number(font->GetCellGlyphIndex(k));
    case CFontChart::kCaptionWidth:
      return g ? QString::number(BlendedAdvance(font, g)) : none;
    case CFontChart::kCaptionHex:
      return QString::number(unsigned(k), 16).toUpper();
    case CFontChart::kCaptionOctal:
      return QString::number(unsigned(k), 8);
    case CFontChart::kCaptionAnsi:
      if (k >= 0 && k < 256) {
        const char c[2] = {char(k), 0};
        return AnsiToQString(c);
      }
      return QString::number(k);
    default:
      return QString::number(k);
  }
}

// In detail mode a cell without a glyph stays blank, whereas the chart still draws its frame and
// caption.
void CFontPrint::DrawCell(const GRECT& c, int column, int row, int cell, int page) {
  const int k = cell + firstCell;
  GLYPH* g = font ? font->GetCellGlyph(k) : nullptr;
  if (detail) {
    if (g) DrawDetailCell(c, k, g);
    return;
  }
  DrawChartCell(c, column, row, k, g);
}

// Fills the glyph into the box at the font's em scale; answers the map used.
static SCREENMAP FitGlyph(FONT* font, GLYPH* g, const GRECT& box, VIEWXFORM* view) {
  SCREENMAP map{0, 0, 1.0, 1.0};
  // Master -1 together with the weights selects the blended shape; DrawGlyph tests for the
  // negative master again when it picks the advance.
  view->master = font->Masters() > 1 ? -1 : 0;
  view->weights = font->Masters() > 1 ? &font->viewWeights : nullptr;
  view->map = &map;
  view->flags = 0;
  view->gridX = view->gridY = 100;
  view->ResetBounds();
  IRECT r;
  r.Set(box.left, box.top, box.right, box.bottom);
  // A font whose units per em are zero is fitted as if they were 1000.
  g->FitToView(view, 100.0, &r, font->glyphs.get(), 1, font->info.upm ? font->info.upm : 1000);
  return map;
}

// Paints the glyph inside box and, if asked, reports where its origin, baseline and advance fall
// on the page. An empty box returns at once and leaves originBox untouched.
void CFontPrint::DrawGlyph(GLYPH* g, const GRECT& box, GRECT* originBox) {
  if (box.IsEmpty()) return;
  VIEWXFORM view;
  SCREENMAP map = FitGlyph(font, g, box, &view);
  // FitGlyph pointed the view at its own local map, which is gone by now, so the view must be
  // pointed at the returned copy before painting.
  view.map = &map;
  CANVAS canvas;
  canvas.target = dc.get();
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(box.left, box.top, box.right, box.bottom);
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  painter.FillGlyph(&view, &canvas, static_cast<HPEN>(GetStockObject(NULL_PEN)),
                    static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), font->glyphs.get(), 0.0, 1);
  // Lifts the clip to this glyph's box; otherwise everything drawn afterwards would be cut to it.
  dc->RestoreDC(saved);
  if (originBox) {
    // The origin, baseline and advance positions on the page.
    const int adv = g->metrics ? (view.master < 0 ? BlendedAdvance(font, g) : g->metrics[0].x) : 0;
    *originBox = {map.ToScreenX(0), map.ToScreenY(0), map.ToScreenX(adv), map.ToScreenY(0)};
  }
}

void CFontPrint::DrawChartCell(const GRECT& c, int column, int row, int k, GLYPH* g) {
  // Line widths follow the text height but never drop below one unit, so they do not vanish at low
  // resolutions. An H7 of 40 gives grid lines of 4 and rules of 2.
  const int gw = std::max(1, H7 / 10);
  const int rule = std::max(1, H7 / 20);
  // 1. The label band.
  Fill({c.left + 1, c.top, c.right, c.top + gw + lineGap + H6},
       k < font->chartCellCount ? kLabelCoded : kLabelOther);
  // 2. The grid: neighbouring cells share their lines.
  if (column == 0) Fill({c.left, c.top, c.left + gw, c.bottom}, kBlack);
  // Only the first row and column draw their top and left lines; other cells rely on the bottom
  // and right lines of their neighbours. The grid comes after the label band, which would
  // otherwise paint over it.
  if (row == 0) Fill({c.left, c.top, c.right, c.top + gw}, kBlack);
  Fill({c.right - gw, c.top, c.right, c.bottom}, kBlack);
  Fill({c.left, c.bottom - gw, c.right, c.bottom}, kBlack);
  GRECT in{c.left + gw + lineGap, c.top + gw + lineGap, c.right - gw - lineGap,
           c.bottom - gw - lineGap};
  // 3. The caption.
  // (kept inside the cell, so long names do not run into the next one)
  dc->SelectObject(fonts[kFont6]);
  dc->SetTextColor(kBlack);
  dc->SetBkMode(win::TRANSPARENT);
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  const GRECT label{in.left, c.top, in.right, in.top + H6};
  dc->ExtTextOut(in.left, in.top - H7 / 20, ETO_CLIPPED, &label, CellCaption(k));
  // 4. The rule under the label.
  const int labelBottom = in.top + H6;
  Fill({c.left, labelBottom, c.right, labelBottom + rule}, kBlack);
  GRECT body{in.left, labelBottom + rule, in.right, in.bottom};
  // 5. An empty cell is grey.
  if (!g) {
    Fill(body, kEmptyCell);
    return;
  }
  // 6. The mark colour.
  if (g->mark) {
    const int s = std::max(1, H6 / 2);
    Fill({in.left, in.bottom - s, in.left + s, in.bottom}, MarkColour(g->mark, 0.5, 1.0));
  }
  // 7. The glyph index, and a rule above it.
  Text(in.right, in.bottom, TA_RIGHT | TA_BOTTOM, kFont6, kNavy,
       QString::number(unsigned(font->GetCellGlyphIndex(k))));
  // The glyph's box is shortened to leave the bottom line to the index and the mark square. This
  // has to precede DrawGlyph, which scales to and clips at the box.
  body.bottom = in.bottom - (lineGap + H6);
  Fill({c.left, body.bottom, c.right, body.bottom + rule}, kBlack);
  // 8. The glyph.
  DrawGlyph(g, body, nullptr);
}

// Draws a square with the glyph at the left and lines of text beside it. Each optional line moves
// y down only when it is printed, so missing data leaves no gaps.
void CFontPrint::DrawDetailCell(const GRECT& c, int k, GLYPH* g) {
  const int gw = std::max(1, H7 / 10);
  // 1. The framed square.
  const int side = std::max(0, c.bottom - c.top - lineGap - H6);
  const GRECT sq{c.left, c.top, c.left + side, c.top + side};
  Fill({sq.left, sq.top, sq.right, sq.top + gw}, kBlack);
  Fill({sq.left, sq.bottom - gw, sq.right, sq.bottom}, kBlack);
  Fill({sq.left, sq.top, sq.left + gw, sq.bottom}, kBlack);
  Fill({sq.right - gw, sq.top, sq.right, sq.bottom}, kBlack);
  const GRECT in{sq.left + gw + lineGap, sq.top + gw + lineGap, sq.right - gw - lineGap,
                 sq.bottom - gw - lineGap};
  // 2. The text column.
  const int x = in.right + H7 + 2 * lineGap;
  int y = c.top;
  Text(x, y, TA_LEFT | TA_TOP, kFont7, kBlack, AnsiToQString(g->GetName()));
  y += H7;
  QString codes = QStringLiteral("Index: %1, Unicode: ").arg(font->GetCellGlyphIndex(k));
  for (int i = 0; i < g->GetUnicodeCount(); ++i) {
    if (i) codes += QLatin1Char(' ');
    codes += Hex4(g->GetUnicode(i));
  }
  Text(x, y, TA_LEFT | TA_TOP, kFont6, kBlack, codes);
  y += H6;
  QString counts = QStringLiteral("Nodes: %1, Contours: %2").arg(g->count).arg(g->GetContoursNumber());
  if (g->components && g->components->count > 0)
    counts += QStringLiteral(", Components: %1").arg(g->components->count);
  Text(x, y, TA_LEFT | TA_TOP, kFont6, kDarkRed, counts);
  y += H6;
  if (g->note && g->note[0]) {
    // One line of the note, kept inside the cell.
    QString note = AnsiToQString(g->note.get());
    // Cut at the first carriage return or line feed, since the note gets a single line.
    const qsizetype eol = note.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (eol >= 0) note.truncate(eol);
    dc->SelectObject(fonts[kFont6]);
    dc->SetTextColor(kOlive);
    dc->SetBkMode(win::TRANSPARENT);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    const GRECT clip{x, y, c.right, std::min(c.bottom, y + H6)};
    dc->ExtTextOut(x, y, ETO_CLIPPED, &clip, QStringLiteral("Note: ") + note);
    y += H6;
  }
  SRECT box;
  g->GetBoundingRect(&box, 0);
  // The first master's advance, even in a font with several masters, where CellCaption would show
  // the blended one.
  const int advance = g->metrics ? g->metrics[0].x : 0;
  // Skipped for a glyph with no nodes of its own or an inverted box. With x from 50 to 550 and an
  // advance of 600, both bearings come out as 50.
  if (g->count > 0 && box.xmin <= box.xmax && box.ymin <= box.ymax) {
    Text(x, y, TA_LEFT | TA_TOP, kFont6, kNavy,
         QStringLiteral("BBox: (%1, %2) - (%3, %4)").arg(box.xmin).arg(box.ymin).arg(box.xmax).arg(box.ymax));
    y += H6;
    Text(x, y, TA_LEFT | TA_TOP, kFont6, kNavy,
         QStringLiteral("LSB: %1, RSB: %2, Width: %3").arg(box.xmin).arg(advance - box.xmax).arg(advance));
    y += H6;
  }
  int minX = 0, maxX = 0;
  // The lowercase values are measured at the height measureDistance rather than over the whole
  // box, and this width is the extent there, not the advance. An extent from 60 to 540 with an
  // advance of 600 gives 60, 60 and 480.
  if (g->count > 0 && GetExtentAtY(g, 0, font->measureDistance, &minX, &maxX)) {
    Text(x, y, TA_LEFT | TA_TOP, kFont6, kGreen,
         QStringLiteral("lsb: %1, rsb: %2, width: %3").arg(minX).arg(advance - maxX).arg(maxX - minX));
  }
  // 3. The glyph, then its origin, baseline and advance.
  GRECT lines;
  // Must come before the guide lines, which need the positions it returns and are drawn over the
  // filled glyph.
  DrawGlyph(g, in, &lines);
  const int t = std::max(1, gw / 2);
  auto vline = [&](int lx) {
    // DrawGlyph's clip no longer applies, so a position outside the square is dropped here; a wide
    // advance would otherwise put its line through the text column.
    if (lx >= sq.left && lx < sq.right) Fill({lx, in.top, lx + t, in.bottom}, kBlack);
  };
  vline(lines.left);
  if (lines.top >= in.top && lines.top < in.bottom) Fill({in.left, lines.top, in.right, lines.top + t}, kBlack);
  vline(lines.right);
}

