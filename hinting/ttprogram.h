// The TrueType programs of a generated font: the control values ('cvt '),
// the font program ('fpgm') with the ten functions the generated code
// calls, the control value program ('prep'), and each glyph's instructions
// compiled from its hinting commands.
//
// A generator lives for one generation. In fresh mode it writes the three
// font programs from nothing; in keep mode the font's own programs stay
// and the generated material is added: new control values after the
// font's, the ten functions numbered from the font's function count, the
// generated prep code ahead of the font's own prep.
//
// Instructions are written byte by byte. The streams track the round
// state, the vectors, reference point 0 and whether IUP was written, so
// that no instruction restates the state a program already has. Streams
// grow as needed; a program longer than a TrueType table or glyph can
// count (65,535 bytes) sets the generator's overflow flag, and the caller
// refuses the generation rather than writing it cut.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "model/base.h"

class TTH_INTERPRETER;
class TTH_COMMAND;

// TrueType opcodes the generator writes.
namespace ttop {
enum : uint8 {
  SVTCA_Y = 0x00, SVTCA_X = 0x01, SRP0 = 0x10, SRP1 = 0x11, SRP2 = 0x12, RTG = 0x18,
  RTHG = 0x19, ELSE = 0x1B, SCVTCI = 0x1D, DUP = 0x20, POP = 0x21, SWAP = 0x23, CINDEX = 0x25,
  MINDEX = 0x26, LOOPCALL = 0x2A, CALL = 0x2B, FDEF = 0x2C, ENDF = 0x2D, MDAP0 = 0x2E,
  MDAP1 = 0x2F, IUP_Y = 0x30, IUP_X = 0x31, IP = 0x39, MSIRP0 = 0x3A, RTDG = 0x3D, MIAP0 = 0x3E,
  MIAP1 = 0x3F, NPUSHW = 0x41, WCVTP = 0x44, RCVT = 0x45, GC0 = 0x46, MD0 = 0x49, MPPEM = 0x4B,
  LT = 0x50, LTEQ = 0x51, GT = 0x52, GTEQ = 0x53, EQ = 0x54, IF = 0x58, EIF = 0x59,
  DELTAP1 = 0x5D, SDB = 0x5E, SDS = 0x5F, ADD = 0x60, SUB = 0x61, ABS = 0x64, NEG = 0x65,
  ROUND0 = 0x68, ROUND1 = 0x69, ROUND2 = 0x6A, DELTAP2 = 0x71, DELTAP3 = 0x72, DELTAC1 = 0x73,
  DELTAC2 = 0x74, DELTAC3 = 0x75, ROFF = 0x7A, RUTG = 0x7C, RDTG = 0x7D, SCANCTRL = 0x85,
  ROLL = 0x8A, INSTCTRL = 0x8E, PUSHB1 = 0xB0, PUSHW1 = 0xB8, MDRP_RP0 = 0xD0,
  MDRP_RP0_MIN_ROUND_GREY = 0xDC, MIRP_RP0_MIN_ROUND_GREY = 0xFC,
  MIRP_RP0_MIN_ROUND_BLACK = 0xFD,
};
}  // namespace ttop

// One TrueType program under construction.
class TT_INSTRUCTION_STREAM {
 public:
  // Round states: 0 half grid, 1 grid, 2 double grid, 3 down, 4 up, 5 off.
  enum : int { kHalfGrid = 0, kGrid = 1, kDoubleGrid = 2, kDownToGrid = 3, kUpToGrid = 4, kOff = 5 };
  // Axes of SetVectors.
  enum : int { kAxisY = 0, kAxisX = 1 };
  // The longest program a table or a glyph can hold.
  static constexpr size_t kMaxLength = 65535;

  std::vector<uint8> bytes;
  std::vector<uint8> setAside;  // the prep's own program in keep mode

  // The TrueType defaults at the start of a glyph program.
  int roundState = kGrid;
  int projection = kAxisX;
  int freedom = kAxisX;
  int rp0 = 0;  // -1: not tracked
  bool iupWritten = false;

  void EmitByte(uint8 b) { bytes.push_back(b); }
  void EmitWord(int32 w) {
    bytes.push_back(uint8((uint32(w) >> 8) & 0xFF));
    bytes.push_back(uint8(uint32(w) & 0xFF));
  }
  void Emit(std::initializer_list<uint8> ops) { bytes.insert(bytes.end(), ops); }
  // PUSHB[1] or PUSHB[2] and the bytes.
  void PushBytes(std::initializer_list<uint8> values);
  // PUSHW[n] and n words (n 1..8).
  void PushWords(std::initializer_list<int32> words);
  void SetRoundState(int state);
  void SetVectors(int axis);
  void SetRP0(int point);
  void EmitMDAP(int point, bool round);
  void EmitMIAP(int point, int cvt, bool round);
  void EmitMIRP(int point, int cvt);
  void EmitMDRP(int reference, int point, bool round);
  void EmitIUP();
  // Replaces the program by an existing one (nothing for none).
  void Load(const uint8* data, int32 count);
  int32 GetLength() const { return int32(bytes.size()); }
  bool TooLong() const { return bytes.size() > kMaxLength; }
};

// The control values under construction, in the machine's order.
class TT_CVT_BUILDER {
 public:
  std::vector<int16> values;
  int32 stemCount = 0;
  int32 firstStem = -1;
  std::vector<int32> hstems, vstems;  // cvt index of each stem's width
  bool haveHStems = false, haveVStems = false;
  int32 zoneCount = 0;
  int32 firstZone = -1;
  struct ZONE {
    int32 position = -1, width = -1;
  };
  std::vector<ZONE> bottomZones, topZones;
  int32 zoneThreshold = -1;

  int32 Append(int32 value);
  void SetZoneThreshold(int32 value);
  void AddHStem(int i, int32 width) { AddStem(hstems, haveHStems, i, width); }
  void AddVStem(int i, int32 width) { AddStem(vstems, haveVStems, i, width); }
  int32 AddBottomZone(int i, int32 position, int32 width) { return AddZone(bottomZones, i, position, width); }
  int32 AddTopZone(int i, int32 position, int32 width) { return AddZone(topZones, i, position, width); }
  // -1 for a negative number, a list that does not exist or a number past it.
  int32 HStemIndex(int i) const { return Index(hstems, haveHStems, i); }
  int32 VStemIndex(int i) const { return Index(vstems, haveVStems, i); }
  int32 BottomZoneIndex(int i) const { return ZoneIndex(bottomZones, i); }
  int32 TopZoneIndex(int i) const { return ZoneIndex(topZones, i); }

 private:
  void AddStem(std::vector<int32>& list, bool& have, int i, int32 width);
  int32 AddZone(std::vector<ZONE>& list, int i, int32 position, int32 width);
  static int32 Index(const std::vector<int32>& list, bool have, int i);
  static int32 ZoneIndex(const std::vector<ZONE>& list, int i);
};

class TT_FPGM_BUILDER {
 public:
  TT_INSTRUCTION_STREAM stream;
  uint16 first = 0;   // number of function 0
  uint16 cutIn = 0;   // 1/64 pixel; 0 stands for 68
  int32 dropoutppm = 255;
  int32 deltaBase = 9;

  int32 FunctionNumber(int k) const { return int32(first) + k; }
  int32 FunctionCount() const { return int32(first) + 10; }
  // Appends the ten functions.
  void Write();
};

class TT_PREP_BUILDER {
 public:
  struct STEM {
    int32 cvt, ppm2, ppm3, ppm4, ppm5, ppm6;
  };
  struct ZONE {
    int32 position = 0, width = 0, cvt = -1;
    std::vector<std::pair<int32, int32>> deltas;  // (ppm, shift)
  };
  TT_INSTRUCTION_STREAM stream;
  const TT_FPGM_BUILDER* fpgm = nullptr;
  int32 codeppm = 0;
  bool keep = false;
  std::vector<STEM> hstems, vstems;
  std::vector<ZONE> zones;
};

class TT_PROGRAM_GENERATOR {
 public:
  TTH_INTERPRETER* interpreter = nullptr;  // not owned
  bool keep = false;
  int32 deltaBase = 9;
  // The maxp figures the generated programs need.
  uint16 maxZones = 1, maxStorage = 0, functionCount = 0, maxStackElements = 512;
  // Some program grew past what TrueType can hold.
  bool overflow = false;

  TT_PROGRAM_GENERATOR() { Reset(); }
  void Reset();
  // Writes the whole fpgm. cvt: the font's control values in the machine's
  // order (byte length); zoneThreshold: units per em div zoneppm, 0 for none.
  void Begin(bool keepMode, const uint8* prep, int32 prepLength, const uint8* fpgm,
             int32 fpgmLength, const uint8* cvt, int32 cvtLength, int32 maxFunctionDefs,
             uint16 cutIn, int32 zoneThreshold, int32 codeppm, int32 dropoutppm);
  void SetInterpreter(TTH_INTERPRETER* in) { interpreter = in; }
  // Fills the cvt and writes the prep, from the interpreter's stems and
  // zones and its font's stem thresholds and zone deltas.
  void BuildFontPrograms();
  // The glyph program of the interpreter's commands; an empty list gives
  // none. Commands naming a point at or past pointLimit (the glyph's
  // points and its two phantom points; -1: the interpreter's point list)
  // are left out. Returns 0.
  int CompileGlyph(int32 pointLimit = -1);

  const std::vector<uint8>& Prep() const { return prep_.stream.bytes; }
  const std::vector<uint8>& Fpgm() const { return fpgm_.stream.bytes; }
  const std::vector<int16>& Cvt() const { return cvt_.values; }
  const TT_CVT_BUILDER& CvtBuilder() const { return cvt_; }
  const TT_FPGM_BUILDER& FpgmBuilder() const { return fpgm_; }
  // The last compiled glyph program (empty when it has none).
  const std::vector<uint8>& Glyph() const { return glyph_.bytes; }
  bool HasGlyphProgram() const { return haveGlyph_; }

 private:
  void CompileCommand(const TTH_COMMAND* c);
  void CompileDelta(const TTH_COMMAND* c, int axis);
  void WritePrep();

  TT_CVT_BUILDER cvt_;
  TT_FPGM_BUILDER fpgm_;
  TT_PREP_BUILDER prep_;
  TT_INSTRUCTION_STREAM glyph_;
  bool haveGlyph_ = false;
};
