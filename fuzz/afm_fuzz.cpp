// libFuzzer target for the AFM reader: the bytes are read as an AFM file
// into an empty metrics record and into one that already holds glyphs, and
// a record that was read is written again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/postscript/afm.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/fontmetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("afm_fuzz", ".afm");
  static const std::string again = korvanefuzz::ScratchPath("afm_fuzz", ".again.afm");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    FONTMETRICS m;
    if (ReadAFM(&m, path.c_str()) == 0) {
      // Read twice: the second read adds to what the first left.
      ReadAFM(&m, path.c_str());
      if (WriteAFM(&m, again.c_str(), 0) == 0) {
        FONTMETRICS back;
        ReadAFM(&back, again.c_str());
      }
      std::remove(again.c_str());
    }
  }
  std::remove(path.c_str());
  return 0;
}
