// The plug-in's own strings, by the numbers its code asks for: the names of
// its primitives (1 "Grid", 2 "Arc"), the refusal texts of its dialogs'
// fields (the numbers the data exchange uses) and the caption of their
// message boxes. They are compiled in: the editor's string table numbers its
// own strings and is no business of the plug-in's.
#pragma once

#include "model/base.h"

enum : uint32 { IDS_PRIM_GRID = 1, IDS_PRIM_ARC = 2 };

// The text of an id, "" when there is none.
const char* PrimString(uint32 id);
// The caption of the plug-in's message boxes.
const char* PrimCaption();
// Copies string id into buffer as the platform's string loader does with a
// limit of size - 1 characters, the terminating zero included; answers the
// number of characters copied (0, with nothing written, when the limit
// leaves no room).
int CopyPrimString(uint32 id, char* buffer, int size);
