/*
 * Installs a font for the current user: its names are read from the file, fontconfig is asked
 * whether that font is present, and only then is the file copied into the user's font folder and
 * the font cache refreshed. An install that stops before the copy leaves no new font file. Copies
 * go through ATOMICFILE, so an existing file is never replaced.
 */
#include "platform/fontinstall.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/runprogram.h"

namespace fs = std::filesystem;

namespace {

// A fresh configuration each time: fonts installed a moment ago (by us or
// by others) must be seen, and the environment (FONTCONFIG_FILE,
// XDG_DATA_HOME) is read anew.
FcConfig* LoadConfig() { return FcInitLoadConfigAndFonts(); }

// Takes the first value only. The string fontconfig returns belongs to the pattern, so it is
// copied here and outlives FcPatternDestroy.
std::string StringOf(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return std::string();
  return reinterpret_cast<const char*>(value);
}

// Copies src to dst without ever overwriting dst, not even a file that
// appears while the copy is made.
bool CopyNew(const std::string& src, const std::string& dst, std::string* error) {
  // On each early return the destructor drops the temporary file, so a failed copy leaves nothing
  // at dst.
  ATOMICFILE out(dst);
  if (!out.IsOpen()) {
    *error = out.Error() == EACCES || out.Error() == EISDIR
                 ? "a file named " + dst + " exists already"
                 : "cannot write into " + fs::path(dst).parent_path().string() + ": " +
                       std::strerror(out.Error());
    return false;
  }
  if (!out.CopyFrom(src)) {
    *error = "cannot copy " + src + ": " + std::strerror(out.Error());
    return false;
  }
  // Commit would replace a file created at dst since the open; CommitNew refuses with EEXIST.
  if (!out.CommitNew()) {
    *error = out.Error() == EEXIST ? "a file named " + dst + " exists already"
                                   : "cannot write " + dst + ": " + std::strerror(out.Error());
    return false;
  }
  return true;
}

}  // namespace

// Has no trailing '/', and is empty when neither variable gives a folder; InstallFontFile turns
// that into an error.
std::string UserFontFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/fonts";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/fonts";
  return std::string();
}

bool QueryFontNames(const char* path, std::string* family, std::string* style) {
  if (!path) return false;
  int count = 0;
  // Index 0 reads the first face, so a collection is known by that face's names alone.
  FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path), 0, nullptr, &count);
  if (!p) return false;
  if (family) *family = StringOf(p, FC_FAMILY);
  if (style) *style = StringOf(p, FC_STYLE);
  FcPatternDestroy(p);
  // A font without a family name counts as unreadable when the caller asked for it; a missing
  // style is accepted.
  return !family || !family->empty();
}

std::string FindInstalledFont(const char* family, const char* style) {
  if (!family || !*family) return std::string();
  FcConfig* config = LoadConfig();
  if (!config) return std::string();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Without a style the pattern matches every face of the family, which is what
  // IsFontFamilyInstalled relies on.
  if (style && *style) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  // The listed fonts carry only the properties named here, so FC_FILE must be among them for the
  // lookup below.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  std::string file;
  // The path must be copied out before the set is destroyed.
  if (set && set->nfont > 0) file = StringOf(set->fonts[0], FC_FILE);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

bool IsFontFamilyInstalled(const char* family) { return !FindInstalledFont(family, nullptr).empty(); }

int InstallFontFile(const char* path, std::string* message, std::string* installed) {
  std::string ignored;
  // Lets the code below write a message without testing for null each time.
  if (!message) message = &ignored;
  message->clear();
  if (installed) installed->clear();
  std::string family, style;
  if (!path || !QueryFontNames(path, &family, &style)) {
    *message = std::string("The font file cannot be read: ") + (path ? path : "");
    return kFontInstallFailed;
  }
  // If the file names no style, any installed face of the family is found here and stops the
  // install.
  const std::string held = FindInstalledFont(family.c_str(), style.c_str());
  if (!held.empty()) {
    std::string name = family;
    if (!style.empty()) name += " " + style;
    *message = "The font " + name + " is already installed in font file " + held + "." +
               " To install the new version first remove the old version";
    return kFontInstallExists;
  }
  const std::string folder = UserFontFolder();
  if (folder.empty()) {
    *message = "There is no user font folder (neither XDG_DATA_HOME nor HOME is set).";
    return kFontInstallFailed;
  }
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, CopyNew fails and supplies
  // the message.
  fs::create_directories(folder, ec);
  const fs::path source(path);
  const std::string target = folder + "/" + source.filename().string();
  std::string error;
  if (!CopyNew(source.string(), target, &error)) {
    *message = "The font could not be installed: " + error;
    return kFontInstallFailed;
  }
  // Type 1 metrics travel with the font.
  fs::path afm = source;
  // For "dir/x.pfb" this looks for "dir/x.afm".
  afm.replace_extension(".afm");
  if (fs::is_regular_file(afm, ec)) {
    fs::path afmTarget = fs::path(target).replace_extension(".afm");
    std::string afmError;
    // The result is ignored on purpose of the flow: the font is already in place, and missing
    // metrics do not undo the install.
    CopyNew(afm.string(), afmTarget.string(), &afmError);
  }
  if (installed) *installed = target;
  // The font stays in place when this fails, and installed already holds its path, so
  // kFontInstallFailed does not always mean that nothing was copied.
  if (RunProgram({"fc-cache", folder}, nullptr, nullptr) != 0) {
    *message = "The font was copied to " + target + ", but the font cache could not be refreshed.";
    return kFontInstallFailed;
  }
  return kFontInstallOK;
}
