// The action factory, the global list, parameter text and descriptions.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "actions/actions.h"

namespace {

std::unique_ptr<ACTION_BASE> Make(int id) { return std::unique_ptr<ACTION_BASE>(CreateAction(id, nullptr)); }

std::string Text(int id) { return Make(id)->FormatParameters(); }
std::string Desc(int id) { return Make(id)->Description(); }

TEST(ActionFactory, IdsNamesCategoriesAndPages) {
  EXPECT_EQ(CreateAction(35, nullptr), nullptr);
  EXPECT_EQ(CreateAction(-1, nullptr), nullptr);
  struct ROW {
    int id, category, page;
    const char* shortName;
  };
  const ROW rows[] = {{0, 0, 532, "Shift"},          {5, 1, 533, "Remove hints/guides"},
                      {7, 1, -1, "Convert to instructions"}, {14, 0, 561, "Reverse all"},
                      {18, 2, 534, "Set width"},     {20, 2, -1, "Center glyph"},
                      {22, 3, 536, "Bold/Outline"},  {25, 3, 541, "3D Extrusion"},
                      {30, 0, -1, "Make Master"},    {31, 0, 27284, "Optimize"},
                      {32, 1, -1, "Drop TT Hints"},  {33, 2, 27310, "Adjust metrics"},
                      {34, 0, 27368, "Blend"}};
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.id);
    auto a = Make(r.id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, r.id);
    EXPECT_EQ(a->category, r.category);
    EXPECT_EQ(a->pageId, r.page);
    EXPECT_EQ(a->shortName, r.shortName);
    EXPECT_FALSE(a->longName.empty());
  }
  EXPECT_STREQ(ActionCategoryName(1), "Hints and Guidelines");
}

TEST(ActionList, BuildSelectFree) {
  g_selectedAction = -1;
  BuildActionList();
  ASSERT_EQ(g_actionList.size(), 35u);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(g_actionList[i]->type, i);
  EXPECT_EQ(GetSelectedActionName(), "");
  g_selectedAction = 19;
  EXPECT_EQ(GetSelectedActionName(), "Set sidebearings");
  FreeActionList();
  EXPECT_EQ(g_actionList.size(), 0u);
  g_selectedAction = -1;
}

TEST(ActionText, DefaultsWriteTheirText) {
  const std::pair<int, const char*> rows[] = {
      {0, "0 0 0"},        {1, "1 0"},          {2, "0.80 1.00 1 0 1"}, {3, "15.00 1 0 0 0"},
      {4, "12.00 0 0"},    {5, "0007"},         {6, ""},                {14, "0000"},
      {18, "600 0 0"},     {19, "50 50 0 0 0 0 0 0"}, {21, "2 2"},     {22, "20 20 1 0 0"},
      {23, "10 10"},       {24, "50 -50 10"},   {25, "50 -50 10"},      {26, "0.523599 0.523599"},
      {27, "-400 1000 40 0 10"}, {28, "5 5"},   {29, "0 100 0"},        {31, "2 2"},
      {33, "0 0 0 0"},     {34, "50"}};
  for (const auto& r : rows) EXPECT_EQ(Text(r.first), r.second) << r.first;
  // Written in the C form whatever the process locale.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(Text(2), "0.80 1.00 1 0 1");
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(ActionText, DefaultDescriptions) {
  const std::pair<int, const char*> rows[] = {
      {0, "Shift (0, 0)"},
      {1, "Mirror [H]"},
      {2, "Scale (80.00, 100.00) HMZ"},
      {3, "Rotate (15.00\xB0 CW) Z"},
      {4, "Slant (12.00\xB0 R)Z"},
      {5, "Remove hints/guides [BL N]"},
      {6, "Autohint"},
      {14, "Reverse all [N]"},
      {18, "Set width (600 C)"},
      {19, "Set sidebearings (S50, S50)"},
      {20, "Center glyph"},
      {21, "Autospacing S:2 I:2"},
      {22, "Bold (20, 20) K"},
      {23, "College D:10 O:10"},
      {24, "Shadow (50, -50) 10"},
      {25, "3D Extrude (50, -50) 10"},
      {26, "3D Rotate (30.00, 30.00)"},
      {27, "Gradient 40 [-400, 1000] O:10 T-B"},
      {28, "Random [5% 5%]"},
      {29, "Envelope 0 F:100"},
      {31, "Optimize [2,2]"},
      {33, "Adjust metrics (0) by 0 units"},
      {34, "Blend 50"},
  };
  for (const auto& r : rows) EXPECT_EQ(Desc(r.first), r.second) << r.first;
}

// (type, text, expected parameter text after reading); "=" keeps the defaults.
TEST(ActionText, AcceptedFormsInOrder) {
  struct ROW {
    int id;
    const char* in;
    const char* out;
  };
  const ROW rows[] = {
      {0, "12.9 -3.7 1", "12 -3 1"},            // %f truncated toward zero
      {0, " 5 6", "5 6 0"},                     // the short form: move mask 0
      {0, "5", "0 0 0"},                        // no form matches: defaults stay
      {0, "abc", "0 0 0"},
      {0, "+5 -3", "5 -3 0"},
      {0, "+-5 3", "0 0 0"},                    // one sign only
      {0, "1e3 2.5e1 0", "1000 25 0"},
      {1, "0 1 trailing", "0 1"},
      {1, "1.5 1", "1 0"},                      // %d stops at '.', the second fails
      {2, "1.5 1.5 0", "1.50 1.50 0 0 0"},
      {2, "2 0.5 1 2", "2.00 0.50 1 2 0"},
      {2, "2 0.5 1 2 1", "2.00 0.50 1 2 1"},
      {3, "30 0 3 250 300", "30.00 0 3 250 300"},
      {3, "30 0 3 250", "15.00 1 0 0 0"},       // ROTATE needs all five
      {3, "30 0 2 250 300", "30.00 0 2 0 0"},   // the position only for centre 3
      {4, "20 1", "20.00 1 0"},
      {5, "7", "0007"},
      {5, "0030", "0030"},
      {5, "0x11", "0011"},
      {14, "0002", "0002"},                     // read as decimal
      {14, "0010", "000A"},
      {18, "500 2", "500 2 0"},
      {19, "10 20 1 2", "10 20 1 2 0 0 0 0"},
      {19, "10 20 1 2 1", "10 20 1 2 1 0 0 0"},
      {19, "10 20 1 2 1 -5 600", "10 20 1 2 1 -5 600 0"},
      {19, "10 20 1 2 1 -5 600 1", "10 20 1 2 1 -5 600 1"},
      {19, "10 20 1", "50 50 0 0 0 0 0 0"},
      {21, "3.9 1", "3 1"},
      {22, "30.5 10 0 1 1", "30 10 0 1 1"},
      {22, "30 10", "20 20 1 0 0"},
      {26, "0.1 0.2", "0.100000 0.200000"},     // radians as they stand
      {27, "-200 800 10 1 5", "-200 800 10 1 5"},
      {31, "0 4", "0 4"},
      {33, "c -5 0 0", "c -5 0 0"},
      {33, "F 10 1 1", "f 10 1 1"},
      {33, "3 10 1", "0 0 0 0"},
      {34, "75.8", "75"},
  };
  for (const ROW& r : rows) {
    SCOPED_TRACE(std::to_string(r.id) + " '" + r.in + "'");
    auto a = Make(r.id);
    a->ParseParameters(r.in);
    EXPECT_EQ(a->FormatParameters(), r.out);
  }
}

TEST(ActionText, ReadingFieldsAndDegrees) {
  auto scale = Make(2);
  scale->ParseParameters("1.5 1.5 0");
  auto* s = static_cast<ACTION_SCALE*>(scale.get());
  EXPECT_DOUBLE_EQ(s->kx, 1.5);
  EXPECT_EQ(s->scaleHints, 0);
  EXPECT_EQ(s->centre, 0);
  EXPECT_EQ(s->scaleMetrics, 0);
  auto rot = Make(3);
  rot->ParseParameters("12.34 1 0 0 0");
  EXPECT_DOUBLE_EQ(static_cast<ACTION_ROTATE*>(rot.get())->angle, double(12.34f) * 0.017453292519943295);
  auto adj = Make(33);
  static_cast<ACTION_ADJUST*>(adj.get())->measurementLine = 1;
  adj->ParseParameters("3 10 1 0");
  EXPECT_EQ(static_cast<ACTION_ADJUST*>(adj.get())->measurementLine, 1);  // not in the text
  EXPECT_EQ(adj->Description(), "Adjust metrics (3) by 10 % L");
}

TEST(ActionText, WriteThenReadKeepsParameters) {
  struct ROW {
    int id;
    const char* text;
  };
  const ROW rows[] = {{0, "-120 45 1"},        {1, "1 1"},           {2, "1.25 0.75 0 1 1"},
                      {3, "33.33 0 3 -250 300"}, {4, "-7.50 1 2"},    {5, "0035"},
                      {14, "0001"},            {18, "720 1 1"},      {19, "-10 15 2 1 1 -100 700 1"},
                      {21, "4 0"},             {22, "35 10 0 1 1"},  {23, "5 25"},
                      {24, "-30 40 7"},        {26, "0.261799 1.047198"}, {27, "0 500 12 1 3"},
                      {28, "12 7"},            {29, "2 55 1"},       {31, "4 1"},
                      {33, "d -3 1 1"},        {34, "20"}};
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.id);
    auto a = Make(r.id);
    a->ParseParameters(r.text);
    const std::string written = a->FormatParameters();
    EXPECT_EQ(written, r.text);
    auto b = Make(r.id);
    b->ParseParameters(written.c_str());
    EXPECT_EQ(b->FormatParameters(), written);
    EXPECT_EQ(b->Description(), a->Description());
  }
}

TEST(ActionText, DescriptionsOfOptions) {
  auto remove = Make(5);
  remove->ParseParameters("0030");
  EXPECT_EQ(remove->Description(), "Remove hints/guides [N B]");
  remove->ParseParameters("0012");
  EXPECT_EQ(remove->Description(), "Remove hints/guides [V H]");
  auto rev = Make(14);
  rev->ParseParameters("7");
  EXPECT_EQ(rev->Description(), "Reverse all []");
  rev->ParseParameters("1");
  EXPECT_EQ(rev->Description(), "Reverse all [TT]");
  auto rot = Make(3);
  rot->ParseParameters("10 0 3 250 300");
  EXPECT_EQ(rot->Description(), "Rotate (10.00\xB0 CCW) [250, 300]");
  auto shift = Make(0);
  shift->ParseParameters("3 4 1");
  EXPECT_EQ(shift->Description(), "Shift (3, 4) M");
  auto mirror = Make(1);
  mirror->ParseParameters("0 0");
  EXPECT_EQ(mirror->Description(), "Mirror");
  mirror->ParseParameters("1 1");
  EXPECT_EQ(mirror->Description(), "Mirror [HV]");
  auto bearing = Make(19);
  bearing->ParseParameters("10 20 1 3 1 -5 600 1");
  EXPECT_EQ(bearing->Description(), "Set sidebearings (I10, N20) L (-5 600)  m");
  auto width = Make(18);
  width->ParseParameters("500 2 1");
  EXPECT_EQ(width->Description(), "Set width (500 R) m");
  auto bold = Make(22);
  bold->ParseParameters("5 6 0 1 1");
  EXPECT_EQ(bold->Description(), "Outline (5, 6) R");
  auto grad = Make(27);
  grad->ParseParameters("0 100 5 1 2");
  EXPECT_EQ(grad->Description(), "Gradient 5 [0, 100] O:2 B-T");
  auto env = Make(29);
  env->ParseParameters("3 50 1");
  EXPECT_EQ(env->Description(), "Envelope 3 F:50 R");
  // Actions without parameters keep their (empty) text.
  auto plain = Make(17);
  plain->ParseParameters("1 2 3");
  EXPECT_EQ(plain->FormatParameters(), "");
  EXPECT_EQ(plain->Description(), "Remove overlap");
}

// A page of the window layer stood in by one that holds its variables and
// counts the window steps.
class FAKE_PAGE : public ACTION_PAGE {
 public:
  int* created;
  std::vector<double> typed;  // what the user typed (the controls)
  bool window = false;
  explicit FAKE_PAGE(int* c) : created(c) {}
  bool CreateWindow(int, ACTION_OWNER*) override {
    ++*created;
    window = true;
    return true;
  }
  void Exchange(bool toControls) override {
    if (toControls) typed = vars;
    else vars = typed;
  }
  void Show() override {}
  void DestroyWindow() override { window = false; }
  bool HasWindow() const override { return window; }
};

class FAKE_OWNER : public ACTION_OWNER {
 public:
  int created = 0;
  FAKE_PAGE* last = nullptr;
  bool HasWindow() const override { return true; }
  std::unique_ptr<ACTION_PAGE> MakePage(int) override {
    auto page = std::make_unique<FAKE_PAGE>(&created);
    last = page.get();
    return page;
  }
};

TEST(ActionPage, ShowTypeDescribeHide) {
  FAKE_OWNER owner;
  std::unique_ptr<ACTION_BASE> scale(CreateAction(2, &owner));
  scale->ShowPage();
  scale->ShowPage();
  EXPECT_EQ(owner.created, 1);
  ASSERT_TRUE(owner.last);
  // Percent on the page, proportional box set from equal factors.
  EXPECT_EQ(owner.last->typed, (std::vector<double>{80.0, 100.0, 0.0, 1.0, 1.0, 0.0}));
  owner.last->typed = {150.0, 20.0, 1.0, 0.0, 1.0, 1.0};
  EXPECT_EQ(scale->Description(), "Scale (150.00, 150.00) MC");
  scale->HidePage();
  scale->HidePage();
  EXPECT_EQ(scale->page, nullptr);
  EXPECT_EQ(scale->FormatParameters(), "1.50 1.50 0 1 1");
  // Without owner or page nothing shows.
  auto plain = Make(2);
  plain->ShowPage();
  EXPECT_EQ(plain->page, nullptr);
  std::unique_ptr<ACTION_BASE> none(CreateAction(6, &owner));
  none->ShowPage();
  EXPECT_EQ(owner.created, 1);
  // ROTATE: degrees and the radio index on the page.
  std::unique_ptr<ACTION_BASE> rot(CreateAction(3, &owner));
  rot->ShowPage();
  EXPECT_NEAR(owner.last->typed[0], 15.0, 1e-9);
  EXPECT_EQ(owner.last->typed[1], 0.0);
  owner.last->typed[1] = 1.0;
  rot->HidePage();
  EXPECT_EQ(rot->FormatParameters(), "15.00 0 0 0 0");
}

// Pages go with their action: one whose window cannot be made at once, one
// still shown when the action goes.
TEST(ActionPage, PagesGoWithTheirAction) {
  struct COUNTED_PAGE : FAKE_PAGE {
    int* alive;
    bool refuse;
    COUNTED_PAGE(int* created, int* a, bool r) : FAKE_PAGE(created), alive(a), refuse(r) { ++*alive; }
    ~COUNTED_PAGE() override { --*alive; }
    bool CreateWindow(int id, ACTION_OWNER* o) override { return !refuse && FAKE_PAGE::CreateWindow(id, o); }
  };
  struct COUNTED_OWNER : ACTION_OWNER {
    int created = 0, alive = 0;
    bool refuse = false;
    bool HasWindow() const override { return true; }
    std::unique_ptr<ACTION_PAGE> MakePage(int) override {
      return std::make_unique<COUNTED_PAGE>(&created, &alive, refuse);
    }
  };
  COUNTED_OWNER owner;
  owner.refuse = true;
  std::unique_ptr<ACTION_BASE> scale = CreateAction(kActionScale, &owner);
  scale->ShowPage();
  EXPECT_EQ(scale->page, nullptr);
  EXPECT_EQ(owner.alive, 0);
  owner.refuse = false;
  scale->ShowPage();
  ASSERT_NE(scale->page, nullptr);
  EXPECT_EQ(owner.created, 1);
  EXPECT_EQ(owner.alive, 1);
  scale.reset();
  EXPECT_EQ(owner.alive, 0);
}

}  // namespace
