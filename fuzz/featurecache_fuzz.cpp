// libFuzzer target of the cache of compiled layout: an entry of the cache
// folder replaced by the input, then looked up again. The first byte
// chooses how: even, the rest is the entry file as it stands; odd, the rest
// is the entry's contents after its key, sealed as the cache seals its
// entries (so the reader behind the seal is reached). A damaged or foreign
// entry must be a miss that the compiler then answers, never a result.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "opentype/featurecache.h"
#include "platform/sha256.h"

namespace {

// A compiler that answers every input alike and counts its runs.
class FixedCompiler : public FeatureCompiler {
 public:
  int runs = 0;
  std::string dependencyFolder;
  void Compile(const FEATURE_COMPILER_INPUT&, FEATURE_COMPILER_RESULT* result) override {
    ++runs;
    *result = FEATURE_COMPILER_RESULT();
    result->gsub = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14};
    result->maxContext = 2;
    FEATURE_COMPILER_MESSAGE m;
    m.kind = kMessageWarning;
    m.text = "a warning";
    m.line = 3;
    result->messages.push_back(m);
  }
  bool CacheIdentity(std::string* identity) override {
    *identity = "fixed compiler 1";
    return true;
  }
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* d) override {
    d->version = "1";
    d->folders = {dependencyFolder};
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const std::string root = [] {
    const std::string r = korvanefuzz::ScratchPath("featurecache_fuzz", "");
    std::filesystem::create_directories(r + "/cache");
    std::filesystem::create_directories(r + "/deps");
    ::chmod((r + "/cache").c_str(), 0700);
    const std::string text = "feature liga {\n  sub a b by c;\n} liga;\n";
    korvanefuzz::WriteScratch(r + "/main.fea", reinterpret_cast<const uint8_t*>(text.data()),
                              text.size());
    return r;
  }();
  static FixedCompiler inner;
  inner.dependencyFolder = root + "/deps";
  FeatureCompilerCache cache(&inner, root + "/cache");
  FEATURE_COMPILER_INPUT input;
  input.glyphNames = {".notdef", "a", "b", "c"};
  input.unicodes = {0xFFFFFFFF, 0x61, 0x62, 0x63};
  input.fontName = "Fuzz";
  input.mainFile = root + "/main.fea";
  FEATURE_COMPILER_RESULT result;
  cache.Compile(input, &result);  // makes the entry when it is not there
  const std::string entry = cache.EntryPath(input);
  if (entry.empty()) return 0;
  std::string bytes;
  if (data[0] & 1) {
    // The cache's own seal around the key and the input.
    const std::string key = entry.substr(entry.rfind('/') + 1);
    bytes = "korvane feature cache entry 1\n" + key +
            std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    bytes += Sha256Hex(bytes);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  if (!korvanefuzz::WriteScratch(entry, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    return 0;
  const int before = inner.runs;
  FEATURE_COMPILER_RESULT again;
  cache.Compile(input, &again);
  // A hit never ran the compiler; a miss did, and replaced the entry.
  if (cache.LastWasHit() == (inner.runs != before)) std::abort();
  // Raw bytes the cache did not seal are never taken.
  if (!(data[0] & 1) && cache.LastWasHit()) {
    const size_t m = std::strlen("korvane feature cache entry 1\n");
    if (bytes.size() < m + 64 || Sha256Hex(bytes.data(), bytes.size() - 64) != bytes.substr(bytes.size() - 64))
      std::abort();
  }
  return 0;
}
