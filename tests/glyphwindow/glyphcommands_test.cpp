// The glyph window's commands on the glyph as a whole, in the real main
// window: the clipboard (selections, whole glyphs, collections, pictures,
// damaged blocks), the selection commands, Duplicate, Delete and Cut, the
// Glyph menu and Tools > Outline, hint and guide commands, each checked on
// the outline and on the undo store.
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/addcomponent.h"
#include "support/system_files.h"
#include "model/bytestream.h"
#include "model/clipboard.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/clipboard_formats.h"
#include "platform/sysclipboard.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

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
    g_options->PasteX = 20;
    g_options->PasteY = -30;
    g_options->DuplicateX = 100;
    g_options->DuplicateY = 50;
  }
  FONT* FontAt(int index) { return g_fontList.GetFont(index); }
  int Undos(FONT* f) { return f->undo ? f->undo->count : 0; }
  int LastKind(FONT* f, int glyph) { return f->undo->entries[f->undo->FindLast(glyph)].kind; }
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
  EXPECT_TRUE(Enabled(w, 57634));
  w->OnCommand(57634);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  EXPECT_EQ(g->count, 4) << "Copy leaves the glyph alone";
  const int undos = Undos(f);
  EXPECT_TRUE(Enabled(w, 57637));
  w->OnCommand(57637);
  ASSERT_EQ(g->count, 6);
  EXPECT_EQ(PointsOf(g), (Points{{50, 0}, {550, 0}, {550, 700}, {50, 700}, {70, -30}, {570, -30}}));
  EXPECT_EQ(Selected(g), (std::vector<int>{4, 5}));
  EXPECT_TRUE(g->GetNode(4)->header & nOPEN);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(LastKind(f, 0), 3);
  Grab(SubOf(w), "glyphcommands_pasted_selection");

  // A selection of another master count pastes nothing.
  CONTOUR two(2);
  fonttest::AddNode(&two, nMOVE, {SPOINT(0, 0), SPOINT(5, 5)});
  fonttest::AddNode(&two, nLINE, {SPOINT(10, 0), SPOINT(15, 5)});
  BYTESTREAM s(1000);
  two.Write(s);
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_KV_GLYPH_SELECTION), s.data, s.Length()));
  w->OnCommand(57637);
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
  ASSERT_TRUE(Enabled(w, 57637));
  w->OnCommand(57637);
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
  w->OnCommand(57637);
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
  w->OnCommand(32876);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH)));
  w->OnCommand(32864);  // on to C
  ASSERT_EQ(w->GlyphIndex(), 2);
  ASSERT_TRUE(Enabled(w, 32840));
  w->OnCommand(32840);
  GLYPH* c = f->GetGlyph(2);
  EXPECT_EQ(w->Glyph(), c);
  EXPECT_EQ(PointsOf(c), b);
  EXPECT_STREQ(c->GetName(), "C");
  EXPECT_EQ(c->GetUnicode(0), 67);
  EXPECT_EQ(LastKind(f, 2), 3);

  // A glyph of two masters into this one-master font is refused.
  GLYPH two(2);
  gwtest::Square(&two, 0, 0, 10, 10, 5);
  two.SetGlyphName("two");
  BYTESTREAM s(1000);
  two.WriteStream(&s);
  ASSERT_TRUE(PutClipboardBlock(Fmt(CF_KV_GLYPH), s.data, s.Length()));
  const int undos = Undos(f);
  w->OnCommand(32840);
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
  w->OnCommand(57635);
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
  ASSERT_TRUE(Enabled(w, 57637));
  w->OnCommand(57637);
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
        w->OnCommand(format == Fmt(CF_KV_GLYPH) ? 32840 : 57637);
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
  w->OnCommand(57642);  // the main menu's Select All
  EXPECT_EQ(Selected(g).size(), 4u);
  EXPECT_FALSE(Enabled(w, 32873));
  w->OnCommand(32895);
  EXPECT_TRUE(Selected(g).empty());
  SelectNodes(g, {1});
  w->OnCommand(32875);
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Undos(f), undos) << "no snapshots while EditUndoSelection is off";
  g_options->EditUndoSelection = 1;
  w->OnCommand(32873);
  w->OnCommand(32895);
  w->OnCommand(32875);
  EXPECT_EQ(Undos(f), undos + 3);
  EXPECT_EQ(LastKind(f, 0), 3);
}

TEST_F(GlyphCommands, DuplicateKeepsLinksOnTheirPoints) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  g->hints = new GLYPHHINTS(1);
  g->hints->vLinks = new EXARRAY<HLINK>(1);
  HLINK link{0, 1};
  g->hints->vLinks->Append(&link, 1);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  EXPECT_FALSE(Enabled(w, 32872));
  SelectNodes(g, {2, 3});  // the top edge (550, 700) - (50, 700)
  ASSERT_TRUE(Enabled(w, 32872));
  w->OnCommand(32872);
  ASSERT_EQ(g->count, 6);
  EXPECT_EQ(PointsOf(g), (Points{{650, 750}, {150, 750}, {50, 0}, {550, 0}, {550, 700}, {50, 700}}));
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 1}));
  const HLINK& l = g->hints->vLinks->items[0];
  EXPECT_EQ(PointsOf(g)[size_t(l.node1)], (std::pair<int, int>{50, 0}));
  EXPECT_EQ(PointsOf(g)[size_t(l.node2)], (std::pair<int, int>{550, 0}));
  EXPECT_EQ(LastKind(f, 0), 32);
}

TEST_F(GlyphCommands, DeleteByTheAlternateOption) {
  const int fi = AddFont();
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  SelectNodes(g, {1});
  w->OnCommand(32871);
  EXPECT_EQ(PointsOf(g), (Points{{50, 0}, {550, 700}, {50, 700}}));
  EXPECT_FALSE(g->GetNode(0)->header & nOPEN) << "merged: the contour stays closed";
  g_options->EditDeleteAlt = 1;
  SelectNodes(g, {1});
  w->OnCommand(32871);
  EXPECT_TRUE(g->GetNode(0)->header & nOPEN) << "cut: the contour opens there";
}

// Cut two adjacent nodes in the middle of a closed six-node contour whose
// start stays unselected: one open contour from the second round to the
// first. Selection to Component leaves the same outline.
TEST_F(GlyphCommands, CutAndSelectionToComponentOfAMiddleSegment) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  GLYPH* d = f->GetGlyph(3);
  d->Clear();
  d->InitParts(1);
  d->SetGlyphName("D");
  const Points six = {{0, 0}, {100, 0}, {200, 0}, {200, 200}, {100, 200}, {0, 200}};
  for (size_t i = 0; i < six.size(); i++)
    fonttest::AddNode(d, i ? nLINE : nMOVE, {SPOINT(int16(six[i].first), int16(six[i].second))});
  const Points expected = {{200, 0}, {200, 200}, {100, 200}, {0, 200}, {0, 0}, {100, 0}};
  FGEDIT* w = OpenWindow(3, fi);
  ASSERT_TRUE(w);
  SelectNodes(d, {1, 2});
  w->OnCommand(57635);
  EXPECT_EQ(PointsOf(d), expected);
  EXPECT_TRUE(d->GetNode(0)->header & nOPEN);
  EXPECT_EQ(d->GetContoursNumber(), 1);
  EXPECT_EQ(LastKind(f, 3), 32);
  w->OnCommand(57643);  // Undo
  d = w->Glyph();
  ASSERT_EQ(d->count, 6);
  SelectNodes(d, {1, 2});
  const int glyphs = f->GlyphCount();
  w->OnCommand(33646);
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
  g->Clear();
  g->InitParts(1);
  g->SetGlyphName("A");
  gwtest::Square(g, 0, 0, 100, 100);
  gwtest::Square(g, 300, 100, 400, 200);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  const int glyphs = f->GlyphCount();
  SelectNodes(g, {0, 1, 2, 3});
  ASSERT_TRUE(Enabled(w, 33646));
  w->OnCommand(33646);
  ASSERT_EQ(f->GlyphCount(), glyphs + 1);
  EXPECT_EQ(LastKind(f, 0), 3);
  EXPECT_EQ(PointsOf(f->GetGlyph(glyphs)), (Points{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_EQ(PointsOf(g), (Points{{300, 100}, {400, 100}, {400, 200}, {300, 200}}));
  SelectNodes(g, {0, 1, 2, 3});
  w->OnCommand(33646);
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
  g->Clear();
  g->InitParts(1);
  g->SetGlyphName("A");
  fonttest::AddNode(g, nMOVE, {SPOINT(100, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(301, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(301, 300)});
  g->hints = new GLYPHHINTS(1);
  g->hints->vLinks = new EXARRAY<HLINK>(1);
  HLINK link{0, 1};
  g->hints->vLinks->Append(&link, 1);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  // H Mirror of (100, 0) and (301, 0): centre ceil(200.5 - 0.5) = 200.
  SelectNodes(g, {0, 1});
  w->OnCommand(32908);
  EXPECT_EQ(PointsOf(g), (Points{{300, 0}, {99, 0}, {301, 300}}));
  EXPECT_EQ(LastKind(f, 0), 32);
  // Reverse All keeps the link on its points.
  w->OnCommand(32926);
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
  EXPECT_FALSE(Enabled(w, 32891));
  EXPECT_FALSE(Enabled(w, 32892));
  GLYPH* b = f->GetGlyph(1);
  b->Clear();
  b->InitParts(1);
  b->SetGlyphName("B");
  fonttest::AddNode(b, nMOVE, {SPOINT(0, 0)});
  fonttest::AddNode(b, nCURVE, {SPOINT(300, 0), SPOINT(0, 200), SPOINT(300, 200)});
  fonttest::AddNode(b, nLINE, {SPOINT(300, -100)});
  w->OnCommand(32864);
  ASSERT_EQ(w->Glyph(), b);
  ASSERT_TRUE(Enabled(w, 32891));
  w->OnCommand(32891);
  EXPECT_TRUE(b->HasOffCurveNodes());
  EXPECT_FALSE(b->HasCurveNodes());
  EXPECT_EQ(LastKind(f, 1), 32);
  ASSERT_TRUE(Enabled(w, 32892));
  w->OnCommand(32892);
  EXPECT_FALSE(b->HasOffCurveNodes());
  EXPECT_TRUE(b->HasCurveNodes());
}

TEST_F(GlyphCommands, JoinDecomposeHintsGuidesAnchorsReset) {
  const int fi = AddFont();
  FONT* f = FontAt(fi);
  // Two open contours whose ends meet at (100, 0) and (0, 0).
  GLYPH* a = f->GetGlyph(0);
  a->Clear();
  a->InitParts(1);
  a->SetGlyphName("A");
  fonttest::AddNode(a, nMOVE | nOPEN, {SPOINT(0, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(100, 0)});
  fonttest::AddNode(a, nMOVE | nOPEN, {SPOINT(100, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(50, 100)});
  fonttest::AddNode(a, nLINE, {SPOINT(0, 0)});
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  ASSERT_TRUE(Enabled(w, 33644));
  w->OnCommand(33644);
  EXPECT_EQ(a->GetContoursNumber(), 1);
  EXPECT_FALSE(a->HasOpenContour());
  EXPECT_FALSE(Enabled(w, 33644));

  // Guides: only vertical ones; Remove Horizontal takes a snapshot and
  // changes nothing.
  a->guides = new GLYPHGUIDES(1);
  SHINT guide{200, 0};
  a->guides->vGuides->Append(&guide, 1);
  const int undos = Undos(f);
  w->RemoveGuides(1);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(a->guides->vGuides->count, 1);

  // Hints to links and back; Remove Hints empties the replacement table.
  a->hints = new GLYPHHINTS(1);
  SHINT stem{0, 100};  // x = 0 .. 100: the nodes at (0, 0) and (100, 0)
  a->hints->vHints->Append(&stem, 1);
  ASSERT_TRUE(Enabled(w, 32960));
  w->OnCommand(32960);
  ASSERT_TRUE(a->hints->vLinks);
  EXPECT_EQ(a->hints->vLinks->count, 1);
  EXPECT_EQ(a->hints->vHints->count, 0);
  EXPECT_EQ(LastKind(f, 0), 30);
  ASSERT_TRUE(Enabled(w, 32961));
  w->OnCommand(32961);
  EXPECT_EQ(a->hints->vHints->count, 1);
  EXPECT_TRUE(!a->hints->vLinks || a->hints->vLinks->count == 0);
  REPLACERECORD r{};
  a->hints->replace.Append(&r, 1);
  w->OnCommand(32815);
  EXPECT_EQ(a->hints->vHints->count, 0);
  EXPECT_EQ(a->hints->replace.count, 0);

  // Add Anchor at the last right press, with the anchors layer shown.
  w->SetLayerFlag(false, 0x800000);
  w->view->rightClickPoint = SPOINT(123, 456);
  w->OnCommand(33532);
  ASSERT_TRUE(a->anchors);
  ASSERT_EQ(a->anchors->anchors.count, 1);
  EXPECT_EQ(a->anchors->anchors.items[0].x.value, 123);
  EXPECT_EQ(a->anchors->anchors.items[0].y.value, 456);
  EXPECT_TRUE(w->HasLayerFlag(0x800000));
  EXPECT_EQ(LastKind(f, 0), 32);

  // Decompose: a glyph made of a component gets its outline.
  GLYPH* c = f->GetGlyph(2);
  c->Clear();
  c->InitParts(1);
  c->SetGlyphName("C");
  const uint32 offset = 10;
  ASSERT_TRUE(f->AddComponent(c, 1, nullptr, &offset, 0));
  w->SetGlyph(2, true);
  ASSERT_TRUE(Enabled(w, 32925));
  w->OnCommand(32925);
  EXPECT_FALSE(c->HasData(0x20));
  EXPECT_EQ(c->count, 4);
  EXPECT_EQ(c->GetNode(0)->Point(0, 0, 1).x, 60 + 10);
  EXPECT_EQ(LastKind(f, 2), 32);

  // Reset: enabled while a glyph follows; leaves an empty glyph with the
  // name and master count.
  ASSERT_TRUE(Enabled(w, 32884));
  w->OnCommand(32884);
  EXPECT_EQ(c->count, 0);
  EXPECT_STREQ(c->GetName(), "C");
  EXPECT_EQ(c->masters, 1);
  EXPECT_EQ(LastKind(f, 2), 30);
  int last = -1;
  for (int i = 0; i < f->GlyphCount(); i++)
    if (f->GetGlyph(i)) last = i;
  w->SetGlyph(last, true);
  while (w->GlyphAfter() >= 0) w->SetGlyph(w->GlyphAfter(), true);
  EXPECT_FALSE(Enabled(w, 32884));
}

TEST_F(GlyphCommands, ExpandMasterAndTheBlendedView) {
  const int fi = AddFont(2);
  FONT* f = FontAt(fi);
  GLYPH* g = f->GetGlyph(0);
  g->Metrics(1).x = 700;
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  w->view->view.master = 1;
  ASSERT_TRUE(Enabled(w, 33624));
  w->OnCommand(33624);
  EXPECT_EQ(PointsOf(g, 0), PointsOf(g, 1));
  EXPECT_EQ(g->Metrics(0).x, 700);
  EXPECT_EQ(LastKind(f, 0), 3);
  w->view->view.master = -1;
  EXPECT_FALSE(Enabled(w, 33624));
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
  // D (index 3) is emptied: the picker's target.
  GLYPH* d = f->GetGlyph(3);
  d->Clear();
  d->InitParts(1);
  d->SetGlyphName("D");
  d->Metrics(0).x = 0;
  FGEDIT* w = OpenWindow(3, fi);
  ASSERT_TRUE(w);
  CGetGlyphDlg::CreateMissing() = 1;
  g_options->CreateUnexistingCharacters = 1;
  // The pickers list the glyphs wider than 0.
  CGetGlyphDlg::SearchKind() = 4;
  CGetGlyphDlg::Comparison() = 2;
  ASSERT_TRUE(Enabled(w, 33033));

  // Cancel: nothing changes, no snapshot.
  const int undos = Undos(f);
  std::vector<int> listed;
  bool fieldsShown = false, createShown = true;
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    listed = Listed(picker);
    fieldsShown = !picker->GetDlgItem(2048)->isHidden() && !picker->GetDlgItem(1472)->isHidden();
    createShown = !picker->GetDlgItem(1651)->isHidden();
    Grab(picker, "glyphcommands_add_component_picker");
    QTest::keyClick(picker, Qt::Key_Escape);
  });
  w->OnCommand(33033);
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
    qobject_cast<QLineEdit*>(picker->GetDlgItem(2048))->setText(QStringLiteral("30"));
    qobject_cast<QLineEdit*>(picker->GetDlgItem(1472))->setText(QStringLiteral("-40"));
    QTest::keyClick(picker->GetDlgItem(1472), Qt::Key_Return);
  });
  w->OnCommand(33033);
  ASSERT_TRUE(d->components);
  ASSERT_EQ(d->components->count, 1);
  EXPECT_EQ(d->components->items[0].glyph, 1);
  EXPECT_EQ(d->components->items[0].shift[0].x, 30);
  EXPECT_EQ(d->components->items[0].shift[0].y, -40);
  EXPECT_EQ(d->Metrics(0).x, f->GetGlyph(1)->Metrics(0).x);
  EXPECT_EQ(Undos(f), undos + 1);
  EXPECT_EQ(LastKind(f, 3), 3);
  EXPECT_EQ(CGetGlyphDlg::CreateMissing(), 1);

  // In a two-master font the offset fields stay hidden.
  const int two = AddFont(2, "Two");
  FGEDIT* w2 = OpenWindow(0, two);
  ASSERT_TRUE(w2);
  fieldsShown = true;
  WhenModal([&](QWidget* box) {
    auto* picker = dynamic_cast<CGetGlyphDlgComposite*>(box);
    ASSERT_TRUE(picker);
    fieldsShown = !picker->GetDlgItem(2048)->isHidden() || !picker->GetDlgItem(1472)->isHidden();
    QTest::keyClick(picker, Qt::Key_Escape);
  });
  w2->OnCommand(33033);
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
  chart->chart->EnsureVisible(cell, cell);
  QApplication::processEvents();
  const GRECT r = chart->chart->GetCellRect(cell);
  QTest::mouseDClick(chart->chart, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  QApplication::processEvents();
  auto* w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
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
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(HasClipboardFormat(Fmt(CF_KV_GLYPH_SELECTION)));
  // The next glyph in the font's order.
  w->OnCommand(32864);
  GLYPH* next = w->Glyph();
  ASSERT_NE(next, l);
  const int own = next->count;
  const int undos = Undos(font);
  QTest::keyClick(w->view, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(next->count, own + l->count);
  EXPECT_EQ(PointsOf(next)[size_t(own)],
            (std::pair<int, int>{lPoints[0].first + 20, lPoints[0].second - 30}));
  EXPECT_EQ(Undos(font), undos + 1);
  Grab(SubOf(w), "glyphcommands_user_1_pasted");
  // Delete the glyph's own nodes: select them and press Delete.
  if (own > 0) {
    next->UnselectAll();
    for (int i = 0; i < own; i++) next->GetNode(i)->header |= nSELECTED;
    QTest::keyClick(w->view, Qt::Key_Delete);
    EXPECT_EQ(PointsOf(next).size(), lPoints.size());
  }
  // Tools > Outline > H Mirror of the whole (nothing selected), by keys
  // through the main menu.
  next->UnselectAll();
  SRECT before;
  next->GetBoundingRect(&before, 0);
  QAction* mirror = CommandRegistry::Instance().Action(32908);
  ASSERT_TRUE(mirror);
  ASSERT_TRUE(Enabled(w, 32908));
  mirror->trigger();
  SRECT after;
  next->GetBoundingRect(&after, 0);
  EXPECT_NEAR(after.xmin + after.xmax, before.xmin + before.xmax, 2);
  Grab(SubOf(w), "glyphcommands_user_2_mirrored");
  // Autohinting.
  if (next->hints) {
    delete next->hints;
    next->hints = nullptr;
  }
  QAction* autohint = CommandRegistry::Instance().Action(32816);
  ASSERT_TRUE(autohint);
  autohint->trigger();
  EXPECT_TRUE(next->HasData(0x6));
  EXPECT_EQ(LastKind(font, w->GlyphIndex()), 31);
  w->SetLayerFlag(true, 0x10000);
  Grab(SubOf(w), "glyphcommands_user_3_hinted");
  // A component: the first glyph the picker lists, at (0, 0).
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
  w->OnCommand(33033);
  ASSERT_GE(picked, 0);
  ASSERT_TRUE(next->components);
  EXPECT_EQ(next->components->items[next->components->count - 1].glyph, picked);
  Grab(SubOf(w), "glyphcommands_user_4_component");
  // Undo steps back over the component.
  w->OnCommand(57643);
  EXPECT_FALSE(w->Glyph()->HasData(0x20));
}

}  // namespace
