// 'vmtx': per-glyph values kept in the glyphs of the 'glyf' table.
#pragma once

#include "formats/truetype/ttf_object.h"

class vmtxTABLE : public TTF_TABLE {
 public:
  explicit vmtxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("vmtx", font, length, checksum, offset) {}
  vmtxTABLE(const vmtxTABLE&) = default;
  const char* TypeName() const override { return "type_vmtxTABLE"; }
  TTObject* Clone() const override { return new vmtxTABLE(*this); }

  int32 Read() override;
  int32 Write() override;
};
