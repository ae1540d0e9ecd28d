// AFM files: reading every URW base35 AFM against fontTools' afmLib, writing
// records out and reading them back (and through afmLib again), and the
// reader's and writer's rules on small hand-made files.
#include "formats/postscript/afm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

namespace {

std::vector<std::string> UrwAfms() { return sysfiles::Urw35(sysfiles::URW::kAfm); }

// afmLib's view of a file: name -> (code, width, box) and the pairs.
struct AFMDATA {
  std::map<std::string, std::vector<int>> chars;
  std::map<std::pair<std::string, std::string>, int> kerning;
};

const char kAfmLib[] = R"PY(
import sys
from fontTools import afmLib
a = afmLib.AFM(sys.argv[1])
for name, (code, width, box) in a._chars.items():
    print('C', name, code, width, *[int(v) for v in box])
for (l, r), v in a._kerning.items():
    print('K', l, r, int(v))
)PY";

AFMDATA ReadWithAfmLib(const std::string& path) {
  oracle::RESULT r = oracle::Python(kAfmLib, {path});
  EXPECT_EQ(r.status, 0) << "fontTools' afmLib is needed (python3-fonttools)";
  AFMDATA d;
  std::istringstream lines(r.out);
  std::string kind;
  while (lines >> kind) {
    if (kind == "C") {
      std::string name;
      std::vector<int> v(6);
      lines >> name;
      for (int& x : v) lines >> x;
      d.chars[name] = v;
    } else {
      std::string l, rr;
      int v;
      lines >> l >> rr >> v;
      d.kerning[{l, rr}] = v;
    }
  }
  return d;
}

// The same view of a record. An entry keeps no code of its own: the reader
// puts its name at that code of the record's encoding, so an entry's code
// is taken as the one afmLib gives when the encoding holds the name there,
// else -1.
AFMDATA FromRecord(const FONTMETRICS& fm, const AFMDATA& codes) {
  AFMDATA d;
  for (int32 i = 0; i < fm.GlyphCount(); ++i) {
    const GLYPHMETRICS* g = fm.glyphs[i].get();
    if (!g->name || d.chars.count(g->name.get())) continue;
    int32 code = -1;
    auto it = codes.chars.find(g->name.get());
    if (it != codes.chars.end() && it->second[0] >= 0) {
      const char* at = fm.encoding.GetName(it->second[0]);
      if (at && std::strcmp(at, g->name.get()) == 0) code = it->second[0];
    }
    d.chars[g->name.get()] = {code, g->width, g->bbox.xmin, g->bbox.ymin, g->bbox.xmax, g->bbox.ymax};
  }
  for (int32 i = 0; i < fm.GlyphCount(); ++i) {
    const GLYPHMETRICS* g = fm.glyphs[i].get();
    for (int32 k = 0; k < g->kerning.count; ++k)
      d.kerning[{g->name.get(), fm.glyphs[g->kerning.items[k].glyph]->name.get()}] = g->kerning.items[k].value;
  }
  return d;
}

class AfmFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

std::string Write(const oracle::TEMPDIR& dir, const std::string& text) {
  std::string path = dir.File("test.afm");
  oracle::WriteFile(path, text);
  return path;
}

}  // namespace

TEST_F(AfmFiles, UrwFilesMatchAfmLibAndSurviveAWriteAndRead) {
  std::vector<std::string> files = UrwAfms();
  ASSERT_EQ(files.size(), 35u);
  oracle::TEMPDIR dir;
  for (const std::string& path : files) {
    FONTMETRICS fm;
    ASSERT_EQ(ReadAFM(&fm, path.c_str()), 0) << path;
    AFMDATA want = ReadWithAfmLib(path);
    AFMDATA got = FromRecord(fm, want);
    // afmLib gives code -1 to unencoded glyphs; so does the record.
    EXPECT_EQ(got.chars, want.chars) << path;
    EXPECT_EQ(got.kerning, want.kerning) << path;
    EXPECT_FALSE(want.kerning.empty() && path.find("Symbol") == std::string::npos &&
                 path.find("D050000L") == std::string::npos && path.find("Z003") == std::string::npos &&
                 path.find("Mono") == std::string::npos)
        << path;

    // Written with the record's own encoding scheme and read back.
    std::string copy = dir.File("copy.afm");
    ASSERT_EQ(WriteAFM(&fm, copy.c_str(), 2), 0);
    FONTMETRICS back;
    ASSERT_EQ(ReadAFM(&back, copy.c_str()), 0);
    // afmLib on the written file gives the codes it holds; the record read
    // back from it holds the same, and the original's entries.
    AFMDATA written = ReadWithAfmLib(copy);
    AFMDATA original = want;
    original.chars.erase(".notdef");  // never written
    EXPECT_EQ(written.chars, original.chars) << path;
    EXPECT_EQ(written.kerning, want.kerning) << path;
    EXPECT_EQ(FromRecord(back, written).chars, written.chars) << path;
    EXPECT_EQ(FromRecord(back, written).kerning, want.kerning) << path;
    EXPECT_EQ(back.encodingId, fm.encodingId);
    EXPECT_STREQ(back.font_name.get(), fm.font_name.get());
    EXPECT_STREQ(back.full_name.get(), fm.full_name.get());
    EXPECT_STREQ(back.family_name.get(), fm.family_name.get());
    EXPECT_DOUBLE_EQ(back.italic_angle, std::round(fm.italic_angle * 100) / 100);
    EXPECT_EQ(back.master.bbox[2], fm.master.bbox[2]);
    EXPECT_EQ(back.master.cap_height, fm.master.cap_height);
    EXPECT_EQ(back.underline_position, fm.underline_position);
    EXPECT_EQ(back.is_fixed_pitch, fm.is_fixed_pitch);
  }
}

TEST_F(AfmFiles, HeaderFields) {
  oracle::TEMPDIR dir;
  FONTMETRICS fm;
  ASSERT_EQ(ReadAFM(&fm, Write(dir,
                               "StartFontMetrics 3.0\r\n"
                               "Comment Copyright (c) 1999 Foundry\r\n"
                               "Comment UniqueID 4711\r\n"
                               "Comment Creation Date: today\r\n"
                               "fontname Test-Bold\n"
                               "FULLNAME Test Bold  \n"
                               "FamilyName Test Family\n"
                               "Weight Semi Bold\n"
                               "ItalicAngle -12.25\n"
                               "IsFixedPitch TRUE\n"
                               "UnderlinePosition -100\n"
                               "UnderlineThickness 50\n"
                               "FontBBox -10.4 -20.5 900.5 800\n"
                               "CapHeight 700\nXHeight 500\nAscender 720\nDescender -210\n"
                               "Version 001.002\n"
                               "EncodingScheme FontSpecific\n"
                               "EndFontMetrics\n")
                             .c_str()),
            0);
  EXPECT_STREQ(fm.notice.get(), "(c) 1999 Foundry");
  EXPECT_EQ(fm.unique_id, 4711);
  EXPECT_STREQ(fm.font_name.get(), "Test-Bold");
  EXPECT_STREQ(fm.full_name.get(), "Test Bold  ");  // trailing blanks stay
  EXPECT_STREQ(fm.mac_compatible.get(), "Test Bold  ");
  EXPECT_STREQ(fm.family_name.get(), "Test Family");
  EXPECT_STREQ(fm.menu_name.get(), "Test Family");
  EXPECT_STREQ(fm.apple_name.get(), "Test Family");
  EXPECT_STREQ(fm.weight.get(), "Semi");  // one word; the rest of its line goes
  EXPECT_DOUBLE_EQ(fm.italic_angle, -12.25);
  EXPECT_EQ(fm.is_fixed_pitch, 1);
  EXPECT_EQ(fm.panose[3], 9);
  EXPECT_EQ(fm.underline_position, -100);
  EXPECT_EQ(fm.master.bbox[0], -10);
  EXPECT_EQ(fm.master.bbox[1], -21);  // halves go down
  EXPECT_EQ(fm.master.bbox[2], 900);
  EXPECT_EQ(fm.master.cap_height, 700);
  EXPECT_EQ(fm.master.descender, -210);
  EXPECT_STREQ(fm.version.get(), "001.002");
  EXPECT_EQ(fm.encodingId, 0);
  EXPECT_EQ(fm.ms_charset, FONTINFO::kCharsetBitstream);

  // A later Notice line replaces the comment; written back, the record's
  // copyright text is the Notice line.
  FONTMETRICS n;
  ASSERT_EQ(ReadAFM(&n, Write(dir, "Comment Copyright first\nNotice second\n").c_str()), 0);
  EXPECT_STREQ(n.notice.get(), "second");
  SetString(&n.copyright, "the copyright");
  SetString(&n.font_name, "X");
  std::string out = dir.File("out.afm");
  ASSERT_EQ(WriteAFM(&n, out.c_str(), 0), 0);
  std::string text = oracle::ReadFile(out);
  EXPECT_NE(text.find("Comment Copyright second\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nNotice the copyright\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nEncodingScheme FontSpecific\r\n"), std::string::npos) << text;
  FONTMETRICS back;
  ASSERT_EQ(ReadAFM(&back, out.c_str()), 0);
  EXPECT_STREQ(back.notice.get(), "the copyright");
}

TEST_F(AfmFiles, WrittenLayout) {
  oracle::TEMPDIR dir;
  FONTMETRICS fm;
  ASSERT_EQ(ReadAFM(&fm, Write(dir,
                               "StartFontMetrics 2.0\n"
                               "StartCharMetrics 5\n"
                               "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;\n"
                               "C -1 ; WX 556 ; N Euro ; B 10 -12 540 690 ;\n"
                               "C -1 ; WX 100 ; N .notdef ; B 0 0 0 0 ;\n"
                               "C 86 ; WX 700 ; N V ; B 5 0 695 674 ;\n"
                               "C -1 ; WX 300 ; N Bravo ; B 1 2 3 4 ;\n"
                               "EndCharMetrics\n"
                               "StartKernData\nStartKernPairs 3\n"
                               "KPX A V -80\nKPX .notdef A 5\nKPX A Missing -3\nKPX Euro A 0\n"
                               "EndKernPairs\nEndKernData\nEndFontMetrics\n")
                             .c_str()),
            0);
  ASSERT_EQ(fm.GlyphCount(), 5);
  std::string out = dir.File("out.afm");
  ASSERT_EQ(WriteAFM(&fm, out.c_str(), 1), 0);
  std::string text = oracle::ReadFile(out);
  // Without an EncodingScheme line the record keeps encoding 1, the
  // program's default, which has the Euro at 128.
  EXPECT_NE(text.find("StartCharMetrics 4\r\n"
                      "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;\r\n"
                      "C 86 ; WX 700 ; N V ; B 5 0 695 674 ;\r\n"
                      "C 128 ; WX 556 ; N Euro ; B 10 -12 540 690 ;\r\n"
                      "C -1 ; WX 300 ; N Bravo ; B 1 2 3 4 ;\r\n"
                      "EndCharMetrics\r\n"
                      "StartKernData\r\nStartKernPairs 1\r\nKPX A V -80\r\n\r\nEndKernPairs\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("EncodingScheme AdobeStandardEncoding\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(".notdef"), std::string::npos) << text;

  // Without non-zero pairs there is no kerning section.
  fm.glyphs[0]->SetKernPair(3, 0);
  ASSERT_EQ(WriteAFM(&fm, out.c_str(), 1), 0);
  EXPECT_EQ(oracle::ReadFile(out).find("StartKernData"), std::string::npos);

  // The Cyrillic character set with the record's own encoding.
  fm.ms_charset = 204;
  fm.encodingId = 0;
  ASSERT_EQ(WriteAFM(&fm, out.c_str(), 1), 0);
  EXPECT_NE(oracle::ReadFile(out).find("EncodingScheme AdobeStandardCyrillic\r\n"), std::string::npos);
}

TEST_F(AfmFiles, HostileFiles) {
  oracle::TEMPDIR dir;
  // Missing file: nothing read, result 0.
  FONTMETRICS none;
  EXPECT_EQ(ReadAFM(&none, dir.File("missing.afm").c_str()), 0);
  EXPECT_EQ(none.GlyphCount(), 0);
  // Long lines and words, codes outside the encoding, truncated numbers,
  // a last line without its end.
  std::string big = "StartFontMetrics 2.0\nFontName " + std::string(5000, 'x') + "\n" +
                    std::string(3000, 'y') + " 12\nStartCharMetrics 3\n"
                    "C 256 ; WX 1 ; N far ;\nC 0x41 ; WX 2 ; N hex ;\nC 99999999999 ; WX 3 ; N huge ; B 1 2\n"
                    "C 66 ; WX 4 ; N last";
  FONTMETRICS fm;
  EXPECT_EQ(ReadAFM(&fm, Write(dir, big).c_str()), 0);
  ASSERT_TRUE(fm.font_name);
  EXPECT_EQ(std::strlen(fm.font_name.get()), 1023u);
  ASSERT_EQ(fm.GlyphCount(), 4);
  EXPECT_EQ(fm.encoding.Count(), 256);
  EXPECT_STREQ(fm.encoding.GetName(65), "hex");
  EXPECT_STREQ(fm.encoding.GetName(66), "last");
  EXPECT_EQ(fm.glyphs[2]->bbox.xmin, 32767);  // incomplete box left empty
  // A keyword without its value does not take the next line for it.
  FONTMETRICS empty;
  EXPECT_EQ(ReadAFM(&empty, Write(dir, "Notice\r\nFontName X\r\n").c_str()), 0);
  EXPECT_EQ(empty.notice, nullptr);
  EXPECT_STREQ(empty.font_name.get(), "X");
  // A file that is all kerning with names nobody has.
  std::string kern = "StartKernPairs 100000\n";
  for (int i = 0; i < 20000; ++i) kern += "KPX a" + std::to_string(i) + " b 10\n";
  FONTMETRICS k;
  EXPECT_EQ(ReadAFM(&k, Write(dir, kern).c_str()), 0);
  EXPECT_EQ(k.GlyphCount(), 0);
  // An unwritable target is reported and leaves nothing behind.
  EXPECT_NE(WriteAFM(&fm, (dir.File("no/such/folder") + "/x.afm").c_str(), 0), 0);
}

TEST(AfmStream, ReadLine) {
  oracle::TEMPDIR dir;
  std::string path = dir.File("lines");
  oracle::WriteFile(path, std::string("  \t one two  \r\n\r\n\x80\x81x\rlast"));
  iafmstream s(path.c_str());
  char line[8];
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "one two");  // 7 characters fit
  // The rest of the long line continues as a line of its own, whose
  // leading blanks go like any line's; then the empty line.
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "");
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "");
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "x");  // 8-bit bytes before the first character go
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "last");
  s.ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "");
  iafmstream missing(dir.File("missing").c_str());
  EXPECT_FALSE(missing.is_open());
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}
