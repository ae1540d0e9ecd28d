// libFuzzer target of the converter's font readers: the bytes are read as
// the source kind their first bytes call for (a PC TrueType font with and
// without the import options, a PC Type 1 font, a MacBinary suitcase with
// its 'sfnt' and printer font, a native file) and completed as the
// converter completes a font.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "converter/engine/readers.h"
#include "converter/formats/bytestream.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/font.h"

namespace {

void Read(const std::string& path, const uint8_t* data, size_t size) {
  using namespace cvt;
  auto starts = [&](const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
  };
  std::unique_ptr<FONT> font;
  if (starts("\0\1\0\0", 4) || starts("true", 4) || starts("OTTO", 4)) {
    font = ReadPCTrueType(path, true);
    font = ReadPCTrueType(path, false);
  } else if (starts("\x80\x01", 2)) {
    font = ReadPCType1(path);
  } else if (size >= 128 && data[0] == 0) {
    // MacBinary: a suitcase's 'sfnt' of the usual ids, and the file as a
    // printer font with and without itself as its suitcase.
    for (int16 id : {int16(128), int16(256), int16(1024)})
      font = ReadMacTrueType(path, id == 128, id, id, 0);
    font = ReadMacType1(path, path, 256, 0);
    font = ReadMacType1(path, std::string(), 0, 1);
  } else {
    font = ReadNativeFont(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("cvt_readers_fuzz", ".src");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  try {
    Read(path, data, size);
  } catch (const MAC_ERROR&) {
  }
  ::unlink(path.c_str());
  return 0;
}
