// Glyph windows driven as a user drives them: mouse events carrying the
// keys the test holds (the view's key and pointer sources follow the test),
// the window's menus walked by the arrow keys, the glyph's undo steps, and
// the view compared with a fresh repaint of itself.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <initializer_list>
#include <set>
#include <vector>

#include "glyphwindow/viewinput.h"
#include "model/undostore.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"

class GlyphUserFixture : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    hooks_->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
    hooks_->glyph.cursorPos = [this] { return pointer; };
  }
  void TearDown() override {
    hooks_->glyph.keyDown = nullptr;
    hooks_->glyph.cursorPos = nullptr;
    GlyphWindowFixture::TearDown();
  }

  // Works in the window on its glyph: the window resized, glyph units
  // mapped to whole device pixels at the scale (so that clicks land
  // exactly) with the origin `left` and `up` pixels in from the client
  // area's lower left corner, snapping off.
  void Attach(FGEDIT* window, int glyph, double scale, int left, int up, QSize size = QSize(760, 700)) {
    w = window;
    view = w->view;
    font = view->font;
    glyphIndex = glyph;
    if (QWidget* sub = SubOf(w)) sub->resize(size);
    QApplication::processEvents();
    const qreal r = view->devicePixelRatioF();
    const GRECT client = view->ClientRect();
    *view->map = SCREENMAP{(client.left + left) & ~1, (client.bottom - up) & ~1, scale * r, -scale * r};
    view->snapFlags = 0;
    view->Invalidate();
    QApplication::processEvents();
  }

  // Widget coordinates of a glyph point.
  QPoint At(int x, int y) const {
    const qreal r = view->devicePixelRatioF();
    return QPoint(int(view->map->ToScreenX(x) / r), int(view->map->ToScreenY(y) / r));
  }
  QPoint At(SPOINT p) const { return At(p.x, p.y); }
  Qt::KeyboardModifiers Mods() const {
    Qt::KeyboardModifiers m;
    if (held.count(VK_SHIFT)) m |= Qt::ShiftModifier;
    if (held.count(VK_CONTROL)) m |= Qt::ControlModifier;
    return m;
  }
  // A mouse event on the widget (the view by default), the pointer there.
  void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons buttons, QPoint at) {
    pointer = target->mapToGlobal(at);
    QMouseEvent e(type, QPointF(at), QPointF(pointer), b, buttons, Mods());
    QApplication::sendEvent(target, &e);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons buttons, QPoint at) {
    Mouse(view, type, b, buttons, at);
  }
  // A press after the pointer came there.
  void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
    Mouse(QEvent::MouseButtonPress, b, b, at);
  }
  void MoveTo(QPoint from, QPoint to, int steps = 4, Qt::MouseButtons buttons = Qt::LeftButton) {
    for (int i = 1; i <= steps; ++i) Mouse(QEvent::MouseMove, Qt::NoButton, buttons, from + (to - from) * i / steps);
  }
  void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, b, Qt::NoButton, at);
    QApplication::processEvents();
  }
  // Press, moves in steps, release; the press comes without a move first.
  void Drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton, int steps = 4) {
    Mouse(QEvent::MouseButtonPress, b, b, from);
    MoveTo(from, to, steps, b);
    Release(to, b);
  }
  void Click(QPoint at) { Drag(at, at, Qt::LeftButton, 0); }

  // Walks a menu by the arrow keys to each text in turn: Right opens a
  // sub-menu, Return runs the command.
  static void Walk(QMenu* menu, std::initializer_list<const char*> items) {
    for (const char* text : items) {
      const QString want = QString::fromLatin1(text);
      for (int i = 0; i < 40 && (!menu->activeAction() || menu->activeAction()->text() != want); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
      ASSERT_TRUE(menu->activeAction()) << text;
      ASSERT_EQ(menu->activeAction()->text(), want);
      if (menu->activeAction()->menu()) {
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = WaitPopup(menu);
        ASSERT_TRUE(sub) << text;
        menu = sub;
      } else {
        QTest::keyClick(menu, Qt::Key_Return);
      }
    }
  }
  // A command of the window's Tool menu by keys.
  void ToolMenu(std::initializer_list<const char*> items) {
    view->setFocus();
    QTest::keyClick(w->windowMenu, Qt::Key_T, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu) << "no Tool menu";
    Walk(menu, items);
    QApplication::processEvents();
  }
  void ToolMenu(const char* item) { ToolMenu({item}); }

  // The undo kinds recorded for a glyph, oldest first (the fixture's
  // glyph by default).
  static std::vector<int> StepsOf(const FONT* f, int key) {
    std::vector<int> out;
    for (int i = 0; f->undo && i < f->undo->count; i++)
      if (f->undo->entries[i].key == key) out.push_back(f->undo->entries[i].kind);
    return out;
  }
  std::vector<int> Steps(int key = -1) const { return StepsOf(font, key < 0 ? glyphIndex : key); }

  // The view as it shows equals a full fresh repaint of it: the feedback
  // drawn in place is what the tools' Paint draws, and none stayed behind.
  // The window's picture is saved under the name when one is given.
  void ExpectClean(const char* what, const char* picture = nullptr) {
    QApplication::processEvents();
    if (picture) Grab(SubOf(w), picture);
    const QImage now = view->grab().toImage();
    view->Invalidate();
    view->repaint();
    EXPECT_EQ(now, view->grab().toImage()) << what;
  }

  std::set<int> held;
  QPoint pointer;
  ScopedHooks hooks_;
  FGEDIT* w = nullptr;
  WGEDIT* view = nullptr;
  FONT* font = nullptr;
  int glyphIndex = -1;
};
