// The tree-list model: cell texts, selection rules of clicks and keys,
// deleting with the next selected row, the tree walk and sorting.
#include "converter/controls/treelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cvt;

namespace {

// A tree of two groups with children:
//   A (a1, a2), B (b1), C
struct Fixture {
  TREELIST_TREE tree;
  HTREEITEM A, a1, a2, B, b1, C;
  // Each entry reads "old>new:action", with "-" for no row. The tests compare these strings whole,
  // so a changed row, a changed action number or an extra call shows up as a failure.
  std::vector<std::string> log;
  Fixture() {
    A = tree.InsertItem("A", 0, 0);
    a1 = tree.InsertItem("a1", 1, 1, A);
    a2 = tree.InsertItem("a2", 1, 1, A);
    B = tree.InsertItem("B", 0, 0);
    b1 = tree.InsertItem("b1", 1, 1, B);
    C = tree.InsertItem("C", 0, 0);
    tree.Expand(A, TVE_EXPAND);
    tree.Expand(B, TVE_EXPAND);
    // Set after the rows are inserted and expanded, so the log starts empty whatever building the
    // tree reports. The callback holds this object's address: a copied Fixture would go on logging
    // into the first one.
    tree.onSelChanged = [this](HTREEITEM o, HTREEITEM n, int action) {
      log.push_back(Name(o) + ">" + Name(n) + ":" + std::to_string(action));
    };
  }
  // A null handle gives "-", which lets State and the log show a missing anchor, focus or old row.
  std::string Name(HTREEITEM h) const { return h ? tree.GetItemText(h, 0) : "-"; }
  // Returns the first row in walk order whose first column matches, so row names have to be
  // unique. Null means no such row, and the rule table relies on that to tell key names from row
  // names.
  HTREEITEM ByName(const std::string& n) const {
    for (HTREEITEM p = tree.GetRootItem(); p; p = tree.GetNextTreeItem(p))
      if (tree.GetItemText(p, 0) == n) return p;
    return nullptr;
  }
  // The selected rows in tree order, then the anchor and the focus row.
  std::string State() const {
    // After clicking a1 and then ctrl-clicking C this gives "a1 C | C C": every selected name with
    // a space after it, a bar, the anchor, the focus. With nothing selected the text begins at the
    // bar.
    std::string s;
    for (HTREEITEM p = tree.GetFirstSelectedItem(); p; p = tree.GetNextSelectedItem(p))
      s += Name(p) + " ";
    return s + "| " + Name(tree.GetAnchorItem()) + " " + Name(tree.GetFocusItem());
  }
};

struct Step {
  std::string row;  // clicked row, or the key
  int keys;
};

// The expected text is the State() after the last step; the states in between are not compared.
struct RuleCase {
  const char* what;
  std::vector<Step> steps;
  const char* expected;
};

// An unknown string becomes Other, which OnKeyDown refuses by returning false. A misspelt row name
// in a step therefore fails its case instead of passing as a key that does nothing.
TREELIST_KEY KeyOf(const std::string& k) {
  if (k == "Space") return TREELIST_KEY::Space;
  if (k == "Up") return TREELIST_KEY::Up;
  if (k == "Down") return TREELIST_KEY::Down;
  if (k == "Home") return TREELIST_KEY::Home;
  if (k == "End") return TREELIST_KEY::End;
  if (k == "Left") return TREELIST_KEY::Left;
  if (k == "Right") return TREELIST_KEY::Right;
  if (k == "PageDown") return TREELIST_KEY::PageDown;
  if (k == "PageUp") return TREELIST_KEY::PageUp;
  return TREELIST_KEY::Other;
}

constexpr int S = TREELIST_SHIFT;
constexpr int K = TREELIST_CONTROL;

}  // namespace

TEST(TreeList, SelectionRules) {
  // The anchor and focus follow the clicked row even when the click deselects it: a1, ctrl C, ctrl
  // a1 ends as "C | a1 a1". A shift range keeps the anchor and moves only the focus: a2, shift b1
  // gives "a2 B b1 | a2 b1". In the case with the unselected anchor, the second ctrl-click on a2
  // deselects it, so ctrl-shift on b1 clears a2 to b1 and then selects b1 alone, leaving A and a1
  // from before.
  const std::vector<RuleCase> cases = {
      {"plain click", {{"a1", 0}}, "a1 | a1 a1"},
      {"plain click replaces", {{"a1", 0}, {"B", 0}}, "B | B B"},
      {"ctrl-click adds", {{"a1", 0}, {"C", K}}, "a1 C | C C"},
      {"ctrl-click keeps the only selected row", {{"a1", 0}, {"a1", K}}, "a1 | a1 a1"},
      {"ctrl-click drops one of two", {{"a1", 0}, {"C", K}, {"a1", K}}, "C | a1 a1"},
      {"shift range from the anchor", {{"a2", 0}, {"b1", S}}, "a2 B b1 | a2 b1"},
      {"shift range backwards clears outside", {{"C", 0}, {"a1", K}, {"B", 0}, {"A", S}},
       "A a1 a2 B | B A"},
      {"shift without anchor", {{"b1", S}}, "b1 | b1 b1"},
      {"ctrl-shift adds the range keeping others", {{"C", 0}, {"a1", K}, {"B", K | S}},
       "a1 a2 B C | a1 B"},
      {"ctrl-shift from an unselected anchor clears the range but selects the target",
       {{"A", 0}, {"a1", K}, {"a2", K}, {"a2", K}, {"b1", K | S}},
       "A a1 b1 | a2 b1"},
      {"down key", {{"a1", 0}, {"Down", 0}}, "a2 | a2 a2"},
      {"down key over a group", {{"a2", 0}, {"Down", 0}}, "B | B B"},
      {"up key at the top does nothing", {{"A", 0}, {"Up", 0}}, "A | A A"},
      {"shift-down twice", {{"a1", 0}, {"Down", S}, {"Down", S}}, "a1 a2 B | a1 B"},
      {"ctrl-down moves only the focus", {{"a1", 0}, {"Down", K}, {"Down", K}}, "a1 | B B"},
      {"ctrl-space toggles under the ctrl rule", {{"a1", 0}, {"Down", K}, {"Space", K}},
       "a1 a2 | a2 a2"},
      {"space selects only the focus row", {{"a1", 0}, {"Down", K}, {"Space", 0}},
       "a2 | a2 a2"},
      {"end key", {{"a1", 0}, {"End", 0}}, "C | C C"},
      {"shift-home", {{"B", 0}, {"Home", S}}, "A a1 a2 B | B A"},
      {"left collapses, then moves", {{"B", 0}, {"Left", 0}, {"Left", 0}}, "a2 | a2 a2"},
      {"page down stops at the end", {{"A", 0}, {"PageDown", 0}}, "C | C C"},
      {"keys without anchor start at the first row", {{"Down", 0}}, "a1 | a1 a1"},
  };
  for (const RuleCase& c : cases) {
    // A new tree for each case, since a left-over anchor or selection would change what the next
    // shift or ctrl step does.
    Fixture f;
    for (const Step& s : c.steps) {
      if (HTREEITEM h = f.ByName(s.row)) {
        f.tree.OnLButtonDown(h, s.keys);
      } else {
        // A key that changes nothing, such as Up on the top row, still has to count as handled.
        EXPECT_TRUE(f.tree.OnKeyDown(KeyOf(s.row), s.keys)) << c.what;
      }
    }
    EXPECT_EQ(f.State(), c.expected) << c.what;
  }
}

TEST(TreeList, NotificationsOfClicksKeysAndExpanding) {
  Fixture f;
  std::vector<std::string> expanded;
  f.tree.onItemExpanded = [&](HTREEITEM h, int action) {
    expanded.push_back(f.Name(h) + ":" + std::to_string(action));
  };
  int dbl = 0, rclick = 0;
  f.tree.onDblClk = [&](HTREEITEM) { ++dbl; };
  f.tree.onRClick = [&](HTREEITEM) { ++rclick; };
  // Action numbers in the log: 1 for a mouse selection, 2 for a key. The deleting test expects 0
  // for a selection moved by a deletion.
  f.tree.OnLButtonDown(f.a1, 0);
  f.tree.OnKeyDown(TREELIST_KEY::Down, 0);
  // The double click does move the selection, only silently: the next logged entry has C as its
  // old row.
  f.tree.OnLButtonDblClk(f.C);  // no selection-changed notification
  f.tree.OnRButtonDown(f.C);    // already selected: none either
  f.tree.OnRButtonDown(f.B);
  // The fixture left B expanded, so the button collapses it and reports action 1. The Right key
  // then expands it again and reports 2.
  f.tree.OnExpandButton(f.B);
  f.tree.OnKeyDown(TREELIST_KEY::Right, 0);  // expands B, target B itself
  // The first two literals have no comma between them and join into "->a1:1", so four entries are
  // expected, not five.
  EXPECT_EQ(f.log, (std::vector<std::string>{"-" ">a1:1", "a1>a2:2", "C>B:1", "B>B:2"}));
  EXPECT_EQ(expanded, (std::vector<std::string>{"B:1", "B:2"}));
  EXPECT_EQ(dbl, 1);
  // Both right clicks are reported, including the one on C that left the selection as it was.
  EXPECT_EQ(rclick, 2);
  EXPECT_TRUE(f.tree.IsExpanded(f.B));
  EXPECT_FALSE(f.tree.OnKeyDown(TREELIST_KEY::Other, 0));
  // Keypad minus collapses every selected row with children.
  f.tree.OnLButtonDown(f.A, K);
  // The ctrl-click on A added it to the selected B, so both groups collapse in one key press.
  f.tree.OnKeyDown(TREELIST_KEY::NumSubtract, 0);
  EXPECT_FALSE(f.tree.IsExpanded(f.A));
  EXPECT_FALSE(f.tree.IsExpanded(f.B));
  f.tree.OnKeyDown(TREELIST_KEY::NumAdd, 0);
  EXPECT_TRUE(f.tree.IsExpanded(f.A));
}

TEST(TreeList, DeletingChoosesTheNextSelectedRow) {
  {  // the only selected row: the next visible row
    Fixture f;
    f.tree.OnLButtonDown(f.a2, 0);
    f.tree.DeleteItem(f.a2);
    EXPECT_EQ(f.State(), "B | B B");
    // The old row's text is still read inside the callback, so the notification has to come while
    // a2 exists.
    EXPECT_EQ(f.log.back(), "a2>B:0");
  }
  {  // at the end: the previous visible row
    Fixture f;
    f.tree.OnLButtonDown(f.C, 0);
    f.tree.DeleteItem(f.C);
    // B is expanded, so the visible row before C is its child b1 and not B.
    EXPECT_EQ(f.State(), "b1 | b1 b1");
  }
  {  // one of two: the next selected row takes the roles
    Fixture f;
    f.tree.OnLButtonDown(f.a1, 0);
    f.tree.OnLButtonDown(f.C, K);
    f.tree.OnLButtonDown(f.a1, K);  // a1 deselected, anchor and focus
    // Only C is selected here while a1 holds the anchor and focus. Both must go to C, not to the
    // neighbour a2.
    f.tree.DeleteItem(f.a1);
    EXPECT_EQ(f.State(), "C | C C");
  }
  {  // an unselected row: the selection stays
    Fixture f;
    f.tree.OnLButtonDown(f.a1, 0);
    f.tree.DeleteItem(f.b1);
    EXPECT_EQ(f.State(), "a1 | a1 a1");
    EXPECT_EQ(f.tree.GetCount(), 5);
  }
  {  // the last row of all
    // A bare tree without callbacks: deleting its only row must work with nobody listening and
    // leave no selection or focus pointing at the freed row.
    TREELIST_TREE t;
    HTREEITEM x = t.InsertItem("x", 0, 0);
    t.OnLButtonDown(x, 0);
    t.DeleteItem(x);
    EXPECT_EQ(t.GetFirstSelectedItem(), nullptr);
    EXPECT_EQ(t.GetFocusItem(), nullptr);
    EXPECT_EQ(t.GetCount(), 0);
  }
  {  // a group with rows still below it goes whole, its data freed
    Fixture f;
    auto data = std::make_shared<int>(7);
    std::weak_ptr<int> watch = data;
    f.tree.SetItemData(f.a1, data);
    // Drops the test's own reference. From here the tree's reference alone keeps the number alive,
    // so the weak pointer expires only if deleting A also releases the data of its child a1.
    data.reset();
    EXPECT_EQ(*f.tree.GetItemDataAs<int>(f.a1), 7);
    f.tree.DeleteItem(f.A);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(f.tree.GetRootItem(), f.B);
    // Six rows less A, a1 and a2.
    EXPECT_EQ(f.tree.GetCount(), 3);
  }
}

TEST(TreeList, WalkTextsAndRecords) {
  Fixture f;
  std::string walk;
  for (HTREEITEM p = f.tree.GetRootItem(); p; p = f.tree.GetNextTreeItem(p))
    walk += f.Name(p) + " ";
  EXPECT_EQ(walk, "A a1 a2 B b1 C ");
  // Collapsed groups are still walked.
  f.tree.Expand(f.A, TVE_COLLAPSE);
  // With A collapsed the two steps differ: the tree walk enters the hidden child a1, the visible
  // walk goes on to B.
  EXPECT_EQ(f.tree.GetNextTreeItem(f.A), f.a1);
  EXPECT_EQ(f.tree.GetNextVisibleItem(f.A), f.B);
  // The walk covers two levels: below a last child it ends.
  HTREEITEM deep = f.tree.InsertItem("deep", 1, 1, f.b1);
  // C still follows at the top level, yet the walk does not climb two levels to reach it.
  EXPECT_EQ(f.tree.GetNextTreeItem(deep), nullptr);

  // Setting column 2 on a row that has only column 0 fills the gap, so column 1 reads as empty.
  // The check mark is kept as plain marker text in the cell.
  f.tree.SetItemText(f.C, 2, TREELIST_SET_CHECK);
  EXPECT_EQ(f.tree.GetItemText(f.C, 0), "C");
  EXPECT_EQ(f.tree.GetItemText(f.C, 1), "");
  EXPECT_EQ(f.tree.GetItemText(f.C, 2), "<<set_check>>");
  f.tree.SetItemText(f.B, 0, "");
  f.tree.SetItemText(f.B, 1, "x");
  // An emptied first cell keeps its place; otherwise "x" would slide into column 0.
  EXPECT_EQ(f.tree.GetItemRecord(f.B)->text, (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(f.tree.GetItemColor(f.C), TREELIST_WINDOW_TEXT);
  EXPECT_EQ(f.tree.SetItemColor(f.C, TREELIST_GRAY_TEXT, true), 1);
  EXPECT_EQ(f.tree.GetItemColor(f.C), TREELIST_GRAY_TEXT);
  EXPECT_FALSE(f.tree.GetItemButton(f.C));
  f.tree.SetItemButton(f.C, true);
  EXPECT_TRUE(f.tree.GetItemButton(f.C));
  // A null row is answered with 0 or null, where a real row gives 1.
  EXPECT_EQ(f.tree.SetItemColor(nullptr, 0, false), 0);
  EXPECT_EQ(f.tree.GetItemData(nullptr), nullptr);
}

TEST(TreeList, SortingIsNumberAware) {
  struct Case {
    const char* a;
    const char* b;
    int ascending;
  };
  // Equal prefixes let the number decide: 10 is above 9, and 010 counts as 10. The number also
  // decides before the text behind it, so "2a" comes before "10b". The last pair has 20 and 21
  // digits, more than 64 bits hold, so it fails if the digits are read into such an integer.
  const Case cases[] = {
      {"Font 10", "Font 9", 1},      {"Font 9", "Font 100", -1},
      {"Font 10", "Font 10", 0},     {"Arial", "Arial 2", -1},  // prefixes differ
      {"arial", "ARIAL", 0},         {"Font 010", "Font 9", 1},
      {"Font 2a", "Font 10b", -1},   {"b", "A", 1},
      {"Font 99999999999999999999", "Font 100000000000000000000", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TREELIST_TREE::CompareItems(c.a, c.b, true), c.ascending) << c.a << " / " << c.b;
    // Descending is the exact negation, and equal texts stay 0 both ways.
    EXPECT_EQ(TREELIST_TREE::CompareItems(c.a, c.b, false), -c.ascending) << c.a;
  }

  TREELIST_TREE t;
  t.InsertColumn(0, "Source file/resource", 0, 140);
  t.InsertColumn(1, "Family/font name", 0, 150);
  t.InsertColumn(2, "b", 2, 18);
  // Column 0 shows the ascending arrow (0) before anything is sorted; 1 is descending and -1 no
  // arrow.
  EXPECT_EQ(t.GetSortImage(0), 0);
  HTREEITEM g = t.InsertItem("Font 10", 0, 0);
  t.InsertItem("Font 9", 0, 0);
  t.InsertItem("Font 100", 0, 0);
  // Children given out of order under the first group show that both levels are sorted and that
  // children move with their parent.
  t.InsertItem("z 2", 1, 1, g);
  t.InsertItem("z 10", 1, 1, g);
  t.InsertItem("z 1", 1, 1, g);
  auto order = [&]() {
    std::string s;
    for (HTREEITEM p = t.GetRootItem(); p; p = t.GetNextTreeItem(p))
      s += t.GetItemText(p, 0) + ",";
    return s;
  };
  t.OnHeaderClick(0);  // column 0 shows ascending: sorts descending
  EXPECT_EQ(order(), "Font 100,Font 10,z 10,z 2,z 1,Font 9,");
  EXPECT_EQ(t.GetSortImage(0), 1);
  t.OnHeaderClick(0);
  EXPECT_EQ(order(), "Font 9,Font 10,z 1,z 2,z 10,Font 100,");
  EXPECT_EQ(t.GetSortImage(0), 0);
  t.OnHeaderClick(2);  // only columns 0 and 1 sort
  EXPECT_EQ(t.GetSortImage(0), 0);
  EXPECT_EQ(t.GetSortImage(2), -1);
  t.OnHeaderClick(1);  // no arrow yet: ascending; empty texts stay in order
  EXPECT_EQ(t.GetSortImage(0), -1);
  EXPECT_EQ(t.GetSortImage(1), 0);
  EXPECT_EQ(t.GetColumnAlignment(2), 2);
  EXPECT_EQ(t.GetColumnWidth(1), 150);
  // A column that does not exist has width 0.
  EXPECT_EQ(t.GetColumnWidth(7), 0);
}
