// The device-context paths the windows lean on hardest, each beside the same
// drawing done with QPainter on the same 1600 x 1000 RGB32 buffer. After the
// usual output a table pairs the two columns row by row.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"

namespace {

// Times eight drawing jobs twice each, once through GdiDC or CANVAS and once with plain QPainter,
// on images that start out the same. The two halves of a pair share a base name and end in _Layer
// and _QPainter. TableReporter stores the time of each run under its name, and PrintTable rebuilds
// both names from the base to put the halves side by side, so a renamed function drops out of the
// table. The Layer functions keep one GdiDC for the whole run, while the QPainter ones open a
// painter in each iteration, so opening and closing it is part of their time.
constexpr int kW = 1600, kH = 1000;

QImage Surface() {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(0xFF336699u);
  return img;
}

// The 8 x 8 checker the feedback lines and frames use.
HBRUSH CheckerBrush() {
  // Built at the first call and shared by later ones, so making the brush costs nothing inside the
  // timed loops.
  static HBRUSH brush = [] {
    uint8 bits[16];
    for (int i = 0; i < 8; i++) {
      // Each row takes two bytes, the second being padding to a 16-bit boundary. Even rows hold
      // 0xAA and odd rows 0x55, so set pixels alternate both along a row and from one row to the
      // next.
      bits[2 * i] = (i & 1) ? 0x55 : 0xAA;
      bits[2 * i + 1] = 0;
    }
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH b = CreatePatternBrush(bm);
    win::DeleteObject(bm);
    return b;
  }();
  return brush;
}

QRegion PaintRegion() {
  // 40 rectangles, as a paint region collected from many invalidations.
  QRegion r;
  // The squares are 170 wide at steps of 200, so gaps of 30 keep them from merging and the region
  // stays at 40 rectangles. The last one (i = 39) starts at 1410, 810 and ends inside the buffer.
  for (int i = 0; i < 40; i++) r += QRect((i % 8) * 200 + 10, (i / 8) * 200 + 10, 170, 170);
  return r;
}

// Lines in every direction through the middle, some 900 pixels each.
struct Line {
  int x0, y0, x1, y1;
};
std::vector<Line> Lines(int64* pixels) {
  std::vector<Line> lines;
  *pixels = 0;
  // 64 steps of pi/32 make a full turn, so line i + 32 is line i drawn from the other end. The
  // pixel count adds the longer axis of each line: 900 for the horizontal one (i = 0), 636 for the
  // diagonal at i = 8.
  for (int i = 0; i < 64; i++) {
    double a = i * 3.14159265358979 / 32;
    int x1 = 800 + int(std::lround(450 * std::cos(a))), y1 = 500 + int(std::lround(450 * std::sin(a)));
    // Mirroring the rounded end point through 800, 500 keeps the middle of each line exactly on
    // the centre.
    int x0 = 800 - (x1 - 800), y0 = 500 - (y1 - 500);
    lines.push_back({x0, y0, x1, y1});
    *pixels += std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  }
  return lines;
}

// A glyph-like outline: a wavy closed curve of 2,000 segments; another wave
// count gives pieces of other directions.
std::vector<GPOINT> Outline(int waves = 7) {
  std::vector<GPOINT> pts;
  // The loop includes 2000, which gives 2,001 points for 2,000 segments; the last point falls on
  // the first and closes the curve. The radius is at most 440, so y stays between 60 and 940 and
  // even the widest pen remains inside the buffer.
  for (int i = 0; i <= 2000; i++) {
    double a = i * 2 * 3.14159265358979 / 2000;
    double r = 380 + 60 * std::sin(waves * a);
    pts.push_back({800 + int(std::lround(r * std::cos(a))), 500 + int(std::lround(r * std::sin(a)))});
  }
  return pts;
}

// ---- full-buffer inversions and XOR fills ----

void InvertRect_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  for (auto _ : state) dc.InvertRect({0, 0, kW, kH});
}
void InvertRect_QPainter(benchmark::State& state) {
  QImage img = Surface();
  for (auto _ : state) {
    QPainter p(&img);
    // This mode inverts the destination and ignores the source, so the black passed to fillRect
    // has no effect.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(0, 0, kW, kH, Qt::black);
  }
}

void PatInvert_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  dc.SelectObject(CheckerBrush());
  for (auto _ : state) dc.PatBlt(0, 0, kW, kH, PATINVERT);
}
void PatInvert_QPainter(benchmark::State& state) {
  QImage img = Surface();
  for (auto _ : state) {
    QPainter p(&img);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Dense4Pattern sets half of the pixels, which makes it the Qt counterpart of the checker
    // brush.
    p.fillRect(0, 0, kW, kH, QBrush(Qt::white, Qt::Dense4Pattern));
  }
}

void XorRectangle_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  HBRUSH brush = CreateSolidBrush(win::RGB(255, 255, 255));
  // Pen and brush are both white, so the XOR inverts the border and the inside alike and the whole
  // buffer changes.
  dc.SelectObject(GetStockObject(WHITE_PEN));
  dc.SelectObject(brush);
  dc.SetROP2(R2_XORPEN);
  for (auto _ : state) dc.Rectangle(0, 0, kW, kH);
  win::DeleteObject(brush);
}
void XorRectangle_QPainter(benchmark::State& state) {
  QImage img = Surface();
  for (auto _ : state) {
    QPainter p(&img);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 0));
    p.setBrush(Qt::white);
    // drawRect with a one pixel pen covers one pixel more than the given width and height, so 1599
    // x 999 touches the full 1600 x 1000, as Rectangle does with its exclusive right and bottom
    // edges.
    p.drawRect(0, 0, kW - 1, kH - 1);
  }
}

// ---- XOR lines, per pixel ----

enum ClipKind { kNoClip, kWindowClip, kRegionClip };

void XorLines_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  // The argument is also the end of the run's name (/0, /1, /2), by which the rows of PrintTable
  // find the three clip cases. Changing the order of ClipKind would put the times under the wrong
  // labels.
  auto kind = ClipKind(state.range(0));
  // This clip is as large as the buffer and cuts nothing off; it measures what merely having a
  // clip costs.
  if (kind == kWindowClip) dc.SetClipRegion(QRegion(0, 0, kW, kH));
  if (kind == kRegionClip) dc.SetClipRegion(PaintRegion());
  dc.SelectObject(GetStockObject(WHITE_PEN));
  dc.SetROP2(R2_XORPEN);
  int64 pixels = 0;
  std::vector<Line> lines = Lines(&pixels);
  for (auto _ : state)
    for (const Line& l : lines) {
      dc.MoveTo(l.x0, l.y0);
      dc.LineTo(l.x1, l.y1);
    }
  // TableReporter picks this counter up by the name "px" and PrintTable divides by it to get the
  // time for one pixel.
  state.counters["px"] = double(pixels);
}
void XorLines_QPainter(benchmark::State& state) {
  QImage img = Surface();
  auto kind = ClipKind(state.range(0));
  int64 pixels = 0;
  std::vector<Line> lines = Lines(&pixels);
  for (auto _ : state) {
    QPainter p(&img);
    // A painter starts without a clip, so it has to be set in each iteration and counts towards
    // the time, whereas the layer's clip is set once before the loop.
    if (kind == kWindowClip) p.setClipRect(0, 0, kW, kH);
    if (kind == kRegionClip) p.setClipRegion(PaintRegion());
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 0));
    for (const Line& l : lines) p.drawLine(l.x0, l.y0, l.x1, l.y1);
  }
  state.counters["px"] = double(pixels);
}

// ---- a glyph outline with a 2 px pen ----

void Outline2px_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  HPEN pen = CreatePen(PS_SOLID, 2, win::RGB(0, 0, 0));
  dc.SelectObject(pen);
  std::vector<GPOINT> pts = Outline();
  for (auto _ : state) dc.Polyline(pts.data(), int(pts.size()));
  win::DeleteObject(pen);
}
// The outline drawn with pieces the pen has not drawn before: each of the 14
// iterations takes a pen width not used before (2 to 15 px), so no piece is
// known yet.
void Outline2pxFirst_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The wave count goes from 11 to 24 over the 14 iterations and never equals the 7 of the
    // default outline. Points and pen are made while the timer is paused, so only Polyline is
    // measured.
    std::vector<GPOINT> pts = Outline(11 + round % 97);
    HPEN pen = CreatePen(PS_SOLID, 2 + round % 14, win::RGB(0, 0, 0));
    dc.SelectObject(pen);
    round++;
    state.ResumeTiming();
    dc.Polyline(pts.data(), int(pts.size()));
    state.PauseTiming();
    // The stock pen takes the place of the selected one first, so the pen is no longer in use by
    // the context when it is deleted.
    dc.SelectObject(GetStockObject(BLACK_PEN));
    win::DeleteObject(pen);
    state.ResumeTiming();
  }
}
void Outline2pxFirst_QPainter(benchmark::State& state) {
  QImage img = Surface();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<GPOINT> pts = Outline(11 + round % 97);
    // The conversion to QPoint happens with the timer stopped, since it is not part of the
    // drawing.
    std::vector<QPoint> q;
    for (const GPOINT& p : pts) q.push_back({p.x, p.y});
    int width = 2 + round % 14;
    round++;
    state.ResumeTiming();
    QPainter p(&img);
    // Round caps and joins match what a solid pen from CreatePen draws, so both columns cover the
    // same shape.
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(q.data(), int(q.size()));
  }
}

void Outline2px_QPainter(benchmark::State& state) {
  QImage img = Surface();
  std::vector<GPOINT> pts = Outline();
  std::vector<QPoint> q;
  for (const GPOINT& p : pts) q.push_back({p.x, p.y});
  for (auto _ : state) {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(q.data(), int(q.size()));
  }
}

// ---- the anti-aliased painting buffer ----

void CanvasBuffer_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  for (auto _ : state) {
    CANVAS c;
    // BeginBuffer works for the context and rectangle in paint, so both are filled in before it is
    // called.
    c.paint.hdc = &dc;
    c.paint.rcPaint = {0, 0, kW, kH};
    c.BeginBuffer();
    c.GrabPixels();
    // Writing one pixel makes the iteration really use the memory that GrabPixels gives access to,
    // at almost no cost of its own.
    c.pixels[0] ^= 1;
    c.EndBuffer();
  }
}
void CanvasBuffer_QPainter(benchmark::State& state) {
  // The same with Qt alone: clear the area, paint into the image's bits.
  QImage img = Surface();
  for (auto _ : state) {
    QPainter p(&img);
    p.fillRect(0, 0, kW, kH, Qt::white);
    // The painter is closed before the bits are touched directly, so no drawing is still under way
    // on the image.
    p.end();
    img.bits()[0] ^= 1;
  }
}

// ---- the font chart's cells ----

constexpr int kCellW = 18, kCellH = 16;  // 88 x 60 = 5,280 cells

void ChartCells_Layer(benchmark::State& state) {
  QImage img = Surface();
  GdiDC dc(&img);
  HBITMAP glyph = CreateColorBitmap(16, 10);
  auto mem = GdiDC::CreateCompatibleDC(&dc);
  mem->SelectObject(glyph);
  HBRUSH face = CreateSolidBrush(win::RGB(240, 240, 240));
  HBRUSH frame = CreateSolidBrush(win::RGB(128, 128, 128));
  for (auto _ : state)
    for (int row = 0; row < 60; row++)
      for (int col = 0; col < 88; col++) {
        // Right and bottom are exclusive: column 1 of row 2 is {18, 32, 36, 48} and its neighbour
        // starts at 36.
        GRECT r{col * kCellW, row * kCellH, col * kCellW + kCellW, row * kCellH + kCellH};
        dc.FillRect(r, face);
        dc.FrameRect(r, frame);
        // The 16 x 10 picture sits inside the frame: 1 + 16 + 1 pixels across and 3 + 10 + 3 down.
        dc.BitBlt(r.left + 1, r.top + 3, 16, 10, mem.get(), 0, 0, SRCCOPY);
      }
  // The memory context has the bitmap selected, so it goes before the bitmap is deleted.
  mem.reset();
  win::DeleteObject(glyph);
  win::DeleteObject(face);
  win::DeleteObject(frame);
}
void ChartCells_QPainter(benchmark::State& state) {
  QImage img = Surface();
  QImage glyph(16, 10, QImage::Format_RGB32);
  glyph.fill(0xFF000000u);
  for (auto _ : state) {
    QPainter p(&img);
    for (int row = 0; row < 60; row++)
      for (int col = 0; col < 88; col++) {
        QRect r(col * kCellW, row * kCellH, kCellW, kCellH);
        p.fillRect(r, QColor(240, 240, 240));
        p.setPen(QColor(128, 128, 128));
        // The outline reaches one pixel beyond the rectangle's width and height, so shrinking by
        // one keeps it on the cell's own last column and row, where FrameRect draws it.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawImage(r.left() + 1, r.top() + 3, glyph);
      }
  }
}

BENCHMARK(InvertRect_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(InvertRect_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(PatInvert_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(PatInvert_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(XorRectangle_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(XorRectangle_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(XorLines_Layer)->Arg(kNoClip)->Arg(kWindowClip)->Arg(kRegionClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(XorLines_QPainter)->Arg(kNoClip)->Arg(kWindowClip)->Arg(kRegionClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(Outline2px_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(Outline2px_QPainter)->Unit(benchmark::kMillisecond);
// The fixed count keeps round below 14; a 15th iteration would come back to the 2 px width, whose
// pieces have been drawn by then.
BENCHMARK(Outline2pxFirst_Layer)->Unit(benchmark::kMillisecond)->Iterations(14);
BENCHMARK(Outline2pxFirst_QPainter)->Unit(benchmark::kMillisecond)->Iterations(14);
BENCHMARK(CanvasBuffer_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasBuffer_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartCells_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartCells_QPainter)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration (and the line pixel count) for the
// table printed at the end. With --benchmark_repetitions the table takes the
// median of the repetitions: on a busy machine single runs of the threaded
// fills scatter widely.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double ns = 0;
    double pixels = 0;
  };
  // Keyed by the run name without its iteration and repeat suffixes. A later run of the same name
  // replaces the earlier one.
  std::map<std::string, Result> results;
  std::map<std::string, Result> medians;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the usual console lines; the rest only collects.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // Other aggregates such as mean and standard deviation are left out, and a run without
      // iterations would divide by zero below.
      if ((r.run_type != Run::RT_Iteration && !median) || r.iterations == 0) continue;
      Result res;
      // The accumulated time is in seconds over all iterations: 0.5 s in 100 iterations gives
      // 5,000,000 ns, shown as 5.000 ms.
      res.ns = r.real_accumulated_time * 1e9 / double(r.iterations);
      auto px = r.counters.find("px");
      if (px != r.counters.end()) res.pixels = px->second.value;
      std::string name = r.run_name.str();
      // Iterations(14) puts its count into the name, so "Outline2pxFirst_Layer/iterations:14" is
      // cut back to the name that PrintTable looks for.
      size_t fixed = name.find("/iterations:");
      if (fixed != std::string::npos) name.erase(fixed);
      fixed = name.find("/repeats:");
      if (fixed != std::string::npos) name.erase(fixed);
      (median ? medians : results)[name] = res;
    }
  }
  // A median wins over a single run; null means the benchmark did not run, for instance because a
  // filter left it out.
  const Result* Find(const std::string& name) const {
    auto it = medians.find(name);
    if (it != medians.end()) return &it->second;
    it = results.find(name);
    return it == results.end() ? nullptr : &it->second;
  }
};

void PrintTable(const TableReporter& rep) {
  struct Row {
    const char* label;
    const char* name;  // benchmark name without the column suffix
    bool perPixel;
  };
  static const Row rows[] = {
      {"full-buffer `InvertRect`", "InvertRect", false},
      {"full-buffer `PatBlt(PATINVERT)`", "PatInvert", false},
      {"full-buffer XOR `Rectangle`", "XorRectangle", false},
      {"XOR line pixels, no clip", "XorLines/0", true},
      {"XOR line pixels, `GetDC` clip", "XorLines/1", true},
      {"XOR line pixels, 40-rectangle paint region", "XorLines/2", true},
      {"2,000-segment outline, 2 px pen", "Outline2px", false},
      {"the same, first drawing of its pieces (2-15 px pens)", "Outline2pxFirst", false},
      {"`CANVAS::BeginBuffer` + `EndBuffer` with `GrabPixels`", "CanvasBuffer", false},
      {"5,280 chart cells (fill, frame, 16 x 10 blit)", "ChartCells", false},
  };
  // The column goes before the argument: "XorLines/1" with "Layer" becomes "XorLines_Layer/1".
  // Without a slash, substr takes the whole name and "CanvasBuffer" becomes "CanvasBuffer_Layer".
  auto find = [&](const std::string& base, const char* column) -> const TableReporter::Result* {
    std::string name = base;
    size_t slash = name.find('/');
    std::string arg = slash == std::string::npos ? "" : name.substr(slash);
    name = name.substr(0, slash) + "_" + column + arg;
    return rep.Find(name);
  };
  std::printf("\n| operation (%d x %d) | through the layer | QPainter | ratio |\n|---|---|---|---|\n",
              kW, kH);
  for (const Row& row : rows) {
    const auto* a = find(row.name, "Layer");
    const auto* b = find(row.name, "QPainter");
    // A ratio needs both halves, so a row with only one of them is left out.
    if (!a || !b) continue;
    auto show = [&](const TableReporter::Result* r) {
      char buf[64];
      if (row.perPixel && r->pixels > 0)
        std::snprintf(buf, sizeof buf, "%.2f ns each", r->ns / r->pixels);
      else
        std::snprintf(buf, sizeof buf, "%.3f ms", r->ns / 1e6);
      return std::string(buf);
    };
    // Below 1 the layer is the faster one. Both halves draw the same lines, so the ratio of whole
    // times also holds for the rows given per pixel.
    std::printf("| %s | %s | %s | %.2f |\n", row.label, show(a).c_str(), show(b).c_str(),
                a->ns / b->ns);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the variable when the application object is created, so it is set before that; a
  // platform chosen by the caller is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
