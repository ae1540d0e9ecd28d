// 'vhea': the vertical header.
//
// Work budget of Read: its fixed fields.
#pragma once

#include "formats/truetype/ttf_object.h"

// Keeps the vertical header's fixed fields as plain members, preset to version 1.0 and zeros, so
// that copies and clones carry them by value. The 'vmtx' table depends on this object: reading
// takes numOfLongVerMetrics as its pair count. Writing calls ComputeMetrics first and then uses
// the count found here, so the two tables have to be handled together.
class vheaTABLE : public TTF_TABLE {
 public:
  uint32 version = 0x00010000;
  int16 ascent = 0;   // vertTypoAscender
  int16 descent = 0;  // vertTypoDescender
  int16 lineGap = 0;
  int16 advanceHeightMax = 0;
  int16 minTopSideBearing = 0;
  int16 minBottomSideBearing = 0;
  int16 yMaxExtent = 0;
  int16 caretSlopeRise = 0;
  int16 caretSlopeRun = 0;
  int16 caretOffset = 0;
  int16 reserved[4] = {0, 0, 0, 0};
  int16 metricDataFormat = 0;
  uint16 numOfLongVerMetrics = 0;

  explicit vheaTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("vhea", font, length, checksum, offset) {}
  vheaTABLE(const vheaTABLE&) = default;
  const char* TypeName() const override { return "type_vheaTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<vheaTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<vheaTABLE, TTF_TABLE>(this, src); }
  vheaTABLE& operator=(const vheaTABLE&) = default;

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  void ComputeMetrics();
};
