// Shared set-up of the object tool tests: a glyph view with the edit tool
// at the bottom of its stack, synthetic mouse and key input, and the
// messages the tools send, with the status records they report.
#pragma once

#include <QApplication>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "model/guides.h"
#include "platform/messages.h"
#include "tests/glyphwindow/view_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/tool.h"

namespace objtest {

using viewtest::Msg;

class ObjectToolFixture : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    EditMode = 0;
    g_options->AutoRemoveHints = 0;
    g_options->TrackingMode = 0;
    g_options->TrackingDistance = 10;
    g_options->EditShowCross = 0;
    g_options->ContourSnapAllPoints = 1;
    // Glyph (0, 0) at view (50, 380), half a pixel per unit, y up.
    *view_->map = SCREENMAP{50, 380, 0.5, -0.5};
    view_->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowHints | VIEWXFORM::kShowGuides |
                         VIEWXFORM::kShowMetrics | VIEWXFORM::kShowAnchors;
    view_->snapFlags = 0;
    edit_ = view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
    // The status records the tools report, copied as they arrive.
    frame_->hook = [this](uint32_t id, WParam w, LParam l) {
      if (id == UM_TOOLSTATUS && l) status.push_back(*reinterpret_cast<const CURSORPOS*>(l));
    };
    Clear();
  }
  void TearDown() override {
    input_.held.clear();
    frame_->hook = nullptr;
    main_->hook = nullptr;
    ViewFixture::TearDown();
    EditMode = 0;
  }

  GLYPH* G() { return view_->glyph; }
  // The view point of a glyph point.
  QPoint S(int x, int y) { return QPoint(view_->view.MapX(x), view_->view.MapY(y)); }

  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p,
            Qt::KeyboardModifiers mods) {
    input_.pointer = view_->mapToGlobal(p);
    QMouseEvent e(type, QPointF(p), QPointF(view_->mapToGlobal(p)), button, buttons, mods);
    QApplication::sendEvent(view_, &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, p, mods);
  }
  void Move(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p, mods);
  }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p, mods);
  }
  void RightPress(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, p, mods);
  }
  void RightRelease(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, p, mods);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Press(from, mods);
    Move((from + to) / 2, mods);
    Move(to, mods);
    Release(to, mods);
  }
  void Hold(int vk, bool down) {
    if (down)
      input_.held.insert(vk);
    else
      input_.held.erase(vk);
  }
  // The undo kinds of the UM_GLYPHCHANGING messages sent, with their glyphs.
  std::vector<int> Undo() {
    std::vector<int> out;
    for (const Msg& m : main_->Of(UM_GLYPHCHANGING)) out.push_back(int(m.l));
    return out;
  }
  std::vector<int> UndoGlyphs() {
    std::vector<int> out;
    for (const Msg& m : main_->Of(UM_GLYPHCHANGING)) out.push_back(int(m.w));
    return out;
  }
  int Changed() { return int(main_->Of(UM_GLYPHCHANGED).size()); }
  // The codes of the results the edit tool passed on (UM_RULERMARKCLEAR
  // carries code - TOOL::kResultZoomRect).
  std::vector<int> Results() {
    std::vector<int> out;
    for (const Msg& m : frame_->Of(UM_RULERMARKCLEAR))
      if (m.w >= 1 && m.w <= 3) out.push_back(int(m.w) + TOOL::kResultZoomRect);
    return out;
  }
  bool EditToolCurrent() { return view_->currentTool == edit_; }
  // The status record the current tool reports now.
  CURSORPOS Status(int* mask, std::string* xText = nullptr, std::string* yText = nullptr) {
    status.clear();
    char xt[128] = {}, yt[128] = {};
    int x = 0, y = 0;
    *mask = view_->currentTool->GetCoordinates(&x, &y, xt, yt);
    if (xText) *xText = xt;
    if (yText) *yText = yt;
    return status.empty() ? CURSORPOS() : status.back();
  }
  void Outline(const std::vector<std::vector<std::pair<uint16, std::vector<SPOINT>>>>& contours) {
    GLYPH* g = G();
    g->Clear();
    g->Init(g->masters);
    for (const auto& c : contours)
      for (const auto& n : c) fonttest::AddNode(g, n.first, n.second);
    g->ResetActiveNode();
  }
  // Every UM_GLYPHCHANGED comes back to the tools as the glyph window
  // passes it on.
  void RelayChanges() {
    main_->hook = [this](uint32_t id, WParam, LParam) {
      if (id != UM_GLYPHCHANGED) return;
      for (TOOL* t = view_->currentTool; t;) {
        TOOL* next = t->parent;
        t->OnGlyphModified();
        t = next;
      }
    };
  }
  // The view as it shows now, saved for a look.
  QImage Shot(const char* name) {
    QApplication::processEvents();
    view_->repaint();
    const QImage image = view_->grab().toImage();
    image.save(TestPictureDir() + "/" + name + ".png");
    return image;
  }

  EDITTOOL* edit_ = nullptr;
  std::vector<CURSORPOS> status;
};

}  // namespace objtest
