// libFuzzer target of the template pictures file (74-byte records of a
// Unicode value and a 24 x 24 picture): loaded, every picture looked up, and
// the count checked against what the file can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/native/templatepictures.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("templatepictures_fuzz", ".dat");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  ClearTemplatePictures();
  LoadTemplatePictures(path);
  // At most one picture per record and per Unicode value.
  const int32 count = TemplatePictureCount();
  if (count < 0 || size_t(count) > size / kTemplateRecordBytes || count > 65536) std::abort();
  unsigned sum = 0;
  for (size_t at = 0; at + kTemplateRecordBytes <= size; at += kTemplateRecordBytes) {
    const uint32 unicode = uint32(data[at]) | uint32(data[at + 1]) << 8;
    const uint8* picture = TemplatePicture(unicode);
    if (!picture) std::abort();  // every record's value has a picture
    for (int i = 0; i < kTemplatePictureBytes; ++i) sum += picture[i];
  }
  for (uint32 u : {0u, 0x41u, 0xFFFFu, 0x10000u}) (void)TemplatePicture(u);
  ClearTemplatePictures();
  return int(sum & 0);
}
