// libFuzzer target for the QGA reader: the bytes are read as a QGA file, and
// a font that was accepted is written as a QGF file and read back, so that
// whatever the reader lets through is something the native writer and reader
// can take. Inputs go through a file in /dev/shm because the reader is a
// file stream.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/native/openstream.h"
#include "formats/native/savestream.h"
#include "fuzz_defaults.h"
#include "model/font.h"

namespace {

std::string ScratchPath(const char* what) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kvqga_fuzz_" + std::to_string(getpid()) + what;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchPath(".qga");
  static const std::string again = ScratchPath(".qgf");
  if (!WriteFile(path, data, size)) return 0;
  std::unique_ptr<FONT> font;
  int ok;
  {
    OPENSTREAM in(path.c_str());
    ok = in.ReadQGAFont(&font);
  }
  if (ok) {
    {
      SAVESTREAM out(again.c_str());
      out.WriteFont(font.get(), nullptr);
    }
    std::unique_ptr<FONT> back;
    std::unique_ptr<FONT> second;
    {
      OPENSTREAM in(again.c_str());
      in.ReadFont(&back, &second, 0);
    }
    std::remove(again.c_str());
  }
  // libFuzzer ends without running exit handlers: leave nothing behind.
  std::remove(path.c_str());
  return 0;
}
