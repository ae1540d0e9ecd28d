// The raster pool: one FreeType library object that renders glyph outlines
// for the whole program, one rendering at a time on the interface thread.
// The main frame makes it at start-up and frees it at shut-down.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

void InitGrayRaster();
void DoneGrayRaster();
// The pool's library; null before InitGrayRaster or after DoneGrayRaster.
FT_Library GrayRasterLibrary();
