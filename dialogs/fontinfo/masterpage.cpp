/*
 * Scales values between the TrueType head units and the font's own units per em, and runs a page's
 * master list. FollowPageFont refills that list when the page meets another font, while
 * ChangePageMaster saves the page's edits before it loads the chosen master.
 */
#include "dialogs/fontinfo/masterpage.h"

#include <QComboBox>
#include <QPalette>

#include "dialogs/assistkit.h"
#include "dialogs/fontinfo/ttocore.h"
#include "model/font.h"
#include "ui/paint/gdi.h"
#include "ui/strings.h"

namespace fontinfo {

namespace {

// upm / head_units_per_em, or 1 where either is missing.
double Ratio(const FONT* font) {
  if (!font || !font->info.upm || !font->ttinfo.head_units_per_em) return 1.0;
  return double(font->info.upm) / font->ttinfo.head_units_per_em;
}

}  // namespace

// With upm 1000 and head_units_per_em 2048, a stored 1024 shows as 500 and StoredUnits turns 500
// back into 1024. Rounding can lose small values: a stored 1 shows as 0.
int32 ShownUnits(int32 stored, const FONT* font) { return RoundInt(stored * Ratio(font)); }

int32 StoredUnits(int32 shown, const FONT* font) { return RoundInt(shown / Ratio(font)); }

}  // namespace fontinfo

void FillPageMasterList(QComboBox* list, const FONT* font) {
  if (!list) return;
  if (font && font->Masters() > 1) {
    FillMasterCombo(list, font);
    list->setCurrentIndex(0);
    list->setEnabled(true);
    return;
  }
  list->clear();
  list->addItem(QString::fromStdString(LoadResString(IDS_PAGE_SINGLE_MASTER)));
  list->setCurrentIndex(0);
  list->setEnabled(false);
}

bool FollowPageFont(QComboBox* list, const FONT* font, const FONT** shown) {
  // Fonts are compared by address, so the same font keeps its list and selection.
  if (font == *shown) return false;
  FillPageMasterList(list, font);
  *shown = font;
  return true;
}

void ChangePageMaster(CTTO_Core* page, QComboBox* list, int* master) {
  if (!page->font || !list) return;
  // The fields must reach the font while *master still holds the old index, or the edits would
  // land in the newly chosen master.
  page->UpdateData(true);
  page->StoreToFont();
  *master = std::max(0, list->currentIndex());
  page->LoadFromFont();
  page->UpdateData(false);
}

void SetPageNoteStyle(QWidget* note) {
  if (!note) return;
  QFont small(FontSubstitute(QStringLiteral("Small Fonts")));
  small.setPixelSize(9);
  note->setFont(small);
  QPalette p = note->palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::Dark));
  note->setPalette(p);
}

void SetPageSectionStyle(QWidget* label) {
  if (!label) return;
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, QColor(230, 230, 230));
  label->setPalette(p);
}
