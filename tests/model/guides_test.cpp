/*
 * Exercises guide lines and anchor data: their arithmetic, lookup, copying and stream bodies. A
 * guide is a record with one SHINT per master, and the tests pick, blend, double and interpolate
 * those masters and hit guides through a screen mapping. Round trips write to a growable stream,
 * copy its bytes and read them through an attached one. ForEveryCut then offers shortened copies
 * of the same bytes, which a reader has to refuse.
 */
#include "model/guides.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/bytestream.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"

namespace {

// Flattens guide i to position, width, position, width and so on in master order. Direction 1 is
// horizontal, 2 vertical.
std::vector<int> Values(const GLYPHGUIDES& g, int dir, int i) {
  std::vector<int> out;
  const SHINT* v = g.Guide(dir, i);
  for (int m = 0; m < g.masters; ++m) {
    out.push_back(v[m].position);
    out.push_back(v[m].width);
  }
  return out;
}

TEST(Guides, ScaleCoordFollowsTheSlope) {
  // The width field holds the slope in ten-thousandths: 5000 adds half of the given coordinate, so
  // 100 gives 100 + 50 = 150.
  SHINT g = {100, 5000};
  EXPECT_EQ(ScaleCoord(&g, 100), 150);
  EXPECT_EQ(ScaleCoord(&g, 0), 100);
  EXPECT_EQ(ScaleCoord(&g, -100), 50);
  EXPECT_EQ(ScaleCoord(&g, 1), 100);   // 100.5 rounds down
  EXPECT_EQ(ScaleCoord(&g, -1), 99);   // 99.5 rounds down
  SHINT flat = {-7, 0};
  EXPECT_EQ(ScaleCoord(&flat, 12345), -7);
}

TEST(Guides, HitGuide) {
  // Screen x is font x / 2 and screen y is 1000 - font y / 2, so one pixel is two font units.
  SCREENMAP map{0, 1000, 0.5, -0.5};
  VIEWXFORM view;
  view.map = &map;
  GLYPHGUIDES g(1);
  SHINT slanted = {100, 5000};
  SHINT vert = {300, 0};
  g.hGuides->Append(&slanted, 1);
  g.vGuides->Append(&vert, 1);
  IPOINT pt(50, 1000 - 75);  // font (100, 150): on the slanted guide
  int coord = -1;
  EXPECT_EQ(g.HitGuide(&view, 2, &pt, 1, &coord), -1);  // guides not shown
  view.flags = VIEWXFORM::kShowGuides;
  EXPECT_EQ(g.HitGuide(&view, 0, &pt, 1, &coord), 0);
  EXPECT_EQ(coord, 150);
  IPOINT off(50, 1000 - 79);
  // Screen y 921 is font y 158, while the guide passes at 150. That is 8 units or 4 pixels away,
  // and the tolerance counts pixels: 3 misses, 4 hits.
  EXPECT_EQ(g.HitGuide(&view, 3, &off, 1, &coord), -1);
  EXPECT_EQ(g.HitGuide(&view, 4, &off, 1, &coord), 0);
  IPOINT v(151, 10);
  // Screen x 151 lies one pixel from the guide, drawn at 300 / 2 = 150. The coordinate returned is
  // the guide's 300, not the pointer's 302.
  EXPECT_EQ(g.HitGuide(&view, 1, &v, 2, &coord), 0);
  EXPECT_EQ(coord, 300);
  EXPECT_EQ(g.HitGuide(&view, 0, &v, 2, &coord), -1);

  // An instance view blends horizontal guides with the y weights.
  GLYPHGUIDES two(2);
  SHINT pair[2] = {{100, 0}, {300, 0}};
  two.hGuides->Append(pair, 1);
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = 1.0, wv.x[1] = 0.0;
  wv.y[0] = 0.5, wv.y[1] = 0.5;
  // Master -1 asks for the blend. The y weights put the guide at (100 + 300) / 2 = 200, which is
  // screen y 900; the x weights would put it at 100.
  view.master = -1;
  view.weights = &wv;
  IPOINT mid(0, 1000 - 100);
  EXPECT_EQ(two.HitGuide(&view, 0, &mid, 1, &coord), 0);
  EXPECT_EQ(coord, 200);
  view.weights = nullptr;
  // Without weights there is no blend to test against, so even a tolerance of 1000 finds nothing.
  EXPECT_EQ(two.HitGuide(&view, 1000, &mid, 1, &coord), -1);
}

TEST(Guides, CopiesAndMasters) {
  GLYPHGUIDES g(2);
  SHINT h[2] = {{100, 10}, {300, 30}};
  SHINT v[2] = {{5, 0}, {8, 1}};
  g.hGuides->Append(h, 1);
  g.vGuides->Append(v, 1);
  GLYPHGUIDES m0(g, 0, nullptr);
  EXPECT_EQ(Values(m0, 1, 0), (std::vector<int>{100, 10}));
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = 0.5, wv.x[1] = 0.5;
  wv.y[0] = 0.75, wv.y[1] = 0.25;
  // Horizontal guides take the y weights, 100 * 0.75 + 300 * 0.25 = 150, and vertical ones the x
  // weights, 5 * 0.5 + 8 * 0.5 = 6.5. Slopes are blended the same way.
  GLYPHGUIDES blend(g, -1, &wv);
  EXPECT_EQ(Values(blend, 1, 0), (std::vector<int>{150, 15}));
  EXPECT_EQ(Values(blend, 2, 0), (std::vector<int>{6, 0}));  // 6.5, 0.5 round down
  GLYPHGUIDES none(g, -1, nullptr);
  EXPECT_EQ(none.hGuides->count + none.vGuides->count, 0);

  std::unique_ptr<GLYPHGUIDES> d = g.DoubleMasters();
  EXPECT_EQ(Values(*d, 1, 0), (std::vector<int>{100, 10, 300, 30, 100, 10, 300, 30}));
  // A pair names two source masters and yields one master of the result, here halfway between
  // masters 0 and 1.
  IPOINT pairs[1] = {IPOINT(0, 1)};
  std::unique_ptr<GLYPHGUIDES> in = d->InterpolateMasters(1, pairs, 0.5);
  EXPECT_EQ(Values(*in, 1, 0), (std::vector<int>{200, 20}));
  EXPECT_EQ(Values(*in, 2, 0), (std::vector<int>{6, 0}));  // 6.5 and 0.5 round down
  GLYPHGUIDES c(1);
  c.Assign(&g);
  EXPECT_EQ(c.masters, 2);
  EXPECT_EQ(Values(c, 2, 0), Values(g, 2, 0));
  c.Assign(nullptr);
  EXPECT_EQ(c.hGuides->count + c.vGuides->count, 0);
}

std::vector<uint8> Bytes(const BYTESTREAM& s) { return std::vector<uint8>(s.data, s.data + s.Length()); }

// Offers each proper prefix of body, starting with no bytes, and wants a refusal with the overrun
// state set. The copy has exactly the cut length, so a memory checker sees reads past its end; cut
// 0 still allocates one byte because malloc(0) may return null. The copy is freed after the call,
// so read must not keep pointers into it.
template <typename Fn>
void ForEveryCut(const std::vector<uint8>& body, Fn read) {
  for (size_t cut = 0; cut < body.size(); ++cut) {
    uint8* copy = static_cast<uint8*>(std::malloc(cut ? cut : 1));
    std::memcpy(copy, body.data(), cut);
    BYTESTREAM s;
    s.Attach(copy, int32(cut));
    EXPECT_FALSE(read(&s)) << "cut at " << cut;
    EXPECT_TRUE(s.Overrun()) << "cut at " << cut;
    std::free(copy);
  }
}

TEST(Guides, BodyRoundTripForOneAndSeveralMasters) {
  for (int masters : {1, 2, 16}) {
    GLYPHGUIDES g(masters);
    for (int i = 0; i < 3; ++i) {
      SHINT v[16];
      for (int m = 0; m < masters; ++m) v[m] = {int16(-30000 + i * 20000 + m), int16(i * 1000 - m)};
      g.Guides(1 + i % 2)->Append(v, 1);
    }
    BYTESTREAM w(8);
    w.growable = 1;
    ASSERT_TRUE(g.Write(&w));
    std::vector<uint8> body = Bytes(w);
    GLYPHGUIDES back(masters);
    BYTESTREAM r;
    r.Attach(body.data(), int32(body.size()));
    ASSERT_TRUE(back.Read(&r));
    EXPECT_EQ(back.hGuides->count, 2);
    EXPECT_EQ(back.vGuides->count, 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Values(back, 1, i), Values(g, 1, i));
    EXPECT_EQ(Values(back, 2, 0), Values(g, 2, 0));
    ForEveryCut(body, [&](BYTESTREAM* s) {
      GLYPHGUIDES x(masters);
      bool ok = x.Read(s);
      // A failed read must not leave behind the guides that came before the cut.
      EXPECT_EQ(x.hGuides->count + x.vGuides->count, 0);
      return ok;
    });
  }
}

void AddAnchor(ANCHORDATA& a, const char* name, int x, int y) {
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  // strncpy adds no terminator to a name of 63 characters or more, so the byte after them has to
  // be zero from InitAnchor already.
  std::strncpy(anchor.name, name, 63);
  anchor.x.value = int16(x);
  anchor.y.value = int16(y);
  a.anchors.push_back(anchor);
}

TEST(Anchors, FindAnchor) {
  ANCHORDATA a;
  AddAnchor(a, "top12", 0, 0);
  AddAnchor(a, "", 0, 0);
  AddAnchor(a, "123", 0, 0);
  AddAnchor(a, "bottom", 0, 0);
  // With true, digits at the end of a stored name may be disregarded, so "top" finds "top12"; with
  // false the names must agree. Even with true, "12" does not find "123", and an empty name finds
  // nothing.
  EXPECT_EQ(a.FindAnchor("top", true), 0);
  EXPECT_EQ(a.FindAnchor("top", false), -1);
  EXPECT_EQ(a.FindAnchor("top12", false), 0);
  EXPECT_EQ(a.FindAnchor("", true), -1);
  EXPECT_EQ(a.FindAnchor("", false), 1);
  EXPECT_EQ(a.FindAnchor("123", true), 2);
  EXPECT_EQ(a.FindAnchor("12", true), -1);
  EXPECT_EQ(a.FindAnchor("bottom", true), 3);
  EXPECT_EQ(a.FindAnchor("bot", true), -1);
  std::string longName(70, 'a');
  AddAnchor(a, longName.c_str(), 0, 0);
  EXPECT_EQ(a.FindAnchor(longName.c_str(), false), 4);  // first 63 characters
  EXPECT_EQ(a.FindAnchor(nullptr, false), -1);
}

TEST(Anchors, CaretCount) {
  ANCHORDATA a;
  // The first argument counts parts, one more than the carets between them: 3 parts of 600 put
  // carets at 200 and 400. The result is 0 when carets are added, and the former caret count when
  // their number stays or shrinks.
  EXPECT_EQ(a.SetCaretCount(3, 600), 0);
  ASSERT_EQ(a.CaretCount(), 2);
  EXPECT_EQ(a.carets[0].value, 200);
  EXPECT_EQ(a.carets[1].value, 400);
  EXPECT_EQ(a.carets[1].point, -1);
  EXPECT_EQ(a.SetCaretCount(3, 999), 2);  // unchanged
  EXPECT_EQ(a.SetCaretCount(2, 600), 2);
  ASSERT_EQ(a.CaretCount(), 1);
  EXPECT_EQ(a.carets[0].value, 200);
  EXPECT_EQ(a.SetCaretCount(4, 800), 0);  // step (800 - 200) / 3
  ASSERT_EQ(a.CaretCount(), 3);
  EXPECT_EQ(a.carets[1].value, 400);
  EXPECT_EQ(a.carets[2].value, 600);
  a.carets[2].values = {1, 2};
  EXPECT_EQ(a.SetCaretCount(1, 0), 3);  // the dropped caret's array is freed
  EXPECT_EQ(a.CaretCount(), 0);
}

TEST(Anchors, CopiesOwnTheirArrays) {
  ANCHORDATA* src = new ANCHORDATA;
  src->type = 3;
  AddAnchor(*src, "top", 250, 700);
  src->anchors[0].x.values = {7, 8, 9};
  src->anchors[0].mark = 4;
  src->SetCaretCount(2, 500);
  src->carets[0].values = {42};
  int16 pts[2] = {3, 9};
  src->points.assign(pts, pts + 2);
  ANCHORDATA copy;
  copy.Assign(src);
  // The source goes before the checks, so an array still shared with it would be read after its
  // release.
  delete src;
  EXPECT_EQ(copy.type, 3);
  ASSERT_EQ(copy.AnchorCount(), 1);
  EXPECT_STREQ(copy.anchors[0].name, "top");
  EXPECT_EQ(copy.anchors[0].mark, 4);
  ASSERT_EQ(copy.anchors[0].x.values.size(), 3u);
  EXPECT_EQ(copy.anchors[0].x.values[2], 9);
  EXPECT_EQ(copy.carets[0].values[0], 42);
  EXPECT_EQ(copy.points.size(), 2u);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.type, 0);
  EXPECT_EQ(copy.AnchorCount(), 0);
}

TEST(Anchors, BodiesRoundTripAndCuts) {
  ANCHORDATA a;
  a.type = 2;
  AddAnchor(a, "top", 250, 700);
  AddAnchor(a, "_bottom", -5, -32768);
  AddAnchor(a, std::string(63, 'n').c_str(), 1, 2);
  a.anchors[0].x.point = 12;
  a.anchors[1].mark = 0;
  a.anchors[1].data = -99999;
  a.SetCaretCount(3, 900);
  a.carets[1].point = 5;
  int16 pts[3] = {0, -1, 300};
  a.points.assign(pts, pts + 3);

  BYTESTREAM w(8), wm(8);
  w.growable = wm.growable = 1;
  ASSERT_TRUE(a.Write(&w));
  // The mark and data fields travel in this second body and are matched to anchors by index, so
  // the anchors have to be read first.
  ASSERT_TRUE(a.WriteMarks(&wm));
  std::vector<uint8> body = Bytes(w), marks = Bytes(wm);

  ANCHORDATA b;
  BYTESTREAM r;
  r.Attach(body.data(), int32(body.size()));
  ASSERT_TRUE(b.Read(&r));
  EXPECT_EQ(b.type, 2);
  ASSERT_EQ(b.AnchorCount(), 3);
  EXPECT_STREQ(b.anchors[0].name, "top");
  EXPECT_EQ(b.anchors[0].x.value, 250);
  EXPECT_EQ(b.anchors[0].x.point, 12);
  EXPECT_EQ(b.anchors[1].y.value, -32768);
  EXPECT_EQ(b.anchors[1].mark, 1);  // until the marks are read
  EXPECT_EQ(std::string(b.anchors[2].name), std::string(63, 'n'));
  ASSERT_EQ(b.CaretCount(), 2);
  EXPECT_EQ(b.carets[1].value, 600);
  EXPECT_EQ(b.carets[1].point, 5);
  ASSERT_EQ(b.points.size(), 3u);
  EXPECT_EQ(b.points[2], 300);
  BYTESTREAM rm;
  rm.Attach(marks.data(), int32(marks.size()));
  ASSERT_TRUE(b.ReadMarks(&rm));
  EXPECT_EQ(b.anchors[1].mark, 0);
  EXPECT_EQ(b.anchors[1].data, -99999);

  ForEveryCut(body, [](BYTESTREAM* s) {
    ANCHORDATA x;
    bool ok = x.Read(s);
    EXPECT_EQ(x.AnchorCount() + x.CaretCount() + int(x.points.size()), 0);
    return ok;
  });
  ForEveryCut(marks, [](BYTESTREAM* s) {
    ANCHORDATA x;
    AddAnchor(x, "a", 0, 0);
    bool ok = x.ReadMarks(s);
    EXPECT_EQ(x.anchors[0].mark, 1);
    return ok;
  });

  // More marks than anchors: only the anchors there change.
  ANCHORDATA one;
  AddAnchor(one, "top", 0, 0);
  BYTESTREAM rm2;
  rm2.Attach(marks.data(), int32(marks.size()));
  ASSERT_TRUE(one.ReadMarks(&rm2));
  EXPECT_EQ(one.AnchorCount(), 1);
  EXPECT_EQ(rm2.Length(), int32(marks.size()));

  // A longer stored name is cut to 63 characters.
  BYTESTREAM w2(8);
  w2.growable = 1;
  w2.PutInt(0);
  w2.PutInt(1);
  w2.PutString(std::string(100, 'q').c_str());
  // These are x value, x point, y value and y point, so y.point ends up as 3. The two zeros after
  // them leave the other lists empty.
  for (int i = 0; i < 4; ++i) w2.PutInt(i);
  w2.PutInt(0);
  w2.PutInt(0);
  std::vector<uint8> longName = Bytes(w2);
  BYTESTREAM r2;
  r2.Attach(longName.data(), int32(longName.size()));
  ANCHORDATA c;
  ASSERT_TRUE(c.Read(&r2));
  EXPECT_EQ(std::string(c.anchors[0].name), std::string(63, 'q'));
  EXPECT_EQ(c.anchors[0].y.point, 3);
}

TEST(Anchors, CoordinateRecords) {
  MMCOORD a;
  a.value = 10;
  a.point = 3;
  a.values = {4, 5};
  MMCOORD b = a;
  a.values.clear();
  EXPECT_EQ(b.value, 10);
  EXPECT_EQ(b.values[1], 5);
  BYTESTREAM w(8);
  w.growable = 1;
  b.Write(&w);
  std::vector<uint8> body = Bytes(w);
  // Only value and point are stored, as 10 + 139 and 3 + 139. The values array is not, so c comes
  // back without one.
  EXPECT_EQ(body, (std::vector<uint8>{149, 142}));
  BYTESTREAM r;
  r.Attach(body.data(), int32(body.size()));
  MMCOORD c;
  c.Read(&r);
  EXPECT_EQ(c.value, 10);
  EXPECT_EQ(c.point, 3);
  EXPECT_TRUE(c.values.empty());
}

}  // namespace
