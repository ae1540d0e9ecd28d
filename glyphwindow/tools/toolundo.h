// Esc of a tool that shares one undo snapshot among all its changes: the
// glyph goes back to that snapshot in the tool's own window (the main
// frame's undo message would undo whatever glyph window is active).
#pragma once

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "platform/messages.h"

namespace toolundo {

// Undo steps of the glyph still open in the font's store.
inline int OpenSteps(const CEditWnd* view) {
  const FONT* font = view ? view->font : nullptr;
  const int key = view ? view->glyphIndex : -1;
  if (!font || !font->undo || key < 0) return 0;
  const UNDOSTORE* store = font->undo.get();
  int n = 0;
  for (int i = 0; i < store->count; ++i)
    if (store->entries[i].key == key) ++n;
  const int last = store->FindLast(key);
  if (last < 0 || store->entries[last].pos < 0) return n;
  return n - 1 - store->entries[last].pos;
}

// Undoes every step taken since the tool's snapshot; stepsAtSnapshot is
// OpenSteps right after the tool's UM_GLYPHCHANGING. The first Undo ends
// the tool (its OnGlyphChanging), so the caller must not touch itself after.
inline void BackToSnapshot(CEditWnd* view, int stepsAtSnapshot) {
  auto* frame = view ? dynamic_cast<CEditFrame*>(view->Frame()) : nullptr;
  if (!frame || stepsAtSnapshot < 1) {
    if (view) view->SendToMain(UM_UNDO, 0, 0);
    return;
  }
  int steps = OpenSteps(view) - stepsAtSnapshot + 1;
  while (steps-- > 0 && frame->CanUndo()) frame->Undo();
}

// Drops the outline check's findings: they point at nodes that moved.
inline void ClearFindings(GLYPH* g) {
  if (g && g->auditResults) g->auditResults->DeleteItems();
}

}  // namespace toolundo
