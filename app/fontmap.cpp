/*
 * Keeps a per-code picture of a font and lets the pointer pick a glyph from it. SetFont settles
 * the code page, and BuildMaps then fills glyphMap and the two bitmaps that OnPaint draws. The
 * mouse handlers don't repaint to move the cursor: they invert it directly on the window, so
 * cursorShown has to match what is on the screen at each step. The status text travels the other
 * way, left in statusText until the dialog's idle pass copies it to the label. Releasing the
 * button looks the code up in glyphMap and sends the glyph index to the main frame.
 */
#include "app/fontmap.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "app/fmain.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// Right and bottom are exclusive: 272 - 16 gives 256 pixels, one for each column or row of the
// map.
constexpr int kGridLeft = 16, kGridTop = 16, kGridRight = 272, kGridBottom = 272;
// The largest origin is 224, so that the last zoomed view shows codes 224 to 255 and never runs
// past the map.
constexpr int kZoomCells = 32, kZoomCell = 8, kMaxOrigin = 256 - kZoomCells;
// One marker with two meanings: no glyph in glyphMap, and no Unicode value in a code page table.
// Neither glyph index 0xFFFF nor the value U+FFFF can therefore be shown as present.
constexpr uint16 kNone = 0xFFFF;
constexpr int kMapSize = 280;

// Gives null while the shared paint resources don't exist; the drawing code tests for that and
// leaves the line out.
HPEN SharedPen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }
HFONT SharedFont(int i) { return g_paintResources ? g_paintResources->Font(i) : nullptr; }

QImage EmptyMap() {
  QImage map(256, 256, QImage::Format_Mono);
  map.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  // A new QImage has undefined pixels, so the bits must be cleared before SetBit adds to them.
  map.fill(0);
  return map;
}

// Column 10 lands in byte 1 (10 >> 3) with mask 0x80 >> 2 = 0x20.
void SetBit(QImage* map, int r, int c) { map->scanLine(r)[c >> 3] |= uchar(0x80 >> (c & 7)); }

// A 1-bit bitmap of a map (rows of 32 bytes, most significant bit first).
HBITMAP MapBitmap(const QImage& map) {
  // 256 pixels at one bit each are 32 bytes a row, which needs no padding in either QImage or
  // CreateBitmap. The caller owns the returned bitmap and deletes it.
  std::vector<uint8> bits(256 * 32);
  for (int r = 0; r < 256; r++) std::memcpy(&bits[size_t(r) * 32], map.constScanLine(r), 32);
  return CreateBitmap(256, 256, 1, 1, bits.data());
}

// The table of the codes of a lead byte in a loaded code page; null when
// the code page has none for that byte (row 0 is the single-byte table).
const uint16* RowTable(int codepage, int row) {
  const uint16* base = CodepageTable(codepage, 0);
  if (!base) return nullptr;
  if (row == 0) return base;
  const uint16* t = CodepageTable(codepage, row);
  // A row that merely gets the single-byte table back has no table of its own and counts as
  // missing.
  return t && t != base ? t : nullptr;
}

bool HasDoubleByteTables(int codepage) {
  // Starts at row 1, since row 0 is the single-byte table and says nothing about lead bytes.
  for (int r = 1; r < 256; r++)
    if (RowTable(codepage, r)) return true;
  return false;
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

// ---- CMapMapWnd ----

CMapMapWnd::CMapMapWnd(QWidget* parent) : GdiWindow(parent) {
  presentMap = EmptyMap();
  definedMap = EmptyMap();
  // One entry for every 16-bit value, so a uint16 taken from a code page table can index it
  // without a range check.
  glyphMap.assign(65536, kNone);
  digits_ = LoadBitmap(kBmpMapDigits);
  columnRuler_ = LoadBitmap(kBmpMapColumnRuler);
  rowRuler_ = LoadBitmap(kBmpMapRowRuler);
  setCursor(Qt::CrossCursor);
  resize(kMapSize, kMapSize);
  // Runs from press to release. With the pointer held still outside the zoomed grid, each tick
  // scrolls the view a step further.
  timer_.setInterval(100);
  // The system would send a mouse move when the pointer is set to where it
  // is; warping the pointer is refused on some desktops, so the move is
  // handled here at the pointer's last known place.
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (tracking) MouseMoveAt(lastPoint_);
  });
}

CMapMapWnd::~CMapMapWnd() {
}

void CMapMapWnd::SetFont(FONT* f) {
  mapFont = f;
  // Any earlier code page is dropped first. codepageMode is left as it was, which is why the code
  // lookups test codepage >= 0 along with it.
  codepage = -1;
  if (f && f->chartMode == kChartCodepage) {
    FMAIN* frame = MainFrame();
    const int index = frame ? int(win::SendMessage(frame, UM_QUERY, QUERY_CHARTPAGE, -1)) : -1;
    // A single-byte code page has nothing to preview.
    if (index >= 0 && index < CodepageCount() && HasDoubleByteTables(index)) codepage = index;
  }
  BuildMaps();
  Invalidate();
}

// For a font whose glyphs changed, or after a switch of codepageMode. The code page stays the one
// SetFont found; a different chart page takes effect through SetFont.
void CMapMapWnd::Rebuild() {
  BuildMaps();
  Invalidate();
}

void CMapMapWnd::BuildMaps() {
  presentMap = EmptyMap();
  definedMap = EmptyMap();
  // With no font both bitmaps stay blank, but glyphMap keeps its old entries, so a reader of
  // glyphMap has to test mapFont first.
  if (!mapFont) return;
  std::fill(glyphMap.begin(), glyphMap.end(), kNone);
  // A later glyph with the same value wins.
  const int32 n = mapFont->GlyphCount();
  // Stops before index 0xFFFF, which would read as kNone once stored.
  for (int32 g = 0; g < n && g < 0xFFFF; g++) {
    GLYPH* glyph = mapFont->GetGlyph(g);
    if (!glyph) continue;
    for (int k = 0; k < glyph->GetUnicodeCount(); k++) {
      const int u = glyph->GetUnicode(k);
      // The map covers 16-bit values; anything beyond it, or negative, has no cell and is skipped.
      if (u >= 0 && u <= 0xFFFF) glyphMap[size_t(u)] = uint16(g);
    }
  }
  // Decides how a cell is read for the whole pass: as a two-byte code looked up in the code page,
  // or as the Unicode value itself.
  const bool pages = codepageMode && codepage >= 0 && mapFont->chartMode == kChartCodepage;
  for (int r = 0; r < 256; r++) {
    const uint16* table = pages ? RowTable(codepage, r) : nullptr;
    for (int c = 0; c < 256; c++) {
      uint32 u;
      if (pages) {
        // Entry 0 of a table doesn't belong to a code, so column 0x40 is read from table[0x41]. A
        // row without a table counts as undefined throughout.
        u = table ? table[1 + c] : kNone;
        if (u != kNone) SetBit(&definedMap, r, c);
      } else {
        u = uint32(r * 256 + c);
      }
      // The test of u comes first because 0xFFFF is the marker here too, in both modes.
      if (u != kNone && glyphMap[u] != kNone) SetBit(&presentMap, r, c);
    }
  }
}

// Callers must tell two failures apart: -1 for a row without a table, and kNone for a code the
// table leaves undefined. Outside code-page mode the result is plain arithmetic: row 4, column 16
// is 4 * 256 + 16 = 0x0410.
int CMapMapWnd::UnicodeOf(int column, int row) const {
  if (codepageMode && codepage >= 0) {
    const uint16* table = RowTable(codepage, row);
    return table ? table[1 + column] : -1;
  }
  return row * 256 + column;
}

void CMapMapWnd::ToggleZoom() {
  if (!zoomed) {
    // Puts the cursor near the middle of the view as far as the edges allow: column 100 gives
    // origin 84, column 5 gives 0 and column 250 gives 224. Zooming out needs no origin, so it is
    // worked out afresh on each zoom in.
    originColumn = Clamp(cursorColumn - 16, 0, kMaxOrigin);
    originRow = Clamp(cursorRow - 16, 0, kMaxOrigin);
  }
  zoomed = !zoomed;
  Invalidate();
}

// Changes the string alone and touches no control, so it can run on every mouse step.
void CMapMapWnd::UpdateStatus() {
  const int code = cursorRow * 256 + cursorColumn;
  if (codepageMode && codepage >= 0) {
    const int u = UnicodeOf(cursorColumn, cursorRow);
    // A row without a table leaves the previous text standing.
    if (u < 0) return;
    statusText = u == kNone ? QString::asprintf("Code: %.4X Uni: ***", code)
                            : QString::asprintf("Code: %.4X Uni: %.4X", code, u);
  } else {
    statusText = QString::asprintf("Uni: %.4X", code);
  }
}

// The order of drawing matters: background and frame, then rulers and map, and the cursor at the
// very end, because it inverts whatever is already there.
void CMapMapWnd::OnPaint(PAINTSTRUCT& ps) {
  GdiDC* dc = ps.hdc;
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = dc;
  const QSize client = ClientSize();
  const int cw = client.width(), ch = client.height();
  canvas.FillSolid({0, 0, cw, ch}, GetSysColor(COLOR_BTNFACE));
  // 1, 2: the top line and the frame edge.
  if (HPEN p = SharedPen(PAINT_RESOURCES::kPenGrey)) {
    dc->SelectObject(p);
    dc->MoveTo(0, 0);
    dc->LineTo(cw, 0);
  }
  grid = {kGridLeft, kGridTop, kGridRight, kGridBottom};
  if (HPEN p = SharedPen(PAINT_RESOURCES::kPenBlack)) {
    dc->SelectObject(p);
    // The black line at 14 and the light grey one at 15 sit just outside the grid, which begins at
    // 16.
    dc->MoveTo(cw, 14);
    dc->LineTo(14, 14);
    dc->LineTo(14, ch);
  }
  if (HPEN p = SharedPen(PAINT_RESOURCES::kPenLightGrey)) {
    dc->SelectObject(p);
    dc->MoveTo(cw, 15);
    dc->LineTo(15, 15);
    dc->LineTo(15, ch);
  }
  auto mem = GdiDC::CreateCompatibleDC(dc);
  // ANDs an image onto the window: with black text and white background colours set, white parts
  // leave the window as it is. The earlier bitmap is selected back so that this one is not left
  // held by the memory DC.
  auto andBlit = [&](HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy) {
    if (!bitmap) return;
    HGDIOBJ before = mem->SelectObject(bitmap);
    dc->BitBlt(x, y, w, h, mem.get(), sx, sy, SRCAND);
    mem->SelectObject(before);
  };
  // Present codes in blue (green in code-page mode) on white; the defined
  // codes of the code page tinted over them.
  auto drawMaps = [&](bool stretch) {
    HBITMAP present = MapBitmap(presentMap);
    // When a one-bit bitmap is copied to a colour DC, 0 bits take the text colour and 1 bits the
    // background colour. Codes without a glyph thus come out white. Colours are in 0x00BBGGRR
    // order, so 0xFF0000 is blue.
    dc->SetTextColor(0xFFFFFF);
    dc->SetBkColor(codepageMode ? 0x00FF00 : 0xFF0000);
    HGDIOBJ before = mem->SelectObject(present);
    if (stretch)
      dc->StretchBlt(kGridLeft, kGridTop, 256, 256, mem.get(), originColumn, originRow,
                     kZoomCells, kZoomCells, SRCCOPY);
    else
      dc->BitBlt(kGridLeft, kGridTop, 256, 256, mem.get(), 0, 0, SRCCOPY);
    // The second bitmap is XORed over the first: a 0 bit contributes black and changes nothing, a
    // 1 bit flips 0x40 in red. White becomes 0xFFFFBF and green 0x00FF40, so a defined code stays
    // distinct with or without a glyph.
    if (codepageMode) {
      HBITMAP defined = MapBitmap(definedMap);
      mem->SelectObject(defined);
      dc->SetTextColor(0x000000);
      dc->SetBkColor(0x000040);
      if (stretch)
        dc->StretchBlt(kGridLeft, kGridTop, 256, 256, mem.get(), originColumn, originRow,
                       kZoomCells, kZoomCells, SRCINVERT);
      else
        dc->BitBlt(kGridLeft, kGridTop, 256, 256, mem.get(), 0, 0, SRCINVERT);
      // GDI doesn't delete a bitmap that is selected into a DC, so another one takes its place
      // first.
      mem->SelectObject(present);
      win::DeleteObject(defined);
    }
    mem->SelectObject(before);
    win::DeleteObject(present);
  };
  const GRECT gridBox{kGridLeft, kGridTop, kGridRight, kGridBottom};
  if (!zoomed) {
    dc->SetTextColor(0x000000);
    dc->SetBkColor(0xFFFFFF);
    andBlit(columnRuler_.get(), 16, 2, 266, 12, 0, 0);
    andBlit(rowRuler_.get(), 2, 16, 12, 266, 0, 0);
    if (mapFont)
      drawMaps(false);
    else
      canvas.FillSolid(gridBox, GetSysColor(COLOR_BTNFACE));
  } else {
    if (HFONT f = SharedFont(0)) dc->SelectObject(f);
    if (mapFont)
      drawMaps(true);
    else
      canvas.FillSolid(gridBox, GetSysColor(COLOR_BTNFACE));
    // drawMaps leaves its own colours in the DC; the digits need black on white again.
    dc->SetTextColor(0x000000);
    dc->SetBkColor(0xFFFFFF);
    // The digit image holds cells of 5 x 5 pixels, upright ones in the first row and turned ones
    // in the second. Digit 10 is taken from x = 50.
    auto digit = [&](int d, int x, int y, bool turned) {
      andBlit(digits_.get(), x, y, 5, 5, 5 * (d & 15), turned ? 5 : 0);
    };
    // Runs to kZoomCells inclusive: 33 tick marks bound 32 cells, while the light grey lines are
    // drawn just between cells and not on the outer edges.
    for (int k = 0; k <= kZoomCells; k++) {
      const int x = kGridLeft + kZoomCell * k;
      if (k > 0 && k < kZoomCells && SharedPen(PAINT_RESOURCES::kPenLightGrey)) {
        dc->SelectObject(SharedPen(PAINT_RESOURCES::kPenLightGrey));
        dc->MoveTo(x, kGridTop);
        dc->LineTo(x, kGridBottom);
      }
      if (SharedPen(PAINT_RESOURCES::kPenBlack)) {
        dc->SelectObject(SharedPen(PAINT_RESOURCES::kPenBlack));
        dc->MoveTo(x, 14);
        dc->LineTo(x, 9);
      }
      if (k % 2 == 0) {
        // Every second tick is labelled in hexadecimal: 0xA4 puts A at x - 4 and 4 at x. At the
        // largest origin the last tick is 224 + 32 = 256, which needs three digits, 1 0 0, spread
        // from x - 6.
        const int v = originColumn + k;
        if (v < 256) {
          digit(v / 16, x - 4, 4, false);
          digit(v % 16, x, 4, false);
        } else {
          digit(v / 256, x - 6, 4, false);
          digit((v % 256) / 16, x - 2, 4, false);
          digit(v % 16, x + 2, 4, false);
        }
      }
    }
    for (int k = 0; k <= kZoomCells; k++) {
      const int y = kGridTop + kZoomCell * k;
      if (k > 0 && k < kZoomCells && SharedPen(PAINT_RESOURCES::kPenLightGrey)) {
        dc->SelectObject(SharedPen(PAINT_RESOURCES::kPenLightGrey));
        dc->MoveTo(kGridLeft, y);
        dc->LineTo(kGridRight, y);
      }
      if (SharedPen(PAINT_RESOURCES::kPenBlack)) {
        dc->SelectObject(SharedPen(PAINT_RESOURCES::kPenBlack));
        dc->MoveTo(14, y);
        dc->LineTo(9, y);
      }
      if (k % 2 == 0) {
        // The row labels read from bottom to top, so the leading digit gets the larger y.
        const int v = originRow + k;
        if (v < 256) {
          digit(v / 16, 4, y - 1, true);
          digit(v % 16, 4, y - 5, true);
        } else {
          digit(v / 256, 4, y + 1, true);
          digit((v % 256) / 16, 4, y - 3, true);
          digit(v % 16, 4, y - 7, true);
        }
      }
    }
  }
  if (cursorShown) DrawCursor(dc);
}

// Draws by inverting, so a second call with the same position and zoom takes the cursor away
// again. Origin, cursor and zoom must therefore not change between the two calls. The DC is saved
// and restored, as clipping, colours and drawing mode are altered here.
void CMapMapWnd::DrawCursor(GdiDC* dc) {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(kGridLeft, kGridTop, kGridRight, kGridBottom);
  if (!zoomed) {
    CANVAS canvas;
    canvas.target = dc;
    dc->SetTextColor(0x404040);
    dc->SetBkColor(0xC8C8C8);
    canvas.PatternHLine(kGridLeft, kGridRight, kGridTop + cursorRow, PATINVERT);
    canvas.PatternVLine(kGridTop, kGridBottom, kGridLeft + cursorColumn, PATINVERT);
  } else {
    // Column 100 with origin 84 starts at 16 + 16 * 8 = 144.
    const int x0 = kGridLeft + (cursorColumn - originColumn) * kZoomCell;
    const int y0 = kGridTop + (cursorRow - originRow) * kZoomCell;
    dc->SetROP2(R2_XORPEN);
    if (HPEN p = SharedPen(PAINT_RESOURCES::kPenGrey)) dc->SelectObject(p);
    // Pixels 3 and 4 are the middle of an 8-pixel cell, giving a cross two pixels thick. Its arms
    // stop at the cell's edges; crossing the cell would invert some pixels twice.
    for (int d : {3, 4}) {
      dc->MoveTo(kGridLeft, y0 + d);
      dc->LineTo(x0, y0 + d);
      dc->MoveTo(x0 + kZoomCell, y0 + d);
      dc->LineTo(kGridRight, y0 + d);
      dc->MoveTo(x0 + d, kGridTop);
      dc->LineTo(x0 + d, y0);
      dc->MoveTo(x0 + d, y0 + kZoomCell);
      dc->LineTo(x0 + d, kGridBottom);
    }
    dc->InvertRect({x0, y0, x0 + kZoomCell, y0 + kZoomCell});
  }
  dc->RestoreDC(saved);
}

// Draws or removes the cursor on the window as it shows.
void CMapMapWnd::ToggleCursor() {
  // Doesn't touch cursorShown: the caller sets it, and must make exactly one call for each change
  // between shown and hidden.
  GdiDC* dc = GetDC();
  if (!dc) return;
  DrawCursor(dc);
  ReleaseDC(dc);
}

void CMapMapWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Finishes pending painting first, so that the inversions below work on an up-to-date picture.
  UpdateWindow();
  const QPoint p = BufferPos(event->position());
  lastPoint_ = p;
  if (tracking || p.x() < kGridLeft || p.x() > kGridRight || p.y() < kGridTop ||
      p.y() > kGridBottom)
    return;
  tracking = 1;
  timer_.start();
  // The old cursor has to be removed before its position changes, or the second inversion would
  // miss it.
  if (cursorShown) ToggleCursor();
  if (zoomed) {
    cursorColumn = (p.x() - kGridLeft) / kZoomCell + originColumn;
    cursorRow = (p.y() - kGridTop) / kZoomCell + originRow;
  } else {
    cursorColumn = p.x() - kGridLeft;
    cursorRow = p.y() - kGridTop;
  }
  // The hit test accepts the edge pixel 272, which gives 256 in the full view; clamping brings it
  // back to 255.
  cursorColumn = Clamp(cursorColumn, 0, 255);
  cursorRow = Clamp(cursorRow, 0, 255);
  cursorShown = 1;
  ToggleCursor();
  UpdateStatus();
}

void CMapMapWnd::mouseMoveEvent(QMouseEvent* event) {
  lastPoint_ = BufferPos(event->position());
  if (tracking) MouseMoveAt(lastPoint_);
}

// Shared by real mouse moves and the timer. In the zoomed view a point outside the grid scrolls
// first; then the cursor goes to the code under the point, held within 0 to 255.
void CMapMapWnd::MouseMoveAt(QPoint p) {
  const int dx = p.x() - kGridLeft, dy = p.y() - kGridTop;
  int column, row;
  bool scrolled = false;
  if (zoomed) {
    // Division rounds toward zero, so an offset of -3 would count as cell 0; taking one off makes
    // it -1, outside the grid.
    auto cellOf = [](int d) { return d / kZoomCell - (d < 0 ? 1 : 0); };
    int cellX = cellOf(dx), cellY = cellOf(dy);
    // Scrolls by as much as the cell lies outside: cell -2 moves the origin back 2, and cell 33
    // moves it on by 33 - 31 = 2.
    auto shift = [](int origin, int cell) {
      if (cell < 0) origin += cell;
      else if (cell >= kZoomCells) origin += cell - (kZoomCells - 1);
      return Clamp(origin, 0, kMaxOrigin);
    };
    const int newColumn = shift(originColumn, cellX);
    const int newRow = shift(originRow, cellY);
    if (newColumn != originColumn || newRow != originRow) {
      // Re-expresses the cell against the new origin so that the code stays the same: origin 100
      // and cell 34 become 103 and 31, both code 134.
      cellX += originColumn - newColumn;
      cellY += originRow - newRow;
      originColumn = newColumn;
      originRow = newRow;
      // The repaint must leave the cursor out, as its fields still hold the old position.
      // UpdateWindow makes that repaint happen now, before anything is inverted on top of it.
      cursorShown = 0;
      Invalidate();
      UpdateWindow();
      scrolled = true;
    }
    column = originColumn + cellX;
    row = originRow + cellY;
  } else {
    column = dx;
    row = dy;
  }
  column = Clamp(column, 0, 255);
  row = Clamp(row, 0, 255);
  if (column == cursorColumn && row == cursorRow) {
    // The scroll repaint drew no cursor: show it again where it is.
    if (scrolled) {
      cursorShown = 1;
      ToggleCursor();
    }
    return;
  }
  // After a scroll the repaint has already wiped the old cursor, so inverting it again would draw
  // it. Without one it must be taken off while the old position is still in the fields.
  if (scrolled)
    cursorShown = 1;
  else if (cursorShown)
    ToggleCursor();
  cursorShown = 1;
  cursorColumn = column;
  cursorRow = row;
  ToggleCursor();
  UpdateStatus();
}

void CMapMapWnd::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only after a press that began in the grid; otherwise no glyph is chosen.
  if (event->button() != Qt::LeftButton || !tracking) return;
  tracking = 0;
  timer_.stop();
  const int u = UnicodeOf(cursorColumn, cursorRow);
  // A code without a Unicode value leaves the current glyph alone, as does an empty map. This also
  // keeps -1 from being used as an index.
  if (u < 0 || u == kNone || !mapFont) return;
  // The glyph the map shows for the value: of several, the last one.
  const uint16 g = glyphMap[size_t(u)];
  if (g == kNone) return;
  if (FMAIN* frame = MainFrame()) win::SendMessage(frame, UM_SETGLYPH, WParam(g), 0);
}

// ---- CMapDlg ----

CMapDlg::CMapDlg(QWidget* parent) : CPanelDlg(IDD_FONTMAP, parent) {
  // The placeholder where the map goes, the status line, and OK and Cancel
  // outside the visible area.
  auto* placeholder = new QLabel(this);
  SetControlId(placeholder, IDC_FONTMAP_PLACEHOLDER);
  placeholder->setGeometry(0, 30, 280, 280);
  placeholder->hide();
  status_ = new QLabel(this);
  SetControlId(status_, IDC_FONTMAP_STATUS);
  status_->setGeometry(6, 314, 268, 16);
  for (int id : {1, 2}) {
    auto* b = new QPushButton(id == 1 ? QStringLiteral("OK") : QStringLiteral("Cancel"), this);
    SetControlId(b, id);
    b->setGeometry(-200, -200 - 30 * id, 60, 24);
  }
  map_ = std::make_unique<CMapMapWnd>(this);
  // Stays hidden until OnInitDialog has given it its place.
  map_->hide();
  resize(280, 334);
}

CMapDlg::~CMapDlg() = default;

bool CMapDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_FONTMAP_TOOLBAR);
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->setIconSize(QSize(14, 14));
    bar->move(5, 5);
    bar->adjustSize();
  }
  status_->setFont(InterfaceMonoFont());
  // The placeholder becomes 280 x 280; the dialog follows its height.
  QWidget* placeholder = GetDlgItem(IDC_FONTMAP_PLACEHOLDER);
  QRect r = placeholder ? placeholder->geometry() : QRect(0, 30, 280, 280);
  // Has to be read before the size is overwritten. A placeholder 260 high would make the dialog 20
  // taller.
  const int grow = 280 - r.height();
  r.setSize(QSize(280, 280));
  if (placeholder) placeholder->setGeometry(r);
  map_->setGeometry(r);
  map_->show();
  resize(280, height() + grow);
  return true;
}

const CommandTable<CMapDlg>& CMapDlg::Commands() {
  using D = CMapDlg;
  // Built once and shared by all instances, so the handlers take the dialog as an argument. An
  // entry holds the action, then optionally the enabled test and the checked state.
  static const CommandTable<D> table = {
      {ID_FONTMAP_ZOOM, [](D& d, int) { d.map_->ToggleZoom(); },
       [](D& d, int) {
         // The idle pass also brings the status line up to date.
         d.map_->UpdateStatus();
         // The label is set when the text differs, which spares a repaint on every idle pass.
         if (d.map_->statusText != d.shownStatus_) {
           d.shownStatus_ = d.map_->statusText;
           d.status_->setText(d.shownStatus_);
         }
         return d.map_->mapFont != nullptr;
       },
       [](D& d, int) { return d.map_->zoomed ? 1 : 0; }},
      {ID_FONTMAP_CODEPAGE,
       [](D& d, int) {
         // The mode has to change before Rebuild, because BuildMaps reads it to choose how cells
         // are decoded.
         d.map_->codepageMode = !d.map_->codepageMode;
         d.map_->Rebuild();
       },
       [](D& d, int) { return d.map_->mapFont != nullptr && d.map_->codepage >= 0; },
       [](D& d, int) { return d.map_->codepageMode ? 1 : 0; }},
      {ID_FONTMAP_UPDATE, [](D& d, int) { d.map_->Rebuild(); }},
  };
  return table;
}

// This and the two overrides below answer from the same table, so a new command needs an entry
// there and no change here.
bool CMapDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CMapDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool CMapDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }
