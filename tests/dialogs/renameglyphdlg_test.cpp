// The rename dialog on a small font: how typed Unicode values are read,
// when OK is allowed, the two generate buttons, the rename itself with its
// clash rules and the class texts, and Rename Next.
#include "dialogs/renameglyphdlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "app/test_app.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "opentype/otfeaturefile.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

// The main window as the dialog sees it: the current font and the notices.
class MainStandIn : public QWidget, public MessageTarget {
 public:
  // Answers the two questions about the current font and records the two change notices. Other
  // messages get 0.
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    switch (id) {
      case UM_GETCURRENTFONT: return PtrParam(font);
      // The index is 0 when there is a font and -1 when there is none.
      case UM_GETCURRENTFONTINDEX: return font ? 0 : -1;
      case UM_GLYPHSETCHANGED:
      case UM_GLYPHREMOVED:
        notices.push_back(id);
        return 0;
      default: return 0;
    }
  }
  // Borrowed from the fixture, which owns the font.
  FONT* font = nullptr;
  // Kept in order of arrival. Tests compare the whole vector, so an extra, missing or swapped
  // notice fails them.
  std::vector<uint32_t> notices;
};

class RenameGlyph : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    mainWindow = std::make_unique<MainStandIn>();
    font = std::make_unique<FONT>(true);
    // The order fixes the indices the tests use: A is 0, AB is 1, B is 2 and C is 3. AB has no
    // Unicode value; its -1 is passed with a count of 0.
    for (auto [name, u] : std::vector<std::pair<const char*, int32>>{
             {"A", 0x41}, {"AB", -1}, {"B", 0x42}, {"C", 0x43}}) {
      const int32 g = font->AddNewGlyph(name);
      font->RenameGlyph(g, name, u >= 0 ? 1 : 0, &u, 0);
    }
    font->UpdateCellMap();
    mainWindow->font = font.get();
    SetMainWindow(mainWindow.get());
    savedTable = g_nameTable;
    table = std::make_unique<NAMETABLE>();
    g_nameTable = table.get();
    {
      // The inner block ends the life of the file object, which closes and flushes it before the
      // table is loaded from the same path.
      QFile f(dir.path() + "/TEST.NAM");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The name "twice" stands under two values, so that a lookup by name has more than one
      // result.
      f.write("%%KORVANE NAMETABLE\n0x0391 Alpha\n0x0100 twice\n0x0150 other\n0x0200 twice\n");
    }
    ASSERT_TRUE(g_nameTable->LoadFromPath((dir.path() + "/TEST.NAM").toStdString()));
    // These settings are shared by all dialogs and some tests change them, so they are reset
    // before each test.
    CRenameGlyph::ReplaceExisting() = 0;
    CRenameGlyph::KeepReplaced() = 1;
    CRenameGlyph::RenameInClasses() = 0;
  }
  void TearDown() override {
    // The global pointer is put back before the table is destroyed, so it never points at a dead
    // table.
    g_nameTable = savedTable;
    table.reset();
    SetMainWindow(nullptr);
  }
  std::unique_ptr<CRenameGlyph> Open(int glyph) {
    auto dlg = std::make_unique<CRenameGlyph>();
    dlg->font = font.get();
    // Font and glyph are set before initialisation, which fills the current name and values from
    // them.
    dlg->glyphIndex = glyph;
    dlg->EnsureInitialised();
    return dlg;
  }
  static void Type(CRenameGlyph* dlg, int id, const char* text) {
    auto* edit = dlg->Item<QLineEdit>(id);
    edit->selectAll();
    // Typing an empty text would send no keys and leave the old text selected, so the Delete key
    // clears the field instead.
    if (*text)
      QTest::keyClicks(edit, text);
    else
      QTest::keyClick(edit, Qt::Key_Delete);
  }
  static bool OkEnabled(CRenameGlyph* dlg) { return dlg->Item<QPushButton>(1)->isEnabled(); }

  // Members are destroyed in reverse order, so the main window, which points at the font, goes
  // before the font.
  std::unique_ptr<FONT> font;
  std::unique_ptr<MainStandIn> mainWindow;
  NAMETABLE* savedTable = nullptr;
  std::unique_ptr<NAMETABLE> table;
  QTemporaryDir dir;
};

TEST_F(RenameGlyph, ReadsTypedValues) {
  struct Case {
    const char* text;
    std::vector<int32> values;
  } cases[] = {
      {"41, 41;0042 zz", {0x41, 0x42}},
      {"", {}},
      {"zz ;;, ,", {}},
      {"0x1F600 e9", {0x1F600, 0xE9}},
      {"110000 10FFFF", {0x10FFFF}},  // beyond Unicode: skipped
      {"41zz", {0x41}},                // the number at the start of a part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Values are read as hexadecimal with or without 0x, and a repeated value is kept once: "41,
    // 41;0042 zz" gives 0x41 and 0x42. Parts that do not start with a number are passed over.
    EXPECT_EQ(CRenameGlyph::ParseUnicodes(QString::fromLatin1(c.text)), c.values);
  }
  // At most 64 values, from the first 511 characters.
  QString many;
  // The 80 values take 225 characters, well below 511, so it is the limit of 64 values that cuts
  // this list.
  for (int i = 1; i <= 80; i++) many += QString::asprintf("%X ", i);
  EXPECT_EQ(CRenameGlyph::ParseUnicodes(many).size(), 64u);
  // The 511 spaces push "41" just past the part that is read, so nothing is found.
  EXPECT_TRUE(CRenameGlyph::ParseUnicodes(QString(511, QLatin1Char(' ')) + "41").empty());
  // Values are written with at least four hexadecimal digits: E9 is padded to 00E9, while 1F600
  // keeps its five.
  EXPECT_EQ(CRenameGlyph::FormatUnicodes({0x41, 0x1F600, 0xE9}), QStringLiteral("0041 1F600 00E9"));
}

TEST_F(RenameGlyph, OkOnlyWithoutClashes) {
  auto dlg = Open(0);
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kCurrentName)->text(), QStringLiteral("A"));
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kCurrentValues)->text(), QStringLiteral("0041"));
  EXPECT_TRUE(OkEnabled(dlg.get()));
  struct Case {
    const char* name;
    const char* values;
    bool ok;
  } cases[] = {
      {"A", "0041", true},        // its own name and value
      {"B", "0041", false},       // another glyph's name
      {"AB", "", false},
      {"Alpha", "0041 0391", true},
      {"Alpha", "0042", false},   // another glyph's value
      {"", "0041", false},        // no name at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.values);
    // 1532 is the new name field and 1533 the new values field. The dialog is shared by all rows,
    // so both are set each time and nothing is left over from the row before.
    Type(dlg.get(), 1532, c.name);
    Type(dlg.get(), 1533, c.values);
    EXPECT_EQ(OkEnabled(dlg.get()), c.ok);
  }
  // Replace on: the clash is allowed.
  Type(dlg.get(), 1532, "B");
  // The last row left the values at 0041, the glyph's own, so only the name B clashes here. The
  // click is aimed near the left edge, at the box itself, because the default centre of the widget
  // may lie beyond the label.
  QTest::mouseClick(dlg->Item<QCheckBox>(CRenameGlyph::kReplaceExisting), Qt::LeftButton, {}, QPoint(4, 5));
  EXPECT_TRUE(OkEnabled(dlg.get()));
}

TEST_F(RenameGlyph, GenerateButtons) {
  auto dlg = Open(0);
  Type(dlg.get(), 1532, "twice");
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kGenerateValues), Qt::LeftButton);
  // A name listed under several values yields all of them, separated by spaces.
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kNewValues)->text(), QStringLiteral("0100 0200"));
  Type(dlg.get(), 1532, "nowhere");
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kGenerateValues), Qt::LeftButton);
  // A name the table lacks empties the field and does not leave the earlier values there.
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kNewValues)->text(), QString());
  // Empty values give an empty name; the first value that has a name wins
  // (FFFF never has one).
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kGenerateName), Qt::LeftButton);
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kNewName)->text(), QString());
  EXPECT_FALSE(OkEnabled(dlg.get()));
  Type(dlg.get(), 1533, "FFFF 0391 0150");
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kGenerateName), Qt::LeftButton);
  // FFFF is passed over and 0391 comes before 0150, so the name is "Alpha" and not "other".
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kNewName)->text(), QStringLiteral("Alpha"));
}

TEST_F(RenameGlyph, RenamesWithTheClashRules) {
  // Replace with keep: the clashing glyph stays under another name and
  // loses the value.
  {
    CRenameGlyph::ReplaceExisting() = 1;
    auto dlg = Open(0);
    // Glyph 0 takes both the name and the value of glyph 2, so the two clashes are settled in one
    // rename.
    Type(dlg.get(), 1532, "B");
    Type(dlg.get(), 1533, "0041 0042");
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
    // With keep on the count stays at 4. The assertion stops the test before the lookups by index
    // if a glyph is gone.
    ASSERT_EQ(font->GlyphCount(), 4);
    EXPECT_STREQ(font->GetGlyph(0)->GetName(), "B");
    EXPECT_STRNE(font->GetGlyph(2)->GetName(), "B");
    EXPECT_EQ(font->GetGlyph(2)->GetUnicodeCount(), 0);
    EXPECT_EQ(mainWindow->notices, std::vector<uint32_t>{UM_GLYPHSETCHANGED});
  }
  // Replace without keep: the clashing glyph goes.
  mainWindow->notices.clear();
  {
    CRenameGlyph::KeepReplaced() = 0;
    // Glyph 3 is C, and the name it takes belongs to glyph 1.
    auto dlg = Open(3);
    Type(dlg.get(), 1532, "AB");
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
    ASSERT_EQ(font->GlyphCount(), 3);
    int32 g = -1;
    // Removing a glyph can shift the indices after it, so the renamed glyph is looked up by name.
    ASSERT_TRUE(font->FindGlyph("AB", &g, false));
    // The values field was not touched, so the glyph keeps its own 0x43 under the new name.
    EXPECT_EQ(font->GetGlyph(g)->GetUnicode(0), 0x43);
    // The removal is announced before the changed glyph set.
    EXPECT_EQ(mainWindow->notices, (std::vector<uint32_t>{UM_GLYPHREMOVED, UM_GLYPHSETCHANGED}));
  }
}

TEST_F(RenameGlyph, RenamesInClassesAndMovesOn) {
  // The texts mix the name A with longer names that begin with it, and with one A in brackets.
  for (const char* t : {"x: A AB", "y: AB A.sc [A]"}) {
    std::unique_ptr<char[]> text(new char[32]);
    std::strcpy(text.get(), t);
    font->classes.push_back(std::move(text));
  }
  CRenameGlyph::RenameInClasses() = 1;
  auto dlg = Open(0);
  Type(dlg.get(), 1532, "Alpha");
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kRenameNext), Qt::LeftButton);
  EXPECT_STREQ(font->GetGlyph(0)->GetName(), "Alpha");
  EXPECT_STREQ(font->classes[0].get(), "x: Alpha AB");
  // Only whole names are replaced: AB and A.sc stay, while the A inside the brackets changes.
  EXPECT_STREQ(font->classes[1].get(), "y: AB A.sc [Alpha]");
  // The dialog now shows the next glyph; a clash there skips the rename
  // but still moves on.
  EXPECT_EQ(dlg->glyphIndex, 1);
  EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kCurrentName)->text(), QStringLiteral("AB"));
  // Replacing is off, as SetUp left it, so the name of glyph 2 is a clash.
  Type(dlg.get(), 1532, "B");
  EXPECT_FALSE(OkEnabled(dlg.get()));
  QTest::mouseClick(dlg->Item<QPushButton>(CRenameGlyph::kRenameNext), Qt::LeftButton);
  EXPECT_STREQ(font->GetGlyph(1)->GetName(), "AB");
  EXPECT_EQ(dlg->glyphIndex, 2);
}

}  // namespace
