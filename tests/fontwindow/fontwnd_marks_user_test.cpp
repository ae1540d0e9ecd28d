// Marks, sorting and encoding export tried as a user would, in the real main
// window over a URW Type 1 font: cells selected by mouse, a mark colour
// chosen from the context menu, Sort glyphs > By name from the context menu
// by keys, the sorted order shown in the Index mode, Save Encoding of the
// font's own encoding through its dialog with a typed name, and the new
// encoding chosen in the bar's list. The written file is checked against
// fontTools' reading of the font's encoding; the pictures
// (test-pictures/marks_user_*.png) are for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/saveencodingdlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/encoding.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "tests/support/envvar.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "ui/controls.h"

namespace {

class MarksUser : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataHome.isValid());
    StartMainWindow(QSize(1100, 800));
    if (HasFatalFailure()) return;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void Shot(QWidget* w, const char* name) {
    QApplication::processEvents();
    w->grab().save(TestPictureDir() + "/marks_user_" + name + ".png");
  }
  void ClickButton(FCHART* w, int id) {
    QAction* action = nullptr;
    for (const auto& item : w->bar->Items())
      if (item.id == id) action = item.action;
    ASSERT_TRUE(action) << id;
    w->bar->UpdateCmdUI(w);
    QWidget* button = w->bar->widgetForAction(action);
    ASSERT_TRUE(button && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  bool ChooseByKeys(QComboBox* list, const QString& text) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count() + 1; i++) {
      if (list->currentText() == text) return true;
      QTest::keyClick(list, Qt::Key_Down);
    }
    return list->currentText() == text;
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + chart->captionHeight / 2);
  }
  // The chart's context menu at a cell.
  static QMenu* ContextMenu(CFontChart* chart, int cell) {
    QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, CellCentre(chart, cell));
    return WaitPopup();
  }
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  static int32 NextNumber() {
    int32 largest = 0;
    for (int32 i = 0; i < ENCODINGLIST::Count(); ++i) largest = std::max(largest, ENCODINGLIST::Entry(i)->number);
    return largest + 1;
  }
  // Save Encoding from the toolbar: the file and display names typed into
  // the dialog. Returns the display name the dialog proposed.
  QString ExportByDialog(FCHART* w, const char* file, const char* name, const char* shot) {
    QString proposed;
    WhenModal([this, &proposed, file, name, shot](QWidget* m) {
      auto* dlg = dynamic_cast<CSaveEncodingDialog*>(m);
      ASSERT_TRUE(dlg) << m->metaObject()->className();
      proposed = dlg->NameField()->text();
      Shot(dlg, shot);
      dlg->NameField()->selectAll();
      QTest::keyClicks(dlg->NameField(), QString::fromLatin1(name));
      auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(edit);
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(file));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    ClickButton(w, ID_FONT_SAVE_ENCODING);
    return proposed;
  }
  // The written file's codes and names; its first line in *header.
  std::map<int, std::string> ReadEncodingFile(const char* file, std::string* header) {
    const std::string path = dataHome.path().toStdString() + "/korvane/encoding/" + file + ".enc";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::getline(in, *header);
    std::map<int, std::string> out;
    for (std::string name; in >> name;) {
      int code = -1;
      in >> code;
      out[code] = name;
    }
    return out;
  }
  QTemporaryDir dataHome;
  ENVVAR xdg{"XDG_DATA_HOME", dataHome.path().toStdString()};
};

TEST_F(MarksUser, MarkSortAndExportAnEncoding) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_EQ(font->chartMode, kChartEncoding);
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  const int32 glyphCount = font->GlyphCount();
  std::vector<std::string> names;
  for (int32 i = 0; i < glyphCount; ++i) names.emplace_back(font->GetGlyph(i)->GetName());

  // A to F selected by mouse: a click on A, a Shift click on F.
  w->chart->GoToCell(65);
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 65));
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ShiftModifier, CellCentre(w->chart, 70));
  QApplication::processEvents();
  for (int c = 60; c < 75; ++c) EXPECT_EQ(w->chart->IsSelected(c), c >= 65 && c <= 70) << c;

  // Mark > Red from the context menu, by mouse.
  QMenu* menu = ContextMenu(w->chart, 67);
  ASSERT_TRUE(menu);
  QAction* mark = Item(menu, QStringLiteral("Mark"));
  ASSERT_TRUE(mark && mark->menu());
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(mark).center());
  QMenu* marks = WaitPopup(menu);
  ASSERT_EQ(marks, mark->menu());
  QAction* red = Item(marks, QStringLiteral("Red"));
  ASSERT_TRUE(red && red->isEnabled());
  QTest::mouseClick(marks, Qt::LeftButton, Qt::NoModifier, marks->actionGeometry(red).center());
  QApplication::processEvents();
  for (const char* n : {"A", "B", "C", "D", "E", "F"}) EXPECT_EQ(font->GlyphByName(n)->mark, 1) << n;
  EXPECT_EQ(font->GlyphByName("G")->mark, 0);
  EXPECT_EQ(font->GlyphByName("at")->mark, 0);
  // Another cell current, so the picture shows the marks, not the selection.
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 90));
  Shot(w->chart, "01_marked_red");

  // Sort glyphs > By name from the context menu, by keys only.
  menu = ContextMenu(w->chart, 90);
  ASSERT_TRUE(menu);
  for (int i = 0; i < 30 && (!menu->activeAction() || menu->activeAction()->text() != "Sort glyphs"); ++i)
    QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_TRUE(menu->activeAction());
  ASSERT_EQ(menu->activeAction()->text(), QStringLiteral("Sort glyphs"));
  QTest::keyClick(menu, Qt::Key_Right);
  QMenu* sorts = WaitPopup(menu);
  ASSERT_TRUE(sorts);
  for (int i = 0; i < 5 && (!sorts->activeAction() || sorts->activeAction()->text() != "By name"); ++i)
    QTest::keyClick(sorts, Qt::Key_Down);
  ASSERT_EQ(sorts->activeAction()->text(), QStringLiteral("By name"));
  QTest::keyClick(sorts, Qt::Key_Return);
  QApplication::processEvents();
  // Every glyph is there once, .notdef first, the others by their names'
  // bytes.
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    if ((a == ".notdef") != (b == ".notdef")) return a == ".notdef";
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  });
  std::vector<std::string> sorted;
  for (int32 i = 0; i < font->GlyphCount(); ++i) sorted.emplace_back(font->GetGlyph(i)->GetName());
  EXPECT_EQ(sorted, expected);
  EXPECT_EQ(font->GlyphByName("C")->mark, 1);
  EXPECT_TRUE(font->modified);
  // The Names mode still shows each code's glyph.
  EXPECT_STREQ(font->GetCellGlyph(65)->GetName(), "A");

  // The Index mode shows the new order, captions by name.
  ClickButton(w, ID_FONT_MODE_INDEX);
  ASSERT_EQ(font->chartMode, kChartGlyphOrder);
  ASSERT_TRUE(ChooseByKeys(w->barDialog->captionList, QStringLiteral("Name")));
  EXPECT_EQ(w->chart->captionKind, CFontChart::kCaptionName);
  w->chart->GoToCell(0);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(w->chart->CellCaption(c).toStdString(), expected[size_t(c)]) << c;
  Shot(w->chart, "02_sorted_by_name");

  // Back to the Names mode, the font's own encoding ("Imported") shown.
  ClickButton(w, ID_FONT_MODE_NAMES);
  ASSERT_EQ(font->chartMode, kChartEncoding);
  ASSERT_TRUE(ChooseByKeys(w->barDialog->modeList, w->barDialog->modeList->itemText(0)));
  ASSERT_EQ(font->encodingNumber, 0);

  // Save Encoding: a typed file name and display name.
  const int32 n = NextNumber();
  QString proposed = ExportByDialog(w, "nimbus-own", "Nimbus Own", "03_save_encoding_dialog");
  EXPECT_EQ(proposed, QStringLiteral("NimbusSans-Regular #%1").arg(n));
  std::string header;
  std::map<int, std::string> written = ReadEncodingFile("nimbus-own", &header);
  EXPECT_EQ(header, "%%KORVANE ENCODING: " + std::to_string(n) + "; Nimbus Own");
  // Every coded cell's glyph is written at its code.
  int coded = 0;
  for (int c = 0; c < 256; ++c)
    if (const GLYPH* g = font->GetCellGlyph(c)) {
      EXPECT_EQ(written[c], g->GetName()) << c;
      ++coded;
    }
  EXPECT_GT(coded, 150);

  // The bar lists it at once; choosing it makes it the font's encoding.
  ASSERT_TRUE(ChooseByKeys(w->barDialog->modeList, QStringLiteral("Nimbus Own")));
  EXPECT_EQ(font->encodingNumber, n);
  EXPECT_STREQ(font->GetCellGlyph(65)->GetName(), "A");
  w->chart->GoToCell(65);
  Shot(w->SubWindow(), "04_new_encoding_chosen");
}

// A font with an encoding of its own (URW Dingbats): the exported file holds
// the codes and names fontTools reads from the font file.
TEST_F(MarksUser, ExportedOwnEncodingMatchesFontTools) {
  FCHART* w = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb).c_str());
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_EQ(font->chartMode, kChartEncoding);
  ASSERT_EQ(font->encodingNumber, 0);
  const int32 n = NextNumber();
  EXPECT_EQ(ExportByDialog(w, "dingbats", "Dingbats", "05_save_dingbats_dialog"),
            QStringLiteral("D050000L #%1").arg(n));
  std::string header;
  std::map<int, std::string> written = ReadEncodingFile("dingbats", &header);
  EXPECT_EQ(header, "%%KORVANE ENCODING: " + std::to_string(n) + "; Dingbats");
  const testproc::RESULT oracle = testproc::Python(
      {"-c",
       "import sys\nfrom fontTools import t1Lib\nf = t1Lib.T1Font(sys.argv[1]); f.parse()\n"
       "for i, n in enumerate(f.font['Encoding']):\n    if n != '.notdef': print(i, n)\n",
       sysfiles::Urw("D050000L", sysfiles::URW::kPfb)});
  ASSERT_EQ(oracle.status, 0);
  std::map<int, std::string> fromFont;
  std::istringstream lines(oracle.out);
  for (int code; lines >> code;) lines >> fromFont[code];
  ASSERT_GT(fromFont.size(), 150u);
  for (const auto& [code, name] : fromFont) EXPECT_EQ(written[code], name) << code;
  // The other codes hold only placeholders of the empty slots.
  for (const auto& [code, name] : written)
    if (!fromFont.count(code)) EXPECT_EQ(name.substr(0, 1), "_") << code << " " << name;
  ASSERT_TRUE(ChooseByKeys(w->barDialog->modeList, QStringLiteral("Dingbats")));
  EXPECT_EQ(font->encodingNumber, n);
  Shot(w->SubWindow(), "06_dingbats_encoding_chosen");
}

}  // namespace
