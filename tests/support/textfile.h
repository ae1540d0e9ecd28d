// Small files that tests write and read back byte for byte.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Writes the bytes, making the folders on the way.
inline void WriteTestFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The file's bytes, empty when it cannot be read.
inline std::string ReadTestFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
