// The fontio round trips (fontio_roundtrip.h) over the Noto fonts: the
// three of fonts-noto-mono, and the collections of fonts-noto-cjk, whose
// fonts of 65535 glyphs are refused (the first font of each collection:
// reading one takes half a minute, and every font of them has the same
// glyph count).
#include "fontio_roundtrip.h"

TEST(FontioRoundTrip, NotoMono) { fontiort::RoundTripAll(sysfiles::NotoMonoFamily()); }

TEST(FontioRoundTrip, NotoCjkCollectionsAreRefused) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  const auto collections = sysfiles::NotoCjk();
  ASSERT_EQ(collections.size(), 4u);
  for (const std::string& c : collections) fontiort::RoundTrip(c, dir, 0);
}
