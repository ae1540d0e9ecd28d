// The Mac printer-font file name of a PostScript font name.
#pragma once

#include <string>

// Walks the name: stops at the first '_', skips every '-'; the first
// character is taken; a capital A-Z after it is always taken and allows two
// more characters; any other character is taken while the allowance (5 at
// the start) lasts. Sample-BoldOblique gives SamplBolObl. '/' and NUL,
// which a damaged style-name table can hold, are dropped, so the result is
// always a plain file name. At most 255 characters.
std::string AbbreviatePSName(const std::string& name);
