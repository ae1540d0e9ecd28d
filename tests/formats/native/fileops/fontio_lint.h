// t1lint's verdict on a generated Type 1 font measured against its source:
// only the complaints the source does not have count against the output.
#pragma once

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "tests/support/system_files.h"

namespace fontfiletest {

inline bool IsType1(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext == ".pfb" || ext == ".pfa" || ext == ".t1";
}

// Every run of digits of a complaint as "#": the writer may number zones in
// order and place a charstring's fault at another command, and the fault is
// the same.
inline std::string WithoutNumbers(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isdigit(uint8(text[i]))) {
      if (out.empty() || out.back() != '#') out += '#';
      continue;
    }
    out += text[i];
  }
  return out;
}

// t1lint's complaints about a Type 1 file, each without the file name and
// the numbers in it, a glyph's complaints prefixed by its name ("While
// interpreting 'g':" heads them).
inline std::set<std::string> LintComplaints(const std::string& path) {
  const oracle::RESULT r = oracle::Run({sysfiles::kT1Lint, path});
  std::set<std::string> out;
  if (r.status != 0 && r.out.empty()) out.insert("t1lint failed to run");
  std::istringstream in(r.out);
  std::string glyph;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(path + ": ", 0) == 0) line = line.substr(path.size() + 2);
    if (line.rfind("While interpreting ", 0) == 0) {
      glyph = line.substr(19);
      continue;
    }
    if (!line.empty() && line[0] == ' ') {
      line = line.substr(line.find_first_not_of(' '));
      out.insert(glyph + " " + WithoutNumbers(line));
      continue;
    }
    glyph.clear();
    out.insert(WithoutNumbers(line));
  }
  return out;
}

// t1lint's complaints about the source: a Type 1 font as it is, an OpenType
// CFF font as tx converts it to Type 1 (t1lint finds the Private dictionary
// only when "dup /Private N dict" stands on one line, which tx breaks in
// two, so the line is joined), a TrueType font none.
inline std::set<std::string> SourceComplaints(const std::string& source) {
  if (IsType1(source)) return LintComplaints(source);
  if (fs::path(source).extension() != ".otf") return {};
  oracle::TEMPDIR dir;
  const std::string pfa = dir.File("tx.pfa"), txt = dir.File("tx.txt"), pfb = dir.File("tx.pfb");
  if (oracle::Run({sysfiles::kTx, "-t1", source, pfa}).status != 0) return {"tx failed"};
  oracle::RESULT text = oracle::Run({sysfiles::kT1Disasm, pfa});
  const size_t at = text.out.find("dup /Private\n");
  if (text.status != 0 || at == std::string::npos) return {"t1disasm failed on tx's font"};
  text.out[at + 12] = ' ';
  std::ofstream(txt) << text.out;
  if (oracle::Run({sysfiles::kT1Asm, "-b", txt, pfb}).status != 0) return {"t1asm failed"};
  return LintComplaints(pfb);
}

// What t1lint says of the output and not of the source: the faults the
// program made.
inline std::vector<std::string> NewComplaints(const std::string& source,
                                              const std::string& output) {
  const std::set<std::string> before = SourceComplaints(source);
  std::vector<std::string> out;
  for (const std::string& c : LintComplaints(output))
    if (!before.count(c)) out.push_back(c);
  return out;
}

}  // namespace fontfiletest
