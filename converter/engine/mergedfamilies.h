// Merged style families of a Mac suitcase: besides a family of Type 1
// fonts, one more family record for each of its bold, italic and bold
// italic styles, in which that style is the plain member and the styles
// containing it follow it (the bold family: bold as plain, bold italic as
// italic). Font menus that list every family record then offer the styles
// as families of their own that still link to each other.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class FOND_RECORD;
class MAC_FONT_FILE;

namespace cvt {

// A font of the group as the menu-name families see it.
struct MENU_FONT {
  int16 style = 0;
  std::string menuName;  // the Windows menu name of its INF or PFM data
  int32 fondId = -1;     // its family id; -1 when it has none
};

// The style families of every record the suitcase holds with a plain
// PostScript member. The records are renamed after their members'
// PostScript names (a multiple-master group keeps the "%M" prefix and the
// part from the first "_" on around their abbreviations); the added
// records take the ids after the greatest one of the suitcase.
void MakeStyleFamilies(MAC_FONT_FILE* suitcase, bool multipleMaster);

// The same named after the Windows menu names of the group's fonts and
// with their family ids. False, and nothing changed, unless every font has
// a style of 3 or below, a menu name and a style of its own, and one font
// is plain.
bool MakeStyleFamiliesFromMenuNames(MAC_FONT_FILE* suitcase, const std::vector<MENU_FONT>& fonts);

// Whether the record has the style: its style-name table names it and it
// lists a PostScript font of the style; the name in *psName.
bool FamilyHasStyle(FOND_RECORD& record, int16 style, std::string* psName);

}  // namespace cvt
