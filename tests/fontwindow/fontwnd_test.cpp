// The font window inside the real main window: attaching to fonts, the
// window messages, the display modes and their memory, the bar lists, the
// commands, type-ahead and the wheel, painting of cells.
#include "fontwindow/fontwnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "ui/panelstate.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "session/fontlist.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "ui/paint/canvas.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

// Wide enough for a chart of 16 columns beside the two side panels at
// their first-start width.
class FontWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override { StartMainWindow(QSize(1280, 800)); }
};

TEST_F(FontWindowTest, OpeningAFontShowsItsWindow) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(font);
  EXPECT_EQ(w->windowTitle(),
            QStringLiteral("Font - DejaVu Sans [%1]").arg(QString::fromLatin1(sysfiles::kDejaVuSans)));
  EXPECT_EQ(w->chart->count, font->lastCell + 1);
  // The cell of "DefaultGlyph" is current.
  EXPECT_EQ(w->chart->current, 65);
  EXPECT_TRUE(w->chart->IsSelected(65));
  // 8 x min(k, 4) columns, k the eights of cells the document area holds.
  const int k = frame->MdiClient()->viewport()->width() / (8 * w->chart->cellWidth);
  EXPECT_EQ(w->chart->columns, k == 0 ? 8 : 8 * std::min(k, 4));
  // Glyph pictures are in their cells: the picture of "A" has ink.
  const QImage image = Grab(w->chart, "fontwindow_open_dejavu");
  const GRECT r = w->chart->GetCellRect(font->FindCellOfGlyph(font->GlyphOfCode('B')));
  int dark = 0;
  for (int y = r.top + w->chart->captionHeight + 2; y < r.bottom - 2; y++)
    for (int x = r.left + 2; x < r.right - 2; x++)
      if (qGray(image.pixel(x * image.width() / w->chart->width(), y * image.height() / w->chart->height())) < 80)
        dark++;
  EXPECT_GT(dark, 20);
  EXPECT_GT(w->chart->picturesMade, 0);
}

// The four modes build the cells the font's cell map gives.
TEST_F(FontWindowTest, DisplayModesBuildTheirCells) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  struct Case {
    int command;
    int mode;
  } cases[] = {{ID_FONT_MODE_NAMES, 1},
               {ID_FONT_MODE_RANGES, 2},
               {ID_FONT_MODE_CODEPAGES, 3},
               {ID_FONT_MODE_INDEX, 4},
               {ID_FONT_MODE_NAMES, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(w->OnCommand(c.command));
    EXPECT_EQ(font->chartMode, c.mode);
    EXPECT_EQ(w->chart->count, font->lastCell + 1);
    switch (c.mode) {
      case 1:  // the 256 codes of the encoding, then the other glyphs
        EXPECT_EQ(font->chartCellCount, 256);
        EXPECT_EQ(font->GetCellGlyph('A')->GetName(), std::string("A"));
        EXPECT_EQ(font->lastCell + 1, 256 + font->GlyphCount() - [&] {
          int coded = 0;
          for (int i = 0; i < 256; i++) coded += font->GetCellGlyphIndex(i) >= 0;
          return coded;
        }());
        break;
      case 2: {  // the range's values first
        const URANGE* range = UnicodeRange(std::max(0, font->chartSelection));
        ASSERT_TRUE(range);
        EXPECT_EQ(font->GetCellUnicode(0), range->first);
        EXPECT_EQ(font->chartCellCount, range->last - range->first + 1);
        break;
      }
      case 3:  // the 256 codes of the code page
        EXPECT_EQ(font->chartCellCount, 256);
        EXPECT_EQ(font->GetCellUnicode(0x80), 0x20AC);
        EXPECT_EQ(font->GetCellGlyph(0x80)->GetUnicode(0), 0x20AC);
        break;
      case 4:  // glyph order
        EXPECT_EQ(font->chartCellCount, 0);
        EXPECT_EQ(font->lastCell + 1, font->GlyphCount());
        for (int i : {0, 1, 100, font->GlyphCount() - 1}) EXPECT_EQ(font->GetCellGlyphIndex(i), i);
        break;
    }
    // Only the current cell stays selected.
    EXPECT_EQ(w->chart->CountSelected(), w->chart->current >= 0 ? 1 : 0);
    if (w->chart->current >= 0) EXPECT_TRUE(w->chart->IsSelected(w->chart->current));
  }
}

TEST_F(FontWindowTest, CaptionsFollowTheModeWithAutoUnicode) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));
  // Names, Unicode ranges, Index, Names.
  std::vector<int> kinds;
  for (int command : {ID_FONT_MODE_RANGES, ID_FONT_MODE_INDEX, ID_FONT_MODE_NAMES}) {
    w->OnCommand(command);
    kinds.push_back(w->chart->captionKind);
    EXPECT_EQ(w->barDialog->captionList->currentIndex(), w->chart->captionKind);
  }
  EXPECT_EQ(kinds, std::vector<int>({1, 2, 0}));
  // Width chosen in Codepages comes back after a trip to Names.
  w->OnCommand(ID_FONT_MODE_CODEPAGES);
  EXPECT_EQ(w->chart->captionKind, 1);
  w->barDialog->captionList->setCurrentIndex(3);
  w->barDialog->OnCaptionSelected();
  EXPECT_EQ(w->chart->captionKind, 3);
  w->OnCommand(ID_FONT_MODE_NAMES);
  EXPECT_EQ(w->chart->captionKind, 0);
  w->OnCommand(ID_FONT_MODE_CODEPAGES);
  EXPECT_EQ(w->chart->captionKind, 3);
  // Without the option the caption stays.
  g_options->ChartAutoUnicode = 0;
  for (int command :
       {ID_FONT_MODE_NAMES, ID_FONT_MODE_RANGES, ID_FONT_MODE_INDEX, ID_FONT_MODE_CODEPAGES}) {
    w->OnCommand(command);
    EXPECT_EQ(w->chart->captionKind, 3);
  }
  g_options->ChartAutoUnicode = 1;
}

TEST_F(FontWindowTest, ModeCommandsRefreshTheOtherWindowsOfTheFont) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_NAMES);
  auto* other = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(other);
  ASSERT_EQ(other->Font(), w->Font());
  EXPECT_EQ(other->chart->count, w->chart->count);
  w->OnCommand(ID_FONT_MODE_INDEX);
  EXPECT_EQ(other->chart->count, w->Font()->GlyphCount());
  // Unicode ranges twice: the second does nothing (the memory stays).
  w->OnCommand(ID_FONT_MODE_RANGES);
  w->barDialog->modeList->setCurrentIndex(3);
  w->barDialog->OnModeSelected();
  const int cells = w->chart->count;
  w->savedListPosition[1] = 7;
  w->OnCommand(ID_FONT_MODE_RANGES);
  EXPECT_EQ(w->savedListPosition[1], 7);
  EXPECT_EQ(w->chart->count, cells);
  EXPECT_EQ(other->chart->count, cells);
  // The mode buttons follow the font in both windows.
  CmdUI ui(ID_FONT_MODE_RANGES);
  ASSERT_TRUE(other->OnUpdateCommand(ui));
  EXPECT_EQ(ui.CheckState(), 1);
}

TEST_F(FontWindowTest, DetachedWindowDisablesTheModeButtons) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  EXPECT_EQ(win::SendMessage(w, UM_FONTCLOSED, WParam(-1), 0), 1);
  for (int id :
       {ID_FONT_MODE_NAMES, ID_FONT_MODE_RANGES, ID_FONT_MODE_CODEPAGES, ID_FONT_MODE_INDEX}) {
    CmdUI ui(id);
    ASSERT_TRUE(w->OnUpdateCommand(ui));
    EXPECT_FALSE(ui.IsEnabled());
  }
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Font"));
  EXPECT_EQ(w->chart->count, 0);
  EXPECT_EQ(win::SendMessage(w, UM_GETGLYPH, 0, 0), -1);
  EXPECT_FALSE(w->barDialog->modeList->isEnabled());
}

// The mode list of the Codepages mode: a double-byte code page lists its
// lead bytes, and a lead byte's cells carry the same Unicode values as
// Python's codec of the code page.
TEST_F(FontWindowTest, LeadBytesOfADoubleByteCodePage) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);
  w->OnCommand(ID_FONT_MODE_CODEPAGES);
  int cp932 = -1, cp1250 = -1;
  for (int i = 0; i < w->codepageCount; i++) {
    const QString name = w->barDialog->modeList->itemText(i);
    if (name.contains("932")) cp932 = i;
    if (name.contains("1250")) cp1250 = i;
  }
  ASSERT_GE(cp932, 0);
  ASSERT_GE(cp1250, 0);
  w->barDialog->modeList->setCurrentIndex(cp932);
  w->barDialog->OnModeSelected();
  QComboBox* leads = w->barDialog->leadByteList;
  EXPECT_FALSE(leads->isHidden());
  ASSERT_GT(leads->count(), 1);
  EXPECT_EQ(leads->itemText(0), QStringLiteral("00"));
  const int at81 = leads->findText(QStringLiteral("81"));
  ASSERT_GT(at81, 0);
  leads->setCurrentIndex(at81);
  w->barDialog->OnLeadByteSelected();
  EXPECT_EQ(w->leadByte, 0x81);
  // The codec's answers, one line per code: the value or -1.
  QProcess python;
  python.start(QString::fromLatin1(sysfiles::kPython),
               {"-c",
                "import sys\n"
                "for c in range(256):\n"
                "    try:\n"
                "        u = bytes([0x81, c]).decode('cp932')\n"
                "        print(ord(u) if len(u) == 1 else -1)\n"
                "    except UnicodeDecodeError:\n"
                "        print(-1)\n"});
  ASSERT_TRUE(python.waitForFinished(30000));
  const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 256);
  int compared = 0;
  for (int c = 0; c < 256; c++) {
    const int expected = lines[c].toInt();
    const int got = font->GetCellUnicode(c);
    if (expected < 0) {
      EXPECT_EQ(got, -1) << c;
    } else {
      EXPECT_EQ(got, expected) << c;
      compared++;
    }
  }
  EXPECT_GT(compared, 100);
  // The chart entry the window reports is the code page.
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CHARTPAGE, w->fontIndex), w->codepageList[cp932]);
  // A single-byte code page hides the list.
  w->barDialog->modeList->setCurrentIndex(cp1250);
  w->barDialog->OnModeSelected();
  EXPECT_TRUE(leads->isHidden());
  Grab(w, "fontwindow_codepage_cp1250");
}

TEST_F(FontWindowTest, ImportedShowsTheFontsOwnEncoding) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);
  ASSERT_EQ(w->barDialog->modeList->itemText(0), QStringLiteral("Imported"));
  ASSERT_GT(w->barDialog->modeList->count(), 1);
  w->barDialog->modeList->setCurrentIndex(1);
  w->barDialog->OnModeSelected();
  EXPECT_EQ(font->encodingNumber, ENCODINGLIST::Entry(0)->number);
  w->barDialog->modeList->setCurrentIndex(0);
  w->barDialog->OnModeSelected();
  EXPECT_EQ(font->encodingNumber, 0);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CHARTPAGE, w->fontIndex), 0);
  Grab(w, "fontwindow_nimbus_imported");
}

TEST_F(FontWindowTest, StatusPaneCountsSelectedCellsAndGlyphs) {
  auto* font = new FONT(true);
  for (int i = 0; i < 300; i++) font->AddNewGlyph(QStringLiteral("g%1").arg(i).toLatin1().constData());
  font->MapEncoding();
  win::SendMessage(frame, UM_COMMAND, CMD_ADDFONT, PtrParam(font));
  auto* w = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);
  w->chart->SelectRange(10, 14);
  QApplication::processEvents();
  CmdUI ui(ID_INDICATOR_SELECTION);
  ASSERT_TRUE(w->OnUpdateCommand(ui));
  QLabel* pane = frame->Pane(ID_INDICATOR_SELECTION);
  ASSERT_TRUE(pane);
  frame->SetPaneSet(FMAIN::kPanesFont);
  QTest::qWait(50);
  EXPECT_EQ(pane->text(), QStringLiteral("S: 5 T: 300"));
  // A font without names or file.
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Font - Untitled"));
}

TEST_F(FontWindowTest, TypeAheadAndTheWheel) {
  auto* font = new FONT(true);
  for (const char* name : {"b", "acircumflex", "acute", "a"}) font->AddNewGlyph(name);
  font->MapEncoding();
  win::SendMessage(frame, UM_COMMAND, CMD_ADDFONT, PtrParam(font));
  auto* w = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(w);
  CFontChart* chart = w->chart;
  uint32_t now = 5000;
  chart->tickCount = [&now] { return now; };
  chart->setFocus();
  QTest::keyClick(chart, Qt::Key_A);
  EXPECT_EQ(font->GetCellGlyphIndex(chart->current), 3);
  now += 400;
  QTest::keyClick(chart, Qt::Key_C);
  EXPECT_EQ(font->GetCellGlyphIndex(chart->current), 2);  // acute, the shortest
  // A character no glyph has: its code's cell, the only one selected.
  now += 2000;
  QTest::keyClick(chart, Qt::Key_Z);
  EXPECT_EQ(chart->current, 'z');
  EXPECT_EQ(chart->CountSelected(), 1);
  EXPECT_TRUE(chart->IsSelected('z'));
  // Ctrl+wheel with Shift extends the selection one cell per step.
  for (int step = 1; step <= 3; step++) {
    chart->OnMouseWheel(-120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(chart->current, 'z' + step);
    EXPECT_EQ(chart->CountSelected(), step + 1);
  }
  chart->OnMouseWheel(120, Qt::ControlModifier);
  EXPECT_EQ(chart->current, 'z' + 2);
  EXPECT_EQ(chart->CountSelected(), 1);
}

TEST_F(FontWindowTest, MessagesFollowClosedFontsAndTheCurrentGlyph) {
  FCHART* w0 = Open(sysfiles::kDejaVuSans);
  FCHART* w1 = Open(sysfiles::kDejaVuSansMono);
  FCHART* w2 = Open(sysfiles::kDejaVuSerifBold);
  ASSERT_TRUE(w0 && w1 && w2);
  EXPECT_EQ(w2->fontIndex, 2);
  FONT* f0 = w0->Font();
  // UM_GETFONT: the same answers from the view and the frame.
  for (WParam wp : {WParam(0), WParam(1), WParam(7)}) {
    EXPECT_EQ(win::SendMessage(w0, UM_GETFONT, wp, 0), win::SendMessage(w0->chart, UM_GETFONT, wp, 0));
  }
  EXPECT_EQ(win::SendMessage(w0, UM_GETFONT, 1, 0), PtrParam(f0));
  EXPECT_EQ(win::SendMessage(w0, UM_WINDOWKIND, 0, 0), 1973);
  EXPECT_EQ(win::SendMessage(w0->chart, UM_WINDOWKIND, 0, 0), 1974);
  // Closing font 1 detaches its window and renumbers the third.
  EXPECT_EQ(win::SendMessage(w0, UM_FONTCLOSED, 1, 0), 0);
  EXPECT_EQ(win::SendMessage(w1, UM_FONTCLOSED, 1, 0), 1);
  EXPECT_EQ(win::SendMessage(w2, UM_FONTCLOSED, 1, 0), 0);
  EXPECT_EQ(w0->fontIndex, 0);
  EXPECT_EQ(w1->fontIndex, -1);
  EXPECT_EQ(w2->fontIndex, 1);
  EXPECT_EQ(win::SendMessage(w1, UM_GETGLYPH, 0, 0), -1);
  // UM_FONTCHANGED for another font changes nothing.
  w0->OnCommand(ID_FONT_MODE_NAMES);
  GLYPH* a = f0->GetCellGlyph('A');
  ASSERT_TRUE(a);
  QApplication::processEvents();
  Grab(w0->chart, "fontwindow_messages");
  ASSERT_TRUE(a->cellImage);
  win::SendMessage(w0, UM_FONTCHANGED, WParam(f0->FindCellOfGlyph(0)), PtrParam(w2->Font()));
  win::SendMessage(w0, UM_FONTCHANGED, WParam(-1), PtrParam(w2->Font()));
  EXPECT_TRUE(a->cellImage);
  // The font's own change drops the glyph's picture.
  const int ga = f0->GetCellGlyphIndex('A');
  win::SendMessage(w0, UM_FONTCHANGED, WParam(ga), PtrParam(f0));
  EXPECT_FALSE(a->cellImage);
  // An empty current cell answers -1.
  const int emptyCell = [&] {
    for (int i = 0; i < 256; i++)
      if (f0->GetCellGlyphIndex(i) < 0) return i;
    return -1;
  }();
  ASSERT_GE(emptyCell, 0);
  win::SendMessage(w0, UM_SELECTCELL, WParam(emptyCell), 0);
  EXPECT_EQ(win::SendMessage(w0, UM_GETGLYPH, 0, 0), -1);
  // A glyph no cell shows: no cell current or selected.
  w0->OnCommand(ID_FONT_MODE_RANGES);
  w0->barDialog->modeList->setCurrentIndex(0);
  w0->barDialog->OnModeSelected();
  const int cyrillic = f0->GlyphByUnicode(0x0416);
  ASSERT_GE(cyrillic, 0);
  // Every glyph has a cell in these modes: a glyph index past the list
  // stands for one that none shows.
  const int32 shown = f0->FindCellOfGlyph(cyrillic);
  const int hidden = shown < 0 ? cyrillic : f0->GlyphCount() + 5;
  win::SendMessage(w0, UM_SETGLYPH, WParam(hidden), 0);
  EXPECT_EQ(w0->chart->current, -1);
  EXPECT_EQ(w0->chart->CountSelected(), 0);
  EXPECT_EQ(win::SendMessage(w0, UM_GETGLYPH, 0, 0), -1);
  // Enter, a space-bar tap and the menu key open nothing.
  const auto windows = frame->MdiClient()->subWindowList().size();
  w0->chart->setFocus();
  QTest::keyClick(w0->chart, Qt::Key_Return);
  QTest::keyClick(w0->chart, Qt::Key_Space);
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
  QApplication::sendEvent(w0->chart, &menuKey);
  QTest::qWait(30);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(frame->MdiClient()->subWindowList().size(), windows);
  EXPECT_EQ(w0->chart->current, -1);
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTGLYPH, 0, 0), -1);
  // UM_GLYPHSETCHANGED with flag 4 refreshes without rebuilding the cells,
  // and retitles; flag 2 rebuilds them.
  w0->OnCommand(ID_FONT_MODE_NAMES);
  std::unique_ptr<char[]> fullName = std::move(f0->info.full_name);
  const int32 other = ENCODINGLIST::Entry(ENCODINGLIST::Count() - 1)->number;
  const int before3 = f0->GetCellGlyphIndex(0xC0);
  f0->SetEncoding(other);
  win::SendMessage(w0, UM_GLYPHSETCHANGED, WParam(0), GLYPHSET_KEEPPANELS);
  EXPECT_EQ(f0->GetCellGlyphIndex(0xC0), before3);
  EXPECT_EQ(w0->windowTitle(), QStringLiteral("Font - %1 [%2]")
                                   .arg(QString::fromLatin1(f0->info.font_name.get()))
                                   .arg(QString::fromLatin1(sysfiles::kDejaVuSans)));
  f0->info.full_name = std::move(fullName);
  win::SendMessage(w0, UM_GLYPHSETCHANGED, WParam(0), GLYPHSET_CELLMAP);
  f0->MapEncoding();
  std::vector<int> rebuilt;
  for (int i = 0; i < 256; i++) rebuilt.push_back(f0->GetCellGlyphIndex(i));
  win::SendMessage(w0, UM_GLYPHSETCHANGED, WParam(0), GLYPHSET_CELLMAP);
  for (int i = 0; i < 256; i++) EXPECT_EQ(f0->GetCellGlyphIndex(i), rebuilt[size_t(i)]);
  EXPECT_EQ(w0->chart->count, f0->lastCell + 1);
  // -1 detaches every window.
  EXPECT_EQ(win::SendMessage(w0, UM_FONTCLOSED, WParam(-1), 0), 1);
  EXPECT_EQ(win::SendMessage(w2, UM_FONTCLOSED, WParam(-1), 0), 1);
}

TEST_F(FontWindowTest, OptionsKeepOrDropThePictures) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);
  Grab(w->chart, "fontwindow_options_before");
  GLYPH* a = font->GetCellGlyph('A');
  ASSERT_TRUE(a && a->cellImage);
  // The caption font alone keeps them.
  std::strcpy(g_options->ChartCaptionFontName, "Courier");
  win::SendMessage(frame, UM_OPTIONSCHANGED, 0, 0);
  EXPECT_TRUE(a->cellImage);
  // The sample size drops them, and so does the smoothing bit.
  g_options->ChartSampleSize = 3;
  win::SendMessage(frame, UM_OPTIONSCHANGED, 0, 0);
  EXPECT_FALSE(a->cellImage);
  EXPECT_EQ(w->chart->pictureWidth, 48);
  Grab(w->chart, "fontwindow_options_size3");
  ASSERT_TRUE(a->cellImage);
  g_options->ChartStyle ^= OPTIONS::kChartSmoothPictures;
  win::SendMessage(frame, UM_OPTIONSCHANGED, 0, 0);
  EXPECT_FALSE(a->cellImage);
  Grab(w->chart, "fontwindow_options_mono");
  g_options->ChartStyle ^= OPTIONS::kChartSmoothPictures;
  g_options->ChartSampleSize = 2;
}

TEST_F(FontWindowTest, CellCaptionsByKindAndMode) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  CFontChart* chart = w->chart;
  w->OnCommand(ID_FONT_MODE_NAMES);
  const int cellA = 'A';
  const int ga = font->GetCellGlyphIndex(cellA);
  struct Case {
    int kind;
    QString expected;
  } names[] = {{0, "A"}, {1, "0041"}, {2, QString::number(ga)}, {4, "65"}, {5, "41"},
               {6, "101"}, {7, "A"}, {8, QString::number(ga)}};
  for (const Case& c : names) {
    chart->captionKind = c.kind;
    EXPECT_EQ(chart->CellCaption(cellA), c.expected) << c.kind;
  }
  chart->captionKind = 3;
  EXPECT_EQ(chart->CellCaption(cellA).toInt(), font->GetGlyph(ga)->metrics[0].x);
  // An empty cell of a Unicode range captions its value; Index mode codes
  // no cell.
  w->OnCommand(ID_FONT_MODE_RANGES);
  int emptyCell = -1;
  for (int i = 0; i < font->chartCellCount; i++)
    if (font->GetCellGlyphIndex(i) < 0) {
      emptyCell = i;
      break;
    }
  if (emptyCell >= 0) {
    chart->captionKind = 1;
    EXPECT_EQ(chart->CellCaption(emptyCell),
              QStringLiteral("%1").arg(font->GetCellUnicode(emptyCell), 4, 16, QLatin1Char('0')).toUpper());
  }
  Grab(w->chart, "fontwindow_ranges");
  w->OnCommand(ID_FONT_MODE_INDEX);
  EXPECT_EQ(font->chartCellCount, 0);
  Grab(w->chart, "fontwindow_index");
}

TEST_F(FontWindowTest, SelectionAndWidthCommands) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);
  ASSERT_GT(w->chart->count, 256);
  // Select encoding: the 256 codes only.
  w->OnCommand(ID_FONT_SELECT_ENCODING);
  EXPECT_EQ(w->chart->CountSelected(), 256);
  EXPECT_EQ(w->chart->FirstSelected(), 0);
  EXPECT_EQ(w->chart->LastSelected(), 255);
  // Invert flips every bit.
  w->OnCommand(ID_EDIT_INVERT_SELECTION);
  EXPECT_EQ(w->chart->CountSelected(), w->chart->count - 256);
  EXPECT_FALSE(w->chart->IsSelected(255));
  EXPECT_TRUE(w->chart->IsSelected(256));
  w->OnCommand(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(w->chart->CountSelected(), w->chart->count);
  (void)font;
  // Width 32 is disabled when 32 cells are as wide as the document area.
  QWidget* client = frame->MdiClient()->viewport();
  auto enabled = [&](int id) {
    CmdUI ui(id);
    w->OnUpdateCommand(ui);
    return ui.IsEnabled();
  };
  const bool fits32 = 32 * w->chart->cellWidth < client->width();
  EXPECT_EQ(enabled(ID_FONT_WIDTH32), fits32);
  EXPECT_TRUE(enabled(ID_FONT_WIDTH8));
  // Width 16 near the right edge moves the window left, not past 0.
  QWidget* sub = w->SubWindow();
  ASSERT_TRUE(sub);
  sub->move(client->width() - 50, sub->y());
  w->OnCommand(ID_FONT_WIDTH16);
  QApplication::processEvents();
  EXPECT_EQ(w->chart->columns, 16);
  EXPECT_LE(sub->geometry().right(), client->width());
  EXPECT_GE(sub->x(), 0);
  EXPECT_EQ(sub->x(), std::max(0, client->width() - sub->width()));
}

TEST_F(FontWindowTest, DefaultWidthByTheDocumentArea) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  QWidget* client = frame->MdiClient()->viewport();
  const int cell = w->chart->cellWidth;
  struct Case {
    int cellsWide;
    int columns;
  } cases[] = {{40, 32}, {12, 8}, {20, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellsWide);
    const int extra = frame->width() - client->width();
    frame->resize(c.cellsWide * cell + extra + cell / 2, frame->height());
    QApplication::processEvents();
    ASSERT_EQ(client->width() / cell, c.cellsWide);
    w->SubWindow()->move(0, 0);
    w->SetDefaultWidth();
    QApplication::processEvents();
    EXPECT_EQ(w->chart->columns, c.columns);
  }
}

TEST_F(FontWindowTest, ClosingAWindowWhoseFontIsKeptLeavesItOpen) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  w->Font()->modified = 1;
  // The user keeps the font: Cancel in the save question.
  ModalCloser closer;
  QPointer<QWidget> sub = w->SubWindow();
  ASSERT_TRUE(sub);
  sub->close();
  QApplication::processEvents();
  EXPECT_TRUE(sub);
  EXPECT_TRUE(sub && sub->isVisible());
  EXPECT_EQ(g_fontList.Count(), 1);
  EXPECT_GE(closer.closed, 1);
  // Without changes it closes with its font.
  w->Font()->modified = 0;
  w->OnCommand(ID_FILE_CLOSE);
  QTest::qWait(20);
  EXPECT_EQ(g_fontList.Count(), 0);
}

TEST_F(FontWindowTest, AttachingAndTheModesLeftOpen) {
  // A font of encoding number 2 attaches showing number 1's entry, and its
  // own after the Names command.
  auto* font = new FONT(true);
  font->AddNewGlyph("A");
  font->encodingNumber = 2;
  font->MapEncoding();
  win::SendMessage(frame, UM_COMMAND, CMD_ADDFONT, PtrParam(font));
  auto* w = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(w);
  auto positionOf = [](int32 number) {
    for (int32 i = 0; i < ENCODINGLIST::Count(); i++)
      if (ENCODINGLIST::Entry(i)->number == number) return int(i) + 1;
    return 0;
  };
  EXPECT_EQ(w->barDialog->modeList->currentIndex(), positionOf(1));
  w->OnCommand(ID_FONT_MODE_NAMES);
  EXPECT_EQ(w->barDialog->modeList->currentIndex(), positionOf(2));
  // A saved Codepages position of -1 shows Windows 1252, the list's first.
  w->savedListPosition[2] = -1;
  w->OnCommand(ID_FONT_MODE_CODEPAGES);
  EXPECT_EQ(font->GetCellUnicode(0x80), 0x20AC);
  EXPECT_EQ(font->GetCellUnicode(0x9F), 0x0178);
  // A Unicode range position beyond the list shows the last range.
  w->OnCommand(ID_FONT_MODE_NAMES);
  w->savedListPosition[1] = 100000;
  w->OnCommand(ID_FONT_MODE_RANGES);
  const URANGE* last = UnicodeRange(UnicodeRangeCount() - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(font->GetCellUnicode(0), last->first);
  EXPECT_EQ(w->barDialog->modeList->currentIndex(), -1);
}

TEST_F(FontWindowTest, StatusMarksOnlyAboveTheSmallestSize) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);
  const int cell = 'B';
  ASSERT_TRUE(font->GetCellGlyph(cell)->ttData);
  ASSERT_GT(font->GetCellGlyph(cell)->ttData->InstructionLength(), 0);
  g_options->ChartPreviewMarks = 1;
  g_options->ChartStyle |= OPTIONS::kChartHintMarks;
  // Red pixels of the instructions mark in the picture's lower right corner.
  auto markPixels = [&](const char* name) {
    win::SendMessage(frame, UM_OPTIONSCHANGED, 0, 0);
    w->chart->GoToCell(0);
    w->chart->EnsureVisible(cell, cell);
    QApplication::processEvents();
    const QImage image = Grab(w->chart, name);
    const double scale = double(image.width()) / w->chart->width();
    const GRECT r = w->chart->GetCellRect(cell);
    const int right = r.right - 4, bottom = r.bottom - 4;  // the picture's corner
    int red = 0;
    for (int y = bottom - 6; y < bottom; y++)
      for (int x = right - 6; x < right; x++) {
        const QColor c = image.pixelColor(int(x * scale), int(y * scale));
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100) red++;
      }
    return red;
  };
  EXPECT_GT(markPixels("fontwindow_marks_size2"), 0);
  g_options->ChartSampleSize = 0;
  EXPECT_EQ(markPixels("fontwindow_marks_size0"), 0);
  g_options->ChartSampleSize = 2;
}

TEST_F(FontWindowTest, GlyphsWithoutNodesOrComponentsAreSilver) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  const GLYPH* space = font->GetGlyph(font->GlyphByUnicode(' '));
  const GLYPH* a = font->GetGlyph(font->GlyphByUnicode('A'));
  ASSERT_TRUE(space && a);
  EXPECT_EQ(CFontChart::GlyphInk(space, false), 0xC0C0C0u);
  EXPECT_EQ(CFontChart::GlyphInk(space, true), 0xC0C0C0u);
  EXPECT_EQ(CFontChart::GlyphInk(a, false), 0x000000u);
  EXPECT_EQ(CFontChart::GlyphInk(a, true), 0xFFFFFFu);
}

}  // namespace
