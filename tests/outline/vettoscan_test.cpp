// The outline check: which findings each outline gives (the thresholds),
// each finding's repair, the guard against stale findings, and the mark hit
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"
#include "outline/vettoscan.h"

using namespace testing_outline;

namespace {

// Puts its own default options, with the given mask of findings, behind the global g_options for
// as long as it lives. The audit reads its mask from that global, so a test that calls AuditGlyph
// directly has to keep one of these in scope. Nested scopes must end in reverse order, since each
// puts back the pointer it found.
struct ScopedMask {
  OPTIONS options;
  OPTIONS* old;
  // The old pointer is taken in the initializer, before the body points g_options at the member.
  // Taken afterwards, it would be the address of this object's own options, and the destructor
  // would leave the global dangling.
  explicit ScopedMask(int32 mask) : old(g_options) {
    options.SetDefaults();
    options.Vettoscan = mask;
    g_options = &options;
  }
  ~ScopedMask() { g_options = old; }
};

// Gives the numeric name of a finding a readable word for the expected strings. A code that is not
// in the table is printed by Findings() as its number, so an unexpected kind still breaks a
// comparison instead of dropping out of it.
const std::map<int32, std::string>& Names() {
  static const std::map<int32, std::string> names = {
      {45000, "flat"},   {45002, "emptycurve"}, {45004, "emptymove"}, {45006, "emptyline"},
      {45008, "closepath"}, {45010, "collinear"}, {45012, "vertical"}, {45014, "horizontal"},
      {45017, "inflections"}, {45019, "weakinflection"}, {45021, "cusp"}, {45023, "loop"},
      {45024, "extremum"}, {45026, "weakextremum"}, {45031, "notsmooth"}, {45033, "notclosed"}};
  return names;
}

// "kind node t" per finding, t with 4 decimals.
// A findings list that deletes its findings.
struct OwnedList {
  // Must stay declared before l: members are initialized in declaration order, and l takes its
  // pointer from this one.
  std::unique_ptr<VS_LIST> owned = NewFindingsList();
  VS_LIST* l = owned.get();
  int count() const { return l->Count(); }
  VS_BASE* operator[](int i) const { return FindingAt(l, i); }
};

// Keeps the order of the list, so a comparison with an expected vector checks the order of the
// findings as well as their kinds, nodes and parameters.
std::vector<std::string> Findings(const VS_LIST* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Count(); ++i) {
    const VS_BASE* f = FindingAt(list, i);
    char t[32];
    // Four decimals keep the expected strings short and hide the last bits of floating point: the
    // loop's parameter is compared as 0.2764. A test that needs the exact value reads t from the
    // finding itself.
    std::snprintf(t, sizeof t, "%.4f", f->t);
    auto it = Names().find(f->name);
    out.push_back((it == Names().end() ? std::to_string(f->name) : it->second) + " " +
                  std::to_string(f->node) + " " + t);
  }
  return out;
}

// Runs one audit under the given mask and returns text, which outlives both the list and the mask
// that go away here. The audit has to return 1 even for a glyph without nodes, as the first case
// of the threshold test shows.
std::vector<std::string> Audit(GLYPH& g, int32 mask, int master = 0) {
  ScopedMask scoped(mask);
  OwnedList list;
  EXPECT_EQ(AuditGlyph(list.l, master, &g, nullptr), 1);
  return Findings(list.l);
}

using Build = void (*)(GLYPH&);

// Every hint and link of both directions as "dir position width".
std::vector<std::string> Stems(const GLYPH& g) {
  std::vector<std::string> out;
  // A glyph without a hints object gives the same empty result as one whose hints and links are
  // all gone.
  if (!g.hints) return out;
  for (int dir : {1, 2}) {
    if (const EXARRAY<SHINT>* h = g.hints->Hints(dir))
      for (int i = 0; i < h->count; ++i)
        out.push_back(std::to_string(dir) + " " + std::to_string(h->items[i].position) + " " +
                      std::to_string(h->items[i].width));
    if (const EXARRAY<HLINK>* l = g.hints->Links(dir))
      for (int i = 0; i < l->count; ++i) {
        // A link names nodes, so it is first turned into the position and width it has on the
        // present outline. A link and a plain hint at the same place then give the same string,
        // which lets a repair replace one by the other unnoticed.
        SHINT v{};
        l->items[i].ToHint(&g, &v, dir);
        out.push_back(std::to_string(dir) + " " + std::to_string(v.position) + " " + std::to_string(v.width));
      }
  }
  // A link that became a hint is listed at another place in the walk above; sorting takes that
  // difference out of the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// What the check finds

TEST(Vettoscan, FindingsAndThresholds) {
  // One outline, the mask it is audited with and the complete list of findings it must give.
  // Limits are tested by pairs on either side: a rise of 9 over 300 is reported and 10 over 300 is
  // not; a joint bent by 35 over 1000, about 2 degrees, is reported and one bent by 70 over 1000,
  // about 4 degrees, is not. An empty list means that nothing at all may be found.
  struct Case {
    const char* what;
    int32 mask;
    Build build;
    std::vector<std::string> expected;
  } cases[] = {
      {"no nodes", -1, [](GLYPH&) {}, {}},
      {"two moves in a row", kVsDummy,
       [](GLYPH& g) {
         // Node 0 is followed at once by another move and so starts nothing; the second move has
         // lines after it and is not reported.
         Move(g, 500, 500);
         Move(g, 0, 0);
         Line(g, 100, 0);
         Line(g, 100, 100);
       },
       {"emptymove 0 0.0000"}},
      {"300 over 9 is semi-horizontal", -1, [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 300, 9); },
       {"horizontal 1 0.5000"}},
      {"300 over 10 is not", -1, [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 300, 10); }, {}},
      {"9 over 300 is semi-vertical", -1, [](GLYPH& g) { Move(g, 0, 0, true), Line(g, -9, 300); },
       {"vertical 1 0.5000"}},
      {"10 over 300 is not", -1, [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 10, -300); }, {}},
      {"exact horizontal and vertical", -1,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 300, 0), Line(g, 300, 500); }, {}},
      {"a line of length 8 is not tested", -1,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 8, 0), Line(g, 8, 5); }, {}},
      {"closed, the last line on the start", -1,
       [](GLYPH& g) { Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0); },
       {"closepath 3 0.7000"}},
      {"the same marked open", -1,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0); },
       {"notclosed 0 1.0000"}},
      {"joint bent by 2 degrees", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 1000, 0), Line(g, 2000, 35); },
       {"notsmooth 1 1.0000"}},
      {"joint bent by 4 degrees", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 1000, 0), Line(g, 2000, 70); }, {}},
      {"joint straight within the cross tolerance", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 1000, 0), Line(g, 2000, 1); }, {}},
      {"collinear lines", kVsTwoVectors,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 200, 0), Line(g, 200, 100); },
       {"collinear 1 0.5000"}},
      {"closing line collinear with the last", kVsTwoVectors,
       [](GLYPH& g) { Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 50, 50); },
       {"collinear 3 0.5000"}},
      {"empty line and curve", kVsDummy,
       [](GLYPH& g) {
         // Node 2 ends where node 1 ends, and node 3 has its end and both handles on that same
         // point, so the two kinds of empty segment are found one after the other in node order.
         Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 100, 0), Curve(g, 100, 0, 100, 0, 100, 0);
       },
       {"emptyline 2 0.0000", "emptycurve 3 0.0000"}},
      {"flat curve", kVsStraightCurve,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 0, 200, 0, 300, 0); }, {"flat 1 0.5000"}},
      {"two inflections", kVsInflections,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 290, 270, 160, 90, 30, 210); },
       {"inflections 1 0.2262", "inflections 1 0.6000"}},
      {"one inflection near the end", kVsInflections,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 210, 50, 300, 80, 300, -90); },
       {"weakinflection 1 0.0471"}},
      {"one inflection in the middle", kVsInflections,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 300, 200, -300, 300, 0); }, {}},
      {"cusp", kVsCuspLoop,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 300, 200, 0, 200, 300, 0); }, {"cusp 1 0.5000"}},
      {"loop", kVsCuspLoop,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 300, 300, -100, 300, 300, 0); },
       {"loop 1 0.2764"}},
      // An extreme is the end of one piece and the start of the next: once.
      {"extreme in the middle", kVsExtrema | kVsWeakExtrema,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 200, 200, 200, 300, 0); },
       {"extremum 1 0.5000"}},
      {"extreme near the start", kVsExtrema | kVsWeakExtrema,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 30, 200, -300, 300, -300); },
       {"weakextremum 1 0.0435"}},
      {"weak extremes switched off", kVsExtrema,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 30, 200, -300, 300, -300); }, {}},
      // After a quadratic run the joint is judged against its last leg.
      {"joint after a quadratic run", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Off(g, 50, 0), Line(g, 100, 0), Line(g, 200, 3); },
       {"notsmooth 2 1.0000"}},
      {"nodes counted across quadratic runs", kVsDirection,
       [](GLYPH& g) {
         // The tested line runs from (150, 0) to (450, 9), the same 300 over 9 as above. It is
         // node 4 because the move, both off-curve nodes and the line that ends the run are
         // counted first.
         Move(g, 0, 0, true), Off(g, 50, 50), Off(g, 100, 50), Line(g, 150, 0), Line(g, 450, 9);
       },
       {"horizontal 4 0.5000"}},
      {"mask 0 finds nothing", 0,
       [](GLYPH& g) {
         // Holds two moves in a row, a semi-horizontal line, a repeated point and a looping curve,
         // so an empty result can only come from the mask.
         Move(g, 500, 500), Move(g, 0, 0, true), Line(g, 300, 9), Line(g, 300, 9),
             Curve(g, 300, 300, -100, 300, 300, 0), Line(g, 0, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH g(1);
    c.build(g);
    // Each case builds a new glyph, so no nodes carry over from the case before.
    EXPECT_EQ(Audit(g, c.mask), c.expected);
  }
}

TEST(Vettoscan, TestsTheGivenMasterAndEmptinessInAll) {
  GLYPH g(2);
  // Master 1 moves the line's end by (0, 9): only there it is semi-horizontal.
  Move(g, 0, 0, true);
  // The last two arguments shift the point in master 1 only: the line ends at (300, 0) in master
  // 0, which is exactly horizontal, and at (300, 9) in master 1.
  Add(g, nLINE, {{300, 0}}, 0, 9);
  EXPECT_EQ(Audit(g, kVsDirection, 0), std::vector<std::string>{});
  EXPECT_EQ(Audit(g, kVsDirection, 1), std::vector<std::string>{"horizontal 1 0.5000"});
  // A line empty in one master only is not empty.
  GLYPH h(2);
  Move(h, 0, 0, true);
  // In master 0 the line ends on its start, in master 1 at (50, 0). Although master 0 is the one
  // audited, nothing is reported, because emptiness is judged over both masters.
  Add(h, nLINE, {{0, 0}}, 50, 0);
  EXPECT_EQ(Audit(h, kVsDummy, 0), std::vector<std::string>{});
}

TEST(Vettoscan, PositionsFollowTheMaster) {
  ScopedMask scoped(kVsClosePath);
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0);
  OwnedList list;
  // Called directly and not through Audit(), which returns only text: the position has to be asked
  // of a finding while its list is alive.
  AuditGlyph(list.l, 0, &g, nullptr);
  ASSERT_EQ(list.count(), 1);
  // 0.7 of the way from (100, 100) to (0, 0).
  EXPECT_EQ(list[0]->GetPosition().x, 30);
  EXPECT_EQ(list[0]->GetPosition().y, 30);
}

// ---------------------------------------------------------------------------
// Repairs

namespace {

// One outline with a defect, the finding to repair and what must come out. The finding is picked
// by its text, so the mask may let others through as well.
struct RepairCase {
  const char* what;
  int32 mask;
  Build build;
  const char* finding;  // the finding repaired ("kind node t")
  // A string gives the end point right after the leading tag and a curve's two handles after that,
  // while Curve() takes the handles first. Left empty, the outline is not compared and the general
  // checks have to do.
  std::vector<std::string> nodes;  // the outline afterwards (Nodes())
  // False where the repair takes away the last node itself, as when a closing line goes; the end
  // point is then not compared.
  bool lastKept = true;  // the last node survives as the last node
};

}  // namespace

TEST(Vettoscan, EachRepairChangesTheOutlineAndClearsItsFinding) {
  const RepairCase cases[] = {
      {"flat curve becomes a line", kVsStraightCurve,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 0, 200, 0, 300, 0), Line(g, 300, 200); },
       "flat 1 0.5000", {"8011 0 0", "0001 300 0", "0001 300 200"}},
      {"empty curve goes", kVsDummy,
       [](GLYPH& g) {
         Move(g, 0, 0, true), Line(g, 100, 0), Curve(g, 100, 0, 100, 0, 100, 0), Line(g, 100, 100);
       },
       // The curve keeps its place and takes the next node's end point.
       "emptycurve 2 0.0000", {"8011 0 0", "0001 100 0", "0023 100 100 100 0 100 0"}},
      {"empty move goes", kVsDummy,
       [](GLYPH& g) { Move(g, 500, 500), Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100); },
       "emptymove 0 0.0000", {"0011 0 0", "0001 100 0", "0001 100 100"}},
      {"empty line goes", kVsDummy,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 100, 0), Line(g, 100, 100); },
       "emptyline 2 0.0000", {"8011 0 0", "0001 100 0", "0001 100 100"}},
      {"closing line goes", kVsClosePath,
       [](GLYPH& g) { Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0); },
       "closepath 3 0.7000", {"0011 0 0", "0001 100 0", "0001 100 100"}, false},
      {"collinear joint goes", kVsTwoVectors,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 200, 0), Line(g, 200, 100); },
       "collinear 1 0.5000", {"8011 0 0", "0001 200 0", "0001 200 100"}},
      {"semi-vertical line straightened", kVsDirection,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 9, 300), Line(g, 200, 300); },
       "vertical 1 0.5000", {"8011 0 0", "0001 0 300", "0001 200 300"}},
      {"semi-horizontal line straightened", kVsDirection,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 300, 9), Line(g, 300, 200); },
       "horizontal 1 0.5000", {"8011 0 0", "0001 300 0", "0001 300 200"}},
      {"node at the first of two inflections", kVsInflections,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 290, 270, 160, 90, 30, 210), Line(g, 0, 300); },
       "inflections 1 0.2262", {}},
      {"node at a weak inflection", kVsInflections,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 210, 50, 300, 80, 300, -90), Line(g, 0, -300); },
       "weakinflection 1 0.0471", {}},
      {"node at a cusp", kVsCuspLoop,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 300, 200, 0, 200, 300, 0), Line(g, 300, -100); },
       "cusp 1 0.5000", {}},
      {"node at a loop", kVsCuspLoop,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 300, 300, -100, 300, 300, 0), Line(g, 300, -100); },
       "loop 1 0.2764", {}},
      {"node at an extreme", kVsExtrema,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 200, 200, 200, 300, 0), Line(g, 300, -100); },
       "extremum 1 0.5000",
       {"8011 0 0", "1023 150 150 50 100 100 150", "0023 300 0 200 150 250 100", "0001 300 -100"}},
      {"node at a weak extreme", kVsWeakExtrema,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 100, 30, 200, -300, 300, -300), Line(g, 0, -400); },
       "weakextremum 1 0.0435", {}},
      {"line then line: the line turns onto the incoming one", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 1000, 0), Line(g, 2000, 35), Line(g, 2000, 500); },
       "notsmooth 1 1.0000", {"8011 0 0", "0001 1000 0", "0001 2001 0", "0001 2000 500"}},
      {"line then curve: the curve's first handle turns", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 1000, 0), Curve(g, 1100, 4, 1200, 100, 1300, 200); },
       "notsmooth 1 1.0000", {"8011 0 0", "0001 1000 0", "0023 1300 200 1100 0 1200 100"}},
      {"curve then line: the curve's last handle turns", kVsNotSmooth,
       [](GLYPH& g) { Move(g, 0, 0, true), Curve(g, 300, 300, 900, -4, 1000, 0), Line(g, 2000, 0); },
       "notsmooth 1 1.0000", {"8011 0 0", "0023 1000 0 300 300 900 0", "0001 2000 0"}},
      {"curve then curve, vertical in-handle: the out-handle follows", kVsNotSmooth,
       [](GLYPH& g) {
         // The in-handle runs straight up from (1000, -100) to (1000, 0), and the out-handle
         // leaves it by 4 over 100, about 2.3 degrees. Moving the out-handle from x 1004 to 1000
         // lines them up, and the joint stays.
         Move(g, 0, -500, true), Curve(g, 500, -500, 1000, -100, 1000, 0),
             Curve(g, 1004, 100, 1500, 500, 2000, 500);
       },
       "notsmooth 1 1.0000",
       {"8011 0 -500", "0023 1000 0 500 -500 1000 -100", "0023 2000 500 1000 100 1500 500"}},
      {"curve then curve, slanted handles: the joint moves", kVsNotSmooth,
       [](GLYPH& g) {
         // The handles have slopes of 10 and 14 over 100. Both stay, and the joint moves onto the
         // line between them: halfway from (900, -10) to (1100, 14) is (1000, 2).
         Move(g, 0, -300, true), Curve(g, 500, -300, 900, -10, 1000, 0),
             Curve(g, 1100, 14, 1500, 300, 2000, 300);
       },
       "notsmooth 1 1.0000",
       {"8011 0 -300", "0023 1000 2 500 -300 900 -10", "0023 2000 300 1100 14 1500 300"}},
      {"open contour ending on its start closes", kVsNotClosed,
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0); },
       "notclosed 0 1.0000", {"0011 0 0", "0001 100 0", "0001 100 100"}, false},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each pass, so the mask of one case ends before the next one sets its own.
    ScopedMask scoped(c.mask);
    GLYPH g(1);
    c.build(g);
    // A link on the last node and a hint: the repair keeps them with their nodes.
    const int last = g.count - 1;
    // A copy, not a reference, since the repair may move or delete the node it comes from.
    const SPOINT lastPoint = g.GetNode(last)->Point(0, 0, 1);
    // The horizontal links are given an array here before the link is appended, while vHints is
    // used as GLYPHHINTS sets it up.
    g.hints = std::make_unique<GLYPHHINTS>(1);
    g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>();
    HLINK link{last, kGhostNode1};
    g.hints->hLinks->Append(&link, 1);
    SHINT hint{10, 40};
    g.hints->vHints->Append(&hint, 1);
    const int before = g.count;
    // Taken before the repair and compared at the end. The link's place is worked out from its
    // node, so it shows whether the link still refers to the same point after the nodes are
    // renumbered.
    const std::vector<std::string> stems = Stems(g);

    OwnedList list;
    AuditGlyph(list.l, 0, &g, nullptr);
    const std::vector<std::string> found = Findings(list.l);
    int index = -1;
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i] == c.finding) index = int(i);
    // A failed ASSERT leaves the whole test, not just this case, so the cases after it do not run.
    ASSERT_GE(index, 0) << "not found: " << c.finding;
    VS_BASE* f = list[index];
    // Node, parameter and name are copied because the second audit refills the list that f belongs
    // to; f must not be used after it.
    const int node = f->node;
    const double t = f->t;
    const int32 name = f->name;
    EXPECT_EQ(f->CanBeFixed(), 1);
    VIEWXFORM view;
    EXPECT_EQ(f->Repair(&view, &g), 1);
    if (!c.nodes.empty()) {
      EXPECT_EQ(Nodes(g), c.nodes);
    }
    // By the codes in Names() this range takes in both kinds of inflection, the cusp, the loop and
    // both kinds of extreme, the repairs that split a curve. The joint that is not smooth, 45031,
    // lies outside it.
    if (name >= 45016 && name <= 45027) {
      // A node went in at t; the points on both sides stay.
      EXPECT_EQ(g.count, before + 1);
      EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).x, 0);
    }
    // The repaired outline is checked afresh, and just the same kind at the same node and
    // parameter is forbidden. Other findings may remain, such as the second inflection of a curve
    // that was split at its first.
    AuditGlyph(list.l, 0, &g, nullptr);
    for (int i = 0; i < list.count(); ++i)
      EXPECT_FALSE(list[i]->name == name && list[i]->node == node &&
                   std::fabs(list[i]->t - t) < 1e-6)
          << Findings(list.l)[size_t(i)];
    // Links and hints stay where they were: a link on a node that goes
    // becomes a hint in its place.
    if (c.lastKept) {
      // Looked up by the new count, because the repair may have shifted the index: when the empty
      // curve goes, the last node moves from 3 to 2, but its point is still (100, 100).
      EXPECT_EQ(g.GetNode(g.count - 1)->Point(0, 0, 1).x, lastPoint.x);
      EXPECT_EQ(g.GetNode(g.count - 1)->Point(0, 0, 1).y, lastPoint.y);
    }
    EXPECT_EQ(Stems(g), stems);
  }
}

// Contrasts a repair that changes coordinates, which touches the viewed master, with one that
// removes a node, which has to do so in both masters.
TEST(Vettoscan, RepairsWorkOnTheViewedMasterOrAll) {
  ScopedMask scoped(kVsDirection | kVsDummy);
  GLYPH g(2);
  Move(g, 0, 0, true);
  Add(g, nLINE, {{300, 0}}, 0, 9);  // semi-horizontal in master 1 only
  Add(g, nLINE, {{300, 0}}, 0, 9);  // empty in both masters
  Add(g, nLINE, {{300, 300}});
  OwnedList list;
  AuditGlyph(list.l, 1, &g, nullptr);
  ASSERT_EQ(Findings(list.l), (std::vector<std::string>{"horizontal 1 0.5000", "emptyline 2 0.0000"}));
  VIEWXFORM view;
  // The same master that was audited: the semi-horizontal line exists only there, and Repair()
  // takes the master from the view.
  view.master = 1;
  EXPECT_EQ(list[0]->Repair(&view, &g), 1);
  EXPECT_EQ(Nodes(g, 0), (std::vector<std::string>{"8011 0 0", "0001 300 0", "0001 300 0", "0001 300 300"}));
  // Only node 1 came down from 9 to 0. Node 2 keeps its (300, 9), and master 0 above is as it was
  // built.
  EXPECT_EQ(Nodes(g, 1), (std::vector<std::string>{"8011 0 0", "0001 300 0", "0001 300 9", "0001 300 300"}));
  // A deletion takes the node out of every master.
  EXPECT_EQ(list[1]->Repair(&view, &g), 1);
  EXPECT_EQ(g.count, 3);
}

// A finding remembers a node number, and edits made after the audit can make that number point
// past the end or at another segment. The list is deliberately not refilled between the edits, and
// both repairs must return 0.
TEST(Vettoscan, StaleFindingsRepairNothing) {
  ScopedMask scoped(kVsDummy | kVsStraightCurve);
  GLYPH g(1);
  Move(g, 0, 0, true), Line(g, 100, 0), Line(g, 100, 0), Curve(g, 200, 0, 300, 0, 400, 0);
  OwnedList list;
  AuditGlyph(list.l, 0, &g, nullptr);
  ASSERT_EQ(Findings(list.l), (std::vector<std::string>{"emptyline 2 0.0000", "flat 3 0.5000"}));
  VIEWXFORM view;
  // The flat curve's node no longer exists.
  GLYPH copy(1);
  // Keeps the intact outline, so the second half starts again from the nodes the findings were
  // made on.
  copy.Assign(g);
  // Removes the last of four nodes: the finding still says 3, while the highest index is now 2.
  g.DeleteNode(&view, 3, 0);
  EXPECT_EQ(list[1]->Repair(&view, &g), 0);
  EXPECT_EQ(g.count, 3);
  // The empty line's node is now the curve.
  g.Assign(copy);
  g.DeleteNode(&view, 1, 0);  // node 2 is now the flat curve
  // The return value alone would not show a node changed by mistake, so the outline is compared
  // too.
  const std::vector<std::string> now = Nodes(g);
  EXPECT_EQ(list[0]->Repair(&view, &g), 0);
  EXPECT_EQ(Nodes(g), now);
}

TEST(Vettoscan, MarksAreHitBelowAndRightOfTheirPoint) {
  ScopedMask scoped(kVsClosePath);
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0);
  OwnedList list;
  AuditGlyph(list.l, 0, &g, nullptr);
  ASSERT_EQ(list.count(), 1);  // at (30, 30)
  VIEWXFORM view;
  // Hit testing depends on the marks being shown; without this flag each press would give -1.
  view.flags = VIEWXFORM::kShowVettoscan;
  // Expected is the index of the finding, or -1 for none. From the mark at (30, 30) the sensitive
  // square starts 2 units away and ends 12 away, with both ends included: x at 32 and 42 hits, 31
  // and 43 miss, and y at 42 hits while 43 misses.
  struct {
    int x, y, expected;
  } presses[] = {{37, 37, 0}, {32, 32, 0}, {42, 42, 0}, {31, 37, -1}, {43, 37, -1}, {37, 42, 0}, {37, 43, -1}};
  for (auto p : presses)
    EXPECT_EQ(FindFindingAt(list.l, &view, &g, IPOINT(p.x, p.y)), p.expected) << p.x << " " << p.y;
  // The press that hit above now misses, though the finding is still in the list.
  view.flags = 0;
  EXPECT_EQ(FindFindingAt(list.l, &view, &g, IPOINT(37, 37)), -1);
}

TEST(Vettoscan, ClearProblemMarksEmptiesTheGlyphsList) {
  ScopedMask scoped(-1);
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 0);
  ClearProblemMarks(&g);  // no list yet
  g.auditResults = NewFindingsList();
  AuditGlyph(g.auditResults.get(), 0, &g, nullptr);
  // Makes sure there is something to clear; otherwise the zero below would prove nothing.
  EXPECT_GT(g.auditResults->Count(), 0);
  ClearProblemMarks(&g);
  // The glyph must still have its list object here: clearing takes out the findings, not the list.
  EXPECT_EQ(g.auditResults->Count(), 0);
}
