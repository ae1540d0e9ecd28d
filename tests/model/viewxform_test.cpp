/*
 * Checks how VIEWXFORM turns font coordinates into screen coordinates, gathers them into a
 * bounding box, and tests points against mapped positions. Each test sets the public fields (map,
 * master, weights, viewRect) and then calls the methods, whose results depend on those fields.
 * With master at 0 or above the values of that master are read; with -1 they are blended through
 * the weights. The Add methods widen the same bounds cumulatively, so ResetBounds has to run
 * between independent checks.
 */
#include "model/viewxform.h"

#include <gtest/gtest.h>

#include "model/contour.h"
#include "model/glyphparts_fixture.h"
#include "model/guides.h"
#include "model/screenmap.h"
#include "model/weightvector.h"

using fixture::AddCurve;
using fixture::AddNode;

namespace {

SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

// Arguments follow xmin, ymin, xmax, ymax. Under a map with a negative y scale, t is therefore the
// edge that lies higher in the font.
void ExpectBounds(const VIEWXFORM& v, int l, int t, int r, int b) {
  EXPECT_EQ(v.bounds.xmin, l);
  EXPECT_EQ(v.bounds.ymin, t);
  EXPECT_EQ(v.bounds.xmax, r);
  EXPECT_EQ(v.bounds.ymax, b);
}

TEST(ViewXform, IdentityWithoutMap) {
  VIEWXFORM v;
  EXPECT_EQ(v.MapX(-12345), -12345);
  EXPECT_EQ(v.MapY(777), 777);
  EXPECT_EQ(v.MapPoint(PackPoint(-5, 9)), PackPoint(-5, 9));
  IRECT box;
  box.Set(10, 20, 30, 40);
  IRECT out;
  v.ViewBoxToGlyph(&out, box);
  EXPECT_EQ(out.xmin, 10);
  EXPECT_EQ(out.ymax, 40);
  // Empty bounds are inverted, minimum 32767 and maximum -32767, so the first point added replaces
  // all four sides. Later checks rely on this state to show that a call added nothing.
  EXPECT_EQ(v.ResetBounds(), -32767);
  ExpectBounds(v, 32767, 32767, -32767, -32767);
}

TEST(ViewXform, NodePointsForMastersAndBlends) {
  CONTOUR c(2);
  AddNode(c, nMOVE, {P(100, 200), P(300, 400)});
  const NODE* n = c.GetNode(0);
  VIEWXFORM v;
  SPOINT out[16];
  v.master = 1;
  EXPECT_EQ(v.NodePoints(n, out, 2), 1);
  EXPECT_EQ(out[0].x, 300);
  EXPECT_EQ(out[0].y, 400);
  v.master = 2;  // beyond the outline's masters
  v.NodePoints(n, out, 2);
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, 0);
  v.master = -1;  // no weights
  // Overwrites the zeros left by the previous call, so the zeros expected next must have been
  // written by this one.
  out[0] = P(9, 9);
  v.NodePoints(n, out, 2);
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, 0);
  WEIGHTVECTOR wv;
  wv.Init(2);
  // Different weights per axis expose a mix-up: x is 100 * 0.25 + 300 * 0.75 = 250, y is 200 * 0.5
  // + 400 * 0.5 = 300.
  wv.x[0] = 0.25, wv.x[1] = 0.75;
  wv.y[0] = 0.5, wv.y[1] = 0.5;
  v.weights = &wv;
  v.NodePoints(n, out, 2);
  EXPECT_EQ(out[0].x, 250);
  EXPECT_EQ(out[0].y, 300);
  // Slant in font units, then the map.
  SCREENMAP map{10, 1000, 0.5, -0.5};
  v.map = &map;
  v.NodePoints(n, out, 2, 0.25);
  EXPECT_EQ(out[0].x, 172);  // 10 + (250 + 75) * 0.5, 162.5 rounding down
  EXPECT_EQ(out[0].y, 1000 - 150);
  IPOINT ip[16];
  // Called without a slant, so x is 10 + 250 * 0.5 = 135 rather than the slanted 172.
  v.NodePointsInt(n, ip, 2);
  EXPECT_EQ(ip[0].x, 135);
  EXPECT_EQ(ip[0].y, 850);

  CONTOUR curve(1);
  AddNode(curve, nMOVE, {P(0, 0)});
  AddCurve(curve, P(100, 100), P(10, 50), P(60, 90));
  VIEWXFORM one;
  EXPECT_EQ(one.NodePoints(curve.GetNode(1), out, 1), 3);
  EXPECT_EQ(out[1].x, 10);
  EXPECT_EQ(out[2].y, 90);
}

TEST(ViewXform, AddNodeRangeWraps) {
  CONTOUR c(1);
  for (int i = 0; i < 8; ++i) AddNode(c, i == 0 ? nMOVE : nLINE, {P(i * 10, i == 3 || i == 4 ? 999 : i)});
  VIEWXFORM v;
  // A start above the end runs past the last node to the first: 5, 6, 7, 0, 1, 2.
  v.AddNodeRange(&c, 5, 2);
  ExpectBounds(v, 0, 0, 70, 7);  // nodes 3 and 4 (y 999) are not added
  v.ResetBounds();
  v.AddNodeRange(&c, 2, 4);
  ExpectBounds(v, 20, 2, 40, 999);
  v.ResetBounds();
  // Node 40 does not exist, and the whole range is dropped, including the valid start node 2.
  v.AddNodeRange(&c, 2, 40);
  ExpectBounds(v, 32767, 32767, -32767, -32767);
}

TEST(ViewXform, AddNodeCoversTheBlendWhenAsked) {
  CONTOUR c(2);
  AddNode(c, nMOVE, {P(0, 0), P(100, 200)});
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.SetEven();
  VIEWXFORM v;
  v.master = 0;
  v.weights = &wv;
  v.AddNode(c.GetNode(0), 2);
  ExpectBounds(v, 0, 0, 0, 0);
  v.alsoBlend = 1;
  // There is no reset before this call: the box keeps master 0's (0, 0) and grows to the even
  // blend, (50, 100).
  v.AddNode(c.GetNode(0), 2);
  ExpectBounds(v, 0, 0, 50, 100);
  EXPECT_EQ(v.master, 0);
  // The weights now give exactly master 1, (100, 200); the unchanged zero box shows that this
  // point is not added.
  wv.SelectMaster(1);  // a single master: no blend to cover
  v.ResetBounds();
  v.AddNode(c.GetNode(0), 2);
  ExpectBounds(v, 0, 0, 0, 0);
}

TEST(ViewXform, HintBandsAndHints) {
  SCREENMAP map{0, 500, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &map;
  v.viewRect.Set(0, 0, 400, 500);
  // The last argument picks the direction: 0 adds nothing, 1 is a horizontal band across
  // viewRect's width, 2 a vertical band over its height.
  v.AddHintBand(100, 50, 0);
  ExpectBounds(v, 32767, 32767, -32767, -32767);
  v.AddHintBand(100, 50, 1);
  ExpectBounds(v, 0, 350, 400, 400);
  v.ResetBounds();
  // A negative width extends backwards from the position: 100 - 21 = 79, and the edges still come
  // out in order.
  v.AddHintBand(100, -21, 2);
  ExpectBounds(v, 79, 0, 100, 500);

  GLYPHHINTS h(2);
  SHINT two[2] = {{100, 50}, {200, 60}};
  // One record holds a SHINT per master, so the count is 1 although two are passed. Master 1 then
  // reads {200, 60}, giving y 500 - 260 = 240 to 500 - 200 = 300.
  h.hHints->Append(two, 1);
  v.master = 1;
  v.ResetBounds();
  v.AddHint(&h, 1, 0);
  ExpectBounds(v, 0, 240, 400, 300);
  v.ResetBounds();
  v.AddHint(&h, 1, 3);  // no such hint
  ExpectBounds(v, 32767, 32767, -32767, -32767);

  CONTOUR c(2);
  AddNode(c, nMOVE, {P(0, 0), P(0, 10)});
  AddNode(c, nLINE, {P(0, 300), P(0, 320)});
  h.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK l{0, 1};
  h.hLinks->Append(&l, 1);
  v.ResetBounds();
  // The link acts as a band between its nodes' y values in master 1, 10 and 320, which map to 490
  // and 180.
  v.AddLink(&h, &c, 1, 0);
  ExpectBounds(v, 0, 180, 400, 490);
  h.hLinks->items[0].node2 = 9;  // stale: the default hint (0, 21)
  v.ResetBounds();
  v.AddLink(&h, &c, 1, 0);
  ExpectBounds(v, 0, 479, 400, 500);
}

TEST(ViewXform, SlantedGuideEnds) {
  // The second value of a guide is its slope in ten-thousandths: 5000 rises 0.5 per unit, so y is
  // 50 at x = -100 and 250 at x = 300.
  SHINT guide = {100, 5000};
  IRECT box;
  box.Set(-100, -200, 300, 800);
  // Scale 1: ends computed in font units.
  SCREENMAP one{0, 1000, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &one;
  int32 y0, y1;
  v.HGuideEnds(&y0, &y1, guide, box);
  EXPECT_EQ(y0, 1000 - 50);
  EXPECT_EQ(y1, 1000 - 250);
  // Scale 2: the slope is applied to screen pixels.
  SCREENMAP two{7, 1000, 2.0, -2.0};
  v.map = &two;
  v.HGuideEnds(&y0, &y1, guide, box);
  EXPECT_EQ(y0, 800 - (-100));  // MapY(100) - (MapX(-100) - MapX(0)) / 2
  EXPECT_EQ(y1, 800 - 300);
  int32 x0, x1;
  SHINT vg = {50, -5000};
  v.VGuideEnds(&x0, &x1, vg, box);
  EXPECT_EQ(x0, 107 + 200);  // MapX(50) + (MapY(0) - MapY(-200)) * -0.5
  EXPECT_EQ(x1, 107 - 800);  // MapX(50) + (MapY(0) - MapY(800)) * -0.5
  v.map = &one;
  v.VGuideEnds(&x0, &x1, vg, box);
  EXPECT_EQ(x0, 150);
  EXPECT_EQ(x1, -350);

  // AddGuide spans the view.
  GLYPHGUIDES g(1);
  g.hGuides->Append(&guide, 1);
  VIEWXFORM w;
  w.map = &one;
  w.viewRect.Set(0, 0, 200, 1000);
  // The guide is at y 100 where x = 0 and at 200 where x = 200; the flipped map turns these into
  // 900 and 800.
  w.AddGuide(&g, 1, 0);
  ExpectBounds(w, 0, 1000 - 200, 200, 1000 - 100);
}

TEST(ViewXform, AnchorLabelAndPoints) {
  ANCHORDATA a;
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  anchor.x.value = 100;
  anchor.y.value = 200;
  a.anchors.push_back(anchor);
  VIEWXFORM v;
  v.AddAnchorLabel(&a, 1);
  ExpectBounds(v, 32767, 32767, -32767, -32767);
  // The label box reaches 5 units before the anchor on both axes, 80 past it in x and 15 in y.
  v.AddAnchorLabel(&a, 0);
  ExpectBounds(v, 95, 195, 180, 215);
  // Coordinates beyond the bounds' range are clamped to 32767 and -32767; the other two sides stay
  // as they were.
  v.AddPointInt(100000, -100000);
  ExpectBounds(v, 95, -32767, 32767, 215);
}

TEST(ViewXform, NearTests) {
  SCREENMAP map{0, 0, 2.0, 2.0};
  VIEWXFORM v;
  v.map = &map;
  // (10, 20) maps to (20, 40); tolerance 3 is inclusive in both directions.
  EXPECT_TRUE(v.NearPoint(P(10, 20), P(23, 37), 3));
  EXPECT_FALSE(v.NearPoint(P(10, 20), P(24, 40), 3));
  EXPECT_FALSE(v.NearPoint(P(10, 20), P(20, 44), 3));
  // Direction 1 compares only y and direction 2 only x, hence the far-off 999 in the ignored
  // coordinate.
  EXPECT_TRUE(v.NearEdge(10, IPOINT(999, 22), 1, 2));
  EXPECT_FALSE(v.NearEdge(10, IPOINT(999, 23), 1, 2));
  EXPECT_TRUE(v.NearEdge(10, IPOINT(18, 999), 2, 2));
  SHINT h = {10, 5};
  // The edges map to 20 and 30. The result is 0 for the edge at the position, 1 for the one at
  // position plus width, and -1 when neither is within the tolerance.
  EXPECT_EQ(v.HitHintEdge(h, IPOINT(0, 21), 1, 1), 0);
  EXPECT_EQ(v.HitHintEdge(h, IPOINT(0, 29), 1, 1), 1);
  EXPECT_EQ(v.HitHintEdge(h, IPOINT(0, 25), 1, 2), -1);
  EXPECT_EQ(v.HitHintEdge(h, IPOINT(30, 0), 2, 0), 1);
  int32 e1, e2;
  v.HintEdges(h, &e1, &e2, 2);
  EXPECT_EQ(e1, 20);
  EXPECT_EQ(e2, 30);
}

TEST(ViewXform, ApplyToPoint) {
  SHINT pairs[2] = {{100, 10}, {200, 31}};
  SHINT out = {7, 7};
  VIEWXFORM v;
  v.master = 1;
  EXPECT_TRUE(v.ApplyToPoint(pairs, 2, &out));
  EXPECT_EQ(out.position, 200);
  v.master = 2;
  EXPECT_FALSE(v.ApplyToPoint(pairs, 2, &out));
  v.master = -1;
  // Refilled because the earlier success changed it; a failed call must leave the output
  // untouched.
  out = {7, 7};
  EXPECT_FALSE(v.ApplyToPoint(pairs, 2, &out));
  EXPECT_EQ(out.position, 7);
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.SetEven();
  wv.y[0] = 1.0, wv.y[1] = 0.0;  // not used: both values take the x weights
  v.weights = &wv;
  EXPECT_TRUE(v.ApplyToPoint(pairs, 2, &out));
  EXPECT_EQ(out.position, 150);
  EXPECT_EQ(out.width, 20);  // 20.5 rounds down
}

}  // namespace
