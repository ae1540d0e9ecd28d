// Installing generated fonts into the user's font folder, with a private
// data home and a private fontconfig configuration and cache: never the
// real home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "fontfile_support.h"
#include "model/strings.h"
#include "platform/fontinstall.h"
#include "tests/support/system_files.h"
#include "tests/support/envvar.h"

namespace {

using namespace fontfiletest;

class InstallFonts : public ::testing::Test {
 protected:
  TABLES tables;
  oracle::TEMPDIR dir;
  FONTLIST list;
  std::unique_ptr<ENVVAR> data, cache, config;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
    fs::create_directories(dir.File("home/data"));
    fs::create_directories(dir.File("home/cache"));
    const std::string conf = dir.File("home/fonts.conf");
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n"
                           "  <dir>"
                        << dir.File("home/data/fonts")
                        << "</dir>\n"
                           "  <cachedir>"
                        << dir.File("home/cache")
                        << "</cachedir>\n"
                           "</fontconfig>\n";
    data = std::make_unique<ENVVAR>("XDG_DATA_HOME", dir.File("home/data"));
    cache = std::make_unique<ENVVAR>("XDG_CACHE_HOME", dir.File("home/cache"));
    config = std::make_unique<ENVVAR>("FONTCONFIG_FILE", conf);
  }

  // fc-list's lines "file: family" under the private configuration.
  std::string FcList() {
    // The private configuration sees no font of the system.
    EXPECT_EQ(std::getenv("FONTCONFIG_FILE"), dir.File("home/fonts.conf"));
    oracle::RESULT r = oracle::Run({sysfiles::kFcList, "--format=%{file}: %{family}\\n"});
    EXPECT_EQ(r.status, 0) << "fc-list (fontconfig) is needed";
    return r.out;
  }
};

TEST_F(InstallFonts, GeneratedFontIsListedAndNotInstalledTwice) {
  EXPECT_EQ(UserFontFolder(), dir.File("home/data/fonts"));
  // A font with a family name of its own.
  const std::string pfb = dir.File("src.pfb");
  ASSERT_TRUE(CopyFile(kPFB, pfb));
  ASSERT_EQ(list.OpenFont(pfb.c_str(), nullptr), kOpenOK);
  FONT* font = list.CurrentFont();
  const char* family = "Korvane Install Probe";
  SetString(&font->info.family_name, family);
  SetString(&font->info.menu_name, family);
  SetString(&font->info.full_name, family);
  SetString(&font->info.font_name, "KorvaneInstallProbe");
  const std::string ttf = dir.File("probe.ttf");
  ASSERT_EQ(list.WriteFontFile(font, ttf.c_str(), 0, -1, list.current), kWriteOK);

  EXPECT_EQ(FcList(), "");
  EXPECT_FALSE(IsFontFamilyInstalled(family));
  ASSERT_EQ(list.InstallFont(font, ttf.c_str()), kFontInstallOK) << list.lastMessage;
  const std::string installed = dir.File("home/data/fonts/probe.ttf");
  EXPECT_EQ(oracle::ReadFile(installed), oracle::ReadFile(ttf));
  EXPECT_NE(FcList().find(installed + ": " + family), std::string::npos) << FcList();
  EXPECT_TRUE(IsFontFamilyInstalled(family));

  // The same family again is refused with the file that holds it, under
  // another file name too; the installed file is unchanged.
  const std::string copy = dir.File("probe-copy.ttf");
  ASSERT_TRUE(CopyFile(ttf, copy));
  EXPECT_EQ(list.InstallFont(font, copy.c_str()), kFontInstallExists);
  EXPECT_NE(list.lastMessage.find("is already installed in font file " + installed),
            std::string::npos)
      << list.lastMessage;
  EXPECT_FALSE(fs::exists(dir.File("home/data/fonts/probe-copy.ttf")));

  // Types that are not installed.
  EXPECT_EQ(list.InstallFont(font, dir.File("x.pfa").c_str()), kInstallNotInstallable);
  EXPECT_EQ(list.InstallFont(font, dir.File("x.qgf").c_str()), kInstallNotInstallable);
  // A file that is no font.
  const std::string bad = dir.File("bad.ttf");
  ASSERT_TRUE(oracle::WriteFile(bad, std::string(300, 'x')));
  EXPECT_EQ(list.InstallFont(font, bad.c_str()), kFontInstallFailed);
}

// A PFB goes in with its AFM; a file of the same name that holds another
// font is not overwritten.
TEST_F(InstallFonts, Type1FontWithItsMetrics) {
  const std::string pfb = dir.File("NimbusSans-Regular.pfb");
  ASSERT_TRUE(CopyFile(kPFB, pfb));
  ASSERT_TRUE(CopyFile(kAFM, dir.File("NimbusSans-Regular.afm")));
  ASSERT_EQ(list.InstallFont(nullptr, pfb.c_str()), kFontInstallOK) << list.lastMessage;
  EXPECT_TRUE(fs::exists(dir.File("home/data/fonts/NimbusSans-Regular.afm")));
  EXPECT_NE(FcList().find("NimbusSans-Regular.pfb: Nimbus Sans"), std::string::npos);

  fs::create_directories(dir.File("other"));
  const std::string other = dir.File("other/NimbusSans-Regular.pfb");
  ASSERT_TRUE(CopyFile(sysfiles::Urw("NimbusRoman-Regular", sysfiles::URW::kPfb), other));
  EXPECT_EQ(list.InstallFont(nullptr, other.c_str()), kFontInstallFailed);
  EXPECT_EQ(oracle::ReadFile(dir.File("home/data/fonts/NimbusSans-Regular.pfb")),
            oracle::ReadFile(kPFB));
  // Nor is a copy of it left in the folder.
  for (const auto& e : fs::directory_iterator(dir.File("home/data/fonts")))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

}  // namespace
