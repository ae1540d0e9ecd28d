// The glyph view passes the drag messages on to its frame: answers come
// back from the frame and cursor points arrive in the frame's coordinates.
// Tried as a user would: cells of DejaVu Sans dragged by the mouse from the
// font window onto the glyph view show their glyph there, and with Ctrl
// join the shown glyph as a component.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "ui/dragwnd.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "model/undostore.h"
#include "ui/desktop/messaging.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

// A frame that records the drag messages it gets and accepts kind 2.
class RecordingFrame : public QWidget, public MessageTarget {
 public:
  struct Seen {
    uint32_t id;
    WParam w;
    LParam l;
    GPOINT point;
  };
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    Seen s{id, w, l, {-1, -1}};
    if ((id == UM_DRAGOVER || id == UM_DRAGLEAVE) && l) s.point = *ParamPtr<GPOINT>(l);
    seen.push_back(s);
    if (id == UM_DRAGQUERY) return w == DRAGKIND_CELLS ? DRAG_ACCEPT : 0;
    return id == UM_DROP ? 7 : 0;
  }
  std::vector<Seen> seen;
};

TEST(EditWndDrop, DragMessagesReachTheFrameInItsCoordinates) {
  EnsureTestApp();
  RecordingFrame frame;
  frame.resize(300, 200);
  // The frame lays the view out in a client widget that takes no messages.
  auto* client = new QWidget(&frame);
  client->setGeometry(20, 30, 260, 160);
  auto* view = new WGEDIT(client);
  view->setGeometry(5, 7, 200, 100);
  frame.show();
  QApplication::processEvents();

  QWidget source;
  EXPECT_EQ(win::SendMessage(view, UM_DRAGQUERY, DRAGKIND_CELLS, PtrParam(&source)), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(view, UM_DRAGQUERY, DRAGKIND_STATIC, PtrParam(&source)), 0);
  GPOINT over{10, 11}, leave{40, 50};
  win::SendMessage(view, UM_DRAGENTER, 0, PtrParam(&source));
  win::SendMessage(view, UM_DRAGOVER, 0, PtrParam(&over));
  win::SendMessage(view, UM_DRAGTICK, 0, 0);
  win::SendMessage(view, UM_DRAGLEAVE, 0, PtrParam(&leave));
  win::SendMessage(view, UM_DRAGEND, 0, PtrParam(&source));
  EXPECT_EQ(win::SendMessage(view, UM_DROP, DRAGKIND_CELLS, 66), 7);
  // Not a drag message: the view keeps it.
  win::SendMessage(view, UM_WINDOWKIND, 0, 0);

  const std::vector<uint32_t> order = {UM_DRAGQUERY, UM_DRAGQUERY, UM_DRAGENTER, UM_DRAGOVER,
                                       UM_DRAGTICK,  UM_DRAGLEAVE, UM_DRAGEND,   UM_DROP};
  ASSERT_EQ(frame.seen.size(), order.size());
  for (size_t i = 0; i < order.size(); i++) EXPECT_EQ(frame.seen[i].id, order[i]) << i;
  EXPECT_EQ(frame.seen[2].l, PtrParam(&source));
  EXPECT_EQ(frame.seen[3].point.x, 10 + 5 + 20);
  EXPECT_EQ(frame.seen[3].point.y, 11 + 7 + 30);
  EXPECT_EQ(frame.seen[5].point.x, 40 + 5 + 20);
  EXPECT_EQ(frame.seen[5].point.y, 50 + 7 + 30);
  EXPECT_EQ(frame.seen[6].l, PtrParam(&source));
  EXPECT_EQ(frame.seen[7].w, WParam(DRAGKIND_CELLS));
  EXPECT_EQ(frame.seen[7].l, 66);
}

class GlyphViewDropTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // The pointer finds windows only on the screen.
    EnsureTestApp();
    StartMainWindow(QGuiApplication::primaryScreen()->availableGeometry().size());
    frame->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) dock->hide();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (frame) QTest::keyRelease(frame, Qt::Key_Shift, Qt::NoModifier);
    StopMainWindow();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Presses on the selected cell and moves in steps to the point of the
  // target, releasing there with the keys.
  void Drag(CFontChart* source, int cell, QWidget* target, QPoint at, Qt::KeyboardModifiers keys) {
    const QPoint press = CellCentre(source, cell);
    const QPoint end = source->mapFromGlobal(target->mapToGlobal(at));
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 8; step++) {
      QTest::mouseEvent(QTest::MouseMove, source, Qt::NoButton, keys, press + (end - press) * step / 8);
      QApplication::processEvents();
    }
    ASSERT_TRUE(source->IsDragging());
    QTest::mouseRelease(source, Qt::LeftButton, keys, end);
    QApplication::processEvents();
    QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
  }
  static int Ink(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return n;
  }
};

TEST_F(GlyphViewDropTest, CellsDroppedOnTheViewShowOrJoinTheGlyph) {
  FCHART* fw = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(fw);
  FONT* font = fw->Font();
  int32 a = -1, c = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(font->FindGlyph("C", &c, false));
  auto* gw = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(a, g_fontList.current));
  ASSERT_TRUE(gw);
  frame->MdiClient()->tileSubWindows();
  QApplication::processEvents();
  CEditWnd* view = gw->view;
  ASSERT_TRUE(view);
  ASSERT_EQ(view->glyph, font->GetGlyph(a));

  // Cell B onto the view: the window shows B.
  fw->chart->EnsureVisible('B', 'C');
  QApplication::processEvents();
  QTest::mouseClick(fw->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(fw->chart, 'B'));
  Drag(fw->chart, 'B', view, view->rect().center(), Qt::NoModifier);
  GLYPH* b = font->GetCellGlyph('B');
  ASSERT_TRUE(b);
  EXPECT_EQ(view->glyph, b);
  const QImage before = Grab(view, "glyphview_drop_shows_B");
  const int componentsBefore = b->components ? b->components->count : 0;

  // Cell C with Ctrl, to the right of the view's middle: C joins B as a
  // component and the view shows more ink.
  QTest::mouseClick(fw->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(fw->chart, 'C'));
  Drag(fw->chart, 'C', view, view->rect().center() + QPoint(view->width() / 4, 0),
       Qt::ControlModifier);
  EXPECT_EQ(view->glyph, b);
  ASSERT_TRUE(b->components);
  ASSERT_EQ(b->components->count, componentsBefore + 1);
  EXPECT_EQ(b->components->items[b->components->count - 1].glyph, c);
  EXPECT_TRUE(font->undo->CanUndo(font->GetCellGlyphIndex('B')));
  // It lands where the button went up: its box's centre there.
  {
    const SEACDATA& k = b->components->items[b->components->count - 1];
    SRECT box;
    font->GetGlyph(c)->GetBounds(0, &box, font->glyphs.get(), 0.0);
    const QPoint drop = view->BufferPos(QPointF(view->rect().center() + QPoint(view->width() / 4, 0)));
    const uint32 at = view->map->ToGlyphPacked(PackPoint(drop.x(), drop.y()));
    EXPECT_NEAR(k.shift[0].x + (box.xmin + box.xmax) / 2, int16(at & 0xFFFF), 1);
    EXPECT_NEAR(k.shift[0].y + (box.ymin + box.ymax) / 2, int16(at >> 16), 1);
  }
  const QImage after = Grab(view, "glyphview_drop_component_C");
  EXPECT_GT(Ink(after), Ink(before));
  Grab(frame, "glyphview_drop_windows");
}

}  // namespace
