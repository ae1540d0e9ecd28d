// The URW base35 fonts the converter benchmarks read: the names of the 35
// fonts (PFB files in kUrwPfbFolder, AFM files in kUrwAfmFolder), a
// whole-file reader and the fonts copied as a user keeps them.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace benchfonts {

inline constexpr char kUrwPfbFolder[] = "/usr/share/fonts/X11/Type1/";
inline constexpr char kUrwAfmFolder[] = "/usr/share/fonts/type1/urw-base35/";

inline constexpr const char* kUrwBase35[] = {
    "C059-BdIta", "C059-Bold", "C059-Italic", "C059-Roman", "D050000L", "NimbusMonoPS-Bold",
    "NimbusMonoPS-BoldItalic", "NimbusMonoPS-Italic", "NimbusMonoPS-Regular", "NimbusRoman-Bold",
    "NimbusRoman-BoldItalic", "NimbusRoman-Italic", "NimbusRoman-Regular", "NimbusSans-Bold",
    "NimbusSans-BoldItalic", "NimbusSans-Italic", "NimbusSans-Regular", "NimbusSansNarrow-Bold",
    "NimbusSansNarrow-BoldOblique", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-Regular",
    "P052-Bold", "P052-BoldItalic", "P052-Italic", "P052-Roman", "StandardSymbolsPS",
    "URWBookman-Demi", "URWBookman-DemiItalic", "URWBookman-Light", "URWBookman-LightItalic",
    "URWGothic-Book", "URWGothic-BookOblique", "URWGothic-Demi", "URWGothic-DemiOblique",
    "Z003-MediumItalic"};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the 35 PFB files with their AFM files beside them into `folder`
// (as a user keeps them) and answers the PFB paths.
inline std::vector<std::string> CopyUrwType1(const std::string& folder) {
  std::vector<std::string> pfbs;
  for (const char* font : kUrwBase35) {
    const std::string copy = folder + "/" + font + ".pfb";
    std::ofstream(copy, std::ios::binary) << Slurp(std::string(kUrwPfbFolder) + font + ".pfb");
    std::ofstream(folder + "/" + font + ".afm", std::ios::binary)
        << Slurp(std::string(kUrwAfmFolder) + font + ".afm");
    pfbs.push_back(copy);
  }
  return pfbs;
}

}  // namespace benchfonts
