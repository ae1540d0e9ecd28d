/*
 * Keeps a glyph list in step with one font. Font changes, closing and renumbering notices and
 * pending refreshes go through SetFont, so a hidden panel only raises refreshPending instead of
 * rebuilding.
 */
#include "app/glyphlistpanel.h"

#include "session/fontlist.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

CGlyphListPanel::CGlyphListPanel(int templateId, bool pendingAtFirst, QWidget* parent)
    : CPanelDlg(templateId, parent), refreshPending(pendingAtFirst) {}

void CGlyphListPanel::SetFont(FONT* font, bool force) {
  if (font == font_ && !force) return;
  // Stored before the visibility test, so that a later RefreshIfPending rebuilds for the newest
  // font.
  font_ = font;
  if (!isVisible()) {
    refreshPending = true;
    return;
  }
  refreshPending = false;
  Rebuild();
}

void CGlyphListPanel::RefreshIfPending() {
  if (refreshPending) SetFont(font_, true);
}

void CGlyphListPanel::GlyphChanged(FONT* font, int32 glyph) {
  if (!font || font != font_) return;
  bool deferred = false;
  GlyphList()->GlyphChanged(font, glyph, &deferred);
  if (deferred) refreshPending = true;
}

MsgResult CGlyphListPanel::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_FONTCLOSED:
      // The font goes from the list right after this notice.
      if (font_ && g_fontList.GetFont(int32(wparam)) == font_) SetFont(nullptr, true);
      return 0;
    case UM_GLYPHSRENUMBERED:
      // The pointer is the same as before, so without force SetFont would return early and leave
      // old glyph indices in the list.
      if (font_ && ParamPtr<FONT>(lparam) == font_) SetFont(font_, true);
      return 0;
    default:
      return PanelMessage(id, wparam, lparam);
  }
}

void CGlyphListPanel::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}
