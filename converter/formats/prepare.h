// PrepareMacBinary: turns a Mac source in any form (a MacBinary file, a file
// on a Mac-formatted volume, a companion layout of a PC volume, BinHex text
// holding one or several files) into the path of a MacBinary file, making a
// temporary one in the private temporary folder when the source is not one
// already. Every step is written to the conversion log while it is on.
// Never throws.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// What a Mac-formatted volume tells of a file. The default looks at an
// AppleDouble companion "._name" beside the file (resource fork entry 2,
// Finder information entry 9) and at the fork that a Linux HFS or HFS+
// mount exposes as "path/rsrc", with the type and creator from its extended
// attributes. Tests replace it.
struct MAC_VOLUME_INFO {
  uint32 type = 0;
  uint32 creator = 0;
  uint16 finderFlags = 0;
  std::string name;
};

class MAC_VOLUME_LOOKUP {
 public:
  virtual ~MAC_VOLUME_LOOKUP() = default;
  // True when the file carries Mac information, which fills `info`.
  virtual bool GetMacInfo(const std::string& path, MAC_VOLUME_INFO* info);
  // The resource fork: 1 read whole, 0 read short, -1 not opened.
  virtual int ReadResourceFork(const std::string& path, std::vector<uint8>* out);
};

namespace macprepare {

struct HOOKS {
  // The look-up PrepareMacBinary asks (not owned); unset: the default one
  // above.
  MAC_VOLUME_LOOKUP* volumes = nullptr;
};
HOOKS& Hooks();

}  // namespace macprepare

// Result 1: *outPath names a temporary MacBinary file the caller deletes.
// Result 0: *outPath is the source path, empty after a BinHex decoding
// error, or unchanged when the BinHex section does not exist. *outMore (may
// be null) is set when the BinHex text holds a further file.
int PrepareMacBinary(const std::string& path, int section, std::string* outPath, int* outMore);
