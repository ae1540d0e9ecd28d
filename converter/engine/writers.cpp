#include "converter/engine/writers.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/resourcefork.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/designspace.h"
#include "model/fontinfo.h"
#include "model/ttinfo.h"

namespace cvt {

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int MasterCount(const FONT* font) { return font->axis ? font->axis->masterCount : 1; }

// The encoding chart of a font, rebuilt for the writer.
void SetChartMode(FONT* font, bool encodingMode) {
  font->chartMode = encodingMode ? kChartEncoding : kChartCodepage;
  font->MapEncoding();
}

// The chart mode, preparation and symbol flag shared by the TrueType
// writers.
void PrepareTrueType(FONT* font, bool sourceIsTrueType, bool unicode) {
  SetChartMode(font, !sourceIsTrueType || !font->codepageTable);
  font->PrepareForGeneration(TrueTypePrepareFlags(sourceIsTrueType));
  font->info.ms_charset = (!unicode && g_converterSettings.TreatTTSymbol)
                              ? uint16(FONTINFO::kCharsetSymbol)
                              : uint16(FONTINFO::kCharsetAnsi);
}

// Exports the font (a multiple-master font as its instance at the font's
// weight vector) into the exporter.
int32 ExportFont(TT_EXPORT& exporter, FONT* font, uint32 flags) {
  if (MasterCount(font) >= 2) {
    std::unique_ptr<FONT> instance(font->MakeInstance(nullptr, &font->info.weight_vector, true));
    if (!instance) return -1;
    return exporter.Export(instance.get(), nullptr, flags, nullptr, nullptr);
  }
  return exporter.Export(font, nullptr, flags, nullptr, nullptr);
}

// The hinting flags of a TrueType export; a source that is not TrueType
// first gets the grid-fitting table of TTGray.
uint32 TrueTypeExportFlags(FONT* font, bool sourceIsTrueType) {
  if (sourceIsTrueType) return TTE_HINT | TTE_KEEP;
  ApplyGrayTable(font, g_converterSettings.TTGray);
  return g_converterSettings.TTQuality <= 0 ? 0u : uint32(TTE_HINT | TTE_AUTOHINT);
}

}  // namespace

int Type1PrepareFlags(bool cubic) {
  if (cubic) return 0x38;
  return g_converterSettings.T1Quality <= 0 ? 0x3F : 0x44;
}

int TrueTypePrepareFlags(bool sourceIsTrueType) {
  int flags = 0x70;
  if (g_converterSettings.AutoaddNULL) flags |= 8;
  if (!sourceIsTrueType) flags |= 4;
  return flags;
}

uint16 Type1WriterFlags(const FONT* font, bool mac) {
  uint16 flags = mac ? 0x2200 : 0x204;
  if (g_converterSettings.DeleteExtra) flags |= 0x400;
  if (g_converterSettings.StandardEncoding && font->encodingNumber == (mac ? 4 : 1)) flags |= 2;
  return flags | T1E_NO_GLYPH_LIMIT;
}

uint32 PCMetricsFlags(uint16 writerFlags, bool multipleMaster) {
  uint32 flags = writerFlags | 0x1000000u;
  if (g_converterSettings.MakePFM) flags |= kSaveMetricsPFM;
  if (g_converterSettings.MakeAFM) flags |= kSaveMetricsAFM;
  if (!multipleMaster) flags |= kSaveMetricsSingleMaster;
  return flags;
}

void ApplyGrayTable(FONT* font, int32 gray) {
  std::vector<TTINFO_GASPRECORD> records;
  if (gray == 0)
    records = {{8, 2}, {16, 1}, {0xFFFF, 3}};
  else if (gray == 1)
    records = {{0xFFFF, 1}};
  else if (gray == 2)
    records = {{0xFFFF, 3}};
  else
    return;
  TTINFO& tt = font->ttinfo;
  delete[] tt.gasp;
  tt.gasp = new TTINFO_GASPRECORD[records.size()];
  std::memcpy(tt.gasp, records.data(), records.size() * sizeof(TTINFO_GASPRECORD));
  tt.gaspCount = int32(records.size());
}

int32 EmbeddingFlags(int32 embedding) {
  switch (embedding) {
    case 1: return 2;
    case 2: return 6;
    case 3: return 14;
    default: return 0;
  }
}

bool SavePCType1(FONT* font, const std::string& outPath, bool multipleMaster, bool cubic) {
  font->PrepareForGeneration(Type1PrepareFlags(cubic));
  font->info.ms_id = font->info.ms_charset == FONTINFO::kCharsetSymbol ? 5 : 2;
  SetChartMode(font, cubic || !font->codepageTable || font->encodingNumber != 0);
  const uint16 flags = Type1WriterFlags(font, false);
  const bool replacing = FileExists(outPath);
  int ok = 0;
  {
    // The stream writes beside the output and replaces it only with a
    // complete font.
    T1ESTREAM out(outPath.c_str(), false);
    ok = multipleMaster ? out.WriteFont(font, flags, nullptr)
                        : out.WriteSingleMasterFont(font, flags, nullptr, nullptr);
  }
  if (!ok) return false;
  if (replacing) g_converterLog.WriteFormat("? Removing temp file: %s", outPath.c_str());
  font->SaveMetricsFiles(outPath.c_str(), PCMetricsFlags(flags, multipleMaster), -1);
  return true;
}

bool SavePCTrueType(FONT* font, const std::string& outPath, bool sourceIsTrueType, bool unicode) {
  PrepareTrueType(font, sourceIsTrueType, unicode);
  uint32 flags = TrueTypeExportFlags(font, sourceIsTrueType);
  if (!sourceIsTrueType) {
    const size_t n = strnlen(g_converterSettings.Vendor, 4);
    std::memset(font->info.vendor, ' ', 4);
    std::memcpy(font->info.vendor, g_converterSettings.Vendor, n);
    font->ttinfo.os2_fs_type = EmbeddingFlags(g_converterSettings.Embedding);
  }
  if (unicode) flags |= TTE_UNICODE;
  // The exporter's own file replaces the output only when it is complete.
  TT_EXPORT exporter(outPath.c_str());
  if (exporter.error != TTEXPORT_OK) return false;
  return ExportFont(exporter, font, flags) == TTEXPORT_OK;
}

bool SaveMacTrueType(FONT* font, FOND_RECORD* family, int16 style, bool sourceIsTrueType,
                     bool unicode, int16* nextResourceId) {
  PrepareTrueType(font, sourceIsTrueType, unicode);
  TTF_FILE_RAM stream(0x10000);
  TT_EXPORT exporter(&stream);
  if (exporter.error != TTEXPORT_OK) return false;
  uint32 flags = TrueTypeExportFlags(font, sourceIsTrueType);
  if (unicode) flags |= TTE_UNICODE;
  if (ExportFont(exporter, font, flags) != TTEXPORT_OK) return false;
  const int32 length = stream.Length();
  if (length <= 0 || !stream.GetBuffer()) return false;
  std::vector<uint8> data(stream.GetBuffer(), stream.GetBuffer() + length);
  const int16 id = (*nextResourceId)++;
  family->AddFontResource(font->info.font_name ? font->info.font_name : "", std::move(data),
                          MacType("sfnt"), 0, id, style, 0);
  return true;
}

}  // namespace cvt
