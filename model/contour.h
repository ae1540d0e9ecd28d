// CONTOUR: the whole outline of a glyph, every contour, every master, in one
// packed buffer of NODE records.
//
// A node is a 16-bit header followed by its points; every point is stored
// once per master, so the masters of a multiple-master glyph stay
// point-compatible by construction. Point j of master m lies at byte offset
// 2 + 4 * (j * masters + m) of its node. Point 0 is the node's on-curve end
// point (for an off-curve node the point itself); a curve's points 1 and 2
// are its control points, the one next to the previous node first.
//
// The byte layout is an interface: drawing, hit testing and editing code read
// and write headers and points in place through GetNode().
//
// Failures are sticky: `error` holds a code of CONTOUR_ERRORS until the next
// Init(); while it is set, appends and inserts do nothing.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/heapbytes.h"

class BYTESTREAM;
class WEIGHTVECTOR;

// The outline's error codes: name, code, text.
#define CONTOUR_ERRORS(X)                                                  \
  X(kContourOk, 0, "no error")                                             \
  X(kContourRange, 2, "a node range outside the outline")                  \
  X(kContourMemory, 3, "out of memory")                                    \
  X(kContourMasters, 4, "the other outline has another number of masters")

enum ContourError : int32 {
#define CONTOUR_ERROR_ENUM(name, code, text) name = code,
  CONTOUR_ERRORS(CONTOUR_ERROR_ENUM)
#undef CONTOUR_ERROR_ENUM
};

// The text of an outline error code ("unknown error" for others).
const char* ContourErrorText(int32 code);
class CONTOUR_ITERATOR;
class GLYPH;
struct SHORTSPLINE;

// A Boolean outline command whose result cannot be made compatible in every
// master; the outline is left as it was.
constexpr int kBooleanNotCompatible = 10007;
struct SEGRECORD;
struct VIEWXFORM;

// Node types: the low byte of the header. Its low nibble is the number of
// points of the node.
constexpr uint16 nMOVE = 0x11;
constexpr uint16 nLINE = 0x01;
constexpr uint16 nCURVE = 0x23;
constexpr uint16 nOFF = 0x41;
constexpr uint16 nHIDDEN = 0x51;  // one point, not drawn; only in outlines read from a stream
constexpr uint16 nEMPTY = 0x00;   // no points; only in outlines read from a stream

// Header bits above the type byte.
constexpr uint16 nSELECTED = 0x0400;
constexpr uint16 nSHARP = 0x0000;
constexpr uint16 nSMOOTH = 0x1000;
constexpr uint16 nFIXED = 0x3000;
constexpr uint16 nFIXEDBIT = nFIXED & ~nSMOOTH;  // the bit nFIXED adds: the tangent is horizontal or vertical
constexpr uint16 nALIGNMENT = 0x7000;  // any nonzero value counts as aligned
constexpr uint16 nOPEN = 0x8000;       // on a move node: the contour is open

struct NODE {
  uint16 header;
  // The points follow the header in the buffer.

  int Type() const { return header & 0xFF; }
  int PointCount() const { return header & 0xF; }
  bool IsSelected() const { return (header & nSELECTED) != 0; }
  // Bytes of a node with this header in an outline of `masters` masters.
  static uint32 SizeOf(uint16 header, int masters) {
    return 2u + 4u * (header & 0xFu) * static_cast<uint32>(masters);
  }
  uint32 Size(int masters) const { return SizeOf(header, masters); }

  SPOINT* Points() { return reinterpret_cast<SPOINT*>(reinterpret_cast<uint8*>(this) + 2); }
  const SPOINT* Points() const {
    return reinterpret_cast<const SPOINT*>(reinterpret_cast<const uint8*>(this) + 2);
  }
  // Point j of master m.
  SPOINT& Point(int j, int m, int masters) { return Points()[j * masters + m]; }
  const SPOINT& Point(int j, int m, int masters) const { return Points()[j * masters + m]; }
  // Point k of every one of the n masters becomes v.
  void SetPointAllMasters(int n, SPOINT v, int k) {
    for (int m = 0; m < n; ++m) Point(k, m, n) = v;
  }

  NODE* Next(int masters) {
    return reinterpret_cast<NODE*>(reinterpret_cast<uint8*>(this) + Size(masters));
  }
  const NODE* Next(int masters) const {
    return reinterpret_cast<const NODE*>(reinterpret_cast<const uint8*>(this) + Size(masters));
  }
};
static_assert(sizeof(SPOINT) == 4 && alignof(SPOINT) == 2, "nodes are packed 16-bit data");

// Largest node: a curve of 16 masters.
constexpr int kMaxNodeBytes = 2 + 4 * 3 * 16;

class CONTOUR {
 public:
  int32 masters = 1;    // 1, 2, 4, 8 or 16
  int32 count = 0;      // number of nodes
  int32 error = 0;      // 0, or the code of the last failure
  uint8* data = nullptr;  // node buffer (C heap), null when empty
  int32 indexed = 0;    // the node-offset index is valid
  uint32 capacity = 0;  // allocated bytes
  uint32 used = 0;      // bytes holding nodes
  uint32 step = 0;      // growth step in bytes: 32 * masters + 8
  // Offset of node i from `data` in 16-bit words. Kept 32 bits wide so that
  // outlines of many thousands of nodes can be indexed.
  std::unique_ptr<EXARRAY<int32>> index;

  explicit CONTOUR(int masters = 1);
  // A one-master outline with source's nodes, taken from master m of source,
  // or blended through wv for m = -1.
  CONTOUR(const CONTOUR& source, int m, const WEIGHTVECTOR* wv);
  virtual ~CONTOUR();
  CONTOUR(const CONTOUR&) = delete;
  CONTOUR& operator=(const CONTOUR&) = delete;

  // Another module hands its outline over through this slot, so the copy
  // is made by this module's heap.
  virtual void AssignFrom(const CONTOUR* source);

  // ---- Buffer and index ----
  // The node buffer belongs to this outline (true without one); false once
  // TakeData has handed it over, the nodes then only shown.
  bool owns() const { return data == buffer_.get(); }
  void Init(int masters);
  void Assign(const CONTOUR& source);
  void AssignMaster(const CONTOUR* source, int m);
  void TakeData(CONTOUR* source);
  void Clear();
  int Reserve(uint32 n);
  void ReserveTo(uint32 total);
  void Compact(bool toStep);
  NODE* AppendNodeRecord(const NODE* node);
  // Appends a node of this header whose points the caller then writes
  // (every master); null when the buffer cannot grow.
  NODE* AppendBlankNode(uint16 header) {
    const uint32 size = NODE::SizeOf(header, masters);
    NODE* at;
    if (!error && !indexed && data && capacity - used >= size) {
      // Room enough and no index to keep: the common case of building an
      // outline node by node.
      at = reinterpret_cast<NODE*>(data + used);
      ++count;
      used += size;
    } else {
      at = AppendRoom(size);
      if (!at) return nullptr;
    }
    at->header = header;
    return at;
  }
  // Room for nodes written in place after the last one: the caller writes
  // whole nodes into the bytes reserved and hands them over with
  // AppendWritten. Drops the node index; null when the buffer cannot grow.
  uint8* ReserveAppend(uint32 bytes);
  // The nodes written in place up to `end`, `nodes` of them, join the outline.
  void AppendWritten(const uint8* end, int32 nodes) {
    used = static_cast<uint32>(end - data);
    count += nodes;
  }
  int BuildNodeIndex();
  void DropNodeIndex();
  // Node n: the first node for n <= 0, null past the end. Builds the index
  // when it is missing; the indexed look-up is inline, as every walk over
  // the nodes goes through it.
  NODE* GetNode(int n) {
    if (indexed && n > 0 && n < count)
      return reinterpret_cast<NODE*>(data + 2 * static_cast<size_t>(index->items[n]));
    return LookUpNode(n);
  }
  const NODE* GetNode(int n) const {
    // The index is a cache; building it does not change the outline.
    return const_cast<CONTOUR*>(this)->GetNode(n);
  }
  int GetContoursNumber() const;
  // Flags of Iterate: the contours the walk leaves out.
  enum : int { kIterateSkipOpen = 1, kIterateSkipClosed = 2 };
  int Iterate(CONTOUR_ITERATOR* it, int m, int start, int flags) const;

  // ---- Single nodes and ranges ----
  // Inserting and removing nodes is announced (NodesInsertedAt after the
  // insertion, NodesRemovingAt before the removal), so that a glyph keeps
  // every node number it holds elsewhere in step in one place. Appending
  // alone renumbers nothing and is not announced.
  NODE* InsertNodeRecord(int n, const NODE* node);
  void RemoveNodeRecord(int n);
  // Node n becomes a copy of node (any type); the numbering stays, nothing
  // is announced.
  NODE* ReplaceNodeRecord(int n, const NODE* node);
  void AppendNodeRecords(const CONTOUR* source, int first, int n);
  void InsertNodeRecords(const CONTOUR* source, int at, int first, int n);
  void RemoveNodeRecords(int first, int n);

  // ---- Selection ----
  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  int SelectedCount() const;
  // True when some node is not selected (false for an empty outline).
  bool HasUnselectedNode() const;
  bool IsAnySelected() const;
  bool IsAnyUnselected() const;

  // ---- Queries ----
  SRECT* GetBoundingRect(SRECT* out, int m) const;
  int GetContourBegin(int n) const;
  int GetContourEnd(int n) const;
  bool HasOpenContour() const;
  uint16 LastNodeOnStart(int m, int n, const NODE* node) const;
  bool IsEqual(const CONTOUR* other, int m, int om) const;
  // Flags of IsCompatible; without them only the contour counts must agree.
  enum : int {
    kCompatibleNodes = 1,     // node for node the same kinds
    kCompatibleSegments = 2,  // with kCompatibleNodes: segments and shapes alike too
  };
  bool IsCompatible(const CONTOUR* other, int flags) const;

  // ---- Changes ----
  void Reverse(int* map);
  void Shift(int m, const SPOINT* delta, int first, int last);
  void ScaleNodes(int m, double f, int first, int last);
  void ExpandMaster(int m);
  void UpdateAlignment(int m);
  bool UpdateNodeAlignment(int m, int n);
  bool CurveToLineIfFlat(int n);
  void CurvesToLinesIfFlat();
  // Every curve whose first control point lies on the point before it and
  // whose second lies on its end point, in every master, becomes a line;
  // the number of curves so replaced.
  int RetractedCurvesToLines();
  bool RemoveSmallContours(int m, int size);
  // A new outline of the open contours.
  std::unique_ptr<CONTOUR> CopyOpenContours() const;

  // ---- Glyph editing queries (model/glyphedit.cpp, model/glyphhit.cpp) ----
  // The quadratic segment of off-curve node n in master m, in font units.
  int GetQuadSegment(SHORTSPLINE* out, int n, int m);
  int PrevOnCurve(int node);
  int OffRunEnd(int node);
  bool DifferentContours(int a, int b) const;
  bool IsContourSelected(int node);
  void ToggleContourSelection(VIEWXFORM* view, int node);
  void UnselectContour(VIEWXFORM* view, int node);
  bool SelectInRect(VIEWXFORM* view, const SRECT* rect, bool extend, bool testOnly);
  // The point at t on the segment that ends at node, for the view's master
  // or blend; normal, when given, receives the unit normal there.
  SPOINT* PointAt(SPOINT* out, const VIEWXFORM* view, int node, int part, double t, DPOINT* normal);
  // The selected bit of every node, 32 nodes per Int (model/glyphstream.cpp).
  int WriteSelection(BYTESTREAM* s) const;
  int ReadSelection(BYTESTREAM* s);

  // ---- Outline operations (outline/) ----
  // 1 when both outlines have the same nodes and shape up to a shift (each
  // point's offset from the first node may differ by one unit along an axis).
  int IsSameShape(const CONTOUR* other) const;
  // Retracts the handle arriving at node n (kRetractIn) and the one leaving
  // it (kRetractOut) in the view's master, or every master when it is -1; 1
  // when a point moved.
  enum : int { kRetractIn = 1, kRetractOut = 2 };

  // ---- Stream form ----
  void Write(BYTESTREAM& s) const;
  // Replaces the outline with the one read and normalises it. A damaged or
  // truncated outline leaves this one empty and gives false.
  bool Read(BYTESTREAM& s);
  void Normalize();

 protected:
  // Announcements of the node primitives: count nodes now stand at index
  // at, respectively are about to go from there. A plain outline holds no
  // node numbers elsewhere.
  virtual void NodesInsertedAt(int /*at*/, int /*count*/) {}
  virtual void NodesRemovingAt(int /*at*/, int /*count*/) {}

 private:
  // The primitives without the announcements.
  NODE* InsertRecord(int n, const NODE* node);
  void RemoveRecord(int n);
  void InsertRecords(const CONTOUR* source, int at, int first, int n);

  // The node buffer when it is this outline's own (`data` then points into
  // it); empty when the nodes shown are borrowed.
  HEAPBYTES buffer_;

  // GetNode without a valid index: the first node, null, or a walk after
  // building the index.
  NODE* LookUpNode(int n);
  // Room for one more node of size bytes at the end, counted and indexed.
  NODE* AppendRoom(uint32 size);
  // Node n without building the index (walks when there is none).
  const NODE* FindNode(int n) const;
  bool CheckMasters(const CONTOUR* source);
  void RebuildIndexIfValid(bool wasIndexed);
};
