// STRIKE_MAKER: bitmap strikes ('NFNT' resources) of a font being written
// for the Mac. The font is written as a temporary Type 1 font (with its PFM)
// under a made-up face name, opened with FreeType, and every character code
// 0-255 is rendered monochrome at the wanted pixel size; the ink of each
// glyph is measured, the glyphs are packed side by side into one strike and
// an 'NFNT' is built from it.
//
// A single-master font maps its codes through its own encoding, a
// multiple-master font through the Windows 1252 codes, at the instance its
// design coordinates choose. One strike is made at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Whether the temporary fonts can be opened at all; the converter's start-up
// sets it (strikes are made only when it is true).
extern bool g_atmPresent;

class STRIKE_MAKER {
 public:
  STRIKE_MAKER();
  // Removes the temporary font and its files.
  virtual ~STRIKE_MAKER();
  STRIKE_MAKER(const STRIKE_MAKER&) = delete;
  STRIKE_MAKER& operator=(const STRIKE_MAKER&) = delete;

  // A placeholder file "~kv..." in the private temporary folder, the three
  // paths beside it (".pfb", ".pfm", ".mmm") and the face name "Plm%d" or
  // "Plm%dMM" with the next number of the run.
  void MakeTempNames(bool multipleMaster);
  // 1 when the temporary font was opened, else 0 (its files then deleted).
  // The placeholder file is deleted in every case.
  int InstallTempFont();
  void RemoveTempFont();
  // The font of one strike; suffix names the instance of a multiple-master
  // font, whose design coordinates (one per axis, null: the font's default)
  // select it.
  void SetSize(int pixelSize, const char* suffix, const double* design = nullptr,
               int designCount = 0);
  // presence: 256 values, non-zero where the font has a glyph for the code.
  void MeasureGlyphs(const int16* presence);
  // Results of BuildNFNT: built, no memory for it, or no glyph has ink at
  // this size (no 'NFNT').
  enum : int { kNfntBuilt = 0, kNfntNoMemory = 1, kNfntNoInk = 2 };
  int BuildNFNT();
  // The built 'NFNT'; the next BuildNFNT makes a new one.
  std::vector<uint8> TakeNFNT() { return std::move(nfnt_); }
  const std::vector<uint8>& NFNT() const { return nfnt_; }

  const std::string& PfbPath() const { return pfbPath_; }
  const std::string& PfmPath() const { return pfmPath_; }
  const std::string& MmmPath() const { return mmmPath_; }
  const std::string& FaceName() const { return faceName_; }
  const std::string& PlaceholderPath() const { return placeholder_; }
  bool Installed() const { return installed_; }

  // The measured glyph of a code (256: the missing glyph when every code
  // has one), relative to its origin; for tests and callers' checks.
  struct GLYPH_BOX {
    int16 left = 256, right = -1, top = 256, bottom = -1, advance = 0;
    bool blank = true, missing = false;
  };
  const GLYPH_BOX& Box(int code) const { return boxes_[size_t(code)]; }

 private:
  struct RENDERED {
    int x0 = 0, y0 = 0, width = 0, height = 0;  // ink box in the picture
    std::vector<uint8> bits;                    // one byte per pixel
  };
  bool Render(int code, bool notdef, RENDERED* out, GLYPH_BOX* box);

  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  bool multipleMaster_ = false;
  bool installed_ = false;
  std::string faceName_, installedName_;
  std::string pfbPath_, pfmPath_, mmmPath_, placeholder_;
  int pixelSize_ = 0;
  int ascent_ = 0;
  int picture_ = 256;  // measuring picture, picture_ x picture_ pixels
  std::vector<GLYPH_BOX> boxes_ = std::vector<GLYPH_BOX>(257);
  std::vector<RENDERED> rendered_ = std::vector<RENDERED>(257);
  GLYPH_BOX bounds_;
  int missingCode_ = -1;  // 256: the font's .notdef
  std::vector<uint8> nfnt_;
};
