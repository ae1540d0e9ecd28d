// Bounds-checked cursor for reading binary formats, and a growing writer.
// Every read checks what is left without overflow; a failed read sets a
// sticky error flag and yields zero, so a parser can read a record and test
// ok() once.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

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
