// The glyph view's part in dragging between windows: the view is the
// window under the pointer, but the glyph window as a whole is the drop
// target, so the view passes every drag message on to its frame.
#include "app/dragwnd.h"
#include "glyphwindow/editwnd.h"
#include "platform/qt/messaging.h"

bool CEditWnd::ForwardDragMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result) {
  switch (id) {
    case UM_DRAGQUERY:
    case UM_DRAGENTER:
    case UM_DRAGTICK:
    case UM_DRAGEND:
    case UM_DROP:
      *result = SendToFrame(id, wparam, lparam);
      return true;
    case UM_DRAGOVER:
    case UM_DRAGLEAVE: {
      // The point is the receiver's: the frame gets it in its own
      // coordinates.
      QWidget* frame = Frame();
      if (!lparam || !frame) {
        *result = SendToFrame(id, wparam, lparam);
        return true;
      }
      const GPOINT* p = ParamPtr<GPOINT>(lparam);
      GPOINT there = DragPointIn(frame, this, p->x, p->y);
      *result = win::SendMessage(frame, id, wparam, PtrParam(&there));
      return true;
    }
    default:
      return false;
  }
}
