// The hint-replacement tool's preview font: the glyph being edited and the
// glyphs of the sample text written as a small Type 1 font (PFB and PFM) at
// one instance into a private temporary folder, and opened by FreeType,
// whose PostScript hinter follows the hint replacement.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class TEMPFOLDER;
class WEIGHTVECTOR;

// The subset of a preview: {count, 0, current, g1, ..., gn} with the
// distinct glyphs of the text (at most 32 used) in order of first
// appearance, and each text position's slot among them (the current glyph
// is slot 0).
struct T1_PREVIEW_GLYPHS {
  std::vector<int32> list;
  std::vector<int32> glyphs;  // per text position
  std::vector<int32> slots;   // per text position
};
T1_PREVIEW_GLYPHS BuildT1PreviewGlyphs(const FONT* font, int32 current, const std::vector<int32>& text);
// The character code of a slot in the preview font.
inline uint32 T1PreviewCode(int32 slot) { return uint32(63 + slot); }

// The weight vector of the instance with every axis value pulled into its
// design range.
void ClampInstance(const FONT* font, const WEIGHTVECTOR* in, WEIGHTVECTOR* out);

class T1_PREVIEW_FONT {
 public:
  T1_PREVIEW_FONT();
  ~T1_PREVIEW_FONT();
  T1_PREVIEW_FONT(const T1_PREVIEW_FONT&) = delete;
  T1_PREVIEW_FONT& operator=(const T1_PREVIEW_FONT&) = delete;

  // Writes the subset at the instance (flags of WriteSingleMasterFont) and
  // its metrics, named "KV3~T1" and the file's name, and opens the face;
  // the font's names, angle, style and character set are put back. False,
  // with no file left, on failure.
  bool Build(FONT* font, const WEIGHTVECTOR* weights, const std::vector<int32>& list, uint16 flags);
  void Remove();
  bool Installed() const { return face_ != nullptr; }
  FT_Face Face() const { return face_; }
  const std::string& FontName() const { return name_; }
  const std::string& FontFile() const { return pfb_; }
  const std::string& MetricsFile() const { return pfm_; }

 private:
  std::unique_ptr<TEMPFOLDER> folder_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string name_, pfb_, pfm_;
};
