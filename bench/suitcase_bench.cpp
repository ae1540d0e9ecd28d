// Reading a BinHex archive that holds a suitcase and the 35 printer font
// files of the URW base35 fonts as further sections: every PostScript entry
// is looked for in the archive's sections, which are prepared once per
// suitcase read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/formats/binhex.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/psname.h"
#include "bench/support/urwfonts.h"
#include "converter/formats/suitcase.h"

namespace {

using namespace benchfonts;

std::string Archive() {
  static const std::string path = [] {
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    char pattern[] = "/tmp/suitcase_bench_XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    std::string suitcase = dir + "/URW.bin";
    std::vector<std::string> printerFonts;
    {
      MAC_FONT_FILE file;
      file.Create(suitcase, "URW");
      int16 id = 1000;
      for (const char* font : kUrwBase35) {
        FOND_RECORD r(id++, nullptr, file.Map());
        r.resourceName = font;
        r.styleMap = std::make_unique<FOND_STYLE_MAP>(font);
        r.styleMap->SetName(0, font, false);
        r.styleMap->Build();
        r.styleMap->ListNames();
        const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
        r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10, r.id, 0, 0);
        file.AddRecord(r);
        std::string lwfn = dir + "/" + AbbreviatePSName(font) + ".bin";
        MakeLWFNFromPFB(lwfn, AbbreviatePSName(font),
                        std::string(kUrwPfbFolder) + font + ".pfb", nullptr);
        printerFonts.push_back(lwfn);
      }
      file.Write(nullptr, false);
    }
    std::string archive;
    auto append = [&](const std::string& macBinary) {
      std::string hqx = macBinary + ".hqx";
      MakeBinHexFile(macBinary, hqx);
      std::ifstream in(hqx, std::ios::binary);
      archive += std::string(std::istreambuf_iterator<char>(in), {}) + "\r\n";
      unlink(hqx.c_str());
      unlink(macBinary.c_str());
    };
    append(suitcase);
    for (const std::string& p : printerFonts) append(p);
    std::string out = dir + "/URW.hqx";
    std::ofstream(out, std::ios::binary) << archive;
    return out;
  }();
  return path;
}

void ReadArchive(benchmark::State& state) {
  const std::string path = Archive();
  for (auto _ : state) {
    SUITCASE s(path, 0, nullptr, nullptr);
    int found = 0;
    for (const SUITCASE_FAMILY& f : s.families)
      for (const SUITCASE_FONT& font : f.fonts) found += font.lwfnFound;
    if (found != 35) state.SkipWithError("not every printer font was found");
    state.counters["found"] = found;
  }
}

}  // namespace

BENCHMARK(ReadArchive)->Unit(benchmark::kMillisecond);
