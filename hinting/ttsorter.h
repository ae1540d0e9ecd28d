// Orders hinting instructions so that each one comes after the instructions
// that position the points it refers to. Rows are glyph points; an
// instruction moves the point of its row from at most two reference rows,
// or is a delta on its own row. Run walks the rows depth first and reports
// every instruction once through OnEmit, and each dependency loop through
// OnCycle. The walk keeps its own stack, so long chains of references need
// no deep recursion.
#pragma once

#include <deque>
#include <vector>

#include "model/array.h"
#include "model/base.h"

struct INSTRUCTION {
  int32 command;
  int32 kind;    // 0 moves its point from references, 1 a delta on its point
  int32 first;   // reference row or -1
  int32 second;  // reference row or -1
  int32 state;   // 0 pending, 1 being followed, 2 emitted
};

// The instruction numbers of one row, moves before deltas.
class CInstructionList : public SORTEDARRAY<int32> {
 public:
  const ARRAY<INSTRUCTION>* instructions = nullptr;
  int32 visiting = 0;

  int Compare(const int32* value, const int32* element) const override {
    return instructions->items[*value].kind - instructions->items[*element].kind;
  }
};

class CTTInstructionSorter {
 public:
  explicit CTTInstructionSorter(int rows);
  virtual ~CTTInstructionSorter();
  CTTInstructionSorter(const CTTInstructionSorter&) = delete;
  CTTInstructionSorter& operator=(const CTTInstructionSorter&) = delete;

  virtual void OnCycle(int row) {}
  virtual void OnEmit(const INSTRUCTION& instruction) {}

  // Instructions on a row outside 0..N-1 are not added. Growing throws
  // the int 2005 when memory runs out.
  void AddMove(int command, int point, int reference);
  void AddInterpolation(int command, int point, int first, int second);
  void AddDelta(int command, int point);
  void Run();

  int RowCount() const { return rowCount_; }
  // The list of row r (an empty one for a row without instructions).
  const CInstructionList& Row(int r) const;
  const ARRAY<INSTRUCTION>& Instructions() const { return instructions_; }

 private:
  struct FRAME {
    int row;
    int32 item;       // position in the row's list
    int reference;    // 0 first, 1 second
    int32 following;  // instruction whose reference is being visited, or -1
  };

  void Add(int point, const INSTRUCTION& in);
  void Visit(int row);
  // The list of row r, null for a row without instructions.
  CInstructionList* List(int r) {
    return r >= 0 && r < rowCount_ && slots_[size_t(r)] >= 0 ? &lists_[size_t(slots_[size_t(r)])]
                                                             : nullptr;
  }

  int rowCount_ = 0;
  ARRAY<INSTRUCTION> instructions_;
  // Only rows with instructions get a list: slots_ maps a row to its list.
  std::vector<int32> slots_;
  std::deque<CInstructionList> lists_;
  CInstructionList empty_;
  std::vector<FRAME> stack_;  // the walk's stack, kept between rows
};
