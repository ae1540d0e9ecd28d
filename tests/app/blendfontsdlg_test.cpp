// The Blend Fonts dialog driven through its controls, with a stand-in main
// frame that answers the open-font queries and records what the dialog
// hands back; the model and a picture of the dialog are checked.
#include "app/blendfontsdlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/test_app.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "render/grayraster.h"
#include "tests/model/font_fixture.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/grab.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/paint_resources.h"
#include "ui/previewctrl.h"

namespace {

using font_outlines::GLYPHDUMP;

const std::map<std::string, GLYPHDUMP>& DejaVu() {
  // The font is dumped once per process; later calls share the map.
  static const std::map<std::string, GLYPHDUMP> glyphs = [] {
    std::map<std::string, GLYPHDUMP> out;
    for (GLYPHDUMP& g : font_outlines::Dump(sysfiles::kDejaVuSans))
      if (g.name == "A" || g.name == "B" || g.name == "C" || g.name == "a" || g.name == "b" || g.name == "c" ||
          g.name == "S" || g.name == "o" || g.name == "l" || g.name == "one" || g.name == "two" ||
          g.name == "three")
        out[g.name] = g;
    return out;
  }();
  return glyphs;
}

// A font of DejaVu glyphs; the second one's points moved. Its "l" is an "o"
// there, so that one glyph does not match.
std::unique_ptr<FONT> MakeFont(const char* name, bool moved, int masters = 1) {
  auto f = std::make_unique<FONT>(true);
  f->MapEncoding();
  f->info.upm = 2048;
  SetString(&f->info.font_name, name);
  SetString(&f->info.family_name, "DejaVu Sans");
  // The axis comes before the glyphs, because each glyph is created with the font's master count
  // at that moment.
  if (masters > 1) f->AddAxis("Weight");
  for (const auto& [n, dump] : DejaVu()) {
    auto g = std::make_unique<GLYPH>(f->Masters());
    font_outlines::Build((moved && n == "l" ? DejaVu().at("o") : dump).nodes, *g);
    // Plain and moved fonts go through the same conversion and direction steps, so glyphs built
    // from the same dump keep matching nodes and can be compared index by index.
    ToType1Curves(g.get());
    FixContourDirections(g.get(), 0);
    if (moved)
      for (int i = 0; i < g->count; ++i)
        for (int j = 0; j < g->GetNode(i)->PointCount(); ++j) {
          // The shift in x grows with the height, so it differs from point to point: (100, 1000)
          // becomes (100 + 40 + 50, 1030) = (190, 1030). Both new coordinates are computed from
          // the old point before it is overwritten.
          SPOINT& p = g->GetNode(i)->Point(j, 0, g->masters);
          p = SPOINT(int16(p.x + 40 + p.y / 20), int16(p.y + 30));
        }
    g->SetGlyphName(n.c_str());
    static const std::map<std::string, int> kCodes = {
        {"A", 'A'}, {"B", 'B'}, {"C", 'C'}, {"a", 'a'}, {"b", 'b'}, {"c", 'c'}, {"S", 'S'},
        {"o", 'o'}, {"l", 'l'}, {"one", '1'}, {"two", '2'}, {"three", '3'}};
    // at() throws for a name without a code, so a glyph added to DejaVu() needs an entry in this
    // table too.
    g->AddUnicode(kCodes.at(n));
    // The different advances tell later which font a master was taken from.
    for (int m = 0; m < g->masters; ++m) g->metrics[m] = SPOINT(int16(moved ? 1300 : 1200), 0);
    f->AddGlyph(std::move(g), 0);
  }
  f->UpdateCellMap();
  return f;
}

// The main frame as the dialog sees it.
class FrameStandIn : public QWidget, public MessageTarget {
 public:
  // Borrowed pointers; the fixture or the added list owns the fonts. The position here is the
  // index the dialog uses.
  std::vector<FONT*> fonts;
  int current = 0;
  // One bit per cell, 2048 words of 32 bits, enough for 65536 cells.
  std::vector<uint32> selection = std::vector<uint32>(2048, 0u);
  std::vector<std::unique_ptr<FONT>> added;
  std::vector<int> glyphSetChanged;

  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    switch (id) {
      case UM_QUERY:
        if (int(w) == QUERY_FONTCOUNT) return MsgResult(fonts.size());
        // The dialog gets the address of the live bits, so a test changes the selection by writing
        // to the vector.
        if (int(w) == QUERY_CELLSELECTION) return PtrParam(selection.data());
        return 0;
      case UM_GETFONTBYINDEX:
        // An index out of range answers 0, a null font.
        return int(w) >= 0 && size_t(w) < fonts.size() ? PtrParam(fonts[size_t(w)]) : 0;
      case UM_GETCURRENTFONTINDEX:
        return current;
      case UM_COMMAND:
        // The pointer in the message is taken over here, which keeps the new font alive after the
        // dialog is gone.
        if (int(w) == CMD_ADDFONT) added.emplace_back(ParamPtr<FONT>(l));
        return 0;
      case UM_GLYPHSETCHANGED:
        glyphSetChanged.push_back(int(w));
        return 0;
      default:
        return 0;
    }
  }
};

QString ImagePath(const std::string& name) {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + QStringLiteral("/blendfonts-images");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
}

// Closes the next message dialog, keeping its texts.
struct MESSAGE_CATCHER {
  QString message, title;
  int seen = 0;
  void Arm(int tries = 400) {
    // Looks again every 5 ms until a message shows or the tries run out. The timer refers to this
    // object, so the catcher must outlive the wait.
    QTimer::singleShot(5, [this, tries] {
      if (auto* d = dynamic_cast<CMsgDlg*>(QApplication::activeModalWidget())) {
        // The texts are copied before reject(), while the dialog is sure to exist.
        message = d->m_strMessage;
        title = d->windowTitle();
        ++seen;
        static_cast<QDialog*>(d)->reject();
        return;
      }
      if (tries > 0) Arm(tries - 1);
    });
  }
};

// Widgets need the application first.
struct APP_FIRST {
  APP_FIRST() { EnsureTestApp(); }
};

// Base classes are constructed before members, so APP_FIRST has the application running by the
// time the frame member, a widget, is made; SetUp() would come too late for that.
class BlendFontsDialog : public ::testing::Test, private APP_FIRST {
 protected:
  static void SetUpTestSuite() { InitGrayRaster(); }
  static void TearDownTestSuite() { DoneGrayRaster(); }
  void SetUp() override {
    EnsureTestApp();
    tables_ = std::make_unique<fonttest::Tables>();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    CBlendFontsDlg::Settings() = CBlendFontsDlg::SETTINGS();
    f1 = MakeFont("DejaVuSans", false);
    f2 = MakeFont("DejaVuSans-Moved", true);
    other = MakeFont("Other", false);
    mm = MakeFont("Multi", false, 2);
    // The order sets the indices: 0 is the current font, 1 is "Other", 2 the moved font and 3 the
    // one with two masters.
    frame.fonts = {f1.get(), other.get(), f2.get(), mm.get()};
  }
  void TearDown() override {
    g_ownedPaintResources.reset();
    frame.added.clear();
    tables_.reset();
  }

  QComboBox* Combo(CBlendFontsDlg& d, int id) { return d.Item<QComboBox>(id); }
  void Click(CBlendFontsDlg& d, int id) {
    auto* b = d.Item<QAbstractButton>(id);
    ASSERT_NE(b, nullptr) << id;
    // Clicks near the left edge, where a check box or radio button has its mark; the middle of a
    // wide control may lie beyond its label and not react.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
  }
  void SetAmount(CBlendFontsDlg& d, int id, int value) {
    auto* e = d.Item<QLineEdit>(id);
    ASSERT_NE(e, nullptr);
    // Selecting everything first makes the typed digits replace the old amount instead of adding
    // to it.
    e->selectAll();
    QTest::keyClicks(e, QString::number(value));
  }

  std::unique_ptr<fonttest::Tables> tables_;
  std::unique_ptr<FONT> f1, f2, other, mm;
  FrameStandIn frame;
};

}  // namespace

TEST_F(BlendFontsDialog, BlendsIntoANewFontAndRemembersTheFonts) {
  {
    CBlendFontsDlg dlg(&frame);
    dlg.show();
    dlg.EnsureInitialised();
    QApplication::processEvents();
    // The current font first; the second by the longest common name run;
    // the destination offers the one-master fonts that are neither.
    EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kFirstFont)->currentText(), "DejaVuSans");
    // The first list holds every open font, the two-master one included, unlike the destination
    // list below.
    EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kFirstFont)->count(), 4);
    EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kSecondFont)->currentText(), "DejaVuSans-Moved");
    ASSERT_EQ(Combo(dlg, CBlendFontsDlg::kDestination)->count(), 2);
    EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kDestination)->itemText(0), "New font");
    EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kDestination)->itemText(1), "Other");
    EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kSelectedGlyphs)->isEnabled());  // "New font"
    EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kAmount2)->isEnabled());  // uniform
    EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kOption1)->isVisible());
    EXPECT_EQ(dlg.FirstPreview()->Font(), f1.get());
    EXPECT_EQ(dlg.SecondPreview()->Font(), f2.get());
    EXPECT_EQ(dlg.FirstPreview()->glyphCount, 9);  // "ABCabc123"
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.FirstPreview()->UpdateWindow();
    EXPECT_TRUE(dlg.grab().save(ImagePath("blendfonts_dialog")));
    // The previews draw their samples.
    const QImage sample = GrabDevicePixels(dlg.FirstPreview());
    // Counts dark pixels to show that text was drawn without fixing the exact rendering. Four
    // columns on either side are left out, so a dark edge there does not count.
    int dark = 0;
    for (int y = 0; y < sample.height(); ++y)
      for (int x = 4; x < sample.width() - 4; ++x)
        if (qGray(sample.pixel(x, y)) < 80) ++dark;
    EXPECT_GT(dark, 100);

    // An amount above 200 is refused and the dialog stays.
    {
      SetAmount(dlg, CBlendFontsDlg::kAmount1, 250);
      // Has to exist before the click, since the message's modal loop runs inside it.
      ModalCloser closer;
      Click(dlg, win32::IDOK);
      QApplication::processEvents();
      EXPECT_EQ(closer.closed, 1);
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_TRUE(frame.added.empty());
      // Back to an allowed amount, which gives the factor 0.5 used in the formula below.
      SetAmount(dlg, CBlendFontsDlg::kAmount1, 50);
    }
    MESSAGE_CATCHER catcher;
    catcher.Arm();
    Click(dlg, win32::IDOK);
    QApplication::processEvents();
    EXPECT_EQ(catcher.seen, 1);
    EXPECT_EQ(catcher.title, "Attention!");
    EXPECT_TRUE(catcher.message.startsWith("Some glyphs have different number of contours"));
    // Glyphs that do not match bring a message, but the blend still completes and closes the
    // dialog with OK.
    EXPECT_EQ(dlg.result(), win32::IDOK);
  }
  ASSERT_EQ(frame.added.size(), 1u);
  FONT* d = frame.added[0].get();
  EXPECT_EQ(d->info.upm, 2048);
  const GLYPH* s = d->GlyphByName("S");
  const GLYPH* s1 = f1->GlyphByName("S");
  const GLYPH* s2 = f2->GlyphByName("S");
  ASSERT_TRUE(s && s1 && s2);
  EXPECT_EQ(s->mark, 100);
  // The loop below uses one index for both glyphs, so the counts must agree first.
  ASSERT_EQ(s->count, s1->count);
  for (int i = 0; i < s->count; ++i) {
    const SPOINT p = s->GetNode(i)->Point(0, 0, 1), a = s1->GetNode(i)->Point(0, 0, 1),
                 b = s2->GetNode(i)->Point(0, 0, 1);
    // Halfway, rounded to the nearest unit with exact halves going down. For x 100 and 190 the
    // difference is 90, ceil(45 - 0.5) = 45, so 145; a difference of 91 gives ceil(45.5 - 0.5) =
    // 45 as well.
    EXPECT_EQ(p.x, a.x + int(std::ceil((b.x - a.x) * 0.5 - 0.5)));
    EXPECT_EQ(p.y, a.y + int(std::ceil((b.y - a.y) * 0.5 - 0.5)));
  }
  // The moved font's "l" is an "o" with another number of contours, so the new font has the glyph
  // but no outline in it.
  EXPECT_EQ(d->GlyphByName("l")->count, 0);

  // Reopened on the same current font: the remembered fonts come back.
  frame.fonts.push_back(d);
  CBlendFontsDlg again(&frame);
  again.show();
  again.EnsureInitialised();
  EXPECT_EQ(Combo(again, CBlendFontsDlg::kSecondFont)->currentText(), "DejaVuSans-Moved");
  EXPECT_EQ(Combo(again, CBlendFontsDlg::kDestination)->currentText(), "New font");
  Combo(again, CBlendFontsDlg::kDestination)->setCurrentIndex(Combo(again, CBlendFontsDlg::kDestination)->findText("Other"));
  EXPECT_TRUE(again.GetDlgItem(CBlendFontsDlg::kSelectedGlyphs)->isEnabled());
  static_cast<QDialog*>(&again)->reject();
  // The list only borrowed this font; it is taken out before TearDown() deletes it with the added
  // ones.
  frame.fonts.pop_back();
}

TEST_F(BlendFontsDialog, SelectedDestinationGlyphsAndTheMultipleMasterMode) {
  // "Other" as destination with only "S" selected in its window.
  int32 sIndex = -1;
  other->FindGlyph("S", &sIndex, true);
  // Sets the bit of each cell that shows "S"; lastCell itself is included. Cell 83, for example,
  // is word 83 >> 5 = 2 and bit 83 & 31 = 19.
  for (int32 cell = 0; cell <= other->lastCell; ++cell)
    if (other->GetCellGlyphIndex(cell) == sIndex) frame.selection[size_t(cell >> 5)] |= 1u << (cell & 31);
  // "o" matches in both source fonts and would be blended if the selection were ignored, which
  // makes it the telling glyph here.
  const std::vector<std::string> oldO = font_outlines::Write(*other->GlyphByName("o"));
  const std::vector<std::string> oldL = font_outlines::Write(*other->GlyphByName("l"));
  {
    CBlendFontsDlg dlg(&frame);
    dlg.show();
    dlg.EnsureInitialised();
    Combo(dlg, CBlendFontsDlg::kDestination)->setCurrentIndex(Combo(dlg, CBlendFontsDlg::kDestination)->findText("Other"));
    ASSERT_TRUE(dlg.GetDlgItem(CBlendFontsDlg::kSelectedGlyphs)->isEnabled());
    Click(dlg, CBlendFontsDlg::kSelectedGlyphs);
    Click(dlg, CBlendFontsDlg::kUniform);  // uniform off: y stays the first font's
    EXPECT_TRUE(dlg.GetDlgItem(CBlendFontsDlg::kAmount2)->isEnabled());
    // The second amount now rules y alone, and 0 keeps the first font's heights.
    SetAmount(dlg, CBlendFontsDlg::kAmount2, 0);
    EXPECT_TRUE(dlg.grab().save(ImagePath("blendfonts_selected")));
    // No catcher is armed: the glyph that does not match is not selected, so no message is
    // expected.
    Click(dlg, win32::IDOK);
    QApplication::processEvents();
  }
  EXPECT_TRUE(frame.added.empty());
  ASSERT_EQ(frame.glyphSetChanged.size(), 1u);
  EXPECT_EQ(frame.glyphSetChanged[0], 1);
  EXPECT_EQ(font_outlines::Write(*other->GlyphByName("o")), oldO);
  EXPECT_EQ(font_outlines::Write(*other->GlyphByName("l")), oldL);
  const GLYPH* s = other->GlyphByName("S");
  const GLYPH* s1 = f1->GlyphByName("S");
  const GLYPH* s2 = f2->GlyphByName("S");
  EXPECT_EQ(s->mark, 100);
  for (int i = 0; i < s->count; ++i) {
    const SPOINT p = s->GetNode(i)->Point(0, 0, 1), a = s1->GetNode(i)->Point(0, 0, 1),
                 b = s2->GetNode(i)->Point(0, 0, 1);
    // x still goes halfway although the first amount was not touched, so this also checks its
    // default of 50.
    EXPECT_EQ(p.x, a.x + int(std::ceil((b.x - a.x) * 0.5 - 0.5)));
    EXPECT_EQ(p.y, a.y);
  }

  // The multiple-master mode: the destination gives way to the axis name.
  frame.selection.assign(frame.selection.size(), 0u);
  CBlendFontsDlg dlg(&frame);
  dlg.show();
  dlg.EnsureInitialised();
  EXPECT_EQ(Combo(dlg, CBlendFontsDlg::kDestination)->currentText(), "Other");  // remembered
  Click(dlg, CBlendFontsDlg::kBuildMultipleMaster);
  EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kDestination)->isVisible());
  EXPECT_TRUE(dlg.GetDlgItem(CBlendFontsDlg::kAxisName)->isVisible());
  EXPECT_EQ(dlg.Item<QLabel>(CBlendFontsDlg::kDestinationLabel)->text(), "Name of the axis:");
  // Both designs are kept whole as masters, so there is no amount to choose.
  EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kAmount1)->isEnabled());
  EXPECT_FALSE(dlg.GetDlgItem(CBlendFontsDlg::kSelectedGlyphs)->isEnabled());
  Combo(dlg, CBlendFontsDlg::kAxisName)->setEditText("Contrast");
  EXPECT_TRUE(dlg.grab().save(ImagePath("blendfonts_mm")));
  MESSAGE_CATCHER catcher;
  // Here all glyphs take part again, so the message about "l" may come and would hold up the click
  // until closed.
  catcher.Arm();
  Click(dlg, win32::IDOK);
  QApplication::processEvents();
  ASSERT_EQ(frame.added.size(), 1u);
  FONT* d = frame.added[0].get();
  ASSERT_NE(d->axis, nullptr);
  EXPECT_STREQ(d->axis->axes[0]->name, "Contrast");
  // Both names are the first font's with "MM" added.
  EXPECT_STREQ(d->info.family_name.get(), "DejaVu SansMM");
  EXPECT_STREQ(d->info.font_name.get(), "DejaVuSansMM");
  const GLYPH* g = d->GlyphByName("a");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->masters, 2);
  // Master 0 has the first font's advance and master 1 the second's, which fixes the order of the
  // two along the axis.
  EXPECT_EQ(g->metrics[0].x, 1200);
  EXPECT_EQ(g->metrics[1].x, 1300);
  // The settings outlive the dialog and this fixture, so the choices made here are dropped.
  CBlendFontsDlg::Settings() = CBlendFontsDlg::SETTINGS();
}
