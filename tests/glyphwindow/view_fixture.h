// Shared set-up of the glyph view tests: a view in a recording frame with a
// recording main window, the pointer, key state and clock under the test's
// control, a small font, and a tool that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "glyphwindow/tools/tool.h"

namespace viewtest {

struct Msg {
  uint32_t id;
  WParam w;
  LParam l;
};

// A window that records every message it gets, and the commands it takes
// (those a test names) that reach it through the dispatch.
class Recorder : public QWidget, public MessageTarget, public CommandTarget {
 public:
  bool HasCommandHandler(int id) const override { return takes.count(id) != 0; }
  bool OnCommand(int id) override {
    if (!takes.count(id)) return false;
    commands.push_back(id);
    return true;
  }
  std::set<int> takes;
  std::vector<int> commands;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    log.push_back({id, w, l});
    if (hook) hook(id, w, l);
    return 0;
  }
  std::vector<Msg> Of(uint32_t id) const {
    std::vector<Msg> out;
    for (const Msg& m : log)
      if (m.id == id) out.push_back(m);
    return out;
  }
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> out;
    for (const Msg& m : log) out.push_back(m.id);
    return out;
  }
  std::vector<Msg> log;
  std::function<void(uint32_t, WParam, LParam)> hook;
};

// A tool that writes down every operation that reaches it.
class RecTool : public TOOL {
 public:
  RecTool(CEditWnd* v, TOOL* p, std::vector<std::string>* log, const char* name = "tool")
      : TOOL(v, p), log_(log), name_(name) {}
  void Note(const std::string& what) { log_->push_back(name_ + ":" + what); }
  void ShowHelp() override {
    Note("ShowHelp");
    TOOL::ShowHelp();
  }
  void LButtonDown(uint32, int, int) override { Note("LButtonDown"); }
  void LButtonUp(uint32, int, int) override { Note("LButtonUp"); }
  void LButtonDblClk(uint32, int, int) override { Note("LButtonDblClk"); }
  void MouseMove(uint32, int, int) override { Note("MouseMove"); }
  void RButtonDown(uint32, int, int) override { Note("RButtonDown"); }
  void RButtonUp(uint32, int, int) override { Note("RButtonUp"); }
  void KeyDown(int key, int, uint32) override { Note("KeyDown " + std::to_string(key)); }
  void KeyUp(int key, int, uint32) override { Note("KeyUp " + std::to_string(key)); }
  int WantsRightButton(uint32, int, int) override {
    Note("WantsRightButton");
    return wantsRight;
  }
  int OnMouseWheel(uint32 w, uint16 d, int x, int y) override {
    Note("OnMouseWheel");
    return wheel ? 1 : TOOL::OnMouseWheel(w, d, x, y);
  }
  void OnSuspend() override { Note("OnSuspend"); }
  void Paint(CANVAS*) override { Note("Paint"); }
  void Apply() override { Note("Apply"); }
  void Cancel() override { Note("Cancel"); }
  void OnCommand(int id, int) override { Note("OnCommand " + std::to_string(id)); }
  void UpdateToolCommand(int id, int* e, int* c) override {
    *e = enables.count(id) ? 1 : 0;
    *c = 0;
  }
  void UpdateStackCommand(int id, int* e, int* c) override {
    if (enables.count(id)) {
      *e = 1;
      *c = 0;
      return;
    }
    TOOL::UpdateStackCommand(id, e, c);
  }
  int GetHelpStringId() override { return help; }
  void OnSubToolResult(int code, void* data) override {
    Note("Result " + std::to_string(code));
    if (data) lastBox = *static_cast<SRECT*>(data);
    if (forwardResults) TOOL::OnSubToolResult(code, data);
  }
  SRECT lastBox;
  bool forwardResults = false;
  int wantsRight = 0;
  int wheel = 0;
  int help = IDS_TOOLHELP;
  std::set<int> enables;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Keys held, the clock and the pointer, as the test sets them.
struct Input {
  std::set<int> held;
  uint32_t clock = 100000;
  QPoint pointer;  // global
  ScopedHooks hooks;
  Input() {
    hooks->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
    hooks->glyph.tickCount = [this] { return clock; };
    hooks->glyph.cursorPos = [this] { return pointer; };
  }
};

// Appends a closed contour: a move, then lines, or curves where given.
inline void Square(GLYPH* g, int x0, int y0, int x1, int y1) {
  auto node = [g](uint16 type, int x, int y) {
    // The same point in every master.
    fonttest::AddNode(g, type, std::vector<SPOINT>(size_t(g->masters), SPOINT(int16(x), int16(y))));
  };
  node(nMOVE, x0, y0);
  node(nLINE, x1, y0);
  node(nLINE, x1, y1);
  node(nLINE, x0, y1);
}

// Handles the next modal dialog that comes up (then closes it unless the
// handler did).
class OnModal {
 public:
  explicit OnModal(std::function<void(QDialog*)> handler) : handler_(std::move(handler)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++seen;
        if (handler_) handler_(d);
        if (d->isVisible()) d->reject();
      }
    });
    timer_.start();
  }
  int seen = 0;

 private:
  std::function<void(QDialog*)> handler_;
  QTimer timer_;
};

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    if (!GrayRasterLibrary()) InitGrayRaster();
    tables_ = std::make_unique<fonttest::Tables>();
    g_options->EditHitDistance = 3;
    main_ = std::make_unique<Recorder>();
    SetMainWindow(main_.get());
    frame_ = std::make_unique<Recorder>();
    frame_->resize(400, 400);
    view_ = MakeView(frame_.get());
    view_->setGeometry(0, 0, 400, 400);
    frame_->show();
    QApplication::setActiveWindow(frame_.get());
    view_->setFocus();
    font_ = std::make_unique<FONT>(true);
    // 0 "A" a square, 1 "O" with a curve, 2 "B".
    GLYPH* a = fonttest::MakeGlyph("A", {0x41});
    Square(a, 100, 100, 600, 700);
    fonttest::Put(*font_, a);
    GLYPH* o = fonttest::MakeGlyph("O", {0x4F});
    fonttest::AddNode(o, nMOVE, {SPOINT(100, 100)});
    fonttest::AddNode(o, nLINE, {SPOINT(600, 100)});
    fonttest::AddNode(o, nCURVE, {SPOINT(600, 700), SPOINT(700, 300), SPOINT(700, 500)});
    fonttest::AddNode(o, nLINE, {SPOINT(100, 700)});
    fonttest::Put(*font_, o);
    fonttest::Put(*font_, fonttest::MakeGlyph("B", {0x42}));
    ShowGlyph(0);
    // A view of 1:1 with y up: glyph (0, 0) at (50, 350), 0.5 pixel per unit.
    *view_->map = SCREENMAP{50, 350, 0.5, -0.5};
  }
  void TearDown() override {
    view_->DeleteTools();
    delete view_;
    frame_.reset();
    SetMainWindow(nullptr);
    main_.reset();
    font_.reset();
    tables_.reset();
  }
  virtual CEditWnd* MakeView(QWidget* parent) { return new WGEDIT(parent); }
  void ShowGlyph(int index) { view_->SetFontAndGlyph(font_.get(), index); }
  GLYPH* Glyph(int i) { return *font_->glyphs->At(i); }
  // The pointer over a view point.
  void PointAt(int x, int y) { input_.pointer = view_->mapToGlobal(QPoint(x, y)); }
  RecTool* PushRecTool(const char* name = "tool") {
    auto* t = view_->PushTool(std::make_unique<RecTool>(view_, view_->currentTool, &toolLog_, name));
    return t;
  }
  void Clear() {
    main_->log.clear();
    frame_->log.clear();
    frame_->commands.clear();
    toolLog_.clear();
  }

  std::unique_ptr<fonttest::Tables> tables_;
  Input input_;
  std::unique_ptr<Recorder> main_;
  std::unique_ptr<Recorder> frame_;
  CEditWnd* view_ = nullptr;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> toolLog_;
};

}  // namespace viewtest
