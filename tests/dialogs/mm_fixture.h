// Multiple-master fonts for the tests of the design-space dialogs and
// panels: DejaVu Sans glyphs whose masters differ (x grows along the first
// axis, y along the second, both along the others), and a stand-in main
// frame that answers the dialogs' queries and records what they send.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/test_app.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "render/grayraster.h"
#include "tests/model/font_fixture.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"

namespace mmtest {

// MakeFont adds the glyphs in this order, so "A" is glyph 0. A name added here also needs a code
// in kCodes and a glyph in the dump, since both are looked up with at(), which throws for a
// missing key.
inline const std::vector<std::string>& GlyphNames() {
  static const std::vector<std::string> names = {"A", "B", "C", "a", "b", "c", "o", "one", "two", "three"};
  return names;
}

// The font is dumped on the first call only; later calls share the same map.
inline const std::map<std::string, font_outlines::GLYPHDUMP>& DejaVu() {
  static const std::map<std::string, font_outlines::GLYPHDUMP> glyphs = [] {
    std::map<std::string, font_outlines::GLYPHDUMP> out;
    for (font_outlines::GLYPHDUMP& g : font_outlines::Dump(sysfiles::kDejaVuSans))
      for (const std::string& n : GlyphNames())
        if (g.name == n) out[g.name] = g;
    return out;
  }();
  return glyphs;
}

// The ends are design coordinates, which MakeFont maps to 0 and 1.
struct AXISDEF {
  const char* name;
  double min, max;
};

// Where master m moves a point of master 0.
inline SPOINT MasterPoint(SPOINT p, const MM_DESIGN& d, int m) {
  // The sums stay in double and are rounded once at the end. The point (100, 200) for a master at
  // 1 on three axes gets x = 100 * 1.3 + 20 + 15 = 165 and y = 200 * 0.8 + 10 + 25 = 195; at 0 on
  // every axis it is unchanged.
  double x = p.x, y = p.y;
  for (int a = 0; a < d.axisCount; ++a) {
    const double t = d.masters[m].position[a];
    if (a == 0) x = x * (1 + 0.3 * t) + 20 * t;
    else if (a == 1) y = y * (1 - 0.2 * t) + 10 * t;
    else x += 15 * t, y += 25 * t;
  }
  return SPOINT(int16(RoundInt(x)), int16(RoundInt(y)));
}

// A font of the DejaVu glyphs with the axes given (2^n masters), its view
// weights halfway along every axis.
inline std::unique_ptr<FONT> MakeFont(const char* name, const std::vector<AXISDEF>& axes = {}) {
  auto f = std::make_unique<FONT>(true);
  f->MapEncoding();
  f->info.upm = 2048;
  SetString(&f->info.font_name, name);
  SetString(&f->info.family_name, "DejaVu Sans");
  static const std::map<std::string, int> kCodes = {{"A", 'A'}, {"B", 'B'}, {"C", 'C'}, {"a", 'a'}, {"b", 'b'},
                                                    {"c", 'c'}, {"o", 'o'}, {"one", '1'}, {"two", '2'},
                                                    {"three", '3'}};
  // Glyphs go in with one master, before any axis exists; the outlines of the other masters are
  // filled in further down, once the axes have set their number.
  for (const std::string& n : GlyphNames()) {
    auto g = std::make_unique<GLYPH>(1);
    font_outlines::Build(DejaVu().at(n).nodes, *g);
    ToType1Curves(g.get());
    FixContourDirections(g.get(), 0);
    g->SetGlyphName(n.c_str());
    g->AddUnicode(kCodes.at(n));
    g->metrics[0] = SPOINT(1200, 0);
    f->AddGlyph(std::move(g), 0);
  }
  for (const AXISDEF& a : axes) {
    // ASSERT_EQ would not compile here, because it returns without a value from a function that
    // returns a pointer.
    EXPECT_EQ(f->AddAxis(a.name), 1);
    MM_DESIGN& d = *f->axis;
    const int k = d.axisCount - 1;
    // Two map points make the axis linear: with 100..900, design 500 lies at 0.5.
    d.mapCount[k] = 2;
    d.designMap[k][0][0] = a.min;
    d.designMap[k][0][1] = 0.0;
    d.designMap[k][1][0] = a.max;
    d.designMap[k][1][1] = 1.0;
  }
  const MM_DESIGN& d = *f->axis;
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    GLYPH* g = f->GetGlyph(i);
    for (int c = 0; c < g->count; ++c)
      for (int j = 0; j < g->GetNode(c)->PointCount(); ++j) {
        // Copied before the writes, so each master is derived from master 0 and not from the one
        // before it.
        const SPOINT p0 = g->GetNode(c)->Point(j, 0, g->masters);
        for (int m = 1; m < g->masters; ++m) g->GetNode(c)->Point(j, m, g->masters) = MasterPoint(p0, d, m);
      }
    // A master at 1 on the first axis alone gets the width 1200 * 1.3 + 20 = 1580.
    for (int m = 0; m < g->masters; ++m) g->metrics[m] = MasterPoint(SPOINT(1200, 0), d, m);
  }
  // Holds at most four axes, in design units: 100..900 gives 500. Entries past axisCount stay 0.
  double middle[4] = {};
  for (int a = 0; a < d.axisCount; ++a) middle[a] = (d.designMap[a][0][0] + d.designMap[a][1][0]) / 2;
  d.GetWeightVector(middle, &f->viewWeights);
  f->UpdateCellMap();
  return f;
}

// The main frame as the dialogs and panels see it.
class FrameStandIn : public QWidget, public MessageTarget {
 public:
  // Not owned: the test must keep its fonts alive while a dialog can still ask for them.
  std::vector<FONT*> fonts;
  int current = 0;
  int currentMaster = -1;
  int autoAlign = -1;
  QWidget* activeDocument = nullptr;
  // The weights are a copy, so they can be compared after the sender's own vector is gone; for
  // other messages they stay as constructed.
  struct SENT {
    uint32_t id;
    intptr_t w;
    WEIGHTVECTOR weights;  // UM_SETWEIGHTS
    intptr_t l;
  };
  std::vector<SENT> sent;

  // Queries are answered without being recorded, so Sent() finds only the ids that reach
  // UM_SETWEIGHTS or the default branch.
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    switch (id) {
      case UM_QUERY:
        if (int(w) == QUERY_FONTCOUNT) return MsgResult(fonts.size());
        if (int(w) == QUERY_CURRENTMASTER) return currentMaster;
        if (int(w) == QUERY_AXISAUTOALIGN) return autoAlign;
        if (int(w) == QUERY_ACTIVEDOCUMENT) return PtrParam(activeDocument);
        return 0;
      case UM_GETFONTBYINDEX:
        // An index outside the list, such as -1 or fonts.size(), gives 0 for no font.
        return int(w) >= 0 && size_t(w) < fonts.size() ? PtrParam(fonts[size_t(w)]) : 0;
      case UM_GETCURRENTFONT:
        return current >= 0 && size_t(current) < fonts.size() ? PtrParam(fonts[size_t(current)]) : 0;
      case UM_GETCURRENTFONTINDEX:
        return current;
      case UM_SETWEIGHTS: {
        SENT s{id, intptr_t(w), WEIGHTVECTOR(), l};
        if (l) s.weights.Assign(ParamPtr<const WEIGHTVECTOR>(l));
        sent.push_back(s);
        return 0;
      }
      default:
        sent.push_back({id, intptr_t(w), WEIGHTVECTOR(), l});
        return 0;
    }
  }
  // Returns copies in order of arrival, which later messages do not change.
  std::vector<SENT> Sent(uint32_t id) const {
    std::vector<SENT> out;
    for (const SENT& s : sent)
      if (s.id == id) out.push_back(s);
    return out;
  }
};

inline QString PicturePath(const std::string& name) {
  // The directory is made first because QImage::save does not create missing ones.
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + QStringLiteral("/test-pictures");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
}

// The widget as it shows, saved for a look.
inline QImage Grab(QWidget* w, const std::string& name) {
  QApplication::processEvents();
  QImage image = w->grab().toImage();
  image.save(PicturePath(name));
  return image;
}

// Weights equal within a small tolerance.
inline void ExpectWeights(const WEIGHTVECTOR& got, const WEIGHTVECTOR& want, const char* what) {
  // A differing count ends this helper before the loop indexes both vectors, but the calling test
  // goes on.
  ASSERT_EQ(got.count, want.count) << what;
  for (int m = 0; m < want.count; ++m) {
    EXPECT_NEAR(got.x[m], want.x[m], 1e-9) << what << " x" << m;
    EXPECT_NEAR(got.y[m], want.y[m], 1e-9) << what << " y" << m;
  }
}

// Widgets need the application first (before the members), the painters
// their resources.
struct AppFirst {
  AppFirst() { EnsureTestApp(); }
};
// Bases are constructed in the order listed and before members, so the application exists when the
// frame widget is made; SetUp would be too late for that.
class DialogTest : private AppFirst, public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitGrayRaster(); }
  static void TearDownTestSuite() { DoneGrayRaster(); }
  void SetUp() override {
    EnsureTestApp();
    tables_ = std::make_unique<fonttest::Tables>();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  }
  void TearDown() override {
    // Released in the reverse order of SetUp, the paint resources before the tables.
    g_ownedPaintResources.reset();
    tables_.reset();
  }
  std::unique_ptr<fonttest::Tables> tables_;
  // GoogleTest builds a new fixture for each test, so recorded messages do not carry over.
  FrameStandIn frame;
};

}  // namespace mmtest
