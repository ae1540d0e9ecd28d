// 'hmtx': per-glyph values kept in the glyphs of the 'glyf' table.
#pragma once

#include "formats/truetype/ttf_object.h"

class hmtxTABLE : public TTF_TABLE {
 public:
  explicit hmtxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("hmtx", font, length, checksum, offset) {}
  hmtxTABLE(const hmtxTABLE&) = default;
  const char* TypeName() const override { return "type_hmtxTABLE"; }
  TTObject* Clone() const override { return new hmtxTABLE(*this); }

  int32 Read() override;
  int32 Write() override;
};
