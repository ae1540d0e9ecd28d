// Opening fonts through the by-type entry: every supported type from real
// files, and the error codes of unknown, missing and broken files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_file_hooks.h"

namespace {

using namespace fontfiletest;

class OpenByType : public ::testing::Test {
 protected:
  TABLES tables;
  oracle::TEMPDIR dir;
  FONTLIST list;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
  }
};

// fontTools' glyph count of a font file (member n of a collection).
long FontToolsGlyphs(const std::string& path, int member = -1) {
  const char* program =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "n=int(sys.argv[2])\n"
      "f=TTFont(sys.argv[1], fontNumber=n) if n>=0 else TTFont(sys.argv[1])\n"
      "print(len(f.getGlyphOrder()))\n";
  oracle::RESULT r = oracle::Python(program, {path, std::to_string(member)});
  return r.status == 0 ? std::stol(r.out) : -1;
}

std::string FontToolsFullName(const std::string& path, int member) {
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "print(TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))['name'].getDebugName(4))\n",
      {path, std::to_string(member)});
  if (r.status != 0) return "(fontTools failed)";
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
  return r.out;
}

// Each supported type opens through the one entry into a font whose glyphs
// match an outside reading of the same file.
TEST_F(OpenByType, EverySupportedTypeOpens) {
  // Side by side as they travel: the PFB with its AFM; a PFA made from the
  // PFB by t1ascii, under an upper-case extension and as ".ps".
  const std::string pfb = dir.File("NimbusSans-Regular.pfb");
  ASSERT_TRUE(CopyFile(kPFB, pfb));
  ASSERT_TRUE(CopyFile(kAFM, dir.File("NimbusSans-Regular.afm")));
  const std::string pfa = dir.File("NIMBUS.PFA");
  ASSERT_EQ(oracle::Run({sysfiles::kT1Ascii, kPFB, pfa}).status, 0)
      << "t1ascii (t1utils) is needed";
  const std::string ps = dir.File("nimbus.ps");
  ASSERT_TRUE(CopyFile(pfa, ps));
  // A collection of two members made by fontTools.
  const std::string ttc = dir.File("pair.ttc");
  ASSERT_EQ(oracle::Python("import sys\nfrom fontTools.ttLib import TTFont\n"
                           "from fontTools.ttLib.ttCollection import TTCollection\n"
                           "c=TTCollection(); c.fonts=[TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
                           "c.save(sys.argv[3])\n",
                           {kTTF, kTTF2, ttc})
                .status,
            0);
  const long t1Glyphs = FreeTypeGlyphs(kPFB);
  ASSERT_GT(t1Glyphs, 100);

  struct CASE {
    std::string path;
    int member;
    long glyphs;           // the outside reading
    const char* fontName;  // the PostScript name the font gets
  } cases[] = {
      {pfb, -1, t1Glyphs, "NimbusSans-Regular"},
      {pfa, -1, t1Glyphs, "NimbusSans-Regular"},
      {ps, -1, t1Glyphs, "NimbusSans-Regular"},
      {kTTF, -1, FontToolsGlyphs(kTTF), "LiberationSans"},
      {kOTF, -1, FontToolsGlyphs(kOTF), "NimbusSans-Regular"},
      {ttc, 1, FontToolsGlyphs(ttc, 1), "LiberationSerif-Bold"},
      // The QGA fixture of the reader's tests: seven glyphs.
      {std::string(KORVANE_TEST_DATA) + "/qga/sample.qga", -1, 7, "QgaSample-Regular"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    FONTLIST l;
    l.interactive = 0;
    if (c.member >= 0) l.collectionMembers = {c.member};
    int32 index = 5;
    const int code = l.OpenFont(c.path.c_str(), &index);
    EXPECT_EQ(index, -1);
    // A collection's members go into the list themselves.
    EXPECT_EQ(code, c.member >= 0 ? kOpenHandled : kOpenOK);
    ASSERT_EQ(l.Count(), 1);
    FONT* f = l.CurrentFont();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(c.glyphs, 0);
    EXPECT_EQ(GlyphsIn(f), c.glyphs);
    ASSERT_NE(f->info.font_name, nullptr);
    EXPECT_STREQ(f->info.font_name.get(), c.fontName);
    if (c.member < 0) {
      EXPECT_EQ(f->modified, 0);
      ASSERT_NE(f->file_name, nullptr);
      EXPECT_EQ(fs::path(f->file_name.get()), fs::absolute(c.path).lexically_normal());
    } else {
      EXPECT_EQ(f->file_name, nullptr);  // a member has no file of its own
      EXPECT_STREQ(f->info.full_name.get(), FontToolsFullName(ttc, 1).c_str());
    }
  }
}

// A TrueType font opens in the code page chart: each cell shows the glyph of
// its own code (the tables' first word is the page's high byte, not a code).
TEST_F(OpenByType, CodePageChartCellsShowTheirOwnCodes) {
  ASSERT_EQ(list.OpenFont(kTTF, nullptr), kOpenOK);
  FONT* f = list.CurrentFont();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->chartMode, kChartCodepage);
  for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
           {'A', "A"}, {'g', "g"}, {0xE9, "eacute"}, {0xFF, "ydieresis"}, {0x80, "Euro"}}) {
    SCOPED_TRACE(code);
    const GLYPH* g = f->GetCellGlyph(code);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetName(), name);
  }
}

// Type 1 fonts get their TrueType information from the PostScript side.
TEST_F(OpenByType, Type1FontsGetTrueTypeInformation) {
  const std::string pfb = dir.File("n.pfb");
  ASSERT_TRUE(CopyFile(kPFB, pfb));
  ASSERT_EQ(list.OpenFont(pfb.c_str(), nullptr), kOpenOK);
  FONT* f = list.CurrentFont();
  ASSERT_NE(f, nullptr);
  const TTINFO& tt = f->ttinfo;
  EXPECT_EQ(tt.os2_y_strikeout_position, 250);
  EXPECT_EQ(tt.os2_y_strikeout_size, 50);
  EXPECT_EQ(tt.os2_s_typo_ascender, f->masterSet.masters[0].ascender);
  EXPECT_EQ(tt.os2_s_typo_descender, f->masterSet.masters[0].descender);
  const int span = tt.os2_s_typo_ascender - tt.os2_s_typo_descender;
  EXPECT_EQ(tt.os2_s_typo_line_gap, int(std::ceil(span * 0.075 - 0.5)));
  // The Windows ascent and descent cover every glyph (FreeType's box).
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kPFB, 0, &face), 0);
  EXPECT_EQ(int(tt.os2_us_win_ascent), int(face->bbox.yMax));
  EXPECT_EQ(-int(tt.os2_us_win_descent), int(face->bbox.yMin));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  EXPECT_EQ(tt.hhea_ascender, int(tt.os2_us_win_ascent));
  EXPECT_EQ(tt.hhea_descender, -int(tt.os2_us_win_descent));
  EXPECT_EQ(tt.hhea_line_gap, 0);
}

// The AFM beside a Type 1 font brings its kerning and font information; a
// font without metrics files gets none.
TEST_F(OpenByType, Type1MetricsFilesTravelWithTheFont) {
  oracle::RESULT afm = oracle::Python(
      "import sys\nfrom fontTools import afmLib\na=afmLib.AFM(sys.argv[1])\n"
      "print(len([p for p in a._kerning if a._kerning[p] != 0]), a.FullName)\n",
      {kAFM});
  ASSERT_EQ(afm.status, 0);
  const long pairs = std::stol(afm.out);
  ASSERT_GT(pairs, 100);
  const std::string full = afm.out.substr(afm.out.find(' ') + 1, afm.out.find('\n') - afm.out.find(' ') - 1);

  fs::create_directories(dir.File("with"));
  fs::create_directories(dir.File("alone"));
  const std::string with = dir.File("with/NimbusSans-Regular.pfb");
  const std::string alone = dir.File("alone/NimbusSans-Regular.pfb");
  ASSERT_TRUE(CopyFile(kPFB, with));
  ASSERT_TRUE(CopyFile(kAFM, dir.File("with/NimbusSans-Regular.afm")));
  ASSERT_TRUE(CopyFile(kPFB, alone));
  ASSERT_EQ(list.OpenFont(with.c_str(), nullptr), kOpenOK);
  FONT* f = list.CurrentFont();
  EXPECT_EQ(f->CountKerningPairs(0), pairs);
  EXPECT_STREQ(f->info.full_name.get(), full.c_str());
  EXPECT_EQ(f->modified, 0);
  ASSERT_EQ(list.OpenFont(alone.c_str(), nullptr), kOpenOK);
  EXPECT_EQ(list.CurrentFont()->CountKerningPairs(0), 0);
}

// A native file round trip, the second open of the same file through
// another form of its path, and the names the file dialog shows.
TEST_F(OpenByType, NativeFilesAndSecondOpens) {
  ASSERT_EQ(list.OpenFont(kOTF, nullptr), kOpenOK);
  FONT* source = list.CurrentFont();
  ASSERT_NE(source, nullptr);
  const int32 glyphs = GlyphsIn(source);
  fs::create_directories(dir.File("sub"));
  const std::string qgf = dir.File("sub/Nimbus.qgf");
  ASSERT_EQ(list.WriteFontFile(source, qgf.c_str(), 0, -1, list.current), kWriteOK);

  FONTLIST again;
  again.interactive = 0;
  ASSERT_EQ(again.OpenFont(qgf.c_str(), nullptr), kOpenOK);
  FONT* f = again.CurrentFont();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GlyphsIn(f), glyphs);
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    ASSERT_NE(source->glyphs->items[i], nullptr);
    ASSERT_NE(f->glyphs->items[i], nullptr);
    EXPECT_STREQ(f->glyphs->items[i]->GetName(), source->glyphs->items[i]->GetName());
  }
  // The same file through a path with "." and ".." in it, and a ".bak"
  // copy that is a native file of its own.
  int32 index = -1;
  const std::string other = dir.File("sub/../sub/./Nimbus.qgf");
  EXPECT_EQ(again.OpenFont(other.c_str(), &index), kOpenHandled);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(again.Count(), 1);
  const std::string bak = dir.File("Nimbus.bak");
  ASSERT_TRUE(CopyFile(qgf, bak));
  EXPECT_EQ(again.OpenFont(bak.c_str(), &index), kOpenOK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(again.Count(), 2);

  char name[64];
  EXPECT_EQ(list.ReadFontName(qgf.c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "NimbusSans-Regular");
  EXPECT_EQ(list.ReadFontName(kPFB, name, sizeof name), 1);
  EXPECT_STREQ(name, "NimbusSans-Regular");
  EXPECT_EQ(list.ReadFontName(kTTF, name, sizeof name), 1);
  EXPECT_STREQ(name, "Liberation Sans");
  EXPECT_EQ(list.ReadFontName(dir.File("none.ttf").c_str(), name, sizeof name), 0);
  EXPECT_EQ(list.ReadFontName(dir.File("x.xyz").c_str(), name, sizeof name), 0);
}

// A TrueType file that carries the native data in its private table opens
// as that native font; damaged native data falls back to the TrueType
// tables.
TEST_F(OpenByType, NativeDataInsideTrueType) {
  ASSERT_EQ(list.OpenFont(kPFB, nullptr), kOpenOK);
  FONT* source = list.CurrentFont();
  SetString(&source->info.font_name, "CarriedInside");
  const std::string qgf = dir.File("inside.qgf");
  ASSERT_EQ(list.WriteFontFile(source, qgf.c_str(), 0, -1, -1), kWriteOK);
  const char* add =
      "import sys\nfrom fontTools.ttLib import TTFont, newTable\n"
      "f=TTFont(sys.argv[1]); t=newTable('KVQG'); t.data=open(sys.argv[2],'rb').read()[:int(sys.argv[4])]\n"
      "f['KVQG']=t; f.save(sys.argv[3])\n";
  const std::string carrying = dir.File("carrying.ttf");
  const std::string damaged = dir.File("damaged.ttf");
  ASSERT_EQ(oracle::Python(add, {kTTF, qgf, carrying, "100000000"}).status, 0);
  ASSERT_EQ(oracle::Python(add, {kTTF, qgf, damaged, "200"}).status, 0);

  FONTLIST l;
  l.interactive = 0;
  ASSERT_EQ(l.OpenFont(carrying.c_str(), nullptr), kOpenOK);
  EXPECT_STREQ(l.CurrentFont()->info.font_name.get(), "CarriedInside");
  EXPECT_EQ(GlyphsIn(l.CurrentFont()), GlyphsIn(source));
  ASSERT_EQ(l.OpenFont(damaged.c_str(), nullptr), kOpenOK);
  EXPECT_STREQ(l.CurrentFont()->info.font_name.get(), "LiberationSans");
  // Nothing is left beside the font.
  for (const auto& e : fs::directory_iterator(dir.File("")))
    EXPECT_EQ(e.path().extension().string().find("~fv"), std::string::npos) << e.path();
}

// Unknown, missing and broken files give their codes, a reason that names
// the cause (the system's own words where it gave them; the table, segment
// or record and its byte offset where the file is damaged), and leave
// nothing in the list or in memory.
TEST_F(OpenByType, ErrorCodes) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string p = dir.File(name);
    EXPECT_TRUE(oracle::WriteFile(p, bytes));
    return p;
  };
  const std::string realPfb = oracle::ReadFile(kPFB);
  const std::string realTtf = oracle::ReadFile(kTTF);
  ASSERT_GT(realPfb.size(), 20000u);
  std::string manyMembers("ttcf\0\1\0\0\0\0\1\1", 12);  // 257 members
  manyMembers += std::string(257 * 4, '\0');
  std::string farMember("ttcf\0\1\0\0\0\0\0\1\x7f\0\0\0", 16);  // a directory past the end
  const std::string garbage(5000, 'x');
  // The PFB with its second segment header spoilt.
  const uint32 firstSegment = uint8(realPfb[2]) | uint32(uint8(realPfb[3])) << 8 |
                              uint32(uint8(realPfb[4])) << 16 | uint32(uint8(realPfb[5])) << 24;
  ASSERT_LT(6 + firstSegment, realPfb.size());
  ASSERT_EQ(uint8(realPfb[6 + firstSegment]), 0x80);
  std::string badSegment = realPfb;
  badSegment[6 + firstSegment] = 'X';
  const std::string secondHeader = std::to_string(6 + firstSegment);
  // A folder that a font's name was given.
  fs::create_directory(dir.File("folder.ttf"));

  // reason: the start of FONTLIST::lastMessage, the reader's line naming the
  // record or table that failed; empty where no reader ran. inside: a part
  // the line holds besides.
  struct CASE {
    std::string path;
    int code;
    std::string reason = "";
    std::string inside = "";
  } cases[] = {
      {write("font.xyz", garbage), kOpenUnknownType,
       "\"font.xyz\" is not a font file this program reads."},
      {write("noextension", garbage), kOpenUnknownType,
       "\"noextension\" is not a font file this program reads."},
      {dir.File("missing.qgf"), kOpenCannotRead,
       "\"missing.qgf\" is not found (No such file or directory)"},
      {dir.File("missing.pfb"), kOpenCannotRead,
       "\"missing.pfb\" is not found (No such file or directory)"},
      {dir.File("missing.pfa"), kOpenCannotRead, "\"missing.pfa\" is not found"},
      {dir.File("missing.ttf"), kOpenCannotRead, "\"missing.ttf\" is not found"},
      {dir.File("missing.otf"), kOpenCannotRead, "\"missing.otf\" is not found"},
      {dir.File("missing.ttc"), kOpenCannotRead, "\"missing.ttc\" is not found"},
      {dir.File("missing.qga"), kOpenCannotRead, "\"missing.qga\" is not found"},
      {dir.File("folder.ttf/inside.ttf"), kOpenCannotRead,
       "\"inside.ttf\" is not found (No such file or directory)"},
      {dir.File("folder.ttf"), kOpenCannotRead, "\"folder.ttf\" is a folder, not a font file"},
      {"/dev/null", kOpenCannotRead, "\"null\" is not a file that holds a font"},
      {write("empty.ttf", ""), kOpenTrueTypeBroken,
       "\"empty.ttf\" is not a font of any kind this program reads (the file is empty)"},
      {write("garbage.qgf", garbage), kOpenNativeBroken,
       "\"garbage.qgf\" is not a font of any kind this program reads (its first bytes show no "
       "font)"},
      {write("garbage.bak", garbage), kOpenNativeBroken,
       "\"garbage.bak\" is not a font of any kind this program reads"},
      {write("garbage.pfb", garbage), kOpenType1Broken,
       "\"garbage.pfb\" is not a font of any kind this program reads"},
      {write("garbage.pfa", garbage), kOpenType1Broken,
       "\"garbage.pfa\" is not a font of any kind this program reads"},
      {write("cut.pfb", realPfb.substr(0, realPfb.size() / 2)), kOpenType1Broken,
       "the file ends before its glyph programs are complete: the PFB segment at byte " +
           secondHeader + " declares ",
       "but the file ends at byte " + std::to_string(realPfb.size() / 2)},
      {write("badsegment.pfb", badSegment), kOpenType1Broken,
       "the PFB segment header at byte " + secondHeader +
           " is damaged (0x58 0x02 where 0x80 and a segment type 1, 2 or 3 stand)"},
      {write("garbage.ttf", garbage), kOpenTrueTypeBroken,
       "\"garbage.ttf\" is not a font of any kind this program reads"},
      {write("garbage.otf", garbage), kOpenTrueTypeBroken,
       "\"garbage.otf\" is not a font of any kind this program reads"},
      {write("cut.ttf", realTtf.substr(0, 3000)), kOpenTrueTypeBroken,
       "the font's table directory cannot be read (", "lies past the end of the file at byte 3000"},
      {write("shortdir.ttf", realTtf.substr(0, 40)), kOpenTrueTypeBroken,
       "the font's table directory cannot be read (",
       "the file ends at byte 40, inside the directory of "},
      {write("garbage.ttc", garbage), kOpenCannotRead,
       "\"garbage.ttc\" is not a font of any kind this program reads"},
      {write("many.ttc", manyMembers), kOpenCannotRead,
       "the collection header at byte 0 lists 257 fonts, more than the 256 this program reads"},
      {write("short.ttc", std::string("ttcf\0\1\0\0\0\0\0\xc8", 12) + std::string(28, '\0')),
       kOpenCannotRead,
       "the collection's list of 200 font offsets at byte 12 is cut short: the file ends at byte "
       "40"},
      {write("far.ttc", farMember), kOpenTrueTypeBroken,
       "font 0 of the collection is not in the file"},
      {write("font.cid", garbage), kOpenCIDFont},
      {write("garbage.qga", garbage), kOpenNativeBroken,
       "\"garbage.qga\" is not a font of any kind this program reads"},
      {std::string(KORVANE_TEST_DATA) + "/qga/damaged/no_end_marker.qga", kOpenNativeBroken,
       "record 3000 at byte 1161: the file is cut short"},
      {std::string(KORVANE_TEST_DATA) + "/qga/damaged/hint_ref_beyond_list_a.qga",
       kOpenNativeBroken, "record 1208 at byte 691: the record holds what its tag does not allow"},
      {write("space.kvw", "print(1)\n"), kOpenNotSupported},
  };
  const int32 alive = FONT::LiveCount();
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    list.collectionMembers = {0};
    int32 index = 3;
    EXPECT_EQ(list.OpenFont(c.path.c_str(), &index), c.code);
    if (c.reason.empty())
      EXPECT_EQ(list.lastMessage, "");
    else
      EXPECT_EQ(list.lastMessage.substr(0, c.reason.size()), c.reason);
    EXPECT_NE(list.lastMessage.find(c.inside), std::string::npos) << list.lastMessage;
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(FONT::LiveCount(), alive);
  }
  // A collection whose chooser opens nothing: handled, nothing added.
  const std::string ttc = dir.File("one.ttc");
  ASSERT_EQ(oracle::Python("import sys\nfrom fontTools.ttLib import TTFont\n"
                           "from fontTools.ttLib.ttCollection import TTCollection\n"
                           "c=TTCollection(); c.fonts=[TTFont(sys.argv[1])]; c.save(sys.argv[2])\n",
                           {kTTF, ttc})
                .status,
            0);
  list.collectionMembers.clear();
  EXPECT_EQ(list.OpenFont(ttc.c_str(), nullptr), kOpenHandled);
  EXPECT_EQ(list.Count(), 0);
  list.collectionMembers = {1};  // no such member
  EXPECT_EQ(list.OpenFont(ttc.c_str(), nullptr), kOpenTrueTypeBroken);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(FONT::LiveCount(), alive);
}

// The file the progress step below cuts short, and how often it did.
std::string g_cutPath;
int g_cuts = 0;

// At the first progress report (the tables are read, the glyphs not yet
// converted) another program cuts the file to a tenth.
int CutFileOnFirstReport(int, intptr_t) {
  if (g_cuts++ == 0) {
    const off_t size = off_t(fs::file_size(g_cutPath));
    EXPECT_EQ(::truncate(g_cutPath.c_str(), size / 10), 0);
  }
  return 0;
}

// A big font (its 'glyf' table read in one piece) cut short by another
// program while it opens: the open fails naming the file and the cause, and
// nothing crashes; the same file unchanged opens.
TEST_F(OpenByType, AFileCutShortWhileItOpensFails) {
  for (const char* source : {sysfiles::kVLGothic, sysfiles::kFreeSerif}) {
    SCOPED_TRACE(source);
    ASSERT_GT(fs::file_size(source), 1u << 20);
    g_cutPath = dir.File("big.ttf");
    ASSERT_TRUE(CopyFile(source, g_cutPath));
    list.interactive = 1;
    ScopedFileHooks hooks;
    hooks->progress = CutFileOnFirstReport;
    g_cuts = 0;
    int32 index = 5;
    EXPECT_EQ(list.OpenFont(g_cutPath.c_str(), &index), kOpenCannotRead);
    EXPECT_GT(g_cuts, 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_NE(list.lastMessage.find("big.ttf"), std::string::npos) << list.lastMessage;
    EXPECT_NE(list.lastMessage.find("the file changed while it was read"), std::string::npos)
        << list.lastMessage;
    hooks->progress = nullptr;
    ASSERT_TRUE(CopyFile(source, g_cutPath));
    EXPECT_EQ(list.OpenFont(g_cutPath.c_str(), &index), kOpenOK) << list.lastMessage;
    while (list.Count() > 0) list.RemoveFont(0);
  }
}

// A file the user may not read: the reason says so in the system's words.
// Run as root (which reads every file) the open runs in a child that drops
// to the unprivileged user.
TEST_F(OpenByType, AnUnreadableFileSaysPermissionDenied) {
  const std::string path = dir.File("locked.ttf");
  ASSERT_TRUE(CopyFile(kTTF, path));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // The folder must stay reachable for the unprivileged user.
  ASSERT_EQ(::chmod(dir.File("").c_str(), 0755), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    FONTLIST mine;
    mine.interactive = 0;
    const int code = mine.OpenFont(path.c_str(), nullptr);
    const std::string line = std::to_string(code) + " " + mine.lastMessage;
    if (::write(pipeEnds[1], line.data(), line.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got, std::to_string(kOpenCannotRead) +
                     " \"locked.ttf\" cannot be read: permission denied (Permission denied)");
  ::chmod(path.c_str(), 0644);
}

// A TrueType file cut short inside the table that lies last in it opens
// without that table and says so by name, in the output panel.
TEST_F(OpenByType, ATableCutShortIsNamedInTheOutput) {
  struct Lines : public MessageTarget {
    std::vector<std::string> lines;
    MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
      if (id == UM_OUTPUTLINE && wparam == 0 && lparam)
        lines.emplace_back(reinterpret_cast<const char*>(lparam));
      return 0;
    }
  } output;
  list.frame = &output;
  for (const char* source : {kTTF, sysfiles::kDejaVuSans}) {
    SCOPED_TRACE(source);
    const std::string bytes = oracle::ReadFile(source);
    // The table that ends last, by the directory.
    const uint16 count = uint16(uint8(bytes[4]) << 8 | uint8(bytes[5]));
    auto u32 = [&](size_t at) {
      return uint32(uint8(bytes[at])) << 24 | uint32(uint8(bytes[at + 1])) << 16 |
             uint32(uint8(bytes[at + 2])) << 8 | uint32(uint8(bytes[at + 3]));
    };
    std::string lastTag;
    uint32 lastOffset = 0, lastLength = 0;
    for (uint16 i = 0; i < count; ++i) {
      const size_t e = 12 + 16 * size_t(i);
      if (u32(e + 8) >= lastOffset) {
        lastOffset = u32(e + 8);
        lastLength = u32(e + 12);
        lastTag = bytes.substr(e, 4);
      }
    }
    ASSERT_GT(lastLength, 8u);
    const std::string path = dir.File("cut_last.ttf");
    ASSERT_TRUE(oracle::WriteFile(path, bytes.substr(0, lastOffset + lastLength / 2)));
    output.lines.clear();
    int32 index = -1;
    ASSERT_EQ(list.OpenFont(path.c_str(), &index), kOpenOK) << list.lastMessage;
    std::string all;
    for (const std::string& l : output.lines) all += l + "\n";
    EXPECT_NE(all.find("\"cut_last.ttf\": the table '" + lastTag + "' is cut short: it begins at byte " +
                       std::to_string(lastOffset)),
              std::string::npos)
        << all;
    while (list.Count() > 0) list.RemoveFont(0);
    // The whole file says nothing of the kind.
    output.lines.clear();
    ASSERT_EQ(list.OpenFont(source, &index), kOpenOK);
    for (const std::string& l : output.lines) EXPECT_EQ(l.find("cut short"), std::string::npos) << l;
    while (list.Count() > 0) list.RemoveFont(0);
  }
  list.frame = nullptr;
}

}  // namespace
