// Big-endian cursors over the data of Mac font resources ('FOND', 'BLND',
// 'NFNT'). The reader is bounded by the data it was given: a read past the
// end answers 0 (an empty string) and leaves the cursor failed, so a walk
// over a damaged table stops at the first entry that does not fit. The
// writer appends to a growing block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

class BE_READER {
 public:
  BE_READER(const uint8* data, size_t size, size_t pos = 0)
      : data_(data), size_(size), pos_(pos), ok_(pos <= size) {}

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  // True when n more bytes lie inside the data (and nothing failed yet).
  bool Has(size_t n) const { return ok_ && n <= size_ - pos_; }
  void Seek(size_t pos) {
    if (pos > size_) ok_ = false;
    else pos_ = pos;
  }
  void Skip(size_t n) {
    if (!Has(n)) ok_ = false;
    else pos_ += n;
  }
  uint8 U8() {
    if (!Has(1)) return Fail<uint8>();
    return data_[pos_++];
  }
  uint16 U16() {
    if (!Has(2)) return Fail<uint16>();
    uint16 v = uint16(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  int16 S16() { return int16(U16()); }
  uint32 U32() {
    if (!Has(4)) return Fail<uint32>();
    uint32 v = uint32(data_[pos_]) << 24 | uint32(data_[pos_ + 1]) << 16 |
               uint32(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
    pos_ += 4;
    return v;
  }
  int32 S32() { return int32(U32()); }
  // A length byte and that many characters.
  std::string Counted() {
    size_t n = U8();
    if (!Has(n)) return Fail<std::string>();
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  // A counted string followed by a zero byte when its total length is odd.
  std::string PaddedCounted() {
    std::string s = Counted();
    if (ok_ && (s.size() + 1) % 2 != 0) Skip(1);
    return s;
  }

 private:
  template <typename T>
  T Fail() {
    ok_ = false;
    return T();
  }
  const uint8* data_;
  size_t size_;
  size_t pos_;
  bool ok_;
};

class BE_WRITER {
 public:
  void U8(uint8 v) { out_.push_back(v); }
  void U16(uint16 v) {
    out_.push_back(uint8(v >> 8));
    out_.push_back(uint8(v));
  }
  void S16(int16 v) { U16(uint16(v)); }
  void U32(uint32 v) {
    U16(uint16(v >> 16));
    U16(uint16(v));
  }
  void Bytes(const uint8* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  // Texts of more than 255 characters are cut to 255.
  void Counted(const std::string& s) {
    size_t n = s.size() < 255 ? s.size() : 255;
    U8(uint8(n));
    Bytes(reinterpret_cast<const uint8*>(s.data()), n);
  }
  void PaddedCounted(const std::string& s) {
    Counted(s);
    if (((s.size() < 255 ? s.size() : 255) + 1) % 2 != 0) U8(0);
  }
  void PadEven() {
    if (out_.size() % 2 != 0) U8(0);
  }
  void Put16At(size_t pos, uint16 v) {
    out_[pos] = uint8(v >> 8);
    out_[pos + 1] = uint8(v);
  }
  size_t Size() const { return out_.size(); }
  std::vector<uint8>& Data() { return out_; }

 private:
  std::vector<uint8> out_;
};
