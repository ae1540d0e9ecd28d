// The glyph view's part in dragging between windows: the view is the
// window under the pointer, but the glyph window as a whole is the drop
// target, so the view passes every drag message on to its frame. Files
// dropped from the desktop are drawings for the glyph shown.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "ui/dragwnd.h"
#include "formats/postscript/eps.h"
#include "glyphwindow/editwnd.h"
#include "session/fontlist.h"
#include "ui/desktop/messaging.h"

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data && data->hasUrls())
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

// Without a glyph the files go on to the main frame, which opens fonts.
void CEditWnd::dragEnterEvent(QDragEnterEvent* event) {
  if (HasGlyph() && !LocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CEditWnd::dragMoveEvent(QDragMoveEvent* event) {
  if (HasGlyph() && !LocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CEditWnd::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (!HasGlyph() || paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  DropFiles(paths);
}

int CEditWnd::DropFiles(const QStringList& paths) {
  if (!HasGlyph() || paths.isEmpty()) return 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int added = ImportEPSIntoGlyph(font, glyphIndex, glyph, QFile::encodeName(paths.front()).constData(),
                                       g_fontList.frame);
  QApplication::restoreOverrideCursor();
  if (added) Invalidate();
  return added;
}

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
