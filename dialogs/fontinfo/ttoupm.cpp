/*
 * Edits the font's units per em through a small record that holds the number between loading and
 * storing, while the scaling choice bypasses the record and lives in the dialog class.
 */
#include "dialogs/fontinfo/ttoupm.h"

#include <algorithm>

#include "dialogs/fontinfo/ttodlg.h"
#include "model/font.h"

using namespace win32;

namespace fontinfo {

void UPMVALUE::Load(const FONT* font) { upm = font ? font->info.upm : 1000; }

void UPMVALUE::Store(FONT* font) const {
  // The lower bound is applied before narrowing to 16 bits, so an entry of 5 is stored as 16.
  if (font) font->info.upm = uint16(std::max(upm, kLowest));
}

}  // namespace fontinfo

namespace {

DialogTemplate UpmTemplate() {
  using P = CTTO_UPM;
  return PageTemplate(
      P::kTemplateId, "Font UPM value",
      {
          {-1, "STATIC", 4, 6, 70, 8, "&Font's UPM is:", 0},
          {P::kUpmId, "EDIT", 76, 4, 50, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {P::kScaleId, "BUTTON", 4, 24, 220, 10, "Sca&le all glyphs according to UPM change",
           BS_AUTOCHECKBOX | WS_TABSTOP},
          {1359, "BUTTON", 0, 0, 10, 10, "Set new UPM value", 0},
      });
}

}  // namespace

CTTO_UPM::CTTO_UPM(QWidget* dialog) : CTTO_RecordPage(UpmTemplate(), dialog) {}

void CTTO_UPM::DoDataExchange(CDataExchange* dx) {
  // The button of the template has no function.
  if (QWidget* b = GetDlgItem(1359)) b->hide();
  // Bound to a static of the dialog, not to the record, so neither Load nor Store touches it.
  DDX_Check(dx, kScaleId, CTrueTypeDlg::scaleGlyphsOnUpmChange);
  DDX_Text(dx, kUpmId, data.upm);
}
