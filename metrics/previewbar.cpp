// DPREVIEW and DPREVIEWMACRO, and the frame's refresh of the bar
// (FPREVIEW::UpdateBar).
#include "metrics/previewbar.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "actions/classsettings.h"
#include "metrics/lineview.h"
#include "metrics/previewframe.h"
#include "metrics/previewoptions.h"
#include "metrics/previewtexts.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/folders.h"
#include "ui/paint/bitmaps.h"
#include "scripting/host/pyruntime.h"
#include "ui/ownerdrawn.h"

namespace {
using namespace win32;

// Second-row controls start hidden (they are shown by the mode).
constexpr uint32 kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                         UDS_NOTHOUSANDS;

// Positions and sizes are dialog units. UDS_AUTOBUDDY pairs a spin with the control just before
// it, so each field spin must stay directly after its edit, and its own 0, 0 position carries no
// layout. The second-row controls of the three modes share the same space (kShowUnderline at x 4,
// kMasterIcon also at x 4), so just one mode's set may be visible at a time.
const DialogTemplate kBarTemplate = {
    DPREVIEW::kTemplateId, "", 420, 38, {
        {DPREVIEW::kTopLine, "STATIC", 0, 0, 420, 1, "", SS_ETCHEDHORZ},
        {DPREVIEW::kZoomIcon, "STATIC", 40, 5, 10, 10, "", SS_ICON},
        {DPREVIEW::kZoomBox, "COMBOBOX", 52, 4, 40, 100, "Auto\n24\n36\n48\n72\n96\n128\n256",
         CBS_DROPDOWN | WS_TABSTOP},
        {DPREVIEW::kTextBox, "COMBOBOX", 96, 4, 200, 120, "", CBS_DROPDOWN | WS_TABSTOP},
        {DPREVIEW::kSampleSpin, "msctls_updown32", 298, 4, 10, 12, "", UDS_ARROWKEYS},
        {DPREVIEW::kOptionsButton, "BUTTON", 310, 3, 16, 14, "...", WS_TABSTOP},
        {DPREVIEW::kRowLine, "STATIC", 0, 20, 420, 1, "", SS_ETCHEDHORZ},
        {DPREVIEW::kShowUnderline, "BUTTON", 4, 25, 78, 10, "Show underline", BS_AUTOCHECKBOX | WS_TABSTOP},
        {DPREVIEW::kUnderlineIcon, "STATIC", 86, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kUnderlinePosition, "EDIT", 98, 23, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kUnderlinePositionSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kThicknessIcon, "STATIC", 146, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kUnderlineThickness, "EDIT", 158, 23, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kUnderlineThicknessSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kMasterIcon, "STATIC", 4, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kMasterList, "COMBOBOX", 16, 23, 80, 80, "", CBS_DROPDOWNLIST | WS_TABSTOP},
        {DPREVIEW::kLeftIcon, "STATIC", 100, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kLeft, "EDIT", 112, 23, 42, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kLeftSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kRightIcon, "STATIC", 160, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kRight, "EDIT", 172, 23, 42, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kRightSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kWidthIcon, "STATIC", 220, 24, 10, 10, "", SS_ICON},
        {DPREVIEW::kWidth, "EDIT", 232, 23, 42, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kWidthSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kPairsLabel, "STATIC", 100, 25, 30, 8, "Pairs #:", SS_LEFT},
        {DPREVIEW::kPairs, "EDIT", 130, 23, 40, 12, "", ES_AUTOHSCROLL | ES_READONLY},
        {DPREVIEW::kKerningLabel, "STATIC", 178, 25, 30, 8, "Kerning:", SS_LEFT},
        {DPREVIEW::kKerning, "EDIT", 208, 23, 42, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {DPREVIEW::kKerningSpin, "msctls_updown32", 0, 0, 8, 12, "", kSpin},
        {DPREVIEW::kFullHeight, "STATIC", 0, 0, 1, 38, "", SS_BLACKFRAME},
    }};

// The order of the list entries matters: the row chosen here is stored as the view's macroIndex,
// with "[No macro]" as 0.
const DialogTemplate kMacroTemplate = {
    DPREVIEWMACRO::kTemplateId, "", 110, 14, {
        {DPREVIEWMACRO::kIcon, "STATIC", 1, 2, 10, 10, "", SS_ICON},
        {DPREVIEWMACRO::kList, "COMBOBOX", 13, 1, 95, 80, "[No macro]\nPreview macro program",
         CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

// The mode's second-row controls, hidden when the mode is left.
const std::vector<int>& LeftControls(int mode) {
  static const std::vector<int> preview = {
      DPREVIEW::kShowUnderline, DPREVIEW::kUnderlineIcon, DPREVIEW::kThicknessIcon,
      DPREVIEW::kUnderlinePosition, DPREVIEW::kUnderlineThickness,
      DPREVIEW::kUnderlinePositionSpin, DPREVIEW::kUnderlineThicknessSpin};
  // The master icon and list belong to both this set and the kerning set, so hiding one of these
  // modes hides them for the other until ShowModeControls runs again.
  static const std::vector<int> metrics = {
      DPREVIEW::kMasterIcon, DPREVIEW::kMasterList, DPREVIEW::kLeftIcon, DPREVIEW::kRightIcon,
      DPREVIEW::kWidthIcon,  DPREVIEW::kLeft,       DPREVIEW::kRight,    DPREVIEW::kWidth,
      DPREVIEW::kLeftSpin,   DPREVIEW::kRightSpin,  DPREVIEW::kWidthSpin};
  static const std::vector<int> kerning = {DPREVIEW::kMasterIcon, DPREVIEW::kMasterList,
                                           DPREVIEW::kKerningLabel, DPREVIEW::kPairsLabel,
                                           DPREVIEW::kPairs, DPREVIEW::kKerning,
                                           DPREVIEW::kKerningSpin};
  // Any value other than preview or metrics falls through to the kerning set.
  return mode == PREVIEWMODE_PREVIEW ? preview : mode == PREVIEWMODE_METRICS ? metrics : kerning;
}

// The fields update flag 32 shows or hides.
const std::vector<int>& FieldControls(int mode) {
  // The "Show underline" check box is left out on purpose: these fields are hidden when it is off,
  // and it must stay visible to turn them on again.
  static const std::vector<int> preview = {
      DPREVIEW::kUnderlineIcon, DPREVIEW::kThicknessIcon, DPREVIEW::kUnderlinePosition,
      DPREVIEW::kUnderlineThickness, DPREVIEW::kUnderlinePositionSpin,
      DPREVIEW::kUnderlineThicknessSpin};
  static const std::vector<int> metrics = {DPREVIEW::kLeftIcon,  DPREVIEW::kRightIcon,
                                           DPREVIEW::kWidthIcon, DPREVIEW::kLeft,
                                           DPREVIEW::kRight,     DPREVIEW::kWidth,
                                           DPREVIEW::kLeftSpin,  DPREVIEW::kRightSpin,
                                           DPREVIEW::kWidthSpin};
  // The pair count and its label are missing here because they do not depend on an active glyph;
  // ShowModeControls shows them.
  static const std::vector<int> kerning = {DPREVIEW::kKerningLabel, DPREVIEW::kKerning,
                                           DPREVIEW::kKerningSpin};
  return mode == PREVIEWMODE_PREVIEW ? preview : mode == PREVIEWMODE_METRICS ? metrics : kerning;
}

// The controls the single-master layout moves.
constexpr int kShifted[] = {DPREVIEW::kLeftIcon,  DPREVIEW::kRightIcon,   DPREVIEW::kWidthIcon,
                            DPREVIEW::kKerningLabel, DPREVIEW::kLeft,     DPREVIEW::kRight,
                            DPREVIEW::kWidth,     DPREVIEW::kLeftSpin,    DPREVIEW::kRightSpin,
                            DPREVIEW::kWidthSpin, DPREVIEW::kKerningSpin, DPREVIEW::kPairsLabel,
                            DPREVIEW::kPairs,     DPREVIEW::kKerning};

// The icons of the bar's pictures.
struct Picture {
  int control, icon;
};
constexpr Picture kPictures[] = {{DPREVIEW::kZoomIcon, 260},      {DPREVIEW::kUnderlineIcon, 264},
                                 {DPREVIEW::kThicknessIcon, 265}, {DPREVIEW::kMasterIcon, 257},
                                 {DPREVIEW::kLeftIcon, 254},      {DPREVIEW::kRightIcon, 255},
                                 {DPREVIEW::kWidthIcon, 256}};

// C's " %d": leading blanks, a sign and digits; 0 when there is no number.
int32 ScanInt(const QString& text) {
  int v = 0;
  const QByteArray bytes = text.toLatin1();
  // Reading stops at the first character that is not part of the number, so "12.7" gives 12, " -5"
  // gives -5 and "abc" gives 0.
  if (std::sscanf(bytes.constData(), " %d", &v) != 1) return 0;
  return int32(v);
}

QFont BoxFontOf(const char* face) {
  QFont f(QString::fromLatin1(face));
  f.setPointSize(8);
  return f;
}

}  // namespace

// ---- DPREVIEW ----

DPREVIEW::DPREVIEW(FPREVIEW* owner, QWidget* parent)
    : CDialog(kBarTemplate, parent, Qt::Widget), frame(owner) {
  // As a plain child widget the bar sits inside its parent rather than opening as a window.
  // Lifting the size limits lets ExpandPanel and the frame's layout resize it freely.
  setWindowFlags(Qt::Widget);
  setSizeGripEnabled(false);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The mode buttons push in and out and show their pictures.
  const QRect r1 = MapDialogRect(3, 3, 16, 14), r2 = MapDialogRect(20, 3, 16, 14);
  // The mode buttons are not in the template, so they are made here and given control ids; Connect
  // and WriteControls then find them by id like the other controls. A bitmap that fails to load
  // leaves a letter on the button instead.
  auto makeButton = [this](int id, uint32 bitmap, const QRect& r, const char* tip) {
    auto* b = new QPushButton(this);
    SetControlId(b, id);
    b->setCheckable(true);
    b->setGeometry(r);
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(QString::fromLatin1(tip));
    const QImage image = LoadBitmapImage(bitmap);
    if (!image.isNull()) {
      b->setIcon(QIcon(QPixmap::fromImage(image)));
      b->setIconSize(image.size());
    } else {
      b->setText(id == kMetricsButton ? QStringLiteral("M") : QStringLiteral("K"));
    }
  };
  makeButton(kMetricsButton, 594, r1, "Metrics mode");
  makeButton(kKerningButton, 595, r2, "Kerning mode");
  for (const Picture& p : kPictures)
    if (auto* label = Item<QLabel>(p.control)) {
      const QImage image = LoadIconImage(p.icon);
      if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
      label->setAlignment(Qt::AlignCenter);
    }
  if (QWidget* w = GetDlgItem(kFullHeight)) w->hide();
  // The two heights are measured in pixels from controls the template has already placed: the row
  // line's y is the collapsed height and the kFullHeight frame's height the expanded one. The
  // fallbacks map the same 20 and 38 dialog units.
  oneRowHeight_ = GetDlgItem(kRowLine) ? GetDlgItem(kRowLine)->y() : MapDialogRect(0, 0, 1, 20).height();
  fullHeight_ = GetDlgItem(kFullHeight) ? GetDlgItem(kFullHeight)->height() : MapDialogRect(0, 0, 1, 38).height();
  for (int mode : {PREVIEWMODE_PREVIEW, PREVIEWMODE_METRICS, PREVIEWMODE_KERNING})
    for (int id : LeftControls(mode))
      if (QWidget* w = GetDlgItem(id)) w->hide();
  if (QWidget* w = GetDlgItem(kPairs)) w->setFocusPolicy(Qt::NoFocus);
  // What is typed into the two boxes is read, never added to their lists.
  TextBox()->setInsertPolicy(QComboBox::NoInsert);
  ZoomBox()->setInsertPolicy(QComboBox::NoInsert);
  resize(width(), fullHeight_);
  // Return ends a value typed into a field; it never presses a button of
  // the bar.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    // QPushButton turns autoDefault on inside a QDialog, so it has to be cleared for each button.
    // The loop must come after the mode buttons are made, or they would be missed.
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // Connecting comes last because it uses the mode buttons and combo boxes without checking that
  // they exist.
  Connect();
}

// Sets what depends on the finished layout. QRect::right() is x + width - 1, hence the + 1 for
// shift: a list at x 30 and 120 wide gives 149 + 1 = 150. Until this has run shift is 0 and
// SetSingleMasterLayout would move nothing.
bool DPREVIEW::OnInitDialog() {
  // 1.
  for (int id : {kUnderlinePositionSpin, kUnderlineThicknessSpin, kKerningSpin, kLeftSpin,
                 kRightSpin, kWidthSpin})
    if (auto* spin = Item<CSpinButtonCtrl>(id)) spin->SetRange(-10000, 10000);
  if (auto* spin = Item<CSpinButtonCtrl>(kSampleSpin)) {
    // A provisional range; LoadSampleTexts below replaces it with one that fits the number of
    // texts.
    spin->SetRange(0, 1);
    spin->SetPos(0);
  }
  // 3.
  if (QWidget* list = GetDlgItem(kMasterList)) shift = list->geometry().right() + 1;
  // 4.
  LoadSampleTexts(SampleTextsPath());
  // 5.
  if (g_options && g_options->PreviewSampleFontName[0]) {
    boxFont = BoxFontOf(g_options->PreviewSampleFontName);
    TextBox()->setFont(boxFont);
  }
  WriteControls();
  return true;
}

// Serves both directions: UpdateData(false) writes the members to the controls, UpdateData(true)
// reads them back. The mode buttons are not part of it, so WriteControls sets those itself.
void DPREVIEW::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLeft, left);
  DDX_Text(dx, kRight, right);
  DDX_Text(dx, kWidth, advanceWidth);
  DDX_Check(dx, kShowUnderline, showUnderline);
  DDX_Text(dx, kUnderlinePosition, underlinePosition);
  DDX_Text(dx, kUnderlineThickness, underlineThickness);
  DDX_Text(dx, kKerning, kerning);
  DDX_Text(dx, kPairs, pairCount);
}

void DPREVIEW::WriteControls() {
  // writing_ is a depth count and not a flag, so writers may nest. While it is above zero the edit
  // handlers ignore the text changes made here; otherwise each refresh would come back to the
  // frame as a user's edit.
  ++writing_;
  UpdateData(false);
  // setChecked emits toggled but not clicked, and OnModeButtons listens to clicked, so setting the
  // state here cannot start a mode change.
  if (auto* m = Item<QPushButton>(kMetricsButton)) m->setChecked(metricsButton != 0);
  if (auto* k = Item<QPushButton>(kKerningButton)) k->setChecked(kerningButton != 0);
  --writing_;
}

void DPREVIEW::Connect() {
  auto* metrics = Item<QPushButton>(kMetricsButton);
  auto* kerningB = Item<QPushButton>(kKerningButton);
  QObject::connect(metrics, &QPushButton::clicked, this, [this] { OnModeButtons(); });
  QObject::connect(kerningB, &QPushButton::clicked, this, [this] { OnModeButtons(); });
  QComboBox* zoom = ZoomBox();
  // The zoom follows each keystroke: typing 128 hands the frame 1, then 12, then 128.
  QObject::connect(zoom, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (!writing_) ReadZoom();
  });
  // A choice in the list is read once the box holds its text.
  QObject::connect(zoom, &QComboBox::activated, this, [this](int) {
    QTimer::singleShot(0, this, [this] { ReadZoom(); });
  });
  QComboBox* box = TextBox();
  QObject::connect(box, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (writing_ || !frame) return;
    // The buffer is zero-filled and at most kTextLength - 1 units are copied, so the text is
    // always terminated and a longer one is cut.
    uint16 wide[WPREVIEW::kTextLength] = {};
    const int n = std::min<int>(int(t.size()), WPREVIEW::kTextLength - 1);
    for (int i = 0; i < n; ++i) wide[i] = t.at(i).unicode();
    frame->SetTextW(wide);
  });
  // activated comes from the user's choice alone, and also when the current entry is picked again,
  // which puts the sample back after the text was edited.
  QObject::connect(box, &QComboBox::activated, this, [this](int index) { OnSampleChosen(index); });
  if (auto* spin = Item<CSpinButtonCtrl>(kSampleSpin))
    spin->onPositionChanged = [this, spin](int pos) {
      // The position is held inside the list: with 5 texts a position of 7 becomes 4, and the spin
      // is set back to match. An empty list ignores the spin.
      const int count = TextBox()->count();
      if (count <= 0) return;
      const int i = std::clamp(pos, 0, count - 1);
      if (i != pos) spin->SetPos(i);
      OnSampleChosen(i);
    };
  OnClicked(kOptionsButton, [this] { EditPreviewOptions(); });
  QObject::connect(MasterList(), &QComboBox::activated, this, [this](int index) {
    if (frame && !writing_) frame->SetMaster(index);
  });
  // A value typed into a field applies once, on Return or when the field is
  // left: one change and one undo step, not one for every key. A spin's
  // step (the field's text set for it) applies at once.
  for (int id : {kLeft, kRight, kWidth, kKerning, kUnderlinePosition, kUnderlineThickness})
    if (auto* edit = Item<QLineEdit>(id)) {
      // QLineEdit marks its text as modified when the user types and clears the mark on setText.
      // An unmodified change outside writing_ is therefore a spin's step, while a typed one waits
      // for editingFinished.
      QObject::connect(edit, &QLineEdit::textChanged, this, [this, id, edit](const QString&) {
        if (!writing_ && !edit->isModified()) OnValueEdited(id);
      });
      QObject::connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
        if (writing_ || !edit->isModified()) return;
        // Cleared before the value is applied, because editingFinished can come twice, on Return
        // and again when the focus leaves. The second one then finds nothing to apply.
        edit->setModified(false);
        OnValueEdited(id);
      });
    }
  OnClicked(kShowUnderline, [this] {
    if (!frame || !frame->view) return;
    // showUnderline is only as fresh as the last exchange, so the check box is read into it before
    // the frame is told.
    UpdateData(true);
    frame->SetShowUnderline(showUnderline);
  });
}

void DPREVIEW::OnValueEdited(int id) {
  // Only the member behind the edited field is refreshed before the frame is called; the other
  // metrics keep the values last written. Text without a number counts as 0 for the sidebearings,
  // width and kerning, unlike the underline fields below.
  if (!frame || !TextBox()) return;
  const QString text = GetDlgItemText(id);
  switch (id) {
    case kLeft:
      left = ScanInt(text);
      frame->ApplyMetricsEdit();
      break;
    case kRight:
      right = ScanInt(text);
      frame->ApplyMetricsEdit();
      break;
    case kWidth:
      advanceWidth = ScanInt(text);
      frame->ApplyMetricsEdit();
      break;
    case kKerning:
      kerning = ScanInt(text);
      frame->ApplyKerningEdit();
      break;
    default:
      // The underline fields go through the data exchange, which keeps the
      // old values when a field holds no number.
      if (UpdateData(true)) frame->ApplyUnderlineEdit();
      break;
  }
}

void DPREVIEW::ReadZoom() {
  if (!frame) return;
  const QString t = ZoomBox()->currentText().trimmed();
  // "Auto" in any letter case becomes -1, "48" becomes 48, and text that does not start with a
  // number becomes 0.
  const int size = t.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? -1 : ScanInt(t);
  frame->ChangePointSize(size);
}

void DPREVIEW::OnSampleChosen(int index) {
  QComboBox* box = TextBox();
  if (!frame || index < 0 || index >= box->count()) return;
  {
    // When the spin makes the choice, the box is still on another entry and setCurrentIndex would
    // emit editTextChanged. Blocking it keeps the displayed form from reaching the frame before
    // the entry's own bytes do.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
  }
  // The item data holds the line as it stood in the file, while the visible item is its widened
  // form. The frame gets the file's bytes, and the box then shows the text the frame made of them.
  const std::string bytes = box->itemData(index).toByteArray().toStdString();
  frame->SetText(bytes.c_str());
  SetBoxText(frame->Text());
}

void DPREVIEW::OnModeButtons() {
  // The members still hold the state before the click, since a click changes only the buttons.
  // Comparing the two tells which button was pressed.
  const int oldM = metricsButton, oldK = kerningButton;
  int m = Item<QPushButton>(kMetricsButton)->isChecked() ? 1 : 0;
  int k = Item<QPushButton>(kKerningButton)->isChecked() ? 1 : 0;
  if (m == oldM && k == oldK) return;
  // From metrics mode (1, 0), pressing Kerning leaves both buttons checked; m equals oldM, so m is
  // cleared and kerning wins. Pressing Metrics again instead gives (0, 0), which is preview mode.
  if (m && k) {
    // The one just pressed wins.
    if (m != oldM)
      k = 0;
    else
      m = 0;
  }
  metricsButton = m;
  kerningButton = k;
  modeFromButtons = m ? PREVIEWMODE_METRICS : k ? PREVIEWMODE_KERNING : PREVIEWMODE_PREVIEW;
  // Pops out the losing button before the frame switches modes.
  WriteControls();
  if (frame) frame->SetMode(modeFromButtons, false, false);
}

void DPREVIEW::SetModeButtons(int mode) {
  // The frame's way in: it updates the buttons without calling SetMode, so a mode set by the frame
  // does not come back to it.
  metricsButton = mode == PREVIEWMODE_METRICS ? 1 : 0;
  kerningButton = mode == PREVIEWMODE_KERNING ? 1 : 0;
  modeFromButtons = mode;
  WriteControls();
}

// ---- sample texts ----

std::string DPREVIEW::UserSampleTextsPath() { return UserDataFolder() + "data/preview.txt"; }

std::string DPREVIEW::SampleTextsPath() {
  std::error_code ec;
  const std::string user = UserSampleTextsPath();
  // The error_code form does not throw, so a missing or unreadable user file simply leads to the
  // shipped list.
  if (std::filesystem::is_regular_file(user, ec)) return user;
  return ProgramFolder() + "data/preview.txt";
}

void DPREVIEW::LoadSampleTexts(const std::string& path) {
  QComboBox* box = TextBox();
  // Clearing an editable combo box also empties its edit field, so the text being previewed is
  // saved here and put back after the list is filled.
  const QString kept = box->currentText();
  ++writing_;
  box->clear();
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    for (const std::string& line : ReadPreviewTexts(bytes)) {
      // One unit more than the limit and zero-filled, so the loop below always meets a terminator.
      uint16 wide[kMaxPreviewText + 1] = {};
      WidenString(wide, line.c_str(), int32(kMaxPreviewText));
      QString shown;
      for (int i = 0; wide[i]; ++i) shown.append(QChar(wide[i]));
      box->addItem(shown, QByteArray::fromStdString(line));
    }
  }
  // Adding the first item to an empty combo box makes it current and copies its text into the edit
  // field. Deselecting and restoring the kept text undoes that, all while writing_ hides it from
  // the frame.
  box->setCurrentIndex(-1);
  box->setEditText(kept);
  --writing_;
  if (auto* spin = Item<CSpinButtonCtrl>(kSampleSpin)) {
    // Positions are list indexes, so 5 texts give 0 to 4; an empty list gives 0 to 0.
    spin->SetRange(0, std::max(0, box->count() - 1));
    spin->SetPos(0);
  }
}

void DPREVIEW::EditPreviewOptions() {
  if (!frame || !frame->view) return;
  WPREVIEW* view = frame->view;
  // 1. The box text with characters above 255 written as escapes.
  const std::string t = CPreviewOptions::Escaped(TextBox()->currentText());
  // 2.
  CPreviewOptions dlg(frame);
  dlg.fontName = QString::fromLatin1(g_options ? g_options->PreviewSampleFontName : "");
  std::memcpy(dlg.secondString, view->secondString, sizeof dlg.secondString);
  // The current text comes first, followed by the stored entries, and an entry equal to it is
  // skipped so it is not listed twice. With "abc" in the box and "xyz", "abc" in the list, the
  // dialog opens with "abc" and then "xyz".
  std::string contents = t;
  for (int i = 0; i < TextBox()->count(); ++i) {
    const std::string entry = TextBox()->itemData(i).toByteArray().toStdString();
    if (entry == t) continue;
    if (!contents.empty()) contents += "\r\n";
    contents += entry;
  }
  dlg.contents = QString::fromLatin1(contents.c_str());
  // Nothing outside the dialog has been changed up to here, so cancelling needs no undo.
  if (dlg.DoModal() != IDOK) return;
  // 3.
  const QByteArray face = dlg.fontName.toLatin1().left(127);
  if (g_options) {
    // The whole array is zeroed first so that a shorter name leaves no tail of the old one behind
    // it.
    std::memset(g_options->PreviewSampleFontName, 0, sizeof g_options->PreviewSampleFontName);
    std::memcpy(g_options->PreviewSampleFontName, face.constData(), size_t(face.size()));
  }
  // The full buffers are compared, including what follows the terminator. The view is laid out and
  // repainted again only when they differ.
  if (std::memcmp(dlg.secondString, view->secondString, sizeof view->secondString) != 0) {
    std::memcpy(view->secondString, dlg.secondString, sizeof view->secondString);
    view->secondString[WPREVIEW::kTextLength - 1] = 0;
    if (g_options) {
      std::memset(g_options->PreviewSecondLine, 0, sizeof g_options->PreviewSecondLine);
      // With the array zeroed and one byte held back, the stored line stays terminated even when
      // strncpy cuts it.
      std::strncpy(g_options->PreviewSecondLine, CPreviewOptions::SharedSecondLine().c_str(),
                   sizeof g_options->PreviewSecondLine - 1);
    }
    view->UpdateScrollBars(1, 1);
    view->Invalidate();
  }
  // An empty name leaves the box in its present font.
  if (!face.isEmpty()) {
    boxFont = BoxFontOf(face.constData());
    TextBox()->setFont(boxFont);
  }
  // The installed list is read-only: the user's copy takes the new list.
  const std::string path = UserSampleTextsPath();
  std::error_code ec;
  // The user's data folder may not exist before the first save. The error_code form reports a
  // failure without throwing.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Characters above 255 are kept as escapes, as the text box reads them.
  const std::string bytes = CPreviewOptions::Escaped(dlg.contents);
  WriteWholeFile(path.c_str(), bytes);
  // Reading the list back from the file keeps the items, their stored bytes and the spin's range
  // in step with what was written. The text in the box survives the reload.
  LoadSampleTexts(path);
}

// ---- layout of the bar ----

void DPREVIEW::SetSingleMasterLayout(int single) {
  // Reduced to 0 or 1 so that the comparison below is exact. The moves are relative, so applying
  // the same state twice would push the controls too far; the early return prevents that.
  single = single ? 1 : 0;
  if (single == singleMaster) return;
  singleMaster = single;
  // Single master closes the gap left by the hidden list. With shift 150, a field at x 168 goes to
  // 18, and switching back returns it to 168.
  const int dx = single ? -shift : shift;
  for (int id : kShifted)
    if (QWidget* w = GetDlgItem(id)) w->move(w->x() + dx, w->y());
  const bool mode = frame && frame->view && frame->view->mode != PREVIEWMODE_PREVIEW;
  if (QWidget* w = GetDlgItem(kMasterIcon)) w->setVisible(!single && mode);
  if (QWidget* w = GetDlgItem(kMasterList)) {
    w->setVisible(!single && mode);
    w->setEnabled(!single);
  }
}

// Applies expanded but does not toggle it, so the caller sets the member first. LayoutBars comes
// last because the frame has to place its parts around the bar's new height.
void DPREVIEW::ExpandPanel() {
  const int mode = frame && frame->view ? frame->view->mode : PREVIEWMODE_PREVIEW;
  if (expanded) {
    resize(width(), fullHeight_);
    // This brings back only the controls that do not depend on the active glyph or the underline
    // setting; the update message that follows decides about the fields.
    ShowModeControls(mode);
    if (frame)
      frame->OnMessage(UM_PREVIEWUPDATE, mode == PREVIEWMODE_PREVIEW ? PREVIEWUPDATE_FIELDS : 47, 0);
  } else {
    resize(width(), oneRowHeight_);
    // Only direct children are tested, because y() is relative to the parent: the edit field
    // inside a combo box would give a position that means nothing here.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (ControlId(w) != kFullHeight && w->y() >= oneRowHeight_) w->hide();
  }
  if (frame) frame->LayoutBars();
}

// Takes the mode being left, so it has to be given the old mode even if the view has already
// switched.
void DPREVIEW::HideModeControls(int mode) {
  for (int id : LeftControls(mode))
    if (QWidget* w = GetDlgItem(id)) w->hide();
}

void DPREVIEW::ShowModeControls(int mode) {
  // In a collapsed bar the same calls hide the controls, so a mode change cannot make second-row
  // controls appear over the shortened bar.
  const bool room = expanded != 0;
  if (mode == PREVIEWMODE_PREVIEW) {
    if (QWidget* w = GetDlgItem(kShowUnderline)) w->setVisible(room);
    return;
  }
  if (mode == PREVIEWMODE_KERNING)
    for (int id : {kPairsLabel, kPairs})
      if (QWidget* w = GetDlgItem(id)) w->setVisible(room);
  for (int id : {kMasterIcon, kMasterList})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(room && !singleMaster);
}

void DPREVIEW::ShowModeFields(int mode, bool on) {
  // Needs both the caller's condition and an expanded bar; otherwise the fields are hidden.
  for (int id : FieldControls(mode))
    if (QWidget* w = GetDlgItem(id)) w->setVisible(on && expanded);
}

void DPREVIEW::EnableMacros(bool on) {
  if (frame && frame->macroBar) frame->macroBar->Enable(on);
}

void DPREVIEW::FocusField(int id) {
  if (auto* edit = Item<QLineEdit>(id)) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
}

void DPREVIEW::SetZoomText(const QString& text) {
  // Under writing_ the new text does not run ReadZoom, so showing the zoom does not set it again.
  ++writing_;
  ZoomBox()->setEditText(text);
  --writing_;
}

void DPREVIEW::SetBoxText(const QString& text) {
  // Keeps the text from being sent back through SetTextW by the box's own change signal.
  ++writing_;
  TextBox()->setEditText(text);
  --writing_;
}

QString DPREVIEW::BoxText() const { return TextBox()->currentText(); }

void DPREVIEW::ClearMasters() {
  ++writing_;
  MasterList()->clear();
  --writing_;
}

void DPREVIEW::SetMasters(const std::vector<QString>& names) {
  ++writing_;
  // The old names go first, so the list indexes are again the master numbers handed to SetMaster.
  // Filling an empty combo box selects its first entry, so a different current master has to be
  // chosen with SelectMaster afterwards.
  MasterList()->clear();
  for (const QString& n : names) MasterList()->addItem(n);
  --writing_;
}

int DPREVIEW::MasterCount() const { return MasterList()->count(); }

void DPREVIEW::SelectMaster(int master) {
  ++writing_;
  // A number outside the list leaves the selection as it is.
  if (master >= 0 && master < MasterList()->count()) MasterList()->setCurrentIndex(master);
  --writing_;
}

QComboBox* DPREVIEW::TextBox() const { return Item<QComboBox>(kTextBox); }
QComboBox* DPREVIEW::ZoomBox() const { return Item<QComboBox>(kZoomBox); }
QComboBox* DPREVIEW::MasterList() const { return Item<QComboBox>(kMasterList); }

void DPREVIEW::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  const int cx = width();
  // Both lines run 2 pixels past the right edge, with a width of at least 1.
  for (int id : {kRowLine, kTopLine})
    if (QWidget* w = GetDlgItem(id)) w->setGeometry(w->x(), w->y(), std::max(1, cx + 2 - w->x()), w->height());
  QWidget* button = GetDlgItem(kOptionsButton);
  QWidget* spin = GetDlgItem(kSampleSpin);
  QWidget* box = GetDlgItem(kTextBox);
  if (!button || !spin || !box) return;
  // The button's top margin also serves as the gap between the controls. They are placed from
  // right to left, each from the new position of the one before. With width 800, offset 6, a
  // button 32 wide and a spin 20 wide, the button goes to x 762, the spin to 736, and the text box
  // ends at 730. Below a right edge of 300 the row stops shrinking.
  const int offset = button->y();
  const int right = std::max(300, cx - offset);
  button->move(right - button->width(), button->y());
  spin->move(button->x() - offset - spin->width(), spin->y());
  box->setGeometry(box->x(), box->y(), std::max(20, spin->x() - offset - box->x()), box->height());
}

// ---- DPREVIEWMACRO ----

DPREVIEWMACRO::DPREVIEWMACRO(QWidget* parent) : CDialog(kMacroTemplate, parent, Qt::Widget) {
  setWindowFlags(Qt::Widget);
  if (auto* icon = Item<QLabel>(kIcon)) {
    const QImage image = LoadIconImage(426);
    if (!image.isNull()) icon->setPixmap(QPixmap::fromImage(image));
  }
  // currentIndexChanged also reports changes made by code, unlike activated. Until the owner sets
  // frame, the handler does nothing.
  QObject::connect(List(), &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!frame || !frame->view) return;
    // An index of -1, meaning no selection, counts as entry 0. The choice is stored in every mode,
    // but the text is laid out again at once only in preview mode.
    frame->view->macroIndex = std::max(0, index);
    if (frame->view->mode == PREVIEWMODE_PREVIEW) {
      frame->view->Relayout();
      frame->view->Invalidate();
    }
  });
}

QComboBox* DPREVIEWMACRO::List() const { return Item<QComboBox>(kList); }

void DPREVIEWMACRO::Enable(bool on) {
  for (int id : {kIcon, kList})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

// ---- FPREVIEW::UpdateBar ----

void FPREVIEW::UpdateBar(int flags, int32 glyph) {
  if (!bar || !view) return;
  const int mode = view->mode;
  const bool hasActive = view->active >= 0 && view->active < view->cellCount;
  // 1.
  if (flags == PREVIEWUPDATE_FIELDS || (flags & PREVIEWUPDATE_FIELDS)) {
    // The underline fields follow the check box; the metrics and kerning fields need an active
    // cell. When this is the sole flag nothing else is touched and the controls are not rewritten.
    bar->ShowModeFields(mode, mode == PREVIEWMODE_PREVIEW ? view->showUnderline != 0 : hasActive);
    if (flags == PREVIEWUPDATE_FIELDS) return;
    flags &= ~PREVIEWUPDATE_FIELDS;
  }
  if (flags == 0) return;
  FONT* font = Font();
  // 2.
  const int k = mode == PREVIEWMODE_KERNING ? view->active + 1 : view->active;
  // In kerning mode k is the right glyph of the pair, one past the active cell. With 5 cells and
  // the last one active, k is 5 and there is no cell. The test on active is needed too, since an
  // active of -1 would give k = 0 there.
  const bool cell = view->active >= 0 && k >= 0 && k < view->cellCount;
  const GLYPHPOSITION* c = cell ? &view->cells[k] : nullptr;
  // 8. The glyph at the active place was replaced: so is its token.
  if (flags == PREVIEWUPDATE_REPLACE) {
    if (!hasActive || !font || !c) return;
    QString box = bar->BoxText();
    uint16 wide[WPREVIEW::kTextLength] = {};
    const int n = std::min<int>(int(box.size()), WPREVIEW::kTextLength - 1);
    for (int i = 0; i < n; ++i) wide[i] = box.at(i).unicode();
    int32 glyphs[WPREVIEW::kMaxGlyphs];
    int32 positions[WPREVIEW::kMaxGlyphs + 1];
    const int count = TextToGlyphsW(glyphs, WPREVIEW::kMaxGlyphs, wide, font, positions, -1);
    if (k >= count) return;
    // positions gives the text offset where each glyph's token starts, so a token ends where the
    // next begins, and the last one runs to the end of the text. In "A/comma/B" with offsets 0, 1
    // and 7, k = 1 covers 1 to 7, leaving "A" on the left and "/B" on the right.
    const int from = positions[k];
    const int to = k + 1 < count ? positions[k + 1] : n;
    QString leftPart = box.left(from), rightPart = box.mid(to);
    if (const GLYPH* g = font->GetGlyph(glyph)) {
      const int32 code = font->FindCellOfGlyph(glyph);
      if (!font->IsUnicodeChart() && code >= 32 && code <= 127) {
        // Finds whether the left part ends in an unclosed name. After "/comma" the last separator
        // is the slash, so a space is added and B gives "/comma B" instead of running into the
        // name. After plain "A" there is no separator and the result is "AB".
        const int cut = int(leftPart.lastIndexOf(QRegularExpression(QStringLiteral("[ /\\\\]"))));
        if (cut >= 0 && leftPart.at(cut) != QLatin1Char(' ')) leftPart += QLatin1Char(' ');
        leftPart += QChar(code);
        // A single slash or backslash would start a token, so the character itself is written
        // twice.
        if (code == '/' || code == '\\') leftPart += QChar(code);
      } else if (g->GetName()) {
        // The name is closed with a space unless the next token starts with its own slash or
        // backslash: "A" and "/B" around period give "A/period/B", while a following "B" gives
        // "A/period B".
        leftPart += QLatin1Char('/') + QString::fromLatin1(g->GetName());
        if (rightPart.isEmpty() || (rightPart.at(0) != QLatin1Char('/') && rightPart.at(0) != QLatin1Char('\\')))
          leftPart += QLatin1Char(' ');
      }
    }
    const QString text = leftPart + rightPart;
    bar->SetBoxText(text);
    // SetBoxText does not notify the frame, so the view's copy is updated here by hand. Clearing
    // it and copying at most kTextLength - 1 units keeps it terminated.
    std::memset(view->text, 0, sizeof view->text);
    for (int i = 0; i < std::min<int>(int(text.size()), WPREVIEW::kTextLength - 1); ++i)
      view->text[i] = text.at(i).unicode();
    return;
  }
  // 3. and 4.
  if ((flags & (PREVIEWUPDATE_LEFT | PREVIEWUPDATE_RIGHT)) && glyph) view->update();
  if ((flags & PREVIEWUPDATE_LEFT) && c) {
    // A side that was not measured shows 0 in a disabled field, so the marker value never appears
    // as a number to edit.
    if (QWidget* w = bar->GetDlgItem(DPREVIEW::kLeft)) w->setEnabled(c->lsb != kNotMeasured);
    bar->left = c->lsb == kNotMeasured ? 0 : c->lsb;
    bar->advanceWidth = c->advance;
  }
  if ((flags & PREVIEWUPDATE_RIGHT) && c) {
    if (QWidget* w = bar->GetDlgItem(DPREVIEW::kRight)) w->setEnabled(c->rsb != kNotMeasured);
    bar->right = c->rsb == kNotMeasured ? 0 : c->rsb;
    // The advance is set with either side, so a refresh of just one of them still shows the
    // current width.
    bar->advanceWidth = c->advance;
  }
  // 5.
  if ((flags & PREVIEWUPDATE_KERNING) && hasActive) bar->kerning = view->cells[view->active].adjustment;
  // 6.
  if (flags & PREVIEWUPDATE_PAIRCOUNT) bar->pairCount = font ? uint32(font->CountKerningPairs(view->master)) : 0;
  // 7.
  if ((flags & PREVIEWUPDATE_SELECTTEXT) && hasActive && font && view->mode != PREVIEWMODE_PREVIEW) {
    int32 glyphs[WPREVIEW::kMaxGlyphs];
    int32 positions[WPREVIEW::kMaxGlyphs + 1];
    // Offsets come from the view's text but are used to select in the box, so both must hold the
    // same text at this point.
    const int count = TextToGlyphsW(glyphs, WPREVIEW::kMaxGlyphs, view->text, font, positions, -1);
    if (k >= 0 && k < count) {
      int len = 0;
      while (len < WPREVIEW::kTextLength && view->text[len]) ++len;
      // Offsets and QLineEdit positions both count UTF-16 units, so they can be used directly. For
      // "ABC" with k = 2 the last token runs from 2 to the length 3 and one character is selected.
      // In kerning mode this marks the right glyph of the pair.
      const int from = positions[k];
      const int to = k + 1 < count ? positions[k + 1] : len;
      if (QLineEdit* edit = bar->TextBox()->lineEdit()) edit->setSelection(from, std::max(0, to - from));
    }
  }
  // 10.
  bar->WriteControls();
}
