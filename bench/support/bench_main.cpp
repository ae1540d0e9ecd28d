// The main of every benchmark program: the program's tables and the font
// services started as the editor starts them, so a font a benchmark opens
// or generates is the one the editor would (its layout compiled).
#include <benchmark/benchmark.h>

#include "scripting/host/fontservices.h"

int main(int argc, char** argv) {
  FONT_SERVICES services;
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
