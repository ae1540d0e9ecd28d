// Least-squares fitting of a run of points with a chain of cubic curves:
// chord-length parameters, control-point distances along fixed end tangents,
// a few Newton reparameterisations, and splitting at the worst point when
// the error stays above the tolerance. Used by the stroke engine and by the
// approximation of drawn runs.
//
// The tolerance is a squared distance in the points' units (30.0 allows
// about 5.5 units). Every fitted cubic is rounded to integers and sent to
// the sink's CurveTo; nothing else is sent (the caller starts and ends the
// contour).
#pragma once

#include "model/geometry.h"
#include "model/iterator.h"

// Fits points[0 .. count - 1] (count at least 2), with the end tangents
// taken from the first and the last two points.
void FitPointRun(const DPOINT* points, int count, double tolerance, CONTOUR_ITERATOR* sink);

// Fits points[first .. last] with the given end tangents: t1 points from
// points[first] into the run, t2 from points[last] back into it. Only their
// directions count; a zero tangent puts that handle on its end point.
void FitPointSpan(const DPOINT* points, int first, int last, DPOINT t1, DPOINT t2,
                  double tolerance, CONTOUR_ITERATOR* sink);
