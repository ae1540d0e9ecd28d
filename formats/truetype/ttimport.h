// TT_IMPORT: turns one TrueType font, read through the table object model,
// into a one-master FONT. Build reads every table, then fills the font
// information, converts every glyph, applies the character map, reads the
// kerning and, as the import flags ask, the TrueType hinting data, the
// embedded bitmaps and the tables the table model does not know.
//
// The context owns its input stream when it opened it from a path, the TTF
// object of the font and the fixed work buffers of the outline conversion.
// The FONT belongs to the caller; the context keeps no pointer to it.
//
// Work budget, linear in the file size: the tables within their own
// bounds (ttf_font.h and each table's header); one conversion per glyph,
// the points of all outlines together within kPointBudgetBase +
// kPointBudgetPerByte per 'glyf' byte (a glyph past it keeps no outline,
// reported); the character map expanded once (at most 65,536 codes of
// formats 0-6; format 12 groups sorted and disjoint, each named up to the
// glyph count); kerning pairs taken by key; bitmaps and GDEF within their
// tables' bounds; unknown tables copied once each, together no more than
// the file. What is left out is reported in `messages` (at most 200 lines).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "model/base.h"
#include "model/geometry.h"

class FONT;
class GLYPH;
class SIMPLE_ITERATOR;
class TTRECORDSOURCE;

// Import flags.
enum : uint32 {
  kTTIKeepTrueType = 0x0001,   // programs, tables, glyph records and device widths
  kTTIConvertCurves = 0x0002,  // quadratic contours to cubic curves
  kTTIReverse = 0x0004,        // reverse the order of every contour's points
  kTTIScale1000 = 0x0008,      // scale the font to 1000 units per em
  kTTIDecompose = 0x0010,      // decompose composite glyphs
  kTTIAutohint = 0x0020,       // autohint, then zones and TrueType stems
  kTTIReadBitmaps = 0x0040,    // embedded bitmaps as glyph images
  kTTIStoreTables = 0x0080,    // unknown tables as custom tables
  kTTIDropEmpty = 0x0100,      // drop empty glyphs and renumber
  kTTIQuickCheck = 0x1000,     // refuse a font of more than 1000 glyphs early
  kTTIRegisterNames = 0x8000,  // glyph names into the global name table
};

// Results of TT_IMPORT::Build.
enum : int {
  kTTImportOK = 0,
  kTTImportFailed = 1,     // no usable input, no 'head', units per em 0
  kTTImportTooMany = 2,    // quick check found more than 1000 glyphs
  kTTImportCancelled = 3,  // cancelled through the progress callback
};

// Progress callback: kind 2 sets the range (argument: two int32, 0 and the
// glyph count), kind 1 the position; a non-zero answer cancels.
using TTImportProgress = int (*)(int kind, intptr_t argument);

// Raises a TrueType contour, fed point by point, to lines and cubic curves
// on a SIMPLE_ITERATOR: each quadratic piece (implied on-curve points at the
// midpoints of consecutive off-curve points) becomes the one cubic that
// traces it exactly, its control points at one and two thirds rounded as
// ceil(x - 0.5).
class TT_POINTS_TO_CURVES {
 public:
  explicit TT_POINTS_TO_CURVES(SIMPLE_ITERATOR* sink);
  ~TT_POINTS_TO_CURVES() = default;

  void Begin(const IPOINT& p);
  void AddPoint(const IPOINT& p, int onCurve);
  void EndContour();

 private:
  void EmitTo(double ex, double ey);

  SIMPLE_ITERATOR* sink;
  double startX = 0, startY = 0;  // the contour's start point
  double curX = 0, curY = 0;      // exact current point (an implied point may be a half)
  IPOINT current;                 // the current point as written
  bool havePending = false;       // an off-curve point waits for its end
  IPOINT pending;
  bool open = false;  // a contour is started
};

class TT_IMPORT {
 public:
  static constexpr int32 kMaxPoints = 32767;
  // Outline points the glyphs of one font may bring, over the points of
  // kept components: per byte of its 'glyf' table, and over that.
  // Repeated point flags let a few hundred bytes describe 65,535 points, so
  // without a bound a small file could fill memory with outlines.
  static constexpr int64 kPointBudgetPerByte = 16;
  static constexpr int64 kPointBudgetBase = int64(1) << 22;

  TTF_FILE* file = nullptr;  // the input: ownedFile, or a stream the caller owns
  // The stream opened from a path; empty over a stream the caller owns.
  std::unique_ptr<TTF_FILE> ownedFile;
  int error = 0;  // 0 good; 1 input failed to open; 2 cancelled
  std::unique_ptr<TTF> ttf;
  double scale = 1.0;
  int32 fontOffset = 0;

  // What the import could not take, one line each (glyphs without their
  // outline, tables left out). The opening operation shows them.
  std::vector<std::string> messages;
  // Outline points still to be taken (set by Build).
  int64 pointBudget = kPointBudgetBase;
  // Threads that convert the glyphs of a large font: 0 lets the import
  // choose by the machine, 1 converts on the calling thread alone. The font
  // made is the same whatever the number.
  int32 threads = 0;

  // Over a stream the caller owns.
  explicit TT_IMPORT(TTF_FILE* input);
  // Opens the path; files under 256 KB are read into memory whole.
  explicit TT_IMPORT(const char* path);
  ~TT_IMPORT();
  TT_IMPORT(const TT_IMPORT&) = delete;
  TT_IMPORT& operator=(const TT_IMPORT&) = delete;

  // Imports the font into `font`: into a new font when it is empty (handed
  // over only when the import succeeds), else into the font it holds.
  int Build(std::unique_ptr<FONT>& font, TTImportProgress progress, uint32 flags);
  // Imports the font into a font the caller keeps (the TrueType side of a
  // font whose outlines come from elsewhere); null fails. A failed import
  // leaves the font as far as it got.
  int BuildInto(FONT* font, TTImportProgress progress, uint32 flags);
  bool GetFullName(char* buffer, int size);
  int ImportBitmaps(FONT* font, bool replace);

  // ---- Steps of Build ----
  // The glyph converted into `into` (a new one-master glyph), or into a
  // glyph of its own when none is given.
  std::unique_ptr<GLYPH> ConvertGlyph(FONT* font, TTGLYPH* glyph, uint32 flags,
                                      std::unique_ptr<GLYPH> into = nullptr);
  int CopyGlyphTTData(FONT* font, GLYPH* glyph, TTGLYPH* source, uint32 flags);
  void ImportDeviceWidths(FONT* font, uint32 flags);
  void ImportFontInfo(FONT* font, uint32 flags);
  void ImportHintingData(FONT* font);
  void ImportCustomTables(FONT* font);
  void ImportCharacterMap(FONT* font, uint32 flags);
  void ImportKerning(FONT* font);
  void ImportEmbeddedBitmaps(FONT* font);
  void DropEmptyGlyphs(FONT* font);
  // The font's code page (its chart selection, an index into the loaded
  // code pages, -1 for none): "MS Windows Symbol" for a symbol font,
  // "MacOS Roman" when the character map was Macintosh or missing, else the
  // first loaded code page. Runs after the character map.
  void ImportCodePage(FONT* font);
  // The number of glyphs that the 'post' table names.
  int32 PostNameCount(int32 glyphs);

  // Values the character map step takes from the information step.
  int32 defaultCharCode = 0;  // OS/2 usDefaultChar (version > 1), 0 for none
  bool macintoshMap = false;  // the character map came from a Macintosh subtable, or none

 private:
  // The working room of one glyph conversion: the outline of a glyph
  // decoded on demand; the points and contour ends of a glyph that keeps
  // its own lists, placed and scaled; the spare buffer that rotates a
  // contour. Each thread that converts glyphs has its own.
  struct GLYPHWORK {
    TTOutline outline;
    std::vector<TTPoint> points;
    std::vector<uint16> ends;
    std::vector<TTPoint> spare;
    // On a helper thread the glyph's lines are kept here instead of going
    // to the messages, and the font's point budget is left to the calling
    // thread: the points the glyph asked for (-1: it asked for none), how
    // many lines came before it asked, and whether it took them.
    bool deferred = false;
    const std::vector<uint8>* kinds = nullptr;  // see CanKeepComponents
    std::vector<std::string> lines;
    int32 askedPoints = -1;
    size_t linesBeforeAsk = 0;
    bool tookPoints = false;
    // The record source this work's records take (recordSource when null):
    // a thread of its own has a source of its own over the same bytes, so
    // that the records it makes count their holders on a counter no other
    // thread writes.
    std::shared_ptr<const TTRECORDSOURCE> source;

    void AllocateBuffers();
  };
  GLYPHWORK work;
  // What the glyph records of this import fill their lists from while the
  // 'glyf' table's bytes are in memory (kTTIKeepTrueType): those bytes,
  // shared with the table; null otherwise.
  std::shared_ptr<const TTRECORDSOURCE> recordSource;
  const uint8* recordBytes = nullptr;  // the source's bytes

  std::unique_ptr<GLYPH> Convert(GLYPHWORK& w, TTGLYPH* glyph, uint32 flags,
                                 std::unique_ptr<GLYPH> into);
  // The glyphs of the font converted on `threads` threads, handed to the
  // font in order; false when cancelled.
  bool ConvertGlyphsInParallel(FONT* font, glyfTABLE* glyf, int32 count, int32 named,
                               TTImportProgress progress, uint32 flags, int32 threads);
  // What the glyph loop does with a converted glyph: its name, its hints
  // and node flags; then the font takes it.
  // A glyph that a helper thread named already (PostGlyphName) keeps its
  // name: nameSet.
  void FinishGlyph(FONT* font, TTGLYPH* source, int32 i, int32 named, uint32 flags,
                   std::unique_ptr<GLYPH> glyph, bool nameSet = false);
  // The name of glyph i that the 'post' table gives (empty: none, the
  // glyph left unnamed): true when the table names it, false when the
  // glyph takes the font's default name instead.
  static bool PostGlyphName(const TTGLYPH* source, int32 i, int32 named, std::string& name);
  void Report(GLYPHWORK& w, const std::string& line);
  // The line of a glyph that the point budget leaves without its outline.
  static std::string PointBudgetLine(int32 index);
  void Report(const std::string& line);
  // Normalises the contours of the points (with room for one more) and
  // their contour ends in place; returns the point count.
  static int32 NormaliseContours(GLYPHWORK& w, TTPoint* pts, uint16* ends, int32 pointCount,
                                 int32 contourCount);
  static void EmitContours(GLYPH* glyph, const TTPoint* pts, const uint16* ends,
                           int32 pointCount, int32 contourCount, uint32 flags);
  // The glyph's TrueType record from its values and the lists given.
  static void CopyTTData(GLYPH* glyph, const TTGLYPH* source, const std::vector<TTPoint>& pts,
                         const std::vector<uint16>& contourEnds,
                         const std::vector<uint8>& program);
  // The same for a simple glyph just decoded from the table's bytes in
  // memory into the lists given (only their contour count is read): the
  // record's lists are decoded again from recordSource when first asked
  // for. False, with nothing made, when the glyph's bytes are not the
  // source's.
  bool BindTTDataToSource(const GLYPHWORK& w, GLYPH* glyph, const TTGLYPH* source,
                          const std::vector<uint16>& contourEnds) const;
  // The record source over the table's bytes in memory, or null.
  static std::shared_ptr<const TTRECORDSOURCE> MakeRecordSource(const glyfTABLE* table);
  void KeepComponents(GLYPH* glyph, TTGLYPH* source, glyfTABLE* table);
  // kinds, when given, holds each glyph's kind as it was before any glyph
  // was converted (a composite that could not keep its components becomes
  // simple); null reads the records' own.
  static bool CanKeepComponents(const TTGLYPH* source, const glyfTABLE* table,
                                const std::vector<uint8>* kinds);
  // Whether a composite keeps its components, placed by their coordinates
  // alone, over glyphs that are not composites: converting it reads nothing
  // of another glyph's record. The composite is decoded to see; one that
  // does not convert alone gives its data up again, one that does keeps it
  // for its conversion (the caller gives it up after).
  static bool KeepsComponentsAlone(TTGLYPH* source, const glyfTABLE* table,
                                   const std::vector<uint8>& kinds, uint32 flags);
  static bool Decompose(TTGLYPH* source);
};

// A table of the font that was read without error, else null.
TTF_TABLE* TTImportTable(TTF* ttf, int32 kind);
inline TTF_TABLE* TTImportTable(const std::unique_ptr<TTF>& ttf, int32 kind) {
  return TTImportTable(ttf.get(), kind);
}

// The name rules of the import for a 'post' name: the 21 characters that
// are no good in a glyph name become '_', and a leading digit gets '_' put
// in front.
std::string TTImportCleanName(const char* name);
