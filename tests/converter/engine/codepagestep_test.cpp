// The code-page step: names, unique identifier, style names and selection
// flags, the encodings a code page gives (against fontTools' agl), the
// standard-encoding number, and a Type 1 program re-encoded.
#include "converter/engine/codepagestep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/readers.h"
#include "converter/formats/codepages.h"
#include "converter/formats/t1program.h"
#include "model/encoding.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

using namespace cvt;
using enginetest::LoadAll;
using enginetest::SETTINGS_KEEP;

namespace {

// A constant clock makes the time inside the generated identifier predictable.
std::time_t FixedClock() { return 1700000000; }

// Formats the fixed time in local time, so the expected text depends on the machine's time zone
// just as the step's own local time does. In the C locale "%x %X" takes 17 characters, well within
// the buffer.
std::string Fixed(const char* fmt) {
  const std::time_t t = FixedClock();
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[64];
  strftime(b, sizeof b, fmt, &tm);  // the tests run in the C locale
  return b;
}

// The three items a step works from. The step is given their addresses, so an ITEMS object has to
// outlive the CODEPAGE_STEP built on it.
struct ITEMS {
  SOURCE_FONT_ITEM source;
  DEST_FONT_ITEM dest;
  DEST_FONT_ITEM group;
  ITEMS(int32 srcKind, int32 destKind, int32 srcChoice, int32 groupChoice) {
    source.kind = srcKind;
    source.codepageChoice = srcChoice;
    dest.kind = destKind;
    // The group kind follows the destination: a suitcase for Mac kinds, a PC family for the
    // others.
    group.kind = IsMacKind(destKind) ? kItemSuitcaseGroup : kItemPCFamilyGroup;
    group.codepageChoice = groupChoice;
    // The three names differ so that a test can tell from the resulting menu name which item and
    // which field it was taken from.
    dest.names[kNameFamily] = "Dest Family";
    dest.names[kNameFull] = "Dest Full";
    group.names[kNameMenu] = "Group Menu";
    // Wider than 16 bits on purpose of the check: the font must end up with the low half, 0x2345.
    group.fondId = 0x12345;
  }
};

// Three glyphs are enough: A and B for codes that are present, eacute for one outside ASCII, and
// no C, which the presence test expects to be absent.
std::unique_ptr<FONT> SmallFont() {
  auto font = std::make_unique<FONT>();
  for (const char* n : {"A", "B", "eacute"}) font->AddNewGlyph(n);
  font->GenerateUnicodes(false);
  return font;
}

TEST(CodepageStep, StyleNamesAndSelectionFlags) {
  struct Case { int16 style; const char* weight; const char* width; const char* name; uint16 sel; };
  // Style bit 1 is bold and bit 2 italic; the flags are 0x20 for bold, 0x01 for italic and 0x40
  // for neither. The flags follow the style number, not the weight's name: weight "Bold" with
  // style 0 still gives 0x40. In the name a given weight stands in for "Bold", so "Medium" with
  // style 3 is "Medium Italic", while "Regular" gives way to it. The widths "Normal" and "Medium"
  // are left out, so style 2 with "Roman" and "Condensed" gives "Condensed Roman Italic".
  const Case cases[] = {
      {3, "Regular", nullptr, "Bold Italic", 0x21},
      {3, "Medium", nullptr, "Medium Italic", 0x21},
      {0, "Regular", nullptr, "", 0x40},
      {1, "Light", "Normal", "Light", 0x20},
      {2, "Roman", "Condensed", "Condensed Roman Italic", 0x01},
      {0, "Bold", "Medium", "Bold", 0x40},
      {1, nullptr, "Expanded", "Expanded Bold", 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    // Starts with all eight low bits set, so a flag that is merely added without clearing the old
    // ones fails the comparison.
    font.ttinfo.os2_fs_selection = 0xFF;
    SetString(&font.info.weight, c.weight);
    SetString(&font.info.width, c.width);
    CODEPAGE_STEP::ApplyStyle(&font, c.style);
    EXPECT_EQ(font.ttinfo.os2_fs_selection, c.sel);
    // The style name may be a null pointer when there is nothing to say, and that counts as empty
    // here.
    EXPECT_STREQ(font.info.style_name ? font.info.style_name.get() : "", c.name);
  }
  // An existing style name stays.
  FONT font;
  SetString(&font.info.style_name, "Kept");
  CODEPAGE_STEP::ApplyStyle(&font, 3);
  EXPECT_STREQ(font.info.style_name.get(), "Kept");
}

TEST(CodepageStep, NamesAndIdentifier) {
  LoadAll();
  SETTINGS_KEEP keep;
  ScopedEngineHooks hooks(CODEPAGE_STEP::Hooks());
  // The replaced clock also serves the second half of the test, after the loop, where the
  // identifier is again compared with Fixed.
  hooks->clock = FixedClock;
  struct Case { int32 destKind; int menuIsFam; const char* menu; };
  // For a PC Type 1 destination MenuIsFam chooses between the destination's family name (1) and
  // full name (0). The PC TrueType and Mac Type 1 cases take the group's menu name.
  const Case cases[] = {{kItemPCType1, 1, "Dest Family"}, {kItemPCType1, 0, "Dest Full"},
                        {kItemPCTrueType, 1, "Group Menu"}, {kItemMacType1, 0, "Group Menu"}};
  for (const Case& c : cases) {
    g_converterSettings.MenuIsFam = c.menuIsFam;
    ITEMS it(kItemPCTrueType, c.destKind, kCodepageByNames, kCodepageByNames);
    std::unique_ptr<FONT> font = SmallFont();
    SetString(&font->info.full_name, "Sample Sans Bold");
    // Set to the other mode beforehand, so the check after the step proves that it was switched.
    font->chartMode = kChartEncoding;
    CODEPAGE_STEP step(0, 0, &it.source, &it.dest, &it.group);
    ASSERT_TRUE(step.ApplyNaming(font.get()));
    EXPECT_STREQ(font->info.menu_name.get(), c.menu);
    EXPECT_EQ(font->info.fond_id, 0x2345);
    // No PostScript name was given, so it is made from the full name with the spaces removed.
    EXPECT_STREQ(font->info.font_name.get(), "SampleSansBold");
    // Four fields joined by semicolons: designer, name, version, time. With no designer and no
    // version set, the first and third fields come from defaults, and the name is the full name.
    EXPECT_EQ(std::string(font->info.tt_u_id.get()),
              "Pelmarond 2 PC;Sample Sans Bold;2.0;" + Fixed("%x %X"));
    EXPECT_EQ(font->info.ms_id, 5);
    // Group choice -2: only the chart mode.
    EXPECT_EQ(font->chartMode, kChartCodepage);
    EXPECT_STREQ(font->encoding->GetName('A'), "A");
  }
  // An existing identifier and designer.
  ITEMS it(kItemPCTrueType, kItemPCTrueType, kCodepageByNames, kCodepageByNames);
  std::unique_ptr<FONT> font = SmallFont();
  SetString(&font->info.designer, "Someone");
  SetString(&font->info.font_name, "Named");
  SetString(&font->info.version, "1.5");
  font->info.ms_id = 2;
  CODEPAGE_STEP step(0, 0, &it.source, &it.dest, &it.group);
  ASSERT_TRUE(step.ApplyNaming(font.get()));
  // With the fields already filled, the font's own designer, PostScript name and version go into
  // the identifier, and the existing ms_id of 2 is not replaced by 5.
  EXPECT_EQ(std::string(font->info.tt_u_id.get()), "Someone;Named;1.5;" + Fixed("%x %X"));
  EXPECT_EQ(font->info.ms_id, 2);
}

TEST(CodepageStep, TwoCodesOfOneValueNameTheLowerOnly) {
  LoadAll();
  CODEPAGE cp;
  cp.count = 256;
  // Zero marks a code without a character, so 0x43, left at zero, gets no name below.
  cp.table.assign(256, 0);
  cp.table[0x41] = 'A';
  // The second code for the same value. Only 0x41 may be named "A"; 0x61 stays without a name, so
  // one glyph name never stands at two codes.
  cp.table[0x61] = 'A';
  // The name follows the value and not the code: 0x42 is the letter B in ASCII but here it has to
  // become "eacute".
  cp.table[0x42] = 0xE9;
  std::unique_ptr<ENCODING> e = EncodingFromCodepage(cp);
  EXPECT_STREQ(e->GetName(0x41), "A");
  EXPECT_EQ(e->GetName(0x61), nullptr);
  EXPECT_STREQ(e->GetName(0x42), "eacute");
  EXPECT_EQ(e->GetName(0x43), nullptr);
}

// The code-page list's index of a name.
int32 Index(const char* name) {
  // A missing name is reported but does not stop the test, which goes on with the negative index.
  // The step treats a negative default as missing, so a later failure may only be a consequence of
  // this one.
  const int32 i = FindCodepage(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

TEST(CodepageStep, Windows1250OnUrwFontGivesAglNames) {
  LoadAll();
  std::unique_ptr<FONT> font = ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  const int32 cp1252 = Index("MS Windows 1252 Latin 1");
  const int32 cp1250 = Index("MS Windows 1250 Central Europe");
  // The source choice is "default", which the step resolves with its first constructor argument;
  // the group names its code page outright, so cp1250 wins over the destination default.
  ITEMS it(kItemPCType1, kItemPCType1, kCodepageDefault, cp1250);
  CODEPAGE_STEP step(cp1252, cp1252, &it.source, &it.dest, &it.group);
  ASSERT_TRUE(step.ApplyNaming(font.get()));
  EXPECT_EQ(font->chartMode, kChartCodepage);
  // Compares addresses: the font points at the one shared table and has no copy of its own.
  EXPECT_EQ(font->codepageTable, SharedCodeTable());
  std::ostringstream names;
  for (int c = 32; c < 256; c++) {
    const char* n = font->encoding->GetName(c);
    // Writes "-" for a code with no name or with a name starting with an underscore, which keeps
    // two fields on every line for the script's split.
    names << c << ' ' << (n && n[0] != '_' ? n : "-") << '\n';
  }
  oracle::TEMPDIR dir;
  const std::string list = dir.File("names.txt");
  ASSERT_TRUE(oracle::WriteFile(list, names.str()));
  // The script decodes each code with Python's own cp1250. A code that Python cannot decode, such
  // as 0x81, must have "-"; for the others the glyph name must lead back to the same character.
  // Characters are compared and not names, so any name the glyph list maps to that character is
  // accepted.
  const char* check =
      "import sys\n"
      "from fontTools import agl\n"
      "bad = 0\n"
      "for line in open(sys.argv[1]):\n"
      "    c, got = line.split()\n"
      "    try: ch = bytes([int(c)]).decode('cp1250')\n"
      "    except UnicodeDecodeError: ch = None\n"
      "    ok = got == '-' if ch is None else agl.toUnicode(got) == ch\n"
      "    if not ok: print(c, got, ch); bad += 1\n"
      "print('bad', bad)\n";
  const auto r = oracle::Python(check, {list});
  EXPECT_EQ(r.status, 0);
  // The status alone is not enough, since the script ends normally even after printing mismatches.
  EXPECT_NE(r.out.find("bad 0"), std::string::npos) << r.out;
  // The glyphs carry their new names: 0x8A (S caron) reaches "Scaron".
  EXPECT_NE(font->GlyphByName("Scaron"), nullptr);
  EXPECT_EQ(font->encodingNumber, 1) << "no predefined encoding: not standard";
}

TEST(CodepageStep, StandardEncodingNumberAndUnicodeGroup) {
  LoadAll();
  const int32 cp1252 = Index("MS Windows 1252 Latin 1");
  const int32 mac = Index("MacOS Roman");
  struct Case { int32 destKind; bool predefined; bool unicodeGroup; int32 def; int32 number; };
  // The last column is the expected encoding number, with -1 standing for "left as it was". A
  // predefined source encoding gives 1 for the PC destination and 4 for the Mac one.
  const Case cases[] = {
      {kItemPCType1, true, false, cp1252, 1},
      {kItemMacType1, true, false, mac, 4},
      {kItemPCType1, false, false, cp1252, -1},   // unchanged
      {kItemPCTrueType, true, true, cp1252, -1},  // Unicode group: never set
  };
  for (const Case& c : cases) {
    std::unique_ptr<FONT> font = SmallFont();
    // A value none of the cases expects to be set, so an untouched number can be told from a
    // written one.
    font->encodingNumber = 7;
    ITEMS it(kItemPCType1, c.destKind, kCodepageDefault, kCodepageDefault);
    it.source.predefinedEncoding = c.predefined;
    it.group.unicode = c.unicodeGroup;
    CODEPAGE_STEP step(c.def, c.def, &it.source, &it.dest, &it.group);
    ASSERT_TRUE(step.ApplyNaming(font.get()));
    EXPECT_EQ(font->encodingNumber, c.number == -1 ? 7 : c.number) << c.destKind;
  }
  // A needed default that is missing.
  std::unique_ptr<FONT> font = SmallFont();
  ITEMS it(kItemPCType1, kItemPCType1, kCodepageDefault, kCodepageDefault);
  // The first argument is the source default. The source choice asks for it, so -1 makes the step
  // fail even though the destination default is there.
  CODEPAGE_STEP none(-1, cp1252, &it.source, &it.dest, &it.group);
  EXPECT_FALSE(none.ApplyNaming(font.get()));
  ITEMS it2(kItemPCType1, kItemPCType1, kCodepageByNames, kCodepageUnicode);
  // The reverse: a source by names with a valid source default leaves the missing destination
  // default as the cause. A Unicode group needs that default too.
  CODEPAGE_STEP noDest(cp1252, -1, &it2.source, &it2.dest, &it2.group);
  EXPECT_FALSE(noDest.ApplyNaming(font.get()));
}

TEST(CodepageStep, Type1ProgramToMacRomanChangesOnlyTheEncoding) {
  LoadAll();
  oracle::TEMPDIR dir;
  const std::string src = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb);
  T1_PROGRAM p;
  ASSERT_EQ(p.Read(src, false), 0);
  const int32 cp1252 = Index("MS Windows 1252 Latin 1");
  const int32 mac = Index("MacOS Roman");
  ITEMS it(kItemPCType1, kItemMacType1, kCodepageDefault, mac);
  CODEPAGE_STEP step(cp1252, mac, &it.source, &it.dest, &it.group);
  ASSERT_TRUE(step.ApplyCodepageType1(&p, true));
  const std::string out = dir.File("mac.pfb");
  ASSERT_EQ(p.WritePFB(out), 0);
  // Disassembles a font and puts one marker in place of its encoding, so that two programs can be
  // compared line by line in everything else.
  auto dis = [](const std::string& path) {
    std::string text = oracle::Run({sysfiles::kT1Disasm, path}).out;
    std::istringstream in(text);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("/Encoding", 0) == 0) {
        // An encoding named on one line, "/Encoding StandardEncoding def", has nothing more to
        // skip. An array, "/Encoding 256 array", opens a block that runs to its "readonly def"
        // line.
        inside = line.find(" def") == std::string::npos;
        lines.push_back("<encoding>");
        continue;
      }
      if (inside) {
        if (line.find("readonly def") != std::string::npos) inside = false;
        continue;
      }
      lines.push_back(line);
    }
    return lines;
  };
  // Private values, charstrings and font names must all come through unchanged; only the marker
  // hides a difference.
  EXPECT_EQ(dis(out), dis(src));
  const char* check =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "f = T1Font(sys.argv[1]); f.parse()\n"
      "e = f.font['Encoding']\n"
      "print(e[0x80], e[0x8E], e[0xA5])\n";
  // A separate parser reads the new encoding at three codes where Mac Roman differs from Windows
  // 1252: 0x80, 0x8E and 0xA5.
  const auto r = oracle::Python(check, {out});
  EXPECT_EQ(r.out, "Adieresis eacute bullet\n");
  // Without the default a -3 choice fails.
  CODEPAGE_STEP none(-1, mac, &it.source, &it.dest, &it.group);
  EXPECT_FALSE(none.ApplyCodepageType1(&p, true));
}

TEST(CodepageStep, CodePresence) {
  LoadAll();
  std::unique_ptr<FONT> font = SmallFont();
  font->SetEncoding(1);
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  // Left uninitialised, so the zeros expected below must have been written by FillCodePresence.
  uint16 table[256];
  CODEPAGE_STEP::FillCodePresence(font.get(), table);
  EXPECT_EQ(table['A'], 1);
  EXPECT_EQ(table['B'], 1);
  EXPECT_EQ(table['C'], 0);
  EXPECT_EQ(table[0], 0);
}

}  // namespace

namespace {

// A Type 1 font grouped by glyph names: its encoding names the glyphs and
// carries no Unicode values, and its glyphs may carry none either. The codes
// a Mac bitmap strike gets are those whose names the font has.
TEST(CodepageStep, CodePresenceOfAnEncodingByGlyphNames) {
  LoadAll();
  std::unique_ptr<FONT> font = ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->encoding);
  ASSERT_STREQ(font->encoding->GetName('A'), "A");
  font->chartMode = kChartCodepage;
  // With every value at -1 a lookup by Unicode finds nothing, which leaves the glyph names as the
  // only way to a glyph.
  for (int32 i = 0; i < font->encoding->unicodes.count; ++i) font->encoding->unicodes.items[i] = -1;
  struct CASE {
    const char* name;
    bool glyphUnicodes;
  } const cases[] = {{"encoding without Unicode values", true}, {"glyphs without them too", false}};
  // Both cases use the same font and their order matters: the second clears the glyphs' Unicode
  // values and nothing puts them back.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.glyphUnicodes)
      for (int32 g = 0; g < font->GlyphCount(); ++g)
        if (GLYPH* gl = font->GetGlyph(g)) gl->ClearUnicodes();
    uint16 table[256];
    CODEPAGE_STEP::FillCodePresence(font.get(), table);
    int present = 0;
    for (int i = 0; i < 256; ++i) {
      const char* n = font->encoding->GetName(i);
      // The expected answer is worked out from names alone: the code has a name, it is not
      // .notdef, and the font has a glyph of that name.
      const bool named = n && std::strcmp(n, ".notdef") != 0 && font->GlyphByName(n);
      EXPECT_EQ(table[i], named ? 1 : 0) << i;
      present += table[i];
    }
    EXPECT_EQ(table['A'], 1);
    EXPECT_EQ(table['a'], 1);
    // Keeps the loop above from passing on an encoding that is nearly empty, where almost every
    // code would agree on 0.
    EXPECT_GT(present, 140);
  }
}

TEST(CodepageStep, PreviewInSourceAndDestinationEncodings) {
  LoadAll();
  const int32 cp1252 = Index("MS Windows 1252 Latin 1");
  const int32 mac = Index("MacOS Roman");
  std::unique_ptr<FONT> font = ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  ITEMS it(kItemPCType1, kItemMacType1, kCodepageDefault, mac);
  CODEPAGE_STEP step(cp1252, mac, &it.source, &it.dest, &it.group);
  // The source's encoding only.
  ASSERT_TRUE(step.PreviewCodepages(font.get(), cp1252, mac, false));
  EXPECT_STREQ(font->encoding->GetName(0xE9), "eacute");
  EXPECT_EQ(font->codepageTable, SharedCodeTable());
  EXPECT_EQ(SharedCodeTable()[0xE9], 0xE9);
  // Then the destination's: Mac Roman code 0x8E is e acute.
  ASSERT_TRUE(step.PreviewCodepages(font.get(), cp1252, mac, true));
  EXPECT_STREQ(font->encoding->GetName(0x8E), "eacute");
  // The shared table has been refilled: entry 0x8E now holds the Unicode value 0xE9. Whoever keeps
  // a pointer to the table sees the latest preview.
  EXPECT_EQ(SharedCodeTable()[0x8E], 0xE9);
  // A destination by glyph names: the encoding is kept and charted, each
  // code showing the glyph of its name.
  ASSERT_TRUE(step.PreviewCodepages(font.get(), cp1252, kCodepageByNames, true));
  EXPECT_EQ(font->chartMode, kChartEncoding);
  EXPECT_STREQ(font->encoding->GetName(0x8E), "eacute");
  EXPECT_EQ(font->GetGlyph(CODEPAGE_STEP::GlyphOfCode(font.get(), 0x8E, nullptr)), font->GlyphByName("eacute"));
  // Names are left alone.
  EXPECT_EQ(font->info.tt_u_id, nullptr);
  CODEPAGE_STEP none(-1, -1, &it.source, &it.dest, &it.group);
  // The choice passed in is "default" and the step was built without one. The calls above passed
  // real indices for the source.
  EXPECT_FALSE(none.PreviewCodepages(font.get(), kCodepageDefault, mac, true));
}

}  // namespace
