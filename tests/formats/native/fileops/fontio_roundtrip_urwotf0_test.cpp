// The fontio round trips (fontio_roundtrip.h) over the URW base35 OpenType CFF fonts, every second
// from the first.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, Urw35OpenTypePart0) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::Urw35(sysfiles::URW::kOtf), 0));
}
