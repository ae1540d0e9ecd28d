/*
 * Checks blocks and pictures against size limits, turns format numbers into MIME names and passes
 * the result to one clipboard backend. The Put, Get and Has functions at the end go through
 * Backend(), which picks the installed clipboard or a process-wide MEMORY_CLIPBOARD. Checks on the
 * way in run before the backend is touched, so a refused put leaves the old content in place.
 * Sizes are checked again on the way out.
 */
#include "platform/sysclipboard.h"

#include <map>

#include "platform/clipboard_formats.h"

namespace {

// Holds either blocks or a picture: each put drops whatever the other kind had left.
class MEMORY_CLIPBOARD : public ClipboardBackend {
 public:
  bool Put(const std::string& mime, const std::vector<uint8>& bytes) override {
    blocks_.clear();
    hasPicture_ = false;
    blocks_[mime] = bytes;
    return true;
  }
  bool PutMany(const std::vector<std::pair<std::string, std::vector<uint8>>>& blocks) override {
    blocks_.clear();
    hasPicture_ = false;
    // When two blocks share a MIME name, the later one wins.
    for (const auto& b : blocks) blocks_[b.first] = b.second;
    return !blocks.empty();
  }
  bool Get(const std::string& mime, std::vector<uint8>* bytes) const override {
    auto it = blocks_.find(mime);
    if (it == blocks_.end()) return false;
    *bytes = it->second;
    return true;
  }
  bool Has(const std::string& mime) const override { return blocks_.count(mime) != 0; }
  bool PutPicture(const MONOPICTURE& picture) override {
    blocks_.clear();
    picture_ = picture;
    hasPicture_ = true;
    return true;
  }
  bool GetPicture(MONOPICTURE* picture) const override {
    if (!hasPicture_) return false;
    *picture = picture_;
    return true;
  }
  bool HasPicture() const override { return hasPicture_ && blocks_.empty(); }

 private:
  std::map<std::string, std::vector<uint8>> blocks_;
  MONOPICTURE picture_;
  bool hasPicture_ = false;
};

}  // namespace

namespace sysclipboard {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

std::shared_ptr<ClipboardBackend> NewMemoryClipboard() { return std::make_shared<MEMORY_CLIPBOARD>(); }

}  // namespace sysclipboard

namespace {

// The hook is read on each call, so a newly installed clipboard serves the very next one. The
// built-in clipboard is static and keeps its content while another is installed.
ClipboardBackend& Backend() {
  if (ClipboardBackend* installed = sysclipboard::Hooks().backend.get()) return *installed;
  static MEMORY_CLIPBOARD memory;
  return memory;
}

}  // namespace

bool PutClipboardBlock(uint32 format, const uint8* data, int32 length) {
  const std::string mime = ClipboardFormatMime(format);
  // Null data passes only with length 0, which puts an empty block.
  if (mime.empty() || length < 0 || size_t(length) > kMaxClipboardBlock || (!data && length))
    return false;
  return Backend().Put(mime, std::vector<uint8>(data, data + length));
}

bool PutClipboardBlocks(const std::vector<std::pair<uint32, std::vector<uint8>>>& blocks) {
  std::vector<std::pair<std::string, std::vector<uint8>>> named;
  for (const auto& b : blocks) {
    const std::string mime = ClipboardFormatMime(b.first);
    if (mime.empty() || b.second.size() > kMaxClipboardBlock) return false;
    named.emplace_back(mime, b.second);
  }
  return !named.empty() && Backend().PutMany(named);
}

bool GetClipboardBlock(uint32 format, std::vector<uint8>* out) {
  const std::string mime = ClipboardFormatMime(format);
  if (mime.empty() || !out) return false;
  if (!Backend().Get(mime, out)) return false;
  // The size is known only after the backend has filled out, so an oversized block is cleared
  // again before the refusal.
  if (out->size() > kMaxClipboardBlock) {
    out->clear();
    return false;
  }
  return true;
}

bool HasClipboardFormat(uint32 format) {
  const std::string mime = ClipboardFormatMime(format);
  return !mime.empty() && Backend().Has(mime);
}

size_t MONOPICTURE::BytesFor(int32 w, int32 h) {
  // At the upper bound a row takes 4096 bytes, and 32767 rows give 134213632 bytes, well below
  // kMaxClipboardBlock.
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return 0;
  return size_t((w + 7) / 8) * size_t(h);
}

bool PutClipboardPicture(const MONOPICTURE& picture) {
  const size_t n = MONOPICTURE::BytesFor(picture.width, picture.height);
  if (n == 0 || picture.bits.size() < n || n > kMaxClipboardBlock) return false;
  return Backend().PutPicture(picture);
}

bool GetClipboardPicture(MONOPICTURE* picture) {
  if (!picture || !Backend().GetPicture(picture)) return false;
  const size_t n = MONOPICTURE::BytesFor(picture->width, picture->height);
  // The rows must be fully backed by bits, or a reader going by width and height would run past
  // the end.
  if (n == 0 || picture->bits.size() < n) {
    *picture = MONOPICTURE();
    return false;
  }
  return true;
}

bool HasClipboardPicture() { return Backend().HasPicture(); }
