/*
 * Builds and runs two dialog pages for a font's names, each a control template plus the code that
 * ties its controls to the page's data record. DoDataExchange moves text and flags between record
 * and controls, in the direction saveAndValidate gives. The buttons that derive names share one
 * cycle: read the controls into the record, change the record, write it back to the controls. Four
 * style flags travel through hidden check boxes and are mirrored in a popup menu, so code that
 * changes a flag has to bring both into line.
 */
#include "dialogs/fontinfo/ttonamepages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QToolButton>

#include "dialogs/fontinfo/familylookup.h"
#include "dialogs/fontinfo/pagetext.h"
#include "platform/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/strings.h"

using namespace win32;
using fontinfo::kWeightItemCount;
using fontinfo::kWidthItemCount;

namespace {

enum : uint32 { kBmpBuild = 476, kBmpCheckMenu = 479, kBmpCatalogue = 496, kBmpRemove = 475 };

using fontinfo::ListItems;

// The string is a function-local static because KeyNamesTemplate stores its c_str() in a template
// row; a temporary would leave that pointer dangling. WidthItems does the same.
const std::string& WeightItems() {
  static const std::string s = ListItems(fontinfo::kWeightItems, kWeightItemCount);
  return s;
}
const std::string& WidthItems() {
  static const std::string s = ListItems(fontinfo::kWidthItems, kWidthItemCount);
  return s;
}

// The four 10 by 10 check boxes at 0,0 are not for the user: OnInitDialog hides them and they only
// carry style flags through the data exchange. The catalogue button starts disabled, and
// OnInitDialog decides whether it is enabled.
DialogTemplate KeyNamesTemplate() {
  using P = CTTO_KeyNames;
  const uint32 edit = ES_AUTOHSCROLL | WS_TABSTOP;
  return PageTemplate(
      P::kTemplateId, "Basic set of font names",
      {
          {-1, "STATIC", 4, 6, 62, 8, "Family Name:", 0},
          {P::kFamilyId, "EDIT", 68, 4, 178, 12, "", edit},
          {P::kCatalogueId, "BCGButton", 250, 3, 16, 14, "", WS_TABSTOP | WS_DISABLED},
          {-1, "STATIC", 4, 24, 62, 8, "Weight:", 0},
          {P::kWeightId, "COMBOBOX", 68, 22, 110, 140, WeightItems().c_str(),
           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
          {P::kWeightCodeId, "EDIT", 182, 22, 40, 12, "", edit},
          {-1, "STATIC", 4, 40, 62, 8, "Width:", 0},
          {P::kWidthId, "COMBOBOX", 68, 38, 110, 120, WidthItems().c_str(),
           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
          {P::kItalicId, "BUTTON", 68, 56, 70, 10, "Font is &italic", BS_AUTOCHECKBOX | WS_TABSTOP},
          {P::kBoldId, "BUTTON", 140, 56, 64, 10, "Font is &bold", BS_AUTOCHECKBOX | WS_TABSTOP},
          {P::kMoreStylesId, "BCGButton", 206, 54, 60, 14, "More Styles", WS_TABSTOP},
          {P::kUnderlineId, "BUTTON", 0, 0, 10, 10, "Undeline", BS_AUTOCHECKBOX},
          {P::kOutlineId, "BUTTON", 0, 0, 10, 10, "Outline", BS_AUTOCHECKBOX},
          {P::kReversedId, "BUTTON", 0, 0, 10, 10, "Reversed", BS_AUTOCHECKBOX},
          {P::kOverstrokeId, "BUTTON", 0, 0, 10, 10, "Overstroke", BS_AUTOCHECKBOX},
          {-1, "STATIC", 4, 76, 62, 8, "Style Name:", 0},
          {P::kStyleId, "EDIT", 68, 74, 118, 12, "", edit},
          {P::kBuildStyleId, "BUTTON", 190, 73, 76, 14, "Build Style Name", WS_TABSTOP},
          {-1, "STATIC", 4, 96, 62, 8, "Font Name:", 0},
          {P::kFontNameId, "EDIT", 68, 94, 198, 12, "", edit},
          {-1, "STATIC", 4, 112, 62, 8, "Full Name:", 0},
          {P::kFullNameId, "EDIT", 68, 110, 198, 12, "", edit},
          {-1, "STATIC", 4, 128, 62, 8, "Menu Name:", 0},
          {P::kMenuNameId, "EDIT", 68, 126, 178, 12, "", edit},
          {P::kCheckMenuId, "BCGButton", 250, 125, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 4, 144, 62, 8, "FOND Name:", 0},
          {P::kFondNameId, "EDIT", 68, 142, 198, 12, "", edit},
          {P::kBuildNamesId, "BCGButton", 68, 162, 90, 16, "Build Names", WS_TABSTOP},
      });
}

// Control numbers are local to a page: 1200 is the family name here but the weight code on the key
// names page, so an id has to be taken from the right class.
DialogTemplate OTNamesTemplate() {
  using P = CTTO_OTNames;
  const uint32 edit = ES_AUTOHSCROLL | WS_TABSTOP;
  return PageTemplate(
      P::kTemplateId, "OpenType-specific font names",
      {
          {-1, "STATIC", 4, 6, 62, 8, "Family Name:", 0},
          {P::kFamilyId, "EDIT", 68, 4, 198, 12, "", edit},
          {-1, "STATIC", 4, 22, 62, 8, "Style Name:", 0},
          {P::kStyleId, "EDIT", 68, 20, 198, 12, "", edit},
          {-1, "STATIC", 4, 38, 62, 8, "Mac Name:", 0},
          {P::kMacNameId, "EDIT", 68, 36, 198, 12, "", edit},
          {P::kBuildId, "BCGButton", 68, 56, 110, 16, "&Build OpenType Names", WS_TABSTOP},
          {P::kRemoveId, "BCGButton", 182, 56, 84, 16, "&Remove names", WS_TABSTOP},
      });
}

// Ties a menu command to the record flag it toggles. The pointer to member lets one loop serve all
// the flags, as in data.*c.flag.
struct STYLECOMMAND {
  int id;
  bool fontinfo::KEYNAMES::*flag;
};
// The order here is the order of the menu, which OnInitDialog fills by walking this table. A
// further style also needs a hidden check box, a line in DoDataExchange and a line in both halves
// of OnStyleCommand.
const STYLECOMMAND kStyleCommands[] = {
    {ID_STYLE_UNDERSCORED, &fontinfo::KEYNAMES::underscored},
    {ID_STYLE_OUTLINE, &fontinfo::KEYNAMES::outline},
    {ID_STYLE_NEGATIVE, &fontinfo::KEYNAMES::negative},
    {ID_STYLE_STRIKETHROUGH, &fontinfo::KEYNAMES::strikethrough},
};

}  // namespace

// ---- key names --------------------------------------------------------------

CTTO_KeyNames::CTTO_KeyNames(QWidget* dialog) : CTTO_RecordPage(KeyNamesTemplate(), dialog) {}

// Prepares the buttons, menu and handlers before the base class finishes the start-up. The menu
// has to exist before its ticks can be set, since UpdateStyleChecks returns at once while styles_
// is null.
bool CTTO_KeyNames::OnInitDialog() {
  for (int id : {int(kUnderlineId), int(kOutlineId), int(kReversedId), int(kOverstrokeId)})
    GetDlgItem(id)->hide();
  SetImageButton(GetDlgItem(kBuildNamesId), kBmpBuild, QStringLiteral("Build Names"));
  SetImageButton(GetDlgItem(kCheckMenuId), kBmpCheckMenu, QStringLiteral("Check menu name"));
  // The lookup is offered only when a catalogue address is set.
  const bool catalogue = !familylookup::BaseAddress().isEmpty();
  SetImageButton(GetDlgItem(kCatalogueId), kBmpCatalogue,
                 catalogue ? QStringLiteral("Look the family name up in the online font catalogue")
                           : QStringLiteral("No catalogue address is set (Tools > Options > General)"));
  GetDlgItem(kCatalogueId)->setEnabled(catalogue);
  styles_ = new QMenu(this);
  for (const STYLECOMMAND& c : kStyleCommands) {
    QAction* a = styles_->addAction(QString::fromStdString(LoadResString(uint32(c.id))));
    // The command id is stored in the action so that UpdateStyleChecks can match actions to flags.
    a->setData(c.id);
    a->setCheckable(true);
    // The triggered signal comes from the user's choice and not from setChecked, so
    // UpdateStyleChecks can set ticks without running the command again.
    connect(a, &QAction::triggered, this, [this, id = c.id] { OnStyleCommand(id); });
  }
  if (auto* more = Item<QToolButton>(kMoreStylesId)) {
    more->setMenu(styles_);
    more->setPopupMode(QToolButton::InstantPopup);
  }
  auto* weight = Item<QComboBox>(kWeightId);
  // A pick from the list and typing in the edit line arrive as two different signals, so both are
  // connected. Neither fires when code fills the box, so showing a record does not recompute the
  // weight code.
  connect(weight, &QComboBox::activated, this, [this] { OnWeightChanged(); });
  connect(weight->lineEdit(), &QLineEdit::textEdited, this, [this] { OnWeightChanged(); });
  OnClicked(kBuildStyleId, [this] { OnBuildStyleName(); });
  OnClicked(kBuildNamesId, [this] { OnBuildNames(); });
  OnClicked(kCheckMenuId, [this] { OnCheckMenuName(); });
  OnClicked(kCatalogueId, [this] {
    // The exchange comes first so the lookup uses the family name as now typed; if the exchange
    // fails, no lookup is started.
    if (UpdateData(true)) RunFamilyLookup(this, AnsiToQString(data.family.c_str()));
  });
  return CTTO_Core::OnInitDialog();
}

// Fills the record and the menu ticks only. The controls get their contents when an exchange runs
// with saveAndValidate false.
void CTTO_KeyNames::LoadFromFont() {
  if (!font) return;
  data.Load(font);
  UpdateStyleChecks();
}

void CTTO_KeyNames::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kFamilyId, data.family);
  DDX_AnsiText(dx, kWeightId, data.weight);
  DDX_AnsiText(dx, kWeightCodeId, data.weightCode);
  // Whether the code can be edited is a state of the record, so it is applied only when writing to
  // the controls.
  if (!dx->saveAndValidate) GetDlgItem(kWeightCodeId)->setEnabled(data.weightCodeEnabled);
  DDX_AnsiText(dx, kWidthId, data.width);
  DDX_Check(dx, kItalicId, data.italic);
  DDX_Check(dx, kBoldId, data.bold);
  // Reading takes these flags from the hidden boxes. A flag changed only in the record would be
  // overwritten by the box's old value at the next UpdateData(true).
  DDX_Check(dx, kUnderlineId, data.underscored);
  DDX_Check(dx, kOutlineId, data.outline);
  DDX_Check(dx, kReversedId, data.negative);
  DDX_Check(dx, kOverstrokeId, data.strikethrough);
  DDX_AnsiText(dx, kStyleId, data.style);
  DDX_AnsiText(dx, kFontNameId, data.fontName);
  DDX_AnsiText(dx, kFullNameId, data.fullName);
  DDX_AnsiText(dx, kMenuNameId, data.menuName);
  DDX_AnsiText(dx, kFondNameId, data.fondName);
  if (!dx->saveAndValidate) UpdateStyleChecks();
}

void CTTO_KeyNames::UpdateStyleChecks() {
  if (!styles_) return;
  for (const STYLECOMMAND& c : kStyleCommands)
    for (QAction* a : styles_->actions())
      if (a->data().toInt() == c.id) a->setChecked(data.*c.flag);
}

// Exchanges just the weight, then shows the code that follows from it. A full UpdateData(false)
// here would rewrite the weight box while the user is typing in it, and put old record values over
// edits in other fields.
void CTTO_KeyNames::OnWeightChanged() {
  CDataExchange dx{this, true};
  DDX_AnsiText(&dx, kWeightId, data.weight);
  data.WeightChanged();
  SetDlgItemText(kWeightCodeId, QString::fromStdString(data.weightCode));
  GetDlgItem(kWeightCodeId)->setEnabled(data.weightCodeEnabled);
}

// Toggles one flag in three steps: read the boxes, flip, write back. With outline off, the read
// gives false, the flip makes it true, and the write ticks the hidden box, so the next full
// exchange keeps it. An id that is not in the table changes nothing.
void CTTO_KeyNames::OnStyleCommand(int id) {
  for (const STYLECOMMAND& c : kStyleCommands) {
    if (c.id != id) continue;
    // The hidden check boxes hold the flags between exchanges.
    CDataExchange dx{this, true};
    DDX_Check(&dx, kUnderlineId, data.underscored);
    DDX_Check(&dx, kOutlineId, data.outline);
    DDX_Check(&dx, kReversedId, data.negative);
    DDX_Check(&dx, kOverstrokeId, data.strikethrough);
    data.*c.flag = !(data.*c.flag);
    dx.saveAndValidate = false;
    DDX_Check(&dx, kUnderlineId, data.underscored);
    DDX_Check(&dx, kOutlineId, data.outline);
    DDX_Check(&dx, kReversedId, data.negative);
    DDX_Check(&dx, kOverstrokeId, data.strikethrough);
    // Qt has already toggled the clicked action by itself; setting the ticks from the record makes
    // the menu follow the flags.
    UpdateStyleChecks();
  }
}

// Reading the controls first lets the style name be built from what is on screen, and keeps
// unsaved typing in the other fields from being lost when everything is written back.
void CTTO_KeyNames::OnBuildStyleName() {
  UpdateData(true);
  data.style = data.BuildStyleName();
  UpdateData(false);
}

// Unlike BuildStyleName, which returns the text to store, BuildNames works on the record itself,
// so only the write back remains to be done.
void CTTO_KeyNames::OnBuildNames() {
  UpdateData(true);
  data.BuildNames();
  UpdateData(false);
}

void CTTO_KeyNames::OnCheckMenuName() {
  UpdateData(true);
  data.CheckMenuName();
  UpdateData(false);
}

// ---- OpenType names ---------------------------------------------------------

CTTO_OTNames::CTTO_OTNames(QWidget* dialog) : CTTO_RecordPage(OTNamesTemplate(), dialog) {}

// Both buttons wrap their change of the record in the same read and write back as on the key names
// page. Build is handed the font as well, while Remove works on the record alone.
bool CTTO_OTNames::OnInitDialog() {
  SetImageButton(GetDlgItem(kBuildId), kBmpBuild);
  SetImageButton(GetDlgItem(kRemoveId), kBmpRemove);
  OnClicked(kBuildId, [this] {
    UpdateData(true);
    data.Build(font);
    UpdateData(false);
  });
  OnClicked(kRemoveId, [this] {
    UpdateData(true);
    data.Remove();
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

// Serves both directions: the button handlers call it through UpdateData, with true to collect the
// three fields and false to show them.
void CTTO_OTNames::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kFamilyId, data.prefFamily);
  DDX_AnsiText(dx, kStyleId, data.prefStyle);
  DDX_AnsiText(dx, kMacNameId, data.macName);
}
