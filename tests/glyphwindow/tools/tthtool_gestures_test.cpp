// The hinting tool's gestures and picture in a glyph window on DejaVu Sans
// "H": links, alignments, deltas and zone deltas made with the mouse and
// checked in the glyph's program; the context menus, the mode keys; the
// preview font's file and raster; the grid, delta arrows, stem names and
// the feedback drawn twice. Pictures in the build folder,
// test-pictures/tthgesture_*.png.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dialogs/vettoscandlg.h"
#include "glyphwindow/tools/hintreplacetool.h"
#include "outline/curveconv.h"
#include "render/ttpreview.h"
#include "tests/glyphwindow/tools/tthtool_fixture.h"
#include "tests/support/scoped_hooks.h"

namespace {

using namespace tthtest;
namespace fs = std::filesystem;

class TthGestures : public TthCommands {
 protected:
  void SetUp() override {
    TthCommands::SetUp();
    if (g_options) g_options->TTToolReverseShift = 0;
    // The whole H in view: 0.3 pixel per unit.
    Attach(w, glyphIndex, 0.25, 120, 150);
  }
  void TearDown() override {
    if (g_options) g_options->TTToolReverseShift = 0;
    TthCommands::TearDown();
  }
  // A hinting point in widget coordinates.
  QPoint P(int i) const {
    const IPOINT s = Tool()->PointOnScreen(i);
    const qreal r = view->devicePixelRatioF();
    return QPoint(int(s.x / r), int(s.y / r));
  }
  QPoint Widget(IPOINT s) const {
    const qreal r = view->devicePixelRatioF();
    return QPoint(int(s.x / r), int(s.y / r));
  }
  const std::vector<TTH_POINT>& Unhinted() const { return Tool() ? Tool()->interpreter.unhintedPoints : learnt_; }
  // The glyph's points at 12 ppem, for programs made before the tool starts.
  void Learn() {
    StartWith({});
    learnt_ = Tool()->interpreter.unhintedPoints;
    Command(ID_TOOL_OK);
  }
  std::vector<TTH_POINT> learnt_;
  // A bottom zone from `bottom` 15 units down and a top zone at the cap
  // height.
  void SetZones(int bottom) {
    MASTER_INFO& mi = font->masterSet.masters[0];
    const int blues[4] = {bottom - 15, bottom, 1493, 1508};
    for (int i = 0; i < 4; ++i) mi.blue_values[i] = blues[i];
    font->info.blue_values_num = 4;
  }
  // The outline point with the smallest or largest coordinate, the first
  // of equals.
  int Extreme(bool x, bool largest) const {
    int best = 0;
    for (size_t i = 0; i + 2 < Unhinted().size(); ++i) {
      const int32 v = x ? Unhinted()[i].x : Unhinted()[i].y;
      const int32 b = x ? Unhinted()[size_t(best)].x : Unhinted()[size_t(best)].y;
      if (largest ? v > b : v < b) best = int(i);
    }
    return best;
  }
  // The point at the other side of the stem from p: same y, the nearest x.
  int Across(int p) const {
    int best = -1;
    for (size_t i = 0; i + 2 < Unhinted().size(); ++i) {
      if (int(i) == p || Unhinted()[i].y != Unhinted()[size_t(p)].y) continue;
      if (best < 0 || std::abs(Unhinted()[i].x - Unhinted()[size_t(p)].x) <
                          std::abs(Unhinted()[size_t(best)].x - Unhinted()[size_t(p)].x))
        best = int(i);
    }
    return best;
  }
  void Horizontal(bool h) {
    Tool()->SetDirection(h ? 1 : 0);
    QApplication::processEvents();
  }
  void Mode(int id) { Command(id); }
  // One screen pixel of the raster in widget pixels.
  double PixelWidth() const { return Tool()->Factor() * std::fabs(view->map->scaleX) / view->devicePixelRatioF(); }
};

TEST_F(TthGestures, SingleLinkAlignsItsBaseUnlessCtrlAndMakesOneUndoStep) {
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
    StartWith({});
    Horizontal(true);
    Mode(ID_TTH_SINGLE);
    const int a = Extreme(true, false), b = Across(a);
    ASSERT_GE(b, 0);
    const size_t steps = Steps().size();
    if (ctrl) held.insert(VK_CONTROL);
    Press(P(a));
    MoveTo(P(a), P(b));
    Release(P(b));
    held.erase(VK_CONTROL);
    const std::vector<Cmd> now = Now();
    ASSERT_EQ(now.size(), ctrl ? 1u : 2u);
    if (!ctrl) EXPECT_EQ(now[0], (Cmd{kTthAlignH, {a, 0}}));
    const Cmd& link = now.back();
    EXPECT_EQ(link.type, kTthSingleLinkH);
    EXPECT_EQ(link.p[0], a);
    EXPECT_EQ(link.p[1], b);
    EXPECT_EQ(link.p[3], -1);  // no destination alignment
    EXPECT_EQ(Steps().size(), steps + 1);
    EXPECT_EQ(Steps().back(), 555);
    Command(ID_TOOL_OK);
    EXPECT_FALSE(Tool());
  }
}

TEST_F(TthGestures, ALinkThatReplacesImportedInstructionsSaysSoAndUndoGivesThemBack) {
  GLYPH* g = view->glyph;
  const TTGLYPHDATA* read = g->CurrentTTData();
  ASSERT_TRUE(read);
  ASSERT_FALSE(read->Instructions().empty());
  const std::vector<uint8> instructions = read->Instructions();
  std::string output;
  ScopedHooks hooks;
  hooks->main.writeOutput = [&output](const char* text) { output += text; };

  // Starting the tool and looking changes nothing and says nothing.
  Start();
  Horizontal(true);
  Mode(ID_TTH_SINGLE);
  EXPECT_TRUE(output.empty()) << output;
  ASSERT_TRUE(view->glyph->CurrentTTData());

  const int a = Extreme(true, false), b = Across(a);
  ASSERT_GE(b, 0);
  Press(P(a));
  MoveTo(P(a), P(b));
  Release(P(b));
  ASSERT_FALSE(Now().empty());
  EXPECT_FALSE(view->glyph->CurrentTTData());
  EXPECT_NE(output.find("Glyph \"H\": the TrueType instructions it was read with are replaced"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Undo brings them back"), std::string::npos);
  // Said once, for the edit that replaced them.
  const std::string said = output;
  Press(P(b));
  MoveTo(P(b), P(a));
  Release(P(a));
  EXPECT_EQ(output, said);

  // Undo, step by step, to before the first link.
  Command(ID_TOOL_OK);
  for (int i = 0; i < 6 && !view->glyph->CurrentTTData(); ++i) {
    w->OnCommand(ID_EDIT_UNDO);
    QApplication::processEvents();
  }
  const TTGLYPHDATA* back = view->glyph->CurrentTTData();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Instructions(), instructions);
  EXPECT_TRUE(ProgramOf(view->glyph).empty());
}

TEST_F(TthGestures, ALinkOntoItsOwnPointMakesNothingAndNoUndoStep) {
  StartWith({});
  Horizontal(true);
  Mode(ID_TTH_SINGLE);
  const int a = Extreme(true, false);
  const size_t steps = Steps().size();
  Press(P(a));
  MoveTo(P(a), P(a) + QPoint(2, 1));
  Release(P(a) + QPoint(1, 0));
  EXPECT_TRUE(Now().empty());
  EXPECT_EQ(Steps().size(), steps);
  // Nor does a press beside every point.
  Click(P(a) + QPoint(40, -40));
  EXPECT_EQ(Steps().size(), steps);
}

TEST_F(TthGestures, VerticalAlignmentTakesTheBottomZoneWithinTwoUnitsAndShiftAGridAlignment) {
  // A bottom zone whose upper edge lies 2 units below the baseline.
  SetZones(-2);
  StartWith({});
  Horizontal(false);
  Mode(ID_TTH_ALIGN);
  const int low = Extreme(false, false);
  Click(P(low));
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignBottom, {low, 0}}}));
  // With Shift the same point is aligned to the grid, in the same place.
  held.insert(VK_SHIFT);
  Click(P(low));
  held.erase(VK_SHIFT);
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignV, {low, 0}}}));
}

TEST_F(TthGestures, AligningAnAlignedPointReplacesTheCommandAtItsPlace) {
  const int a = 0, b = 3;
  StartWith({{kTthAlignH, {a, 0}}, {kTthAlignH, {b, 0}}, {kTthAlignV, {a, 0}}});
  Horizontal(true);
  Mode(ID_TTH_ALIGN);
  Tool()->alignmentKind = 3;
  Click(P(a));
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignH, {a, 3}}, {kTthAlignH, {b, 0}}, {kTthAlignV, {a, 0}}}));
}

TEST_F(TthGestures, DeltaClicksAndDragsInEighthsOfAPixel) {
  StartWith({});
  Horizontal(true);
  Mode(ID_TTH_MID_DELTA);
  ASSERT_EQ(Tool()->Ppem(), 12);
  const int p = Extreme(true, false);
  // A drag of two pixels is a click: the delta picker's value.
  Tool()->options->Delta()->SetValue(3);
  Drag(P(p), P(p) + QPoint(2, 0));
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthMiddleDeltaH, {p, 3, 12, 12}}}));
  // To the right by one pixel's width and more: 8, the limit.
  const int pixel = int(std::ceil(PixelWidth()));
  ASSERT_GT(pixel, 4);
  Drag(P(p), P(p) + QPoint(pixel + 10, 0), Qt::LeftButton, 6);
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthMiddleDeltaH, {p, 8, 12, 12}}}));
  EXPECT_EQ(Tool()->options->Delta()->Value(), 8);
  // Half a pixel up, in the vertical direction with Shift: the horizontal
  // part is constrained away, which removes the point's horizontal delta.
  Horizontal(false);
  held.insert(VK_SHIFT);
  Drag(P(p), P(p) + QPoint(pixel / 2 + 3, -pixel / 2), Qt::LeftButton, 6);
  held.erase(VK_SHIFT);
  std::vector<Cmd> now = Now();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].type, kTthMiddleDeltaV);
  EXPECT_EQ(now[0].p[0], p);
  EXPECT_NEAR(now[0].p[1], 4, 1);
  // "TTToolReverseShift": without Shift the drag is constrained.
  g_options->TTToolReverseShift = 1;
  Horizontal(true);
  Drag(P(p), P(p) + QPoint(pixel / 4, -pixel), Qt::LeftButton, 6);
  now = Now();
  bool vertical = false, horizontal = false;
  for (const Cmd& c : now) {
    vertical = vertical || c.type == kTthMiddleDeltaV;
    horizontal = horizontal || (c.type == kTthMiddleDeltaH && c.p[1] == 2);
  }
  EXPECT_FALSE(vertical) << "the vertical part was constrained away";
  EXPECT_TRUE(horizontal);
}

TEST_F(TthGestures, CtrlRightClickOnADeltaRemovesItsValuesInTheRangeOnly) {
  const int p = 0;
  StartWith({{kTthAlignH, {p, 0}}, {kTthMiddleDeltaH, {p, 3, 10, 14}}});
  Horizontal(true);
  ASSERT_EQ(Tool()->options->deltaFrom, 12);
  const int at = 1;
  const IPOINT anchor = Tool()->CommandAnchor(Tool()->interpreter.At(at));
  const size_t steps = Steps().size();
  held.insert(VK_CONTROL);
  Press(Widget(anchor), Qt::RightButton);
  Release(Widget(anchor), Qt::RightButton);
  held.erase(VK_CONTROL);
  std::vector<Cmd> now = Now();
  std::sort(now.begin(), now.end(), [](const Cmd& x, const Cmd& y) { return x.type != y.type ? x.type < y.type : x.p < y.p; });
  EXPECT_EQ(now, (std::vector<Cmd>{{kTthAlignH, {p, 0}},
                                   {kTthMiddleDeltaH, {p, 3, 10, 11}},
                                   {kTthMiddleDeltaH, {p, 3, 13, 14}}}));
  EXPECT_EQ(Steps().size(), steps + 1);
}

TEST_F(TthGestures, ProblemMarkersOfTheOtherDirectionNeitherShowNorAnswer) {
  // A link from a point nothing moves: a problem of the horizontal
  // direction.
  Learn();
  const int a = 0, b = Across(0) >= 0 ? Across(0) : 1;
  StartWith({{kTthSingleLinkH, {a, b, -1, -1}}});
  ASSERT_FALSE(Tool()->interpreter.problems.empty());
  const TTH_PROBLEM pr = Tool()->interpreter.problems[0];
  EXPECT_EQ(pr.direction, 1);
  const IPOINT anchor = Tool()->CommandAnchor(Tool()->interpreter.At(pr.command));
  const QPoint marker = Widget(IPOINT(anchor.x + 4, anchor.y + 4));
  Horizontal(false);
  EXPECT_LT(Tool()->HitProblem(anchor.x + 4, anchor.y + 4), 0);
  bool opened = false;
  Click(marker);
  Horizontal(true);
  WhenModal([&](QWidget* box) {
    opened = dynamic_cast<CVettoscanDlg*>(box) != nullptr;
    if (opened) EXPECT_EQ(box->windowTitle().toStdString(), "TrueType Problem");
    box->close();
  });
  Click(marker);
  EXPECT_TRUE(opened);
}

TEST_F(TthGestures, TabCyclesTheSixModesAndShiftTabGoesBack) {
  StartWith({});
  const std::vector<int> order = {ID_TTH_ALIGN,       ID_TTH_SINGLE,    ID_TTH_DOUBLE,     ID_TTH_INTERPOLATE,
                                  ID_TTH_MID_DELTA, ID_TTH_FINAL_DELTA, ID_TTH_ALIGN};
  view->setFocus();
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(Tool()->mode, order[i]) << i;
  }
  held.insert(VK_SHIFT);
  QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
  held.erase(VK_SHIFT);
  EXPECT_EQ(Tool()->mode, ID_TTH_FINAL_DELTA);
  Command(ID_TTH_BITMAP);
  EXPECT_EQ(Tool()->mode, ID_TTH_BITMAP);
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(Tool()->mode, ID_TTH_ALIGN);
}

TEST_F(TthGestures, TheLinksMenuListsTheStemsWithTheLinksStemChecked) {
  font->ttinfo.vstem_data.Clear();
  for (int width : {180, 200}) {
    TTINFO_STEMRECORD s(width, font->info.upm);
    font->ttinfo.vstem_data.Append(&s, 1);
  }
  std::strcpy(font->ttinfo.vstem_data.items[1].name, "Stem B");
  Learn();
  const int a = Extreme(true, false);
  StartWith({{kTthAlignH, {a, 0}}, {kTthSingleLinkH, {a, Across(a), 1, -1}}});
  Horizontal(true);
  const IPOINT anchor = Tool()->CommandAnchor(Tool()->interpreter.At(1));
  Press(Widget(anchor), Qt::RightButton);
  Release(Widget(anchor), Qt::RightButton);
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  QMenu* distance = nullptr;
  for (QAction* act : menu->actions())
    if (act->menu() && act->text() == "Distance alignment") distance = act->menu();
  ASSERT_TRUE(distance);
  QStringList texts;
  QString checked;
  CommandRegistry::Instance().UpdateActions(distance->actions(), w);
  for (QAction* act : distance->actions()) {
    texts << act->text();
    if (act->isChecked()) checked = act->text();
  }
  EXPECT_EQ(texts.join("|").toStdString(), "Do not link to stem|X: 180|Stem B");
  EXPECT_EQ(checked.toStdString(), "Stem B");
  Grab(SubOf(w), "tthgesture_linkmenu");
  menu->close();
}

TEST_F(TthGestures, AZoneDragWritesTheZoneDeltaOverTheRangeAndMarksTheFontModified) {
  SetZones(0);
  StartWith({});
  Horizontal(false);
  ASSERT_GT(Tool()->ZoneCount(), 0);
  const int z = Tool()->ZoneCount() - 1;
  IPOINT s;
  view->view.MapPointInt(&s, 0, Tool()->ZonePosition(z));
  const QPoint marker = Widget(IPOINT(Tool()->ZoneMarkerX(z), s.y));
  Tool()->options->deltaFrom = 11;
  Tool()->options->deltaTo = 13;
  font->modified = 0;
  const size_t steps = Steps().size();
  // Three quarters of a pixel up: 6 eighths.
  const int up = int(std::lround(PixelWidth() * 0.75));
  Drag(marker, marker - QPoint(0, up), Qt::LeftButton, 5);
  for (int ppem = 10; ppem <= 14; ++ppem) {
    const int at = font->ttinfo.FindZoneDelta(z, ppem);
    if (ppem < 11 || ppem > 13) {
      EXPECT_LT(at, 0) << ppem;
      continue;
    }
    ASSERT_GE(at, 0) << ppem;
    EXPECT_EQ(font->ttinfo.zoneDeltas.items[at].shift, 6) << ppem;
  }
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(Steps().size(), steps);
  // Ctrl and a right click on the marker removes the delta at the ppem.
  held.insert(VK_CONTROL);
  Press(marker, Qt::RightButton);
  Release(marker, Qt::RightButton);
  held.erase(VK_CONTROL);
  EXPECT_LT(font->ttinfo.FindZoneDelta(z, 12), 0);
  EXPECT_GE(font->ttinfo.FindZoneDelta(z, 11), 0);
}

// ---------------------------------------------------------------------------
// The preview font

TEST_F(TthGestures, ThePreviewFontGoesWithTheToolAndGeneratedBitmapsKeepAMargin) {
  StartWith({});
  ASSERT_TRUE(Tool()->PreviewInstalled());
  const std::string file = Tool()->PreviewFontFile();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(Tool()->previewFaceName.rfind("KV3~TT~kv", 0), 0u);
  EXPECT_TRUE(Tool()->preview->View()->face);
  // The raster comes from the face: the points are FreeType's, on whole
  // pixels in x for the H's vertical edges.
  ASSERT_TRUE(Tool()->raster.data);
  const IMAGE& raster = Tool()->raster;
  const IRECT box = Tool()->rasterBox;
  // A size change reuses the face.
  FT_Face face = Tool()->preview->View()->face;
  Command(ID_TTH_PPM_UP);
  EXPECT_EQ(Tool()->preview->View()->face, face);
  Command(ID_TTH_PPM_DOWN);
  // Generate bitmap: the raster with a clear pixel around it, twice at the
  // same size gives one entry.
  for (int i = 0; i < 2; ++i) Command(ID_TTH_GENERATE_BITMAP);
  GLYPH* g = view->glyph;
  int entries = 0;
  for (const IMAGESLOT& s : g->bitmaps) entries += s.size == 12;
  EXPECT_EQ(entries, 1);
  const IMAGESLOT& slot = g->bitmaps[size_t(g->FindBitmap(12))];
  ASSERT_TRUE(slot.image);
  EXPECT_EQ(slot.image->width, raster.width + 2);
  EXPECT_EQ(slot.image->height, raster.height + 2);
  EXPECT_EQ(slot.a, box.xmin / 64 - 1);
  EXPECT_EQ(slot.b, box.ymin / 64 - 1);
  EXPECT_EQ(slot.c, Tool()->interpreter.points.back().x / 64);
  for (int y = 0; y < slot.image->height; ++y)
    for (int x = 0; x < slot.image->width; ++x) {
      const bool inside = x > 0 && y > 0 && x <= raster.width && y <= raster.height;
      EXPECT_EQ(slot.image->IsBackground(x, y), inside ? raster.IsBackground(x - 1, y - 1) : true) << x << "," << y;
    }
  Command(ID_TOOL_OK);
  EXPECT_FALSE(Tool());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TthGestures, WithoutAPreviewFontTheInterpretersRasterAndPointsAreShown) {
  // No private folder can be made under a temporary folder that is a file.
  const std::string blocker = std::string(KORVANE_BUILD_DIR) + "/tth-not-a-folder";
  { std::ofstream(blocker) << "x"; }
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", (blocker + "/sub").c_str(), 1);
  StartWith({});
  if (before) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  fs::remove(blocker);
  EXPECT_FALSE(Tool()->PreviewInstalled());
  EXPECT_FALSE(Tool()->preview->View()->face);
  ASSERT_TRUE(Tool()->raster.data);
  EXPECT_GT(Tool()->raster.width, 0);
  // The grid-fitted points are the interpreter's (unhinted at the ppem).
  EXPECT_EQ(Tool()->interpreter.points.size(), Tool()->interpreter.unhintedPoints.size());
  ExpectClean("without a preview font", "tthgesture_nopreview");
}

// ---------------------------------------------------------------------------
// The picture

TEST_F(TthGestures, TheGridShowsFromFiveScreenPixelsAPixel) {
  StartWith({});
  Tool()->resultingImage = 0;
  Tool()->hintedOutline = 0;
  for (int pixels : {4, 5}) {
    SCOPED_TRACE(pixels);
    const double scale = pixels / Tool()->Factor();
    Attach(w, glyphIndex, scale / view->devicePixelRatioF(), 120, 120);
    Tool()->gridLines = 1;
    view->Invalidate();
    const QImage with = view->grab().toImage();
    Tool()->gridLines = 0;
    view->Invalidate();
    const QImage without = view->grab().toImage();
    EXPECT_EQ(with != without, pixels == 5);
  }
}

TEST_F(TthGestures, DeltaArrowsAtTheirSizesStemNamesWhenFarApartAndFeedbackErasesItself) {
  font->ttinfo.vstem_data.Clear();
  TTINFO_STEMRECORD s(180, font->info.upm);
  std::strcpy(s.name, "Main");
  font->ttinfo.vstem_data.Append(&s, 1);
  SetZones(0);
  Learn();
  const int a = Extreme(false, false), b = Across(a);
  StartWith({{kTthAlignH, {a, 0}}, {kTthSingleLinkH, {a, b, 0, -1}}, {kTthMiddleDeltaH, {a, 8, 12, 12}}});
  Horizontal(true);
  Tool()->resultingImage = 0;
  auto count = [&](QRgb colour) {
    const QImage img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  const QRgb grey210 = qRgb(210, 210, 210);
  // Far apart on the screen: the stem's name on its grey.
  view->Invalidate();
  const int far = count(grey210);
  EXPECT_GT(far, 20);
  Grab(SubOf(w), "tthgesture_commands");
  // Close together: no name.
  Attach(w, glyphIndex, 0.01, 120, 120);
  view->Invalidate();
  EXPECT_EQ(count(grey210), 0);
  Attach(w, glyphIndex, 0.25, 120, 150);
  // The delta at its size draws an arrow; at another size only its icon.
  const IPOINT p = Tool()->PointOnScreen(a), e = Tool()->CommandAnchor(Tool()->interpreter.At(IndexOf(kTthMiddleDeltaH)));
  ASSERT_GT(e.x - p.x, 6);
  auto along = [&] {
    view->Invalidate();
    const QImage img = view->grab().toImage();
    const qreal r = view->devicePixelRatioF();
    int teal = 0;
    for (int x = p.x + 2; x < e.x - 3; ++x) {
      const QRgb c = img.pixel(int(x / r), int(p.y / r));
      teal += qRed(c) < 60 && qGreen(c) > 100 && qBlue(c) > 100;
    }
    return teal;
  };
  EXPECT_GT(along(), 0);
  Tool()->SetPpemFromUser(13);
  EXPECT_EQ(along(), 0);
  Tool()->SetPpemFromUser(12);
  // Every piece of feedback drawn twice leaves the buffer as it was.
  view->Invalidate();
  view->repaint();
  const QImage clean = view->grab().toImage();
  Tool()->pressedPoint = a;
  Tool()->deltaDragActive = 1;
  Tool()->deltaX = 5, Tool()->deltaY = -3;
  Tool()->zoneDragActive = 1;
  Tool()->draggedZone = 0;
  Tool()->zoneDelta = 4;
  for (int twice = 0; twice < 2; ++twice) {
    Tool()->DrawPointMark(nullptr, 1);
    Tool()->DrawPressedPoint(nullptr);
    if (Tool()->ZoneCount() > 0) Tool()->DrawZoneDrag(nullptr);
    Tool()->DrawDeltaDrag(nullptr);
    if (twice == 0) {
      QApplication::processEvents();
      EXPECT_NE(view->grab().toImage(), clean);
      Grab(SubOf(w), "tthgesture_feedback");
    }
  }
  QApplication::processEvents();
  EXPECT_EQ(view->grab().toImage(), clean);
  Tool()->pressedPoint = -1;
  Tool()->deltaDragActive = Tool()->zoneDragActive = 0;
  Tool()->draggedZone = -1;
}

}  // namespace

namespace {

using namespace tthtest;

// As a user hints Nimbus Sans "H" with both tools: the TrueType tool by
// its button (the outline corrected), a link across the left stem, a delta
// dragged at 12 ppem and Tab; then the Type 1 tool by its button and a
// replace point from the right-click menu.
TEST_F(TthTool, NimbusSansHWithBothHintingToolsAsAUserWorks) {
  OpenGlyph(sysfiles::kNimbusSansPfb, "H");
  Attach(w, glyphIndex, 0.6, 80, 120);
  QToolButton* tt = MainButton(ID_OPER_TT_HINTING);
  ASSERT_TRUE(tt);
  WhenModal([](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    ASSERT_TRUE(msg);
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  view->setFocus();
  QTest::mouseClick(tt, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Tool());
  QTest::mouseClick(BarButton(ID_TTH_HORIZONTAL), Qt::LeftButton);
  ASSERT_EQ(TthToolState().direction, 1);
  QTest::mouseClick(BarButton(ID_TTH_SINGLE), Qt::LeftButton);
  // The left stem: the leftmost point and the one across from it.
  const auto& pts = Tool()->interpreter.unhintedPoints;
  int a = 0;
  for (size_t i = 0; i + 2 < pts.size(); ++i)
    if (pts[i].x < pts[size_t(a)].x || (pts[i].x == pts[size_t(a)].x && pts[i].y < pts[size_t(a)].y)) a = int(i);
  int b = -1;
  for (size_t i = 0; i + 2 < pts.size(); ++i)
    if (pts[i].y == pts[size_t(a)].y && int(i) != a && (b < 0 || pts[i].x < pts[size_t(b)].x)) b = int(i);
  ASSERT_GE(b, 0);
  auto screen = [&](int i) {
    const IPOINT s = Tool()->PointOnScreen(i);
    return QPoint(int(s.x / view->devicePixelRatioF()), int(s.y / view->devicePixelRatioF()));
  };
  Drag(screen(a), screen(b), Qt::LeftButton, 5);
  std::vector<Cmd> now = ProgramOf(view->glyph);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], (Cmd{kTthAlignH, {a, 0}}));
  EXPECT_EQ(now[1].type, kTthSingleLinkH);
  // A middle delta of half a pixel to the right on the stem's other side.
  QTest::mouseClick(BarButton(ID_TTH_MID_DELTA), Qt::LeftButton);
  const double pixel = Tool()->Factor() * view->map->scaleX / view->devicePixelRatioF();
  Drag(screen(b), screen(b) + QPoint(int(std::lround(pixel / 2)), 0), Qt::LeftButton, 6);
  now = ProgramOf(view->glyph);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[2], (Cmd{kTthMiddleDeltaH, {b, 4, 12, 12}}));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(Tool()->mode, ID_TTH_FINAL_DELTA);
  Tool()->pointNumbers = 1;
  view->Invalidate();
  Grab(SubOf(w), "tthgesture_nimbus_tt");
  Command(ID_TTH_PREVIEW);
  ASSERT_TRUE(Tool()->preview->View()->face);
  Tool()->preview->View()->repaint();
  Grab(Tool()->previewFrame, "tthgesture_nimbus_ttpreview");
  // The generated font's instructions for the glyph, as fontTools reads
  // them: the link as a move relative to the aligned point, the delta.
  const auto out = ttexporttest::Temp("tthgesture_nimbus.ttf");
  ASSERT_EQ(ttexporttest::Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
  std::string listing;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, "-c",
                                 "import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "print(' '.join(f['glyf']['H'].program.getAssembly()))\n",
                                 out.string()},
                                &listing),
            0)
      << listing;
  EXPECT_NE(listing.find("MDAP"), std::string::npos) << listing;
  EXPECT_TRUE(listing.find("MIRP") != std::string::npos || listing.find("MDRP") != std::string::npos) << listing;
  EXPECT_TRUE(listing.find("DELTAP") != std::string::npos || listing.find("SHPIX") != std::string::npos) << listing;
  Command(ID_TOOL_OK);
  ASSERT_FALSE(Tool());

  // The Type 1 tool: the outline is quadratic now; the question answered.
  QToolButton* t1 = MainButton(ID_OPER_T1_HINTING);
  ASSERT_TRUE(t1);
  WhenModal([](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    ASSERT_TRUE(msg);
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  view->setFocus();
  QTest::mouseClick(t1, Qt::LeftButton);
  QApplication::processEvents();
  auto* hr = dynamic_cast<HINTREPLACETOOL*>(view->currentTool);
  ASSERT_TRUE(hr);
  EXPECT_FALSE(HasOffCurveNodes(view->glyph));
  const SPOINT node = view->glyph->GetNode(3)->Point(0, 0, view->glyph->masters);
  Press(At(node), Qt::RightButton);
  Release(At(node), Qt::RightButton);
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  Walk(menu, {"&Add replace point here"});
  QApplication::processEvents();
  EXPECT_GE(view->glyph->hints->FindSetAtNode(3), 0);
  EXPECT_EQ(Steps().back(), 101);
  Grab(SubOf(w), "tthgesture_nimbus_t1");
  Command(ID_TTH_PREVIEW);
  ASSERT_TRUE(hr->preview && hr->preview->View()->face);
  hr->preview->View()->repaint();
  Grab(hr->previewFrame, "tthgesture_nimbus_t1preview");
  Command(ID_TOOL_OK);
  EXPECT_FALSE(view->currentTool && view->currentTool->kind == TOOL::kToolHintReplace);
}

}  // namespace

namespace {

using namespace tthtest;

// A composite keeps its components: the tool shows its points' markers
// and the components drawn by the glyph painter, and the raster of the
// whole glyph.
TEST_F(TthTool, ACompositeShowsItsMarkersAndItsComponentsThroughTheGlyphPainter) {
  OpenGlyph(sysfiles::kDejaVuSans, "Aacute");
  ASSERT_TRUE(view->glyph->HasData(GLYPH::kDataComponents));
  ASSERT_EQ(view->glyph->count, 0);
  Attach(w, glyphIndex, 0.25, 120, 120);
  Start();
  ASSERT_TRUE(Tool());
  EXPECT_TRUE(view->glyph->HasData(GLYPH::kDataComponents));
  EXPECT_GT(Tool()->interpreter.unhintedPoints.size(), 10u);
  ASSERT_TRUE(Tool()->raster.data);
  Tool()->resultingImage = 0;
  Tool()->hintedOutline = 0;
  Tool()->gridLines = 0;
  auto dark = [&] {
    view->Invalidate();
    const QImage img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 60;
    return n;
  };
  const int with = dark();
  Grab(SubOf(w), "tthgesture_composite");
  // With its components pointing nowhere the painter has nothing to draw:
  // only the markers stay.
  EXARRAY<SEACDATA>& list = *view->glyph->components;
  std::vector<int32> bases;
  for (int32 i = 0; i < list.count; ++i) bases.push_back(list.items[i].glyph), list.items[i].glyph = -1;
  const int markers = dark();
  for (int32 i = 0; i < list.count; ++i) list.items[i].glyph = bases[size_t(i)];
  EXPECT_GT(markers, 20);
  EXPECT_GT(with, markers + 100);
}

}  // namespace
