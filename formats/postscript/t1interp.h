// The Type 1 charstring interpreter's own records: the operand stack with
// per-master values for multiple-master fonts, the subroutines of a font,
// and the accented-character (seac) data that the dictionary parser turns
// into components once every glyph is known.
//
// Work budget: the interpreter's bounds are stated with the reader
// (t1reader.h: per glyph, per font, subroutine depth).
#pragma once

#include "model/base.h"

constexpr int T1_STACK_SIZE = 24;
constexpr int T1_STACK_MASTERS = 16;

// Error codes of the interpreter (kept in T1STACK::error; any of them drops
// the glyph being read).
enum : int16 {
  T1_ERR_STACK_FULL = 5,     // a 25th operand
  T1_ERR_STACK_EMPTY = 6,    // too few operands
  T1_ERR_SUBR = 7,           // undefined subroutine, calls nested too deeply or a runaway program
  T1_ERR_DIVIDE = 8,         // div by zero
  T1_ERR_OPERATOR = 9,       // an operator code the charstring format does not have
  T1_ERR_BLEND = 16,         // blend argument count is not results x masters
};

// The operand stack. Every operand carries one value per master: a plain
// number holds the same value for all of them, the results of a blend hold
// each master's own. The value of master 0 is the operand itself.
class T1STACK {
 public:
  int32 count = 0;
  int16 error = 0;
  uint16 masters = 1;

  void Reset(int masterCount);
  // 0 when at least n operands are present; else error 6 and 1.
  int Check(int n);
  void Push(int32 v);
  int32 Pop();
  void Drop(int n);
  // The operand at depth d (0 = top), 0 when there is none.
  int32 Peek(int d) const;
  // Master m's value of the operand at depth d.
  int32 MasterValue(int m, int d) const;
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
  uint8* bytes;  // new[]; owned by the reader
  uint32 length;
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
