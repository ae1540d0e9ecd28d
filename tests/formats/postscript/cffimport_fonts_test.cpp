// The CFF import on real fonts, read back from the FONT that the OpenType
// open fills: the URW base35 OpenType fonts, Linux Libertine and Biolinum, and the CID-keyed
// Noto Sans CJK collection. Glyph names, advance widths, outlines and
// accent components are checked against fontTools' decoding through a
// recording pen (tests/data/cff/t2_oracle.py), stems and hint sets against
// afdko's `tx -dump -6`, and the font's information, zones and stem snaps
// against the DICT values fontTools decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/cffimport.h"
#include "formats/truetype/otcontainer.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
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

const char* const kNotoCjk = sysfiles::kNotoSansCjk;
const char* const kTx = sysfiles::kTx;

class CffImportFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"));
  }
};

// One font of a file, opened twice: through the OpenType open (font), as
// the editor opens it, and through the CFF import alone (cffFont), whose
// font information the TrueType side of the open has not overwritten.
struct OPENED {
  std::string path;
  std::unique_ptr<TTF_FILE_RAM> file;
  OTF_READER reader;
  FONT font;
  int result = -99;
  FONT cffFont;
  CFF_IMPORT import;
  int cffResult = -99;
};

std::unique_ptr<OPENED> Open(const std::string& path, int number) {
  auto o = std::make_unique<OPENED>();
  o->path = path;
  std::string bytes = oracle::ReadFile(path);
  o->file = std::make_unique<TTF_FILE_RAM>(int32(bytes.size()));
  o->file->Write(bytes.data(), int32(bytes.size()));
  if (bytes.compare(0, 4, "ttcf") == 0) {
    size_t at = 12 + size_t(number) * 4;
    o->reader.fontOffset = int32(GetU32BE(reinterpret_cast<const uint8*>(bytes.data()) + at));
  }
  o->result = o->reader.Read(o->file.get(), &o->font, nullptr, 0, 0);
  if (OTF_TABLE* fvar = o->reader.GetTable("fvar")) {
    EXPECT_EQ(0, o->import.ReadVariationAxes(o->file.get(), int32(fvar->offset),
                                             int32(fvar->length), &o->cffFont));
  }
  OTF_TABLE* cff = o->reader.GetTable("CFF ");
  EXPECT_TRUE(cff) << path;
  if (cff)
    o->cffResult = o->import.ReadFont(o->file.get(), int32(cff->offset), int32(cff->length),
                                      &o->cffFont, nullptr, 0);
  return o;
}

// ---- Glyphs against fontTools ----

// The open gives a name the font repeats a numbered variant of it
// ("acute.cap.001"), since a font's glyph names stay unique; the oracles
// see the charset's names, so such a glyph is compared under the name the
// CFF import alone read, when an earlier glyph has that name. That the
// opened font's names are unique is checked apart (`NamesAreUnique`).
std::string NameAsRead(const OPENED& o, int g) {
  const GLYPH* glyph = o.font.GetGlyph(g);
  const GLYPH* raw = o.cffFont.GetGlyph(g);
  const std::string ours = glyph && glyph->GetName() ? glyph->GetName() : "";
  const std::string read = raw && raw->GetName() ? raw->GetName() : "";
  const size_t n = read.size();
  if (ours.size() != n + 4 || ours.compare(0, n, read) != 0 || ours[n] != '.' ||
      !std::all_of(ours.begin() + long(n) + 1, ours.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return ours;
  for (int i = 0; i < g; i++) {
    const GLYPH* earlier = o.cffFont.GetGlyph(i);
    if (earlier && earlier->GetName() && read == earlier->GetName()) return read;
  }
  return ours;
}

void NamesAreUnique(const OPENED& o) {
  std::map<std::string, int> first;
  for (int g = 0; g < o.font.GlyphCount(); g++) {
    const GLYPH* glyph = o.font.GetGlyph(g);
    if (!glyph || !glyph->GetName()) continue;
    auto [at, fresh] = first.emplace(glyph->GetName(), g);
    EXPECT_TRUE(fresh) << o.path << ": glyphs " << at->second << " and " << g << " are both "
                       << glyph->GetName();
  }
}

// The glyph's width as its charstring gives it, which the oracles decode:
// the CFF import alone reads it. The opened font takes the advance of
// 'hmtx' where that differs (`AdvancesAreTheHmtxOnes`).
int CharstringWidth(const OPENED& o, int g) {
  const GLYPH* raw = o.cffFont.GetGlyph(g);
  const GLYPH* glyph = o.font.GetGlyph(g);
  return raw ? raw->Metrics(0).x : glyph ? glyph->Metrics(0).x : 0;
}

// Every glyph of the opened font advances as 'hmtx' says (fontTools), as
// shapers and FreeType take an OpenType font's advances from there.
void AdvancesAreTheHmtxOnes(const OPENED& o, int number) {
  oracle::RESULT r = oracle::Run(
      {sysfiles::kPython, "-c",
       "import sys\nfrom fontTools.ttLib import TTFont\n"
       "f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))\n"
       "for n in f.getGlyphOrder(): print(f['hmtx'][n][0])\n",
       o.path, std::to_string(number)});
  ASSERT_EQ(0, r.status) << r.out;
  std::istringstream in(r.out);
  int bad = 0, g = 0;
  for (int advance = 0; in >> advance; ++g) {
    const GLYPH* glyph = o.font.GetGlyph(g);
    const int ours = glyph ? glyph->Metrics(0).x : -1;
    if (ours != advance && ++bad <= 3)
      ADD_FAILURE() << o.path << " glyph " << g << ": advance " << ours << ", hmtx " << advance;
  }
  EXPECT_EQ(g, o.font.GlyphCount()) << o.path;
  EXPECT_EQ(0, bad) << o.path << ": advances differing from hmtx";
}

// A glyph of the font in the oracle's form. Components are resolved
// through the standard encoding: their code names the glyph.
std::string OracleForm(const OPENED& o, int g, bool cid) {
  const GLYPH* glyph = o.font.GetGlyph(g);
  std::ostringstream s;
  if (!glyph) return "missing glyph\n";
  s << "G " << g << " " << (cid ? "-" : NameAsRead(o, g)) << "\n";
  s << "W " << CharstringWidth(o, g) << "\n";
  int k = glyph->masters;
  for (int i = 0; i < glyph->count; i++) {
    const NODE* n = glyph->GetNode(i);
    auto p = [&](int b) {
      const SPOINT& q = n->Point(b, 0, k);
      return std::to_string(q.x) + " " + std::to_string(q.y);
    };
    // The node flags (smooth, fixed) sit above the type byte.
    int type = n->header & 0xFF;
    if (type == nMOVE) s << "M " << p(0) << "\n";
    if (type == nLINE) s << "L " << p(0) << "\n";
    if (type == nCURVE) s << "C " << p(1) << " " << p(2) << " " << p(0) << "\n";
  }
  if (glyph->components)
    for (int i = 0; i < glyph->components->count; i++) {
      const SEACDATA& c = glyph->components->items[i];
      const GLYPH* base = o.font.GetGlyph(c.glyph);
      s << "A " << (base && base->GetName() ? base->GetName() : "?") << " " << c.shift[0].x << " "
        << c.shift[0].y << "\n";
    }
  return s.str();
}

// The oracle's block in the same form: the FD column dropped (CID fonts
// name glyphs by index, so their names are not compared) and component
// codes turned into names through the standard encoding.
std::map<int, std::string> OracleBlocks(const std::string& text, bool cid) {
  ENCODING standard;
  ENCODINGLIST::LoadByNumber(&standard, ENCODINGLIST::kEncodingAdobeStandard, true);
  std::map<int, std::string> blocks;
  std::istringstream in(text);
  std::string line;
  int current = -1;
  while (std::getline(in, line)) {
    if (line.rfind("G ", 0) == 0) {
      std::istringstream f(line.substr(2));
      std::string name;
      f >> current >> name;
      blocks[current] = "G " + std::to_string(current) + " " + (cid ? "-" : name) + "\n";
      continue;
    }
    if (current < 0) continue;
    if (line.rfind("A ", 0) == 0) {
      std::istringstream f(line.substr(2));
      int code = 0;
      std::string dx, dy;
      f >> code >> dx >> dy;
      const char* name = standard.GetName(code);
      line = std::string("A ") + (name ? name : "?") + " " + dx + " " + dy;
    }
    blocks[current] += line + "\n";
  }
  return blocks;
}

// Compares every step-th glyph with fontTools; returns how many.
int CompareGlyphsWithFontTools(const OPENED& o, int number, int step) {
  bool cid = o.import.cidKeyed != 0;
  oracle::RESULT r = oracle::Run({sysfiles::kPython, KORVANE_TEST_DATA "/cff/t2_oracle.py", o.path,
                                  std::to_string(number), std::to_string(step)});
  EXPECT_EQ(0, r.status) << "fontTools oracle failed on " << o.path;
  std::map<int, std::string> expected = OracleBlocks(r.out, cid);
  int bad = 0;
  for (const auto& [g, block] : expected) {
    std::string diff = FirstDifference(OracleForm(o, g, cid), block);
    if (!diff.empty() && ++bad <= 3) ADD_FAILURE() << o.path << " glyph " << g << ": " << diff;
  }
  EXPECT_EQ(0, bad) << o.path << ": glyphs differing from fontTools";
  return int(expected.size());
}

// ---- Font information against fontTools ----

const char* const kDictOracle = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
cff = f["CFF "].cff
top = cff.topDictIndex[0]
def hexs(v):
    return "" if v is None else v.encode("latin-1").hex()
print("count", len(f.getGlyphOrder()))
print("S name", cff.fontNames[0].encode("latin-1").hex())
for k in ["version", "Notice", "Copyright", "FullName", "FamilyName", "Weight"]:
    print("S", k, hexs(getattr(top, k, None)))
for k in ["ItalicAngle", "UnderlinePosition", "UnderlineThickness", "isFixedPitch"]:
    print("N", k, getattr(top, k))
print("N UniqueID", getattr(top, "UniqueID", -1))
print("L FontBBox", *top.FontBBox)
print("L FontMatrix", *top.FontMatrix)
privates = [fd.Private for fd in top.FDArray] if hasattr(top, "FDArray") else [top.Private]
for p in privates:
    print("P")
    for k in ["BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StemSnapH", "StemSnapV"]:
        v = p.rawDict.get(k)
        if v is not None:
            print("L", k, *getattr(p, k))
    for k in ["StdHW", "StdVW", "BlueScale", "BlueShift", "BlueFuzz", "ForceBold"]:
        if k in p.rawDict:
            v = getattr(p, k)
            print("N", k, v[0] if isinstance(v, list) else int(v) if isinstance(v, bool) else v)
)PY";

struct DICTVALUES {
  int count = 0;
  std::map<std::string, std::string> strings;
  std::map<std::string, double> numbers;  // Top DICT
  std::map<std::string, std::vector<double>> lists;
  std::vector<std::map<std::string, std::vector<double>>> privateLists;
  std::vector<std::map<std::string, double>> privateNumbers;
};

DICTVALUES OracleDict(const std::string& path, int number) {
  DICTVALUES d;
  oracle::RESULT r = oracle::Python(kDictOracle, {path, std::to_string(number)});
  EXPECT_EQ(0, r.status) << path;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, key;
    f >> kind >> key;
    if (kind == "count") d.count = std::atoi(key.c_str());
    if (kind == "P") d.privateLists.emplace_back(), d.privateNumbers.emplace_back();
    if (kind == "S") {
      std::string hex, text;
      f >> hex;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
      d.strings[key] = text;
    }
    if (kind == "N") {
      double v = 0;
      f >> v;
      (d.privateNumbers.empty() ? d.numbers : d.privateNumbers.back())[key] = v;
    }
    if (kind == "L") {
      std::vector<double> v;
      for (double x; f >> x;) v.push_back(x);
      (d.privateLists.empty() ? d.lists : d.privateLists.back())[key] = v;
    }
  }
  return d;
}

// What the font's list of `key` must hold: every Private DICT's values in
// order, cut at the capacity, sorted.
std::vector<int32> ExpectedList(const DICTVALUES& d, const std::string& key, int capacity) {
  std::vector<int32> v;
  for (const auto& p : d.privateLists) {
    auto it = p.find(key);
    if (it == p.end()) continue;
    for (double x : it->second)
      if (int(v.size()) < capacity) v.push_back(int32(std::lround(x)));
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The snaps with the standard stem (of the last Private DICT that has one)
// in front, its first duplicate removed.
std::vector<int32> ExpectedSnaps(const DICTVALUES& d, const std::string& key,
                                 const std::string& stdKey) {
  std::vector<int32> v = ExpectedList(d, key, 12);
  bool have = false;
  int32 stdStem = 0;
  for (const auto& p : d.privateNumbers)
    if (p.count(stdKey)) have = true, stdStem = int32(std::lround(p.at(stdKey)));
  if (!have) return v;
  auto it = std::find(v.begin(), v.end(), stdStem);
  if (it != v.end())
    v.erase(it);
  else if (v.size() == 12)
    v.pop_back();
  v.insert(v.begin(), stdStem);
  return v;
}

void CompareFontInformation(const OPENED& o, int number) {
  DICTVALUES d = OracleDict(o.path, number);
  const FONTINFO& fi = o.cffFont.info;
  const MASTER_INFO& m = o.cffFont.masterSet.masters[0];
  EXPECT_EQ(d.count, o.cffFont.GlyphCount()) << o.path;
  EXPECT_EQ(d.count, o.font.GlyphCount()) << o.path;
  auto str = [](const char* s) { return std::string(s ? s : ""); };
  auto trimmed = [](std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) < 32) s.pop_back();
    return s;
  };
  EXPECT_EQ(trimmed(d.strings["name"]), str(fi.font_name.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["version"]), str(fi.version.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["Notice"]), str(fi.notice.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["Copyright"]), str(fi.copyright.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["FullName"]), str(fi.full_name.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["FamilyName"]), str(fi.family_name.get())) << o.path;
  EXPECT_EQ(trimmed(d.strings["Weight"]), str(fi.weight.get())) << o.path;
  EXPECT_NEAR(d.numbers["ItalicAngle"], fi.italic_angle, 1e-5) << o.path;
  EXPECT_EQ(std::lround(d.numbers["UnderlinePosition"]), fi.underline_position) << o.path;
  EXPECT_EQ(std::lround(d.numbers["UnderlineThickness"]), fi.underline_thickness) << o.path;
  EXPECT_EQ(std::lround(d.numbers["isFixedPitch"]), fi.is_fixed_pitch) << o.path;
  EXPECT_EQ(std::lround(d.numbers["UniqueID"]), fi.unique_id) << o.path;
  for (int i = 0; i < 4; i++) EXPECT_EQ(std::lround(d.lists["FontBBox"][i]), m.bbox[i]) << o.path;
  for (int i = 0; i < 6; i++)
    EXPECT_NEAR(d.lists["FontMatrix"][i], m.matrix[i], 1e-6) << o.path;

  auto list = [](const int32* v, int n) { return std::vector<int32>(v, v + std::max(n, 0)); };
  EXPECT_EQ(ExpectedList(d, "BlueValues", 14), list(m.blue_values, fi.blue_values_num)) << o.path;
  EXPECT_EQ(ExpectedList(d, "OtherBlues", 10), list(m.other_blues, fi.other_blues_num)) << o.path;
  EXPECT_EQ(ExpectedList(d, "FamilyBlues", 14), list(m.family_blues, fi.family_blues_num))
      << o.path;
  EXPECT_EQ(ExpectedList(d, "FamilyOtherBlues", 10),
            list(m.family_other_blues, fi.family_other_blues_num))
      << o.path;
  std::vector<int32> h = ExpectedSnaps(d, "StemSnapH", "StdHW");
  std::vector<int32> v = ExpectedSnaps(d, "StemSnapV", "StdVW");
  EXPECT_EQ(h, list(m.stem_snap_h, fi.stem_snap_h_num)) << o.path;
  EXPECT_EQ(v, list(m.stem_snap_v, fi.stem_snap_v_num)) << o.path;
  ASSERT_EQ(int32(v.size()), o.cffFont.ttinfo.vstem_data.count) << o.path;
  for (size_t j = 0; j < v.size(); j++) {
    EXPECT_EQ(v[j], o.cffFont.ttinfo.vstem_data.items[j].width);
    EXPECT_EQ("X: " + std::to_string(v[j]), std::string(o.cffFont.ttinfo.vstem_data.items[j].name));
  }
  // The last Private DICT's values are the font's.
  const auto& last = d.privateNumbers.back();
  auto same = [&](const char* key, double ours, double tolerance) {
    if (last.count(key)) {
      EXPECT_NEAR(last.at(key), ours, tolerance) << o.path << " " << key;
    }
  };
  same("StdHW", m.stdHW, 0.5);
  same("StdVW", m.stdVW, 0.5);
  same("BlueShift", m.blue_shift, 0.5);
  same("BlueFuzz", m.blue_fuzz, 0.5);
  same("ForceBold", m.force_bold, 0.5);
  if (last.count("BlueScale") && last.at("BlueScale") != 0) same("BlueScale", m.blue_scale, 1e-7);
}

// ---- Stems and hint sets against tx ----

// tx shows each stem as its two edges (ghost stems as one edge), each hint
// set after "newhints", and the path with the hint set changes in place.
std::string StemLine(const SHINT& s, int direction) {
  char buf[64];
  if (direction == 1 && s.width == -20)
    std::snprintf(buf, sizeof buf, "%d topedge", s.position);
  else if (direction == 1 && s.width == -21)
    std::snprintf(buf, sizeof buf, "%d bottomedge", s.position + s.width);
  else
    std::snprintf(buf, sizeof buf, "%d %d %s", s.position, s.position + s.width,
                  direction == 1 ? "hstem" : "vstem");
  return buf;
}

std::vector<std::string> TxForm(const GLYPH& g, int width) {
  std::vector<std::string> out;
  out.push_back(std::to_string(width) + " width");
  int k = g.masters;
  const EXARRAY<SHINT>* lists[3] = {nullptr, g.hints ? g.hints->Hints(1) : nullptr,
                                    g.hints ? g.hints->Hints(2) : nullptr};
  auto stem = [&](int dir, int i) { return StemLine(lists[dir]->items[i * lists[dir]->width], dir); };
  std::vector<std::pair<int, std::vector<std::string>>> sets;
  if (g.hints)
    for (int i = 0; i < g.hints->replace.count; i++) {
      REPLACERECORD r = g.hints->replace.items[i];
      if (r.kind == REPLACERECORD::kNewSet) {
        sets.push_back({int(r.value), {}});
      } else if (!sets.empty()) {
        int dir = r.kind == REPLACERECORD::kHorizontal ? 1 : 2;
        if (lists[dir] && r.value >= 0 && r.value < lists[dir]->count)
          sets.back().second.push_back(stem(dir, int(r.value)));
      }
    }
  size_t next = 0;
  if (sets.empty() || sets[0].first > 0) {
    for (int dir = 1; dir <= 2; dir++)
      for (int i = 0; lists[dir] && i < lists[dir]->count; i++) out.push_back(stem(dir, i));
  } else {
    for (; next < sets.size() && sets[next].first == 0; next++) {
      if (next > 0) out.push_back("newhints");
      out.insert(out.end(), sets[next].second.begin(), sets[next].second.end());
    }
  }
  char buf[160];
  for (int i = 0; i <= g.count; i++) {
    for (; next < sets.size() && sets[next].first == i; next++) {
      out.push_back("newhints");
      out.insert(out.end(), sets[next].second.begin(), sets[next].second.end());
    }
    if (i == g.count) break;
    const NODE* n = g.GetNode(i);
    auto q = [&](int b) { return n->Point(b, 0, k); };
    int type = n->header & 0xFF;
    if (type == nMOVE)
      std::snprintf(buf, sizeof buf, "%d %d move", q(0).x, q(0).y);
    else if (type == nLINE)
      std::snprintf(buf, sizeof buf, "%d %d line", q(0).x, q(0).y);
    else
      std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d curve", q(1).x, q(1).y, q(2).x, q(2).y,
                    q(0).x, q(0).y);
    out.push_back(buf);
  }
  return out;
}

// tx names the stems of a counter group hstem3/vstem3; the model keeps
// plain stems. Glyphs with fractional values in tx's dump are compared by
// their line kinds only (their operands are rounded one by one here, and
// fontTools checks those outlines exactly).
std::string CompareTx(const std::vector<std::string>& ours, const TXGLYPH& tx) {
  bool fractional = false;
  for (const auto& l : tx.lines)
    if (l.find('.') != std::string::npos) fractional = true;
  if (ours.size() != tx.lines.size())
    return "line count " + std::to_string(ours.size()) + " vs tx " +
           std::to_string(tx.lines.size());
  for (size_t i = 0; i < ours.size(); i++) {
    std::string t = tx.lines[i];
    for (const char* three : {"hstem3", "vstem3"}) {
      size_t at = t.find(three);
      if (at != std::string::npos) t.erase(at + 5, 1);
    }
    if (fractional) {
      if (ours[i].substr(ours[i].rfind(' ') + 1) != t.substr(t.rfind(' ') + 1))
        return "line " + std::to_string(i) + ": ours '" + ours[i] + "' tx '" + t + "'";
    } else if (ours[i] != t) {
      return "line " + std::to_string(i) + ": ours '" + ours[i] + "' tx '" + t + "'";
    }
  }
  return "";
}

// Compares the glyphs first..last (all when last < 0) with tx.
void CompareStemsWithTx(const OPENED& o, int number, int first, int last) {
  std::vector<std::string> args = {kTx, "-dump", "-6", "-i", std::to_string(number)};
  if (last >= 0) args.insert(args.end(), {"-g", std::to_string(first) + "-" + std::to_string(last)});
  args.push_back(o.path);
  oracle::RESULT r = oracle::Run(args);
  ASSERT_EQ(0, r.status) << "tx failed on " << o.path;
  std::map<int, TXGLYPH> tx = TxGlyphs(r.out);
  int end = last >= 0 ? last : o.font.GlyphCount() - 1;
  ASSERT_EQ(size_t(end - first + 1), tx.size()) << o.path;
  int bad = 0;
  for (int g = first; g <= end; g++) {
    const GLYPH* glyph = o.font.GetGlyph(g);
    ASSERT_TRUE(glyph);
    const TXGLYPH& t = tx[g];
    std::string diff = o.import.cidKeyed || t.name == NameAsRead(o, g)
                           ? CompareTx(TxForm(*glyph, CharstringWidth(o, g)), t)
                           : "name " + std::string(glyph->GetName()) + " vs tx " + t.name;
    if (!diff.empty() && ++bad <= 3) ADD_FAILURE() << o.path << " glyph " << g << ": " << diff;
  }
  EXPECT_EQ(0, bad) << o.path << ": glyphs differing from tx";
}

// ---- Tests ----

TEST_F(CffImportFonts, UrwFontsMatchFontToolsAndTx) {
  std::vector<std::string> fonts = sysfiles::Urw35(sysfiles::URW::kOtf);
  for (const auto& path : fonts) {
    auto o = Open(path, 0);
    ASSERT_EQ(0, o->result) << path;
    ASSERT_EQ(0, o->cffResult) << path;
    EXPECT_TRUE(o->import.messages.empty()) << path << ": " << o->import.messages[0];
    EXPECT_GT(CompareGlyphsWithFontTools(*o, 0, 1), 100) << path;
    CompareFontInformation(*o, 0);
    CompareStemsWithTx(*o, 0, 0, -1);
    NamesAreUnique(*o);
    AdvancesAreTheHmtxOnes(*o, 0);
  }
}

TEST_F(CffImportFonts, LibertineAndBiolinumMatchFontToolsAndTx) {
  std::vector<std::string> fonts = sysfiles::Libertine();
  for (const auto& path : fonts) {
    auto o = Open(path, 0);
    ASSERT_EQ(0, o->result) << path;
    ASSERT_EQ(0, o->cffResult) << path;
    EXPECT_GT(CompareGlyphsWithFontTools(*o, 0, 1), 100) << path;
    CompareFontInformation(*o, 0);
    CompareStemsWithTx(*o, 0, 0, -1);
    NamesAreUnique(*o);
    AdvancesAreTheHmtxOnes(*o, 0);
  }
}

// The whole CID-keyed font is read (its 65535 glyphs); a sample of the
// glyphs is compared, every 97th with fontTools and a run with tx.
TEST_F(CffImportFonts, CidKeyedCjkOpensWithWidthsOfEachFontDict) {
  ASSERT_TRUE(std::filesystem::exists(kNotoCjk)) << "fonts-noto-cjk is not installed";
  auto o = Open(kNotoCjk, 0);
  ASSERT_EQ(0, o->result);
  ASSERT_EQ(0, o->cffResult);
  EXPECT_EQ(1, o->import.cidKeyed);
  EXPECT_EQ(65535, o->font.GlyphCount());
  EXPECT_STREQ(".notdef", o->font.GetGlyph(0)->GetName());  // CID 0
  EXPECT_STREQ("_12345", o->font.GetGlyph(12345)->GetName());
  EXPECT_GT(CompareGlyphsWithFontTools(*o, 0, 97), 600);
  CompareFontInformation(*o, 0);
  CompareStemsWithTx(*o, 0, 0, 1200);
  AdvancesAreTheHmtxOnes(*o, 0);

  // The widths come from each glyph's own Font DICT: glyphs of FDs with
  // different default widths, read with their own.
  std::map<int, std::pair<int32, int32>> perFd;
  for (int fd = 0; fd < o->import.fdArray.count; fd++)
    perFd[fd] = {o->import.DefaultWidth(fd, 0), o->import.NominalWidth(fd, 0)};
  std::map<std::pair<int32, int32>, int> pairs;
  for (const auto& [fd, p] : perFd) pairs[p]++;
  EXPECT_GT(pairs.size(), 1u) << "all Font DICTs share one width pair";
}

}  // namespace
