// The Options sheet as the main frame's Options command runs it: the Glyph
// page applies to the glyph window that is active when the sheet opens.
#pragma once

class QWidget;

// Sets the main frame's options hook (ui/hooks.h) to the sheet.
void RegisterOptionsSheet();
// Gives a glyph window's view the grid step and the display bits 29, 28 and
// 6 of the options record and repaints it; other windows are left alone.
void ApplyEditOptionsToGlyphWindow(QWidget* window);
