// Device tables: horizontal device metrics ('hdmx'), linear thresholds
// ('LTSH'), vertical device metrics ('VDMX'), grid-fitting procedure
// ('gasp') and PCL 5 data ('PCLT').
//
// Work budget of reading, linear in the table size: 'hdmx' at most 2,048
// records whose size and count are checked against the table, one width
// per glyph each; 'LTSH' one byte per glyph; 'VDMX' its ratios and groups,
// counts checked against the table, each group finding the ratios that
// name it by a binary search; 'gasp' its ranges, count checked; 'PCLT' its
// fixed fields.
#pragma once

#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

struct TTDeviceRecord {
  uint8 pixelSize = 0;
  uint8 maxWidth = 0;
  std::vector<uint8> widths;  // one per glyph
};

class hdmxTABLE : public TTF_TABLE {
 public:
  explicit hdmxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("hdmx", font, length, checksum, offset) {}
  hdmxTABLE(const hdmxTABLE&) = default;
  hdmxTABLE& operator=(const hdmxTABLE&) = default;
  const char* TypeName() const override { return "type_hdmxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<hdmxTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<hdmxTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint16 version = 0;
  int16 numRecords = 0;
  uint32 sizeDeviceRecord = 0;
  std::vector<TTDeviceRecord> records;
};

// The thresholds themselves live in the glyphs.
class ltshTABLE : public TTF_TABLE {
 public:
  explicit ltshTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("LTSH", font, length, checksum, offset) {}
  ltshTABLE(const ltshTABLE&) = default;
  ltshTABLE& operator=(const ltshTABLE&) = default;
  const char* TypeName() const override { return "type_ltshTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<ltshTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<ltshTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint16 version = 0;
};

struct TTVdmxRatio {
  uint8 bCharSet = 0;
  uint8 xRatio = 0;
  uint8 yStartRatio = 0;
  uint8 yEndRatio = 0;
  uint16 offset = 0;
  int16 group = -1;
};

struct TTVdmxEntry {
  uint16 yPelHeight = 0;
  int16 yMax = 0;
  int16 yMin = 0;
};

struct TTVdmxGroup {
  uint16 recs = 0;
  uint8 startsz = 0;
  uint8 endsz = 0;
  std::vector<TTVdmxEntry> entries;
  uint16 offset = 0;
};

class vdmxTABLE : public TTF_TABLE {
 public:
  explicit vdmxTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("VDMX", font, length, checksum, offset) {}
  vdmxTABLE(const vdmxTABLE&) = default;
  vdmxTABLE& operator=(const vdmxTABLE&) = default;
  const char* TypeName() const override { return "type_vdmxTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<vdmxTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<vdmxTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint16 version = 0;
  int16 numRatios = 0;
  std::vector<TTVdmxRatio> ratios;
  uint16 numRecs = 0;
  std::vector<TTVdmxGroup> groups;
};

struct TTGaspRange {
  uint16 rangeMaxPPEM = 0;
  uint16 rangeGaspBehavior = 0;
};

class gaspTABLE : public TTF_TABLE {
 public:
  explicit gaspTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("gasp", font, length, checksum, offset) {}
  gaspTABLE(const gaspTABLE&) = default;
  gaspTABLE& operator=(const gaspTABLE&) = default;
  const char* TypeName() const override { return "type_gaspTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<gaspTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<gaspTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint16 version = 0;
  uint16 numRanges = 0;
  std::vector<TTGaspRange> ranges;
};

class pcltTABLE : public TTF_TABLE {
 public:
  explicit pcltTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("PCLT", font, length, checksum, offset) {}
  pcltTABLE(const pcltTABLE&) = default;
  pcltTABLE& operator=(const pcltTABLE&) = default;
  const char* TypeName() const override { return "type_pcltTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<pcltTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<pcltTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint32 version = 0;
  uint32 fontNumber = 0;
  uint16 pitch = 0;
  uint16 xHeight = 0;
  uint16 style = 0;
  uint16 typeFamily = 0;
  uint16 capHeight = 0;
  uint16 symbolSet = 0;
  uint8 typeface[16] = {};
  uint8 characterComplement[8] = {};
  uint8 fileName[6] = {};
  int8 strokeWeight = 0;
  int8 widthType = 0;
  uint8 serifStyle = 0;
  uint8 reserved = 0;
};
