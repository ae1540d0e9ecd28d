// 'maxp': the maximum profile. Reading it creates the glyph objects.
//
// Work budget of Read: its fixed fields and one empty glyph object per
// glyph, at most 65,535 and no more than 'loca' has room for (2 bytes per
// glyph), so linear in the file size.
#pragma once

#include "formats/truetype/ttf_object.h"

class maxpTABLE : public TTF_TABLE {
 public:
  uint32 version = 0x00010000;
  uint16 numGlyphs = 0;
  uint16 maxPoints = 0;
  uint16 maxContours = 0;
  uint16 maxCompositePoints = 0;
  uint16 maxCompositeContours = 0;
  uint16 maxZones = 1;
  uint16 maxTwilightPoints = 0;
  uint16 maxStorage = 0;
  uint16 maxFunctionDefs = 0;
  uint16 maxInstructionDefs = 0;
  uint16 maxStackElements = 0;
  uint16 maxSizeOfInstructions = 0;
  uint16 maxComponentElements = 0;
  uint16 maxComponentDepth = 0;

  explicit maxpTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("maxp", font, length, checksum, offset) {}
  maxpTABLE(const maxpTABLE&) = default;
  const char* TypeName() const override { return "type_maxpTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<maxpTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<maxpTABLE, TTF_TABLE>(this, src); }
  maxpTABLE& operator=(const maxpTABLE&) = default;

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  void ComputeMaxima();
};
