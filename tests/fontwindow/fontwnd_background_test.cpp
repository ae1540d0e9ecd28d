// Save Background in a real font window over DejaVu Sans: the save dialog
// typed into, files numbered by cell or (with Ctrl) by Unicode value, a
// folder whose name holds "%s", and the written pictures read back by an
// independent reader (Pillow).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "app/application.h"
#include "ui/commandids.h"
#include "app/fmain.h"
#include "ui/storagemanager.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/profile_qt.h"
#include "support/mainwindow_fixture.h"
#include "support/process.h"
#include "support/system_files.h"

namespace {

// A background of its own for each glyph: w x h with ink where
// (x * seed + y) % 5 == 0.
void GiveBackground(GLYPH* glyph, int w, int h, int seed) {
  glyph->image.Free();
  glyph->image.Create(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if ((x * seed + y) % 5 == 0) glyph->image.SetBit(x, y, false);
}

std::string Rows(const IMAGE& image) {
  std::string out = std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) out += image.IsBackground(x, y) ? '.' : '#';
    out += '\n';
  }
  return out;
}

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

class SaveBackgroundTest : public MainWindowFixture {
 protected:
  void TearDown() override {
    if (frame) QTest::keyRelease(frame, Qt::Key_Control, Qt::NoModifier);
    StopMainWindow();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Save Background, the dialog answered with the folder and the file name
  // typed in and Save clicked (with Ctrl held when asked).
  void SaveBackground(FCHART* w, const QString& folder, const QString& name, bool ctrl) {
    WhenModal([folder, name, ctrl](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_TRUE(dlg);
      dlg->setDirectory(folder);
      QApplication::processEvents();
      auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(field);
      field->clear();
      QTest::keyClicks(field, name);
      QPushButton* save = nullptr;
      for (auto* box : dlg->findChildren<QDialogButtonBox*>())
        if (!save) save = box->button(QDialogButtonBox::Save);
      ASSERT_TRUE(save);
      QTest::mouseClick(save, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    });
    w->OnCommand(ID_BITMAP_SAVE);
    QTest::keyRelease(w->chart, Qt::Key_Control, Qt::NoModifier);
    QApplication::processEvents();
  }

};

TEST_F(SaveBackgroundTest, WritesOneFilePerGlyphNumberedByCellOrUnicode) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_INDEX));
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_EQ(font->GetGlyph(a)->GetUnicode(0), 0x41);
  ASSERT_EQ(font->GetGlyph(0)->GetUnicodeCount(), 0);  // .notdef
  GiveBackground(font->GetGlyph(7), 19, 11, 3);
  GiveBackground(font->GetGlyph(a), 33, 7, 2);
  GiveBackground(font->GetGlyph(0), 8, 17, 4);
  QDir(home.path()).mkpath("plain");
  QDir(home.path()).mkpath("100%s");

  // Cell 7 alone, without Ctrl: bg007.bmp.
  w->chart->EnsureVisible(7, 7);
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 6));
  EXPECT_FALSE(Enabled(w, ID_BITMAP_SAVE));
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 7));
  EXPECT_TRUE(Enabled(w, ID_BITMAP_SAVE));
  SaveBackground(w, home.path() + "/plain", "bg.bmp", false);
  EXPECT_EQ(QDir(home.path() + "/plain").entryList(QDir::Files), QStringList{"bg007.bmp"});
  EXPECT_EQ(PillowRows(home.path() + "/plain/bg007.bmp"), Rows(font->GetGlyph(7)->image));

  // Cells 0 and A with Ctrl, into the folder named "100%s": the Unicode
  // value, or the private numbers from U+E000 for a glyph without one.
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 0));
  w->chart->EnsureVisible(a, a);
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ControlModifier, CellCentre(w->chart, a));
  QTest::keyRelease(w->chart, Qt::Key_Control, Qt::NoModifier);
  ASSERT_EQ(w->chart->CountSelected(), 2);
  const QString odd = home.path() + "/100%s";
  SaveBackground(w, odd, "bg.bmp", true);
  EXPECT_EQ(QDir(odd).entryList(QDir::Files), (QStringList{"bg0041.bmp", "bgE000.bmp"}));
  EXPECT_EQ(PillowRows(odd + "/bg0041.bmp"), Rows(font->GetGlyph(a)->image));
  EXPECT_EQ(PillowRows(odd + "/bgE000.bmp"), Rows(font->GetGlyph(0)->image));
}

}  // namespace
