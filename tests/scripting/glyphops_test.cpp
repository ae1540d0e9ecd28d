// The outline operations the Glyph and Node methods share: contour counts
// and bounds, the node copy rule between master counts, and the matrix
// transform of 16-bit points (truncated toward zero, low 16 bits kept).
#include <gtest/gtest.h>

#include "model/contour.h"
#include "model/glyph.h"
#include "scripting/glyphobjects/glyph.h"

namespace {

// Contours of 3, 1 and 2 nodes.
void Fill(GLYPH* g) {
  // The record is built in a raw buffer of kMaxNodeBytes because a node's length varies with its
  // type and its number of masters.
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  const uint16 types[] = {nMOVE, nLINE, nCURVE, nMOVE, nMOVE, nLINE};
  int x = 0;
  for (uint16 t : types) {
    node->header = t;
    // x runs on from point to point: the curve, third in the list, has three points and takes 2, 3
    // and 4, so the node after it starts at 5.
    for (int j = 0; j < node->PointCount(); ++j) node->Point(j, 0, 1) = SPOINT(int16(x++), 0);
    g->AppendNodeRecord(node);
  }
}

TEST(GlyphOps, ContoursOfTheOutline) {
  GLYPH empty(1);
  EXPECT_EQ(CountContours(&empty), 0);
  EXPECT_EQ(ContourOfNode(&empty, 0), 0);
  EXPECT_EQ(ContourBegin(&empty, 0), -1);
  GLYPH g(1);
  Fill(&g);
  EXPECT_EQ(CountContours(&g), 3);
  // Each nMOVE opens a contour, so contour 2 begins at 3 + 1 = 4. An index one past the end or
  // below zero answers -1 for both begin and length.
  struct {
    int c, begin, length;
  } contours[] = {{0, 0, 3}, {1, 3, 1}, {2, 4, 2}, {3, -1, -1}, {-1, -1, -1}};
  for (const auto& c : contours) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(ContourBegin(&g, c.c), c.begin);
    EXPECT_EQ(ContourLength(&g, c.c), c.length);
  }
  const int owner[] = {0, 0, 0, 1, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ContourOfNode(&g, i), owner[i]) << i;
  EXPECT_EQ(ContourOfNode(&g, 6), -1);
  EXPECT_EQ(ContourOfNode(&g, -1), -1);
}

TEST(GlyphOps, NodeCopyRepeatsSourceMasters) {
  uint8 a[kMaxNodeBytes], b[kMaxNodeBytes];
  NODE* src = reinterpret_cast<NODE*>(a);
  NODE* out = reinterpret_cast<NODE*>(b);
  src->header = nCURVE | nSELECTED | nSMOOTH;
  // Each coordinate names its point and master: point 2 of master 1 is (21, -1).
  for (int j = 0; j < 3; ++j)
    for (int m = 0; m < 2; ++m) src->Point(j, m, 2) = SPOINT(int16(10 * j + m), int16(-m));
  CopyNodeRecord(src, 2, 4, out);
  EXPECT_EQ(out->header, src->header);
  for (int j = 0; j < 3; ++j)
    for (int m = 0; m < 4; ++m) {
      // Target master m takes source master m % 2, so master 3 of point 2 reads (21, -1) again.
      EXPECT_EQ(out->Point(j, m, 4).x, 10 * j + m % 2);
      EXPECT_EQ(out->Point(j, m, 4).y, -(m % 2));
    }
  // Going down to one master keeps the first: point 2 has x 20.
  CopyNodeRecord(src, 2, 1, out);
  EXPECT_EQ(out->Point(2, 0, 1).x, 20);
}

TEST(GlyphOps, TransformsTruncateAndWrap) {
  // The matrix gives x = m0*x + m1*y + m4 and y = m2*x + m3*y + m5. The second row gives -9.1,
  // which truncates to -9 where rounding down would give -10; in the last, 40000 does not fit 16
  // bits and becomes -25536.
  struct {
    SPOINT in;
    double m[6];
    SPOINT out;
  } cases[] = {
      {SPOINT(10, 10), {1, 0, 0, 1, 0.9, 0.9}, SPOINT(10, 10)},
      {SPOINT(-10, -10), {1, 0, 0, 1, 0.9, 0.9}, SPOINT(-9, -9)},
      {SPOINT(100, 50), {0, -1, 1, 0, 0, 0}, SPOINT(-50, 100)},
      {SPOINT(32767, 0), {1, 0, 0, 1, 1, 0}, SPOINT(-32768, 0)},
      {SPOINT(20000, 3), {2, 0, 0, 1.5, 0, 0}, SPOINT(int16(40000 - 65536), 4)},
  };
  for (const auto& c : cases) {
    SPOINT p = c.in;
    TransformPair(&p, c.m);
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
  }
  uint8 a[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(a);
  node->header = nLINE;
  node->Point(0, 0, 2) = SPOINT(1, 1);
  node->Point(0, 1, 2) = SPOINT(5, 5);
  const double shift[6] = {1, 0, 0, 1, 10, 0};
  // Only master 1 moves here, from 5 to 15. The TransformNode call after it shifts both masters,
  // hence 11 and 25.
  TransformNodeMaster(node, 2, shift, 1);
  EXPECT_EQ(node->Point(0, 0, 2).x, 1);
  EXPECT_EQ(node->Point(0, 1, 2).x, 15);
  TransformNode(node, 2, shift);
  EXPECT_EQ(node->Point(0, 0, 2).x, 11);
  EXPECT_EQ(node->Point(0, 1, 2).x, 25);
}

}  // namespace
