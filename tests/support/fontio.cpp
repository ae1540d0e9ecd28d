// fontio [-o NAME=VALUE]... IN OUT [member]: opens IN through the by-type
// entry and saves or generates it by the type of OUT's extension; OUT "-"
// only opens it (the benchmarks time opening alone). member picks the font
// of a collection (0 when not given). Each -o sets a number of the options
// record by its stored key name (say TTEHint=0) before the font is opened,
// as the Options sheet would. Exit status 0 when OUT was written, 1 for
// a bad command line, 2 when IN could not be opened, 3 when OUT was not
// written. The lines the editor's output panel would show (the feature
// compiler's and the OpenType converter's) go to standard error.
// FONTIO_CLOCK=SECONDS fixes the clock that stamps dates into the
// output, so two runs can be compared byte for byte. Built with the tests,
// not installed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/native/fileops/generationservices.h"
#include "formats/native/fileops/programtables.h"
#include "formats/native/fileops/saverecovery.h"
#include "model/clock.h"
#include "model/font.h"
#include "model/options.h"
#include "opentype/featurecache.h"
#include "platform/messages.h"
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

// NAME=VALUE into the options record: numbers only, by the key table the
// profile and the scripting options go through.
bool SetOption(OPTIONS& options, const char* assignment) {
  const char* eq = std::strchr(assignment, '=');
  if (!eq || eq == assignment) return false;
  const std::string name(assignment, eq);
  const OPTIONS::Key* key = OPTIONS::FindKey(name.c_str());
  if (!key) return false;
  char* end = nullptr;
  const long long v = std::strtoll(eq + 1, &end, 0);
  if (!eq[1] || *end) return false;
  void* field = options.Field(*key);
  switch (key->kind) {
    case OPTIONS::Kind::Int:
      if (v < INT32_MIN || v > INT32_MAX) return false;
      *static_cast<int32*>(field) = int32(v);
      return true;
    case OPTIONS::Kind::Short:
      if (v < INT16_MIN || v > INT16_MAX) return false;
      *static_cast<int16*>(field) = int16(v);
      return true;
    case OPTIONS::Kind::Word:
      if (v < 0 || v > UINT16_MAX) return false;
      *static_cast<uint16*>(field) = uint16(v);
      return true;
    case OPTIONS::Kind::Byte:
      if (v < 0 || v > UINT8_MAX) return false;
      *static_cast<uint8*>(field) = uint8(v);
      return true;
    default:
      return false;
  }
}
// The tables, the generation services and the feature compiler behind the
// cache of compiled layout, as FONT_SERVICES gives them to the editor.
struct SERVICES {
  // Given back with the process's memory, as the fonts are (see main).
  PROGRAM_TABLES* tables = new PROGRAM_TABLES;
  SERVICES() {
    StartGenerationServices(ErrorLine);
    static MODULEFEATURECOMPILER compiler(KORVANE_FEALIB_MODULE);
    static FeatureCompilerCache cache(&compiler);
    featurecompiler::Hooks().compiler = &cache;
  }
  ~SERVICES() {
    featurecompiler::Hooks().compiler = nullptr;
    StopGenerationServices();
#if defined(__SANITIZE_ADDRESS__)
    delete tables;
#endif
  }
  SERVICES(const SERVICES&) = delete;
  SERVICES& operator=(const SERVICES&) = delete;
};
}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> settings;
  while (argc >= 3 && std::strcmp(argv[1], "-o") == 0) {
    settings.push_back(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fontio [-o NAME=VALUE]... IN OUT [member]\n");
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
    wallclock::Hooks().now = FixedClock;
  }
  // The program's tables and services, as the editor starts them. The
  // feature compiler of the embedded interpreter comes from its module,
  // loaded on the first compile: a run that compiles no layout starts
  // without the interpreter's library.
  SERVICES services;
  for (const char* setting : settings)
    if (!g_options || !SetOption(*g_options, setting)) {
      std::fprintf(stderr, "fontio: %s: not a number option NAME=VALUE\n", setting);
      return 1;
    }
  // What a killed run left half saved beside the two files and in the
  // program's own folders is mended first, as the editor's start does.
  {
    std::vector<std::string> files = {argv[1]};
    if (std::strcmp(argv[2], "-") != 0) files.push_back(argv[2]);
    RecoverInterruptedSaves(files);
  }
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
        // "the previous file is unchanged" only where there was one.
        std::fprintf(stderr, "fontio: %s: %s (%d)\n", argv[2],
                     WriteFailureText(written, list.lastWriteReplaced).c_str(), written);
        status = 3;
      }
    }
#if !defined(__SANITIZE_ADDRESS__)
    // The process ends here and gives its memory back whole: freeing a
    // font of tens of thousands of glyphs piece by piece would cost a tenth
    // of opening it. The list still removes its files. The sanitized build
    // frees, so that its leak check goes on seeing every part of a font
    // freed.
    for (FONTLISTITEM& item : list.items) static_cast<void>(item.ReleaseFont().release());
#endif
  }
  return status;
}
