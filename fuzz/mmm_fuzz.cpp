// libFuzzer target for the MMM reader: the bytes are read as an MMM file
// into a two-master font with every part (kerning, widths, names), and a
// font that took the file writes its MMM file again and reads it back.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/postscript/mmm.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "mm_font.h"
#include "model/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool scanned = ENCODINGLIST::Scan();
  (void)scanned;
  static const std::string path = korvanefuzz::ScratchPath("mmm_fuzz", ".mmm");
  static const std::string again = korvanefuzz::ScratchPath("mmm_fuzz", ".again.mmm");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    std::unique_ptr<FONT> font = korvanefuzz::TwoMasterFont();
    if (ReadMMMFile(font.get(), path.c_str(), kMmmReadKerning | kMmmReadWidths | kMmmReadNames) == 0) {
      if (WriteMMMFile(font.get(), again.c_str()) == 0) {
        std::unique_ptr<FONT> back = korvanefuzz::TwoMasterFont();
        ReadMMMFile(back.get(), again.c_str(), kMmmReadKerning | kMmmReadWidths | kMmmReadNames);
      }
      std::remove(again.c_str());
    }
  }
  std::remove(path.c_str());
  return 0;
}
