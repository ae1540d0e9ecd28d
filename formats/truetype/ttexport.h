// TrueType generation: TT_EXPORT builds a whole TrueType font file from a
// font of the model. The glyphs are converted one by one into the 'glyf'
// table (ttexport_glyph.cpp), the character map (ttexport_cmap.cpp), the
// names and font-wide metrics (ttexport_names.cpp) and the kerning and extra
// tables (ttexport_extra.cpp) follow, then the TTF container writes the file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "model/base.h"
#include "model/exarray.h"
#include "model/exportsettings.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "platform/atomicfile.h"

class FONT;
class GLYPH;
class TTGLYPHDATA;
class TTH_INTERPRETER;
class TT_PROGRAM_GENERATOR;
struct FEATURE_COMPILER_NAME;

// The sink of the outline walk that writes TrueType contours straight into
// a TTGLYPH: on-curve points for move, line and curve ends, the control
// point (and, when the spline ends on a node, its end) for each quadratic
// spline. A contour reaches the glyph at EndContour when it has two points
// or more; a contour that would take the glyph past the 65535 points a
// TrueType glyph can number is refused (glyph error 3).
class TT_EXPORT_ITERATOR final : public CONTOUR_ITERATOR {
 public:
  // Room for the points of most contours; longer ones grow by as much again.
  static constexpr int32 kReservedPoints = 256;

  TTGLYPH* target = nullptr;  // not owned
  EXARRAY<TTPoint> buffer;    // the points of the current contour

  explicit TT_EXPORT_ITERATOR(TTGLYPH* glyph);
  ~TT_EXPORT_ITERATOR();
  // The sink writes into another glyph, keeping its buffer.
  void Restart(TTGLYPH* glyph) {
    target = glyph;
    buffer.count = 0;
  }
  TT_EXPORT_ITERATOR(const TT_EXPORT_ITERATOR&) = delete;
  TT_EXPORT_ITERATOR& operator=(const TT_EXPORT_ITERATOR&) = delete;

  void Begin() override {}
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override { return 0; }

  // The contours of master 0 of an outline without cubic curves, as the
  // outline walk gives them, read straight from its nodes: a quadratic
  // spline's implied on-curve points are not stored, so every move, line
  // and off-curve node gives its own point, in order. skipOpen leaves out
  // the open contours.
  void AddQuadraticOutline(const CONTOUR& outline, bool skipOpen);

 private:
  void AddPoint(int32 x, int32 y, bool onCurve) {
    TTPoint p;
    p.flags = onCurve ? TTPT_ON_CURVE : 0;
    // Coordinates keep their low 16 bits.
    p.x = static_cast<int16>(static_cast<uint16>(x));
    p.y = static_cast<int16>(static_cast<uint16>(y));
    if (buffer.count < buffer.capacity)  // the reserved room
      buffer.items[buffer.count++] = p;
    else
      GrowAndAdd(p);
  }
  void GrowAndAdd(const TTPoint& p);
};

// Flags of TT_EXPORT::Export.
enum : uint32 {
  TTE_UNICODE = 0x2,              // glyphs' Unicode values are the base of the character map
  TTE_CODEPAGE_ONLY = 0x4,        // the export setting's code page subset bit; no effect here
  TTE_CODEPAGE_SUBSET = 0x8,      // a 256-glyph code page subset (glyph list and code page table)
  TTE_UNENCODED_UNMAPPED = 0x10,  // the "MapUnencodedGlyphs" option is off; no effect here
  TTE_HINT = 0x100,               // produce TrueType programs and instructions
  TTE_KEEP = 0x200,               // keep the TrueType data glyphs carry
  TTE_VISUAL = 0x400,             // compile visual hinting programs
  TTE_AUTOHINT = 0x800,           // autohint unhinted glyphs
  TTE_PREVIEW = 0x1000,           // preview font of the TrueType hinting tool
  TTE_MAC_FROM_TABLE = 0x2000,    // the Mac (1, 0) map comes from a code page table
  TTE_NO_REORDER = 0x4000,        // keep the font's glyph order
  TTE_BITMAPS = 0x8000,           // write embedded bitmaps
  TTE_COPY_HDMX = 0x10000,        // composites take the device widths of their first component
  TTE_CUSTOM_TABLES = 0x20000,    // write the font's stored custom tables
  TTE_SLANT = 0x40000,            // slant every glyph by the font's slant angle
  TTE_SKIP_OPEN = 0x80000,        // leave out open contours
  TTE_DEVICE_PROGRAM = 0x100000,  // an external device-metrics program runs afterwards
  TTE_HINTING_FLAGS = TTE_HINT | TTE_KEEP | TTE_VISUAL | TTE_AUTOHINT,
};

// Results of TT_EXPORT::Export (the builder's error field).
enum : int32 {
  TTEXPORT_OK = 0,
  TTEXPORT_OPEN_FAILED = 1,     // the output file could not be opened
  TTEXPORT_CANCELLED = 2,       // the progress callback asked to stop
  TTEXPORT_TOO_MANY_GLYPHS = 3,  // 6400 glyphs or more outside preview mode
  TTEXPORT_WRITE_FAILED = 4,    // a table or the stream failed; see writeError
  // The feature compiler stopped on the font's feature text: the font would
  // lose its GSUB and GPOS, so nothing is written (see featureErrors).
  TTEXPORT_FEATURES_FAILED = 5,
};

// Fonts of this many glyphs or more are not generated (preview fonts aside).
constexpr int32 kTTExportGlyphLimit = 6400;

// What the last Export left out or could not do, for the caller's messages.
enum : uint32 {
  TTE_NOTE_FEATURES_SKIPPED = 0x1,  // feature definitions were not compiled into GSUB/GPOS
  TTE_NOTE_VDMX_NEW = 0x4,          // 'VDMX' was computed from the Windows metrics
  TTE_NOTE_VDMX_STORED = 0x8,       // 'VDMX' holds the font's stored records unchanged
};

// The linear device width of an advance at a size: ((U / 2 + A p 64) / U
// + 32) / 64 in integers, held within a byte.
uint8 TTLinearWidth(int32 advance, int32 ppem, int32 unitsPerEm);

class TT_EXPORT {
 public:
  TTF_FILE* file = nullptr;
  int32 error = TTEXPORT_OK;
  double scale = 1.0;
  int32 outputCount = 0;
  std::vector<int32> outputToSource;
  std::vector<int32> sourceToOutput;
  uint32 flags = 0;
  uint8 deviceSizeCount = 0;
  const uint8* deviceSizes = nullptr;  // not owned
  // The TrueType error of the table or stream that failed (error 4).
  int32 writeError = 0;
  // TTE_NOTE_* bits of the last Export.
  uint32 notes = 0;
  // The feature compiler's lines of the last Export ("[ERROR] ..." and so
  // on, at most 255 characters each), for the caller's output; lines that
  // outputLine took are not kept here.
  std::vector<std::string> messages;
  // The compiler's error and fatal lines of the last Export (whether or not
  // outputLine took them), for the caller's reason of a failed generation.
  std::vector<std::string> featureErrors;
  // The late-bound slots of every export.
  struct HOOKS {
    // Set by a program with an output panel: shows a line there and
    // answers true, or false when no panel is there (then the line is kept
    // in messages). Unset: every line is kept in messages.
    std::function<bool(const char* line)> outputLine;
  };
  static HOOKS& Hooks();
  // The threads that convert and hint the glyphs of one Export, this one
  // among them: 0 as many as the machine runs at once, 1 this thread
  // alone. The font is the same whatever the number.
  int glyphThreads = 0;
  // When set, Export fills it with the box of master 0 of the own points of
  // each source glyph whose outline the conversion walked as it is, by
  // source index (none for the others): the font's bounding box takes
  // them in place of a walk of its own.
  std::vector<std::optional<SRECT>>* measuredBoxes = nullptr;
  // The settings and options a caller decided for the whole generation
  // (not owned; both set or neither): Export then reads these rather than
  // picking the font's own or the program's options itself.
  const EXPORTSETTINGS* settings = nullptr;
  const OPTIONS* options = nullptr;

  // Over an open stream that the builder does not own (error 1 when it
  // failed to open).
  explicit TT_EXPORT(TTF_FILE* stream);
  // Over a file of its own (ATOMICFILE): the font replaces the target only
  // when it is complete; an error or a cancel leaves the target as it was.
  explicit TT_EXPORT(const char* path);
  ~TT_EXPORT();
  TT_EXPORT(const TT_EXPORT&) = delete;
  TT_EXPORT& operator=(const TT_EXPORT&) = delete;

  // Builds and writes the font; returns the error. codepage: 256 Unicode
  // values (0xFFFF unused) with TTE_CODEPAGE_SUBSET; glyphList: a count and
  // that many source glyph indices, in output order.
  int32 Export(FONT* font, TTProgress progress, uint32 exportFlags, const uint16* codepage,
               const int32* glyphList);

  // One glyph of the font into an output glyph, returned (null when out is
  // null); the glyph is changed (scaled) on the way, so callers pass a copy.
  TTGLYPH* ConvertGlyph(TTF* ttf, GLYPH* glyph, const FONT* font, TTGLYPH* out);
  // The same into a new output glyph.
  std::unique_ptr<TTGLYPH> ConvertGlyph(TTF* ttf, GLYPH* glyph, const FONT* font);

  // The option "Map symbol fonts to 1252 codepage on import and export":
  // no profile key, off unless set while the program runs.
  static bool mapSymbolTo1252;

  // Work data of one Export (formats/truetype/ttexport_work.h).
  struct WORK;
  // The glyphs on their way to the output, and the threads that convert
  // and hint them (ttexport_glyphqueue.h).
  class GLYPH_QUEUE;

 private:
  std::unique_ptr<ATOMICFILE> own;  // the file of its own, until it is committed
  // The stream over the file of its own; empty over a borrowed stream.
  std::unique_ptr<TTF_FILE> ownedFile;
  // The outline sink of ConvertGlyph, made on first use and kept for the
  // glyphs after it.
  std::unique_ptr<TT_EXPORT_ITERATOR> outlineSink;

  int32 SourceOf(int32 output) const;
  int32 OutputOf(int32 source) const;
  void BuildCodeMap(WORK& w);
  void BuildGlyphOrder(WORK& w, const int32* glyphList);
  void ConvertGlyphs(WORK& w);
  // ConvertGlyph through the given outline sink (made on first use).
  // measure false leaves the output glyph's bounds to the caller (the
  // generation measures every glyph once they are all converted), unless
  // its vertical metrics need them.
  TTGLYPH* ConvertGlyph(std::unique_ptr<TT_EXPORT_ITERATOR>& sink, GLYPH* glyph, const FONT* font,
                        TTGLYPH* out, bool measure = true) const;
  // The conversion itself, reading `from`: its stored record is `stored`
  // (null to convert its outline) and its name in 'post' `name`. `scaled`
  // is `from` when the scale may change it, null when the scale is 1;
  // quadratic says the outline is known to have no cubic curves.
  TTGLYPH* WriteGlyph(std::unique_ptr<TT_EXPORT_ITERATOR>& sink, const GLYPH& from, GLYPH* scaled,
                      const TTGLYPHDATA* stored, const char* name, const FONT* font, TTGLYPH* out,
                      bool measure, bool quadratic = false) const;
  // The steps of one glyph that change only its copy and write only its own
  // output glyph and places in the work data: slant, kept data, curves and
  // directions, open contours, the name an unnamed glyph takes (name, empty
  // for none), the conversion and the linear device widths. Returns the
  // copy's direction as InstructGlyph takes it.
  int ConvertCopy(WORK& w, std::unique_ptr<TT_EXPORT_ITERATOR>& sink, const GLYPH* source,
                  GLYPH* copy, const std::string& name, int32 output, TTGLYPH* out) const;
  // What ConvertCopy gives for a glyph that none of its steps would
  // change, read from the glyph of the font without a copy of it: true
  // when the glyph is such a one and was written, false (nothing done)
  // when it needs its copy. Only for glyphs the generation does not hint.
  bool ConvertUnchanged(WORK& w, std::unique_ptr<TT_EXPORT_ITERATOR>& sink, const GLYPH* source,
                        const std::string& name, int32 output, TTGLYPH* out) const;
  void SecondPass(WORK& w);
  // TrueType programs and device metrics (ttexport_hint.cpp).
  void SettleHinting(WORK& w);
  void WriteFontPrograms(WORK& w);
  void GenerateFontPrograms(WORK& w);
  // Instructions of one glyph with the interpreter and generator of the
  // thread that runs it. advance: the source glyph's advance in output
  // units, none without a source glyph; clockwise: the copy's direction
  // when the conversion found it and left the outline as it was (1 or 0),
  // else -1. False when the program is longer than a glyph can hold. Reads
  // the work data and writes only the output glyph's own places in it.
  bool InstructGlyph(WORK& w, TTH_INTERPRETER& in, TT_PROGRAM_GENERATOR& gen,
                     std::optional<int32> advance, GLYPH* copy, int32 output, TTGLYPH* out,
                     int clockwise) const;
  void PrepareDeviceTables(WORK& w);
  void DeviceWidths(WORK& w, const GLYPH* source, const GLYPH* copy, int32 output) const;
  void CompositeWidths(WORK& w, int32 output);
  void FinishDeviceTables(WORK& w);
  void WriteVDMX(WORK& w);
  void WriteNames(WORK& w);
  void WriteFontMetrics(WORK& w);
  void WriteCharacterMap(WORK& w);
  void WriteCodePageRanges(WORK& w);
  void FinishOS2(WORK& w);
  void WriteKerning(WORK& w);
  void WriteLayout(WORK& w);
  // Compiles a feature text against the output glyphs (or, with
  // fontOrder, the font's own order); false on a failure (messages reach
  // `messages` when withMessages).
  bool CompileFeatures(WORK& w, const std::string& text, bool withMessages,
                       std::vector<uint8>* gsub, std::vector<uint8>* gpos, int32* maxContext,
                       bool fontOrder = false, std::vector<uint8>* gdef = nullptr,
                       std::vector<FEATURE_COMPILER_NAME>* names = nullptr);
  // The lines of the font's classes put before the definitions in the text
  // WriteLayout compiles: its messages name the definitions' lines.
  int32 featurePrefixLines = 0;
  void WriteCustomTables(WORK& w);
  void WriteBitmaps(WORK& w, int32 output);
  void FinishFile(bool complete);
};
