// Shared set-up of the file-type tests: the program's tables, scratch
// folders, the real fonts of the system and the outside checks (FreeType in
// process; ots-sanitize, t1lint, t1disasm and fontTools as programs).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/postscript/oracle_run.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/options.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace fontfiletest {

namespace fs = std::filesystem;

using fonttest::DataRoot;

// The tables the editor loads at start-up, code pages included, for the life
// of a test.
class TABLES : public fonttest::Tables {
 public:
  TABLES() { LoadCodepages(DataRoot()); }
};

// Real fonts of the system (installed by scripts/install-deps).
constexpr const char* kPFB = sysfiles::kNimbusSansPfb;
constexpr const char* kAFM = sysfiles::kNimbusSansAfm;
constexpr const char* kOTF = sysfiles::kNimbusSansOtf;
constexpr const char* kTTF = sysfiles::kLiberationSans;
constexpr const char* kTTF2 = sysfiles::kLiberationSerifBold;

inline bool CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// FreeType's reading of a font file: the number of glyphs when every glyph
// loads, -1 when the face cannot be opened or a glyph does not load.
inline long FreeTypeGlyphs(const std::string& path, std::string* family = nullptr) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return -1;
  FT_Face face;
  long result = -1;
  if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
    result = face->num_glyphs;
    if (family && face->family_name) *family = face->family_name;
    for (long i = 0; i < face->num_glyphs; ++i)
      if (FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE)) {
        result = -1;
        break;
      }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return result;
}

// ots-sanitize's verdict (0: accepted).
inline int OtsSanitize(const std::string& path) {
  return oracle::Run({sysfiles::kOtsSanitize, path}).status;
}

inline int32 GlyphsIn(FONT* f) {
  int32 n = 0;
  for (int32 i = 0; i < f->GlyphCount(); ++i) n += f->glyphs->items[i] != nullptr;
  return n;
}

}  // namespace fontfiletest
