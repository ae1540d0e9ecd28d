// FOND_RECORD: a Mac font family ('FOND' resource) in memory: the 52-byte
// header, the font associations, bounding boxes, per-style width and
// kerning tables, the style-mapping table and the PostScript fonts of the
// family. Records are read from a suitcase (Parse), built from fonts and
// metrics by the Mac output and written into a suitcase's resource map
// (Write, FinishId).
//
// 'FOND' data is hostile input: every table walk, entry and counted string
// is checked against the resource length, and entries that do not fit are
// not read. The work is linear in the resource's size.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/formats/resourcefork.h"
#include "converter/formats/stylemap.h"

class FONT;
class FONTMETRICS;
class WEIGHTVECTOR;
namespace cvt {
class METRICS_TABLE;
class T1_PROGRAM;
}  // namespace cvt

// Family flags of a 'FOND' record (its ffFlags).
enum : uint16 {
  kFondIgnoreFractEnable = 0x1000,  // the flags of a new family
  kFondFixedWidth = 0x8000,
};

struct FOND_HEADER {
  uint16 flags = 0;
  int16 familyId = 0;
  int16 firstChar = 0;
  int16 lastChar = 0;
  int16 ascent = 0;   // 4.12, as the three below
  int16 descent = 0;
  int16 leading = 0;
  int16 widMax = 0;
  uint32 widthOffset = 0;
  uint32 kernOffset = 0;
  uint32 styleOffset = 0;
  int16 property[9] = {};
  int16 intl[2] = {};
  int16 version = 0;

  // Widths per table entry: last - first + 3, or 0 for a range that runs
  // backwards.
  int WidthCount() const { return lastChar >= firstChar ? lastChar - firstChar + 3 : 0; }
};

struct FOND_ASSOCIATION {
  int16 kind = 0;  // 0: the resource went into the map through the record
  int16 size = 0;  // 0: an outline font
  int16 style = 0;
  int16 resourceId = 0;
};

struct FOND_BOX {
  int16 style = 0;
  int16 bottom = 0;
  int16 left = 0;
  int16 top = 0;
  int16 right = 0;
};

struct FOND_WIDTHS {
  int16 style = 0;
  std::vector<int16> widths;  // codes first..last, the missing glyph, 0
};

struct FOND_KERN_PAIR {
  uint8 first = 0;
  uint8 second = 0;
  int16 value = 0;  // 4.12
};

struct FOND_KERNING {
  int16 style = 0;
  std::vector<FOND_KERN_PAIR> pairs;
};

struct FOND_OUTLINE_REF {
  int16 one = 1;
  int16 outline = 0;  // 1: a PostScript outline font is written for the style
  int16 style = 0;
  std::string psName;
};

// Conversions to and from 4.12 fractions of the em.
int16 To412(double thousandths);
int16 FontUnitsTo412(double value, double unitsPerEm);
int32 From412(int32 value);

class FOND_RECORD {
 public:
  FOND_RECORD() = default;
  FOND_RECORD(int16 id, const char* path, RESOURCE_MAP* map);
  FOND_RECORD(const FOND_RECORD&) = delete;
  FOND_RECORD& operator=(const FOND_RECORD&) = delete;

  // Makes the record a copy of source; the width lists are handed over
  // (source keeps its width entries' styles, without widths).
  FOND_RECORD& Assign(FOND_RECORD& source);

  // Reads a 'FOND' resource's data: header, associations, and the tables
  // whose starts lie inside the data. False when the header does not fit.
  bool Parse(const uint8* data, size_t size);

  int16 AddFontResource(const char* name, std::vector<uint8> data, uint32 type, int16 size,
                        int16 resourceId, int16 style, int16 kind);
  int16 AddFontResourceCopy(const char* name, const uint8* data, size_t length, uint32 type,
                            int16 size, int16 resourceId, int16 style, int16 kind);
  // box: bottom, left, top, right (4.12).
  int16 AddAssociation(int16 resourceId, int16 size, const int16 box[4], int16 style, bool noBox);
  void SetBox(int16 style, int16 left, int16 bottom, int16 right, int16 top);
  void SetBoxFromMetrics(const cvt::METRICS_TABLE* metrics, int16 style);
  void SetBoxFromFont(const FONT* font, int master, int16 style);
  void SetBoxFromBlend(const FONT* font, const WEIGHTVECTOR* wv, int16 style);
  // The kerning pairs of a font and how many of them the family's table
  // holds: the others fall outside the Mac character set (a glyph of no
  // code among the family's characters).
  struct KERNCOUNTS {
    int32 total = 0;
    int32 kept = 0;
  };
  // codeTable: 256 entries, the 1-based index of each code's glyph in the
  // table, 0 for none.
  KERNCOUNTS SetWidthsFromMetrics(const cvt::METRICS_TABLE* metrics, const int32* codeTable,
                                  int16 style);
  KERNCOUNTS SetWidthsFromFontMetrics(const FONTMETRICS* metrics, int16 style);
  void RaiseLeadingFromMetrics(const cvt::METRICS_TABLE* metrics);
  void RaiseLeadingFromFont(bool hhea, const FONT* font);
  void AddOutlineRef(int16 outline, int16 style, const std::string& psName);
  int HasStyle(bool byName, int16 style);
  // Total size; the three offsets in the out arguments.
  uint32 GetLayout(uint32* widthOffset, uint32* styleOffset, uint32* kernOffset) const;
  // The 'FOND' bytes as Write adds them (after Write's changes to the
  // record); Write adds them under the temporary id.
  std::vector<uint8> Serialize();
  void Write();
  void FinishId();

  // Tables by style (null when none).
  const FOND_WIDTHS* FindWidths(int16 style) const;
  const FOND_KERNING* FindKerning(int16 style) const;
  const FOND_BOX* FindBox(int16 style) const;

  // Width and kerning tables of a style: widthOf answers a code's width in
  // thousandths, or 0 when the code has no glyph (or a glyph of width 0);
  // pairs hold (first code, second code, value in thousandths).
  // Answers how many of the pairs the table holds.
  int32 SetWidths(int16 style, int32 missingWidth,
                  const std::function<int32(int code)>& widthOf,
                  const std::vector<std::array<int32, 3>>& pairs, int32 maxWidth, int32 ascender,
                  int32 descender);

  std::string filePath;
  int16 id = 0;
  int16 tempId = 0;
  std::string resourceName;
  FOND_HEADER header;
  std::vector<FOND_ASSOCIATION> associations;  // by size, then style
  std::vector<FOND_BOX> boxes;                 // by style
  std::vector<FOND_WIDTHS> widthTables;        // by style
  std::vector<FOND_KERNING> kernTables;        // by style
  std::unique_ptr<FOND_STYLE_MAP> styleMap;
  std::vector<FOND_OUTLINE_REF> outlineRefs;
  RESOURCE_MAP* map = nullptr;
};

// Fills the metrics record's code-to-name table from the font: in the
// code-page chart mode code i names the glyph of the code's Unicode value
// (the chart's code-page table, or 0xF000 + i for a symbol font); in the
// other modes slot i of the font's encoding, or the placeholder name of i
// for an empty slot.
void SetMetricsEncoding(FONT* font, FONTMETRICS* metrics);

// Moves a family's metrics into the font being read from a Mac font: names,
// widths and kerning of the style into metrics (single master), or the
// design space, masters, style records, instances and the masters' metrics
// from the printer font's 'BLND' 501 (a multiple-master font with a
// printer-font map). 0, or -1 when a needed resource is missing or does
// not fit (the font then unchanged by this call).
int ReadFONDMetrics(RESOURCE_MAP* suitcase, RESOURCE_MAP* printerFont, FONTMETRICS* metrics,
                    FONT* font, int16 fondId, int16 style);
