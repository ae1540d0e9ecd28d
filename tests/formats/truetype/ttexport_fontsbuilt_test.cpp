// TrueType generation of URW base35 fonts built into the model from
// fontTools' reading of their Type 1 and OpenType files: the generated fonts
// read back in every reader and keep the outlines within the conversion
// tolerance.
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
    ::testing::Values(Case{sysfiles::Urw("NimbusRoman-Italic", sysfiles::URW::kT1), false, false},
                      Case{sysfiles::Urw("Z003-MediumItalic", sysfiles::URW::kT1), false, false},
                      Case{sysfiles::Urw("C059-Bold", sysfiles::URW::kOtf), false, false},
                      Case{sysfiles::Urw("URWGothic-Book", sysfiles::URW::kOtf), false, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
      const bool t1 = std::filesystem::path(info.param.file).extension() == ".t1";
      return ttexportfonts::TestName(info.param.file, t1 ? "_t1" : "_otf");
    });

}  // namespace
