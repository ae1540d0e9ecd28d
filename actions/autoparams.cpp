/*
 * Works out spacing and kerning settings from a font's average glyph width, and collects the pair
 * list files found in the kerning folders. The two average functions supply the number and the
 * parameter functions divide it, so the distances follow the scale of the font. These are integer
 * divisions, which drop the fraction.
 */
#include "actions/autoparams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/font.h"
#include "platform/folders.h"

// Each fallback is tried only while the average is still 0, ending at half the units per em: 1000
// gives 500. Without a font the result is 0.
int AutoMetricsAverage(const FONT* font, int master) {
  if (!font) return 0;
  int average = font->AverageWidth(master, false);
  if (average == 0) average = font->AverageWidth(master, true);
  if (average == 0) average = font->info.upm / 2;
  return average;
}

int AutoKerningAverage(const FONT* font, int master) {
  return font ? font->AverageWidth(master, false) : 0;
}

AUTOMETRICS_PARAMS QuickMetricsParams(int average) {
  AUTOMETRICS_PARAMS p;
  p.left = p.right = average / 15;
  p.keep = 0.0;
  p.inflate = 0.7;
  return p;
}

// An average of 500 gives a space of 50 and a minimum of 10.
AUTOKERNING_PARAMS QuickKerningParams(int average) {
  AUTOKERNING_PARAMS p;
  p.space = average / 10;
  p.keep = 0.0;
  p.positive = 0;
  p.minimum = average / 50;
  return p;
}

// Average 500 with spaceIndex 2 gives 33 on both sides; an index outside 0..4 takes the custom
// values. percent counts only when keepIndex is 1, and inflateIndex is clamped, so 7 picks 1.0.
AUTOMETRICS_PARAMS MetricsParamsFor(int average, int spaceIndex, int customLeft, int customRight,
                                    int keepIndex, unsigned percent, int inflateIndex) {
  static const int kDivisors[] = {40, 25, 15, 8, 5};
  static const double kInflate[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  if (average == 0) average = 500;
  AUTOMETRICS_PARAMS p;
  if (spaceIndex >= 0 && spaceIndex < 5) {
    p.left = p.right = average / kDivisors[spaceIndex];
  } else {
    p.left = customLeft;
    p.right = customRight;
  }
  p.keep = keepIndex == 1 ? percent / 100.0 : 0.0;
  p.inflate = kInflate[std::clamp(inflateIndex, 0, 4)];
  return p;
}

int KerningSpaceFor(int average, int spaceIndex, int custom) {
  static const int kDivisors[] = {25, 17, 10, 7, 5};
  if (average == 0) average = 500;
  return spaceIndex >= 0 && spaceIndex < 5 ? average / kDivisors[spaceIndex] : custom;
}

int TargetFor(int listIndex, bool firstRemoved) { return listIndex + 1 + (firstRemoved ? 1 : 0); }

std::vector<PAIRLIST> PairListFilesIn(const std::vector<std::string>& folders) {
  std::vector<PAIRLIST> out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> paths;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      if (p.extension() == ".txt" && it->is_regular_file(ec)) paths.push_back(p.string());
    }
    // Directory order is unspecified, so files are sorted by name within each folder; the folders
    // keep the order given.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
    });
    for (const std::string& path : paths) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) continue;
      char line[257] = {};
      if (!std::fgets(line, 256, f)) line[0] = 0;
      std::fclose(f);
      line[std::strcspn(line, "\r\n")] = 0;
      out.push_back({path, line});
    }
  }
  return out;
}

std::vector<PAIRLIST> PairListFiles() {
  std::vector<std::string> folders;
  const std::string user = UserDataFolder();
  // Without this test an empty folder name would turn into "/kerning" at the file system root.
  if (!user.empty()) folders.push_back(user + "/kerning");
  if (!ProgramFolder().empty()) folders.push_back(ProgramFolder() + "/kerning");
  return PairListFilesIn(folders);
}
