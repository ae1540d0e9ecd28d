/*
 * Shows the converter's settings as tabbed pages and writes them back only when the user confirms.
 * The main dialog creates the pages around one shared settings record, and each page's
 * DoDataExchange moves values between record and controls, with the direction set by
 * saveAndValidate. OK saves the pages in tab order, stops at the first that refuses, and then
 * derives the code-page indices from the saved names. Controls are tied to settings by numeric id
 * alone, so the templates and the exchange code must change together. The same ids select the
 * what's-this help texts, which are routed through event filters installed once the pages exist.
 */
#include "converterwindow/prefsdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QWhatsThis>

#include <cstring>

#include "converter/app/converterlog.h"
#include "converter/formats/codepages.h"
#include "converter/formats/strike.h"
#include "converterwindow/controls.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "model/options.h"
#include "ui/ownerdrawn.h"

using namespace win32;

namespace cvt {

namespace {

// The control id is added to this base: list 1001 (0x3E9) has its help text at string 0x503E9.
constexpr uint32 kHelpTopicBase = 0x50000;

// F1 is tracked here: help asked for with F1 down goes to the program's
// help, not to the control's pop-up.
class F1Watch : public QObject {
 public:
  // True from the first press of F1 to its real release.
  bool down = false;
  // This filter only observes. Returning false lets every key event reach its receiver, and
  // skipping auto-repeat events keeps the flag steady while the key is held.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) down = e->type() == QEvent::KeyPress;
    }
    return false;
  }
};

// The watch is created and installed on the first call and lives as long as the program. The
// application object must exist by then, because the initialiser runs only once.
F1Watch& F1() {
  static F1Watch* watch = [] {
    auto* w = new F1Watch;
    if (qApp) qApp->installEventFilter(w);
    return w;
  }();
  return *watch;
}

// Routes the what's-this requests of a dialog's controls.
class HelpFilter : public QObject {
 public:
  using QObject::QObject;
  // Consumes a what's-this request only for a widget with a positive control id. Static texts with
  // id -1 and events of other types go on to normal handling.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::WhatsThis) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || ControlId(w) <= 0) return false;
    return ShowControlHelp(w, static_cast<QHelpEvent*>(e)->globalPos());
  }
};

// Holds just the two buttons. The tab control is added in the constructor and ends at unit row 246
// (4 + 242), just above the buttons at 250.
const DialogTemplate kPrefsTemplate = {
    153, "Preferences", 290, 270, {
        {IDOK, "BUTTON", 176, 250, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 232, 250, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The pages' area inside the tab control, in dialog units.
constexpr int kPageW = 276, kPageH = 222;

// The setting MacScript stores the position in this list, so the order is part of the saved data:
// Roman is 0, Japanese 1, Simplified Chinese 25. Inserting or moving a name would change what
// stored settings mean.
const char* const kScriptList =
    "Roman\nJapanese\nTraditional Chinese\nKorean\nArabic\nHebrew\nGreek\nCyrillic\n"
    "Right-to-left symbols\nDevanagari\nGurmukhi\nGujarati\nOriya\nBengali\nTamil\nTelugu\n"
    "Kannada\nMalayalam\nSinhalese\nBurmese\nKhmer\nThai\nLaotian\nGeorgian\nArmenian\n"
    "Simplified Chinese\nTibetan\nMongolian\nGeez\nSlavic\nVietnamese\nSindhi\n"
    "Uninterpreted symbols";

// Order and WS_GROUP matter for the radio buttons. A group runs from its WS_GROUP button to the
// next control with that style, and its setting is the position inside it: 1145 is 0 and 1143 is
// 1. The heading 1069 carries WS_GROUP to close that group before the destination buttons begin.
const DialogTemplate kGeneralTemplate = {
    129, "General", kPageW, kPageH, {
        {1066, "PLMLABEL", 6, 4, 200, 9, "Codepages", 0},
        {-1, "STATIC", 6, 17, 110, 8, "Default &Windows Codepage:", 0},
        {1001, "COMBOBOX", 120, 15, 148, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {1004, "BUTTON", 120, 30, 148, 10, "Only W&indows codepages", BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 6, 45, 110, 8, "Default &Macintosh Codepage:", 0},
        {1003, "COMBOBOX", 120, 43, 148, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {1006, "BUTTON", 120, 58, 148, 10, "Only M&acintosh codepages", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1008, "BUTTON", 6, 71, 262, 10, "Prefer \"&Leave as is\" for destination",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1068, "PLMLABEL", 6, 86, 200, 9, "Macintosh", 0},
        {-1, "STATIC", 6, 99, 110, 8, "Default destination &Script:", 0},
        {1011, "COMBOBOX", 120, 97, 148, 120, kScriptList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {1014, "BUTTON", 6, 112, 262, 10, "Try to &combine Macintosh suitcase with MSMenuName",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1017, "BUTTON", 6, 123, 262, 10, "Do &not combine Macintosh font family into single suitcase",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1019, "BUTTON", 16, 134, 252, 10, "Force all styles to &Plain", BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 6, 160, 60, 8, "Mac files as:", 0},
        {1145, "BUTTON", 70, 159, 60, 10, "Mac&Binary", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1143, "BUTTON", 134, 159, 60, 10, "Bin&Hex", BS_AUTORADIOBUTTON},
        {1069, "PLMLABEL", 6, 173, 200, 9, "Destination folder", WS_GROUP},
        {1020, "BUTTON", 6, 185, 50, 10, "&Ask", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1021, "BUTTON", 58, 185, 80, 10, "Same as &original", BS_AUTORADIOBUTTON},
        {1024, "BUTTON", 6, 198, 44, 10, "C&ustom", BS_AUTORADIOBUTTON},
        {1028, "EDIT", 52, 197, 196, 12, "", ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP},
        {1026, "BUTTON", 252, 197, 16, 12, "...", WS_TABSTOP},
        {1030, "BUTTON", 6, 211, 200, 10, "Save &families in separate folders",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1213, "BUTTON", 6, 145, 262, 10, "Launch Troubleshooter if no files were added",
         BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

// Note 1173 and check box 1038 depend on ATM being present, which OnInitDialog applies. The
// hinting list 1042 is stored by position, 0 for no hinting and 1 for the default level.
const DialogTemplate kType1Template = {
    130, "Type 1", kPageW, kPageH, {
        {1066, "PLMLABEL", 6, 4, 200, 9, "Names and glyphs", 0},
        {1044, "BUTTON", 6, 16, 262, 10, "Use &FontName instead of FullNames", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1046, "BUTTON", 6, 28, 262, 10, "Build Standard&Encoding if possible", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1048, "BUTTON", 6, 40, 262, 10, "Always &decompose composites", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1032, "BUTTON", 6, 52, 262, 10, "Remove all e&xtra glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1050, "BUTTON", 6, 64, 262, 10, "Prefer to use Pelmarond &1.x conversion engine",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1068, "PLMLABEL", 6, 80, 200, 9, "Metrics", 0},
        {1052, "BUTTON", 6, 92, 262, 10, "Create &PFM metrics (Windows only)", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1054, "BUTTON", 6, 104, 262, 10, "Create &AFM && INF metrics (Windows only)",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1034, "BUTTON", 6, 116, 262, 10, "Create AFM metrics for Macintosh &Type 1",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1036, "BUTTON", 6, 128, 262, 10, "Create &merged styles for Macintosh", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1158, "BUTTON", 6, 140, 262, 10, "Use Family name as Menu name in PFM and I&NF",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1069, "PLMLABEL", 6, 156, 200, 9, "Bitmaps and hinting", 0},
        {1038, "BUTTON", 6, 168, 136, 10, "Generate &bitmaps (Macintosh only)", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1173, "STATIC", 146, 169, 124, 8, "(Requires ATM to be installed)", 0},
        {-1, "STATIC", 6, 183, 170, 8, "Genarate bitmap &sizes (e.g. \"12, 14, 18\") :", 0},
        {1040, "EDIT", 180, 181, 88, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 199, 170, 8, "Level of automatic &hinting:", 0},
        {1042, "COMBOBOX", 180, 197, 88, 60, "No hinting\nDefault level", CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

// The three lists are stored by position, so their entries must keep their order. Id 1165 is also
// used on the Debug page; the two don't collide in the exchange because each page looks up its own
// controls.
const DialogTemplate kTrueTypeTemplate = {
    133, "TrueType", kPageW, kPageH, {
        {1066, "PLMLABEL", 6, 4, 200, 9, "Names and glyphs", 0},
        {1058, "BUTTON", 6, 16, 262, 10, "Make &8.3 filenames for Windows TrueType", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1060, "BUTTON", 6, 28, 262, 10, "Treat &single byte destination Win's TTF as Symbol",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1062, "BUTTON", 6, 40, 262, 10, "Automatically add &predefined glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1172, "BUTTON", 6, 52, 262, 10, "Prefer to use Pelmarond 1.x conversion engine",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1165, "BUTTON", 6, 64, 262, 10, "Remove all extra glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1070, "BUTTON", 6, 76, 262, 10, "Reencode embedded bitmaps if possible", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1068, "PLMLABEL", 6, 92, 200, 9, "Font embedding", 0},
        {-1, "STATIC", 6, 106, 90, 8, "Embedding settings:", 0},
        {1167, "COMBOBOX", 108, 104, 160, 80,
         "Installable embedding\nRestricted license embedding\nPreview & Print embedding\n"
         "Editable embedding",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 122, 90, 8, "Vendor code:", 0},
        {1171, "EDIT", 108, 120, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {1069, "PLMLABEL", 6, 140, 200, 9, "Hinting", 0},
        {-1, "STATIC", 6, 154, 100, 8, "Level of automatic hinting:", 0},
        {1164, "COMBOBOX", 108, 152, 160, 60, "No hinting\nDefault\nAdvanced", CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 170, 90, 8, "Font smoothing:", 0},
        {1056, "COMBOBOX", 108, 168, 160, 60, "Default\nOff\nAlways", CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

// Destination formats are stored by position, so index 2 means PC Type 1.
const char* const kFour = "PC TrueType\nMac TrueType\nPC Type 1\nMac Type 1";
// Repeats the four entries above in the same order and appends the multiple master formats, so an
// index from 0 to 3 means the same format in both lists.
const char* const kSix = "PC TrueType\nMac TrueType\nPC Type 1\nMac Type 1\nMM PC Type 1\nMM Mac Type 1";

// One row for each source format. Only the MM sources offer the six-entry list; the others can't
// be given an MM destination.
const DialogTemplate kConversionTemplate = {
    566, "Default Destination Formats", kPageW, kPageH, {
        {1066, "PLMLABEL", 6, 4, 200, 9, "Default Destination Formats", 0},
        {-1, "STATIC", 6, 20, 100, 8, "Korvane QGF ->", SS_RIGHT},
        {1157, "COMBOBOX", 110, 18, 120, 80, kFour, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 38, 100, 8, "Korvane MM QGF ->", SS_RIGHT},
        {1163, "COMBOBOX", 110, 36, 120, 100, kSix, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 56, 100, 8, "PC TrueType ->", SS_RIGHT},
        {1153, "COMBOBOX", 110, 54, 120, 80, kFour, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 74, 100, 8, "Mac TrueType ->", SS_RIGHT},
        {1156, "COMBOBOX", 110, 72, 120, 80, kFour, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 92, 100, 8, "PC Type 1 ->", SS_RIGHT},
        {1159, "COMBOBOX", 110, 90, 120, 80, kFour, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 110, 100, 8, "Mac Type 1 ->", SS_RIGHT},
        {1162, "COMBOBOX", 110, 108, 120, 80, kFour, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 128, 100, 8, "MM PC Type 1 ->", SS_RIGHT},
        {1166, "COMBOBOX", 110, 126, 120, 100, kSix, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 146, 100, 8, "MM Mac Type 1 ->", SS_RIGHT},
        {1170, "COMBOBOX", 110, 144, 120, 100, kSix, CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

const DialogTemplate kDebugTemplate = {
    567, "Debug Mode", kPageW, kPageH, {
        {1066, "PLMLABEL", 6, 4, 200, 9, "Debug Mode", 0},
        {1165, "BUTTON", 6, 18, 200, 10, "Create Log file", BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

// The folder chooser of "...", answered through the converter's file
// dialog hook in tests.
class CvtDirDialog : public CDirDialog {
 protected:
  int Exec(QFileDialog& dialog) override { return ExecFileDialog(dialog); }
};

// Exchanges a list by its text and not its index, because the code-page filters change the row at
// which a name stands. On loading, a name that the list doesn't contain leaves the current
// selection alone.
void ExchangeListText(CDataExchange* dx, QWidget* page, int id, std::string& value) {
  auto* list = FindControlAs<QComboBox>(page, id);
  if (!list) return;
  if (dx->saveAndValidate)
    value = list->currentText().toStdString();
  else
    SelectExact(list, QString::fromStdString(value));
}

}  // namespace

// MatchFixedString by itself ignores case, so the case flag is needed for a true whole-text match.
// If a text occurs twice, the first entry is selected.
bool SelectExact(QComboBox* list, const QString& value) {
  const int i = list->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i >= 0) list->setCurrentIndex(i);
  return i >= 0;
}

// Appends without clearing the list. The data is the index in the full code-page list, not the
// row: if only entries 3 and 7 match the prefix, they take the next two rows and carry 3 and 7.
void AddCodepageEntries(QComboBox* list, const QString& prefix) {
  const auto& all = CodepageList();
  for (size_t i = 0; i < all.size(); ++i) {
    const QString name = QString::fromStdString(all[i]->name);
    if (prefix.isEmpty() || name.startsWith(prefix)) list->addItem(name, int(i));
  }
}

// ---- context help ----

bool ShowControlHelp(QWidget* control, const QPoint& globalPos) {
  // Returning true without a pop-up still marks the request as handled, so the filter stops it
  // there.
  if (F1().down || !control) return true;
  // A control without a help text shows nothing, and its request is swallowed as well.
  const QString text = CvtText(kHelpTopicBase + uint32(ControlId(control)));
  if (!text.isEmpty()) QWhatsThis::showText(globalPos, text, control);
  return true;
}

// Call this after all controls have been created. The search covers nested children, so controls
// on tab pages are included, but a widget added later gets no filter.
void InstallControlHelp(QDialog* dialog) {
  // Starts the F1 tracking now; otherwise a press made before the first help request would go
  // unnoticed.
  F1();
  // Changing the flags of a shown window would hide it.
  if (!dialog->isVisible()) dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  // The dialog is the parent, so the filter is destroyed with it.
  auto* filter = new HelpFilter(dialog);
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (ControlId(w) > 0) w->installEventFilter(filter);
}

// ---- pages ----

CPrefsPage::CPrefsPage(const DialogTemplate& t, CPreferencesDlg* owner, CONVERTER_SETTINGS* s,
                       bool keys)
    : CDialog(t, owner), owner_(owner), s_(s), keysEndDialog_(keys) {
  // A child window, not a dialog of its own.
  setWindowFlags(Qt::Widget);
}

bool CPrefsPage::OnInitDialog() { return CDialog::OnInitDialog(); }

// An id that is missing or belongs to something other than a CLabel is skipped.
void CPrefsPage::BoldTitles(std::initializer_list<int> ids) {
  for (int id : ids)
    if (auto* l = dynamic_cast<CLabel*>(GetDlgItem(id))) l->SetBold(true);
}

// A page never closes itself. It passes the command to the owner, which saves all pages together;
// with keysEndDialog_ false nothing happens.
void CPrefsPage::OnOK() {
  if (keysEndDialog_ && owner_) owner_->OnOK();
}

void CPrefsPage::OnCancel() {
  if (keysEndDialog_ && owner_) owner_->OnCancel();
}

// Enter and Escape are accepted even when OnOK or OnCancel does nothing. Left unaccepted, the key
// would travel up to the enclosing dialog and could close it from a page that is meant to ignore
// it.
void CPrefsPage::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnOK(); e->accept(); return;
    case Qt::Key_Escape: OnCancel(); e->accept(); return;
    default: CDialog::keyPressEvent(e);
  }
}

// General

CGeneralPage::CGeneralPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* s)
    : CPrefsPage(kGeneralTemplate, owner, s, true) {
  // A click changes only the page's own flag and refills the list. The setting itself is written
  // when the page is saved, so Cancel discards the choice.
  OnClicked(1004, [this] {
    onlyWin = Item<QCheckBox>(1004)->isChecked();
    FillCodepages(1001);
  });
  OnClicked(1006, [this] {
    onlyMac = Item<QCheckBox>(1006)->isChecked();
    FillCodepages(1003);
  });
  // Forcing plain styles can be chosen only while the suitcases are kept separate.
  OnClicked(1017, [this] { GetDlgItem(1019)->setEnabled(Item<QCheckBox>(1017)->isChecked()); });
  OnClicked(1026, [this] { OnBrowse(); });
  // Any change of the path, typed or set by code, selects "Custom". DoDataExchange and OnBrowse
  // both have to take this into account.
  connect(Item<QLineEdit>(1028), &QLineEdit::textChanged, this, [this](const QString&) {
    if (auto* b = Item<QAbstractButton>(1024)) b->setChecked(true);
  });
}

// Rebuilds the list and restores the earlier selection by text, since its row may have moved. If
// the filter has removed that entry, the selection falls back to the first row. On the first call
// the list is empty and there is nothing to restore.
void CGeneralPage::FillCodepages(int listId) {
  auto* list = Item<QComboBox>(listId);
  const bool filter = listId == 1001 ? onlyWin : onlyMac;
  const QString prefix = listId == 1001 ? QStringLiteral("MS Windows") : QStringLiteral("MacOS");
  const QString remembered = list->currentIndex() >= 0 ? list->currentText() : QString();
  // Clearing and refilling would otherwise report selection changes that the user didn't make.
  const QSignalBlocker block(list);
  list->clear();
  // The unspecified entry is row 0 under any filter and carries no index data; code pages start at
  // row 1.
  list->addItem(CvtText(IDS_CVT_UNSPECIFIED));
  AddCodepageEntries(list, filter ? prefix : QString());
  list->setCurrentIndex(0);
  if (!remembered.isEmpty()) SelectExact(list, remembered);
}

// The order counts: the filter flags come first because FillCodepages reads them, and both lists
// are filled before the base initialisation because a stored name can be selected only if it is
// already in the list.
bool CGeneralPage::OnInitDialog() {
  onlyWin = s_->ShowOnlyWinCpg;
  onlyMac = s_->ShowOnlyMacCpg;
  FillCodepages(1001);
  FillCodepages(1003);
  CPrefsPage::OnInitDialog();
  BoldTitles({1066, 1068, 1069});
  // Gives check box 1019 the starting state that the click handler of 1017 maintains afterwards.
  GetDlgItem(1019)->setEnabled(s_->SeparateSuitcases == 1);
  return true;
}

// The same calls serve loading and saving, so the order has to suit both directions.
void CGeneralPage::DoDataExchange(CDataExchange* dx) {
  ExchangeListText(dx, this, 1001, s_->PCCodepage);
  DDX_Check(dx, 1004, s_->ShowOnlyWinCpg);
  ExchangeListText(dx, this, 1003, s_->MacCodepage);
  DDX_Check(dx, 1006, s_->ShowOnlyMacCpg);
  DDX_Check(dx, 1008, s_->LeaveAsIs);
  DDX_CBIndex(dx, 1011, s_->MacScript);
  DDX_Check(dx, 1014, s_->GroupByMenuname);
  DDX_Check(dx, 1017, s_->SeparateSuitcases);
  DDX_Check(dx, 1019, s_->ForcePlain);
  DDX_Check(dx, 1213, s_->LaunchTroubleshooter);
  DDX_Radio(dx, 1145, s_->MacOutputFormat);
  // The path first: its text change selects "Custom", which the radio
  // exchange then puts right.
  DDX_Text(dx, 1028, s_->DestinationPath);
  // The value is 0 for "Ask", 1 for "Same as original" and 2 for "Custom". With 0 stored beside a
  // remembered path, setting the path selects "Custom" and this line moves the choice back to
  // "Ask".
  DDX_Radio(dx, 1020, s_->Destination);
  DDX_Check(dx, 1030, s_->SeparateFolders);
}

void CGeneralPage::OnBrowse() {
  CvtDirDialog dir;
  dir.m_strWindowTitle = CvtText(IDS_CVT_DIR_TITLE);
  dir.m_strTitle = CvtText(IDS_CVT_DIR_PROMPT);
  dir.m_strSelDir = GetDlgItemText(1028);
  // Cancelling the chooser leaves both the path and the destination choice as they were.
  if (!dir.DoBrowse(this)) return;
  // Trailing separators of either kind are removed one at a time: "/fonts//" becomes "/fonts",
  // while "/" is one character long and stays.
  QString path = dir.m_strPath;
  // The root folder keeps its one separator.
  while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
    path.chop(1);
  SetDlgItemText(1028, path);
  // Picking the folder that is already shown changes no text and so sends no textChanged; "Custom"
  // is therefore selected here explicitly.
  Item<QAbstractButton>(1024)->setChecked(true);
}

// Type 1

CType1Page::CType1Page(CPreferencesDlg* owner, CONVERTER_SETTINGS* s)
    : CPrefsPage(kType1Template, owner, s, true) {
  // Entering sizes implies that bitmaps are wanted, so the option is switched on, but not while it
  // is disabled for lack of ATM.
  connect(Item<QLineEdit>(1040), &QLineEdit::textChanged, this, [this](const QString&) {
    if (auto* b = Item<QCheckBox>(1038); b && b->isEnabled()) b->setChecked(true);
  });
}

bool CType1Page::OnInitDialog() {
  CPrefsPage::OnInitDialog();
  BoldTitles({1066, 1068, 1069});
  GetDlgItem(1038)->setEnabled(g_atmPresent);
  GetDlgItem(1173)->setVisible(!g_atmPresent);
  // Setting the sizes text while 1038 is still enabled checks it, and without ATM the exchange
  // doesn't correct that. The box is cleared by hand so that a disabled option doesn't look
  // active.
  if (!g_atmPresent) Item<QCheckBox>(1038)->setChecked(false);
  return true;
}

void CType1Page::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1044, s_->DontUseFullname);
  DDX_Check(dx, 1046, s_->StandardEncoding);
  DDX_Check(dx, 1048, s_->DecomposeT1);
  DDX_Check(dx, 1032, s_->DeleteExtra);
  DDX_Check(dx, 1050, s_->PreferPlmforT1);
  DDX_Check(dx, 1052, s_->MakePFM);
  DDX_Check(dx, 1054, s_->MakeAFM);
  DDX_Check(dx, 1034, s_->MakeMacAFM);
  DDX_Check(dx, 1036, s_->ATR);
  DDX_Check(dx, 1158, s_->MenuIsFam);
  // The sizes first: loading them would check 1038.
  DDX_Text(dx, 1040, s_->BitmapSizes);
  // Without ATM the stored choice is neither shown nor overwritten, so pressing OK on such a
  // machine preserves it.
  if (g_atmPresent) DDX_Check(dx, 1038, s_->UseScaler);
  DDX_CBIndex(dx, 1042, s_->T1Quality);
}

// TrueType

CTrueTypePage::CTrueTypePage(CPreferencesDlg* owner, CONVERTER_SETTINGS* s)
    : CPrefsPage(kTrueTypeTemplate, owner, s, true) {}

bool CTrueTypePage::OnInitDialog() {
  CPrefsPage::OnInitDialog();
  BoldTitles({1066, 1068, 1069});
  return true;
}

void CTrueTypePage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1058, s_->Use83);
  DDX_Check(dx, 1060, s_->TreatTTSymbol);
  DDX_Check(dx, 1062, s_->AutoaddNULL);
  DDX_Check(dx, 1172, s_->PreferPlmforTT);
  DDX_Check(dx, 1165, s_->DeleteExtraTT);
  // The check box is the opposite of the setting: StripTTBmp 0 shows as checked, and any other
  // value shows as cleared and is saved back as 1.
  int reencode = s_->StripTTBmp == 0;
  DDX_Check(dx, 1070, reencode);
  DDX_CBIndex(dx, 1167, s_->Embedding);
  // The vendor code can fill all four bytes with no terminator, so the length is capped at 4.
  QString vendor = QString::fromLatin1(s_->Vendor, int(strnlen(s_->Vendor, 4)));
  DDX_Text(dx, 1171, vendor);
  DDX_CBIndex(dx, 1164, s_->TTQuality);
  DDX_CBIndex(dx, 1056, s_->TTGray);
  // What follows converts the local copies back, which applies only to saving.
  if (!dx->saveAndValidate) return;
  s_->StripTTBmp = reencode ? 0 : 1;
  // Cuts longer input to four characters; a character outside Latin-1 doesn't survive the
  // conversion.
  const QByteArray code = vendor.toLatin1().left(4);
  // Clearing first pads a short code with zeros and removes the remains of a longer one: "AB" over
  // "WXYZ" leaves A, B, 0, 0.
  std::memset(s_->Vendor, 0, sizeof s_->Vendor);
  std::memcpy(s_->Vendor, code.constData(), size_t(code.size()));
  // The editor's export options hold the hinting level in a form of their own, so it is derived
  // again from the saved quality whenever the options exist.
  if (g_options) g_options->exportSettings.TTHHintingOptions = TrueTypeHintingWord(s_->TTQuality);
}

// Conversion

CConversionPage::CConversionPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* s)
    : CPrefsPage(kConversionTemplate, owner, s, false) {}

bool CConversionPage::OnInitDialog() {
  CPrefsPage::OnInitDialog();
  BoldTitles({1066});
  return true;
}

// Each setting is a position in kFour or kSix, matching the list its row was given in the
// template.
void CConversionPage::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1157, s_->QGFDest);
  DDX_CBIndex(dx, 1163, s_->MMQGFDest);
  DDX_CBIndex(dx, 1153, s_->PCTTDest);
  DDX_CBIndex(dx, 1156, s_->MACTTDest);
  DDX_CBIndex(dx, 1159, s_->PCT1Dest);
  DDX_CBIndex(dx, 1162, s_->MACT1Dest);
  DDX_CBIndex(dx, 1166, s_->PCMMT1Dest);
  DDX_CBIndex(dx, 1170, s_->MACMMT1Dest);
}

// Debug: Enter and Escape act as on the other pages.

CDebugPage::CDebugPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* s)
    : CPrefsPage(kDebugTemplate, owner, s, true) {}

bool CDebugPage::OnInitDialog() {
  CPrefsPage::OnInitDialog();
  BoldTitles({1066});
  return true;
}

// Logging takes effect as soon as the page is saved. The exchange overwrites the setting, so the
// value shown at loading is kept in shownLogging_ to tell whether the user changed it.
void CDebugPage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1165, s_->Logging);
  if (!dx->saveAndValidate) {
    shownLogging_ = s_->Logging;
    return;
  }
  // Without this check, an OK with the box left checked would call Start again on a log that is
  // already wanted.
  if (s_->Logging == shownLogging_) return;
  if (s_->Logging)
    g_converterLog.Start();
  else
    g_converterLog.Stop();
  // A repeated save then compares with the state just applied.
  shownLogging_ = s_->Logging;
}

// ---- the dialog ----

CPreferencesDlg::CPreferencesDlg(QWidget* owner, CONVERTER_SETTINGS* s)
    : CDialog(kPrefsTemplate, owner), s_(s) {
  tabs_ = new QTabWidget(this);
  // A positive id makes the tab control itself eligible for context help.
  SetControlId(tabs_, 1211);
  tabs_->setGeometry(MapDialogRect(4, 4, 282, 242));
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

// Gives null for an index out of range as well as for a Debug page that wasn't created.
CPrefsPage* CPreferencesDlg::Page(int index) const {
  return index >= 0 && index < 5 ? pages_[index].data() : nullptr;
}

bool CPreferencesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Holding Ctrl while the dialog opens adds the Debug page. The query reads the keyboard's
  // present state, not the state at the last event processed.
  debugPresent_ = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  // Created in this order, shown in tab order.
  pages_[0] = new CGeneralPage(this, s_);
  pages_[2] = new CTrueTypePage(this, s_);
  pages_[1] = new CType1Page(this, s_);
  pages_[3] = new CConversionPage(this, s_);
  if (debugPresent_) pages_[4] = new CDebugPage(this, s_);
  // Parallel to pages_, one title per slot.
  static const char* const kTitles[] = {"General", "Type 1", "TrueType", "Conversion", "Debug"};
  // Only the last slot can be empty, so a page's tab index equals its index in pages_. OnOK relies
  // on this when it brings a refusing page to the front.
  for (int i = 0; i < 5; ++i) {
    if (!pages_[i]) continue;
    // Pages are initialised here and not when first shown, because OnOK also saves pages the user
    // never opened.
    pages_[i]->EnsureInitialised();
    tabs_->addTab(pages_[i], QString::fromLatin1(kTitles[i]));
  }
  // The remembered tab may no longer exist: 4, stored with the Debug page present, is out of range
  // when there are only four tabs, and the first tab is chosen.
  tabs_->setCurrentIndex(s_->LastPrefsPage >= 0 && s_->LastPrefsPage < tabs_->count()
                             ? s_->LastPrefsPage
                             : 0);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  // Comes after the pages have been added, so that their controls receive the help filter too.
  InstallControlHelp(this);
  return true;
}

// The first page that refuses is brought to the front and the dialog stays open. Pages before it
// have already written their values to the settings.
void CPreferencesDlg::OnOK() {
  for (int i = 0; i < 5; ++i)
    if (pages_[i] && !pages_[i]->UpdateData(true)) {
      tabs_->setCurrentIndex(i);
      return;
    }
  // The names are looked up after the pages have been saved, so the indices belong to the new
  // choices; an empty name gives -1.
  s_->PCCodepageIndex = s_->PCCodepage.empty() ? -1 : FindCodepage(s_->PCCodepage);
  s_->MacCodepageIndex = s_->MacCodepage.empty() ? -1 : FindCodepage(s_->MacCodepage);
  s_->LastPrefsPage = tabs_->currentIndex();
  EndDialog(IDOK);
}

// No page is saved here; the open tab is the one thing remembered.
void CPreferencesDlg::OnCancel() {
  s_->LastPrefsPage = tabs_->currentIndex();
  EndDialog(IDCANCEL);
}

// The dialog works directly on the caller's record, which must stay valid until this returns. The
// pages are children of the dialog and go with it.
int RunPreferences(QWidget* owner, CONVERTER_SETTINGS* settings) {
  CPreferencesDlg dlg(owner, settings);
  return dlg.DoModal();
}

}  // namespace cvt
