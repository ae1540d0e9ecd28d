/*
 * Holds one FreeType library handle; a failed start leaves it null, so a later InitGrayRaster
 * tries again.
 */
#include "render/grayraster.h"

namespace {
FT_Library g_library = nullptr;
}

void InitGrayRaster() {
  if (g_library) return;
  if (FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
}

void DoneGrayRaster() {
  if (!g_library) return;
  FT_Done_FreeType(g_library);
  g_library = nullptr;
}

FT_Library GrayRasterLibrary() { return g_library; }
