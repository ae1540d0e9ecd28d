// Curves whose handles are both retracted into their end points are lines
// drawn the long way; Type 1 programs often carry them.
#include <cstring>

#include "model/contour.h"

namespace {

inline bool Same(const SPOINT& a, const SPOINT& b) { return a.x == b.x && a.y == b.y; }

// Curve n with the end points of the node before it (one per master): are
// both handles retracted in every master?
bool IsRetracted(const NODE* n, const SPOINT* before, int k) {
  for (int m = 0; m < k; ++m)
    if (!Same(n->Point(1, m, k), before[m]) || !Same(n->Point(2, m, k), n->Point(0, m, k)))
      return false;
  return true;
}

}  // namespace

int CONTOUR::RetractedCurvesToLines() {
  if (!data || count <= 0 || masters < 1 || masters > 16) return 0;
  const int k = masters;
  const uint8* const end = data + used;
  // First pass: is there anything to change? The outline is left alone
  // (index included) when there is not.
  int found = 0;
  {
    const NODE* prev = nullptr;
    const uint8* p = data;
    for (int i = 0; i < count && p < end; ++i) {
      const NODE* n = reinterpret_cast<const NODE*>(p);
      if (n->Type() == nCURVE && prev && prev->Type() != nOFF && IsRetracted(n, prev->Points(), k))
        ++found;
      prev = n;
      p += n->Size(k);
    }
  }
  if (!found) return 0;
  // Second pass, in place: a line node is shorter than the curve it
  // replaces, so writing never overtakes reading.
  const bool wasIndexed = indexed != 0;
  DropNodeIndex();
  uint8* r = data;
  uint8* w = data;
  SPOINT before[16];
  bool havePrev = false;
  for (int i = 0; i < count && r < end; ++i) {
    NODE* n = reinterpret_cast<NODE*>(r);
    const uint32 size = n->Size(k);
    const int type = n->Type();
    NODE* out = reinterpret_cast<NODE*>(w);
    if (type == nCURVE && havePrev && IsRetracted(n, before, k)) {
      SPOINT at[16];
      for (int m = 0; m < k; ++m) at[m] = n->Point(0, m, k);
      out->header = uint16((n->header & 0xFF00) | nLINE);
      for (int m = 0; m < k; ++m) out->Point(0, m, k) = at[m];
    } else if (w != r) {
      std::memmove(w, r, size);
    }
    for (int m = 0; m < k; ++m) before[m] = out->Point(0, m, k);
    havePrev = type != nOFF;
    w += out->Size(k);
    r += size;
  }
  used = uint32(w - data);
  if (wasIndexed) BuildNodeIndex();
  return found;
}
