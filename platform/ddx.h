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
