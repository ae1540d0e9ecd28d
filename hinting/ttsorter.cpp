#include "hinting/ttsorter.h"

#include <vector>

CTTInstructionSorter::CTTInstructionSorter(int rows)
    : rowCount_(rows < 0 ? 0 : rows), slots_(size_t(rowCount_), -1) {
  empty_.instructions = &instructions_;
}

CTTInstructionSorter::~CTTInstructionSorter() = default;

const CInstructionList& CTTInstructionSorter::Row(int r) const {
  if (r < 0 || r >= rowCount_ || slots_[size_t(r)] < 0) return empty_;
  return lists_[size_t(slots_[size_t(r)])];
}

void CTTInstructionSorter::Add(int point, const INSTRUCTION& in) {
  if (point < 0 || point >= rowCount_) return;
  instructions_.Add(in);
  const int32 number = instructions_.count - 1;
  if (slots_[size_t(point)] < 0) {
    slots_[size_t(point)] = int32(lists_.size());
    lists_.emplace_back();
    lists_.back().instructions = &instructions_;
  }
  lists_[size_t(slots_[size_t(point)])].Add(&number);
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
  for (int r = 0; r < rowCount_; ++r)
    if (slots_[size_t(r)] >= 0) Visit(r);  // a row without instructions emits nothing
}

// The depth-first walk: a row follows the reference rows of each of its
// instructions in list order, then emits its pending instructions and
// empties its list. A row met again while it is being followed is a loop.
void CTTInstructionSorter::Visit(int start) {
  std::vector<FRAME>& stack = stack_;
  stack.clear();
  // Steps 1-3 of a visit; true when the row was entered.
  auto enter = [&](int row) {
    CInstructionList* list = List(row);
    if (!list || list->count == 0) return false;
    if (list->visiting) {
      OnCycle(row);
      return false;
    }
    list->visiting = 1;
    stack.push_back(FRAME{row, 0, 0, -1});
    return true;
  };
  if (!enter(start)) return;
  while (!stack.empty()) {
    FRAME& f = stack.back();
    CInstructionList& list = *List(f.row);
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
