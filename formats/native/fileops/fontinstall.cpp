// Installing a generated font: PFB, TrueType and OpenType files go into the
// user's font folder (platform/fontinstall.h); other types are not
// installed.
#include "formats/native/fileops/fontfile.h"
#include "model/fontlist.h"
#include "platform/fontinstall.h"

int FONTLIST::InstallFont(FONT* /*font*/, const char* path) {
  lastMessage.clear();
  switch (GetFileType(path)) {
    case 1:
    case 3:
    case 6: break;
    default: return kInstallNotInstallable;
  }
  return InstallFontFile(path, &lastMessage, nullptr);
}
