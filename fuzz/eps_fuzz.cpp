// libFuzzer target for the EPS and AI import: the bytes are read as a
// drawing into outlines of one and of two masters; a drawing read is
// written again as EPS and read back. It must read back when no point lies
// beyond 3000 units: the precision multiplier follows the box's size, not
// its place, so a drawing far from the origin may leave the node range.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "formats/postscript/eps.h"
#include "fuzz_defaults.h"
#include "model/contour.h"
#include "model/geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int masters : {1, 2}) {
    std::stringbuf in(text);
    std::unique_ptr<CONTOUR> drawing(ReadEPS(&in, masters));
    if (!drawing || masters != 1) continue;
    std::stringbuf out;
    if (WriteEPS(&out, drawing.get(), 0, 1000) != 1) continue;
    std::stringbuf again(out.str());
    std::unique_ptr<CONTOUR> back(ReadEPS(&again, 1));
    SRECT box;
    drawing->GetBoundingRect(&box, 0);
    const bool near = box.xmin >= -3000 && box.ymin >= -3000 && box.xmax <= 3000 && box.ymax <= 3000;
    if (near && !back) __builtin_trap();
  }
  return 0;
}
