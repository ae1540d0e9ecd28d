// Hint overlap tests of hint replacement.
#pragma once

// Each interval is ordered (lo, hi) first; when lo_a < lo_b the intervals
// overlap when lo_b < hi_a, otherwise when lo_a < hi_b. Touching intervals
// do not overlap.
bool IntervalsOverlap(int a1, int a2, int b1, int b2);
