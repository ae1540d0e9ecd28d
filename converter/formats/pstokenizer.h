// PS_TOKENIZER: the converter's PostScript tokenizer over an in-memory
// buffer, for the clear text and the decrypted private part of Type 1 fonts
// (t1program.h). A table-driven state machine: each state looks at the next
// character and answers the next state, and a token is complete when a state
// answers a token type.
//
// It is not the shared stream tokenizer of formats/postscript/psstream.h:
// the font program needs the byte position of every token (to replace the
// encoding and the font name in place), strings and groups read on demand
// after their opening delimiter, and a token that does not fit the buffer
// reported as such rather than cut.
//
// Work budget, linear in the input: every character is looked at once by
// NextToken, ReadString, SkipGroup or Skip; ReadNumberArray nests at most
// kMaxLevels deep and stores at most the caller's room.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace cvt {

// Token types; bit 15 marks a finished token.
enum : int16 {
  PS_TOKEN_END = -1,       // input exhausted, nothing collected
  PS_TOKEN_DELIMITER = -2, // ( ) < > [ ] { } # or the empty token of a comment
  PS_TOKEN_NUMBER = -3,    // integer, real or radix number
  PS_TOKEN_NAME = -4,      // name, literal names with their "/"
  PS_TOKEN_TOO_LONG = -10, // the token did not fit the buffer
};

class PS_TOKENIZER {
 public:
  static constexpr int kMaxLevels = 16;

  // The input: length bytes from buffer (kept by the caller), read from
  // start; tokens take at most capacity - 1 characters and a zero.
  void SetInput(const uint8* buffer, uint32 length, uint32 start, uint32 capacity);
  // Builds the next token into token (capacity bytes) and answers its type.
  int16 NextToken(char* token);
  // Input position of the current token's first character.
  uint32 TokenStart() const { return tokenStart_; }
  const uint8* CurrentPointer() const { return input_ + pos_; }
  uint32 Position() const { return pos_; }
  uint32 Length() const { return end_; }
  // Advances n bytes; false (without moving) when that would reach or pass
  // the end.
  bool Skip(uint32 n);
  // The body of a string whose opening character was the last token: 0 with
  // the input on the closing character, -1 at the end of input or when the
  // body has more than max characters.
  int ReadString(std::string* out, char open, char close, size_t max);
  // The same scan storing nothing: 0 on the closing character, -1 at the end.
  int SkipGroup(char open, char close);
  // A possibly nested array of numbers from "[" or "{" to its closing
  // bracket. counters[level] is the largest number of entries an array of
  // that level held. False at the end of input, for a token that is too
  // long, for nesting beyond kMaxLevels or more than maxValues numbers.
  bool ReadNumberArray(std::vector<double>* values, int32 counters[kMaxLevels], size_t maxValues);

  // The capacity given to SetInput.
  uint32 Capacity() const { return capacity_; }

 private:
  friend struct PS_STATES;
  bool AtEnd() const { return pos_ >= end_; }
  uint8 Peek() const { return input_[pos_]; }
  // Stores the current character; false when the token is full (then the
  // type is set to -10).
  bool Store();

  const uint8* input_ = nullptr;
  uint32 end_ = 0;
  uint32 pos_ = 0;
  uint32 capacity_ = 1000;
  char* token_ = nullptr;
  uint32 tokenLength_ = 0;
  int16 type_ = PS_TOKEN_DELIMITER;
  uint32 tokenStart_ = 0;
};

// Character classes of the tokenizer (codes 128-255 are regular).
enum : uint16 {
  PS_CLASS_WHITE = 1,
  PS_CLASS_EOL = 2,
  PS_CLASS_DELIMITER = 4,
  PS_CLASS_SPECIAL = 8,
  PS_CLASS_COMMENT = 16,
  PS_CLASS_DIGIT = 32,
  PS_CLASS_ALNUM = 64,
};
uint16 PsCharClass(uint8 c);
// A number token as a double, independent of the locale (0 when it does
// not read).
double PsToDouble(const char* text);

}  // namespace cvt
