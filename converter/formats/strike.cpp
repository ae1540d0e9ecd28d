/*
 * Renders the codes of a temporary Type 1 font through FreeType, measures their ink and packs it
 * into an 'NFNT'. The calls build on each other: MakeTempNames sets the paths, the caller writes
 * the font there, InstallTempFont opens it, SetSize picks size, charmap and measuring picture,
 * MeasureGlyphs fills boxes_, rendered_, bounds_ and missingCode_, and BuildNFNT works from those
 * four. Without an open face nothing is rendered, the bounds stay blank and BuildNFNT answers
 * kNfntNoInk.
 */
#include "converter/formats/strike.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "converter/formats/tempfiles.h"
#include "formats/truetype/ttf_name.h"

bool g_atmPresent = false;

namespace {

int g_faceCounter = 0;

bool Exists(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0;
}

// Stores v big-endian at byte offset at; the cast keeps the low 16 bits, so -3 is stored as FF FD.
void Put16(std::vector<uint8>* d, size_t at, int v) {
  (*d)[at] = uint8(uint16(v) >> 8);
  (*d)[at + 1] = uint8(v);
}

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

}  // namespace

STRIKE_MAKER::STRIKE_MAKER() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

STRIKE_MAKER::~STRIKE_MAKER() {
  RemoveTempFont();
  // The face has to go before the library, because FT_Done_FreeType also destroys the faces still
  // open in it.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  if (!placeholder_.empty()) unlink(placeholder_.c_str());
}

void STRIKE_MAKER::MakeTempNames(bool multipleMaster) {
  if (!placeholder_.empty()) unlink(placeholder_.c_str());
  placeholder_ = MakeTempFile("~kv");
  pfbPath_.clear();
  pfmPath_.clear();
  mmmPath_.clear();
  multipleMaster_ = multipleMaster;
  char name[32];
  std::snprintf(name, sizeof name, multipleMaster ? "Plm%dMM" : "Plm%d", g_faceCounter++);
  faceName_ = name;
  if (placeholder_.empty()) return;  // no temporary folder: nothing can be installed
  std::string base = placeholder_;
  size_t slash = base.rfind('/'), dot = base.rfind('.');
  // The extension is cut only when the dot lies in the file name: "/tmp/a.b/~kv1" keeps its whole
  // path.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  pfbPath_ = base + ".pfb";
  pfmPath_ = base + ".pfm";
  mmmPath_ = base + ".mmm";
}

int STRIKE_MAKER::InstallTempFont() {
  RemoveTempFont();
  if (!g_atmPresent) return 0;
  installedName_ = faceName_;
  int result = -1;
  FT_Face face = nullptr;
  if (library_ && Exists(pfbPath_) &&
      FT_New_Face(static_cast<FT_Library>(library_), pfbPath_.c_str(), 0, &face) == 0) {
    // The result is ignored: a PFM that does not attach leaves the font usable without it.
    if (Exists(pfmPath_)) FT_Attach_File(face, pfmPath_.c_str());
    face_ = face;
    result = 0;
  }
  if (result != 0 && Exists(pfbPath_)) {
    unlink(pfbPath_.c_str());
    unlink(pfmPath_.c_str());
    if (multipleMaster_) unlink(mmmPath_.c_str());
  }
  if (!placeholder_.empty()) unlink(placeholder_.c_str());
  installed_ = result == 0;
  return installed_ ? 1 : 0;
}

// Deletes by the current paths, so an installed font has to be removed before MakeTempNames
// assigns new ones.
void STRIKE_MAKER::RemoveTempFont() {
  if (installed_ && g_atmPresent && Exists(pfbPath_)) {
    if (face_) FT_Done_Face(Face(face_));
    face_ = nullptr;
    unlink(pfbPath_.c_str());
    unlink(pfmPath_.c_str());
    if (multipleMaster_) unlink(mmmPath_.c_str());
  }
  installed_ = false;
}

void STRIKE_MAKER::SetSize(int pixelSize, const char* /*suffix*/, const double* design,
                           int designCount) {
  pixelSize_ = pixelSize;
  ascent_ = 0;
  picture_ = 256;
  FT_Face face = Face(face_);
  // With no face or no positive size, the ascent stays 0 and the picture 256.
  if (!face || pixelSize <= 0) return;
  if (multipleMaster_ && design && designCount > 0) {
    FT_Fixed coords[4];
    int n = std::min(designCount, 4);
    // FreeType takes design coordinates in 16.16 fixed point: 400.5 becomes 26247168. Axes beyond
    // the fourth are ignored.
    for (int i = 0; i < n; ++i) coords[i] = FT_Fixed(std::lround(design[i] * 65536.0));
    FT_Set_Var_Design_Coordinates(face, FT_UInt(n), coords);
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  if (multipleMaster_) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  } else {
    // The first of these charmaps that the font has is used, its custom encoding before the
    // standard ones.
    const FT_Encoding order[] = {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                                 FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1};
    for (FT_Encoding e : order)
      if (FT_Select_Charmap(face, e) == 0) break;
  }
  // Metrics are in 1/64 pixel and are rounded up here: 705 gives 12.
  ascent_ = int((face->size->metrics.ascender + 63) >> 6);
  // The picture grows in steps of two until the font's box fits around the
  // origin at a quarter of its width and the baseline at three quarters.
  double scale = double(pixelSize) / (face->units_per_EM ? face->units_per_EM : 1000);
  // With a picture of 256 there must be less than 63 pixels left of the origin and less than 191
  // right of it. An xMin of -100 in a 1000-unit font at 700 pixels needs 70, so the picture
  // becomes 512. Growth ends at 4096; Render leaves out ink beyond the picture.
  auto fits = [&](int p) {
    return -face->bbox.xMin * scale < p / 4 - 1 && face->bbox.xMax * scale < 3 * p / 4 - 1 &&
           face->bbox.yMax * scale < 3 * p / 4 - 1 && -face->bbox.yMin * scale < p / 4 - 1 &&
           face->max_advance_width * scale < 3 * p / 4 - 1;
  };
  while (!fits(picture_) && picture_ < 4096) picture_ *= 2;
}

// False means no face or a glyph that did not load. A glyph without ink, or one that fails to
// render, still answers true: its box stays blank but carries the advance, which is how a space
// gets its width.
bool STRIKE_MAKER::Render(int code, bool notdef, RENDERED* out, GLYPH_BOX* box) {
  *box = GLYPH_BOX();
  *out = RENDERED();
  FT_Face face = Face(face_);
  if (!face) return false;
  FT_UInt index = 0;
  if (!notdef) {
    FT_ULong charCode = FT_ULong(code);
    if (multipleMaster_) {
      // SetSize selected the Unicode charmap for a multiple-master font, so the code byte is first
      // converted to a wide character; if the conversion is empty, the code itself is looked up.
      std::u16string wide = NameTextToWide(std::string(1, char(code)), false);
      charCode = wide.empty() ? FT_ULong(code) : FT_ULong(wide[0]);
    }
    // An unmapped code gives index 0, so the font's .notdef is drawn for it. MeasureGlyphs relies
    // on this for its missing glyph.
    index = FT_Get_Char_Index(face, charCode);
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return false;
  // Rounds from 1/64 pixel to the nearest pixel: 480 (7.5) gives 8.
  box->advance = int16((face->glyph->advance.x + 32) >> 6);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return true;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int origin = picture_ / 4, baseline = 3 * picture_ / 4;
  const int px = origin + face->glyph->bitmap_left;
  const int py = baseline - face->glyph->bitmap_top;
  int minX = picture_, maxX = -1, minY = picture_, maxY = -1;
  for (int r = 0; r < int(bm.rows); ++r)
    for (int c = 0; c < int(bm.width); ++c) {
      // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1. Rows are pitch
      // bytes apart, which can be more than the width needs.
      const uint8* row = bm.buffer + r * bm.pitch;
      if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
      int x = px + c, y = py + r;
      if (x < 0 || y < 0 || x >= picture_ || y >= picture_) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  if (maxX < 0) return true;
  out->x0 = minX;
  out->y0 = minY;
  out->width = maxX - minX + 1;
  out->height = maxY - minY + 1;
  out->bits.assign(size_t(out->width * out->height), 0);
  for (int r = 0; r < int(bm.rows); ++r)
    for (int c = 0; c < int(bm.width); ++c) {
      const uint8* row = bm.buffer + r * bm.pitch;
      if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
      int x = px + c - minX, y = py + r - minY;
      // Pixels the first pass rejected as outside the picture also fall outside the ink box, and
      // are dropped here.
      if (x < 0 || y < 0 || x >= out->width || y >= out->height) continue;
      out->bits[size_t(y * out->width + x)] = 1;
    }
  box->blank = false;
  // Right is one past the last ink column, and bottom one below the last ink row, so the
  // differences are the ink's width and height. In a 256 picture (origin 64, baseline 192), ink in
  // columns 66-70 and rows 180-191 gives left 2, right 7, top 12, bottom 0: 5 by 12 pixels.
  box->left = int16(minX - origin);
  box->right = int16(maxX + 1 - origin);
  box->top = int16(baseline - minY);
  box->bottom = int16(baseline - 1 - maxY);
  return true;
}

void STRIKE_MAKER::MeasureGlyphs(const int16* presence) {
  bounds_ = GLYPH_BOX();
  missingCode_ = -1;
  for (int code = 0; code < 257; ++code) {
    boxes_[size_t(code)] = GLYPH_BOX();
    rendered_[size_t(code)] = RENDERED();
  }
  // The first box with ink is taken whole, since the start values of a blank box are not real
  // edges; later ones only widen the bounds.
  auto add = [this](int code) {
    const GLYPH_BOX& b = boxes_[size_t(code)];
    if (b.blank) return;
    if (bounds_.blank) {
      bounds_ = b;
      return;
    }
    bounds_.left = std::min(bounds_.left, b.left);
    bounds_.right = std::max(bounds_.right, b.right);
    bounds_.top = std::max(bounds_.top, b.top);
    bounds_.bottom = std::min(bounds_.bottom, b.bottom);
  };
  for (int code = 0; code < 256; ++code) {
    bool has = presence[code] != 0;
    boxes_[size_t(code)].missing = !has;
    // Only the first code without a glyph is rendered, and stands for all missing ones; the others
    // keep a blank box.
    if (!has && missingCode_ >= 0) continue;
    if (!has) missingCode_ = code;
    bool missing = !has;
    Render(code, false, &rendered_[size_t(code)], &boxes_[size_t(code)]);
    // Render resets the whole box, so the flag has to be set again.
    boxes_[size_t(code)].missing = missing;
    add(code);
  }
  if (missingCode_ < 0) {
    // Every code has a glyph: the font's .notdef serves as the missing glyph.
    missingCode_ = 256;
    Render(0, true, &rendered_[256], &boxes_[256]);
    add(256);
  }
}

int STRIKE_MAKER::BuildNFNT() {
  if (bounds_.blank || missingCode_ < 0) return kNfntNoInk;
  // The missing glyph counts although its own box is flagged missing; the other missing codes do
  // not.
  auto counted = [this](int code) { return code == missingCode_ || (code < 256 && !boxes_[size_t(code)].missing); };
  int widMax = 0, firstAdvance = -1;
  bool mono = true;
  int inkWidth = 0;
  for (int code = 0; code < 257; ++code) {
    if (!counted(code)) continue;
    const GLYPH_BOX& b = boxes_[size_t(code)];
    if (firstAdvance < 0) firstAdvance = b.advance;
    else if (b.advance != firstAdvance) mono = false;
    widMax = std::max<int>(widMax, b.advance);
    if (!b.blank) inkWidth += b.right - b.left;
  }
  const int top = bounds_.top, bottom = bounds_.bottom;
  const int height = top - bottom;
  // Rows are padded to whole 16-bit words: 100 ink columns take 7 words.
  const int rowWords = (inkWidth + 15) / 16;
  const uint32 imageWords = uint32(rowWords) * uint32(height);
  // The distance in words from the field at byte 16 to the offset/width table: 5 words of header,
  // the image, and 258 words of location table.
  const uint32 loc = imageWords + 263;
  const int kernMax = bounds_.left <= 0 ? bounds_.left : 0;
  std::vector<uint8> d;
  try {
    // 1058 is the 26-byte header plus two tables of 258 words each.
    d.assign(1058 + 2 * size_t(imageWords), 0);
  } catch (const std::bad_alloc&) {
    return kNfntNoMemory;
  }
  Put16(&d, 0, mono ? 0xB000 : 0x9000);
  Put16(&d, 2, 0);
  Put16(&d, 4, 255);
  Put16(&d, 6, widMax);
  Put16(&d, 8, kernMax);
  // When the distance does not fit 16 bits, its high word takes the place of the descent here:
  // 70263 is stored as 1 at byte 10 and 0x1277 at byte 16.
  Put16(&d, 10, (loc >> 16) != 0 ? int(loc >> 16) : bottom);
  Put16(&d, 12, bounds_.right - bounds_.left);
  Put16(&d, 14, height);
  Put16(&d, 16, int(loc & 0xFFFF));
  Put16(&d, 18, top);
  Put16(&d, 20, -bottom);
  Put16(&d, 22, 0);
  Put16(&d, 24, rowWords);

  // The images side by side: the codes with ink in order, then the missing glyph.
  const size_t rowBytes = size_t(rowWords) * 2;
  auto draw = [&](int code, int x) {
    const RENDERED& r = rendered_[size_t(code)];
    const GLYPH_BOX& b = boxes_[size_t(code)];
    for (int y = 0; y < r.height; ++y) {
      // Glyphs are aligned on the common top: with bounds up to 12, a glyph reaching 8 starts in
      // row 4.
      int row = (top - b.top) + y;
      for (int c = 0; c < r.width; ++c) {
        if (!r.bits[size_t(y * r.width + c)]) continue;
        int col = x + c;
        if (row < 0 || row >= height || col < 0 || col >= inkWidth) continue;
        d[26 + size_t(row) * rowBytes + size_t(col >> 3)] |= uint8(0x80 >> (col & 7));
      }
    }
  };
  int x = 0;
  for (int code = 0; code < 256; ++code) {
    const GLYPH_BOX& b = boxes_[size_t(code)];
    if (b.missing || b.blank) continue;
    draw(code, x);
    x += b.right - b.left;
  }
  const GLYPH_BOX& miss = boxes_[size_t(missingCode_)];
  if (!miss.blank) draw(missingCode_, x);

  size_t locAt = 26 + 2 * size_t(imageWords);
  size_t owAt = locAt + 2 * 258;
  int offset = 0;
  // Each location is written before the code's own width is added, so a glyph's columns run from
  // its entry to the next one; codes without ink get two equal entries. The order must match the
  // drawing loop above.
  for (int code = 0; code < 256; ++code) {
    const GLYPH_BOX& b = boxes_[size_t(code)];
    Put16(&d, locAt + 2 * size_t(code), offset);
    if (!b.missing && !b.blank) offset += b.right - b.left;
    // High byte: left edge relative to kernMax; low byte: advance. Left 1, kernMax -2 and advance
    // 9 give 0x0309, while 0xFFFF marks a missing code.
    Put16(&d, owAt + 2 * size_t(code),
          b.missing ? 0xFFFF : ((b.left - kernMax) & 0xFF) << 8 | (b.advance & 0xFF));
  }
  // Entries 256 and 257 enclose the missing glyph, drawn last.
  Put16(&d, locAt + 2 * 256, offset);
  if (!miss.blank && miss.right - miss.left > 0) offset += miss.right - miss.left;
  Put16(&d, locAt + 2 * 257, offset);
  Put16(&d, owAt + 2 * 256, ((miss.left - kernMax) & 0xFF) << 8 | (miss.advance & 0xFF));
  Put16(&d, owAt + 2 * 257, 0xFFFF);
  nfnt_ = std::move(d);
  return 0;
}
