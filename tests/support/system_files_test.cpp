// The system files the tests use: every one exists and comes from a package
// scripts/install-deps installs (checked by check_system_paths.py, which the
// system_paths test also runs over the sources), the URW fonts are the 35
// of their package in every form, and programs are run by full path only.
#include "tests/support/system_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/postscript/oracle_run.h"

namespace {

TEST(SystemFiles, EveryFileComesFromAnInstalledPackage) {
  std::vector<std::string> argv = {
      sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/tests/support/check_system_paths.py",
      "--install-deps", std::string(KORVANE_SOURCE_DIR) + "/scripts/install-deps"};
  const std::vector<std::string> all = sysfiles::All();
  argv.insert(argv.end(), all.begin(), all.end());
  const oracle::RESULT r = oracle::Run(argv);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(std::to_string(std::set<std::string>(all.begin(), all.end()).size()) +
                       " system paths, all installed"),
            std::string::npos)
      << r.out;
}

TEST(SystemFiles, TheUrwFontsAreThe35OfTheirPackageInEveryForm) {
  const std::vector<std::string>& names = sysfiles::Urw35Names();
  EXPECT_EQ(names.size(), 35u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // Each form holds the same fonts: the PostScript name inside each file is
  // the one the AFM gives.
  for (const std::string& n :
       {std::string("NimbusSans-Regular"), std::string("Z003-MediumItalic")}) {
    const std::string afm = oracle::ReadFile(sysfiles::Urw(n, sysfiles::URW::kAfm));
    const size_t at = afm.find("FontName ");
    ASSERT_NE(at, std::string::npos) << n;
    const std::string font = afm.substr(at + 9, afm.find_first_of("\r\n", at) - at - 9);
    for (sysfiles::URW form : {sysfiles::URW::kPfb, sysfiles::URW::kT1})
      EXPECT_NE(oracle::ReadFile(sysfiles::Urw(n, form)).find("/FontName /" + font + " "),
                std::string::npos)
          << sysfiles::Urw(n, form);
  }
}

TEST(SystemFiles, ProgramsRunByFullPathOnly) {
  EXPECT_EQ(oracle::Run({sysfiles::kT1Lint, "--version"}).status, 0);
  // A bare name is refused, whatever PATH would find.
  EXPECT_EQ(oracle::Run({"t1lint", "--version"}).status, -1);
  EXPECT_EQ(oracle::Run({}).status, -1);
}

}  // namespace
