// libFuzzer target of the data files only dialogs read: the first byte
// chooses the reader, the rest is the file:
//  0: the vendor codes of Font Info's identification page (vendor.dat);
//  1: the sample texts of the metrics window's text bar (preview.txt);
//  2: the sample texts of the OpenType preview (preview.txt);
//  3: the sample lines of the TrueType hinting preview (hinting.txt).
// The readers live beside their dialogs and need no window; each result is
// checked against what the reader promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogs/fontinfo/pagetext.h"
#include "fuzz_defaults.h"
#include "glyphwindow/tools/tthsamples.h"
#include "metrics/previewtexts.h"
#include "model/font.h"
#include "otpanel/otpreviewlines.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HasLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      for (const fontinfo::CODELINE& line : fontinfo::ReadVendorLines(text)) {
        Check(line.code.size() < 5 && line.rest.size() <= 254 && line.rest.find('\n') == std::string::npos);
        for (const char c : line.code) Check(uint8_t(c) > 32);
        Check(line.code[0] != '%' && line.code.compare(0, 2, "<!") != 0);
      }
      break;
    case 1:
      for (const std::string& line : ReadPreviewTexts(text)) {
        Check(!line.empty() && line.size() <= kMaxPreviewText && !HasLineEnd(line));
        uint16 wide[kMaxPreviewText + 1];
        WidenString(wide, line.c_str(), int32(kMaxPreviewText));
      }
      break;
    case 2: {
      size_t bytes = 0;
      for (const std::string& line : ReadOtPreviewLines(text, 1024)) {
        Check(!line.empty() && line.size() <= 1024 && line.find('\n') == std::string::npos);
        bytes += line.size();
      }
      Check(bytes <= text.size());
      break;
    }
    case 3: {
      std::istringstream in(text);
      const std::vector<std::string> lines = ReadHintingSamples(in);
      Check(lines.size() <= kMaxSampleLines);
      for (const std::string& line : lines)
        Check(!line.empty() && line.size() <= kMaxSampleLine && line.back() != '\r');
      break;
    }
  }
  return 0;
}
