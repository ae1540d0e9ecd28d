// Real fonts read through the table objects and written back keep their
// character maps, names, OS/2 fields, kerning, device tables and bitmaps as
// fontTools reads them, and ots-sanitize accepts every output.
#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "tests/support/system_files.h"

using namespace tttest;

namespace {

// A path starting with a slash is used as it stands, and other names are looked up in the test
// data. The number picks the font within the file, and the tables are the space-separated tags to
// compare.
struct Case {
  const char* path;
  int number;
  const char* tables;
};

const Case kFonts[] = {
    {sysfiles::kDejaVuSans, 0, "cmap name OS/2 kern gasp"},
    {sysfiles::kDejaVuSerifBold, 0, "cmap name OS/2 kern gasp"},
    {sysfiles::kLiberationSans, 0, "cmap name OS/2 kern gasp"},
    {sysfiles::kFreeSans, 0, "cmap name OS/2 kern gasp"},
    {sysfiles::kWqyZenHei, 0, "cmap name OS/2 gasp"},
    {sysfiles::kWqyZenHei, 2, "cmap name OS/2 gasp EBLC"},
    {"device.ttf", 0, "cmap name OS/2 kern hdmx LTSH VDMX PCLT gasp"},
    {"bitmap.ttf", 0, "cmap name OS/2 EBLC EBSC"},
};

class RoundTrip : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RoundTrip, TablesCompareEqualAndSanitize) {
  const Case& c = GetParam();
  std::string path = c.path[0] == '/' ? c.path : DataPath(c.path);
  // Declared before the font so that it is destroyed after it and stays open while the font is
  // written.
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  ASSERT_GE(file.state, 0) << "missing test font " << path;
  auto font = ReadFont(path, file, c.number);
  ASSERT_EQ(font->error, 0);
  // The tables are the table classes, not raw bytes.
  EXPECT_NE(dynamic_cast<cmapTABLE*>(font->GetTable(TTK_cmap)), nullptr);
  EXPECT_NE(dynamic_cast<nameTABLE*>(font->GetTable(TTK_name)), nullptr);
  EXPECT_NE(dynamic_cast<OS2TABLE*>(font->GetTable(TTK_OS2)), nullptr);
  // Only some of the fonts carry bitmaps, so a missing table is accepted here.
  if (font->GetTable(TTK_EBDT)) {
    EXPECT_NE(dynamic_cast<ebdtTABLE*>(font->GetTable(TTK_EBDT)), nullptr);
  }
  // The number keeps two fonts of one file from sharing an output. Without a slash, rfind gives
  // npos, and adding 1 wraps to 0, which keeps the whole name.
  std::string out = TempPath(std::string("roundtrip_") + std::to_string(c.number) + "_" +
                             path.substr(path.rfind('/') + 1) + ".ttf");
  ASSERT_EQ(WriteFont(*font, out), 0);
  // The suffix tells the script which font of the file to compare, as in "#2".
  std::string original = path + "#" + std::to_string(c.number);
  std::vector<std::string> args{DataPath("compare_tables.py"), original, out};
  std::istringstream tags(c.tables);
  // Splits at whitespace only, so "OS/2" remains one argument.
  for (std::string t; tags >> t;) args.push_back(t);
  std::string diff;
  EXPECT_EQ(Python(args, &diff), 0) << diff;
  EXPECT_EQ(OtsComplaints(out), "");
  ::unlink(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fonts, RoundTrip, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores. "device.ttf" with number 0 becomes "device_0"; the
                           // number separates the two entries that share a path.
                           std::string name = info.param.path;
                           name = name.substr(name.rfind('/') + 1);
                           name = name.substr(0, name.find('.')) + "_" +
                                  std::to_string(info.param.number);
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });
