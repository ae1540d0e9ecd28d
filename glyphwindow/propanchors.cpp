// The anchors and component pages of the Properties panel.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "platform/ddx.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "glyphwindow/tools/tool.h"

namespace {

using namespace win32;

// UDS_AUTOBUDDY ties a spin to the control just before it in the template, so each spin must stay
// directly behind its edit. UDS_SETBUDDYINT has the spin write its position into that edit as a
// whole number.
constexpr uint32 kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// Without UDS_SETBUDDYINT: the scale fields show two decimals, so CPropComponent's own handler
// writes the text.
constexpr uint32 kScaleSpin = UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

const DialogTemplate kAnchorsTemplate = {
    IDD_PROP_ANCHORS, "", 110, 120, {
        {IDC_ANCHORS_TITLE, "STATIC", 4, 3, 102, 8, "Anchor", 0},
        {-1, "STATIC", 4, 90, 8, 8, "X:", 0},
        {IDC_X, "EDIT", 13, 88, 40, 12, "", kEdit | WS_DISABLED},
        {IDC_X_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin | WS_DISABLED},
        {-1, "STATIC", 57, 90, 8, 8, "Y:", 0},
        {IDC_Y, "EDIT", 66, 88, 40, 12, "", kEdit | WS_DISABLED},
        {IDC_Y_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin | WS_DISABLED},
    }};

const DialogTemplate kComponentTemplate = {
    IDD_PROP_COMPONENT, "", 110, 107, {
        {IDC_COMPONENT_TITLE, "STATIC", 4, 3, 102, 8, "Component:", 0},
        {IDC_COMPONENT_NAME, "COMBOBOX", 4, 13, 102, 100, "", CBS_DROPDOWN | CBS_SORT | WS_TABSTOP},
        {-1, "STATIC", 4, 31, 60, 8, "&Position:", 0},
        {IDC_COMPONENT_X, "EDIT", 4, 41, 46, 12, "", kEdit},
        {IDC_COMPONENT_X_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {IDC_COMPONENT_Y, "EDIT", 60, 41, 46, 12, "", kEdit},
        {IDC_COMPONENT_Y_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 4, 58, 60, 8, "&Scale:", 0},
        {IDC_COMPONENT_SCALE_X, "EDIT", 4, 68, 46, 12, "0.0", kEdit},
        {IDC_COMPONENT_SCALE_X_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kScaleSpin},
        {IDC_COMPONENT_SCALE_Y, "EDIT", 60, 68, 46, 12, "0.0", kEdit},
        {IDC_COMPONENT_SCALE_Y_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kScaleSpin},
        {IDC_APPLY, "BUTTON", 56, 89, 50, 14, "&Apply", WS_TABSTOP},
    }};

}  // namespace

// The anchors list: all keys are its own; Enter is swallowed and F2 edits
// the name of the focused row.
class CAnchorListCtrl : public QTreeWidget {
 public:
  explicit CAnchorListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setAllColumnsShowFocus(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(7);
    setFont(f);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_F2) {
      if (QTreeWidgetItem* item = currentItem()) editItem(item, 0);
      event->accept();
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QTreeWidget::resizeEvent(event);
    setColumnWidth(0, 90);
    setColumnWidth(1, std::max(10, viewport()->width() - 92));
  }
};

// ===========================================================================
// Anchors page

CPropAnchors::CPropAnchors() : CParentProperty(kAnchorsTemplate) {}

bool CPropAnchors::OnInitDialog() {
  SetSpinRange(IDC_X_SPIN, -10000, 10000);
  SetSpinRange(IDC_Y_SPIN, -10000, 10000);
  // The list is made after the page window's constructor has put its key filter on the existing
  // controls, so it needs the filter installed by hand below. It fills the gap between the title
  // and the fields: 13 + 72 ends at 85, the fields start at 88.
  auto* list = new CAnchorListCtrl(Window());
  list->setGeometry(Window()->MapDialogRect(4, 13, 102, 72));
  SetControlId(list, IDC_ANCHORS_LIST);
  list->show();
  // The list's keys are its own, except that Enter still stores the anchor.
  list->installEventFilter(Window());
  // The list is the context object of these connections, so they end with it when the page window
  // is deleted, while the page object lives on.
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [this] { OnRowChanged(); });
  QObject::connect(list, &QTreeWidget::itemChanged, list, [this, list](QTreeWidgetItem* item, int column) {
    if (column == 0 && !updating) OnLabelEdited(list->indexOfTopLevelItem(item));
  });
  for (int id : {IDC_X, IDC_Y}) {
    ApplyOnFocusOut(id);
    if (auto* e = ItemAs<QLineEdit>(id)) QObject::connect(e, &QLineEdit::textChanged, e, [this] { ShowRowPosition(); });
  }
  return true;
}

// The selected row shows what the fields hold, before it is stored.
void CPropAnchors::ShowRowPosition() {
  if (updating || filling) return;
  auto* list = ItemAs<QTreeWidget>(IDC_ANCHORS_LIST);
  QTreeWidgetItem* row = list ? list->currentItem() : nullptr;
  if (!row || !row->isSelected()) return;
  int32 x = 0, y = 0;
  ScanTextInt(ControlText(Item(IDC_X)).toStdString(), &x);
  ScanTextInt(ControlText(Item(IDC_Y)).toStdString(), &y);
  const bool was = updating;
  updating = true;
  row->setText(1, QString::asprintf("(%d, %d)", x, y));
  updating = was;
}

void CPropAnchors::Update(QWidget* frame, int, int) {
  PROPCONTEXT c;
  updating = true;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  auto* list = ItemAs<QTreeWidget>(IDC_ANCHORS_LIST);
  // Clearing and refilling the list fires selection and change signals. updating makes their
  // handlers return, so no half-built row is taken for the user's choice or stored.
  list->clear();
  const ANCHORDATA* a = c.glyph->anchors.get();
  const int current = c.glyph->activeItemKind == GLYPH::kActiveAnchor ? c.glyph->activeItem : -1;
  QTreeWidgetItem* chosen = nullptr;
  for (int i = 0; a && i < a->AnchorCount(); i++) {
    const OTANCHOR& an = a->anchors[i];
    auto* row = new QTreeWidgetItem(list);
    row->setText(0, AnsiToQString(an.name));
    row->setText(1, QString::asprintf("(%d, %d)", an.x.value, an.y.value));
    row->setData(0, Qt::UserRole, i);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    if (i == current) chosen = row;
  }
  if (chosen) {
    list->setCurrentItem(chosen);
    chosen->setSelected(true);
  }
  SelectAnchor(chosen ? current : -1);
  updating = false;
}

// Makes anchor e the glyph's active one and fills the fields from it; -1 disables the fields and
// selects nothing new. The order matters: StoreCurrent writes to the active anchor, so it must run
// before SelectElement, while the fields still hold that anchor's values. Going from anchor 0 to 2
// stores the fields in anchors[0], makes 2 active and then shows anchors[2].
void CPropAnchors::SelectAnchor(int e) {
  for (int id : {IDC_X, IDC_Y, IDC_X_SPIN, IDC_Y_SPIN}) Enable(id, e >= 0);
  PROPCONTEXT c;
  if (!Context(lastFrame, &c)) return;
  const int current = c.glyph->activeItemKind == GLYPH::kActiveAnchor ? c.glyph->activeItem : -1;
  if (e != current) StoreCurrent();
  const ANCHORDATA* a = c.glyph->anchors.get();
  if (!a || e < 0 || e >= a->AnchorCount()) return;
  c.view->SelectElement(GLYPH::kActiveAnchor, e, 0, false);
  // Each SetText would otherwise run ShowRowPosition, and the first one would pair the new X with
  // the Y of the former anchor.
  filling = true;
  SetText(IDC_X, QString::number(a->anchors[e].x.value));
  SetText(IDC_Y, QString::number(a->anchors[e].y.value));
  filling = false;
}

void CPropAnchors::OnRowChanged() {
  if (updating) return;
  auto* list = ItemAs<QTreeWidget>(IDC_ANCHORS_LIST);
  const QList<QTreeWidgetItem*> rows = list ? list->selectedItems() : QList<QTreeWidgetItem*>();
  SelectAnchor(rows.isEmpty() ? -1 : rows.front()->data(0, Qt::UserRole).toInt());
}

void CPropAnchors::OnLabelEdited(int) { StoreCurrent(); }

// Writes the row's name and the fields' position to the active anchor. It is the common end of a
// label edit, a row change, Enter and Apply, so it may be called when nothing was edited; then it
// returns before any undo step or change message.
void CPropAnchors::StoreCurrent() {
  if (updating) return;
  PROPCONTEXT c;
  // After the window has gone to another glyph the fields still hold the former one's values;
  // writing them would hit the wrong anchor.
  if (!SameGlyph(lastFrame, &c)) return;
  if (c.lockFlags & kLockAnchors) return;
  GLYPH* g = c.glyph;
  ANCHORDATA* a = g->anchors.get();
  const int e = g->activeItemKind == GLYPH::kActiveAnchor ? g->activeItem : -1;
  if (!a || e < 0 || e >= a->AnchorCount()) return;
  auto* list = ItemAs<QTreeWidget>(IDC_ANCHORS_LIST);
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; list && i < list->topLevelItemCount(); i++)
    if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == e) row = list->topLevelItem(i);
  OTANCHOR& an = a->anchors[e];
  int32 x = an.x.value, y = an.y.value;
  ScanTextInt(ControlText(Item(IDC_X)).toStdString(), &x);
  ScanTextInt(ControlText(Item(IDC_Y)).toStdString(), &y);
  std::string name = row ? QStringToAnsi(row->text(0)) : std::string(an.name);
  // Name and position are cut to their limits before the comparison: 40000 becomes 32767, and if
  // the anchor is already there under the same name the call ends without a change.
  if (name.size() > 63) name.resize(63);
  const int16 nx = int16(std::clamp<int32>(x, -32768, 32767));
  const int16 ny = int16(std::clamp<int32>(y, -32768, 32767));
  if (nx == an.x.value && ny == an.y.value && name == an.name) return;
  Changing(c, 1);
  VIEWXFORM* v = &c.view->view;
  // The label is added to the bounds twice, with the old name and position here and with the new
  // ones after the write, so the repaint covers both the place it leaves and the place it takes.
  v->ResetBounds();
  v->AddAnchorLabel(a, e);
  an.x.value = nx;
  an.y.value = ny;
  // Zeroing the whole field ends a shorter name: "top" copied over "caron" alone would read
  // "topon".
  std::memset(an.name, 0, sizeof an.name);
  std::memcpy(an.name, name.data(), name.size());
  v->AddAnchorLabel(a, e);
  c.view->InvalidateBounds();
  if (row) {
    const bool was = updating;
    updating = true;
    // The row shows what was stored, which may be the cut name or the clamped position. updating
    // is needed because setText on column 0 would otherwise call StoreCurrent again.
    row->setText(0, AnsiToQString(an.name));
    row->setText(1, QString::asprintf("(%d, %d)", an.x.value, an.y.value));
    updating = was;
  }
  Changed(c);
}

void CPropAnchors::Apply(QWidget* frame, int) {
  PROPCONTEXT c;
  // StoreCurrent works on the frame the page was last filled from, not on the one passed in; this
  // test stops the write when the passed one shows another glyph.
  if (!SameGlyph(frame, &c) || (c.lockFlags & kLockAnchors)) return;
  StoreCurrent();
}

void CPropAnchors::OnEnter() { StoreCurrent(); }

// ===========================================================================
// Component page

bool OfferedAsComponent(const char* name) {
  if (!name || !*name || name[0] == '_') return false;
  if (!std::strcmp(name, ".notdef") || !std::strcmp(name, ".null")) return false;
  if (!std::strncmp(name, "null", 4)) return false;
  // uniXXXX names stand for characters that are encoded already.
  if (std::strlen(name) >= 7 && !std::strncmp(name, "uni", 3)) {
    // Four hex digits after "uni" decide, whatever follows them: uni00E9 and uni00E9.alt are left
    // out, while uniform stays, since o, r and m are no hex digits.
    bool hex = true;
    for (int i = 3; i < 7; i++) hex = hex && std::isxdigit(static_cast<unsigned char>(name[i]));
    if (hex) return false;
  }
  return true;
}

CPropComponent::CPropComponent() : CParentProperty(kComponentTemplate) {}

bool CPropComponent::OnInitDialog() {
  SetSpinRange(IDC_COMPONENT_X_SPIN, -10000, 10000);
  SetSpinRange(IDC_COMPONENT_Y_SPIN, -10000, 10000);
  for (auto [spinId, editId] : {std::pair{IDC_COMPONENT_SCALE_X_SPIN, IDC_COMPONENT_SCALE_X}, std::pair{IDC_COMPONENT_SCALE_Y_SPIN, IDC_COMPONENT_SCALE_Y}}) {
    SetSpinRange(spinId, 0, 1000);
    if (auto* spin = ItemAs<CSpinButtonCtrl>(spinId))
      spin->onPositionChanged = [this, editId = editId](int pos) {
        SetText(editId, QString::asprintf("%.2f", double(pos)));
      };
  }
  OnClicked(IDC_APPLY, [this] { OnApplyButton(); });
  FillList();
  return true;
}

void CPropComponent::FillList() {
  auto* box = ItemAs<QComboBox>(IDC_COMPONENT_NAME);
  if (!box) return;
  box->clear();
  listed.clear();
  FONT* font = ParamPtr<FONT>(ToMain(UM_GETCURRENTFONT, 0, 0));
  if (!font) return;
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    // Composite glyphs are not offered, and OnApplyButton refuses them when typed, so a component
    // chosen here has no components of its own.
    if (!g || g->HasData(GLYPH::kDataComponents) || !OfferedAsComponent(g->GetName())) continue;
    box->addItem(AnsiToQString(g->GetName()), i);
  }
  box->model()->sort(0);
  // listed maps a glyph index to its row, -1 for a glyph that is not offered. It must be built
  // after the sort, which moves the rows: with glyph 0 "b" and glyph 1 "a", listed[0] is 1 and
  // listed[1] is 0.
  for (int32 i = 0; i < font->GlyphCount(); i++) listed[i] = -1;
  for (int k = 0; k < box->count(); k++) listed[box->itemData(k).toInt()] = k;
  box->setCurrentIndex(-1);
}

void CPropComponent::Update(QWidget* frame, int element, int) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  component = element;
  auto* box = ItemAs<QComboBox>(IDC_COMPONENT_NAME);
  const EXARRAY<SEACDATA>* list = c.glyph->components.get();
  // A stale index shows an empty page; the list never grows here.
  if (!list || component < 0 || component >= list->count) {
    component = -1;
    for (int id : {IDC_COMPONENT_NAME, IDC_COMPONENT_X, IDC_COMPONENT_Y, IDC_COMPONENT_SCALE_X, IDC_COMPONENT_SCALE_Y, IDC_APPLY}) Enable(id, false);
    return;
  }
  for (int id : {IDC_COMPONENT_NAME, IDC_COMPONENT_X, IDC_COMPONENT_Y, IDC_COMPONENT_SCALE_X, IDC_COMPONENT_SCALE_Y, IDC_APPLY}) Enable(id, true);
  const SEACDATA& s = list->items[component];
  const int m = c.Master();
  filling = true;
  // Scales are factors in the glyph and percent on the page: 0.756 is written as 75.60, and the
  // spin gets 75, the fraction dropped.
  SetText(IDC_COMPONENT_SCALE_X, QString::asprintf("%.2f", s.scale[m].x * 100.0));
  SetText(IDC_COMPONENT_SCALE_Y, QString::asprintf("%.2f", s.scale[m].y * 100.0));
  if (auto* spin = ItemAs<CSpinButtonCtrl>(IDC_COMPONENT_SCALE_X_SPIN)) spin->SetPos(int(s.scale[m].x * 100.0));
  if (auto* spin = ItemAs<CSpinButtonCtrl>(IDC_COMPONENT_SCALE_Y_SPIN)) spin->SetPos(int(s.scale[m].y * 100.0));
  SetText(IDC_COMPONENT_X, QString::number(s.shift[m].x));
  SetText(IDC_COMPONENT_Y, QString::number(s.shift[m].y));
  const auto it = listed.find(s.glyph);
  if (box) {
    if (it != listed.end() && it->second >= 0) {
      box->setCurrentIndex(it->second);
    } else {
      // A component may use a glyph that the list leaves out, such as a uniXXXX one. Its name is
      // then put into the edit part with no row chosen, and OnApplyButton, which reads the text,
      // can still look it up.
      box->setCurrentIndex(-1);
      const GLYPH* used = c.font->GetGlyph(s.glyph);
      box->setEditText(used && used->GetName() ? AnsiToQString(used->GetName()) : QString());
    }
  }
  filling = false;
}

namespace {
// "%f": a number, or 100 percent for a text that is none.
double ScanPercent(const QString& text) {
  const std::string s = text.toStdString();
  char* end = nullptr;
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t') p++;
  // strtod follows the C locale here: the program never changes LC_NUMERIC.
  const double v = std::strtod(p, &end);
  // end equals p only if no number was read: "50%" gives 50, an empty text 100.
  return end == p ? 100.0 : v;
}
}  // namespace

// Reads and checks all fields first and writes only when they have passed, so a refused value
// leaves the component as it was.
void CPropComponent::OnApplyButton() {
  QWidget* doc = ParamPtr<QWidget>(ToMain(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
  if (!doc || win::SendMessage(doc, UM_WINDOWKIND, 0, 0) != WINDOWKIND_GLYPH || !HasWindow()) return;
  PROPCONTEXT c;
  if (!SameGlyph(doc, &c)) return;
  EXARRAY<SEACDATA>* list = c.glyph->components.get();
  if (!list || component < 0 || component >= list->count) return;
  int32 x = 0, y = 0;
  {
    // true copies from the fields to the variables; a refused text or range leaves by the
    // exception. The range is that of int16, so the cast of the shift below loses nothing.
    CDataExchange dx{Window(), true};
    try {
      DDX_Text(&dx, IDC_COMPONENT_X, x);
      DDV_MinMaxInt(&dx, x, -32768, 32767);
      DDX_Text(&dx, IDC_COMPONENT_Y, y);
      DDV_MinMaxInt(&dx, y, -32768, 32767);
    } catch (const DataExchangeFailure&) {
      return;
    }
  }
  auto* box = ItemAs<QComboBox>(IDC_COMPONENT_NAME);
  const std::string name = QStringToAnsi(box ? box->currentText() : QString());
  int32 used = -1;
  // used stays -1, and nothing is stored, for the glyph's own name, an unknown name and a
  // composite glyph: a glyph must not contain itself.
  if (name != (c.glyph->GetName() ? c.glyph->GetName() : "")) {
    int32 found = -1;
    if (c.font->FindGlyph(name.c_str(), &found, false)) {
      const GLYPH* g = c.font->GetGlyph(found);
      if (g && !g->HasData(GLYPH::kDataComponents)) used = found;
    }
  }
  if (used < 0) return;
  const double sx = ScanPercent(ControlText(Item(IDC_COMPONENT_SCALE_X))) * 0.01;
  const double sy = ScanPercent(ControlText(Item(IDC_COMPONENT_SCALE_Y))) * 0.01;
  SEACDATA& s = list->items[component];
  const int m = c.Master();
  if (s.glyph == used && s.scale[m].x == sx && s.scale[m].y == sy && s.shift[m].x == x && s.shift[m].y == y) return;
  // The component tool keeps its own undo step.
  if (c.frame->GetToolKind() != TOOL::kToolComponent) Changing(c, 1);
  // The glyph used is shared by all masters; scale and shift change for the shown master alone.
  s.glyph = used;
  s.scale[m].x = sx;
  s.scale[m].y = sy;
  s.shift[m] = SPOINT(int16(x), int16(y));
  c.view->Invalidate();
  Changed(c);
  // The fields show what was stored ("abc" became 100 percent).
  Update(c.frame, component, 0);
}

void CPropComponent::OnEnter() {
  OnApplyButton();
  ToMain(UM_COMMAND, CMD_REFRESH, 0);
}
