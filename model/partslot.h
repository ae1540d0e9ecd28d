// Reading and replacing an owned part held by a smart owner.
#pragma once

#include <memory>
#include <utility>

template <class Slot>
auto* PartOf(const Slot& slot) {
  return slot.get();
}

template <class Slot, class T>
void ReplacePart(Slot& slot, std::unique_ptr<T> value) {
  slot = std::move(value);
}
