// Every Type 1 font of URW base35, in both forms Debian ships (PFB with
// binary segments, and the .t1 files whose eexec part is raw bytes), read
// into the model and checked against independent decoders: glyph names,
// advance widths and outlines against fontTools' t1Lib (through
// /usr/bin/python3), stem hints and hint replacement against the program
// text t1disasm prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1reader.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "oracle_run.h"
#include "support/fontcheck.h"
#include "tests/support/system_files.h"

using fontcheck::FirstDifference;
using fontcheck::TXGLYPH;
using fontcheck::TxGlyphs;

namespace {

// The 35 URW fonts as PFB and as PFA.
std::vector<std::string> AllFonts() {
  std::vector<std::string> all = sysfiles::Urw35(sysfiles::URW::kPfb);
  // The .t1 names follow the PFB names in one list, so each test that walks the list covers both
  // forms with the same checks.
  std::vector<std::string> t1 = sysfiles::Urw35(sysfiles::URW::kT1);
  all.insert(all.end(), t1.begin(), t1.end());
  return all;
}

// Cuts at every separator and keeps empty fields, so a field's index stays meaningful: "a||b"
// gives three pieces, and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece has no separator after it, so it has to be added once the loop ends.
  out.push_back(cur);
  return out;
}

// fontTools' decoding, one line per glyph in CharStrings order:
// G|name|width|M x y|L x y|C x1 y1 x2 y2 x3 y3|Z|K base dx dy ...
const char kOracle[] = R"PY(
import sys
from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import RecordingPen
def fmt(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))
f = T1Font(sys.argv[1])
f.parse()
gs = f.getGlyphSet()
out = []
for name in f.font['CharStrings'].keys():
    g = gs[name]
    pen = RecordingPen()
    g.draw(pen)
    parts = ['G', name, fmt(g.width)]
    for op, args in pen.value:
        if op == 'moveTo':
            parts.append('M %s %s' % (fmt(args[0][0]), fmt(args[0][1])))
        elif op == 'lineTo':
            parts.append('L %s %s' % (fmt(args[0][0]), fmt(args[0][1])))
        elif op == 'curveTo':
            parts.append('C ' + ' '.join('%s %s' % (fmt(p[0]), fmt(p[1])) for p in args))
        elif op == 'addComponent':
            parts.append('K %s %s %s' % (args[0], fmt(args[1][4]), fmt(args[1][5])))
    out.append('|'.join(parts))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// One glyph as fontTools sees it. The numbers stay text: the checks turn the model's integers into
// text, so a fractional width such as 500.5 would show as a difference and not be rounded away.
struct ORACLEGLYPH {
  std::string name;
  std::string width;
  std::vector<std::string> path;        // normalised as the reader stores outlines
  std::vector<std::string> components;  // base name, dx, dy
};

// The fontTools path after the reader's own normalisation: a curve whose
// handles lie on its end points is a line; closing is implied.
std::vector<ORACLEGLYPH> OracleGlyphs(const std::string& file) {
  oracle::RESULT r = oracle::Python(kOracle, {file});
  // This function returns a value, so it can't use a fatal ASSERT. A run that prints no glyph
  // lines gives an empty list, and the caller stops on that.
  EXPECT_EQ(r.status, 0) << "fontTools is needed (python3-fonttools) for " << file;
  std::vector<ORACLEGLYPH> out;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = Split(line, '|');
    if (f.size() < 3 || f[0] != "G") continue;
    ORACLEGLYPH g{f[1], f[2], {}, {}};
    // The current point, needed because a curve record doesn't repeat its start, and the line test
    // below has to compare the first handle with it.
    int px = 0, py = 0;
    for (size_t i = 3; i < f.size(); ++i) {
      std::istringstream p(f[i]);
      std::string op;
      p >> op;
      if (op == "M" || op == "L") {
        p >> px >> py;
        g.path.push_back(op + " " + std::to_string(px) + " " + std::to_string(py));
      } else if (op == "C") {
        int v[6];
        for (int& x : v) p >> x;
        // Both handles must be retracted. From (100, 0), the record "C 100 0 200 50 200 50" has
        // its first handle on the start and its second on the end, so it becomes "L 200 50". With
        // only one handle retracted it stays a curve.
        if (v[0] == px && v[1] == py && v[2] == v[4] && v[3] == v[5]) {
          g.path.push_back("L " + std::to_string(v[4]) + " " + std::to_string(v[5]));
        } else {
          std::string s = "C";
          for (int x : v) s += " " + std::to_string(x);
          g.path.push_back(s);
        }
        // The current point moves to the curve's end in both cases, whether it was stored as a
        // line or as a curve.
        px = v[4], py = v[5];
      } else if (op == "K") {
        std::string name, dx, dy;
        p >> name >> dx >> dy;
        g.components.push_back(name + " " + dx + " " + dy);
      }
    }
    out.push_back(g);
  }
  return out;
}

// Writes the model's nodes in the text form OracleGlyphs uses, so that two outlines can be
// compared as plain string lists.
std::vector<std::string> ModelPath(const GLYPH* g) {
  std::vector<std::string> out;
  for (int i = 0; i < g->count; ++i) {
    const NODE* n = g->GetNode(i);
    const SPOINT* p = n->Points();
    auto xy = [](const SPOINT& q) { return std::to_string(q.x) + " " + std::to_string(q.y); };
    // A node keeps its end point first and the two handles after it, while the oracle lists
    // handles before the end. That is why a curve prints points 1, 2, 0. An unexpected node type
    // prints "?", which matches no oracle entry.
    if (n->Type() == nMOVE) out.push_back("M " + xy(p[0]));
    else if (n->Type() == nLINE) out.push_back("L " + xy(p[0]));
    else if (n->Type() == nCURVE) out.push_back("C " + xy(p[1]) + " " + xy(p[2]) + " " + xy(p[0]));
    else out.push_back("?");
  }
  return out;
}

// Stem hints as t1disasm shows them, with the side bearing added, and the
// hint-replacement table they make: one list of unique hints per direction
// and, when the glyph changes its hints, the sequence of (kind, value).
struct HINTS {
  // Each pair is (position, width), in the order the hints first appear in the glyph.
  std::vector<std::pair<int, int>> h, v;
  // Kind 1 or 2 carries an index into h or v. Kind 255 marks a hint change and carries the number
  // of nodes drawn before it. Empty when the glyph keeps one set of hints throughout.
  std::vector<std::pair<int, int>> replace;
};

// Finds a stem whichever edge it was given from: with (100, 20) in the list, a search for position
// 120 and width -20 finds it, since 120 - 20 is 100 and the width is 20 reversed. Returns -1 when
// neither form is there.
int FindHint(const std::vector<std::pair<int, int>>& list, int p, int w) {
  for (size_t i = 0; i < list.size(); ++i)
    if ((list[i].first == p && list[i].second == w) ||
        (list[i].first == p + w && list[i].second == -w))
      return int(i);
  return -1;
}

// t1disasm loses its way in the raw eexec bytes of some .t1 files; it reads
// the same bytes reliably once they are wrapped in PFB segments (clear text,
// the encrypted part, the trailer), which changes nothing it decodes.
const char kWrapPfb[] = R"PY(
import sys, re
d = open(sys.argv[1], 'rb').read()
start = d.index(b'eexec') + 5
while d[start:start+1] in (b'\r', b'\n'): start += 1
m = re.search(rb'[\r\n]0{64}', d[start:])
end = start + m.start() if m else len(d)
def seg(t, b): return bytes([0x80, t]) + len(b).to_bytes(4, 'little') + b
open(sys.argv[2], 'wb').write(seg(1, d[:start]) + seg(2, d[start:end]) + seg(1, d[end:]) + b'\x80\x03')
)PY";

// Reads the t1disasm listing line by line as a small state machine: first the text of subroutine
// 4, then, after /CharStrings, one glyph at a time from its opening brace to its closing one. The
// caller gets the hints by glyph name and the subroutine text through subr4.
std::map<std::string, HINTS> DisasmHints(const std::string& font, std::string* subr4) {
  // Declared at function scope because the wrapped copy lives in this directory and t1disasm reads
  // it further down.
  oracle::TEMPDIR dir;
  std::string file = font;
  if (font.size() > 3 && font.compare(font.size() - 3, 3, ".t1") == 0) {
    file = dir.File("wrapped.pfb");
    EXPECT_EQ(oracle::Python(kWrapPfb, {font, file}).status, 0);
  }
  oracle::RESULT r = oracle::Run({sysfiles::kT1Disasm, file});
  EXPECT_EQ(r.status, 0) << "t1disasm is needed (t1utils)";
  std::map<std::string, HINTS> out;
  std::istringstream lines(r.out);
  std::string line;
  bool inCharStrings = false, inSubr4 = false;
  std::string glyph;
  HINTS cur;
  std::vector<int> args;
  // Collects every hint and every change marker as it comes. It is copied to the glyph only if the
  // glyph really changes its hints.
  std::vector<std::pair<int, int>> seq;
  int nodes = 0, replacements = 0, sbx = 0, sby = 0;
  // A stem already in the list keeps its index and is not added twice, but each use is still
  // recorded in seq, because a hint that is switched on again after a change must appear again in
  // the sequence.
  auto hint = [&](int dir, int p, int w) {
    std::vector<std::pair<int, int>>& list = dir == 1 ? cur.h : cur.v;
    int i = FindHint(list, p, w);
    if (i < 0) {
      list.push_back({p, w});
      i = int(list.size()) - 1;
    }
    seq.push_back({dir, i});
  };
  while (std::getline(lines, line)) {
    if (line.find("dup 4 {") == 0) inSubr4 = true;
    if (inSubr4) {
      *subr4 += line + "\n";
      if (line.find("}") != std::string::npos) inSubr4 = false;
      continue;
    }
    if (line.find("/CharStrings") != std::string::npos) {
      inCharStrings = true;
      continue;
    }
    if (!inCharStrings) continue;
    if (line.size() > 1 && line[0] == '/' && line.back() == '{') {
      // The name runs from after the slash to the first space: in "/a {" the space is at 2, so one
      // character is taken.
      glyph = line.substr(1, line.find(' ') - 1);
      cur = HINTS();
      seq.clear();
      args.clear();
      // Side bearings and counters belong to one glyph. Left over from the previous one, they
      // would shift its stems and misplace its change markers.
      nodes = replacements = sbx = sby = 0;
      continue;
    }
    if (glyph.empty()) continue;
    if (line.find('}') != std::string::npos) {
      // Without a change the table stays empty, even though seq holds the glyph's hints, because
      // the model is expected to have no replacement entries then.
      if (replacements) cur.replace = seq;
      out[glyph] = cur;
      glyph.clear();
      continue;
    }
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      // Operands come before their operator, so numbers pile up in args until a word that isn't a
      // number uses them. The continue skips the clearing at the end of the loop.
      if ((w[0] >= '0' && w[0] <= '9') || w[0] == '-') {
        args.push_back(std::stoi(w));
        continue;
      }
      // Stem positions are relative to the side bearing point, so it is remembered and added:
      // after "20 500 hsbw", "0 50 vstem" becomes the stem (20, 50). hsbw has no vertical part, so
      // sby stays 0.
      if (w == "hsbw") sbx = args[0];
      else if (w == "sbw") sbx = args[0], sby = args[1];
      else if (w == "hstem") hint(1, args[0] + sby, args[1]);
      else if (w == "vstem") hint(2, args[0] + sbx, args[1]);
      else if (w == "hstem3" || w == "vstem3") {
        int dir = w == "hstem3" ? 1 : 2;
        int sb = dir == 1 ? sby : sbx;
        // The three stems are taken last to first: "0 10 100 10 200 10 vstem3" lists 200, 100, 0
        // before the side bearing is added. The order counts, since both the lists and the indexes
        // in seq are compared exactly.
        for (int k = 2; k >= 0; --k) hint(dir, args[2 * k] + sb, args[2 * k + 1]);
      } else if (w == "callsubr") {
        // The subroutine number is the last operand, on top of the stack. Any other number would
        // mean path or hint operators hidden in a subroutine that this parser doesn't follow.
        EXPECT_EQ(args.back(), 4) << glyph << ": only the hint-replacement subroutine is called";
        seq.push_back({255, nodes});
        ++replacements;
      } else if (w.find("moveto") != std::string::npos || w.find("lineto") != std::string::npos ||
                 w.find("curveto") != std::string::npos) {
        // Each move, line or curve operator counts as one node of the model, whichever short form
        // it has, such as hlineto or vhcurveto. closepath adds none.
        ++nodes;
      }
      args.clear();
    }
  }
  return out;
}

class URWType1 : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

}  // namespace

TEST_P(URWType1, GlyphsOutlinesAndHintsMatchTheOracles) {
  const std::string file = GetParam();
  std::unique_ptr<FONT> font;
  int result;
  int16 error;
  {
    // The reader lives only in this block, so the font is examined after its reader is gone. The
    // result and error are copied out first because error is a member of the reader.
    T1ISTREAM r(file.c_str());
    ASSERT_FALSE(r.Failed());
    result = r.ReadFont(font, nullptr, 0);
    error = r.error;
  }
  ASSERT_EQ(result, 1) << file << " error " << error;
  ASSERT_NE(font, nullptr);
  std::vector<ORACLEGLYPH> want = OracleGlyphs(file);
  ASSERT_FALSE(want.empty());
  // Fatal, because the loop pairs glyphs by index: glyph i of the model must be entry i of
  // CharStrings.
  ASSERT_EQ(font->GlyphCount(), int(want.size())) << file;
  std::string subr4;
  std::map<std::string, HINTS> hints = DisasmHints(file, &subr4);
  // DisasmHints takes each call of subroutine 4 as a hint change. This confirms that the font's
  // subroutine 4 really does that.
  EXPECT_NE(subr4.find("3 1 3 callothersubr"), std::string::npos) << subr4;
  int mismatches = 0;
  // Stops after five differing glyphs, so a general fault doesn't flood the log with a report for
  // each glyph of the font.
  for (size_t i = 0; i < want.size() && mismatches < 5; ++i) {
    const GLYPH* g = font->GetGlyph(int32(i));
    ASSERT_NE(g, nullptr);
    const ORACLEGLYPH& o = want[i];
    bool ok = true;
    // A glyph may have no name, and building a string from a null pointer is undefined, hence the
    // test before each use.
    ok &= g->GetName() ? o.name == g->GetName() : false;
    EXPECT_EQ(g->GetName() ? std::string(g->GetName()) : "", o.name);
    EXPECT_EQ(std::to_string(g->Metrics(0).x), o.width) << o.name;
    ok &= std::to_string(g->Metrics(0).x) == o.width;
    std::vector<std::string> got = ModelPath(g);
    EXPECT_EQ(got, o.path) << file << " " << o.name;
    ok &= got == o.path;
    EXPECT_TRUE(o.components.empty()) << o.name;
    auto hit = hints.find(o.name);
    ASSERT_NE(hit, hints.end()) << o.name;
    const HINTS& hw = hit->second;
    // Stays empty for a glyph without a hints object, which equals the empty lists the disassembly
    // gives for a glyph with no stem operators.
    HINTS hg;
    if (g->hints) {
      for (int k = 0; k < g->hints->hHints->count; ++k)
        hg.h.push_back({g->hints->hHints->items[k].position, g->hints->hHints->items[k].width});
      for (int k = 0; k < g->hints->vHints->count; ++k)
        hg.v.push_back({g->hints->vHints->items[k].position, g->hints->vHints->items[k].width});
      for (int k = 0; k < g->hints->replace.count; ++k)
        hg.replace.push_back(
            {int(g->hints->replace.items[k].kind), int(g->hints->replace.items[k].value)});
    }
    // The comparison includes order, because the replacement entries refer to stems by their index
    // in these lists.
    EXPECT_EQ(hg.h, hw.h) << file << " " << o.name;
    EXPECT_EQ(hg.v, hw.v) << file << " " << o.name;
    EXPECT_EQ(hg.replace, hw.replace) << file << " " << o.name;
    ok &= hg.h == hw.h && hg.v == hw.v && hg.replace == hw.replace;
    if (!ok) ++mismatches;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, URWType1, ::testing::ValuesIn(AllFonts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::filesystem::path p(info.param);
                           // The extension goes into the name without its dot, since both forms of
                           // a font share a stem and test names must be unique. GoogleTest takes
                           // only letters, digits and underscores, so "X-Bold" from a .pfb file
                           // becomes "X_Bold_pfb".
                           std::string n = p.stem().string() + "_" + p.extension().string().substr(1);
                           for (char& c : n)
                             if (!isalnum(uint8(c))) c = '_';
                           return n;
                         });

TEST(URWType1Fonts, AllThirtyFiveInBothForms) {
  // A font that isn't installed is reported here by its path, apart from any reading failure.
  for (const std::string& f : AllFonts()) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// The two URW fonts with encodings of their own, against fontTools' reading
// of the Encoding array; the others name the standard encoding.
TEST(URWType1Encodings, CustomAndStandard) {
  // This test doesn't use the URWType1 fixture, so it has to scan the encoding data itself.
  ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data");
  // Prints a single word when the file names the standard encoding and otherwise one name for each
  // code. The count of words is what tells the two cases apart below.
  const char kEncoding[] = R"PY(
import sys
from fontTools.t1Lib import T1Font
f = T1Font(sys.argv[1]); f.parse()
e = f.font['Encoding']
if b'/Encoding StandardEncoding def' in open(sys.argv[1], 'rb').read():
    from fontTools.encodings.StandardEncoding import StandardEncoding
    assert list(e) == list(StandardEncoding)
    print('StandardEncoding')
else:
    print(' '.join(e))
)PY";
  for (const std::string& file : AllFonts()) {
    std::unique_ptr<FONT> font;
    {
      T1ISTREAM r(file.c_str());
      ASSERT_EQ(r.ReadFont(font, nullptr, 0), 1) << file;
    }
    oracle::RESULT o = oracle::Python(kEncoding, {file});
    ASSERT_EQ(o.status, 0);
    std::istringstream words(o.out);
    std::vector<std::string> names;
    std::string w;
    while (words >> w) names.push_back(w);
    if (names.size() == 1) {
      EXPECT_EQ(names[0], "StandardEncoding") << file;
      EXPECT_EQ(font->encodingNumber, 1) << file;
      continue;
    }
    ASSERT_EQ(names.size(), 256u) << file;
    // Number 0 goes with an encoding the font carries itself, while the standard one is found
    // under number 1.
    EXPECT_EQ(font->encodingNumber, 0) << file;
    ASSERT_TRUE(font->encoding && font->ownEncoding) << file;
    for (int code = 0; code < 256; ++code) {
      const char* got = font->encoding->GetName(code);
      char placeholder[16];
      std::snprintf(placeholder, sizeof placeholder, "_%04d", code);
      // The model gives unused codes a placeholder name made from the code, so where fontTools
      // says .notdef, code 7 is expected as "_0007".
      const std::string want = names[size_t(code)] == ".notdef" ? placeholder : names[size_t(code)];
      EXPECT_STREQ(got, want.c_str()) << file << " code " << code;
    }
  }
}
