// The cache of the OpenType converter's runs: the font and the messages an
// outside program gave for a set of input files, kept under the user's
// cache folder, so that the same input converted again takes them without
// starting the program.
//
// An entry is named by the SHA-256 of everything that decides the result:
// the cache's format, the program (its path and the identity of its file:
// device, inode, size, modification and change times), its arguments with
// the input files' paths replaced by the digests of their contents and the
// output path by a place holder. The program's output is the same for the same input (the
// creation and modification times in 'head' aside, which the build sets
// anew). Only runs that ended with status 0 and wrote a font are kept; the
// folders of a run (given as hidden texts) are kept as place holders in the
// messages, so a result taken from the cache names the folders of the run
// that asked for it.
//
// Entries are written to a private temporary file renamed into place, read
// defensively (a short, damaged or foreign file is a miss and is removed),
// and the folder is kept below kConverterCacheLimit bytes by removing the
// entries used longest ago. A folder that is not the user's own, or that
// others may write to, is not used.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr uint64_t kConverterCacheLimit = uint64_t(128) << 20;

// $XDG_CACHE_HOME/korvane/converter/ (or ~/.cache/korvane/converter/),
// ending with '/'. Not created here.
std::string ConverterCacheFolder();

struct CONVERTER_RUN {
  std::vector<std::string> argv;    // the program and its arguments
  // The files it reads, named in argv, each with the SHA-256 of what in it
  // decides the result (its bytes, or them less what the program ignores).
  std::vector<std::pair<std::string, std::string>> inputs;
  std::string output;               // the font it writes, named in argv
  std::vector<std::string> hidden;  // texts of the run (its folders) kept out of entries
};

class CONVERTER_CACHE {
 public:
  // folder: where the entries live; empty means ConverterCacheFolder().
  explicit CONVERTER_CACHE(std::string folder = {});

  // The key of a run; empty when it is not cached (the program cannot be
  // found, the folder is not safe to use).
  std::string Key(const CONVERTER_RUN& run) const;
  // The entry of key: the font written to run.output and the messages;
  // false on a miss.
  bool Take(const std::string& key, const CONVERTER_RUN& run, std::string* messages) const;
  // Keeps the font at run.output and the messages under key.
  void Keep(const std::string& key, const CONVERTER_RUN& run, const std::string& messages) const;

 private:
  std::string folder_;
};
