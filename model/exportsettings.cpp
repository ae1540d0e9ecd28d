/*
 * Saves and restores two records, the export settings and the chart state, as runs of tag bytes
 * followed by integers. For the settings, one table ties each tag to a field's offset and storage
 * kind, and both Write and Read walk it, so a field added there is handled in both directions. The
 * readers store values into the object as they arrive, and a field whose tag is absent keeps what
 * it held before. Both stop at the first tag they don't know, which is also how the end tag works.
 */
#include "model/exportsettings.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/binio.h"
#include "model/bytestream.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/options.h"

namespace {

// How the field is stored in memory: int32, double, int16 or uint16. In the stream each kind takes
// the same single integer.
enum class Kind : uint8 { Int, Real, Short, Word };

struct Entry {
  // Must be unique and differ from 46, 47 and 100, which Read and Write use outside the table.
  uint8 tag;
  // Must match the field's declared type: the memcpy calls trust it, and Int on a 16-bit field
  // would overwrite its neighbour.
  Kind kind;
  size_t offset;
};

#define E(tag, kind, field) {tag, Kind::kind, offsetof(EXPORTSETTINGS, field)}

// In the order the body is written.
const Entry kEntries[] = {
    E(1, Int, FitAscender),
    E(2, Int, FitDescender),
    E(3, Int, AutoMetricsLeft),
    E(4, Int, AutoMetricsRight),
    E(5, Int, AutoMetricsClose),
    E(6, Int, AutohintingMinHLen),
    E(7, Int, AutohintingMinVLen),
    E(8, Int, AutohintingMinHWidth),
    E(9, Int, AutohintingMinVWidth),
    E(10, Int, AutohintingMaxHWidth),
    E(11, Int, AutohintingMaxVWidth),
    E(12, Real, AutohintingHRatio),
    E(13, Real, AutohintingVRatio),
    E(14, Short, DuplicateX),
    E(114, Short, DuplicateY),
    E(15, Short, PasteX),
    E(115, Short, PasteY),
    E(16, Int, TTEFontNames),
    E(17, Int, TTECmap10),
    E(18, Word, TTEExportUnicode),
    E(19, Int, TTEheadBBoxSavings),
    E(20, Int, TTHHintingOptions),
    E(21, Int, TTEHint),
    E(22, Int, TTEAutohint),
    E(23, Int, TTEKeep),
    E(24, Int, TTEVisual),
    E(25, Int, TTEApplyBBoxSavings),
    E(26, Int, TTEAutoWinAscDesc),
    E(27, Int, TTEAddCharacters),
    E(28, Int, TTEWriteBitmaps),
    E(29, Int, CopyHDMXData),
    E(30, Int, TTENoReorder),
    E(44, Int, TTESubrize),
    E(31, Int, TTEExportOT),
    E(32, Int, TTEExportVOLT),
    E(33, Int, TTEWriteKernFeature),
    E(42, Int, OTWriteGDEF),
    E(34, Int, T1Terminal),
    E(35, Int, T1PFM),
    E(36, Int, T1AFM),
    E(37, Int, T1Autohint),
    E(38, Int, T1Unicode),
    E(39, Int, OptimizeAlign),
    E(40, Int, OptimizeReduce),
    E(41, Int, T1Encoding),
    E(43, Int, T1UseOS2),
    E(45, Int, T1Sort),
};

#undef E

// The ratios are written truncated under tags 12 and 13, which every reader
// of the body knows. Their exact values follow under tags of their own, after
// all the others, so that a reader that stops at the first tag it does not
// know has read everything it understands: the double's 64 bits as two
// integers, high word first.
constexpr uint8 kExactHRatio = 46;
constexpr uint8 kExactVRatio = 47;
constexpr uint8 kEnd = 100;

// Drops the fraction toward zero (2.75 gives 2, -2.75 gives -2) and clamps to the int32 range,
// since casting a double outside it is undefined. The first test is negated because comparisons
// with NaN are false, which sends NaN to INT32_MIN.
int32 Truncate(double v) {
  double t = std::trunc(v);
  if (!(t >= -2147483648.0)) return INT32_MIN;  // also NaN
  if (t > 2147483647.0) return INT32_MAX;
  return static_cast<int32>(t);
}

void PutExact(BYTESTREAM& s, uint8 tag, double v) {
  const uint64 bits = DoubleBits(v);
  s.PutByte(tag);
  s.PutInt(static_cast<int32>(static_cast<uint32>(bits >> 32)));
  s.PutInt(static_cast<int32>(static_cast<uint32>(bits)));
}

double GetExact(BYTESTREAM& s) {
  uint64 hi = static_cast<uint32>(s.GetInt());
  // The cast to uint32 stops sign extension: a low word of 0x80000000 is read as a negative
  // integer and would otherwise fill the high half with ones.
  uint64 lo = static_cast<uint32>(s.GetInt());
  return DoubleFromBits((hi << 32) | lo);
}

}  // namespace

EXPORTSETTINGS::EXPORTSETTINGS() {
  DuplicateX = DuplicateY = PasteX = PasteY = 0;
  // SetDefaults leaves this field alone, so a later call to it keeps the current value.
  FitDescender = -400;
  SetDefaults();
}

void EXPORTSETTINGS::SetDefaults() {
  FitAscender = 1000;
  AutoMetricsLeft = 30;
  AutoMetricsRight = 30;
  AutoMetricsClose = 10;
  AutohintingMinHLen = 70;
  AutohintingMinVLen = 70;
  AutohintingMinHWidth = 20;
  AutohintingMinVWidth = 20;
  AutohintingMaxHWidth = 200;
  AutohintingMaxVWidth = 200;
  AutohintingHRatio = 2.0;
  AutohintingVRatio = 2.0;
  DuplicateX = DuplicateY = PasteX = PasteY = 100;
  TTEFontNames = 0;
  TTECmap10 = 0;
  TTEExportUnicode = 1;
  TTEheadBBoxSavings = 64;
  TTHHintingOptions = 0xFF07;
  T1Encoding = 2;
  TTEHint = 1;
  TTEAutohint = 1;
  TTEKeep = 1;
  TTEVisual = 1;
  TTEApplyBBoxSavings = 1;
  TTEAutoWinAscDesc = 1;
  TTEAddCharacters = 1;
  TTEWriteBitmaps = 1;
  CopyHDMXData = 0;
  TTENoReorder = 0;
  TTESubrize = 1;
  TTEExportOT = 1;
  TTEExportVOLT = 0;
  TTEWriteKernFeature = 1;
  OTWriteGDEF = 1;
  T1Terminal = 0;
  T1PFM = 1;
  T1AFM = 1;
  T1Autohint = 1;
  T1Sort = 1;
  T1Unicode = 1;
  T1UseOS2 = 1;
  OptimizeAlign = 2;
  OptimizeReduce = 2;
}

void EXPORTSETTINGS::FromOptions(const OPTIONS& o) { *this = o.exportSettings; }

bool EXPORTSETTINGS::Write(BYTESTREAM& s) const {
  const char* base = reinterpret_cast<const char*>(this);
  for (const Entry& e : kEntries) {
    int32 v = 0;
    switch (e.kind) {
      case Kind::Int: std::memcpy(&v, base + e.offset, sizeof v); break;
      case Kind::Real: {
        double d;
        std::memcpy(&d, base + e.offset, sizeof d);
        // A ratio of 2.75 goes out as 2 here and in full under its exact tag after the loop.
        v = Truncate(d);
        break;
      }
      case Kind::Short: {
        int16 h;
        std::memcpy(&h, base + e.offset, sizeof h);
        v = h;
        break;
      }
      case Kind::Word: {
        uint16 w;
        std::memcpy(&w, base + e.offset, sizeof w);
        v = w;
        break;
      }
    }
    s.PutByte(e.tag);
    s.PutInt(v);
  }
  PutExact(s, kExactHRatio, AutohintingHRatio);
  PutExact(s, kExactVRatio, AutohintingVRatio);
  s.PutByte(kEnd);
  return !s.Overrun();
}

// False means the stream ran out; fields read before that point keep their new values.
bool EXPORTSETTINGS::Read(BYTESTREAM& s) {
  char* base = reinterpret_cast<char*>(this);
  for (;;) {
    uint8 tag = s.GetByte();
    if (s.Overrun()) return false;
    // These tags come after 12 and 13, so the exact value replaces the truncated one; in a body
    // without them the whole number stays.
    if (tag == kExactHRatio || tag == kExactVRatio) {
      double v = GetExact(s);
      if (s.Overrun()) return false;
      (tag == kExactHRatio ? AutohintingHRatio : AutohintingVRatio) = v;
      continue;
    }
    const Entry* entry = nullptr;
    for (const Entry& e : kEntries)
      if (e.tag == tag) entry = &e;
    // The stream is left just past this tag byte, with nothing after it consumed.
    if (!entry) return true;  // the end byte, or a tag of a later program
    int32 v = s.GetInt();
    if (s.Overrun()) return false;
    switch (entry->kind) {
      case Kind::Int: std::memcpy(base + entry->offset, &v, sizeof v); break;
      case Kind::Real: {
        double d = v;
        std::memcpy(base + entry->offset, &d, sizeof d);
        break;
      }
      case Kind::Short:
      case Kind::Word: {
        // The low 16 bits serve both signed and unsigned fields: -1 becomes 0xFFFF, which an int16
        // field reads back as -1.
        uint16 w = static_cast<uint16>(v);
        std::memcpy(base + entry->offset, &w, sizeof w);
        break;
      }
    }
  }
}

// ---- CHARTSTATE ----

namespace {

// The chart state record: tagged integers, ended by tag 0.
enum : uint8 {
  // Tags 1 to 4 must stay contiguous, because Read recognises them by a range test and treats the
  // last as its default case.
  kChartEnd = 0,
  kChartFlags = 1,
  kChartCodepages = 2,
  kChartEncodings = 3,
  kChartSelection = 4,
};

}  // namespace

bool CHARTSTATE::Write(BYTESTREAM& s) const {
  s.PutByte(kChartFlags);
  s.PutInt(flags);
  s.PutByte(kChartCodepages);
  s.PutInt(codepageCount);
  s.PutByte(kChartEncodings);
  s.PutInt(encodingCount);
  s.PutByte(kChartSelection);
  s.PutInt(selection);
  s.PutByte(kChartEnd);
  return !s.Overrun();
}

bool CHARTSTATE::Read(BYTESTREAM& s) {
  for (;;) {
    uint8 tag = s.GetByte();
    if (s.Overrun()) return false;
    if (tag < kChartFlags || tag > kChartSelection) return true;
    int32 v = s.GetInt();
    if (s.Overrun()) return false;
    switch (tag) {
      case kChartFlags: flags = static_cast<uint16>(v); break;
      case kChartCodepages: codepageCount = v; break;
      case kChartEncodings: encodingCount = v; break;
      default: selection = v; break;
    }
  }
}

// Compares only the sizes stored with the state against those of the present catalogues, not their
// contents.
bool CHARTSTATE::IsCurrent() const {
  return encodingCount == ENCODINGLIST::Count() && codepageCount == CodepageCount();
}

// Gives 1 without the Unicode chart, whatever the codepage test would say; with it, 3 for a
// codepage chart and 2 otherwise.
int CHARTSTATE::ChartMode() const {
  if (!IsUnicodeChart()) return 1;
  return IsCodepageChart() ? 3 : 2;
}
