/*
 * Keeps one hook set that all callers share.
 */
#include "ui/hooks.h"

WindowHooks& Hooks() {
  // Built on the first call, with every hook unset.
  static WindowHooks hooks;
  return hooks;
}
