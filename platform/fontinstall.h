// Installing a generated font for the user: the file is copied into the
// user's font folder ($XDG_DATA_HOME/fonts, else ~/.local/share/fonts) and
// fontconfig's cache of that folder is refreshed, so that every program of
// the desktop sees the font. Nothing outside the user's folder is touched.
#pragma once

#include <string>

// The folder fonts are installed into (without trailing '/'); empty when
// neither XDG_DATA_HOME nor HOME is set.
std::string UserFontFolder();

// The family and style names fontconfig reads from a font file; false when
// fontconfig cannot read it.
bool QueryFontNames(const char* path, std::string* family, std::string* style);

// The file of an installed font of that family (and style, when one is
// given); empty when there is none. Names compare as fontconfig compares
// them (without regard to case).
std::string FindInstalledFont(const char* family, const char* style);

// True when a font of that family is installed.
bool IsFontFamilyInstalled(const char* family);

// Results of InstallFontFile.
enum : int {
  kFontInstallOK = 1,
  kFontInstallExists = -1,   // a font of the same family and style is installed
  kFontInstallFailed = -2,   // unreadable font, copy failed or the cache refresh failed
};

// Copies the font file (and an AFM file of the same base name beside a
// Type 1 font) into the user's font folder and refreshes fontconfig. A font
// whose family and style are installed already is refused, and message
// names the file that holds it. An existing file of the same name is never
// overwritten. installed receives the new file's path.
int InstallFontFile(const char* path, std::string* message, std::string* installed);
