// libFuzzer target for the PFM reader: the bytes are read as a PFM file
// into a metrics record whose encoding is the standard one, and a record
// that was read is written again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/postscript/pfm.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/encoding.h"
#include "model/fontmetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("pfm_fuzz", ".pfm");
  static const std::string again = korvanefuzz::ScratchPath("pfm_fuzz", ".again.pfm");
  static const bool scanned = ENCODINGLIST::Scan();
  (void)scanned;
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    FONTMETRICS m;
    ENCODINGLIST::LoadByNumber(&m.encoding, ENCODINGLIST::kEncodingStandard, true);
    if (ReadPFM(&m, path.c_str()) == 0) {
      if (WritePFM(&m, again.c_str(), 0, nullptr) == 0) {
        FONTMETRICS back;
        ReadPFM(&back, again.c_str());
      }
      std::remove(again.c_str());
    }
  }
  std::remove(path.c_str());
  return 0;
}
