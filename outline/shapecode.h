// Find and replace by shape: a text code of an outline's shape that does not
// depend on its position (so a shape search is a substring search), the
// conversions between positions in a code and node indices, the first
// selected run as an outline of its own, and the replacement of a selected
// run by another outline.
#pragma once

#include <memory>

class CONTOUR;

// Per node a letter ("m", "l", "c", "o") and per point (a curve: its two
// controls, then its end) and master "dx,dy!", the offset from the previous
// point of that master, quantised by step q (the half step is added before
// the truncating division, so that patterns and glyphs quantise alike).
// Null for no outline or q < 1.
std::unique_ptr<char[]> ShapeCode(const CONTOUR* outline, int q);
// Letters are the only bytes above 96 in a code, so the letters before a
// position count the nodes before it: -1 when pos is negative or not inside
// the code.
int ShapeCodeNodeCount(const char* code, int pos);
// The first position with exactly n letters before it (0 for n = 0, else
// just after the n-th letter); -1 when n is negative or no position inside
// the code has n letters before it.
int ShapeCodePosition(const char* code, int n);
// The first selected run of at least two nodes as a new outline (a move node
// at the run's first node, then the run's other nodes); null when there is
// no such run.
std::unique_ptr<CONTOUR> SelectionToContour(const CONTOUR* outline);
// The first selected run gives way to the replacement's nodes after its
// first one, moved so the replacement starts on the run's first node, and
// selected; 1 when done, 0 for no nodes, no selection, or a replacement of
// fewer than two nodes or of another master count. A glyph's node
// references follow.
int ReplaceSelection(CONTOUR* outline, const CONTOUR* replacement);
