#include "model/tthcommand.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "model/bytestream.h"

// Under address checking a block is poisoned while it is free, so a command
// used after it was dropped is still caught although its bytes are recycled.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_POISON_FREE_COMMANDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_POISON_FREE_COMMANDS 1
#endif
#endif
#ifdef KORVANE_POISON_FREE_COMMANDS
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KORVANE_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define KORVANE_POISON(block, size) ((void)(block), (void)(size))
#define KORVANE_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// Every command kind fits a block; a larger request goes to the heap.
constexpr std::size_t kCommandBlock = 64;
constexpr std::size_t kBlocksPerChunk = 512;
static_assert(sizeof(TTH_EMPTY_COMMAND) <= kCommandBlock);

struct FREE_BLOCK {
  FREE_BLOCK* next;
};

// The chunks the blocks are cut from. They last as long as the process: a
// command may be dropped on another thread than the one that made it, or
// after that thread ended, and the blocks it frees stay good. The free
// blocks of a thread that ended wait here for the next thread that needs
// blocks.
class COMMAND_CHUNKS {
 public:
  unsigned char* NewChunk() {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.push_back(std::make_unique<unsigned char[]>(kCommandBlock * kBlocksPerChunk));
    return chunks_.back().get();
  }
  void KeepFree(FREE_BLOCK* list) {
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(list);
  }
  // A list of free blocks an ended thread left, or null.
  FREE_BLOCK* TakeFree() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) return nullptr;
    FREE_BLOCK* list = spare_.back();
    spare_.pop_back();
    return list;
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  std::vector<FREE_BLOCK*> spare_;
};

COMMAND_CHUNKS& Chunks() {
  static COMMAND_CHUNKS* const chunks = new COMMAND_CHUNKS;  // never destroyed, see above
  return *chunks;
}

// The free blocks of this thread, handed on when the thread ends.
struct THREAD_BLOCKS {
  FREE_BLOCK* head = nullptr;
  ~THREAD_BLOCKS() {
    if (head) Chunks().KeepFree(head);
  }
};
thread_local THREAD_BLOCKS t_free;

}  // namespace

void* TTH_COMMAND::operator new(std::size_t size) {
  if (size > kCommandBlock) return ::operator new(size);
  FREE_BLOCK*& t_freeBlocks = t_free.head;
  if (!t_freeBlocks) t_freeBlocks = Chunks().TakeFree();
  if (!t_freeBlocks) {
    unsigned char* chunk = Chunks().NewChunk();
    for (std::size_t i = kBlocksPerChunk; i-- > 0;)
      t_freeBlocks = new (chunk + i * kCommandBlock) FREE_BLOCK{t_freeBlocks};
    KORVANE_POISON(chunk, kCommandBlock * kBlocksPerChunk);
  }
  FREE_BLOCK* block = t_freeBlocks;
  // Only the command's own bytes become usable: the rest of the block stays
  // poisoned, so writing past the command is caught as well.
  KORVANE_UNPOISON(block, size < sizeof(FREE_BLOCK) ? sizeof(FREE_BLOCK) : size);
  t_freeBlocks = block->next;
  return block;
}

void TTH_COMMAND::operator delete(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kCommandBlock) {
    ::operator delete(block);
    return;
  }
  t_free.head = new (block) FREE_BLOCK{t_free.head};
  KORVANE_POISON(block, kCommandBlock);
}

bool TTH_EMPTY_COMMAND::Layout(int type, int* count, int* points, int* stem) {
  switch (type) {
    case kTthAlignTop: case kTthAlignBottom: case kTthAlignH: case kTthAlignV:
      *count = 2, *points = 1, *stem = -1;
      return true;
    case kTthSingleLinkH: case kTthSingleLinkV:
      *count = 4, *points = 2, *stem = 2;
      return true;
    case kTthDoubleLinkH: case kTthDoubleLinkV:
      *count = 3, *points = 2, *stem = 2;
      return true;
    case kTthInterpolateH: case kTthInterpolateV:
      *count = 4, *points = 3, *stem = -1;
      return true;
    case kTthMiddleDeltaH: case kTthMiddleDeltaV: case kTthFinalDeltaH: case kTthFinalDeltaV:
      *count = 4, *points = 1, *stem = -1;
      return true;
    default:
      return false;
  }
}

void TTH_EMPTY_COMMAND::OffsetPoints(int d) {
  for (int i = 0; i < pointCount && i < kMaxParameters; ++i) p[i] += d;
}

int TTH_EMPTY_COMMAND::RemapPoints(const int32* map, int32 mapCount) {
  for (int i = 0; i < pointCount && i < kMaxParameters; ++i) {
    // Point numbers come from stored programs: one that the map does not
    // cover has no new number.
    if (p[i] < 0 || p[i] >= mapCount) return 1;
    p[i] = map[p[i]];
    if (p[i] < 0) return 1;
  }
  return 0;
}

int TTH_EMPTY_COMMAND::RemovePoints(int first, int n) {
  for (int i = 0; i < pointCount && i < kMaxParameters; ++i) {
    if (p[i] >= first && p[i] < first + n) return 1;
    if (p[i] >= first + n) p[i] -= n;
  }
  return 0;
}

void TTH_EMPTY_COMMAND::InsertPoints(int first, int n) {
  for (int i = 0; i < pointCount && i < kMaxParameters; ++i)
    if (p[i] >= first) p[i] += n;
}

void TTH_EMPTY_COMMAND::RemapStem(const int32* hmap, int32 hcount, const int32* vmap,
                                  int32 vcount) {
  if (stemParameter < 0 || stemParameter >= kMaxParameters) return;
  int32& stem = p[stemParameter];
  if (stem < 0) return;
  const bool horizontal = type == kTthSingleLinkV || type == kTthDoubleLinkV;
  const int32* map = horizontal ? hmap : vmap;
  const int32 count = horizontal ? hcount : vcount;
  // A stem number from a damaged file or a script may lie past the map.
  int32 v = map && stem < count ? map[stem] : -1;
  stem = v == -1 ? kTthNoStemRound : v;
}

TTH_BASIC_INTERPRETER::~TTH_BASIC_INTERPRETER() { Clear(); }

std::unique_ptr<TTH_COMMAND> TTH_BASIC_INTERPRETER::NewCommand(int type) {
  int n, points, stem;
  if (!TTH_EMPTY_COMMAND::Layout(type, &n, &points, &stem)) return nullptr;
  auto c = std::make_unique<TTH_EMPTY_COMMAND>();
  c->Init(type, n);
  c->pointCount = points;
  c->stemParameter = stem;
  return c;
}

void TTH_BASIC_INTERPRETER::Clear() { commands.clear(); }

TTH_COMMAND* TTH_BASIC_INTERPRETER::Append(std::unique_ptr<TTH_COMMAND> c) {
  if (!c) return nullptr;
  commands.push_back(std::move(c));
  return commands.back().get();
}

void TTH_BASIC_INTERPRETER::Remove(int i) {
  if (i < 0 || size_t(i) >= commands.size()) return;
  commands.erase(commands.begin() + i);
}

HEAPBYTES TTH_BASIC_INTERPRETER::SaveProgram(int32* length) const {
  *length = 0;
  if (commands.empty()) return nullptr;
  const int32 n = Count();
  BYTESTREAM s;
  s.Create(21 * n + 64);
  s.growable = 1;
  s.PutInt(n);
  for (const std::unique_ptr<TTH_COMMAND>& c : commands) {
    s.PutByte(static_cast<uint8>(c->type));
    for (int k = 0; k < c->count; ++k) s.PutInt(c->p[k]);
  }
  s.PutInt(0);
  s.PutInt(originX);
  s.PutInt(originY);
  if (s.Overrun()) return nullptr;
  HEAPBYTES block(static_cast<uint8*>(std::malloc(size_t(s.Length()))));
  if (!block) return nullptr;
  std::memcpy(block.get(), s.data, size_t(s.Length()));
  *length = s.Length();
  return block;
}

void TTH_BASIC_INTERPRETER::LoadProgram(const uint8* block, int32 length, int pointOffset) {
  if (!block || length <= 0) return;
  BYTESTREAM s;
  s.Attach(block, length);
  auto left = [&s]() { return int64(s.size) - s.Length(); };
  int32 n = s.GetInt();
  // Every command takes at least its type byte: a count beyond the bytes
  // that are left stops where the bytes end.
  for (int32 i = 0; i < n && left() > 0; ++i) {
    int type = s.GetByte();
    std::unique_ptr<TTH_COMMAND> c = NewCommand(type);
    if (!c) continue;
    for (int k = 0; k < c->count; ++k) {
      if (left() <= 0) break;
      if (*s.cur < 32) {
        // The next command's type: this one was stored without the rest.
        if ((type == kTthInterpolateH || type == kTthInterpolateV) && k < c->count)
          c->p[k] = -1;
        break;
      }
      c->p[k] = s.GetInt();
    }
    c->OffsetPoints(pointOffset);
    commands.push_back(std::move(c));
  }
  if (left() > 0) s.GetInt();  // terminator
  if (left() > 0) {
    s.GetInt();
    s.GetInt();
    originX = originY = 0;
  }
}

