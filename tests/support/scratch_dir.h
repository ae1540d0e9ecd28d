// A scratch folder under the system's temporary folder that belongs to this
// test process alone: ctest runs a window test twice at once (at scale 1
// and 2), so a fixed name would let one run read the other's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path ScratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}
