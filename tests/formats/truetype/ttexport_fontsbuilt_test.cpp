// TrueType generation of URW base35 fonts built into the model from
// fontTools' reading of their Type 1 and OpenType files: the generated fonts
// read back in every reader and keep the outlines within the conversion
// tolerance.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "tests/formats/truetype/ttexport_fonts_support.h"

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
    ::testing::Values(
        Case{"/usr/share/fonts/type1/urw-base35/NimbusRoman-Italic.t1", false, false},
        Case{"/usr/share/fonts/type1/urw-base35/Z003-MediumItalic.t1", false, false},
        Case{"/usr/share/fonts/opentype/urw-base35/C059-Bold.otf", false, false},
        Case{"/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf", false, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
      const bool t1 = std::filesystem::path(info.param.file).extension() == ".t1";
      return ttexportfonts::TestName(info.param.file, t1 ? "_t1" : "_otf");
    });

}  // namespace
