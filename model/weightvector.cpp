/*
 * Blends per-master values into one by a weighted sum, and moves the weights to and from a byte
 * stream. The blending methods all run through Sum with either the x or the y weights, and the
 * integer forms round its result. Only the x weights are written, so a vector whose y weights
 * differ does not survive Write followed by Read.
 */
#include "model/weightvector.h"

#include <cmath>
#include <cstring>

#include "model/bytestream.h"

namespace {

// Values are read through memcpy: a stride may place them anywhere.
template <typename V>
double Sum(const V* values, int stride, const double* w, int32 count) {
  double sum = 0.0;
  if (!values) return sum;
  const uint8* p = reinterpret_cast<const uint8*>(values);
  for (int32 i = 0; i < count && i < WEIGHTVECTOR::kMaxMasters; ++i) {
    V v;
    // The stride counts bytes, not elements, so the values may sit inside larger records.
    std::memcpy(&v, p + static_cast<ptrdiff_t>(i) * stride, sizeof v);
    sum += double(v) * w[i];
  }
  return sum;
}

}  // namespace

void WEIGHTVECTOR::Init(int n) {
  count = n < 1 ? 1 : n > kMaxMasters ? kMaxMasters : n;
  SelectMaster(0);
}

void WEIGHTVECTOR::SelectMaster(int i) {
  for (int k = 0; k < kMaxMasters; ++k) x[k] = y[k] = 0.0;
  if (i >= 0 && i < kMaxMasters) x[i] = y[i] = 1.0;
}

void WEIGHTVECTOR::Assign(const WEIGHTVECTOR* other) {
  // Copying onto itself is skipped, since memcpy must not be given overlapping memory.
  if (!other || other == this) return;
  count = other->count;
  std::memcpy(x, other->x, sizeof x);
  std::memcpy(y, other->y, sizeof y);
}

void WEIGHTVECTOR::SetEven() {
  // Four masters get 0.25 each; entries beyond count keep their values.
  for (int32 i = 0; i < count && i < kMaxMasters; ++i) x[i] = y[i] = 1.0 / count;
}

bool WEIGHTVECTOR::IsSingleMaster() const {
  for (int32 i = 0; i < count && i < kMaxMasters; ++i)
    if (x[i] > 0.0 && x[i] < 1.0) return false;
  return true;
}

int32 WEIGHTVECTOR::BlendX(const int16* v, int stride) const { return RoundInt(Sum(v, stride, x, count)); }
int32 WEIGHTVECTOR::BlendY(const int16* v, int stride) const { return RoundInt(Sum(v, stride, y, count)); }
int32 WEIGHTVECTOR::BlendIntX(const int32* v, int stride) const { return RoundInt(Sum(v, stride, x, count)); }
int32 WEIGHTVECTOR::BlendIntY(const int32* v, int stride) const { return RoundInt(Sum(v, stride, y, count)); }
double WEIGHTVECTOR::BlendDoubleX(const double* v, int stride) const { return Sum(v, stride, x, count); }
double WEIGHTVECTOR::BlendDoubleY(const double* v, int stride) const { return Sum(v, stride, y, count); }

SPOINT* WEIGHTVECTOR::Blend(SPOINT* out, const SPOINT* points) const {
  // A stride of 4 steps over the x and y pair of one master; the casts keep the low 16 bits.
  out->x = static_cast<int16>(static_cast<uint16>(BlendX(&points[0].x, 4)));
  out->y = static_cast<int16>(static_cast<uint16>(BlendY(&points[0].y, 4)));
  return out;
}

void WEIGHTVECTOR::Write(BYTESTREAM& s) const {
  int32 n = count < 0 ? 0 : count > kMaxMasters ? kMaxMasters : count;
  s.PutInt(n);
  for (int32 i = 0; i < n; ++i) {
    // Truncated toward zero; weights beyond what 32 bits hold are clamped.
    double scaled = std::trunc(x[i] * 100000000.0);
    // The comparison is negated so that a NaN also lands here and does not reach the cast. A
    // weight of 0.25 is stored as 25000000.
    int32 v = !(scaled >= -2147483648.0) ? INT32_MIN
              : scaled > 2147483647.0    ? INT32_MAX
                                         : static_cast<int32>(scaled);
    s.PutInt(v);
  }
}

bool WEIGHTVECTOR::Read(BYTESTREAM& s) {
  int32 n = s.GetInt();
  bool sound = n >= 1 && n <= kMaxMasters;
  count = n > kMaxMasters ? kMaxMasters : n;
  // Surplus weights are read and dropped so that the stream ends up behind the vector: a count of
  // 20 consumes 20 values, keeps 16 and returns false.
  for (int32 i = 0; i < n && !s.Overrun(); ++i) {
    double w = s.GetInt() * 1e-08;
    if (i < kMaxMasters) x[i] = y[i] = w;
  }
  return sound && !s.Overrun();
}
