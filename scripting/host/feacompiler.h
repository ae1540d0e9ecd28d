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
};

// Registers the one FeaLibCompiler of the process.
void RegisterFeaLibCompiler();
