/*
 * Builds the modal prompts shown around font import, export and closing, and carries their answers
 * back. The constructors create the widgets and tag them with control ids, by which later methods
 * find them again. The import and export options are read from g_options on construction and
 * written back in accept, so Cancel changes nothing there. Other prompts leave their answers in
 * members, in static fields or in the font's table flags. Their DoModal methods fill the controls,
 * run the dialog and turn its result into 1 for accepted or 2 for cancelled, with one more code in
 * the close prompt.
 */
#include "dialogs/fontprompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

#include "ui/strings.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport_util.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/options.h"
#include "model/ttencoding.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"

namespace {

// Returns the control it was given with its own type kept, so a widget can be created, tagged and
// stored in one expression.
template <typename T>
T* Tagged(T* control, int id) {
  SetControlId(control, id);
  return control;
}

QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QLabel* WarningIcon(QWidget* parent, int id) {
  auto* icon = new QLabel(parent);
  icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  SetControlId(icon, id);
  return icon;
}

QCheckBox* Check(const QString& text, int id, bool on, QWidget* parent) {
  auto* box = Tagged(new QCheckBox(text, parent), id);
  box->setChecked(on);
  return box;
}

// A missing control reads as unchecked, the same as a cleared box. A wrong id therefore shows up
// as an option that is silently off, not as a crash.
bool Checked(const QWidget* dialog, int id) {
  auto* box = FindControlAs<QAbstractButton>(dialog, id);
  return box && box->isChecked();
}

void EnableControl(QWidget* dialog, int id, bool on) {
  if (QWidget* w = FindControl(dialog, id)) w->setEnabled(on);
}

QPushButton* Button(const QString& text, int id, QWidget* parent) {
  auto* b = Tagged(new QPushButton(text, parent), id);
  // Qt makes push buttons in a dialog auto-default, so Return could press one that merely has the
  // focus. Turning this off keeps Return from triggering these side actions.
  b->setAutoDefault(false);
  return b;
}

// The dialog's OK (and Cancel) buttons under their control ids, wired to
// accept and reject; the caller places the box.
QDialogButtonBox* OkCancelBox(QDialog* dialog, bool withCancel = true) {
  auto* buttons = new QDialogButtonBox(
      withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, dialog);
  // The ids 1 and 2 are the ones the dialogs search for: CTTCDlg::UpdateOk enables and disables
  // this OK button through id 1.
  SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  if (withCancel) {
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }
  return buttons;
}

// The warning head of a prompt: the icon at the left, the texts the caller
// adds to the returned column at its right.
QVBoxLayout* WarningHead(QDialog* dialog, QVBoxLayout* layout, int iconId) {
  auto* top = new QHBoxLayout();
  top->addWidget(WarningIcon(dialog, iconId));
  auto* texts = new QVBoxLayout();
  top->addLayout(texts, 1);
  layout->addLayout(top);
  return texts;
}

// Dialogs whose title sections are bold.
QLabel* Section(const QString& text, int id, const QFont& bold, QWidget* parent) {
  auto* label = Tagged(new QLabel(text, parent), id);
  label->setFont(bold);
  return label;
}

}  // namespace

QFont BoldFont(const QWidget* widget) {
  QFont f = widget->font();
  f.setWeight(QFont::Bold);
  return f;
}

// ---------------------------------------------------------------------------
// Export options

CExportOptions::CExportOptions(QWidget* parent) : QDialog(parent), bold_(BoldFont(this)) {
  setWindowTitle(QStringLiteral("Export Options"));
  SetControlId(this, kDialogId);
  // g_options must be set before the dialog is created, since it is dereferenced without a test
  // both here and in accept.
  const OPTIONS& o = *g_options;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Section(QStringLiteral("Type 1 Export Options"), IDC_PROMPT_SECTION1, bold_, this));
  layout->addWidget(Check(QStringLiteral("Make &PFM file"), kT1Pfm, o.exportSettings.T1PFM, this));
  layout->addWidget(
      Check(QStringLiteral("Make &AFM and INF files"), kT1Afm, o.exportSettings.T1AFM, this));
  auto* encRow = new QHBoxLayout();
  encRow->addWidget(new QLabel(QStringLiteral("Encoding options:"), this));
  auto* encoding = Tagged(new QComboBox(this), kT1Encoding);
  encoding->addItems({QStringLiteral("Always write custom encoding"),
                      QStringLiteral("Always write Standard Encoding"),
                      QStringLiteral("Select encoding automatically"),
                      QStringLiteral("Export Unicode codepage if codepage mode is active")});
  // A stored number outside the four entries shows the first one. Accepting the dialog then writes
  // that 0 back.
  encoding->setCurrentIndex(o.exportSettings.T1Encoding >= 0 && o.exportSettings.T1Encoding < 4
                                ? o.exportSettings.T1Encoding
                                : 0);
  encRow->addWidget(encoding, 1);
  layout->addLayout(encRow);
  layout->addWidget(Check(QStringLiteral("Open Type 1 E&xport Terminal"), kT1Terminal,
                          o.exportSettings.T1Terminal, this));

  layout->addWidget(Section(QStringLiteral("TrueType Export Options"), IDC_PROMPT_SECTION2, bold_, this));
  auto* hint = Check(QStringLiteral("Export &hinted TrueType fonts"), kTTHinted,
                     o.exportSettings.TTEHint, this);
  layout->addWidget(hint);
  // Adds the control in a row of its own, pushed to the right, to show that it depends on the
  // option above. It returns the widget, although the calls here do not use it.
  auto indent = [&](QWidget* w) {
    auto* row = new QHBoxLayout();
    row->addSpacing(DluX(12));
    row->addWidget(w, 1);
    layout->addLayout(row);
    return w;
  };
  indent(Check(QStringLiteral("&Keep existing TrueType instructions"), kTTKeepInstructions,
               o.exportSettings.TTEKeep, this));
  indent(Check(QStringLiteral("Export &visual TrueType hints"), kTTVisualHints,
               o.exportSettings.TTEVisual, this));
  indent(Check(QStringLiteral("Aut&ohint unhinted glyphs"), kTTAutohint,
               o.exportSettings.TTEAutohint, this));
  // One integer holds the whole TrueType encoding choice. It is unpacked here for the controls,
  // and accept packs it again from them.
  const TT_ENCODING_CHOICE packed = UnpackTTEncoding(o.exportSettings.TTEExportUnicode);
  auto* unicode = Check(QStringLiteral("&Use Unicode indexes as a base for TrueType encoding"),
                        kTTUnicode, packed.unicode, this);
  layout->addWidget(unicode);
  auto* keep = Tagged(new QRadioButton(QStringLiteral("&Do not reencode first 256 characters"), this), kTTKeepFirst256);
  auto* use = Tagged(
      new QRadioButton(QStringLiteral("Use following code&page for first 256 characters"), this), kTTUseCodepage);
  auto* group = new QButtonGroup(this);
  group->addButton(keep, 0);
  group->addButton(use, 1);
  (packed.codepageChosen ? use : keep)->setChecked(true);
  indent(keep);
  indent(use);
  auto* list = Tagged(new QComboBox(this), kTTCodepage);
  indent(list);
  indent(Check(QStringLiteral("&Export only first &256 characters of the selected codepage"), kTTOnly256,
               packed.only256, this));
  layout->addWidget(Check(QStringLiteral("Put MS Char Set value into fsSelection field"), kTTMsCharSet,
                          packed.msCharSet, this));
  layout->addWidget(OkCancelBox(this));

  // Needs the hinting boxes to exist already, because it finds them by id. The first state must be
  // set by hand: the clicked signals connected below do not fire when code checks a box.
  EnableHinting();
  // The code pages by id; at most 256 are listed.
  const TT_CODEPAGE_LIST listed = ::ListedCodepages();
  // Row r of the combo box stands for codepages_[r], so the names must be added in the order of
  // the ids. accept relies on this to turn the row back into an id.
  codepages_ = listed.ids;
  for (const std::string& name : listed.names) list->addItem(QString::fromUtf8(name.c_str()));
  // Bits 2 to 13 of the packed number hold the code page, so a packed 29 gives 29 >> 2 = 7. The
  // mask limits the result to 4095.
  const int stored = (o.exportSettings.TTEExportUnicode >> 2) & 0xFFF;
  int select = 0;
  // The stored page is looked up only when as many pages are listed now as at the last accept;
  // otherwise the first row is selected. If the number is not among the listed ids, it is tried as
  // a row number.
  if (int(codepages_.size()) == o.CodepagesCount) {
    const int row = listed.RowOf(stored);
    select = row >= 0 ? row : stored;
  }
  // The number tried as a row may lie beyond the list: with 30 rows, 437 falls back to row 0. An
  // empty list gets no selection at all.
  if (list->count() > 0) list->setCurrentIndex(select < list->count() ? select : 0);
  EnableUnicode();
  connect(hint, &QCheckBox::clicked, this, [this] { EnableHinting(); });
  connect(unicode, &QCheckBox::clicked, this, [this] { EnableUnicode(); });
  connect(keep, &QRadioButton::clicked, this, [this] { EnableUnicode(); });
  connect(use, &QRadioButton::clicked, this, [this] { EnableUnicode(); });
}

// Disabled boxes keep their check marks, so switching hinting off and on again brings the earlier
// choices back, and accept stores them either way.
void CExportOptions::EnableHinting() {
  const bool on = Checked(this, kTTHinted);
  for (int id : {kTTKeepInstructions, kTTVisualHints, kTTAutohint}) EnableControl(this, id, on);
}

// Works in two levels: the Unicode box enables the two radio buttons, and the code page controls
// need both that box and the second radio button. A checked but disabled radio button therefore
// does not open the list.
void CExportOptions::EnableUnicode() {
  const bool on = Checked(this, kTTUnicode);
  for (int id : {kTTKeepFirst256, kTTUseCodepage}) EnableControl(this, id, on);
  const bool page = on && Checked(this, kTTUseCodepage);
  EnableControl(this, kTTCodepage, page);
  EnableControl(this, kTTOnly256, page);
}

// Gathers the controls into g_options and closes the dialog last. Rejecting never comes through
// here, so the options then stay as they were.
void CExportOptions::accept() {
  OPTIONS& o = *g_options;
  TT_ENCODING_CHOICE choice;
  choice.unicode = Checked(this, kTTUnicode);
  auto* list = FindControlAs<QComboBox>(this, kTTCodepage);
  const int row = list ? list->currentIndex() : -1;
  // The listed code page is kept even when it is not used.
  choice.codepageChosen = Checked(this, kTTUseCodepage);
  // With an empty list there is no current row, and the id keeps the default of a fresh
  // TT_ENCODING_CHOICE.
  if (row >= 0 && row < int(codepages_.size())) choice.codepageId = codepages_[size_t(row)];
  choice.only256 = Checked(this, kTTOnly256);
  choice.msCharSet = Checked(this, kTTMsCharSet);
  o.exportSettings.TTEExportUnicode = PackTTEncoding(choice);
  // Kept so that the next dialog can tell whether the list still has the same length before it
  // trusts the stored page.
  o.CodepagesCount = int32(codepages_.size());
  o.exportSettings.TTEHint = Checked(this, kTTHinted);
  o.exportSettings.TTEKeep = Checked(this, kTTKeepInstructions);
  o.exportSettings.TTEAutohint = Checked(this, kTTAutohint);
  o.exportSettings.TTEVisual = Checked(this, kTTVisualHints);
  auto* encoding = FindControlAs<QComboBox>(this, kT1Encoding);
  // If the combo box is not found, the old setting is kept.
  o.exportSettings.T1Encoding = encoding ? encoding->currentIndex() : o.exportSettings.T1Encoding;
  o.exportSettings.T1PFM = Checked(this, kT1Pfm);
  o.exportSettings.T1AFM = Checked(this, kT1Afm);
  o.exportSettings.T1Terminal = Checked(this, kT1Terminal);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Import options

CImportOptions::CImportOptions(QWidget* parent) : QDialog(parent), bold_(BoldFont(this)) {
  setWindowTitle(QStringLiteral("Import Options"));
  SetControlId(this, kDialogId);
  const OPTIONS& o = *g_options;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Section(QStringLiteral("Type 1 Import Options"), IDC_PROMPT_SECTION1, bold_, this));
  layout->addWidget(Check(QStringLiteral("&Decompose all composite glyphs"), kT1Decompose, o.T1Decompose, this));
  // This import option is stored in exportSettings, unlike the others of this dialog, and accept
  // writes it back to the same place.
  layout->addWidget(Check(QStringLiteral("&Generate Unicode indexes for all glyphs"), kT1Unicode,
                          o.exportSettings.T1Unicode, this));
  layout->addWidget(Section(QStringLiteral("TrueType Import Options"), IDC_PROMPT_SECTION2, bold_, this));
  layout->addWidget(Check(QStringLiteral("Convert TrueType outlines into Type &1 outlines"), kTTConvert,
                          o.TTIConvert, this));
  layout->addWidget(
      Check(QStringLiteral("&Save TrueType hinting information"), kTTKeepHints, o.TTIKeepHints, this));
  layout->addWidget(Check(QStringLiteral("&Autohint imported font"), kTTAutohint, o.TTIAutohint, this));
  layout->addWidget(
      Check(QStringLiteral("Decompose all co&mposite glyphs"), kTTDecompose, o.TTIDecompose, this));
  layout->addWidget(OkCancelBox(this));
}

// Writes back the same six fields that the constructor read. A new check box needs a line in both
// places, or its state would be shown but not kept.
void CImportOptions::accept() {
  OPTIONS& o = *g_options;
  o.T1Decompose = Checked(this, kT1Decompose);
  o.exportSettings.T1Unicode = Checked(this, kT1Unicode);
  o.TTIConvert = Checked(this, kTTConvert);
  o.TTIKeepHints = Checked(this, kTTKeepHints);
  o.TTIAutohint = Checked(this, kTTAutohint);
  o.TTIDecompose = Checked(this, kTTDecompose);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Encoding export

CEncodingExport::CEncodingExport(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Encoding export"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* texts = WarningHead(this, layout, IDC_PROMPT_ICON);
  texts->addWidget(Text(QStringLiteral("You are exporting a Type 1 font with an unusual encoding "
                                       "vector. Some of Windows programs may not understand this "
                                       "encoding properly."),
                        this));
  texts->addWidget(
      Text(QStringLiteral("We recommend to set Symbol or Bitstream as MS Character Set "
                          "parameter to be sure that this font will always work."),
           this));
  layout->addWidget(Text(QStringLiteral("Please, select one of the options below:"), this));
  auto* group = new QButtonGroup(this);
  // The order matters: a button's position becomes its group id and with that the value of choice.
  // Show has the same order in its own array, so both must be changed together.
  const std::pair<int, const char*> radios[] = {{kBitstream, "Set &Bitstream character set"},
                                                {kSymbol, "Set &Symbol character set"},
                                                {kOther, "Set &other character set:"},
                                                {kAsIs, "&Do not make changes, export font as it is"}};
  auto* list = Tagged(new QComboBox(this), kCharsets);
  for (int i = 0; i < 4; ++i) {
    auto* r = Tagged(new QRadioButton(QString::fromUtf8(radios[i].second), this), radios[i].first);
    group->addButton(r, i);
    // The radio button for a character set from the list shares its row with the combo box; the
    // others stand alone.
    if (i == kChoiceFromList) {
      auto* row = new QHBoxLayout();
      row->addWidget(r);
      row->addWidget(list, 1);
      layout->addLayout(row);
    } else {
      layout->addWidget(r);
    }
  }
  for (int i = 0; i < GetCharsetCount(); ++i) list->addItem(QString::fromUtf8(GetCharsetTitle(i)));
  // Picking an entry also selects the radio button beside the list, so the user need not click
  // both. activated fires for user picks alone, so the setCurrentIndex in Show does not lead back
  // here.
  connect(list, &QComboBox::activated, this, [this](int index) {
    listIndex = index;
    choice = kChoiceFromList;
    Show();
  });
  // choice follows each click at once and is not undone by Cancel. Whether it counts is told by
  // the result of DoModal.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { choice = id; });
  layout->addWidget(OkCancelBox(this));
}

// Brings the controls in line with choice and listIndex. A choice outside 0 to 3 leaves the radio
// buttons as they are.
void CEncodingExport::Show() {
  const int ids[] = {kBitstream, kSymbol, kOther, kAsIs};
  if (choice >= 0 && choice < 4)
    if (auto* r = FindControlAs<QRadioButton>(this, ids[choice])) r->setChecked(true);
  if (auto* list = FindControlAs<QComboBox>(this, kCharsets)) list->setCurrentIndex(listIndex);
}

int CEncodingExport::DoModal() {
  // Values the caller put into choice and listIndex after construction reach the controls here,
  // before the dialog opens.
  Show();
  return exec() == QDialog::Accepted ? 1 : 2;
}

// Turns the answer into a character set code. The caller passes the font's present code, which
// comes back unchanged for "as it is" and for a list row that is out of range.
uint16_t CEncodingExport::Charset(uint16_t current) const {
  switch (choice) {
    case kChoiceBitstream:
      return FONTINFO::kCharsetBitstream;
    case kChoiceSymbol:
      return FONTINFO::kCharsetSymbol;
    case kChoiceFromList:
      return listIndex >= 0 && listIndex < GetCharsetCount() ? GetCharsetCode(listIndex) : current;
    default:
      return current;
  }
}

// ---------------------------------------------------------------------------
// Open contours

int COpenContoursWarning::handling = 1;
// Static like handling, so the last accepted answer outlives the dialog and is preset the next
// time one is created.
bool COpenContoursWarning::highlight = true;

COpenContoursWarning::COpenContoursWarning(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open Contours Warning"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  WarningHead(this, layout, IDC_PROMPT_ICON)
      ->addWidget(
          Text(QStringLiteral("Some glyphs in the font that is being exported contain open "
                              "contours which cannot be exported as open into the font file."),
               this));
  layout->addWidget(Text(QStringLiteral("Please, choose one of the options below."), this));
  auto* all = Tagged(new QRadioButton(QStringLiteral("Ignore the warning and export all contours"), this), kExportAll);
  auto* closed = Tagged(new QRadioButton(QStringLiteral("Export only closed contours"), this), kExportClosed);
  (handling == 0 ? all : closed)->setChecked(true);
  layout->addWidget(all);
  layout->addWidget(closed);
  // The box has the plain id 4, which accept uses to read it back; the two must stay equal.
  layout->addWidget(Check(QStringLiteral("Highlight glyphs that contain open contours"), 4, highlight, this));
  layout->addWidget(OkCancelBox(this));
}

void COpenContoursWarning::accept() {
  // 0 exports all contours, 1 only the closed ones. The constructor tests for 0 in the same way
  // when it presets the buttons.
  handling = Checked(this, kExportAll) ? 0 : 1;
  highlight = Checked(this, 4);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Em size warning

bool CUPMWarning::doNotShowAgain = false;

CUPMWarning::CUPMWarning(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("UPM Warning"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  WarningHead(this, layout, IDC_PROMPT_ICON)
      ->addWidget(Text(QStringLiteral("Options are set to keep original TrueType instructions but "
                                      "current UPM is different to original UPM of the imported "
                                      "TrueType font.\nVisual instructions cannot be exported in "
                                      "this situation."),
                       this));
  layout->addWidget(Text(QStringLiteral("Please, switch off export of original instructions or "
                                        "correct UPM parameter."),
                         this));
  // Starts unchecked each time, whereas the box below shows the static answer kept from earlier
  // dialogs.
  layout->addWidget(Check(QStringLiteral("Do not export original instructions"), kDoNotExportInstructions, false, this));
  layout->addWidget(Check(QStringLiteral("Do not show this warning anymore."), kDoNotShowAgain, doNotShowAgain, this));
  // There is no Cancel button, but Escape still rejects the dialog, and then neither answer is
  // taken over.
  layout->addWidget(OkCancelBox(this, false));
}

void CUPMWarning::accept() {
  doNotExport = Checked(this, kDoNotExportInstructions);
  doNotShowAgain = Checked(this, kDoNotShowAgain);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Custom TrueType tables

CTTCustomTablesDlg::CTTCustomTablesDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Warning!"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  WarningHead(this, layout, IDC_PROMPT_ICON)
      ->addWidget(
          Text(QStringLiteral("Font that you are exporting contains following TrueType tables "
                              "that Korvane cannot interprete. Some of them may not work if "
                              "font was modified."),
               this));
  layout->addWidget(
      Text(QStringLiteral("Check the tables that you want to export in the resulting font."), this));
  auto* list = Tagged(new QTreeWidget(this), kTables);
  list->setRootIsDecorated(false);
  list->setAllColumnsShowFocus(true);
  list->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Size"), QStringLiteral("Comment")});
  list->setMinimumWidth(DluX(220));
  layout->addWidget(list, 1);
  layout->addWidget(Check(QStringLiteral("Do not export any unknown tables"), kDoNotExportUnknown, false, this));
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* ok = Tagged(new QPushButton(QStringLiteral("Continue"), this), 1);
  ok->setDefault(true);
  row->addWidget(ok);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Compares exactly four characters and ignores case, so the tag needs no terminating zero but must
// have four readable characters.
bool CTTCustomTablesDlg::IsSafeTable(const char tag[4]) {
  static const char* const kSafe[] = {"TSIV", "TSIS", "TSIP", "TSID", "TSI0", "TSI1", "TSI2", "TSI3",
                                      "TSI4", "TSI5", "TSIB", "TSIJ", "KVQG", "fdsc", "feat"};
  for (const char* s : kSafe)
    if (QString::fromLatin1(tag, 4).compare(QString::fromLatin1(s, 4), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

int CTTCustomTablesDlg::DoModal() {
  auto* list = FindControlAs<QTreeWidget>(this, kTables);
  // The rows are made afresh on each call, so a second run does not show the tables twice.
  list->clear();
  list->setColumnWidth(0, 70);
  list->setColumnWidth(1, 60);
  if (font) {
    for (int32 i = 0; i < int32(font->truetypetables.size()); ++i) {
      const FONTTABLE& t = font->truetypetables[size_t(i)];
      // Five zeroed bytes hold the four characters of the tag and a terminator.
      char tag[5] = {};
      TagWordToChars(t.tag, tag);
      auto* item = new QTreeWidgetItem(list);
      item->setText(0, QString::fromLatin1(tag, 4));
      item->setText(1, QString::number(t.data.size()));
      // The match affects the comment column alone; the row starts checked either way.
      if (IsSafeTable(tag)) item->setText(2, QStringLiteral("'safe' table"));
      // The row remembers the index of its table, and accept finds the table by it, not by the
      // row's position in the tree.
      item->setData(0, Qt::UserRole, i);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // All tables start checked, whatever their flags say, so marks from an earlier export do not
      // show.
      item->setCheckState(0, Qt::Checked);
    }
  }
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CTTCustomTablesDlg::accept() {
  doNotExport = Checked(this, kDoNotExportUnknown);
  auto* list = FindControlAs<QTreeWidget>(this, kTables);
  if (font && list) {
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* item = list->topLevelItem(r);
      const int i = item->data(0, Qt::UserRole).toInt();
      // Skips a row whose table index no longer fits the font's table list, so the access below
      // stays in range.
      if (i < 0 || i >= int32(font->truetypetables.size())) continue;
      int32& flags = font->truetypetables[size_t(i)].reserved;
      // Bit 0 of reserved marks a table to be left out, and the other bits are preserved: 6
      // becomes 7 for an unchecked row and 6 again for a checked one. The "do not export any" box
      // overrules the rows.
      if (doNotExport || item->checkState(0) != Qt::Checked)
        flags |= 1;
      else
        flags &= ~1;
    }
  }
  QDialog::accept();
}

// Clears the marks instead of leaving them, because an earlier accept may have set them on the
// same font. doNotExport is not touched here.
void CTTCustomTablesDlg::reject() {
  // Escape writes every table.
  if (font)
    for (FONTTABLE& t : font->truetypetables) t.reserved &= ~1;
  QDialog::reject();
}

// ---------------------------------------------------------------------------
// Collection members

CTTCDlg::CTTCDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("TTC Font Collection Import"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      Text(QStringLiteral("TTC font collection that you are opening contains  following fonts:"), this));
  auto* list = Tagged(new QListWidget(this), kFonts);
  layout->addWidget(list, 1);
  layout->addWidget(Text(QStringLiteral("Select fonts that you want to open or click Select All button "
                                        "to open all fonts."),
                         this));
  auto* row = new QHBoxLayout();
  auto* all = Button(QStringLiteral("Select &All"), kSelectAll, this);
  auto* none = Button(QStringLiteral("&Unselect"), kUnselect, this);
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  row->addWidget(OkCancelBox(this));
  layout->addLayout(row);
  // Changing the items already triggers itemChanged, and with it UpdateOk for each row that
  // changes. The last call also covers the case where no row changed.
  auto setAll = [this, list](Qt::CheckState state) {
    for (int r = 0; r < list->count(); ++r) list->item(r)->setCheckState(state);
    UpdateOk();
  };
  connect(all, &QPushButton::clicked, this, [setAll] { setAll(Qt::Checked); });
  connect(none, &QPushButton::clicked, this, [setAll] { setAll(Qt::Unchecked); });
  connect(list, &QListWidget::itemChanged, this, [this] { UpdateOk(); });
}

// OK is available while at least one font is checked, so accepting with an empty selection is not
// possible through the button. The loop ends at the first checked row.
void CTTCDlg::UpdateOk() {
  auto* list = FindControlAs<QListWidget>(this, kFonts);
  bool any = false;
  for (int r = 0; list && r < list->count() && !any; ++r) any = list->item(r)->checkState() == Qt::Checked;
  EnableControl(this, 1, any);
}

int CTTCDlg::DoModal() {
  auto* list = FindControlAs<QListWidget>(this, kFonts);
  list->clear();
  for (const std::string& name : names) {
    // A font without a name still gets a row, because the rows must match names by position.
    const QString text = name.empty() ? QString::fromStdString(LoadResString(IDS_UNTITLED))
                                      : QString::fromStdString(name);
    auto* item = new QListWidgetItem(QLatin1Char(' ') + text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Needed for an empty names list, where no item signal would have disabled OK.
  UpdateOk();
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CTTCDlg::accept() {
  auto* list = FindControlAs<QListWidget>(this, kFonts);
  // selected runs parallel to names with 1 for each font to open: rows two and three checked out
  // of three give 0, 1, 1. It starts as zeros, so a name without a row counts as not selected.
  // After a cancel it keeps its former content.
  selected.assign(names.size(), 0);
  for (int r = 0; list && r < list->count() && r < int(names.size()); ++r)
    selected[size_t(r)] = list->item(r)->checkState() == Qt::Checked ? 1 : 0;
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Close prompt

CFontClose::CFontClose(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Attention!"));
  SetControlId(this, kDialogId);
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* texts = WarningHead(this, layout, IDC_PROMPT_ICON);
  texts->addWidget(Text(QStringLiteral("You have unsaved changes in the font you are closing:"), this));
  auto* name = Tagged(new QLabel(this), kFontName);
  name->setFont(BoldFont(this));
  texts->addWidget(name);
  texts->addWidget(Text(QStringLiteral("Do you want to save this font before closing?"), this));
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* yes = Tagged(new QPushButton(QStringLiteral("&Yes, save the font"), this), kYesSave);
  // The No button has id 1, which in the other prompts belongs to OK. Here 1 means closing without
  // saving.
  auto* no = Tagged(new QPushButton(QStringLiteral("&No"), this), 1);
  auto* cancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2);
  // Return saves the font; the other two buttons are kept from becoming the default when they get
  // the focus.
  yes->setDefault(true);
  no->setAutoDefault(false);
  cancel->setAutoDefault(false);
  row->addWidget(yes);
  row->addWidget(no);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The buttons end the dialog with their own codes through done: 6 to save, 1 to close without
  // saving, 2 to stay. accept would report 1 for a plain yes, which callers here must read as no.
  connect(yes, &QPushButton::clicked, this, [this] { done(win32::IDYES); });
  connect(no, &QPushButton::clicked, this, [this] { done(win32::IDOK); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(win32::IDCANCEL); });
}

int CFontClose::DoModal() {
  if (auto* name = FindControlAs<QLabel>(this, kFontName)) name->setText(fontName);
  const int r = exec();
  // Whatever is neither 6 nor 1 becomes 2. Escape ends the dialog with 0, so it counts as Cancel
  // and the font is not closed by accident.
  return r == 6 || r == 1 ? r : 2;
}

// ---------------------------------------------------------------------------
// Type 1 export terminal

CT1ETerminal::CT1ETerminal(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Type 1 Export Terminal"));
  SetControlId(this, kDialogId);
  resize(DluX(340), DluY(295));
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* texts = WarningHead(this, layout, kIcon);
  texts->addWidget(Text(QStringLiteral("In this dialog box you can change text dictionaries data "
                                       "exported in the Type 1 font. Please, refer to the Type 1 "
                                       "Font Format specification for the detailed description of "
                                       "the data fields you can enter here."),
                        this));
  auto* warning = Text(
      QStringLiteral("Wrong data entered here will make font unusable! Please, be extremely careful!"), this);
  warning->setFont(BoldFont(this));
  texts->addWidget(warning);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(QStringLiteral("Select a data section:"), this));
  section_ = Tagged(new QComboBox(this), kSection);
  section_->addItems({QStringLiteral("Open Dictionaries"), QStringLiteral("Private Dictionary")});
  row->addWidget(section_, 1);
  layout->addLayout(row);
  edit_ = Tagged(new QPlainTextEdit(this), kEdit);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(edit_, 1);
  auto* line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);
  line2->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line2);
  auto* buttons = new QHBoxLayout();
  auto* discard = Button(QStringLiteral("Disca&rd Changes"), kDiscard, this);
  auto* accept = Tagged(new QPushButton(QStringLiteral("&Accept Changes"), this), 1);
  auto* cancel = Button(QStringLiteral("&Cancel Export"), 2, this);
  // Return belongs to the edit field.
  accept->setAutoDefault(false);
  buttons->addWidget(discard);
  buttons->addStretch(1);
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(discard, &QPushButton::clicked, this, [this] { Discard(); });
  connect(accept, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The index of the entry is also the index into text and saved_: 0 for the open dictionaries, 1
  // for the private one.
  connect(section_, &QComboBox::currentIndexChanged, this, [this](int i) { SectionChanged(i); });
}

int CT1ETerminal::DoModal() {
  // Keeps SectionChanged quiet while the controls are set up. On a second run the combo box may
  // still stand at 1, and moving it to 0 would otherwise be handled as a switch made by the user.
  initialised_ = false;
  shown_ = 0;
  section_->setCurrentIndex(0);
  edit_->setPlainText(text[0]);
  // The texts as handed in are kept for Discard, and they stay the same while the dialog is open.
  saved_[0] = text[0];
  saved_[1] = text[1];
  initialised_ = true;
  return exec() == QDialog::Accepted ? 1 : 2;
}

// One edit field serves both sections. The visible text is stored under the old section before
// shown_ moves on, or the edits would be lost when the other text is loaded.
void CT1ETerminal::SectionChanged(int index) {
  if (!initialised_ || index < 0 || index > 1 || index == shown_) return;
  text[shown_] = edit_->toPlainText();
  shown_ = index;
  edit_->setPlainText(text[shown_]);
}

// Takes back the section on screen only; edits made in the other one remain.
void CT1ETerminal::Discard() {
  text[shown_] = saved_[shown_];
  edit_->setPlainText(text[shown_]);
}

void CT1ETerminal::accept() {
  // The section on screen has not been stored since it was last shown, so its text is fetched
  // before closing. The other one was stored when the user left it.
  text[shown_] = edit_->toPlainText();
  QDialog::accept();
}

namespace {

// The writer's lines end in a carriage return alone; the edit field shows
// them as lines.
QString ForEditing(const char* text) {
  // A null text is shown as an empty one.
  QString s = QString::fromLatin1(text ? text : "");
  // Pairs are reduced first, or each would turn into two line ends: "a\r\nb" becomes "a\rb" and
  // then "a\nb", not "a\n\nb".
  s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// Reverses ForEditing, except that pairs of carriage return and line feed do not come back: each
// line now ends in a single carriage return. The buffer comes from malloc, so whoever takes it
// over must release it with free. It is null when the allocation fails.
char* ForWriter(const QString& text) {
  QString s = text;
  // Stray carriage returns are removed before line feeds become new ones; in the other order all
  // line ends would vanish.
  s.remove(QLatin1Char('\r'));
  s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  // Characters outside Latin-1 cannot be carried over and are lost in this conversion.
  const QByteArray bytes = s.toLatin1();
  // One extra byte takes the closing zero, so "a\nb" needs 4 bytes.
  char* out = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
  if (!out) return nullptr;
  std::memcpy(out, bytes.constData(), size_t(bytes.size()));
  out[bytes.size()] = 0;
  return out;
}

}  // namespace

// Returns 0 when the user accepts and -1 for a null record or a cancelled dialog. The caller's
// clearText and privateText are only read; the results go into separate fields.
int T1ExportTerminal(T1ETERMINALRECORD* record) {
  if (!record) return -1;
  CT1ETerminal dlg(QApplication::activeWindow());
  dlg.text[0] = ForEditing(record->clearText);
  dlg.text[1] = ForEditing(record->privateText);
  // Leaves before the new texts are assigned, so on a cancel the record is unchanged even if
  // sections were edited.
  if (dlg.DoModal() != 1) return -1;
  // Both texts are replaced on acceptance, edited or not, so both new buffers pass to the record's
  // owner.
  record->newClearText = ForWriter(dlg.text[0]);
  record->newPrivateText = ForWriter(dlg.text[1]);
  return 0;
}
