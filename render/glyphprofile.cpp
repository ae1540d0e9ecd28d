/*
 * Measures the paper on both sides of the ink in each row of a 1-bit picture, then limits and sums
 * those gaps. The constructor sizes rows but leaves them zero, so ScanAll must run before the
 * clamps and sums mean anything. ClampLeft and ClampRight rewrite the stored gaps, so sums taken
 * afterwards are the limited ones.
 */
#include "render/glyphprofile.h"

#include <algorithm>
#include <cstdlib>

GLYPHPROFILE::GLYPHPROFILE(const uint8* picture, int16 x0, int16 y0, int16 x1, int16 y1)
    : xmin(x0), ymin(y0), xmax(x1), ymax(y1), bits(picture) {
  if (ymax >= ymin && xmax >= xmin) rows.resize(size_t(ymax - ymin + 1));
}

int GLYPHPROFILE::RowBytes() const {
  if (xmax < xmin) return 0;
  return (xmax - xmin + 1 + 15) / 16 * 2;
}

// One less than the stored rows: with ymin 0 and ymax 9 there are ten rows and nine are measured.
int GLYPHPROFILE::MeasuredRows() const { return rows.empty() ? 0 : ymax - ymin; }

void GLYPHPROFILE::ScanAll() {
  for (int r = 0; r < MeasuredRows(); r++) ScanRow(r);
}

void GLYPHPROFILE::ScanRow(int r) {
  if (!bits || r < 0 || r >= int(rows.size())) return;
  const int last = xmax - xmin;
  const uint8* row = bits + size_t(r) * size_t(RowBytes());
  int first = -1, lastInkBeforePaper = -1, ink = 0;
  bool endsInInk = false;
  for (int x = 0; x <= last;) {
    const uint8 byte = row[x >> 3];
    // Whole bytes of paper, or of ink, at once.
    if ((x & 7) == 0 && x + 7 <= last && (byte == 0xFF || byte == 0x00)) {
      if (byte == 0x00) {
        if (first < 0) first = x;
        ink += 8;
        endsInInk = x + 7 == last;
      } else if (x > 0 && !(row[(x - 1) >> 3] >> (7 - ((x - 1) & 7)) & 1)) {
        // Ink just before this paper byte ended at x - 1; the last such place gives the right gap.
        lastInkBeforePaper = x - 1;
      }
      x += 8;
      continue;
    }
    const bool isInk = !((byte >> (7 - (x & 7))) & 1);
    if (isInk) {
      if (first < 0) first = x;
      ink++;
      if (x == last) endsInInk = true;
    } else if (x > 0 && !(row[(x - 1) >> 3] >> (7 - ((x - 1) & 7)) & 1)) {
      lastInkBeforePaper = x - 1;
    }
    x++;
  }
  ROW& out = rows[size_t(r)];
  out.ink = int16(ink);
  if (first < 0) {
    out.left = int16(last);
    out.right = int16(last - 1);
    return;
  }
  out.left = int16(first);
  // With last 15 and the final ink at 11, four paper pixels follow and right is 15 - 11 - 1 = 3.
  out.right = endsInInk ? int16(-1) : int16(last - lastInkBeforePaper - 1);
}

void GLYPHPROFILE::Clamp(int offset, bool left) {
  const int n = MeasuredRows();
  const int k = n / 6;
  if (k == 0) return;
  auto gap = [&](int i) -> int16& { return left ? rows[size_t(i)].left : rows[size_t(i)].right; };
  long topSum = 0, bottomSum = 0;
  for (int i = 0; i < k; i++) topSum += gap(i);
  for (int i = n - k; i < n; i++) bottomSum += gap(i);
  const int top = offset + int(topSum / k);
  const int bottom = offset + int(bottomSum / k);
  for (int i = 0; i < n; i++) {
    // With n 12, top 4 and bottom 10, row 6 is limited to 7; smaller gaps stay.
    const int limit = top + RoundInt(double(i) / n * (bottom - top));
    gap(i) = int16(std::min<int>(gap(i), limit));
  }
}

void GLYPHPROFILE::ClampLeft(int offset) { Clamp(offset, true); }
void GLYPHPROFILE::ClampRight(int offset) { Clamp(offset, false); }

double GLYPHPROFILE::SumLeft() const {
  double s = 0;
  for (int i = 0; i < MeasuredRows(); i++) s += rows[size_t(i)].left;
  return s;
}

double GLYPHPROFILE::SumRight() const {
  double s = 0;
  for (int i = 0; i < MeasuredRows(); i++) s += rows[size_t(i)].right;
  return s;
}

double GLYPHPROFILE::Area() const {
  // An empty box has extreme coordinates, whose differences would otherwise give a huge area.
  if (rows.empty()) return 0;
  return double(std::abs(ymax - ymin)) * double(std::abs(xmax - xmin));
}
