#include "scripting/host/hooks.h"

namespace scripting {

ScriptHooks& Hooks() {
  static ScriptHooks* hooks = new ScriptHooks;  // outlives every interpreter
  return *hooks;
}

}  // namespace scripting
