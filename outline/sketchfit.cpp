// Fitting a sketch into Bezier contours: straight segments become line
// nodes; each smooth run's spline is cut at its horizontal and vertical
// extremes, the pieces are grouped into stretches that keep one direction
// on both axes, and each stretch gets a least-squares cubic that is split
// where it strays from the spline. The work stays in sixteenths until the
// nodes are written.
#include <cmath>

#include "model/contour.h"
#include "model/curvefit.h"
#include "outline/sketch.h"

namespace {

// Deep enough for any stretch a sketch makes; a split that would go deeper
// takes the fit as it is.
constexpr int kMaxFitDepth = 48;

void AppendNode(CONTOUR* contour, uint16 header, const IPOINT* pts, int n) {
  const int M = contour->masters;
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = header;
  for (int j = 0; j < n; ++j) {
    const SPOINT p(SketchToUnits(pts[j].x), SketchToUnits(pts[j].y));
    for (int m = 0; m < M; ++m) node->Point(j, m, M) = p;
  }
  contour->AppendNodeRecord(node);
}

// Ends the recording of a path on every way out of a fit.
struct RECORDING_GUARD {
  ACCURATE_PATH& path;
  ~RECORDING_GUARD() { path.EndRecording(); }
};

double Distance(const PARAMPOINT& a, const PARAMPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::unique_ptr<CONTOUR> SKETCH::SketchToContour(int masters) {
  auto contour = std::make_unique<CONTOUR>(masters);
  contour->Init(masters);
  fit.recordedPieces.clear();
  const int n = Count();
  int r = -1;
  for (int i = 0; i < n; ++i) {
    const SKETCHPOINT& p = points[i];
    const IPOINT at(p.x, p.y);
    if (i == 0 || p.Starts()) {
      if (r >= 0) FitRun(r, i - 1, contour.get());
      r = -1;
      uint16 header = nMOVE;
      if (p.Tangent()) header |= nSMOOTH;
      if (p.Open()) header |= nOPEN;
      AppendNode(contour.get(), header, &at, 1);
    } else if (!p.Smooth()) {
      if (r < 0) {
        AppendNode(contour.get(), uint16(p.Tangent() ? (nLINE | nSMOOTH) : nLINE), &at, 1);
      } else {
        FitRun(r, i, contour.get());
        r = -1;
      }
    } else if (r < 0) {
      r = i - 1;
    }
  }
  if (r >= 0) FitRun(r, n - 1, contour.get());
  return contour;
}

void SKETCH::FitRun(int a, int e, CONTOUR* contour) {
  fit.pieces.clear();
  fit.pieceFlags.clear();
  fit.result.clear();
  const SKETCHPOINT& pe = points[e];
  const SKETCHPOINT& pa = points[a];
  const bool onStart = std::llabs(int64(pe.x) - pa.x) <= 3 && std::llabs(int64(pe.y) - pa.y) <= 3;
  const int E = pe.Corner() || (pe.Smooth() && !onStart) ? 0 : SKETCHFITWORK::kTangentAtEnd;
  for (int s = a; s < e; ++s) {
    fit.curve = BuildSegmentCurve(s, s + 1);
    fit.segmentFlags = (points[s].Corner() ? 0 : SKETCHFITWORK::kTangentAtStart) |
                       (s + 1 == e ? E : SKETCHFITWORK::kTangentAtEnd);
    fit.curve.FindExtremes(
        [this](double t0, double t1) {
          fit.pieces.push_back(fit.curve.Piece(t0, t1));
          const uint8 flags =
              uint8((t0 != 0.0 ? SKETCHFITWORK::kTangentAtStart
                               : (fit.segmentFlags & SKETCHFITWORK::kTangentAtStart)) |
                    (t1 != 1.0 ? SKETCHFITWORK::kTangentAtEnd
                               : (fit.segmentFlags & SKETCHFITWORK::kTangentAtEnd)));
          fit.pieceFlags.push_back(flags);
        },
        CURVE::kExtremesXY);
  }
  if (fit.pieces.empty()) {
    fit.pieces.push_back(CURVE());
    fit.pieceFlags.push_back(0);
  }
  // Stretches that keep one direction on both axes.
  const int np = int(fit.pieces.size());
  auto chord = [&](int i) {
    return IPOINT::Subtract(fit.pieces[i].p3, fit.pieces[i].p0);
  };
  int g = 0;
  int64 Dx = chord(0).x, Dy = chord(0).y;
  for (int i = 1; i < np; ++i) {
    const IPOINT c = chord(i);
    if (c.x * Dx < 0 || c.y * Dy < 0) {
      FitPieces(g, i - 1, 0.0, 1.0, 0);
      g = i;
      Dx = c.x, Dy = c.y;
    } else {
      Dx += c.x, Dy += c.y;
    }
  }
  FitPieces(g, np - 1, 0.0, 1.0, 0);
  const int nr = int(fit.result.size());
  for (int i = 0; i < nr; ++i) {
    const CURVE& c = fit.result[i];
    uint16 header = nCURVE | nSMOOTH;
    if (i + 1 == nr && pe.Corner()) header = nCURVE;
    const IPOINT pts[3] = {c.p3, c.p1, c.p2};
    AppendNode(contour, header, pts, 3);
  }
}

void SKETCH::FitPieces(int p, int q, double a, double b, int depth) {
  if (q < p) return;
  if (p == q) {
    fit.result.push_back(fit.pieces[p].Piece(a, b));
    return;
  }
  const CURVE S = fit.pieces[p].Tail(a);
  const CURVE Z = fit.pieces[q].Head(b);
  const int64 ex = int64(Z.p3.x) - S.p0.x, ey = int64(Z.p3.y) - S.p0.y;
  if (ex * ex + ey * ey < 3072) {
    fit.result.emplace_back(S.p0, S.p1, Z.p2, Z.p3);
    return;
  }
  IPOINT t0, t1;
  if (fit.pieceFlags[p] & SKETCHFITWORK::kTangentAtStart) t0 = IPOINT::Subtract(S.p1, S.p0);
  if (fit.pieceFlags[q] & SKETCHFITWORK::kTangentAtEnd) t1 = IPOINT::Subtract(Z.p2, Z.p3);

  // The stretch as a polyline, 40 steps a piece, and its running length.
  std::vector<PARAMPOINT>& line = fit.polyline;
  std::vector<double>& lengths = fit.lengths;
  line.clear();
  lengths.clear();
  line.push_back(PARAMPOINT{S.p0.x, S.p0.y, 0});
  double running = 0.0;
  auto addPiece = [&](const CURVE& c, int k) {
    PARAMPOINT pts[kMaxFlattenSteps + 2];
    pts[0] = PARAMPOINT{c.p0.x, c.p0.y, 0};
    const int written = c.FlattenWithParams(pts, kMaxFlattenSteps);
    for (int j = 1; j <= written; ++j) {
      PARAMPOINT pt = pts[j];
      pt.step += 40 * k;
      running += Distance(line.back(), pt);
      line.push_back(pt);
    }
    lengths.push_back(running);
  };
  addPiece(S, 0);
  for (int i = p + 1; i < q; ++i) addPiece(fit.pieces[i], i - p);
  addPiece(Z, q - p);
  const double L = running;

  CURVE fitted;
  {
    ACCURATE_PATH path;
    RECORDING_GUARD guard{path};
    path.StartRecording(DPOINT(S.p0.x, S.p0.y));
    path.AddCurveRecorded(S);
    for (int i = p + 1; i < q; ++i) path.AddCurveRecorded(fit.pieces[i]);
    path.AddCurveRecorded(Z);
    int recorded = 0;
    for (ACCURATE_CURVE_ITEM* it = path.first; it; it = it->next) ++recorded;
    fit.recordedPieces.push_back(recorded);
    fitted = path.FitCurveRefined(&t0, &t1, 40);
  }

  // Does the cubic stay within 25 sixteenths of the stretch?
  bool accepted = q == p + 1 && a > 0.5 && b < 0.5;
  double worstT = 0.5;
  if (!accepted && depth < kMaxFitDepth) {
    IPOINT out[kMaxFlattenSteps + 1];
    const int k = fitted.Flatten(out, kMaxFlattenSteps);
    const int last = int(line.size()) - 1;
    double worst = -1.0;
    accepted = true;
    for (int j = 0; j + 1 < k; ++j) {
      HITTEST h(out[j].x, out[j].y, 60);
      if (!fitted.HitTestNearest(&h, line.data(), last)) accepted = false;
      if (h.best > worst) {
        worst = h.best;
        worstT = h.t;
      }
    }
    if (accepted && worst >= 25.0 * 25.0) accepted = false;
  } else {
    accepted = true;
  }
  if (accepted) {
    fit.result.push_back(fitted);
    return;
  }

  // Split between the worst point and the middle.
  const double T = (worstT * L + 0.5 * L) / 2.0;
  const int pieces = q - p + 1;
  int M = -1;
  for (int i = 0; i < pieces; ++i)
    if (lengths[i] > T) {
      M = i;
      break;
    }
  if (M < 0) M = (q - p) / 2;
  const double C = M > 0 ? lengths[M - 1] : 0.0;
  const double span = lengths[M] - C;
  double O = span > 0.0 ? (T - C) / span : 0.0;
  if (M == 0) O = a + O * (1.0 - a);
  if (M == pieces - 1) O = b * O;
  if (O < 0.05) O = 0.0;
  if (O > 0.95) O = 1.0;
  const int m = p + M;
  if (O == 0.0) {
    if (m == p) {  // nothing would be cut off: take the whole first piece
      FitPieces(p, p, a, 1.0, depth + 1);
      FitPieces(p + 1, q, 0.0, b, depth + 1);
      return;
    }
    FitPieces(p, m - 1, a, 1.0, depth + 1);
    FitPieces(m, q, 0.0, b, depth + 1);
  } else if (O < 1.0) {
    FitPieces(p, m, a, O, depth + 1);
    FitPieces(m, q, O, b, depth + 1);
  } else {
    if (m == q) {  // nothing would be cut off: take the whole last piece
      FitPieces(p, q - 1, a, 1.0, depth + 1);
      FitPieces(q, q, 0.0, b, depth + 1);
      return;
    }
    FitPieces(p, m, a, 1.0, depth + 1);
    FitPieces(m + 1, q, 0.0, b, depth + 1);
  }
}
