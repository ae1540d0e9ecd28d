// The three byte streams under the TrueType object model: a plain file
// descriptor, a growable memory buffer, and a descriptor with a 64 KB window
// that serves the many small writes of the table writers and the read-back of
// the checksum pass.
#pragma once

#include <fcntl.h>

#include "formats/truetype/ttf_object.h"
#include "model/heapbytes.h"

// Open modes used with the descriptor streams.
constexpr int32 TTF_OPEN_READ = O_RDONLY;
constexpr int32 TTF_OPEN_CREATE = O_RDWR | O_CREAT | O_TRUNC;
constexpr int32 TTF_PERMISSION = 0x180;  // read and write for the owner

// The size and change time of an open file, to tell whether another
// program changed it while it was read.
struct FILESTAMP {
  int64 size = -1;
  int64 seconds = 0, nanoseconds = 0;
  static FILESTAMP Of(int fd);
  bool operator==(const FILESTAMP&) const = default;
};

class TTF_FILE_PC : public TTF_FILE {
 public:
  int32 fd = -1;

  TTF_FILE_PC(const char* path, int32 openFlags, int32 permissionMode = TTF_PERMISSION);
  ~TTF_FILE_PC() override;
  TTF_FILE_PC(const TTF_FILE_PC&) = delete;
  TTF_FILE_PC& operator=(const TTF_FILE_PC&) = delete;

  int32 Write(const void* data, int32 n) override;
  int32 Read(void* data, int32 n) override;
  int32 Seek(int32 offset, int32 origin) override;
  int32 Tell() override;
  int32 Length() override;
  int32 Close() override;
  int32 ReadOnlyDescriptor() const override { return readOnly ? fd : -1; }
  bool ChangedSinceOpen() const override;

 private:
  bool readOnly = false;
  FILESTAMP opened;
};

class TTF_FILE_RAM : public TTF_FILE {
 public:
  HEAPBYTES buffer;  // on the C heap so it can grow with realloc
  int32 capacity = 0;
  int32 position = 0;
  int32 length = 0;

  explicit TTF_FILE_RAM(int32 capacity);
  ~TTF_FILE_RAM() override = default;
  TTF_FILE_RAM(const TTF_FILE_RAM&) = delete;
  TTF_FILE_RAM& operator=(const TTF_FILE_RAM&) = delete;

  // The buffer itself; a caller may fill it directly and then read it back.
  uint8* GetBuffer() { return buffer.get(); }

  int32 Write(const void* data, int32 n) override;
  int32 Read(void* data, int32 n) override;
  int32 Seek(int32 offset, int32 origin) override;
  int32 Tell() override { return buffer ? position : 0; }
  int32 Length() override { return buffer ? length : 0; }
  int32 Close() override { return state < 0 ? -1 : 0; }
};

class TTF_FILE_BUFFERED : public TTF_FILE {
 public:
  static constexpr int32 kWindow = 65536;

  int32 fd = -1;
  int32 openFlags = 0;
  HEAPBYTES window;
  int32 position = 0;     // logical position in the file
  int32 length = 0;       // logical length of the file
  int32 cursor = 0;       // position inside the window
  int32 valid = 0;        // bytes of the window that hold file contents
  bool dirty = false;

  TTF_FILE_BUFFERED(const char* path, int32 openFlags);
  ~TTF_FILE_BUFFERED() override;
  TTF_FILE_BUFFERED(const TTF_FILE_BUFFERED&) = delete;
  TTF_FILE_BUFFERED& operator=(const TTF_FILE_BUFFERED&) = delete;

  int32 Write(const void* data, int32 n) override;
  int32 Read(void* data, int32 n) override;
  int32 Seek(int32 offset, int32 origin) override;
  int32 Tell() override { return usable() ? position : 0; }
  int32 Length() override { return usable() ? length : 0; }
  int32 Close() override;
  int32 ReadOnlyDescriptor() const override {
    return usable() && (openFlags & O_ACCMODE) == O_RDONLY ? fd : -1;
  }
  bool ChangedSinceOpen() const override;

 private:
  FILESTAMP opened;
  bool usable() const { return state >= 0 && fd >= 0 && window; }
  bool writeOnly() const { return (openFlags & O_ACCMODE) == O_WRONLY; }
  int32 windowStart() const { return position - cursor; }
  void MoveWindow(int32 p, bool forced);
  void Flush();
};
