// The glyph window's cell strip, glyphs bar, marks strip and printout: the
// strip's keys, wheel, held button and type-ahead on a bare strip; the bar on
// a small font in a real glyph window (cell count, captions, opening and
// creating glyphs, typing, marks, repaint after a change, Tab); the three
// state icons; and the one-page printout read back with poppler.
#include <QDir>
#include <QTest>

#include <cstring>
#include <set>
#include <sstream>

#include "app/test_app.h"
#include "dialogs/notedlg.h"
#include "glyphwindow/bytelist.h"
#include "glyphwindow/glyphprint.h"
#include "glyphwindow/glyphsbar.h"
#include "glyphwindow/markswnd.h"
#include "glyphwindow/rulers.h"
#include "model/clock.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "support/scoped_hooks.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "ui/desktop/commands.h"
#include "ui/printchart.h"

namespace {

// ---------------------------------------------------------------------------
// The bare strip

// A strip that notes what typing and opening ask of it.
class RecordingStrip : public CByteList {
 public:
  using CByteList::CByteList;
  std::vector<std::string> typed;
  std::vector<std::tuple<uint32_t, int, int>> opened;
  void SelectByString(const char* text) override {
    // The buffer is always a terminated text of at most 63 characters.
    EXPECT_LE(std::strlen(text), size_t(kTypeAheadMax));
    EXPECT_EQ(text, typeAhead);
    typed.emplace_back(text);
  }
  void OnLButtonDblClk(uint32_t flags, int x, int y) override { opened.emplace_back(flags, x, y); }
};

// Takes the commands the strip posts (they come through the dispatch).
class CommandSink : public QWidget, public MessageTarget, public CommandTarget {
 public:
  std::vector<int> commands;
  MsgResult OnMessage(uint32_t, WParam, LParam) override { return 0; }
  bool HasCommandHandler(int) const override { return true; }
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
};

class ByteListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    holder = std::make_unique<QWidget>();
    sinkWidget = std::make_unique<CommandSink>();
    holder->resize(300, 40);
    strip = new RecordingStrip(holder.get());
    strip->owner = sinkWidget.get();
    strip->setGeometry(0, 0, 200, 20);
    holder->show();
    strip->SetCellCount(100);
    strip->tickCount = [this] { return now; };
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(strip, Qt::Key(key), mods);
    QApplication::processEvents();
  }
  std::unique_ptr<QWidget> holder;
  std::unique_ptr<CommandSink> sinkWidget;
  RecordingStrip* strip = nullptr;
  uint32_t now = 5000;
};

TEST_F(ByteListTest, MovementKeys) {
  ASSERT_EQ(strip->visibleCount, 10);
  struct Case {
    int start;
    int key;
    Qt::KeyboardModifiers mods;
    int current;
  } cases[] = {
      {0, Qt::Key_End, {}, 99},           {99, Qt::Key_Home, {}, 0},
      {0, Qt::Key_PageDown, {}, 9},       {50, Qt::Key_PageUp, {}, 41},
      {95, Qt::Key_PageDown, {}, 99},     {3, Qt::Key_PageUp, {}, 0},
      {5, Qt::Key_Right, {}, 6},          {5, Qt::Key_Right, Qt::ControlModifier, 7},
      {5, Qt::Key_Left, Qt::ControlModifier, 3}, {0, Qt::Key_Left, {}, 0},
      {99, Qt::Key_Right, Qt::ControlModifier, 99},
  };
  for (const Case& c : cases) {
    strip->SetCurrent(c.start);
    Key(c.key, c.mods);
    EXPECT_EQ(strip->current, c.current) << c.start << " key " << std::hex << c.key;
    EXPECT_GE(strip->current, strip->firstCell);
    EXPECT_LT(strip->current, strip->firstCell + strip->visibleCount);
  }
  // End shows the last ten cells.
  strip->SetCurrent(0);
  Key(Qt::Key_End);
  EXPECT_EQ(strip->current, 99);
  EXPECT_EQ(strip->firstCell, 90);
  EXPECT_TRUE(strip->opened.empty());
}

TEST_F(ByteListTest, ShiftMovesAndOpensEnterOpens) {
  strip->SetCurrent(5);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(strip->current, 6);
  ASSERT_EQ(strip->opened.size(), 1u);
  // Opened with the Ctrl flag at the new cell's left edge.
  EXPECT_EQ(strip->opened[0], std::make_tuple(uint32_t(CByteList::kControl), (6 - strip->firstCell) * 20, 10));
  Key(Qt::Key_Return);
  ASSERT_EQ(strip->opened.size(), 2u);
  EXPECT_EQ(std::get<0>(strip->opened[1]), 0u);
  Key(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(strip->opened.size(), 3u);
  EXPECT_EQ(std::get<0>(strip->opened[2]), uint32_t(CByteList::kControl));
  // Tab and Shift + Tab go to the owner as commands.
  Key(Qt::Key_Tab);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(sinkWidget->commands, (std::vector<int>{ID_NEXT_CELL, ID_PREV_CELL}));
}

TEST_F(ByteListTest, Wheel) {
  struct Case {
    int delta;
    uint32_t flags;
    int start, current;
  } cases[] = {{-120, 0, 10, 11}, {120, 0, 10, 9}, {-120, CByteList::kControl, 10, 20},
               {120, CByteList::kControl, 5, 0}, {-120, CByteList::kControl, 95, 99}};
  for (const Case& c : cases) {
    strip->SetCurrent(c.start);
    strip->OnMouseWheel(c.flags, c.delta);
    EXPECT_EQ(strip->current, c.current) << c.delta << " " << c.flags;
  }
  // With Shift the new cell opens.
  strip->SetCurrent(50);
  strip->OnMouseWheel(CByteList::kShift, -120);
  QApplication::processEvents();
  ASSERT_EQ(strip->opened.size(), 1u);
  EXPECT_EQ(std::get<0>(strip->opened[0]), uint32_t(CByteList::kControl));
  // The real wheel.
  strip->SetCurrent(40);
  QWheelEvent wheel(QPointF(50, 10), strip->mapToGlobal(QPointF(50, 10)), {}, QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(strip, &wheel);
  EXPECT_EQ(strip->current, 41);
}

TEST_F(ByteListTest, HeldButtonScrollsPastEitherEnd) {
  strip->ScrollTo(10);
  // A press on the first visible cell: the next tick shows the cell before.
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(strip->current, 10);
  EXPECT_TRUE(strip->tracking);
  EXPECT_TRUE(strip->TrackTimerActive());
  for (int i = 0; i < 100 && strip->firstCell == 10; i++) QTest::qWait(10);
  EXPECT_EQ(strip->firstCell, 9);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_FALSE(strip->tracking);
  EXPECT_FALSE(strip->TrackTimerActive());
  const int first = strip->firstCell;
  // On the last visible cell, the cell after it.
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(195, 10));
  EXPECT_EQ(strip->current, first + 9);
  strip->OnTrackTimer();
  EXPECT_EQ(strip->firstCell, first + 1);
  // Held longer, it keeps going.
  strip->OnTrackTimer();
  EXPECT_EQ(strip->firstCell, first + 2);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(195, 10));
  // Right of the last whole cell nothing is pressed.
  strip->resize(210, 20);
  QApplication::processEvents();
  const int current = strip->current;
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(205, 10));
  EXPECT_FALSE(strip->tracking);
  EXPECT_EQ(strip->current, current);
}

TEST_F(ByteListTest, SpacePans) {
  strip->ScrollTo(20);
  const int current = strip->current;
  QTest::keyPress(strip, Qt::Key_Space);
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_TRUE(strip->panning);
  // Dragged two cells to the left: two cells further on; the current cell
  // stays.
  QTest::mouseMove(strip, QPoint(60, 10));
  strip->OnMouseMove(CByteList::kLButton, 60, 10);
  EXPECT_EQ(strip->firstCell, 22);
  strip->OnMouseMove(CByteList::kLButton, 140, 10);
  EXPECT_EQ(strip->firstCell, 18);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(140, 10));
  QTest::keyRelease(strip, Qt::Key_Space);
  EXPECT_FALSE(strip->panning);
  EXPECT_EQ(strip->current, current);
}

TEST_F(ByteListTest, TypeAhead) {
  auto type = [this](char c, uint32_t after) {
    now += after;
    QTest::keyClicks(strip, QString(QChar(c)));
    QApplication::processEvents();
  };
  type('a', 0);
  type('b', 500);
  type('c', 1000);  // 1000 ms still counts
  type('d', 1001);
  EXPECT_EQ(strip->typed, (std::vector<std::string>{"a", "ab", "abc", "d"}));
  // Typed on and on: the buffer restarts when full, never past its end.
  strip->typed.clear();
  now += 5000;
  for (int i = 0; i < 70; i++) type(char('a' + i % 26), 10);
  ASSERT_EQ(strip->typed.size(), 70u);
  EXPECT_EQ(strip->typed[62].size(), 63u);
  EXPECT_EQ(strip->typed[63], std::string(1, char('a' + 63 % 26)));
  EXPECT_EQ(strip->typed[69].size(), 7u);
  // Space is the hand, not a character.
  strip->typed.clear();
  QTest::keyPress(strip, Qt::Key_Space);
  EXPECT_TRUE(strip->spaceHeld);
  QTest::keyRelease(strip, Qt::Key_Space);
  EXPECT_FALSE(strip->spaceHeld);
  EXPECT_TRUE(strip->typed.empty());
}

// ---------------------------------------------------------------------------
// The glyphs bar in a glyph window

// Pixels of one cell of the bar's buffer.
std::vector<QRgb> CellPixels(CGlyphsBar* bar, int cell) {
  bar->UpdateWindow();
  const GRECT r = bar->GetCellRect(cell);
  const QImage& b = bar->BackBuffer();
  std::vector<QRgb> out;
  for (int y = r.top; y < r.bottom && y < b.height(); y++)
    for (int x = std::max(0, r.left); x < r.right && x < b.width(); x++) out.push_back(b.pixel(x, y) & 0xFFFFFF);
  return out;
}

// A further closed square in every master of the outline.
void MaskSquare(CONTOUR* c, int x, int y) {
  auto node = [c](uint16 type, int px, int py) {
    fonttest::AddNode(c, type, std::vector<SPOINT>(size_t(c->masters), SPOINT(int16(px), int16(py))));
  };
  node(nMOVE, x, y);
  node(nLINE, x + 50, y);
  node(nLINE, x + 50, y + 50);
  node(nLINE, x, y + 50);
}

bool HasColour(const std::vector<QRgb>& pixels, QRgb colour) {
  return std::find(pixels.begin(), pixels.end(), colour & 0xFFFFFF) != pixels.end();
}

// The marks of bitmap 330: a compatible mask green, an incompatible one red.
constexpr QRgb kMaskMatches = 0x00A000;
constexpr QRgb kMaskDiffers = 0xFF0000;

class GlyphsBarTest : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    // A document area wide enough for the window these tests place
    // beside the side panels at their first-start width.
    StartMainWindow(QSize(1280, 800));
    g_options->GlyphsBarOpen = 1;
    g_options->ChartStyle = OPTIONS::kChartCaptions | OPTIONS::kChartTemplatePictures |
                            OPTIONS::kChartHintMarks | OPTIONS::kChartMaskMarks;
    g_options->ChartPreviewMarks = 1;
    g_options->ChartSampleSize = 2;
    g_options->ChartShowNotes = 1;
    g_options->ChartUseTemplate = 0;
  }
  // A window on glyph g of a new font (after changing the font with more).
  FGEDIT* Window(int masters = 1, std::function<void(FONT*)> more = nullptr, int glyph = 0) {
    const int index = AddFont(masters);
    font = g_fontList.GetFont(index);
    if (more) {
      more(font);
      font->UpdateCellMap();
    }
    FGEDIT* w = OpenWindow(glyph, index);
    if (!w) return nullptr;
    // Wholly inside the document area, so every part of the bar paints.
    SubOf(w)->move(0, 0);
    SubOf(w)->resize(600, 380);
    QApplication::processEvents();
    bar = w->bar;
    EXPECT_EQ(bar->visibleRegion().boundingRect(), bar->rect());
    return w;
  }
  // Shows the cell in the bar and answers its middle.
  QPoint CellMiddle(int cell) {
    bar->MakeVisible(cell);
    if (cell < bar->firstCell || cell >= bar->firstCell + bar->visibleCount) bar->ScrollTo(std::max(0, cell - 2));
    QApplication::processEvents();
    const GRECT r = bar->GetCellRect(cell);
    return bar->WidgetRect(QRect((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, 1)).topLeft();
  }
  // A double click as the system delivers it: a press and release first.
  void DoubleClick(int cell, Qt::KeyboardModifiers mods = {}) {
    const QPoint at = CellMiddle(cell);
    QTest::mouseClick(bar, Qt::LeftButton, mods, at);
    QTest::mouseDClick(bar, Qt::LeftButton, mods, at);
    QApplication::processEvents();
  }
  int Put(const char* name, std::vector<int32> unicodes = {}) {
    GLYPH* g = fonttest::MakeGlyph(name, unicodes, std::max(1, int(font->Masters())), 500);
    gwtest::Square(g, 100, 0, 400, 500);
    const int32 i = fonttest::Put(*font, g);
    font->UpdateCellMap();
    return i;
  }
  FONT* font = nullptr;
  CGlyphsBar* bar = nullptr;
};

TEST_F(GlyphsBarTest, CellsAndCaptions) {
  FGEDIT* w = Window(1, [](FONT* f) {
    GLYPH* g = fonttest::MakeGlyph("Ag", {}, 1, 640);
    fonttest::Put(*f, g);
  });
  ASSERT_TRUE(w && bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->cellCount, font->lastCell + 1);
  const int glyphA = font->GetCellGlyphIndex(65);
  const int extra = font->FindCellOfGlyph(font->GlyphCount() - 1);
  ASSERT_GE(extra, font->chartCellCount);
  const QString a = QString::number(glyphA), ag = QString::number(font->GlyphCount() - 1);
  const QString e = QString::number(extra);
  struct Case {
    int command;
    QString named, empty, extraCell;
  } cases[] = {
      {ID_GLYPHBAR_NAME, "A", "F", "Ag"},
      {ID_GLYPHBAR_UNICODE, "0041", "***", "***"},
      {ID_GLYPHBAR_INDEX, a, "-1", ag},
      {ID_GLYPHBAR_WIDTH, "600", "***", "640"},
      {ID_GLYPHBAR_DECIMAL, "65", "70", e},
      {ID_GLYPHBAR_HEX, "41", "46", QString::number(extra, 16).toUpper()},
      {ID_GLYPHBAR_OCTAL, "101", "106", QString::number(extra, 8)},
      {ID_GLYPHBAR_ANSI, "A", "F", e},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Enabled(w, c.command));
    w->OnCommand(c.command);
    EXPECT_EQ(Checked(w, c.command), 1) << c.command;
    EXPECT_EQ(bar->CellCaption(65), c.named) << c.command;
    EXPECT_EQ(bar->CellCaption(70), c.empty) << c.command;
    EXPECT_EQ(bar->CellCaption(extra), c.extraCell) << c.command;
  }
  w->OnCommand(ID_GLYPHBAR_NAME);
  bar->ShowCell(65);
  Grab(bar, "glyphsbar_captions");
  // The caption hidden: the bar is lower, the modes are disabled and code
  // cells are framed in the kit's pale yellow.
  const int high = bar->cellHeight;
  const QRgb frameColour = 0xFFFF78;
  {
    const GRECT r = bar->GetCellRect(66);
    bar->UpdateWindow();
    EXPECT_NE(bar->BackBuffer().pixel(r.left, r.bottom - 10) & 0xFFFFFF, frameColour);
  }
  w->OnCommand(ID_GLYPHBAR_SHOW_CAPTION);
  QApplication::processEvents();
  EXPECT_FALSE(bar->captionShown);
  EXPECT_LT(bar->cellHeight, high);
  EXPECT_EQ(bar->height(), bar->cellHeight);
  for (int id : {ID_GLYPHBAR_NAME, ID_GLYPHBAR_UNICODE, ID_GLYPHBAR_INDEX, ID_GLYPHBAR_WIDTH,
                 ID_GLYPHBAR_DECIMAL, ID_GLYPHBAR_HEX, ID_GLYPHBAR_OCTAL, ID_GLYPHBAR_ANSI})
    EXPECT_FALSE(Enabled(w, id)) << id;
  EXPECT_TRUE(Enabled(w, ID_GLYPHBAR_SHOW_CAPTION));
  bar->UpdateWindow();
  const GRECT coded = bar->GetCellRect(66);
  EXPECT_EQ(bar->BackBuffer().pixel(coded.left, coded.bottom - 10) & 0xFFFFFF, frameColour);
  const GRECT other = bar->GetCellRect(bar->firstCell + 2);
  (void)other;
  bar->ScrollTo(std::max(0, extra - 1));
  bar->UpdateWindow();
  const GRECT ex = bar->GetCellRect(extra);
  EXPECT_NE(bar->BackBuffer().pixel(ex.left, ex.bottom - 10) & 0xFFFFFF, frameColour);
  Grab(bar, "glyphsbar_no_captions");
}

TEST_F(GlyphsBarTest, DoubleClickEnterAndEmptyCells) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w && bar);
  const int glyphB = font->GetCellGlyphIndex(66), glyphC = font->GetCellGlyphIndex(67);
  // A click only makes the cell current; a double click shows its glyph.
  QTest::mouseClick(bar, Qt::LeftButton, {}, CellMiddle(66));
  EXPECT_EQ(bar->current, 66);
  EXPECT_NE(w->GlyphIndex(), glyphB);
  DoubleClick(66);
  EXPECT_EQ(w->GlyphIndex(), glyphB);
  EXPECT_EQ(bar->current, 66);
  // Enter on a cell.
  bar->SetCurrent(67);
  bar->setFocus();
  QTest::keyClick(bar, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->GlyphIndex(), glyphC);
  // An empty code cell: with Ctrl nothing, else a new glyph there.
  const int count = font->GlyphCount();
  DoubleClick(70, Qt::ControlModifier);
  EXPECT_EQ(font->GlyphCount(), count);
  EXPECT_EQ(w->GlyphIndex(), glyphC);
  DoubleClick(70);
  ASSERT_EQ(font->GlyphCount(), count + 1);
  const int made = font->GetCellGlyphIndex(70);
  ASSERT_GE(made, 0);
  EXPECT_STREQ(font->GetGlyph(made)->GetName(), "F");
  EXPECT_EQ(w->GlyphIndex(), made);
  EXPECT_EQ(bar->cellCount, font->lastCell + 1);
  // Next Character starts from the bar's current cell.
  bar->SetCurrent(65);
  w->OnCommand(ID_NEXTGLYPH);
  EXPECT_EQ(w->GlyphIndex(), glyphB);
  Grab(SubOf(w), "glyphsbar_window");
}

TEST_F(GlyphsBarTest, TypingFindsGlyphs) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w && bar);
  uint32_t now = 100000;
  bar->tickCount = [&now] { return now; };
  bar->setFocus();
  auto type = [&](const char* text, uint32_t gap) {
    for (const char* p = text; *p; p++) {
      now += gap;
      QTest::keyClicks(bar, QString(QChar(*p)));
      QApplication::processEvents();
    }
  };
  // Typed letters are the bar's, not the window's shortcuts.
  type("C", 2000);
  EXPECT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(67));
  type("A", 2000);
  EXPECT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(65));
  // "Ag": no glyph of that name, so the last of those starting with it.
  const int ag1 = Put("Agone");
  const int ag2 = Put("Agtwo");
  win::SendMessage(w, UM_GLYPHSETCHANGED, WParam(w->fontIndex), 0);
  type("B", 2000);
  ASSERT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(66));
  type("A", 2000);
  type("g", 100);
  (void)ag1;
  EXPECT_EQ(w->GlyphIndex(), ag2);
  const int ag = Put("Ag");
  type("D", 2000);
  type("A", 2000);
  type("g", 300);
  EXPECT_EQ(w->GlyphIndex(), ag);
  // A character no glyph has makes its cell current.
  type("Z", 2000);
  EXPECT_EQ(bar->current, 90);
}

TEST_F(GlyphsBarTest, MarksAndSampleSize) {
  // A compatible mask (A), one of another contour count (B), a mask with an
  // empty outline (C: never compared), on a two-master font.
  FGEDIT* w = Window(2, [](FONT* f) {
    GLYPH* a = f->GetGlyph(0);
    a->mask = std::make_unique<CONTOUR>(2);
    a->mask->Assign(*a);
    GLYPH* b = f->GetGlyph(1);
    b->mask = std::make_unique<CONTOUR>(2);
    b->mask->Assign(*b);
    MaskSquare(b->mask.get(), 600, 600);
    GLYPH* c = f->GetGlyph(2);
    c->mask = std::make_unique<CONTOUR>(2);
    c->mask->Assign(*c);
    c->CONTOUR::Clear();
  });
  ASSERT_TRUE(w && bar);
  Grab(bar, "glyphsbar_marks");
  const auto a = CellPixels(bar, 65), b = CellPixels(bar, 66), c = CellPixels(bar, 67);
  EXPECT_TRUE(HasColour(a, kMaskMatches));
  EXPECT_FALSE(HasColour(a, kMaskDiffers));
  EXPECT_TRUE(HasColour(b, kMaskDiffers));
  EXPECT_FALSE(HasColour(c, kMaskDiffers) || HasColour(c, kMaskMatches));
  // Marks hidden by the command, then at sample size 0.
  w->OnCommand(ID_GLYPHBAR_SHOW_MARKS);
  EXPECT_FALSE(HasColour(CellPixels(bar, 66), kMaskDiffers));
  w->OnCommand(ID_GLYPHBAR_SHOW_MARKS);
  EXPECT_TRUE(HasColour(CellPixels(bar, 66), kMaskDiffers));
  g_options->ChartSampleSize = 0;
  win::SendMessage(w, UM_OPTIONSCHANGED, 0, 0);
  QApplication::processEvents();
  EXPECT_EQ(bar->pictureSize, 16);
  EXPECT_FALSE(HasColour(CellPixels(bar, 66), kMaskDiffers));
  EXPECT_FALSE(HasColour(CellPixels(bar, 65), kMaskMatches));
}

TEST_F(GlyphsBarTest, ChangedGlyphGetsANewPicture) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w && bar);
  bar->ShowCell(66);
  CellPixels(bar, 66);
  const int made = bar->picturesMade;
  // A repaint uses the pictures it has.
  bar->Invalidate();
  const auto before = CellPixels(bar, 66);
  EXPECT_EQ(bar->picturesMade, made);
  // Glyph B changed elsewhere (a font window's notice).
  GLYPH* b = font->GetGlyph(font->GetCellGlyphIndex(66));
  b->CONTOUR::Clear();
  gwtest::Square(b, 0, 0, 100, 100);
  SendToMainWindow(UM_FONTCHANGED, WParam(font->GetCellGlyphIndex(66)), PtrParam(font));
  QApplication::processEvents();
  const auto after = CellPixels(bar, 66);
  EXPECT_GT(bar->picturesMade, made);
  EXPECT_NE(before, after);
}

TEST_F(GlyphsBarTest, TabReachesTheFrame) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w && bar);
  const int viewHeight = w->view->height();
  bar->setFocus();
  QTest::keyClick(bar, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_FALSE(w->glyphsBarShown);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(g_options->GlyphsBarOpen, 0);
  EXPECT_GT(w->view->height(), viewHeight);
  w->OnCommand(ID_PREV_CELL);
  QApplication::processEvents();
  EXPECT_TRUE(w->glyphsBarShown);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(w->view->height(), viewHeight);
  QTest::keyClick(bar, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(w->glyphsBarShown);
}

// Answers the next note popup: notes what it showed, types a text, OK.
struct NoteAnswer {
  bool seen = false, viewOnly = false;
  QString shown, typed;
  void Arm() {
    WhenModal([this](QWidget* w) {
      auto* dlg = dynamic_cast<CNoteDlg*>(w);
      if (!dlg) return;
      seen = true;
      viewOnly = dlg->viewOnly;
      shown = dlg->Edit()->toPlainText();
      if (!typed.isEmpty()) dlg->Edit()->setPlainText(typed);
      dlg->accept();
    });
  }
};

TEST_F(GlyphsBarTest, NotesAndUndo) {
  FGEDIT* w = Window(1, [](FONT* f) { f->GetGlyph(1)->SetNote("old"); }, 1);
  ASSERT_TRUE(w && bar);
  ASSERT_EQ(w->GlyphIndex(), 1);
  // The note mark at the cell's upper right: a right press shows the note.
  CellMiddle(66);
  const GRECT r = bar->GetCellRect(66);
  const QPoint mark = bar->WidgetRect(QRect(r.right - 4, r.top + 4, 1, 1)).topLeft();
  NoteAnswer look;
  look.Arm();
  QTest::mousePress(bar, Qt::RightButton, {}, mark);
  QApplication::processEvents();
  EXPECT_TRUE(look.seen);
  EXPECT_TRUE(look.viewOnly);
  EXPECT_EQ(look.shown, QStringLiteral("old"));
  // A double click there edits it; Undo brings the old note back.
  NoteAnswer edit;
  edit.typed = QStringLiteral("new note");
  edit.Arm();
  QTest::mouseClick(bar, Qt::LeftButton, {}, mark);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, mark);
  QApplication::processEvents();
  ASSERT_TRUE(edit.seen);
  EXPECT_FALSE(edit.viewOnly);
  EXPECT_STREQ(font->GetGlyph(1)->note.get(), "new note");
  EXPECT_TRUE(font->modified);
  w->Undo();
  EXPECT_STREQ(font->GetGlyph(1)->note.get(), "old");
  // Add Note edits the current cell's glyph; an empty cell has none.
  bar->SetCurrent(70);
  EXPECT_FALSE(Enabled(w, ID_FONT_ADD_NOTE));
  bar->SetCurrent(67);
  ASSERT_TRUE(Enabled(w, ID_FONT_ADD_NOTE));
  NoteAnswer add;
  add.typed = QStringLiteral("C's note");
  add.Arm();
  w->OnCommand(ID_FONT_ADD_NOTE);
  QApplication::processEvents();
  EXPECT_STREQ(font->GetGlyph(2)->note.get(), "C's note");
}

TEST_F(GlyphsBarTest, ContextMenu) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w && bar);
  QTest::mousePress(bar, Qt::RightButton, {}, CellMiddle(66));
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  QStringList items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Show Caption", "Name", "Unicode", "Index", "Width", "Decimal", "Hex", "Octal",
                                "ANSI", "Show Marks", "Add Note"}));
  for (QAction* a : menu->actions())
    if (a->text() == QStringLiteral("Hex")) {
      menu->setActiveAction(a);
      break;
    }
  QTest::keyClick(menu, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(bar->captionMode, CGlyphsBar::kHex);
  EXPECT_EQ(bar->CellCaption(255), QStringLiteral("FF"));
}

// ---------------------------------------------------------------------------
// The marks strip

TEST(MarksStrip, IconRows) {
  EnsureTestApp();
  auto glyph = [](int masters) {
    GLYPH* g = new GLYPH(masters);
    gwtest::Square(g, 0, 0, 100, 100);
    return g;
  };
  auto maskOf = [](GLYPH* g, bool same) {
    g->mask = std::make_unique<CONTOUR>(g->masters);
    g->mask->Assign(*g);
    if (!same) MaskSquare(g->mask.get(), 200, 200);
  };
  auto hinted = [](GLYPH* g, uint32 bits) {
    g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    SHINT h{10, 50};
    for (int m = 0; m < g->masters; m++) g->hints->hHints->Append(&h, 1);
    g->state = (g->state & ~uint32(kStateHintConflict | kStateReplacementValid)) | bits;
  };
  struct Case {
    const char* what;
    std::function<GLYPH*()> make;
    int rows[3];
  } cases[] = {
      {"plain", [&] { return glyph(1); }, {0, 0, 0}},
      {"instructions only",
       [&] {
         GLYPH* g = glyph(1);
         g->ttData = std::make_unique<TTGLYPHDATA>();
         g->ttData->Instructions().assign(2, 0);
         return g;
       },
       {22, 0, 0}},
      {"visual program",
       [&] {
         GLYPH* g = glyph(1);
         const uint8 program[4] = {1, 2, 3, 4};
         g->SetTTProgram(program, 4);
         return g;
       },
       {11, 0, 0}},
      {"hints overlapping", [&] { GLYPH* g = glyph(1); hinted(g, kStateHintConflict); return g; }, {0, 11, 0}},
      {"hint replacement", [&] { GLYPH* g = glyph(1); hinted(g, kStateReplacementValid); return g; }, {0, 22, 0}},
      {"hints, neither bit", [&] { GLYPH* g = glyph(1); hinted(g, 0); return g; }, {0, 0, 0}},
      {"two masters, compatible mask",
       [&] { GLYPH* g = glyph(2); maskOf(g, true); g->CheckMaskCompatible(); return g; }, {0, 0, 22}},
      {"two masters, other contour count",
       [&] { GLYPH* g = glyph(2); maskOf(g, false); g->CheckMaskCompatible(); return g; }, {0, 0, 11}},
      {"two masters, mask, outline without nodes",
       [&] { GLYPH* g = glyph(2); maskOf(g, true); g->CONTOUR::Clear(); g->CheckMaskCompatible(); return g; }, {0, 0, 0}},
      {"one master, compatible bit",
       [&] { GLYPH* g = glyph(1); maskOf(g, false); g->state |= kStateMaskCompatible; return g; }, {0, 0, 22}},
      {"one master, no bit",
       [&] { GLYPH* g = glyph(1); maskOf(g, true); g->state &= ~uint32(kStateMaskCompatible | kStateMaskCompared);
             return g; }, {0, 0, 11}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> g(c.make());
    int rows[3];
    CMarksWnd::IconRows(g.get(), rows);
    EXPECT_EQ(std::vector<int>(rows, rows + 3), std::vector<int>(c.rows, c.rows + 3)) << c.what;
  }
  int rows[3] = {5, 5, 5};
  CMarksWnd::IconRows(nullptr, rows);
  EXPECT_EQ(std::vector<int>(rows, rows + 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(GlyphsBarTest, MarksStripInTheWindow) {
  FGEDIT* w = Window(1, [](FONT* f) {
    GLYPH* a = f->GetGlyph(0);
    a->ttData = std::make_unique<TTGLYPHDATA>();
    a->ttData->Instructions().assign(1, 0);
    a->mask = std::make_unique<CONTOUR>(1);
    a->mask->Assign(*a);
    a->CheckMaskCompatible();
  });
  ASSERT_TRUE(w && w->marksStrip);
  EXPECT_TRUE(w->marksStrip->isVisible());
  EXPECT_EQ(w->marksStrip->width(), CMarksWnd::kWidth);
  // Right end of the horizontal ruler.
  EXPECT_EQ(w->marksStrip->geometry().right(), w->hRuler->geometry().right());
  w->marksStrip->UpdateWindow();
  const QImage strip = Grab(w->marksStrip, "glyphsbar_marks_strip");
  const QImage& buffer = w->marksStrip->BackBuffer();
  // Instructions only: the TrueType icon's third state (dark red); the
  // matching mask green.
  auto has = [&](QRgb colour) {
    for (int y = 0; y < buffer.height(); y++)
      for (int x = 0; x < buffer.width(); x++)
        if ((buffer.pixel(x, y) & 0xFFFFFF) == colour) return true;
    return false;
  };
  EXPECT_TRUE(has(0x800000));
  EXPECT_TRUE(has(0x00FF00) || has(0x00A000));
  EXPECT_FALSE(strip.isNull());
  EXPECT_NE(buffer.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  // Without rulers the strip lies over the glyph area and turns white.
  w->OnCommand(ID_VIEW_RULERS);
  QApplication::processEvents();
  ASSERT_FALSE(w->rulersShown);
  w->marksStrip->UpdateWindow();
  EXPECT_GE(w->marksStrip->y(), w->view->y());
  EXPECT_EQ(w->marksStrip->BackBuffer().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  Grab(w->marksStrip, "glyphsbar_marks_strip_no_rulers");
}

// ---------------------------------------------------------------------------
// The printout

class GlyphPrintTest : public GlyphsBarTest {
 protected:
  ScopedHooks hooks;
  void SetUp() override {
    GlyphsBarTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("glyph.pdf"));
    CPrintChart::SetRememberedPrinter(nullptr);
    hooks->print.error = [this](const QString& text) { errors.push_back(text); };
    hooks->print.dialog = [this](QPrinter* p, QWidget*, bool, int, int, int*, int*) {
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(pdf);
      p->setPageSize(QPageSize(QPageSize::A5));
      p->setResolution(300);
      return true;
    };
  }
  void TearDown() override {
    hooks->print.dialog = nullptr;
    hooks->print.error = nullptr;
    CPrintChart::SetRememberedPrinter(nullptr);
    GlyphsBarTest::TearDown();
  }
  std::string Run(const char* tool) {
    std::vector<std::string> argv = {tool};
    if (std::string(tool) == sysfiles::kPdfToText) argv.push_back("-layout");
    argv.push_back(pdf.toStdString());
    if (std::string(tool) == sysfiles::kPdfToText) argv.push_back("-");
    testproc::RESULT r = testproc::Run(argv);
    EXPECT_EQ(r.status, 0) << tool;
    return r.out;
  }
  QTemporaryDir dir;
  QString pdf;
  std::vector<QString> errors;
};

TEST_F(GlyphPrintTest, GlyphAndEmptyWindow) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Enabled(w, ID_FILE_PRINT));
  w->OnCommand(ID_FILE_PRINT);
  QApplication::processEvents();
  EXPECT_TRUE(errors.empty());
  std::string text = Run(sysfiles::kPdfToText);
  for (const char* want : {"KORVANE GLYPH PRINTOUT", "Glyph #65 From Font: Sans", "Glyph Name: A", "Page 1/1"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("EMPTY"), std::string::npos);
  EXPECT_NE(Run(sysfiles::kPdfInfo).find("Korvane Glyph Printout"), std::string::npos);
  // The glyph is drawn: the page has ink below the header.
  testproc::RESULT png = testproc::Run({sysfiles::kPdfToPpm, "-png", "-r", "60", "-singlefile",
                                        pdf.toStdString(), dir.filePath("page").toStdString()});
  ASSERT_EQ(png.status, 0);
  const QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  page.save(TestPictureDir() + "/glyphsbar_print.png");
  int ink = 0;
  for (int y = page.height() / 3; y < page.height() * 9 / 10; y++)
    for (int x = 0; x < page.width(); x++) ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, 100);
  // A window without a glyph.
  QFile::remove(pdf);
  w->ShowCell(70);
  ASSERT_FALSE(w->HasGlyph());
  w->OnCommand(ID_FILE_PRINT);
  QApplication::processEvents();
  text = Run(sysfiles::kPdfToText);
  EXPECT_NE(text.find("EMPTY"), std::string::npos) << text;
  EXPECT_EQ(text.find("Glyph Name:"), std::string::npos) << text;
  EXPECT_NE(text.find("From Font: Sans"), std::string::npos) << text;
}

TEST_F(GlyphPrintTest, VisiblePartScaledEqually) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  // A narrow part of the glyph, as a zoomed-in view shows it.
  IRECT visible;
  visible.Set(100, 0, 300, 700);
  CGlyphPrint print(font->GetGlyph(0), font, 0, visible);
  print.view.flags = w->view->view.flags;
  ASSERT_TRUE(print.PrintSinglePage(w));
  EXPECT_GT(print.map.scaleX, 0.0);
  EXPECT_DOUBLE_EQ(print.map.scaleX, -print.map.scaleY);
  // It fills the drawing area's height, centred across its width.
  const int top = print.area.top + print.headerHeight + print.H16;
  EXPECT_NEAR(print.map.ToScreenY(700), top, 1);
  EXPECT_NEAR(print.map.ToScreenY(0), print.area.bottom, 1);
  EXPECT_NEAR((print.map.ToScreenX(100) + print.map.ToScreenX(300)) / 2, (print.area.left + print.area.right) / 2, 1);
  EXPECT_NE(Run(sysfiles::kPdfToText).find("Glyph Name: A"), std::string::npos);
}

}  // namespace
