// The image converters over Qt's readers and writers: the formats listed
// with their extensions and filters, the choice by extension, pictures
// written and read back (checked with an independent reader, Pillow), colour
// pictures arriving as one bit per pixel, and each failure's one message.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scoped_hooks.h"
#include "ui/storagemanager.h"
#include "app/test_app.h"
#include "model/image.h"
#include "support/process.h"

namespace {

// A picture with a pattern no format could invent: a frame, a diagonal and
// one odd pixel, on a width that is no multiple of 8 or 16.
void MakePicture(IMAGE* image, int w, int h) {
  image->Create(w, h);
  for (int x = 0; x < w; x++) {
    image->SetBit(x, 0, false);
    image->SetBit(x, h - 1, false);
  }
  for (int y = 0; y < h; y++) {
    image->SetBit(0, y, false);
    image->SetBit(w - 1, y, false);
    if (y < w) image->SetBit(y, y, false);
  }
  image->SetBit(w - 3, 2, false);
}

// The picture as rows of '#' (ink) and '.' (background).
std::string Rows(const IMAGE& image) {
  std::string out;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) out += image.IsBackground(x, y) ? '.' : '#';
    out += '\n';
  }
  return out;
}

// What Pillow reads from the file: "width height" and the same rows
// (a pixel is ink when it is darker than mid-grey).
std::string PillowRows(const QString& path) {
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('L')\n"
      "w, h = im.size\n"
      "print(w, h)\n"
      "px = im.load()\n"
      "for y in range(h):\n"
      "    print(''.join('#' if px[x, y] < 128 else '.' for x in range(w)))\n";
  const testproc::RESULT r = testproc::Python({"-c", script, path.toStdString()});
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

class StorageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(dir.isValid());
    hooks_->storage.error = [this](const QString& text) { shown.push_back(text); };
    manager.LoadConverters();
  }
  void TearDown() override { hooks_->storage.error = nullptr; }
  QString Path(const QString& name) const { return dir.path() + "/" + name; }
  // Files in the folder.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir;
  CStorageManager manager;
  std::vector<QString> shown;
  ScopedHooks hooks_;
};

// Qt's formats appear with their extensions; the usual ones read and write,
// the filters list them, and an extension finds its converter in any case.
TEST_F(StorageManagerTest, ListsQtsFormatsAndFindsThemByExtension) {
  ASSERT_FALSE(manager.converters.empty());
  for (const char* path : {"a.bmp", "b.BMP", "c.png", "d.Png", "e.pbm"}) {
    SCOPED_TRACE(path);
    CDocumentStorage* c = manager.FindConverter(path, kStorageRead | kStorageWrite);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->capabilities & kStorageRead);
    EXPECT_TRUE(c->capabilities & kStorageWrite);
  }
  EXPECT_EQ(manager.FindConverter("noextension", kStorageRead), nullptr);
  EXPECT_EQ(manager.FindConverter("a.notanimage", kStorageRead), nullptr);
  // ".bm" is not a whole entry of ".bmp".
  EXPECT_EQ(manager.FindConverter("a.bm", kStorageRead), nullptr);

  QString all, each;
  EXPECT_EQ(manager.GetAllFilesFilter(&all, "Image Files", kStorageWrite), 1);
  EXPECT_TRUE(all.startsWith("Image Files|")) << all.toStdString();
  EXPECT_TRUE(all.contains("*.bmp")) << all.toStdString();
  EXPECT_TRUE(all.endsWith("|"));
  int writers = 0;
  for (const auto& c : manager.converters) writers += (c->capabilities & kStorageWrite) ? 1 : 0;
  EXPECT_EQ(manager.GetFilter(&each, kStorageWrite), writers);
  EXPECT_EQ(each.count('|'), 2 * writers);

  // An empty manager gives no filter.
  CStorageManager none;
  none.loaded = true;
  QString empty;
  EXPECT_EQ(none.GetAllFilesFilter(&empty, "Image Files", kStorageRead), 0);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(DocumentStorage, ExtensionListsParseAsThePluginsGiveThem) {
  CDocumentStorage s;
  s.SetExtensions(" BMP , dib.Rle ");
  EXPECT_EQ(s.extensions, ".bmp.dib.rle");
  EXPECT_EQ(s.patterns, "*.bmp; *.dib; *.rle");
  EXPECT_EQ(s.defaultExtension, "bmp");
  EXPECT_TRUE(s.HasExtension(".DIB"));
  EXPECT_TRUE(s.HasExtension("rle"));
  EXPECT_FALSE(s.HasExtension(".di"));
  EXPECT_FALSE(s.HasExtension("."));
}

// Pictures written in each lossless format read back the same through our
// reader and through Pillow; sizes that are no multiple of 8 keep their
// last column.
TEST_F(StorageManagerTest, PicturesRoundTripAndPillowAgrees) {
  IMAGE picture;
  MakePicture(&picture, 21, 13);
  const std::string rows = Rows(picture);
  for (const char* name : {"p.bmp", "p.png", "p.pbm", "p.tif"}) {
    SCOPED_TRACE(name);
    if (!manager.FindConverter(name, kStorageWrite)) {
      ASSERT_STRNE(name, "p.bmp");
      ASSERT_STRNE(name, "p.png");
      continue;  // Qt without that plug-in
    }
    ASSERT_EQ(manager.SaveBitmap(Path(name), picture), 1);
    EXPECT_EQ(PillowRows(Path(name)), "21 13\n" + rows);
    std::unique_ptr<IMAGE> back;
    ASSERT_EQ(manager.OpenBitmap(Path(name), back), 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 21);
    EXPECT_EQ(back->height, 13);
    EXPECT_EQ(Rows(*back), rows);
  }
  EXPECT_TRUE(shown.empty());
}

// A colour picture with transparency arrives as one bit per pixel: dark
// pixels are ink, light and transparent ones background.
TEST_F(StorageManagerTest, ColourPicturesArriveAsOneBitPerPixel) {
  QImage colour(4, 1, QImage::Format_ARGB32);
  colour.setPixel(0, 0, qRgba(200, 30, 30, 255));    // dark red: ink
  colour.setPixel(1, 0, qRgba(250, 250, 180, 255));  // pale yellow: background
  colour.setPixel(2, 0, qRgba(0, 0, 0, 0));          // transparent: background
  colour.setPixel(3, 0, qRgba(10, 10, 90, 255));     // navy: ink
  ASSERT_TRUE(colour.save(Path("c.png")));
  std::unique_ptr<IMAGE> image;
  ASSERT_EQ(manager.OpenBitmap(Path("c.png"), image), 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(Rows(*image), "#..#\n");
  EXPECT_EQ(image->rowBytes, 2);
}

// Failures: a file no format reads is tried by every reader and reported
// once; an unknown extension on save; a missing file or folder; a
// read-only target stays as it was; a writable one is replaced with no
// temporary file left beside it.
TEST_F(StorageManagerTest, FailuresShowTheirMessageOnce) {
  IMAGE picture;
  MakePicture(&picture, 9, 9);

  QFile junk(Path("junk.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("this is no picture at all");
  junk.close();
  std::unique_ptr<IMAGE> image;
  EXPECT_EQ(manager.OpenBitmap(Path("junk.png"), image), 0);
  EXPECT_EQ(image, nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "IDS_STORAGEMANAGER_UNKNOWNFORMAT");

  // A BMP file under a wrong extension still opens.
  ASSERT_EQ(manager.SaveBitmap(Path("real.bmp"), picture), 1);
  ASSERT_TRUE(QFile::copy(Path("real.bmp"), Path("named.png")));
  EXPECT_EQ(manager.OpenBitmap(Path("named.png"), image), 1);
  image.reset();
  EXPECT_EQ(shown.size(), 1u);

  struct Case {
    const char* what;
    std::function<int()> run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown extension", [&] { return manager.SaveBitmap(Path("x.unknownext"), picture); },
       "IDS_STORAGEMANAGER_UNKNOWNEXTENSION"},
      {"missing file", [&] { return manager.OpenBitmap(Path("missing.bmp"), image); },
       "IDS_STORAGEMANAGER_FILENOTFOUND"},
      {"missing folder", [&] { return manager.SaveBitmap(Path("no/such/x.bmp"), picture); },
       "IDS_STORAGEMANAGER_PATHNOTFOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    EXPECT_EQ(c.run(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
  }

  // Read-only: refused, untouched (root may write anyway, so the check is
  // the mode the atomic writer keeps to).
  ASSERT_TRUE(QFile::copy(Path("real.bmp"), Path("locked.bmp")));
  ASSERT_EQ(::chmod(QFile::encodeName(Path("locked.bmp")).constData(), 0444), 0);
  IMAGE other;
  MakePicture(&other, 30, 5);
  shown.clear();
  EXPECT_EQ(manager.SaveBitmap(Path("locked.bmp"), other), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "IDS_STORAGEMANAGER_ACCESSDENIED");
  EXPECT_EQ(PillowRows(Path("locked.bmp")), "9 9\n" + Rows(picture));

  // Writable: replaced, nothing else left in the folder.
  const QStringList before = Files();
  EXPECT_EQ(manager.SaveBitmap(Path("real.bmp"), other), 1);
  EXPECT_EQ(PillowRows(Path("real.bmp")), "30 5\n" + Rows(other));
  EXPECT_EQ(Files(), before);
}

}  // namespace
