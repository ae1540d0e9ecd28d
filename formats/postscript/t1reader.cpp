// The byte layer, tokenizer and value readers of the Type 1 reader, the
// Subrs reader and the font-name summary of the file dialog.
#include "formats/postscript/t1reader.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "formats/postscript/pfb.h"
#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1keywords.h"
#include "model/glyph.h"

namespace {

// Bytes compared as signed characters: blanks, control characters and
// every byte from 0x80 up count as white space between tokens.
inline bool IsSpaceByte(uint8 c) { return static_cast<int8>(c) <= 32; }

inline bool IsSelfDelimiting(uint8 c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')' || c == '<' ||
         c == '>';
}

inline bool IsHexDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

inline int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;  // any other character counts as 0
}

inline int32 ClampToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32>(v);  // toward zero
}

// A PostScript radix number base#digits (base 2-36). The digits make an
// unsigned 32-bit value that is taken as two's complement, as PostScript
// does. False when the token has no valid radix form.
bool ParseRadix(const char* t, int32* out) {
  const char* hash = std::strchr(t, '#');
  if (!hash || hash == t) return false;
  int base = 0;
  for (const char* p = t; p < hash; ++p) {
    if (*p < '0' || *p > '9' || base > 36) return false;
    base = base * 10 + (*p - '0');
  }
  if (base < 2 || base > 36) return false;
  const char* p = hash + 1;
  if (!*p) return false;
  uint64 v = 0;
  for (; *p; ++p) {
    int d;
    char c = *p;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    v = (v * uint64(base) + uint64(d)) & 0xFFFFFFFFull;
  }
  *out = static_cast<int32>(static_cast<uint32>(v));
  return true;
}

// A decimal integer with an optional sign; reading stops at the first
// character that is no digit. Values beyond 32 bits are clamped.
int32 ParseDecimal(const char* t) {
  const char* p = t;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64 v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > int64(INT32_MAX) + 1) v = int64(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32>(v);
}

// A number token as a double, independent of the locale: radix numbers,
// integers and reals (the longest prefix that reads as a number). Values
// that are not finite count as 0.
double ParseReal(const char* t) {
  int32 r;
  if (ParseRadix(t, &r)) return r;
  const char* p = t;
  if (*p == '+') ++p;
  // from_chars reads "inf" and "nan" too; a PostScript number never
  // starts with a letter.
  if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return 0.0;
  const char* end = p + std::strlen(p);
  double v = 0.0;
  auto res = std::from_chars(p, end, v, std::chars_format::general);
  if (res.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

inline bool Is(const char* tok, const char* word) { return std::strcmp(tok, word) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

T1ISTREAM::T1ISTREAM(const char* path) {
  owned_ = std::make_unique<std::ifstream>();
  if (path) owned_->open(path, std::ios::in | std::ios::binary);
  in_ = owned_.get();
  Init(path);
}

T1ISTREAM::T1ISTREAM(std::istream* stream, const char* path) {
  in_ = stream;
  Init(path);
}

T1ISTREAM::~T1ISTREAM() {
  seacs.Clear();
  hintList.Clear();
}

void T1ISTREAM::Init(const char* path) {
  if (path) {
    std::strncpy(path_, path, sizeof path_ - 1);
    path_[sizeof path_ - 1] = 0;
  }
  hintList.step = 256;
  if (!in_ || !*in_ || !in_->rdbuf()) {
    failed_ = true;
    if (in_) in_->setstate(std::ios::failbit);
    return;
  }
  std::streambuf* sb = in_->rdbuf();
  std::streamoff start = sb->pubseekoff(0, std::ios::cur, std::ios::in);
  std::streamoff end = sb->pubseekoff(0, std::ios::end, std::ios::in);
  if (start < 0 || end < start) {
    failed_ = true;
    in_->setstate(std::ios::failbit);
    return;
  }
  base_ = start;
  length_ = end - start;
  sb->pubseekpos(base_, std::ios::in);
  int b0 = sb->sbumpc();
  int b1 = b0 == EOF ? EOF : sb->sbumpc();
  pfb_ = b0 == kPfbMarker && b1 == kPfbText;
  sb->pubseekpos(base_, std::ios::in);
  pos_ = 0;
}

// ---------------------------------------------------------------------------
// Byte layer

// Inline: the byte layer reads the clear text and the tokens byte by byte.
inline int T1ISTREAM::RawByte() {
  if (failed_) return -1;
  int c = in_->rdbuf()->sbumpc();
  if (c == EOF) {
    failed_ = true;
    in_->setstate(std::ios::eofbit | std::ios::failbit);
    return -1;
  }
  ++pos_;
  return c & 0xFF;
}

bool T1ISTREAM::RawSeek(int64 pos) {
  if (failed_) return false;
  if (pos < 0 || pos > length_ ||
      in_->rdbuf()->pubseekpos(base_ + pos, std::ios::in) != std::streampos(base_ + pos)) {
    failed_ = true;
    in_->setstate(std::ios::failbit);
    return false;
  }
  pos_ = pos;
  return true;
}

// In a PFB file, steps over segment headers until the next byte lies inside
// a segment. A binary segment switches decryption on for its bytes; the
// end-of-file segment, or anything that is no segment header, ends the data.
void T1ISTREAM::EnsureSegment() {
  while (!failed_ && pos_ >= segmentEnd_) {
    if (pos_ != segmentEnd_ && !RawSeek(segmentEnd_)) return;
    const int64 header = pos_;
    int marker = RawByte();
    int type = RawByte();
    if (failed_) {
      if (segmentDamage_.empty() && header > 0 && header < length_)
        segmentDamage_ = "the PFB segment header at byte " + std::to_string(header) +
                         " is cut short by the end of the file";
      return;
    }
    if (marker != kPfbMarker || (type != kPfbText && type != kPfbBinary)) {
      // The end-of-file segment (type 3) ends the data as it should.
      if (segmentDamage_.empty() && !(marker == kPfbMarker && type == 3)) {
        char bytes[32];
        std::snprintf(bytes, sizeof bytes, "0x%02X 0x%02X", marker & 0xFF, type & 0xFF);
        segmentDamage_ = "the PFB segment header at byte " + std::to_string(header) +
                         " is damaged (" + bytes + " where 0x80 and a segment type 1, 2 or 3 " +
                         "stand)";
      }
      failed_ = true;
      in_->setstate(std::ios::eofbit | std::ios::failbit);
      return;
    }
    uint8 len[4];
    for (uint8& b : len) b = uint8(RawByte());
    if (failed_) return;
    binary_ = type == kPfbBinary;
    segmentEnd_ = pos_ + int64(GetU32LE(len));
    if (segmentEnd_ > length_ && segmentDamage_.empty())
      segmentDamage_ = "the PFB segment at byte " + std::to_string(header) + " declares " +
                       std::to_string(GetU32LE(len)) + " bytes, but the file ends at byte " +
                       std::to_string(length_);
    if (binary_) {
      decrypting_ = true;
      hex_ = false;
    }
  }
}

// One cipher byte of hexadecimal eexec data: two digits, white space and
// control characters skipped. An 8-bit byte is no part of such data.
uint8 T1ISTREAM::HexNibbleByte(bool* ok) {
  int digits[2];
  for (int& d : digits) {
    int c;
    do {
      c = RawByte();
    } while (c >= 0 && c <= 0x20);
    if (c < 0) {
      *ok = false;
      return 0;
    }
    if (c & 0x80) {
      error = T1_ERR_HEX;
      *ok = false;
      return 0;
    }
    d = HexValue(c);
  }
  *ok = true;
  return uint8(digits[0] * 16 + digits[1]);
}

uint8 T1ISTREAM::ReadByte() {
  if (failed_) return 0;
  if (progress_ && pos_ % 1024 == 0 && progress_(1, intptr_t(pos_)) != 0)
    error = T1_ERR_CANCELLED;
  // Inside a segment there is no header to step over (EnsureSegment's own
  // test, made here without the call for each byte).
  if (pfb_ && pos_ >= segmentEnd_) {
    EnsureSegment();
    if (failed_) return 0;
  }
  uint8 c;
  if (decrypting_ && hex_) {
    bool ok;
    c = HexNibbleByte(&ok);
    if (!ok) return 0;
  } else {
    int b = RawByte();
    if (b < 0) return 0;
    c = uint8(b);
  }
  if (!decrypting_) return c;
  uint8 plain = uint8(c ^ (r_ >> 8));
  r_ = uint16((c + r_) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
  return plain;
}

// ReadByte with its common case inline, for the tokenizer: no progress to
// report, no segment header to step over, no hexadecimal digits to pair.
inline uint8 T1ISTREAM::NextByte() {
  if (progress_ || failed_ || (pfb_ && pos_ >= segmentEnd_) || (decrypting_ && hex_))
    return ReadByte();
  const int b = RawByte();
  if (b < 0) return 0;
  const uint8 c = uint8(b);
  if (!decrypting_) return c;
  const uint8 plain = uint8(c ^ (r_ >> 8));
  r_ = uint16((c + r_) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
  return plain;
}

int T1ISTREAM::ReadBlock(uint8* buffer, uint32 n) { return ReadBlock(buffer, n, false); }

int T1ISTREAM::ReadCharStringBlock(uint8* buffer, uint32 n) { return ReadBlock(buffer, n, true); }

int T1ISTREAM::ReadBlock(uint8* buffer, uint32 n, bool charString) {
  if (failed_) return 0;
  if (decrypting_ && hex_) {
    for (uint32 i = 0; i < n; ++i) {
      buffer[i] = ReadByte();
      if (failed_ || error) return 0;
    }
    if (charString) DecryptCharString(buffer, n);
    return 1;
  }
  // The charstring key runs on over the whole block, across segments.
  T1CIPHER inner(kCharStringKey);
  uint32 got = 0;
  while (got < n) {
    if (pfb_) {
      // A block that runs over a segment boundary continues after the
      // next header.
      EnsureSegment();
      if (failed_) return 0;
    }
    uint32 want = n - got;
    if (pfb_ && int64(want) > segmentEnd_ - pos_) want = uint32(segmentEnd_ - pos_);
    std::streamsize k = in_->rdbuf()->sgetn(reinterpret_cast<char*>(buffer + got), want);
    if (k > 0) pos_ += k;
    if (k != std::streamsize(want)) {
      failed_ = true;
      in_->setstate(std::ios::eofbit | std::ios::failbit);
      return 0;
    }
    uint8* chunk = buffer + got;
    if (decrypting_ && charString) {
      // Both decryptions in one pass: the eexec layer, then the
      // charstring's own.
      uint16 r = r_;
      for (uint32 i = 0; i < want; ++i) {
        const uint8 c = chunk[i];
        const uint8 plain = uint8(c ^ (r >> 8));
        r = uint16((c + r) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
        chunk[i] = inner.Decrypt(plain);
      }
      r_ = r;
    } else if (decrypting_) {
      Decrypt(chunk, want, &r_);
    } else if (charString) {
      inner.Decrypt(chunk, want);
    }
    got += want;
  }
  return 1;
}

void T1ISTREAM::Decrypt(uint8* buffer, uint32 n, uint16* key) {
  T1CIPHER c(*key);
  c.Decrypt(buffer, n);
  *key = c.State();
}

void T1ISTREAM::DecryptCharString(uint8* buffer, uint32 n) { T1DecryptCharstring(buffer, n); }

// At the eexec keyword: decryption starts with the next byte. A PFA file
// carries the encrypted part as hexadecimal digits or as raw bytes; the
// first four bytes tell which. A PFB file starts it with a binary segment.
void T1ISTREAM::StartEexec() {
  if (!pfb_) {
    int b;
    do {
      b = RawByte();
    } while (b == '\r' || b == '\n');
    if (b < 0) return;
    int four[4] = {b, RawByte(), RawByte(), RawByte()};
    if (failed_) return;
    hex_ = IsHexDigit(four[0]) && IsHexDigit(four[1]) && IsHexDigit(four[2]) &&
           IsHexDigit(four[3]);
    if (!RawSeek(pos_ - 4)) return;
    decrypting_ = true;
    r_ = kEexecKey;
    char random[5] = {};
    for (int i = 0; i < 4; ++i) random[i] = char(ReadByte());
    if (failed_) return;
    if (strncasecmp(random, "adbe", 4) == 0) {
      // A font whose "encrypted" part is clear text after a marker.
      int c;
      do {
        c = RawByte();
      } while (c >= 0x20);
      decrypting_ = hex_ = false;
    }
    return;
  }
  for (;;) {
    EnsureSegment();
    if (failed_ || decrypting_) break;
    int c = RawByte();
    if (c < 0) return;
    if (c > 0x20) {
      RawSeek(pos_ - 1);
      break;
    }
  }
  if (!failed_) {
    uint8 random[4];
    ReadBlock(random, 4);
  }
}

// ---------------------------------------------------------------------------
// Tokenizer

int T1ISTREAM::GetToken(char* out) {
  out[0] = 0;
  if (failed_) return 0;
  int n = 0;
  if (pushed_) {
    pushed_ = false;
    if (pushedChar_ != '/') {
      out[0] = pushedChar_;
      out[1] = 0;
      return 1;
    }
    out[n++] = '/';
  } else {
    uint8 c;
    do {
      c = NextByte();
      if (failed_) return 0;
    } while (IsSpaceByte(c));
    if (IsSelfDelimiting(c)) {
      out[0] = char(c);
      out[1] = 0;
      return 1;
    }
    out[n++] = char(c);
  }
  const bool comment = out[0] == '%';
  for (;;) {
    // A token never runs from the clear text into the encrypted part.
    if (pfb_ && !decrypting_ && pos_ >= segmentEnd_) {
      EnsureSegment();
      if (decrypting_) break;
    }
    uint8 c = NextByte();
    if (failed_) break;
    if (n >= kTokenSize - 1) break;  // the byte just read is dropped
    if (c == '\r' || c == '\n') break;
    if (!comment) {
      if (c == ' ' || c == '\t') break;
      if (IsSelfDelimiting(c) || c == '/') {
        pushed_ = true;
        pushedChar_ = char(c);
        break;
      }
    }
    out[n++] = char(c);
  }
  out[n] = 0;
  return 1;
}

int T1ISTREAM::SkipTo(const char* word) {
  char tok[kTokenSize];
  int depth = 0;
  while (GetToken(tok)) {
    if (Is(tok, "{")) {
      ++depth;
    } else if (Is(tok, "}")) {
      if (depth > 0) --depth;
    } else if (depth == 0 && Is(tok, word)) {
      return 1;
    }
    if (error) return 0;
  }
  return 0;
}

int T1ISTREAM::SkipToDef() {
  char tok[kTokenSize];
  int depth = 0;
  while (GetToken(tok)) {
    if (Is(tok, "{")) {
      ++depth;
    } else if (Is(tok, "}")) {
      if (depth > 0) --depth;
    } else if ((depth == 0 && strcasecmp(tok, "def") == 0) || strcasecmp(tok, defineName) == 0) {
      return 1;
    }
    if (error) return 0;
  }
  return 0;
}

int T1ISTREAM::SkipArray() {
  char tok[kTokenSize];
  if (!GetToken(tok) || !Is(tok, "[")) return 0;
  int brackets = 1, braces = 0;
  while (brackets > 0 || braces > 0) {
    if (!GetToken(tok)) return 0;
    if (Is(tok, "[")) ++brackets;
    else if (Is(tok, "]")) --brackets;
    else if (Is(tok, "{")) ++braces;
    else if (Is(tok, "}")) --braces;
  }
  GetToken(tok);
  return failed_ ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Values

int T1ISTREAM::ReadString(char* out) {
  out[0] = 0;
  char tok[kTokenSize];
  do {
    if (!GetToken(tok)) return 0;
  } while (!Is(tok, "("));
  int n = 0;
  int depth = 1;
  int pending = -1;  // one byte looked at and not used
  auto next = [&]() -> int {
    if (pending >= 0) {
      int c = pending;
      pending = -1;
      return c;
    }
    uint8 c = NextByte();
    return failed_ ? -1 : c;
  };
  auto store = [&](int c, bool escaped) {
    // Control characters become blanks; 8-bit bytes too, unless they were
    // written as escapes, which say exactly which byte is meant.
    if (c < 32 || (c >= 0x80 && !escaped)) c = ' ';
    if (n < kTokenSize - 1) out[n++] = char(c);
  };
  for (;;) {
    int c = next();
    if (c < 0) break;
    if (c == '\\') {
      int e = next();
      if (e < 0) break;
      switch (e) {
        case 'n': store('\n', true); break;
        case 'r': store('\r', true); break;
        case 't': store('\t', true); break;
        case 'b': store('\b', true); break;
        case 'f': store('\f', true); break;
        case '\r': {  // a line continuation; \r\n counts as one line end
          int f = next();
          if (f >= 0 && f != '\n') pending = f;
          break;
        }
        case '\n': break;
        default:
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            for (int k = 1; k < 3; ++k) {
              int d = next();
              if (d >= '0' && d <= '7') {
                v = v * 8 + (d - '0');
              } else {
                if (d >= 0) pending = d;
                break;
              }
            }
            store(v & 0xFF, true);
          } else {
            store(e, true);  // \\, \( and \) and any other character stand for themselves
          }
      }
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    }
    store(c, false);
  }
  out[n] = 0;
  return failed_ ? 0 : 1;
}

int32 T1ISTREAM::ReadInt() {
  char tok[kTokenSize];
  if (!GetToken(tok)) return 0;
  int32 v;
  if (ParseRadix(tok, &v)) return v;
  return ParseDecimal(tok);
}

double T1ISTREAM::ReadReal() {
  char tok[kTokenSize];
  if (!GetToken(tok)) return 0.0;
  return ParseReal(tok);
}

int T1ISTREAM::ReadBool() {
  char tok[kTokenSize];
  GetToken(tok);
  if (strcasecmp(tok, "true") == 0) return 1;
  if (strcasecmp(tok, "false") == 0) return 0;
  error = T1_ERR_BOOLEAN;
  failed_ = true;
  if (in_) in_->setstate(std::ios::failbit);
  return 0;
}

bool T1ISTREAM::ReadArray(bool integers, int32* iout, double* dout, int capacity, int dims[16],
                          int* total) {
  char tok[kTokenSize];
  if (!GetToken(tok) || !(Is(tok, "[") || Is(tok, "{"))) return false;
  constexpr int kLevels = 16;
  for (int k = 0; k < kLevels; ++k) dims[k] = 0;
  int values[kLevels] = {};  // values of the array open at each level
  int level = 0;
  int n = 0;
  for (;;) {
    if (!GetToken(tok)) {
      if (total) *total = n;
      return false;
    }
    if (Is(tok, "[") || Is(tok, "{")) {
      if (level < kLevels) ++dims[level];
      ++level;
      if (level < kLevels) values[level] = 0;
    } else if (Is(tok, "]") || Is(tok, "}")) {
      if (level < kLevels && values[level] > dims[level]) dims[level] = values[level];
      if (--level < 0) break;
    } else if (tok[0] == '%') {
      continue;  // a comment inside the array
    } else {
      double v = ParseReal(tok);
      if (n < capacity) {
        if (integers) iout[n] = ClampToInt32(v);
        else dout[n] = v;
      }
      if (n < INT32_MAX) ++n;
      if (level < kLevels) ++values[level];
    }
  }
  if (total) *total = n;
  return !failed_;
}

int T1ISTREAM::ReadIntArray(int32* out, int capacity, int dims[16], int* total) {
  return ReadArray(true, out, nullptr, capacity, dims, total) ? 1 : 0;
}

int T1ISTREAM::ReadRealArray(double* out, int capacity, int dims[16], int* total) {
  return ReadArray(false, nullptr, out, capacity, dims, total) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Subrs

int T1ISTREAM::ReadSubrs() {
  // Only the first Subrs array of a font counts.
  const bool discard = !subrs.empty();
  int32 n = ReadInt();
  if (failed_ || !SkipTo("array")) return 0;
  char tok[kTokenSize];
  for (int32 i = 0; i < n && !error; ++i) {
    if (!SkipTo("dup")) return 0;
    int32 number = ReadInt();
    int32 length = ReadInt();
    if (length <= 0 || length > kMaxCharStringLength) return 0;
    if (!GetToken(tok)) return 0;  // RD or -|
    std::vector<uint8> bytes(static_cast<size_t>(length));
    // With lenIV -1 the subroutines are stored in clear.
    if (!(lenIV >= 0 ? ReadCharStringBlock(bytes.data(), uint32(length))
                     : ReadBlock(bytes.data(), uint32(length))))
      return 0;
    if (!GetToken(tok)) return 0;  // NP or |
    if (discard) continue;
    subrs.push_back(SUBRENTRY{uint16(number), std::move(bytes)});
  }
  return failed_ ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Font name for the file dialog

int T1ISTREAM::GetFontName(char* buffer, size_t size) {
  if (buffer && size) buffer[0] = 0;
  char tok[kTokenSize];
  if (!GetToken(tok) || strncasecmp(tok, "%!PS-Adobe", 10) != 0 || failed_) return 0;
  std::string name;
  bool found = false;
  braceDepth = 0;
  while (!found && GetToken(tok)) {
    if (Is(tok, "{")) {
      ++braceDepth;
    } else if (Is(tok, "}")) {
      if (braceDepth > 0) --braceDepth;
    } else if (braceDepth == 0 && tok[0] != '%') {
      bool stop = false;
      switch (FindType1Keyword(tok)) {
        case T1KW_FONTINFO:
          SkipTo("begin");
          break;
        case T1KW_FONTNAME:
        case T1KW_CIDFONTNAME: {
          char value[kTokenSize];
          if (GetToken(value) && value[0]) {
            name.assign(value + 1, std::min<size_t>(std::strlen(value + 1), 1023));
            found = true;
            SkipTo("def");
          }
          stop = true;
          break;
        }
        case T1KW_PRIVATE:
        case T1KW_CHARSTRINGS:
        case T1KW_OTHERSUBRS:
        case T1KW_FDARRAY:
          stop = true;
          break;
        default:
          break;
      }
      if (stop) break;
    }
    if (failed_ || error) break;
  }
  if (!found || !buffer || size == 0) return 0;
  size_t n = std::min(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return 1;
}
