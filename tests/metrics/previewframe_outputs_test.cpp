// What a user does in the metrics window on DejaVu Sans reaches the
// generated TrueType font: a width typed into the bar, a glyph spaced with
// Auto Space (Shift). The glyphs keep the TrueType data they were read
// with; the font is generated and read back with fontTools. A kerning pair
// typed into the bar reaches the GPOS kern feature the font was read with,
// in .ttf and .otf output (hb-shape).
#include "tests/metrics/previewwindow_fixture.h"

#include <QPushButton>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "metrics/metricsedit.h"
#include "model/glyph.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// hb-shape's advance of the first glyph of the text.
int FirstAdvance(const std::string& font, const char* text) {
  const testproc::RESULT r = testproc::Run({"/usr/bin/hb-shape", font, text});
  std::smatch m;
  static const std::regex advance(R"(^\[[^=]+=0\+(-?\d+))");
  if (r.status != 0 || !std::regex_search(r.out, m, advance)) return -99999;
  return std::stoi(m[1].str());
}

}  // namespace

TEST_F(PreviewWindowTest, WidthAndAutoSpaceReachTheGeneratedTrueTypeFont) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int index = g_fontList.current;
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  FPREVIEW* w = NewWindow("AVH");
  ASSERT_TRUE(w);
  WPREVIEW* view = w->view;
  ASSERT_EQ(view->cellCount, 3);
  GLYPH* ga = font->GetGlyph(view->cells[0].glyph);
  GLYPH* gv = font->GetGlyph(view->cells[1].glyph);
  GLYPH* gh = font->GetGlyph(view->cells[2].glyph);
  ASSERT_TRUE(ga && gv && gh);
  ASSERT_TRUE(ga->CurrentTTData() && gv->CurrentTTData() && gh->CurrentTTData());
  ASSERT_EQ(view->mode, PREVIEWMODE_METRICS);

  // V: a width typed into the bar.
  Click(w, 1);
  ASSERT_EQ(view->active, 1);
  const int wideV = gv->Metrics(0).x + 150;
  QLineEdit* width = Field(w, DPREVIEW::kWidth);
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, QString::number(wideV));
  QTest::keyClick(width, Qt::Key_Return);
  ASSERT_EQ(gv->Metrics(0).x, wideV);

  // H: Auto Space with Shift spaces the active glyph at once.
  SRECT box;
  gh->GetBounds(0, &box, font->glyphs.get(), 0.0);
  const int lsbBefore = box.xmin;
  Click(w, 2);
  ASSERT_EQ(view->active, 2);
  held = Qt::ShiftModifier;
  CommandRegistry::Instance().Dispatch(ID_METRICS_AUTO, w);
  held = {};
  QApplication::processEvents();
  gh->GetBounds(0, &box, font->glyphs.get(), 0.0);
  const int lsbAfter = box.xmin;
  ASSERT_NE(lsbAfter, lsbBefore) << "Auto Space left the sidebearing as it was";
  const int hWidth = gh->Metrics(0).x;

  const std::string out = data.path().toStdString() + "/outputs.ttf";
  ASSERT_EQ(g_fontList.GenerateFont(index, out.c_str(), 0, -1), 0);

  // fontTools: V's advance, H's outline where Auto Space put it and its
  // advance, A untouched with its instructions.
  const testproc::RESULT r = testproc::Python(
      {"-c",
       "import sys\nfrom fontTools.ttLib import TTFont\n"
       "f=TTFont(sys.argv[1]); s=TTFont(sys.argv[2]); g=f['glyf']\n"
       "for n in ('A','V','H'):\n"
       "  x=g[n]; x.recalcBounds(g)\n"
       "  code=len(x.program.getBytecode()) if hasattr(x,'program') else 0\n"
       "  print(n, f['hmtx'][n][0], x.xMin, code, int(f['hmtx'][n][0]==s['hmtx'][n][0]))\n",
       out, sysfiles::kDejaVuSans});
  ASSERT_EQ(r.status, 0) << r.out;
  char name = 0;
  int adv = 0, xmin = 0, code = 0, same = 0;
  std::map<char, std::array<int, 4>> seen;
  for (const char* line = r.out.c_str(); line && *line;) {
    if (std::sscanf(line, "%c %d %d %d %d", &name, &adv, &xmin, &code, &same) == 5)
      seen[name] = {adv, xmin, code, same};
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  ASSERT_EQ(seen.size(), 3u) << r.out;
  EXPECT_EQ(seen['V'][0], wideV) << r.out;
  EXPECT_GT(seen['V'][2], 0) << "a width edit keeps the glyph's instructions";
  EXPECT_EQ(seen['H'][0], hWidth) << r.out;
  EXPECT_EQ(seen['H'][1], lsbAfter) << "the outline as Auto Space left it";
  EXPECT_EQ(seen['A'][3], 1) << r.out;
  EXPECT_GT(seen['A'][2], 0);
}

// DejaVu Sans kerns A V by -131 in a class rule of its GPOS kern feature;
// the pair typed into the bar in kerning mode is what every output shapes.
TEST_F(PreviewWindowTest, KerningTypedInTheBarReachesTheFontsGposKernFeature) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int index = g_fontList.current;
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  FPREVIEW* w = NewWindow("AV");
  ASSERT_TRUE(w);
  WPREVIEW* view = w->view;
  ASSERT_EQ(view->cellCount, 2);
  GLYPH* ga = font->GetGlyph(view->cells[0].glyph);
  ASSERT_TRUE(ga);
  QTest::mouseClick(w->bar->Item<QPushButton>(DPREVIEW::kKerningButton), Qt::LeftButton);
  ASSERT_EQ(view->mode, PREVIEWMODE_KERNING);
  QTest::mouseClick(view, Qt::LeftButton, {},
                    QPoint((view->cells[1].left + view->cells[1].right) / 2, view->Baseline() - 40));
  ASSERT_EQ(view->active, 0);
  QLineEdit* kern = Field(w, DPREVIEW::kKerning);
  kern->setFocus();
  SetField(w, DPREVIEW::kKerning, -60);
  QTest::keyClick(kern, Qt::Key_Return);
  const int p = ga->FindKernPair(view->cells[1].glyph);
  ASSERT_GE(p, 0);
  ASSERT_EQ(ga->kernValues->items[size_t(p) * ga->kernValues->width], -60);
  Grab(w, "preview_outputs_kerning");

  ASSERT_EQ(FirstAdvance(sysfiles::kDejaVuSans, "AV"), ga->Metrics(0).x - 131);
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    const std::string out = data.path().toStdString() + "/kerned" + ext;
    // Without the questions a generation asks (the em of 2048 units for
    // OpenType CFF), as a script generates.
    const int interactive = g_fontList.interactive;
    g_fontList.interactive = 0;
    const int generated = g_fontList.GenerateFont(index, out.c_str(), 0, -1);
    g_fontList.interactive = interactive;
    ASSERT_EQ(generated, 0);
    EXPECT_EQ(FirstAdvance(out, "AV"), ga->Metrics(0).x - 60);
    // Pairs nobody edited keep their kerning.
    for (const char* text : {"AW", "VA", "To", "LT"})
      EXPECT_EQ(FirstAdvance(out, text), FirstAdvance(sysfiles::kDejaVuSans, text)) << text;
  }
}

// The expanded table as a user types into it: a double click on the A V
// kerning value of DejaVu Sans (negative) and a new value typed over it.
TEST_F(PreviewWindowTest, AKerningValueDoubleClickedInTheTableIsReplacedWhole) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  FPREVIEW* w = NewWindow("AVH");
  ASSERT_TRUE(w);
  WPREVIEW* view = w->view;
  QTest::mouseClick(w->bar->Item<QPushButton>(DPREVIEW::kKerningButton), Qt::LeftButton);
  ASSERT_EQ(view->mode, PREVIEWMODE_KERNING);
  if (!WPREVIEW::Expanded()) view->SetExpanded(1);
  QApplication::processEvents();
  GLYPH* ga = font->GetGlyph(view->cells[0].glyph);
  const int32 V = view->cells[1].glyph;
  ASSERT_LT(view->cells[0].adjustment, 0) << "DejaVu Sans kerns A V";
  // The K row's field of the pair A V (the column of V).
  const QPoint at = view->WidgetRect(QRect(52 * (1 - view->firstColumn) + 5, 57, 51, 13)).center();
  QTest::mouseClick(view, Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->editor, Qt::LeftButton, {}, view->editor->mapFrom(view, at));
  ASSERT_TRUE(view->editor->isVisible());
  EXPECT_EQ(view->editor->selectedText(), view->editor->text());
  QTest::keyClicks(view->editor, "-60");
  EXPECT_EQ(view->editor->text(), QStringLiteral("-60"));
  QTest::keyClick(view->editor, Qt::Key_Return);
  QApplication::processEvents();
  const int p = ga->FindKernPair(V);
  ASSERT_GE(p, 0);
  EXPECT_EQ(ga->kernValues->items[size_t(p) * ga->kernValues->width], -60);
  EXPECT_EQ(view->cells[0].adjustment, -60);
  Grab(w, "preview_table_kerning_typed");
}
