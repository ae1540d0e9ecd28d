// EPS export and EPS/AI import of glyph drawings.
#include "formats/postscript/eps.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "formats/postscript/psstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/iterator.h"
#include "model/options.h"
#include "outline/curveconv.h"
#include "outline/transform.h"
#include "platform/messages.h"

namespace {

// ---------------------------------------------------------------------------
// Export

// Fixed point with two decimals in the C locale.
std::string Fixed2(double v) {
  // Infinity and NaN would be written as words that are no PostScript numbers.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  // One byte stays free because to_chars writes no terminator.
  auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, 2);
  *r.ptr = 0;
  // -0.00 reads as 0.00 everywhere.
  if (std::strcmp(buf, "-0.00") == 0) return "0.00";
  return buf;
}

// The text before the drawing. The prolog binds f to closepath and S to nothing, so contours
// gather in one path and *U fills them together, which lets inner contours cut holes. C and c draw
// alike; the case only carries the smoothness of the node. The null entry marks the place of the
// computed box.
const char* const kHeadAndProlog[] = {
    "%!PS-Adobe-3.0",
    "%%Creator: Korvane",
    "%%Title:",
    "%%CreationDate: Fri Jun 23 18:43:07 1995",
    nullptr,  // the bounding box
    "%%EndComments",
    "%%BeginProlog",
    "/Korvane 24 dict def Korvane begin",
    "/Version 0 def",
    "/bd {bind def} def",
    "/n {newpath} bd",
    "/c {curveto} bd",
    "/C {curveto} bd",
    "/L {lineto} bd",
    "/l {lineto} bd",
    "/m {moveto} bd",
    "/f {closepath} bd",
    "/S {} bd",
    "/*u { } bd",
    "/*U { fill} bd",
    "/A {pop} bd",
    "/O {pop} bd",
    "/D {pop} bd",
    "/g {setgray} bd",
    "end",
    "%%EndProlog",
    "%%BeginSetup",
    "Korvane begin",
    "n",
    "%%EndSetup",
    "0 A  *u 0 O 0 g",
    "0 D",
};

// Here *U does the actual fill, and "end" takes off the dictionary that the setup section put on
// the stack.
const char* const kEnd[] = {"*U", "%%PageTrailer", "showpage", "%%Trailer", "end", "%%EOF"};

// ---------------------------------------------------------------------------
// Import

constexpr int kStackSize = 100;

// Shared by all reads: ReadEPS sets it on success, and a failed read leaves the earlier value.
// Fetch it through EPSPrecision before reading another drawing.
int g_precision = 10;

// A small interpreter for path operators. Numbers go on the stack, operators build contours in
// path, and a paint operator moves them to result. Errors set failed, which ReadEPS checks after
// each operator.
struct EPSREADER {
  explicit EPSREADER(int masters) : masters(masters), path(masters), result(masters) {}

  int masters;
  double stack[kStackSize];
  int depth = 0;
  // File coordinates are multiplied by sx, sy and shifted by tx, ty before the precision
  // multiplier applies.
  double sx = 1, sy = 1, tx = 0, ty = 0;
  int multiplier = 10;
  CONTOUR path;
  // Index in path of the latest move node, -1 without one. It must be reset whenever path is
  // emptied.
  int lastMove = -1;
  double cx = 0, cy = 0;  // current point, unrounded
  // Set once mo, li or cv is seen; it changes what the operator s means.
  bool twoLetter = false;
  CONTOUR result;
  bool failed = false;

  void Push(double v) {
    // Numbers beyond the hundredth are dropped without failing the import.
    if (depth < kStackSize) stack[depth++] = v;
  }
  // The operand n places below the top of the n operands taken, in file
  // order: Arg(0) the first.
  bool Take(int n, double* out) {
    if (depth < n) {
      failed = true;
      return false;
    }
    // With 1 2 3 4 on the stack, taking two yields 3 and 4 and leaves 1 and 2.
    for (int i = 0; i < n; ++i) out[i] = stack[depth - n + i];
    depth -= n;
    return true;
  }

  // A file point in outline units; false (and the import fails) when it
  // leaves the outline's range.
  bool Point(double x, double y, SPOINT* out) {
    // Rounds to the nearest unit with halves going down: at multiplier 10, 12.34 gives 123 and
    // 12.25 gives 122.
    const double px = std::ceil((sx * x + tx) * multiplier - 0.5);
    const double py = std::ceil((sy * y + ty) * multiplier - 0.5);
    // Must come before the casts, since converting a double outside the int16 range is undefined.
    if (!std::isfinite(px) || !std::isfinite(py) || px < -32768 || px > 32767 || py < -32768 ||
        py > 32767) {
      failed = true;
      return false;
    }
    *out = SPOINT(int16(px), int16(py));
    return true;
  }

  void AddNode(uint16 header, const SPOINT* points, int n) {
    // Room for the two-byte header and three four-byte points in 16 masters; n and masters must
    // stay within that.
    uint8 buf[2 + 3 * 4 * 16];
    NODE* node = reinterpret_cast<NODE*>(buf);
    node->header = header;
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < masters; ++k) node->Point(j, k, masters) = k == 0 ? points[j] : SPOINT();
    if (!path.AppendNodeRecord(node)) failed = true;
  }

  void Move() {
    double a[2];
    SPOINT p;
    if (!Take(2, a) || !Point(a[0], a[1], &p)) return;
    // Taken before the append, so it is the index the new move node will get.
    lastMove = path.count;
    // A contour starts open, and a later closing operator clears the flag.
    AddNode(0x8000 | nMOVE, &p, 1);
    cx = a[0];
    cy = a[1];
  }
  void Line(bool smooth) {
    double a[2];
    SPOINT p;
    if (!Take(2, a) || !Point(a[0], a[1], &p)) return;
    AddNode(uint16(nLINE | (smooth ? nSMOOTH : 0)), &p, 1);
    cx = a[0];
    cy = a[1];
  }
  // Controls (x1, y1), (x2, y2), end (x3, y3); a curve node holds the end
  // first, then the two controls.
  void Curve(bool smooth, double x1, double y1, double x2, double y2, double x3, double y3) {
    SPOINT pts[3];
    // All three points are converted before a node is added, so a bad one leaves no partial curve.
    if (!Point(x3, y3, &pts[0]) || !Point(x1, y1, &pts[1]) || !Point(x2, y2, &pts[2])) return;
    AddNode(uint16(nCURVE | (smooth ? nSMOOTH : 0)), pts, 3);
    cx = x3;
    cy = y3;
  }
  void SetOpen(bool open) {
    // Without a current move there is no contour to mark. Only the last contour is touched;
    // earlier ones keep the state their own operators gave them.
    if (lastMove < 0 || lastMove >= path.count) return;
    NODE* n = path.GetNode(lastMove);
    if (open)
      n->header |= 0x8000;
    else
      n->header &= uint16(~0x8000u);
  }
  void Flush() {
    if (path.count > 0) result.AppendNodeRecords(&path, 0, path.count);
    path.Clear();
    lastMove = -1;
  }
  void Drop() {
    path.Clear();
    lastMove = -1;
  }

  // Runs an operator; false when reading must stop.
  void Execute(const char* name) {
    if (*name == '/') ++name;
    double a[6];
    auto is = [&](const char* op) { return std::strcmp(name, op) == 0; };
    if (is("scale")) {
      // Too few operands set failed, so the import ends instead of going on with a wrong scale.
      if (Take(2, a)) {
        sx = a[0];
        sy = a[1];
      }
      depth = 0;
    } else if (is("translate")) {
      if (Take(2, a)) {
        // The offset is measured in scaled units: after "0.5 0.5 scale", "100 0 translate" gives
        // tx = 50.
        tx = sx * a[0];
        ty = sy * a[1];
      }
      depth = 0;
    } else if (is("clp")) {
      // A clipping path is no part of the drawing.
      Drop();
    } else if (is("cp")) {
      // Closes the contour but keeps it in path until a paint operator arrives, so several
      // contours can be painted together.
      SetOpen(false);
    } else if (is("m") || is("mo")) {
      if (is("mo")) twoLetter = true;
      Move();
    } else if (is("L") || is("l") || is("li")) {
      if (is("li")) twoLetter = true;
      // Lower case marks a smooth node, upper case and the two-letter names a corner; the curve
      // operators follow the same rule.
      Line(is("l"));
    } else if (is("C") || is("c") || is("cv")) {
      if (is("cv")) twoLetter = true;
      if (Take(6, a)) Curve(is("c"), a[0], a[1], a[2], a[3], a[4], a[5]);
    } else if (is("V") || is("v")) {
      // The first control point is the current point. Its unrounded value goes through Point again
      // and so rounds as the node did.
      if (Take(4, a)) Curve(is("v"), cx, cy, a[0], a[1], a[2], a[3]);
    } else if (is("Y") || is("y")) {
      // The second control point coincides with the end point.
      if (Take(4, a)) Curve(is("y"), a[0], a[1], a[2], a[3], a[2], a[3]);
    } else if (is("F") || is("S") || is("B")) {
      SetOpen(true);
      Flush();
    } else if (is("f") || is("ef") || is("b") || is("h")) {
      SetOpen(false);
      Flush();
    } else if (is("s")) {
      // In the two-letter dialect s does not close, so the contour keeps the state that cp or its
      // move gave it. In the one-letter dialect it closes first.
      if (!twoLetter) SetOpen(false);
      Flush();
    } else if (is("N") || is("n") || is("*")) {
      Drop();
    } else {
      // Operands of unknown operators, such as colours, are cleared so they do not fill the stack.
      depth = 0;
    }
  }
};

}  // namespace

int WriteEPS(std::streambuf* out, const CONTOUR* contour, int master, int32 upm) {
  if (!out || !contour || contour->count <= 0) return 0;
  std::ostream s(out);
  if (!s) return 0;
  if (upm <= 0) upm = 1000;
  // At 2000 units per em the factor is 0.5. With the option and 1000 units it is 400 / 700, the
  // inverse of the 1.75 that EPSImportScale gives at precision 1.
  const double k = g_options && g_options->EditScaleEPS ? 400.0 / (upm * 0.7) : 1000.0 / upm;

  // Only moves, lines and cubic curves: quadratic runs become curves. An
  // outline without them is taken node by node, so that a contour of a
  // lone move and the nodes' own smoothness stay as they are.
  CONTOUR copy(1);
  bool quadratic = false;
  for (int i = 0; i < contour->count && !quadratic; ++i) quadratic = contour->GetNode(i)->Type() == nOFF;
  if (quadratic) {
    SIMPLE_ITERATOR into(&copy);
    into.reduce = 0;
    TO_CURVES_ITERATOR curves(&into);
    // Nodes flow from the contour through the curve converter into copy, which has a single
    // master, so later reads use master 0.
    contour->Iterate(&curves, master, 0, 0);
  } else {
    copy.AssignMaster(contour, master);
  }
  if (copy.count <= 0) return 0;
  // The box of the ink, curve extremes included (not the control points).
  SRECT box;
  {
    GLYPH measure(1);
    measure.AssignMaster(&copy, 0);
    measure.GetBounds(0, &box, nullptr, 0.0);
  }
  auto pt = [&](const SPOINT& p) { return Fixed2(p.x * k) + " " + Fixed2(p.y * k); };

  for (const char* line : kHeadAndProlog) {
    if (line) {
      s << line << '\n';
      continue;
    }
    s << "%%BoundingBox: " << Fixed2(box.xmin * k) << ' ' << Fixed2(box.ymin * k) << ' '
      << Fixed2(box.xmax * k) << ' ' << Fixed2(box.ymax * k) << '\n';
  }
  int start = -1;  // the node of the current contour's move
  bool segments = false;
  auto close = [&](int last) {
    const NODE* first = copy.GetNode(start);
    // A contour of a lone move has nothing to paint and gets no operator.
    if (!segments) return;
    if (first->header & 0x8000) {
      s << "S\n";
      return;
    }
    const SPOINT a = first->Point(0, 0, 1), b = copy.GetNode(last)->Point(0, 0, 1);
    // A closed contour that does not end at its start gets an explicit line back. The comparison
    // uses outline units, before scaling and rounding.
    if (a.x != b.x || a.y != b.y) s << pt(a) << " l\n";
    s << "f\n";
  };
  for (int i = 0; i < copy.count; ++i) {
    const NODE* n = copy.GetNode(i);
    switch (n->Type()) {
      case nMOVE:
        if (start >= 0) {
          // A new move ends the contour before it, whose last node is i - 1.
          close(i - 1);
          s << "1 D\n";
        }
        start = i;
        segments = false;
        s << pt(n->Point(0, 0, 1)) << " m\n";
        break;
      case nLINE:
        segments = true;
        s << pt(n->Point(0, 0, 1)) << " l\n";
        break;
      case nCURVE:
        segments = true;
        // The node stores its end point first, but curveto wants it last, hence the order 1, 2, 0.
        s << pt(n->Point(1, 0, 1)) << ' ' << pt(n->Point(2, 0, 1)) << ' ' << pt(n->Point(0, 0, 1))
          << ((n->header & nSMOOTH) ? " c\n" : " C\n");
        break;
      default:
        break;
    }
  }
  // No move follows the last contour, so it is closed here.
  if (start >= 0) close(copy.count - 1);
  for (const char* line : kEnd) s << line << '\n';
  // Flushing first lets an error in the buffered output show in good().
  s.flush();
  return s.good() ? 1 : 0;
}

std::unique_ptr<CONTOUR> ReadEPS(std::streambuf* buffer, int masters) {
  if (!buffer) return nullptr;
  masters = std::clamp(masters, 1, kMaxMasters);
  ipsstream in(buffer);
  char tok[512];
  // Bytes before the PostScript text, such as a binary preview header, are passed over.
  if (!in.SkipTo("%!PS")) return nullptr;
  if (in.ReadToken(tok, sizeof tok) != PST_COMMENT || strncasecmp(tok, "!PS-Adobe-", 10) != 0) return nullptr;
  // The box: Illustrator writes its first number right after the colon
  // ("%%BoundingBox:40 30 560 420"), other programs after a blank.
  double box[4];
  int have = 0;
  for (;;) {
    const int32 t = in.ReadToken(tok, sizeof tok);
    if (t == PST_EOF) return nullptr;
    if (t != PST_DSC || strncasecmp(tok, "BoundingBox:", 12) != 0) continue;
    if (tok[12]) {
      const char* end = tok + std::strlen(tok);
      auto r = std::from_chars(tok + 12, end, box[0]);
      // The number must fill the rest of the token, so "40pt" is refused.
      if (r.ec != std::errc() || r.ptr != end) return nullptr;
      have = 1;
    }
    break;
  }
  for (int k = have; k < 4; ++k) {
    const int32 t = in.ReadToken(tok, sizeof tok);
    // A box deferred with "(atend)" is refused here, because no number follows.
    if (t != PST_INTEGER && t != PST_REAL) return nullptr;
    box[k] = in.realvalue;
  }
  for (double v : box)
    if (!std::isfinite(v)) return nullptr;
  const double left = std::floor(box[0]), bottom = std::floor(box[1]);
  const double right = std::ceil(box[2]), top = std::ceil(box[3]);
  const double side = std::max(right - left, top - bottom);
  int multiplier = 10;
  // A side of 4500 gives 30000 / 4500 = 6, so the drawing spans at most 27000 units and fits 16
  // bits. Sides from 30000 up are decided first, which keeps huge values out of the integer cast.
  if (side > 3000) multiplier = side >= 30000 ? 1 : std::max(1, int(30000 / int64(side)));
  // The prolog is skipped because names in its procedure definitions would otherwise run as
  // drawing operators.
  if (!in.FindToken(PST_DSC, "EndProlog")) return nullptr;

  auto reader = std::make_unique<EPSREADER>(masters);
  reader->multiplier = multiplier;
  for (;;) {
    const int32 t = in.ReadToken(tok, sizeof tok);
    if (t == PST_EOF) break;
    if (t == PST_INTEGER || t == PST_REAL) {
      reader->Push(t == PST_INTEGER ? double(in.intvalue) : in.realvalue);
    } else if (t == PST_NAME || t == PST_LITERAL) {
      reader->Execute(tok);
      if (reader->failed) return nullptr;
    } else if (t == PST_DSC) {
      if (strcasecmp(tok, "BeginSetup") == 0) {
        if (!in.FindToken(PST_DSC, "EndSetup")) return nullptr;
      } else if (strcasecmp(tok, "Trailer") == 0) {
        // Contours still in path, not yet painted, are lost here, as only result is returned.
        break;
      }
    }
  }
  // Set only now, so each earlier failure leaves the previous precision in place.
  g_precision = multiplier;
  auto out = std::make_unique<CONTOUR>(masters);
  out->TakeData(&reader->result);
  return out;
}

std::unique_ptr<CONTOUR> ReadEPSFile(const char* path, int masters) {
  if (!path || !*path) return nullptr;
  std::filebuf file;
  // Binary mode keeps preview bytes and line ends as they are in the file.
  if (!file.open(path, std::ios::in | std::ios::binary)) return nullptr;
  return ReadEPS(&file, masters);
}

int EPSPrecision() { return g_precision; }

double EPSImportScale(int32 upm, int precision) {
  if (precision < 1) precision = 1;
  // At 2048 units per em and precision 10 the scale is 0.2048, so 123 outline units become about
  // 25.2 font units.
  const double perEm = g_options && g_options->EditScaleEPS ? 0.0017499999999999998 : 0.001;
  return upm * perEm / precision;
}

void PlaceEPSDrawing(FONT* font, GLYPH* target, const CONTOUR* drawing, int precision) {
  if (!font || !target || !drawing) return;
  GLYPH temp(target->masters);
  temp.AssignMaster(drawing, 0);
  const double s = EPSImportScale(font->info.upm ? font->info.upm : 1000, precision);
  // Scaling comes before ExpandMaster, so the other masters receive the scaled outline.
  Scale(&temp, 0, s, s, SPOINT(0, 0), 0);
  temp.ExpandMaster(0);
  // The new nodes are selected before they are appended and the target's own are deselected, so
  // afterwards only the drawing is selected.
  temp.SelectAll();
  target->UnselectAll();
  target->Changed();
  target->AppendNodeRecords(&temp, 0, temp.count);
  UpdateNodeFlags(target, nullptr);
  target->ResetActiveNode();
}

int ImportEPSIntoGlyph(FONT* font, int32 glyph, GLYPH* target, const char* path,
                       MessageTarget* frame) {
  if (!font) return 0;
  if (!target) target = font->GetGlyph(glyph);
  if (!target) return 0;
  // Read before anything is announced: a file that fails leaves the glyph untouched and sends no
  // message.
  std::unique_ptr<CONTOUR> drawing = ReadEPSFile(path, 1);
  if (!drawing) return 0;
  // Sent before the glyph is altered, so that the undo step can hold the old state.
  if (frame) frame->OnMessage(UM_GLYPHCHANGING, WParam(glyph), UNDOKIND_GLYPHDATA);
  PlaceEPSDrawing(font, target, drawing.get(), EPSPrecision());
  if (frame) frame->OnMessage(UM_FONTCHANGED, WParam(glyph), LParam(reinterpret_cast<intptr_t>(font)));
  return 1;
}
