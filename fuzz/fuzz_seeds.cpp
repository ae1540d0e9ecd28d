// Writes the seeds of the metrics and data fuzz targets into FOLDER/afm,
// pfm, inf, mmm and data: the AFM, PFM, INF and MMM files of a small
// two-master font as the program writes them, and the shipped data files
// with the data target's selector byte in front; and the files the program
// writes of its own for the clipboard, class file, program and profile
// targets: the glyph collection block and the class file of the TrueType
// seed FOLDER/ttf/dejavu_sans_subset.ttf, a program of every action, and
// the settings the editor and the converter save.
//   fuzz_seeds FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "actions/program.h"
#include "converter/app/settings.h"
#include "session/fontlist.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/inf.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/pfm.h"
#include "mm_font.h"
#include "model/classfile.h"
#include "model/clipboard.h"
#include "model/encoding.h"
#include "model/fontmetrics.h"
#include "model/options.h"
#include "platform/profile.h"
#include "platform/recentfiles.h"

namespace fs = std::filesystem;

namespace {

bool CopyWithSelector(const fs::path& from, const fs::path& to, char selector) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::ofstream out(to, std::ios::binary);
  out << selector << bytes;
  return bool(out);
}

bool WriteBytes(const fs::path& to, const void* data, size_t size) {
  std::ofstream out(to, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

// The settings store as the settings file keeps it: "[Section]" lines and
// "key=value" lines, the values directly under the program in [General].
std::string IniText(const Profile& profile, const std::vector<std::string>& sections) {
  std::string text;
  for (const std::string& section : sections) {
    text += "[" + (section.empty() ? std::string("General") : section) + "]\n";
    for (const std::string& key : profile.Keys(section))
      text += key + "=" + profile.GetString(section, key) + "\n";
    text += "\n";
  }
  return text;
}

int WriteOwnFiles(const fs::path& root) {
  int failed = 0;
  for (const char* d : {"clipboard", "classfile", "program", "profile"})
    fs::create_directories(root / d);
  FONTLIST list;
  int error = 0;
  std::unique_ptr<FONT> font =
      list.ReadFontFile((root / "ttf" / "dejavu_sans_subset.ttf").c_str(), &error);
  if (!font || font->GlyphCount() < 2) {
    std::cerr << "cannot read the TrueType seed\n";
    return 1;
  }
  {
    CLIPBOARD clip;
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (const GLYPH* g = font->GetGlyph(i)) clip.AddGlyph(g, i);
    int32 length = 0;
    HEAPBYTES block = clip.Write(&length, CLIPBOARD::ProcessToken(), font.get());
    failed += !block || !WriteBytes(root / "clipboard" / "dejavu_glyphs.bin", block.get(), size_t(length));
  }
  for (const char* t : {"_round: O o e", "_straight: H I l", "_flat: period comma"})
    AppendClass(font.get(), t);
  failed += !WriteClassFile(*font, (root / "classfile" / "dejavu.kvc").string());
  for (int id = 0; id < kActionCount; ++id) ProgramActions.push_back(CreateAction(id, nullptr));
  failed += CTransform::WriteProgram((root / "program" / "every_action.prg").string(),
                                     "Every action") != 1;
  FreeProgram();
  Profile& profile = Profile::Instance();
  profile.SetBackend(nullptr);
  OPTIONS options;
  options.Save(profile);
  RecentFileList recent;
  recent.Add("/home/user/fonts/Sample.qgf");
  recent.Add("/home/user/fonts/Sample Bold.ttf");
  recent.Save();
  const std::vector<std::string> editor = {"Options", "General", "Recent File List", "Directories"};
  const std::string editorText = IniText(profile, editor);
  failed += !WriteBytes(root / "profile" / "editor.ini", editorText.data(), editorText.size());
  profile.SetBackend(nullptr);
  SaveSettings(CONVERTER_SETTINGS());
  const std::string converterText = IniText(profile, {""});
  failed += !WriteBytes(root / "profile" / "converter.ini", converterText.data(), converterText.size());
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* d : {"afm", "pfm", "inf", "mmm", "data"}) fs::create_directories(root / d);
  ENCODINGLIST::Scan();
  std::unique_ptr<FONT> font = korvanefuzz::TwoMasterFont();
  int failed = 0;
  {
    FONTMETRICS m(font.get(), nullptr, false);
    failed += WriteAFM(&m, (root / "afm" / "twomaster.afm").c_str(), 0) != 0;
    failed += WritePFM(&m, (root / "pfm" / "twomaster.pfm").c_str(), 0, font.get()) != 0;
    failed += WriteINF(&m, (root / "inf" / "twomaster.inf").c_str(), 0) != 0;
  }
  failed += WriteMMMFile(font, (root / "mmm" / "twomaster.mmm").c_str()) != 0;
  const std::vector<std::string> roots = DataRoots();
  const fs::path data = roots.empty() ? fs::path() : fs::path(roots.back());
  struct {
    const char* file;
    char selector;
    const char* seed;
  } const files[] = {
      {"encoding/standard.enc", 0, "encoding.dat"}, {"encoding/cp1252.enc", 1, "list.dat"},
      {"codepage/cp1252.cpg", 2, "codepage.dat"},   {"codepage/cp932.cpg", 2, "codepage932.dat"},
      {"data/uranges.dat", 3, "uranges.dat"},       {"mapping/STANDARD.NAM", 4, "names.dat"},
      {"mapping/alias.dat", 5, "alias.dat"},
  };
  for (const auto& f : files)
    if (!CopyWithSelector(data / f.file, root / "data" / f.seed, f.selector)) {
      std::cerr << "cannot copy " << (data / f.file) << "\n";
      ++failed;
    }
  failed += WriteOwnFiles(root);
  return failed ? 1 : 0;
}
