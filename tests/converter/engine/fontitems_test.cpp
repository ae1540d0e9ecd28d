// The font tree items: what a clone keeps and drops, CopyTo onto lists of
// other lengths, and the kind tests.
#include "converter/engine/fontitems.h"

#include <gtest/gtest.h>

#include "converter/formats/fondrecord.h"

using namespace cvt;

namespace {

// Gives the shared fields values that differ from a new item's, so a field that a copy drops can
// be told from one it keeps. The side is left alone, since the constructors of the two derived
// types set it.
void FillBase(FONT_ITEM& it) {
  it.identifier = 7;
  it.path = "/fonts/a.pfb";
  // Writes name0 to name4. ExpectCloneBase compares the first four and expects the menu name,
  // which is the fifth, to be empty in the clone.
  for (int i = 0; i < 5; i++) it.names[i] = "name" + std::to_string(i);
  it.kind = kItemMacType1;
  it.style = kStyleBold | kStyleItalic;
  it.customMetrics = true;
  it.familyMetrics[0] = 1; it.familyMetrics[1] = 2;
  it.familyMetrics[2] = -3; it.familyMetrics[3] = 4;
  it.familyFlags = kFondIgnoreFractEnable;
  it.styleClass = 95;
  it.codepages = {3, 1, 4};
  it.multipleMaster = true;
  it.weights = std::make_unique<WEIGHTVECTOR>();
  it.weights->Init(2);
  it.familyKey = "Fam";
  it.instanceName = "400_Wt";
  it.instanceTitle = "400 Wt";
  it.treeLabel = "a.pfb";
  it.link = 42;
}

// Expects o to have been filled by FillBase. With an unfilled item the checks of the dropped
// fields would pass whether or not the clone copied them.
void ExpectCloneBase(const FONT_ITEM& c, const FONT_ITEM& o) {
  EXPECT_EQ(c.side, o.side);
  EXPECT_EQ(c.identifier, o.identifier);
  EXPECT_EQ(c.path, o.path);
  for (int i = 0; i < 4; i++) EXPECT_EQ(c.names[i], o.names[i]);
  EXPECT_EQ(c.kind, o.kind);
  EXPECT_EQ(c.style, o.style);
  for (int i = 0; i < 4; i++) EXPECT_EQ(c.familyMetrics[i], o.familyMetrics[i]);
  EXPECT_EQ(c.familyFlags, o.familyFlags);
  EXPECT_EQ(c.styleClass, o.styleClass);
  EXPECT_EQ(c.codepages, o.codepages);
  // The clone must own a list of its own, so that editing one item's code pages leaves the other's
  // alone. The check needs a list that is not empty, because two empty vectors may both hand out a
  // null pointer.
  EXPECT_NE(c.codepages.data(), o.codepages.data());
  // Not copied: keep the constructor's values.
  EXPECT_EQ(c.MenuName(), "");
  EXPECT_FALSE(c.customMetrics);
  EXPECT_FALSE(c.multipleMaster);
  EXPECT_EQ(c.weights, nullptr);
  EXPECT_EQ(c.familyKey, "");
  EXPECT_EQ(c.instanceName, "");
  EXPECT_EQ(c.instanceTitle, "");
  EXPECT_EQ(c.treeLabel, "");
  EXPECT_EQ(c.link, 0u);
}

TEST(FontItems, Constructors) {
  SOURCE_FONT_ITEM s;
  DEST_FONT_ITEM d;
  EXPECT_EQ(s.side, 0);
  EXPECT_EQ(d.side, 1);
  EXPECT_EQ(s.CodepageCount(), 0);
  EXPECT_EQ(s.weights, nullptr);
  EXPECT_EQ(d.codepageChoice, 0);
  FONT_ITEM b;
  // The base type has no copy of its own to make and returns null, so code that clones through a
  // FONT_ITEM pointer gets a result just for the derived types.
  EXPECT_EQ(b.Clone(), nullptr);
}

TEST(FontItems, SourceCloneOfMultipleMaster) {
  SOURCE_FONT_ITEM s;
  FillBase(s);
  s.predefinedEncoding = true;
  s.composites = true;
  s.sfntId = 128;
  s.fondId = 5000;
  s.inSuitcase = 1;
  s.mappingKind = kMappingUnicode;
  s.codepageChoice = kCodepageByNames;
  s.lwfnFound = 1;
  s.sectionIndex = 2;
  // The clone is taken through the base interface, and the cast below proves that it is a whole
  // SOURCE_FONT_ITEM and not a sliced base part.
  std::unique_ptr<FONT_ITEM> base = s.Clone();
  auto* c = dynamic_cast<SOURCE_FONT_ITEM*>(base.get());
  ASSERT_NE(c, nullptr);
  ExpectCloneBase(*c, s);
  EXPECT_EQ(c->sfntId, 128);
  EXPECT_EQ(c->fondId, 5000);
  EXPECT_EQ(c->inSuitcase, 1);
  EXPECT_EQ(c->mappingKind, kMappingUnicode);
  EXPECT_EQ(c->codepageChoice, kCodepageByNames);
  // These four were set to other values above. A clone starts them afresh, so it carries neither
  // the encoding flags nor the link to a printer font file or an archive section.
  EXPECT_FALSE(c->predefinedEncoding);
  EXPECT_FALSE(c->composites);
  EXPECT_EQ(c->lwfnFound, 0);
  EXPECT_EQ(c->sectionIndex, 0);
}

TEST(FontItems, DestCloneAndCopyTo) {
  DEST_FONT_ITEM d;
  FillBase(d);
  d.side = 1;
  d.fondStyle = 3;
  d.codepageChoice = kCodepageUnicode;
  d.unicode = true;
  d.characterSet = 4;
  d.fondId = -12345;
  d.sourceMultipleMaster = true;
  d.savedNames[0] = "saved";
  d.baseName = "base";
  d.baseFamily = "basefam";
  auto c = d.CloneDest();
  ExpectCloneBase(*c, d);
  EXPECT_EQ(c->fondStyle, 3);
  EXPECT_EQ(c->codepageChoice, kCodepageUnicode);
  EXPECT_TRUE(c->unicode);
  EXPECT_EQ(c->characterSet, 4);
  EXPECT_EQ(c->fondId, -12345);
  EXPECT_FALSE(c->sourceMultipleMaster);
  EXPECT_EQ(c->savedNames[0], "");
  EXPECT_EQ(c->baseName, "");
  EXPECT_EQ(c->baseFamily, "");

  // CopyTo onto lists of other lengths, and an empty list.
  for (std::vector<int16> from : {std::vector<int16>{9, 8}, std::vector<int16>{}}) {
    // CopyTo keeps a different set of fields than a clone: it carries both multiple-master flags,
    // which a clone drops, but no weights and no custom metrics.
    DEST_FONT_ITEM src;
    FillBase(src);
    src.codepages = from;
    src.sourceMultipleMaster = true;
    src.fondStyle = 1;
    src.fondId = 77;
    DEST_FONT_ITEM t;
    // The target starts with five code pages, longer than either source list, so entries left over
    // after copying two or none would show.
    t.codepages = {1, 2, 3, 4, 5};
    t.names[kNameMenu] = "keep";
    t.treeLabel = "label";
    t.baseName = "bn";
    src.CopyTo(t);
    EXPECT_EQ(t.codepages, from);
    EXPECT_EQ(t.CodepageCount(), static_cast<int16>(from.size()));
    EXPECT_TRUE(t.multipleMaster);
    EXPECT_TRUE(t.sourceMultipleMaster);
    EXPECT_EQ(t.fondStyle, 1);
    EXPECT_EQ(t.fondId, 77);
    EXPECT_EQ(t.names[kNameFull], "name2");
    // Not listed: untouched.
    EXPECT_EQ(t.names[kNameMenu], "keep");
    EXPECT_EQ(t.treeLabel, "label");
    EXPECT_EQ(t.baseName, "bn");
    EXPECT_EQ(t.weights, nullptr);
    EXPECT_FALSE(t.customMetrics);
  }
}

// Destroys both derived types through base pointers while they hold no code pages and no weights.
TEST(FontItems, DeleteWithoutListOrWeights) {
  std::unique_ptr<FONT_ITEM> a = std::make_unique<SOURCE_FONT_ITEM>();
  std::unique_ptr<FONT_ITEM> b = std::make_unique<DEST_FONT_ITEM>();
  a.reset();
  b.reset();
  SUCCEED();
}

TEST(FontItems, KindTests) {
  // The field widened is the kind with multiple master folded in: 3 becomes 6, 5 becomes 7 and 8
  // becomes 9, while a TrueType kind such as 4 stays as it is even with mm set.
  struct Case { int32 kind; bool mm; int32 widened; bool mac; };
  const Case cases[] = {
      {kItemSuitcaseGroup, false, 0, true}, {kItemPCFamilyGroup, false, 1, false},
      {kItemMacTrueType, false, 2, true},   {kItemMacType1, false, 3, true},
      {kItemMacType1, true, 6, true},       {kItemPCTrueType, false, 4, false},
      {kItemPCType1, true, 7, false},       {kItemNative, false, 8, false},
      {kItemNative, true, 9, false},        {kItemPCTrueType, true, 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidenedKind(c.kind, c.mm), c.widened) << c.kind;
    EXPECT_EQ(IsMacKind(c.kind), c.mac) << c.kind;
    // This test is fed the widened kind, so it must also know 6 as a Mac kind, and 7 and 9 as
    // kinds that are not.
    EXPECT_EQ(DefaultCodepageIsMac(WidenedKind(c.kind, c.mm)), c.mac) << c.kind;
  }
  // Longer texts are cut to 255 characters for names and 259 for paths, and shorter ones come back
  // unchanged.
  EXPECT_EQ(LimitName(std::string(300, 'a')).size(), 255u);
  EXPECT_EQ(LimitPath(std::string(300, 'a')).size(), 259u);
  EXPECT_EQ(LimitName("abc"), "abc");
}

}  // namespace
