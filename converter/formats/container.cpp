/*
 * Finds out how a Macintosh file with two forks is stored on this file system and rewrites it as
 * one file. Probe walks kLayouts in order and takes the first layout whose companion files exist
 * or whose header matches. For most layouts a reader then fills in type, creator, flags and name,
 * and narrows the resource fork where needed. The readers rely on paths and lengths that Probe
 * sets beforehand. Import works from the recorded paths, offsets and lengths, so it needs a Probe
 * that returned a non-zero kind.
 */
#include "converter/formats/container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "converter/formats/macfile.h"

namespace {

// Names and Finder information must lie within this many bytes of a header file. Forks may lie
// beyond, since they are checked against the file size instead.
constexpr size_t kSingleFileProbe = 64 * 1024;

// An empty folder stands for the current one. A failed call, a zero or a size above 16 MiB falls
// back to 512.
uint32 DefaultClusterSize(const std::string& folder) {
  struct statvfs st;
  if (statvfs(folder.empty() ? "." : folder.c_str(), &st) == 0 && st.f_bsize > 0 &&
      st.f_bsize <= (1u << 24))
    return uint32(st.f_bsize);
  return 512;
}

// The casts come before the shifts, because a byte of 128 or more shifted by 24 would overflow a
// signed int.
uint32 Be32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}
uint16 Be16(const uint8* p) { return uint16(p[0] << 8 | p[1]); }

// Opening the file tests permission as well as existence, and fstat then rejects folders and other
// special files.
bool Readable(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return ok;
}

// The size of a regular file, or -1.
int64 FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64(st.st_size);
}

// Up to `limit` bytes from `offset`.
std::vector<uint8> ReadPrefix(const std::string& path, size_t limit, uint64 offset = 0) {
  // An unopened file and an empty one both give an empty vector, and a read error gives what was
  // read so far. Callers therefore judge by the size.
  std::vector<uint8> out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  uint8 piece[4096];
  while (out.size() < limit) {
    size_t want = limit - out.size() < sizeof piece ? limit - out.size() : sizeof piece;
    ssize_t n = pread(fd, piece, want, off_t(offset + out.size()));
    // A signal can interrupt the read before any byte arrives; the same piece is then asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.insert(out.end(), piece, piece + n);
  }
  close(fd);
  return out;
}

// Four characters that stop at the first zero byte, padded with spaces.
uint32 FourChars(const uint8* p) {
  // Everything after the first zero becomes a space, even later letters: 'T', 'X', 0, 'T' gives
  // 0x54582020.
  uint32 v = 0;
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) ended = true;
    v = (v << 8) | (ended ? 0x20 : p[i]);
  }
  return v;
}

// Type at 0, creator at 4, flags at 8 of Finder information (missing bytes
// count as zero).
void TakeFinderInfo(MAC_CONTAINER_IMPORTER* r, const uint8* info, size_t size, size_t at) {
  uint8 fi[10] = {};
  for (size_t i = 0; i < 10 && at + i < size; ++i) fi[i] = info[at + i];
  r->type = FourChars(fi);
  r->creator = FourChars(fi + 4);
  // Bit 0x0100 is cleared whatever the source says: 0x2100 is kept as 0x2000.
  r->finderFlags = uint16(Be16(fi + 8) & ~0x0100);
}

// A colon separates folders in Macintosh paths and can't be part of a name, so it becomes "%". The
// result is cut at 31 characters.
std::string MacNameFromFinder(const uint8* p, size_t size) {
  std::string out;
  for (size_t i = 0; i < size && out.size() < 31; ++i) out.push_back(p[i] == ':' ? '%' : char(p[i]));
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One 12-byte entry of the header: offset and length count from the start of the file that holds
// it.
struct ENTRY {
  uint32 id, offset, length;
};

// The entry table of an AppleDouble or AppleSingle header within `bytes`;
// false when it does not lie within them.
bool EntryTable(const std::vector<uint8>& bytes, std::vector<ENTRY>* out) {
  if (bytes.size() < 26) return false;
  uint32 count = Be16(&bytes[24]);
  // The 26-byte header and 12 bytes per entry must fit: 3 entries need 62 bytes. Where the entries
  // point isn't checked here; DoubleInfo and ForkEntry do that for the ones they use.
  if (26 + uint64(count) * 12 > bytes.size()) return false;
  for (uint32 i = 0; i < count; ++i) {
    const uint8* e = &bytes[26 + size_t(i) * 12];
    out->push_back({Be32(e), Be32(e + 4), Be32(e + 8)});
  }
  return true;
}

// The result points into entries, so it is valid only as long as that vector lives unchanged.
const ENTRY* Find(const std::vector<ENTRY>& entries, uint32 id) {
  for (const ENTRY& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

// Name and Finder information of an AppleDouble or AppleSingle header, from
// the bytes read; false when an entry does not lie within them.
bool DoubleInfo(MAC_CONTAINER_IMPORTER* r, const std::vector<uint8>& bytes,
                const std::vector<ENTRY>& entries, const std::string& pcName, bool needInfo) {
  // Entry ids follow the AppleSingle and AppleDouble format: 1 data fork, 2 resource fork, 3 real
  // name, 9 Finder information.
  const ENTRY* info = Find(entries, 9);
  if (!info) {
    if (needInfo) return false;
  } else {
    uint32 length = info->length > 32 ? 32 : info->length;
    // The sum is made in 64 bits, so a huge offset can't wrap round and pass the test.
    if (uint64(info->offset) + length > bytes.size()) return false;
    std::vector<uint8> fi(bytes.begin() + info->offset, bytes.begin() + info->offset + length);
    TakeFinderInfo(r, fi.data(), fi.size(), 0);
  }
  const ENTRY* name = Find(entries, 3);
  if (!name) {
    r->name = MacNameFromPcName(pcName);
    return true;
  }
  uint32 length = name->length > 64 ? 64 : name->length;
  if (uint64(name->offset) + length > bytes.size()) return false;
  const uint8* p = &bytes[name->offset];
  std::string text;
  // A field of exactly 32 bytes with a first byte below 32 is read as a length byte and text: 5
  // takes the next five characters. Other fields are plain text up to a zero byte or the length
  // limit.
  if (name->length == 32 && p[0] < 32) {
    for (uint32 i = 0; i < p[0] && i < 31; ++i) text.push_back(char(p[1 + i]));
  } else {
    for (uint32 i = 0; i < length && p[i] != 0; ++i) text.push_back(char(p[i]));
  }
  r->name = MacNameFromFinder(reinterpret_cast<const uint8*>(text.data()), text.size());
  return true;
}

// A fork entry that lies within a file of `fileSize` bytes.
bool ForkEntry(const ENTRY* e, int64 fileSize, uint32* offset, uint32* length) {
  if (!e) {
    *offset = 0;
    *length = 0;
    return true;
  }
  // In 32 bits, offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 and seem to fit; in 64 bits
  // it is refused.
  if (uint64(e->offset) + e->length > uint64(fileSize)) return false;
  *offset = e->offset;
  *length = e->length;
  return true;
}

// The resource file of this layout is a plain fork, so the whole-file range that Probe set stays
// as it is.
bool ReadCap(MAC_CONTAINER_IMPORTER* r, const std::string& info, const std::string& pcName) {
  std::vector<uint8> b = ReadPrefix(info, 300);
  // 38 bytes are needed because byte 37 is read next. Bytes 34 and 36 identify the file.
  if (b.size() < 38 || b[34] != 0xFF || b[36] != 0xDA) return false;
  TakeFinderInfo(r, b.data(), b.size(), 0);
  // Bit 0x02 tells that a Macintosh name is stored from byte 51. Without it the name is derived
  // from the file's own name.
  if (b[37] & 0x02) {
    std::string n;
    for (size_t i = 51; i < b.size() && b[i] != 0 && n.size() < 31; ++i) n.push_back(char(b[i]));
    r->name = MacNameFromFinder(reinterpret_cast<const uint8*>(n.data()), n.size());
  } else {
    r->name = MacNameFromPcName(pcName);
  }
  return true;
}

// In the layouts read here the info file and the resource file are the same file, so an offset
// found in the header also holds for resourcePath.
bool ReadDouble(MAC_CONTAINER_IMPORTER* r, const std::string& info, const std::string& pcName,
                bool checkMagic) {
  std::vector<uint8> b = ReadPrefix(info, kSingleFileProbe);
  if (b.size() < 26) return false;
  if (checkMagic) {
    uint32 version = Be32(&b[4]);
    if (Be32(&b[0]) != 0x00051607 || (version != 0x00010000 && version != 0x00020000)) return false;
  }
  std::vector<ENTRY> entries;
  if (!EntryTable(b, &entries)) return false;
  if (!DoubleInfo(r, b, entries, pcName, true)) return false;
  // Without a resource fork entry the fork is empty.
  return ForkEntry(Find(entries, 2), FileSize(info), &r->resourceOffset, &r->resourceLength);
}

bool ReadEtherShare(MAC_CONTAINER_IMPORTER* r, const std::string& info, const std::string& pcName) {
  std::vector<uint8> b = ReadPrefix(info, 512);
  // Two header forms are accepted. With the marks at 0 and 8 the Finder information starts at 32;
  // otherwise it starts at 0 and a full 512-byte header must be there.
  if (b.size() >= 64 && Be32(&b[0]) == 0x03681093 && Be16(&b[8]) == 0x0102) {
    TakeFinderInfo(r, b.data(), b.size(), 32);
  } else {
    if (b.size() < 512) return false;
    TakeFinderInfo(r, b.data(), b.size(), 0);
  }
  r->name = MacNameFromPcName(pcName);
  // Probe has already set resourceLength to the file size. The fork follows the 512-byte header: a
  // file of 1512 bytes gives offset 512 and length 1000, and one of 512 bytes an empty fork.
  if (r->resourceLength < 512) return false;
  r->resourceOffset = 512;
  r->resourceLength -= 512;
  return true;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8(a[i])) != std::tolower(uint8(b[i]))) return false;
  return true;
}

// One info file serves the whole folder, so the record for this file is searched by name. The
// stored spelling, with its case, becomes the Macintosh name.
bool ReadExchange(MAC_CONTAINER_IMPORTER* r, const std::string& info, const std::string& dir,
                  const std::string& pcName) {
  int fd = open(info.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto& clusterSize = MAC_CONTAINER_IMPORTER::Hooks().clusterSize;
  uint32 cluster = clusterSize ? clusterSize(dir) : DefaultClusterSize(dir);
  // A block must hold at least one 92-byte record.
  if (cluster < 92) cluster = 512;
  std::vector<uint8> block;
  try {
    block.resize(cluster);
  } catch (const std::bad_alloc&) {
    close(fd);
    return false;
  }
  uint64 at = 0;
  bool found = false;
  for (;;) {
    ssize_t n = pread(fd, block.data(), cluster, off_t(at));
    if (n <= 0) break;
    // Records don't cross block borders. A block of 512 bytes holds 5 records, and the 52 bytes
    // left over are skipped; reading straight through would lose the alignment in the second
    // block.
    for (uint32 i = 0; i + 92 <= uint32(n) && i / 92 < cluster / 92; i += 92) {
      const uint8* rec = &block[i];
      // A zero length byte marks a record without a name; the search goes on behind it.
      if (rec[0] == 0) continue;
      uint32 len = rec[0] > 31 ? 31 : rec[0];
      std::string mac = MacNameFromFinder(rec + 1, len);
      if (NamesEqualIgnoringCase(mac, pcName)) {
        r->name = mac;
        TakeFinderInfo(r, rec, 92, 32);
        found = true;
        break;
      }
    }
    // A short block is the last one, so no further read is needed.
    if (found || uint32(n) < cluster) break;
    at += cluster;
  }
  close(fd);
  return found;
}

bool ReadSfm(MAC_CONTAINER_IMPORTER* r, const std::string& info, const std::string& pcName) {
  // One byte more than the expected 60 is asked for, so that a longer file shows up as 61 and is
  // refused.
  std::vector<uint8> b = ReadPrefix(info, 61);
  static const uint8 kStart[8] = {'A', 'F', 'P', 0, 0, 0, 1, 0};
  if (b.size() != 60 || memcmp(b.data(), kStart, 8) != 0) return false;
  TakeFinderInfo(r, b.data(), b.size(), 16);
  r->name = MacNameFromPcName(pcName);
  return true;
}

// The format has no magic number at its start, so several fields are tested together: three zero
// bytes, a name length of 1 to 63 and a name without zero bytes.
bool IsMacBinary(const std::vector<uint8>& b) {
  if (b.size() < 128 || b[0] != 0 || b[74] != 0 || b[82] != 0) return false;
  if (b[1] < 1 || b[1] > 63) return false;
  for (int i = 0; i < b[1]; ++i)
    if (b[2 + i] == 0) return false;
  // These eight bytes are the file type and creator; a zero in any of them rejects the file.
  for (int i = 65; i <= 72; ++i)
    if (b[size_t(i)] == 0) return false;
  return true;
}

// The entry table must lie within the bytes read. Whether the forks fit in the file is tested
// later, in Probe.
bool IsAppleSingle(const std::vector<uint8>& b) {
  if (b.size() < 26 || Be32(&b[0]) != 0x00051600) return false;
  uint32 version = Be32(&b[4]);
  if (version != 0x00010000 && version != 0x00020000) return false;
  std::vector<ENTRY> entries;
  return EntryTable(b, &entries);
}

// info and resource are path templates that InfoPath and ResourcePath combine with the folder and
// name. An empty info means that the file itself holds both forks.
struct LAYOUT {
  int32 kind;
  uint32 flags;
  const char* info;
  const char* resource;
};

// Flags of a layout.
enum : uint32 {
  kInfoTemplateAlone = 0x02,  // the info file is the template alone
  kTemplateAfterPath = 0x04,  // the template follows the file's own path
  kResourceShortName = 0x10,  // the resource file uses the short name
};

// The order is the priority, since Probe stops at the first match. Changing it changes the result
// for a file that fits several layouts.
const LAYOUT kLayouts[] = {
    {kContainerCap, 0, ".finderinfo/", ".resource/"},
    {kContainerNetatalk, 0, ".AppleDouble/", ".AppleDouble/"},
    {kContainerAppleDouble, 0, "%", "%"},
    {kContainerEtherShare, 0, ".rsrc/", ".rsrc/"},
    {kContainerExchangeUpper, kResourceShortName | kInfoTemplateAlone, "FINDER.DAT", "RESOURCE.FRK/"},
    {kContainerExchangeLower, kResourceShortName | kInfoTemplateAlone, "finder.dat", "resource.frk/"},
    {kContainerXinet, kInfoTemplateAlone, ".HSancillary", ".HSResource/"},
    {kContainerDave, 0, "resource.frk/", "resource.frk/"},
    {kContainerMacBinary, 0, "", ""},
    {kContainerAppleSingle, 0, "", ""},
    {kContainerSfm, kTemplateAfterPath, ":AFP_AfpInfo", ":AFP_Resource"},
};

// For "a/b" the three forms give "a/b:AFP_AfpInfo", "a/finder.dat" and "a/.finderinfo/b". With an
// empty template the last form yields the file's own path.
std::string InfoPath(const LAYOUT& l, const std::string& path, const std::string& dir,
                     const std::string& name) {
  if (l.flags & kTemplateAfterPath) return path + l.info;
  if (l.flags & kInfoTemplateAlone) return dir + l.info;
  return dir + l.info + name;
}

// For "a/b" this gives "a/b:AFP_Resource" or, for example, "a/.resource/b".
std::string ResourcePath(const LAYOUT& l, const std::string& dir, const std::string& name,
                         const std::string& shortName) {
  const std::string& n = (l.flags & kResourceShortName) ? shortName : name;
  if (l.flags & kTemplateAfterPath) return dir + n + l.resource;
  return dir + l.resource + n;
}

}  // namespace

// One set of hooks is shared by all importers. ReadExchange looks at clusterSize on each call, so
// a hook must be set before Probe.
MAC_CONTAINER_IMPORTER::HOOKS& MAC_CONTAINER_IMPORTER::Hooks() {
  static HOOKS hooks;
  return hooks;
}

std::string MacNameFromPcName(const std::string& pc) {
  std::string out;
  for (size_t i = 0; i < pc.size() && out.size() < 31; ++i) {
    char c = pc[i];
    // "%" or ":" followed by two hex digits is one encoded byte: "A%2FB" becomes "A/B". The code
    // 00 isn't decoded, because a zero byte would end the name for C string functions.
    if ((c == '%' || c == ':') && i + 2 < pc.size() && HexValue(pc[i + 1]) >= 0 &&
        HexValue(pc[i + 2]) >= 0) {
      int v = HexValue(pc[i + 1]) * 16 + HexValue(pc[i + 2]);
      if (v != 0) {
        out.push_back(char(v));
        i += 2;
        continue;
      }
    }
    // A colon that starts no code becomes "%", as in MacNameFromFinder.
    out.push_back(c == ':' ? '%' : c);
  }
  return out;
}

void MAC_CONTAINER_IMPORTER::Reset() { *this = MAC_CONTAINER_IMPORTER(); }

int32 MAC_CONTAINER_IMPORTER::Probe(const std::string& path) {
  // Clears the results of an earlier Probe, so one object can be used for several files.
  Reset();
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The folder keeps its slash. Without a slash in the path it is empty, and the companion paths
  // are relative to the current folder.
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // Linux has no 8.3 short names: the short name is the name itself.
  const std::string& shortName = name;

  const LAYOUT* found = nullptr;
  std::string resourceFile;
  bool probed = false;
  std::vector<uint8> head;
  for (const LAYOUT& l : kLayouts) {
    if (*l.info) {
      if (!Readable(InfoPath(l, path, dir, name))) continue;
      std::string res = ResourcePath(l, dir, name, shortName);
      // Both companion files must be readable; an info file alone doesn't select the layout.
      if (!Readable(res)) continue;
      found = &l;
      resourceFile = res;
      break;
    }
    // The file's own start is read once, when the first single-file layout is reached, and used
    // again for the second.
    if (!probed) {
      head = ReadPrefix(path, kSingleFileProbe);
      probed = true;
    }
    bool match = l.kind == kContainerMacBinary ? IsMacBinary(head) : IsAppleSingle(head);
    if (match) {
      found = &l;
      resourceFile = path;
      break;
    }
  }
  int64 dataSize = found ? FileSize(path) : -1;
  int64 resourceSize = found ? FileSize(resourceFile) : -1;
  // The fork offsets and lengths are 32-bit, so files of 4 GiB or more are refused along with
  // failed size queries.
  if (dataSize < 0 || resourceSize < 0 || dataSize >= (int64(1) << 32) ||
      resourceSize >= (int64(1) << 32)) {
    this->name = MacNameFromPcName(name);
    return kind = 0;
  }
  // Both forks start out as whole files. This must come before the readers, because some keep
  // these ranges and others narrow them.
  dataPath = path;
  dataOffset = 0;
  dataLength = uint32(dataSize);
  resourcePath = resourceFile;
  resourceOffset = 0;
  resourceLength = uint32(resourceSize);

  std::string info = InfoPath(*found, path, dir, name);
  bool fit = false;
  switch (found->kind) {
    case kContainerCap: fit = ReadCap(this, info, name); break;
    case kContainerNetatalk: fit = ReadDouble(this, info, name, false); break;
    case kContainerAppleDouble:
    case kContainerDave: fit = ReadDouble(this, info, name, true); break;
    case kContainerEtherShare: fit = ReadEtherShare(this, info, name); break;
    case kContainerExchangeUpper:
    case kContainerExchangeLower: fit = ReadExchange(this, info, dir, name); break;
    case kContainerXinet: fit = false; break;
    case kContainerMacBinary: fit = true; break;
    case kContainerAppleSingle: {
      std::vector<ENTRY> entries;
      // The calls stop at the first failure. Both forks lie in the same file here, so both ranges
      // are tested against dataSize.
      fit = EntryTable(head, &entries) && DoubleInfo(this, head, entries, name, true) &&
            ForkEntry(Find(entries, 1), dataSize, &dataOffset, &dataLength) &&
            ForkEntry(Find(entries, 2), dataSize, &resourceOffset, &resourceLength);
      break;
    }
    case kContainerSfm: fit = ReadSfm(this, info, name); break;
    default: break;
  }
  // A reader may have filled some fields before it failed, so everything is reset and only the
  // derived name is kept. The remaining layouts aren't tried.
  if (!fit) {
    Reset();
    this->name = MacNameFromPcName(name);
    return kind = 0;
  }
  return kind = found->kind;
}

namespace {

bool ReadFork(const std::string& path, uint32 offset, uint32 length, std::vector<uint8>* out) {
  // An empty fork needs no file access and leaves out as the caller passed it.
  if (length == 0) return true;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The size is checked again because the file may have changed since Probe, and before memory is
  // set aside for the fork.
  if (fstat(fd, &st) != 0 || uint64(offset) + length > uint64(st.st_size)) {
    close(fd);
    return false;
  }
  try {
    out->resize(length);
  } catch (const std::bad_alloc&) {
    close(fd);
    return false;
  }
  size_t done = 0;
  while (done < length) {
    ssize_t n = pread(fd, out->data() + done, length - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  // A file that ends early or a read error leaves done below length, which fails the fork.
  return done == length;
}

}  // namespace

bool MAC_CONTAINER_IMPORTER::Import(const std::string& outPath) {
  std::vector<uint8> data, resource;
  // Both forks are read before the output is created, so a source that can't be read leaves
  // outPath untouched.
  if (!ReadFork(dataPath, dataOffset, dataLength, &data)) return false;
  if (!ReadFork(resourcePath, resourceOffset, resourceLength, &resource)) return false;
  try {
    // Written whole on Close through a temporary file: a failure leaves no
    // output.
    MAC_FILE file;
    file.Create(outPath, type, creator);
    // Byte 73 of a MacBinary header is the high byte of the Finder flags: 0x2000 is stored as
    // 0x20.
    file.Header()[73] = uint8(finderFlags >> 8);
    file.SetName(name);
    file.NewDataFork()->data = std::move(data);
    static_cast<DATA_FORK*>(file.NewFork(1))->data = std::move(resource);
    file.Close();
  } catch (const MAC_ERROR&) {
    unlink(outPath.c_str());
    return false;
  } catch (const std::bad_alloc&) {
    unlink(outPath.c_str());
    return false;
  }
  return true;
}
