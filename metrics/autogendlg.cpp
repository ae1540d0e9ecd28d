/*
 * Shows the two set-up dialogs and turns their controls into AUTOMETRICS_PARAMS and
 * AUTOKERNING_PARAMS. OnInitDialog trims the target list to what can be chosen, installs the focus
 * watching and then runs the base set-up; DoDataExchange ties controls to members; OnOK reads them
 * back and computes the result. List positions carry meaning throughout, so the entry order in the
 * templates, the focus tables and the index arguments of the parameter functions must agree.
 * firstRemoved records that the target list lost its first entry, and OnOK needs it to turn the
 * list index into a target.
 */
#include "metrics/autogendlg.h"

#include <QComboBox>
#include <QEvent>

#include "metrics/dialogchoices.h"
#include "model/options.h"

namespace {

using namespace win32;
using metricsdlg::FocusChoice;

// The two dialogs reuse numbers for different controls: 1240 is the keeping list in DAMG but the
// white space list in DAKG. A name from one group must not be used to look up a control of the
// other dialog.
enum : int {
  // DAMG
  kMetricsSpace = 1239,
  kMetricsKeep = 1240,
  kMetricsInflate = 1241,
  kMetricsTarget = 1242,
  kCustomLeft = 1405,
  kCustomRight = 1406,
  kMetricsPercent = 1409,
  // DAKG
  kKernSpace = 1240,
  kKernKeep = 1241,
  kKernTarget = 1243,
  kCustomSpace = 1606,
  kKernPercent = 1609,
  kPositive = 1703,
  kMaxPairs = 1706,
  kMinimum = 1707,
  kPairList = 1708,
};

// The entries of a list are split at the line breaks and known by position afterwards. "Custom"
// has to stay at index 5 of the space list and the percentage entry at index 1 of the keeping
// list, as kDamgChoices selects them by number.
const DialogTemplate kDamgTemplate = {
    193, "Automatic Metrics Generation", 260, 170, {
        {-1, "STATIC", 7, 7, 246, 8, "You want to generate metrics &for:", 0},
        {kMetricsTarget, "COMBOBOX", 7, 17, 246, 60,
         "Current character only\nAll characters in current string\nWhole font",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 37, 246, 8, "How much white &space do you want to leave around glyphs?", 0},
        {kMetricsSpace, "COMBOBOX", 7, 47, 246, 80, "Very little\nLittle\nMedium\nMany\nA lot of\nCustom",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 67, 70, 8, "Custom metrics:", 0},
        {-1, "STATIC", 80, 67, 10, 8, "L", 0},
        {kCustomLeft, "EDIT", 92, 65, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 140, 67, 10, 8, "R", 0},
        {kCustomRight, "EDIT", 152, 65, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 87, 246, 8, "When do you want to &keep existing metrics?", 0},
        {kMetricsKeep, "COMBOBOX", 7, 97, 190, 60,
         "Never\nIf new metrics will differ not more than", CBS_DROPDOWNLIST | WS_TABSTOP},
        {kMetricsPercent, "EDIT", 202, 97, 36, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 241, 99, 10, 8, "%", 0},
        {-1, "STATIC", 7, 117, 246, 8,
         "How much must the shape of  glyphs &inflate to generate metrics?", 0},
        {kMetricsInflate, "COMBOBOX", 7, 127, 246, 80,
         "Very little\nLittle\nMedium\nGreatly\nVery greatly", CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDOK, "BUTTON", 145, 149, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 149, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The same positions count here for kDakgChoices. The last target entry is also compared by its
// text in DAKG::eventFilter, so its wording must be changed in both places.
const DialogTemplate kDakgTemplate = {
    192, "Automatic Kerning Generation", 260, 194, {
        {-1, "STATIC", 7, 7, 246, 8, "You want to generate kerning &for:", 0},
        {kKernTarget, "COMBOBOX", 7, 17, 246, 60,
         "Current pair only\nAll pairs in the current string\nAll pairs in the following list",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 35, 60, 8, "Pairs &list:", 0},
        {kPairList, "COMBOBOX", 70, 33, 183, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 53, 246, 8,
         "How much white &space do you want to leave between glyphs?", 0},
        {kKernSpace, "COMBOBOX", 7, 63, 160, 80, "Very little\nLittle\nMedium\nMany\nA lot\nCustom",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 172, 65, 30, 8, "Custom:", 0},
        {kCustomSpace, "EDIT", 202, 63, 51, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 83, 246, 8, "When do you want to &keep existing kerning?", 0},
        {kKernKeep, "COMBOBOX", 7, 93, 190, 60, "Never\nIf new value will differ not more than",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {kKernPercent, "EDIT", 202, 93, 36, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 241, 95, 10, 8, "%", 0},
        {kPositive, "BUTTON", 7, 115, 246, 10, "Allow for &positive kerning",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 7, 133, 190, 8, "Ma&ximum number of pairs to generate:", 0},
        {kMaxPairs, "EDIT", 202, 131, 51, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 151, 190, 8, "Minimum absolute &value for generated kerning:", 0},
        {kMinimum, "EDIT", 202, 149, 51, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 145, 173, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 173, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The custom fields choose "Custom" and the percentages the keeping
// entry.
constexpr FocusChoice kDamgChoices[] = {{kCustomLeft, kMetricsSpace, 5},
                                        {kCustomRight, kMetricsSpace, 5},
                                        {kMetricsPercent, kMetricsKeep, 1}};
constexpr FocusChoice kDakgChoices[] = {{kCustomSpace, kKernSpace, 5},
                                        {kKernPercent, kKernKeep, 1}};

// A target list without its first entry unless the dialog was opened on
// the current glyph or pair (target 1); true when it was removed.
bool DropFirstTarget(CDialog* dlg, int list, int target) {
  // Removing entry 0 shifts the rest down by one: index 0 then means the whole string instead of
  // the current glyph or pair. The caller keeps the result for TargetFor.
  const bool removed = target != 1;
  if (removed)
    if (auto* box = dlg->Item<QComboBox>(list)) box->removeItem(0);
  return removed;
}

// The base set-up, then the dialog on the desktop's centre.
bool InitCentred(CDialog* dlg, bool result) {
  // The base set-up has already run at this point, because it is called as the argument for
  // result. The dialog is thus centred with the size it has after that.
  metricsdlg::CentreOnDesktop(dlg);
  return result;
}

}  // namespace

// DoDataExchange binds these statics directly to the fields, so what was read from the dialog is
// what the next opening starts with.
uint32 DAKG::maxPairs = 1024;
uint32 DAKG::minimum = 10;
uint32 DAKG::keepPercent = 10;
int32 DAKG::customSpace = 40;

DAMG::DAMG(QWidget* parent) : CDialog(kDamgTemplate, parent) {}

bool DAMG::OnInitDialog() {
  // The stored options replace the member defaults; without options the values already in the
  // members are shown.
  if (g_options) {
    customLeft = g_options->exportSettings.AutoMetricsLeft;
    customRight = g_options->exportSettings.AutoMetricsRight;
    percent = uint32(g_options->exportSettings.AutoMetricsClose);
  }
  firstRemoved = DropFirstTarget(this, kMetricsTarget, target);
  targetIndex = 0;
  metricsdlg::WatchFocusChoices(this, kDamgChoices);
  // Last on purpose: the members and the shortened list must be ready when the base set-up fills
  // the controls.
  return InitCentred(this, CDialog::OnInitDialog());
}

bool DAMG::eventFilter(QObject* watched, QEvent* event) {
  // The result is ignored and the event goes on to the base class, so the field still takes the
  // focus after its list entry was chosen.
  metricsdlg::ApplyFocusChoice(this, kDamgChoices, watched, event);
  return CDialog::eventFilter(watched, event);
}

void DAMG::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kMetricsTarget, targetIndex);
  DDX_CBIndex(dx, kMetricsSpace, spaceIndex);
  DDX_Text(dx, kCustomLeft, customLeft);
  DDX_Text(dx, kCustomRight, customRight);
  DDX_CBIndex(dx, kMetricsKeep, keepIndex);
  DDX_Text(dx, kMetricsPercent, percent);
  DDX_CBIndex(dx, kMetricsInflate, inflateIndex);
}

void DAMG::OnOK() {
  // When the fields cannot be read the dialog stays open and the result members keep their values.
  if (!UpdateData(true)) return;
  // An average of 0 gives no measure for the white space, so 500 stands in for it.
  if (average == 0) average = 500;
  params = MetricsParamsFor(average, spaceIndex, customLeft, customRight, keepIndex, percent,
                            inflateIndex);
  // targetIndex counts the entries still in the list; firstRemoved lets TargetFor allow for the
  // missing first one.
  target = int16(TargetFor(targetIndex, firstRemoved));
  EndDialog(IDOK);
}

DAKG::DAKG(QWidget* parent) : CDialog(kDakgTemplate, parent) {}

bool DAKG::OnInitDialog() {
  auto* targets = Item<QComboBox>(kKernTarget);
  firstRemoved = DropFirstTarget(this, kKernTarget, params.target);
  // Emptied first, as paths must match the list entry by entry: listIndex is later used as an
  // index into it.
  paths.clear();
  auto* lists = Item<QComboBox>(kPairList);
  const std::vector<PAIRLIST> found = folders.empty() ? PairListFiles() : PairListFilesIn(folders);
  for (const PAIRLIST& p : found) {
    paths.push_back(p.path);
    if (lists) lists->addItem(QString::fromLocal8Bit(p.title.c_str()));
  }
  listIndex = paths.empty() ? -1 : 0;
  if (lists) lists->setEnabled(!paths.empty());
  // Without pair lists the entry for them goes too. It is the last one whether or not the first
  // was dropped, so count() - 1 finds it in both cases.
  if (paths.empty() && targets) targets->removeItem(targets->count() - 1);
  targetIndex = 0;
  // Watched separately from kDakgChoices because the entry it chooses has no fixed index.
  if (QWidget* w = GetDlgItem(kPairList)) w->installEventFilter(this);
  metricsdlg::WatchFocusChoices(this, kDakgChoices);
  return InitCentred(this, CDialog::OnInitDialog());
}

bool DAKG::eventFilter(QObject* watched, QEvent* event) {
  // The pair list chooses its target entry, when the list offers one.
  if (event->type() == QEvent::FocusIn && watched == GetDlgItem(kPairList)) {
    // The list entry sits at index 2 in the full list and at 1 when the first was dropped, and is
    // absent without pair files. Comparing the text of the last entry covers all three cases.
    if (auto* targets = Item<QComboBox>(kKernTarget))
      if (targets->count() > 0 && targets->itemText(targets->count() - 1) ==
                                      QStringLiteral("All pairs in the following list"))
        targets->setCurrentIndex(targets->count() - 1);
  } else {
    metricsdlg::ApplyFocusChoice(this, kDakgChoices, watched, event);
  }
  return CDialog::eventFilter(watched, event);
}

void DAKG::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kKernTarget, targetIndex);
  DDX_CBIndex(dx, kPairList, listIndex);
  DDX_CBIndex(dx, kKernSpace, spaceIndex);
  DDX_Text(dx, kCustomSpace, customSpace);
  DDX_CBIndex(dx, kKernKeep, keepIndex);
  DDX_Text(dx, kKernPercent, keepPercent);
  DDX_Check(dx, kPositive, positive);
  DDX_Text(dx, kMaxPairs, maxPairs);
  DDX_Text(dx, kMinimum, minimum);
}

void DAKG::OnOK() {
  if (!UpdateData(true)) return;
  // Starts from defaults, which also wipes the preset target. That is no loss here, since
  // firstRemoved already holds what OnInitDialog learned from it.
  params = AUTOKERNING_PARAMS{};
  if (average == 0) average = 500;
  params.space = KerningSpaceFor(average, spaceIndex, customSpace);
  // The percentage becomes a fraction: 10 gives 0.1. With "Never" chosen it is 0.0, whatever the
  // field says.
  params.keep = keepIndex == 1 ? keepPercent / 100.0 : 0.0;
  params.target = int16(TargetFor(targetIndex, firstRemoved));
  params.listIndex = listIndex;
  params.maxPairs = int32(maxPairs);
  params.minimum = int32(minimum);
  params.positive = positive;
  EndDialog(IDOK);
}
