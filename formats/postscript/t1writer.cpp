// T1ESTREAM: the Type 1 font writer.
#include "formats/postscript/t1writer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/postscript/pfb.h"
#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1keywords.h"
#include "model/clock.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/heapbytes.h"
#include "model/strings.h"
#include "outline/quad2cubic.h"
#include "platform/atomicfile.h"

namespace {

// The hint-replacement OtherSubrs as published with the Type 1 format; the
// glyph programs never use flex, so OtherSubrs 0-2 are empty.
const char* const kOtherSubrs[] = {
    "% Copyright (c) 1987-1990 Adobe Systems Incorporated.",
    "% All Rights Reserved.",
    "% This code to be used for hint replacement only",
    "/OtherSubrs",
    "[ {} {} {}",
    "{",
    "systemdict /internaldict known not",
    "{pop 3}",
    "{1183615869 systemdict /internaldict get exec",
    "dup /startlock known",
    "{/startlock get exec}",
    "{dup /strtlck known",
    "{/strtlck get exec}",
    "{pop 3}",
    "ifelse}",
    "ifelse}",
    "ifelse",
    "} executeonly",
    "] noaccess def",
};

// Separators of a glyph name: the name written is its first token.
bool IsNameSeparator(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case ',': case ';': case '!':
    case '[': case ']': case '{': case '}': case '\'': case '"': case '<':
    case '>': case '?': case '/': case '`':
      return true;
    default:
      return false;
  }
}

// The first token of a glyph name (at most 255 characters looked at); empty
// when it has none.
std::string NameToken(const char* name) {
  std::string out;
  if (!name) return out;
  // Both loops share i, so the 255 limit covers skipped separators as well as copied characters.
  // For example " /A.alt;x" gives "A.alt": the blank and the slash are skipped and the semicolon
  // ends the token.
  int i = 0;
  while (i < 255 && name[i] && IsNameSeparator(name[i])) ++i;
  while (i < 255 && name[i] && !IsNameSeparator(name[i])) out += name[i++];
  return out;
}

// "/" and the name's first token (NameToken) into out, zero-terminated;
// the token's length, 0 when the name has none.
size_t NameLiteral(const char* name, char (&out)[257]) {
  out[0] = '/';
  // The scan must stay the same as in NameToken: Encoding names a glyph through that function and
  // CharStrings through this one, and a name that differed between the two would leave an encoded
  // code without its charstring. The buffer fits exactly: the slash, at most 255 characters and
  // the zero make 257.
  size_t n = 0;
  if (name) {
    int i = 0;
    while (i < 255 && name[i] && IsNameSeparator(name[i])) ++i;
    while (i < 255 && name[i] && !IsNameSeparator(name[i])) out[1 + n++] = name[i++];
  }
  out[1 + n] = 0;
  return n;
}

// Text entries are PostScript strings: backslash and both parentheses are
// escaped so that no text can end the string early.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text; p && *p; ++p) {
    // For example "a(b)" becomes "a\(b\)". Null text gives an empty string, which Text then writes
    // as "()".
    if (*p == '\\' || *p == '(' || *p == ')') out += '\\';
    out += *p;
  }
  return out;
}

int32 Clamp(int32 v, int32 lo, int32 hi) { return std::clamp(v, lo, hi); }

// "Thu Dec 17 22:45:16 2026", the C library's asctime form, in UTC and
// independent of the locale.
std::string AscTime(std::time_t t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // A time that cannot be converted is written from the zeroed fields as "Sun Jan  0 00:00:00
  // 1900" instead of failing the font.
  if (!gmtime_r(&t, &tm)) std::memset(&tm, 0, sizeof tm);
  char buf[64];
  // The width of %3d supplies the blank between month and day, so a one-digit day is padded with
  // two blanks, as asctime does.
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7],
                kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                tm.tm_year + 1900);
  return buf;
}

// Sorting of StemSnap and zone lists across masters.
void SortInts(int32* v, int n) {
  if (n > 1) std::sort(v, v + n);
}

}  // namespace

const char* T1EErrorText(int code) {
  switch (code) {
// The list macro expands to one case for each of its entries, so a code added to that list gets
// its text here with no change to this function.
#define T1E_ERROR_TEXT(name, code, text) \
  case name:                             \
    return text;
    T1E_ERRORS(T1E_ERROR_TEXT)
#undef T1E_ERROR_TEXT
  }
  return "unknown error";
}

// Each of the three constructors sets one destination, and Commit looks at them in the order
// bytes_, into_, path_. A null path is kept as an empty one, which Commit turns into T1E_ERR_FILE.
T1ESTREAM::T1ESTREAM(const char* path, bool pfa) : path_(path ? path : ""), pfa_(pfa) {}

T1ESTREAM::T1ESTREAM(ATOMICFILE* file, bool pfa) : into_(file), pfa_(pfa) {}

T1ESTREAM::T1ESTREAM(std::string* bytes, bool pfa) : bytes_(bytes), pfa_(pfa) {}

void T1ESTREAM::LoadStandardWhenUsed(FONT* font) {
  // The flag is set only after a real load. A writer that found no use for the table in one font
  // therefore looks again when it is given the next.
  if (standardLoaded_) return;
  // A preview names its glyphs from it; otherwise only an accented
  // composite (a glyph of components) looks its codes up in it.
  bool used = (flags_ & T1E_PREVIEW) != 0;
  for (int32 i = 0; !used && font->glyphs && i < font->glyphs->count; ++i) {
    const GLYPH* g = font->glyphs->items[i];
    used = g && g->components && g->components->count > 0;
  }
  if (!used) return;
  ENCODINGLIST::LoadByNumber(&standard_, ENCODINGLIST::kEncodingAdobeStandard, true);
  standardLoaded_ = true;
}

T1ESTREAM::~T1ESTREAM() = default;

// ---------------------------------------------------------------------------
// Output

void T1ESTREAM::PutBytes(const uint8* p, size_t n) {
  // The first error sticks and later output is dropped. The writing methods can thus emit long
  // runs of tokens unchecked, and WriteProgram tests the error between stages.
  if (error != T1E_OK) return;
  if (pendingSpace_) {
    // A token is followed by one blank or by the line end, never both:
    // "eexec" must be followed by exactly one character.
    pendingSpace_ = false;
    // The blank takes the same route as other bytes, so inside the eexec part it is encrypted and
    // counted in the hex column. The flag has to be cleared before this call, or the recursion
    // would not end.
    PutBytes(reinterpret_cast<const uint8*>(" "), 1);
  }
  // Text for selectors 1 and 2 is collected unencrypted, because Terminal may offer both parts to
  // a callback that replaces them. With any other selector the bytes go to the file at once.
  if (selector_ == 1) {
    clear_.append(reinterpret_cast<const char*>(p), n);
    return;
  }
  if (selector_ == 2) {
    private_.append(reinterpret_cast<const char*>(p), n);
    return;
  }
  if (!eexec_) {
    file_.append(reinterpret_cast<const char*>(p), n);
    return;
  }
  // The key in a local: the stores into the file cannot alias it.
  uint16 r = r_;
  auto encrypt = [&r](uint8 plain) {
    const uint8 c = uint8(plain ^ (r >> 8));
    // The next key is made from the encrypted byte, so each byte depends on those before it and
    // the bytes must be put in their final order. The uint32 factor keeps the product unsigned,
    // where overflow wraps by definition, and the cast keeps its low 16 bits.
    r = uint16((c + r) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
    return c;
  };
  if (!pfa_) {
    const size_t at = file_.size();
    // The string grows once for the whole block and is then filled in place, rather than being
    // appended to byte by byte.
    file_.resize(at + n);
    char* out = file_.data() + at;
    for (size_t i = 0; i < n; ++i) out[i] = char(encrypt(p[i]));
    r_ = r;
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    const uint8 c = encrypt(p[i]);
    file_ += kHex[c >> 4];
    file_ += kHex[c & 15];
    // The column counts encrypted bytes, not digits, so a line holds 72 hex digits. It is a member
    // because lines run on across calls. The line end is layout only: it is not encrypted and does
    // not advance the key.
    if (++hexColumn_ == 36) {
      file_ += '\r';
      hexColumn_ = 0;
    }
  }
  r_ = r;
}

// The bytes at p may be encrypted in place, on the slower path below, or left as they were, on the
// faster one. A caller must not use them again after the call.
void T1ESTREAM::PutCharString(uint8* p, size_t n) {
  if (error != T1E_OK) return;
  if (pendingSpace_) {
    // The pending blank has to go out before r_ is read below, since writing it advances the key.
    // The fast path does not pass through PutBytes, so nothing else would write it.
    pendingSpace_ = false;
    PutBytes(reinterpret_cast<const uint8*>(" "), 1);
  }
  // The single pass below handles just the binary eexec case. Collected text and hex output
  // encrypt the charstring first and leave the rest to PutBytes.
  if (selector_ != 0 || !eexec_ || pfa_) {
    T1EncryptCharstring(p, n);
    PutBytes(p, n);
    return;
  }
  // Both encryptions in one pass over the bytes, straight into the file:
  // the charstring's own, then the running eexec key's.
  T1CIPHER charstring(T1_CHARSTRING_KEY);
  uint16 r = r_;
  const size_t at = file_.size();
  file_.resize(at + n);
  char* out = file_.data() + at;
  for (size_t i = 0; i < n; ++i) {
    // The order matters: a reader removes the eexec layer first and finds the charstring still
    // under its own encryption. Here r must advance from c, the byte as stored in the file.
    const uint8 c = uint8(charstring.Encrypt(p[i]) ^ (r >> 8));
    r = uint16((c + r) * uint32(T1_CIPHER_C1) + T1_CIPHER_C2);
    out[i] = char(c);
  }
  r_ = r;
}

void T1ESTREAM::EntryHead(const char* first, const int64* number, size_t length) {
  // Writes the part of an entry before its binary data. Without a number, "/A" and length 57 give
  // "/A 57 RD "; with number 5, "dup" and length 20 give "dup 5 20 RD ". The single blank after RD
  // is the separator its reader consumes, so a second one would be read as data.
  const size_t k = std::strlen(first);
  if (k > 256) {
    // Longer than any name the writer makes: token by token.
    Token(first);
    if (number) Int(*number);
    Int(int64(length));
    // Token leaves its blank pending, and the PutBytes or PutCharString call for the data then
    // writes it, which gives the same bytes as the fast path.
    Token("RD");
    return;
  }
  // What the tokens put, in one piece: each followed by one blank.
  char head[320];
  // The buffer covers the longest case: 256 characters of name, two numbers of at most 20
  // characters, a blank after the name and after the first number, and the four characters of " RD
  // " make 302.
  char* end = head;
  char* const limit = head + sizeof head;
  std::memcpy(end, first, k);
  end += k;
  *end++ = ' ';
  if (number) {
    end = std::to_chars(end, limit, *number).ptr;
    *end++ = ' ';
  }
  end = std::to_chars(end, limit, int64(length)).ptr;
  std::memcpy(end, " RD ", 4);
  end += 4;
  PutBytes(reinterpret_cast<const uint8*>(head), size_t(end - head));
}

void T1ESTREAM::Put(const char* text) {
  // Null writes nothing and leaves a pending blank pending. An empty string still reaches
  // PutBytes, which writes that blank.
  if (text) PutBytes(reinterpret_cast<const uint8*>(text), std::strlen(text));
}

void T1ESTREAM::Token(const char* text) {
  Put(text);
  // The blank is only noted here, so that Line can drop it and the next output can write it.
  pendingSpace_ = true;
}

void T1ESTREAM::Line() {
  pendingSpace_ = false;
  PutBytes(reinterpret_cast<const uint8*>("\r"), 1);
}

void T1ESTREAM::Keyword(int number) {
  const char* text = GetType1Keyword(number);
  if (!text) {
    // The error silences all further output, so a table without the keyword cannot lead to a font
    // that merely lacks one word.
    error = T1E_ERR_KEYWORD;
    return;
  }
  Token(text);
}

void T1ESTREAM::Int(int64 v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  *r.ptr = 0;
  Token(buf);
}

void T1ESTREAM::Real(double v, int precision) {
  // An infinity or a NaN would be printed as a word, which PostScript does not read as a number.
  if (!std::isfinite(v)) v = 0.0;
  // Whole values are written as integers: -12.0 gives "-12", while 0.001 at precision 7 gives
  // "0.0010000". The bound keeps the conversion to int64 within range.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    Int(int64(v));
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, precision);
  *r.ptr = 0;
  Token(buf);
}

void T1ESTREAM::Text(int keyword, const char* text) {
  Keyword(keyword);
  // Put is used from here on because a Token would add a blank inside the parentheses. This first
  // Put also writes the blank still pending after the keyword.
  Put("(");
  Put(Escape(text));
  Put(") readonly def");
  Line();
}

void T1ESTREAM::StartSegment(uint8 type) {
  if (pfa_ || error != T1E_OK) return;
  file_ += char(kPfbMarker);
  file_ += char(type);
  // Despite its name this member holds the position of the length field, not a length. The four
  // zero bytes put there are overwritten by EndSegment once the size is known. The header is
  // appended directly to the file, so it is never encrypted, whatever the state of eexec_.
  segmentLength_ = file_.size();
  file_.append(4, '\0');
  segmentOpen_ = true;
}

void T1ESTREAM::EndSegment() {
  if (pfa_ || !segmentOpen_ || error != T1E_OK) return;
  // The segment is taken to reach to the end of the file, so this must run before anything is
  // appended that does not belong to it. The length is stored low byte first: 300 bytes of content
  // give 2C 01 00 00.
  const uint32 length = uint32(file_.size() - segmentLength_ - 4);
  for (int i = 0; i < 4; ++i) file_[segmentLength_ + size_t(i)] = char((length >> (8 * i)) & 0xFF);
  segmentOpen_ = false;
}

bool T1ESTREAM::Cancelled(int kind, intptr_t argument) {
  // An earlier error also counts as cancelled, so one test after each stage covers both, and the
  // progress callback is not called again after a failure.
  if (error != T1E_OK) return true;
  if (progress_ && progress_(kind, argument) != 0) {
    error = T1E_ERR_CANCELLED;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Entry points

int T1ESTREAM::WriteFont(FONT* font, uint16 flags, T1EPROGRESS progress) {
  if (!font) {
    error = T1E_ERR_NO_FONT;
    return 0;
  }
  // The design space decides the number of masters when there is one; the checks below then hold
  // the glyphs to it.
  const int masters = font->axis ? font->axis->masterCount : font->Masters();
  if (masters <= 1) return WriteSingleMasterFont(font, flags, nullptr, nullptr);
  // The design space must describe the masters the outlines carry.
  const MM_DESIGN* d = font->axis.get();
  // A font with several masters but no design space ends here too, since d is null then.
  if (!d || masters > MM_DESIGN::kMaxMasters || d->axisCount < 1 || d->axisCount > MM_DESIGN::kMaxAxes) {
    error = T1E_ERR_MULTIPLE_MASTER;
    return 0;
  }
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    // A blended glyph program needs a value from each master, so a single glyph with another
    // master count stops the whole font. Empty glyph slots are passed over.
    if (g && g->masters != masters) {
      error = T1E_ERR_MULTIPLE_MASTER;
      return 0;
    }
  }
  // A map needs two pairs at the least, as one point does not define a range to interpolate in.
  for (int a = 0; a < d->axisCount; ++a)
    if (d->mapCount[a] < 2 || d->mapCount[a] > MM_DESIGN::kMaxMapPairs) {
      error = T1E_ERR_MULTIPLE_MASTER;
      return 0;
    }
  return WriteProgram(font, flags, nullptr, progress, true);
}

int T1ESTREAM::WriteSingleMasterFont(FONT* font, uint16 flags, const WEIGHTVECTOR* weights,
                                     T1EPROGRESS progress) {
  if (!font) {
    error = T1E_ERR_NO_FONT;
    return 0;
  }
  // A font of several masters is written here as one instance at the given weights. Null weights
  // select the weight vector kept in the font.
  return WriteProgram(font, flags, weights, progress, false);
}

// The stages run in a fixed order. Header and Private collect their text, Terminal moves it into
// file_ and starts the encryption, and subroutines, charstrings and trailer are then added
// straight to file_. Commit comes last and hands the finished bytes to the destination, so a
// cancelled or failed run does not reach it.
int T1ESTREAM::WriteProgram(FONT* font, uint16 flags, const WEIGHTVECTOR* weights,
                            T1EPROGRESS progress, bool allMasters) {
  flags_ = flags;
  progress_ = progress;
  allMasters_ = allMasters;
  error = T1E_OK;
  // The comparison refuses a count equal to the maximum, so the largest font accepted without
  // these flags has T1E_MAX_GLYPHS - 1 glyphs.
  if (font->GlyphCount() >= T1E_MAX_GLYPHS && !(flags_ & (T1E_PREVIEW | T1E_NO_GLYPH_LIMIT))) {
    error = T1E_ERR_TOO_MANY_GLYPHS;
    return 0;
  }
  clear_.clear();
  private_.clear();
  file_.clear();
  // Room for the whole file from the start (glyph programs take a hundred
  // bytes or two each in most fonts): the file is not copied and its pages
  // are not touched anew at every doubling. Room not written is never
  // touched.
  file_.reserve(size_t(16384) + size_t(std::max<int32>(0, font->GlyphCount())) * 256);
  subrs_.clear();
  eexec_ = false;
  pendingSpace_ = false;
  selector_ = 1;
  // The segment header goes into file_ now, while the text meant for it collects in clear_.
  // Terminal appends that text and closes the segment.
  StartSegment(kPfbText);

  // This must come before Private, which reads set_, snapH_ and snapV_ as they are left here.
  Prepare(font);
  LoadStandardWhenUsed(font);
  // The callback receives the address of this local array as an integer, so it can be used only
  // during the call.
  int range[2] = {0, font->GlyphCount()};
  if (Cancelled(2, reinterpret_cast<intptr_t>(range))) return 0;
  // The weights have to be in place before programs_ is built and before the header is written, as
  // both take them from this member.
  weights_.Assign(weights ? weights : &font->info.weight_vector);
  masters_ = std::max<int32>(1, font->Masters());
  // Quadratic glyphs are raised to cubic curves: runs the glyphs share (a
  // base letter in its decomposed composites) are fitted once.
  SPLINE_RUN_MEMO fittedRuns;
  // Glyph programs of the single master written, or of every master.
  programs_ = std::make_unique<T1GLYPHPROGRAMS>(font, allMasters_ ? masters_ : 1, &weights_,
                                                &standard_, subset_ != nullptr, flags_);

  // By now programs_ exists, and the bounding box written in the header relies on that:
  // MasterBoxes takes its glyph bounds from there.
  if (allMasters_)
    MultipleMasterHeader(font);
  else
    Header(font);
  if (Cancelled(0, 0)) return 0;
  Private(font);
  if (allMasters_) {
    BlendPrivate(font);
    MultipleMasterOtherSubrs();
  } else {
    OtherSubrs();
  }
  if (Cancelled(0, 0)) return 0;
  // From here on the cipher is running and the output is no longer held back for replacement.
  if (!Terminal()) return 0;
  if (Cancelled(0, 0)) return 0;
  // The order is worked out once and shared, so that the hint pass and the charstrings go through
  // the same glyphs.
  order_ = GlyphOrder(font);
  WriteSubroutines(font);
  if (Cancelled(0, 0)) return 0;
  CharStrings(font);
  if (Cancelled(0, 0)) return 0;
  Trailer();
  if (Cancelled(0, 0)) return 0;
  programs_.reset();
  return Commit() ? 1 : 0;
}

void T1ESTREAM::WriteSubroutines(FONT* font) {
  for (int s = 0; s < T1_STANDARD_SUBR_COUNT; ++s) {
    T1SUBR sub;
    sub.number = s;
    sub.bytes = T1StandardSubr(s);
    // Subrs writes these bytes with PutBytes, which adds the eexec layer alone, so the charstring
    // encryption has to be applied here.
    T1EncryptCharstring(sub.bytes.data(), sub.bytes.size());
    subrs_.push_back(std::move(sub));
  }
  // The blend subroutines the glyph programs of this many masters call.
  if (allMasters_) {
    // Blend subroutines take the numbers directly after the standard ones, and hint subroutines
    // are appended after both, so the fixed numbers do not shift with the glyphs.
    for (int s = T1_STANDARD_SUBR_COUNT; s <= T1LastBlendSubr(masters_); ++s) {
      T1SUBR sub;
      sub.number = s;
      sub.bytes = T1BlendSubr(s, masters_);
      T1EncryptCharstring(sub.bytes.data(), sub.bytes.size());
      subrs_.push_back(std::move(sub));
    }
  }
  const std::vector<int32>& order = order_;
  // A glyph listed twice gets its hint subroutines once.
  std::vector<bool> passed(size_t(std::max<int32>(0, font->GlyphCount())), false);
  hinted = false;
  for (int32 g : order) {
    // Indexes outside the font, which a subset list could hold, are skipped before they are used
    // on the vector.
    if (g < 0 || g >= font->GlyphCount() || passed[size_t(g)]) continue;
    passed[size_t(g)] = true;
    // The hint pass may add subroutines to the list, and the Subrs array states its size before
    // its first entry. It therefore has to be done for the whole order before Subrs runs, and long
    // before CharStrings.
    programs_->HintPass(g, &subrs_);
    if (programs_->HintBlock(g) || programs_->HintSubrs(g)) hinted = true;
  }
  if (Cancelled(0, 0)) return;
  Subrs();
}

// ---------------------------------------------------------------------------
// Preparation

void T1ESTREAM::Prepare(FONT* font) {
  // The box of each master, kept with the font for the metrics files.
  font->CalcBoundingBox(-1, true, true);

  // Sorting and cleaning work on a copy. The font keeps its lists as they were, and Private reads
  // the standard stem widths from that unsorted set.
  MASTER_SET set = font->masterSet;
  // The counts are held within the sizes of the arrays, so a bad count in the font cannot lead
  // past their ends.
  int32 snapH = std::clamp<int32>(font->info.stem_snap_h_num, 0, 12);
  int32 snapV = std::clamp<int32>(font->info.stem_snap_v_num, 0, 12);
  const int32 blues = std::clamp<int32>(font->info.blue_values_num, 0, 14);
  const int32 others = std::clamp<int32>(font->info.other_blues_num, 0, 10);
  const int32 family = std::clamp<int32>(font->info.family_blues_num, 0, 14);
  const int32 familyOthers = std::clamp<int32>(font->info.family_other_blues_num, 0, 10);
  const int masters = std::clamp<int>(font->Masters(), 1, MASTER_SET::kMasters);
  for (int m = 0; m < masters; ++m) {
    MASTER_INFO& mi = set.masters[m];
    SortInts(mi.stem_snap_h, snapH);
    SortInts(mi.stem_snap_v, snapV);
    SortInts(mi.family_blues, family);
    SortInts(mi.family_other_blues, familyOthers);
    for (auto [list, n] : {std::pair{mi.blue_values, blues}, std::pair{mi.other_blues, others}}) {
      // The first pair keeps its place at the front and is only put in order within itself, while
      // the remaining entries are sorted. For example {0, -15, 700, 715, 480, 490} becomes {-15,
      // 0, 480, 490, 700, 715}.
      if (n > 2) std::sort(list + 2, list + n);
      if (n >= 2 && list[0] > list[1]) std::swap(list[0], list[1]);
    }
  }
  // Stem snaps: an entry that is 0, or repeats the one before it, in any
  // master goes in every master.
  auto clean = [&](int32* (*list)(MASTER_INFO&), int32 count) {
    // The lists are compacted in place while the test compares with the entry before, so the old
    // values have to be kept apart.
    int32 before[MASTER_SET::kMasters][12];
    for (int m = 0; m < masters; ++m) std::memcpy(before[m], list(set.masters[m]), sizeof before[m]);
    int32 kept = 0;
    for (int32 k = 0; k < count; ++k) {
      bool drop = false;
      // With one master, {0, 80, 80, 92} keeps 80 and 92. With two, {80, 90} and {100, 100} lose
      // their second entry in both, because it repeats in the second master.
      for (int m = 0; m < masters && !drop; ++m)
        drop = before[m][k] == 0 || (k > 0 && before[m][k] == before[m][k - 1]);
      if (drop) continue;
      // An entry is kept at the same position in each master, so that equal positions can still be
      // interpolated with one another. Values beyond the returned count are leftovers and must not
      // be read.
      for (int m = 0; m < masters; ++m) list(set.masters[m])[kept] = before[m][k];
      ++kept;
    }
    return kept;
  };
  snapH_ = clean([](MASTER_INFO& mi) { return mi.stem_snap_h; }, snapH);
  snapV_ = clean([](MASTER_INFO& mi) { return mi.stem_snap_v; }, snapV);

  set_ = set;
}

// ---------------------------------------------------------------------------
// Header and dictionaries

// Items up to /UnderlineThickness, with FontInfo left open.
void T1ESTREAM::HeaderStart(FONT* font, const std::string& fontName, const std::string& fullName,
                            int dictSize) {
  const FONTINFO& info = font->info;
  const bool preview = (flags_ & T1E_PREVIEW) != 0;
  Put("%!PS-AdobeFont-1.0: ");
  Put(fontName);
  if (info.version && info.version[0]) {
    Put(" ");
    Put(info.version.get());
  }
  Line();
  Put("%%CreationDate: ");
  // A clock set on the writer replaces the system time, which allows the same font to give the
  // same bytes on each run.
  Put(AscTime(clock_ ? clock_() : WallClock()));
  Line();
  Put("%%VMusage: 120000 150000");
  Line();
  Int(dictSize);
  Keyword(T1KW_DICT);
  Keyword(T1KW_BEGIN);
  Line();
  Keyword(T1KW_FONTINFO);
  // This is room and not a count: the method adds at most nine entries, and the caller adds its
  // own before it closes the dictionary.
  Int(14);
  Keyword(T1KW_DICT);
  Keyword(T1KW_DUP);
  Keyword(T1KW_BEGIN);
  Line();
  Text(T1KW_VERSION, info.version && info.version[0] ? info.version.get() : "001.001");
  // The model keeps these two the other way round: its notice text is the
  // font's /Copyright and its copyright text the /Notice.
  if (info.notice && info.notice[0] && !preview) {
    // The trademark can only take the place of an existing notice text. Without a notice the entry
    // is left out, whatever the flag says.
    const bool trademark = (flags_ & T1E_TRADEMARK_AS_COPYRIGHT) && info.trademark && info.trademark[0];
    Text(T1KW_COPYRIGHT, trademark ? info.trademark.get() : info.notice.get());
  }
  if (info.copyright && info.copyright[0] && !preview) Text(T1KW_NOTICE, info.copyright.get());
  if (!preview) Text(T1KW_FULLNAME, fullName.c_str());
  Text(T1KW_FAMILYNAME, info.family_name && info.family_name[0] ? info.family_name.get() : "Untitled");
  Keyword(T1KW_ITALICANGLE);
  Real(info.italic_angle, 2);
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_ISFIXEDPITCH);
  Token(info.is_fixed_pitch ? "true" : "false");
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_UNDERLINEPOSITION);
  Int(Clamp(info.underline_position, -2000, 2000));
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_UNDERLINETHICKNESS);
  Int(Clamp(info.underline_thickness, -2000, 2000));
  Keyword(T1KW_DEF);
  Line();
}

// FontMatrix, UniqueID, XUID and FontBBox (the box at the weight vector).
void T1ESTREAM::HeaderMatrixToBBox(FONT* font) {
  const FONTINFO& info = font->info;
  const bool preview = (flags_ & T1E_PREVIEW) != 0;
  {
    // Positive slant angles lean right: x' = x + tan(slant) y.
    const double upm = info.upm ? info.upm : 1000;
    Keyword(T1KW_FONTMATRIX);
    Token("[");
    // Seven decimals are needed for values this small: 1000 units give 0.0010000 and 2048 units
    // give 0.0004883. With 1000 units a slant of 12 degrees gives 0.0002126 as the third element.
    Real(1.0 / upm, 7);
    Int(0);
    if (info.slant_angle != 0.0)
      Real(std::tan(info.slant_angle * M_PI / 180.0) / upm, 7);
    else
      Int(0);
    Real(1.0 / upm, 7);
    Int(0);
    Int(0);
    Token("]");
    Token("readonly");
    Keyword(T1KW_DEF);
    Line();
  }
  if (info.unique_id > 0 && !preview) {
    Keyword(T1KW_UNIQUEID);
    Int(info.unique_id);
    Keyword(T1KW_DEF);
    Line();
  }
  if (info.xuid_num > 0) {
    Keyword(T1KW_XUID);
    Token("[");
    // At most 20 numbers are written, even if the font's count is larger.
    for (int i = 0; i < std::min<int>(info.xuid_num, 20); ++i) Int(info.xuid[i]);
    Token("]");
    Keyword(T1KW_DEF);
    Line();
  }
  {
    // The box in the font's own units (the one kept with the masters is
    // scaled to 1000 units per em for the metrics files).
    const int n = std::clamp<int>(font->Masters(), 1, kMaxMasters);
    int16 box[4][kMaxMasters];
    MasterBoxes(font, box);
    for (int k = 0; k < 4; ++k) {
      // The box is ordered xmin, ymin, xmax, ymax, so an odd k is a y value and is blended with
      // the y weights. A single master needs no blending.
      if (n == 1)
        bbox_[k] = box[k][0];
      else
        bbox_[k] = int16((k & 1) ? weights_.BlendY(box[k], sizeof(int16))
                                 : weights_.BlendX(box[k], sizeof(int16)));
    }
    Keyword(T1KW_FONTBBOX);
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%d %d %d %d}", bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
    Token(buf);
    Token("readonly");
    Keyword(T1KW_DEF);
    Line();
  }
}

void T1ESTREAM::MasterBoxes(FONT* font, int16 box[4][16]) const {
  const EXARRAY<GLYPH*>* glyphs = font->glyphs.get();
  const int n = std::clamp<int>(font->Masters(), 1, kMaxMasters);
  for (int m = 0; m < n; ++m) {
    // The box starts inverted, so the first glyph with an outline replaces all four sides.
    box[0][m] = box[1][m] = 32767;
    box[2][m] = box[3][m] = -32767;
  }
  // The glyph programs measure the same glyphs again: they keep the boxes.
  T1GLYPHPROGRAMS* measures = programs_ && programs_->Glyphs() == glyphs ? programs_.get() : nullptr;
  for (int32 i = 0; glyphs && i < glyphs->count; ++i) {
    GLYPH* g = glyphs->items[i];
    if (!g) continue;
    // A glyph with fewer masters than the font adds to the boxes of those it has and leaves the
    // others alone.
    for (int m = 0; m < n && m < g->masters; ++m) {
      SRECT r;
      if (measures)
        r = measures->SourceBounds(i, m);
      else
        g->GetBounds(m, &r, glyphs, 0.0);
      // An inverted box means a glyph without extent, such as a space, and must not widen the
      // font's box.
      if (r.xmin > r.xmax || r.ymin > r.ymax) continue;
      box[0][m] = std::min(box[0][m], r.xmin);
      box[1][m] = std::min(box[1][m], r.ymin);
      box[2][m] = std::max(box[2][m], r.xmax);
      box[3][m] = std::max(box[3][m], r.ymax);
    }
  }
  // A master that is still inverted had no outlines, and its box becomes all zeros rather than the
  // starting values.
  for (int m = 0; m < n; ++m)
    if (box[0][m] > box[2][m]) box[0][m] = box[1][m] = box[2][m] = box[3][m] = 0;
}

void T1ESTREAM::Header(FONT* font) {
  const FONTINFO& info = font->info;
  const bool preview = (flags_ & T1E_PREVIEW) != 0;
  // True when a font of several masters is being reduced to one set of weights; its names are then
  // derived for that instance.
  const bool instance = masters_ > 1 && font->axis;
  selector_ = 1;

  std::string fontName = info.font_name && info.font_name[0] ? info.font_name.get() : "Untitled";
  std::string fullName = info.full_name && info.full_name[0] ? info.full_name.get() : fontName;
  if (instance && !preview && info.font_name && info.font_name[0]) {
    char buf[256];
    font->axis->MakeInstanceName(buf, sizeof buf, info.font_name.get(), &weights_, "_");
    fontName = buf;
  }
  if (instance && info.full_name && info.full_name[0]) {
    char buf[256];
    font->axis->MakeInstanceName(buf, sizeof buf, info.full_name.get(), &weights_, " ");
    fullName = buf;
  }

  HeaderStart(font, fontName, fullName, 11);
  {
    // A missing weight, or "All" in any letter case, says nothing about this instance, so the word
    // is chosen by whether ForceBold holds at the current weights.
    const char* weight = info.weight.get();
    if (!weight || !*weight || strcasecmp(weight, "All") == 0)
      weight = ForceBoldAtInstance(font->masterSet, weights_) ? "Bold" : "Roman";
    Text(T1KW_WEIGHT, weight);
  }
  // Closes the FontInfo dictionary that HeaderStart left open for the weight entry.
  Keyword(T1KW_END);
  Token("readonly");
  Keyword(T1KW_DEF);
  Line();
  HeaderNameToType(font, fontName);
  HeaderMatrixToBBox(font);
  HeaderEnd();
}

void T1ESTREAM::HeaderNameToType(FONT* font, const std::string& fontName) {
  Keyword(T1KW_FONTNAME);
  Token(("/" + fontName).c_str());
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_ENCODING);
  Encoding(font);
  Keyword(T1KW_PAINTTYPE);
  Int(0);
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_FONTTYPE);
  Int(1);
  Keyword(T1KW_DEF);
  Line();
}

void T1ESTREAM::HeaderEnd() {
  Keyword(T1KW_CURRENTDICT);
  Keyword(T1KW_END);
  Line();
  Token("currentfile");
  Keyword(T1KW_EEXEC);
  Line();
  // The switch must follow the line above: "currentfile eexec" is the last of the clear text, and
  // what comes next has to be encrypted.
  selector_ = 2;
}

void T1ESTREAM::Encoding(FONT* font) {
  const int choice = flags_ & T1E_ENCODING_MASK;
  // The encoding flags can select the standard encoding only for such a font. With a Unicode chart
  // or another character set, only the preview or the always-standard flag leads to it.
  const bool plainFont = !font->IsUnicodeChart() && font->info.ms_charset == 0;
  const bool standard =
      (flags_ & (T1E_PREVIEW | T1E_ALWAYS_STANDARD_ENCODING)) ||
      (plainFont && (choice == T1E_ENCODING_STANDARD ||
                     (choice == T1E_ENCODING_STANDARD_IF_USED && (font->encodingNumber == 1 ||
                                                     font->encodingNumber == 2))));
  if (standard) {
    Token("StandardEncoding");
    Keyword(T1KW_DEF);
    Line();
    return;
  }
  Int(256);
  Token("array");
  Line();
  // All 256 codes start as .notdef, so the loop below writes a line just for codes that have a
  // glyph.
  Put("0 1 255 {1 index exch /.notdef put } for");
  Line();
  const bool byCharacterMap = choice == T1E_ENCODING_BY_CHARACTER_MAP || font->IsUnicodeChart();
  for (int code = 0; code < 256; ++code) {
    const GLYPH* glyph = nullptr;
    if (byCharacterMap) {
      glyph = font->GetGlyph(font->GlyphOfCode(code));
      // The array already holds .notdef at each code, so writing it again would add nothing.
      if (glyph && glyph->GetName() && std::strcmp(glyph->GetName(), ".notdef") == 0) glyph = nullptr;
    } else if (font->encoding) {
      const char* slot = font->encoding->GetName(code);
      std::string placeholder;
      if (!slot) {
        char buf[16];
        // A code without a name is looked up under a made-up one: code 7 becomes "_0007".
        std::snprintf(buf, sizeof buf, "_%04i", code);
        placeholder = buf;
        slot = placeholder.c_str();
      }
      int32 index = -1;
      if (font->FindGlyph(slot, &index, true)) glyph = font->GetGlyph(index);
    }
    if (!glyph) continue;
    // The name the glyph's charstring is written under.
    const std::string name = NameToken(glyph->GetName());
    // CharStrings leaves out glyphs without a usable name too, so a code must not refer to one.
    if (name.empty()) continue;
    Keyword(T1KW_DUP);
    Int(code);
    Token(("/" + name).c_str());
    Keyword(T1KW_PUT);
    Line();
  }
  Token("readonly");
  Keyword(T1KW_DEF);
  Line();
}

void T1ESTREAM::Private(FONT* font) {
  const bool preview = (flags_ & T1E_PREVIEW) != 0;
  const int masters = std::clamp<int>(font->Masters(), 1, MASTER_SET::kMasters);
  const MASTER_INFO mi = masters == 1 ? set_.masters[0] : MASTER_INFO::Interpolate(set_, weights_);
  // The first list entry as the font has it is the standard stem, not the smallest one. For a font
  // listing {92, 80} this set gives StdHW [92], while the sorted set gives StemSnapH [80 92].
  const MASTER_INFO own =
      masters == 1 ? font->masterSet.masters[0] : MASTER_INFO::Interpolate(font->masterSet, weights_);
  selector_ = 2;
  Keyword(T1KW_DUP);
  Keyword(T1KW_PRIVATE);
  Int(allMasters_ ? 22 : 18);
  Keyword(T1KW_DICT);
  Keyword(T1KW_DUP);
  Keyword(T1KW_BEGIN);
  Line();
  // RD takes the length left on the stack by an entry's head and reads that many raw bytes from
  // the file. EntryHead and Subrs write RD, NP and ND by name, so these definitions have to come
  // before the first entry.
  Put("/RD { string currentfile exch readstring pop } executeonly def");
  Line();
  Put("/ND { noaccess def } executeonly def");
  Line();
  Put("/NP { noaccess put } executeonly def");
  Line();
  auto list = [&](int keyword, const int32* values, int32 n, int32 lo, int32 hi) {
    Keyword(keyword);
    Token("[");
    for (int32 i = 0; i < n; ++i) Int(Clamp(values[i], lo, hi));
    Token("]");
    Token("ND");
    Line();
  };
  const FONTINFO& info = font->info;
  const int32 blues = std::clamp<int32>(info.blue_values_num, 0, 14);
  const int32 others = std::clamp<int32>(info.other_blues_num, 0, 10);
  const int32 family = std::clamp<int32>(info.family_blues_num, 0, 14);
  const int32 familyOthers = std::clamp<int32>(info.family_other_blues_num, 0, 10);
  // BlueValues is a required entry: an empty array when the font has no
  // zones.
  list(T1KW_BLUEVALUES, mi.blue_values, blues, -4000, 4000);
  if (others > 0) list(T1KW_OTHERBLUES, mi.other_blues, others, -4000, 4000);
  if (family > 0) list(T1KW_FAMILYBLUES, mi.family_blues, family, -4000, 4000);
  if (familyOthers > 0) list(T1KW_FAMILYOTHERBLUES, mi.family_other_blues, familyOthers, -4000, 4000);
  Keyword(T1KW_BLUESCALE);
  Real(mi.blue_scale, 5);
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_BLUESHIFT);
  Int(Clamp(mi.blue_shift, 0, 100));
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_BLUEFUZZ);
  Int(Clamp(mi.blue_fuzz, 0, 100));
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_MINFEATURE);
  Put("{ 16 16 } ND");
  Line();
  // The counts are those left after cleaning, so no standard width is written when each entry was
  // dropped.
  if (snapH_ > 0) list(T1KW_STDHW, own.stem_snap_h, 1, 0, 1000);
  if (snapV_ > 0) list(T1KW_STDVW, own.stem_snap_v, 1, 0, 1000);
  Keyword(T1KW_FORCEBOLD);
  Token(mi.force_bold ? "true" : "false");
  Keyword(T1KW_DEF);
  Line();
  Keyword(T1KW_PASSWORD);
  Int(9467);
  Keyword(T1KW_DEF);
  Line();
  if (info.unique_id > 0 && !preview) {
    Keyword(T1KW_UNIQUEID);
    Int(info.unique_id);
    Keyword(T1KW_DEF);
    Line();
  }
  // A single snap value would add nothing to the standard width written above, so the list appears
  // from two values on.
  if (snapH_ >= 2) list(T1KW_STEMSNAPH, mi.stem_snap_h, snapH_, -4000, 4000);
  if (snapV_ >= 2) list(T1KW_STEMSNAPV, mi.stem_snap_v, snapV_, -4000, 4000);
}

const char* const* T1OtherSubrsLines(int* count) {
  *count = int(sizeof kOtherSubrs / sizeof kOtherSubrs[0]) - 3;
  // Skips the three comment lines at the head of the array. The count above is reduced by the same
  // three, and the two must change together.
  return kOtherSubrs + 3;
}

void T1ESTREAM::OtherSubrs() {
  selector_ = 2;
  for (const char* line : kOtherSubrs) {
    Put(line);
    Line();
  }
}

bool T1ESTREAM::Terminal() {
  if (error != T1E_OK) return false;
  if (terminal_) {
    // The record points into the writer's own strings, so the callback may read them only while it
    // runs and returns its replacements in blocks of its own.
    T1ETERMINALRECORD record;
    record.clearText = clear_.c_str();
    record.privateText = private_.c_str();
    const int rc = terminal_(&record);
    // The callback's blocks are the writer's from here on.
    const HEAPARRAY<char> newClear(record.newClearText);
    const HEAPARRAY<char> newPrivate(record.newPrivateText);
    // Zero accepts the replacements, and a null one keeps that part as it is. With -1 the write is
    // cancelled; any other result ignores the replacements and goes on with the present text.
    if (rc == 0) {
      if (newClear) clear_ = newClear.get();
      if (newPrivate) private_ = newPrivate.get();
    }
    if (rc == -1) {
      error = T1E_ERR_CANCELLED;
      return false;
    }
  }
  // Output now goes to the file itself. eexec_ is still false at this point, so the clear text is
  // written as it is.
  selector_ = 0;
  PutBytes(reinterpret_cast<const uint8*>(clear_.data()), clear_.size());
  EndSegment();
  StartSegment(kPfbBinary);
  eexec_ = true;
  // Key and hex column start afresh, since the same writer may already have written another font.
  r_ = T1_EEXEC_KEY;
  hexColumn_ = 0;
  // A reader discards these first bytes after decryption, so they have to come before the private
  // text and be encrypted with the starting key.
  PutBytes(T1_LEADING_BYTES, T1_LENIV);
  PutBytes(reinterpret_cast<const uint8*>(private_.data()), private_.size());
  return error == T1E_OK;
}

void T1ESTREAM::Subrs() {
  Keyword(T1KW_SUBRS);
  // The size comes before the entries, so nothing may be added to the list once this method has
  // begun.
  Int(int64(subrs_.size()));
  Token("array");
  Line();
  const char* dup = GetType1Keyword(T1KW_DUP);
  if (!dup) {
    error = T1E_ERR_KEYWORD;
    return;
  }
  for (const T1SUBR& s : subrs_) {
    const int64 number = s.number;
    EntryHead(dup, &number, s.bytes.size());
    // These bytes already carry the charstring encryption from when the list was filled.
    // PutCharString would apply it a second time.
    PutBytes(s.bytes.data(), s.bytes.size());
    PutBytes(reinterpret_cast<const uint8*>(" NP\r"), 4);
  }
  Put("ND");
  Line();
}

// ---------------------------------------------------------------------------
// CharStrings

const ENCODING* T1ESTREAM::SortEncoding(FONT* font) const {
  return (flags_ & T1E_PREVIEW) ? &standard_ : font->encoding.get();
}

std::vector<int32> T1ESTREAM::GlyphOrder(FONT* font) const {
  std::vector<int32> order;
  // The first element is the number of glyph indexes that follow: {3, 0, 36, 37} selects glyphs 0,
  // 36 and 37. The order of the list is kept, and the sorting flag has no effect on it.
  if (subset_) {
    const int32 n = std::max<int32>(0, subset_[0]);
    for (int32 i = 1; i <= n; ++i) order.push_back(subset_[i]);
    return order;
  }
  for (int32 i = 0; i < font->GlyphCount(); ++i) order.push_back(i);
  if (!(flags_ & T1E_SORTED_GLYPHS)) return order;
  const ENCODING* enc = SortEncoding(font);
  struct KEY {
    int group;  // 0 .notdef, 1 space, 2 encoded, 3 others, 4 nameless
    int32 code;
    const char* name;
  };
  std::vector<KEY> keys(order.size());
  // The names of the encoding are indexed once, instead of searching the encoding again for each
  // glyph.
  const ENCODING_INDEX codes(enc);
  for (size_t i = 0; i < order.size(); ++i) {
    const GLYPH* g = font->GetGlyph(order[i]);
    KEY& k = keys[i];
    k.name = g ? g->GetName() : nullptr;
    k.code = 0;
    if (!k.name || !*k.name) {
      k.group = 4;
    } else if (std::strcmp(k.name, ".notdef") == 0) {
      k.group = 0;
    } else if (std::strcmp(k.name, "space") == 0) {
      k.group = 1;
    } else {
      const int32 code = codes.Find(k.name);
      if (code >= 0) {
        k.group = 2;
        k.code = code;
      } else {
        k.group = 3;
      }
    }
  }
  std::vector<size_t> idx(order.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // For example b at code 98, space, A at code 65, .notdef and an unencoded zz.alt come out as
  // .notdef, space, A, b, zz.alt. Glyphs without a name compare as equal, and the stable sort then
  // keeps them in font order.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const KEY& x = keys[a];
    const KEY& y = keys[b];
    if (x.group != y.group) return x.group < y.group;
    if (x.group == 2 && x.code != y.code) return x.code < y.code;
    if (x.group == 2 || x.group == 3) return std::strcmp(x.name, y.name) < 0;
    return false;
  });
  std::vector<int32> sorted;
  // What was sorted are positions in order, so they are turned back into glyph indexes here.
  for (size_t i : idx) sorted.push_back(order[i]);
  return sorted;
}

void T1ESTREAM::CharStrings(FONT* font) {
  const std::vector<int32>& order = order_;
  const bool preview = (flags_ & T1E_PREVIEW) != 0;
  // The stack holds the font dictionary, the name /Private and the private dictionary at this
  // point, so "2 index" fetches the font dictionary to receive /CharStrings. The puts in Trailer
  // depend on this arrangement.
  Int(2);
  Token("index");
  Keyword(T1KW_CHARSTRINGS);
  // This is the room in the dictionary. Glyphs skipped below leave part of it unused, which
  // PostScript allows.
  Int(int64(order.size()));
  Keyword(T1KW_DICT);
  Keyword(T1KW_DUP);
  Keyword(T1KW_BEGIN);
  Line();
  const size_t limit = (flags_ & T1E_NO_GLYPH_LIMIT)
                           ? order.size()
                           : std::min<size_t>(order.size(), size_t(T1E_MAX_GLYPHS));
  // The name literal and the program of the glyph being written, their
  // room kept from glyph to glyph.
  char name[257];
  std::vector<uint8> program;
  for (size_t i = 0; i < limit && error == T1E_OK; ++i) {
    // The callback is asked at every tenth position, skipped glyphs included, to keep its cost
    // low. The positions are reported with 20 added: 20, 30, 40 and so on.
    if (i % 10 == 0 && Cancelled(1, intptr_t(i + 20))) return;
    const int32 g = order[i];
    const GLYPH* glyph = font->GetGlyph(g);
    if (preview && i == 0) {
      NameLiteral(".notdef", name);
      T1CHARSTRING cs(1);
      cs.LeadingBytes();
      cs.Number(0);
      // The first entry of a preview is an empty .notdef, written in place of the first glyph in
      // the order. Its side bearing is 0 and its width half an em, so 1000 units per em give 500.
      cs.Number(RoundInt(font->info.upm / 2.0));
      cs.Command(T1C_HSBW);
      cs.Command(T1C_ENDCHAR);
      program = cs.Take();
    } else {
      if (!glyph) continue;
      // A preview names glyphs by their position in the order and not by their own names. Position
      // 3 takes the name at code 65, which is A in the Adobe standard encoding. Positions without
      // a name there are left out.
      if (NameLiteral(preview ? standard_.GetName(int32(i) + 62) : glyph->GetName(), name) == 0)
        continue;
      // The program arrives unencrypted and the buffer is filled anew for each glyph, so
      // PutCharString is free to change it in place.
      programs_->PlainProgramInto(g, &program);
      if (program.empty()) continue;
    }
    EntryHead(name, nullptr, program.size());
    PutCharString(program.data(), program.size());
    PutBytes(reinterpret_cast<const uint8*>(" ND\r"), 4);
  }
}

void T1ESTREAM::Trailer() {
  // These lines undo the stack built up before: the two ends close CharStrings and Private, and
  // the two puts store them in the font dictionary. definefont then registers the font under its
  // name. The mark stays on the stack for the cleartomark after the zeros.
  for (const char* line : {"end", "end", "readonly put", "put",
                           "dup /FontName get exch definefont pop", "mark currentfile closefile"}) {
    Put(line);
    Line();
  }
  // A reader stops decrypting at closefile, so the zeros and cleartomark have to be written in the
  // clear.
  eexec_ = false;
  if (pfa_) {
    // Ends the last, possibly partly filled, line of hex digits.
    Line();
  } else {
    EndSegment();
    StartSegment(kPfbText);
  }
  // The 512 zeros give a reader that has buffered beyond closefile something harmless to consume.
  // Whatever they leave on the stack is removed by cleartomark.
  for (int i = 0; i < 8; ++i) {
    Put(std::string(64, '0'));
    Line();
  }
  Put("cleartomark");
  Line();
  if (!pfa_) {
    EndSegment();
    if (error == T1E_OK) {
      // The end marker has no length field, so it cannot go through StartSegment.
      file_ += char(kPfbMarker);
      file_ += char(kPfbEnd);
    }
  }
}

// ---------------------------------------------------------------------------
// The file

bool T1ESTREAM::Commit() {
  if (error != T1E_OK) return false;
  if (bytes_) {
    *bytes_ = std::move(file_);
    // A string that has been moved from has unspecified contents, so it is emptied explicitly.
    file_.clear();
    return true;
  }
  std::unique_ptr<ATOMICFILE> own;
  // A file passed in by the caller is only written to here, and committing it remains the caller's
  // task. A file opened from the path belongs to this method, which also commits it.
  ATOMICFILE* file = into_;
  if (!file) {
    if (path_.empty()) {
      error = T1E_ERR_FILE;
      return false;
    }
    own = std::make_unique<ATOMICFILE>(path_);
    file = own.get();
  }
  size_t size = file_.size();
  // A negative limit turns this off. With a limit of 100 and a file of 5000 bytes, 100 bytes are
  // written and the file is then marked as failed with ENOSPC, just as if the disk were full.
  const bool cut = failAfterBytes >= 0 && int64(size) > failAfterBytes;
  if (cut) size = size_t(failAfterBytes);
  bool ok = file->Write(file_.data(), size);
  if (cut) {
    file->Fail(ENOSPC);
    ok = false;
  }
  if (ok && own) ok = own->Commit();
  if (!ok) error = T1E_ERR_FILE;
  return ok;
}
