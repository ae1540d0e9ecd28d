#include "hinting/ttsorter.h"

#include <vector>

CTTInstructionSorter::CTTInstructionSorter(int rows) : rowCount_(rows < 0 ? 0 : rows) {
  if (rowCount_ > 0) rows_ = new CInstructionList[size_t(rowCount_)];
  for (int r = 0; r < rowCount_; ++r) rows_[r].instructions = &instructions_;
}

CTTInstructionSorter::~CTTInstructionSorter() { delete[] rows_; }

void CTTInstructionSorter::Add(int point, const INSTRUCTION& in) {
  if (point < 0 || point >= rowCount_) return;
  instructions_.Add(in);
  const int32 number = instructions_.count - 1;
  rows_[point].Add(&number);
}

void CTTInstructionSorter::AddMove(int command, int point, int reference) {
  Add(point, INSTRUCTION{command, 0, reference, -1, 0});
}

void CTTInstructionSorter::AddInterpolation(int command, int point, int first, int second) {
  Add(point, INSTRUCTION{command, 0, first, second, 0});
}

void CTTInstructionSorter::AddDelta(int command, int point) {
  Add(point, INSTRUCTION{command, 1, point, -1, 0});
}

void CTTInstructionSorter::Run() {
  for (int r = 0; r < rowCount_; ++r) Visit(r);
}

// The depth-first walk: a row follows the reference rows of each of its
// instructions in list order, then emits its pending instructions and
// empties its list. A row met again while it is being followed is a loop.
void CTTInstructionSorter::Visit(int start) {
  struct Frame {
    int row;
    int32 item;     // position in the row's list
    int reference;  // 0 first, 1 second
    int32 following;  // instruction whose reference is being visited, or -1
  };
  std::vector<Frame> stack;
  // Steps 1-3 of a visit; true when the row was entered.
  auto enter = [&](int row) {
    if (row < 0 || row >= rowCount_) return false;
    CInstructionList& list = rows_[row];
    if (list.count == 0) return false;
    if (list.visiting) {
      OnCycle(row);
      return false;
    }
    list.visiting = 1;
    stack.push_back(Frame{row, 0, 0, -1});
    return true;
  };
  if (!enter(start)) return;
  while (!stack.empty()) {
    Frame& f = stack.back();
    CInstructionList& list = rows_[f.row];
    if (f.following >= 0) {
      instructions_.items[f.following].state = 0;
      f.following = -1;
    }
    if (f.item < list.count) {
      const int32 number = list.items[f.item];
      INSTRUCTION& in = instructions_.items[number];
      const int ref = f.reference == 0 ? in.first : in.second;
      if (++f.reference == 2) {
        f.reference = 0;
        ++f.item;
      }
      if (ref != -1 && ref != f.row && in.state == 0) {
        in.state = 1;
        f.following = number;
        // f may move when the stack grows; the state is put back on return.
        if (!enter(ref)) {
          stack.back().following = -1;
          in.state = 0;
        }
      }
      continue;
    }
    for (int32 k = 0; k < list.count; ++k) {
      INSTRUCTION& in = instructions_.items[list.items[k]];
      if (in.state != 0) continue;
      in.state = 2;
      OnEmit(in);
    }
    list.count = 0;
    stack.pop_back();
  }
}
