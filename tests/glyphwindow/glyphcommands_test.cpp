// The glyph window's commands on the glyph as a whole, in the real main
// window: the clipboard (selections, whole glyphs, collections, pictures,
// damaged blocks), the selection commands, Duplicate, Delete and Cut, the
// Glyph menu and Tools > Outline, hint and guide commands, each checked on
// the outline and on the undo store.
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "dialogs/getglyphdlg.h"
#include "dialogs/notedlg.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/addcomponent.h"
#include "model/bytestream.h"
#include "model/clipboard.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/curveconv.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/commands.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Master m's on-curve points of every node, in order.
Points PointsOf(const CONTOUR* c, int m = 0) {
  Points out;
  for (int i = 0; i < c->count; i++) {
    const SPOINT& p = c->GetNode(i)->Point(0, m, c->masters);
    out.push_back({p.x, p.y});
  }
  return out;
}

std::vector<int> Selected(const CONTOUR* c) {
  std::vector<int> out;
  for (int i = 0; i < c->count; i++)
    if (c->GetNode(i)->header & nSELECTED) out.push_back(i);
  return out;
}

// Empties a glyph of a one-master font; its name stays.
GLYPH* Emptied(GLYPH* g) {
  const std::string name = g->GetName() ? g->GetName() : "";
  g->Clear();
  g->InitParts(1);
  g->SetGlyphName(name.c_str());
  return g;
}

void SelectNodes(CONTOUR* c, std::initializer_list<int> nodes) {
  c->UnselectAll();
  for (int n : nodes) c->GetNode(n)->header |= nSELECTED;
}

uint32 Fmt(ClipboardFormatIndex i) {
  if (!g_clipboardFormats[i]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[i];
}

class GlyphCommands : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    g_options->EditUndoSelection = 0;
    g_options->EditDeleteAlt = 0;
    g_options->exportSettings.PasteX = 20;
    g_options->exportSettings.PasteY = -30;
    g_options->exportSettings.DuplicateX = 100;
    g_options->exportSettings.DuplicateY = 50;
  }
  FONT* FontAt(int index) { return g_fontList.GetFont(index); }
  int Undos(FONT* f) { return f->undo ? f->undo->count : 0; }
  int LastKind(FONT* f, int glyph) {
    const int i = f->undo ? f->undo->FindLast(glyph) : -1;
    return i >= 0 ? f->undo->entries[i].kind : -1;
  }

  // The main menu by keys: Alt and the menu's letter, then the letters of
  // the sub-menus and of the item. A disabled item's letter runs nothing;
  // whatever menu is still open then is closed.
  void MainMenu(Qt::Key menuKey, std::initializer_list<Qt::Key> subMenus, Qt::Key item) {
    QMenu* menu = OpenMainMenu(menuKey, subMenus);
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, item);
    QApplication::processEvents();
    CloseMenus();
  }
  // Whether the item with the text shows enabled in that menu.
  bool MainMenuItemEnabled(Qt::Key menuKey, std::initializer_list<Qt::Key> subMenus, const char* text) {
    QMenu* menu = OpenMainMenu(menuKey, subMenus);
    bool enabled = false, found = false;
    if (menu)
      for (QAction* a : menu->actions())
        if (a->text() == QString::fromLatin1(text)) {
          found = true;
          enabled = a->isEnabled();
        }
    CloseMenus();
    EXPECT_TRUE(found) << text;
    return enabled;
  }
  QMenu* OpenMainMenu(Qt::Key menuKey, std::initializer_list<Qt::Key> subMenus) {
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    CommandRegistry::Instance().UpdateAll();
    QTest::keyClick(frame->windowHandle(), menuKey, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    EXPECT_TRUE(menu) << "no menu";
    for (Qt::Key k : subMenus) {
      if (!menu) break;
      QTest::keyClick(menu, k);
      QMenu* sub = WaitPopup(menu);
      EXPECT_TRUE(sub) << "no sub-menu";
      menu = sub;
    }
    return menu;
  }
  static void CloseMenus() {
    for (int i = 0; i < 5; i++)
      if (QWidget* p = QApplication::activePopupWidget()) p->close();
    QApplication::processEvents();
  }
  // The command's state as the main window's update pass leaves it.
  static bool ActionEnabled(int id) {
    CommandRegistry::Instance().UpdateAll();
    QAction* a = CommandRegistry::Instance().Action(id);
    return a && a->isEnabled();
  }
  // A key pressed in the glyph view, the main window active.
  void ViewKey(FGEDIT* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    if (!frame->isActiveWindow()) {
      frame->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    w->view->setFocus();
    QTest::keyClick(w->view, key, mods);
    QApplication::processEvents();
  }
};

// ---------------------------------------------------------------------------

TEST_F(GlyphCommands, CopyAndPasteASelection) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  // The square's bottom edge: (50, 0) - (550, 0).
  SelectNodes(g, {0, 1});
  EXPECT_TRUE(Enabled(w, ID_EDIT_COPY));
  w->OnCommand(ID_EDIT_COPY);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  EXPECT_EQ(g->count, 4) << "Copy leaves the glyph alone";
  const int undos = Undos(f);
  EXPECT_TRUE(Enabled(w, ID_EDIT_PASTE));
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(g->count, 6);
  EXPECT_EQ(PointsOf(g), (Points{{50, 0}, {550, 0}, {550, 700}, {50, 700}, {70, -30}, {570, -30}}));
  EXPECT_EQ(Selected(g), (std::vector<int>{4, 5}));
  EXPECT_TRUE(g->GetNode(4)->header & nOPEN);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINE);
  Grab(SubOf(w), "glyphcommands_pasted_selection");

  // A selection of another master count pastes nothing.
  CONTOUR two(2);
  fonttest::AddNode(&two, nMOVE, {SPOINT(0, 0), SPOINT(5, 5)});
  fonttest::AddNode(&two, nLINE, {SPOINT(10, 0), SPOINT(15, 5)});
  BYTESTREAM s(1000);
  two.Write(s);
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_KV_GLYPH_SELECTION), s.data, s.Length()));
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(g->count, 6);
  EXPECT_EQ(Undos(f), undos + 1);
}

TEST_F(GlyphCommands, PasteACollectionScaledToTheFont) {
  // From a font of 2048 units per em into one of 1000, two masters each.
  const int source = AddFont(2, "Big");
  FontAt(source)->info.upm = 2048;
  const int target = AddFont(2, "Small");
  FONT* t = FontAt(target);
  {
    CLIPBOARD clip;
    clip.AddGlyph(FontAt(source)->GetGlyph(1), 1);
    ASSERT_TRUE(clip.PutOnSystemClipboard(FontAt(source)));
  }
  FGEDIT* w = OpenWindow(0, target);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const int undos = Undos(t);
  ASSERT_TRUE(Enabled(w, ID_EDIT_PASTE));
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(g->count, 8);
  const GLYPH* b = FontAt(source)->GetGlyph(1);
  for (int m = 0; m < 2; m++)
    for (int i = 0; i < 4; i++) {
      const SPOINT& p = b->GetNode(i)->Point(0, m, 2);
      const SPOINT& q = g->GetNode(4 + i)->Point(0, m, 2);
      EXPECT_NEAR(q.x, p.x * 1000.0 / 2048.0, 1.0) << m << " " << i;
      EXPECT_NEAR(q.y, p.y * 1000.0 / 2048.0, 1.0) << m << " " << i;
    }
  EXPECT_EQ(Selected(g), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(Undos(t), undos + 1);

  // A collection of another master count: message 59572, nothing pasted,
  // no snapshot.
  const int one = AddFont(1, "One");
  {
    CLIPBOARD clip;
    clip.AddGlyph(FontAt(one)->GetGlyph(0), 0);
    ASSERT_TRUE(clip.PutOnSystemClipboard(FontAt(one)));
  }
  QString shown;
  WhenModal([&shown](QWidget* box) {
    if (auto* m = qobject_cast<QMessageBox*>(box)) shown = m->text();
    box->close();
  });
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_EQ(shown, QStringLiteral(
                       "Source and destination font have different number of masters. Paste is not possible in this case."));
  EXPECT_EQ(g->count, 8);
  EXPECT_EQ(Undos(t), undos + 1);
}

TEST_F(GlyphCommands, CopyGlyphAndPasteGlyph) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(1, fi);  // B
  ASSERT_TRUE(w);
  const Points b = PointsOf(w->Glyph());
  w->OnCommand(ID_EDIT_COPY_GLYPH);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH)));
  w->OnCommand(ID_NEXTGLYPH);  // on to C
  ASSERT_EQ(w->GlyphIndex(), 2);
  ASSERT_TRUE(Enabled(w, ID_EDIT_PASTE_GLYPH));
  w->OnCommand(ID_EDIT_PASTE_GLYPH);
  GLYPH* c = f->GetGlyph(2);
  EXPECT_EQ(w->Glyph(), c);
  EXPECT_EQ(PointsOf(c), b);
  EXPECT_STREQ(c->GetName(), "C");
  EXPECT_EQ(c->GetUnicode(0), 67);
  EXPECT_EQ(LastKind(f, 2), UNDOKIND_OUTLINE);

  // A glyph of two masters into this one-master font is refused.
  GLYPH two(2);
  gwtest::Square(&two, 0, 0, 10, 10, 5);
  two.SetGlyphName("two");
  BYTESTREAM s(1000);
  two.WriteStream(&s);
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_KV_GLYPH), s.data, s.Length()));
  const int undos = Undos(f);
  w->OnCommand(ID_EDIT_PASTE_GLYPH);
  EXPECT_EQ(f->GetGlyph(2), c);
  EXPECT_EQ(PointsOf(c), b);
  EXPECT_EQ(Undos(f), undos);
}

TEST_F(GlyphCommands, CutOnlyWhatReachedTheClipboardAndAPictureBecomesTheBackground) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  // A lone selected node is no segment: nothing reaches the clipboard, and
  // nothing is deleted.
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_KV_GLYPH), reinterpret_cast<const uint8*>("x"), 1));
  SelectNodes(g, {2});
  const int undos = Undos(f);
  w->OnCommand(ID_EDIT_CUT);
  EXPECT_EQ(g->count, 4);
  EXPECT_EQ(Undos(f), undos);
  EXPECT_FALSE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));

  // A picture on the clipboard: the background, with its layer shown.
  w->SetLayerFlag(false, 0x80);
  MONOPICTURE pic;
  pic.width = 16;
  pic.height = 16;
  pic.bits.assign(MONOPICTURE::BytesFor(16, 16), 0xF0);
  ASSERT_TRUE(PutClipboardPicture(pic));
  ASSERT_TRUE(Enabled(w, ID_EDIT_PASTE));
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_TRUE(g->image.data);
  EXPECT_EQ(g->image.width, 16);
  EXPECT_TRUE(w->HasLayerFlag(0x80));
  EXPECT_EQ(Undos(f), undos + 1);
}

TEST_F(GlyphCommands, DamagedBlocksAreRefused) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  // One good block of each private format.
  std::vector<std::pair<uint32, std::vector<uint8>>> blocks;
  {
    BYTESTREAM s(1000);
    g->Write(s);
    blocks.push_back({Fmt(CF_KV_GLYPH_SELECTION), std::vector<uint8>(s.data, s.data + s.Length())});
  }
  {
    BYTESTREAM s(1000);
    g->WriteStream(&s);
    blocks.push_back({Fmt(CF_KV_GLYPH), std::vector<uint8>(s.data, s.data + s.Length())});
  }
  {
    CLIPBOARD clip;
    clip.AddGlyph(g, 0);
    ASSERT_TRUE(clip.PutOnSystemClipboard(FontAt(fi)));
    std::vector<uint8> bytes;
    ASSERT_TRUE(GetClipboardBlock(Fmt(CF_KV4_GLYPH_COLLECTION), &bytes));
    blocks.push_back({Fmt(CF_KV4_GLYPH_COLLECTION), bytes});
  }
  std::mt19937 random(7);
  // A damaged header may name another master count: its message is closed.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  closer.start(5);
  for (const auto& [format, good] : blocks) {
    for (size_t cut = 0; cut <= good.size(); cut++) {
      for (int garbage = 0; garbage < 2; garbage++) {
        std::vector<uint8> bytes(good.begin(), good.begin() + long(cut));
        if (garbage)
          for (size_t i = cut / 2; i < bytes.size(); i++) bytes[i] = uint8(random());
        if (bytes.empty()) bytes.push_back(0);
        ASSERT_TRUE(PutClipboardBlock(format, bytes.data(), int32(bytes.size())));
        w->OnCommand(format == Fmt(CF_KV_GLYPH) ? ID_EDIT_PASTE_GLYPH : ID_EDIT_PASTE);
        QApplication::processEvents();
        ASSERT_TRUE(w->Glyph());
      }
    }
  }
  // Whatever came through stayed a glyph of the font's master count.
  EXPECT_EQ(w->Glyph()->masters, 1);
}

TEST_F(GlyphCommands, SelectionCommandsAndTheirSnapshots) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  g->UnselectAll();
  const int undos = Undos(f);
  w->OnCommand(ID_EDIT_SELECT_ALL_MENU);  // the main menu's Select All
  EXPECT_EQ(Selected(g).size(), 4u);
  EXPECT_FALSE(Enabled(w, ID_EDIT_SELECT_ALL));
  w->OnCommand(ID_EDIT_DESELECT);
  EXPECT_TRUE(Selected(g).empty());
  SelectNodes(g, {1});
  w->OnCommand(ID_EDIT_INVERT_SELECTION);
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Undos(f), undos) << "no snapshots while EditUndoSelection is off";
  g_options->EditUndoSelection = 1;
  w->OnCommand(ID_EDIT_SELECT_ALL);
  w->OnCommand(ID_EDIT_DESELECT);
  w->OnCommand(ID_EDIT_INVERT_SELECTION);
  EXPECT_EQ(Undos(f), undos + 3);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINE);
}

TEST_F(GlyphCommands, DuplicateKeepsLinksOnTheirPoints) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  g->hints = std::make_unique<GLYPHHINTS>(1);
  g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 1};
  g->hints->vLinks->Append(&link, 1);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  EXPECT_FALSE(Enabled(w, ID_EDIT_DUPLICATE));
  SelectNodes(g, {2, 3});  // the top edge (550, 700) - (50, 700)
  ASSERT_TRUE(Enabled(w, ID_EDIT_DUPLICATE));
  w->OnCommand(ID_EDIT_DUPLICATE);
  ASSERT_EQ(g->count, 6);
  EXPECT_EQ(PointsOf(g), (Points{{650, 750}, {150, 750}, {50, 0}, {550, 0}, {550, 700}, {50, 700}}));
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 1}));
  const HLINK& l = g->hints->vLinks->items[0];
  EXPECT_EQ(PointsOf(g)[size_t(l.node1)], (std::pair<int, int>{50, 0}));
  EXPECT_EQ(PointsOf(g)[size_t(l.node2)], (std::pair<int, int>{550, 0}));
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);
}

TEST_F(GlyphCommands, DeleteByTheAlternateOption) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  SelectNodes(g, {1});
  w->OnCommand(ID_EDIT_DELETE);
  EXPECT_EQ(PointsOf(g), (Points{{50, 0}, {550, 700}, {50, 700}}));
  EXPECT_FALSE(g->GetNode(0)->header & nOPEN) << "merged: the contour stays closed";
  g_options->EditDeleteAlt = 1;
  SelectNodes(g, {1});
  w->OnCommand(ID_EDIT_DELETE);
  EXPECT_TRUE(g->GetNode(0)->header & nOPEN) << "cut: the contour opens there";

  // Nothing selected but the current element, by the Delete key: a
  // segment (with the alternate form on), a hint, a link.
  gwtest::Square(Emptied(g), 0, 0, 100, 100);
  g->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT stem{0, 100};
  g->hints->vHints->Append(&stem, 1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 3};
  g->hints->hLinks->Append(&link, 1);
  struct Case {
    const char* what;
    int kind, item;
  };
  const Case cases[] = {{"a link", GLYPH::kActiveLinkH, 0},
                        {"a hint", GLYPH::kActiveHintV, 0},
                        {"the segment ending at node 2", GLYPH::kActiveSegment, 2}};
  for (const Case& c : cases) {
    g->UnselectAll();
    g->activeItemKind = int16(c.kind);
    g->activeItem = c.item;
    ASSERT_TRUE(Enabled(w, ID_EDIT_DELETE)) << c.what;
    ViewKey(w, Qt::Key_Delete);
  }
  ASSERT_TRUE(g->hints);
  EXPECT_TRUE(!g->hints->hLinks || g->hints->hLinks->count == 0);
  EXPECT_TRUE(!g->hints->vHints || g->hints->vHints->count == 0);
  // The segment (100, 0) - (100, 100) went: the contour runs open from
  // (100, 100) round to (100, 0).
  EXPECT_EQ(PointsOf(g), (Points{{100, 100}, {0, 100}, {0, 0}, {100, 0}}));
  EXPECT_TRUE(g->GetNode(0)->header & nOPEN);
  EXPECT_EQ(g->GetContoursNumber(), 1);
}

// Cut two adjacent nodes in the middle of a closed six-node contour whose
// start stays unselected: one open contour from the second round to the
// first. Selection to Component leaves the same outline.
TEST_F(GlyphCommands, CutAndSelectionToComponentOfAMiddleSegment) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* d = f->GetGlyph(3);
  Emptied(d);
  const Points six = {{0, 0}, {100, 0}, {200, 0}, {200, 200}, {100, 200}, {0, 200}};
  for (size_t i = 0; i < six.size(); i++)
    fonttest::AddNode(d, i ? nLINE : nMOVE, {SPOINT(int16(six[i].first), int16(six[i].second))});
  const Points expected = {{200, 0}, {200, 200}, {100, 200}, {0, 200}, {0, 0}, {100, 0}};
  FGEDIT* w = OpenWindow(3, fi);
  ASSERT_TRUE(w);
  SelectNodes(d, {1, 2});
  w->OnCommand(ID_EDIT_CUT);
  EXPECT_EQ(PointsOf(d), expected);
  EXPECT_TRUE(d->GetNode(0)->header & nOPEN);
  EXPECT_EQ(d->GetContoursNumber(), 1);
  EXPECT_EQ(LastKind(f, 3), UNDOKIND_OUTLINECOMMAND);
  w->OnCommand(ID_EDIT_UNDO);  // Undo
  d = w->Glyph();
  ASSERT_EQ(d->count, 6);
  SelectNodes(d, {1, 2});
  const int glyphs = f->GlyphCount();
  w->OnCommand(ID_OUTLINE_SELECTION_TO_COMPONENT);
  EXPECT_EQ(PointsOf(d), expected);
  EXPECT_EQ(f->GlyphCount(), glyphs + 1);
  ASSERT_TRUE(d->components);
  EXPECT_EQ(d->components->items[0].glyph, glyphs);
}

TEST_F(GlyphCommands, SelectionToComponentFindsTheEqualShape) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  // A second square, 300 units to the right and 100 up of a first one.
  Emptied(g);
  gwtest::Square(g, 0, 0, 100, 100);
  gwtest::Square(g, 300, 100, 400, 200);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  const int glyphs = f->GlyphCount();
  SelectNodes(g, {0, 1, 2, 3});
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_SELECTION_TO_COMPONENT));
  w->OnCommand(ID_OUTLINE_SELECTION_TO_COMPONENT);
  ASSERT_EQ(f->GlyphCount(), glyphs + 1);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINE);
  EXPECT_EQ(PointsOf(f->GetGlyph(glyphs)), (Points{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_EQ(PointsOf(g), (Points{{300, 100}, {400, 100}, {400, 200}, {300, 200}}));
  SelectNodes(g, {0, 1, 2, 3});
  w->OnCommand(ID_OUTLINE_SELECTION_TO_COMPONENT);
  EXPECT_EQ(f->GlyphCount(), glyphs + 1) << "the second refers to the glyph the first made";
  EXPECT_EQ(g->count, 0);
  ASSERT_TRUE(g->components);
  ASSERT_EQ(g->components->count, 2);
  EXPECT_EQ(g->components->items[1].glyph, glyphs);
  EXPECT_EQ(g->components->items[1].shift[0].x, 300);
  EXPECT_EQ(g->components->items[1].shift[0].y, 100);
}

TEST_F(GlyphCommands, MirrorSnapReverseAndCurves) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  Emptied(g);
  fonttest::AddNode(g, nMOVE, {SPOINT(100, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(301, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(301, 300)});
  g->hints = std::make_unique<GLYPHHINTS>(1);
  g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 1};
  g->hints->vLinks->Append(&link, 1);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  // H Mirror of (100, 0) and (301, 0): centre ceil(200.5 - 0.5) = 200.
  SelectNodes(g, {0, 1});
  w->OnCommand(ID_OUTLINE_H_MIRROR);
  EXPECT_EQ(PointsOf(g), (Points{{300, 0}, {99, 0}, {301, 300}}));
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);
  // Reverse All keeps the link on its points.
  w->OnCommand(ID_OUTLINE_REVERSE_ALL);
  const Points after = PointsOf(g);
  const HLINK& l = g->hints->vLinks->items[0];
  EXPECT_EQ(after[size_t(l.node1)], (std::pair<int, int>{300, 0}));
  EXPECT_EQ(after[size_t(l.node2)], (std::pair<int, int>{99, 0}));
  // Snap to Guides reaches 3 screen pixels: 100 units (the limit) at a
  // scale of 0.01, 1 unit at 10.
  w->view->map->scaleX = 0.01;
  EXPECT_EQ(w->SnapTolerance(), 100);
  w->view->map->scaleX = 10;
  EXPECT_EQ(w->SnapTolerance(), 1);
  w->view->map->scaleX = 1;
  EXPECT_EQ(w->SnapTolerance(), 3);
  // Curve conversions: a cubic to quadratic splines and back.
  g->UnselectAll();
  EXPECT_FALSE(Enabled(w, ID_OUTLINE_TO_TRUETYPE));
  EXPECT_FALSE(Enabled(w, ID_OUTLINE_TO_TYPE1));
  GLYPH* b = f->GetGlyph(1);
  Emptied(b);
  fonttest::AddNode(b, nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(b, nCURVE, {SPOINT(300, 0), SPOINT(0, 200), SPOINT(300, 200)});
  fonttest::AddNode(b, nLINE, {SPOINT(300, -100)});
  w->OnCommand(ID_NEXTGLYPH);
  ASSERT_EQ(w->Glyph(), b);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_TO_TRUETYPE));
  w->OnCommand(ID_OUTLINE_TO_TRUETYPE);
  EXPECT_TRUE(HasOffCurveNodes(b));
  EXPECT_FALSE(HasCurveNodes(b));
  EXPECT_EQ(LastKind(f, 1), UNDOKIND_OUTLINECOMMAND);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_TO_TYPE1));
  w->OnCommand(ID_OUTLINE_TO_TYPE1);
  EXPECT_FALSE(HasOffCurveNodes(b));
  EXPECT_TRUE(HasCurveNodes(b));
}

TEST_F(GlyphCommands, JoinDecomposeHintsGuidesAnchorsReset) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  // Two open contours whose ends meet at (100, 0) and (0, 0).
  GLYPH* a = f->GetGlyph(0);
  Emptied(a);
  fonttest::AddNode(a, nMOVE | nOPEN, {SPOINT(0, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(100, 0)});
  fonttest::AddNode(a, nMOVE | nOPEN, {SPOINT(100, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(50, 100)});
  fonttest::AddNode(a, nLINE, {SPOINT(0, 0)});
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_JOIN_ALL));
  w->OnCommand(ID_OUTLINE_JOIN_ALL);
  EXPECT_EQ(a->GetContoursNumber(), 1);
  EXPECT_FALSE(a->HasOpenContour());
  EXPECT_FALSE(Enabled(w, ID_OUTLINE_JOIN_ALL));

  // Guides: only vertical ones; Remove Horizontal takes a snapshot and
  // changes nothing.
  a->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide{200, 0};
  a->guides->vGuides->Append(&guide, 1);
  const int undos = Undos(f);
  w->RemoveGuides(1);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(a->guides->vGuides->count, 1);

  // Hints to links and back; Remove Hints empties the replacement table.
  a->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT stem{0, 100};  // x = 0 .. 100: the nodes at (0, 0) and (100, 0)
  a->hints->vHints->Append(&stem, 1);
  ASSERT_TRUE(Enabled(w, ID_HINTS_TO_LINKS));
  w->OnCommand(ID_HINTS_TO_LINKS);
  ASSERT_TRUE(a->hints->vLinks);
  EXPECT_EQ(a->hints->vLinks->count, 1);
  EXPECT_EQ(a->hints->vHints->count, 0);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_GLYPHDATA);
  ASSERT_TRUE(Enabled(w, ID_LINKS_TO_HINTS));
  w->OnCommand(ID_LINKS_TO_HINTS);
  EXPECT_EQ(a->hints->vHints->count, 1);
  EXPECT_TRUE(!a->hints->vLinks || a->hints->vLinks->count == 0);
  REPLACERECORD r{};
  a->hints->replace.Append(&r, 1);
  w->OnCommand(ID_HINTS_REMOVE);
  EXPECT_EQ(a->hints->vHints->count, 0);
  EXPECT_EQ(a->hints->replace.count, 0);

  // Add Anchor at the last right press, with the anchors layer shown.
  w->SetLayerFlag(false, 0x800000);
  w->view->rightClickPoint = SPOINT(123, 456);
  w->OnCommand(ID_GLYPH_ADD_ANCHOR);
  ASSERT_TRUE(a->anchors);
  ASSERT_EQ(a->anchors->AnchorCount(), 1);
  EXPECT_EQ(a->anchors->anchors[0].x.value, 123);
  EXPECT_EQ(a->anchors->anchors[0].y.value, 456);
  EXPECT_TRUE(w->HasLayerFlag(0x800000));
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);

  // Decompose: a glyph made of a component gets its outline.
  GLYPH* c = f->GetGlyph(2);
  Emptied(c);
  const uint32 offset = 10;
  ASSERT_TRUE(f->AddComponent(c, 1, nullptr, &offset, 0));
  w->SetGlyph(2, true);
  ASSERT_TRUE(Enabled(w, ID_GLYPH_DECOMPOSE));
  w->OnCommand(ID_GLYPH_DECOMPOSE);
  EXPECT_FALSE(c->HasData(GLYPH::kDataComponents));
  EXPECT_EQ(c->count, 4);
  EXPECT_EQ(c->GetNode(0)->Point(0, 0, 1).x, 60 + 10);
  EXPECT_EQ(LastKind(f, 2), UNDOKIND_OUTLINECOMMAND);

  // Reset: enabled while a glyph follows; leaves an empty glyph with the
  // name and master count.
  ASSERT_TRUE(Enabled(w, ID_GLYPH_RESET));
  w->OnCommand(ID_GLYPH_RESET);
  EXPECT_EQ(c->count, 0);
  EXPECT_STREQ(c->GetName(), "C");
  EXPECT_EQ(c->masters, 1);
  EXPECT_EQ(LastKind(f, 2), UNDOKIND_GLYPHDATA);
  int last = -1;
  for (int i = 0; i < f->GlyphCount(); i++)
    if (f->GetGlyph(i)) last = i;
  w->SetGlyph(last, true);
  while (w->GlyphAfter() >= 0) w->SetGlyph(w->GlyphAfter(), true);
  EXPECT_FALSE(Enabled(w, ID_GLYPH_RESET));
}

TEST_F(GlyphCommands, ExpandMasterAndTheBlendedView) {
  const int fi = AddFont(2);
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  g->Metrics(1).x = 700;
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  w->view->view.master = 1;
  ASSERT_TRUE(Enabled(w, ID_MM_EXPAND_MASTER));
  w->OnCommand(ID_MM_EXPAND_MASTER);
  EXPECT_EQ(PointsOf(g, 0), PointsOf(g, 1));
  EXPECT_EQ(g->Metrics(0).x, 700);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINE);
  w->view->view.master = -1;
  EXPECT_FALSE(Enabled(w, ID_MM_EXPAND_MASTER));
}


// The Edit, Glyph and Tools > Outline commands reached the way a user
// reaches them: the main window's keys with the glyph view focused, and
// its menus walked by their letters.
TEST_F(GlyphCommands, KeysAndMenusOfTheMainWindow) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const Points square = PointsOf(g);
  g->UnselectAll();

  // Ctrl+A, Ctrl+U; Edit > Invert Selection.
  ViewKey(w, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(g).size(), 4u);
  ViewKey(w, Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(Selected(g).empty());
  SelectNodes(g, {0});
  MainMenu(Qt::Key_E, {}, Qt::Key_V);
  EXPECT_EQ(Selected(g), (std::vector<int>{1, 2, 3}));

  // Ctrl+C, Ctrl+V; Ctrl+Z and Ctrl+Y step over the paste.
  ViewKey(w, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  const int undos = Undos(f);
  ViewKey(w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(g->count, 7);
  EXPECT_EQ(Selected(g), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Undos(f), undos + 1);
  ViewKey(w, Qt::Key_Z, Qt::ControlModifier);
  g = w->Glyph();
  EXPECT_EQ(PointsOf(g), square);
  ViewKey(w, Qt::Key_Y, Qt::ControlModifier);
  g = w->Glyph();
  ASSERT_EQ(g->count, 7);

  // Delete removes the pasted nodes; Edit > Duplicate copies the bottom
  // edge; Ctrl+X cuts the copy again.
  SelectNodes(g, {4, 5, 6});
  ViewKey(w, Qt::Key_Delete);
  EXPECT_EQ(PointsOf(g), square);
  // The redone state's snapshot serves the Delete: Ctrl+Z brings the
  // pasted nodes back, Ctrl+Y takes them away again.
  ViewKey(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w->Glyph()->count, 7);
  ViewKey(w, Qt::Key_Y, Qt::ControlModifier);
  g = w->Glyph();
  EXPECT_EQ(PointsOf(g), square);
  SelectNodes(g, {0, 1});
  MainMenu(Qt::Key_E, {}, Qt::Key_L);
  ASSERT_EQ(g->count, 6);
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 1}));
  ViewKey(w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(PointsOf(g), square);

  // Tools > Outline: H Mirror of the selected bottom edge swaps its ends;
  // V Mirror of the whole glyph turns it upside down; Nodes at Extremes
  // and Check Connections run with their undo kinds.
  SelectNodes(g, {0, 1});
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_H);
  EXPECT_EQ(PointsOf(g), (Points{{550, 0}, {50, 0}, {550, 700}, {50, 700}}));
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);
  g->UnselectAll();
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_V);
  EXPECT_EQ(PointsOf(g), (Points{{550, 700}, {50, 700}, {550, 0}, {50, 0}}));
  const int before = Undos(f);
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_X);
  EXPECT_EQ(Undos(f), before + 1);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_EXTREMES);
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_C);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);
  EXPECT_EQ(Undos(f), before + 2);
  // Join All Contours is off without an open contour: its letter runs
  // nothing.
  EXPECT_FALSE(MainMenuItemEnabled(Qt::Key_O, {Qt::Key_U}, "&Join All Contours"));
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_J);
  EXPECT_EQ(Undos(f), before + 2);

  // Glyph > Add Component of B at (0, 0); Glyph > Decompose puts B's
  // outline in its place.
  CGetGlyphDlg::SearchKind() = 4;
  CGetGlyphDlg::Comparison() = 2;
  WhenModal([](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    for (int i = 0; i < picker->List()->topLevelItemCount(); i++) {
      picker->currentRow = i;
      picker->List()->setCurrentItem(picker->List()->topLevelItem(i));
      if (picker->GetSelectedGlyph() == 1) break;
    }
    QTest::keyClick(picker->List(), Qt::Key_Return);
  });
  MainMenu(Qt::Key_G, {}, Qt::Key_M);
  ASSERT_TRUE(g->components);
  EXPECT_EQ(g->components->items[0].glyph, 1);
  MainMenu(Qt::Key_G, {}, Qt::Key_D);
  EXPECT_FALSE(g->HasData(GLYPH::kDataComponents));
  EXPECT_EQ(g->count, 8);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_OUTLINECOMMAND);
  Grab(SubOf(w), "glyphcommands_keys_and_menus");
  // Glyph > Add Note: the note popup edits the glyph's note, one step.
  const int notes = Undos(f);
  WhenModal([](QWidget* box) {
    auto* note = dynamic_cast<CNoteDlg*>(box);
    ASSERT_TRUE(note);
    note->Edit()->setPlainText(QStringLiteral("check the joins"));
    note->accept();
  });
  QMenu* glyphMenu = OpenMainMenu(Qt::Key_G, {});
  ASSERT_TRUE(glyphMenu);
  for (int i = 0; i < 40 && (!glyphMenu->activeAction() || glyphMenu->activeAction()->text() != "Add &Note"); i++)
    QTest::keyClick(glyphMenu, Qt::Key_Down);
  QTest::keyClick(glyphMenu, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_TRUE(w->Glyph()->note);
  EXPECT_STREQ(w->Glyph()->note.get(), "check the joins");
  EXPECT_EQ(Undos(f), notes + 1);
  // Glyph > Reset.
  MainMenu(Qt::Key_G, {}, Qt::Key_E);
  EXPECT_EQ(w->Glyph()->count, 0);
  EXPECT_EQ(LastKind(f, 0), UNDOKIND_GLYPHDATA);
}

// When the outline commands are on, through the main window's update pass:
// the outline rule (a glyph with nodes, Outline not locked, no special
// tool) and each command's own condition; and each one's undo kind.
TEST_F(GlyphCommands, UpdateRulesAndUndoKindsOfTheOutlineCommands) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  struct Case {
    const char* what;
    int id;
    uint16 lock;  // the lock that turns it off
    bool askSpecialTool;
    std::function<void(GLYPH*)> make;     // an outline it works on
    std::function<void(GLYPH*)> without;  // the same without what it needs
    int kind;
    std::function<void(GLYPH*)> check;
  };
  const Case cases[] = {
      {"Check Connections", ID_OUTLINE_CHECK_CONNECTIONS, 0x10, true,
       [&](GLYPH* g) {
         // A line running on into a curve along the same direction; the
         // flags are left unset.
         Emptied(g);
         fonttest::AddNode(g, nMOVE, {SPOINT(0, 0)});
         fonttest::AddNode(g, nLINE, {SPOINT(100, 0)});
         fonttest::AddNode(g, nCURVE, {SPOINT(200, 100), SPOINT(150, 0), SPOINT(200, 50)});
         fonttest::AddNode(g, nLINE, {SPOINT(0, 100)});
         for (int i = 0; i < g->count; i++) g->GetNode(i)->header &= uint16(~nALIGNMENT);
       },
       [&](GLYPH* g) { Emptied(g); }, UNDOKIND_OUTLINECOMMAND,
       [](GLYPH* g) {
         EXPECT_TRUE(g->GetNode(1)->header & nALIGNMENT) << "the join is smooth";
         EXPECT_FALSE(g->GetNode(3)->header & nALIGNMENT) << "the corner stays a corner";
       }},
      {"Nodes at Extremes", ID_OUTLINE_NODES_AT_EXTREMES, 0x10, true,
       [&](GLYPH* g) {
         Emptied(g);
         fonttest::AddNode(g, nMOVE, {SPOINT(0, 0)});
         fonttest::AddNode(g, nCURVE, {SPOINT(200, 0), SPOINT(0, 100), SPOINT(200, 100)});
       },
       [&](GLYPH* g) { Emptied(g); }, UNDOKIND_EXTREMES,
       [](GLYPH* g) {
         ASSERT_EQ(g->count, 3);
         const SPOINT& top = g->GetNode(1)->Point(0, 0, 1);
         EXPECT_EQ(top.x, 100);
         EXPECT_EQ(top.y, 75);
       }},
      {"Join All Contours", ID_OUTLINE_JOIN_ALL, 0x10, true,
       [&](GLYPH* g) {
         Emptied(g);
         fonttest::AddNode(g, nMOVE | nOPEN, {SPOINT(0, 0)});
         fonttest::AddNode(g, nLINE, {SPOINT(100, 0)});
         fonttest::AddNode(g, nMOVE | nOPEN, {SPOINT(100, 0)});
         fonttest::AddNode(g, nLINE, {SPOINT(50, 100)});
         fonttest::AddNode(g, nLINE, {SPOINT(0, 0)});
       },
       [&](GLYPH* g) { gwtest::Square(Emptied(g), 0, 0, 100, 100); }, UNDOKIND_OUTLINECOMMAND,
       [](GLYPH* g) {
         EXPECT_EQ(g->GetContoursNumber(), 1);
         EXPECT_FALSE(g->HasOpenContour());
       }},
      {"Decompose", ID_GLYPH_DECOMPOSE, 0x80, true,
       [&](GLYPH* g) {
         gwtest::Square(Emptied(g), 0, 0, 10, 10);
         const uint32 offset = 5;
         f->AddComponent(g, 1, nullptr, &offset, 0);
       },
       [&](GLYPH* g) { gwtest::Square(Emptied(g), 0, 0, 10, 10); }, UNDOKIND_OUTLINECOMMAND,
       [](GLYPH* g) {
         EXPECT_FALSE(g->HasData(GLYPH::kDataComponents));
         EXPECT_EQ(g->count, 8);
       }},
      // An unhinted square gets its stems; nothing but the Hints lock
      // turns it off.
      {"Autohinting", ID_HINTS_AUTOHINT, 0x1, false,
       [&](GLYPH* g) { gwtest::Square(Emptied(g), 50, 0, 550, 700); }, nullptr, UNDOKIND_HINTPROGRAM,
       [](GLYPH* g) { EXPECT_TRUE(g->HasData(GLYPH::kDataHints)); }},
      // Hints of one direction that overlap, on two contours.
      {"Auto-replacing", ID_HINTS_AUTOREPLACE, 0x1, false,
       [&](GLYPH* g) {
         Emptied(g);
         gwtest::Square(g, 0, 100, 100, 200);
         gwtest::Square(g, 200, 150, 300, 250);
         g->hints = std::make_unique<GLYPHHINTS>(1);
         SHINT a{100, 100}, b{150, 100};
         g->hints->hHints->Append(&a, 1);
         g->hints->hHints->Append(&b, 1);
       },
       [&](GLYPH* g) { gwtest::Square(Emptied(g), 0, 0, 10, 10); }, UNDOKIND_HINTPROGRAM,
       [](GLYPH* g) { EXPECT_GT(g->hints->replace.count, 0); }},
  };
  for (const Case& c : cases) {
    GLYPH* g = w->Glyph();
    c.make(g);
    EXPECT_TRUE(ActionEnabled(c.id)) << c.what;
    w->SetLockFlag(true, c.lock);
    EXPECT_FALSE(ActionEnabled(c.id)) << c.what << ": locked";
    w->SetLockFlag(false, c.lock);
    if (c.askSpecialTool) {
      w->OnCommand(ID_OPER_REVERSE_CONTOURS);  // the Reverse Contours tool
      ASSERT_NE(w->GetToolKind(), 0);
      EXPECT_FALSE(ActionEnabled(c.id)) << c.what << ": a special tool runs";
      w->OnCommand(ID_OPER_REVERSE_CONTOURS);
      ASSERT_EQ(w->GetToolKind(), 0);
    }
    if (c.without) {
      c.without(g);
      EXPECT_FALSE(ActionEnabled(c.id)) << c.what << ": nothing to work on";
      c.make(g);
    }
    ASSERT_TRUE(ActionEnabled(c.id)) << c.what;
    const int undos = Undos(f);
    CommandRegistry::Instance().Action(c.id)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Undos(f), undos + 1) << c.what;
    EXPECT_EQ(LastKind(f, 0), c.kind) << c.what;
    c.check(w->Glyph());
  }
}


// The rows a picker lists, as glyph indices.
std::vector<int> Listed(CGetGlyphDlg* d) {
  std::vector<int> out;
  for (int i = 0; i < d->List()->topLevelItemCount(); i++) {
    d->currentRow = i;
    d->List()->setCurrentItem(d->List()->topLevelItem(i));
    out.push_back(d->GetSelectedGlyph());
  }
  return out;
}

TEST_F(GlyphCommands, AddComponentPicker) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  // C has nodes and a component: never a component itself.
  const uint32 none = 0;
  ASSERT_TRUE(f->AddComponent(f->GetGlyph(2), 1, nullptr, &none, 0));
  // "space" (index 4) is made of A at (10, 0) and B at (0, 20).
  GLYPH* space = f->GetGlyph(4);
  const uint32 at10 = 10, at20 = uint32(20) << 16;
  ASSERT_TRUE(f->AddComponent(space, 0, nullptr, &at10, 0));
  ASSERT_TRUE(f->AddComponent(space, 1, nullptr, &at20, 0));
  // D (index 3) is emptied: the picker's target.
  GLYPH* d = f->GetGlyph(3);
  Emptied(d);
  d->Metrics(0).x = 0;
  FGEDIT* w = OpenWindow(3, fi);
  ASSERT_TRUE(w);
  CGetGlyphDlg::CreateMissing() = 1;
  g_options->CreateUnexistingCharacters = 1;
  // The pickers list the glyphs wider than 0.
  CGetGlyphDlg::SearchKind() = 4;
  CGetGlyphDlg::Comparison() = 2;
  ASSERT_TRUE(Enabled(w, ID_GLYPH_ADD_COMPONENT));

  // Cancel: nothing changes, no snapshot.
  const int undos = Undos(f);
  std::vector<int> listed;
  bool fieldsShown = false, createShown = true;
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    listed = Listed(picker);
    fieldsShown = !picker->GetDlgItem(CGetGlyphDlg::kOffsetX)->isHidden() && !picker->GetDlgItem(CGetGlyphDlg::kOffsetY)->isHidden();
    createShown = !picker->GetDlgItem(CGetGlyphDlg::kCreateMissing)->isHidden();
    Grab(picker, "glyphcommands_add_component_picker");
    QTest::keyClick(picker, Qt::Key_Escape);
  });
  w->OnCommand(ID_GLYPH_ADD_COMPONENT);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<int>{0, 1, 4})) << "not D itself, not C";
  EXPECT_TRUE(fieldsShown);
  EXPECT_FALSE(createShown);
  EXPECT_EQ(Undos(f), undos);
  EXPECT_EQ(d->components, nullptr);
  EXPECT_EQ(CGetGlyphDlg::CreateMissing(), 1);

  // OK with B chosen and offsets (30, -40); D had neither nodes nor
  // components: it takes B's advance too.
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    for (int i = 0; i < picker->List()->topLevelItemCount(); i++)
      if (picker->List()->topLevelItem(i)->text(0).startsWith(QStringLiteral("B")))
        picker->List()->setCurrentItem(picker->List()->topLevelItem(i));
    qobject_cast<QLineEdit*>(picker->GetDlgItem(CGetGlyphDlg::kOffsetX))->setText(QStringLiteral("30"));
    qobject_cast<QLineEdit*>(picker->GetDlgItem(CGetGlyphDlg::kOffsetY))->setText(QStringLiteral("-40"));
    QTest::keyClick(picker->GetDlgItem(CGetGlyphDlg::kOffsetY), Qt::Key_Return);
  });
  w->OnCommand(ID_GLYPH_ADD_COMPONENT);
  ASSERT_TRUE(d->components);
  ASSERT_EQ(d->components->count, 1);
  EXPECT_EQ(d->components->items[0].glyph, 1);
  EXPECT_EQ(d->components->items[0].shift[0].x, 30);
  EXPECT_EQ(d->components->items[0].shift[0].y, -40);
  EXPECT_EQ(d->Metrics(0).x, f->GetGlyph(1)->Metrics(0).x);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(LastKind(f, 3), UNDOKIND_OUTLINE);
  EXPECT_EQ(CGetGlyphDlg::CreateMissing(), 1);

  // The composite "space" at (5, 6): its components come, each moved by
  // the offsets; D keeps its advance now that it has a component.
  const int width = d->Metrics(0).x;
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    for (int i = 0; i < picker->List()->topLevelItemCount(); i++) {
      picker->currentRow = i;
      picker->List()->setCurrentItem(picker->List()->topLevelItem(i));
      if (picker->GetSelectedGlyph() == 4) break;
    }
    ASSERT_EQ(picker->GetSelectedGlyph(), 4);
    qobject_cast<QLineEdit*>(picker->GetDlgItem(CGetGlyphDlg::kOffsetX))->setText(QStringLiteral("5"));
    qobject_cast<QLineEdit*>(picker->GetDlgItem(CGetGlyphDlg::kOffsetY))->setText(QStringLiteral("6"));
    QTest::keyClick(picker->GetDlgItem(CGetGlyphDlg::kOffsetY), Qt::Key_Return);
  });
  w->OnCommand(ID_GLYPH_ADD_COMPONENT);
  ASSERT_EQ(d->components->count, 3);
  const SEACDATA& ca = d->components->items[1];
  const SEACDATA& cb = d->components->items[2];
  EXPECT_EQ(ca.glyph, 0);
  EXPECT_EQ(ca.shift[0].x, 15);
  EXPECT_EQ(ca.shift[0].y, 6);
  EXPECT_EQ(cb.glyph, 1);
  EXPECT_EQ(cb.shift[0].x, 5);
  EXPECT_EQ(cb.shift[0].y, 26);
  EXPECT_EQ(d->Metrics(0).x, width);
  EXPECT_EQ(Undos(f), undos + 2);

  // In a two-master font the offset fields stay hidden.
  const int two = AddFont(2, "Two");
  FGEDIT* w2 = OpenWindow(0, two);
  ASSERT_TRUE(w2);
  fieldsShown = true;
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    fieldsShown = !picker->GetDlgItem(CGetGlyphDlg::kOffsetX)->isHidden() || !picker->GetDlgItem(CGetGlyphDlg::kOffsetY)->isHidden();
    QTest::keyClick(picker, Qt::Key_Escape);
  });
  w2->OnCommand(ID_GLYPH_ADD_COMPONENT);
  EXPECT_FALSE(fieldsShown);
}

// As a user would: a URW Type 1 font opened from the font window; nodes
// selected by a rubber band, Ctrl+C, the next glyph, Ctrl+V, Delete, then H
// Mirror and Autohinting from the menus by keys and a component picked.
TEST_F(GlyphCommands, TriedAsAUserOnAType1Font) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'l';
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  SubOf(w)->resize(640, 560);
  QApplication::processEvents();
  GLYPH* l = w->Glyph();
  ASSERT_TRUE(l);
  ASSERT_GT(l->count, 0);
  // A rubber band round the whole view selects every node.
  l->UnselectAll();
  const QPoint from(4, 4), to(w->view->width() - 4, w->view->height() - 4);
  QTest::mousePress(w->view, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 4; i++) QTest::mouseMove(w->view, from + (to - from) * i / 4);
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, to);
  ASSERT_EQ(int(Selected(l).size()), l->count);
  const Points lPoints = PointsOf(l);
  ViewKey(w, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  // The next glyph in the font's order.
  w->OnCommand(ID_NEXTGLYPH);
  QApplication::processEvents();
  GLYPH* next = w->Glyph();
  ASSERT_NE(next, l);
  const int own = next->count;
  const int undos = Undos(font);
  ViewKey(w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(next->count, own + l->count);
  EXPECT_EQ(PointsOf(next)[size_t(own)],
            (std::pair<int, int>{lPoints[0].first + 20, lPoints[0].second - 30}));
  EXPECT_EQ(Undos(font), undos + 1);
  Grab(SubOf(w), "glyphcommands_user_1_pasted");
  // Delete the glyph's own nodes: select them and press Delete.
  if (own > 0) {
    next->UnselectAll();
    for (int i = 0; i < own; i++) next->GetNode(i)->header |= nSELECTED;
    ViewKey(w, Qt::Key_Delete);
    EXPECT_EQ(PointsOf(next).size(), lPoints.size());
    EXPECT_EQ(Undos(font), undos + 2);
  }
  // A rubber band over the upper half of the view selects the nodes above
  // the glyph's middle; Tools > Outline > H Mirror by keys turns them
  // about the middle of their own box and leaves the others.
  next->UnselectAll();
  SRECT box;
  next->GetBoundingRect(&box, 0);
  const qreal dpr = w->view->devicePixelRatioF();
  const int middle = int(w->view->map->ToScreenY((box.ymin + box.ymax) / 2) / dpr);
  const QPoint bandEnd(w->view->width() - 4, middle);
  QTest::mousePress(w->view, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 4; i++) QTest::mouseMove(w->view, from + (bandEnd - from) * i / 4);
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, bandEnd);
  const std::vector<int> upper = Selected(next);
  ASSERT_FALSE(upper.empty());
  ASSERT_LT(int(upper.size()), next->count);
  const Points unmirrored = PointsOf(next);
  int xmin = 32767, xmax = -32767;
  for (int i : upper) {
    xmin = std::min(xmin, unmirrored[size_t(i)].first);
    xmax = std::max(xmax, unmirrored[size_t(i)].first);
  }
  const int centre = int(std::ceil((xmin + xmax) * 0.5 - 0.5));
  const int beforeMirror = Undos(font);
  MainMenu(Qt::Key_O, {Qt::Key_U}, Qt::Key_H);
  const Points mirrored = PointsOf(next);
  for (int i = 0; i < next->count; i++) {
    const bool moved = std::find(upper.begin(), upper.end(), i) != upper.end();
    const int x = unmirrored[size_t(i)].first;
    EXPECT_EQ(mirrored[size_t(i)].first, moved ? 2 * centre - x : x) << i;
    EXPECT_EQ(mirrored[size_t(i)].second, unmirrored[size_t(i)].second) << i;
  }
  EXPECT_EQ(LastKind(font, w->GlyphIndex()), UNDOKIND_OUTLINECOMMAND);
  EXPECT_EQ(Undos(font), beforeMirror + 1);
  Grab(SubOf(w), "glyphcommands_user_2_mirrored");
  // Tools > Hints & Guides > Autohinting by keys.
  if (next->hints) {
    next->hints.reset();
  }
  MainMenu(Qt::Key_O, {Qt::Key_H}, Qt::Key_A);
  EXPECT_TRUE(next->HasData(GLYPH::kDataHints));
  EXPECT_EQ(LastKind(font, w->GlyphIndex()), UNDOKIND_HINTPROGRAM);
  w->SetLayerFlag(true, 0x10000);
  Grab(SubOf(w), "glyphcommands_user_3_hinted");
  // Glyph > Add Component by keys: the first glyph the picker lists, at
  // (0, 0).
  CGetGlyphDlg::SearchKind() = 4;
  CGetGlyphDlg::Comparison() = 2;
  int picked = -1;
  WhenModal([&picked](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    ASSERT_GT(picker->List()->topLevelItemCount(), 0);
    picker->List()->setCurrentItem(picker->List()->topLevelItem(0));
    picked = picker->GetSelectedGlyph();
    QTest::keyClick(picker->List(), Qt::Key_Return);
  });
  MainMenu(Qt::Key_G, {}, Qt::Key_M);
  ASSERT_GE(picked, 0);
  ASSERT_TRUE(next->components);
  EXPECT_EQ(next->components->items[next->components->count - 1].glyph, picked);
  Grab(SubOf(w), "glyphcommands_user_4_component");
  // Ctrl+Z steps back over the component, then over the hints.
  ViewKey(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(w->Glyph()->HasData(GLYPH::kDataComponents));
  ViewKey(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(w->Glyph()->HasData(GLYPH::kDataHints));
  EXPECT_EQ(PointsOf(w->Glyph()), mirrored);
}

}  // namespace
