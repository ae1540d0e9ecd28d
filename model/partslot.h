// Reading and replacing an owned part whether its slot is a plain owning
// pointer or a smart owner.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <class Slot>
auto* PartOf(const Slot& slot) {
  if constexpr (std::is_pointer_v<Slot>)
    return slot;
  else
    return slot.get();
}

template <class Slot, class T>
void ReplacePart(Slot& slot, T* value) {
  if constexpr (std::is_pointer_v<Slot>) {
    delete slot;
    slot = value;
  } else {
    slot.reset(value);
  }
}

template <class Slot, class T>
void ReplacePart(Slot& slot, std::unique_ptr<T> value) {
  if constexpr (std::is_pointer_v<Slot>) {
    delete slot;
    slot = value.release();
  } else {
    slot = std::move(value);
  }
}
