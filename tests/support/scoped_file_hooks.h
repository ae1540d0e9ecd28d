// The file operations' questions (fileops::Hooks(),
// formats/native/fileops/fontfile.h) for one test: set them through the
// helper and every slot is as it was before once the helper goes out of
// scope, also when a test stops early.
#pragma once

#include "formats/native/fileops/fontfile.h"
#include "tests/support/scoped_engine_hooks.h"

class ScopedFileHooks : public ScopedEngineHooks<fileops::HOOKS> {
 public:
  ScopedFileHooks() : ScopedEngineHooks(fileops::Hooks()) {}
};
