// What the Font Info pages of vertical metrics and hinting share: the
// master list of pages with values per master, TrueType values shown in
// font units, and the small notes and grey section labels of their
// templates.
#pragma once

#include "model/base.h"

class CTTO_Core;
class FONT;
class QComboBox;
class QWidget;

namespace fontinfo {

// ttinfo values are kept in head_units_per_em units; the pages show them in
// the font's own units per em. A font without either unit count shows and
// stores the values as they are.
int32 ShownUnits(int32 stored, const FONT* font);
int32 StoredUnits(int32 shown, const FONT* font);

}  // namespace fontinfo

// The master names of the font's design space, the first selected; a font
// of one master (or none) has the single disabled "Single master".
void FillPageMasterList(QComboBox* list, const FONT* font);
// The master list follows the page's font: filled again when the font is
// another than the one it shows (*shown), and then true (the page starts on
// master 0).
bool FollowPageFont(QComboBox* list, const FONT* font, const FONT** shown);
// Another master chosen in the list: the page stores the master it shows,
// then loads and shows the chosen one.
void ChangePageMaster(CTTO_Core* page, QComboBox* list, int* master);
// A note of a page: the small face, 9 pixels high, in the shadow colour.
void SetPageNoteStyle(QWidget* note);
// A section label drawn on light grey.
void SetPageSectionStyle(QWidget* label);
