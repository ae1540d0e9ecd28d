/*
 * Connects the Options sheet to the glyph window being edited: the hook keeps the active document
 * only if it answers as a glyph window, and hands it to the sheet along with the function that
 * copies grid steps and display bits into its view.
 */
#include "app/optionsrunner.h"

#include "app/fmain.h"
#include "dialogs/options/optionsheet.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "model/options.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"

void ApplyEditOptionsToGlyphWindow(QWidget* window) {
  auto* frame = dynamic_cast<CEditFrame*>(window);
  if (!frame || !frame->view || !g_options) return;
  // Contour direction, first node of open contours, closepath arrows.
  constexpr uint32 kBits = (1u << 29) | (1u << 28) | (1u << 6);
  VIEWXFORM& view = frame->view->view;
  view.gridX = g_options->EditGridX;
  view.gridY = g_options->EditGridY;
  // Only the kBits positions follow the options: bit 6 set there is set here, and the view's other
  // flags keep their values.
  view.flags = (view.flags & ~kBits) | (uint32(g_options->PaintStyleEx) & kBits);
  frame->view->Invalidate();
}

void RegisterOptionsSheet() {
  Hooks().main.options = [](QWidget* parent, int page) {
    QWidget* glyphWindow = nullptr;
    if (auto* frame = dynamic_cast<FMAIN*>(parent))
      if (QWidget* doc = frame->ActiveDocument();
          doc && win::SendMessage(doc, UM_WINDOWKIND, 0, 0) == WINDOWKIND_GLYPH)
        glyphWindow = doc;
    return RunOptionsSheet(parent, page, glyphWindow, ApplyEditOptionsToGlyphWindow);
  };
}
