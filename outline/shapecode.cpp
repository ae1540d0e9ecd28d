/*
 * Writes an outline as a string of node letters and quantised offsets, translates between string
 * positions and node indices, and takes out or replaces a selected run of nodes. Two codes are
 * comparable only when made with the same step and master count, because the offsets of the
 * masters are interleaved point by point. SelectionToContour and ReplaceSelection share one
 * convention: a fragment's first node is just an anchor, written as a move node by the one and
 * skipped by the other in favour of the outline's own node.
 */
#include "outline/shapecode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"

namespace {

bool IsLetter(char c) { return static_cast<unsigned char>(c) > 96; }

char Letter(int type) {
  switch (type) {
    case nMOVE: return 'm';
    case nLINE: return 'l';
    case nCURVE: return 'c';
    case nOFF: return 'o';
    default: return 'l';
  }
}

int16 Clamp16(int v) { return static_cast<int16>(std::clamp(v, -32768, 32767)); }

}  // namespace

std::unique_ptr<char[]> ShapeCode(const CONTOUR* outline, int q) {
  if (!outline || q < 1) return nullptr;
  const int M = outline->masters;
  // Starting from the origin, the first point's offset still holds its absolute place; the offsets
  // after it stay the same when the outline is moved.
  std::vector<SPOINT> prev(size_t(M), SPOINT(0, 0));
  std::string code;
  char buf[32];
  for (int i = 0; i < outline->count; ++i) {
    const NODE* node = outline->GetNode(i);
    const int type = node->header & 0xFF;
    code += Letter(type);
    // A curve's controls come before its end, in drawing order.
    static const int kCurveOrder[] = {1, 2, 0};
    static const int kPointOrder[] = {0};
    const int* order = type == nCURVE ? kCurveOrder : kPointOrder;
    const int points = type == nCURVE ? 3 : 1;
    for (int j = 0; j < points; ++j)
      for (int m = 0; m < M; ++m) {
        const SPOINT& p = node->Point(order[j], m, M);
        // prev holds the exact point, not the quantised one, so rounding errors do not add up
        // along the outline. With q = 10 a step from 0 to 7 gives (7 + 5) / 10 = 1, a step from 0
        // to 4 gives 0.
        const int dx = (p.x + q / 2 - prev[size_t(m)].x) / q;
        const int dy = (p.y + q / 2 - prev[size_t(m)].y) / q;
        std::snprintf(buf, sizeof buf, "%d,%d!", dx, dy);
        code += buf;
        prev[size_t(m)] = p;
      }
  }
  auto out = std::make_unique<char[]>(code.size() + 1);
  std::memcpy(out.get(), code.c_str(), code.size() + 1);
  return out;
}

int ShapeCodeNodeCount(const char* code, int pos) {
  if (!code || pos < 0 || size_t(pos) >= std::strlen(code)) return -1;
  int n = 0;
  // In "m0,0!l10,0!" position 5 is the l, with one letter before it, so a match starting there
  // begins at node 1. Position 6, inside that node's numbers, already counts it and gives 2.
  for (int i = 0; i < pos; ++i)
    if (IsLetter(code[i])) ++n;
  return n;
}

int ShapeCodePosition(const char* code, int n) {
  if (!code || n < 0) return -1;
  if (n == 0) return 0;
  int seen = 0;
  for (int i = 0; code[i]; ++i)
    if (IsLetter(code[i]) && ++seen == n) return code[i + 1] ? i + 1 : -1;
  return -1;
}

std::unique_ptr<CONTOUR> SelectionToContour(const CONTOUR* outline) {
  if (!outline || outline->count <= 0) return nullptr;
  const int M = outline->masters;
  for (int i = 0; i < outline->count;) {
    if (!outline->GetNode(i)->IsSelected()) {
      ++i;
      continue;
    }
    int e = i;
    while (e + 1 < outline->count && outline->GetNode(e + 1)->IsSelected()) ++e;
    if (e == i) {  // a lone selected node makes no fragment
      ++i;
      continue;
    }
    auto out = std::make_unique<CONTOUR>(M);
    alignas(4) uint8 buf[kMaxNodeBytes] = {};
    NODE* move = reinterpret_cast<NODE*>(buf);
    // A fragment is an open path.
    move->header = uint16(nMOVE | nOPEN);
    const NODE* first = outline->GetNode(i);
    // Whatever its type, the run's first node gives only its point 0: the segment leading to it
    // lies outside the run, so a curve's controls are dropped.
    for (int m = 0; m < M; ++m) move->Point(0, m, M) = first->Point(0, m, M);
    out->AppendNodeRecord(move);
    out->AppendNodeRecords(outline, i + 1, e - i);
    return out;
  }
  return nullptr;
}

int ReplaceSelection(CONTOUR* outline, const CONTOUR* replacement) {
  if (!outline || outline->count <= 0 || !replacement || replacement->count < 2 ||
      replacement->masters != outline->masters)
    return 0;
  int c = 0;
  while (c < outline->count && !outline->GetNode(c)->IsSelected()) ++c;
  if (c >= outline->count) return 0;
  // Unlike SelectionToContour, a lone selected node is accepted: d equals c, nothing is removed
  // and the new nodes go in after it.
  int d = c;
  while (d + 1 < outline->count && outline->GetNode(d + 1)->IsSelected()) ++d;
  const int M = outline->masters;
  const int added = replacement->count - 1;
  const int removed = d - c;
  if (auto* glyph = dynamic_cast<GLYPH*>(outline)) {
    // Node references follow while the old nodes are still there.
    const int n = outline->count;
    // Old index to new index, -1 for a node that goes. With n = 10, c = 2, d = 5 and a replacement
    // of 6 nodes, 3 go and 5 come: 2 stays 2, 3 to 5 become -1, 6 becomes 8. The two entries past
    // the last node shift alike, 10 to 12 and 11 to 13.
    std::vector<int32> map(size_t(n) + 2);
    for (int i = 0; i < n; ++i) map[size_t(i)] = i <= c ? i : i <= d ? -1 : i - removed + added;
    map[size_t(n)] = n - removed + added;
    map[size_t(n) + 1] = n - removed + added + 1;
    glyph->RenumberNodes(map.data());
  }
  SPOINT delta[kMaxMasters];
  const NODE* anchor = outline->GetNode(c);
  const NODE* from = replacement->GetNode(0);
  for (int m = 0; m < M; ++m)
    delta[m] = SPOINT(int16(anchor->Point(0, m, M).x - from->Point(0, m, M).x),
                      int16(anchor->Point(0, m, M).y - from->Point(0, m, M).y));
  const int expected = outline->count - removed + added;
  NUMBERING_HOLD hold(outline);  // renumbered above
  if (removed > 0) outline->RemoveNodeRecords(c + 1, removed);
  outline->InsertNodeRecords(replacement, c + 1, 1, added);
  if (outline->count != expected) return 0;
  for (int i = c + 1; i <= c + added; ++i) {
    NODE* node = outline->GetNode(i);
    node->header |= nSELECTED;
    for (int j = 0; j < node->PointCount(); ++j)
      for (int m = 0; m < M; ++m) {
        SPOINT& p = node->Point(j, m, M);
        // The sum is formed as int and then limited, so 32760 moved by 20 stops at 32767 instead
        // of wrapping to a negative coordinate.
        p = SPOINT(Clamp16(p.x + delta[m].x), Clamp16(p.y + delta[m].y));
      }
  }
  return 1;
}
