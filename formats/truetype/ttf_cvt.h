// 'cvt ': the control values, kept in the table's data as int16 values in the
// machine's byte order; dataLength counts values.
//
// Work budget of Read: one pass over the table's values.
#pragma once

#include "formats/truetype/ttf_object.h"

class cvtTABLE : public TTF_TABLE {
 public:
  explicit cvtTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("cvt ", font, length, checksum, offset) {}
  cvtTABLE(const cvtTABLE&) = default;
  const char* TypeName() const override { return "type_cvtTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<cvtTABLE>(*this); }

  int32 Read() override;
  int32 Write() override;

  // Value i (0 outside the table) and its replacement.
  int16 Value(int32 i) const;
  void SetValues(const int16* values, int32 count);
};
