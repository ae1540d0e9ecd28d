// Guides, anchors and coordinate records of a glyph.
//
// GLYPHGUIDES: horizontal and vertical guidelines, one value per master. A
// guide value is a SHINT read as {position, slope}: the line
// y = position + x * slope / 10000 (horizontal) or x = position + y * slope /
// 10000 (vertical).
//
// MMCOORD, OTANCHOR and ANCHORDATA: the glyph's OpenType attachment data:
// class number, named anchors, caret positions and a list of point numbers.
#pragma once

#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/glyphhints.h"
#include "model/slab.h"

class BYTESTREAM;
class WEIGHTVECTOR;
struct VIEWXFORM;

// The guide's position at coord along it.
int ScaleCoord(const SHINT* guide, int coord);

class GLYPHGUIDES {
 public:
  int32 masters = 1;
  int32 selection[2] = {-1, -1};  // the guides a tool has selected
  std::unique_ptr<EXARRAY<SHINT>> hGuides;  // width = masters; never null
  std::unique_ptr<EXARRAY<SHINT>> vGuides;

  explicit GLYPHGUIDES(int masterCount = 1);
  // One-master instance of src: master m, or blended through wv for m = -1
  // (horizontal guides with the y weights, vertical with the x weights).
  GLYPHGUIDES(const GLYPHGUIDES& src, int master, const WEIGHTVECTOR* wv);
  GLYPHGUIDES(const GLYPHGUIDES&) = delete;
  GLYPHGUIDES& operator=(const GLYPHGUIDES&) = delete;

  EXARRAY<SHINT>* Guides(int dir) const {
    return dir == 1 ? hGuides.get() : dir == 2 ? vGuides.get() : nullptr;
  }
  // The values of guide i of direction dir (masters SHINTs), or null.
  SHINT* Guide(int dir, int i) const;

  void Assign(const GLYPHGUIDES* src);
  // Copies of twice the masters (null past the master limit), respectively
  // of `count` masters blending the pairs at t (null for a bad count).
  std::unique_ptr<GLYPHGUIDES> DoubleMasters() const;
  std::unique_ptr<GLYPHGUIDES> InterpolateMasters(int count, const IPOINT* pairs, double t) const;

  // Index of the first guide of direction dir within tolerance of pt (screen
  // pixels); -1 unless the view shows guides.
  int HitGuide(const VIEWXFORM* view, int tolerance, const IPOINT* pt, int dir, int* coord) const;

  bool Write(BYTESTREAM* s) const;
  bool Read(BYTESTREAM* s);

 private:
  void ResetLists(int masterCount);
};

// One coordinate with the contour point attached to it and further values.
struct MMCOORD {
  int16 value = 0;
  int16 point = -1;  // contour point number, -1 = none
  std::vector<int16> values;  // further values, empty when none

  void Write(BYTESTREAM* s) const;
  // Forgets the further values (value 0, point -1) and reads value and point.
  void Read(BYTESTREAM* s);
};

// A fresh anchor (InitAnchor's state): coordinates without a point, no name.
struct OTANCHOR {
  MMCOORD x;
  MMCOORD y;
  char name[64] = {};  // zero-terminated, at most 63 characters
  uint16 mark = 1;
  int32 data = 0;
};

class ANCHORDATA {
 public:
  // A font whose 'GDEF' table gives every glyph a class holds one for each
  // glyph: they lie densely in a pool of their own (model/slab.h).
  KORVANE_SLAB_RECORDS(ANCHORDATA)

  // The glyph's class, numbered as in the OpenType GDEF table.
  enum : uint16 {
    kClassNone = 0,
    kClassSimple = 1,
    kClassLigature = 2,
    kClassMark = 3,
    kClassComponent = 4
  };
  uint16 type = kClassNone;  // the glyph's class number
  std::vector<OTANCHOR> anchors;
  std::vector<MMCOORD> carets;  // caret positions (value) in increasing order
  std::vector<int16> points;

  ANCHORDATA();
  ~ANCHORDATA();
  ANCHORDATA(const ANCHORDATA&) = delete;
  ANCHORDATA& operator=(const ANCHORDATA&) = delete;

  static void InitAnchor(OTANCHOR* anchor);
  int AnchorCount() const { return int(anchors.size()); }
  int CaretCount() const { return int(carets.size()); }
  void Reset() { type = 0; }
  // Empties the anchor, caret and point lists.
  void Clear();
  // Index of the first anchor called name (first 63 characters), -1 when
  // none. With ignoreNumber, trailing digits of each anchor's name are cut
  // before comparing (a name of digits only is compared whole, an empty
  // name never matches).
  int FindAnchor(const char* name, bool ignoreNumber) const;
  void Assign(const ANCHORDATA* src);
  // Makes the carets describe `parts` parts spread evenly over width.
  int SetCaretCount(int parts, int width);

  // The main body (type, anchors, carets, points) and the mark body.
  bool Write(BYTESTREAM* s) const;
  bool Read(BYTESTREAM* s);
  bool WriteMarks(BYTESTREAM* s) const;
  bool ReadMarks(BYTESTREAM* s);

 private:
  void TruncateCarets(int count);
};
