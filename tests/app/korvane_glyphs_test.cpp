// The application object's glyph, selection and glyph-window methods in the
// real main window on DejaVu Sans, with its font window and a glyph window:
// scripts run as program texts select cells the chart then shows, walk the
// selection, record undo steps the glyph window's Undo takes back, open
// glyph windows, map, hit-test, repaint and draw into the glyph view.
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "actions/action.h"
#include "app/outputbar.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/editwnd.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "model/undostore.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "support/main_value.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "ui/docwindows.h"

namespace {

// The nodes of master 0 as points, in order.
std::vector<std::pair<int, int>> Points(const GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < g->count; i++) {
    const NODE* n = g->GetNode(i);
    for (int j = 0; j < n->PointCount(); j++) out.emplace_back(n->Point(j, 0, g->masters).x, n->Point(j, 0, g->masters).y);
  }
  return out;
}

class KorvaneGlyphsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(frame->ScriptingAvailable());
    chartWindow = Open(sysfiles::kDejaVuSans);
    ASSERT_TRUE(chartWindow);
    font = g_fontList.CurrentFont();
    ASSERT_TRUE(font);
  }
  // Runs a program text in __main__, as the editor runs its scripts.
  // pump: the events it left are handled afterwards (its repaints too).
  void Run(const std::string& text, bool pump = true) {
    ASSERT_TRUE(RunProgramText("from KV import *\n" + text));
    if (pump) QApplication::processEvents();
  }
  std::string Value(const char* name) { return MainValue(name); }
  int GlyphOf(const char* name) {
    int32 g = -1;
    font->FindGlyph(name, &g, true);
    return g;
  }
  QWidget* OpenGlyph(const char* name) {
    QWidget* w = frame->OpenGlyphWindow(GlyphOf(name), g_fontList.current);
    QApplication::processEvents();
    return w;
  }
  static CEditWnd* ViewOf(QWidget* doc) {
    auto* state = dynamic_cast<CGlyphWindowState*>(doc);
    return state ? dynamic_cast<CEditWnd*>(state->View()) : nullptr;
  }
  static QMdiSubWindow* SubOf(QWidget* w) {
    for (; w; w = w->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
  }
  void Activate(QWidget* doc) {
    QMdiSubWindow* sub = SubOf(doc);
    ASSERT_TRUE(sub);
    sub->mdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveDocument(), doc);
  }
  QString Output() const { return frame->OutputPanel()->Edit()->toPlainText(); }
  // The script's RuntimeError text for a call, or "" when it raised none.
  std::string ErrorOf(const std::string& call) {
    Run("try:\n  " + call + "\n  err = ''\nexcept RuntimeError as e:\n  err = str(e)\n");
    return Value("err");
  }
  // What waits for the view's paint inside its client area.
  static QRegion Waiting(CEditWnd* view) { return view->InvalidRegion().intersected(view->rect()); }
  CFontChart* Chart() const { return chartWindow->chart; }
  void SelectCells(std::initializer_list<const char*> names) {
    Chart()->ClearSelection();
    for (const char* n : names) Chart()->SetSelected(font->FindCellOfGlyph(GlyphOf(n)), true);
  }

  FCHART* chartWindow = nullptr;
  FONT* font = nullptr;
};

TEST_F(KorvaneGlyphsTest, ForSelectedWalksTheSelectionAndStopsOnAnIntegerOtherThanOne) {
  SelectCells({"A", "B", "C", "D"});
  Chart()->current = font->FindCellOfGlyph(GlyphOf("B"));
  Run("seen = []\n"
      "def stop(f, g, i):\n  seen.append((g.name, i, f.family_name))\n  return 0\n"
      "kv.ForSelected(stop)\nfirst = seen\n"
      "seen = []\n"
      "def each(f, g, i):\n  seen.append(g.name)\n"
      "kv.ForSelected(each)\nselected = sorted(seen)\n"
      "seen = []\n"
      "def true(f, g, i):\n  seen.append(g.name)\n  return True\n"
      "kv.ForSelected(true)\nwithTrue = len(seen)\n");
  const int a = GlyphOf("A");
  EXPECT_EQ(Value("first"), "[('A', " + std::to_string(a) + ", 'DejaVu Sans')]");
  EXPECT_EQ(Value("selected"), "['A', 'B', 'C', 'D']");
  EXPECT_EQ(Value("withTrue"), "4");  // True is no integer: the walk goes on
  // A function that raises: the error is printed and the walk goes on.
  Run("seen = []\n"
      "def bad(f, g, i):\n  seen.append(g.name)\n  raise ValueError('no ' + g.name)\n"
      "kv.ForSelected(bad)\nbad = len(seen)\n");
  EXPECT_EQ(Value("bad"), "4");
  EXPECT_TRUE(Output().contains("ValueError: no C")) << Output().toStdString();
  // The current cell is visited with the selection.
  SelectCells({"C"});
  Run("seen = []\nkv.ForSelected(each)\nboth = seen\n");
  EXPECT_EQ(Value("both"), "['B', 'C']");
  // In a glyph window only its glyph, but every glyph with the flag.
  QWidget* glyphWindow = OpenGlyph("O");
  ASSERT_TRUE(glyphWindow);
  Activate(glyphWindow);
  Run("seen = []\nkv.ForSelected(each)\ninGlyph = seen\n"
      "seen = []\nkv.ForSelected(each, 2.5)\nallInGlyph = len(seen)\n");
  EXPECT_EQ(Value("inGlyph"), "['O']");
  int glyphs = 0;
  for (int i = 0; i < font->GlyphCount(); i++) glyphs += font->GetGlyph(i) ? 1 : 0;
  EXPECT_EQ(Value("allInGlyph"), std::to_string(glyphs));
  EXPECT_EQ(ErrorOf("kv.ForSelected(1)"),
            "Function(Font, Glyph, Index) is expected as argument:\n Korvane.ForSelected(Function)\n "
            "Korvane.ForSelected(Function)");
  EXPECT_EQ(ErrorOf("kv.ForSelected(each, 1, 2)"),
            "Incorrect # of args to:\n Font.ForSelected(String name)\n Font.ForSelected(Int unicode)");
}

TEST_F(KorvaneGlyphsTest, SelectUnselectAndSelectedInTheFontWindow) {
  Chart()->ClearSelection();
  const int b = GlyphOf("B"), o = GlyphOf("o"), e = GlyphOf("eacute");
  ASSERT_GE(e, 0);
  // The chart gives the glyphs without a Unicode value private codes from
  // U+E000 on; the last private code is nobody's.
  ASSERT_LT(font->GlyphByUnicode(0xF8FF), 0);
  Run("kv.Select('B')\nkv.Select(" + std::to_string(o) + ")\nkv.Select(Uni(0xE9), 7)\n"
      "kv.Select('missing')\nkv.Select(Uni(0xF8FF))\nkv.Select(-3)\n"
      "sel = (kv.Selected(" + std::to_string(b) + "), kv.Selected(" + std::to_string(o) + "), kv.Selected(" +
      std::to_string(e) + "), kv.Selected(" + std::to_string(GlyphOf("A")) + "), kv.count_selected)\n");
  EXPECT_EQ(Value("sel"), "(1, 1, 1, 0, 3)");
  EXPECT_TRUE(Chart()->IsSelected(font->FindCellOfGlyph(b)));
  EXPECT_TRUE(Chart()->IsSelected(font->FindCellOfGlyph(e)));
  EXPECT_EQ(Chart()->CountSelected(), 3);
  // A second argument of 0 unselects; a float is truncated first.
  Run("kv.Select('B', 0)\nkv.Select(Uni(0xE9), 0.5)\nleft = kv.Selected(" + std::to_string(o) + ")\n");
  EXPECT_FALSE(Chart()->IsSelected(font->FindCellOfGlyph(b)));
  EXPECT_FALSE(Chart()->IsSelected(font->FindCellOfGlyph(e)));
  EXPECT_EQ(Value("left"), "1");
  EXPECT_EQ(Chart()->CountSelected(), 1);
  Grab(chartWindow, "korvane-select");
  Run("kv.Unselect(1, 2)\n");
  EXPECT_FALSE(Chart()->HasSelection());
  // With a glyph window active the selection is not the script's.
  Run("kv.Select('B')\n");
  QWidget* glyphWindow = OpenGlyph("B");
  Activate(glyphWindow);
  Run("inGlyph = kv.Selected(" + std::to_string(b) + ")\nkv.Select('C')\nkv.Unselect()\n");
  EXPECT_EQ(Value("inGlyph"), "0");
  EXPECT_TRUE(Chart()->IsSelected(font->FindCellOfGlyph(b)));
  EXPECT_FALSE(Chart()->IsSelected(font->FindCellOfGlyph(GlyphOf("C"))));
  EXPECT_EQ(ErrorOf("kv.Select('A', 'on')"), "Incorrect type of second argument of: Korvane.Select(...)");
  EXPECT_EQ(ErrorOf("kv.Select([1])"), "Incorrect value type in a parameter: Korvane.Select(...)");
  EXPECT_EQ(ErrorOf("kv.Select()"), "Incorrect # of args to: Korvane.Select()");
}

TEST_F(KorvaneGlyphsTest, SetUndoThenAChangeIsTakenBackByTheGlyphWindowsUndo) {
  QWidget* glyphWindow = OpenGlyph("H");
  ASSERT_TRUE(glyphWindow);
  Activate(glyphWindow);
  const int h = GlyphOf("H");
  const auto before = Points(font->GetGlyph(h));
  ASSERT_FALSE(font->undo && font->undo->CanUndo(h));
  // TransformGlyph alone records nothing and tells no window.
  Run("kv.TransformGlyph(kv.glyph, TR_CODE_SHIFT, '7 0')\n");
  EXPECT_FALSE(font->undo && font->undo->CanUndo(h));
  Run("kv.TransformGlyph(kv.glyph, TR_CODE_SHIFT, '-7 0')\n");
  EXPECT_EQ(Points(font->GetGlyph(h)), before);
  font->modified = 0;
  Run("kv.SetUndo()\nkv.TransformGlyph(kv.glyph, TR_CODE_ROTATE, '30 0 0')\nkv.UpdateGlyph()\n");
  EXPECT_NE(Points(font->GetGlyph(h)), before);
  EXPECT_EQ(font->modified, 1);
  ASSERT_TRUE(font->undo && font->undo->CanUndo(h));
  Grab(ViewOf(glyphWindow), "korvane-setundo-rotated");
  // The user presses Ctrl+Z in the glyph window.
  QApplication::setActiveWindow(frame);
  ViewOf(glyphWindow)->setFocus();
  QTest::keyClick(ViewOf(glyphWindow), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  // The shortcut took the press: Ctrl would stay down for the next test's
  // start-up, which asks to reset the window places when it is held.
  QTest::keyRelease(ViewOf(glyphWindow), Qt::Key_Control);
  ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
  EXPECT_EQ(Points(font->GetGlyph(h)), before);
  // An index of a glyph the font lacks raises nothing.
  Run("kv.SetUndo(100000)\nkv.UpdateGlyph(100000)\nkv.SetUndo(" + std::to_string(GlyphOf("E")) + ")\n");
  EXPECT_TRUE(font->undo->CanUndo(GlyphOf("E")));
}

TEST_F(KorvaneGlyphsTest, TransformGlyphAppliesTheActionAsItsOwnApplyDoes) {
  struct Case {
    int type;
    const char* text;
  };
  const std::vector<Case> cases = {
      {kActionShift, "100 -40"},        {kActionScale, "1.5 0.75 0 1"}, {kActionRotate, "15 1 1"},
      {kActionSlant, "12 0"},           {kActionMirror, "1 1"},         {kActionReverseAll, ""},
      {kActionBold, "30"},              {kActionShadow, "10 40 -40"},   {kActionWidth, "700 1"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int g = GlyphOf(k++ % 2 ? "g" : "R");
    GLYPH expected(font->GetGlyph(g));
    std::unique_ptr<ACTION_BASE> action = CreateAction(c.type, nullptr);
    ASSERT_TRUE(action);
    action->ParseParameters(c.text);
    action->Apply(&expected, font, 0);
    Run("kv.TransformGlyph(kv.font[" + std::to_string(g) + "], " + std::to_string(c.type) + ", '" + c.text + "')\n");
    const GLYPH* got = font->GetGlyph(g);
    EXPECT_EQ(Points(got), Points(&expected));
    EXPECT_EQ(got->metrics[0].x, expected.metrics[0].x);
  }
  // kv.glyph of a font window is the chart's current glyph.
  const auto before = Points(font->GetGlyph(GlyphOf("R")));
  Chart()->current = font->FindCellOfGlyph(GlyphOf("R"));
  Run("kv.TransformGlyph(kv.glyph, 99, '1 2 3')\nkv.TransformGlyph(kv.glyph, -1, '')\n");
  EXPECT_EQ(Points(font->GetGlyph(GlyphOf("R"))), before);
  EXPECT_EQ(ErrorOf("kv.TransformGlyph(0, 0, 0)"), "Expecting string as third argument of: Korvane.TransformGlyph(...)");
}

TEST_F(KorvaneGlyphsTest, EditGlyphBringsTheFontsGlyphWindowForward) {
  QWidget* glyphWindow = OpenGlyph("H");
  ASSERT_TRUE(glyphWindow);
  Activate(chartWindow);
  const int o = GlyphOf("O");
  Run("kv.EditGlyph(" + std::to_string(o) + ")\n");
  EXPECT_EQ(frame->ActiveDocument(), glyphWindow);
  EXPECT_EQ(win::SendMessage(glyphWindow, UM_GETGLYPH, 0, 0), o);
  EXPECT_EQ(ViewOf(glyphWindow)->glyphIndex, o);
  int glyphWindows = 0;
  for (QMdiSubWindow* sub : SubOf(glyphWindow)->mdiArea()->subWindowList())
    glyphWindows += dynamic_cast<CGlyphWindowState*>(sub->widget()) ? 1 : 0;
  EXPECT_EQ(glyphWindows, 1);
  Grab(frame, "korvane-editglyph");
  // Without an argument: the current glyph, here the glyph window's own.
  Run("kv.iglyph = 'A'\nkv.EditGlyph()\nshown = kv.iglyph\n");
  EXPECT_EQ(Value("shown"), std::to_string(GlyphOf("A")));
}

TEST_F(KorvaneGlyphsTest, MappingHitTestAndRepaintOfTheGlyphView) {
  QWidget* glyphWindow = OpenGlyph("H");
  ASSERT_TRUE(glyphWindow);
  Activate(glyphWindow);
  CEditWnd* view = ViewOf(glyphWindow);
  ASSERT_TRUE(view && view->map);
  const SCREENMAP map = *view->map;
  // Glyph to view and back at the view's zoom, and within one unit at zoom 1.
  Run("p = kv.GlyphToScreen(Point(1137, 881))\nback = kv.ScreenToGlyph(p)\nscreen = (p.x, p.y)\n");
  EXPECT_EQ(Value("screen"), "(" + std::to_string(map.ToScreenX(1137)) + ", " + std::to_string(map.ToScreenY(881)) + ")");
  Run("kv.scale = Point(1.0, -1.0)\nkv.delta = Point(40, 1700)\n"
      "trip = [(q.x, q.y) for q in [kv.ScreenToGlyph(kv.GlyphToScreen(Point(x, y))) "
      "for x, y in [(201, 1493), (1137.9, 0), (-20, -300), (1339, 711)]]]\n"
      "kv.delta = Point(" + std::to_string(map.originX) + ", " + std::to_string(map.originY) + ")\n"
      "kv.scale = Point(" + std::to_string(map.scaleX) + ", " + std::to_string(map.scaleY) + ")\n");
  EXPECT_EQ(Value("trip"), "[(201, 1493), (1137, 0), (-20, -300), (1339, 711)]");
  *view->map = map;
  // The hit test on a node of "H" gives that node; far from the outline None.
  const GLYPH* glyph = font->GetGlyph(GlyphOf("H"));
  int node = -1;
  for (int i = 0; i < glyph->count && node < 0; i++)
    if (glyph->GetNode(i)->Point(0, 0, glyph->masters).x == 1137 && glyph->GetNode(i)->Point(0, 0, glyph->masters).y == 881) node = i;
  ASSERT_GE(node, 0);
  const IPOINT at = map.ToScreen(1137, 881);
  Run("hit = kv.HitContour(Point(" + std::to_string(at.x) + ", " + std::to_string(at.y + 2) + "))\n"
      "far = kv.HitContour(Point(3, 3))\n");
  EXPECT_EQ(Value("hit").rfind("(" + std::to_string(node) + ", ", 0), 0u) << Value("hit");
  EXPECT_EQ(Value("far"), "None");
  // The middle of the stem's left edge is a segment: a parameter inside (0, 1).
  const IPOINT mid = map.ToScreen(201, 746);
  Run("seg = kv.HitContour(Point(" + std::to_string(mid.x) + ", " + std::to_string(mid.y) + "))\n"
      "segment = seg is not None and 0.0 < seg[2] < 1.0\n");
  EXPECT_EQ(Value("segment"), "True") << Value("seg");
  // UpdateRect: the corners in either order mark the same area, 11 pixels wider.
  view->UpdateWindow();
  ASSERT_TRUE(Waiting(view).isEmpty());
  Run("kv.UpdateRect(Rect(Point(40, 50), Point(100, 120)))\n", false);
  const QRegion ordered = Waiting(view);
  EXPECT_EQ(ordered.boundingRect().topLeft(), QPoint(29, 39));
  view->UpdateWindow();
  Run("kv.UpdateRect(Rect(Point(100, 120), Point(40, 50)))\n", false);
  EXPECT_EQ(Waiting(view), ordered);
  // At once: nothing is left waiting.
  Run("kv.UpdateRect(Rect(Point(100, 50), Point(40, 120)), 1)\n", false);
  EXPECT_TRUE(Waiting(view).isEmpty());
  // In glyph coordinates: the box of the mapped corners.
  Run("kv.UpdateRect(Rect(Point(201, 0), Point(403, 1493)), 0, 1)\n", false);
  const IPOINT p = map.ToScreen(201, 1493), q = map.ToScreen(403, 0);
  EXPECT_EQ(Waiting(view).boundingRect().topLeft(), QPoint(p.x - 11, p.y - 11));
  EXPECT_GE(Waiting(view).boundingRect().bottom(), q.y + 10);
  view->UpdateWindow();
  // GetConvert: the view's mapping in a glyph window, (0, 0, 1.0, 1.0) in a font window.
  Run("c = Canvas()\nkv.GetConvert(c)\ninView = (c.delta.x, c.delta.y)\n"
      "same = (c.shift.x, c.shift.y) == (kv.scale.x, kv.scale.y)\n");
  EXPECT_EQ(Value("inView"), "(" + std::to_string(map.originX) + ", " + std::to_string(map.originY) + ")");
  EXPECT_EQ(Value("same"), "True");
  Activate(chartWindow);
  Run("c.delta = Point(5, 6)\nkv.GetConvert(c)\ninChart = (c.delta.x, c.delta.y, c.shift.x, c.shift.y)\n");
  EXPECT_EQ(Value("inChart"), "(0, 0, 1.0, 1.0)");
}

TEST_F(KorvaneGlyphsTest, GetCanvasDrawsIntoTheViewUntilTheViewGoesAway) {
  QWidget* glyphWindow = OpenGlyph("H");
  ASSERT_TRUE(glyphWindow);
  Activate(glyphWindow);
  CEditWnd* view = ViewOf(glyphWindow);
  view->UpdateWindow();
  // A red box over the crossbar, in glyph coordinates, and a blue diagonal.
  Run("c = kv.GetCanvas()\nkv.GetConvert(c)\n"
      "c.pen_color = RGB(255, 0, 0)\nc.brush_color = RGB(255, 0, 0)\n"
      "c.Rectangle(0, Rect(Point(500, 600), Point(1040, 1000)))\n"
      "c.pen_color = RGB(0, 0, 255)\nc.MoveTo(Point(0, 0))\nc.LineTo(Point(1500, 1500))\n");
  const QImage shown = Grab(view, "korvane-getcanvas");
  const IPOINT centre = view->map->ToScreen(770, 800);
  EXPECT_EQ(shown.pixel(centre.x, centre.y) & 0xFFFFFF, 0xFF0000u);
  const IPOINT onLine = view->map->ToScreen(200, 200);
  int blue = 0;
  for (int dx = -1; dx <= 1; dx++)
    for (int dy = -1; dy <= 1; dy++) blue += (shown.pixel(onLine.x + dx, onLine.y + dy) & 0xFFFFFF) == 0x0000FFu;
  EXPECT_GT(blue, 0);
  // The view repaints the area: the drawing goes, the glyph stays.
  Run("kv.UpdateRect(Rect(Point(0, 0), Point(2000, 2000)), 1, 1)\n");
  const QImage repainted = Grab(view, "korvane-getcanvas-repainted");
  EXPECT_NE(repainted.pixel(centre.x, centre.y) & 0xFFFFFF, 0xFF0000u);
  // A canvas kept after its glyph window closed has no device context.
  QPointer<QWidget> alive(view);
  SubOf(glyphWindow)->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  ASSERT_FALSE(alive);
  ASSERT_NE(frame->ActiveDocument(), glyphWindow);
  EXPECT_EQ(ErrorOf("c.LineTo(Point(1, 1))").rfind("Canvas is not initialized", 0), 0u);
  Run("c = None\n");
  // And none is made with a font window active.
  Activate(chartWindow);
  EXPECT_EQ(ErrorOf("kv.GetCanvas()"), "Current window is not Glyph window: Korvane.GetCanvas()");
}

TEST_F(KorvaneGlyphsTest, WindowErrorsWithAFontWindowActive) {
  Activate(chartWindow);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"kv.GlyphToScreen(Point(1, 2))", "Current window is not Glyph window: Korvane.GlyphToScreen(Point)"},
      {"kv.ScreenToGlyph(Point(1, 2))", "Current window is not Glyph window: Korvane.ScreenToGlyph()"},
      {"kv.HitContour(Point(1, 2))", "Current window is not Glyph window: Korvane.HitContour(Point)"},
      {"kv.UpdateRect(Rect())", "Current window is not Glyph window: Korvane.UpdateRect(Point)"},
      {"kv.GetCanvas(1)", "Current window is not Glyph window: Korvane.GetCanvas()"},
      {"kv.GetConvert(Canvas())", ""},
      {"kv.SetUndo('x')", "Number is expected in arg 1: Korvane.SetUndo(Int glyphindex)"},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(ErrorOf(call), text) << call;
}

}  // namespace
