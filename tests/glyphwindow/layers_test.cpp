// The glyph window's mask, template and background commands on fixture
// glyphs in a real main window.
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "app/msgdlg.h"
#include "app/storagemanager.h"
#include "formats/tracer.h"
#include "glyphwindow/viewinput.h"
#include "model/options.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

enum : int {
  kCopyToMask = 32904, kCopyMasterToMask = 33626, kPasteMask = 32906, kClearMask = 32907,
  kMaskToMaster = 33146, kEditMask = 33181, kExchangeMask = 33617, kCopyToTemplate = 33182,
  kCopyMaskToTemplate = 33187, kPasteTemplate = 33188, kClearTemplate = 33186,
  kCreateBackground = 32988, kOpenBackground = 33040, kSaveBackground = 33041,
  kCopyBackground = 33045, kRemoveBackground = 32989, kTraceBackground = 33042,
};

std::vector<std::pair<int, int>> Points(const CONTOUR* c, int m) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    const SPOINT p = n->Point(n->PointCount() - 1, m, c->masters);
    out.emplace_back(p.x, p.y);
  }
  return out;
}

// A picture with set bits (paper) everywhere except an ink rectangle.
IMAGE* Picture(int w, int h) {
  auto* image = new IMAGE();
  image->Create(w, h);
  image->Fill(true);
  return image;
}

}  // namespace

class GlyphLayers : public GlyphWindowFixture {
 protected:
  // Undoes the last step and tells whether another one was left behind.
  bool UndoOnce(FGEDIT* w) {
    EXPECT_TRUE(w->CanUndo());
    w->Undo();
    return w->CanUndo();
  }
};

TEST_F(GlyphLayers, CopyToMaskTakesTheSelectionOrTheWholeOutlineInOneStep) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  w->view->view.flags &= ~VIEWXFORM::kShowMask;
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(2)->header |= nSELECTED;
  ASSERT_TRUE(Enabled(w, kCopyToMask));
  w->OnCommand(kCopyToMask);
  ASSERT_TRUE(g->mask);
  // Two selected nodes of one contour: an open piece of two nodes.
  EXPECT_EQ(Points(g->mask, 0), (std::vector<std::pair<int, int>>{{550, 0}, {550, 700}}));
  EXPECT_EQ(g->mask->GetNode(0)->Type(), nMOVE);
  EXPECT_FALSE(g->mask->IsAnySelected());
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowMask);
  EXPECT_EQ(g->maskMetrics[0].x, g->metrics[0].x);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->mask, nullptr);

  g->UnselectAll();
  w->OnCommand(kCopyToMask);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask, 0), Points(g, 0));
  // A second copy appends.
  w->OnCommand(kCopyToMask);
  EXPECT_EQ(g->mask->count, 2 * g->count);
  // Nodes in the mask: Clear Mask deletes it, one step.
  ASSERT_TRUE(Enabled(w, kClearMask));
  w->OnCommand(kClearMask);
  EXPECT_EQ(g->mask, nullptr);
  EXPECT_FALSE(Enabled(w, kClearMask));
  w->Undo();
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(g->mask->count, 2 * g->count);
}

TEST_F(GlyphLayers, CopyMasterToMaskExpandsOnlyAFixedMaster) {
  const int font = AddFont(2);
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_EQ(g->masters, 2);
  // The blend: copied as it is.
  w->view->view.master = -1;
  w->OnCommand(kCopyMasterToMask);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask, 0), Points(g, 0));
  EXPECT_EQ(Points(g->mask, 1), Points(g, 1));
  EXPECT_NE(Points(g->mask, 0), Points(g->mask, 1));
  g->DeleteMask();
  // Master 1 shown: every master of the mask is master 1.
  w->view->view.master = 1;
  w->OnCommand(kCopyMasterToMask);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask, 0), Points(g, 1));
  EXPECT_EQ(Points(g->mask, 1), Points(g, 1));
  EXPECT_EQ(g->maskMetrics[0].x, g->metrics[1].x);
}

TEST_F(GlyphLayers, PasteMaskAppendsTheMaskSelected) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  EXPECT_FALSE(Enabled(w, kPasteMask));
  w->OnCommand(kCopyToMask);
  const int before = g->count;
  ASSERT_TRUE(Enabled(w, kPasteMask));
  w->OnCommand(kPasteMask);
  ASSERT_EQ(g->count, 2 * before);
  for (int i = 0; i < g->count; ++i) EXPECT_EQ(g->GetNode(i)->IsSelected(), i >= before) << i;
  EXPECT_FALSE(g->mask->IsAnySelected());
  w->Undo();
  EXPECT_EQ(g->count, before);
}

TEST_F(GlyphLayers, MaskToMasterIsEnabledExactlyWhereItCanWrite) {
  const int font1 = AddFont(1);
  const int font2 = AddFont(2, "Two");
  struct Case {
    const char* what;
    int font;
    int master;
    bool sameStructure;
    bool enabled;
  } cases[] = {
      {"two masters, compatible mask", font2, 0, true, true},
      {"two masters, another contour count", font2, 0, false, false},
      {"two masters, blended view", font2, -1, true, false},
      {"one master, compatible", font1, 0, true, true},
      {"one master, another contour count", font1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FONT* f = g_fontList.GetFont(c.font);
    FGEDIT* w = OpenWindow(1, c.font);
    ASSERT_TRUE(w);
    GLYPH* g = f->GetGlyph(1);
    g->DeleteMask();
    g->mask = new CONTOUR(g->masters);
    gwtest::Square(reinterpret_cast<GLYPH*>(g->mask), 0, 0, 300, 300);
    if (!c.sameStructure) gwtest::Square(reinterpret_cast<GLYPH*>(g->mask), 400, 0, 500, 100);
    g->mask->BuildNodeIndex();
    w->view->view.master = c.master;
    EXPECT_EQ(Enabled(w, kMaskToMaster), c.enabled);
    EXPECT_EQ(g->CanMaskToMaster(c.master), c.enabled);
    // Disabled means the call refuses and changes nothing.
    if (!c.enabled) {
      EXPECT_EQ(g->MaskToMaster(c.master, 0), 0);
    }
    g->DeleteMask();
  }
}

TEST_F(GlyphLayers, MaskToMasterAsksAndRemembersTheAnswer) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  MaskToMasterAnswer() = 0;
  w->OnCommand(kCopyToMask);
  const SPOINT delta(30, 0);
  g->mask->Shift(0, &delta, 0, g->mask->count - 1);
  const auto maskPoints = Points(g->mask, 0);
  const auto outline = Points(g, 0);
  bool shift = false;
  viewinput::SetKeyStateSource([&shift](int vk) { return vk == VK_SHIFT && shift; });
  int asked = 0;
  // "No" remembered: the mask comes in, and the next run does not ask.
  WhenModal([&asked](QWidget* d) {
    ++asked;
    auto* dialog = static_cast<CMsgDlg*>(d);
    EXPECT_EQ(dialog->messageText()->text().left(29), "Korvane can use the font blen");
    dialog->check1()->setChecked(true);
    QTest::mouseClick(dialog->buttonCancel(), Qt::LeftButton);
  });
  w->OnCommand(kMaskToMaster);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Points(g, 0), maskPoints);
  EXPECT_EQ(MaskToMasterAnswer(), 1);
  w->Undo();
  EXPECT_EQ(Points(g, 0), outline);
  w->OnCommand(kMaskToMaster);
  EXPECT_EQ(Points(g, 0), maskPoints);
  QTest::qWait(20);
  EXPECT_EQ(asked, 1);
  // Shift asks again.
  shift = true;
  WhenModal([&asked](QWidget* d) {
    ++asked;
    static_cast<QDialog*>(d)->reject();
  });
  w->OnCommand(kMaskToMaster);
  EXPECT_EQ(asked, 2);
  viewinput::SetKeyStateSource(nullptr);
  MaskToMasterAnswer() = 0;
}

TEST_F(GlyphLayers, EditMaskAndExchangeSwapTheLayersInOneStep) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  const auto outline = Points(g, 0);
  EXPECT_EQ(Checked(w, kEditMask), 0);
  w->OnCommand(kEditMask);
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, 0);
  EXPECT_EQ(Checked(w, kEditMask), 1);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->swapped, 0);
  EXPECT_EQ(Points(g, 0), outline);
  w->OnCommand(kExchangeMask);
  EXPECT_EQ(g->swapped, 0);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask, 0), outline);
  EXPECT_EQ(g->count, 0);
}

TEST_F(GlyphLayers, TemplateCommandsChangeTheFontsTemplate) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(4, font);  // space: no nodes
  ASSERT_TRUE(w);
  f->modified = 0;
  w->OnCommand(kCopyToTemplate);
  EXPECT_EQ(f->templateOutline, nullptr);
  EXPECT_EQ(f->modified, 0);

  FGEDIT* a = OpenWindow(0, font);
  ASSERT_TRUE(a);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_TRUE(Enabled(a, kCopyToTemplate));
  a->OnCommand(kCopyToTemplate);
  ASSERT_TRUE(f->templateOutline);
  EXPECT_EQ(Points(f->templateOutline, 0), Points(g, 0));
  EXPECT_EQ(f->modified, 1);
  EXPECT_EQ(g->mask, nullptr);

  // The mask, or the outline while the mask is edited.
  f->modified = 0;
  g->mask = new CONTOUR(1);
  gwtest::Square(reinterpret_cast<GLYPH*>(g->mask), 0, 0, 100, 100);
  g->mask->BuildNodeIndex();
  a->OnCommand(kCopyMaskToTemplate);
  EXPECT_EQ(Points(f->templateOutline, 0), Points(g->mask, 0));
  EXPECT_EQ(f->modified, 1);
  const auto outline = Points(g, 0);
  a->OnCommand(kEditMask);
  a->OnCommand(kCopyMaskToTemplate);
  EXPECT_EQ(Points(f->templateOutline, 0), (std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  a->OnCommand(kEditMask);
  EXPECT_EQ(Points(g, 0), outline);

  // Paste Template to Mask is a step of its own.
  f->templateOutline->Clear();
  gwtest::Square(reinterpret_cast<GLYPH*>(f->templateOutline), 10, 10, 20, 20);
  f->templateOutline->BuildNodeIndex();
  const auto maskBefore = Points(g->mask, 0);
  while (a->CanUndo()) a->Undo();
  ASSERT_TRUE(Enabled(a, kPasteTemplate));
  a->OnCommand(kPasteTemplate);
  EXPECT_EQ(Points(g->mask, 0), Points(f->templateOutline, 0));
  ASSERT_TRUE(a->CanUndo());
  a->Undo();
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(Points(g->mask, 0), maskBefore);

  f->modified = 0;
  a->OnCommand(kClearTemplate);
  EXPECT_EQ(f->templateOutline, nullptr);
  EXPECT_EQ(f->modified, 1);
  EXPECT_FALSE(Enabled(a, kClearTemplate));
}

TEST_F(GlyphLayers, AnOpenedPictureIsPlacedOverTheGlyph) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  // Glyph D gets the box (100, -10)-(600, 700).
  GLYPH* d = f->GetGlyph(3);
  d->Clear();
  gwtest::Square(d, 100, -10, 600, 700);
  d->BuildNodeIndex();
  struct Case {
    int glyph, w, h;
    int box[4];
  } cases[] = {
      {4, 101, 51, {0, 0, 1414, 714}},
      {3, 501, 356, {100, -10, 601, 346}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    FGEDIT* w = OpenWindow(c.glyph, font);
    ASSERT_TRUE(w);
    EXPECT_TRUE(Enabled(w, kOpenBackground));
    EXPECT_FALSE(Enabled(w, kSaveBackground));
    std::unique_ptr<IMAGE> image(Picture(c.w, c.h));
    ASSERT_EQ(w->PlaceBackground(image.get()), 1);
    GLYPH* g = f->GetGlyph(c.glyph);
    EXPECT_EQ(g->image.width, c.w);
    EXPECT_EQ(g->image.height, c.h);
    const SRECT& r = g->imageRect;
    EXPECT_EQ((std::vector<int>{r.xmin, r.ymin, r.xmax, r.ymax}),
              (std::vector<int>{c.box[0], c.box[1], c.box[2], c.box[3]}));
    EXPECT_TRUE(Enabled(w, kSaveBackground));
    EXPECT_TRUE(Enabled(w, kRemoveBackground));
    EXPECT_TRUE(Enabled(w, kCopyBackground));
    w->OnCommand(kRemoveBackground);
    EXPECT_EQ(g->image.data, nullptr);
    w->Undo();
    EXPECT_EQ(g->image.width, c.w);
  }
}

TEST_F(GlyphLayers, CreateBackgroundRendersTheGlyph) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  g_options->BitmapSize = 100;
  w->view->view.flags &= ~VIEWXFORM::kShowBackground;
  w->OnCommand(kCreateBackground);
  // 500 x 700 units at 100 pixels per 1000 units.
  EXPECT_NEAR(g->image.width, 51, 1);
  EXPECT_NEAR(g->image.height, 71, 1);
  EXPECT_FALSE(g->image.IsBackground(g->image.width / 2, g->image.height / 2));
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowBackground);
  EXPECT_FALSE(UndoOnce(w));
  EXPECT_EQ(g->image.data, nullptr);
}

// ---------------------------------------------------------------------------
// The Editing Layers panel

#include "app/editlayers.h"
#include "app/fmain_layers.h"
#include "app/ownerdrawn.h"

class EditingLayersPanel : public GlyphLayers {
 protected:
  void SetUp() override {
    GlyphLayers::SetUp();
    font = AddFont();
    w = OpenWindow(0, font);
    ASSERT_TRUE(w);
    panel = LayersPanel();
    ASSERT_TRUE(panel);
    panel->SetExpanded(true);
  }
  void Click(int row, int column) {
    CMyCheckBox* box = panel->Box(row, column);
    ASSERT_TRUE(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
  }
  void Choose(int layer) {
    QListWidget* list = panel->List();
    list->setCurrentRow(layer);
    QApplication::processEvents();
  }
  int font = -1;
  FGEDIT* w = nullptr;
  EditLayers* panel = nullptr;
};

TEST_F(EditingLayersPanel, EachBoxSendsItsColumnsWord) {
  LayersPanelRefresh(frame);
  // Row 2 is Guidelines: shown 0x40000, snap 0x2, locked 0x2.
  const uint32 shown = w->view->view.flags, snap = w->view->snapFlags, lock = w->view->lockFlags;
  Click(2, 0);
  EXPECT_EQ(w->view->view.flags ^ shown, 0x40000u);
  EXPECT_EQ(uint32(g_options->PaintStyleEx) & 0xBD3800, w->view->view.flags & 0xBD3800);
  Click(2, 1);
  EXPECT_EQ(uint32(w->view->snapFlags) ^ snap, 0x2u);
  Click(2, 2);
  EXPECT_EQ(uint32(w->view->lockFlags) ^ lock, 0x2u);
  EXPECT_EQ(uint32(g_options->LockStyleEx), uint32(w->view->lockFlags));
  // SetFlags: boxes and "All layers" states.
  const uint32 none = 0, all = 0x3FF, some = 0x11;
  panel->SetFlags(nullptr, &none, nullptr);
  EXPECT_EQ(panel->AllState(1), 0);
  panel->SetFlags(nullptr, &all, nullptr);
  EXPECT_EQ(panel->AllState(1), 1);
  panel->SetFlags(nullptr, &some, nullptr);
  EXPECT_EQ(panel->AllState(1), 2);
  EXPECT_EQ(panel->Box(1, 1)->GetCheck(), 1);  // Outline snap 0x10
  EXPECT_EQ(panel->Box(3, 1)->GetCheck(), 1);  // Hints snap 0x1
  EXPECT_EQ(panel->Box(2, 1)->GetCheck(), 0);
}

TEST_F(EditingLayersPanel, AllLayersCyclesNoneAllSomeNone) {
  const uint32 some = 0x11;
  panel->SetFlags(nullptr, &some, nullptr);
  const uint32 none = 0;
  panel->SetFlags(nullptr, &none, nullptr);
  EXPECT_EQ(panel->Box(0, 1)->GetCheck(), 0);
  std::vector<uint32> words;
  for (int i = 0; i < 3; ++i) {
    Click(0, 1);
    words.push_back(w->view->snapFlags & 0x3FF);
  }
  EXPECT_EQ(words, (std::vector<uint32>{0x3FF, 0x11, 0}));
  Grab(panel->window(), "editlayers_panel");
  // Nothing partial remembered: the partial state is skipped.
  EditLayers fresh;
  fresh.SetFlags(nullptr, &none, nullptr);
  QTest::mouseClick(fresh.Box(0, 1), Qt::LeftButton);
  EXPECT_EQ(fresh.ColumnWord(1), 0x3FFu);
  QTest::mouseClick(fresh.Box(0, 1), Qt::LeftButton);
  EXPECT_EQ(fresh.ColumnWord(1), 0u);
  EXPECT_EQ(fresh.AllState(1), 0);
}

TEST_F(EditingLayersPanel, EditingLayersLockAndShow) {
  panel->SetExpanded(false);
  LayersPanelRefresh(frame);
  // Mask, Template, Grid and Anchors locks are left alone.
  const uint16 kept = 0x4 | 0x40 | 0x100;
  w->view->lockFlags = kept;
  w->view->view.flags &= ~(0x800u | 0x1000u);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 0);
  Choose(1);
  EXPECT_EQ(panel->EditingLayer(), 1);
  EXPECT_TRUE(w->view->view.flags & 0x800);
  EXPECT_TRUE(w->view->view.flags & 0x1000);
  EXPECT_EQ(w->view->lockFlags & 0x6B3, 0x2 | 0x1 | 0x10 | 0x80 | 0x200);
  EXPECT_EQ(w->view->lockFlags & kept, kept);
  // The editing layer's own item stays shown when unchecked.
  panel->List()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(w->view->view.flags & 0x800);
  Choose(0);
  EXPECT_FALSE(w->view->view.flags & 0x800);
  EXPECT_FALSE(w->view->view.flags & 0x1000);
  EXPECT_FALSE(w->view->lockFlags & 0x10);
  // Locked Outline: the editing layer is derived from the locks.
  panel->SetExpanded(true);
  Click(1, 2);
  EXPECT_TRUE(w->view->lockFlags & 0x10);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 1);
}

TEST_F(EditingLayersPanel, TheMaskLayerSwapsOutlineAndMaskInOneStep) {
  FONT* f = g_fontList.GetFont(font);
  GLYPH* g = f->GetGlyph(0);
  const auto outline = Points(g, 0);
  panel->SetExpanded(false);
  Choose(4);
  EXPECT_EQ(g->swapped, 1);
  EXPECT_EQ(g->count, 0);
  LayersPanelRefresh(frame);
  EXPECT_EQ(panel->EditingLayer(), 4);
  Grab(panel->window(), "editlayers_compact");
  Choose(0);
  EXPECT_EQ(g->swapped, 0);
  EXPECT_EQ(Points(g, 0), outline);
  w->Undo();
  EXPECT_EQ(g->swapped, 1);
  w->Undo();
  EXPECT_EQ(g->swapped, 0);
  EXPECT_FALSE(w->CanUndo());
}
