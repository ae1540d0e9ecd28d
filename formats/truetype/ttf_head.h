// 'head': the font header.
//
// Work budget of Read: its fixed fields.
#pragma once

#include "formats/truetype/ttf_object.h"
#include "model/binio.h"

#include <ctime>

// Dates of the font files: seconds since 1904-01-01 00:00 UTC, 64-bit.
uint64 MacDateFromTime(int64 unixSeconds);
// The Unix time of a date; 0 for the date 0.
int64 TimeFromMacDate(uint64 date);

// The fields of 'head' in stored order (54 bytes, big-endian), walked by
// both headTABLE and TABLE_HEAD with BinFieldsIn<true> or BinFieldsOut<true>.
template <class IO, class HEAD>
void HeadFields(IO& io, HEAD& h) {
  io.U32(h.version);             // 0
  io.U32(h.fontRevision);        // 4
  io.U32(h.checkSumAdjustment);  // 8
  io.U32(h.magicNumber);         // 12
  io.U16(h.flags);               // 16
  io.U16(h.unitsPerEm);          // 18
  io.U64(h.created);             // 20: seconds since 1904
  io.U64(h.modified);            // 28
  io.I16(h.xMin);                // 36
  io.I16(h.yMin);                // 38
  io.I16(h.xMax);                // 40
  io.I16(h.yMax);                // 42
  io.U16(h.macStyle);            // 44
  io.U16(h.lowestRecPPEM);       // 46
  io.I16(h.fontDirectionHint);   // 48
  io.I16(h.indexToLocFormat);    // 50
  io.I16(h.glyphDataFormat);     // 52
}

class headTABLE : public TTF_TABLE {
 public:
  uint32 version = 0x00010000;
  uint32 fontRevision = 0;
  uint32 checkSumAdjustment = 0;
  uint32 magicNumber = 0x5F0F3CF5;
  uint16 flags = 0;
  uint16 unitsPerEm = 2048;
  uint64 created = 0;
  uint64 modified = 0;
  int16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16 macStyle = 0;
  uint16 lowestRecPPEM = 9;
  int16 fontDirectionHint = 2;
  int16 indexToLocFormat = 1;
  int16 glyphDataFormat = 0;

  explicit headTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("head", font, length, checksum, offset) {}
  headTABLE(const headTABLE&) = default;
  const char* TypeName() const override { return "type_headTABLE"; }
  headTABLE* AsHead() override { return this; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<headTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<headTABLE, TTF_TABLE>(this, src); }
  headTABLE& operator=(const headTABLE&) = default;

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  // Dates and bounding box from the glyphs.
  void ComputeBounds();
  // Patches checkSumAdjustment of the file just written: from the sum of
  // its words read back, or from that sum when the writer knows it.
  void SetChecksumAdjustment();
  void SetChecksumAdjustment(uint32 fileSum);

  // Seconds since 1970 for the modified date stamped by Write and
  // ComputeBounds; null uses the process wall clock (model/clock.h).
  void SetClock(std::time_t (*clock)()) { clock_ = clock; }

 private:
  std::time_t Now() const;
  std::time_t (*clock_)() = nullptr;
};
