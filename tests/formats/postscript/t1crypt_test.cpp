// The eexec and charstring ciphers and the number encoding, checked against
// t1utils on the same bytes: fonts encrypted here are read by t1disasm and
// t1lint, fonts encrypted by t1asm are decrypted here, and every charstring of
// the URW base35 Type 1 fonts decodes here as t1disasm decodes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

namespace {

using Bytes = std::vector<uint8>;

// ---- Reading what the tools produce ----

const char* OperatorName(int op) {
  // One-byte operators stand as themselves; two-byte ones are looked up as 0x0C00 plus the second
  // byte, the form DecodeProgram builds. The bytes 12 2 thus become 0x0C02, hstem3. A code without
  // a case yields nullptr, which the caller must test before making a string of it.
  switch (op) {
    case 1: return "hstem";
    case 3: return "vstem";
    case 4: return "vmoveto";
    case 5: return "rlineto";
    case 6: return "hlineto";
    case 7: return "vlineto";
    case 8: return "rrcurveto";
    case 9: return "closepath";
    case 10: return "callsubr";
    case 11: return "return";
    case 13: return "hsbw";
    case 14: return "endchar";
    case 21: return "rmoveto";
    case 22: return "hmoveto";
    case 30: return "vhcurveto";
    case 31: return "hvcurveto";
    case 0x0C00: return "dotsection";
    case 0x0C01: return "vstem3";
    case 0x0C02: return "hstem3";
    case 0x0C06: return "seac";
    case 0x0C07: return "sbw";
    case 0x0C0C: return "div";
    case 0x0C10: return "callothersubr";
    case 0x0C11: return "pop";
    case 0x0C21: return "setcurrentpoint";
    default: return nullptr;
  }
}

// Decodes a decrypted charstring (after its leading bytes) into blank-separated
// tokens with our number decoder; "?" marks bytes that are neither.
std::string DecodeProgram(const uint8* p, size_t n) {
  std::string out;
  size_t at = 0;
  while (at < n) {
    int32 v;
    // T1DecodeNumber returns how many bytes the number took, or 0 when the byte at hand does not
    // start one. That 0 is what sends a byte to the operator branch, so each pass moves at least
    // one byte on and the loop ends.
    int used = T1DecodeNumber(p + at, n - at, &v);
    std::string tok;
    if (used) {
      tok = std::to_string(v);
      at += size_t(used);
    } else {
      int op = p[at++];
      if (op == 12) {
        // An escape byte at the very end has no second byte to read. The trailing "?" makes the
        // comparison with the expected text fail instead of reading past n.
        if (at >= n) return out + " ?";
        op = 0x0C00 | p[at++];
      }
      const char* name = OperatorName(op);
      // The number after "?" tells which code was unknown when a comparison prints the two texts.
      tok = name ? name : "?" + std::to_string(op);
    }
    out += (out.empty() ? "" : " ") + tok;
  }
  return out;
}

// Brings text to the form DecodeProgram returns, single blanks and none at the ends, so that the
// two compare as plain strings. "\t0 250 hsbw\n\tendchar\n" becomes "0 250 hsbw endchar".
std::string Tokens(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string t; in >> t;) out += (out.empty() ? "" : " ") + t;
  return out;
}

// The charstring blocks of t1disasm output, keyed "/name" or "dup N".
std::map<std::string, std::string> DisassembledPrograms(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string key, body;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Lines that end in CR LF would otherwise miss the " {" test below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      // A block opens on a line that ends in " {" and starts with a glyph name or "dup ". Private
      // entries such as "/MinFeature {16 16} ND" or the first line of /OtherSubrs start alike but
      // end differently, so they are passed over.
      if (line.size() > 2 && line.compare(line.size() - 2, 2, " {") == 0 &&
          (line[0] == '/' || line.rfind("dup ", 0) == 0)) {
        // Cutting the two characters " {" leaves the key: "dup 5 {" gives "dup 5".
        key = line.substr(0, line.size() - 2);
        body.clear();
        inside = true;
      }
    } else if (line.find('}') != std::string::npos) {
      // The closing line, such as "} NP", adds nothing to the body. A key met twice keeps its last
      // program, as it does in DecodedPrograms.
      out[key] = Tokens(body);
      inside = false;
    } else {
      // The line break keeps the last token of this line apart from the first of the next until
      // Tokens turns it into a blank.
      body += line + "\n";
    }
  }
  return out;
}

int HexDigit(uint8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The eexec part of a font file (PFB segments, or text with the encrypted
// part in binary or hexadecimal after "eexec"), decrypted with our cipher.
Bytes DecryptedPrivatePart(const std::string& file) {
  std::string encrypted;
  // A PFB segment has a six-byte header: 0x80, a type byte and the length as four bytes, low byte
  // first. Type 1 is text, 2 is binary and 3 ends the file without a length, so the loop stops
  // before reading one.
  if (!file.empty() && uint8(file[0]) == 0x80) {
    size_t at = 0;
    bool afterText = false;
    while (at + 6 <= file.size() && uint8(file[at]) == 0x80 && file[at + 1] != 3) {
      uint32 len = GetU32LE(reinterpret_cast<const uint8*>(file.data() + at + 2));
      int type = file[at + 1];
      at += 6;
      // The loop condition keeps at within the file, so the subtraction cannot wrap; adding len to
      // at instead could overflow where size_t has 32 bits.
      if (len > file.size() - at) break;
      // The encrypted part may be split over several binary segments, which are joined here. The
      // comma puts both assignments under the one if. The first text segment after them is the
      // trailer of zeros and ends the search.
      if (type == 2) encrypted += file.substr(at, len), afterText = true;
      if (type == 1 && afterText) break;
      at += len;
    }
  } else {
    size_t e = file.find("eexec");
    if (e == std::string::npos) return {};
    e += 5;
    while (e < file.size() && (file[e] == '\r' || file[e] == '\n' || file[e] == ' ')) e++;
    // Four hexadecimal digits at the start mean the hexadecimal form. The Type 1 format has binary
    // data show some other character among its first four bytes, so this test can tell the two
    // apart.
    bool hex = true;
    for (size_t i = e; i < e + 4 && i < file.size(); i++) hex = hex && HexDigit(file[i]) >= 0;
    if (!hex) {
      // This takes the trailer along, as the hexadecimal branch does with its zeros. Those bytes
      // decrypt to noise after "closefile", where DecodedPrograms stops.
      encrypted = file.substr(e);
    } else {
      int hi = -1;
      for (size_t i = e; i < file.size(); i++) {
        int d = HexDigit(uint8(file[i]));
        // Blanks and line ends may fall anywhere, even between the two digits of a byte, because
        // hi outlives them. The first other character ends the data. In "cleartomark" the c still
        // counts as a digit, but the l breaks off before a pair is complete.
        if (d < 0) {
          if (file[i] == '\r' || file[i] == '\n' || file[i] == ' ' || file[i] == '\t') continue;
          break;
        }
        // hi is -1 while no first digit is waiting. The digits "4" and "f" give 4 * 16 + 15 = 79.
        if (hi < 0) {
          hi = d;
        } else {
          encrypted += char(hi * 16 + d);
          hi = -1;
        }
      }
    }
  }
  // The result still starts with the leading bytes of the eexec part; callers have to skip them,
  // as DecodedPrograms does by starting at T1_LENIV.
  Bytes b(encrypted.begin(), encrypted.end());
  T1CIPHER(T1_EEXEC_KEY).Decrypt(b.data(), b.size());
  return b;
}

// The charstrings of a decrypted private part, keyed as t1disasm keys them,
// decrypted with our cipher and decoded with our number decoder.
std::map<std::string, std::string> DecodedPrograms(const Bytes& priv, int lenIV) {
  std::map<std::string, std::string> out;
  // Tokens since the last charstring. When RD or -| turns up, the last one is the byte count and
  // the one before it the glyph name or subroutine number.
  std::vector<std::string> history;
  size_t at = T1_LENIV;  // the leading bytes of the eexec part
  auto space = [](uint8 c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  while (at < priv.size()) {
    while (at < priv.size() && space(priv[at])) at++;
    size_t start = at;
    while (at < priv.size() && !space(priv[at])) at++;
    std::string tok(priv.begin() + start, priv.begin() + at);
    if (tok == "closefile") break;
    // The definition "/RD" is a different token because of its slash, so it starts no charstring.
    if ((tok == "RD" || tok == "-|") && history.size() >= 2) {
      size_t len = std::stoul(history[history.size() - 1]);
      const std::string& id = history[history.size() - 2];
      // "/A 45 RD" gives the key "/A", while "dup 5 23 RD" has "5" before the count and gives "dup
      // 5".
      std::string key = id[0] == '/' ? id : "dup " + id;
      // at stands on the single blank that ends RD, and the data begins right after it. A count
      // that runs past the end stops the reading.
      if (at + 1 + len > priv.size()) break;
      Bytes cs(priv.begin() + at + 1, priv.begin() + at + 1 + len);
      // This is the second layer: the charstring has its own cipher inside the eexec one, and its
      // own leading bytes, which the next line leaves out of the decoding.
      T1DecryptCharstring(cs.data(), cs.size());
      if (int(cs.size()) >= lenIV) out[key] = DecodeProgram(cs.data() + lenIV, cs.size() - lenIV);
      // Encrypted bytes can look like blanks or tokens, so they are jumped over by their count and
      // not scanned.
      at += 1 + len;
      history.clear();
      continue;
    }
    history.push_back(tok);
  }
  return out;
}

// Every charstring of the fonts as fontTools' Type 1 reader decodes them,
// per font, keyed as t1disasm keys them.
std::map<std::string, std::map<std::string, std::string>> FontToolsFontPrograms(
    const std::vector<std::string>& paths) {
  std::vector<std::string> args = paths;
  // The script prints one line per program: path, key and tokens, with tabs between them. One run
  // serves the whole list of fonts, and the paths come back as keys of the outer map.
  oracle::RESULT r = oracle::Python(
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "for path in sys.argv[1:]:\n"
      "    f = T1Font(path); f.parse()\n"
      "    for i, s in enumerate(f.font['Private'].get('Subrs', [])):\n"
      "        s.decompile(); print(path, 'dup %d' % i, ' '.join(map(str, s.program)), sep='\\t')\n"
      "    cs = f.font['CharStrings']\n"
      "    for k in cs.keys():\n"
      "        c = cs[k]; c.decompile(); print(path, '/' + k, ' '.join(map(str, c.program)), sep='\\t')\n",
      args);
  EXPECT_EQ(r.status, 0) << "fontTools is needed (python3-fonttools)";
  std::map<std::string, std::map<std::string, std::string>> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    // If there is no tab, a + 1 wraps to 0 and the second search finds none either; the next line
    // then drops the line before a or b is used.
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    out[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  return out;
}

std::string Disassemble(const std::string& path) {
  oracle::RESULT r = oracle::Run({sysfiles::kT1Disasm, path});
  // EXPECT and not ASSERT, which needs a function that returns void. After a failure the callers
  // go on with whatever was printed.
  EXPECT_EQ(r.status, 0) << "t1disasm (t1utils) is needed";
  return r.out;
}

// ---- A small font encrypted here ----

std::string HexLines(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  // 32 bytes fill a line of 64 digits.
  for (size_t i = 0; i < b.size(); i++) {
    s += d[b[i] >> 4], s += d[b[i] & 15];
    if (i % 32 == 31) s += '\n';
  }
  return s + "\n";
}

// One test glyph both as bytes and as text. The tokens are written by hand in the form
// DecodeProgram returns, so they check the encoder independently of our decoder.
struct GLYPHPROG {
  std::string name;
  Bytes plain;         // with its leading bytes
  std::string tokens;  // what it says
};

void AppendEncrypted(std::string& text, const Bytes& plain) {
  // The cipher works in place, so a copy is encrypted and the caller's plain bytes stay as they
  // are.
  Bytes c = plain;
  T1EncryptCharstring(c.data(), c.size());
  // The count includes the leading bytes, and exactly one blank follows RD: the PostScript
  // readstring behind RD takes the bytes directly after it.
  text += std::to_string(c.size()) + " RD ";
  text.append(c.begin(), c.end());
}

std::vector<GLYPHPROG> SampleGlyphs() {
  std::vector<GLYPHPROG> out;
  {
    T1CHARSTRING cs(1);
    cs.LeadingBytes();
    int32 sb[] = {0}, w[] = {500};
    cs.Hsbw(sb, w);
    cs.Command(T1C_ENDCHAR);
    out.push_back({".notdef", cs.Take(), "0 500 hsbw endchar"});
  }
  {
    // An A with a stem triplet, a hint replacement, lines and curves.
    struct HINT {
      // Equal outer widths and equal distances of 330 between the bars meet the condition for
      // hstem3.
      int16 position, width;
    } h[] = {{0, 40}, {330, 40}, {660, 40}};
    // Records as hint replacement lays them out: kind, value.
    struct REPL {
      enum : int16 { kNewSet = 255 };
      int16 kind;
      int32 value;
    } repl[] = {{1, 0}, {REPL::kNewSet, 3}, {1, 1}};
    int subrs[] = {5};
    T1CHARSTRING cs(1);
    // A trial run: the stems are handed over so that HStem3Allowed can judge them. Reset discards
    // the bytes but not the collected triplet, since HStem3 below takes no arguments and still
    // writes these three bars.
    for (const HINT& x : h) cs.HStem(&x, 3);
    EXPECT_TRUE(cs.HStem3Allowed());
    cs.Reset();
    cs.LeadingBytes();
    int32 sb[] = {20}, w[] = {620};
    cs.Hsbw(sb, w);
    cs.HStem3();
    // Stems are written relative to the side bearing: position 330 with side bearing 20 becomes
    // "310 40 vstem".
    cs.VStem(&h[1], 1);
    struct PT {
      int16 x, y;
    } p[] = {{20, 0}, {300, 700}, {580, 0}, {520, 0}, {440, 200}};
    // Asked for node 0, where repl starts no new set, this writes nothing. The call for node 3
    // below finds the kNewSet record with value 3 and writes "5 4 callsubr". It has to come before
    // that node's LineTo, so that the new hints are in force for it.
    cs.HintReplacement(0, repl, 3, subrs, 1);
    // hsbw has already put the current point at x = 20, so moving to (20, 0) is "0 hmoveto".
    cs.MoveTo(&p[0]);
    cs.LineTo(&p[1]);
    cs.LineTo(&p[2]);
    cs.HintReplacement(3, repl, 3, subrs, 1);
    cs.LineTo(&p[3]);
    PT c1{500, 100}, c2{470, 200};
    // Each point is relative to the one before: from (520, 0) the steps are -20 100, -30 100 and
    // -30 0.
    cs.CurveTo(&c1, &c2, &p[4]);
    cs.Command(T1C_CLOSEPATH);
    cs.Command(T1C_ENDCHAR);
    out.push_back({"A", cs.Take(),
                   "20 620 hsbw 0 40 330 40 660 40 hstem3 310 40 vstem 0 hmoveto 280 700 rlineto "
                   "280 -700 rlineto 5 4 callsubr -60 hlineto -20 100 -30 100 -30 0 rrcurveto "
                   "closepath endchar"});
  }
  {
    T1CHARSTRING cs(1);
    cs.LeadingBytes();
    int32 sb[] = {100}, w[] = {300};
    cs.Hsbw(sb, w);
    int32 x[] = {150}, y[] = {600}, x2[] = {250}, y2[] = {700}, x3[] = {200}, y3[] = {720};
    cs.MoveTo(x, y);
    cs.LineTo(x2, y2);
    cs.LineTo(x3, y3);
    cs.Command(T1C_CLOSEPATH);
    cs.Command(T1C_ENDCHAR);
    out.push_back({"acute", cs.Take(),
                   "100 300 hsbw 50 600 rmoveto 100 100 rlineto -50 20 rlineto closepath endchar"});
  }
  {
    T1CHARSTRING cs(1);
    cs.LeadingBytes();
    int32 sb[] = {20}, w[] = {620};
    cs.Hsbw(sb, w);
    // The accent's side bearing, 100 as in the hsbw of acute, its offset 230 180, then the
    // StandardEncoding codes of A (65) and acute (194). The font must therefore contain glyphs of
    // these two names.
    for (int32 v : {100, 230, 180, 65, 194}) cs.Number(v);
    cs.Command(T1C_SEAC);
    out.push_back({"Aacute", cs.Take(), "20 620 hsbw 100 230 180 65 194 seac"});
  }
  return out;
}

// The OtherSubrs for hint replacement as published with the Type 1 font format.
const char* kOtherSubrs =
    "/OtherSubrs [ {} {} {}\n"
    "{ systemdict /internaldict known not\n"
    "{ pop 3 }\n"
    "{ 1183615869 systemdict /internaldict get exec\n"
    "dup /startlock known\n"
    "{ /startlock get exec }\n"
    "{ dup /strtlck known\n"
    "{ /strtlck get exec }\n"
    "{ pop 3 }\n"
    "ifelse }\n"
    "ifelse }\n"
    "ifelse\n"
    "} executeonly\n"
    "] noaccess def\n";

std::string SampleFont(const std::vector<GLYPHPROG>& glyphs) {
  std::string clear =
      "%!PS-AdobeFont-1.0: KorvaneTest 001.000\n"
      "11 dict begin\n"
      "/FontInfo 4 dict dup begin\n"
      "/version (001.000) readonly def\n"
      "/FullName (Korvane Test) readonly def\n"
      "/FamilyName (Korvane Test) readonly def\n"
      "/Weight (Regular) readonly def\n"
      "end readonly def\n"
      "/FontName /KorvaneTest def\n"
      "/Encoding StandardEncoding def\n"
      "/PaintType 0 def\n"
      "/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 0 620 720} readonly def\n"
      "currentdict end\n"
      "currentfile eexec\n";
  std::string priv =
      "dup /Private 9 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n"
      "/NP {noaccess put} executeonly def\n"
      "/BlueValues [ -10 0 700 710 ] ND\n"
      "/StdHW [ 40 ] ND\n"
      "/StdVW [ 40 ] ND\n"
      "/MinFeature {16 16} ND\n"
      "/password 5839 def\n";
  // The three empty procedures take indexes 0 to 2, which puts hint replacement at 3, the number
  // that standard subroutine 4 calls with "1 3 callothersubr".
  priv += kOtherSubrs;
  // Five standard subroutines, 0 to 4, and the hint subroutine 5. The size, the "dup 5" below and
  // the number in subrs of SampleGlyphs have to change together.
  priv += "/Subrs 6 array\n";
  for (int i = 0; i < T1_STANDARD_SUBR_COUNT; i++) {
    priv += "dup " + std::to_string(i) + " ";
    AppendEncrypted(priv, T1StandardSubr(i));
    priv += " NP\n";
  }
  // A hint subroutine: the new hint set, then return. A glyph that uses
  // hstem3 keeps to hstem3 in every set.
  T1CHARSTRING hs(1);
  int32 p[3][1] = {{0}, {330}, {660}}, w[1] = {40};
  for (auto& x : p) hs.HStem(x, w, 3);
  EXPECT_TRUE(hs.HStem3Allowed());
  // As in SampleGlyphs, the stems go in once for the check, and the real program starts after
  // Reset.
  hs.Reset();
  hs.LeadingBytes();
  hs.HStem3();
  hs.Command(T1C_RETURN);
  priv += "dup 5 ";
  AppendEncrypted(priv, hs.Take());
  priv += " NP\nND\n";
  priv += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
  for (const GLYPHPROG& g : glyphs) {
    priv += "/" + g.name + " ";
    AppendEncrypted(priv, g.plain);
    priv += " ND\n";
  }
  priv +=
      "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  // The leading bytes go in front before encryption, because the cipher's state runs on from them
  // into the text that follows.
  Bytes enc(T1_LEADING_BYTES, T1_LEADING_BYTES + T1_LENIV);
  enc.insert(enc.end(), priv.begin(), priv.end());
  T1CIPHER(T1_EEXEC_KEY).Encrypt(enc.data(), enc.size());
  std::string font = clear + HexLines(enc);
  // The 512 zeros and cleartomark that close a Type 1 font; they stand outside the encryption.
  for (int i = 0; i < 8; i++) font += std::string(64, '0') + "\n";
  return font + "cleartomark\n";
}

TEST(Type1CipherT1utils, FontEncryptedHereReadsBackThroughT1disasm) {
  std::vector<GLYPHPROG> glyphs = SampleGlyphs();
  oracle::TEMPDIR dir;
  std::string path = dir.File("sample.pfa");
  ASSERT_TRUE(oracle::WriteFile(path, SampleFont(glyphs)));
  std::string text = Disassemble(path);
  // These two entries show that the eexec layer was undone; the programs below test the charstring
  // layer inside it.
  EXPECT_NE(text.find("/password 5839 def"), std::string::npos) << text;
  EXPECT_NE(text.find("/BlueValues [ -10 0 700 710 ] ND"), std::string::npos);
  std::map<std::string, std::string> progs = DisassembledPrograms(text);
  const char* subrs[] = {"3 0 callothersubr pop pop setcurrentpoint return",
                         "0 1 callothersubr return", "0 2 callothersubr return", "return",
                         "1 3 callothersubr pop callsubr return",
                         "0 40 330 40 660 40 hstem3 return"};
  // operator[] gives an empty string for a key t1disasm did not print, so a lost subroutine fails
  // here as a mismatch.
  for (int i = 0; i < 6; i++) EXPECT_EQ(progs["dup " + std::to_string(i)], subrs[i]) << i;
  for (const GLYPHPROG& g : glyphs) EXPECT_EQ(progs["/" + g.name], g.tokens) << g.name;

  // Our own reading of the same bytes agrees.
  std::map<std::string, std::string> ours =
      DecodedPrograms(DecryptedPrivatePart(oracle::ReadFile(path)), T1_LENIV);
  // Comparing whole maps also catches a program that just one side has.
  EXPECT_EQ(ours, progs);
}

TEST(Type1CipherT1utils, FontEncryptedHerePassesT1lint) {
  oracle::TEMPDIR dir;
  std::string path = dir.File("sample.pfa");
  ASSERT_TRUE(oracle::WriteFile(path, SampleFont(SampleGlyphs())));
  oracle::RESULT r = oracle::Run({sysfiles::kT1Lint, path});
  EXPECT_EQ(r.status, 0) << "t1lint (lcdf-typetools) is needed";
  // Anything t1lint prints fails the test, even with exit status 0.
  EXPECT_EQ(r.out, "");
}

TEST(Type1CipherT1utils, FontsEncryptedByT1asmDecryptHere) {
  // t1asm encrypts this text; we decrypt its output, in both of its forms.
  std::string text =
      "%!PS-AdobeFont-1.0: Tiny 001.000\n"
      "11 dict begin\n"
      "/FontName /Tiny def\n"
      "/Encoding StandardEncoding def\n"
      "/PaintType 0 def\n/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 -300 2000 1500} readonly def\n"
      "currentdict end\n"
      "currentfile eexec\n"
      "dup /Private 6 dict dup begin\n"
      "/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n"
      "/NP{noaccess put}executeonly def\n"
      "/MinFeature{16 16}ND\n"
      "/password 5839 def\n"
      "/Subrs 2 array\n"
      "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
      "dup 1 {\n\t-1131 1131 -1132 1132 -107 107 -108 108 0 hstem\n\treturn\n\t} NP\n"
      "ND\n"
      "2 index /CharStrings 2 dict dup begin\n"
      "/.notdef {\n\t0 250 hsbw\n\tendchar\n\t} ND\n"
      "/x {\n\t37 1999 hsbw\n\t-40000 70000 rmoveto\n\t250 -1200 30 40 hvcurveto\n"
      "\t12 30 40 -50 vhcurveto\n\t2 1 3 callothersubr pop callsubr\n\tclosepath\n"
      "\tendchar\n\t} ND\n"
      "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  // The numbers of "dup 1" lie on both sides of the limits between encoded lengths: up to 107
  // takes one byte, 108 to 1131 two, and 1132 five, likewise for negatives. The -40000 and 70000
  // in /x need the five-byte form and more than 16 bits.
  const std::map<std::string, std::string> expect = {
      {"dup 0", "3 0 callothersubr pop pop setcurrentpoint return"},
      {"dup 1", "-1131 1131 -1132 1132 -107 107 -108 108 0 hstem return"},
      {"/.notdef", "0 250 hsbw endchar"},
      {"/x",
       "37 1999 hsbw -40000 70000 rmoveto 250 -1200 30 40 hvcurveto 12 30 40 -50 vhcurveto "
       "2 1 3 callothersubr pop callsubr closepath endchar"},
  };
  oracle::TEMPDIR dir;
  ASSERT_TRUE(oracle::WriteFile(dir.File("tiny.txt"), text));
  // -a writes hexadecimal text and -b PFB segments, so both main branches of DecryptedPrivatePart
  // are run.
  for (const char* form : {"-a", "-b"}) {
    std::string out = dir.File(std::string("tiny") + form);
    oracle::RESULT r = oracle::Run({sysfiles::kT1Asm, form, dir.File("tiny.txt"), out});
    ASSERT_EQ(r.status, 0) << "t1asm (t1utils) is needed";
    Bytes priv = DecryptedPrivatePart(oracle::ReadFile(out));
    // Must stop the test on failure, since the next line steps four bytes into priv.
    ASSERT_GT(priv.size(), 4u) << form;
    std::string plain(priv.begin() + 4, priv.end());
    EXPECT_EQ(plain.rfind("dup /Private 6 dict dup begin", 0), 0u) << form;
    EXPECT_NE(plain.find("mark currentfile closefile"), std::string::npos) << form;
    EXPECT_EQ(DecodedPrograms(priv, T1_LENIV), expect) << form;
  }
}

TEST(Type1CipherT1utils, EveryCharstringOfTheUrwFontsDecodesAsTheToolsReadIt) {
  const std::vector<std::string> fonts = sysfiles::Urw35(sysfiles::URW::kT1);
  for (const std::string& f : fonts)
    ASSERT_TRUE(std::filesystem::exists(f)) << "fonts-urw-base35 is needed";
  auto fontTools = FontToolsFontPrograms(fonts);
  size_t programs = 0, disassembled = 0;
  for (const std::string& font : fonts) {
    Bytes priv = DecryptedPrivatePart(oracle::ReadFile(font));
    std::string plain(priv.begin(), priv.end());
    // Without /lenIV the format's default of four leading bytes holds, which is what T1_LENIV
    // passes on below.
    ASSERT_EQ(plain.find("/lenIV"), std::string::npos) << font << " sets its own lenIV";
    std::map<std::string, std::string> ours = DecodedPrograms(priv, T1_LENIV);
    // fontTools reads every program of the font.
    const auto& all = fontTools[font];
    // With an empty map the loop below would pass without comparing anything.
    ASSERT_GT(all.size(), 100u) << font;
    // Equal sizes, together with each key of all being found in ours, mean that both hold the same
    // programs.
    EXPECT_EQ(ours.size(), all.size()) << font;
    for (const auto& [key, prog] : all) {
      auto it = ours.find(key);
      ASSERT_NE(it, ours.end()) << font << " " << key;
      ASSERT_EQ(it->second, prog) << font << " " << key;
    }
    // t1disasm loses its way inside a few of these fonts; what it does
    // print must agree too.
    std::map<std::string, std::string> theirs = DisassembledPrograms(Disassemble(font));
    ASSERT_GT(theirs.size(), 100u) << font;
    for (const auto& [key, prog] : theirs) {
      auto it = ours.find(key);
      ASSERT_NE(it, ours.end()) << font << " " << key;
      ASSERT_EQ(it->second, prog) << font << " " << key;
    }
    programs += all.size();
    disassembled += theirs.size();
  }
  // Lower bounds on the totals, so that the test cannot pass on a handful of programs.
  EXPECT_GT(programs, 25000u);
  EXPECT_GT(disassembled, 20000u);
}

}  // namespace
