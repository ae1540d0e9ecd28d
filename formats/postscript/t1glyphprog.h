// Glyph programs and hint subroutines of a Type 1 font being written.
//
// Once per font the hint pass turns each glyph's hints and hint-replacement
// program into an initial hint block (spliced into the glyph program after
// hsbw) and one subroutine per later hint set (appended to Subrs). Then each
// glyph becomes one encrypted charstring: an accented composite of two
// unscaled components becomes seac, every other glyph its outline with the
// components decomposed, quadratic splines raised to cubic curves.
//
// The same code serves single-master output (one master: a one-master font,
// or an instance of a multiple-master font at a weight vector) and output
// of all masters of a multiple-master font (values that differ between
// masters are written as blends).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/glyphhints.h"

class ENCODING;
class FONT;
class GLYPH;
class WEIGHTVECTOR;

// Writer flags that change glyph programs.
constexpr uint16 T1E_OMIT_OPEN_CONTOURS = 0x0020;

// Bits of GLYPH::state asking for stem triplets in Type 1 output.
constexpr uint32 kStateHStem3 = 0x40000000;
constexpr uint32 kStateVStem3 = 0x80000000;

// One subroutine: its number and its charstring-encrypted program.
struct T1SUBR {
  int32 number = 0;
  std::vector<uint8> bytes;
};

class T1GLYPHPROGRAMS {
 public:
  // masters: the masters of the programs written (1 for single-master
  // output; the font's master count for all-masters output). weights: the
  // instance blended for single-master output of a font of several masters
  // (null: the font's own weight vector). seacEncoding: the encoding whose
  // codes accented composites refer to (null: no glyph becomes seac).
  // subset: a glyph subset is written, so no glyph becomes seac either.
  T1GLYPHPROGRAMS(const FONT* font, int masters, const WEIGHTVECTOR* weights,
                  const ENCODING* seacEncoding, bool subset, uint16 flags);
  ~T1GLYPHPROGRAMS();
  T1GLYPHPROGRAMS(const T1GLYPHPROGRAMS&) = delete;
  T1GLYPHPROGRAMS& operator=(const T1GLYPHPROGRAMS&) = delete;

  // The hint pass of glyph index g: its initial hint block, and for each
  // later hint set a subroutine appended to subrs under the next free
  // number. Call it once per glyph, before Program.
  void HintPass(int32 g, std::vector<T1SUBR>* subrs);
  // The charstring of glyph index g: leading bytes and program,
  // charstring-encrypted. An empty vector for a glyph that does not exist.
  std::vector<uint8> Program(int32 g);
  // The same, not encrypted (for tests and diagnostics).
  std::vector<uint8> PlainProgram(int32 g);
  // Program and PlainProgram into *out, whose room is reused.
  void ProgramInto(int32 g, std::vector<uint8>* out);
  void PlainProgramInto(int32 g, std::vector<uint8>* out);

  // The plain hint block of glyph g (null when it has none; its length in
  // *length) and the subroutine numbers of its later hint sets (null when
  // it has none).
  const uint8* HintBlock(int32 g, size_t* length = nullptr) const;
  const std::vector<int>* HintSubrs(int32 g) const;

  int Masters() const { return masters_; }
  // The glyph list programs are made from: the font's own, or its glyphs
  // blended at the weight vector for an instance.
  const EXARRAY<GLYPH*>* Glyphs() const { return source_; }
  // The box of master m of glyph g of that list (GLYPH::GetBounds, its
  // components included), measured once; an empty box for a glyph or
  // master that does not exist.
  SRECT SourceBounds(int32 g, int m);

  struct WORK;

 private:
  struct SETENTRY;

  const FONT* font_;
  int masters_;
  const ENCODING* seacEncoding_;
  bool subset_;
  uint16 flags_;
  const EXARRAY<GLYPH*>* source_ = nullptr;
  // Instance copies of every glyph (single-master output of a font of
  // several masters).
  EXARRAY<GLYPH*> instances_;
  std::vector<std::unique_ptr<GLYPH>> ownedInstances_;
  // The source list with every composite replaced by a copy whose
  // components, nested ones included, are outlines; built on first use.
  EXARRAY<GLYPH*> flat_;
  std::vector<std::unique_ptr<GLYPH>> ownedFlat_;
  std::vector<int8> flatState_;  // per glyph: 0 not done, 1 in progress, 2 done
  bool flatReady_ = false;
  std::vector<int8> hintless_;  // per composite, what MayHaveHints found

  // The hint blocks of all glyphs one after the other.
  std::vector<uint8> blockBytes_;
  std::vector<std::vector<int>> subrLists_;
  std::vector<int32> blockIndex_;   // per glyph, its block's offset, -1 none
  std::vector<int32> blockLength_;  // per glyph
  std::vector<int32> listIndex_;   // per glyph, -1 none
  // Per glyph, what the hint pass copied and tested (its outline raised to
  // cubic curves where it had hints), until the glyph's program takes it.
  std::vector<WORK> readied_;
  // SourceBounds, per glyph and master (boxMasters_ of them).
  std::vector<SRECT> boxes_;
  std::vector<bool> boxKnown_;
  int boxMasters_ = 1;
  // Per glyph and output master, the side bearing the hint pass found for
  // a glyph copied for output, for its program to take (sideKnown_).
  std::vector<int32> sides_;
  std::vector<bool> sideKnown_;
  // The hint pass's horizontal and vertical hint records, and its hint
  // sets (their entries, and where each set starts among them).
  std::vector<SHINT> hintRecords_[2];
  std::vector<SETENTRY> setEntries_;
  std::vector<size_t> setStarts_;
  // The room of the hint pass's builder, from glyph to glyph.
  std::vector<uint8> room_;
  // The replacement points of the glyph whose program is being made.
  std::vector<REPLACERECORD> newSets_;

  // The side bearings of work w of glyph g in the output masters.
  void SideBearings(int32 g, const WORK& w, int32* sbx);

  const GLYPH* Source(int32 g) const;
  const EXARRAY<GLYPH*>* FlatList();
  GLYPH* Flatten(int32 g, int depth);
  // Fill *w; false for a glyph that does not exist.
  bool MakeWork(int32 g, WORK* w);
  // MakeWork in two steps: the glyph copied with its components
  // decomposed, then its outline made ready for output.
  bool CopyWork(int32 g, WORK* w);
  void ReadyOutline(WORK* w) const;
  // Whether ReadyOutline changes this outline for output.
  bool OutputChanges(const GLYPH* glyph) const;
  bool MayHaveHints(int32 g, int depth);
  bool SeacEligible(const GLYPH* glyph, int* baseCode, int* accentCode) const;
};
