// The Font Map panel driven as a user would: the real main window with
// DejaVu Sans open, the panel shown from the Window menu by keys, presses,
// drags and zooms on the map; checked against fontTools' cmap and Python's
// code page codecs. Pictures go to build-test/fontmap-images.
#include "app/fontmap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <set>
#include <sstream>
#include <string>

#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "ui/miniframe.h"
#include "ui/panelstate.h"
#include "ui/splash.h"
#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// A font window stand-in until the font window class is built: it answers
// the window queries and names the code page its chart shows.
int g_standInCodepage = -1;
class ChartStandIn : public QLabel, public MessageTarget {
 public:
  explicit ChartStandIn(int font) : font_(font) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    switch (id) {
      case UM_WINDOWKIND: return WINDOWKIND_FONT;
      case UM_GETFONT: return font_;
      case UM_GETGLYPH: return glyph_;
      case UM_SETGLYPH: glyph_ = int(w); return 0;
      case UM_SETFONT: font_ = int(w); return 0;
      case UM_QUERY: return w == QUERY_CHARTPAGE ? g_standInCodepage : 0;
      default: return 0;
    }
  }
  int glyph_ = -1;

 private:
  int font_;
};

QString ImagePath(const std::string& name) {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + QStringLiteral("/fontmap-images");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
}

// Set bits of a map as codes (row * 256 + column).
std::set<int> SetCodes(const QImage& map) {
  std::set<int> out;
  for (int r = 0; r < 256; r++)
    for (int c = 0; c < 256; c++)
      if (map.pixelIndex(c, r)) out.insert(r * 256 + c);
  return out;
}

std::set<int> PythonCodes(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"-c", program};
  argv.insert(argv.end(), args.begin(), args.end());
  const testproc::RESULT r = testproc::Python(argv);
  EXPECT_EQ(r.status, 0);
  std::set<int> out;
  std::istringstream in(r.out);
  for (int v; in >> v;) out.insert(v);
  return out;
}

class FontMapTest : public ::testing::Test {
 protected:
  FMAIN* frame = nullptr;
  void SetUp() override {
    EnsureTestApp();
    Profile::Instance().SetBackend(nullptr);
    Profile::Instance().WriteInt("General", "Initialized", 1);
    Profile::Instance().WriteInt("General", "MapFramePosX", 620);
    Profile::Instance().WriteInt("General", "MapFramePosY", 130);
    SetDocumentFactory(DOC_FONT, [](FMAIN*, int font) -> QWidget* {
      return new ChartStandIn(font < 0 ? g_fontList.current : font);
    });
    LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data");
    frame = new FMAIN();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->resize(900, 700);
    frame->show();
  }
  void TearDown() override {
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    delete frame;
    SetDocumentFactory(DOC_FONT, nullptr);
    CommandRegistry::Instance().Reset();
    g_standInCodepage = -1;
  }
  CMapMapWnd* Map() { return frame->FontMapPanel()->Map(); }
  void Idle() {
    for (int i = 0; i < 5; i++) QTest::qWait(5);
  }
  void Press(QPoint p) {
    QTest::mousePress(Map(), Qt::LeftButton, {}, p);
  }
  void Release(QPoint p) { QTest::mouseRelease(Map(), Qt::LeftButton, {}, p); }
  void Click(QPoint p) {
    Press(p);
    Release(p);
  }
  void Zoom() { ASSERT_TRUE(CommandRegistry::Instance().DispatchSafely(ID_FONTMAP_ZOOM, frame->FontMapPanel(), RouteScope::OriginOnly)); }
};

TEST_F(FontMapTest, ShowsDejaVuSansAsFontToolsReadsItsCmap) {
  CTTFrame* mapFrame = frame->FontMapFrame();
  ASSERT_TRUE(mapFrame);
  // Hidden at start, at the remembered place.
  EXPECT_FALSE(mapFrame->isVisible());
  int x = 620, y = 130;
  ClampToWorkArea(&x, &y);
  EXPECT_EQ(mapFrame->pos(), QPoint(x, y));
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kDejaVuSans), 2));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(Map()->mapFont, font);

  // Window > Font Map panel, by keys.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame->windowHandle(), Qt::Key_W, Qt::AltModifier);
  QMenu* window = nullptr;
  for (int i = 0; i < 200 && !window; i++) {
    window = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!window) QTest::qWait(5);
  }
  ASSERT_TRUE(window);
  QTest::keyClick(window, Qt::Key_P);
  Idle();
  ASSERT_TRUE(mapFrame->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_FONTMAP_SHOWN), 1);

  const std::set<int> expected = PythonCodes(R"(
import sys
from fontTools.ttLib import TTFont
print(' '.join(str(u) for u in TTFont(sys.argv[1]).getBestCmap() if u <= 0xFFFF))
)", {sysfiles::kDejaVuSans});
  ASSERT_GT(expected.size(), 3000u);
  EXPECT_EQ(SetCodes(Map()->presentMap), expected);

  // A press on 0xE9 of row 0, then the status line and the glyph chosen.
  Click(QPoint(16 + 0xE9, 16));
  Idle();
  EXPECT_EQ(frame->FontMapPanel()->Status()->text(), QStringLiteral("Uni: 00E9"));
  auto* doc = dynamic_cast<ChartStandIn*>(frame->ActiveDocument());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->glyph_, font->GlyphByUnicode(0xE9));
  // The picture shows the map in blue on white and the dotted cursor.
  QImage shot = mapFrame->grab().toImage();
  EXPECT_TRUE(shot.save(ImagePath("dejavu-1to1")));
  QImage own = Map()->BackBuffer().copy(0, 0, 280, 280);
  EXPECT_EQ(own.pixel(16 + 0x10, 16 + 0x04) & 0xFFFFFF, 0x0000FFu);  // U+0410 present: blue
  EXPECT_EQ(own.pixel(16 + 0x10, 16 + 0xE0) & 0xFFFFFF, 0xFFFFFFu);  // private use: white
  // The cursor lines invert what lies under them: white becomes grey.
  for (QPoint p : {QPoint(16 + 0x7F, 16 + 0), QPoint(16 + 0xE9, 16 + 0xE0)}) {
    const QRgb c = own.pixel(p) & 0xFFFFFF;
    EXPECT_TRUE(c == 0xBFBFBF || c == 0x373737) << std::hex << c;
  }

  // A drag with the mouse, then zoomed around the cursor.
  Press(QPoint(16 + 0x41, 16 + 0x20));
  for (int i = 1; i <= 10; i++) QTest::mouseMove(Map(), QPoint(16 + 0x41 + i * 10, 16 + 0x20 + i));
  Release(QPoint(16 + 0x41 + 100, 16 + 0x20 + 10));
  EXPECT_EQ(Map()->cursorColumn, 0x41 + 100);
  EXPECT_EQ(Map()->cursorRow, 0x20 + 10);
  Zoom();
  Idle();
  EXPECT_EQ(Map()->originColumn, 0x41 + 100 - 16);
  EXPECT_EQ(Map()->originRow, 0x20 + 10 - 16);
  EXPECT_TRUE(mapFrame->grab().toImage().save(ImagePath("dejavu-zoomed")));
  // A click on a cell of the zoomed grid.
  Click(QPoint(16 + 8 * 3 + 4, 16 + 8 * 5 + 4));
  EXPECT_EQ(Map()->cursorColumn, Map()->originColumn + 3);
  EXPECT_EQ(Map()->cursorRow, Map()->originRow + 5);
  EXPECT_TRUE(mapFrame->grab().toImage().save(ImagePath("dejavu-zoomed-click")));

  // The map follows a change of the glyph set announced for the font.
  font->GetGlyph(font->AddNewGlyph("uniE123"))->AddUnicode(0xE123);
  win::SendMessage(frame, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  EXPECT_EQ(Map()->presentMap.pixelIndex(0x23, 0xE1), 1);

  // Closing the panel's frame clears the shown flag; the place is saved.
  mapFrame->move(640, 150);
  mapFrame->close();
  EXPECT_EQ(frame->PanelShown(PANELSTATE_FONTMAP_SHOWN), 0);
  while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);  // nothing to ask at close
  frame->close();
  EXPECT_EQ(Profile::Instance().GetInt("General", "MapFramePosX", 0), mapFrame->frameGeometry().x());
}

TEST_F(FontMapTest, CursorZoomScrollAndSelection) {
  // A font with glyphs for U+0041 and U+20AC, and two glyphs for U+0042.
  auto* font = new FONT();
  const char* names[] = {"A", "B", "Euro", "B.alt"};
  const int values[] = {0x41, 0x42, 0x20AC, 0x42};
  for (int i = 0; i < 4; i++) {
    const int32 g = font->AddNewGlyph(names[i]);
    ASSERT_EQ(g, i);
    font->GetGlyph(g)->AddUnicode(values[i]);
  }
  g_fontList.AddFont(std::unique_ptr<FONT>(font), nullptr);
  win::SendMessage(frame, UM_COMMAND, CMD_PANELFONT, -1);
  ASSERT_EQ(Map()->mapFont, font);
  frame->FontMapFrame()->show();
  Idle();
  EXPECT_EQ(SetCodes(Map()->presentMap), (std::set<int>{0x41, 0x42, 0x20AC}));
  EXPECT_EQ(Map()->presentMap.pixelIndex(0x41, 0), 1);
  EXPECT_EQ(Map()->presentMap.pixelIndex(0xAC, 0x20), 1);

  // Two glyphs with one value: the later one is chosen.
  Click(QPoint(16 + 0x42, 16));
  EXPECT_EQ(Map()->glyphMap[0x42], 3);

  // Presses on the grid's right and bottom border lines.
  Click(QPoint(272, 272));
  EXPECT_EQ(Map()->cursorColumn, 255);
  EXPECT_EQ(Map()->cursorRow, 255);
  Click(QPoint(15, 20));  // outside: nothing
  EXPECT_EQ(Map()->cursorColumn, 255);
  EXPECT_FALSE(Map()->tracking);

  // Zoom origins around the cursor.
  struct Case {
    int column, row, originColumn, originRow;
  };
  for (const Case& c : {Case{5, 5, 0, 0}, Case{250, 250, 224, 224}, Case{100, 40, 84, 24}}) {
    Click(QPoint(16 + c.column, 16 + c.row));
    Zoom();
    EXPECT_EQ(Map()->originColumn, c.originColumn);
    EXPECT_EQ(Map()->originRow, c.originRow);
    Zoom();  // back to 1:1
  }

  // Zoomed at (100, 40): held left of the grid, the view scrolls by whole
  // cells to column 0 while the pointer stands still.
  Click(QPoint(16 + 100, 16 + 40));
  Zoom();
  ASSERT_EQ(Map()->originColumn, 84);
  Press(QPoint(16 + 8 * 2 + 3, 16 + 8 * 4 + 3));
  QTest::mouseMove(Map(), QPoint(10, 16 + 8 * 4 + 3));  // dx = -6: one cell
  EXPECT_EQ(Map()->originColumn, 83);
  QTest::mouseMove(Map(), QPoint(0, 16 + 8 * 4 + 3));  // dx = -16: three cells a step
  EXPECT_EQ(Map()->originColumn, 80);
  for (int i = 0; i < 500 && Map()->originColumn > 0; i++) QTest::qWait(20);
  EXPECT_EQ(Map()->originColumn, 0);
  EXPECT_EQ(Map()->cursorColumn, 0);
  EXPECT_EQ(Map()->originRow, 24);
  QImage scrolled = Map()->BackBuffer().copy(0, 0, 280, 280);
  Release(QPoint(0, 16 + 8 * 4 + 3));
  EXPECT_TRUE(scrolled.save(ImagePath("scrolled-left")));
  // The cursor cell is inverted: column 0 of the view at row 4.
  EXPECT_NE(scrolled.pixel(16 + 4, 16 + 8 * 4 + 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FontMapTest, CodepageModeMarksWhatThePythonCodecDecodes) {
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kDejaVuSans), 2));
  FONT* font = g_fontList.CurrentFont();
  font->chartMode = kChartCodepage;
  auto indexOf = [](const char* name) {
    for (int i = 0; i < CodepageCount(); i++)
      if (QString::fromLatin1(CodepageName(i)).contains(QLatin1String(name), Qt::CaseInsensitive))
        return i;
    return -1;
  };
  CMapDlg* panel = frame->FontMapPanel();
  auto enabled = [&](int id) {
    CmdUI ui(id);
    panel->OnUpdateCommand(ui);
    return ui.IsEnabled();
  };
  // A single-byte code page: Codepage mode stays disabled.
  g_standInCodepage = indexOf("1252");
  ASSERT_GE(g_standInCodepage, 0);
  win::SendMessage(frame, UM_COMMAND, CMD_PANELFONT, -1);
  EXPECT_EQ(Map()->codepage, -1);
  EXPECT_FALSE(enabled(ID_FONTMAP_CODEPAGE));
  for (const char* cp : {"932", "950"}) {
    SCOPED_TRACE(cp);
    g_standInCodepage = indexOf(cp);
    ASSERT_GE(g_standInCodepage, 0);
    win::SendMessage(frame, UM_COMMAND, CMD_PANELFONT, -1);
    ASSERT_EQ(Map()->codepage, g_standInCodepage);
    ASSERT_TRUE(enabled(ID_FONTMAP_CODEPAGE));
    if (!Map()->codepageMode) {
      ASSERT_TRUE(panel->OnCommand(ID_FONTMAP_CODEPAGE));
    }
    const std::set<int> decoded = PythonCodes(R"(
import sys
cp = 'cp' + sys.argv[1]
out = []
for code in range(65536):
    b = bytes([code]) if code < 256 else bytes([code >> 8, code & 255])
    try:
        s = b.decode(cp)
    except UnicodeDecodeError:
        continue
    if len(s) == 1:
        out.append(code)
print(' '.join(map(str, out)))
)", {cp});
    EXPECT_EQ(SetCodes(Map()->definedMap), decoded);
    // Present: the defined codes whose character DejaVu Sans has.
    Click(QPoint(16 + 0x41, 16));
    Idle();
    EXPECT_EQ(panel->Status()->text(), QStringLiteral("Code: 0041 Uni: 0041"));
  }
  EXPECT_TRUE(frame->FontMapFrame()->grab().toImage().save(ImagePath("codepage-950")));
  ASSERT_TRUE(panel->OnCommand(ID_FONTMAP_CODEPAGE));  // off again
  EXPECT_EQ(SetCodes(Map()->definedMap).size(), 0u);
}

}  // namespace
