// Generating fonts by file type: one model font written to every supported
// type and checked with the outside tools; failed and interrupted writes
// leave the previous target as it was; the device-metrics program runs
// from an argument list.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "formats/native/fileops/saverecovery.h"
#include "formats/native/fileops/workspace.h"
#include "formats/native/savestream.h"
#include "formats/postscript/t1metricsset.h"
#include "model/bytestream.h"
#include "model/clock.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "outline/curveconv.h"
#include "platform/atomicfile.h"
#include "platform/messages.h"
#include "tests/support/font_snapshot.h"
#include "tests/support/scoped_engine_hooks.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_file_hooks.h"

namespace {

using namespace fontfiletest;
using fontsnapshot::Changes;
using fontsnapshot::Snapshot;

class GenerateByType : public ::testing::Test {
 protected:
  TABLES tables;
  oracle::TEMPDIR dir;
  FONTLIST list;
  FONT* font = nullptr;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
    // The model font: a real Type 1 font opened through the same entry.
    const std::string pfb = dir.File("source.pfb");
    ASSERT_TRUE(CopyFile(kPFB, pfb));
    ASSERT_EQ(list.OpenFont(pfb.c_str(), nullptr), kOpenOK);
    font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
  }

  int Write(const std::string& path, int type = -1) {
    return list.WriteFontFile(font, path.c_str(), 0, type, list.current);
  }

  // Files of the folder other than the ones named.
  std::vector<std::string> Leftovers(std::vector<std::string> known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.File(""))) {
      const std::string n = e.path().filename().string();
      bool k = false;
      for (const std::string& s : known) k = k || s == n;
      if (!k) out.push_back(n);
    }
    return out;
  }
  // Hidden files of the folder: where temporary files would be left.
  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.File(""))) {
      const std::string n = e.path().filename().string();
      if (n[0] == '.') out.push_back(n);
    }
    return out;
  }
};

long FontToolsGlyphs(const std::string& path) {
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "print(len(f.getGlyphOrder()), len(f.getBestCmap() or {}))\n",
      {path});
  if (r.status != 0) return -1;
  std::istringstream in(r.out);
  long glyphs = -1, mapped = -1;
  in >> glyphs >> mapped;
  return mapped > 0 ? glyphs : -2;
}

TEST_F(GenerateByType, EverySupportedTypeFromOneFont) {
  const int32 glyphs = GlyphsIn(font);
  ASSERT_GT(glyphs, 100);

  // Native: written, read back whole, and the font is saved.
  font->modified = 1;
  const std::string qgf = dir.File("out.qgf");
  ASSERT_EQ(Write(qgf), kWriteOK);
  EXPECT_EQ(font->modified, 0);
  ASSERT_NE(font->file_name, nullptr);
  EXPECT_STREQ(font->file_name.get(), qgf.c_str());
  {
    FONTLIST l;
    l.interactive = 0;
    ASSERT_EQ(l.OpenFont(qgf.c_str(), nullptr), kOpenOK);
    EXPECT_EQ(GlyphsIn(l.CurrentFont()), glyphs);
  }

  // TrueType: accepted by ots-sanitize, every glyph loads in FreeType, and
  // fontTools reads the same glyph count with a character map.
  const std::string ttf = dir.File("out.ttf");
  ASSERT_EQ(Write(ttf), kWriteOK);
  EXPECT_EQ(OtsSanitize(ttf), 0);
  const long ft = FreeTypeGlyphs(ttf);
  EXPECT_GE(ft, glyphs);
  EXPECT_EQ(FontToolsGlyphs(ttf), ft);

  // Type 1, PFB and PFA: t1lint and t1disasm accept them, FreeType loads
  // every glyph, and the metrics files the options ask for lie beside.
  tables.Options().exportSettings.T1AFM = 1;
  tables.Options().exportSettings.T1PFM = 1;
  for (const char* name : {"out.pfb", "out.pfa"}) {
    SCOPED_TRACE(name);
    const std::string t1 = dir.File(name);
    ASSERT_EQ(Write(t1), kWriteOK);
    oracle::RESULT lint = oracle::Run({sysfiles::kT1Lint, t1});
    EXPECT_EQ(lint.status, 0) << lint.out;
    oracle::RESULT dis = oracle::Run({sysfiles::kT1Disasm, t1});
    EXPECT_EQ(dis.status, 0);
    EXPECT_NE(dis.out.find("/CharStrings"), std::string::npos);
    // Preparation may add the glyphs a font needs (space, .notdef).
    EXPECT_EQ(FreeTypeGlyphs(t1), GlyphsIn(font));
    EXPECT_GE(GlyphsIn(font), glyphs);
  }
  EXPECT_TRUE(fs::exists(dir.File("out.afm")));
  EXPECT_TRUE(fs::exists(dir.File("out.pfm")));
  // An italic font without an italic angle is written slanted by -12
  // degrees and keeps its own angle.
  font->info.font_style |= 1;
  font->info.italic_angle = 0.0;
  const std::string italic = dir.File("italic.pfb");
  ASSERT_EQ(Write(italic), kWriteOK);
  EXPECT_NE(oracle::Run({sysfiles::kT1Disasm, italic}).out.find("/ItalicAngle -12"),
            std::string::npos);
  EXPECT_EQ(font->info.italic_angle, 0.0);
  font->info.font_style &= uint16(~1u);
  fs::remove(italic);
  fs::remove(dir.File("italic.afm"));
  fs::remove(dir.File("italic.inf"));
  fs::remove(dir.File("italic.pfm"));
  // The PFA is text.
  const std::string pfaText = oracle::ReadFile(dir.File("out.pfa"));
  EXPECT_EQ(pfaText.rfind("%!PS-AdobeFont-1.0", 0), 0u);
  // OpenType with CFF outlines (its own tests are in fontfile_otf_test).
  ASSERT_EQ(Write(dir.File("out.otf")), kWriteOK);
  EXPECT_EQ(OtsSanitize(dir.File("out.otf")), 0);
  EXPECT_EQ(FreeTypeGlyphs(dir.File("out.otf")), GlyphsIn(font));
  // QGA and CID are never written; "tte" and "ttc" have nothing to write.
  EXPECT_EQ(Write(dir.File("out.qga")), kWriteRefused);
  EXPECT_EQ(Write(dir.File("out.cid")), kWriteRefused);
  EXPECT_EQ(Write(dir.File("out.tte")), kWriteNothing);
  EXPECT_EQ(Write(dir.File("out.ttc")), kWriteNothing);
  // An explicit type overrides the extension.
  const std::string named = dir.File("truetype.bin");
  ASSERT_EQ(Write(named, kFileTrueType), kWriteOK);
  EXPECT_EQ(OtsSanitize(named), 0);
  EXPECT_EQ(Leftovers({"source.pfb", "out.qgf", "out.ttf", "truetype.bin", "out.pfb", "out.pfa",
                       "out.afm", "out.inf", "out.pfm", "out.otf"}),
            std::vector<std::string>{});
  EXPECT_EQ(list.WriteFontFile(nullptr, qgf.c_str(), 0, -1, -1), kWriteNoFont);
}

// A TrueType font opened with its instructions kept and generated with
// "Export hinted TrueType fonts" and "Keep existing TrueType instructions":
// the generated font carries the programs and every glyph's instructions;
// without hinting it carries none.
TEST_F(GenerateByType, HintedTrueTypeKeepsTheOpenedFontsInstructions) {
  tables.Options().TTIKeepHints = 1;
  const std::string src = dir.File("source.ttf");
  ASSERT_TRUE(CopyFile(sysfiles::kLiberationSans, src));
  ASSERT_EQ(list.OpenFont(src.c_str(), nullptr), kOpenOK);
  font = list.CurrentFont();
  const char* script =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a=TTFont(sys.argv[1]); b=TTFont(sys.argv[2])\n"
      "def progs(f):\n"
      "  g=f['glyf']\n"
      "  return {n: bytes(g[n].program.getBytecode()) for n in f.getGlyphOrder()\n"
      "          if hasattr(g[n], 'program') and len(g[n].program.getBytecode())}\n"
      "pa, pb = progs(a), progs(b)\n"
      "same = all(pb.get(n) == p for n, p in pa.items())\n"
      "print(len(pa), len(pb), same, 'fpgm' in b and b.getTableData('fpgm').startswith(a.getTableData('fpgm')))\n";
  struct CASE {
    int hint, keep, visual, autohint;
    const char* facts;
  };
  const CASE cases[] = {
      {1, 1, 0, 0, "2333 2333 True True\n"},
      // Visual hints and autohinting: the glyphs without instructions get
      // programs, the font program its generated functions after its own.
      {1, 1, 1, 1, "2333 2378 True True\n"},
      {1, 0, 0, 0, "2333 0 False False\n"},
      {0, 1, 0, 0, "2333 0 False False\n"},
  };
  for (const CASE& c : cases) {
    OPTIONS& o = tables.Options();
    o.exportSettings.TTEHint = c.hint;
    o.exportSettings.TTEKeep = c.keep;
    o.exportSettings.TTEVisual = c.visual;
    o.exportSettings.TTEAutohint = c.autohint;
    const std::string out = dir.File("hinted.ttf");
    ASSERT_EQ(Write(out, kFileTrueType), kWriteOK);
    EXPECT_EQ(OtsSanitize(out), 0);
    oracle::RESULT r = oracle::Python(script, {src, out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.facts) << c.hint << c.keep << c.visual << c.autohint;
  }
}

// TrueType generation works out the font's bounding box (scaled to 1000
// units) from the boxes its conversion measured on the way, or measures
// the glyphs it does not read as they are: the box is that of every glyph
// outline as fontTools bounds them, and the same as measuring the whole
// font again, with glyphs of both kinds (the lowest one in cubic curves).
TEST_F(GenerateByType, TrueTypeGenerationWorksOutTheBoundingBox) {
  tables.Options().exportSettings.T1UseOS2 = 0;
  tables.Options().exportSettings.TTEHint = 0;
  const std::string src = dir.File("source.ttf");
  ASSERT_TRUE(CopyFile(sysfiles::kLiberationSans, src));
  ASSERT_EQ(list.OpenFont(src.c_str(), nullptr), kOpenOK);
  font = list.CurrentFont();
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1]); g=f['glyf']\n"
      "b=[]\nfor n in f.getGlyphOrder():\n"
      "  x=g[n]; x.recalcBounds(g)\n"
      "  if x.numberOfContours: b.append((x.xMin, x.yMin, x.xMax, x.yMax))\n"
      "print(f['head'].unitsPerEm, min(v[0] for v in b), min(v[1] for v in b),"
      " max(v[2] for v in b), max(v[3] for v in b))\n",
      {src});
  ASSERT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  double upm = 0;
  int box[4] = {};
  in >> upm >> box[0] >> box[1] >> box[2] >> box[3];
  ASSERT_GT(upm, 0);
  int16 expected[4];
  for (int i = 0; i < 4; ++i) expected[i] = RoundShort(box[i] * 1000.0 / upm);
  auto generated = [&] {
    const int16* b = font->masterSet.masters[0].bbox;
    return std::vector<int16>(b, b + 4);
  };
  for (int16& v : font->masterSet.masters[0].bbox) v = 0;
  ASSERT_EQ(Write(dir.File("out.ttf"), kFileTrueType), kWriteOK);
  EXPECT_EQ(generated(), std::vector<int16>(expected, expected + 4));
  const std::vector<int16> once = generated();
  font->CalcBoundingBox(0, true, true);
  EXPECT_EQ(once, generated());

  // A glyph moved below all others, in cubic curves, is measured apart.
  int32 curved = -1;
  for (int32 i = 0; i < font->GlyphCount() && curved < 0; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && g->count > 2 && HasOffCurveNodes(g)) curved = i;
  }
  ASSERT_GE(curved, 0);
  GLYPH* g = font->GetGlyph(curved);
  const SPOINT down(0, -2000);
  g->CONTOUR::Shift(0, &down, 0, g->count - 1);
  ASSERT_EQ(ToType1Curves(g), 0);
  ASSERT_TRUE(HasCurveNodes(g));
  font->CalcBoundingBox(0, true, true);
  const std::vector<int16> cubic = generated();
  EXPECT_LT(cubic[1], expected[1]);
  for (int16& v : font->masterSet.masters[0].bbox) v = 0;
  ASSERT_EQ(Write(dir.File("out2.ttf"), kFileTrueType), kWriteOK);
  EXPECT_EQ(generated(), cubic);
}

// A TrueType font saved as a native file and opened again generates the
// same TrueType font: the tables are the same bytes (but the dates of
// 'head'), the grid rounding of the composites' offsets among them.
TEST_F(GenerateByType, TrueTypeThroughTheNativeFileComesBackTheSame) {
  // The native file stores the layout as feature text, not the tables as
  // read that a direct generation writes: both are compiled here.
  ::setenv("KORVANE_LAYOUT_REUSE", "0", 1);
  struct UNSET {
    ~UNSET() { ::unsetenv("KORVANE_LAYOUT_REUSE"); }
  } unset;
  const std::string src = dir.File("source.ttf");
  ASSERT_TRUE(CopyFile(sysfiles::kLiberationSans, src));
  ASSERT_EQ(list.OpenFont(src.c_str(), nullptr), kOpenOK);
  font = list.CurrentFont();
  const std::string direct = dir.File("direct.ttf"), native = dir.File("again.qgf");
  ASSERT_EQ(Write(direct, kFileTrueType), kWriteOK);
  ASSERT_EQ(Write(native), kWriteOK);
  FONTLIST again;
  again.interactive = 0;
  ASSERT_EQ(again.OpenFont(native.c_str(), nullptr), kOpenOK);
  const std::string through = dir.File("through.ttf");
  ASSERT_EQ(again.WriteFontFile(again.CurrentFont(), through.c_str(), 0, kFileTrueType, again.current),
            kWriteOK);
  const char* script =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a=TTFont(sys.argv[1]); b=TTFont(sys.argv[2])\n"
      "def data(f, t):\n"
      "  d=f.reader[t]\n"
      "  return d[:8]+d[12:20]+d[36:] if t=='head' else d\n"
      "diff=[t for t in sorted(set(a.reader.keys())|set(b.reader.keys()))\n"
      "      if t not in a.reader or t not in b.reader or data(a,t)!=data(b,t)]\n"
      "g=a['glyf']; rounded=sum(1 for n in a.getGlyphOrder() if g[n].isComposite()\n"
      "  and all(c.flags & 4 for c in g[n].components))\n"
      "print(' '.join(diff) or 'same', rounded > 500)\n";
  const oracle::RESULT r = oracle::Python(script, {direct, through});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "same True\n");
}

// A workspace target lists the open fonts, each saved as a native file
// beside its own file first.
// A font shown as Unicode, generated with a code page subset: the glyphs of
// the page's codes keep their own codes, the last one (255) too.
TEST_F(GenerateByType, CodePageSubsetKeepsThePagesCodes) {
  font->MapUnicodeRange(0, 0xFFFF, nullptr);
  tables.Options().exportSettings.TTEExportUnicode =
      1 | 2 | 0x8000;  // code page 0 (Windows 1252), subset
  const std::string ttf = dir.File("subset.ttf");
  ASSERT_EQ(Write(ttf, kFileTrueType), kWriteOK);
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "m=f.getBestCmap()\nprint(m.get(0xFF), m.get(0x41), m.get(0x20AC))\n",
      {ttf});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ydieresis A Euro\n");
}

TEST_F(GenerateByType, WorkspaceListsTheFontSavedAsNative) {
  const std::string kvw = dir.File("session.kvw");
  ASSERT_EQ(Write(kvw), kWriteOK);
  const std::string text = oracle::ReadFile(kvw);
  EXPECT_NE(text.find("kv.Open(\"" + dir.File("source.qgf") + "\")\r\n"), std::string::npos)
      << text;
  FONTLIST back;
  back.interactive = 0;
  EXPECT_EQ(back.OpenFont(dir.File("source.qgf").c_str(), nullptr), kOpenOK);
  ASSERT_NE(back.CurrentFont(), nullptr);
  EXPECT_EQ(GlyphsIn(back.CurrentFont()), GlyphsIn(font));
}

// A write that fails, or a process killed half-way, leaves the old target
// intact; a failed native save keeps the font marked modified.
int (*g_failHook)(const char*, const char*) = [](const char*, const char*) { return 1; };

TEST_F(GenerateByType, FailedAndKilledWritesKeepTheTarget) {
  for (const char* name : {"keep.qgf", "keep.ttf", "keep.pfb"}) {
    SCOPED_TRACE(name);
    const std::string target = dir.File(name);
    ASSERT_EQ(Write(target), kWriteOK);
    const std::string before = oracle::ReadFile(target);
    ASSERT_FALSE(before.empty());
    SetString(&font->info.font_name, "ChangedName");
    font->modified = 1;

    // The writer's failure.
    {
      ScopedEngineHooks hooks(atomicfile::Hooks());
      hooks->beforeCommit = g_failHook;
      EXPECT_EQ(Write(target), kWriteFailed);
    }
    EXPECT_EQ(oracle::ReadFile(target), before);
    EXPECT_EQ(font->modified, 1);

    // The process dies with the new file complete but not yet in place.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      atomicfile::Hooks().beforeCommit = [](const char*, const char*) {
        raise(SIGKILL);
        return 0;
      };
      Write(target);
      _exit(0);  // not reached: the hook kills the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(oracle::ReadFile(target), before);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

    // The disk fills up half-way through the write (the file size limit
    // stands for it).
    fflush(nullptr);
    const pid_t full = fork();
    ASSERT_GE(full, 0);
    if (full == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{rlim_t(before.size() / 2), rlim_t(before.size() / 2)};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(Write(target) == kWriteFailed ? 0 : 1);
    }
    ASSERT_EQ(waitpid(full, &status, 0), full);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(oracle::ReadFile(target), before);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

    // Read-only targets are not replaced.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(Write(target), kWriteReadOnly);
    EXPECT_EQ(oracle::ReadFile(target), before);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    SetString(&font->info.font_name, "NimbusSans-Regular");
  }
  // A folder that does not exist.
  EXPECT_EQ(Write(dir.File("no/such/folder/x.ttf")), kWriteFailed);
  EXPECT_EQ(Write(dir.File("no/such/folder/x.qgf")), kWriteFailed);
}

// Every other writer saves as the fonts do: the target's mode is kept, a
// read-only target is refused, and a full disk or a process killed half-way
// leaves the old file whole and no temporary file.
TEST_F(GenerateByType, EveryWriterSavesSafely) {
  struct Writer {
    const char* target;
    std::function<bool(const std::string&)> save;
  };
  auto metrics = [this](uint32 which) {
    return [this, which](const std::string& target) {
      const std::string font = target.substr(0, target.rfind('.')) + ".pfb";
      return SaveMetricsFiles(this->font, font.c_str(), which | kSaveMetricsSingleMaster, -1) == 0;
    };
  };
  const Writer writers[] = {
      {"standard.enc",
       [](const std::string& target) {
         ENCODING e;
         return ENCODINGLIST::LoadByNumber(&e, ENCODINGLIST::kEncodingAdobeStandard, true) &&
                e.Save(target.c_str(), 2, "Standard");
       }},
      {"names.nam",
       [](const std::string& target) {
         NAMETABLE t;
         for (int i = 0; i < 400; ++i) {
           const std::string name = "glyph" + std::to_string(i);
           t.entries.emplace_back(name.c_str(), uint16(0xE000 + i));
         }
         return t.SaveToPath(target);
       }},
      {"metrics.afm", metrics(kSaveMetricsAFM)},
      {"info.inf", metrics(kSaveMetricsAFM)},
      {"metrics.pfm", metrics(kSaveMetricsPFM)},
      {"session.kvw", [this](const std::string& target) { return list.SaveWorkspace(target.c_str()) != 0; }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.target);
    const std::string target = dir.File(w.target);
    ASSERT_TRUE(w.save(target));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // Something the writers will not write, to tell the old file.
    {
      std::ofstream old(target, std::ios::binary | std::ios::app);
      old << "the old file";
    }
    const std::string before = oracle::ReadFile(target);

    for (int failure : {0, 1}) {
      fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (failure == 0) {
          atomicfile::Hooks().beforeCommit = [](const char*, const char*) {
            raise(SIGKILL);
            return 0;
          };
        } else {
          signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{rlim_t(before.size() / 2), rlim_t(before.size() / 2)};
          setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(w.save(target) ? 1 : 0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (failure == 0)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a full disk was not reported";
      EXPECT_EQ(oracle::ReadFile(target), before);
      EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }

    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_FALSE(w.save(target));
    EXPECT_EQ(oracle::ReadFile(target), before);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    ASSERT_TRUE(w.save(target));
    const std::string after = oracle::ReadFile(target);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.find("the old file"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
}

// The device-metrics program gets its arguments as a list: paths with
// blanks, quotes and shell syntax reach it unchanged and run nothing.
// A Type 1 font and its metrics files are one set: a write killed or failed
// at any file, a disk that fills up half-way through the set, or a
// read-only file system leaves the old set whole; a save that completes
// leaves the new set whole. The message of a failed save names the system's
// reason.
class TypeOneSet : public GenerateByType {
 protected:
  const std::vector<std::string> kFiles = {"set.pfb", "set.afm", "set.inf", "set.pfm"};
  std::vector<std::string> Contents(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& f : kFiles) out.push_back(oracle::ReadFile(folder + "/" + f));
    return out;
  }
  int WriteSet(const std::string& folder) { return Write(folder + "/set.pfb"); }
  // The font name the set's files carry: each of the four holds it.
  static bool AllName(const std::vector<std::string>& files, const std::string& name) {
    for (const std::string& f : files)
      if (f.find(name) == std::string::npos) return false;
    return true;
  }
  void SetUp() override {
    GenerateByType::SetUp();
    tables.Options().exportSettings.T1AFM = 1;
    tables.Options().exportSettings.T1PFM = 1;
  }
};

// Counts the commits of the set; the one numbered g_failAt fails or kills.
int g_commits = 0;
int g_failAt = -1;
bool g_kill = false;
int CountingHook(const char*, const char*) {
  if (g_commits++ != g_failAt) return 0;
  if (g_kill) raise(SIGKILL);
  return 1;
}

TEST_F(TypeOneSet, OldSetOrNewSetWhole) {
  const std::string folder = dir.File("");
  SetString(&font->info.font_name, "OldSetName");
  ASSERT_EQ(WriteSet(folder), kWriteOK);
  const std::vector<std::string> old = Contents(folder);
  ASSERT_TRUE(AllName(old, "OldSetName"));
  SetString(&font->info.font_name, "NewSetName");

  for (int at = 0; at < int(kFiles.size()); ++at) {
    SCOPED_TRACE(at);
    // Failed at the file numbered at.
    g_commits = 0;
    g_failAt = at;
    g_kill = false;
    {
      ScopedEngineHooks hooks(atomicfile::Hooks());
      hooks->beforeCommit = CountingHook;
      EXPECT_EQ(WriteSet(folder), kWriteFailed);
    }
    EXPECT_EQ(Contents(folder), old);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    // Killed there.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_commits = 0;
      g_failAt = at;
      g_kill = true;
      atomicfile::Hooks().beforeCommit = CountingHook;
      WriteSet(folder);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Contents(folder), old);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
  // Completed: every file of the set is new.
  ASSERT_EQ(WriteSet(folder), kWriteOK);
  EXPECT_TRUE(AllName(Contents(folder), "NewSetName"));
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// The moves of the set (links, renames, unlinks, folder syncs) counted; the
// one numbered g_moveKillAt kills the process before it happens.
long g_moves = 0;
long g_moveKillAt = -1;
void Move() {
  if (g_moves++ == g_moveKillAt) raise(SIGKILL);
}
const ATOMICIO kCountingMoves = {
    kSystemAtomicIo.write,
    kSystemAtomicIo.fsync,
    [](const char* from, const char* to) {
      Move();
      return kSystemAtomicIo.link(from, to);
    },
    [](const char* from, const char* to) {
      Move();
      return kSystemAtomicIo.rename(from, to);
    },
    [](const char* path) {
      Move();
      return kSystemAtomicIo.unlink(path);
    },
    [](const char* folder) {
      Move();
      return kSystemAtomicIo.syncFolder(folder);
    },
};

// Killed between any two of the moves that put the set in place (the
// renames among them): the next open of the font finds the old set or the
// new one whole, and no hidden file is left.
TEST_F(TypeOneSet, KilledBetweenItsRenamesTheNextOpenFindsOneWholeSet) {
  const std::string folder = dir.File("");
  SetString(&font->info.font_name, "OldSetName");
  ASSERT_EQ(WriteSet(folder), kWriteOK);
  const std::vector<std::string> old = Contents(folder);
  SetString(&font->info.font_name, "NewSetName");
  long at = 0;
  bool newSeen = false;
  for (;; ++at) {
    SCOPED_TRACE(at);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_moves = 0;
      g_moveKillAt = at;
      atomicfile::Hooks().io = kCountingMoves;
      _exit(WriteSet(folder) == kWriteOK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool finished = WIFEXITED(status);
    if (finished) ASSERT_EQ(WEXITSTATUS(status), 0);
    // The next open mends what the kill left.
    FONTLIST next;
    next.interactive = 0;
    EXPECT_EQ(next.OpenFont((folder + "/set.pfb").c_str(), nullptr), kOpenOK) << next.lastMessage;
    const std::vector<std::string> now = Contents(folder);
    const bool isNew = AllName(now, "NewSetName");
    EXPECT_TRUE(now == old || isNew) << "a mixed set";
    newSeen = newSeen || isNew;
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    if (finished) break;
    // Back to the old set for the next round.
    if (isNew) {
      SetString(&font->info.font_name, "OldSetName");
      ASSERT_EQ(WriteSet(folder), kWriteOK);
      SetString(&font->info.font_name, "NewSetName");
    }
    ASSERT_LT(at, 200);
  }
  EXPECT_GT(at, 10);
  EXPECT_TRUE(newSeen);
}

// Hidden files of a folder.
std::vector<std::string> HiddenIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
  return out;
}

// A program's start mends what saves killed between their renames left
// beside the recent files, beside the fonts a recent workspace opens and in
// the program's own folders, before anything is opened or saved there.
TEST_F(TypeOneSet, AStartMendsTheSetsKilledBesideRecentFilesAndWorkspaces) {
  const std::string data = dir.File("userdata");
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string keptData = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string own = data + "/korvane/data";
  fs::create_directories(own);
  const std::string recent = dir.File("recent"), listed = dir.File("listed"), work = dir.File("work");
  for (const std::string& f : {recent, listed, work}) fs::create_directories(f);
  SetString(&font->info.font_name, "OldSetName");
  ASSERT_EQ(WriteSet(recent), kWriteOK);
  ASSERT_EQ(WriteSet(listed), kWriteOK);
  SetString(&font->info.font_name, "NewSetName");
  {
    std::ofstream kvw(work + "/fonts.kvw", std::ios::binary);
    kvw << "kv.Open(" << workspace::PythonLiteral(listed + "/set.pfb") << ")\r\n";
  }
  // Kills the save of the set in the folder before its move numbered at;
  // true when the save finished first.
  auto killedAt = [&](const std::string& folder, long at) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      g_moves = 0;
      g_moveKillAt = at;
      atomicfile::Hooks().io = kCountingMoves;
      _exit(WriteSet(folder) == kWriteOK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status);
  };
  int broken = 0;
  for (long at = 0;; ++at) {
    SCOPED_TRACE(at);
    const bool finished = killedAt(recent, at);
    killedAt(listed, at);
    // A hidden file a killed run of the program left in its own folder.
    const std::string stale = own + "/.preview.txt.~999999999.abcdef";
    { std::ofstream(stale) << "x"; }
    const bool mixed = !AllName(Contents(recent), "OldSetName") && !AllName(Contents(recent), "NewSetName");
    if (mixed || !HiddenIn(recent).empty() || !HiddenIn(listed).empty()) ++broken;
    RecoverInterruptedSaves({recent + "/set.pfb", work + "/fonts.kvw"});
    for (const std::string& folder : {recent, listed}) {
      SCOPED_TRACE(folder);
      const std::vector<std::string> now = Contents(folder);
      EXPECT_TRUE(AllName(now, "OldSetName") || AllName(now, "NewSetName")) << "a mixed set";
      EXPECT_EQ(HiddenIn(folder), std::vector<std::string>{});
    }
    EXPECT_EQ(HiddenIn(own), std::vector<std::string>{});
    if (finished) break;
    SetString(&font->info.font_name, "OldSetName");
    ASSERT_EQ(WriteSet(recent), kWriteOK);
    ASSERT_EQ(WriteSet(listed), kWriteOK);
    SetString(&font->info.font_name, "NewSetName");
    ASSERT_LT(at, 200);
  }
  EXPECT_GT(broken, 5);
  if (oldData) ::setenv("XDG_DATA_HOME", keptData.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// A small file system of our own: a tmpfs in a mount namespace of this
// process, gone with it.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at) : at_(at) {
    fs::create_directories(at_);
    if (::unshare(CLONE_NEWNS) != 0) return;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    ok_ = true;
  }
  bool Mount(size_t bytes) {
    ::umount2(at_.c_str(), MNT_DETACH);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  bool ReadOnly() {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~SmallDisk() { ::umount2(at_.c_str(), MNT_DETACH); }
  bool ok() const { return ok_; }

 private:
  std::string at_;
  bool ok_ = false;
};

TEST_F(TypeOneSet, FullAndReadOnlyDiskLeaveTheOldSet) {
  // In a child: the mount namespace stays with it.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
      if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
      }
    };
    const std::string folder = dir.File("disk");
    SmallDisk disk(folder);
    if (!disk.ok()) _exit(77);
    // Room for the old set and half the new one.
    size_t setSize = 0;
    {
      SetString(&font->info.font_name, "OldSetName");
      check(WriteSet(dir.File("")) == kWriteOK, "the set written once");
      for (const std::string& f : Contents(dir.File(""))) setSize += f.size();
    }
    check(disk.Mount(((setSize * 3 / 2) / 4096 + 1) * 4096), "a small tmpfs");
    check(WriteSet(folder) == kWriteOK, "the old set on the small disk");
    const std::vector<std::string> old = Contents(folder);
    SetString(&font->info.font_name, "NewSetName");
    // Fill what is left but a quarter of a set.
    {
      std::string filler;
      struct statvfs v {};
      ::statvfs(folder.c_str(), &v);
      const size_t room = size_t(v.f_bavail) * v.f_bsize;
      if (room > setSize / 4) filler.assign(room - setSize / 4, 'x');
      std::ofstream(folder + "/filler", std::ios::binary) << filler;
    }
    struct RECORDER : MessageTarget {
      std::string lines;
      MsgResult OnMessage(uint32_t id, WParam, LParam l) override {
        if (id == UM_OUTPUTLINE && l) lines += reinterpret_cast<const char*>(l);
        return 0;
      }
    } output;
    list.frame = &output;
    check(WriteSet(folder) == kWriteFailed, "a full disk fails the save");
    check(output.lines.find(folder + "/set.pfb: No space left on device") != std::string::npos,
          "the output panel has the reason");
    list.frame = nullptr;
    check(list.lastWriteError == ENOSPC, "the reason is a full disk");
    check(WriteFailureReason(list.lastWriteError) == "No space left on device", "its text");
    check(list.lastWriteReplaced, "there was a previous file");
    check(WriteFailureText(kWriteFailed, true) == WriteResultText(kWriteFailed), "the message");
    check(Contents(folder) == old, "the old set whole on a full disk");
    fs::remove(folder + "/filler");
    // Read-only: the old set stays and the reason says so.
    check(disk.ReadOnly(), "remounted read-only");
    check(WriteSet(folder) == kWriteFailed, "a read-only disk fails the save");
    check(WriteFailureReason(list.lastWriteError) == "Read-only file system", "EROFS");
    check(Contents(folder) == old, "the old set whole on a read-only disk");
    // A new file there: no previous file to speak of.
    check(Write(folder + "/new.pfb") == kWriteFailed && !list.lastWriteReplaced,
          "a new file on a read-only disk");
    check(WriteFailureText(kWriteFailed, false) == "The font file could not be written.",
          "no previous file named");
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the lines above";
}

TEST_F(GenerateByType, DeviceMetricsProgramRunsFromAnArgumentList) {
  const std::string program = dir.File("measure");
  const std::string argsFile = dir.File("args.txt");
  const std::string controlCopy = dir.File("control.txt");
  {
    std::ofstream s(program);
    s << "#!/bin/sh\n"
         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile << "'\n"
         "eval last=\\${$#}\n"
         "cp \"$last\" '" << controlCopy << "'\n"
         "n=$(($# - 2)); eval in=\\${$n}; n=$(($# - 1)); eval out=\\${$n}\n"
         "cat \"$in\" > \"$out\"\n"
         "printf MSRD >> \"$out\"\n";
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  tables.Options().QuilletUse = 1;
  std::snprintf(tables.Options().QuilletPath, sizeof tables.Options().QuilletPath, "%s",
                program.c_str());
  ASSERT_FALSE(font->ttinfo.deviceSizes.empty());
  font->ttinfo.head_flags &= ~kHeadCreateVDMX;

  const std::string target = dir.File("a \"b\" $(touch pwned) c.ttf");
  ASSERT_EQ(Write(target), kWriteOK);
  EXPECT_FALSE(fs::exists(dir.File("pwned")));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(OtsSanitize(target), 0);

  std::vector<std::string> args;
  {
    std::ifstream in(argsFile);
    for (std::string line; std::getline(in, line);) args.push_back(line);
  }
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-Thdmx");
  EXPECT_EQ(args[1], "-TLTSH");
  // The builder's output, the program's output and the control file lie
  // beside the target; none of them is left.
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(fs::path(args[size_t(i)]).parent_path(), fs::path(target).parent_path());
    EXPECT_FALSE(fs::exists(args[size_t(i)])) << args[size_t(i)];
  }
  const std::string control = oracle::ReadFile(controlCopy);
  EXPECT_EQ(control.rfind("[hdmxPointSizes]\r\n", 0), 0u) << control;
  // The target is the program's output (its mark at the end).
  const std::string written = oracle::ReadFile(target);
  ASSERT_GT(written.size(), 4u);
  EXPECT_EQ(written.substr(written.size() - 4), "MSRD");

  // A program that fails leaves the builder's output as the result.
  {
    std::ofstream s(program);
    s << "#!/bin/sh\nexit 3\n";
  }
  const std::string second = dir.File("second.ttf");
  ASSERT_EQ(Write(second), kWriteOK);
  EXPECT_EQ(OtsSanitize(second), 0);
  const std::string plain = oracle::ReadFile(second);
  ASSERT_GT(plain.size(), 4u);
  EXPECT_NE(plain.substr(plain.size() - 4), "MSRD");
  tables.Options().QuilletUse = 0;
}

}  // namespace

namespace {

// The glyphs carrying the open-contour mark, by name.
std::vector<std::string> Highlighted(FONT* f) {
  std::vector<std::string> out;
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    const GLYPH* g = f->glyphs->items[i];
    if (g && (g->state & kStateOpenContourHighlight)) out.push_back(g->GetName() ? g->GetName() : "?");
  }
  return out;
}

}  // namespace

TEST_F(GenerateByType, OpenContourCheckHighlightsOnlyWhenAsked) {
  int32 a = -1, b = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(font->FindGlyph("B", &b, false));
  GLYPH* open = font->glyphs->items[a];
  reinterpret_cast<NODE*>(open->data)->header |= nOPEN;
  ASSERT_TRUE(open->HasOpenContour());
  // A mark left on a glyph that is closed now.
  font->glyphs->items[b]->state |= kStateOpenContourHighlight;

  struct ANSWER {
    bool highlight;
    bool cancel;
    int asked = 0;
  } answer{false, false};
  list.interactive = 1;
  ScopedFileHooks hooks;
  hooks->openContours = [&answer](bool* closedOnly, bool* highlight) {
    ANSWER* a = &answer;
    ++a->asked;
    *closedOnly = false;
    *highlight = a->highlight;
    return !a->cancel;
  };
  const uint32 stateOfA = open->state;

  // Box unticked: the marks stay as they were.
  EXPECT_EQ(Write(dir.File("unticked.pfb")), kWriteOK);
  EXPECT_EQ(answer.asked, 1);
  EXPECT_EQ(Highlighted(font), std::vector<std::string>{"B"});
  EXPECT_EQ(open->state, stateOfA);

  // Cancelled with the box ticked: nothing is written and nothing marked.
  answer = {true, true};
  EXPECT_EQ(Write(dir.File("cancelled.pfb")), kWriteCancelled);
  EXPECT_FALSE(fs::exists(dir.File("cancelled.pfb")));
  EXPECT_EQ(Highlighted(font), std::vector<std::string>{"B"});

  // Box ticked: exactly the glyph with the open contour is marked, and the
  // other state bits keep their values.
  answer = {true, false};
  EXPECT_EQ(Write(dir.File("ticked.pfb")), kWriteOK);
  EXPECT_EQ(answer.asked, 1);
  EXPECT_EQ(Highlighted(font), std::vector<std::string>{"A"});
  EXPECT_EQ(open->state, stateOfA | kStateOpenContourHighlight);
}

namespace {

// Cancels the write at its n-th progress step.
int g_stepsLeft = 0;
int CancelAtStep(int, intptr_t) { return --g_stepsLeft <= 0 ? 1 : 0; }

}  // namespace

// Generation reads the user's font and never changes it: for each kind of
// font and output the font holds after the write exactly what it held
// before (its glyphs in their order, nodes, hints, programs, metrics,
// kerning, names and tables), whether the write was done or stopped midway,
// and the written file is a sound one. (The layout's cases, which need the
// feature compiler, are GenerateOpenType's.)
TEST_F(GenerateByType, GenerationLeavesTheFontAsItWas) {
  OPTIONS& o = tables.Options();
  o.TTIKeepHints = 1;
  o.exportSettings.TTEHint = 1;
  o.exportSettings.TTEKeep = 1;
  o.exportSettings.T1Autohint = 1;
  o.exportSettings.T1PFM = 1;
  o.exportSettings.T1AFM = 1;
  struct CASE {
    const char* label;
    const char* source;  // a copy of it is opened
    bool twoMasters;
    int type;
    const char* out;
    // The generation adds .null, CR and space and moves them to places
    // 1 to 3, renumbering the references of every glyph of its copy.
    bool addCharacters = false;
    // A kerning pair of the user's (an OpenType CFF build compiles it,
    // which needs the feature compiler: its layout is kept as read).
    bool kerning = true;
  };
  const CASE cases[] = {
      {"Type 1 with hints", kPFB, false, kFilePFB, "t1.pfb"},
      {"TrueType with instructions", sysfiles::kLiberationSans, false, kFileTrueType, "tt.ttf"},
      {"two masters as TrueType", kPFB, true, kFileTrueType, "mm.ttf"},
      {"two masters as Type 1", kPFB, true, kFilePFBAllMasters, "mm.pfb"},
      {"OpenType as TrueType", kOTF, false, kFileTrueType, "ot.ttf"},
      {"TrueType unhinted with control glyphs added", kPFB, false, kFileTrueType, "ctl.ttf", true},
      // The OpenType CFF build borrows hinted glyphs and components too.
      {"Type 1 with hints as OpenType CFF", kPFB, false, kFileOpenType, "t1.otf", false, false},
      {"TrueType as OpenType CFF", sysfiles::kLiberationSans, false, kFileOpenType, "tt.otf", false,
       false},
      {"OpenType CFF as OpenType CFF", kOTF, false, kFileOpenType, "ot.otf", false, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string src = dir.File(std::string("src_") + c.out + fs::path(c.source).extension().string());
    ASSERT_TRUE(CopyFile(c.source, src));
    ASSERT_EQ(list.OpenFont(src.c_str(), nullptr), kOpenOK);
    font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    if (c.twoMasters) {
      ASSERT_NE(font->AddAxis("Weight"), 0);
    }
    // A PostScript name with blanks, which the file's name leaves out, and
    // a kerning pair of the user's.
    SetString(&font->info.font_name, "Nimbus Sans Test");
    int32 a = -1, v = -1;
    ASSERT_TRUE(font->FindGlyph("A", &a, false));
    ASSERT_TRUE(font->FindGlyph("V", &v, false));
    if (c.kerning) font->GetGlyph(a)->SetKerning(v, -97, 0, 1, 0);
    if (c.addCharacters) font->ttinfo.head_flags |= kHeadAddCharacters;
    o.exportSettings.TTEHint = c.addCharacters ? 0 : 1;
    font->modified = 0;
    const std::vector<std::string> before = Snapshot(font, dir.File("before.qgf"));
    const std::string out = dir.File(c.out);
    EXPECT_EQ(Write(out, c.type), kWriteOK) << list.lastMessage;
    EXPECT_EQ(Changes(before, Snapshot(font, dir.File("after.qgf"))), "");
    if (c.type == kFilePFB || c.type == kFilePFBAllMasters) {
      EXPECT_GT(FreeTypeGlyphs(out), 100);
    } else {
      EXPECT_EQ(OtsSanitize(out), 0);
      EXPECT_GT(FontToolsGlyphs(out), 100);
    }

    // Stopped midway by the progress callback: nothing written, nothing
    // changed.
    list.interactive = 1;
    ScopedFileHooks hooks;
    hooks->progress = CancelAtStep;
    g_stepsLeft = 20;
    const std::string stopped = dir.File(std::string("stopped_") + c.out);
    EXPECT_EQ(Write(stopped, c.type), kWriteCancelled);
    EXPECT_LE(g_stepsLeft, 0);
    list.interactive = 0;
    hooks->progress = nullptr;
    EXPECT_FALSE(fs::exists(stopped));
    EXPECT_EQ(Changes(before, Snapshot(font, dir.File("after.qgf"))), "");
  }
}
