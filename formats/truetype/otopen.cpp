#include "formats/truetype/otopen.h"

#include <memory>

#include "formats/postscript/cffimport.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttimport_gdef.h"
#include "model/font.h"
#include "model/options.h"

namespace {

// The 'GDEF' step: glyph classes, attachment points and ligature carets into
// the glyphs' anchor data. A damaged table is reported and left out whole.
// `import` is the TrueType import that read a font with TrueType outlines
// (its points are the ones GDEF numbers), null for a CFF font.
void ReadGDEF(OTF_READER& reader, FONT* font, TT_IMPORT* import, uint32 flags) {
  if (import && (flags & kTTIDropEmpty)) {
    // GDEF numbers the file's glyphs; after empty glyphs were dropped the
    // font's numbers are no longer the file's.
    auto* glyf = dynamic_cast<glyfTABLE*>(TTImportTable(import->ttf, TTK_glyf));
    if (!glyf || glyf->GlyphCount() != font->GlyphCount()) {
      reader.messages.push_back(
          "the OpenType table 'GDEF' is not read: empty glyphs were dropped, so its glyph "
          "numbers no longer match the font's");
      return;
    }
  }
  std::vector<uint8> bytes;
  std::string problem;
  if (!reader.ReadTableBytes("GDEF", &bytes)) {
    problem = "it lies outside the file";
  } else {
    std::unique_ptr<OT_POINT_SOURCE> points =
        import ? TTImportPoints(import, font) : OTNodePoints(font);
    if (OTReadGDEF(bytes.data(), bytes.size(), font, points.get(), &problem)) return;
  }
  reader.messages.push_back("the OpenType table 'GDEF' is damaged (" + problem +
                            "); its glyph classes, attachment points and ligature carets are "
                            "not read");
}

}  // namespace

int OTF_READER::Read(TTF_FILE* in, FONT* font, TTImportProgress progress, int cffArgument,
                     uint32 flags) {
  messages.clear();
  input = in;
  try {
    ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    messages.push_back(std::string("the font's table directory cannot be read (") +
                       TTErrorText(e.code) + ")");
    return -e.code - 1;
  } catch (...) {
    messages.push_back("the font's table directory cannot be read");
    return kOTFReadFailed;
  }
  if (!font) return kOTFReadFailed;

  // The TrueType import of a font with TrueType outlines stays until the
  // layout tables are read: GDEF numbers that font's TrueType points.
  std::unique_ptr<TT_IMPORT> trueType;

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
    trueType = std::make_unique<TT_IMPORT>(in);
    trueType->fontOffset = fontOffset;
    if (trueType->error) return 1;
    FONT* target = font;
    const int result = trueType->Build(&target, progress, flags & 0xFFFF);
    messages.insert(messages.end(), trueType->messages.begin(), trueType->messages.end());
    if (result != 0) return result;
    font->ttinfo.SortStems(font->glyphs);
  }

  // The layout tables, when the open was given layout data to fill and the
  // option asks for them.
  const bool readLayout = layout && (!g_options || g_options->TTIReadOT);
  if (readLayout && GetTable("GDEF")) ReadGDEF(*this, font, trueType.get(), flags & 0xFFFF);
  trueType.reset();

  // GPOS, GSUB and 'mort' are not read into the layout model yet: say so
  // rather than drop them silently. Nothing here parses them, so a damaged
  // one cannot break the open.
  for (const char* tag : {"GDEF", "GPOS", "GSUB", "mort"}) {
    const std::string t(tag);
    if (t == "GDEF" && readLayout) continue;
    const bool kept = t == "mort" && (flags & kTTIStoreTables);
    if (GetTable(tag) && !kept)
      messages.push_back("the OpenType layout table '" + t +
                         "' is not read; its features and classes are not kept");
  }
  return 0;
}
