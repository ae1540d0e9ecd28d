// An engine owner's hooks (its struct behind Hooks()) for one test: set
// them through the helper and every slot is as it was before once the
// helper goes out of scope, also when a test stops early.
//
//   ScopedEngineHooks clock(wallclock::Hooks());
//   clock->now = [] { return std::time_t(0); };
#pragma once

template <class HOOKS>
class ScopedEngineHooks {
 public:
  explicit ScopedEngineHooks(HOOKS& hooks) : hooks_(hooks), saved_(hooks) {}
  ~ScopedEngineHooks() { hooks_ = saved_; }
  ScopedEngineHooks(const ScopedEngineHooks&) = delete;
  ScopedEngineHooks& operator=(const ScopedEngineHooks&) = delete;

  HOOKS* operator->() const { return &hooks_; }

 private:
  HOOKS& hooks_;
  HOOKS saved_;
};
