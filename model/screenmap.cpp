/*
 * Converts points between glyph units and device pixels with one scale and one origin per axis,
 * rounding results to integers. Fit sets the four fields from a view box and a content box:
 * limited scales first, then zoom and flip, then the origins that put the scaled content at the
 * wanted view edges. The conversions only read those fields, so Fit or the caller must have filled
 * them. Packed variants unpack, go through the single-axis conversions and pack again.
 */
#include "model/screenmap.h"

namespace {

// Sums of device coordinates wrap like the 32-bit arithmetic they model
// rather than overflowing.
int32 WrapAdd(int64 a, int64 b) { return static_cast<int32>(static_cast<uint32>(uint64(a + b))); }

// Holds the ratio to 0.005 .. 7: 100 pixels for 2000 units give 0.05, 100 pixels for 10 units give
// 7. Empty content takes the upper limit instead of dividing by zero.
double FitScale(int64 viewExtent, int64 contentExtent) {
  if (contentExtent == 0) return 7.0;
  double s = double(viewExtent) / double(contentExtent);
  if (!(s >= 0.005)) return 0.005;  // also a negative ratio
  if (s > 7.0) return 7.0;
  return s;
}

}  // namespace

int32 SCREENMAP::ToScreenX(int32 x) const { return WrapAdd(originX, RoundInt(x * scaleX)); }
int32 SCREENMAP::ToScreenY(int32 y) const { return WrapAdd(originY, RoundInt(y * scaleY)); }
int32 SCREENMAP::ToGlyphX(int32 x) const {
  // Undoes ToScreenX in reverse order, origin first, then scale. The 64-bit difference cannot
  // overflow; scaleX must not be 0.
  return RoundInt(double(int64(x) - originX) / scaleX);
}
int32 SCREENMAP::ToGlyphY(int32 y) const {
  return RoundInt(double(int64(y) - originY) / scaleY);
}

uint32 SCREENMAP::ToScreenPacked(uint32 p) const {
  return PackPoint(ToScreenX(PackedX(p)), ToScreenY(PackedY(p)));
}

uint32 SCREENMAP::ToGlyphPacked(uint32 p) const {
  return PackPoint(ToGlyphX(PackedX(p)), ToGlyphY(PackedY(p)));
}

void SCREENMAP::ToScreenPackedArray(uint32* points, int32 count) const {
  // A count of 65536 therefore converts nothing, and -1 converts 65535 points.
  int32 n = count & 0xFFFF;
  if (!points) return;
  for (int32 i = 0; i < n; ++i) points[i] = ToScreenPacked(points[i]);
}

void SCREENMAP::Fit(const IRECT& view, const IRECT& content, bool equal, int32 align,
                    bool flip, bool xFromY, double zoom) {
  const int64 vl = view.xmin, vt = view.ymin, vr = view.xmax, vb = view.ymax;
  const int64 cx0 = content.xmin, cy0 = content.ymin, cx1 = content.xmax, cy1 = content.ymax;

  double sy = FitScale(vb - vt, cy1 - cy0);
  double sx;
  if (xFromY) {
    sx = sy;
  } else {
    sx = FitScale(vr - vl, cx1 - cx0);
    if (equal) {
      double smaller = std::fabs(sx) < std::fabs(sy) ? sx : sy;
      sx = sy = smaller;
    }
  }
  // Zoom comes after the limits, so the final scale may lie outside 0.005 .. 7.
  sx *= zoom;
  sy *= zoom;

  int64 nearEdge = vt, farEdge = vb;  // where content ymin and ymax go
  if (flip) {
    sy = -sy;
    nearEdge = vb;
    farEdge = vt;
  }
  scaleX = sx;
  scaleY = sy;

  // Puts content xmin on the view's left edge: with vl = 10, cx0 = 100 and sx = 0.5 the origin is
  // -40, and glyph x 100 maps back to 10.
  originX = WrapAdd(vl, -int64(RoundInt(double(cx0) * sx)));
  originY = WrapAdd(nearEdge, -int64(RoundInt(double(cy0) * sy)));

  switch (align & 0x0F) {
    case kAlignRight:
      originX = WrapAdd(vr, -int64(RoundInt(double(cx1) * sx)));
      break;
    case kAlignHCenter:
      // Sets the content's middle on the view's middle: view 0 .. 200 and content 0 .. 100 at
      // scale 1 give (200 - 100) / 2 = 50.
      originX = static_cast<int32>((vl + vr - RoundInt(double(cx0 + cx1) * sx)) / 2);
      break;
    default:
      break;
  }
  switch (align & 0xF0) {
    case kAlignFar:
      originY = WrapAdd(farEdge, -int64(RoundInt(double(cy1) * sy)));
      break;
    case kAlignVCenter:
      originY = static_cast<int32>((vt + vb - RoundInt(double(cy0 + cy1) * sy)) / 2);
      break;
    default:
      break;
  }
}

int32 GlyphCellSize(int32 index) {
  static const int32 sizes[] = {16, 24, 32, 48, 64};
  return index >= 0 && index < 5 ? sizes[index] : 32;
}
