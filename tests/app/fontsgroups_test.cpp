// Texts of the Fonts panel's entries and the renumbering of a closing group.
#include "app/fontsgroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font.h"
#include "model/strings.h"

namespace {

TEST(FontsGroups, EntryTexts) {
  struct Case {
    const char* full;
    const char* font;
    const char* menu;
    const char* path;
    const char* group;
    const char* item;
  } cases[] = {
      {"DejaVu Sans Bold", "DejaVuSans-Bold", "DejaVu Sans", "/home/designer/fonts/DejaVuSans-Bold.ttf",
       "DejaVu Sans", "DejaVu Sans Bold [DejaVuSans-Bold.ttf]"},
      {nullptr, "NimbusSans-Regular", nullptr, "a b/c.d.t1", "NimbusSans-Regular",
       "NimbusSans-Regular [c.d.t1]"},
      {nullptr, nullptr, "Menu", "", "Menu", "Menu"},
      {"", "", "", nullptr, "---", "---"},
  };
  for (const Case& c : cases) {
    FONT f;
    SetString(&f.info.full_name, c.full);
    SetString(&f.info.font_name, c.font);
    SetString(&f.info.menu_name, c.menu);
    EXPECT_EQ(FontGroupText(f), c.group);
    EXPECT_EQ(FontItemText(f, c.path), c.item);
  }
}

TEST(FontsGroups, ClosingAGroupRenumbers) {
  // Open fonts a..g; the group holds b, d and e (in tree order e, b, d);
  // f is current.
  std::vector<std::string> open = {"a", "b", "c", "d", "e", "f", "g"};
  std::vector<std::string> closedNames;
  auto close = [&](int32 i) {
    closedNames.push_back(open.at(static_cast<size_t>(i)));
    open.erase(open.begin() + i);
    return true;
  };
  int32 current = CloseFontGroup({4, 1, 3}, 5, close);
  EXPECT_EQ(closedNames, (std::vector<std::string>{"e", "b", "d"}));
  EXPECT_EQ(open, (std::vector<std::string>{"a", "c", "f", "g"}));
  EXPECT_EQ(open.at(static_cast<size_t>(current)), "f");

  // A font that refuses to close (the user cancelled) shifts nothing.
  open = {"a", "b", "c", "d"};
  closedNames.clear();
  auto refuseB = [&](int32 i) {
    if (open.at(static_cast<size_t>(i)) == "b") return false;
    return close(i);
  };
  current = CloseFontGroup({1, 2, 3}, 0, refuseB);
  EXPECT_EQ(closedNames, (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(open, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(current, 0);
  // The current font after both closed fonts moves down by two.
  open = {"a", "b", "c", "d"};
  current = CloseFontGroup({0, 2}, 3, close);
  EXPECT_EQ(open, (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(current, 1);
}

}  // namespace
