// The fontio round trips (fontio_roundtrip.h) over the Liberation 2 fonts, every second from the
// first.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, Liberation2Part0) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::Liberation2(), 0));
}
