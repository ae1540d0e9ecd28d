// 'hmtx' and 'vmtx': per-glyph values kept in the glyphs of the 'glyf' table.
//
// Work budget of Read: one pass over the glyphs, each taking at most one
// (advance, side bearing) pair from the table; a table that ends early
// stops the pass with an error.
#pragma once

#include "formats/truetype/ttf_object.h"

class glyfTABLE;
class TTGLYPH;

// The common form of both tables: one (advance, side bearing) pair for each
// of the first longCount glyphs, then side bearings alone, the last advance
// repeating.
class METRICS_TABLE : public TTF_TABLE {
 public:
  using TTF_TABLE::TTF_TABLE;
  METRICS_TABLE(const METRICS_TABLE&) = default;

 protected:
  int32 ReadPairs(glyfTABLE* glyf, int32 longCount, uint16 TTGLYPH::*advance, int16 TTGLYPH::*side);
  int32 WritePairs(const glyfTABLE* glyf, int32 longCount, uint16 TTGLYPH::*advance,
                   int16 TTGLYPH::*side);
};

class hmtxTABLE : public METRICS_TABLE {
 public:
  explicit hmtxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : METRICS_TABLE("hmtx", font, length, checksum, offset) {}
  hmtxTABLE(const hmtxTABLE&) = default;
  const char* TypeName() const override { return "type_hmtxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<hmtxTABLE>(*this); }

  int32 Read() override;
  int32 Write() override;
};
