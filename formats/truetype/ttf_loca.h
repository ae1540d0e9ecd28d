// 'loca': per-glyph values kept in the glyphs of the 'glyf' table.
//
// Work budget of Read: one offset per glyph; the glyph count comes from
// 'maxp', which refuses a count the 'loca' table cannot hold.
#pragma once

#include "formats/truetype/ttf_object.h"

class locaTABLE : public TTF_TABLE {
 public:
  explicit locaTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("loca", font, length, checksum, offset) {}
  locaTABLE(const locaTABLE&) = default;
  const char* TypeName() const override { return "type_locaTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<locaTABLE>(*this); }

  int32 Read() override;
  int32 Write() override;
};
