// The multiple-master Mac Type 1 output: after the printer font file of a
// multiple-master font is written, it is rewritten with its 'POST'
// resources first and a 'BLND' 501 that describes the design space, the
// masters, the style records and the instances; and the suitcase being
// built receives one family record per master and one per instance, each
// with its widths, kerning, bounding box and a bitmap strike.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class FONT;
class MAC_FONT_FILE;
class STRIKE_MAKER;

namespace cvt {

// 0; the Mac file layer's errors (MAC_ERROR) while the printer font file
// is rewritten pass to the caller. familyFlags go into the new records'
// headers; fontClass is the group's style-mapping class without 0x0002.
int WriteMacMMType1(FONT* font, const std::string& lwfnPath, MAC_FONT_FILE* suitcase, int16 style,
                    uint16 familyFlags, int16 fontClass);

// The PostScript name and the family name of a font: the font name, or
// the family name with its style (from the style name, or the width,
// weight and "Italic"), blanks removed.
void MakePostScriptName(const FONT* font, std::string* psName, std::string* familyName);

// The index of the first record whose resource name is name, -1 when none.
int FindFamilyRecord(const MAC_FONT_FILE& suitcase, const std::string& name);

// The 'BLND' resource of the font as it would be written with the given
// master and instance records: for tests and for WriteMacMMType1.
struct MM_BLND_INSTANCE {
  std::vector<int16> coordinates;
  std::string text;  // the coordinates as text
  int16 fondId = 0;
  int16 nfntId = 0;
};
std::vector<uint8> BuildBLND(const FONT* font, const std::vector<std::string>& masterNames,
                             int16 defaultInstance, const std::string& prefix,
                             const std::vector<MM_BLND_INSTANCE>& instances);

}  // namespace cvt
