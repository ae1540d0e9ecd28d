// Painting the line view: the glyph lines, baselines, underline and
// measurement line, the information strip, and the handle overlays, which
// draw with exclusive-or so that drawing one twice erases it.
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "metrics/lineview.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

namespace {

// These lookups return null while no paint resources are loaded, so painting code can call them
// without a test of its own.
HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }
HBRUSH Brush(int i) { return g_paintResources ? g_paintResources->Brush(i) : nullptr; }
HBITMAP Strip() {
  return g_paintResources ? g_paintResources->Bitmap(PAINT_RESOURCES::kStripMetricsLine) : nullptr;
}
HFONT Font(int i) { return g_paintResources ? g_paintResources->Font(i) : nullptr; }

QString Number(int v) { return QString::number(v); }

constexpr int kColumn = 52;  // table column width
constexpr int kRow = 14;     // table row height

void Line(CANVAS* c, int x0, int y0, int x1, int y1) {
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
}

}  // namespace

// The order matters: PaintLine refreshes cells and cellCount, which the information strip and the
// handles then read. The handles come after the line because they invert what is already on the
// canvas.
void WPREVIEW::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  canvas.BeginBuffer();
  if (!canvas.target) return;
  const GRECT client = ClientRect();
  canvas.Frame3DThinSunken(client);
  const int level = canvas.SaveDC();
  // Keeps the drawing inside the two-pixel sunken frame.
  canvas.target->IntersectClipRect(client.left + 2, client.top + 2, client.right - 2,
                                   client.bottom - 2);
  const int y = client.top + std::max(stripHeight, 2);
  canvas.SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
  Line(&canvas, client.left + 2, y - 1, client.right - 2, y - 1);
  canvas.SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  Line(&canvas, client.left + 2, y, client.right - 2, y);
  if (font) PaintLine(&canvas, client);
  DrawInfoStrip(&canvas);
  if (font) {
    if (mode == PREVIEWMODE_METRICS) DrawMetricsHandles(&canvas, kHandleLeft | kHandleRight);
    if (mode == PREVIEWMODE_KERNING) DrawKerningHandles(&canvas, kHandleUnkernedLine);
    // In kerning mode the pair is named by its first glyph, and the glyph being dragged is the
    // second, hence active + 1.
    if (mode != PREVIEWMODE_PREVIEW && dragImage)
      DrawDragImage(&canvas, mode == PREVIEWMODE_KERNING ? active + 1 : active);
    if (mode == PREVIEWMODE_PREVIEW && showUnderline) {
      // The position is the middle of the underline: at -100 with a thickness of 50, it covers -75
      // to -125 in font units. If both edges round to the same pixel row, one row is added so that
      // the underline stays visible.
      const int half = font->info.underline_thickness / 2;
      const int top = map->ToScreenY(font->info.underline_position + half);
      const int bottom = map->ToScreenY(font->info.underline_position - half);
      canvas.FillBlack(GRECT{client.left, std::min(top, bottom), client.right,
                             std::max(top, bottom) + (top == bottom ? 1 : 0)});
    }
    if (measureLine) {
      const int my = map->ToScreenY(font->measureDistance);
      canvas.SetTextColors(win::RGB(0, 128, 128), 0xFFFFFF);
      canvas.SelectBrush(Brush(PAINT_RESOURCES::kBrushChecker));
      canvas.target->PatBlt(client.left - 1, my, client.Width() + 2, 1, PATCOPY);
    }
  }
  // Undoes the clip and the selected pens and brushes before the buffer is ended.
  canvas.RestoreDC();
  (void)level;
  canvas.EndBuffer();
}

// Draws the optional second line, then the main one, and records the main line's cell positions
// for the strip, the handles and the drag image.
void WPREVIEW::PaintLine(CANVAS* canvas, const GRECT& client) {
  const GRECT area = GlyphArea();
  canvas->SaveDC();
  canvas->target->IntersectClipRect(area.left, area.top, area.right, area.bottom);
  // A baseline has solid ends 30 pixels long and an inverted pattern between them. Preview mode
  // shows none.
  auto baseline = [&](int by) {
    if (mode == PREVIEWMODE_PREVIEW) return;
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
    Line(canvas, 0, by, 30, by);
    canvas->SetTextColors(0, win::RGB(20, 20, 20));
    canvas->PatternHLine(30, client.right - 30, by, PATINVERT);
    Line(canvas, client.right - 30, by, client.right, by);
  };
  baseline(map->originY);
  VIEWXFORM v = LineView(true, nullptr);
  const uint32 rtl = rightToLeft ? uint32(kLineRightToLeft) : 0u;
  if (secondString[0]) {
    const int saved = map->originY;
    // The second line sits one em away from the first: with 1000 units per em and a scaleY of
    // -0.05, the origin moves by 50 pixels. The map is shared with the handles and the main line,
    // so originY must be put back below.
    map->originY += int(Upm(font) * -map->scaleY);
    baseline(map->originY);
    // Forces a terminator into the last place, so that reading the string cannot run past the
    // array.
    secondString[kTextLength - 1] = 0;
    std::vector<GLYPHRUNITEM> second(kSlots);
    const int n = BuildSecondLine(secondString, second.data(), kSlots);
    // Passing no cell array leaves cells as they are, so the second line has no handles or table
    // columns.
    if (n > 0) DrawGlyphLine(&v, canvas, area, second.data(), n, font, rtl, -1, nullptr);
    map->originY = saved;
  }
  // The cells array receives one entry per glyph drawn, so the count is limited to its size.
  const int n = std::min(slotCount, int(kCells));
  if (n > 0)
    DrawGlyphLine(&v, canvas, area, slots, n, font, rtl | (measureLine ? uint32(kLineMeasureAtHeight) : 0u),
                  excluded, cells);
  cellCount = n;
  // In a right-to-left line the first cell is the rightmost one, so the width runs from the last
  // cell's left to the first cell's right. A first cell ending at 400 and a last one starting at
  // 150 give 250.
  if (n == 0)
    lineWidth = 0;
  else
    lineWidth = rightToLeft ? cells[0].right - cells[n - 1].left : cells[n - 1].right - cells[0].left;
  canvas->FlushPixels();
  canvas->FreePixels();
  canvas->RestoreDC();
}

// Falls back to 1000 without a font or with a value that is not positive, so the line distance is
// never zero or negative because of it.
int WPREVIEW::Upm(const FONT* f) { return f && f->info.upm > 0 ? f->info.upm : 1000; }

// Draws a table of glyph values when the view is expanded, and in either case a compact line of
// advances and adjustments. It relies on cells and cellCount as PaintLine left them.
void WPREVIEW::DrawInfoStrip(CANVAS* canvas) {
  if (!canvas || !canvas->target) return;
  GdiDC* dc = canvas->target;
  const GRECT client = ClientRect();
  canvas->SaveDC();
  canvas->SetBkMode(win::TRANSPARENT);
  int y0 = 0;
  // A cell may refer to a glyph the font does not have. Such a cell gets no values in the table
  // and nothing in the compact line.
  auto exists = [this](int i) { return font && font->GetGlyph(cells[i].glyph) != nullptr; };
  if (Expanded()) {
    // Metrics mode has four rows: name, advance, left and right bearing. Other modes add the
    // adjustment row. The compact line therefore starts at 56 or 70 pixels.
    const int r = mode == PREVIEWMODE_METRICS ? 4 : 5;
    y0 = kRow * r;
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
    canvas->SetTextColor(0);
    Line(canvas, client.left, 0, client.right, 0);
    Line(canvas, 30, 0, 30, 56);
    if (mode != PREVIEWMODE_METRICS) Line(canvas, 56, 56, 56, 70);
    canvas->SelectFont(sharedFont ? sharedFont : Font(PAINT_RESOURCES::kFontSmall12));
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
    const int selected = mode == PREVIEWMODE_KERNING ? active + 1 : active;
    int lastRight = 30;
    // Columns start at firstColumn and stop at the window's right edge or after the last cell.
    // With firstColumn = 3, cell 3 is drawn at x = 30 and cell 4 at x = 82.
    for (int k = 0;; ++k) {
      const int i = firstColumn + k;
      const int c = 30 + kColumn * k;
      if (c > client.right || i >= cellCount || i < 0) break;
      lastRight = c + kColumn;
      const GLYPHPOSITION& cell = cells[i];
      if (exists(i)) {
        const GLYPH* g = font->GetGlyph(cell.glyph);
        const char* name = g->GetName();
        const GRECT nameBox{c + 3, 1, c + 50, 14};
        canvas->SetTextColors(0, 0xFFFFFF);
        if (name)
          canvas->DrawText(nameBox, QString::fromLatin1(name), DT_CENTER | DT_SINGLELINE | DT_VCENTER,
                           true, SRCAND);
        // The test of active is needed because in kerning mode an active of -1 makes selected 0,
        // which would highlight the first glyph.
        if (i == selected && active >= 0)
          canvas->InvertRect(GRECT{nameBox.left - 2, nameBox.top, nameBox.right + 2, nameBox.bottom});
        canvas->FillSolid(GRECT{c + 1, 15, c + 52, 28}, win::RGB(255, 255, 250));
        GRECT box{c + 1, 15, c + 52, 28};
        dc->DrawText(Number(cell.advance), &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        // A bearing that was not measured leaves its box blank instead of showing the marker value
        // as a number.
        if (cell.lsb != kNotMeasured) {
          canvas->FillSolid(GRECT{c + 1, 29, c + 52, 42}, win::RGB(255, 250, 255));
          GRECT b{c + 1, 29, c + 52, 42};
          dc->DrawText(Number(cell.lsb), &b, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        }
        if (cell.rsb != kNotMeasured) {
          canvas->FillSolid(GRECT{c + 1, 43, c + 52, 56}, win::RGB(250, 255, 255));
          GRECT b{c + 1, 43, c + 52, 56};
          dc->DrawText(Number(cell.rsb), &b, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        }
      }
      // The adjustment lies between two glyphs, so its box straddles the column border: for c = 30
      // it spans 57 to 108 around the border at 82. The last cell has no neighbour and gets no
      // box. Yellow marks a positive value, cyan a negative one.
      if (mode != PREVIEWMODE_METRICS && i < cellCount - 1) {
        const int kern = cell.adjustment;
        const COLORREF fill = kern > 0   ? win::RGB(255, 255, 128)
                              : kern < 0 ? win::RGB(0, 255, 255)
                                         : win::RGB(255, 255, 255);
        canvas->FillSolid(GRECT{c + 27, 57, c + 78, 70}, fill);
        GRECT b{c + 27, 57, c + 78, 70};
        dc->DrawText(Number(kern), &b, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
        Line(canvas, c + 27, 56, c + 27, 71);
      }
      canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
      Line(canvas, c + 52, 0, c + 52, 56);
    }
    // Row labels and the row lines.
    canvas->OpenBitmapDC();
    for (int j = 0; j < r; ++j) {
      // The labels lie side by side in the strip bitmap, nine pixels each from x = 63, in row
      // order. Row 0 takes 63 and row 1 takes 72.
      canvas->BlitBitmapAligned(Strip(), client.left + 15, kRow * (j + 1) - 11, 63 + 9 * j, 0, 9, 8,
                                SRCAND, CANVAS::kAlignCentreX);
      // The last row is closed by the black line after the loop, so it gets no grey one.
      if (j < r - 1) {
        canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
        Line(canvas, client.left, kRow * (j + 1), lastRight + 1, kRow * (j + 1));
      }
    }
    canvas->CloseBitmapDC();
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
    Line(canvas, client.left, kRow * r, client.right, kRow * r);
  }
  // The compact line: advances and kerning along the glyphs.
  canvas->SelectFont(Font(PAINT_RESOURCES::kFontSmall8));
  canvas->SetTextColor(0);
  // Backgrounds are filled in a pass of their own. An adjustment can make neighbouring boxes
  // overlap, and a later fill would then cover numbers and edge marks already drawn.
  for (int i = 0; i < cellCount; ++i) {
    if (!exists(i)) continue;
    const GLYPHPOSITION& cell = cells[i];
    // E is the adjustment in pixels, with its sign. At a scale of 0.1, -80 gives -8: a cell from
    // 100 to 160 is filled from 100 to 152 left to right, or from 108 to 160 right to left.
    const int E = RoundInt(cell.adjustment * map->scaleX);
    const GRECT box = rightToLeft ? GRECT{cell.left - E, y0 + 3, cell.right, y0 + 12}
                                  : GRECT{cell.left, y0 + 3, cell.right + E, y0 + 12};
    // A negative adjustment wider than the cell makes the sides change places, so they are put in
    // order before filling.
    const GRECT norm{std::min(box.left, box.right), box.top, std::max(box.left, box.right), box.bottom};
    if (cell.adjustment != 0)
      canvas->FillRect(norm, Brush(PAINT_RESOURCES::kBrushLightYellow));
    else
      canvas->FillWhite(norm);
  }
  canvas->OpenBitmapDC();
  for (int i = 0; i < cellCount; ++i) {
    if (!exists(i)) continue;
    const GLYPHPOSITION& cell = cells[i];
    if (cell.adjustment != 0) {
      const int E = RoundInt(cell.adjustment * map->scaleX);
      // The coloured part lies between the cell's edge and its adjusted edge. For a negative value
      // it falls inside the cell, as 152 to 160 for the example above, and its sides arrive
      // reversed.
      GRECT part = rightToLeft ? GRECT{cell.left - E, y0 + 3, cell.left, y0 + 12}
                               : GRECT{cell.right, y0 + 3, cell.right + E, y0 + 12};
      if (part.left > part.right) std::swap(part.left, part.right);
      canvas->FillSolid(part, cell.adjustment > 0 ? win::RGB(255, 255, 128) : win::RGB(0, 255, 255));
      // A part of 15 pixels or less shows just its colour, without the number.
      if (part.Width() > 15) {
        GRECT t{part.left, part.top - 1, part.right, part.bottom - 1};
        dc->DrawText(Number(cell.adjustment), &t, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      }
    }
    // Marks at the cell's two edges. They are combined with AND, so white areas of the image leave
    // the background colour in place.
    canvas->BlitBitmap(Strip(), cell.left, y0 + 2, 4, 12, 27, 0, SRCAND);
    canvas->BlitBitmapAligned(Strip(), cell.right + 1, y0 + 2, 33, 0, 4, 12, SRCAND,
                              CANVAS::kAlignRight);
    GRECT t{cell.left, y0 + 2, cell.right, y0 + 12};
    dc->DrawText(Number(cell.advance), &t, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
  }
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

// ---- overlays ----

namespace {

// A saved state clipped to the glyph area with the brush origin at the
// view's origin modulo 8, drawing in exclusive-or.
struct XorState {
  CANVAS* c;
  // Saves the canvas state and the destructor restores it, so the exclusive-or mode and the clip
  // last as long as the object does.
  explicit XorState(CANVAS* canvas, const GRECT& area, const SCREENMAP& map) : c(canvas) {
    c->SaveDC();
    c->target->IntersectClipRect(area.left, area.top, area.right, area.bottom);
    // The pattern must fall on the same pixels each time, or a second drawing would not erase the
    // first. The double remainder keeps the result within 0 to 7 for negative origins too: -3
    // gives 5.
    c->target->SetBrushOrg(((map.originX % 8) + 8) % 8, ((map.originY % 8) + 8) % 8);
    c->SetROP2(R2_XORPEN);
    c->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
    c->OpenBitmapDC();
  }
  // Undoes the constructor in reverse order: the bitmap DC is closed before the saved state comes
  // back.
  ~XorState() {
    c->CloseBitmapDC();
    c->RestoreDC();
  }
  void Dotted(int x, int y0, int y1) {
    c->SetTextColors(0, 0xFFFFFF);
    if (y1 < y0) std::swap(y0, y1);
    c->PatternVLine(y0, y1, x, PATINVERT);
  }
  void Tick(int x, int y) {
    c->SetTextColors(0, 0xFFFFFF);
    c->PatternHLine(x - 10, x + 10, y, PATINVERT);
  }
  // Relies on the R2_XORPEN mode set in the constructor. LineTo leaves out the end point, so the
  // pixel at y1 is not touched.
  void Solid(int x, int y0, int y1) {
    c->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
    c->MoveTo(x, y0);
    c->LineTo(x, y1);
  }
  // White in the image leaves the screen alone and black inverts it, so the same call made twice
  // restores the picture.
  void Image(int x, int y, int sx, int w, int h, int align) {
    c->BlitBitmapAligned(Strip(), x, y, sx, 0, w, h, SRCXNOR, align);
  }
  void Value(int x, int y, int v, int flags) {
    // The digits' ink inverts what is under it; their paper leaves it.
    c->SetTextColors(0xFFFFFF, 0);
    c->DrawNumber(x, y, v, flags, SRCINVERT);
  }
};

}  // namespace

// To erase the handles, call this again with the same flags before the cell, markerDepth or the
// map changes. Otherwise the second drawing lands elsewhere and both remain visible.
void WPREVIEW::DrawMetricsHandles(CANVAS* canvas, int flags) {
  if (!canvas || !canvas->target || !font || mode != PREVIEWMODE_METRICS) return;
  if (active < 0 || active >= cellCount) return;
  const GLYPHPOSITION& cell = cells[active];
  const int B = Baseline(), D = markerDepth, top = stripHeight;
  XorState s(canvas, GlyphArea(), *map);
  if (flags & kHandleLeft) {
    const int x = cell.left;
    if (!(flags & kHandleNoLeftLines)) {
      s.Dotted(x, top, B);
      s.Tick(x, B);
      s.Solid(x, B, B + D);
      // The first glyph of a left-to-right line gets the lines at its left edge but no grip image.
      if (rightToLeft || active > 0)
        s.Image(x, B + D, 18, 9, 15, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
    }
    // The number does not depend on kHandleNoLeftLines, so a caller can toggle the values alone
    // while the lines stay.
    if (cell.lsb != kNotMeasured) s.Value(x - 2, B + D - 16, cell.lsb, CANVAS::kNumberRight);
  }
  // In a right-to-left line the first glyph's right edge is the start of the line. It gets no
  // handle there, and its right bearing and advance are left out with it.
  if ((flags & kHandleRight) && !(rightToLeft && active == 0)) {
    const int x = cell.right;
    if (!(flags & kHandleNoRightLines)) {
      s.Dotted(x, top, B);
      s.Tick(x, B);
      s.Solid(x, B, B + D);
      s.Image(x, B + D, 9, 9, 15, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
    }
    if (cell.rsb != kNotMeasured) s.Value(x + 3, B + D - 16, cell.rsb, 0);
    s.Value(x + 3, B + D - 9, cell.advance, 0);
    // The class mark appears as soon as either class list has an entry.
    if (firstClasses.count > 0 || secondClasses.count > 0)
      s.Image(x - 4, B + 10, 45, 13, 12, CANVAS::kAlignRight);
  }
}

void WPREVIEW::DrawKerningHandles(CANVAS* canvas, int flags) {
  if (!canvas || !canvas->target || !font || mode != PREVIEWMODE_KERNING) return;
  // A pair needs a following glyph, so the last cell cannot be active here.
  if (active < 0 || active >= cellCount - 1) return;
  const GLYPHPOSITION& left = cells[active];
  const int B = Baseline(), D = markerDepth, top = stripHeight;
  // A is the edge facing the next glyph without the adjustment, and w is the same edge with it.
  // With A = 300, an adjustment of -40 and a scale of 0.1, w is 296 left to right and 304 right to
  // left.
  const int A = rightToLeft ? left.left : left.right;
  const int E = RoundInt(left.adjustment * map->scaleX);
  const int w = rightToLeft ? A - E : A + E;
  XorState s(canvas, GlyphArea(), *map);
  if (!(flags & kHandleNoLeftLines)) {
    if (flags & kHandleUnkernedLine) s.Dotted(A, top, B);
    // With no visible adjustment both lines would share one x, and the second would erase the
    // first, so it is skipped.
    if (w != A) s.Dotted(w, top, B);
    s.Solid(w, B, B + D);
    s.Image(w, B + D, 0, 9, 15, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
  }
  s.Value(w + 2, B + D - 9, left.adjustment, 0);
  // Each side of the pair has its own mark: the first glyph for firstClasses, the next glyph for
  // secondClasses.
  if (firstClasses.count > 0) s.Image(left.right - 4, B + 10, 45, 13, 12, CANVAS::kAlignRight);
  if (secondClasses.count > 0)
    s.Image(cells[active + 1].right - 4, B + 10, 45, 13, 12, CANVAS::kAlignRight);
}

// Toggles the handles directly on the window, outside a paint: one call shows them and the next
// with the same flags removes them. The conditions are tested first so that the window is not
// attached for nothing.
void WPREVIEW::DrawMetricsHandlesNow(int flags) {
  if (!font || mode != PREVIEWMODE_METRICS || active < 0 || active >= cellCount) return;
  CANVAS c;
  c.AttachWindow(this);
  DrawMetricsHandles(&c, flags);
  c.ReleaseWindow();
}

// The kerning counterpart, which toggles in the same way and also requires a glyph after the
// active one.
void WPREVIEW::DrawKerningHandlesNow(int flags) {
  if (!font || mode != PREVIEWMODE_KERNING || active < 0 || active >= cellCount - 1) return;
  CANVAS c;
  c.AttachWindow(this);
  DrawKerningHandles(&c, flags);
  c.ReleaseWindow();
}

// ---- drag images ----

void WPREVIEW::MakeDragImage(int slot) {
  // The old image goes first, so if one of the tests below fails there is no image and
  // DrawDragImage draws nothing.
  FreeDragImage();
  if (!font || slot < 0 || slot >= cellCount) return;
  GLYPH* g = font->GetGlyph(cells[slot].glyph);
  if (!g) return;
  // With the origin at 0,0 the rendered box is relative to the glyph's own origin, and
  // DrawDragImage can add the cell position and the baseline later. The view is a copy, so the
  // line's own view and map stay unchanged.
  SCREENMAP origin{0, 0, map->scaleX, map->scaleY};
  VIEWXFORM v = view;
  v.map = &origin;
  v.master = master;
  // Weights apply in preview mode alone. The editing modes pass none and rely on the chosen
  // master.
  v.weights = mode == PREVIEWMODE_PREVIEW ? &weights : nullptr;
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  // The slant is the tangent of the italic angle, converted from degrees: -12 gives about -0.21.
  const double slant =
      font->info.italic_angle != 0.0 ? std::tan(font->info.italic_angle * M_PI / 180.0) : 0.0;
  SRECT box;
  dragImage = painter.RenderToBitmap(&v, &box, font->glyphs.get(), slant);
  // On failure the box keeps the empty values set by FreeDragImage.
  if (dragImage) {
    dragBox[0] = box.xmin;
    dragBox[1] = box.ymin;
    dragBox[2] = box.xmax;
    dragBox[3] = box.ymax;
  }
}

// Drawing twice at the same place erases the image. While dragging, the old one must be erased
// before dragOffsetX or dragOffsetY changes.
void WPREVIEW::DrawDragImage(CANVAS* canvas, int slot) {
  if (!canvas || !canvas->target || !dragImage || slot < 0 || slot >= cellCount) return;
  const GLYPHPOSITION& cell = cells[slot];
  const int w = dragBox[2] - dragBox[0], h = dragBox[3] - dragBox[1];
  const int scaled = RoundInt(cell.advance * map->scaleX);
  // The image is placed from the glyph's origin. Right to left, this is found by going back one
  // scaled advance from the right edge: 400 with an advance of 600 at a scale of 0.1 gives 340,
  // before the offsets are added.
  const int x = rightToLeft ? cell.right + dragOffsetX - scaled + dragBox[0]
                            : cell.left + dragOffsetX + dragBox[0];
  const int y = Baseline() + dragOffsetY + dragBox[1];
  const GRECT area = GlyphArea();
  canvas->SaveDC();
  canvas->target->IntersectClipRect(area.left, area.top, area.right, area.bottom);
  canvas->SetTextColors(0, 0xFFFFFF);
  canvas->OpenBitmapDC();
  canvas->BlitBitmap(dragImage.get(), x, y, w, h, 0, 0, SRCXNOR);
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

void WPREVIEW::FreeDragImage() {
  dragImage.reset();
  // An empty box has its minimum above its maximum, so it cannot be taken for a real extent.
  dragBox[0] = dragBox[1] = 32767;
  dragBox[2] = dragBox[3] = -32767;
}
