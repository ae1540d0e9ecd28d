// Type 1 autohinting (see outline/autohint.h).
#include "outline/autohint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/hintreplace.h"
#include "outline/quad2cubic.h"

namespace {

// The thresholds of the running program, or the defaults where there is no
// options record (command-line tools, tests).
const OPTIONS& Options() {
  static const OPTIONS defaults;
  return g_options ? *g_options : defaults;
}

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int16 Clamp16(int v) { return int16(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// A hint from edge a to edge b; a negative width is turned round (apart from
// the ghost widths of horizontal hints).
SHINT MakeHint(int a, int b, bool horizontal) {
  int pos = a, width = b - a;
  const bool ghost = horizontal && (width == kGhostWidth1 || width == kGhostWidth2);
  if (width < 0 && !ghost) {
    pos += width;
    width = -width;
  }
  return SHINT{Clamp16(pos), Clamp16(width)};
}

const SPOINT& EndPoint(const NODE* node, int m, int masters) { return node->Point(0, m, masters); }

// A pair of hints of one direction that are active together and overlap in
// some master, as GLYPH::HasHintConflicts judges it: indices into that
// direction's combined list (hints, then links). False when there is none.
bool FindConflict(const GLYPH* g, int* dir, int* first, int* second) {
  const GLYPHHINTS* hints = g->hints.get();
  if (!hints || !hints->HasHintsOrLinks()) return false;
  int h = 0, v = 0;
  hints->CountAll(&h, &v);
  std::vector<SHINT> all[2] = {std::vector<SHINT>(size_t(h + 1) * kMaxHintMasters),
                               std::vector<SHINT>(size_t(v + 1) * kMaxHintMasters)};
  hints->CollectHints(g, all[0].data(), all[1].data(), &h, &v, false);
  const int counts[2] = {h, v};
  const int n = std::min<int>(hints->masters, kMaxHintMasters);
  auto hint = [&](int d, int i) { return all[d].data() + size_t(i) * kMaxHintMasters; };
  auto overlap = [&](int d, int i, int j) {
    return GLYPH::HintOverlapsAny(hint(d, i), hint(d, j), 1, n);
  };
  const EXARRAY<REPLACERECORD>& program = hints->replace;
  if (program.count > 0) {
    std::vector<int> active[2];
    for (int k = 0; k < program.count; ++k) {
      const REPLACERECORD r = program.items[k];
      if (r.kind == REPLACERECORD::kNewSet) {
        active[0].clear();
        active[1].clear();
        continue;
      }
      if (r.kind != REPLACERECORD::kHorizontal && r.kind != REPLACERECORD::kVertical) continue;
      const int d = r.kind - 1;
      const int index = r.value;
      if (index < 0 || index >= counts[d]) continue;
      for (int other : active[d])
        if (overlap(d, other, index)) {
          *dir = d + 1;
          *first = other;
          *second = index;
          return true;
        }
      active[d].push_back(index);
    }
    return false;
  }
  for (int d = 0; d < 2; ++d)
    for (int j = 1; j < counts[d]; ++j)
      for (int i = 0; i < j; ++i)
        if (overlap(d, i, j)) {
          *dir = d + 1;
          *first = i;
          *second = j;
          return true;
        }
  return false;
}

// Whether some node's end point lies on an edge of hint i of the list in
// master 0.
bool AnyNodeOnHint(const GLYPH* g, int dir, int i) {
  const EXARRAY<SHINT>* list = g->hints->Hints(dir);
  const SHINT& h = list->items[size_t(i) * list->width];
  const NODE* node = nullptr;
  for (int k = 0; k < g->count; ++k) {
    node = k == 0 ? g->GetNode(0) : node->Next(g->masters);
    if (!node || node->PointCount() == 0) continue;
    const SPOINT& p = node->Point(0, 0, g->masters);
    const int c = dir == 1 ? p.y : p.x;
    if (c == h.position || c == h.position + h.width) return true;
  }
  return false;
}

bool IsGhost(const GLYPH* g, int dir, int i) {
  const EXARRAY<SHINT>* list = g->hints->Hints(dir);
  const int16 w = list->items[size_t(i) * list->width].width;
  return dir == 1 && (w == kGhostWidth1 || w == kGhostWidth2);
}

// The working hints' room, kept from run to run within the thread: a run
// takes it at its start and gives it back at its end (a second run alive
// at the same time starts from none).
std::vector<SHINT>* SpareWork() {
  thread_local std::vector<SHINT> spare[2];
  return spare;
}

// The same for the blocks of the edge and touch lists: a run starts from
// the blocks the last one left and empties them (the slots past the count
// are written before they are read).
struct SPARE_LISTS {
  EXARRAY<HINT_EDGE> h{1}, v{1};
  EXARRAY<ZONE_TOUCH> touches{1};
};

SPARE_LISTS& SpareLists() {
  thread_local SPARE_LISTS spare;
  return spare;
}

template <typename T>
void SwapBlocks(EXARRAY<T>* a, EXARRAY<T>* b) {
  std::swap(a->items, b->items);
  std::swap(a->capacity, b->capacity);
  a->count = b->count = 0;
}

}  // namespace

PS_AUTOHINTER::PS_AUTOHINTER(GLYPH* glyph, int master, const SHINT* zones, int zoneCount,
                             bool given, const AUTOHINT_NODE* nodes, int nodeCount)
    : glyph_(glyph), hEdges_(1), vEdges_(1), touches_(1) {
  if (given) {
    given_ = true;
    nodes_ = nodes;
    nodeCount_ = nodes && nodeCount > 0 ? nodeCount : 0;
  }
  std::vector<SHINT>* spare = SpareWork();
  for (int d = 0; d < 2; ++d) work_[d].swap(spare[d]);
  // An edge record outgrows the arrays' own step of one: grow by more.
  hEdges_.step = vEdges_.step = 16;
  SPARE_LISTS& lists = SpareLists();
  SwapBlocks(&hEdges_, &lists.h);
  SwapBlocks(&vEdges_, &lists.v);
  SwapBlocks(&touches_, &lists.touches);
  masterCount_ = glyph ? glyph->masters : 1;
  master_ = master < masterCount_ - 1 ? master : masterCount_ - 1;
  if (master_ < 0) master_ = 0;
  for (SHINT& z : zones_) z = kDefaultHint;
  if (zones && zoneCount > 0) {
    zoneCount_ = zoneCount < kMaxZones ? zoneCount : kMaxZones;
    for (int i = 0; i < zoneCount_; ++i) zones_[i] = zones[i];
  }
  bounds_.SetEmpty();
  if (given_) {
    // The box of every point, as the bounds of the outline in place give it.
    for (int i = 0; i < nodeCount_; ++i) {
      const AUTOHINT_NODE& n = nodes_[i];
      for (int j = 0, k = n.Type() == nCURVE ? 3 : 1; j < k; ++j) {
        bounds_.xmin = std::min(bounds_.xmin, n.p[j].x);
        bounds_.xmax = std::max(bounds_.xmax, n.p[j].x);
        bounds_.ymin = std::min(bounds_.ymin, n.p[j].y);
        bounds_.ymax = std::max(bounds_.ymax, n.p[j].y);
      }
    }
  } else if (glyph) {
    VIEWXFORM view;
    view.master = master_;
    view.masterMask = 0;
    glyph->GetMasterBounds(&view, &bounds_, nullptr, 0, 0);
  }
  IRECT cellBox, content;
  cellBox.xmin = 0;
  cellBox.ymin = 0;
  cellBox.xmax = 256;
  cellBox.ymax = 256;
  if (bounds_.xmax >= bounds_.xmin && bounds_.ymax >= bounds_.ymin) {
    content.xmin = bounds_.xmin;
    content.ymin = bounds_.ymin;
    content.xmax = bounds_.xmax;
    content.ymax = bounds_.ymax;
  } else {
    content.xmin = content.ymin = content.xmax = content.ymax = 0;
  }
  cells_.Fit(cellBox, content, false, 0, false, false, 1.0);
}

void PS_AUTOHINTER::SetLinkHints(const SHINT* h, int hCount, const SHINT* v, int vCount) {
  haveLinkHints_ = true;
  const SHINT* src[2] = {h, v};
  const int n[2] = {hCount, vCount};
  for (int d = 0; d < 2; ++d) {
    linkHints_[d].clear();
    if (src[d] && n[d] > 0) linkHints_[d].assign(src[d], src[d] + size_t(n[d]) * kMaxHintMasters);
  }
}


PS_AUTOHINTER::~PS_AUTOHINTER() {
  std::vector<SHINT>* spare = SpareWork();
  for (int d = 0; d < 2; ++d)
    if (spare[d].capacity() < work_[d].capacity()) {
      work_[d].clear();
      spare[d].swap(work_[d]);
    }
  // The larger block of each list waits for the next run.
  SPARE_LISTS& lists = SpareLists();
  auto keep = [](auto* mine, auto* kept) {
    if (kept->capacity < mine->capacity) SwapBlocks(mine, kept);
    mine->count = 0;
  };
  keep(&hEdges_, &lists.h);
  keep(&vEdges_, &lists.v);
  keep(&touches_, &lists.touches);
}

int PS_AUTOHINTER::Scaled(int value) const { return static_cast<int>(unitsPerEm * 0.001 * value); }

namespace {

// RoundInt(x): ceil(x - 0.5) as a truncation and one step up, for the cells'
// range; the library rounding for anything far outside it (and NaN).
inline int32 RoundCell(double x) {
  const double y = x - 0.5;
  if (!(y > -1e9 && y < 1e9)) return RoundInt(x);
  int32 t = int32(y);  // towards zero: the ceiling of a negative y
  if (y > double(t)) ++t;
  return t;
}

}  // namespace

inline int PS_AUTOHINTER::Cell(int v) const { return axisOrigin_ + RoundCell(v * axisScale_); }

void PS_AUTOHINTER::Run() {
  tolerance_ = unitsPerEm * 6 / 1000;
  if (!glyph_) return;
  GLYPHHINTS* hints = glyph_->hints.get();
  if (Options().AutohintingRemoveHints && hints &&
      (hints->hHints->count > 0 || hints->vHints->count > 0 || hints->replace.count > 0)) {
    hints->hHints->count = 0;
    hints->vHints->count = 0;
    hints->ClearReplacement();
  }
  if (OutlineCount() <= 0) return;

  // The extremes of the glyph count as zones of their own.
  zones_[zoneCount_++] = SHINT{bounds_.ymin, 1};
  zones_[zoneCount_++] = SHINT{bounds_.ymax, -1};

  FillWorkingHints();
  Walk();

  const OPTIONS& o = Options();
  const int minV = Scaled(o.exportSettings.AutohintingMinVLen),
            minH = Scaled(o.exportSettings.AutohintingMinHLen);
  auto filter = [](EXARRAY<HINT_EDGE>* list, int minimum) {
    int k = 0;
    for (int i = 0; i < list->count; ++i)
      if (std::abs(list->items[i].length) >= minimum) list->items[k++] = list->items[i];
    list->count = k;
  };
  filter(&vEdges_, minV);
  filter(&hEdges_, minH);
  // By position, edges at one position in the order they were found: an
  // insertion sort, as the lists are short and a stable sort would take a
  // buffer for each.
  for (EXARRAY<HINT_EDGE>* list : {&vEdges_, &hEdges_}) {
    HINT_EDGE* e = list->items;
    for (int i = 1; i < list->count; ++i) {
      if (!(e[i].position < e[i - 1].position)) continue;
      const HINT_EDGE moving = e[i];
      int j = i;
      for (; j > 0 && moving.position < e[j - 1].position; --j) e[j] = e[j - 1];
      e[j] = moving;
    }
  }

  Pair(&vEdges_, false);
  Pair(&hEdges_, true);
  AddGhostHints();

  work_[0].clear();
  work_[1].clear();
  if (glyph_->hints) {
    glyph_->hints->hHints->Compact(true);
    glyph_->hints->vHints->Compact(true);
  }
}

void PS_AUTOHINTER::FillWorkingHints() {
  const GLYPHHINTS* hints = glyph_->hints.get();
  const CONTOUR* outline = glyph_;
  if (glyph_->swapped && glyph_->mask) outline = glyph_->mask.get();
  for (int dir = 1; dir <= 2; ++dir) {
    std::vector<SHINT>& work = work_[dir - 1];
    work.clear();
    const EXARRAY<SHINT>* list = hints ? hints->Hints(dir) : nullptr;
    const EXARRAY<HLINK>* links = hints ? hints->Links(dir) : nullptr;
    const int own = list ? list->count : 0;
    const int linked = haveLinkHints_ ? int(linkHints_[dir - 1].size() / kMaxHintMasters)
                                      : (links ? links->count : 0);
    const int64 want = int64(own) + linked + 2 * int64(OutlineCount());
    workCapacity_[dir - 1] = int(want < kMaxHints ? want : kMaxHints);
    work.reserve(size_t(workCapacity_[dir - 1]) * kMaxHintMasters);
    auto room = [&]() { return int(work.size() / kMaxHintMasters) < workCapacity_[dir - 1]; };
    const int n = hints ? std::min<int>(hints->masters, kMaxHintMasters) : 0;
    for (int i = 0; i < own && room(); ++i) {
      SHINT rec[kMaxHintMasters];
      for (SHINT& s : rec) s = kDefaultHint;
      for (int m = 0; m < n; ++m) rec[m] = list->items[size_t(i) * list->width + m];
      work.insert(work.end(), rec, rec + kMaxHintMasters);
    }
    if (haveLinkHints_) {
      const std::vector<SHINT>& given = linkHints_[dir - 1];
      for (size_t i = 0; i + kMaxHintMasters <= given.size() && room(); i += kMaxHintMasters)
        work.insert(work.end(), given.begin() + long(i), given.begin() + long(i + kMaxHintMasters));
    } else {
      for (int i = 0; links && i < links->count && room(); ++i) {
        SHINT rec[kMaxHintMasters];
        for (SHINT& s : rec) s = kDefaultHint;
        if (outline->masters > kMaxHintMasters || !links->items[i].ToHint(outline, rec, dir))
          continue;
        work.insert(work.end(), rec, rec + kMaxHintMasters);
      }
    }
  }
}

// What the walk reads of a node: its kind and flags, and its end point and
// a curve's controls in the master walked.
struct WALK_NODE {
  int type = 0;
  uint16 header = 0;
  int pointCount = 0;
  const SPOINT* end = nullptr;
  const SPOINT* leaving = nullptr;
  const SPOINT* arriving = nullptr;
};

void PS_AUTOHINTER::Walk() {
  if (given_) {
    WalkWith([this](int i, WALK_NODE* w) {
      const AUTOHINT_NODE& n = nodes_[i];
      w->type = n.Type();
      w->header = n.header;
      w->pointCount = n.Type() == nCURVE ? 3 : 1;
      w->end = &n.p[0];
      w->leaving = &n.p[1];
      w->arriving = &n.p[2];
      return true;
    });
    return;
  }
  const int M = glyph_->masters;
  const int m = master_;
  const NODE* node = nullptr;
  WalkWith([&](int i, WALK_NODE* w) {
    node = i == 0 ? glyph_->GetNode(0) : node->Next(M);
    if (!node) return false;
    w->type = node->Type();
    w->header = node->header;
    w->pointCount = node->PointCount();
    if (w->pointCount == 0) return true;
    w->end = &EndPoint(node, m, M);
    if (w->type == nCURVE) {
      w->leaving = &node->Point(1, m, M);
      w->arriving = &node->Point(2, m, M);
    }
    return true;
  });
}

template <typename NEXT>
void PS_AUTOHINTER::WalkWith(NEXT next) {
  IPOINT prev, startPoint;
  int startNode = -1;
  bool toClose = false, afterOff = false, inOpen = false, started = false;
  const int count = OutlineCount();
  WALK_NODE w;
  for (int i = 0; i < count; ++i) {
    if (!next(i, &w)) break;
    const WALK_NODE* node = &w;
    const int type = node->type;
    if (node->pointCount == 0) continue;
    const SPOINT& sp = *node->end;
    const IPOINT pt(sp.x, sp.y);
    if (type == nMOVE) {
      if (toClose)
        AddSegment(prev, startPoint, startNode, afterOff ? kSegmentArriving : kSegmentStraight);
      toClose = false;
      if (node->header & nOPEN) {
        // An open contour adds nothing, up to the next move node.
        inOpen = true;
        continue;
      }
      inOpen = false;
      startNode = i;
      startPoint = pt;
      toClose = true;
      afterOff = false;
    } else if (inOpen) {
      continue;
    }
    if (pt.y == bounds_.ymin) {
      ZONE_TOUCH t{i, zoneCount_ - 2, pt.y};
      touches_.Append(&t, 1);
    } else if (pt.y == bounds_.ymax) {
      ZONE_TOUCH t{i, zoneCount_ - 1, pt.y};
      touches_.Append(&t, 1);
    }
    if (!started) {
      prev = pt;
      started = true;
    }
    switch (type) {
      case nLINE:
        AddSegment(prev, pt, i, afterOff ? kSegmentArriving : kSegmentStraight);
        afterOff = false;
        break;
      case nCURVE: {
        const SPOINT& c1 = *node->leaving;
        const SPOINT& c2 = *node->arriving;
        AddSegment(prev, IPOINT(c1.x, c1.y), i - 1, kSegmentLeaving);
        AddSegment(IPOINT(c2.x, c2.y), pt, i, kSegmentArriving);
        break;
      }
      case nOFF:
        AddSegment(prev, pt, i, kSegmentLeaving);
        afterOff = true;
        break;
      default:
        break;
    }
    prev = pt;
  }
  if (toClose && startNode != count - 1)
    AddSegment(prev, startPoint, startNode, afterOff ? kSegmentArriving : kSegmentStraight);
}

void PS_AUTOHINTER::AddSegment(IPOINT p0, IPOINT p1, int node, int kind) {
  if (p0.x == p1.x && p0.y == p1.y) return;
  // Neither run of the test below takes a piece whose sides are within a
  // factor of five of each other: its unit vector is then at least
  // 1 / sqrt(26) > 0.1 along both axes.
  const int64 adx = std::llabs(int64(p1.x) - p0.x), ady = std::llabs(int64(p1.y) - p0.y);
  if (5 * adx >= ady && 5 * ady >= adx) return;
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  // The piece runs along an axis when its unit vector is below 0.1 across
  // it: |dx| / length < 0.1, that is 99 dx^2 < dy^2, told in integers for
  // pieces between 16-bit points. The two sides are never equal (99 is no
  // square), and they lie too far apart for the rounding of the quotient
  // to decide.
  bool vertical, horizontal;
  if (adx <= 0x20000 && ady <= 0x20000) {
    vertical = 99 * adx * adx < ady * ady;
    horizontal = !vertical && 99 * ady * ady < adx * adx;
  } else {
    const double length = std::sqrt(dx * dx + dy * dy);
    vertical = std::fabs(dx / length) < 0.1;
    horizontal = !vertical && std::fabs(dy / length) < 0.1;
  }
  int position, start, end;
  if (vertical) {
    const int ext = RoundInt(1.3 * dy);
    if (kind == kSegmentLeaving) {
      position = p0.x;
      start = p0.y;
      end = p0.y + ext;
    } else if (kind == kSegmentArriving) {
      position = p1.x;
      start = p1.y - ext;
      end = p1.y;
    } else {
      position = (p0.x + p1.x) / 2;
      start = p0.y;
      end = p1.y;
    }
    axisOrigin_ = cells_.originY;
    axisScale_ = cells_.scaleY;
    const int index = FindEdge(vEdges_, position, Sign(end - start));
    AddToEdge(&vEdges_, index, position, start, end, node);
  } else if (horizontal) {
    const int ext = RoundInt(1.3 * dx);
    if (kind == kSegmentLeaving) {
      position = p0.y;
      start = p0.x;
      end = p0.x + ext;
    } else if (kind == kSegmentArriving) {
      position = p1.y;
      start = p1.x - ext;
      end = p1.x;
    } else {
      position = (p0.y + p1.y) / 2;
      start = p0.x;
      end = p1.x;
    }
    axisOrigin_ = cells_.originX;
    axisScale_ = cells_.scaleX;
    const int index = FindEdge(hEdges_, position, Sign(end - start));
    AddToEdge(&hEdges_, index, position, start, end, node);
    if (dy == 0) {
      const int zone = ZoneOf(position);
      if (zone >= 0) {
        ZONE_TOUCH t{node, zone, position};
        touches_.Append(&t, 1);
      }
    }
  }
}

int PS_AUTOHINTER::FindEdge(const EXARRAY<HINT_EDGE>& list, int position, int direction) const {
  for (int i = 0; i < list.count; ++i) {
    const HINT_EDGE& e = list.items[i];
    // The position first: most edges lie elsewhere.
    if (std::abs(e.position - position) < tolerance_ && e.length != 0 && Sign(e.length) == direction)
      return i;
  }
  return -1;
}

void PS_AUTOHINTER::AddToEdge(EXARRAY<HINT_EDGE>* list, int index, int position, int start, int end,
                              int node) {
  HINT_EDGE* e;
  if (index < 0 || index >= list->count) {
    HINT_EDGE fresh{};
    fresh.position = position;
    e = list->Append(&fresh, 1);
    if (!e) return;
    e = list->items + (list->count - 1);
  } else {
    e = list->items + index;
    // The longest piece so far places the edge.
    if (std::abs(e->length) < std::abs(end - start)) e->position = position;
  }
  int a = Cell(start), b = Cell(end);
  if (a > b) std::swap(a, b);
  // One cell is trimmed at each end, so that edges meeting at a corner do
  // not share cells.
  if (a + 1 < b - 1) {
    const int from = std::max(a + 1, 0), to = std::min(b - 1, 255);
    // Cell k is bit 0x80 >> (k % 8) of byte k / 8: the bytes at the ends
    // of the range take their cells, those between are whole.
    const int first = from >> 3, last = to >> 3;
    const uint8 head = uint8(0xFF >> (from & 7)), tail = uint8(0xFF << (7 - (to & 7)));
    if (first == last) {
      e->coverage[first] |= uint8(head & tail);
    } else {
      e->coverage[first] |= head;
      std::memset(e->coverage + first + 1, 0xFF, size_t(last - first - 1));
      e->coverage[last] |= tail;
    }
  }
  e->length += end - start;
  e->node = node;
}

int PS_AUTOHINTER::ZoneOf(int y) const {
  for (int i = 0; i < zoneCount_; ++i) {
    const int a = zones_[i].position, b = zones_[i].position + zones_[i].width;
    if (std::min(a, b) <= y && y <= std::max(a, b)) return i;
  }
  return -1;
}

bool PS_AUTOHINTER::IsOnHorizontalHintEdge(int y) const {
  const std::vector<SHINT>& work = work_[0];
  for (size_t i = 0; i + kMaxHintMasters <= work.size(); i += kMaxHintMasters) {
    const SHINT& h = work[i + size_t(master_)];
    if (h.position == y || h.position + h.width == y) return true;
  }
  return false;
}

int PS_AUTOHINTER::CheckStem(const EXARRAY<HINT_EDGE>& list, int a, int b, bool horizontal) const {
  const OPTIONS& o = Options();
  const HINT_EDGE& ea = list.items[a];
  const HINT_EDGE& eb = list.items[b];
  const int width = std::abs(ea.position - eb.position);
  const int longest = std::max(std::abs(ea.length), std::abs(eb.length));
  if (width > Scaled(horizontal ? o.exportSettings.AutohintingMaxHWidth
                                : o.exportSettings.AutohintingMaxVWidth))
    return 2;
  if (width < Scaled(horizontal ? o.exportSettings.AutohintingMinHWidth
                                : o.exportSettings.AutohintingMinVWidth))
    return 1;
  // Edges of no length (possible with tiny minimum lengths) make no stem.
  if (longest == 0) return 2;
  if (double(width / longest) >
      (horizontal ? o.exportSettings.AutohintingHRatio : o.exportSettings.AutohintingVRatio))
    return 2;
  return 0;
}

bool PS_AUTOHINTER::AreFacing(const EXARRAY<HINT_EDGE>& list, int a, int b) {
  if (a < 0 || b < 0 || a >= list.count || b >= list.count) return false;
  const HINT_EDGE& ea = list.items[a];
  const HINT_EDGE& eb = list.items[b];
  if (Sign(ea.length) == Sign(eb.length)) return false;
  // Some cell covered by both, sixty-four cells at a time.
  for (int k = 0; k < 32; k += 8) {
    uint64 u, v;
    std::memcpy(&u, ea.coverage + k, 8);
    std::memcpy(&v, eb.coverage + k, 8);
    if (u & v) return true;
  }
  return false;
}

int PS_AUTOHINTER::NextFacing(const EXARRAY<HINT_EDGE>& list, int a, int start) {
  for (int i = std::max(start + 1, 0); i < list.count; ++i)
    if (AreFacing(list, a, i)) return i;
  return -1;
}

int PS_AUTOHINTER::PrevFacing(const EXARRAY<HINT_EDGE>& list, int a, int start) {
  for (int i = std::min(start - 1, list.count - 1); i >= 0; --i)
    if (AreFacing(list, a, i)) return i;
  return -1;
}

int PS_AUTOHINTER::NextSameDirection(const EXARRAY<HINT_EDGE>& list, int a) {
  if (a < 0 || a >= list.count) return list.count;
  const int d = Sign(list.items[a].length);
  for (int i = a + 1; i < list.count; ++i)
    if (Sign(list.items[i].length) == d) return i;
  return list.count;
}

int PS_AUTOHINTER::PrevSameDirection(const EXARRAY<HINT_EDGE>& list, int a) {
  if (a < 0 || a >= list.count) return -1;
  const int d = Sign(list.items[a].length);
  for (int i = a - 1; i >= 0; --i)
    if (Sign(list.items[i].length) == d) return i;
  return -1;
}

void PS_AUTOHINTER::Pair(EXARRAY<HINT_EDGE>* list, bool horizontal) {
  const int n = list->count;
  if (n < 2) return;
  auto check = [&](int a, int b) { return CheckStem(*list, a, b, horizontal); };
  // Forward: each edge with the facing edges after it.
  int a = 0, b = NextFacing(*list, a, 0);
  while (a < n - 1 && b != -1) {
    const int r = check(a, b);
    if (r == 1) {
      b = NextFacing(*list, a, b);
      continue;
    }
    if (r == 0) AddEdgeHint(horizontal, a, b);
    a = NextSameDirection(*list, a);
    if (a >= n) break;
    b = NextFacing(*list, a, a);
  }
  // Backward: each edge with the facing edges before it.
  a = n - 1;
  b = PrevFacing(*list, a, a);
  while (a > 0 && b != -1) {
    const int r = check(a, b);
    if (r == 1) {
      b = PrevFacing(*list, a, b);
      continue;
    }
    if (r == 0) AddEdgeHint(horizontal, a, b);
    a = PrevSameDirection(*list, a);
    if (a < 0) break;
    b = PrevFacing(*list, a, a);
  }
}

void PS_AUTOHINTER::AddEdgeHint(bool horizontal, int a, int b) {
  const EXARRAY<HINT_EDGE>& list = horizontal ? hEdges_ : vEdges_;
  const HINT_EDGE& ea = list.items[a];
  const HINT_EDGE& eb = list.items[b];
  SHINT values[kMaxHintMasters];
  for (SHINT& s : values) s = kDefaultHint;
  const int M = masterCount_;
  if (M == 1 || given_) {
    values[0] = MakeHint(ea.position, eb.position, horizontal);
  } else {
    // Every master takes the edges from the nodes that made them.
    const NODE* na = glyph_->GetNode(ea.node);
    const NODE* nb = glyph_->GetNode(eb.node);
    if (!na || !nb || na->PointCount() == 0 || nb->PointCount() == 0) return;
    for (int k = 0; k < M && k < kMaxHintMasters; ++k) {
      const SPOINT& pa = EndPoint(na, k, M);
      const SPOINT& pb = EndPoint(nb, k, M);
      values[k] = horizontal ? MakeHint(pa.y, pb.y, true) : MakeHint(pa.x, pb.x, false);
    }
  }
  AddHint(horizontal ? 1 : 2, values);
}

void PS_AUTOHINTER::AddHint(int dir, SHINT* values) {
  if (!glyph_->hints) {
    glyph_->hints = std::make_unique<GLYPHHINTS>(glyph_->masters);
  } else if (glyph_->hints->FindHint(dir, values) >= 0) {
    return;
  }
  std::vector<SHINT>& work = work_[dir - 1];
  // A run keeps to its working room; real glyphs come nowhere near it.
  if (int(work.size() / kMaxHintMasters) >= workCapacity_[dir - 1]) return;
  EXARRAY<SHINT>* list = glyph_->hints->Hints(dir);
  if (!list || list->width > kMaxHintMasters) return;
  list->Append(values, 1);
  work.insert(work.end(), values, values + kMaxHintMasters);
}

void PS_AUTOHINTER::AddGhostHints() {
  const int M = masterCount_;
  for (int i = 0; i < touches_.count; ++i) {
    const ZONE_TOUCH& t = touches_.items[i];
    const bool top = zones_[t.zone].width <= 0;
    SHINT values[kMaxHintMasters];
    for (SHINT& s : values) s = kDefaultHint;
    auto ghost = [top](int y) {
      return top ? SHINT{Clamp16(y), kGhostWidth2} : SHINT{Clamp16(y + 21), kGhostWidth1};
    };
    if (given_) {
      // One master.
      const int k = t.node < 0 ? 0 : t.node;  // as GetNode reads a node number
      if (k >= nodeCount_) continue;
      const int y = nodes_[k].p[0].y;
      if (IsOnHorizontalHintEdge(y)) continue;
      values[0] = ghost(y);
    } else {
      const NODE* node = glyph_->GetNode(t.node);
      if (!node || node->PointCount() == 0) continue;
      if (IsOnHorizontalHintEdge(EndPoint(node, master_, M).y)) continue;
      for (int k = 0; k < M && k < kMaxHintMasters; ++k) values[k] = ghost(EndPoint(node, k, M).y);
    }
    AddHint(1, values);
  }
}

namespace {

// ---- The working outline of a TrueType glyph ----
//
// What OutlineToCubic(g, &work, false) and then work.Reverse(nullptr) make
// of an outline of one master whose closed contours hold move, line and
// off-curve nodes (every TrueType glyph), node for node and flag for flag,
// in one pass over the nodes: the quadratic runs go through the quick fit
// as the segment stream would send them, and the curves and lines land as
// its writer would store them (zero-length pieces dropped, flat curves as
// lines, smooth and fixed joints marked, no closing line back to a
// contour's start), without the stream's calls and the second outline the
// reversal builds. Any other outline takes the general conversion.

using WORK_NODE = AUTOHINT_NODE;

inline int16 Short16(int32 v) { return static_cast<int16>(uint16(uint32(v))); }
inline IPOINT Stored(const IPOINT& p) { return IPOINT(Short16(p.x), Short16(p.y)); }
inline IPOINT Halved(const IPOINT& p) { return IPOINT(p.x / 2, p.y / 2); }
inline bool SamePoint(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
inline SPOINT Packed(const IPOINT& p) { return SPOINT(Short16(p.x), Short16(p.y)); }

class QUICK_CUBIC {
 public:
  QUICK_CUBIC(std::vector<WORK_NODE>* nodes, std::vector<IPOINT>* run) : out_(*nodes), run_(*run) {
    out_.clear();
    run_.clear();
  }

  // The nodes of the outline in order, as the segment stream reads them.
  void Walk(const CONTOUR& g) {
    IPOINT prev, q0, q1, contourStart;
    bool pending = false, begun = false;
    const NODE* node = nullptr;
    for (int i = 0; i < g.count; ++i) {
      node = i == 0 ? g.GetNode(0) : node->Next(1);
      const SPOINT& s = node->Point(0, 0, 1);
      const IPOINT cur(s.x, s.y);
      switch (node->Type()) {
        case nMOVE:
          if (pending) {
            Spline(q0, q1, IPOINT(2 * contourStart.x, 2 * contourStart.y), false);
            pending = false;
          }
          if (begun) EndContour();
          contourStart = cur;
          MoveTo(cur);
          begun = true;
          break;
        case nLINE:
          if (pending) {
            Spline(q0, q1, IPOINT(2 * cur.x, 2 * cur.y), true);
            pending = false;
          } else {
            LineTo(cur);
          }
          break;
        default:  // nOFF
          if (pending) {
            const IPOINT mid(q1.x + cur.x, q1.y + cur.y);  // twice the implied point
            Spline(q0, q1, mid, false);
            q0 = mid;
          } else {
            q0 = IPOINT(2 * prev.x, 2 * prev.y);
            pending = true;
          }
          q1 = cur;
          break;
      }
      prev = cur;
    }
    if (pending) Spline(q0, q1, IPOINT(2 * contourStart.x, 2 * contourStart.y), false);
    if (begun) EndContour();
  }

 private:
  std::vector<WORK_NODE>& out_;
  std::vector<IPOINT>& run_;  // the off-curve points of the run being collected
  // The writer: its current point, its contour's start and the kind of the
  // last node it wrote.
  IPOINT current_, start_;
  uint16 lastKind_ = nMOVE;
  // The fitter's sink: the current point as the fit gave it and as stored.
  IPOINT fitCurrent_, fitStored_;
  // The run: whether one is open, its start, and the contour's start.
  bool inRun_ = false;
  IPOINT runStart_, contourStart_;

  void Append(uint16 header, const IPOINT& a) {
    WORK_NODE n{};
    n.header = header;
    n.p[0] = Packed(a);
    out_.push_back(n);
  }

  // ---- The segment stream's calls ----
  void MoveTo(const IPOINT& p) {
    contourStart_ = p;
    // A closed contour's move with nothing after it is moved instead.
    if (!out_.empty() && lastKind_ == nMOVE && out_.back().Type() == nMOVE) {
      out_.back().header = nMOVE;
      out_.back().p[0] = Packed(p);
    } else {
      Append(nMOVE, p);
    }
    lastKind_ = nMOVE;
    current_ = p;
    start_ = p;
  }

  // A quadratic piece in doubled units: s0 its start, control its
  // off-curve point (font units), s2 its end; ends when s2 is a node.
  void Spline(const IPOINT& s0, const IPOINT& control, const IPOINT& s2, bool ends) {
    if (!inRun_) {
      inRun_ = true;
      runStart_ = Halved(s0);
      run_.clear();
      fitCurrent_ = runStart_;
      fitStored_ = Stored(runStart_);
    }
    run_.push_back(control);
    if (ends) EndRun(Halved(s2));
  }

  void EndRun(const IPOINT& end) {
    Fit(runStart_, run_.data(), int(run_.size()), end);
    run_.clear();
    runStart_ = end;
    inRun_ = false;
  }

  void EndContour() {
    if (inRun_) EndRun(contourStart_);
    // A closed contour never ends with a line back to its start.
    if (!out_.empty() && lastKind_ == nLINE && SamePoint(current_, start_) &&
        out_.back().Type() == nLINE)
      out_.pop_back();
  }

  // ---- The quick fit of a run, halved where one cubic does not fit ----
  void Fit(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e) {
    CURVE c;
    if (FitSplineRun(p0, q, m, e, &c, false)) {
      FitCurveTo(c);
      return;
    }
    const int s = SplineRunSplit(m);
    const IPOINT ms((q[s - 2].x + q[s - 1].x) / 2, (q[s - 2].y + q[s - 1].y) / 2);
    Fit(p0, q, s - 1, ms);
    Fit(ms, q + (s - 1), m - s + 1, e);
  }

  // ---- The fitter's sink: 16-bit points, pieces of no length left out ----
  void FitLineTo(const IPOINT& p) {
    if (SamePoint(p, fitCurrent_)) return;
    fitCurrent_ = p;
    fitStored_ = Stored(p);
    LineTo(fitStored_);
  }

  void FitCurveTo(const CURVE& c) {
    const CURVE::Reduction left = c.ReduceFrom(fitCurrent_);
    if (left == CURVE::kCurveStays) return;
    if (left == CURVE::kCurveStraight) {
      FitLineTo(c.p3);
      return;
    }
    const CURVE s(fitStored_, Stored(c.p1), Stored(c.p2), Stored(c.p3));
    // The writer's test of the same curve from the same point gives what
    // this one gave: with 16-bit points (every font's) it is not made again.
    const bool same = SamePoint(current_, fitCurrent_) && SamePoint(s.p0, c.p0) &&
                      SamePoint(s.p1, c.p1) && SamePoint(s.p2, c.p2) && SamePoint(s.p3, c.p3);
    fitCurrent_ = c.p3;
    fitStored_ = s.p3;
    CurveTo(s, same);
  }

  // ---- The writer ----
  void LineTo(const IPOINT& p) {
    if (SamePoint(p, current_)) return;
    Append(nLINE, p);
    current_ = p;
    lastKind_ = nLINE;
  }

  void CurveTo(const CURVE& c, bool bends = false) {
    const CURVE::Reduction left = bends ? CURVE::kCurveBends : c.ReduceFrom(current_);
    if (left == CURVE::kCurveStays) return;
    if (left == CURVE::kCurveStraight) {
      LineTo(c.p3);
      return;
    }
    if (lastKind_ == nCURVE && !out_.empty() && out_.back().Type() == nCURVE) {
      // The joint at the current point, in 16-bit units.
      WORK_NODE& prev = out_.back();
      const SPOINT h = prev.p[2];
      const int16 jx = Short16(current_.x), jy = Short16(current_.y);
      const int32 ix = int16(uint16(jx - h.x)), iy = int16(uint16(jy - h.y));
      const int32 ox = int16(uint16(Short16(c.p1.x) - jx)), oy = int16(uint16(Short16(c.p1.y) - jy));
      int64 cross = int64(ix) * oy - int64(iy) * ox;
      if (cross < 0) cross = -cross;
      if (2 * cross < int64(std::abs(ix)) + std::abs(iy) + std::abs(ox) + std::abs(oy)) {
        if ((ix == 0) != (iy == 0)) {
          prev.header |= nFIXED;
        } else if (int64(ix) * ix + int64(iy) * iy >= 2 && int64(ox) * ox + int64(oy) * oy >= 2) {
          prev.header |= nSMOOTH;
        }
      }
    }
    WORK_NODE n{};
    n.header = nCURVE;
    n.p[0] = Packed(c.p3);
    n.p[1] = Packed(c.p1);
    n.p[2] = Packed(c.p2);
    out_.push_back(n);
    current_ = c.p3;
    lastKind_ = nCURVE;
  }
};

// The outlines the quick path takes.
bool QuickCubicOutline(const CONTOUR& g) {
  if (g.masters != 1 || g.count <= 0 || !g.data) return false;
  const NODE* node = nullptr;
  const uint8* end = g.data + g.used;
  for (int i = 0; i < g.count; ++i) {
    node = i == 0 ? g.GetNode(0) : node->Next(1);
    if (!node || reinterpret_cast<const uint8*>(node) + 2 > end ||
        reinterpret_cast<const uint8*>(node) + node->Size(1) > end)
      return false;
    const int type = node->Type();
    if (i == 0 && type != nMOVE) return false;
    if (type == nMOVE ? (node->header & nOPEN) != 0 : type != nLINE && type != nOFF) return false;
  }
  return true;
}

// CONTOUR::Reverse over nodes of the three kinds the quick path writes.
void ReverseWorkNodes(const std::vector<WORK_NODE>& f, std::vector<WORK_NODE>* out) {
  out->clear();
  const size_t n = f.size();
  size_t moveAt = 0;
  bool haveMove = false;
  for (size_t j = n; j-- > 0;) {
    const WORK_NODE& J = f[j];
    const WORK_NODE& F = f[j + 1 == n ? 0 : j + 1];
    WORK_NODE T{};
    T.header = static_cast<uint16>(F.header & 0x8BFF);
    if (F.Type() == nCURVE) {
      T.p[1] = F.p[2];
      T.p[2] = F.p[1];
    }
    T.header = static_cast<uint16>((T.header & ~(nALIGNMENT | nSELECTED)) |
                                   (J.header & (nALIGNMENT | nSELECTED)));
    if (F.Type() == nMOVE) {
      moveAt = out->size();
      haveMove = true;
    }
    T.p[0] = J.p[0];
    out->push_back(T);
    if (J.Type() == nMOVE && haveMove) {
      WORK_NODE& mv = (*out)[moveAt];
      mv.header = static_cast<uint16>((mv.header & ~nOPEN) | (J.header & nOPEN));
    }
  }
}

// The nodes of the working outline, in lists of the thread that the next
// call fills again; null where TrueTypeWorkingOutline is false.
const std::vector<WORK_NODE>* TrueTypeWorkingNodes(const CONTOUR& g, bool reverse) {
  if (!QuickCubicOutline(g)) return nullptr;
  thread_local std::vector<WORK_NODE> forward, reversed;
  thread_local std::vector<IPOINT> run;
  try {
    QUICK_CUBIC(&forward, &run).Walk(g);
    if (reverse) ReverseWorkNodes(forward, &reversed);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return reverse ? &reversed : &forward;
}

// The nodes of an outline of moves and lines alone (a glyph without
// off-curve points), reversed as CONTOUR::Reverse reverses them, in a list
// of the thread that the next call fills again; null for any other outline.
const std::vector<WORK_NODE>* ReversedLineNodes(const CONTOUR& g) {
  if (!QuickCubicOutline(g)) return nullptr;
  thread_local std::vector<WORK_NODE> forward, reversed;
  try {
    forward.clear();
    const NODE* node = nullptr;
    for (int i = 0; i < g.count; ++i) {
      node = i == 0 ? g.GetNode(0) : node->Next(1);
      if (node->Type() != nMOVE && node->Type() != nLINE) return nullptr;
      WORK_NODE n{};
      n.header = node->header;
      n.p[0] = node->Point(0, 0, 1);
      forward.push_back(n);
    }
    ReverseWorkNodes(forward, &reversed);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &reversed;
}

}  // namespace

bool TrueTypeWorkingOutline(const CONTOUR& g, bool reverse, CONTOUR* work) {
  const std::vector<WORK_NODE>* list = TrueTypeWorkingNodes(g, reverse);
  if (!list) return false;
  const std::vector<WORK_NODE>& nodes = *list;
  uint32 bytes = 0;
  for (const WORK_NODE& w : nodes) bytes += NODE::SizeOf(w.header, 1);
  work->Reserve(bytes);
  for (const WORK_NODE& w : nodes) {
    NODE* at = work->AppendBlankNode(w.header);
    if (!at) break;
    for (int j = 0; j < at->PointCount(); ++j) at->Point(j, 0, 1) = w.p[j];
  }
  if (work->error) {
    work->Clear();
    return false;
  }
  work->Compact(true);
  return true;
}

namespace {

void AutohintGlyph(GLYPH* g, int master, const SHINT* zones, int zoneCount, int unitsPerEm,
                   int clockwise, bool forTrueType) {
  if (g->count > PS_AUTOHINTER::kMaxNodes) return;
  if (unitsPerEm <= 0) unitsPerEm = 1000;
  const int m = master < 0 ? 0 : (master >= g->masters ? g->masters - 1 : master);

  // The run wants cubic, counter-clockwise contours. It works on a copy:
  // the nodes of a TrueType glyph's quick fit, or an outline put in place
  // of the glyph's own, whose nodes come back afterwards; either way the
  // glyph's TrueType data, links and node numbers stay as they were.
  const bool convert = g->masters == 1 && g->count > 0 && HasOffCurveNodes(g);
  const bool reverse =
      g->count > 0 && (clockwise >= 0 ? clockwise != 0 : IsOutlineClockwise(g, m) != 0);
  std::optional<CONTOUR> saved;
  // The index of the glyph's own nodes waits beside them while the copy is
  // in place: the nodes come back as they were, and the index with them.
  std::unique_ptr<EXARRAY<int32>> savedIndex;
  std::vector<SHINT> linkValues[2];
  const std::vector<WORK_NODE>* quick = nullptr;
  const bool wasIndexed = g->indexed != 0;
  // With the removal option on, the run starts from no hints of the glyph.
  const bool keepOld = Options().AutohintingRemoveHints == 0;
  const GLYPHHINTS* const old = g->hints.get();
  const int hintsBeforeH = old && keepOld ? old->hHints->count : 0;
  const int hintsBeforeV = old && keepOld ? old->vHints->count : 0;
  const int hintsBefore = hintsBeforeH + hintsBeforeV;
  if (convert || reverse) {
    // Links name nodes of the glyph's own outline: resolve them first.
    if (old && (old->hLinks || old->vLinks)) {
      const CONTOUR* outline = (g->swapped && g->mask) ? g->mask.get() : g;
      for (int dir = 1; dir <= 2; ++dir) {
        const EXARRAY<HLINK>* links = old->Links(dir);
        for (int i = 0; links && i < links->count; ++i) {
          SHINT rec[kMaxHintMasters];
          for (SHINT& s : rec) s = kDefaultHint;
          if (outline->masters > kMaxHintMasters || !links->items[i].ToHint(outline, rec, dir))
            continue;
          linkValues[dir - 1].insert(linkValues[dir - 1].end(), rec, rec + kMaxHintMasters);
        }
      }
    }
    // A TrueType glyph's working outline is read as the list of its nodes
    // (what TrueTypeWorkingOutline would put in place), the glyph's own
    // outline staying where it is.
    if (forTrueType && convert) quick = TrueTypeWorkingNodes(*g, reverse);
    // One of lines alone is read reversed the same way, without the copy of
    // the outline that would be put in place.
    if (forTrueType && !convert && g->masters == 1) quick = ReversedLineNodes(*g);
  }
  if (quick) {
    PS_AUTOHINTER run(g, m, zones, zoneCount, true, quick->data(), int(quick->size()));
    run.unitsPerEm = unitsPerEm;
    run.SetLinkHints(linkValues[0].data(), int(linkValues[0].size() / kMaxHintMasters),
                     linkValues[1].data(), int(linkValues[1].size() / kMaxHintMasters));
    run.Run();
  } else if (convert || reverse) {
    // The run reads only the nodes' kinds and points: the copy is an
    // outline alone, without the alignment flags a converted glyph is given.
    CONTOUR work(g->masters);
    if (!convert || OutlineToCubic(*g, &work, !forTrueType) != 0) work.Assign(*g);
    if (reverse) work.Reverse(nullptr);
    if (work.error == 0) {
      savedIndex = std::move(g->index);
      g->indexed = 0;
      saved.emplace(g->masters);
      saved->TakeData(g);
      g->TakeData(&work);
      if (wasIndexed) g->BuildNodeIndex();
    }
  }

  if (!quick) {
    PS_AUTOHINTER run(g, m, zones, zoneCount);
    run.unitsPerEm = unitsPerEm;
    if (saved)
      run.SetLinkHints(linkValues[0].data(), int(linkValues[0].size() / kMaxHintMasters),
                       linkValues[1].data(), int(linkValues[1].size() / kMaxHintMasters));
    run.Run();
  }

  if (saved) {
    g->DropNodeIndex();
    g->TakeData(&*saved);
    std::swap(g->index, savedIndex);
    g->indexed = wasIndexed && g->index ? 1 : 0;
  }
  // The run gives a glyph without hints its record.
  GLYPHHINTS* const hints = g->hints.get();
  if (!hints) return;
  // A program built for the earlier hints never makes the new ones active.
  if (hints->hHints->count + hints->vHints->count != hintsBefore) hints->ClearReplacement();
  // TrueType instructions hold every stem at once: a replacement program,
  // and dropping hints that no replacement keeps apart, serve only outputs
  // that switch hints along the outline.
  if (forTrueType) return;
  // The replacement program is built on the glyph's own nodes, so that its
  // node numbers are those of the outline the glyph keeps.
  if (g->HasHintConflicts()) AutoReplaceHints(g);

  // Hints that no replacement can keep apart (no node lies on them, or a
  // node lies on both) would be active together in the generated font.
  // Of such a pair the run's own hint goes, a ghost first, then one that
  // no node lies on, else the later one; the user's hints stay.
  for (int guard = 0; guard < 2 * PS_AUTOHINTER::kMaxHints; ++guard) {
    int dir = 0, a = -1, b = -1;
    if (!FindConflict(g, &dir, &a, &b)) break;
    const int before = dir == 1 ? hintsBeforeH : hintsBeforeV;
    const int own = hints->Hints(dir)->count;
    auto ours = [&](int i) { return i >= before && i < own; };
    int drop = -1;
    for (int i : {a, b})
      if (drop < 0 && ours(i) && IsGhost(g, dir, i)) drop = i;
    for (int i : {a, b})
      if (drop < 0 && ours(i) && !AnyNodeOnHint(g, dir, i)) drop = i;
    if (drop < 0 && ours(std::max(a, b))) drop = std::max(a, b);
    if (drop < 0 && ours(std::min(a, b))) drop = std::min(a, b);
    if (drop < 0) break;
    hints->Hints(dir)->RemoveAt(drop, 1, false);
    hints->ClearReplacement();
    if (g->HasHintConflicts()) AutoReplaceHints(g);
  }
}

}  // namespace

void Autohint(GLYPH* glyph, int master, const SHINT* zones, int zoneCount,
              const EXARRAY<GLYPH*>* /*glyphs*/, int unitsPerEm, int clockwise) {
  AutohintGlyph(glyph, master, zones, zoneCount, unitsPerEm, clockwise, false);
}

void AutohintForTrueType(GLYPH* g, int master, const SHINT* zones, int zoneCount, int unitsPerEm,
                         int clockwise) {
  if (g) AutohintGlyph(g, master, zones, zoneCount, unitsPerEm, clockwise, true);
}
