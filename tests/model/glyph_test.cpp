#include "model/glyph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/bytestream.h"
#include "model/glyphhints.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

TEST(Glyph, ConstructionAndCopiesAcrossMasterCounts) {
  GLYPH g(4);
  EXPECT_EQ(g.state, 0xC0000004u);
  EXPECT_EQ(g.maskMetrics[0].x, kMaskMetricsUnset);
  EXPECT_EQ(g.activeNode, -1);
  EXPECT_FALSE(g.metrics.IsInline());

  GLYPH two(2);
  two.metrics[1] = SPOINT(700, 10);
  g.CopyFrom(&two);
  EXPECT_EQ(g.masters, 2);
  EXPECT_FALSE(g.metrics.IsInline());
  EXPECT_EQ(g.metrics[1].x, 700);

  GLYPH four(4), one(1);
  one.metrics[0] = SPOINT(300, 0);
  four.CopyFrom(&one);
  EXPECT_TRUE(four.metrics.IsInline());
  EXPECT_TRUE(four.vsb.IsInline());
  EXPECT_EQ(four.metrics[0].x, 300);

  // The active node is kept unless it falls outside the copy.
  GLYPH src(1);
  Move(src, 0, 0);
  for (int i = 1; i < 30; ++i) Line(src, i, i);
  GLYPH a(1), b(1);
  a.activeNode = 40;
  a.activePart = 2;
  a.CopyFrom(&src);
  EXPECT_EQ(a.activeNode, -1);
  EXPECT_EQ(a.activePart, 0);
  b.activeNode = 12;
  b.CopyFrom(&src);
  EXPECT_EQ(b.activeNode, 12);

  // A source without a mask: the mask goes, its metrics and weights stay.
  GLYPH m(1);
  m.mask = std::make_unique<CONTOUR>(1);
  m.maskMetrics[0] = SPOINT(5, 6);
  m.maskWeights.Edit().Init(2);
  m.CopyFrom(&src);
  EXPECT_EQ(m.mask, nullptr);
  EXPECT_EQ(m.maskMetrics[0].x, 5);
  EXPECT_EQ(m.maskWeights->count, 2);
}

TEST(Glyph, MaskWeightsKeepTheirValuesThroughCopiesAndStreams) {
  // A glyph starts at the default weights: one master, master 0.
  GLYPH g(2);
  EXPECT_EQ(g.maskWeights->count, 1);
  EXPECT_EQ(g.maskWeights->x[0], 1.0);
  EXPECT_EQ(g.maskWeights->y[1], 0.0);

  // Weights of its own travel with the mask to a copy; the default again
  // after that reads as the default.
  g.mask = std::make_unique<CONTOUR>(2);
  g.maskWeights.Edit().Init(2);
  g.maskWeights.Edit().SetEven();
  GLYPH copy(2);
  copy.CopyFrom(&g);
  EXPECT_EQ(copy.maskWeights->count, 2);
  EXPECT_EQ(copy.maskWeights->x[1], 0.5);
  WEIGHTVECTOR back;
  copy.maskWeights.Set(back);
  EXPECT_EQ(copy.maskWeights->count, 1);
  EXPECT_EQ(copy.maskWeights->x[0], 1.0);
  EXPECT_EQ(g.maskWeights->x[1], 0.5);  // the source keeps its own

  // Reading a stored vector writes over the glyph's weights as the vector's
  // own reading does: a weight past the stored count stays as it was.
  BYTESTREAM s(8);
  s.growable = 1;
  s.PutInt(1);
  s.PutInt(25000000);  // 0.25
  BYTESTREAM r;
  r.Attach(s.data, s.Length());
  g.maskWeights.Edit().x[1] = 0.75;
  EXPECT_TRUE(g.maskWeights.Read(r));
  EXPECT_EQ(g.maskWeights->count, 1);
  EXPECT_DOUBLE_EQ(g.maskWeights->x[0], 0.25);
  EXPECT_EQ(g.maskWeights->x[1], 0.75);
}

TEST(Glyph, AssignPartsSidebearingsAndReference) {
  GLYPH src(1), dst(1);
  Move(src, 50, 0);
  Line(src, 250, 0);
  Line(src, 250, 100);
  src.metrics[0].x = 330;  // right sidebearing 80
  Move(dst, 10, 0);
  Line(dst, 110, 0);
  Line(dst, 110, 100);
  dst.metrics[0].x = 200;
  GLYPH right(&dst);
  right.AssignParts(&src, kLayerRightSidebearing, -1, nullptr, nullptr);
  EXPECT_EQ(right.metrics[0].x, 110 + 80);
  GLYPH both(&dst);
  both.AssignParts(&src, kLayerLeftSidebearing | kLayerRightSidebearing, -1, nullptr, nullptr);
  SRECT r;
  both.GetBounds(0, &r, nullptr, 0.0);
  EXPECT_EQ(r.xmin, 50);
  EXPECT_EQ(both.metrics[0].x, 150 + 80);
  GLYPH ref(&dst);
  ref.AssignParts(&src, kLayerReference, -1, nullptr, nullptr);
  EXPECT_EQ(ref.components, nullptr);
  ref.AssignParts(&src, kLayerReference, 4, nullptr, nullptr);
  ASSERT_NE(ref.components, nullptr);
  EXPECT_EQ(ref.components->items[0].glyph, 4);
  EXPECT_EQ(ref.components->items[0].scale[3].x, 1.0);
}

TEST(Glyph, InstancesNamesDrawings) {
  GLYPH g(2);
  g.SetGlyphName("fifteen_chars__");
  EXPECT_TRUE(g.name.IsInline());
  int32 right[] = {1, 2};
  g.kernGlyphs.Append(right, 2);
  g.kernValues = std::make_unique<EXARRAY<int16>>(2);
  int16 values[] = {10, 30, -5, 7};
  g.kernValues->Append(values, 2);
  g.metrics[1] = SPOINT(640, 900);
  GLYPH inst(&g, 1, nullptr);
  EXPECT_EQ(inst.masters, 1);
  ASSERT_EQ(inst.kernValues->count, 2);
  EXPECT_EQ(inst.kernValues->items[0], 30);
  EXPECT_EQ(inst.kernValues->items[1], 7);
  EXPECT_EQ(inst.metrics[0].x, 640);
  EXPECT_STREQ(inst.GetName(), "fifteen_chars__");
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.SetEven();
  GLYPH blend(&g, -1, &wv);
  EXPECT_EQ(blend.kernValues->items[0], 20);
  EXPECT_EQ(blend.kernValues->items[1], 1);

  g.SetGlyphName("sixteen_chars___");
  EXPECT_FALSE(g.name.IsInline());
  EXPECT_STREQ(g.GetName(), "sixteen_chars___");
  g.SetGlyphName(g.GetName());  // its own name
  EXPECT_STREQ(g.GetName(), "sixteen_chars___");

  GLYPH d(1);
  EXARRAY<SKETCHRECORD> records(1), back(1);
  d.PackDrawing(&records);
  EXPECT_TRUE(d.drawing.empty());
  d.UnpackDrawing(&back);
  EXPECT_EQ(back.count, 0);
  SKETCHRECORD r;
  r.first = 100000;
  r.second = -3;
  r.third = 77;
  records.Append(&r, 1);
  d.PackDrawing(&records);
  d.UnpackDrawing(&back);
  ASSERT_EQ(back.count, 1);
  EXPECT_EQ(back.items[0].first, 100000);
  EXPECT_EQ(back.items[0].second, -3);
  EXPECT_EQ(back.items[0].third, 77);
}

TEST(Glyph, UnicodeList) {
  GLYPH g(1);
  EXPECT_EQ(g.GetUnicode(0), 0xFFFF);
  EXPECT_EQ(g.AddUnicode(0x41), 1);
  EXPECT_EQ(g.unicodes, nullptr);
  EXPECT_EQ(g.GetUnicode(5), 0x41);
  EXPECT_EQ(g.AddUnicode(0x41), 0);
  EXPECT_EQ(g.AddUnicode(0xC0), 1);
  ASSERT_NE(g.unicodes, nullptr);
  EXPECT_EQ(g.unicodeCount, 2);
  EXPECT_EQ(g.FindUnicode(0xC0), 1);
  EXPECT_EQ(g.RemoveUnicode(0), 1);
  EXPECT_EQ(g.unicodes, nullptr);
  EXPECT_EQ(g.unicodeCount, 0xC0);
  GLYPH z(1);
  z.AddUnicode(0x41);
  z.AddUnicode(0);
  ASSERT_NE(z.unicodes, nullptr);
  EXPECT_EQ(z.unicodes[0], 0x41);
  EXPECT_EQ(z.unicodes[1], 0);
  for (int v = 1; v < 70; ++v) z.AddUnicode(0x100 + v);
  EXPECT_EQ(z.unicodeCount, kMaxUnicodes);
  GLYPH c(1);
  c.CopyUnicodes(&z);
  EXPECT_EQ(c.unicodeCount, kMaxUnicodes);
  EXPECT_EQ(c.GetUnicode(63), z.GetUnicode(63));
}

TEST(Glyph, ChangedSwapAndComponents) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  uint8 prog[] = {1, 2};
  g.SetTTProgram(prog, 2);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  REPLACERECORD r = {255, 1};
  g.hints->replace.Append(&r, 1);
  g.swapped = 1;
  g.Changed();
  EXPECT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.hints->replace.count, 1);
  g.swapped = 0;
  g.Changed();
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.ttProgram, nullptr);
  EXPECT_EQ(g.hints->replace.count, 0);

  // Swapping twice restores outline and mask.
  GLYPH s(1);
  Move(s, 0, 0);
  Line(s, 10, 0);
  s.mask = std::make_unique<CONTOUR>(1);
  Move(*s.mask, 5, 5);
  s.SwapMask(0);
  EXPECT_EQ(s.swapped, 1);
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.mask->count, 2);
  s.SwapMask(0);
  EXPECT_EQ(s.swapped, 0);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.mask->count, 1);

  // A component maps its glyph's hints: scale 0.5, shift (10, 0).
  EXARRAY<GLYPH*> font(1);
  GLYPH base(1);
  base.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT h = {100, 50};
  base.hints->hHints->Append(&h, 1);
  base.hints->vHints->Append(&h, 1);
  GLYPH* list[] = {&base};
  font.Append(list, 1);
  SEACDATA c;
  c.glyph = 0;
  c.scale[0] = DPOINT(0.5, 0.5);
  c.shift[0] = SPOINT(10, 0);
  std::unique_ptr<GLYPH> placed = c.BuildGlyph(&font);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->hints->hHints->items[0].position, 50);
  EXPECT_EQ(placed->hints->hHints->items[0].width, 25);
  EXPECT_EQ(placed->hints->vHints->items[0].position, 60);
  EXPECT_EQ(placed->hints->vHints->items[0].width, 25);
  c.glyph = 1;
  EXPECT_EQ(c.BuildGlyph(&font), nullptr);
}

TEST(Glyph, BitmapsAndTrueTypeRecordRoundTrip) {
  GLYPH g(1);
  IMAGESLOT slot;
  slot.size = 12;
  slot.a = 3;
  slot.b = -4;
  slot.c = 9;
  slot.image = std::make_unique<IMAGE>();
  slot.image->Create(10, 12);
  slot.image->SetBit(2, 3, false);
  g.bitmaps.push_back(std::move(slot));
  BYTESTREAM s;
  s.Create(8);
  s.growable = 1;
  g.WriteBitmaps(&s);
  GLYPH back(1);
  BYTESTREAM in;
  in.Attach(s.data, s.Length());
  back.ReadBitmaps(&in);
  EXPECT_FALSE(in.Overrun());
  ASSERT_EQ(back.bitmaps.size(), 1u);
  EXPECT_EQ(back.FindBitmap(12), 0);
  EXPECT_EQ(back.bitmaps[0].b, -4);
  EXPECT_EQ(back.bitmaps[0].c, 9);
  EXPECT_FALSE(back.bitmaps[0].image->IsBackground(2, 3));
  for (int cut = 0; cut < s.Length(); ++cut) {
    BYTESTREAM part;
    part.Attach(s.data, cut);
    GLYPH x(1);
    x.ReadBitmaps(&part);
    EXPECT_TRUE(part.Overrun() || cut == 0) << cut;
  }
  // The copy made by AssignBitmaps clears c and d.
  GLYPH copy(1);
  copy.AssignBitmaps(&g);
  EXPECT_EQ(copy.bitmaps[0].c, 0);

  TTGLYPHDATA t;
  t.advanceX = 500;
  t.box[2] = 480;
  t.SetPointCount(3);
  t.Points()[2] = TTPOINT{1, int32(0x00C8FF9C)};
  BYTESTREAM ts;
  ts.Create(8);
  ts.growable = 1;
  t.Write(&ts);
  TTGLYPHDATA u;
  BYTESTREAM tin;
  tin.Attach(ts.data, ts.Length());
  u.Read(&tin);
  EXPECT_FALSE(tin.Overrun());
  EXPECT_EQ(u.advanceX, 500);
  EXPECT_EQ(u.box[2], 480);
  ASSERT_EQ(u.PointCount(), 3);
  EXPECT_EQ(u.Points()[0].point, int32(0x7FFF7FFF));
  EXPECT_EQ(u.Points()[2].point, int32(0x00C8FF9C));
  for (int cut = 0; cut < ts.Length(); ++cut) {
    BYTESTREAM part;
    part.Attach(ts.data, cut);
    TTGLYPHDATA x;
    x.Read(&part);
    EXPECT_TRUE(part.Overrun()) << cut;
  }
}

// Name, advances and side bearings belong to the glyph that holds them: a
// copy keeps its own values when the source changes or goes, whether they
// live inline (a short name, one master) or on the heap.
TEST(Glyph, CopiesOwnTheirNameAndMetrics) {
  struct Case {
    const char* name;
    int masters;
  };
  for (const Case& c : {Case{"a", 1}, Case{"a_name_longer_than_fifteen", 1}, Case{"b", 4},
                        Case{"another_long_glyph_name", 8}}) {
    SCOPED_TRACE(c.name);
    auto src = std::make_unique<GLYPH>(c.masters);
    src->SetGlyphName(c.name);
    for (int m = 0; m < c.masters; ++m) {
      src->metrics[m] = SPOINT(int16(500 + m), int16(1000 + m));
      src->vsb[m] = int16(80 + m);
    }
    GLYPH copy(c.masters);
    copy.CopyFrom(src.get());
    src->SetGlyphName("x");
    src->metrics[0] = SPOINT(1, 1);
    src.reset();
    EXPECT_STREQ(copy.GetName(), c.name);
    ASSERT_EQ(copy.metrics.size(), c.masters);
    for (int m = 0; m < c.masters; ++m) {
      EXPECT_EQ(copy.metrics[m].x, 500 + m);
      EXPECT_EQ(copy.metrics[m].y, 1000 + m);
      EXPECT_EQ(copy.vsb[m], 80 + m);
    }
  }

  // A store moved away is empty; the one it went to holds the values in its
  // own storage.
  INLINESTORE<char, 4> a;
  a.Assign("abc", 4);
  INLINESTORE<char, 4> b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_STREQ(b.data(), "abc");
  INLINESTORE<char, 4> c;
  c = b;
  c.Assign(c.data() + 1, 3);  // from its own values
  EXPECT_STREQ(c.data(), "bc");
  EXPECT_STREQ(b.data(), "abc");

  // The hinting program may be set from the glyph's own bytes.
  GLYPH g(1);
  const uint8 program[] = {0xB0, 0x01, 0x2B};
  g.SetTTProgram(program, 3);
  g.SetTTProgram(g.ttProgram.get(), g.ttProgramLength);
  ASSERT_EQ(g.ttProgramLength, 3);
  EXPECT_EQ(std::memcmp(g.ttProgram.get(), program, 3), 0);
}

TEST(Glyph, HintConflicts) {
  GLYPH g(1);
  EXPECT_EQ(g.HasHintConflicts(), 0);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT a = {100, 50}, b = {150, 40}, c = {120, 10}, d = {160, -20};
  g.hints->hHints->Append(&a, 1);
  g.hints->hHints->Append(&b, 1);  // touches a: no overlap
  EXPECT_EQ(g.HasHintConflicts(), 0);
  g.hints->hHints->Append(&c, 1);
  EXPECT_EQ(g.HasHintConflicts(), 1);
  g.CheckHintsValid();
  EXPECT_TRUE(g.state & kStateHintConflict);
  // With a program, only hints of one set are compared.
  REPLACERECORD prog[] = {{1, 0}, {1, 1}, {255, 3}, {1, 2}};
  g.hints->replace.Append(prog, 4);
  EXPECT_EQ(g.HasHintConflicts(), 0);
  g.CheckHintsValid();
  EXPECT_TRUE(g.state & kStateReplacementValid);
  g.hints->vHints->Append(&d, 1);
  g.hints->vHints->Append(&a, 1);
  REPLACERECORD v[] = {{2, 0}, {2, 1}};
  g.hints->replace.Append(v, 2);
  EXPECT_EQ(g.HasHintConflicts(), 1);  // 140..160 and 100..150, active together
}

}  // namespace

// A component's per-master slots read the same whether they keep only
// slot 0 in place or have a block of their own, and its lists copy and free
// those blocks element by element (the sanitized build sees every block
// freed once).
TEST(Glyph, ComponentSlotsKeepTheirValuesThroughListOperations) {
  // Every slot of component `c` as `tag` made it: slot m of shift (tag + m,
  // -m), of scale (tag, m); tag 0 is a new component.
  auto expect = [](const SEACDATA& c, int tag, int glyph) {
    EXPECT_EQ(c.glyph, glyph);
    for (int m = 0; m < kMaxMasters; ++m) {
      const SPOINT s = tag ? SPOINT(int16(tag + m), int16(-m)) : SPOINT();
      const DPOINT k = tag ? DPOINT(tag, m) : DPOINT(1.0, 1.0);
      EXPECT_EQ(c.shift[m].x, s.x) << "tag " << tag << " master " << m;
      EXPECT_EQ(c.shift[m].y, s.y) << "tag " << tag << " master " << m;
      EXPECT_EQ(c.scale[m].x, k.x) << "tag " << tag << " master " << m;
      EXPECT_EQ(c.scale[m].y, k.y) << "tag " << tag << " master " << m;
    }
  };
  auto made = [](int tag, int glyph) {
    SEACDATA c;
    c.glyph = glyph;
    for (int m = kMaxMasters - 1; m >= 0; --m) {
      c.shift[m] = SPOINT(int16(tag + m), int16(-m));
      c.scale[m] = DPOINT(tag, m);
    }
    return c;
  };

  // A new component, one written in slot 0 only, one made element by
  // element by a zeroed list.
  SEACDATA fresh;
  expect(fresh, 0, -1);
  SEACDATA one;
  one.shift[0] = SPOINT(7, 8);
  one.scale[0] = DPOINT(0.5, 2.0);
  EXPECT_EQ(one.shift[1].x, 0);
  EXPECT_EQ(one.scale[15].x, 1.0);
  EXPECT_EQ(one.shift[0].y, 8);
  EXARRAY<SEACDATA> zeroed;
  const SEACDATA* z = zeroed.At(2);
  for (int m = 0; m < kMaxMasters; ++m) {
    EXPECT_EQ(z->scale[m].x, 0.0) << m;
    EXPECT_EQ(z->shift[m].x, 0) << m;
  }
  // The run of all the slots holds slot 0 as it was and lets a view write
  // any slot.
  SPOINT* run = one.shift.Run();
  EXPECT_EQ(run[0].x, 7);
  run[4] = SPOINT(1, 2);
  EXPECT_EQ(one.shift[4].y, 2);
  EXPECT_EQ(one.shift[0].x, 7);

  EXARRAY<SEACDATA> list;
  list.step = 1;
  for (int i = 0; i < 4; ++i) {
    const SEACDATA c = made(10 * (i + 1), i);
    list.Append(&c, 1);
  }
  {
    const SEACDATA c = made(99, 9);
    list.InsertAt(&c, 1, 1);  // 10 99 20 30 40
  }
  list.RemoveAt(2, 1, true);  // 10 99 30 40
  ASSERT_EQ(list.count, 4);
  const int tags[] = {10, 99, 30, 40}, glyphs[] = {0, 9, 2, 3};
  for (int i = 0; i < 4; ++i) expect(list.items[i], tags[i], glyphs[i]);

  EXARRAY<SEACDATA> copy;
  copy.Append(&fresh, 1);
  copy.Assign(list);
  list.items[0].shift[3] = SPOINT(0, 0);  // the copy's blocks are its own
  list.Clear();
  ASSERT_EQ(copy.count, 4);
  for (int i = 0; i < 4; ++i) expect(copy.items[i], tags[i], glyphs[i]);

  SEACDATA kept = copy.items[3];
  copy.FillRange(1, 3, &fresh);
  expect(kept, 40, 3);
  expect(copy.items[0], 10, 0);
  for (int i = 1; i < 4; ++i) expect(copy.items[i], 0, -1);
  copy.items[2] = kept;
  copy.RemoveAt(0, 2, false);
  ASSERT_EQ(copy.count, 2);
  expect(copy.items[0], 40, 3);
  expect(copy.items[1], 0, -1);
}
