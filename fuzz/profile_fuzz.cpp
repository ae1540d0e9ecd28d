// libFuzzer target of the settings read back: the bytes are an INI text
// ("[Section]" lines and "key=value" lines, the form the settings file
// keeps), loaded into the settings store and read by the editor's options,
// the recent-file list and last folders, and the converter's settings and
// window placement; the options are then saved and read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converter/app/settings.h"
#include "fuzz_defaults.h"
#include "model/options.h"
#include "platform/lastfolder.h"
#include "platform/profile.h"
#include "platform/recentfiles.h"

namespace {

void LoadIni(Profile* profile, std::string_view text) {
  std::string section;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = std::string(line.substr(1, line.size() - 2));
      if (section == "General") section.clear();
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    // Starting the converter's log writes a file; that is not reading.
    if (section.empty() && key == "Logging") continue;
    profile->WriteString(section, key, value);
    int32 number;
    ParseProfileInt(value, &number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  Profile& profile = Profile::Instance();
  profile.SetBackend(nullptr);
  LoadIni(&profile, std::string_view(reinterpret_cast<const char*>(data), size));
  OPTIONS options;
  options.Load(profile);
  options.Save(profile);
  OPTIONS again;
  again.Load(profile);
  RecentFileList recent;
  recent.Load();
  for (const char* key : {"FontOpen", "FontSave", "Import", "Workspace"}) GetLastFolder(key);
  CONVERTER_SETTINGS settings;
  LoadSettings(settings);
  WINDOW_PLACEMENT placement;
  LoadWindowPlacement(placement, "Main");
  return 0;
}
