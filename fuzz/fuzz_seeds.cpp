// Writes the seeds of the metrics and data fuzz targets into FOLDER/afm,
// pfm, inf, mmm and data: the AFM, PFM, INF and MMM files of a small
// two-master font as the program writes them, and the shipped data files
// with the data target's selector byte in front.
//   fuzz_seeds FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "mm_font.h"
#include "model/encoding.h"
#include "model/fontmetrics.h"

namespace fs = std::filesystem;

namespace {

bool CopyWithSelector(const fs::path& from, const fs::path& to, char selector) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::ofstream out(to, std::ios::binary);
  out << selector << bytes;
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* d : {"afm", "pfm", "inf", "mmm", "data"}) fs::create_directories(root / d);
  ENCODINGLIST::Scan();
  std::unique_ptr<FONT> font = korvanefuzz::TwoMasterFont();
  int failed = 0;
  {
    FONTMETRICS m(font.get(), nullptr, false);
    failed += m.WriteAFM((root / "afm" / "twomaster.afm").c_str(), 0) != 0;
    failed += m.WritePFM((root / "pfm" / "twomaster.pfm").c_str(), 0, font.get()) != 0;
    failed += m.WriteINF((root / "inf" / "twomaster.inf").c_str(), 0) != 0;
  }
  failed += font->WriteMMMFile((root / "mmm" / "twomaster.mmm").c_str()) != 0;
  const std::vector<std::string> roots = DataRoots();
  const fs::path data = roots.empty() ? fs::path() : fs::path(roots.back());
  struct {
    const char* file;
    char selector;
    const char* seed;
  } const files[] = {
      {"encoding/standard.enc", 0, "encoding.dat"}, {"encoding/cp1252.enc", 1, "list.dat"},
      {"codepage/cp1252.cpg", 2, "codepage.dat"},   {"codepage/cp932.cpg", 2, "codepage932.dat"},
      {"data/uranges.dat", 3, "uranges.dat"},       {"mapping/STANDARD.NAM", 4, "names.dat"},
      {"mapping/alias.dat", 5, "alias.dat"},
  };
  for (const auto& f : files)
    if (!CopyWithSelector(data / f.file, root / "data" / f.seed, f.selector)) {
      std::cerr << "cannot copy " << (data / f.file) << "\n";
      ++failed;
    }
  return failed ? 1 : 0;
}
