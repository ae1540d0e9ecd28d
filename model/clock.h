// The wall clock that stamps dates into generated files ('head' created and
// modified, the Type 1 %%CreationDate, the copyright year of a converted
// font). Tools and tests that compare generated files byte for byte fix it;
// everything else reads the system clock through it.
#pragma once

#include <ctime>
#include <functional>

// Seconds since 1970, UTC.
std::time_t WallClock();

namespace wallclock {

struct HOOKS {
  // Replaces the clock for the whole process; unset: the system clock.
  std::function<std::time_t()> now;
};
HOOKS& Hooks();

}  // namespace wallclock
