// 'fvar' into the design space of the font: up to four axes, each mapped
// from its minimum to its maximum, and the named instances as design
// positions. 'MMFX' is accepted and not read.
#include "formats/postscript/cffaxes.h"

#include <algorithm>
#include <vector>

#include "formats/postscript/cffimport.h"
#include "formats/truetype/ttf_object.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/font.h"

int CFF_IMPORT::ReadVariationAxes(TTF_FILE* stream, int32 tableOffset, int32 tableLength,
                                  FONT* font) {
  if (!font) return CFF_ERR_NO_FONT;
  // Whatever part of the table the file holds is read; the rest reads as
  // absent.
  std::vector<uint8> bytes;
  if (stream && tableOffset >= 0 && tableLength > 0) {
    int32 size = stream->Length();
    int32 n = tableOffset < size ? std::min(tableLength, size - tableOffset) : 0;
    if (n > 0) {
      bytes.resize(size_t(n));
      stream->Seek(tableOffset, 0);
      int32 got = stream->Read(bytes.data(), n);
      bytes.resize(size_t(std::max(got, 0)));
    }
  }
  return ReadVariationAxes(bytes.data(), int32(bytes.size()), font);
}

int CFF_IMPORT::ReadVariationAxes(const uint8* fvar, int32 length, FONT* font) {
  if (!font) return CFF_ERR_NO_FONT;
  if (!font->axis) font->axis = std::make_unique<MM_DESIGN>();
  MM_DESIGN* design = font->axis.get();
  font->instances.Clear();

  BinReader r(fvar, fvar && length > 0 ? size_t(length) : 0);
  FVAR_HEADER h;
  r.Seek(4);
  h.dataOffset = r.U16BE();
  r.U16BE();  // count/size pairs
  h.axisCount = r.U16BE();
  r.U16BE();  // axis size: records are taken as 20 bytes
  h.instanceCount = r.U16BE();
  h.instanceSize = r.U16BE();
  if (!r.ok()) return 0;

  design->FreeAxes();
  design->axisCount = 0;
  int used = std::min(int(h.axisCount), int(MM_DESIGN::kMaxAxes));
  for (int i = 0; i < used; i++) {
    BinReader a = r.Sub(size_t(h.dataOffset) + size_t(i) * FVAR_HEADER::kAxisRecordSize,
                        FVAR_HEADER::kAxisRecordSize);
    a.U32BE();  // tag
    uint32 minimum = a.U32BE();
    a.U32BE();  // default
    uint32 maximum = a.U32BE();
    if (!a.ok()) break;  // the table ends inside the record
    design->axes[i] = std::make_unique<MM_AXIS>("");
    design->mapCount[i] = 2;
    design->designMap[i][0][0] = FixedIntegerPart(minimum);
    design->designMap[i][0][1] = 0.0;
    design->designMap[i][1][0] = FixedIntegerPart(maximum);
    design->designMap[i][1][1] = 1.0;
    design->axisCount = i + 1;
  }
  used = design->axisCount;

  size_t first = size_t(h.dataOffset) + size_t(h.axisCount) * FVAR_HEADER::kAxisRecordSize;
  for (int j = 0; j < h.instanceCount; j++) {
    BinReader in(fvar, r.Size());
    if (!in.Seek(first + size_t(j) * h.instanceSize)) break;
    in.Skip(4);  // name ID, flags
    FONTINSTANCE position;
    for (int a = 0; a < used; a++) position.position[a] = FixedIntegerPart(in.U32BE());
    if (!in.ok()) break;
    font->instances.Append(&position, 1);
  }
  return 0;
}

int CFF_IMPORT::ReadMMFX(TTF_FILE* /*stream*/, int32 /*tableOffset*/, int32 /*tableLength*/,
                         FONT* font) {
  return font ? 0 : CFF_ERR_NO_FONT;
}
