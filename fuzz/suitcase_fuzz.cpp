// libFuzzer target for Mac suitcases: the bytes are opened as a MacBinary
// suitcase, listed as a source (SUITCASE), read as family records
// (MAC_FONT_FILE), and every 'FOND' gives its metrics to a font, once as a
// single-master font and once as a four-master font with the same map as
// its printer font (so a 'BLND' 501 of the input is read too).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/suitcase.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontmetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("suitcase_fuzz", ".bin");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    // Expected printer font paths lie in this folder: the abbreviated name
    // never adds a folder of its own.
    SUITCASE suitcase(path, 0, "/nonexistent/", path.c_str());
    for (const SUITCASE_FAMILY& f : suitcase.families)
      for (const SUITCASE_FONT& font : f.fonts)
        if (font.isPostScript && font.filePath.find('/', 14) != std::string::npos) __builtin_trap();
  }
  MAC_FONT_FILE file(path, nullptr);
  if (file.status == 0 && file.macFile) {
    RESOURCE_MAP* map = file.macFile->GetResourceMap();
    for (const auto& record : file.records) {
      if (record->styleMap) record->styleMap->ListNames();
      FONT single;
      FONTMETRICS metrics;
      ReadFONDMetrics(map, nullptr, &metrics, &single, record->id, 0);
      FONT multiple;
      multiple.axis = std::make_unique<MM_DESIGN>();
      multiple.axis->AddAxis("Weight");
      multiple.axis->AddAxis("Width");
      FONTMETRICS unused;
      ReadFONDMetrics(map, map, &unused, &multiple, record->id, 0);
    }
  }
  std::remove(path.c_str());
  return 0;
}
