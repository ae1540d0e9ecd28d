// The glyph view's whole paint (every layer on: nodes, control vectors,
// connection marks, position labels, fill, grid, metrics, vertical metrics,
// zones, em box, hints and links, guides, template, mask, background picture,
// anchors and carets) of a CJK glyph of more than 1,000 nodes and of a
// two-master glyph, at three zooms, anti-aliased and plain. One iteration is
// one paint of an 800 x 800 view into its back buffer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/weightvector.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "tests/support/system_files.h"

namespace {

// Paints one of two prepared glyphs again and again and times the whole way from
// CANVAS::BeginBuffer to EndBuffer. The subjects are built at first use from font files, through
// AppendPlaced for the outline and AddCompanions for all that the other layers draw, and then
// shared by every zoom and smoothing run. A subject without a glyph stands for a font that could
// not be used, and its runs are skipped. The painting depends on the global options, paint
// resources and gray raster, so main sets these up before the first run and takes them down after
// the last.
constexpr int kView = 800;

// Appends src's nodes (one master) to dst; master m of dst gets each point
// scaled by scale[m] and shifted by shift[m].
void AppendPlaced(CONTOUR* dst, const CONTOUR* src, const double* scale, const IPOINT* shift) {
  // A node record varies in length with its points and masters, so it is put together in a buffer
  // of the largest size, aligned for the cast to NODE.
  alignas(4) uint8 buffer[kMaxNodeBytes] = {};
  NODE* out = reinterpret_cast<NODE*>(buffer);
  for (int i = 0; i < src->count; i++) {
    const NODE* n = src->GetNode(i);
    out->header = n->header;
    for (int j = 0; j < n->PointCount(); j++)
      for (int m = 0; m < dst->masters; m++) {
        // Only the source's first master is read, whatever their number, so all masters of dst get
        // the same nodes and stay compatible. With scale 1.15 and shift -40, x = 500 becomes 575 -
        // 40 = 535. scale and shift need an entry for each master of dst, and results must fit 16
        // bits.
        const SPOINT p = n->Point(j, 0, src->masters);
        out->Point(j, m, dst->masters) =
            SPOINT(int16(std::lround(p.x * scale[m]) + shift[m].x),
                   int16(std::lround(p.y * scale[m]) + shift[m].y));
      }
    dst->AppendNodeRecord(out);
  }
}

// Everything the layers draw besides the outline, for a glyph of the font.
void AddCompanions(FONT* font, GLYPH* g) {
  // The outline must be in the glyph already, because the links, the mask and the template are
  // made from its nodes.
  const int upm = font->info.upm;
  const int M = g->masters;
  for (int m = 0; m < M; m++) {
    g->metrics[m].x = int16(upm);
    g->metrics[m].y = int16(upm);
    g->vsb[m] = int16(-upm / 8);
  }
  g->hints = std::make_unique<GLYPHHINTS>(M);
  for (int k = 0; k < 2; k++) {
    // One hint has an entry for each master and only the first M are filled. With an em of 1000
    // the horizontal hints start at 200 and 533, the vertical ones at 166 and 666; the vertical
    // ones grow by 10 with each master.
    SHINT h[kMaxMasters], v[kMaxMasters];
    for (int m = 0; m < M; m++) {
      h[m] = SHINT{int16(upm / 5 + k * upm / 3), int16(upm / 12)};
      v[m] = SHINT{int16(upm / 6 + k * upm / 2), int16(upm / 10 + m * 10)};
    }
    g->hints->hHints->Append(h, 1);
    g->hints->vHints->Append(v, 1);
  }
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  // The link joins node 0 and node 5, or the last node in a shorter outline: with 4 nodes it ends
  // at 3.
  HLINK link{0, std::min(5, g->count - 1)};
  g->hints->hLinks->Append(&link, 1);
  g->hints->vLinks->Append(&link, 1);
  g->guides = std::make_unique<GLYPHGUIDES>(M);
  SHINT guide[kMaxMasters];
  for (int m = 0; m < M; m++) guide[m] = SHINT{int16(upm / 2), int16(1200)};
  g->guides->hGuides->Append(guide, 1);
  g->guides->vGuides->Append(guide, 1);
  g->anchors = std::make_unique<ANCHORDATA>();
  for (int k = 0; k < 2; k++) {
    OTANCHOR a;
    ANCHORDATA::InitAnchor(&a);
    a.x.value = upm / 3 + k * upm / 3;
    a.y.value = upm * 3 / 4;
    std::snprintf(a.name, sizeof a.name, k ? "top" : "bottom");
    g->anchors->anchors.push_back(a);
  }
  MMCOORD caret;
  caret.value = upm / 2;
  g->anchors->carets.push_back(caret);
  g->mask = std::make_unique<CONTOUR>(M);
  const double one[kMaxMasters] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  IPOINT offset[kMaxMasters];
  // With an em of 1000 this is 25 units right and 25 down, enough to tell the mask from the
  // outline.
  for (int m = 0; m < M; m++) offset[m] = IPOINT(upm / 40, -upm / 40);
  // A copy of the outline with one master, the source for both the mask and the font's template.
  CONTOUR master0(1);
  // The mask: the outline's first master, shifted a little, in every master.
  alignas(4) uint8 buffer[kMaxNodeBytes] = {};
  NODE* out = reinterpret_cast<NODE*>(buffer);
  for (int i = 0; i < g->count; i++) {
    const NODE* n = g->GetNode(i);
    out->header = n->header;
    for (int j = 0; j < n->PointCount(); j++) out->Point(j, 0, 1) = n->Point(j, 0, M);
    master0.AppendNodeRecord(out);
  }
  AppendPlaced(g->mask.get(), &master0, one, offset);
  // A 64 x 64 checkered background picture over the em.
  uint8* bits = g->image.Create(64, 64);
  // Clears the pixels of every other 8 x 8 square, the leftmost pixel being the highest bit of its
  // byte. For x = 9, y = 0 the sum 1 + 0 is odd, so 0x40 is cleared in the second byte.
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      if (((x / 8) + (y / 8)) % 2) bits[y * g->image.rowBytes + x / 8] &= uint8(~(0x80 >> (x % 8)));
  // The picture's rectangle is one em square, from an eighth below the baseline to seven eighths
  // above it: -125 to 875 for an em of 1000.
  g->imageRect.xmin = 0, g->imageRect.ymin = int16(-upm / 8);
  g->imageRect.xmax = int16(upm), g->imageRect.ymax = int16(upm * 7 / 8);
  g->mark = 40;
  g->SetNote("benchmark");
  // The font's template, guides and zones.
  font->templateOutline = std::make_unique<CONTOUR>(1);
  AppendPlaced(font->templateOutline.get(), &master0, one, offset);
  // Guides that came with the font are kept and the new one is added to them.
  if (!font->guides) font->guides = std::make_unique<GLYPHGUIDES>(font->Masters());
  SHINT fg[kMaxMasters];
  // All kMaxMasters entries are filled, so the guide is complete whatever number of masters the
  // font has.
  for (int m = 0; m < kMaxMasters; m++) fg[m] = SHINT{int16(upm / 4), 0};
  font->guides->hGuides->Append(fg, 1);
  font->info.blue_values_num = 4;
  for (int m = 0; m < MASTER_SET::kMasters; m++) {
    MASTER_INFO& mi = font->masterSet.masters[m];
    // Two zones as pairs of bottom and top: for an em of 1000, -16 to 0 and 500 to 516.
    const int32 blues[4] = {-upm / 60, 0, upm / 2, upm / 2 + upm / 60};
    std::copy(blues, blues + 4, mi.blue_values);
  }
}

// The glyph is held apart from the font's own glyphs, yet it is painted together with the font, so
// both stay here. It is null when building failed. centre is the point, in font units, that the
// benchmark puts in the middle of the view.
struct SUBJECT {
  std::unique_ptr<FONT> font;
  std::unique_ptr<GLYPH> glyph;
  int upm = 1000;
  IPOINT centre;
};

// CJK ideographs of VL Gothic, the most complex first, tiled into one em
// until the glyph has more than 1,000 nodes.
SUBJECT* CjkSubject() {
  static SUBJECT* subject = [] {
    auto* s = new SUBJECT;
    FONTLIST list;
    list.interactive = 0;
    int error = 0;
    s->font = list.ReadFontFile(sysfiles::kVLGothic, &error);
    // Returning without a glyph is the sign of failure that BM_PaintGlyphView checks. The static
    // keeps it, so the file is not tried again in later runs.
    if (!s->font) return s;
    s->upm = s->font->info.upm;
    std::vector<std::pair<int, GLYPH*>> ideographs;
    for (int i = 0; i < s->font->GlyphCount(); i++) {
      GLYPH* g = s->font->GetGlyph(i);
      // An empty slot in the font counts as value 0 and so falls outside the ideograph range
      // tested next.
      const int u = g ? g->GetUnicode(0) : 0;
      if (g && u >= 0x4E00 && u <= 0x9FFF && g->count > 0) ideographs.push_back({g->count, g});
    }
    std::sort(ideographs.begin(), ideographs.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t k = 0;
    // Takes glyphs until the sum passes 1000 or none are left. Counts of 300, 280, 260 and 240 add
    // up to 1080, so k ends at 4.
    for (int nodes = 0; k < ideographs.size() && nodes <= 1000; k++) nodes += ideographs[k].first;
    // The smallest square grid with room for k tiles: 4 give 2 columns, 5 give 3.
    const int cols = int(std::ceil(std::sqrt(double(k))));
    s->glyph = std::make_unique<GLYPH>(1);
    for (size_t i = 0; i < k; i++) {
      const double scale[1] = {1.0 / cols};
      // Tiles run from left to right, top row first; y grows upwards, hence the reversed row. In a
      // 2 x 2 grid with an em of 1000, tile 0 goes to 0, 500 and tile 3 to 500, 0.
      const IPOINT shift[1] = {IPOINT(int(i % cols) * s->upm / cols,
                                      int(cols - 1 - int(i) / cols) * s->upm / cols)};
      AppendPlaced(s->glyph.get(), ideographs[i].second, scale, shift);
    }
    AddCompanions(s->font.get(), s->glyph.get());
    s->centre = IPOINT(s->upm / 2, s->upm / 2);
    std::printf("CJK subject: %d ideographs tiled, %d nodes\n", int(k), s->glyph->count);
    return s;
  }();
  return subject;
}

// DejaVu Sans "g" in two masters: the second widened and raised.
SUBJECT* TwoMasterSubject() {
  static SUBJECT* subject = [] {
    auto* s = new SUBJECT;
    FONTLIST list;
    list.interactive = 0;
    int error = 0;
    s->font = list.ReadFontFile(sysfiles::kDejaVuSans, &error);
    if (!s->font) return s;
    s->upm = s->font->info.upm;
    int32 index = -1;
    // A font without this glyph also leaves the subject empty, and its runs are skipped.
    if (!s->font->FindGlyph("g", &index, false)) return s;
    const GLYPH* g = s->font->GetGlyph(index);
    s->glyph = std::make_unique<GLYPH>(2);
    const double scale[2] = {1.0, 1.15};
    const IPOINT shift[2] = {IPOINT(0, 0), IPOINT(-40, 30)};
    // Both masters come from the same outline: the first unchanged, the second 1.15 times as large
    // in both directions, then moved 40 left and 30 up.
    AppendPlaced(s->glyph.get(), g, scale, shift);
    AddCompanions(s->font.get(), s->glyph.get());
    s->centre = IPOINT(600, 400);
    std::printf("two-master subject: %d nodes\n", s->glyph->count);
    return s;
  }();
  return subject;
}

void BM_PaintGlyphView(benchmark::State& state) {
  SUBJECT* s = state.range(0) == 0 ? CjkSubject() : TwoMasterSubject();
  if (!s->glyph) {
    state.SkipWithError("the font could not be read");
    return;
  }
  const int zoom = int(state.range(1));
  // The option is global and outlasts the run, so each run sets it anew.
  g_options->EditSmoothOutline = int32(state.range(2));
  // Zoom 0 fits the em into the view, 1 and 2 enlarge it 4 and 16 times
  // around the glyph's middle.
  const double fit = 0.8 * kView / s->upm;
  // With an em of 1000, fit is 0.64 pixels a unit, so the em takes 640 of the 800 pixels; the
  // closer zooms give 2.56 and 10.24.
  const double scale = fit * (zoom == 0 ? 1 : zoom == 1 ? 4 : 16);
  // The origin is chosen so that centre lands at 400, 400. For centre 500, 500 at 0.64 it is 80,
  // 720. The vertical scale is negative because font units go up and pixels go down.
  SCREENMAP map{kView / 2 - int(s->centre.x * scale), kView / 2 + int(s->centre.y * scale), scale,
                -scale};
  WEIGHTVECTOR wv;
  wv.Init(s->glyph->masters);
  // The weights pick the same master as view.master below, so the two agree on the outline shown.
  wv.SelectMaster(0);
  VIEWXFORM view;
  view.master = 0;
  view.weights = &wv;
  view.map = &map;
  view.masterMask = 0xFFFF;
  view.viewRect.Set(0, 0, kView, kView);
  view.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls | VIEWXFORM::kShowConnections |
               VIEWXFORM::kSelectionColors | VIEWXFORM::kClosingArrows |
               VIEWXFORM::kShowBackground | VIEWXFORM::kPreviewFill | VIEWXFORM::kShowMetrics |
               VIEWXFORM::kShowVerticalMetrics | VIEWXFORM::kShowTemplate |
               VIEWXFORM::kShowHints | VIEWXFORM::kShowGuides | VIEWXFORM::kShowGrid |
               VIEWXFORM::kShowMask | VIEWXFORM::kShowZones | VIEWXFORM::kShowVettoscan |
               VIEWXFORM::kShowAnchors | VIEWXFORM::kShowPositions | VIEWXFORM::kMarkOpenEnds |
               VIEWXFORM::kClosepathMarks;
  GLYPH_PAINTER painter;
  painter.SetGlyph(s->glyph.get());
  GLYPH_PAINTER::PAINT_RULES rules;
  rules.iconForTrueTypeData = true;
  rules.smoothFillWhenSmoothOutline = true;
  QImage window(kView, kView, QImage::Format_RGB32);
  GdiDC dc(&window);
  for (auto _ : state) {
    // The canvas is new in each iteration, so setting up the buffer and copying it to the window
    // image are part of the time.
    CANVAS canvas;
    canvas.paint.hdc = &dc;
    canvas.paint.rcPaint = {0, 0, kView, kView};
    canvas.BeginBuffer();
    painter.PaintGlyphView(&view, &canvas, s->font.get(), GRECT{0, 0, kView, kView}, 0.0, rules);
    canvas.EndBuffer();
    benchmark::DoNotOptimize(window.constBits());
  }
  state.counters["nodes"] = s->glyph->count;
  // Saves the last paint for looking at, after the timed loop. Subject 0 at zoom 2 with smoothing
  // gives glyphpaint_0_2_1.png in the current folder.
  if (std::getenv("KORVANE_BENCH_PICTURES")) {
    char name[64];
    std::snprintf(name, sizeof name, "glyphpaint_%d_%d_%d.png", int(state.range(0)), zoom,
                  int(state.range(2)));
    window.save(QString::fromLatin1(name));
  }
}
// Subject (0 CJK, 1 two masters) x zoom (0 fit, 1 x4, 2 x16) x smooth (0, 1).
BENCHMARK(BM_PaintGlyphView)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"subject", "zoom", "smooth"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  // The options come first, since the next lines write through g_options.
  g_ownedOptions.reset(std::make_unique<OPTIONS>());
  g_options->SetDefaults();
  g_options->PaintJapanese = 1;
  g_options->EditShowSelection = 1;
  g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  InitGrayRaster();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Taken down in the reverse order of the setup, once no benchmark can paint any more.
  DoneGrayRaster();
  g_ownedPaintResources.reset();
  g_ownedOptions.reset();
  return 0;
}
