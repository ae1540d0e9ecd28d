// The Axis and Masters panels and the multiple-master dialog runners
// (app/mmpanels.h).
#include "app/mmpanels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "dialogs/mmdialogs.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/gdi.h"
#include "ui/controls.h"
#include "ui/hooks.h"
#include "ui/miniframe.h"
#include "ui/panelstate.h"
#include "ui/previewctrl.h"
#include "ui/scrollsteps.h"
#include "ui/splash.h"

using namespace win32;

// Builds two floating tool panels, one setting a value per design axis and one choosing the
// visible and the current masters, and connects both to the main frame. Each panel keeps its own
// MM_DESIGN object, and most of its methods do nothing without one. User edits go out as messages
// to the main window; changes made elsewhere come back through MultipleMasterPanelsMessage, and a
// change of window or font comes through MultipleMasterPanelsFollow. CreateMultipleMasterPanels
// has to run first, since until then the panel accessors return null. The dialog runners at the
// end are separate: they are lambdas placed in the hook tables, which show a modal dialog and hand
// back its results.
const int CDesignVector::kLabel[4] = {1225, 1123, 1228, 1231};
const int CDesignVector::kSlider[4] = {1226, 1223, 1229, 1232};
const int CDesignVector::kNumber[4] = {1224, 1222, 1227, 1230};
const int CLayersList::kCheck[8] = {1248, 1261, 1262, 1263, 1264, 1265, 1266, 1267};
const int CLayersList::kRadio[8] = {1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256};

namespace {

DialogTemplate AxisTemplate() {
  RegisterMMDialogClasses();
  DialogTemplate t{CDesignVector::kTemplateId, "", 156, 90, {}};
  t.items = {
      {CDesignVector::kAlign, "BUTTON", 4, 3, 36, 12, "Align", WS_TABSTOP},
      {CDesignVector::kAutoAlign, "BUTTON", 44, 4, 60, 10, "Auto Align", BS_AUTOCHECKBOX | WS_TABSTOP},
      {CDesignVector::kInterpolation, "MMImageButton", 136, 2, 15, 14, "155\nX/Y", 0},
      {CDesignVector::kSeparator, "STATIC", 0, 18, 156, 2, "", SS_ETCHEDHORZ},
  };
  // The rows start at y = 23, 39, 55 and 71, so the last number box ends at 83, inside the
  // template's height of 90.
  for (int k = 0; k < 4; ++k) {
    const int y = 23 + 16 * k;
    t.items.push_back({CDesignVector::kLabel[k], "STATIC", 4, y + 2, 42, 8, "", SS_NOPREFIX});
    t.items.push_back({CDesignVector::kSlider[k], "SCROLLBAR", 48, y + 1, 70, 10, "", WS_TABSTOP});
    t.items.push_back({CDesignVector::kNumber[k], "CEditEx", 122, y, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP});
  }
  return t;
}

DialogTemplate MastersTemplate() {
  DialogTemplate t{CLayersList::kTemplateId, "", 112, 124, {}};
  t.items = {
      {CLayersList::kHideAll, "BUTTON", 4, 3, 40, 12, "Hide All", WS_TABSTOP},
      {CLayersList::kShowAll, "BUTTON", 48, 3, 40, 12, "Show All", WS_TABSTOP},
      {CLayersList::kSeparator, "STATIC", 0, 18, 112, 2, "", SS_ETCHEDHORZ},
  };
  for (int r = 0; r < 8; ++r)
    t.items.push_back({CLayersList::kCheck[r], "BUTTON", 4, 22 + 12 * r, 10, 10, "", BS_AUTOCHECKBOX | WS_TABSTOP});
  // The radio buttons get a loop of their own so that they follow one another in the item list.
  // WS_GROUP on the first opens the group and WS_GROUP on the scroll bar after them closes it;
  // check boxes in between would break up the run that DDX_Radio numbers from kRadio[0].
  for (int r = 0; r < 8; ++r)
    t.items.push_back({CLayersList::kRadio[r], "BUTTON", 16, 22 + 12 * r, 80, 10, "",
                       BS_AUTORADIOBUTTON | SS_NOPREFIX | (r == 0 ? WS_GROUP | WS_TABSTOP : 0)});
  t.items.push_back({CLayersList::kScroll, "SCROLLBAR", 98, 22, 10, 96, "", SBS_VERT | WS_GROUP});
  return t;
}

// The panel's frame takes the panel's new height.
void FitFrame(QWidget* panel, int height) {
  // The template fixed the panel's size.
  panel->setFixedSize(panel->width(), height);
  // A panel that is not yet inside a CTTFrame only changes its own size.
  if (auto* frame = dynamic_cast<CTTFrame*>(panel->parentWidget())) frame->FitDialog();
}

// Visibility and enabling change together here, so a row hidden this way cannot take the focus
// either. A null widget is skipped.
void Show(QWidget* w, bool on) {
  if (w) w->setVisible(on), w->setEnabled(on);
}

// " %d" of at most 254 characters.
bool ScanNumber(const QString& text, int32* v) {
  // Leading blanks and trailing text are accepted, so " 12abc" gives 12 and "3.7" gives 3. An
  // empty text or a lone "-" fails and leaves *v as it was.
  const std::string s = text.left(254).toStdString();
  int n = 0;
  if (std::sscanf(s.c_str(), " %d", &n) != 1) return false;
  *v = n;
  return true;
}

}  // namespace

// ---- the Axis panel ----

CDesignVector::CDesignVector() : CPanelDlg(AxisTemplate(), nullptr) {
  autoAlign = g_options ? g_options->AutoAlignVector : 0;
  // All rows start hidden and disabled; SetDesign later shows as many as the font has axes.
  for (int k = 0; k < 4; ++k)
    for (int id : {kLabel[k], kSlider[k], kNumber[k]}) Show(GetDlgItem(id), false);
  for (int id : {kAlign, kAutoAlign, kInterpolation, kSeparator})
    if (QWidget* w = GetDlgItem(id)) w->hide();
}

CDesignVector::~CDesignVector() = default;

bool CDesignVector::OnInitDialog() {
  const bool r = CPanelDlg::OnInitDialog();
  for (int k = 0; k < 4; ++k) {
    AttachScrollSteps(Item<QScrollBar>(kSlider[k]), 5, [this, k](int pos) { OnSlider(k, pos); });
    // textEdited is emitted for typing but not for setText, so numbers written by the program do
    // not come back as user input.
    if (auto* e = Item<QLineEdit>(kNumber[k])) connect(e, &QLineEdit::textEdited, this, [this, k] { OnNumberTyped(k); });
  }
  OnClicked(kAlign, [this] { Align(); });
  // The check box state has to be read into autoAlign before it is copied to the options.
  OnClicked(kAutoAlign, [this] {
    UpdateData(true);
    if (g_options) g_options->AutoAlignVector = autoAlign;
  });
  OnClicked(kInterpolation, [this] { EditInterpolation(); });
  // Enter is seen before the controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);
  return r;
}

void CDesignVector::DoDataExchange(CDataExchange* dx) {
  // Only rows in use are exchanged. A negative rows counts as none.
  for (int k = 0; k < std::max(rows, 0); ++k) {
    DDX_TextInt(dx, kNumber[k], value[k]);
    DDX_Scroll(dx, kSlider[k], position[k]);
  }
  DDX_Check(dx, kAutoAlign, autoAlign);
}

bool CDesignVector::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Returning true
    // consumes the press, so the focused control never acts on it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnEnterKey();
      return true;
    }
  }
  return CPanelDlg::eventFilter(watched, event);
}

void CDesignVector::OnEnterKey() {
  // The answer is null when there is no active document, and Enter then does nothing more.
  auto* doc = ParamPtr<QWidget>(SendToMainWindow(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
  if (doc) win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
}

void CDesignVector::SetDesign(const MM_DESIGN* d) {
  const int n = d ? std::clamp<int>(d->axisCount, 0, 4) : 0;
  // The first design shows its rows as a later one does.
  const int shown = std::max(rows, 0);
  // Only rows between the old and the new count change. Going from 1 axis to 3 shows rows 1 and 2;
  // going from 3 to 1 hides the same two.
  if (n != shown) {
    for (int k = std::min(n, shown); k < std::max(n, shown); ++k)
      for (int id : {kLabel[k], kSlider[k], kNumber[k]}) Show(GetDlgItem(id), n > shown);
  }
  // This compares with the raw rows, not with shown: a negative rows differs even from n = 0, so
  // the first call fits the height even for a font without axes.
  if (n != rows) {
    rows = n;
    FitHeight();
  }
  for (int id : {kAlign, kAutoAlign, kInterpolation, kSeparator})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(n > 0);
  // Dropping design_ turns Broadcast, Align, SetWeightVector and EditInterpolation into no-ops
  // until a new design arrives.
  if (!d) {
    design_.reset();
    return;
  }
  if (!design_) design_ = std::make_unique<MM_DESIGN>();
  design_->Assign(*d);
  for (int k = 0; k < n; ++k) {
    SetDlgItemText(kLabel[k], d->axes[k] ? QString::fromLatin1(d->axes[k]->name) : QString());
    // At least one pair is assumed, so pairs - 1 is a valid index even when the map count is 0.
    const int pairs = std::clamp<int>(d->mapCount[k], 1, MM_DESIGN::kMaxMapPairs);
    rowMin[k] = int(d->designMap[k][0][0]);
    rowMax[k] = int(d->designMap[k][pairs - 1][0]);
    // The slider reaches half the axis span beyond each end. For an axis from 200 to 800, h is 300
    // and the slider runs from -100 to 1100.
    const int h = (rowMax[k] - rowMin[k]) / 2;
    if (auto* bar = Item<QScrollBar>(kSlider[k])) bar->setRange(rowMin[k] - h, rowMax[k] + h);
    // This is only a starting value at the slider's low end, normally below the axis minimum. The
    // caller should follow with SetWeightVector to show the real position.
    position[k] = value[k] = rowMin[k] - h;
  }
  UpdateData(false);
  Colour();
}

void CDesignVector::FitHeight() {
  // The margin of the rows' left edge (their names stand left of the
  // sliders here) below the last row.
  QWidget* firstRow = GetDlgItem(kLabel[0]);
  // The margin is measured from the laid-out label, so it is in pixels, not template units.
  const int d = firstRow ? firstRow->x() : 8;
  int height = 2 * d;
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A box at y = 55, 12 high,
  // has bottom 66; with a margin of 8 the panel becomes 75 high. Without rows only the two margins
  // remain.
  if (rows > 0)
    if (QWidget* box = GetDlgItem(kNumber[rows - 1])) height = box->geometry().bottom() + 1 + d;
  FitFrame(this, height);
}

// A number outside the axis range gets a yellow background, and both end values count as inside.
// On an axis from 200 to 800, 800 stays plain and 801 turns yellow.
void CDesignVector::Colour() {
  for (int k = 0; k < std::max(rows, 0); ++k)
    if (auto* e = dynamic_cast<CEditEx*>(GetDlgItem(kNumber[k])))
      e->SetBkColor(value[k] < rowMin[k] || value[k] > rowMax[k] ? win::RGB(255, 255, 0) : GetSysColor(COLOR_WINDOW));
}

// All four entries are filled, with 0 for axes the design lacks. The call also recolours the
// number boxes, which is how a slider move updates them through Broadcast.
void CDesignVector::GetDesignVector(double design[4]) {
  for (int k = 0; k < 4; ++k) design[k] = k < rows ? double(value[k]) : 0.0;
  Colour();
}

void CDesignVector::Broadcast() {
  if (!design_) return;
  double dv[4];
  GetDesignVector(dv);
  WEIGHTVECTOR wv;
  design_->GetWeightVector(dv, &wv);
  // wparam 0 marks a change made in the panel; MultipleMasterPanelsMessage takes only 1, so this
  // message does not return to the sliders. wv is a local, so the receiver may use the pointer
  // only during the call.
  SendToMainWindow(UM_SETWEIGHTS, 0, PtrParam(&wv));
}

void CDesignVector::SetDesignVector(const double design[4]) {
  // The conversion drops the fraction, so 399.9 shows as 399. position is set before the controls
  // are written, so a slider callback with that same value stops at OnSlider's first test.
  for (int k = 0; k < std::max(rows, 0); ++k) value[k] = position[k] = int(design[k]);
  Colour();
  UpdateData(false);
}

// Weights are turned back into axis positions and shown, but not broadcast, so weights coming in
// from the main window are not sent out again.
void CDesignVector::SetWeightVector(const WEIGHTVECTOR* wv) {
  if (!wv || !design_) return;
  double dv[4];
  design_->GetDesignVector(wv, dv);
  SetDesignVector(dv);
}

void CDesignVector::OnNumberTyped(int i) {
  if (i >= rows) return;
  int32 v = 0;
  // Half-typed input such as an empty box or "-" leaves the last good value in force.
  if (!ScanNumber(GetDlgItemText(kNumber[i]), &v)) return;
  value[i] = v;
  if (v != position[i]) {
    position[i] = v;
    Broadcast();
    if (auto* bar = Item<QScrollBar>(kSlider[i])) {
      // The bar clamps to its range: 5000 typed on a range of -100 to 1100 puts it at 1100. With
      // its signals blocked, that clamped value cannot reach OnSlider and replace the typed one.
      // The text is not rewritten either, so typing goes on undisturbed.
      QSignalBlocker block(bar);
      bar->setValue(v);
    }
  }
  Colour();
}

void CDesignVector::OnSlider(int i, int pos) {
  // A position equal to the stored one is ignored, which stops the UpdateData call below from
  // starting another round.
  if (i >= rows || pos == position[i]) return;
  value[i] = position[i] = pos;
  Broadcast();
  UpdateData(false);
}

void CDesignVector::Align() {
  const int m = int(SendToMainWindow(UM_QUERY, QUERY_CURRENTMASTER, 0));
  if (m < 0 || !design_) return;
  WEIGHTVECTOR wv;
  wv.Init(design_->masterCount);
  wv.SelectMaster(m);
  // SetWeightVector only moves the panel's own controls, so the weights are sent separately.
  // Sending wv itself instead of calling Broadcast avoids recomputing weights from positions cut
  // to whole numbers.
  SetWeightVector(&wv);
  SendToMainWindow(UM_SETWEIGHTS, 0, PtrParam(&wv));
}

void CDesignVector::EditInterpolation() {
  if (!design_) return;
  CMMInterpolationDlg dlg(MainWindow());
  // The dialog is given the panel's design object; the font's axis data is written only after OK.
  dlg.design = design_.get();
  if (dlg.DoModal() != IDOK) return;
  if (FONT* font = ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0))) {
    if (!font->axis) font->axis = std::make_unique<MM_DESIGN>();
    font->axis->Assign(*design_);
    font->modified = 1;
    // The sliders have not moved, but the same position can give different weights under the
    // edited design, so they are sent again.
    Broadcast();
  }
}

// ---- the Masters panel ----

CLayersList::CLayersList() : CPanelDlg(MastersTemplate(), nullptr) {
  for (int r = 0; r < 8; ++r)
    for (int id : {kCheck[r], kRadio[r]}) Show(GetDlgItem(id), false);
  for (int id : {kHideAll, kShowAll, kSeparator, kScroll})
    if (QWidget* w = GetDlgItem(id)) w->hide();
}

CLayersList::~CLayersList() = default;

bool CLayersList::OnInitDialog() {
  const bool r = CPanelDlg::OnInitDialog();
  // All rows share two handlers, because OnCheck and OnRadio read the whole set of controls
  // through UpdateData.
  for (int k = 0; k < 8; ++k) {
    OnClicked(kCheck[k], [this] { OnCheck(); });
    OnClicked(kRadio[k], [this] { OnRadio(); });
  }
  OnClicked(kHideAll, [this] { HideAll(); });
  OnClicked(kShowAll, [this] { ShowAll(); });
  AttachScrollSteps(Item<QScrollBar>(kScroll), 4, [this](int pos) { OnScroll(pos); });
  return r;
}

void CLayersList::DoDataExchange(CDataExchange* dx) {
  for (int r = 0; r < 8; ++r) DDX_Check(dx, kCheck[r], checks[r]);
  // radio is a row on screen, not a master number; -1 means that no button is set.
  DDX_Radio(dx, kRadio[0], radio);
  DDX_Scroll(dx, kScroll, scrollPos);
}

void CLayersList::SetDesign(const MM_DESIGN* d, bool reset) {
  auto setEnabled = [this](const int* ids, bool on) {
    for (int r = 0; r < 8; ++r)
      if (QWidget* w = GetDlgItem(ids[r])) w->setEnabled(on);
  };
  if (!d) {
    // FitHeight reads count, so it has to be cleared first.
    count = 0;
    design_.reset();
    FitHeight();
    for (int id : {kHideAll, kShowAll, kSeparator, kScroll})
      if (QWidget* w = GetDlgItem(id)) w->hide();
    // The rows go too, so the next font shows only its own.
    for (int r = 0; r < 8; ++r)
      for (int id : {kCheck[r], kRadio[r]}) Show(GetDlgItem(id), false);
    // Show has just disabled the rows, and the flags must agree: EnableVisibility and
    // EnableCurrent return early when the flag already matches, which would leave the rows
    // disabled for the next font.
    visibilityEnabled = currentEnabled = 0;
    return;
  }
  const int b = std::clamp<int>(d->masterCount, 0, MM_DESIGN::kMaxMasters);
  // first is the master shown in the top row. It is reset before the bar is set to 0, so a
  // resulting OnScroll(0) finds nothing to do.
  first = 0;
  for (int id : {kHideAll, kShowAll, kSeparator})
    if (QWidget* w = GetDlgItem(id)) w->show();
  if (auto* bar = Item<QScrollBar>(kScroll)) {
    bar->setVisible(b > 8);
    // With 16 masters the bar runs from 0 to 8, and at 8 the rows show masters 8 to 15.
    bar->setRange(0, std::max(b - 8, 0));
    bar->setValue(0);
  }
  scrollPos = 0;
  // The loop needs the previous count, so count is updated only after it. Going from 2 masters to
  // 4 shows rows 2 and 3; going from 12 to 16 changes no row, as all eight are already visible.
  for (int r = std::min(count, b); r < std::max(count, b) && r < 8; ++r)
    for (int id : {kCheck[r], kRadio[r]})
      if (QWidget* w = GetDlgItem(id)) w->setVisible(b > count);
  for (int r = 0; r < std::min(b, 8); ++r) SetDlgItemText(kRadio[r], QString::fromLatin1(d->masters[r].name));
  if (reset) {
    setEnabled(kCheck, false);
    setEnabled(kRadio, false);
    visibilityEnabled = currentEnabled = 0;
  }
  count = b;
  FitHeight();
  if (!design_) design_ = std::make_unique<MM_DESIGN>();
  design_->Assign(*d);
}

void CLayersList::FitHeight() {
  QWidget* box = GetDlgItem(kCheck[0]);
  if (!box) return;
  const int d = box->x();
  // This is the index of the last row on screen: 2 for three masters, 7 for twelve, and 0 when
  // there are none.
  const int r = std::min(std::max(count - 1, 0), 7);
  int height = 2 * d;
  if (QWidget* last = GetDlgItem(kCheck[r])) height = last->geometry().bottom() + 1 + (count == 0 ? 2 * d : d);
  if (count == 0) height = GetDlgItem(kSeparator) ? 2 * d : height;
  FitFrame(this, height);
}

void CLayersList::SetCurrentMaster(int m) {
  // The master is remembered even without a design, so AutoAlign and OnScroll can use it once one
  // is set.
  currentMaster = m;
  if (!design_) return;
  radio = m - first;
  // The current master may be scrolled out of sight. With first = 4 and master 2 the row would be
  // -2, so no button is marked.
  if (radio < 0 || radio >= 8) radio = -1;
  AutoAlign();
  UpdateData(false);
}

void CLayersList::EnableVisibility(int on) {
  // Both sides are compared as truth values, so any non-zero on means enabled. The flag has to
  // follow the widgets' real state for this shortcut to hold.
  if ((on != 0) == (visibilityEnabled != 0)) return;
  for (int r = 0; r < 8; ++r)
    if (QWidget* w = GetDlgItem(kCheck[r])) w->setEnabled(on != 0);
  visibilityEnabled = on != 0;
}

void CLayersList::EnableCurrent(int on) {
  if ((on != 0) == (currentEnabled != 0)) return;
  for (int r = 0; r < 8; ++r)
    if (QWidget* w = GetDlgItem(kRadio[r])) w->setEnabled(on != 0);
  currentEnabled = on != 0;
}

void CLayersList::SetVisibleMask(uint16 m) {
  mask = m;
  if (!design_) return;
  for (int r = 0; r < 8; ++r) {
    // Bit n of the mask stands for master n. With first = 8, row 1 shows bit 9.
    checks[r] = (mask >> (first + r)) & 1;
    // The names are refreshed along with the checks, and OnScroll relies on this to relabel the
    // rows.
    if (first + r < design_->masterCount)
      SetDlgItemText(kRadio[r], QString::fromLatin1(design_->masters[first + r].name));
  }
  UpdateData(false);
}

void CLayersList::AutoAlign() {
  if (!design_ || currentMaster < 0 || SendToMainWindow(UM_QUERY, QUERY_AXISAUTOALIGN, 0) == 0) return;
  WEIGHTVECTOR wv;
  wv.Init(design_->masterCount);
  wv.SelectMaster(currentMaster);
  // The weights go out twice: wparam 0 announces the change as a panel edit does, and wparam 1 is
  // the form that MultipleMasterPanelsMessage passes on to the Axis panel, moving its sliders.
  SendToMainWindow(UM_SETWEIGHTS, 0, PtrParam(&wv));
  SendToMainWindow(UM_SETWEIGHTS, 1, PtrParam(&wv));
}

void CLayersList::OnCheck() {
  UpdateData(true);
  // Only the bits of rows on screen are rewritten; masters scrolled out of view keep theirs. With
  // first = 0, clearing row 0 turns mask 0x0003 into 0x0002.
  for (int r = 0; r < std::min(count, 8); ++r) {
    const uint16 bit = uint16(1u << (first + r));
    mask = checks[r] ? uint16(mask | bit) : uint16(mask & ~bit);
  }
  if (g_options) g_options->HideAllLayers = mask == 0 ? 1 : 0;
  // lparam 1 marks a change from this panel; the panel itself accepts only messages with lparam 0.
  SendToMainWindow(UM_SETVISIBLEMASTERS, WParam(mask), 1);
  // The refresh is posted, not sent, so it runs after this handler has returned.
  win::PostMessage(MainWindow(), UM_COMMAND, CMD_REFRESH, 0);
}

void CLayersList::OnRadio() {
  UpdateData(true);
  if (radio < 0) return;
  // Row 2 with first = 4 selects master 6.
  currentMaster = radio + first;
  AutoAlign();
  SendToMainWindow(UM_SETMASTER, 0, LParam(currentMaster));
  win::PostMessage(MainWindow(), UM_COMMAND, CMD_REFRESH, 0);
}

void CLayersList::HideAll() {
  for (int& c : checks) c = 0;
  mask = 0;
  UpdateData(false);
  SendToMainWindow(UM_SETVISIBLEMASTERS, 0, 1);
  if (g_options) g_options->HideAllLayers = 1;
  win::PostMessage(MainWindow(), UM_COMMAND, CMD_REFRESH, 0);
}

void CLayersList::ShowAll() {
  for (int& c : checks) c = 1;
  // Every bit is set, including those of masters scrolled out of view.
  mask = 0xFFFF;
  UpdateData(false);
  SendToMainWindow(UM_SETVISIBLEMASTERS, 0xFFFF, 1);
  if (g_options) g_options->HideAllLayers = 0;
  win::PostMessage(MainWindow(), UM_COMMAND, CMD_REFRESH, 0);
}

void CLayersList::OnScroll(int pos) {
  if (pos == first) return;
  if (auto* bar = Item<QScrollBar>(kScroll)) bar->setValue(pos);
  // first has to move before SetVisibleMask, which uses it to pick the bits and names for the
  // rows. The UpdateData call in there also writes radio and scrollPos to the controls.
  scrollPos = first = pos;
  radio = currentMaster - first;
  if (radio < 0 || radio >= 8) radio = -1;
  SetVisibleMask(mask);
}

// ---- the frames and the main frame's side ----

namespace {

// A QPointer becomes null when its frame is destroyed, so the accessors below then return null
// rather than a dangling panel.
QPointer<CTTFrame> g_axisFrame, g_mastersFrame;
FMAIN* g_frame = nullptr;
double g_savedDesign[4] = {};

// A panel switched on takes the active window's state.
void Refill() {
  QWidget* doc = g_frame ? g_frame->ActiveDocument() : nullptr;
  if (doc)
    MultipleMasterPanelsFollow(g_frame, g_fontList.CurrentFont(), doc, int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0)));
}

class MastersLink : public CMastersPanelLink {
 public:
  int CurrentMaster() const override { return MastersPanel() ? MastersPanel()->GetCurrentMaster() : 0; }
  void SelectMaster(int master) override {
    if (MastersPanel()) MastersPanel()->SetCurrentMaster(master);
  }
  bool IsShown() const override { return g_mastersFrame && g_mastersFrame->isVisible(); }
  void Show(bool show) override {
    if (!g_mastersFrame || !g_frame) return;
    // The state is reported before Refill, because MultipleMasterPanelsFollow asks the frame
    // whether the panel is switched on. Refill may hide the panel again, for example when a font
    // window is active.
    g_frame->OnMessage(UM_PANELSTATE, PANELSTATE_MASTERS_SHOWN, show ? 1 : 0);
    g_mastersFrame->setVisible(show);
    if (show) Refill();
  }
};

class AxisLink : public CAxisPanelLink {
 public:
  void SaveDesignPosition() override {
    if (AxisPanel()) AxisPanel()->GetDesignVector(g_savedDesign);
  }
  void RestoreDesignPosition() override {
    if (!AxisPanel()) return;
    // SetDesignVector only changes the panel, so Broadcast is needed to pass the restored position
    // on to the main window.
    AxisPanel()->SetDesignVector(g_savedDesign);
    AxisPanel()->Broadcast();
  }
  // -1 tells a missing panel apart from auto-align being off, which is 0.
  int AutoAlign() const override { return AxisPanel() ? AxisPanel()->autoAlign : -1; }
  bool IsShown() const override { return g_axisFrame && g_axisFrame->isVisible(); }
  void Show(bool show) override {
    if (!g_axisFrame || !g_frame) return;
    g_frame->OnMessage(UM_PANELSTATE, PANELSTATE_AXIS_SHOWN, show ? 1 : 0);
    g_axisFrame->setVisible(show);
    if (show) Refill();
  }
};

// The main commands keep the addresses of these two objects, so they live as long as the program.
MastersLink g_mastersLink;
AxisLink g_axisLink;

CTTFrame* MakeFrame(FMAIN* main, std::unique_ptr<CPanelDlg> panel, int id, int notice, const QString& title,
                    const char* keyX, const char* keyY, int defaultX, int defaultY) {
  Profile& profile = Profile::Instance();
  panel->EnsureInitialised();
  auto* frame = new CTTFrame(main);
  // The frame owns the panel from here on, so deleting the frame after a failed Create also frees
  // the panel.
  frame->dialog = std::move(panel);
  frame->dialogId = id;
  frame->closeNotice = notice;
  int x = profile.GetInt("General", keyX, defaultX);
  int y = profile.GetInt("General", keyY, defaultY);
  ClampToWorkArea(&x, &y);
  if (!frame->Create(title, QPoint(x, y))) {
    delete frame;
    return nullptr;
  }
  // The frame stays hidden until MultipleMasterPanelsFollow or a link's Show makes it visible.
  frame->hide();
  main->AddFloatingFrame(frame);
  return frame;
}

}  // namespace

// The cast holds because CreateMultipleMasterPanels puts a CDesignVector in this frame and a
// CLayersList in the other.
CDesignVector* AxisPanel() { return g_axisFrame ? static_cast<CDesignVector*>(g_axisFrame->dialog.get()) : nullptr; }
CLayersList* MastersPanel() {
  return g_mastersFrame ? static_cast<CLayersList*>(g_mastersFrame->dialog.get()) : nullptr;
}
QWidget* AxisPanelFrame() { return g_axisFrame.data(); }
QWidget* MastersPanelFrame() { return g_mastersFrame.data(); }

void CreateMultipleMasterPanels(FMAIN* frame) {
  g_frame = frame;
  g_axisFrame = MakeFrame(frame, std::make_unique<CDesignVector>(), CDesignVector::kTemplateId, PANELSTATE_AXIS_SHOWN,
                          QStringLiteral("Axis"), "VectorsPosX", "VectorsPosY", 40, 300);
  g_mastersFrame = MakeFrame(frame, std::make_unique<CLayersList>(), CLayersList::kTemplateId,
                             PANELSTATE_MASTERS_SHOWN, QStringLiteral("Masters"), "LayersPosX", "LayersPosY", 40, 440);
  if (CMainCommands* cmds = frame->MainCommands()) {
    // If the frame could not be created, the commands get null instead of a link to a panel that
    // does not exist.
    cmds->SetAxisPanel(g_axisFrame ? &g_axisLink : nullptr);
    cmds->SetMastersPanel(g_mastersFrame ? &g_mastersLink : nullptr);
  }
}

void SaveMultipleMasterPanels(FMAIN* frame) {
  Profile& profile = Profile::Instance();
  // Positions are written only while the frames exist, under the same keys that
  // CreateMultipleMasterPanels reads.
  if (g_axisFrame) {
    profile.WriteInt("General", "VectorsPosX", g_axisFrame->frameGeometry().x());
    profile.WriteInt("General", "VectorsPosY", g_axisFrame->frameGeometry().y());
  }
  if (g_mastersFrame) {
    profile.WriteInt("General", "LayersPosX", g_mastersFrame->frameGeometry().x());
    profile.WriteInt("General", "LayersPosY", g_mastersFrame->frameGeometry().y());
  }
  profile.WriteInt("General", "VectorsState", frame->PanelShown(PANELSTATE_AXIS_SHOWN));
  profile.WriteInt("General", "LayersState", frame->PanelShown(PANELSTATE_MASTERS_SHOWN));
}

void MultipleMasterPanelsFollow(FMAIN* frame, FONT* font, QWidget* doc, int kind) {
  const MM_DESIGN* d = font ? font->axis.get() : nullptr;
  const bool mm = font && font->Masters() > 1;
  if (CLayersList* masters = MastersPanel()) {
    // The design has to be set first, since SetCurrentMaster and SetVisibleMask update the rows
    // only when there is one. Passing false for reset keeps the rows' enabled state, which the two
    // Enable calls below then adjust.
    masters->SetDesign(d, false);
    if (doc) {
      if (g_mastersFrame)
        g_mastersFrame->setVisible(frame->PanelShown(PANELSTATE_MASTERS_SHOWN) && kind != WINDOWKIND_FONT && mm);
      masters->SetCurrentMaster(int(win::SendMessage(doc, UM_GETMASTER, 0, 0)));
      masters->SetVisibleMask(uint16(win::SendMessage(doc, UM_GETVISIBLEMASTERS, 0, 0)));
      masters->EnableVisibility(int(win::SendMessage(doc, UM_QUERY, QUERY_VIEWSTATE1, 0)));
      masters->EnableCurrent(int(win::SendMessage(doc, UM_QUERY, QUERY_VIEWSTATE2, 0)));
    }
  }
  if (CDesignVector* axis = AxisPanel()) {
    axis->SetDesign(d);
    if (doc) {
      // Without the OpenType preview a font window keeps the panel hidden.
      if (g_axisFrame)
        g_axisFrame->setVisible(frame->PanelShown(PANELSTATE_AXIS_SHOWN) && kind != WINDOWKIND_FONT && mm);
      // For a font window the weights come from the font itself; other windows are asked for
      // theirs. A null result is ignored by SetWeightVector, leaving the sliders at their starting
      // values.
      const WEIGHTVECTOR* wv = kind == WINDOWKIND_FONT
                                   ? (font ? &font->viewWeights : nullptr)
                                   : ParamPtr<const WEIGHTVECTOR>(win::SendMessage(doc, UM_GETWEIGHTS, 0, 0));
      axis->SetWeightVector(wv);
    }
  }
}

void MultipleMasterPanelsHide() {
  if (g_axisFrame) g_axisFrame->hide();
  if (g_mastersFrame) g_mastersFrame->hide();
  // Clearing the designs as well means that later weight messages find nothing to update.
  if (CLayersList* masters = MastersPanel()) masters->SetDesign(nullptr, true);
  if (CDesignVector* axis = AxisPanel()) axis->SetDesign(nullptr);
}

// Returns true only for messages meant for the panels. Those the panels send themselves carry the
// other parameter value (wparam 0, or lparam 1 for the visible masters) and return false, which
// leaves them to the caller.
bool MultipleMasterPanelsMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result) {
  *result = 0;
  switch (id) {
    case UM_SETMASTER:
      if (wparam != 1) return false;
      if (MastersPanel()) MastersPanel()->SetCurrentMaster(int(lparam));
      return true;
    case UM_SETWEIGHTS:
      if (wparam != 1) return false;
      if (AxisPanel()) AxisPanel()->SetWeightVector(ParamPtr<const WEIGHTVECTOR>(lparam));
      return true;
    case UM_SETVISIBLEMASTERS:
      if (lparam != 0) return false;
      if (MastersPanel()) MastersPanel()->SetVisibleMask(uint16(wparam));
      return true;
    case UM_PANELSTATE:
      if (int(wparam) == PANELSTATE_MASTERS_VISIBILITY) {
        if (MastersPanel()) MastersPanel()->EnableVisibility(int(lparam));
        return true;
      }
      if (int(wparam) == PANELSTATE_MASTERS_CURRENT) {
        if (MastersPanel()) MastersPanel()->EnableCurrent(int(lparam));
        return true;
      }
      return false;
    default:
      return false;
  }
}

// ---- the runners ----

void RegisterMultipleMasterDialogs() {
  // Each runner returns 1 for OK and 2 otherwise, and fills the caller's result only after OK.
  // Most result pointers are tested and may be null.
  MainFrameHooks& h = Hooks().main;
  h.editAxisGraph = [](QWidget* parent, FONT* font) {
    CAxisGraphDlg dlg(parent);
    dlg.font = font;
    return dlg.DoModal() == IDOK ? 1 : 2;
  };
  h.modifyAxisNames = [](QWidget* parent, FONT* font, MM_DESIGN* copy) {
    CEditAxisDlg dlg(parent);
    dlg.SetFont(font);
    if (dlg.DoModal() != IDOK) return 2;
    if (copy) copy->Assign(dlg.design);
    return 1;
  };
  h.generateInstance = [](QWidget* parent, FONT* font, WEIGHTVECTOR* weights) {
    CGenerateInstanceDlg dlg(parent);
    dlg.font = font;
    if (dlg.DoModal() != IDOK) return 2;
    // The weights are read from the dialog's preview, so without a preview the caller's vector
    // stays unchanged.
    if (weights && dlg.Preview()) dlg.Preview()->GetWeightVector(weights);
    return 1;
  };
  h.assignMask = [](QWidget* parent, FONT*, MainFrameHooks::AssignMaskResult* result) {
    CAssignMaskDlg dlg(parent);
    if (dlg.DoModal() != IDOK) return 2;
    if (result) {
      result->sourceFont = dlg.fontIndex;
      if (dlg.Preview()) dlg.Preview()->GetWeightVector(&result->weights);
      result->createMissing = dlg.createGlyphs != 0;
    }
    return 1;
  };
  h.assignMaster = [](QWidget* parent, FONT* font, MainFrameHooks::AssignMasterResult* result) {
    CAssignMasterDlg dlg(parent);
    dlg.currentFont = font;
    if (dlg.DoModal() != IDOK) return 2;
    if (result) {
      result->master = dlg.master;
      result->sourceFont = dlg.fontIndex;
      if (dlg.Preview()) dlg.Preview()->GetWeightVector(&result->weights);
      result->noInsertPoints = CAssignMasterDlg::NoInsertPoints() != 0;
      result->noInterpolateCompatible = CAssignMasterDlg::NoInterpolate() != 0;
    }
    return 1;
  };
  h.addAxis = [](QWidget* parent, FONT* font, MainFrameHooks::AddAxisResult* result) {
    CAddAxisDlg dlg(parent);
    dlg.SetFont(font);
    if (dlg.DoModal() != IDOK) return 2;
    if (result) {
      // An axis name holds 31 characters.
      result->name = dlg.fullName.left(31).toStdString();
      result->shortName = dlg.shortName.toStdString();
      result->type = dlg.axisType.toStdString();
      result->hintsToLinks = dlg.convertHintsToLinks != 0;
    }
    return 1;
  };
  h.removeAxis = [](QWidget* parent, FONT* font, MainFrameHooks::RemoveAxisResult* result) {
    CRemoveAxisDlg dlg(parent, font);
    if (dlg.DoModal() != IDOK) return 2;
    if (result) {
      result->axis = dlg.GetAxis();
      result->position = dlg.GetNormalizedPosition();
    }
    return 1;
  };
  Hooks().font.maskToMaster = [](QWidget* parent, FONT* font, int* master, bool* noInsertPoints) {
    CMaskMasterDlg dlg(parent, CMaskMasterDlg::kMaskToMaster);
    dlg.font = font;
    // noInsertPoints works both ways: it sets the dialog's option before the dialog opens and
    // receives the user's choice after OK. On cancel the caller's value is unchanged.
    if (noInsertPoints) CMaskMasterDlg::NoInsertPoints() = *noInsertPoints ? 1 : 0;
    if (dlg.DoModal() != IDOK) return 2;
    if (master) *master = dlg.master;
    if (noInsertPoints) *noInsertPoints = CMaskMasterDlg::NoInsertPoints() != 0;
    return 1;
  };
}
