// Bounds-checked cursor for reading binary formats, and a growing writer.
// Every read checks what is left without overflow; a failed read sets a
// sticky error flag and yields zero, so a parser can read a record and test
// ok() once.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

// The 64 bits of an IEEE double, and back: how every stored double is kept.
inline uint64 DoubleBits(double d) {
  uint64 bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}
inline double DoubleFromBits(uint64 bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Doubles stored little-endian (the native file's form).
inline double GetF64LE(const uint8* p) {
  return DoubleFromBits(uint64(GetU32LE(p)) | (uint64(GetU32LE(p + 4)) << 32));
}
inline void PutF64LE(uint8* p, double d) {
  const uint64 bits = DoubleBits(d);
  PutU32LE(p, uint32(bits));
  PutU32LE(p + 4, uint32(bits >> 32));
}

class BinReader {
 public:
  BinReader() = default;
  BinReader(const uint8* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return pos_ <= size_ ? size_ - pos_ : 0; }
  const uint8* Data() const { return data_; }
  const uint8* Here() const { return data_ + pos_; }

  // True when n bytes remain; otherwise marks the reader failed.
  bool Need(size_t n) {
    if (!ok_ || n > Left()) {
      ok_ = false;
      return false;
    }
    return true;
  }
  bool Seek(size_t pos) {
    if (pos > size_) {
      ok_ = false;
      return false;
    }
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) { return Need(n) ? (pos_ += n, true) : false; }

  // A reader over [offset, offset + length) of this one; failed when that
  // range does not lie inside.
  BinReader Sub(size_t offset, size_t length) const {
    BinReader r;
    if (offset > size_ || length > size_ - offset) {
      r.ok_ = false;
      return r;
    }
    return BinReader(data_ + offset, length);
  }

  uint8 U8() { return Need(1) ? data_[pos_++] : 0; }
  int8 I8() { return static_cast<int8>(U8()); }
  uint16 U16BE() { return Need(2) ? (pos_ += 2, GetU16BE(data_ + pos_ - 2)) : 0; }
  int16 I16BE() { return static_cast<int16>(U16BE()); }
  uint32 U24BE() { return Need(3) ? (pos_ += 3, GetU24BE(data_ + pos_ - 3)) : 0; }
  uint32 U32BE() { return Need(4) ? (pos_ += 4, GetU32BE(data_ + pos_ - 4)) : 0; }
  int32 I32BE() { return static_cast<int32>(U32BE()); }
  uint16 U16LE() { return Need(2) ? (pos_ += 2, GetU16LE(data_ + pos_ - 2)) : 0; }
  int16 I16LE() { return static_cast<int16>(U16LE()); }
  uint32 U32LE() { return Need(4) ? (pos_ += 4, GetU32LE(data_ + pos_ - 4)) : 0; }
  int32 I32LE() { return static_cast<int32>(U32LE()); }
  uint64 U64BE() {
    const uint64 high = U32BE();
    return (high << 32) | U32BE();
  }
  double F64LE() { return Need(8) ? (pos_ += 8, GetF64LE(data_ + pos_ - 8)) : 0.0; }
  float F32LE() {
    const uint32 bits = U32LE();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  bool Bytes(void* dst, size_t n) {
    if (!Need(n)) return false;
    if (n) std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  const uint8* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

class BinWriter {
 public:
  std::vector<uint8>& Buffer() { return buf_; }
  const std::vector<uint8>& Buffer() const { return buf_; }
  size_t Pos() const { return buf_.size(); }

  void U8(uint8 v) { buf_.push_back(v); }
  void U16BE(uint16 v) { buf_.push_back(uint8(v >> 8)), buf_.push_back(uint8(v)); }
  void I16BE(int16 v) { U16BE(static_cast<uint16>(v)); }
  void U32BE(uint32 v) { U16BE(uint16(v >> 16)), U16BE(uint16(v)); }
  void I32BE(int32 v) { U32BE(static_cast<uint32>(v)); }
  void U16LE(uint16 v) { buf_.push_back(uint8(v)), buf_.push_back(uint8(v >> 8)); }
  void I16LE(int16 v) { U16LE(static_cast<uint16>(v)); }
  void U32LE(uint32 v) { U16LE(uint16(v)), U16LE(uint16(v >> 16)); }
  void I32LE(int32 v) { U32LE(static_cast<uint32>(v)); }
  void U64BE(uint64 v) { U32BE(uint32(v >> 32)), U32BE(uint32(v)); }
  void F64LE(double v) {
    uint8 b[8];
    PutF64LE(b, v);
    Bytes(b, 8);
  }
  void Bytes(const void* p, size_t n) {
    const uint8* b = static_cast<const uint8*>(p);
    buf_.insert(buf_.end(), b, b + n);
  }
  void Zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
  // Patches a big-endian field written earlier.
  void PatchU16BE(size_t at, uint16 v) { PutU16BE(&buf_[at], v); }
  void PatchU32BE(size_t at, uint32 v) { PutU32BE(&buf_[at], v); }
  void PatchU16LE(size_t at, uint16 v) { PutU16LE(&buf_[at], v); }
  void PatchU32LE(size_t at, uint32 v) { PutU32LE(&buf_[at], v); }

 private:
  std::vector<uint8> buf_;
};

// One list of a record's fields drives both reading and writing. The list is
// a template over the direction,
//   template <class IO, class R> void Fields(IO& io, R& r) { io.U16(r.a); io.F64(r.b); }
// walked with BinFieldsIn over a BinReader (each field assigned from the
// stored width, converted as by static_cast) or with BinFieldsOut over a
// BinWriter (each field stored at its width). An array field stands for that
// many fields of its kind; Bytes is a fixed field of N bytes (text fields
// hold their own zero padding). BigEndian picks the byte order.
#define KORVANE_BINFIELD_ARRAYS(CONST) \
  template <class T, size_t N>         \
  void I16(CONST T(&v)[N]) {           \
    for (auto& x : v) I16(x);          \
  }                                    \
  template <class T, size_t N>         \
  void U16(CONST T(&v)[N]) {           \
    for (auto& x : v) U16(x);          \
  }                                    \
  template <class T, size_t N>         \
  void I32(CONST T(&v)[N]) {           \
    for (auto& x : v) I32(x);          \
  }                                    \
  template <class T, size_t N>         \
  void F64(CONST T(&v)[N]) {           \
    for (auto& x : v) F64(x);          \
  }

template <bool BigEndian>
class BinFieldsIn {
 public:
  explicit BinFieldsIn(BinReader& r) : r_(r) {}
  template <class T> void U8(T& v) { v = static_cast<T>(r_.U8()); }
  template <class T> void I16(T& v) { v = static_cast<T>(BigEndian ? r_.I16BE() : r_.I16LE()); }
  template <class T> void U16(T& v) { v = static_cast<T>(BigEndian ? r_.U16BE() : r_.U16LE()); }
  template <class T> void I32(T& v) { v = static_cast<T>(BigEndian ? r_.I32BE() : r_.I32LE()); }
  template <class T> void U32(T& v) { v = static_cast<T>(BigEndian ? r_.U32BE() : r_.U32LE()); }
  template <class T> void U64(T& v) {
    static_assert(BigEndian, "no little-endian 64-bit field yet");
    v = static_cast<T>(r_.U64BE());
  }
  template <class T> void F64(T& v) {
    static_assert(!BigEndian, "no big-endian double yet");
    v = static_cast<T>(r_.F64LE());
  }
  template <class T>
  void F32(T& v) {
    static_assert(!BigEndian, "no big-endian float yet");
    v = static_cast<T>(r_.F32LE());
  }
  template <class T, size_t N>
  void Bytes(T (&v)[N]) {
    static_assert(sizeof(T) == 1, "a byte field");
    r_.Bytes(v, N);
  }
  KORVANE_BINFIELD_ARRAYS()

 private:
  BinReader& r_;
};

template <bool BigEndian>
class BinFieldsOut {
 public:
  explicit BinFieldsOut(BinWriter& w) : w_(w) {}
  template <class T> void U8(const T& v) { w_.U8(static_cast<uint8>(v)); }
  template <class T> void I16(const T& v) { BigEndian ? w_.I16BE(int16(v)) : w_.I16LE(int16(v)); }
  template <class T> void U16(const T& v) { BigEndian ? w_.U16BE(uint16(v)) : w_.U16LE(uint16(v)); }
  template <class T> void I32(const T& v) { BigEndian ? w_.I32BE(int32(v)) : w_.I32LE(int32(v)); }
  template <class T> void U32(const T& v) { BigEndian ? w_.U32BE(uint32(v)) : w_.U32LE(uint32(v)); }
  template <class T> void U64(const T& v) {
    static_assert(BigEndian, "no little-endian 64-bit field yet");
    w_.U64BE(uint64(v));
  }
  template <class T> void F64(const T& v) {
    static_assert(!BigEndian, "no big-endian double yet");
    w_.F64LE(double(v));
  }
  template <class T, size_t N>
  void Bytes(const T (&v)[N]) {
    static_assert(sizeof(T) == 1, "a byte field");
    w_.Bytes(v, N);
  }
  KORVANE_BINFIELD_ARRAYS(const)

 private:
  BinWriter& w_;
};

#undef KORVANE_BINFIELD_ARRAYS
