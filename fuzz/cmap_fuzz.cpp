// libFuzzer target for the CMap reader: the bytes are read as a CMap file,
// and as a font resource for the rearranged-font check; the same bytes also
// go through the bare PostScript tokenizer and its two searches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "formats/postscript/cmap.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("cmap_fuzz", ".cmp");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  {
    CMAP cm;
    cm.Read(path.c_str());
    IsRearrangedCIDFont(path.c_str());
  }
  std::remove(path.c_str());
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream src(text);
    ipsstream in(src.rdbuf());
    char small[8];
    for (int32 t = 0; t != PST_EOF;) t = in.ReadToken(small, sizeof small);
  }
  {
    std::istringstream src(text);
    ipsstream in(src.rdbuf());
    if (in.SkipTo("begin")) in.FindToken(PST_NAME | PST_LITERAL, "end");
  }
  return 0;
}
