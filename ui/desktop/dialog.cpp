/*
 * Builds dialogs from templates of numbered controls and exchanges values with those controls.
 * Build creates the controls in template order, then links radio groups, spin buddies, label
 * mnemonics and the OK and Cancel buttons. The first DoModal, Create or show event runs
 * OnInitDialog once, which here loads the controls through DoDataExchange; OnOK runs the same
 * function to save and closes the dialog only when nothing was refused. A DDV_ check belongs
 * directly after the DDX_ call for its value, since a refusal puts the focus on the control
 * prepared last.
 */
#include "ui/desktop/dialog.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/hooks.h"
#include "ui/strings.h"
#include "platform/ddx.h"

using namespace win32;

namespace {

// Created on first use, so classes can be registered even from the static initialisers of other
// files.
std::map<std::string, DialogClassFactory>& ClassFactories() {
  static std::map<std::string, DialogClassFactory> factories;
  return factories;
}

// The object name is the only link between a group and the id of its first button:
// DeclareRadioGroup writes it and RadioGroup searches for it.
const char* const kRadioGroupName = "dlgRadioGroup%1";

// The editor's dialogs refuse fields with the editor's own texts.
[[maybe_unused]] const bool kEditorTexts = [] {
  // Only the two functions are stored during static initialisation; the strings themselves are
  // loaded when a refusal asks for them.
  Hooks().dataExchange = {[](uint32 id) { return LoadResString(id); },
                          [] { return LoadResString(IDS_APP_TITLE); }};
  return true;
}();

QString RadioGroupName(int firstId) { return QString::fromLatin1(kRadioGroupName).arg(firstId); }

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringList ItemLines(const char* text) {
  QString t = QString::fromUtf8(text ? text : "");
  // Splitting an empty text would give one empty item instead of none. A text that ends in a line
  // break does get an empty last item.
  if (t.isEmpty()) return {};
  return t.split(QLatin1Char('\n'));
}

// Reads a real number as the C library would, but in the C locale: blanks
// around it, an optional sign, no other text; infinities and NaN refused.
bool ScanReal(const QString& text, double* value) {
  QString t = text;
  // Any white space may lead, but only spaces and tabs may trail, so a number followed by a line
  // break is refused.
  int b = 0, e = int(t.size());
  while (b < e && t[b].isSpace()) b++;
  while (e > b && IsBlank(t[e - 1])) e--;
  QByteArray s = t.mid(b, e - b).toLatin1();
  const char* first = s.constData();
  const char* last = first + s.size();
  bool negative = false;
  // from_chars accepts a minus but no plus, so the sign is taken off here.
  if (first < last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    first++;
  }
  // Without this test from_chars would read a second minus itself, and +-5 would pass as -5.
  if (first == last || *first == '+' || *first == '-') return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // The whole text must be used up, so 12abc fails at the a. 1e999 fails as out of range, and inf,
  // which from_chars can read, fails as not finite.
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
  *value = negative ? -v : v;
  return true;
}

// Makes the widget for one template item. A registered class is looked up first and so can replace
// a built-in one; a factory that returns null drops the item. Position, enabled state and id are
// set at the end for factory widgets too.
QWidget* CreateControl(const DialogItem& item, QWidget* parent, QSize base) {
  const std::string cls = item.className ? item.className : "STATIC";
  const QString text = QString::fromUtf8(item.text ? item.text : "");
  const uint32 style = item.style;
  QWidget* w = nullptr;
  auto factory = ClassFactories().find(cls);
  if (factory != ClassFactories().end()) {
    w = factory->second(item, parent);
  } else if (cls == "BUTTON") {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: {
        auto* box = new QCheckBox(text, parent);
        const uint32 kind = style & BS_TYPEMASK;
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        w = box;
        break;
      }
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        w = new QRadioButton(text, parent);
        // Exclusive within their group only (see Build).
        static_cast<QRadioButton*>(w)->setAutoExclusive(false);
        break;
      case BS_GROUPBOX: {
        auto* box = new QGroupBox(text, parent);
        box->setFocusPolicy(Qt::NoFocus);
        w = box;
        break;
      }
      default: {
        auto* button = new QPushButton(text, parent);
        button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        w = button;
        break;
      }
    }
  } else if (cls == "EDIT") {
    if (style & ES_MULTILINE) {
      auto* edit = new QPlainTextEdit(text, parent);
      edit->setReadOnly(style & ES_READONLY);
      // Tab moves on to the next control, as it does from a single-line field, instead of entering
      // a tab character.
      edit->setTabChangesFocus(true);
      edit->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)
                                ? QPlainTextEdit::NoWrap
                                : QPlainTextEdit::WidgetWidth);
      edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
      w = edit;
    } else {
      auto* edit = new QLineEdit(text, parent);
      edit->setReadOnly(style & ES_READONLY);
      if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      // The pattern accepts digits only, so no sign can be typed; an empty field is still
      // accepted.
      if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      if ((style & 3) == ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      if ((style & 3) == ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      w = edit;
    }
  } else if (cls == "COMBOBOX") {
    auto* combo = new QComboBox(parent);
    // The low two bits hold the kind; a drop-down list (CBS_DROPDOWNLIST) stays uneditable and
    // offers only its items.
    const uint32 kind = style & 3;
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // What is typed stays the field's text; Enter never adds it as an item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // For a combo box the template text holds the list items, one a line, and not the text of the
    // field.
    QStringList items = ItemLines(item.text);
    if (style & CBS_SORT) items.sort(Qt::CaseInsensitive);
    combo->addItems(items);
    // Adding items to an empty combo box selects the first one; this takes it back, so nothing is
    // chosen until a value is loaded.
    combo->setCurrentIndex(-1);
    w = combo;
  } else if (cls == "LISTBOX") {
    auto* list = new QListWidget(parent);
    QStringList items = ItemLines(item.text);
    if (style & LBS_SORT) items.sort(Qt::CaseInsensitive);
    list->addItems(items);
    if (style & LBS_EXTENDEDSEL)
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
      list->setSelectionMode(QAbstractItemView::MultiSelection);
    // A list with a horizontal scroll bar shows its items whole, scrolled
    // sideways when one is wider than the list.
    if (style & WS_HSCROLL) {
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
      list->setTextElideMode(Qt::ElideNone);
    }
    w = list;
  } else if (cls == "SCROLLBAR") {
    w = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
  } else if (cls == "msctls_trackbar32") {
    w = new QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
  } else if (cls == "msctls_updown32") {
    w = new CSpinButtonCtrl(style, parent);
  } else if (cls == "msctls_progress32") {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    w = bar;
  } else {
    // STATIC and anything unknown: a text, a frame or a line.
    const uint32 kind = style & SS_TYPEMASK;
    if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME ||
        kind == SS_BLACKFRAME) {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(kind == SS_ETCHEDHORZ   ? QFrame::HLine
                           : kind == SS_ETCHEDVERT ? QFrame::VLine
                                                   : QFrame::Box);
      frame->setFrameShadow(kind == SS_BLACKFRAME ? QFrame::Plain : QFrame::Sunken);
      w = frame;
    } else {
      auto* label = new QLabel(parent);
      // TextNeed and Build read this format later to tell that an ampersand in the label is an
      // ordinary character.
      if (style & SS_NOPREFIX)
        label->setTextFormat(Qt::PlainText);
      label->setText(text);
      // Only wrapping labels can be made taller by FitControlTexts; the other kinds keep their
      // template height.
      label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
      if (kind == SS_CENTER) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      if (kind == SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
      if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      w = label;
    }
  }
  if (!w) return nullptr;
  // For a combo box 120 pixels high, with a size hint of 24 and 12 dialog units coming to 20, the
  // height becomes 24; a height of 18 would stay 18.
  QRect r = DluToPixels(item.x, item.y, item.cx, item.cy, base);
  // A combo box's template height includes its drop-down list.
  if (auto* combo = qobject_cast<QComboBox*>(w))
    r.setHeight(std::min(r.height(), std::max(combo->sizeHint().height(), DluToPixelsY(12, base))));
  w->setGeometry(r);
  if (style & WS_DISABLED) w->setEnabled(false);
  // Controls with id -1 are not looked up by number, so they get neither the property nor the
  // object name.
  if (item.id != -1) SetControlId(w, item.id);
  return w;
}

// The single-line width a text control needs in its own font.
int TextNeed(QWidget* w) {
  // A need of 0 tells FitControlTexts to leave the control alone, as for pictures, rich text and
  // empty texts.
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (!label->pixmap().isNull() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
      return 0;
    QString text = label->text();
    if (label->textFormat() != Qt::PlainText) {
      // A double ampersand shows as one and a single one only marks the mnemonic, taking no width.
      // The pairs are parked as a control character while the single ones are removed, so R&&D &x
      // is measured as R&D x.
      text.replace(QLatin1String("&&"), QLatin1String("\x01"));
      text.remove(QLatin1Char('&'));
      text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    return widest + 2 * label->margin() + 2 * label->frameWidth() + 2;
  }
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* b = static_cast<QAbstractButton*>(w);
    return b->text().isEmpty() ? 0 : b->sizeHint().width();
  }
  // An empty combo box needs nothing yet; once OnInitDialog has filled it, the second
  // FitControlTexts measures its items.
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->count() > 0 ? combo->sizeHint().width() : 0;
  return 0;
}

// QRect edges are the last pixels inside, so equal edges count as overlap. Rows 0 to 9 and 10 to
// 19 do not overlap, because 10 is not at most 9.
bool OverlapsVertically(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool OverlapsHorizontally(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }
bool IsBox(QWidget* w) {
  if (qobject_cast<QGroupBox*>(w)) return true;
  // QLabel derives from QFrame, so a label with a frame has to be ruled out by name.
  auto* frame = qobject_cast<QFrame*>(w);
  return frame && !qobject_cast<QLabel*>(w) && frame->frameShape() == QFrame::Box;
}

bool TakesFocus(QWidget* w) {
  return w && !qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w) &&
         (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

// Widens controls whose text does not fit into the free room beside them, then lets wrapping
// labels grow downwards. Each new geometry is set at once, so later controls are measured against
// neighbours that have already grown. No control is made smaller, which lets the function run
// again after the texts change.
void FitControlTexts(QWidget* parent) {
  if (!parent) return;
  const QList<QWidget*> kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const QRect area = parent->rect();
  for (QWidget* w : kids) {
    const int need = TextNeed(w);
    QRect r = w->geometry();
    if (need <= 0 || r.isEmpty()) continue;
    auto* label = qobject_cast<QLabel*>(w);
    const bool toLeft = label && (label->alignment() & Qt::AlignRight);
    const bool centred = label && (label->alignment() & Qt::AlignHCenter);
    // A centred label is not widened, because growing to one side would move its text off the
    // centre.
    if (need > r.width() && !centred) {
      // The free room on the text's side, up to the next control on its
      // line or the edge of its box or of the dialog.
      int left = area.left() + 2, right = area.right() - 2;
      for (QWidget* o : kids) {
        if (o == w) continue;
        const QRect g = o->geometry();
        // A box around the control limits it from the inside, less 4 pixels for the border, and
        // must not count as a neighbour on the same line.
        if (IsBox(o) && g.contains(r.topLeft())) {
          left = std::max(left, g.left() + 4);
          right = std::min(right, g.right() - 4);
          continue;
        }
        if (!OverlapsVertically(g, r) || g.isEmpty()) continue;
        // A label from x 10 to 49 that needs 80 pixels, with a neighbour starting at 70, gets
        // right = 68 and so a width of 68 - 10 + 1 = 59.
        if (g.left() > r.left()) right = std::min(right, g.left() - 2);
        if (g.right() < r.right()) left = std::max(left, g.right() + 2);
      }
      // Right-aligned text keeps its right edge and grows to the left; everything else keeps its
      // left edge.
      if (toLeft) {
        const int width = std::min(need, r.right() - left + 1);
        if (width > r.width()) r.setLeft(r.right() - width + 1);
      } else {
        const int width = std::min(need, right - r.left() + 1);
        if (width > r.width()) r.setWidth(width);
      }
    }
    // A label still too narrow for one line takes the lines it needs when
    // the room below it is free.
    if (label && label->wordWrap() && need > r.width()) {
      const int height = label->heightForWidth(r.width());
      if (height > r.height()) {
        int bottom = area.bottom() - 1;
        for (QWidget* o : kids) {
          const QRect g = o->geometry();
          if (o == w || g.isEmpty() || (IsBox(o) && g.contains(r.topLeft()))) continue;
          // Only controls that share columns with the label and start below its top limit the
          // growth; one beside it does not.
          if (OverlapsHorizontally(g, r) && g.top() > r.top()) bottom = std::min(bottom, g.top() - 1);
        }
        r.setHeight(std::max(r.height(), std::min(height, bottom - r.top() + 1)));
      }
    }
    if (r != w->geometry()) w->setGeometry(r);
  }
}

// Takes effect for dialogs built afterwards, since CreateControl looks the class up while it
// builds. Registering a name again replaces its factory, and an empty factory removes it.
void RegisterDialogClass(const std::string& className, DialogClassFactory factory) {
  if (factory)
    ClassFactories()[className] = std::move(factory);
  else
    ClassFactories().erase(className);
}

QButtonGroup* DeclareRadioGroup(QWidget* dialog, int firstId,
                                const std::vector<QAbstractButton*>& buttons) {
  if (!dialog) return nullptr;
  auto* group = dialog->findChild<QButtonGroup*>(RadioGroupName(firstId),
                                                 Qt::FindDirectChildrenOnly);
  if (!group) {
    group = new QButtonGroup(dialog);
    group->setObjectName(RadioGroupName(firstId));
    group->setExclusive(true);
  }
  // A button's number is its place in the group, counted from 0, and this is the value DDX_Radio
  // exchanges. A later call with more buttons continues the count, and buttons already in the
  // group keep their numbers.
  for (QAbstractButton* b : buttons)
    if (b && !group->buttons().contains(b)) group->addButton(b, int(group->buttons().size()));
  return group;
}

QButtonGroup* RadioGroup(const QWidget* dialog, int firstId) {
  return dialog ? dialog->findChild<QButtonGroup*>(RadioGroupName(firstId)) : nullptr;
}

void DDX_Text(CDataExchange* dx, int id, double& value, int digits) {
  if (!dx) return;
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (!dx->saveAndValidate) {
    // The digits are significant ones and trailing zeros are dropped, so 0.5 loads as 0.5 and not
    // as 0.500000.
    SetControlText(w, QString::number(value, 'g', digits));
    return;
  }
  double v = 0;
  // A refusal throws, so the assignment below is reached only with a scanned number.
  if (!ScanReal(ControlText(w), &v)) RefuseDataExchange(dx, kPromptParseReal);
  value = v;
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  double v = value;
  DDX_Text(dx, id, v, 6);
  // When loading, or when the control does not exist, v holds nothing new to store.
  if (!dx || !dx->saveAndValidate || !FindControl(dx->dialog, id)) return;
  // The scan accepts the range of a double; a value beyond the largest float, such as 1e39, is
  // refused before the conversion.
  if (std::fabs(v) > 3.4028234663852886e38) RefuseDataExchange(dx, kPromptParseReal);
  value = float(v);
}

void DDX_Text(CDataExchange* dx, int id, QString& value) {
  if (!dx) return;
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (!dx->saveAndValidate)
    SetControlText(w, value);
  else
    value = ControlText(w);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  QString q = QString::fromStdString(value);
  DDX_Text(dx, id, q);
  if (dx && dx->saveAndValidate) value = q.toStdString();
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (!dx) return;
  // Called for its record only: a later refusal puts the focus on the first button of the group.
  dx->PrepareCtrl(id);
  QButtonGroup* group = RadioGroup(dx->dialog, id);
  if (!group) {
    // A single radio button without a declared group.
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(dx->dialog, id))) {
      if (!dx->saveAndValidate)
        b->setChecked(value == 0);
      else
        value = b->isChecked() ? 0 : -1;
    }
    return;
  }
  if (!dx->saveAndValidate) {
    // An exclusive group cannot uncheck its last button.
    group->setExclusive(false);
    // A value that is no button's number, such as -1, leaves the whole group unchecked.
    for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == value);
    group->setExclusive(true);
    return;
  }
  // checkedId answers -1 when no button is checked, which matches what loading -1 shows.
  value = group->checkedId();
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (!dx) return;
  auto* combo = qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
  if (!combo) return;
  if (!dx->saveAndValidate)
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  else
    index = combo->currentIndex();
}

void DDX_CBString(CDataExchange* dx, int id, QString& value) {
  if (!dx) return;
  auto* combo = qobject_cast<QComboBox*>(dx->PrepareEditCtrl(id));
  if (!combo) return;
  if (dx->saveAndValidate) {
    value = combo->currentText();
    return;
  }
  // The first item that starts with the text; an editable box shows the
  // text itself when none does.
  const int found = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchStartsWith);
  // The index is set first because changing it overwrites the text of an editable box. The search
  // ignores case, so ab selects Abacus and the box then shows Abacus.
  combo->setCurrentIndex(found);
  if (combo->isEditable()) combo->setEditText(found >= 0 ? combo->itemText(found) : value);
}

void DDX_CBStringExact(CDataExchange* dx, int id, QString& value) {
  if (!dx) return;
  auto* combo = qobject_cast<QComboBox*>(dx->PrepareEditCtrl(id));
  if (!combo) return;
  if (dx->saveAndValidate) {
    value = combo->currentText();
    return;
  }
  const int found = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchFixedString);
  combo->setCurrentIndex(found);
  // The box keeps the caller's spelling: ARIAL selects the item Arial but shows as ARIAL.
  if (combo->isEditable()) combo->setEditText(value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  if (!dx) return;
  auto* list = qobject_cast<QListWidget*>(dx->PrepareCtrl(id));
  if (!list) return;
  if (!dx->saveAndValidate) {
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    // The current row and the selection are separate in a list, so an index outside the list
    // clears the selection explicitly.
    if (index < 0 || index >= list->count()) list->clearSelection();
    return;
  }
  // The current item can be unselected, for example after a Ctrl+click in an extended selection;
  // that counts as no choice.
  index = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

void DDX_LBString(CDataExchange* dx, int id, QString& value) {
  if (!dx) return;
  auto* list = qobject_cast<QListWidget*>(dx->PrepareCtrl(id));
  if (!list) return;
  if (dx->saveAndValidate) {
    QListWidgetItem* item = list->currentItem();
    value = item && item->isSelected() ? item->text() : QString();
    return;
  }
  int found = -1;
  // An empty value is a prefix of every item, so it is ruled out here rather than selecting the
  // first one.
  for (int i = 0; i < list->count() && found < 0 && !value.isEmpty(); i++)
    if (list->item(i)->text().startsWith(value, Qt::CaseInsensitive)) found = i;
  list->setCurrentRow(found);
  if (found < 0) list->clearSelection();
}

// Qt clamps the value to the slider's range, so the range has to be set before loading: in the
// default range of 0 to 99, 150 loads as 99 and is saved back as 99.
static void ExchangeSlider(CDataExchange* dx, int id, int& value) {
  if (!dx) return;
  auto* slider = qobject_cast<QAbstractSlider*>(dx->PrepareCtrl(id));
  if (!slider) return;
  if (!dx->saveAndValidate)
    slider->setValue(value);
  else
    value = slider->value();
}

void DDX_Slider(CDataExchange* dx, int id, int& value) { ExchangeSlider(dx, id, value); }
void DDX_Scroll(CDataExchange* dx, int id, int& value) { ExchangeSlider(dx, id, value); }

// Both limits are allowed values, and nothing is checked while loading. The function is given no
// control, so a refusal goes to the one the exchange before it prepared.
void DDV_MinMaxInt(CDataExchange* dx, int32 value, int32 min, int32 max) {
  if (!dx || !dx->saveAndValidate || (value >= min && value <= max)) return;
  RefuseDataExchange(dx, kPromptIntRange, QString::number(min), QString::number(max));
}

void DDV_MinMaxUInt(CDataExchange* dx, uint32 value, uint32 min, uint32 max) {
  if (!dx || !dx->saveAndValidate || (value >= min && value <= max)) return;
  RefuseDataExchange(dx, kPromptIntRange, QString::number(min), QString::number(max));
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max) {
  // A NaN fails both comparisons and is therefore refused.
  if (!dx || !dx->saveAndValidate || (value >= min && value <= max)) return;
  RefuseDataExchange(dx, kPromptRealRange, QString::number(min, 'g', 15), QString::number(max, 'g', 15));
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float min, float max) {
  if (!dx || !dx->saveAndValidate || (value >= min && value <= max)) return;
  // Six digits show a float limit as it was written: 0.1 stays 0.1 rather than 0.100000001.
  RefuseDataExchange(dx, kPromptRealRange, QString::number(min, 'g', 6), QString::number(max, 'g', 6));
}

void DDV_MaxChars(CDataExchange* dx, const QString& value, int count) {
  if (!dx) return;
  // Setting the limit also cuts a text already in the field to that length, so the text should be
  // loaded first.
  if (!dx->saveAndValidate) {
    // Loading limits what the field takes.
    if (QLineEdit* e = LineEditOf(FindControl(dx->dialog, dx->lastControl))) e->setMaxLength(count);
    return;
  }
  // Multi-line fields get no limit on loading, so this is where their length is checked. The size
  // counts UTF-16 units: a character outside the basic plane counts as two.
  if (value.size() > count) RefuseDataExchange(dx, kPromptStringSize, QString::number(count));
}

// ---- up-down control ------------------------------------------------------

CSpinButtonCtrl::CSpinButtonCtrl(uint32 style, QWidget* parent) : QWidget(parent), style_(style) {
  const bool horizontal = style & UDS_HORZ;
  auto make = [this, horizontal](Qt::ArrowType arrow, int direction) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    // A held arrow keeps sending clicks, and each one is a step.
    b->setAutoRepeat(true);
    // Clicking an arrow leaves the focus where it was, for instance in the buddy.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    (void)horizontal;
    return b;
  };
  up_ = make(horizontal ? Qt::RightArrow : Qt::UpArrow, 1);
  down_ = make(horizontal ? Qt::LeftArrow : Qt::DownArrow, -1);
  setFocusPolicy(Qt::NoFocus);
}

void CSpinButtonCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (style_ & UDS_HORZ) {
    // The second button takes the odd pixel: a width of 17 is split into 8 and 9.
    const int half = width() / 2;
    down_->setGeometry(0, 0, half, height());
    up_->setGeometry(half, 0, width() - half, height());
  } else {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
  }
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  // The lower end may be the larger number; the range then runs backwards, and Step turns its
  // direction round.
  lower_ = lower;
  upper_ = upper;
  // Moves the position into the new range, so 50 becomes 10 in a range of 0 to 10. With
  // UDS_SETBUDDYINT the buddy's text is rewritten from the stored position.
  SetPos(pos_);
}

// Returns the position before the change. It does not call onPositionChanged, so setting a
// position from code is not reported as a step.
int CSpinButtonCtrl::SetPos(int position) {
  const int previous = pos_;
  pos_ = std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_));
  if ((style_ & UDS_SETBUDDYINT) && buddy_) SetControlText(buddy_, QString::number(pos_));
  return previous;
}

// The user may have typed into the buddy since the last SetPos, so its number goes before the
// stored one. It is returned as typed and may lie outside the range; a text that does not scan
// falls back to the stored position.
int CSpinButtonCtrl::GetPos() const {
  if ((style_ & UDS_SETBUDDYINT) && buddy_) {
    int32 v = 0;
    if (ScanTextInt(ControlText(buddy_).left(31).toStdString(), &v)) return v;
  }
  return pos_;
}

void CSpinButtonCtrl::Step(int direction) {
  if (!isEnabled()) return;
  const int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
  // The up arrow moves towards the upper end, whichever way round it is.
  const int delta = (upper_ >= lower_ ? 1 : -1) * direction;
  // In a range of 0 to 100, a typed 500 steps up to 501, which becomes 100, or 0 with UDS_WRAP.
  int next = GetPos() + delta;
  if (next < lo || next > hi) {
    if (!(style_ & UDS_WRAP)) {
      next = std::clamp(next, lo, hi);
    } else {
      next = next < lo ? hi : lo;
    }
  }
  SetPos(next);
  // Called once the position and the buddy's text are up to date, even when the position was
  // already at its end and did not move.
  if (onPositionChanged) onPositionChanged(pos_);
}

void CSpinButtonCtrl::SetBuddy(QWidget* buddy) {
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  if (!buddy_) return;
  if (style_ & UDS_ARROWKEYS) buddy_->installEventFilter(this);
  // Aligned: the control sits inside the buddy's old rectangle at its edge.
  const QRect b = buddy_->geometry();
  // The control needs its own width before this call; with none it is not aligned. Build meets
  // this, as CreateControl has placed both widgets by then.
  const int w = width() > 0 ? std::min(width(), b.width()) : 0;
  if (w > 0 && (style_ & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
    if (style_ & UDS_ALIGNRIGHT) {
      // With a buddy from x 0 to 99 and a control 16 wide, the control goes to 99 + 1 - 16 = 84
      // and the buddy keeps 84 pixels.
      setGeometry(b.right() + 1 - w, b.top(), w, b.height());
      buddy_->setGeometry(b.left(), b.top(), b.width() - w, b.height());
    } else {
      setGeometry(b.left(), b.top(), w, b.height());
      buddy_->setGeometry(b.left() + w, b.top(), b.width() - w, b.height());
    }
  }
  // Takes over a number already in the buddy, clamps it to the range and writes it back.
  if (style_ & UDS_SETBUDDYINT) SetPos(GetPos());
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      // The key stops here, so a buddy that uses the arrows itself does not react to them as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- the dialog ----------------------------------------------------------

CDialog::CDialog(const DialogTemplate& t, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), templateId_(t.id) {
  // The controls exist once this constructor returns, so a derived constructor can already use
  // them. OnInitDialog waits for EnsureInitialised, because a virtual call made here would not
  // reach the derived class.
  Build(t);
}

CDialog::CDialog(int templateId, QWidget* parent, Qt::WindowFlags flags)
    : CDialog(DialogTemplate{templateId}, parent, flags) {}

CDialog::~CDialog() = default;

void CDialog::Build(const DialogTemplate& t) {
  setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
  // The font comes first: the base units are measured from it, and every size and position below
  // is scaled by them.
  setFont(DialogFont(QString::fromUtf8(t.fontFace ? t.fontFace : "MS Sans Serif"),
                     t.fontPointSize > 0 ? t.fontPointSize : 8));
  baseUnits_ = DialogBaseUnits(font());
  if (t.cx > 0 && t.cy > 0) setFixedSize(MapDialogRect(0, 0, t.cx, t.cy).size());
  std::vector<QWidget*> made;
  std::vector<const DialogItem*> items;
  // Radio buttons form a group from a WS_GROUP one (or the first after
  // another control) up to the next control that starts a group.
  std::vector<QAbstractButton*> group;
  int groupFirst = 0;
  auto closeGroup = [&] {
    if (group.size() > 0) DeclareRadioGroup(this, groupFirst, group);
    group.clear();
  };
  for (const DialogItem& item : t.items) {
    QWidget* w = CreateControl(item, this, baseUnits_);
    if (!w) continue;
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    // Closing before the button is added makes a WS_GROUP button the first of a new group. Radio
    // buttons 10 and 11, an edit field and radio button 12 give group 10 with two buttons and
    // group 12 with one.
    if ((item.style & WS_GROUP) || !radio) closeGroup();
    if (radio) {
      if (group.empty()) groupFirst = item.id;
      group.push_back(static_cast<QAbstractButton*>(w));
    }
    // The buddy is the control created just before this one, so the order of the template decides
    // it.
    if (auto* spin = qobject_cast<CSpinButtonCtrl*>(w))
      if ((item.style & UDS_AUTOBUDDY) && !made.empty()) spin->SetBuddy(made.back());
    made.push_back(w);
    items.push_back(&item);
  }
  closeGroup();
  // A label's '&' letter moves to the next control that takes the focus.
  for (size_t i = 0; i < made.size(); i++) {
    auto* label = qobject_cast<QLabel*>(made[i]);
    if (!label || label->textFormat() == Qt::PlainText || !label->text().contains(QLatin1Char('&')))
      continue;
    // Template order decides here too, and a disabled control still counts, since it may be
    // enabled later.
    for (size_t j = i + 1; j < made.size(); j++)
      if (TakesFocus(made[j])) {
        label->setBuddy(made[j]);
        break;
      }
  }
  for (auto* b : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(b);
    // These connections are made first, so a handler added to the same button with OnClicked runs
    // after OnOK or OnCancel.
    if (id == IDOK) connect(b, &QAbstractButton::clicked, this, [this] { OnOK(); });
    if (id == IDCANCEL) connect(b, &QAbstractButton::clicked, this, [this] { OnCancel(); });
  }
  FitControlTexts(this);
}

QRect CDialog::MapDialogRect(int x, int y, int w, int h) const {
  return DluToPixels(x, y, w, h, baseUnits_);
}

void CDialog::SetDlgItemText(int id, const QString& text) { SetControlText(GetDlgItem(id), text); }

QString CDialog::GetDlgItemText(int id) const { return ControlText(GetDlgItem(id)); }

// Each call adds a handler beside the earlier ones, and an id without a button is ignored.
void CDialog::OnClicked(int id, std::function<void()> handler) {
  if (auto* b = Item<QAbstractButton>(id))
    connect(b, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void CDialog::EnsureInitialised() {
  if (initialised_) return;
  // Set before OnInitDialog runs, because showing the dialog from inside it would lead back here
  // through showEvent.
  initialised_ = true;
  // An OnInitDialog that has placed the focus itself answers false, and the focus is then left
  // there.
  const bool focus = OnInitDialog();
  // The lists and texts the initialisation filled.
  FitControlTexts(this);
  if (focus) {
    // The focus goes to the first control that takes it.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (TakesFocus(w) && w->isEnabled()) {
        w->setFocus(Qt::TabFocusReason);
        break;
      }
  }
}

int CDialog::DoModal() {
  // Filling the controls before exec lets the dialog open complete; the show event then finds
  // nothing left to do.
  EnsureInitialised();
  return exec();
}

void CDialog::Create() {
  EnsureInitialised();
  setModal(false);
  show();
}

void CDialog::EndDialog(int result) { done(result); }

// The exchange stops at the first refused field: the members exchanged before it already have
// their new values, and the later ones keep their old ones. Other exceptions pass through to the
// caller.
bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx{this, saveAndValidate};
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return false;
  }
  return true;
}

bool CDialog::OnInitDialog() {
  // Lists have to be filled before this load, since an index or text can only select an item that
  // is already there.
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  // After a refusal the dialog stays open with the focus in the refused field.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::showEvent(QShowEvent* event) {
  // Covers a dialog opened with plain show or exec, which goes through neither DoModal nor Create.
  EnsureInitialised();
  QDialog::showEvent(event);
}
