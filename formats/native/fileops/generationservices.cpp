#include "formats/native/fileops/generationservices.h"

#include <dlfcn.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttinstr.h"

void StartGenerationServices(bool (*outputLine)(const char* line)) {
#if defined(__GLIBC__)
  // The heaps grow in steps of 32 MB instead of a few pages at a time: each
  // step is a system call, and the threads that read or write a large font,
  // each growing a heap of its own, wait on one another for the address
  // space in the kernel. Room not yet touched costs no memory.
  mallopt(M_TOP_PAD, 32 << 20);
#endif
  TTP_InstrTable::Init();
  TT_EXPORT::Hooks().outputLine = outputLine;
}

void StopGenerationServices() {
  TT_EXPORT::Hooks().outputLine = nullptr;
  TTP_InstrTable::Free();
}

FeatureCompiler* MODULEFEATURECOMPILER::Loaded() {
  if (tried_) return inner_;
  tried_ = true;
  // Never unloaded: the interpreter it starts lives to the end of the
  // process.
  void* module = dlopen(path_.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!module) {
    const char* why = dlerror();
    loadError_ = why ? why : "the module cannot be loaded";
    return nullptr;
  }
  using ENTRY = FeatureCompiler* (*)();
  const auto entry = reinterpret_cast<ENTRY>(dlsym(module, "KorvaneFeatureCompiler"));
  inner_ = entry ? entry() : nullptr;
  if (!inner_) loadError_ = "the module gives no feature compiler";
  return inner_;
}

void MODULEFEATURECOMPILER::Compile(const FEATURE_COMPILER_INPUT& input,
                                    FEATURE_COMPILER_RESULT* result) {
  if (FeatureCompiler* inner = Loaded()) {
    inner->Compile(input, result);
    return;
  }
  // As the interpreter's compiler reports a Python that cannot start.
  *result = FEATURE_COMPILER_RESULT{};
  result->failed = true;
  result->messages.push_back(
      {kMessageFatal, "the feature compiler cannot run: the Python interpreter cannot start", "",
       0, 0});
  // And why: the loader's own words.
  result->messages.push_back(
      {kMessageNote, "the feature compiler's module cannot be loaded: " + loadError_, "", 0, 0});
}

bool MODULEFEATURECOMPILER::CacheIdentity(std::string* identity) {
  FeatureCompiler* inner = Loaded();
  return inner && inner->CacheIdentity(identity);
}

bool MODULEFEATURECOMPILER::CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) {
  FeatureCompiler* inner = Loaded();
  return inner && inner->CacheDependencies(dependencies);
}
