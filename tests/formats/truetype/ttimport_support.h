// Helpers of the TrueType import tests: fontTools' reading of a font
// (ttimport_oracle.py) and outlines of model glyphs in the oracle's terms.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "tests/support/system_files.h"
#include "ttf_test_util.h"

namespace ttimporttest {

using Piece = std::vector<int32>;
using Contour = std::vector<Piece>;
using Outline = std::vector<Contour>;

// The oracle's lines, grouped by their first word.
struct Oracle {
  std::multimap<std::string, std::string> facts;
  std::string report;
  bool ok = false;

  // Every value of a key, in file order.
  std::vector<std::string> All(const std::string& key) const {
    std::vector<std::string> out;
    auto range = facts.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
  }
  std::string One(const std::string& key) const {
    auto it = facts.find(key);
    return it == facts.end() ? std::string() : it->second;
  }
};

// The directory offset of font `number` of a collection, 0 for a single font.
inline int32 CollectionOffset(TTF_FILE* file, int number) {
  uint8 b[4];
  file->Seek(0, 0);
  if (file->Read(b, 4) != 4 || std::memcmp(b, "ttcf", 4) != 0) return 0;
  file->Seek(12 + 4 * number, 0);
  if (file->Read(b, 4) != 4) return 0;
  return int32(GetU32BE(b));
}

inline Oracle RunOracle(const std::string& path, int fontNumber, bool outlines, int every = 1) {
  Oracle o;
  std::string out;
  std::vector<std::string> args = {sysfiles::kPython, ttftest::Script("ttimport_oracle.py"), path,
                                   std::to_string(fontNumber)};
  if (outlines) args.push_back("outlines");
  if (every > 1) args.push_back("every=" + std::to_string(every));
  const int rc = ttftest::RunProgram(args, &out);
  if (rc != 0) {
    o.report = out.substr(0, 2000);
    return o;
  }
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    o.facts.emplace(line.substr(0, sp), line.substr(sp + 1));
  }
  o.ok = true;
  return o;
}

// Splits "I rest" into the index and the rest.
inline int32 SplitIndex(const std::string& fact, std::string* rest) {
  const size_t sp = fact.find(' ');
  *rest = sp == std::string::npos ? std::string() : fact.substr(sp + 1);
  return std::stoi(fact.substr(0, sp));
}

inline Outline ParseOutline(const std::string& text) {
  Outline o;
  std::stringstream cs(text);
  for (std::string c; std::getline(cs, c, '|');) {
    Contour contour;
    std::stringstream ps(c);
    for (std::string p; std::getline(ps, p, ';');) {
      Piece piece;
      std::istringstream vs(p);
      for (int32 v; vs >> v;) piece.push_back(v);
      if (!piece.empty()) contour.push_back(piece);
    }
    o.push_back(contour);
  }
  return o;
}

// Drops pieces that draw nothing and rotates each contour so that it
// starts with its smallest piece: two readings of one outline that start
// their contours at different points compare equal.
inline Outline Canonical(Outline o) {
  Outline out;
  for (Contour& c : o) {
    Contour kept;
    for (Piece& p : c) {
      const size_t n = p.size();
      bool still = true;
      for (size_t i = 2; i < n; i += 2)
        if (p[i] != p[0] || p[i + 1] != p[1]) still = false;
      if (still) continue;
      // A curve whose control points lie on the straight line between its
      // ends draws that line: a point on its neighbour, which the import
      // drops, makes such a piece.
      bool straight = n > 4;
      const int64 x0 = p[0], y0 = p[1], x1 = p[n - 2], y1 = p[n - 1];
      for (size_t i = 2; straight && i + 2 < n; i += 2) {
        const int64 x = p[i], y = p[i + 1];
        if ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) != 0) straight = false;
        if (x < std::min(x0, x1) || x > std::max(x0, x1) || y < std::min(y0, y1) ||
            y > std::max(y0, y1))
          straight = false;
      }
      if (straight) p = {p[0], p[1], p[n - 2], p[n - 1]};
      kept.push_back(p);
    }
    if (kept.empty()) continue;
    auto smallest = std::min_element(kept.begin(), kept.end());
    std::rotate(kept.begin(), smallest, kept.end());
    out.push_back(kept);
  }
  return out;
}

// Equal contour by contour, each contour from some starting piece on, every
// value within `tolerance`: a point that the font gives only as the half of
// two others (the start of a contour of off-curve points, a point of a
// scaled component) becomes a whole number in the model.
inline bool Near(const Outline& a, const Outline& b, int32 tolerance) {
  if (a.size() != b.size()) return false;
  for (size_t c = 0; c < a.size(); ++c) {
    const Contour& x = a[c];
    const Contour& y = b[c];
    if (x.size() != y.size()) return false;
    bool found = false;
    for (size_t r = 0; r < x.size() && !found; ++r) {
      bool same = true;
      for (size_t i = 0; i < x.size() && same; ++i) {
        const Piece& p = x[(i + r) % x.size()];
        const Piece& q = y[i];
        if (p.size() != q.size()) same = false;
        for (size_t k = 0; same && k < p.size(); ++k)
          if (std::abs(p[k] - q[k]) > tolerance) same = false;
      }
      found = same;
    }
    if (!found) return false;
  }
  return true;
}

inline std::string Format(const Outline& o) {
  std::string s;
  for (const Contour& c : o) {
    s += "|";
    for (const Piece& p : c) {
      for (int32 v : p) s += std::to_string(v) + " ";
      s += ";";
    }
  }
  return s;
}

// The outline of master 0 of a glyph as the oracle writes it: quadratic
// pieces in doubled coordinates (cubic = false), or lines and cubic curves
// in font units (cubic = true).
inline Outline OutlineOf(const CONTOUR& g, bool cubic) {
  Outline out;
  const int M = g.masters;
  const int mul = cubic ? 1 : 2;
  int32 sx = 0, sy = 0, cx = 0, cy = 0;
  std::vector<std::pair<int32, int32>> offs;
  Contour contour;
  bool open = false;
  auto flushTo = [&](int32 ex, int32 ey) {
    // A run of off-curve points ending at (ex, ey), as quadratic pieces.
    if (offs.empty()) {
      contour.push_back({mul * cx, mul * cy, mul * ex, mul * ey});
    } else {
      int32 px = 2 * cx, py = 2 * cy;
      for (size_t i = 0; i < offs.size(); ++i) {
        int32 nx, ny;
        if (i + 1 < offs.size()) {
          nx = offs[i].first + offs[i + 1].first;
          ny = offs[i].second + offs[i + 1].second;
        } else {
          nx = 2 * ex;
          ny = 2 * ey;
        }
        contour.push_back({px, py, 2 * offs[i].first, 2 * offs[i].second, nx, ny});
        px = nx;
        py = ny;
      }
      offs.clear();
    }
    cx = ex;
    cy = ey;
  };
  auto close = [&]() {
    if (!open) return;
    if (!offs.empty() || cx != sx || cy != sy) flushTo(sx, sy);
    out.push_back(contour);
    contour.clear();
    open = false;
  };
  for (int i = 0; i < g.count; ++i) {
    const NODE* n = g.GetNode(i);
    const SPOINT p = n->Point(0, 0, M);
    switch (n->Type()) {
      case nMOVE:
        close();
        sx = cx = p.x;
        sy = cy = p.y;
        open = true;
        break;
      case nLINE:
        flushTo(p.x, p.y);
        break;
      case nOFF:
        offs.emplace_back(p.x, p.y);
        break;
      case nCURVE: {
        const SPOINT a = n->Point(1, 0, M), b = n->Point(2, 0, M);
        contour.push_back({cx, cy, a.x, a.y, b.x, b.y, p.x, p.y});
        cx = p.x;
        cy = p.y;
        break;
      }
      default:
        break;
    }
  }
  close();
  return out;
}

}  // namespace ttimporttest
