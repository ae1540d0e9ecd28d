// The system clipboard through QClipboard: each private format is one MIME
// type carrying the same bytes.
#pragma once

#include <memory>

#include "platform/sysclipboard.h"

std::unique_ptr<ClipboardBackend> MakeQtClipboardBackend();
