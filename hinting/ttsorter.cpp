#include "hinting/ttsorter.h"

#include <algorithm>
#include <new>
#include <vector>

CTTInstructionSorter::CTTInstructionSorter(int rows) : rowCount_(rows < 0 ? 0 : rows) {}

CTTInstructionSorter::~CTTInstructionSorter() = default;

void CTTInstructionSorter::Reset(int rows) {
  rowCount_ = rows < 0 ? 0 : rows;
  instructions_.count = 0;
  rowOf_.clear();
  ClearRows();
  items_.clear();
  stack_.clear();
}

void CTTInstructionSorter::ClearRows() {
  for (const int32 r : touched_) rows_[size_t(r)] = ROW{};
  touched_.clear();
}

void CTTInstructionSorter::Reserve(int n) {
  if (n <= 0) return;
  instructions_.Reserve(n);
  try {
    rowOf_.reserve(rowOf_.size() + size_t(n));
  } catch (const std::bad_alloc&) {
    throw 2005;
  }
}

CInstructionList CTTInstructionSorter::Row(int r) const {
  if (r < 0 || size_t(r) >= rows_.size()) return CInstructionList{};
  const ROW& row = rows_[size_t(r)];
  return CInstructionList{row.count, items_.data() + row.first};
}

void CTTInstructionSorter::Add(int point, const INSTRUCTION& in) {
  if (point < 0 || point >= rowCount_) return;
  instructions_.Add(in);
  try {
    rowOf_.push_back(point);
  } catch (const std::bad_alloc&) {
    throw 2005;
  }
}

void CTTInstructionSorter::BuildRows() {
  ClearRows();
  try {
    // Rows of no instruction stay as they are between runs (empty): only
    // those of this run's instructions are laid out, and emptied again.
    if (rows_.size() < size_t(rowCount_)) rows_.resize(size_t(rowCount_));
    items_.assign(rowOf_.size(), 0);
    touched_.reserve(rowOf_.size());
  } catch (const std::bad_alloc&) {
    throw 2005;
  }
  for (const int32 r : rowOf_)
    if (rows_[size_t(r)].count++ == 0) touched_.push_back(r);
  std::sort(touched_.begin(), touched_.end());
  int32 at = 0;
  for (const int32 r : touched_) {
    ROW& row = rows_[size_t(r)];
    row.first = at;
    at += row.count;
    row.count = 0;
  }
  // Each instruction goes into its row where a binary search by kind puts
  // it: at an equal element found, else beside the last one compared.
  for (int32 number = 0; number < int32(rowOf_.size()); ++number) {
    ROW& row = rows_[size_t(rowOf_[size_t(number)])];
    int32* list = items_.data() + row.first;
    const int32 kind = instructions_.items[number].kind;
    const int32 pos = SortedInsertPosition(row.count, [&](int32 mid) {
      const int32 r = kind - instructions_.items[list[mid]].kind;
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    });
    for (int32 k = row.count; k > pos; --k) list[k] = list[k - 1];
    list[pos] = number;
    ++row.count;
  }
}

void CTTInstructionSorter::AddMove(int command, int point, int reference) {
  Add(point, INSTRUCTION{command, 0, reference, -1, INSTRUCTION::kPending});
}

void CTTInstructionSorter::AddInterpolation(int command, int point, int first, int second) {
  Add(point, INSTRUCTION{command, 0, first, second, INSTRUCTION::kPending});
}

void CTTInstructionSorter::AddDelta(int command, int point) {
  Add(point, INSTRUCTION{command, 1, point, -1, INSTRUCTION::kPending});
}

void CTTInstructionSorter::Run() {
  BuildRows();
  // In row order; a row without instructions emits nothing.
  for (const int32 r : touched_)
    if (rows_[size_t(r)].count > 0) Visit(r);
}

// The depth-first walk: a row follows the reference rows of each of its
// instructions in list order, then emits its pending instructions and
// empties its list. A row met again while it is being followed is a loop.
void CTTInstructionSorter::Visit(int start) {
  std::vector<FRAME>& stack = stack_;
  stack.clear();
  // Steps 1-3 of a visit; true when the row was entered.
  auto enter = [&](int row) {
    if (row < 0 || row >= rowCount_) return false;
    ROW& list = rows_[size_t(row)];
    if (list.count == 0) return false;
    if (list.visiting) {
      OnCycle(row);
      return false;
    }
    list.visiting = 1;
    stack.push_back(FRAME{row, 0, 0, -1});
    return true;
  };
  if (!enter(start)) return;
  while (!stack.empty()) {
    FRAME& f = stack.back();
    ROW& list = rows_[size_t(f.row)];
    const int32* items = items_.data() + list.first;
    if (f.following >= 0) {
      instructions_.items[f.following].state = INSTRUCTION::kPending;
      f.following = -1;
    }
    if (f.item < list.count) {
      const int32 number = items[f.item];
      INSTRUCTION& in = instructions_.items[number];
      const int ref = f.reference == 0 ? in.first : in.second;
      if (++f.reference == 2) {
        f.reference = 0;
        ++f.item;
      }
      if (ref != -1 && ref != f.row && in.state == INSTRUCTION::kPending) {
        in.state = INSTRUCTION::kFollowed;
        f.following = number;
        // f may move when the stack grows; the state is put back on return.
        if (!enter(ref)) {
          stack.back().following = -1;
          in.state = INSTRUCTION::kPending;
        }
      }
      continue;
    }
    for (int32 k = 0; k < list.count; ++k) {
      INSTRUCTION& in = instructions_.items[items[k]];
      if (in.state != INSTRUCTION::kPending) continue;
      in.state = INSTRUCTION::kEmitted;
      OnEmit(in);
    }
    list.count = 0;
    stack.pop_back();
  }
}
