// The hinting interpreter: a glyph's hinting commands run at one size over
// the glyph's points (and its two phantom points), the font's alignment
// zones (with their zone deltas) and its TrueType stems, the way the
// generated instructions will run in a rasteriser. It also checks, orders
// and stores programs, writes and reads them as text and moves them into
// another font's zones and stems.
//
// Every read of a point, zone or stem goes through a bounds-checked
// accessor: a number from a damaged program never grows a list, and a
// command whose point lies outside the point list does nothing.
#pragma once

#include <vector>

#include "hinting/tthpoint.h"
#include "model/glyphhints.h"
#include "model/tthcommand.h"

class FONT;
class GLYPH;
class IMAGE;
struct IRECT;
struct TTINFO_STEMRECORD;
template <typename T>
class EXARRAY;

// Problem messages of a checked or sorted program.
enum : int32 {
  kTthProblemAligned = 57645,
  kTthProblemLinkBase = 57646,
  kTthProblemDoubleLink = 57647,
  kTthProblemLoop = 57648,
  kTthProblemLinkDestination = 57649,
};

struct TTH_PROBLEM {
  int32 message = 0;
  int32 command = 0;
  int32 direction = 0;
};

// Base of the executable command kinds.
class TTH_BASIC_COMMAND : public TTH_COMMAND {
 public:
  // How many leading parameters are point numbers.
  virtual int PointParameters() const = 0;
  void OffsetPoints(int d) override {
    for (int i = 0; i < PointParameters(); ++i) p[i] += d;
  }
  int IsVertical() const override { return !IsHorizontal(); }
  const TTH_BASIC_COMMAND* Executable() const override { return this; }
  // Drops a stem choice that does not fit the outline's distance between
  // p0 and p1 (x for MatchStemX, y for MatchStemY).
  virtual void MatchStemX(TTH_INTERPRETER* interpreter);
  virtual void MatchStemY(TTH_INTERPRETER* interpreter);
};

#define TTH_DECLARE_COMMAND(Name, Type, Count, Points, Horizontal)          \
  class Name : public TTH_BASIC_COMMAND {                                   \
   public:                                                                  \
    Name() { Init(Type, Count); }                                           \
    void Execute(TTH_INTERPRETER* interpreter) override;                    \
    int PointParameters() const override { return Points; }                 \
    int IsHorizontal() const override { return Horizontal; }                \
    int Moves(int point) override;                                          \
    int PointQuery(int point) override;                                     \
    void Prepare(TTH_INTERPRETER* interpreter) override;                    \
  };

TTH_DECLARE_COMMAND(TTH_COMMAND_ALIGNTOP, 1, 2, 1, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_ALIGNBOTTOM, 2, 2, 1, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_SINGLELINKH, 3, 4, 2, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_SINGLELINKV, 4, 4, 2, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_DOUBLELINKH, 5, 3, 2, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_DOUBLELINKV, 6, 3, 2, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_ALIGNH, 7, 2, 1, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_ALIGNV, 8, 2, 1, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_INTERPOLATEH, 13, 4, 3, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_INTERPOLATEV, 14, 4, 3, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_MIDDLEDELTAH, 20, 4, 1, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_MIDDLEDELTAV, 21, 4, 1, 0)
TTH_DECLARE_COMMAND(TTH_COMMAND_FINALDELTAH, 22, 4, 1, 1)
TTH_DECLARE_COMMAND(TTH_COMMAND_FINALDELTAV, 23, 4, 1, 0)
#undef TTH_DECLARE_COMMAND

// The mnemonic of a command type (24 entries; null outside 0..23).
const char* TthMnemonic(int type);

class TTH_INTERPRETER : public TTH_BASIC_INTERPRETER {
 public:
  std::vector<TTH_POINT> points;
  std::vector<TTH_POINT> unhintedPoints;
  std::vector<SHINT> topZones;         // working zones: font units, then rounded
  std::vector<SHINT> bottomZones;
  std::vector<SHINT> fontTopZones;     // position = lower edge, height upward
  std::vector<SHINT> fontBottomZones;  // position = upper edge, height downward
  std::vector<int> hstemPixels;        // vertical links
  std::vector<int> vstemPixels;        // horizontal links
  std::vector<int> hstemWidths;
  std::vector<int> vstemWidths;
  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  std::vector<TTH_PROBLEM> problems;
  int32 upm = 1000;
  int32 ppem = 0;
  // The units the glyphs are hinted in, as a factor of the font's own: the
  // font's em, zones and stem widths are taken in them (a font written at
  // the em size of kept instructions).
  double unitsScale = 1.0;

  TTH_INTERPRETER();
  TTH_INTERPRETER(GLYPH* glyph, FONT* font);
  ~TTH_INTERPRETER() override;

  std::unique_ptr<TTH_COMMAND> NewCommand(int type) override;

  void SetFont(FONT* font);
  void SetGlyph(GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs);
  void Attach(GLYPH* glyph, FONT* font);
  void LoadPoints(const EXARRAY<GLYPH*>* glyphs);
  void Prepare(int ppem);
  void Execute(int ppem, bool sort);
  // As Execute, over the points of the last load (the glyph unchanged
  // since): the outline is not read again.
  void ExecuteLoaded(int ppem, bool sort);
  // As Execute and ExecuteLoaded, but only what decides the points' x: the
  // horizontal commands and the interpolation of untouched x (no command
  // moves a point in the other axis). The points' y are left as scaled.
  void ExecuteHorizontal(int ppem, bool sort);
  void ExecuteLoadedHorizontal(int ppem, bool sort);
  // The advances in whole pixels that Execute(size, false) gives the glyph
  // at each of the count sizes: the advance phantom point's x rounded to the
  // grid less the origin phantom point's, into widths; false (and widths
  // untouched) with fewer than two points. Runs only what decides the
  // phantom points' x, over the points of the last load (the glyph unchanged
  // since): the points are left part done.
  bool HintedAdvances(const int32* sizes, int count, int64* widths);
  // The hinted and the scaled x that ExecuteLoadedHorizontal(size, false)
  // gives an outline point, over the points of the last load, running only
  // the commands that decide it; false when the whole has to run. Leaves
  // the points part done either way.
  bool HintedX(int point, int size, int32* x, int32* unhinted);

  // ---- Bounds-checked reads: null or the fill value outside the lists ----
  TTH_POINT* Point(int i) {
    return i >= 0 && size_t(i) < points.size() ? &points[size_t(i)] : nullptr;
  }
  const TTH_POINT* Unhinted(int i) const {
    return i >= 0 && size_t(i) < unhintedPoints.size() ? &unhintedPoints[size_t(i)] : nullptr;
  }
  SHINT TopZone(int i) const { return ZoneAt(topZones, i); }
  SHINT BottomZone(int i) const { return ZoneAt(bottomZones, i); }
  static int StemAt(const std::vector<int>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : 0;
  }
  // The command's points (the first n parameters) all lie in the point list.
  bool HasPoints(const TTH_COMMAND* c, int n) const;

  // Stem distance of a link: the signed unhinted distance d (26.6) fitted
  // to stem s of the list (pixels), or rounded (-2), or kept (-1).
  int32 StemDistance(int32 d, int s, bool verticalLink) const;

  // ---- Queries ----
  int FindZone(int height) const;
  int FindStem(bool vertical, double dx, double dy) const;
  int FindStemForPoints(bool vertical, int a, int b) const;
  bool UsesPhantomPoints() const;
  bool HasVerticalCommands() const;
  int FindCommandMovingPoint(bool horizontal, int excluded, int point) const;
  int FindAlignCommand(bool horizontal, int point) const;
  int FindDelta(int type, int point, int firstPpm, int lastPpm) const;
  int FindDeltaRange(int type, int point, int shift, int firstPpm, int lastPpm, int slack) const;
  void RemoveCommandsByDirection(bool horizontal);
  void RemoveFinalDeltas();
  void RemoveAllDeltas();
  void GetPointsBox(IRECT* box) const;
  // The hinted outline at the current size as a one-bit image (rows
  // bottom-up from the box's lower-left corner, which box receives);
  // metrics[0] the left phantom point's pixel x, metrics[1] the advance.
  void RenderHinted(IMAGE* image, IRECT* box, int* metrics) const;
  void InterpolateUntouchedX();
  void InterpolateUntouchedY();

  // A program from the glyph's PostScript hints (links), replacing the
  // command list; options: the autohinting word (precision in bits 0-7).
  // Nothing for a glyph without hints or nodes, or with an open contour.
  void AutoHint(GLYPH* glyph, int options);

  // ---- Checking, ordering and storing ----
  bool TestProgram();
  void SortCommands();
  void NormalizeDeltas();
  // Every delta with a range becomes one command per size.
  void ExpandDeltas();
  void StoreProgram(GLYPH* glyph);

  // ---- Program text ----
  // Saves the program text (through the atomic save); false with errno in
  // *error when the file could not be written.
  bool SaveToTextFile(const char* path, int* error = nullptr) const;
  int LoadFromTextFile(const char* path);

  // ---- Moving a program to another font (this interpreter on the target) ----
  void RemapToFont(FONT* sourceFont, GLYPH* glyph, const EXARRAY<GLYPH*>* sourceGlyphs);

 private:
  static SHINT ZoneAt(const std::vector<SHINT>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : SHINT{0, 21};
  }
  void InterpolateUntouched(bool x);
  // The horizontal commands that decide the x of the points marked in
  // needed, in the order they run; needed gains every point they read.
  // False when a command is not one of the executable kinds.
  bool HorizontalSlice(std::vector<uint8>* needed, std::vector<TTH_COMMAND*>* slice) const;
  // At the size: the scaled x of the listed points, the vertical stems in
  // pixels and the commands of the slice.
  void RunSlice(int size, const std::vector<size_t>& scaled, const std::vector<TTH_COMMAND*>& slice);
  void PrepareFrom(int size, bool load);
  void ExecuteFrom(int size, bool sort, bool load, bool horizontalOnly);
  std::vector<TTH_POINT> sourcePoints_;  // font units x 64, for runs without a glyph
};
