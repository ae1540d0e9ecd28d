// The Type 1 charstring interpreter's own records: the operand stack with
// per-master values for multiple-master fonts, the subroutines of a font,
// and the accented-character (seac) data that the dictionary parser turns
// into components once every glyph is known.
//
// Work budget: the interpreter's bounds are stated with the reader
// (t1reader.h: per glyph, per font, subroutine depth).
#pragma once

#include <vector>

#include "model/base.h"

constexpr int T1_STACK_SIZE = 24;
constexpr int T1_STACK_MASTERS = 16;

// T1_ERRORS: the one error table of the Type 1 reader (T1ISTREAM::error,
// t1reader.h) and its charstring interpreter (T1STACK::error). An
// interpreter error drops the glyph being read; a reader error ends the
// read. T1_END_OF_CHARSTRINGS is the reader's normal end.
#define T1_ERRORS(X)                                                                        \
  X(T1_OK, 0, "no error")                                                                   \
  X(T1_ERR_BOOLEAN, 3, "a boolean was expected")                                            \
  X(T1_ERR_STACK_FULL, 5, "a charstring pushes more than 24 operands")                      \
  X(T1_ERR_STACK_EMPTY, 6, "a charstring operator has too few operands")                    \
  X(T1_ERR_SUBR, 7,                                                                         \
    "a charstring calls an undefined subroutine, nests calls too deeply or runs too long")  \
  X(T1_ERR_DIVIDE, 8, "a charstring divides by zero")                                       \
  X(T1_ERR_OPERATOR, 9, "a charstring holds an operator code the format does not have")     \
  X(T1_END_OF_CHARSTRINGS, 10, "the CharStrings dictionary is complete")                    \
  X(T1_ERR_CODE, 12, "an encoding code at or above the number of code slots")               \
  X(T1_ERR_MAP_PAIRS, 14, "a design map entry is no (design, normalised) pair")             \
  X(T1_ERR_NO_AXES, 15, "a design map comes before the design positions")                   \
  X(T1_ERR_BLEND, 16, "blended values are not one per master")                              \
  X(T1_ERR_BRACKET, 17, "\"[\" was expected")                                               \
  X(T1_ERR_BAD_FONT, 18, "a value the font model cannot hold")                              \
  X(T1_ERR_HEX, 22, "an 8-bit byte inside hexadecimal eexec data")                          \
  X(T1_ERR_MM_REFUSED, 23, "multiple-master data where the caller refuses it")              \
  X(T1_ERR_DESIGN, 24, "a design position with a fractional part (an intermediate master)") \
  X(T1_ERR_CANCELLED, 100, "the read was cancelled")

enum : int16 {
#define T1_ERROR_ENUM(name, code, text) name = code,
  T1_ERRORS(T1_ERROR_ENUM)
#undef T1_ERROR_ENUM
};

// The text of a code of T1_ERRORS ("unknown error" for others).
const char* T1ErrorText(int code);

// The operand stack. Every operand carries one value per master: a plain
// number holds the same value for all of them, the results of a blend hold
// each master's own. The value of master 0 is the operand itself. Masters
// past the stack's own count always hold master 0's value, so only the
// first `masters` values are stored.
class T1STACK {
 public:
  int32 count = 0;
  int16 error = 0;
  uint16 masters = 1;

  void Reset(int masterCount);
  // 0 when at least n operands are present; else T1_ERR_STACK_EMPTY and 1.
  int Check(int n);
  void Push(int32 v) {
    if (count >= T1_STACK_SIZE) {
      error = T1_ERR_STACK_FULL;
      return;
    }
    int32* values = value_[count];
    values[0] = v;
    for (int m = 1; m < masters; ++m) values[m] = v;
    ++count;
  }
  int32 Pop();
  void Drop(int n);
  // The operand at depth d (0 = top), 0 when there is none.
  int32 Peek(int d) const;
  // Master m's value of the operand at depth d, 0 when there is none.
  int32 MasterValue(int m, int d) const {
    if (d < 0 || d >= count || m < 0 || m >= T1_STACK_MASTERS) return 0;
    return value_[count - 1 - d][m < masters ? m : 0];
  }
  // The operands from position `first` (0 = bottom) up, each a row of
  // per-master values.
  const int32 (*Rows(int first) const)[T1_STACK_MASTERS] { return value_ + first; }
  // Removes the n top operands together with their per-master values.
  void DropBlended(int n);
  // The blend OtherSubr for n results: pops the argument count (which must
  // be n x masters), then replaces the n bases and their deltas by n
  // operands with one value per master.
  void Blend(int n);

 private:
  int32 value_[T1_STACK_SIZE][T1_STACK_MASTERS] = {};
};

// One subroutine of the font, decrypted.
struct SUBRENTRY {
  uint16 number;
  std::vector<uint8> bytes;
};

// The accented-character data of one glyph: base and accent codes, the
// accent's offset and side bearing, and the glyph's own side bearing, per
// master.
struct T1SEACRECORD {
  int32 used;  // 1: the glyph is an accented composite
  int16 bchar;
  int16 achar;
  int16 adx[T1_STACK_MASTERS];
  int16 ady[T1_STACK_MASTERS];
  int16 asb[T1_STACK_MASTERS];
  int16 sbx[T1_STACK_MASTERS];
};
