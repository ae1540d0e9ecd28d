// Helpers of the native file tests: scratch files and raw record building.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/base.h"

namespace nativetest {

// A file name in a private scratch folder, removed with the object.
class ScratchFile {
 public:
  // The process id and a counter shared by every object in the process keep files apart even when
  // tests ask for the same name: two calls with "a.qgf" end in "_0_a.qgf" and "_1_a.qgf" if they
  // come first. Only the name is made here; the file appears when something writes to it.
  explicit ScratchFile(const std::string& name) {
    static int counter = 0;
    path = testing::TempDir() + "kvqgf_" + std::to_string(::getpid()) + "_" +
           std::to_string(counter++) + "_" + name;
  }
  ~ScratchFile() { std::remove(path.c_str()); }
  const char* c_str() const { return path.c_str(); }
  std::string path;
};

// A file that cannot be opened gives an empty vector rather than an error, so to a caller a
// missing file and an empty one look alike.
inline std::vector<uint8> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteAll(const std::string& path, const std::vector<uint8>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds record sequences byte by byte, independent of the writer.
struct Bytes {
  std::vector<uint8> b;
  Bytes& U8(int v) {
    b.push_back(uint8(v));
    return *this;
  }
  // Low byte first, and bits above 16 are dropped: 0x1234 becomes 34 12, and -1 becomes FF FF.
  Bytes& U16(int v) {
    b.push_back(uint8(v));
    b.push_back(uint8(v >> 8));
    return *this;
  }
  Bytes& U32(uint32 v) {
    U16(int(v & 0xFFFF));
    return U16(int(v >> 16));
  }
  Bytes& Raw(const std::vector<uint8>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  Bytes& Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // A payload of 65536 bytes or more sets the top bit of the tag and adds a third word with the
  // high half of the length. For tag 2001 (0x07D1) and 70000 bytes (0x11170) the words are 0x87D1,
  // 0x1170 and 1. Tags must therefore stay below 0x8000.
  Bytes& Record(int tag, const std::vector<uint8>& payload) {
    if (payload.size() < 65536) {
      U16(tag).U16(int(payload.size()));
    } else {
      U16(tag | 0x8000).U16(int(payload.size() & 0xFFFF)).U16(int(payload.size() >> 16));
    }
    return Raw(payload);
  }
  Bytes& Record(int tag) { return Record(tag, {}); }
  Bytes& Short(int tag, int v) { return Record(tag, {uint8(v), uint8(v >> 8)}); }
  // The 8 + 4 + 32 bytes written here add up to the 44 that ParseRecords skips, so the two must
  // change together.
  Bytes& QGFHeader() {
    const uint8 h[8] = {0x1A, 'Q', 'Z', 'V', '1', '0', 3, 0};
    b.insert(b.end(), h, h + 8);
    U32(44);
    b.insert(b.end(), 32, 0);
    return *this;
  }
};

// One record of a file: its tag and payload.
struct Rec {
  int32 tag;
  std::vector<uint8> payload;
};

// The records of QGF bytes after the 44-byte header, framed independently
// of the stream classes.
inline std::vector<Rec> ParseRecords(const std::vector<uint8>& bytes) {
  // Parsing stops without a sign at the first record that does not fit, so cut input gives the
  // whole records before the cut.
  std::vector<Rec> out;
  size_t at = 44;
  while (at + 4 <= bytes.size()) {
    uint32 tag = uint32(bytes[at] | (bytes[at + 1] << 8));
    uint64 n = uint32(bytes[at + 2] | (bytes[at + 3] << 8));
    at += 4;
    if (tag & 0x8000) {
      if (at + 2 > bytes.size()) break;
      n |= uint64(bytes[at] | (bytes[at + 1] << 8)) << 16;
      at += 2;
      tag &= 0x7FFF;
    }
    if (at + n > bytes.size()) break;
    out.push_back(Rec{int32(tag),
                      std::vector<uint8>(bytes.begin() + long(at), bytes.begin() + long(at + n))});
    at += n;
  }
  return out;
}

inline std::vector<uint8> Serialize(const std::vector<Rec>& records) {
  Bytes b;
  b.QGFHeader();
  for (const Rec& r : records) b.Record(r.tag, r.payload);
  return b.b;
}

inline std::vector<int32> Tags(const std::vector<Rec>& records) {
  std::vector<int32> tags;
  for (const Rec& r : records) tags.push_back(r.tag);
  return tags;
}

// A Type 1 charstring number, as the structured payloads store them.
inline void PutNumber(std::vector<uint8>& out, int32 v) {
  // Shortest form first: 100 becomes the byte 239; 1000 leaves 892 after taking off 108, giving
  // 250 and 124; -200 leaves 92, giving 251 and 92.
  if (v >= -107 && v <= 107) {
    out.push_back(uint8(v + 139));
  } else if (v >= 108 && v <= 1131) {
    out.push_back(uint8(((v - 108) >> 8) + 247));
    out.push_back(uint8((v - 108) & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(uint8(((-v - 108) >> 8) + 251));
    out.push_back(uint8((-v - 108) & 0xFF));
  } else {
    // Values beyond 1131 on either side take five bytes, high byte first: 2000 becomes 255, 0, 0,
    // 7, 208.
    out.push_back(255);
    out.push_back(uint8(uint32(v) >> 24));
    out.push_back(uint8(uint32(v) >> 16));
    out.push_back(uint8(uint32(v) >> 8));
    out.push_back(uint8(v));
  }
}

}  // namespace nativetest
