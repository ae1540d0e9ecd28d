// libFuzzer target for the QGF reader: the bytes are read as a native font
// file (with a slot for a second font), its font name is peeked, and a font
// that was accepted is written again and read back, so that whatever the
// reader lets through is something the writer and the reader can take.
// Inputs go through a file in /dev/shm because the reader is a file stream.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/native/openstream.h"
#include "formats/native/qgfformat.h"
#include "formats/native/savestream.h"
#include "fuzz_defaults.h"
#include "model/font.h"

namespace {

std::string ScratchPath(const char* what) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kvqgf_fuzz_" + std::to_string(getpid()) + what;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void ReadOnce(const std::string& path, int options, bool writeBack) {
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> second;
  int ok;
  {
    OPENSTREAM in(path.c_str());
    ok = in.ReadFont(&font, &second, options);
  }
  if (ok && writeBack) {
    const std::string again = ScratchPath(".again");
    {
      SAVESTREAM out(again.c_str());
      out.WriteFont(font.get(), second.get());
    }
    ReadOnce(again, 0, false);
    std::remove(again.c_str());
  }
}

const std::string& InputPath() {
  static const std::string path = ScratchPath(".qgf");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  if (!WriteFile(path, data, size)) return 0;
  {
    OPENSTREAM in(path.c_str());
    char name[64];
    in.PeekFontName(name, sizeof name);
  }
  ReadOnce(path, 0, true);
  // The list's swap files are read with the completion steps left out.
  ReadOnce(path, qgf::kReadSwapFile, false);
  // libFuzzer ends without running exit handlers: leave nothing behind.
  std::remove(path.c_str());
  return 0;
}
