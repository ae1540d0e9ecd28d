// The PostScript tokenizer (see psstream.h).
#include "formats/postscript/psstream.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Longest string text that ReadToken stores; with the terminating zero it exactly fills the
// 512-byte buffer of FindToken.
constexpr int32 kStringLimit = 511;

// Everything below 33 ends a word, which covers blanks, control characters and EOF (-1). Bytes
// above 127 arrive from peek() as 128 to 255 and so count as word characters.
bool IsDelimiter(int c) {
  return c < 33 || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
         c == '{' || c == '}' || c == '/' || c == '%';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The range tests come before the cast because converting a double outside the int32 range is
// undefined in C++. So 3e9 gives 2147483647, -7.9 gives -7 and NaN gives 0.
int32 ToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32>(v);  // truncates toward zero
}

// Collects characters into a caller's buffer, dropping what does not fit.
struct Sink {
  // Must have room for limit + 1 bytes, since End writes the zero after the last stored character.
  char* buffer;
  int32 limit;  // characters that may be stored
  int32 n = 0;
  void Put(char c) {
    if (n < limit) buffer[n++] = c;
  }
  void End() {
    if (buffer) buffer[n] = 0;
  }
};

// Digits with an optional leading minus; a lone "-" is refused here and by IsReal, so Classify
// makes it a name.
bool IsInteger(const char* w) {
  if (*w == '-') ++w;
  if (!*w) return false;
  for (; *w; ++w)
    if (!IsDigit(*w)) return false;
  return true;
}

// Accepts "1.", ".5" and "-2e-3": at least one digit before the exponent mark, at most one dot,
// and at least one digit after the mark. Classify tries IsInteger first, so plain integers do not
// get this far.
bool IsReal(const char* w) {
  if (*w == '-') ++w;
  int digits = 0, dots = 0;
  for (; *w && *w != 'e' && *w != 'E'; ++w) {
    if (IsDigit(*w))
      ++digits;
    else if (*w == '.' && dots == 0)
      ++dots;
    else
      return false;
  }
  if (digits == 0) return false;
  if (!*w) return true;
  ++w;  // the exponent mark
  if (*w == '-') ++w;
  if (!*w) return false;
  for (; *w; ++w)
    if (!IsDigit(*w)) return false;
  return true;
}

}  // namespace

// Folds only A to Z, whatever the locale. A text that is a prefix of the other fails, because its
// zero is compared with a letter.
bool PsEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

ipsstream::ipsstream(std::streambuf* buffer) : std::istream(buffer) {}

ipsstream::ipsstream(const char* path, std::ios::openmode mode) : std::istream(nullptr) {
  // The base starts without a buffer because file_ is constructed after it. Attaching the buffer
  // here also clears the error state that the null buffer caused; after a failed open ReadToken
  // returns PST_EOF.
  if (path && file_.open(path, mode | std::ios::in))
    rdbuf(&file_);
  else
    setstate(std::ios::failbit);
}

ipsstream::~ipsstream() = default;

int32 ipsstream::KeywordIndex(const char*) const { return -1; }

// Skips blanks, then stores characters up to the next delimiter, which stays unread for the next
// token. Returns the stored length, which is 0 when a delimiter follows at once.
int32 ipsstream::ReadWord(char* buffer, int32 size, bool crossLines) {
  Sink out{buffer, size > 0 ? size - 1 : 0};
  int c;
  // Leading blanks; a structuring comment's keyword stays on its own line.
  while ((c = peek()) != EOF && c < 33) {
    if (!crossLines && (c == '\n' || c == '\r')) break;
    get();
  }
  // Characters past the buffer belong to the same word: read and dropped.
  while ((c = peek()) != EOF && !IsDelimiter(c)) out.Put(static_cast<char>(get()));
  // Peeking again at the end of input sets failbit. It is cleared so that the last word still
  // counts as a good token; the next ReadToken then meets the end itself.
  if (c == EOF && !bad()) clear(rdstate() & ~std::ios::failbit);
  out.End();
  return out.n;
}

// Sets intvalue and realvalue for numbers only; a name leaves the values of the previous number in
// place.
int32 ipsstream::Classify(const char* w) {
  if (IsInteger(w)) {
    errno = 0;
    const double v = std::strtod(w, nullptr);
    realvalue = v;
    intvalue = ToInt32(v);
    return PST_INTEGER;
  }
  if (IsReal(w)) {
    const double v = std::strtod(w, nullptr);
    realvalue = v;
    intvalue = ToInt32(v);
    return PST_REAL;
  }
  // Radix numbers: 8#17 has base 8 and gives 1 * 8 + 7 = 15. Both sides of the single # need at
  // least one digit, otherwise the word is a name.
  const char* hash = std::strchr(w, '#');
  if (hash && hash != w && hash[1]) {
    bool ok = std::strchr(hash + 1, '#') == nullptr;
    for (const char* p = w; ok && *p; ++p)
      if (p != hash && !IsDigit(*p)) ok = false;
    if (ok) {
      int64 base = 0;
      // Stopping once base exceeds 26 keeps a long run of digits from overflowing; the range test
      // below refuses it anyway.
      for (const char* p = w; p < hash && base <= 26; ++p) base = base * 10 + (*p - '0');
      if (base < 2 || base > 26) return PST_EOF;
      // Wraps like the 32-bit sum it is.
      uint32 v = 0;
      for (const char* p = hash + 1; *p; ++p) v = v * static_cast<uint32>(base) + static_cast<uint32>(*p - '0');
      intvalue = static_cast<int32>(v);
      realvalue = intvalue;
      return PST_INTEGER;
    }
  }
  return PST_NAME;
}

// The first character selects the kind. The buffer is emptied first, so brackets, braces and the
// end of input come with an empty text.
int32 ipsstream::ReadToken(char* buffer, int32 size) {
  if (buffer && size > 0) buffer[0] = 0;
  if (!buffer || size <= 0 || !rdbuf() || fail()) return PST_EOF;
  int c;
  while ((c = get()) != EOF && c < 33) {
  }
  if (c == EOF) return PST_EOF;
  Sink out{buffer, size - 1};
  switch (c) {
    case '%': {
      if (peek() == '%') {
        get();
        // Only the keyword is taken: "%%Pages: 3" gives PST_DSC with "Pages:", and the 3 follows
        // as an integer token of its own.
        ReadWord(buffer, size, false);
        return PST_DSC;
      }
      // The text ends at the first control character; the rest of the
      // line is part of the comment all the same and is dropped.
      bool stored = true;
      c = peek();
      if (c != EOF && c != '\n' && c != '\r') {
        get();
        if (c < 32) stored = false;
        else out.Put(static_cast<char>(c));
        while ((c = peek()) == ' ' || c == '\t') get();
        while ((c = peek()) != EOF && c != '\n' && c != '\r' && c != '\f') {
          get();
          if (c < 32) stored = false;
          if (stored) out.Put(static_cast<char>(c));
        }
      }
      clear(rdstate() & ~std::ios::failbit);
      out.End();
      return PST_COMMENT;
    }
    case '(': {
      out.limit = size - 1 < kStringLimit ? size - 1 : kStringLimit;
      // The opening parenthesis is already consumed, so depth counts only nested ones: in
      // "(a(b)c)" the first ")" brings depth back to 0 and the second ends the string.
      int depth = 0;
      while ((c = get()) != EOF) {
        if (c == '\\') {
          // An escaped character (\( and \) above all) is kept as written
          // and does not count as a parenthesis.
          out.Put('\\');
          c = get();
          if (c == EOF) break;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')') {
          if (depth == 0) break;
          --depth;
        }
        // Raw line breaks are stored as two-character escapes, so the text stays on one line; each
        // takes two places of the limit.
        if (c == '\n') {
          out.Put('\\');
          out.Put('n');
        } else if (c == '\r') {
          out.Put('\\');
          out.Put('r');
        } else {
          out.Put(static_cast<char>(c));
        }
      }
      // An unterminated string is still handed out. With failbit left set, the caller would see a
      // failed stream together with a valid token.
      clear(rdstate() & ~std::ios::failbit);
      out.End();
      return PST_STRING;
    }
    case '/':
      ReadWord(buffer, size, true);
      return PST_LITERAL;
    case '<':
      while ((c = get()) != EOF && c != '>')
        if (IsHexDigit(c)) out.Put(static_cast<char>(c));
      clear(rdstate() & ~std::ios::failbit);
      out.End();
      return PST_HEX;
    case '>':
    case ']':
      return PST_CLOSE;
    case '[':
      return PST_ARRAYSTART;
    case '{':
      return PST_PROCSTART;
    case '}':
      return PST_PROCEND;
    case ')':
      // A stray closing parenthesis; handed out as a name so reading moves on.
      out.Put(')');
      out.End();
      return PST_NAME;
    default:
      // The first character belongs to the word. Every delimiter has its own case above, so
      // ReadWord consumes at least this character and reading advances.
      unget();
      ReadWord(buffer, size, true);
      return Classify(buffer);
  }
}

int32 ipsstream::SkipTo(const char* text) {
  const size_t len = text ? std::strlen(text) : 0;
  if (len == 0) return 1;
  if (!rdbuf() || fail()) return 0;
  // Knuth-Morris-Pratt, so a partial match never hides one that overlaps it.
  std::vector<size_t> back(len, 0);
  // back[i] is the length of the longest proper prefix of text that also ends at i. For "aab" it
  // is 0, 1, 0: in "aaab" the third a drops k from 2 to 1, matches again, and b completes the text
  // at offset 1.
  for (size_t i = 1, k = 0; i < len; ++i) {
    while (k > 0 && text[i] != text[k]) k = back[k - 1];
    if (text[i] == text[k]) ++k;
    back[i] = k;
  }
  const std::streampos start = tellg();
  std::streamoff read = 0;
  size_t k = 0;
  int c;
  while ((c = get()) != EOF) {
    ++read;
    while (k > 0 && static_cast<char>(c) != text[k]) k = back[k - 1];
    // get() returns 0 to 255 while char may be signed; the cast lets bytes above 127 match.
    if (static_cast<char>(c) == text[k]) ++k;
    if (k == len) {
      if (start != std::streampos(-1)) {
        seekg(start + read - static_cast<std::streamoff>(len));
      } else {
        // A buffer that cannot tell its position is stepped back one character at a time; the
        // good() below reports whether that worked.
        for (size_t i = 0; i < len; ++i) unget();
      }
      return good() ? 1 : 0;
    }
  }
  return 0;
}

int32 ipsstream::FindToken(int32 mask, const char* text) {
  char buffer[512];
  for (;;) {
    const int32 type = ReadToken(buffer, sizeof buffer);
    if (type == PST_EOF) return 0;
    // PST_NAME is 0 and has no bit to test, so names are found only with a mask of 0 and cannot be
    // combined with other kinds.
    const bool kind = mask == 0 ? type == PST_NAME : (type & mask) != 0;
    if (kind && PsEqualNoCase(buffer, text ? text : "")) return 1;
  }
}
