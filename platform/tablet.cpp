/*
 * Keeps one shared tablet state and converts unit pressure to the brushes' integer scale.
 */
#include "platform/tablet.h"

#include <cmath>

TABLETSTATE& TabletState() {
  static TABLETSTATE state;
  return state;
}

int TabletPressureFromUnit(double pressure) {
  if (!(pressure > 0)) return 0;  // also NaN
  if (pressure >= 1) return kTabletFullPressure;
  // Rounds to the nearest step, with halves going down: 1.5 steps give ceil(1.0) = 1.
  return int(std::ceil(pressure * kTabletFullPressure - 0.5));
}
