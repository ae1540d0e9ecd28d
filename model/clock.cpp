/*
 * Wall-clock seconds come from the installed hook, or else from std::time.
 */
#include "model/clock.h"

namespace wallclock {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

}  // namespace wallclock

std::time_t WallClock() {
  const auto& now = wallclock::Hooks().now;
  return now ? now() : std::time(nullptr);
}
