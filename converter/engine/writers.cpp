/*
 * Turns a model font into a PC Type 1 file with its metrics, a PC TrueType file, or Mac font
 * resources added to a family record. The save functions follow one pattern: preparation flags,
 * chart mode, optional glyph removal, writer flags, then the write itself. The order differs: the
 * TrueType path sets the chart and removes glyphs before it prepares the font, the Type 1 path
 * prepares first. They work on the caller's FONT in place, so its chart, glyph list and info
 * fields stay changed afterwards, even after a failed write. Choices come from g_converterSettings
 * at the time of the call, and the two Mac writers draw resource ids from one counter passed by
 * pointer.
 */
#include "converter/engine/writers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/outputpaths.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/strike.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/tempfiles.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/designspace.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "outline/fontprepare.h"
#include "platform/atomicfile.h"

namespace cvt {

namespace {

// True for anything stat can reach, a directory included; any stat error counts as absent.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A font without an axis counts as one master, so callers can test for 2 or more without a null
// check.
int MasterCount(const FONT* font) { return font->axis ? font->axis->masterCount : 1; }

// The encoding chart of a font, rebuilt for the writer.
void SetChartMode(FONT* font, bool encodingMode) {
  font->chartMode = encodingMode ? kChartEncoding : kChartCodepage;
  font->MapEncoding();
}

// The chart mode, preparation and symbol flag shared by the TrueType
// writers. AutoaddNULL decides whether the builder keeps the control
// glyphs and the space at 1 to 3 and gives them their codes.
void PrepareTrueType(FONT* font, bool sourceIsTrueType, bool unicode) {
  // The code page chart is used only for a TrueType source that has a code page table; all other
  // fonts go by their encoding.
  SetChartMode(font, !sourceIsTrueType || !font->codepageTable);
  // The bit is cleared explicitly as well as set, so a value already in the font's flags cannot
  // override the setting.
  if (g_converterSettings.AutoaddNULL)
    font->ttinfo.head_flags |= kHeadAddCharacters;
  else
    font->ttinfo.head_flags &= ~int32(kHeadAddCharacters);
  // Needs the chart set above, because a glyph's reach is judged through the chart's cells.
  // Running before the preparation means that step sees only the glyphs that stay.
  if (g_converterSettings.DeleteExtraTT) RemoveUnreachedGlyphs(font);
  PrepareForGeneration(font, TrueTypePrepareFlags(sourceIsTrueType));
  font->info.ms_charset = (!unicode && g_converterSettings.TreatTTSymbol)
                              ? uint16(FONTINFO::kCharsetSymbol)
                              : uint16(FONTINFO::kCharsetAnsi);
}

// Exports the font (a multiple-master font as its instance at the font's
// weight vector) into the exporter.
int32 ExportFont(TT_EXPORT& exporter, FONT* font, uint32 flags) {
  int32 result = -1;
  if (MasterCount(font) >= 2) {
    // The instance is a separate font owned here until the export returns; the caller's font keeps
    // its masters.
    std::unique_ptr<FONT> instance = font->MakeInstance(&font->info.weight_vector, true);
    if (!instance) return -1;
    result = exporter.Export(instance.get(), nullptr, flags, nullptr, nullptr);
  } else {
    result = exporter.Export(font, nullptr, flags, nullptr, nullptr);
  }
  // The font is not written without the layout its feature text defines;
  // the log says why.
  if (result == TTEXPORT_FEATURES_FAILED) {
    g_converterLog.Write("- the OpenType features of the font did not compile:");
    // Each line is a copy, so its trailing line breaks can be trimmed without touching the
    // exporter's list.
    for (std::string line : exporter.featureErrors) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      g_converterLog.Write("-   " + line);
    }
  }
  return result;
}

// The hinting flags of a TrueType export; a source that is not TrueType
// first gets the grid-fitting table of TTGray.
uint32 TrueTypeExportFlags(FONT* font, bool sourceIsTrueType) {
  // Returns before the gray table is applied, so a TrueType source keeps the grid-fitting records
  // it came with.
  if (sourceIsTrueType) return TTE_HINT | TTE_KEEP;
  ApplyGrayTable(font, g_converterSettings.TTGray);
  return g_converterSettings.TTQuality <= 0 ? 0u : uint32(TTE_HINT | TTE_AUTOHINT);
}

}  // namespace

// Works as mark and sweep: glyph 0 and the glyphs of codes 0 to 255 are the roots, components are
// followed from a work list, and what stays unmarked is removed. The chart must already be in the
// mode meant for output, since another mode can reach other glyphs.
void RemoveUnreachedGlyphs(FONT* font) {
  const int32 n = font->GlyphCount();
  if (n == 0) return;
  font->UpdateCellMap();
  std::vector<bool> keep(size_t(n), false);
  std::vector<int32> todo;
  auto mark = [&](int32 g) {
    // The range test drops codes without a glyph and bad component references. The keep test
    // queues a glyph once, so shared components cost nothing extra and a circular reference still
    // ends.
    if (g >= 0 && g < n && !keep[size_t(g)]) {
      keep[size_t(g)] = true;
      todo.push_back(g);
    }
  };
  mark(0);
  for (int32 c = 0; c < 256; c++) mark(font->GetCellGlyphIndex(c));
  while (!todo.empty()) {
    const int32 g = todo.back();
    todo.pop_back();
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph && glyph->components)
      for (int32 k = 0; k < glyph->components->count; k++) mark(glyph->components->items[k].glyph);
  }
  // Runs of unreached glyphs, from the end so the indexes ahead stay.
  for (int32 last = n - 1; last >= 1;) {
    if (keep[size_t(last)]) {
      last--;
      continue;
    }
    // With 8 glyphs of which 0, 2 and 5 are kept, the runs removed are 6-7, then 3-4, then 1-1.
    // Glyph 0 is never part of a run because both loops stop at 1.
    int32 first = last;
    while (first - 1 >= 1 && !keep[size_t(first - 1)]) first--;
    font->RemoveGlyphs(first, last);
    last = first - 1;
  }
  // Removal shifts the indexes of later glyphs (5 becomes 2 in the example above), so the chart is
  // rebuilt to match.
  font->MapEncoding();
}

// Cubic sources are not autohinted here, and T1Quality has no effect on them; it chooses between
// two flag sets for the other sources.
int Type1PrepareFlags(bool cubic) {
  if (cubic) return FONT::kPrepareSpace | FONT::kPrepareAverageWidth | FONT::kPrepareBoundingBox;
  return g_converterSettings.T1Quality <= 0
             ? FONT::kPrepareZones | FONT::kPrepareDimensions | FONT::kPrepareAutohint |
                   FONT::kPrepareSpace | FONT::kPrepareAverageWidth | FONT::kPrepareBoundingBox
             : FONT::kPrepareAutohint | FONT::kPrepareTrueTypeOrder;
}

// AutoaddNULL also drives kHeadAddCharacters in PrepareTrueType, so the two uses of the setting
// must stay in step. Autohinting is left out for a TrueType source, which is exported with
// TTE_KEEP.
int TrueTypePrepareFlags(bool sourceIsTrueType) {
  int flags = FONT::kPrepareAverageWidth | FONT::kPrepareBoundingBox | FONT::kPrepareTrueTypeOrder;
  if (g_converterSettings.AutoaddNULL) flags |= FONT::kPrepareSpace;
  if (!sourceIsTrueType) flags |= FONT::kPrepareAutohint;
  return flags;
}

uint16 Type1WriterFlags(const FONT* font, bool mac) {
  // The conditional binds more loosely than the bitwise or, so T1E_AUTOHINT belongs to the PC
  // branch alone and a Mac font goes without it.
  uint16 flags = mac ? kT1MacFont | kT1ConverterFont : kT1ConverterFont | T1E_AUTOHINT;
  if (g_converterSettings.DeleteExtra) flags |= kT1UnreachedRemoved;
  if (g_converterSettings.StandardEncoding && font->encodingNumber == (mac ? 4 : 1))
    flags |= T1E_ENCODING_STANDARD_IF_USED;
  return flags | T1E_NO_GLYPH_LIMIT;
}

// Keeps the writer's 16 bits and adds the metrics choices to them. PFM and AFM are independent
// settings, so both, one or neither may be requested.
uint32 PCMetricsFlags(uint16 writerFlags, bool multipleMaster) {
  uint32 flags = writerFlags | kSaveMetricsConverter;
  if (g_converterSettings.MakePFM) flags |= kSaveMetricsPFM;
  if (g_converterSettings.MakeAFM) flags |= kSaveMetricsAFM;
  if (!multipleMaster) flags |= kSaveMetricsSingleMaster;
  return flags;
}

// Each record gives the largest pixel size it covers and its behaviour bits: 1 for grid-fitting, 2
// for smoothing. Setting 0 thus smooths up to 8, grid-fits from 9 to 16 and does both above that;
// the last record ends at 0xFFFF to cover all remaining sizes. Any setting other than 0, 1 or 2
// leaves the font's records as they are.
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
  font->ttinfo.gasp = records;
}

// The OS/2 fsType bits the Embedding choices set: each choice sets those of
// the choices before it too.
constexpr int32 kFsTypeRestricted = 0x0002;
constexpr int32 kFsTypePreviewPrint = 0x0004;
constexpr int32 kFsTypeEditable = 0x0008;

int32 EmbeddingFlags(int32 embedding) {
  switch (embedding) {
    case kEmbeddingNotAllowed: return kFsTypeRestricted;
    case kEmbeddingPreviewPrint: return kFsTypeRestricted | kFsTypePreviewPrint;
    case kEmbeddingEditable: return kFsTypeRestricted | kFsTypePreviewPrint | kFsTypeEditable;
    // Covers kEmbeddingInstallable and any value outside the known choices.
    default: return 0;
  }
}

bool SavePCType1(FONT* font, const std::string& outPath, bool multipleMaster, bool cubic) {
  PrepareForGeneration(font, Type1PrepareFlags(cubic));
  font->info.ms_id = font->info.ms_charset == FONTINFO::kCharsetSymbol ? 5 : 2;
  // The code page chart needs all three: an outline source that is not cubic, a code page table,
  // and encoding number 0. It must be set before RemoveUnreachedGlyphs, which reads the chart.
  SetChartMode(font, cubic || !font->codepageTable || font->encodingNumber != 0);
  if (g_converterSettings.DeleteExtra) RemoveUnreachedGlyphs(font);
  const uint16 flags = Type1WriterFlags(font, false);
  // Asked before the write, because afterwards the file exists in either case.
  const bool replacing = FileExists(outPath);
  // The font and its metrics files go in place together, or none of them.
  ATOMICSET set;
  int ok = 0;
  {
    // The stream writes beside the output and replaces it only with a
    // complete font.
    T1ESTREAM out(outPath.c_str(), false);
    // The stream lives in its own block so that it is closed, and the font file finished, before
    // the metrics are written and the set is committed.
    ok = multipleMaster ? out.WriteFont(font, flags, nullptr)
                        : out.WriteSingleMasterFont(font, flags, nullptr, nullptr);
  }
  // Leaves without Commit, so the set puts nothing in place.
  if (!ok) return false;
  if (replacing) g_converterLog.WriteFormat("? Removing temp file: %s", outPath.c_str());
  SaveMetricsFiles(font, outPath.c_str(),
                   PCMetricsFlags(flags, multipleMaster) |
                       (UpperCaseExtension(outPath) ? uint32(kSaveMetricsUpperCase) : 0u),
                   -1);
  return set.Commit();
}

bool SavePCTrueType(FONT* font, const std::string& outPath, bool sourceIsTrueType, bool unicode) {
  PrepareTrueType(font, sourceIsTrueType, unicode);
  uint32 flags = TrueTypeExportFlags(font, sourceIsTrueType);
  if (!sourceIsTrueType) {
    // The vendor is a four-byte field padded with blanks and without a terminator: "AB" becomes
    // "AB" and two blanks. strnlen caps the copy at 4. A TrueType source skips this block and
    // keeps its own vendor and embedding bits.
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
  // Declared before the exporter that holds its address, so it is destroyed after it.
  TTF_FILE_RAM stream(0x10000);
  TT_EXPORT exporter(&stream);
  if (exporter.error != TTEXPORT_OK) return false;
  uint32 flags = TrueTypeExportFlags(font, sourceIsTrueType);
  if (unicode) flags |= TTE_UNICODE;
  if (ExportFont(exporter, font, flags) != TTEXPORT_OK) return false;
  const int32 length = stream.Length();
  if (length <= 0 || !stream.GetBuffer()) return false;
  // Copied out because the buffer belongs to the stream, which ends with this function; the copy
  // is then moved into the family record.
  std::vector<uint8> data(stream.GetBuffer(), stream.GetBuffer() + length);
  // Taken only after the export succeeded, so a failed font uses up no id.
  const int16 id = (*nextResourceId)++;
  // The size is 0 because an outline resource serves all sizes, unlike the strikes, which pass
  // their pixel size.
  family->AddFontResource(font->info.font_name ? font->info.font_name.get() : "", std::move(data),
                          MacType("sfnt"), 0, id, style, 0);
  return true;
}

namespace {

// Skips blanks and tabs; reads a decimal number of at most 15 characters.
bool ReadNumber(const std::string& t, size_t* at, long long* value) {
  while (*at < t.size() && (t[*at] == ' ' || t[*at] == '\t')) ++*at;
  const size_t start = *at;
  while (*at < t.size() && std::isdigit(static_cast<unsigned char>(t[*at]))) ++*at;
  const size_t n = *at - start;
  // The cap of 15 digits keeps std::stoll within the range of long long, so it cannot throw; no
  // digits at all is also a failure.
  if (n == 0 || n > 15) return false;
  *value = std::stoll(t.substr(start, n));
  while (*at < t.size() && (t[*at] == ' ' || t[*at] == '\t')) ++*at;
  return true;
}

constexpr int kPlaceholderSize = 13;

void AddPlaceholder(FOND_RECORD* family, int16 style, int16* nextResourceId) {
  const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
  family->AddFontResourceCopy("", nfnt.data(), nfnt.size(), MacType("NFNT"), kPlaceholderSize,
                              (*nextResourceId)++, style, 0);
}

// The strikes of the font through a temporary installed copy; false when
// none was made.
bool MakeStrikes(FONT* font, FOND_RECORD* family, int16 style, uint16 writerFlags,
                 int16* nextResourceId) {
  // Overwrites the font's four names with the temporary face name and its charset with symbol, and
  // restores none of them. Anything that needs the real names must therefore run before this
  // function.
  STRIKE_MAKER maker;
  maker.MakeTempNames(false);
  const std::string face = maker.FaceName();
  SetString(&font->info.family_name, face.c_str());
  SetString(&font->info.font_name, face.c_str());
  SetString(&font->info.full_name, face.c_str());
  SetString(&font->info.menu_name, face.c_str());
  {
    T1ESTREAM out(maker.PfbPath().c_str(), false);
    if (!out.WriteSingleMasterFont(font, writerFlags, nullptr, nullptr)) return false;
  }
  font->info.ms_charset = FONTINFO::kCharsetSymbol;
  SaveMetricsFiles(font, maker.PfmPath().c_str(), writerFlags | kSaveMetricsPFM, -1);
  const bool installed = maker.InstallTempFont() == 1;
  uint16 presence[256];
  CODEPAGE_STEP::FillCodePresence(font, presence);
  if (!installed || !g_converterSettings.UseScaler) return false;
  int16 presence16[256];
  for (int i = 0; i < 256; i++) presence16[i] = int16(presence[i]);
  std::vector<int> sizes;
  // An unreadable text and a blank one both fall back to the single placeholder size.
  if (!ParseBitmapSizes(g_converterSettings.BitmapSizes, &sizes) || sizes.empty())
    sizes = {kPlaceholderSize};
  bool made = false;
  for (int size : sizes) {
    maker.SetSize(size, nullptr);
    maker.MeasureGlyphs(presence16);
    // A size that cannot be built is skipped without taking an id, and the remaining sizes are
    // still tried; one success is enough to return true.
    if (maker.BuildNFNT() != 0) continue;
    family->AddFontResource("", maker.TakeNFNT(), MacType("NFNT"), int16(size),
                            (*nextResourceId)++, style, 0);
    made = true;
  }
  return made;
}

}  // namespace

// For "9-11, 14" the first pass reads 9, sees the dash, reads 11 and adds 9, 10 and 11; the comma
// starts a second pass that adds 14. Order and duplicates are kept as written. On failure the list
// may already hold the sizes read before the error, so callers must check the result.
bool ParseBitmapSizes(const std::string& text, std::vector<int>* sizes) {
  sizes->clear();
  size_t at = 0;
  // Blank text is valid and gives an empty list, leaving the default to the caller.
  if (text.find_first_not_of(" \t") == std::string::npos) return true;
  while (true) {
    long long first = 0, last = 0;
    if (!ReadNumber(text, &at, &first)) return false;
    last = first;
    if (at < text.size() && text[at] == '-') {
      ++at;
      if (!ReadNumber(text, &at, &last)) return false;
    }
    // Checked before the loop below, so a huge range such as 1-999999999 is refused without adding
    // any size.
    if (first < 1 || last > 255 || last < first) return false;
    for (long long s = first; s <= last; s++) sizes->push_back(int(s));
    if (at == text.size()) return true;
    if (text[at] != ',') return false;
    // A number must follow the comma, so "9," fails in the next ReadNumber.
    ++at;
  }
}

bool SaveMacType1(FONT* font, const std::string& outPath, FOND_RECORD* family, int16 style,
                  bool multipleMaster, bool cubic, int16* nextResourceId) {
  PrepareForGeneration(font, Type1PrepareFlags(cubic));
  // The program first goes to a temporary PFB in the private folder, so a
  // run killed half-way leaves nothing beside the output; an output folder
  // that cannot take the file stops the write before anything is made.
  const size_t slash = outPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : outPath.substr(0, slash);
  // Creating a file in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  const std::string temp = MakeTempFile("plm");
  if (temp.empty()) return false;
  SetChartMode(font, cubic || !font->codepageTable || font->encodingNumber != 0);
  if (g_converterSettings.DeleteExtra) RemoveUnreachedGlyphs(font);
  const uint16 flags = Type1WriterFlags(font, true);
  int ok = 0;
  {
    // The block closes the stream before MakeLWFNFromPFB reads the same file.
    T1ESTREAM out(temp.c_str(), false);
    ok = multipleMaster ? out.WriteFont(font, flags, nullptr)
                        : out.WriteSingleMasterFont(font, flags, nullptr, nullptr);
  }
  int16 made = -1;
  if (ok) {
    const std::string macName =
        family->styleMap ? family->styleMap->GetFileName(style) : std::string();
    // The vendor field may fill its four bytes without a terminator, so its length is bounded
    // here.
    const std::string vendor(font->info.vendor, strnlen(font->info.vendor, 4));
    made = MakeLWFNFromPFB(
        outPath,
        macName.empty() ? std::string(font->info.font_name ? font->info.font_name.get() : "") : macName,
        temp, vendor.c_str());
  }
  g_converterLog.WriteFormat("+ Removing temp file: %s", temp.c_str());
  // Runs before the check of ok, so the temporary file goes after a failed write too.
  unlink(temp.c_str());
  if (!ok) return false;
  // A printer font file that could not be made was logged by its maker;
  // the family still gets its strikes, and the caller hears of the failure.
  if (g_converterSettings.MakeMacAFM) {
    if (!multipleMaster) {
      const size_t dot = outPath.find_last_of('.');
      // A dot counts as the start of an extension only after the last slash: "out/Font.x" gives
      // "out/Font", while "out.d/Font" stays whole.
      const std::string base =
          dot != std::string::npos && (slash == std::string::npos || dot > slash)
              ? outPath.substr(0, dot)
              : outPath;
      SaveMetricsFiles(font, base.c_str(),
                       flags | kSaveMetricsConverter | kSaveMetricsAFM |
                           (UpperCaseExtension(outPath) ? uint32(kSaveMetricsUpperCase) : 0u),
                       -1);
    } else {
      const size_t dot = outPath.find_last_of('.');
      const std::string base =
          dot != std::string::npos && (slash == std::string::npos || dot > slash)
              ? outPath.substr(0, dot)
              : outPath;
      // The writer reads only the encoding bits: no standard encoding named.
      WriteAMFM(font, (base + ExtensionLike(outPath, "amm")).c_str(),
                kT1MacFont | kT1MacMultipleMasterAFM | metricsfile::kMetricsStandardOff);
    }
  }
  // The tests run left to right, so MakeStrikes is tried only for a single-master font with ATM
  // present and enabled. If it is not tried or makes nothing, the placeholder ensures the style
  // still has a bitmap strike. This step stays last because MakeStrikes renames the font.
  if (multipleMaster || !g_atmPresent || !g_converterSettings.UseATM ||
      !MakeStrikes(font, family, style, flags, nextResourceId))
    AddPlaceholder(family, style, nextResourceId);
  // Reports the printer font alone; the strikes do not affect the result.
  return made == 0;
}

}  // namespace cvt
