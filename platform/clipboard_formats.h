// The program's private clipboard formats: registered by name, each carried
// on the system clipboard under a MIME type of its own with the same bytes.
#pragma once

#include <string>

#include "platform/types.h"

// The id of a named format (the same id for the same name), from 0xC000 on.
uint32 RegisterClipboardFormat(const char* name);
// The name and the MIME type of a registered id; empty for others.
std::string ClipboardFormatName(uint32 id);
std::string ClipboardFormatMime(uint32 id);

// The formats the main frame registers at start-up, in this order.
enum ClipboardFormatIndex {
  CF_KV_GLYPH_COLLECTION,
  CF_KV4_GLYPH_COLLECTION,
  CF_KV_GLYPH_SELECTION,
  CF_KV_GLYPH,
  CF_EPS,
  CF_AI3,
  CF_KV_DRAWING,
  CF_PRIVATE_COUNT
};
extern uint32 g_clipboardFormats[CF_PRIVATE_COUNT];
// Registers the seven formats in their order.
void RegisterPrivateClipboardFormats();
