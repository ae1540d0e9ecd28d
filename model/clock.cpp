#include "model/clock.h"

namespace {
std::time_t (*g_clock)() = nullptr;
}  // namespace

std::time_t WallClock() { return g_clock ? g_clock() : std::time(nullptr); }

void SetWallClock(std::time_t (*clock)()) { g_clock = clock; }
