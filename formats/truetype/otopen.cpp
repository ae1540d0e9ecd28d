#include "formats/truetype/otopen.h"

#include "formats/postscript/cffimport.h"
#include "model/font.h"

int OTF_READER::Read(TTF_FILE* in, FONT* font, TTImportProgress progress, int cffArgument,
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

  // 'fvar' for every font, then the whole CFF side for a font with CFF
  // outlines; the TrueType import adds the names, metrics, character map
  // and 'kern' to it.
  const int cff = OTFReadCffSide(
      *this, font, progress, cffArgument,
      [&](FONT* target) {
        TT_IMPORT import(in);
        import.fontOffset = fontOffset;
        if (import.error) return;
        import.Build(&target, nullptr, 0);
        // A CFF font has no 'glyf' table by nature: no need to say so.
        for (const std::string& line : import.messages)
          if (line.find("'glyf'") == std::string::npos) messages.push_back(line);
      },
      &messages);
  if (cff != kCffOpenNotCff) {
    if (cff != kCffOpenDone) return cff;
  } else {
    TT_IMPORT import(in);
    import.fontOffset = fontOffset;
    if (import.error) return 1;
    FONT* target = font;
    const int result = import.Build(&target, progress, flags & 0xFFFF);
    messages.insert(messages.end(), import.messages.begin(), import.messages.end());
    if (result != 0) return result;
    font->ttinfo.SortStems(font->glyphs);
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
