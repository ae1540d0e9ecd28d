// The fontio round trips (fontio_roundtrip.h) over the URW base35 fonts as PFB files, every second
// from the first.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, Urw35Type1Part0) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::Urw35(sysfiles::URW::kPfb), 0));
}
