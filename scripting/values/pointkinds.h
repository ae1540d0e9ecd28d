// How a scripting Point holds its pair in memory: the kinds the Point type
// and the number conversions both read.
#pragma once

#include <cstdint>

// Storage kinds of the pair (x first, y second).
enum : int32_t {
  POINT_SHORT = 1,   // two signed 16-bit integers
  POINT_INT = 2,     // two signed 32-bit integers
  POINT_INT2 = 3,    // as POINT_INT
  POINT_DOUBLE = 4,  // two doubles
};
