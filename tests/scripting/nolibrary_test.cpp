// An interpreter that cannot find its standard library: found, but not
// used. Its own program, since a failed start leaves the interpreter unable
// to start for the rest of the process.
#include <gtest/gtest.h>

#include "scripting/host/pyruntime.h"
#include "tests/support/envvar.h"

namespace {

TEST(InterpreterWithoutLibrary, BindingFailsAndNothingStarts) {
  ENVVAR home("PYTHONHOME", "/nonexistent-python-home");
  EXPECT_FALSE(ScriptingSwitchedOff());
  EXPECT_EQ(BindPython(), 0);
  EXPECT_EQ(OldPythonFound, 1);
  EXPECT_FALSE(StartInterpreter(0));
  EXPECT_FALSE(InterpreterRunning());
  EXPECT_FALSE(RunProgramText("print(1)"));
  // The switch wins over the probe: no interpreter is looked at.
  ENVVAR off("KORVANE_NO_PYTHON", "yes");
  EXPECT_EQ(BindPython(), 0);
  EXPECT_EQ(OldPythonFound, 0);
}

}  // namespace
