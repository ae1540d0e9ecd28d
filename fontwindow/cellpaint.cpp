/*
 * Turns one cell of the font chart into text, colours and pixels. Some functions only work out
 * what to show: the caption string, the character, the encoding's code or the background colour.
 * The others draw a part of the cell into the canvas and hand back the rectangle that is left, the
 * caption band, or whether a picture had to be made. Glyph pictures are cached on the glyph
 * itself, while pens, fonts and the pixel buffer come from the shared CPaintData kit. Those that
 * change the device context wrap the change in SaveDC and RestoreDC, so no pen, font or clip leaks
 * into the next part.
 */
#include "fontwindow/cellpaint.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fontwindow/fontchart.h"
#include "formats/native/templatepictures.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "render/markcolour.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paintdata.h"

namespace {

// Four is a minimum width, not a limit: 0x41 gives 0041 and 0x1F600 gives 1F600.
QString Hex4(int v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// A COLORREF keeps red in its low byte, while the pixel wants blue there and an opaque alpha on
// top, so 0x800000 becomes 0xFF000080.
uint32_t Pixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

// Both pointers are written without a test and must not be null. The literals apply only while no
// options are loaded.
void ReadChartFonts(CHARTFONT* caption, CHARTFONT* templ) {
  const OPTIONS* o = g_options;
  caption->face = o ? o->ChartCaptionFontName : "MS Sans Serif";
  caption->tenths = o ? o->ChartCaptionFontSize : 60;
  caption->charSet = o ? o->ChartCaptionFontCharSet : 0;
  templ->face = o ? o->ChartTemplateFontName : "Arial";
  templ->tenths = o ? o->ChartTemplateFontSize : 180;
  templ->charSet = o ? o->ChartTemplateFontCharSet : 0;
}

// The three asterisks survive whenever the chosen kind has nothing to show, so each case
// overwrites the text only once it has a value.
QString CellCaptionText(FONT* font, int cell, int kind) {
  QString text = QStringLiteral("***");
  if (!font) return text;
  const int g = font->GetCellGlyphIndex(cell);
  GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
  switch (kind) {
    case CFontChart::kCaptionName: {
      const auto name = font->GetCellName(cell);
      if (name && !name->empty()) text = QString::fromLatin1(name->substr(0, 254).c_str());
      break;
    }
    case CFontChart::kCaptionUnicode:
      // In a Unicode chart a glyph without codes keeps the asterisks, while a slot with no glyph
      // still shows its code if it lies below chartCellCount.
      if (font->IsUnicodeChart()) {
        int u = -1;
        if (glyph && glyph->GetUnicodeCount() > 0)
          u = font->GetCellUnicode(cell);
        else if (!glyph && cell < font->chartCellCount)
          u = font->GetCellUnicode(cell);
        if (u >= 0 && u != 0xFFFF) text = Hex4(u);
      } else if (glyph && glyph->GetUnicodeCount() > 0) {
        text = Hex4(glyph->GetUnicode(0) & 0xFFFF);
      }
      break;
    case CFontChart::kCaptionIndex:
      text = QString::number(g);
      break;
    case CFontChart::kCaptionWidth:
      if (glyph && glyph->metrics)
        text = QString::number(int16_t(font->viewWeights.BlendX(&glyph->metrics[0].x, int(sizeof(SPOINT)))));
      break;
    case CFontChart::kCaptionDecimal:
      text = QString::number(cell);
      break;
    case CFontChart::kCaptionHex:
      text = QString::number(cell, 16).toUpper();
      break;
    case CFontChart::kCaptionOctal:
      text = QString::number(cell, 8);
      break;
    case CFontChart::kCaptionAnsi:
      // Only cells 0 to 255 appear as a character: 65 gives A, but 300 gives the number 300.
      text = cell < 256 ? QString(QChar(char16_t(cell))) : QString::number(cell);
      break;
    default:
      break;
  }
  return text;
}

QString CellCharacter(FONT* font, int cell) {
  const int code = font && font->IsUnicodeChart() ? font->GetCellUnicode(cell) : cell;
  // One QChar holds 16 bits, so a code outside that range yields an empty string rather than a
  // wrong character.
  if (code < 0 || code > 0xFFFF) return QString();
  return QString(QChar(char16_t(code)));
}

// Returns 0xFFFF for "no code". The encoding's own code list is asked first, and the name table
// only for cells beyond that list.
int CellEncodingUnicode(const FONT* font, int cell) {
  const ENCODING* enc = font ? font->encoding.get() : nullptr;
  if (!enc || cell < 0 || cell >= font->chartCellCount || cell >= enc->Count()) return 0xFFFF;
  // An entry in the list is final, even if it says "no code"; the cast turns a stored -1 into
  // 0xFFFF.
  if (cell < enc->unicodes.count) return uint16(enc->unicodes.items[cell]);
  const char* name = enc->GetName(cell);
  if (!name || !g_nameTable) return 0xFFFF;
  const int32 u = g_nameTable->FindUnicode(name);
  return u < 0 ? 0xFFFF : u;
}

// Returns true only when this call had to build the picture; a cached one of the same size is just
// drawn.
bool PaintGlyphPicture(CANVAS& canvas, CPaintData* kit, FONT* font, GLYPH* glyph, const GRECT& pic,
                       const CELLLOOK& look, COLORREF ink, COLORREF paper) {
  GdiDC* dc = canvas.target;
  const int w = look.size, h = look.size;
  bool made = false;
  if (!glyph->cellImage || glyph->cellImageKey.x != w || glyph->cellImageKey.y != h) {
    // The picture fits the font's own ascender and descender.
    int32 fitAscender = 0, fitDescender = 0;
    // CellImage is not passed the fit values, so the font's own are put into the global options
    // for the call and put back afterwards. An early return in between would leave one font's
    // values in force for everything else.
    const bool ownFit = g_options && font->exportSettings;
    if (ownFit) {
      fitAscender = g_options->exportSettings.FitAscender;
      fitDescender = g_options->exportSettings.FitDescender;
      g_options->exportSettings.FitAscender = font->exportSettings->FitAscender;
      g_options->exportSettings.FitDescender = font->exportSettings->FitDescender;
    }
    GLYPH_PAINTER painter;
    painter.SetGlyph(glyph);
    painter.CellImage(SPOINT{int16(w), int16(h)}, font->glyphs.get(), font->info.upm);
    if (ownFit) {
      g_options->exportSettings.FitAscender = fitAscender;
      g_options->exportSettings.FitDescender = fitDescender;
    }
    // The cache key holds only the size, so the sampling and smoothing used are recorded on the
    // font.
    font->chartLook = uint16((look.sampleSize << kChartLookSizeShift) |
                             (look.smooth ? kChartLookSmooth : 0) | kChartLookMade);
    glyph->CheckMaskCompatible();
    made = true;
  }
  // Eight grey levels between paper and ink, or the two colours.
  const uint8* bits = glyph->cellImage.get();
  // Rows are padded to 16-bit words: a width of 20 takes 4 bytes.
  const int rowBytes = ((w + 15) / 16) * 2;
  // A smooth picture needs three such bitmaps: at 20 by 20 that is 240 bytes against 80 for plain.
  // A buffer too short for smooth is drawn in two colours, and one too short for that leaves plain
  // paper.
  const bool smooth = look.smooth && glyph->cellImageSize >= 3 * rowBytes * h;
  if (!bits || !(smooth || glyph->cellImageSize >= rowBytes * h)) {
    canvas.FillSolid(pic, paper);
    return made;
  }
  kit->GetDIBSection(w, h);
  uint8* out = kit->dibPixels;
  if (!out) return made;
  if (smooth) {
    MonoToRGB(bits, w, h, out, ink, paper);
  } else {
    const uint32_t inkPixel = Pixel(ink), paperPixel = Pixel(paper);
    auto* px = reinterpret_cast<uint32_t*>(out);
    for (int y = 0; y < h; y++) {
      const uint8* row = bits + y * rowBytes;
      // The leftmost pixel is the high bit, and a set bit means paper: x = 10 reads bit 5 of byte
      // 1.
      for (int x = 0; x < w; x++) px[y * w + x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? paperPixel : inkPixel;
    }
  }
  dc->SaveDC();
  // The picture is w by h whatever the size of pic, so the clip keeps it off the frame and the
  // caption.
  dc->IntersectClipRect(pic.left, pic.top, pic.right, pic.bottom);
  dc->SetDIBitsToDevice(pic.left, pic.top, w, h, out);
  dc->RestoreDC(-1);
  return made;
}

void PaintEmptyCodeCell(CANVAS& canvas, CPaintData* kit, FONT* font, int cell, const GRECT& box,
                        const CELLLOOK& look, COLORREF back, COLORREF ink, HBRUSH fill,
                        const QFont& templateFont) {
  GdiDC* dc = canvas.target;
  int code = font->IsUnicodeChart() ? font->GetCellUnicode(cell) : cell;
  if (g_options && g_options->ChartUseTemplate) {
    // Pictures are looked up by Unicode, so a cell number must first go through the encoding; the
    // text route uses the number as it is.
    if (!font->IsUnicodeChart()) code = CellEncodingUnicode(font, cell);
    const uint8* picture = code >= 0 && code != 0xFFFF && look.size > 16 ? TemplatePicture(uint32(code)) : nullptr;
    if (!picture) {
      dc->FillRect(box, fill);
      return;
    }
    const int n = kTemplatePictureSize;
    const int x = box.left + (box.Width() - n) / 2;
    const int y = box.top + (box.Height() - n) / 2;
    std::vector<uint32_t> px(size_t(n) * n);
    const uint32_t inkPixel = Pixel(ink), backPixel = Pixel(back);
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++)
        px[size_t(r * n + c)] = (picture[r * 3 + (c >> 3)] >> (7 - (c & 7))) & 1 ? backPixel : inkPixel;
    // Four strips fill only the area around the picture, which brings its own background.
    dc->FillRect({box.left, box.top, box.right, y}, fill);
    dc->FillRect({box.left, y + n, box.right, box.bottom}, fill);
    dc->FillRect({box.left, y, x, y + n}, fill);
    dc->FillRect({x + n, y, box.right, y + n}, fill);
    dc->SaveDC();
    dc->IntersectClipRect(box.left, box.top, box.right, box.bottom);
    dc->SetDIBitsToDevice(x, y, n, n, reinterpret_cast<const uint8*>(px.data()));
    dc->RestoreDC(-1);
    return;
  }
  if (code < 0 || code == 0xFFFF || (!kit->wideText && code >= 256)) {
    dc->FillRect(box, fill);
    return;
  }
  dc->SaveDC();
  dc->SelectObject(kit->GetSmallFont(templateFont));
  dc->SetTextColor(ink);
  dc->SetBkColor(back);
  dc->SetBkMode(win::OPAQUE);
  const QString text = QString(QChar(char16_t(code)));
  const GSIZE size = dc->GetTextExtentPoint(text);
  const int x = box.left + (box.Width() - size.cx) / 2;
  const int y = box.top + (box.Height() - size.cy) / 2;
  // The opaque flag fills the whole box with the background colour, so this route needs no
  // separate fill.
  dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &box, text);
  dc->RestoreDC(-1);
}

void PaintProgramMark(CANVAS& canvas, HBITMAP icons, const GRECT& pic, int sx) {
  // The mask must go first: AND blackens the mark's shape and keeps the surroundings, then OR adds
  // the colours.
  canvas.BlitBitmap(icons, pic.right - 4, pic.bottom - 4, 5, 5, sx, 5, SRCAND);
  canvas.BlitBitmap(icons, pic.right - 4, pic.bottom - 4, 5, 5, sx, 0, SRCPAINT);
}

void PaintHintStateMark(CANVAS& canvas, HBITMAP icons, const GLYPH* glyph, const GRECT& pic) {
  if (!glyph->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) return;
  // A hint conflict takes precedence over a valid replacement; with neither state nothing is
  // drawn.
  int sx = -1;
  if (glyph->state & kStateHintConflict)
    sx = 15;
  else if (glyph->state & kStateReplacementValid)
    sx = 20;
  if (sx >= 0) canvas.BlitBitmap(icons, pic.left, pic.bottom - 4, 5, 5, sx, 0, SRCCOPY);
}

// Draws the top, right and bottom lines but no left one. A null pen keeps the one already
// selected. Returns the area inside: 0,0,20,20 gives 0,1,19,19.
GRECT PaintCellFrame(CANVAS& canvas, const GRECT& rect, HPEN top, HPEN sides) {
  GdiDC* dc = canvas.target;
  dc->SaveDC();
  if (top) dc->SelectObject(top);
  dc->MoveTo(rect.left, rect.top);
  dc->LineTo(rect.right, rect.top);
  if (sides) dc->SelectObject(sides);
  dc->MoveTo(rect.right - 1, rect.top);
  dc->LineTo(rect.right - 1, rect.bottom);
  dc->MoveTo(rect.right - 1, rect.bottom - 1);
  // LineTo leaves out its end point, so the line aims one pixel past the left edge to include it.
  dc->LineTo(rect.left - 1, rect.bottom - 1);
  dc->RestoreDC(-1);
  return GRECT{rect.left, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// Draws only the line below the band, on row band.bottom, which is outside the returned rectangle.
// With top 1 and height 12 the band covers rows 1 to 12 and the line is on row 13.
GRECT PaintCaptionBand(CANVAS& canvas, CPaintData* kit, const GRECT& work, int captionHeight, bool active) {
  const GRECT band{work.left, work.top, work.right, work.top + captionHeight};
  GdiDC* dc = canvas.target;
  dc->SaveDC();
  dc->SelectObject(kit->GetFramePen(active ? 1 : 0));
  dc->MoveTo(band.left, band.bottom);
  dc->LineTo(band.right, band.bottom);
  dc->RestoreDC(-1);
  return band;
}

void PaintCaptionText(CANVAS& canvas, CPaintData* kit, const GRECT& box, const QString& text,
                      const QFont& font, COLORREF ink, COLORREF back) {
  GdiDC* dc = canvas.target;
  dc->SaveDC();
  dc->SelectObject(kit->GetCaptionFont(font));
  dc->SetTextColor(ink);
  dc->SetBkColor(back);
  dc->SetBkMode(win::OPAQUE);
  const GSIZE size = dc->GetTextExtentPoint(text);
  // Text wider than the box starts at its left edge, so the beginning stays readable: 30 in a box
  // of 20 would otherwise start at -5.
  const int x = std::max(box.left, box.left + (box.Width() - size.cx) / 2);
  const int y = box.top + (box.Height() - size.cy) / 2;
  dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &box, text);
  dc->RestoreDC(-1);
}

// Selection and the current cell hide a glyph's mark colour. The constants are in COLORREF order,
// so 0x800000 is dark blue and 0x808000 teal. A null glyph gives white unless selected or current.
COLORREF CellPaper(bool selected, bool current, const GLYPH* glyph) {
  if (selected) return current ? 0x800000 : 0x808000;
  if (current) return 0x000000;
  return glyph && glyph->mark ? MarkColour(glyph->mark, 0.85, 1.0) : 0xFFFFFF;
}
