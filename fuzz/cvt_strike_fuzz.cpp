// libFuzzer target of the converter's Mac printer font output and bitmap
// strikes: the bytes are a PFB the converter cuts into an LWFN file, and
// the temporary Type 1 font whose glyphs are measured and packed into an
// 'NFNT' strike at a size the input's length chooses.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/formats/bytestream.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/strike.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  static const std::string pfb = korvanefuzz::ScratchPath("cvt_strike_fuzz", ".pfb");
  static const std::string lwfn = korvanefuzz::ScratchPath("cvt_strike_fuzz", ".bin");
  if (!korvanefuzz::WriteScratch(pfb, data, size)) return 0;
  try {
    MakeLWFNFromPFB(lwfn, "FuzzFont", pfb, "Fuzz");
  } catch (const MAC_ERROR&) {
  }
  ::unlink(lwfn.c_str());
  ::unlink(pfb.c_str());

  g_atmPresent = true;  // the converter's start-up finds FreeType able to open the fonts
  STRIKE_MAKER maker;
  maker.MakeTempNames(false);
  if (korvanefuzz::WriteScratch(maker.PfbPath(), data, size) && maker.InstallTempFont() == 1) {
    const std::vector<int16> presence(256, 1);
    maker.SetSize(int(6 + size % 19), nullptr);
    maker.MeasureGlyphs(presence.data());
    maker.BuildNFNT();
  }
  return 0;
}
