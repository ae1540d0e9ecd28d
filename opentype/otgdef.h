// The 'mort' table of the "MORT" feature and the GDEF glyph sets, read and
// built.
#pragma once

#include "model/otdata.h"

// A 'mort' table of the single substitutions of the "MORT" feature, or
// nothing.
std::vector<uint8> BuildMort(OT_DATA* data);

// Reads the attached 'mort' table written by BuildMort into a "MORT"
// feature; 0, 1 when the table has another shape (nothing added), or a
// negative code for a table shorter than its count says. The count is
// checked against the table's size before an entry is read, so the work
// is linear in the size.
int ReadMort(OT_DATA* data, FONT* font);

// Reads the mark attachment classes and mark glyph sets of a GDEF table
// (opentype/otgdef.cpp); 0 or the code that stopped it.
int ReadGdefSets(OT_DATA* data, const uint8* bytes, uint32 length, FONT* font);
