// The dialogs the editor builds, registered with the windows that run them
// (the late-bound hooks and the glyph properties' classes dialog): the
// program calls it once at its start, and tests that check the commands
// as a user gets them call it too.
#pragma once

void RegisterEditorDialogs();
