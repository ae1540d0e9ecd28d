// fontio IN OUT [member]: opens IN through the by-type entry and saves or
// generates it by the type of OUT's extension; OUT "-" only opens it (the
// benchmarks time opening alone). member picks the font of a
// collection (0 when not given). Exit status 0 when OUT was written, 1 for
// a bad command line, 2 when IN could not be opened, 3 when OUT was not
// written. The lines the editor's output panel would show (the feature
// compiler's and the OpenType converter's) go to standard error.
// FONTIO_CLOCK=SECONDS fixes the clock that stamps dates into the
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
#include "platform/messages.h"
#include "scripting/host/fontservices.h"
#include "tests/support/program_tables.h"

namespace {
std::time_t g_fixedClock = 0;
std::time_t FixedClock() { return g_fixedClock; }

bool ErrorLine(const char* line) {
  std::fputs(line ? line : "", stderr);
  return true;
}

// Stands for the editor's main frame: its output panel is standard error.
class OutputToStderr : public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_OUTPUTLINE && wparam == 0 && lparam)
      ErrorLine(reinterpret_cast<const char*>(lparam));
    return 0;
  }
};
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
  // The program's tables and services, as the editor starts them.
  FONT_SERVICES services(ErrorLine);
  OutputToStderr output;
  int status = 0;
  {
    FONTLIST list;
    list.frame = &output;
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
