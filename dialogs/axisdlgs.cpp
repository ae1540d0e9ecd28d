// Define New Axis, Modify Axis Names and Remove Axis (dialogs/mmdialogs.h).
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

#include "dialogs/mmdialogs.h"
#include "model/font.h"
#include "ui/scrollsteps.h"

using namespace win32;

namespace {

// One string fills the name box and both type boxes. A full name picked from the list therefore
// finds a type entry with the same text, which is what SelectTypeOfName relies on.
const char kAxisNames[] = "Weight\nWidth\nOpticalSize\nSerif";

// The type box has CBS_SORT and the name box has not, so the same row can stand for different
// entries in the two. The code goes from a name to its type by text, not by index. Labels that no
// method looks up have the id -1.
const DialogTemplate kAddAxisTemplate = {
    CAddAxisDlg::kTemplateId,
    "Define New Axis",
    244,
    136,
    {
        {CAddAxisDlg::kNameHeading, "STATIC", 7, 7, 200, 8, "Name the axis:", 0},
        {-1, "STATIC", 14, 20, 52, 8, "&Full Name:", 0},
        {CAddAxisDlg::kFullName, "COMBOBOX", 70, 18, 120, 80, kAxisNames, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
        {CAddAxisDlg::kShortHeading, "STATIC", 7, 37, 200, 8, "Assign the short name (two letters):", 0},
        {-1, "STATIC", 14, 50, 52, 8, "&Short Name:", 0},
        {CAddAxisDlg::kShortName, "EDIT", 70, 48, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CAddAxisDlg::kRecalcShort, "BUTTON", 106, 48, 40, 12, "Recalc", 0},
        {CAddAxisDlg::kTypeHeading, "STATIC", 7, 67, 200, 8, "Select the axis type:", 0},
        {-1, "STATIC", 14, 80, 52, 8, "Axis &Type:", 0},
        {CAddAxisDlg::kType, "COMBOBOX", 70, 78, 120, 80, kAxisNames, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {CAddAxisDlg::kRecalcType, "BUTTON", 194, 78, 14, 12, "Recalc", 0},
        {CAddAxisDlg::kHintsToLinks, "BUTTON", 7, 98, 230, 10, "Convert hints to links before addition of the new axis",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 133, 116, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 187, 116, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The axis box starts empty and is filled from the dialog's own copy of the design. The caption's
// text here is replaced by the one LoadAxis builds.
const DialogTemplate kEditAxisTemplate = {
    CEditAxisDlg::kTemplateId,
    "Modify Axis Names",
    214,
    160,
    {
        {CEditAxisDlg::kHeading, "STATIC", 7, 7, 200, 8, "Choose the axis to modify:", 0},
        {CEditAxisDlg::kAxisBox, "COMBOBOX", 7, 18, 120, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CEditAxisDlg::kCaption, "STATIC", 7, 36, 200, 8, "You are modifying axis Weight.", 0},
        {CEditAxisDlg::kParamsHeading, "STATIC", 7, 52, 200, 8, "Axis parameters:", 0},
        {-1, "STATIC", 14, 66, 52, 8, "&Full Name:", 0},
        {CEditAxisDlg::kFullName, "EDIT", 70, 64, 120, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 14, 82, 52, 8, "&Short Name:", 0},
        {CEditAxisDlg::kShortName, "EDIT", 70, 80, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CEditAxisDlg::kRecalc, "BUTTON", 106, 80, 40, 12, "&Recalc", WS_TABSTOP},
        {-1, "STATIC", 14, 98, 52, 8, "Axis &Type:", 0},
        {CEditAxisDlg::kType, "COMBOBOX", 70, 96, 120, 80, kAxisNames, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {CEditAxisDlg::kStore, "BUTTON", 7, 116, 200, 12, "When you finish modification of the axis, press this button", 0},
        {IDOK, "BUTTON", 103, 140, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 157, 140, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The axis name and the two limits written here give way to the values OnAxisChosen sets. The
// slider has no text and takes no part in DoDataExchange, so the code sets it by hand.
const DialogTemplate kRemoveAxisTemplate = {
    CRemoveAxisDlg::kTemplateId,
    "Remove Axis",
    214,
    176,
    {
        {CRemoveAxisDlg::kHeading, "STATIC", 7, 7, 200, 8, "Choose the axis to remove:", 0},
        {CRemoveAxisDlg::kList, "LISTBOX", 7, 18, 200, 40, "", WS_VSCROLL | WS_TABSTOP},
        {CRemoveAxisDlg::kChosen, "STATIC", 7, 62, 200, 8, "You have selected axis \"width\" to be removed.", 0},
        {CRemoveAxisDlg::kPositionHeading, "STATIC", 7, 74, 200, 16,
         "Select a position for the remaining masters on the removed axis", 0},
        {CRemoveAxisDlg::kSlider, "SCROLLBAR", 7, 93, 150, 10, "", WS_TABSTOP},
        {CRemoveAxisDlg::kPosition, "EDIT", 165, 92, 42, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CRemoveAxisDlg::kMinText, "STATIC", 7, 105, 40, 8, "50", 0},
        {CRemoveAxisDlg::kMaxText, "STATIC", 117, 105, 40, 8, "50", SS_RIGHT},
        {CRemoveAxisDlg::kInfo, "STATIC", 7, 119, 200, 32, "", 0},
        {IDOK, "BUTTON", 103, 156, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 157, 156, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The bold font is made from the dialog's own font, so face and size stay the same. It is also
// returned, for the caller to keep in bold_; an id without a control is skipped.
QFont Bold(const QWidget* w, CDialog* d, std::initializer_list<int> ids) {
  QFont f = w->font();
  f.setWeight(QFont::Bold);
  for (int id : ids)
    if (QWidget* c = d->GetDlgItem(id)) c->setFont(f);
  return f;
}

// The available geometry leaves out the task bar. With an area of 1920 by 1040 from 0,0 the centre
// is 959,519, so a window of 400 by 300 goes to 759,369. Without a primary screen it stays where
// it is.
void CentreOnDesktop(QWidget* w) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

// The name is cut to 64 characters and turned into Latin-1 before the model's rule derives the
// short form. The temporary byte array lives to the end of the call, so the pointer taken from it
// is valid that long.
QString ShortNameOf(const QString& fullName) {
  char out[6];
  MM_AXIS::DeriveShortName(fullName.left(64).toLatin1().constData(), out);
  return QString::fromLatin1(out);
}

// The first entry of the box that begins with the text (any case), -1 none.
int EntryBeginning(const QComboBox* box, const QString& text) {
  // An empty text has to be turned away here: every string begins with the empty one, so the first
  // entry would match.
  if (!box || text.isEmpty()) return -1;
  // The entry must begin with the text, not the other way round. With Weight before Width, "w"
  // finds Weight and "wi" finds Width, while "Weights" finds nothing.
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
  return -1;
}

// The box's entry when what it shows is one of them.
bool SelectedEntry(const QComboBox* box, QString* text) {
  // An editable box can keep its current index while the user types something else. The index
  // counts only when the entry's text is still the text on show.
  if (!box || box->currentIndex() < 0 || box->itemText(box->currentIndex()) != box->currentText()) return false;
  *text = box->currentText();
  return true;
}

// Cuts the text to size - 1 characters and always ends it with a null, so size must be the full
// size of the buffer.
void CopyText(char* out, size_t size, const QString& text) {
  std::snprintf(out, size, "%s", text.toLatin1().constData());
}

}  // namespace

// ---- Define New Axis ----

CAddAxisDlg::CAddAxisDlg(QWidget* parent) : CDialog(kAddAxisTemplate, parent) {
  // An axis name holds 31 characters.
  if (auto* names = Item<QComboBox>(kFullName); names && names->lineEdit()) names->lineEdit()->setMaxLength(31);
  // Both buttons are hidden, though OnInitDialog still connects them. Picking a name from the list
  // does the work of both through RecalcFromFullName.
  for (int id : {kRecalcShort, kRecalcType})
    if (QWidget* w = GetDlgItem(id)) w->hide();
}

// The members are filled first, the base class runs next, and the signals are connected last. The
// first filling of the controls therefore does not count as an edit by the user.
bool CAddAxisDlg::OnInitDialog() {
  bold_ = Bold(this, this, {kNameHeading, kShortHeading, kTypeHeading});
  CentreOnDesktop(this);
  auto* names = Item<QComboBox>(kFullName);
  if (font && font->axis && names) {
    // Names the font already uses as axes are taken out of the list. The loop runs from the end
    // because removing an entry moves those after it down. If the font has Weight, Width becomes
    // the first entry and is the one chosen below.
    for (int i = names->count() - 1; i >= 0; --i)
      if (font->axis->FindAxis(names->itemText(i).toLatin1().constData()) >= 0) names->removeItem(i);
  }
  if (names && names->count() > 0) {
    names->setCurrentIndex(0);
    fullName = names->itemText(0);
    RecalcFromFullName();
  }
  loading_ = true;
  const bool r = CDialog::OnInitDialog();
  loading_ = false;
  UpdateButtons();
  if (names) {
    // activated comes only from a choice by the user, not from setCurrentIndex. The new name sets
    // the short name and the type, and UpdateData then writes them to the controls; loading_ keeps
    // the box's own text signals from being taken as typing.
    connect(names, QOverload<int>::of(&QComboBox::activated), this, [this, names](int index) {
      if (loading_ || index < 0) return;
      fullName = names->itemText(index);
      RecalcFromFullName();
      loading_ = true;
      UpdateData(false);
      loading_ = false;
      UpdateButtons();
    });
    connect(names, &QComboBox::editTextChanged, this, [this] { OnFieldsChanged(); });
  }
  // textEdited is sent for typing but not for setText, so writing the field from the code does not
  // lead back here.
  if (auto* e = Item<QLineEdit>(kShortName)) connect(e, &QLineEdit::textEdited, this, [this] { OnFieldsChanged(); });
  if (auto* types = Item<QComboBox>(kType)) {
    connect(types, &QComboBox::editTextChanged, this, [this] { OnFieldsChanged(); });
    connect(types, QOverload<int>::of(&QComboBox::activated), this, [this] { OnFieldsChanged(); });
  }
  // The fields are read first so that a name just typed is the one shortened. Only the short name
  // is replaced; the type stays as it was.
  OnClicked(kRecalcShort, [this] {
    ReadFields();
    shortName = ShortNameOf(fullName);
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    UpdateButtons();
  });
  OnClicked(kRecalcType, [this] {
    ReadFields();
    SelectTypeOfName();
    UpdateButtons();
  });
  return r;
}

void CAddAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBStringExact(dx, kFullName, fullName);
  DDX_Text(dx, kShortName, shortName);
  DDX_CBStringExact(dx, kType, axisType);
  DDX_Check(dx, kHintsToLinks, convertHintsToLinks);
}

// loading_ is false afterwards, whatever it was before. Code that still needs it set must not call
// this in between; SelectTypeOfName, which can run in either state, restores the old value
// instead.
void CAddAxisDlg::ReadFields() {
  loading_ = true;
  UpdateData(true);
  loading_ = false;
}

// Follows ReadFields: where a box shows one of its own entries, that entry's text replaces what
// the exchange has just read. A freely typed text is left as read.
void CAddAxisDlg::TakeSelections() {
  QString entry;
  if (SelectedEntry(Item<QComboBox>(kType), &entry)) axisType = entry;
  if (SelectedEntry(Item<QComboBox>(kFullName), &entry)) fullName = entry;
}

// Typing a full name does not derive the short name or the type again, so what the user has
// entered in those fields is kept. Only a pick from the list or a recalculation changes them.
void CAddAxisDlg::OnFieldsChanged() {
  if (loading_) return;
  ReadFields();
  TakeSelections();
  UpdateButtons();
}

void CAddAxisDlg::RecalcFromFullName() {
  shortName = ShortNameOf(fullName);
  SelectTypeOfName();
}

// Setting the index changes the box's text, which would call OnFieldsChanged. That would read the
// controls while they still show the old short name and lose the one RecalcFromFullName has just
// derived, hence loading_. Without a matching entry the type stays unchanged.
void CAddAxisDlg::SelectTypeOfName() {
  auto* types = Item<QComboBox>(kType);
  const int found = EntryBeginning(types, fullName);
  if (found >= 0) {
    const bool was = loading_;
    loading_ = true;
    types->setCurrentIndex(found);
    loading_ = was;
    axisType = types->itemText(found);
  }
}

// OK needs all three texts, but tests them only for being empty. The recalculations need just the
// full name they start from.
void CAddAxisDlg::UpdateButtons() {
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(!fullName.isEmpty() && !shortName.isEmpty() && !axisType.isEmpty());
  for (int id : {kRecalcShort, kRecalcType})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(!fullName.isEmpty());
}

// ---- Modify Axis Names ----

CEditAxisDlg::CEditAxisDlg(QWidget* parent) : CDialog(kEditAxisTemplate, parent) {
  // The button is hidden because edits are stored without it: OnAxisChanged stores the axis being
  // left and OnOK the one on show.
  if (QWidget* w = GetDlgItem(kStore)) w->hide();
}

// The dialog edits its own copy in design and its methods write nothing back to the font. It must
// be called before OnInitDialog, which fills the axis box from the copy. A font without axes gives
// an empty design.
void CEditAxisDlg::SetFont(FONT* f) {
  font = f;
  MM_DESIGN empty;
  design.Assign(f && f->axis ? *f->axis : empty);
}

bool CEditAxisDlg::OnInitDialog() {
  bold_ = Bold(this, this, {kHeading, kParamsHeading});
  auto* box = Item<QComboBox>(kAxisBox);
  if (box) {
    // A missing axis still gets an empty line, so that a row of the box is also the index of the
    // axis. Signals are blocked because the fields have not been loaded yet.
    QSignalBlocker block(box);
    box->clear();
    for (int a = 0; a < design.axisCount && a < MM_DESIGN::kMaxAxes; ++a)
      box->addItem(design.axes[a] ? QString::fromLatin1(design.axes[a]->name) : QString());
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
  }
  // LoadAxis reads current, so it is set first; -1 stands for no axis. LoadAxis fills the members
  // before the base class runs.
  current = design.axisCount > 0 ? 0 : -1;
  LoadAxis();
  loading_ = true;
  const bool r = CDialog::OnInitDialog();
  loading_ = false;
  // currentIndexChanged also comes from changes made by the code, unlike activated. OnAxisChanged
  // therefore blocks the box while it rewrites an entry.
  if (box) connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnAxisChanged(); });
  // Typing updates the members and the buttons only. The axis in design keeps its old names until
  // StoreAxis runs.
  auto fieldsChanged = [this] {
    if (loading_) return;
    loading_ = true;
    UpdateData(true);
    loading_ = false;
    UpdateButtons();
  };
  for (int id : {kFullName, kShortName})
    if (auto* e = Item<QLineEdit>(id)) connect(e, &QLineEdit::textEdited, this, fieldsChanged);
  if (auto* types = Item<QComboBox>(kType)) {
    connect(types, &QComboBox::editTextChanged, this, fieldsChanged);
    connect(types, QOverload<int>::of(&QComboBox::activated), this, fieldsChanged);
  }
  // loading_ stays set over both exchanges, because writing the type box back can send
  // editTextChanged and so start another read.
  OnClicked(kRecalc, [this] {
    loading_ = true;
    UpdateData(true);
    shortName = ShortNameOf(fullName);
    UpdateData(false);
    loading_ = false;
  });
  OnClicked(kStore, [this] {
    loading_ = true;
    UpdateData(true);
    loading_ = false;
    StoreAxis();
  });
  UpdateButtons();
  return r;
}

void CEditAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kFullName, fullName);
  DDX_Text(dx, kCaption, caption);
  DDX_Text(dx, kShortName, shortName);
  DDX_CBStringExact(dx, kType, axisType);
}

// Sets the members only; the caller shows them with UpdateData(false). Without a valid axis the
// fields become empty, and the caption is greyed but keeps its last text.
void CEditAxisDlg::LoadAxis() {
  const MM_AXIS* a = font && current >= 0 && current < design.axisCount ? design.axes[current].get() : nullptr;
  if (a) {
    fullName = QString::fromLatin1(a->name);
    shortName = QString::fromLatin1(a->shortName);
    axisType = QString::fromLatin1(a->type);
    caption = QStringLiteral("You are modifying axis \"%1\".").arg(fullName);
  } else {
    fullName = shortName = axisType = QString();
  }
  if (QWidget* w = GetDlgItem(kCaption)) w->setEnabled(a != nullptr);
  UpdateButtons();
}

// Writes the members, not the controls, into the current axis, so the caller reads the controls
// first. It does nothing when no axis is current.
void CEditAxisDlg::StoreAxis() {
  MM_AXIS* a = font && current >= 0 && current < design.axisCount ? design.axes[current].get() : nullptr;
  if (!a) return;
  // Each text is cut to one less than its buffer, leaving room for the null: a name of 40 letters
  // keeps 31, and a short name of three letters keeps two.
  CopyText(a->name, 32, fullName.left(31));
  CopyText(a->shortName, 3, shortName.left(2));
  CopyText(a->type, 32, axisType.left(31));
  // The masters are named again last, once the new axis texts are in place.
  for (int m = 0; m < design.masterCount && m < MM_DESIGN::kMaxMasters; ++m) design.NameMaster(m);
}

// The order matters: the controls still show the axis being left, so they are read and stored
// under the old current before it moves to next. The other way round, the old axis's names would
// be written into the new one.
void CEditAxisDlg::OnAxisChanged() {
  auto* box = Item<QComboBox>(kAxisBox);
  if (!box || box->currentIndex() == current || box->currentIndex() < 0) return;
  const int next = box->currentIndex();
  loading_ = true;
  UpdateData(true);
  StoreAxis();
  // The entry is replaced to show the changed name. Removing and inserting it can move the box's
  // current index, so next is set again, with signals blocked so that this method is not entered a
  // second time.
  if (current >= 0 && current < box->count()) {
    QSignalBlocker block(box);
    box->removeItem(current);
    box->insertItem(current, QString::fromLatin1(design.axes[current]->name));
    box->setCurrentIndex(next);
  }
  current = next;
  LoadAxis();
  UpdateData(false);
  loading_ = false;
}

void CEditAxisDlg::UpdateButtons() {
  if (QWidget* w = GetDlgItem(kStore)) w->setEnabled(!fullName.isEmpty() && !shortName.isEmpty() && !axisType.isEmpty());
  if (QWidget* w = GetDlgItem(kRecalc)) w->setEnabled(!fullName.isEmpty());
}

// When the fields cannot be read the dialog stays open. Only the axis on show is left to store, as
// the others were stored when the user switched away from them.
void CEditAxisDlg::OnOK() {
  if (!UpdateData(true)) return;
  StoreAxis();
  EndDialog(IDOK);
}

// ---- Remove Axis ----

CRemoveAxisDlg::CRemoveAxisDlg(QWidget* parent, FONT* f) : CDialog(kRemoveAxisTemplate, parent), font(f) {}

// The list is filled in axis order, with an empty line for a missing axis, so a row can be used
// directly as an axis index. No row is selected at first, so the position controls and OK start
// disabled.
bool CRemoveAxisDlg::OnInitDialog() {
  bold_ = Bold(this, this, {kHeading});
  CentreOnDesktop(this);
  const MM_DESIGN* d = font ? font->axis.get() : nullptr;
  if (auto* list = Item<QListWidget>(kList)) {
    QSignalBlocker block(list);
    list->clear();
    for (int a = 0; d && a < d->axisCount && a < MM_DESIGN::kMaxAxes; ++a)
      list->addItem(d->axes[a] ? QString::fromLatin1(d->axes[a]->name) : QString());
    list->setCurrentRow(-1);
    // A chosen axis is a selected row (the focus alone makes a row current).
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnAxisChosen(); });
  }
  // Removing one axis takes away half of the masters: with four masters the text says 2. Without a
  // design the whole-number division 1 / 2 gives 0.
  info = QStringLiteral(
             "%1 masters will be removed if you remove this axis.\nRemaining masters will be blended according to the "
             "selected position.")
             .arg((d ? d->masterCount : 1) / 2);
  UpdateControls();
  AttachScrollSteps(Item<QScrollBar>(kSlider), 5, [this](int pos) { OnSlider(pos); });
  if (auto* e = Item<QLineEdit>(kPosition)) connect(e, &QLineEdit::textEdited, this, [this] { OnPositionEdited(); });
  return CDialog::OnInitDialog();
}

void CRemoveAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPosition, positionText);
  DDX_Text(dx, kMinText, minText);
  DDX_Text(dx, kMaxText, maxText);
  DDX_Text(dx, kInfo, info);
  DDX_Text(dx, kChosen, chosen);
}

void CRemoveAxisDlg::UpdateControls() {
  const bool on = Chosen() >= 0;
  // The list mixes ids of the dialog's own enumeration with system ids. The casts give all of them
  // one type, which a braced list in a range loop needs.
  for (int id : {int(kPositionHeading), int(IDOK), int(kInfo), int(kSlider), int(kMinText), int(kMaxText), int(kPosition)})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

void CRemoveAxisDlg::OnAxisChosen() {
  auto* list = Item<QListWidget>(kList);
  const MM_DESIGN* d = font ? font->axis.get() : nullptr;
  const int row = Chosen();
  // Choosing the axis that is already chosen changes nothing, so a position the user has set for
  // it is kept.
  if (!list || !d || row == axis || row < 0) return;
  UpdateControls();
  axis = row;
  // At least one pair is assumed so that pairs - 1 is a valid index, and at most as many as the
  // table holds. A count of 0 reads the first pair for both ends.
  const int pairs = std::clamp<int>(d->mapCount[axis], 1, MM_DESIGN::kMaxMapPairs);
  minPos = int(d->designMap[axis][0][0]);
  maxPos = int(d->designMap[axis][pairs - 1][0]);
  if (auto* bar = Item<QScrollBar>(kSlider)) bar->setRange(minPos, maxPos);
  // The start is the middle of the axis: a map running from 200 to 900 gives 550. The bar's range
  // is set before its value because Qt limits a value to the range in force.
  position = (minPos + maxPos) / 2;
  positionText = position;
  if (auto* bar = Item<QScrollBar>(kSlider)) bar->setValue(position);
  minText = QString::asprintf("%d", minPos);
  maxText = QString::asprintf("%d", maxPos);
  chosen = QStringLiteral("You have selected axis \"%1\" to be removed.")
               .arg(d->axes[axis] ? QString::fromLatin1(d->axes[axis]->name) : QString());
  UpdateData(false);
}

// A report of the position already held ends here, so setting the bar from the code does not go
// round in a circle. Before an axis is chosen there is no range to move in.
void CRemoveAxisDlg::OnSlider(int pos) {
  if (axis < 0 || pos == position) return;
  position = pos;
  if (auto* bar = Item<QScrollBar>(kSlider)) bar->setValue(position);
  positionText = position;
  UpdateData(false);
}

void CRemoveAxisDlg::OnPositionEdited() {
  // The text is read quietly while it is typed; OK refuses a bad one.
  bool ok = false;
  // An empty or half-typed text such as "-" does not convert and leaves the slider and the
  // position at the last good value.
  const int v = GetDlgItemText(kPosition).trimmed().toInt(&ok);
  if (!ok) return;
  // The typed value stays as it is and only the position is limited. In a range of 200 to 900,
  // typing 950 keeps 950 in the field and puts the slider at 900. The field is not rewritten while
  // the user types.
  positionText = v;
  position = std::clamp(v, minPos, maxPos);
  if (auto* bar = Item<QScrollBar>(kSlider)) bar->setValue(position);
}

int CRemoveAxisDlg::Chosen() const {
  auto* list = Item<QListWidget>(kList);
  if (!list || list->selectedItems().isEmpty()) return -1;
  return list->row(list->selectedItems().front());
}

// Turns the limited design position, not the text of the field, into the axis's normalised scale
// through the font's map. The result is 0.0 when no axis has been chosen.
double CRemoveAxisDlg::GetNormalizedPosition() const {
  if (!font || !font->axis || axis < 0) return 0.0;
  return font->axis->DesignToNorm(axis, position);
}
