#include "converter/formats/binhex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "converter/formats/macfile.h"
#include "platform/atomicfile.h"

namespace {

const char kHeaderLine[] = "(This file must be converted with BinHex 4.0)";
constexpr size_t kHeaderLength = sizeof(kHeaderLine) - 1;
const char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr int kBufferSize = 4096;

// Reverse table: 0..63 a character's value, kColon the bracket, kSkip the rest.
constexpr int8 kColon = -2;
constexpr int8 kSkip = -1;
struct REVERSE {
  std::array<int8, 256> value;
  REVERSE() {
    value.fill(kSkip);
    for (int i = 0; i < 64; ++i) value[uint8(kAlphabet[i])] = int8(i);
    value[uint8(':')] = kColon;
  }
};
const REVERSE& Reverse() {
  static const REVERSE table;
  return table;
}

std::array<uint16, 256> MakeCrcTable() {
  std::array<uint16, 256> t{};
  for (int i = 0; i < 256; ++i) {
    uint16 c = uint16(i << 8);
    for (int b = 0; b < 8; ++b) c = (c & 0x8000) ? uint16((c << 1) ^ 0x1021) : uint16(c << 1);
    t[size_t(i)] = c;
  }
  return t;
}

// Internal failure carried to the entry points.
struct FAIL {
  int code;
};

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

// The extension of a stored name, when it is 1 to 8 ASCII letters or digits.
std::string SafeExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return {};
  for (char c : ext) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return {};
  }
  return ext;
}

class ENCODER {
 public:
  ENCODER(BINHEX_WRITE write, intptr_t user) : write_(write), user_(user) {}

  void Text(const char* s) {
    while (*s) Put(uint8(*s++));
  }
  void StartData() { lineCount_ = 1; }
  void ResetCrc() { crc_ = 0; }
  void Feed(const uint8* p, size_t n) {
    crc_ = BinHexCrc(crc_, p, n);
    for (size_t i = 0; i < n; ++i) Run(p[i]);
  }
  void Feed8(uint8 v) { Feed(&v, 1); }
  void Feed16(uint16 v) {
    uint8 b[2] = {uint8(v >> 8), uint8(v)};
    Feed(b, 2);
  }
  void Feed32(uint32 v) {
    uint8 b[4] = {uint8(v >> 24), uint8(v >> 16), uint8(v >> 8), uint8(v)};
    Feed(b, 4);
  }
  // The CRC of the part, outside the CRC itself.
  void FeedCrc() {
    uint16 crc = crc_;
    Run(uint8(crc >> 8));
    Run(uint8(crc));
  }
  void Finish() {
    FlushRun();
    if (bitCount_ > 0) Char(uint8((bits_ << (6 - bitCount_)) & 0x3F));
    bitCount_ = 0;
    Put(':');
    Put('\n');
    Flush();
  }

 private:
  void Run(uint8 b) {
    if (count_ > 0 && b == pending_ && count_ < 255) {
      ++count_;
      return;
    }
    FlushRun();
    pending_ = b;
    count_ = 1;
  }
  void FlushRun() {
    if (count_ == 0) return;
    uint8 c = pending_;
    int n = count_;
    count_ = 0;
    if (c != 0x90) {
      if (n <= 3) {
        for (int i = 0; i < n; ++i) Bits(c);
      } else {
        Bits(c);
        Bits(0x90);
        Bits(uint8(n));
      }
    } else {
      Bits(0x90);
      Bits(0x00);
      if (n == 2) {
        Bits(0x90);
        Bits(0x00);
      } else if (n >= 3) {
        Bits(0x90);
        Bits(uint8(n));
      }
    }
  }
  void Bits(uint8 b) {
    bits_ = (bits_ << 8) | b;
    bitCount_ += 8;
    while (bitCount_ >= 6) {
      bitCount_ -= 6;
      Char(uint8((bits_ >> bitCount_) & 0x3F));
    }
    bits_ &= (1u << bitCount_) - 1;
  }
  void Char(uint8 v) {
    Put(uint8(kAlphabet[v]));
    if (++lineCount_ == 64) {
      Put('\n');
      lineCount_ = 0;
    }
  }
  void Put(uint8 c) {
    if (fill_ == kBufferSize) Flush();
    buffer_[size_t(fill_++)] = c;
  }
  void Flush() {
    if (fill_ > 0 && write_(buffer_.data(), uint32(fill_), user_) != 0) throw FAIL{-1};
    fill_ = 0;
  }

  BINHEX_WRITE write_;
  intptr_t user_;
  std::array<uint8, kBufferSize> buffer_{};
  int fill_ = 0;
  uint32 bits_ = 0;
  int bitCount_ = 0;
  uint8 pending_ = 0;
  int count_ = 0;
  uint16 crc_ = 0;
  int lineCount_ = 0;
};

class DECODER {
 public:
  DECODER(BINHEX_READ read, intptr_t user) : read_(read), user_(user) {}

  void SearchHeader() {
    size_t matched = 0;
    while (matched < kHeaderLength) {
      uint8 c = RawChar();
      if (c == uint8(kHeaderLine[matched]))
        ++matched;
      else
        matched = (c == uint8(kHeaderLine[0])) ? 1 : 0;
    }
  }
  void ResetCrc() { crc_ = 0; }
  uint8 Byte() {
    uint8 b = RunByte();
    crc_ = BinHexCrc(crc_, &b, 1);
    return b;
  }
  uint16 Get16() {
    uint16 v = uint16(Byte() << 8);
    return uint16(v | Byte());
  }
  uint32 Get32() {
    uint32 v = uint32(Get16()) << 16;
    return v | Get16();
  }
  // Reads the stored CRC and compares it with the running one.
  void CheckCrc() {
    uint16 expected = crc_;
    uint16 stored = uint16(RunByte() << 8);
    stored = uint16(stored | RunByte());
    if (stored != expected) throw FAIL{-1};
  }
  // Reads `length` bytes, growing the block as they arrive.
  void Fork(uint32 length, std::vector<uint8>* out) {
    ResetCrc();
    uint8 piece[kBufferSize];
    uint32 left = length;
    while (left > 0) {
      uint32 n = left < kBufferSize ? left : kBufferSize;
      for (uint32 i = 0; i < n; ++i) piece[i] = RunByte();
      crc_ = BinHexCrc(crc_, piece, n);
      try {
        out->insert(out->end(), piece, piece + n);
      } catch (const std::bad_alloc&) {
        throw FAIL{kBinHexNoMemory};
      }
      left -= n;
    }
    CheckCrc();
  }

 private:
  uint8 RawChar() {
    if (pos_ == fill_) {
      int n = read_(buffer_.data(), kBufferSize, user_);
      if (n <= 0 || n > kBufferSize) throw FAIL{kBinHexTextEnded};
      fill_ = n;
      pos_ = 0;
    }
    return buffer_[size_t(pos_++)];
  }
  // The next six-bit value between the brackets.
  uint8 SixBits() {
    const REVERSE& table = Reverse();
    for (;;) {
      int8 v = table.value[RawChar()];
      if (v == kColon) {
        // The closing bracket before the last byte: the text ends early.
        if (inside_) throw FAIL{kBinHexTextEnded};
        inside_ = true;
      } else if (v >= 0 && inside_) {
        return uint8(v);
      }
    }
  }
  uint8 DecodedByte() {
    while (bitCount_ < 8) {
      bits_ = (bits_ << 6) | SixBits();
      bitCount_ += 6;
    }
    bitCount_ -= 8;
    uint8 b = uint8(bits_ >> bitCount_);
    bits_ &= (1u << bitCount_) - 1;
    return b;
  }
  uint8 RunByte() {
    for (;;) {
      if (repeat_ > 0) {
        --repeat_;
        return last_;
      }
      uint8 b = DecodedByte();
      if (b != 0x90) {
        last_ = b;
        return b;
      }
      uint8 n = DecodedByte();
      if (n == 0) {
        last_ = 0x90;
        return 0x90;
      }
      repeat_ = n - 1;
    }
  }

  BINHEX_READ read_;
  intptr_t user_;
  std::array<uint8, kBufferSize> buffer_{};
  int fill_ = 0;
  int pos_ = 0;
  bool inside_ = false;
  uint32 bits_ = 0;
  int bitCount_ = 0;
  uint8 last_ = 0;
  int repeat_ = 0;
  uint16 crc_ = 0;
};

// Reads exactly `length` bytes at `offset` of an open descriptor into the
// encoder, in pieces of at most 4096 bytes.
void FeedFromFile(ENCODER* encoder, int fd, uint32 offset, uint32 length) {
  uint8 piece[kBufferSize];
  uint64 position = offset;
  uint32 left = length;
  while (left > 0) {
    size_t n = left < kBufferSize ? left : kBufferSize;
    ssize_t got = pread(fd, piece, n, off_t(position));
    if (got <= 0) throw FAIL{-1};
    encoder->Feed(piece, size_t(got));
    left -= uint32(got);
    position += uint64(got);
  }
}

}  // namespace

uint16 BinHexCrc(uint16 crc, const uint8* data, size_t size) {
  static const std::array<uint16, 256> table = MakeCrcTable();
  for (size_t i = 0; i < size; ++i) crc = uint16((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

int BinHexWriteFd(const uint8* buffer, uint32 length, intptr_t user) {
  int fd = int(user);
  uint32 done = 0;
  while (done < length) {
    ssize_t n = write(fd, buffer + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += uint32(n);
  }
  return 0;
}

int BinHexReadFd(uint8* buffer, uint32 capacity, intptr_t user) {
  for (;;) {
    ssize_t n = read(int(user), buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? int(n) : kBinHexTextEnded;
  }
}

int EncodeBinHex(const std::string& macBinaryPath, BINHEX_WRITE write, intptr_t user,
                 const char* name) {
  int fd = -1;
  try {
    MAC_FILE file;
    file.Open(macBinaryPath);
    const uint8* h = file.Header();
    uint32 type = file.GetType();
    uint32 creator = file.GetCreator();
    uint16 flags = uint16(h[73] << 8 | h[101]);
    uint32 dataLength = file.DataForkLength();
    uint32 resourceLength = file.ResourceForkLength();
    uint32 resourceOffset = file.ResourceForkOffset();
    file.Close();

    std::string stored = name ? std::string(name) : WithoutExtension(BaseName(macBinaryPath));
    if (stored.size() > 63) stored.resize(63);

    fd = open(macBinaryPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    auto encoder = std::make_unique<ENCODER>(write, user);
    encoder->Text(kHeaderLine);
    encoder->Text("\n:");
    encoder->StartData();
    encoder->ResetCrc();
    encoder->Feed8(uint8(stored.size()));
    encoder->Feed(reinterpret_cast<const uint8*>(stored.data()), stored.size());
    encoder->Feed8(0);
    encoder->Feed32(type);
    encoder->Feed32(creator);
    encoder->Feed16(flags);
    encoder->Feed32(dataLength);
    encoder->Feed32(resourceLength);
    encoder->FeedCrc();
    encoder->ResetCrc();
    FeedFromFile(encoder.get(), fd, 128, dataLength);
    encoder->FeedCrc();
    encoder->ResetCrc();
    FeedFromFile(encoder.get(), fd, resourceOffset, resourceLength);
    encoder->FeedCrc();
    encoder->Finish();
    close(fd);
    return 0;
  } catch (const FAIL& f) {
    if (fd >= 0) close(fd);
    return f.code == 0 ? -1 : f.code;
  } catch (const MAC_ERROR&) {
    if (fd >= 0) close(fd);
    return -1;
  } catch (const std::bad_alloc&) {
    if (fd >= 0) close(fd);
    return -1;
  }
}

int MakeBinHexFile(const std::string& macBinaryPath, const std::string& outPath, int* error) {
  if (error) *error = 0;
  ATOMICFILE out(outPath);
  if (!out.IsOpen()) {
    if (error) *error = out.Error();
    return -1;
  }
  std::string name = WithoutExtension(BaseName(outPath));
  errno = 0;
  if (EncodeBinHex(macBinaryPath, BinHexWriteFd, out.Fd(), name.c_str()) != 0) {
    if (error) *error = errno;
    return 0;  // the old file, if any, stays
  }
  if (!out.Commit()) {
    if (error) *error = out.Error();
    return -1;
  }
  return 1;
}

int DecodeBinHex(BINHEX_READ read, std::string* outPath, bool search, intptr_t user,
                 bool folder) {
  try {
    auto decoder = std::make_unique<DECODER>(read, user);
    if (search) decoder->SearchHeader();
    decoder->ResetCrc();
    uint8 nameLength = decoder->Byte();
    std::string stored;
    for (uint8 i = 0; i < nameLength; ++i) stored.push_back(char(decoder->Byte()));
    decoder->Byte();  // version
    uint32 type = decoder->Get32();
    uint32 creator = decoder->Get32();
    decoder->Get16();  // Finder flags, not carried over
    uint32 dataLength = decoder->Get32();
    uint32 resourceLength = decoder->Get32();
    decoder->CheckCrc();

    std::string path;
    if (outPath && !outPath->empty()) {
      path = *outPath;
      if (folder) {
        size_t slash = path.rfind('/');
        size_t dot = path.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
          path.resize(dot);
        std::string ext = SafeExtension(stored);
        if (!ext.empty()) path += "." + ext;
      }
    } else {
      path = stored.empty() ? std::string("untitled") : stored;
      for (char& c : path)
        if (c == '/' || c == '\0') c = '_';
      if (path[0] == '.') path[0] = '_';
      path += ".bin";
    }

    std::vector<uint8> data;
    std::vector<uint8> resource;
    decoder->Fork(dataLength, &data);
    decoder->Fork(resourceLength, &resource);
    decoder.reset();

    // The file is written whole on Close, through a temporary file beside
    // it: a failure leaves no output.
    MAC_FILE file;
    file.Create(path, type, creator);
    file.SetName(stored);
    file.NewDataFork()->data = std::move(data);
    static_cast<DATA_FORK*>(file.NewFork(1))->data = std::move(resource);
    file.Close();
    if (outPath) *outPath = path;
    return 0;
  } catch (const FAIL& f) {
    return f.code;
  } catch (const MAC_ERROR&) {
    return kBinHexFileError;
  } catch (const std::bad_alloc&) {
    return kBinHexNoMemory;
  }
}

bool FindBinHexHeader(int fd) {
  off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0) return false;
  std::vector<uint8> window;
  off_t windowStart = start;
  uint8 block[512];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    window.insert(window.end(), block, block + n);
    auto found = std::search(window.begin(), window.end(), kHeaderLine, kHeaderLine + kHeaderLength);
    if (found != window.end()) {
      lseek(fd, windowStart + off_t(found - window.begin()), SEEK_SET);
      return true;
    }
    // Keep the tail that could still begin the header line.
    size_t keep = window.size() < kHeaderLength - 1 ? window.size() : kHeaderLength - 1;
    windowStart += off_t(window.size() - keep);
    window.erase(window.begin(), window.end() - ptrdiff_t(keep));
  }
  lseek(fd, start, SEEK_SET);
  return false;
}
