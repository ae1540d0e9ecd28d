#include "formats/native/tagstream.h"

#include <cstring>
#include <memory>

#include "model/strings.h"

using namespace qgf;

// ---------------------------------------------------------------------------
// Input

TAGSTREAMI::TAGSTREAMI(const char* filePath)
    : std::ifstream(filePath ? filePath : "", std::ios::binary), path(filePath ? filePath : "") {
  record.Create(kRecordBufferSize);
  if (good()) {
    seekg(0, std::ios::end);
    const std::streamoff end = tellg();
    fileSize = end > 0 ? uint64(end) : 0;
    seekg(0, std::ios::beg);
  }
}

TAGSTREAMI::~TAGSTREAMI() = default;

uint64 TAGSTREAMI::Remaining() {
  if (!good()) return 0;
  const std::streamoff at = tellg();
  if (at < 0 || uint64(at) > fileSize) return 0;
  return fileSize - uint64(at);
}

namespace {

// Marks a stream that would have to read past the end of its file as ended.
void Ended(std::ios& s) { s.setstate(std::ios::failbit | std::ios::eofbit); }

}  // namespace

int TAGSTREAMI::ReadHeader() {
  if (!good()) return 0;
  seekg(0, std::ios::beg);
  uint8 h[kHeaderSize];
  if (!ReadBytes(h, kHeaderSize)) return 0;
  if (std::memcmp(h, kMagic, 4) != 0 || h[4] != '1' || h[5] != '0' || h[6] != kFormatLevel) {
    setstate(std::ios::failbit);
    return 0;
  }
  const uint32 first = GetU32LE(h + 8);
  if (first > fileSize) {
    Ended(*this);
    return 0;
  }
  seekg(first, std::ios::beg);
  return Good();
}

int TAGSTREAMI::ReadQGAHeader() {
  if (!good()) return 0;
  seekg(0, std::ios::beg);
  uint8 h[kHeaderSize];
  if (!ReadBytes(h, kHeaderSize)) return 0;
  if (std::memcmp(h, kQGAMagic, 4) != 0 || h[4] != 0x0A || h[5] != 0x0D || h[6] > 1) {
    setstate(std::ios::failbit);
    return 0;
  }
  const uint32 first = GetU32LE(h + 8);
  if (first > fileSize) {
    Ended(*this);
    return 0;
  }
  seekg(first, std::ios::beg);
  return Good();
}

int TAGSTREAMI::ReadRecordHeader(int32* tag, uint32* length) {
  *tag = 2;
  *length = 0;
  if (eof()) return 1;
  const std::streamoff at = tellg();
  recordOffset = at > 0 ? uint64(at) : 0;
  uint8 h[4];
  if (!ReadBytes(h, 4)) return 0;
  const uint16 word = GetU16LE(h);
  uint32 n = GetU16LE(h + 2);
  if (word & kLongForm) {
    uint8 high[2];
    if (!ReadBytes(high, 2)) return 0;
    n |= uint32(GetU16LE(high)) << 16;
  }
  *tag = word & 0x7FFF;
  *length = n;
  recordTag = *tag;
  return 1;
}

const char* NativeReadErrorText(int32 code) {
  switch (code) {
#define NATIVE_READ_ERROR_TEXT(name, code, text) \
  case name:                                     \
    return text;
    NATIVE_READ_ERRORS(NATIVE_READ_ERROR_TEXT)
#undef NATIVE_READ_ERROR_TEXT
  }
  return "unknown error";
}

const char* NativeWriteErrorText(int32 code) {
  switch (code) {
#define NATIVE_WRITE_ERROR_TEXT(name, code, text) \
  case name:                                      \
    return text;
    NATIVE_WRITE_ERRORS(NATIVE_WRITE_ERROR_TEXT)
#undef NATIVE_WRITE_ERROR_TEXT
  }
  return "unknown error";
}

int TAGSTREAMI::Fail(int32 code, const std::string& detail) {
  if (error == kNativeReadOK) {
    error = code;
    errorDetail = detail;
  }
  return 0;
}

void TAGSTREAMI::FailedRead() {
  if (error == kNativeReadOK) error = eof() ? kNativeReadTruncated : kNativeReadBadRecord;
}

std::string TAGSTREAMI::ErrorMessage() const {
  if (error == kNativeReadOK) return std::string();
  std::string line;
  if ((error == kNativeReadTruncated || error == kNativeReadBadRecord) && recordTag >= 0)
    line =
        "record " + std::to_string(recordTag) + " at byte " + std::to_string(recordOffset) + ": ";
  line += NativeReadErrorText(error);
  if (!errorDetail.empty()) line += " (" + errorDetail + ")";
  return line;
}

int TAGSTREAMI::Skip(uint32 n) {
  if (!good()) return 0;
  if (n > Remaining()) {
    Ended(*this);
    return 0;
  }
  if (n) seekg(std::streamoff(n), std::ios::cur);
  return Good();
}

int TAGSTREAMI::ReadBytes(void* destination, uint32 n) {
  if (n == 0) return Good();
  if (!good()) return 0;
  if (n > Remaining()) {
    Ended(*this);
    return 0;
  }
  read(static_cast<char*>(destination), std::streamsize(n));
  return Good();
}

int TAGSTREAMI::ReadString(std::unique_ptr<char[]>* field, uint32 n) {
  field->reset();
  if (n == 0) return Good();
  if (!good()) return 0;
  if (n > Remaining()) {
    Ended(*this);
    return 0;
  }
  if (n < sizeof scratch) {
    if (!ReadBytes(scratch, n)) return 0;
    scratch[n] = 0;
    *field = DuplicateTrimmed(scratch);
    return Good();
  }
  std::unique_ptr<char[]> buffer(new char[size_t(n) + 1]);
  if (!ReadBytes(buffer.get(), n)) return 0;
  buffer[n] = 0;
  *field = DuplicateTrimmed(buffer.get());
  return Good();
}

int TAGSTREAMI::FindRecord(int32 tag, uint32* length) {
  *length = 0;
  while (good()) {
    int32 t;
    uint32 n;
    if (!ReadRecordHeader(&t, &n)) return 0;
    if (!Skip(n)) return 0;
    if (t == tag) {
      *length = n;
      return Good();
    }
  }
  return 0;
}

int TAGSTREAMI::ReadPayload(uint32 n, BYTESTREAM* view) {
  view->Detach();
  if (!good()) return 0;
  // The payload must be in the file before room is made for it.
  if (n > Remaining() || n > uint32(INT32_MAX) - 1024) {
    Ended(*this);
    return 0;
  }
  record.Rewind();
  if (int32(n) > record.size) record.EnsureSize(int32(n));
  if (int32(n) > record.size) {
    setstate(std::ios::failbit);
    return 0;
  }
  if (!ReadBytes(record.data, n)) return 0;
  view->Attach(record.data, int32(n));
  return Good();
}

// ---------------------------------------------------------------------------
// Output

TAGSTREAMO::TAGSTREAMO(const char* filePath)
    : std::ofstream(filePath ? filePath : "", std::ios::binary | std::ios::trunc),
      path(filePath ? filePath : "") {
  record.Create(kRecordBufferSize);
  record.growable = 1;
  compose.reserve(kRecordBufferSize);
}

TAGSTREAMO::~TAGSTREAMO() = default;

int TAGSTREAMO::FrameHeader(int32 tag, uint64 length, uint8* out) {
  if (tag < 0 || tag > 0x7FFF || length > 0xFFFFFFFFull) return 0;
  if (length < 0x10000) {
    PutU16LE(out, uint16(tag));
    PutU16LE(out + 2, uint16(length));
    return 4;
  }
  PutU16LE(out, uint16(tag | kLongForm));
  PutU16LE(out + 2, uint16(length));
  PutU16LE(out + 4, uint16(length >> 16));
  return 6;
}

int TAGSTREAMO::WriteHeader() {
  uint8 h[kHeaderSize] = {};
  std::memcpy(h, kMagic, 4);
  h[4] = '1';
  h[5] = '0';
  h[6] = kFormatLevel;
  h[7] = 0;
  PutU32LE(h + 8, kHeaderSize);
  return WriteBytes(h, kHeaderSize);
}

int TAGSTREAMO::Fail(int32 code) {
  if (error == kNativeWriteOK) error = code;
  return 0;
}

int TAGSTREAMO::WriteRecordHeader(int32 tag, uint64 length) {
  recordTag = tag;
  uint8 h[6];
  const int n = FrameHeader(tag, length, h);
  if (!n) {
    setstate(std::ios::failbit);
    return Fail(kNativeWriteBadRecord);
  }
  return WriteBytes(h, uint64(n));
}

int TAGSTREAMO::WriteBytes(const void* source, uint64 n) {
  if (n == 0) return Good() ? 1 : Fail(kNativeWriteFailed);
  if (!good()) return Fail(kNativeWriteFailed);
  if (!source) {
    setstate(std::ios::failbit);
    return Fail(kNativeWriteBadRecord);
  }
  write(static_cast<const char*>(source), std::streamsize(n));
  return Good() ? 1 : Fail(kNativeWriteFailed);
}

int TAGSTREAMO::WriteString(int32 tag, const char* text) {
  const uint64 n = text ? std::strlen(text) : 0;
  return WriteRecord(tag, text, n);
}

int TAGSTREAMO::WriteRecord(int32 tag, const void* source, uint64 n) {
  if (!WriteRecordHeader(tag, n)) return 0;
  return WriteBytes(source, n);
}

int TAGSTREAMO::WriteShort(int32 tag, int32 value) {
  uint8 b[2];
  PutU16LE(b, uint16(value));
  return WriteRecord(tag, b, 2);
}

void TAGSTREAMO::ResetRecord() {
  record.Rewind();
  record.overrun = false;
}

int TAGSTREAMO::WriteRecordBuffer(int32 tag) {
  // A payload that did not fit the buffer would be written short.
  if (record.Overrun()) {
    recordTag = tag;
    setstate(std::ios::failbit);
    return Fail(kNativeWriteBadRecord);
  }
  return WriteRecord(tag, record.data, uint64(record.Length()));
}

int TAGSTREAMO::BufferRecordHeader(int32 tag, uint64 length) {
  if (!composeFailed) recordTag = tag;
  uint8 h[6];
  const int n = FrameHeader(tag, length, h);
  if (!n) {
    composeFailed = true;
    return Fail(kNativeWriteBadRecord);
  }
  return BufferBytes(h, uint64(n));
}

int TAGSTREAMO::BufferBytes(const void* source, uint64 n) {
  if (composeFailed) return 0;
  if (n == 0) return Good();
  if (!source) {
    composeFailed = true;
    return Fail(kNativeWriteBadRecord);
  }
  try {
    const uint8* b = static_cast<const uint8*>(source);
    compose.insert(compose.end(), b, b + n);
  } catch (const std::bad_alloc&) {
    composeFailed = true;
    return Fail(kNativeWriteNoMemory);
  }
  return Good();
}

int TAGSTREAMO::BufferString(int32 tag, const char* text) {
  const uint64 n = text ? std::strlen(text) : 0;
  return BufferRecord(tag, text, n);
}

int TAGSTREAMO::BufferRecord(int32 tag, const void* source, uint64 n) {
  if (!BufferRecordHeader(tag, n)) return 0;
  return BufferBytes(source, n);
}

int TAGSTREAMO::BufferShort(int32 tag, int32 value) {
  uint8 b[2];
  PutU16LE(b, uint16(value));
  return BufferRecord(tag, b, 2);
}

int TAGSTREAMO::FlushBuffer() {
  // A group that could not be composed whole is not written in part.
  if (composeFailed) {
    setstate(std::ios::failbit);
    return 0;
  }
  const int ok = WriteBytes(compose.data(), compose.size());
  compose.clear();
  return ok;
}

int TAGSTREAMO::Close() {
  if (!is_open()) return Fail(kNativeWriteFailed);
  flush();
  const bool ok = good();
  close();
  return ok && !fail() ? 1 : Fail(kNativeWriteFailed);
}
