// libFuzzer target for the 'POST' stream: the bytes are a raw resource fork,
// whose 'POST' resources the Type 1 reader reads as a font program through
// the stream's std::streambuf face.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>

#include "converter/formats/bytestream.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/resourcestream.h"
#include "formats/postscript/t1reader.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20) || size == 0) return 0;
  static const std::string path = korvanefuzz::ScratchPath("poststream_fuzz", ".rsrc");
  if (!korvanefuzz::WriteScratch(path, data, size)) return 0;
  try {
    STREAM_HOLDER holder;
    holder.Open(path, FILE_STREAM_READ);
    RESOURCE_MAP map;
    map.Read(&holder, 0, uint32(size));
    POST_STREAM post(&map);
    if (post.IsGood()) {
      std::istream in(post.Buffer());
      T1ISTREAM reader(&in, path.c_str());
      std::unique_ptr<FONT> font;
      reader.ReadFont(font, nullptr, 0);
    }
  } catch (const MAC_ERROR&) {
  }
  std::remove(path.c_str());
  return 0;
}
