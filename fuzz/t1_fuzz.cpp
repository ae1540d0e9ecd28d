// libFuzzer target for the Type 1 reader. The first byte chooses how the
// rest is used:
//  0: a whole font file (PFB or PFA) for the font-name summary and ReadFont;
//  1: a font program in clear text whose part after "eexec" the harness
//     encrypts, and which it hands over both as a binary PFA and as a PFB,
//     so that the fuzzer reaches the Private and CharStrings dictionaries;
//  2: one charstring for the interpreter, with a few subroutines (flex,
//     hint replacement, a call chain), for one and for two masters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "fuzz_defaults.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/transform.h"

namespace {

void ReadWhole(const std::string& bytes) {
  {
    std::istringstream in(bytes, std::ios::in | std::ios::binary);
    T1ISTREAM r(&in, "fuzz.pfb");
    char name[256];
    r.GetFontName(name, sizeof name);
  }
  std::istringstream in(bytes, std::ios::in | std::ios::binary);
  T1ISTREAM r(&in, "fuzz.pfb");
  std::unique_ptr<FONT> font;
  r.ReadFont(font, nullptr, 0);
}

std::string Segment(uint8 type, const std::string& body) {
  std::string s;
  s += char(0x80);
  s += char(type);
  uint32 n = uint32(body.size());
  for (int i = 0; i < 4; ++i) s += char((n >> (8 * i)) & 0xFF);
  return s + body;
}

void ReadPlainText(const std::string& text) {
  size_t at = text.find("eexec");
  if (at == std::string::npos) {
    ReadWhole(text);
    return;
  }
  at += 5;
  while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  std::string clear = text.substr(0, at);
  std::string secret = "1234" + text.substr(at);
  T1CIPHER c(T1_EEXEC_KEY);
  for (char& ch : secret) ch = char(c.Encrypt(uint8(ch)));
  ReadWhole(clear + secret);
  ReadWhole(Segment(1, clear) + Segment(2, secret) + std::string("\x80\x03", 2));
}

std::vector<uint8> Bytes(std::initializer_list<int> v) {
  std::vector<uint8> out(T1_LEADING_BYTES, T1_LEADING_BYTES + T1_LENIV);
  for (int x : v) out.push_back(uint8(x));
  return out;
}

void Interpret(const uint8* data, size_t size) {
  for (int masters : {1, 2}) {
    T1ISTREAM r(nullptr, nullptr);
    const std::vector<std::vector<uint8>> subrs = {
        Bytes({142, 139, 12, 16, 12, 17, 12, 17, 12, 33,
               11}),                    // 3 0 callothersubr pop pop setcurrentpoint
        Bytes({139, 140, 12, 16, 11}),  // 0 1 callothersubr
        Bytes({139, 141, 12, 16, 11}),  // 0 2 callothersubr
        Bytes({11}),                    // return
        Bytes({142, 140, 142, 12, 16, 12, 17, 10, 11}),  // 3 1 3 callothersubr pop callsubr
        Bytes({144, 10, 140, 140, 5, 11}),               // 5 callsubr 1 1 rlineto (calls itself)
    };
    for (size_t i = 0; i < subrs.size(); ++i) {
      r.subrs.push_back(SUBRENTRY{uint16(i), subrs[i]});
    }
    std::unique_ptr<GLYPH> g;
    r.InterpretGlyph(data, uint32(size), 0, masters, g);
    if (g) {
      g->RetractedCurvesToLines();
      UpdateNodeFlags(g.get(), nullptr);
      g->CheckHintsValid();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const uint8 mode = data[0] % 3;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode == 0)
    ReadWhole(rest);
  else if (mode == 1)
    ReadPlainText(rest);
  else
    Interpret(data + 1, size - 1);
  return 0;
}
