/*
 * Checks the one-bit image class and its run-length packed form against hand-worked bytes, random
 * data and truncated input. Pixels sit most significant bit first in padded rows, and a set bit
 * means background, so a fresh image is all 0xFF and ink is a clear bit. Pack and Unpack push raw
 * byte blocks through PACKEDIMAGE so that packets can be compared directly, while Written produces
 * the stream form, with dimensions and length ahead of the packed bytes. The blit test recomputes
 * each destination bit with a plain model that reads through Bit.
 */
#include "model/image.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/bytestream.h"

namespace {

std::vector<uint8> Pack(const std::vector<uint8>& bytes) {
  // An image whose pixel block is exactly these bytes (an odd count is
  // shorter than any real row; the coder only looks at size).
  std::vector<uint8> copy = bytes;
  IMAGE img;
  img.Attach(int32(bytes.size()) * 8, 1, copy.data(), 0);
  // Set by hand so that the coder reads exactly the vector's bytes; a size rounded up to a whole
  // padded row would run past the end of copy for an odd count.
  img.size = int32(bytes.size());
  PACKEDIMAGE p(&img);
  EXPECT_TRUE(p.owns());
  // The packed bytes belong to p, so they are copied out before p goes out of scope.
  return std::vector<uint8>(p.data, p.data + p.length);
}

// The caller has to supply the unpacked length, because the packets do not carry it; it becomes
// the width of a single row at eight pixels per byte.
std::vector<uint8> Unpack(const std::vector<uint8>& packed, int32 bytes) {
  std::vector<uint8> copy = packed;
  PACKEDIMAGE p;
  p.Attach(bytes * 8, 1, copy.data(), int32(copy.size()));
  IMAGE img;
  p.Unpack(&img);
  // Row padding can make the image larger than asked, so the size is a lower bound and just the
  // requested bytes are returned.
  EXPECT_GE(img.size, bytes);
  return std::vector<uint8>(img.data, img.data + bytes);
}

std::vector<uint8> Concat(std::initializer_list<std::vector<uint8>> parts) {
  std::vector<uint8> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A control byte n below 0x80 is followed by n + 1 literal bytes; from 0x80 up, the next byte is
// repeated 257 - n times. So 300 white bytes become 129 + 129 + 42, the last from 0xD7 = 215. Runs
// count from three equal bytes: of 131 sevens, two are left after the full packet and join the
// literal, while of 132 three are left and form their own 0xFE packet.
TEST(PackedImage, PacketForms) {
  struct Case {
    const char* what;
    std::vector<uint8> in, packed;
  } cases[] = {
      {"300 white bytes", std::vector<uint8>(300, 0xFF), {0x80, 0xFF, 0x80, 0xFF, 0xD7, 0xFF}},
      {"run then other", {0x41, 0x41, 0x41, 0x42}, {0xFE, 0x41, 0x00, 0x42}},
      {"130 then other", Concat({std::vector<uint8>(130, 7), {9}}), {0x80, 7, 0x01, 7, 9}},
      {"131 then other", Concat({std::vector<uint8>(131, 7), {9}}), {0x80, 7, 0x02, 7, 7, 9}},
      {"132 then other", Concat({std::vector<uint8>(132, 7), {9}}), {0x80, 7, 0xFE, 7, 0x00, 9}},
      {"130 at the end", std::vector<uint8>(130, 7), {0x80, 7, 0x00, 7}},
      {"two and two", {1, 1, 2, 2}, {0x03, 1, 1, 2, 2}},
      {"literal, run, literal", {1, 2, 3, 3, 3, 4}, {0x01, 1, 2, 0xFE, 3, 0x00, 4}},
      {"exactly 129", std::vector<uint8>(129, 0), {0x80, 0}},
      {"exactly 3", {5, 5, 5, 6, 6, 6}, {0xFE, 5, 0xFE, 6}},
  };
  // Both directions are checked against the same table, so a matching mistake in coder and decoder
  // cannot cancel out.
  for (const Case& c : cases) {
    EXPECT_EQ(Pack(c.in), c.packed) << c.what;
    EXPECT_EQ(Unpack(c.packed, int32(c.in.size())), c.in) << c.what;
  }
  // Literal runs longer than 128 bytes split into packets of 128.
  std::vector<uint8> lit(300);
  // Neighbouring values differ by 7 or 8 modulo 256, so no repeat packet interrupts the literal.
  for (size_t i = 0; i < lit.size(); ++i) lit[i] = uint8(i * 7 + (i / 2));
  for (size_t i = 1; i < lit.size(); ++i)
    if (lit[i] == lit[i - 1]) lit[i] ^= 0x55;
  std::vector<uint8> packed = Pack(lit);
  // 300 bytes split into 128 + 128 + 44, each with one control byte, which gives 303. The control
  // bytes lie at 0, 129 and 258 and hold the count less one.
  ASSERT_EQ(packed.size(), 303u);
  EXPECT_EQ(packed[0], 127);
  EXPECT_EQ(packed[129], 127);
  EXPECT_EQ(packed[258], 43);
  EXPECT_EQ(Unpack(packed, 300), lit);
}

TEST(PackedImage, RandomImagesRoundTrip) {
  std::mt19937 rng(7);
  for (int iter = 0; iter < 300; ++iter) {
    // Either side may come out as 0, so images without pixels go through the round trip as well.
    int32 w = int32(rng() % 90), h = int32(rng() % 40);
    IMAGE img;
    img.Create(w, h);
    // Mix runs of every length with noise.
    for (int32 i = 0; i < img.size;) {
      // One draw in four allows runs up to 300, past the 129 limit of a packet; the others give 1
      // to 4 bytes, around the threshold of three where literals turn into runs.
      int32 run = int32(rng() % (rng() % 4 == 0 ? 300 : 4)) + 1;
      uint8 v = uint8(rng() % 3 == 0 ? rng() : (rng() % 2 ? 0xFF : 0));
      for (int32 k = 0; k < run && i < img.size; ++k) img.data[i++] = v;
    }
    PACKEDIMAGE p(&img);
    IMAGE back;
    p.Unpack(&back);
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    ASSERT_EQ(back.size, img.size);
    for (int32 i = 0; i < img.size; ++i) ASSERT_EQ(back.data[i], img.data[i]) << iter << " " << i;
  }
}

TEST(PackedImage, DamagedDataNeverLeavesItsBuffers) {
  // Every prefix of a packed image and packets that overflow the image.
  std::vector<uint8> in = Concat({std::vector<uint8>(200, 3), {1, 2, 3}, std::vector<uint8>(5, 9)});
  std::vector<uint8> packed = Pack(in);
  // The packed form is ten bytes, so the cuts fall between packets, between a control byte and its
  // value, and inside the literal 1 2 3. The output keeps its 208 bytes because its size comes
  // from the dimensions.
  for (size_t cut = 1; cut <= packed.size(); ++cut) {
    std::vector<uint8> prefix(packed.begin(), packed.begin() + cut);
    std::vector<uint8> out = Unpack(prefix, int32(in.size()));
    ASSERT_EQ(out.size(), in.size());
  }
  // A repeat of 129 into a 2-byte image stops decoding; the image stays blank.
  std::vector<uint8> over = {0x80, 0x00};
  PACKEDIMAGE p;
  p.Attach(16, 1, over.data(), 2);
  IMAGE img;
  p.Unpack(&img);
  EXPECT_EQ(img.data[0], 0xFF);
  EXPECT_EQ(img.data[1], 0xFF);
  // A literal whose bytes are missing is not copied.
  std::vector<uint8> shortLit = {0x00, 0x11, 0x05, 0x22};
  p.Attach(32, 1, shortLit.data(), 4);
  p.Unpack(&img);
  EXPECT_EQ(img.data[0], 0x11);
  EXPECT_EQ(img.data[1], 0xFF);
}

TEST(Image, BitsAndSpans) {
  IMAGE img;
  img.Create(20, 3);
  // 20 pixels need three bytes, but the row takes four; the spare bits are the padding that later
  // checks watch.
  EXPECT_EQ(img.rowBytes, 4);
  EXPECT_EQ(img.size, 12);
  img.Fill(false);
  EXPECT_FALSE(img.IsBackground(0, 0));
  // Coordinates outside the image read as background even though every stored bit is now ink, and
  // writes there are ignored.
  EXPECT_TRUE(img.IsBackground(-1, 0));
  EXPECT_TRUE(img.IsBackground(20, 0));
  EXPECT_TRUE(img.IsBackground(0, 3));
  img.SetBit(-1, 0, true);
  img.SetBit(20, 1, true);
  img.SetBit(0, 3, true);
  for (int i = 0; i < img.size; ++i) EXPECT_EQ(img.data[i], 0);
  img.SetBit(9, 1, true);
  // Row 1 starts at byte 4 and x = 9 is the second bit of its second byte, hence byte 5 and 0x80
  // >> 1 = 0x40.
  EXPECT_EQ(img.data[5], 0x40);
  EXPECT_TRUE(img.IsBackground(9, 1));
  img.SetBit(9, 1, false);
  EXPECT_EQ(img.data[5], 0);

  // The arguments are left, row and right, with both ends included; a right end below the left one
  // is an empty span.
  img.FillSpan(5, 0, 2, true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(img.data[i], 0);
  // Both ends are clipped to the width, so the padding in bytes 2 and 3 must stay 0.
  img.FillSpan(-4, 0, 1000, true);
  EXPECT_EQ(img.data[0], 0xFF);
  EXPECT_EQ(img.data[1], 0xFF);
  EXPECT_EQ(img.data[2], 0xF0);  // bits 16..19 only
  EXPECT_EQ(img.data[3], 0x00);
  img.FillSpan(3, 2, 12, true);
  // Pixels 3 to 12 of row 2 cover the low five bits of byte 8 and the high five of byte 9.
  EXPECT_EQ(img.data[8], 0x1F);
  EXPECT_EQ(img.data[9], 0xF8);
  img.FillSpan(4, 2, 10, false);
  // Clearing 4 to 10 leaves pixel 3 in byte 8 and pixels 11 and 12 in byte 9, which pins both ends
  // as inclusive.
  EXPECT_EQ(img.data[8], 0x10);
  EXPECT_EQ(img.data[9], 0x18);
  img.FillSpan(0, 7, 5, true);  // outside: nothing
  img.Invert();
  // Unlike the span fill, Invert flips whole bytes, padding included.
  EXPECT_EQ(img.data[3], 0xFF);
  EXPECT_EQ(img.data[8], 0xEF);
}

TEST(Image, InkBounds) {
  IMAGE img;
  img.Create(21, 10);
  int32 l, t, r, b;
  img.GetInkBounds(&l, &t, &r, &b);
  // Without ink the bounds come back inverted, minimum above maximum, so a caller can recognise
  // the empty case.
  EXPECT_EQ(l, 32767);
  EXPECT_EQ(t, 32767);
  EXPECT_EQ(r, -32767);
  EXPECT_EQ(b, -32767);
  // Clear padding bits are not ink.
  for (int32 y = 0; y < 10; ++y) img.data[y * img.rowBytes + 3] = 0x00;
  img.data[2] = 0xFB;  // bits 16..20 in use: 0xF8 stays set, 0x04 is padding
  img.GetInkBounds(&l, &t, &r, &b);
  EXPECT_EQ(l, 32767);
  img.SetBit(3, 7, false);
  img.GetInkBounds(&l, &t, &r, &b);
  // A single ink pixel gives equal left and right, so the bounds are inclusive.
  EXPECT_EQ(l, 3);
  EXPECT_EQ(t, 7);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(b, 7);
  img.SetBit(20, 2, false);
  img.SetBit(0, 9, false);
  img.GetInkBounds(&l, &t, &r, &b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(r, 20);
  EXPECT_EQ(b, 9);
}

// Reads the raw bit without a range check, so x may run into the padding up to rowBytes * 8, which
// IsBackground would report as background. The caller keeps x and y inside the buffer.
bool Bit(const IMAGE& img, int32 x, int32 y) {
  return (img.data[y * img.rowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST(Image, BlitMatchesPixelByPixel) {
  std::mt19937 rng(11);
  // The last entry is not one of the four operations; the blit must leave the destination alone
  // for it.
  const uint32 rops[] = {IMAGE::kSrcCopy, IMAGE::kSrcAnd, IMAGE::kSrcPaint, IMAGE::kSrcInvert,
                         0x123456};
  for (int iter = 0; iter < 400; ++iter) {
    IMAGE src, dst;
    src.Create(int32(rng() % 40) + 1, int32(rng() % 12) + 1);
    dst.Create(int32(rng() % 40) + 1, int32(rng() % 12) + 1);
    for (int32 i = 0; i < src.size; ++i) src.data[i] = uint8(rng());
    for (int32 i = 0; i < dst.size; ++i) dst.data[i] = uint8(rng());
    IMAGE before;
    before.CopyFrom(&dst);
    // The ranges reach past every edge of both images and include zero and negative extents, so
    // clipping on the destination and on the source are exercised together.
    int32 x = int32(rng() % 50) - 10, y = int32(rng() % 16) - 4;
    int32 w = int32(rng() % 50) - 3, h = int32(rng() % 16) - 2;
    int32 sx = int32(rng() % 50) - 10, sy = int32(rng() % 16) - 4;
    uint32 rop = rops[rng() % 5];
    IMAGE::Blit(&dst, x, y, w, h, &src, sx, sy, rop);
    // Padding bits included: outside the rectangle nothing changes.
    for (int32 yy = 0; yy < dst.height; ++yy)
      for (int32 xx = 0; xx < dst.rowBytes * 8; ++xx) {
        bool d = Bit(before, xx, yy);
        bool expect = d;
        int32 i = xx - x, j = yy - y;
        int32 px = sx + i, py = sy + j;
        // A pixel changes only if it lies in the destination, in the rectangle and, after the
        // shift to sx and sy, in the source. Clipping the source must not move the remaining
        // pixels.
        if (xx < dst.width && i >= 0 && i < w && j >= 0 && j < h && px >= 0 && py >= 0 &&
            px < src.width && py < src.height && rop != 0x123456) {
          bool s = Bit(src, px, py);
          if (rop == IMAGE::kSrcCopy) expect = s;
          else if (rop == IMAGE::kSrcAnd) expect = d && s;
          else if (rop == IMAGE::kSrcPaint) expect = d || s;
          else expect = d != s;
        }
        ASSERT_EQ(Bit(dst, xx, yy), expect) << iter << " at " << xx << "," << yy;
      }
  }
  IMAGE a;
  a.Create(8, 8);
  // A null source and a source without pixels both leave the destination as it was.
  IMAGE::Blit(&a, 0, 0, 8, 8, nullptr, 0, 0, IMAGE::kSrcCopy);
  IMAGE empty;
  IMAGE::Blit(&a, 0, 0, 8, 8, &empty, 0, 0, IMAGE::kSrcCopy);
  EXPECT_EQ(a.data[0], 0xFF);
}

TEST(Image, CreateRefusesAbsurdSizes) {
  IMAGE img;
  // Starts from a filled image, so that a refused size is seen to drop the old pixels too and not
  // leave them with mismatched dimensions.
  img.Create(10, 10);
  const std::pair<int32, int32> bad[] = {
      {-1, 5}, {5, -1}, {IMAGE::kMaxSide + 1, 1}, {1, 100000}, {32767, 32767}, {INT32_MAX, INT32_MAX}};
  for (auto [w, h] : bad) {
    int thrown = 0;
    try {
      img.Create(w, h);
    } catch (int e) {
      thrown = e;
    }
    EXPECT_EQ(thrown, 2005) << w << "x" << h;
    EXPECT_EQ(img.data, nullptr);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.size, 0);
  }
  // SetSize answers an unusable size with 0 and does not throw. For 17 by 3 it gives 3 rows of 4
  // bytes.
  EXPECT_EQ(img.SetSize(-3, 4), 0);
  EXPECT_EQ(img.SetSize(17, 3), 12);
  EXPECT_EQ(img.rowBytes, 4);
}

TEST(Image, CopyAndMove) {
  IMAGE a, b, c;
  a.Create(12, 2);
  a.SetBit(5, 1, false);
  a.CopyTo(&b);
  EXPECT_EQ(b.width, 12);
  EXPECT_FALSE(b.IsBackground(5, 1));
  EXPECT_NE(b.data, a.data);
  c.Create(3, 3);
  uint8* moved = a.data;
  a.MoveTo(&c);  // c's own pixels are released (ASan would report a leak)
  // The same pointer shows that the buffer changed hands without a copy; the source is emptied so
  // that it cannot free the pixels a second time.
  EXPECT_EQ(c.data, moved);
  EXPECT_TRUE(c.owns());
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.width, 0);
  c.Free();
  EXPECT_EQ(c.data, nullptr);
}

std::vector<uint8> Written(const IMAGE* img) {
  BYTESTREAM s(16);
  s.growable = 1;
  PACKEDIMAGE::WriteImage(img, &s);
  // The reader must find this number right after the image, which proves that it consumed the body
  // to the byte.
  s.PutInt(4242);  // what follows the body
  return std::vector<uint8>(s.data, s.data + s.Length());
}

TEST(PackedImage, BodyRoundTripAndCuts) {
  IMAGE img;
  img.Create(37, 11);
  for (int32 i = 0; i < img.size; ++i) img.data[i] = uint8(i % 5 == 0 ? i : 0xFF);
  std::vector<uint8> body = Written(&img);
  {
    BYTESTREAM r;
    r.Attach(body.data(), int32(body.size()));
    IMAGE back;
    EXPECT_TRUE(PACKEDIMAGE::ReadImage(&back, &r));
    EXPECT_EQ(r.GetInt(), 4242);
    EXPECT_FALSE(r.Overrun());
    ASSERT_EQ(back.size, img.size);
    EXPECT_EQ(0, std::memcmp(back.data, img.data, size_t(img.size)));
  }
  // Cut before the end of the image body: refused without reading past the cut.
  size_t bodyEnd = body.size() - 5;  // 4242 takes 5 bytes
  for (size_t cut = 0; cut < bodyEnd; ++cut) {
    // Each prefix gets a heap block of its own length, so a memory checker can notice a read
    // beyond the cut. A zero cut still allocates one byte to have a valid pointer.
    uint8* copy = static_cast<uint8*>(std::malloc(cut ? cut : 1));
    std::memcpy(copy, body.data(), cut);
    BYTESTREAM r;
    r.Attach(copy, int32(cut));
    IMAGE back;
    EXPECT_FALSE(PACKEDIMAGE::ReadImage(&back, &r)) << cut;
    EXPECT_TRUE(r.Overrun()) << cut;
    EXPECT_EQ(back.data, nullptr);
    std::free(copy);
  }
  // Empty and absent images.
  IMAGE none;
  std::vector<uint8> e = Written(&none);
  // The three zeros for width, height and packed length take one byte each, 139. The rest is the
  // trailing 4242 as 255 and four bytes, high byte first: 0x1092.
  EXPECT_EQ(e, (std::vector<uint8>{139, 139, 139, 255, 0, 0, 0x10, 0x92}));
  EXPECT_EQ(Written(nullptr), e);
  BYTESTREAM r;
  r.Attach(e.data(), int32(e.size()));
  IMAGE back;
  // An empty body is a success with no pixels; the return value, not the data pointer, tells it
  // from a refused one.
  EXPECT_TRUE(PACKEDIMAGE::ReadImage(&back, &r));
  EXPECT_EQ(back.data, nullptr);
  EXPECT_EQ(r.GetInt(), 4242);
}

TEST(PackedImage, HostileBodiesAreRefused) {
  struct Case {
    int32 w, h, len;
  } cases[] = {
      {100000, 10, 0},     // too wide
      {10, -5, 0},         // negative
      {32767, 32767, 0},   // too many pixels
      {8, 8, -1},          // negative length
      {8, 8, 1000},        // longer than the stream
  };
  for (const Case& c : cases) {
    BYTESTREAM s(16);
    s.growable = 1;
    s.PutInt(c.w);
    s.PutInt(c.h);
    s.PutInt(c.len);
    // Four bytes follow the header, so a length of 1000 cannot be met by the stream.
    s.PutBytes("\x00\x01\x02\x03", 4);
    std::vector<uint8> body(s.data, s.data + s.Length());
    BYTESTREAM r;
    r.Attach(body.data(), int32(body.size()));
    IMAGE img;
    EXPECT_FALSE(PACKEDIMAGE::ReadImage(&img, &r)) << c.w << " " << c.h << " " << c.len;
    // A refused header also marks the stream as overrun, so a caller that checks just the stream
    // still notices.
    EXPECT_TRUE(r.Overrun());
    EXPECT_EQ(img.data, nullptr);
  }
}

}  // namespace
