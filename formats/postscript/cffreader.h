// CFF_READER: the state of one read of a 'CFF ' table, and the pieces every
// stage of that read shares: INDEXes, the strings of SIDs, subroutine
// biases, the operand stack with its per-master values, DICT tokens, the
// table's structural records (Top, Font and Private DICT offsets, local
// subroutines, CharStrings, FDSelect, charset, encoding codes) and the
// Type 2 charstring interpreter (t2charstring.cpp).
//
// The reader works on the bytes of the table in memory; the caller keeps
// them alive for the reader's life. Every offset, count and length taken
// from the table is checked against the table before it is used, so a
// hostile table ends a read with a negative code, never with a read outside
// it. The font model is filled by the import on top of this (through the
// DICT client hooks and the charstring output sink).
//
// Work budget, linear in the table size: INDEXes, DICTs, charset, encoding
// and FDSelect are read once, counts checked against the table; a glyph
// runs at most kMaxGlyphWork charstring tokens, subroutines kMaxSubrDepth
// deep, and all glyphs of a table together at most kTableWorkBase plus
// kTableWorkPerByte per table byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/binio.h"
#include "model/encoding.h"
#include "model/geometry.h"
#include "model/weightvector.h"

class GLYPH;
class T2_SINK;

// Result codes of the reader, the charstring interpreter and the import
// (CFF_IMPORT): name, code, text. After CFF_ERR_CANCELLED the font holds only
// the glyphs read before the cancel and must not be taken for the file's.
#define CFF_ERRORS(X)                                                                \
  X(CFF_OK, 0, "no error")                                                           \
  X(CFF_ERR_STOPPED, -1, "the interpreter was entered after endchar")                \
  X(CFF_ERR_NAME_INDEX, -101, "the Name INDEX is empty")                             \
  X(CFF_ERR_STRUCTURE, -102, "an INDEX, offset or length lies outside the table")    \
  X(CFF_ERR_MM_OPERANDS, -103, "MultipleMaster with fewer than 5 operands")          \
  X(CFF_ERR_REAL, -105, "a malformed or non-finite real number in a DICT")           \
  X(CFF_ERR_DICT_FULL, -107, "a 49th DICT operand")                                  \
  X(CFF_ERR_END, -108, "the end of the DICT or charstring data")                     \
  X(CFF_ERR_TOP_DICT, -109, "no Top DICT, or an empty one")                          \
  X(CFF_ERR_NO_FONT, -110, "no font to fill")                                        \
  X(CFF_ERR_AXES, -112, "the MultipleMaster axes differ from the design space")      \
  X(CFF_ERR_CANCELLED, -113, "the open was cancelled")                               \
  X(CFF_ERR_MASTER_COUNT, -114, "a master count other than 1, 2, 4, 8 or 16")        \
  X(CFF_ERR_STACK_FULL, -200, "a push onto a full stack; too many operands")         \
  X(CFF_ERR_TOO_FEW, -201, "too few operands")                                       \
  X(CFF_ERR_TRANSIENT, -202, "a transient array index outside 0-47")                 \
  X(CFF_ERR_DIVIDE, -203, "a division by zero")                                      \
  X(CFF_ERR_SQRT, -204, "the square root of a negative value")                       \
  X(CFF_ERR_ROLL, -205, "a roll with a negative count")                              \
  X(CFF_ERR_BLEND, -206, "a blend with a negative count")                            \
  X(CFF_ERR_SUBR, -207, "a subroutine number out of range, or no local subroutines") \
  X(CFF_ERR_NESTING, -208, "subroutine calls nested too deeply")                     \
  X(CFF_ERR_RUNAWAY, -209, "a glyph program that runs far longer than any real glyph")

enum : int {
#define CFF_ERROR_ENUM(name, code, text) name = code,
  CFF_ERRORS(CFF_ERROR_ENUM)
#undef CFF_ERROR_ENUM
};

// The text of a code of CFF_ERRORS ("unknown error" for others).
const char* CffErrorText(int code);

// Operators as NextDictOperator and the interpreter number them: one-byte
// operators as themselves, the escaped operator 12 x as 1000 + x.
constexpr int CFF_ESCAPE(int x) { return 1000 + x; }

// DICT operators (Top, Font and Private DICTs) by that numbering.
enum : int {
  CFF_DICT_VERSION = 0,
  CFF_DICT_NOTICE = 1,
  CFF_DICT_FULL_NAME = 2,
  CFF_DICT_FAMILY_NAME = 3,
  CFF_DICT_WEIGHT = 4,
  CFF_DICT_FONT_BBOX = 5,
  CFF_DICT_BLUE_VALUES = 6,
  CFF_DICT_OTHER_BLUES = 7,
  CFF_DICT_FAMILY_BLUES = 8,
  CFF_DICT_FAMILY_OTHER_BLUES = 9,
  CFF_DICT_STD_HW = 10,
  CFF_DICT_STD_VW = 11,
  CFF_DICT_UNIQUE_ID = 13,
  CFF_DICT_XUID = 14,
  CFF_DICT_CHARSET = 15,
  CFF_DICT_ENCODING = 16,
  CFF_DICT_CHAR_STRINGS = 17,
  CFF_DICT_PRIVATE = 18,
  CFF_DICT_SUBRS = 19,
  CFF_DICT_DEFAULT_WIDTH_X = 20,
  CFF_DICT_NOMINAL_WIDTH_X = 21,
  CFF_DICT_COPYRIGHT = CFF_ESCAPE(0),
  CFF_DICT_IS_FIXED_PITCH = CFF_ESCAPE(1),
  CFF_DICT_ITALIC_ANGLE = CFF_ESCAPE(2),
  CFF_DICT_UNDERLINE_POSITION = CFF_ESCAPE(3),
  CFF_DICT_UNDERLINE_THICKNESS = CFF_ESCAPE(4),
  CFF_DICT_FONT_MATRIX = CFF_ESCAPE(7),
  CFF_DICT_BLUE_SCALE = CFF_ESCAPE(9),
  CFF_DICT_BLUE_SHIFT = CFF_ESCAPE(10),
  CFF_DICT_BLUE_FUZZ = CFF_ESCAPE(11),
  CFF_DICT_STEM_SNAP_H = CFF_ESCAPE(12),
  CFF_DICT_STEM_SNAP_V = CFF_ESCAPE(13),
  CFF_DICT_FORCE_BOLD = CFF_ESCAPE(14),
  CFF_DICT_FORCE_BOLD_THRESHOLD = CFF_ESCAPE(15),
  CFF_DICT_LEN_IV = CFF_ESCAPE(16),
  CFF_DICT_MULTIPLE_MASTER = CFF_ESCAPE(24),
  CFF_DICT_BLEND_AXIS_TYPES = CFF_ESCAPE(26),
  CFF_DICT_ROS = CFF_ESCAPE(30),
  CFF_DICT_FD_ARRAY = CFF_ESCAPE(36),
  CFF_DICT_FD_SELECT = CFF_ESCAPE(37),
};

// Type 2 charstring operators by that numbering (12 escapes, 28 introduces
// a 16-bit number).
enum : int {
  T2_HSTEM = 1,
  T2_VSTEM = 3,
  T2_VMOVETO = 4,
  T2_RLINETO = 5,
  T2_HLINETO = 6,
  T2_VLINETO = 7,
  T2_RRCURVETO = 8,
  T2_CALLSUBR = 10,
  T2_RETURN = 11,
  T2_ESCAPE = 12,
  T2_ENDCHAR = 14,
  T2_BLEND = 16,
  T2_HSTEMHM = 18,
  T2_HINTMASK = 19,
  T2_CNTRMASK = 20,
  T2_RMOVETO = 21,
  T2_HMOVETO = 22,
  T2_VSTEMHM = 23,
  T2_RCURVELINE = 24,
  T2_RLINECURVE = 25,
  T2_VVCURVETO = 26,
  T2_HHCURVETO = 27,
  T2_SHORTINT = 28,
  T2_CALLGSUBR = 29,
  T2_VHCURVETO = 30,
  T2_HVCURVETO = 31,
  T2_DOTSECTION = CFF_ESCAPE(0),
  T2_AND = CFF_ESCAPE(3),
  T2_OR = CFF_ESCAPE(4),
  T2_NOT = CFF_ESCAPE(5),
  T2_STORE = CFF_ESCAPE(8),
  T2_ABS = CFF_ESCAPE(9),
  T2_ADD = CFF_ESCAPE(10),
  T2_SUB = CFF_ESCAPE(11),
  T2_DIV = CFF_ESCAPE(12),
  T2_LOAD = CFF_ESCAPE(13),
  T2_NEG = CFF_ESCAPE(14),
  T2_EQ = CFF_ESCAPE(15),
  T2_DROP = CFF_ESCAPE(18),
  T2_PUT = CFF_ESCAPE(20),
  T2_GET = CFF_ESCAPE(21),
  T2_IFELSE = CFF_ESCAPE(22),
  T2_RANDOM = CFF_ESCAPE(23),
  T2_MUL = CFF_ESCAPE(24),
  T2_SQRT = CFF_ESCAPE(26),
  T2_DUP = CFF_ESCAPE(27),
  T2_EXCH = CFF_ESCAPE(28),
  T2_INDEX = CFF_ESCAPE(29),
  T2_ROLL = CFF_ESCAPE(30),
  T2_HFLEX = CFF_ESCAPE(34),
  T2_FLEX = CFF_ESCAPE(35),
  T2_HFLEX1 = CFF_ESCAPE(36),
  T2_FLEX1 = CFF_ESCAPE(37),
};

constexpr int CFF_STANDARD_STRINGS = 391;
// SIDs 0-390: the standard strings; null outside.
const char* CffStandardString(int sid);
// The predefined charsets 0 ISOAdobe, 1 Expert, 2 ExpertSubset: sets *sids
// to the SIDs of glyphs 0, 1, ... and returns their number (0 for others).
enum : int { CFF_CHARSET_ISOADOBE = 0, CFF_CHARSET_EXPERT = 1, CFF_CHARSET_EXPERT_SUBSET = 2 };
int CffPredefinedCharset(int which, const uint16** sids);

// The formats of the charset, encoding and FDSelect records a Top DICT
// points at. Encoding offsets 0 and 1 name the predefined encodings.
enum : int {
  CFF_CHARSET_FORMAT_SIDS = 0,       // one SID per glyph after .notdef
  CFF_CHARSET_FORMAT_RANGES8 = 1,    // ranges of SIDs, 8-bit counts
  CFF_CHARSET_FORMAT_RANGES16 = 2,   // ranges of SIDs, 16-bit counts
  CFF_ENCODING_STANDARD = 0,         // predefined encoding offsets
  CFF_ENCODING_EXPERT = 1,
  CFF_ENCODING_FORMAT_CODES = 0,     // one code per glyph after .notdef
  CFF_ENCODING_FORMAT_RANGES = 1,    // ranges of codes
  CFF_ENCODING_SUPPLEMENTS = 0x80,   // supplementary code and SID pairs follow
  CFF_FDSELECT_FORMAT_FDS = 0,       // one font DICT number per glyph
  CFF_FDSELECT_FORMAT_RANGES = 3,    // ranges of glyphs, a sentinel glyph last
};

// One INDEX of the table. The reader keeps a view of the entry data inside
// the table instead of a copy: the table outlives every INDEX read from it.
struct CFF_INDEX {
  uint16 count = 0;
  std::vector<int32> offsets;   // count + 1 offsets from the first data byte
  const uint8* data = nullptr;  // the first data byte, inside the table
  int32 dataStart = 0;          // table position of the first data byte

  void Init();
  // Reads the INDEX at the cursor and leaves the cursor after its data.
  // Returns the count (0 for an empty INDEX, which occupies two bytes), or
  // CFF_ERR_STRUCTURE when the offset size is not 1-4, the first offset is
  // not 1, the offsets decrease or the data runs past the table.
  int Read(BinReader& table);
  // offsets[i + 1] - offsets[i]; 0 outside the INDEX.
  int32 ItemLength(int i) const;
  // The bytes of entry i, null outside the INDEX.
  const uint8* Item(int i) const;
  // Stores a trimmed copy of entry i into the field through SetString and
  // returns it; outside the INDEX returns null and leaves the field alone.
  const char* GetItemString(int i, std::unique_ptr<char[]>* field) const;
  void Free();
};

// One operand: one integer per master, plus the integer and real value.
// Hinting and widths read the masters, arithmetic the value forms; drawing
// reads each master's integer plus its fraction, so that fractional steps
// are summed exactly and only the absolute points get rounded. Only the
// masters of the font (CFF_READER::ActiveMasters) are set and read.
struct CFF_OPERAND {
  int32 master[16];
  double frac[16];
  int32 ival;
  double rval;
};

// What a real operand adds to its integer form for drawing; nothing where
// the real is not finite or lies outside the integer range (the integer has
// wrapped).
inline double CffFraction(int32 value, double real) {
  if (!(real > -2147483648.0 && real < 2147483648.0)) return 0.0;
  return real - double(value);
}

class CFF_READER;

// The import's part of the DICT loops. The reader handles the operators
// that shape the table itself (charset, Encoding, CharStrings, Private,
// ROS, FDArray, FDSelect, Subrs, defaultWidthX, nominalWidthX) and hands
// every other operator, with its operands on the stack, to the client. A
// negative return ends the loop with that code.
class CFF_DICT_CLIENT {
 public:
  virtual int TopDictOperator(CFF_READER& reader, int op) { return 0; }
  // fd is the index of the Private DICT being read (its Font DICT).
  virtual int PrivateDictOperator(CFF_READER& reader, int op, int fd) { return 0; }

 protected:
  ~CFF_DICT_CLIENT() = default;
};

class CFF_READER {
 public:
  static constexpr int kStackSize = 48;
  static constexpr int kTransientSize = 48;
  static constexpr int kMaxMasters = 16;
  // The format allows 10 nested subroutine calls; a little slack keeps fonts
  // that overstep it slightly readable while runaway recursion still ends.
  static constexpr int kMaxSubrDepth = 16;
  // Charstring tokens one glyph may run through, subroutines included, and
  // all glyphs of a table together (a base plus a share per table byte).
  // Real glyphs take a few thousand and a whole font about one per table
  // byte; the bounds stop subroutine call trees that multiply.
  static constexpr int32 kMaxGlyphWork = 1 << 20;
  static constexpr int64 kTableWorkBase = 1 << 22;
  static constexpr int64 kTableWorkPerByte = 32;

  // ---- State (see the table of the reader's fields) ----
  int32 masterCount = 1;
  CFF_OPERAND stack[kStackSize];
  int32 depth = 0;
  int32 status = 0;
  struct TRANSIENT {
    int32 ival;
    double rval;
  } transient[kTransientSize] = {};

  // The table being read.
  const uint8* table = nullptr;
  int32 tableLength = 0;

  std::vector<std::string> customStrings;  // SID 391 + i; "" stands for no string
  // Weights of Blend; null uses master 0 alone.
  const WEIGHTVECTOR* weights = nullptr;
  int32 stopFlag = 0;

  // Per-FD widths, masterCount integers per FD; empty until a Private DICT
  // sets one (missing entries read as 0).
  std::vector<int32> nominalWidths;
  std::vector<int32> defaultWidths;

  // Encoding number 2 of the encoding list (placeholders when the list has
  // none): the names of the codes that accent components give.
  ENCODING standardEncoding;

  std::vector<uint16> glyphSIDs;  // from the charset, one per glyph
  std::vector<uint8> glyphFDs;    // from FDSelect, one per glyph
  int32 currentFD = 0;

  // The bytes the DICT reader or the interpreter consumes.
  const uint8* cursorData = nullptr;
  int32 cursorPos = 0;
  int32 cursorEnd = 0;

  // Custom encoding: codes[g] is the code of glyph g (1 <= g < 256) for the
  // first encodingGlyphs glyphs after .notdef; supplements add codes by SID.
  uint8 codes[256] = {};
  int32 encodingGlyphs = 0;
  struct SUPPLEMENT {
    uint8 code;
    uint16 sid;
  };
  std::vector<SUPPLEMENT> supplements;

  CFF_INDEX globalSubrs;
  int32 globalBias = 0;
  int32 cidKeyed = 0;
  // One per Private DICT; null where the DICT has no Subrs.
  std::vector<std::unique_ptr<CFF_INDEX>> localSubrs;
  std::vector<int32> localBiases;
  std::vector<int32> privateSizes;
  std::vector<int32> privateOffsets;
  std::vector<int32> subrsOffsets;

  // The pen, unrounded: every node point is rounded from it once.
  DPOINT currentPoint[kMaxMasters];
  int32 hintCountH = 0;
  int32 hintCountV = 0;

  // Structure found by ReadHeader and ReadTopDict.
  CFF_INDEX nameIndex;
  CFF_INDEX topDictIndex;
  CFF_INDEX stringIndex;
  CFF_INDEX fdArray;
  CFF_INDEX charStrings;
  int32 charsetOffset = 0;
  int32 encodingOffset = 0;
  int32 charStringsOffset = 0;
  int32 fdArrayOffset = 0;
  int32 fdSelectOffset = 0;

  CFF_READER();
  ~CFF_READER();
  CFF_READER(const CFF_READER&) = delete;
  CFF_READER& operator=(const CFF_READER&) = delete;

  // The table to read; the bytes stay the caller's.
  void SetTable(const uint8* data, int32 length);

  // ---- Strings and subroutines ----
  // The string of a SID (low 16 bits), or null.
  const char* GetString(int32 sid) const;
  static int32 SubrBias(int32 count);
  void SetData(const uint8* data, int32 start, int32 length);

  // ---- Operand stack ----
  int Push(int32 value, double real);
  // An integer has no fraction; the commonest operand, kept inline.
  int PushInt(int32 v) {
    if (depth >= kStackSize) return CFF_ERR_STACK_FULL;
    CFF_OPERAND& e = stack[depth];
    e.ival = v;
    e.rval = double(v);
    e.master[0] = v, e.frac[0] = 0.0;
    for (int m = 1; m < masterCount && m < kMaxMasters; m++) e.master[m] = v, e.frac[m] = 0.0;
    return ++depth;
  }
  int PushReal(double r);
  int Pop(int32* value, double* real);
  int PopInt(int32* value) { return Pop(value, nullptr); }
  int PopReal(double* real) { return Pop(nullptr, real); }
  // Pushes a copy of an entry with its per-master values.
  int PushEntry(const CFF_OPERAND& e);
  int Blend(int32 n);
  void RollUp(int32 n);
  void RollDown(int32 n);
  int PutTransient(int32 i, int32 value, double real);
  int GetTransient(int32 i, int32* value, double* real) const;

  // ---- DICT tokens ----
  // Empties the stack, reads operands up to the next operator and returns
  // it (1000 + x for 12 x), or a negative code.
  int NextDictOperator();
  // Operand rules of the DICT operators: exactly n operands (0, or -200 for
  // more, -201 for fewer); the top operand, popped (empty: -201).
  int ExactOperands(int n) const;
  int TopOperand(CFF_OPERAND* out);

  // ---- Table structure ----
  // Header, Name INDEX (-101 when empty), Top DICT INDEX (-109 when empty or
  // its first DICT is empty), String INDEX into the custom strings, Global
  // Subr INDEX with its bias.
  int ReadHeader();
  // The first entry of the Name INDEX (null when none).
  const char* FontName(std::string* out) const;
  // The first Top DICT: the structural operators here, the others to the
  // client (may be null). 0 at the end of the DICT, else a negative code.
  int ReadTopDict(CFF_DICT_CLIENT* client);
  // The FDArray's Font DICTs replace the Top DICT's Private entry.
  int ReadFontDicts();
  // Every Private DICT: Subrs, defaultWidthX and nominalWidthX here, the
  // others to the client.
  int ReadPrivateDicts(CFF_DICT_CLIENT* client);
  // The local Subrs INDEX of every Private DICT that has one.
  int ReadLocalSubrs();
  // The CharStrings INDEX; returns the glyph count or a negative code.
  int ReadCharStrings();
  int32 GlyphCount() const { return charStrings.count; }
  // masterCount kept to 1-16: the masters an operand carries.
  int ActiveMasters() const {
    return masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  }
  // FD of every glyph; SID of every glyph; encoding codes (1 when the table
  // uses a predefined encoding, 0 for a custom one). Malformed charset,
  // encoding and FDSelect data is not an error: what cannot be read keeps
  // its default.
  void ReadFDSelect();
  void ReadCharset();
  int ReadEncoding();

  // ---- Type 2 charstrings (t2charstring.cpp) ----
  // Runs one glyph's charstring into the sink: resets the current point,
  // hint counts, stop flag and advance (the current FD's default width).
  // The caller empties the stack and sets the current FD.
  int ReadGlyph(T2_SINK* sink, const uint8* charstring, int32 length);
  // The same into a glyph of masterCount masters (see T2_GLYPH_SINK).
  int ReadGlyph(GLYPH* glyph, const uint8* charstring, int32 length);
  // The same for glyph g of the CharStrings INDEX, in its FD, on an empty
  // stack.
  int ReadGlyph(T2_SINK* sink, int32 g);
  // Interprets from the cursor; without a sink only evaluates (the DICT
  // charstrings). The depth at endchar, 0 at return, or a negative code.
  int RunCharstring(T2_SINK* sink);
  void TakeWidth(T2_SINK* sink);

  // Width tables: entry of FD fd, master m (0 when unset).
  int32 NominalWidth(int fd, int m) const;
  int32 DefaultWidth(int fd, int m) const;

 private:
  int ReadIndexAt(int32 offset, CFF_INDEX* index);
  int ReadReal();
  void SetWidth(std::vector<int32>* table, int fd, const CFF_OPERAND& e);
  int32 NextRandom();

  // Interpreter helpers (t2charstring.cpp).
  int Stems(T2_SINK* sink, int direction);
  void LineBy(T2_SINK* sink, int ix, int iy);
  void CurveBy(T2_SINK* sink, int ia, int ib, int ic, int id, int ie, int ig);
  int AlternatingCurves(T2_SINK* sink, bool startVertical);
  int Flex(T2_SINK* sink, int op);
  int CallSubr(T2_SINK* sink, bool global);
  int Arithmetic(int op);

  int32 subrDepth_ = 0;
  int32 work_ = 0;
  int32 workLimit_ = kMaxGlyphWork;
  int64 tableWork_ = 0;  // tokens run by the glyphs of this table so far
  uint32 random_ = 1;
};
