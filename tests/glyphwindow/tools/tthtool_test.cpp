// The TrueType hinting tool and its panels in glyph windows of the real
// main window: Nimbus Sans "H" (Type 1, with hints) as a user hints it,
// the generated font read by fontTools, ots-sanitize and FreeType; the
// tool's commands on DejaVu Sans "H" with programs put in place; the
// options, program and preview panels by their controls. Pictures in the
// build folder, test-pictures/tthtool_*.png.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QFileDialog>
#include <algorithm>

#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "tests/glyphwindow/tools/tthtool_fixture.h"

namespace {

using namespace tthtest;

// ---------------------------------------------------------------------------
// As a user hints Nimbus Sans "H"

TEST_F(TthTool, NimbusSansHHintedGeneratedAndCheckedByTheOracles) {
  OpenGlyph(sysfiles::kNimbusSansPfb, "H");
  // The later conversion to instructions starts from these hints, so a glyph without them would
  // leave the program checks with nothing to judge.
  ASSERT_TRUE(view->glyph->HasData(GLYPH::kDataHints));
  GLYPH* before = view->glyph;
  // Curve nodes or a first contour that does not run clockwise give the correction something to
  // do. The checks after the click expect the opposite on both counts, so this line shows that the
  // start really changed the outline.
  ASSERT_TRUE(HasCurveNodes(before) || !IsOutlineClockwise(before, 0));
  // The Tools toolbar's button; the correction question answered OK.
  QToolButton* button = MainButton(ID_OPER_TT_HINTING);
  ASSERT_TRUE(button);
  QString question;
  // The handler has to be in place before the click. A modal box runs its own event loop inside
  // the click, so the statements after the click wait until the handler has closed the box.
  WhenModal([&](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    ASSERT_TRUE(msg);
    question = msg->messageText()->text();
    Grab(msg, "tthtool_question");
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  view->setFocus();
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Tool());
  // The text was copied out inside the handler, because the box may no longer exist by the time
  // this line runs.
  EXPECT_TRUE(question.startsWith("Current glyph doesn't match TrueType requirements.")) << question.toStdString();
  EXPECT_EQ(Tool()->kind, TOOL::kToolTrueTypeHinting);
  EXPECT_EQ(Steps().back(), UNDOKIND_FINISHTOOL);
  EXPECT_FALSE(HasCurveNodes(view->glyph));
  EXPECT_TRUE(IsOutlineClockwise(view->glyph, 0));
  // The toolbar and the options panel show; the other two wait (empty
  // profile).
  ASSERT_TRUE(Tool()->toolbar && Tool()->optionsFrame && Tool()->programFrame && Tool()->previewFrame);
  EXPECT_TRUE(Tool()->toolbar->isVisible());
  EXPECT_TRUE(Tool()->optionsFrame->isVisible());
  EXPECT_FALSE(Tool()->programFrame->isVisible());
  EXPECT_FALSE(Tool()->previewFrame->isVisible());
  EXPECT_EQ(Tool()->optionsFrame->windowTitle().toStdString(), "TrueType Options");
  // The direction on the tool's bar: horizontal commands.
  QToolButton* horizontal = BarButton(ID_TTH_HORIZONTAL);
  ASSERT_TRUE(horizontal);
  QTest::mouseClick(horizontal, Qt::LeftButton);
  EXPECT_EQ(TthToolState().direction, 1);
  // Convert hints to instructions, then Ctrl+PageUp twice.
  const size_t steps = Steps().size();
  view->setFocus();
  CommandRegistry::Instance().Dispatch(ID_TTH_HINTS_TO_COMMANDS, view);
  QApplication::processEvents();
  EXPECT_EQ(Steps().size(), steps + 1);
  EXPECT_EQ(Steps().back(), 555);
  const std::vector<Cmd> program = ProgramOf(view->glyph);
  ASSERT_FALSE(program.empty());
  // The tool's direction is horizontal by now, yet the conversion is expected to write commands
  // for both directions. On the vertical side an alignment to the bottom or top counts as well as
  // a link.
  bool horizontalLinks = false, verticalLinks = false;
  for (const Cmd& c : program) {
    horizontalLinks = horizontalLinks || c.type == kTthSingleLinkH || c.type == kTthDoubleLinkH;
    verticalLinks = verticalLinks || c.type == kTthSingleLinkV || c.type == kTthDoubleLinkV ||
                    c.type == kTthAlignBottom || c.type == kTthAlignTop;
  }
  EXPECT_TRUE(horizontalLinks && verticalLinks);
  // Qt delivers key shortcuts to the active window, so the two Ctrl+PageUp presses below could be
  // lost while another window has the activation.
  if (!frame->isActiveWindow()) {
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  CommandRegistry::Instance().UpdateAll();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
  QApplication::processEvents();
  // Two presses end at 14, which fits a start at 12 and one pixel for each press. The size is read
  // from the tool and then from the panel's field, to show that both follow the keys.
  EXPECT_EQ(Tool()->Ppem(), 14);
  EXPECT_EQ(Tool()->options->GetDlgItemText(CTTH_Options::kSize).toStdString(), "14");
  // The program panel lists the commands.
  Command(ID_TTH_PROGRAM);
  EXPECT_TRUE(Tool()->programFrame->isVisible());
  // One row for each command; the selection code in the panel tests relies on a row number being
  // the command's index in the interpreter.
  EXPECT_EQ(Tool()->program->List()->count(), int(program.size()));
  // The stems dialog: a Y stem added and OK.
  FONT* f = view->font;
  // The number is copied out because the dialog changes the font's own stem table; a later look at
  // the table could not tell what was there before.
  const int hstems = f->ttinfo.hstem_data.count;
  // The parameter hides the fixture's w inside this handler. Here it is the dialog, while the grab
  // of the subwindow further down means the fixture's w again.
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CTTHStemsNew*>(w);
    ASSERT_TRUE(d);
    d->OnCommand(CTTHStemsNew::ID_STEMS_ADD_Y);
    Grab(d, "tthtool_stems");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(1)), Qt::LeftButton);
  });
  QTest::mouseClick(qobject_cast<QAbstractButton*>(Tool()->options->GetDlgItem(CTTH_Options::kStemsOptions)),
                    Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(f->ttinfo.hstem_data.count, hstems + 1);
  // With the horizontal direction chosen, the panel's list offers the vertical stems, since those
  // are what horizontal links measure. The new Y stem therefore lengthens the horizontal table but
  // must not show up in this list.
  EXPECT_EQ(Tool()->options->Item<QComboBox>(CTTH_Options::kStemList)->count(), f->ttinfo.vstem_data.count);
  Grab(Tool()->toolbar, "tthtool_toolbar");
  Grab(Tool()->optionsFrame, "tthtool_options");
  Grab(Tool()->programFrame, "tthtool_program");
  Command(ID_TTH_PREVIEW);
  Grab(Tool()->previewFrame, "tthtool_preview");
  Grab(SubOf(w), "tthtool_window");
  // The button again ends the tool; the places and shown flags are kept.
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  // Ending the tool must leave the converted program in the glyph unchanged, because the export
  // below reads it from the font and not from the tool.
  EXPECT_EQ(ProgramOf(view->glyph), program);
  EXPECT_NE(Read("TTH_ContainerPosX"), -12345);
  EXPECT_EQ(Read("TTH_ProgramShow"), 1);
  EXPECT_EQ(Read("TTH_PreviewShow"), 1);
  EXPECT_EQ(Read("TTH_BarFloat"), 1);
  EXPECT_GT(Read("TTH_ProgramHeight"), 0);
  // The program panel's extra part was not opened in this test, so the flag has to be written as
  // 0.
  EXPECT_EQ(Read("TTH_ProgramExpanded"), 0);

  // Generated with its visual hints: fontTools sees the glyph's
  // instructions and the control values, ots-sanitize accepts the font.
  const auto out = ttexporttest::Temp("tthtool_nimbus.ttf");
  ASSERT_EQ(ttexporttest::Export(*f, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(ttexporttest::Sanitize(out, &report), 0) << report;
  std::string oracle;
  // The script prints one word and one value on each line. A glyph without a program gives an
  // empty byte string, and a font without control values gives 0, so a missing part shows up as a
  // failed number check and not as a Python error.
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, "-c",
                                 "import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "g = f['glyf']['H']\n"
                                 "p = g.program.getBytecode() if hasattr(g, 'program') else b''\n"
                                 "print('instructions', len(p))\n"
                                 "print('cvt', len(f['cvt '].values) if 'cvt ' in f else 0)\n"
                                 "print('fpgm', 'fpgm' in f)\n",
                                 out.string()},
                                &oracle),
            0)
      << oracle;
  std::istringstream in(oracle);
  std::map<std::string, std::string> kv;
  // Reads the output two words at a time: a line "cvt 5" becomes kv["cvt"] = "5". This works
  // because neither the names nor the values contain spaces.
  for (std::string k, v; in >> k >> v;) kv[k] = v;
  EXPECT_GT(std::stoi(kv["instructions"]), 10) << oracle;
  EXPECT_GT(std::stoi(kv["cvt"]), 0) << oracle;

  // The preview panel given the generated font's face draws what
  // FreeType renders: the waterfall cell at 14 against FreeType's own
  // monochrome "H".
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, out.c_str(), 0, &face), 0);
  // Mode 0 is the monochrome one, so a pixel is either ink or paper and the two pictures can be
  // compared exactly, with no tolerance for shading.
  g_options->PreviewSmooth = 0;
  OPTIONS* o = g_options;
  // The size list is cut down to 14 before LoadSizes reads it, so that the waterfall has a single
  // cell and its place in the panel is known.
  std::snprintf(o->PreviewPPMs, sizeof o->PreviewPPMs, "14");
  // The tool was ended above, and its panels with it, so it is started again before the preview is
  // used.
  Start();
  Command(ID_TTH_PREVIEW);
  CTTH_Installed* shown = Tool()->preview->View();
  Tool()->preview->LoadSizes();
  // The face is only lent to the panel: this test opened it, and this test closes it at the end.
  shown->face = face;
  shown->editedCode = 'H';
  shown->sampleCodes = {'H'};
  shown->size = 14;
  QImage panel = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage oracleImage(panel.size() / panel.devicePixelRatio(), QImage::Format_RGB32);
  oracleImage.fill(Qt::white);
  // The picture to compare with comes from a direct call of the panel's static drawing function
  // for the same face, character and size, at the place where the panel should have put the cell.
  // A shift in the panel's layout or a wrong size would therefore show as differing pixels.
  CTTH_Installed::DrawChar(&oracleImage, face, 'H', 14, 0, 2 + 1, 70);
  // Two counters are needed because two blank areas would also agree. The first counts dark pixels
  // in the comparison picture and must pass 20; the second counts pixels dark in just one of the
  // two pictures and must stay 0.
  int compared = 0, differ = 0;
  for (int y = 40; y < 70; y++)
    for (int x = 2; x < 20; x++) {
      const bool a = qGray(panel.pixel(x, y)) < 128, b = qGray(oracleImage.pixel(x, y)) < 128;
      compared += b ? 1 : 0;
      differ += a != b ? 1 : 0;
    }
  EXPECT_GT(compared, 20);
  EXPECT_EQ(differ, 0);
  // The panel is still alive and may paint again, so its pointer is cleared before the face is
  // destroyed.
  shown->face = nullptr;
  // The face goes before the library, since FT_Done_FreeType also destroys the faces that are
  // still open and would leave this pointer dangling.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// ---------------------------------------------------------------------------
// Start and end

TEST_F(TthTool, StartsAtTheProfilesPlacesAndRefusesWhatTheUserDeclines) {
  // The profile is filled before the tool starts, because the start is when the panels take their
  // places and shown flags from it.
  Profile::Instance().WriteInt("General", "TTH_ProgramShow", 1);
  Profile::Instance().WriteInt("General", "TTH_ProgramPosX", 300);
  Profile::Instance().WriteInt("General", "TTH_ProgramPosY", 200);
  OpenGlyph(sysfiles::kNimbusSansPfb, "O");
  const std::vector<SPOINT> before = [this] {
    std::vector<SPOINT> p;
    for (int i = 0; i < view->glyph->count; i++) p.push_back(view->glyph->GetNode(i)->Point(0, 0, 1));
    return p;
  }();
  // Cancel refuses the tool and leaves the glyph.
  WhenModal([](QWidget* box) { QTest::mouseClick(dynamic_cast<CMsgDlg*>(box)->buttonCancel(), Qt::LeftButton); });
  Command(ID_OPER_TT_HINTING);
  EXPECT_FALSE(Tool());
  ASSERT_EQ(view->glyph->count, int(before.size()));
  // "O" is drawn with cubic curves, so curve nodes that are still present prove that Cancel came
  // before any conversion.
  EXPECT_TRUE(HasCurveNodes(view->glyph));
  // OK with "Ignore the direction warning": quadratic, the direction kept.
  const int clockwise = IsOutlineClockwise(view->glyph, 0);
  WhenModal([](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    msg->check2()->setChecked(true);
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  Command(ID_OPER_TT_HINTING);
  ASSERT_TRUE(Tool());
  EXPECT_FALSE(HasCurveNodes(view->glyph));
  EXPECT_EQ(IsOutlineClockwise(view->glyph, 0), clockwise);
  // The box's choices outlive the box in the tool's shared state. The second check box sets
  // ignoreDirection, while alwaysCorrect stays 0 because the first one was not touched.
  EXPECT_EQ(TthToolState().ignoreDirection, 1);
  EXPECT_EQ(TthToolState().alwaysCorrect, 0);
  EXPECT_TRUE(Tool()->programFrame->isVisible());
  // The panel is placed by its outer frame, so 300 and 200 are compared with frameGeometry and not
  // with the position of the area inside the frame.
  EXPECT_EQ(Tool()->programFrame->frameGeometry().topLeft(), QPoint(300, 200));
  // The command again ends it.
  Command(ID_OPER_TT_HINTING);
  EXPECT_FALSE(Tool());
  EXPECT_EQ(Read("TTH_ProgramShow"), 1);
  // The next glyph asks again: "Always do correction" was off.
  int32 o = -1;
  ASSERT_TRUE(view->font->FindGlyph("C", &o, false));
  w->SetGlyph(o, true);
  QApplication::processEvents();
  // Tells a start that asked from one that went through silently; the tool is active afterwards in
  // both cases.
  bool asked = false;
  WhenModal([&](QWidget* box) {
    asked = true;
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    // This is the "always" check box. Its effect is tested with the next glyph, so the choice has
    // to survive both the end of the tool and the change of glyph.
    msg->check1()->setChecked(true);
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  Command(ID_OPER_TT_HINTING);
  EXPECT_TRUE(asked);
  ASSERT_TRUE(Tool());
  Command(ID_OPER_TT_HINTING);
  // Now every glyph is corrected without a question.
  int32 c = -1;
  ASSERT_TRUE(view->font->FindGlyph("S", &c, false));
  w->SetGlyph(c, true);
  QApplication::processEvents();
  // No handler is registered this time, so the tool has to start without a box; the missing curve
  // nodes then show that the correction still took place.
  Command(ID_OPER_TT_HINTING);
  ASSERT_TRUE(Tool());
  EXPECT_FALSE(HasCurveNodes(view->glyph));
}

TEST_F(TthTool, OpenContourWarnsAndTheAnswerDecides) {
  OpenGlyph(sysfiles::kDejaVuSans, "H");
  // The first contour marked open.
  GLYPH* g = view->glyph;
  ASSERT_FALSE(g->HasOpenContour());
  // The open flag sits in the header of the contour's first node. Testing HasOpenContour before
  // and after ties the warning to this one bit and not to something the glyph brought along.
  g->GetNode(0)->header |= nOPEN;
  ASSERT_TRUE(g->HasOpenContour());
  QString text;
  WhenModal([&](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    text = msg->messageText()->text();
    QTest::mouseClick(msg->buttonCancel(), Qt::LeftButton);
  });
  Command(ID_OPER_TT_HINTING);
  EXPECT_FALSE(Tool());
  EXPECT_TRUE(text.startsWith("Some contours in this glyph are not closed.")) << text.toStdString();
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(TthCommands, SizesStayIn2To128) {
  Start();
  // Starting at 3, the first step down gives 2 and the second must leave it there. The upper end
  // is tested from the limit itself, where one step up must change nothing.
  Tool()->SetPpemFromUser(3);
  Command(ID_TTH_PPM_DOWN);
  Command(ID_TTH_PPM_DOWN);
  EXPECT_EQ(Tool()->Ppem(), 2);
  Tool()->SetPpemFromUser(128);
  Command(ID_TTH_PPM_UP);
  EXPECT_EQ(Tool()->Ppem(), 128);
  // A typed 0 gives 2 (the interpreter divides by the size).
  Tool()->options->sizeText = "0";
  Command(ID_TTH_SIZE_CHANGED);
  EXPECT_EQ(Tool()->Ppem(), 2);
  EXPECT_EQ(Tool()->options->deltaFrom, 2);
  // A size not in the list, typed into the combo box, reaches the tool.
  QLineEdit* edit = Tool()->options->Item<QComboBox>(CTTH_Options::kSize)->lineEdit();
  edit->selectAll();
  // Return is not pressed, so the size has to reach the tool from the typing itself. Selecting
  // everything first makes the digits replace the old size and not extend it.
  QTest::keyClicks(edit, "67");
  EXPECT_EQ(Tool()->Ppem(), 67);
}

TEST_F(TthCommands, DirectionSwapsTheStemChoices) {
  Start();
  FONT* f = view->font;
  // Both tables get two stems, so index 1 is a valid choice in either direction and a switch has
  // no reason to drop it as out of range.
  for (int wdt : {70, 90}) {
    TTINFO_STEMRECORD s(wdt, 2048);
    f->ttinfo.hstem_data.Append(&s, 1);
    f->ttinfo.vstem_data.Append(&s, 1);
  }
  Command(CTTH_Options::kStemAuto);  // unknown to the tool: nothing
  Tool()->stemChoice = 1;            // vertical direction: horizontal stem 1
  Command(ID_TTH_HORIZONTAL);
  // The tool remembers one stem choice for each direction. Leaving vertical stores 1 and brings up
  // the horizontal choice, still at -2; the later switches bring back the vertical 1 and then the
  // -1 set here for horizontal.
  EXPECT_EQ(Tool()->stemChoice, -2);
  Tool()->stemChoice = -1;
  Command(ID_TTH_VERTICAL);
  EXPECT_EQ(Tool()->stemChoice, 1);
  // The panel splits the tool's single number in two: a stem number of 0 or more becomes choice 2
  // with the number in stemIndex, and -1 becomes choice 1.
  EXPECT_EQ(Tool()->options->stemChoice, 2);
  EXPECT_EQ(Tool()->options->stemIndex, 1);
  Command(ID_TTH_HORIZONTAL);
  EXPECT_EQ(Tool()->stemChoice, -1);
  EXPECT_EQ(Tool()->options->stemChoice, 1);
}

TEST_F(TthCommands, FinalDeltaItemsSetTheirLabelsValues) {
  Start();
  // The ids are written out because they do not run evenly: 40253 and 40255 are absent, and the
  // values skip 0, so neither could be worked out from the loop index.
  const int ids[16] = {40241, 40242, 40243, 40244, 40245, 40246, 40247, 40248,
                       40249, 40250, 40251, 40252, 40254, 40256, 40257, 40258};
  const int values[16] = {-8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 16; i++) {
    // The command takes its point from menuPointCopy, as if the context menu had been opened on
    // point 3; it is set again for each item so that no round depends on what the last command
    // left there.
    Tool()->menuPointCopy = 3;
    Command(ids[i]);
    const std::vector<Cmd> p = Now();
    // The program is not cleared between rounds, so a size of one shows that a new final delta
    // replaces the one for the same point and size. The parameters are point, amount, first size
    // and last size.
    ASSERT_EQ(p.size(), 1u) << ids[i];
    EXPECT_EQ(p[0], (Cmd{kTthFinalDeltaV, {3, values[i], 12, 12}})) << ids[i];
  }
}

TEST_F(TthCommands, RemoveForCurrentPpmSplitsTheRange) {
  struct Case {
    int ppem;
    std::vector<Cmd> want;
  };
  // A range of 10 to 14 loses one size. Taking out 12 leaves 10 to 11 and 13 to 14, which needs
  // two commands; taking out an end, 10 or 14, just moves that end inwards by one.
  const Case cases[] = {
      {12, {{kTthMiddleDeltaV, {5, 2, 10, 11}}, {kTthMiddleDeltaV, {5, 2, 13, 14}}}},
      {10, {{kTthMiddleDeltaV, {5, 2, 11, 14}}}},
      {14, {{kTthMiddleDeltaV, {5, 2, 10, 13}}}},
  };
  for (const Case& c : cases) {
    // The tool's command is a switch, so it is sent only when a tool is left over from the last
    // round; sent in the first round, it would start the tool and not end it.
    if (Tool()) Command(ID_OPER_TT_HINTING);
    StartWith({{kTthMiddleDeltaV, {5, 2, 10, 14}}});
    Tool()->SetPpemFromUser(c.ppem);
    Select(kTthMiddleDeltaV);
    const size_t steps = Steps().size();
    Command(40398);
    // Splitting replaces one command by two, yet it has to count as a single step.
    EXPECT_EQ(Steps().size(), steps + 1);
    EXPECT_EQ(Steps().back(), 556);
    std::vector<Cmd> now = Now();
    // Sorted by the first size of the range, because the order of the two halves in the program is
    // not what is tested.
    std::sort(now.begin(), now.end(), [](const Cmd& a, const Cmd& b) { return a.p[2] < b.p[2]; });
    EXPECT_EQ(now, c.want) << c.ppem;
  }
}

TEST_F(TthCommands, RoundDistanceAndStemItems) {
  // The four parameters are the point linked from, the point linked to, the stem and the
  // alignment. A stem of 0 or more is an index in the stem table, -2 means rounding without a stem
  // and -1 no rounding.
  StartWith({{kTthSingleLinkV, {1, 2, 3, -1}}});
  Select(kTthSingleLinkV);
  int enable = 0, check = 0;
  Tool()->UpdateToolCommand(40211, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  // The item works as a switch for rounding. Stem 3 counts as rounded, which is why the item was
  // checked, so the first use gives -1 and the second gives -2.
  Command(40211);
  EXPECT_EQ(Now()[0].p[2], -1);
  // A command that changes the program also drops the selection, so it has to be selected again
  // before each use. The last part of this test relies on that: it sends the command without
  // selecting and expects no change.
  Select(kTthSingleLinkV);
  Command(40211);
  EXPECT_EQ(Now()[0].p[2], -2);
  Select(kTthSingleLinkV);
  Command(40702);
  EXPECT_EQ(Now()[0].p[2], 2);
  Select(kTthSingleLinkV);
  Command(40698);
  EXPECT_EQ(Now()[0].p[2], -2);
  // Without a selected command nothing changes.
  const std::vector<Cmd> before = Now();
  Command(40211);
  EXPECT_EQ(Now(), before);
}

TEST_F(TthCommands, SelectStemAutomaticallyTakesTheStemOfTheLinksWidth) {
  Start();
  // This is a copy, which the test needs because the tool that owns the interpreter is ended on
  // the next line.
  const std::vector<TTH_POINT> pts = Tool()->interpreter.unhintedPoints;
  Command(ID_OPER_TT_HINTING);
  // The left stem of "H": its leftmost point and the nearest point right of
  // it on the same height.
  int a = 0;
  // Among equally far left points the lowest wins. The loop ends two entries before the end of the
  // list, and writing i + 2 on the left side avoids the unsigned wrap that size() - 2 would give
  // for a very short list.
  for (size_t i = 0; i + 2 < pts.size(); i++)
    if (pts[i].x < pts[size_t(a)].x || (pts[i].x == pts[size_t(a)].x && pts[i].y < pts[size_t(a)].y)) a = int(i);
  int b = -1;
  for (size_t i = 0; i + 2 < pts.size(); i++)
    if (pts[i].y == pts[size_t(a)].y && pts[i].x > pts[size_t(a)].x && (b < 0 || pts[i].x < pts[size_t(b)].x))
      b = int(i);
  ASSERT_GE(b, 0);
  const GLYPH* g = view->glyph;
  // Measured on the glyph's nodes in font units, because the stem records below are built from a
  // width together with the font's units per em.
  const int width = std::abs(g->GetNode(b)->Point(0, 0, 1).x - g->GetNode(a)->Point(0, 0, 1).x);
  FONT* f = view->font;
  // The wrong stem, a third of the width, goes in first. The expected index 1 therefore proves
  // that widths are compared, while simply taking the first stem would give 0.
  for (int w : {width / 3, width}) {
    TTINFO_STEMRECORD s(w, f->info.upm);
    f->ttinfo.vstem_data.Append(&s, 1);
  }
  StartWith({{kTthSingleLinkH, {a, b, -1, -1}}});
  Select(kTthSingleLinkH);
  int enable = 0, check = 0;
  Tool()->UpdateToolCommand(40210, &enable, &check);
  EXPECT_EQ(enable, 1);
  Command(40210);
  EXPECT_EQ(Now()[0].p[2], 1);
}

TEST_F(TthCommands, DoubleLinkBecomesAnAlignmentAndASingleLink) {
  // Two points of "H" with different x: 0 and a point right of it.
  Start();
  const std::vector<TTH_POINT> pts = Tool()->interpreter.unhintedPoints;
  ASSERT_GT(pts.size(), 4u);
  int left = 0, right = 0;
  // Both indices begin at 0 and move on strict comparison, so among points with equal x the first
  // one found stays.
  for (size_t i = 0; i + 2 < pts.size(); i++) {
    if (pts[i].x < pts[size_t(left)].x) left = int(i);
    if (pts[i].x > pts[size_t(right)].x) right = int(i);
  }
  Command(ID_OPER_TT_HINTING);
  struct Case {
    int command;
    int a, b;
    int anchor, other;
  };
  // The first and third rows send the same command with the points swapped and expect the same
  // anchor, so 40396 goes by position and not by the order of the points in the link.
  const Case cases[] = {
      {40396, left, right, left, right},   // left/bottom: the first, lying left
      {40395, left, right, right, left},   // right/top: always the second
      {40396, right, left, left, right},   // the second lies left
  };
  for (const Case& c : cases) {
    // The stem index 1 is put in so that its passage can be followed: it must turn up again as the
    // third parameter of the single link.
    StartWith({{kTthDoubleLinkH, {c.a, c.b, 1}}});
    Select(kTthDoubleLinkH);
    Command(c.command);
    EXPECT_EQ(Steps().back(), 556);
    const std::vector<Cmd> now = Now();
    ASSERT_EQ(now.size(), 2u) << c.command;
    // The order of the two commands matters and is checked by position: the alignment settles the
    // anchor first, and the link then places the other point at a distance from it.
    EXPECT_EQ(now[0], (Cmd{kTthAlignH, {c.anchor, 0}}));
    EXPECT_EQ(now[1], (Cmd{kTthSingleLinkH, {c.anchor, c.other, 1, -1}}));
    Command(ID_OPER_TT_HINTING);
  }
  // Equal rounded coordinates: both anchor the second point.
  int twin = -1;
  // Looks for another point with the same x as the leftmost one, so that neither point lies
  // further left. The loop stops at the first such point.
  for (size_t i = 0; i + 2 < pts.size() && twin < 0; i++)
    if (int(i) != left && pts[i].x == pts[size_t(left)].x) twin = int(i);
  ASSERT_GE(twin, 0);
  StartWith({{kTthDoubleLinkH, {left, twin, -2}}});
  Select(kTthDoubleLinkH);
  Command(40396);
  EXPECT_EQ(Now()[0], (Cmd{kTthAlignH, {twin, 0}}));
}

TEST_F(TthCommands, ProgramWideCommandsTakeOneStepEach) {
  // One command for each combination that the filters tell apart: an alignment in each direction,
  // a middle delta and a final delta. Each row below can then be read as the types that survive.
  const std::vector<Cmd> program = {{kTthAlignV, {0, 0}},
                                    {kTthAlignH, {1, 0}},
                                    {kTthMiddleDeltaV, {0, 1, 12, 12}},
                                    {kTthFinalDeltaH, {1, -2, 12, 12}}};
  struct Case {
    int command;
    std::vector<int> kept;  // the types left
  };
  const Case cases[] = {
      {ID_TTH_RESET_PROGRAM, {}},
      {ID_TTH_RESET_FINAL_DELTAS, {kTthAlignV, kTthAlignH, kTthMiddleDeltaV}},
      {ID_TTH_RESET_DELTAS, {kTthAlignV, kTthAlignH}},
      {ID_TTH_REMOVE_H_COMMANDS, {kTthAlignV, kTthMiddleDeltaV}},
      {ID_TTH_REMOVE_V_COMMANDS, {kTthAlignH, kTthFinalDeltaH}},
      {40976, {}},
  };
  for (const Case& c : cases) {
    StartWith(program);
    const size_t steps = Steps().size();
    int enable = 0, check = 0;
    Tool()->UpdateToolCommand(c.command, &enable, &check);
    EXPECT_EQ(enable, 1) << c.command;
    Command(c.command);
    EXPECT_EQ(Steps().size(), steps + 1) << c.command;
    EXPECT_EQ(Steps().back(), 555);
    // Just the types are compared, and both lists are sorted, because the order of the remaining
    // commands is not under test.
    std::vector<int> types;
    for (const Cmd& cmd : Now()) types.push_back(cmd.type);
    std::sort(types.begin(), types.end());
    std::vector<int> want = c.kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(types, want) << c.command;
    Tool()->UpdateToolCommand(c.command, &enable, &check);
    // Once the program is empty there is nothing left to remove, so the same command has to switch
    // itself off.
    if (c.kept.empty()) EXPECT_EQ(enable, 0) << c.command;
    Command(ID_OPER_TT_HINTING);
  }
  // Without hints, conversion waits.
  StartWith({});
  // enable starts at 1 so that an update rule which forgets to write it is noticed when the glyph
  // has neither hints nor links. The expected value is read from the glyph, so the check does not
  // depend on what the font brings along.
  int enable = 1, check = 0;
  Tool()->UpdateToolCommand(ID_TTH_HINTS_TO_COMMANDS, &enable, &check);
  EXPECT_EQ(enable, view->glyph->HasData(GLYPH::kDataHints | GLYPH::kDataLinks) ? 1 : 0);
}

TEST_F(TthCommands, AlignmentKindsAppendOrChange) {
  Start();
  Tool()->menuPointCopy = 4;
  Tool()->menuPoint = 4;
  int enable = 0, check = 0;
  Tool()->UpdateToolCommand(40343, &enable, &check);
  EXPECT_EQ(enable, 1);
  // With no command selected, the item appends a new alignment for the menu's point; the second
  // parameter is the kind of alignment, here 2.
  Command(40343);
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignV, {4, 2}}}));
  EXPECT_EQ(Steps().back(), 555);
  // The point moves now: no second alignment.
  Tool()->menuPointCopy = 4;
  Command(40341);
  // Refused without a message: the point already has a command that moves it, so the program keeps
  // its single entry.
  EXPECT_EQ(Now().size(), 1u);
  Select(kTthAlignV);
  // With the alignment selected, the same group of items changes the command in place. Kind 2
  // becomes 4 and the count stays at one, where the unselected route would have tried to append.
  Command(40345);
  EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignV, {4, 4}}}));
  Select(kTthAlignV);
  Tool()->UpdateToolCommand(40345, &enable, &check);
  EXPECT_EQ(check, 1);
}

TEST_F(TthCommands, AttachToZoneWithinTenUnits) {
  // A baseline zone and a cap-height zone.
  FONT* f = view->font;
  // Four values make two zones, each a lower and an upper edge: -20 to 0 and 1480 to 1500. They
  // are set before the start because the interpreter is expected to have its zones ready once the
  // tool runs.
  f->info.blue_values_num = 4;
  const int32 blues[4] = {-20, 0, 1480, 1500};
  std::copy(blues, blues + 4, f->masterSet.masters[0].blue_values);
  Start();
  TTH_INTERPRETER& in = Tool()->interpreter;
  ASSERT_FALSE(in.fontBottomZones.empty() && in.fontTopZones.empty());
  // A point on the baseline (y 0) of "H".
  int base = -1;
  for (size_t i = 0; i + 2 < in.unhintedPoints.size(); i++)
    if (in.unhintedPoints[i].y == 0) base = int(i);
  ASSERT_GE(base, 0);
  Command(ID_OPER_TT_HINTING);
  StartWith({{kTthAlignV, {base, 0}}});
  Select(kTthAlignV);
  int distance = -1;
  const int zone = Tool()->FindNearestZone(Tool()->interpreter.At(0), &distance);
  EXPECT_GE(zone, 0);
  EXPECT_LE(distance, 10);
  // The item works both ways: a plain vertical alignment becomes one tied to a zone, and using it
  // on that alignment turns it back.
  Command(40220);
  ASSERT_EQ(Now().size(), 1u);
  EXPECT_TRUE(Now()[0].type == kTthAlignBottom || Now()[0].type == kTthAlignTop);
  // And back.
  Select(Now()[0].type);
  Command(40220);
  EXPECT_EQ(Now()[0].type, kTthAlignV);
  // The band's edge 11 units away is too far; 10 is near enough.
  const SHINT z = Tool()->interpreter.fontBottomZones.empty() ? Tool()->interpreter.fontTopZones[0]
                                                             : Tool()->interpreter.fontBottomZones[0];
  (void)z;
  for (int gap : {10, 11}) {
    Tool()->interpreter.fontBottomZones = {SHINT{int16(-200), int16(20)}};  // band -220..-200
    Tool()->interpreter.fontTopZones.clear();
    // h = 0: distance to the widened edge -198.
    Tool()->interpreter.fontBottomZones[0].position = int16(-2 - gap);
    // The band reaches down from its position by its width, and the search widens it by 2. For a
    // gap of 10 the position is -12 and the widened edge -10, so the point at height 0 is 10 away;
    // for 11 the edge lies at -11 and the item is disabled.
    Tool()->interpreter.fontBottomZones[0].width = 20;
    Tool()->FindNearestZone(Tool()->interpreter.At(0), &distance);
    EXPECT_EQ(distance, gap);
    Select(kTthAlignV);
    int enable = 0, check = 0;
    Tool()->UpdateToolCommand(40220, &enable, &check);
    EXPECT_EQ(enable, gap <= 10 ? 1 : 0) << gap;
  }
}

// A table of the states: what each command's update rule says, with and
// without a selected command.
TEST_F(TthCommands, StatesFollowTheSelection) {
  StartWith({{kTthSingleLinkH, {1, 2, -1, -1}}, {kTthMiddleDeltaH, {3, 2, 12, 12}}});
  struct Case {
    int id;
    int selectType;  // 0 none
    int enable, check;
  };
  // Read 40229 and 40230 as a pair: both are enabled for the selected delta, but the check mark
  // goes to the one that stands for its amount. 40398 also appears twice, to show that it needs a
  // delta and not just any selected command.
  const Case cases[] = {
      {40070, 0, 0, 1},  // vertical direction now: 40070 checked, disabled
      {40071, 0, 1, 0},
      {40072, 0, 1, 1},
      {40073, 0, 1, 0},
      {40033, 0, 1, 1},
      {40051, 0, 1, 1},
      {40052, 0, 1, 0},
      {40209, 0, 0, 0},
      {40209, kTthSingleLinkH, 1, 0},
      {40211, kTthSingleLinkH, 1, 0},
      {40212, kTthSingleLinkH, 1, 0},
      {40398, kTthMiddleDeltaH, 1, 0},
      {40398, kTthSingleLinkH, 0, 0},
      {40229, kTthMiddleDeltaH, 1, 0},
      {40230, kTthMiddleDeltaH, 1, 1},  // value 2
      {40202, 0, 0, 0},
      {40203, 0, 1, 0},
      {40201, 0, 1, 0},
      {40205, 0, 1, 0},
      {40206, 0, 0, 0},
      {40213, 0, 0, 0},
      {40238, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The command is looked up by its type, because the interpreter's order need not be the order
    // in which the program was given; -1 stands for no selection.
    Tool()->selectedCommand = c.selectType ? IndexOf(c.selectType) : -1;
    // Both start at -1, a value no row expects, so a rule that leaves one of them unwritten fails
    // the row.
    int enable = -1, check = -1;
    Tool()->UpdateToolCommand(c.id, &enable, &check);
    EXPECT_EQ(enable, c.enable) << c.id << " " << c.selectType;
    EXPECT_EQ(check, c.check) << c.id << " " << c.selectType;
  }
}

// ---------------------------------------------------------------------------
// Panels

TEST_F(TthCommands, ProgramPanelLinesAndApply) {
  // The texts do not always follow the parameter order: an interpolation stores the moved point
  // first but shows it in the middle. An alignment of -1 reads "na", and a single link shows "r"
  // for stem -2 and nothing for -1.
  const struct {
    Cmd cmd;
    const char* text;
  } lines[] = {
      {{kTthAlignTop, {4, 1}}, "AlignTop 4 (1)"},
      {{kTthAlignBottom, {5, 0}}, "AlignBottom 5 (0)"},
      {{kTthSingleLinkH, {1, 2, 3, 0}}, "SingleLinkH 1 -> 2 [3] 0"},
      {{kTthSingleLinkV, {1, 2, -2, -1}}, "SingleLinkV 1 -> 2 r na"},
      {{kTthSingleLinkV, {1, 2, -1, 2}}, "SingleLinkV 1 -> 2 2"},
      {{kTthDoubleLinkH, {6, 7, 0}}, "DoubleLinkH 6 <-> 7 [0]"},
      {{kTthDoubleLinkV, {6, 7, -2}}, "DoubleLinkV 6 <-> 7"},
      {{kTthAlignH, {8, 3}}, "AlignH 8 [3]"},
      {{kTthAlignV, {8, 0}}, "AlignV 8 [0]"},
      {{kTthInterpolateH, {9, 1, 2, -1}}, "InterpolateH 1 -> 9 <- 2 na"},
      {{kTthInterpolateV, {9, 1, 2, 4}}, "InterpolateV 1 -> 9 <- 2 4"},
      {{kTthMiddleDeltaH, {3, -2, 9, 11}}, "MDeltaH 3 <-2> 9 - 11"},
      {{kTthMiddleDeltaV, {3, 2, 9, 9}}, "MDeltaV 3 <2> 9 - 9"},
      {{kTthFinalDeltaH, {3, 1, 8, 8}}, "FDeltaH 3 <1> 8 - 8"},
      {{kTthFinalDeltaV, {3, 8, 8, 8}}, "FDeltaV 3 <8> 8 - 8"},
  };
  TTH_BASIC_INTERPRETER scratch;
  for (const auto& l : lines) {
    auto c = scratch.NewCommand(l.cmd.type);
    for (size_t i = 0; i < l.cmd.p.size(); i++) c->p[i] = l.cmd.p[i];
    EXPECT_EQ(CTTH_Program::CommandText(c.get()).toStdString(), l.text);
  }
  // Apply in the property panels.
  StartWith({{kTthSingleLinkV, {1, 2, 3, 1}}, {kTthMiddleDeltaV, {3, 2, 12, 12}}, {kTthAlignV, {4, 0}}});
  Command(ID_TTH_PROGRAM);
  CTTH_Program* panel = Tool()->program;
  QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->GetDlgItem(CTTH_Program::kMore)), Qt::LeftButton);
  // This flag belongs to the class and not to the one panel, so it keeps its value when the tool
  // and its panels are gone.
  EXPECT_TRUE(CTTH_Program::more);
  // The row is searched again for each use, because applying or deleting a command may change the
  // positions. If the type is missing, -1 clears the list's selection.
  auto row = [&](int type) {
    for (int i = 0; i < Tool()->interpreter.Count(); i++)
      if (Tool()->interpreter.At(i)->type == type) return i;
    return -1;
  };
  const int points = int(Tool()->interpreter.points.size());
  // A single link with "Do not round" and "Do not align".
  panel->List()->setCurrentRow(row(kTthSingleLinkV));
  // The property panel belongs to the selected row, so it is fetched again after each change of
  // row and not kept in a variable.
  ASSERT_TRUE(panel->Panel());
  panel->Panel()->Item<QComboBox>(CTTH_Program::kStem)->setCurrentIndex(1);
  panel->Panel()->Item<QComboBox>(CTTH_Program::kAlign)->setCurrentIndex(0);
  // A point number far past the end is typed on purpose; the applied link must hold the last valid
  // point, points - 1, instead.
  LineEditOf(panel->Panel()->GetDlgItem(CTTH_Program::kTo))->setText("10000");
  Grab(Tool()->programFrame, "tthtool_program_more");
  QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->GetDlgItem(CTTH_Program::kApply)), Qt::LeftButton);
  EXPECT_EQ(Steps().back(), 555);
  Cmd link{};
  for (const Cmd& c : Now())
    if (c.type == kTthSingleLinkV) link = c;
  // The combo boxes count from 0 while the command uses negative marks: index 1 of the stem box is
  // stored as -1, and so is index 0 of the alignment box.
  EXPECT_EQ(link, (Cmd{kTthSingleLinkV, {1, points - 1, -1, -1}}));
  EXPECT_TRUE(panel->List()->item(row(kTthSingleLinkV))->text().endsWith(" na"));
  // A delta range 20 -> 12 is stored as 20 - 20.
  panel->List()->setCurrentRow(row(kTthMiddleDeltaV));
  ASSERT_TRUE(panel->Panel() && panel->Panel()->delta);
  LineEditOf(panel->Panel()->GetDlgItem(CTTH_Program::kFrom))->setText("20");
  // The same control id serves both property panels: in a link it is the target point, in a delta
  // the last size of the range. The upper end may not lie below the lower one, so 12 is raised to
  // 20.
  LineEditOf(panel->Panel()->GetDlgItem(CTTH_Program::kTo))->setText("12");
  QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->GetDlgItem(CTTH_Program::kApply)), Qt::LeftButton);
  Cmd delta{};
  for (const Cmd& c : Now())
    if (c.type == kTthMiddleDeltaV) delta = c;
  EXPECT_EQ(delta.p[2], 20);
  EXPECT_EQ(delta.p[3], 20);
  // Del deletes the selected row's command.
  const size_t n = Now().size();
  panel->List()->setCurrentRow(row(kTthAlignV));
  QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->GetDlgItem(CTTH_Program::kDel)), Qt::LeftButton);
  EXPECT_EQ(Now().size(), n - 1);
  EXPECT_EQ(panel->List()->count(), int(n - 1));
}

TEST_F(TthCommands, ProgramPanelWithoutAPropertyPanelAppliesNothing) {
  Start();
  // A kind with no panel of its own.
  auto c = Tool()->interpreter.NewCommand(kTthAlignV);
  // The command is made as an ordinary alignment, so that it is properly built, and gets a type
  // without a property panel afterwards.
  c->type = 9;
  Tool()->interpreter.Append(std::move(c));
  // The command was put straight into the interpreter, past the tool's own commands, so the list
  // has to be told to reload before the row exists.
  Tool()->RefreshProgramPanel();
  CTTH_Program* panel = Tool()->program;
  panel->List()->setCurrentRow(0);
  EXPECT_FALSE(panel->Panel());
  const size_t steps = Steps().size();
  // Called directly and not through the button, to reach the case in which there is no property
  // panel. It must return without recording a step.
  panel->ApplyPanel();
  EXPECT_EQ(Steps().size(), steps);
}

TEST_F(TthCommands, OptionsPanelDeltaPickerAndStemsDialog) {
  Start();
  CTTH_Options* o = Tool()->options;
  CDeltaControl* picker = o->Delta();
  ASSERT_TRUE(picker);
  const int cell = picker->CellWidth();
  // The cells run from -8 at the left to 8, so the value is the cell number less 8. The middle of
  // cell 5 gives -3.
  QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(cell * 5 + cell / 2, picker->height() / 2));
  QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(cell * 5 + cell / 2, picker->height() / 2));
  EXPECT_EQ(picker->Value(), -3);
  EXPECT_EQ(o->GetDlgItemText(CTTH_Options::kDeltaText).toStdString(), "-3");
  const QImage marks = picker->grab().toImage();
  // Looks at the middle of a value's cell, 2 pixels below the top edge. The factor k turns widget
  // coordinates into pixels of the grabbed picture, which is larger on a high-density screen.
  auto colour = [&](int v) {
    const double k = double(marks.width()) / picker->width();
    return QColor(marks.pixel(int(((v + 8) * cell + cell / 2) * k), int(2 * k)));
  };
  // The marks fill up from the centre to the chosen value: -3 colours -3, -2 and -1 red, leaves -4
  // alone and puts no blue on the positive side.
  for (int v = -3; v <= -1; v++) EXPECT_EQ(colour(v), QColor(255, 0, 0)) << v;
  EXPECT_NE(colour(-4), QColor(255, 0, 0));
  EXPECT_NE(colour(1), QColor(0, 0, 255));
  // Dragged more than 8 pixels below, the value stays.
  QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(cell * 12, picker->height() / 2));
  EXPECT_EQ(picker->Value(), 4);
  QMouseEvent move(QEvent::MouseMove, QPointF(cell * 14, picker->height() + 9), QPointF(), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(picker, &move);
  EXPECT_EQ(picker->Value(), 4);
  QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(cell * 14, picker->height() + 9));
  Grab(Tool()->optionsFrame, "tthtool_options_delta");

  // The owner's commands when the stems dialog closes.
  std::vector<int> sent;
  // The spy takes the owner's place and writes down the command ids in the order they arrive. It
  // lives on this function's stack, so the real owner has to be put back before the test ends.
  CommandSpy spy(&sent);
  QWidget* owner = o->owner;
  o->owner = &spy;
  WhenModal([](QWidget* d) { QTest::mouseClick(qobject_cast<QAbstractButton*>(FindControl(d, 2)), Qt::LeftButton); });
  o->OpenStems();
  // Button 2 closes the dialog without accepting, and just 40993 goes out. Accepting with button 1
  // sends two more commands, both ahead of 40993.
  EXPECT_EQ(sent, (std::vector<int>{40993}));
  sent.clear();
  WhenModal([](QWidget* d) { QTest::mouseClick(qobject_cast<QAbstractButton*>(FindControl(d, 1)), Qt::LeftButton); });
  o->OpenStems();
  EXPECT_EQ(sent, (std::vector<int>{40981, 40998, 40993}));
  o->owner = owner;
}

TEST_F(TthTool, ImportBitmapsTakesTheFilesStrikesForTheGlyphAlone) {
  // bitmap.ttf holds "A", "Q" and "g" at 12 to 16 pixels (fontTools lists
  // strikes 12, 13, 14, 15, 16 and a second 12; "A" is 7 x 8 at 12).
  const QString file = QStringLiteral(KORVANE_TEST_DATA "/truetype/bitmap.ttf");
  OpenGlyph(sysfiles::kDejaVuSans, "A");
  Start();
  FONT* f = view->font;
  // "Q" is watched because the file has bitmaps for it as well; an import that went beyond the
  // open glyph would add to its list.
  const GLYPH* q = f->GlyphByName("Q");
  ASSERT_TRUE(q);
  const size_t qBefore = q->bitmaps.size();
  QStringList filters;
  WhenModal([&](QWidget* modal) {
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dlg);
    filters = dlg->nameFilters();
    dlg->setDirectory(QFileInfo(file).path());
    QApplication::processEvents();
    // This is the name Qt gives the field in its own file dialog. A native system dialog has no
    // such child, and the assertion would then stop the handler.
    auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    field->clear();
    // The bare file name is enough because the directory was set just before and the events were
    // processed to let the dialog move there.
    QTest::keyClicks(field, QFileInfo(file).fileName());
    QTest::keyClick(field, Qt::Key_Return);
  });
  Command(40237);  // "Import bitmaps..."
  EXPECT_EQ(filters, QStringList({"TrueType fonts (*.ttf)"}));
  std::vector<int> sizes;
  for (const IMAGESLOT& slot : view->glyph->bitmaps) {
    sizes.push_back(slot.size);
    ASSERT_TRUE(slot.image);
    if (slot.size == 12) {
      EXPECT_EQ(slot.image->width, 7);
      EXPECT_EQ(slot.image->height, 8);
    }
  }
  std::sort(sizes.begin(), sizes.end());
  // Six strikes in the file give five sizes: the second strike at 12 must not add another entry
  // for a size the glyph already has.
  EXPECT_EQ(sizes, (std::vector<int>{12, 13, 14, 15, 16}));
  // Without Ctrl only the glyph takes them.
  EXPECT_EQ(q->bitmaps.size(), qBefore);
}

TEST_F(TthCommands, EnterAndEscapeInTheOptionsPanelEndTheTool) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    StartWith({{kTthAlignV, {0, 0}}});
    QWidget* edit = Tool()->options->GetDlgItem(CTTH_Options::kDeltaFrom);
    edit->setFocus();
    QTest::keyClick(edit, key);
    // Runs the event loop for a moment, so that work put off until after the key press is done
    // before the tool is checked.
    QTest::qWait(20);
    EXPECT_FALSE(Tool()) << key;
    // Both keys have to leave the program as it was; Escape ends the tool here and does not take
    // its commands away.
    EXPECT_EQ(Now(), (std::vector<Cmd>{{kTthAlignV, {0, 0}}}));
  }
}

TEST_F(TthCommands, PreviewPanelSizesDropsAndDoubleClicks) {
  // A range and a single size in one list: "9-12" is expanded to 9, 10, 11 and 12, and 16 follows.
  // LoadSizes is called after this so that the panel reads the new text.
  std::snprintf(g_options->PreviewPPMs, sizeof g_options->PreviewPPMs, "9-12, 16");
  Start();
  Command(ID_TTH_PREVIEW);
  CTTH_Preview* p = Tool()->preview;
  p->LoadSizes();
  EXPECT_EQ(p->View()->waterfall, (std::vector<uint8>{9, 10, 11, 12, 16}));
  // Without a face the panel says so.
  const QImage none = p->View()->grab().toImage();
  EXPECT_FALSE(none.isNull());
  // Glyphs dropped: A and B of a non-Unicode chart with Ctrl, then a cell
  // from 256 on by name.
  FONT* f = view->font;
  int32 a = -1, b = -1;
  ASSERT_TRUE(f->FindGlyph("A", &a, false) && f->FindGlyph("B", &b, false));
  const int cellA = f->FindCellOfGlyph(a), cellB = f->FindCellOfGlyph(b);
  // Makes sure that the cell number is the character code, 65 for "A", because the next drop turns
  // cells below 256 straight into letters.
  ASSERT_EQ(cellA, 65);
  p->DropCells(f, {cellA, cellB}, false, true);
  EXPECT_EQ(TthSampleText(), "AB");
  const int cell300 = 300;
  const GLYPH* g300 = f->GetCellGlyph(cell300);
  ASSERT_TRUE(g300);
  p->DropCells(f, {cell300}, false, false);
  // The second drop adds to the sample text and does not replace it. A slash marks that a glyph
  // name follows, which is how a glyph without a character code below 256 gets into the text.
  EXPECT_EQ(TthSampleText(), std::string("AB/") + g300->GetName());
  // A double click below everything still sends 40290, with no size.
  std::vector<int> sent;
  CommandSpy spy(&sent);
  p->View()->owner = &spy;
  // Two pixels above the lower edge lies below the waterfall's rows, so no size is hit and
  // chosenSize must be -1.
  QTest::mouseDClick(p->View(), Qt::LeftButton, {}, QPoint(5, p->View()->height() - 2));
  EXPECT_EQ(sent, (std::vector<int>{40290}));
  EXPECT_EQ(p->View()->chosenSize, -1);
  p->View()->owner = w;
}

TEST_F(TthCommands, PreviewRendersWithFreeTypesThreeModes) {
  Start();
  Command(ID_TTH_PREVIEW);
  CTTH_Installed* v = Tool()->preview->View();
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, sysfiles::kDejaVuSans, 0, &face), 0);
  v->face = face;
  v->sampleCodes = {'H', 'O', 'x'};
  v->editedCode = 'H';
  // The sizes are written straight into the view, so this test does not depend on the size list in
  // the options.
  v->waterfall = {12, 20};
  struct Mode {
    int smooth;
    bool grey, colour;  // intermediate greys, coloured fringes
  };
  // Expected shades for each mode: 0 gives pure black and white, 1 adds greys in between, and 2
  // adds coloured fringes.
  for (const Mode& m : {Mode{0, false, false}, Mode{1, true, false}, Mode{2, true, true}}) {
    // The mode is changed while the panel is open. The grab paints the view afresh, so each
    // picture has to follow the option without a reload.
    g_options->PreviewSmooth = m.smooth;
    const QImage shot = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(TestPictureDir() + QString("/tthtool_preview_mode%1.png").arg(m.smooth));
    bool grey = false, colour = false, ink = false;
    const double k = double(shot.width()) / v->width();
    for (int y = int(20 * k); y < int(70 * k); y++)
      for (int x = int(2 * k); x < int(80 * k); x++) {
        const QRgb c = shot.pixel(x, y);
        const int r = qRed(c), g = qGreen(c), bl = qBlue(c);
        // Nearly black pixels have to be found in each mode. Without this an empty picture would
        // pass for mode 0, which expects neither grey nor colour.
        ink = ink || (r < 60 && g < 60 && bl < 60);
        // Paper and full ink also have three equal channels, so the limits of 40 and 215 keep them
        // from counting as grey.
        if (r == g && g == bl && r > 40 && r < 215) grey = true;
        if (std::abs(r - g) > 40 || std::abs(g - bl) > 40) colour = true;
      }
    EXPECT_TRUE(ink) << m.smooth;
    // LCD shading is judged by its fringes alone.
    if (m.smooth != 2) EXPECT_EQ(grey, m.grey) << m.smooth;
    EXPECT_EQ(colour, m.colour) << m.smooth;
  }
  // The view outlives this block and must not keep a face that is about to be closed.
  v->face = nullptr;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
