/*
 * Splits PostScript text into tokens with a table of state functions and reads strings and nested
 * number arrays from the same input. NextToken runs the states until one answers a negative
 * number, which is the token type. Everything shares one read position, so token reading, skipping
 * and string reading can be mixed, each going on where the last one stopped. SetInput must come
 * first; it keeps the caller's buffer without copying it, so the buffer must outlive the reading.
 */
#include "converter/formats/pstokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace cvt {

namespace {

// The values index PS_STATES::kTable, so both must keep the same order.
enum STATE {
  kInit = 0,
  kExit = 1,
  kFirst = 2,
  kToken = 3,
  kNumber = 4,  // kept in the table; nothing leads to it
  kComment = 5,
  kNumber1st = 6,
  kRadix = 7,
  kReal3 = 8,
  kReal4 = 9,
  kReal5 = 10,
};

bool IsWhite(uint8 c) { return PsCharClass(c) & PS_CLASS_WHITE; }
bool IsDelimiter(uint8 c) { return PsCharClass(c) & PS_CLASS_DELIMITER; }
bool IsDigit(uint8 c) { return PsCharClass(c) & PS_CLASS_DIGIT; }
bool IsSpecial(uint8 c) { return PsCharClass(c) & PS_CLASS_SPECIAL; }

}  // namespace

// std::from_chars ignores the locale but does not accept a leading '+', which is therefore passed
// over: "+12.5" gives 12.5. Text that is no number gives 0.
double PsToDouble(const char* text) {
  const char* p = text;
  if (*p == '+') p++;
  double v = 0;
  std::from_chars(p, p + std::strlen(p), v);
  return v;
}

// Classes are bits and can overlap: a line feed is both white and end of line. '%' is not a
// delimiter, so the states test for it separately.
uint16 PsCharClass(uint8 c) {
  switch (c) {
    case 0:
    case '\t':
    case ' ':
      return PS_CLASS_WHITE;
    case '\n':
    case '\f':
    case '\r':
      return PS_CLASS_WHITE | PS_CLASS_EOL;
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
      return PS_CLASS_DELIMITER | PS_CLASS_SPECIAL;
    case '#':
    case '+':
    case '-':
    case '.':
      return PS_CLASS_SPECIAL;
    case '%':
      return PS_CLASS_SPECIAL | PS_CLASS_COMMENT;
    default:
      break;
  }
  if (c >= '0' && c <= '9') return PS_CLASS_DIGIT | PS_CLASS_ALNUM;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return PS_CLASS_ALNUM;
  return 0;
}

// The states: each answers the next state, or a token type (negative).
struct PS_STATES {
  using FN = int (*)(PS_TOKENIZER&);

  // Stores and moves to next; a full buffer ends the token.
  static int StoreTo(PS_TOKENIZER& t, int next) { return t.Store() ? next : kExit; }

  // Delimiter is the starting type; states that recognise a name or number replace it.
  static int Init(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_DELIMITER;
    t.tokenLength_ = 0;
    return kFirst;
  }
  // An empty token before the end of the input comes from a comment standing alone and is answered
  // as a delimiter with empty text. A comment straight after a name, as in abc%x, still gives the
  // name abc.
  static int Exit(PS_TOKENIZER& t) {
    t.token_[std::min(t.tokenLength_, t.capacity_ - 1)] = 0;
    if (t.type_ == PS_TOKEN_TOO_LONG) return PS_TOKEN_TOO_LONG;
    if (t.tokenLength_ == 0 && t.AtEnd()) return PS_TOKEN_END;
    return t.type_;
  }
  static int First(PS_TOKENIZER& t) {
    // Set again for each white character passed over, so it ends up on the token's first
    // character.
    t.tokenStart_ = t.pos_;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsWhite(c)) {
      t.pos_++;
      return kFirst;
    }
    // The slash is stored as part of the name, so /Private is one token.
    if (c == '/') return StoreTo(t, kToken);
    if (IsDelimiter(c) || c == '#') return StoreTo(t, kExit);
    if (c == '%') return kComment;
    if (c == '+' || c == '-') return StoreTo(t, kNumber1st);
    if (c == '.') return StoreTo(t, kReal3);
    if (IsDigit(c)) return StoreTo(t, kNumber1st);
    return StoreTo(t, kToken);
  }
  // A delimiter is left for the next call, but one white character is consumed. Exactly one
  // matters in Type 1 programs, where binary data begins right after the blank that follows RD.
  static int Token(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NAME;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsDelimiter(c)) return kExit;
    if (c == '%') return kComment;
    if (IsWhite(c)) {
      t.pos_++;
      return kExit;
    }
    return StoreTo(t, kToken);
  }
  // Reads on as a number until a character rules that out: 12 stays a number, 16#FF goes on in
  // Radix, and 12abc turns into a name with the digits already stored.
  static int Number1st(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NUMBER;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsDelimiter(c)) return kExit;
    if (c == '#') return StoreTo(t, kRadix);
    if (c == '%') return kComment;
    if (c == '+' || c == '-') return StoreTo(t, kToken);
    if (c == '.') return StoreTo(t, kReal3);
    if (IsDigit(c)) return StoreTo(t, kNumber1st);
    // An exponent after the digits, as in 1e5.
    if ((c == 'e' || c == 'E') && t.tokenLength_ > 0 && IsDigit(uint8(t.token_[t.tokenLength_ - 1])))
      return StoreTo(t, kReal4);
    if (IsWhite(c)) {
      t.pos_++;
      return kExit;
    }
    return StoreTo(t, kToken);
  }
  // White space is left unread here; First passes over it on the next call.
  static int Radix(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NUMBER;
    if (t.AtEnd()) return kExit;
    if (PsCharClass(t.Peek()) & PS_CLASS_ALNUM) return StoreTo(t, kRadix);
    return kExit;
  }
  // Digits after the point. A second point turns the text into a name, so 1.2.3 is one name token.
  static int Real3(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NUMBER;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsDigit(c)) return StoreTo(t, kReal3);
    if (c == '#') return StoreTo(t, kRadix);
    if (c == '%') return kComment;
    if (c == '+' || c == '-' || c == '.') return StoreTo(t, kToken);
    if (IsDelimiter(c) || IsSpecial(c)) return kExit;
    if (c == 'e' || c == 'E') return StoreTo(t, kReal4);
    if (IsWhite(c)) {
      t.pos_++;
      return kExit;
    }
    return StoreTo(t, kToken);
  }
  static int Real4(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NUMBER;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsDigit(c) || c == '+' || c == '-') return StoreTo(t, kReal5);
    if (c == '#' || c == '.') return StoreTo(t, kToken);
    if (IsDelimiter(c)) return kExit;
    if (c == '%') return kComment;
    if (IsWhite(c)) {
      t.pos_++;
      return kExit;
    }
    return kExit;
  }
  // Digits of the exponent. A letter ends the number without being consumed, so 1e5x gives 1e5 and
  // then x.
  static int Real5(PS_TOKENIZER& t) {
    t.type_ = PS_TOKEN_NUMBER;
    if (t.AtEnd()) return kExit;
    const uint8 c = t.Peek();
    if (IsDigit(c)) return StoreTo(t, kReal5);
    if (c == '#') return StoreTo(t, kRadix);
    if (c == '%') return kComment;
    if (c == '+' || c == '-' || c == '.') return StoreTo(t, kToken);
    if (IsDelimiter(c)) return kExit;
    if (IsWhite(c)) {
      t.pos_++;
      return kExit;
    }
    return kExit;
  }
  static int Comment(PS_TOKENIZER& t) {
    while (!t.AtEnd()) {
      const uint8 c = t.input_[t.pos_++];
      // With CR LF the comment ends after the CR, and First passes over the LF as white space.
      if (PsCharClass(c) & PS_CLASS_EOL) break;
    }
    return kExit;
  }

  // In the order of STATE; the null entry stands for kNumber.
  static constexpr FN kTable[] = {Init, Exit, First, Token, nullptr, Comment,
                                  Number1st, Radix, Real3, Real4, Real5};
};

void PS_TOKENIZER::SetInput(const uint8* buffer, uint32 length, uint32 start, uint32 capacity) {
  input_ = buffer;
  end_ = length;
  // A start beyond the length gives an input that is already at its end. The capacity of at least
  // 2 leaves room for one character and the closing zero.
  pos_ = std::min(start, length);
  capacity_ = std::max<uint32>(capacity, 2);
  tokenLength_ = 0;
  tokenStart_ = pos_;
  type_ = PS_TOKEN_DELIMITER;
}

bool PS_TOKENIZER::Store() {
  // One place is kept for the closing zero, so a capacity of 4 holds 3 characters. The character
  // that does not fit stays unread, and the next token begins with it.
  if (tokenLength_ + 1 >= capacity_) {
    type_ = PS_TOKEN_TOO_LONG;
    return false;
  }
  token_[tokenLength_++] = char(input_[pos_++]);
  return true;
}

// token must have room for the capacity given to SetInput.
int16 PS_TOKENIZER::NextToken(char* token) {
  token_ = token;
  int state = kInit;
  for (;;) {
    const int next = PS_STATES::kTable[state](*this);
    if (next < 0) return int16(next);
    // Exit always answers a type; the other states answer a state.
    state = next;
  }
}

bool PS_TOKENIZER::Skip(uint32 n) {
  // Landing exactly on the end also fails: with 10 bytes and position 4, 5 can be skipped but 6
  // cannot. On failure the position stays.
  if (uint64(pos_) + n >= end_) return false;
  pos_ += n;
  return true;
}

namespace {

bool IsOctal(uint8 c) { return c >= '0' && c <= '7'; }

}  // namespace

// Expects the position just after the opening character, hence the depth of 1, and on success
// leaves it on the closing one. Balanced inner pairs are kept: a(b)c) gives a(b)c. Answers -1 when
// the input ends first or more than max characters would be stored; out then holds what was read
// so far.
int PS_TOKENIZER::ReadString(std::string* out, char open, char close, size_t max) {
  if (out) out->clear();
  int depth = 1;
  size_t stored = 0;
  auto put = [&](uint8 c) {
    if (++stored > max) return false;
    if (out) out->push_back(char(c));
    return true;
  };
  while (pos_ < end_) {
    uint8 c = input_[pos_];
    if (c == uint8(close)) {
      if (--depth == 0) return 0;
    } else if (c == uint8(open)) {
      depth++;
    } else if (c == '\\') {
      pos_++;
      if (pos_ >= end_) return -1;
      c = input_[pos_];
      uint8 value;
      switch (c) {
        case 'b': value = '\b'; break;
        case 'f': value = '\f'; break;
        case 'n': value = '\n'; break;
        case 'r': value = '\r'; break;
        case 't': value = '\t'; break;
        // A backslash before a line end joins the lines: neither is stored, and CR LF counts as
        // one line end.
        case '\n':
          pos_++;
          continue;
        case '\r':
          pos_++;
          if (pos_ < end_ && input_[pos_] == '\n') pos_++;
          continue;
        default:
          if (IsOctal(c)) {
            int v = 0;
            // Takes one to three digits, so \101 gives 65, the letter A. The loop has already
            // moved past them, hence no further step before going on.
            for (int i = 0; i < 3 && pos_ < end_ && IsOctal(input_[pos_]); i++) v = v * 8 + (input_[pos_++] - '0');
            if (!put(uint8(v))) return -1;
            continue;
          }
          // Any other escaped character stands for itself, so \( is stored without changing the
          // depth.
          value = c;
          break;
      }
      if (!put(value)) return -1;
      pos_++;
      continue;
    }
    if (!put(c)) return -1;
    pos_++;
  }
  return -1;
}

int PS_TOKENIZER::SkipGroup(char open, char close) {
  return ReadString(nullptr, open, close, SIZE_MAX);
}

// Appends the numbers of all levels to values in reading order, without clearing it first.
// counters gets, for each level, the largest element count of a group there, an inner group
// counting as one element: [[1 2][3 4 5]] gives 2 and 3. The first token other than a comment must
// open a group.
bool PS_TOKENIZER::ReadNumberArray(std::vector<double>* values, int32 counters[kMaxLevels],
                                   size_t maxValues) {
  std::fill(counters, counters + kMaxLevels, 0);
  std::vector<char> token(capacity_);
  int32 elements[kMaxLevels] = {};
  int level = -1;
  for (;;) {
    const int16 type = NextToken(token.data());
    if (type == PS_TOKEN_END || type == PS_TOKEN_TOO_LONG) return false;
    if (type == PS_TOKEN_DELIMITER && token[0] == 0) continue;  // a comment
    const bool opens = type == PS_TOKEN_DELIMITER && (token[0] == '[' || token[0] == '{');
    const bool closes = type == PS_TOKEN_DELIMITER && (token[0] == ']' || token[0] == '}');
    if (level < 0) {
      if (!opens) return false;
      level = 0;
      elements[0] = 0;
      continue;
    }
    if (opens) {
      if (level + 1 >= kMaxLevels) return false;
      elements[level]++;
      elements[++level] = 0;
    } else if (closes) {
      counters[level] = std::max(counters[level], elements[level]);
      // Closing the outermost group ends the reading, with the position just after it.
      if (level-- == 0) return true;
    } else {
      if (values->size() >= maxValues) return false;
      values->push_back(PsToDouble(token.data()));
      elements[level]++;
    }
  }
}

}  // namespace cvt
