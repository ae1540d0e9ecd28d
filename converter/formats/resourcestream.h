// Read-only TTF_FILE streams over Mac resources, for the shared font
// readers: POST_STREAM presents the contents of the 'POST' resources 501,
// 502, ... of a resource map (each without its 2-byte header) as one
// stream, RESOURCE_STREAM the data of one resource ('sfnt'). Resource data
// is loaded when first needed; the Mac file layer's errors (MAC_ERROR) pass
// to the caller of Read. Work is linear in the bytes read plus the number
// of 'POST' resources per locate.
#pragma once

#include <streambuf>
#include <vector>

#include "converter/formats/resourcefork.h"
#include "formats/truetype/ttf_object.h"

class POST_STREAM : public TTF_FILE {
 public:
  // The map must outlive the stream. Fewer than 16 content bytes: failed.
  explicit POST_STREAM(RESOURCE_MAP* map);
  ~POST_STREAM() override;
  POST_STREAM(const POST_STREAM&) = delete;
  POST_STREAM& operator=(const POST_STREAM&) = delete;

  int32 Write(const void* data, int32 n) override;
  int32 Read(void* data, int32 n) override;
  // The target of kSeekEnd is total - 1 - offset; every target is clamped
  // to 0 .. total - 1; other origins leave the position as it is.
  int32 Seek(int32 offset, int32 origin) override;
  int32 Tell() override { return position_; }
  int32 Length() override { return total_; }
  int32 Close() override;

  // A read-only std::streambuf over the same contents, with its own
  // position (it can stand at the end), for readers that take a
  // std::istream.
  std::streambuf* Buffer() { return &buffer_; }

 private:
  class BUFFER : public std::streambuf {
   public:
    explicit BUFFER(POST_STREAM* owner) : owner_(owner) {}

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override;

   private:
    POST_STREAM* owner_;
    char block_[4096];
    int64 next_ = 0;  // stream position of egptr()
  };

  // Makes the resource holding `position` current; false when it cannot.
  bool Locate(int64 position, uint32* inResource);

  RESOURCE_MAP* map_;
  uint16 count_ = 0;
  std::vector<uint32> lengths_;  // full lengths of 501, 502, ...
  int32 total_ = 0;
  int32 position_ = 0;
  int current_ = -1;  // index in lengths_
  MAC_RESOURCE* resource_ = nullptr;
  BUFFER buffer_{this};
};

class RESOURCE_STREAM : public TTF_FILE {
 public:
  // Loads the resource's data when it is not loaded yet (may throw).
  explicit RESOURCE_STREAM(MAC_RESOURCE* resource);
  RESOURCE_STREAM(const RESOURCE_STREAM&) = delete;
  RESOURCE_STREAM& operator=(const RESOURCE_STREAM&) = delete;

  int32 Write(const void* data, int32 n) override;
  // Fewer bytes left than asked: failed, nothing copied.
  int32 Read(void* data, int32 n) override;
  // A target outside 0 .. length fails the stream and answers 0.
  int32 Seek(int32 offset, int32 origin) override;
  int32 Tell() override { return position_; }
  int32 Length() override { return int32(resource_->data.size()); }
  int32 Close() override { return 0; }

 private:
  MAC_RESOURCE* resource_;
  int32 position_ = 0;
};
