// The template pictures: 24 x 24 one-bit pictures of characters by Unicode
// value, shown in empty cells of the font window and given to new glyphs as
// background. They come from a data file of 74-byte records with no header:
// the Unicode value (16-bit little-endian) and 72 bytes of picture, 24 rows of
// 3 bytes, most significant bit first, a set bit is paper.
//
// Work is bounded by the file: records are read in one pass, and at most one
// picture is kept per Unicode value (a later record of a value replaces the
// earlier one), so memory never exceeds 65,536 pictures whatever the length.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPH;

constexpr int kTemplatePictureSize = 24;
constexpr int kTemplatePictureBytes = 72;
constexpr int kTemplateRecordBytes = 74;

// Loads the file named by the profile value "Options"/"TemplateFileName"
// (default "template.dat") from the "data" folder, the user's data folder
// first. False when there is no such file; the pictures are then empty.
bool LoadTemplatePictures();
// Loads one file; a trailing part of a record is ignored.
bool LoadTemplatePictures(const std::string& path);
// Forgets every picture.
void ClearTemplatePictures();

// The picture of a Unicode value, null when there is none.
const uint8* TemplatePicture(uint32 unicode);
// The number of pictures held.
int32 TemplatePictureCount();

// A glyph's 24 x 24 one-bit picture scaled to the font's em (rows padded to
// 16 bits, set bits paper); empty when it cannot be made. The window layer
// supplies the glyph painter's monochrome rendering.
using TemplateRenderer = std::function<std::vector<uint8>(const FONT*, const GLYPH*)>;
// Writes the pictures of the font's glyphs, one record per Unicode value of
// each glyph in glyph order, to "template.dat" in the user's "data" folder
// (whatever "TemplateFileName" says), or to path when one is given. False
// when the file could not be written; the old file then stays.
bool SaveTemplatePictures(const FONT* font, const TemplateRenderer& render,
                          const std::string& path = std::string());
