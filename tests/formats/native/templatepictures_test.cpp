// The template pictures file: records of 74 bytes read whole, the last
// record of a value winning, the profile's file name honoured, and the
// user's data folder searched before the program's.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/native/templatepictures.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

// One record: the value, then a picture whose bytes all equal fill.
void AddRecord(std::vector<uint8>* bytes, uint16 code, uint8 fill) {
  bytes->push_back(uint8(code & 0xFF));
  bytes->push_back(uint8(code >> 8));
  bytes->insert(bytes->end(), kTemplatePictureBytes, fill);
}

void WriteFile(const std::string& path, const std::vector<uint8>& bytes) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(TemplatePictures, RecordsAreReadWholeAndTheLastOfAValueWins) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/t.dat";
  std::vector<uint8> bytes;
  for (int i = 0; i < 10; i++) AddRecord(&bytes, uint16(0x41 + i), uint8(i));
  ASSERT_EQ(bytes.size(), 740u);
  WriteFile(path, bytes);
  ASSERT_TRUE(LoadTemplatePictures(path));
  EXPECT_EQ(TemplatePictureCount(), 10);
  for (int i = 0; i < 10; i++) {
    const uint8* p = TemplatePicture(uint32(0x41 + i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], i);
    EXPECT_EQ(p[71], i);
  }
  EXPECT_EQ(TemplatePicture(0x40), nullptr);
  EXPECT_EQ(TemplatePicture(0x10000), nullptr);

  // A repeated value (here 0xFFFF, the highest) and a broken last record.
  AddRecord(&bytes, 0x43, 0xAA);
  AddRecord(&bytes, 0xFFFF, 0x11);
  bytes.insert(bytes.end(), {0x44, 0x00, 0x99, 0x99});
  WriteFile(path, bytes);
  ASSERT_TRUE(LoadTemplatePictures(path));
  EXPECT_EQ(TemplatePictureCount(), 11);
  EXPECT_EQ(TemplatePicture(0x43)[5], 0xAA);
  EXPECT_EQ(TemplatePicture(0xFFFF)[0], 0x11);
  EXPECT_EQ(TemplatePicture(0x44)[0], 3);

  EXPECT_FALSE(LoadTemplatePictures(dir.path().toStdString() + "/missing.dat"));
  EXPECT_EQ(TemplatePictureCount(), 0);
  EXPECT_EQ(TemplatePicture(0x41), nullptr);
}

TEST(TemplatePictures, TheProfileNamesTheFileOfTheDataFolders) {
  QTemporaryDir program;
  SetProgramFolder(program.path().toStdString() + "/");
  const std::string user = UserDataFolder();
  std::vector<uint8> one, two, three;
  AddRecord(&one, 0x61, 1);
  AddRecord(&two, 0x61, 2);
  AddRecord(&two, 0x62, 2);
  AddRecord(&three, 0x61, 3);
  WriteFile(program.path().toStdString() + "/data/template.dat", one);
  WriteFile(program.path().toStdString() + "/data/Other.DAT", two);
  Profile& profile = Profile::Instance();
  profile.Remove("Options", "TemplateFileName");
  ASSERT_TRUE(LoadTemplatePictures());
  EXPECT_EQ(TemplatePicture(0x61)[0], 1);
  profile.WriteString("Options", "TemplateFileName", "other.dat");
  ASSERT_TRUE(LoadTemplatePictures());
  EXPECT_EQ(TemplatePictureCount(), 2);
  EXPECT_EQ(TemplatePicture(0x62)[0], 2);
  // The user's copy comes first.
  WriteFile(user + "data/other.dat", three);
  ASSERT_TRUE(LoadTemplatePictures());
  EXPECT_EQ(TemplatePictureCount(), 1);
  EXPECT_EQ(TemplatePicture(0x61)[0], 3);
  std::remove((user + "data/other.dat").c_str());
  // A name is a file of the data folder, never a path.
  profile.WriteString("Options", "TemplateFileName", "../data/template.dat");
  EXPECT_FALSE(LoadTemplatePictures());
  EXPECT_EQ(TemplatePictureCount(), 0);
  profile.Remove("Options", "TemplateFileName");
}

}  // namespace
