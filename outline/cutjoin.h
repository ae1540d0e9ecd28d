// Contour cutting and joining: the glyph operations are GLYPH members
// (model/glyph.h, defined in outline/cutjoin.cpp).
#pragma once

// Limits of joining all contour ends at once.
constexpr int kJoinAllMaxNodes = 1000;
constexpr int kJoinAllMaxEnds = 100;
