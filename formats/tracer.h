// The tracing plug-in: a shared library of ours over libpotrace that turns
// a 1-bit picture into an outline. The program binds it once at start-up;
// Trace Background and the scripting trace call use it through RunTracer.
#pragma once

#include <string>
#include <vector>

#include "model/base.h"

class CONTOUR;
class IMAGE;

// The record "Trace" takes. The plug-in reads the picture (a clear bit is
// ink) and the parameters and reports each traced node through addNode, in
// pixel coordinates with y growing upwards from the picture's bottom edge.
// Node types: a move, a line, a curve (three points: two controls, end).
enum : int {
  kTracedMove = 0,
  kTracedLine = 1,
  kTracedCurve = 2,
};
// What the tracer may draw (TRACEREQUEST::curveMode).
enum : int32 {
  kTraceLines = 1,
  kTraceLinesAndCurves = 3,
};
struct TRACEREQUEST {
  const IMAGE* image = nullptr;
  int32 curveMode = kTraceLines;
  int32 extremePoints = 0;
  int32 tolerance = 0;
  int32 straightenAngle = 0;
  float curveFit = 1.0f;
  double scale = 1.0;
  void* result = nullptr;  // handed back to addNode
  void (*addNode)(void* result, int type, const double* xy, int points) = nullptr;
};

// The export's type and name.
using TraceFunction = int (*)(TRACEREQUEST* request);
constexpr const char* kTraceExport = "Trace";
// The plug-in's file name, looked for beside the program (or beside the
// program the "TracePath" setting names).
constexpr const char* kTracerFile = "korvanetrace.so";

// Looks for the plug-in and binds "Trace"; 1 when bound. Sets nothing
// else: the caller stores the result as the options' tracer flag.
int BindTracer();
// The file BindTracer loads for a "TracePath" value and the program's
// folder: beside the named program, else beside this one.
std::string TracerPath(const std::string& tracePath, const std::string& programFolder);
// The bound entry point, null when none.
TraceFunction BoundTracer();
// One traced node in pixel coordinates (type as for addNode).
struct TRACEDNODE {
  int type = 0;
  int points = 0;
  double xy[6] = {};
};
// Runs the bound tracer; 1 and the traced nodes when it succeeded, 0 when
// nothing is bound or it failed.
int RunTracer(TRACEREQUEST* request, std::vector<TRACEDNODE>* nodes);
// Maps traced nodes to font units into `out` (any master count): each
// point (px, py) becomes (round(px * sx) + x0, round(py * sy) + y0) in
// master 0, copied to every master; a line that closes a contour exactly at
// its start is dropped.
void MapTracedOutline(const std::vector<TRACEDNODE>& traced, CONTOUR* out, double sx, double sy,
                      int x0, int y0);
