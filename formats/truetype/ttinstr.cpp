// The TrueType instruction table: definitions, the registry, and the
// binary and text forms of instructions.
#include "formats/truetype/ttinstr.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// ---------------------------------------------------------------------------
// Tokens of the text form

bool IsNameChar(int c) {
  // Explicit ranges instead of isalnum: the result does not depend on the locale, and the negative
  // value for end of input is simply not a name character.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// White space, and comments from ";" to the end of the line (the writer
// puts the descriptions there).
void SkipWhite(TTP_Reader& r) {
  // Leaves the reader at the first character that is neither white space nor comment. The end of
  // input, a negative value, is also handed to Unget, so a reader's Unget has to cope with it.
  for (;;) {
    const int c = r.Get();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    if (c == ';') {
      int d;
      // A comment on the last line may end with the text instead of a line break. The next Get
      // then has to report the end again.
      do d = r.Get();
      while (d >= 0 && d != '\n' && d != '\r');
      continue;
    }
    r.Unget(c);
    return;
  }
}

// A name token (letters, digits, "_"); names longer than any value name or
// mnemonic are read whole and kept short, so they match nothing.
std::string ReadName(TTP_Reader& r) {
  // Returns an empty string when the next character cannot be in a name; that character stays in
  // the reader.
  SkipWhite(r);
  std::string name;
  for (;;) {
    const int c = r.Get();
    if (!IsNameChar(c)) {
      r.Unget(c);
      break;
    }
    // 32 characters are kept as they are; the 33rd turns the last one kept into '#'. Cutting alone
    // could make a long name equal to a valid one.
    if (name.size() < 32) name.push_back(char(c));
    else name[31] = '#';  // no name has this character
  }
  return name;
}

// The next token when it is the character `want`; false (nothing taken)
// otherwise.
bool Take(TTP_Reader& r, int want) {
  // White space and comments before the character are used up even when the answer is false.
  SkipWhite(r);
  const int c = r.Get();
  if (c == want) return true;
  r.Unget(c);
  return false;
}

// A number: an optional sign and decimal digits. The value is held within
// a range that every check below rejects, so long numbers do not overflow.
bool ReadNumber(TTP_Reader& r, int32* value) {
  SkipWhite(r);
  int c = r.Get();
  bool negative = false;
  // If no digit follows a sign, just the character after the sign is put back. The callers below
  // turn that false into a failed instruction.
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = r.Get();
  }
  if (c < '0' || c > '9') {
    r.Unget(c);
    return false;
  }
  int64 v = 0;
  while (c >= '0' && c <= '9') {
    // Holding v at 2^40 keeps v * 10 + 9 inside 64 bits however many digits follow. The final
    // clamp to 2^30 fits int32 and still lies outside the byte and word ranges: 70000000000 ends
    // as 1073741824 and is refused.
    v = std::min<int64>(v * 10 + (c - '0'), int64(1) << 40);
    c = r.Get();
  }
  r.Unget(c);
  if (negative) v = -v;
  *value = int32(std::clamp<int64>(v, -(int64(1) << 30), int64(1) << 30));
  return true;
}

// The longest int32, "-2147483648", has 11 characters, so the buffer is large enough. to_chars
// writes no terminating zero, hence the append by end pointer.
void AppendNumber(std::string& out, int32 v) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// ---------------------------------------------------------------------------
// Value names and layouts

struct TABLES {
  // The layouts hold pointers to the value names in this same struct, so a filled TABLES must stay
  // where it is and not be copied.
  TTP_ValueNames count, axis, line, outline, refPoint, set, rounding, distance, colour;
  TTP_Layout none, countL, axisL, lineL, outlineL, refPointL, setL, roundingL, move, colourL;
};

// Takes the smallest number of bits, at least one, that can number the names: 2 names need 1 bit,
// 8 need 3. Three names need 2 bits, which leaves the value 3 without a name; the binary reader
// checks for that.
void MakeNames(TTP_ValueNames& t, std::initializer_list<const char*> names) {
  t.names.assign(names.begin(), names.end());
  int b = 1;
  while ((size_t(1) << b) < t.names.size()) ++b;
  t.bits = b;
}

// Adds up the bits of the fields, so MakeNames must have run for them first. The layout of MDRP
// and MIRP has 1 + 1 + 1 + 2 = 5 bits, which makes 32 opcodes.
void MakeLayout(TTP_Layout& l, std::initializer_list<const TTP_ValueNames*> fields) {
  l.fields.assign(fields.begin(), fields.end());
  l.bits = 0;
  for (const TTP_ValueNames* f : l.fields) l.bits += f->bits;
}

// Owns the error definition and the ordinary ones; index and swap merely point into defs. Those
// pointers survive the sorting in Init, because sorting moves the unique_ptrs and not the
// definitions they own.
struct REGISTRY {
  TABLES tables;
  std::unique_ptr<IDefERROR> error;
  std::vector<std::unique_ptr<TTP_InstrDef>> defs;  // sorted by mnemonic once ready
  // Null stands for an opcode without a definition. A definition with fields fills several
  // entries.
  const TTP_InstrDef* index[256] = {};
  const TTP_InstrDef* swap = nullptr;
  bool ready = false;
};

// Created at the first call, so code that runs during static initialisation can use it too.
REGISTRY& Registry() {
  static REGISTRY r;
  return r;
}

// Chooses the definition class in Init. The kNPUSH kinds carry their count in a byte after the
// opcode, the kMPUSH kinds carry it in the opcode, and kOrdinal stands for the rest.
enum Kind { kOrdinal, kNPUSHB, kNPUSHW, kMPUSHB, kMPUSHW };

// One line of the table below. base is the opcode with all field values 0; the packed field values
// are added to it.
struct DEFROW {
  const char* mnemonic;
  uint8 base;
  int layout;  // index into the layout list below
  Kind kind;
  const char* description;
};

// These are indexes into the layouts array in Init. A new layout goes into both at the same
// position, or rows get the fields of another instruction.
enum {
  LAY_NONE,
  LAY_COUNT,
  LAY_AXIS,
  LAY_LINE,
  LAY_OUTLINE,
  LAY_REFPOINT,
  LAY_SET,
  LAY_ROUNDING,
  LAY_MOVE,
  LAY_COLOUR
};

// The definitions in the order they are made.
const DEFROW kRows[] = {
    {"NPUSHB", 0x40, LAY_NONE, kNPUSHB, "PUSH N Bytes"},
    {"NPUSHW", 0x41, LAY_NONE, kNPUSHW, "PUSH N Words"},
    {"PUSHB", 0xB0, LAY_COUNT, kMPUSHB, "PUSH Bytes"},
    {"PUSHW", 0xB8, LAY_COUNT, kMPUSHW, "PUSH Words"},
    {"RS", 0x43, LAY_NONE, kOrdinal, "Read Store"},
    {"WS", 0x42, LAY_NONE, kOrdinal, "Write Store"},
    {"WCVTP", 0x44, LAY_NONE, kOrdinal, "Write Control Value Table in Pixel units"},
    {"WCVTF", 0x70, LAY_NONE, kOrdinal, "Write Control Value Table in FUnits"},
    {"RCVT", 0x45, LAY_NONE, kOrdinal, "Read Control Value Table entry"},
    {"SVTCA", 0x00, LAY_AXIS, kOrdinal, "Set freedom and projection Vectors To Coordinate Axis"},
    {"SPVTCA", 0x02, LAY_AXIS, kOrdinal, "Set Projection Vector To Coordinate Axis"},
    {"SFVTCA", 0x04, LAY_AXIS, kOrdinal, "Set Freedom Vector To Coordinate Axis"},
    {"SPVTL", 0x06, LAY_LINE, kOrdinal, "Set Projection Vector To Line"},
    {"SFVTL", 0x08, LAY_LINE, kOrdinal, "Set Freedom Vector To Line"},
    {"SFVTPV", 0x0E, LAY_NONE, kOrdinal, "Set Freedom Vector To Projection Vector"},
    {"SDPVTL", 0x86, LAY_LINE, kOrdinal, "Set Dual Projection Vector To Line"},
    {"SPVFS", 0x0A, LAY_NONE, kOrdinal, "Set Projection Vector From Stack"},
    {"SFVFS", 0x0B, LAY_NONE, kOrdinal, "Set Freedom Vector From Stack"},
    {"GPV", 0x0C, LAY_NONE, kOrdinal, "Get Projection Vector"},
    {"GFV", 0x0D, LAY_NONE, kOrdinal, "Get Freedom Vector"},
    {"SRP0", 0x10, LAY_NONE, kOrdinal, "Set Reference Point 0"},
    {"SRP1", 0x11, LAY_NONE, kOrdinal, "Set Reference Point 1"},
    {"SRP2", 0x12, LAY_NONE, kOrdinal, "Set Reference Point 2"},
    {"SZP0", 0x13, LAY_NONE, kOrdinal, "Set Zone Pointer 0"},
    {"SZP1", 0x14, LAY_NONE, kOrdinal, "Set Zone Pointer 1"},
    {"SZP2", 0x15, LAY_NONE, kOrdinal, "Set Zone Pointer 2"},
    {"SZPS", 0x16, LAY_NONE, kOrdinal, "Set Zone PointerS"},
    {"RTHG", 0x19, LAY_NONE, kOrdinal, "Round To Half Grid"},
    {"RTG", 0x18, LAY_NONE, kOrdinal, "Round To Grid"},
    {"RTDG", 0x3D, LAY_NONE, kOrdinal, "Round To Double Grid"},
    {"RDTG", 0x7D, LAY_NONE, kOrdinal, "Round Down To Grid"},
    {"RUTG", 0x7C, LAY_NONE, kOrdinal, "Round Up To Grid"},
    {"ROFF", 0x7A, LAY_NONE, kOrdinal, "Round OFF"},
    {"SROUND", 0x76, LAY_NONE, kOrdinal, "Super ROUND"},
    {"S45ROUND", 0x77, LAY_NONE, kOrdinal, "Super ROUND 45 degrees"},
    {"SLOOP", 0x17, LAY_NONE, kOrdinal, "Set LOOP variable"},
    {"SMD", 0x1A, LAY_NONE, kOrdinal, "Set Minimum Distance"},
    {"INSTCTRL", 0x8E, LAY_NONE, kOrdinal, "INSTRuction execution ConTRoL"},
    {"SCANCTRL", 0x85, LAY_NONE, kOrdinal, "SCAN conversion ConTRoL"},
    {"SCANTYPE", 0x8D, LAY_NONE, kOrdinal, "SCANTYPE"},
    {"SCVTCI", 0x1D, LAY_NONE, kOrdinal, "Set Control Value Table Cut-In"},
    {"SSWCI", 0x1E, LAY_NONE, kOrdinal, "Set Single Width Cut-In"},
    {"SSW", 0x1F, LAY_NONE, kOrdinal, "Set Single Width"},
    {"FLIPON", 0x4D, LAY_NONE, kOrdinal, "Set the auto FLIP Boolean to ON"},
    {"FLIPOFF", 0x4E, LAY_NONE, kOrdinal, "Set the auto FLIP Boolean to OFF"},
    {"SANGW", 0x7E, LAY_NONE, kOrdinal, "Set ANGle Weight (no longer supported)"},
    {"SDB", 0x5E, LAY_NONE, kOrdinal, "Set Delta Base in the graphics state"},
    {"SDS", 0x5F, LAY_NONE, kOrdinal, "Set Delta Shift in the graphics state"},
    {"GC", 0x46, LAY_OUTLINE, kOrdinal, "Get Coordinate projected onto the projection vector"},
    {"SCFS", 0x48, LAY_NONE, kOrdinal,
     "Sets Coordinate From the Stack using projection vector and freedom vector"},
    {"MD", 0x49, LAY_OUTLINE, kOrdinal, "Measure Distance"},
    {"MPPEM", 0x4B, LAY_NONE, kOrdinal, "Measure Pixels Per EM"},
    {"MPS", 0x4C, LAY_NONE, kOrdinal, "Measure Point Size"},
    {"FLIPPT", 0x80, LAY_NONE, kOrdinal, "FLIP PoinT"},
    {"FLIPRGON", 0x81, LAY_NONE, kOrdinal, "FLIP RanGe ON"},
    {"FLIPRGOFF", 0x82, LAY_NONE, kOrdinal, "FLIP RanGe OFF"},
    {"SHP", 0x32, LAY_REFPOINT, kOrdinal, "SHift Point by the last point"},
    {"SHC", 0x34, LAY_REFPOINT, kOrdinal, "SHift Contour by the last point"},
    {"SHZ", 0x36, LAY_REFPOINT, kOrdinal, "SHift Zone by the last point"},
    {"SHPIX", 0x38, LAY_NONE, kOrdinal, "SHift point by a PIXel amount"},
    {"MSIRP", 0x3A, LAY_SET, kOrdinal, "Move Stack Indirect Relative Point"},
    {"MDAP", 0x2E, LAY_ROUNDING, kOrdinal, "Move Direct Absolute Point"},
    {"MIAP", 0x3E, LAY_ROUNDING, kOrdinal, "Move Indirect Absolute Point"},
    {"MDRP", 0xC0, LAY_MOVE, kOrdinal, "Move Direct Relative Point"},
    {"MIRP", 0xE0, LAY_MOVE, kOrdinal, "Move Indirect Relative Point"},
    {"ALIGNRP", 0x3C, LAY_NONE, kOrdinal, "ALIGN to Reference Point"},
    {"AA", 0x7F, LAY_NONE, kOrdinal, "Adjust Angle (no longer supported)"},
    {"ISECT", 0x0F, LAY_NONE, kOrdinal, "Move point to the InterSECTion of two lines"},
    {"ALIGNPTS", 0x27, LAY_NONE, kOrdinal, "ALIGN PoinTS"},
    {"IP", 0x39, LAY_NONE, kOrdinal, "Interpolate Point by the last relative stretch"},
    {"UTP", 0x29, LAY_NONE, kOrdinal, "UnTouch Point"},
    {"IUP", 0x30, LAY_AXIS, kOrdinal, "Interpolate Untouched Points through the outline"},
    {"DELTAP1", 0x5D, LAY_NONE, kOrdinal, "DELTA exception P1"},
    {"DELTAP2", 0x71, LAY_NONE, kOrdinal, "DELTA exception P2"},
    {"DELTAP3", 0x72, LAY_NONE, kOrdinal, "DELTA exception P3"},
    {"DELTAC1", 0x73, LAY_NONE, kOrdinal, "DELTA exception C1"},
    {"DELTAC2", 0x74, LAY_NONE, kOrdinal, "DELTA exception C2"},
    {"DELTAC3", 0x75, LAY_NONE, kOrdinal, "DELTA exception C3"},
    {"DUP", 0x20, LAY_NONE, kOrdinal, "DUPlicate top stack element"},
    {"POP", 0x21, LAY_NONE, kOrdinal, "POP top stack element"},
    {"CLEAR", 0x22, LAY_NONE, kOrdinal, "CLEAR the entire stack"},
    // The published name of 0x23; "RIRO" is accepted when parsing.
    {"SWAP", 0x23, LAY_NONE, kOrdinal, "SWAP the top two elements on the stack"},
    {"DEPTH", 0x24, LAY_NONE, kOrdinal, "DEPTH of the stack"},
    {"CINDEX", 0x25, LAY_NONE, kOrdinal, "Copy the INDEXed element to the top of the stack"},
    {"MINDEX", 0x26, LAY_NONE, kOrdinal, "Move the INDEXed element to the top of the stack"},
    {"ROLL", 0x8A, LAY_NONE, kOrdinal, "ROLL the top three stack elements"},
    {"IF", 0x58, LAY_NONE, kOrdinal, "IF test"},
    {"ELSE", 0x1B, LAY_NONE, kOrdinal, "ELSE clause"},
    {"EIF", 0x59, LAY_NONE, kOrdinal, "End IF"},
    {"JMPR", 0x1C, LAY_NONE, kOrdinal, "JuMP Relative"},
    {"JROT", 0x78, LAY_NONE, kOrdinal, "Jump Relative On True"},
    {"JROF", 0x79, LAY_NONE, kOrdinal, "Jump Relative On False"},
    {"LT", 0x50, LAY_NONE, kOrdinal, "Less Than"},
    {"LTEQ", 0x51, LAY_NONE, kOrdinal, "Less Than or EQual"},
    {"GT", 0x52, LAY_NONE, kOrdinal, "Greater Than"},
    {"GTEQ", 0x53, LAY_NONE, kOrdinal, "Greater Than or EQual"},
    {"EQ", 0x54, LAY_NONE, kOrdinal, "EQual"},
    {"NEQ", 0x55, LAY_NONE, kOrdinal, "Not EQual"},
    {"ODD", 0x56, LAY_NONE, kOrdinal, "ODD"},
    {"EVEN", 0x57, LAY_NONE, kOrdinal, "EVEN"},
    {"AND", 0x5A, LAY_NONE, kOrdinal, "Logical AND"},
    {"OR", 0x5B, LAY_NONE, kOrdinal, "Logical OR"},
    {"NOT", 0x5C, LAY_NONE, kOrdinal, "Logical NOT"},
    {"ADD", 0x60, LAY_NONE, kOrdinal, "ADD"},
    {"SUB", 0x61, LAY_NONE, kOrdinal, "SUBtract"},
    {"DIV", 0x62, LAY_NONE, kOrdinal, "DIVide"},
    {"MUL", 0x63, LAY_NONE, kOrdinal, "MULtiply"},
    {"ABS", 0x64, LAY_NONE, kOrdinal, "ABSolute value"},
    {"NEG", 0x65, LAY_NONE, kOrdinal, "NEGate"},
    {"FLOOR", 0x66, LAY_NONE, kOrdinal, "FLOOR"},
    {"CEILING", 0x67, LAY_NONE, kOrdinal, "CEILING"},
    {"MAX", 0x8B, LAY_NONE, kOrdinal, "MAXimum of top two stack elements"},
    {"MIN", 0x8C, LAY_NONE, kOrdinal, "MINimum of top two stack elements"},
    {"ROUND", 0x68, LAY_COLOUR, kOrdinal, "ROUND value"},
    {"NROUND", 0x6C, LAY_COLOUR, kOrdinal, "No ROUNDing of value"},
    {"FDEF", 0x2C, LAY_NONE, kOrdinal, "Function DEFinition"},
    {"ENDF", 0x2D, LAY_NONE, kOrdinal, "END Function definition"},
    {"CALL", 0x2B, LAY_NONE, kOrdinal, "CALL function"},
    {"LOOPCALL", 0x2A, LAY_NONE, kOrdinal, "LOOP and CALL function"},
    {"IDEF", 0x89, LAY_NONE, kOrdinal, "Instruction DEFinition"},
    {"DEBUG", 0x4F, LAY_NONE, kOrdinal, "DEBUG call"},
    {"GETINFO", 0x88, LAY_NONE, kOrdinal, "GET INFOrmation"},
};
// Ties the table to the constant in the header: adding or removing a row without changing
// kDefinitions stops the build.
static_assert(sizeof kRows / sizeof kRows[0] == TTP_InstrTable::kDefinitions);

// The definition of a row, of the class its kind names.
template <typename DEF>
std::unique_ptr<TTP_InstrDef> MakeDef(const DEFROW& row, const TTP_Layout* layout) {
  // Passes the layout as a pointer, so the layout has to outlive the definition. Both live in the
  // registry.
  return std::make_unique<DEF>(row.mnemonic, row.description, layout, row.base);
}

// Null when the definition has no layout or fewer than k + 1 fields.
const TTP_ValueNames* FieldTable(const TTP_InstrDef* def, size_t k) {
  return def->layout && k < def->layout->fields.size() ? def->layout->fields[k] : nullptr;
}

// Null for a record without detail and for one whose detail is of another class, such as
// IDtlERROR. The push methods treat that as a list of no values.
IDtlPUSH* PushDetail(const TTP_Instr& instr) { return dynamic_cast<IDtlPUSH*>(instr.detail.get()); }

}  // namespace

// ---------------------------------------------------------------------------
// Value names, readers and writers

int TTP_ValueNames::Find(const char* name) const {
  // The position found is the field's value in the opcode, so the order of the names is part of
  // the encoding: "X" is 1 in the axis names, and SVTCA[X] is 0x00 + 1. Case does not matter.
  for (size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i], name) == 0) return int(i);
  return -1;
}

// The cast keeps bytes above 127 from reaching Put as negative numbers. Writing stops at the first
// character that is refused.
bool TTP_Writer::PutText(const char* text) {
  for (; *text; ++text)
    if (!Put(static_cast<unsigned char>(*text))) return false;
  return true;
}

// Ends the last instruction. The text of an instruction leaves its bracket and line end open for
// the next BeginText to write, and after the last one there is no next. A second call writes
// nothing, because started is reset, even after a failure.
bool TTP_Writer::Finish() {
  if (!started) return true;
  const bool ok = (!bracketOpen || Put(']')) && PutText(" \r\n");
  started = bracketOpen = false;
  return ok;
}

// ---------------------------------------------------------------------------
// The instruction record

TTP_Instr::TTP_Instr(const TTP_Instr& other)
    : def(other.def), detail(other.detail ? other.detail->Clone() : nullptr), opcode(other.opcode) {}

// The detail is cloned because each record owns its own; def is shared and belongs to the
// registry.
TTP_Instr& TTP_Instr::operator=(const TTP_Instr& other) {
  if (this != &other) {
    def = other.def;
    detail = other.detail ? other.detail->Clone() : nullptr;
    opcode = other.opcode;
  }
  return *this;
}

// Turns the record into an error record: the definition becomes the error definition and the
// detail holds class and code, replacing values read before. It returns the code, so callers can
// report and leave in one statement. reader may be null.
int TTP_Instr::Fail(TTP_Reader* reader, int errorClass, int code) {
  def = TTP_InstrTable::Error();
  SetDetail(std::make_unique<IDtlERROR>(errorClass, code));
  if (reader) reader->Error(errorClass, code);
  return code;
}

// Reads the opcode here and leaves the rest to its definition. kEnd is returned just when the
// input ends before an opcode; an end inside the data of a push is an error from the count or
// value reader.
int TTP_Instr::ReadBinary(TTP_Reader& reader) {
  TTP_InstrTable::Init();
  const int c = reader.Get();
  if (c < 0) return kEnd;
  opcode = uint8(c);
  // A record that is used again must not keep the push values or the error of its last
  // instruction.
  detail.reset();
  const TTP_InstrDef* d = TTP_InstrTable::ByOpcode(c);
  // An opcode without a definition goes to the error definition, whose ReadBinary records the
  // failure.
  def = d ? d : TTP_InstrTable::Error();
  return def->ReadBinary(reader, *this);
}

// Reads the mnemonic here; the definition found by it reads fields, count and values.
int TTP_Instr::ParseText(TTP_Reader& reader) {
  TTP_InstrTable::Init();
  SkipWhite(reader);
  // Looks one character ahead, so that white space or a comment after the last instruction counts
  // as the end and not as a missing mnemonic.
  const int c = reader.Get();
  if (c < 0) return kEnd;
  reader.Unget(c);
  detail.reset();
  opcode = 0;
  const std::string name = ReadName(reader);
  // Otherwise a caller that reads on after the error would meet the same character again and make
  // no progress.
  if (name.empty()) reader.Get();  // the character that starts no name is used up
  const TTP_InstrDef* d = name.empty() ? nullptr : TTP_InstrTable::ByMnemonic(name.c_str());
  def = d ? d : TTP_InstrTable::Error();
  // The opcode with all fields 0. The definition's ParseText replaces it once the fields are
  // known; push instructions without fields keep it.
  opcode = def->base;
  return def->ParseText(reader, *this);
}

int TTP_Instr::WriteBinary(TTP_Writer& writer) const {
  // A record without a definition is written like an error record: nothing is put out and a
  // nonzero code comes back.
  return def ? def->WriteBinary(writer, *this) : TTP_InstrTable::Error()->WriteBinary(writer, *this);
}

int TTP_Instr::WriteText(TTP_Writer& writer) const {
  return def ? def->WriteText(writer, *this) : TTP_InstrTable::Error()->WriteText(writer, *this);
}

// The length in bytes of the binary form, opcode included; 0 for a record that was never filled.
int TTP_Instr::Length() const { return def ? def->Length(*this) : 0; }

// The registry has one error definition, so comparing pointers is enough. A record without a
// definition counts as an error too.
bool TTP_Instr::IsError() const { return !def || def == TTP_InstrTable::Error(); }

int TTP_Instr::ErrorClass() const {
  // 0 means that no error is recorded, also when the detail is a list of push values.
  const auto* e = dynamic_cast<const IDtlERROR*>(detail.get());
  return e ? e->errorClass : 0;
}

int TTP_Instr::ErrorCode() const {
  const auto* e = dynamic_cast<const IDtlERROR*>(detail.get());
  return e ? e->code : 0;
}

const char* TTP_Instr::Mnemonic() const { return def ? def->mnemonic : nullptr; }

// The pointer leads into the record's detail and is good until that is replaced. A push with no
// values gives an empty list, other instructions null.
const std::vector<int32>* TTP_Instr::Values() const {
  const IDtlPUSH* p = PushDetail(*this);
  return p ? &p->values : nullptr;
}

// ---------------------------------------------------------------------------
// Definitions

int TTP_InstrDef::FieldValue(uint8 op, size_t k) const {
  // The first field sits in the highest bits, so the shift is the sum of the bits of the fields
  // after it. For MDRP (base 0xC0, bits 1, 1, 1, 2) the opcode 0xD5 leaves 0x15, binary 1 0 1 01:
  // Set, NKeepDist, Round, Black. A field that does not exist reads as 0.
  if (!layout || k >= layout->fields.size()) return 0;
  int shift = 0;
  for (size_t i = k + 1; i < layout->fields.size(); ++i) shift += layout->fields[i]->bits;
  const int v = int(op) - int(base);
  return (v >> shift) & ((1 << layout->fields[k]->bits) - 1);
}

// Packs the field names into the opcode, the reverse of FieldValue. The fields must all be
// present: '[' goes before the first and ',' before the others.
int TTP_InstrDef::ParseText(TTP_Reader& reader, TTP_Instr& instr) const {
  int bits = 0;
  const size_t n = layout ? layout->fields.size() : 0;
  for (size_t k = 0; k < n; ++k) {
    const TTP_ValueNames* t = layout->fields[k];
    if (!Take(reader, k == 0 ? '[' : ','))
      return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingPunctuation);
    const std::string name = ReadName(reader);
    if (name.empty()) return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingPunctuation);
    const int v = t->Find(name.c_str());
    if (v < 0) return instr.Fail(&reader, kTTPClassField, kTTPBadFieldValue);
    // Shifting before adding puts the first field highest. MDRP[Set,NKeepDist,Round,Black] grows
    // through 1, 2, 5 to 21, and 0xC0 + 21 is 0xD5.
    bits = (bits << t->bits) | v;
  }
  // Push instructions read their count from this opcode afterwards. The closing bracket is taken
  // if it is there, but its absence is not an error.
  instr.opcode = uint8(base + bits);
  // The bracket that closes the fields.
  if (n > 0) Take(reader, ']');
  return 0;
}

// The opcode has been read already, so no byte is taken here; the fields are only checked for
// values that have a name. For MDRP, 0xC3 has the colour value 3, while the names end at 2, and
// fails.
int TTP_InstrDef::ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const {
  const size_t n = layout ? layout->fields.size() : 0;
  for (size_t k = 0; k < n; ++k)
    if (size_t(FieldValue(instr.opcode, k)) >= layout->fields[k]->names.size())
      return instr.Fail(&reader, kTTPClassField, kTTPBadFieldValue);
  return 0;
}

// Starts an instruction by ending the one before it in the same writer, which is why the writer
// carries started and bracketOpen from call to call. The bracket of the new instruction stays open
// on return; whoever writes next closes it and clears the flag, so it is closed once.
void TTP_InstrDef::BeginText(TTP_Writer& writer, const TTP_Instr& instr, std::string& out) const {
  if (writer.started) {
    if (writer.bracketOpen) out += ']';
    out += " \r\n";
  }
  writer.started = true;
  writer.bracketOpen = false;
  out += mnemonic;
  const size_t n = layout ? layout->fields.size() : 0;
  for (size_t k = 0; k < n; ++k) {
    const TTP_ValueNames* t = FieldTable(this, k);
    out += k == 0 ? '[' : ',';
    const size_t v = size_t(FieldValue(instr.opcode, k));
    // "?" stands for a value without a name. It keeps the text complete but does not parse, since
    // '?' cannot be in a name.
    out += v < t->names.size() ? t->names[v] : "?";
    writer.bracketOpen = true;
  }
}

void TTP_InstrDef::EndText(TTP_Writer& writer, std::string& out) const {
  // The description goes after a ';', which SkipWhite drops on reading, so text with and without
  // comments gives the same instructions.
  if (!writer.comments || !description) return;
  // The bracket closes before the description, so the text reads back.
  if (writer.bracketOpen) {
    out += ']';
    writer.bracketOpen = false;
  }
  out += " \t; ";
  out += description;
}

// The caller supplies the code to return on failure. Characters put before the refusal stay in the
// writer.
int TTP_InstrDef::Emit(TTP_Writer& writer, const std::string& out, int failure) {
  for (char ch : out)
    if (!writer.Put(static_cast<unsigned char>(ch))) return failure;
  return 0;
}

// The whole text is built in a string first, so just one place has to deal with a writer that
// refuses.
int TTP_InstrDef::WriteText(TTP_Writer& writer, const TTP_Instr& instr) const {
  std::string out;
  BeginText(writer, instr, out);
  EndText(writer, out);
  return Emit(writer, out, kTTPTextWriteFailed);
}

int TTP_InstrDef::WriteBinary(TTP_Writer& writer, const TTP_Instr& instr) const {
  // The field values are already part of the opcode, so one byte is the complete instruction.
  return writer.Put(instr.opcode) ? 0 : kTTPBinaryWriteFailed;
}

// ---- IDefERROR ----

int IDefERROR::ParseText(TTP_Reader& reader, TTP_Instr& instr) const {
  // Reached for unknown mnemonics and for characters that begin no name; Fail leaves the code in
  // the record.
  instr.Fail(&reader, kTTPClassSyntax, kTTPNoInstruction);
  return kTTPNoInstruction;
}

int IDefERROR::ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const {
  instr.Fail(&reader, kTTPClassSyntax, kTTPNoInstruction);
  return kTTPNoInstruction;
}

// An error record has no text. The result is the stored code, or 2 without one, so it is never 0
// and writing a whole program stops here.
int IDefERROR::WriteText(TTP_Writer&, const TTP_Instr& instr) const {
  const int code = instr.ErrorCode();
  return code ? code : 2;
}

int IDefERROR::WriteBinary(TTP_Writer&, const TTP_Instr& instr) const {
  const int code = instr.ErrorCode();
  return code ? code : 2;
}

// ---- Push instructions ----

int IDefPUSH::Length(const TTP_Instr& instr) const {
  // Counts the values really held, not the count stored beside them. Three words with a count byte
  // take 1 + 1 + 3 * 2 = 8 bytes; three bytes with the count in the opcode take 1 + 0 + 3 = 4.
  const IDtlPUSH* p = PushDetail(instr);
  const int count = p ? int(p->values.size()) : 0;
  return 1 + CountFieldSize() + count * ValueSize();
}

// The shared frame of the push instructions: the N and M classes supply the count, the B and W
// classes the values. A nonzero result from a step is passed up at once, after Fail has marked the
// record.
int IDefPUSH::ParseText(TTP_Reader& reader, TTP_Instr& instr) const {
  // Must come first: it stores the field value in the opcode, and the M classes take their count
  // from there.
  if (int r = TTP_InstrDef::ParseText(reader, instr)) return r;
  int count = 0;
  if (int r = ParseCount(reader, instr, &count)) return r;
  auto d = std::make_unique<IDtlPUSH>();
  d->count = count;
  d->values.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    // Commas stand between values and not before the first, as in "NPUSHB 3 : 10 ,20 ,30".
    if (i > 0 && !Take(reader, ','))
      return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingPunctuation);
    int32 v = 0;
    if (int r = ParseValue(reader, instr, &v)) return r;
    d->values.push_back(v);
  }
  // Attached after the last value has been read, so a record never holds part of a list; on
  // failure the detail stays the error that Fail put there.
  instr.SetDetail(std::move(d));
  return 0;
}

// The same steps as ParseText without punctuation. If the bytes end early, the values read so far
// are dropped with the local detail.
int IDefPUSH::ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const {
  if (int r = TTP_InstrDef::ReadBinary(reader, instr)) return r;
  int count = 0;
  if (int r = ReadCount(reader, instr, &count)) return r;
  auto d = std::make_unique<IDtlPUSH>();
  d->count = count;
  d->values.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    int32 v = 0;
    if (int r = ReadValue(reader, instr, &v)) return r;
    d->values.push_back(v);
  }
  instr.SetDetail(std::move(d));
  return 0;
}

void IDefPUSH::WriteValueText(std::string& out, int32 value) const { AppendNumber(out, value); }

// Writes the count from the list itself. Two values give "NPUSHB 2 : 10 ,20", a form that
// ParseText reads back.
int IDefPUSH::WriteText(TTP_Writer& writer, const TTP_Instr& instr) const {
  const IDtlPUSH* p = PushDetail(instr);
  std::string out;
  BeginText(writer, instr, out);
  const int count = p ? int(p->values.size()) : 0;
  WriteCountText(out, count);
  for (int i = 0; i < count; ++i) {
    // The bracket has to close before the first value. With no values it stays open for EndText,
    // the next BeginText or Finish.
    if (writer.bracketOpen) {
      out += ']';
      writer.bracketOpen = false;
    }
    out += ' ';
    if (i > 0) out += ',';
    WriteValueText(out, p->values[size_t(i)]);
  }
  EndText(writer, out);
  return Emit(writer, out, kTTPTextWriteFailed);
}

// Checks the count against the opcode, because the two can differ once a list has been changed:
// 0xB2 has field value 2 and needs exactly 3 values.
int IDefPUSH::WriteBinary(TTP_Writer& writer, const TTP_Instr& instr) const {
  const IDtlPUSH* p = PushDetail(instr);
  const int count = p ? int(p->values.size()) : 0;
  // A count the opcode cannot carry, or values outside their size, have no
  // binary form; nothing is written for them.
  if (CountFieldSize() == 0 ? count != FieldValue(instr.opcode, 0) + 1 : count > 255)
    return kTTPBadByte;
  // Collected in a buffer first, so that a bad value late in the list leaves the writer without
  // half an instruction.
  std::vector<uint8> out;
  out.push_back(instr.opcode);
  WriteCountBinary(out, count);
  for (int i = 0; i < count; ++i) {
    const int32 v = p->values[size_t(i)];
    // Bytes are unsigned, 0 to 255, and words signed, -32768 to 32767. Without the test the casts
    // in WriteValueBinary would quietly cut the value.
    if (ValueSize() == 1 ? (v < 0 || v > 255) : (v < -32768 || v > 32767))
      return ValueSize() == 1 ? kTTPBadByte : kTTPBadWord;
    WriteValueBinary(out, v);
  }
  for (uint8 b : out)
    if (!writer.Put(b)) return kTTPBinaryWriteFailed;
  return 0;
}

// Reads the count and the ':' after it. 0 is allowed and gives an empty list; 255 is the most that
// the count byte can hold.
int IDefNPUSHY::ParseCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const {
  int32 n = 0;
  if (!ReadNumber(reader, &n) || n < 0 || n > 255)
    return instr.Fail(&reader, kTTPClassSyntax, kTTPBadByte);
  SkipWhite(reader);
  const int c = reader.Get();
  // The end of the text and a wrong character have codes of their own. The wrong character is put
  // back, the end is not.
  if (c < 0) return instr.Fail(&reader, kTTPClassSyntax, kTTPNothingAfterCount);
  if (c != ':') {
    reader.Unget(c);
    return instr.Fail(&reader, kTTPClassSyntax, kTTPNoColon);
  }
  *count = n;
  return 0;
}

// One byte, so the count lies between 0 and 255 without a further check.
int IDefNPUSHY::ReadCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const {
  const int c = reader.Get();
  if (c < 0) return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingByte);
  *count = c;
  return 0;
}

// Writes the form ParseCount expects, with the colon; the space before each value comes from
// WriteText.
void IDefNPUSHY::WriteCountText(std::string& out, int count) const {
  out += ' ';
  AppendNumber(out, count);
  out += " :";
}

void IDefNPUSHY::WriteCountBinary(std::vector<uint8>& out, int count) const {
  // The cast loses nothing, because WriteBinary has refused counts above 255.
  out.push_back(uint8(count));
}

// The field counts from 0 and the instruction from 1: 0xB7 is 0xB0 + 7 and pushes 8 values.
// Nothing is read, so this cannot fail.
int IDefMPUSHY::ParseCount(TTP_Reader&, TTP_Instr& instr, int* count) const {
  *count = FieldValue(instr.opcode, 0) + 1;
  return 0;
}

int IDefMPUSHY::ReadCount(TTP_Reader&, TTP_Instr& instr, int* count) const {
  *count = FieldValue(instr.opcode, 0) + 1;
  return 0;
}

// A missing number and one outside 0 to 255 give the same code. The result is stored just on
// success.
int IDefXPUSHB::ParseValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const {
  int32 v = 0;
  if (!ReadNumber(reader, &v) || v < 0 || v > 255)
    return instr.Fail(&reader, kTTPClassSyntax, kTTPBadByte);
  *value = v;
  return 0;
}

int IDefXPUSHB::ReadValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const {
  const int c = reader.Get();
  if (c < 0) return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingByte);
  *value = c;
  return 0;
}

void IDefXPUSHB::WriteValueBinary(std::vector<uint8>& out, int32 value) const {
  out.push_back(uint8(value));
}

// Words are written as signed numbers, so 65535 is refused and -1 is the way to write it.
int IDefXPUSHW::ParseValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const {
  int32 v = 0;
  if (!ReadNumber(reader, &v) || v < -32768 || v > 32767)
    return instr.Fail(&reader, kTTPClassSyntax, kTTPBadWord);
  *value = v;
  return 0;
}

int IDefXPUSHW::ReadValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const {
  // High byte first; the second byte is not asked for once the first is missing. The cast to int16
  // brings back the sign: 0xFF and 0x9C make 0xFF9C, which is -100.
  const int hi = reader.Get();
  const int lo = hi < 0 ? -1 : reader.Get();
  if (hi < 0 || lo < 0) return instr.Fail(&reader, kTTPClassSyntax, kTTPMissingWord);
  *value = int16(uint16((hi << 8) | lo));
  return 0;
}

// The reverse of ReadValue: -100 becomes 0xFF9C and is stored as 0xFF, 0x9C. The caller has
// checked the range.
void IDefXPUSHW::WriteValueBinary(std::vector<uint8>& out, int32 value) const {
  const uint16 u = uint16(int16(value));
  out.push_back(uint8(u >> 8));
  out.push_back(uint8(u & 0xFF));
}

// ---------------------------------------------------------------------------
// The registry

void TTP_InstrTable::Init() {
  // Builds the registry in a fixed order: value names, layouts, definitions, opcode index, then
  // the sorting by mnemonic. Calls after the first return at once, so the entry points can call it
  // each time.
  REGISTRY& r = Registry();
  if (r.ready) return;
  TABLES& t = r.tables;
  // The position of a name is its value in the opcode. Changing the order here changes what is
  // read and written: "Y" comes before "X" because 0 selects Y.
  MakeNames(t.count, {"1", "2", "3", "4", "5", "6", "7", "8"});
  MakeNames(t.axis, {"Y", "X"});
  MakeNames(t.line, {"Parallel", "Perpendicular"});
  MakeNames(t.outline, {"Current", "Original"});
  MakeNames(t.refPoint, {"RP2", "RP1"});
  MakeNames(t.set, {"NSet", "Set"});
  MakeNames(t.rounding, {"NRound", "Round"});
  MakeNames(t.distance, {"NKeepDist", "KeepDist"});
  MakeNames(t.colour, {"Gray", "Black", "White"});
  // Must follow the names, whose bit counts MakeLayout adds up. The order of the fields in a
  // layout is their order in the text and, from high to low bits, in the opcode.
  MakeLayout(t.none, {});
  MakeLayout(t.countL, {&t.count});
  MakeLayout(t.axisL, {&t.axis});
  MakeLayout(t.lineL, {&t.line});
  MakeLayout(t.outlineL, {&t.outline});
  MakeLayout(t.refPointL, {&t.refPoint});
  MakeLayout(t.setL, {&t.set});
  MakeLayout(t.roundingL, {&t.rounding});
  MakeLayout(t.move, {&t.set, &t.distance, &t.rounding, &t.colour});
  MakeLayout(t.colourL, {&t.colour});
  // Has the order of the LAY_ values, since the rows select their layout by index.
  const TTP_Layout* layouts[] = {&t.none,      &t.countL, &t.axisL,     &t.lineL, &t.outlineL,
                                 &t.refPointL, &t.setL,   &t.roundingL, &t.move,  &t.colourL};
  r.error = std::make_unique<IDefERROR>();
  r.defs.clear();
  r.defs.reserve(kDefinitions);
  for (const DEFROW& row : kRows) {
    const TTP_Layout* l = layouts[row.layout];
    std::unique_ptr<TTP_InstrDef> d;
    // The class decides how count and values are read and written; apart from that a definition is
    // just the data of its row.
    switch (row.kind) {
      case kOrdinal: d = MakeDef<IDefOrdinal>(row, l); break;
      case kNPUSHB: d = MakeDef<IDefNPUSHB>(row, l); break;
      case kNPUSHW: d = MakeDef<IDefNPUSHW>(row, l); break;
      case kMPUSHB: d = MakeDef<IDefMPUSHB>(row, l); break;
      case kMPUSHW: d = MakeDef<IDefMPUSHW>(row, l); break;
    }
    r.defs.push_back(std::move(d));
  }
  for (const auto& owned : r.defs) {
    const TTP_InstrDef* d = owned.get();
    // Enters the definition for its base opcode and the ones that follow for its field values. A
    // later row would replace an earlier one at the same opcode. The mask keeps the position
    // inside the 256 entries.
    for (int e = 0; e < d->Encodings(); ++e) r.index[(d->base + e) & 0xFF] = d;
    // Remembered for ByMnemonic, which answers a second name with this definition.
    if (std::strcmp(d->mnemonic, "SWAP") == 0) r.swap = d;
  }
  // ByMnemonic searches by halves with the same strcasecmp order; the two must stay alike, or
  // names would not be found.
  std::sort(r.defs.begin(), r.defs.end(),
            [](const std::unique_ptr<TTP_InstrDef>& a, const std::unique_ptr<TTP_InstrDef>& b) {
              return strcasecmp(a->mnemonic, b->mnemonic) < 0;
            });
  // Set last, so that ready stands for a complete registry.
  r.ready = true;
}

// Deletes the definitions, so records made before must not be used afterwards: their def still
// points to the old objects. A later Init builds new ones.
void TTP_InstrTable::Free() {
  REGISTRY& r = Registry();
  r.defs.clear();
  std::fill(std::begin(r.index), std::end(r.index), nullptr);
  r.error.reset();
  r.swap = nullptr;
  r.ready = false;
}

bool TTP_InstrTable::Ready() { return Registry().ready; }

// Does not call Init: before it, or after Free, the answer is null for every opcode. Numbers
// outside a byte, such as the negative end of input, give null as well.
const TTP_InstrDef* TTP_InstrTable::ByOpcode(int opcode) {
  if (opcode < 0 || opcode > 255) return nullptr;
  return Registry().index[opcode];
}

// Finds a definition by name without regard to case. Like ByOpcode it relies on an earlier Init;
// with an empty list it returns null.
const TTP_InstrDef* TTP_InstrTable::ByMnemonic(const char* mnemonic) {
  REGISTRY& r = Registry();
  if (!mnemonic) return nullptr;
  // This name has no row, so the search below would miss it. The text written for the result uses
  // the mnemonic SWAP.
  if (strcasecmp(mnemonic, "RIRO") == 0) return r.swap;
  const auto it = std::lower_bound(r.defs.begin(), r.defs.end(), mnemonic,
                                   [](const std::unique_ptr<TTP_InstrDef>& d, const char* m) {
                                     return strcasecmp(d->mnemonic, m) < 0;
                                   });
  // lower_bound gives the first name that is not smaller, which may be a different one or the end,
  // so equality is tested separately.
  return it != r.defs.end() && strcasecmp((*it)->mnemonic, mnemonic) == 0 ? it->get() : nullptr;
}

const TTP_InstrDef* TTP_InstrTable::Error() {
  // Makes sure that the error definition exists, so callers can use the result without a null
  // test.
  Init();
  return Registry().error.get();
}

// 0 until Init has run.
int TTP_InstrTable::Count() { return int(Registry().defs.size()); }

// The index follows the alphabetical order of the mnemonics, not the opcodes. Outside the list the
// result is null.
const TTP_InstrDef* TTP_InstrTable::At(int i) {
  const REGISTRY& r = Registry();
  return i >= 0 && size_t(i) < r.defs.size() ? r.defs[size_t(i)].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Whole programs

int TTP_DecodeProgram(const uint8* bytes, size_t length, std::vector<TTP_Instr>* out, size_t* at) {
  // Appends to *out without clearing it. After an error, the instructions before the bad one stay
  // there and the return value is its code. Null bytes count as an empty program.
  TTP_InstrTable::Init();
  TTP_BYTE_READER reader(bytes, bytes ? length : 0);
  for (;;) {
    // Taken before the opcode is read, so *at names the start of the bad instruction and not the
    // byte inside it where reading stopped.
    const size_t start = reader.Position();
    TTP_Instr ins;
    const int r = ins.ReadBinary(reader);
    if (r == TTP_Instr::kEnd) return 0;
    if (r != 0) {
      if (at) *at = start;
      return r;
    }
    if (out) out->push_back(std::move(ins));
  }
}

int TTP_ParseProgram(const std::string& text, std::vector<TTP_Instr>* out, size_t* at) {
  TTP_InstrTable::Init();
  TTP_TEXT_READER reader(text);
  for (;;) {
    // Skipping first makes *at point to the mnemonic itself and not to the white space or comment
    // before it.
    SkipWhite(reader);
    const size_t start = reader.Position();
    TTP_Instr ins;
    const int r = ins.ParseText(reader);
    if (r == TTP_Instr::kEnd) return 0;
    if (r != 0) {
      if (at) *at = start;
      return r;
    }
    if (out) out->push_back(std::move(ins));
  }
}

int TTP_EncodeProgram(const std::vector<TTP_Instr>& program, std::vector<uint8>* out) {
  // Bytes are gathered in a writer of its own, so *out is replaced only when the whole program
  // could be written; after an error it is unchanged.
  TTP_BYTE_WRITER w;
  for (const TTP_Instr& ins : program)
    if (int r = ins.WriteBinary(w)) return r;
  if (out) *out = std::move(w.bytes);
  return 0;
}

int TTP_ProgramText(const std::vector<TTP_Instr>& program, bool comments, std::string* out) {
  // One writer serves the whole program, because an instruction's bracket and line end are written
  // by the one that follows.
  TTP_TEXT_WRITER w;
  w.comments = comments;
  for (const TTP_Instr& ins : program)
    if (int r = ins.WriteText(w)) return r;
  // Closes the last instruction; without it the text would lack its final bracket or line break.
  // *out is set after that, so a failure leaves it unchanged.
  if (!w.Finish()) return kTTPTextWriteFailed;
  if (out) *out = std::move(w.text);
  return 0;
}
