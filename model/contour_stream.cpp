// CONTOUR: the stream form inside a BYTESTREAM.
//
// masters, buffer size and node count as stream integers, then per node one
// code byte (low nibble the node kind, high nibble header bits 12-15) and its
// points as differences from the previous point of the same master; the
// previous points start at (0, 0) at the beginning of the outline.
#include <cstdlib>
#include <cstring>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/contour_heap.h"

namespace {

// The node kind codes of the stream (the low four bits of a node's byte).
enum : int {
  kCodeMove = 0,
  kCodeLine = 1,
  kCodeEmpty = 2,
  kCodeCurve = 3,
  kCodeOff = 4,
  kCodeHidden = 5,
  kCodeCount = 6,
};

// Node kind code <-> header type byte.
constexpr uint16 kTypeOfCode[kCodeCount] = {nMOVE, nLINE, nEMPTY, nCURVE, nOFF, nHIDDEN};

int CodeOfType(int type) {
  switch (type) {
    case nMOVE: return kCodeMove;
    case nLINE: return kCodeLine;
    case nEMPTY: return kCodeEmpty;
    case nCURVE: return kCodeCurve;
    case nOFF: return kCodeOff;
    case nHIDDEN: return kCodeHidden;
    default: return -1;
  }
}

}  // namespace

void CONTOUR::Write(BYTESTREAM& s) const {
  // A node of a kind the stream has no code for goes as a node without
  // points; the size says what the reader will hold.
  uint32 size = 0;
  const uint8* q = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(q);
    size += CodeOfType(node->Type()) < 0 ? 2u : node->Size(masters);
    q += node->Size(masters);
  }
  s.PutInt(masters);
  s.PutInt(static_cast<int32>(size));
  s.PutInt(count);
  int32 px[16] = {0}, py[16] = {0};
  const uint8* p = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    int code = CodeOfType(node->Type());
    if (code < 0) code = kCodeEmpty;  // kinds the stream has no code for keep no points
    s.PutByte(static_cast<uint8>(code | ((node->header >> 8) & 0xF0)));
    const int points = code == kCodeEmpty ? 0 : node->PointCount();
    for (int j = 0; j < points; ++j)
      for (int m = 0; m < masters; ++m) {
        const SPOINT& pt = node->Point(j, m, masters);
        s.PutInt(pt.x - px[m]);
        s.PutInt(pt.y - py[m]);
        px[m] = pt.x;
        py[m] = pt.y;
      }
    p += node->Size(masters);
  }
}

bool CONTOUR::Read(BYTESTREAM& s) {
  Clear();
  const int32 m = s.GetInt();
  const int32 size = s.GetInt();
  const int32 n = s.GetInt();
  // Every node takes at least one byte of the stream and a node of k points
  // takes 2 + 4k bytes of buffer for at least 1 + 2k bytes of stream, so a
  // size above twice what is left cannot be real.
  const int64 left = s.data ? int64(s.size) - s.Length() : 0;
  const bool sane = (m == 1 || m == 2 || m == 4 || m == 8 || m == 16) && size >= 0 && n >= 0 &&
                    (size & 1) == 0 && int64(n) * 2 <= size && int64(n) <= left &&
                    int64(size) <= 2 * left && !s.Overrun();
  if (!sane) return false;
  masters = m;
  if (size == 0) {
    if (n != 0) return false;
    return true;
  }
  contour_heap::SetBuffer(buffer_, contour_heap::Allocate(static_cast<uint32>(size)));
  if (!buffer_) {
    error = kContourMemory;
    return false;
  }
  data = buffer_.get();
  capacity = static_cast<uint32>(size);
  int16 px[16] = {0}, py[16] = {0};
  uint32 at = 0;
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    const uint8 b = s.GetByte();
    if ((b & 0xF) >= kCodeCount) {
      ok = false;
      break;
    }
    const uint16 header = static_cast<uint16>(kTypeOfCode[b & 0xF] | ((b & 0xF0) << 8));
    const uint32 nodeSize = NODE::SizeOf(header, m);
    if (nodeSize > capacity - at) {
      ok = false;
      break;
    }
    NODE* node = reinterpret_cast<NODE*>(data + at);
    node->header = header;
    for (int j = 0; j < node->PointCount(); ++j)
      for (int k = 0; k < m; ++k) {
        // Deltas add modulo 2^16; a stored delta may be any 32-bit value.
        px[k] = static_cast<int16>(uint16(uint32(int32(px[k])) + uint32(s.GetInt())));
        py[k] = static_cast<int16>(uint16(uint32(int32(py[k])) + uint32(s.GetInt())));
        node->Point(j, k, m) = SPOINT(px[k], py[k]);
      }
    at += nodeSize;
    used = at;
    count = i + 1;
  }
  if (!ok || at != capacity || s.Overrun()) {
    Clear();
    return false;
  }
  Normalize();
  return true;
}

void CONTOUR::Normalize() {
  const int M = masters;
  NODE* prev = nullptr;
  NODE* move = nullptr;
  // Closes the contour just walked: unless its last node returns to the
  // move point in every master, neither end is a smooth joint.
  auto closeContour = [&](NODE* last) {
    if (!move || !last || last == move) return;
    bool onStart = last->PointCount() > 0 && move->PointCount() > 0;
    for (int k = 0; onStart && k < M; ++k) {
      const SPOINT &a = last->Point(0, k, M), &b = move->Point(0, k, M);
      onStart = a.x == b.x && a.y == b.y;
    }
    if (onStart) return;
    if (last->Type() != nCURVE) last->header &= static_cast<uint16>(~nALIGNMENT);
    move->header &= static_cast<uint16>(~nALIGNMENT);
  };
  uint8* p = data;
  for (int i = 0; i < count; ++i) {
    NODE* node = reinterpret_cast<NODE*>(p);
    switch (node->Type()) {
      case nLINE:
        if (prev && prev->Type() != nCURVE) prev->header &= static_cast<uint16>(~nALIGNMENT);
        break;
      case nCURVE:
        if (prev && prev->Type() == nOFF) prev->header = nLINE;
        break;
      case nMOVE:
        if (i > 0) closeContour(prev);
        move = node;
        break;
      default:
        break;
    }
    prev = node;
    p += node->Size(M);
  }
  closeContour(prev);
}
