// What the line view's tests share: the fixture fonts (one and two masters,
// kerning pairs, a composite, a glyph without outline), a frame that
// records the messages the view sends it and answers them as the metrics
// window does, and a main window that records the change notices and hands
// them back to the frame.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "session/fontlist.h"
#include "metrics/lineview.h"
#include "metrics/metricsedit.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/transform.h"
#include "render/grayraster.h"
#include "tests/model/font_fixture.h"
#include "tests/model/glyphparts_fixture.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"

namespace lineviewtest {

// The parameters are kept raw. For UM_OUTPUTLINE l is a pointer to text, so read the text from
// TestMain::output, which holds a copy.
struct Message {
  uint32_t id;
  WParam w;
  LParam l;
  bool toMain;
};

// One log serves frame and main window alike, so the order of messages between the two can be
// checked. SetUp empties it before each test.
inline std::vector<Message>& Log() {
  static std::vector<Message> log;
  return log;
}

// The ids of the logged messages, in order, optionally of one receiver.
inline std::vector<uint32_t> Ids(int toMain = -1) {
  // -1 takes both receivers, 0 only the frame and 1 only the main window.
  std::vector<uint32_t> out;
  for (const Message& m : Log())
    if (toMain < 0 || m.toMain == bool(toMain)) out.push_back(m.id);
  return out;
}

// Returns copies, so the result stays valid when later messages make the log grow.
inline std::vector<Message> Of(uint32_t id) {
  std::vector<Message> out;
  for (const Message& m : Log())
    if (m.id == id) out.push_back(m);
  return out;
}

class TestFrame : public QWidget, public MessageTarget, public CommandTarget {
 public:
  // A child widget of the frame, which deletes it.
  WPREVIEW* view = nullptr;
  std::vector<int> commands;
  std::vector<std::pair<int, QString>> committed;  // quantity, text
  int committedValue = 0;

  TestFrame() {
    resize(620, 280);
    view = new WPREVIEW(this);
    view->setGeometry(0, 0, 620, 280);
  }
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
  // Claims a handler for every command, so none looks unavailable to the caller.
  bool HasCommandHandler(int) const override { return true; }
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    // Logged before it is answered, so messages set off by the answer come after their cause in
    // the log.
    Log().push_back({id, w, l, false});
    if (id == UM_PREVIEWUPDATE && w == PREVIEWUPDATE_REPLACE) RewriteText(int32(l));
    if (id == UM_COMMAND && w == CMD_METRICSVALUE) Apply(int(l));
    return 0;
  }
  // The frame's answer to a change: the line again.
  void Refresh() {
    // The order matters: Relayout fills the slots, MeasureLine places the cells from them, and the
    // selection is checked against the new cells before repainting.
    view->Relayout();
    view->MeasureLine();
    view->CheckSelection();
    view->Invalidate();
  }

 private:
  void RewriteText(int32 glyph) {
    FONT* font = view->font;
    // In kerning mode active is the left glyph of the pair and the edited one stands to its right.
    // Apply uses the same rule.
    const int p = view->mode == PREVIEWMODE_KERNING ? view->active + 1 : view->active;
    int32 glyphs[WPREVIEW::kMaxGlyphs];
    // One entry more than the glyphs: glyph p covers the text from positions[p] up to positions[p
    // + 1].
    int32 positions[WPREVIEW::kMaxGlyphs + 1];
    const int n = TextToGlyphsW(glyphs, WPREVIEW::kMaxGlyphs, view->text, font, positions, -1);
    if (p < 0 || p >= n || !font->GetGlyph(glyph)) return;
    std::u16string t;
    for (int i = 0; view->text[i]; ++i) t.push_back(char16_t(view->text[i]));
    // The slash starts a glyph name and the space ends it. Replacing the middle glyph of "AVA"
    // with o gives "A/o A".
    std::string name = std::string("/") + font->GetGlyph(glyph)->GetName() + " ";
    std::u16string replacement(name.begin(), name.end());
    t.replace(size_t(positions[p]), size_t(positions[p + 1] - positions[p]), replacement);
    std::memset(view->text, 0, sizeof view->text);
    // Stopping one short of kTextLength keeps the terminating zero; longer text is cut off.
    for (size_t i = 0; i < t.size() && i + 1 < size_t(WPREVIEW::kTextLength); ++i) view->text[i] = t[i];
  }
  // As the metrics window writes a typed value: advance, sidebearings or
  // the pair's kerning of the edited column, in the current master.
  void Apply(int quantity) {
    // Recorded before the checks below, so a test sees the typed value even when it can't be
    // applied.
    committed.emplace_back(quantity, view->editor->text());
    committedValue = view->editor->value;
    FONT* font = view->font;
    const int c = view->mode == PREVIEWMODE_KERNING ? view->active + 1 : view->active;
    if (!font || c < 0 || c >= view->cellCount) return;
    GLYPH* g = font->GetGlyph(view->cells[c].glyph);
    if (!g) return;
    const int v = committedValue, m = view->master;
    if (quantity == QUANTITY_ADVANCE) g->Metrics(m).x = int16(v);
    // Kerning is stored in the left glyph under the index of the right one, so the first cell has
    // no pair to write to.
    if (quantity == QUANTITY_KERNING && c >= 1)
      if (GLYPH* left = font->GetGlyph(view->cells[c - 1].glyph))
        left->SetKerning(view->cells[c].glyph, v, m, 0, 1);
    // The outline and the advance move by the same amount, which keeps the right sidebearing. For
    // A (10..590, advance 600) a typed 25 shifts by 15: the outline becomes 25..605, the advance
    // 615, and 10 stay on the right. A glyph that wasn't measured is skipped.
    if (quantity == QUANTITY_LEFT && view->cells[c].lsb != kNotMeasured) {
      const SPOINT d = SPOINT(int16(v - view->cells[c].lsb), 0);
      Shift(g, m, &d, 0, font->glyphs.get(), nullptr);
      g->Metrics(m).x = int16(g->Metrics(m).x + d.x);
    }
    // Only the advance changes here: for A a typed 30 gives 600 + 30 - 10 = 620.
    if (quantity == QUANTITY_RIGHT && view->cells[c].rsb != kNotMeasured)
      g->Metrics(m).x = int16(g->Metrics(m).x + v - view->cells[c].rsb);
    Refresh();
  }
};

class TestMain : public QWidget, public MessageTarget {
 public:
  TestFrame* frame = nullptr;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    // Status texts stay out of the log, so tests that compare message sequences don't have to
    // allow for them; only the last one is kept.
    if (id != UM_STATUSTEXT) Log().push_back({id, w, l, true});
    if (id == UM_STATUSTEXT) lastStatus = uint32(w);
    if (id == UM_OUTPUTLINE && l) output += reinterpret_cast<const char*>(l);
    // The line is rebuilt inside the call, so the view is up to date when the sender goes on.
    // Without a frame the notice is only logged.
    if (id == UM_FONTCHANGED && frame) frame->Refresh();
    return 0;
  }
  uint32 lastStatus = 0;
  std::string output;
};

inline SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

// A box outline in every master (master k moved right by 10 k).
inline void AddBox(GLYPH* g, int x0, int y0, int x1, int y1) {
  // One list for each corner, with one point for each master, because a node record holds the
  // points of all masters together.
  std::vector<SPOINT> a, b, c, d;
  for (int m = 0; m < g->Masters(); ++m) {
    a.push_back(P(x0 + 10 * m, y0));
    b.push_back(P(x1 + 10 * m, y0));
    c.push_back(P(x1 + 10 * m, y1));
    d.push_back(P(x0 + 10 * m, y1));
  }
  auto add = [g](uint16 type, const std::vector<SPOINT>& pts) {
    // The buffer is read as a NODE, hence the alignment. Zeroing it leaves the fields not set here
    // at 0.
    alignas(4) uint8 buf[kMaxNodeBytes] = {};
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = type;
    for (size_t m = 0; m < pts.size(); ++m) n->Point(0, int(m), g->masters) = pts[m];
    g->AppendNodeRecord(n);
  };
  // The contour goes up the left side first: lower left, upper left, upper right, lower right.
  add(nMOVE, a);
  add(nLINE, d);
  add(nLINE, c);
  add(nLINE, b);
}

// The fixture font: A V T o a c (boxes with their own shapes), "ac" and
// "acute" (for type-ahead), the composite Aacute on A, space without an
// outline; pairs A V -80, V A -70, T o -60 in master 0 (master 1: -40, -30,
// 0). Advances of master 1 are 20 wider.
inline std::unique_ptr<FONT> MakeFont(int masters) {
  auto font = std::make_unique<FONT>(true);
  font->info.upm = 1000;
  font->info.underline_position = -100;
  font->info.underline_thickness = 50;
  if (masters > 1) {
    font->axis = nullptr;
    font->viewWeights.Init(masters);
    // Shows master 0 unchanged, so tests start from its values and not from a blend.
    font->viewWeights.SelectMaster(0);
  }
  for (int m = 0; m < masters; ++m) {
    font->masterSet.masters[m].ascender = 800;
    font->masterSet.masters[m].descender = -200;
  }
  struct Shape {
    const char* name;
    int code, x0, y0, x1, y1, width;
  } shapes[] = {{"A", 'A', 10, 0, 590, 700, 600},  {"V", 'V', 20, 0, 580, 700, 600},
                {"T", 'T', 30, 0, 470, 700, 500},  {"o", 'o', 40, 0, 460, 500, 500},
                {"a", 'a', 40, 0, 420, 500, 460},  {"c", 'c', 40, 0, 400, 500, 440},
                {"ac", -1, 50, 0, 650, 500, 700},  {"acute", -1, 100, 600, 300, 750, 400}};
  // Table order becomes glyph order, with A at index 0. A code of -1 gives a glyph without a
  // character code, which can be reached only by name or index.
  for (const Shape& s : shapes) {
    GLYPH* g = fonttest::MakeGlyph(s.name, s.code >= 0 ? std::vector<int32>{s.code} : std::vector<int32>{},
                                   masters, int16(s.width));
    // Starts at master 1, because MakeGlyph has already set the advance of master 0. Aacute and
    // space don't pass through this loop.
    for (int m = 1; m < masters; ++m) g->metrics[m].x = int16(s.width + 20);
    AddBox(g, s.x0, s.y0, s.x1, s.y1);
    fonttest::Put(*font, g);
  }
  GLYPH* composite = fonttest::MakeGlyph("Aacute", {0xC1}, masters, 600);
  // 0 is the index of A, so A has to remain the first row of the table.
  fonttest::AddComponent(composite, 0);
  fonttest::Put(*font, composite);
  fonttest::Put(*font, fonttest::MakeGlyph("space", {0x20}, masters, 250));
  auto kern = [&](const char* l, const char* r, int v0, int v1) {
    int32 li = -1, ri = -1;
    font->FindGlyph(l, &li, false);
    font->FindGlyph(r, &ri, false);
    font->GetGlyph(li)->SetKerning(ri, v0, 0, 0, 0);
    // Values are written for masters 0 and 1 only.
    if (masters > 1) font->GetGlyph(li)->SetKerning(ri, v1, 1, 0, 0);
  };
  kern("A", "V", -80, -40);
  kern("V", "A", -70, -30);
  kern("T", "o", -60, 0);
  // Runs after the last Put, so that the map takes in all the glyphs.
  font->UpdateCellMap();
  return font;
}

// The result is -1 unless FindGlyph stores an index.
inline int32 Index(FONT* font, const char* name) {
  int32 i = -1;
  font->FindGlyph(name, &i, false);
  return i;
}

inline void SetText(WPREVIEW* v, const char* text) {
  std::memset(v->text, 0, sizeof v->text);
  // Each byte becomes one character, without UTF-8 decoding. The cast to uint8 keeps bytes above
  // 127 from turning negative.
  for (int i = 0; text[i] && i + 1 < WPREVIEW::kTextLength; ++i) v->text[i] = uint8(text[i]);
}

// The program's tables, paint resources and raster pool for a test program.
class LineViewEnv : public ::testing::Test {
 protected:
  // Set up once for the whole suite and taken down in reverse order.
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
  }
  void SetUp() override {
    tables = std::make_unique<fonttest::Tables>();
    Log().clear();
    // pointSize is static, so a size set by one test would otherwise carry over into the next.
    WPREVIEW::pointSize = -1;
    main = std::make_unique<TestMain>();
    // Registered before the frame is built, so messages sent while the view is being created
    // already have a receiver.
    SetMainWindow(main.get());
    frame = std::make_unique<TestFrame>();
    main->frame = frame.get();
    view = frame->view;
    view->SetExpanded(0);
  }
  void TearDown() override {
    // The frame goes first, while the main window is still registered, and the main window is
    // unregistered before it is deleted. The fonts go last, from the end of the list, so that the
    // remaining indices stay valid.
    frame.reset();
    SetMainWindow(nullptr);
    main.reset();
    for (int32 i = g_fontList.Count() - 1; i >= 0; --i) g_fontList.RemoveFont(i);
  }
  // Opens the fixture font in the list (scripts find it there) and shows it.
  FONT* Attach(int masters, const char* text, int mode) {
    // The list owns the font; the pointer returned here is valid until TearDown removes it.
    g_fontList.AddFont(MakeFont(masters), nullptr);
    FONT* font = g_fontList.CurrentFont();
    view->font = font;
    view->mode = mode;
    if (masters > 1) view->weights = font->viewWeights;
    SetText(view, text);
    view->SetExpanded(view->Expanded());
    // Font, mode, weights and text must be in place before this, since the layout is built from
    // them.
    view->Relayout();
    view->FitHeight(1.0, 0);
    return font;
  }
  void Show() {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    view->UpdateWindow();
  }
  QImage Picture() {
    // Pending painting is finished first. copy makes a deep copy, so the picture doesn't change
    // with later painting.
    view->UpdateWindow();
    return view->BackBuffer().copy(0, 0, view->ClientRect().right, view->ClientRect().bottom);
  }
  static std::filesystem::path Scratch(const char* name) {
    const auto dir = std::filesystem::path(KORVANE_BUILD_DIR) / "lineview";
    std::filesystem::create_directories(dir);
    return dir / name;
  }

  std::unique_ptr<fonttest::Tables> tables;
  std::unique_ptr<TestMain> main;
  std::unique_ptr<TestFrame> frame;
  // Owned by the frame, so it must not be used after TearDown has reset the frame.
  WPREVIEW* view = nullptr;
};

}  // namespace lineviewtest
