#include "formats/truetype/ttf_object.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "formats/truetype/ttf_font.h"

// ---- TTObject ----

TTObject::TTObject(const TTObject& src) {
  AssignObject(src);
  parent = src.parent;
}

void TTObject::RemoveChildren() {
  // The list is empty before the children go.
  std::vector<std::unique_ptr<TTObject>> old;
  old.swap(children);
}

std::unique_ptr<TTObject> TTObject::Clone() const {
  return std::unique_ptr<TTObject>(new (std::nothrow) TTObject(*this));
}

void TTObject::AssignObject(const TTObject& src) {
  if (&src == this) return;
  RemoveChildren();
  state = src.state;
  error = src.error;
  for (const std::unique_ptr<TTObject>& c : src.children) {
    std::unique_ptr<TTObject> copy = c ? c->Clone() : nullptr;
    if (!copy) {
      error = TTERR_MEMORY;
      continue;
    }
    AddChild(std::move(copy));
  }
}

void TTObject::Assign(const TTObject& src) { AssignObject(src); }

int32 TTObject::AddChild(std::unique_ptr<TTObject> child) {
  return InsertChild(std::move(child), ChildCount());
}

int32 TTObject::InsertChild(std::unique_ptr<TTObject> child, int32 position) {
  position = std::clamp(position, 0, ChildCount());
  TTObject* added = child.get();
  try {
    children.insert(children.begin() + position, std::move(child));
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
    return ChildCount();
  }
  if (added) added->parent = this;
  return ChildCount();
}

// ---- TTStreamed ----

TTF_FILE* TTStreamed::ResolveReadFile() {
  if (!readFile && parent) {
    if (auto* p = dynamic_cast<TTStreamed*>(parent)) readFile = p->readFile;
  }
  if (!readFile || readFile->state < 0) return nullptr;
  return readFile;
}

TTF_FILE* TTStreamed::ResolveWriteFile() {
  if (!writeFile && parent) {
    if (auto* p = dynamic_cast<TTStreamed*>(parent)) writeFile = p->writeFile;
  }
  if (!writeFile || writeFile->state < 0) return nullptr;
  return writeFile;
}

int32 TTStreamed::ReadItems(void* data, int32 itemSize, int32 count) {
  TTF_FILE* f = ResolveReadFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return 0;
  }
  if (itemSize <= 0 || count < 0 || int64(itemSize) * count > INT32_MAX) {
    error = TTERR_SHORT;
    return 0;
  }
  uint8* p = static_cast<uint8*>(data);
  const int32 total = itemSize * count;
  if (itemSize == 1 || itemSize == 2 || itemSize == 4) {
    constexpr int32 kChunk = 0x7FF0;  // a multiple of 4: no item is split
    int32 done = 0;
    while (done < total) {
      const int32 want = std::min(kChunk, total - done);
      const int32 got = f->Read(p + done, want);
      if (got != want) {
        error = TTERR_SHORT;
        return 0;
      }
      uint8* q = p + done;
      if (itemSize == 2) {
        for (int32 i = 0; i < want; i += 2) {
          const uint16 v = GetU16BE(q + i);
          std::memcpy(q + i, &v, 2);
        }
      } else if (itemSize == 4) {
        for (int32 i = 0; i < want; i += 4) {
          const uint32 v = GetU32BE(q + i);
          std::memcpy(q + i, &v, 4);
        }
      }
      done += want;
    }
    return total / itemSize;
  }
  // Any other size: each item byte-reversed, one byte at a time.
  int32 got = 0;
  for (int32 i = 0; i < count; ++i) {
    for (int32 b = itemSize - 1; b >= 0; --b) got += f->Read(p + i * itemSize + b, 1);
  }
  return got / itemSize;
}

int32 TTStreamed::WriteItems(const void* data, int32 itemSize, int32 count) {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return 0;
  }
  if (itemSize <= 0 || count <= 0 || int64(itemSize) * count > INT32_MAX) return 0;
  const uint8* p = static_cast<const uint8*>(data);
  const int32 total = itemSize * count;
  std::vector<uint8> swapped;
  if (itemSize > 1) {
    // Big-endian: every item's bytes from its last to its first.
    swapped.resize(static_cast<size_t>(total));
    for (int32 i = 0; i < count; ++i)
      for (int32 b = 0; b < itemSize; ++b)
        swapped[size_t(i * itemSize + b)] = p[i * itemSize + (itemSize - 1 - b)];
    p = swapped.data();
  }
  constexpr int32 kChunk = 32767;
  int32 written = 0;
  while (written < total) {
    const int32 want = std::min(kChunk, total - written);
    const int32 got = f->Write(p + written, want);
    if (got > 0) written += got;
    if (got != want) break;
  }
  if (written != total) error = TTERR_SHORT;
  return written;
}

bool TTStreamed::ReadBlock(std::vector<uint8>& out, uint32 n) {
  out.clear();
  TTF_FILE* f = ResolveReadFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return false;
  }
  const int64 pos = f->Tell();
  const int64 len = f->Length();
  if (pos < 0 || n > uint32(INT32_MAX)) {
    error = TTERR_SHORT;
    return false;
  }
  if (n == 0) return true;
  // A stream that knows its length is checked before allocating; one that
  // does not (a memory stream filled directly) is read in pieces, so that a
  // false length costs no more memory than the data that is there.
  const bool known = int64(n) <= len - pos;
  const uint32 piece = known ? n : std::min<uint32>(n, 1u << 16);
  try {
    for (uint32 done = 0; done < n;) {
      const uint32 m = std::min(piece, n - done);
      out.resize(size_t(done) + m);
      if (ReadItems(out.data() + done, 1, int32(m)) != int32(m)) {
        if (!error) error = TTERR_SHORT;
        out.clear();
        return false;
      }
      done += m;
    }
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
    out.clear();
    return false;
  }
  return true;
}

void TTBytes::Take(std::vector<uint8>&& copy) {
  clear();
  if (copy.empty()) return;
  auto held = std::make_shared<std::vector<uint8>>(std::move(copy));
  bytes_ = held->data();
  size_ = held->size();
  hold_ = std::move(held);
}

namespace {

// From this size on a copy read in place goes into memory of its own, which
// the system may back with large pages: the 'glyf' table of a large font
// (tens of megabytes, kept while its glyphs' records refer to it) then
// costs a few page faults instead of one for every 4 KB.
constexpr uint32 kLargeCopy = 4u << 20;

// n bytes of anonymous memory (never a mapping of the file), let go with
// the last holder; null when the system gives none.
std::shared_ptr<void> LargeCopyBlock(uint32 n) {
  void* at = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  // Only a hint: without large pages the block works as any other.
  madvise(at, n, MADV_HUGEPAGE);
  // When the holder cannot be made, its constructor lets the block go
  // through the deleter itself.
  try {
    return std::shared_ptr<void>(at, [n](void* p) { munmap(p, n); });
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

bool TTStreamed::ReadInPlace(TTBytes& out, uint32 n) {
  out.clear();
  if (n >= kLargeCopy && n <= uint32(INT32_MAX)) {
    // A range the stream is known to hold; any other goes through
    // ReadBlock, which checks it and reads what is there in pieces.
    TTF_FILE* f = ResolveReadFile();
    const int64 pos = f ? f->Tell() : -1;
    std::shared_ptr<void> block;
    if (pos >= 0 && int64(n) <= f->Length() - pos) block = LargeCopyBlock(n);
    if (block) {
      if (ReadItems(block.get(), 1, int32(n)) != int32(n)) {
        if (!error) error = TTERR_SHORT;
        return false;
      }
      out.bytes_ = static_cast<const uint8*>(block.get());
      out.size_ = n;
      out.hold_ = std::move(block);
      return true;
    }
  }
  // Without a stream, ReadBlock says so.
  std::vector<uint8> copy;
  if (!ReadBlock(copy, n)) return false;
  try {
    out.Take(std::move(copy));
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
    return false;
  }
  return true;
}

bool TTStreamed::WriteBlock(const BinWriter& w) {
  const auto& b = w.Buffer();
  if (b.empty()) return ResolveWriteFile() != nullptr || (error = TTERR_NOSTREAM, false);
  const int32 n = static_cast<int32>(b.size());
  return WriteItems(b.data(), 1, n) == n;
}

// ---- TTF_TABLE ----

TTF_TABLE::TTF_TABLE(const char* tag4, TTObject* font, uint32 len, uint32 sum, uint32 off) {
  std::memcpy(tag, tag4, 4);
  parent = font;
  loaded = len == 0 ? 1 : 0;
  SetEntry(len, sum, off);
}

TTF_TABLE::TTF_TABLE(const TTF_TABLE& src) : TTStreamed() {
  AssignTable(src);
  parent = src.parent;
}

void TTF_TABLE::AssignTable(const TTF_TABLE& src) {
  if (&src == this) return;
  AssignObject(src);
  data = src.data;
  dataLength = src.dataLength;
  offset = src.offset;
  length = src.length;
  checksum = src.checksum;
  dirOffset = src.dirOffset;
  dirLength = src.dirLength;
  dirChecksum = src.dirChecksum;
  std::memcpy(tag, src.tag, 4);
  loaded = src.loaded;
  readFile = src.readFile;
  writeFile = src.writeFile;
}

void TTF_TABLE::Assign(const TTObject& src) {
  if (auto* t = dynamic_cast<const TTF_TABLE*>(&src))
    AssignTable(*t);
  else
    AssignObject(src);
}

TTF* TTF_TABLE::Font() const { return parent ? parent->AsFont() : nullptr; }

void TTF_TABLE::SetEntry(uint32 len, uint32 sum, uint32 off) {
  if (state != kTTRead) state = kTTEmpty;
  checksum = 0;
  length = dirLength = len;
  dirChecksum = sum;
  offset = dirOffset = off;
}

bool TTF_TABLE::PrepareRead() {
  TTF_FILE* f = ResolveReadFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return false;
  }
  error = 0;
  state = kTTRead;
  problems.clear();
  const bool placed =
      dirOffset <= uint32(INT32_MAX) && f->Seek(int32(dirOffset), 0) == int32(dirOffset);
  if (!placed && dirLength != 0) {
    // The table starts past the end of the file.
    error = TTERR_SHORT;
    return false;
  }
  return true;
}

bool TTF_TABLE::PrepareWrite() {
  if (state == kTTEmpty) return false;
  if (!ResolveWriteFile()) {
    error = TTERR_NOSTREAM;
    return false;
  }
  error = 0;
  return true;
}

bool TTF_TABLE::InStream() {
  TTF_FILE* f = ResolveReadFile();
  if (!f) return false;
  if (dirLength == 0) return true;
  // Probe the last byte: works for streams that do not know their length.
  const int64 last = int64(dirOffset) + dirLength - 1;
  uint8 b;
  return last <= INT32_MAX && f->Seek(int32(last), 0) == int32(last) && f->Read(&b, 1) == 1;
}

bool TTF_TABLE::ReadTableData(std::vector<uint8>& out) { return ReadBlock(out, dirLength); }

int32 TTF_TABLE::Read() {
  if (!PrepareRead()) return error;
  dataLength = static_cast<int32>(std::min<uint32>(length, INT32_MAX));
  if (loaded) return error;
  if (length != 0) {
    std::vector<uint8> buf;
    if (!ReadBlock(buf, length)) {
      dataLength = 0;
      return error;
    }
    data.swap(buf);
  }
  return error;
}

int32 TTF_TABLE::Write() {
  if (!PrepareWrite()) return error;
  const int32 n = std::min<int32>(dataLength, static_cast<int32>(data.size()));
  if (n > 0 && WriteItems(data.data(), 1, n) != n && !error) error = TTERR_SHORT;
  return error;
}

uint32 TTF_TABLE::ComputeChecksum(TTF_FILE* file) {
  TTF_FILE* saved = readFile;
  readFile = file;
  checksum = 0;
  if (file && file->state >= 0) {
    file->Seek(static_cast<int32>(offset), 0);
    // The words of the table, the last one completed by the padding that
    // follows every table in the file.
    const uint32 padded = (length + 3u) & ~3u;
    std::vector<uint8> buf(std::min<uint32>(padded, 1u << 16));
    uint32 done = 0;
    while (done < padded) {
      const uint32 n = std::min<uint32>(padded - done, uint32(buf.size()));
      if (ReadItems(buf.data(), 1, int32(n)) != int32(n)) break;
      checksum += TTChecksum(buf.data(), n);
      done += n;
    }
  }
  readFile = saved;
  return checksum;
}

uint32 TTChecksum(const uint8* p, size_t n) {
  uint32 sum = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) sum += GetU32BE(p + i);
  if (i < n) {
    uint8 last[4] = {0, 0, 0, 0};
    std::memcpy(last, p + i, n - i);
    sum += GetU32BE(last);
  }
  return sum;
}

const char* TTErrorText(int32 code) {
  switch (code) {
#define TT_ERROR_TEXT(name, code, text) \
  case name:                            \
    return text;
    TT_ERRORS(TT_ERROR_TEXT)
#undef TT_ERROR_TEXT
  }
  return "unknown error";
}
