// The font window's glyph commands over real font windows: Undo and Redo of
// each selected glyph, Reset, Remove Unicode, Select As Default, Reencode
// Glyphs between code pages (moving and copying) and between encodings, and
// the developer commands that write the name table and the template
// pictures.
#include <QFile>
#include <QListWidget>
#include <QPaintEvent>
#include <QPointer>
#include <QRadioButton>

#include <cstring>

#include "dialogs/reencodedlg.h"
#include "fontwindow/batch_fixture.h"
#include "formats/native/templatepictures.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "support/envvar.h"
#include "support/system_files.h"
#include "tests/support/scoped_hooks.h"
#include "ui/smalldlgs.h"

using namespace batchtest;

namespace {

std::vector<std::pair<int, int>> Outline(const GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  if (!g || !g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.emplace_back(n->Point(j, 0, g->masters).x, n->Point(j, 0, g->masters).y);
  return out;
}

std::vector<int> Values(const GLYPH* g) {
  std::vector<int> out;
  for (int i = 0; i < g->GetUnicodeCount(); ++i) out.push_back(g->GetUnicode(i));
  return out;
}

// The code page index whose name holds the text, -1 when none does.
int CodepageNamed(const char* text) {
  for (int i = 0; i < CodepageCount(); ++i)
    if (const char* name = CodepageName(i); name && std::strstr(name, text)) return i;
  return -1;
}

// The catalogue row of the encoding file with the number (row 0 is the
// font's own encoding).
int EncodingRow(int number) {
  for (int32 i = 0; i < ENCODINGLIST::Count(); ++i)
    if (ENCODINGLIST::Entry(i)->number == number) return i + 1;
  return -1;
}

// The parts of a widget that were painted since the last Take.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  ~PaintSpy() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  // Lets the pending paints happen, then forgets them.
  void Settle() {
    QApplication::processEvents();
    painted = QRegion();
  }
  bool Painted(const GRECT& r) {
    QApplication::processEvents();
    return painted.contains(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  }
  QRegion painted;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == widget_ && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QPointer<QWidget> widget_;
};

class GlyphCommandsTest : public FontWindowTest {
 protected:
  void TearDown() override {
    hooks_->fixedDialog.answer = nullptr;
    FontWindowTest::TearDown();
  }
  // Answers the next reencode dialog: the row, the radio choice, the check.
  template <typename Dialog>
  void AnswerReencode(int row, int radio, bool check, int firstRadio) {
    WhenModal([=](QWidget* w) {
      auto* dlg = dynamic_cast<Dialog*>(w);
      if (!dlg) return;
      shownCurrent = dlg->GetDlgItemText(IDC_REENCODE_CURRENT);
      shownSelected = dlg->List()->currentRow();
      dlg->List()->setCurrentRow(row);
      dlg->template Item<QRadioButton>(firstRadio + radio)->setChecked(true);
      dlg->template Item<QAbstractButton>(IDC_REENCODE_REGENERATE)->setChecked(check);
      static_cast<QDialog*>(dlg)->accept();
    });
  }
  QString shownCurrent;
  int shownSelected = -2;
  ScopedHooks hooks_;
};

TEST_F(GlyphCommandsTest, UndoStepsBackEverySelectedGlyphThatHasASnapshot) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  const auto a = Outline(font->GetCellGlyph('A')), b = Outline(font->GetCellGlyph('B')),
             c = Outline(font->GetCellGlyph('C'));
  // A and C mirrored (with snapshots), B untouched.
  w->chart->ResetSelection();
  w->chart->SetSelected('A', true);
  w->chart->SetSelected('C', true);
  w->OnCommand(ID_OUTLINE_H_MIRROR);
  ASSERT_NE(Outline(font->GetCellGlyph('A')), a);
  NoticeSpy* spy = Spy(w);
  w->chart->SelectRange('A', 'C');
  EXPECT_TRUE(Enabled(w, ID_FONT_UNDO));
  EXPECT_FALSE(Enabled(w, ID_FONT_REDO));
  w->OnCommand(ID_FONT_UNDO);
  EXPECT_EQ(Outline(font->GetCellGlyph('A')), a);
  EXPECT_EQ(Outline(font->GetCellGlyph('B')), b);
  EXPECT_EQ(Outline(font->GetCellGlyph('C')), c);
  EXPECT_EQ(spy->fontChanged.size(), 2u);
  EXPECT_EQ(spy->Count(font->GetCellGlyphIndex('B')), 0);
  EXPECT_FALSE(Enabled(w, ID_FONT_UNDO));
  // Redo by the main menu's command brings the mirrored glyphs back.
  ASSERT_TRUE(Enabled(w, ID_EDIT_REDO));
  w->OnCommand(ID_EDIT_REDO);
  EXPECT_NE(Outline(font->GetCellGlyph('A')), a);
  EXPECT_EQ(Outline(font->GetCellGlyph('B')), b);
}

TEST_F(GlyphCommandsTest, ResetMakesNewGlyphsAndAsksOnlyAboutOccupiedCells) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));  // Names
  for (int cell = 10; cell <= 12; ++cell) ASSERT_EQ(font->GetCellGlyph(cell), nullptr);
  int questions = 0;
  hooks_->fixedDialog.answer = [&](CFixedDialog*) {
    ++questions;
    return int(win32::IDOK);
  };
  const int32 n = font->GlyphCount();
  w->chart->SelectRange(10, 12);
  ASSERT_TRUE(Enabled(w, ID_GLYPH_RESET));
  w->OnCommand(ID_GLYPH_RESET);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(font->GlyphCount(), n + 3);
  for (int cell = 10; cell <= 12; ++cell) EXPECT_NE(font->GetCellGlyph(cell), nullptr) << cell;

  // An occupied cell: asked, and with the keep flag clear the old A goes.
  KeepReplacedSymbols() = 0;
  w->chart->SelectRange('A', 'A');
  w->OnCommand(ID_GLYPH_RESET);
  EXPECT_EQ(questions, 1);
  const GLYPH* a = font->GetCellGlyph('A');
  ASSERT_TRUE(a);
  EXPECT_EQ(a->count, 0);
  EXPECT_EQ(font->GlyphCount(), n + 3);
  KeepReplacedSymbols() = 1;
}

TEST_F(GlyphCommandsTest, RemoveUnicodeAndSelectAsDefault) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_RANGES));  // Unicode ranges, from U+0000
  GLYPH* a = font->GlyphByName("A");
  ASSERT_TRUE(a);
  a->AddUnicode(0x0001);
  font->ClearNameIndex();
  font->UpdateCellMap();
  w->chart->Refresh();
  ASSERT_EQ(font->GetCellGlyph(1), a);
  w->chart->SelectRange(1, 1);
  ASSERT_TRUE(Enabled(w, ID_FONT_REMOVE_UNICODE));
  w->chart->EnsureVisible(0, 'C');
  PaintSpy spy(w->chart);
  spy.Settle();
  w->OnCommand(ID_FONT_REMOVE_UNICODE);
  EXPECT_TRUE(spy.Painted(w->chart->GetCellRect(1)));
  EXPECT_EQ(Values(a), std::vector<int>{'A'});
  EXPECT_EQ(font->GetCellGlyph(1), nullptr);
  EXPECT_EQ(font->GetCellGlyph('A'), a);
  EXPECT_FALSE(Enabled(w, ID_FONT_REMOVE_UNICODE));

  w->chart->GoToCell('B');
  ASSERT_TRUE(Enabled(w, ID_FONT_SELECT_DEFAULT));
  w->OnCommand(ID_FONT_SELECT_DEFAULT);
  ASSERT_TRUE(font->default_character);
  EXPECT_STREQ(font->default_character.get(), "B");
  EXPECT_FALSE(Enabled(w, ID_FONT_SELECT_DEFAULT));
  w->chart->GoToCell('C');
  EXPECT_TRUE(Enabled(w, ID_FONT_SELECT_DEFAULT));
  // The former default's cell and the new one's are repainted.
  spy.Settle();
  w->OnCommand(ID_FONT_SELECT_DEFAULT);
  EXPECT_STREQ(font->default_character.get(), "C");
  EXPECT_TRUE(spy.Painted(w->chart->GetCellRect('B')));
  EXPECT_TRUE(spy.Painted(w->chart->GetCellRect('C')));
  Grab(w->chart, "fontwindow_glyphcmds_default");
}

// Moving the glyphs of a Windows 1252 chart to 1251 gives each the value of
// its cell in 1251 instead (its old one goes), copying adds it; names follow
// the new values.
TEST_F(GlyphCommandsTest, ReencodingBetweenCodePagesMovesOrCopiesTheValues) {
  const int western = CodepageNamed("1252"), cyrillic = CodepageNamed("1251");
  ASSERT_GE(western, 0);
  ASSERT_GE(cyrillic, 0);
  // The tables begin with their high-byte word.
  const uint16* from = CodepageTable(western, 0) + 1;
  const uint16* to = CodepageTable(cyrillic, 0) + 1;
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    FCHART* w = Open(sysfiles::kNimbusSansPfb);
    ASSERT_TRUE(w);
    FONT* font = w->Font();
    ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_CODEPAGES));  // Codepages
    const int westernRow = int(std::find(w->codepageList, w->codepageList + w->codepageCount, western) - w->codepageList);
    w->barDialog->modeList->setCurrentIndex(westernRow);
    w->barDialog->OnModeSelected();
    ASSERT_TRUE(Enabled(w, ID_GLYPH_REENCODE));
    std::vector<GLYPH*> shown(256, nullptr);
    for (int c = 0xC0; c < 0x100; ++c) shown[size_t(c)] = font->GetCellGlyph(c);
    ASSERT_TRUE(shown[0xC0]);
    ASSERT_EQ(shown[0xC0]->GetUnicode(0), from[0xC0]);

    AnswerReencode<CReencodeDlg>(cyrillic, copy ? 1 : 0, true, IDC_REENCODE_MOVE);
    w->OnCommand(ID_GLYPH_REENCODE);
    EXPECT_EQ(shownSelected, 0);
    EXPECT_EQ(shownCurrent, CReencodeDlg::RowText(CodepageName(western)));
    EXPECT_EQ(w->barDialog->modeList->currentIndex(),
              int(std::find(w->codepageList, w->codepageList + w->codepageCount, cyrillic) - w->codepageList));
    for (int c = 0xC0; c < 0x100; ++c) {
      GLYPH* g = shown[size_t(c)];
      if (!g) continue;
      SCOPED_TRACE(c);
      const std::vector<int> v = Values(g);
      EXPECT_NE(std::find(v.begin(), v.end(), to[c]), v.end());
      EXPECT_EQ(std::find(v.begin(), v.end(), from[c]) != v.end(), copy);
      // The chart shows the glyph in its cell of the new code page.
      EXPECT_EQ(font->GetCellGlyph(c), g);
      if (!copy) {
        char name[NAMETABLE::kNameBufferSize];
        ASSERT_TRUE(g_nameTable->GetName(name, to[c]));
        EXPECT_STREQ(g->GetName(), name);
      }
    }
    if (!copy) Grab(w->chart, "fontwindow_reencoded_cyrillic");
    font->modified = 0;
    frame->CloseAll();
    QApplication::processEvents();
  }
}

// Names charts: the glyphs of the cells take the names of the chosen
// encoding and Unicode values from them; back to "Imported" they take the
// font's own names again.
TEST_F(GlyphCommandsTest, ReencodingBetweenEncodingsRenamesTheCells) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));  // Names
  const int row = EncodingRow(6);    // MS Windows 1251 Cyrillic
  ASSERT_GT(row, 0);
  w->barDialog->modeList->setCurrentIndex(0);
  w->barDialog->OnModeSelected();
  ASSERT_EQ(font->encodingNumber, 0);
  ENCODING own;
  own.Assign(font->encoding.get());
  std::vector<GLYPH*> shown(256, nullptr);
  for (int c = 0; c < 256; ++c) shown[size_t(c)] = font->GetCellGlyph(c);

  ENCODING target;
  target.Load(ENCODINGLIST::Entry(row - 1)->path.get());
  AnswerReencode<CReencodeNames>(row, 0, true, IDC_REENCODE_AUTO_NAMES);
  w->OnCommand(ID_GLYPH_REENCODE);
  EXPECT_EQ(shownCurrent, QStringLiteral("Imported"));
  EXPECT_EQ(font->encodingNumber, 6);
  EXPECT_EQ(w->barDialog->modeList->currentIndex(), row);
  int renamed = 0;
  for (int c = 0; c < 256; ++c) {
    GLYPH* g = shown[size_t(c)];
    if (!g || !target.GetName(c)) continue;
    SCOPED_TRACE(c);
    EXPECT_STREQ(g->GetName(), target.GetName(c));
    EXPECT_EQ(font->GetCellGlyph(c), g);
    const int32 u = g_nameTable->FindUnicode(g->GetName());
    if (u >= 0) EXPECT_EQ(g->GetUnicode(0), u);
    ++renamed;
  }
  EXPECT_GT(renamed, 150);
  Grab(w->chart, "fontwindow_reencoded_names");

  AnswerReencode<CReencodeNames>(0, 0, true, IDC_REENCODE_AUTO_NAMES);
  w->OnCommand(ID_GLYPH_REENCODE);
  EXPECT_EQ(font->encodingNumber, 0);
  for (int c = 0; c < 256; ++c) {
    GLYPH* g = shown[size_t(c)];
    if (!g || !own.GetName(c) || !target.GetName(c)) continue;
    EXPECT_STREQ(g->GetName(), own.GetName(c)) << c;
  }
}

// Expand Names File answered No only adds names; the table is written to
// the user's data folder.
TEST_F(GlyphCommandsTest, ExpandNamesFileAnsweredNoOnlyAddsNames) {
  QTemporaryDir data;
  ENVVAR xdg("XDG_DATA_HOME", data.path().toStdString());
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(g_nameTable);
  // A name the table cannot know.
  font->GetCellGlyph('A')->SetGlyphName("korvane.test.A");
  font->ClearNameIndex();
  std::vector<std::pair<std::string, int>> before;
  for (const NAMEENTRY& e : g_nameTable->entries) before.emplace_back(e.name.get(), e.unicode);
  AcceptNextBox(QMessageBox::No);
  w->OnCommand(ID_EXPAND_NAMES_FILE);
  EXPECT_EQ(asked, QStringLiteral("Replace existing names?"));
  ASSERT_GT(g_nameTable->entries.size(), before.size());
  // Saving sorts the entries; every old one is still there as it was.
  std::set<std::pair<std::string, int>> now;
  for (const NAMEENTRY& e : g_nameTable->entries) now.emplace(e.name.get(), e.unicode);
  for (const auto& e : before) EXPECT_TRUE(now.count(e)) << e.first;
  int32 added = -1;
  ASSERT_TRUE(font->FindGlyph("korvane.test.A", &added, false));
  EXPECT_TRUE(now.count({"korvane.test.A", added}));
  EXPECT_TRUE(QFile::exists(data.path() + "/korvane/mapping/STANDARD.NAM"));
}

// Generate Template Font writes one record per Unicode value of the font's
// glyphs into the user's data folder.
TEST_F(GlyphCommandsTest, GenerateTemplateFontWritesThePictures) {
  QTemporaryDir data;
  ENVVAR xdg("XDG_DATA_HOME", data.path().toStdString());
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(Enabled(w, ID_GENERATE_TEMPLATE_FONT));
  w->OnCommand(ID_GENERATE_TEMPLATE_FONT);
  int values = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i))
      for (int k = 0; k < g->GetUnicodeCount(); ++k) values += g->GetUnicode(k) <= 0xFFFF ? 1 : 0;
  QFile file(data.path() + "/korvane/data/template.dat");
  ASSERT_TRUE(file.exists());
  EXPECT_EQ(file.size(), qint64(values) * kTemplateRecordBytes);
  ASSERT_TRUE(LoadTemplatePictures(file.fileName().toStdString()));
  // The picture of A has ink (clear bits) and paper.
  const uint8* picture = TemplatePicture('A');
  ASSERT_TRUE(picture);
  int ink = 0;
  for (int i = 0; i < kTemplatePictureBytes; ++i) ink += __builtin_popcount(uint8(~picture[i]));
  EXPECT_GT(ink, 20);
  EXPECT_LT(ink, 24 * 24 - 20);
  ClearTemplatePictures();
}

}  // namespace
