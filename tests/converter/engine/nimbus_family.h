// A Mac suitcase of the four Nimbus Sans styles for tests: "Family.bin"
// with the family record 1400 whose fonts are PostScript references, and,
// when asked, their printer font files made from the URW PFB files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/stylemap.h"
#include "tests/support/system_files.h"

namespace nimbusfamily {

inline const char* const kNimbus[] = {"NimbusSans-Regular", "NimbusSans-Bold",
                                      "NimbusSans-Italic", "NimbusSans-BoldItalic"};

// The printer font files' paths (beside the suitcase in folder).
inline std::vector<std::string> MakeFamily(const std::string& folder, bool printerFonts) {
  using namespace cvt;
  std::vector<std::string> lwfn;
  MAC_FONT_FILE file;
  file.Create(folder + "/Family.bin", "Family");
  FOND_RECORD r(1400, nullptr, file.Map());
  r.resourceName = "Nimbus Sans";
  r.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
  for (int s = 0; s < 4; ++s) r.styleMap->SetName(s, kNimbus[s], false);
  r.styleMap->Build();
  r.styleMap->ListNames();
  for (int s = 0; s < 4; ++s) {
    const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
    r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10,
                          int16(1400 + s), int16(s), 0);
    r.AddOutlineRef(1, int16(s), kNimbus[s]);
    lwfn.push_back(folder + "/" + r.styleMap->GetFileName(s) + ".bin");
  }
  file.AddRecord(r);
  file.Write(nullptr, false);
  if (printerFonts) {
    for (int s = 0; s < 4; ++s) {
      const std::string& p = lwfn[size_t(s)];
      EXPECT_EQ(MakeLWFNFromPFB(p, p.substr(p.find_last_of('/') + 1),
                                sysfiles::Urw(kNimbus[s], sysfiles::URW::kPfb), nullptr),
                0);
    }
  }
  return lwfn;
}

}  // namespace nimbusfamily
