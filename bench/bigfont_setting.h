// The editor's tables and a font opened once for the window benchmarks: the
// largest font the tests install (WenQuanYi Zen Hei, 44,960 glyphs), or
// another of the caller's choosing.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <string>

#include "session/fontlist.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/folders.h"
#include "render/grayraster.h"
#include "tests/support/system_files.h"

inline QApplication* BenchApp() {
  static int argc = 1;
  static char name[] = "korvane_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return app;
}

struct BigFontSetting {
  NAMETABLE names;
  OPTIONS options;
  FONTLIST list;
  FONT* font = nullptr;
  int code = 0;
  explicit BigFontSetting(const char* path = sysfiles::kWqyZenHei) {
    BenchApp();
    // The program's tables, as the editor loads them at start-up.
    const std::string data = ExecutableFolder() + "data";
    if (names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
    ENCODINGLIST::Scan({data});
    LoadCodepages(data);
    g_options = &options;
    InitGrayRaster();
    list.interactive = 0;
    list.collectionMembers = {0};
    code = list.OpenFont(path, nullptr);
    // A collection answers "handled" once its chosen members are in.
    if (list.Count() > 0) font = list.GetFont(0);
  }
};

// The one setting of a benchmark program.
inline BigFontSetting& TheBigFont() {
  static BigFontSetting s;
  return s;
}
