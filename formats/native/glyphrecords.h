// The glyph records of a QGF file: the slot records (2006 for an empty slot,
// 2001 for a glyph stream), the extension records that carry what the glyph
// stream does not, and the old-form glyph groups (1236/1239 .. 1231) of older
// files and of a second font.
//
// Work budget: every record is read or skipped once, and what it makes
// (nodes, hints, components, pairs) is counted by the bytes that carry it.
#pragma once

#include <memory>

#include "model/base.h"

class GLYPH;
class TAGSTREAMI;
class TAGSTREAMO;

namespace qgf {

// True for the tags of the extension records of the current glyph.
bool IsGlyphExtension(int32 tag);

// Writes the glyph stream record 2001 and the glyph's extension records in
// their order. A glyph shown with its mask swapped in is written with its
// outline in the stream and its mask in 2009, and swapped again afterwards.
// 1 when everything was written.
int WriteGlyphRecords(TAGSTREAMO& out, GLYPH* glyph);

// Composes an old-form glyph group (opened by tag) in the stream's
// composition buffer and writes it at once.
int WriteOldGlyphGroup(TAGSTREAMO& out, int32 openTag, GLYPH* glyph);

// Reads record 2001 of length n: a new glyph filled from its glyph stream
// goes to glyph (also on failure). 1 on success.
int ReadGlyphStream(TAGSTREAMI& in, uint32 n, std::unique_ptr<GLYPH>& glyph);

// Reads one extension record of length n into the current glyph; a glyph of
// null fails. 1 on success.
int ReadGlyphExtension(TAGSTREAMI& in, int32 tag, uint32 n, GLYPH* glyph);

// Reads an old-form glyph group after its opening record up to and
// including 1231. The glyph built goes to glyph (also on failure). 1 on
// success.
int ReadOldGlyphGroup(TAGSTREAMI& in, std::unique_ptr<GLYPH>& glyph);

// Number of Unicode values of a glyph.
int UnicodeCount(const GLYPH* glyph);

}  // namespace qgf
