// The embedded interpreter: binding, start and stop, the modules it builds,
// and the output, error and trace hooks that scripts reach through kvsys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/values/optionsobject.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "tests/support/envvar.h"

#include "session/fontlist.h"
#include "model/options.h"
#include "platform/messages.h"

namespace {

// Collects what the hooks receive.
struct HOOKED {
  std::string output, errors;
  int traced = 0;
  int stopAfter = -1;  // answer 0 from this traced line on
};

// Starts a fresh interpreter for each test and gathers what it sends through the three hooks in
// hooked_. Scripts and Eval share the __main__ namespace, so a test can run a script and then read
// its variables from C++.
class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Options are made only when none exist, and ownOptions_ remembers it, so that TearDown frees
    // just the record made here.
    if (!g_options) {
      g_ownedOptions.reset(std::make_unique<OPTIONS>());
      ownOptions_ = true;
    }
    ASSERT_EQ(BindPython(), 1);
    ASSERT_TRUE(StartInterpreter(1));
    SetOutputHook([this](const char* t) { hooked_.output += t; });
    SetErrorHook([this](const char* t) { hooked_.errors += t; });
    SetTraceHook([this](int) {
      hooked_.traced++;
      // The line is counted before the comparison: with stopAfter at 5000, the first 4999 lines
      // answer 1 and the 5000th answers 0. A negative stopAfter lets every line pass.
      return hooked_.stopAfter >= 0 && hooked_.traced >= hooked_.stopAfter ? 0 : 1;
    });
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are taken out before it is destroyed, and nothing
    // the interpreter prints while stopping reaches them.
    SetOutputHook({});
    SetErrorHook({});
    SetTraceHook({});
    StopInterpreter();
    if (ownOptions_) {
      g_ownedOptions.reset();
    }
  }
  // The value of a Python expression as text (str()).
  std::string Eval(const char* expression) {
    // PyImport_AddModule returns a borrowed reference, so main is not put in a PyRef, which would
    // release it.
    PyObject* main = PyImport_AddModule("__main__");
    PyRef v(PyRun_String(expression, Py_eval_input, PyModule_GetDict(main),
                         PyModule_GetDict(main)));
    if (!v) {
      // Printing also clears the pending exception, which would otherwise disturb the next Python
      // call.
      PyErr_Print();
      return "<error>";
    }
    PyRef s(PyObject_Str(v.get()));
    return ScriptStringToUtf8(s.get());
  }
  HOOKED hooked_;
  bool ownOptions_ = false;
};

TEST_F(InterpreterTest, PrintReachesTheOutputHookWhole) {
  // The hook appends, so the comparison holds whether the long line comes in one call or in
  // several.
  const std::string longLine(20000, 'x');
  ASSERT_TRUE(RunProgramText("print('hello')\nprint('" + longLine + "')\r\n\r\n  "));
  EXPECT_EQ(hooked_.output, "hello\n" + longLine + "\n");
  EXPECT_EQ(hooked_.errors, "");
  EXPECT_GT(hooked_.traced, 0);
}

TEST_F(InterpreterTest, AnErrorSendsItsTracebackAndTheNextScriptRuns) {
  EXPECT_FALSE(RunProgramText("a = 1\nb = 2\nraise ValueError('bad value')\nc = 3\n"));
  EXPECT_NE(hooked_.errors.find("line 3"), std::string::npos) << hooked_.errors;
  EXPECT_NE(hooked_.errors.find("ValueError: bad value"), std::string::npos);
  EXPECT_EQ(hooked_.output, "");
  hooked_.errors.clear();
  EXPECT_TRUE(RunProgramText("print(a + b)"));
  EXPECT_EQ(hooked_.output, "3\n");
  EXPECT_EQ(hooked_.errors, "");
}

TEST_F(InterpreterTest, SystemExitEndsTheScriptOnly) {
  // An exit counts as a failed run. PyErr_Print would end the whole process on SystemExit, so the
  // host has to deal with that exception before it gets there.
  EXPECT_FALSE(RunProgramText("import sys\nsys.exit(3)\n"));
  EXPECT_TRUE(InterpreterRunning());
  EXPECT_TRUE(RunProgramText("print('still here')"));
  EXPECT_EQ(hooked_.output, "still here\n");
}

TEST_F(InterpreterTest, TraceAnswerZeroStopsEndlessLoops) {
  // A bare loop, a loop whose handler catches Exception, and a loop inside a function's own frame.
  // The second stops only because Stopped does not derive from Exception.
  const char* const loops[] = {
      "while True:\n    pass\n",
      "while True:\n    try:\n        x = 1\n    except Exception:\n        pass\n",
      "def f():\n    while True:\n        pass\nf()\n",
  };
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    // The trace function removed itself when it stopped the last script;
    // whoever runs scripts installs it again.
    ASSERT_TRUE(RunProgramText("import sys, kvsys\nsys.settrace(kvsys.my_trace)"));
    hooked_.errors.clear();
    hooked_.traced = 0;
    // The limit is set after the script that installs the trace, with the count back at zero, so
    // just the loop's own lines count. An exact 5000 below shows that no line is traced after the
    // answer 0.
    hooked_.stopAfter = 5000;
    EXPECT_FALSE(RunProgramText(loop));
    EXPECT_EQ(hooked_.traced, 5000);
    EXPECT_NE(hooked_.errors.find("Stopped"), std::string::npos) << hooked_.errors;
  }
  hooked_.stopAfter = -1;
  EXPECT_TRUE(RunProgramText("print(issubclass(kvsys.Stopped, Exception))"));
  EXPECT_EQ(hooked_.output, "False\n");
}

TEST_F(InterpreterTest, OutputFunctionsWithAndWithoutHooks) {
  // The functions are called directly with a number where text belongs: the output function
  // ignores it and returns None, while the error function raises a TypeError that carries its
  // name.
  ASSERT_TRUE(RunProgramText(
      "import kvsysc\n"
      "r = [kvsysc.KV_StdOutMessage(5), kvsysc.KV_DebugTrace(10)]\n"
      "try:\n"
      "    kvsysc.KV_StdErrMessage(5)\n"
      "except TypeError as e:\n"
      "    r.append(str(e))\n"));
  EXPECT_EQ(hooked_.output, "");
  EXPECT_EQ(Eval("r[0]"), "None");
  EXPECT_NE(Eval("r[2]").find("KV_StdErrMessage"), std::string::npos);
  // Without a trace hook tracing never stops a script.
  SetTraceHook({});
  EXPECT_EQ(Eval("kvsysc.KV_DebugTrace(10)"), "1");
  // stopAfter is read only by the hook that was just removed, so even a limit of 1 changes
  // nothing.
  hooked_.stopAfter = 1;
  EXPECT_EQ(Eval("kvsysc.KV_DebugTrace(10)"), "1");
}

TEST_F(InterpreterTest, NoStopWhileAScriptRuns) {
  int refused = 0;
  // The hook runs in the middle of a script, so each StopInterpreter call here comes while Python
  // frames are active and has to be refused.
  SetTraceHook([&refused](int) {
    if (!StopInterpreter()) refused++;
    return 1;
  });
  ASSERT_TRUE(RunProgramText("x = 0\nfor i in range(3):\n    x += i\nprint(x)"));
  EXPECT_GT(refused, 3);
  EXPECT_EQ(hooked_.output, "3\n");
  EXPECT_TRUE(InterpreterRunning());
}

TEST_F(InterpreterTest, HooksReceiveUtf8) {
  // The three characters take two, three and three bytes in UTF-8, so a conversion through a
  // single-byte code page would show.
  ASSERT_TRUE(RunProgramText("print('caf\u00e9 \u20ac \u4e00')"));
  EXPECT_EQ(hooked_.output, "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\x80\n");
}

// Init and Load tell the main frame; Save and attribute writes do not.
TEST_F(InterpreterTest, OptionsTellTheFrameAndOutliveTheirRecord) {
  struct FRAME : MessageTarget {
    std::vector<uint32_t> got;
    MsgResult OnMessage(uint32_t id, WParam, LParam) override {
      got.push_back(id);
      return 0;
    }
  } frame;
  // The frame is a local object, so the former pointer is put back before the test ends.
  MessageTarget* before = g_fontList.frame;
  g_fontList.frame = &frame;
  ASSERT_TRUE(RunProgramText("import KV\no = KV.options\no.EditGridX = 5\no.Init()\no.Load(1, 2)\n"
                             "o.Save()"));
  g_fontList.frame = before;
  EXPECT_EQ(frame.got, (std::vector<uint32_t>{UM_OPTIONSCHANGED, UM_OPTIONSCHANGED}));
  // The record deleted while scripts still hold options objects.
  OPTIONS* record = g_options;
  // Only the global pointer is cleared; the record stays allocated and is put back before TearDown
  // needs it.
  g_options = nullptr;
  // Reading, writing, Init and Save each have to raise RuntimeError. The assignment to an unknown
  // name stands outside the try, so it must work without a record or the whole script fails.
  ASSERT_TRUE(RunProgramText(
      "r = []\n"
      "for f in (lambda: o.EditGridX, lambda: setattr(o, 'EditGridX', 1), o.Init, o.Save):\n"
      "    try:\n"
      "        f()\n"
      "    except RuntimeError:\n"
      "        r.append('refused')\n"
      "o.Unknown = 1\n"));
  g_options = record;
  EXPECT_EQ(Eval("r"), "['refused', 'refused', 'refused', 'refused']");
}

TEST_F(InterpreterTest, ProgramNameAndModulePath) {
  EXPECT_EQ(Eval("__import__('sys').argv"), "['Korvane']");
  EXPECT_EQ(Eval("__import__('os').path.basename(__import__('kvsys').__file__)"), "kvsys.py");
  // The system's own module path is kept: its standard library imports.
  EXPECT_EQ(Eval("__import__('json').dumps([1])"), "[1]");
  EXPECT_EQ(Eval("__import__('sys').path[0] == __import__('os').path.dirname("
                 "__import__('kvsys').__file__) + '/'"),
            "True");
}

TEST_F(InterpreterTest, RestartsBuildEverythingAnew) {
  // Two options objects are alive: the module's own and the one held by kept. The probe attribute
  // marks the type object, so that a type carried over a restart would be noticed.
  ASSERT_TRUE(RunProgramText("import KV\ntype(KV.options).probe = 1\nkept = KV.Options()"));
  EXPECT_EQ(LiveOptionsObjects(), 2);
  // The second round restarts an interpreter that is itself the result of a restart.
  for (int restart = 0; restart < 2; restart++) {
    StopInterpreter();
    ASSERT_TRUE(StartInterpreter(1));
    // One module with one options object; the old objects died with the
    // old interpreter.
    EXPECT_EQ(LiveOptionsObjects(), 1);
    EXPECT_EQ(Eval("[m for m in __import__('sys').modules if m == 'KV']"), "['KV']");
    EXPECT_EQ(Eval("__import__('KV').options is __import__('sys').modules['KV'].options"), "True");
    // The type objects of the first start are not reused.
    EXPECT_EQ(Eval("hasattr(type(__import__('KV').options), 'probe')"), "False");
    EXPECT_EQ(Eval("__import__('kv_cmd').EditSelectAll"), "32873");
    // WS_POPUP is 0x80000000, whose top bit makes it negative as a signed 32-bit number.
    EXPECT_EQ(Eval("__import__('KV').WS_POPUP"), "-2147483648");
  }
}

// This is a plain TEST because the fixture's SetUp would require binding and starting to succeed.
TEST(InterpreterSwitch, NoScriptingSwitchStartsNothing) {
  ENVVAR off("KORVANE_NO_PYTHON", "1");
  EXPECT_TRUE(ScriptingSwitchedOff());
  EXPECT_EQ(BindPython(), 0);
  EXPECT_EQ(OldPythonFound, 0);
  EXPECT_FALSE(StartInterpreter(0));
  EXPECT_FALSE(InterpreterRunning());
  EXPECT_FALSE(Py_IsInitialized());
  EXPECT_FALSE(RunProgramText("print(1)"));
}

// The variable's value decides, not its presence: "0" leaves scripting on.
TEST(InterpreterSwitch, ZeroMeansOn) {
  ENVVAR on("KORVANE_NO_PYTHON", "0");
  EXPECT_FALSE(ScriptingSwitchedOff());
  EXPECT_EQ(BindPython(), 1);
}

TEST(ProgramText, Normalised) {
  // Whatever blanks, line ends or zero bytes close the text, exactly one newline remains, even for
  // empty text. The last input is given its length because a plain literal would end at the first
  // zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\n"},
      {"a\r\nb  \r\n\r\n\t ", "a\nb\n"},
      {"x\r", "x\n"},
      {std::string("y\0\0", 3), "y\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeProgramText(c.first), c.second);
}

}  // namespace
