// What opening and generating fonts rely on besides the program's data
// tables, for every program: the TrueType instruction table, the heap's
// growth step and where the feature compiler's lines of a generation go.
// The feature compiler itself is the caller's to register: the editor and
// the converter register the embedded interpreter's (scripting/host/
// fontservices.h); a program that opens and generates fonts without
// running scripts can take it from a module loaded on the first compile
// (MODULEFEATURECOMPILER), so that it starts without the interpreter's
// library.
#pragma once

#include <string>

#include "opentype/featurecompiler.h"

// outputLine takes each line of the feature compiler during a TrueType
// generation and returns whether it took it (null: the generation keeps
// them with its messages).
void StartGenerationServices(bool (*outputLine)(const char* line));
void StopGenerationServices();

// A feature compiler in a shared module: the module is loaded (with its
// symbols global, as the interpreter's own extension modules need) when the
// compiler is first asked anything, and its entry
//   extern "C" FeatureCompiler* KorvaneFeatureCompiler();
// gives the compiler that answers from then on. A module that cannot be
// loaded, or has no entry or no compiler, makes every compile fail with the
// message the interpreter's compiler gives when the interpreter cannot start,
// and a note of why (the loader's words, also LoadError).
class MODULEFEATURECOMPILER : public FeatureCompiler {
 public:
  explicit MODULEFEATURECOMPILER(std::string path) : path_(std::move(path)) {}

  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override;
  bool CacheIdentity(std::string* identity) override;
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) override;

  // The module's compiler, loading the module on the first call; null when
  // it cannot be had. loadError: why, after a failed load.
  FeatureCompiler* Loaded();
  const std::string& LoadError() const { return loadError_; }

 private:
  std::string path_;
  bool tried_ = false;
  FeatureCompiler* inner_ = nullptr;
  std::string loadError_;
};
