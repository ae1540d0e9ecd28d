// Helpers of the TrueType builder tests: small fonts of the model, writing
// them, and the independent readers of the result (fontTools through
// ttexport_oracle.py, ots-sanitize, FreeType, fc-query).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace ttexporttest {

namespace fs = std::filesystem;
using ttftest::RunProgram;

inline fs::path Temp(const std::string& name) { return ttftest::TempPath("ttexport_" + name); }

inline std::string Oracle() { return ttftest::Script("ttexport_oracle.py"); }

// One node with the same points in every master of the outline.
inline void AddNodeAll(CONTOUR* c, uint16 type, std::vector<SPOINT> points) {
  std::vector<SPOINT> all;
  for (const SPOINT& p : points)
    for (int m = 0; m < c->masters; ++m) all.push_back(p);
  fonttest::AddNode(c, type, all);
}

// A closed rectangle drawn counter-clockwise (as PostScript outlines run),
// or clockwise.
inline void AddRect(CONTOUR* c, int x0, int y0, int x1, int y1, bool clockwise = false) {
  AddNodeAll(c, nMOVE, {SPOINT(int16(x0), int16(y0))});
  if (clockwise) {
    AddNodeAll(c, nLINE, {SPOINT(int16(x0), int16(y1))});
    AddNodeAll(c, nLINE, {SPOINT(int16(x1), int16(y1))});
    AddNodeAll(c, nLINE, {SPOINT(int16(x1), int16(y0))});
  } else {
    AddNodeAll(c, nLINE, {SPOINT(int16(x1), int16(y0))});
    AddNodeAll(c, nLINE, {SPOINT(int16(x1), int16(y1))});
    AddNodeAll(c, nLINE, {SPOINT(int16(x0), int16(y1))});
  }
}

// An ellipse in the box of two cubic curves, counter-clockwise: from the
// left end through the bottom to the right end, back over the top.
inline void AddBowl(CONTOUR* c, int x0, int y0, int x1, int y1) {
  const int16 ym = int16((y0 + y1) / 2);
  AddNodeAll(c, nMOVE, {SPOINT(int16(x0), ym)});
  // A curve node holds its end point, then the control points in order.
  AddNodeAll(c, nCURVE, {SPOINT(int16(x1), ym), SPOINT(int16(x0), int16(y0)),
                         SPOINT(int16(x1), int16(y0))});
  AddNodeAll(c, nCURVE, {SPOINT(int16(x0), ym), SPOINT(int16(x1), int16(y1)),
                         SPOINT(int16(x0), int16(y1))});
}

inline GLYPH* Glyph(const char* name, std::vector<int32> unicodes, int16 width) {
  return fonttest::MakeGlyph(name, std::move(unicodes), 1, width);
}

inline GLYPH* RectGlyph(const char* name, std::vector<int32> unicodes, int16 width = 500) {
  GLYPH* g = Glyph(name, std::move(unicodes), width);
  AddRect(g, 50, 0, width - 50, 700);
  return g;
}

// A font of .notdef, .null, CR and space followed by the given glyphs, with
// names and the 'head' flag that keeps the four first glyphs in place.
inline void AddSpecials(FONT& f) {
  GLYPH* notdef = Glyph(".notdef", {}, 500);
  AddRect(notdef, 50, 0, 450, 700);
  AddRect(notdef, 100, 50, 400, 650, true);
  fonttest::Put(f, notdef);
  fonttest::Put(f, Glyph(".null", {}, 0));
  fonttest::Put(f, Glyph("CR", {0x0D}, 250));
  fonttest::Put(f, Glyph("space", {0x20}, 250));
  f.ttinfo.head_flags |= kHeadAddCharacters;
}

// Writes the font through the builder into `path`; the builder's result.
inline int32 Export(FONT& f, const fs::path& path, uint32 flags, const int32* list = nullptr,
                    const uint16* codepage = nullptr, TTProgress progress = nullptr,
                    uint32* notes = nullptr) {
  TT_EXPORT e(path.c_str());
  const int32 r = e.Export(&f, progress, flags, codepage, list);
  if (notes) *notes = e.notes;
  return r;
}

// fontTools' reading of a generated font, line by line.
struct DUMP {
  std::vector<std::string> lines;
  std::string report;

  bool ok() const { return !lines.empty(); }
  // The first line starting with prefix + " ", without that prefix.
  std::string Line(const std::string& prefix) const {
    for (const std::string& l : lines)
      if (l.rfind(prefix + " ", 0) == 0) return l.substr(prefix.size() + 1);
    return "(none)";
  }
  std::vector<std::string> All(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(prefix + " ", 0) == 0) out.push_back(l.substr(prefix.size() + 1));
    return out;
  }
  std::vector<std::string> Order() const {
    std::istringstream in(Line("order"));
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }
  // The map of a cmap subtable: code -> glyph index.
  std::map<uint32, int> Cmap(int platform, int encoding) const {
    std::map<uint32, int> out;
    const std::string want = std::to_string(platform) + " " + std::to_string(encoding) + " ";
    for (const std::string& l : All("cmap")) {
      if (l.rfind(want, 0) != 0) continue;
      std::istringstream in(l.substr(want.size()));
      std::string format, item;
      in >> format;
      while (in >> item) {
        const size_t eq = item.find('=');
        out[uint32(std::stoul(item.substr(0, eq), nullptr, 16))] = std::stoi(item.substr(eq + 1));
      }
    }
    return out;
  }
  bool HasCmap(int platform, int encoding, int format = -1) const {
    const std::string want = std::to_string(platform) + " " + std::to_string(encoding) + " ";
    for (const std::string& l : All("cmap"))
      if (l.rfind(want, 0) == 0 && (format < 0 || l.rfind(want + std::to_string(format) + " ", 0) == 0 ||
                                    l == want + std::to_string(format)))
        return true;
    return false;
  }
  // The text of a name record, "(none)" when absent.
  std::string Name(int platform, int encoding, int language, int id) const {
    return Line("name " + std::to_string(platform) + " " + std::to_string(encoding) + " " +
                std::to_string(language) + " " + std::to_string(id));
  }
};

inline DUMP Dump(const fs::path& file) {
  DUMP d;
  std::string out;
  const int rc = RunProgram({sysfiles::kPython, Oracle(), "dump", file.string()}, &out);
  if (rc != 0) {
    d.report = out;
    return d;
  }
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) d.lines.push_back(line);
  return d;
}

// ots-sanitize's verdict: its exit code, the report in *report.
inline int Sanitize(const fs::path& file, std::string* report) {
  const fs::path out = file.string() + ".ots";
  const int rc = RunProgram({sysfiles::kOtsSanitize, file.string(), out.string()}, report);
  fs::remove(out);
  return rc;
}

// fc-query's character set of the font, as code points.
inline std::set<uint32> FcCharset(const fs::path& file) {
  std::string out;
  std::set<uint32> set;
  if (RunProgram({sysfiles::kFcQuery, "--format=%{charset}", file.string()}, &out) != 0) {
    ADD_FAILURE() << "fc-query: " << out;
    return set;
  }
  // Ranges "20-7e a0-ff ..." in hexadecimal.
  std::istringstream in(out);
  for (std::string r; in >> r;) {
    const size_t dash = r.find('-');
    const uint32 a = uint32(std::stoul(r.substr(0, dash), nullptr, 16));
    const uint32 b = dash == std::string::npos ? a : uint32(std::stoul(r.substr(dash + 1), nullptr, 16));
    for (uint32 c = a; c <= b; ++c) set.insert(c);
  }
  return set;
}

// FreeType: opens the font and renders every glyph at 12 and 40 pixels;
// the number of glyphs that failed, -1 when the font did not open.
inline int FreeTypeFailures(const fs::path& file, int* glyphCount = nullptr) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return -1;
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return -1;
  }
  int failures = 0;
  if (glyphCount) *glyphCount = int(face->num_glyphs);
  for (int size : {12, 40}) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    for (FT_Long g = 0; g < face->num_glyphs; ++g)
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) ++failures;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return failures;
}

// The three readers at once: ots-sanitize accepts, FreeType renders,
// fontTools opens.
inline DUMP CheckFont(const fs::path& file) {
  std::string report;
  EXPECT_EQ(Sanitize(file, &report), 0) << report;
  EXPECT_EQ(FreeTypeFailures(file), 0) << file;
  DUMP d = Dump(file);
  EXPECT_TRUE(d.ok()) << d.report;
  return d;
}

}  // namespace ttexporttest
