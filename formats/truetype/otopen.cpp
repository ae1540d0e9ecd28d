#include "formats/truetype/otopen.h"

#include "model/font.h"

int OTF_READER::Read(TTF_FILE* in, FONT* font, TTImportProgress progress, int /*cffArgument*/,
                     uint32 flags) {
  messages.clear();
  input = in;
  try {
    ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    return -e.code - 1;
  } catch (...) {
    return kOTFReadFailed;
  }
  if (!font) return kOTFReadFailed;

  if (GetTable("CFF ") || GetTable("CFF2")) {
    // The CFF branch (CFF_READER, variation axes, 'MMFX' and the
    // TrueType-side information added after it) comes with the CFF import.
    messages.push_back("fonts with CFF outlines cannot be opened yet");
    return kOTFReadFailed;
  }

  {
    TT_IMPORT import(in);
    import.fontOffset = fontOffset;
    if (import.error) return 1;
    FONT* target = font;
    const int result = import.Build(&target, progress, flags & 0xFFFF);
    messages.insert(messages.end(), import.messages.begin(), import.messages.end());
    if (result != 0) return result;
  }

  // The layout tables are not read into the layout model yet: say so rather
  // than drop them silently. Nothing here parses them, so a damaged one
  // cannot break the open.
  for (const char* tag : {"GDEF", "GPOS", "GSUB", "mort"}) {
    const bool kept = std::string(tag) == "mort" && (flags & kTTIStoreTables);
    if (GetTable(tag) && !kept)
      messages.push_back(std::string("the OpenType layout table '") + tag +
                         "' is not read; its features and classes are not kept");
  }
  return 0;
}
