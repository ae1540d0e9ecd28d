// The Type 1 Hinting tool in glyph windows of the real main window on
// Nimbus Sans "H": started by its button, replace points added by the
// right-click menu, the set's hints added and removed, sets chosen by a
// click on the outline, the correction question and the open-contour
// warning, the 3-stem flags, and the Type 1 preview panel drawing with the
// preview font. Pictures in the build folder, test-pictures/hrtool_*.png.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/hintreplacetool.h"
#include "glyphwindow/tools/tthpreview.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/directions.h"
#include "platform/commandids.h"
#include "render/t1preview.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/system_files.h"
#include "ui/miniframe.h"
#include "ui/msgdlg.h"

namespace {

namespace fs = std::filesystem;

class HintReplaceTool : public GlyphUserFixture {
 protected:
  void SetUp() override {
    GlyphUserFixture::SetUp();
    HintReplaceToolState() = HR_TOOLSTATE();
    if (g_options) g_options->previewServicePresent = 1;
    ASSERT_TRUE(Open(sysfiles::kNimbusSansPfb));
    const int f = g_fontList.current;
    int32 index = -1;
    ASSERT_TRUE(g_fontList.GetFont(f)->FindGlyph("H", &index, false));
    FGEDIT* window = OpenWindow(index, f);
    ASSERT_TRUE(window);
    Attach(window, index, 0.6, 80, 120);
  }
  HINTREPLACETOOL* Tool() const { return view ? dynamic_cast<HINTREPLACETOOL*>(view->currentTool) : nullptr; }
  void Command(int id) {
    w->OnCommand(id);
    QApplication::processEvents();
  }
  void Start() {
    view->setFocus();
    Command(ID_OPER_T1_HINTING);
  }
  GLYPH* G() const { return view->glyph; }
  // A node's point in widget coordinates.
  QPoint NodeAt(int n) const {
    const SPOINT p = G()->GetNode(n)->Point(0, 0, G()->masters);
    return At(p);
  }
  QToolButton* BarButton(int id) const {
    HINTREPLACETOOL* t = Tool();
    if (!t || !t->toolbar) return nullptr;
    auto* bar = qobject_cast<QToolBar*>(t->toolbar->widget());
    QAction* a = CommandRegistry::Instance().Action(id);
    return a && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr;
  }
  void RightClick(QPoint at) {
    Press(at, Qt::RightButton);
    Release(at, Qt::RightButton);
  }
  // A program of two sets: the first hint of each direction, then from
  // node `at` on the last horizontal hint.
  void TwoSets(int at) {
    GLYPHHINTS* h = G()->hints.get();
    ASSERT_TRUE(h && h->hHints && h->hHints->count > 0);
    h->replace.count = 0;
    const int lastH = h->hHints->count - 1;
    const REPLACERECORD recs[] = {{REPLACERECORD::kHorizontal, 0},
                                  {REPLACERECORD::kVertical, 0},
                                  {REPLACERECORD::kNewSet, at},
                                  {REPLACERECORD::kHorizontal, lastH}};
    h->replace.InsertAt(recs, 0, 4);
  }
  std::vector<std::pair<int, int>> Records() const {
    std::vector<std::pair<int, int>> out;
    const GLYPHHINTS* h = G()->hints.get();
    for (int i = 0; h && i < h->replace.count; ++i) {
      const int kind = h->replace.items[i].kind, value = h->replace.items[i].value;  // a packed record
      out.push_back({kind, value});
    }
    return out;
  }
};

TEST_F(HintReplaceTool, NimbusSansHByItsButtonMenusAndPreview) {
  ASSERT_TRUE(G()->hints && G()->hints->HasHintsOrLinks());
  // The Tools toolbar's button starts the tool without a question: the
  // outline suits Type 1 already.
  QAction* a = CommandRegistry::Instance().Action(ID_OPER_T1_HINTING);
  ASSERT_TRUE(a);
  CommandRegistry::Instance().UpdateAll();
  QToolButton* button = nullptr;
  for (QToolButton* b : frame->findChildren<QToolButton*>())
    if (b->defaultAction() == a && b->isVisible()) button = b;
  ASSERT_TRUE(button);
  EXPECT_TRUE(a->isEnabled());
  view->setFocus();
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Tool());
  EXPECT_EQ(Tool()->kind, TOOL::kToolHintReplace);
  ASSERT_TRUE(Tool()->toolbar);
  EXPECT_EQ(Tool()->toolbar->windowTitle().toStdString(), "Type 1 Hinting");
  EXPECT_TRUE(BarButton(40010) && BarButton(ID_TTH_PREVIEW) && BarButton(40011) && BarButton(40012));
  Grab(SubOf(w), "hrtool_view");
  // A right click on a node of the stem: "&Add replace point here".
  const int node = 3;
  const size_t steps = Steps().size();
  RightClick(NodeAt(node));
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  Walk(menu, {"&Add replace point here"});
  QApplication::processEvents();
  EXPECT_EQ(Steps().size(), steps + 1);
  EXPECT_EQ(Steps().back(), 101);
  EXPECT_GE(G()->hints->FindSetAtNode(node), 0);
  Grab(SubOf(w), "hrtool_replacepoint");
  // The preview panel from the tool's bar: the text in the preview font.
  QTest::mouseClick(BarButton(ID_TTH_PREVIEW), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Tool()->previewFrame && Tool()->previewFrame->isVisible());
  ASSERT_TRUE(Tool()->previewInstalled);
  CTTH_Installed* panel = Tool()->preview->View();
  EXPECT_TRUE(panel->face);
  EXPECT_TRUE(panel->type1);
  EXPECT_EQ(panel->faceName.left(6).toStdString(), "KV3~T1");
  const std::string pfb = Tool()->previewFont->FontFile();
  EXPECT_TRUE(fs::exists(pfb));
  // Every sample character is in the font.
  for (uint32 code : panel->sampleCodes) EXPECT_NE(FT_Get_Char_Index(panel->face, code), 0u) << code;
  panel->repaint();
  Grab(Tool()->previewFrame, "hrtool_preview");
  // Enter keeps the changes and ends the tool; the files go.
  view->setFocus();
  Command(ID_TOOL_OK);
  EXPECT_FALSE(Tool());
  EXPECT_FALSE(fs::exists(pfb));
  EXPECT_GE(G()->hints->FindSetAtNode(node), 0);
}

TEST_F(HintReplaceTool, AClockwiseGlyphIsCorrectedWithoutAQuestionWhenAlwaysAsked) {
  FixContourDirections(G(), 1);
  ASSERT_TRUE(IsOutlineClockwise(G(), 0));
  HintReplaceToolState().alwaysCorrect = 1;
  // A question would run inside Start: a single look for it, after which
  // nothing waits for later windows.
  auto asked = std::make_shared<bool>(false);
  QTimer::singleShot(0, [asked] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      *asked = true;
      box->close();
    }
  });
  const size_t steps = Steps().size();
  Start();
  QApplication::processEvents();
  ASSERT_TRUE(Tool());
  EXPECT_FALSE(*asked);
  EXPECT_FALSE(IsOutlineClockwise(G(), 0));
  ASSERT_EQ(Steps().size(), steps + 1);
  EXPECT_EQ(Steps().back(), 3);
  QApplication::processEvents();
}

TEST_F(HintReplaceTool, CancellingTheQuestionEndsTheToolAndChangesNothing) {
  FixContourDirections(G(), 1);
  const size_t steps = Steps().size();
  WhenModal([&](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->messageText()->text().startsWith("Current glyph doesn't match Type 1 requirements."));
    QTest::mouseClick(msg->buttonCancel(), Qt::LeftButton);
  });
  Start();
  EXPECT_FALSE(Tool());
  EXPECT_TRUE(IsOutlineClockwise(G(), 0));
  EXPECT_EQ(Steps().size(), steps);
}

TEST_F(HintReplaceTool, TheOpenContourWarningOnceDeclinedStaysAway) {
  G()->GetNode(0)->header |= nOPEN;
  int shown = 0;
  WhenModal([&](QWidget* box) {
    auto* msg = dynamic_cast<CMsgDlg*>(box);
    ASSERT_TRUE(msg);
    ++shown;
    EXPECT_FALSE(msg->check1()->isChecked());
    msg->check1()->setChecked(true);
    QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
  });
  Start();
  ASSERT_TRUE(Tool());
  EXPECT_EQ(shown, 1);
  Command(ID_TOOL_OK);
  Start();
  ASSERT_TRUE(Tool());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(HintReplaceToolState().openContourWarningOff, 1);
}

TEST_F(HintReplaceTool, AClickChoosesTheSetAndTheSetsHintsAreAddedAndRemovedInIt) {
  const int last = [&] {
    int n = 0;
    while (n + 1 < G()->count && G()->GetNode(n + 1)->Type() != nMOVE) ++n;
    return n;
  }();
  TwoSets(4);
  Start();
  ASSERT_TRUE(Tool());
  EXPECT_EQ(Tool()->currentSet, 0);
  // The closing segment, from the contour's last node back to its first:
  // the set of its last node.
  const QPoint mid = (NodeAt(last) + NodeAt(0)) / 2;
  Click(mid);
  EXPECT_EQ(Tool()->currentSet, G()->hints->SetStartAt(last));
  EXPECT_EQ(Tool()->currentSet, 3);
  // Adding the first horizontal hint: the set's first record.
  Tool()->menuHint[0] = 0;
  const size_t steps = Steps().size();
  Command(40303);
  EXPECT_EQ(Records()[3], (std::pair<int, int>{REPLACERECORD::kHorizontal, 0}));
  EXPECT_EQ(Records().size(), 5u);
  // Removing it takes only this set's record.
  Command(40305);
  EXPECT_EQ(Records().size(), 4u);
  EXPECT_EQ(Records()[0], (std::pair<int, int>{REPLACERECORD::kHorizontal, 0}));
  EXPECT_EQ(Steps().size(), steps + 2);
  // Removing the replace point and adding it back: one step each.
  Tool()->menuReplacePoint = 2;
  Command(40301);
  EXPECT_LT(G()->hints->FindSetAtNode(4), 0);
  Tool()->menuNode = 4;
  Command(40302);
  EXPECT_GE(G()->hints->FindSetAtNode(4), 0);
  Command(40010);
  EXPECT_EQ(Steps().size(), steps + 5);
  for (size_t i = steps; i < Steps().size(); ++i) EXPECT_EQ(Steps()[i], 101);
}

TEST_F(HintReplaceTool, RightClickOffersTheHorizontalBandAndWithCtrlTheVertical) {
  TwoSets(4);
  Start();
  ASSERT_TRUE(Tool());
  ASSERT_GT(Tool()->counts[0], 0);
  ASSERT_GT(Tool()->counts[1], 0);
  // Inside the first horizontal and the first vertical band, off their edges
  // and off the outline.
  const int m = 0;
  const SHINT hh = Tool()->copies[0][size_t(Tool()->counts[0] - 1) * 16 + m];
  const SHINT vv = Tool()->copies[1][m];
  const QPoint inside = At(vv.position + vv.width / 2, hh.position + hh.width / 2);
  for (bool ctrl : {false, true}) {
    if (ctrl) held.insert(VK_CONTROL);
    RightClick(inside);
    held.erase(VK_CONTROL);
    if (QMenu* menu = WaitPopup()) menu->close();
    QApplication::processEvents();
    EXPECT_EQ(Tool()->menuHint[0] >= 0, !ctrl) << ctrl;
    EXPECT_EQ(Tool()->menuHint[1] >= 0, ctrl) << ctrl;
  }
}

TEST_F(HintReplaceTool, TheThreeStemTogglesAnnounceAndRepaint) {
  Start();
  ASSERT_TRUE(Tool());
  for (int id : {40011, 40012}) {
    const uint32 bit = id == 40011 ? 0x40000000u : 0x80000000u;
    const uint32 before = G()->state & bit;
    const size_t steps = Steps().size();
    font->modified = 0;
    Command(id);
    EXPECT_NE(G()->state & bit, before) << id;
    EXPECT_EQ(Steps().size(), steps + 1) << id;
    EXPECT_EQ(Steps().back(), 101);
    EXPECT_TRUE(font->modified);
    CommandRegistry::Instance().UpdateAll();
    EXPECT_EQ(CommandRegistry::Instance().Action(id)->isChecked(), before == 0) << id;
  }
}

}  // namespace

namespace {

TEST_F(HintReplaceTool, ARightClickOnABandsEdgeOffersTheHintsMenuAndDeleteTakesIt) {
  Start();
  ASSERT_TRUE(Tool());
  ASSERT_GT(Tool()->counts[0], 0);
  const int hints = G()->hints->hHints->count;
  ASSERT_GT(hints, 0);
  // On the lower edge of the first horizontal hint, left of the outline.
  const SHINT h = Tool()->copies[0][0];
  const QPoint edge = At(-150, h.position);
  RightClick(edge);
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Tool()->hoverKind, 4);
  EXPECT_EQ(Tool()->hoverIndex, 0);
  const size_t steps = Steps().size();
  Walk(menu, {"Delete this hint"});
  QApplication::processEvents();
  EXPECT_EQ(G()->hints->hHints->count, hints - 1);
  EXPECT_EQ(Steps().size(), steps + 1);
  EXPECT_EQ(Steps().back(), 101);
}

}  // namespace

namespace {

TEST_F(HintReplaceTool, WithThePanelHiddenAndNotForcedNoFontIsWritten) {
  Start();
  ASSERT_TRUE(Tool());
  ASSERT_TRUE(Tool()->previewFrame);
  ASSERT_FALSE(Tool()->previewFrame->isVisible());
  Tool()->BuildPreview(false);
  EXPECT_FALSE(Tool()->previewInstalled);
  EXPECT_TRUE(!Tool()->previewFont || Tool()->previewFont->FontFile().empty());
  // Forced, it is written even so.
  Tool()->BuildPreview(true);
  ASSERT_TRUE(Tool()->previewInstalled);
  EXPECT_TRUE(fs::exists(Tool()->previewFont->FontFile()));
}

}  // namespace
