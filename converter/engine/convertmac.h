// The Mac driver of a conversion: one destination group of kind 0 (a Mac
// suitcase) written as one suitcase file with its family record ('FOND'),
// the 'sfnt' resources of its TrueType fonts and the bitmap strikes
// ('NFNT'), and one printer font file beside it for each Type 1 font, as
// MacBinary or BinHex. Each font takes the direct road (its TrueType
// tables or its Type 1 program converted as they stand) or the font model
// as the settings and the code pages allow.
#pragma once

#include <string>

#include "converter/controls/treelist.h"
#include "converter/engine/convertrun.h"

namespace cvt {

// Writes the group at groupRow of the run's destination tree into the
// output folder (ending with '/'). Fonts that fail are logged and added to
// the run's failures; the fonts converted before a cancel or an error of
// the Mac file layer stay in a complete suitcase.
void ConvertToMac(CONVERT_RUN& run, HTREEITEM groupRow, const std::string& outputFolder);

// The kind shared by every font of the group (a multiple-master font by
// its plain kind), 0 when two differ or the group is empty.
int32 GroupKind(CONVERTER_TREES& trees, HTREEITEM groupRow);

// The 4.12 value of a family metric in thousandths of the em.
int16 FamilyMetric412(int32 thousandths);

}  // namespace cvt
