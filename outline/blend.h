// Blending two independently drawn outlines: their contours are paired,
// each pair is matched along its length (outline/pathfinder.h) and cut at
// every place where either side has a node, so that both share one node
// structure and can be interpolated.
#pragma once

#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/exarray.h"

// Makes b compatible with a and blends them. b is always rewritten when the
// contours pair (*matched = 1): its contours come in a's order, each starts
// at the node matched to a's start, every master holds the union of both
// node structures (lines and cubic curves only), and master masterB holds
// a's geometry. With ratioX of 0 or more the result is a new one-master
// outline, a blended with b (0 gives a's shape, 1 b's, per axis); with a
// negative ratioX it is null. Without pairing b is unchanged and the result
// is an empty outline (ratioX of 0 or more) or null.
std::unique_ptr<CONTOUR> BlendOutlines(int* matched, const CONTOUR* a, CONTOUR* b, int masterA,
                                       int masterB, double ratioX, double ratioY);
std::unique_ptr<CONTOUR> BlendOutlines(int* matched, const CONTOUR* a, CONTOUR* b, int masterA,
                                       int masterB, double ratio);

// Splits a and b into one outline per contour (all masters) into la and lb
// and reorders lb to pair with la: 1 when both have the same number of
// contours, at least one, else 0. The outlines are appended to the lists,
// which own them.
using CONTOUR_LIST = std::vector<std::unique_ptr<CONTOUR>>;
int MatchContours(CONTOUR_LIST* la, CONTOUR_LIST* lb, const CONTOUR* a, const CONTOUR* b,
                  int masterA, int masterB);

// One pair of closed contours: b receives its compatible form, and the
// result is the blend (ratioX of 0 or more) or null. Null with b unchanged
// when either contour is missing, empty or without length, or too large to
// match.
std::unique_ptr<CONTOUR> BlendContour(const CONTOUR* a, CONTOUR* b, int masterA, int masterB,
                                      double ratioX, double ratioY);
