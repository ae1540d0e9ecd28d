// Helpers of the TrueType table tests: tables in memory streams, fonts from
// and to files, and the outside tools used as oracles.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace tttest {

inline std::string DataPath(const std::string& name) {
  return std::string(KORVANE_TEST_DATA) + "/truetype/" + name;
}

inline std::string TempPath(const std::string& name) {
  std::string dir = std::string(KORVANE_BUILD_DIR) + "/testtmp";
  ::mkdir(dir.c_str(), 0700);
  return dir + "/" + std::to_string(::getpid()) + "_" + name;
}

// Runs a program from an argument list (tests/support/process.h); its
// standard output and error go to `output`. Returns the exit status (-1 when
// it could not run).
inline int Run(const std::vector<std::string>& args, std::string* output = nullptr) {
  const testproc::RESULT r = testproc::Run(args, testproc::STDERR::kMerged);
  if (output) *output = r.out;
  return r.status;
}

inline int Python(const std::vector<std::string>& args, std::string* output = nullptr) {
  const testproc::RESULT r = testproc::Python(args, testproc::STDERR::kMerged);
  if (output) *output = r.out;
  return r.status;
}

// Writes a table alone to a memory stream and returns its bytes.
inline std::vector<uint8> TableBytes(TTF_TABLE& table) {
  TTF_FILE_RAM ram(0);
  table.WriteTo(&ram);
  table.writeFile = nullptr;
  return std::vector<uint8>(ram.GetBuffer(), ram.GetBuffer() + ram.Length());
}

// A memory stream holding `bytes`, positioned at 0.
inline std::unique_ptr<TTF_FILE_RAM> Stream(const std::vector<uint8>& bytes) {
  auto ram = std::make_unique<TTF_FILE_RAM>(0);
  if (!bytes.empty()) ram->Write(bytes.data(), int32(bytes.size()));
  ram->Seek(0, 0);
  return ram;
}

// Reads a table of class T from `bytes` as a table of `font` (not added to it).
template <class T>
std::unique_ptr<T> TableFrom(TTF* font, const std::vector<uint8>& bytes) {
  auto ram = Stream(bytes);
  auto table = std::make_unique<T>(font, uint32(bytes.size()), 0, 0);
  table->ReadFrom(ram.get());
  table->readFile = nullptr;
  return table;
}

// Replaces the font's table of a kind by `table` and returns it.
template <class T>
T* PutTable(TTF& font, int32 kind, T* table) {
  font.RemoveTableOfKind(kind);
  font.AddTableOfKind(kind, std::unique_ptr<TTF_TABLE>(table));
  return table;
}

inline void WriteFile(const std::string& path, const std::vector<uint8>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The offset of font `number` in a collection file (0 for a plain font).
inline uint32 CollectionOffset(const std::string& path, int number) {
  std::ifstream in(path, std::ios::binary);
  uint8 head[12];
  in.read(reinterpret_cast<char*>(head), 12);
  if (std::memcmp(head, "ttcf", 4) != 0) return 0;
  in.seekg(12 + 4 * number);
  uint8 off[4];
  in.read(reinterpret_cast<char*>(off), 4);
  return GetU32BE(off);
}

// Reads a whole font (font `number` of a collection).
inline std::unique_ptr<TTF> ReadFont(const std::string& path, TTF_FILE_PC& file, int number = 0) {
  auto font = std::make_unique<TTF>(0);
  font->dirOffset = int32(CollectionOffset(path, number));
  font->ReadFrom(&file);
  return font;
}

// Writes a font to `path`; the font's error (0 on success).
inline int32 WriteFont(TTF& font, const std::string& path) {
  TTF_FILE_BUFFERED out(path.c_str(), TTF_OPEN_CREATE);
  int32 error = font.WriteTo(&out);
  if (out.Close() != 0 && error == 0) error = 4;
  font.writeFile = nullptr;
  return error;
}

// ots-sanitize's verdict on a font file: empty when it accepts it.
inline std::string OtsComplaints(const std::string& path) {
  std::string out;
  int rc = Run({sysfiles::kOtsSanitize, path, path + ".ots"}, &out);
  ::unlink((path + ".ots").c_str());
  return rc == 0 ? std::string() : (out.empty() ? "ots-sanitize failed to run" : out);
}

}  // namespace tttest
