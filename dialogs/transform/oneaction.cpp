// The one-action dialog and the apply routine it shares with Transform
// Again.
#include "dialogs/transform/oneaction.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>
#include <set>

#include "actions/action.h"
#include "dialogs/transform/transformrun.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

using namespace win32;

const DialogTemplate kOneActionTemplate = {
    COneAction::kTemplateId, "Transformation", 382, 178, {
        {COneAction::kSelectLabel, "STATIC", 7, 7, 120, 8, "&Select an action:", SS_LEFT},
        {COneAction::kTree, "SysTreeView32", 7, 18, 124, 153, "", WS_TABSTOP | WS_BORDER},
        {COneAction::kCurrentLabel, "STATIC", 136, 7, 120, 8, "Current action:", SS_LEFT},
        {COneAction::kCurrentAction, "STATIC", 136, 18, 240, 18, "", SS_LEFT | SS_NOPREFIX},
        {kPagePlaceholder, "STATIC", 136, 40, 240, 42, "", SS_BLACKFRAME},
        {COneAction::kWholeFont, "BUTTON", 136, 92, 120, 10, "Apply to whole font", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 268, 157, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 325, 157, 50, 14, "Cancel", WS_TABSTOP},
    }};

// A null bitmap counts each cell as selected. Otherwise cell 37 is looked up in word 37 >> 5 = 1
// at bit 37 & 31 = 5. The cell must not be negative; ApplyAction checks both ends of the range
// before it calls this.
bool CellSelected(const uint32* bits, int cell) {
  return !bits || (bits[size_t(cell) >> 5] >> (cell & 31)) & 1u;
}

// Gives null for an index outside the list, -1 included, and for an empty slot, so callers test
// the pointer and not the index.
ACTION_BASE* GlobalAction(int index) {
  return index >= 0 && index < int(g_actionList.size()) ? g_actionList[size_t(index)].get() : nullptr;
}

}  // namespace

// The comma expression makes RegisterTransformControls run before the base class receives the
// template.
COneAction::COneAction(QWidget* parent)
    : CActionHostDlg((RegisterTransformControls(), kOneActionTemplate), parent) {
  for (auto& a : g_actionList)
    if (a) a->owner = this;
  font = ParamPtr<FONT>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
}

COneAction::~COneAction() {
  // The page goes first, while the action still has this dialog as its owner. The loop then clears
  // only owners that still point here, so an action taken over by another owner keeps it.
  if (ACTION_BASE* a = Selected()) a->HidePage();
  for (auto& a : g_actionList)
    if (a && a->owner == this) a->owner = nullptr;
}

ACTION_BASE* COneAction::Selected() const { return GlobalAction(g_selectedAction); }

QTreeWidgetItem* COneAction::TreeItemOf(int index) const {
  return index >= 0 && index < int(treeItems_.size()) ? treeItems_[size_t(index)] : nullptr;
}

bool COneAction::OnInitDialog() {
  CDialog::OnInitDialog();
  QTreeWidget* tree = Tree();
  QTreeWidgetItem* roots[4];
  PrepareHost({kSelectLabel, kCurrentLabel}, tree, roots);
  treeItems_.assign(g_actionList.size(), nullptr);
  for (size_t i = 0; i < g_actionList.size(); ++i) {
    ACTION_BASE* a = g_actionList[i].get();
    if (!a) continue;
    // A category outside 0 to 3 lands under the nearest root, for example 7 under root 3, so the
    // index stays inside the array. The item keeps the list index i, which is also its place in
    // treeItems_; an empty slot leaves a null there.
    auto* item = new QTreeWidgetItem(roots[std::clamp(a->category, 0, 3)],
                                     QStringList(QString::fromLatin1(a->Description().c_str())));
    item->setData(0, Qt::UserRole, int(i));
    treeItems_[i] = item;
  }
  if (QTreeWidgetItem* item = TreeItemOf(g_selectedAction)) {
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
  }
  ACTION_BASE* a = Selected();
  currentActionText = a ? QString::fromLatin1(a->longName.c_str()) : QString();
  if (a) a->ShowPage();
  UpdateData(false);
  UpdateOK();
  // Connected only after the stored selection has been shown, so restoring it does not go through
  // OnTreeSelChanged.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelChanged(); });
  // A double click applies the action; Enter in the tree reaches the
  // default button, OK, by itself.
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, Qt::UserRole).toInt() >= 0) OnOK();
  });
  tree->setFocus();
  // False follows the MFC convention for a dialog that has set the focus itself.
  return false;
}

void COneAction::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCurrentAction, currentActionText);
  DDX_Check(dx, kWholeFont, wholeFont);
}

// The old page is closed by its index before g_selectedAction moves on, and ShowPage and UpdateOK
// then work with the new one. UpdateData(true) comes first so that the later UpdateData(false)
// does not put back an outdated state of the whole-font box.
void COneAction::OnTreeSelChanged() {
  const int old = g_selectedAction;
  UpdateData(true);
  QTreeWidgetItem* item = Tree()->currentItem();
  const int now = item ? item->data(0, Qt::UserRole).toInt() : -1;
  if (now == old) return;
  if (old >= 0) CloseActionPage(old);
  g_selectedAction = now;
  ACTION_BASE* a = Selected();
  currentActionText = a ? QString::fromLatin1(a->longName.c_str()) : QString();
  if (a) a->ShowPage();
  UpdateData(false);
  UpdateOK();
}

void COneAction::CloseActionPage(int index) {
  ACTION_BASE* a = GlobalAction(index);
  if (!a || !a->page) return;
  const std::string text = a->Description();
  if (QTreeWidgetItem* item = TreeItemOf(index)) item->setText(0, QString::fromLatin1(text.c_str()));
  a->HidePage();
}

// Returns false only when TakePageValues refuses the page's values; with no open page there is
// nothing to refuse and the answer is true. The first exchange also reads the whole-font box,
// which ApplyAction relies on.
bool COneAction::CommitActionPage(bool refresh) {
  UpdateData(true);
  ACTION_BASE* a = Selected();
  if (!a || !a->page || !a->page->HasWindow()) return true;
  if (!TakePageValues(a)) return false;
  if (refresh)
    if (QTreeWidgetItem* item = TreeItemOf(g_selectedAction))
      item->setText(0, QString::fromLatin1(a->Description().c_str()));
  return true;
}

int COneAction::OnPageCommand(int code) {
  if (code != 0) {
    // Enter in a field stores the page's values and, as in any dialog,
    // runs the default button (after the page's own key handling is over).
    if (CommitActionPage(true))
      QMetaObject::invokeMethod(
          this,
          [this] {
            // This runs later, from the event loop, so the button's state is tested at that time.
            // With the dialog as context object, Qt drops the call if the dialog has been
            // destroyed by then.
            auto* ok = Item<QPushButton>(IDOK);
            if (ok && ok->isEnabled() && ok->isVisible()) ok->click();
          },
          Qt::QueuedConnection);
  } else {
    ReloadPage(Selected());
  }
  return 0;
}

void COneAction::UpdateOK() {
  if (auto* ok = Item<QPushButton>(IDOK)) ok->setEnabled(Selected() != nullptr);
}

void COneAction::OnOK() {
  ACTION_BASE* a = Selected();
  if (!a) return;
  // A refused field keeps the dialog open with the focus in that field.
  if (!CommitActionPage(false)) return;
  a->HidePage();
  ApplyAction(this, g_selectedAction);
  g_lastAppliedAction = g_selectedAction;
  EndDialog(IDOK);
}

void COneAction::OnCancel() {
  // -1 is no valid list index: ApplyAction given it returns without touching a glyph.
  g_lastAppliedAction = -1;
  if (ACTION_BASE* a = Selected()) a->HidePage();
  EndDialog(IDCANCEL);
}

void COneAction::closeEvent(QCloseEvent* event) {
  if (ACTION_BASE* a = Selected()) a->HidePage();
  CActionHostDlg::closeEvent(event);
}

void COneAction::ApplyAction(QWidget* parent, int index) {
  ACTION_BASE* action = GlobalAction(index);
  if (!action) return;
  // masterPlusOne 0 becomes -1 for all masters and 3 becomes master 2; a negative value is treated
  // like 0.
  const int master = std::max(target.masterPlusOne, 0) - 1;
  const bool cells = target.firstCell >= 0 && target.lastCell >= 0 && target.firstCell <= target.lastCell;
  int n = 0;
  if (wholeFont) {
    n = font ? font->GlyphCount() : 0;
  } else if (!cells) {
    if (font) {
      n = 1;
      if (target.currentGlyph >= 0)
        SendToMainWindow(UM_GLYPHCHANGING, WParam(target.currentGlyph), UNDOKIND_OUTLINE);
    }
  } else {
    // n counts selected cells here; glyphs shown by several cells are merged only when the run is
    // filled.
    for (int c = target.firstCell; c <= target.lastCell; ++c)
      if (CellSelected(target.selection, c)) ++n;
  }
  if (n > kUndoableGlyphs && !ConfirmTransform(parent, n, false)) return;
  if (!font) return;
  GLYPH_RUN run;
  run.parent = parent;
  run.font = font;
  run.count = n;
  run.progressAbove = kUndoableGlyphs;
  if (wholeFont) {
    for (int32 g = 0; g < n; ++g) run.glyphs.push_back(g);
  } else if (cells) {
    // Two cells showing one glyph change it once.
    std::set<int32> seen;
    for (int c = target.firstCell; c <= target.lastCell; ++c) {
      if (!CellSelected(target.selection, c)) continue;
      const int32 g = font->GetCellGlyphIndex(c);
      // A negative index, a cell without a glyph, is skipped.
      if (g >= 0 && seen.insert(g).second) run.glyphs.push_back(g);
    }
  } else {
    if (target.currentGlyph < 0) return;
    run.glyphs.push_back(target.currentGlyph);
  }
  std::vector<std::string> messages;
  run.apply = [&](GLYPH* glyph) {
    // The action belongs to the global list and outlives this call, so its pointer to the local
    // vector is set just for the length of Apply.
    action->messages = &messages;
    action->Apply(glyph, font, master);
    action->messages = nullptr;
  };
  RunOnGlyphs(run);
  PrintActionMessages(messages);
}
