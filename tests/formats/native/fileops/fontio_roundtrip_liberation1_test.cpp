// The fontio round trips (fontio_roundtrip.h) over the Liberation 2 fonts, every second from the
// second.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, Liberation2Part1) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::Liberation2(), 1));
}
