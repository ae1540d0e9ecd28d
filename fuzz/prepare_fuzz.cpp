// libFuzzer target for the preparation of Mac sources: the bytes are one
// source file, which goes through the container detection and, as BinHex
// text, the decoder (sections 0 and 1); a MacBinary file that comes out is
// opened and its resource map and resource data are read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/formats/macfile.h"
#include "converter/formats/prepare.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("prepare_fuzz", ".src");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  for (int section = 0; section < 2; ++section) {
    std::string out;
    int more = 0;
    int result = PrepareMacBinary(path, section, &out, &more);
    if (result == 1) {
      try {
        MAC_FILE file;
        file.Open(out);
        file.GetDataFork();
        RESOURCE_MAP* map = file.GetResourceMap();
        for (const auto& r : map->Resources()) r->LoadData();
      } catch (const MAC_ERROR&) {
      }
      std::remove(out.c_str());
    } else if (out != path && !out.empty()) {
      __builtin_trap();  // result 0 answers the source path or nothing
    }
    if (!more) break;
  }
  std::remove(path.c_str());
  return 0;
}
