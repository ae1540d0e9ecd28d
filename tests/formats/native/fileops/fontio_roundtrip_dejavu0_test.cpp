// The fontio round trips (fontio_roundtrip.h) over the DejaVu fonts of fonts-dejavu-core, every
// second from the first.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, DejaVuPart0) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::DejaVuCore(), 0));
}
