// The converter's readers: one font of each source kind (PC or Mac Type 1,
// PC or Mac TrueType, a native QGF file) read into the font model and
// completed the way the code-page step and the writers expect it: the
// dimensions and OS/2 and horizontal-header values a Type 1 font does not
// carry, a Mac family's metrics and kerning, Unicode values and the
// code-page chart. Each returns a new font the caller owns, or null; none
// reports an error itself. The Mac file layer's exceptions (MAC_ERROR) pass
// to the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "platform/types.h"

class TTF;

namespace cvt {

// The status word the Type 1 reader left after the last Type 1 read that
// got as far as reading (0 clean; T1_ERR_DESIGN for intermediate masters).
int16 LastType1Status();

// The path of a PFB file; its metrics files are looked for beside it.
std::unique_ptr<FONT> ReadPCType1(const std::string& path);
// The printer font file and its suitcase (MacBinary files; suitcase may be
// empty), the family record id and the font's style in the family.
std::unique_ptr<FONT> ReadMacType1(const std::string& lwfnPath, const std::string& suitcasePath,
                                   int16 fondId, int16 style);
// importOptions: keep hinting, autohint and scale to 1000 units per em;
// false keeps outlines, programs and the units per em as they are.
// ownCodes, when given, receives the font's own codes (TrueTypeOwnCodes,
// a Windows font).
std::unique_ptr<FONT> ReadPCTrueType(const std::string& path, bool importOptions,
                                     std::vector<int32>* ownCodes = nullptr);
// The 'sfnt' resource sfntId of a suitcase (MacBinary); the family's
// kerning is taken when the font has none of its own. ownCodes as for
// ReadPCTrueType, a Mac font.
std::unique_ptr<FONT> ReadMacTrueType(const std::string& suitcasePath, bool importOptions,
                                      int16 sfntId, int16 fondId, int16 style,
                                      std::vector<int32>* ownCodes = nullptr);

// The glyph that each code 0-255 reaches through a TrueType font's own
// character map, -1 where none or at glyphs or beyond (the importer keeps
// the file's glyph order, so the indexes are the model font's). A Windows font is read
// through its Unicode map (the codes U+0000-U+00FF), else its symbol map
// (the first block of 256 codes from 0xF000 up that reaches a glyph, as
// the Mac conversion reads it), else the Mac Roman map; a Mac font through
// its Mac Roman map first, else as a Windows font. Empty without a
// readable 'cmap'.
std::vector<int32> TrueTypeOwnCodes(TTF* font, int32 glyphs, bool mac);
std::unique_ptr<FONT> ReadNativeFont(const std::string& path);

// The import flags the TrueType readers pass.
uint32 PCTrueTypeImportFlags(bool importOptions);
uint32 MacTrueTypeImportFlags(bool importOptions);

// The completion of a font read from Type 1: strikeout, typographic and
// horizontal-header values, stems, Unicode values from names, the
// code-page chart and PANOSE. typoLineGap false keeps the typographic line
// gap (a Mac family's leading). decomposeBeforeUnicodes decomposes every
// glyph between the stems and the Unicode values (the Mac reader's place).
void CompleteType1Font(FONT* font, bool typoLineGap, bool decomposeBeforeUnicodes);
// Keeps the first of every run of primary instances whose four coordinates
// are equal bit for bit.
void RemoveDuplicateInstances(FONT* font);
// Every glyph's components replaced by their outlines.
void DecomposeAllGlyphs(FONT* font);

}  // namespace cvt
