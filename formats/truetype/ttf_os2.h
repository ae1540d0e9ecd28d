// The 'OS/2' table, versions 0 to 2 of its layout (later versions share the
// version 2 layout up to usMaxContext and are written in it).
//
// Work budget of Read: its fixed fields. The values computed from the
// glyphs when writing look codes up in the character map, each look-up a
// direct index or a binary search.
#pragma once

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

class OS2TABLE : public TTF_TABLE {
 public:
  explicit OS2TABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0);
  OS2TABLE(const OS2TABLE&) = default;
  OS2TABLE& operator=(const OS2TABLE&) = default;
  const char* TypeName() const override { return "type_OS2TABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<OS2TABLE>(*this); }
  void Assign(const TTObject& source) override;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  void SetUnicodeRange(int32 bit, bool on);
  void SetCodePageRange(int32 bit, bool on);
  // Unicode range bits from the Windows character map: a range's bit is set
  // when at least `percent` percent of its codes are mapped (any code for 0).
  void ComputeUnicodeRanges(int32 percent);
  // Average width, Windows ascent and descent, first and last character.
  void ComputeMetrics();
  // Bytes the written table takes for the version it is written with.
  static uint32 SizeOfVersion(uint16 version);

  uint16 version = 0;
  int16 xAvgCharWidth = 0;
  uint16 usWeightClass = 0;
  uint16 usWidthClass = 0;
  uint16 fsType = 0;
  int16 ySubscriptXSize = 0;
  int16 ySubscriptYSize = 0;
  int16 ySubscriptXOffset = 0;
  int16 ySubscriptYOffset = 0;
  int16 ySuperscriptXSize = 0;
  int16 ySuperscriptYSize = 0;
  int16 ySuperscriptXOffset = 0;
  int16 ySuperscriptYOffset = 0;
  int16 yStrikeoutSize = 0;
  int16 yStrikeoutPosition = 0;
  int16 sFamilyClass = 0;
  uint8 panose[10] = {};
  uint32 ulUnicodeRange[4] = {};
  uint8 achVendID[4] = {};
  uint16 fsSelection = 0;
  uint16 usFirstCharIndex = 0;
  uint16 usLastCharIndex = 0;
  int16 sTypoAscender = 0;
  int16 sTypoDescender = 0;
  int16 sTypoLineGap = 0;
  uint16 usWinAscent = 0;
  uint16 usWinDescent = 0;
  uint32 ulCodePageRange1 = 0;
  uint32 ulCodePageRange2 = 0;
  int16 sxHeight = 0;
  int16 sCapHeight = 0;
  uint16 usDefaultChar = 0;
  uint16 usBreakChar = 0;
  uint16 usMaxContext = 0;
};
