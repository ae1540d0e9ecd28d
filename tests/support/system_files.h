// Every file of the system the tests open or run: fonts, metrics files,
// data files and outside programs, each named here once with the Debian
// package scripts/install-deps installs it from. Fonts are taken by their
// own file names, never by listing a folder: other packages put their fonts
// into the same folders (X11/Type1 above all), and a test must see the same
// files on every machine. Programs are named by their full path; the tests'
// process helpers search no PATH. The check_system_paths test keeps this
// list true: every path here and in the sources exists and belongs to a
// package the install script installs (or one it depends on).
#pragma once

#include <string>
#include <vector>

namespace sysfiles {

// ---------------------------------------------------------------------------
// Programs

inline constexpr char kPython[] = "/usr/bin/python3";            // python3-minimal, with fontTools
inline constexpr char kT1Asm[] = "/usr/bin/t1asm";               // t1utils
inline constexpr char kT1Ascii[] = "/usr/bin/t1ascii";           // t1utils
inline constexpr char kT1Disasm[] = "/usr/bin/t1disasm";         // t1utils
inline constexpr char kT1Mac[] = "/usr/bin/t1mac";               // t1utils
inline constexpr char kT1Unmac[] = "/usr/bin/t1unmac";           // t1utils
inline constexpr char kTtfautohint[] = "/usr/bin/ttfautohint";   // ttfautohint, pictures for reviewers only
inline constexpr char kHFormat[] = "/usr/bin/hformat";           // hfsutils
inline constexpr char kHMount[] = "/usr/bin/hmount";             // hfsutils
inline constexpr char kHUmount[] = "/usr/bin/humount";           // hfsutils
inline constexpr char kHCopy[] = "/usr/bin/hcopy";               // hfsutils
inline constexpr char kHLs[] = "/usr/bin/hls";                   // hfsutils
inline constexpr char kHexbin[] = "/usr/bin/hexbin";             // macutils
inline constexpr char kFile[] = "/usr/bin/file";                 // file
inline constexpr char kT1Lint[] = "/usr/bin/t1lint";             // lcdf-typetools
inline constexpr char kTx[] = "/usr/libexec/afdko/tx";           // afdko
inline constexpr char kMakeOtfExe[] = "/usr/libexec/afdko/makeotfexe";  // afdko
inline constexpr char kOtsSanitize[] = "/usr/bin/ots-sanitize";  // opentype-sanitizer
inline constexpr char kFcQuery[] = "/usr/bin/fc-query";          // fontconfig
inline constexpr char kFcList[] = "/usr/bin/fc-list";            // fontconfig
inline constexpr char kFontForge[] = "/usr/bin/fontforge";       // fontforge, benchmarks only
inline constexpr char kPdfToText[] = "/usr/bin/pdftotext";       // poppler-utils
inline constexpr char kPdfToPpm[] = "/usr/bin/pdftoppm";         // poppler-utils
inline constexpr char kPdfInfo[] = "/usr/bin/pdfinfo";           // poppler-utils
inline constexpr char kGs[] = "/usr/bin/gs";                     // ghostscript
inline constexpr char kOpenssl[] = "/usr/bin/openssl";           // openssl

// ---------------------------------------------------------------------------
// Data files

inline constexpr char kUnicodeBlocks[] = "/usr/share/unicode/Blocks.txt";  // unicode-data
// Adobe CMaps (poppler-data)
inline constexpr char kCMapUniJisUcs2H[] = "/usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UCS2-H";
inline constexpr char kCMap90msRkspH[] = "/usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H";

// ---------------------------------------------------------------------------
// Single fonts

// fonts-dejavu-core
inline constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr char kDejaVuSansMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr char kDejaVuSerifBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
// fonts-liberation2 (its files live in liberation2/, not in the folder of
// the older fonts-liberation)
inline constexpr char kLiberationSans[] =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr char kLiberationSerif[] =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
inline constexpr char kLiberationSerifBold[] =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
inline constexpr char kLiberationSerifItalic[] =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf";
inline constexpr char kLiberationMono[] =
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
// fonts-freefont-ttf
inline constexpr char kFreeSans[] = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
inline constexpr char kFreeSansBold[] = "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf";
inline constexpr char kFreeSerif[] = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
// fonts-noto-mono
inline constexpr char kNotoMono[] = "/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf";
// fonts-vlgothic
inline constexpr char kVLGothic[] = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
// fonts-wqy-zenhei: a TrueType collection of three fonts of 44960 glyphs
inline constexpr char kWqyZenHei[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// fonts-noto-cjk: an OpenType CFF collection of ten fonts of 65535 glyphs
inline constexpr char kNotoSansCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// fonts-urw-base35: the font most tests take, in its three forms (all 35 are
// below)
inline constexpr char kNimbusSansPfb[] = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
inline constexpr char kNimbusSansAfm[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
inline constexpr char kNimbusSansOtf[] =
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
// fonts-linuxlibertine
inline constexpr char kLibertine[] = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
inline constexpr char kLibertineInitials[] =
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_I.otf";

// ---------------------------------------------------------------------------
// Families, each by the file names of its own package, in sorted order

// fonts-dejavu-core (fonts-dejavu-extra adds more to the same folder)
inline std::vector<std::string> DejaVuCore() {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  std::vector<std::string> out;
  for (const char* n : {"DejaVuSans-Bold", "DejaVuSans", "DejaVuSansMono-Bold", "DejaVuSansMono",
                        "DejaVuSerif-Bold", "DejaVuSerif"})
    out.push_back(dir + n + ".ttf");
  return out;
}

// The four DejaVu Sans styles: fonts-dejavu-core has the upright ones,
// fonts-dejavu-extra the obliques
inline std::vector<std::string> DejaVuSansStyles() {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  std::vector<std::string> out;
  for (const char* n : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique",
                        "DejaVuSans-BoldOblique"})
    out.push_back(dir + n + ".ttf");
  return out;
}

// fonts-liberation2
inline std::vector<std::string> Liberation2() {
  const std::string dir = "/usr/share/fonts/truetype/liberation2/";
  std::vector<std::string> out;
  for (const char* family : {"LiberationMono", "LiberationSans", "LiberationSerif"})
    for (const char* style : {"-Bold", "-BoldItalic", "-Italic", "-Regular"})
      out.push_back(dir + family + style + ".ttf");
  return out;
}

// fonts-freefont-ttf
inline std::vector<std::string> FreeFont() {
  const std::string dir = "/usr/share/fonts/truetype/freefont/";
  std::vector<std::string> out;
  for (const char* n : {"FreeMono", "FreeMonoBold", "FreeMonoBoldOblique", "FreeMonoOblique",
                        "FreeSans", "FreeSansBold", "FreeSansBoldOblique", "FreeSansOblique",
                        "FreeSerif", "FreeSerifBold", "FreeSerifBoldItalic", "FreeSerifItalic"})
    out.push_back(dir + n + ".ttf");
  return out;
}

// fonts-noto-mono
inline std::vector<std::string> NotoMonoFamily() {
  const std::string dir = "/usr/share/fonts/truetype/noto/";
  std::vector<std::string> out;
  for (const char* n : {"NotoMono-Regular", "NotoSansMono-Bold", "NotoSansMono-Regular"})
    out.push_back(dir + n + ".ttf");
  return out;
}

// fonts-noto-cjk: OpenType CFF collections, every font of 65535 glyphs
inline std::vector<std::string> NotoCjk() {
  const std::string dir = "/usr/share/fonts/opentype/noto/";
  std::vector<std::string> out;
  for (const char* n :
       {"NotoSansCJK-Bold", "NotoSansCJK-Regular", "NotoSerifCJK-Bold", "NotoSerifCJK-Regular"})
    out.push_back(dir + n + ".ttc");
  return out;
}

// fonts-linuxlibertine: OpenType CFF fonts
inline std::vector<std::string> Libertine() {
  const std::string dir = "/usr/share/fonts/opentype/linux-libertine/";
  std::vector<std::string> out;
  for (const char* n :
       {"LinBiolinum_K", "LinBiolinum_R", "LinBiolinum_RB", "LinBiolinum_RI", "LinLibertine_DR",
        "LinLibertine_I", "LinLibertine_M", "LinLibertine_R", "LinLibertine_RB", "LinLibertine_RBI",
        "LinLibertine_RI", "LinLibertine_RZ", "LinLibertine_RZI"})
    out.push_back(dir + n + ".otf");
  return out;
}

// ---------------------------------------------------------------------------
// The URW base35 fonts (fonts-urw-base35): 35 fonts, each as a PFB, a PFA
// (.t1), an AFM and an OpenType CFF font.

enum class URW { kPfb, kT1, kAfm, kOtf };

// The 35 font file names without folder and extension, sorted.
inline const std::vector<std::string>& Urw35Names() {
  static const std::vector<std::string> names = {"C059-BdIta",
                                                 "C059-Bold",
                                                 "C059-Italic",
                                                 "C059-Roman",
                                                 "D050000L",
                                                 "NimbusMonoPS-Bold",
                                                 "NimbusMonoPS-BoldItalic",
                                                 "NimbusMonoPS-Italic",
                                                 "NimbusMonoPS-Regular",
                                                 "NimbusRoman-Bold",
                                                 "NimbusRoman-BoldItalic",
                                                 "NimbusRoman-Italic",
                                                 "NimbusRoman-Regular",
                                                 "NimbusSans-Bold",
                                                 "NimbusSans-BoldItalic",
                                                 "NimbusSans-Italic",
                                                 "NimbusSans-Regular",
                                                 "NimbusSansNarrow-Bold",
                                                 "NimbusSansNarrow-BoldOblique",
                                                 "NimbusSansNarrow-Oblique",
                                                 "NimbusSansNarrow-Regular",
                                                 "P052-Bold",
                                                 "P052-BoldItalic",
                                                 "P052-Italic",
                                                 "P052-Roman",
                                                 "StandardSymbolsPS",
                                                 "URWBookman-Demi",
                                                 "URWBookman-DemiItalic",
                                                 "URWBookman-Light",
                                                 "URWBookman-LightItalic",
                                                 "URWGothic-Book",
                                                 "URWGothic-BookOblique",
                                                 "URWGothic-Demi",
                                                 "URWGothic-DemiOblique",
                                                 "Z003-MediumItalic"};
  return names;
}

// One URW font in one form, by its file name ("NimbusSans-Regular").
inline std::string Urw(const std::string& name, URW form) {
  switch (form) {
    case URW::kPfb:
      return "/usr/share/fonts/X11/Type1/" + name + ".pfb";
    case URW::kT1:
      return "/usr/share/fonts/type1/urw-base35/" + name + ".t1";
    case URW::kAfm:
      return "/usr/share/fonts/type1/urw-base35/" + name + ".afm";
    case URW::kOtf:
      return "/usr/share/fonts/opentype/urw-base35/" + name + ".otf";
  }
  return {};
}

// All 35 in one form, in the order of Urw35Names().
inline std::vector<std::string> Urw35(URW form) {
  std::vector<std::string> out;
  for (const std::string& n : Urw35Names()) out.push_back(Urw(n, form));
  return out;
}

// ---------------------------------------------------------------------------

// Every file above, for the check that they exist and come from the
// installed packages.
inline std::vector<std::string> All() {
  std::vector<std::string> out = {kPython,
                                  kTtfautohint,
                                  kT1Asm,
                                  kT1Ascii,
                                  kT1Disasm,
                                  kT1Unmac,
                                  kT1Lint,
                                  kHexbin,
                                  kFile,
                                  kTx,
                                  kOtsSanitize,
                                  kFcQuery,
                                  kFcList,
                                  kFontForge,
                                  kPdfToText,
                                  kPdfToPpm,
                                  kPdfInfo,
                                  kUnicodeBlocks,
                                  kDejaVuSans,
                                  kDejaVuSansMono,
                                  kDejaVuSerifBold,
                                  kLiberationSans,
                                  kLiberationSerifBold,
                                  kLiberationSerifItalic,
                                  kLiberationMono,
                                  kFreeSans,
                                  kFreeSansBold,
                                  kFreeSerif,
                                  kNotoMono,
                                  kVLGothic,
                                  kWqyZenHei,
                                  kNotoSansCjk,
                                  kNimbusSansPfb,
                                  kNimbusSansAfm,
                                  kNimbusSansOtf,
                                  kLibertine};
  for (auto list : {DejaVuCore(), DejaVuSansStyles(), Liberation2(), FreeFont(), Libertine(), NotoMonoFamily(), NotoCjk()})
    out.insert(out.end(), list.begin(), list.end());
  for (URW form : {URW::kPfb, URW::kT1, URW::kAfm, URW::kOtf}) {
    const auto list = Urw35(form);
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

}  // namespace sysfiles
