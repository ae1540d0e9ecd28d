// The glyph view driven with QTest in a recording frame: which tool
// operation each mouse event reaches, the wheel, zoom, the Ctrl tap,
// type-ahead, the preview key, painting, anchor names in place and the
// background picture on the clipboard.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWheelEvent>

#include "ui/commandids.h"
#include "dialogs/notedlg.h"
#include "glyphwindow/placeedit.h"
#include "model/guides.h"
#include "ui/desktop/sysclipboard_qt.h"
#include "platform/sysclipboard.h"
#include "tests/glyphwindow/view_fixture.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/handtool.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using viewtest::Msg;
using viewtest::RecTool;

// Fixture for the tests that send Qt events to a view inside a recording frame. toolLog_ collects
// what the tools report, while main_ and frame_ record the messages the view sends. A test usually
// sets up its state, calls Clear() to drop what the setup logged, sends an event and then compares
// the logs. Held keys and the clock live in input_, so a test must set them itself in addition to
// sending key events.
class EditWnd : public viewtest::ViewFixture {
 protected:
  // Sends one vertical wheel step; a delta of 120 is one notch, and positive means away from the
  // user.
  void Wheel(int x, int y, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF local(x, y);
    QWheelEvent ev(local, view_->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                   mods, Qt::NoScrollPhase, false);
    // sendEvent runs the handlers before it returns, so the logs can be read straight after
    // Wheel().
    QApplication::sendEvent(view_, &ev);
  }
  // Tool operations seen, without the help calls and paints.
  std::vector<std::string> Ops() const {
    // The filter works on substrings, so it holds for whatever name a recording tool was pushed
    // under.
    std::vector<std::string> out;
    for (const std::string& s : toolLog_)
      if (s.find("ShowHelp") == std::string::npos && s.find(":Paint") == std::string::npos)
        out.push_back(s);
    return out;
  }
  // Paints the view once, saves the grabbed widget as a PNG to look at, and returns the back
  // buffer rather than the grabbed picture. Pixel checks therefore read what the view itself drew.
  QImage Shot(const char* name) {
    view_->Invalidate();
    view_->UpdateWindow();
    QImage image = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/" + name));
    // The deep copy keeps the result unchanged when a later paint draws into the same buffer;
    // several tests compare pictures before and after a change of flags.
    return view_->BackBuffer().copy();
  }
};

// ---- routing ----

TEST_F(EditWnd, MouseEventsReachTheToolByTheRoutingRule) {
  // One row of the routing table. setup may be null and runs after the recording tool is pushed
  // but before the logs are cleared, so expected holds just what act causes.
  struct Case {
    const char* name;
    std::function<void(RecTool*)> setup;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const QPoint p(200, 200);
  auto click = [this, p](Qt::KeyboardModifiers mods) {
    QTest::mousePress(view_, Qt::LeftButton, mods, p);
    QTest::mouseRelease(view_, Qt::LeftButton, mods, p);
  };
  // The lambdas refer to the locals p and click by reference, so the table must not outlive this
  // function.
  const std::vector<Case> cases = {
      {"plain click", nullptr, [&] { click(Qt::NoModifier); }, {"tool:LButtonDown", "tool:LButtonUp"}},
      {"no glyph", [this](RecTool*) { view_->SetFontAndGlyph(font_.get(), -1); },
       [&] { click(Qt::NoModifier); }, {}},
      {"preview held",
       [this](RecTool*) { QTest::keyPress(view_, Qt::Key_QuoteLeft); },
       [&] { click(Qt::NoModifier); }, {}},
      {"space click, hand tool option off",
       [this](RecTool*) {
         g_options->EditHandleTool = 0;
         input_.held.insert(VK_SPACE);
       },
       [&] { click(Qt::NoModifier); }, {"tool:LButtonDown", "tool:LButtonUp"}},
      {"ctrl shift alt click",
       [this](RecTool*) { input_.held.insert(VK_MENU); },
       [&] { click(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier); },
       {"tool:LButtonUp"}},
      {"right click, tool does not want it", nullptr,
       [&] { QTest::mouseClick(view_, Qt::RightButton, {}, p); },
       {"tool:WantsRightButton", "tool:RButtonUp"}},
      {"right click, tool wants it", [](RecTool* t) { t->wantsRight = 1; },
       [&] { QTest::mouseClick(view_, Qt::RightButton, {}, p); },
       {"tool:WantsRightButton", "tool:RButtonDown", "tool:RButtonUp"}},
      {"right click, tool owns the button", [](RecTool* t) { t->ownsRightButton = 1; },
       [&] { QTest::mouseClick(view_, Qt::RightButton, {}, p); },
       {"tool:RButtonDown", "tool:RButtonUp"}},
      {"right click on the note icon",
       [this](RecTool*) { Glyph(0)->SetNote("remember"); },
       [&] {
         // The closer has to exist before the press, because the press returns only once the modal
         // dialog has ended. There is no release event here, hence no tool operation at all.
         viewtest::OnModal closer(nullptr);
         QTest::mousePress(view_, Qt::RightButton, {}, QPoint(393, 7));
         EXPECT_EQ(closer.seen, 1);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows leave another glyph, a note, an option or held keys behind, so the state is
    // rebuilt for every row. The glyph comes first, then the tool, then the row's own setup, which
    // may override these defaults.
    view_->DeleteTools();
    ShowGlyph(0);
    Glyph(0)->SetNote(nullptr);
    g_options->EditHandleTool = 1;
    input_.held.clear();
    RecTool* tool = PushRecTool();
    if (c.setup) c.setup(tool);
    Clear();
    c.act();
    EXPECT_EQ(Ops(), c.expected);
    // Help, then the idle text, after every routed mouse event.
    int routed = 0;
    // Counts the button events that reached the tool; the WantsRightButton question is not an
    // event. For the right click the tool does not want, the log holds the question and RButtonUp,
    // which makes 1.
    for (const std::string& s : Ops()) routed += s.find("Button") != std::string::npos && s.find("Wants") == std::string::npos;
    int helps = 0;
    // Walks the unfiltered log, because the check is about the entry directly after a button event
    // and Ops() has already removed the help calls.
    for (size_t i = 0; i < toolLog_.size(); i++) {
      if (toolLog_[i].find("Button") != std::string::npos && toolLog_[i].find("Wants") == std::string::npos) {
        // ASSERT rather than EXPECT: the next line indexes i + 1 and would read past the end.
        ASSERT_LT(i + 1, toolLog_.size());
        EXPECT_EQ(toolLog_[i + 1], "tool:ShowHelp");
        helps++;
      }
    }
    EXPECT_EQ(helps, routed);
    // A click that reaches no tool must not ask for the idle text either, so the two counts have
    // to agree, 0 included.
    EXPECT_EQ(int(main_->Of(UM_GETIDLETEXT).size()), routed);
    // The preview key is still down from the row's setup; left held, it would block the clicks of
    // the rows that follow.
    if (std::string(c.name) == "preview held") QTest::keyRelease(view_, Qt::Key_QuoteLeft);
    if (std::string(c.name) == "right click, tool does not want it") {
      // A right button press the tool declines becomes one request for a context menu plus one
      // properties message. The tool still gets the release.
      const auto requests = frame_->Of(UM_TOOLREQUEST);
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].w, WParam(FRAMEREQUEST_CONTEXTMENU));
      const auto* r = ParamPtr<CONTEXTMENUREQUEST>(requests[0].l);
      (void)r;  // the record lives only during the call
      ASSERT_EQ(frame_->Of(UM_PROPERTIES).size(), 1u);
      EXPECT_EQ(frame_->Of(UM_PROPERTIES)[0].w, 22u);
    }
    if (std::string(c.name) == "right click on the note icon") {
      // The note icon takes the click for itself, so neither the menu request nor the properties
      // message goes out.
      EXPECT_TRUE(frame_->Of(UM_TOOLREQUEST).empty());
      EXPECT_TRUE(frame_->Of(UM_PROPERTIES).empty());
    }
    if (std::string(c.name) == "ctrl shift alt click") {
      // The press with all three modifiers is withheld from the tool, but it must not replace the
      // tool either.
      EXPECT_EQ(view_->currentTool, tool);
    }
  }
}

TEST_F(EditWnd, ContextMenuRecordCarriesThePoint) {
  PushRecTool();
  CONTEXTMENUREQUEST seen;
  // The hook copies the whole record by value while the message is being handled; keeping the
  // pointer would leave it dangling.
  frame_->hook = [&](uint32_t id, WParam, LParam l) {
    if (id == UM_TOOLREQUEST) seen = *ParamPtr<CONTEXTMENUREQUEST>(l);
  };
  // The press alone is enough: the request is sent on button down, without waiting for the
  // release.
  QTest::mousePress(view_, Qt::RightButton, {}, QPoint(123, 45));
  EXPECT_EQ(seen.x, 123);
  EXPECT_EQ(seen.y, 45);
  // The view supplies just the point; the menu fields keep these values, which select no
  // particular menu.
  EXPECT_EQ(seen.submenu, -1);
  EXPECT_EQ(seen.menuId, -1);
  EXPECT_EQ(seen.menu, nullptr);
  // The glyph position of the click is kept.
  EXPECT_EQ(view_->rightClickPoint.x, view_->map->ToGlyphX(123));
}

TEST_F(EditWnd, TheMenuKeyAsksForTheContextMenuAtThePointer) {
  PushRecTool();
  // The pointer is at (77, 88) while the key event below claims (5, 5). The different numbers show
  // which of the two the view uses.
  PointAt(77, 88);
  CONTEXTMENUREQUEST seen;
  frame_->hook = [&](uint32_t id, WParam w, LParam l) {
    if (id == UM_TOOLREQUEST && w == FRAMEREQUEST_CONTEXTMENU) seen = *ParamPtr<CONTEXTMENUREQUEST>(l);
  };
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), view_->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view_, &key);
  EXPECT_EQ(seen.x, 77);
  EXPECT_EQ(seen.y, 88);
  // The mouse's own menu request is the right button's business.
  frame_->log.clear();
  // Qt reports a right click as a context menu event too. Answering it would request a second menu
  // for the same click, so the view has to ignore events whose reason is Mouse.
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), view_->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view_, &mouse);
  EXPECT_TRUE(frame_->Of(UM_TOOLREQUEST).empty());
}

// With the option on, a click while Space is held puts a hand tool on top of the current one. The
// press does not reach the tool below, and the release takes the hand tool off again.
TEST_F(EditWnd, SpaceClickPushesTheHandToolWhichEndsOnRelease) {
  g_options->EditHandleTool = 1;
  RecTool* tool = PushRecTool();
  input_.held.insert(VK_SPACE);
  PointAt(200, 200);
  QTest::mousePress(view_, Qt::LeftButton, {}, QPoint(200, 200));
  // ASSERT stops the test here if the push failed, since the following lines rely on the new tool.
  ASSERT_NE(dynamic_cast<HANDTOOL*>(view_->currentTool), nullptr);
  EXPECT_EQ(view_->currentTool->parent, tool);
  EXPECT_TRUE(Ops().empty());
  QTest::mouseRelease(view_, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_EQ(view_->currentTool, tool);
}

TEST_F(EditWnd, AnUnroutableMoveShowsTheDefaultHelp) {
  // No tool at all.
  Clear();
  QTest::mouseMove(view_, QPoint(150, 150));
  ASSERT_FALSE(main_->Of(UM_STATUSTEXT).empty());
  EXPECT_EQ(main_->Of(UM_STATUSTEXT).back().w, WParam(IDS_TOOLHELP));
  // A routed move: the tool's help instead.
  RecTool* tool = PushRecTool();
  // The tool's own help id replaces the default one. The check reads the last status text, so what
  // counts is the text left standing after the move.
  tool->help = IDS_HELP_MOVE_OBJECTS;
  Clear();
  QTest::mouseMove(view_, QPoint(160, 150));
  EXPECT_EQ(Ops(), std::vector<std::string>{"tool:MouseMove"});
  ASSERT_FALSE(main_->Of(UM_STATUSTEXT).empty());
  EXPECT_EQ(main_->Of(UM_STATUSTEXT).back().w, WParam(IDS_HELP_MOVE_OBJECTS));
}

// Both ways to open the note use the same dialog: a right press opens it view-only, a left double
// click for editing. In the first case the text must survive even though the dialog is changed and
// accepted.
TEST_F(EditWnd, TheNoteIconOpensTheNoteToReadOrEdit) {
  PushRecTool();
  Glyph(0)->SetNote("old");
  // A right click only shows it.
  bool viewOnly = false;
  {
    // The handler runs inside the dialog's modal loop. A failing ASSERT in it leaves the handler
    // but not the test, which is why seen and viewOnly are checked again outside.
    viewtest::OnModal reader([&](QDialog* d) {
      auto* note = dynamic_cast<CNoteDlg*>(d);
      ASSERT_NE(note, nullptr);
      viewOnly = note->viewOnly;
      EXPECT_EQ(note->Edit()->toPlainText(), QString("old"));
      note->Edit()->setPlainText("ignored");
      note->accept();
    });
    QTest::mousePress(view_, Qt::RightButton, {}, QPoint(390, 5));
    EXPECT_EQ(reader.seen, 1);
  }
  EXPECT_TRUE(viewOnly);
  EXPECT_STREQ(Glyph(0)->note.get(), "old");
  // A double click edits it; the change is announced before the note is
  // stored, so that undo keeps the old one.
  std::string noteAtChanging;
  main_->hook = [&](uint32_t id, WParam, LParam) {
    // Reads the note at the very moment the change is announced. The glyph must have a note by
    // then, because a std::string cannot be built from a null pointer.
    if (id == UM_GLYPHCHANGING) noteAtChanging = Glyph(0)->note.get();
  };
  // Drops the messages of the right click so that the counts below belong to the double click; the
  // hook stays installed.
  Clear();
  {
    viewtest::OnModal editor([&](QDialog* d) {
      auto* note = static_cast<CNoteDlg*>(d);
      EXPECT_FALSE(note->viewOnly);
      note->Edit()->setPlainText("new text");
      note->accept();
    });
    QTest::mouseDClick(view_, Qt::LeftButton, {}, QPoint(390, 5));
    EXPECT_EQ(editor.seen, 1);
  }
  EXPECT_STREQ(Glyph(0)->note.get(), "new text");
  EXPECT_EQ(noteAtChanging, "old");
  ASSERT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 1u);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].l, 0);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGED).size(), 1u);
  // A double click on the icon is used up by the note and must not reach the tool.
  for (const std::string& s : Ops()) EXPECT_EQ(s.find("DblClk"), std::string::npos);
  // Cancelled: nothing changes.
  Clear();
  {
    // Without a handler the dialog is closed unaccepted. No change may be announced then, or undo
    // would gain a step that changes nothing.
    viewtest::OnModal canceller(nullptr);
    QTest::mouseDClick(view_, Qt::LeftButton, {}, QPoint(390, 5));
  }
  EXPECT_STREQ(Glyph(0)->note.get(), "new text");
  EXPECT_TRUE(main_->Of(UM_GLYPHCHANGING).empty());
}

// ---- wheel and zoom ----

TEST_F(EditWnd, WheelZoomsSwitchesGlyphsOrScrolls) {
  RecTool* tool = PushRecTool();
  // Ctrl switches glyphs through the frame's commands, the rest scrolls
  // with the frame's messages.
  frame_->takes = {ID_PREVGLYPH, ID_NEXTGLYPH};
  // command picks which half of the loop applies: non-zero expects one frame command, 0 expects
  // one message with this id and w.
  struct Case {
    const char* name;
    int delta;
    Qt::KeyboardModifiers mods;
    int command;  // 0: a message
    uint32_t id;
    WParam w;
  };
  const Case cases[] = {
      {"ctrl up", 120, Qt::ControlModifier, ID_PREVGLYPH, 0, 0},
      {"ctrl down", -120, Qt::ControlModifier, ID_NEXTGLYPH, 0, 0},
      {"shift up", 120, Qt::ShiftModifier, 0, WM_HSCROLL, SB_PAGEUP},
      {"shift down", -120, Qt::ShiftModifier, 0, WM_HSCROLL, SB_PAGEDOWN},
      {"plain up", 120, Qt::NoModifier, 0, WM_VSCROLL, SB_PAGEUP},
      {"plain down", -120, Qt::NoModifier, 0, WM_VSCROLL, SB_PAGEDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Wheel(100, 100, c.delta, c.mods);
    if (c.command) {
      EXPECT_TRUE(frame_->log.empty());
      EXPECT_EQ(frame_->commands, std::vector<int>{c.command});
      continue;
    }
    EXPECT_TRUE(frame_->commands.empty());
    ASSERT_EQ(frame_->log.size(), 1u);
    EXPECT_EQ(frame_->log[0].id, c.id);
    EXPECT_EQ(frame_->log[0].w, c.w);
  }
  frame_->takes.clear();
  // Alt zooms at the pointer.
  Clear();
  // A copy of the map by value, because the view changes its own map in place.
  const SCREENMAP before = *view_->map;
  Wheel(120, 80, 120, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(view_->map->scaleX, before.scaleX * 2);
  // A screen position is origin + scale * glyph position. To keep the point under the pointer
  // while the scale doubles, the new origin must be 2 * origin - pointer.
  EXPECT_EQ(view_->map->originX, 2 * before.originX - 120);
  EXPECT_EQ(view_->map->originY, 2 * before.originY - 80);
  // Zooming out at the same point undoes this exactly: (120 + 2 * origin - 120) / 2 is the old
  // origin, with nothing lost to rounding.
  Wheel(120, 80, -120, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(view_->map->scaleX, before.scaleX);
  EXPECT_EQ(view_->map->originX, before.originX);
  // A tool that takes the wheel gets it alone.
  tool->wheel = 1;
  Clear();
  Wheel(100, 100, 120, Qt::ControlModifier);
  EXPECT_TRUE(frame_->log.empty());
  EXPECT_EQ(Ops(), std::vector<std::string>{"tool:OnMouseWheel"});
}

TEST_F(EditWnd, ZoomInAndOutKeepThePointAndStopAtTheirLimits) {
  *view_->map = SCREENMAP{50, 350, 1.0, -1.0};
  Clear();
  view_->ZoomIn(GPOINT{150, 250});
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 2.0);
  EXPECT_DOUBLE_EQ(view_->map->scaleY, -2.0);
  // With origin 50 and scale 1, screen x 150 is glyph x 100. The new origin is 100 - 150 = -50,
  // and -50 + 2 * 100 is 150 again. For y, 700 - 250 = 450, and 450 - 2 * 100 is 250 as before.
  EXPECT_EQ(view_->map->originX, 2 * 50 - 150);
  EXPECT_EQ(view_->map->originY, 2 * 350 - 250);
  // The order matters as well as the set: the rulers are refreshed before the command message is
  // sent.
  ASSERT_EQ(frame_->Ids(), (std::vector<uint32_t>{UM_RULERSREFRESH, UM_COMMAND}));
  EXPECT_EQ(frame_->log[1].w, 2007u);
  EXPECT_EQ(frame_->log[1].l, 0);
  Clear();
  // The odd coordinates make both halves uneven: 101 / 2 gives 50 and 701 / 2 gives 350, so the
  // origins are cut down to whole pixels.
  view_->ZoomOut(GPOINT{151, 251});
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 1.0);
  EXPECT_EQ(view_->map->originX, (151 + (-50)) / 2);
  EXPECT_EQ(view_->map->originY, (251 + 450) / 2);
  EXPECT_EQ(frame_->Ids(), (std::vector<uint32_t>{UM_RULERSREFRESH, UM_COMMAND}));
  // The limits.
  *view_->map = SCREENMAP{10, 20, 7.0, -7.0};
  Clear();
  // At scale 7.0 the zoom is refused outright: scale and origin stay, and no message is sent.
  view_->ZoomIn(GPOINT{100, 100});
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 7.0);
  EXPECT_EQ(view_->map->originX, 10);
  EXPECT_TRUE(frame_->log.empty());
  *view_->map = SCREENMAP{10, 20, 0.049, -0.049};
  // The lower limit is tested on the scale before halving. 0.049 is refused, while 0.05 still
  // passes and ends at 0.025, below the limit itself.
  view_->ZoomOut(GPOINT{100, 100});
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 0.049);
  EXPECT_TRUE(frame_->log.empty());
  *view_->map = SCREENMAP{10, 20, 0.05, -0.05};
  view_->ZoomOut(GPOINT{100, 100});
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 0.025);
}

// ---- Ctrl tap ----

class CtrlTap : public EditWnd {
 protected:
  // Presses and releases Ctrl with ms on the test clock in between, without really waiting. The
  // held set is changed before each event, so a view that asks for the key state sees the same
  // thing the event says.
  void Tap(uint32_t ms) {
    input_.held.insert(VK_CONTROL);
    QTest::keyPress(view_, Qt::Key_Control);
    input_.clock += ms;
    input_.held.erase(VK_CONTROL);
    QTest::keyRelease(view_, Qt::Key_Control);
  }
};

// A short tap lays an edit tool over the current tool and suspends that one; the next tap removes
// it and brings back tool, mode and flags. 399 ms is the longest tap that still counts, as 400 ms
// in the next test does nothing.
TEST_F(CtrlTap, QuickTapPushesATemporaryEditToolAndTheNextRestores) {
  RecTool* tool = PushRecTool();
  tool->kind = 13;
  view_->mode = CEditWnd::kModeErase;
  // The bits 0x1000200 are cleared while the temporary tool is up and come back with the old tool.
  // 0x80000 is there to show that unrelated flags survive both steps.
  view_->view.flags = 0x1000200u | 0x80000u;
  Clear();
  Tap(399);
  auto* edit = dynamic_cast<EDITTOOL*>(view_->currentTool);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parent, tool);
  EXPECT_EQ(tool->suspended, 1);
  // A search rather than a comparison, because the log may hold other entries around the suspend
  // call.
  EXPECT_NE(std::find(toolLog_.begin(), toolLog_.end(), "tool:OnSuspend"), toolLog_.end());
  EXPECT_EQ(view_->view.flags, 0x80000u);
  EXPECT_EQ(view_->mode, CEditWnd::kModeEdit);
  ASSERT_FALSE(main_->Of(UM_PANELSTATE).empty());
  EXPECT_EQ(main_->Of(UM_PANELSTATE)[0].w, WParam(PANELSTATE_EDITTOOL));
  EXPECT_EQ(main_->Of(UM_PANELSTATE)[0].l, 1);
  // Painting leaves the suspended tool out.
  toolLog_.clear();
  // Forces a paint now; merely invalidating would leave it to a later event and the count below
  // would prove nothing.
  view_->Invalidate();
  view_->UpdateWindow();
  EXPECT_EQ(std::count(toolLog_.begin(), toolLog_.end(), "tool:Paint"), 0);

  Clear();
  Tap(10);
  EXPECT_EQ(view_->currentTool, tool);
  EXPECT_EQ(tool->suspended, 0);
  EXPECT_EQ(view_->view.flags, 0x1000200u | 0x80000u);
  EXPECT_EQ(view_->mode, CEditWnd::kModeErase);
  ASSERT_FALSE(main_->Of(UM_PANELSTATE).empty());
  EXPECT_EQ(main_->Of(UM_PANELSTATE)[0].l, 0);  // the tool now current is not the edit tool
  ASSERT_FALSE(frame_->Of(UM_PROPERTIES).empty());
  EXPECT_EQ(frame_->Of(UM_PROPERTIES).back().w, 0u);
}

TEST_F(CtrlTap, SlowTapOrAClickMeanwhileDoesNothing) {
  RecTool* tool = PushRecTool();
  Tap(400);
  EXPECT_EQ(view_->currentTool, tool);
  // A mouse press while Ctrl is down cancels the tap.
  input_.held.insert(VK_CONTROL);
  QTest::keyPress(view_, Qt::Key_Control);
  // The whole sequence lasts 50 ms, well within the limit, so the click is the one thing that can
  // stop the tap. The two sequences below are timed the same way.
  QTest::mouseClick(view_, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
  input_.clock += 50;
  input_.held.erase(VK_CONTROL);
  QTest::keyRelease(view_, Qt::Key_Control);
  EXPECT_EQ(view_->currentTool, tool);
  // Another key while Ctrl is down too.
  input_.held.insert(VK_CONTROL);
  QTest::keyPress(view_, Qt::Key_Control);
  QTest::keyClick(view_, Qt::Key_X, Qt::ControlModifier);
  input_.clock += 50;
  input_.held.erase(VK_CONTROL);
  QTest::keyRelease(view_, Qt::Key_Control);
  EXPECT_EQ(view_->currentTool, tool);
  // And a key an accelerator takes before the view sees it.
  QAction copy(view_);
  copy.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  // A widget shortcut fires while the view has the focus. Qt then consumes the key press, so the
  // view has to notice the key in some other way than through its key press handler.
  copy.setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(&copy);
  int copied = 0;
  QObject::connect(&copy, &QAction::triggered, [&] { ++copied; });
  input_.held.insert(VK_CONTROL);
  QTest::keyPress(view_, Qt::Key_Control);
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  input_.clock += 50;
  input_.held.erase(VK_CONTROL);
  QTest::keyRelease(view_, Qt::Key_Control);
  // Proves that the shortcut really fired; if it had not, this would just repeat the ordinary key
  // case above.
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(view_->currentTool, tool);
}

// With an edit tool at the bottom there is nothing to lay over, so a tap swaps EditMode with
// savedEditMode instead: tangent and 0 become 0 and tangent, and the second tap swaps them back.
TEST_F(CtrlTap, InTheBottomEditToolTapsToggleTheEditMode) {
  view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
  EditMode = EDITMODE_TANGENT;
  Tap(100);
  EXPECT_EQ(EditMode, 0);
  EXPECT_EQ(view_->savedEditMode, EDITMODE_TANGENT);
  Tap(100);
  EXPECT_EQ(EditMode, EDITMODE_TANGENT);
  EXPECT_EQ(view_->savedEditMode, 0);
  // EditMode is global and would otherwise carry over into later tests.
  EditMode = 0;
}

// ---- type-ahead ----

class TypeAhead : public EditWnd {
 protected:
  // Moves the clock first and types afterwards, so after is the pause before this character. That
  // pause decides whether the character extends the typed name or begins a new one.
  void Type(char c, uint32_t after) {
    input_.clock += after;
    QTest::keyClick(view_, c);
  }
  // Lists the glyph indexes asked for, in order. The cast back to a signed type makes the "no
  // glyph" value readable as -1.
  std::vector<intptr_t> Chosen() const {
    std::vector<intptr_t> out;
    for (const Msg& m : main_->Of(UM_SETGLYPH)) out.push_back(intptr_t(m.w));
    return out;
  }
};

TEST_F(TypeAhead, NamesByPrefixAndCodesBySingleCharacters) {
  view_->typeAhead = 1;
  // 3 "AB", 4 "ABC", 5 "ABD".
  fonttest::Put(*font_, fonttest::MakeGlyph("AB"));
  fonttest::Put(*font_, fonttest::MakeGlyph("ABC"));
  fonttest::Put(*font_, fonttest::MakeGlyph("ABD"));
  font_->UpdateCellMap();
  Clear();
  // A pause of 5000 ms starts afresh, and 900 ms still continues the name. A alone goes by its
  // code and gives 0, although glyphs 3 to 5 also have names starting with A.
  Type('A', 5000);
  Type('B', 900);
  EXPECT_EQ(Chosen(), (std::vector<intptr_t>{0, 3}));  // A by its code, then AB exactly
  // Without "AB": the last glyph whose name begins with AB.
  Glyph(3)->SetGlyphName("XY");
  // The name of glyph 3 was changed directly, so the name index and the cell map are both renewed
  // before the next lookup.
  font_->ClearNameIndex();
  font_->UpdateCellMap();
  Clear();
  Type('A', 5000);
  Type('B', 900);
  EXPECT_EQ(Chosen(), (std::vector<intptr_t>{0, 5}));
  // B 1100 ms after A: by the code of B.
  Clear();
  Type('A', 5000);
  Type('B', 1100);
  EXPECT_EQ(Chosen(), (std::vector<intptr_t>{0, 2}));
  // Nothing matches: the last character by its code, -1 when none.
  Clear();
  Type('Q', 5000);
  // A character without a glyph still sends the message, with -1, instead of staying silent.
  EXPECT_EQ(Chosen(), (std::vector<intptr_t>{-1}));
}

TEST_F(TypeAhead, AHundredQuickCharactersNeverOverflow) {
  view_->typeAhead = 1;
  for (int i = 0; i < 100; i++) {
    // Pauses of 10 ms keep all the characters in one run. The typed text may hold 63 characters,
    // which with the closing zero makes 64.
    Type(char('a' + i % 26), 10);
    EXPECT_LE(std::strlen(view_->TypeAheadBuffer()), 63u);
  }
}

TEST_F(TypeAhead, TypedLettersComeBeforeTheAccelerators) {
  view_->typeAhead = 1;
  // Qt sends ShortcutOverride before it looks for shortcuts. A widget that accepts it gets the key
  // as an ordinary key press, so a letter typed ahead is not lost to a command.
  QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(view_, &letter);
  EXPECT_TRUE(letter.isAccepted());
  view_->typeAhead = 0;
  QKeyEvent off(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, "a");
  // A new event starts out accepted. It is ignored first so that the flag can only be set again by
  // the view itself.
  off.ignore();
  QApplication::sendEvent(view_, &off);
  EXPECT_FALSE(off.isAccepted());
}

// ---- keys ----

TEST_F(EditWnd, EnterEscAndOtherKeysReachTheTool) {
  PushRecTool();
  // Enter and Esc arrive as Apply and Cancel instead of KeyDown, yet their releases still arrive
  // as KeyUp with codes 13 and 27.
  QTest::keyClick(view_, Qt::Key_Return);
  QTest::keyClick(view_, Qt::Key_Escape);
  // Qt normally uses Tab to move the focus. Here it must reach the tool, and the last check
  // confirms that the view has kept the focus.
  QTest::keyClick(view_, Qt::Key_Tab);
  QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);  // never routed
  EXPECT_EQ(Ops(), (std::vector<std::string>{"tool:Apply", "tool:KeyUp 13", "tool:Cancel",
                                             "tool:KeyUp 27", "tool:KeyDown 9", "tool:KeyUp 9"}));
  EXPECT_EQ(QApplication::focusWidget(), view_);
}

// ---- painting ----

// Pixels that are not white in a box of the picture.
int Inked(const QImage& im, int x0, int y0, int x1, int y1) {
  // x1 and y1 are excluded. The mask drops the alpha byte, which would otherwise make white pixels
  // differ from 0xFFFFFF.
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += (im.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

// A view that writes down what its paint hands the glyph painter and the
// layers the painter then draws.
class RecordingView : public WGEDIT {
 public:
  using WGEDIT::WGEDIT;
  // Keeps the rules of the latest paint, then lets the normal painting run with a layer callback
  // installed.
  void PaintLayers(CANVAS* c, const GRECT& box, const GLYPH_PAINTER::PAINT_RULES& r) override {
    rules = r;
    painter.layerLog = [this](const char* layer) {
      if (log) log->push_back(std::string("layer:") + layer);
    };
    WGEDIT::PaintLayers(c, box, r);
    // Removed again so that drawing done by the painter outside this call is not logged as a layer
    // of the view.
    painter.layerLog = nullptr;
  }
  // Not owned; while it is null the layers go unrecorded.
  std::vector<std::string>* log = nullptr;
  GLYPH_PAINTER::PAINT_RULES rules;
};

// Runs the same fixture on a RecordingView. Layers and tools write into one log, so their order
// relative to each other can be checked as well.
class Painting : public EditWnd {
 protected:
  CEditWnd* MakeView(QWidget* parent) override {
    auto* v = new RecordingView(parent);
    v->log = &toolLog_;
    return v;
  }
  // The cast is valid because MakeView above creates the view as a RecordingView.
  RecordingView* RView() { return static_cast<RecordingView*>(view_); }
  static int Gray(const QImage& im, int x, int y) { return qGray(im.pixel(x, y)); }
  // Pixels inside the glyph's square, away from its outline.
  QPoint Inside() const { return QPoint(view_->map->ToScreenX(350), view_->map->ToScreenY(450)); }
  // The layers of the last paint, without the tools.
  std::vector<std::string> Layers() const {
    // Entries add up over several paints, so a test clears toolLog_ before the paint it wants to
    // examine. The 6 is the length of "layer:".
    std::vector<std::string> out;
    for (const std::string& s : toolLog_)
      if (s.rfind("layer:", 0) == 0) out.push_back(s.substr(6));
    return out;
  }
  // The first layer whose name begins with "fill", or an empty string when nothing was filled.
  std::string FillLayer() const {
    for (const std::string& s : Layers())
      if (s.rfind("fill", 0) == 0) return s;
    return {};
  }
};

TEST_F(Painting, WithoutAGlyphTheBoxIsCrossed) {
  view_->SetFontAndGlyph(nullptr, -1);
  const QImage im = Shot("glyphview_empty.png");
  EXPECT_LT(Gray(im, 200, 200), 128);  // both diagonals meet at the centre
  EXPECT_LT(Gray(im, 100, 100), 128);
  // (200, 100) lies off both diagonals and must stay white, so a box filled dark would fail here.
  EXPECT_EQ(Gray(im, 200, 100), 255);
}

TEST_F(Painting, LayersInTheViewsOrderThenToolsOuterToCurrent) {
  // Fixed here because it decides the name of the fill layer in the list below.
  g_options->EditSmoothOutline = 1;
  view_->view.flags = VIEWXFORM::kPreviewFill | VIEWXFORM::kShowNodes;
  RecTool* bottom = PushRecTool("bottom");
  PushRecTool("middle");
  PushRecTool("top");
  toolLog_.clear();
  Shot("glyphview_tools.png");
  const std::vector<std::string> layers = {
      "layer:background", "layer:vertical metrics", "layer:zones", "layer:fill smooth black",
      "layer:grid", "layer:metrics", "layer:guides", "layer:font guides", "layer:links",
      "layer:template", "layer:mask", "layer:hints", "layer:masters", "layer:check marks",
      "layer:anchors", "layer:current element"};
  std::vector<std::string> expected = layers;
  for (const char* t : {"bottom:Paint", "middle:Paint", "top:Paint"}) expected.push_back(t);
  EXPECT_EQ(toolLog_, expected);
  // A suspended tool stays in the stack and is merely skipped; the layers and the other tools
  // paint as before.
  bottom->suspended = 1;
  toolLog_.clear();
  Shot("glyphview_tools.png");
  expected = layers;
  for (const char* t : {"middle:Paint", "top:Paint"}) expected.push_back(t);
  EXPECT_EQ(toolLog_, expected);
  // The advance box while the option asks for it, before the fill.
  g_options->PaintJapanese = 1;
  toolLog_.clear();
  Shot("glyphview_tools.png");
  // Index 3 is the place right after background, vertical metrics and zones, where the fill stood
  // before.
  EXPECT_EQ(Layers()[3], "em box");
  g_options->PaintJapanese = 0;
}

TEST_F(Painting, TheIconMarksTrueTypeHintingDataNeverWhilePaintingQuickly) {
  view_->view.flags = 0;
  GLYPH* g = Glyph(0);
  auto icon = [this] {
    const auto l = Layers();
    // The icon has to be the first layer. The empty test comes first because l[0] on an empty list
    // is undefined.
    return !l.empty() && l[0] == "icon";
  };
  toolLog_.clear();
  QImage im = Shot("glyphview_plain_corner.png");
  EXPECT_FALSE(icon());
  // The layer log and the pixels are checked separately: the log shows that the step ran, the
  // corner box that something visible came out of it.
  EXPECT_EQ(Inked(im, 4, 4, 16, 14), 0);
  // A mask alone gets none.
  g->mask = std::make_unique<CONTOUR>(1);
  fonttest::AddNode(g->mask.get(), nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(g->mask.get(), nLINE, {SPOINT(50, 0)});
  toolLog_.clear();
  im = Shot("glyphview_mask_corner.png");
  EXPECT_FALSE(icon());
  const uint8 program[] = {0xB0, 0x01};
  g->SetTTProgram(program, 2);
  toolLog_.clear();
  im = Shot("glyphview_tt_icon.png");
  EXPECT_TRUE(icon());
  EXPECT_GT(Inked(im, 4, 4, 16, 14), 0);
  view_->view.flags |= CEditWnd::kQuickPaint;
  toolLog_.clear();
  im = Shot("glyphview_tt_icon_quick.png");
  EXPECT_FALSE(icon());
  EXPECT_EQ(Inked(im, 4, 4, 16, 14), 0);
}

TEST_F(Painting, TheFillRule) {
  struct Case {
    const char* name;
    int smoothOption;
    int antiAliasingOff;
    uint32 flags;
    const char* fill;
  };
  // Smooth filling needs the option on and anti-aliasing not switched off. The 0x200 bit changes
  // black to grey and leaves the smoothness alone.
  const Case cases[] = {
      {"smooth outline", 1, 0, 0, "fill smooth black"},
      {"plain outline", 0, 0, 0, "fill black"},
      {"anti-aliasing off", 1, 1, 0, "fill black"},
      {"grey fill bit", 1, 0, 0x200, "fill smooth grey"},
      {"grey fill bit, plain", 0, 0, 0x200, "fill grey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_options->EditSmoothOutline = c.smoothOption;
    g_options->antiAliasingOff = c.antiAliasingOff;
    view_->view.flags = VIEWXFORM::kPreviewFill | c.flags;
    toolLog_.clear();
    Shot("glyphview_fill_rule.png");
    EXPECT_EQ(FillLayer(), c.fill);
    // The option is an int and the rule a bool, hence the comparison with 0.
    EXPECT_EQ(RView()->rules.antiAliasingOff, c.antiAliasingOff != 0);
    EXPECT_TRUE(RView()->rules.iconForTrueTypeData);
    EXPECT_TRUE(RView()->rules.smoothFillWhenSmoothOutline);
  }
  g_options->antiAliasingOff = 0;
}

TEST_F(Painting, LayerFlagsDecideWhatShows) {
  view_->view.flags = VIEWXFORM::kPreviewFill | VIEWXFORM::kShowGrid | VIEWXFORM::kShowNodes;
  // With a step of 100, the sample point at (0, 50) lies on the vertical line x = 0 but between
  // two horizontal ones. The inside point (350, 450) touches no grid line, so it shows the fill
  // alone.
  view_->view.gridX = view_->view.gridY = 100;
  QImage im = Shot("glyphview_fill_grid.png");
  const QPoint in = Inside();
  EXPECT_LT(Gray(im, in.x(), in.y()), 40);  // master weight 1.0: black
  // A grid line at x = 0 lies outside the glyph.
  const int gx = view_->map->ToScreenX(0);
  const int gy = view_->map->ToScreenY(50);
  EXPECT_LT(Gray(im, gx, gy), 250);
  // The hide-outline bit makes the fill light grey.
  view_->view.flags |= VIEWXFORM::kHideOutline;
  im = Shot("glyphview_fill_grey.png");
  // Between 150 and 230 means light grey: clearly not the black from before, and not the white of
  // an unfilled view either.
  EXPECT_GT(Gray(im, in.x(), in.y()), 150);
  EXPECT_LT(Gray(im, in.x(), in.y()), 230);
  // Without the fill and grid flags their pixels go.
  view_->view.flags = VIEWXFORM::kShowNodes;
  im = Shot("glyphview_no_fill.png");
  EXPECT_EQ(Gray(im, in.x(), in.y()), 255);
  EXPECT_EQ(Gray(im, gx, gy), 255);
  // Hide everything: only the frame line is left.
  view_->view.flags = VIEWXFORM::kPaintNothing | VIEWXFORM::kPreviewFill | VIEWXFORM::kShowGrid;
  im = Shot("glyphview_nothing.png");
  // The scan starts at row and column 1 because the frame line occupies row 0 and column 0.
  int dark = 0;
  for (int y = 1; y < im.height(); y++)
    for (int x = 1; x < im.width(); x++) dark += Gray(im, x, y) < 255;
  EXPECT_EQ(dark, 0);
}

TEST_F(Painting, TheNoteIconIsLeftOutWhilePaintingQuickly) {
  view_->view.flags = 0;
  GLYPH* g = Glyph(0);
  QImage im = Shot("glyphview_no_note.png");
  EXPECT_EQ(Inked(im, 388, 3, 399, 14), 0);
  g->SetNote("a note");
  im = Shot("glyphview_note.png");
  EXPECT_GT(Inked(im, 388, 3, 399, 14), 0);
  view_->view.flags |= CEditWnd::kQuickPaint;
  im = Shot("glyphview_note_quick.png");
  EXPECT_EQ(Inked(im, 388, 3, 399, 14), 0);
}

TEST_F(Painting, BlendedViewFillsLightGreyWithinTheWeights) {
  // A glyph of two masters shown as a blend.
  GLYPH* g = new GLYPH(2);
  g->SetGlyphName("AA");
  viewtest::Square(g, 100, 100, 600, 700);
  const int index = fonttest::Put(*font_, g);
  ShowGlyph(index);
  view_->weights.Init(2);
  view_->weights.x[0] = view_->weights.y[0] = 0.5;
  view_->weights.x[1] = view_->weights.y[1] = 0.5;
  // -1 stands for the blend of the masters instead of a single one; at weights 0.5 and 0.5 it
  // fills grey.
  view_->view.master = -1;
  view_->view.flags = VIEWXFORM::kPreviewFill;
  toolLog_.clear();
  const QImage im = Shot("glyphview_blend.png");
  const QPoint in = Inside();
  EXPECT_GT(Gray(im, in.x(), in.y()), 150);
  EXPECT_LT(Gray(im, in.x(), in.y()), 230);
  const bool smooth = g_options->EditSmoothOutline != 0;
  EXPECT_EQ(FillLayer(), smooth ? "fill smooth grey" : "fill grey");
  // A master of weight 1.0 fills black, one the weights do not reach grey.
  struct Case {
    int master;
    double w0, w1;
    bool black;
  };
  // Master 1 at weights 0 and 1 is black, at 0.5 and 0.5 grey; master 0 at 1 and 0 is black again.
  // What counts is the weight of the master shown.
  for (Case c : {Case{1, 0.0, 1.0, true}, Case{1, 0.5, 0.5, false}, Case{0, 1.0, 0.0, true}}) {
    SCOPED_TRACE(c.master);
    view_->view.master = c.master;
    view_->weights.x[0] = view_->weights.y[0] = c.w0;
    view_->weights.x[1] = view_->weights.y[1] = c.w1;
    toolLog_.clear();
    Shot("glyphview_blend.png");
    EXPECT_EQ(FillLayer().find("black") != std::string::npos, c.black);
  }
  // With one entry, master 1 has no weight of its own. The fill must then come out grey, as for a
  // master that is not fully reached.
  view_->weights.count = 1;  // the view's master beyond the weights' entries
  view_->view.master = 1;
  toolLog_.clear();
  Shot("glyphview_blend.png");
  EXPECT_NE(FillLayer().find("grey"), std::string::npos);
}

TEST_F(Painting, PreviewKeyShowsOnlyTheBlackSmoothFill) {
  // The flags leave out the preview fill on purpose: the black shape below comes from the held
  // key, not from the view's settings.
  view_->view.flags = VIEWXFORM::kShowGrid | VIEWXFORM::kShowNodes | VIEWXFORM::kShowMetrics;
  PushRecTool();
  QTest::keyPress(view_, Qt::Key_QuoteLeft);
  EXPECT_EQ(view_->preview, 1);
  toolLog_.clear();
  QImage im = Shot("glyphview_preview.png");
  EXPECT_TRUE(toolLog_.empty());  // neither layers nor tools
  const QPoint in = Inside();
  EXPECT_LT(Gray(im, in.x(), in.y()), 40);
  const int gx = view_->map->ToScreenX(0), gy = view_->map->ToScreenY(50);
  EXPECT_EQ(Gray(im, gx, gy), 255);  // no grid
  // Clicks reach no tool meanwhile.
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_TRUE(Ops().empty());
  QTest::keyRelease(view_, Qt::Key_QuoteLeft);
  EXPECT_EQ(view_->preview, 0);
  im = Shot("glyphview_after_preview.png");
  // The grid line is back, so the preview hides the layers without altering the view's flags.
  EXPECT_LT(Gray(im, gx, gy), 250);
}

// ---- anchor names in place ----

class AnchorEdit : public EditWnd {
 protected:
  // The base SetUp comes first because the glyph has to exist. InitAnchor gives the anchor its
  // defaults before position and name are filled in.
  void SetUp() override {
    EditWnd::SetUp();
    GLYPH* g = Glyph(0);
    g->anchors = std::make_unique<ANCHORDATA>();
    OTANCHOR a;
    ANCHORDATA::InitAnchor(&a);
    a.x.value = 300;
    a.y.value = 400;
    std::strcpy(a.name, "top");
    g->anchors->anchors.push_back(a);
  }
  // Points into the anchor itself, so it shows the stored name at the time of the call, whichever
  // glyph is on view.
  const char* Name() { return Glyph(0)->anchors->anchors[0].name; }
};

TEST_F(AnchorEdit, EnterStoresAtMost63CharactersUndoably) {
  view_->BeginAnchorNameEdit(0);
  CPlaceEdit* edit = view_->placeEdit;
  ASSERT_TRUE(edit->isVisible());
  IPOINT p;
  view_->view.MapPointInt(&p, 300, 400);
  // The field opens 5 pixels to the right of the anchor and 4 below it, converted from view to
  // widget coordinates.
  EXPECT_EQ(edit->geometry().topLeft(), view_->WidgetRect(QRect(p.x + 5, p.y + 4, 1, 1)).topLeft());
  EXPECT_EQ(edit->text, QString("top"));
  std::string nameAtChanging;
  main_->hook = [&](uint32_t id, WParam, LParam) {
    // Copies the name while the change is being announced; it must still be the old one, or undo
    // would save the new name.
    if (id == UM_GLYPHCHANGING) nameAtChanging = Name();
  };
  Clear();
  // 80 characters typed, 63 kept; the rest is cut off without refusing the name.
  const QString longName(80, QChar('n'));
  edit->setText(longName);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(std::string(Name()), std::string(63, 'n'));
  const auto ids = main_->Ids();
  ASSERT_FALSE(main_->Of(UM_GLYPHCHANGING).empty());
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].w, 0u);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].l, UNDOKIND_OUTLINE);
  EXPECT_EQ(nameAtChanging, "top");
  ASSERT_EQ(main_->Of(UM_GLYPHCHANGED).size(), 1u);
  EXPECT_FALSE(edit->isVisible());
  // -1 means that no anchor is being named. The field is hidden rather than destroyed, which is
  // why the same pointer serves again below.
  EXPECT_EQ(view_->anchorIndex, -1);
  // The same name again: nothing to undo.
  view_->BeginAnchorNameEdit(0);
  Clear();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(main_->Of(UM_GLYPHCHANGING).empty());
}

TEST_F(AnchorEdit, NothingIsStoredWhenTheGlyphChangedMeanwhile) {
  view_->BeginAnchorNameEdit(0);
  view_->placeEdit->setText("bottom");
  // The field was opened for glyph 0. Ending the edit with glyph 1 on view has to drop the text
  // instead of storing it under the same index.
  ShowGlyph(1);
  view_->EndAnchorNameEdit();
  EXPECT_STREQ(Name(), "top");
  // A bad index opens nothing.
  ShowGlyph(0);
  // The glyph has one anchor, so 5 is out of range and must leave the index at -1.
  view_->BeginAnchorNameEdit(5);
  EXPECT_EQ(view_->anchorIndex, -1);
}

// ---- the background picture on the clipboard ----

TEST_F(EditWnd, CopyThenPastePictureGivesTheSameBitsFittedToTheGlyph) {
  GLYPH* a = Glyph(0);
  // 21 is not a multiple of 8, so each row ends in a partly used byte. The pattern shifts by one
  // pixel per row, which would reveal rows that are flipped or displaced.
  a->image.Create(21, 9);
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 21; x++)
      if ((x + y) % 3 == 0) a->image.SetBit(x, y, false);
  EXPECT_EQ(view_->CopyPicture(), 1);
  ShowGlyph(1);
  Clear();
  EXPECT_EQ(view_->PastePicture(true), 1);
  const IMAGE& b = Glyph(1)->image;
  ASSERT_EQ(b.width, 21);
  ASSERT_EQ(b.height, 9);
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 21; x++) EXPECT_EQ(b.IsBackground(x, y), a->image.IsBackground(x, y));
  // One announcement for the whole paste, so a single undo takes it back.
  ASSERT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 1u);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].l, UNDOKIND_OUTLINE);
  // Fitted: the picture sits at the outline box's lower left corner and
  // fills its width (the narrower fit of this wide picture) inside the box.
  SRECT bounds;
  Glyph(1)->GetBoundingRect(&bounds, 0);
  const SRECT& placed = Glyph(1)->imageRect;
  EXPECT_EQ(placed.xmin, bounds.xmin);
  EXPECT_EQ(placed.ymin, bounds.ymin);
  EXPECT_LE(placed.xmax, bounds.xmax);
  EXPECT_GT(placed.xmax, bounds.xmin + 400);
  EXPECT_LT(placed.ymax, bounds.ymax);
  // Preconditions.
  view_->SetFontAndGlyph(font_.get(), -1);
  EXPECT_EQ(view_->CopyPicture(), 0);
  EXPECT_EQ(view_->PastePicture(false), 0);
  ShowGlyph(2);  // no picture
  EXPECT_EQ(view_->CopyPicture(), 0);
  // The picture copied above could still be on the clipboard, so an empty one takes its place.
  // Glyph 2 is on view, which leaves the missing picture as the reason for the 0.
  ScopedEngineHooks clipboard(sysclipboard::Hooks());
  clipboard->backend = sysclipboard::NewMemoryClipboard();
  EXPECT_EQ(view_->PastePicture(false), 0);
}

TEST_F(EditWnd, AColourPictureArrivesAsOneBitPerPixel) {
  ScopedEngineHooks clipboard(sysclipboard::Hooks());
  // Goes through Qt's real clipboard, so the picture is converted on the way in and on the way
  // out.
  clipboard->backend = MakeQtClipboardBackend();
  QImage colour(4, 2, QImage::Format_RGB32);
  // A new QImage has undefined contents; the pixels not set below have to be white.
  colour.fill(Qt::white);
  colour.setPixel(0, 0, qRgb(255, 0, 0));
  colour.setPixel(3, 1, qRgb(10, 200, 30));
  // Almost white, yet it must count as ink: pure white alone becomes background, there is no
  // brightness threshold halfway.
  colour.setPixel(1, 1, qRgb(254, 255, 255));
  QGuiApplication::clipboard()->setImage(colour);
  ASSERT_EQ(view_->PastePicture(false), 1);
  const IMAGE& im = Glyph(0)->image;
  ASSERT_EQ(im.width, 4);
  ASSERT_EQ(im.height, 2);
  EXPECT_FALSE(im.IsBackground(0, 0));
  EXPECT_FALSE(im.IsBackground(3, 1));
  EXPECT_FALSE(im.IsBackground(1, 1));
  EXPECT_TRUE(im.IsBackground(1, 0));
  EXPECT_TRUE(im.IsBackground(2, 1));
  // And back out through the system clipboard as a one-bit image.
  EXPECT_EQ(view_->CopyPicture(), 1);
  const QImage out = QGuiApplication::clipboard()->image();
  EXPECT_EQ(out.size(), QSize(4, 2));
  // The red pixel of the colour picture would give a grey of 87. The 0 shows that the clipboard
  // now holds the copied one-bit picture and not the one put there at the start.
  EXPECT_EQ(qGray(out.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(out.pixel(1, 0)), 255);
}

}  // namespace
