// The reader of QGA files, the older form of the native font file.
//
// Work budget, linear in the file size: every record is read or skipped
// once; shared outline pieces nest at most kMaxPieceDepth deep, an outline
// decoded from point data holds at most kMaxDecodedNodes nodes, and all
// outlines of the file together at most kDecodedNodeBudgetBase plus
// kDecodedNodesPerByte per byte of point data (past it the file is
// refused as damaged);
// glyphs are known by at most kCodeCount codes, so a glyph has at most that
// many kerning pairs to look among.
//
// A QGA file holds one single-master font behind the QGA header (see
// tagstream.h): the start markers 1 and 4, then blocks and records in any
// order up to the end marker 2 or 5:
//
//   257 .. 513  font-level block, as in QGF (notice and copyright come
//               exchanged)
//   258 .. 514  PostScript hinting values of master 0 (1100 .. 1111)
//   259 .. 515  glyphs: one group 1230 .. 1231 per glyph
//   260 .. 516  shared hint lists: 1282 (horizontal), 1283 (vertical)
//   261 .. 517  shared outline pieces: groups 1305 .. 1306 holding a piece
//               index (1300) and the piece's point data (1201)
//   262 .. 518  encoding block, as in QGF; codes from 256 on name the
//               glyphs of the extra codes
//   1400        one kerning pair by character codes
//
// Glyphs are known by character codes (0 .. 639) until the end of the read,
// when they take their names from the encoding and components and kerning
// pairs point at glyph indexes.
//
// Point data is a run of 5-byte records (s16 x, s16 y, flag byte). The high
// nibble of the flags gives the kind: 0x00 a line node, 0x10 a move node,
// 0x40 one point of a curve (three records with low bits 1, 2, 3: the two
// control points and the end point), 0x50 a reference to a shared piece
// whose index is x, decoded with the current point as its origin. Flag bit 2
// makes the node smooth, bit 3 fixed.
//
// OPENSTREAM::ReadQGAFont (openstream.h) is the entry point. Every index a
// record holds (pieces, shared hints, codes, hint-replacement points) is
// checked against its table, and pieces that refer to themselves, directly
// or through others, fail the read instead of recursing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/binio.h"

namespace qga {

// Blocks.
enum : int32 {
  kFontBlock = 257,
  kHintingBlock = 258,
  kGlyphBlock = 259,
  kHintListBlock = 260,
  kPieceBlock = 261,
  kEncodingBlock = 262,
  kFontBlockEnd = 513,
  kHintingBlockEnd = 514,
  kGlyphBlockEnd = 515,
  kHintListBlockEnd = 516,
  kPieceBlockEnd = 517,
  kEncodingBlockEnd = 518,
};

// PostScript hinting block.
enum : int32 {
  kBlueValues = 1100,
  kOtherBlues = 1101,
  kFamilyBlues = 1102,
  kFamilyOtherBlues = 1103,
  kBlueScale = 1104,
  kBlueShift = 1105,
  kBlueFuzz = 1106,
  kStdHW = 1107,
  kStdVW = 1108,
  kStemSnapH = 1109,
  kStemSnapV = 1110,
  kForceBold = 1111,
};

// Glyph group and its records.
enum : int32 {
  kGlyphGroup = 1230,
  kGlyphGroupEnd = 1231,
  kCode = 1200,
  kOutline = 1201,
  kMask = 1202,
  kHGuides = 1203,
  kVGuides = 1204,
  kHHints = 1205,
  kVHints = 1206,
  kHHintRefs = 1208,
  kVHintRefs = 1209,
  kVHintShift = 1211,
  kHHintShift = 1212,
  kWidthBase = 1216,
  kWidth = 1217,
  kImage = 1223,
  kComponents = 1224,
  kName = 1232,
  kUnicodeText = 1250,
  kReplacement = 1290,
};

// Hint lists, pieces and kerning.
enum : int32 {
  kHintListH = 1282,
  kHintListV = 1283,
  kPieceIndex = 1300,
  kPieceGroup = 1305,
  kPieceGroupEnd = 1306,
  kKerningPair = 1400,
};

// Point record kinds (high nibble of the flag byte) and node flags.
enum : uint8 {
  kPointLine = 0x00,
  kPointMove = 0x10,
  kPointCurve = 0x40,
  kPointPiece = 0x50,
  kPointKindMask = 0xF0,
  kFlagSmooth = 0x04,
  kFlagFixed = 0x08,
};

constexpr int kPointRecordSize = 5;
constexpr int kComponentSize = 26;
constexpr int kImageHeaderSize = 16;
constexpr int kKerningPairSize = 6;

// The fixed records, each described once as the field list the reader
// walks over a BinFieldsIn<false> (little-endian).

// A point record of point data (kPointRecordSize bytes).
struct POINTRECORD {
  int16 x = 0, y = 0;
  uint8 flags = 0;  // kind (kPointKindMask) and node flags
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.I16(r.x);     // 0
    io.I16(r.y);     // 2
    io.U8(r.flags);  // 4
  }
};

// The start of record 1223, the background image (kImageHeaderSize bytes);
// the picture's bytes follow. Only kind 0 is read.
struct IMAGEHEADER {
  uint16 kind = 0;
  uint16 width = 0, height = 0;
  int16 rect[4] = {};  // placement: x min, y min, x max, y max
  uint16 unused = 0;
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.U16(r.kind);    // 0
    io.U16(r.width);   // 2
    io.U16(r.height);  // 4
    io.I16(r.rect);    // 6
    io.U16(r.unused);  // 14
  }
};

// One component of record 1224 (kComponentSize bytes).
struct COMPONENTRECORD {
  float xScale = 0, yScale = 0;
  float xOffset = 0, yOffset = 0;  // truncated to integers when read
  uint16 code = 0;                 // the character code of the glyph it refers to
  uint32 unused4 = 0, unused12 = 0;
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.F32(r.xScale);    // 0
    io.U32(r.unused4);   // 4
    io.F32(r.yScale);    // 8
    io.U32(r.unused12);  // 12
    io.F32(r.xOffset);   // 16
    io.F32(r.yOffset);   // 20
    io.U16(r.code);      // 24
  }
};

// Record 1400, one kerning pair by character codes (kKerningPairSize
// bytes); the value is stored negated.
struct KERNINGRECORD {
  uint16 left = 0, right = 0;
  int16 value = 0;
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.U16(r.left);   // 0
    io.U16(r.right);  // 2
    io.I16(r.value);  // 4
  }
};

// The record of type RECORD at the reader's position.
template <class RECORD, class READER>
RECORD ReadRecord(READER& reader) {
  RECORD r;
  BinFieldsIn<false> in(reader);
  RECORD::Fields(in, r);
  return r;
}

// Character codes index a table of this many entries; the extra-name table
// covers codes 256 .. kExtraNameEnd.
constexpr int32 kCodeCount = 640;
constexpr int32 kExtraNameFirst = 256;
constexpr int32 kExtraNameEnd = 640;
// The outline-piece table starts with this many entries and grows as pieces
// with higher indexes arrive.
constexpr int32 kInitialPieces = 1000;
// Pieces nest at most this deep; deeper nesting fails the read.
constexpr int kMaxPieceDepth = 32;
// An outline decoded from point data holds at most this many nodes (shared
// pieces could otherwise multiply a small file into an enormous outline).
constexpr int32 kMaxDecodedNodes = 65535;
// Nodes all outlines of one file may decode together: a base, and a share
// per byte of the point data that describes them.
constexpr int64 kDecodedNodeBudgetBase = int64(1) << 20;
constexpr int64 kDecodedNodesPerByte = 4;

// The reader's tables, kept with the stream while OPENSTREAM::ReadQGAFont
// runs.
struct TABLES {
  // Shared outline pieces by index: point data, and whether the index was
  // given one.
  std::vector<std::vector<uint8>> pieces = std::vector<std::vector<uint8>>(kInitialPieces);
  std::vector<uint8> pieceSet = std::vector<uint8>(kInitialPieces, 0);
  // Shared hints (s16 position, s16 width) of records 1282 and 1283.
  std::vector<int32> hintsH;
  std::vector<int32> hintsV;
  // The character code of each glyph in reading order (-1: none).
  std::vector<int32> glyphCodes;
  // Glyph index of each character code, -1 for none.
  int32 codeTable[kCodeCount];
  // Glyph names of codes 256 .. 640 from the encoding block.
  std::string extraNames[kExtraNameEnd - kExtraNameFirst + 1];
  bool extraSet[kExtraNameEnd - kExtraNameFirst + 1] = {};
  // Nodes the outlines of the file may still decode.
  int64 nodesLeft = kDecodedNodeBudgetBase;

  TABLES() {
    for (int32& index : codeTable) index = -1;
  }
  // The encoding block's slot of a code above 255: kept as an extra name
  // when the code lies in 256 .. 640, else dropped.
  void SetExtraName(int32 code, const char* name);
  const char* ExtraName(int32 code) const;
  // The glyph index of a code, -1 for none or a code outside the table.
  int32 GlyphOfCode(int32 code) const {
    return code >= 0 && code < kCodeCount ? codeTable[code] : -1;
  }
};

}  // namespace qga
