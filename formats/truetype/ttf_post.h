// 'post': PostScript information and the glyph names, which live with the
// glyphs (one TTPostName per TTGLYPH).
//
// Work budget of Read, linear in the table size and the glyph count: one
// pass over the name indexes (count checked against the table) and over
// the name strings; each glyph takes at most one name of at most 255
// bytes.
#pragma once

#include <string>
#include <vector>

#include "formats/truetype/ttf_object.h"

// The 258 standard glyph names of the 'post' format, spelt as the format
// spells them (".null", "nonmarkingreturn", "Delta" ...), so that a font read
// and written keeps its names.
const char* TTStandardGlyphName(int32 index);  // null outside 0..257
// The standard index of a name, -1 when it is not one. Exact, case-sensitive.
int32 TTFindStandardGlyphName(const char* name);

class TTPostName {
 public:
  int16 index = -1;           // 0..257 a standard name; -1 a name of its own
  char shortName[16] = {};    // an own name of fewer than 16 characters
  std::string longName;       // an own name of 16 characters or more

  const char* SetIndex(int32 i);
  const char* SetName(const char* text);
  const char* SetName(const uint8* bytes, int32 n);
  const char* GetName() const;
  bool HasOwnName() const { return index < 0 && (shortName[0] || !longName.empty()); }
};

class postTABLE : public TTF_TABLE {
 public:
  uint32 version = 0x00010000;
  uint32 italicAngle = 0;
  int16 underlinePosition = 0;
  int16 underlineThickness = 0;
  uint32 isFixedPitch = 0;
  uint32 minMemType42 = 0;
  uint32 maxMemType42 = 0;
  uint32 minMemType1 = 0;
  uint32 maxMemType1 = 0;

  explicit postTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("post", font, length, checksum, offset) {}
  postTABLE(const postTABLE&) = default;
  const char* TypeName() const override { return "type_postTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<postTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<postTABLE, TTF_TABLE>(this, src); }
  postTABLE& operator=(const postTABLE&) = default;

  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  // Turns own names that are standard names into indices, gives every other
  // own name a string index, and returns the string data.
  std::vector<uint8> BuildNameData();
  // The same, with the name index of every glyph as it is written.
  std::vector<uint8> BuildNameData(std::vector<uint16>* indices);
};
