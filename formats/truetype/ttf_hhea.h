// 'hhea': the horizontal header.
//
// Work budget of Read: its fixed fields.
#pragma once

#include "formats/truetype/ttf_object.h"

// The line metrics and caret slope stay as read or set, while the widest advance, the extremes and
// the metric count follow the glyphs.
class hheaTABLE : public TTF_TABLE {
 public:
  uint32 version = 0x00010000;
  int16 ascender = 0;
  int16 descender = 0;
  int16 lineGap = 0;
  uint16 advanceWidthMax = 0;
  int16 minLeftSideBearing = 0;
  int16 minRightSideBearing = 0;
  int16 xMaxExtent = 0;
  int16 caretSlopeRise = 1;
  int16 caretSlopeRun = 0;
  int16 reserved[5] = {0, 0, 0, 0, 0};
  int16 metricDataFormat = 0;
  // Glyphs from this index on repeat the last stored advance; hmtxTABLE::Read needs the value, so
  // this table has to be read first.
  uint16 numberOfHMetrics = 0;

  explicit hheaTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("hhea", font, length, checksum, offset) {}
  hheaTABLE(const hheaTABLE&) = default;
  const char* TypeName() const override { return "type_hheaTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<hheaTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<hheaTABLE, TTF_TABLE>(this, src); }
  hheaTABLE& operator=(const hheaTABLE&) = default;

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  // Uses the glyphs' bounding boxes, which must be current.
  void ComputeMetrics();
};
