// 'vmtx': per-glyph values kept in the glyphs of the 'glyf' table.
//
// Work budget of Read: one pass over the glyphs (see METRICS_TABLE).
#pragma once

#include "formats/truetype/ttf_hmtx.h"

class vmtxTABLE : public METRICS_TABLE {
 public:
  explicit vmtxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : METRICS_TABLE("vmtx", font, length, checksum, offset) {}
  vmtxTABLE(const vmtxTABLE&) = default;
  const char* TypeName() const override { return "type_vmtxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<vmtxTABLE>(*this); }

  int32 Read() override;
  int32 Write() override;
};
