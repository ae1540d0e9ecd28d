// The Generate Glyphs dialog, the name-table chooser and the glyph picker
// driven with keys and the mouse over DejaVu Sans and a URW Type 1 font:
// what they list and preview is checked against the glyph names and
// advances FreeType reads from the font files; the picker's Mark and Select
// act on a real font window of the main frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/fmain.h"
#include "ui/previewctrl.h"
#include "app/test_app.h"
#include "dialogs/getglyphdlg.h"
#include "dialogs/glyphgendlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "tests/support/grab.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/system_files.h"

namespace {

// Each test sets a dialog's public fields, shows or initialises it, finds its controls by id and
// reads the answer from its fields once it has closed. The first fixture opens the two fonts in a
// list of its own, while the last one starts the whole main window and works on the font opened
// there. The picker's kind, comparison and create switch live outside the dialog, so tests set
// them before opening one, and one test checks what the next picker inherits. Saved pictures are
// for looking at; no test compares them with a reference.
void Save(QWidget* w, const char* name) {
  GrabDevicePixels(w).save(QString(KORVANE_BUILD_DIR) + "/" + name);
}

// Glyph names and advances (font units) as FreeType reads them.
std::map<std::string, int> FreeTypeAdvances(const char* path) {
  // The map is keyed by name, so glyphs that share a name leave one entry with the last advance.
  // If the font cannot be opened the map stays empty, which the caller catches by asking for more
  // than 3000 entries.
  std::map<std::string, int> out;
  FT_Library lib = nullptr;
  FT_Init_FreeType(&lib);
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) == 0) {
    for (FT_Long i = 0; i < face->num_glyphs; i++) {
      char name[128] = {};
      FT_Get_Glyph_Name(face, FT_UInt(i), name, sizeof name);
      // FT_LOAD_NO_SCALE gives the advance in font units and needs no character size to be set
      // first.
      if (FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE) == 0)
        out[name] = int(face->glyph->advance.x);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return out;
}

// Reads the first column in display order, so callers can check the sorting as well as the
// content.
std::vector<std::string> Rows(QTreeWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); i++)
    out.push_back(list->topLevelItem(i)->text(0).toStdString());
  return out;
}

class GlyphDialogs : public ::testing::Test {
 protected:
  // The application and the gray rasteriser are set up once for all tests of this fixture;
  // TearDownTestSuite releases the rasteriser again.
  static void SetUpTestSuite() {
    EnsureTestApp();
    InitGrayRaster();
  }
  static void TearDownTestSuite() { DoneGrayRaster(); }
  void SetUp() override {
    tables_ = std::make_unique<fonttest::Tables>();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    list_.interactive = 0;
    list_.OpenFont(sysfiles::kDejaVuSans, nullptr);
    list_.OpenFont(sysfiles::kNimbusSansPfb, nullptr);
    // Both fonts must have opened, as the two lookups below go by position.
    ASSERT_EQ(list_.Count(), 2);
    dejavu_ = list_.GetFont(0);
    nimbus_ = list_.GetFont(1);
  }
  void TearDown() override {
    g_ownedPaintResources.reset();
  }
  // Declared before list_, so it is destroyed after the list and the fonts opened while it
  // existed.
  std::unique_ptr<fonttest::Tables> tables_;
  FONTLIST list_;
  FONT* dejavu_ = nullptr;
  FONT* nimbus_ = nullptr;
};

// Runs the same steps on a TrueType and a Type 1 font. Comma and semicolon both separate names, so
// "A,B;C" gives three preview glyphs in the order typed, without any button being pressed.
TEST_F(GlyphDialogs, GenerateGlyphsPreviewsTypedNames) {
  for (FONT* font : {dejavu_, nimbus_}) {
    SCOPED_TRACE(font->GetFullName());
    // Taken before the dialog exists, so the count can show one extra font while it is open and
    // none left over after the block ends.
    const int32 alive = FONT::LiveCount();
    {
      CAddGlyph dlg;
      dlg.sourceFont = font;
      dlg.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
      ASSERT_EQ(FONT::LiveCount(), alive + 1);  // its own preview font
      auto* edit = dlg.Item<QPlainTextEdit>(CAddGlyph::kNames);
      ASSERT_TRUE(edit);
      edit->setFocus();
      QTest::keyClicks(edit, "A,B;C");
      FONT* preview = dlg.PreviewFont();
      ASSERT_EQ(preview->GlyphCount(), 3);
      EXPECT_STREQ(preview->GetGlyph(0)->GetName(), "A");
      EXPECT_STREQ(preview->GetGlyph(1)->GetName(), "B");
      EXPECT_STREQ(preview->GetGlyph(2)->GetName(), "C");
      EXPECT_EQ(dlg.Preview()->glyphCount, 3);
      // The preview glyphs are the font's own outlines.
      int32 a = -1;
      ASSERT_TRUE(font->FindGlyph("A", &a, false));
      EXPECT_EQ(preview->GetGlyph(0)->count, font->GetGlyph(a)->count);
      dlg.Preview()->UpdateWindow();
      Save(&dlg, font == dejavu_ ? "generateglyphs_dejavu.png" : "generateglyphs_nimbus.png");
      // Counts pixels darker than gray 100; more than a hundred of them show that something was
      // really drawn and the preview is not just blank.
      int dark = 0;
      const QImage img = GrabDevicePixels(dlg.Preview());
      for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) dark += qGray(img.pixel(x, y)) < 100;
      EXPECT_GT(dark, 100);
    }
    EXPECT_EQ(FONT::LiveCount(), alive);  // the preview font went with the dialog
  }
}

// The loop writes A and B in turn, 600 names in all. Repeated names are not merged, so the preview
// font holds all 600 glyphs while the control shows only 512.
TEST_F(GlyphDialogs, GenerateGlyphsShowsAtMost512) {
  CAddGlyph dlg;
  dlg.sourceFont = dejavu_;
  dlg.EnsureInitialised();
  QString text;
  for (int i = 0; i < 600; i++) text += i % 2 ? "B " : "A\n";
  dlg.Item<QPlainTextEdit>(CAddGlyph::kNames)->setPlainText(text);
  EXPECT_EQ(dlg.PreviewFont()->GlyphCount(), 600);
  EXPECT_EQ(dlg.Preview()->glyphCount, 512);
  // Runs of mixed separators, and those at either end, produce no empty names: just a, b, c and d
  // remain.
  EXPECT_EQ(CAddGlyph::SplitNames(" a\t b;;c,\r\nd ").size(), 4u);
}

TEST_F(GlyphDialogs, GenerateGlyphsLoadsANamesFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/names.txt";
  {
    // Binary mode keeps the mixed line endings exactly as written.
    std::ofstream f(path.toStdString(), std::ios::binary);
    f << "A\n\n\r\nAE\r\n\nB\n   \nC";
  }
  CAddGlyph dlg;
  dlg.sourceFont = nimbus_;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QString asked;
  // Answers in place of a file chooser, so the Load button can be clicked without a second dialog
  // opening.
  dlg.chooseFile = [&](QWidget*) {
    asked = "yes";
    return path;
  };
  QTest::mouseClick(dlg.Item<QPushButton>(CAddGlyph::kLoad), Qt::LeftButton);
  EXPECT_EQ(asked, "yes");
  // Empty lines are dropped, whichever line ending they have, but the line of three spaces is
  // kept. The last line, C, gains a line end it did not have in the file.
  EXPECT_EQ(dlg.Item<QPlainTextEdit>(CAddGlyph::kNames)->toPlainText().toStdString(), "A\nAE\nB\n   \nC\n");
  dlg.UpdateData(true);
  EXPECT_EQ(dlg.names.toStdString(), "A\r\nAE\r\nB\r\n   \r\nC\r\n");
  // Five lines but four glyphs: the line of spaces holds no name.
  EXPECT_EQ(dlg.PreviewFont()->GlyphCount(), 4);
  EXPECT_EQ(dlg.Preview()->glyphCount, 4);
  // A file that cannot be read empties the text.
  dlg.LoadNamesFile(dir.path() + "/missing.txt");
  EXPECT_TRUE(dlg.Item<QPlainTextEdit>(CAddGlyph::kNames)->toPlainText().isEmpty());
  EXPECT_EQ(dlg.Preview()->glyphCount, 0);
}

TEST_F(GlyphDialogs, NameTableChooserListsTitledTables) {
  QTemporaryDir user, program;
  const std::string oldProgram = ProgramFolder();
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may not survive the setenv below. Afterwards oldXdg
  // only tells whether the variable was set at all, which decides between restoring and unsetting
  // it.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", user.path().toLocal8Bit().constData(), 1);
  SetProgramFolder(program.path().toStdString());
  auto write = [](const QString& folder, const char* name, const char* first) {
    QDir().mkpath(folder);
    std::ofstream f((folder + "/" + name).toStdString(), std::ios::binary);
    f << first << "0x0041 A\n";
  };
  const QString installed = program.path() + "/mapping", mine = user.path() + "/korvane/mapping";
  // Upper-case and lower-case extensions both count. The extra space before the title and the
  // carriage return after it do not appear in the list.
  write(installed, "GREEK.NAM", "%%KORVANE NAMETABLE  Greek names\r\n");
  write(installed, "Bare.nam", "%%KORVANE NAMETABLE\n");     // the header alone
  write(installed, "Blank.NAM", "%%KORVANE NAMETABLE \n");   // an empty title
  write(installed, "Other.txt", "%%KORVANE NAMETABLE Not a table file\n");
  write(installed, "Alpha.nam", "%%KORVANE NAMETABLE Alpha\n");
  write(installed, "Wrong.nam", "%%KORVANE ENCODING Latin\n");
  write(mine, "Mine.nam", "%%KORVANE NAMETABLE My own\n");
  // Written before the dialog is created, because this file name decides which row is selected at
  // the start.
  Profile::Instance().WriteString("Options", "NamesFileName", "GREEK.NAM");
  {
    CGenerateDlg dlg;
    dlg.caption = "Generate Names";
    dlg.description = "Names from a table";
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Generate Names");
    // The standard table leads, although neither folder was given such a file. The user's table
    // comes next, then those of the program folder, Alpha before GREEK although it was written
    // later. Left out are the two without a title, the one with another extension and the one with
    // another header.
    EXPECT_EQ(dlg.files, (std::vector<std::string>{"STANDARD.NAM", "Mine.nam", "Alpha.nam",
                                                   "GREEK.NAM"}));
    auto* combo = dlg.Item<QComboBox>(CGenerateDlg::kTable);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "Standard Table");
    EXPECT_EQ(combo->itemText(1), "My own");
    EXPECT_EQ(combo->itemText(3), "Greek names");
    EXPECT_EQ(combo->currentIndex(), 3);  // the default table
    EXPECT_EQ(dlg.GetDlgItemText(CGenerateDlg::kKeepExisting), "Try to keep existing glyph names");
    // Ticking the default switch turns Cancel into Close, and back.
    auto* box = dlg.Item<QCheckBox>(CGenerateDlg::kMakeDefault);
    // Clicks four pixels from the left edge to hit the box itself, since a click on the empty part
    // of a check box may not toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(dlg.GetDlgItemText(2), "Close");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(dlg.GetDlgItemText(2), "Cancel");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    combo->setFocus();
    // One step up from row 3 selects row 2, Alpha.nam.
    QTest::keyClick(combo, Qt::Key_Up);
    Save(&dlg, "generatenames.png");
    // Cancel (Close) still hands back the table and the switch.
    QTest::mouseClick(dlg.Item<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(dlg.ChosenFile(), "Alpha.nam");
    EXPECT_EQ(dlg.makeDefault, 1);
  }
  {
    CGenerateDlg dlg;
    dlg.label = "Try to keep existing Unicode indexes";
    dlg.EnsureInitialised();
    EXPECT_EQ(dlg.GetDlgItemText(CGenerateDlg::kKeepExisting), "Try to keep existing Unicode indexes");
  }
  SetProgramFolder(oldProgram);
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// The picker run as a user runs it: the kind and comparison chosen with
// the arrow keys, the text typed.
class Picker {
 public:
  // The font is set before show. EXPECT is used because the ASSERT macros return from the function
  // and cannot be used in a constructor.
  explicit Picker(FONT* font) {
    dlg.font = font;
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  }
  // Steps one row per key, so the dialog passes through each kind in between. The index must
  // exist: at the last row the Down key changes nothing and the loop would not end.
  void Kind(int kind) {
    auto* combo = dlg.Item<QComboBox>(CGetGlyphDlg::kSearchKind);
    combo->setFocus();
    while (combo->currentIndex() > kind) QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < kind) QTest::keyClick(combo, Qt::Key_Down);
  }
  // Call this after Kind, because the number of comparisons depends on the kind: two for the
  // Unicode index, one for Code.
  void Compare(int cmp) {
    auto* combo = dlg.Item<QComboBox>(CGetGlyphDlg::kComparison);
    combo->setFocus();
    while (combo->currentIndex() > cmp) QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < cmp) QTest::keyClick(combo, Qt::Key_Down);
  }
  // Clears the field first and then types key by key, so the dialog sees an empty text and each
  // beginning of the new one before the whole.
  void Type(int id, const char* text) {
    auto* edit = dlg.Item<QLineEdit>(id);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  CGetGlyphDlg dlg;
};

TEST_F(GlyphDialogs, PickerListsWhatMatches) {
  const std::map<std::string, int> ft = FreeTypeAdvances(sysfiles::kDejaVuSans);
  ASSERT_GT(ft.size(), 3000u);
  // These three values outlive the dialog, so they are set before the picker opens. With
  // CreateMissing off, an empty list must leave OK disabled.
  CGetGlyphDlg::SearchKind() = CGetGlyphDlg::kSearchName;
  CGetGlyphDlg::Comparison() = 0;
  CGetGlyphDlg::CreateMissing() = 0;
  Picker p(dejavu_);
  QTreeWidget* list = p.dlg.List();
  EXPECT_TRUE(Rows(list).empty());  // an empty text lists nothing
  EXPECT_FALSE(p.dlg.GetDlgItem(1)->isEnabled());

  // Names beginning with "A", sorted, as FreeType names them.
  p.Type(1522, "A");
  std::set<std::string> expected;
  for (const auto& [name, adv] : ft)
    if (name.rfind("A", 0) == 0) expected.insert(name);
  // The list stops at 301 rows, so the comparison with FreeType's names only works if fewer than
  // that are expected.
  ASSERT_LT(expected.size(), 301u);
  std::vector<std::string> rows = Rows(list);
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), expected);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_EQ(p.dlg.currentRow, 0);
  EXPECT_EQ(p.dlg.Sample()->Glyph(), dejavu_->GetGlyph(p.dlg.GetSelectedGlyph()));
  EXPECT_TRUE(p.dlg.GetDlgItem(1)->isEnabled());
  p.dlg.Sample()->UpdateWindow();
  Save(&p.dlg, "choose_glyph_names.png");
  // "ends with" and "equals to".
  p.Compare(4);
  p.Type(1522, "acute");
  for (const std::string& r : Rows(list)) EXPECT_EQ(r.substr(r.size() - 5), "acute");
  // Without this the loop above would also pass on an empty list.
  EXPECT_GT(Rows(list).size(), 10u);
  p.Compare(1);
  p.Type(1522, "Aacute");
  EXPECT_EQ(Rows(list), std::vector<std::string>{"Aacute"});

  // Unicode index 41: the glyph of U+0041; "begins with" 4 spans 4000..4FFF.
  p.Kind(3);
  EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kComparison)->count(), 2);
  p.Compare(1);
  p.Type(1522, "41");
  ASSERT_EQ(Rows(list), std::vector<std::string>{"A"});
  EXPECT_EQ(list->topLevelItem(0)->text(1), "0041");
  p.Type(1522, "4100A");  // five digits
  EXPECT_TRUE(Rows(list).empty());
  p.Compare(0);
  // As a beginning, "00" covers U+0000 to U+00FF.
  p.Type(1522, "00");
  EXPECT_GT(Rows(list).size(), 150u);
  for (int i = 0; i < list->topLevelItemCount(); i++)
    EXPECT_TRUE(list->topLevelItem(i)->text(1).startsWith("00"));

  // Code: a number names a cell, anything else lists nothing.
  p.Kind(1);
  EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kComparison)->count(), 1);
  p.Type(1522, "x");
  EXPECT_TRUE(Rows(list).empty());
  p.Type(1522, "65");
  EXPECT_EQ(Rows(list), std::vector<std::string>{"A"});

  // Width less than 300: every glyph whose advance FreeType reads below 300.
  p.Kind(4);
  EXPECT_TRUE(p.dlg.Item<QLineEdit>(CGetGlyphDlg::kNumber)->isVisible());
  EXPECT_FALSE(p.dlg.Item<QLineEdit>(CGetGlyphDlg::kText)->isVisible());
  p.Compare(1);
  p.Type(1678, "300");
  // Counts over FreeType's map, then applies the same limit of 301 rows to the expected number.
  size_t narrow = 0;
  for (const auto& [name, adv] : ft) narrow += adv < 300;
  rows = Rows(list);
  EXPECT_EQ(rows.size(), std::min<size_t>(narrow, 301));
  for (const std::string& r : rows) EXPECT_LT(ft.at(r), 300) << r;
  // Text that is no number leaves the list as it was.
  p.Type(1678, "abc");
  // Type empties the field before it enters "abc", so this shows that an empty number leaves the
  // rows alone too.
  EXPECT_EQ(Rows(list).size(), rows.size());
  p.Compare(0);
  p.Type(1678, "0");
  for (const std::string& r : Rows(list)) EXPECT_EQ(ft.at(r), 0) << r;
  Save(&p.dlg, "choose_glyph_width.png");

  // OK answers the selected glyph.
  p.Kind(0);
  p.Compare(1);
  p.Type(1522, "B");
  QTest::mouseClick(p.dlg.Item<QPushButton>(1), Qt::LeftButton);
  EXPECT_EQ(p.dlg.result(), 1);
  int32 b = -1;
  dejavu_->FindGlyph("B", &b, false);
  EXPECT_EQ(p.dlg.resultGlyph, b);
}

// The limit is applied in glyph order and the sorting comes afterwards. Names run from g399 down
// to g000, so the first 301 glyphs end at g099 (399 - 300). Sorting first would have given g000 to
// g300 instead.
TEST_F(GlyphDialogs, PickerStopsAt301RowsAndKeepsChoices) {
  FONT font;
  for (int i = 0; i < 400; i++) {
    auto g = std::make_unique<GLYPH>(1);
    char name[16];
    std::snprintf(name, sizeof name, "g%03d", 399 - i);  // glyph order runs down the names
    g->SetGlyphName(name);
    font.AddGlyph(std::move(g), 0);
  }
  CGetGlyphDlg::SearchKind() = CGetGlyphDlg::kSearchName;
  CGetGlyphDlg::Comparison() = CGetGlyphDlg::kNameEnds;
  {
    Picker p(&font);
    p.Type(1522, "g");
    EXPECT_TRUE(Rows(p.dlg.List()).empty());  // no name ends with g
    p.Compare(0);
    p.Type(1522, "g");
    const std::vector<std::string> rows = Rows(p.dlg.List());
    ASSERT_EQ(rows.size(), 301u);
    // The first 301 in glyph order (g399 down to g099), shown sorted.
    EXPECT_EQ(rows.front(), "g099");
    EXPECT_EQ(rows.back(), "g399");
    // An empty glyph: Bottom 32767, Top -32767.
    p.Kind(5);
    p.Type(1678, "32767");
    EXPECT_EQ(Rows(p.dlg.List()).size(), 301u);
    // With nothing listed OK needs "Create unexisting glyph".
    p.Kind(0);
    p.Compare(1);
    p.Type(1522, "nothing");
    EXPECT_FALSE(p.dlg.GetDlgItem(1)->isEnabled());
    auto* create = p.dlg.Item<QCheckBox>(CGetGlyphDlg::kCreateMissing);
    QTest::mouseClick(create, Qt::LeftButton, {}, QPoint(4, create->height() / 2));
    EXPECT_TRUE(p.dlg.GetDlgItem(1)->isEnabled());
    // Leaves "ends with" as the last comparison, which the next picker below must start with. The
    // text still matches no glyph, so OK answers -1.
    p.Compare(4);
    QTest::mouseClick(p.dlg.Item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(p.dlg.resultGlyph, -1);
    EXPECT_EQ(g_options->CreateUnexistingCharacters, 1);
  }
  // The next picker starts with the kept kind; "ends with" becomes
  // "equals to" for the Unicode kind and for Code.
  {
    Picker p(&font);
    EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kSearchKind)->currentIndex(), 0);
    EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kComparison)->currentIndex(), 4);
    EXPECT_EQ(CGetGlyphDlg::CreateMissing(), 1);
    // Jumps straight to the Unicode kind. The arrow keys in Kind would pass through Code, whose
    // single comparison cannot hold index 4, and the change from 4 to 1 would not be seen.
    p.dlg.Item<QComboBox>(CGetGlyphDlg::kSearchKind)->setCurrentIndex(3);
    EXPECT_EQ(CGetGlyphDlg::Comparison(), 1);
    EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kComparison)->currentIndex(), 1);
    p.Compare(0);
    p.dlg.Item<QComboBox>(CGetGlyphDlg::kSearchKind)->setCurrentIndex(1);
    EXPECT_EQ(CGetGlyphDlg::Comparison(), 0);
    EXPECT_EQ(p.dlg.Item<QComboBox>(CGetGlyphDlg::kComparison)->count(), 1);
  }
  // The create switch sits in the global options, so it is turned off again for the tests that
  // follow; the next one expects to find it off.
  g_options->CreateUnexistingCharacters = 0;
}

// Mark and Select act on the active font window of the real main frame.
class PickerOnFontWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    StartMainWindow();
    // A failed ASSERT inside StartMainWindow returns only from that function, so the failure has
    // to be checked here before a font is opened.
    if (HasFatalFailure()) return;
    window = Open(sysfiles::kDejaVuSans);
    ASSERT_TRUE(window);
  }
  FCHART* window = nullptr;
};

TEST_F(PickerOnFontWindow, MarkAndSelectTheListedGlyphs) {
  FONT* font = window->Font();
  ASSERT_TRUE(font);
  CGetGlyphDlg::SearchKind() = CGetGlyphDlg::kSearchName;
  CGetGlyphDlg::Comparison() = 0;
  // Glyph indexes from the first dialog, kept after it closes. The second dialog is given the same
  // text, so the same glyphs are expected there.
  std::vector<int32> listed;
  {
    CGetGlyphDlg dlg(frame);
    dlg.font = font;
    dlg.fromFontWindow = true;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* mark = dlg.Item<QPushButton>(CGetGlyphDlg::kMark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->isEnabled());  // nothing listed yet
    auto* edit = dlg.Item<QLineEdit>(CGetGlyphDlg::kText);
    edit->setFocus();
    QTest::keyClicks(edit, "Ograve");
    ASSERT_GT(dlg.List()->topLevelItemCount(), 0);
    for (int i = 0; i < dlg.List()->topLevelItemCount(); i++)
      listed.push_back(dlg.List()->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    ASSERT_TRUE(mark->isEnabled());
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 2);  // closed with Cancel
    EXPECT_EQ(CGetGlyphDlg::CreateMissing(), 0);
  }
  for (int32 g : listed) EXPECT_EQ(font->GetGlyph(g)->mark, 1) << g;
  EXPECT_NE(font->modified, 0);
  // The loop above shows that each listed glyph is marked; equal totals show that no other glyph
  // is.
  int marked = 0;
  for (int32 i = 0; i < font->GlyphCount(); i++) marked += font->GetGlyph(i) && font->GetGlyph(i)->mark == 1;
  EXPECT_EQ(marked, int(listed.size()));

  // Select: the listed glyphs become the chart's selection, the first row's
  // cell the current one.
  {
    CGetGlyphDlg dlg(frame);
    dlg.font = font;
    dlg.fromFontWindow = true;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* edit = dlg.Item<QLineEdit>(CGetGlyphDlg::kText);
    edit->setFocus();
    QTest::keyClicks(edit, "Ograve");
    // Read before the click, while the dialog is still open, to compare with its answer
    // afterwards.
    const int first = dlg.GetSelectedGlyph();
    QTest::mouseClick(dlg.Item<QPushButton>(CGetGlyphDlg::kSelectInFont), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(dlg.resultGlyph, first);
    CFontChart* chart = window->chart;
    EXPECT_EQ(chart->CountSelected(), int(listed.size()));
    for (int32 g : listed) {
      // A glyph may have no cell in the chart, in which case the index is negative and there is no
      // selection to test.
      const int cell = font->FindCellOfGlyph(g);
      if (cell >= 0) {
        EXPECT_TRUE(chart->IsSelected(cell)) << g;
      }
    }
    EXPECT_EQ(chart->current, font->FindCellOfGlyph(first));
  }
  // Lets pending repaints run so that the picture shows the new marks and selection.
  QApplication::processEvents();
  Save(window, "choose_glyph_marked_window.png");
  font->modified = 0;  // no close prompt at the end
}

}  // namespace
