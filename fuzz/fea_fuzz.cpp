// libFuzzer target of the feature-file parser on any text: the bytes are
// cut into class text and feature definitions (as a file beside a font and
// as the native file's record), written as a whole feature file and parsed
// again, and a glyph name is renamed through the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "formats/native/featuretext.h"
#include "fuzz_defaults.h"
#include "model/otdata.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  OT_DATA parsed;
  ParseFeatureText(&parsed, text.data(), text.size());
  std::istringstream stream(text);
  OT_DATA fromFile;
  ParseFeatureFile(&fromFile, stream, text.size());
  OT_DATA record;
  qgf::SetFeatureText(&record, text.data(), text.size());
  const std::string written = qgf::FeatureTextOf(&record);
  OT_DATA again;
  qgf::SetFeatureText(&again, written.data(), written.size());
  std::ostringstream file;
  WriteFeatureFile(&parsed, file, nullptr);
  CountLineBreaks(text);
  std::unique_ptr<char[]> renamed = RenameGlyphInText(text.c_str(), "a", "a.alt");
  return 0;
}
