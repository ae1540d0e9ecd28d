// Merged style families of a Mac suitcase: the families added for bold,
// italic and bold italic members, their re-based styles, widths, kerning,
// boxes and bitmap associations, their ids and names (PostScript names,
// multiple-master names, Windows menu names), read back from the written
// suitcase by the test's own parsers.
#include "converter/engine/mergedfamilies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/stylemap.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/formats/postscript/oracle_run.h"

using namespace cvt;

namespace {

const char* const kNames[] = {"Sample", "Sample-Bold", "Sample-Italic", "Sample-BoldItalic"};

// A family record of the PostScript fonts of the given styles: widths of
// 100 x (style + 1) thousandths, a box and a kerning pair per style, an
// outline association and a 12-pixel strike (stored as 'NFNT' 200 + style).
void AddFamily(MAC_FONT_FILE& suitcase, int16 id, const std::vector<int>& styles,
               const std::string& resourceName = "Sample") {
  FOND_RECORD built(id, nullptr, suitcase.Map());
  built.resourceName = resourceName;
  built.styleMap = std::make_unique<FOND_STYLE_MAP>("Sample");
  built.styleMap->fontClass = 0x5F;
  for (int s : styles) {
    built.styleMap->SetName(s, kNames[s], false);
    built.styleMap->Build();
    built.styleMap->ListNames();
    built.AddOutlineRef(1, int16(s), kNames[s]);
    built.SetBox(int16(s), int16(-10 * s), -200, int16(900 + s), 800);
    built.SetWidths(int16(s), 2048, [s](int) { return 100 * (s + 1); },
                    {{'A', 'V', -50 - 10 * s}}, 900, 750, -250);
    built.AddFontResource(nullptr, {}, 0, 0, 0, int16(s), 1);
    built.AddFontResourceCopy("", MAC_FONT_FILE::TemplateNFNT().data(),
                              MAC_FONT_FILE::TemplateNFNT().size(), MacType("NFNT"), 12,
                              int16(id % 100 * 10 + 200 + s), int16(s), 0);
  }
  suitcase.AddRecord(built);
}

struct WRITTEN {
  std::string name;
  fondtest::FOND fond;
};

// The suitcase written and read back: 'FOND' resources by id.
std::map<int, WRITTEN> WriteAndRead(MAC_FONT_FILE& suitcase) {
  suitcase.Write(nullptr, true);
  suitcase.macFile->Close();
  const mactest::MACBIN m = mactest::ParseMacBinary(mactest::ReadAll(suitcase.path));
  EXPECT_TRUE(m.ok);
  // The fork's map by the published layout.
  const std::vector<uint8_t>& f = m.rsrc;
  std::map<int, WRITTEN> out;
  const uint32_t dataStart = fondtest::Be32(f, 0), mapStart = fondtest::Be32(f, 4);
  const size_t typeList = mapStart + fondtest::Be16(f, mapStart + 24);
  const size_t nameList = mapStart + fondtest::Be16(f, mapStart + 26);
  const int types = int16_t(fondtest::Be16(f, typeList)) + 1;
  for (int t = 0; t < types; ++t) {
    const size_t e = typeList + 2 + 8 * size_t(t);
    if (std::string(reinterpret_cast<const char*>(&f.at(e)), 4) != "FOND") continue;
    const int count = fondtest::Be16(f, e + 4) + 1;
    const size_t refs = typeList + fondtest::Be16(f, e + 6);
    for (int r = 0; r < count; ++r) {
      const size_t ref = refs + 12 * size_t(r);
      WRITTEN w;
      const uint16_t nameOffset = fondtest::Be16(f, ref + 2);
      if (nameOffset != 0xFFFF)
        w.name.assign(reinterpret_cast<const char*>(&f.at(nameList + nameOffset + 1)),
                      f.at(nameList + nameOffset));
      const size_t d = dataStart + (fondtest::Be32(f, ref + 4) & 0xFFFFFF);
      const std::vector<uint8_t> data(f.begin() + ptrdiff_t(d + 4),
                                      f.begin() + ptrdiff_t(d + 4 + fondtest::Be32(f, d)));
      w.fond = fondtest::ParseFOND(data);
      out[int16_t(fondtest::Be16(f, ref))] = std::move(w);
    }
  }
  return out;
}

// "style:PostScript name" for each style 0-3, then the widths of 'A' by
// style and the bitmap associations (size, style, id).
std::string Describe(const fondtest::FOND& f) {
  std::string s;
  for (int style = 0; style < 4; ++style) s += std::to_string(style) + ":" + fondtest::StyleName(f, style) + " ";
  s += "w";
  for (const fondtest::WIDTHS& w : f.widths) s += " " + std::to_string(w.style) + "=" + std::to_string(w.widths.at('A'));
  s += " k";
  for (const fondtest::KERN& k : f.kerning) s += " " + std::to_string(k.style) + "=" + std::to_string(k.pairs.at(0).at(2));
  s += " b";
  for (const fondtest::BOX& b : f.boxes) s += " " + std::to_string(b.style) + "=" + std::to_string(b.left);
  s += " a";
  for (const fondtest::ASSOC& a : f.assoc)
    s += " (" + std::to_string(a.size) + "," + std::to_string(a.style) + "," + std::to_string(a.id) + ")";
  return s;
}

struct SUITCASE {
  oracle::TEMPDIR dir;
  MAC_FONT_FILE file;
  SUITCASE() {
    fondtest::LoadConverterData();
    file.Create(dir.File("suitcase.bin"), "Sample");
  }
};

}  // namespace

TEST(MergedFamilies, FourStylesGiveThreeFamilies) {
  SUITCASE s;
  AddFamily(s.file, 1000, {0, 1, 2, 3});
  MakeStyleFamilies(&s.file, false);
  const std::map<int, WRITTEN> fonds = WriteAndRead(s.file);
  ASSERT_EQ(fonds.size(), 4u);
  EXPECT_EQ(fonds.at(1000).name, "Sample");
  EXPECT_EQ(fonds.at(1001).name, "Sample-Bold");
  EXPECT_EQ(fonds.at(1002).name, "Sample-Italic");
  EXPECT_EQ(fonds.at(1003).name, "Sample-BoldItalic");
  for (const auto& [id, w] : fonds) EXPECT_EQ(w.fond.famID, id);
  // The bold family: bold as plain, bold italic as italic; strikes shared
  // with the source family, no outline association.
  EXPECT_EQ(Describe(fonds.at(1001).fond),
            "0:Sample-Bold 1:Sample-Bold 2:Sample-BoldItalic 3:Sample-BoldItalic "
            "w 0=819 2=1638 k 0=-246 2=-328 b 0=-10 2=-30 a (12,0,201) (12,2,203)");
  EXPECT_EQ(Describe(fonds.at(1002).fond),
            "0:Sample-Italic 1:Sample-BoldItalic 2:Sample-Italic 3:Sample-BoldItalic "
            "w 0=1229 1=1638 k 0=-287 1=-328 b 0=-20 1=-30 a (12,0,202) (12,1,203)");
  EXPECT_EQ(Describe(fonds.at(1003).fond),
            "0:Sample-BoldItalic 1:Sample-BoldItalic 2:Sample-BoldItalic 3:Sample-BoldItalic "
            "w 0=1638 k 0=-328 b 0=-30 a (12,0,203)");
  // The source family keeps its own members, outline associations included.
  EXPECT_EQ(fonds.at(1000).fond.assoc.size(), 8u);
  EXPECT_EQ(fonds.at(1000).fond.fontClass, 0x5F);
  EXPECT_EQ(fonds.at(1001).fond.fontClass, 0x5F);
}

TEST(MergedFamilies, IdsFollowTheGreatestAndPlainBoldGivesOne) {
  SUITCASE s;
  AddFamily(s.file, 1000, {0, 1});
  AddFamily(s.file, 1003, {0, 1}, "Other");
  // A family without a plain PostScript member gets no families.
  AddFamily(s.file, 900, {1, 3}, "NoPlain");
  MakeStyleFamilies(&s.file, false);
  const std::map<int, WRITTEN> fonds = WriteAndRead(s.file);
  ASSERT_EQ(fonds.size(), 5u);
  EXPECT_EQ(fonds.at(1004).name, "Sample-Bold");
  EXPECT_EQ(fonds.at(1005).name, "Sample-Bold");
  EXPECT_EQ(fonds.at(1003).name, "Sample");
  EXPECT_EQ(fonds.at(900).name, "NoPlain");
  EXPECT_EQ(Describe(fonds.at(1004).fond),
            "0:Sample-Bold 1:Sample-Bold 2:Sample-Bold 3:Sample-Bold w 0=819 k 0=-246 b 0=-10 "
            "a (12,0,201)");
  EXPECT_EQ(Describe(fonds.at(1005).fond),
            "0:Sample-Bold 1:Sample-Bold 2:Sample-Bold 3:Sample-Bold w 0=819 k 0=-246 b 0=-10 "
            "a (12,0,231)");
}

TEST(MergedFamilies, MultipleMasterNamesKeepTheirPrefixAndCoordinates) {
  SUITCASE s;
  AddFamily(s.file, 1000, {0, 1}, "%MSampl_200 300");
  MakeStyleFamilies(&s.file, true);
  const std::map<int, WRITTEN> fonds = WriteAndRead(s.file);
  ASSERT_EQ(fonds.size(), 2u);
  EXPECT_EQ(fonds.at(1000).name, "%MSampl_200 300");
  EXPECT_EQ(fonds.at(1001).name, "%MSamplBol_200 300");
}

TEST(MergedFamilies, MenuNamesNameTheFamilies) {
  struct CASE {
    const char* what;
    std::vector<MENU_FONT> fonts;
    bool qualifies;
  };
  const std::vector<MENU_FONT> good = {
      {0, "Sample", 2000}, {1, "Sample Bold", 2001}, {2, "Sample Italic", -1}, {3, "Sample BI", 2003}};
  std::vector<MENU_FONT> twoPlain = good, underline = good, noName = good, noPlain = good;
  twoPlain[1].style = 0;
  underline[3].style = 4;
  noName[2].menuName.clear();
  noPlain.erase(noPlain.begin());
  for (const CASE& k : {CASE{"good", good, true}, CASE{"two plain", twoPlain, false},
                        CASE{"style 4", underline, false}, CASE{"no menu name", noName, false},
                        CASE{"no plain", noPlain, false}}) {
    SCOPED_TRACE(k.what);
    SUITCASE s;
    AddFamily(s.file, 1000, {0, 1, 2, 3});
    EXPECT_EQ(MakeStyleFamiliesFromMenuNames(&s.file, k.fonts), k.qualifies);
    const std::map<int, WRITTEN> fonds = WriteAndRead(s.file);
    if (!k.qualifies) {
      ASSERT_EQ(fonds.size(), 1u);
      EXPECT_EQ(fonds.at(1000).name, "Sample");
      continue;
    }
    ASSERT_EQ(fonds.size(), 4u);
    EXPECT_EQ(fonds.at(2000).name, "Sample");
    EXPECT_EQ(fonds.at(2001).name, "Sample Bold");
    // The italic font has no id of its own: the next after the greatest.
    EXPECT_EQ(fonds.at(2004).name, "Sample Italic");
    EXPECT_EQ(fonds.at(2003).name, "Sample BI");
    EXPECT_EQ(fonds.at(2000).fond.famID, 2000);
    EXPECT_EQ(fondtest::StyleName(fonds.at(2001).fond, 2), "Sample-BoldItalic");
  }
}
