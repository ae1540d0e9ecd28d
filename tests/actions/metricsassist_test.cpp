// Metrics assistance: the settings block, .kvm files, .meq imports and
// Applying a key glyph's metrics to the members of its class.
#include "actions/metricsassist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "formats/postscript/t1metricsset.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "outline/transform.h"
#include "tests/support/scratch_dir.h"

using namespace fonttest;

namespace {

// A rectangle from x0 to x1, y 0 to h.
void Box(GLYPH* g, int x0, int x1, int h = 700) {
  AddNode(g, nMOVE, {SPOINT(int16(x0), 0)});
  AddNode(g, nLINE, {SPOINT(int16(x1), 0)});
  AddNode(g, nLINE, {SPOINT(int16(x1), int16(h))});
  AddNode(g, nLINE, {SPOINT(int16(x0), int16(h))});
}

// A triangle, wide at the baseline and one unit wide at the top.
void Wedge(GLYPH* g, int x0, int x1, int h = 700) {
  AddNode(g, nMOVE, {SPOINT(int16(x0), 0)});
  AddNode(g, nLINE, {SPOINT(int16(x1), 0)});
  AddNode(g, nLINE, {SPOINT(int16(x0 + 1), int16(h))});
}

struct Bounds {
  int left, right, advance;  // sidebearings and advance
};
Bounds Of(FONT& f, int32 i) {
  GLYPH* g = f.GetGlyph(i);
  SRECT b;
  g->GetBounds(0, &b, f.glyphs.get(), 0.0);
  return {b.xmin, g->metrics[0].x - b.xmax, g->metrics[0].x};
}

std::string Bytes(const std::vector<uint8>& v) { return std::string(v.begin(), v.end()); }
std::vector<uint8> Vec(const std::string& s) { return std::vector<uint8>(s.begin(), s.end()); }

struct Fixture {
  Tables tables;
  FONT f;
  Fixture() {
    GLYPH* h = MakeGlyph("H", {}, 1, 600);
    Box(h, 50, 550);  // L 50, R 50, A 600
    Put(f, h);
    GLYPH* n = MakeGlyph("n", {}, 1, 500);
    Box(n, 25, 445);  // L 25, R 55
    Put(f, n);
    GLYPH* m = MakeGlyph("m", {}, 1, 800);
    Box(m, 70, 700);  // L 70, R 100
    Put(f, m);
    Put(f, MakeGlyph("space", {}, 1, 250));
    AppendClass(&f, "_H: H' n m nosuch");  // 0
    AppendClass(&f, "_nokey: n m");        // 1 no key: no row
    AppendClass(&f, "plain: H' n");        // 2 no "_": no row
    AppendClass(&f, "_n: n' m");           // 3
  }
  METRICSASSIST Assist() {
    METRICSASSIST a;
    a.font = &f;
    a.Build();
    return a;
  }
};

}  // namespace

TEST(MetricsAssist, BlockRoundTripAndEmptyBlocks) {
  Fixture fx;
  METRICSASSIST a = fx.Assist();
  EXPECT_EQ(a.rows, (std::vector<int32>{0, 3}));
  a.StoreClassSettings();  // nothing checked, flagged or valued: no block
  EXPECT_TRUE(fx.f.metricsData.empty());
  a.items[3].checked = 1;  // checked without flags: flags 1
  a.StoreClassSettings();
  BYTESTREAM s;
  s.Attach(fx.f.metricsData.data(), int32(fx.f.metricsData.size()));
  EXPECT_EQ(s.GetInt(), 1);
  char name[16];
  s.GetString(name, 15);
  EXPECT_STREQ(name, "_n");
  EXPECT_EQ(s.GetInt(), 0);
  EXPECT_EQ(s.GetInt(), 1);
  EXPECT_EQ(s.GetInt(), 1);
  s.Detach();

  a.items[0] = {1, 0, 1, -12, 0, 1, 0, 1, 0};
  a.items[3].mode = 2;
  a.StoreClassSettings();
  METRICSASSIST b = fx.Assist();
  b.LoadClassSettings();
  EXPECT_EQ(b.rows, (std::vector<int32>{0, 3}));
  for (int32 c : {0, 3}) {
    EXPECT_EQ(b.items[c].left, a.items[c].left);
    EXPECT_EQ(b.items[c].right, a.items[c].right);
    EXPECT_EQ(b.items[c].width, a.items[c].width);
    EXPECT_EQ(b.items[c].value, a.items[c].value);
    EXPECT_EQ(b.items[c].mode, a.items[c].mode);
    EXPECT_EQ(b.items[c].checked, a.items[c].checked);
    EXPECT_EQ(b.items[c].sortMark, 1);
  }
  // Loading sorts found classes first.
  METRICSASSIST only = fx.Assist();
  only.items[3].checked = 1;
  only.StoreClassSettings();
  METRICSASSIST sorted = fx.Assist();
  sorted.LoadClassSettings();
  EXPECT_EQ(sorted.rows, (std::vector<int32>{3, 0}));

  // Cut blocks and a count of 100,000 with few bytes stop at the end.
  a.StoreClassSettings();
  const std::vector<uint8> good = fx.f.metricsData;
  for (size_t cut = 0; cut < good.size(); ++cut) {
    fx.f.metricsData.assign(good.begin(), good.begin() + long(cut));
    METRICSASSIST r = fx.Assist();
    r.LoadClassSettings();
  }
  BYTESTREAM big(16);
  big.PutInt(100000);
  big.PutString("_n");
  fx.f.metricsData.assign(big.data, big.data + big.Length());
  METRICSASSIST r = fx.Assist();
  r.LoadClassSettings();
  EXPECT_EQ(r.items[3].sortMark, 0);
}

TEST(MetricsAssist, SettingsFiles) {
  Fixture fx;
  METRICSASSIST a = fx.Assist();
  a.items[0].left = 1;
  a.items[0].value = -7;
  a.items[0].checked = 1;
  a.items[3].width = 1;  // width alone: a settings line, no class text
  a.items[3].mode = 1;
  const auto dir = ScratchDir("korvane_kvm");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "set.kvm").string();
  ASSERT_TRUE(a.WriteSettingsFile(path.c_str()));
  std::vector<uint8> bytes;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes));
  EXPECT_EQ(Bytes(bytes),
            "%%KORVANE METRICS ASSISTANCE\r\n%%CLASSES\r\n_H: H' n m nosuch\r\n%%CLASSES_END\r\n"
            "_H -7 1025 1\r\n_n 0 4098 0\r\n");
  METRICSASSIST b = fx.Assist();
  ASSERT_TRUE(b.ReadSettingsFile(path.c_str()));
  EXPECT_EQ(fx.f.classes.size(), 4u);
  EXPECT_EQ(b.items[0].left, 1);
  EXPECT_EQ(b.items[0].value, -7);
  EXPECT_EQ(b.items[0].checked, 1);
  EXPECT_EQ(b.items[3].width, 1);
  EXPECT_EQ(b.items[3].mode, 1);
  EXPECT_EQ(b.items[3].checked, 0);

  // A longer header, no "%%CLASSES", both low bits: mode 2.
  ASSERT_TRUE(b.ReadSettingsBytes(Vec("%%KORVANE METRICS ASSISTANCE v2\n_n 5 3 1\n")));
  EXPECT_EQ(b.items[3].mode, 2);
  EXPECT_EQ(b.items[3].value, 5);
  EXPECT_EQ(b.items[3].checked, 1);
  EXPECT_EQ(b.items[0].checked, 0);  // deselected first
  // New classes; an existing class stays as it is; a trailing 0xE9 stays.
  ASSERT_TRUE(b.ReadSettingsBytes(
      Vec("%%KORVANE METRICS ASSISTANCE\r\n%%CLASSES\r\n_n: m' H\r\n_caf\xE9: n' m\xE9 \r\n"
          "x y: n'\r\n_k: q'\r\n%%CLASSES_END\r\n_k 3 2049 1\r\n")));
  ASSERT_EQ(fx.f.classes.size(), 6u);
  EXPECT_STREQ(fx.f.classes[3].get(), "_n: n' m");
  EXPECT_STREQ(fx.f.classes[4].get(), "_caf\xE9: n' m\xE9");
  EXPECT_STREQ(fx.f.classes[5].get(), "_k: q'");  // the key glyph need not exist
  EXPECT_EQ(b.rows, (std::vector<int32>{0, 3, 4, 5}));
  EXPECT_EQ(b.items[5].right, 1);
  EXPECT_EQ(b.items[5].checked, 1);
  EXPECT_FALSE(b.ReadSettingsBytes(Vec("%%KORVANE KERNING ASSISTANCE\n")));
  std::filesystem::remove_all(dir);
}

TEST(MetricsAssist, EquivalenceImport) {
  Tables tables;
  FONT f;
  f.chartMode = kChartUnicodeRange;
  for (const char* n : {"A", "B", "C", "a", "b", "c", "d", "parenright", "D", "E"})
    Put(f, MakeGlyph(n));
  for (const char* t : {"_0: A'", "_1: B'", "_2: C'", "_3: a'", "_4: b'"}) AppendClass(&f, t);
  METRICSASSIST a;
  a.font = &f;
  a.Build();
  const std::string meq =
      "ignored\r\n"
      "65 1.5 1025 (BC)\r\n"            // _ves5, 12 units
      "97 12.7 2050 (a-d)\r\n"          // 12 percent
      "68 2 4096 (\\)) trailing\r\n"    // mode -1, value 16
      "69 1 1 no paren\r\n"
      "200 1 1 (A)\r\n"                 // no glyph for the code
      "MetricEquDataEnd\r\n"
      "66 1 1 (A)\r\n";
  ASSERT_TRUE(a.ImportEquivalence(Vec(meq)));
  ASSERT_EQ(f.classes.size(), 8u);
  EXPECT_STREQ(f.classes[5].get(), "_ves5: A' B C");
  EXPECT_STREQ(f.classes[6].get(), "_ves6: a' a b c d");
  EXPECT_STREQ(f.classes[7].get(), "_ves7: D' parenright");
  EXPECT_EQ(a.items[5].mode, 0);
  EXPECT_EQ(a.items[5].value, 12);
  EXPECT_EQ(a.items[5].left, 1);
  EXPECT_EQ(a.items[6].mode, 1);
  EXPECT_EQ(a.items[6].value, 12);
  EXPECT_EQ(a.items[6].right, 1);
  EXPECT_EQ(a.items[7].mode, -1);
  EXPECT_EQ(a.items[7].value, 16);
  EXPECT_EQ(a.items[7].width, 1);
  for (int32 c : {5, 6, 7}) {
    EXPECT_EQ(a.items[c].checked, 1);
    EXPECT_EQ(a.items[c].storedCheck, 1);
    EXPECT_EQ(a.items[c].sortMark, 1);
  }
  EXPECT_EQ(a.rows.back(), 7);
  EXPECT_EQ(ParseCharacterList("a-d)"), (std::vector<int32>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(ParseCharacterList("d-a x)"), (std::vector<int32>{'d', 'x'}));
  EXPECT_EQ(ParseCharacterList("\\))"), (std::vector<int32>{')'}));
  EXPECT_EQ(ParseCharacterList("'( -\t'*)"), (std::vector<int32>{'(', ')', '*'}));
}

TEST(MetricsAssist, TargetsAndApplying) {
  Fixture fx;
  METRICSASSIST a = fx.Assist();
  int l, r, w;
  a.items[0].value = 10;
  ASSERT_TRUE(a.TargetMetrics(0, &l, &r, &w));
  EXPECT_EQ(std::vector<int>({l, r, w}), (std::vector<int>{60, 60, 610}));
  a.items[3].value = 10;
  a.items[3].mode = 1;
  ASSERT_TRUE(a.TargetMetrics(3, &l, &r, &w));  // n: L 25, R 55, A 500
  EXPECT_EQ(std::vector<int>({l, r, w}), (std::vector<int>{27, 60, 550}));
  EXPECT_FALSE(a.TargetMetrics(1, &l, &r, &w));
  // Percentages truncate toward zero: 55 -> 60, -13 -> -14.
  GLYPH* n = fx.f.GetGlyph(1);
  const SPOINT left{-38, 0};
  Shift(n, 0, &left, 0);  // n's box now starts at -13
  ASSERT_TRUE(a.TargetMetrics(3, &l, &r, &w));
  EXPECT_EQ(l, -14);
  const SPOINT back{68, 0};
  Shift(n, 0, &back, 0);  // 55
  ASSERT_TRUE(a.TargetMetrics(3, &l, &r, &w));
  EXPECT_EQ(l, 60);
  // An adjustment from a damaged block stops at the 16-bit range.
  a.items[3].mode = 0;
  a.items[3].value = -2000000000;
  ASSERT_TRUE(a.TargetMetrics(3, &l, &r, &w));
  EXPECT_EQ(std::vector<int>({l, r, w}), (std::vector<int>{-32768, -32768, -32768}));
  a.items[3].mode = 1;
  a.items[3].value = 2000000000;
  ASSERT_TRUE(a.TargetMetrics(3, &l, &r, &w));
  EXPECT_EQ(w, 32767);
}

TEST(MetricsAssist, ApplyingFlagsToMembers) {
  struct Case {
    int32 left, right, width;
    Bounds n, m;  // after applying _H with +10 units (L' 60, R' 60, A' 610)
  };
  const Case cases[] = {
      {1, 0, 0, {60, 55, 535}, {60, 100, 790}},    // left alone: R stays
      {1, 1, 0, {60, 60, 540}, {60, 60, 750}},     // exactly L' and R'
      {0, 1, 1, {25, 165, 610}, {70, -90, 610}},   // the width comes last
  };
  for (const Case& c : cases) {
    Fixture fx;
    METRICSASSIST a = fx.Assist();
    a.items[0].left = c.left;
    a.items[0].right = c.right;
    a.items[0].width = c.width;
    a.items[0].value = 10;
    a.items[0].checked = 1;
    GLYPHSET_SNAPSHOT undo;
    fx.f.modified = 0;
    const std::vector<int32> changed = a.ApplyMetrics(&undo);
    EXPECT_EQ(changed, (std::vector<int32>{1, 2}));
    EXPECT_EQ(fx.f.modified, 1);
    Bounds n = Of(fx.f, 1), m = Of(fx.f, 2), h = Of(fx.f, 0);
    EXPECT_EQ(std::vector<int>({n.left, n.right, n.advance}),
              std::vector<int>({c.n.left, c.n.right, c.n.advance}));
    EXPECT_EQ(std::vector<int>({m.left, m.right, m.advance}),
              std::vector<int>({c.m.left, c.m.right, c.m.advance}));
    EXPECT_EQ(std::vector<int>({h.left, h.right, h.advance}), std::vector<int>({50, 50, 600}));
    ASSERT_TRUE(undo.Restore(&fx.f));
    n = Of(fx.f, 1);
    EXPECT_EQ(std::vector<int>({n.left, n.right, n.advance}), std::vector<int>({25, 55, 500}));
  }
  // Unchecked rows and classes without rows are not applied.
  Fixture fx;
  METRICSASSIST a = fx.Assist();
  a.items[0].left = 1;
  a.items[1].left = a.items[1].checked = 1;
  EXPECT_TRUE(a.ApplyMetrics(nullptr).empty());
  EXPECT_EQ(fx.f.modified, 0);
}

TEST(MetricsAssist, MeasurementLine) {
  Tables tables;
  FONT f;
  f.measureDistance = 350;
  GLYPH* key = MakeGlyph("K", {}, 1, 600);
  Wedge(key, 100, 501);  // at y 350 the wedge runs from 100 to 301
  Put(f, key);
  GLYPH* v = MakeGlyph("v", {}, 1, 600);
  Wedge(v, 50, 451);  // 50 to 251: its right crossing is left of A'/2
  Put(f, v);
  AppendClass(&f, "_K: K' v");
  METRICSASSIST a;
  a.font = &f;
  a.Build();
  a.measureLine = true;
  int l, r, w;
  ASSERT_TRUE(a.TargetMetrics(0, &l, &r, &w));
  EXPECT_EQ(l, 100);
  EXPECT_EQ(r, 299);  // the right crossing 301 lies right of 300: measured at the line
  a.items[0].left = a.items[0].right = a.items[0].checked = 1;
  a.ApplyMetrics(nullptr);
  SRECT b;
  v->GetBounds(0, &b, f.glyphs.get(), 0.0);
  EXPECT_EQ(b.xmin, 100);                    // left crossing 50 moved to L' = 100
  EXPECT_EQ(v->metrics[0].x, 451 + 50 + 299);  // the box's right edge, not 251
}
