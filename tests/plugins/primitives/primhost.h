// The editor's side of the shape-primitive contract, as its primitive tool
// makes the calls: the built plug-in loaded with dlopen as the registry
// does, and the sequences of placing, painting, dragging, editing and
// applying a primitive. The painting goes through the editor's PRIM_DC over
// a CANVAS.
#pragma once

#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>

#include "model/contour.h"
#include "model/glyph.h"
#include "plugins/primitives/primbase.h"
#include "ui/paint/primdc.h"

namespace primhost {

// The built plug-in, loaded for the life of the object (PRIM_Free and the
// unload on destruction).
class Library {
 public:
  explicit Library(const std::string& path = KORVANE_VORLATT) {
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) return;
    build = reinterpret_cast<PRIM_BUILDTABLE>(dlsym(module_, PRIM_BUILDTABLE_NAME));
    get = reinterpret_cast<PRIM_GETPRIMITIVE>(dlsym(module_, PRIM_GETPRIMITIVE_NAME));
    free = reinterpret_cast<PRIM_FREE>(dlsym(module_, PRIM_FREE_NAME));
  }
  ~Library() {
    if (free && built_) free();
    if (module_) dlclose(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Loaded() const { return module_ && build && get && free; }
  int Build() {
    built_ = true;
    return build();
  }
  PRIM_BASE* Grid() { return get(0); }
  PRIM_BASE* Arc() { return get(1); }
  void Free() {
    free();
    built_ = false;
  }

  PRIM_BUILDTABLE build = nullptr;
  PRIM_GETPRIMITIVE get = nullptr;
  PRIM_FREE free = nullptr;

 private:
  void* module_ = nullptr;
  bool built_ = false;
};

// A box of host pixels grown on every side.
inline IRECT Grown(IRECT r, int by) {
  r.xmin -= by, r.ymin -= by, r.xmax += by, r.ymax += by;
  return r;
}
inline IRECT Union(const IRECT& a, const IRECT& b) {
  IRECT r;
  r.xmin = std::min(a.xmin, b.xmin), r.ymin = std::min(a.ymin, b.ymin);
  r.xmax = std::max(a.xmax, b.xmax), r.ymax = std::max(a.ymax, b.ymax);
  return r;
}

// Placing: the view's mapping, the point, the drawing resources; the box
// to repaint.
inline IRECT Place(PRIM_BASE* p, const SCREENMAP& map, IPOINT at) {
  p->SetViewTransform(&map);
  p->Place(&at);
  p->CreateGdiObjects();
  IRECT box;
  p->GetBounds(&box);
  return box;
}

// One paint: the editor's drawing interface attached to the canvas for the
// two calls, then detached.
inline void Paint(PRIM_BASE* p, const SCREENMAP& map, CANVAS* canvas) {
  PRIM_CANVAS_DC dc(canvas);
  p->SetViewTransform(&map);
  p->Draw(&dc);
  p->DrawHandles(&dc);
  dc.Detach();
}

// A press at a pixel and a drag to another: the handle caught (-1 for
// none, and then nothing moves) and the union of the boxes before and after
// grown by 5 pixels, which the tool repaints.
struct Drag {
  int handle = -1;
  IRECT repaint;
};
inline Drag DragHandle(PRIM_BASE* p, const SCREENMAP& map, IPOINT from, IPOINT to, int flags) {
  Drag d;
  p->SetViewTransform(&map);
  d.handle = p->HitTest(&from);
  if (d.handle < 0) return d;
  IRECT before, after;
  p->GetBounds(&before);
  const IPOINT glyph = map.ToGlyph(to.x, to.y);
  p->MovePoint(d.handle, &glyph, flags);
  p->GetBounds(&after);
  d.repaint = Grown(Union(before, after), 5);
  return d;
}

// Applying: the primitive's outline into a contour of one master, which
// the host then appends to every master of the glyph. Answers the node
// count GetContour gave.
inline int Apply(PRIM_BASE* p, GLYPH* glyph) {
  CONTOUR one(1);
  const int n = p->GetContour(&one);
  const int masters = glyph->masters;
  for (int i = 0; i < one.count; i++) {
    const NODE* src = one.GetNode(i);
    NODE* dst = glyph->AppendBlankNode(src->header);
    if (!dst) break;
    for (int j = 0; j < src->PointCount(); j++)
      for (int m = 0; m < masters; m++) dst->Point(j, m, masters) = src->Point(j, 0, 1);
  }
  return n;
}

// Runs the action on the next modal window other than the one given, as
// soon as one shows.
inline void WhenModal(std::function<void(QWidget*)> action, QWidget* other = nullptr) {
  QTimer::singleShot(0, [action, other] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == other) {
      WhenModal(action, other);
      return;
    }
    action(w);
  });
}

}  // namespace primhost
