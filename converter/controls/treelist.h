// The converter's tree-list control as a model without a window: the rows of
// a tree split into columns, each row with its texts, check-mark cells, a
// push button flag, a text colour and the owner's data; multiple selection
// with an anchor and a focus row, driven by the rules of clicks and keys
// with and without Ctrl and Shift; sorting by a column with a number-aware
// comparison. The window shows this model and feeds it its mouse and keys;
// the notifications go out as callbacks.
//
// Item handles stay valid until their row is deleted. Every operation is
// linear in the number of rows at most.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cvt {

// Cell texts drawn as check-mark cells.
inline constexpr const char* TREELIST_SET_CHECK = "<<set_check>>";
inline constexpr const char* TREELIST_EMPTY_CHECK = "<<empty_check>>";

// Colours as 0x00BBGGRR values.
inline constexpr uint32_t TREELIST_WINDOW_TEXT = 0x000000;
inline constexpr uint32_t TREELIST_GRAY_TEXT = 0x808080;
inline constexpr uint32_t TREELIST_RED = 0x0000FF;

// Item state bits.
inline constexpr uint32_t TVIS_SELECTED = 0x0002;
inline constexpr uint32_t TVIS_EXPANDED = 0x0020;
inline constexpr uint32_t TVIS_EXPANDEDONCE = 0x0040;

// Expand actions (also the action of the expanded notification).
inline constexpr int TVE_COLLAPSE = 1;
inline constexpr int TVE_EXPAND = 2;
inline constexpr int TVE_TOGGLE = 3;

// Selection-changed actions.
inline constexpr int TVC_UNKNOWN = 0;  // the row was deleted
inline constexpr int TVC_BYMOUSE = 1;
inline constexpr int TVC_BYKEYBOARD = 2;

// Key-state bits of clicks and keys.
inline constexpr int TREELIST_SHIFT = 4;
inline constexpr int TREELIST_CONTROL = 8;

// The keys the control handles itself.
enum class TREELIST_KEY {
  Space, PageUp, PageDown, Home, End, Up, Down, Left, Right,
  NumAdd, NumMultiply, NumSubtract, Other
};

// The record of one row.
struct TREELIST_ITEM {
  std::vector<std::string> text;  // one text per column
  bool hasButton = false;
  bool buttonPressed = false;
  std::shared_ptr<void> data;     // the owner's item, freed with the row
  uint32_t textColor = TREELIST_WINDOW_TEXT;
};

class TREELIST_TREE {
 public:
  struct NODE;
  using HTREEITEM = NODE*;

  // Insertion places.
  static HTREEITEM const TVI_FIRST;
  static HTREEITEM const TVI_LAST;

  struct COLUMN {
    std::string title;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    int width = 0;
  };

  TREELIST_TREE();
  ~TREELIST_TREE();
  TREELIST_TREE(const TREELIST_TREE&) = delete;
  TREELIST_TREE& operator=(const TREELIST_TREE&) = delete;

  // Notifications: selection changed (old focus row, new focus row,
  // action), a row expanded or collapsed by the user (row, action), a right
  // click and a double click on a row.
  std::function<void(HTREEITEM, HTREEITEM, int)> onSelChanged;
  std::function<void(HTREEITEM, int)> onItemExpanded;
  std::function<void(HTREEITEM)> onRClick;
  std::function<void(HTREEITEM)> onDblClk;

  // Columns.
  int InsertColumn(int index, const std::string& title, int alignment, int width);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int GetColumnWidth(int index) const;
  int GetColumnAlignment(int index) const;
  const COLUMN* GetColumn(int index) const;
  int GetSortImage(int column) const;  // 0 ascending, 1 descending, -1 none

  // Rows.
  HTREEITEM InsertItem(const std::string& text, int image, int selectedImage,
                       HTREEITEM parent = nullptr, HTREEITEM after = TVI_LAST);
  void SetItemText(HTREEITEM item, int column, const std::string& text);
  std::string GetItemText(HTREEITEM item, int column) const;
  void SetItemData(HTREEITEM item, std::shared_ptr<void> data);
  void* GetItemData(HTREEITEM item) const;
  template <class T>
  T* GetItemDataAs(HTREEITEM item) const { return static_cast<T*>(GetItemData(item)); }
  int SetItemColor(HTREEITEM item, uint32_t color, bool repaint);
  uint32_t GetItemColor(HTREEITEM item) const;
  void SetItemButton(HTREEITEM item, bool flag);
  bool GetItemButton(HTREEITEM item) const;
  void SetItemButtonPressed(HTREEITEM item, bool pressed);
  const TREELIST_ITEM* GetItemRecord(HTREEITEM item) const;
  void SetItemImage(HTREEITEM item, int image, int selectedImage);
  int GetItemImage(HTREEITEM item) const;
  // Deletes the row (and whatever rows are still below it), choosing the
  // next selected row first.
  void DeleteItem(HTREEITEM item);
  void DeleteAllItems();
  void SetItemState(HTREEITEM item, uint32_t state, uint32_t mask);
  uint32_t GetItemState(HTREEITEM item, uint32_t mask) const;
  bool IsSelected(HTREEITEM item) const { return GetItemState(item, TVIS_SELECTED) != 0; }

  // The tree's own walks.
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  bool ItemHasChildren(HTREEITEM item) const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  HTREEITEM GetLastVisibleItem() const;
  bool Expand(HTREEITEM item, int action);
  bool IsExpanded(HTREEITEM item) const { return GetItemState(item, TVIS_EXPANDED) != 0; }
  int GetCount() const { return count_; }

  // Selection.
  HTREEITEM GetNextTreeItem(HTREEITEM item) const;
  HTREEITEM GetFirstSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
  void SelectSingleItem(HTREEITEM item);
  void SetFocusItem(HTREEITEM item) { focus_ = item; }
  HTREEITEM GetFocusItem() const { return focus_; }
  HTREEITEM GetAnchorItem() const { return anchor_; }
  int SelectRange(HTREEITEM anchor, HTREEITEM target, int state, bool adding);

  // Mouse and keys as the window reports them. A left press on a row
  // (not on its button or expand button), a press on its expand button or
  // icon, a double click, a right press; keys return whether the control
  // consumed them.
  void OnLButtonDown(HTREEITEM item, int keys);
  void OnExpandButton(HTREEITEM item);
  void OnLButtonDblClk(HTREEITEM item);
  void OnRButtonDown(HTREEITEM item);
  bool OnKeyDown(TREELIST_KEY key, int keys);
  // Rows in view, for Page Up and Page Down.
  void SetVisibleCount(int count) { visibleCount_ = count < 1 ? 1 : count; }

  // Sorting: a click on a column's title, and sorting itself.
  void OnHeaderClick(int column);
  void SortItems(int column, bool ascending);
  // -1, 0 or 1: texts with one prefix before their first digits compare by
  // the digits' values, others as text without regard to case.
  static int CompareItems(const std::string& a, const std::string& b, bool ascending);

 private:
  std::vector<std::unique_ptr<NODE>>& ChildrenOf(HTREEITEM parent);
  const std::vector<std::unique_ptr<NODE>>& ChildrenOf(HTREEITEM parent) const;
  size_t IndexOf(HTREEITEM item) const;
  bool IsInside(HTREEITEM item, HTREEITEM top) const;
  HTREEITEM NextVisibleAfterSubtree(HTREEITEM item) const;
  void Forget(HTREEITEM item);
  void SortChildren(std::vector<std::unique_ptr<NODE>>& list, int column, bool ascending);
  void ControlToggle(HTREEITEM item);
  HTREEITEM FirstItem() const { return GetRootItem(); }
  void SelChanged(HTREEITEM oldItem, HTREEITEM newItem, int action);
  void Expanded(HTREEITEM item, int action);

  std::vector<COLUMN> columns_;
  std::map<int, int> sortImages_;
  std::vector<std::unique_ptr<NODE>> roots_;
  HTREEITEM focus_ = nullptr;
  HTREEITEM anchor_ = nullptr;
  int visibleCount_ = 10;
  int count_ = 0;
};

using HTREEITEM = TREELIST_TREE::HTREEITEM;

}  // namespace cvt
