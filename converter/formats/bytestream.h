// The byte streams of the converter's Mac file layer: an abstract stream, a
// stream over a POSIX file descriptor and the holder through which MacBinary
// files and their forks reach the file.
//
// Every failure is thrown as a MAC_ERROR; nothing reports failure through a
// return value. The layer's own codes keep their historic numbers (8 out of
// memory, 13 invalid data, 38 short read, 39 short write), which callers test;
// a failed system call carries its errno beside them, so a log line can tell a
// damaged file from a refused open.
//
// Positions and sizes are 32-bit: a file of 4 GB or more is refused as
// invalid data.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

enum MAC_ERROR_KIND : uint32 {
  MAC_ERR_MEMORY = 8,
  MAC_ERR_INVALID_DATA = 13,
  MAC_ERR_SHORT_READ = 38,
  MAC_ERR_SHORT_WRITE = 39,
  MAC_ERR_SYSTEM = 0xFFFFFFFF,  // a system call failed; SystemError() holds errno
};

class MAC_ERROR {
 public:
  MAC_ERROR(MAC_ERROR_KIND kind, std::string message = {}, int systemError = 0)
      : kind_(kind), systemError_(systemError), message_(std::move(message)) {}
  static MAC_ERROR System(int error, std::string message = {}) {
    return MAC_ERROR(MAC_ERR_SYSTEM, std::move(message), error);
  }

  MAC_ERROR_KIND Kind() const { return kind_; }
  // 8, 13, 38 or 39 for the layer's own kinds; 0 for a system error.
  uint32 Code() const { return kind_ == MAC_ERR_SYSTEM ? 0 : uint32(kind_); }
  // errno of a failed system call, 0 otherwise.
  int SystemError() const { return systemError_; }
  bool IsSystem() const { return kind_ == MAC_ERR_SYSTEM; }
  // A text for the log: the message, or a standard text of the kind.
  std::string Text() const;

 private:
  MAC_ERROR_KIND kind_;
  int systemError_;
  std::string message_;
};

class BYTE_STREAM {
 public:
  BYTE_STREAM() = default;
  virtual ~BYTE_STREAM();
  BYTE_STREAM(const BYTE_STREAM&) = delete;
  BYTE_STREAM& operator=(const BYTE_STREAM&) = delete;

  // Origins of Seek and SeekTo.
  enum : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };
  virtual uint32 Seek(int64 offset, int origin) = 0;
  virtual void Read(void* buffer, uint32 count) = 0;
  virtual void Write(const void* buffer, uint32 count) = 0;

  // Resizes the memory block (allocates it when there is none).
  virtual void SetBufferSize(uint32 size);
  virtual void FreeBuffer();
  virtual void NoOperation() {}
  virtual void Close() {}
  virtual void Flush() {}
  virtual void Truncate() {}
  virtual uint32 SeekTo(int64 offset, int origin);
  // Pass non-empty requests on while no memory block is held.
  virtual void ReadSome(void* buffer, uint32 count);
  virtual void WriteSome(const void* buffer, uint32 count);
  virtual bool HasBuffer() const { return !buffer_.empty(); }

  uint32 RequestedPosition() const { return requested_; }

 protected:
  std::vector<uint8> buffer_;
  uint32 requested_ = 0;
};

// Open flags: the historic values of the layer. Open reads the access in
// the low two bits and the create bits; the others are read by none.
enum : uint32 {
  FILE_STREAM_ACCESS_MASK = 0x0003,
  FILE_STREAM_ACCESS_READ = 0,
  FILE_STREAM_ACCESS_WRITE = 1,      // any other access value: read and write
  FILE_STREAM_CREATE_BIT = 0x1000,   // created when missing, else emptied
  FILE_STREAM_NO_TRUNCATE = 0x2000,  // with FILE_STREAM_CREATE_BIT: an existing file is kept
  FILE_STREAM_READ = 0x20,           // an existing file, read only
  FILE_STREAM_UPDATE = 0x22,         // an existing file, read and write
  FILE_STREAM_CREATE = 0x1022,       // created or emptied, read and write (mode 0644)
};

class FILE_STREAM : public BYTE_STREAM {
 public:
  // The late-bound slots of every file stream.
  struct HOOKS {
    // Asked before every write with the number of bytes to write; the
    // answer is how many of them may be written (the rest fails as a full
    // disk would). Tests set it; unset: no limit.
    std::function<size_t(size_t count)> writeAllowance;
  };
  static HOOKS& Hooks();

  FILE_STREAM() = default;
  ~FILE_STREAM() override;

  uint32 Seek(int64 offset, int origin) override;
  void Read(void* buffer, uint32 count) override;
  void Write(const void* buffer, uint32 count) override;
  void Close() override;
  void Flush() override;
  void Truncate() override;
  uint32 SeekTo(int64 offset, int origin) override;

  // Closes any open file first. Descriptors are close-on-exec.
  void Open(const std::string& path, uint32 flags);
  // Takes a duplicate of an open descriptor (closing any open file first).
  void Adopt(int fd);
  uint32 GetSize();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class STREAM_HOLDER {
 public:
  STREAM_HOLDER();
  virtual ~STREAM_HOLDER();
  STREAM_HOLDER(const STREAM_HOLDER&) = delete;
  STREAM_HOLDER& operator=(const STREAM_HOLDER&) = delete;

  virtual void NoOperation() { stream_->NoOperation(); }
  virtual void Close() { stream_->Close(); }
  virtual uint32 SeekTo(int64 offset, int origin) { return stream_->SeekTo(offset, origin); }
  virtual void ReadSome(void* buffer, uint32 count) { stream_->ReadSome(buffer, count); }
  virtual void WriteSome(const void* buffer, uint32 count) { stream_->WriteSome(buffer, count); }
  virtual void Flush() { stream_->Flush(); }
  virtual void Truncate() { stream_->Truncate(); }

  void Open(const std::string& path, uint32 flags) { stream_->Open(path, flags); }
  void Adopt(int fd) { stream_->Adopt(fd); }
  uint32 GetSize() { return stream_->GetSize(); }

 private:
  std::unique_ptr<FILE_STREAM> stream_;
};
