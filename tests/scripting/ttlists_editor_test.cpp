// A script run in the editor on an open DejaVu Sans empties the stored
// TrueType instructions of "A" and writes the font's OS/2 weight class: once
// the font is announced changed, the font window's chart shows A's cell
// without the instructions mark that B's cell keeps
// (test-pictures/ttlists_editor_chart.png), and the model holds the weight.
#include <QFileInfo>

#include "fontwindow/fontchart.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/framehooks.h"
#include "support/system_files.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/script_font.h"
#include "ui/commandids.h"

namespace {

class TrueTypeListsInEditor : public MainWindowFixture {
 protected:
  void TearDown() override {
    StopInterpreter();
    MainWindowFixture::TearDown();
  }
};

// Red pixels of the instructions mark in the lower right corner of a cell's
// picture.
int MarkPixels(const QImage& image, FCHART* w, int cell) {
  const double scale = double(image.width()) / w->chart->width();
  const GRECT r = w->chart->GetCellRect(cell);
  const int right = r.right - 4, bottom = r.bottom - 4;
  int red = 0;
  for (int y = bottom - 6; y < bottom; y++)
    for (int x = right - 6; x < right; x++) {
      const QColor c = image.pixelColor(int(x * scale), int(y * scale));
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) red++;
    }
  return red;
}

TEST_F(TrueTypeListsInEditor, AScriptEmptiesInstructionsAndTheChartShowsIt) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  g_options->ChartPreviewMarks = 1;
  g_options->ChartStyle |= OPTIONS::kChartHintMarks;
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  w->OnCommand(ID_FONT_MODE_NAMES);
  GLYPH* a = font->GetCellGlyph('A');
  GLYPH* b = font->GetCellGlyph('B');
  ASSERT_TRUE(a && b && a->ttData && b->ttData);
  ASSERT_GT(a->ttData->InstructionLength(), 0);
  const int instructionsOfB = b->ttData->InstructionLength();
  ASSERT_GT(instructionsOfB, 0);

  ASSERT_TRUE(StartScriptsWithFont(g_fontList.current));
  ASSERT_TRUE(RunProgramText(
      "a = f['A'].instructions\n"
      "del a[0:len(a)]\n"
      "f.ttinfo.os2_us_weight_class = 650\n"));
  EXPECT_EQ(a->ttData->InstructionLength(), 0);
  EXPECT_EQ(b->ttData->InstructionLength(), instructionsOfB);
  EXPECT_EQ(font->ttinfo.os2_us_weight_class, 650);

  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  w->chart->GoToCell(0);
  w->chart->EnsureVisible('A', 'B');
  QApplication::processEvents();
  const QImage image = Grab(w->chart, "ttlists_editor_chart");
  EXPECT_EQ(MarkPixels(image, w, 'A'), 0);
  EXPECT_GT(MarkPixels(image, w, 'B'), 0);
}

}  // namespace
