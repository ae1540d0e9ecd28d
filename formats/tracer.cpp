/*
 * Binds a tracing function from a shared library, runs it and turns the nodes it reports into an
 * outline in font units. BindTracer comes first: until it has set the shared function pointer,
 * RunTracer returns 0. During a run the plug-in calls AppendTraced, which fills the caller's
 * vector; MapTracedOutline then works from that vector alone.
 */
#include "formats/tracer.h"

#include <dlfcn.h>
#include <sys/stat.h>


#include "model/contour.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

void* g_tracerModule = nullptr;
TraceFunction g_trace = nullptr;

// Gets the caller's vector back through `result`. Dropping unknown types and wrong point counts
// keeps the copy within the six values of `xy` and the type within MapTracedOutline's header
// table.
void AppendTraced(void* result, int type, const double* xy, int points) {
  const int wanted = type == kTracedCurve ? 3 : 1;
  if (type < kTracedMove || type > kTracedCurve || points != wanted) return;
  TRACEDNODE node;
  node.type = type;
  node.points = points;
  for (int j = 0; j < 2 * points; ++j) node.xy[j] = xy[j];
  static_cast<std::vector<TRACEDNODE>*>(result)->push_back(node);
}

}  // namespace

std::string TracerPath(const std::string& tracePath, const std::string& programFolder) {
  std::string folder;
  if (!tracePath.empty()) {
    // The setting names the tracing program: its folder is everything up to
    // the last separator.
    const auto slash = tracePath.rfind('/');
    // A bare name means the current directory: "tool" gives "./", while "/opt/bin/tool" gives
    // "/opt/bin/".
    folder = slash == std::string::npos ? std::string(".") : tracePath.substr(0, slash);
  } else {
    folder = programFolder;
  }
  if (folder.empty()) return std::string();
  if (folder.back() != '/') folder += '/';
  return folder + kTracerFile;
}

int BindTracer() {
  g_trace = nullptr;
  g_tracerModule = nullptr;
  const std::string setting = Profile::Instance().GetString("Options", "TracePath", "");
  std::string path = TracerPath(setting, ProgramFolder());
  struct stat st {};
  // Without a setting, the plug-in beside the program file (a build tree
  // keeps its data folders elsewhere).
  if (setting.empty() && (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
    path = TracerPath(setting, ProgramFileFolder());
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  g_tracerModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!g_tracerModule) return 0;
  g_trace = reinterpret_cast<TraceFunction>(dlsym(g_tracerModule, kTraceExport));
  return g_trace ? 1 : 0;
}

TraceFunction BoundTracer() { return g_trace; }

int RunTracer(TRACEREQUEST* request, std::vector<TRACEDNODE>* nodes) {
  if (!g_trace || !request || !request->image || !nodes) return 0;
  nodes->clear();
  request->result = nodes;
  request->addNode = AppendTraced;
  const int status = g_trace(request);
  request->result = nullptr;
  // A failed run may already have reported nodes; clearing them means the caller never sees part
  // of an outline.
  if (status != 0) nodes->clear();
  return status == 0 ? 1 : 0;
}

void MapTracedOutline(const std::vector<TRACEDNODE>& traced, CONTOUR* out, double sx, double sy,
                      int x0, int y0) {
  static const uint16 kHeaders[kTracedCurve + 1] = {nMOVE, nLINE, nCURVE};  // by type
  const int masters = out->masters;
  out->Clear();
  const int n = int(traced.size());
  int16 startX = 0, startY = 0;
  for (int i = 0; i < n; ++i) {
    const TRACEDNODE& src = traced[size_t(i)];
    alignas(2) uint8 buffer[kMaxNodeBytes] = {};
    auto* node = reinterpret_cast<NODE*>(buffer);
    node->header = kHeaders[src.type];
    // The tracer gives a curve as its two control points and its end; a
    // curve node holds its end first, then the control points.
    for (int j = 0; j < src.points; ++j) {
      const SPOINT mapped(int16(RoundInt(src.xy[2 * j] * sx) + x0), int16(RoundInt(src.xy[2 * j + 1] * sy) + y0));
      // For a curve j = 0, 1, 2 go to blocks 1, 2, 0, so block 0 holds the end point for every
      // node type, as the read below expects.
      const int at = src.points > 1 ? (j + 1) % src.points : j;
      for (int m = 0; m < masters; ++m) node->Point(at, m, masters) = mapped;
    }
    const SPOINT end = node->Point(0, 0, masters);
    if (src.type == kTracedMove) {
      startX = end.x;
      startY = end.y;
    }
    const bool closing = i + 1 == n || traced[size_t(i + 1)].type == kTracedMove;
    // Compared after rounding, so a last line that merely rounds to the start point is dropped
    // too. Closing curves stay, as do lines that touch the start in mid-contour.
    if (src.type == kTracedLine && closing && end.x == startX && end.y == startY) continue;
    out->AppendNodeRecord(node);
  }
  out->BuildNodeIndex();
}
