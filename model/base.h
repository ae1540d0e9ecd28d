// Basic types and helpers shared by every part of the program.
//
// Error conventions:
//  - File readers and writers return negative codes; CONTOUR keeps a sticky
//    small positive code; most containers report nothing.
//  - A few engines throw integers internally (2005 from ARRAY, 10001/10002
//    from ARENA). They are caught at the entry of the engine that uses them
//    and turned into that engine's result code; they never reach a caller
//    that does not expect them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/types.h"

// The one rounding rule of the program: halves go toward negative infinity
// (2.5 -> 2, -2.5 -> -3).
inline double RoundHalfDown(double x) { return std::ceil(x - 0.5); }

inline int32 RoundInt(double x) {
  double r = std::ceil(x - 0.5);
  if (!(r >= -2147483648.0)) return INT32_MIN;  // also catches NaN
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<int32>(r);
}

// Rounds and keeps the low 16 bits, as outline coordinates are stored.
inline int16 RoundShort(double x) { return static_cast<int16>(static_cast<uint16>(RoundInt(x))); }

// ---- Byte order: reading and writing binary formats field by field ----

inline uint16 GetU16BE(const uint8* p) { return static_cast<uint16>((p[0] << 8) | p[1]); }
inline int16 GetI16BE(const uint8* p) { return static_cast<int16>(GetU16BE(p)); }
inline uint32 GetU24BE(const uint8* p) {
  return (uint32(p[0]) << 16) | (uint32(p[1]) << 8) | uint32(p[2]);
}
inline uint32 GetU32BE(const uint8* p) {
  return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}
inline int32 GetI32BE(const uint8* p) { return static_cast<int32>(GetU32BE(p)); }

inline uint16 GetU16LE(const uint8* p) { return static_cast<uint16>(p[0] | (p[1] << 8)); }
inline int16 GetI16LE(const uint8* p) { return static_cast<int16>(GetU16LE(p)); }
inline uint32 GetU32LE(const uint8* p) {
  return uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24);
}
inline int32 GetI32LE(const uint8* p) { return static_cast<int32>(GetU32LE(p)); }

inline void PutU16BE(uint8* p, uint16 v) {
  p[0] = uint8(v >> 8);
  p[1] = uint8(v);
}
inline void PutU32BE(uint8* p, uint32 v) {
  p[0] = uint8(v >> 24);
  p[1] = uint8(v >> 16);
  p[2] = uint8(v >> 8);
  p[3] = uint8(v);
}
inline void PutU16LE(uint8* p, uint16 v) {
  p[0] = uint8(v);
  p[1] = uint8(v >> 8);
}
inline void PutU32LE(uint8* p, uint32 v) {
  p[0] = uint8(v);
  p[1] = uint8(v >> 8);
  p[2] = uint8(v >> 16);
  p[3] = uint8(v >> 24);
}

// ---- The program's one pseudo-random generator, range 0..32767 ----
inline uint32& RandomState() {
  static uint32 state = 1;
  return state;
}
inline void SeedRandom(uint32 seed) { RandomState() = seed; }
inline int32 Random15() {
  uint32& s = RandomState();
  s = s * 1103515245u + 12345u;
  return static_cast<int32>((s >> 16) & 0x7FFF);
}
