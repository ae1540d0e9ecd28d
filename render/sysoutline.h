// Outlines of characters of installed fonts.
//
// The text tool of the painting mode turns typed text into contours: the
// caller selects an installed font (found through fontconfig by a font
// description such as "DejaVu Sans:bold", or by its file) at the size in
// font units it wants, and fetches one character at a time at a pen
// position, advancing by the result. FreeType reads the font; the glyph is
// loaded unhinted at a pixel size equal to the asked size, so that one
// pixel is one unit of the result.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"

class SIMPLE_ITERATOR;

// One point of a fetched outline, in the order the font gives them.
struct SYSOUTLINE_POINT {
  int32 x = 0, y = 0;
  // Low byte 1 on-curve, 0 quadratic control point; high byte 1 the first
  // point of a contour (0x101).
  uint16 kind = 0;
};

// An installed font selected at one size: what the outline calls read.
class SYSTEM_FONT {
 public:
  SYSTEM_FONT();
  ~SYSTEM_FONT();
  SYSTEM_FONT(const SYSTEM_FONT&) = delete;
  SYSTEM_FONT& operator=(const SYSTEM_FONT&) = delete;

  // The installed font that fontconfig matches best to a description
  // (family, then ":" and properties, as fc-match takes them) at a size in
  // font units (1 to 65535). False when nothing can be opened.
  bool Select(const std::string& description, int size);
  // A font file (member faceIndex of a collection) at a size.
  bool Open(const std::string& path, int faceIndex, int size);
  // Sizes the open font by its cell (the Windows ascent plus descent of
  // its OS/2 table, else the ascender minus the descender) instead of its
  // em: a cell of `cell` units (1 to 65535), as a font asked for by a
  // positive character height is made. False when nothing is open.
  bool SetCellHeight(int cell);
  void Close();

  bool IsOpen() const { return face_ != nullptr; }
  const std::string& Path() const { return path_; }
  int FaceIndex() const { return faceIndex_; }
  int Size() const { return size_; }
  // The face (an FT_Face), for callers that ask more of it.
  void* Face() const { return face_; }

 private:
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  std::string path_;
  int faceIndex_ = 0;
  int size_ = 0;
};

// The outline of character `code` (a Unicode value) as point records, each
// contour from its start point (kind 0x101) in the font's own order, shifted
// by the pen position; cubic curves of CFF fonts come as quadratic splines.
// Coordinates are the floor of the unhinted outline. Returns the horizontal
// advance in whole units (0 when the font cannot give the glyph).
int FetchCharacterPoints(const SYSTEM_FONT& font, uint32 code, int penX, int penY,
                         std::vector<SYSOUTLINE_POINT>* points);

// Writes the outline of `code` into the sink and returns its advance: each
// contour is traced backwards, from its last point to its first (the
// opposite of the direction the font gives), on-curve points as lines and
// control points as quadratic off-curve nodes. A character without an
// outline (a space) writes nothing and still returns its advance.
int CharacterOutline(SIMPLE_ITERATOR* sink, const SYSTEM_FONT& font, uint32 code, int penX,
                     int penY);
