// Transformation program files.
#include "actions/program.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "formats/postscript/shortenname.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/strings.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"

std::vector<std::unique_ptr<ACTION_BASE>> ProgramActions;

namespace {

constexpr char kHeader[] = "%%KORVANE TRANSFORMATION: ";
constexpr size_t kHeaderLength = sizeof kHeader - 1;  // 26

// One line without its end (LF, CR LF); at most kMaxLine characters, the
// rest of a longer line dropped. False at the end of the file with nothing
// read.
bool ReadLine(std::FILE* f, std::string* out) {
  out->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    // The rest of an overlong line is still read, only not kept, so the next call starts at the
    // next line and not in the middle of this one.
    if (out->size() < size_t(CTransform::kMaxLine)) out->push_back(static_cast<char>(c));
  }
  if (!out->empty() && out->back() == '\r') out->pop_back();
  // True for a blank line as well, since its LF was read; this is how a caller tells a blank line
  // from the end of the file.
  return any;
}

// Opens the file and checks its header line; null when either fails.
std::FILE* OpenChecked(const std::string& path, std::string* name) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::string line;
  if (!ReadLine(f, &line) || line.compare(0, kHeaderLength, kHeader) != 0 ||
      line.size() < kHeaderLength) {
    std::fclose(f);
    return nullptr;
  }
  if (name) *name = line.substr(kHeaderLength);
  return f;
}

void ClearProgram() {
  for (const std::unique_ptr<ACTION_BASE>& a : ProgramActions)
    if (a) a->HidePage();
  ProgramActions.clear();
}

}  // namespace

void FreeProgram() { ClearProgram(); }

int CTransform::ReadProgramName(const std::string& path, std::string* name) {
  std::FILE* f = OpenChecked(path, name);
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int CTransform::ReadProgram(const std::string& path, std::string* name) {
  std::string title;
  std::FILE* f = OpenChecked(path, &title);
  if (!f) return 0;
  if (name) *name = title;
  // The old program goes only now, after the header was accepted, so a file that is refused above
  // leaves it untouched.
  ClearProgram();
  std::string line;
  for (;;) {
    // At the end of the file the line becomes empty, has no colon and so ends the loop; a file
    // without "%%END" therefore still loads.
    if (!ReadLine(f, &line)) line.clear();
    if (line.compare(0, 5, "%%END") == 0) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    // A decimal integer after leading blanks.
    size_t p = 0;
    while (p < colon && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t start = p;
    if (p < colon && (line[p] == '-' || line[p] == '+')) ++p;
    // strtol gives 0 for text without a number, which would pass for type 0, so a digit is
    // demanded first. In " 12 : 5 5" start is at the '1' and the id is 12.
    if (p >= colon || !std::isdigit(static_cast<unsigned char>(line[p]))) break;
    long id = std::strtol(line.c_str() + start, nullptr, 10);
    if (id >= kActionCount) break;
    std::unique_ptr<ACTION_BASE> a = CreateAction(static_cast<int>(id), ProgramOwner());
    if (!a) break;
    a->ParseParameters(line.c_str() + colon + 1);
    // The pointer is taken before the move empties a. The action joins the program before its line
    // is reported, so the list and the program grow in the same order.
    ACTION_BASE* added = a.get();
    ProgramActions.push_back(std::move(a));
    ProgramLineAdded(added->Description());
  }
  std::fclose(f);
  return 1;
}

int CTransform::WriteProgram(const std::string& path, const std::string& name) {
  std::string text = kHeader + name + "\r\n";
  for (const std::unique_ptr<ACTION_BASE>& a : ProgramActions) {
    if (!a) continue;
    text += std::to_string(a->type) + " : " + a->FormatParameters() + "\r\n";
  }
  text += "%%END\r\n";
  ATOMICFILE out(path);
  if (!out.IsOpen()) return 0;
  if (!out.Write(text.data(), text.size())) return 0;
  return out.Commit() ? 1 : 0;
}

std::vector<REGISTERED_PROGRAM> ListProgramsIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that is absent or can't be read gives an empty list instead of
  // an exception.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".prg" && it->is_regular_file(ec)) files.push_back(p.filename().string());
  }
  // Directory iteration has no defined order, so sorting keeps the list the same from one call to
  // the next.
  std::sort(files.begin(), files.end());
  std::vector<REGISTERED_PROGRAM> out;
  for (const std::string& file : files) {
    REGISTERED_PROGRAM r;
    r.path = WithTrailingSlash(folder) + file;
    if (CTransform::ReadProgramName(r.path, &r.name)) out.push_back(r);
  }
  return out;
}

std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms() {
  std::vector<REGISTERED_PROGRAM> out = ListProgramsIn(UserDataFolder() + "programs/");
  // Compares file names, not the program names in the headers: two files with different names but
  // the same title are both listed.
  std::set<std::string> seen;
  for (const REGISTERED_PROGRAM& r : out) seen.insert(std::filesystem::path(r.path).filename().string());
  for (const REGISTERED_PROGRAM& r : ListProgramsIn(ProgramFolder() + "programs/"))
    if (!seen.count(std::filesystem::path(r.path).filename().string())) out.push_back(r);
  return out;
}

// ---- Renaming the fonts of a run over files ----

namespace {

bool EqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Text(const std::unique_ptr<char[]>& field) { return field ? std::string(field.get()) : std::string(); }

}  // namespace

void AppendFontNameSuffix(FONT* font, const char* suffix) {
  if (!font) return;
  FONTINFO& info = font->info;
  std::string family = Text(info.family_name);
  std::string name = Text(info.font_name);
  // The family is derived from the font name up to its first '-', or up to its first '_' if it has
  // no '-': "Foo_A-Bold" gives "Foo_A". Without either mark the whole font name is taken.
  if (family.empty() && !name.empty()) {
    size_t cut = name.find('-');
    if (cut == std::string::npos) cut = name.find('_');
    family = cut == std::string::npos ? name : name.substr(0, cut);
  }
  if (family.empty()) family = "Untitled";
  family += suffix ? suffix : "";
  name = family;
  std::string full = family;
  std::string style = Text(info.style_name);
  if (style.empty()) {
    const std::string width = Text(info.width);
    const int w = WidthFromName(width.c_str());
    // Width 5 and names that yield 0 add nothing to the style, so only a width that sets the font
    // apart is named.
    if (!width.empty() && w != 0 && w != 5) style = width;
    static const char* const kWeights[] = {"thin",     "ultralight", "extralight", "light",     "book",
                                           "medium",   "demi",       "demibold",   "semibold",  "bold",
                                           "extrabold", "heavy",     "heavyface",  "black",     "ultra",
                                           "ultrablack", "fat",      "extrablack", "obese"};
    const std::string weight = Text(info.weight);
    for (const char* k : kWeights)
      if (EqualNoCase(weight, k)) {
        if (!style.empty()) style += ' ';
        style += weight;
        break;
      }
    if (info.font_style & 1) {
      if (!style.empty()) style += ' ';
      style += "Italic";
    }
  }
  // A regular style stays out of the font name and full name but is still stored as the style and
  // used in the Apple name. With family "Foo", suffix "X" and style "Bold" the names become
  // "FooX-Bold" and "FooX Bold".
  if (!style.empty() && !EqualNoCase(style, "regular")) {
    name += "-" + style;
    full += " " + style;
  }
  std::string stripped = style;
  StripBlanks(name);
  StripBlanks(stripped);
  const std::string apple = stripped.empty() ? family : family + " " + stripped;
  char menu[32] = {};
  // The limit is 30 for a font with one master and 7 for one with more; both stay below the size
  // of menu.
  ShortenFontName(menu, family.c_str(), font->Masters() == 1 ? 30 : 7);
  // The fields are replaced only after every new name is composed from copies of the old ones, so
  // no name is built from a half-renamed font.
  SetString(&info.full_name, full.c_str());
  SetString(&info.font_name, name.c_str());
  SetString(&info.style_name, style.c_str());
  SetString(&info.family_name, family.c_str());
  SetString(&info.menu_name, menu);
  SetString(&info.apple_name, apple.c_str());
}
