// The value types' operations that the other scripting types call: the
// conversion rules of a pair, Points and Rects made by other types, VArray
// binding, and the types built anew at every start of the interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/glyphobjects/varray.h"

namespace {

class ValueTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartInterpreter(1)); }
  void TearDown() override { StopInterpreter(); }
};

TEST(PairRules, WriteAndReadByKind) {
  int16_t s[2] = {0, 0};
  const struct {
    double value;
    int16_t stored;
  } shorts[] = {{70000.9, 4464}, {40000, -25536}, {-2.7, -2}, {2.7, 2},
                {1099511627781.5, 5},  // 2^40 + 5.5: the low bits of the truncated value
                {-1099511627781.5, -5}, {NAN, 0}, {INFINITY, 0}};
  for (const auto& c : shorts) {
    PairSet(POINT_SHORT, s, 1, c.value);
    EXPECT_EQ(s[1], c.stored) << c.value;
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(PairGetInt(POINT_SHORT, s, 1), c.stored);
  }
  int32_t i[2] = {0, 0};
  PairSet(POINT_INT, i, 0, 1e10);
  EXPECT_EQ(i[0], 1410065408);
  PairSetInt(POINT_INT2, i, 1, -7);
  EXPECT_EQ(PairGet(POINT_INT2, i, 1), -7.0);
  double d[2] = {0, 0};
  PairSetInt(POINT_DOUBLE, d, 0, -3);
  PairSet(POINT_DOUBLE, d, 1, -2.7);
  EXPECT_EQ(d[0], -3.0);
  EXPECT_EQ(PairGetInt(POINT_DOUBLE, d, 1), -2);  // truncated, not rounded
  // A kind that is none reads 0 and stores nothing.
  PairSet(9, d, 0, 5);
  EXPECT_EQ(PairGet(9, d, 0), 0.0);
  EXPECT_EQ(d[0], -3.0);
}

TEST_F(ValueTypesTest, PointsAndRectsMadeByOtherTypes) {
  PyRef p(NewPointOfKind(POINT_SHORT, 70000, -1));
  ASSERT_TRUE(p);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(PointGetInt(p.get(), &x, &y));
  EXPECT_EQ(x, 4464);
  EXPECT_EQ(y, -1);
  ASSERT_TRUE(PointSetX(p.get(), -2.7));
  ASSERT_TRUE(PointGetInt(p.get(), &x, &y));
  EXPECT_EQ(x, -2);
  const double shift[6] = {1, 0, 0, 1, 0.5, 0};
  PyRef q(NewPoint(0.1, 0));
  ASSERT_TRUE(PointTransform(q.get(), shift));  // unrounded
  double dx = 0, dy = 0;
  ASSERT_TRUE(PointGet(q.get(), &dx, &dy));
  EXPECT_EQ(dx, 0.1 + 0.5);
  PyRef r(NewRectOfCorners(p.release(), q.release()));
  ASSERT_TRUE(r && IsRect(r.get()));
  PyRef text(PyObject_Repr(r.get()));
  EXPECT_EQ(ScriptStringToUtf8(text.get()), "<Rect: -2,-1,0.6,0>");
}

// An owner record of four 16-bit values, found through a static pointer.
int16_t g_values[4] = {1, 2, 3, 4};
void* Values(PyObject*, intptr_t tag) { return tag ? g_values + 2 : g_values; }

TEST_F(ValueTypesTest, BindingAgainTakesTheNewOwnerFirst) {
  PyRef owner(PyList_New(0));
  PyObject* slot = nullptr;
  PyRef view(NewVArray());
  ASSERT_TRUE(view);
  const Py_ssize_t before = Py_REFCNT(owner.get());
  VArrayBind(view.get(), &slot, owner.get(), 1, Values, 0, 4, VA_INT16, -1);
  EXPECT_EQ(slot, view.get());
  EXPECT_EQ(Py_REFCNT(owner.get()), before + 1);
  // Bound again to the same owner and other values: one reference still.
  VArrayBind(view.get(), &slot, owner.get(), 1, Values, 1, 2, VA_INT16, -1);
  EXPECT_EQ(Py_REFCNT(owner.get()), before + 1);
  PyRef item(PySequence_GetItem(view.get(), 1));
  EXPECT_EQ(PyLong_AsLong(item.get()), 4);
  // Owner kind 6 takes no reference.
  VArrayBind(view.get(), nullptr, owner.get(), 6, Values, 0, 4, VA_INT16, -1);
  EXPECT_EQ(slot, nullptr);  // the earlier slot was emptied
  EXPECT_EQ(Py_REFCNT(owner.get()), before);
  VArrayUnbind(view.get());
  EXPECT_EQ(PySequence_Size(view.get()), 0);
  // A stride of -1 for a code that is no kind keeps the stride it had.
  VArrayBind(view.get(), nullptr, nullptr, 0, Values, 0, 1, 9, -1);
  EXPECT_EQ(reinterpret_cast<KV_VArray*>(view.get())->stride, 2);
  EXPECT_EQ(VArrayDefaultStride(13), 16);
  EXPECT_EQ(VArrayDefaultStride(9), 0);
}

TEST(WrapperProtocol, ReprEndings) {
  EXPECT_EQ(ReprEnding(nullptr, '"'), ", orphan>");
  EXPECT_EQ(ReprEnding("A", '"'), ", parent: \"A\">");
  EXPECT_EQ(ReprEnding("Font Bold", '\''), ", parent: 'Font Bold'>");
}

TEST_F(ValueTypesTest, DyingOwnerDetachesWhatItsSlotsStillHold) {
  PyRef owner(PyList_New(0));
  PyObject* slots[3] = {nullptr, nullptr, nullptr};
  // A view that holds no reference on its owner, and a Point cached in a
  // slot that holds its owner.
  PyRef view(NewVArray());
  VArrayBind(view.get(), &slots[0], owner.get(), 6, Values, 0, 4, VA_INT16, -1);
  PyRef point(NewPointView(POINT_SHORT, owner.get(), [](PyObject*, Py_ssize_t) -> void* { return g_values; },
                           0, &slots[2]));
  slots[2] = point.get();
  const Py_ssize_t held = Py_REFCNT(owner.get());
  DetachCachedViews(slots, 3);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[2], nullptr);
  EXPECT_EQ(PySequence_Size(view.get()), 0);
  EXPECT_EQ(Py_REFCNT(owner.get()), held - 1);  // the Point let its owner go
  double x = 0, y = 0;
  EXPECT_FALSE(PointGet(point.get(), &x, &y));  // detached: no record
  EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_RuntimeError));
  PyErr_Clear();
}

TEST_F(ValueTypesTest, TypesAreBuiltAnewAtEveryStart) {
  PyTypeObject* first = PointType();
  ASSERT_TRUE(first);
  StopInterpreter();
  ASSERT_TRUE(StartInterpreter(1));
  PyObject* d = PyModule_GetDict(PyImport_AddModule("__main__"));
  PyRef p(PyRun_String("__import__('KV').Point(1, 2)", Py_eval_input, d, d));
  ASSERT_TRUE(p);
  EXPECT_TRUE(IsPoint(p.get()));
  EXPECT_EQ(Py_TYPE(p.get()), PointType());
}

}  // namespace
