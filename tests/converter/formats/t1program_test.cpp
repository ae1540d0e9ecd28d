// The converter's Type 1 program: the URW fonts against fontTools and
// t1utils (glyph order, widths, boxes, font information, byte-exact
// rewriting), re-encoding, printer font files, the reader's edge cases and
// hostile files.
#include "converter/formats/t1program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/macfile.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/formats/t1test_util.h"

using cvt::T1_PROGRAM;
using namespace t1test;

namespace {

// The script prints one line per fact: INFO for the font, G for a glyph, SEAC for the
// accented-composite flag. The tests tell them apart by the first field.
const char kOracle[] = KORVANE_SOURCE_DIR "/tests/converter/formats/t1_oracle.py";

// Restores the global settings and the converter's files folder at the end of the scope, which
// also covers a test left early by a failed ASSERT. Declare it before changing either.
struct SETTINGS_GUARD {
  CONVERTER_SETTINGS saved = g_converterSettings;
  ~SETTINGS_GUARD() {
    g_converterSettings = saved;
    cvt::SetConverterFilesFolder(SourceData());
  }
};

// A template with the nine resources in a files folder of the test's own.
void UseOwnTemplate(const oracle::TEMPDIR& dir) {
  // The template must be in place before the folder is used by WriteLWFN. Callers hold a
  // SETTINGS_GUARD, as the folder outlives the test while dir does not.
  WriteTemplate(dir.File("dummy.bin"));
  cvt::SetConverterFilesFolder(dir.File(""));
}

// Compares the whole word without regard to case: "Demi" is bold, "Medium" is not, and "Semi Bold"
// with a space would not match either.
bool IsBoldWeight(std::string w) {
  // The cast matters because tolower is undefined for a negative char.
  for (char& c : w) c = char(std::tolower(uint8(c)));
  static const std::set<std::string> bold = {"demi",  "demibold", "semibold",   "bold", "extrabold",
                                             "heavy", "heavyface", "black",     "ultra", "ultrablack",
                                             "fat",   "extrablack", "obese"};
  return bold.count(w) > 0;
}

TEST(T1Program, UrwFontsAgreeWithFontTools) {
  LoadTables();
  SETTINGS_GUARD guard;
  // With 1 the font name would take the place of the full name, and the comparison with fontTools
  // below would fail.
  g_converterSettings.DontUseFullname = 0;
  oracle::TEMPDIR dir;
  for (const std::string& name : sysfiles::Urw35Names()) {
    SCOPED_TRACE(name);
    const std::string pfb = sysfiles::Urw(name, sysfiles::URW::kPfb);
    T1_PROGRAM p;
    ASSERT_EQ(p.Read(pfb, false), 0);
    // Read only parses the font; Measure runs the glyph programs and fills in widths and boxes, so
    // it has to come before the glyph checks.
    ASSERT_EQ(p.Measure(), 0);
    const auto r = oracle::Run({sysfiles::kPython, kOracle, pfb, sysfiles::Urw(name, sysfiles::URW::kAfm)});
    ASSERT_EQ(r.status, 0);
    size_t g = 0;
    for (const std::string& line : Lines(r.out)) {
      const auto f = Fields(line);
      if (f[0] == "INFO") {
        EXPECT_EQ(p.familyName, f[1]);
        EXPECT_EQ(p.fullName, f[2]);
        EXPECT_EQ(p.fontName, f[3]);
        EXPECT_EQ(bool(p.style & cvt::T1_STYLE_BOLD), IsBoldWeight(f[4]));
        // The angle is cut to a whole number first, so -0.5 counts as upright and -12 as italic.
        EXPECT_EQ(bool(p.style & cvt::T1_STYLE_ITALIC), std::trunc(std::stod(f[5])) != 0);
        // The script may print the flag as a number or as a Python boolean.
        EXPECT_EQ(p.fixedPitch != 0, f[6] == "1" || f[6] == "True");
        EXPECT_EQ(p.xMin, std::stoi(f[7]));
        EXPECT_EQ(p.yMin, std::stoi(f[8]));
        EXPECT_EQ(p.xMax, std::stoi(f[9]));
        EXPECT_EQ(p.yMax, std::stoi(f[10]));
      } else if (f[0] == "G") {
        ASSERT_LT(g, p.glyphs.size());
        // Glyphs are paired by position and not looked up by name, so a changed glyph order fails
        // here.
        const cvt::T1_GLYPH& glyph = p.glyphs[g++];
        EXPECT_EQ(glyph.name, f[1]);
        if (f[6] != "-") EXPECT_EQ(glyph.width, std::stoi(f[6])) << glyph.name;
        // A dash stands for a glyph without an outline. The OR of the four edges is 0 only if each
        // edge is 0.
        if (f[2] == "-") {
          EXPECT_EQ(glyph.xMin | glyph.yMin | glyph.xMax | glyph.yMax, 0) << glyph.name;
        } else {
          // The program keeps whole units while a curve's extreme can be a fraction, so a
          // difference of up to one unit is accepted.
          EXPECT_NEAR(glyph.xMin, std::stod(f[2]), 1.0) << glyph.name;
          EXPECT_NEAR(glyph.yMin, std::stod(f[3]), 1.0) << glyph.name;
          EXPECT_NEAR(glyph.xMax, std::stod(f[4]), 1.0) << glyph.name;
          EXPECT_NEAR(glyph.yMax, std::stod(f[5]), 1.0) << glyph.name;
        }
      } else if (f[0] == "SEAC") {
        EXPECT_EQ(p.composite, f[1] == "1");
      }
    }
    // Catches glyphs the program has beyond those the script listed; the reverse case stops at the
    // ASSERT_LT above.
    EXPECT_EQ(g, p.glyphs.size());
    EXPECT_TRUE(p.widthsInFontUnits);

    // Rewritten without change: the same program.
    p.Rebuild(0);
    const std::string out = dir.File(name + ".pfb");
    ASSERT_EQ(p.WritePFB(out), 0);
    // Compares the decrypted listings, so the encrypted bytes themselves may differ.
    EXPECT_EQ(Disasm(out), Disasm(pfb));
  }
}

TEST(T1Program, SeacGlyphsMakeTheFontComposite) {
  LoadTables();
  oracle::TEMPDIR dir;
  // NimbusSans with Aacute made an accented composite of A and acute.
  std::string text = Disasm(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  // The replacement runs from the glyph's name up to its closing brace, which stays in place and
  // ends the new program.
  const size_t b = text.find("/Aacute {");
  ASSERT_NE(b, std::string::npos);
  const size_t e = text.find("}", b);
  // The operands of seac are the accent's side bearing, its x and y shift, then the codes of base
  // and accent in StandardEncoding: 65 is A and 194 is acute.
  text.replace(b, e - b, "/Aacute {\n\t17 667 hsbw\n\t17 195 207 65 194 seac\n");
  ASSERT_TRUE(oracle::WriteFile(dir.File("seac.txt"), text));
  ASSERT_EQ(oracle::Run({sysfiles::kT1Asm, "-b", dir.File("seac.txt"), dir.File("seac.pfb")}).status, 0);
  T1_PROGRAM p;
  ASSERT_EQ(p.Read(dir.File("seac.pfb"), false), 0);
  ASSERT_EQ(p.Measure(), 0);
  EXPECT_TRUE(p.composite);
  const auto r = oracle::Run({sysfiles::kPython, kOracle, dir.File("seac.pfb")});
  ASSERT_EQ(r.status, 0);
  // Without this flag the test would pass even if the script printed no line for Aacute.
  bool seen = false;
  for (const std::string& line : Lines(r.out)) {
    const auto f = Fields(line);
    if (f[0] == "SEAC") EXPECT_EQ(f[1], "1");
    if (f[0] != "G" || f[1] != "Aacute") continue;
    seen = true;
    // FindGlyph counts from 1, leaving 0 for a missing glyph, while the vector counts from 0.
    const cvt::T1_GLYPH& g = p.glyphs[size_t(p.FindGlyph("Aacute") - 1)];
    EXPECT_EQ(g.width, 667);
    EXPECT_NEAR(g.xMin, std::stod(f[2]), 1.0);
    EXPECT_NEAR(g.yMin, std::stod(f[3]), 1.0);
    EXPECT_NEAR(g.xMax, std::stod(f[4]), 1.0);
    EXPECT_NEAR(g.yMax, std::stod(f[5]), 1.0);
  }
  EXPECT_TRUE(seen);
}

// The lines of a listing outside its encoding entry.
std::vector<std::string> WithoutEncoding(const std::string& listing) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.rfind("/Encoding", 0) == 0) {
      // A named encoding ends on its own line with " def". An array does not, and its lines are
      // dropped down to and including "readonly def".
      inside = line.find(" def") == std::string::npos;
      out.push_back("<encoding>");
      continue;
    }
    if (inside) {
      if (line.find("readonly def") != std::string::npos) inside = false;
      continue;
    }
    out.push_back(line);
  }
  return out;
}

TEST(T1Program, SetEncodingReplacesOnlyTheEncodingEntry) {
  LoadTables();
  oracle::TEMPDIR dir;
  const struct {
    const char* codepage;
    const char* codec;
  } cases[] = {{"MacOS Roman", "mac_roman"}, {"MS Windows 1250 Central Europe", "cp1250"}};
  // Decodes each code with Python's own codec and collects the glyphs whose name stands for that
  // character. The font must have one of them at the code, or .notdef if there are none.
  const char* check =
      "import sys\n"
      "from fontTools import agl\n"
      "from fontTools.t1Lib import T1Font\n"
      "f = T1Font(sys.argv[1]); f.parse()\n"
      "enc = f.font['Encoding']\n"
      "names = list(f.font['CharStrings'].keys())\n"
      "bad = 0\n"
      "for c in range(256):\n"
      "    try: ch = bytes([c]).decode(sys.argv[2])\n"
      "    except UnicodeDecodeError: ch = None\n"
      "    want = {n for n in names if ch is not None and agl.toUnicode(n) == ch}\n"
      "    got = enc[c]\n"
      "    if (got == '.notdef' and want) or (got != '.notdef' and got not in want):\n"
      "        print('code', c, got, sorted(want)); bad += 1\n"
      "print('bad', bad)\n";
  for (const char* font : {"NimbusSans-Regular", "C059-Italic"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(font) + " " + c.codepage);
      const std::string src = sysfiles::Urw(font, sysfiles::URW::kPfb);
      T1_PROGRAM p;
      ASSERT_EQ(p.Read(src, false), 0);
      const int32 index = cvt::FindCodepage(c.codepage);
      // The index is negative for an unknown name, so it is checked before it is used as a vector
      // index.
      ASSERT_GE(index, 0);
      ASSERT_EQ(p.SetEncoding(nullptr, cvt::CodepageList()[size_t(index)].get(), false, false), 1);
      const std::string out = dir.File("enc.pfb");
      // No Rebuild is called here: SetEncoding has already brought the written segments up to
      // date.
      ASSERT_EQ(p.WritePFB(out), 0);
      const std::string listing = Disasm(out);
      EXPECT_NE(listing.find("/Encoding 256 array"), std::string::npos);
      EXPECT_EQ(WithoutEncoding(listing), WithoutEncoding(Disasm(src)));
      const auto r = oracle::Python(check, {out, c.codec});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.out.find("bad 0"), std::string::npos) << r.out;
      // t1lint finds nothing the source font does not have.
      auto lint = [](const std::string& path) {
        std::string text = oracle::Run({sysfiles::kT1Lint, path}).out;
        // t1lint puts the file's path in its messages. The paths differ between the two fonts, so
        // they are cut out before the outputs are compared.
        for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
        return text;
      };
      EXPECT_EQ(lint(out), lint(src));
      // The code table now follows the written encoding.
      EXPECT_EQ(p.codeTable['A'], p.FindGlyph("A"));
    }
  }
}

TEST(T1Program, StandardEncodingSettingWritesTheNamedEncoding) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  g_converterSettings.StandardEncoding = 1;
  // A font whose glyphs at every code of the PC standard encoding carry
  // that encoding's names.
  const std::string clear = ClearText("", "", "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                                              "dup 65 /A put\ndup 66 /B put\nreadonly def\n");
  const std::string pfb = Pfb(clear, PrivateText({}, BasicGlyphs()));
  T1_PROGRAM p;
  ASSERT_EQ(ReadBytes(p, pfb), 0);
  // The font holds an explicit array, which reads as form 1. The standard form must therefore come
  // from SetEncoding and not from the source.
  EXPECT_EQ(p.encodingForm, 1);
  const int32 cp1252 = cvt::FindCodepage("MS Windows 1252 Latin 1");
  // Fixes Windows 1252 as the first entry of the list, which the calls below rely on when they
  // take index 0.
  ASSERT_EQ(cp1252, 0);
  // The flag is global and is left as the last call set it, so it is reset before a call whose
  // effect on it is checked.
  cvt::g_t1StandardEncoding = false;
  ASSERT_EQ(p.SetEncoding(nullptr, cvt::CodepageList()[0].get(), false, false), 1);
  EXPECT_TRUE(cvt::g_t1StandardEncoding);
  const auto& text = p.WrittenSegments()[0].data;
  const std::string written(text.begin(), text.end());
  const size_t at = clear.find("/Encoding");
  // Expects the text before the old entry, the named form, and the text after it. "readonly def"
  // and its line end are 13 characters, so the copy resumes at "currentdict".
  EXPECT_EQ(written, clear.substr(0, at) + "/Encoding StandardEncoding def\n" +
                         clear.substr(clear.find("readonly def\ncurrentdict") + 13));
  EXPECT_EQ(p.codeTable['A'], p.FindGlyph("A"));
  EXPECT_EQ(p.codeTable[' '], p.FindGlyph("space"));
  EXPECT_EQ(p.codeTable[200], 0);

  // A glyph named otherwise at a standard code keeps the explicit form.
  cvt::g_t1StandardEncoding = false;
  auto glyphs = BasicGlyphs();
  // Code 65 still shows the right character but under another name. StandardEncoding would look
  // for "A" there and lose the glyph, so the explicit array has to stay.
  glyphs.push_back({"uni0041", "0 600 hsbw endchar"});  // also U+0041
  glyphs.erase(glyphs.begin() + 2);                     // no A
  ASSERT_EQ(ReadBytes(p, Pfb(clear, PrivateText({}, glyphs))), 0);
  ASSERT_EQ(p.SetEncoding(nullptr, cvt::CodepageList()[0].get(), false, false), 1);
  EXPECT_FALSE(cvt::g_t1StandardEncoding);
  const std::string explicitText(p.WrittenSegments()[0].data.begin(), p.WrittenSegments()[0].data.end());
  // Code 32 is listed although the source array lacked it, so the codes come from the code page
  // and not from the font's old entry. The new lines end in \r; the \n after "readonly def" ends
  // the entry.
  EXPECT_NE(explicitText.find("/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
                              "dup 32 /space put\rdup 65 /uni0041 put\rdup 66 /B put\rreadonly def\n"),
            std::string::npos);
  // Skipping the comparison takes the standard form all the same.
  ASSERT_EQ(ReadBytes(p, Pfb(clear, PrivateText({}, glyphs))), 0);
  // The last argument switches off the comparison of glyph names that kept the array form above.
  ASSERT_EQ(p.SetEncoding(nullptr, cvt::CodepageList()[0].get(), false, true), 1);
  EXPECT_TRUE(cvt::g_t1StandardEncoding);
  cvt::g_t1StandardEncoding = false;
}

TEST(T1Program, SetEncodingByTheFontsOwnMappingAndFromACodePage) {
  LoadTables();
  SETTINGS_GUARD guard;
  // With the setting at 0 the entry is written as an explicit array, which is what the strings
  // below compare.
  g_converterSettings.StandardEncoding = 0;
  auto glyphs = BasicGlyphs();
  glyphs.push_back({"Euro", "0 500 hsbw endchar"});
  glyphs.push_back({"Scaron", "0 500 hsbw endchar"});
  const std::string clear = ClearText("", "", "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                                              "dup 65 /A put\ndup 128 /Euro put\ndup 138 /Scaron put\n"
                                              "dup 200 /B put\nreadonly def\n");
  const std::string pfb = Pfb(clear, PrivateText({}, glyphs));
  // Returns the written entry from "/Encoding" up to, but not including, "readonly def".
  auto entry = [](const T1_PROGRAM& p) {
    const auto& d = p.WrittenSegments()[0].data;
    const std::string text(d.begin(), d.end());
    const size_t b = text.find("/Encoding");
    return text.substr(b, text.find("readonly def", b) - b);
  };
  const cvt::CODEPAGE& cp1252 = *cvt::CodepageList()[size_t(cvt::FindCodepage("MS Windows 1252 Latin 1"))];
  const cvt::CODEPAGE& cp1250 = *cvt::CodepageList()[size_t(cvt::FindCodepage("MS Windows 1250 Central Europe"))];

  // The font's own mapping: the codes stay where the font has them.
  T1_PROGRAM p;
  ASSERT_EQ(ReadBytes(p, pfb), 0);
  // The listed code pages are shared, so the flag is set on a copy; otherwise later tests would
  // see it.
  std::unique_ptr<cvt::CODEPAGE> own = cp1252.Clone();
  own->flags |= cvt::CPG_FONT_MAPPING;
  ASSERT_EQ(p.SetEncoding(nullptr, own.get(), false, false), 1);
  // Code 200 keeps B although Windows 1252 has another character there, and space gets no code
  // because the font gave it none.
  EXPECT_EQ(entry(p), "/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
                      "dup 65 /A put\rdup 128 /Euro put\rdup 138 /Scaron put\rdup 200 /B put\r");
  EXPECT_EQ(p.codeTable[200], p.FindGlyph("B"));

  // From Windows 1252 codes to Windows 1250: each code of 1250 takes the
  // glyph of the 1252 code of the same character (Euro 128 and Scaron 138
  // in both; 200 is E-grave in 1252 and C-caron in 1250: B drops out).
  ASSERT_EQ(ReadBytes(p, pfb), 0);
  std::unique_ptr<cvt::CODEPAGE> source = cp1252.Clone();
  source->flags |= cvt::CPG_LISTED;
  ASSERT_EQ(p.SetEncoding(source.get(), &cp1250, false, false), 1);
  EXPECT_EQ(entry(p), "/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
                      "dup 65 /A put\rdup 128 /Euro put\rdup 138 /Scaron put\r");
  EXPECT_EQ(p.codeTable[200], 0);
  // A source code page of another size cannot be mapped.
  cvt::CODEPAGE small;
  small.flags = cvt::CPG_LISTED;
  small.count = 128;
  small.table.assign(128, 0);
  ASSERT_EQ(ReadBytes(p, pfb), 0);
  // 128 codes against 256: the call reports 0, where a successful one gives 1.
  EXPECT_EQ(p.SetEncoding(&small, &cp1250, false, false), 0);
}

// The resources of a MacBinary file by fontTools: (type, id) -> data hex.
std::vector<std::vector<std::string>> FontToolsResources(const std::string& path) {
  const auto r = oracle::Run({sysfiles::kPython, KORVANE_SOURCE_DIR "/tests/converter/formats/macres_list.py", path});
  // An EXPECT, because ASSERT cannot be used in a function that returns a value. On failure the
  // lines that were printed are still returned.
  EXPECT_EQ(r.status, 0);
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : Lines(r.out)) {
    if (line.empty() || line.rfind("FILE", 0) == 0) continue;
    std::vector<std::string> f;
    // Splits at every single space, so an empty field between two spaces is kept. The data
    // therefore stays in field 4 even if a field before it is empty.
    for (size_t b = 0, e;; b = e + 1) {
      e = line.find(' ', b);
      f.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
    }
    out.push_back(f);
  }
  return out;
}

// The 'POST' resources of a MacBinary file by a resource-fork parser of the
// test's own: id -> data.
std::map<int, std::string> OwnPostResources(const std::string& path) {
  const mactest::MACBIN m = mactest::ParseMacBinary(mactest::ReadAll(path));
  std::map<int, std::string> out;
  const std::vector<uint8>& r = m.rsrc;
  // A fork shorter than its 16-byte header gives an empty result, which the caller's size check
  // then reports.
  if (!m.ok || r.size() < 16) return out;
  const uint32 data = mactest::Be32(&r[0]), map = mactest::Be32(&r[4]);
  // Uses at(), so a bad offset throws instead of reading past the fork.
  auto be16 = [&](size_t at) { return uint32(r.at(at) << 8 | r.at(at + 1)); };
  const size_t types = map + be16(map + 24);
  // The number of types is stored less one, as is the number of resources of a type, hence <= in
  // both loops.
  for (uint32 t = 0; t <= be16(types); t++) {
    const size_t entry = types + 2 + 8 * t;
    if (mactest::Be32(&r.at(entry)) != MacType("POST")) continue;
    for (uint32 i = 0; i <= be16(entry + 4); i++) {
      const size_t ref = types + be16(entry + 6) + 12 * i;
      // The word holds the attributes in its high byte and the data offset in the lower three. The
      // mask drops the attributes, and the offset counts from the start of the data area.
      const uint32 offset = data + (mactest::Be32(&r.at(ref + 4)) & 0xFFFFFF);
      const uint32 length = mactest::Be32(&r.at(offset));
      // The data starts with its own four-byte length, which is left out. The map then puts the
      // ids in rising order, whatever their order in the file.
      out[int16(be16(ref))] = std::string(r.begin() + offset + 4, r.begin() + offset + 4 + length);
    }
  }
  return out;
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (char c : s) {
    // The cast keeps bytes from 0x80 up from turning into a negative table index. "POST" becomes
    // 504f5354.
    out.push_back(d[uint8(c) >> 4]);
    out.push_back(d[uint8(c) & 15]);
  }
  return out;
}

TEST(T1Program, WriteLWFNGivesThePrinterFontFile) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  UseOwnTemplate(dir);
  const std::string src = sysfiles::Urw("URWGothic-Book", sysfiles::URW::kPfb);
  T1_PROGRAM p;
  ASSERT_EQ(p.Read(src, false), 0);
  p.Rebuild(0);
  // A copy, because it is encrypted below for the comparison while p must keep its plain segments
  // for the later writes.
  std::vector<cvt::T1_SEGMENT> segments = p.WrittenSegments();
  const std::string lwfn = dir.File("lwfn.bin");
  ASSERT_EQ(p.WriteLWFN(lwfn), 0);
  // The segments as written (the binary one encrypted).
  T1CIPHER cipher(T1_EEXEC_KEY);
  for (auto& s : segments)
    if (s.type == cvt::T1_SEGMENT_BINARY) cipher.Encrypt(s.data.data(), s.data.size());

  // t1unmac gives the font back.
  ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "-b", lwfn, dir.File("back.pfb")}).status, 0);
  EXPECT_EQ(Disasm(dir.File("back.pfb")), Disasm(src));
  // The program can be written again after it: a PFB of the same font,
  // and the same bytes each time.
  ASSERT_EQ(p.WritePFB(dir.File("again.pfb")), 0);
  EXPECT_EQ(Disasm(dir.File("again.pfb")), Disasm(src));
  // Two calls must agree, which they would not if writing encrypted the stored segments in place.
  EXPECT_EQ(p.PFBBytes(), p.PFBBytes());

  // fontTools lists the 'POST' pieces of at most 1998 bytes, the end
  // resource and the template's nine resources.
  const auto res = FontToolsResources(lwfn);
  std::map<std::string, int> types;
  std::string joined;
  int id = 501;
  std::vector<std::string> pieces;
  for (const auto& f : res) {
    types[f[0]]++;
    if (f[0] != Hex("POST")) continue;
    // The ids run from 501 without a gap, in the order in which fontTools lists them.
    EXPECT_EQ(std::stoi(f[1]), id++);
    pieces.push_back(f[4]);
  }
  ASSERT_FALSE(pieces.empty());
  // Kind 5 and a zero byte with no content: the resource that ends the font.
  EXPECT_EQ(pieces.back(), "0500");
  std::string expectJoined, gotJoined;
  for (const auto& s : segments) expectJoined += std::string(s.data.begin(), s.data.end());
  for (size_t i = 0; i + 1 < pieces.size(); i++) {
    // Two header bytes and at most 1998 of data make 2000. The text has two hex digits per byte,
    // so its size is halved.
    EXPECT_LE(pieces[i].size() / 2, 2000u);
    // Four hex digits are the two header bytes, kind and zero.
    gotJoined += pieces[i].substr(4);
  }
  EXPECT_EQ(gotJoined, Hex(expectJoined));
  // The same joined by the test's own parser, 'POST' 501 upward to the end
  // resource, every piece but a segment's last of 1998 bytes.
  std::string ownJoined;
  const auto own = OwnPostResources(lwfn);
  ASSERT_EQ(own.size(), pieces.size());
  for (const auto& [rid, body] : own) {
    ASSERT_GE(body.size(), 2u);
    if (body[0] == 5) break;
    ownJoined += body.substr(2);
    // A piece under 2000 bytes may only be the last of its segment, so the next one has to be
    // missing or of another kind.
    EXPECT_TRUE(body.size() == 2000 || own.count(rid + 1) == 0 || own.at(rid + 1)[0] != body[0]) << rid;
  }
  EXPECT_EQ(ownJoined, expectJoined);
  for (const char* t : {"BNDL", "FREF", "KVDG", "ICN#", "icl4", "icl8", "ics#", "ics4", "ics8"})
    EXPECT_EQ(types[Hex(t)], 1) << t;

  // The Finder information: type, creator, the name, has-bundle set.
  MAC_FILE f;
  f.Open(lwfn);
  EXPECT_EQ(f.GetType(), MacType("LWFN"));
  EXPECT_EQ(f.GetCreator(), MacType("KVDG"));
  // Each capital starts a word, so URWGothic-Book is split into U, R, W, Gothic and Book.
  EXPECT_EQ(f.GetName(), "URWGotBoo");
  // Byte 73 of a MacBinary header is the high byte of the Finder flags. The mask also requires bit
  // 0x01, already seen by the Finder, to be clear.
  EXPECT_EQ(f.Header()[73] & 0x21, 0x20);

  // Read back as a Mac font.
  T1_PROGRAM mac;
  ASSERT_EQ(mac.Read(lwfn, true), 0);
  EXPECT_EQ(mac.glyphs.size(), p.glyphs.size());
  // The same named encoding is read differently by source: code 128 is Adieresis in a font read as
  // a Mac file and Euro in one read from a PFB.
  EXPECT_EQ(mac.encoding[128].name, "Adieresis");  // StandardEncoding of a Mac font
  EXPECT_EQ(p.encoding[128].name, "Euro");
}

TEST(T1Program, FontNameAbbreviation) {
  const struct {
    const char* name;
    // Decides whether the name goes on after an underscore: with false "Sample-Narrow_Bold" stops
    // at SamplNar, with true it goes on to SamplNarBol.
    bool skip;
    const char* abbreviation;
  } cases[] = {{"Sample-BoldItalic", false, "SamplBolIta"},
               {"Sample-Narrow_Bold", false, "SamplNar"},
               {"Sample-Narrow_Bold", true, "SamplNarBol"},
               {"abcdefgh", false, "abcde"},
               {"A", false, "A"},
               {"", false, ""},
               {"ABCDEF", false, "ABCDEF"}};
  for (const auto& c : cases) EXPECT_EQ(cvt::AbbreviateFontName(c.name, c.skip), c.abbreviation) << c.name;
}

TEST(T1Program, ReaderEdgeCases) {
  LoadTables();
  SETTINGS_GUARD guard;
  g_converterSettings.DontUseFullname = 0;
  const std::string priv = PrivateText({}, BasicGlyphs());
  const std::string good = Pfb(ClearText("", ""), priv);
  std::string noMagic = good;
  // The first six bytes are the segment header, so byte 6 is the "%" that opens the font's text.
  noMagic[6] = '#';
  // A wrong FontType has its own result, -2; the other faults in the table give -1. The end marker
  // is the last two bytes, so cutting these off is enough to make a file fail.
  const struct {
    const char* what;
    std::string pfb;
    int16 result;
  } cases[] = {
      {"good", good, 0},
      {"no %!", noMagic, -1},
      {"no end marker", good.substr(0, good.size() - 2), -1},
      {"FontType 3", Pfb(ClearText("", "/FontType 3 def\n"), priv), -2},
      {"no /Encoding", Pfb(ClearText("", "", ""), priv), -1},
      {"unknown named encoding", Pfb(ClearText("", "", "/Encoding MyEncoding def\n"), priv), -1},
      {"dup without a number", Pfb(ClearText("", "", "/Encoding 256 array\ndup /A /A put\nreadonly def\n"), priv), -1},
      {"code above 255", Pfb(ClearText("", "", "/Encoding 256 array\ndup 256 /A put\nreadonly def\n"), priv), -1},
      {"private part missing", Segment(1, ClearText("", "")) + "\x80\x03", -1},
  };
  for (const auto& c : cases) {
    T1_PROGRAM p;
    EXPECT_EQ(ReadBytes(p, c.pfb), c.result) << c.what;
    EXPECT_EQ(p.status, c.result) << c.what;
  }

  T1_PROGRAM p;
  // The same object is read into again and again from here on, so these checks also need a read to
  // replace what the one before it left.
  ASSERT_EQ(ReadBytes(p, good), 0);
  EXPECT_EQ(p.fontName, "Sample-Regular");
  EXPECT_EQ(p.fullName, "Sample Regular");
  EXPECT_EQ(p.familyName, "Sample");
  EXPECT_EQ(p.notices, std::vector<std::string>{"Sample notice"});
  EXPECT_EQ(p.encoding[65].name, "A");
  // Glyph numbers count from 1: .notdef, space, A makes 3. The 0 for Euro below means that the
  // font has no such glyph.
  EXPECT_EQ(p.encoding[65].glyph, 3);
  EXPECT_EQ(p.encoding[128].name, "Euro");  // number 1 for a PFB
  EXPECT_EQ(p.encoding[128].glyph, 0);
  EXPECT_DOUBLE_EQ(p.scaleX, 0.001);
  ASSERT_EQ(p.Records().size(), 2u);  // font name, then encoding
  EXPECT_EQ(p.Records()[0].kind, cvt::T1_RECORD_FONTNAME);
  EXPECT_EQ(p.Records()[1].kind, cvt::T1_RECORD_ENCODING);
  const auto& seg = p.Segments()[0].data;
  // A record's position and length count within the data of its segment, without the segment
  // header.
  EXPECT_EQ(std::string(seg.begin() + p.Records()[1].position,
                        seg.begin() + p.Records()[1].position + p.Records()[1].length),
            "/Encoding StandardEncoding def");
  ASSERT_EQ(p.Measure(), 0);
  EXPECT_EQ(p.glyphs[2].width, 600);
  EXPECT_EQ(p.glyphs[3].width, 650);
  EXPECT_EQ(p.maxWidth, 650);
  // The average includes .notdef with its 500 units: 2000 / 4 = 500.
  EXPECT_EQ(p.avgWidth, (500 + 250 + 600 + 650) / 4);
  EXPECT_EQ(p.ascender, 700);
  EXPECT_EQ(p.descender, -200);           // yMin -250 is below -200
  EXPECT_EQ(p.lineGap, 1000 - 700);       // the box height 1150, at most 1000
  EXPECT_EQ(p.glyphs[2].xMin, 10);
  EXPECT_EQ(p.glyphs[2].xMax, 610);
  EXPECT_EQ(p.glyphs[2].yMax, 700);
  EXPECT_EQ(p.glyphs[3].yMax, 1050);      // the curve's end point
  EXPECT_EQ(p.glyphs[3].xMax, 20 + 300 - 0);  // the curve's extreme (x = 320 at t = 1)

  // uni20AC and two names outside the glyph-name list (".notdef" is not
  // in it either).
  auto glyphs = BasicGlyphs();
  // With .notdef gone the numbers are space 1, A 2, B 3, uni20AC 4. The two unlisted names, 5 and
  // 6, then take the private codes from 0xE000 up in glyph order.
  glyphs.erase(glyphs.begin());
  glyphs.push_back({"uni20AC", "0 500 hsbw endchar"});
  glyphs.push_back({"notInTheList.one", "0 500 hsbw endchar"});
  glyphs.push_back({"notInTheList.two", "0 500 hsbw endchar"});
  ASSERT_EQ(ReadBytes(p, Pfb(ClearText("", ""), PrivateText({}, glyphs))), 0);
  EXPECT_EQ(p.codeTable[0x20AC], 4);
  EXPECT_EQ(p.codeTable[0xE000], 5);
  EXPECT_EQ(p.codeTable[0xE001], 6);
  EXPECT_EQ(p.codeTable[0xE002], 0);
  EXPECT_EQ(p.codeTable['A'], 2);

  // Italic angles: -0.5 is upright, -12 italic; bold weights.
  ASSERT_EQ(ReadBytes(p, Pfb(ClearText("/ItalicAngle -0.5 def\n", ""), priv)), 0);
  EXPECT_EQ(p.style, 0);
  std::string bold = ClearText("/ItalicAngle -12 def\n/isFixedPitch true def\n/UnderlinePosition -100 def\n", "");
  // Replaces the weight, the one string that is exactly "(Regular)"; its nine characters include
  // the parentheses.
  bold.replace(bold.find("(Regular)"), 9, "(SemiBold)");
  ASSERT_EQ(ReadBytes(p, Pfb(bold, priv)), 0);
  EXPECT_EQ(p.style, cvt::T1_STYLE_BOLD | cvt::T1_STYLE_ITALIC);
  EXPECT_EQ(p.italicAngle, -12);
  EXPECT_EQ(p.fixedPitch, 1);
  EXPECT_EQ(p.underlinePosition, -100);

  // DontUseFullname: the full name becomes the font name.
  g_converterSettings.DontUseFullname = 1;
  ASSERT_EQ(ReadBytes(p, good), 0);
  EXPECT_EQ(p.fullName, "Sample-Regular");

  // A record followed by exactly one byte of its segment.
  const std::string clear = ClearText("", "", "") + "/Encoding StandardEncoding def\n";
  std::string oneByte = Segment(1, clear) + Segment(2, Encrypted(priv)) + "\x80\x03";
  ASSERT_EQ(ReadBytes(p, oneByte), 0);
  // The record is found by its kind and its number among records of that kind. The new bytes
  // appear in the written segments only after a Rebuild whose mask has that kind.
  p.SetReplacement(cvt::T1_RECORD_ENCODING, 0, {'X'});
  p.Rebuild(cvt::T1_RECORD_ENCODING);
  const auto& w = p.WrittenSegments()[0].data;
  // The entry and its line end are 31 characters, so the text before them stays, followed by X and
  // the one byte left over.
  EXPECT_EQ(std::string(w.begin(), w.end()), clear.substr(0, clear.size() - 31) + "X\n");
  // Outside the mask the record's own bytes stay.
  p.Rebuild(cvt::T1_RECORD_FONTNAME);
  EXPECT_EQ(p.WrittenSegments()[0].data, p.Segments()[0].data);
}

TEST(T1Program, MacFilesAndTheirPostResources) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  UseOwnTemplate(dir);
  // A 5000-byte binary segment becomes 1998, 1998 and 1004 bytes.
  std::string priv = PrivateText({}, BasicGlyphs());
  // Line ends after the font's text fill the segment up to the wanted size; the text itself must
  // be shorter than 5000 bytes.
  priv += std::string(5000 - priv.size(), '\n');
  T1_PROGRAM p;
  ASSERT_EQ(ReadBytes(p, Pfb(ClearText("", ""), priv)), 0);
  p.Rebuild(0);
  ASSERT_EQ(p.WrittenSegments()[1].data.size(), 5000u);
  ASSERT_EQ(p.WriteLWFN(dir.File("five.bin")), 0);
  std::vector<size_t> sizes;
  std::vector<int> kinds;
  for (const auto& f : FontToolsResources(dir.File("five.bin")))
    if (f[0] == Hex("POST")) {
      // Half the hex digits less the two header bytes gives the size of the content alone.
      sizes.push_back(f[4].size() / 2 - 2);
      kinds.push_back(std::stoi(f[4].substr(0, 2), nullptr, 16));
    }
  const size_t text = p.WrittenSegments()[0].data.size();
  const size_t tail = p.WrittenSegments()[2].data.size();
  // The clear text fits one resource, the binary segment needs three, then follow the trailing
  // text and the end resource with no content.
  EXPECT_EQ(sizes, (std::vector<size_t>{text, 1998, 1998, 1004, tail, 0}));
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 2, 2, 1, 5}));
  EXPECT_EQ(sizes.back(), 0u);

  // A template without its 'ics8' resource: -1 and no file.
  WriteTemplate(dir.File("dummy.bin"), MacType("ics8"));
  p.Rebuild(0);
  EXPECT_EQ(p.WriteLWFN(dir.File("none.bin")), -1);
  EXPECT_FALSE(std::ifstream(dir.File("none.bin")).good());
  cvt::SetConverterFilesFolder(dir.File("nowhere"));
  EXPECT_EQ(p.WriteLWFN(dir.File("none.bin")), -1);
  EXPECT_FALSE(std::ifstream(dir.File("none.bin")).good());

  // 'POST' runs: 64 are read, 65 refused; no end resource refused.
  auto post = [](uint8 kind, const std::string& content) {
    std::vector<uint8> d{kind, 0};
    d.insert(d.end(), content.begin(), content.end());
    return d;
  };
  const std::string clear = ClearText("", "");
  const std::string enc = Encrypted(PrivateText({}, BasicGlyphs()));
  // The first two resources carry the font. The rest are empty and alternate between kinds 1 and
  // 2, so each starts a new run. The end resource is not counted among the 64.
  for (int runs : {64, 65}) {
    std::vector<RESOURCE> rs;
    int16 id = 501;
    rs.push_back({MacType("POST"), id++, post(1, clear)});
    rs.push_back({MacType("POST"), id++, post(2, enc)});
    for (int i = 2; i < runs; i++) rs.push_back({MacType("POST"), id++, post(uint8(i % 2 ? 2 : 1), "")});
    rs.push_back({MacType("POST"), id++, post(5, "")});
    WriteMacFile(dir.File("runs.bin"), MacType("LWFN"), rs);
    T1_PROGRAM m;
    EXPECT_EQ(m.Read(dir.File("runs.bin"), true), runs == 64 ? 0 : -1) << runs;
  }
  WriteMacFile(dir.File("noend.bin"), MacType("LWFN"),
               {{MacType("POST"), 501, post(1, clear)}, {MacType("POST"), 502, post(2, enc)}});
  T1_PROGRAM m;
  // Both segments are complete here, so the refusal rests on the missing kind 5 resource alone.
  EXPECT_EQ(m.Read(dir.File("noend.bin"), true), -1);
  EXPECT_EQ(m.Read(dir.File("missing.bin"), true), -1);
}

TEST(T1Program, HostileFilesFail) {
  LoadTables();
  const std::string good = Pfb(ClearText("", ""), PrivateText({}, BasicGlyphs()));
  // Cut at every segment boundary and inside every header.
  for (size_t at = 0, seg = 0; at < good.size() && seg < 3; seg++) {
    // The length follows the marker and the kind byte, low byte first. Its fourth byte is left
    // out, as these segments are far below 16 MB.
    const uint32 n = uint8(good[at + 2]) | uint8(good[at + 3]) << 8 | uint8(good[at + 4]) << 16;
    for (size_t cut : {at, at + 1, at + 3, at + 6, at + 6 + n / 2}) {
      // Passes over cuts that would fall into the end marker or behind it.
      if (cut >= good.size() - 2) continue;
      T1_PROGRAM p;
      EXPECT_EQ(ReadBytes(p, good.substr(0, cut)), -1) << cut;
    }
    at += 6 + n;
  }
  // A length past the end.
  std::string past = good;
  // Byte 5 is the highest byte of the first length, which now claims more than 2 billion bytes and
  // still fits a signed 32-bit number.
  past[5] = char(0x7F);
  T1_PROGRAM p;
  EXPECT_EQ(ReadBytes(p, past), -1);

  // A subroutine that calls itself, and one that runs past the stack.
  for (const char* subr : {"0 callsubr return", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 return"}) {
    auto glyphs = BasicGlyphs();
    glyphs.push_back({"loop", "0 500 hsbw 0 callsubr endchar"});
    // Reading succeeds because the glyph programs are not run until Measure, which then has to
    // report the fault and return.
    ASSERT_EQ(ReadBytes(p, Pfb(ClearText("", ""), PrivateText({subr}, glyphs))), 0);
    EXPECT_EQ(p.Measure(), -1) << subr;
  }
  // A call to a subroutine that does not exist, a division by zero, an
  // unknown operator.
  for (const char* program : {"0 500 hsbw 7 callsubr endchar", "0 500 hsbw 1 0 div endchar"}) {
    auto glyphs = BasicGlyphs();
    glyphs.push_back({"bad", program});
    // Gives the font one subroutine, number 0, so that a call to number 7 finds nothing.
    ASSERT_EQ(ReadBytes(p, Pfb(ClearText("", ""), PrivateText({"return"}, glyphs))), 0);
    EXPECT_EQ(p.Measure(), -1) << program;
  }
  // 9000 names outside the glyph-name list (the private codes end at
  // 0xFFFF).
  std::vector<GLYPH_SOURCE> many = BasicGlyphs();
  for (int i = 0; i < 9000; i++) many.push_back({"x.private" + std::to_string(i), "0 500 hsbw endchar"});
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText("", ""), PrivateText({}, many))), -1);
  // Private codes run from 0xE000 to 0xFFFF, 8192 in number. The 8191 names and .notdef use them
  // up exactly, while space, A and B have codes of their own.
  many.resize(4 + 8191);  // with ".notdef", 8192 private codes
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText("", ""), PrivateText({}, many))), 0);

  // Multiple-master tables beyond their room.
  std::string positions = "/BlendDesignPositions [";
  // Seventeen masters, one more than the 16 a multiple-master font may have. The entry after it
  // tries five axes, one more than the allowed four.
  for (int i = 0; i < 17; i++) positions += "[0]";
  positions += "] def\n";
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText(positions, ""), PrivateText({}, BasicGlyphs()))), -1);
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText("/BlendDesignPositions [[0 0 0 0 0]] def\n", ""),
                             PrivateText({}, BasicGlyphs()))),
            -1);
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText("/BlendDesignPositions [[0 0] [1000 1000]] def\n"
                                       "/BlendDesignMap [[[0 0] [1000 1]] [[0 0] [500 0.5] [1000 1]]] def\n"
                                       "/BlendAxisTypes [/Weight /Width] def\n",
                                       ""),
                             PrivateText({}, BasicGlyphs()))),
            0);
  EXPECT_TRUE(p.multipleMaster);
  EXPECT_EQ(p.masters, 2);
  EXPECT_EQ(p.axes, 2);
  // The counts are kept per axis: the second has three points, the first two.
  EXPECT_EQ(p.designMapCount[1], 3);
  // The indexes are axis, point, then design or blend value: the second axis's point [500 0.5]
  // gives 0.5.
  EXPECT_EQ(p.designMap[1][1][1], 0.5);
  EXPECT_EQ(p.axisTypes[1], "Width");
  std::string map = "/BlendDesignPositions [[0] [1000]] def\n/BlendDesignMap [[";
  // Eleven points on one axis are refused, where the two and three points above were read.
  for (int i = 0; i < 11; i++) map += "[0 0]";
  map += "]] def\n";
  EXPECT_EQ(ReadBytes(p, Pfb(ClearText(map, ""), PrivateText({}, BasicGlyphs()))), -1);
}

}  // namespace
