#include "converter/formats/resourcestream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32 kPost = MacType("POST");

void EnsureLoaded(MAC_RESOURCE* r) {
  if (r->data.size() != r->length) r->LoadData();
}

// The content of a 'POST' resource: its bytes after the 2-byte header (a
// resource shorter than the header has none).
uint32 Content(uint32 length) { return length < 2 ? 0 : length - 2; }

}  // namespace

POST_STREAM::POST_STREAM(RESOURCE_MAP* map) : map_(map) {
  int count = map ? map->GetResourceCount(kPost) : 0;
  count_ = uint16(count > 0xFFFF ? 0xFFFF : count);
  lengths_.reserve(count_);
  int64 total = 0;
  for (uint32 i = 0; i < count_; ++i) {
    if (501 + i > 0x7FFF) break;
    MAC_RESOURCE* r = map->GetResource(kPost, int16(501 + i));
    if (!r) break;
    lengths_.push_back(r->length);
    total += Content(r->length);
  }
  if (total <= 15 || total > 0x7FFFFFFF) {
    state = -1;
    total_ = total > 0x7FFFFFFF ? 0 : int32(total);
    return;
  }
  total_ = int32(total);
}

POST_STREAM::~POST_STREAM() = default;

int32 POST_STREAM::Write(const void*, int32) {
  state = -1;
  return 0;
}

bool POST_STREAM::Locate(int64 position, uint32* inResource) {
  int64 start = 0;
  size_t index = 0;
  for (; index < lengths_.size(); ++index) {
    int64 end = start + Content(lengths_[index]);
    if (end > position) break;
    start = end;
  }
  if (index == lengths_.size()) {
    // The end of the stream belongs to the last resource.
    if (lengths_.empty()) return false;
    index = lengths_.size() - 1;
    start -= Content(lengths_[index]);
  }
  if (int(index) != current_) {
    MAC_RESOURCE* r = map_->GetResource(kPost, int16(501 + index));
    if (!r) return false;
    EnsureLoaded(r);
    if (r->data.size() != lengths_[index]) return false;
    resource_ = r;
    current_ = int(index);
  }
  *inResource = uint32(2 + (position - start));
  return true;
}

int32 POST_STREAM::Read(void* data, int32 n) {
  if (n <= 0 || position_ >= total_ || lengths_.empty()) {
    if (state == 0) state = 1;
    return 0;
  }
  int32 count = std::min(n, total_ - position_);
  uint8* out = static_cast<uint8*>(data);
  int32 copied = 0;
  while (copied < count) {
    uint32 at = 0;
    if (!Locate(position_, &at)) {
      state = -1;
      return copied;
    }
    uint32 left = uint32(resource_->data.size()) - at;
    uint32 take = std::min(left, uint32(count - copied));
    if (take == 0) {
      state = -1;
      return copied;
    }
    std::memcpy(out + copied, resource_->data.data() + at, take);
    copied += int32(take);
    position_ += int32(take);
  }
  return copied;
}

int32 POST_STREAM::Seek(int32 offset, int32 origin) {
  int64 target;
  switch (origin) {
    case kSeekStart: target = offset; break;
    case kSeekCurrent: target = int64(position_) + offset; break;
    case kSeekEnd: target = int64(total_) - 1 - offset; break;
    default: return position_;
  }
  target = std::min<int64>(target, int64(total_) - 1);
  target = std::max<int64>(target, 0);
  position_ = int32(target);
  return position_;
}

int32 POST_STREAM::Close() {
  lengths_.clear();
  lengths_.shrink_to_fit();
  current_ = -1;
  resource_ = nullptr;
  return 0;
}

POST_STREAM::BUFFER::int_type POST_STREAM::BUFFER::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  int64 total = owner_->total_;
  if (next_ >= total || owner_->lengths_.empty()) return traits_type::eof();
  int32 want = int32(std::min<int64>(sizeof block_, total - next_));
  owner_->Seek(int32(next_), 0);
  int32 got = owner_->Read(block_, want);
  if (got <= 0) return traits_type::eof();
  next_ += got;
  setg(block_, block_, block_ + got);
  return traits_type::to_int_type(*gptr());
}

POST_STREAM::BUFFER::pos_type POST_STREAM::BUFFER::seekoff(off_type off,
                                                           std::ios_base::seekdir dir,
                                                           std::ios_base::openmode mode) {
  int64 current = next_ - (egptr() - gptr());
  int64 base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? current : owner_->total_;
  return seekpos(pos_type(off_type(base + off)), mode);
}

POST_STREAM::BUFFER::pos_type POST_STREAM::BUFFER::seekpos(pos_type pos, std::ios_base::openmode) {
  int64 target = int64(pos);
  if (target < 0 || target > owner_->total_) return pos_type(off_type(-1));
  next_ = target;
  setg(block_, block_, block_);
  return pos;
}

RESOURCE_STREAM::RESOURCE_STREAM(MAC_RESOURCE* resource) : resource_(resource) {
  EnsureLoaded(resource_);
}

int32 RESOURCE_STREAM::Write(const void*, int32) {
  state = -1;
  return 0;
}

int32 RESOURCE_STREAM::Read(void* data, int32 n) {
  int64 left = int64(resource_->data.size()) - position_;
  if (n < 0 || n > left || (left == 0 && n > 0)) {
    state = -1;
    return 0;
  }
  if (n > 0) std::memcpy(data, resource_->data.data() + position_, size_t(n));
  position_ += n;
  return n;
}

int32 RESOURCE_STREAM::Seek(int32 offset, int32 origin) {
  int64 length = int64(resource_->data.size());
  int64 target;
  switch (origin) {
    case kSeekStart: target = offset; break;
    case kSeekCurrent: target = int64(position_) + offset; break;
    case kSeekEnd: target = length + offset; break;
    default: return position_;
  }
  if (target < 0 || target > length) {
    state = -1;
    return 0;
  }
  position_ = int32(target);
  return position_;
}
