#include "converter/formats/resourcefork.h"

#include <algorithm>
#include <new>

namespace {

uint16 Be16(const uint8* p) { return uint16(p[0] << 8 | p[1]); }
uint32 Be24(const uint8* p) { return uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2]; }
uint32 Be32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}
void Put16(uint8* p, uint32 v) { p[0] = uint8(v >> 8); p[1] = uint8(v); }
void Put24(uint8* p, uint32 v) { p[0] = uint8(v >> 16); p[1] = uint8(v >> 8); p[2] = uint8(v); }
void Put32(uint8* p, uint32 v) {
  p[0] = uint8(v >> 24); p[1] = uint8(v >> 16); p[2] = uint8(v >> 8); p[3] = uint8(v);
}

MAC_ERROR Damaged(const char* what) {
  return MAC_ERROR(MAC_ERR_INVALID_DATA, std::string("Damaged resource fork: ") + what);
}

// (type signed, id unsigned)
bool Before(uint32 typeA, int16 idA, uint32 typeB, int16 idB) {
  if (typeA != typeB) return int32(typeA) < int32(typeB);
  return uint16(idA) < uint16(idB);
}

std::vector<uint8> Allocate(uint64 size) {
  try {
    return std::vector<uint8>(size_t(size));
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  } catch (const std::length_error&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
}

constexpr uint32 kMaxMap = 0x10000;      // 16-bit offsets inside the map
constexpr uint32 kMaxData = 0x1000000;   // 24-bit data offsets

}  // namespace

// ---- MAC_RESOURCE ----

void MAC_RESOURCE::FreeData() {
  std::vector<uint8>().swap(data);
}

void MAC_RESOURCE::Init(uint32 type_, int16 id_, const std::string& name_,
                        std::vector<uint8> data_) {
  type = type_;
  id = id_;
  name = name_;
  data = std::move(data_);
  length = uint32(data.size());
  nameOffset = 0xFFFF;
  attributes = 0;
  dataOffset = 0;
  handle = 0;
}

void MAC_RESOURCE::LoadData() {
  FreeData();
  STREAM_HOLDER* stream = map_ ? map_->Stream() : nullptr;
  if (!stream) throw MAC_ERROR(MAC_ERR_INVALID_DATA, "Resource data is no longer in reach of its file");
  if (length == 0) return;
  std::vector<uint8> block = Allocate(length);
  stream->SeekTo(int64(dataPosition) + 4, 0);
  stream->ReadSome(block.data(), length);
  data = std::move(block);
}

void MAC_RESOURCE::WriteData(uint32 dataStart, uint32* runningOffset) {
  dataOffset = *runningOffset;
  uint8 head[4];
  Put32(head, length);
  STREAM_HOLDER* stream = map_->Stream();
  stream->SeekTo(int64(dataStart) + dataOffset, 0);
  stream->WriteSome(head, 4);
  stream->WriteSome(data.data(), length);
  *runningOffset += length + 4;
}

std::vector<uint8> MAC_RESOURCE::TakeData() {
  std::vector<uint8> out = std::move(data);
  data.clear();
  length = 0;
  return out;
}

// ---- RESOURCE_MAP ----

RESOURCE_MAP::RESOURCE_MAP() = default;
RESOURCE_MAP::~RESOURCE_MAP() = default;

int RESOURCE_MAP::FindType(uint32 type) const {
  auto it = std::lower_bound(types_.begin(), types_.end(), type,
                             [](const TYPE_ENTRY& e, uint32 t) { return int32(e.type) < int32(t); });
  if (it == types_.end() || it->type != type) return -1;
  return int(it - types_.begin());
}

size_t RESOURCE_MAP::InsertEntry(uint32 type) {
  auto it = std::lower_bound(types_.begin(), types_.end(), type,
                             [](const TYPE_ENTRY& e, uint32 t) { return int32(e.type) < int32(t); });
  if (it != types_.end() && it->type == type) return size_t(it - types_.begin());
  uint32 first = it == types_.end() ? uint32(resources_.size()) : it->first;
  it = types_.insert(it, TYPE_ENTRY{type, 0, 0, first});
  return size_t(it - types_.begin());
}

void RESOURCE_MAP::InsertResource(std::unique_ptr<MAC_RESOURCE> resource) {
  auto it = std::lower_bound(resources_.begin(), resources_.end(), resource.get(),
                             [](const std::unique_ptr<MAC_RESOURCE>& a, const MAC_RESOURCE* b) {
                               return Before(a->type, a->id, b->type, b->id);
                             });
  resources_.insert(it, std::move(resource));
}

void RESOURCE_MAP::Read(STREAM_HOLDER* stream, uint32 offset, uint32 length) {
  FORK::Read(stream, offset, length);
  resources_.clear();
  types_.clear();
  counter_ = 0;
  if (length < 16) throw Damaged("shorter than its header");

  uint8 head[16];
  stream->SeekTo(offset, 0);
  stream->ReadSome(head, 16);
  uint32 dataOff = Be32(head), mapOff = Be32(head + 4);
  uint32 dataLen = Be32(head + 8), mapLen = Be32(head + 12);
  if (uint64(dataOff) + dataLen > length) throw Damaged("data area outside the fork");
  if (uint64(mapOff) + mapLen > length) throw Damaged("map outside the fork");
  if (mapLen < 30) throw Damaged("map too short");
  dataStart_ = offset + dataOff;
  mapStart_ = offset + mapOff;
  dataLength_ = dataLen;
  mapLength_ = mapLen;

  std::vector<uint8> map = Allocate(mapLen);
  stream->SeekTo(mapStart_, 0);
  stream->ReadSome(map.data(), mapLen);
  const uint8* m = map.data();

  uint32 typeList = Be16(m + 24), nameList = Be16(m + 26);
  if (uint64(typeList) + 2 > mapLen) throw Damaged("type list outside the map");
  if (nameList > mapLen) throw Damaged("name list outside the map");
  uint32 typeCount = uint16(Be16(m + typeList) + 1);
  if (uint64(typeList) + 2 + 8 * uint64(typeCount) > mapLen)
    throw Damaged("type list outside the map");

  // A map cannot hold more references than it has room for; reference lists
  // that overlap to claim more are refused, which bounds the work.
  uint64 total = 0;
  for (uint32 t = 0; t < typeCount; ++t) total += uint16(Be16(m + typeList + 2 + 8 * t + 4) + 1);
  if (total * 12 > mapLen) throw Damaged("more references than the map holds");
  try {
    resources_.reserve(size_t(total));
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }

  for (uint32 t = 0; t < typeCount; ++t) {
    const uint8* entry = m + typeList + 2 + 8 * t;
    uint32 type = Be32(entry);
    uint32 count = uint16(Be16(entry + 4) + 1);
    uint16 refOffset = Be16(entry + 6);
    if (uint64(typeList) + refOffset + 12 * uint64(count) > mapLen)
      throw Damaged("reference list outside the map");
    // A type listed twice shares one entry, so its resources are written once.
    size_t at = InsertEntry(type);
    types_[at].count += count;
    types_[at].refOffset = refOffset;
    for (uint32 r = 0; r < count; ++r) {
      const uint8* ref = m + typeList + refOffset + 12 * r;
      auto resource = std::make_unique<MAC_RESOURCE>(this);
      resource->type = type;
      resource->id = int16(Be16(ref));
      resource->nameOffset = Be16(ref + 2);
      resource->attributes = ref[4];
      resource->dataOffset = Be24(ref + 5);
      resource->handle = Be32(ref + 8);
      if (resource->nameOffset != 0xFFFF) {
        uint64 at = uint64(nameList) + resource->nameOffset;
        if (at + 1 > mapLen) throw Damaged("name outside the map");
        uint32 size = m[at];
        if (at + 1 + size > mapLen) throw Damaged("name outside the map");
        resource->name.assign(reinterpret_cast<const char*>(m + at + 1), size);
      }
      if (uint64(resource->dataOffset) + 4 > dataLen) throw Damaged("data outside the data area");
      resource->dataPosition = dataStart_ + resource->dataOffset;
      uint8 size[4];
      stream->SeekTo(resource->dataPosition, 0);
      stream->ReadSome(size, 4);
      resource->length = Be32(size);
      if (uint64(resource->dataOffset) + 4 + resource->length > dataLen)
        throw Damaged("data length past the data area");
      resource->sequence = counter_++;
      InsertResource(std::move(resource));
    }
  }
  uint32 first = 0;
  for (TYPE_ENTRY& e : types_) {
    e.first = first;
    first += e.count;
  }
}

std::vector<uint32> RESOURCE_MAP::Types() const {
  std::vector<uint32> out;
  for (const TYPE_ENTRY& e : types_) out.push_back(e.type);
  return out;
}

void RESOURCE_MAP::NumberInOrder() {
  counter_ = 0;
  for (auto& r : resources_) r->sequence = counter_++;
}

void RESOURCE_MAP::Write(STREAM_HOLDER* stream, uint32 offset, uint32* outLength) {
  // Check the layout's limits first, so a refused fork writes nothing.
  std::vector<MAC_RESOURCE*> bySequence;
  bySequence.reserve(resources_.size());
  uint64 dataTotal = 0, namesTotal = 0;
  for (auto& r : resources_) {
    if (r->data.size() != r->length)
      throw MAC_ERROR(MAC_ERR_INVALID_DATA, "A resource's data was not loaded before writing");
    if (r->name.size() > 255)
      throw MAC_ERROR(MAC_ERR_INVALID_DATA,
                      "A resource name is longer than 255 characters: " + r->name.substr(0, 64));
    dataTotal += 4 + uint64(r->length);
    if (!r->name.empty()) namesTotal += 1 + r->name.size();
    bySequence.push_back(r.get());
  }
  if (dataTotal >= kMaxData)
    throw MAC_ERROR(MAC_ERR_INVALID_DATA,
                    "The resources are too large for a Mac resource fork (16 MB or more of data)");
  uint32 typeCount = uint32(types_.size());
  uint64 nameList = 30 + 8 * uint64(typeCount) + 12 * uint64(resources_.size());
  uint64 mapLen = nameList + namesTotal;
  if (mapLen >= kMaxMap)
    throw MAC_ERROR(MAC_ERR_INVALID_DATA,
                    "Too many resources for a Mac resource fork (a map of 64 KB or more)");
  std::sort(bySequence.begin(), bySequence.end(),
            [](const MAC_RESOURCE* a, const MAC_RESOURCE* b) { return a->sequence < b->sequence; });

  FORK::Write(stream, offset, outLength);
  uint32 dataStart = offset + 256;
  uint32 running = 0;
  for (MAC_RESOURCE* r : bySequence) r->WriteData(dataStart, &running);
  uint32 dataLen = running;
  uint32 mapStart = dataStart + dataLen;

  std::vector<uint8> map = Allocate(mapLen);
  uint8* m = map.data();
  uint32 nameAt = 0;
  for (MAC_RESOURCE* r : bySequence) {
    if (r->name.empty()) {
      r->nameOffset = 0xFFFF;
      continue;
    }
    r->nameOffset = uint16(nameAt);
    m[nameList + nameAt] = uint8(r->name.size());
    std::copy(r->name.begin(), r->name.end(), m + nameList + nameAt + 1);
    nameAt += uint32(r->name.size()) + 1;
  }
  uint32 mapOff = mapStart - offset;
  Put32(m, 256);
  Put32(m + 4, mapOff);
  Put32(m + 8, dataLen);
  Put32(m + 12, uint32(mapLen));
  Put16(m + 24, 28);
  Put16(m + 26, uint32(nameList));
  Put16(m + 28, typeCount - 1);
  uint32 refAt = 30 + 8 * typeCount;
  uint32 before = 0;
  for (uint32 t = 0; t < typeCount; ++t) {
    TYPE_ENTRY& e = types_[t];
    e.refOffset = uint16(2 + 8 * typeCount + 12 * before);
    uint8* entry = m + 30 + 8 * t;
    Put32(entry, e.type);
    Put16(entry + 4, e.count - 1);
    Put16(entry + 6, e.refOffset);
    before += e.count;
  }
  for (uint32 t = 0; t < typeCount; ++t) {
    std::vector<MAC_RESOURCE*> ofType;
    for (uint32 i = 0; i < types_[t].count; ++i)
      ofType.push_back(resources_[types_[t].first + i].get());
    std::sort(ofType.begin(), ofType.end(),
              [](const MAC_RESOURCE* a, const MAC_RESOURCE* b) { return a->sequence < b->sequence; });
    for (MAC_RESOURCE* r : ofType) {
      uint8* ref = m + refAt;
      Put16(ref, uint16(r->id));
      Put16(ref + 2, r->nameOffset);
      ref[4] = r->attributes;
      Put24(ref + 5, r->dataOffset);
      Put32(ref + 8, r->handle);
      refAt += 12;
    }
  }
  stream->SeekTo(mapStart, 0);
  stream->WriteSome(m, uint32(mapLen));
  uint8 head[16];
  std::copy(m, m + 16, head);
  stream->SeekTo(offset, 0);
  stream->WriteSome(head, 16);
  dataStart_ = dataStart;
  mapStart_ = mapStart;
  dataLength_ = dataLen;
  mapLength_ = uint32(mapLen);
  length_ = 256 + dataLen + uint32(mapLen);
  *outLength = length_;
}

MAC_RESOURCE* RESOURCE_MAP::AddResource(uint32 type, int16 id, std::vector<uint8> data,
                                        const std::string& name) {
  std::unique_ptr<MAC_RESOURCE> resource;
  try {
    resource = std::make_unique<MAC_RESOURCE>(this);
    resource->Init(type, id, name, std::move(data));
  } catch (const std::bad_alloc&) {
    throw MAC_ERROR(MAC_ERR_MEMORY);
  }
  size_t at = InsertEntry(type);
  types_[at].count += 1;
  for (size_t i = at + 1; i < types_.size(); ++i) types_[i].first += 1;
  resource->sequence = counter_++;
  MAC_RESOURCE* raw = resource.get();
  InsertResource(std::move(resource));
  return raw;
}

std::unique_ptr<MAC_RESOURCE> RESOURCE_MAP::RemoveResource(MAC_RESOURCE* resource) {
  int at = FindType(resource->type);
  if (at < 0) return nullptr;
  // The resource itself, among the equal (type, id) pairs.
  auto lo = std::lower_bound(resources_.begin(), resources_.end(), resource,
                             [](const std::unique_ptr<MAC_RESOURCE>& a, const MAC_RESOURCE* b) {
                               return Before(a->type, a->id, b->type, b->id);
                             });
  while (lo != resources_.end() && lo->get() != resource && (*lo)->type == resource->type &&
         (*lo)->id == resource->id)
    ++lo;
  if (lo == resources_.end() || lo->get() != resource) return nullptr;
  std::unique_ptr<MAC_RESOURCE> out = std::move(*lo);
  resources_.erase(lo);
  if (--types_[at].count == 0) {
    types_.erase(types_.begin() + at);
  } else {
    ++at;
  }
  for (size_t i = size_t(at); i < types_.size(); ++i) types_[i].first -= 1;
  return out;
}

int RESOURCE_MAP::GetResourceCount(uint32 type) const {
  int at = FindType(type);
  return at < 0 ? 0 : int(types_[at].count);
}

MAC_RESOURCE* RESOURCE_MAP::GetIndexedResource(uint32 type, int index) const {
  int at = FindType(type);
  if (at < 0 || index < 0 || uint32(index) >= types_[at].count) return nullptr;
  return resources_[types_[at].first + index].get();
}

MAC_RESOURCE* RESOURCE_MAP::GetResource(uint32 type, int16 id) const {
  int at = FindType(type);
  if (at < 0) return nullptr;
  for (uint32 i = 0; i < types_[at].count; ++i) {
    MAC_RESOURCE* r = resources_[types_[at].first + i].get();
    if (uint16(r->id) == uint16(id)) return r;
  }
  return nullptr;
}

MAC_RESOURCE* RESOURCE_MAP::GetNamedResource(uint32 type, const std::string& name) const {
  int at = FindType(type);
  if (at < 0) return nullptr;
  for (uint32 i = 0; i < types_[at].count; ++i) {
    MAC_RESOURCE* r = resources_[types_[at].first + i].get();
    if (r->name == name) return r;
  }
  return nullptr;
}
