#include "model/bytestream.h"

#include <cstdlib>
#include <cstring>

BYTESTREAM::BYTESTREAM(int32 bytes) { Create(bytes); }

BYTESTREAM::~BYTESTREAM() = default;

void BYTESTREAM::Create(int32 bytes) {
  Free();
  if (bytes < 0) bytes = 0;
  buffer_.reset(static_cast<uint8*>(std::malloc(bytes > 0 ? size_t(bytes) : 1)));
  data = cur = buffer_.get();
  size = data ? bytes : 0;
  overrun = false;
}

void BYTESTREAM::Attach(const uint8* buffer, int32 length) {
  Free();
  // Readers attach constant data. A growable stream copies an attached buffer
  // into one of its own before writing (see GrowTo); only a fixed stream
  // writes in place, and its caller attaches writable memory for that.
  data = cur = const_cast<uint8*>(buffer);
  size = buffer && length > 0 ? length : 0;
  overrun = false;
}

void BYTESTREAM::Detach() {
  (void)buffer_.release();  // the caller has taken it over
  data = cur = nullptr;
  size = 0;
  overrun = false;
}

void BYTESTREAM::Free() {
  buffer_.reset();
  data = cur = nullptr;
  overrun = false;
}

void BYTESTREAM::Grow(uint32 n) { GrowTo(int64(Length()) + n); }

void BYTESTREAM::EnsureSize(int32 total) { GrowTo(total); }

// Room for `need` bytes from the start, with 512 to spare. A buffer that is
// not ours is copied into one that is, never reallocated. When the buffer
// cannot grow it stays as it was and the puts that do not fit report overrun.
void BYTESTREAM::GrowTo(int64 need) {
  if (need < Cap()) return;
  int64 newSize = need + 512;
  if (newSize > INT32_MAX) return;
  int32 offset = Length();
  if (buffer_) {
    if (!ReallocBlock(buffer_, size_t(newSize))) return;
  } else {
    HEAPBYTES block(static_cast<uint8*>(std::malloc(size_t(newSize))));
    if (!block) return;
    if (data && Cap() > 0) std::memcpy(block.get(), data, size_t(Cap()));
    buffer_ = std::move(block);
  }
  data = buffer_.get();
  cur = data + offset;
  size = static_cast<int32>(newSize);
}

void BYTESTREAM::PutByte(uint8 b) {
  if (growable) Grow(1);
  if (Left() < 1) {
    overrun = true;
    return;
  }
  *cur++ = b;
}

void BYTESTREAM::PutBytes(const void* p, int32 n) {
  if (n <= 0) return;
  if (growable) Grow(uint32(n));
  if (Left() < n) {
    overrun = true;
    cur = data + Cap();
    return;
  }
  if (p) std::memcpy(cur, p, size_t(n));
  else std::memset(cur, 0, size_t(n));
  cur += n;
}

int BYTESTREAM::EncodeInt(int32 v, uint8* out) {
  uint32 a = v < 0 ? 0u - uint32(v) : uint32(v);
  if (a <= 107) {
    out[0] = uint8(v + 139);
    return 1;
  }
  if (a <= 1131) {
    uint32 m = a - 108;
    out[0] = uint8(m / 256 + (v > 0 ? 247 : 251));
    out[1] = uint8(m % 256);
    return 2;
  }
  out[0] = 255;
  PutU32BE(out + 1, uint32(v));
  return 5;
}

void BYTESTREAM::PutInt(int32 v) {
  uint8 bytes[5];
  int n = EncodeInt(v, bytes);
  if (growable) Grow(uint32(n));
  if (Left() < n) {
    overrun = true;
    return;
  }
  std::memcpy(cur, bytes, size_t(n));
  cur += n;
}

void BYTESTREAM::PutString(const char* s) {
  size_t len = s ? std::strlen(s) : 0;
  if (len > size_t(INT32_MAX)) {  // cannot be represented in the stream
    overrun = true;
    return;
  }
  PutInt(int32(len));
  if (len > 0) PutBytes(s, int32(len));
}

uint8 BYTESTREAM::GetByte() {
  if (Left() < 1) {
    overrun = true;
    return 0;
  }
  return *cur++;
}

void BYTESTREAM::GetBytes(void* p, int32 n) {
  if (n <= 0) return;
  int64 left = Left();
  int64 take = left < n ? (left > 0 ? left : 0) : n;
  if (p) {
    if (take > 0) std::memcpy(p, cur, size_t(take));
    if (take < n) std::memset(static_cast<uint8*>(p) + take, 0, size_t(n - take));
  }
  if (take < n) overrun = true;
  if (take > 0) cur += take;
}

int32 BYTESTREAM::GetInt() {
  int64 left = Left();
  if (left < 1) {
    overrun = true;
    return 0;
  }
  uint8 b0 = cur[0];
  int need = b0 < 247 ? 1 : b0 < 255 ? 2 : 5;
  if (left < need) {
    // A value cut short: nothing of it is trusted and the rest reads as 0.
    overrun = true;
    cur = data + Cap();
    return 0;
  }
  const uint8* p = cur;
  cur += need;
  if (b0 < 32) return b0;
  if (b0 <= 246) return int32(b0) - 139;
  if (b0 <= 250) return (int32(b0) - 247) * 256 + p[1] + 108;
  if (b0 <= 254) return -(int32(b0) - 251) * 256 - p[1] - 108;
  return GetI32BE(p + 1);
}

void BYTESTREAM::GetString(char* dest, int32 capacity) {
  if (capacity < 0) dest = nullptr;  // no room even for the terminator
  if (dest) std::memset(dest, 0, size_t(capacity) + 1);
  int32 n = GetInt();
  if (n <= 0) return;
  int64 left = Left();
  int64 avail = left < n ? (left > 0 ? left : 0) : n;
  if (dest) {
    int64 copy = avail < capacity ? avail : capacity;
    if (copy > 0) std::memcpy(dest, cur, size_t(copy));
  }
  if (avail < n) overrun = true;
  if (avail > 0) cur += avail;
}
