// WEIGHTVECTOR: how much each master contributes to an instance of a
// multiple-master font, once for x and once for y coordinates.
#pragma once

#include "model/base.h"
#include "model/geometry.h"

class BYTESTREAM;

class WEIGHTVECTOR {
 public:
  static constexpr int kMaxMasters = 16;

  int32 count = 1;              // masters, 1 to 16
  double x[kMaxMasters] = {};   // weights for x coordinates and plain values
  double y[kMaxMasters] = {};   // weights for y coordinates

  WEIGHTVECTOR() { SelectMaster(0); }

  // n is kept within 1..16.
  void Init(int n);
  // All weights 0, then master i gets 1.0 (an index outside the arrays only
  // clears).
  void SelectMaster(int i);
  void Assign(const WEIGHTVECTOR* other);
  void SetEven();
  // False when some x weight lies strictly between 0 and 1.
  bool IsSingleMaster() const;

  // Per-master values `stride` bytes apart, blended and rounded with
  // ceil(sum - 0.5); the double forms are not rounded.
  int32 BlendX(const int16* values, int stride) const;
  int32 BlendY(const int16* values, int stride) const;
  int32 BlendIntX(const int32* values, int stride) const;
  int32 BlendIntY(const int32* values, int stride) const;
  double BlendDoubleX(const double* values, int stride) const;
  double BlendDoubleY(const double* values, int stride) const;
  // One point stored once per master (4 bytes apart), as in a contour node.
  SPOINT* Blend(SPOINT* out, const SPOINT* points) const;

  // The count and the x weights in units of 1e-8; reading sets both x and y.
  void Write(BYTESTREAM& s) const;
  // True when the stream held a whole vector with a count of 1 to 16. A
  // larger stored count keeps the first 16 weights and skips the rest.
  bool Read(BYTESTREAM& s);
};
