// Embedded bitmap tables: 'EBLC' (where each strike's glyphs are), 'EBDT'
// (their bitmaps) and 'EBSC' (sizes served by scaling another strike).
// Strikes live in the EBDT table; writing it lays out the bitmap data and
// rebuilds the EBLC table's records from the strikes.
//
// Work budget of reading, linear in the tables' sizes: EBLC reads each
// strike record (48 bytes) once and each index subtable its entries, every
// count checked against the bytes left; strikes may share index subtables,
// but the glyph entries of all strikes together stay within
// eblcTABLE::kEntryBudgetBase + kEntryBudgetPerByte per table byte. EBDT
// makes one glyph record per entry, each image read from its own bytes, and
// the bitmaps of all strikes together stay within ebdtTABLE::kBitsBudgetBase
// + kBitsBudgetPerByte per table byte; a strike's glyphs are sorted once.
// Tables past a budget count as damaged (error 3), and the font opens
// without its bitmaps. EBSC reads its fixed-size records, count checked.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

// One bitmap glyph; rows of `bits` are `rowBytes` apart, pixels most
// significant bit first.
class TTBitglyphTable : public TTObject {
 public:
  TTBitglyphTable() = default;
  TTBitglyphTable(const TTBitglyphTable&) = default;
  TTBitglyphTable& operator=(const TTBitglyphTable&) = default;
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTBitglyphTable>(*this); }
  void Assign(const TTObject& src) override {
    TTAssignFields<TTBitglyphTable, TTObject>(this, src);
  }

  uint16 glyphId = 0;
  uint16 rowBytes = 0;
  uint16 height = 0;
  uint16 width = 0;
  int16 advance = 0;
  int16 bearingX = 0;
  int16 bottom = 0;  // bearingY minus height: the y of the lowest row
  std::vector<uint8> bits;
  uint8 depthShift = 0;  // 0, 1, 2, 3 for 1, 2, 4, 8 bits per pixel
};

// One strike: the glyphs of one pixel size and bit depth, by glyph index.
class TTBitmapTable : public TTObject {
 public:
  TTBitmapTable() = default;
  TTBitmapTable(const TTBitmapTable&) = default;
  TTBitmapTable& operator=(const TTBitmapTable&) = default;
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTBitmapTable>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<TTBitmapTable, TTObject>(this, src); }

  // A glyph of an index already held replaces its data.
  void AddGlyph(std::unique_ptr<TTBitglyphTable> glyph);
  TTBitglyphTable* FindGlyph(uint16 glyphId) const;
  // Puts the glyphs in glyph-index order (after their indexes changed).
  void SortGlyphs();
  int32 GlyphCount() const { return ChildCount(); }
  TTBitglyphTable* Glyph(int32 i) const {
    return static_cast<TTBitglyphTable*>(children[size_t(i)].get());
  }

  uint8 ppem = 0;
  uint8 bitDepth = 0;
  int16 ascender = 0;
  int16 descender = 0;
  uint8 lineMetrics[12] = {};      // horizontal sbitLineMetrics
  uint8 vertLineMetrics[12] = {};  // vertical sbitLineMetrics
};
// Index subtable formats of 'EBLC' (where a strike finds each glyph image).
enum : uint16 {
  kIndexOffsets32 = 1,       // a 32-bit offset per glyph, metrics in the image
  kIndexConstantSize = 2,    // images of one size, metrics shared
  kIndexOffsets16 = 3,       // a 16-bit offset per glyph, metrics in the image
  kIndexSparse = 4,          // (glyph, offset) pairs, metrics in the image
  kIndexSparseConstant = 5,  // glyph list, images of one size, metrics shared
};

// Image formats of 'EBDT'.
enum : uint16 {
  kImageSmallBytes = 1,         // small metrics, rows byte-aligned
  kImageSmallBits = 2,          // small metrics, bit-aligned
  kImageSharedMetricsBits = 5,  // metrics from the index subtable, bit-aligned
  kImageBigBytes = 6,           // big metrics, rows byte-aligned
  kImageBigBits = 7,            // big metrics, bit-aligned
};


// An index subtable with its array entry.
class IndexSubTableArray : public TTObject {
 public:
  struct GlyphOffset {
    uint16 glyph;
    uint16 offset;
  };
  IndexSubTableArray() = default;
  IndexSubTableArray(const IndexSubTableArray&) = default;
  IndexSubTableArray& operator=(const IndexSubTableArray&) = default;
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<IndexSubTableArray>(*this); }
  void Assign(const TTObject& src) override {
    TTAssignFields<IndexSubTableArray, TTObject>(this, src);
  }
  // Bytes of the subtable as written (header included).
  uint32 Size() const;

  uint16 firstGlyphIndex = 0;
  uint16 lastGlyphIndex = 0;
  uint32 additionalOffsetToIndexSubtable = 0;
  uint16 indexFormat = 0;
  uint16 imageFormat = 0;
  uint32 imageDataOffset = 0;
  std::vector<int32> offsets;  // formats 1 and 3
  uint32 imageSize = 0;        // formats 2 and 5
  uint8 bigMetrics[8] = {};    // formats 2 and 5
  uint32 numGlyphs = 0;
  std::vector<GlyphOffset> glyphOffsets;  // format 4
  std::vector<uint16> glyphIds;           // format 5
};

// The 48-byte bitmapSizeTable record; children are its index subtables.
class TTbitmapSizeTable : public TTObject {
 public:
  TTbitmapSizeTable() = default;
  TTbitmapSizeTable(const TTbitmapSizeTable&) = default;
  TTbitmapSizeTable& operator=(const TTbitmapSizeTable&) = default;
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTbitmapSizeTable>(*this); }
  void Assign(const TTObject& src) override {
    TTAssignFields<TTbitmapSizeTable, TTObject>(this, src);
  }
  IndexSubTableArray* Subtable(int32 i) const {
    return static_cast<IndexSubTableArray*>(children[size_t(i)].get());
  }

  uint32 indexSubTableArrayOffset = 0;
  uint32 indexTablesSize = 0;
  uint32 numberOfIndexSubTables = 0;
  uint32 colorRef = 0;
  uint8 hori[12] = {};
  uint8 vert[12] = {};
  uint16 startGlyphIndex = 0;
  uint16 endGlyphIndex = 0;
  uint8 ppemX = 0;
  uint8 ppemY = 0;
  uint8 bitDepth = 0;
  int8 flags = 0;
};

class TTbitmapScaleTable : public TTObject {
 public:
  TTbitmapScaleTable() = default;
  TTbitmapScaleTable(const TTbitmapScaleTable&) = default;
  TTbitmapScaleTable& operator=(const TTbitmapScaleTable&) = default;
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTbitmapScaleTable>(*this); }
  void Assign(const TTObject& src) override {
    TTAssignFields<TTbitmapScaleTable, TTObject>(this, src);
  }

  uint8 hori[12] = {};
  uint8 vert[12] = {};
  uint8 ppemX = 0;
  uint8 ppemY = 0;
  uint8 substitutePpemX = 0;
  uint8 substitutePpemY = 0;
};

// The location table of a strike set: 'EBLC', or 'bloc' (blocTABLE) for the
// Mac's bitmap tables, which share the layout. The tag follows the kind.
class eblcTABLE : public TTF_TABLE {
 public:
  explicit eblcTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : eblcTABLE(TTK_EBLC, font, length, checksum, offset) {}
  eblcTABLE(const eblcTABLE&) = default;
  eblcTABLE& operator=(const eblcTABLE&) = default;
  const char* TypeName() const override { return "type_eblcTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<eblcTABLE>(*this); }
  // Takes the contents; the table keeps its own kind and tag.
  void Assign(const TTObject& src) override {
    const int32 own = kind;
    TTAssignFields<eblcTABLE, TTF_TABLE>(this, src);
    kind = own;
    std::memcpy(tag, GetTableKind(own)->tag, 4);
  }
  // Glyph entries Read may list over all strikes, per byte of the table and
  // over that.
  static constexpr uint64 kEntryBudgetPerByte = 1;
  static constexpr uint64 kEntryBudgetBase = uint64(1) << 20;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  int32 RecordCount() const { return ChildCount(); }
  TTbitmapSizeTable* Record(int32 i) const {
    return static_cast<TTbitmapSizeTable*>(children[size_t(i)].get());
  }

  int32 Kind() const { return kind; }

  uint32 version = 0;
  uint32 numSizes = 0;

 protected:
  eblcTABLE(int32 kind, TTObject* font, uint32 length, uint32 checksum, uint32 offset);

 private:
  int32 kind = TTK_EBLC;
};

class blocTABLE : public eblcTABLE {
 public:
  explicit blocTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : eblcTABLE(TTK_bloc, font, length, checksum, offset) {}
  const char* TypeName() const override { return "type_blocTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<blocTABLE>(*this); }
};

// The strikes: 'EBDT', or 'bdat' (bdatTABLE), each finding its strike
// records in the location table of the matching kind ('EBLC' or 'bloc').
class ebdtTABLE : public TTF_TABLE {
 public:
  explicit ebdtTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : ebdtTABLE(TTK_EBDT, font, length, checksum, offset) {}
  ebdtTABLE(const ebdtTABLE&) = default;
  ebdtTABLE& operator=(const ebdtTABLE&) = default;
  const char* TypeName() const override { return "type_ebdtTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<ebdtTABLE>(*this); }
  // Takes the contents; the table keeps its own kind and tag.
  void Assign(const TTObject& src) override {
    const int32 own = kind;
    TTAssignFields<ebdtTABLE, TTF_TABLE>(this, src);
    kind = own;
    std::memcpy(tag, GetTableKind(own)->tag, 4);
  }
  // Bitmap bytes Read may make, per byte of the table and over that.
  static constexpr size_t kBitsBudgetPerByte = 8;
  static constexpr size_t kBitsBudgetBase = size_t(1) << 24;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  // Adds a glyph to the strike of that size and depth (made when missing).
  void AddBitmapGlyph(std::unique_ptr<TTBitglyphTable> glyph, uint8 ppem, uint8 bitDepth);
  TTBitmapTable* FindStrike(uint8 ppem, uint8 bitDepth) const;
  void SortStrikes();
  int32 StrikeCount() const { return ChildCount(); }
  TTBitmapTable* Strike(int32 i) const {
    return static_cast<TTBitmapTable*>(children[size_t(i)].get());
  }

  int32 Kind() const { return kind; }
  // The kind of the location table that goes with this one.
  int32 LocationKind() const { return kind == TTK_bdat ? TTK_bloc : TTK_EBLC; }

  uint32 version = 0;
  std::vector<uint8> imageData;  // the body laid out by the last write

 protected:
  ebdtTABLE(int32 kind, TTObject* font, uint32 length, uint32 checksum, uint32 offset);

 private:
  bool LayOut();
  eblcTABLE* Location() const;
  int32 kind = TTK_EBDT;
};

class bdatTABLE : public ebdtTABLE {
 public:
  explicit bdatTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : ebdtTABLE(TTK_bdat, font, length, checksum, offset) {}
  const char* TypeName() const override { return "type_bdatTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<bdatTABLE>(*this); }
};

class ebscTABLE : public TTF_TABLE {
 public:
  explicit ebscTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0)
      : TTF_TABLE("EBSC", font, length, checksum, offset) {}
  ebscTABLE(const ebscTABLE&) = default;
  ebscTABLE& operator=(const ebscTABLE&) = default;
  const char* TypeName() const override { return "type_ebscTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<ebscTABLE>(*this); }
  void Assign(const TTObject& src) override { TTAssignFields<ebscTABLE, TTF_TABLE>(this, src); }
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  uint32 version = 0;
};
