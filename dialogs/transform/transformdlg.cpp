// The Transformation program dialog: building, ordering and naming the
// program, its file commands, the range and master choice, and the run.
#include "dialogs/transform/transformdlg.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <set>

#include "dialogs/assistkit.h"
#include "dialogs/transform/transformlists.h"
#include "dialogs/transform/transformrun.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"

namespace {

using namespace win32;

constexpr uint32 kFlat = WS_TABSTOP;
constexpr uint32 kNoWrap = 0xC;  // a label on one line

// The range combo is exchanged by index, so its seven text lines must stay in the order of the
// range constants that rangeMode is compared with. Reordering the text alone would make a choice
// run another range.
const DialogTemplate kTransformTemplate = {
    CTransformDialog::kTemplateId, "Transformation", 446, 284, {
        {CTransformDialog::kRangeLabel, "STATIC", 7, 7, 180, 8, "Transformation range:", SS_LEFT},
        {CTransformDialog::kRange, "COMBOBOX", 7, 18, 160, 100,
         "Current character only\nSelected characters\nAll characters in the font\nAll characters in the "
         "characters list\nAll characters which are not in the list\nAll opened fonts\nFonts in the Fonts List",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {CTransformDialog::kListButton, "FlatButton", 170, 17, 16, 14, "Enter glyph list", kFlat},
        {CTransformDialog::kMasterLabel, "STATIC", 7, 36, 180, 8, "Select &master to transform:", SS_LEFT},
        {CTransformDialog::kMaster, "COMBOBOX", 7, 47, 160, 100, "", CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 66, 130, 8, "Transformation program will affect", kNoWrap},
        {CTransformDialog::kCount, "STATIC", 138, 66, 56, 8, "", kNoWrap | SS_NOPREFIX},
        {CTransformDialog::kProgramLabel, "STATIC", 7, 81, 180, 8, "Transformation &program:", SS_LEFT},
        {CTransformDialog::kRegistered, "COMBOBOX", 7, 92, 160, 100, "", CBS_DROPDOWNLIST | WS_TABSTOP},
        {CTransformDialog::kLoadRegistered, "FlatButton", 170, 91, 16, 14, "Load registered program", kFlat},
        {-1, "STATIC", 7, 110, 100, 8, "A&vailable actions:", SS_LEFT},
        {CTransformDialog::kTree, "SysTreeView32", 7, 121, 160, 138, "", WS_TABSTOP | WS_BORDER},
        {CTransformDialog::kAdd, "FlatButton", 170, 180, 16, 14, "Add action", kFlat},
        {-1, "STATIC", 196, 7, 100, 8, "&Program:", SS_LEFT},
        {CTransformDialog::kOpenProgram, "FlatButton", 402, 4, 16, 14, "Open program", kFlat},
        {CTransformDialog::kSaveProgram, "FlatButton", 420, 4, 16, 14, "Save program", kFlat},
        {CTransformDialog::kProgram, "LISTBOX", 196, 18, 222, 130, "", WS_TABSTOP | WS_VSCROLL | WS_BORDER},
        {CTransformDialog::kMoveUp, "FlatButton", 422, 18, 16, 14, "Move action up", kFlat},
        {CTransformDialog::kMoveDown, "FlatButton", 422, 34, 16, 14, "Move action down", kFlat},
        {CTransformDialog::kDelete, "FlatButton", 422, 54, 16, 14, "Delete action", kFlat},
        {CTransformDialog::kReset, "FlatButton", 422, 70, 16, 14, "Reset the program", kFlat},
        {CTransformDialog::kCurrentLabel, "STATIC", 196, 154, 100, 8, "Current action is:", SS_LEFT},
        {CTransformDialog::kCurrentAction, "STATIC", 196, 165, 242, 8, "", SS_LEFT | SS_NOPREFIX},
        {kPagePlaceholder, "STATIC", 196, 178, 240, 42, "", SS_BLACKFRAME},
        {CTransformDialog::kOpenPreview, "BUTTON", 196, 264, 84, 14, "Open &Preview Panel", WS_TABSTOP},
        {IDOK, "BUTTON", 318, 264, 64, 14, "Run the program", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 388, 264, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kNameTemplate = {
    CTName::kTemplateId, "Transformation Name", 220, 76, {
        {-1, "STATIC", 7, 7, 206, 24,
         "To use this transformation program in the future you should name it.\nPlease, enter the name in the box "
         "below:",
         SS_LEFT},
        {CTName::kName, "EDIT", 7, 34, 206, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 106, 55, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 163, 55, 50, 14, "Cancel", WS_TABSTOP},
    }};

// MFC filter syntax: a label and its pattern separated by a bar, with a double bar at the end.
constexpr char kProgramFilter[] = "Transform program (*.prg)|*.prg||";

// Without a bitmap each cell counts as selected. Cell 70 is found in word 70 >> 5 = 2 at bit 70 &
// 31 = 6. Callers pass cells of 0 or more.
bool Selected(const uint32* bits, int cell) { return !bits || (bits[size_t(cell) >> 5] >> (cell & 31)) & 1u; }

// Each byte becomes one Latin-1 character. OnSaveProgram converts the other way with toLatin1, so
// a character outside Latin-1 does not survive in a program name.
QString Latin(const std::string& s) { return QString::fromLatin1(s.c_str()); }

}  // namespace

// The static lives as long as the process, so the preview reappears where it was left by an
// earlier dialog. Returning a reference lets SavePreviewPosition assign to it.
QPoint& TransformPreviewPosition() {
  static QPoint position(0, 0);
  return position;
}

// ---- CTName ----

CTName::CTName(QWidget* parent) : CDialog(kNameTemplate, parent) {}

void CTName::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, name); }

// ---- Construction ----

CTransformDialog::CTransformDialog(QWidget* parent)
    : CActionHostDlg((RegisterTransformControls(), kTransformTemplate), parent) {
  programName = "Untitled Transformation";
  // One action of each type is created in id order, so a type number is also its index in
  // prototypes_. The prototypes supply names and categories for the tree; the program gets fresh
  // actions of its own from OnAddAction.
  for (int id = 0; id < kActionCount; ++id) prototypes_.push_back(CreateAction(id, this));
  font = ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
  indices.reserve(kMaxIndices);
}

CTransformDialog::~CTransformDialog() {
  // ClosePage has to come first: it reads the position of the preview, which is deleted below, and
  // needs the selected action's page. The program's actions outlive the dialog, so those that
  // still name it as owner must let go of it.
  ClosePage();
  for (auto& a : ProgramActions)
    if (a && a->owner == this) a->owner = nullptr;
  delete preview_;
}

ACTION_BASE* CTransformDialog::Prototype(int type) const {
  return type >= 0 && type < int(prototypes_.size()) ? prototypes_[size_t(type)].get() : nullptr;
}

// Null when no line is selected (-1) or the line is past the end of the program; most handlers use
// that as their test for a current action.
ACTION_BASE* CTransformDialog::SelectedAction() const {
  return selectedLine >= 0 && selectedLine < int(ProgramActions.size()) ? ProgramActions[size_t(selectedLine)].get()
                                                                         : nullptr;
}

bool CTransformDialog::OnInitDialog() {
  // While updating_ is set, the selection handlers of the tree and the list ignore signals caused
  // by the code itself.
  updating_ = true;
  CDialog::OnInitDialog();
  SetFlatIcons(this, {{kListButton, QStyle::SP_FileDialogListView},
                      {kLoadRegistered, QStyle::SP_FileDialogDetailedView},
                      {kAdd, QStyle::SP_ArrowRight},
                      {kOpenProgram, QStyle::SP_DialogOpenButton},
                      {kSaveProgram, QStyle::SP_DialogSaveButton},
                      {kMoveUp, QStyle::SP_ArrowUp},
                      {kMoveDown, QStyle::SP_ArrowDown},
                      {kDelete, QStyle::SP_TrashIcon},
                      {kReset, QStyle::SP_DialogResetButton}});
  // The tree: the four categories, each prototype under its own.
  QTreeWidget* tree = Tree();
  QTreeWidgetItem* roots[4];
  PrepareHost({kRangeLabel, kProgramLabel, kCurrentLabel}, tree, roots);
  for (int id = 0; id < int(prototypes_.size()); ++id) {
    ACTION_BASE* a = prototypes_[size_t(id)].get();
    if (!a) continue;
    // The item carries the action type, which OnTreeSelChanged reads back into selectedTreeAction.
    // A category outside 0 to 3 is put under the nearest root.
    auto* item = new QTreeWidgetItem(roots[std::clamp(a->category, 0, 3)], QStringList(Latin(a->shortName)));
    item->setData(0, Qt::UserRole, id);
  }
  // The program so far, its actions opening their pages in this dialog.
  QListWidget* list = ProgramList();
  // A row number in the list serves as an index into ProgramActions, so each later change has to
  // be made to both in step.
  for (auto& a : ProgramActions) {
    if (!a) continue;
    a->owner = this;
    list->addItem(Latin(a->Description()));
  }
  // The preview, hidden until asked for.
  preview_ = new CTransformPreview(this, font);
  preview_->EnsureInitialised();
  preview_->move(TransformPreviewPosition());
  preview_->hide();
  // Masters.
  if (font && font->Masters() > 1) {
    // Row 0 stands for all masters, so master m sits in row m + 1 and masterChoice - 1 gives the
    // master number, or -1 for all. The names are filled into a scratch combo and copied behind
    // that first row.
    auto* combo = Item<QComboBox>(kMaster);
    combo->addItem(QStringLiteral("All masters"));
    QComboBox names;
    FillMasterCombo(&names, font);
    for (int i = 0; i < names.count(); ++i) combo->addItem(names.itemText(i));
  } else {
    HideMasterRow();
  }
  if (font && !glyphListText.empty()) ParseGlyphList();
  // A caller that passes a range of several cells gets it preselected: cells 10 to 14 with
  // kCurrentGlyph open as kSelected. A range of one cell keeps the mode it came with.
  if (firstCell != lastCell && firstCell >= 0 && lastCell >= 0 && rangeMode == kCurrentGlyph) rangeMode = kSelected;
  masterChoice = 0;
  // The registered programs.
  registered = ListRegisteredPrograms();
  auto* programs = Item<QComboBox>(kRegistered);
  for (const REGISTERED_PROGRAM& r : registered) programs->addItem(Latin(r.name));
  if (!registered.empty()) programs->setCurrentIndex(0);
  if (QWidget* load = GetDlgItem(kLoadRegistered)) load->setEnabled(!registered.empty());
  if (QWidget* b = GetDlgItem(kListButton))
    b->setToolTip(rangeMode == kFontFiles ? QStringLiteral("Select fonts") : QStringLiteral("Enter glyph list"));
  // The members must reach the controls before UpdateControls runs, because that reads the
  // controls back. In the other order the rangeMode set by the caller would be overwritten by the
  // combo's initial state.
  ShowMembers();
  updating_ = false;
  UpdateControls();
  UpdateCount();

  // Handlers.
  OnClicked(kAdd, [this] { OnAddAction(); });
  OnClicked(kDelete, [this] { OnDeleteAction(); });
  OnClicked(kMoveUp, [this] { OnMoveActionUp(); });
  OnClicked(kMoveDown, [this] { OnMoveActionDown(); });
  OnClicked(kReset, [this] { OnResetProgram(); });
  OnClicked(kOpenProgram, [this] { OnOpenProgram(); });
  OnClicked(kSaveProgram, [this] { OnSaveProgram(); });
  OnClicked(kLoadRegistered, [this] { OnLoadRegisteredProgram(); });
  OnClicked(kListButton, [this] { OnListButton(); });
  OnClicked(kOpenPreview, [this] { OnOpenPreview(); });
  QObject::connect(tree, &QTreeWidget::currentItemChanged, this, [this] {
    if (!updating_) OnTreeSelChanged();
  });
  // Enter in the tree adds too (the event filter), without running the
  // program.
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnAddAction(); });
  // A click on another line raises both this signal and itemClicked. The second call finds
  // selectedLine unchanged and does not close a page again.
  QObject::connect(list, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) OnProgramSelChange();
  });
  // A click on the line already selected opens its page too.
  QObject::connect(list, &QListWidget::itemClicked, this, [this] {
    if (!updating_) OnProgramSelChange();
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnDeleteAction(); });
  // activated is sent for a choice made by the user, not for an index set by code, so these two
  // handlers need no updating_ test.
  QObject::connect(Item<QComboBox>(kRange), QOverload<int>::of(&QComboBox::activated), this,
                   [this] { OnRangeChange(); });
  QObject::connect(Item<QComboBox>(kMaster), QOverload<int>::of(&QComboBox::activated), this,
                   [this] { OnMasterChange(); });
  tree->installEventFilter(this);
  list->installEventFilter(this);
  return true;
}

// Closes the gap left by the master row when there is no choice of master. The row's height d is
// the distance from the range combo to the master combo, 47 - 18 = 29 in template units. Controls
// below the row move up by d, those that span it lose d in height, and the rest stay. The program
// label goes from 81 to 52, and the program list shrinks from 130 to 101.
void CTransformDialog::HideMasterRow() {
  QWidget* label = GetDlgItem(kMasterLabel);
  QWidget* combo = GetDlgItem(kMaster);
  QWidget* range = GetDlgItem(kRange);
  if (!label || !combo || !range) return;
  label->hide();
  combo->hide();
  const int top = combo->geometry().top(), bottom = combo->geometry().bottom();
  const int d = top - range->geometry().top();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Children that are windows of their own are placed on the screen and not in this layout, so
    // they are left alone.
    if (w == label || w == combo || w->isWindow()) continue;
    QRect r = w->geometry();
    if (r.top() > bottom) {
      r.translate(0, -d);
    } else if (r.top() < top && r.bottom() > bottom) {
      r.setHeight(r.height() - d);
    } else {
      continue;
    }
    w->setGeometry(r);
  }
  setFixedSize(width(), height() - d);
}

// Turns glyphListText into glyph indices of the current font, so callers check font first. The
// vector is opened to its full size as a buffer and then cut to the number returned; a negative
// result leaves it empty.
void CTransformDialog::ParseGlyphList() {
  indices.assign(kMaxIndices, 0);
  const int32 n = TextToGlyphs(indices.data(), kMaxIndices, glyphListText.c_str(), font, nullptr, -1);
  indices.resize(size_t(std::clamp<int32>(n, 0, kMaxIndices)));
}

// Reading overwrites selectedLine, rangeMode and masterChoice with what the controls show. A
// method that changes one of these must therefore call ShowMembers before the next
// UpdateData(true), which UpdateControls also performs, or its change is lost.
void CTransformDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCurrentAction, currentActionText);
  DDX_LBIndex(dx, kProgram, selectedLine);
  DDX_CBIndex(dx, kRange, rangeMode);
  DDX_CBIndex(dx, kMaster, masterChoice);
  DDX_Text(dx, kCount, countText);
}

// Writes the members to the controls without waking the selection handlers. The earlier value of
// updating_ is put back instead of false, so the call also works inside a section that has already
// set it.
void CTransformDialog::ShowMembers() {
  const bool was = updating_;
  updating_ = true;
  UpdateData(false);
  updating_ = was;
}

bool CTransformDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == Tree()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnAddAction();
      // Returning true uses up the key, so it does not go on to the default button and run the
      // program.
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    if (watched == Tree()) {
      currentActionText.clear();
      UpdateControls();
    } else if (watched == ProgramList()) {
      UpdateControls();
    }
  }
  return CActionHostDlg::eventFilter(watched, event);
}

// ---- Enabling and the count ----

void CTransformDialog::UpdateControls() {
  // The state is read from the controls first, so the tests below work on what the user sees.
  // Members changed beforehand must already have been shown.
  const bool was = updating_;
  updating_ = true;
  UpdateData(true);
  updating_ = was;
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  const int count = int(ProgramActions.size());
  enable(kAdd, selectedTreeAction >= 0);
  enable(kDelete, selectedLine >= 0 && count > 0);
  enable(kReset, count > 0);
  enable(kSaveProgram, count > 0);
  enable(kMoveUp, selectedLine > 0);
  enable(kMoveDown, selectedLine >= 0 && selectedLine < count - 1);
  enable(kOpenPreview, !preview_ || !preview_->isVisible());
  enable(kListButton, rangeMode == kInList || rangeMode == kNotInList || rangeMode == kFontFiles);
}

// Works from the members alone, so rangeMode and indices must be up to date before the call. The
// new text reaches the dialog through ShowMembers at the end.
void CTransformDialog::UpdateCount() {
  if (rangeMode == kFontFiles) {
    countText = QStringLiteral("Transformation will be applied to all fonts in the fonts list");
  } else {
    int n = 0;
    if (font) {
      switch (rangeMode) {
        case kCurrentGlyph:
          n = currentCell >= 0 ? 1 : 0;
          break;
        case kSelected:
          if (firstCell >= 0 && lastCell >= 0 && firstCell <= lastCell)
            for (int c = firstCell; c <= lastCell; ++c) n += Selected(selection, c) ? 1 : 0;
          break;
        case kAllGlyphs:
          n = font->GlyphCount();
          break;
        case kInList:
        case kNotInList: {
          // The set drops repeated entries: indices 5, 5, 9 count as 2, and in a font of 200
          // glyphs the opposite choice gives 198.
          const int distinct = int(std::set<int32>(indices.begin(), indices.end()).size());
          n = rangeMode == kInList ? distinct : font->GlyphCount() - distinct;
          break;
        }
        default:
          break;
      }
    }
    countText = QStringLiteral("%1 glyph").arg(n);
    // Only exactly one takes the singular: 0 glyphs, 1 glyph, 2 glyphs.
    if (n != 1) countText += QLatin1Char('s');
  }
  ShowMembers();
}

// ---- Pages ----

void CTransformDialog::ReplaceLine(int line, const std::string& text) {
  // Taking a row out and putting a new one in can move the list's current row. The signals are
  // muted meanwhile, and callers use ShowMembers afterwards to set the row from selectedLine
  // again.
  QListWidget* list = ProgramList();
  if (line < 0 || line >= list->count()) return;
  const bool was = updating_;
  updating_ = true;
  delete list->takeItem(line);
  list->insertItem(line, Latin(text));
  updating_ = was;
}

// Refreshes the line's text from the action's parameters and then hides the page. It leaves
// selectedLine as it is and does not restore the list's current row.
void CTransformDialog::CloseActionPage(int line) {
  if (line < 0 || line >= int(ProgramActions.size())) return;
  ACTION_BASE* a = ProgramActions[size_t(line)].get();
  if (!a) return;
  ReplaceLine(line, a->Description());
  a->HidePage();
}

// False means that TakePageValues refused the page's values, and OnOK and OnSaveProgram then stop.
// With no page open the result is true. The refresh is for callers that keep the dialog open,
// where the line should show the new parameters.
bool CTransformDialog::CommitActionPage(bool refresh) {
  const bool was = updating_;
  updating_ = true;
  UpdateData(true);
  updating_ = was;
  ACTION_BASE* a = SelectedAction();
  if (!a || !a->page || !a->page->HasWindow()) return true;
  if (!TakePageValues(a)) return false;
  if (refresh) {
    ReplaceLine(selectedLine, a->Description());
    ShowMembers();
  }
  return true;
}

int CTransformDialog::OnPageCommand(int code) {
  // A nonzero code stores the page's values, and only accepted values reach the preview. Unlike in
  // the one-action dialog, the program is not run. Code 0 reloads the page from the action.
  if (code != 0) {
    if (CommitActionPage(true) && preview_) preview_->Update();
  } else {
    ReloadPage(SelectedAction());
  }
  return 0;
}

void CTransformDialog::ClosePage() {
  SavePreviewPosition();
  if (ACTION_BASE* a = SelectedAction()) a->HidePage();
}

void CTransformDialog::SavePreviewPosition() {
  if (preview_) TransformPreviewPosition() = preview_->pos();
}

// ---- Selection ----

void CTransformDialog::OnProgramSelChange() {
  // selectedLine still holds the previous line until UpdateData(true) replaces it, so it is saved
  // first. The old number is needed to close that line's page and refresh its text.
  const int old = selectedLine;
  const bool was = updating_;
  updating_ = true;
  UpdateData(true);
  updating_ = was;
  if (selectedLine != old) {
    const int now = selectedLine;
    if (old >= 0 && old < int(ProgramActions.size()) && ProgramActions[size_t(old)]->page) CloseActionPage(old);
    selectedLine = now;
    // Closing the page replaced a row, so the selection is written back to the list.
    ShowMembers();
  }
  // Reached for an unchanged line as well, so that clicking it brings back a page that was closed
  // meanwhile, for example by a selection in the tree.
  ACTION_BASE* a = SelectedAction();
  currentActionText = a ? Latin(a->longName) : QString();
  if (a) a->ShowPage();
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
}

void CTransformDialog::OnTreeSelChanged() {
  // Choosing in the tree closes the open page of the program. ShowMembers has to follow at once,
  // since the row was replaced and the UpdateData(true) below would otherwise read a shifted
  // selection into selectedLine.
  if (ACTION_BASE* a = SelectedAction(); a && a->page) {
    CloseActionPage(selectedLine);
    ShowMembers();
  }
  UpdateData(true);
  QTreeWidgetItem* item = Tree()->currentItem();
  selectedTreeAction = item ? item->data(0, Qt::UserRole).toInt() : -1;
  ACTION_BASE* p = Prototype(selectedTreeAction);
  currentActionText = p ? Latin(p->longName) : QString();
  ShowMembers();
  UpdateControls();
}

void CTransformDialog::OnAddAction() {
  UpdateData(true);
  if (selectedTreeAction < 0) return;
  std::unique_ptr<ACTION_BASE> action = CreateAction(selectedTreeAction, this);
  if (!action) return;
  if (ACTION_BASE* a = SelectedAction(); a && a->page) CloseActionPage(selectedLine);
  // Taken before the move, after which the local pointer is empty.
  const std::string text = action->Description();
  ProgramActions.push_back(std::move(action));
  const bool was = updating_;
  updating_ = true;
  ProgramList()->addItem(Latin(text));
  updating_ = was;
  // The new action goes to the end and becomes the selected line. ShowMembers mutes the list's
  // handler, so its page opens only when the user clicks the line.
  selectedLine = int(ProgramActions.size()) - 1;
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
}

void CTransformDialog::OnDeleteAction() {
  UpdateData(true);
  if (!SelectedAction()) return;
  const int line = selectedLine;
  // The page must be hidden while its action exists, because erase destroys the action.
  ProgramActions[size_t(line)]->HidePage();
  ProgramActions.erase(ProgramActions.begin() + line);
  const bool was = updating_;
  updating_ = true;
  delete ProgramList()->takeItem(line);
  updating_ = was;
  selectedLine = std::min(line, int(ProgramActions.size()) - 1);
  ACTION_BASE* a = SelectedAction();
  currentActionText = a ? Latin(a->longName) : QString();
  ShowMembers();
  if (a) a->ShowPage();
  UpdateControls();
  if (preview_) preview_->Update();
}

void CTransformDialog::OnMoveActionDown() {
  UpdateData(true);
  const int i = selectedLine;
  if (i < 0 || i >= int(ProgramActions.size()) - 1) return;
  // Only the pointers change places. The action objects stay where they are, so an open page
  // remains with its action.
  std::swap(ProgramActions[size_t(i)], ProgramActions[size_t(i) + 1]);
  QListWidget* list = ProgramList();
  const bool was = updating_;
  updating_ = true;
  QListWidgetItem* item = list->takeItem(i + 1);
  list->insertItem(i, item);
  updating_ = was;
  selectedLine = i + 1;
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
}

void CTransformDialog::OnMoveActionUp() {
  UpdateData(true);
  const int i = selectedLine;
  if (i < 1 || i >= int(ProgramActions.size())) return;
  std::swap(ProgramActions[size_t(i)], ProgramActions[size_t(i) - 1]);
  QListWidget* list = ProgramList();
  const bool was = updating_;
  updating_ = true;
  QListWidgetItem* item = list->takeItem(i - 1);
  list->insertItem(i, item);
  updating_ = was;
  selectedLine = i - 1;
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
}

void CTransformDialog::OnResetProgram() {
  UpdateData(true);
  // Hidden before clear, which destroys the actions. programName is kept, so the next save still
  // offers it.
  if (ACTION_BASE* a = SelectedAction()) a->HidePage();
  ProgramActions.clear();
  const bool was = updating_;
  updating_ = true;
  ProgramList()->clear();
  updating_ = was;
  selectedLine = -1;
  currentActionText.clear();
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
}

// ---- Range, master, lists, preview ----

void CTransformDialog::OnRangeChange() {
  UpdateData(true);
  // Without a current font, a choice below kFontFiles is changed to kFontFiles and shown in the
  // combo.
  if (!font && rangeMode < kFontFiles) {
    rangeMode = kFontFiles;
    ShowMembers();
  }
  if (QWidget* b = GetDlgItem(kListButton)) {
    b->setEnabled(rangeMode > kAllGlyphs);
    b->setToolTip(rangeMode < kFontFiles ? QStringLiteral("List...") : QStringLiteral("Fonts..."));
  }
  UpdateCount();
}

void CTransformDialog::OnMasterChange() {
  UpdateData(true);
  // Row 0, all masters, leaves the preview on the master it shows; row 3 selects master 2.
  if (masterChoice > 0 && preview_) preview_->SelectMaster(masterChoice - 1);
}

void CTransformDialog::OnListButton() {
  UpdateData(true);
  if (rangeMode < kFontFiles) {
    CTransformList dlg(this);
    dlg.text = glyphListText;
    if (dlg.DoModal() == IDOK) {
      // Only OK takes over the text. After Cancel both glyphListText and the indices made from it
      // stay as they were.
      glyphListText = dlg.text;
      if (font) ParseGlyphList();
    }
    UpdateCount();
  } else {
    CTransformFonts dlg(this);
    dlg.DoModal();
  }
}

void CTransformDialog::OnOpenPreview() {
  if (!preview_) return;
  preview_->show();
  preview_->raise();
  preview_->Update();
  // The preview's button is enabled only while the preview is hidden, so it is updated after show.
  UpdateControls();
}

// ---- Program files ----

namespace {

// The folder name is joined directly, so ProgramFolder has to end with a separator.
std::string ProgramFolderFallback() { return ProgramFolder() + "programs/"; }

}  // namespace

// Shared by the file dialog and the registered programs. The page of the selected action is hidden
// before ReadProgram gets a chance to replace the program. Only a result of 1 rebuilds the list
// and clears the selection; otherwise the rows and the selected line stay. The result is passed on
// to the caller.
int CTransformDialog::OpenProgramFile(const std::string& path) {
  if (ACTION_BASE* a = SelectedAction()) {
    a->HidePage();
  }
  pendingLines_.clear();
  const int ok = ReadProgram(path, &programName);
  if (ok == 1) {
    const bool was = updating_;
    updating_ = true;
    ProgramList()->clear();
    // pendingLines_ was emptied before the read, so it holds no lines from an earlier one.
    for (const std::string& line : pendingLines_) ProgramList()->addItem(Latin(line));
    updating_ = was;
    selectedLine = -1;
    currentActionText.clear();
  }
  pendingLines_.clear();
  ShowMembers();
  UpdateControls();
  if (preview_) preview_->Update();
  return ok;
}

void CTransformDialog::OnOpenProgram() {
  const std::vector<std::string> chosen = RunTransformFileDialog(this, true, false, kProgramFilter, "prg",
                                                                 "TransformProgram", ProgramFolderFallback());
  if (chosen.empty()) return;
  OpenProgramFile(chosen.front());
}

void CTransformDialog::OnLoadRegisteredProgram() {
  auto* combo = Item<QComboBox>(kRegistered);
  const int i = combo ? combo->currentIndex() : -1;
  // The combo was filled from registered in the same order, so its index selects the entry. With
  // no programs the index is -1.
  if (i < 0 || i >= int(registered.size())) return;
  OpenProgramFile(registered[size_t(i)].path);
}

void CTransformDialog::OnSaveProgram() {
  // New programs go to the user's own programs folder unless one was used.
  std::string fallback = UserDataFolder() + "programs/";
  std::error_code e;
  // This form reports failure through e and does not throw, and a folder that already exists is no
  // error. If the folder cannot be made, the dialog starts in the other programs folder.
  std::filesystem::create_directories(fallback, e);
  if (e) fallback = ProgramFolderFallback();
  const std::vector<std::string> chosen =
      RunTransformFileDialog(this, false, false, kProgramFilter, "prg", "TransformProgram", fallback);
  if (chosen.empty()) return;
  CTName name(this);
  name.name = Latin(programName);
  if (name.DoModal() != IDOK) return;
  // The open page is stored before writing, so the file gets the values just typed. A refused
  // value ends the save here, as does Cancel in either dialog before it, and nothing is written.
  if (!CommitActionPage(false)) return;
  const std::string entered = name.name.toLatin1().toStdString();
  // The new name is adopted only once the file has been written.
  if (WriteProgram(chosen.front(), entered) == 1) programName = entered;
}

// ---- Run ----

void CTransformDialog::OnOK() {
  // Each branch closes the page before its run. For fonts the question comes first, so declining
  // it returns to the dialog with the page still open. An empty program for the open fonts skips
  // the run and ends the dialog with IDOK.
  SavePreviewPosition();
  if (!CommitActionPage(false)) return;
  UpdateData(true);
  switch (rangeMode) {
    case kOpenFonts:
      if (ProgramActions.empty()) break;
      if (!ConfirmTransform(this, g_fontList.Count(), true)) return;
      ClosePage();
      RunProgramOnOpenFonts(this);
      break;
    case kFontFiles:
      if (!ConfirmTransform(this, int(FontsToTransform().size()), true)) return;
      ClosePage();
      RunProgramOnFiles(this, FontsToTransform(), TransformOptions());
      break;
    default:
      ClosePage();
      RunGlyphModes();
      break;
  }
  EndDialog(IDOK);
}

void CTransformDialog::RunGlyphModes() {
  if (!font || ProgramActions.empty()) return;
  font->modified = 1;
  const int32 count = font->GlyphCount();
  // One bit for each glyph turns all the ranges into a set: a glyph reached through two cells or
  // listed twice is transformed once, and the run goes in ascending glyph order.
  std::vector<bool> bits(size_t(count), false);
  int first = firstCell, last = lastCell;
  switch (rangeMode) {
    case kCurrentGlyph:
      // The current glyph is treated as a range of one cell and falls through. The selection
      // bitmap is left out for it, so the cell counts even when it is not selected. A currentCell
      // of -1 fails the range test and sets no bit.
      first = last = currentCell;
      [[fallthrough]];
    case kSelected:
      if (first >= 0 && last >= 0 && first <= last)
        for (int c = first; c <= last; ++c) {
          if (!Selected(rangeMode == kSelected ? selection : nullptr, c)) continue;
          const int32 g = font->GetCellGlyphIndex(c);
          if (g >= 0 && g < count) bits[size_t(g)] = true;
        }
      break;
    case kAllGlyphs:
      bits.assign(size_t(count), true);
      break;
    case kInList:
      for (int32 g : indices)
        if (g >= 0 && g < count) bits[size_t(g)] = true;
      break;
    case kNotInList:
      // Starts with all glyphs and removes the listed ones: with 5 glyphs and indices 1, 3, 3,
      // glyphs 0, 2 and 4 remain.
      bits.assign(size_t(count), true);
      for (int32 g : indices)
        if (g >= 0 && g < count) bits[size_t(g)] = false;
      break;
    default:
      return;
  }
  GLYPH_RUN run;
  run.parent = this;
  run.font = font;
  for (int32 g = 0; g < count; ++g)
    if (bits[size_t(g)]) run.glyphs.push_back(g);
  run.count = int(run.glyphs.size());
  run.progressAbove = 2;
  if (run.count > kUndoableGlyphs && !ConfirmTransform(this, run.count, false)) return;
  const int master = masterChoice - 1;
  std::vector<std::string> messages;
  // The lambda takes copies of the font pointer and the master, so it does not depend on the
  // dialog. It refers to messages, which must stay alive until the run is over and the messages
  // are printed.
  FONT* f = font;
  run.apply = [&messages, f, master](GLYPH* glyph) { ApplyProgram(glyph, f, master, &messages); };
  RunOnGlyphs(run);
  PrintActionMessages(messages);
}

void CTransformDialog::OnCancel() {
  SavePreviewPosition();
  ClosePage();
  EndDialog(IDCANCEL);
}

void CTransformDialog::closeEvent(QCloseEvent* event) {
  // ClosePage also saves the preview's position, so closing by the window frame remembers it too.
  ClosePage();
  CActionHostDlg::closeEvent(event);
}

// ---- The main frame's runner ----

void RegisterTransformDialog() {
  Hooks().main.transformRange = [](QWidget* parent, FONT*, const MainFrameHooks::TransformRangeArgs& args) {
    // The dialog gets its font from the main window in its constructor, so the font argument is
    // left unnamed. The fields must be set before DoModal, since OnInitDialog parses the glyph
    // list and may adjust the range mode. Only the pointer to the selection is kept, so the bitmap
    // has to stay valid until DoModal returns.
    CTransformDialog dlg(parent);
    dlg.firstCell = args.firstCell;
    dlg.lastCell = args.lastCell;
    dlg.currentCell = args.currentCell;
    dlg.selection = args.selection;
    dlg.glyphListText = args.glyphList;
    dlg.rangeMode = args.rangeMode;
    return dlg.DoModal();
  };
}
