#include "formats/native/templatepictures.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

struct Pictures {
  std::vector<std::array<uint8, kTemplatePictureBytes>> pictures;
  // Picture number by Unicode value, -1 where none.
  std::vector<int32> index = std::vector<int32>(65536, -1);
};

Pictures& The() {
  static Pictures p;
  return p;
}

}  // namespace

void ClearTemplatePictures() {
  Pictures& p = The();
  p.pictures.clear();
  p.pictures.shrink_to_fit();
  std::fill(p.index.begin(), p.index.end(), -1);
}

bool LoadTemplatePictures(const std::string& path) {
  ClearTemplatePictures();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  Pictures& p = The();
  long length = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  std::rewind(f);
  if (length > 0) p.pictures.reserve(size_t(std::min<long>(length / kTemplateRecordBytes, 65536)) + 16);
  uint8 record[kTemplateRecordBytes];
  while (std::fread(record, 1, sizeof record, f) == sizeof record) {
    const uint32 code = uint32(record[0]) | uint32(record[1]) << 8;
    std::array<uint8, kTemplatePictureBytes> picture;
    std::memcpy(picture.data(), record + 2, kTemplatePictureBytes);
    int32& slot = p.index[code];
    if (slot >= 0) {
      p.pictures[size_t(slot)] = picture;  // the last record of a value wins
    } else {
      slot = int32(p.pictures.size());
      p.pictures.push_back(picture);
    }
  }
  std::fclose(f);
  p.pictures.shrink_to_fit();
  return true;
}

bool LoadTemplatePictures() {
  std::string name = Profile::Instance().GetString("Options", "TemplateFileName", "template.dat");
  if (name.size() > 255) name.resize(255);
  // A bare file name of the data folder, never a path.
  if (name.empty() || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name == "." || name == "..") {
    ClearTemplatePictures();
    return false;
  }
  for (const std::string& root : DataRoots()) {
    for (const std::string& path : FindDataFiles(root, "data", "")) {
      const size_t slash = path.rfind('/');
      if (strcasecmp(path.c_str() + slash + 1, name.c_str()) == 0)
        return LoadTemplatePictures(path);
    }
  }
  ClearTemplatePictures();
  return false;
}

const uint8* TemplatePicture(uint32 unicode) {
  const Pictures& p = The();
  if (unicode >= p.index.size()) return nullptr;
  const int32 i = p.index[unicode];
  return i >= 0 ? p.pictures[size_t(i)].data() : nullptr;
}

int32 TemplatePictureCount() { return int32(The().pictures.size()); }

bool SaveTemplatePictures(const FONT* font, const TemplateRenderer& render,
                          const std::string& path) {
  if (!font || !render) return false;
  std::string target = path;
  if (target.empty()) {
    const std::string folder = UserDataFolder() + "data";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    target = folder + "/template.dat";
  }
  std::string bytes;
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || FONT::UnicodeCount(g) == 0) continue;
    const std::vector<uint8> picture = render(font, g);
    // Rows of 4 bytes; the record keeps the first 3 of each.
    uint8 record[kTemplateRecordBytes] = {};
    if (picture.size() >= size_t(4 * kTemplatePictureSize))
      for (int r = 0; r < kTemplatePictureSize; r++)
        std::memcpy(record + 2 + r * 3, picture.data() + r * 4, 3);
    else
      std::memset(record + 2, 0xFF, kTemplatePictureBytes);
    for (int k = 0; k < FONT::UnicodeCount(g); k++) {
      const int32 u = FONT::UnicodeAt(g, k);
      if (u < 0 || u > 0xFFFF) continue;  // the file keys 16-bit values
      record[0] = uint8(u & 0xFF);
      record[1] = uint8(u >> 8);
      bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
  }
  return ATOMICFILE::WriteFile(target, bytes);
}
