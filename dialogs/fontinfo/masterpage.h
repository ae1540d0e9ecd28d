// What the Font Info pages of vertical metrics and hinting share: the
// master list of pages with values per master, TrueType values shown in
// font units, and the small notes and grey section labels of their
// templates.
#pragma once

#include "model/base.h"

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
// A note of a page: the small face, 9 pixels high, in the shadow colour.
void SetPageNoteStyle(QWidget* note);
// A section label drawn on light grey.
void SetPageSectionStyle(QWidget* label);
