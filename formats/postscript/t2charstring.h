// Where the Type 2 charstring interpreter sends a glyph: outline nodes in the
// packed node form of the outline model, stems, hint-replacement records,
// the advance width and accent components. The interpreter itself is part
// of CFF_READER (cffreader.h).
#pragma once

#include <vector>

#include "formats/postscript/cffreader.h"
#include "model/geometry.h"

// Node headers the interpreter writes (the outline model's move, line and
// curve nodes). A curve's blocks are its end point, then its two controls.
enum : uint16 {
  T2_NODE_MOVE = 0x11,
  T2_NODE_LINE = 0x01,
  T2_NODE_CURVE = 0x23,
};

// Hint-replacement record kinds.
enum : int16 {
  T2_REPLACE_START = 255,  // a hint set starts at the node whose index is the value
  T2_REPLACE_H = 1,        // horizontal hint index
  T2_REPLACE_V = 2,        // vertical hint index
};

class T2_SINK {
 public:
  virtual ~T2_SINK() = default;
  // One node: `points` holds blocks x masters points, block by block, each
  // block one point per master (values already cut to 16 bits).
  virtual void AppendNode(uint16 header, const SPOINT* points, int blocks, int masters) = 0;
  // Nodes appended so far (hint sets refer to node indexes).
  virtual int32 NodeCount() const = 0;
  // direction 1 horizontal, 2 vertical; one position and width per master.
  virtual void AddStem(int direction, const int16* position, const int16* width,
                       int masters) = 0;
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
    int16 position[CFF_READER::kMaxMasters];
    int16 width[CFF_READER::kMaxMasters];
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

  void AppendNode(uint16 header, const SPOINT* points, int blocks, int masters) override;
  int32 NodeCount() const override { return static_cast<int32>(nodes.size()); }
  void AddStem(int direction, const int16* position, const int16* width, int masters) override;
  void AddReplace(int16 kind, int32 value) override { replace.push_back({kind, value}); }
  void SetAdvance(const int16* width, int masters) override;
  void AddComponent(int32 code, const int16* dx, const int16* dy, int masters) override;
};
