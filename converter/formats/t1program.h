// T1_PROGRAM: a Type 1 font held as its PostScript program, without the font
// model. It reads a PFB file or the 'POST' resources of a printer font file
// (LWFN), decrypts the private part, scans both parts with PS_TOKENIZER,
// records the byte ranges of the entries it may replace (the encoding, the
// font name) and writes PFB or LWFN from its segments with the replacements
// applied, so outlines and hints pass through byte for byte. Measure runs
// every charstring for the widths, each glyph's box and the font's metrics.
//
// Input is hostile. Work budget, linear in the file: every segment is read
// once and every byte scanned once per pass; the tables of the data model
// are bounded (64 'POST' runs, 16 masters, 4 axes, 10 design-map pairs per
// axis, the private codes 0xE000-0xFFFF for names outside the glyph-name
// list), and a file that exceeds one fails the read with -1. Measure runs a
// charstring with the shared reader's limits: 24 operands, subroutine calls
// T1ISTREAM::kMaxSubrDepth deep and T1ISTREAM::kMaxGlyphWork bytes per glyph.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace cvt {

class CODEPAGE;

// The type bytes of PFB segment headers (after the marker byte), which the
// 'POST' resources of a printer font file share for their text and binary
// pieces; the last 'POST' resource has a type of its own.
enum : uint8 {
  T1_PFB_MARKER = 0x80,
  T1_PFB_TEXT = 1,
  T1_PFB_BINARY = 2,
  T1_PFB_END = 3,
  T1_POST_END = 5,
};

// Segment types: the PFB segment markers read as little-endian words.
enum : uint16 {
  T1_SEGMENT_TEXT = T1_PFB_MARKER | T1_PFB_TEXT << 8,      // 384
  T1_SEGMENT_BINARY = T1_PFB_MARKER | T1_PFB_BINARY << 8,  // 640
  T1_SEGMENT_END = T1_PFB_MARKER | T1_PFB_END << 8,        // 896
};

// The status of a program whose FontType is not 1.
enum : int16 { T1_STATUS_NOT_TYPE1 = -2 };

// Kinds of replacement records (bits of Rebuild's mask).
enum : uint32 {
  T1_RECORD_ENCODING = 1,
  T1_RECORD_FONTNAME = 4,
};

// Style flags.
enum : uint16 {
  T1_STYLE_BOLD = 1,
  T1_STYLE_ITALIC = 2,
};

struct T1_SEGMENT {
  uint16 type = T1_SEGMENT_TEXT;
  std::vector<uint8> data;  // binary segments held decrypted
};

struct T1_RECORD {
  uint32 kind = 0;
  uint16 segment = 0;
  uint32 position = 0;
  uint32 length = 0;
  bool hasBlock = false;
  std::vector<uint8> block;
};

struct T1_ENCODING_ENTRY {
  int32 code = 0;
  int32 glyph = 0;  // 1-based position in the glyph list, 0 when absent
  std::string name;
};

struct T1_GLYPH {
  std::string name;
  int32 width = 0;
  // The box of the outline in charstring units (points and curve
  // extremes); all 0 for a glyph without points.
  int32 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The process-wide standard-encoding flag: set by SetEncoding when it
// writes "/Encoding StandardEncoding def", read by the AFM and INF writers,
// cleared by the drivers before each font.
extern bool g_t1StandardEncoding;

class T1_PROGRAM {
 public:
  static constexpr int kMaxMasters = 16;
  static constexpr int kMaxAxes = 4;
  static constexpr int kMaxMapPairs = 10;
  static constexpr int kMaxRuns = 64;
  static constexpr uint32 kTokenCapacity = 1000;

  T1_PROGRAM();
  ~T1_PROGRAM();
  T1_PROGRAM(const T1_PROGRAM&) = delete;
  T1_PROGRAM& operator=(const T1_PROGRAM&) = delete;

  void Reset();
  // A PFB file, or with mac the 'POST' resources of the MacBinary file:
  // 0, -1 or T1_STATUS_NOT_TYPE1; stored as status.
  int16 Read(const std::string& path, bool mac);
  // The same from bytes in memory (a PFB file's contents).
  int16 ReadPFBData(const uint8* data, size_t size);
  int16 Measure();
  // 1, or 0 when no new encoding could be made.
  int SetEncoding(const CODEPAGE* source, const CODEPAGE* target, bool mac, bool skipComparison);
  void SetReplacement(uint32 kind, uint16 segment, std::vector<uint8> block);
  void Rebuild(uint32 mask);
  int WritePFB(const std::string& path);
  // The bytes WritePFB writes. The written segments stay as they are, so
  // the program can be written again (a printer font file, then the PFB of
  // its strikes).
  std::vector<uint8> PFBBytes();
  int WriteLWFN(const std::string& path);
  void Free();

  const std::vector<T1_SEGMENT>& Segments() const { return segments_; }
  const std::vector<T1_SEGMENT>& WrittenSegments() const { return written_; }
  const std::vector<T1_RECORD>& Records() const { return records_; }
  // The 1-based position of the first glyph of that name, 0 when none.
  int32 FindGlyph(const std::string& name) const;

  // ---- Font information ----
  int16 status = -1;
  std::string familyName, fullName, fontName, menuName, appleName;
  std::vector<std::string> notices, copyrights;
  uint16 style = 0;
  bool composite = false;
  uint16 macFamilyId = 0;
  bool multipleMaster = false;
  int32 masters = 1;
  int32 axes = 0;
  double designPositions[kMaxMasters][kMaxAxes] = {};
  bool fractionalDesign = false;
  double weightVector[kMaxMasters] = {};
  double designMap[kMaxAxes][kMaxMapPairs][2] = {};
  int32 designMapCount[kMaxAxes] = {};
  std::string axisTypes[kMaxAxes];
  int32 encodingForm = 0;  // 0 named, 1 explicit array
  double scaleX = 0.001, scaleY = 0.001;
  bool widthsInFontUnits = false;
  // Set by Measure: every glyph's box is known.
  bool boxesMeasured = false;
  int16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int16 maxWidth = 0;
  int32 avgWidth = 0;
  int16 ascender = 0, descender = 0, lineGap = 0;
  int16 underlinePosition = 0, underlineThickness = 0;
  double italicAngle = 0;
  int16 fixedPitch = 0;
  T1_ENCODING_ENTRY encoding[256];
  std::vector<int32> codeTable;  // 65536 entries
  std::vector<T1_GLYPH> glyphs;  // position n is glyphs[n - 1]
  bool fromMac = false;
  int32 lenIV = 4;

 private:
  struct RANGE {
    uint32 offset = 0;
    uint32 length = 0;
    bool present = false;
  };

  int16 Parse();
  int16 ScanClearText();
  int16 ScanPrivate();
  int16 ReadLWFN(const std::string& path);
  void AddRecord(T1_RECORD record);
  // A copy of the written segments with the binary ones encrypted.
  std::vector<T1_SEGMENT> EncryptedWritten() const;

  std::vector<T1_SEGMENT> segments_;
  std::vector<T1_SEGMENT> written_;
  std::vector<T1_RECORD> records_;
  std::vector<RANGE> subrs_;        // by subroutine number, in segment 1
  std::vector<RANGE> charstrings_;  // by glyph position - 1
  uint32 nextPrivateCode_ = 0xE000;
};

// The Mac file name of a font name: "-" passed over, a capital after the
// first character kept with an allowance of 2 more characters, other
// characters kept while the allowance (5 at the start) lasts. "_" ends the
// name, or with skipUnderscore is passed over like "-".
std::string AbbreviateFontName(const std::string& name, bool skipUnderscore);

// The template Mac file of printer font files: "dummy.bin" in the
// converter's files folder.
std::string TemplateMacFilePath();

}  // namespace cvt
