/*
 * Builds TrueType bytecode for a font's tables and glyphs by appending opcodes and operands to
 * byte streams that remember part of the machine's state. Begin loads or clears the tables and
 * writes the function definitions, BuildFontPrograms then fills the control values and the prep,
 * and CompileGlyph turns the interpreter's commands into one glyph program. The later steps rely
 * on indexes and function numbers fixed by the earlier ones, so that order matters. Operands are
 * pushed deepest first, so the last value in a push list is the first one popped.
 */
#include "hinting/ttprogram.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "hinting/tthinterp.h"
#include "model/font.h"

using namespace ttop;

// ---------------------------------------------------------------------------
// The instruction stream

void TT_INSTRUCTION_STREAM::PushBytes(std::initializer_list<uint8> values) {
  // The opcode itself carries the count: two values give 0xB0 + 1 = 0xB1. The list must therefore
  // hold 1 to 8 values, since an empty one or a longer one would produce a different instruction.
  EmitByte(uint8(PUSHB1 + values.size() - 1));
  for (uint8 v : values) EmitByte(v);
}

// Each word is cut to its low 16 bits, high byte first. Three words give opcode 0xB8 + 2 = 0xBA
// followed by six bytes.
void TT_INSTRUCTION_STREAM::PushWords(std::initializer_list<int32> words) {
  EmitByte(uint8(PUSHW1 + words.size() - 1));
  for (int32 w : words) EmitWord(w);
}

// The table is indexed by the round state constants, so its order must match theirs. A state
// outside 0 to 5 writes nothing and leaves the tracked state alone.
void TT_INSTRUCTION_STREAM::SetRoundState(int state) {
  static const uint8 ops[6] = {RTHG, RTG, RTDG, RDTG, RUTG, ROFF};
  if (state == roundState || state < 0 || state > 5) return;
  EmitByte(ops[state]);
  roundState = state;
}

// SVTCA sets both vectors at once, so it can be left out only when both already lie on the axis.
void TT_INSTRUCTION_STREAM::SetVectors(int axis) {
  if (axis != kAxisX && axis != kAxisY) return;
  if (projection == axis && freedom == axis) return;
  EmitByte(axis == kAxisX ? SVTCA_X : SVTCA_Y);
  projection = freedom = axis;
}

// A point of -1 writes no code and only forgets the tracked value, which forces the next real
// point to write SRP0 again.
void TT_INSTRUCTION_STREAM::SetRP0(int point) {
  if (point == rp0) return;
  if (point != -1) {
    PushWords({point});
    EmitByte(SRP0);
  }
  rp0 = point;
}

// MDAP makes its point reference point 0 in the machine, and the tracked value has to follow or a
// later SetRP0 would wrongly skip its instruction.
void TT_INSTRUCTION_STREAM::EmitMDAP(int point, bool round) {
  PushWords({point});
  EmitByte(round ? MDAP1 : MDAP0);
  rp0 = point;
}

// The control value index goes on top because MIAP pops it before the point.
void TT_INSTRUCTION_STREAM::EmitMIAP(int point, int cvt, bool round) {
  PushWords({point, cvt});
  EmitByte(round ? MIAP1 : MIAP0);
  rp0 = point;
}

// The distance is measured from the current reference point 0, so the caller must set that first.
// The opcode then moves reference point 0 on to the new point.
void TT_INSTRUCTION_STREAM::EmitMIRP(int point, int cvt) {
  PushWords({point, cvt});
  EmitByte(MIRP_RP0_MIN_ROUND_GREY);
  rp0 = point;
}

// The rounded form also keeps the minimum distance and uses the current round state; the plain
// form keeps the original distance unrounded.
void TT_INSTRUCTION_STREAM::EmitMDRP(int reference, int point, bool round) {
  SetRP0(reference);
  PushWords({point});
  EmitByte(round ? MDRP_RP0_MIN_ROUND_GREY : MDRP_RP0);
  rp0 = point;
}

// Written at most once per stream, because a final delta may need it before the end of the glyph
// and the closing call must not repeat it.
void TT_INSTRUCTION_STREAM::EmitIUP() {
  if (iupWritten) return;
  Emit({IUP_Y, IUP_X});
  iupWritten = true;
}

// Only the bytes are replaced: the tracked round state, vectors and reference point are not worked
// out from the loaded program.
void TT_INSTRUCTION_STREAM::Load(const uint8* data, int32 count) {
  if (!data || count <= 0) return;
  bytes.assign(data, data + count);
}

// ---------------------------------------------------------------------------
// The control values

int32 TT_CVT_BUILDER::Append(int32 value) {
  // Control values are signed 16-bit, so 40000 is stored as 32767 instead of wrapping to a
  // negative number.
  values.push_back(int16(std::clamp<int32>(value, -32768, 32767)));
  return int32(values.size()) - 1;
}

// The first call takes a new entry and later calls overwrite it, so indexes handed out in between
// stay valid.
void TT_CVT_BUILDER::SetZoneThreshold(int32 value) {
  if (zoneThreshold < 0)
    zoneThreshold = Append(value);
  else
    values[size_t(zoneThreshold)] = int16(std::clamp<int32>(value, -32768, 32767));
}

// Numbers skipped on the way to i are filled with -1, which lookups report as no stem. Widths
// appended without other entries between them form one run from firstStem, and the prep rounds
// them as such a run.
void TT_CVT_BUILDER::AddStem(std::vector<int32>& list, bool& have, int i, int32 width) {
  if (i < 0) return;
  const int32 index = Append(width);
  if (size_t(i) >= list.size()) list.resize(size_t(i) + 1, -1);
  list[size_t(i)] = index;
  have = true;
  if (firstStem < 0) firstStem = index;
  ++stemCount;
}

// Position and width must stay neighbours, position first: function 6 steps from one to the other
// by adding 1. Only the position's index is returned, since that is what alignments and deltas
// refer to.
int32 TT_CVT_BUILDER::AddZone(std::vector<ZONE>& list, int i, int32 position, int32 width) {
  if (i < 0) return -1;
  ZONE z;
  z.position = Append(position);
  z.width = Append(width);
  if (size_t(i) >= list.size()) list.resize(size_t(i) + 1);
  list[size_t(i)] = z;
  if (firstZone < 0) firstZone = z.position;
  ++zoneCount;
  return z.position;
}

int32 TT_CVT_BUILDER::Index(const std::vector<int32>& list, bool have, int i) {
  if (!have || i < 0 || size_t(i) >= list.size()) return -1;
  return list[size_t(i)];
}

int32 TT_CVT_BUILDER::ZoneIndex(const std::vector<ZONE>& list, int i) {
  if (i < 0 || size_t(i) >= list.size()) return -1;
  return list[size_t(i)].position;
}

// ---------------------------------------------------------------------------
// The font program

void TT_FPGM_BUILDER::Write() {
  TT_INSTRUCTION_STREAM& s = stream;
  auto begin = [&](int k) {
    s.PushWords({FunctionNumber(k)});
    s.EmitByte(FDEF);
  };
  auto end = [&] { s.EmitByte(ENDF); };

  // f+0: set-up. Grid-fitting off below the delta base, dropout control up
  // to dropoutppm, the cut-in, delta shift 3 and the delta base.
  begin(0);
  // INSTCTRL takes its selector from the top and the value below it; selector 1 with value 1 turns
  // glyph instructions off.
  s.Emit({MPPEM});
  s.PushWords({deltaBase});
  s.Emit({LT, IF});
  s.PushBytes({1, 1});
  s.Emit({INSTCTRL, EIF});
  // Bit 8 enables dropout control at or below the size in the low byte: 255 gives 0x1FF, where a
  // low byte of 0xFF means every size.
  s.PushWords({(dropoutppm | 0x100) & 0xFFFF});
  s.EmitByte(SCANCTRL);
  // The cut-in is in 1/64 pixel, so the fallback of 68 is 1 1/16 pixels.
  s.PushWords({cutIn ? int32(cutIn) : 68});
  s.EmitByte(SCVTCI);
  // SDS takes the 3 from the top and SDB the base beneath it. A shift of 3 makes one delta step
  // 1/8 pixel, the unit DeltaArgument encodes.
  s.PushWords({deltaBase, 3});
  s.Emit({SDS, SDB});
  end();

  // f+1: rounds one control value, leaves index + 1.
  begin(1);
  // One copy of the index is read through, one receives the result and one stays for the
  // increment. With grid rounding, 75 (in 1/64 pixel) becomes 64.
  s.Emit({DUP, DUP, RCVT, ROUND1, WCVTP});
  s.PushBytes({1});
  s.EmitByte(ADD);
  end();

  // f+2: rounds count control values from start.
  begin(2);
  // LOOPCALL takes the function number and the count, and each pass hands its index + 1 to the
  // next. The POP removes the index left after the last pass.
  s.PushWords({FunctionNumber(1)});
  s.Emit({LOOPCALL, POP});
  end();

  // f+3: double link without a stem. The point with the smaller rounding
  // error is anchored, the other set at the rounded distance, at least one
  // pixel, on its own side.
  begin(3);
  // Takes the two points and first puts the lower one on top. At 70 and 118 the rounding errors
  // are 6 and 10, so the lower point is anchored at 64; the distance 48 rounds to 64 and puts the
  // other at 128. If the upper point wins, the distance is negated so the other stays below it. A
  // distance that rounds to 0 becomes 64 or -64.
  s.Emit({DUP, GC0});
  s.PushBytes({3});
  s.Emit({CINDEX, GC0, GT, IF, SWAP, EIF, DUP, ROLL, DUP, ROLL, MD0, ABS, ROLL, DUP, GC0, DUP,
          ROUND0, SUB, ABS});
  s.PushBytes({4});
  s.Emit({CINDEX, GC0, DUP, ROUND0, SUB, ABS, GT, IF, SWAP, NEG, ROLL, EIF, MDAP1, DUP});
  s.PushBytes({0});
  s.Emit({GTEQ, IF, ROUND1, DUP});
  s.PushBytes({0});
  s.Emit({EQ, IF, POP});
  s.PushBytes({64});
  s.Emit({EIF, ELSE, ROUND1, DUP});
  s.PushBytes({0});
  s.Emit({EQ, IF, POP});
  s.PushBytes({64});
  s.Emit({NEG, EIF, EIF, MSIRP0});
  end();

  // f+4: double link with a stem: anchored the same way, the other point
  // at the stem's control value.
  begin(4);
  // The stem's index lies between the two points, hence the index 4 here and the extra ROLL after
  // each SWAP: they exchange the points and keep the index in the middle for MIRP.
  s.Emit({DUP, GC0});
  s.PushBytes({4});
  s.Emit({CINDEX, GC0, GT, IF, SWAP, ROLL, EIF, DUP, GC0, DUP, ROUND2, SUB, ABS});
  s.PushBytes({4});
  s.Emit({CINDEX, GC0, DUP, ROUND2, SUB, ABS, GT, IF, SWAP, ROLL, EIF, MDAP1,
          MIRP_RP0_MIN_ROUND_BLACK});
  end();

  // f+5: stem width in three steps (cvt, ppm2, ppm3).
  begin(5);
  s.Emit({MPPEM, DUP});
  s.PushBytes({3});
  s.Emit({MINDEX, LT, IF, LTEQ, IF});
  s.PushBytes({128});
  s.Emit({WCVTP, ELSE});
  s.PushBytes({64});
  s.Emit({WCVTP, EIF, ELSE, POP, POP, DUP, RCVT});
  s.PushBytes({192});
  s.Emit({LT, IF});
  s.PushBytes({192});
  s.Emit({WCVTP, ELSE, POP, EIF, EIF});
  end();

  // f+6: a zone's position rounded to the grid, its width down to the
  // grid; leaves index + 2.
  begin(6);
  // The width is rounded down, so 100 becomes 64. RTG must follow at once, because the next zone's
  // position is rounded with the state left here.
  s.Emit({DUP, DUP, RCVT, ROUND1, WCVTP});
  s.PushBytes({1});
  s.Emit({ADD, DUP, DUP, RCVT, RDTG, ROUND1, RTG, WCVTP});
  s.PushBytes({1});
  s.EmitByte(ADD);
  end();

  // f+7: f+6 over count zones from start.
  begin(7);
  s.PushWords({FunctionNumber(6)});
  s.EmitByte(LOOPCALL);
  end();

  // f+8: stem width by size (cvt, ppm6, ppm5, ppm4, ppm3, ppm2).
  begin(8);
  // The result starts as 64 or 128, depending on ppm2, and is replaced at each higher threshold
  // that the size reaches. With ppm2 to ppm6 of 12, 20, 28, 36 and 44, size 30 goes from 128 to
  // 192 to 256 and stops at 4 pixels.
  s.Emit({MPPEM, DUP});
  s.PushBytes({3});
  s.Emit({MINDEX, GTEQ, IF});
  s.PushBytes({128});
  s.EmitByte(ELSE);
  s.PushBytes({64});
  s.Emit({EIF, ROLL, ROLL});
  // Every pass starts and ends with the width so far, the next threshold and the size on top. The
  // passes consume ppm3, ppm4 and ppm5; values from 256 up no longer fit a byte push.
  for (int v : {192, 256, 320}) {
    s.EmitByte(DUP);
    s.PushBytes({3});
    s.Emit({MINDEX, GTEQ, IF, SWAP, POP});
    if (v < 256)
      s.PushBytes({uint8(v)});
    else
      s.PushWords({v});
    s.Emit({ROLL, ROLL, ELSE, ROLL, SWAP, EIF});
  }
  // From ppm6 on, the entry's own value is used, but not less than 384, which is 6 pixels. Below
  // ppm6 the width found so far is written.
  s.EmitByte(DUP);
  s.PushWords({3});
  s.Emit({MINDEX, GTEQ, IF});
  s.PushBytes({3});
  s.Emit({CINDEX, RCVT});
  s.PushWords({384});
  s.Emit({LT, IF, SWAP, POP});
  s.PushWords({384});
  s.Emit({SWAP, POP, ELSE});
  s.PushBytes({3});
  s.Emit({CINDEX, RCVT, SWAP, POP, SWAP, POP, EIF, ELSE, POP, EIF, WCVTP});
  end();

  // f+9: cvt[destination] = cvt[source] up to ppm (destination, source, ppm).
  begin(9);
  s.Emit({MPPEM, GTEQ, IF, RCVT, WCVTP, ELSE, POP, POP, EIF});
  end();
}

// ---------------------------------------------------------------------------
// The generator

void TT_PROGRAM_GENERATOR::Reset() {
  // The interpreter pointer and deltaBase are left as they are. The overflow flag is cleared here
  // and not in Begin.
  keep = false;
  maxZones = 1;
  maxStorage = 0;
  functionCount = 0;
  maxStackElements = 512;
  overflow = false;
  cvt_ = TT_CVT_BUILDER();
  fpgm_ = TT_FPGM_BUILDER();
  prep_ = TT_PREP_BUILDER();
  glyph_ = TT_INSTRUCTION_STREAM();
  haveGlyph_ = false;
}

void TT_PROGRAM_GENERATOR::Begin(bool keepMode, const uint8* prep, int32 prepLength,
                                 const uint8* fpgm, int32 fpgmLength, const uint8* cvt,
                                 int32 cvtLength, int32 maxFunctionDefs, uint16 cutIn,
                                 int32 zoneThreshold, int32 codeppm, int32 dropoutppm) {
  keep = keepMode;
  int32 first = 0;
  cvt_ = TT_CVT_BUILDER();
  if (keep) {
    // The cap keeps first + 10 within 16 bits: 65525 + 10 = 65535.
    first = std::clamp<int32>(maxFunctionDefs, 0, 65535 - 10);
    if (cvt && cvtLength >= 2) {
      // An odd last byte is dropped, so 7 bytes give 3 values.
      const int32 n = cvtLength / 2;
      cvt_.values.resize(size_t(n));
      for (int32 i = 0; i < n; ++i) {
        int16 v;
        // Copying by memcpy allows the byte buffer to have any alignment; the values are already
        // in machine order, so nothing is swapped.
        std::memcpy(&v, cvt + 2 * i, 2);
        cvt_.values[size_t(i)] = v;
      }
    }
  }
  // Comes after the font's own values, whose indexes must not move, and before the stems, whose
  // run must not be interrupted. With 100 font values the threshold gets index 100 and the first
  // stem 101.
  if (zoneThreshold != 0) cvt_.SetZoneThreshold(zoneThreshold);

  fpgm_ = TT_FPGM_BUILDER();
  // Must come before Write, which appends: loading afterwards would replace the generated
  // functions.
  if (keep) fpgm_.stream.Load(fpgm, fpgmLength);
  fpgm_.first = uint16(first);
  fpgm_.cutIn = cutIn;
  fpgm_.dropoutppm = dropoutppm;
  fpgm_.deltaBase = deltaBase;
  fpgm_.Write();
  functionCount = uint16(fpgm_.FunctionCount());

  prep_ = TT_PREP_BUILDER();
  if (keep) prep_.stream.Load(prep, prepLength);
  prep_.fpgm = &fpgm_;
  prep_.codeppm = codeppm;
  prep_.keep = keep;
  if (fpgm_.stream.TooLong()) overflow = true;
}

void TT_PROGRAM_GENERATOR::BuildFontPrograms() {
  if (!interpreter) return;
  const TTH_INTERPRETER& in = *interpreter;
  // Horizontal widths have to go in first, because WritePrep finds the vertical run by adding the
  // horizontal count to firstStem.
  for (size_t i = 0; i < in.hstemWidths.size(); ++i) cvt_.AddHStem(int(i), in.hstemWidths[i]);
  for (size_t i = 0; i < in.vstemWidths.size(); ++i) cvt_.AddVStem(int(i), in.vstemWidths[i]);

  // The font's own prep runs after the generated code.
  if (keep) {
    // The stream is emptied so that generated code starts at byte 0; WritePrep puts the saved
    // bytes back at the end.
    prep_.stream.setAside = std::move(prep_.stream.bytes);
    prep_.stream.bytes.clear();
  }

  // Stem thresholds: vertical stems, then horizontal ones, each with its
  // control value and the sizes of 2 to 6 pixels.
  prep_.hstems.clear();
  prep_.vstems.clear();
  if (in.font) {
    const TTINFO& tt = in.font->ttinfo;
    auto records = [](const EXARRAY<TTINFO_STEMRECORD>& data, bool vertical,
                      const TT_CVT_BUILDER& cvt, std::vector<TT_PREP_BUILDER::STEM>& out) {
      for (int i = 0; i < data.count; ++i) {
        const TTINFO_STEMRECORD& r = data.items[i];
        const int32 index = vertical ? cvt.VStemIndex(i) : cvt.HStemIndex(i);
        // A record is matched to a stem by its position in the list. Without a stem, or with ppm2
        // or ppm3 at zero, it gets no size steps and the stem is just rounded.
        if (index < 0 || r.ppm2 == 0 || r.ppm3 == 0) continue;
        out.push_back({index, r.ppm2, r.ppm3, r.ppm4, r.ppm5, r.ppm6});
      }
    };
    records(tt.vstem_data, true, cvt_, prep_.vstems);
    records(tt.hstem_data, false, cvt_, prep_.hstems);
  }

  // Zones: bottom zones first, then top zones.
  const size_t nb = in.fontBottomZones.size(), nt = in.fontTopZones.size();
  // Deltas name zones by this joint numbering: with two bottom zones, zone 3 is the second top
  // zone.
  prep_.zones.assign(nb + nt, TT_PREP_BUILDER::ZONE());
  for (size_t i = 0; i < nb; ++i) {
    const SHINT& z = in.fontBottomZones[i];
    TT_PREP_BUILDER::ZONE& r = prep_.zones[i];
    r.position = z.position;
    r.width = std::abs(int(z.width));
    // Nothing else may be appended during the two zone loops, since function 7 walks all zones as
    // one run of position and width pairs.
    r.cvt = cvt_.AddBottomZone(int(i), r.position, r.width);
  }
  for (size_t i = 0; i < nt; ++i) {
    const SHINT& z = in.fontTopZones[i];
    TT_PREP_BUILDER::ZONE& r = prep_.zones[nb + i];
    r.position = z.position;
    r.width = std::abs(int(z.width));
    r.cvt = cvt_.AddTopZone(int(i), r.position, r.width);
  }
  if (in.font) {
    const EXARRAY<TTINFO_ZONEDELTA>& deltas = in.font->ttinfo.zoneDeltas;
    for (int i = 0; i < deltas.count; ++i) {
      const TTINFO_ZONEDELTA& d = deltas.items[i];
      if (d.zone >= 0 && size_t(d.zone) < prep_.zones.size())
        prep_.zones[size_t(d.zone)].deltas.emplace_back(d.ppem, d.shift);
    }
  }
  WritePrep();
}

namespace {

// The DELTA argument of a size and a shift in eighths of a pixel: the size
// within its group of 16 in the high nibble, the step in the low one; -1
// when the shift cannot be written.
int32 DeltaArgument(int32 ppm, int32 shift, int32 base) {
  // Shifts -8 to -1 become steps 0 to 7 and 1 to 8 become 8 to 15; no step stands for zero. With
  // base 9, size 12 and shift 3 give 3 * 16 + 10 = 58. The size must not lie below the base, which
  // both callers ensure.
  if (shift == 0 || shift < -8 || shift > 8) return -1;
  const int32 step = shift < 0 ? shift + 8 : shift + 7;
  return ((ppm - base) % 16) * 16 + step;
}

}  // namespace

void TT_PROGRAM_GENERATOR::WritePrep() {
  TT_INSTRUCTION_STREAM& s = prep_.stream;
  const TT_FPGM_BUILDER& f = fpgm_;
  // Set-up runs first because the cut-in, delta base and delta shift affect the code after it.
  s.PushWords({f.FunctionNumber(0)});
  s.EmitByte(CALL);
  // Stem widths rounded: horizontal entries come first.
  const int32 h = int32(std::count_if(cvt_.hstems.begin(), cvt_.hstems.end(), [](int32 v) { return v >= 0; }));
  const int32 v = int32(std::count_if(cvt_.vstems.begin(), cvt_.vstems.end(), [](int32 x) { return x >= 0; }));
  const int32 first = cvt_.firstStem;
  if (h > 0) {
    // Control values are read and written in the scale of the projection axis, so the vectors must
    // be set before the call.
    s.EmitByte(SVTCA_Y);
    s.PushWords({first, h, f.FunctionNumber(2)});
    s.EmitByte(CALL);
  }
  if (v > 0) {
    s.EmitByte(SVTCA_X);
    // With first 101 and three horizontal stems, the vertical run starts at 104.
    s.PushWords({first + h, v, f.FunctionNumber(2)});
    s.EmitByte(CALL);
  }
  // Stem widths by size.
  auto thresholds = [&](const std::vector<TT_PREP_BUILDER::STEM>& list, uint8 axis) {
    if (list.empty()) return;
    s.EmitByte(axis);
    for (const TT_PREP_BUILDER::STEM& r : list) {
      // The order mirrors what function 8 expects, with ppm2 on top of the other sizes. This must
      // follow the rounding above, since from ppm6 on the function keeps the rounded width.
      s.PushWords({r.cvt, r.ppm6, r.ppm5, r.ppm4, r.ppm3, r.ppm2, f.FunctionNumber(8)});
      s.EmitByte(CALL);
    }
  };
  thresholds(prep_.vstems, SVTCA_X);
  thresholds(prep_.hstems, SVTCA_Y);
  // Zones rounded, and the zone-threshold entry rounded down to pixels.
  if (!prep_.zones.empty()) {
    s.EmitByte(SVTCA_Y);
    s.PushWords({cvt_.firstZone, int32(prep_.zones.size()), f.FunctionNumber(7)});
    s.EmitByte(CALL);
    if (cvt_.zoneThreshold >= 0) {
      s.PushWords({cvt_.zoneThreshold});
      // Turns the entry into an on/off switch for glyph programs. In a 1000-unit em, a threshold
      // of 50 scales to a full pixel at size 20 and stays 64, while at size 19 it falls short and
      // becomes 0.
      s.Emit({DUP, RCVT, RDTG, ROUND1, RTG, WCVTP});
    }
  }
  // Zone deltas on the zones' positions.
  for (const TT_PREP_BUILDER::ZONE& z : prep_.zones)
    for (const auto& [ppm, shift] : z.deltas) {
      // The three DELTAC instructions cover 16 sizes each, with base 9 the sizes 9 to 56; deltas
      // outside that are dropped.
      if (ppm < deltaBase || ppm > deltaBase + 47) continue;
      const int32 arg = DeltaArgument(ppm, shift, deltaBase);
      if (arg < 0) continue;
      // The 1 on top is the pair count, then come the entry and its argument. Deltas follow the
      // zone rounding, which would otherwise swallow their eighths of a pixel.
      s.PushWords({arg, z.cvt, 1});
      s.EmitByte(ppm <= deltaBase + 15 ? DELTAC1 : ppm <= deltaBase + 31 ? DELTAC2 : DELTAC3);
    }
  // Grid-fitting off above codeppm.
  if (prep_.codeppm != 0) {
    s.EmitByte(MPPEM);
    s.PushWords({prep_.codeppm});
    s.Emit({GT, IF});
    s.PushBytes({1});
    s.EmitByte(ELSE);
    s.PushBytes({0});
    s.EmitByte(EIF);
    s.PushBytes({1});
    s.EmitByte(INSTCTRL);
  }
  // The length check comes after this so that it covers the font's own bytes too.
  if (keep) s.bytes.insert(s.bytes.end(), s.setAside.begin(), s.setAside.end());
  // Entry indexes are pushed as signed words, which limits how many control values can be
  // addressed.
  if (s.TooLong() || cvt_.values.size() > 32767) overflow = true;
}

// ---------------------------------------------------------------------------
// Glyph programs

int TT_PROGRAM_GENERATOR::CompileGlyph(int32 pointLimit) {
  // A fresh stream that keeps the room of the last glyph's bytes.
  std::vector<uint8> room = std::move(glyph_.bytes);
  room.clear();
  glyph_ = TT_INSTRUCTION_STREAM();
  glyph_.bytes = std::move(room);
  haveGlyph_ = false;
  if (!interpreter || interpreter->commands.empty()) return 0;
  haveGlyph_ = true;
  if (pointLimit < 0) pointLimit = int32(interpreter->points.size());
  // The font's own prep ran last and may have changed the cut-in, delta base or delta shift, so
  // each glyph sets them again.
  if (keep) {
    glyph_.PushWords({fpgm_.FunctionNumber(0)});
    glyph_.EmitByte(CALL);
  }
  for (const std::unique_ptr<TTH_COMMAND>& owned : interpreter->commands) {
    const TTH_COMMAND* c = owned.get();
    // A command naming a point the glyph does not have (a damaged program)
    // is left out.
    int points = 0;
    // Counts how many leading entries of p are point numbers. The later entries hold zones, stems,
    // round kinds or sizes and must not be checked against the point limit.
    switch (c->type) {
      case kTthAlignTop: case kTthAlignBottom: case kTthAlignH: case kTthAlignV:
      case kTthMiddleDeltaH: case kTthMiddleDeltaV: case kTthFinalDeltaH: case kTthFinalDeltaV:
        points = 1;
        break;
      case kTthSingleLinkH: case kTthSingleLinkV: case kTthDoubleLinkH: case kTthDoubleLinkV:
        points = 2;
        break;
      case kTthInterpolateH: case kTthInterpolateV: points = 3; break;
      default: points = 0;
    }
    bool inside = true;
    for (int k = 0; k < points; ++k)
      if (c->p[k] < 0 || c->p[k] >= pointLimit || c->p[k] > 65535) inside = false;
    if (inside) CompileCommand(c);
  }
  // Writes nothing if a final delta has already brought the interpolation forward.
  glyph_.EmitIUP();
  if (glyph_.TooLong()) overflow = true;
  return 0;
}

void TT_PROGRAM_GENERATOR::CompileCommand(const TTH_COMMAND* c) {
  TT_INSTRUCTION_STREAM& s = glyph_;
  const TT_FPGM_BUILDER& f = fpgm_;
  const int32* p = c->p;
  // The round state of a round kind (other kinds leave it as it is).
  auto roundKind = [&](int kind) {
    // Commands number the round kinds differently from the stream: kind 1 is down to grid, which
    // is state 3.
    static const int states[5] = {TT_INSTRUCTION_STREAM::kGrid, TT_INSTRUCTION_STREAM::kDownToGrid,
                                  TT_INSTRUCTION_STREAM::kUpToGrid, TT_INSTRUCTION_STREAM::kHalfGrid,
                                  TT_INSTRUCTION_STREAM::kDoubleGrid};
    if (kind >= 0 && kind <= 4) s.SetRoundState(states[kind]);
  };
  auto roundPoint = [&](int kind, int point) {
    roundKind(kind);
    s.EmitMDAP(point, true);
    // Going back to grid rounding is a rule between commands: links and functions 3 and 4 round
    // with whatever state is current.
    s.SetRoundState(TT_INSTRUCTION_STREAM::kGrid);
  };
  const int X = TT_INSTRUCTION_STREAM::kAxisX, Y = TT_INSTRUCTION_STREAM::kAxisY;
  switch (c->type) {
    case kTthAlignTop:
    case kTthAlignBottom: {
      s.SetVectors(Y);
      const int32 zone = c->type == kTthAlignTop ? cvt_.TopZoneIndex(p[1]) : cvt_.BottomZoneIndex(p[1]);
      if (zone < 0) {
        // No such zone: the point is only rounded.
        s.EmitMDAP(p[0], true);
      } else if (cvt_.zoneThreshold >= 0) {
        // A nonzero threshold entry makes the machine round the point by itself; zero moves it to
        // the zone's position, which the prep has already rounded, so MIAP0 needs no rounding.
        s.PushWords({cvt_.zoneThreshold});
        s.Emit({RCVT, IF});
        s.PushWords({p[0]});
        s.Emit({MDAP1, ELSE});
        s.PushWords({p[0], zone});
        s.Emit({MIAP0, EIF});
        // These opcodes bypass the tracking helpers. Both branches leave p[0] as reference point
        // 0, so one value is right for either.
        s.rp0 = p[0];
      } else {
        s.EmitMIAP(p[0], zone, true);
      }
      break;
    }
    case kTthAlignH:
    case kTthAlignV:
      s.SetVectors(c->type == kTthAlignH ? X : Y);
      // A kind outside 0 to 4 is taken as 0, rounding to the grid.
      roundPoint(p[1] >= 0 && p[1] <= 4 ? p[1] : 0, p[0]);
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV: {
      const bool x = c->type == kTthSingleLinkH;
      s.SetVectors(x ? X : Y);
      const int32 cvt = p[2] < 0 ? -1 : x ? cvt_.VStemIndex(p[2]) : cvt_.HStemIndex(p[2]);
      if (cvt >= 0) {
        // MIRP measures from here. In a chain of links 5 to 8 and 8 to 12, the second needs no
        // SRP0.
        s.SetRP0(p[0]);
        s.EmitMIRP(p[1], cvt);
      } else if (p[2] == kTthNoStemRound) {
        s.EmitMDRP(p[0], p[1], true);
      } else {
        // The distance is kept as it is; if a round kind is given, the point itself is then
        // rounded, not the distance.
        s.EmitMDRP(p[0], p[1], false);
        if (p[3] != -1) roundPoint(p[3], p[1]);
      }
      s.rp0 = p[1];
      break;
    }
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      const bool x = c->type == kTthDoubleLinkH;
      s.SetVectors(x ? X : Y);
      const int32 cvt = p[2] < 0 ? -1 : x ? cvt_.VStemIndex(p[2]) : cvt_.HStemIndex(p[2]);
      if (cvt >= 0)
        s.PushWords({p[1], cvt, p[0], f.FunctionNumber(4)});
      else
        s.PushWords({p[1], p[0], f.FunctionNumber(3)});
      s.EmitByte(CALL);
      // The called function picks its anchor at run time, so reference point 0 is unknown here and
      // the next link must set it.
      s.rp0 = -1;
      break;
    }
    case kTthInterpolateH:
    case kTthInterpolateV:
      s.SetVectors(c->type == kTthInterpolateH ? X : Y);
      s.PushWords({p[0], p[1], p[2]});
      // Popped from the top: p[2] becomes reference point 1, p[1] reference point 2, and p[0] is
      // interpolated between them.
      s.Emit({SRP1, SRP2, IP});
      if (p[3] != -1) roundPoint(p[3], p[0]);
      break;
    case kTthMiddleDeltaH:
    case kTthMiddleDeltaV:
      // Emitted in command order, normally ahead of IUP, so that untouched points follow the
      // shifted one.
      CompileDelta(c, c->type == kTthMiddleDeltaH ? X : Y);
      break;
    case kTthFinalDeltaH:
    case kTthFinalDeltaV:
      // Interpolation has to be done first, so that the shift moves this point alone.
      s.EmitIUP();
      CompileDelta(c, c->type == kTthFinalDeltaH ? X : Y);
      break;
    default: break;
  }
}

void TT_PROGRAM_GENERATOR::CompileDelta(const TTH_COMMAND* c, int axis) {
  TT_INSTRUCTION_STREAM& s = glyph_;
  const int32 shift = c->p[1];
  // The same limits as in DeltaArgument, so its -1 is never written into a program.
  if (shift == 0 || shift < -8 || shift > 8) return;
  const int32 b = deltaBase;
  // Splits the sizes p[2] to p[3] by instruction, each covering 16. With base 9, sizes 20 to 30
  // become five pairs for DELTAP1 (20 to 24) and six for DELTAP2 (25 to 30).
  for (int range = 0; range < 3; ++range) {
    const int32 lowEnd = b + 16 * range, highEnd = lowEnd + 15;
    if (c->p[3] < lowEnd || c->p[2] > highEnd) continue;
    const int32 low = std::max(lowEnd, c->p[2]), high = std::min(highEnd, c->p[3]);
    if (low <= 0) continue;
    const int32 n = high - low + 1;
    s.SetVectors(axis);
    s.EmitByte(NPUSHW);
    // Two words per size and one for the pair count: at most 2 * 16 + 1 = 33, more than a PUSHW
    // opcode can carry.
    s.EmitByte(uint8(2 * n + 1));
    for (int32 ppm = low; ppm <= high; ++ppm) {
      s.EmitWord(DeltaArgument(ppm, shift, b));
      // The point is pushed after its argument because DELTAP pops the point first.
      s.EmitWord(c->p[0]);
    }
    s.EmitWord(n);
    s.EmitByte(low <= b + 15 ? DELTAP1 : low <= b + 31 ? DELTAP2 : DELTAP3);
  }
}
