// libFuzzer target of the by-type open as the editor runs it: the bytes are
// saved under the extension their first bytes call for (a collection, a
// Type 1 font, a TrueType or OpenType font, a native file) and opened
// through the font list, every member of a collection included. Whatever
// follows a line "%%KORVANE-FEA%%" in a Type 1 input is the feature file
// the open reads beside the font.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "session/fontlist.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/font.h"

namespace {

const char* ExtensionOf(const uint8_t* data, size_t size) {
  auto starts = [&](const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
  };
  if (starts("ttcf", 4)) return ".ttc";
  if (starts("\x80\x01", 2)) return ".pfb";
  if (starts("%!", 2)) return ".pfa";
  if (starts("OTTO", 4)) return ".otf";
  if (starts("\0\1\0\0", 4) || starts("true", 4)) return ".ttf";
  return ".qgf";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const char* extension = ExtensionOf(data, size);
  const std::string path = korvanefuzz::ScratchPath("fontopen_fuzz", extension);
  const std::string fea = path.substr(0, path.size() - std::strlen(extension)) + ".fea";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view feature;
  const bool type1 = extension[1] == 'p';
  constexpr std::string_view kMark = "\n%%KORVANE-FEA%%\n";
  if (type1) {
    const size_t at = bytes.find(kMark);
    if (at != std::string_view::npos) {
      feature = bytes.substr(at + kMark.size());
      bytes = bytes.substr(0, at);
    }
  }
  if (!korvanefuzz::WriteScratch(path, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size()))
    return 0;
  ::unlink(fea.c_str());
  if (type1 && !feature.empty() &&
      !korvanefuzz::WriteScratch(fea, reinterpret_cast<const uint8_t*>(feature.data()),
                                 feature.size()))
    return 0;
  {
    FONTLIST list;
    list.collectionMembers = {0, 1, 2, 3, 7};
    int error = 0;
    std::unique_ptr<FONT> font = list.ReadFontFile(path.c_str(), &error);
    char name[256];
    list.ReadFontName(path.c_str(), name, int(sizeof name));
  }
  ::unlink(path.c_str());
  ::unlink(fea.c_str());
  return 0;
}
