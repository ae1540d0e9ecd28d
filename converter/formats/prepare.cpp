/*
 * Finds out what kind of Mac source a path names and, where needed, writes it out as a temporary
 * MacBinary file. The volume look-up is asked first, then the container importer, and a BinHex
 * search comes last, when neither has recognised the file. The look-up itself tries the "._"
 * companion before the attributes and fork path of a mounted volume. A temporary file is handed
 * over on success and deleted on the failure paths, so the caller has to delete only what comes
 * with result 1.
 */
#include "converter/formats/prepare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "converter/app/converterlog.h"
#include "converter/formats/binhex.h"
#include "converter/formats/container.h"
#include "converter/formats/macfile.h"
#include "converter/formats/tempfiles.h"

namespace {

const char kTempPrefix[] = "plm_hqx_";
// Keeps the size of a fork within 32 bits.
constexpr uint32 kMaxFork = 0xFFFFFF00;

uint32 Be32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

// Reads a whole regular file, at most `limit` bytes; 1 whole, 0 short or
// too large, -1 not opened.
int ReadWhole(const std::string& path, std::vector<uint8>* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // Folders and devices count as not opened, because only a regular file has a size to check the
  // bytes read against.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  if (uint64(st.st_size) > kMaxFork) {
    close(fd);
    return 0;
  }
  out->clear();
  uint8 piece[4096];
  for (;;) {
    ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return 0;
    }
    if (n == 0) break;
    try {
      out->insert(out->end(), piece, piece + n);
    } catch (const std::bad_alloc&) {
      close(fd);
      return 0;
    }
    // A file that grows while it is read stops the loop here, and the size comparison at the end
    // then answers 0. An empty file counts as read whole.
    if (out->size() > uint64(st.st_size)) break;
  }
  close(fd);
  return out->size() == uint64(st.st_size) ? 1 : 0;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a/Font" gives "/a/._Font", and a bare "Font" gives "._Font".
std::string SidecarPath(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return dir + "._" + BaseName(path);
}

// Place of one entry's data, counted from the start of the companion file.
struct DOUBLE_ENTRY {
  uint32 offset = 0, length = 0;
  bool present = false;
};

// Entry `id` of an AppleDouble companion, checked against its bytes.
bool SidecarEntry(const std::vector<uint8>& b, uint32 id, DOUBLE_ENTRY* e) {
  // The header takes 26 bytes with the entry count in its last two, and each entry takes 12: id,
  // offset and length. A count of 2 therefore needs at least 50 bytes.
  if (b.size() < 26 || Be32(&b[0]) != 0x00051607) return false;
  uint32 count = uint32(b[24] << 8 | b[25]);
  if (26 + uint64(count) * 12 > b.size()) return false;
  for (uint32 i = 0; i < count; ++i) {
    const uint8* p = &b[26 + size_t(i) * 12];
    if (Be32(p) != id) continue;
    uint32 offset = Be32(p + 4), length = Be32(p + 8);
    // The sum is made in 64 bits, since two large 32-bit values could wrap round and pass the
    // check.
    if (uint64(offset) + length > b.size()) return false;
    e->offset = offset;
    e->length = length;
    e->present = true;
    return true;
  }
  // A well-formed companion without the entry also answers true, so callers must test present as
  // well.
  return true;
}

MAC_VOLUME_LOOKUP& Volumes() {
  if (MAC_VOLUME_LOOKUP* installed = macprepare::Hooks().volumes) return *installed;
  static MAC_VOLUME_LOOKUP standard;
  return standard;
}

// Makes a type code printable for the log: 0x4C57464E gives LWFN, while a zero byte gives \x00.
std::string TypeText(uint32 type) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    uint8 c = uint8(type >> (24 - 8 * i));
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(char(c));
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

CConverterLog& Log() { return g_converterLog; }

// Step 2: a file with Mac information on a Mac-formatted volume. True when
// a temporary MacBinary file was made.
bool TryMacVolume(const std::string& path, std::string* outPath) {
  Log().Write("~ Trying to check if it MacDrive file");
  MAC_VOLUME_INFO info;
  if (!Volumes().GetMacInfo(path, &info)) return false;
  // Only font suitcases (FFIL) and printer fonts (LWFN) are taken. Other types fall through to the
  // importer in PrepareMacBinary.
  if (info.type != MacType("FFIL") && info.type != MacType("LWFN")) {
    Log().Write("~ File has inappropriate type: " + TypeText(info.type));
    return false;
  }
  Log().Write("~ Trying to create MacDrive stream");
  std::vector<uint8> fork;
  int got = Volumes().ReadResourceFork(path, &fork);
  if (got < 0) {
    Log().Write("- Stream creating failure. Cancelling");
    return false;
  }
  Log().Write("~ The stream has been created");
  if (got == 0) return false;
  std::string temp = MakeTempFile(kTempPrefix);
  if (temp.empty()) return false;
  Log().WriteFormat("~ Generating temporary file: %s", temp.c_str());
  try {
    MAC_FILE file;
    file.Create(temp, info.type, info.creator);
    file.SetName(info.name);
    // Byte 73 of a MacBinary header holds the high byte of the Finder flags.
    file.Header()[73] = uint8(info.finderFlags >> 8);
    static_cast<DATA_FORK*>(file.NewFork(1))->data = std::move(fork);
    file.Close();
  } catch (const MAC_ERROR&) {
    // The path has not been handed out yet, so the file must be removed here or nobody would know
    // of it.
    unlink(temp.c_str());
    return false;
  } catch (const std::bad_alloc&) {
    unlink(temp.c_str());
    return false;
  }
  Log().Write("+ File has been generated");
  *outPath = temp;
  return true;
}

}  // namespace

// Fills info from the first source that answers. Finder information begins with the type, the
// creator and the flags, so 10 bytes are enough. Names are cut to 63 characters, the longest a
// MacBinary header can hold.
bool MAC_VOLUME_LOOKUP::GetMacInfo(const std::string& path, MAC_VOLUME_INFO* info) {
  std::vector<uint8> side;
  if (ReadWhole(SidecarPath(path), &side) == 1) {
    DOUBLE_ENTRY fi;
    if (SidecarEntry(side, 9, &fi) && fi.present && fi.length >= 10) {
      const uint8* p = &side[fi.offset];
      info->type = Be32(p);
      info->creator = Be32(p + 4);
      info->finderFlags = uint16(p[8] << 8 | p[9]);
      info->name = BaseName(path).substr(0, 63);
      return true;
    }
  }
  // An HFS mount: the type and creator as extended attributes.
  uint8 type[4], creator[4];
  // Both attributes must be exactly four bytes. This branch leaves finderFlags untouched.
  if (getxattr(path.c_str(), "hfs.type", type, 4) == 4 &&
      getxattr(path.c_str(), "hfs.creator", creator, 4) == 4) {
    info->type = Be32(type);
    info->creator = Be32(creator);
    info->name = BaseName(path).substr(0, 63);
    return true;
  }
  uint8 finder[32];
  if (getxattr(path.c_str(), "com.apple.FinderInfo", finder, 32) >= 10 ||
      getxattr(path.c_str(), "osx.com.apple.FinderInfo", finder, 32) >= 10) {
    info->type = Be32(finder);
    info->creator = Be32(finder + 4);
    info->finderFlags = uint16(finder[8] << 8 | finder[9]);
    info->name = BaseName(path).substr(0, 63);
    return true;
  }
  return false;
}

// A companion that is missing, malformed or without entry 2 leads on to the fork path of a mounted
// volume, whose result is then the answer.
int MAC_VOLUME_LOOKUP::ReadResourceFork(const std::string& path, std::vector<uint8>* out) {
  std::vector<uint8> side;
  if (ReadWhole(SidecarPath(path), &side) == 1) {
    DOUBLE_ENTRY rf;
    if (SidecarEntry(side, 2, &rf) && rf.present) {
      out->assign(side.begin() + rf.offset, side.begin() + rf.offset + rf.length);
      return 1;
    }
  }
  return ReadWhole(path + "/rsrc", out);
}

namespace macprepare {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

}  // namespace macprepare

int PrepareMacBinary(const std::string& path, int section, std::string* outPath, int* outMore) {
  if (outMore) *outMore = 0;
  Log().WriteFormat("~ MacBinary is requested for file: %s", path.c_str());
  if (TryMacVolume(path, outPath)) return 1;

  Log().Write("~ Trying to import other formats");
  MAC_CONTAINER_IMPORTER importer;
  importer.Reset();
  int32 kind = importer.Probe(path);
  if (kind == kContainerMacBinary) {
    Log().Write("~ File is MacBinary already");
    *outPath = path;
    return 0;
  }
  if (kind != kContainerNone) {
    std::string temp = MakeTempFile(kTempPrefix);
    Log().WriteFormat("~ Importer reported id: %d", int(kind));
    if (!temp.empty() && importer.Import(temp)) {
      Log().WriteFormat("+ File has been successfully converted to: %s", temp.c_str());
      *outPath = temp;
      return 1;
    }
    // The name was already reserved by an empty file, which goes before the source path is
    // returned.
    if (!temp.empty()) unlink(temp.c_str());
    Log().Write("- MacBinary generation failed");
    Log().Write("- Leaving original file");
    *outPath = path;
    return 0;
  }

  Log().Write("- Importer reported unknown type");
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !FindBinHexHeader(fd)) {
    if (fd >= 0) close(fd);
    Log().Write("- Couldn't detect file format");
    *outPath = path;
    return 0;
  }
  // Sections count from 0: section 2 needs two more headers after the one found above. The byte
  // read moves on from the header just found before the next search.
  for (int i = 0; i < section; ++i) {
    uint8 byte;
    if (read(fd, &byte, 1) != 1) break;
    if (!FindBinHexHeader(fd)) {
      close(fd);
      return 0;
    }
  }
  Log().Write("~ Converting .hqx to MacBinary");
  std::string temp = MakeTempFile(kTempPrefix);
  off_t start = lseek(fd, 0, SEEK_CUR);
  // DecodeBinHex gets a copy because it may change the name, and the reserved one is still needed
  // for the comparison below.
  std::string decoded = temp;
  int result = temp.empty() ? -1 : DecodeBinHex(BinHexReadFd, &decoded, true, fd, true);
  // The empty file that reserved the name goes when the decoded file took
  // another name, or when decoding failed.
  if (!temp.empty() && (result != 0 || decoded != temp)) unlink(temp.c_str());

  // Goes back to where this section's decoding began, so the look for a further header does not
  // depend on how far the decoder read. It also runs after a decoding error, so *outMore can be
  // set with result 0.
  lseek(fd, start, SEEK_SET);
  uint8 byte;
  if (read(fd, &byte, 1) == 1 && FindBinHexHeader(fd) && outMore) *outMore = 1;

  if (result == 0) {
    Log().Write("+ File has been succesfully converted");
    *outPath = decoded;
    close(fd);
    return 1;
  }
  Log().Write("- HQX decoding error");
  // The empty path tells a decoding error from the other cases of result 0.
  outPath->clear();
  close(fd);
  return 0;
}
