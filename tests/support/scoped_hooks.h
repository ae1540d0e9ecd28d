// Window hooks (ui/hooks.h) for one test: set them through the helper and
// every hook is as it was before once the helper goes out of scope, also
// when a test stops early.
#pragma once

#include "ui/hooks.h"

class ScopedHooks {
 public:
  ScopedHooks() : saved_(Hooks()) {}
  ~ScopedHooks() { Hooks() = saved_; }
  ScopedHooks(const ScopedHooks&) = delete;
  ScopedHooks& operator=(const ScopedHooks&) = delete;

  WindowHooks* operator->() const { return &Hooks(); }

 private:
  WindowHooks saved_;
};
