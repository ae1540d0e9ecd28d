// How the scripting types read numbers and points from their arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scripting/values/conversions.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "tests/scripting/support/interpreter_fixture.h"

namespace {

class ConversionTest : public InterpreterFixture {};

TEST_F(ConversionTest, NumbersAtSinglePrecision) {
  // A float cannot hold 2**24 + 1 = 16777217, so it reads as 16777216. 1e300 becomes infinity,
  // which TruncateToInt clamps to INT32_MAX. A bool counts as a number, but instances of the int
  // and float subclasses do not.
  const struct {
    const char* expression;
    bool number;
    float value;
    int32_t truncated;
  } cases[] = {
      {"3.9", true, 3.9f, 3},
      {"-3.9", true, -3.9f, -3},
      {"2**24 + 1", true, 16777216.0f, 16777216},
      {"0.1", true, 0.1f, 0},
      {"True", true, 1.0f, 1},
      {"-2**31", true, -2147483648.0f, INT32_MIN},
      {"1e300", true, INFINITY, INT32_MAX},
      {"'5'", false, 0.0f, 0},
      {"[1]", false, 0.0f, 0},
      {"None", false, 0.0f, 0},
      {"1j", false, 0.0f, 0},
      {"type('I', (int,), {})(4)", false, 0.0f, 0},
      {"type('F', (float,), {})(4.5)", false, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    PyRef v = Value(c.expression);
    ASSERT_TRUE(v);
    EXPECT_EQ(IsScriptNumber(v.get()), c.number);
    // A non-number reads as 0 and leaves no Python error set, so only IsScriptNumber tells it from
    // a real zero.
    const float f = ScriptNumberValue(v.get());
    EXPECT_FALSE(PyErr_Occurred());
    EXPECT_EQ(f, c.value);
    EXPECT_EQ(TruncateToInt(f), c.truncated);
  }
  // Single precision is what a script sees back as a double.
  EXPECT_EQ(double(ScriptNumberValue(Value("0.1").get())), 0.10000000149011612);
}

TEST_F(ConversionTest, IntsBeyond32BitsAndNonNumbersFail) {
  // An int outside 32 bits also returns 0, but with an OverflowError pending. 2**31 is the first
  // positive value to fail, while -2**31 in the table above still passes.
  EXPECT_EQ(ScriptNumberValue(Value("2**40").get()), 0.0f);
  ASSERT_TRUE(PyErr_Occurred());
  TakeError(PyExc_OverflowError);
  EXPECT_EQ(ScriptNumberValue(Value("2**31").get()), 0.0f);
  TakeError(PyExc_OverflowError);

  float out = -1.0f;
  EXPECT_TRUE(RequireScriptNumber(Value("7").get(), "Method.Name(number) expected", &out));
  EXPECT_EQ(out, 7.0f);
  EXPECT_FALSE(RequireScriptNumber(Value("'7'").get(), "Method.Name(number) expected", &out));
  EXPECT_EQ(TakeError(PyExc_RuntimeError), "Method.Name(number) expected");
  // The caller's text is used only for values that are not numbers; an int that is too large keeps
  // its OverflowError.
  EXPECT_FALSE(RequireScriptNumber(Value("-2**35").get(), "unused", &out));
  TakeError(PyExc_OverflowError);
}

// Doubles are cut toward zero (2.99 gives 2, -0.5 gives 0), -1e20 clamps to INT32_MIN and NaN
// gives 0. An unknown kind or null storage also reads as 0.
TEST(PointCoordinates, EveryStorageKind) {
  const int16_t shorts[2] = {-1, 32767};
  const int32_t ints[2] = {70000, -8};
  const double doubles[2] = {2.99, -0.5};
  const double far[2] = {-1e20, std::nan("")};
  const struct {
    int kind;
    const void* storage;
    int32_t x, y;
  } cases[] = {
      {POINT_SHORT, shorts, -1, 32767},
      {POINT_INT, ints, 70000, -8},
      {POINT_INT2, ints, 70000, -8},
      {POINT_DOUBLE, doubles, 2, 0},
      {POINT_DOUBLE, far, INT32_MIN, 0},
      {POINT_DOUBLE + 1, ints, 0, 0},
      {0, ints, 0, 0},
      {POINT_INT, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(PointIntX(c.kind, c.storage), c.x);
    EXPECT_EQ(PointIntY(c.kind, c.storage), c.y);
  }
}

}  // namespace
