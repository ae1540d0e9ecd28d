// Runs a one-master outline operation on every master of an outline and
// joins the results into one outline of all masters, so that each master
// keeps its own design.
#pragma once

#include <functional>
#include <memory>

#include "model/contour.h"

// op(m) returns a new one-master outline (or null on failure) for master m.
// The joined outline when every result has the same nodes and node types
// (headers from master 0's result); null otherwise, with *differs set when
// the results differ in structure (rather than an operation failing).
std::unique_ptr<CONTOUR> RunOnEveryMaster(const CONTOUR* outline,
                                          const std::function<std::unique_ptr<CONTOUR>(int)>& op,
                                          bool* differs);
