/*
 * Moves font families between a Mac resource file and a list of FOND_RECORD objects. The path
 * constructor opens the file and ReadFONDs parses its families. For output a resource map must
 * exist first, from Create or from a path given to Write, and AddRecord fills the list. Write then
 * goes over the records in passes: resources under temporary ids, strike widths, final ids.
 * Records hold a raw pointer to the map of macFile, so they must be repointed when that file is
 * replaced.
 */
#include "converter/formats/macfontfile.h"

#include <algorithm>
#include <cmath>

#include "converter/app/converterlog.h"
#include "model/base.h"
#include "converter/formats/t1program.h"

namespace {

constexpr uint32 kFOND = MacType("FOND");
constexpr uint32 kNFNT = MacType("NFNT");

struct TEMPLATE_STRIKE {
  bool loaded = false;
  std::vector<uint8> data;
};

// One instance for the whole process, built at first use, so a strike once loaded serves later
// objects without opening the template again.
TEMPLATE_STRIKE& Template() {
  static TEMPLATE_STRIKE t;
  return t;
}

// Loads only when the buffer does not already hold the full length. The reference points into the
// resource itself and lasts no longer than its data.
const std::vector<uint8>& Loaded(MAC_RESOURCE* res) {
  if (res->data.size() != res->length || (res->length != 0 && res->data.empty())) res->LoadData();
  return res->data;
}

uint16 Get16(const std::vector<uint8>& d, size_t p) { return uint16(d[p] << 8 | d[p + 1]); }
void Put16(std::vector<uint8>* d, size_t p, uint16 v) {
  (*d)[p] = uint8(v >> 8);
  (*d)[p + 1] = uint8(v);
}

}  // namespace

const std::vector<uint8>& MAC_FONT_FILE::TemplateNFNT() { return Template().data; }

MAC_FONT_FILE::MAC_FONT_FILE() {
  TEMPLATE_STRIKE& t = Template();
  if (!t.loaded) {
    MAC_FILE file;
    file.Open(cvt::TemplateMacFilePath());
    RESOURCE_MAP* map = file.GetResourceMap();
    MAC_RESOURCE* res = map ? map->GetResource(kNFNT, 1024) : nullptr;
    if (res) {
      Loaded(res);
      t.data = res->TakeData();
      // Set only on success, so after a failed load the next default construction tries again.
      t.loaded = true;
    }
    file.Close();
  }
  if (!t.loaded) {
    g_converterLog.WriteFormat("- Error. No bitmap font in the template: %s",
                               cvt::TemplateMacFilePath().c_str());
    status = -1;
  }
}

MAC_FONT_FILE::MAC_FONT_FILE(const std::string& path_, std::unique_ptr<MAC_FILE> file)
    : path(path_) {
  if (file) {
    macFile = std::move(file);
  } else {
    try {
      macFile = std::make_unique<MAC_FILE>();
      macFile->Open(path);
    } catch (const MAC_ERROR&) {
      status = -1;
      return;
    }
  }
  // Reached only with an open file, which keeps the destructor from closing one that failed to
  // open.
  closeOnExit = true;
  status = 0;
  try {
    ReadFONDs(macFile.get());
  } catch (const MAC_ERROR&) {
    status = -1;
  }
}

// Errors end here because an exception leaving a destructor would terminate the program.
MAC_FONT_FILE::~MAC_FONT_FILE() {
  if (macFile && closeOnExit) {
    try {
      macFile->Close();
    } catch (const MAC_ERROR& e) {
      g_converterLog.WriteFormat("- Error. Suitcase not written: %s", e.Text().c_str());
    }
  }
}

void MAC_FONT_FILE::Create(const std::string& path_, const std::string& macName) {
  try {
    if (!macFile) macFile = std::make_unique<MAC_FILE>();
    macFile->Close();
    closeOnExit = true;
    macFile->Create(path_, MacType("FFIL"), MacType("DMOV"));
    macFile->SetName(macName);
    macFile->NewFork(0);
  } catch (const MAC_ERROR&) {
    status = -1;
    return;
  }
  path = path_;
  // Records added earlier survive, but their map belonged to the file just closed.
  for (auto& r : records) {
    r->filePath = path;
    r->map = Map();
  }
  status = 0;
}

FOND_RECORD* MAC_FONT_FILE::AddRecord(FOND_RECORD& built) {
  auto record = std::make_unique<FOND_RECORD>();
  record->Assign(built);
  record->map = Map();
  record->filePath = path;
  records.push_back(std::move(record));
  return records.back().get();
}

void MAC_FONT_FILE::Write(const char* path_, bool noFit) {
  if (path_) {
    // Taken before Create, which sets the name anew on the file.
    std::string name = macFile ? macFile->GetName() : std::string();
    Create(path_, name);
    if (status != 0) return;
  }
  RESOURCE_MAP* map = Map();
  if (!map) {
    status = -1;
    return;
  }
  for (auto& r : records) {
    r->map = map;
    // Takes the first free id from 522 up: with 522 and 523 in use, tempId is 524. The bound keeps
    // the int16 from overflowing.
    int16 id = 522;
    while (map->GetResource(kFOND, id) && id < 32767) ++id;
    r->tempId = id;
    r->Write();
  }
  if (!noFit)
    for (auto& r : records) FitBitmapWidths(r.get());
  for (auto& r : records) r->FinishId();
  status = 0;
}

void MAC_FONT_FILE::ReadFONDs(MAC_FILE* file) {
  if (!file) return;
  RESOURCE_MAP* map = file->GetResourceMap();
  if (!map) return;
  int count = int16(map->GetResourceCount(kFOND));
  for (int i = 0; i < count; ++i) {
    MAC_RESOURCE* res = map->GetIndexedResource(kFOND, i);
    if (!res) continue;
    const std::vector<uint8>& data = Loaded(res);
    auto record = std::make_unique<FOND_RECORD>(res->id, path.c_str(), map);
    record->resourceName = res->name;
    if (!record->Parse(data.data(), data.size())) continue;
    record->id = res->id;
    records.push_back(std::move(record));
  }
}

void MAC_FONT_FILE::FitBitmapWidths(FOND_RECORD* record) {
  RESOURCE_MAP* map = record->map ? record->map : Map();
  if (!map) return;
  const FOND_HEADER& h = record->header;
  for (const FOND_ASSOCIATION& a : record->associations) {
    // Size 0 marks an outline font, which has no strike to fit.
    if (a.size == 0) continue;
    const FOND_WIDTHS* widths = nullptr;
    for (const FOND_WIDTHS& t : record->widthTables)
      if (t.style == a.style) {
        widths = &t;
        break;
      }
    if (!widths) continue;
    MAC_RESOURCE* res = map->GetResource(kNFNT, a.resourceId);
    if (!res) continue;
    Loaded(res);
    std::vector<uint8>& d = res->data;
    if (d.size() < 26) continue;
    int first = int16(Get16(d, 2)), last = int16(Get16(d, 4));
    int16 kernMax = int16(Get16(d, 8));
    int16 descentHigh = int16(Get16(d, 10));
    uint32 loc = Get16(d, 16);
    // The location counts 16-bit words from its own field at byte 16: 500 gives 16 + 2 * 500 =
    // 1016. A positive word at byte 10 supplies the high half for large strikes.
    uint64 table = 16 + 2 * (uint64(loc) + (descentHigh > 0 ? 65536ull * uint64(descentHigh) : 0));
    if (last < first) continue;
    int entries = last - first + 2;  // every character and the missing glyph
    if (table + 2ull * uint64(entries) > d.size()) continue;
    auto element = [&](int j) -> int {
      // The strike's codes are matched to the family's by code, and the
      // missing glyph to the family's missing-glyph width.
      int e = j == entries - 1 ? h.lastChar - h.firstChar + 1 : first + j - h.firstChar;
      return e >= 0 && size_t(e) < widths->widths.size() ? e : -1;
    };
    for (int j = 0; j < entries; ++j) {
      size_t p = size_t(table) + 2 * size_t(j);
      uint16 entry = Get16(d, p);
      int e = element(j);
      if (entry == 0xFFFF || e < 0) continue;  // missing glyphs stay missing
      int oldWidth = entry & 0xFF;
      // Family widths are fractions of the em in 4096ths: 2048 at size 12 gives 6 pixels. If the
      // old width was 4, the offset is (6 - 4) / 2 = 1, which centres the image.
      int newWidth = int(RoundHalfDown(widths->widths[size_t(e)] * double(a.size) / 4096));
      int offset = (int(uint8(newWidth)) - oldWidth) / 2;
      Put16(&d, p, uint16(offset * 256 + (newWidth & 0xFF)));
      kernMax = int16(std::min<int>(kernMax, offset));
    }
    // A second pass, because stored offsets count from kernMax and its minimum is known only after
    // the first. With kernMax -1, offsets -1 and 1 become 0 and 2.
    for (int j = 0; j < entries; ++j) {
      size_t p = size_t(table) + 2 * size_t(j);
      uint16 entry = Get16(d, p);
      if (entry == 0xFFFF || element(j) < 0) continue;
      Put16(&d, p, uint16((((entry >> 8) - kernMax) & 0xFF) << 8 | (entry & 0xFF)));
    }
    Put16(&d, 8, uint16(kernMax));
  }
}
