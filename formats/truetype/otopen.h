// OTF_READER: reads one font of an sfnt file, TrueType-flavoured or
// CFF-flavoured, into a FONT. It finds the tables through the sfnt
// container, hands the outlines to the TrueType import (or the CFF import),
// and reports in `messages` what the open could not take.
//
// Work budget: the directory (see otcontainer.h), then the TrueType import
// (ttimport.h) or the CFF import (the CFF reader's table budget), each
// within its stated bound.
#pragma once

#include <string>
#include <vector>

#include "formats/truetype/otcontainer.h"
#include "formats/truetype/ttimport.h"

class FONT;
class OT_DATA;

// Results of OTF_READER::Read beside 0 and those of TT_IMPORT::Build.
enum : int {
  kOTFReadFailed = -1,  // the CFF side failed, or an unexpected error
};

class OTF_READER : public OTF_FONT {
 public:
  OT_DATA* layout = nullptr;  // not owned; the opening operation hands it to the font
  int status = 0;
  // Lines for the user: tables left out, glyphs without outlines.
  std::vector<std::string> messages;

  // Reads the font at fontOffset of the input into `font` (a new one-master
  // font). 0 on success; 1 for a bad directory (or an input the TrueType
  // import cannot use), 2 without an input; -1 when the CFF side fails
  // ('CFF2' outlines included); 3 when a CFF font's read was cancelled; the
  // result of TT_IMPORT::Build (1, 2 or 3) for a TrueType-flavoured font.
  // A failed or cancelled CFF read leaves the font without glyphs.
  int Read(TTF_FILE* input, FONT* font, TTImportProgress progress, int cffArgument, uint32 flags);
};
