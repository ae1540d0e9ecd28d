/*
 * Checks the contours that CharacterOutline feeds to an iterator against the points fontTools
 * reads from the same font file. PenContours runs a Python script and parses its output, while
 * RecordingSink collects the feeder's calls in the same Contours form. The feeder works from the
 * last point to the first, so the expected data is reversed before the two are compared. Further
 * tests cover half scale, cubic outlines, a blank character and a font that is not open. The tests
 * need the system fonts and a Python with fontTools.
 */
#include "render/sysoutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/iterator.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// Equality includes the on flag, so a point in the right place but of the wrong kind still fails.
struct Pt {
  int x, y, on;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y && on == o.on; }
};
using Contours = std::vector<std::vector<Pt>>;

// Lets gtest print readable points on a mismatch. Cubic controls, with on = 2, print as "on" too.
std::ostream& operator<<(std::ostream& os, const Pt& p) {
  return os << "(" << p.x << "," << p.y << (p.on ? ",on" : ",off") << ")";
}

// Records what the feeder sends to its sink, contour by contour.
class RecordingSink : public SIMPLE_ITERATOR {
 public:
  Contours contours;
  bool open = false;
  // The move point is recorded as on-curve whatever flag comes with it.
  void MoveTo(const IPOINT* p, int) override {
    contours.push_back({{p->x, p->y, 1}});
    open = true;
  }
  void AddPoint(const IPOINT* p, int onCurve) override {
    // Guards the back() below, which would be undefined on an empty list if a point came before
    // any move.
    ASSERT_TRUE(open);
    // Any nonzero flag becomes 1, so that it compares equal to the 1 parsed from the script.
    contours.back().push_back({p->x, p->y, onCurve ? 1 : 0});
  }
  void EndContour() override { open = false; }
};

// fontTools' RecordingPen on a glyph, each contour's points in pen order
// (the move point, then every point of the segments; cubic controls with
// on = 2).
Contours PenContours(const std::string& font, const std::string& ch, int dx) {
  // Each output line is one contour and each word one point as "x,y,on". dx is added to x only,
  // and closing a path adds no point.
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
name = f.getBestCmap()[ord(sys.argv[2])]
pen = RecordingPen()
gs[name].draw(pen)
dx = int(sys.argv[3])
for op, args in pen.value:
    if op == 'moveTo':
        line = [(args[0], 1)]
    elif op in ('lineTo',):
        line += [(args[0], 1)]
    elif op == 'qCurveTo':
        line += [(p, 0) for p in args[:-1]] + [(args[-1], 1)]
    elif op == 'curveTo':
        line += [(p, 2) for p in args[:-1]] + [(args[-1], 1)]
    elif op in ('closePath', 'endPath'):
        print(' '.join('%d,%d,%d' % (p[0] + dx, p[1], on) for p, on in line))
)";
  // After -c and the script, the remaining arguments arrive as sys.argv[1] to [3].
  const testproc::RESULT r = testproc::Python({"-c", script, font, ch, std::to_string(dx)});
  EXPECT_EQ(r.status, 0);
  Contours out;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    out.emplace_back();
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      Pt p{};
      std::sscanf(w.c_str(), "%d,%d,%d", &p.x, &p.y, &p.on);
      out.back().push_back(p);
    }
  }
  return out;
}

// Output that is not a number gives 0, which the caller's check against 2048 rejects.
int UnitsPerEm(const std::string& font) {
  const testproc::RESULT r = testproc::Python(
      {"-c", "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])['head'].unitsPerEm)",
       font});
  return std::atoi(r.out.c_str());
}

TEST(CharacterOutline, TracesEachContourBackwardsAsTheFontHasIt) {
  const int upem = UnitsPerEm(sysfiles::kDejaVuSans);
  ASSERT_EQ(upem, 2048);
  SYSTEM_FONT font;
  // Opening at the font's own em size makes the scale 1, so coordinates can be compared exactly,
  // without rounding.
  ASSERT_TRUE(font.Open(sysfiles::kDejaVuSans, 0, upem));
  for (int dx : {0, 100}) {
    SCOPED_TRACE(dx);
    Contours expected = PenContours(sysfiles::kDejaVuSans, "O", dx);
    ASSERT_EQ(expected.size(), 2u);
    // Fed from the last point to the first: the contours come in reverse
    // order too, each traced backwards.
    std::reverse(expected.begin(), expected.end());
    for (auto& c : expected) std::reverse(c.begin(), c.end());
    RecordingSink sink;
    const int advance = CharacterOutline(&sink, font, 'O', dx, 0);
    // The shift dx moves the points but is not counted in the returned advance.
    EXPECT_EQ(advance, 1612);  // hmtx of "O"
    EXPECT_EQ(sink.contours, expected);
  }
  // Written into an outline: two closed contours.
  CONTOUR outline(1);
  // The base iterator writes into the CONTOUR it was given. End() is called before the contours
  // are counted.
  SIMPLE_ITERATOR writer(&outline);
  CharacterOutline(&writer, font, 'O', 0, 0);
  writer.End();
  EXPECT_EQ(outline.GetContoursNumber(), 2);
}

TEST(CharacterOutline, SpaceWritesNothingAndAdvances) {
  SYSTEM_FONT font;
  ASSERT_TRUE(font.Select("DejaVu Sans", 2048));
  // Selecting by family name has to lead to the same file that the other tests open by path.
  EXPECT_EQ(font.Path(), sysfiles::kDejaVuSans);
  RecordingSink sink;
  // The result is 651, not 751: the start position of 100 is left out here as well.
  EXPECT_EQ(CharacterOutline(&sink, font, ' ', 100, 0), 651);
  EXPECT_TRUE(sink.contours.empty());
}

TEST(CharacterOutline, HalfSizeTakesTheFloor) {
  // At 1024 units every point is half of the design's, rounded down.
  SYSTEM_FONT font;
  ASSERT_TRUE(font.Open(sysfiles::kDejaVuSans, 0, 1024));
  Contours full = PenContours(sysfiles::kDejaVuSans, "O", 0);
  RecordingSink sink;
  EXPECT_EQ(CharacterOutline(&sink, font, 'O', 0, 0), 806);
  ASSERT_EQ(sink.contours.size(), full.size());
  std::reverse(full.begin(), full.end());
  for (size_t c = 0; c < full.size(); c++) {
    std::reverse(full[c].begin(), full[c].end());
    ASSERT_EQ(sink.contours[c].size(), full[c].size());
    for (size_t i = 0; i < full[c].size(); i++) {
      // The shift rounds towards minus infinity, unlike division: -29 >> 1 is -15, while -29 / 2
      // is -14. This matters for points below the baseline or left of the origin.
      EXPECT_EQ(sink.contours[c][i].x, full[c][i].x >> 1);
      EXPECT_EQ(sink.contours[c][i].y, full[c][i].y >> 1);
    }
  }
}

TEST(CharacterOutline, CubicFontsGiveQuadraticSplinesThroughTheirNodes) {
  // NimbusSans (CFF): the cubics become quadratic splines; the on-curve
  // points are exactly the font's nodes, traced backwards.
  SYSTEM_FONT font;
  ASSERT_TRUE(font.Open(sysfiles::kNimbusSansOtf, 0, 1000));
  for (const char* ch : {"O", "S", "&"}) {
    SCOPED_TRACE(ch);
    Contours expected = PenContours(sysfiles::kNimbusSansOtf, ch, 0);
    // Only the order of the contours is reversed here; the points are walked backwards in the loop
    // below.
    std::reverse(expected.begin(), expected.end());
    RecordingSink sink;
    EXPECT_GT(CharacterOutline(&sink, font, uint32(ch[0]), 0, 0), 0);
    ASSERT_EQ(sink.contours.size(), expected.size());
    for (size_t c = 0; c < expected.size(); c++) {
      // The pen repeats the start point when the last segment returns to it, which the feeder may
      // not do. Nodes A, C, B, A against A, C, B then lose their last A before the comparison.
      std::vector<Pt> nodes, onCurve;
      for (auto it = expected[c].rbegin(); it != expected[c].rend(); ++it)
        if (it->on == 1) nodes.push_back(*it);
      int controls = 0;
      for (const Pt& p : sink.contours[c]) {
        if (p.on) onCurve.push_back(p);
        controls += !p.on;
      }
      // A contour that closes with a line has no repeated start.
      if (nodes.size() > 1 && nodes.front() == nodes.back() && !(onCurve.front() == onCurve.back()))
        nodes.pop_back();
      EXPECT_EQ(onCurve, nodes);
      // Without this, an outline flattened to straight lines between the right nodes would pass.
      EXPECT_GT(controls, 0);
    }
  }
  CONTOUR outline(1);
  SIMPLE_ITERATOR writer(&outline);
  CharacterOutline(&writer, font, 'O', 0, 0);
  writer.End();
  EXPECT_EQ(outline.GetContoursNumber(), 2);
}

TEST(SystemFont, RefusesWhatCannotBeOpened) {
  SYSTEM_FONT font;
  EXPECT_FALSE(font.Open("/nonexistent/font.ttf", 0, 1000));
  // The path is good here, so it is the em size of 0 that is refused.
  EXPECT_FALSE(font.Open(sysfiles::kDejaVuSans, 0, 0));
  EXPECT_FALSE(font.IsOpen());
  RecordingSink sink;
  // An unopened font gives advance 0 and makes no calls to the sink.
  EXPECT_EQ(CharacterOutline(&sink, font, 'O', 0, 0), 0);
  EXPECT_TRUE(sink.contours.empty());
}

}  // namespace
