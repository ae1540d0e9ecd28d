// What the font window's encoding export and CMap import do to a font,
// apart from their dialogs: the number of a new user encoding, the glyph
// order as an encoding, and Unicode values for CID-named glyphs from a CMap.
#pragma once

#include "platform/types.h"

class CMAP;
class ENCODING;
class FONT;

// 1 + the largest number among the registered encodings (1 when none is
// larger than 0).
int32 NextEncodingNumber();

// One slot per glyph in glyph order: glyph i's name, or "_i" for a glyph
// without a name or an empty place in the glyph list. The encoding is
// emptied first; it has exactly as many slots as the font has glyphs.
void BuildGlyphOrderEncoding(const FONT& font, ENCODING* encoding);

// The CID of a glyph name: "cid" followed by decimal digits and nothing
// else, read in decimal (cid34, cid034 and cid00034 are all CID 34). False
// for any other name, and for a number past 65535 (no CMap reaches it).
bool CidOfGlyphName(const char* name, int32* cid);

// Removes every glyph's Unicode values and gives each CID-named glyph the
// value the CMap maps to its CID; of several values of one CID the largest
// wins. Returns the number of glyphs that got a value.
int32 ApplyCMapUnicodes(FONT* font, const CMAP& cmap);
