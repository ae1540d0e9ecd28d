/*
 * Edits the Type 1 hinting values of a font: the blue scale group and the standard stems, one
 * master at a time. The data structs work on the font without any window, and the two pages
 * connect them to controls. Blue values reach the font in BLUES::Store, whereas stem edits are
 * written to the font at once and mirrored in a STEMLINE, the text line in which the user picks a
 * stem. A page reloads its struct through LoadFromFont. After a change to a line's values or
 * current stem, Build has to run before its text or positions are used.
 */
#include "dialogs/fontinfo/t1hinting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "dialogs/fontinfo/masterpage.h"
#include "model/font.h"
#include "ui/strings.h"

using namespace win32;
using fontinfo::STEMS;

namespace fontinfo {

// ---- blue scale and the other parameters ---------------------------------------

namespace {

// A linear conversion; factor must not be 0, as FromShown divides by it.
struct REPRESENTATION {
  double factor, offset;
};
// Shown = scale x factor + offset. The point size: 240 dots per inch, where
// overshoot suppression ends; the pixel size: the same at 800.
const REPRESENTATION kRepresentations[] = {{1.0, 0.0}, {240.0, 0.49}, {800.0, 1.633333}};

// Clamping makes an empty list selection (-1) behave as the plain scale instead of indexing before
// the table.
const REPRESENTATION& Of(int representation) {
  return kRepresentations[std::clamp(representation, 0, 2)];
}

}  // namespace

// A scale of 0.039625 shows as 0.039625 * 240 + 0.49 = 10 in points and as 31.7 + 1.633333 =
// 33.333333 in pixels.
double BLUES::ToShown(double scale, int representation) {
  const REPRESENTATION& r = Of(representation);
  return scale * r.factor + r.offset;
}

double BLUES::FromShown(double shown, int representation) {
  const REPRESENTATION& r = Of(representation);
  return (shown - r.offset) / r.factor;
}

// Rounds to 15 significant digits by printing and reading back. Two values that differ just in the
// last binary digits become equal, which lets Store and Represent tell a real edit from rounding
// noise.
double BLUES::AsField(double v) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
  double back = v;
  std::from_chars(text, written.ptr, back);
  return back;
}

// scale_ keeps the exact stored value beside the converted number on show. The threshold belongs
// to the whole master set; the other values belong to the chosen master.
void BLUES::Load(const FONT* font) {
  if (!font) return;
  const MASTER_INFO& m = font->masterSet.masters[master];
  scale_ = m.blue_scale;
  shown = ToShown(scale_, representation);
  blueShift = m.blue_shift;
  blueFuzz = m.blue_fuzz;
  threshold = font->masterSet.forceBoldThreshold;
}

void BLUES::Store(FONT* font) const {
  if (!font) return;
  MASTER_INFO& m = font->masterSet.masters[master];
  // If the field still shows what scale_ converts to, scale_ itself is written. Converting there
  // and back could change the last digits of a value nobody edited.
  const bool untouched = AsField(shown) == AsField(ToShown(scale_, representation));
  m.blue_scale = untouched ? scale_ : FromShown(shown, representation);
  m.blue_shift = blueShift;
  m.blue_fuzz = blueFuzz;
  font->masterSet.forceBoldThreshold = threshold;
}

// Called when representation already holds the new choice while shown is still in the previous
// unit. An edited number is first turned into a scale with the old unit; an unedited one leaves
// scale_ exact, so repeated switching does not drift.
void BLUES::Represent(int previous) {
  if (AsField(shown) != AsField(ToShown(scale_, previous))) scale_ = FromShown(shown, previous);
  shown = ToShown(scale_, representation);
}

// ---- standard stems ----------------------------------------------------------

void STEMLINE::Build() {
  text.clear();
  blanks.clear();
  for (int32 v : values) {
    text += std::to_string(v);
    blanks.push_back(int(text.size()));
    text += ' ';
  }
  // Keeps current a usable index after an add or delete. An empty line also has current 0, so
  // callers must check values before indexing.
  if (values.empty())
    current = 0;
  else
    current = std::clamp(current, 0, int(values.size()) - 1);
}

// Neighbouring ranges share one position and the first match wins: in "80 95 " stem 0 covers 0 to
// 3 and stem 1 effectively 4 to 6. A caret elsewhere gives stem 0.
int STEMLINE::StemAt(int caret) const {
  for (size_t i = 0; i < blanks.size(); i++) {
    const int start = DigitsStart(int(i));
    if (caret >= start && caret <= blanks[i] + 1) return int(i);
  }
  return 0;
}

// A stem starts just after the previous blank: for "80 95 " stem 1 starts at 2 + 1 = 3. Stem 0
// starts at 0.
int STEMLINE::DigitsStart(int i) const {
  return i > 0 && size_t(i) <= blanks.size() ? blanks[size_t(i - 1)] + 1 : 0;
}

// The distance from the first digit to the blank, 5 - 3 = 2 for "95"; an index without a stem has
// length 0.
int STEMLINE::DigitsLength(int i) const {
  if (i < 0 || size_t(i) >= blanks.size()) return 0;
  return blanks[size_t(i)] - DigitsStart(i);
}

namespace {

int32* StemValues(MASTER_INFO& m, int direction) {
  return direction == STEMS::kVertical ? m.stem_snap_v : m.stem_snap_h;
}
const int32* StemValues(const MASTER_INFO& m, int direction) {
  return direction == STEMS::kVertical ? m.stem_snap_v : m.stem_snap_h;
}
// The stem count is held once in the font's info and shared by the masters, which is why Add and
// Delete change every master's array.
int32& StemCount(FONT* font, int direction) {
  return direction == STEMS::kVertical ? font->info.stem_snap_v_num : font->info.stem_snap_h_num;
}
int StemCountOf(const FONT* font, int direction) {
  const int32 n =
      direction == STEMS::kVertical ? font->info.stem_snap_v_num : font->info.stem_snap_h_num;
  // Bounds the count read from the font, so that loops over a stem array stay within kMaxStems
  // entries.
  return std::clamp<int32>(n, 0, STEMLINE::kMaxStems);
}

}  // namespace

// Copies the chosen master's stems into both lines and selects the first stem of each.
void STEMS::Load(const FONT* font) {
  if (!font) return;
  const MASTER_INFO& m = font->masterSet.masters[master];
  for (int d = 0; d < 2; d++) {
    STEMLINE& line = lines[d];
    const int32* v = StemValues(m, d);
    line.values.assign(v, v + StemCountOf(font, d));
    line.current = 0;
    line.Build();
  }
  forceBold = m.force_bold != 0;
}

// Stem values are not written here, because SetValue, Add and Delete have already put them in the
// font. What remains is the force bold flag and the seeding below.
void STEMS::Store(FONT* font) const {
  if (!font) return;
  MASTER_INFO& m = font->masterSet.masters[master];
  m.force_bold = forceBold ? 1 : 0;
  // Fills a TrueType stem list from the chosen master's stems, but only when that list is empty,
  // so existing records are left alone.
  auto seed = [&](EXARRAY<TTINFO_STEMRECORD>& list, int direction) {
    if (list.count != 0) return;
    const int32* v = StemValues(m, direction);
    for (int i = 0; i < StemCountOf(font, direction); i++) {
      TTINFO_STEMRECORD stem(v[i], font->info.upm);
      list.Append(&stem, 1);
    }
  };
  seed(font->ttinfo.hstem_data, kHorizontal);
  seed(font->ttinfo.vstem_data, kVertical);
}

// Returns true only if the caret has moved to another stem, which tells the timer whether the
// value field needs refreshing.
bool STEMS::Caret(int direction, int caret) {
  STEMLINE& line = lines[direction];
  const int now = line.StemAt(caret);
  if (now == line.current) return false;
  line.current = now;
  return true;
}

bool STEMS::CanAdd(int direction) const {
  return int(lines[direction].values.size()) < STEMLINE::kMaxStems;
}

// Also serves SetValue as the test that there is a current stem to write to.
bool STEMS::CanDelete(int direction) const {
  const STEMLINE& line = lines[direction];
  return !line.values.empty() && line.current >= 0 && line.current < int(line.values.size());
}

void STEMS::SetValue(FONT* font, int direction, uint32 value) {
  STEMLINE& line = lines[direction];
  if (!font || !CanDelete(direction)) return;
  // The field is unsigned but stems are signed 32-bit, so 4000000000 is stored as 2147483647
  // instead of turning negative.
  const int32 v = int32(std::min<uint32>(value, 0x7FFFFFFF));
  line.values[size_t(line.current)] = v;
  // Changes the chosen master alone; the other masters keep their own value at this index. Build
  // then follows, since a change from 95 to 120 moves the later digits.
  StemValues(font->masterSet.masters[master], direction)[line.current] = v;
  line.Build();
}

void STEMS::Add(FONT* font, int direction) {
  STEMLINE& line = lines[direction];
  if (!font || !CanAdd(direction)) return;
  // The new stem starts as a copy of the last one, or as 0 in an empty line.
  const int32 v = line.values.empty() ? 0 : line.values.back();
  const int at = int(line.values.size());
  line.values.push_back(v);
  // Every master gets the entry, because the shared count grows for all of them.
  for (MASTER_INFO& m : font->masterSet.masters) StemValues(m, direction)[at] = v;
  StemCount(font, direction) = at + 1;
  line.current = at;
  line.Build();
}

void STEMS::Delete(FONT* font, int direction) {
  STEMLINE& line = lines[direction];
  if (!font || !CanDelete(direction)) return;
  const int at = line.current;
  const int n = int(line.values.size());
  line.values.erase(line.values.begin() + at);
  for (MASTER_INFO& m : font->masterSet.masters) {
    int32* v = StemValues(m, direction);
    // Closes the gap in each master: deleting index 1 from 80 95 110 gives 80 110 110, and the
    // freed last slot is then zeroed. Copying toward lower indexes is valid for std::copy although
    // the ranges overlap.
    std::copy(v + at + 1, v + n, v + at);
    v[n - 1] = 0;
  }
  StemCount(font, direction) = std::max(0, n - 1);
  // Selects the stem that moved into the gap, or the new last one. Deleting the only stem gives -1
  // here, which Build turns into 0.
  line.current = std::min(at, int(line.values.size()) - 1);
  line.Build();
}

// Lets the font compute its stems for this master, then reloads the lines from it.
void STEMS::Auto(FONT* font) {
  if (!font) return;
  font->BuildTTStems(master, 4, 4);
  // Load would replace the flag with the font's stored one, so the page's state is carried across
  // it.
  const bool kept = forceBold;
  Load(font);
  forceBold = kept;
  // With a single master the flag is instead decided by the weight name: above 500 turns it on.
  if (font->Masters() == 1) forceBold = WeightFromName(font->info.weight.get()) > 500;
}

// False is returned only when the master counts differ, and then nothing has been changed. A
// missing font counts as nothing to do and returns true.
bool STEMS::CopyFrom(FONT* font, const FONT* other) {
  if (!font || !other) return true;
  if (font->Masters() != other->Masters()) return false;
  font->info.stem_snap_h_num = other->info.stem_snap_h_num;
  font->info.stem_snap_v_num = other->info.stem_snap_v_num;
  // Copies all master slots, not just those in use, so the arrays match the shared counts set
  // above.
  for (int i = 0; i < MASTER_SET::kMasters; i++) {
    MASTER_INFO& to = font->masterSet.masters[i];
    const MASTER_INFO& from = other->masterSet.masters[i];
    to.force_bold = from.force_bold;
    std::copy(std::begin(from.stem_snap_h), std::end(from.stem_snap_h), to.stem_snap_h);
    std::copy(std::begin(from.stem_snap_v), std::end(from.stem_snap_v), to.stem_snap_v);
  }
  return true;
}

}  // namespace fontinfo

namespace {

enum : uint32 { kBmpAdd = 480, kBmpDelete = 474, kBmpAuto = 476 };
const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

DialogTemplate BluesTemplate() {
  using P = CTTO_Blues;
  // The representation items must keep the order of kRepresentations, since the chosen row is used
  // as its index.
  return PageTemplate(
      P::kTemplateId, "Type 1 hinting: global hinting parameters",
      {
          {-1, "STATIC", 4, 6, 100, 8, "Set values for the &master:", 0},
          {P::kMasterId, "COMBOBOX", 106, 4, 162, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 28, 60, 8, "Blue Scale:", 0},
          {P::kRepresentationId, "COMBOBOX", 66, 26, 88, 60,
           "as it is\nas point size\nmeasured in pixels", CBS_DROPDOWNLIST | WS_TABSTOP},
          {-1, "STATIC", 158, 28, 52, 8, "is equal to:", 0},
          {P::kScaleId, "EDIT", 212, 26, 56, 12, "", kEdit},
          {-1, "STATIC", 4, 48, 60, 8, "Bl&ueShift:", 0},
          {P::kShiftId, "EDIT", 66, 46, 54, 12, "", kEdit},
          {-1, "STATIC", 4, 66, 60, 8, "Blu&eFuzz:", 0},
          {P::kFuzzId, "EDIT", 66, 64, 54, 12, "", kEdit},
          {-1, "STATIC", 4, 90, 60, 8, "FB &threshold:", 0},
          {P::kThresholdId, "EDIT", 66, 88, 54, 12, "", kEdit},
      });
}

DialogTemplate StemsTemplate() {
  using P = CTTO_Stems;
  // The stem lines are read-only: the caret in them selects a stem, and its value is edited in the
  // small field beside it.
  return PageTemplate(
      P::kTemplateId, "Type 1 hinting: standard stems",
      {
          {-1, "STATIC", 4, 6, 100, 8, "Set stems for the &master:", 0},
          {P::kMasterId, "COMBOBOX", 106, 4, 162, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 30, 40, 8, "&V stems:", 0},
          {P::kVLineId, "EDIT", 46, 28, 150, 12, "", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP},
          {P::kVValueId, "EDIT", 200, 28, 32, 12, "", kEdit},
          {P::kVAddId, "BCGButton", 236, 27, 16, 14, "", WS_TABSTOP},
          {P::kVDeleteId, "BCGButton", 252, 27, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 4, 50, 40, 8, "&H stems:", 0},
          {P::kHLineId, "EDIT", 46, 48, 150, 12, "", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP},
          {P::kHValueId, "EDIT", 200, 48, 32, 12, "", kEdit},
          {P::kHAddId, "BCGButton", 236, 47, 16, 14, "", WS_TABSTOP},
          {P::kHDeleteId, "BCGButton", 252, 47, 16, 14, "", WS_TABSTOP},
          {P::kForceBoldId, "BUTTON", 4, 74, 264, 10,
           "ForceBold (used to make Type 1 font looking bold)", BS_AUTOCHECKBOX | WS_TABSTOP},
          {P::kAutoId, "BCGButton", 4, 94, 100, 16, "Auto s&tems", WS_TABSTOP},
      });
}

// Per direction: the line, the value field and the two buttons.
struct STEMCONTROLS {
  int line, value, add, remove;
};
// Indexed by the same direction number as STEMS::lines, so the vertical row must stay first.
const STEMCONTROLS kStemControls[2] = {
    {CTTO_Stems::kVLineId, CTTO_Stems::kVValueId, CTTO_Stems::kVAddId, CTTO_Stems::kVDeleteId},
    {CTTO_Stems::kHLineId, CTTO_Stems::kHValueId, CTTO_Stems::kHAddId, CTTO_Stems::kHDeleteId},
};

void TellDifferentMasters(QWidget* parent, const char* what) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                  QStringLiteral("It is not possible to copy %1 data between fonts that have "
                                 "different number of masters")
                      .arg(QLatin1String(what)),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

// ---- blues page ----------------------------------------------------------------

CTTO_Blues::CTTO_Blues(QWidget* dialog) : CTTO_RecordPage(BluesTemplate(), dialog) {}

bool CTTO_Blues::OnInitDialog() {
  connect(Item<QComboBox>(kMasterId), &QComboBox::activated, this, [this] { OnMasterChanged(); });
  connect(Item<QComboBox>(kRepresentationId), &QComboBox::activated, this,
          [this] { OnRepresentationChanged(); });
  return CTTO_Core::OnInitDialog();
}

// Returns to the first master when FollowPageFont reports true. This has to come before Load,
// which uses data.master as an index.
void CTTO_Blues::LoadFromFont() {
  if (!font) return;
  if (FollowPageFont(Item<QComboBox>(kMasterId), font, &listFont_)) data.master = 0;
  data.Load(font);
}

void CTTO_Blues::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kRepresentationId, data.representation);
  DDX_Text(dx, kScaleId, data.shown);
  DDX_Text(dx, kShiftId, data.blueShift);
  DDX_Text(dx, kFuzzId, data.blueFuzz);
  DDX_Text(dx, kThresholdId, data.threshold);
}

void CTTO_Blues::OnMasterChanged() {
  ChangePageMaster(this, Item<QComboBox>(kMasterId), &data.master);
}

void CTTO_Blues::OnRepresentationChanged() {
  // Saved before UpdateData(true) overwrites it with the new list row. The number in the field is
  // still in the old unit, and Represent needs that unit to read it: 10 in points becomes
  // 33.333333 in pixels.
  const int previous = data.representation;
  UpdateData(true);
  data.Represent(previous);
  UpdateData(false);
}

// ---- stems page ------------------------------------------------------------------

CTTO_Stems::CTTO_Stems(QWidget* dialog) : CTTO_RecordPage(StemsTemplate(), dialog) {}

// Stops the polling first, so that no tick reaches a page that is being taken down.
CTTO_Stems::~CTTO_Stems() { timer_.stop(); }

bool CTTO_Stems::OnInitDialog() {
  for (int d = 0; d < 2; d++) {
    const STEMCONTROLS& c = kStemControls[d];
    SetImageButton(GetDlgItem(c.add), kBmpAdd, QStringLiteral("Add stem"));
    SetImageButton(GetDlgItem(c.remove), kBmpDelete, QStringLiteral("Delete current stem"));
    // d is captured by value, because the loop variable is gone when the button is clicked.
    OnClicked(c.add, [this, d] { OnAdd(d); });
    OnClicked(c.remove, [this, d] { OnDelete(d); });
    connect(Item<QLineEdit>(c.value), &QLineEdit::textEdited, this, [this, d] { OnValueEdited(d); });
  }
  SetImageButton(GetDlgItem(kAutoId), kBmpAuto);
  OnClicked(kAutoId, [this] { OnAutoStems(); });
  connect(Item<QComboBox>(kMasterId), &QComboBox::activated, this, [this] { OnMasterChanged(); });
  // The line is read-only: where its caret stands picks the stem to edit.
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  timer_.start();
  return CTTO_Core::OnInitDialog();
}

void CTTO_Stems::LoadFromFont() {
  if (!font) return;
  if (FollowPageFont(Item<QComboBox>(kMasterId), font, &listFont_)) data.master = 0;
  data.Load(font);
}

// On saving, the typed stem value is only checked and then dropped, since OnValueEdited has
// already stored it. The force bold flag is the one value kept from the controls.
void CTTO_Stems::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kForceBoldId, data.forceBold);
  for (int d = 0; d < 2; d++) {
    const STEMCONTROLS& c = kStemControls[d];
    fontinfo::STEMLINE& line = data.lines[d];
    // An empty line still has current 0, so the check prevents reading a stem that is not there;
    // the field shows 0 instead.
    uint32 value = line.values.empty() ? 0 : uint32(line.values[size_t(line.current)]);
    DDX_Text(dx, c.value, value);
    if (!dx->saveAndValidate) ShowLine(d);
  }
  if (!dx->saveAndValidate) UpdateButtons();
}

void CTTO_Stems::ShowLine(int d) {
  auto* edit = Item<QLineEdit>(kStemControls[d].line);
  if (!edit) return;
  const fontinfo::STEMLINE& line = data.lines[d];
  edit->setText(QString::fromStdString(line.text));
  // The current stem's digits selected, so that the caret stands in it.
  edit->setSelection(line.DigitsStart(line.current), line.DigitsLength(line.current));
}

void CTTO_Stems::UpdateButtons() {
  for (int d = 0; d < 2; d++) {
    GetDlgItem(kStemControls[d].add)->setEnabled(data.CanAdd(d));
    GetDlgItem(kStemControls[d].remove)->setEnabled(data.CanDelete(d));
  }
}

// Runs every 100 ms and turns a click in a line into a stem choice. The whole number is selected
// again each time, so the caret cannot rest in the middle of it.
void CTTO_Stems::OnTimer() {
  for (int d = 0; d < 2; d++) {
    auto* edit = Item<QLineEdit>(kStemControls[d].line);
    if (!edit || data.lines[d].values.empty()) continue;
    // Uses the end of the selection, because its start falls in the range of the stem before. With
    // "95" selected in "80 95 " the end, 5, gives stem 1, while the start, 3, would give stem 0.
    const int caret = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
    const bool changed = data.Caret(d, caret);
    const fontinfo::STEMLINE& line = data.lines[d];
    edit->setSelection(line.DigitsStart(line.current), line.DigitsLength(line.current));
    if (!changed) continue;
    auto* value = Item<QLineEdit>(kStemControls[d].value);
    // setText does not emit textEdited, so showing the value does not write it back to the font.
    value->setText(QString::number(line.values[size_t(line.current)]));
    UpdateButtons();
    // Focus and selection move to the value field, so that typing replaces the number of the stem
    // just picked.
    value->setFocus();
    value->selectAll();
  }
}

void CTTO_Stems::OnValueEdited(int d) {
  if (!font || data.lines[d].values.empty()) return;
  uint32 value = 0;
  // Reads this one field instead of the whole page. Text that is no valid number throws, and the
  // stem keeps its last value.
  CDataExchange dx{this, true};
  try {
    DDX_Text(&dx, kStemControls[d].value, value);
  } catch (const DataExchangeFailure&) {
    return;
  }
  data.SetValue(font, d, value);
  // Redraws the line only; rewriting the value field would disturb the user's typing.
  ShowLine(d);
}

void CTTO_Stems::OnAdd(int d) {
  if (!font) return;
  // Add changes the font directly, so the refresh below only has to show the result.
  data.Add(font, d);
  UpdateData(false);
}

void CTTO_Stems::OnDelete(int d) {
  if (!font) return;
  data.Delete(font, d);
  UpdateData(false);
}

void CTTO_Stems::OnAutoStems() {
  if (!font) return;
  // Brings the force bold box into data first, as Auto preserves that state when the font has
  // several masters.
  UpdateData(true);
  data.Auto(font);
  UpdateData(false);
}

void CTTO_Stems::OnMasterChanged() {
  ChangePageMaster(this, Item<QComboBox>(kMasterId), &data.master);
}

// Returns 1 on every path, including a refused copy, which the user has then been told about.
int CTTO_Stems::CopyFromFont(FONT* other) {
  if (!font || !other) return 1;
  if (!STEMS::CopyFrom(font, other)) {
    TellDifferentMasters(this, "stems");
    return 1;
  }
  // The lines hold copies of the font's stems, so they have to be reloaded before the controls are
  // refreshed.
  LoadFromFont();
  UpdateData(false);
  return 1;
}
