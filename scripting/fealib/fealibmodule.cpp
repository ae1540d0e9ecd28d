// The feature compiler of the embedded interpreter as a module that a
// program loads on its first compile (MODULEFEATURECOMPILER in
// formats/native/fileops/generationservices.h), so that a program that
// opens and generates fonts without running scripts starts without the
// interpreter's library. The program's own engine answers the module's
// calls into it.
#include "scripting/host/feacompiler.h"

extern "C" __attribute__((visibility("default"))) FeatureCompiler* KorvaneFeatureCompiler() {
  static FeaLibCompiler compiler;
  return &compiler;
}
