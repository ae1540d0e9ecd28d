// The feature text a generation writes for a font: one function for the
// TrueType and the OpenType CFF generations and for the fingerprint of the
// layout kept at the open (opentype/keptlayout.h), so that what is compared
// is exactly what would be compiled.
#pragma once

#include <string>

#include "model/base.h"

class FONT;
class OT_DATA;

struct GENERATION_FEATURE_TEXT {
  std::string text;
  // Lines of the font's classes ahead of the definitions (the compiler's
  // messages name them apart).
  int32 prefixLines = 0;
  // The text ends with a kern feature made from the font's pairs (the font
  // defines none of its own).
  bool kernFromPairs = false;
  // OpenType CFF: the font defines a kern feature and has pairs; those its
  // feature does not hold are still to be added (WriteUncoveredKernPairs),
  // as that output has no 'kern' table to keep them.
  bool uncoveredPairs = false;
};

// data: the font's layout data (null: none). trueType: the TrueType generation's text (the "MORT"
// definition, which becomes a 'mort' table of its own, left out), else the OpenType CFF
// generation's. exportOT: the "TTEExportOT" setting (the font's
// definitions are written); writeKern: "TTEWriteKernFeature"; withClasses:
// the "OTAddClasses" option (the font's classes go first). The caller has
// carried glyph renames into the texts (OT_DATA::FollowGlyphRenames).
GENERATION_FEATURE_TEXT MakeGenerationFeatureText(FONT* font, OT_DATA* data, bool trueType,
                                                  bool exportOT, bool writeKern, bool withClasses);
