/*
 * Builds a grid of equal boxes from five control points and a few sizes. Place derives the four
 * corners from the centre and the half sizes, and ForEachCell divides the area between two of
 * those corners, handing each box to Draw or BuildContour. A dragged corner and EditProperties
 * change the sizes and then call Place, because the cells are computed from the points and not
 * from the half sizes.
 */
#include "plugins/primitives/primtest.h"

#include <algorithm>
#include <cstdlib>

#include "model/base.h"
#include "plugins/primitives/primstrings.h"
#include "plugins/primitives/primproperties.h"

PRIM_TEST::PRIM_TEST(void* module) : PRIM_COMMON(module, IDS_PRIM_GRID) {}

void PRIM_TEST::Place(const IPOINT* at) {
  if (!at) return;
  const IPOINT c = *at;
  points.At(4);
  // Read after At has extended the array to five points, since growing it may move the storage.
  IPOINT* p = points.items;
  p[0] = c;
  p[1] = IPOINT(Clamp32(int64(c.x) - halfWidth), Clamp32(int64(c.y) + halfHeight));
  p[2] = IPOINT(Clamp32(int64(c.x) - halfWidth), Clamp32(int64(c.y) - halfHeight));
  p[3] = IPOINT(Clamp32(int64(c.x) + halfWidth), Clamp32(int64(c.y) - halfHeight));
  p[4] = IPOINT(Clamp32(int64(c.x) + halfWidth), Clamp32(int64(c.y) + halfHeight));
}

template <typename Cell>
void PRIM_TEST::ForEachCell(Cell&& cell) {
  // Also keeps the divisions by columns and rows below from dividing by zero.
  if (columns <= 0 || rows <= 0) return;
  const IPOINT l = GetPoint(2), r = GetPoint(4);
  const double w = double(r.x) - l.x, h = double(r.y) - l.y;
  // The gaps come off first, one fewer than the columns: a width of 400 with 3 columns and gaps of
  // 10 gives (400 - 20) / 3 = 126.67, so column 1 starts 136.67 from the left.
  const double cw = (w - double(gapX) * (columns - 1)) / columns;
  const double ch = (h - double(gapY) * (rows - 1)) / rows;
  for (int i = 0; i < columns; i++)
    for (int j = 0; j < rows; j++) {
      const double x0 = (gapX + cw) * i + l.x, y0 = (gapY + ch) * j + l.y;
      cell(RoundInt(x0), RoundInt(y0), RoundInt(x0 + cw), RoundInt(y0 + ch));
    }
}

void PRIM_TEST::Draw(PRIM_DC* dc) {
  if (!SelectDrawing(dc)) return;
  ForEachCell([&](int32 x0, int32 y0, int32 x1, int32 y1) {
    IRECT box;
    const IPOINT a = view.ToScreen(x0, y0), b = view.ToScreen(x1, y1);
    box.Set(a.x, a.y, b.x, b.y);
    dc->Rectangle(box.xmin, box.ymin, box.xmax, box.ymax);
  });
}

void PRIM_TEST::BuildContour() {
  outline.Clear();
  auto node = [this](uint16 header, int32 x, int32 y) {
    if (NODE* n = outline.AppendBlankNode(header)) n->Point(0, 0, 1) = SPOINT(Short(x), Short(y));
  };
  ForEachCell([&](int32 x0, int32 y0, int32 x1, int32 y1) {
    node(nMOVE, x0, y0);
    node(nLINE, x1, y0);
    node(nLINE, x1, y1);
    node(nLINE, x0, y1);
  });
}

void PRIM_TEST::MovePoint(int index, const IPOINT* position, int flags) {
  if (!position || index < 0) return;
  const IPOINT c = GetPoint(0);
  if (index == 0) {
    const int64 dx = int64(position->x) - c.x, dy = int64(position->y) - c.y;
    for (int32 i = 0; i < points.count; i++) {
      IPOINT& p = points.items[i];
      p = IPOINT(Clamp32(p.x + dx), Clamp32(p.y + dy));
    }
    return;
  }
  // It does not matter which corner is dragged, and absolute distances keep the half sizes from
  // going negative when it passes the centre.
  halfWidth = Clamp32(std::llabs(int64(position->x) - c.x));
  halfHeight = Clamp32(std::llabs(int64(position->y) - c.y));
  if (flags & 4) halfWidth = halfHeight = std::max(halfWidth, halfHeight);
  Place(&c);
}

int PRIM_TEST::EditProperties(QWidget* parent) {
  GRID_PROPERTIES v;
  v.width = Clamp32(2 * int64(halfWidth));
  v.height = Clamp32(2 * int64(halfHeight));
  v.columns = uint32(std::max<int16>(columns, 0));
  v.rows = uint32(std::max<int16>(rows, 0));
  v.gapX = gapX;
  v.gapY = gapY;
  if (!EditGridProperties(parent, &v)) return 0;
  // Halving drops an odd unit: 401 becomes 200, so the grid is 400 wide.
  halfWidth = v.width / 2;
  halfHeight = v.height / 2;
  columns = int16(std::min(v.columns, kMaxCells));
  rows = int16(std::min(v.rows, kMaxCells));
  gapX = int16(uint16(uint32(v.gapX)));
  gapY = int16(uint16(uint32(v.gapY)));
  const IPOINT c = GetPoint(0);
  Place(&c);
  return 1;
}
