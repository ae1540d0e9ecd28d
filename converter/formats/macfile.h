// MAC_FILE: a Mac file kept on disk as a MacBinary file (a 128-byte header
// with the Finder information, the data fork, the resource fork, each padded
// to a multiple of 128 bytes). It reads and checks the header, hands out the
// forks and writes a complete file back on Close.
//
// Created and updated files are written to a private temporary file beside
// the target, which replaces the target only when Close has written all of
// it; a write that fails, or a MAC_FILE destroyed while an exception unwinds,
// leaves the old file as it was and no temporary file behind.
//
// The header of a file being read is hostile input: its name, fork lengths
// and offsets are checked against the file (in 64 bits) before use.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "converter/formats/bytestream.h"
#include "converter/formats/fork.h"
#include "converter/formats/resourcefork.h"

class ATOMICFILE;

namespace macfile {

// The clock and time zone the dates are converted with; tests install
// fixed ones. Each slot unset: the system's.
struct HOOKS {
  // Seconds since 1970, UTC.
  std::function<int64()> now;
  // The local offset from UTC in seconds at a moment.
  std::function<int32(int64 unixTime)> utcOffset;
};
HOOKS& Hooks();

}  // namespace macfile

int64 MacFileNow();
// Seconds from 1904-01-01 local time to 1970-01-01 UTC, at this moment:
// Mac time = Unix time + MacEpochOffset().
int64 MacEpochOffset();

// CRC-16 of MacBinary II headers (polynomial 0x1021, initial 0, most
// significant bit first, no final inversion).
uint16 MacBinaryCrc(const uint8* data, size_t size);

class MAC_FILE {
 public:
  enum STATE { CLOSED = 0, READING = 1, WRITING = 2 };

  MAC_FILE();
  // Writes a file being created or updated, except while an exception
  // unwinds: then the partial output is dropped.
  virtual ~MAC_FILE();
  MAC_FILE(const MAC_FILE&) = delete;
  MAC_FILE& operator=(const MAC_FILE&) = delete;

  virtual std::string GetName() const;
  // Keeps at most 63 characters.
  virtual void SetName(const std::string& name);
  virtual void Open(const std::string& path);
  virtual void OpenForUpdate(const std::string& path);
  virtual void Create(const std::string& path, uint32 type, uint32 creator);
  virtual void Close();
  // The resource fork parsed (an empty map when the file has none); null
  // when the resource fork is raw.
  virtual RESOURCE_MAP* GetResourceMap();
  // kind 0: an empty RESOURCE_MAP; any other kind: an empty raw DATA_FORK.
  virtual FORK* NewFork(int kind);
  virtual void WriteResourceFork();
  virtual DATA_FORK* GetDataFork();
  virtual DATA_FORK* NewDataFork();
  virtual void WriteDataFork();
  virtual uint32 GetType() const;
  virtual uint32 GetCreator() const;
  virtual bool IsWritable() const { return state_ == WRITING; }

  // Hands out the resource fork; it no longer reaches this file, so its
  // resources' data must have been loaded before.
  std::unique_ptr<FORK> DetachResourceFork();

  // The fields of the 128-byte MacBinary header by offset (big-endian).
  enum : size_t {
    kNameLengthAt = 1,
    kNameAt = 2,  // 63 bytes
    kTypeAt = 65,
    kCreatorAt = 69,
    kFinderFlagsHighAt = 73,
    kDataLengthAt = 83,
    kResourceLengthAt = 87,
    kCreatedAt = 91,
    kModifiedAt = 95,
    kFinderFlagsLowAt = 101,
    kSignatureAt = 102,  // 'mBIN' in a MacBinary III file
    kVersionAt = 122,
    kMinVersionAt = 123,
    kCrcAt = 124,  // of the 124 bytes before it
  };
  // The header as it stands in the file; callers set fields such as the
  // Finder flags here before Close. The dates, name length and versions are
  // set by Close.
  uint8* Header() { return header_.data(); }
  const uint8* Header() const { return header_.data(); }
  uint16 FinderFlags() const {
    return uint16(header_[kFinderFlagsHighAt] << 8 | header_[kFinderFlagsLowAt]);
  }
  void SetFinderFlags(uint16 flags) {
    header_[kFinderFlagsHighAt] = uint8(flags >> 8);
    header_[kFinderFlagsLowAt] = uint8(flags);
  }
  // Dates as Unix times.
  int64 creationTime = 0;
  int64 modificationTime = 0;

  STATE State() const { return state_; }
  uint32 DataForkLength() const;
  uint32 ResourceForkLength() const;
  uint32 ResourceForkOffset() const { return resourceOffset_; }

 private:
  void ReadHeader();
  // Makes the stream and the temporary file that Close commits to path;
  // `what` names the failure ("Cannot create path").
  void OpenTarget(const std::string& path, const char* what);
  // Writes a fork at offset padded to whole 128-byte blocks and puts its
  // length (0 without a fork) into the header field at lengthAt.
  void WriteFork(FORK* fork, uint32 offset, size_t lengthAt);
  // Drops everything without writing; the target stays as it was.
  void Abandon();

  std::unique_ptr<STREAM_HOLDER> holder_;
  std::unique_ptr<ATOMICFILE> out_;
  std::array<uint8, 128> header_{};
  uint32 dataOffset_ = 128;
  uint32 resourceOffset_ = 128;
  std::unique_ptr<FORK> resourceFork_;
  std::unique_ptr<DATA_FORK> dataFork_;
  STATE state_ = CLOSED;
  int uncaught_ = 0;
};
