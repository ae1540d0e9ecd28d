// BYTESTREAM: the memory stream the model serialises itself into.
//
// Integers use the Type 1 charstring number encoding (small values take one
// byte); strings are a length followed by their bytes. A stream either owns a
// C-heap buffer, which it grows while writing when `growable` is set, or reads
// a buffer attached from elsewhere, which it never releases.
//
// Reading at the end gives 0 and does not move, so a body read only as
// integers would never look short. Every read that runs at or past the end,
// and every put that does not fit, therefore also sets the sticky `overrun`
// flag. A reader returns true when the stream was not used past its end,
// that is, when Overrun() is false. The flag is cleared only when the stream
// gets a new buffer (Create, Attach) or loses it (Free, Detach).
//
// No byte outside the buffer is ever read or written: a read that runs out
// copies what is there, yields zeros for the rest and leaves the cursor at the
// end; a put that does not fit writes nothing.
#pragma once

#include "model/base.h"
#include "model/heapbytes.h"

class BYTESTREAM {
 public:
  uint8* data = nullptr;  // start of the buffer, or null
  uint8* cur = nullptr;   // next byte to read or write
  int32 size = 0;         // allocated bytes (owned) or given length (attached)
  int32 growable = 0;     // writes first grow the buffer
  bool overrun = false;   // sticky: a read or write ran past the end

  BYTESTREAM() = default;
  explicit BYTESTREAM(int32 bytes);
  ~BYTESTREAM();
  BYTESTREAM(const BYTESTREAM&) = delete;
  BYTESTREAM& operator=(const BYTESTREAM&) = delete;

  // The buffer is the stream's own, released with it (true without one);
  // false for an attached buffer.
  bool owns() const { return data == buffer_.get(); }

  void Create(int32 bytes);
  void Attach(const uint8* buffer, int32 length);
  // Forgets the buffer without releasing it: an owned one passes to the
  // caller, who took `data` before.
  void Detach();
  void Free();
  void Grow(uint32 n);
  void EnsureSize(int32 total);
  void Rewind() { cur = data; }
  int32 Length() const { return data ? static_cast<int32>(cur - data) : 0; }
  bool Overrun() const { return overrun; }

  void PutByte(uint8 b);
  void PutBytes(const void* p, int32 n);
  void PutInt(int32 v);
  void PutString(const char* s);

  uint8 GetByte();
  void GetBytes(void* p, int32 n);
  int32 GetInt();
  // dest holds capacity + 1 bytes; a longer string is cut, the rest skipped.
  // A null dest skips the string.
  void GetString(char* dest, int32 capacity);

  // The Type 1 charstring encoding of v into out (at least 5 bytes); returns
  // the number of bytes.
  static int EncodeInt(int32 v, uint8* out);

 private:
  HEAPBYTES buffer_;  // the buffer when it is ours; empty when attached

  int64 Cap() const { return data ? size : 0; }
  int64 Left() const { return Cap() - Length(); }
  void GrowTo(int64 need);
};
