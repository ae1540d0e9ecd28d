/*
 * Shows every class of the font in one of two sorted lists, by whether its text contains the
 * glyph's name, and turns the final placing into edited class texts. Moves and Reset only shift
 * list items and set modified; the font is touched in OnOK alone, which compares each class text
 * with the list its item ended in. Each item carries the index of its class in font->classes,
 * which links a row to its text however the lists are sorted. A small second dialog asks whether
 * new glyphs may replace existing ones.
 */
#include "dialogs/glyphclassdlg.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QToolButton>

#include <cstring>
#include <memory>

#include "model/classtext.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "platform/panelstate.h"
#include "ui/desktop/messaging.h"

namespace {
using namespace win32;

const DialogTemplate kGlyphClassTemplate = {
    CGlyphClassDlg::kTemplateId,
    "Glyph Classes",
    250,
    156,
    {
        {CGlyphClassDlg::kAvailableLabelId, "STATIC", 7, 7, 100, 9, "Available classes:", 0},
        {CGlyphClassDlg::kAvailableListId, "LISTBOX", 7, 18, 100, 110, "",
         LBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {CGlyphClassDlg::kCurrentLabelId, "STATIC", 143, 7, 100, 9, "Current glyph classes:", 0},
        {CGlyphClassDlg::kCurrentListId, "LISTBOX", 143, 18, 100, 110, "",
         LBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 136, 136, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 193, 136, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kNewCharTemplate = {
    CNewCharWarning::kTemplateId,
    "Attention!",
    230,
    74,
    {
        {-1, "STATIC", 7, 7, 216, 18, "Do you want to replace existing glyphs by the new ones?", 0},
        {CNewCharWarning::kKeepId, "BUTTON", 7, 28, 216, 10, "&Keep existing glyphs with the new name",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CNewCharWarning::kHiddenId, "STATIC", 7, 40, 10, 8, "", 0},
        {IDOK, "BUTTON", 60, 53, 50, 14, "&Yes", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 120, 53, 50, 14, "&No", WS_TABSTOP},
    }};

// The item data under this role is an index into font->classes, so that vector must not be
// reordered or shortened while the dialog is open.
constexpr int kClassIndexRole = Qt::UserRole;

// Sorted as the system's sorted list box sorts: without regard to case.
class ClassItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override {
    const int c = text().compare(other.text(), Qt::CaseInsensitive);
    // Names that differ only in case fall back to an exact comparison, which gives them a fixed
    // order: "Alt" before "alt".
    return c != 0 ? c < 0 : text() < other.text();
  }
};

QString ClassNameOf(const char* text) {
  char name[CGlyphClassDlg::kNameLength + 1];
  GetClassName(name, sizeof name, text);
  return QString::fromLatin1(name);
}
}  // namespace

CGlyphClassDlg::CGlyphClassDlg(QWidget* parent) : CDialog(kGlyphClassTemplate, parent) {
  struct ImageButton {
    int id;
    const char* tip;
    QStyle::StandardPixmap icon;
    int y;
  };
  const ImageButton buttons[] = {
      {kAddId, "Add class", QStyle::SP_ArrowRight, 40},
      {kDeleteId, "Delete class", QStyle::SP_ArrowLeft, 62},
      {kResetId, "Reset classes", QStyle::SP_BrowserReload, 96},
  };
  // These three buttons are not in the template. They stand in the gap between the lists, which
  // runs from x 107 to 143 in dialog units.
  for (const ImageButton& b : buttons) {
    auto* button = new QToolButton(this);
    SetControlId(button, b.id);
    button->setToolTip(QString::fromLatin1(b.tip));
    button->setIcon(style()->standardIcon(b.icon));
    button->setGeometry(MapDialogRect(114, b.y, 22, 18));
    button->setFocusPolicy(Qt::TabFocus);
  }
  OnClicked(kAddId, [this] { OnAdd(); });
  OnClicked(kDeleteId, [this] { OnRemove(); });
  OnClicked(kResetId, [this] { OnReset(); });
  for (QListWidget* list : {Available(), Current()}) {
    if (!list) continue;
    list->setSortingEnabled(true);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OnShowClass(item); });
  }
}

size_t CGlyphClassDlg::FindMember(const char* classText, char* className) const {
  // Without a name buffer the size passed is 0, so callers that need only the position can leave
  // it out.
  return FindClassMember(classText, glyphName_.c_str(), className, className ? kNameLength + 1 : 0);
}

void CGlyphClassDlg::AddItem(QListWidget* list, const QString& name, int classIndex) {
  auto* item = new ClassItem(name);
  // The index is set before the item joins the list, so the item is complete when the list takes
  // ownership.
  item->setData(kClassIndexRole, classIndex);
  list->addItem(item);
}

bool CGlyphClassDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  QFont bold = QWidget::font();
  bold.setWeight(QFont::Bold);
  for (int id : {kAvailableLabelId, kCurrentLabelId})
    if (QWidget* label = GetDlgItem(id)) label->setFont(bold);
  if (font && glyph) {
    const char* name = glyph->GetName();
    // The name is cut to 127 characters here, and the same cut name is used for searching,
    // appending and removing.
    glyphName_.assign(name ? name : "", 0, kNameLength);
    for (size_t i = 0; i < font->classes.size(); ++i) {
      const char* text = font->classes[i].get();
      char className[kNameLength + 1];
      // One call gives both the membership and the class name that becomes the item's text.
      const bool member = FindMember(text, className) != std::string::npos;
      AddItem(member ? Current() : Available(), QString::fromLatin1(className), int(i));
    }
  }
  // With no font or glyph both lists stay empty, and this disables all three buttons.
  UpdateButtons();
  return true;
}

void CGlyphClassDlg::UpdateButtons() {
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  QListWidget* available = Available();
  QListWidget* current = Current();
  enable(kAddId, available && !available->selectedItems().isEmpty());
  enable(kDeleteId, current && !current->selectedItems().isEmpty());
  enable(kResetId, current && current->count() > 0);
}

void CGlyphClassDlg::MoveSelected(QListWidget* from, QListWidget* to) {
  if (!from || !to) return;
  const QList<QListWidgetItem*> selected = from->selectedItems();
  if (selected.isEmpty()) return;
  // takeItem gives up ownership without deleting, so the item must reach the other list below or
  // it would leak.
  QListWidgetItem* item = from->takeItem(from->row(selected.first()));
  // As in the system's list box, a removed selection leaves none behind.
  from->clearSelection();
  to->addItem(item);
  item->setSelected(false);
  UpdateButtons();
  // This stays set even if the class is moved back; OnOK then finds the text already right and
  // writes nothing.
  modified = true;
}

void CGlyphClassDlg::OnAdd() { MoveSelected(Available(), Current()); }

void CGlyphClassDlg::OnRemove() { MoveSelected(Current(), Available()); }

// Puts every class under Available, as if the glyph belonged to none. The texts still hold the
// name until OK cuts it out, so Cancel undoes a Reset.
void CGlyphClassDlg::OnReset() {
  QListWidget* available = Available();
  QListWidget* current = Current();
  if (!available || !current) return;
  available->clear();
  current->clear();
  if (font)
    for (size_t i = 0; i < font->classes.size(); ++i)
      AddItem(available, ClassNameOf(font->classes[i].get()), int(i));
  UpdateButtons();
  modified = true;
}

void CGlyphClassDlg::OnShowClass(QListWidgetItem* item) {
  if (!item) return;
  SendToMainWindow(UM_PANELSTATE, PANELSTATE_SHOW_CLASS, item->data(kClassIndexRole).toInt());
}

void CGlyphClassDlg::OnOK() {
  if (modified && font && glyph) {
    auto replace = [this](int index, std::string text) {
      // The old text is freed here, so a pointer taken from the class before this call is dead
      // afterwards. The new text comes in as a string of its own, built before the old one goes,
      // and the + 1 copies its closing zero.
      font->classes[size_t(index)].reset(new char[text.size() + 1]);
      std::memcpy(font->classes[size_t(index)].get(), text.c_str(), text.size() + 1);
      changed = true;
    };
    auto valid = [this](int index) { return index >= 0 && size_t(index) < font->classes.size(); };
    if (QListWidget* current = Current())
      for (int r = 0; r < current->count(); ++r) {
        const int index = current->item(r)->data(kClassIndexRole).toInt();
        if (!valid(index)) continue;
        const char* text = font->classes[size_t(index)].get();
        // A class that already has the glyph is left alone, so the name is not added twice and
        // changed stays false if nothing differs.
        if (FindMember(text) == std::string::npos)
          replace(index, AppendClassMember(text, glyphName_.c_str()));
      }
    if (QListWidget* available = Available())
      for (int r = 0; r < available->count(); ++r) {
        const int index = available->item(r)->data(kClassIndexRole).toInt();
        if (!valid(index)) continue;
        const char* text = font->classes[size_t(index)].get();
        const size_t at = FindMember(text);
        // The cut needs the position in the present text, so it is looked up now and not
        // remembered from the filling of the lists.
        if (at != std::string::npos) replace(index, CutClassMember(text, at, glyphName_.size()));
      }
  }
  CDialog::OnOK();
}

int RunGlyphClassesDialog(QWidget* parent, FONT* font, int glyphIndex) {
  CGlyphClassDlg dlg(parent);
  dlg.font = font;
  dlg.glyph = font ? font->GetGlyph(glyphIndex) : nullptr;
  const int answer = dlg.DoModal();
  // OK without an edited text is reported as Cancel, so a caller can take IDOK to mean that the
  // font's classes changed.
  return answer == IDOK && dlg.changed ? IDOK : IDCANCEL;
}

// Being static, the choice outlives each dialog and is the starting state of the next.
int CNewCharWarning::keepExisting = 1;

CNewCharWarning::CNewCharWarning(QWidget* parent) : CDialog(kNewCharTemplate, parent) {
  if (QWidget* hidden = GetDlgItem(kHiddenId)) hidden->hide();
}

void CNewCharWarning::DoDataExchange(CDataExchange* dx) {
  // The check box is tied directly to the static, so no separate step is needed to keep its state.
  DDX_Check(dx, kKeepId, keepExisting);
  DDX_Text(dx, kHiddenId, hidden_);
}
