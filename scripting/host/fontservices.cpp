#include "scripting/host/fontservices.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttinstr.h"
#include "scripting/host/feacompiler.h"

void StartFontServices(bool (*outputLine)(const char* line)) {
#if defined(__GLIBC__)
  // The heaps grow in steps of 32 MB instead of a few pages at a time: each
  // step is a system call, and the threads that read or write a large font,
  // each growing a heap of its own, wait on one another for the address
  // space in the kernel. Room not yet touched costs no memory.
  mallopt(M_TOP_PAD, 32 << 20);
#endif
  TTP_InstrTable::Init();
  RegisterFeaLibCompiler();
  TT_EXPORT::outputLine = outputLine;
}

void StopFontServices() {
  TT_EXPORT::outputLine = nullptr;
  RegisterFeatureCompiler(nullptr);
  TTP_InstrTable::Free();
}

FONT_SERVICES::FONT_SERVICES(bool (*outputLine)(const char* line)) {
  StartFontServices(outputLine);
}

FONT_SERVICES::~FONT_SERVICES() { StopFontServices(); }
