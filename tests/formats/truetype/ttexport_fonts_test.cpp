// TrueType generation of URW base35 Type 1 fonts opened by the program's
// Type 1 reader: .notdef first although the fonts begin with /A, space at
// glyph 3, outlines within the conversion tolerance of the sources.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "tests/formats/truetype/ttexport_fonts_support.h"
#include "tests/support/system_files.h"

namespace {

using ttexportfonts::Case;

class TTExportFonts : public ::testing::TestWithParam<Case> {
 protected:
  fonttest::Tables tables;
};

TEST_P(TTExportFonts, GeneratedFontReadsBackAndKeepsTheOutlines) {
  ttexportfonts::CheckGeneratedFont(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Urw, TTExportFonts,
    ::testing::Values(Case{sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kT1), false, true},
                      Case{sysfiles::Urw("P052-BoldItalic", sysfiles::URW::kT1), false, true},
                      Case{sysfiles::Urw("URWBookman-Light", sysfiles::URW::kT1), false, true},
                      Case{sysfiles::Urw("StandardSymbolsPS", sysfiles::URW::kT1), true, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return ttexportfonts::TestName(info.param.file, "_read");
    });

}  // namespace
