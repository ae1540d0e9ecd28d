// Checking, ordering and storing a hinting program.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "hinting/tthinterp.h"
#include "hinting/ttsorter.h"
#include "model/glyph.h"

namespace {

// Deltas are split into one command per size. Sizes outside 0..255 (which
// the hinting never runs at; only a damaged file or a script can hold them)
// are left out, so that the split stays bounded and normalising twice gives
// what normalising once gave.
constexpr int32 kMaxDeltaPpem = 255;

bool IsDelta(int type) { return type >= kTthMiddleDeltaH && type <= kTthFinalDeltaV; }

// The kinds in the order they execute.
constexpr int kExecutionOrder[] = {kTthAlignH,       kTthDoubleLinkH,  kTthMiddleDeltaH, kTthSingleLinkH,
                                   kTthInterpolateH, kTthAlignV,       kTthAlignTop,     kTthAlignBottom,
                                   kTthDoubleLinkV,  kTthMiddleDeltaV, kTthSingleLinkV,  kTthInterpolateV,
                                   kTthFinalDeltaH,  kTthFinalDeltaV};
constexpr int kKinds = 24;  // command types 0 .. 23
constexpr std::array<int8, kKinds> kRanks = [] {
  std::array<int8, kKinds> r{};
  for (int8& v : r) v = -1;
  for (int i = 0; i < int(std::size(kExecutionOrder)); ++i) r[size_t(kExecutionOrder[i])] = int8(i);
  return r;
}();

// A stable sort of the commands in [first, last): the short runs a glyph's
// deltas make (a few out of place) are sorted by insertion, which costs
// them less than the merge sort's buffer does; long ones by the library.
// Either gives the one stable order.
template <typename It, typename Less>
void StableSortCommands(It first, It last, Less less) {
  constexpr long kShort = 48;
  if (last - first > kShort) {
    std::stable_sort(first, last, less);
    return;
  }
  for (It i = first + (first == last ? 0 : 1); i < last; ++i) {
    if (!less(*i, *(i - 1))) continue;
    auto moving = std::move(*i);
    It j = i;
    do {
      *j = std::move(*(j - 1));
      --j;
    } while (j != first && less(moving, *(j - 1)));
    *j = std::move(moving);
  }
}

// Execution rank of a kind; kinds outside the list come first.
int Rank(int type) { return type >= 0 && type < kKinds ? kRanks[size_t(type)] : -1; }

// The list in execution rank, the order within a rank kept, except that
// the middle deltas of one kind go by point, then shift: a stable
// distribution into one run per rank, then the delta runs sorted. out is
// working room; it is left holding no command.
void OrderByRank(TTH_COMMAND_LIST& list, TTH_COMMAND_LIST& out) {
  constexpr size_t kRuns = std::size(kExecutionOrder) + 1;  // rank -1 first
  auto run = [](const std::unique_ptr<TTH_COMMAND>& c) { return size_t(Rank(c->type) + 1); };
  std::array<size_t, kRuns + 1> begin{};
  for (const std::unique_ptr<TTH_COMMAND>& c : list) ++begin[run(c) + 1];
  for (size_t r = 0; r < kRuns; ++r) begin[r + 1] += begin[r];
  std::array<size_t, kRuns + 1> at = begin;
  out.clear();
  out.resize(list.size());
  for (std::unique_ptr<TTH_COMMAND>& c : list) {
    const size_t r = run(c);
    out[at[r]++] = std::move(c);
  }
  list.swap(out);
  auto byPointAndShift = [](const std::unique_ptr<TTH_COMMAND>& a, const std::unique_ptr<TTH_COMMAND>& b) {
    if (a->p[0] != b->p[0]) return a->p[0] < b->p[0];
    return a->p[1] < b->p[1];
  };
  for (int type : {kTthMiddleDeltaH, kTthMiddleDeltaV}) {
    const size_t r = size_t(Rank(type) + 1);
    const auto first = list.begin() + long(begin[r]), last = list.begin() + long(begin[r + 1]);
    if (!std::is_sorted(first, last, byPointAndShift)) StableSortCommands(first, last, byPointAndShift);
  }
}

// Stable sort of deltas of the same type by point, shift and first ppm; a
// command of another kind or type is never passed, so each run of
// same-type deltas is sorted on its own.
void SortDeltas(TTH_COMMAND_LIST& list) {
  auto less = [](const std::unique_ptr<TTH_COMMAND>& a, const std::unique_ptr<TTH_COMMAND>& b) {
    if (a->p[0] != b->p[0]) return a->p[0] < b->p[0];
    if (a->p[1] != b->p[1]) return a->p[1] < b->p[1];
    return a->p[2] < b->p[2];
  };
  size_t i = 0;
  while (i < list.size()) {
    size_t j = i + 1;
    if (IsDelta(list[i]->type))
      while (j < list.size() && list[j]->type == list[i]->type) ++j;
    const auto first = list.begin() + long(i), last = list.begin() + long(j);
    if (j - i > 1 && !std::is_sorted(first, last, less)) StableSortCommands(first, last, less);
    i = j;
  }
}

// The new list of a delta pass, with an index of its deltas by type and
// point so that the first matching delta is found without a scan.
class DeltaList {
 public:
  TTH_COMMAND_LIST list;

  TTH_COMMAND* Find(int type, int point, int shift, int first, int last, int slack) const {
    auto it = index_.find({type, point});
    if (it == index_.end()) return nullptr;
    for (size_t k : it->second) {
      TTH_COMMAND* c = list[k].get();
      if (shift != 0 && c->p[1] != shift) continue;
      const int64 lo = int64(c->p[2]) - slack, hi = int64(c->p[3]) + slack;
      if (lo <= first && first <= hi && lo <= last && last <= hi) return c;
    }
    return nullptr;
  }
  void Append(std::unique_ptr<TTH_COMMAND> c) {
    if (IsDelta(c->type)) index_[{c->type, c->p[0]}].push_back(list.size());
    list.push_back(std::move(c));
  }

 private:
  std::map<std::pair<int, int>, std::vector<size_t>> index_;
};

// The interpreter's commands handed over to a pass, which leaves the list
// empty, and the pass's list handed back.
TTH_COMMAND_LIST Take(TTH_COMMAND_LIST& commands) {
  TTH_COMMAND_LIST out = std::move(commands);
  commands.clear();
  return out;
}

void Put(TTH_COMMAND_LIST& commands, TTH_COMMAND_LIST list) {
  commands = std::move(list);
}

}  // namespace

bool TTH_INTERPRETER::TestProgram() {
  const size_t before = problems.size();
  for (int i = 0; i < Count(); ++i) {
    const TTH_COMMAND* c = At(i);
    const bool h = c->type == kTthSingleLinkH || c->type == kTthDoubleLinkH || c->type == kTthAlignH;
    auto positioned = [&](int point) { return FindCommandMovingPoint(h, i, point) >= 0; };
    auto report = [&](int32 message) { problems.push_back(TTH_PROBLEM{message, i, h ? 1 : 0}); };
    switch (c->type) {
      case kTthSingleLinkH: case kTthSingleLinkV:
        if (!positioned(c->p[0])) report(kTthProblemLinkBase);
        if (positioned(c->p[1])) report(kTthProblemLinkDestination);
        break;
      case kTthDoubleLinkH: case kTthDoubleLinkV:
        if (positioned(c->p[0]) || positioned(c->p[1])) report(kTthProblemDoubleLink);
        break;
      case kTthAlignTop: case kTthAlignBottom: case kTthAlignH: case kTthAlignV:
        if (positioned(c->p[0])) report(kTthProblemAligned);
        break;
      default:
        break;
    }
  }
  (void)before;
  return !problems.empty();
}

namespace {

// Collects one direction's emitted order and its loops; one sorter serves
// both directions in turn.
class CTTHInstructionSorter : public CTTInstructionSorter {
 public:
  explicit CTTHInstructionSorter(std::vector<int>* order) : CTTInstructionSorter(0), order_(order) {}

  // A direction over rows rows whose commands start at list position start.
  void Begin(int rows, int start) {
    Reset(rows);
    start_ = start;
    emitted_ = 0;
    loops.clear();
  }

  void OnEmit(const INSTRUCTION& in) override { (*order_)[size_t(start_ + emitted_++)] = in.command; }
  // The loop is reported on the command of the row's first instruction.
  void OnCycle(int row) override {
    const CInstructionList& list = Row(row);
    if (list.count > 0) loops.push_back(Instructions().items[list.items[0]].command);
  }

  int Emitted() const { return emitted_; }
  std::vector<int> loops;

 private:
  std::vector<int>* order_;
  int start_ = 0;
  int emitted_ = 0;
};

// The working lists of the ordering, kept from one program to the next
// within the thread; between runs they own no command.
struct SORT_LISTS {
  std::vector<int> order, outside, position;
  TTH_COMMAND_LIST sorted;
  CTTHInstructionSorter sorter{&order};
};

SORT_LISTS& SortLists() {
  thread_local SORT_LISTS lists;
  return lists;
}

}  // namespace

void TTH_INTERPRETER::SortCommands() {
  if (commands.empty()) return;
  TTH_COMMAND_LIST list = Take(commands);
  SORT_LISTS& lists = SortLists();
  for (size_t j = 0; j < list.size(); ++j) list[j]->p[5] = int32(j);
  OrderByRank(list, lists.sorted);

  const int rows = int(unhintedPoints.size());
  // The working lists of a direction, kept for the next one.
  std::vector<int>& order = lists.order;
  std::vector<int>& outside = lists.outside;
  std::vector<int>& position = lists.position;
  TTH_COMMAND_LIST& sorted = lists.sorted;
  CTTHInstructionSorter& sorter = lists.sorter;
  auto pass = [&](int link, int interpolation, int delta) {
    const int n = int(list.size());
    order.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) order[size_t(j)] = j;
    int s = -1, e = -1;
    for (int j = 0; j < n; ++j) {
      const int t = list[size_t(j)]->type;
      if (t == link || t == interpolation || t == delta) {
        if (s < 0) s = j;
        e = j + 1;
      }
    }
    if (s < 0) return;
    outside.clear();  // commands with a point outside the point list
    try {
      sorter.Begin(rows, s);
      sorter.Reserve(e - s);
      for (int j = s; j < e; ++j) {
        const TTH_COMMAND* c = list[size_t(j)].get();
        const int t = c->type;
        const int used = t == link ? 2 : t == interpolation ? 3 : 1;
        if (!HasPoints(c, used)) {
          outside.push_back(j);
          continue;
        }
        if (t == link)
          sorter.AddMove(j, c->p[1], c->p[0]);
        else if (t == interpolation)
          sorter.AddInterpolation(j, c->p[0], c->p[1], c->p[2]);
        else
          sorter.AddDelta(j, c->p[0]);
      }
      sorter.Run();
    } catch (int) {
      return;  // out of memory: this direction keeps its order
    }
    int at = s + sorter.Emitted();
    for (int j : outside) order[size_t(at++)] = j;
    // An order that leaves every command where it is moves none of them.
    bool same = true;
    for (int j = s; j < e && same; ++j) same = order[size_t(j)] == j;
    if (same) {
      for (int c : sorter.loops) problems.push_back(TTH_PROBLEM{kTthProblemLoop, c, 1});
      return;
    }
    sorted.resize(static_cast<size_t>(n));
    position.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
      sorted[size_t(j)] = std::move(list[size_t(order[size_t(j)])]);
      position[size_t(order[size_t(j)])] = j;
    }
    list.swap(sorted);
    for (int c : sorter.loops) problems.push_back(TTH_PROBLEM{kTthProblemLoop, position[size_t(c)], 1});
  };
  pass(kTthSingleLinkH, kTthInterpolateH, kTthMiddleDeltaH);
  pass(kTthSingleLinkV, kTthInterpolateV, kTthMiddleDeltaV);
  sorted.clear();
  Put(commands, std::move(list));
}

void TTH_INTERPRETER::ExpandDeltas() {
  // The list's room goes back and forth between the program and this spare
  // one of the thread, which holds no command between calls.
  thread_local TTH_COMMAND_LIST spare;
  TTH_COMMAND_LIST list = Take(commands);
  TTH_COMMAND_LIST out = std::move(spare);
  out.clear();
  out.reserve(list.size());
  for (std::unique_ptr<TTH_COMMAND>& owned : list) {
    if (!IsDelta(owned->type)) {
      out.push_back(std::move(owned));
      continue;
    }
    // A delta of no shift, or of no size the hinting runs at, goes.
    if (owned->p[1] == 0) continue;
    const int32 first = std::max<int32>(owned->p[2], 0);
    const int32 last = std::min<int32>(owned->p[3], kMaxDeltaPpem);
    if (first > last) continue;
    owned->p[2] = owned->p[3] = first;
    const TTH_COMMAND* c = owned.get();
    out.push_back(std::move(owned));
    for (int32 ppm = first + 1; ppm <= last; ++ppm) {
      std::unique_ptr<TTH_COMMAND> d = NewCommand(c->type);
      if (!d) break;
      d->p[0] = c->p[0];
      d->p[1] = c->p[1];
      d->p[2] = d->p[3] = ppm;
      out.push_back(std::move(d));
    }
  }
  SortDeltas(out);
  Put(commands, std::move(out));
  list.clear();  // the deltas that went
  spare = std::move(list);
}

void TTH_INTERPRETER::NormalizeDeltas() {
  ExpandDeltas();
  // Merge: deltas at the same size become one, the shift of the first
  // deciding the direction.
  {
    TTH_COMMAND_LIST list = Take(commands);
    DeltaList merged;
    for (std::unique_ptr<TTH_COMMAND>& c : list) {
      TTH_COMMAND* d = IsDelta(c->type) ? merged.Find(c->type, c->p[0], 0, c->p[2], c->p[3], 0) : nullptr;
      if (!d) {
        merged.Append(std::move(c));
        continue;
      }
      d->p[1] = d->p[1] <= 0 ? std::min(d->p[1], c->p[1]) : std::max(d->p[1], c->p[1]);
    }
    SortDeltas(merged.list);
    Put(commands, std::move(merged.list));
  }
  // Join: consecutive sizes with the same shift become one range.
  TTH_COMMAND_LIST list = Take(commands);
  DeltaList joined;
  for (std::unique_ptr<TTH_COMMAND>& c : list) {
    if (!IsDelta(c->type)) {
      joined.Append(std::move(c));
      continue;
    }
    if (c->p[1] == 0) continue;
    TTH_COMMAND* d = joined.Find(c->type, c->p[0], c->p[1], c->p[2], c->p[3], 1);
    if (!d) {
      joined.Append(std::move(c));
      continue;
    }
    d->p[2] = std::min(d->p[2], c->p[2]);
    d->p[3] = std::max(d->p[3], c->p[3]);
  }
  Put(commands, std::move(joined.list));
}

void TTH_INTERPRETER::StoreProgram(GLYPH* g) {
  if (!g) return;
  NormalizeDeltas();
  SortCommands();
  int32 length = 0;
  HEAPBYTES block = SaveProgram(&length);
  const bool same = length == g->ttProgramLength &&
                    (length == 0 || (g->ttProgram && std::memcmp(block.get(), g->ttProgram.get(), size_t(length)) == 0));
  if (!same) {
    g->DropTrueType();
    g->SetTTProgram(block.get(), length);
  }
}
