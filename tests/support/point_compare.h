// Points compared and printed in test expectations.
#pragma once

#include <ostream>

#include "model/geometry.h"

// Gives test expectations exact equality of points, both coordinates with no tolerance, and a
// readable form for failure messages.
inline bool operator==(const SPOINT& a, const SPOINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
// GoogleTest calls PrintTo by this name; x 3, y -5 prints as (3, -5).
inline void PrintTo(const SPOINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const IPOINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
