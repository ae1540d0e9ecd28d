// Real fonts opened with their layout, generated as TrueType with the layout
// compiled again, and compared with the originals: ots-sanitize passes,
// usMaxContext is fontTools' maximum context, and HarfBuzz shapes the
// sample strings (kerning and substitutions) as in the original.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/otdata.h"
#include "scripting/host/feacompiler.h"
#include "tests/formats/truetype/ttexport_support.h"

namespace {

using namespace ttexporttest;
namespace fs = std::filesystem;

std::string Script(const char* name) {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/" + name;
}

class LayoutRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  fonttest::Tables tables;
};

TEST_P(LayoutRoundTrip, GeneratedFontShapesAsTheOriginal) {
  const std::string path = GetParam();
  if (!fs::exists(path)) GTEST_SKIP() << path;
  FONT font(true);
  {
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    auto layout = std::make_unique<OT_DATA>();
    reader.layout = layout.get();
    ASSERT_GE(reader.Read(&file, &font, nullptr, 0, 0), 0);
    font.otData = layout.release();
  }
  ASSERT_GT(font.otData->definitions.count, 0);
  tables.Options().TTEExportVOLT = 1;
  const fs::path out = Temp(fs::path(path).stem().string() + ".layout.ttf");
  TT_EXPORT e(out.c_str());
  ASSERT_EQ(e.Export(&font, nullptr, TTE_UNICODE | TTE_CUSTOM_TABLES, nullptr, nullptr),
            TTEXPORT_OK);
  std::string all;
  for (const std::string& m : e.messages) all += m;
  ASSERT_EQ(e.notes & TTE_NOTE_FEATURES_SKIPPED, 0u) << all.substr(0, 3000);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  std::string facts;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), out.string(),
                                 out.string()},
                                &facts),
            0)
      << facts;
  std::istringstream in(facts);
  std::string line, stored, computed;
  while (std::getline(in, line)) {
    if (line.rfind("maxctx ", 0) == 0) stored = line.substr(7);
    if (line.rfind("computed ", 0) == 0) computed = line.substr(9);
  }
  EXPECT_EQ(stored, computed) << facts;
  EXPECT_NE(facts.find("GSUB"), std::string::npos) << facts;
  // The VOLT project of the generated font parses and names the glyphs of
  // the font (compiled in its order when the output order is another).
  std::string volt;
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("featurefile_oracle.py"), "volt",
                                 out.string() + ".vtp"},
                                &volt),
            0)
      << volt.substr(0, 2000);
  // The glyph classes of GDEF stay with their glyphs.
  std::string classesBefore, classesAfter;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), "gdefclasses", path},
                                &classesBefore),
            0);
  ASSERT_EQ(ttftest::RunProgram(
                {sysfiles::kPython, Script("layout_facts.py"), "gdefclasses", out.string()},
                &classesAfter),
            0);
  EXPECT_EQ(classesAfter, classesBefore);
  if (path == sysfiles::kDejaVuSans) {
    std::ifstream project(out.string() + ".vtp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(project)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SUB GLYPH \"f\" GLYPH \"i\"\rWITH GLYPH \"fi\""), std::string::npos);
  }
  const fs::path texts = Temp("layout_samples.txt");
  std::ofstream(texts, std::ios::binary)
      << "office affluent fifty flowers\nAVATAR Wolf Typography, T.V. \"Yes\"\n"
         "Tomorrow we'll try LT LY PA Fo Vo\n1/2 3/4 10% H2O x\xc2\xb2\n"
         "a\xcc\x81 e\xcc\x88 n\xcc\x83 fi fl ffi ffl\n";
  report.clear();
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), "shape",
                                 path, out.string(), texts.string()},
                                &report),
            0)
      << report.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutRoundTrip,
                         ::testing::Values(sysfiles::kDejaVuSans, sysfiles::kDejaVuSerifBold,
                                           sysfiles::kLiberationSans));

}  // namespace
