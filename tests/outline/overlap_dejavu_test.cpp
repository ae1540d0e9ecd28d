// The overlap engine against the oracles on DejaVu Sans (TrueType:
// quadratic contours, composites flattened).
#include "tests/outline/overlap_fonts.h"

TEST(OverlapFonts, DejaVuSans) { overlap_fonts::CheckFont(sysfiles::kDejaVuSans, "dejavu"); }
