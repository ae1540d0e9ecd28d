/*
 * Opens a Mac font suitcase and lists its fonts by family. For each 'FOND', Read takes PostScript
 * fonts from the style-mapping table and TrueType fonts from the associations, and FamilyFor
 * merges those sharing a family name. FindLWFN then looks for each PostScript font's printer file,
 * first in the sections of the suitcase's own container, then beside it. Unpacked sections are
 * kept in a PREPARED_FILES, which deletes its temporary files when it is destroyed. The
 * constructor turns Mac file errors into status -1.
 */
#include "converter/formats/suitcase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "converter/app/converterlog.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/prepare.h"
#include "converter/formats/psname.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/t1program.h"

namespace {

constexpr uint32 kFOND = MacType("FOND");
constexpr uint32 kSFNT = MacType("sfnt");
constexpr uint32 kLWFN = MacType("LWFN");

// True for regular files only, so a folder of that name does not count.
bool FileExists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void RemoveTemp(const std::string& p) {
  if (p.empty()) return;
  if (g_converterLog.IsEnabled()) g_converterLog.WriteFormat("+ Removing temp file: %s", p.c_str());
  unlink(p.c_str());
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Folder (with its '/'), name and extension (with its '.') of a path.
void SplitPath(const std::string& p, std::string* folder, std::string* name, std::string* ext) {
  size_t slash = p.rfind('/');
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  *folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  // Only the last dot splits: "/a/b.tar.bin" gives "/a/", "b.tar" and ".bin". A leading dot starts
  // no extension.
  size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    *name = file;
    ext->clear();
  } else {
    *name = file.substr(0, dot);
    *ext = file.substr(dot);
  }
}

// Loads the data when the bytes held do not match the resource's length. The reference is to the
// resource's own vector, not a copy.
const std::vector<uint8>& Loaded(MAC_RESOURCE* res) {
  if (res->data.size() != res->length || (res->length != 0 && res->data.empty())) res->LoadData();
  return res->data;
}

// Bit 0 is the first word: "Foo" with style 3 gives "Foo(bold, italic)".
std::string StyleWords(const std::string& fondName, int style) {
  if (style == 0) return fondName;
  static const char* const kWords[] = {"bold",   "italic",    "underline", "outline",
                                       "shadow", "condensed", "extend"};
  std::string out = fondName + "(";
  bool first = true;
  for (int bit = 0; bit < 7; ++bit) {
    if (!(style & (1 << bit))) continue;
    if (!first) out += ", ";
    out += kWords[bit];
    first = false;
  }
  return out + ")";
}

// The font name of a Mac file of type 'LWFN' whose Type 1 program reads;
// empty for any other file.
std::string PrinterFontName(const std::string& macBinary) {
  {
    // The block ends this MAC_FILE before T1_PROGRAM reads the same path.
    MAC_FILE file;
    file.Open(macBinary);
    if (file.GetType() != kLWFN || !file.GetResourceMap()) return {};
  }
  cvt::T1_PROGRAM program;
  std::string name = program.Read(macBinary, true) == 0 ? program.fontName : std::string();
  program.Free();
  return name;
}

bool IsPrinterFontOf(const std::string& macBinary, const std::string& fontName) {
  return !fontName.empty() && PrinterFontName(macBinary) == fontName;
}

}  // namespace

PREPARED_FILES::~PREPARED_FILES() {
  for (auto& [key, entry] : entries_)
    if (entry.temporary) RemoveTemp(entry.path);
}

// Prepares a section on first request and answers from the cache after that. A section that yields
// no path is kept too, with the path empty, so it is not tried again.
PREPARED_FILES::ENTRY& PREPARED_FILES::Get(const std::string& path, int section) {
  auto key = std::make_pair(path, section);
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;
  ENTRY e;
  int more = 0;
  e.temporary = PrepareMacBinary(path, section, &e.path, &more) == 1;
  e.more = more != 0;
  return entries_.emplace(key, e).first->second;
}

// By name, only PostScript fonts are compared and key is ignored; otherwise only TrueType fonts
// are, by resource number, and text is ignored. The search runs from the end; -1 means none.
int SUITCASE_FAMILY::FindFont(const std::string& text, int key, bool byName) const {
  for (int i = int(fonts.size()) - 1; i >= 0; --i) {
    const SUITCASE_FONT& f = fonts[size_t(i)];
    if (f.isPostScript != byName) continue;
    if (byName) {
      if (f.fontName == text) return i;
      std::string folder, name, ext;
      SplitPath(f.filePath, &folder, &name, &ext);
      // A font whose expected file name equals the abbreviated form of the name also matches.
      if (name == AbbreviatePSName(text)) return i;
    } else if (uint16(f.resourceId) == uint16(key)) {
      return i;
    }
  }
  return -1;
}

SUITCASE::SUITCASE(const std::string& path_, int section_, const char* folder,
                   const char* prepared, PREPARED_FILES* shared)
    : path(path_), section(section_) {
  std::string dir, name, ext;
  SplitPath(path, &dir, &name, &ext);
  std::string lwfnFolder = folder ? std::string(folder) : dir;
  if (!lwfnFolder.empty() && lwfnFolder.back() != '/') lwfnFolder += '/';
  isOpen = true;
  status = 0;
  try {
    if (prepared) {
      preparedPath = prepared;
    } else {
      // Only a file unpacked here is marked for deletion; a prepared path handed in stays the
      // caller's.
      tempCreated = PrepareMacBinary(path, section, &preparedPath, nullptr) == 1 ? 1 : 0;
    }
    if (preparedPath.empty()) {
      status = -1;
      return;
    }
    macFile = std::make_unique<MAC_FILE>();
    macFile->Open(preparedPath);
    Read(macFile.get(), lwfnFolder, shared);
  } catch (const MAC_ERROR&) {
    status = -1;
  }
}

// An exception leaving a destructor would end the program, so errors of Close are swallowed. The
// file object goes before the temporary file under it is deleted.
SUITCASE::~SUITCASE() {
  if (isOpen && macFile) {
    try {
      macFile->Close();
    } catch (const MAC_ERROR&) {
    }
  }
  macFile.reset();
  if (tempCreated) RemoveTemp(preparedPath);
}

int SUITCASE::FindFamily(const std::string& name) const {
  for (int i = int(families.size()) - 1; i >= 0; --i)
    if (families[size_t(i)].name == name) return i;
  return -1;
}

// Answers an index, not a reference, because push_back can move the families. An existing family
// keeps the number and name of the 'FOND' that first created it.
int SUITCASE::FamilyFor(const std::string& name, int16 fondId, const std::string& fondName) {
  int i = FindFamily(name);
  if (i >= 0) return i;
  SUITCASE_FAMILY f;
  f.name = name;
  f.fondId = fondId;
  f.fondName = fondName;
  families.push_back(std::move(f));
  return int(families.size()) - 1;
}

void SUITCASE::Read(MAC_FILE* file, const std::string& folder, PREPARED_FILES* shared) {
  RESOURCE_MAP* map = file->GetResourceMap();
  int count = map ? map->GetResourceCount(kFOND) : 0;
  if (count == 0) {
    status = -1;
    return;
  }
  std::string dir, name, ext;
  SplitPath(path, &dir, &name, &ext);
  // Without a shared cache, the sections unpacked for this read are deleted when it returns.
  PREPARED_FILES own;
  PREPARED_FILES& cache = shared ? *shared : own;
  for (int i = 0; i < count; ++i) {
    MAC_RESOURCE* res = map->GetIndexedResource(kFOND, i);
    if (!res) continue;
    const std::vector<uint8>& data = Loaded(res);
    FOND_RECORD fond(res->id, nullptr, map);
    if (!fond.Parse(data.data(), data.size())) continue;
    int16 id = res->id;
    const std::string fondName = res->name;
    const FOND_STYLE_MAP* styles = fond.styleMap.get();
    if (styles) {
      // Style-name strings are numbered from 1, so an index byte of 0 names
      // no font of the family (a family of a bold font alone has no plain
      // one); only a table whose index bytes are all 0 names its base font
      // by them.
      bool indexed = false;
      for (int style = 0; style < 48; ++style) indexed = indexed || styles->styleIndex[style] != 0;
      bool seen[256] = {};
      for (int style = 0; style < 48; ++style) {
        uint8 index = styles->styleIndex[style];
        // Styles with the same index byte have the same name, so each byte is handled once and the
        // font gets the lowest style that uses it.
        if (seen[index]) continue;
        seen[index] = true;
        if (index == 0 && indexed) continue;
        std::string psName;
        if (!styles->StyleName(style, &psName)) continue;
        int f = FamilyFor(styles->baseName, id, fondName);
        if (families[size_t(f)].FindFont(psName, 0, true) >= 0) continue;
        SUITCASE_FONT font;
        font.isPostScript = true;
        font.fontName = psName;
        // Where the printer font would lie: beside the suitcase or in the given folder, under the
        // abbreviated name. FindLWFN takes folder and name from this path.
        font.filePath = folder + AbbreviatePSName(psName) + ext;
        font.resourceId = -1;
        font.style = int16(style);
        font.fondId = id;
        // The result is not needed here: the font is listed either way, and lwfnFound tells
        // whether its printer font turned up.
        FindLWFN(&font, &cache);
        families[size_t(f)].fonts.push_back(std::move(font));
      }
    }
    for (const FOND_ASSOCIATION& a : fond.associations) {
      // Size 0 marks an outline font; other sizes belong to bitmap strikes.
      if (a.size != 0) continue;
      MAC_RESOURCE* sfnt = map->GetResource(kSFNT, a.resourceId);
      if (!sfnt) continue;
      int f;
      std::string fontName;
      if (styles) {
        if (!styles->StyleName(a.style, &fontName)) continue;
        f = FamilyFor(styles->baseName, id, fondName);
      } else {
        f = FamilyFor(fondName, id, fondName);
        // Without a style table the 'sfnt' resource's own name is used, or else the family name
        // with the style in words.
        fontName = sfnt->name.empty() ? StyleWords(fondName, a.style) : sfnt->name;
      }
      // Matched by resource number, so an 'sfnt' shared by several styles is listed once in its
      // family, with the first of them.
      if (families[size_t(f)].FindFont(fontName, a.resourceId, false) >= 0) continue;
      SUITCASE_FONT font;
      font.isPostScript = false;
      font.fontName = fontName;
      font.filePath = path;
      font.resourceId = a.resourceId;
      font.style = a.style;
      font.fondId = id;
      families[size_t(f)].fonts.push_back(std::move(font));
    }
  }
  // A suitcase whose 'FOND's yield no font counts as failed too.
  status = families.empty() ? -1 : 0;
}

bool SUITCASE::FindLWFN(SUITCASE_FONT* font, PREPARED_FILES* cache) const {
  // Other sections of the suitcase's own container.
  for (int s = 0;; ++s) {
    PREPARED_FILES::ENTRY& e = cache->Get(path, s);
    if (!e.path.empty()) {
      // Each section's program is read once per suitcase read.
      if (!e.examined) {
        // Set before reading, so a section that throws is not read again for the next font; its
        // name stays empty and matches nothing.
        e.examined = true;
        try {
          e.fontName = PrinterFontName(e.path);
        } catch (const MAC_ERROR&) {
        }
      }
      if (!e.fontName.empty() && e.fontName == font->fontName) {
        font->lwfnFound = true;
        // The container and section number are recorded, not the unpacked file, which may be
        // deleted with the cache.
        font->lwfnPath = path;
        font->lwfnSection = s;
        return true;
      }
    }
    if (!e.more) break;
  }
  // Files beside the suitcase.
  std::string folder, name, ext;
  SplitPath(font->filePath, &folder, &name, &ext);
  std::string b = folder + name + ".bin", h = folder + name + ".hqx";
  std::string chosen, opened;
  bool temporary = false;
  // With both files present, the suitcase's own extension decides: "Foo.bin" is taken beside a
  // ".bin" suitcase, "Foo.hqx" beside others. A single file is taken whatever the extension.
  if (FileExists(b) && (Lower(ext) == ".bin" || !FileExists(h))) {
    chosen = opened = b;
  } else if (FileExists(h)) {
    chosen = h;
    // Only the unpacked copy is examined and removed again; chosen still names the ".hqx" file for
    // the caller.
    temporary = PrepareMacBinary(h, 0, &opened, nullptr) == 1;
    if (opened.empty()) return false;
  } else {
    return false;
  }
  bool found = false;
  try {
    found = IsPrinterFontOf(opened, font->fontName);
  } catch (const MAC_ERROR&) {
    // The copy has to be deleted on this path too, since it is not in the cache and nothing else
    // here removes it.
    if (temporary) {
      if (g_converterLog.IsEnabled())
        g_converterLog.WriteFormat("- Error. Removing temp file: %s", opened.c_str());
      unlink(opened.c_str());
    }
    return false;
  }
  if (temporary) RemoveTemp(opened);
  if (!found) return false;
  font->lwfnFound = true;
  font->lwfnPath = chosen;
  font->lwfnSection = 0;
  return true;
}
