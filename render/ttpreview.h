// The hinting tool's preview font: a small TrueType font generated from the
// current font with the glyph being hinted (read back as character code 63)
// and the glyphs of the sample text, written into a private temporary
// folder and opened as a FreeType face. The face gives the grid-fitted
// outline and the raster of the glyph at a size, through FreeType's classic
// (v35) interpreter and its monochrome rasteriser, the way a TrueType
// rasteriser shows the generated font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"

class FONT;

// Loads a TrueType glyph through FreeType's classic (v35) interpreter with
// the load flags; the library's interpreter mode comes back afterwards, as
// the library may be shared.
FT_Error LoadClassicGlyph(FT_Face face, FT_UInt index, FT_Int32 flags);
class IMAGE;
class TEMPFOLDER;
class TTH_INTERPRETER;

// The glyphs of a preview font: the export's list (a count, then glyph 0,
// the current glyph and each further glyph once) and, per sample-text
// position, the character code that shows its glyph in the font.
struct TT_PREVIEW_GLYPHS {
  std::vector<int32> list;
  std::vector<uint32> codes;
};

// The code of the first listed glyph after glyph 0 (the current glyph); the
// glyph at list position k (k >= 1, after the count) has code 62 + k.
constexpr uint32 kPreviewGlyphCode = 63;

// The list for the current glyph and the glyphs of the sample text (at most
// 32 are used): the current glyph's components first, then each text glyph
// and its components, each once. A text glyph outside the font keeps its
// place in the text (code 62: .notdef) and adds nothing.
TT_PREVIEW_GLYPHS BuildPreviewGlyphs(const FONT* font, int32 current, const std::vector<int32>& text);

class TT_PREVIEW_FONT {
 public:
  TT_PREVIEW_FONT();
  ~TT_PREVIEW_FONT();
  TT_PREVIEW_FONT(const TT_PREVIEW_FONT&) = delete;
  TT_PREVIEW_FONT& operator=(const TT_PREVIEW_FONT&) = delete;

  // Writes the font (TT_EXPORT with the flags and the list) and opens its
  // face; any font of before is removed first. False, with no file left,
  // when the export or the face failed.
  bool Build(FONT* font, const std::vector<int32>& list, uint32 flags);
  // Closes the face and deletes the file.
  void Remove();
  bool Installed() const { return face_ != nullptr; }
  FT_Face Face() const { return face_; }
  // "KV3~TT" and the file's name without folder and extension.
  const std::string& FaceName() const { return faceName_; }
  // The font file while installed; empty otherwise.
  const std::string& Path() const { return path_; }

  // The glyph of code 63 at ppem, hinted by the classic interpreter: its
  // outline replaces the interpreter's current points (contour starts, on-
  // and off-curve points, then the origin and the advance point), image and
  // box take its monochrome raster (rows bottom-up, ink as clear bits, box in
  // 26.6 pixels) and pair its left edge and advance in whole pixels. False,
  // nothing changed, without a face or a loadable glyph.
  bool Rasterise(TTH_INTERPRETER* interpreter, int ppem, IMAGE* image, IRECT* box, int16 pair[2]);

 private:
  FT_Library Library();
  std::unique_ptr<TEMPFOLDER> folder_;
  FT_Library own_ = nullptr;
  FT_Face face_ = nullptr;
  std::string path_;
  std::string faceName_;
};
