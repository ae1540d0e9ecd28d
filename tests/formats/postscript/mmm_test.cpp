// Multiple-master metrics: MMM files written from two-master fonts, checked
// with an independent struct parser and read back; damaged files that must
// leave the font alone; the multiple-master AFM file and its per-master AFM
// files.
#include "formats/postscript/mmm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/postscript/afm.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_fixture.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "oracle_run.h"

using namespace fonttest;

namespace {

// Every part of an MMM file the reader takes.
constexpr int kReadAll = kMmmReadKerning | kMmmReadWidths | kMmmReadNames;

// The glyphs of the test font: encoded in the Windows character set, and
// three that are not.
const char* const kNames[] = {"space", "A", "V", "B", "quoteright", "Alpha", "Beta", "gamma"};

// Gives each master the same four corners, so bounding boxes agree between masters and a
// difference in a master record must come from another field.
void Square(GLYPH* g, int x0, int y0, int size) {
  auto at = [&](int x, int y) {
    return std::vector<SPOINT>(size_t(g->masters), SPOINT(int16(x), int16(y)));
  };
  AddNode(g, nMOVE, at(x0, y0));
  AddNode(g, nLINE, at(x0 + size, y0));
  AddNode(g, nLINE, at(x0 + size, y0 + size));
  AddNode(g, nLINE, at(x0, y0 + size));
}

// The right side is a glyph index, not a character code. One call per master fills the two values
// of a single pair.
void AddPair(GLYPH* g, int32 right, int16 m0, int16 m1) {
  g->SetKerning(right, m0, 0, 0, 0);
  g->SetKerning(right, m1, 1, 0, 0);
}

// Builds the font that the tests write, or with widthsAndPairs false a matching one to read into:
// same glyph names and masters, but widths of 1, no outlines and no kerning. Whatever appears
// there after a read came from the file. Encoding number 1 leaves the encoding the font was
// constructed with.
std::unique_ptr<FONT> TwoMasters(int encodingNumber, bool widthsAndPairs = true) {
  auto f = std::make_unique<FONT>();
  f->axis->AddAxis("Weight");
  f->axis->designMap[0][0][0] = 200;
  f->axis->designMap[0][1][0] = 900;
  f->info.weight_vector.Init(2);
  // Equal weights put the current design midway on the axis: 200 + 0.5 * (900 - 200) = 550, the
  // position of the first instance below.
  f->info.weight_vector.x[0] = f->info.weight_vector.y[0] = 0.5;
  f->info.weight_vector.x[1] = f->info.weight_vector.y[1] = 0.5;
  if (encodingNumber != 1) f->SetEncoding(encodingNumber);
  SetString(&f->info.font_name, "Quillon-MM");
  SetString(&f->info.family_name, "Quillon Text MM");
  // Longer than the 72 bytes the parser reads for this field. The file keeps 68 characters, up to
  // "under the", because "terms" would not fit whole.
  SetString(&f->info.copyright,
            "Copyright 2001 Quillon Type. All rights reserved. Licensed under the terms below");
  f->info.ms_id = 2;
  f->info.ms_charset = 0;
  f->info.version_major = 1;
  f->info.version_minor = 5;
  // Adding m makes the masters differ by one unit in each value, so mixed-up masters show in the
  // results.
  for (int m = 0; m < 2; ++m) {
    f->masterSet.masters[m].ascender = 700 + m;
    f->masterSet.masters[m].descender = -200 - m;
    f->masterSet.masters[m].x_height = 500 + m;
    f->masterSet.masters[m].cap_height = 650 + m;
  }
  int i = 0;
  for (const char* name : kNames) {
    // Master 0 gets 500, 510, 520 and so on in kNames order, master 1 the same plus 200. Glyph "A"
    // at index 1 is thus 510 and 710 wide.
    GLYPH* g = MakeGlyph(name, {}, 2, widthsAndPairs ? int16(500 + 10 * i) : 1);
    if (widthsAndPairs) g->metrics[1].x = int16(700 + 10 * i);
    Put(*f, g);
    ++i;
  }
  FONTINSTANCE inst;
  inst.position[0] = 550;  // the current weights: listed once
  f->instances.Append(&inst, 1);
  inst.position[0] = 300;
  f->instances.Append(&inst, 1);
  if (widthsAndPairs) {
    // A covers x 50 to 650 and y -10 to 590, V covers 60 to 1150 and 0 to 1090. Together they give
    // the box 50 -10 1150 1090 expected in the master records.
    Square(f->GetGlyph(1), 50, -10, 600);
    Square(f->GetGlyph(2), 60, 0, 1090);
    f->masterSet.masters[1].force_bold = 1;
    AddPair(f->GetGlyph(1), 2, -80, -100);  // A V
    AddPair(f->GetGlyph(2), 1, -60, -70);   // V A
    // Zero in master 0 but -5 in master 1: the pair must still be stored, as a test of the first
    // master alone would lose it.
    AddPair(f->GetGlyph(1), 4, 0, -5);      // A quoteright
    AddPair(f->GetGlyph(5), 6, -10, -20);   // Alpha Beta
    AddPair(f->GetGlyph(6), 5, 5, 6);       // Beta Alpha
    AddPair(f->GetGlyph(1), 5, -30, -40);   // A Alpha: stored in neither table
    AddPair(f->GetGlyph(7), 1, -3, -4);     // gamma A: neither
  }
  return f;
}

// Widths of every glyph and master, kerning rows, names, Windows values,
// vertical metrics and instances: what a read may change.
std::string Snapshot(const FONT& f) {
  // The text leaves out the modified flag, so tests check that separately.
  std::ostringstream s;
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    s << g->GetName() << ' ' << g->metrics[0].x << ' ' << g->metrics[1].x;
    // Kerning values lie in pairs, one per master, so row p uses items 2p and 2p + 1. kernValues
    // is followed only for glyphs that have rows.
    for (int32 p = 0; p < g->kernGlyphs.count; ++p)
      s << " (" << g->kernGlyphs.items[p] << ' ' << g->kernValues->items[2 * p] << ' '
        << g->kernValues->items[2 * p + 1] << ')';
    s << '\n';
  }
  s << (f.info.menu_name ? f.info.menu_name.get() : "-") << ' ' << f.info.ms_charset << ' '
    << f.info.ms_id << '\n';
  // Fixed at two masters, as are the widths above, so a font with another number of masters needs
  // its own checks.
  for (int m = 0; m < 2; ++m) {
    const MASTER_INFO& mi = f.masterSet.masters[m];
    s << mi.ascender << ' ' << mi.descender << ' ' << mi.x_height << ' ' << mi.cap_height << '\n';
  }
  for (int32 i = 0; i < f.instances.count; ++i) s << f.instances.items[i].position[0] << ' ';
  return s.str();
}

using PAIRS = std::map<std::pair<std::string, std::string>, std::pair<int, int>>;

// Keys are glyph names rather than indexes or row positions, so two fonts compare equal even if
// their pairs were added in a different order.
PAIRS Kerning(const FONT& f) {
  PAIRS k;
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    for (int32 p = 0; p < g->kernGlyphs.count; ++p)
      k[{g->GetName(), f.GetGlyph(g->kernGlyphs.items[p])->GetName()}] = {g->kernValues->items[2 * p],
                                                                g->kernValues->items[2 * p + 1]};
  }
  return k;
}

// The documented layout unpacked with struct: header fields, the names,
// the pairs and, per master, the record fields, widths and pair values.
const char kParser[] = R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
H = lambda o: struct.unpack_from('<H', d, o)[0]
h = lambda o: struct.unpack_from('<h', d, o)[0]
I = lambda o: struct.unpack_from('<I', d, o)[0]
cstr = lambda b: b.split(b'\0')[0].decode('latin-1').replace(' ', '_') or '-'
print('version', H(0)); print('flags', H(2))
print('copyright', cstr(d[4:76])); print('versiontext', cstr(d[76:84])); print('fontname', cstr(d[84:164]))
print('style', d[164]); print('axiskinds', d[165]); print('family', d[166])
for k, o in [('charset', 168), ('first', 170), ('last', 172), ('default', 174), ('encpairs', 178),
             ('unenc', 182), ('namessize', 184), ('unencpairs', 186), ('upm', 188), ('upm2', 190),
             ('axes', 196), ('masters', 198), ('vectors', 200)]:
    print(k, H(o))
print('constant', I(192)); print('filename', cstr(d[202:208])); print('menuname', cstr(d[208:240]))
for k, o in [('namesoff', 320), ('encoff', 324), ('unencoff', 328), ('axisoff', 340), ('masteroff', 344), ('instoff', 348)]:
    print(k, I(o))
first, last, ne, nu, nup, na, nm, nv = H(170), H(172), H(178), H(182), H(186), H(196), H(198), H(200)
codes = max(0, last - first + 1)
names = d[I(320):I(320) + H(184)].split(b'\0')[:nu] if nu else []
print('names', *[n.decode() for n in names])
for i in range(ne):
    print('encpair', d[I(324) + 2 * i], d[I(324) + 2 * i + 1])
for i in range(nup):
    print('unencpair', H(I(328) + 4 * i), H(I(328) + 4 * i + 2))
a0 = I(340) + I(I(340))
print('axis', H(a0), cstr(d[a0 + 2:a0 + 34]), cstr(d[a0 + 34:a0 + 66]), repr(d[a0 + 66:a0 + 72].decode()).replace(' ', '_'), h(a0 + 72), h(a0 + 74), H(a0 + 76))
for m in range(nm):
    b = I(344) + I(I(344) + 4 * m)
    print('master', m, *[h(b + o) for o in (0, 2, 4, 6, 32, 34, 36, 42, 44, 46, 48)])
    print('widths', m, *[h(b + I(b + 132) + 2 * c) for c in range(codes)])
    print('unencwidths', m, *[h(b + I(b + 136) + 2 * c) for c in range(nu)])
    print('encvalues', m, *[h(b + I(b + 140) + 2 * c) for c in range(ne)])
    print('unencvalues', m, *[h(b + I(b + 144) + 2 * c) for c in range(nup)])
for v in range(nv):
    print('instance', cstr(d[I(348) + 32 * v:I(348) + 32 * v + 32]))
print('size', len(d))
)PY";

// Turns the script's output into a map: the first word of a line is the key, the others its value.
// The script replaces blanks inside texts with underscores and prints "-" for empty ones, so each
// text stays one word. The expected strings in the tests follow that form.
std::map<std::string, std::vector<std::string>> Parse(const std::string& path) {
  oracle::RESULT r = oracle::Python(kParser, {path});
  EXPECT_EQ(r.status, 0) << "the Python MMM parser failed";
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, w, rest;
    words >> key;
    while (words >> w) rest += (rest.empty() ? "" : " ") + w;
    std::string k = key;
    // Repeated keys get a number: the second "encpair" is stored as "encpair#2", the third as
    // "encpair#3". For per-master lines, "master#2" is therefore master 1, and its value begins
    // with that 1.
    for (int n = 2; out.count(k); ++n) k = key + "#" + std::to_string(n);
    out[k] = {rest};
  }
  return out;
}

// Tests for the key first because operator[] would insert an empty vector, whose element 0 does
// not exist. A missing field then shows up as a readable mismatch.
std::string Field(std::map<std::string, std::vector<std::string>>& p, const std::string& key) {
  return p.count(key) ? p[key][0] : "(missing)";
}

// Each test gets its own fixture object and so its own folder, which lets file names such as
// good.mmm recur between tests.
class MmmFiles : public ::testing::Test {
 protected:
  Tables tables;
  oracle::TEMPDIR dir;
};

}  // namespace

TEST_F(MmmFiles, WrittenLayoutAndReadBack) {
  // Both encodings must lead to the same file, since the codes written are those of the Windows
  // character set and not of the font's current encoding.
  for (int encodingNumber : {1, 2}) {
    SCOPED_TRACE(encodingNumber);
    std::unique_ptr<FONT> f = TwoMasters(encodingNumber);
    const std::string path = dir.File("QUILLMM.mmm");
    ASSERT_EQ(WriteMMMFile(f.get(), path.c_str()), 0);
    auto p = Parse(path);
    EXPECT_EQ(Field(p, "version"), "263");
    EXPECT_EQ(Field(p, "flags"), "3");
    EXPECT_EQ(Field(p, "copyright"),
              "Copyright_2001_Quillon_Type._All_rights_reserved._Licensed_under_the");
    EXPECT_EQ(Field(p, "versiontext"), "001.005");
    EXPECT_EQ(Field(p, "fontname"), "Quillon-MM");
    EXPECT_EQ(Field(p, "axiskinds"), "2");
    // ms_id 2 stored in the upper four bits: 2 * 16 = 32. Reading names turns it back into 2.
    EXPECT_EQ(Field(p, "family"), "32");
    EXPECT_EQ(Field(p, "first"), "32");
    EXPECT_EQ(Field(p, "last"), "146");  // quoteright in the Windows set
    EXPECT_EQ(Field(p, "default"), "0");
    EXPECT_EQ(Field(p, "unenc"), "3");
    EXPECT_EQ(Field(p, "names"), "Alpha Beta gamma");
    // Each name ends in a zero byte: Alpha 6, Beta 5 and gamma 6 make 17.
    EXPECT_EQ(Field(p, "namessize"), "17");
    EXPECT_EQ(Field(p, "namesoff"), "376");
    // The names end at 376 + 17 = 393, and the next even offset is 394.
    EXPECT_EQ(Field(p, "encoff"), "394");  // after the names, even
    EXPECT_EQ(Field(p, "encpairs"), "3");
    // Encoded pairs are two character codes of one byte each: 65 is A, 86 is V and 146 is
    // quoteright. The pair values further down follow this same order.
    EXPECT_EQ(Field(p, "encpair"), "65 86");
    EXPECT_EQ(Field(p, "encpair#2"), "65 146");
    EXPECT_EQ(Field(p, "encpair#3"), "86 65");
    // Three encoded pairs of two bytes each take 6 bytes: 394 + 6 = 400.
    EXPECT_EQ(Field(p, "unencoff"), "400");
    // These are positions in the name list, not glyph indexes: Alpha is 0 and Beta 1, although
    // they are glyphs 5 and 6 in the font.
    EXPECT_EQ(Field(p, "unencpair"), "0 1");
    EXPECT_EQ(Field(p, "unencpair#2"), "1 0");
    EXPECT_EQ(Field(p, "constant"), "644");
    EXPECT_EQ(Field(p, "upm"), "1000");
    EXPECT_EQ(Field(p, "axes"), "1");
    EXPECT_EQ(Field(p, "masters"), "2");
    // The base name of the path without its MM ending, so the name chosen for the file becomes
    // part of its contents.
    EXPECT_EQ(Field(p, "filename"), "QUILL");
    // Shortened from the family name "Quillon Text MM" to Quil, T and MM.
    EXPECT_EQ(Field(p, "menuname"), "QuilTMM");
    // The two numbers 200 and 900 are the ends of the axis set in designMap. The label is printed
    // with repr, so its two padding zero bytes can be seen.
    EXPECT_EQ(Field(p, "axis"), "124 Weight Weight '_wt_\\x00\\x00' 200 900 2");
    // The leading 0 is the master number. Then come A V, A quoteright and V A, with the zero of
    // the second pair kept in its place.
    EXPECT_EQ(Field(p, "encvalues"), "0 -80 0 -60");
    EXPECT_EQ(Field(p, "encvalues#2"), "1 -100 -5 -70");
    EXPECT_EQ(Field(p, "unencvalues"), "0 -10 5");
    EXPECT_EQ(Field(p, "unencvalues#2"), "1 -20 6");
    // Alpha is glyph 5, so its width is 500 + 10 * 5 = 550. Beta and gamma follow with 560 and
    // 570.
    EXPECT_EQ(Field(p, "unencwidths"), "0 550 560 570");
    // The descender, -200 in the font, is stored as a positive 200 in the last field. The reader
    // has to restore the sign.
    EXPECT_EQ(Field(p, "master"), "0 50 -10 1150 1090 700 100 400 650 500 700 200");
    EXPECT_EQ(Field(p, "master#2"), "1 50 -10 1150 1090 701 100 800 651 501 701 201");
    // The current weights (550) and the other instance.
    EXPECT_EQ(Field(p, "vectors"), "2");
    EXPECT_EQ(Field(p, "instance"), "550_WT");
    EXPECT_EQ(Field(p, "instance#2"), "300_WT");
    {
      std::istringstream w(Field(p, "widths#2"));
      std::vector<int> v;
      int x;
      while (w >> x) v.push_back(x);
      // Codes 32 to 146 make 115 widths, and the master number in front makes 116 entries. The
      // width of code c is thus found at 1 + c - 32.
      ASSERT_EQ(v.size(), 116u);
      EXPECT_EQ(v[1], 700);             // space of master 1
      EXPECT_EQ(v[1 + 65 - 32], 710);   // A
      EXPECT_EQ(v[1 + 146 - 32], 740);  // quoteright
      // The font has no glyph for code 33, and such gaps in the code range hold the master's
      // average width.
      EXPECT_EQ(v[1 + 33 - 32], f->masterSet.masters[1].averageWidth);
    }

    // Read into the same font without widths or kerning.
    std::unique_ptr<FONT> g = TwoMasters(encodingNumber, false);
    ASSERT_EQ(ReadMMMFile(g.get(), path.c_str(), kMmmReadKerning | kMmmReadWidths), 0);
    for (int32 i = 0; i < f->GlyphCount(); ++i)
      for (int m = 0; m < 2; ++m)
        EXPECT_EQ(g->GetGlyph(i)->metrics[m].x, f->GetGlyph(i)->metrics[m].x) << i;
    PAIRS want = Kerning(*f);
    // The two pairs that join an encoded glyph with an unencoded one fit neither table, so they
    // cannot come back and are removed from the expectation.
    want.erase({"A", "Alpha"});
    want.erase({"gamma", "A"});
    EXPECT_EQ(Kerning(*g), want);
    EXPECT_EQ(g->modified, 1);
  }
}

TEST_F(MmmFiles, SmallCasesOfTheLayout) {
  // Two masters, no unencoded glyphs: no names; the encoded pairs follow
  // the header directly.
  std::unique_ptr<FONT> f = TwoMasters(1);
  // Renaming the three unencoded glyphs to ".notdef" takes them out of the name list, and their
  // kerning pairs with them, so both offsets become 0.
  for (int i = 7; i >= 5; --i) f->GetGlyph(i)->SetGlyphName(".notdef");
  // The glyph names were changed directly, so the index built from the old names has to be dropped
  // before the font is written.
  f->ClearNameIndex();
  SetString(&f->default_character, nullptr);
  f->info.is_fixed_pitch = 1;
  f->info.panose[1] = 4;
  const std::string path = dir.File("small.mmm");
  ASSERT_EQ(WriteMMMFile(f.get(), path.c_str()), 0);
  auto p = Parse(path);
  EXPECT_EQ(Field(p, "namesoff"), "0");
  EXPECT_EQ(Field(p, "namessize"), "0");
  EXPECT_EQ(Field(p, "unenc"), "0");
  // With no name list in between, the encoded pairs start right after the 376-byte header.
  EXPECT_EQ(Field(p, "encoff"), "376");
  EXPECT_EQ(Field(p, "unencoff"), "0");
  EXPECT_EQ(Field(p, "flags"), "15");
  EXPECT_EQ(Field(p, "style"), "4");

  // Without a current encoding nothing is written.
  FONT none(false);
  // The encoding is checked before the file is created, so this failure leaves no file behind, not
  // even an empty one.
  EXPECT_EQ(WriteMMMFile(&none, dir.File("none.mmm").c_str()), kMmmNoEncoding);
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.mmm")));
  EXPECT_NE(WriteMMMFile(f.get(), dir.File("no/folder/x.mmm").c_str()), 0);
  EXPECT_EQ(ToFixed16(0.5), 32768);
  // 65536 / 131072 is exactly 0.5 and goes to 0, while -0.5 goes to -1. Ties move towards minus
  // infinity on both sides of zero.
  EXPECT_EQ(ToFixed16(1.0 / 131072), 0);  // halves round down
  EXPECT_EQ(ToFixed16(-1.0 / 131072), -1);
}

TEST_F(MmmFiles, ReadingNamesAndDimensionsKeepsTheWidths) {
  std::unique_ptr<FONT> f = TwoMasters(1);
  const std::string path = dir.File("n.mmm");
  ASSERT_EQ(WriteMMMFile(f.get(), path.c_str()), 0);
  std::unique_ptr<FONT> g = TwoMasters(1, false);
  // Resets the vertical metrics and, with the next line, the instances. TwoMasters sets the same
  // values as the file holds, so otherwise the checks below would pass without a read.
  for (int m = 0; m < 2; ++m) g->masterSet.masters[m] = MASTER_INFO();
  g->instances.Clear();
  AddPair(g->GetGlyph(3), 1, 9, 9);  // B A: goes, the file's kerning replaces all
  ASSERT_EQ(ReadMMMFile(g.get(), path.c_str(), kMmmReadKerning | kMmmReadNames), 0);
  // Still the 1 given by TwoMasters: without kMmmReadWidths the file's widths are not applied,
  // even though kerning and names are.
  EXPECT_EQ(g->GetGlyph(1)->metrics[0].x, 1);
  EXPECT_STREQ(g->info.menu_name.get(), "QuilTMM");
  EXPECT_EQ(g->info.ms_id, 2);
  EXPECT_EQ(g->masterSet.masters[1].ascender, 701);
  EXPECT_EQ(g->masterSet.masters[1].descender, -201);
  EXPECT_EQ(g->masterSet.masters[0].x_height, 500);
  EXPECT_EQ(g->masterSet.masters[1].cap_height, 651);
  EXPECT_EQ(g->GetGlyph(3)->kernGlyphs.count, 0);
  // Three encoded and two unencoded pairs. The file has no B A, and the two mixed pairs were never
  // written.
  EXPECT_EQ(Kerning(*g).size(), 5u);
  ASSERT_EQ(g->instances.count, 2);
  EXPECT_EQ(g->instances.items[0].position[0], 550);
  EXPECT_EQ(g->instances.items[1].position[0], 300);
}

TEST_F(MmmFiles, DamagedFilesChangeNothing) {
  std::unique_ptr<FONT> f = TwoMasters(1);
  const std::string goodPath = dir.File("good.mmm");
  ASSERT_EQ(WriteMMMFile(f.get(), goodPath.c_str()), 0);
  const std::string good = oracle::ReadFile(goodPath);
  // Points into the buffer of good, which is const and outlives the pointer. The patch helpers
  // work on copies, so the offsets read here stay valid for all cases.
  const uint8* gd = reinterpret_cast<const uint8*>(good.data());
  // Header offset 344 holds the position of the master table. Its entries count from the start of
  // that table, so the first master block lies at the table's position plus the first entry.
  const uint32 masterTable = GetU32LE(gd + 344);
  const uint32 block0 = masterTable + GetU32LE(gd + masterTable);
  // Returns a fresh copy with one 16-bit field replaced, so each case differs from the good file
  // in a single place.
  auto patch16 = [&](size_t at, uint16 v) {
    std::string s = good;
    PutU16LE(reinterpret_cast<uint8*>(&s[at]), v);
    return s;
  };
  auto patch32 = [&](size_t at, uint32 v) {
    std::string s = good;
    PutU32LE(reinterpret_cast<uint8*>(&s[at]), v);
    return s;
  };
  const uint32 size = uint32(good.size());
  // Many cases miss by little. A names size of 10 ends before Beta's zero byte, size - block0 - 2
  // leaves room for one pair value where three are needed, and size - 31 lets a 32-byte instance
  // end one byte too late. Large offsets such as 0xFFFFFF00 would wrap to a place inside the file
  // if added in 32 bits, so range checks must not rely on such a sum.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header cut", good.substr(0, 300)},
      {"end cut", good.substr(0, good.size() - 1)},
      {"master count", patch16(198, 3)},
      {"master count 0", patch16(198, 0)},
      {"first code above 255", patch16(170, 300)},
      {"last code above 255", patch16(172, 256)},
      {"names outside", patch32(320, size - 4)},
      {"names offset 0", patch32(320, 0)},
      {"names too short for the count", patch16(184, 10)},
      {"unencoded count too large", patch16(182, 40)},
      {"encoded pairs outside", patch32(324, size)},
      {"encoded pair count", patch16(178, 0xFFFF)},
      {"unencoded pairs outside", patch32(328, 0xFFFFFFFFu)},
      {"unencoded pair count", patch16(186, 0x8000)},
      {"master table outside", patch32(344, size - 2)},
      {"master block outside", patch32(masterTable + 4, 0x7FFFFFF0u)},
      {"widths outside", patch32(block0 + 132, size)},
      {"unencoded widths outside", patch32(block0 + 136, 0xFFFFFF00u)},
      {"pair values outside", patch32(block0 + 140, size - block0 - 2)},
      {"instances outside", patch32(348, size - 31)},
      {"instance count", patch16(200, 0xFFFF)},
  };
  std::unique_ptr<FONT> g = TwoMasters(1);
  // A value the file does not contain, so an accepted menu name would show in the snapshot.
  SetString(&g->info.menu_name, "Unchanged");
  // Cleared after building the font, so a nonzero flag later can only come from ReadMMMFile.
  g->modified = 0;
  const std::string before = Snapshot(*g);
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string path = dir.File("bad.mmm");
    oracle::WriteFile(path, bytes);
    EXPECT_EQ(ReadMMMFile(g.get(), path.c_str(), kReadAll), kMmmBadFile);
    // The same font takes all the damaged files in turn. This holds only if the reader finishes
    // its checks before it stores its first value.
    EXPECT_EQ(Snapshot(*g), before);
    EXPECT_EQ(g->modified, 0);
  }
  // A file that is not there gives the same code as a damaged one, so callers cannot tell the two
  // apart by the result.
  EXPECT_EQ(ReadMMMFile(g.get(), dir.File("missing.mmm").c_str(), kReadAll), kMmmBadFile);
  EXPECT_EQ(Snapshot(*g), before);
  // A single-master font and a two-master file.
  FONT one;
  Put(one, MakeGlyph("A"));
  // The file itself is intact here. It is refused because its two masters do not match the font's
  // one.
  EXPECT_EQ(ReadMMMFile(&one, goodPath.c_str(), kReadAll), kMmmBadFile);
  EXPECT_EQ(one.info.menu_name, nullptr);
  // The counterpart of the cases above: the same font accepts the undamaged file, and the changed
  // snapshot shows that a comparison would have noticed a partial read.
  EXPECT_EQ(ReadMMMFile(g.get(), goodPath.c_str(), kReadAll), 0);
  EXPECT_NE(Snapshot(*g), before);
}

TEST_F(MmmFiles, MultipleMasterAfm) {
  std::unique_ptr<FONT> f = TwoMasters(1);
  f->axis->AddAxis("Width");  // four masters now
  // A second axis doubles the masters to four, so the weight vector needs four entries. The
  // expected text shows 1 0 0 0 after this call, not the earlier 0.5 values.
  f->info.weight_vector.Init(4);
  // Gives the first instance a position on the new axis. The second keeps 0, hence "PC 300.0 0.0"
  // in the expected text.
  f->instances.items[0].position[1] = 250;
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    // The glyphs of a four-master font.
    GLYPH* g = f->GetGlyph(i);
    // The old glyphs were made for two masters, so each one is replaced by a glyph with four and
    // the same name.
    GLYPH* n = MakeGlyph(g->GetName(), {}, 4, g->metrics[0].x);
    for (int m = 0; m < 4; ++m) n->metrics[m].x = int16(g->metrics[0].x + 100 * m);
    // Comes last because the name and the width of the new glyph are taken from the old one.
    delete g;
    (*f->glyphs->At(i)) = n;
  }
  f->ClearNameIndex();
  SetString(&f->info.full_name, "Quillon Text MM");
  // The MM ending matters: the files per master replace it with a two-digit number, so MYFNTMM.amm
  // leads to MYFNT00.afm up to MYFNT03.afm in the same folder.
  const std::string path = dir.File("MYFNTMM.amm");
  ASSERT_EQ(WriteAMFM(f.get(), path.c_str(), 0), 0);
  const std::string text = oracle::ReadFile(path);
  // Searches for pieces without checking their order relative to each other. The weight map runs
  // from 200 to 900 as set in TwoMasters, the new width axis from 0 to 1000. In the names per
  // master, coordinates are joined by underscores in FontName and by blanks in FullName.
  for (const char* line :
       {"StartMasterFontMetrics 4.1\r\n", "FontName Quillon-MM\r\n", "Weight All\r\n",
        "EncodingScheme FontSpecific\r\n", "Masters 4\r\n", "Axes 2\r\n",
        "WeightVector [1.0000 0.0000 0.0000 0.0000 ]\r\n",
        "BlendDesignMap [[[200.00 0.00 ][900.00 1.00 ]][[0.00 0.00 ][1000.00 1.00 ]]]\r\n",
        "BlendAxisTypes [/Weight /Width ]\r\n",
        "StartAxis\r\nAxisLabel Width\r\nAxisType Width\r\nEndAxis\r\n",
        "StartPrimaryFonts 2\r\nPC 550.0 250.0 ; \r\nPC 300.0 0.0 ; \r\nEndPrimaryFonts\r\n",
        "FontName Quillon-MM_900_wt_0_wd\r\n", "FullName Quillon Text MM_200 wt 1000 wd\r\n",
        "EndMasterFontMetrics\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (int m = 0; m < 4; ++m) {
    const std::string afm = dir.File("MYFNT0" + std::to_string(m) + ".afm");
    FONTMETRICS fm;
    ASSERT_TRUE(std::filesystem::exists(afm)) << afm;
    ASSERT_EQ(ReadAFM(&fm, afm.c_str()), 0);
    int32 a = -1;
    // Stops the test if the glyph is not found, since the index a would stay at -1 and be used on
    // the next line.
    ASSERT_TRUE(FindGlyphMetrics(&fm, "A", &a));
    // Master 0 gives A 500 + 10 = 510, and each further master adds 100, so the last file must
    // have 810.
    EXPECT_EQ(fm.glyphs[a]->width, 510 + 100 * m);
  }
  EXPECT_NE(WriteAMFM(f.get(), dir.File("no/folder/X.amm").c_str(), 0), 0);
}

TEST_F(MmmFiles, EveryTruncationAndRandomDamage) {
  std::unique_ptr<FONT> f = TwoMasters(1);
  const std::string goodPath = dir.File("good.mmm");
  ASSERT_EQ(WriteMMMFile(f.get(), goodPath.c_str()), 0);
  const std::string good = oracle::ReadFile(goodPath);
  const std::string path = dir.File("damaged.mmm");
  // One target serves all the cuts, since a refused read must leave it as it was. Its widths of 1
  // differ from those in the file, so even a single applied width would be noticed.
  std::unique_ptr<FONT> g = TwoMasters(1, false);
  g->modified = 0;
  const std::string before = Snapshot(*g);
  // The instance table ends the file: every cut removes something read.
  for (size_t n = 0; n < good.size(); ++n) {
    oracle::WriteFile(path, good.substr(0, n));
    ASSERT_EQ(ReadMMMFile(g.get(), path.c_str(), kReadAll), kMmmBadFile) << n;
    ASSERT_EQ(Snapshot(*g), before) << n;
  }
  // The fixed seed makes std::mt19937 deliver the same numbers in each run, so a failing round
  // number can be reproduced.
  std::mt19937 random(99);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    std::string bytes = good;
    // One to six bytes are overwritten per round. A byte may be hit twice or receive its old
    // value, so the file can differ in fewer places.
    const int changes = 1 + int(random() % 6);
    for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = char(random());
    oracle::WriteFile(path, bytes);
    // A new target in each round, because an accepted file changes the font. It is built just like
    // g, so the snapshot taken from g applies to it too.
    std::unique_ptr<FONT> h = TwoMasters(1, false);
    h->modified = 0;
    if (ReadMMMFile(h.get(), path.c_str(), kReadAll) != 0) {
      ASSERT_EQ(Snapshot(*h), before) << round;
      ASSERT_EQ(h->modified, 0) << round;
    } else {
      // Damage to a width or a text byte can leave a well-formed file, so acceptance is allowed.
      // What was read is not compared then; the round shows that reading comes to an end.
      ++accepted;
    }
  }
  // Guards against a reader that refuses everything, with which all rounds above would pass.
  EXPECT_GT(accepted, 0);
}

// Needs neither a folder nor a font, hence TEST without the fixture. The last check passes 3,
// which is not among the result codes, and still expects a text instead of a null pointer.
TEST(MmmFile, ResultCodesHaveTexts) {
  EXPECT_STREQ(MmmErrorText(kMmmOk), "no error");
  EXPECT_STREQ(MmmErrorText(kMmmNoEncoding), "the font has no encoding");
  EXPECT_STREQ(MmmErrorText(kMmmNotWritten), "the file could not be written");
  EXPECT_STREQ(MmmErrorText(kMmmBadFile),
               "the file is missing, damaged or belongs to another font");
  EXPECT_STREQ(MmmErrorText(3), "unknown error");
}
