// The glyphs bar tried as a user would on DejaVu Sans: the glyph window
// opened from the font window, cells clicked, the button held at the bar's
// left edge to scroll, a glyph name typed, a cell double-clicked, and the
// window printed by Ctrl + P to a PDF file. Pictures of the window, the bar
// and the marks strip go to the build folder (test-pictures/glyphsbar_user_*).
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

#include "ui/printchart.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/glyphsbar.h"
#include "glyphwindow/markswnd.h"
#include "model/options.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/process.h"
#include "support/scoped_hooks.h"

namespace {

class GlyphsBarUser : public GlyphWindowFixture {};

TEST_F(GlyphsBarUser, ClickScrollTypeOpenAndPrint) {
  ScopedHooks hooks;
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  g_options->GlyphsBarOpen = 1;
  g_options->ChartStyle |=
      OPTIONS::kChartCaptions | OPTIONS::kChartHintMarks | OPTIONS::kChartMaskMarks;
  g_options->ChartPreviewMarks = 1;
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  // The "A" cell double-clicked in the font window.
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, 65));
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 560);
  QApplication::processEvents();
  CGlyphsBar* bar = w->bar;
  ASSERT_TRUE(bar && bar->isVisible());
  EXPECT_EQ(bar->cellCount, font->lastCell + 1);
  EXPECT_EQ(bar->current, 65);
  EXPECT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(65));
  Grab(SubOf(w), "glyphsbar_user_1_opened");
  Grab(bar, "glyphsbar_user_1_bar");
  Grab(w->marksStrip, "glyphsbar_user_1_marks");

  auto middle = [bar](int cell) {
    const GRECT c = bar->GetCellRect(cell);
    return bar->WidgetRect(QRect((c.left + c.right) / 2, (c.top + c.bottom) / 2, 1, 1)).topLeft();
  };
  // A click makes a cell current; the window keeps its glyph.
  QTest::mouseClick(bar, Qt::LeftButton, {}, middle(bar->firstCell + 3));
  EXPECT_EQ(bar->current, bar->firstCell + 3);
  EXPECT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(65));

  // The button held on the first visible cell scrolls to the left.
  const int first = bar->firstCell;
  ASSERT_GT(first, 3);
  const QPoint edge = middle(first);
  QTest::mousePress(bar, Qt::LeftButton, {}, edge);
  for (int i = 0; i < 300 && bar->firstCell > first - 3; i++) QTest::qWait(10);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, edge);
  EXPECT_LE(bar->firstCell, first - 3);
  EXPECT_EQ(bar->current, bar->firstCell + 1);
  Grab(bar, "glyphsbar_user_2_scrolled");

  // A glyph name typed quickly.
  uint32_t now = 50000;
  bar->tickCount = [&now] { return now; };
  bar->setFocus();
  for (char c : std::string("Agrave")) {
    now += 120;
    QTest::keyClicks(bar, QString(QChar(c)));
  }
  QApplication::processEvents();
  int agrave = -1;
  for (int i = 0; i < font->GlyphCount() && agrave < 0; i++)
    if (font->GetGlyph(i) && font->GetGlyph(i)->GetName() && std::strcmp(font->GetGlyph(i)->GetName(), "Agrave") == 0) agrave = i;
  ASSERT_GE(agrave, 0);
  EXPECT_EQ(w->GlyphIndex(), agrave);
  EXPECT_EQ(bar->current, font->FindCellOfGlyph(agrave));
  Grab(SubOf(w), "glyphsbar_user_3_typed");

  // A double click on the "B" cell.
  bar->ScrollTo(60);
  QApplication::processEvents();
  QTest::mouseClick(bar, Qt::LeftButton, {}, middle(66));
  QTest::mouseDClick(bar, Qt::LeftButton, {}, middle(66));
  QApplication::processEvents();
  const int glyphB = font->GetCellGlyphIndex(66);
  EXPECT_EQ(w->GlyphIndex(), glyphB);
  EXPECT_EQ(bar->current, 66);
  Grab(SubOf(w), "glyphsbar_user_4_opened_b");
  Grab(bar, "glyphsbar_user_4_bar");

  // Printed by keys.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
  hooks->print.dialog = [pdf](QPrinter* p, QWidget*, bool, int, int, int*, int*) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pdf);
    p->setResolution(300);
    return true;
  };
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_P, Qt::ControlModifier);
  QApplication::processEvents();
  hooks->print.dialog = nullptr;
  ASSERT_TRUE(QFileInfo::exists(pdf));
  testproc::RESULT text = testproc::Run({sysfiles::kPdfToText, "-layout", pdf.toStdString(), "-"});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Glyph #66 From Font: DejaVu Sans"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Glyph Name: B"), std::string::npos) << text.out;
  testproc::RESULT png = testproc::Run({sysfiles::kPdfToPpm, "-png", "-r", "50", "-singlefile", pdf.toStdString(),
                                        (TestPictureDir() + "/glyphsbar_user_5_print").toStdString()});
  EXPECT_EQ(png.status, 0);
}

}  // namespace
