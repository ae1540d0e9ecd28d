// Orders hinting instructions so that each one comes after the instructions
// that position the points it refers to. Rows are glyph points; an
// instruction moves the point of its row from at most two reference rows,
// or is a delta on its own row. Run walks the rows depth first and reports
// every instruction once through OnEmit, and each dependency loop through
// OnCycle. The walk keeps its own stack, so long chains of references need
// no deep recursion.
#pragma once

#include <vector>

#include "model/array.h"
#include "model/base.h"

struct INSTRUCTION {
  // Where the sorter is with the instruction.
  enum : int32 {
    kPending = 0,    // not emitted yet
    kFollowed = 1,   // its reference row is being visited
    kEmitted = 2,    // handed to OnEmit
  };
  int32 command;
  int32 kind;    // 0 moves its point from references, 1 a delta on its point
  int32 first;   // reference row or -1
  int32 second;  // reference row or -1
  int32 state;   // kPending, kFollowed or kEmitted
};

// The instruction numbers of one row, moves before deltas (during Run).
struct CInstructionList {
  int32 count = 0;
  const int32* items = nullptr;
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
  // Empties the sorter for another set of instructions over rows rows; the
  // storage of the last set is kept for the next.
  void Reset(int rows);
  // Room for n instructions at once (growing throws 2005 as above).
  void Reserve(int n);

  int RowCount() const { return rowCount_; }
  // The list of row r as the walk sees it (empty before Run and for a row
  // without instructions).
  CInstructionList Row(int r) const;
  const ARRAY<INSTRUCTION>& Instructions() const { return instructions_; }

 private:
  struct FRAME {
    int row;
    int32 item;       // position in the row's list
    int reference;    // 0 first, 1 second
    int32 following;  // instruction whose reference is being visited, or -1
  };
  // A row's list: count numbers from items_[first] on.
  struct ROW {
    int32 first = 0;
    int32 count = 0;
    int32 visiting = 0;
  };

  void Add(int point, const INSTRUCTION& in);
  // Lays the rows' lists out one after another in items_, each in the
  // order that inserting its instructions one by one, moves before deltas,
  // by binary search gives.
  void BuildRows();
  // Empties the rows the last layout filled.
  void ClearRows();
  void Visit(int row);

  int rowCount_ = 0;
  ARRAY<INSTRUCTION> instructions_;
  std::vector<int32> rowOf_;  // the row of each instruction
  // Every row, empty but for those of touched_ (the rows of the laid-out
  // instructions, in row order).
  std::vector<ROW> rows_;
  std::vector<int32> touched_;
  std::vector<int32> items_;
  std::vector<FRAME> stack_;  // the walk's stack, kept between rows
};
