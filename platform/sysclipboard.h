// The system clipboard as the engine sees it: blocks of bytes under the
// program's registered private formats (platform/clipboard_formats.h). The
// window layer installs the Qt clipboard at start-up
// (ui/desktop/sysclipboard_qt.h) in sysclipboard::Hooks(); until then, and
// in tests, the clipboard lives in this process's memory.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// A picture of one bit per pixel: rows of (width + 7) / 8 bytes, pixel x of
// a row in bit 0x80 >> (x % 8), set for ink (black).
struct MONOPICTURE {
  int32 width = 0;
  int32 height = 0;
  std::vector<uint8> bits;
  // The bytes a picture of this size needs; 0 for an impossible size.
  static size_t BytesFor(int32 w, int32 h);
};

class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // Replaces the clipboard's content by one block under the MIME type.
  virtual bool Put(const std::string& mime, const std::vector<uint8>& bytes) = 0;
  // Replaces the clipboard's content by several blocks, each under its own
  // MIME type, as one copy. A backend that cannot hold several keeps only
  // the last.
  virtual bool PutMany(const std::vector<std::pair<std::string, std::vector<uint8>>>& blocks) {
    bool ok = !blocks.empty();
    for (const auto& [mime, bytes] : blocks) ok = Put(mime, bytes) && ok;
    return ok;
  }
  // The block under the MIME type; false when there is none.
  virtual bool Get(const std::string& mime, std::vector<uint8>* bytes) const = 0;
  virtual bool Has(const std::string& mime) const = 0;
  // How many times the backend read the clipboard's list of formats (a
  // backend that keeps the list reads it only after a change).
  virtual int Refreshes() const { return 0; }
  // The clipboard's picture (the system's image format). Putting replaces
  // the clipboard's content; a colour picture arrives with every pixel that
  // is not white as ink.
  virtual bool PutPicture(const MONOPICTURE& picture) = 0;
  virtual bool GetPicture(MONOPICTURE* picture) const = 0;
  virtual bool HasPicture() const = 0;
};

namespace sysclipboard {

struct HOOKS {
  // The clipboard every call below goes to, owned together with whoever
  // installed it; unset: this process's in-memory clipboard.
  std::shared_ptr<ClipboardBackend> backend;
};
HOOKS& Hooks();

// A new, empty clipboard in this process's memory (tests install one to
// start from an empty clipboard).
std::shared_ptr<ClipboardBackend> NewMemoryClipboard();

}  // namespace sysclipboard

// Blocks larger than this are neither put nor taken.
constexpr size_t kMaxClipboardBlock = size_t(1) << 30;

// Puts length bytes on the clipboard under a registered format.
bool PutClipboardBlock(uint32 format, const uint8* data, int32 length);
// Puts several blocks at once, each under its registered format; false when
// a format is not registered or a block is too large (nothing is put then).
bool PutClipboardBlocks(const std::vector<std::pair<uint32, std::vector<uint8>>>& blocks);
// The block of the format; false when the clipboard holds none.
bool GetClipboardBlock(uint32 format, std::vector<uint8>* out);
bool HasClipboardFormat(uint32 format);

// The clipboard's picture; false when it holds none (or a picture of an
// impossible size).
bool PutClipboardPicture(const MONOPICTURE& picture);
bool GetClipboardPicture(MONOPICTURE* picture);
bool HasClipboardPicture();
