// libFuzzer target for the converter's Type 1 program: read from PFB bytes,
// measured, re-encoded for Windows 1252 and written again. The first byte
// chooses how the rest is used:
//  0: a whole PFB file;
//  1: a font program in clear text whose part after "eexec" the harness
//     encrypts and wraps as a PFB, so that the fuzzer reaches the private
//     part and the charstrings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/formats/codepages.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/t1charstring.h"
#include "fuzz_defaults.h"

namespace {

std::string Segment(uint8 type, const std::string& body) {
  const uint32 n = uint32(body.size());
  std::string s = {char(0x80), char(type), char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  return s + body;
}

void Run(const std::string& pfb) {
  cvt::T1_PROGRAM p;
  if (p.ReadPFBData(reinterpret_cast<const uint8*>(pfb.data()), pfb.size()) != 0) return;
  p.Measure();
  const auto& list = cvt::CodepageList();
  if (!list.empty()) p.SetEncoding(nullptr, list.front().get(), false, false);
  p.Rebuild(cvt::T1_RECORD_ENCODING | cvt::T1_RECORD_FONTNAME);
  p.PFBBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const bool loaded = cvt::LoadConverterTables();
  (void)loaded;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    Run(rest);
    return 0;
  }
  const size_t at = rest.find("eexec");
  const size_t split = at == std::string::npos ? rest.size() : at + 6;
  std::string priv = rest.substr(std::min(split, rest.size()));
  T1CIPHER cipher(T1_EEXEC_KEY);
  cipher.Encrypt(reinterpret_cast<uint8*>(priv.data()), priv.size());
  Run(Segment(1, rest.substr(0, split)) + Segment(2, priv) + std::string("\x80\x03", 2));
  return 0;
}
