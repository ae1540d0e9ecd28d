// Whole numbers typed into fields: the scanning rules of the dialogs' data
// exchange, which never complain (a text that is no number leaves the value
// as it was).
#pragma once

#include <string_view>

#include "platform/types.h"

// True, with the value, when the text is a signed decimal number with only
// blanks and tabs around it. "0" forms are accepted only when the number's
// first character is '0' (so "-0" is refused). Values beyond 32 bits are
// held at the nearest 32-bit limit, as a 32-bit converter does.
bool ScanTextInt(std::string_view text, int32* value);
// The same for unsigned numbers; a leading '-' is refused.
bool ScanTextUInt(std::string_view text, uint32* value);

// The string ids of the refusal texts of the dialogs' fields (each program
// holds the texts in its own table).
constexpr uint32 kPromptParseInt = 61712;       // "Please enter an integer."
constexpr uint32 kPromptParseReal = 61713;      // "Please enter a number."
constexpr uint32 kPromptIntRange = 61714;       // "Please enter an integer between %1 and %2."
constexpr uint32 kPromptRealRange = 61715;      // "Please enter a number between %1 and %2."
constexpr uint32 kPromptStringSize = 61716;     // "Please enter no more than %1 characters."
constexpr uint32 kPromptParseUInt = 61719;      // "Please enter a positive integer."
