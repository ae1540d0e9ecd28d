// fontio IN OUT [member]: opens IN through the by-type entry and saves or
// generates it by the type of OUT's extension; OUT "-" only opens it (the
// benchmarks time opening alone). member picks the font of a
// collection (0 when not given). Exit status 0 when OUT was written, 1 for
// a bad command line, 2 when IN could not be opened, 3 when OUT was not
// written. FONTIO_CLOCK=SECONDS fixes the clock that stamps dates into the
// output, so two runs can be compared byte for byte. Built with the tests,
// not installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/native/fileops/fontfile.h"
#include "formats/native/fileops/fontlist.h"
#include "model/clock.h"
#include "model/font.h"
#include "tests/support/program_tables.h"

namespace {
std::time_t g_fixedClock = 0;
std::time_t FixedClock() { return g_fixedClock; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fontio IN OUT [member]\n");
    return 1;
  }
  int32 member = 0;
  if (argc == 4) {
    char* end = nullptr;
    const long m = std::strtol(argv[3], &end, 10);
    if (!*argv[3] || *end || m < 0 || m > 255) {
      std::fprintf(stderr, "fontio: the member is a number from 0 to 255\n");
      return 1;
    }
    member = int32(m);
  }
  if (const char* clock = std::getenv("FONTIO_CLOCK")) {
    char* end = nullptr;
    g_fixedClock = std::time_t(std::strtoll(clock, &end, 10));
    if (!*clock || *end) {
      std::fprintf(stderr, "fontio: FONTIO_CLOCK is a number of seconds\n");
      return 1;
    }
    SetWallClock(FixedClock);
  }
  // The program's tables, as the editor loads them at start-up.
  PROGRAM_TABLES tables;
  int status = 0;
  {
    FONTLIST list;
    int opened = 0;
    FONT* font = OpenFontMember(list, argv[1], member, &opened);
    if (!font) {
      std::fprintf(stderr, "fontio: %s: %s (%d) %s\n", argv[1],
                   opened == kOpenHandled ? "no font opened" : OpenErrorText(opened), opened,
                   list.lastMessage.c_str());
      status = 2;
    } else if (std::strcmp(argv[2], "-") != 0) {
      const int written = list.WriteFontFile(font, argv[2], 0, -1, list.current);
      if (written != kWriteOK) {
        std::fprintf(stderr, "fontio: %s: %s (%d)\n", argv[2], WriteResultText(written), written);
        status = 3;
      }
    }
  }
  return status;
}
