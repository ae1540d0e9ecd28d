// libFuzzer target for the converter's metrics files: the first byte
// chooses the PFM, AFM or INF reader, the rest is the file, read beside a
// small font program; a table that was read is written again as PFM, AFM
// and INF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/formats/codepages.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/t1charstring.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

namespace {

// Frames a body as one PFB segment: the marker 0x80, the type (1 clear text, 2 binary), then the
// body's length in four bytes, low byte first. A body of 300 bytes gets the length bytes 2C 01 00
// 00.
std::string Segment(uint8 type, const std::string& body) {
  const uint32 n = uint32(body.size());
  std::string s = {char(0x80), char(type), char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  return s + body;
}

// A font of four glyphs.
std::string SmallFont() {
  // The four bytes put in front are the lead bytes that /lenIV 4 below makes a reader drop after
  // decryption; change both together.
  auto cs = [](std::vector<uint8> bytes) {
    bytes.insert(bytes.begin(), 4, 0);
    T1EncryptCharstring(bytes.data(), bytes.size());
    return std::string(bytes.begin(), bytes.end());
  };
  // A one-byte operand stands for its value less 139, so 139 is 0 and 239 is 100.
  const std::string end = cs({139, 139 + 100, 13, 14});  // 0 100 hsbw endchar
  // The leading "abcd" fills the four bytes that eexec decryption discards, so the readable text
  // starts at /Private.
  std::string priv = "abcd/Private 4 dict dup begin /lenIV 4 def /Subrs 0 array\n2 index /CharStrings 4 dict dup begin\n";
  for (const char* n : {".notdef", "space", "A", "B"})
    priv += std::string("/") + n + " " + std::to_string(end.size()) + " RD " + end + " ND\n";
  priv += "end end\n";
  // This second layer goes over charstrings already encrypted on their own, and must come after
  // their lengths are in the text.
  T1CIPHER c(T1_EEXEC_KEY);
  c.Encrypt(reinterpret_cast<uint8*>(priv.data()), priv.size());
  const std::string clear =
      "%!PS-AdobeFont-1.0: Sample\n/FontInfo 2 dict dup begin /FullName (Sample) def end readonly def\n"
      "/FontName /Sample def /FontType 1 def /FontBBox {0 -200 900 800} def\n"
      "/Encoding StandardEncoding def\ncurrentfile eexec\n";
  return Segment(1, clear) + Segment(2, priv) + std::string("\x80\x03", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const bool loaded = cvt::LoadConverterTables();
  (void)loaded;
  static const std::string font = korvanefuzz::ScratchPath("cvt_metrics", ".pfb");
  static const std::string pfm = korvanefuzz::ScratchPath("cvt_metrics", ".pfm");
  static const std::string afm = korvanefuzz::ScratchPath("cvt_metrics", ".afm");
  static const std::string inf = korvanefuzz::ScratchPath("cvt_metrics", ".inf");
  static const std::string program = SmallFont();
  const int kind = data[0] % 3;
  // A first byte of 5 gives kind 2, the INF reader.
  const std::string& path = kind == 0 ? pfm : kind == 1 ? afm : inf;
  if (!korvanefuzz::WriteScratch(path, data + 1, size - 1)) return 0;
  cvt::T1_PROGRAM p;
  p.ReadPFBData(reinterpret_cast<const uint8*>(program.data()), program.size());
  p.Measure();
  cvt::METRICS_TABLE t;
  int32 style = 0;
  // The readers get the .pfb path, not the metrics path. Only PFM and AFM fill the table; for INF
  // it stays as constructed, and for AFM the style stays 0.
  int32 r = kind == 0 ? cvt::ReadPFM(t, font, p, &style) : kind == 1 ? cvt::ReadAFM(t, font, p) : cvt::ReadINF(font, p, &style);
  std::remove(path.c_str());
  // The writers take the code table as a bare pointer without a length, hence the size test.
  if (r >= 0 && p.codeTable.size() >= 256) {
    cvt::WritePFM(t, pfm, p, p.codeTable.data(), style, 0);
    cvt::WriteAFM(t, afm, p, p.codeTable.data());
    cvt::WriteINF(t, inf, p, style, 0);
    // A fresh program keeps what the first read left in p out of the second.
    cvt::T1_PROGRAM q;
    q.ReadPFBData(reinterpret_cast<const uint8*>(program.data()), program.size());
    cvt::METRICS_TABLE back;
    cvt::ReadPFM(back, font, q, &style);
    // Reads into the table the PFM has just been read into.
    cvt::ReadAFM(back, font, q);
    cvt::ReadINF(font, q, &style);
    std::remove(pfm.c_str());
    std::remove(afm.c_str());
    std::remove(inf.c_str());
  }
  return 0;
}
