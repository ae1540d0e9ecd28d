// The fontio round trips (fontio_roundtrip.h) over the DejaVu fonts of fonts-dejavu-core, every
// second from the second.
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, DejaVuPart1) {
  fontiort::RoundTripAll(fontiort::Half(sysfiles::DejaVuCore(), 1));
}
