/*
 * Keeps the panel's flags in the check boxes themselves: ColumnWord reads a column's word from its
 * boxes, SetBit and SetFlags write them. User input changes boxes first, then the whole column
 * word goes to the main window; SetFlags and RefreshList work in the other direction and send no
 * words. The five-item list is a second view of the same boxes, and RefreshList works out the
 * edited layer from the lock boxes and the glyph's swapped flag. While code changes the list,
 * updating_ must be set, or the list's signals would be handled as user input.
 */
#include "app/editlayers.h"

#include <QGridLayout>
#include <QLabel>

#include "glyphwindow/editwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/viewxform.h"
#include "platform/panelstate.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/miniframe.h"
#include "ui/ownerdrawn.h"
#include "ui/paint/bitmaps.h"

namespace {

// A row: its label, its three boxes' control ids (shown, snap, locked) and
// their bits in the view, snap and lock flags.
struct Row {
  const char* label;
  int id[3];
  uint32 bit[3];  // 0: a disabled box without a bit
};
// The position here is the row index of boxes_ and labels_. Row 0 is the summary row without bits
// of its own, so loops that read or write words start at 1. Grid, for example, has lock bit 0: its
// Locked box is disabled and adds nothing to the locked word.
const Row kRowTable[EditLayers::kRows] = {
    {"All layers",
     {EditLayers::kAllShown, EditLayers::kAllSnap, EditLayers::kAllLocked},
     {0, 0, 0}},
    {"Outline",
     {EditLayers::kOutlineShown, EditLayers::kOutlineSnap, EditLayers::kOutlineLocked},
     {0, GLYPH::kSnapOutline, kLockOutline}},
    {"Guidelines",
     {EditLayers::kGuidesShown, EditLayers::kGuidesSnap, EditLayers::kGuidesLocked},
     {VIEWXFORM::kShowGuides, GLYPH::kSnapGuides, kLockGuides}},
    {"Hints",
     {EditLayers::kHintsShown, EditLayers::kHintsSnap, EditLayers::kHintsLocked},
     {VIEWXFORM::kShowHints, GLYPH::kSnapHints, kLockHints}},
    {"Mask",
     {EditLayers::kMaskShown, EditLayers::kMaskSnap, EditLayers::kMaskLocked},
     {VIEWXFORM::kShowMask, GLYPH::kSnapMask, kLockMask}},
    {"Grid",
     {EditLayers::kGridShown, EditLayers::kGridSnap, EditLayers::kGridLocked},
     {VIEWXFORM::kShowGrid, GLYPH::kSnapGrid, 0}},
    {"Vertical metrics",
     {EditLayers::kVMetricsShown, EditLayers::kVMetricsSnap, EditLayers::kVMetricsLocked},
     {VIEWXFORM::kShowVerticalMetrics, GLYPH::kSnapVerticalMetrics, kLockVerticalMetrics}},
    {"Template",
     {EditLayers::kTemplateShown, EditLayers::kTemplateSnap, EditLayers::kTemplateLocked},
     {VIEWXFORM::kShowTemplate, GLYPH::kSnapTemplate, kLockTemplate}},
    {"Glyph metrics",
     {EditLayers::kMetricsShown, EditLayers::kMetricsSnap, EditLayers::kMetricsLocked},
     {VIEWXFORM::kShowMetrics, GLYPH::kSnapMetrics, kLockMetrics}},
    {"Components",
     {EditLayers::kComponentsShown, EditLayers::kComponentsSnap, EditLayers::kComponentsLocked},
     {0, 0, kLockComponents}},
    {"Anchors and carets",
     {EditLayers::kAnchorsShown, EditLayers::kAnchorsSnap, EditLayers::kAnchorsLocked},
     {VIEWXFORM::kShowAnchors, GLYPH::kSnapAnchors, kLockAnchors}},
    {"Alignment zones",
     {EditLayers::kZonesShown, EditLayers::kZonesSnap, EditLayers::kZonesLocked},
     {VIEWXFORM::kShowZones, GLYPH::kSnapZones, kLockZones}},
};
// Also the index into Row::id, Row::bit, kSubCodes, kColumnMask, allState_ and someWord_, so one
// column order must hold for all of them.
enum Column { kShown = 0, kSnap = 1, kLocked = 2 };
constexpr int kSubCodes[3] = {PANELSTATE_LAYER_FLAGS, PANELSTATE_SNAP_FLAGS, PANELSTATE_LOCK_FLAGS};

// Rows of the compact list. ChooseLayer indexes kLocks with the same numbers, so these, the item
// names in the constructor and that table must keep one order.
enum { kEditOutline = 0, kEditMetrics = 1, kEditGuides = 2, kEditHints = 3, kEditMask = 4 };

// Asks the main window anew on each call. The glyph number is -1 when no document window is
// active; index receives it even if the result is null.
GLYPH* CurrentGlyph(int* index) {
  auto* font = reinterpret_cast<FONT*>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
  const int glyph = int(SendToMainWindow(UM_GETCURRENTGLYPH, 0, 0));
  if (index) *index = glyph;
  return font && glyph >= 0 ? font->GetGlyph(glyph) : nullptr;
}

}  // namespace

EditLayers::EditLayers(QWidget* parent) : QDialog(parent) {
  SetControlId(this, kDialogId);
  setWindowTitle(QStringLiteral("Editing Layers"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  expand_ = new CExpandButton(this);
  SetControlId(expand_, kExpand);
  grid->addWidget(expand_, 0, 0, Qt::AlignLeft);
  // The column pictures: an eye, a magnet, a padlock.
  const int pictures[3] = {kBmpLayerShown, kBmpLayerSnap, kBmpLayerLocked};
  for (int c = 0; c < 3; ++c) {
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(pictures[c])));
    picture->setToolTip(c == 0 ? "Shown" : c == 1 ? "Snap" : "Locked");
    grid->addWidget(picture, 0, 1 + c, Qt::AlignCenter);
  }
  for (int r = 0; r < kRows; ++r) {
    labels_[r] = new QLabel(QString::fromLatin1(kRowTable[r].label), this);
    grid->addWidget(labels_[r], 1 + r, 0);
    for (int c = 0; c < 3; ++c) {
      auto* box = new CMyCheckBox(this, kRowTable[r].id[c]);
      boxes_[r][c] = box;
      if (r == 0) box->SetThreeState(true);
      // Row 0 has zero bits too but must stay clickable, hence the test on r.
      if (r > 0 && kRowTable[r].bit[c] == 0) box->setEnabled(false);
      box->onClicked = [this, r, c] {
        if (r == 0)
          AllClicked(c);
        else
          BoxClicked(r, c);
      };
      grid->addWidget(box, 1 + r, 1 + c, Qt::AlignCenter);
    }
  }
  list_ = new QListWidget(this);
  SetControlId(list_, kLayerList);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The items get their check states before itemChanged is connected below, so filling the list
  // does not run ItemChanged.
  for (const char* name : {"Outline", "Metrics", "Guides", "Hints", "Mask"}) {
    auto* item = new QListWidgetItem(QString::fromLatin1(name), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  list_->setFixedHeight(5 * list_->sizeHintForRow(0) + 2 * list_->frameWidth() + 2);
  grid->addWidget(list_, 1 + kRows, 0, 1, 4);
  QObject::connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(item); });
  // RefreshList moves the current row itself, which must not count as a choice, and the row is -1
  // when the list has no current item.
  QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!updating_ && row >= 0) ChooseLayer(row);
  });
  QObject::connect(expand_, &QPushButton::clicked, this, [this] { SetExpanded(!expanded_); });
  editingLayer_ = 0;
  RefreshList();
  Layout();
}

MsgResult EditLayers::OnMessage(uint32_t, WParam, LParam) { return 0; }

// Finds the row by its bit, which must not be 0, as that would match rows without one. Only the
// box changes: the caller still has to run RecomputeAll for the summary box and SendWord for the
// main window.
void EditLayers::SetBit(int column, uint32 bit, bool on) {
  for (int r = 1; r < kRows; ++r)
    if (kRowTable[r].bit[column] == bit) boxes_[r][column]->SetCheck(on ? 1 : 0);
}

bool EditLayers::HasBit(int column, uint32 bit) const { return (ColumnWord(column) & bit) != 0; }

// Only bits held by a row can appear in the result, so a bit passed to SetFlags that no row has is
// not sent back.
uint32 EditLayers::ColumnWord(int column) const {
  uint32 word = 0;
  for (int r = 1; r < kRows; ++r)
    if (kRowTable[r].bit[column] && boxes_[r][column]->GetCheck() == 1) word |= kRowTable[r].bit[column];
  return word;
}

// Derives the summary box from the rows. kColumnMask must equal all row bits of the column
// together, or the checked state could not be reached; a new row bit has to go into the mask as
// well.
void EditLayers::RecomputeAll(int column) {
  const uint32 word = ColumnWord(column);
  if (word == 0) {
    allState_[column] = CMyCheckBox::kUnchecked;
  } else if (word == kColumnMask[column]) {
    allState_[column] = CMyCheckBox::kChecked;
  } else {
    allState_[column] = CMyCheckBox::kIndeterminate;
    // Kept when the column later becomes all or none, so AllClicked can bring the mixture back.
    someWord_[column] = word;
  }
  boxes_[0][column]->SetCheck(allState_[column]);
}

// Takes words in from outside. The list is refreshed last because its checks and the edited layer
// are read from the boxes set here.
void EditLayers::SetFlags(const uint32* shown, const uint32* snap, const uint32* lock) {
  const uint32* words[3] = {shown, snap, lock};
  for (int c = 0; c < 3; ++c) {
    if (!words[c]) continue;
    for (int r = 1; r < kRows; ++r)
      if (kRowTable[r].bit[c]) boxes_[r][c]->SetCheck((*words[c] & kRowTable[r].bit[c]) ? 1 : 0);
    RecomputeAll(c);
  }
  RefreshList();
}

void EditLayers::SendWord(int column) {
  SendToMainWindow(UM_PANELSTATE, WParam(kSubCodes[column]), LParam(ColumnWord(column)));
}

// The row is not needed, since the message carries the column's whole word.
void EditLayers::BoxClicked(int, int column) {
  SendWord(column);
  RecomputeAll(column);
}

void EditLayers::AllClicked(int column) {
  // The box has advanced already: none -> all -> some -> none.
  const int state = boxes_[0][column]->GetCheck();
  uint32 word = 0;
  if (state == CMyCheckBox::kChecked) {
    word = kColumnMask[column];
  } else if (state == CMyCheckBox::kIndeterminate) {
    // With snap word 0x3, successive clicks give 0, then 0x3FF, then 0x3 again from here. If no
    // mixture was ever stored and all boxes are on, the word becomes 0, and SetFlags below moves
    // the summary box on to unchecked.
    word = someWord_[column];
    if (word == 0 || word == kColumnMask[column]) {
      // Nothing partial to go back to: skip that state.
      word = ColumnWord(column) == 0 ? kColumnMask[column] : 0;
    }
  }
  const uint32* words[3] = {nullptr, nullptr, nullptr};
  words[column] = &word;
  SetFlags(words[0], words[1], words[2]);
  SendToMainWindow(UM_PANELSTATE, WParam(kSubCodes[column]), LParam(word));
}

// Brings the list in line with the boxes and the current glyph. It sets editingLayer_ directly,
// without ChooseLayer, so no locks change and no masks are swapped.
void EditLayers::RefreshList() {
  updating_ = true;
  const uint32 shown = ColumnWord(kShown);
  list_->item(kEditOutline)->setCheckState(Qt::Checked);
  list_->item(kEditMetrics)
      ->setCheckState(shown & VIEWXFORM::kShowMetrics ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditGuides)
      ->setCheckState(shown & VIEWXFORM::kShowGuides ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditHints)
      ->setCheckState(shown & VIEWXFORM::kShowHints ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditMask)->setCheckState(shown & VIEWXFORM::kShowMask ? Qt::Checked : Qt::Unchecked);
  GLYPH* glyph = CurrentGlyph(nullptr);
  // This test has to come first: editing the mask leaves the outline unlocked, so the locks alone
  // would give Outline.
  if (glyph && glyph->swapped) {
    editingLayer_ = kEditMask;
  } else {
    const uint32 lock = ColumnWord(kLocked);
    int layer = kEditOutline;
    // Each locked layer passes the choice on to the next. With outline and metrics locked but
    // guides free, the result is Guides; with all four locked it ends at Metrics.
    if ((lock & kLockOutline) && layer == kEditOutline) layer = kEditMetrics;
    if ((lock & kLockMetrics) && layer == kEditMetrics) layer = kEditGuides;
    if ((lock & kLockGuides) && layer == kEditGuides) layer = kEditHints;
    if ((lock & kLockHints) && layer == kEditHints) layer = kEditMetrics;
    editingLayer_ = layer;
  }
  list_->setCurrentRow(editingLayer_);
  updating_ = false;
}

// Turns a check in the compact list into shown bits. One item can drive two boxes: Metrics also
// sets vertical metrics, and Mask also sets the template.
void EditLayers::ItemChanged(QListWidgetItem* item) {
  if (updating_) return;
  const int i = list_->row(item);
  const bool c = item->checkState() == Qt::Checked;
  const bool editing = i == editingLayer_;
  switch (i) {
    case kEditOutline:
      // While the mask is swapped in this item stands for the real outline.
      if (editingLayer_ == kEditMask) SetBit(kShown, VIEWXFORM::kShowMask, c);
      break;
    case kEditMetrics:
      if (!(editing && !c)) {
        SetBit(kShown, VIEWXFORM::kShowVerticalMetrics, c);
        SetBit(kShown, VIEWXFORM::kShowMetrics, c);
      }
      break;
    case kEditGuides:
      if (!(editing && !c)) SetBit(kShown, VIEWXFORM::kShowGuides, c);
      break;
    case kEditHints:
      if (!(editing && !c)) SetBit(kShown, VIEWXFORM::kShowHints, c);
      break;
    case kEditMask:
      if (!(editing && !c)) {
        SetBit(kShown, VIEWXFORM::kShowMask, c);
        SetBit(kShown, VIEWXFORM::kShowTemplate, c);
      }
      break;
    default:
      break;
  }
  // The switch left the boxes alone in this case, so only the item's check has to be put back;
  // updating_ keeps that from running this method again.
  if (editing && !c && i != 0) {
    // The layer being edited stays shown.
    updating_ = true;
    item->setCheckState(Qt::Checked);
    updating_ = false;
  }
  RecomputeAll(kShown);
  SendWord(kLocked);
  SendWord(kShown);
  SendToMainWindow(UM_COMMAND, CMD_REFRESH, 0);
}

// Switches the edited layer in a fixed order: undo what the old layer showed, set the locks, show
// the new layer, send the words, then swap the mask if needed. The layer must be 0 to 4, as it
// indexes kLocks.
void EditLayers::ChooseLayer(int layer) {
  const int old = editingLayer_;
  if (layer == old) return;
  // Leaving the old layer hides what entering it showed.
  switch (old) {
    case kEditMetrics:
      if (restoreMetrics_) SetBit(kShown, VIEWXFORM::kShowMetrics, false);
      if (restoreVMetrics_) SetBit(kShown, VIEWXFORM::kShowVerticalMetrics, false);
      break;
    case kEditGuides:
      if (restoreGuides_) SetBit(kShown, VIEWXFORM::kShowGuides, false);
      break;
    case kEditHints:
      if (restoreHints_) SetBit(kShown, VIEWXFORM::kShowHints, false);
      break;
    case kEditMask:
      if (restoreMask_) SetBit(kShown, VIEWXFORM::kShowMask, false);
      if (hintsBeforeMask_) SetBit(kShown, VIEWXFORM::kShowHints, true);
      break;
    default:
      break;
  }
  // Cleared so that only the layer being entered leaves a note. hintsBeforeMask_ is left out,
  // because entering Mask always overwrites it.
  restoreMetrics_ = restoreVMetrics_ = restoreGuides_ = restoreHints_ = restoreMask_ = false;
  // Entering the new one: its lock boxes (Mask, Template, Grid and Anchors
  // keep theirs) and what it shows.
  struct Locks {
    bool guides, hints, vmetrics, metrics, outline, components, zones;
  };
  // Rows follow the list order. RefreshList must find the same layer again from these locks: the
  // Hints row locks outline, metrics and guides but not hints, which leads it to Hints.
  static const Locks kLocks[5] = {
      {true, true, true, true, false, false, true},
      {true, true, false, false, true, true, true},
      {false, true, true, true, true, true, true},
      {true, false, true, true, true, true, false},
      {true, true, true, true, false, true, true},
  };
  const Locks& l = kLocks[layer];
  SetBit(kLocked, kLockGuides, l.guides);
  SetBit(kLocked, kLockHints, l.hints);
  SetBit(kLocked, kLockVerticalMetrics, l.vmetrics);
  SetBit(kLocked, kLockMetrics, l.metrics);
  SetBit(kLocked, kLockOutline, l.outline);
  SetBit(kLocked, kLockComponents, l.components);
  SetBit(kLocked, kLockZones, l.zones);
  switch (layer) {
    case kEditMetrics:
      // Read before the boxes are set and after the old layer was left. Metrics that were already
      // visible give false here and so stay visible on leaving.
      restoreMetrics_ = !HasBit(kShown, VIEWXFORM::kShowMetrics);
      restoreVMetrics_ = !HasBit(kShown, VIEWXFORM::kShowVerticalMetrics);
      SetBit(kShown, VIEWXFORM::kShowMetrics, true);
      SetBit(kShown, VIEWXFORM::kShowVerticalMetrics, true);
      break;
    case kEditGuides:
      restoreGuides_ = !HasBit(kShown, VIEWXFORM::kShowGuides);
      SetBit(kShown, VIEWXFORM::kShowGuides, true);
      break;
    case kEditHints:
      restoreHints_ = !HasBit(kShown, VIEWXFORM::kShowHints);
      SetBit(kShown, VIEWXFORM::kShowHints, true);
      break;
    case kEditMask:
      restoreMask_ = !HasBit(kShown, VIEWXFORM::kShowMask);
      // Hints are hidden while the mask is edited; this remembers whether to show them again
      // afterwards.
      hintsBeforeMask_ = HasBit(kShown, VIEWXFORM::kShowHints);
      SetBit(kShown, VIEWXFORM::kShowMask, true);
      SetBit(kShown, VIEWXFORM::kShowHints, false);
      break;
    default:
      break;
  }
  editingLayer_ = layer;
  SendWord(kLocked);
  SendWord(kShown);
  RecomputeAll(kLocked);
  RecomputeAll(kShown);
  // True only when Mask is entered or left, so Outline to Guides swaps nothing and Mask to Outline
  // swaps back once. Without a current glyph the locks and boxes still change, but no swap takes
  // place.
  if ((old == kEditMask) != (layer == kEditMask)) {
    int index = -1;
    if (GLYPH* glyph = CurrentGlyph(&index)) {
      auto* font = reinterpret_cast<FONT*>(SendToMainWindow(UM_GETCURRENTFONT, 0, 0));
      // Announced while the glyph still holds its old outline; UM_FONTCHANGED follows once the
      // swap is done.
      SendToMainWindow(UM_GLYPHCHANGING, WParam(index), UNDOKIND_OUTLINE);
      SendToMainWindow(UM_PROPERTIES, 0, 0);
      glyph->SwapMask(0);
      SendToMainWindow(UM_FONTCHANGED, WParam(index), PtrParam(font));
    }
  }
  // Without the guard each changed check would run ItemChanged and send the words again.
  updating_ = true;
  const uint32 shown = ColumnWord(kShown);
  list_->item(kEditMetrics)
      ->setCheckState(shown & VIEWXFORM::kShowMetrics ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditGuides)
      ->setCheckState(shown & VIEWXFORM::kShowGuides ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditHints)
      ->setCheckState(shown & VIEWXFORM::kShowHints ? Qt::Checked : Qt::Unchecked);
  list_->item(kEditMask)->setCheckState(shown & VIEWXFORM::kShowMask ? Qt::Checked : Qt::Unchecked);
  updating_ = false;
}

void EditLayers::SetExpanded(bool expanded) {
  expanded_ = expanded;
  Layout();
}

// The two forms share one grid: the compact one shows only the list, the expanded one everything
// else, and the expand button stays in both. Hidden widgets take no room in the grid.
void EditLayers::Layout() {
  expand_->state = expanded_ ? 0 : 1;
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w == expand_) continue;
    w->setVisible(w == list_ ? !expanded_ : expanded_);
  }
  // The grid must take in the changed visibility before adjustSize asks for the new size.
  if (layout()) layout()->activate();
  adjustSize();
  // The hosting frame is sized to the panel, so the grid is not clipped.
  if (auto* host = dynamic_cast<CTTFrame*>(parentWidget())) host->FitDialog();
  expand_->update();
}
