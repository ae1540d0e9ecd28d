// MAC_CONTAINER_IMPORTER: finds the forks and Finder information of a Mac
// file left on a PC volume in one of the layouts of file servers and
// transfer tools (companion folders and files, AppleDouble, AppleSingle,
// NTFS streams), and writes them into one MacBinary file.
//
// Every companion file is hostile input: entry tables, entries and names
// must lie within the bytes read, forks within their file, or the file is
// unfit. Work is linear in the companion files' sizes.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

enum MAC_CONTAINER_KIND : int32 {
  kContainerNone = 0,
  kContainerCap = 1,
  kContainerNetatalk = 2,
  kContainerAppleDouble = 3,
  kContainerEtherShare = 4,
  kContainerExchangeUpper = 5,
  kContainerExchangeLower = 6,
  kContainerXinet = 7,
  kContainerDave = 8,
  kContainerMacBinary = 9,
  kContainerAppleSingle = 10,
  kContainerSfm = 11,
};

class MAC_CONTAINER_IMPORTER {
 public:
  void Reset();
  // Recognises the layout of `path`, fills the record and answers the kind.
  int32 Probe(const std::string& path);
  // Writes the MacBinary file; a failure leaves no file at outPath.
  bool Import(const std::string& outPath);

  // The late-bound slots of every importer.
  struct HOOKS {
    // The cluster size of the volume holding a folder (tests replace it);
    // unset: the volume's own.
    std::function<uint32(const std::string& folder)> clusterSize;
  };
  static HOOKS& Hooks();

  int32 kind = 0;
  std::string name;  // at most 31 characters
  uint32 type = 0x20202020;
  uint32 creator = 0x20202020;
  uint16 finderFlags = 0;
  std::string resourcePath;
  uint32 resourceOffset = 0;
  uint32 resourceLength = 0;
  std::string dataPath;
  uint32 dataOffset = 0;
  uint32 dataLength = 0;
};

// The Mac name of a PC file name: "%" or ":" and two hexadecimal digits give
// their byte (0 excepted), any other ":" becomes "%"; at most 31 characters.
std::string MacNameFromPcName(const std::string& pcName);
