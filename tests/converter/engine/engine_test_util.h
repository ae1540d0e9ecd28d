// Helpers of the converter's engine tests: the tables the converter's
// start-up loads, and the converter settings put back after a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/app/settings.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "tests/converter/formats/t1test_util.h"

namespace enginetest {

// The converter's tables, the encoding catalogue and the shared glyph-name
// table, loaded once as the converter's start-up loads them.
inline void LoadAll() {
  t1test::LoadTables();
  static const bool scanned = ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data");
  ASSERT_TRUE(scanned);
  if (!g_nameTable) {
    g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
    ASSERT_TRUE(g_nameTable->LoadFromPath(std::string(KORVANE_SOURCE_DIR) +
                                          "/data/mapping/STANDARD.NAM"));
  }
}

// Puts the converter settings back as they were when it was made.
struct SETTINGS_KEEP {
  CONVERTER_SETTINGS saved = g_converterSettings;
  ~SETTINGS_KEEP() { g_converterSettings = saved; }
};

}  // namespace enginetest
