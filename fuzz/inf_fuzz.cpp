// libFuzzer target for the INF reader: the bytes are read as an INF file,
// and a record that was read is written again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/postscript/inf.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/fontmetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("inf_fuzz", ".inf");
  static const std::string again = korvanefuzz::ScratchPath("inf_fuzz", ".again.inf");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    FONTMETRICS m;
    if (ReadINF(&m, path.c_str()) == 0) {
      if (WriteINF(&m, again.c_str(), 0) == 0) {
        FONTMETRICS back;
        ReadINF(&back, again.c_str());
      }
      std::remove(again.c_str());
    }
  }
  std::remove(path.c_str());
  return 0;
}
