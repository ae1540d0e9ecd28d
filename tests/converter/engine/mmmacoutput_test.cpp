// The multiple-master Mac Type 1 output on a hand-made two-axis,
// four-master font: the printer font file rewritten with a 'BLND' (read by
// the test's own parser) beside its 'POST' resources, which t1unmac turns
// back into a font FreeType opens with two axes; the master and instance
// families of the suitcase; the default instance; a style record limited
// to the axis end; new family ids; and the whole road through the Convert
// loop from a multiple-master PFB.
#include "converter/engine/mmmacoutput.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "converter/engine/convertloop.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"
#include "converter/engine/writers.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfile.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/strike.h"
#include "formats/postscript/t1writer.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/strings.h"
#include "tests/converter/engine/convert_test_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/formats/postscript/t1writer_fixture.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

double Corner(int m, int a) { return (m >> a) & 1 ? 1.0 : 0.0; }

// Heavier masters are wider, wider masters wider still.
SPOINT At(int m, int x, int y) {
  return SPOINT(int16(std::lround(x * (1 + 0.3 * Corner(m, 0) + 0.2 * Corner(m, 1)))), int16(y));
}

// Weight 200-900 (a map of three points), width 300-700; the current
// instance at the given design position.
std::unique_ptr<FONT> MMFont(const double current[2]) {
  auto f = std::make_unique<FONT>(true);
  SetString(&f->info.font_name, "KorvaneMM");
  SetString(&f->info.full_name, "Korvane MM");
  SetString(&f->info.family_name, "Korvane MM");
  SetString(&f->info.weight, "All");
  SetString(&f->info.version, "001.000");
  f->info.fond_id = 0;
  MM_DESIGN& d = *f->axis;
  d.axisCount = 2;
  d.axes[0] = std::make_unique<MM_AXIS>("Weight");
  d.axes[1] = std::make_unique<MM_AXIS>("Width");
  const double maps[2][3][2] = {{{200, 0}, {400, 0.3}, {900, 1}}, {{300, 0}, {700, 1}, {0, 0}}};
  d.mapCount[0] = 3;
  d.mapCount[1] = 2;
  for (int a = 0; a < 2; ++a)
    for (int k = 0; k < d.mapCount[a]; ++k)
      for (int j = 0; j < 2; ++j) d.designMap[a][k][j] = maps[a][k][j];
  d.masterCount = 4;
  for (int m = 0; m < 4; ++m)
    for (int a = 0; a < 2; ++a) d.masters[m].position[a] = Corner(m, a);
  const double design[4] = {current[0], current[1], 0, 0};
  d.GetWeightVector(design, &f->info.weight_vector);
  for (int m = 0; m < 4; ++m) {
    MASTER_INFO& mi = f->masterSet.masters[m];
    mi.bbox[0] = 0;
    mi.bbox[1] = -200;
    mi.bbox[2] = int16(600 + 300 * Corner(m, 0) + 100 * Corner(m, 1));
    mi.bbox[3] = 800;
    mi.ascender = 750;
    mi.descender = -250;
  }
  t1test::GlyphBuilder b(*f, At);
  b.AddBasicGlyphs();
  f->ClearNameIndex();
  f->MapEncoding();
  return f;
}

void SetInstances(FONT* f, const std::vector<std::pair<double, double>>& list) {
  f->instances.Clear();
  for (const auto& [w, wd] : list) {
    FONTINSTANCE i;
    i.position[0] = w;
    i.position[1] = wd;
    f->instances.Append(&i, 1);
  }
}

// A style record: axis, style bits, minimum and offset (16.16).
void AddStyleRecord(FONT* f, int axis, int bits, double minimum, double offset) {
  DESIGNRECORD r;
  r.bytes[0] = uint8(axis);
  r.bytes[1] = uint8(bits);
  const uint32 v[2] = {uint32(minimum * 65536), uint32(offset * 65536)};
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < 4; ++b) r.bytes[2 + 4 * k + b] = uint8(v[k] >> (24 - 8 * b));
  f->designRecords.Append(&r, 1);
}

// The 'BLND' by the published layout.
struct BLND {
  int version = 0, axes = 0, masters = 0, defaultInstance = 0, offsets = 0;
  struct AXIS {
    int flags, minimum, maximum;
    std::string type, name, label;
    std::vector<std::vector<int>> map;  // design, whole, fraction
  };
  std::vector<AXIS> axis;
  std::vector<std::string> masterNames;
  struct STYLE {
    int bits, axis;
    std::vector<uint32_t> values;
  };
  std::vector<STYLE> styles;
  struct INSTANCE {
    std::vector<int> coordinates;
    std::string name;
    int fondId, nfntId;
  };
  std::vector<INSTANCE> instances;
  std::string prefix;
};

std::string Padded(const std::vector<uint8_t>& d, size_t* at) {
  const size_t n = d.at(*at);
  std::string s(reinterpret_cast<const char*>(&d.at(*at + 1)), n);
  *at += 1 + n;
  if ((n + 1) % 2) ++*at;
  return s;
}

BLND ParseBLND(const std::vector<uint8_t>& d) {
  BLND b;
  b.version = fondtest::Be16(d, 0);
  b.axes = fondtest::Be16(d, 4);
  b.masters = fondtest::Be16(d, 6);
  b.defaultInstance = fondtest::Be16(d, 10);
  b.offsets = fondtest::Be16(d, 12);
  std::vector<uint32_t> off;
  for (int i = 0; i < b.offsets; ++i) off.push_back(fondtest::Be32(d, 14 + 4 * size_t(i)));
  for (int a = 0; a < b.axes; ++a) {
    size_t p = off.at(size_t(a));
    BLND::AXIS x{fondtest::Be16(d, p), int16_t(fondtest::Be16(d, p + 2)),
                 int16_t(fondtest::Be16(d, p + 4)), {}, {}, {}, {}};
    p += 6;
    x.type = Padded(d, &p);
    x.name = Padded(d, &p);
    x.label = Padded(d, &p);
    if (x.flags & 1) {
      const int n = fondtest::Be16(d, p);
      p += 2;
      for (int i = 0; i < n; ++i, p += 6)
        x.map.push_back({int16_t(fondtest::Be16(d, p)), int16_t(fondtest::Be16(d, p + 2)),
                         fondtest::Be16(d, p + 4)});
    }
    b.axis.push_back(x);
  }
  size_t p = off.at(size_t(b.axes));
  for (int m = 0; m < b.masters; ++m) b.masterNames.push_back(Padded(d, &p));
  p = off.at(size_t(b.axes) + 1);
  const int styles = fondtest::Be16(d, p);
  p += 2;
  for (int i = 0; i < styles; ++i) {
    BLND::STYLE s{d.at(p), int16_t(fondtest::Be16(d, p + 2)), {}};
    const int pairs = fondtest::Be16(d, p + 4);
    p += 6;
    for (int k = 0; k < 2 * pairs; ++k, p += 4) s.values.push_back(fondtest::Be32(d, p));
    b.styles.push_back(s);
  }
  p = off.at(size_t(b.axes) + 2);
  const int instances = fondtest::Be16(d, p);
  p += 2;
  std::vector<uint32_t> nameAt;
  for (int i = 0; i < instances; ++i) {
    BLND::INSTANCE inst;
    for (int a = 0; a < b.axes; ++a, p += 2) inst.coordinates.push_back(int16_t(fondtest::Be16(d, p)));
    nameAt.push_back(fondtest::Be32(d, p));
    inst.fondId = int16_t(fondtest::Be16(d, p + 4));
    inst.nfntId = int16_t(fondtest::Be16(d, p + 6));
    p += 8;
    b.instances.push_back(inst);
  }
  p = off.at(size_t(b.axes) + 3);
  b.prefix = Padded(d, &p);
  for (int i = 0; i < instances; ++i) {
    size_t q = nameAt[size_t(i)];
    b.instances[size_t(i)].name = Padded(d, &q);
  }
  return b;
}

struct RES {
  std::string name;
  std::vector<uint8_t> data;
};
// The resources of a MacBinary file by (type, id), in the data area's
// order too.
struct MAC_FORK {
  std::map<std::pair<std::string, int>, RES> byId;
  std::vector<std::string> dataOrder;  // types by data offset
};
MAC_FORK ReadFork(const std::string& path) {
  MAC_FORK out;
  const mactest::MACBIN m = mactest::ParseMacBinary(mactest::ReadAll(path));
  EXPECT_TRUE(m.ok) << path;
  const std::vector<uint8_t>& f = m.rsrc;
  const uint32_t dataStart = fondtest::Be32(f, 0), mapStart = fondtest::Be32(f, 4);
  const size_t typeList = mapStart + fondtest::Be16(f, mapStart + 24);
  const size_t nameList = mapStart + fondtest::Be16(f, mapStart + 26);
  const int types = int16_t(fondtest::Be16(f, typeList)) + 1;
  std::map<uint32_t, std::string> order;
  for (int t = 0; t < types; ++t) {
    const size_t e = typeList + 2 + 8 * size_t(t);
    const std::string type(reinterpret_cast<const char*>(&f.at(e)), 4);
    const int count = fondtest::Be16(f, e + 4) + 1;
    const size_t refs = typeList + fondtest::Be16(f, e + 6);
    for (int r = 0; r < count; ++r) {
      const size_t ref = refs + 12 * size_t(r);
      RES res;
      const uint16_t nameOffset = fondtest::Be16(f, ref + 2);
      if (nameOffset != 0xFFFF)
        res.name.assign(reinterpret_cast<const char*>(&f.at(nameList + nameOffset + 1)),
                        f.at(nameList + nameOffset));
      const uint32_t offset = fondtest::Be32(f, ref + 4) & 0xFFFFFF;
      const size_t d = dataStart + offset;
      res.data.assign(f.begin() + ptrdiff_t(d + 4), f.begin() + ptrdiff_t(d + 4 + fondtest::Be32(f, d)));
      order[offset] = type;
      out.byId[{type, int16_t(fondtest::Be16(f, ref))}] = std::move(res);
    }
  }
  for (const auto& [offset, type] : order) out.dataOrder.push_back(type);
  return out;
}

// A printer font file of the font (its program as a PFB made into LWFN)
// and the suitcase after the multiple-master output.
struct OUTPUT {
  oracle::TEMPDIR dir;
  std::string pfb, lwfn;
  MAC_FORK suitcase, printerFont;
  BLND blnd;
  std::map<std::string, fondtest::FOND> fonds;  // by resource name
  std::map<std::string, int> fondIds;

  void Write(FONT* font) {
    pfb = dir.File("font.pfb");
    lwfn = dir.File("font.bin");
    {
      T1ESTREAM out(pfb.c_str(), false);
      ASSERT_EQ(out.WriteFont(font, kT1MacFont | kT1ConverterFont | T1E_AUTOHINT, nullptr), 1);
    }
    ASSERT_EQ(MakeLWFNFromPFB(lwfn, "KorvaMM", pfb, "KVDG"), 0);
    MAC_FONT_FILE file;
    file.Create(dir.File("suitcase.bin"), "Korvane MM");
    ASSERT_EQ(WriteMacMMType1(font, lwfn, &file, 0, 0x1000, 0x5D), 0);
    file.Write(nullptr, true);
    file.macFile->Close();
    suitcase = ReadFork(dir.File("suitcase.bin"));
    printerFont = ReadFork(lwfn);
    ASSERT_EQ(printerFont.byId.count({"BLND", 501}), 1u);
    blnd = ParseBLND(printerFont.byId.at({"BLND", 501}).data);
    for (const auto& [key, res] : suitcase.byId)
      if (key.first == "FOND") {
        fonds[res.name] = fondtest::ParseFOND(res.data);
        fondIds[res.name] = key.second;
      }
  }
};

struct SETUP {
  enginetest::SETTINGS_KEEP keep;
  SETUP() {
    enginetest::LoadAll();
    fondtest::LoadConverterData();
    g_atmPresent = false;
  }
  ~SETUP() { g_atmPresent = false; }
};

}  // namespace

TEST(MacMMType1, MastersInstancesAndTheBLND) {
  SETUP setup;
  const double current[2] = {433, 500};
  std::unique_ptr<FONT> font = MMFont(current);
  // The current vector is the second primary instance.
  SetInstances(font.get(), {{300, 300}, {433.2, 499.6}, {900, 700}});
  // Bold: the weight raised by 400, at least 500: past the axis end for
  // the third instance.
  AddStyleRecord(font.get(), 0, 1, 500, 400);
  OUTPUT out;
  out.Write(font.get());
  const BLND& b = out.blnd;
  EXPECT_EQ(b.version, 2);
  EXPECT_EQ(b.axes, 2);
  EXPECT_EQ(b.masters, 4);
  EXPECT_EQ(b.offsets, 6);
  EXPECT_EQ(b.defaultInstance, 2);
  ASSERT_EQ(b.axis.size(), 2u);
  EXPECT_EQ(b.axis[0].flags, 1);
  EXPECT_EQ(b.axis[0].minimum, 200);
  EXPECT_EQ(b.axis[0].maximum, 900);
  EXPECT_EQ(b.axis[0].name, "Weight");
  EXPECT_EQ(b.axis[0].label, " wt ");
  EXPECT_EQ(b.axis[0].map, (std::vector<std::vector<int>>{{200, 0, 0}, {400, 0, 19660}, {900, 1, 0}}));
  EXPECT_EQ(b.axis[1].flags, 0);
  EXPECT_EQ(b.axis[1].label, " wd ");
  EXPECT_TRUE(b.axis[1].map.empty());
  // Master m: bit a of m puts axis a at its maximum.
  EXPECT_EQ(b.masterNames, (std::vector<std::string>{"%MKorvaMM_200 300", "%MKorvaMM_900 300",
                                                     "%MKorvaMM_200 700", "%MKorvaMM_900 700"}));
  ASSERT_EQ(b.styles.size(), 1u);
  EXPECT_EQ(b.styles[0].bits, 1);
  EXPECT_EQ(b.styles[0].axis, 1);
  EXPECT_EQ(b.styles[0].values, (std::vector<uint32_t>{500u << 16, 400u << 16}));
  // No extra instance: the three primaries, named after the prefix.
  EXPECT_EQ(b.prefix, "KorvaMM_");
  ASSERT_EQ(b.instances.size(), 3u);
  EXPECT_EQ(b.instances[1].coordinates, (std::vector<int>{433, 500}));
  EXPECT_EQ(b.instances[1].name, "433 Wt 500 Wd");
  // The 'POST' resources come first in the rewritten file.
  ASSERT_FALSE(out.printerFont.dataOrder.empty());
  EXPECT_EQ(out.printerFont.dataOrder.front(), "POST");
  EXPECT_EQ(out.printerFont.dataOrder.back(), "BLND");

  // One family per master and one per instance, each named by the 'BLND'.
  ASSERT_EQ(out.fonds.size(), 7u);
  for (const std::string& name : b.masterNames) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(out.fonds.count(name));
    const fondtest::FOND& f = out.fonds.at(name);
    EXPECT_EQ(fondtest::StyleName(f, 0), "KorvaneMM");
    EXPECT_EQ(f.fontClass, 0x5D);
    // The master's strike: the template bitmap font without a renderer.
    ASSERT_EQ(f.assoc.size(), 1u);
    EXPECT_EQ(f.assoc[0].size, 13);
    EXPECT_EQ(out.suitcase.byId.count({"NFNT", f.assoc[0].id}), 1u);
  }
  // Master 1 (weight at its maximum): its box is the master's own (as the
  // writer measured it).
  const MASTER_INFO* masters = font->masterSet.masters;
  EXPECT_EQ(out.fonds.at("%MKorvaMM_900 300").boxes.at(0).right,
            FontUnitsTo412(masters[1].bbox[2], 1000));
  EXPECT_NE(masters[1].bbox[2], masters[3].bbox[2]);
  for (const BLND::INSTANCE& inst : b.instances) {
    SCOPED_TRACE(inst.name);
    const std::string name = b.prefix + inst.name;
    ASSERT_TRUE(out.fonds.count(name));
    EXPECT_EQ(out.fondIds.at(name), inst.fondId);
    const fondtest::FOND& f = out.fonds.at(name);
    std::string suffix;
    for (size_t a = 0; a < 2; ++a)
      suffix += "_" + std::to_string(inst.coordinates[a]) + (a ? "_Wd" : "_Wt");
    EXPECT_EQ(fondtest::StyleName(f, 0), "KorvaneMM" + suffix);
    EXPECT_EQ(fondtest::StyleName(f, 1), "KorvaneMM" + suffix);
    ASSERT_EQ(f.assoc.size(), 1u);
    EXPECT_EQ(f.assoc[0].id, inst.nfntId);
    EXPECT_EQ(out.suitcase.byId.count({"NFNT", inst.nfntId}), 1u);
  }
  // The bold variant of the third instance stops at the weight's end: its
  // box is that of weight 900 at width 700, master 3's.
  const fondtest::FOND& heavy = out.fonds.at("KorvaMM_900 Wt 700 Wd");
  int boldRight = 0;
  for (const fondtest::BOX& box : heavy.boxes)
    if (box.style == 1) boldRight = box.right;
  EXPECT_EQ(boldRight, FontUnitsTo412(masters[3].bbox[2], 1000));
  // Every family has its own id, from 513 to 8416 for an empty suitcase
  // and a font without one.
  std::set<int> ids;
  for (const auto& [name, id] : out.fondIds) {
    EXPECT_GE(id, 513);
    EXPECT_LE(id, 8416 + 7);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 7u);

  // t1unmac gives the font back, which FreeType opens with two axes.
  const std::string back = out.dir.File("back.pfb");
  ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "--pfb", out.lwfn, back}).status, 0);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, back.c_str(), 0, &face), 0);
  FT_Multi_Master mm;
  ASSERT_EQ(FT_Get_Multi_Master(face, &mm), 0);
  EXPECT_EQ(mm.num_axis, 2u);
  EXPECT_EQ(mm.num_designs, 4u);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// With a renderer every family gets a strike of 10 pixels drawn from the
// font at its own design position.
TEST(MacMMType1, AnExtraInstanceForTheCurrentVector) {
  SETUP setup;
  const double current[2] = {433, 500};
  std::unique_ptr<FONT> font = MMFont(current);
  SetInstances(font.get(), {{300, 300}, {600, 400}, {900, 700}});
  g_atmPresent = true;
  OUTPUT out;
  out.Write(font.get());
  std::set<std::vector<uint8_t>> strikes;
  for (const auto& [name, f] : out.fonds) {
    SCOPED_TRACE(name);
    ASSERT_EQ(f.assoc.size(), 1u);
    EXPECT_EQ(f.assoc[0].size, 10);
    ASSERT_EQ(out.suitcase.byId.count({"NFNT", f.assoc[0].id}), 1u);
    strikes.insert(out.suitcase.byId.at({"NFNT", f.assoc[0].id}).data);
  }
  // The heavy and wide masters draw other strikes than the light one.
  EXPECT_GE(strikes.size(), 3u);
  EXPECT_EQ(out.blnd.defaultInstance, 1);
  ASSERT_EQ(out.blnd.instances.size(), 4u);
  EXPECT_EQ(out.blnd.instances[0].coordinates, (std::vector<int>{433, 500}));
  EXPECT_EQ(out.blnd.instances[1].coordinates, (std::vector<int>{300, 300}));
  EXPECT_EQ(out.fonds.size(), 8u);
}

// The whole road: a multiple-master PFB added to the trees goes into a
// multiple-master suitcase group, and the Convert loop writes its suitcase
// of master and instance families and its printer font file with the
// 'BLND'.
TEST(MacMMType1, MultipleMasterPFBThroughTheConvertLoop) {
  SETUP setup;
  const double current[2] = {433, 500};
  std::unique_ptr<FONT> font = MMFont(current);
  oracle::TEMPDIR dir;
  const std::string pfb = dir.File("KorvaneMM.pfb");
  {
    T1ESTREAM out(pfb.c_str(), false);
    ASSERT_EQ(out.WriteFont(font.get(), 0x204, nullptr), 1);
  }
  g_converterSettings.PCCodepageIndex = FindCodepage(g_converterSettings.PCCodepage);
  g_converterSettings.MacCodepageIndex = FindCodepage(g_converterSettings.MacCodepage);
  CONVERTER_TREES trees(&g_converterSettings);
  converttest::SCRIPTED_ASK ask;
  trees.SetAsk(&ask);
  ASSERT_TRUE(trees.AddFile(pfb));
  HTREEITEM groupRow = trees.DestTree().GetRootItem();
  ASSERT_NE(groupRow, nullptr);
  const DEST_FONT_ITEM* group = trees.DestItem(groupRow);
  ASSERT_EQ(group->kind, kItemSuitcaseGroup);
  ASSERT_TRUE(group->multipleMaster);
  const std::string lwfnName = trees.DestItem(trees.DestTree().GetChildItem(groupRow))->path;
  CONVERT_RUN run(&trees, nullptr, &ask);
  const std::string out = dir.File("out");
  RunConvert(run, out);
  for (const CONVERT_FAILURE& f : run.failures) ADD_FAILURE() << f.source << ": " << f.reason;
  EXPECT_TRUE(trees.converted);
  const MAC_FORK suitcase = ReadFork(out + "/" + group->path + ".bin");
  std::set<std::string> names;
  for (const auto& [key, res] : suitcase.byId)
    if (key.first == "FOND") names.insert(res.name);
  EXPECT_EQ(names, (std::set<std::string>{"%MKorvaMM_200 300", "%MKorvaMM_900 300",
                                          "%MKorvaMM_200 700", "%MKorvaMM_900 700",
                                          "KorvaMM_433 Wt 500 Wd"}));
  const MAC_FORK printerFont = ReadFork(out + "/" + lwfnName + ".bin");
  ASSERT_EQ(printerFont.byId.count({"BLND", 501}), 1u);
  const BLND b = ParseBLND(printerFont.byId.at({"BLND", 501}).data);
  // A PFB names no primary instances: the current vector is the one.
  EXPECT_EQ(b.defaultInstance, 1);
  ASSERT_EQ(b.instances.size(), 1u);
  EXPECT_EQ(b.instances[0].coordinates, (std::vector<int>{433, 500}));
  EXPECT_EQ(b.masters, 4);
  EXPECT_EQ(printerFont.dataOrder.front(), "POST");
}

TEST(MacMMType1, PostScriptNames) {
  struct CASE {
    const char *fontName, *family, *style, *weight;
    double italic;
    const char *ps, *familyOut;
  };
  for (const CASE& k : {CASE{"Sample-Bold", "Sample", "", "", 0, "Sample-Bold", "Sample"},
                        CASE{"", "Sample Sans", "Bold Italic", "", 0, "SampleSans-BoldItalic",
                             "Sample Sans"},
                        CASE{"", "Sample", "Regular", "", 0, "Sample", "Sample"},
                        CASE{"", "Sample", "", "Bold", 12, "Sample-BoldItalic", "Sample"},
                        CASE{"", "Sample", "", "Regular", 0, "Sample", "Sample"},
                        CASE{"", "", "", "", 0, "Untitled", "Untitled"}}) {
    FONT font;
    SetString(&font.info.font_name, k.fontName);
    SetString(&font.info.family_name, k.family);
    SetString(&font.info.style_name, k.style);
    SetString(&font.info.weight, k.weight);
    font.info.italic_angle = k.italic;
    std::string ps, family;
    MakePostScriptName(&font, &ps, &family);
    EXPECT_EQ(ps, k.ps) << k.family << "/" << k.style << "/" << k.weight;
    EXPECT_EQ(family, k.familyOut);
  }
}
