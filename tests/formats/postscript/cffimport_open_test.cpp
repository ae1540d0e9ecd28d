// The CFF side of the OpenType open: 'fvar' for fonts of either flavour,
// 'CFF2' refused, failed and cancelled opens leaving no glyphs, the
// TrueType-side step and the vertical metrics, and the note on kerning.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cfftestbuild.h"
#include "formats/postscript/cffimport.h"
#include "formats/truetype/otcontainer.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

namespace {

using namespace cfftest;

// These paths come from the system-file helper. The tests that read them check that the loaded
// size is above 16 bytes, so an absent font stops the test there with an assertion.
const char* const kNotoCjk = sysfiles::kNotoSansCjk;
const char* const kLibertine = sysfiles::kLibertine;

// The encoding lists are scanned once, before the first test of the suite. Opened fonts look up
// glyph names by character code, and those tables lie in the data folder under the source
// directory.
class CffOpen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"));
  }
};

// An sfnt file of the given tables (each 4-byte aligned).
Bytes Sfnt(const std::map<std::string, Bytes>& tables, uint32 version = 0x4F54544F) {
  // The directory follows the map's order, which sorts tags by byte value: capitals come before
  // small letters, so 'CFF ' precedes 'head' however the caller lists them.
  BinWriter w;
  w.U32BE(version);
  w.U16BE(uint16(tables.size()));
  // The three binary-search fields of the header stay zero here.
  w.U16BE(0), w.U16BE(0), w.U16BE(0);
  // Table data starts behind the 12-byte header and one 16-byte entry per table, so at 44 for two
  // tables.
  uint32 offset = uint32(12 + 16 * tables.size());
  for (const auto& [tag, data] : tables) {
    // A tag must have exactly four characters. A shorter one would shift the rest of the
    // directory.
    for (char c : tag) w.U8(uint8(c));
    // The checksum field is left at zero.
    w.U32BE(0);
    w.U32BE(offset);
    w.U32BE(uint32(data.size()));
    // The entry records the true length while the next offset is rounded up to a multiple of 4: a
    // 54-byte 'head' takes 56 bytes.
    offset += uint32((data.size() + 3) & ~size_t(3));
  }
  Bytes out = w.Buffer();
  // This second pass must use the same order and padding as the offsets computed above, or the
  // entries would point at the wrong bytes.
  for (const auto& [tag, data] : tables) {
    Put(out, data);
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

// A 'head' table of its full 54 bytes, zero except for the big-endian units per em at offset 18
// (0x03E8).
Bytes Head() {
  Bytes h(54, 0);
  h[18] = 0x03, h[19] = 0xE8;  // 1000 units per em
  return h;
}

// Holds one open with all it reads and fills. The container keeps a plain pointer to the RAM file,
// so the file is declared first and is destroyed after the container.
struct OPEN {
  std::unique_ptr<TTF_FILE_RAM> file;
  OTF_FONT container;
  FONT font;
  std::vector<std::string> messages;
  int trueTypeCalls = 0;
  // Stays -1 when the TrueType step never runs, which no glyph count can be.
  int32 glyphsAtTrueType = -1;
  int result = -99;
};

// Runs the CFF side alone on bytes held in memory. Input and font offset must be set before the
// directory is read, and the directory must be read before tables can be found. A callback takes
// the place of the TrueType step.
void Open(OPEN* o, const std::string& bytes, CFFProgress progress = nullptr, int fontOffset = 0) {
  o->file = std::make_unique<TTF_FILE_RAM>(int32(bytes.size()));
  o->file->Write(bytes.data(), int32(bytes.size()));
  o->container.input = o->file.get();
  o->container.fontOffset = fontOffset;
  o->container.ReadDirectory();
  o->result = OTFReadCffSide(
      o->container, &o->font, progress, 0,
      [o](FONT* f) {
        // Counting the calls and noting the glyph count at that moment lets a test prove both that
        // the step ran once and that the outlines were in the font by then.
        o->trueTypeCalls++;
        o->glyphsAtTrueType = f->GlyphCount();
      },
      &o->messages);
}

void Open(OPEN* o, const Bytes& bytes, CFFProgress progress = nullptr) {
  Open(o, std::string(bytes.begin(), bytes.end()), progress);
}

// Looks for a part of a line, so tests depend on a key word or code and not on the full wording.
// An empty list gives false.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// A 16-byte header, two 20-byte axis records and one 12-byte instance: two 16-bit fields plus two
// 4-byte coordinates.
Bytes Fvar2() {
  BinWriter w;
  w.U32BE(0x00010000), w.U16BE(16), w.U16BE(2), w.U16BE(2), w.U16BE(20), w.U16BE(1), w.U16BE(12);
  for (int i = 0; i < 2; i++) {
    // Tag, then minimum, default and maximum in 16.16 fixed point, so 900 is written as 900 << 16.
    w.U32BE(0x77676874), w.U32BE(100 << 16), w.U32BE(400 << 16), w.U32BE(900 << 16);
    w.U16BE(0), w.U16BE(256);
  }
  // The instance sits at 500 on the first axis and 600 on the second. Two different values show
  // that the axes are not swapped.
  w.U16BE(300), w.U16BE(0), w.U32BE(500 << 16), w.U32BE(600 << 16);
  return w.Buffer();
}

TEST_F(CffOpen, FontsWithoutCffOutlinesGoToTheTrueTypeImportWithTheirAxes) {
  OPEN o;
  Open(&o, Sfnt({{"head", Head()}, {"glyf", Bytes(4, 0)}, {"fvar", Fvar2()}}, 0x00010000));
  EXPECT_EQ(kCffOpenNotCff, o.result);
  // For a font without CFF outlines the result code alone tells the caller, and the callback is
  // not run.
  EXPECT_EQ(0, o.trueTypeCalls);
  // 'fvar' is read for TrueType outlines too.
  EXPECT_EQ(2, o.font.axis->axisCount);
  // Indices are axis, map point and side: the upper point of the second axis holds the design
  // value 900.
  EXPECT_EQ(900.0, o.font.axis->designMap[1][1][0]);
  ASSERT_EQ(1, o.font.instances.count);
  EXPECT_EQ(600.0, o.font.instances.items[0].position[1]);
}

TEST_F(CffOpen, Cff2IsRefusedWithAClearMessage) {
  OPEN o;
  // The table body is all zeros, so the test asks for no more than the tag in the directory and a
  // message that names it.
  Open(&o, Sfnt({{"head", Head()}, {"CFF2", Bytes(64, 0)}}));
  EXPECT_EQ(kCffOpenFailed, o.result);
  EXPECT_TRUE(Mentions(o.messages, "'CFF2'"));
  EXPECT_EQ(0, o.font.GlyphCount());
  EXPECT_EQ(0, o.trueTypeCalls);
}

// Glyph 0 is empty. The others draw a path from (0, 0) over (100, 0) to (100, 700), and the top at
// 700 is what the vertical metrics test calculates with.
CFFSPEC Glyphs(int n) {
  CFFSPEC s;
  s.charstrings.push_back(T2("endchar"));
  for (int i = 1; i < n; i++) s.charstrings.push_back(T2("0 0 rmoveto 100 0 rlineto 0 700 rlineto endchar"));
  return s;
}

TEST_F(CffOpen, FailedOpensLeaveNoGlyphs) {
  CFFSPEC s = Glyphs(5);
  // Glyphs 0 to 2 are good, so there is something to remove when glyph 3 fails. The import itself
  // keeps such glyphs; the open must clear them.
  s.charstrings[3] = T2("0 0 rmoveto");  // no endchar
  OPEN o;
  Open(&o, Sfnt({{"head", Head()}, {"CFF ", BuildCff(s)}}));
  EXPECT_EQ(kCffOpenFailed, o.result);
  EXPECT_EQ(0, o.font.GlyphCount());
  EXPECT_EQ(0, o.trueTypeCalls);
  EXPECT_TRUE(Mentions(o.messages, std::to_string(CFF_ERR_END)));
  // The message must carry the error's number and also its text, introduced by the table's name.
  EXPECT_TRUE(Mentions(o.messages, std::string("'CFF ' table: ") + CffErrorText(CFF_ERR_END)));

  // A directory entry whose table runs past the end of the file ('CFF '
  // is the first entry and the first table; 'head' follows it).
  Bytes file = Sfnt({{"head", Head()}, {"CFF ", BuildCff(Glyphs(3))}});
  // The patch below relies on 'CFF ' being the first entry, whose length field lies at 12 + 12 =
  // 24.
  ASSERT_EQ(0, std::memcmp(file.data() + 12, "CFF ", 4));
  // Behind the table come at most 3 padding bytes and the 56 bytes of the padded 'head', 59 in
  // all, so 60 more always runs past the end.
  PutU32BE(file.data() + 24, GetU32BE(file.data() + 24) + 60);
  OPEN cut;
  Open(&cut, file);
  EXPECT_EQ(kCffOpenFailed, cut.result);
  EXPECT_EQ(0, cut.font.GlyphCount());

  // MultipleMaster that does not match the 'fvar' axes.
  CFFSPEC mm = Glyphs(2);
  // Eight operands are the master count, four design values and three trailing ones. That means
  // four axes, while 'fvar' has two.
  mm.topDict = "4 1 2 3 0 0 0 0 #0C #18";
  OPEN axes;
  Open(&axes, Sfnt({{"head", Head()}, {"CFF ", BuildCff(mm)}, {"fvar", Fvar2()}}));
  EXPECT_EQ(kCffOpenFailed, axes.result);
  EXPECT_TRUE(Mentions(axes.messages, std::to_string(CFF_ERR_AXES)));
  EXPECT_TRUE(Mentions(axes.messages, CffErrorText(CFF_ERR_AXES)));
}

int g_seen = 0;
// Kind 1 reports a glyph index, and a nonzero return asks the import to stop.
int CancelAtTwenty(int kind, intptr_t argument) {
  if (kind == 1) g_seen = int(argument);
  return kind == 1 && argument == 20;
}

TEST_F(CffOpen, CancelledOpensSayItAndLeaveNoGlyphs) {
  OPEN o;
  Open(&o, Sfnt({{"head", Head()}, {"CFF ", BuildCff(Glyphs(45))}}), CancelAtTwenty);
  EXPECT_EQ(kCffOpenCancelled, o.result);
  // With 45 glyphs a report for 40 would follow. The last one seen being 20 shows that nothing was
  // reported after the cancel.
  EXPECT_EQ(20, g_seen);
  EXPECT_EQ(0, o.font.GlyphCount());
  EXPECT_EQ(0, o.trueTypeCalls);
  EXPECT_TRUE(Mentions(o.messages, "cancelled"));
}

TEST_F(CffOpen, OutlinesThenTrueTypeInformationThenVerticalMetrics) {
  // The last two bytes of the 36-byte 'vhea' hold the number of long metrics in 'vmtx'.
  Bytes vhea(36, 0);
  vhea[35] = 2;  // two long metrics for four glyphs
  BinWriter vmtx;
  vmtx.U16BE(1000), vmtx.I16BE(50);   // glyph 0: no outline, untouched
  vmtx.U16BE(1100), vmtx.I16BE(100);  // glyph 1
  vmtx.I16BE(-20);                    // glyph 2 keeps the advance 1100
  // glyph 3: the table ends; it keeps what it had
  OPEN o;
  Open(&o, Sfnt({{"head", Head()},
                 {"CFF ", BuildCff(Glyphs(4))},
                 {"vhea", vhea},
                 {"vmtx", vmtx.Buffer()},
                 {"GPOS", Bytes(10, 0)}}));
  ASSERT_EQ(kCffOpenDone, o.result);
  EXPECT_EQ(1, o.trueTypeCalls);
  // All four outlines were in the font when the TrueType step ran.
  EXPECT_EQ(4, o.glyphsAtTrueType);
  ASSERT_EQ(4, o.font.GlyphCount());
  EXPECT_EQ(1, o.font.cellMapValid);
  EXPECT_EQ(0, o.font.GetGlyph(0)->Metrics(0).y);
  // The outline runs from y 0 to 700.
  EXPECT_EQ(800, o.font.GetGlyph(1)->Metrics(0).y);
  // The lower value is the top less the advance: 700 + 100 = 800, and 800 - 1100 = -300.
  EXPECT_EQ(-300, o.font.GetGlyph(1)->vsb[0]);
  // A bearing of -20 gives 700 - 20 = 680, and with the repeated advance 680 - 1100 = -420.
  EXPECT_EQ(680, o.font.GetGlyph(2)->Metrics(0).y);
  EXPECT_EQ(-420, o.font.GetGlyph(2)->vsb[0]);
  EXPECT_EQ(0, o.font.GetGlyph(3)->Metrics(0).y);
  // GPOS, and the kerning in it, is the layout reader's.
  EXPECT_FALSE(Mentions(o.messages, "GPOS"));
}

// Noto Sans CJK carries 'vhea' and 'vmtx': the vertical advances of a
// sample of glyphs against fontTools' bounds and metrics.
TEST_F(CffOpen, CjkVerticalMetricsMatchFontTools) {
  std::string bytes = oracle::ReadFile(kNotoCjk);
  // The next read takes four bytes at offset 12, so at least 16 bytes are needed.
  ASSERT_GT(bytes.size(), 16u) << "fonts-noto-cjk is not installed";
  OPEN o;
  // The file is a font collection. The offset of its first font stands at byte 12, and the script
  // opens the same font with fontNumber=0.
  Open(&o, bytes, nullptr, int32(GetU32BE(reinterpret_cast<const uint8*>(bytes.data()) + 12)));
  ASSERT_EQ(kCffOpenDone, o.result);
  ASSERT_EQ(65535, o.font.GlyphCount());
  // Prints the glyph index, the outline's top plus the top bearing, and that sum less the advance.
  // It takes each 509th glyph from 1 and skips those without an outline, since they have no top to
  // measure from.
  const char* program = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet()
order = f.getGlyphOrder()
cs = f["CFF "].cff.topDictIndex[0].CharStrings
from fontTools.pens.boundsPen import BoundsPen
for g in range(1, len(order), 509):
    name = order[g]
    adv, tsb = f["vmtx"][name]
    pen = BoundsPen(gs)
    gs[name].draw(pen)
    if pen.bounds is None:
        continue
    print(g, int(pen.bounds[3]) + tsb, int(pen.bounds[3]) + tsb - adv)
)PY";
  oracle::RESULT r = oracle::Python(program, {kNotoCjk});
  ASSERT_EQ(0, r.status);
  std::istringstream in(r.out);
  int g, top, bottom, checked = 0, bad = 0;
  while (in >> g >> top >> bottom) {
    const GLYPH* glyph = o.font.GetGlyph(g);
    ASSERT_TRUE(glyph);
    // The counter rises for each mismatch, but the first three alone are printed, so a general
    // error does not flood the log.
    if ((glyph->Metrics(0).y != top || glyph->vsb[0] != bottom) && ++bad <= 3)
      ADD_FAILURE() << "glyph " << g << ": ours " << glyph->Metrics(0).y << " " << glyph->vsb[0]
                    << " fontTools " << top << " " << bottom;
    checked++;
  }
  // The step of 509 samples 129 of the 65535 glyphs. The floor of 100 leaves room for empty ones
  // and stops a script that prints nothing from passing.
  EXPECT_GT(checked, 100);
  EXPECT_EQ(0, bad);
}

TEST_F(CffOpen, RealFontWithGposLeavesItToTheLayoutReader) {
  std::string bytes = oracle::ReadFile(kLibertine);
  ASSERT_GT(bytes.size(), 16u) << "the Linux Libertine OpenType fonts are not installed";
  OPEN o;
  Open(&o, bytes);
  ASSERT_EQ(kCffOpenDone, o.result);
  EXPECT_GT(o.font.GlyphCount(), 1000);
  EXPECT_EQ(1, o.trueTypeCalls);
  EXPECT_FALSE(Mentions(o.messages, "GPOS"));
  EXPECT_STREQ("LinLibertineO", o.font.info.font_name.get());
}

// The same through the whole OpenType open.
TEST_F(CffOpen, TheOpenTypeOpenTakesTheCffSide) {
  {
    Bytes file = Sfnt({{"head", Head()}, {"CFF2", Bytes(64, 0)}});
    TTF_FILE_RAM ram(int32(file.size()));
    ram.Write(file.data(), int32(file.size()));
    OTF_READER reader;
    FONT font;
    // The full reader turns a failed CFF side into its own failure code but keeps the CFF side's
    // messages.
    EXPECT_EQ(kOTFReadFailed, reader.Read(&ram, &font, nullptr, 0, 0));
    EXPECT_TRUE(Mentions(reader.messages, "'CFF2'"));
  }
  {
    Bytes file = Sfnt({{"head", Head()}, {"CFF ", BuildCff(Glyphs(45))}});
    TTF_FILE_RAM ram(int32(file.size()));
    ram.Write(file.data(), int32(file.size()));
    OTF_READER reader;
    FONT font;
    // A cancel, unlike a failure, comes through with the CFF side's own code, so callers can tell
    // the two apart.
    EXPECT_EQ(kCffOpenCancelled, reader.Read(&ram, &font, CancelAtTwenty, 0, 0));
    EXPECT_EQ(0, font.GlyphCount());
  }
  std::string bytes = oracle::ReadFile(kLibertine);
  ASSERT_GT(bytes.size(), 16u);
  TTF_FILE_RAM ram(int32(bytes.size()));
  ram.Write(bytes.data(), int32(bytes.size()));
  OTF_READER reader;
  FONT font;
  ASSERT_EQ(0, reader.Read(&ram, &font, nullptr, 0, 0));
  EXPECT_GT(font.GlyphCount(), 1000);
  // Opened without layout data to fill, the layout tables are not read and
  // the open says so.
  EXPECT_TRUE(Mentions(reader.messages, "'GPOS' is not read; its features, classes and kerning"));
  // The outlines came from 'CFF ', so the lack of a 'glyf' table must not be reported.
  EXPECT_FALSE(Mentions(reader.messages, "'glyf'"));
  // The TrueType side added the character map.
  int32 a = -1;
  ASSERT_TRUE(font.FindGlyph("A", &a, true));
  EXPECT_EQ(0x41, font.GetGlyph(a)->GetUnicode(0));
  EXPECT_EQ(1000, font.info.upm);
}

TEST_F(CffOpen, TrueTypeStemsEndSortedByWidth) {
  // The standard stem leads the snaps after the CFF import (88, 80, 90,
  // 120); the open leaves the TrueType stems narrowest first.
  CFFSPEC s = Glyphs(2);
  // The snap deltas 120, -40, 10 add up to 120, 80, 90, and the standard stem of 88 joins them.
  s.fds[0].privateDict = "88 StdVW 120 -40 10 #0C #0D ";
  OPEN o;
  Open(&o, Sfnt({{"head", Head()}, {"CFF ", BuildCff(s)}}));
  ASSERT_EQ(kCffOpenDone, o.result);
  std::vector<int> widths;
  for (int i = 0; i < o.font.ttinfo.vstem_data.count; ++i)
    widths.push_back(o.font.ttinfo.vstem_data.items[i].width);
  EXPECT_EQ(widths, (std::vector<int>{80, 88, 90, 120}));
  // The name moves with its width when the records are sorted: 88 is now second and still carries
  // its own label.
  EXPECT_STREQ(o.font.ttinfo.vstem_data.items[1].name, "X: 88");
}

}  // namespace
