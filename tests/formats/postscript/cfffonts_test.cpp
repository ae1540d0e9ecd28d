// The CFF reader and the Type 2 interpreter on real fonts: the URW base35
// OpenType fonts, Linux Libertine and Biolinum, and a CID-keyed Noto CJK
// collection. Names, advance widths and outlines are checked against
// fontTools' decoding through a recording pen (tests/data/cff/t2_oracle.py);
// stems and hint sets against afdko's `tx -dump -6`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/cffreader.h"
#include "formats/postscript/t2charstring.h"
#include "model/binio.h"
#include "model/glyph.h"
#include "oracle_run.h"
#include "support/fontcheck.h"
#include "tests/support/system_files.h"

using fontcheck::FirstDifference;
using fontcheck::TXGLYPH;
using fontcheck::TxGlyphs;

namespace {

const char* const kNotoCjk = sysfiles::kNotoSansCjk;
const char* const kTx = sysfiles::kTx;

// Finds the 'CFF ' table of font `number` of an OpenType file or collection.
bool FindCffTable(const std::string& file, int number, size_t* offset, size_t* length) {
  BinReader r(reinterpret_cast<const uint8*>(file.data()), file.size());
  size_t dir = 0;
  if (file.compare(0, 4, "ttcf") == 0) {
    r.Seek(8);
    uint32 fonts = r.U32BE();
    if (!r.ok() || uint32(number) >= fonts) return false;
    r.Skip(size_t(number) * 4);
    dir = r.U32BE();
  }
  r.Seek(dir + 4);
  uint16 tables = r.U16BE();
  r.Seek(dir + 12);
  for (int i = 0; i < tables && r.ok(); i++) {
    uint32 tag = r.U32BE();
    r.U32BE();
    uint32 off = r.U32BE();
    uint32 len = r.U32BE();
    if (tag == 0x43464620 && r.ok() && off <= file.size() && len <= file.size() - off) {
      *offset = off;
      *length = len;
      return true;
    }
  }
  return false;
}

struct GLYPHOUT {
  std::string name;
  int fd = 0;
  int result = 0;
  T2_OUTLINE outline;  // what the glyph received, in plain lists
};

// The outline, hints, advance and components of a glyph, read back from the
// model records they went into.
void FromGlyph(GLYPH& g, T2_OUTLINE* o) {
  o->Clear();
  int k = g.masters;
  for (int i = 0; i < g.count; i++) {
    const NODE* n = g.GetNode(i);
    T2_OUTLINE::NODE_RECORD r{};
    r.header = n->header;
    for (int b = 0; b < n->PointCount() && b < 3; b++)
      for (int m = 0; m < k; m++) r.points[b][m] = n->Point(b, m, k);
    o->nodes.push_back(r);
  }
  if (g.hints) {
    for (int dir = 1; dir <= 2; dir++) {
      const EXARRAY<SHINT>* list = g.hints->Hints(dir);
      for (int i = 0; i < list->count; i++) {
        T2_OUTLINE::STEM st{};
        st.direction = dir;
        for (int m = 0; m < k; m++) st.values[m] = list->items[i * list->width + m];
        (dir == 1 ? o->hstems : o->vstems).push_back(st);
      }
    }
    for (int i = 0; i < g.hints->replace.count; i++) {
      REPLACERECORD r = g.hints->replace.items[i];  // packed: copy before use
      o->replace.push_back({r.kind, r.value});
    }
  }
  for (int m = 0; m < k; m++) o->advance[m] = g.Metrics(m).x;
  if (g.components)
    for (int i = 0; i < g.components->count; i++) {
      const SEACDATA& c = g.components->items[i];
      T2_OUTLINE::COMPONENT oc{};
      oc.code = c.glyph;
      for (int m = 0; m < k; m++) oc.dx[m] = c.shift[m].x, oc.dy[m] = c.shift[m].y;
      o->components.push_back(oc);
    }
}

// Reads the glyphs of a table the way the import does, into GLYPHs.
class FONTREAD {
 public:
  std::string file;
  CFF_READER reader;
  std::vector<GLYPHOUT> glyphs;
  int setup = 0;

  FONTREAD(const std::string& path, int number) {
    file = oracle::ReadFile(path);
    size_t off = 0, len = 0;
    if (!FindCffTable(file, number, &off, &len)) {
      setup = -1;
      return;
    }
    reader.SetTable(reinterpret_cast<const uint8*>(file.data()) + off, int32(len));
    if ((setup = reader.ReadHeader()) < 0) return;
    if ((setup = reader.ReadTopDict(nullptr)) < 0) return;
    if ((setup = reader.ReadFontDicts()) < 0) return;
    if ((setup = reader.ReadPrivateDicts(nullptr)) < 0) return;
    if ((setup = reader.ReadLocalSubrs()) < 0) return;
    if ((setup = reader.ReadCharStrings()) < 0) return;
    reader.ReadFDSelect();
    reader.ReadCharset();
    setup = 0;
  }

  // Glyph g, read into slot g of `glyphs`.
  const GLYPHOUT& Glyph(int g) {
    if (glyphs.size() < size_t(reader.GlyphCount())) glyphs.resize(size_t(reader.GlyphCount()));
    GLYPHOUT& out = glyphs[size_t(g)];
    uint16 sid = reader.glyphSIDs[size_t(g)];
    if (reader.cidKeyed) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "cid%05d", int(sid));
      out.name = g == 0 ? ".notdef" : buf;
    } else {
      const char* s = reader.GetString(sid);
      out.name = s ? s : "";
    }
    out.fd = reader.glyphFDs[size_t(g)];
    GLYPH glyph(reader.masterCount);
    glyph.hints = std::make_unique<GLYPHHINTS>(reader.masterCount);
    reader.depth = 0;
    reader.currentFD = out.fd;
    out.result =
        reader.ReadGlyph(&glyph, reader.charStrings.Item(g), reader.charStrings.ItemLength(g));
    FromGlyph(glyph, &out.outline);
    return out;
  }
};

// Our glyph in the oracle's form.
std::string OracleForm(int g, const GLYPHOUT& gl) {
  std::ostringstream s;
  s << "G " << g << " " << gl.name << " " << gl.fd << "\n";
  s << "W " << gl.outline.advance[0] << "\n";
  for (const auto& n : gl.outline.nodes) {
    const SPOINT* p = &n.points[0][0];
    if (n.header == nMOVE) s << "M " << p[0].x << " " << p[0].y << "\n";
    if (n.header == nLINE) s << "L " << p[0].x << " " << p[0].y << "\n";
    if (n.header == nCURVE) {
      const auto& q = n.points;
      s << "C " << q[1][0].x << " " << q[1][0].y << " " << q[2][0].x << " " << q[2][0].y << " "
        << q[0][0].x << " " << q[0][0].y << "\n";
    }
  }
  for (const auto& c : gl.outline.components)
    s << "A " << c.code << " " << c.dx[0] << " " << c.dy[0] << "\n";
  return s.str();
}

// Splits oracle output into glyph blocks keyed by glyph index.
std::map<int, std::string> OracleBlocks(const std::string& text) {
  std::map<int, std::string> blocks;
  std::istringstream in(text);
  std::string line;
  int current = -1;
  while (std::getline(in, line)) {
    if (line.rfind("G ", 0) == 0) current = std::atoi(line.c_str() + 2);
    if (current >= 0) blocks[current] += line + "\n";
  }
  return blocks;
}

// Compares all (step 1) or some glyphs of a font with fontTools. Returns the
// number of glyphs compared.
int CompareWithFontTools(const std::string& path, int number, int step) {
  FONTREAD font(path, number);
  EXPECT_EQ(0, font.setup) << path;
  if (font.setup) return 0;
  oracle::RESULT r = oracle::Run({sysfiles::kPython, KORVANE_TEST_DATA "/cff/t2_oracle.py", path,
                                  std::to_string(number), std::to_string(step)});
  EXPECT_EQ(0, r.status) << "fontTools oracle failed on " << path;
  std::map<int, std::string> expected = OracleBlocks(r.out);
  EXPECT_FALSE(expected.empty()) << path;
  int bad = 0;
  for (const auto& [g, block] : expected) {
    EXPECT_LT(g, font.reader.GlyphCount()) << path;
    if (g >= font.reader.GlyphCount()) break;
    const GLYPHOUT& gl = font.Glyph(g);
    EXPECT_GE(gl.result, 0) << path << " glyph " << g;
    std::string ours = OracleForm(g, gl);
    if (ours != block && ++bad <= 3)
      ADD_FAILURE() << path << " glyph " << g << " (" << gl.name
                    << "): " << FirstDifference(ours, block);
  }
  EXPECT_EQ(0, bad) << path << ": glyphs differing from fontTools";
  return int(expected.size());
}

// ---- tx ----

// A line of our dump and how far its numbers may lie from tx's when the
// glyph has fractional operands: each stem edge sums the rounded operands
// of the stems before it (each off by at most 0.5), so stem i of a
// direction may be off by 0.5 * (2i + 2). Path lines (-1) are then not
// compared by value; fontTools checks them exactly.
struct TXLINE {
  std::string text;
  double tolerance;
};

TXLINE StemLine(const T2_OUTLINE::STEM& s, size_t index) {
  char buf[64];
  const char* kind = s.direction == 1 ? "hstem" : "vstem";
  int p = s.values[0].position, w = s.values[0].width;
  if (s.direction == 1 && w == -20)
    std::snprintf(buf, sizeof buf, "%d topedge", p);
  else if (s.direction == 1 && w == -21)
    std::snprintf(buf, sizeof buf, "%d bottomedge", p + w);
  else
    std::snprintf(buf, sizeof buf, "%d %d %s", p, p + w, kind);
  return {buf, 0.5 * double(2 * index + 2) + 0.01};
}

// Our glyph in the form of tx's dump: width, the hint set in force at the
// start, the path, and "newhints" with the new set where a hint mask
// changes it. tx names stems in a counter group hstem3/vstem3; our reader
// keeps no counter groups, so those read as plain stems.
std::vector<TXLINE> TxForm(const GLYPHOUT& gl) {
  const T2_OUTLINE& o = gl.outline;
  std::vector<TXLINE> out;
  out.push_back({std::to_string(o.advance[0]) + " width", 0.51});
  // Hint sets: (node index, stems).
  std::vector<std::pair<int, std::vector<TXLINE>>> sets;
  for (const auto& r : o.replace) {
    if (r.kind == REPLACERECORD::kNewSet) {
      sets.push_back({int(r.value), {}});
    } else if (!sets.empty()) {
      const auto& list = r.kind == REPLACERECORD::kHorizontal ? o.hstems : o.vstems;
      if (r.value >= 0 && size_t(r.value) < list.size())
        sets.back().second.push_back(StemLine(list[size_t(r.value)], size_t(r.value)));
    }
  }
  size_t next = 0;
  if (sets.empty() || sets[0].first > 0) {
    for (size_t i = 0; i < o.hstems.size(); i++) out.push_back(StemLine(o.hstems[i], i));
    for (size_t i = 0; i < o.vstems.size(); i++) out.push_back(StemLine(o.vstems[i], i));
  } else {
    for (; next < sets.size() && sets[next].first == 0; next++) {
      if (next > 0) out.push_back({"newhints", 0});
      for (const auto& l : sets[next].second) out.push_back(l);
    }
  }
  char buf[160];
  for (size_t i = 0; i <= o.nodes.size(); i++) {
    for (; next < sets.size() && size_t(sets[next].first) == i; next++) {
      out.push_back({"newhints", 0});
      for (const auto& l : sets[next].second) out.push_back(l);
    }
    if (i == o.nodes.size()) break;
    const auto& n = o.nodes[i];
    const auto& q = n.points;
    if (n.header == nMOVE)
      std::snprintf(buf, sizeof buf, "%d %d move", q[0][0].x, q[0][0].y);
    else if (n.header == nLINE)
      std::snprintf(buf, sizeof buf, "%d %d line", q[0][0].x, q[0][0].y);
    else
      std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d curve", q[1][0].x, q[1][0].y, q[2][0].x,
                    q[2][0].y, q[0][0].x, q[0][0].y);
    out.push_back({buf, -1});
  }
  return out;
}

std::vector<std::string> Tokens(const std::string& l) {
  std::istringstream in(l);
  std::vector<std::string> t;
  std::string w;
  while (in >> w) t.push_back(w);
  return t;
}

// Compares one glyph with tx: exactly, or with the tolerances above when
// tx shows fractional values in the glyph (16.16 operands, which our reader
// rounds one by one).
std::string CompareTx(const std::vector<TXLINE>& ours, const TXGLYPH& tx) {
  bool fractional = false;
  for (const auto& l : tx.lines)
    if (l.find('.') != std::string::npos) fractional = true;
  if (ours.size() != tx.lines.size())
    return "line count " + std::to_string(ours.size()) + " vs tx " +
           std::to_string(tx.lines.size());
  for (size_t i = 0; i < ours.size(); i++) {
    std::vector<std::string> a = Tokens(ours[i].text), b = Tokens(tx.lines[i]);
    std::string kb = b.empty() ? "" : b.back();
    if (kb == "hstem3") kb = "hstem";
    if (kb == "vstem3") kb = "vstem";
    std::string where =
        "line " + std::to_string(i) + ": ours '" + ours[i].text + "' tx '" + tx.lines[i] + "'";
    if (a.size() != b.size() || a.back() != kb) return where;
    double tol = fractional ? ours[i].tolerance : 0.0;
    if (tol < 0) continue;
    for (size_t t = 0; t + 1 < a.size(); t++)
      if (std::fabs(std::atof(a[t].c_str()) - std::atof(b[t].c_str())) > tol) return where;
  }
  return "";
}

void CompareWithTx(const std::string& path) {
  FONTREAD font(path, 0);
  ASSERT_EQ(0, font.setup) << path;
  oracle::RESULT r = oracle::Run({kTx, "-dump", "-6", path});
  ASSERT_EQ(0, r.status) << "tx failed on " << path;
  std::map<int, TXGLYPH> tx = TxGlyphs(r.out);
  ASSERT_EQ(size_t(font.reader.GlyphCount()), tx.size()) << path;
  int bad = 0;
  for (int g = 0; g < font.reader.GlyphCount(); g++) {
    const GLYPHOUT& gl = font.Glyph(g);
    const TXGLYPH& t = tx[g];
    std::string diff =
        t.name == gl.name ? CompareTx(TxForm(gl), t) : "name " + gl.name + " vs tx " + t.name;
    if (!diff.empty() && ++bad <= 3) ADD_FAILURE() << path << " " << gl.name << ": " << diff;
  }
  EXPECT_EQ(0, bad) << path << ": glyphs differing from tx";
}

TEST(CffFonts, UrwOutlinesNamesAndWidthsMatchFontTools) {
  std::vector<std::string> fonts = sysfiles::Urw35(sysfiles::URW::kOtf);
  for (const auto& f : fonts) EXPECT_GT(CompareWithFontTools(f, 0, 1), 100) << f;
}

TEST(CffFonts, LibertineOutlinesNamesAndWidthsMatchFontTools) {
  std::vector<std::string> fonts = sysfiles::Libertine();
  for (const auto& f : fonts) EXPECT_GT(CompareWithFontTools(f, 0, 1), 100) << f;
}

TEST(CffFonts, UrwStemsAndHintSetsMatchTx) {
  std::vector<std::string> fonts = sysfiles::Urw35(sysfiles::URW::kOtf);
  for (const auto& f : fonts) CompareWithTx(f);
}

TEST(CffFonts, LibertineStemsAndHintSetsMatchTx) {
  std::vector<std::string> fonts = sysfiles::Libertine();
  for (const auto& f : fonts) CompareWithTx(f);
}

// A CID-keyed font: glyphs take widths and local subroutines from their
// Font DICT. Every 61st glyph of the 65535 is compared with fontTools, and
// the FDs used must carry different widths.
TEST(CffFonts, CidKeyedCjkMatchesFontToolsWithPerDictionaryWidths) {
  ASSERT_TRUE(std::filesystem::exists(kNotoCjk)) << "fonts-noto-cjk is not installed";
  EXPECT_GT(CompareWithFontTools(kNotoCjk, 0, 61), 1000);

  FONTREAD font(kNotoCjk, 0);
  ASSERT_EQ(0, font.setup);
  EXPECT_EQ(1, font.reader.cidKeyed);
  EXPECT_GT(font.reader.fdArray.count, 1);
  EXPECT_EQ(size_t(font.reader.fdArray.count), font.reader.privateSizes.size());
  std::map<std::pair<int32, int32>, int> widthPairs;
  for (int fd = 0; fd < font.reader.fdArray.count; fd++)
    widthPairs[{font.reader.NominalWidth(fd, 0), font.reader.DefaultWidth(fd, 0)}]++;
  EXPECT_GT(widthPairs.size(), 1u) << "all Font DICTs share one width pair";
}

// The same CID-keyed glyphs against tx: stems, hint sets and, through tx's
// iFD column, the FD of every glyph.
TEST(CffFonts, CidKeyedCjkStemsAndFontDictsMatchTx) {
  FONTREAD font(kNotoCjk, 0);
  ASSERT_EQ(0, font.setup);
  oracle::RESULT r = oracle::Run({kTx, "-dump", "-6", "-i", "0", "-g", "0-3000", kNotoCjk});
  ASSERT_EQ(0, r.status);
  std::map<int, TXGLYPH> tx = TxGlyphs(r.out);
  ASSERT_EQ(3001u, tx.size());
  // iFD of every glyph, from the header lines.
  std::istringstream in(r.out);
  std::string line;
  int fdChecked = 0;
  while (std::getline(in, line)) {
    if (line.rfind("glyph[", 0) != 0) continue;
    int g = std::atoi(line.c_str() + 6);
    size_t brace = line.find('{');
    size_t c1 = line.find(',', brace);
    int fd = std::atoi(line.c_str() + c1 + 1);
    EXPECT_EQ(fd, font.reader.glyphFDs[size_t(g)]) << "glyph " << g;
    fdChecked++;
  }
  EXPECT_EQ(3001, fdChecked);
  int bad = 0;
  for (int g = 0; g <= 3000; g++) {
    const GLYPHOUT& gl = font.Glyph(g);
    std::string diff = CompareTx(TxForm(gl), tx[g]);
    if (!diff.empty() && ++bad <= 3) ADD_FAILURE() << "glyph " << g << ": " << diff;
  }
  EXPECT_EQ(0, bad);
}

}  // namespace
