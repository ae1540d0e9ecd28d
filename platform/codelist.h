// Lists of small codes (0..255) typed as text, such as "1, 3, 5-9": sizes in
// pixels per em, character codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// The distinct codes the text names, ascending; empty when it names none.
// Only the first 2047 characters are read.
std::vector<uint8> ParseCodeList(std::string_view text);
// The reverse: an ascending list of codes as text, runs joined with '-'
// ("3-5, 9"). Code 0 always stands alone.
std::string FormatCodeList(const uint8* codes, size_t count);
