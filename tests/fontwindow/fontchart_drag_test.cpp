// Glyph cells dragged by the mouse between real font windows over a URW
// Type 1 font and DejaVu Sans: moves in the Index mode, copies onto
// occupied cells (with Undo bringing the overwritten glyphs back), the
// replace question of the Names mode, composites whose components stay
// behind, the units-per-em question of an empty font, the whole-font notice
// of large drops and the copy cursor of Ctrl and Alt in a Unicode chart.
// Pictures of the windows go to the build folder (test-pictures/drag_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "ui/commandids.h"
#include "ui/cursorids.h"
#include "ui/dragwnd.h"
#include "app/fmain.h"
#include "ui/msgdlg.h"
#include "app/outputbar.h"
#include "ui/smalldlgs.h"
#include "ui/progress.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

std::string NameOf(const GLYPH* g) { return g && g->GetName() ? g->GetName() : std::string("<none>"); }

// Master 0's points of every node, in order.
std::vector<SPOINT> Points(const GLYPH* g) {
  std::vector<SPOINT> out;
  if (!g || !g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.push_back(n->Point(j, 0, g->masters));
  return out;
}

// Stands in for the main window while a drop runs: counts the notices the
// chart sends and passes everything on.
class NoticeRecorder : public QWidget, public MessageTarget {
 public:
  explicit NoticeRecorder(FMAIN* frame) : frame_(frame) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_FONTCHANGED) (int(w) < 0 ? wholeFont : perGlyph)++;
    if (id == UM_GLYPHIDCHANGED) idChanged++;
    if (id == UM_GLYPHSETCHANGED) setChanged++;
    return frame_->OnMessage(id, w, l);
  }
  int wholeFont = 0, perGlyph = 0, idChanged = 0, setChanged = 0;

 private:
  FMAIN* frame_;
};

class GlyphDragTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // The pointer finds windows only on the screen: the main window fills
    // it (at two device pixels per interface pixel the screen is half as
    // large), without its docked panels.
    EnsureTestApp();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    StartMainWindow(screen.size());
    frame->move(screen.topLeft());
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) dock->hide();
    frame->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    SetFixedDialogAnswer(nullptr);
    SetMainWindow(frame);
    // No modifier may stay held for the next test.
    if (frame) QTest::keyRelease(frame, Qt::Key_Shift, Qt::NoModifier);
    StopMainWindow();
  }

  FCHART* OpenPath(const QString& path) {
    if (!frame->OpenFontFile(path, 1)) return nullptr;
    QApplication::processEvents();
    return dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  }
  // Side by side, so that the pointer finds each window.
  void Tile() {
    frame->MdiClient()->tileSubWindows();
    QApplication::processEvents();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Activate(FCHART* w) {
    frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->SubWindow()));
    QApplication::processEvents();
  }
  // Cells first..last selected with the mouse: a click and a Shift click.
  void SelectByMouse(FCHART* w, int first, int last) {
    Activate(w);
    w->chart->EnsureVisible(first, last);
    QApplication::processEvents();
    QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, first));
    if (last != first)
      QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ShiftModifier, CellCentre(w->chart, last));
    ASSERT_EQ(w->chart->CountSelected(), last - first + 1);
  }
  // Presses on a selected cell of the source, moves the pointer in steps to
  // a cell of the target and releases there. The source holds the mouse
  // while it drags, so every event goes to it. `during` runs before the
  // release.
  void Drag(FCHART* from, int grabCell, FCHART* to, int dropCell, Qt::KeyboardModifiers keys,
            const std::function<void()>& during = nullptr) {
    CFontChart* source = from->chart;
    CFontChart* target = to->chart;
    to->chart->EnsureVisible(dropCell, dropCell);
    QApplication::processEvents();
    const QPoint press = CellCentre(source, grabCell);
    const QPoint end = source->mapFromGlobal(target->mapToGlobal(CellCentre(target, dropCell)));
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 8; step++) {
      QTest::mouseEvent(QTest::MouseMove, source, Qt::NoButton, keys,
                        press + (end - press) * step / 8);
      QApplication::processEvents();
    }
    ASSERT_TRUE(source->IsDragging());
    if (during) during();
    QTest::mouseRelease(source, Qt::LeftButton, keys, end);
    QApplication::processEvents();
    // The keys up again.
    QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
  }
  QImage Shot(QWidget* w, const char* name) { return Grab(w, (std::string("drag_") + name).c_str()); }
  QImage CellImage(CFontChart* chart, int cell) {
    chart->EnsureVisible(cell, cell);
    QApplication::processEvents();
    const GRECT r = chart->GetCellRect(cell);
    return chart->grab(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)).toImage();
  }
  // Answers the message dialogs that come, in turn, with their first (1)
  // or second (2) button, remembering their texts.
  void AnswerMessages(std::vector<int> answers) {
    pending = std::move(answers);
    if (!answerTimer) {
      answerTimer = new QTimer(frame);
      answerTimer->setInterval(10);
      QObject::connect(answerTimer, &QTimer::timeout, [this] {
        auto* dlg = dynamic_cast<CMsgDlg*>(QApplication::activeModalWidget());
        if (!dlg || dlg == lastAnswered || pending.empty()) return;
        lastAnswered = dlg;
        messages.push_back(dlg->messageText()->text());
        questions.push_back(dlg->questionText()->text());
        buttons.push_back(dlg->buttonOk()->text());
        const int button = pending.front();
        pending.erase(pending.begin());
        (button == 1 ? dlg->buttonOk() : dlg->buttonCancel())->click();
      });
    }
    answerTimer->start();
  }

  std::vector<QString> messages, questions, buttons;
  std::vector<int> pending;
  QTimer* answerTimer = nullptr;
  QPointer<QWidget> lastAnswered;
};

// The user's path: in the Index mode of DejaVu Sans three cells dragged one
// cell to the right move and stay selected; three cells of Nimbus Sans
// dropped onto occupied cells replace those glyphs without a question, and
// Undo on the cells gives them back. The windows' pictures show each state.
TEST_F(GlyphDragTest, IndexModeMoveCopyOverAndUndo) {
  FCHART* urw = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(urw);
  FCHART* dejavu = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(dejavu);
  FONT* from = urw->Font();
  FONT* to = dejavu->Font();
  Tile();
  ASSERT_TRUE(dejavu->OnCommand(ID_FONT_MODE_INDEX));
  ASSERT_EQ(to->chartMode, kChartGlyphOrder);
  const int n = to->GlyphCount();

  // Move: cells 36..38 one to the right.
  std::vector<std::string> names;
  for (int c = 36; c <= 39; c++) names.push_back(NameOf(to->GetGlyph(c)));
  SelectByMouse(dejavu, 36, 38);
  Shot(dejavu, "index_before_move");
  Drag(dejavu, 37, dejavu, 38, Qt::NoModifier);
  EXPECT_EQ(to->GlyphCount(), n);
  EXPECT_EQ(NameOf(to->GetGlyph(36)), names[3]);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(NameOf(to->GetGlyph(37 + i)), names[size_t(i)]) << i;
    EXPECT_TRUE(dejavu->chart->IsSelected(37 + i)) << i;
  }
  EXPECT_FALSE(dejavu->chart->IsSelected(36));
  EXPECT_EQ(dejavu->chart->CountSelected(), 3);
  EXPECT_EQ(dejavu->chart->current, 39);
  Shot(dejavu, "index_after_move");

  // Copy over: 'A'..'C' of Nimbus Sans onto cells 40..42.
  ASSERT_EQ(from->chartMode, kChartEncoding);
  std::vector<std::string> overwritten;
  std::vector<size_t> overwrittenPoints;
  std::vector<QImage> cellsBefore;
  for (int c = 40; c <= 42; c++) {
    overwritten.push_back(NameOf(to->GetGlyph(c)));
    overwrittenPoints.push_back(Points(to->GetGlyph(c)).size());
    cellsBefore.push_back(CellImage(dejavu->chart, c));
  }
  SelectByMouse(urw, 'A', 'C');
  bool asked = false;
  SetFixedDialogAnswer([&asked](CFixedDialog*) {
    asked = true;
    return 2;
  });
  Drag(urw, 'B', dejavu, 41, Qt::NoModifier);
  EXPECT_FALSE(asked);
  EXPECT_EQ(to->GlyphCount(), n);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const GLYPH* copy = to->GetGlyph(40 + i);
    const GLYPH* original = from->GetCellGlyph('A' + i);
    ASSERT_TRUE(copy && original);
    const std::vector<SPOINT> a = Points(original), b = Points(copy);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); k++) {
      EXPECT_EQ(b[k].x, std::lround(a[k].x * 2.048)) << k;
      EXPECT_EQ(b[k].y, std::lround(a[k].y * 2.048)) << k;
    }
    EXPECT_TRUE(dejavu->chart->IsSelected(40 + i));
    EXPECT_TRUE(to->undo->CanUndo(40 + i));
    EXPECT_NE(CellImage(dejavu->chart, 40 + i), cellsBefore[size_t(i)]);
  }
  EXPECT_TRUE(to->modified);
  Shot(dejavu, "index_after_copy");
  Shot(urw, "urw_source");

  // Ctrl+Z on the three cells; then Ctrl+Home makes cell 0 the selection, so
  // the three show unselected as before.
  Activate(dejavu);
  QTest::keyClick(dejavu->chart, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyRelease(dejavu->chart, Qt::Key_Control, Qt::NoModifier);
  QTest::keyClick(dejavu->chart, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_FALSE(dejavu->chart->IsSelected(40));
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Points(to->GetGlyph(40 + i)).size(), overwrittenPoints[size_t(i)]);
    EXPECT_EQ(CellImage(dejavu->chart, 40 + i), cellsBefore[size_t(i)]);
  }
  Shot(dejavu, "index_after_undo");
  Shot(frame, "both_windows");
}

// In the Names mode a drop onto occupied cells lists the glyphs there; with
// the check box ticked they stay in the font under other names, unticked
// they are overwritten. Cancel changes nothing.
TEST_F(GlyphDragTest, NamesModeAsksAndKeepsReplacedGlyphsWhenTicked) {
  FCHART* urw = Open(sysfiles::kNimbusSansPfb);
  FCHART* dejavu = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(urw && dejavu);
  FONT* to = dejavu->Font();
  Tile();
  ASSERT_TRUE(dejavu->OnCommand(ID_FONT_MODE_NAMES));
  const int n = to->GlyphCount();
  const GLYPH* x = to->GetCellGlyph('X');
  const GLYPH* y = to->GetCellGlyph('Y');
  ASSERT_TRUE(x && y);
  const size_t xPoints = Points(x).size();

  struct Case {
    int answer;
    bool keep;
    int added;
  };
  size_t shownX = 0, shownY = 0;  // before the latest drop
  for (const Case& c : {Case{2, true, 0}, Case{1, true, 2}, Case{1, false, 0}}) {
    SCOPED_TRACE(c.answer * 10 + c.keep);
    std::vector<QString> listed;
    SetFixedDialogAnswer([&](CFixedDialog* d) {
      auto* dlg = dynamic_cast<CSymbolsInFontDlg*>(d);
      EXPECT_TRUE(dlg);
      if (!dlg) return 2;
      for (int i = 0; i < dlg->List()->count(); i++) listed.push_back(dlg->List()->item(i)->text());
      FindControlAs<QCheckBox>(dlg, 1067)->setChecked(c.keep);
      return c.answer;
    });
    const int before = to->GlyphCount();
    shownX = Points(to->GetCellGlyph('X')).size();
    shownY = Points(to->GetCellGlyph('Y')).size();
    SelectByMouse(urw, 'A', 'B');
    Drag(urw, 'A', dejavu, 'X', Qt::NoModifier);
    EXPECT_EQ(listed, (std::vector<QString>{"X", "Y"}));
    EXPECT_EQ(to->GlyphCount(), before + c.added);
    if (c.answer == 2) {
      EXPECT_EQ(Points(to->GetCellGlyph('X')).size(), xPoints);
    } else {
      // The cells now show Nimbus Sans's A and B under the cells' names.
      EXPECT_EQ(NameOf(to->GetCellGlyph('X')), "X");
      EXPECT_EQ(Points(to->GetCellGlyph('X')).size(), Points(urw->Font()->GetCellGlyph('A')).size());
    }
  }
  // The kept glyphs are still there, under other names.
  EXPECT_EQ(to->GlyphCount(), n + 2);
  Shot(dejavu, "names_after_drops");
  // The last drop overwrote what X and Y showed (the copies the drop
  // before had put there): Undo on their cells brings that back.
  ASSERT_NE(shownX, xPoints);
  Activate(dejavu);
  dejavu->chart->SelectRange('X', 'Y');
  ASSERT_TRUE(Enabled(dejavu, ID_FONT_UNDO));
  dejavu->OnCommand(ID_FONT_UNDO);
  EXPECT_EQ(Points(to->GetCellGlyph('X')).size(), shownX);
  EXPECT_EQ(Points(to->GetCellGlyph('Y')).size(), shownY);
}

// A composite dropped without its components: into a copy of its own font
// (same names, same shapes) the question offers Remap and the components
// point at the look-alikes; into a new empty font of other units the units
// question comes first (Yes: the font takes the source's units), then Copy
// brings the components along.
TEST_F(GlyphDragTest, CompositesRemapOrCopyTheirComponents) {
  // A copy of DejaVu Sans under another name opens as a second font.
  const QString twin = home.path() + "/twin.ttf";
  ASSERT_TRUE(QFile::copy(sysfiles::kDejaVuSans, twin));
  FCHART* src = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(src);
  FONT* from = src->Font();
  // A composite of the font's Latin letters.
  int cell = -1;
  for (int c = 0xC0; c < 0x100 && cell < 0; c++)
    if (const GLYPH* g = from->GetCellGlyph(c); g && g->components && g->components->count > 1) cell = c;
  ASSERT_GE(cell, 0) << "DejaVu Sans has no composite accented letter";
  const GLYPH* composite = from->GetCellGlyph(cell);
  std::vector<std::string> parts;
  for (int k = 0; k < composite->components->count; k++)
    parts.push_back(NameOf(from->GetGlyph(composite->components->items[k].glyph)));

  FCHART* dst = OpenPath(twin);
  ASSERT_TRUE(dst);
  FONT* to = dst->Font();
  Tile();
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_INDEX));
  const int n = to->GlyphCount();
  // A hinting program names its font's storage: it stays behind, and the
  // Output panel says so.
  const uint8 program[] = {1, 2, 3};
  from->GetCellGlyph(cell)->SetTTProgram(program, 3);
  if (CMacroOutputBar* bar = OutputBar(); bar && bar->Edit()) bar->Edit()->clear();
  SelectByMouse(src, cell, cell);
  AnswerMessages({1});
  Drag(src, cell, dst, 5, Qt::ShiftModifier);  // Shift: appended
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(messages[0],
            "Some of the glyphs you have copied are composite but components were not selected for "
            "copying.");
  EXPECT_EQ(buttons[0], "Remap");
  ASSERT_EQ(to->GlyphCount(), n + 1);
  const GLYPH* placed = to->GetGlyph(n);
  ASSERT_TRUE(placed->components);
  ASSERT_EQ(placed->components->count, composite->components->count);
  for (int k = 0; k < placed->components->count; k++)
    EXPECT_EQ(NameOf(to->GetGlyph(placed->components->items[k].glyph)), parts[size_t(k)]);
  EXPECT_EQ(placed->ttProgram, nullptr);
  EXPECT_TRUE(composite->ttProgram);
  ASSERT_TRUE(OutputBar() && OutputBar()->Edit());
  EXPECT_TRUE(OutputBar()->Edit()->toPlainText().contains(
      QString::fromStdString("TrueType hinting program of glyph " + NameOf(composite) + " was not copied")))
      << OutputBar()->Edit()->toPlainText().toStdString();
  Shot(dst, "composite_remapped");

  // A component that kerns: its pairs name the source's glyphs, so a copy
  // of it that comes along must not keep them.
  GLYPH* kerning = from->GlyphByName(parts[0].c_str());
  ASSERT_TRUE(kerning);
  kerning->SetKerning(cell, -40, 0, 0, 0);
  ASSERT_GT(kerning->kernGlyphs.count, 0);

  // A new font: 1000 units, no glyph.
  frame->NewFont();
  QApplication::processEvents();
  auto* fresh = dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  ASSERT_TRUE(fresh);
  FONT* empty = fresh->Font();
  ASSERT_EQ(empty->GlyphCount(), 0);
  ASSERT_NE(empty->info.upm, from->info.upm);
  Tile();
  SelectByMouse(src, cell, cell);
  buttons.clear();
  messages.clear();
  questions.clear();
  AnswerMessages({1, 1});  // change the units, then Copy
  Drag(src, cell, fresh, 'A', Qt::NoModifier);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(questions[0], "Do you want to change destination font UPM?");
  EXPECT_EQ(buttons[0], "Yes");
  EXPECT_EQ(buttons[1], "Copy");
  EXPECT_EQ(empty->info.upm, from->info.upm);
  ASSERT_EQ(empty->GlyphCount(), 1 + int(parts.size()));
  const GLYPH* copy = empty->GetCellGlyph('A');
  ASSERT_TRUE(copy && copy->components);
  for (int k = 0; k < copy->components->count; k++) {
    const GLYPH* part = empty->GetGlyph(copy->components->items[k].glyph);
    ASSERT_TRUE(part) << k;
    const std::vector<SPOINT> a = Points(part), b = Points(from->GlyphByName(parts[size_t(k)].c_str()));
    ASSERT_EQ(a.size(), b.size()) << k;
    for (size_t i = 0; i < a.size(); i++) EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y) << k << " " << i;
    EXPECT_EQ(part->kernGlyphs.count, 0) << k;
  }
  Shot(fresh, "composite_copied");
}

// Fewer than 64 glyphs are announced one by one, 64 and more by one
// whole-font notice.
TEST_F(GlyphDragTest, LargeDropsSendOneWholeFontNotice) {
  FCHART* src = Open(sysfiles::kNimbusSansPfb);
  FCHART* dst = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(src && dst);
  Tile();
  ASSERT_TRUE(src->OnCommand(ID_FONT_MODE_INDEX));
  ASSERT_TRUE(dst->OnCommand(ID_FONT_MODE_INDEX));
  for (int count : {63, 64}) {
    SCOPED_TRACE(count);
    Activate(src);
    src->chart->SelectRange(10, 10 + count - 1);
    src->chart->current = 10;
    src->chart->EnsureVisible(10, 10);
    NoticeRecorder recorder(frame);
    SetMainWindow(&recorder);
    Drag(src, 10, dst, 100, Qt::NoModifier);
    SetMainWindow(frame);
    if (count < 64) {
      EXPECT_EQ(recorder.wholeFont, 0);
      EXPECT_EQ(recorder.perGlyph, count);
      EXPECT_EQ(recorder.setChanged, 1);
    } else {
      EXPECT_EQ(recorder.wholeFont, 1);
      EXPECT_EQ(recorder.perGlyph, 0);
      EXPECT_EQ(recorder.setChanged, 0);
    }
    // However many glyphs the drop replaced, Undo on their cells brings
    // each back.
    for (int g = 100; g < 100 + count; g++) EXPECT_TRUE(dst->Font()->undo->CanUndo(g)) << g;
  }
}

// Ctrl and Alt while dragging within a Unicode-range chart: the copy
// cursor, and the glyph then shows in its old and its new cell.
TEST_F(GlyphDragTest, CtrlAltInAUnicodeChartShowsTheGlyphInBothCells) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_RANGES));
  ASSERT_EQ(font->chartMode, kChartUnicodeRange);
  ASSERT_EQ(font->GetCellUnicode('A'), 'A');
  // The first cell after 'A' with a value and no glyph.
  int empty = -1;
  for (int c = 'A' + 1; c < 0x400 && empty < 0; c++)
    if (!font->GetCellGlyph(c) && font->GetCellUnicode(c) == c) empty = c;
  ASSERT_GT(empty, 0);
  GLYPH* a = font->GetCellGlyph('A');
  ASSERT_TRUE(a);
  SelectByMouse(w, 'A', 'A');
  const QImage copyCursor = DragCursor(kCursorDragCopy).pixmap().toImage();
  QImage shown;
  Drag(w, 'A', w, empty, Qt::ControlModifier | Qt::AltModifier,
       [&] { shown = w->chart->cursor().pixmap().toImage(); });
  EXPECT_EQ(shown, copyCursor);
  EXPECT_EQ(font->GetCellGlyph('A'), a);
  EXPECT_EQ(font->GetCellGlyph(empty), a);
  EXPECT_EQ(a->GetUnicodeCount(), 2);
  Shot(w, "unicode_both_cells");
}

// While a long operation pumps messages through the progress window, no
// drop may change the font it walks: the chart refuses the drag, and a drop
// that comes anyway changes nothing.
TEST_F(GlyphDragTest, NoDropWhileAProgressRuns) {
  FCHART* src = Open(sysfiles::kNimbusSansPfb);
  FCHART* dst = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(src && dst);
  FONT* to = dst->Font();
  src->chart->SelectRange('A', 'A');
  src->chart->current = 'A';
  const int n = to->GlyphCount();
  const GLYPH* shown = to->GetCellGlyph('X');
  {
    ProgressScope busy;
    ASSERT_GT(ProgressLevel(), 0);
    EXPECT_EQ(win::SendMessage(dst->chart, UM_DRAGQUERY, DRAGKIND_CELLS, PtrParam(src->chart)), 0);
    win::SendMessage(dst->chart, UM_DRAGEND, 0, PtrParam(src->chart));
    win::SendMessage(dst->chart, UM_DROP, DRAGKIND_CELLS, 'A');
  }
  EXPECT_EQ(to->GlyphCount(), n);
  EXPECT_EQ(to->GetCellGlyph('X'), shown);
  EXPECT_EQ(win::SendMessage(dst->chart, UM_DRAGQUERY, DRAGKIND_CELLS, PtrParam(src->chart)),
            DRAG_ACCEPT);
  // Other kinds and strangers are refused at any time.
  EXPECT_EQ(win::SendMessage(dst->chart, UM_DRAGQUERY, DRAGKIND_COLLECTION, PtrParam(src->chart)), 0);
  EXPECT_EQ(win::SendMessage(dst->chart, UM_DRAGQUERY, DRAGKIND_CELLS, 0), 0);
}

}  // namespace
