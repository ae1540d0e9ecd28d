#include "formats/native/fileops/generationservices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kCannotStart[] = "the feature compiler cannot run: the Python interpreter cannot start";

// Paths of modules that give no compiler: none there, and a library
// without the entry. Each compile fails as a missing interpreter does and
// says why the module gave none.
TEST(ModuleFeatureCompiler, AModuleThatGivesNoCompilerFailsEveryCompileAsAMissingInterpreter) {
  const char* const paths[] = {KORVANE_BUILD_DIR "/no_such_module.so", "libz.so.1"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    MODULEFEATURECOMPILER compiler(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
      FEATURE_COMPILER_INPUT input;
      input.glyphNames = {".notdef", "a"};
      FEATURE_COMPILER_RESULT result;
      result.gsub = {1, 2, 3};
      compiler.Compile(input, &result);
      EXPECT_TRUE(result.failed);
      EXPECT_TRUE(result.gsub.empty());
      ASSERT_EQ(result.messages.size(), 2u);
      EXPECT_EQ(result.messages[0].kind, kMessageFatal);
      EXPECT_EQ(result.messages[0].text, kCannotStart);
      // The second says why, in the loader's words.
      EXPECT_EQ(result.messages[1].kind, kMessageNote);
      EXPECT_EQ(result.messages[1].text,
                "the feature compiler's module cannot be loaded: " + compiler.LoadError());
    }
    EXPECT_EQ(compiler.Loaded(), nullptr);
    EXPECT_FALSE(compiler.LoadError().empty());
    std::string identity = "kept";
    EXPECT_FALSE(compiler.CacheIdentity(&identity));
    EXPECT_EQ(identity, "kept");
    FEATURE_COMPILER_DEPENDENCIES deps;
    EXPECT_FALSE(compiler.CacheDependencies(&deps));
  }
}

// The scripting host's module answers with the interpreter's compiler: the
// identity of the compiler module's text, without starting the
// interpreter.
TEST(ModuleFeatureCompiler, TheScriptingModuleGivesTheInterpretersCompiler) {
  MODULEFEATURECOMPILER compiler(KORVANE_BUILD_DIR "/korvane_fealib.so");
  FeatureCompiler* inner = compiler.Loaded();
  ASSERT_NE(inner, nullptr) << compiler.LoadError();
  EXPECT_EQ(compiler.Loaded(), inner);
  std::string identity;
  ASSERT_TRUE(compiler.CacheIdentity(&identity));
  EXPECT_EQ(identity.rfind("kvfeac.py ", 0), 0u) << identity.substr(0, 80);
  std::string direct;
  ASSERT_TRUE(inner->CacheIdentity(&direct));
  EXPECT_EQ(identity, direct);
  // Nothing compiled in this interpreter start: no dependencies yet.
  FEATURE_COMPILER_DEPENDENCIES deps;
  EXPECT_FALSE(compiler.CacheDependencies(&deps));
}

}  // namespace
