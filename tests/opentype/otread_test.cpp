// The GSUB and GPOS reader against fontTools' decoding of real fonts (the
// dump of otlayout_oracle.py), and the reader's rules on damaged tables.
#include "opentype/otread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/opentype/otdump.h"
#include "tests/support/system_files.h"

namespace {

const char* const kNotoSansMono = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";
const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

std::string Oracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/otlayout_oracle.py";
}

// A font opened without its layout, with the raw GPOS and GSUB tables.
struct Opened {
  std::unique_ptr<FONT> font;
  std::vector<uint8> gpos, gsub;
  int result = -99;
};

Opened Open(const std::string& path) {
  Opened o;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  OTF_READER reader;
  o.font = std::make_unique<FONT>(true);
  o.result = reader.Read(&file, o.font.get(), nullptr, 0, 0);
  reader.ReadTableBytes("GPOS", &o.gpos);
  reader.ReadTableBytes("GSUB", &o.gsub);
  return o;
}

// Both tables read into one container, GPOS first; the two results.
std::pair<int, int> ReadBoth(OT_DATA* data, Opened* o) {
  const int a = o->gpos.empty() ? 0
                                : ReadTable(data, o->gpos.data(), uint32(o->gpos.size()),
                                            kOTTableGPOS, o->font.get());
  const int b = o->gsub.empty() ? 0
                                : ReadTable(data, o->gsub.data(), uint32(o->gsub.size()),
                                            kOTTableGSUB, o->font.get());
  return {a, b};
}

std::vector<std::string> OracleDump(const std::string& path, std::string* report) {
  std::string out;
  const int rc = ttftest::RunProgram({sysfiles::kPython, Oracle(), "dump", path}, &out);
  std::vector<std::string> lines;
  if (rc != 0) {
    *report = out.substr(0, 3000);
    return lines;
  }
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line where the two dumps differ, with a little context.
std::string FirstDifference(const std::vector<std::string>& ours,
                            const std::vector<std::string>& theirs) {
  const size_t n = std::min(ours.size(), theirs.size());
  for (size_t i = 0; i < n; ++i)
    if (ours[i] != theirs[i]) {
      std::string s = "line " + std::to_string(i + 1) + ":\n  ours:   " + ours[i] +
                      "\n  theirs: " + theirs[i];
      for (size_t k = i; k-- > 0 && k + 4 > i;)
        s += "\n  after: " + ours[k];
      return s;
    }
  if (ours.size() != theirs.size())
    return "lengths " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) +
           "; next: " + (ours.size() > n ? ours[n] : theirs[n]);
  return "";
}

size_t Count(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

struct FontCase {
  const char* path;
  std::vector<std::string> mustHold;  // line prefixes the dump must contain
};

class RealFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(RealFonts, ModelEqualsFontToolsDecoding) {
  const FontCase& c = GetParam();
  Opened o = Open(c.path);
  ASSERT_EQ(o.result, 0) << c.path;
  OT_DATA data;
  const auto results = ReadBoth(&data, &o);
  EXPECT_EQ(results.first, 0);
  EXPECT_EQ(results.second, 0);
  std::string report;
  const std::vector<std::string> theirs = OracleDump(c.path, &report);
  ASSERT_FALSE(theirs.empty()) << report;
  const std::vector<std::string> ours = otdump::Dump(data);
  EXPECT_EQ(FirstDifference(ours, theirs), "") << c.path;
  for (const std::string& p : c.mustHold) EXPECT_GT(Count(ours, p), 0u) << c.path << ": " << p;
  // Every glyph the layout names carries a name, and no two glyphs share one.
  std::set<std::string> names;
  for (int32 i = 0; i < o.font->GlyphCount(); ++i) {
    const GLYPH* g = o.font->GetGlyph(i);
    if (!g || !g->GetName()) continue;
    EXPECT_TRUE(names.insert(g->GetName()).second) << c.path << " repeats " << g->GetName();
  }
}

// Cuts spread through DejaVu Sans' tables: -100 (or 0 when nothing cut away
// was read), only whole lookups kept, each as in the whole table.
TEST(RealTables, CutsThroughDejaVuKeepWholeLookups) {
  Opened o = Open(sysfiles::kDejaVuSans);
  ASSERT_EQ(o.result, 0);
  for (const auto& [kind, bytes] : {std::make_pair(kOTTableGPOS, &o.gpos),
                                    std::make_pair(kOTTableGSUB, &o.gsub)}) {
    OT_DATA whole;
    ASSERT_EQ(ReadTable(&whole, bytes->data(), uint32(bytes->size()), kind, o.font.get()), 0);
    const size_t step = bytes->size() / 37 + 1;
    for (size_t cut = 1; cut < bytes->size(); cut += step) {
      SCOPED_TRACE("table " + std::to_string(kind) + " cut at " + std::to_string(cut));
      OT_DATA data;
      const int r = ReadTable(&data, bytes->data(), uint32(cut), kind, o.font.get());
      EXPECT_TRUE(r == -100 || r == 0) << r;
      ASSERT_LE(data.lookups.size(), whole.lookups.size());
      for (size_t i = 0; i < data.lookups.size(); ++i) {
        ASSERT_EQ(data.lookups[i]->subtables.size(), whole.lookups[i]->subtables.size());
        for (size_t k = 0; k < data.lookups[i]->subtables.size(); ++k)
          EXPECT_EQ(otdump::Subtable(data.lookups[i]->subtables[k].get()),
                    otdump::Subtable(whole.lookups[i]->subtables[k].get()));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, RealFonts,
    ::testing::Values(
        FontCase{sysfiles::kDejaVuSans,
                 {"lookup p015 kind 1 type 2", "  pair ", "  rule back", "  ligature ",
                  "  base ", "  mark ", "  lig ", "lookup m001 kind 1 type 6"}},
        FontCase{sysfiles::kFreeSerif, {"  multiple ", "  rule back", "  alternate "}},
        FontCase{sysfiles::kLibertine, {"  rule back", "  pair ", "  single "}},
        FontCase{kC059, {"  pair "}},
        FontCase{kNotoSansMono, {"  alternate ", "  rule back", "  base "}},
        FontCase{sysfiles::kLiberationSans, {"  pair ", "  single ", "  base "}}));

}  // namespace

namespace {

// The rules of a lookup, every subtable's lines together.
std::vector<std::string> RulesOf(const std::vector<std::string>& dump, size_t lookup) {
  std::vector<std::string> out;
  size_t seen = 0;
  bool inside = false;
  for (const std::string& l : dump) {
    if (l.rfind("lookup ", 0) == 0) inside = seen++ == lookup;
    else if (l.rfind("feature ", 0) == 0 || l.rfind("script ", 0) == 0) inside = false;
    else if (inside && l.rfind("  ", 0) == 0) out.push_back(l);
    // A ligature of one component is written as a comment.
    if (!out.empty() && out.back().rfind("  ligature ", 0) == 0 &&
        out.back().find(' ', 11) == out.back().find(" : "))
      out.pop_back();
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Feature text written by the subtables and compiled again by feaLib gives
// the same rules: single, alternate and ligature substitutions, single and
// pair adjustments (with the named classes of the consolidation).
class WrittenText : public ::testing::TestWithParam<const char*> {};

TEST_P(WrittenText, CompilesBackToTheSameRules) {
  const std::string path = GetParam();
  Opened o = Open(path);
  ASSERT_EQ(o.result, 0);
  OT_DATA data;
  ReadBoth(&data, &o);
  ConsolidateClasses(&data);
  std::ostringstream fea;
  for (const OT_CLASSRECORD& r : data.classRecords) {
    if (r.useCount <= 0) continue;
    fea << "@" << r.name << " = [";
    for (size_t i = 0; i < r.coverage->glyphs.size(); ++i)
      fea << (i ? " " : "") << r.coverage->glyphs[i].name;
    fea << "];\n";
  }
  std::vector<size_t> written;  // positions of the lookups written
  std::vector<size_t> gsub, gpos;
  for (size_t i = 0; i < data.lookups.size(); ++i) {
    const OT_LOOKUP* l = data.lookups[i].get();
    const bool gposKind = l->tableKind == kOTTableGPOS;
    const bool text = gposKind
                          ? (l->lookupType == kOTGposSingle || l->lookupType == kOTGposPair)
                          : (l->lookupType == kOTGsubSingle || l->lookupType == kOTGsubAlternate ||
                             l->lookupType == kOTGsubLigature);
    if (!text || l->subtables.empty()) continue;
    std::ostringstream body;
    for (const auto& s : l->subtables) s->WriteFeatureText(body, &data);
    if (body.str().empty()) continue;
    fea << "lookup " << l->name << " {\n" << body.str() << "} " << l->name << ";\n";
    (gposKind ? gpos : gsub).push_back(i);
  }
  fea << "feature test {\n";
  for (size_t i : gpos) fea << "  lookup " << data.lookups[i]->name << ";\n";
  for (size_t i : gsub) fea << "  lookup " << data.lookups[i]->name << ";\n";
  fea << "} test;\n";
  const std::string feaPath = ttftest::TempPath("written_" + std::to_string(gpos.size()) + "_" +
                                                std::to_string(gsub.size()) + ".fea")
                                  .string();
  const std::string again = feaPath + ".font";
  {
    std::ofstream f(feaPath);
    f << fea.str();
  }
  std::string report;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "recompile", path, feaPath, again},
                                &report),
            0)
      << report.substr(0, 3000);
  const std::vector<std::string> ours = otdump::Dump(data);
  const std::vector<std::string> theirs = OracleDump(again, &report);
  ASSERT_FALSE(theirs.empty()) << report;
  // The compiled font holds the GPOS lookups first, then the GSUB ones.
  size_t at = 0;
  for (size_t i : gpos) {
    EXPECT_EQ(RulesOf(ours, i), RulesOf(theirs, at)) << path << " " << data.lookups[i]->name;
    ++at;
  }
  for (size_t i : gsub) {
    EXPECT_EQ(RulesOf(ours, i), RulesOf(theirs, at)) << path << " " << data.lookups[i]->name;
    ++at;
  }
  EXPECT_GT(at, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WrittenText,
                         // FreeSerif is left out: its post table repeats names,
                         // which the open and fontTools make unique differently.
                         ::testing::Values(sysfiles::kLibertine, sysfiles::kDejaVuSans, kC059,
                                           kNotoSansMono, sysfiles::kLiberationSans));

}  // namespace

// Anchor tables of the three formats as the layout keeps them: the
// coordinates, the contour point of format 2, no point for formats 1 and 3
// (whose device tables are not followed), each written as feature text;
// a record holds them in a few bytes (no name per anchor), as tables may
// hold an anchor for each of many records.
TEST(OTAnchor, TheThreeFormatsAreReadAndWrittenAsFeatureText) {
  const uint8 bytes[] = {
      0, 1, 0, 10, 0xFF, 0xEC,                // format 1: 10, -20
      0, 2, 0, 5, 0, 6, 0, 7,                 // format 2: 5, 6, point 7
      0, 3, 0xFF, 0xFF, 0, 2, 0, 30, 0, 40,  // format 3: -1, 2 with device offsets
      0, 4, 0, 1, 0, 1,                       // format 4: none this reader knows
  };
  OT_BUFFER buffer;
  buffer.Attach(bytes, sizeof bytes);
  const struct {
    uint32 at;
    int16 x, y, point;
    const char* text;
  } cases[] = {
      {0, 10, -20, OT_ANCHOR::kNoPoint, "<anchor 10 -20>"},
      {6, 5, 6, 7, "<anchor 5 6 contourpoint 7>"},
      {14, -1, 2, OT_ANCHOR::kNoPoint, "<anchor -1 2>"},
      {24, 0, 0, OT_ANCHOR::kNoPoint, "<anchor 0 0>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OT_ANCHOR a;
    a.x = 99;
    a.point = 3;
    ReadAnchor(buffer, c.at, &a);
    EXPECT_EQ(a.x, c.x);
    EXPECT_EQ(a.y, c.y);
    EXPECT_EQ(a.point, c.point);
    EXPECT_FALSE(a.Absent());
    std::ostringstream out;
    WriteAnchorFeatureText(a, out);
    EXPECT_EQ(out.str(), c.text);
  }
  OT_ANCHOR absent;
  absent.point = OT_ANCHOR::kAbsent;
  std::ostringstream out;
  WriteAnchorFeatureText(absent, out);
  EXPECT_EQ(out.str(), "<anchor NULL>");
  // An anchor past the end of the table is refused.
  OT_ANCHOR past;
  EXPECT_THROW(ReadAnchor(buffer, sizeof bytes - 2, &past), OT_EXCEPTION);
  EXPECT_LE(sizeof(OT_CURSIVE_RECORD), 16u);
  EXPECT_LE(sizeof(OT_MARK_RECORD), 16u);
}
