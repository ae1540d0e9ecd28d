// Helpers of the converter's Type 1 tests: the converter's tables loaded
// from the source tree, small PFB fonts built from text, printer font
// templates, and t1utils listings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/macfile.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/t1charstring.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

namespace t1test {

inline std::string SourceData() { return std::string(KORVANE_SOURCE_DIR) + "/data"; }

// Loads the shipped tables once.
inline void LoadTables() {
  static bool loaded = false;
  if (loaded) return;
  cvt::SetConverterFilesFolder(SourceData());
  ASSERT_TRUE(cvt::LoadConverterTables());
  loaded = true;
}

// A charstring: the numbers and operators of `program` ("17 667 hsbw ...",
// escape operators as "12 6" are written by name below), encrypted with
// four leading bytes.
inline std::string Charstring(const std::string& program) {
  static const struct {
    const char* name;
    int code;
  } kOps[] = {{"hstem", 1},       {"vstem", 3},     {"vmoveto", 4},   {"rlineto", 5},
              {"hlineto", 6},     {"vlineto", 7},   {"rrcurveto", 8}, {"closepath", 9},
              {"callsubr", 10},   {"return", 11},   {"hsbw", 13},     {"endchar", 14},
              {"rmoveto", 21},    {"hmoveto", 22},  {"vhcurveto", 30}, {"hvcurveto", 31},
              {"seac", 0x0C06},   {"sbw", 0x0C07},  {"div", 0x0C0C},  {"callothersubr", 0x0C10},
              {"pop", 0x0C11},    {"setcurrentpoint", 0x0C21}};
  std::vector<uint8> bytes = {0, 0, 0, 0};
  size_t b = 0;
  while (b < program.size()) {
    while (b < program.size() && program[b] == ' ') b++;
    size_t e = program.find(' ', b);
    if (e == std::string::npos) e = program.size();
    const std::string word = program.substr(b, e - b);
    b = e;
    if (word.empty()) continue;
    bool op = false;
    for (const auto& o : kOps)
      if (word == o.name) {
        if (o.code > 255) bytes.push_back(12);
        bytes.push_back(uint8(o.code & 0xFF));
        op = true;
      }
    if (!op) {
      uint8 buf[5];
      const int n = T1EncodeNumber(std::stoi(word), buf);
      bytes.insert(bytes.end(), buf, buf + n);
    }
  }
  T1EncryptCharstring(bytes.data(), bytes.size());
  return std::string(bytes.begin(), bytes.end());
}

struct GLYPH_SOURCE {
  std::string name;
  std::string program;
};

// The clear text of a small font with the given extra entries.
inline std::string ClearText(const std::string& fontInfo, const std::string& entries,
                             const std::string& encoding = "/Encoding StandardEncoding def\n") {
  return "%!PS-AdobeFont-1.0: Sample-Regular 001.000\n"
         "11 dict begin\n"
         "/FontInfo 8 dict dup begin\n"
         "/version (001.000) readonly def\n"
         "/Notice (Sample notice) readonly def\n"
         "/FullName (Sample Regular) readonly def\n"
         "/FamilyName (Sample) readonly def\n"
         "/Weight (Regular) readonly def\n" +
         fontInfo +
         "end readonly def\n"
         "/FontName /Sample-Regular def\n"
         "/PaintType 0 def\n"
         "/FontType 1 def\n"
         "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
         "/FontBBox {-50 -250 950 900} readonly def\n" +
         entries + encoding + "currentdict end\ncurrentfile eexec\n";
}

// The decrypted private part with the subroutines and charstrings.
inline std::string PrivateText(const std::vector<std::string>& subrs, const std::vector<GLYPH_SOURCE>& glyphs) {
  std::string p = "abcd"
                  "dup /Private 8 dict dup begin\n"
                  "/RD {string currentfile exch readstring pop} executeonly def\n"
                  "/ND {noaccess def} executeonly def\n"
                  "/NP {noaccess put} executeonly def\n"
                  "/lenIV 4 def\n";
  p += "/Subrs " + std::to_string(subrs.size()) + " array\n";
  for (size_t i = 0; i < subrs.size(); i++) {
    const std::string cs = Charstring(subrs[i]);
    p += "dup " + std::to_string(i) + " " + std::to_string(cs.size()) + " RD " + cs + " NP\n";
  }
  p += "ND\n2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
  for (const auto& g : glyphs) {
    const std::string cs = Charstring(g.program);
    p += "/" + g.name + " " + std::to_string(cs.size()) + " RD " + cs + " ND\n";
  }
  p += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
  return p;
}

inline std::string Segment(int type, const std::string& data) {
  const uint32 n = uint32(data.size());
  std::string s = {char(0x80), char(type), char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                   char(n >> 24 & 0xFF)};
  return s + data;
}

inline std::string Encrypted(const std::string& plain) {
  std::string out = plain;
  T1CIPHER c(T1_EEXEC_KEY);
  c.Encrypt(reinterpret_cast<uint8*>(out.data()), out.size());
  return out;
}

inline std::string Pfb(const std::string& clear, const std::string& priv) {
  return Segment(1, clear) + Segment(2, Encrypted(priv)) + Segment(1, std::string(512, '0') + "\ncleartomark\n") +
         std::string("\x80\x03", 2);
}

inline std::vector<GLYPH_SOURCE> BasicGlyphs() {
  return {{".notdef", "0 500 hsbw endchar"},
          {"space", "0 250 hsbw endchar"},
          {"A", "10 600 hsbw 0 0 rmoveto 300 700 rlineto 300 -700 rlineto closepath endchar"},
          {"B", "20 650 hsbw 0 0 rmoveto 0 700 rlineto 100 0 200 50 0 300 rrcurveto closepath endchar"}};
}

inline int16 ReadBytes(cvt::T1_PROGRAM& p, const std::string& pfb) {
  p.Reset();
  return p.ReadPFBData(reinterpret_cast<const uint8*>(pfb.data()), pfb.size());
}

// A MacBinary file with the given resources.
struct RESOURCE {
  uint32 type;
  int16 id;
  std::vector<uint8> data;
};
inline void WriteMacFile(const std::string& path, uint32 type, const std::vector<RESOURCE>& resources) {
  MAC_FILE f;
  f.Create(path, type, MacType("KVDG"));
  f.SetName("Sample");
  auto* map = dynamic_cast<RESOURCE_MAP*>(f.NewFork(0));
  for (const RESOURCE& r : resources) map->AddResource(r.type, r.id, r.data);
  f.Close();
}

// A printer font template with its nine resources, leaving out `missing`.
inline void WriteTemplate(const std::string& path, uint32 missing = 0) {
  std::vector<RESOURCE> rs;
  const uint32 types[] = {MacType("BND_"), MacType("FREF"), MacType("KVDG"), MacType("ICN#"), MacType("icl4"),
                          MacType("icl8"), MacType("ics#"), MacType("ics4"), MacType("ics8")};
  uint8 n = 1;
  for (uint32 t : types)
    if (t != missing) rs.push_back({t, int16(t == MacType("KVDG") ? 0 : 256), std::vector<uint8>(8, n++)});
  WriteMacFile(path, MacType("rsrc"), rs);
}

// t1disasm's listing of a font file.
inline std::string Disasm(const std::string& path) {
  const auto r = oracle::Run({sysfiles::kT1Disasm, path});
  EXPECT_EQ(r.status, 0) << path;
  return r.out;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t b = 0, e; b < text.size(); b = e + 1) {
    e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(b, e - b));
  }
  return out;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  for (size_t b = 0, e;; b = e + 1) {
    e = line.find('\t', b);
    out.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
  }
  return out;
}

}  // namespace t1test
