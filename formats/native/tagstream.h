// The tagged record streams of the native font files.
//
// A native file (QGF, and the older QGA) is a 44-byte header followed by
// records. A record is a header and a payload: a u16 tag and a u16 length
// for payloads below 65536 bytes, or the tag with bit 15 set and a u32
// length (the two length bytes first read as the low half, then two more as
// the high half). All numbers of the header and the framing are
// little-endian. These streams know the framing and nothing of what the
// records mean; the reader (OPENSTREAM) and the writer (SAVESTREAM) derive
// from them.
//
// A stream is good while its file has neither an error nor reached its end;
// every operation reports whether the stream is good after it, and a failure
// is sticky.
//
// Work budget: each record header is read once and its payload read or
// skipped once, its length checked against the file, so walking a file
// costs its size.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/bytestream.h"

namespace qgf {

constexpr int kHeaderSize = 44;
constexpr uint8 kMagic[4] = {0x1A, 'Q', 'Z', 'V'};
constexpr uint8 kQGAMagic[4] = {0xFF, 0x4E, 0x56, 0x53};
constexpr uint8 kFormatLevel = 3;
constexpr int32 kRecordBufferSize = 30000;
constexpr uint32 kLongForm = 0x8000;

}  // namespace qgf

// NATIVE_READ_ERRORS: the error table of the native readers (QGF and QGA,
// TAGSTREAMI::error).
#define NATIVE_READ_ERRORS(X)                                                       \
  X(kNativeReadOK, 0, "no error")                                                   \
  X(kNativeReadBadHeader, 1, "the file does not begin with the header of its type") \
  X(kNativeReadTruncated, 2, "the file is cut short")                               \
  X(kNativeReadBadRecord, 3, "the record holds what its tag does not allow")        \
  X(kNativeReadRefused, 4, "the file holds a multiple-master block, refused here")  \
  X(kNativeReadMasters, 5, "a glyph has another number of masters than the font")

enum : int32 {
#define NATIVE_READ_ERROR_ENUM(name, code, text) name = code,
  NATIVE_READ_ERRORS(NATIVE_READ_ERROR_ENUM)
#undef NATIVE_READ_ERROR_ENUM
};

// The text of a code of NATIVE_READ_ERRORS ("unknown error" for others).
const char* NativeReadErrorText(int32 code);

// NATIVE_WRITE_ERRORS: the error table of the QGF writer (TAGSTREAMO::error).
#define NATIVE_WRITE_ERRORS(X)                                                           \
  X(kNativeWriteOK, 0, "no error")                                                       \
  X(kNativeWriteNoFont, 1, "there is no font to write")                                  \
  X(kNativeWriteTooManySlots, 2, "the font has 6400 glyph slots or more")                \
  X(kNativeWriteBadRecord, 3, "a record's tag or length does not fit its header")        \
  X(kNativeWriteNoMemory, 4, "there was no memory to compose a glyph's records")         \
  X(kNativeWriteFailed, 5, "the file could not be written")

enum : int32 {
#define NATIVE_WRITE_ERROR_ENUM(name, code, text) name = code,
  NATIVE_WRITE_ERRORS(NATIVE_WRITE_ERROR_ENUM)
#undef NATIVE_WRITE_ERROR_ENUM
};

// The text of a code of NATIVE_WRITE_ERRORS ("unknown error" for others).
const char* NativeWriteErrorText(int32 code);

class TAGSTREAMI : public std::ifstream {
 public:
  BYTESTREAM record;       // structured payloads are read into it
  std::string path;        // the file being read
  char scratch[512] = {};  // short string records
  int32 invertImages = 0;  // set from the version record of a QGF file
  // Why a read failed (NATIVE_READ_ERRORS), and the record it failed in:
  // the tag and the file offset of the last record header read (tag -1
  // before the first).
  int32 error = kNativeReadOK;
  int32 recordTag = -1;
  uint64 recordOffset = 0;

  explicit TAGSTREAMI(const char* filePath);
  virtual ~TAGSTREAMI();
  TAGSTREAMI(const TAGSTREAMI&) = delete;
  TAGSTREAMI& operator=(const TAGSTREAMI&) = delete;

  bool Good() const { return good(); }
  // Bytes between the read position and the end of the file (0 when the
  // stream is not good).
  uint64 Remaining();

  // The QGF header: magic, '1', '0', format level 3; then the read position
  // moves to the first record. 1 when good afterwards.
  int ReadHeader();
  // The QGA header: its magic, 0x0A, 0x0D, a level of at most 1.
  int ReadQGAHeader();
  // tag 2 (the end record) and length 0 when the file had already ended;
  // otherwise the next record's tag (bit 15 cleared) and payload length.
  int ReadRecordHeader(int32* tag, uint32* length);
  int Skip(uint32 n);
  // n bytes into destination; a payload that runs past the end of the file
  // fails without reading.
  int ReadBytes(void* destination, uint32 n);
  // Replaces the text of field (released first) with the n bytes read,
  // without trailing control characters; no text for n = 0 or nothing left.
  int ReadString(std::unique_ptr<char[]>* field, uint32 n);
  // Reads and skips records until one with the tag has been passed; its
  // payload length goes to length. 1 when found and good.
  int FindRecord(int32 tag, uint32* length);
  // Reads a payload of n bytes into the record buffer and attaches view to
  // exactly those bytes.
  int ReadPayload(uint32 n, BYTESTREAM* view);

  // Keeps the first reason of a failure (with a detail for the user, such
  // as the glyph concerned); returns 0 for the caller to return.
  int Fail(int32 code, const std::string& detail = std::string());
  // After a read that failed without a reason: the end of the file met
  // inside a record, or a record that could not be taken.
  void FailedRead();
  // A line for the user naming the record that failed and why; empty when
  // nothing failed.
  std::string ErrorMessage() const;

 protected:
  uint64 fileSize = 0;
  std::string errorDetail;
};

class TAGSTREAMO : public std::ofstream {
 public:
  BYTESTREAM record;  // writers compose structured payloads here
  std::string path;   // the file being written
  // Why a write failed (NATIVE_WRITE_ERRORS), and the tag of the record
  // being written then (-1 before the first).
  int32 error = kNativeWriteOK;
  int32 recordTag = -1;

  explicit TAGSTREAMO(const char* filePath);
  virtual ~TAGSTREAMO();
  TAGSTREAMO(const TAGSTREAMO&) = delete;
  TAGSTREAMO& operator=(const TAGSTREAMO&) = delete;

  bool Good() const { return good(); }

  int WriteHeader();
  // Short form below 65536 bytes, long form from 65536 on. Tags must lie in
  // 0..32767.
  int WriteRecordHeader(int32 tag, uint64 length);
  int WriteBytes(const void* source, uint64 n);
  // The text's bytes without terminator; a missing text writes length 0.
  int WriteString(int32 tag, const char* text);
  int WriteRecord(int32 tag, const void* source, uint64 n);
  // A record of two bytes: the low 16 bits of value.
  int WriteShort(int32 tag, int32 value);
  // Resets the record buffer before a payload is composed in it.
  void ResetRecord();
  // The record buffer's bytes as one record.
  int WriteRecordBuffer(int32 tag);

  // The composition buffer: the same records composed in memory and written
  // at once by FlushBuffer. It grows as needed.
  void ResetBuffer() { compose.clear(); }
  int BufferRecordHeader(int32 tag, uint64 length);
  int BufferBytes(const void* source, uint64 n);
  int BufferString(int32 tag, const char* text);
  int BufferRecord(int32 tag, const void* source, uint64 n);
  int BufferShort(int32 tag, int32 value);
  int FlushBuffer();

  // Flushes and closes the file; 1 when everything reached it.
  int Close();

  // Keeps the first reason of a failure; returns 0 for the caller to
  // return.
  int Fail(int32 code);

 private:
  std::vector<uint8> compose;
  bool composeFailed = false;
  // The bytes of a record header; 0 when the tag or length cannot be framed.
  static int FrameHeader(int32 tag, uint64 length, uint8* out);
};
