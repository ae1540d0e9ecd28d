// The font window's "Macro" captions: the function Caption of the module
// __main__, called with the font, the glyph (None for an empty cell) and the
// glyph index.
#pragma once

void InstallCaptionScript();
// Without scripting the captions show the glyph index.
void RemoveCaptionScript();
