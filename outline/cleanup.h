// Outline clean-up operations and the direction queries: CONTOUR and GLYPH
// members (model/contour.h, model/glyph.h) defined in outline/cleanup.cpp.
#pragma once
