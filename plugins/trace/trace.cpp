// The tracing plug-in: "Trace" turns the request's 1-bit picture (clear
// bits are ink, rows from the top) into outlines with libpotrace and hands
// each node back through the request's addNode, in pixel units with y up.
#include <potracelib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formats/tracer.h"
#include "model/heapbytes.h"
#include "model/image.h"

namespace {

constexpr int kWordBits = 8 * int(sizeof(potrace_word));

bool Ink(const IMAGE* image, int x, int y) {
  return (image->data[static_cast<long>(y) * image->rowBytes + x / 8] & (0x80 >> (x % 8))) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Trace(TRACEREQUEST* request) {
  if (!request || !request->image || !request->addNode) return 1;
  const IMAGE* image = request->image;
  const int w = image->width, h = image->height;
  if (w <= 0 || h <= 0 || !image->data || image->rowBytes < (w + 7) / 8 ||
      static_cast<long>(image->rowBytes) * h > image->size)
    return 1;
  potrace_bitmap_t bitmap{};
  bitmap.w = w;
  bitmap.h = h;
  bitmap.dy = (w + kWordBits - 1) / kWordBits;
  const HEAPARRAY<potrace_word> map(
      static_cast<potrace_word*>(std::calloc(size_t(bitmap.dy) * size_t(h), sizeof(potrace_word))));
  if (!map) return 1;
  bitmap.map = map.get();
  // potrace's line 0 is the bottom row.
  for (int y = 0; y < h; ++y) {
    potrace_word* line = bitmap.map + static_cast<long>(h - 1 - y) * bitmap.dy;
    for (int x = 0; x < w; ++x)
      if (Ink(image, x, y)) line[x / kWordBits] |= potrace_word(1) << (kWordBits - 1 - x % kWordBits);
  }
  potrace_param_t* param = potrace_param_default();
  if (!param) return 1;
  // Specks of at most this many pixels are dropped.
  param->turdsize = request->tolerance > 0 ? request->tolerance : 0;
  // Lines only: no corner is smoothed into a curve.
  param->alphamax = request->curveMode == kTraceLinesAndCurves ? 1.0 : 0.0;
  param->opticurve = request->curveMode == kTraceLinesAndCurves ? 1 : 0;
  param->opttolerance = request->curveFit > 0 ? double(request->curveFit) * 0.2 : 0.2;
  potrace_state_t* state = potrace_trace(param, &bitmap);
  potrace_param_free(param);
  if (!state || state->status != POTRACE_STATUS_OK) {
    potrace_state_free(state);
    return 1;
  }
  const double s = request->scale > 0 ? request->scale : 1.0;
  auto emit = [request, s](int type, const potrace_dpoint_t* p, int points) {
    double xy[6];
    for (int j = 0; j < points; ++j) {
      xy[2 * j] = p[j].x * s;
      xy[2 * j + 1] = p[j].y * s;
    }
    request->addNode(request->result, type, xy, points);
  };
  for (potrace_path_t* path = state->plist; path; path = path->next) {
    const potrace_curve_t& curve = path->curve;
    const int n = curve.n;
    if (n <= 0) continue;
    auto corner = [&curve, n](int i) { return curve.tag[(i + n) % n] == POTRACE_CORNER; };
    // A corner segment runs from the middle of one edge over its vertex to
    // the middle of the next; between two corners that middle point lies on
    // a straight edge and is left out, so a polygon keeps only its vertices.
    const int last = n - 1;
    emit(kTracedMove, corner(last) ? &curve.c[last][1] : &curve.c[last][2], 1);
    if (corner(last) && !corner(0)) emit(kTracedLine, &curve.c[last][2], 1);
    for (int i = 0; i < n; ++i) {
      const potrace_dpoint_t* c = curve.c[i];
      if (!corner(i)) {
        emit(kTracedCurve, c, 3);
      } else if (i != last) {
        emit(kTracedLine, &c[1], 1);
        if (!corner(i + 1)) emit(kTracedLine, &c[2], 1);
      }
    }
  }
  potrace_state_free(state);
  return 0;
}
