/*
 * Moves bytes between callers and files or memory behind one stream interface with 32-bit
 * positions. The two descriptor streams share WriteAll and ReadAll, which carry on after partial
 * and interrupted calls. The windowed stream collects small writes in memory and puts them in the
 * file when MoveWindow leaves the window, before a transfer larger than the window, or in Close.
 * Its owner must therefore call Close to keep the last bytes, as the destructor closes the
 * descriptor without flushing. A negative state marks a stream that could not be opened or has
 * failed.
 */
#include "formats/truetype/ttf_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// write(2) until everything is taken or the descriptor refuses.
int64 WriteAll(int fd, const uint8* p, int64 n) {
  // The result is the count written, so a value below n is the sign of failure.
  int64 done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, p + done, size_t(n - done));
    // A signal that interrupts the call is no failure; the same piece is tried again.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += w;
  }
  return done;
}

// read(2) until `n` bytes or the end of the file.
int64 ReadAll(int fd, uint8* p, int64 n) {
  int64 done = 0;
  while (done < n) {
    const ssize_t r = ::read(fd, p + done, size_t(n - done));
    if (r < 0 && errno == EINTR) continue;
    // The end of the file and an error both stop here; the caller sees a short count in either
    // case.
    if (r <= 0) break;
    done += r;
  }
  return done;
}

int32 FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  // Capped because the streams count in int32: a file of 3 GB reports 2147483647.
  return st.st_size > INT32_MAX ? INT32_MAX : int32(st.st_size);
}

}  // namespace

FILESTAMP FILESTAMP::Of(int fd) {
  FILESTAMP s;
  struct stat st;
  // A failed stamp keeps size -1, which no real file has, so it differs from the stamp of a
  // readable file.
  if (fd < 0 || ::fstat(fd, &st) != 0) return s;
  s.size = int64(st.st_size);
  s.seconds = int64(st.st_mtim.tv_sec);
  s.nanoseconds = int64(st.st_mtim.tv_nsec);
  return s;
}

// ---- TTF_FILE_PC ----

TTF_FILE_PC::TTF_FILE_PC(const char* path, int32 openFlags, int32 permissionMode) {
  // O_CLOEXEC keeps the descriptor from being passed on to a program started with exec.
  fd = path ? ::open(path, openFlags | O_CLOEXEC, permissionMode) : -1;
  if (fd < 0) state = fd;
  readOnly = (openFlags & O_ACCMODE) == O_RDONLY;
  // Taken for read-only streams alone, since a writable stream would change the stamp by its own
  // writes.
  if (readOnly) opened = FILESTAMP::Of(fd);
}

bool TTF_FILE_PC::ChangedSinceOpen() const {
  return readOnly && fd >= 0 && !(FILESTAMP::Of(fd) == opened);
}

TTF_FILE_PC::~TTF_FILE_PC() {
  // Close sets the descriptor to -1, so it is not closed a second time here.
  if (fd >= 0) ::close(fd);
}

int32 TTF_FILE_PC::Write(const void* data, int32 n) {
  if (fd < 0 || n <= 0) return 0;
  return int32(WriteAll(fd, static_cast<const uint8*>(data), n));
}

int32 TTF_FILE_PC::Read(void* data, int32 n) {
  if (fd < 0 || n <= 0) return 0;
  return int32(ReadAll(fd, static_cast<uint8*>(data), n));
}

int32 TTF_FILE_PC::Seek(int32 offset, int32 origin) {
  if (fd < 0) return 0;
  // An origin that is neither current nor end counts from the start.
  const int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
  const off_t r = ::lseek(fd, offset, whence);
  return r < 0 ? -1 : r > INT32_MAX ? INT32_MAX : int32(r);
}

int32 TTF_FILE_PC::Tell() {
  if (fd < 0) return 0;
  // A move by 0 from the current place reports the position without changing it.
  const off_t r = ::lseek(fd, 0, SEEK_CUR);
  return r < 0 ? 0 : r > INT32_MAX ? INT32_MAX : int32(r);
}

int32 TTF_FILE_PC::Length() { return fd < 0 ? 0 : FileSize(fd); }

int32 TTF_FILE_PC::Close() {
  // A stream that failed to open reports -1 here too, so a caller may check Close alone.
  int32 result = state < 0 ? -1 : 0;
  if (fd >= 0) {
    if (::close(fd) != 0) result = -1;
    fd = -1;
  }
  return result;
}

// ---- TTF_FILE_RAM ----

TTF_FILE_RAM::TTF_FILE_RAM(int32 cap) {
  cap = std::max(cap, 0);
  // malloc(0) may return null; keep a valid buffer for a zero capacity.
  buffer.reset(static_cast<uint8*>(std::malloc(size_t(cap > 0 ? cap : 1))));
  if (!buffer) {
    state = -1;
    return;
  }
  capacity = cap;
}

int32 TTF_FILE_RAM::Write(const void* data, int32 n) {
  if (!buffer || n <= 0) return 0;
  // Summed in 64 bits, since position plus n may exceed int32.
  if (int64(position) + n > capacity) {
    // Grows by at least 4096 bytes, so that small writes do not each reallocate. With capacity
    // 1000 and position 990, a write of 20 makes the capacity 5096.
    const int64 grown = int64(capacity) + (n > 4096 ? n : 4096);
    const int64 need = std::max<int64>(grown, int64(position) + n);
    uint8* nb =
        need > INT32_MAX ? nullptr : static_cast<uint8*>(std::realloc(buffer.get(), size_t(need)));
    // A failed realloc leaves the old block allocated, so it is freed here and the contents are
    // lost. With no buffer, later calls return 0.
    if (!nb) {
      buffer.reset();
      capacity = position = length = 0;
      state = -1;
      return 0;
    }
    // realloc has moved or freed the old block: the owner takes the new one.
    (void)buffer.release();
    buffer.reset(nb);
    capacity = int32(need);
  }
  std::memcpy(buffer.get() + position, data, size_t(n));
  position += n;
  // The length is the furthest position reached; writing over earlier bytes does not shrink it.
  length = std::max(length, position);
  return n;
}

int32 TTF_FILE_RAM::Read(void* data, int32 n) {
  if (!buffer || n <= 0) return 0;
  // Bounded by the capacity, not the length: bytes put in directly through GetBuffer do not raise
  // the length until they are read.
  n = std::min(n, capacity - position);
  if (n <= 0) return 0;
  std::memcpy(data, buffer.get() + position, size_t(n));
  position += n;
  length = std::max(length, position);
  return n;
}

int32 TTF_FILE_RAM::Seek(int32 offset, int32 origin) {
  if (!buffer) return 0;
  int64 target = offset;
  if (origin == kSeekCurrent) target += position;
  if (origin == kSeekEnd) target += length;
  if (target < 0 || capacity == 0) {
    position = 0;
    return 0;
  }
  position = int32(std::min<int64>(target, capacity - 1));
  return position;
}

// ---- TTF_FILE_BUFFERED ----

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(const char* path, int32 flags) : openFlags(flags) {
  fd = path ? ::open(path, flags | O_CLOEXEC, TTF_PERMISSION) : -1;
  if (fd < 0) {
    state = fd;
    return;
  }
  window.reset(static_cast<uint8*>(std::malloc(kWindow)));
  if (!window) {
    state = -1;
    return;
  }
  length = writeOnly() ? 0 : FileSize(fd);
  if ((openFlags & O_ACCMODE) == O_RDONLY) opened = FILESTAMP::Of(fd);
  // Forced, because no window is loaded yet; for a readable file this brings in its first bytes.
  MoveWindow(0, true);
}

bool TTF_FILE_BUFFERED::ChangedSinceOpen() const {
  return (openFlags & O_ACCMODE) == O_RDONLY && fd >= 0 && !(FILESTAMP::Of(fd) == opened);
}

TTF_FILE_BUFFERED::~TTF_FILE_BUFFERED() {
  if (fd >= 0) ::close(fd);
}

void TTF_FILE_BUFFERED::Flush() {
  if (!dirty || fd < 0) return;
  // The window's start is derived from position and cursor, so a flush has to come before either
  // is moved elsewhere.
  const int32 start = windowStart();
  if (::lseek(fd, start, SEEK_SET) != start || WriteAll(fd, window.get(), valid) != valid)
    state = -1;
  // Cleared even after a failure; the negative state is what remains to tell of it.
  dirty = false;
}

void TTF_FILE_BUFFERED::MoveWindow(int32 p, bool forced) {
  const int32 start = windowStart();
  // Stays in the window if a readable stream has at least 512 valid bytes left from p. With a full
  // window starting at 0, p = 65024 stays and 65025 reloads. A write-only stream may stand right
  // at the end of its bytes.
  if (!forced && p >= start && p <= start + valid - (writeOnly() ? 0 : 512)) {
    cursor = p - start;
    position = p;
    return;
  }
  Flush();
  position = p;
  cursor = 0;
  // Zeroed first, so a failed load leaves an empty window rather than bytes of another place.
  valid = 0;
  // A write-only stream cannot load; its window restarts empty at p.
  if (writeOnly() || state < 0) return;
  if (::lseek(fd, p, SEEK_SET) != p) return;
  valid = int32(ReadAll(fd, window.get(), kWindow));
}

int32 TTF_FILE_BUFFERED::Write(const void* data, int32 n) {
  if (!usable() || n <= 0) return 0;
  const uint8* src = static_cast<const uint8*>(data);
  int32 taken = 0;
  if (n > kWindow) {
    // Pending bytes go out first; flushed later, they could overwrite the new data.
    Flush();
    if (state < 0) return 0;
    int64 w = 0;
    if (::lseek(fd, position, SEEK_SET) == position) w = WriteAll(fd, src, n);
    if (w <= 0) {
      state = -1;
      return 0;
    }
    // The window may hold bytes of the range just written: reload it.
    MoveWindow(position + int32(w), true);
    taken = int32(w);
  } else {
    // Restarts the window at the current position when the data does not fit: cursor 65530 and 10
    // bytes would pass 65536.
    if (cursor + n > kWindow) MoveWindow(position, true);
    if (state < 0) return 0;
    std::memcpy(window.get() + cursor, src, size_t(n));
    position += n;
    cursor += n;
    dirty = true;
    // Loaded bytes behind the cursor stay valid, so the next flush writes them back unchanged.
    valid = std::max(valid, cursor);
    taken = n;
  }
  length = std::max(length, position);
  return taken;
}

int32 TTF_FILE_BUFFERED::Read(void* data, int32 n) {
  if (!usable() || writeOnly() || n <= 0) return 0;
  uint8* dst = static_cast<uint8*>(data);
  if (n > kWindow) {
    // The direct read below bypasses the window, so pending writes must be in the file first.
    Flush();
    int64 r = 0;
    if (state >= 0 && ::lseek(fd, position, SEEK_SET) == position) r = ReadAll(fd, dst, n);
    // Nothing left to read is no failure of the stream: like a read at the
    // end of a plain file, it gives 0 and the stream stays usable.
    if (r <= 0) return 0;
    MoveWindow(position + int32(r), false);
    return int32(r);
  }
  if (n > valid - cursor) MoveWindow(position, true);
  // If the reload still holds less than n, the file ends there and the count is short.
  const int32 got = std::max(0, std::min(n, valid - cursor));
  std::memcpy(dst, window.get() + cursor, size_t(got));
  position += got;
  cursor += got;
  return got;
}

int32 TTF_FILE_BUFFERED::Seek(int32 offset, int32 origin) {
  if (!usable()) return 0;
  int64 target = offset;
  if (origin == kSeekCurrent) target += position;
  if (origin == kSeekEnd) target += length;
  // A seek cannot go outside the file: a target beyond the end stops at the length.
  target = std::clamp<int64>(target, 0, length);
  MoveWindow(int32(target), false);
  position = int32(target);
  return position;
}

int32 TTF_FILE_BUFFERED::Close() {
  if (fd < 0) return -1;
  // Flushed before the state is tested, so a failed last write makes the result -1.
  Flush();
  int32 result = state < 0 ? -1 : 0;
  if (::close(fd) != 0) result = -1;
  fd = -1;
  return result;
}
