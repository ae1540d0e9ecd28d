// SHA-256 of a byte string, as 64 lower-case hex digits: the content hash
// files are remembered by.
#pragma once

#include <cstddef>
#include <string>

std::string Sha256Hex(const void* data, size_t size);
inline std::string Sha256Hex(const std::string& bytes) { return Sha256Hex(bytes.data(), bytes.size()); }

namespace sha256 {

struct HOOKS {
  // Tests set it to take the portable code even where the processor has
  // SHA instructions; unset: the instructions wherever there are any.
  bool portable = false;
};
HOOKS& Hooks();

}  // namespace sha256
