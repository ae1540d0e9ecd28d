// The few coordinates of a list that lie in a range, found in list order:
// the loops over every node of a glyph that act only on the nodes at one
// height or width go over these. Four coordinates are compared at once
// where SSE2 is there; the indices come out as the plain loop meets them.
#pragma once

#include <algorithm>
#include <cstddef>

#include "model/base.h"
#include "model/geometry.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The indices i < n, ascending, with lo1 <= v[i] <= hi1 or lo2 <= v[i] <= hi2
// (a range with lo above hi holds nothing), written to out, which has room
// for n; returns how many.
inline size_t IndicesWithin(const int32* v, size_t n, int32 lo1, int32 hi1, int32 lo2, int32 hi2,
                            int32* out) {
  size_t found = 0, i = 0;
#if defined(__SSE2__)
  const __m128i L1 = _mm_set1_epi32(lo1), H1 = _mm_set1_epi32(hi1);
  const __m128i L2 = _mm_set1_epi32(lo2), H2 = _mm_set1_epi32(hi2);
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    // Outside a range: below its low end or above its high one.
    const __m128i out1 = _mm_or_si128(_mm_cmplt_epi32(x, L1), _mm_cmpgt_epi32(x, H1));
    const __m128i out2 = _mm_or_si128(_mm_cmplt_epi32(x, L2), _mm_cmpgt_epi32(x, H2));
    unsigned mask = unsigned(~_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(out1, out2)))) & 0xFu;
    while (mask) {
      out[found++] = int32(i) + __builtin_ctz(mask);
      mask &= mask - 1;
    }
  }
#endif
  for (; i < n; ++i) {
    const int32 c = v[i];
    out[found] = int32(i);
    found += (c >= lo1 && c <= hi1) || (c >= lo2 && c <= hi2);
  }
  return found;
}

// The indices k < n, ascending, of the points whose y (x where byY is
// false) lies within lo..hi, written to out, which has room for n; returns
// how many.
inline size_t PointsWithin(const SPOINT* p, size_t n, bool byY, int64 lo, int64 hi, size_t* out) {
  // Points hold 16-bit coordinates: the range is cut to theirs.
  lo = std::max<int64>(lo, -32768);
  hi = std::min<int64>(hi, 32767);
  if (lo > hi) return 0;
  size_t found = 0, k = 0;
#if defined(__SSE2__)
  static_assert(sizeof(SPOINT) == 4, "two 16-bit coordinates, x first");
  const __m128i L = _mm_set1_epi16(int16(lo)), H = _mm_set1_epi16(int16(hi));
  // Of the two bytes of each lane's mask bits, those of the coordinate.
  const unsigned lanes = byY ? 0xCCCCu : 0x3333u;
  for (; k + 4 <= n; k += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(x, L), _mm_cmpgt_epi16(x, H));
    unsigned mask = unsigned(~_mm_movemask_epi8(outside)) & lanes;
    while (mask) {
      const unsigned at = unsigned(__builtin_ctz(mask)) >> 2;
      out[found++] = k + at;
      mask &= ~(0xFu << (4 * at));
    }
  }
#endif
  for (; k < n; ++k) {
    const int64 c = byY ? p[k].y : p[k].x;
    out[found] = k;
    found += c >= lo && c <= hi;
  }
  return found;
}
