// The font window's batch engine and its outline and hint commands over real
// font windows: the 64-glyph rule for questions, progress, undo snapshots
// and change notices; Cancel; the mirrors' centre; one-master operations in
// a two-master font; autohinting and autoreplacing of a URW font; commands
// whose operations are not built yet stay disabled.
#include <QPushButton>
#include <cmath>
#include <functional>

#include "fontwindow/batch_fixture.h"
#include "model/designspace.h"
#include "model/font_fixture.h"
#include "model/glyphhints.h"
#include "model/undostore.h"
#include "outline/curveconv.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "support/system_files.h"
#include "ui/progress.h"

using namespace batchtest;

namespace {

// Master m's points of every node, in order.
std::vector<SPOINT> Points(const GLYPH* g, int m = 0) {
  std::vector<SPOINT> out;
  if (!g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.push_back(n->Point(j, m, g->masters));
  return out;
}

// Points as (x, y) pairs, comparable.
std::vector<std::pair<int, int>> Pairs(const std::vector<SPOINT>& points) {
  std::vector<std::pair<int, int>> out;
  for (const SPOINT& p : points) out.emplace_back(p.x, p.y);
  return out;
}

// A box glyph from (x0, y0) to (x1, y1) in every master, moved right by
// `step` per master.
GLYPH* Box(const char* name, int x0, int y0, int x1, int y1, int masters = 1, int step = 0) {
  GLYPH* g = fonttest::MakeGlyph(name, {}, masters, 600);
  auto pts = [&](int x, int y) {
    std::vector<SPOINT> p;
    for (int m = 0; m < masters; ++m) p.push_back(SPOINT(int16(x + m * step), int16(y)));
    return p;
  };
  fonttest::AddNode(g, nMOVE, pts(x0, y0));
  fonttest::AddNode(g, nLINE, pts(x1, y0));
  fonttest::AddNode(g, nLINE, pts(x1, y1));
  fonttest::AddNode(g, nLINE, pts(x0, y1));
  return g;
}

// A font in memory whose glyphs are named "g0", "g1", ...; shown in the
// Index mode, so cell i shows glyph i.
FONT* MemoryFont(int masters) {
  auto* f = new FONT;
  for (int m = 1; m < masters; m *= 2) f->axis->AddAxis(m == 1 ? "weight" : "width");
  f->info.upm = 1000;
  return f;
}

// What the operation of the engine test saw.
struct Seen {
  int changed = 0;
  int maxLevel = 0;
  int cancelAfter = -1;
};

// Moves master 0 right by one unit.
int ShiftOp(int master, GLYPH* g, FONT*, int test, void* data) {
  if (test) return g->HasData(GLYPH::kDataNodes);
  auto* seen = static_cast<Seen*>(data);
  const SPOINT by(1, 0);
  Shift(g, master, &by, 0);
  seen->changed++;
  seen->maxLevel = std::max(seen->maxLevel, ProgressLevel());
  if (seen->changed == seen->cancelAfter)
    if (CStatusDlg* p = ProgressObject(); p && p->cancelButton) p->cancelButton->click();
  return 1;
}

class FontBatchTest : public FontWindowTest {
 protected:
  // Nimbus Sans in the Index mode; the first cells that show glyphs with
  // nodes.
  FCHART* OpenUrw(std::vector<int>* cells, int want) {
    FCHART* w = Open(sysfiles::kNimbusSansPfb);
    if (!w) return nullptr;
    w->OnCommand(ID_FONT_MODE_INDEX);  // Index
    FONT* f = w->Font();
    for (int c = 0; c < w->chart->count && int(cells->size()) < want; ++c)
      if (const GLYPH* g = f->GetCellGlyph(c); g && g->count > 0) cells->push_back(c);
    return w;
  }
  static void Select(FCHART* w, const std::vector<int>& cells) {
    w->chart->ResetSelection();
    for (int c : cells) w->chart->SetSelected(c, true);
  }
};

TEST_F(FontBatchTest, TheSixtyFourGlyphRule) {
  struct Case {
    int selected;
    bool asks;
    bool progress;
    bool snapshots;
    bool perGlyphNotices;
  };
  const Case cases[] = {
      {4, false, false, true, true},
      {63, false, true, true, true},
      {64, false, true, true, false},
      {65, true, true, false, false},
  };
  std::vector<int> cells;
  FCHART* w = OpenUrw(&cells, 65);
  ASSERT_TRUE(w);
  ASSERT_EQ(cells.size(), 65u);
  FONT* font = w->Font();
  NoticeSpy* spy = Spy(w);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.selected);
    const std::vector<int> chosen(cells.begin(), cells.begin() + k.selected);
    Select(w, chosen);
    // Every glyph already has a snapshot: above 64 the history goes.
    font->undo->Clear();
    for (int c : chosen) font->undo->Remember(font->GetCellGlyph(c), font->GetCellGlyphIndex(c), 0);
    spy->fontChanged.clear();
    asked.clear();
    AnswerNextMessage(true);
    Seen seen;
    w->ApplyToSelection(ShiftOp, &seen);
    QApplication::processEvents();
    EXPECT_EQ(!asked.isEmpty(), k.asks) << asked.toStdString();
    if (k.asks)
      EXPECT_EQ(asked, QStringLiteral("You will apply selected action to the 65 glyphs. This operation is not undoable."));
    EXPECT_EQ(seen.changed, k.selected);
    EXPECT_EQ(seen.maxLevel > 0, k.progress);
    EXPECT_EQ(ProgressLevel(), 0);
    for (int c : chosen) {
      const int32 g = font->GetCellGlyphIndex(c);
      // The snapshot taken before the change, or none at all.
      EXPECT_EQ(font->undo->CanUndo(g) != 0, k.snapshots) << c;
      EXPECT_EQ(spy->Count(g), k.perGlyphNotices ? 1 : 0) << c;
    }
    EXPECT_EQ(spy->Count(-1), k.perGlyphNotices ? 0 : 1);
  }

  // Declining the question changes nothing.
  Select(w, cells);
  const auto before = Pairs(Points(font->GetCellGlyph(cells[0])));
  AnswerNextMessage(false);
  Seen seen;
  w->ApplyToSelection(ShiftOp, &seen);
  EXPECT_EQ(seen.changed, 0);
  EXPECT_EQ(Pairs(Points(font->GetCellGlyph(cells[0]))), before);
}

TEST_F(FontBatchTest, CancelKeepsTheGlyphsChangedSoFar) {
  std::vector<int> cells;
  FCHART* w = OpenUrw(&cells, 30);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  Select(w, cells);
  std::vector<std::vector<SPOINT>> before;
  for (int c : cells) before.push_back(Points(font->GetCellGlyph(c)));
  Seen seen;
  seen.cancelAfter = 10;
  w->ApplyToSelection(ShiftOp, &seen);
  EXPECT_EQ(seen.changed, 10);
  EXPECT_EQ(ProgressLevel(), 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::vector<SPOINT> now = Points(font->GetCellGlyph(cells[i]));
    EXPECT_EQ(now[0].x, before[i][0].x + (i < 10 ? 1 : 0)) << i;
  }
}

// The centre is the midpoint with halves rounded down, the sum taken in 32
// bits: boxes far from the origin mirror onto themselves.
TEST_F(FontBatchTest, MirrorsAboutTheMidpointOfTheBox) {
  struct Case {
    int x0, x1;
    int y0, y1;
    int wantX0, wantX1;
  };
  const Case cases[] = {
      {10, 301, 0, 700, 9, 300},
      {10, 300, 0, 700, 10, 300},
      {16500, 16700, -20, 701, 16500, 16700},
      {-16700, -16500, 0, 10, -16700, -16500},
  };
  FONT* font = MemoryFont(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "g" + std::to_string(i);
    fonttest::Put(*font, Box(name.c_str(), cases[i].x0, cases[i].y0, cases[i].x1, cases[i].y1));
  }
  FCHART* w = Adopt(font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);
  ASSERT_EQ(font->GetCellGlyphIndex(0), 0);
  w->chart->SelectRange(0, int(std::size(cases)) - 1);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_H_MIRROR));
  w->OnCommand(ID_OUTLINE_H_MIRROR);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    SRECT box;
    font->GetGlyph(int32(i))->GetBounds(0, &box, font->glyphs.get(), 0.0);
    EXPECT_EQ(box.xmin, cases[i].wantX0);
    EXPECT_EQ(box.xmax, cases[i].wantX1);
    EXPECT_EQ(box.ymin, cases[i].y0);
    // Mirrored: the first node now lies at the right.
    EXPECT_EQ(Points(font->GetGlyph(int32(i)))[0].x, cases[i].wantX1);
  }
  // V Mirror of the box -20..701 about 340 (340.5 rounded down).
  w->chart->SelectRange(2, 2);
  w->OnCommand(ID_OUTLINE_V_MIRROR);
  SRECT box;
  font->GetGlyph(2)->GetBounds(0, &box, font->glyphs.get(), 0.0);
  EXPECT_EQ(box.ymin, -21);
  EXPECT_EQ(box.ymax, 700);
  EXPECT_EQ(Points(font->GetGlyph(2))[0].y, 700);
}

// One-master operations work on the first master only.
TEST_F(FontBatchTest, NodesAtExtremesInATwoMasterFontChangeOnlyTheFirstMaster) {
  FONT* font = MemoryFont(2);
  ASSERT_EQ(font->Masters(), 2);
  // A closed curve whose right extreme lies inside its segment, at another
  // place in each master.
  GLYPH* g = fonttest::MakeGlyph("g0", {}, 2, 600);
  fonttest::AddNode(g, nMOVE, {SPOINT(0, 0), SPOINT(0, 0)});
  fonttest::AddNode(g, nCURVE, {SPOINT(0, 600), SPOINT(0, 600), SPOINT(400, 100), SPOINT(600, 50),
                                SPOINT(400, 500), SPOINT(200, 300)});
  fonttest::AddNode(g, nLINE, {SPOINT(0, 0), SPOINT(0, 0)});
  fonttest::Put(*font, g);
  FCHART* w = Adopt(font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);
  w->chart->SelectRange(0, 0);
  SRECT before0, before1;
  g->GetBounds(0, &before0, font->glyphs.get(), 0.0);
  g->GetBounds(1, &before1, font->glyphs.get(), 0.0);
  const int nodes = g->count;
  w->OnCommand(ID_OUTLINE_NODES_AT_EXTREMES);
  EXPECT_GT(g->count, nodes);
  SRECT after0, after1;
  g->GetBounds(0, &after0, font->glyphs.get(), 0.0);
  g->GetBounds(1, &after1, font->glyphs.get(), 0.0);
  EXPECT_EQ(after0.xmax, before0.xmax);
  EXPECT_EQ(after1.xmax, before1.xmax);
  auto hasNodeAtX = [&](int m, int x) {
    for (const SPOINT& p : Points(g, m))
      if (std::abs(p.x - x) <= 1) return true;
    return false;
  };
  // The first master has its extreme as a node; the second was split at
  // the first master's parameter, away from its own extreme.
  EXPECT_TRUE(hasNodeAtX(0, after0.xmax));
  EXPECT_FALSE(hasNodeAtX(1, after1.xmax));
}

// Autohinting gives unhinted glyphs valid hints in the first master; a
// two-master glyph's second master keeps its outline.
TEST_F(FontBatchTest, AutohintingHintsTheFirstMaster) {
  std::vector<int> cells;
  FCHART* w = OpenUrw(&cells, 12);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  for (int c : cells) {
    GLYPH* g = font->GetCellGlyph(c);
    g->hints.reset();
  }
  Select(w, cells);
  ASSERT_FALSE(font->GetCellGlyph(cells[0])->HasData(GLYPH::kDataHints));
  w->OnCommand(ID_HINTS_AUTOHINT);
  int hinted = 0;
  for (int c : cells) {
    GLYPH* g = font->GetCellGlyph(c);
    SCOPED_TRACE(g->GetName() ? g->GetName() : "?");
    hinted += g->HasData(GLYPH::kDataHints) ? 1 : 0;
    EXPECT_EQ(g->CheckHintsValid(), 0);
    EXPECT_FALSE(g->state & kStateHintConflict);
  }
  EXPECT_GT(hinted, int(cells.size()) / 2);
  // Letters have stems: each of them gets hints.
  std::vector<int> letters;
  for (const char* name : {"A", "E", "H", "O", "T", "a", "e", "m", "o", "x"}) {
    int32 g = -1;
    ASSERT_TRUE(font->FindGlyph(name, &g, false)) << name;
    font->GetGlyph(g)->hints.reset();
    letters.push_back(g);  // the Index mode: cell i shows glyph i
  }
  Select(w, letters);
  w->OnCommand(ID_HINTS_AUTOHINT);
  for (int c : letters) {
    GLYPH* g = font->GetCellGlyph(c);
    SCOPED_TRACE(g->GetName());
    EXPECT_TRUE(g->HasData(GLYPH::kDataHints));
    EXPECT_EQ(g->CheckHintsValid(), 0);
  }

  FONT* two = MemoryFont(2);
  fonttest::Put(*two, Box("g0", 50, 0, 150, 700, 2, 30));
  FCHART* w2 = Adopt(two);
  ASSERT_TRUE(w2);
  w2->OnCommand(ID_FONT_MODE_INDEX);
  w2->chart->SelectRange(0, 0);
  const auto second = Pairs(Points(two->GetGlyph(0), 1));
  w2->OnCommand(ID_HINTS_AUTOHINT);
  const GLYPH* g = two->GetGlyph(0);
  ASSERT_TRUE(g->HasData(GLYPH::kDataVHints));
  EXPECT_EQ(g->hints->Hint(2, 0)[0].position, 50);
  EXPECT_EQ(Pairs(Points(g, 1)), second);
}

// Autoreplacing without Ctrl gives a program only to glyphs whose hints
// clash, and leaves the others as they were.
TEST_F(FontBatchTest, AutoreplacingMendsConflictingHints) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);
  FONT* font = w->Font();
  std::vector<int> conflicting, calm;
  for (int c = 0; c < w->chart->count; ++c) {
    GLYPH* g = font->GetCellGlyph(c);
    if (!g || !g->hints) continue;
    if (g->hints->replace.count > 0 && conflicting.size() < 8) {
      // Without its program the glyph's hints clash.
      g->hints->ClearReplacement();
      g->CheckHintsValid();
      if (g->state & kStateHintConflict) conflicting.push_back(c);
    } else if (g->hints->replace.count == 0 && !g->HasHintConflicts() &&
               g->HasData(GLYPH::kDataHints) && calm.size() < 4) {
      calm.push_back(c);
    }
  }
  ASSERT_GE(conflicting.size(), 3u);
  ASSERT_GE(calm.size(), 2u);
  std::vector<std::vector<SHINT>> calmHints;
  for (int c : calm) {
    const GLYPH* g = font->GetCellGlyph(c);
    std::vector<SHINT> h(g->hints->vHints->items, g->hints->vHints->items + g->hints->vHints->count);
    calmHints.push_back(h);
  }
  std::vector<int> all = conflicting;
  all.insert(all.end(), calm.begin(), calm.end());
  Select(w, all);
  ASSERT_TRUE(Enabled(w, ID_HINTS_AUTOREPLACE));
  w->OnCommand(ID_HINTS_AUTOREPLACE);
  for (int c : conflicting) {
    const GLYPH* g = font->GetCellGlyph(c);
    SCOPED_TRACE(g->GetName());
    EXPECT_GT(g->hints->replace.count, 0);
    EXPECT_FALSE(g->state & kStateHintConflict);
    EXPECT_TRUE(g->state & kStateReplacementValid);
  }
  for (size_t i = 0; i < calm.size(); ++i) {
    const GLYPH* g = font->GetCellGlyph(calm[i]);
    EXPECT_EQ(g->hints->replace.count, 0);
    ASSERT_EQ(g->hints->vHints->count, int32(calmHints[i].size()));
    for (size_t k = 0; k < calmHints[i].size(); ++k) {
      EXPECT_EQ(g->hints->vHints->items[k].position, calmHints[i][k].position);
      EXPECT_EQ(g->hints->vHints->items[k].width, calmHints[i][k].width);
    }
  }
}

// Twice the signed area of the polygon through every point of every
// contour in drawing order (a node keeps its end point first, its controls
// after it): reversing all contours negates it.
int64 SignedArea(const GLYPH* g) {
  int64 sum = 0;
  std::vector<SPOINT> contour;
  auto close = [&] {
    for (size_t i = 0; i < contour.size(); ++i) {
      const SPOINT& a = contour[i];
      const SPOINT& b = contour[(i + 1) % contour.size()];
      sum += int64(a.x) * b.y - int64(b.x) * a.y;
    }
    contour.clear();
  };
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters)) {
    if (n->Type() == nMOVE) close();
    for (int j = 1; j < n->PointCount(); ++j) contour.push_back(n->Point(j, 0, g->masters));
    contour.push_back(n->Point(0, 0, g->masters));
  }
  close();
  return sum;
}

// Each command of the menus runs its own operation on the selected glyph
// (one cell of Nimbus Sans each; the table runs in order, so a later row
// may start from what an earlier one left).
TEST_F(FontBatchTest, EachCommandRunsItsOperation) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));  // Names
  // A composite of O and the acute in an empty cell.
  int32 o = -1, acute = -1;
  ASSERT_TRUE(font->FindGlyph("O", &o, false));
  ASSERT_TRUE(font->FindGlyph("acute", &acute, false));
  ASSERT_EQ(font->GetCellGlyph(10), nullptr);
  auto composite = std::make_unique<GLYPH>(1);
  composite->SetGlyphName("Ocomposite");
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  part.glyph = o;
  composite->components->Append(&part, 1);
  part.glyph = acute;
  part.shift[0] = SPOINT(200, 180);
  composite->components->Append(&part, 1);
  ASSERT_GE(font->PutGlyph(10, std::move(composite), 0), 0);
  w->chart->Refresh();
  const int32 parts = font->GetGlyph(o)->count + font->GetGlyph(acute)->count;
  const int64 area = SignedArea(font->GetCellGlyph('D'));
  ASSERT_NE(area, 0);

  struct Case {
    int id;
    int cell;
    std::function<bool(const GLYPH*)> before, after;
  };
  const Case cases[] = {
      {ID_HINTS_REMOVE, 'H', [](const GLYPH* g) { return g->HasData(GLYPH::kDataHints) != 0; },
       [](const GLYPH* g) { return !g->hints && !g->HasData(GLYPH::kDataHints); }},
      {ID_HINTS_TO_LINKS, 'E',
       [](const GLYPH* g) {
         return g->HasData(GLYPH::kDataHints) && !g->HasData(GLYPH::kDataLinks);
       },
       [](const GLYPH* g) { return g->HasData(GLYPH::kDataLinks) != 0; }},
      {ID_LINKS_TO_HINTS, 'E', [](const GLYPH* g) { return g->HasData(GLYPH::kDataLinks) != 0; },
       [](const GLYPH* g) { return g->HasData(GLYPH::kDataHints) != 0; }},
      {ID_OUTLINE_TO_TRUETYPE, 'O', [](const GLYPH* g) { return HasCurveNodes(g); },
       [](const GLYPH* g) { return !HasCurveNodes(g) && HasOffCurveNodes(g); }},
      {ID_OUTLINE_TO_TYPE1, 'O', [](const GLYPH* g) { return HasOffCurveNodes(g); },
       [](const GLYPH* g) { return !HasOffCurveNodes(g) && HasCurveNodes(g); }},
      {ID_OUTLINE_REVERSE_ALL, 'D', [](const GLYPH*) { return true; },
       [area](const GLYPH* g) { return SignedArea(g) == -area; }},
      {ID_BITMAP_CREATE, 'F', [](const GLYPH* g) { return !g->HasData(GLYPH::kDataImage); },
       [](const GLYPH* g) { return g->HasData(GLYPH::kDataImage) != 0; }},
      {ID_BITMAP_REMOVE, 'F', [](const GLYPH* g) { return g->HasData(GLYPH::kDataImage) != 0; },
       [](const GLYPH* g) { return !g->HasData(GLYPH::kDataImage); }},
      {ID_GLYPH_DECOMPOSE, 10,
       [](const GLYPH* g) { return g->HasData(GLYPH::kDataComponents) != 0; },
       [parts](const GLYPH* g) {
         return !g->HasData(GLYPH::kDataComponents) && g->count == parts;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const GLYPH* g = font->GetCellGlyph(c.cell);
    ASSERT_TRUE(g);
    ASSERT_TRUE(c.before(g));
    w->chart->SelectRange(c.cell, c.cell);
    ASSERT_TRUE(Enabled(w, c.id));
    w->OnCommand(c.id);
    EXPECT_EQ(font->GetCellGlyph(c.cell), g);
    EXPECT_TRUE(c.after(g));
    EXPECT_TRUE(font->undo->CanUndo(font->GetCellGlyphIndex(c.cell)));
  }
}

// Commands whose operations the program does not have yet are there but
// disabled; the others follow the selection.
TEST_F(FontBatchTest, CommandsNotBuiltYetStayDisabled) {
  std::vector<int> cells;
  FCHART* w = OpenUrw(&cells, 3);
  ASSERT_TRUE(w);
  w->chart->SelectRange(cells[0], cells[2]);
  for (int id : {ID_MASK_TO_MASTER, ID_MM_EXPAND_MASTER}) EXPECT_FALSE(Enabled(w, id)) << id;
  for (int id :
       {ID_HINTS_AUTOHINT, ID_OUTLINE_CHECK_CONNECTIONS, ID_OUTLINE_NODES_AT_EXTREMES,
        ID_OUTLINE_H_MIRROR, ID_OUTLINE_V_MIRROR, ID_OUTLINE_REVERSE_ALL, ID_OUTLINE_OPTIMIZE,
        ID_BITMAP_CREATE, ID_HINTS_AUTOREPLACE, ID_OUTLINE_EXPAND_STROKES,
        ID_OUTLINE_MERGE_CONTOURS, ID_OUTLINE_GET_INTERSECTION, ID_OUTLINE_DELETE_INTERSECTION})
    EXPECT_TRUE(Enabled(w, id)) << id;
  // Nothing here has a mask, a background or components.
  for (int id : {ID_MASK_CLEAR, ID_BITMAP_REMOVE}) EXPECT_FALSE(Enabled(w, id)) << id;
  w->chart->ResetSelection();
  EXPECT_FALSE(Enabled(w, ID_OUTLINE_H_MIRROR));
}

}  // namespace
