// The TrueType import context: its input, the work buffers of the glyph
// conversion, the full name of a font for the open dialog, and the name
// rules of the import.
#include "formats/truetype/ttimport.h"

#include <array>
#include <cctype>
#include <cstring>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_name.h"

namespace {

constexpr int32 kReadWholeBelow = 0x40000;

}  // namespace

TT_IMPORT::TT_IMPORT(TTF_FILE* input) : file(input) {
  if (!file || file->state < 0)
    error = 1;
  else
    file->Seek(0, 0);
}

TT_IMPORT::TT_IMPORT(const char* path) {
  auto pc = std::make_unique<TTF_FILE_BUFFERED>(path, TTF_OPEN_READ);
  file = pc.get();
  ownedFile = std::move(pc);
  if (file->state < 0) {
    error = 1;
    return;
  }
  const int32 length = file->Length();
  if (length > 0 && length < kReadWholeBelow) {
    auto ram = std::make_unique<TTF_FILE_RAM>(length);
    file->Seek(0, 0);
    const int32 got = ram->GetBuffer() ? file->Read(ram->GetBuffer(), length) : 0;
    if (got == length) {
      ram->length = length;
      ram->position = 0;
      file = ram.get();
      ownedFile = std::move(ram);
    }
  }
  file->Seek(0, 0);
}

TT_IMPORT::~TT_IMPORT() = default;

void TT_IMPORT::GLYPHWORK::AllocateBuffers() {
  // One more point than an outline holds, so that a contour of only
  // off-curve points can gain its on-curve point in place.
  if (points.empty()) points.assign(size_t(kMaxPoints) + 1, TTPoint{});
  if (ends.empty()) ends.assign(size_t(kMaxPoints) + 1, 0);
}

void TT_IMPORT::Report(GLYPHWORK& w, const std::string& line) {
  if (w.deferred)
    w.lines.push_back(line);
  else
    Report(line);
}

void TT_IMPORT::Report(const std::string& line) {
  // A damaged font could report every glyph; keep the list readable.
  constexpr size_t kMaxMessages = 200;
  if (messages.size() < kMaxMessages)
    messages.push_back(line);
  else if (messages.size() == kMaxMessages)
    messages.push_back("further problems are not listed");
}

bool TT_IMPORT::GetFullName(char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  buffer[0] = 0;
  if (error == 1 || !file) return false;
  TTF font(4);
  font.dirOffset = fontOffset;
  // Only the naming table: the others would build every glyph's record.
  if (font.OpenDirectory(file) != 0) return false;
  if (TTF_TABLE* t = font.GetTable(TTK_name); t && t->state != kTTRead)
    font.ReadTableOfKind(TTK_name);
  if (font.error != 0) return false;
  auto* name = dynamic_cast<nameTABLE*>(font.GetTable(TTK_name));
  if (!name || name->error || !name->loaded) return false;
  static const int kLanguages[] = {0x0409, 0x0809, 0x0C09, 0x1009, 0x1409};
  for (int platform : {3, 1}) {
    for (int language : kLanguages) {
      const char* text = name->GetName(language, 4, platform);
      if (text && *text) {
        std::strncpy(buffer, text, size_t(size) - 1);
        buffer[size - 1] = 0;
        return true;
      }
    }
  }
  return false;
}

std::string TTImportCleanName(const char* name) {
  // The characters that are no good in a glyph name, by byte.
  static const std::array<bool, 256> kBad = [] {
    std::array<bool, 256> bad{};
    for (const char* c = "-= \\/()[],:;`\"'%$!<>|"; *c; ++c) bad[uint8(*c)] = true;
    return bad;
  }();
  std::string out;
  if (!name) return out;
  const size_t n = strnlen(name, 255);
  const size_t lead = n > 0 && name[0] >= '0' && name[0] <= '9' ? 1 : 0;
  out.reserve(n + lead);
  if (lead) out.push_back('_');
  out.append(name, n);
  for (size_t i = lead; i < out.size(); ++i)
    if (kBad[uint8(out[i])]) out[i] = '_';
  return out;
}
