#include "converter/formats/bytestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr int64 kLimit = int64(1) << 32;  // positions and sizes are 32-bit

}  // namespace

std::string MAC_ERROR::Text() const {
  if (!message_.empty()) return message_;
  switch (kind_) {
    case MAC_ERR_MEMORY: return "Not enough memory";
    case MAC_ERR_INVALID_DATA: return "Invalid data";
    case MAC_ERR_SHORT_READ: return "Unexpected end of file";
    case MAC_ERR_SHORT_WRITE: return "Disk full";
    case MAC_ERR_SYSTEM: return std::strerror(systemError_);
  }
  return "Unknown error";
}

// ---- BYTE_STREAM ----

BYTE_STREAM::~BYTE_STREAM() {
  NoOperation();
}

void BYTE_STREAM::SetBufferSize(uint32 size) {
  if (buffer_.size() == size) return;
  try {
    buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
}

void BYTE_STREAM::FreeBuffer() {
  std::vector<uint8>().swap(buffer_);
}

uint32 BYTE_STREAM::SeekTo(int64 offset, int origin) {
  requested_ = uint32(offset);
  return 0;
}

void BYTE_STREAM::ReadSome(void* buffer, uint32 count) {
  if (count != 0 && !HasBuffer()) Read(buffer, count);
}

void BYTE_STREAM::WriteSome(const void* buffer, uint32 count) {
  if (count != 0 && !HasBuffer()) Write(buffer, count);
}

// ---- FILE_STREAM ----

FILE_STREAM::~FILE_STREAM() {
  if (fd_ >= 0) ::close(fd_);
}

void FILE_STREAM::Open(const std::string& path, uint32 flags) {
  Close();
  int mode = O_CLOEXEC;
  switch (flags & FILE_STREAM_ACCESS_MASK) {
    case FILE_STREAM_ACCESS_READ: mode |= O_RDONLY; break;
    case FILE_STREAM_ACCESS_WRITE: mode |= O_WRONLY; break;
    default: mode |= O_RDWR; break;
  }
  if (flags & FILE_STREAM_CREATE_BIT)
    mode |= (flags & FILE_STREAM_NO_TRUNCATE) ? O_CREAT : (O_CREAT | O_TRUNC);
  int fd = ::open(path.c_str(), mode, 0644);
  if (fd < 0) throw MAC_ERROR::System(errno, "Cannot open " + path + ": " + std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    throw MAC_ERROR::System(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw MAC_ERROR::System(EISDIR, path + " is not a file");
  }
  if (st.st_size >= kLimit) {
    ::close(fd);
    throw MAC_ERROR(MAC_ERR_INVALID_DATA, path + " is 4 GB or larger");
  }
  fd_ = fd;
}

void FILE_STREAM::Adopt(int fd) {
  Close();
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) throw MAC_ERROR::System(errno);
  fd_ = copy;
}

uint32 FILE_STREAM::Seek(int64 offset, int origin) {
  int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
  off_t at = ::lseek(fd_, off_t(offset), whence);
  if (at < 0) throw MAC_ERROR::System(errno);
  if (at >= kLimit) throw MAC_ERROR(MAC_ERR_INVALID_DATA, "Position beyond 4 GB");
  return uint32(at);
}

uint32 FILE_STREAM::SeekTo(int64 offset, int origin) {
  BYTE_STREAM::SeekTo(offset, origin);
  return Seek(offset, origin);
}

void FILE_STREAM::Read(void* buffer, uint32 count) {
  uint8* out = static_cast<uint8*>(buffer);
  uint32 done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MAC_ERROR::System(errno);
    }
    if (n == 0) throw MAC_ERROR(MAC_ERR_SHORT_READ);
    done += uint32(n);
  }
}

FILE_STREAM::HOOKS& FILE_STREAM::Hooks() {
  static HOOKS hooks;
  return hooks;
}

void FILE_STREAM::Write(const void* buffer, uint32 count) {
  const uint8* in = static_cast<const uint8*>(buffer);
  const auto& writeAllowance = Hooks().writeAllowance;
  size_t allowed = writeAllowance ? writeAllowance(count) : count;
  if (allowed > count) allowed = count;
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(fd_, in + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MAC_ERROR::System(errno);
    }
    if (n == 0) break;
    done += size_t(n);
  }
  if (done < count) throw MAC_ERROR(MAC_ERR_SHORT_WRITE);
}

void FILE_STREAM::Flush() {
  if (fd_ >= 0 && ::fsync(fd_) != 0) throw MAC_ERROR::System(errno);
}

void FILE_STREAM::Truncate() {
  if (fd_ < 0) return;
  if (::lseek(fd_, 0, SEEK_SET) < 0) return;
  if (::ftruncate(fd_, 0) != 0) return;
}

void FILE_STREAM::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw MAC_ERROR::System(errno);
}

uint32 FILE_STREAM::GetSize() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw MAC_ERROR::System(errno);
  if (st.st_size >= kLimit) throw MAC_ERROR(MAC_ERR_INVALID_DATA, "File is 4 GB or larger");
  return uint32(st.st_size);
}

// ---- STREAM_HOLDER ----

STREAM_HOLDER::STREAM_HOLDER() {
  try {
    stream_ = std::make_unique<FILE_STREAM>();
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
}

STREAM_HOLDER::~STREAM_HOLDER() = default;
