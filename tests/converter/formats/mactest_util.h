// Helpers of the Mac source tests: files, a MacBinary parser of their own,
// a BinHex reader of their own, and running outside tools.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/formats/macfile.h"

namespace mactest {

// A path that cannot be opened gives an empty vector, the same answer as an empty file, so Exists
// is needed to tell the two apart.
inline std::vector<uint8> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::vector<uint8>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Gives bare names in the order readdir has them, unsorted. A folder that cannot be opened gives
// an empty list.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

inline void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link to a folder is unlinked itself and the folder it points
  // to keeps its contents.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // FilesIn has read the whole folder before the first entry goes, and rmdir works only on an
    // empty folder, so the children are removed first.
    for (const std::string& f : FilesIn(path)) RemoveTree(path + "/" + f);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

inline uint32 Be32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

// A MacBinary file as this test reads it.
struct MACBIN {
  bool ok = false;
  std::string name;
  uint32 type = 0, creator = 0;
  uint8 flagsHigh = 0;
  std::vector<uint8> data, rsrc;
};

inline MACBIN ParseMacBinary(const std::vector<uint8>& f) {
  MACBIN m;
  if (f.size() < 128 || f[0] != 0 || f[1] > 63) return m;
  m.name.assign(reinterpret_cast<const char*>(&f[2]), f[1]);
  m.type = Be32(&f[65]);
  m.creator = Be32(&f[69]);
  m.flagsHigh = f[73];
  uint32 dl = Be32(&f[83]), rl = Be32(&f[87]);
  // The data fork is padded to a multiple of 128: with dl = 130 it fills 256 bytes and the
  // resource fork starts at 384. The 64-bit sum keeps lengths near 4 GB from wrapping past the
  // check below.
  uint64 ro = 128 + (uint64(dl) + 127) / 128 * 128;
  if (128 + uint64(dl) > f.size() || ro + rl > f.size()) return m;
  m.data.assign(f.begin() + 128, f.begin() + 128 + dl);
  m.rsrc.assign(f.begin() + ptrdiff_t(ro), f.begin() + ptrdiff_t(ro + rl));
  m.ok = true;
  return m;
}

// Writes a MacBinary file through the Mac file layer.
inline void MakeMacBinary(const std::string& path, const std::string& name, uint32 type,
                          uint32 creator, uint16 flags, const std::vector<uint8>& data,
                          const std::vector<uint8>& rsrc) {
  MAC_FILE file;
  file.Create(path, type, creator);
  file.SetName(name);
  file.SetFinderFlags(flags);
  file.NewDataFork()->data = data;
  // The cast is unchecked and relies on fork 1 being a DATA_FORK too.
  static_cast<DATA_FORK*>(file.NewFork(1))->data = rsrc;
  file.Close();
}

// Runs a program from an argument list, in `dir` when given, with stdout
// to `out` when given; answers its exit status.
inline int RunTool(const std::vector<std::string>& args, const std::string& dir = {},
               const std::string& out = {}, const std::vector<std::string>& env = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    // _exit leaves the child without flushing the stdio buffers it copied from the parent, which
    // would write their text twice.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    if (!out.empty()) {
      if (!freopen(out.c_str(), "wb", stdout)) _exit(126);
    }
    // putenv keeps the pointer it is given, so e has to be a reference into env, which lives until
    // execvp.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace mactest
