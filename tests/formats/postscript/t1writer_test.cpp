// The Type 1 writer: a font built here (cubic outlines, hints with hint
// replacement and stem triplets, an accented composite, a quadratic glyph)
// written as PFB and PFA and checked with t1utils (t1disasm, t1lint),
// FreeType, afdko's tx and fontTools; the file layout, the text entries,
// the refusals and the safe replacement of the target; and the URW base35
// fonts read with our reader, written again and compared glyph by glyph with
// fontTools' decoding of the originals.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "formats/postscript/t1writer.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "oracle_run.h"
#include "outline/curveconv.h"
#include "tests/formats/postscript/t1writer_fixture.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

// The script has three modes used here: "outlines" and "info" take one font file, "compare" takes
// the original and the rewritten one.
const std::string kOracle = std::string(KORVANE_TEST_DATA) + "/t1write/t1write_oracle.py";
const char* const kTx = sysfiles::kTx;

// A constant time makes the written CreationDate predictable. The value is midnight UTC, so the
// date text the first test searches for depends on the writer formatting it in UTC.
std::time_t FixedClock() { return 1798243200; }  // Sat Dec 26 00:00:00 2026

// The test font: every kind of glyph the writer treats differently.
std::unique_ptr<FONT> TestFont() {
  auto f = std::make_unique<FONT>(true);
  FONTINFO& info = f->info;
  SetString(&info.font_name, "KorvaneTest-Regular");
  SetString(&info.full_name, "Korvane Test Regular");
  SetString(&info.family_name, "Korvane Test");
  SetString(&info.weight, "Regular");
  SetString(&info.version, "001.002");
  // Parentheses and the backslash delimit or escape inside a PostScript string, so this text
  // forces the writer to escape all three. ReadBackKeepsNamesWidthsTextsAndSlant checks the
  // escaped form and the text read back.
  SetString(&info.copyright, "(c) 2026 Test Foundry (with parentheses) \\ and a backslash");
  SetString(&info.notice, "Korvane Test is a trademark of nobody.");
  // The two angles have opposite signs for the same lean: PostScript's ItalicAngle is negative for
  // a font leaning right, while the model's slant angle is positive.
  info.italic_angle = -12.0;
  info.slant_angle = 12.0;
  info.unique_id = 4123456;
  info.blue_values_num = 4;
  info.stem_snap_h_num = 2;
  info.stem_snap_v_num = 2;
  MASTER_INFO& mi = f->masterSet.masters[0];
  // The first pair is deliberately out of order. The font must come out with [-15, 0, 700, 715],
  // so this checks that the writer sorts the zones.
  const int32 blues[] = {0, -15, 700, 715};
  std::copy(std::begin(blues), std::end(blues), mi.blue_values);
  // The first entry becomes StdHW, while StemSnapH is sorted: 50 and 40 here give StdHW [50] and
  // StemSnapH [40, 50].
  mi.stem_snap_h[0] = 50;
  mi.stem_snap_h[1] = 40;
  mi.stem_snap_v[0] = 80;
  mi.stem_snap_v[1] = 80;  // a repeat: written once

  t1test::GlyphBuilder b(*f, t1test::SameInEveryMaster);
  b.AddBasicGlyphs();

  // Quadratic splines (as a TrueType font brings them).
  GLYPH* q = b.Glyph("o", 500);
  // Each nOFF is the single control point between two on-curve points, and the last node repeats
  // the start. Raised to a cubic, the first arc gets control points two thirds of the way to (450,
  // 0): about (383.3, 0) and (450, 83.3) before any rounding.
  b.Node(q, nMOVE, {{250, 0}});
  b.Node(q, nOFF, {{450, 0}});
  b.Node(q, nLINE, {{450, 250}});
  b.Node(q, nOFF, {{450, 500}});
  b.Node(q, nLINE, {{250, 500}});
  b.Node(q, nOFF, {{50, 500}});
  b.Node(q, nLINE, {{50, 250}});
  b.Node(q, nOFF, {{50, 0}});
  b.Node(q, nLINE, {{250, 0}});
  b.Hint(q, 1, 0, 60);
  b.Hint(q, 2, 50, 70);

  // The order of these calls fixes the glyph indices that the components and the tests rely on: A
  // is 2, E is 3, O is 4, o is 5 and acute is 6. A glyph inserted earlier would shift them.
  b.AddAcute();

  // An accented composite: written as seac.
  GLYPH* aacute = b.Glyph("Aacute", 600);
  fonttest::AddComponent(aacute, 2);
  fonttest::AddComponent(aacute, 6);
  // The offset goes into each master slot, so it doesn't matter which master is read.
  for (int m = 0; m < kMaxMasters; ++m) aacute->components->items[1].shift[m] = SPOINT(150, 200);
  // The same accent scaled: decomposed into an outline.
  GLYPH* eacute = b.Glyph("Eacute", 550);
  fonttest::AddComponent(eacute, 3);
  fonttest::AddComponent(eacute, 6);
  for (int m = 0; m < kMaxMasters; ++m) {
    eacute->components->items[1].shift[m] = SPOINT(100, 250);
    // The seac operator carries an offset for the accent but no scale, so this composite can't be
    // expressed with it.
    eacute->components->items[1].scale[m] = DPOINT(0.9, 0.9);
  }
  f->ClearNameIndex();
  return f;
}

// The outline fontTools should find for a glyph: the model's nodes with
// components decomposed and quadratic splines raised to cubic curves.
std::string ExpectedOutline(FONT& f, int32 index) {
  // Works on a copy, because decomposing and converting change the nodes and the caller's font is
  // still needed afterwards.
  GLYPH copy(f.GetGlyph(index));
  // Components go first: they may bring in quadratic nodes of their own, which the conversion
  // below must then see.
  copy.Decompose(f.glyphs.get(), 1);
  if (HasOffCurveNodes(&copy)) {
    EXPECT_EQ(ToType1Curves(&copy), 0);
  }
  std::ostringstream out;
  // The line starts with name and width, so a glyph without nodes gives just those two fields. A
  // full example is "A|400|M 50 0|L 200 0|L 200 700|L 50 700|Z".
  out << copy.GetName() << "|" << copy.Metrics(0).x;
  // Negative until the first nMOVE. It tells whether a contour is open and needs a Z before the
  // next move or at the end.
  int start = -1;
  for (int i = 0; i < copy.count; ++i) {
    const NODE* n = copy.GetNode(i);
    const SPOINT& p = n->Point(0, 0, 1);
    if (n->Type() == nMOVE) {
      if (start >= 0) out << "|Z";
      start = i;
      out << "|M " << p.x << " " << p.y;
    } else if (n->Type() == nLINE) {
      out << "|L " << p.x << " " << p.y;
    } else if (n->Type() == nCURVE) {
      // A curve node keeps its end point at index 0 and its control points at 1 and 2, so the end
      // point fetched above is printed last, in PostScript's order.
      const SPOINT& c1 = n->Point(1, 0, 1);
      const SPOINT& c2 = n->Point(2, 0, 1);
      out << "|C " << c1.x << " " << c1.y << " " << c2.x << " " << c2.y << " " << p.x << " " << p.y;
    }
  }
  if (start >= 0) out << "|Z";
  return out.str();
}

std::map<std::string, std::string> OracleOutlines(const std::string& file) {
  oracle::RESULT r = oracle::Run({sysfiles::kPython, kOracle, "outlines", file});
  EXPECT_EQ(r.status, 0) << file;
  std::map<std::string, std::string> out;
  std::istringstream in(r.out);
  // The key is the text before the first bar, the glyph name, but the value is the whole line.
  // Comparing values therefore checks name, width and outline at once.
  for (std::string line; std::getline(in, line);) out[line.substr(0, line.find('|'))] = line;
  return out;
}

std::map<std::string, std::string> OracleInfo(const std::string& file) {
  oracle::RESULT r = oracle::Run({sysfiles::kPython, kOracle, "info", file});
  EXPECT_EQ(r.status, 0) << file;
  std::map<std::string, std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    // Splits at the first equals sign only, so a value may itself contain one. Lines without any
    // are skipped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

// Writes the font; the writer's result, its error code in *error.
int Write(FONT* f, const std::string& path, bool pfa, uint16 flags = 0, int16* error = nullptr,
          T1ETERMINAL terminal = nullptr) {
  T1ESTREAM w(path.c_str(), pfa);
  // The clock has to be set before writing, or the creation date would vary from run to run.
  w.SetClock(FixedClock);
  w.SetTerminal(terminal);
  const int r = w.WriteSingleMasterFont(f, flags, nullptr, nullptr);
  // Copied after success as well as failure, so callers can print it in the message of a failed
  // assertion.
  if (error) *error = w.error;
  return r;
}

// FreeType: the face's glyph count, and how many glyphs did not render.
int FreeTypeFailures(const std::string& file, int* glyphs) {
  FT_Library lib;
  // A library or face that can't be opened gives -1, which fails the callers' comparison with 0.
  // The glyph count is then left untouched, which is why callers initialise it.
  if (FT_Init_FreeType(&lib)) return -1;
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return -1;
  }
  int failures = 0;
  *glyphs = int(face->num_glyphs);
  // Each glyph is rendered at two sizes, hinted and unhinted, so one bad glyph can add up to four
  // failures. The hinted pass also exercises the stem hints and hint replacement.
  for (int size : {12, 40}) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER)) ++failures;
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) ++failures;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return failures;
}

// Returns the decrypted font as readable text. A failing tool is reported as a test failure, but
// the text is returned all the same.
std::string Disasm(const std::string& file) {
  oracle::RESULT r = oracle::Run({sysfiles::kT1Disasm, file});
  EXPECT_EQ(r.status, 0) << "t1disasm " << file;
  return r.out;
}

// GoogleTest builds a new fixture for each test, so each one gets its own temporary directory and
// file names can repeat between tests.
class T1Writer : public ::testing::Test {
 protected:
  fonttest::Tables tables_;
  oracle::TEMPDIR dir_;
};

}  // namespace

TEST_F(T1Writer, TestFontPassesEveryOutsideReader) {
  std::unique_ptr<FONT> f = TestFont();
  const std::string pfb = dir_.File("test.pfb"), pfa = dir_.File("test.pfa");
  int16 error = -1;
  ASSERT_EQ(Write(f.get(), pfb, false, 0, &error), 1) << error;
  ASSERT_EQ(Write(f.get(), pfa, true, 0, &error), 1) << error;

  // Setting T1WRITER_KEEP keeps the fonts for inspection. Its value is a path prefix: /tmp/x gives
  // /tmp/x.pfb and /tmp/x.pfa, replacing earlier copies.
  if (const char* keep = std::getenv("T1WRITER_KEEP")) {
    fs::copy_file(pfb, std::string(keep) + ".pfb", fs::copy_options::overwrite_existing);
    fs::copy_file(pfa, std::string(keep) + ".pfa", fs::copy_options::overwrite_existing);
  }
  // Both forms hold the same program.
  const std::string text = Disasm(pfb);
  EXPECT_EQ(text, Disasm(pfa));
  EXPECT_NE(text.find("%%CreationDate: Sat Dec 26 00:00:00 2026"), std::string::npos);

  for (const std::string& file : {pfb, pfa}) {
    oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, file});
    EXPECT_EQ(lint.status, 0) << file;
    // Expects no output at all, so a mere warning from t1lint fails the test too.
    EXPECT_EQ(lint.out, "") << file;
  }

  int glyphs = 0;
  EXPECT_EQ(FreeTypeFailures(pfb, &glyphs), 0);
  EXPECT_EQ(glyphs, f->GlyphCount());

  oracle::RESULT tx = oracle::Run({kTx, "-dump", pfb});
  EXPECT_EQ(tx.status, 0);
  EXPECT_NE(tx.out.find("KorvaneTest-Regular"), std::string::npos);

  std::map<std::string, std::string> got = OracleOutlines(pfb);
  // The map is keyed by name, so two glyphs written under one name would collapse into one entry
  // and show up here as a wrong count.
  ASSERT_EQ(int(got.size()), f->GlyphCount());
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    const std::string want = ExpectedOutline(*f, i);
    // Indexing with a name that isn't in the map yields an empty string, so a missing glyph fails
    // as a mismatch.
    EXPECT_EQ(got[f->GetGlyph(i)->GetName()], want);
  }
}

TEST_F(T1Writer, ReadBackKeepsNamesWidthsTextsAndSlant) {
  std::unique_ptr<FONT> f = TestFont();
  const std::string pfb = dir_.File("test.pfb");
  ASSERT_EQ(Write(f.get(), pfb, false), 1);

  // The model's copyright text is the font's /Notice and its notice text
  // the /Copyright; the reader takes them back into the same fields.
  const std::string text = Disasm(pfb);
  EXPECT_NE(text.find("/Notice (\\(c\\) 2026 Test Foundry \\(with parentheses\\) \\\\ and a "
                      "backslash) readonly def"),
            std::string::npos)
      << text.substr(0, 800);
  EXPECT_NE(text.find("/Copyright (Korvane Test is a trademark of nobody.) readonly def"),
            std::string::npos);
  std::map<std::string, std::string> info = OracleInfo(pfb);
  // fontTools keeps the string as written, escapes included.
  EXPECT_EQ(info["FontInfo.Notice"].rfind("\\(c\\) 2026 Test Foundry", 0), 0u);
  EXPECT_EQ(info["FontInfo.Copyright"], f->info.notice.get());
  EXPECT_EQ(info["FontName"], "KorvaneTest-Regular");
  EXPECT_EQ(info["UniqueID"], "4123456");
  EXPECT_EQ(info["FontBBox"], "50 0 650 900");
  EXPECT_EQ(info["Private.BlueValues"], "[-15, 0, 700, 715]");
  EXPECT_EQ(info["Private.StdHW"], "[50]");
  EXPECT_EQ(info["Private.StdVW"], "[80]");
  EXPECT_EQ(info["Private.StemSnapH"], "[40, 50]");
  EXPECT_EQ(info.count("Private.StemSnapV"), 0u);  // 80 and 80: one stem

  std::unique_ptr<FONT> back;
  {
    T1ISTREAM r(pfb.c_str());
    ASSERT_EQ(r.ReadFont(back, nullptr, 0), 1) << r.error;
  }
  EXPECT_STREQ(back->info.copyright.get(), f->info.copyright.get());
  EXPECT_STREQ(back->info.notice.get(), f->info.notice.get());
  EXPECT_STREQ(back->info.full_name.get(), f->info.full_name.get());
  EXPECT_STREQ(back->info.version.get(), f->info.version.get());
  // The italic angle must return exactly, the slant only nearly, since it passes through a rounded
  // tangent. With seven decimals, as in 0.0010000, tan 12° gives 0.0002126, which reads back as
  // about 12.002 degrees.
  EXPECT_EQ(back->info.italic_angle, f->info.italic_angle);
  // One slant convention: positive leans right, on the way out and back.
  EXPECT_NEAR(back->info.slant_angle, f->info.slant_angle, 0.01);
  EXPECT_EQ(back->info.upm, 1000);
  ASSERT_EQ(back->GlyphCount(), f->GlyphCount());
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    const GLYPH* g = f->GetGlyph(i);
    int32 j = -1;
    // Glyphs are matched by name rather than index, so the test doesn't depend on the order in
    // which the reader stores them.
    ASSERT_TRUE(back->FindGlyph(g->GetName(), &j, true)) << g->GetName();
    EXPECT_EQ(back->GetGlyph(j)->Metrics(0).x, g->Metrics(0).x) << g->GetName();
  }
  // Hints come back: the triplet as three hints, the replacement as sets.
  int32 e = -1, a = -1;
  ASSERT_TRUE(back->FindGlyph("E", &e, true));
  ASSERT_TRUE(back->FindGlyph("A", &a, true));
  ASSERT_NE(back->GetGlyph(e)->hints, nullptr);
  EXPECT_EQ(back->GetGlyph(e)->hints->hHints->count, 3);
  ASSERT_NE(back->GetGlyph(a)->hints, nullptr);
  EXPECT_GT(back->GetGlyph(a)->hints->replace.count, 0);
  EXPECT_EQ(back->GetGlyph(a)->hints->hHints->count, 2);
}

TEST_F(T1Writer, FileLayoutOfPfbAndPfa) {
  std::unique_ptr<FONT> f = TestFont();
  const std::string pfb = dir_.File("layout.pfb"), pfa = dir_.File("layout.pfa");
  ASSERT_EQ(Write(f.get(), pfb, false), 1);
  ASSERT_EQ(Write(f.get(), pfa, true), 1);

  const std::string b = oracle::ReadFile(pfb);
  std::vector<std::pair<int, std::string>> segments;
  size_t at = 0;
  // A PFB segment is the byte 0x80, a type, a four-byte length and the data. Type 3 marks the end
  // and has no length, so the loop must stop before trying to read one.
  while (at + 2 <= b.size() && uint8(b[at]) == 0x80 && b[at + 1] != 3) {
    ASSERT_LE(at + 6, b.size());
    // The length is little-endian: bytes 34 12 00 00 mean 0x1234, or 4660. The uint8 casts prevent
    // sign extension of a plain char, and the top byte is widened to uint32 so that the shift by
    // 24 can't reach a sign bit.
    const uint32 n = uint8(b[at + 2]) | uint8(b[at + 3]) << 8 | uint8(b[at + 4]) << 16 |
                     uint32(uint8(b[at + 5])) << 24;
    ASSERT_LE(at + 6 + n, b.size());
    segments.push_back({b[at + 1], b.substr(at + 6, n)});
    at += 6 + n;
  }
  // Exactly two bytes may remain, the end marker. Trailing data or a broken segment header ends
  // the walk somewhere else and fails here or just below.
  ASSERT_EQ(at + 2, b.size());
  EXPECT_EQ(uint8(b[at]), 0x80);
  EXPECT_EQ(b[at + 1], 3);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].first, 1);
  EXPECT_EQ(segments[1].first, 2);
  EXPECT_EQ(segments[2].first, 1);
  // The clear text ends with eexec and one line end.
  const std::string& clear = segments[0].second;
  // The expected ending is 18 characters long: 11 for currentfile, a space, 5 for eexec and the
  // carriage return.
  EXPECT_EQ(clear.substr(clear.size() - 18), "currentfile eexec\r");
  EXPECT_EQ(clear.find('\n'), std::string::npos);
  EXPECT_EQ(clear.rfind("%!PS-AdobeFont-1.0: KorvaneTest-Regular 001.002\r", 0), 0u);
  std::string zeros;
  // Eight lines of 64 zeros make the 512 zeros that conventionally follow the encrypted part of a
  // Type 1 font.
  for (int i = 0; i < 8; ++i) zeros += std::string(64, '0') + "\r";
  EXPECT_EQ(segments[2].second, zeros + "cleartomark\r");
  // The binary part decrypts to "1234" and the private dictionary.
  std::string priv = segments[1].second;
  // Decrypts in place and keeps the four lead-in bytes that eexec encryption puts before the real
  // text, so the check below must start with them.
  T1CIPHER(T1_EEXEC_KEY).Decrypt(reinterpret_cast<uint8*>(priv.data()), priv.size());
  EXPECT_EQ(priv.rfind("1234dup /Private 18 dict dup begin\r", 0), 0u);
  EXPECT_NE(priv.find("mark currentfile closefile\r"), std::string::npos);

  // PFA: the same clear text, then lines of 72 lower-case hexadecimal
  // digits (the last may be shorter), carriage returns only.
  const std::string a = oracle::ReadFile(pfa);
  // Has to stop the test on failure, because the hexadecimal part is cut out below using the
  // length of this clear text.
  ASSERT_EQ(a.rfind(clear, 0), 0u);
  EXPECT_EQ(a.find('\n'), std::string::npos);
  const size_t end = a.find(zeros);
  ASSERT_NE(end, std::string::npos);
  std::istringstream hex(a.substr(clear.size(), end - clear.size()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(hex, line, '\r');) lines.push_back(line);
  ASSERT_GT(lines.size(), 2u);
  std::string decoded;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A full line of 72 digits holds 36 bytes; only the last line is exempt from the length check.
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].size(), 72u) << i;
    }
    EXPECT_EQ(lines[i].find_first_not_of("0123456789abcdef"), std::string::npos) << lines[i];
    for (size_t k = 0; k + 1 < lines[i].size(); k += 2)
      decoded += char(std::stoi(lines[i].substr(k, 2), nullptr, 16));
  }
  EXPECT_EQ(decoded, segments[1].second);
  EXPECT_EQ(a.substr(end), zeros + "cleartomark\r");
}

TEST_F(T1Writer, EntriesOfAPlainFontAndOfAPreview) {
  std::unique_ptr<FONT> f = TestFont();
  // Without a version the header comment ends after the font name, while the /version entry falls
  // back to 001.001.
  f->info.version.reset();
  f->info.slant_angle = 0.0;
  const std::string file = dir_.File("plain.pfb");
  ASSERT_EQ(Write(f.get(), file, false, 1), 1);
  // The file itself uses carriage returns, but t1disasm prints newlines, so the patterns searched
  // for in its text use \n.
  std::string text = Disasm(file);
  EXPECT_EQ(text.rfind("%!PS-AdobeFont-1.0: KorvaneTest-Regular\n", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("/version (001.001) readonly def"), std::string::npos);
  EXPECT_NE(text.find("/FontMatrix [ 0.0010000 0 0 0.0010000 0 0 ] readonly def"), std::string::npos);
  EXPECT_NE(text.find("/Encoding StandardEncoding def"), std::string::npos);
  EXPECT_NE(text.find("/FullName (Korvane Test Regular) readonly def"), std::string::npos);

  // A preview: standard encoding whatever the choice, no names or
  // identifiers of the font, an empty .notdef first, glyphs named from
  // encoding number 2.
  ASSERT_EQ(Write(f.get(), file, false, T1E_PREVIEW), 1);
  text = Disasm(file);
  EXPECT_NE(text.find("/Encoding StandardEncoding def"), std::string::npos);
  for (const char* absent : {"/FullName", "/Notice", "/Copyright", "/UniqueID"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  EXPECT_NE(text.find("/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND"), std::string::npos);
  // Glyph 2 (A) is named after code 64.
  EXPECT_NE(text.find("/at {\n\t50 600 hsbw"), std::string::npos);
  oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, file});
  EXPECT_EQ(lint.out, "");
}

TEST_F(T1Writer, GlyphNamesAndSortedOrder) {
  std::unique_ptr<FONT> f = TestFont();
  f->GetGlyph(4)->SetGlyphName("O extra words");
  f->GetGlyph(5)->SetGlyphName("/o");
  // Called after the renames, since they change names the font may already have indexed.
  f->ClearNameIndex();
  const std::string file = dir_.File("names.pfb");
  ASSERT_EQ(Write(f.get(), file, false, T1E_SORTED_GLYPHS), 1);
  std::vector<std::string> names;
  std::istringstream in(Disasm(file));
  bool inCharStrings = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("/CharStrings") != std::string::npos) {
      inCharStrings = true;
    } else if (inCharStrings && line.size() > 3 && line[0] == '/' &&
               line.substr(line.size() - 2) == " {") {
      // Drops the leading slash and the trailing space and brace: "/A {" has 4 characters, so
      // substr(1, 1) leaves "A".
      names.push_back(line.substr(1, line.size() - 3));
    }
  }
  // .notdef, space, then by code in the font's encoding, then the rest by
  // their names ("/o" before "O extra words"), each written as its first
  // token.
  EXPECT_EQ(names, (std::vector<std::string>{".notdef", "space", "A", "E", "acute", "Aacute",
                                             "Eacute", "o", "O"}));
  // Lint must also accept the shortened names, since a space or slash left inside a name would
  // break the PostScript syntax.
  oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, file});
  EXPECT_EQ(lint.out, "");
}

namespace {

// A negative result makes the writer give up with T1E_ERR_CANCELLED.
int CancelTerminal(T1ETERMINALRECORD*) { return -1; }

int EditTerminal(T1ETERMINALRECORD* r) {
  std::string clear = r->clearText;
  const std::string from = "(Korvane Test) readonly def";
  // The closing parenthesis in the pattern keeps it from matching the full name, "(Korvane Test
  // Regular)". The new text is one character longer, so the writer must cope with a changed
  // length. If the pattern were absent, replace would throw.
  clear.replace(clear.find(from), from.size(), "(Edited Family) readonly def");
  // Both texts are handed back as strdup copies held by the record and not freed here. The private
  // text is returned unchanged.
  r->newClearText = strdup(clear.c_str());
  r->newPrivateText = strdup(r->privateText);
  return 0;
}

// The callback is a plain function and can't carry state, so the count lives in a global that the
// test resets before use.
int g_progressCalls = 0;
int CancelAtGlyphs(int kind, intptr_t) {
  ++g_progressCalls;
  // A non-zero result cancels. Calls of other kinds return 0, so the export gets under way before
  // it is stopped.
  return kind == 1 ? 1 : 0;
}

}  // namespace

TEST_F(T1Writer, RefusalsAndFailuresLeaveTheTargetAlone) {
  const std::string target = dir_.File("target.pfb");
  const std::string old = "the old font file";
  auto fresh = [&] { ASSERT_TRUE(oracle::WriteFile(target, old)); };
  // Counts the entries of the target's directory, so a leftover temporary file is noticed whatever
  // its name. A block that writes another file there must remove it before the next call.
  auto onlyTarget = [&] {
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(target).parent_path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
    EXPECT_EQ(oracle::ReadFile(target), old);
  };

  // 6400 glyphs: refused with its own code, nothing written.
  {
    std::unique_ptr<FONT> f = TestFont();
    // Fills the font to exactly T1E_MAX_GLYPHS, which is already refused: a normal export has to
    // stay below this number.
    while (f->GlyphCount() < T1E_MAX_GLYPHS) {
      GLYPH* g = fonttest::MakeGlyph(("g" + std::to_string(f->GlyphCount())).c_str(), {}, 1, 300);
      fonttest::Put(*f, g);
    }
    fresh();
    int16 error = 0;
    EXPECT_EQ(Write(f.get(), target, false, 0, &error), 0);
    EXPECT_EQ(error, T1E_ERR_TOO_MANY_GLYPHS);
    onlyTarget();
    // A preview may hold them.
    GLYPH* g = fonttest::MakeGlyph("extra", {}, 1, 300);
    fonttest::Put(*f, g);
    const std::string preview = dir_.File("preview.pfb");
    EXPECT_EQ(Write(f.get(), preview, false, T1E_PREVIEW, &error), 1) << error;
    EXPECT_NE(Disasm(preview).find("/CharStrings 6401 dict dup begin"), std::string::npos);
    fs::remove(preview);
  }
  // A list of 6401 glyphs: the count says so, 6400 charstrings are written.
  {
    std::unique_ptr<FONT> f = TestFont();
    // Element 0 is the count and the glyph indices follow, hence 6402 elements for 6401 entries.
    // Each entry names glyph 2, the A, so the written programs can be counted by that one name.
    std::vector<int32> list(6402, 2);
    list[0] = 6401;
    const std::string file = dir_.File("list.pfb");
    T1ESTREAM w(file.c_str(), false);
    w.SetSubset(list.data());
    ASSERT_EQ(w.WriteSingleMasterFont(f.get(), 0, nullptr, nullptr), 1) << w.error;
    const std::string text = Disasm(file);
    EXPECT_NE(text.find("/CharStrings 6401 dict dup begin"), std::string::npos);
    size_t programs = 0;
    // The leading newline restricts matches to lines that begin with /A, so a mention of the name
    // inside an encoding line isn't counted.
    for (size_t p = text.find("\n/A {"); p != std::string::npos; p = text.find("\n/A {", p + 1)) ++programs;
    EXPECT_EQ(programs, 6400u);
    fs::remove(file);
  }

  // The remaining blocks share this font, so a block that changes it must put it back.
  std::unique_ptr<FONT> f = TestFont();
  // The disk fills half-way.
  {
    fresh();
    T1ESTREAM w(target.c_str(), false);
    // Makes the stream report a write failure after 1000 bytes, when part of the output already
    // exists. The old target must survive and the partial file must go.
    w.failAfterBytes = 1000;
    EXPECT_EQ(w.WriteSingleMasterFont(f.get(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(w.error, T1E_ERR_FILE);
    onlyTarget();
  }
  // The export terminal cancels; then it edits the texts.
  {
    fresh();
    int16 error = 0;
    EXPECT_EQ(Write(f.get(), target, false, 0, &error, CancelTerminal), 0);
    EXPECT_EQ(error, T1E_ERR_CANCELLED);
    onlyTarget();
    // No fresh target is needed: the cancelled export has just been shown to leave the old one in
    // place, and this one must replace it.
    EXPECT_EQ(Write(f.get(), target, false, 0, &error, EditTerminal), 1);
    EXPECT_NE(Disasm(target).find("/FamilyName (Edited Family) readonly def"), std::string::npos);
  }
  // The progress callback cancels.
  {
    fresh();
    T1ESTREAM w(target.c_str(), false);
    g_progressCalls = 0;
    EXPECT_EQ(w.WriteSingleMasterFont(f.get(), 0, nullptr, CancelAtGlyphs), 0);
    EXPECT_EQ(w.error, T1E_ERR_CANCELLED);
    // More than two calls shows that the cancellation came in the middle of the export and not at
    // its first report.
    EXPECT_GT(g_progressCalls, 2);
    onlyTarget();
  }
  // A design space of two masters over glyphs of one is refused.
  {
    fresh();
    // Only the design space is changed; the glyphs still hold data for one master, so writing a
    // second would read values that don't exist.
    f->axis->masterCount = 2;
    T1ESTREAM w(target.c_str(), false);
    EXPECT_EQ(w.WriteFont(f.get(), 0, nullptr), 0);
    EXPECT_EQ(w.error, T1E_ERR_MULTIPLE_MASTER);
    onlyTarget();
    // The same font with the count restored must succeed, which shows that the count alone caused
    // the refusal.
    f->axis->masterCount = 1;
    T1ESTREAM one(target.c_str(), false);
    EXPECT_EQ(one.WriteFont(f.get(), 0, nullptr), 1);
    EXPECT_NE(oracle::ReadFile(target), old);
  }
}

namespace {

std::vector<std::string> UrwFonts() { return sysfiles::Urw35(sysfiles::URW::kPfb); }

class URWRewrite : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once before the first font of the suite, so the encodings under data are scanned a single
  // time and not for each parameter.
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

}  // namespace

TEST(URWRewriteSet, AllThirtyFiveFontsAreThere) {
  // Reports each absent font by its path, which is clearer than the reader errors the rewrite
  // tests would give.
  for (const std::string& f : UrwFonts()) EXPECT_TRUE(fs::exists(f)) << f;
}

// Read with our reader, written again: every glyph as fontTools decodes the
// original, its name, width and outline within a unit.
TEST_P(URWRewrite, GlyphsMatchTheOriginal) {
  const std::string source = GetParam();
  std::unique_ptr<FONT> font;
  {
    T1ISTREAM r(source.c_str());
    ASSERT_EQ(r.ReadFont(font, nullptr, 0), 1) << source << " error " << r.error;
  }
  oracle::TEMPDIR dir;
  const std::string out = dir.File("rewritten.pfb");
  {
    T1ESTREAM w(out.c_str(), false);
    w.SetClock(FixedClock);
    ASSERT_EQ(w.WriteSingleMasterFont(font.get(), 0, nullptr, nullptr), 1) << w.error;
  }
  oracle::RESULT r = oracle::Run({sysfiles::kPython, kOracle, "compare", source, out});
  ASSERT_EQ(r.status, 0) << source;
  std::istringstream in(r.out);
  std::string first;
  std::getline(in, first);
  // The first output line is the glyph count, and each line after it describes one difference, so
  // identical fonts print nothing more.
  EXPECT_EQ(first, "glyphs " + std::to_string(font->GlyphCount())) << source;
  int differences = 0;
  // Reports at most five differences per font, each cut to 600 characters, so that one systematic
  // error doesn't flood the log.
  for (std::string line; std::getline(in, line) && differences < 5; ++differences)
    ADD_FAILURE() << source << ": " << line.substr(0, 600);
  int glyphs = 0;
  EXPECT_EQ(FreeTypeFailures(out, &glyphs), 0) << source;
  EXPECT_EQ(glyphs, font->GlyphCount());
  // Some originals mix plain stems and triplets in a glyph; the rewrite
  // does not.
  oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, out});
  EXPECT_EQ(lint.status, 0) << source;
  EXPECT_EQ(lint.out, "") << source;
}

INSTANTIATE_TEST_SUITE_P(Fonts, URWRewrite, ::testing::ValuesIn(UrwFonts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so a file some-font.pfb becomes some_font. The
                           // resulting names must also be unique within the suite.
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(T1Writer, InstanceOfAMultipleMasterFont) {
  auto f = std::make_unique<FONT>(true);
  SetString(&f->info.font_name, "KorvaneMM");
  SetString(&f->info.full_name, "Korvane MM");
  SetString(&f->info.weight, "All");
  MM_DESIGN& d = *f->axis;
  d.axisCount = 1;
  d.axes[0] = std::make_unique<MM_AXIS>("Weight");
  d.mapCount[0] = 2;
  // Maps design weight 200 to position 0 and 900 to position 1. The middle of the axis is
  // therefore 200 + 0.5 * 700 = 550, the number expected in the instance's names.
  d.designMap[0][0][0] = 200;
  d.designMap[0][0][1] = 0;
  d.designMap[0][1][0] = 900;
  d.designMap[0][1][1] = 1;
  d.masterCount = 2;
  d.masters[0].position[0] = 0;
  d.masters[1].position[0] = 1;
  f->info.weight_vector.Init(2);
  // Only the second master is force-bold. At a weight of one half that is enough for the instance
  // to be called Bold.
  f->masterSet.masters[1].force_bold = 1;
  GLYPH* notdef = fonttest::MakeGlyph(".notdef", {}, 2, 500);
  fonttest::AddNode(notdef, nMOVE, {SPOINT(50, 0), SPOINT(50, 0)});
  fonttest::AddNode(notdef, nLINE, {SPOINT(450, 0), SPOINT(450, 0)});
  fonttest::AddNode(notdef, nLINE, {SPOINT(450, 700), SPOINT(450, 700)});
  fonttest::Put(*f, notdef);
  GLYPH* a = fonttest::MakeGlyph("A", {}, 2, 300);
  // The masters' widths are 300 and 500, so the even blend gives 400. The right edge at 150 and
  // 250 becomes 200 in the same way.
  a->Metrics(1).x = 500;
  fonttest::AddNode(a, nMOVE, {SPOINT(50, 0), SPOINT(50, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(150, 0), SPOINT(250, 0)});
  fonttest::AddNode(a, nLINE, {SPOINT(150, 700), SPOINT(250, 700)});
  fonttest::AddNode(a, nLINE, {SPOINT(50, 700), SPOINT(50, 700)});
  a->hints = std::make_unique<GLYPHHINTS>(2);
  // Position and width for each master: the position stays 50 and the width blends from 100 and
  // 200 to 150. Type 1 stems count from the left sidebearing, also 50, so the charstring holds "0
  // 150 vstem".
  const SHINT stem[2] = {{50, 100}, {50, 200}};
  a->hints->vHints->Append(stem, 1);
  fonttest::Put(*f, a);

  WEIGHTVECTOR half;
  half.Init(2);
  // Weights are kept separately for x and y, and each pair sums to 1, giving the exact midpoint of
  // the two masters.
  half.x[0] = half.y[0] = half.x[1] = half.y[1] = 0.5;
  const std::string file = dir_.File("instance.pfb");
  T1ESTREAM w(file.c_str(), false);
  w.SetClock(FixedClock);
  ASSERT_EQ(w.WriteSingleMasterFont(f.get(), 0, &half, nullptr), 1) << w.error;

  std::map<std::string, std::string> info = OracleInfo(file);
  EXPECT_EQ(info["FontName"], "KorvaneMM_550_wt");
  EXPECT_EQ(info["FontInfo.FullName"], "Korvane MM_550 wt");
  // "All" is no weight of an instance: bold when the force-bold masters
  // weigh enough.
  EXPECT_EQ(info["FontInfo.Weight"], "Bold");
  // The box must come from the blended outlines: its right edge of 450 belongs to .notdef, since
  // the blended A reaches only 200.
  EXPECT_EQ(info["FontBBox"], "50 0 450 700");
  std::map<std::string, std::string> got = OracleOutlines(file);
  EXPECT_EQ(got["A"], "A|400|M 50 0|L 200 0|L 200 700|L 50 700|Z");
  EXPECT_EQ(got[".notdef"], ".notdef|500|M 50 0|L 450 0|L 450 700|Z");
  EXPECT_NE(Disasm(file).find("0 150 vstem"), std::string::npos);
  oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, file});
  EXPECT_EQ(lint.out, "");
}
