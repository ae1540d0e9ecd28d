// The overlap engine against the oracles on the URW base35 Nimbus Sans, in
// its OpenType (CFF) and its Type 1 form.
#include "tests/outline/overlap_fonts.h"

TEST(OverlapFonts, NimbusSansOpenType) { overlap_fonts::CheckFont(sysfiles::kNimbusSansOtf, "nimbus"); }

TEST(OverlapFonts, NimbusSansType1) { overlap_fonts::CheckFont(sysfiles::kNimbusSansPfb, "nimbus_t1"); }
