// Converting Mac suitcase groups as the Convert command does: the four
// DejaVu Sans styles into one suitcase of 'sfnt' resources and the 35 URW
// base35 fonts (PFB with their AFM files) into suitcases with printer font
// files, each on the direct road and through the font model. The fonts are
// added once; every iteration writes all of them into a fresh output
// folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/convertmac.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/codepages.h"
#include "model/encoding.h"
#include "model/nametable.h"

namespace {

// Measures the writing of Mac suitcases from two sets of fonts. These base names are the link
// between two system folders: Fixture takes the .pfb from one and the .afm from the other and puts
// the pair side by side in a temporary folder, once per process. Convert then fills the trees from
// one of the lists, sets each group to a Mac kind and converts all groups in each iteration. It
// works through the global settings, which it saves first and restores last.
const char* const kUrw[] = {
    "C059-BdIta", "C059-Bold", "C059-Italic", "C059-Roman", "D050000L", "NimbusMonoPS-Bold",
    "NimbusMonoPS-BoldItalic", "NimbusMonoPS-Italic", "NimbusMonoPS-Regular", "NimbusRoman-Bold",
    "NimbusRoman-BoldItalic", "NimbusRoman-Italic", "NimbusRoman-Regular", "NimbusSans-Bold",
    "NimbusSans-BoldItalic", "NimbusSans-Italic", "NimbusSans-Regular", "NimbusSansNarrow-Bold",
    "NimbusSansNarrow-BoldOblique", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-Regular",
    "P052-Bold", "P052-BoldItalic", "P052-Italic", "P052-Roman", "StandardSymbolsPS",
    "URWBookman-Demi", "URWBookman-DemiItalic", "URWBookman-Light", "URWBookman-LightItalic",
    "URWGothic-Book", "URWGothic-BookOblique", "URWGothic-Demi", "URWGothic-DemiOblique",
    "Z003-MediumItalic"};

// Reads through stream buffer iterators, so no byte is skipped as white space and zero bytes are
// kept, which the binary parts of a PFB need. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FIXTURE {
  std::string dir;
  std::vector<std::string> trueType;
  std::vector<std::string> type1;  // PFB files with their AFM files beside
};

// The lambda runs on the first call only, and later rows get the same folder and lists by
// reference.
const FIXTURE& Fixture() {
  static const FIXTURE f = [] {
    FIXTURE out;
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data");
    g_nameTable = new NAMETABLE();
    g_nameTable->LoadFromPath(std::string(KORVANE_SOURCE_DIR) + "/data/mapping/STANDARD.NAM");
    char pattern[] = "/tmp/convertmac_bench_XXXXXX";
    out.dir = mkdtemp(pattern) ? pattern : "/tmp";
    for (const char* n : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique",
                          "DejaVuSans-BoldOblique"})
      out.trueType.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + n + ".ttf");
    const std::string pc = out.dir + "/pc";
    mkdir(pc.c_str(), 0700);
    for (const char* font : kUrw) {
      const std::string copy = pc + "/" + font + ".pfb";
      // The stream is a temporary that ends with this statement, so the copy is flushed and closed
      // before anything reads it.
      std::ofstream(copy, std::ios::binary)
          << Slurp(std::string("/usr/share/fonts/X11/Type1/") + font + ".pfb");
      // The metrics get the same base name as the font: "C059-Bold" becomes C059-Bold.pfb and
      // C059-Bold.afm in one folder. Only the PFB path goes into the list.
      std::ofstream(pc + "/" + font + ".afm", std::ios::binary)
          << Slurp(std::string("/usr/share/fonts/type1/urw-base35/") + font + ".afm");
      out.type1.push_back(copy);
    }
    return out;
  }();
  return f;
}

// The trees are built once, outside the loop, while the run object is new in each iteration, so
// failures and counts start afresh. `kind` should be one of the Mac kinds, since the groups always
// go to ConvertToMac.
void Convert(benchmark::State& state, const std::vector<std::string>& files, int32 kind,
             bool direct) {
  const FIXTURE& f = Fixture();
  const CONVERTER_SETTINGS saved = g_converterSettings;
  // Both preferences are set before the trees receive the settings' address, so the whole row sees
  // a single road.
  g_converterSettings.PreferPlmforTT = direct;
  g_converterSettings.PreferPlmforT1 = direct;
  cvt::CONVERTER_TREES trees(&g_converterSettings);
  for (const std::string& file : files) trees.AddFile(file);
  for (auto g = trees.DestTree().GetRootItem(); g; g = trees.DestTree().GetNextSiblingItem(g))
    trees.ChangeDestinationKind(g, kind, nullptr);
  const std::string out = f.dir + "/out/";
  int32 fonts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Without this the second iteration would find the first one's suitcases in place. The clock
    // is stopped for the removal only.
    std::filesystem::remove_all(out, ec);
    state.ResumeTiming();
    std::filesystem::create_directories(out, ec);
    cvt::CONVERT_RUN run(&trees, nullptr, nullptr);
    run.Start();
    for (auto g = trees.DestTree().GetRootItem(); g; g = trees.DestTree().GetNextSiblingItem(g))
      cvt::ConvertToMac(run, g, out);
    if (!run.failures.empty()) state.SkipWithError("a font was not converted");
    fonts = run.convertedCount;
  }
  state.counters["fonts"] = fonts;
  // Reached after a failed conversion as well, since SkipWithError does not return from the
  // function.
  g_converterSettings = saved;
}

void DejaVuDirect(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemMacTrueType, true);
}
void DejaVuModel(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemMacTrueType, false);
}
void UrwDirect(benchmark::State& s) { Convert(s, Fixture().type1, cvt::kItemMacType1, true); }
void UrwModel(benchmark::State& s) { Convert(s, Fixture().type1, cvt::kItemMacType1, false); }

}  // namespace

// The iteration count is fixed at two, so the library does not choose one by running time, and the
// reported time is the mean of the two.
BENCHMARK(DejaVuDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DejaVuModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(UrwDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(UrwModel)->Unit(benchmark::kMillisecond)->Iterations(2);
