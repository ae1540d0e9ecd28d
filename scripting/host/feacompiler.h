// The feature compiler of the program: fontTools' feaLib run in the
// embedded interpreter (data/python/kvfeac.py). The editor, the converter
// and the test programs register it at start-up.
#pragma once

#include "opentype/featurecompiler.h"

class FeaLibCompiler : public FeatureCompiler {
 public:
  // Starts the interpreter when nothing has started it, imports the
  // compiler module once per interpreter start and compiles. A missing
  // interpreter or fontTools, or the "no Python" switch, is a fatal
  // message saying so.
  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override;
  // The text of kvfeac.py and the environment that decides which modules
  // the interpreter loads; false when the compiler cannot run.
  bool CacheIdentity(std::string* identity) override;
  // The interpreter's and fontTools' versions, fontTools' package folder
  // and the places on the module path where another fontTools would be
  // found first; false unless this interpreter start compiled.
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) override;
};

// Registers the one FeaLibCompiler of the process behind the cache of
// compiled layout (opentype/featurecache.h), so every caller goes through
// the cache.
void RegisterFeaLibCompiler();
