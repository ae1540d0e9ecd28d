#include "outline/segmentlist.h"

#include <cstring>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/contourorder.h"
#include "outline/transform.h"

namespace {

uint32 Pack(const SPOINT& p) { return uint32(uint16(p.x)) | (uint32(uint16(p.y)) << 16); }
SPOINT Unpack(uint32 v) { return SPOINT(int16(uint16(v)), int16(uint16(v >> 16))); }

bool SamePoints(const uint32* a, const uint32* b, int masters) {
  for (int m = 0; m < masters; ++m)
    if (a[m] != b[m]) return false;
  return true;
}

// Where a record ends: at a node, or at the implied on-curve point just
// before an off-curve node.
struct RecordEnd {
  int node;
  bool implied;
};

// Collects the records of an outline; starts, when given, receives the
// index of the first record of every contour (and the record count last),
// ends the place where each record ends.
void Collect(CONTOUR* c, EXARRAY<SEGRECORD>* list, std::vector<int32>* starts,
             std::vector<RecordEnd>* ends = nullptr) {
  const int M = c->masters;
  uint32 cur[16] = {}, s[16] = {};
  uint16 h = nMOVE, p = 0;
  bool q = false, inContour = false;
  int k = 0, move = 0, at = 0;
  SEGRECORD pend;
  std::memset(&pend, 0, sizeof pend);
  auto append = [&](const SEGRECORD& r) {
    SEGRECORD x = r;
    x.open = (h & nOPEN) ? 1 : 0;
    list->Append(&x, 1);
    if (ends) ends->push_back({at, r.impliedEnd != 0});
  };
  auto close = [&]() {
    if (!inContour) return;
    at = move;
    bool sel = (p & nSELECTED) && (q || (h & nSELECTED));
    if (q) {
      std::memcpy(pend.end, s, sizeof s);
      pend.kind = nOFF;
      pend.selected = sel;
      pend.impliedEnd = 0;
      append(pend);
    } else if (!(h & nOPEN) && k >= 2 && !SamePoints(cur, s, M)) {
      SEGRECORD r;
      std::memset(&r, 0, sizeof r);
      std::memcpy(r.start, cur, sizeof cur);
      std::memcpy(r.end, s, sizeof s);
      r.kind = nLINE;
      r.selected = sel;
      append(r);
    }
    q = false;
  };
  for (int i = 0; i < c->count; ++i) {
    const NODE* node = c->GetNode(i);
    if (!node) break;
    const uint16 type = node->header & 0xFF;
    const bool selected = (node->header & nSELECTED) != 0;
    at = i;
    uint32 pt[16];
    for (int m = 0; m < M; ++m) pt[m] = Pack(node->Point(0, m, M));
    if (type == nMOVE) {
      close();
      if (starts) starts->push_back(list->count);
      move = i;
      h = node->header;
      std::memcpy(s, pt, sizeof pt);
      q = false;
      k = 0;
      inContour = true;
    } else if (type == nLINE) {
      if (q) {
        pend.selected = (p & nSELECTED) != 0;
        std::memcpy(pend.end, pt, sizeof pt);
        pend.kind = nOFF;
        pend.impliedEnd = 0;
        append(pend);
      } else {
        SEGRECORD r;
        std::memset(&r, 0, sizeof r);
        r.selected = (p & nSELECTED) && selected;
        std::memcpy(r.start, cur, sizeof cur);
        std::memcpy(r.end, pt, sizeof pt);
        r.kind = nLINE;
        append(r);
      }
      q = false;
      ++k;
    } else if (type == nCURVE) {
      SEGRECORD r;
      std::memset(&r, 0, sizeof r);
      r.selected = selected && (p & nSELECTED);
      std::memcpy(r.start, cur, sizeof cur);
      std::memcpy(r.end, pt, sizeof pt);
      for (int m = 0; m < M; ++m) {
        r.control1[m] = Pack(node->Point(1, m, M));
        r.control2[m] = Pack(node->Point(2, m, M));
      }
      r.kind = nCURVE;
      append(r);
      q = false;
      ++k;
    } else if (type == nOFF) {
      if (!q) {
        std::memset(&pend, 0, sizeof pend);
        std::memcpy(pend.start, cur, sizeof cur);
        q = true;
      } else {
        for (int m = 0; m < M; ++m) {
          SPOINT a = Unpack(pend.control1[m]), b = Unpack(pt[m]);
          pend.end[m] = Pack(SPOINT(int16(int16(a.x + b.x) / 2), int16(int16(a.y + b.y) / 2)));
        }
        pend.impliedEnd = 1;
        pend.kind = nOFF;
        pend.selected = (p & nSELECTED) != 0;
        append(pend);
        std::memcpy(pend.start, pend.end, sizeof pend.end);
        pend.impliedEnd = 0;
      }
      std::memcpy(pend.control1, pt, sizeof pt);
      ++k;
    } else {
      continue;  // types without a segment leave the walk state as it was
    }
    std::memcpy(cur, pt, sizeof pt);
    p = node->header;
  }
  close();
  if (starts) starts->push_back(list->count);
}

}  // namespace

void CollectSegments(CONTOUR* contour, EXARRAY<SEGRECORD>* list) {
  Collect(contour, list, nullptr);
}

std::unique_ptr<CONTOUR> ContourFromSegments(int masters, const EXARRAY<SEGRECORD>* list,
                                             int key) {
  auto out = std::make_unique<CONTOUR>(masters);
  const int M = out->masters;
  if (!list || list->count == 0) return out;
  out->Reserve(uint32(12 * M + 2) * uint32(list->count));
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* nn = reinterpret_cast<NODE*>(buf);
  const SEGRECORD* last = nullptr;
  int m0 = -1;
  bool open = false, closedNow = false;
  auto node = [&](uint16 header, const uint32* p0, const uint32* p1, const uint32* p2) {
    nn->header = header;
    for (int m = 0; m < M; ++m) {
      nn->Point(0, m, M) = Unpack(p0[m]);
      if (p1) nn->Point(1, m, M) = Unpack(p1[m]);
      if (p2) nn->Point(2, m, M) = Unpack(p2[m]);
    }
    out->AppendNodeRecord(nn);
  };
  auto onStart = [&](const uint32* p) {
    const NODE* mv = out->GetNode(m0);
    for (int m = 0; m < M; ++m)
      if (Pack(mv->Point(0, m, M)) != p[m]) return false;
    return true;
  };
  // Ends the contour on its start point when it comes back there; true when
  // it did.
  auto closeOnStart = [&](const uint32* end) {
    if (open || !onStart(end)) return false;
    out->GetNode(m0)->header &= static_cast<uint16>(~nOPEN);
    closedNow = true;
    return true;
  };
  for (int i = 0; i < list->count; ++i) {
    const SEGRECORD& r = list->items[i];
    if (r.selected != key) continue;
    if (r.kind != nLINE && r.kind != nCURVE && r.kind != nOFF) continue;
    // A contour that closed on its start takes no further segments.
    if (!last || closedNow || !SamePoints(last->end, r.start, M)) {
      node(nMOVE | nOPEN, r.start, nullptr, nullptr);
      m0 = out->count - 1;
      open = r.open != 0;
      closedNow = false;
    }
    if (r.open) open = true;
    if (r.kind == nLINE) {
      if (!closeOnStart(r.end)) node(nLINE, r.end, nullptr, nullptr);
    } else if (r.kind == nCURVE) {
      closeOnStart(r.end);
      node(nCURVE, r.end, r.control1, r.control2);
    } else {
      node(nOFF, r.control1, nullptr, nullptr);
      const SEGRECORD* next = i + 1 < list->count ? &list->items[i + 1] : nullptr;
      bool goesOn = r.impliedEnd && next && next->kind == nOFF && next->selected == key &&
                    SamePoints(next->start, r.end, M);
      if (!goesOn && !closeOnStart(r.end)) node(nLINE, r.end, nullptr, nullptr);
    }
    last = &r;
  }
  return out;
}

namespace {

// Makes node n (b < n <= e) start the closed contour b..e: a move node at
// n's point, the nodes after n, a line back to the old start when the last
// node is elsewhere, the nodes before n and, for a curve, n's own segment
// to close the contour. The change of the node count.
int RotateClosedContour(CONTOUR* c, int b, int e, int n) {
  const int M = c->masters;
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* nn = reinterpret_cast<NODE*>(buf);
  CONTOUR rebuilt(M);
  const NODE* node = c->GetNode(n);
  const NODE* move = c->GetNode(b);
  nn->header = uint16(nMOVE | (node->header & nSELECTED));
  for (int m = 0; m < M; ++m) nn->Point(0, m, M) = node->Point(0, m, M);
  rebuilt.AppendNodeRecord(nn);
  for (int k = n + 1; k <= e; ++k) rebuilt.AppendNodeRecord(c->GetNode(k));
  if (!contour_nodes::SamePoint(*c, c->GetNode(e), move)) {
    nn->header = uint16(nLINE | (move->header & nSELECTED));
    for (int m = 0; m < M; ++m) nn->Point(0, m, M) = move->Point(0, m, M);
    rebuilt.AppendNodeRecord(nn);
  }
  for (int k = b + 1; k < n; ++k) rebuilt.AppendNodeRecord(c->GetNode(k));
  if (node->Type() == nCURVE) rebuilt.AppendNodeRecord(node);
  if (rebuilt.error) return 0;
  c->RemoveNodeRecords(b, e - b + 1);
  c->InsertNodeRecords(&rebuilt, b, 0, rebuilt.count);
  return rebuilt.count - (e - b + 1);
}

}  // namespace

// A closed contour whose run of kept segments (selected ones for mode 1,
// unselected ones for mode 0) goes across its start is made to start
// where that run begins, so that the run comes out as one contour. The run
// is found by the segments' own selection, so a lone selected node, which
// selects no segment, starts nothing.
int AlignStartsToSelection(CONTOUR* contour, int mode) {
  const int key = mode ? 1 : 0;
  EXARRAY<SEGRECORD> list(1);
  list.step = 4;
  std::vector<int32> starts;
  std::vector<RecordEnd> ends;
  Collect(contour, &list, &starts, &ends);
  struct Start {
    int begin;
    RecordEnd at;
  };
  std::vector<int> moves;
  for (int i = 0; i < contour->count; ++i)
    if (contour->GetNode(i)->Type() == nMOVE) moves.push_back(i);
  std::vector<Start> found;
  for (size_t c = 0; c + 1 < starts.size() && c < moves.size(); ++c) {
    const int rb = starts[c], re = starts[c + 1];
    const int begin = moves[c];
    if (re - rb < 2 || list.items[rb].open) continue;
    if (list.items[rb].selected != key || list.items[re - 1].selected != key) continue;
    int j = re - 1;
    while (j >= rb && list.items[j].selected == key) --j;
    if (j < rb) continue;  // every segment kept: the contour stays whole
    found.push_back({begin, ends[size_t(j)]});
  }
  // From the last contour back, so that the earlier indices hold.
  int delta = 0;
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const int b = it->begin;
    int e = contour->GetContourEnd(b);
    int n = it->at.node;
    if (it->at.implied) {
      // The implied point before node n becomes a real node to start at.
      const int M = contour->masters;
      alignas(4) uint8 buf[kMaxNodeBytes];
      NODE* mid = reinterpret_cast<NODE*>(buf);
      const NODE* before = contour->GetNode(n - 1);
      const NODE* self = contour->GetNode(n);
      mid->header = nLINE;
      if (before->IsSelected() && self->IsSelected()) mid->header |= nSELECTED;
      for (int m = 0; m < M; ++m) {
        const SPOINT& p = before->Point(0, m, M);
        const SPOINT& q = self->Point(0, m, M);
        mid->Point(0, m, M) = SPOINT(int16(int16(p.x + q.x) / 2), int16(int16(p.y + q.y) / 2));
      }
      contour->InsertNodeRecord(n, mid);
      ++e;
      ++delta;
    }
    if (n > b && n <= e) delta += RotateClosedContour(contour, b, e, n);
  }
  return delta;
}

std::unique_ptr<CONTOUR> ContourWithoutSelectedSegments(CONTOUR* outline) {
  AlignStartsToSelection(outline, 0);
  EXARRAY<SEGRECORD> list(1);
  list.step = 4;
  CollectSegments(outline, &list);
  return ContourFromSegments(outline->masters, &list, 0);
}

std::unique_ptr<CONTOUR> ExtractSelection(CONTOUR* contour) {
  if (contour->count == 0 || !contour->IsAnySelected()) return nullptr;
  // The outline itself keeps its starts: a copy is aligned.
  CONTOUR work(contour->masters);
  work.Assign(*contour);
  AlignStartsToSelection(&work, 1);
  EXARRAY<SEGRECORD> list(1);
  list.step = 4;
  CollectSegments(&work, &list);
  std::unique_ptr<CONTOUR> out = ContourFromSegments(contour->masters, &list, 1);
  // Selected nodes that join no segment (a lone node) select nothing.
  if (out->count == 0) return nullptr;
  UpdateNodeFlags(out.get(), nullptr);
  return out;
}

int DuplicateSelection(CONTOUR* contour, int dx, int dy) {
  std::unique_ptr<CONTOUR> d = ExtractSelection(contour);
  if (!d) return 0;
  const SPOINT delta{int16(dx), int16(dy)};
  d->Shift(-1, &delta, 0, d->count - 1);
  const int added = d->count;
  contour->UnselectAll();
  d->SelectAll();
  d->AppendNodeRecords(contour, 0, contour->count);
  contour->Assign(*d);
  return added;
}

void CopyToMask(GLYPH* glyph, const VIEWXFORM* view, int expand) {
  const int m = view ? view->master : -1;
  const bool fixed = expand && m >= 0 && m < glyph->masters;
  std::unique_ptr<CONTOUR> part;
  if (glyph->IsAnySelected()) {
    // Selected nodes that make no segment copy nothing.
    part = ExtractSelection(glyph);
    if (!part) part = std::make_unique<CONTOUR>(glyph->masters);
  } else {
    part = std::make_unique<CONTOUR>(glyph->masters);
    part->Assign(*glyph);
  }
  if (fixed) part->ExpandMaster(m);
  if (!glyph->mask) glyph->mask = std::make_unique<CONTOUR>(glyph->masters);
  if (part->masters != glyph->mask->masters) {
    // A mask of another master count takes the copy's first master.
    auto converted = std::make_unique<CONTOUR>(glyph->mask->masters);
    converted->AssignMaster(part.get(), 0);
    part = std::move(converted);
  }
  part->UnselectAll();
  glyph->mask->AppendNodeRecords(part.get(), 0, part->count);
  glyph->mask->BuildNodeIndex();
  for (int k = 0; k < glyph->masters && k < kMaxMasters; ++k)
    glyph->maskMetrics[k] = glyph->metrics[fixed ? m : k];
}

// Deleting the selected segments rebuilds the outline from what is left.
void DeleteSelection(GLYPH* glyph, VIEWXFORM* view) {
  glyph->Changed();
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  if (std::unique_ptr<CONTOUR> rebuilt = ContourWithoutSelectedSegments(glyph)) {
    rebuilt->UpdateAlignment(view && view->master >= 0 ? view->master : 0);
    glyph->AssignFrom(rebuilt.get());
  }
  if (glyph->activeNode >= glyph->count) glyph->activeNode = -1;
  if (glyph->hints) glyph->hints->EndEdit(glyph);
}
