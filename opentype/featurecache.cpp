/*
 * Keeps the results of feature compiles on disk and returns them when the same input comes again.
 * Compile reads the main file, checks the recorded dependencies of the compiler against the disk,
 * and hashes identity, record digest and input into a key that is also the entry's file name. On a
 * miss the inner compiler runs, and then the record is written before the entry that relies on it.
 * Both kinds of file end in a digest of their contents, and a record that no longer matches the
 * disk takes all entries with it. Feature text that may include other files goes straight to the
 * inner compiler.
 */
#include "opentype/featurecache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/cachefolder.h"
#include "platform/folders.h"
#include "platform/sha256.h"

namespace {

// A change to the entry layout needs a different text here, so that files in the former layout
// fail Unseal and are not misread.
const char kEntryMagic[] = "korvane feature cache entry 2\n";
const char kStampMagic[] = "korvane feature cache dependencies 1\n";
// Hashed first in Key, so changing it makes every existing entry miss.
const char kKeyFormat[] = "korvane feature cache key 2";
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr size_t kHexSize = 64;

// Our files in the folder: entries and dependency records.
bool IsEntryName(const std::string& name) { return IsDigestName(name); }
bool IsStampName(const std::string& name) {
  return name.compare(0, 5, "deps-") == 0 && IsDigestName(name, 5);
}
// Deleting and trimming go through this test, which leaves files with other names in the folder
// alone.
bool IsOurs(const std::string& name) { return IsEntryName(name) || IsStampName(name); }

class Writer {
 public:
  void U32(uint32_t v) {
    // Low byte first on every machine: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes_.push_back(char(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void Str(const void* data, size_t size) {
    // The length in front keeps neighbouring strings apart: "ab", "c" and "a", "bc" give different
    // bytes, which Key depends on.
    U32(uint32_t(size));
    bytes_.append(static_cast<const char*>(data), size);
  }
  void Str(const std::string& s) { Str(s.data(), s.size()); }
  void Blob(const std::vector<uint8>& b) { Str(b.data(), b.size()); }
  void Strings(const std::vector<std::string>& list) {
    U32(uint32_t(list.size()));
    for (const std::string& s : list) Str(s);
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Every read is checked against the end; one that fails marks the reader
// bad and gives nothing.
class Reader {
 public:
  Reader(const char* p, size_t size) : p_(p), end_(p + size) {}
  bool Good() const { return good_; }
  void Fail() { good_ = false; }
  // A failed read also counts as not at the end, so one test after the last field covers both
  // damage and surplus bytes.
  bool AtEnd() const { return good_ && p_ == end_; }
  uint32_t U32() {
    if (!good_ || end_ - p_ < 4) return Bad();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p_[i])) << (8 * i);
    p_ += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  std::string Str() {
    const uint32_t n = U32();
    // The length is compared with what is left before any memory is taken for it.
    if (!good_ || size_t(end_ - p_) < n) return Bad(), std::string();
    std::string s(p_, n);
    p_ += n;
    return s;
  }
  std::vector<uint8> Blob() {
    const std::string s = Str();
    return std::vector<uint8>(s.begin(), s.end());
  }
  // A count of items each at least min bytes long, no more than are left.
  uint32_t Count(size_t min) {
    const uint32_t n = U32();
    // Bounds the allocation a damaged count could ask for: with 10 bytes left and min 4, a count
    // of 3 needs 12 and fails. The product is taken in 64 bits so it cannot wrap.
    if (good_ && uint64_t(n) * min > uint64_t(end_ - p_)) return Bad();
    return good_ ? n : 0;
  }
  std::vector<std::string> Strings() {
    // Each string takes at least the 4 bytes of its length.
    std::vector<std::string> list(Count(4));
    for (std::string& s : list) s = Str();
    return list;
  }

 private:
  uint32_t Bad() {
    // The reader stays bad from here on, and the zero returned makes later lengths and counts zero
    // too.
    good_ = false;
    return 0;
  }
  const char* p_;
  const char* end_;
  bool good_ = true;
};

// A text in parts around each place the main file's name stands, so that
// the name of another compile's file can go in its place.
void PutWithName(Writer& w, const std::string& text, const std::string& name) {
  std::vector<std::string> parts;
  // An empty name would be found at every position without moving from forward, and the loop below
  // would not end.
  if (name.empty()) {
    parts.push_back(text);
  } else {
    // With the name "/a/f.fea", the text "/a/f.fea:3 bad" becomes the parts "" and ":3 bad".
    // GetWithName joins them around "/b/f.fea" to give "/b/f.fea:3 bad".
    size_t from = 0;
    for (size_t at; (at = text.find(name, from)) != std::string::npos; from = at + name.size())
      parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
  }
  w.Strings(parts);
}

std::string GetWithName(Reader& r, const std::string& name) {
  const std::vector<std::string> parts = r.Strings();
  if (parts.empty()) {
    r.Fail();  // there is always one part: none is damage
    return {};
  }
  std::string text = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) text += name + parts[i];
  return text;
}

// Whether the lexer of feature text could see an include statement: the
// word "include" not continued by a character of a name (conservative: in
// comments and strings too).
bool MayInclude(const std::string& text) {
  static const char kNameContinuation[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.+*:^~!/-";
  for (size_t at = 0; (at = text.find("include", at)) != std::string::npos; at += 7) {
    const size_t next = at + 7;
    // "include(" and the word at the very end of the text count, "included" does not. The separate
    // test for zero is needed because strchr finds the terminator of its own list.
    if (next >= text.size() || !std::strchr(kNameContinuation, text[next]) || text[next] == 0)
      return true;
  }
  return false;
}

// Names, sizes and modification times of the files below a folder (the
// interpreter's compiled-module folders left out: it rewrites those), in
// sorted order; false when the folder cannot be read.
bool DescribeTree(const std::string& root, const std::string& rel, int depth, std::string* out) {
  // A tree nested deeper than this is reported as unreadable, which means nothing is cached for
  // it.
  if (depth > 32) return false;
  DIR* dir = ::opendir((root + rel).c_str());
  if (!dir) return false;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "__pycache__") continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pyc") == 0) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; without sorting, an unchanged folder could give a different digest.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = rel + name;
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is listed as a file and not entered, and
    // links cannot lead the walk in circles. A file that vanishes after the listing fails the
    // whole description.
    if (::lstat((root + path).c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      *out += "d " + path + "\n";
      if (!DescribeTree(root, path + "/", depth + 1, out)) return false;
    } else {
      *out += "f " + path + " " + std::to_string(st.st_size) + " " +
              std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
              std::to_string(st.st_mode) + "\n";
    }
  }
  return true;
}

// The digest of the dependencies' present state; empty when a folder
// cannot be read or an absent path is there.
std::string DependencyState(const FEATURE_COMPILER_DEPENDENCIES& deps) {
  std::string state;
  for (const std::string& folder : deps.folders) {
    state += "folder " + folder + "\n";
    if (folder.empty() || !DescribeTree(WithTrailingSlash(folder), "", 0, &state)) return {};
  }
  for (const std::string& path : deps.absent) {
    struct stat st;
    // Only these two errors show that nothing is at the path. Any other failure, such as a denied
    // folder, leaves the question open and gives no state.
    if (::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return {};
  }
  return Sha256Hex(state);
}

std::string StampBytes(const FEATURE_COMPILER_DEPENDENCIES& deps, const std::string& state) {
  Writer w;
  w.Bytes() = kStampMagic;
  // The version is not compared with the disk, but it is part of the sealed bytes, so a new
  // version gives a new digest and with it new keys. CheckedStamp reads these fields in the same
  // order.
  w.Str(deps.version);
  w.Strings(deps.folders);
  w.Strings(deps.absent);
  w.Str(state);
  std::string bytes = std::move(w.Bytes());
  bytes += Sha256Hex(bytes);
  return bytes;
}

// The whole of a file checked: its magic at the front and the digest of
// the rest at the end; the part between them, or false.
bool Unseal(const std::string& bytes, const char* magic, std::string* inner) {
  const size_t m = std::strlen(magic);
  // The size test comes first so that the subtraction below cannot wrap and the magic cannot
  // overlap the digest.
  if (bytes.size() < m + kHexSize || bytes.compare(0, m, magic) != 0) return false;
  const size_t body = bytes.size() - kHexSize;
  if (Sha256Hex(bytes.data(), body) != bytes.substr(body)) return false;
  *inner = bytes.substr(m, body - m);
  return true;
}

void DropAll(const std::string& folder) {
  // Removes the entries and records of every compiler identity in the folder, not just the one
  // being checked.
  for (const CACHE_FILE& f : CacheFiles(folder, IsOurs)) ::unlink((folder + f.name).c_str());
}

std::string StampName(const std::string& identity) { return "deps-" + Sha256Hex(identity); }

// The recorded dependencies of the compiler with this identity, checked
// against the disk: the record's digest, or empty when there is none or
// it no longer holds (then every entry is dropped).
std::string CheckedStamp(const std::string& folder, const std::string& identity) {
  const std::string path = folder + StampName(identity);
  std::string bytes, inner;
  // A record that cannot be read leaves the entries where they are; only one that was read and
  // then fails its check has them dropped.
  if (!ReadCacheFile(path, 1 << 20, &bytes, true)) return {};
  FEATURE_COMPILER_DEPENDENCIES deps;
  std::string state;
  bool ok = Unseal(bytes, kStampMagic, &inner);
  if (ok) {
    Reader r(inner.data(), inner.size());
    deps.version = r.Str();
    deps.folders = r.Strings();
    deps.absent = r.Strings();
    state = r.Str();
    // An empty recorded state must be refused by itself: DependencyState also returns an empty
    // string on failure, and the two would compare equal.
    ok = r.AtEnd() && !state.empty() && DependencyState(deps) == state;
  }
  if (!ok) {
    // What the compiler ran on has changed (or the record is damaged).
    DropAll(folder);
    return {};
  }
  return bytes.substr(bytes.size() - kHexSize);
}

std::string Key(const std::string& identity, const std::string& stamp,
                const FEATURE_COMPILER_INPUT& input, const std::string& text) {
  // Whatever can change the result has to be hashed here, or a stale entry would be returned. The
  // main file's path is left out on purpose of sharing: its text is hashed, and messages are
  // stored with the name cut out, so equal text under another path finds the same entry.
  Writer w;
  w.Str(std::string(kKeyFormat));
  w.Str(identity);
  w.Str(stamp);
  w.Str(input.fontName);
  w.U32(input.oldContextRule ? 1 : 0);
  w.Strings(input.glyphNames);
  w.U32(uint32_t(input.unicodes.size()));
  for (uint32 u : input.unicodes) w.U32(u);
  w.Strings(input.includeFolders);
  w.U32(uint32_t(input.reservedNameIds.size()));
  for (uint16 id : input.reservedNameIds) w.U32(id);
  w.Str(text);
  return Sha256Hex(w.Bytes());
}

std::string EntryBytes(const std::string& key, const FEATURE_COMPILER_INPUT& input,
                       const FEATURE_COMPILER_RESULT& result) {
  Writer w;
  w.Bytes() = kEntryMagic;
  // The key stands here without a length; ReadEntry compares these 64 characters, so an entry
  // placed under another key's file name is refused.
  w.Bytes() += key;
  w.Blob(result.gsub);
  w.Blob(result.gpos);
  w.Blob(result.gdef);
  w.U32(uint32_t(result.names.size()));
  for (const FEATURE_COMPILER_NAME& n : result.names) {
    // Two 16-bit values share one word: nameID 1 with platform 3 is 0x00010003.
    w.U32(uint32_t(n.nameID) << 16 | n.platform);
    w.U32(uint32_t(n.encoding) << 16 | n.language);
    // The length is in bytes, two for each UTF-16 unit, and the units keep the machine's byte
    // order.
    w.Str(n.text.data(), n.text.size() * sizeof(char16_t));
  }
  w.I32(result.maxContext);
  w.Strings(result.missingGlyphs);
  w.U32(uint32_t(result.messages.size()));
  for (const FEATURE_COMPILER_MESSAGE& m : result.messages) {
    w.I32(m.kind);
    PutWithName(w, m.text, input.mainFile);
    PutWithName(w, m.file, input.mainFile);
    w.I32(m.line);
    w.I32(m.column);
  }
  std::string bytes = std::move(w.Bytes());
  bytes += Sha256Hex(bytes);
  return bytes;
}

bool ReadEntry(const std::string& bytes, const std::string& key,
               const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) {
  std::string inner;
  // An inner part shorter than a key cannot compare equal, so what follows has at least 64 bytes
  // to skip.
  if (!Unseal(bytes, kEntryMagic, &inner) || inner.compare(0, kHexSize, key) != 0) return false;
  Reader r(inner.data() + kHexSize, inner.size() - std::min(inner.size(), kHexSize));
  // Filled apart from the caller's result, which stays untouched on failure; Compile then passes
  // that same object to the inner compiler.
  FEATURE_COMPILER_RESULT got;
  got.gsub = r.Blob();
  got.gpos = r.Blob();
  got.gdef = r.Blob();
  // The smallest name is two packed words and an empty text's length: 4 + 4 + 4 bytes.
  const uint32_t names = r.Count(12);
  for (uint32_t i = 0; i < names && r.Good(); ++i) {
    FEATURE_COMPILER_NAME n;
    const uint32_t a = r.U32(), b = r.U32();
    n.nameID = uint16(a >> 16);
    n.platform = uint16(a & 0xFFFF);
    n.encoding = uint16(b >> 16);
    n.language = uint16(b & 0xFFFF);
    const std::string units = r.Str();
    if (units.size() % 2) return false;
    n.text.resize(units.size() / 2);
    std::memcpy(n.text.data(), units.data(), units.size());
    got.names.push_back(std::move(n));
  }
  got.maxContext = r.I32();
  got.missingGlyphs = r.Strings();
  // The smallest message is kind, line and column at 4 bytes each, plus text and file at 8 each (a
  // part count and one empty part): 12 + 16 = 28.
  const uint32_t count = r.Count(28);
  for (uint32_t i = 0; i < count && r.Good(); ++i) {
    FEATURE_COMPILER_MESSAGE m;
    const int32_t kind = r.I32();
    // Checked at full width, before the cast to 16 bits could turn a bad value into a valid one.
    if (kind < kMessageNote || kind > kMessageFatal) return false;
    m.kind = int16(kind);
    m.text = GetWithName(r, input.mainFile);
    m.file = GetWithName(r, input.mainFile);
    m.line = r.I32();
    m.column = r.I32();
    got.messages.push_back(std::move(m));
  }
  if (!r.AtEnd()) return false;
  *result = std::move(got);
  return true;
}

}  // namespace

std::string FeatureCacheFolder() { return UserCacheFolder("features"); }

FeatureCompilerCache::FeatureCompilerCache(FeatureCompiler* inner, std::string folder)
    : inner_(inner), folder_(folder.empty() ? std::string() : WithTrailingSlash(folder)) {}

std::string FeatureCompilerCache::Folder() const {
  // The default folder is looked up on each call and not stored.
  return folder_.empty() ? FeatureCacheFolder() : folder_;
}

bool FeatureCompilerCache::CacheIdentity(std::string* identity) {
  return inner_ && inner_->CacheIdentity(identity);
}

bool FeatureCompilerCache::CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) {
  return inner_ && inner_->CacheDependencies(dependencies);
}

std::string FeatureCompilerCache::EntryPath(const FEATURE_COMPILER_INPUT& input) {
  std::string identity, text;
  // Gives the path Compile would look under, whether or not an entry is there. The call is not a
  // pure query: CheckedStamp below empties the folder when the record no longer holds.
  if (!CacheIdentity(&identity) || !ReadCacheFile(input.mainFile, kLimit, &text, false) ||
      MayInclude(text))
    return {};
  const std::string folder = Folder();
  const std::string stamp = CheckedStamp(folder, identity);
  return stamp.empty() ? std::string() : folder + Key(identity, stamp, input, text);
}

void FeatureCompilerCache::Compile(const FEATURE_COMPILER_INPUT& input,
                                   FEATURE_COMPILER_RESULT* result) {
  // Cleared first, so that every way out except a hit leaves it false.
  lastHit_ = false;
  std::string identity, text;
  if (!inner_ || !inner_->CacheIdentity(&identity) ||
      !ReadCacheFile(input.mainFile, kLimit, &text, false) || MayInclude(text)) {
    if (inner_) inner_->Compile(input, result);
    return;
  }
  const std::string folder = Folder();
  if (!CacheFolderUsable(folder)) {
    inner_->Compile(input, result);
    return;
  }
  const std::string stamp = CheckedStamp(folder, identity);
  // Without a valid record there is no key to look under, but the compile below can still write a
  // new record and entry.
  if (!stamp.empty()) {
    const std::string path = folder + Key(identity, stamp, input, text);
    std::string bytes;
    if (ReadCacheFile(path, kLimit, &bytes, true)) {
      // The path without its folder is the key itself.
      if (ReadEntry(bytes, path.substr(folder.size()), input, result)) {
        ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);  // used now
        lastHit_ = true;
        return;
      }
      ::unlink(path.c_str());  // damaged or foreign: never trusted
    }
  }
  inner_->Compile(input, result);
  // Failures are not stored, so the next call compiles again.
  if (result->failed) return;
  // The compiler ran: what it ran on is recorded (again, when it changed)
  // and the result kept under the key made with that record.
  FEATURE_COMPILER_DEPENDENCIES deps;
  std::string after;
  // The identity is asked for again because the compiler may have been replaced while it ran; the
  // result could then not be tied to either one.
  if (!inner_->CacheDependencies(&deps) || !inner_->CacheIdentity(&after) || after != identity)
    return;
  const std::string state = DependencyState(deps);
  if (state.empty()) return;
  const std::string stampBytes = StampBytes(deps, state);
  const std::string newStamp = stampBytes.substr(stampBytes.size() - kHexSize);
  // An unchanged record is not rewritten. If a new one cannot be written, the entry is not stored
  // either, since its key would rest on a record that is not on disk.
  if (newStamp != stamp && !WriteCacheFile(folder, StampName(identity), stampBytes)) return;
  // Made anew, because the key used for the lookup is out of date when the record has changed.
  const std::string key = Key(identity, newStamp, input, text);
  const std::string entry = EntryBytes(key, input, *result);
  // Larger results are returned to the caller but not kept.
  if (entry.size() > kLimit / 4) return;
  if (WriteCacheFile(folder, key, entry)) BoundCacheFolder(folder, kLimit, IsOurs);
}
