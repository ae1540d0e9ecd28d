// MacBinary files exchanged with hfsutils: what we write goes onto an HFS
// volume image and comes back with its name, type, creator, Finder flags and
// both forks; what hfsutils writes opens here the same way.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "converter/formats/macfile.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

// Takes only the offset and length from MAC_FILE and cuts the fork out of the raw file, so that
// two forks can be compared byte for byte without going through the resource map.
std::vector<uint8> ResourceForkBytes(const std::string& path) {
  MAC_FILE f;
  f.Open(path);
  std::vector<uint8> all = ReadAll(path);
  auto from = all.begin() + long(f.ResourceForkOffset());
  return std::vector<uint8>(from, from + long(f.ResourceForkLength()));
}

// Gives each test a freshly formatted and mounted HFS volume named "Fonts". The hfsutils commands
// find it through HOME, which points at the scratch directory for the length of the test.
class HfsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/macfile_hfs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* home = std::getenv("HOME");
    // Copied to a string before setenv, which may invalidate the pointer getenv returned.
    oldHome_ = home ? home : "";
    // hfsutils keeps the mounted volume's state in $HOME/.hcwd.
    setenv("HOME", dir_.c_str(), 1);
    image_ = dir_ + "/volume.hfs";
    // The image is 1600 KB of zeros. The unnamed stream is destroyed at the end of the statement,
    // so all bytes are on disk before hformat opens the image.
    std::ofstream(image_, std::ios::binary).write(std::string(1600 * 1024, '\0').data(), 1600 * 1024);
    ASSERT_EQ(Run({sysfiles::kHFormat, "-l", "Fonts", image_}).status, 0);
    ASSERT_EQ(Run({sysfiles::kHMount, image_}).status, 0);
  }
  void TearDown() override {
    // Unmounting has to come before HOME is set back and the directory is emptied, since both
    // would hide the state of the mounted volume.
    Run({sysfiles::kHUmount});
    setenv("HOME", oldHome_.c_str(), 1);
    if (DIR* d = opendir(dir_.c_str())) {
      // Hidden files are removed too, because rmdir works only on an empty directory and hfsutils
      // leaves a dot file here.
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir_.c_str());
  }
  // Error output is merged into the result so that a failure shows the tool's own message. The
  // check is not fatal; callers that cannot go on also assert the status.
  testproc::RESULT Run(const std::vector<std::string>& argv) {
    testproc::RESULT r = testproc::Run(argv, testproc::STDERR::kMerged);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.out;
    return r;
  }
  // hls -l of one file: "f  TYPE/CRTR  resource-length  data-length ...".
  void ListedAs(const std::string& name, std::string* typeCreator, uint32* rsrc, uint32* data) {
    testproc::RESULT r = Run({sysfiles::kHLs, "-l", ":" + name});
    // The resource length comes before the data length. Reading stops ahead of the name, so a name
    // with a blank does no harm.
    std::istringstream in(r.out);
    std::string kind;
    in >> kind >> *typeCreator >> *rsrc >> *data;
  }

  std::string dir_, oldHome_, image_;
};

TEST_F(HfsTest, OurFilesSurviveAVolumeAndHfsutilsFilesOpenHere) {
  const std::string ours = dir_ + "/ours.bin";
  std::vector<uint8> data(300);
  // Multiplying by 13 modulo 256 runs through all byte values before repeating; index 20 gives
  // 260, stored as 4.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i * 13);
  {
    MAC_FILE f;
    f.Create(ours, MacType("FFIL"), MacType("DMOV"));
    // This name, not the file name ours.bin, is what the file is called on the volume.
    f.SetName("Test Font");
    f.SetFinderFlags(0x2400);  // has bundle, custom icon
    f.NewDataFork()->data = data;
    RESOURCE_MAP* map = f.GetResourceMap();
    map->AddResource(MacType("FOND"), 128, {1, 2, 3, 4}, "Test");
    map->AddResource(MacType("sfnt"), 129, std::vector<uint8>(1000, 9));
    f.Close();
  }
  // The -m option makes hcopy read the source as MacBinary, so Close must have written the whole
  // file before this.
  Run({sysfiles::kHCopy, "-m", ours, ":"});
  std::string typeCreator;
  uint32 rsrc = 0, dataLength = 0;
  ListedAs("Test Font", &typeCreator, &rsrc, &dataLength);
  EXPECT_EQ(typeCreator, "FFIL/DMOV");
  EXPECT_EQ(dataLength, 300u);

  const std::string back = dir_ + "/back.bin";
  Run({sysfiles::kHCopy, "-m", ":Test Font", back});
  MAC_FILE f;
  f.Open(back);
  EXPECT_EQ(f.GetName(), "Test Font");
  EXPECT_EQ(f.GetType(), MacType("FFIL"));
  EXPECT_EQ(f.GetCreator(), MacType("DMOV"));
  EXPECT_EQ(f.FinderFlags(), 0x2400);
  EXPECT_EQ(f.GetDataFork()->data, data);
  // Compared with the length hls reported, a figure that does not come from our own reader.
  EXPECT_EQ(f.ResourceForkLength(), rsrc);
  EXPECT_EQ(ResourceForkBytes(back), ResourceForkBytes(ours));
  RESOURCE_MAP* map = f.GetResourceMap();
  // Checks that the resource's name survived as well as its id and data.
  ASSERT_NE(map->GetNamedResource(MacType("FOND"), "Test"), nullptr);
  MAC_RESOURCE* sfnt = map->GetResource(MacType("sfnt"), 129);
  ASSERT_NE(sfnt, nullptr);
  sfnt->LoadData();
  EXPECT_EQ(sfnt->data, std::vector<uint8>(1000, 9));

  // The data fork alone, as hfsutils copies it raw.
  const std::string raw = dir_ + "/data.raw";
  Run({sysfiles::kHCopy, "-r", ":Test Font", raw});
  EXPECT_EQ(ReadAll(raw), data);
}

TEST_F(HfsTest, PrinterFontFileThroughTheVolume) {
  const std::string made = dir_ + "/lwfn.bin";
  // Here t1mac writes the file, so the reader is tested on a file our writer had no part in.
  ASSERT_EQ(Run({sysfiles::kT1Mac, "--macbinary", "-n", "NimbSanReg",
                 sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kT1), made})
                .status,
            0);
  Run({sysfiles::kHCopy, "-m", made, ":"});
  std::string typeCreator;
  uint32 rsrc = 0, dataLength = 0;
  ListedAs("NimbSanReg", &typeCreator, &rsrc, &dataLength);
  const std::string back = dir_ + "/back.bin";
  Run({sysfiles::kHCopy, "-m", ":NimbSanReg", back});
  MAC_FILE f;
  f.Open(back);
  EXPECT_EQ(typeCreator, "LWFN/T1UT");
  EXPECT_EQ(f.GetType(), MacType("LWFN"));
  EXPECT_EQ(f.GetCreator(), MacType("T1UT"));
  EXPECT_EQ(f.ResourceForkLength(), rsrc);
  EXPECT_EQ(f.DataForkLength(), dataLength);
  EXPECT_EQ(ResourceForkBytes(back), ResourceForkBytes(made));
  // The font program must be spread over at least three 'POST' resources.
  EXPECT_GT(f.GetResourceMap()->GetResourceCount(MacType("POST")), 2);
}

}  // namespace
