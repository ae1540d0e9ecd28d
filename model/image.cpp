/*
 * Keeps one-bit pictures in padded rows, draws into and measures them, and converts them to and
 * from run-length packets in a byte stream. The pixel routines work through data, while buffer_ is
 * set only when the block is owned, so borrowed and owned pixels share the same code. Writing
 * packs an image into a temporary PACKEDIMAGE and sends its bytes out. Reading points a
 * PACKEDIMAGE at the stream's own bytes and unpacks them into a newly created image. Create
 * reports failure by throwing the int 2005, which ReadImage turns into a false return.
 */
#include "model/image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/bytestream.h"

namespace {

// Rounds a row up to whole 16-bit words: width 17 gives (17 + 15) / 16 = 2 words, or 4 bytes. Two
// sides can each be within the limit and still be refused together, as 32767 x 32767 needs 4096 *
// 32767 bytes. The outputs are written only on success.
bool SizeAllowed(int32 w, int32 h, int32* rowBytes, int32* size) {
  if (w < 0 || h < 0 || w > IMAGE::kMaxSide || h > IMAGE::kMaxSide) return false;
  int64 rb = ((int64(w) + 15) / 16) * 2;
  int64 total = rb * h;
  if (total > IMAGE::kMaxBytes) return false;
  *rowBytes = static_cast<int32>(rb);
  *size = static_cast<int32>(total);
  return true;
}

}  // namespace

// ---- IMAGE ----

IMAGE::~IMAGE() = default;

void IMAGE::Init() {
  (void)buffer_.release();  // forgotten, not freed
  data = nullptr;
  width = height = rowBytes = size = 0;
}

void IMAGE::Free() {
  buffer_.reset();
  // The buffer is already empty here, so Init has nothing to let go of. The qualified name
  // bypasses any override of Init.
  IMAGE::Init();
}

int32 IMAGE::SetSize(int32 w, int32 h) {
  int32 rb, sz;
  if (!SizeAllowed(w, h, &rb, &sz)) {
    // Zero dimensions keep the pixel routines from touching data, which may still point to a block
    // of another size.
    width = height = rowBytes = size = 0;
    return 0;
  }
  width = w;
  height = h;
  rowBytes = rb;
  size = sz;
  return size;
}

// The old pixels are freed first, so bits must not be the block this image already owns. Owned
// bits of a refused size are still taken over and freed later, with all dimensions 0.
void IMAGE::Attach(int32 w, int32 h, uint8* bits, int32 ownsBits) {
  Free();
  if (!bits) return;
  SetSize(w, h);
  data = bits;
  if (ownsBits) buffer_.reset(bits);
}

uint8* IMAGE::Create(int32 w, int32 h) {
  Free();
  int32 rb, sz;
  // Tested here because SetSize returns 0 both for a refused size, which must throw, and for an
  // empty picture such as 0 x 10, which is valid and returns null.
  if (!SizeAllowed(w, h, &rb, &sz)) {
    Init();
    throw 2005;
  }
  SetSize(w, h);
  if (size == 0) return nullptr;  // an empty picture needs no pixels
  HEAPBYTES bits(static_cast<uint8*>(std::malloc(size_t(size))));
  if (!bits) {
    Init();
    throw 2005;
  }
  // Fresh pixels are background, so a picture that is only partly decoded
  // shows blank where its data ended.
  std::memset(bits.get(), 0xFF, size_t(size));
  buffer_ = std::move(bits);
  data = buffer_.get();
  return data;
}

// The copy owns its pixels even when the source only borrows them. A source with dimensions but no
// data gives an all-background copy.
void IMAGE::CopyTo(IMAGE* dst) const {
  if (!dst || dst == this) return;
  dst->Free();
  dst->Create(width, height);
  if (dst->data && data && size > 0) std::memcpy(dst->data, data, size_t(size));
}

void IMAGE::MoveTo(IMAGE* dst) {
  if (!dst || dst == this) return;
  dst->buffer_ = std::move(buffer_);  // dst's own pixels go
  // Moving the buffer leaves the block at its address, so data stays valid. Borrowed pixels stay
  // borrowed, as the buffer moved is then null.
  dst->data = data;
  dst->width = width;
  dst->height = height;
  dst->rowBytes = rowBytes;
  dst->size = size;
  IMAGE::Init();
}

bool IMAGE::IsBackground(int32 x, int32 y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !data) return true;
  // With rowBytes 4, pixel (10, 2) is byte 2 * 4 + 1 = 9 and bit 0x80 >> 2 = 0x20.
  return (data[int64(y) * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

void IMAGE::SetBit(int32 x, int32 y, bool value) {
  if (x < 0 || y < 0 || x >= width || y >= height || !data) return;
  uint8& b = data[int64(y) * rowBytes + x / 8];
  uint8 bit = uint8(0x80 >> (x % 8));
  if (value) b |= bit;
  else b &= uint8(~bit);
}

void IMAGE::Fill(bool value) {
  if (data && size > 0) std::memset(data, value ? 0xFF : 0x00, size_t(size));
}

void IMAGE::FillSpan(int32 x0, int32 y, int32 x1, bool value) {
  if (!data || y < 0 || y >= height || width <= 0) return;
  if (x1 > width - 1) x1 = width - 1;
  if (x0 > width - 1) x0 = width - 1;
  if (x0 < 0) x0 = 0;
  if (x1 < 0) x1 = 0;
  if (x1 < x0) return;
  uint8* row = data + int64(y) * rowBytes;
  for (int32 x = x0; x <= x1;) {
    int32 byte = x / 8;
    int32 first = x % 8;
    int32 last = (x1 / 8 == byte) ? x1 % 8 : 7;
    // The left shift trims the bits after the last pixel and the right shift those before the
    // first. Filling 3..12 uses 0x1F in byte 0 and 0xF8 in byte 1.
    uint8 mask = uint8((0xFF >> first) & (0xFF << (7 - last)));
    if (value) row[byte] |= mask;
    else row[byte] &= uint8(~mask);
    x = (byte + 1) * 8;
  }
}

void IMAGE::Invert() {
  if (!data) return;
  for (int32 i = 0; i < size; ++i) data[i] = uint8(~data[i]);
}

void IMAGE::GetInkBounds(int32* left, int32* top, int32* right, int32* bottom) const {
  int32 l = 32767, t = 32767, r = -32767, b = -32767;
  if (data && width > 0 && height > 0) {
    const int32 fullBytes = width / 8;
    // For width 10 a row has 2 bytes, one full byte and 2 remaining bits, so the last mask is
    // 0x3F.
    const int32 restBits = width % 8;
    // Padding bits at the end of a row count as background.
    const uint8 lastMask = restBits ? uint8(0xFF >> restBits) : 0;
    // Rows are ANDed together byte by byte, so a bit stays set only where its column is background
    // in every row. Left and right then come from one scan of this single row.
    std::vector<uint8> columns(size_t(rowBytes), 0xFF);
    for (int32 y = 0; y < height; ++y) {
      const uint8* row = data + int64(y) * rowBytes;
      bool ink = false;
      for (int32 i = 0; i < rowBytes; ++i) {
        uint8 v = row[i];
        // Whole padding bytes are blanked too: width 8 still has a 2-byte row, and byte 1 holds no
        // pixels.
        if (i > fullBytes || (i == fullBytes && restBits == 0)) v = 0xFF;
        else if (i == fullBytes) v |= lastMask;
        if (v != 0xFF) ink = true;
        columns[size_t(i)] &= v;
      }
      if (ink) {
        // 32767 can serve as the unset mark because sides stop at kMaxSide, which makes 32766 the
        // last possible row.
        if (t == 32767) t = y;
        b = y;
      }
    }
    for (int32 x = 0; x < width; ++x) {
      if (!(columns[size_t(x / 8)] & (0x80 >> (x % 8)))) {
        if (l == 32767) l = x;
        r = x;
      }
    }
  }
  if (left) *left = l;
  if (top) *top = t;
  if (right) *right = r;
  if (bottom) *bottom = b;
}

namespace {

// Eight source bits starting at bit position pos of a row (bits outside
// [0, limit) read as 0), most significant bit first.
uint8 SourceByte(const uint8* row, int64 pos, int64 limit) {
  uint8 out = 0;
  // An aligned byte that lies fully inside the row is taken whole; other positions are assembled
  // bit by bit.
  if (pos >= 0 && pos % 8 == 0 && pos + 8 <= limit) return row[pos / 8];
  for (int k = 0; k < 8; ++k) {
    int64 p = pos + k;
    if (p < 0 || p >= limit) continue;
    if (row[p / 8] & (0x80 >> (p % 8))) out |= uint8(0x80 >> k);
  }
  return out;
}

}  // namespace

void IMAGE::Blit(IMAGE* dst, int32 x, int32 y, int32 w, int32 h, const IMAGE* src, int32 sx,
                 int32 sy, uint32 rop) {
  if (!dst || !src || !dst->data || !src->data) return;
  if (rop != kSrcCopy && rop != kSrcAnd && rop != kSrcPaint && rop != kSrcInvert) return;
  // The clipping sums are done in 64 bits so that extreme arguments cannot overflow.
  int64 X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  // Cutting a negative source start shifts the destination by the same amount: sx -3, x 5, w 10
  // becomes sx 0, x 8, w 7.
  if (SX < 0) {
    X -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    Y -= SY;
    H += SY;
    SY = 0;
  }
  // This step only raises SX, so the source start fixed above stays non-negative.
  if (X < 0) {
    SX -= X;
    W += X;
    X = 0;
  }
  if (Y < 0) {
    SY -= Y;
    H += Y;
    Y = 0;
  }
  if (W > src->width - SX) W = src->width - SX;
  if (W > dst->width - X) W = dst->width - X;
  if (H > src->height - SY) H = src->height - SY;
  if (H > dst->height - Y) H = dst->height - Y;
  if (W <= 0 || H <= 0) return;

  for (int64 r = 0; r < H; ++r) {
    const uint8* srow = src->data + (SY + r) * src->rowBytes;
    uint8* drow = dst->data + (Y + r) * dst->rowBytes;
    const int64 firstByte = X / 8, lastByte = (X + W - 1) / 8;
    for (int64 db = firstByte; db <= lastByte; ++db) {
      int64 lo = db * 8 > X ? db * 8 : X;                         // first dst bit
      int64 hi = db * 8 + 7 < X + W - 1 ? db * 8 + 7 : X + W - 1;  // last dst bit
      // Selects the bits of this byte inside the rectangle: X 5 and W 6 cover bits 5..10, giving
      // 0x07 in byte 0 and 0xE0 in byte 1.
      uint8 mask = uint8((0xFF >> (lo - db * 8)) & (0xFF << (7 - (hi - db * 8))));
      // The source position of the destination byte's first bit may lie before the row or past its
      // end. Those bits read as 0 and are discarded by the mask.
      uint8 s = SourceByte(srow, db * 8 - X + SX, src->width);
      uint8 d = drow[db];
      uint8 res;
      switch (rop) {
        case kSrcCopy: res = s; break;
        case kSrcAnd: res = uint8(d & s); break;
        case kSrcPaint: res = uint8(d | s); break;
        default: res = uint8(d ^ s); break;
      }
      drow[db] = uint8((d & ~mask) | (res & mask));
    }
  }
}

// ---- PACKEDIMAGE ----

namespace {

// A literal packet is a header of count - 1 followed by its bytes, at most 128 of them: 300 bytes
// become packets of 128, 128 and 44 with headers 127, 127 and 43.
void FlushLiterals(std::vector<uint8>& out, const uint8* bytes, int64 start, int64 count) {
  while (count > 0) {
    int64 n = count > 128 ? 128 : count;
    out.push_back(uint8(n - 1));
    out.insert(out.end(), bytes + start, bytes + start + n);
    start += n;
    count -= n;
  }
}

}  // namespace

PACKEDIMAGE::PACKEDIMAGE(const IMAGE* image) {
  if (!image) return;
  width = image->width;
  height = image->height;
  if (width == 0 && height == 0) return;
  const uint8* in = image->data;
  const int64 n = in ? image->size : 0;
  try {
    std::vector<uint8> out;
    out.reserve(size_t(n / 4 > 16 ? n / 4 : 16));
    int64 litStart = 0, litCount = 0;
    int64 pos = 0;
    while (pos < n) {
      int64 run = 1;
      while (pos + run < n && in[pos + run] == in[pos]) ++run;
      // Runs of 1 or 2 bytes join the pending literals, since a repeat packet takes 2 bytes itself
      // and would split the literal packet around it.
      if (run < 3) {
        if (litCount == 0) litStart = pos;
        litCount += run;
        pos += run;
        continue;
      }
      // Pending literals precede the run in the image, so they must be written first.
      FlushLiterals(out, in, litStart, litCount);
      litCount = 0;
      int64 left = run;
      // A run of 260 gives two packets of 129 and leaves 2 bytes, too few for a repeat packet.
      while (left > 128) {
        out.push_back(0x80);  // 129 copies
        out.push_back(in[pos]);
        left -= 129;
      }
      if (left >= 3) {
        // The header is negative and Unpack takes 1 - header copies: 5 copies are stored as -4.
        out.push_back(uint8(int8(1 - left)));
        out.push_back(in[pos]);
        left = 0;
      }
      pos += run - left;
      if (left > 0 && pos + left == n) {
        // A short tail of the run at the very end becomes a literal packet.
        FlushLiterals(out, in, pos, left);
        pos += left;
      }
      // Otherwise those 1 or 2 bytes are scanned again as the next run.
    }
    FlushLiterals(out, in, litStart, litCount);
    // At least one byte is requested, so an image without pixel bytes still gets a non-null data
    // pointer and can be unpacked to its dimensions.
    HEAPBYTES block(static_cast<uint8*>(std::malloc(out.size() ? out.size() : 1)));
    if (!block) return;
    if (!out.empty()) std::memcpy(block.get(), out.data(), out.size());
    buffer_ = std::move(block);
    data = buffer_.get();
    length = static_cast<int32>(out.size());
  } catch (const std::bad_alloc&) {
    // Running out of memory leaves the dimensions set but no data.
    buffer_.reset();
    data = nullptr;
    length = 0;
  }
}

PACKEDIMAGE::~PACKEDIMAGE() = default;

void PACKEDIMAGE::Attach(int32 w, int32 h, uint8* bytes, int32 len) {
  buffer_.reset();
  width = w;
  height = h;
  data = bytes;
  length = bytes && len > 0 ? len : 0;
}

void PACKEDIMAGE::Unpack(IMAGE* image) const {
  if (!image || !data) return;
  image->Create(width, height);
  uint8* out = image->data;
  const int64 size = out ? image->size : 0;
  int64 o = 0, i = 0;
  while (i < length) {
    int8 header = static_cast<int8>(data[i]);
    if (header >= 0) {
      int64 n = int64(header) + 1;
      // A packet must fit both the remaining input and the remaining image. Decoding stops at the
      // first that does not, and the rest keeps the background from Create.
      if (i + 1 + n > length || o + n > size) break;
      std::memcpy(out + o, data + i + 1, size_t(n));
      o += n;
      i += 1 + n;
    } else {
      int64 n = 1 - int64(header);
      if (i + 2 > length || o + n > size) break;
      std::memset(out + o, data[i + 1], size_t(n));
      o += n;
      i += 2;
    }
  }
}

void PACKEDIMAGE::WriteImage(const IMAGE* image, BYTESTREAM* s) {
  if (!s) return;
  if (!image) {
    s->PutInt(0);
    s->PutInt(0);
    s->PutInt(0);
    return;
  }
  PACKEDIMAGE packed(image);
  s->PutInt(image->width);
  s->PutInt(image->height);
  // A failed packing is stored as length 0, which reads back as a blank picture of the same size.
  s->PutInt(packed.data ? packed.length : 0);
  if (packed.data && packed.length > 0) s->PutBytes(packed.data, packed.length);
}

bool PACKEDIMAGE::ReadImage(IMAGE* image, BYTESTREAM* s) {
  if (!s) return false;
  int32 w = s->GetInt();
  int32 h = s->GetInt();
  int32 len = s->GetInt();
  if (image) image->Free();
  const int64 left = s->data ? int64(s->size) - s->Length() : 0;
  int32 rb, sz;
  if (s->Overrun() || len < 0 || len > left || w < 0 || h < 0 || w > IMAGE::kMaxSide ||
      h > IMAGE::kMaxSide || !SizeAllowed(w, h, &rb, &sz)) {
    s->overrun = true;
    return false;
  }
  PACKEDIMAGE packed;
  // The packed bytes are borrowed from the stream, so they must stay in place until Unpack has
  // finished.
  packed.Attach(w, h, s->cur, len);
  try {
    if (image && packed.data) packed.Unpack(image);
  } catch (int) {
    if (image) image->Free();
    s->overrun = true;
    return false;
  }
  // Skips the declared length even if decoding stopped early or image is null, so the next record
  // is read from its own start.
  s->cur += len;
  return true;
}
