// A font made ready for generation (the flags: FONT::kPrepare...).
#pragma once

#include "model/font.h"

void PrepareForGeneration(FONT* font, int flags, FONT::GENERATIONPLACES* places = nullptr);
