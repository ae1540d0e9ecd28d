// The fontio round trips (fontio_roundtrip.h) over the URW base35 fonts as PFB files, every second
// from the second.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, Urw35Type1Part1) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::Urw35(sysfiles::URW::kPfb), 1));
}
