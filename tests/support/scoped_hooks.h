// Late-bound hooks for one test: set them through the helper and every hook
// is as it was before once the helper goes out of scope, also when a test
// stops early. ScopedHooks holds the window hooks (ui/hooks.h),
// ScopedScriptHooks the scripting host's (scripting/host/hooks.h).
#pragma once

#include "scripting/host/hooks.h"
#include "tests/support/scoped_engine_hooks.h"
#include "ui/hooks.h"

template <typename HOOKS, HOOKS& (*Get)()>
class ScopedHookStruct : public ScopedEngineHooks<HOOKS> {
 public:
  ScopedHookStruct() : ScopedEngineHooks<HOOKS>(Get()) {}
};

using ScopedHooks = ScopedHookStruct<WindowHooks, &Hooks>;
using ScopedScriptHooks = ScopedHookStruct<scripting::ScriptHooks, &scripting::Hooks>;
