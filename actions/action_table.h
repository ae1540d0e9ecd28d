// Helpers shared by the action implementations.
#pragma once

#include <initializer_list>
#include <string>

#include "actions/action.h"

// Type id, category, names and page of the type.
void InitActionInfo(ACTION_BASE* a, int type);
// "%d %d ..." of the values.
std::string FormatParamInts(std::initializer_list<int32> values);
// Degrees read as single precision into radians.
inline double DegreesToRadians(double singleDegrees) { return singleDegrees * 0.017453292519943295; }
inline double RadiansToDegrees(double r) { return r * 57.29577951308232; }
// The degree sign of the model's cp1252 text.
inline constexpr char kDegreeSign[] = "\xB0";
