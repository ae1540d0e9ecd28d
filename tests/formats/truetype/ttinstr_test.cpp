// The TrueType instruction table: the definitions against fontTools' own
// opcode table, the text and binary forms of single instructions, their
// errors, and every program of real hinted fonts read, written as text,
// parsed back and written as bytes against fontTools' decoding.
#include "formats/truetype/ttinstr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"

namespace {

// Taking ints lets a case write 0xC5 or 7 without a cast. Each value keeps its low eight bits
// only.
std::vector<uint8> Bytes(std::initializer_list<int> v) {
  std::vector<uint8> out;
  for (int b : v) out.push_back(uint8(b));
  return out;
}

// A reader that passes Get and Unget on to another one but keeps each Error call to itself, in
// order, so a test can check how often the hook ran and with what. The inner reader is not owned
// and has to outlive this one.
struct ERRORS : TTP_Reader {
  TTP_Reader* inner;
  std::vector<std::pair<int, int>> seen;
  explicit ERRORS(TTP_Reader* r) : inner(r) {}
  int Get() override { return inner->Get(); }
  void Unget(int c) override { inner->Unget(c); }
  void Error(int cls, int code) override { seen.emplace_back(cls, code); }
};

// One instruction from bytes.
TTP_Instr FromBytes(const std::vector<uint8>& b, int* result) {
  TTP_BYTE_READER r(b.data(), b.size());
  TTP_Instr ins;
  *result = ins.ReadBinary(r);
  return ins;
}

// One instruction from text; the error hook's calls in *errors.
TTP_Instr FromText(const std::string& text, int* result,
                   std::vector<std::pair<int, int>>* errors = nullptr) {
  TTP_TEXT_READER inner(text);
  ERRORS r(&inner);
  TTP_Instr ins;
  *result = ins.ParseText(r);
  if (errors) *errors = r.seen;
  return ins;
}

// Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function returning
// void. After a failure the text written so far is still returned.
std::string Text(const TTP_Instr& ins, bool comments = false) {
  TTP_TEXT_WRITER w;
  w.comments = comments;
  EXPECT_EQ(ins.WriteText(w), 0);
  w.Finish();
  return w.text;
}

std::vector<uint8> Binary(const TTP_Instr& ins) {
  TTP_BYTE_WRITER w;
  EXPECT_EQ(ins.WriteBinary(w), 0);
  return w.bytes;
}

// The table is static state, filled once before the first test of the suite and freed after the
// last. Tests that look up, read or write instructions belong on this fixture, so that they run
// between the two calls.
class TTInstrTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TTP_InstrTable::Init(); }
  static void TearDownTestSuite() { TTP_InstrTable::Free(); }
};

TEST_F(TTInstrTable, OpcodesAgreeWithFontTools) {
  // fontTools' table of the instruction set: opcode, mnemonic, bits.
  std::string out;
  // The script prints one "opcode mnemonic bits" line per entry, first the ordinary instructions
  // by ascending opcode, then the push instructions, which fontTools keeps in a table of their
  // own.
  ASSERT_EQ(ttftest::RunProgram(
                {sysfiles::kPython, "-c",
                 "import fontTools.ttLib.tables.ttProgram as t\n"
                 "for op,(m,bits,off,name) in sorted(t.opcodeDict.items()):\n"
                 "  if m in ('GETVARIATION','GETDATA'): continue\n"
                 "  print(op, m, bits)\n"
                 "for m,(op,bits,name) in t.streamMnemonicDict.items():\n"
                 "  print(op, m, bits)\n"},
                &out),
            0)
      << out;
  std::map<int, std::string> theirs;
  std::istringstream in(out);
  int op, bits;
  std::string m;
  // An entry with n bits covers 1 << n opcodes in a row: PUSHB at 0xB0 with 3 bits fills 0xB0 to
  // 0xB7. Where ranges overlap the later line wins, which is why the script sorts by opcode.
  while (in >> op >> m >> bits)
    for (int e = 0; e < (1 << bits); ++e) theirs[op + e] = m;
  ASSERT_GT(theirs.size(), 200u);
  EXPECT_EQ(TTP_InstrTable::Count(), 122);
  for (int c = 0; c < 256; ++c) {
    const TTP_InstrDef* d = TTP_InstrTable::ByOpcode(c);
    const auto it = theirs.find(c);
    // The comparison runs both ways: an opcode fontTools does not know must have no definition
    // here either.
    if (it == theirs.end()) {
      EXPECT_EQ(d, nullptr) << std::hex << c;
      continue;
    }
    ASSERT_NE(d, nullptr) << std::hex << c << " " << it->second;
    EXPECT_STREQ(d->mnemonic, it->second.c_str()) << std::hex << c;
  }
  // Every definition is found by its mnemonic in any case, and described.
  for (int i = 0; i < TTP_InstrTable::Count(); ++i) {
    const TTP_InstrDef* d = TTP_InstrTable::At(i);
    std::string lower = d->mnemonic;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // Compares pointers, not names, so two definitions whose mnemonics differ only in case would
    // fail here.
    EXPECT_EQ(TTP_InstrTable::ByMnemonic(lower.c_str()), d);
    ASSERT_NE(d->description, nullptr);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(d->description[0]))) << d->mnemonic;
    // Strictly less, so the table is in order without regard to case and holds no mnemonic twice.
    if (i > 0) {
      EXPECT_LT(strcasecmp(TTP_InstrTable::At(i - 1)->mnemonic, d->mnemonic), 0);
    }
  }
  // RIRO is a second name for opcode 0x23: the lookup gives the same definition, and the
  // instruction is written back as SWAP.
  EXPECT_EQ(TTP_InstrTable::ByMnemonic("RIRO"), TTP_InstrTable::ByOpcode(0x23));
  EXPECT_EQ(TTP_InstrTable::ByMnemonic("NOSUCH"), nullptr);
}

TEST_F(TTInstrTable, SingleInstructions) {
  // Each case is checked in both directions, bytes to text and text to bytes. The length counts
  // bytes of the binary form, opcode included.
  struct CASE {
    std::vector<uint8> bytes;
    const char* text;
    int length;
  };
  // The low bits of the opcode select the bracketed values. 0xC5 is MDRP's 0xC0 plus binary 00101:
  // NSet, NKeepDist, Round, then colour 1, Black. 0xB2 is 0xB0 plus 2, a push of three bytes and
  // so four long. Words are signed with the high byte first: 0x80 0x00 is -32768, and two of them
  // after 0xB9 make five bytes.
  const CASE cases[] = {
      {Bytes({0xC5}), "MDRP[NSet,NKeepDist,Round,Black] \r\n", 1},
      {Bytes({0xFE}), "MIRP[Set,KeepDist,Round,White] \r\n", 1},
      {Bytes({0xB2, 1, 2, 3}), "PUSHB[3] 1 ,2 ,3 \r\n", 4},
      {Bytes({0x40, 3, 1, 2, 3}), "NPUSHB 3 : 1 ,2 ,3 \r\n", 5},
      {Bytes({0x40, 0}), "NPUSHB 0 : \r\n", 2},
      {Bytes({0xB9, 0x80, 0x00, 0xFF, 0xFF}), "PUSHW[2] -32768 ,-1 \r\n", 5},
      {Bytes({0x41, 1, 0x7F, 0xFF}), "NPUSHW 1 : 32767 \r\n", 4},
      {Bytes({0x01}), "SVTCA[X] \r\n", 1},
      {Bytes({0x23}), "SWAP \r\n", 1},
      {Bytes({0x69}), "ROUND[Black] \r\n", 1},
      {Bytes({0x33}), "SHP[RP1] \r\n", 1},
      {Bytes({0x4A}), "MD[Original] \r\n", 1},
      {Bytes({0x07}), "SPVTL[Perpendicular] \r\n", 1},
  };
  for (const CASE& c : cases) {
    // Starts at a value other than 0, so the check for success rests on what the call stored.
    int r = -2;
    const TTP_Instr a = FromBytes(c.bytes, &r);
    ASSERT_EQ(r, 0) << c.text;
    EXPECT_EQ(Text(a), c.text);
    EXPECT_EQ(a.Length(), c.length) << c.text;
    const TTP_Instr b = FromText(c.text, &r);
    ASSERT_EQ(r, 0) << c.text;
    EXPECT_EQ(Binary(b), c.bytes) << c.text;
    EXPECT_EQ(b.Length(), c.length) << c.text;
  }
  // Value names compare without regard to case; RIRO is SWAP.
  int r = -2;
  EXPECT_EQ(FromText("svtca[x]", &r).opcode, 0x01);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Binary(FromText("RIRO", &r)), Bytes({0x23}));
  // With comments the bracket closes before the description.
  EXPECT_EQ(Text(FromBytes(Bytes({0x00}), &r), true),
            "SVTCA[Y] \t; Set freedom and projection Vectors To Coordinate Axis \r\n");
  EXPECT_EQ(Text(FromBytes(Bytes({0xB0, 7}), &r), true), "PUSHB[1] 7 \t; PUSH Bytes \r\n");
}

TEST_F(TTInstrTable, Errors) {
  // Bytes: 0x6B is ROUND with colour 3, which has no name; 0x90-0xAF and
  // the other gaps have no definition; push data cut short.
  struct BCASE {
    std::vector<uint8> bytes;
    int cls, code;
  };
  // The last five are cut short at different places: {0x40} lacks its count, {0x40, 2, 1}
  // announces two bytes and has one, and {0xB8, 0x12} holds half of its single word, which counts
  // as a missing word.
  const BCASE bytes[] = {
      {Bytes({0x6B}), kTTPClassField, kTTPBadFieldValue},
      {Bytes({0x6F}), kTTPClassField, kTTPBadFieldValue},
      {Bytes({0xC3}), kTTPClassField, kTTPBadFieldValue},
      {Bytes({0x90}), kTTPClassSyntax, kTTPNoInstruction},
      {Bytes({0xAF}), kTTPClassSyntax, kTTPNoInstruction},
      {Bytes({0x28}), kTTPClassSyntax, kTTPNoInstruction},
      {Bytes({0x40}), kTTPClassSyntax, kTTPMissingByte},
      {Bytes({0x40, 2, 1}), kTTPClassSyntax, kTTPMissingByte},
      {Bytes({0xB1, 1}), kTTPClassSyntax, kTTPMissingByte},
      {Bytes({0xB8, 0x12}), kTTPClassSyntax, kTTPMissingWord},
      {Bytes({0x41, 1}), kTTPClassSyntax, kTTPMissingWord},
  };
  for (const BCASE& c : bytes) {
    TTP_BYTE_READER inner(c.bytes.data(), c.bytes.size());
    ERRORS er(&inner);
    TTP_Instr ins;
    // One error has to show up alike in the return value, in the instruction's own state and in a
    // single call of the hook.
    EXPECT_EQ(ins.ReadBinary(er), c.code) << int(c.bytes[0]);
    EXPECT_TRUE(ins.IsError());
    EXPECT_EQ(ins.ErrorClass(), c.cls);
    EXPECT_EQ(ins.ErrorCode(), c.code);
    // Fatal, since the next line reads the first element.
    ASSERT_EQ(er.seen.size(), 1u);
    EXPECT_EQ(er.seen[0], std::make_pair(c.cls, c.code));
    // An instruction that failed writes nothing and returns its code.
    TTP_BYTE_WRITER w;
    EXPECT_EQ(ins.WriteBinary(w), c.code);
    EXPECT_TRUE(w.bytes.empty());
  }
  struct TCASE {
    const char* text;
    int cls, code;
  };
  // Bracketed values go by position, so MDRP[Set,Round] fails at its second value. PUSHB[9] is a
  // field error because its count is part of the opcode, while NPUSHB 256 is a bad byte because
  // its count is data. A semicolon after a count has the same result as the end of the text. 32768
  // and -32769 lie just outside a signed word, and the twenty-digit number is too large even for
  // 64 bits.
  const TCASE texts[] = {
      {"SVTCA[z]", kTTPClassField, kTTPBadFieldValue},
      {"SVTCA", kTTPClassSyntax, kTTPMissingPunctuation},
      {"SVTCA[", kTTPClassSyntax, kTTPMissingPunctuation},
      {"MDRP[Set,Round]", kTTPClassField, kTTPBadFieldValue},
      {"MDRP[Set KeepDist", kTTPClassSyntax, kTTPMissingPunctuation},
      {"FROB", kTTPClassSyntax, kTTPNoInstruction},
      {"]", kTTPClassSyntax, kTTPNoInstruction},
      {"NPUSHB 256 : 1", kTTPClassSyntax, kTTPBadByte},
      {"NPUSHB x", kTTPClassSyntax, kTTPBadByte},
      {"NPUSHB 2", kTTPClassSyntax, kTTPNothingAfterCount},
      {"NPUSHB 2 ; 1, 2", kTTPClassSyntax, kTTPNothingAfterCount},
      {"NPUSHB 2 , 1 ,2", kTTPClassSyntax, kTTPNoColon},
      {"NPUSHB 2 : 1 ,256", kTTPClassSyntax, kTTPBadByte},
      {"NPUSHB 2 : 1 2", kTTPClassSyntax, kTTPMissingPunctuation},
      {"PUSHB[2] 1", kTTPClassSyntax, kTTPMissingPunctuation},
      {"PUSHB[2] 1 ,", kTTPClassSyntax, kTTPBadByte},
      {"PUSHB[9] 1", kTTPClassField, kTTPBadFieldValue},
      {"PUSHW[1] 32768", kTTPClassSyntax, kTTPBadWord},
      {"PUSHW[1] -32769", kTTPClassSyntax, kTTPBadWord},
      {"NPUSHW 1 : 99999999999999999999", kTTPClassSyntax, kTTPBadWord},
      {"PUSHB[1] -1", kTTPClassSyntax, kTTPBadByte},
  };
  for (const TCASE& c : texts) {
    int r = -2;
    std::vector<std::pair<int, int>> seen;
    const TTP_Instr ins = FromText(c.text, &r, &seen);
    EXPECT_EQ(r, c.code) << c.text;
    EXPECT_EQ(ins.ErrorClass(), c.cls) << c.text;
    ASSERT_EQ(seen.size(), 1u) << c.text;
    EXPECT_EQ(seen[0], std::make_pair(c.cls, c.code)) << c.text;
  }
  // A failed write: 14 for bytes, 6 for text.
  int r = -2;
  const TTP_Instr push = FromBytes(Bytes({0xB2, 1, 2, 3}), &r);
  TTP_BYTE_WRITER bw;
  // The instruction takes four bytes, so the limit is reached partway through it.
  bw.limit = 2;
  EXPECT_EQ(push.WriteBinary(bw), kTTPBinaryWriteFailed);
  TTP_TEXT_WRITER tw;
  tw.limit = 5;
  EXPECT_EQ(push.WriteText(tw), kTTPTextWriteFailed);
  // A whole program stops at its first error and says where.
  std::vector<TTP_Instr> prog;
  size_t at = 0;
  // PUSHB[1] takes offsets 0 and 1, SVTCA[X] offset 2, and 0x90 at offset 3 is undefined. The two
  // instructions before it are kept and the 0x01 after it is not decoded.
  const std::vector<uint8> code = Bytes({0xB0, 1, 0x01, 0x90, 0x01});
  EXPECT_EQ(TTP_DecodeProgram(code.data(), code.size(), &prog, &at), 2);
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(prog.size(), 2u);
  // The null pointer asks for a check without the instructions. The position counts characters:
  // eight for SVTCA[X], two for the line end and two spaces put FROB at 12.
  EXPECT_EQ(TTP_ParseProgram("SVTCA[X]\r\n  FROB", nullptr, &at), 2);
  EXPECT_EQ(at, 12u);
}

// Every program of the font: fontTools' decoding equals ours; text and
// back, and bytes, give the original.
void CheckFontPrograms(const char* path) {
  std::string out;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, ttftest::Script("ttprograms_oracle.py"),
                                 "decode", path},
                                &out),
            0)
      << out.substr(0, 2000);
  std::istringstream in(out);
  int programs = 0, bad = 0;
  size_t instructions = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string word, key, hex;
    // A line is a word, a key, the program in hex and then fontTools' decoding. The first word is
    // read only to get past it.
    f >> word >> key >> hex;
    std::string theirs;
    std::getline(f, theirs);
    // The extraction stops right after the hex, so the rest of the line still begins with the
    // separating space.
    if (!theirs.empty() && theirs[0] == ' ') theirs.erase(0, 1);
    std::vector<uint8> code;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      code.push_back(uint8(std::stoi(hex.substr(i, 2), nullptr, 16)));
    ++programs;
    std::vector<TTP_Instr> prog;
    size_t at = 0;
    const int r = TTP_DecodeProgram(code.data(), code.size(), &prog, &at);
    if (r != 0) {
      // The counter goes up with each failure, but only the first nine are printed. The checks
      // below put ++bad after && so that it counts only when the condition before it holds.
      if (++bad < 10) ADD_FAILURE() << key << ": error " << r << " at " << at;
      continue;
    }
    instructions += prog.size();
    // Rebuilds the oracle's notation: the opcode in two hex digits, then a colon and the pushed
    // values if there are any. The bytes B1 01 02 01 become "B1:1,2 01".
    std::string ours;
    char buf[8];
    for (const TTP_Instr& ins : prog) {
      if (!ours.empty()) ours += ' ';
      std::snprintf(buf, sizeof buf, "%02X", ins.opcode);
      ours += buf;
      if (const std::vector<int32>* v = ins.Values()) {
        ours += ':';
        for (size_t k = 0; k < v->size(); ++k) ours += (k ? "," : "") + std::to_string((*v)[k]);
      }
    }
    if (ours != theirs && ++bad < 10)
      ADD_FAILURE() << key << "\n ours   " << ours.substr(0, 300) << "\n theirs "
                    << theirs.substr(0, 300);
    std::vector<uint8> again;
    EXPECT_EQ(TTP_EncodeProgram(prog, &again), 0);
    if (again != code && ++bad < 10) ADD_FAILURE() << key << ": bytes differ";
    // The second pass writes descriptions into the text, and the parser has to skip them and still
    // arrive at the same bytes.
    for (bool comments : {false, true}) {
      std::string text;
      ASSERT_EQ(TTP_ProgramText(prog, comments, &text), 0) << key;
      std::vector<TTP_Instr> parsed;
      const int pr = TTP_ParseProgram(text, &parsed, &at);
      if (pr != 0 && ++bad < 10) ADD_FAILURE() << key << ": parse error " << pr << " at " << at;
      std::vector<uint8> fromText;
      EXPECT_EQ(TTP_EncodeProgram(parsed, &fromText), 0);
      if (fromText != code && ++bad < 10) ADD_FAILURE() << key << ": text round trip differs";
    }
  }
  EXPECT_EQ(bad, 0) << path;
  // Without this an oracle that printed nothing would pass, as no program would have failed.
  EXPECT_GT(programs, 100) << path;
  std::printf("%s: %d programs, %zu instructions\n", path, programs, instructions);
}

// A fatal failure in CheckFontPrograms returns from that function only, so the remaining fonts are
// still checked.
TEST_F(TTInstrTable, ProgramsOfHintedFonts) {
  for (const char* path :
       {sysfiles::kDejaVuSans, sysfiles::kDejaVuSerifBold, sysfiles::kLiberationSans,
        sysfiles::kLiberationSerifBold, sysfiles::kLiberationSerifItalic, sysfiles::kLiberationMono})
    CheckFontPrograms(path);
}

}  // namespace
