// OWNED_GLOBAL<T>: the owner of a process-wide record that the rest of the
// program reads through a plain pointer.
//
// The plain pointer (the view) stays what every reader takes: one load, and
// free to point at a record somebody lends for a while (a test's own
// options, say). The owner holds the record the process made itself: it
// points the view at it, frees it on the next reset() and, when nobody did,
// as the process ends, so a process that never runs the main frame's
// teardown frees it too. A record lent through the view is never freed here.
#pragma once

#include <memory>
#include <utility>

template <class T>
class OWNED_GLOBAL {
 public:
  // Static-storage owners start empty at constant initialisation, so they
  // are ready before any constructor of another global runs.
  constexpr explicit OWNED_GLOBAL(T*& view) noexcept : view_(view) {}
  ~OWNED_GLOBAL() { reset(); }
  OWNED_GLOBAL(const OWNED_GLOBAL&) = delete;
  OWNED_GLOBAL& operator=(const OWNED_GLOBAL&) = delete;

  // Frees the record owned so far (the view is cleared first when it shows
  // that record), then owns `record` and points the view at it. With null
  // the view keeps whatever else it shows. Returns the view.
  T* reset(std::unique_ptr<T> record = nullptr) {
    if (owned_) {
      if (view_ == owned_.get()) view_ = nullptr;
      owned_.reset();
    }
    owned_ = std::move(record);
    if (owned_) view_ = owned_.get();
    return view_;
  }
  // The record owned, null when the process made none (or a lent one shows).
  T* get() const noexcept { return owned_.get(); }

 private:
  T*& view_;
  std::unique_ptr<T> owned_;
};
