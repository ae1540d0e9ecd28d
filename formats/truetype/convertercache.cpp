/*
 * Stores the font and messages a converter run produced and plays them back when the same run
 * comes up again. Key digests what identifies the run and names the entry; Take looks that name up
 * and, on a miss, the caller can run the converter and hand the result to Keep. An empty key means
 * no caching, and Take and Keep then do nothing. An entry is the magic, the key, the
 * length-prefixed messages and font, and a digest of all before it.
 */
#include "formats/truetype/convertercache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/cachefolder.h"
#include "platform/folders.h"
#include "platform/sha256.h"

namespace {

const char kEntryMagic[] = "korvane converter cache entry 1\n";
const char kKeyFormat[] = "korvane converter cache key 1";
constexpr size_t kHexSize = 64;
// A font larger than this is not kept.
constexpr uint64_t kEntryLimit = kConverterCacheLimit / 2;
// Stands for hidden text i in a kept message: the escape, the digit, the
// escape. Messages that hold an escape of their own are not kept.
constexpr char kMark = '\x1B';

bool IsEntryName(const std::string& name) { return IsDigestName(name); }

// A short write continues from where it stopped and an interrupted one is retried; a write of zero
// bytes counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Lowest byte first, whatever the machine: 258 is stored as 2, 1, 0, 0.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char(v >> (8 * i)));
}
void PutStr(std::string* out, const std::string& s) {
  PutU32(out, uint32_t(s.size()));
  *out += s;
}
// `*at` must not lie beyond the end, or the unsigned subtraction wraps. Take ensures this by
// checking the entry's minimum size first.
bool GetU32(const std::string& in, size_t* at, uint32_t* v) {
  if (in.size() - *at < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= uint32_t(uint8_t(in[*at + size_t(i)])) << (8 * i);
  *at += 4;
  return true;
}
bool GetStr(const std::string& in, size_t* at, std::string* s) {
  uint32_t n;
  if (!GetU32(in, at, &n) || in.size() - *at < n) return false;
  s->assign(in, *at, n);
  *at += n;
  return true;
}

// The messages with each hidden text as its mark; false when they hold a
// mark of their own or there are more than ten hidden texts.
bool HideTexts(const std::string& text, const std::vector<std::string>& hidden, std::string* out) {
  // The mark has room for one digit, hence at most ten texts.
  if (hidden.size() > 10 || text.find(kMark) != std::string::npos) return false;
  *out = text;
  // The longer first, so that a text holding another is hidden whole.
  std::vector<size_t> order(hidden.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return hidden[a].size() > hidden[b].size(); });
  for (const size_t i : order) {
    if (hidden[i].empty()) continue;
    // The digit is the text's index in `hidden`, not its place in the sorted order, so ShowTexts
    // can look it up directly: the text at index 2 becomes escape, '2', escape.
    const std::string mark = std::string(1, kMark) + char('0' + i) + kMark;
    for (size_t at = 0; (at = out->find(hidden[i], at)) != std::string::npos; at += mark.size())
      out->replace(at, hidden[i].size(), mark);
  }
  return true;
}

// The messages with the marks replaced by this run's texts; false for a
// mark of no text.
bool ShowTexts(const std::string& text, const std::vector<std::string>& hidden, std::string* out) {
  out->clear();
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != kMark) {
      out->push_back(text[at]);
      continue;
    }
    if (text.size() - at < 3 || text[at + 2] != kMark) return false;
    const int i = text[at + 1] - '0';
    if (i < 0 || size_t(i) >= hidden.size()) return false;
    *out += hidden[size_t(i)];
    at += 2;
  }
  return true;
}

}  // namespace

std::string ConverterCacheFolder() { return UserCacheFolder("converter"); }

// An empty folder stays empty, and each method then asks for the default one when called.
CONVERTER_CACHE::CONVERTER_CACHE(std::string folder)
    : folder_(folder.empty() ? std::string() : WithTrailingSlash(folder)) {}

std::string CONVERTER_CACHE::Key(const CONVERTER_RUN& run) const {
  const std::string folder = folder_.empty() ? ConverterCacheFolder() : folder_;
  if (run.argv.empty() || run.output.empty() || !CacheFolderUsable(folder)) return {};
  struct stat st;
  if (::stat(run.argv[0].c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string key = kKeyFormat;
  PutStr(&key, run.argv[0]);
  // A converter replaced or rebuilt at the same path changes some of these values, so entries made
  // with the old one no longer match.
  for (const int64_t v : {int64_t(st.st_dev), int64_t(st.st_ino), int64_t(st.st_size),
                          int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec),
                          int64_t(st.st_ctim.tv_sec), int64_t(st.st_ctim.tv_nsec)}) {
    PutU32(&key, uint32_t(uint64_t(v)));
    PutU32(&key, uint32_t(uint64_t(v) >> 32));
  }
  PutU32(&key, uint32_t(run.argv.size()));
  for (size_t a = 1; a < run.argv.size(); ++a) {
    const std::string& arg = run.argv[a];
    // The output path and input names may differ between equal runs, so a fixed word and the
    // string paired with the input go into the key instead. The leading \x01 sets them apart from
    // ordinary arguments.
    if (arg == run.output) {
      PutStr(&key, "\x01output");
      continue;
    }
    const auto input = std::find_if(run.inputs.begin(), run.inputs.end(),
                                    [&](const auto& in) { return in.first == arg; });
    PutStr(&key, input != run.inputs.end() ? "\x01input " + input->second : arg);
  }
  return Sha256Hex(key);
}

bool CONVERTER_CACHE::Take(const std::string& key, const CONVERTER_RUN& run,
                           std::string* messages) const {
  if (key.empty()) return false;
  const std::string folder = folder_.empty() ? ConverterCacheFolder() : folder_;
  const std::string path = folder + key;
  std::string bytes;
  if (!ReadCacheFile(path, kEntryLimit + (1 << 20), &bytes, true)) return false;
  // Its magic and key at the front, the digest of the rest at the end.
  const size_t m = std::strlen(kEntryMagic);
  std::string text, font, shown;
  bool ok = bytes.size() >= m + 2 * kHexSize && bytes.compare(0, m, kEntryMagic) == 0 &&
            bytes.compare(m, kHexSize, key) == 0 &&
            Sha256Hex(bytes.data(), bytes.size() - kHexSize) == bytes.substr(bytes.size() - kHexSize);
  if (ok) {
    const std::string inner = bytes.substr(0, bytes.size() - kHexSize);
    size_t at = m + kHexSize;
    // Both strings must use up the entry exactly; leftover bytes make it invalid.
    ok = GetStr(inner, &at, &text) && GetStr(inner, &at, &font) && at == inner.size() &&
         !font.empty() && ShowTexts(text, run.hidden, &shown);
  }
  if (!ok) {
    ::unlink(path.c_str());  // damaged or foreign: never trusted
    return false;
  }
  const int fd = ::open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ok = WriteAll(fd, font.data(), font.size());
  // close comes first in the expression so that it runs even after a failed write; its own error
  // also counts as failure.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(run.output.c_str());
    return false;
  }
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);  // used now
  *messages = std::move(shown);
  return true;
}

void CONVERTER_CACHE::Keep(const std::string& key, const CONVERTER_RUN& run,
                           const std::string& messages) const {
  if (key.empty()) return;
  const std::string folder = folder_.empty() ? ConverterCacheFolder() : folder_;
  std::string font, text;
  // An empty font is not stored, since Take would reject the entry.
  if (!ReadCacheFile(run.output, kEntryLimit, &font, false) || font.empty() ||
      !HideTexts(messages, run.hidden, &text) || !CacheFolderUsable(folder))
    return;
  std::string bytes = kEntryMagic;
  bytes += key;
  PutStr(&bytes, text);
  PutStr(&bytes, font);
  // The digest is taken before it is appended, so it covers just the bytes Take hashes again.
  bytes += Sha256Hex(bytes);
  if (WriteCacheFile(folder, key, bytes))
    BoundCacheFolder(folder, kConverterCacheLimit, IsEntryName);
}
