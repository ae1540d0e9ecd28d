// RESOURCE_MAP: the resource fork of a Mac file in memory, ordered by type
// (compared as signed 32-bit values) and id (compared as unsigned 16-bit, so
// negative ids sort after positive ones). Resource data stays in the file
// until a caller loads it.
//
// Reading treats the fork as hostile: every offset, count and length of the
// header and the map is checked against the map and the fork before use, and
// a fork that points outside them is refused as invalid data before anything
// of the stated size is allocated. The work is bounded by the map's size: the
// map cannot name more references than it has room for.
//
// Writing refuses forks beyond the layout's limits (a map of 64 KB or more, a
// data area of 16 MB or more, a name of more than 255 characters) as invalid
// data with a message, before anything is written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "converter/formats/fork.h"

class RESOURCE_MAP;

// Four characters as a resource or file type: 'sfnt' is the bytes s, f, n, t.
constexpr uint32 MacType(const char (&s)[5]) {
  return uint32(uint8(s[0])) << 24 | uint32(uint8(s[1])) << 16 | uint32(uint8(s[2])) << 8 |
         uint32(uint8(s[3]));
}

class MAC_RESOURCE {
 public:
  explicit MAC_RESOURCE(RESOURCE_MAP* map) : map_(map) {}
  virtual ~MAC_RESOURCE() = default;
  MAC_RESOURCE(const MAC_RESOURCE&) = delete;
  MAC_RESOURCE& operator=(const MAC_RESOURCE&) = delete;

  virtual void FreeData();
  virtual void Init(uint32 type, int16 id, const std::string& name, std::vector<uint8> data);
  // Loads the data from the file the map was read from.
  virtual void LoadData();
  // Writes the 4-byte length and the data at the data area's running offset.
  virtual void WriteData(uint32 dataStart, uint32* runningOffset);
  virtual void Hook1() {}
  virtual void Hook2() {}
  // Called with the data after each load while a file is opened for update.
  virtual void LoadedForUpdate(const uint8* data, uint32 length) {}

  // Hands the data to the caller; the resource keeps length 0.
  std::vector<uint8> TakeData();

  uint32 type = 0;
  int16 id = 0;
  uint16 nameOffset = 0xFFFF;
  uint8 attributes = 0;
  uint32 dataOffset = 0;  // 24-bit, relative to the data area
  uint32 handle = 0;
  std::string name;
  uint32 dataPosition = 0;  // of the 4-byte length, in the file
  std::vector<uint8> data;  // empty until loaded
  uint32 length = 0;
  uint32 sequence = 0;

 private:
  friend class RESOURCE_MAP;
  RESOURCE_MAP* map_;
};

class RESOURCE_MAP : public FORK {
 public:
  RESOURCE_MAP();
  ~RESOURCE_MAP() override;

  void Read(STREAM_HOLDER* stream, uint32 offset, uint32 length) override;
  void Write(STREAM_HOLDER* stream, uint32 offset, uint32* outLength) override;

  // Takes over the data. Duplicate type and id pairs are accepted; the new
  // one goes before the equal ones.
  MAC_RESOURCE* AddResource(uint32 type, int16 id, std::vector<uint8> data,
                            const std::string& name = {});
  // Takes the resource out of the map and hands it back (null when its type
  // is not in the map).
  std::unique_ptr<MAC_RESOURCE> RemoveResource(MAC_RESOURCE* resource);
  int GetResourceCount(uint32 type) const;
  MAC_RESOURCE* GetIndexedResource(uint32 type, int index) const;
  MAC_RESOURCE* GetResource(uint32 type, int16 id) const;
  MAC_RESOURCE* GetNamedResource(uint32 type, const std::string& name) const;

  // Every resource in (type, id) order.
  const std::vector<std::unique_ptr<MAC_RESOURCE>>& Resources() const { return resources_; }
  // The types in order.
  std::vector<uint32> Types() const;
  // Gives every resource its place in the array as sequence number, so the
  // file is written in (type, id) order.
  void NumberInOrder();

  uint32 DataAreaPosition() const { return dataStart_; }
  uint32 MapPosition() const { return mapStart_; }
  uint32 DataAreaLength() const { return dataLength_; }
  uint32 MapLength() const { return mapLength_; }

 private:
  struct TYPE_ENTRY {
    uint32 type;
    uint32 count;  // up to 65536
    uint16 refOffset;
    uint32 first;
  };

  int FindType(uint32 type) const;  // index in types_, or -1
  size_t InsertEntry(uint32 type);  // the index of the new or found entry
  void InsertResource(std::unique_ptr<MAC_RESOURCE> resource);

  uint32 dataStart_ = 0;
  uint32 mapStart_ = 0;
  uint32 dataLength_ = 0;
  uint32 mapLength_ = 0;
  std::vector<std::unique_ptr<MAC_RESOURCE>> resources_;
  std::vector<TYPE_ENTRY> types_;
  uint32 counter_ = 0;
};
