// The instructions compiled from hinting commands take their arguments from
// the stack in the order TrueType defines: each instruction's pops are
// named after that definition (the top first) and compared with what the
// command asks for, so that an argument pushed in the wrong order fails
// here, whatever bytes the compiler chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"
#include "hinting/ttprogram.h"

using namespace tthtest;

namespace {

// What an instruction pops, top of the stack first, as the TrueType
// instruction set defines it; "*" takes the rest of the stack (a function's
// arguments at CALL).
struct OPDEF {
  const char* name;
  std::vector<const char*> pops;
  bool pushes = false;  // pushes one value (unknown here)
};

const std::map<uint8, OPDEF>& Ops() {
  static const std::map<uint8, OPDEF> ops = {
      {0x00, {"SVTCA[y]", {}}},         {0x01, {"SVTCA[x]", {}}},
      {0x10, {"SRP0", {"point"}}},      {0x11, {"SRP1", {"point"}}},
      {0x12, {"SRP2", {"point"}}},      {0x18, {"RTG", {}}},
      {0x19, {"RTHG", {}}},             {0x3D, {"RTDG", {}}},
      {0x7C, {"RUTG", {}}},             {0x7D, {"RDTG", {}}},
      {0x7A, {"ROFF", {}}},             {0x1B, {"ELSE", {}}},
      {0x59, {"EIF", {}}},              {0x58, {"IF", {"condition"}}},
      {0x45, {"RCVT", {"cvt"}, true}},  {0x2B, {"CALL", {"function", "*"}}},
      {0x2E, {"MDAP", {"point"}}},      {0x2F, {"MDAP", {"point"}}},
      {0x3E, {"MIAP", {"cvt", "point"}}}, {0x3F, {"MIAP", {"cvt", "point"}}},
      {0x30, {"IUP[y]", {}}},           {0x31, {"IUP[x]", {}}},
      {0x39, {"IP", {"point"}}},
  };
  return ops;
}

bool IsMIRP(uint8 op) { return op >= 0xE0; }
bool IsMDRP(uint8 op) { return op >= 0xC0 && op < 0xE0; }
bool IsDelta(uint8 op) { return op == 0x5D || op == 0x71 || op == 0x72; }

// One executed instruction: its name and its popped values by role.
struct STEP {
  std::string name;
  std::map<std::string, int32> args;
  std::vector<int32> rest;  // the "*" pops, top first
  std::vector<std::pair<int32, int32>> deltas;  // (point, argument) of a DELTAP
};

// Walks a glyph program (both branches of an IF, each balanced) keeping the
// stack, and names every pop.
std::vector<STEP> Run(const std::vector<uint8>& code) {
  std::vector<STEP> steps;
  std::vector<int32> stack;
  auto pop = [&]() {
    EXPECT_FALSE(stack.empty()) << "stack underflow";
    if (stack.empty()) return int32(-99999);
    int32 v = stack.back();
    stack.pop_back();
    return v;
  };
  for (size_t i = 0; i < code.size();) {
    const uint8 op = code[i++];
    auto word = [&]() {
      int32 v = int16((code[i] << 8) | code[i + 1]);
      i += 2;
      return v;
    };
    if (op >= 0xB0 && op <= 0xB7) {  // PUSHB[n]
      for (int k = 0; k <= op - 0xB0; ++k) stack.push_back(code[i++]);
      continue;
    }
    if (op >= 0xB8 && op <= 0xBF) {  // PUSHW[n]
      for (int k = 0; k <= op - 0xB8; ++k) stack.push_back(word());
      continue;
    }
    if (op == 0x40 || op == 0x41) {  // NPUSHB, NPUSHW
      const int n = code[i++];
      for (int k = 0; k < n; ++k) stack.push_back(op == 0x40 ? int32(code[i++]) : word());
      continue;
    }
    STEP s;
    if (IsMIRP(op)) {
      s.name = "MIRP";
      s.args["cvt"] = pop();
      s.args["point"] = pop();
    } else if (IsMDRP(op)) {
      s.name = "MDRP";
      s.args["point"] = pop();
    } else if (IsDelta(op)) {
      s.name = op == 0x5D ? "DELTAP1" : op == 0x71 ? "DELTAP2" : "DELTAP3";
      const int32 n = pop();
      s.args["n"] = n;
      for (int32 k = 0; k < n; ++k) {
        const int32 point = pop();
        const int32 argument = pop();
        s.deltas.emplace_back(point, argument);
      }
    } else {
      auto it = Ops().find(op);
      if (it == Ops().end()) {
        ADD_FAILURE() << "an instruction the table does not name: 0x" << std::hex << int(op);
        return steps;
      }
      s.name = it->second.name;
      for (const char* role : it->second.pops) {
        if (std::string(role) == "*") {
          while (!stack.empty()) s.rest.push_back(pop());
        } else {
          s.args[role] = pop();
        }
      }
      if (it->second.pushes) stack.push_back(0);
    }
    steps.push_back(std::move(s));
  }
  EXPECT_TRUE(stack.empty()) << stack.size() << " values left on the stack";
  return steps;
}

// The steps that act on points (state settings left out).
std::vector<STEP> PointSteps(const std::vector<STEP>& all) {
  std::vector<STEP> out;
  for (const STEP& s : all)
    if (!s.args.empty() && s.name != "IF" && s.name != "RCVT") out.push_back(s);
  return out;
}

// A font of one horizontal and two vertical stems and three zones, with a
// glyph of 12 points; the interpreter on it holds the commands.
struct Bench {
  FONT font;
  GLYPH* glyph = nullptr;
  TTH_INTERPRETER in;
  TT_PROGRAM_GENERATOR gen;

  explicit Bench(int zoneThreshold = 0) {
    SetZones(font, {{-15, 0}, {500, 515}, {700, 715}});
    AddHStem(font, Stem(70));
    AddVStem(font, Stem(80));
    AddVStem(font, Stem(96));
    std::vector<Pt> pts;
    Rect(pts, 100, 0, 180, 700);
    Rect(pts, 300, 0, 380, 500);
    Rect(pts, 420, 0, 500, 700);
    glyph = GlyphOf(pts, 600);
    fonttest::Put(font, glyph);
    in.SetFont(&font);
    in.SetGlyph(glyph, nullptr);
    gen.Begin(false, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, zoneThreshold, 0, 255);
    gen.SetInterpreter(&in);
    gen.BuildFontPrograms();
  }

  std::vector<STEP> Compile() {
    gen.CompileGlyph();
    return Run(gen.Glyph());
  }
  int32 CvtValue(int32 index) const {
    EXPECT_GE(index, 0);
    EXPECT_LT(size_t(index), gen.Cvt().size());
    return index >= 0 && size_t(index) < gen.Cvt().size() ? gen.Cvt()[size_t(index)] : -99999;
  }
};

std::string Names(const std::vector<STEP>& steps) {
  std::ostringstream out;
  for (const STEP& s : steps) out << s.name << ' ';
  return out.str();
}

}  // namespace

TEST(CompiledCommands, LinksMoveTheirSecondPointFromTheFirst) {
  {
    SCOPED_TRACE("a link with a stem: MIRP from the first point, by the stem's cvt");
    Bench b;
    Add(b.in, kTthSingleLinkH, {1, 6, 1, -1});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "SRP0 MIRP ");
    EXPECT_EQ(s[0].args.at("point"), 1);
    EXPECT_EQ(s[1].args.at("point"), 6);
    EXPECT_EQ(b.CvtValue(s[1].args.at("cvt")), 96);  // the second vertical stem's width
  }
  {
    SCOPED_TRACE("a y link with the horizontal stem");
    Bench b;
    Add(b.in, kTthSingleLinkV, {3, 2, 0, -1});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "SRP0 MIRP ");
    EXPECT_EQ(s[0].args.at("point"), 3);
    EXPECT_EQ(s[1].args.at("point"), 2);
    EXPECT_EQ(b.CvtValue(s[1].args.at("cvt")), 70);
  }
  {
    SCOPED_TRACE("a link without a stem: MDRP from the first point, then rounded");
    Bench b;
    Add(b.in, kTthSingleLinkH, {2, 9, -1, 2});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "SRP0 MDRP MDAP ");
    EXPECT_EQ(s[0].args.at("point"), 2);
    EXPECT_EQ(s[1].args.at("point"), 9);
    EXPECT_EQ(s[2].args.at("point"), 9);
  }
  {
    SCOPED_TRACE("a double link hands both points and the stem to its function");
    Bench b;
    Add(b.in, kTthDoubleLinkH, {4, 7, 0});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "CALL ");
    EXPECT_EQ(s[0].args.at("function"), b.gen.FpgmBuilder().FunctionNumber(4));
    ASSERT_EQ(s[0].rest.size(), 3u);
    EXPECT_EQ(s[0].rest[0], 4);
    EXPECT_EQ(b.CvtValue(s[0].rest[1]), 80);
    EXPECT_EQ(s[0].rest[2], 7);
  }
}

TEST(CompiledCommands, AlignsTakeTheirZoneAndPoint) {
  {
    SCOPED_TRACE("a top align to a zone: MIAP of the point by the zone's cvt");
    Bench b;
    Add(b.in, kTthAlignTop, {2, 1});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "MIAP ");
    EXPECT_EQ(s[0].args.at("point"), 2);
    EXPECT_EQ(b.CvtValue(s[0].args.at("cvt")), 700);
  }
  {
    SCOPED_TRACE("a bottom align with the zone threshold: rounded below it, MIAP above");
    Bench b(1000 / 48);
    Add(b.in, kTthAlignBottom, {0, 0});
    const std::vector<STEP> all = b.Compile();
    const std::vector<STEP> s = PointSteps(all);
    ASSERT_EQ(Names(s), "MDAP MIAP ");
    EXPECT_EQ(s[0].args.at("point"), 0);
    EXPECT_EQ(s[1].args.at("point"), 0);
    EXPECT_EQ(b.CvtValue(s[1].args.at("cvt")), 0);
    // The condition reads the threshold entry.
    ASSERT_GE(all.size(), 3u);
    bool readsThreshold = false;
    for (const STEP& st : all)
      if (st.name == "RCVT") readsThreshold = b.CvtValue(st.args.at("cvt")) == 1000 / 48;
    EXPECT_TRUE(readsThreshold);
  }
  {
    SCOPED_TRACE("an x align by a round kind");
    Bench b;
    Add(b.in, kTthAlignH, {5, 1});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "MDAP ");
    EXPECT_EQ(s[0].args.at("point"), 5);
  }
}

TEST(CompiledCommands, InterpolationsAndDeltasMoveTheirOwnPoint) {
  {
    SCOPED_TRACE("an interpolation between two references");
    Bench b;
    Add(b.in, kTthInterpolateV, {3, 0, 1, -1});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "SRP1 SRP2 IP ");
    EXPECT_EQ(s[2].args.at("point"), 3);
    std::vector<int32> refs = {s[0].args.at("point"), s[1].args.at("point")};
    std::sort(refs.begin(), refs.end());
    EXPECT_EQ(refs, (std::vector<int32>{0, 1}));
  }
  {
    SCOPED_TRACE("a delta of -3/8 pixel at 12 to 14 ppem");
    Bench b;
    Add(b.in, kTthMiddleDeltaV, {6, -3, 12, 14});
    const std::vector<STEP> s = PointSteps(b.Compile());
    ASSERT_EQ(Names(s), "DELTAP1 ");
    ASSERT_EQ(s[0].deltas.size(), 3u);
    const int32 base = 9;  // the delta base the generator writes
    std::vector<int32> sizes;
    for (const auto& [point, arg] : s[0].deltas) {
      EXPECT_EQ(point, 6);
      sizes.push_back(base + (arg >> 4));
      const int32 step = (arg & 15) >= 8 ? (arg & 15) - 7 : (arg & 15) - 8;
      EXPECT_EQ(step, -3) << arg;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int32>{12, 13, 14}));
  }
}
