// The feature compiler in a program whose interpreter cannot find its
// standard library: its own program, since a failed start leaves the
// interpreter unable to start for the rest of the process.
#include <gtest/gtest.h>

#include "scripting/host/feacompiler.h"
#include "scripting/host/pyruntime.h"
#include "tests/support/envvar.h"

namespace {

TEST(FeatureCompilerWithoutLibrary, EveryCompileFailsSayingWhyAndNothingStarts) {
  ENVVAR home("PYTHONHOME", "/nonexistent-python-home");
  FeaLibCompiler compiler;
  FEATURE_COMPILER_INPUT input;
  input.glyphNames = {".notdef", "a"};
  input.mainFile = "/dev/null";
  // The second compile finds the failed start and does not try again.
  for (int round = 0; round < 2; ++round) {
    FEATURE_COMPILER_RESULT result;
    compiler.Compile(input, &result);
    EXPECT_TRUE(result.failed);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, kMessageFatal);
    EXPECT_EQ(result.messages[0].text,
              "the feature compiler cannot run: the Python interpreter cannot start");
    EXPECT_FALSE(InterpreterRunning());
  }
}

}  // namespace
