// The URW base35 fonts as Mac files for the converter benchmarks: one
// suitcase with a family record per font (its template bitmap font and,
// when asked, the outline font's name), one printer font file per font,
// and all of them as one BinHex archive of sections.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/urwfonts.h"
#include "converter/formats/binhex.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/psname.h"
#include "converter/formats/stylemap.h"

namespace benchfonts {

struct URW_MAC_FILES {
  std::vector<std::string> files;  // the suitcase first, then the printer font files
  std::string archive;             // all of them, one BinHex section each
};

// Writes URW.bin, the printer font files and URW.hqx into `folder`.
inline URW_MAC_FILES WriteUrwMacFiles(const std::string& folder, bool outlineRefs) {
  URW_MAC_FILES out;
  const std::string suitcase = folder + "/URW.bin";
  out.files.push_back(suitcase);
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
      if (outlineRefs) r.AddOutlineRef(1, 0, font);
      file.AddRecord(r);
      const std::string lwfn = folder + "/" + AbbreviatePSName(font) + ".bin";
      MakeLWFNFromPFB(lwfn, AbbreviatePSName(font), std::string(kUrwPfbFolder) + font + ".pfb",
                      nullptr);
      out.files.push_back(lwfn);
    }
    file.Write(nullptr, false);
  }
  std::string text;
  const std::string part = folder + "/part.hqx";
  for (const std::string& m : out.files) {
    MakeBinHexFile(m, part);
    text += Slurp(part) + "\r\n";
  }
  std::remove(part.c_str());
  out.archive = folder + "/URW.hqx";
  std::ofstream(out.archive, std::ios::binary) << text;
  return out;
}

}  // namespace benchfonts
