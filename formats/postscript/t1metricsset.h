// The metrics files that travel with a Type 1 font (AFM with INF, PFM, and
// MMM for multiple-master fonts): which of them are written beside a
// generated font (FONT::SaveMetricsFiles), which are read when a Type 1 font
// is opened (FONT::LoadMetricsFiles), how a metrics record is applied to a
// font (FONT::ApplyMetrics) and how well it fits one
// (FONTMETRICS::CompareWithFont). The FONT and FONTMETRICS members are
// declared with their classes.
//
// Work budget: each file is read by its own reader within that reader's
// bound (afm.h, pfm.h, inf.h, mmm.h); applying a record matches glyphs and
// entries by name through a hash index, once each, and sets each glyph's
// kerning pairs by key in one pass (GLYPH::SetKernings): linear in the
// glyphs, entries and pairs.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/font.h"
#include "model/fontmetrics.h"

class FONT;
class FONTMETRICS;
class WEIGHTVECTOR;

// The metrics record of the font at the weights, as the metrics files get
// it: the menu and font names (with the instance's name for instanceNames
// in a font of several masters) and the underline in 1000 units per em.
std::unique_ptr<FONTMETRICS> MakeMetricsRecord(FONT* font, const WEIGHTVECTOR* weights,
                                               bool instanceNames);

// Flags of FONT::SaveMetricsFiles; the low 16 bits go on to the writers.
enum : uint32 {
  kSaveMetricsWriterBits = 0xFFFF,
  kSaveMetricsPFM = 0x10000,           // the PFM file
  kSaveMetricsAFM = 0x20000,           // the AFM file, then the INF file
  kSaveMetricsSingleMaster = 0x40000,  // never an MMM file
  kSaveMetricsConverter = 0x1000000,   // added by the font converter; read by none
  kSaveMetricsUpperCase = 0x2000000,   // ".AFM", ".INF", ".PFM", ".MMM" (beside "NAME.PFB")
};

// Flags of FONT::ApplyMetrics (the low 16 bits).
enum : uint32 {
  kApplyFlagBits = 0xFFFF,
  kApplyWidthsAll = 0x0001,
  kApplyWidthsSmaller = 0x0002,   // where the file's width is smaller
  kApplyWidthsLarger = 0x0004,    // where the file's width is larger
  kApplyWidthsClose = 0x0008,     // where the relative difference is within the fraction
  kApplyKerningReplace = 0x0010,  // the master's kerning goes first
  kApplyKerningAdd = 0x0020,
  kApplyKerningPlaceholder = 0x0040,  // pairs added with 32767, to be autokerned
  kApplyDimensions = 0x0100,          // further information and the master's dimensions
  kApplyNames = 0x0200,               // names and font information
};

// The comparison of a metrics record with a font, for the import report.
struct METRICSSTATS {
  int32 total = 0;           // glyph entries of the record
  int32 matched = 0;         // of them found in the font by name
  double compatibility = 0;  // 0 to 1
  int32 averageDifference = 0;
  int32 wider = 0;     // wider in the record
  int32 narrower = 0;  // narrower in the record
  int32 equal = 0;
  int32 knownPairs = 0;  // pairs whose two glyphs the font has
  int32 newPairs = 0;    // of them, pairs the font does not have yet

  void Clear() { *this = METRICSSTATS(); }
};

// Shared by the metrics readers and writers.
namespace metricsfile {

// The whole file, when it exists, can be read and holds 1 to maxSize bytes.
bool ReadWhole(const std::string& path, size_t maxSize, std::vector<uint8>* out);
// At most n characters of text; when it holds n characters or more, the
// first n are cut at their last blank or period (which goes too), when
// there is one.
std::string CutCopyright(const char* text, size_t n);
// The first of the texts that is set, else "Untitled"; at most maxLength
// characters of it.
std::string FirstSet(std::initializer_list<const char*> texts, size_t maxLength);
// Whether the files describe the font as standard-encoded: the low two bits
// of the writer flags force it on (1), leave it to the font's encoding
// (2: numbers 1 and 2 are the standard ones) or force it off (0, 3).
enum : int {
  kMetricsEncodingBits = 3,     // the low two bits of the writer flags
  kMetricsStandardOff = 0,
  kMetricsStandardOn = 1,
  kMetricsStandardByFont = 2,
};
bool StandardEncoded(int flags, int encodingNumber);
// The lowest and highest of the codes 0-255 that have a glyph in byCode
// (-1 for none); first 255 and last 0 when none has.
void CodeRange(const std::vector<int32>& byCode, int32* first, int32* last);

}  // namespace metricsfile

// The metrics files beside a generated Type 1 font (flags: t1metricsset.h;
// path null: the font's own file name; master -1: the current instance).
int SaveMetricsFiles(FONT* font, const char* path, uint32 flags, int master);

// Reads the metrics files beside the font file and applies them to the
// master (-1: automatic); -1 when there is none.
int LoadMetricsFiles(FONT* font, const char* path, int master);

// Applies a metrics record under the flags (t1metricsset.h); 0 when
// nothing was asked for, else 1.
int ApplyMetrics(FONT* font, const FONTMETRICS* record, uint32 flags, double fraction, int master);

// How well the record fits the font's master (formats/postscript/
// t1metricsset.cpp); stats is cleared first.
void CompareWithFont(const FONTMETRICS* metrics, const FONT* font, int master, METRICSSTATS* stats);
