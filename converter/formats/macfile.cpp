/*
 * Carries a MacBinary file through the states closed, reading and writing. Open checks the header
 * and loads the forks on request; Create and OpenForUpdate prepare a temporary file, and Close
 * lays out both forks, writes the header and commits. Forks hold a plain pointer to the stream, so
 * they are released before it or detached from it. Abandon is the way out when writing fails and
 * drops the temporary file. Dates are Unix times in memory and local Mac times in the header.
 */
#include "converter/formats/macfile.h"

#include <ctime>
#include <exception>
#include <new>

#include "platform/atomicfile.h"

namespace {

uint32 Be32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}
void Put32(uint8* p, uint32 v) {
  p[0] = uint8(v >> 24); p[1] = uint8(v >> 16); p[2] = uint8(v >> 8); p[3] = uint8(v);
}

int64 SystemNow() { return int64(std::time(nullptr)); }
// The offset includes daylight saving at moment t; 0, that is UTC, when the time cannot be
// converted.
int32 SystemUtcOffset(int64 t) {
  std::time_t at = std::time_t(t);
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  return int32(local.tm_gmtoff);
}

// 66 years with 17 leap days are 24107 days of 86400 seconds.
constexpr int64 kMacEpoch = 2082844800;  // 1904-01-01 to 1970-01-01 in seconds

// Rounds up to whole 128-byte blocks: 0 stays 0, 1 gives 128, 300 gives 384. The 64-bit type keeps
// lengths near 4 GB from wrapping.
uint64 Padded(uint64 length) { return (length + 127) / 128 * 128; }

// The gap must not exceed the 128 zeros held here; padding to a block needs at most 127.
void WriteZeros(STREAM_HOLDER* stream, uint64 from, uint64 to) {
  static const uint8 zeros[128] = {};
  if (to <= from) return;
  stream->SeekTo(int64(from), 0);
  stream->WriteSome(zeros, uint32(to - from));
}

}  // namespace

namespace macfile {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

}  // namespace macfile

int64 MacFileNow() {
  const auto& now = macfile::Hooks().now;
  return now ? now() : SystemNow();
}

// At UTC+1 this is 2082844800 + 3600. The offset of the present moment serves for dates of any
// age, so a date read and written back is unchanged as long as the local offset stays the same.
int64 MacEpochOffset() {
  const auto& utcOffset = macfile::Hooks().utcOffset;
  const int64 now = MacFileNow();
  return kMacEpoch + (utcOffset ? utcOffset(now) : SystemUtcOffset(now));
}

uint16 MacBinaryCrc(const uint8* data, size_t size) {
  // Built once, on the first call. Entry i is the remainder after shifting byte i through eight
  // steps, which lets the loop below take a whole byte at a time; a single data byte 1 gives entry
  // 1, 0x1021.
  static const auto table = [] {
    std::array<uint16, 256> t{};
    for (uint32 i = 0; i < 256; ++i) {
      uint32 crc = i << 8;
      for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
      t[i] = uint16(crc);
    }
    return t;
  }();
  uint16 crc = 0;
  for (size_t i = 0; i < size; ++i) crc = uint16(crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF];
  return crc;
}

// ---- DATA_FORK ----

void DATA_FORK::Read(STREAM_HOLDER* stream, uint32 offset, uint32 length) {
  FORK::Read(stream, offset, length);
  // Filled apart from the member, so that an exception on the way leaves the old data in place.
  std::vector<uint8> block;
  try {
    block.resize(length);
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  stream->SeekTo(offset, 0);
  stream->ReadSome(block.data(), length);
  data = std::move(block);
}

void DATA_FORK::Write(STREAM_HOLDER* stream, uint32 offset, uint32* outLength) {
  FORK::Write(stream, offset, outLength);
  // The base has already set the reported length to 0, which is right for an empty fork.
  if (data.empty()) return;
  stream->SeekTo(offset, 0);
  stream->WriteSome(data.data(), uint32(data.size()));
  length_ = uint32(data.size());
  *outLength = length_;
}

// ---- MAC_FILE ----

MAC_FILE::MAC_FILE() = default;

MAC_FILE::~MAC_FILE() {
  // Compared with the count taken when writing began, not with zero: a file begun and finished
  // inside a destructor during unwinding is still written, while an exception thrown since then
  // drops it.
  if (state_ == WRITING && std::uncaught_exceptions() > uncaught_) {
    Abandon();
    return;
  }
  try {
    Close();
  } catch (...) {
    // Destructors cannot report; the target stays as it was.
    Abandon();
  }
}

std::string MAC_FILE::GetName() const {
  // Callers can change the length byte through Header(), so it is limited to the field again here.
  size_t size = header_[kNameLengthAt] > 63 ? 63 : header_[kNameLengthAt];
  return std::string(reinterpret_cast<const char*>(&header_[kNameAt]), size);
}

void MAC_FILE::SetName(const std::string& name) {
  size_t size = name.size() > 63 ? 63 : name.size();
  // Clears all 63 bytes up to the type field, so that a shorter name leaves no remains of a longer
  // one.
  std::fill(header_.begin() + kNameAt, header_.begin() + kTypeAt, uint8(0));
  std::copy(name.begin(), name.begin() + size, header_.begin() + kNameAt);
  header_[kNameLengthAt] = uint8(size);
}

uint32 MAC_FILE::GetType() const { return Be32(&header_[kTypeAt]); }
uint32 MAC_FILE::GetCreator() const { return Be32(&header_[kCreatorAt]); }
uint32 MAC_FILE::DataForkLength() const { return Be32(&header_[kDataLengthAt]); }
uint32 MAC_FILE::ResourceForkLength() const { return Be32(&header_[kResourceLengthAt]); }

void MAC_FILE::Abandon() {
  resourceFork_.reset();
  dataFork_.reset();
  holder_.reset();
  out_.reset();  // an uncommitted temporary file goes with it
  state_ = CLOSED;
}

void MAC_FILE::OpenTarget(const std::string& path, const char* what) {
  try {
    holder_ = std::make_unique<STREAM_HOLDER>();
    out_ = std::make_unique<ATOMICFILE>(path);
  } catch (const std::bad_alloc&) {
    Abandon();
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  if (!out_->IsOpen()) {
    // Taken before Abandon, which destroys the object that holds the error.
    int error = out_->Error();
    Abandon();
    throw MAC_ERROR::System(error, std::string(what) + " " + path);
  }
}

void MAC_FILE::Create(const std::string& path, uint32 type, uint32 creator) {
  // Finishes whatever this object had open; a file still being written is committed first.
  Close();
  header_.fill(0);
  Put32(&header_[kTypeAt], type);
  Put32(&header_[kCreatorAt], creator);
  creationTime = modificationTime = MacFileNow();
  header_[kVersionAt] = 129;
  header_[kMinVersionAt] = 129;
  OpenTarget(path, "Cannot create");
  try {
    holder_->Adopt(out_->Fd());
  } catch (...) {
    Abandon();
    throw;
  }
  // The resource offset is provisional: Close computes it once the data fork's size is known.
  dataOffset_ = resourceOffset_ = 128;
  state_ = WRITING;
  uncaught_ = std::uncaught_exceptions();
}

void MAC_FILE::Open(const std::string& path) {
  Close();
  try {
    holder_ = std::make_unique<STREAM_HOLDER>();
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  holder_->Open(path, FILE_STREAM_READ);
  state_ = READING;
  ReadHeader();
}

void MAC_FILE::OpenForUpdate(const std::string& path) {
  Close();
  OpenTarget(path, "Cannot update");
  // Everything is read into memory first; Close writes the new file. A
  // failure on the way drops the update and leaves the file as it was.
  try {
    holder_->Open(path, FILE_STREAM_READ);
    // The getters load forks from the stream only in this state. Both forks must be in memory
    // before Adopt turns the stream to the temporary file. WRITING is set last, so a failed update
    // is never committed.
    state_ = READING;
    ReadHeader();
    if (RESOURCE_MAP* map = GetResourceMap()) {
      for (const auto& r : map->Resources()) {
        r->LoadData();
        r->LoadedForUpdate(r->data.data(), r->length);
      }
      map->NumberInOrder();
    }
    GetDataFork();
    holder_->Adopt(out_->Fd());
  } catch (...) {
    Abandon();
    throw;
  }
  state_ = WRITING;
  uncaught_ = std::uncaught_exceptions();
}

void MAC_FILE::ReadHeader() {
  uint32 size = holder_->GetSize();
  holder_->SeekTo(0, 0);
  holder_->ReadSome(header_.data(), 128);
  uint32 nameLength = header_[kNameLengthAt];
  if (nameLength > 63) throw MAC_ERROR(MAC_ERR_INVALID_DATA, "Not a MacBinary file (name length)");
  for (uint32 i = 0; i < nameLength; ++i) {
    uint8 c = header_[kNameAt + i];
    if (c == 0 || c == ':' || c == '\\')
      throw MAC_ERROR(MAC_ERR_INVALID_DATA, "Not a MacBinary file (file name)");
  }
  dataOffset_ = 128;
  // With 300 data bytes the resource fork starts at 128 + 384 = 512. In 32 bits a data length of
  // 0xFFFFFFFF would wrap round to offset 128 and pass the check below.
  uint64 resourceOffset = 128 + Padded(DataForkLength());
  if (resourceOffset + ResourceForkLength() > size)
    throw MAC_ERROR(MAC_ERR_INVALID_DATA, "Not a MacBinary file (forks past the end of the file)");
  resourceOffset_ = uint32(resourceOffset);
  int64 offset = MacEpochOffset();
  creationTime = int64(Be32(&header_[kCreatedAt])) - offset;
  modificationTime = int64(Be32(&header_[kModifiedAt])) - offset;
}

RESOURCE_MAP* MAC_FILE::GetResourceMap() {
  if (resourceFork_) return dynamic_cast<RESOURCE_MAP*>(resourceFork_.get());
  if (!holder_) return nullptr;
  auto map = std::make_unique<RESOURCE_MAP>();
  // After OpenForUpdate the header may still give the old length while the stream is the new file,
  // hence the test of the state. The qualified FORK::Read only records the position and parses
  // nothing.
  if (ResourceForkLength() != 0 && state_ == READING)
    map->Read(holder_.get(), resourceOffset_, ResourceForkLength());
  else
    map->FORK::Read(holder_.get(), resourceOffset_, 0);
  resourceFork_ = std::move(map);
  return static_cast<RESOURCE_MAP*>(resourceFork_.get());
}

// Replaces the current resource fork, so pointers to the earlier one become invalid. A raw fork
// sits in the same slot, which is why GetResourceMap tests the type.
FORK* MAC_FILE::NewFork(int kind) {
  try {
    if (kind == 0)
      resourceFork_ = std::make_unique<RESOURCE_MAP>();
    else
      resourceFork_ = std::make_unique<DATA_FORK>();
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  resourceFork_->FORK::Read(holder_.get(), resourceOffset_, 0);
  return resourceFork_.get();
}

DATA_FORK* MAC_FILE::GetDataFork() {
  if (dataFork_) return dataFork_.get();
  if (!holder_) return nullptr;
  auto fork = std::make_unique<DATA_FORK>();
  if (DataForkLength() != 0 && state_ == READING)
    fork->Read(holder_.get(), dataOffset_, DataForkLength());
  else
    fork->FORK::Read(holder_.get(), dataOffset_, 0);
  dataFork_ = std::move(fork);
  return dataFork_.get();
}

DATA_FORK* MAC_FILE::NewDataFork() {
  try {
    dataFork_ = std::make_unique<DATA_FORK>();
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  dataFork_->FORK::Read(holder_.get(), dataOffset_, 0);
  return dataFork_.get();
}

// The slot is empty afterwards: a later Close of a file being written records a resource fork of
// length 0.
std::unique_ptr<FORK> MAC_FILE::DetachResourceFork() {
  if (resourceFork_) resourceFork_->Detach();
  return std::move(resourceFork_);
}

void MAC_FILE::WriteFork(FORK* fork, uint32 offset, size_t lengthAt) {
  uint32 length = 0;
  if (fork) {
    fork->Write(holder_.get(), offset, &length);
    // A fork of 300 bytes at 128 ends at 428 and gets zeros up to 512; the header field keeps the
    // unpadded 300.
    WriteZeros(holder_.get(), uint64(offset) + length, uint64(offset) + Padded(length));
  }
  Put32(&header_[lengthAt], length);
}

void MAC_FILE::WriteResourceFork() {
  if (state_ != WRITING) return;
  WriteFork(resourceFork_.get(), resourceOffset_, kResourceLengthAt);
  resourceFork_.reset();
}

void MAC_FILE::WriteDataFork() {
  if (state_ != WRITING) return;
  WriteFork(dataFork_.get(), dataOffset_, kDataLengthAt);
  dataFork_.reset();
}

void MAC_FILE::Close() {
  if (state_ != WRITING) {
    resourceFork_.reset();
    dataFork_.reset();
    holder_.reset();
    state_ = CLOSED;
    return;
  }
  try {
    holder_->Truncate();
    // The data fork precedes the resource fork in the file, so its size must be known before the
    // resource fork is placed, even though that one is written first.
    uint64 dataLength = dataFork_ ? dataFork_->data.size() : 0;
    uint64 resourceOffset = 128 + Padded(dataLength);
    if (resourceOffset >= (uint64(1) << 32))
      throw MAC_ERROR(MAC_ERR_INVALID_DATA, "The data fork is too large for a MacBinary file");
    resourceOffset_ = uint32(resourceOffset);
    WriteResourceFork();
    WriteDataFork();
    // Completed in a copy, so header_ changes only after the write. Both fork lengths are in place
    // by now, and the checksum comes after every field it covers.
    std::array<uint8, 128> out = header_;
    int64 offset = MacEpochOffset();
    Put32(&out[kCreatedAt], uint32(creationTime + offset));
    Put32(&out[kModifiedAt], uint32(modificationTime + offset));
    // MacBinary III: its signature, the writer's version and the version
    // a reader needs (a MacBinary II reader takes the file).
    Put32(&out[kSignatureAt], 0x6D42494Eu);  // 'mBIN'
    out[kVersionAt] = 130;
    out[kMinVersionAt] = 129;
    uint16 crc = MacBinaryCrc(out.data(), kCrcAt);
    out[kCrcAt] = uint8(crc >> 8);
    out[kCrcAt + 1] = uint8(crc);
    holder_->SeekTo(0, 0);
    holder_->WriteSome(out.data(), 128);
    header_ = out;
    holder_.reset();
    // A failed commit throws into the handler below, where Abandon discards the temporary file.
    if (!out_->Commit()) throw MAC_ERROR::System(out_->Error(), "Cannot write " + out_->Target());
    out_.reset();
    state_ = CLOSED;
  } catch (...) {
    Abandon();
    throw;
  }
}
