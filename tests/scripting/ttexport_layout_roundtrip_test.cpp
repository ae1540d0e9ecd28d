// Real fonts opened with their layout, generated as TrueType with the layout
// compiled again, and compared with the originals: opened again they hold
// the lookups of the first open, ots-sanitize passes, usMaxContext is
// fontTools' maximum context, and HarfBuzz shapes the sample strings
// (kerning and substitutions) as in the original. Fonts are opened and
// generated as the editor's File commands do, through the font list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/truetype/ttexport.h"
#include "model/font.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"
// The program's feature compiler, registered by the test main.
#include "scripting/host/feacompiler.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace ttexporttest;
namespace fs = std::filesystem;

std::string Script(const char* name) {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/" + name;
}

// The rules of one lookup by glyph name, as they act: a key (input glyph,
// ligature components, pair) that an earlier subtable holds is not looked
// at again. A contextual rule stands with what its nested lookups do to the
// glyphs of the input positions they reach (the positions as the layout
// model maps records to them), so that nested lookups compare by their
// effect wherever they sit and whatever else they hold; the rules of one
// lookup keep their order only where it acts, among rules that begin with
// the same glyph.
struct LookupRules {
  OT_DATA& data;
  std::map<int32, std::string> done;

  static std::string Names(const OT_COVERAGE& c, bool sorted) {
    std::vector<std::string> names;
    for (const OT_GLYPH& g : c.glyphs) names.push_back(g.name.c_str());
    if (sorted) std::sort(names.begin(), names.end());
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? " " : "") + names[i];
    return s;
  }
  static std::string Value(const OT_VALUE& v) {
    return std::to_string(v.XPlacement()) + "," + std::to_string(v.YPlacement()) + "," +
           std::to_string(v.XAdvance()) + "," + std::to_string(v.YAdvance());
  }
  // Whether the model writes the lookup's rules as feature text.
  static bool WrittenAsRules(const OT_LOOKUP& l) {
    if (l.tableKind == kOTTableGPOS) return l.lookupType == 1 || l.lookupType == 2;
    return l.lookupType == 1 || l.lookupType == 3 || l.lookupType == 4 || l.lookupType == 5 ||
           l.lookupType == 6;
  }

  // The first-wins rules of a lookup of a kind without context, by key.
  std::map<std::string, std::string> Rules(const OT_LOOKUP& l) {
    std::map<std::string, std::string> rules;
    for (const auto& sub : l.subtables) {
      if (auto* s = dynamic_cast<OT_LSS_SINGLE*>(sub.get())) {
        for (size_t k = 0; k < std::min(s->input.glyphs.size(), s->substitutes.glyphs.size()); ++k)
          rules.emplace(s->input.glyphs[k].name, s->substitutes.glyphs[k].name);
      } else if (auto* m = dynamic_cast<OT_LSS_MULTIPLE*>(sub.get())) {
        for (size_t k = 0; k < m->input.glyphs.size() && k < m->sequences.size(); ++k)
          rules.emplace(m->input.glyphs[k].name, Names(*m->sequences[k], false));
      } else if (auto* g = dynamic_cast<OT_LSS_LIGATURE*>(sub.get())) {
        // A ligature of one component is written as a comment.
        for (size_t k = 0; k < g->ligatures.glyphs.size() && k < g->components.size(); ++k)
          if (g->components[k]->glyphs.size() > 1)
            rules.emplace(Names(*g->components[k], false), g->ligatures.glyphs[k].name);
      } else if (auto* p = dynamic_cast<OT_LSP_SINGLE*>(sub.get())) {
        for (size_t i = 0; i < p->coverage.glyphs.size(); ++i) {
          const OT_VALUE* v = p->values.size() == 1 ? &p->values[0]
                              : i < p->values.size() ? &p->values[i]
                                                     : nullptr;
          if (v) rules.emplace(p->coverage.glyphs[i].name, Value(*v));
        }
      } else if (auto* q = dynamic_cast<OT_LSP_PAIR*>(sub.get())) {
        for (const auto& r : q->pairs)
          for (const OT_GLYPH& a : r->glyphs)
            for (const OT_GLYPH& b : r->second->glyphs)
              rules.emplace(std::string(a.name) + " " + b.name.c_str(),
                            Value(r->value1) + " " + Value(r->value2));
      }
    }
    return rules;
  }

  static bool Holds(const OT_COVERAGE& c, const std::string& name) {
    for (const OT_GLYPH& g : c.glyphs)
      if (name == g.name.c_str()) return true;
    return false;
  }

  // Every ligature of a lookup, one component ones too, by components.
  static std::map<std::string, std::string> Ligatures(const OT_LOOKUP& l) {
    std::map<std::string, std::string> out;
    for (const auto& sub : l.subtables)
      if (auto* g = dynamic_cast<OT_LSS_LIGATURE*>(sub.get()))
        for (size_t k = 0; k < g->ligatures.glyphs.size() && k < g->components.size(); ++k)
          out.emplace(Names(*g->components[k], false), g->ligatures.glyphs[k].name);
    return out;
  }

  // What the nested lookup does to input positions k .. k + j - 1: a
  // substitution at one position by the glyphs it changes (a ligature of
  // one component is one), a ligature by the ligatures those positions
  // spell, any other by its rules.
  std::string Nested(int32 index, const OT_CONTEXT& r, size_t k, size_t j, int depth,
                     size_t* made = nullptr) {
    const OT_LOOKUP* l = data.LookupAt(index);
    if (!l) return "?";
    const bool ligature = l->tableKind == kOTTableGSUB && l->lookupType == 4;
    const bool single = l->tableKind == kOTTableGSUB && l->lookupType == 1;
    if (!(ligature || single) || k + j > r.input.size()) return Of(index, depth + 1);
    std::set<std::string> changes, results;
    for (const auto& [components, result] : ligature ? Ligatures(*l) : Rules(*l)) {
      std::istringstream parts(components);
      std::vector<std::string> names;
      for (std::string w; parts >> w;) names.push_back(w);
      bool fits = names.size() == j;
      for (size_t q = 0; fits && q < j; ++q) fits = Holds(*r.input[k + q], names[q]);
      if (!fits || (j == 1 && result == names[0])) continue;
      changes.insert(components + ">" + result);
      results.insert(result);
    }
    if (made) *made = results.size();
    std::string s = j == 1 ? "single" : "ligature";
    for (const std::string& c : changes) s += " " + c;
    return s;
  }

  // The nested lookups of a rule by input position, as runs (first
  // position, length, lookup) of positions that map to one lookup.
  std::vector<std::array<size_t, 3>> Runs(const OT_CONTEXT& r) {
    const std::vector<int32> mapped = r.MapPositions(&data);
    std::vector<std::array<size_t, 3>> runs;
    for (size_t k = 0; k < mapped.size();) {
      if (mapped[k] < 0) {
        ++k;
        continue;
      }
      size_t j = 1;
      while (k + j < mapped.size() && mapped[k + j] == mapped[k]) ++j;
      runs.push_back({k, j, size_t(mapped[k])});
      k += j;
    }
    return runs;
  }

  // A contextual rule the writer cannot state is written as a comment: a
  // position that may hold no glyph, substitutions at several places, a
  // nested multiple substitution, or a nested ligature over several
  // positions that spell more than one ligature.
  bool WrittenAsComment(const OT_CONTEXT& r) {
    for (const auto* list : {&r.backtrack, &r.input, &r.lookahead})
      for (const auto& c : *list)
        if (c->glyphs.empty()) return true;
    const auto runs = Runs(r);
    size_t mapped = 0;
    bool lastLigature = false;
    for (const auto& [k, j, index] : runs) {
      const OT_LOOKUP* nested = data.LookupAt(int32(index));
      mapped += j;
      lastLigature = nested && nested->lookupType == 4;
      if (!nested || nested->tableKind != kOTTableGSUB) continue;
      if (nested->lookupType == 2) return true;
      size_t made = 0;
      if (nested->lookupType == 4 && j > 1) {
        Nested(int32(index), r, k, j, 0, &made);
        if (made != 1) return true;
      }
    }
    return mapped > 1 && !lastLigature;
  }

  std::string Of(int32 index, int depth = 0) {
    auto found = done.find(index);
    if (found != done.end()) return found->second;
    const OT_LOOKUP* l = data.LookupAt(index);
    if (!l || depth > 8) return "?";
    std::string s = std::string(l->tableKind == kOTTableGPOS ? "GPOS" : "GSUB") + " type " +
                    std::to_string(l->lookupType == 5 ? 6 : l->lookupType) + " flag " +
                    std::to_string(uint16(l->lookupFlag)) + ":";
    for (const auto& [key, rule] : Rules(*l)) s += " " + key + ">" + rule + ";";
    // Contextual rules: each rule's text, then for every first glyph the
    // rules that begin with it, in order.
    std::vector<std::string> texts;
    std::map<std::string, std::vector<size_t>> byFirst;
    for (const auto& sub : l->subtables) {
      auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get());
      if (!c) continue;
      for (const auto& r : c->rules) {
        if (WrittenAsComment(*r)) continue;
        std::string text = "back";
        for (const auto& p : r->backtrack) text += " [" + Names(*p, true) + "]";
        text += " in";
        for (const auto& p : r->input) text += " [" + Names(*p, true) + "]";
        text += " ahead";
        for (const auto& p : r->lookahead) text += " [" + Names(*p, true) + "]";
        for (const auto& [k, j, nested] : Runs(*r))
          text += " at " + std::to_string(k) + " {" + Nested(int32(nested), *r, k, j, depth) + "}";
        texts.push_back(text);
        if (!r->input.empty())
          for (const OT_GLYPH& g : r->input[0]->glyphs) byFirst[g.name.c_str()].push_back(texts.size() - 1);
      }
    }
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) s += " rule" + std::to_string(i) + " " + sorted[i] + ";";
    for (const auto& [glyph, rules] : byFirst) {
      s += " " + glyph + ":";
      for (size_t r : rules)
        s += " " + std::to_string(std::lower_bound(sorted.begin(), sorted.end(), texts[r]) -
                                  sorted.begin());
      s += ";";
    }
    done[index] = s;
    return s;
  }
};

bool HasFeature(const OT_DATA& data, const char* tag) {
  for (const auto& f : data.features)
    if (std::string(f->TagText().data()) == tag) return true;
  return false;
}

// Every lookup a feature other than aalt (and, when asked, kern) names and
// the model writes as rules, by its rules. aalt is left out: the open
// rebuilds it from the other features.
std::set<std::string> RuleLookups(OT_DATA& data, bool withKern) {
  LookupRules rules{data, {}};
  std::set<int32> named;
  for (const auto& f : data.features) {
    const std::string tag = f->TagText().data();
    if (tag == "aalt" || (tag == "kern" && !withKern)) continue;
    for (int32 p : f->lookups) named.insert(p);
  }
  std::set<std::string> out;
  for (int32 i : named) {
    const OT_LOOKUP* l = data.LookupAt(i);
    if (!l || !LookupRules::WrittenAsRules(*l) || l->subtables.empty()) continue;
    // A lookup whose every rule is a comment leaves nothing to compile.
    const std::string text = rules.Of(i);
    if (text.back() != ':') out.insert(text);
  }
  return out;
}

// The lookups of one set that the other lacks, each cut short.
std::string Differences(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::string out;
  for (const std::string& k : a)
    if (!b.count(k)) out += "first open only: " + k.substr(0, 600) + "\n";
  for (const std::string& k : b)
    if (!a.count(k)) out += "opened again only: " + k.substr(0, 600) + "\n";
  return out;
}

// The font list of one test with the options the editor starts with, VOLT
// export and kept tables on; lines of the feature compiler collected.
class LayoutRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    tables.Options().exportSettings.TTEExportVOLT = 1;
    tables.Options().TTIStoreTables = 1;
    list.interactive = 0;
    Lines().clear();
    exportHooks->outputLine = [](const char* line) {
      Lines().push_back(line);
      return true;
    };
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  FONT* Open(const std::string& path) {
    const int code = list.OpenFont(path.c_str(), nullptr);
    EXPECT_EQ(code, kOpenOK) << path << ": " << list.lastMessage;
    return code == kOpenOK ? list.CurrentFont() : nullptr;
  }

  fonttest::Tables tables;
  FONTLIST list;
  ScopedEngineHooks<TT_EXPORT::HOOKS> exportHooks{TT_EXPORT::Hooks()};
};

constexpr char kFreeSerifSubset[] = "FreeSerif subset";
const std::string kC059 = sysfiles::Urw("C059-Roman", sysfiles::URW::kOtf);

TEST_P(LayoutRoundTrip, GeneratedFontShapesAsTheOriginal) {
  std::string path = GetParam();
  const std::string stem =
      path == kFreeSerifSubset ? std::string("FreeSerifSubset") : fs::path(path).stem().string();
  if (path == kFreeSerifSubset) {
    // FreeSerif itself has more glyphs than a generated font may have: its
    // scripts below U+1000 and the Latin, punctuation and presentation
    // blocks, with every lookup that reaches them, fontTools' subsetter.
    const fs::path subset = Temp("FreeSerifSubset.ttf");
    std::string report;
    ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), "subset",
                                   sysfiles::kFreeSerif, subset.string()},
                                  &report),
              0)
        << report;
    const int glyphs = std::stoi(report.substr(report.rfind("glyphs ") + 7));
    ASSERT_LT(glyphs, kTTExportGlyphLimit);
    ASSERT_GT(glyphs, 5000);
    path = subset.string();
  }
  if (!fs::exists(path)) GTEST_SKIP() << path;
  FONT* font = Open(path);
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->otData);
  ASSERT_GT(font->otData->DefinitionCount(), 0);
  // Taken before generation, which writes the VOLT record into the font.
  const bool hadKern = HasFeature(*font->otData, "kern");
  const std::set<std::string> before = RuleLookups(*font->otData, hadKern);
  EXPECT_GT(before.size(), 2u);

  const fs::path out = Temp(stem + ".layout.ttf");
  fs::remove(out);
  ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), kWriteOK);
  std::string lines;
  for (const std::string& l : Lines()) lines += l;
  EXPECT_EQ(lines.find("[FATAL]"), std::string::npos) << lines.substr(0, 3000);
  EXPECT_EQ(lines.find("[ERROR]"), std::string::npos) << lines.substr(0, 3000);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  std::string facts;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), out.string(),
                                 out.string()},
                                &facts),
            0)
      << facts;
  std::istringstream in(facts);
  std::string line, stored, computed;
  while (std::getline(in, line)) {
    if (line.rfind("maxctx ", 0) == 0) stored = line.substr(7);
    if (line.rfind("computed ", 0) == 0) computed = line.substr(9);
  }
  EXPECT_EQ(stored, computed) << facts;
  EXPECT_NE(facts.find("GSUB"), std::string::npos) << facts;
  // The VOLT project of the generated font parses and names the glyphs of
  // the font (compiled in its order when the output order is another).
  std::string volt;
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("featurefile_oracle.py"), "volt",
                                 out.string() + ".vtp"},
                                &volt),
            0)
      << volt.substr(0, 2000);
  // The glyph classes of GDEF stay with their glyphs.
  std::string classesBefore, classesAfter;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), "gdefclasses", path},
                                &classesBefore),
            0);
  ASSERT_EQ(ttftest::RunProgram(
                {sysfiles::kPython, Script("layout_facts.py"), "gdefclasses", out.string()},
                &classesAfter),
            0);
  EXPECT_EQ(classesAfter, classesBefore);
  if (path == sysfiles::kDejaVuSans) {
    std::ifstream project(out.string() + ".vtp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(project)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SUB GLYPH \"f\" GLYPH \"i\"\rWITH GLYPH \"fi\""), std::string::npos);
  }

  // Opened again: every lookup written as rules is one of the first open,
  // and the other way round. A font without a kern feature gets one from
  // its kerning pairs, which is left out.
  FONT* again = Open(out.string());
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->otData);
  EXPECT_EQ(Differences(before, RuleLookups(*again->otData, hadKern)), "") << path;

  const fs::path texts = Temp("layout_samples.txt");
  std::ofstream(texts, std::ios::binary)
      << "office affluent fifty flowers\nAVATAR Wolf Typography, T.V. \"Yes\"\n"
         "Tomorrow we'll try LT LY PA Fo Vo\n1/2 3/4 10% H2O x\xc2\xb2\n"
         "a\xcc\x81 e\xcc\x88 n\xcc\x83 fi fl ffi ffl\n";
  report.clear();
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Script("layout_facts.py"), "shape",
                                 path, out.string(), texts.string()},
                                &report),
            0)
      << report.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutRoundTrip,
                         ::testing::Values(sysfiles::kDejaVuSans, sysfiles::kDejaVuSerifBold,
                                           sysfiles::kLiberationSans, sysfiles::kLibertine,
                                           kC059.c_str(), kFreeSerifSubset));

// FreeSerif has more glyphs than a generated font may hold: generating it
// is refused and writes nothing.
TEST_F(LayoutRoundTrip, FontOfTooManyGlyphsIsNotGenerated) {
  FONT* font = Open(sysfiles::kFreeSerif);
  ASSERT_TRUE(font);
  ASSERT_GE(font->GlyphCount(), kTTExportGlyphLimit);
  const fs::path out = Temp("FreeSerif.refused.ttf");
  fs::remove(out);
  EXPECT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), kWriteNoFont);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
