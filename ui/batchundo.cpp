/*
 * Keeps one undo step in a single shared slot: Push overwrites it, Pending checks it, and Undo
 * restores it once and empties the slot.
 */
#include "ui/batchundo.h"

#include "model/font.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

BATCHUNDO& BATCHUNDO::Instance() {
  static BATCHUNDO store;
  return store;
}

void BATCHUNDO::Push(FONT* font, std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot, QWidget* window) {
  if (!font || !snapshot || snapshot->Empty()) return;
  if (!window) window = ParamPtr<QWidget>(SendToMainWindow(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
  font_ = font;
  glyphCount_ = font->GlyphCount();
  window_ = window;
  snapshot_ = std::move(snapshot);
}

bool BATCHUNDO::Pending(const QWidget* window) const {
  // QPointer turns null when its window is destroyed, so a null argument must not match it. With
  // 100 glyphs at Push and 101 now, the step is refused.
  return snapshot_ && font_ && window && window_ == window && font_->GlyphCount() == glyphCount_;
}

FONT* BATCHUNDO::Undo(const QWidget* window) {
  if (!Pending(window)) return nullptr;
  // Copied first, because Drop clears font_ before the return.
  FONT* font = font_;
  snapshot_->Restore(font);
  font->modified = 1;
  Drop();
  return font;
}

void BATCHUNDO::Drop(const FONT* font) {
  if (font && font != font_) return;
  snapshot_.reset();
  font_ = nullptr;
  window_ = nullptr;
}
