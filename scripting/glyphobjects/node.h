// The scripting type Node: one node of a glyph's outline, designated by its
// index in the glyph (a bound Node, which finds the glyph and the node again
// on every access and refuses once either is gone), or a node of its own
// with room for every type in sixteen masters (an orphan).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "model/contour.h"
#include "scripting/host/wrapperbase.h"

// An orphan's record: the header and three points of sixteen masters.
struct NODE_RECORD {
  alignas(4) uint8_t bytes[kMaxNodeBytes];
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

struct KV_Node {
  KV_WRAPPER base;    // holder: the Glyph of a bound node (counted); owned: an orphan's record
  int32_t nodeIndex;  // a bound node's index in its glyph
};

bool SetupNodeType();
PyTypeObject* NodeType();
bool IsNode(PyObject* object);

// A new bound Node of node `index` of the Glyph wrapper (counted).
PyObject* NewBoundNode(PyObject* glyph, int32_t index);
// The record a Node presents now and its master count (the glyph's, or 16
// for an orphan); null with RuntimeError set when its glyph or node is gone.
NODE* NodeOf(PyObject* node, int* masters);
