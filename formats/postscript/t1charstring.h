// Byte-level rules of Type 1 font programs: the charstring number encoding,
// the command bytes, the eexec and charstring ciphers, the leading bytes in
// front of encrypted data, the standard and blend subroutines, and the
// charstring builder through which the writer assembles the program of one
// glyph or subroutine for one or several multiple-master masters.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "model/base.h"

// ---- Cipher ----

constexpr uint16 T1_EEXEC_KEY = 55665;
constexpr uint16 T1_CHARSTRING_KEY = 4330;
constexpr uint16 T1_CIPHER_C1 = 52845;
constexpr uint16 T1_CIPHER_C2 = 22719;

// Every charstring starts with lenIV bytes that carry no meaning. We always
// write lenIV 4 (and so never a /lenIV entry); the bytes are the first lenIV
// characters of "123456789". The eexec section starts with the same four.
constexpr int T1_LENIV = 4;
inline constexpr uint8 T1_LEADING_BYTES[T1_LENIV] = {'1', '2', '3', '4'};

// The published Type 1 cipher with a running 16-bit state. The same object
// encrypts or decrypts a stream byte by byte, so eexec text can be fed to it
// in pieces.
class T1CIPHER {
 public:
  explicit T1CIPHER(uint16 key) : r_(key) {}
  uint8 Encrypt(uint8 plain) {
    uint8 c = uint8(plain ^ (r_ >> 8));
    r_ = uint16((c + r_) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
    return c;
  }
  uint8 Decrypt(uint8 cipher) {
    uint8 p = uint8(cipher ^ (r_ >> 8));
    r_ = uint16((cipher + r_) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
    return p;
  }
  void Encrypt(uint8* data, size_t n) {
    for (size_t i = 0; i < n; i++) data[i] = Encrypt(data[i]);
  }
  void Decrypt(uint8* data, size_t n) {
    for (size_t i = 0; i < n; i++) data[i] = Decrypt(data[i]);
  }
  uint16 State() const { return r_; }

 private:
  uint16 r_;
};

// In place, from a fresh state: every charstring starts again from 4330.
inline void T1EncryptCharstring(uint8* data, size_t n) { T1CIPHER(T1_CHARSTRING_KEY).Encrypt(data, n); }
inline void T1DecryptCharstring(uint8* data, size_t n) { T1CIPHER(T1_CHARSTRING_KEY).Decrypt(data, n); }

// ---- Numbers and commands ----

// Writes the charstring encoding of v (1, 2 or 5 bytes) to out and returns
// its length: |v| <= 107 one byte, |v| <= 1131 two bytes, else 255 and the
// 32-bit two's-complement value, most significant byte first.
inline int T1EncodeNumber(int32 v, uint8 out[5]) {
  int64 m = v < 0 ? -int64(v) : int64(v);
  if (m <= 107) {
    out[0] = uint8(v + 139);
    return 1;
  }
  if (m <= 1131) {
    int32 u = int32(m - 108);
    out[0] = uint8((u >> 8) + (v > 0 ? 247 : 251));
    out[1] = uint8(u & 0xFF);
    return 2;
  }
  out[0] = 255;
  PutU32BE(out + 1, uint32(v));
  return 5;
}

// Reads one encoded number from p (avail bytes there). Returns the bytes
// used, or 0 when p does not start a number (a command byte below 32) or
// the number runs past avail. Inline: the interpreter decodes one at
// most bytes of a program.
inline int T1DecodeNumber(const uint8* p, size_t avail, int32* v) {
  if (!p || avail == 0) return 0;
  uint8 b0 = p[0];
  if (b0 < 32) return 0;
  if (b0 <= 246) {
    *v = int32(b0) - 139;
    return 1;
  }
  if (b0 <= 254) {
    if (avail < 2) return 0;
    if (b0 <= 250)
      *v = (int32(b0) - 247) * 256 + p[1] + 108;
    else
      *v = -(int32(b0) - 251) * 256 - p[1] - 108;
    return 2;
  }
  if (avail < 5) return 0;
  *v = GetI32BE(p + 1);
  return 5;
}

// Command codes. Escape commands are the byte 12 followed by the low byte.
enum T1COMMAND : int {
  T1C_HSTEM = 1,
  T1C_VSTEM = 3,
  T1C_VMOVETO = 4,
  T1C_RLINETO = 5,
  T1C_HLINETO = 6,
  T1C_VLINETO = 7,
  T1C_RRCURVETO = 8,
  T1C_CLOSEPATH = 9,
  T1C_CALLSUBR = 10,
  T1C_RETURN = 11,
  T1C_ESCAPE = 12,
  T1C_HSBW = 13,
  T1C_ENDCHAR = 14,
  T1C_RMOVETO = 21,
  T1C_HMOVETO = 22,
  T1C_VHCURVETO = 30,
  T1C_HVCURVETO = 31,
  T1C_DOTSECTION = 0x0C00,
  T1C_VSTEM3 = 0x0C01,
  T1C_HSTEM3 = 0x0C02,
  T1C_SEAC = 0x0C06,
  T1C_SBW = 0x0C07,
  T1C_DIV = 0x0C0C,
  T1C_CALLOTHERSUBR = 0x0C10,
  T1C_POP = 0x0C11,
  T1C_SETCURRENTPOINT = 0x0C21,
};

// The OtherSubrs a charstring calls through callothersubr.
enum T1OTHERSUBR : int {
  T1OS_FLEX_END = 0,
  T1OS_FLEX_START = 1,
  T1OS_FLEX_POINT = 2,
  T1OS_HINT_REPLACEMENT = 3,
  T1OS_BLEND1 = 14,  // blends 1, 2, 3, 4 and 6 values
  T1OS_BLEND2 = 15,
  T1OS_BLEND3 = 16,
  T1OS_BLEND4 = 17,
  T1OS_BLEND6 = 18,
};

// ---- Subroutines every font starts with ----

constexpr int T1_MAX_MASTERS = 16;
// Subroutine 4 calls OtherSubr 3 (hint replacement) and then the subroutine
// whose number it receives.
constexpr int T1_SUBR_HINT_REPLACEMENT = 4;
constexpr int T1_STANDARD_SUBR_COUNT = 5;

// The plain bytes (leading bytes included, not yet encrypted) of standard
// subroutine 0-4; empty for any other number.
std::vector<uint8> T1StandardSubr(int number);

// The highest blend subroutine that a font of n masters carries (5 + m blends
// k = 1, 2, 3, 4, 6 values through OtherSubr 14 + m); 4 when it carries none
// (one master). The limits keep every blend within the 24-entry operand stack.
int T1LastBlendSubr(int masters);

// The plain bytes of blend subroutine 5-9 for n masters; empty when a font of
// n masters does not carry it.
std::vector<uint8> T1BlendSubr(int number, int masters);

// ---- Charstring builder ----

// Assembles one glyph program or subroutine for n masters (1-16). Values that
// differ between masters are written as blends through subroutines 5-9;
// values equal in all masters (and everything in a one-master builder) are
// plain numbers. Per-master inputs are arrays of n values in master order.
//
// Hints and points can be handed over as the model's per-master records: any
// type with position/width members (hints), x/y members (points) or
// kind/value members (hint replacement records).
class T1CHARSTRING {
 public:
  explicit T1CHARSTRING(int masters);
  // The same, writing into the room of `room` (its bytes dropped): a
  // builder made for every glyph reuses the block of the one before.
  T1CHARSTRING(int masters, std::vector<uint8>&& room);

  int Masters() const { return n_; }
  // Forgets the bytes written; triplet collections and the replacement
  // counter stay.
  void Reset() { buf_.clear(); }

  const uint8* Data() const { return buf_.data(); }
  size_t Length() const { return buf_.size(); }
  // A copy of the bytes written so far (empty for an empty builder); the
  // caller encrypts it with T1EncryptCharstring.
  std::vector<uint8> Take() const { return buf_; }
  // The bytes written so far, without a copy; the builder is left empty
  // (as after Reset) and without its room.
  std::vector<uint8> Release() {
    std::vector<uint8> out = std::move(buf_);
    buf_.clear();
    return out;
  }

  void LeadingBytes() { Bytes(T1_LEADING_BYTES, T1_LENIV); }
  // Inline: a glyph program is mostly numbers and commands.
  void Number(int32 v) {
    // The one-byte form (T1EncodeNumber's for -107..107) here, the longer
    // ones out of line.
    if (v >= -107 && v <= 107)
      buf_.push_back(uint8(v + 139));
    else
      LongNumber(v);
  }
  void Command(int command) {
    if (command > 0xFF) buf_.push_back(T1C_ESCAPE);
    buf_.push_back(uint8(command & 0xFF));
  }
  void Bytes(const uint8* p, size_t n);

  // One value; its n - 1 differences and "5 callsubr" when the masters
  // differ.
  void Blend1(const int32* v);
  // Two values (a, b); see the .cpp for the forms.
  void Blend2(const int32* a, const int32* b);

  // Side bearing x of every master (vstem positions are relative to it).
  void SetSideBearing(const int32* sbx);
  void SetCurrentPoint(const int32* x, const int32* y);
  // hsbw with (side bearing, width) as a two-value blend; the side bearing
  // is kept for vstem and the current point becomes (side bearing, 0).
  void Hsbw(const int32* sbx, const int32* width);

  // hstem / vstem for one hint (n (position, width) pairs). glyphHints is the
  // number of hints of the glyph in that direction: with exactly three the
  // hint is also collected for a stem triplet.
  void HStem(const int32* position, const int32* width, int glyphHints);
  void VStem(const int32* position, const int32* width, int glyphHints);
  template <class H>
  void HStem(const H* hint, int glyphHints) {
    int32 p[T1_MAX_MASTERS], w[T1_MAX_MASTERS];
    SplitHint(hint, p, w);
    HStem(p, w, glyphHints);
  }
  template <class H>
  void VStem(const H* hint, int glyphHints) {
    int32 p[T1_MAX_MASTERS], w[T1_MAX_MASTERS];
    SplitHint(hint, p, w);
    VStem(p, w, glyphHints);
  }

  // Stem triplet tests over the collected hints (sorted by master-0 position
  // first): equal outer widths (horizontal: in magnitude) and equally spaced
  // centres in every master. They pass only when three hints were collected.
  bool HStem3Allowed();
  bool VStem3Allowed();
  // Write the collected triplet (hstem3; vstem3 relative to the side bearing)
  // and empty that collection. Nothing is written, false returned, unless
  // three hints were collected.
  bool HStem3();
  bool VStem3();
  int HorizontalTriplets() const { return hcount_; }
  int VerticalTriplets() const { return vcount_; }
  void ClearTriplets() { hcount_ = vcount_ = 0; }

  // Path commands from the current point (each master moves by its own
  // difference); the end point becomes the current point. Moves and lines
  // use h/v forms when one difference is 0 in every master; curves use
  // hvcurveto / vhcurveto when their legs allow it, else rrcurveto.
  void MoveTo(const int32* x, const int32* y);
  void LineTo(const int32* x, const int32* y);
  void CurveTo(const int32* x1, const int32* y1, const int32* x2, const int32* y2,
               const int32* x3, const int32* y3);
  template <class P>
  void MoveTo(const P* pt) {
    int32 x[T1_MAX_MASTERS], y[T1_MAX_MASTERS];
    SplitPoint(pt, x, y);
    MoveTo(x, y);
  }
  template <class P>
  void LineTo(const P* pt) {
    int32 x[T1_MAX_MASTERS], y[T1_MAX_MASTERS];
    SplitPoint(pt, x, y);
    LineTo(x, y);
  }
  template <class P>
  void CurveTo(const P* c1, const P* c2, const P* end) {
    int32 x1[T1_MAX_MASTERS], y1[T1_MAX_MASTERS], x2[T1_MAX_MASTERS], y2[T1_MAX_MASTERS];
    int32 x3[T1_MAX_MASTERS], y3[T1_MAX_MASTERS];
    SplitPoint(c1, x1, y1);
    SplitPoint(c2, x2, y2);
    SplitPoint(end, x3, y3);
    CurveTo(x1, y1, x2, y2, x3, y3);
  }
  const int32* CurrentX() const { return curx_; }
  const int32* CurrentY() const { return cury_; }

  // Hint replacement at the outline position `key`. When the replacement
  // list holds a replacement point (kind 255) whose value is the key, the
  // next number of the glyph's hint subroutine list is called through
  // subroutine 4 ("subr 4 callsubr"). Nothing is written without records or
  // subroutine numbers, after the list is used up, or for a negative number.
  template <class R>
  void HintReplacement(int32 key, const R* records, int count, const int* subrs, int subrCount) {
    if (!records || count <= 0 || !subrs || subrCount <= 0) return;
    for (int i = 0; i < count; i++) {
      if (records[i].kind == R::kNewSet && int32(records[i].value) == key) {
        CallReplacement(subrs, subrCount);
        return;
      }
    }
  }
  int ReplacementsWritten() const { return replaced_; }

 private:
  struct HINTREC {
    int32 position[T1_MAX_MASTERS];
    int32 width[T1_MAX_MASTERS];
  };

  template <class H>
  void SplitHint(const H* h, int32* p, int32* w) const {
    if (n_ == 1) {
      p[0] = h[0].position, w[0] = h[0].width;
      return;
    }
    for (int m = 0; m < n_; m++) p[m] = h[m].position, w[m] = h[m].width;
  }
  template <class P>
  void SplitPoint(const P* pt, int32* x, int32* y) const {
    if (n_ == 1) {
      x[0] = pt[0].x, y[0] = pt[0].y;
      return;
    }
    for (int m = 0; m < n_; m++) x[m] = pt[m].x, y[m] = pt[m].y;
  }

  void LongNumber(int32 v);
  bool Same(const int32* v) const;
  void Differences(const int32* v);
  void BlendK(int k, const int32* const* values);
  void Args4(const int32* a, const int32* b, const int32* c, const int32* d);
  void Args6(const int32* const* v);
  void Stem(const int32* position, const int32* width, int command);
  void Collect(HINTREC* coll, int* count, const int32* position, const int32* width);
  bool TripletAllowed(HINTREC* coll, int count, bool absoluteWidths);
  bool Triplet(HINTREC* coll, int* count, bool relative, int command);
  void Line(const int32* x, const int32* y, int hcmd, int vcmd, int rcmd);
  void CallReplacement(const int* subrs, int subrCount);

  std::vector<uint8> buf_;
  int n_;
  int replaced_ = 0;
  int hcount_ = 0, vcount_ = 0;
  HINTREC htrip_[3], vtrip_[3];
  int32 sbx_[T1_MAX_MASTERS] = {};
  int32 curx_[T1_MAX_MASTERS] = {}, cury_[T1_MAX_MASTERS] = {};
};
