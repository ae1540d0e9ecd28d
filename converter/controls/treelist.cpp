/*
 * Holds a tree of rows with a text for each column, and turns mouse and key input into changes of
 * selection, focus and open branches. Each row is owned by its parent's child list or by the list
 * of top-level rows, and handles are plain pointers to rows that end with the row's deletion. The
 * input handlers share the state bits of the rows with the anchor, where a range starts, and the
 * focus, the current row. They change these first and then report through the callbacks, which may
 * be unset.
 */
#include "converter/controls/treelist.h"

#include <algorithm>

namespace cvt {

// The parent pointer does not own and is null for a top-level row. Children are held by pointer,
// so a row keeps its address, and its handle stays valid, while the list grows or is sorted.
struct TREELIST_TREE::NODE {
  NODE* parent = nullptr;
  std::vector<std::unique_ptr<NODE>> children;
  std::unique_ptr<TREELIST_ITEM> record;
  int image = 0;
  int selectedImage = 0;
  uint32_t state = 0;
};

namespace {
// Only the addresses of these two nodes matter: they are the special handles for the first and
// last position, and they are never linked into a tree.
TREELIST_TREE::NODE firstMark;
TREELIST_TREE::NODE lastMark;

// Folds ASCII letters only; other bytes, such as those of accented letters in UTF-8, are compared
// as they are.
unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With one text a prefix of the other, the shorter comes first: "Font" before "Fonts".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two runs of digits by value without overflowing: leading zeros
// dropped, then the longer run is larger.
int CompareNumbers(const std::string& a, const std::string& b) {
  // A run of zeros and an empty run both become empty and so compare equal. "007" becomes "7" and
  // sorts before "10" because it has fewer digits left.
  size_t i = a.find_first_not_of('0');
  size_t j = b.find_first_not_of('0');
  std::string x = i == std::string::npos ? std::string() : a.substr(i);
  std::string y = j == std::string::npos ? std::string() : b.substr(j);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

TREELIST_TREE::HTREEITEM const TREELIST_TREE::TVI_FIRST = &firstMark;
TREELIST_TREE::HTREEITEM const TREELIST_TREE::TVI_LAST = &lastMark;

TREELIST_TREE::TREELIST_TREE() = default;
TREELIST_TREE::~TREELIST_TREE() = default;

// A negative index is refused with -1, while one past the end is moved to the end, so the returned
// index can differ from the one passed in.
int TREELIST_TREE::InsertColumn(int index, const std::string& title, int alignment, int width) {
  if (index < 0) return -1;
  if (index > GetColumnCount()) index = GetColumnCount();
  COLUMN c;
  c.title = title;
  c.alignment = (alignment == 1 || alignment == 2) ? alignment : 0;
  c.width = width == -1 ? 0 : width;
  bool first = columns_.empty();
  columns_.insert(columns_.begin() + index, c);
  // The sort arrows follow their columns.
  std::map<int, int> moved;
  // Arrows at or after the new column move up by one: inserting at 0 moves an arrow on column 0 to
  // column 1. A second map is filled so that a moved key cannot overwrite one not yet visited.
  for (const auto& e : sortImages_) moved[e.first >= index ? e.first + 1 : e.first] = e.second;
  sortImages_ = moved;
  // The very first column starts with arrow 0, the ascending one, although nothing has been sorted
  // yet.
  if (first) sortImages_[index] = 0;
  return index;
}

int TREELIST_TREE::GetColumnWidth(int index) const {
  const COLUMN* c = GetColumn(index);
  return c ? c->width : 0;
}

int TREELIST_TREE::GetColumnAlignment(int index) const {
  const COLUMN* c = GetColumn(index);
  return c ? c->alignment : 0;
}

const TREELIST_TREE::COLUMN* TREELIST_TREE::GetColumn(int index) const {
  if (index < 0 || index >= GetColumnCount()) return nullptr;
  return &columns_[static_cast<size_t>(index)];
}

// Returns -1 for a column without an arrow, which OnHeaderClick relies on to sort ascending at the
// first click.
int TREELIST_TREE::GetSortImage(int column) const {
  auto it = sortImages_.find(column);
  return it == sortImages_.end() ? -1 : it->second;
}

// A null parent stands for the top level, so callers handle top-level rows and children with the
// same code.
std::vector<std::unique_ptr<TREELIST_TREE::NODE>>& TREELIST_TREE::ChildrenOf(HTREEITEM parent) {
  return parent ? parent->children : roots_;
}

const std::vector<std::unique_ptr<TREELIST_TREE::NODE>>& TREELIST_TREE::ChildrenOf(
    HTREEITEM parent) const {
  return parent ? parent->children : roots_;
}

// Searches the siblings one by one, so the cost grows with their number. A row that is not found
// gives the list's size, which callers must check before using it as a position.
size_t TREELIST_TREE::IndexOf(HTREEITEM item) const {
  const auto& list = ChildrenOf(item->parent);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item) return i;
  return list.size();
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::InsertItem(const std::string& text, int image,
                                                   int selectedImage, HTREEITEM parent,
                                                   HTREEITEM after) {
  // The position marks are not real rows, so as a parent they mean the top level.
  if (parent == TVI_FIRST || parent == TVI_LAST) parent = nullptr;
  auto node = std::make_unique<NODE>();
  node->parent = parent;
  node->record = std::make_unique<TREELIST_ITEM>();
  node->record->text.push_back(text);
  node->image = image;
  node->selectedImage = selectedImage;
  // The handle is taken now because node is empty once it has been moved into the list.
  HTREEITEM result = node.get();
  auto& list = ChildrenOf(parent);
  if (after == TVI_FIRST) {
    list.insert(list.begin(), std::move(node));
  } else if (after == TVI_LAST || after == nullptr || after->parent != parent) {
    // A null after, or one that belongs to another parent, puts the row last instead of failing.
    list.push_back(std::move(node));
  } else {
    size_t at = IndexOf(after);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, list.size())),
                std::move(node));
  }
  ++count_;
  return result;
}

void TREELIST_TREE::SetItemText(HTREEITEM item, int column, const std::string& text) {
  if (!item || !item->record || column < 0) return;
  auto& texts = item->record->text;
  // Columns skipped over get empty texts: setting column 3 of a row with one text leaves four. The
  // number is not checked against the columns that exist.
  if (texts.size() <= static_cast<size_t>(column)) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = text;
}

std::string TREELIST_TREE::GetItemText(HTREEITEM item, int column) const {
  if (!item || !item->record || column < 0) return std::string();
  const auto& texts = item->record->text;
  return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)]
                                                    : std::string();
}

// The row keeps a share of the data, given up when other data is set or the row is deleted.
// GetItemData hands out a bare pointer that does not prolong its life.
void TREELIST_TREE::SetItemData(HTREEITEM item, std::shared_ptr<void> data) {
  if (!item || !item->record) return;
  item->record->data = std::move(data);
}

void* TREELIST_TREE::GetItemData(HTREEITEM item) const {
  if (!item || !item->record) return nullptr;
  return item->record->data.get();
}

// Returns 1 when the colour was set and 0 for a null row; the last argument has no effect.
int TREELIST_TREE::SetItemColor(HTREEITEM item, uint32_t color, bool /*repaint*/) {
  if (!item || !item->record) return 0;
  item->record->textColor = color;
  return 1;
}

uint32_t TREELIST_TREE::GetItemColor(HTREEITEM item) const {
  return item && item->record ? item->record->textColor : TREELIST_WINDOW_TEXT;
}

void TREELIST_TREE::SetItemButton(HTREEITEM item, bool flag) {
  if (item && item->record) item->record->hasButton = flag;
}

bool TREELIST_TREE::GetItemButton(HTREEITEM item) const {
  return item && item->record && item->record->hasButton;
}

void TREELIST_TREE::SetItemButtonPressed(HTREEITEM item, bool pressed) {
  if (item && item->record) item->record->buttonPressed = pressed;
}

// The record still belongs to the row, so the pointer must not be used after the row is deleted.
const TREELIST_ITEM* TREELIST_TREE::GetItemRecord(HTREEITEM item) const {
  return item ? item->record.get() : nullptr;
}

void TREELIST_TREE::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!item) return;
  item->image = image;
  item->selectedImage = selectedImage;
}

int TREELIST_TREE::GetItemImage(HTREEITEM item) const { return item ? item->image : -1; }

void TREELIST_TREE::SetItemState(HTREEITEM item, uint32_t state, uint32_t mask) {
  if (!item) return;
  // Only bits in mask change: state 0 with mask TVIS_SELECTED deselects the row and leaves its
  // expanded bit alone.
  item->state = (item->state & ~mask) | (state & mask);
}

uint32_t TREELIST_TREE::GetItemState(HTREEITEM item, uint32_t mask) const {
  return item ? (item->state & mask) : 0;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetRootItem() const {
  return roots_.empty() ? nullptr : roots_.front().get();
}

// A null item gives the first top-level row, as ChildrenOf takes null for the top level.
TREELIST_TREE::HTREEITEM TREELIST_TREE::GetChildItem(HTREEITEM item) const {
  const auto& list = ChildrenOf(item);
  return list.empty() ? nullptr : list.front().get();
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetNextSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  const auto& list = ChildrenOf(item->parent);
  size_t i = IndexOf(item);
  return i + 1 < list.size() ? list[i + 1].get() : nullptr;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetPrevSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  const auto& list = ChildrenOf(item->parent);
  size_t i = IndexOf(item);
  return i > 0 && i < list.size() ? list[i - 1].get() : nullptr;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetParentItem(HTREEITEM item) const {
  return item ? item->parent : nullptr;
}

bool TREELIST_TREE::ItemHasChildren(HTREEITEM item) const {
  return item && !item->children.empty();
}

// Goes into an open row's children first, and otherwise past the whole subtree. Whether the row's
// own ancestors are open is not checked, so the caller should start from a row that is showing.
TREELIST_TREE::HTREEITEM TREELIST_TREE::GetNextVisibleItem(HTREEITEM item) const {
  if (!item) return nullptr;
  if (IsExpanded(item) && !item->children.empty()) return item->children.front().get();
  return NextVisibleAfterSubtree(item);
}

// Climbs until some ancestor has a next sibling. With A holding only B, and C after A, the search
// from B finds no sibling, climbs to A and returns C; from C it returns null.
TREELIST_TREE::HTREEITEM TREELIST_TREE::NextVisibleAfterSubtree(HTREEITEM item) const {
  for (HTREEITEM p = item; p; p = p->parent) {
    if (HTREEITEM s = GetNextSiblingItem(p)) return s;
  }
  return nullptr;
}

// The row shown just above is the last open descendant of the previous sibling, or the parent when
// there is no previous sibling.
TREELIST_TREE::HTREEITEM TREELIST_TREE::GetPrevVisibleItem(HTREEITEM item) const {
  if (!item) return nullptr;
  HTREEITEM p = GetPrevSiblingItem(item);
  if (!p) return item->parent;
  while (IsExpanded(p) && !p->children.empty()) p = p->children.back().get();
  return p;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetLastVisibleItem() const {
  if (roots_.empty()) return nullptr;
  HTREEITEM p = roots_.back().get();
  while (IsExpanded(p) && !p->children.empty()) p = p->children.back().get();
  return p;
}

// Changes only the state bits and calls no callback; a handler that wants to report the change
// calls Expanded afterwards. Children are not required, so a row without any can be marked open.
// An unknown action changes nothing and returns false.
bool TREELIST_TREE::Expand(HTREEITEM item, int action) {
  if (!item) return false;
  bool open = IsExpanded(item);
  if (action == TVE_TOGGLE) action = open ? TVE_COLLAPSE : TVE_EXPAND;
  if (action == TVE_EXPAND) {
    item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else if (action == TVE_COLLAPSE) {
    item->state &= ~TVIS_EXPANDED;
  } else {
    return false;
  }
  return true;
}

// A row counts as inside itself, and a null item is inside nothing, so an unset anchor or focus
// can be passed directly.
bool TREELIST_TREE::IsInside(HTREEITEM item, HTREEITEM top) const {
  for (HTREEITEM p = item; p; p = p->parent)
    if (p == top) return true;
  return false;
}

void TREELIST_TREE::SelChanged(HTREEITEM oldItem, HTREEITEM newItem, int action) {
  if (onSelChanged) onSelChanged(oldItem, newItem, action);
}

void TREELIST_TREE::Expanded(HTREEITEM item, int action) {
  if (onItemExpanded) onItemExpanded(item, action);
}

// Finds a successor for the selection, anchor and focus, reports it, and only then removes the row
// with its subtree. The order matters: the search starts from the row's place in the tree, and the
// callback receives the old focus, which may lie in the subtree, while it still exists.
void TREELIST_TREE::DeleteItem(HTREEITEM item) {
  if (!item || !item->record) return;
  auto selectedOther = [&]() {
    for (HTREEITEM p = GetFirstSelectedItem(); p; p = GetNextSelectedItem(p))
      if (!IsInside(p, item)) return p;
    return static_cast<HTREEITEM>(nullptr);
  };
  HTREEITEM oldFocus = focus_;
  // No other selected row was found outside the subtree, so a neighbour takes over: the next
  // visible row after it, else the one before. Deleting the only row leaves none, and anchor and
  // focus become null.
  if (IsSelected(item) && !selectedOther()) {
    HTREEITEM r = NextVisibleAfterSubtree(item);
    if (!r) r = GetPrevVisibleItem(item);
    if (r) SetItemState(r, TVIS_SELECTED, TVIS_SELECTED);
    anchor_ = r;
    focus_ = r;
    SelChanged(oldFocus, r, TVC_UNKNOWN);
  } else {
    HTREEITEM r = nullptr;
    // Prefers a selected row further on, then one found from the start, then a neighbour. Nothing
    // gets selected in this branch; the row found only replaces an anchor or focus that would
    // vanish.
    for (HTREEITEM p = GetNextSelectedItem(item); p && !r; p = GetNextSelectedItem(p))
      if (!IsInside(p, item)) r = p;
    if (!r) r = selectedOther();
    if (!r) r = NextVisibleAfterSubtree(item);
    if (!r) r = GetPrevVisibleItem(item);
    if (r) {
      if (IsInside(anchor_, item)) anchor_ = r;
      if (IsInside(focus_, item)) focus_ = r;
    }
    SelChanged(oldFocus, r, TVC_UNKNOWN);
  }
  // Forget walks the children to count them, so it must run before erase destroys them.
  Forget(item);
  auto& list = ChildrenOf(item->parent);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(IndexOf(item)));
}

// Drops the anchor and focus roles held inside a subtree about to go, and
// counts its rows out.
void TREELIST_TREE::Forget(HTREEITEM item) {
  if (IsInside(anchor_, item)) anchor_ = nullptr;
  if (IsInside(focus_, item)) focus_ = nullptr;
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
  std::vector<HTREEITEM> stack{item};
  while (!stack.empty()) {
    HTREEITEM p = stack.back();
    stack.pop_back();
    --count_;
    for (auto& c : p->children) stack.push_back(c.get());
  }
}

// Calls no callback, and leaves the columns and their sort arrows in place.
void TREELIST_TREE::DeleteAllItems() {
  roots_.clear();
  focus_ = anchor_ = nullptr;
  count_ = 0;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetNextTreeItem(HTREEITEM item) const {
  if (!item) return nullptr;
  if (HTREEITEM c = GetChildItem(item)) return c;
  if (HTREEITEM s = GetNextSiblingItem(item)) return s;
  if (item->parent) return GetNextSiblingItem(item->parent);
  return nullptr;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetFirstSelectedItem() const {
  for (HTREEITEM p = FirstItem(); p; p = GetNextTreeItem(p))
    if (IsSelected(p)) return p;
  return nullptr;
}

TREELIST_TREE::HTREEITEM TREELIST_TREE::GetNextSelectedItem(HTREEITEM item) const {
  if (!item) return nullptr;
  for (HTREEITEM p = GetNextTreeItem(item); p; p = GetNextTreeItem(p))
    if (IsSelected(p)) return p;
  return nullptr;
}

// Passing null clears the selection along with anchor and focus. No callback is called here, so
// handlers report the change themselves, with the old focus saved before this call overwrites it.
void TREELIST_TREE::SelectSingleItem(HTREEITEM item) {
  for (HTREEITEM p = FirstItem(); p; p = GetNextTreeItem(p))
    if (p != item) SetItemState(p, 0, TVIS_SELECTED);
  // Rows deeper than the walk reaches are cleared too.
  std::vector<HTREEITEM> stack;
  for (auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    HTREEITEM p = stack.back();
    stack.pop_back();
    if (p != item) p->state &= ~TVIS_SELECTED;
    for (auto& c : p->children) stack.push_back(c.get());
  }
  if (item) SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
  anchor_ = item;
  focus_ = item;
}

// Makes one pass in which whichever end comes first opens the range and the other closes it, so
// the target may lie above the anchor. With top-level rows A, B, C and D, anchor C and target A,
// state 1 and adding false, A to C are selected and D is cleared. With adding true, rows outside
// the range keep their state.
int TREELIST_TREE::SelectRange(HTREEITEM anchor, HTREEITEM target, int state, bool adding) {
  bool inside = false;
  bool found = false;
  for (HTREEITEM p = FirstItem(); p; p = GetNextTreeItem(p)) {
    bool end = (p == anchor || p == target);
    if (!inside && end) {
      found = true;
      inside = true;
      SetItemState(p, state ? TVIS_SELECTED : 0, TVIS_SELECTED);
      // One row is both ends, so the range closes at once; without adding, the pass goes on to
      // clear the rows after it.
      if (anchor == target) {
        inside = false;
        if (adding) break;
        continue;
      }
      continue;
    }
    if (inside) {
      SetItemState(p, state ? TVIS_SELECTED : 0, TVIS_SELECTED);
      if (end) {
        inside = false;
        if (adding) break;
      }
      continue;
    }
    if (!adding) SetItemState(p, 0, TVIS_SELECTED);
  }
  if (!found) return 0;
  // The target ends up selected even with state 0, where the rest of the range has been cleared.
  SetItemState(target, TVIS_SELECTED, TVIS_SELECTED);
  return 1;
}

// The last selected row stays selected under Ctrl.
void TREELIST_TREE::ControlToggle(HTREEITEM item) {
  if (!IsSelected(item)) {
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    return;
  }
  // The row is cleared only once another selected row turns up. With A and B selected, Ctrl on A
  // clears A; with A alone, the loop ends and A stays selected.
  for (HTREEITEM p = GetFirstSelectedItem(); p; p = GetNextSelectedItem(p)) {
    if (p != item) {
      SetItemState(item, 0, TVIS_SELECTED);
      return;
    }
  }
}

void TREELIST_TREE::OnLButtonDown(HTREEITEM item, int keys) {
  if (!item) return;
  bool control = (keys & TREELIST_CONTROL) != 0;
  bool shift = (keys & TREELIST_SHIFT) != 0;
  // Saved first because SelectSingleItem changes focus_, and the callback needs the earlier value.
  HTREEITEM oldFocus = focus_;
  if (control && shift) {
    if (anchor_) {
      // The range takes over the anchor's own state, so starting from a deselected anchor removes
      // rows from the selection instead of adding them.
      SelectRange(anchor_, item, IsSelected(anchor_) ? 1 : 0, true);
    } else {
      SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
      anchor_ = item;
    }
  } else if (control) {
    ControlToggle(item);
    anchor_ = item;
  } else if (shift) {
    if (anchor_) {
      // The anchor stays where it is, so a further Shift click draws a new range from the same
      // row.
      SelectRange(anchor_, item, 1, false);
    } else {
      SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
      anchor_ = item;
    }
  } else {
    SelectSingleItem(item);
  }
  focus_ = item;
  SelChanged(oldFocus, item, TVC_BYMOUSE);
}

void TREELIST_TREE::OnExpandButton(HTREEITEM item) {
  if (!item) return;
  // Expand sets this bit again when opening, so it stays cleared only when the button closes the
  // row.
  item->state &= ~TVIS_EXPANDEDONCE;
  int action = IsExpanded(item) ? TVE_COLLAPSE : TVE_EXPAND;
  Expand(item, action);
  Expanded(item, action);
}

void TREELIST_TREE::OnLButtonDblClk(HTREEITEM item) {
  if (!item) return;
  SelectSingleItem(item);
  if (onDblClk) onDblClk(item);
}

void TREELIST_TREE::OnRButtonDown(HTREEITEM item) {
  if (!item) return;
  // A right click inside a selection leaves it whole, so the onRClick handler can work on all the
  // selected rows.
  if (!IsSelected(item)) {
    HTREEITEM oldFocus = focus_;
    SelectSingleItem(item);
    SelChanged(oldFocus, item, TVC_BYMOUSE);
  }
  if (onRClick) onRClick(item);
}

// Returns false only for keys it does not handle; true means the key was used up, even when
// nothing moved.
bool TREELIST_TREE::OnKeyDown(TREELIST_KEY key, int keys) {
  bool control = (keys & TREELIST_CONTROL) != 0;
  bool shift = (keys & TREELIST_SHIFT) != 0;
  if (key == TREELIST_KEY::Other) return false;
  if (key == TREELIST_KEY::NumAdd || key == TREELIST_KEY::NumMultiply ||
      key == TREELIST_KEY::NumSubtract) {
    int action = key == TREELIST_KEY::NumSubtract ? TVE_COLLAPSE : TVE_EXPAND;
    // Opening and closing rows during the walk does not disturb it, since GetNextTreeItem does not
    // look at the expanded bit.
    for (HTREEITEM p = GetFirstSelectedItem(); p; p = GetNextSelectedItem(p))
      if (ItemHasChildren(p)) Expand(p, action);
    return true;
  }
  if (roots_.empty()) return true;
  // Without an anchor, movement starts from the focus or else the first row and the key is then
  // carried out as usual, so Down in a fresh tree goes to the second visible row.
  if (!anchor_) {
    HTREEITEM start = focus_ ? focus_ : FirstItem();
    anchor_ = start;
    focus_ = start;
  }
  if (!focus_) focus_ = anchor_;
  if (key == TREELIST_KEY::Space) {
    if (control) {
      ControlToggle(focus_);
      anchor_ = focus_;
    } else {
      SelectSingleItem(focus_);
    }
    SelChanged(focus_, focus_, TVC_BYKEYBOARD);
    return true;
  }
  HTREEITEM target = nullptr;
  switch (key) {
    case TREELIST_KEY::PageUp:
    case TREELIST_KEY::PageDown: {
      target = focus_;
      // Moves one row less than fits on a page, 9 for 10 visible rows, and stops early at either
      // end of the tree.
      for (int i = 0; i < visibleCount_ - 1; ++i) {
        HTREEITEM n = key == TREELIST_KEY::PageUp ? GetPrevVisibleItem(target)
                                                   : GetNextVisibleItem(target);
        if (!n) break;
        target = n;
      }
      break;
    }
    case TREELIST_KEY::Home: target = FirstItem(); break;
    case TREELIST_KEY::End: target = GetLastVisibleItem(); break;
    case TREELIST_KEY::Up: target = GetPrevVisibleItem(focus_); break;
    case TREELIST_KEY::Down: target = GetNextVisibleItem(focus_); break;
    case TREELIST_KEY::Left:
      // An open row is closed and the focus stays on it; only a closed or childless row lets Left
      // move up.
      if (ItemHasChildren(focus_) && IsExpanded(focus_)) {
        Expand(focus_, TVE_COLLAPSE);
        Expanded(focus_, TVE_COLLAPSE);
        target = focus_;
      } else {
        target = GetPrevVisibleItem(focus_);
      }
      break;
    case TREELIST_KEY::Right:
      // The reverse of Left: a closed row with children opens first, and the next press moves on
      // to its first child.
      if (ItemHasChildren(focus_) && !IsExpanded(focus_)) {
        Expand(focus_, TVE_EXPAND);
        Expanded(focus_, TVE_EXPAND);
        target = focus_;
      } else {
        target = GetNextVisibleItem(focus_);
      }
      break;
    default: break;
  }
  if (!target) return true;  // at an end nothing moves
  HTREEITEM oldFocus = focus_;
  if (shift) {
    // Only the focus moves with the target, so repeated Shift and arrow keys grow or shrink the
    // range around a fixed anchor.
    SelectRange(anchor_, target, 1, false);
    focus_ = target;
  } else if (control) {
    // Ctrl moves focus and anchor without changing which rows are selected; Ctrl with Space then
    // toggles the row reached.
    focus_ = target;
    anchor_ = target;
  } else {
    SelectSingleItem(target);
  }
  SelChanged(oldFocus, focus_, TVC_BYKEYBOARD);
  return true;
}

// Splits each text into what precedes its first digit and that first run of digits. "Font2" and
// "Font10" share "Font", so 2 against 10 decides and "Font2" comes first, where plain text order
// would put "Font10" first.
int TREELIST_TREE::CompareItems(const std::string& a, const std::string& b, bool ascending) {
  auto split = [](const std::string& s, std::string& prefix, std::string& number) {
    size_t i = 0;
    while (i < s.size() && !IsDigit(s[i])) ++i;
    prefix = s.substr(0, i);
    size_t j = i;
    while (j < s.size() && IsDigit(s[j])) ++j;
    number = s.substr(i, j - i);
  };
  std::string pa, na, pb, nb;
  split(a, pa, na);
  split(b, pb, nb);
  int result = 0;
  int byValue = CompareNumbers(na, nb);
  // Numbers of equal value leave the decision to the whole text: "Font02" and "Font2" are both 2,
  // and '0' puts "Font02" first. A missing number counts as zero, so "Font" comes before "Font1".
  if ((!na.empty() || !nb.empty()) && pa == pb && byValue != 0) {
    result = byValue;
  } else {
    result = CompareNoCase(a, b);
  }
  return ascending ? result : -result;
}

// Sorts one list and then each child list on its own, so rows stay under their parent. Only the
// owning pointers move, which keeps handles, anchor and focus valid, and rows that compare equal
// keep their order. A row without a text in the column sorts as an empty text.
void TREELIST_TREE::SortChildren(std::vector<std::unique_ptr<NODE>>& list, int column,
                                 bool ascending) {
  std::stable_sort(list.begin(), list.end(),
                   [&](const std::unique_ptr<NODE>& x, const std::unique_ptr<NODE>& y) {
                     return CompareItems(GetItemText(x.get(), column),
                                         GetItemText(y.get(), column), ascending) < 0;
                   });
  for (auto& n : list)
    if (!n->children.empty()) SortChildren(n->children, column, ascending);
}

void TREELIST_TREE::SortItems(int column, bool ascending) {
  SortChildren(roots_, column, ascending);
}

void TREELIST_TREE::OnHeaderClick(int column) {
  if (column != 0 && column != 1) return;
  // Arrow 0 means sorted ascending and 1 descending. A column without an arrow (-1) sorts
  // ascending and gets 0, the next click sorts descending and gets 1, and the one after that
  // ascends again.
  bool ascending = GetSortImage(column) != 0;
  // Only the column sorted last shows an arrow, so a column returned to later starts ascending
  // again.
  sortImages_.clear();
  sortImages_[column] = ascending ? 0 : 1;
  SortItems(column, ascending);
}

}  // namespace cvt
