// The forks of a MacBinary file: the base that records where a fork lies,
// and the raw fork held as one block of bytes.
#pragma once

#include <vector>

#include "converter/formats/bytestream.h"

class FORK {
 public:
  FORK() = default;
  virtual ~FORK() = default;
  FORK(const FORK&) = delete;
  FORK& operator=(const FORK&) = delete;

  // The base records where the fork lies.
  virtual void Read(STREAM_HOLDER* stream, uint32 offset, uint32 length) {
    stream_ = stream;
    offset_ = offset;
    length_ = length;
  }
  // Writes the fork at offset and reports its length.
  virtual void Write(STREAM_HOLDER* stream, uint32 offset, uint32* outLength) {
    stream_ = stream;
    offset_ = offset;
    *outLength = 0;
  }

  STREAM_HOLDER* Stream() const { return stream_; }
  // Forgets the file, for a fork that outlives it.
  void Detach() { stream_ = nullptr; }
  uint32 Offset() const { return offset_; }
  uint32 Length() const { return length_; }

 protected:
  STREAM_HOLDER* stream_ = nullptr;
  uint32 offset_ = 0;
  uint32 length_ = 0;
};

class DATA_FORK : public FORK {
 public:
  // Reads the whole fork into the block.
  void Read(STREAM_HOLDER* stream, uint32 offset, uint32 length) override;
  void Write(STREAM_HOLDER* stream, uint32 offset, uint32* outLength) override;

  // Callers that build a fork from their own bytes set it here.
  std::vector<uint8> data;
};
