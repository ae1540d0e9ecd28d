// The glyphs both Type 1 writer tests build: a font of one master and the
// multiple-master fonts take the same outlines, hints and metrics, each
// master's point given by the font's own placement; the multiple-master
// fonts themselves, which the converter's writer tests take too.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/strings.h"
#include "outline/hintreplace.h"
#include "tests/model/font_fixture.h"

namespace t1test {

// Where a glyph point (x, y) lands in master m.
using MasterPoint = std::function<SPOINT(int m, int x, int y)>;

inline SPOINT SameInEveryMaster(int, int x, int y) { return SPOINT(int16(x), int16(y)); }

class GlyphBuilder {
 public:
  GlyphBuilder(FONT& font, MasterPoint at) : font_(font), at_(std::move(at)) {}

  // A new glyph at the end of the font with the advance width in every
  // master.
  GLYPH* Glyph(const char* name, int width) {
    GLYPH* g = fonttest::MakeGlyph(name, {}, font_.Masters(), 0);
    for (int m = 0; m < g->masters; ++m) g->metrics[m].x = at_(m, width, 0).x;
    fonttest::Put(font_, g);
    return g;
  }
  // A node: its point, then its control points, each placed in every
  // master.
  void Node(GLYPH* g, uint16 type, std::vector<std::pair<int, int>> points) const {
    std::vector<SPOINT> all;
    for (const auto& p : points)
      for (int m = 0; m < g->masters; ++m) all.push_back(at_(m, p.first, p.second));
    fonttest::AddNode(g, type, all);
  }
  void Rect(GLYPH* g, int x0, int y0, int x1, int y1) const {
    Node(g, nMOVE, {{x0, y0}});
    Node(g, nLINE, {{x1, y0}});
    Node(g, nLINE, {{x1, y1}});
    Node(g, nLINE, {{x0, y1}});
  }
  // A hint of direction dir (1 horizontal, 2 vertical) from position over
  // width.
  void Hint(GLYPH* g, int dir, int position, int width) const {
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    SHINT h[kMaxMasters];
    for (int m = 0; m < g->masters; ++m) {
      const SPOINT a = dir == 1 ? at_(m, 0, position) : at_(m, position, 0);
      const SPOINT b = dir == 1 ? at_(m, 0, position + width) : at_(m, position + width, 0);
      h[m].position = dir == 1 ? a.y : a.x;
      h[m].width = int16(dir == 1 ? b.y - a.y : b.x - a.x);
    }
    g->hints->Hints(dir)->Append(h, 1);
  }

  // .notdef, space, and the glyphs the writer treats each its own way: A
  // (overlapping stems: hint replacement), E (three equal bars equally
  // spaced: a stem triplet) and O (cubic curves), as glyphs 0 to 4.
  void AddBasicGlyphs() {
    GLYPH* notdef = Glyph(".notdef", 500);
    Rect(notdef, 50, 0, 450, 700);
    Glyph("space", 250);
    GLYPH* a = Glyph("A", 600);
    Rect(a, 50, 0, 150, 100);
    Rect(a, 300, 50, 400, 150);
    Hint(a, 1, 0, 100);
    Hint(a, 1, 50, 100);
    Hint(a, 2, 50, 100);
    Hint(a, 2, 300, 100);
    AutoReplaceHints(a);
    GLYPH* e = Glyph("E", 550);
    Rect(e, 60, 0, 140, 650);
    Rect(e, 140, 0, 500, 50);
    Rect(e, 140, 300, 450, 350);
    Rect(e, 140, 600, 500, 650);
    Hint(e, 1, 0, 50);
    Hint(e, 1, 300, 50);
    Hint(e, 1, 600, 50);
    Hint(e, 2, 60, 80);
    GLYPH* o = Glyph("O", 700);
    Node(o, nMOVE, {{50, 350}});
    Node(o, nCURVE, {{350, 0}, {50, 150}, {170, 0}});
    Node(o, nCURVE, {{650, 350}, {530, 0}, {650, 150}});
    Node(o, nCURVE, {{350, 700}, {650, 550}, {530, 700}});
    Node(o, nCURVE, {{50, 350}, {170, 700}, {50, 550}});
    Node(o, nMOVE, {{150, 350}});
    Node(o, nCURVE, {{350, 600}, {150, 500}, {250, 600}});
    Node(o, nCURVE, {{550, 350}, {450, 600}, {550, 500}});
    Node(o, nCURVE, {{350, 100}, {550, 200}, {450, 100}});
    Node(o, nCURVE, {{150, 350}, {250, 100}, {150, 200}});
    Hint(o, 1, 0, 100);
    Hint(o, 1, 600, 100);
    Hint(o, 2, 50, 100);
    Hint(o, 2, 550, 100);
  }
  // The accent the composites take.
  void AddAcute() {
    GLYPH* acute = Glyph("acute", 300);
    Node(acute, nMOVE, {{80, 550}});
    Node(acute, nLINE, {{150, 550}});
    Node(acute, nLINE, {{250, 700}});
    Node(acute, nLINE, {{180, 700}});
  }

 private:
  FONT& font_;
  MasterPoint at_;
};

// The multiple-master test fonts: 2 masters on a weight axis, 4 on weight
// (a map of three points) and width, 8 on weight, width and optical size.
struct MMAXISDEF {
  const char* name;
  std::vector<std::pair<double, double>> map;
};

inline std::vector<MMAXISDEF> MultipleMasterAxes(int masters) {
  std::vector<MMAXISDEF> axes = {{"Weight", {{200, 0}, {900, 1}}}};
  if (masters >= 4) {
    axes[0].map = {{200, 0}, {400, 0.3}, {900, 1}};
    axes.push_back({"Width", {{300, 0}, {700, 1}}});
  }
  if (masters >= 8) axes.push_back({"OpticalSize", {{6, 0}, {72, 1}}});
  return axes;
}

// Master m sits at the corner whose bit a is its position on axis a.
inline double MasterCorner(int m, int a) { return (m >> a) & 1 ? 1.0 : 0.0; }

// A point of master m: heavier masters are wider and bolder, wider
// masters wider still, larger optical sizes a little lower.
inline SPOINT CornerPoint(int m, int x, int y) {
  const double w = MasterCorner(m, 0), wd = MasterCorner(m, 1), op = MasterCorner(m, 2);
  return SPOINT(int16(std::lround(x * (1 + 0.3 * w + 0.2 * wd))), int16(std::lround(y - 20 * op)));
}

// A font of 2, 4 or 8 masters with the basic glyphs, the acute and two
// accented composites, blues and stems per master; its current instance
// a third of the way along every axis.
inline std::unique_ptr<FONT> MultipleMasterFont(int masters) {
  auto f = std::make_unique<FONT>(true);
  FONTINFO& info = f->info;
  SetString(&info.font_name, "KorvaneMM");
  SetString(&info.full_name, "Korvane MM");
  SetString(&info.family_name, "Korvane MM");
  SetString(&info.weight, "All");
  SetString(&info.version, "001.000");
  MM_DESIGN& d = *f->axis;
  const std::vector<MMAXISDEF> axes = MultipleMasterAxes(masters);
  d.axisCount = int32(axes.size());
  for (size_t a = 0; a < axes.size(); ++a) {
    d.axes[a] = std::make_unique<MM_AXIS>(axes[a].name);
    d.mapCount[a] = int32(axes[a].map.size());
    for (size_t k = 0; k < axes[a].map.size(); ++k) {
      d.designMap[a][k][0] = axes[a].map[k].first;
      d.designMap[a][k][1] = axes[a].map[k].second;
    }
  }
  d.masterCount = masters;
  for (int m = 0; m < masters; ++m)
    for (size_t a = 0; a < axes.size(); ++a) d.masters[m].position[a] = MasterCorner(m, int(a));
  const double design[4] = {433.33, 433.33, 28, 0};
  d.GetWeightVector(design, &info.weight_vector);
  info.blue_values_num = 4;
  info.other_blues_num = 2;
  info.stem_snap_h_num = 2;
  info.stem_snap_v_num = 2;
  for (int m = 0; m < masters; ++m) {
    MASTER_INFO& mi = f->masterSet.masters[m];
    const int32 blues[] = {-15, 0, CornerPoint(m, 0, 700).y, CornerPoint(m, 0, 715).y};
    std::copy(std::begin(blues), std::end(blues), mi.blue_values);
    mi.other_blues[0] = -250;
    mi.other_blues[1] = -235;
    mi.stem_snap_h[0] = 50 + 10 * m;
    mi.stem_snap_h[1] = 90 + 10 * m;
    mi.stem_snap_v[0] = CornerPoint(m, 80, 0).x;
    mi.stem_snap_v[1] = CornerPoint(m, 120, 0).x;
    mi.force_bold = MasterCorner(m, 0) > 0;
    mi.blue_scale = 0.039625 + 0.001 * m;
  }

  GlyphBuilder b(*f, CornerPoint);
  b.AddBasicGlyphs();
  b.AddAcute();
  // An accented composite: seac when the shift is the same in every
  // master, an outline otherwise.
  GLYPH* aacute = b.Glyph("Aacute", 600);
  fonttest::AddComponent(aacute, 2);
  fonttest::AddComponent(aacute, 5);
  for (int m = 0; m < kMaxMasters; ++m) aacute->components->items[1].shift[m] = SPOINT(150, 200);
  GLYPH* eacute = b.Glyph("Eacute", 550);
  fonttest::AddComponent(eacute, 3);
  fonttest::AddComponent(eacute, 5);
  for (int m = 0; m < masters; ++m) eacute->components->items[1].shift[m] = CornerPoint(m, 100, 250);
  f->ClearNameIndex();
  return f;
}

}  // namespace t1test
