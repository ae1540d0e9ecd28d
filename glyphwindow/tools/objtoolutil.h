// Small helpers the object tools share.
#pragma once

#include <algorithm>
#include <memory>

#include "glyphwindow/editwnd.h"
#include "ui/paint/canvas.h"

namespace objtool {

inline int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }

// Runs draw on the given canvas, or on one attached to the view for the
// call, clipped to the client area without its first row and column (the
// frame line).
template <typename F>
void OnViewCanvas(CEditWnd* view, CANVAS* canvas, F draw) {
  const GRECT c = view->ClientRect();
  CANVAS own;
  CANVAS* cv = canvas;
  if (!cv) {
    own.AttachWindow(view);
    cv = &own;
  }
  cv->SaveDC();
  if (cv->target) cv->target->IntersectClipRect(c.left + 1, c.top + 1, c.right, c.bottom);
  draw(cv, c);
  cv->RestoreDC();
  if (!canvas) {
    own.ReleaseWindow();
    view->update();
  }
}

// A tool that may have to end as soon as it is made (its object is not
// there): it cannot finish inside its constructor, so it asks for it here
// and Push ends it once it is on the stack.
class EARLYEND {
 public:
  virtual ~EARLYEND() = default;
  virtual void EndAtOnce() = 0;
  bool endAtOnce = false;
};

// Makes a new tool the view's current one; null when it ended at once.
TOOL* Push(CEditWnd* view, std::unique_ptr<TOOL> tool);

}  // namespace objtool
