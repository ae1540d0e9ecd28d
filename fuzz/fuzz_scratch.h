// The readers of metrics and data files take a path: each input goes
// through one file per process in /dev/shm (or /tmp), removed after use
// because libFuzzer ends without running exit handlers.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace korvanefuzz {

inline std::string ScratchPath(const char* target, const char* extension) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kv" + target + "_" + std::to_string(getpid()) + extension;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace korvanefuzz
