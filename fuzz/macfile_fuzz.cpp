// libFuzzer target for the Mac file layer: the bytes are opened as a
// MacBinary file, its data fork, resource map and every resource's data are
// read, and a map that was read is written into a new file and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "converter/formats/macfile.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("macfile_fuzz", ".bin");
  static const std::string again = korvanefuzz::ScratchPath("macfile_fuzz", ".again.bin");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  try {
    MAC_FILE in;
    in.Open(path);
    in.GetDataFork();
    RESOURCE_MAP* map = in.GetResourceMap();
    for (const auto& r : map->Resources()) r->LoadData();
    {
      MAC_FILE out;
      out.Create(again, in.GetType(), in.GetCreator());
      out.SetName(in.GetName());
      RESOURCE_MAP* copy = out.GetResourceMap();
      for (const auto& r : map->Resources()) copy->AddResource(r->type, r->id, r->data, r->name);
      out.Close();
    }
    MAC_FILE back;
    back.Open(again);
    RESOURCE_MAP* reread = back.GetResourceMap();
    if (reread->Resources().size() != map->Resources().size()) __builtin_trap();
    for (const auto& r : reread->Resources()) r->LoadData();
  } catch (const MAC_ERROR&) {
  }
  std::remove(again.c_str());
  std::remove(path.c_str());
  return 0;
}
