// libFuzzer target of a Type 1 font opened with the metrics files beside it,
// as File > Open reads them: the input is the font (PFB or PFA) followed by
// files, each after a line "%%KORVANE-FILE ext%%" naming its extension
// ("afm", "inf", "pfm", "mmm"; "pfm/afm" and "pfm/pfm" put it in a "pfm"
// folder beside the font). The font is opened through the font list, which
// finds and applies the files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/fontlist.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string folder = [] {
    const std::string f = korvanefuzz::ScratchPath("t1set_fuzz", "");
    std::filesystem::create_directories(f + "/pfm");
    return f;
  }();
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kMark = "\n%%KORVANE-FILE ";
  size_t at = all.find(kMark);
  const std::string_view font = all.substr(0, at);
  const bool pfb = font.size() >= 2 && uint8_t(font[0]) == 0x80;
  const std::string path = folder + "/font" + (pfb ? ".pfb" : ".pfa");
  std::vector<std::string> written;
  if (!korvanefuzz::WriteScratch(path, reinterpret_cast<const uint8_t*>(font.data()), font.size()))
    return 0;
  written.push_back(path);
  while (at != std::string_view::npos && written.size() < 8) {
    const size_t nameAt = at + kMark.size();
    const size_t close = all.find("%%\n", nameAt);
    if (close == std::string_view::npos) break;
    const std::string ext(all.substr(nameAt, close - nameAt));
    const size_t next = all.find(kMark, close + 3);
    const std::string_view body = all.substr(close + 3, next == std::string_view::npos ? next : next - close - 3);
    at = next;
    static const char* const kKinds[] = {"afm", "inf", "pfm", "mmm", "pfm/afm", "pfm/pfm", "pfm/mmm"};
    bool known = false;
    for (const char* k : kKinds) known = known || ext == k;
    if (!known) continue;
    const size_t slash = ext.find('/');
    const std::string file = slash == std::string::npos ? folder + "/font." + ext
                                                         : folder + "/pfm/font." + ext.substr(slash + 1);
    if (korvanefuzz::WriteScratch(file, reinterpret_cast<const uint8_t*>(body.data()), body.size()))
      written.push_back(file);
  }
  {
    FONTLIST list;
    int error = 0;
    std::unique_ptr<FONT> opened = list.ReadFontFile(path.c_str(), &error);
    if (opened) opened->CalcBoundingBox(-1, false, false);
  }
  for (const std::string& f : written) ::unlink(f.c_str());
  return 0;
}
