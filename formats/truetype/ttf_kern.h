// The 'kern' table in its Windows layout: subtables of horizontal kerning
// pairs (format 0). Class kerning of plain horizontal pairs (format 2, and
// the Mac layout's format 3) is read as the pairs it gives, into format 0
// subtables; subtables of other formats keep their header only.
//
// Work budget of Read, linear in the table size: each subtable header and
// each pair is read once (pairs that the table does not hold are not
// made), a subtable of another format is skipped by its length, and the
// Mac layout moves by each subtable's length of at least 8 bytes. Class
// subtables give at most 2^20 pairs and look at at most 2^20 pairs of
// classes in all (more is damage: the table is refused). The
// import takes the pairs by key (TT_IMPORT::ImportKerning), not by a search
// among a glyph's earlier pairs.
#pragma once

#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

struct TTKernPair {
  uint16 left;
  uint16 right;
  int16 value;
};

class TTkernSubtable : public TTObject {
 public:
  TTkernSubtable() = default;
  TTkernSubtable(const TTkernSubtable&) = default;
  TTkernSubtable& operator=(const TTkernSubtable&) = default;
  const char* TypeName() const override { return "type_TTkernSubtable"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTkernSubtable>(*this); }
  void Assign(const TTObject& source) override;

  TTKernPair* FindPair(uint16 left, uint16 right);
  void SortPairs();
  void ComputeLength();
  void ComputeSearchFields();
  int Format() const { return coverage >> 8; }

  uint16 version = 0;
  uint16 length = 0;
  uint16 nPairs = 0;
  std::vector<TTKernPair> pairs;
  uint16 coverage = 0;
  uint16 searchRange = 0;
  uint16 entrySelector = 0;
  uint16 rangeShift = 0;
};

class kernTABLE : public TTF_TABLE {
 public:
  explicit kernTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0);
  kernTABLE(const kernTABLE&) = default;
  kernTABLE& operator=(const kernTABLE&) = default;
  const char* TypeName() const override { return "type_kernTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<kernTABLE>(*this); }
  void Assign(const TTObject& source) override;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  // Sets the value of a pair: replaced where the subtable holds the pair,
  // otherwise appended to the first subtable (made when there is none).
  void SetPair(int32 subtable, uint16 left, uint16 right, int16 value);

  int32 SubtableCount() const { return ChildCount(); }
  TTkernSubtable* Subtable(int32 i) const { return static_cast<TTkernSubtable*>(children[i].get()); }

  uint16 version = 0;
};
