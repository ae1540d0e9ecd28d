/*
 * Writes a filled PCLTRECORD to a stream, reads it back and compares the two field by field, then
 * repeats the read on shortened copies of the bytes and the write on a buffer that is too small.
 * Sample supplies the record and Same the comparison.
 */
#include "model/pcl.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/bytestream.h"

namespace {

PCLTRECORD Sample() {
  PCLTRECORD p;
  p.fontNumber = 0x80000000u;
  // The extremes matter here: 65535 and 40000 exceed a signed 16-bit range, while the weight and
  // width below are negative.
  p.pitch = 65535;
  p.xHeight = 1100;
  p.style = 0x3FF;
  p.typeFamily = 0xF123;
  p.capHeight = 40000;
  p.symbolSet = 277;
  // Exactly 16 characters fill the field, so no terminator is copied.
  std::memcpy(p.typeface, "Korvane Sans Bld", 16);
  for (int i = 0; i < 8; ++i) p.characterComplement[i] = uint8(0xF0 | i);
  std::memcpy(p.fileName, "KVSB00", 6);
  p.strokeWeight = -7;
  p.widthType = -2;
  p.serifStyle = 0xC5;
  return p;
}

bool Same(const PCLTRECORD& a, const PCLTRECORD& b) {
  return a.fontNumber == b.fontNumber && a.pitch == b.pitch && a.xHeight == b.xHeight &&
         a.style == b.style && a.typeFamily == b.typeFamily && a.capHeight == b.capHeight &&
         a.symbolSet == b.symbolSet && !std::memcmp(a.typeface, b.typeface, 16) &&
         !std::memcmp(a.characterComplement, b.characterComplement, 8) &&
         !std::memcmp(a.fileName, b.fileName, 6) && a.strokeWeight == b.strokeWeight &&
         a.widthType == b.widthType && a.serifStyle == b.serifStyle;
}

TEST(Pcl, BodyRoundTripAndCuts) {
  PCLTRECORD p = Sample();
  BYTESTREAM w(8);
  w.growable = 1;
  EXPECT_TRUE(p.Write(&w));
  std::vector<uint8> body(w.data, w.data + w.Length());
  // Resident flag only, as the four-byte form; the raw fields follow.
  EXPECT_EQ(body[0], 255);
  EXPECT_EQ(body[1], 0x80);

  BYTESTREAM r;
  r.Attach(body.data(), int32(body.size()));
  PCLTRECORD back;
  EXPECT_TRUE(back.Read(&r));
  EXPECT_TRUE(Same(back, p));
  EXPECT_EQ(r.Length(), int32(body.size()));

  for (size_t cut = 0; cut < body.size(); ++cut) {
    // A heap block of exactly the cut length lets a memory checker catch a read past the end; one
    // byte is asked for at cut 0 because malloc(0) may return null.
    uint8* copy = static_cast<uint8*>(std::malloc(cut ? cut : 1));
    std::memcpy(copy, body.data(), cut);
    BYTESTREAM c;
    c.Attach(copy, int32(cut));
    PCLTRECORD q;
    EXPECT_FALSE(q.Read(&c)) << cut;
    // A failed read must leave the record at its defaults, with no half-filled fields.
    EXPECT_TRUE(Same(q, PCLTRECORD())) << cut;
    std::free(copy);
  }
}

TEST(Pcl, WriteIntoAFullStreamReportsIt) {
  // The text and complement fields alone need 16 + 8 + 6 = 30 bytes.
  uint8 buf[10] = {};
  BYTESTREAM s;
  s.Attach(buf, sizeof buf);
  EXPECT_FALSE(Sample().Write(&s));
}

}  // namespace
