#include "scripting/host/fontservices.h"

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttinstr.h"
#include "scripting/host/feacompiler.h"

void StartFontServices(bool (*outputLine)(const char* line)) {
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
