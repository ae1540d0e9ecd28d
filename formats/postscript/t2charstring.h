// Where the Type 2 charstring interpreter sends a glyph: outline nodes as
// move (nMOVE), line (nLINE) and curve (nCURVE) node records of the outline
// model, stems, hint-replacement records (REPLACERECORD kinds), the advance
// width and accent components. The interpreter itself is part of
// CFF_READER (cffreader.h). T2_GLYPH_SINK writes into a GLYPH; T2_OUTLINE
// keeps everything in plain lists for callers without a font.
#pragma once

#include <vector>

#include "formats/postscript/cffreader.h"
#include "model/contour.h"
#include "model/geometry.h"
#include "model/glyphhints.h"

class GLYPH;

class T2_SINK {
 public:
  virtual ~T2_SINK() = default;
  // One node record in the outline's packed form for `masters` masters:
  // the header, then its points block by block (a curve: end point, first
  // control, second control), each block one point per master.
  virtual void AppendNode(const NODE* node, int masters) = 0;
  // Nodes appended so far (hint sets refer to node indexes).
  virtual int32 NodeCount() const = 0;
  // direction 1 horizontal, 2 vertical; one value per master.
  virtual void AddStem(int direction, const SHINT* values, int masters) = 0;
  virtual void AddReplace(int16 kind, int32 value) = 0;
  virtual void SetAdvance(const int16* width, int masters) = 0;
  // code: a standard-encoding character code (the import resolves it);
  // one shift per master.
  virtual void AddComponent(int32 code, const int16* dx, const int16* dy, int masters) = 0;
};

// A sink that keeps everything, for callers that look at a glyph program
// without a font (checks, tests, the fuzz target).
class T2_OUTLINE : public T2_SINK {
 public:
  struct NODE_RECORD {
    uint16 header;
    SPOINT points[3][CFF_READER::kMaxMasters];  // [block][master]
  };
  struct STEM {
    int direction;
    SHINT values[CFF_READER::kMaxMasters];
  };
  struct REPLACE {
    int16 kind;
    int32 value;
  };
  struct COMPONENT {
    int32 code;
    int16 dx[CFF_READER::kMaxMasters];
    int16 dy[CFF_READER::kMaxMasters];
  };

  std::vector<NODE_RECORD> nodes;
  std::vector<STEM> hstems;
  std::vector<STEM> vstems;
  std::vector<REPLACE> replace;
  std::vector<COMPONENT> components;
  int16 advance[CFF_READER::kMaxMasters] = {};

  void Clear();

  void AppendNode(const NODE* node, int masters) override;
  int32 NodeCount() const override { return static_cast<int32>(nodes.size()); }
  void AddStem(int direction, const SHINT* values, int masters) override;
  void AddReplace(int16 kind, int32 value) override { replace.push_back({kind, value}); }
  void SetAdvance(const int16* width, int masters) override;
  void AddComponent(int32 code, const int16* dx, const int16* dy, int masters) override;
};

// The sink of a glyph import: nodes into the glyph's outline, stems and the
// replacement program into its GLYPHHINTS (made when the glyph has none),
// the advance into its per-master metrics and accents into its component
// list (made with width 1 when it has none), each component's base holding
// the standard-encoding code until the import resolves it. A glyph of
// another master count than the program's gets nothing and `mismatch` is
// set.
class T2_GLYPH_SINK : public T2_SINK {
 public:
  GLYPH* glyph;
  bool mismatch = false;

  explicit T2_GLYPH_SINK(GLYPH* g) : glyph(g) {}

  void AppendNode(const NODE* node, int masters) override;
  int32 NodeCount() const override;
  void AddStem(int direction, const SHINT* values, int masters) override;
  void AddReplace(int16 kind, int32 value) override;
  void SetAdvance(const int16* width, int masters) override;
  void AddComponent(int32 code, const int16* dx, const int16* dy, int masters) override;

 private:
  bool Fits(int masters);
};
