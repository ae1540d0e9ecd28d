// EditLayers: the floating "Editing Layers" panel. Three columns of boxes
// (shown, snap, locked) stand for the glyph view's layer, snap and lock
// words; the compact form lists five editing layers, and choosing one
// locks the others (and, for Mask, swaps the glyph's outline and mask).
// The panel only sends: its words go to the main frame with UM_PANELSTATE
// PANELSTATE_LAYER_FLAGS, _SNAP_FLAGS and _LOCK_FLAGS, which applies them to
// the options and the active view.
#pragma once

#include <QDialog>
#include <QListWidget>

#include <array>

#include "platform/messages.h"
#include "platform/types.h"

class CMyCheckBox;
class CExpandButton;
class QLabel;

class EditLayers : public QDialog, public MessageTarget {
 public:
  // The panel's dialog resource and its own controls (the rows' boxes are
  // numbered in its table).
  enum : int { kDialogId = 387, kExpand = 1768, kLayerList = 2038 };
  // The rows' boxes, shown, snap and locked, in the rows' order.
  enum : int {
    kAllShown = 1753, kAllSnap = 1800, kAllLocked = 1801,
    kOutlineShown = 1802, kOutlineSnap = 1803, kOutlineLocked = 1804,
    kGuidesShown = 1781, kGuidesSnap = 1782, kGuidesLocked = 1783,
    kHintsShown = 1784, kHintsSnap = 1785, kHintsLocked = 1786,
    kMaskShown = 1787, kMaskSnap = 1788, kMaskLocked = 1789,
    kGridShown = 1790, kGridSnap = 1791, kGridLocked = 1793,
    kVMetricsShown = 1751, kVMetricsSnap = 1792, kVMetricsLocked = 1794,  // vertical metrics
    kTemplateShown = 1796, kTemplateSnap = 1797, kTemplateLocked = 1795,
    kMetricsShown = 1752, kMetricsSnap = 1798, kMetricsLocked = 1799,  // glyph metrics
    kComponentsShown = 1754, kComponentsSnap = 1805, kComponentsLocked = 1806,
    kAnchorsShown = 1755, kAnchorsSnap = 1807, kAnchorsLocked = 1808,  // anchors and carets
    kZonesShown = 1756, kZonesSnap = 1809, kZonesLocked = 1810,  // alignment zones
  };
  explicit EditLayers(QWidget* parent = nullptr);

  // Column words' full masks: shown, snap, locked.
  static constexpr uint32 kColumnMask[3] = {0xBD3800, 0x3FF, 0x7F7};
  static constexpr int kRows = 12;

  // Sets the boxes of each given word (null: that column is left alone).
  void SetFlags(const uint32* shown, const uint32* snap, const uint32* lock);
  void RefreshList();
  // The column's word from its boxes.
  uint32 ColumnWord(int column) const;
  int AllState(int column) const { return allState_[column]; }
  int EditingLayer() const { return editingLayer_; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  CMyCheckBox* Box(int row, int column) const { return boxes_[row][column]; }
  QListWidget* List() const { return list_; }
  CExpandButton* ExpandButton() const { return expand_; }

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 private:
  void BoxClicked(int row, int column);
  void AllClicked(int column);
  void ItemChanged(QListWidgetItem* item);
  void ChooseLayer(int layer);
  void RecomputeAll(int column);
  void SetBit(int column, uint32 bit, bool on);
  bool HasBit(int column, uint32 bit) const;
  void SendWord(int column);
  void Layout();

  std::array<std::array<CMyCheckBox*, 3>, kRows> boxes_{};
  std::array<QLabel*, kRows> labels_{};
  QListWidget* list_ = nullptr;
  CExpandButton* expand_ = nullptr;
  int allState_[3] = {0, 0, 0};
  uint32 someWord_[3] = {0, 0, 0};
  int editingLayer_ = 0;
  // What entering a layer showed, to hide again on leaving it.
  bool restoreMetrics_ = false, restoreVMetrics_ = false, restoreGuides_ = false,
       restoreHints_ = false, restoreMask_ = false, hintsBeforeMask_ = false;
  bool updating_ = false;
  bool expanded_ = false;
};
