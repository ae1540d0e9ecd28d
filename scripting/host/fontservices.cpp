/*
 * Starts the generation services, then registers the feature compiler, and undoes both in reverse
 * order; a FONT_SERVICES object ties the pair to its own lifetime.
 */
#include "scripting/host/fontservices.h"

#include "formats/native/fileops/generationservices.h"
#include "scripting/host/feacompiler.h"

void StartFontServices(bool (*outputLine)(const char* line)) {
  StartGenerationServices(outputLine);
  RegisterFeaLibCompiler();
}

void StopFontServices() {
  featurecompiler::Hooks().compiler = nullptr;
  StopGenerationServices();
}

FONT_SERVICES::FONT_SERVICES(bool (*outputLine)(const char* line)) {
  StartFontServices(outputLine);
}

FONT_SERVICES::~FONT_SERVICES() { StopFontServices(); }
