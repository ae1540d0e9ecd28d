// The rules every scripting type follows: exact types, 32-bit integers, code
// page 1252 texts, bytes, old slices and three-way comparisons.
#include <gtest/gtest.h>

#include <string>

#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "tests/scripting/support/interpreter_fixture.h"

namespace {

// Python expressions are evaluated to real objects through the fixture's Value, handed to the C++
// conversion helpers, and the result is compared with literal values. Refusals come in two kinds,
// and the tests keep them apart. Integer and text conversions just return false and leave no
// Python exception pending, while slice bounds and RaiseConversionError set one, which TakeError
// checks by type.
class ScriptBaseTest : public InterpreterFixture {};

TEST_F(ScriptBaseTest, IntegersOfExactlyTheIntType) {
  // True passes although bool is a subclass of int; an instance of any other subclass, like the
  // one made with type(), is refused. Both ends of the 32-bit range are tried with the first value
  // beyond each.
  const struct {
    const char* expression;
    bool ok;
    int32_t value;
  } cases[] = {
      {"5", true, 5},           {"True", true, 1},           {"-2**31", true, INT32_MIN},
      {"2**31 - 1", true, INT32_MAX}, {"2**31", false, 0},   {"-2**31 - 1", false, 0},
      {"2**100", false, 0},     {"5.0", false, 0},           {"'5'", false, 0},
      {"type('I', (int,), {})(5)", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    int32_t v = 0;
    EXPECT_EQ(ScriptIntToInt32(Value(c.expression).get(), &v), c.ok);
    EXPECT_FALSE(PyErr_Occurred());
    if (c.ok) EXPECT_EQ(v, c.value);
  }
  EXPECT_EQ(RaiseConversionError(), nullptr);
  EXPECT_EQ(TakeError(PyExc_TypeError), "CXX: type error.");
}

TEST_F(ScriptBaseTest, TextsCrossAsCodePage1252) {
  std::string bytes;
  ASSERT_TRUE(ScriptStringToAnsi(Value("'Caf\\u00e9 \\u20ac\\u2122'").get(), &bytes));
  EXPECT_EQ(bytes, "Caf\xe9 \x80\x99");
  for (const char* refused : {"'\\u4e00'", "'\\U00010041'", "'a\\u0100'", "b'x'", "5"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(ScriptStringToAnsi(Value(refused).get(), &bytes));
    EXPECT_FALSE(PyErr_Occurred());
  }
  PyRef back(AnsiToScriptString("\x80\xe9\x81z"));
  // Byte 0x80 becomes the euro sign U+20AC, while 0x81, which has no character in the code page,
  // comes back as U+0081 (C2 81 in UTF-8).
  EXPECT_EQ(ScriptStringToUtf8(back.get()), "\xe2\x82\xac\xc3\xa9\xc2\x81z");
  PyRef empty(AnsiToScriptString(nullptr));
  EXPECT_EQ(PyUnicode_GetLength(empty.get()), 0);
}

TEST_F(ScriptBaseTest, BinaryDataIsBytes) {
  PyRef b(BytesToScript("a\0b", 3));
  ASSERT_TRUE(PyBytes_CheckExact(b.get()));
  std::string out;
  ASSERT_TRUE(ScriptBytesValue(b.get(), &out));
  EXPECT_EQ(out, std::string("a\0b", 3));
  EXPECT_FALSE(ScriptBytesValue(Value("'ab'").get(), &out));
  EXPECT_FALSE(ScriptBytesValue(Value("bytearray(b'ab')").get(), &out));
}

TEST_F(ScriptBaseTest, SlicesBecomeOldBounds) {
  // The length is 10 and is added once to a negative bound: -2 gives 8, but -20 gives -10 and is
  // not clamped to 0. A high bound past the length stays as it is.
  const struct {
    const char* slice;
    Py_ssize_t low, high;
  } cases[] = {
      {"slice(1, 3)", 1, 3},          {"slice(None, None)", 0, INT32_MAX},
      {"slice(-2, None)", 8, INT32_MAX}, {"slice(-20, -1)", -10, 9},
      {"slice(2, 30, 1)", 2, 30},     {"slice(None, 2**80)", 0, PY_SSIZE_T_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slice);
    Py_ssize_t low = -99, high = -99;
    ASSERT_TRUE(ScriptSliceBounds(Value(c.slice).get(), 10, &low, &high));
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  Py_ssize_t low, high;
  EXPECT_FALSE(ScriptSliceBounds(Value("slice(0, 4, 2)").get(), 10, &low, &high));
  EXPECT_EQ(TakeError(PyExc_RuntimeError), "Extension object missing a required method.");
  EXPECT_FALSE(ScriptSliceBounds(Value("slice('a', 2)").get(), 10, &low, &high));
  TakeError(PyExc_TypeError);
}

TEST_F(ScriptBaseTest, ComparisonsFromThreeWayResults) {
  const int ops[] = {Py_LT, Py_LE, Py_EQ, Py_NE, Py_GT, Py_GE};
  const struct {
    int threeWay;
    bool expected[6];
  } cases[] = {
      {-1, {true, true, false, true, false, false}},
      {0, {false, true, true, false, false, true}},
      {1, {false, false, false, true, true, true}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 6; i++) {
      PyRef r(RichCompareResult(c.threeWay, ops[i]));
      // Comparing pointers is enough, since True and False are single objects.
      EXPECT_EQ(r.get(), c.expected[i] ? Py_True : Py_False) << c.threeWay << " " << i;
    }
}

TEST_F(ScriptBaseTest, ArgumentTuples) {
  PyRef t(Value("(1, 'a')"));
  EXPECT_EQ(ArgCount(t.get()), 2);
  EXPECT_EQ(ArgCount(nullptr), 0);
  EXPECT_EQ(ArgCount(Value("[1, 2]").get()), 0);
  EXPECT_EQ(Arg(t.get(), 1), PyTuple_GET_ITEM(t.get(), 1));
  // Index 2 is one past the last item; out of range gives null with no wrapping from the end.
  EXPECT_EQ(Arg(t.get(), 2), nullptr);
  EXPECT_EQ(Arg(t.get(), -1), nullptr);
}

}  // namespace
