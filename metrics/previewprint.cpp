/*
 * Lays out and draws the glyph cells of a WPREVIEW line as wrapped rows on printed pages.
 * SetupLayout fixes the margins and the scale from font units to printer dots. CalcLayout then
 * runs Layout without drawing to count the pages, and DrawBody runs the same Layout with drawing,
 * so both passes break rows and pages alike. nextGlyph carries the position from one page to the
 * next, so the pages must be drawn once each and in ascending order.
 */
#include "metrics/previewprint.h"

#include <QFontMetrics>

#include <cmath>

#include "metrics/lineview.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"

namespace {
constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = 0xFFFFFF;

// a * b / c with halves rounded away from zero for a positive c, the product taken in 64 bits:
// 1000 * 4 / 3 gives 1333. A zero divisor gives -1.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}
}  // namespace

// print points at the members map and weights of this same object, so a copied or moved printout
// would draw through the old one's.
CPreviewPrint::CPreviewPrint(WPREVIEW* v) : view(v) {
  print.map = &map;
  print.ResetBounds();
  if (!view) return;
  if (view->mode == PREVIEWMODE_PREVIEW) {
    // The preview shows the blend of the view's weights.
    weights = view->weights;
    print.master = -1;
    print.weights = &weights;
  } else {
    print.master = view->master;
    print.weights = nullptr;
  }
}

FONT* CPreviewPrint::Font() const { return view ? view->font : nullptr; }

QString CPreviewPrint::GetJobTitle() { return QStringLiteral("Korvane Preview Printout"); }

void CPreviewPrint::SetupLayout() {
  area.left += 2 * H16;
  area.top += 2 * H16;
  area.right -= 2 * H16;
  area.bottom -= 2 * H16;
  // From here map turns font units into dots: at 600 dpi, 128 points and 1000 units per em the
  // scale is 600 * 128 / 72000, about 1.067 dots per unit. scaleY is negative because font y grows
  // upward and page y downward.
  upm = WPREVIEW::Upm(Font());
  lineHeight = MulDivRound(upm, 4, 3);
  const int P = WPREVIEW::pointSize < 0 ? 128 : WPREVIEW::pointSize;
  const double dpiX = printer ? printer->resolution() : 600;
  const double dpiY = dpiX;
  map.scaleX = dpiX * P / (upm * 72.0);
  map.scaleY = -dpiY * P / (upm * 72.0);
  SetHeaderHeight(H16 + 4 * H7 + 2 * H9);
  nextGlyph = 0;
}

bool CPreviewPrint::Layout(const GRECT& r, bool draw) {
  FONT* font = Font();
  if (!font || !view) return true;
  // 1. The first baseline lies one em below the top.
  map.originX = r.left;
  // scaleY is negative, so subtracting moves down the page; rowStep adds the line height the same
  // way.
  map.originY = int(r.top - upm * map.scaleY);
  const int rowStep = int(H9 - lineHeight * map.scaleY);
  // 2.
  const int d = int(upm * 0.001 * map.scaleY * -300);
  // With the scale 1.067, d is 320 dots and e is 746: the side ticks run from 320 below the
  // baseline to 248 above it.
  const int e = int(upm * 0.001 * map.scaleY * -700);
  const double slant = std::tan(font->info.italic_angle * M_PI / 180.0);
  CANVAS canvas;
  if (draw) {
    canvas.target = dc.get();
    dc->SetTextColor(kBlack);
    dc->SetBkColor(kWhite);
    dc->SetBkMode(win::TRANSPARENT);
    dc->SelectObject(fonts[kFont7]);
  }
  HPEN pen = draw ? CreatePen(PS_SOLID, 0, kBlack) : nullptr;
  GLYPH_PAINTER painter;
  // 3.
  for (int i = nextGlyph; i < view->cellCount; ++i) {
    const GLYPHPOSITION& c = view->cells[i];
    // A cell without a glyph takes no room and gets no marks.
    GLYPH* glyph = font->GetGlyph(c.glyph);
    if (!glyph) continue;
    const int w = int(c.advance * map.scaleX);
    // The second test keeps a glyph wider than the page on a row of its own. It also means that a
    // page places at least one glyph before it can fill up, so the page count loop ends.
    if (map.originX + w > r.right && map.originX > r.left) {
      map.originX = r.left;
      map.originY += rowStep;
      if (map.originY > r.bottom) {
        nextGlyph = i;
        // The pen is deselected first, since a GDI object must not be deleted while a device
        // context holds it.
        if (pen) {
          dc->SelectObject(GetStockObject(BLACK_PEN));
          win::DeleteObject(pen);
        }
        return false;
      }
    }
    const int x = map.originX, y0 = map.originY;
    if (draw) {
      painter.SetGlyph(glyph);
      painter.FillGlyph(&print, &canvas, static_cast<HPEN>(GetStockObject(NULL_PEN)), nullptr,
                        font->glyphs.get(), slant, 0);
      // The fill was given a null pen, so the pen for the marks is selected for each glyph.
      dc->SelectObject(pen);
    }
    auto baseline = [&] {
      if (!draw) return;
      dc->MoveTo(x - H7, y0);
      dc->LineTo(x + w + H7, y0);
      dc->MoveTo(x, y0 + d);
      dc->LineTo(x, y0 - e / 3);
      dc->MoveTo(x + w, y0 + d);
      dc->LineTo(x + w, y0 - e / 3);
    };
    if (view->mode == PREVIEWMODE_METRICS) {
      baseline();
      // Labels are left out where the glyph is too narrow for them; the two side bearings share a
      // row and need twice the width.
      if (draw && w > 4 * H7) Text(x + w / 2, y0 + d, TA_CENTER | TA_TOP, kFont7, kBlack, QStringLiteral("w: %1").arg(c.advance));
      if (draw && c.lsb != kNotMeasured && w > 8 * H7) {
        Text(x + H7, y0 + d + H7, TA_LEFT | TA_TOP, kFont7, kBlack, QStringLiteral("l: %1").arg(c.lsb));
        Text(x + w - H7, y0 + d + H7, TA_RIGHT | TA_TOP, kFont7, kBlack, QStringLiteral("r: %1").arg(c.rsb));
      }
      map.originX += w;
    } else if (view->mode == PREVIEWMODE_KERNING) {
      baseline();
      // Kerning moves the next glyph: advance 700 with adjustment -50 steps 693 dots, where the
      // metrics mode steps 746. The label goes at the new origin, so the step comes first.
      map.originX += int((c.advance + c.adjustment) * map.scaleX);
      if (draw && c.adjustment != 0)
        Text(map.originX, y0 + d, TA_LEFT | TA_TOP, kFont7, kBlack, QStringLiteral("k: %1").arg(c.adjustment));
    } else {
      if (draw && view->showUnderline) {
        // Position -100 and thickness 50 fill the band from -75 down to -125 units.
        const int pos = font->info.underline_position, half = font->info.underline_thickness / 2;
        const GRECT band{x, map.ToScreenY(pos + half), x + w, map.ToScreenY(pos - half)};
        Fill(band, kBlack);
      }
      map.originX += int((c.adjustment + c.advance) * map.scaleX);
    }
  }
  // 4.
  nextGlyph = view->cellCount;
  if (pen) {
    dc->SelectObject(GetStockObject(BLACK_PEN));
    win::DeleteObject(pen);
  }
  return true;
}

void CPreviewPrint::CalcLayout() {
  pageWidth = area.right - area.left;
  pageHeight = area.bottom - area.top;
  const GRECT body{area.left, area.top + headerHeight, area.right, area.bottom};
  nextGlyph = 0;
  // An empty line still gives one page, as Layout then returns true at once.
  pageCount = 1;
  while (!Layout(body, false)) ++pageCount;
  // The counting pass left nextGlyph at the end; drawing has to start from the first cell again.
  nextGlyph = 0;
}

void CPreviewPrint::DrawBody(const GRECT& r) { Layout(r, true); }

void CPreviewPrint::DrawHeader(const GRECT& r, int page) {
  FONT* font = Font();
  // 1.
  const int step = H7 / 6;
  DrawTitleBand(r, 3 * step + H9, step, QStringLiteral("KORVANE PREVIEW PRINTOUT"));
  // 2.
  const int b = r.top + H9 + H7;
  DrawDateStamp(r.right, b);
  Text(r.left, b, TA_LEFT | TA_TOP, kFont16, kBlack,
       QStringLiteral("Preview of the font: %1").arg(AnsiToQString(font ? font->GetFullName() : nullptr)));
  // 3. The line's text, low bytes of its characters.
  QString text;
  // Stops at the terminating zero or at the full length of the buffer, whichever comes first.
  for (int i = 0; view && i < WPREVIEW::kTextLength && view->text[i]; ++i)
    text.append(QChar(view->text[i] & 0xFF));
  const int mode = view ? view->mode : PREVIEWMODE_PREVIEW;
  const QString kind = mode == PREVIEWMODE_PREVIEW ? QStringLiteral(" ")
                       : mode == PREVIEWMODE_METRICS ? QStringLiteral(" metrics ")
                                                     : QStringLiteral(" kerning ");
  const QString label = QStringLiteral("Page %1/%2").arg(page + 1).arg(pageCount);
  // The font must be selected before the label is measured. A label 300 dots wide keeps the text
  // 400 dots short of the right edge.
  dc->SelectObject(fonts[kFont9]);
  const int labelWidth = dc->GetTextExtentPoint(label).cx;
  GRECT box{r.left, b + H16, r.right - labelWidth * 4 / 3, b + H16 + 2 * H9};
  dc->SetTextColor(kBlack);
  dc->SetBkMode(win::TRANSPARENT);
  dc->DrawText(QStringLiteral("Preview%1for: %2").arg(kind, text), &box, DT_WORDBREAK | DT_NOPREFIX);
  // 4. and 5.
  DrawPageFooter(r, label);
}

bool PrintPreviewLine(WPREVIEW* view, QWidget* parent) {
  // Without a view or a font nothing is printed and the result is false.
  if (!view || !view->font) return false;
  CPreviewPrint printout(view);
  printout.SetItemCount(1);
  return printout.PrintPages(parent);
}
