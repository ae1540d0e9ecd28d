// The font's kerning pairs carried into the text of its own kern feature
// before a generation compiles it: one table of feature texts (the lookup
// in the feature, one named there and defined before it, the feature's own
// rules, class rules beside glyph rules, comments) and the text each gives
// for the same edits: A V changed, T o added, L T taken away.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "opentype/featurecompiler.h"
#include "tests/model/font_fixture.h"

namespace {

std::unique_ptr<FONT> Font() {
  auto f = std::make_unique<FONT>(true);
  for (const char* n : {"A", "V", "T", "o", "L", "W"}) fonttest::Put(*f, fonttest::MakeGlyph(n));
  return f;
}

int32 Index(const FONT& f, const char* name) {
  int32 i = -1;
  f.FindGlyph(name, &i, false);
  return i;
}

void Kern(FONT& f, const char* l, const char* r, int v) {
  f.GetGlyph(Index(f, l))->SetKerning(Index(f, r), v, 0, 0, 0);
}

}  // namespace

TEST(KernFeatureMerge, EditedAddedAndRemovedPairsReachTheFirstLookup) {
  struct CASE {
    const char* name;
    std::string text;
    std::string want;
  };
  const CASE cases[] = {
      {"a lookup in the feature",
       "feature kern { # Kerning\n script latn;\nlookup kern1 {\n    pos A V -131;\n    pos A W -112;\n"
       "    pos L T -150;\n    pos @A @O -20;\n} kern1;\n} kern;\n",
       "feature kern { # Kerning\n script latn;\nlookup kern1 {\n    pos T o -70;\n    pos A V -60;\n"
       "    pos A W -112;\n    pos L T 0;\n    pos @A @O -20;\n} kern1;\n} kern;\n"},
      {"a lookup named in the feature, defined before it",
       "lookup kern1 {\n  pos A V -131;\n  pos A W -112;\n  pos L T -150;\n} kern1;\n"
       "feature kern {\n  lookup kern1;\n} kern;\n",
       "lookup kern1 {\n    pos T o -70;\n  pos A V -60;\n  pos A W -112;\n  pos L T 0;\n} kern1;\n"
       "feature kern {\n  lookup kern1;\n} kern;\n"},
      {"the feature's own rules, a class rule first",
       "feature liga { sub f i by fi; } liga;\nfeature kern {\n  pos @A @O -20;\n  pos A V -131;\n"
       "  pos A W -112; # pos A V -1;\n  pos L T -150;\n} kern;\n",
       "feature liga { sub f i by fi; } liga;\nfeature kern {\n    pos T o -70;\n  pos @A @O -20;\n"
       "  pos A V -60;\n  pos A W -112; # pos A V -1;\n  pos L T 0;\n} kern;\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Font();
    Kern(*f, "A", "V", -60);   // was -131
    Kern(*f, "A", "W", -112);  // as it was
    Kern(*f, "T", "o", -70);   // new
    // L T: taken away.
    EXPECT_EQ(MergeKerningIntoFeatureText(f.get(), c.text, 1.0), c.want);
  }
}

TEST(KernFeatureMerge, UnitsTextsWithoutAKernFeatureAndPairsOfAnotherSource) {
  const std::string text =
      "feature kern {\nlookup k {\n    pos A V -262;\n    pos A W -224;\n} k;\n} kern;\n";
  {
    // Pairs read at half the text's units: the unchanged pair stays, the
    // changed one is written in the text's units.
    auto f = Font();
    Kern(*f, "A", "V", -30);
    Kern(*f, "A", "W", -112);
    EXPECT_EQ(MergeKerningIntoFeatureText(f.get(), text, 2.0),
              "feature kern {\nlookup k {\n    pos A V -60;\n    pos A W -224;\n} k;\n} kern;\n");
  }
  {
    // Without a kern feature the text stays as it is.
    auto f = Font();
    Kern(*f, "A", "V", -30);
    const std::string liga = "feature liga { sub f i by fi; } liga;\n";
    EXPECT_EQ(MergeKerningIntoFeatureText(f.get(), liga, 1.0), liga);
  }
  {
    // Pairs that are not the feature's (none of its rules among them): the
    // rules stay, the pairs join them.
    auto f = Font();
    Kern(*f, "T", "o", -70);
    EXPECT_EQ(MergeKerningIntoFeatureText(f.get(), text, 1.0),
              "feature kern {\nlookup k {\n    pos T o -70;\n    pos A V -262;\n    pos A W -224;\n} k;\n"
              "} kern;\n");
  }
}
