// The PANOSE classification (FONTINFO::panose, the 'OS/2' table's panose):
// ten digits, each a number of its own list. Named here are the digits and
// the values the readers and writers set or compare.
#pragma once

#include "model/base.h"

// The places of the digits.
enum : int {
  kPanoseFamilyKind = 0,
  kPanoseSerifStyle = 1,
  kPanoseWeight = 2,
  kPanoseProportion = 3,
};

// Family kinds.
enum : uint8 {
  kPanoseLatinText = 2,
  kPanoseLatinHandWritten = 3,
  kPanoseLatinDecorative = 4,
  kPanoseLatinSymbol = 5,
};

// Serif styles: 2 (cove) to 10 (rounded) have serifs.
enum : uint8 {
  kPanoseSerifCove = 2,
  kPanoseSerifObtuseCove = 3,
  kPanoseSerifSquareCove = 4,
  kPanoseSerifObtuseSquareCove = 5,
  kPanoseSerifRounded = 10,
};

// Proportions of a Latin text or decorative face.
enum : uint8 {
  kPanoseModern = 3,
  kPanoseEvenWidth = 4,
  kPanoseExpanded = 5,
  kPanoseCondensed = 6,
  kPanoseVeryExpanded = 7,
  kPanoseVeryCondensed = 8,
  kPanoseMonospaced = 9,
};

// The spacing of a hand-written or symbol face (the same digit) when it is
// monospaced.
enum : uint8 { kPanoseSpacingMonospaced = 3 };
