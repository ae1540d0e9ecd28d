// 'fpgm': a TrueType program, kept as bytes in the table's data.
//
// Work budget of Read: one copy of the table's bytes (never run here).
#pragma once

#include "formats/truetype/ttf_object.h"

class fpgmTABLE : public TTF_TABLE {
 public:
  explicit fpgmTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("fpgm", font, length, checksum, offset) {}
  fpgmTABLE(const fpgmTABLE&) = default;
  const char* TypeName() const override { return "type_fpgmTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<fpgmTABLE>(*this); }

  // Reads the program even when the table is marked loaded.
  int32 Read() override;
};
