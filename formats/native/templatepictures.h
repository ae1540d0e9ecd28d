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

#include <string>

#include "model/base.h"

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
