// Installing a generated font: the installable types of the file-type
// table (PFB, TrueType, OpenType) go into the user's font folder
// (platform/fontinstall.h); other types are not installed.
#include "formats/native/fileops/fontfile.h"
#include "platform/fontinstall.h"

int FONTFILES::InstallFont(FONT* /*font*/, const char* path) {
  lastMessage.clear();
  const FontFileTypeRow* row = FindFileTypeOf(path);
  if (!row || !row->installable) return kInstallNotInstallable;
  return InstallFontFile(path, &lastMessage, nullptr);
}
