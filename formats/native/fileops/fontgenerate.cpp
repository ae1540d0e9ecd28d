// Saving and generating fonts by file type. Every output goes through
// ATOMICFILE, so a failed or interrupted write never costs the previous file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "formats/native/fileops/glyphlimit.h"
#include "formats/native/savestream.h"
#include "formats/postscript/t1glyphprog.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/otfbuild.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/codepage.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "opentype/featurecompiler.h"
#include "opentype/generationtext.h"
#include "opentype/keptlayout.h"
#include "opentype/otfeaturefile.h"
#include "outline/fontprepare.h"
#include "platform/atomicfile.h"
#include "platform/codelist.h"
#include "platform/profile.h"
#include "platform/runprogram.h"
#include "platform/tempfolder.h"

namespace {

constexpr int32 kMaxGeneratedGlyphs = kFontFileGlyphLimit;

// The previous file is kept as "<base>.bak" beside it, itself written
// whole; a backup that cannot be made stops the save.
bool KeepBackup(const std::string& target) {
  if (::access(target.c_str(), F_OK) != 0) return true;  // a new file
  const size_t slash = target.rfind('/');
  const size_t dot = target.rfind('.');
  const std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? target.substr(0, dot) : target;
  const std::string bak = stem + ".bak";
  if (bak == target) return true;
  ATOMICFILE backup(bak);
  return backup.CopyFrom(target) && backup.Commit();
}

// The window layer's work indicator for the length of one write.
class WORKSCOPE {
 public:
  WORKSCOPE(FONTFILES* files, uint32 caption, uint32 message) {
    const fileops::HOOKS& ask = fileops::Hooks();
    if (files->interactive && ask.beginWork) {
      ask.beginWork(caption, message);
      open_ = true;
    }
  }
  ~WORKSCOPE() {
    const fileops::HOOKS& ask = fileops::Hooks();
    if (open_ && ask.endWork) ask.endWork();
  }

 private:
  bool open_ = false;
};

bool Interactive(const FONTFILES* files) { return files->interactive != 0; }

// The progress step of fileops::Hooks() as the writers take it.
int HookProgress(int kind, intptr_t argument) {
  const auto& progress = fileops::Hooks().progress;
  return progress ? progress(kind, argument) : 0;
}

// The progress step for a write: none while not interactive or when no
// progress is shown.
T1EPROGRESS Progress(const FONTFILES* files) {
  return files->interactive && fileops::Hooks().progress ? HookProgress : nullptr;
}

// The export terminal of fileops::Hooks() as the Type 1 writer takes it.
int HookTerminal(T1ETERMINALRECORD* record) {
  const auto& terminal = fileops::Hooks().terminal;
  return terminal ? terminal(record) : 0;
}

enum { kContoursAll = 1, kContoursClosed = 3, kContoursCancel = 0x1000 };

// 0 when no glyph has an open contour; otherwise the user's choice.
int CheckOpenContours(FONTFILES* files, FONT* font) {
  bool any = false;
  for (int32 i = 0; i < font->GlyphCount() && !any; ++i) {
    const GLYPH* g = font->glyphs->items[i];
    any = g && g->HasOpenContour();
  }
  const auto& ask = fileops::Hooks().openContours;
  if (!any || !ask) return 0;
  bool closedOnly = true, highlight = false;
  if (!ask(&closedOnly, &highlight))
    return kContoursCancel;
  if (highlight) {
    // Every glyph's mark follows its outline now, so marks left from an
    // earlier check go from glyphs that were closed since.
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->glyphs->items[i];
      if (!g) continue;
      if (g->HasOpenContour())
        g->state |= kStateOpenContourHighlight;
      else
        g->state &= ~uint32(kStateOpenContourHighlight);
    }
  }
  return closedOnly ? kContoursClosed : kContoursAll;
}

// Some glyph keeps instructions read from a TrueType file.
bool KeepsImportedInstructions(const FONT* font) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->glyphs->items[i];
    if (g && g->ttData && g->ttData->InstructionLength() > 0) return true;
  }
  return false;
}

// The file operations whose WriteFontFile is running: the change hook and
// the output lines go to their notices.
FONTFILES* g_writingFiles = nullptr;

void OutputLine(const char* line);

int GlyphMovedHook(int kind, FONT* /*font*/, intptr_t argument) {
  if (kind == kHookGlyphMoved && g_writingFiles && argument) {
    const int32* pair = reinterpret_cast<const int32*>(argument);
    g_writingFiles->OnGlyphMoved(pair[0], pair[1]);
  }
  return 0;
}

// Installs the hook for one call and puts back what was there before.
class HOOKSCOPE {
 public:
  HOOKSCOPE(FONTFILES* files, FONT* font)
      : font_(font), previous_(font->changeHook), files_(g_writingFiles) {
    g_writingFiles = files;
    font->changeHook = GlyphMovedHook;
  }
  ~HOOKSCOPE() {
    font_->changeHook = previous_;
    g_writingFiles = files_;
  }

 private:
  FONT* font_;
  FONTHOOK previous_;
  FONTFILES* files_;
};

// What one generation goes by, decided once as it begins and read by every
// step after: the export settings of the output family (the font's own when
// they cover it, else the global options'), the global options as they
// were, and the profile's generation switches. A prompt's answer for this
// file changes these, never the font.
struct GENERATIONSETTINGS {
  EXPORTSETTINGS s;
  bool own = false;  // s are the font's own
  OPTIONS options;
  bool generateSpace = true;
  bool useTrademarkName = false;
  bool mapUnencodedGlyphs = false;
};

GENERATIONSETTINGS DecideSettings(const FONT* font, uint16 familyBit) {
  GENERATIONSETTINGS g;
  if (g_options) g.options = *g_options;
  g.own = font->exportSettings && (font->exportFlags & familyBit);
  if (g.own)
    g.s = *font->exportSettings;
  else if (g_options)
    g.s.FromOptions(*g_options);
  Profile& profile = Profile::Instance();
  g.generateSpace = profile.GetInt("Options", "GenerateSpace", 1) != 0;
  g.useTrademarkName = profile.GetInt("Options", "UseTrademarkName", 0) != 0;
  g.mapUnencodedGlyphs = profile.GetInt("Options", "MapUnencodedGlyphs", 0) != 0;
  return g;
}

// The font-wide dimensions a generation works out on its copy (the masters'
// bounding boxes, and the widths where the preparation measured them),
// given to the user's font once the file is written, as a fresh measure of
// it would give them.
void TakeDimensions(FONT* font, const FONT& copy, bool widths) {
  for (int m = 0; m < font->Masters() && m < MASTER_SET::kMasters; ++m) {
    MASTER_INFO& to = font->masterSet.masters[m];
    const MASTER_INFO& from = copy.masterSet.masters[m];
    std::memcpy(to.bbox, from.bbox, sizeof to.bbox);
    if (widths) {
      to.averageWidth = from.averageWidth;
      to.maximumWidth = from.maximumWidth;
    }
  }
}

// A failed write: keeps the system's reason for the message.
int Failed(FONTFILES* files, int error) {
  if (!files->lastWriteError) files->lastWriteError = error;
  return kWriteFailed;
}

int WriteNative(FONTFILES* files, FONT* font, const std::string& target, int32 index) {
  int32 chart = -1;
  if (index >= 0) chart = files->OnChartPage(index);
  WORKSCOPE work(files, 0, 0);
  ATOMICFILE file(target);
  if (!file.IsOpen()) return Failed(files, file.Error());
  // The previous file is kept as ".bak" when the font is saved over its own
  // file and the options ask for it.
  if (g_options && g_options->Backup && font->file_name && target == font->file_name.get())
    file.beforeReplace = [](const std::string&, const std::string& t) { return KeepBackup(t); };
  {
    errno = 0;
    SAVESTREAM out(file.TempPath().c_str());
    out.chartNumber = chart;
    if (!out.is_open() || !out.WriteFont(font, nullptr) || !out.Close()) file.Fail(errno ? errno : EIO);
  }
  if (!file.Commit()) return Failed(files, file.Error());
  // Only a save that reached the disk makes the font unmodified.
  SetString(&font->file_name, target.c_str());
  font->modified = 0;
  if (index >= 0) files->OnSaved(index);
  return kWriteOK;
}

struct DEVICEPOLL {
  FONTFILES* files;
  int position;
};

int PollDeviceProgram(void* context) {
  auto* p = static_cast<DEVICEPOLL*>(context);
  const auto& progress = fileops::Hooks().progress;
  if (!p->files->interactive || !progress) return 0;
  p->position = (p->position + 2) % 202;
  return progress(1, p->position);
}

// The external device-metrics program over the TrueType file written into
// file; when it runs to its end its output replaces what the builder wrote
// (else the builder's file stays the result). The program's control and
// output files are scratch files beside the target, never committed.
void RunDeviceMetrics(FONTFILES* files, const FONT* font, ATOMICFILE* file, const OPTIONS& options) {
  const TTINFO& tt = font->ttinfo;
  const bool sizes = !tt.deviceSizes.empty();
  const bool vdmx = (tt.head_flags & kHeadCreateVDMX) != 0;
  ATOMICFILE control(file->Target());
  ATOMICFILE output(file->Target());
  const std::string input = file->VisiblePath();
  if (input.empty() || control.VisiblePath().empty() || output.VisiblePath().empty()) return;
  if (sizes) {
    const std::string list8 = FormatCodeList(tt.deviceSizes.data(), tt.deviceSizes.size());
    control.Write("[hdmxPointSizes]\r\n" + list8 + "\r\n");
  }
  std::vector<std::string> argv{options.QuilletPath};
  if (sizes) {
    argv.push_back("-Thdmx");
    argv.push_back("-TLTSH");
  }
  if (vdmx) argv.push_back("-TVDMX");
  if (font->info.ms_charset == FONTINFO::kCharsetSymbol) argv.push_back("-U");
  argv.push_back(input);
  argv.push_back(output.VisiblePath());
  argv.push_back(control.VisiblePath());
  DEVICEPOLL poll{files, 0};
  const int status = RunProgram(argv, PollDeviceProgram, &poll);
  struct stat st {};
  if (status == 0 && ::stat(output.VisiblePath().c_str(), &st) == 0 && st.st_size > 0)
    file->CopyFrom(output.VisiblePath());
}

// The font's copy made ready for one generation (FONT::CopyForGeneration,
// then FONT::PrepareForGeneration): the control glyphs the file needs, the
// places they take, the hints made sound, the names and the dimensions
// worked out are the copy's alone. The user's font is only read, so a
// generation that fails or stops midway leaves it as it was.
//
// shareUntouched: the glyphs the preparation and a TrueType builder only
// read are borrowed from the font, not copied (FONT::CopyForGeneration).
std::unique_ptr<FONT> PreparedCopy(const FONT* font, int flags, bool shareUntouched = false,
                                   bool shareHinted = false) {
  std::unique_ptr<FONT> copy = font->CopyForGeneration(shareUntouched, shareHinted);
  // As the editor has always prepared: the glyphs the file needs are
  // appended, not charted.
  FONT::GENERATIONPLACES places;
  PrepareForGeneration(copy.get(), flags, &places);
  return copy;
}

int WriteTrueType(FONTFILES* files, FONT* source, const std::string& target, GENERATIONSETTINGS& g) {
  EXPORTSETTINGS& s = g.s;
  fileops::HOOKS& ask = fileops::Hooks();
  uint32 flags = 0;
  // The format has no slant: the user may let the glyphs be slanted.
  if (Interactive(files) && source->info.slant_angle != 0.0 && ask.ask) {
    bool slant = false;
    if (!ask.ask(IDS_EXPORT_SLANT, IDS_EXPORT_ASK_CONTINUE,
                 "Automatically slant the font", &slant))
      return kWriteCancelled;
    if (slant) flags |= TTE_SLANT;
  }
  bool unicode = (s.TTEExportUnicode & 1) != 0 || source->chartMode == kChartGlyphOrder;
  if (source->chartMode != kChartGlyphOrder && Interactive(files) && ask.ask) {
    const bool unicodeChart =
        source->chartMode == kChartUnicodeRange || source->chartMode == kChartCodepage;
    if (unicodeChart && !unicode)
      unicode = ask.ask(IDS_EXPORT_UNICODE_MISMATCH, IDS_EXPORT_ASK_UNICODE, nullptr,
                        nullptr);
    else if (!unicodeChart && unicode)
      unicode =
          !ask.ask(IDS_EXPORT_NAMES_MISMATCH, IDS_EXPORT_ASK_NAMES, nullptr, nullptr);
  }
  if (Interactive(files)) {
    const int contours = CheckOpenContours(files, source);
    if (contours == kContoursCancel) return kWriteCancelled;
    if (contours == kContoursClosed) flags |= TTE_SKIP_OPEN;
  }
  WORKSCOPE work(files, IDS_EXPORTING_TRUETYPE, IDS_WORKING);
  // Kept instructions were made for the em size of the imported font.
  if (Interactive(files) && ask.upmWarning && ask.upmWarningOn && s.TTEHint &&
      (s.TTEAutohint || s.TTEVisual) && s.TTEKeep && source->ttinfo.head_units_per_em != 0 &&
      source->ttinfo.head_units_per_em != source->info.upm && KeepsImportedInstructions(source) &&
      source->HasTrueTypeHinting(nullptr)) {
    if (ask.upmWarning()) {
      s.TTEKeep = 0;
      g.options.exportSettings.TTEKeep = 0;
      // The answer also holds for later generations of fonts that go by
      // the options.
      if (!g.own && g_options) g_options->exportSettings.TTEKeep = 0;
    }
  }
  // The user picks the stored tables the font writes (a choice kept with
  // the font, so the copy below has it).
  if (Interactive(files) && ask.customTables && g.options.TTIStoreTables &&
      !source->truetypetables.empty())
    ask.customTables(source);
  if (s.TTEHint) flags |= TTE_HINT;
  if (s.TTEKeep) flags |= TTE_KEEP;
  if (s.TTEVisual) flags |= TTE_VISUAL;
  if (s.TTEAutohint) flags |= TTE_AUTOHINT;
  if (s.TTENoReorder) flags |= TTE_NO_REORDER;
  if (s.TTEWriteBitmaps) flags |= TTE_BITMAPS;
  if (s.CopyHDMXData) flags |= TTE_COPY_HDMX;
  if (g.options.TTIStoreTables) flags |= TTE_CUSTOM_TABLES;
  if (source->otData && !source->otData->definitions.empty()) flags |= TTE_NO_REORDER;
  if (unicode) flags |= TTE_UNICODE;
  if (s.TTEExportUnicode & 0x8000) flags |= TTE_CODEPAGE_ONLY;
  if (g.options.QuilletUse && g.options.QuilletPath[0] &&
      ::access(g.options.QuilletPath, X_OK) == 0)
    flags |= TTE_DEVICE_PROGRAM;
  if (!g.mapUnencodedGlyphs) flags |= TTE_UNENCODED_UNMAPPED;

  // Glyphs renamed since the layout texts were written keep their rules:
  // the texts follow the user's renames in the user's font (the copy
  // shares them).
  if (s.TTEExportOT && source->otData && !source->otData->definitions.empty())
    FollowGlyphRenames(source->otData.get(), source);
  // The bounding box, the last step of the preparation, which the builder
  // does not read, waits for the end: the builder measures the glyphs'
  // boxes on its way.
  const std::unique_ptr<FONT> prepared = PreparedCopy(
      source, (source->ttinfo.head_flags & kHeadAddCharacters)
                  ? FONT::kPrepareSpace | FONT::kPrepareTrueTypeOrder
                  : 0,
      true);

  // Code page and the code page subset.
  const uint16* codepage = nullptr;
  if (unicode && (s.TTEExportUnicode & 2)) {
    const int cp = (s.TTEExportUnicode >> 2) & 0xFFF;
    // The 256 codes follow the table's high-byte word.
    if (cp < CodepageCount()) codepage = CodepageTable(cp, 0) + 1;
  }
  std::vector<int32> subset;
  if ((s.TTEExportUnicode & 0x8000) && unicode && prepared->IsUnicodeChart() && codepage) {
    flags |= TTE_CODEPAGE_SUBSET;
    subset.push_back(0);
    int32 notdef;
    if (prepared->FindGlyph(".notdef", &notdef, false)) subset.push_back(notdef);
    for (int i = 0; i < 256; ++i) {
      if (codepage[i] == 0xFFFF) continue;
      int32 glyph;
      if (!prepared->FindGlyphByUnicode(codepage[i], &glyph)) continue;
      bool listed = false;
      for (size_t k = 1; k < subset.size() && !listed; ++k) listed = subset[k] == glyph;
      if (!listed) subset.push_back(glyph);
    }
    subset[0] = int32(subset.size() - 1);
  }

  // A font of several masters is written at its current instance.
  std::unique_ptr<FONT> instance;
  FONT* font = prepared.get();
  if (prepared->Masters() > 1) {
    instance = prepared->MakeInstance(&prepared->info.weight_vector, true);
    if (!instance) return kWriteFailed;
    font = instance.get();
  }

  ATOMICFILE file(target);
  if (!file.IsOpen()) return Failed(files, file.Error());
  int32 result;
  errno = 0;
  {
    TTF_FILE_BUFFERED out(file.TempPath().c_str(), O_RDWR | O_TRUNC);
    TT_EXPORT exporter(&out);
    exporter.settings = &s;
    exporter.options = &g.options;
    // The glyphs of an instance are not the prepared font's.
    std::vector<std::optional<SRECT>> measured;
    if (font == prepared.get()) exporter.measuredBoxes = &measured;
    result = exporter.error;
    if (result == TTEXPORT_OK)
      result = exporter.Export(font, Progress(files), flags, codepage,
                               subset.empty() ? nullptr : subset.data());
    if (result == TTEXPORT_OK)
      for (int m = 0; m < prepared->Masters(); ++m)
        prepared->CalcBoundingBox(m, true, true, &measured);
    // The builder closes the stream at its end and reports a failed close;
    // a stream it did not get to close is closed here.
    if (out.fd >= 0 && out.Close() != 0 && result == TTEXPORT_OK) result = TTEXPORT_WRITE_FAILED;
    if (result == TTEXPORT_FEATURES_FAILED) {
      for (const std::string& line : exporter.featureErrors) files->lastMessage += line;
      OutputLine(
          "ERROR: The OpenType features of the font did not compile; the TrueType font is not "
          "saved. Please, check the OpenType features definition for errors\n");
    }
  }
  if (result != TTEXPORT_OK)
    return result == TTEXPORT_CANCELLED ? kWriteCancelled
                                        : Failed(files, result == TTEXPORT_WRITE_FAILED ? errno : 0);
  if ((flags & TTE_DEVICE_PROGRAM) &&
      (!font->ttinfo.deviceSizes.empty() || (font->ttinfo.head_flags & kHeadCreateVDMX)))
    RunDeviceMetrics(files, font, &file, g.options);
  if (!file.Commit()) return Failed(files, file.Error());
  TakeDimensions(source, *prepared, false);
  return kWriteOK;
}

// Type 1 output, PFB or PFA, of the font's current instance or of all its
// masters.
int WriteType1(FONTFILES* files, FONT* source, const std::string& target, bool pfa, bool allMasters,
               const GENERATIONSETTINGS& g) {
  const EXPORTSETTINGS& s = g.s;
  fileops::HOOKS& ask = fileops::Hooks();
  int contours = 0;
  if (Interactive(files)) {
    contours = CheckOpenContours(files, source);
    if (contours == kContoursCancel) return kWriteCancelled;
  }
  int mode = s.T1Encoding & T1E_ENCODING_MASK;
  if (mode == T1E_ENCODING_BY_CHARACTER_MAP && source->chartMode == kChartEncoding)
    mode = T1E_ENCODING_STANDARD_IF_USED;
  // The character set chosen for an unusual encoding holds for this file.
  uint16 charset = source->info.ms_charset;
  if (Interactive(files) && ask.encodingExport && mode != T1E_ENCODING_STANDARD &&
      source->encodingNumber != ENCODINGLIST::kEncodingStandard &&
      source->encodingNumber != ENCODINGLIST::kEncodingAdobeStandard &&
      source->encodingNumber != ENCODINGLIST::kEncodingWindows1252 &&
      source->info.ms_charset == 0) {
    if (!ask.encodingExport(&charset)) return kWriteCancelled;
  }
  // The writer measures the font's box itself. It and the metrics files
  // only read the glyphs: the copy borrows every glyph its preparation
  // leaves as it is.
  const int prepare = FONT::kPrepareAverageWidth;
  const std::unique_ptr<FONT> font =
      PreparedCopy(source, g.generateSpace ? prepare | FONT::kPrepareSpace : prepare, true, true);
  font->info.ms_charset = charset;
  WORKSCOPE work(files, IDS_EXPORTING_TYPE1, IDS_WORKING);
  uint16 flags = uint16(mode);
  if (contours == kContoursClosed) flags |= T1E_OMIT_OPEN_CONTOURS;
  if (s.T1Autohint) flags |= T1E_AUTOHINT;
  if (s.T1Sort) flags |= T1E_SORTED_GLYPHS;
  if (g.useTrademarkName) flags |= T1E_TRADEMARK_AS_COPYRIGHT;

  // The font and its metrics files are one set: all new, or all as before.
  ATOMICSET set;
  ATOMICFILE file(target);
  if (!file.IsOpen()) return Failed(files, file.Error());
  // An italic font without an italic angle is written slanted by -12
  // degrees; the font keeps its own angle.
  if ((font->info.font_style & 0x01) && font->info.italic_angle == 0.0)
    font->info.italic_angle = -12.0;
  int ok;
  int16 error;
  {
    T1ESTREAM out(&file, pfa);
    if (Interactive(files) && s.T1Terminal && ask.terminal) out.SetTerminal(HookTerminal);
    if (auto clock = fileops::Hooks().type1WriteClock) out.SetClock(clock);
    const T1EPROGRESS progress = Progress(files);
    ok = allMasters ? out.WriteFont(font.get(), flags, progress)
                    : out.WriteSingleMasterFont(font.get(), flags, nullptr, progress);
    error = out.error;
  }
  if (!ok) return error == T1E_ERR_CANCELLED ? kWriteCancelled : Failed(files, file.Error());
  if (!file.Commit()) return Failed(files, file.Error());
  // The metrics files beside the new font: for all masters of a
  // multiple-master font only its MMM file.
  uint32 metrics = (allMasters ? 0u : uint32(kSaveMetricsSingleMaster)) | flags;
  if (s.T1PFM) metrics |= kSaveMetricsPFM;
  if (s.T1AFM) metrics |= kSaveMetricsAFM;
  const bool metricsMade = !(metrics & (kSaveMetricsPFM | kSaveMetricsAFM)) ||
                           SaveMetricsFiles(font.get(), target.c_str(), metrics, -1) == 0;
  // A file that could not be written fails the whole set; a metrics file the
  // font cannot give leaves the others to go in place.
  if (set.Error()) return Failed(files, set.Error());
  if (!set.Commit()) return Failed(files, set.Error());
  TakeDimensions(source, *font, true);
  return metricsMade ? kWriteOK : kWriteMetricsFailed;
}

// A line for the output panel of the file operations writing.
void OutputLine(const char* line) {
  if (g_writingFiles) g_writingFiles->OnOutputLine(line);
}

// OpenType output with CFF outlines: the current instance written as a
// temporary Type 1 file, and the feature text, in a private folder that
// goes afterwards; the build replaces the target only by a complete font.
int WriteOpenType(FONTFILES* files, FONT* source, const std::string& target,
                  const GENERATIONSETTINGS& g) {
  const EXPORTSETTINGS& s = g.s;
  fileops::HOOKS& ask = fileops::Hooks();
  if (Interactive(files) && source->info.upm != 1000 && ask.otfUpm && ask.otfUpm())
    return kWriteCancelled;
  int contours = 0;
  if (Interactive(files)) {
    contours = CheckOpenContours(files, source);
    if (contours == kContoursCancel) return kWriteCancelled;
  }
  // Glyphs renamed since the layout texts were written keep their rules:
  // the texts follow the user's renames in the user's font (the copy
  // shares them).
  if (source->otData && s.TTEExportOT) FollowGlyphRenames(source->otData.get(), source);
  // The Type 1 writer measures the font's box itself. It, the feature text
  // and the build only read the glyphs: the copy borrows every glyph its
  // preparation leaves as it is, as the Type 1 output's does.
  const int prepare = FONT::kPrepareAverageWidth;
  const std::unique_ptr<FONT> prepared =
      PreparedCopy(source, g.generateSpace ? prepare | FONT::kPrepareSpace : prepare, true, true);
  FONT* font = prepared.get();
  WORKSCOPE work(files, IDS_EXPORTING_OPENTYPE, IDS_WORKING);
  TEMPFOLDER folder;
  if (!folder.ok()) {
    CompilerMessageSink(kMessageFatal, "no private temporary folder can be made");
    return kWriteFailed;
  }
  const std::string type1 = folder.File("font.pfb");
  uint16 flags = T1E_ALWAYS_STANDARD_ENCODING;
  if (s.T1Autohint) flags |= T1E_AUTOHINT;
  if (g.useTrademarkName) flags |= T1E_TRADEMARK_AS_COPYRIGHT;
  // A font without a PostScript name is written under the one its 'name'
  // table gets (the family without blanks and 8-bit letters), so that the
  // CFF font name and name ID 6 agree; the user's font keeps having none.
  if (!font->info.font_name || !font->info.font_name[0]) {
    std::string derivedName;
    for (const char* p = font->info.family_name.get(); p && *p; ++p)
      if (static_cast<unsigned char>(*p) >= 33 && static_cast<unsigned char>(*p) <= 127)
        derivedName.push_back(*p);
    if (!derivedName.empty()) SetString(&font->info.font_name, derivedName.c_str());
  }
  if (contours == kContoursClosed) flags |= T1E_OMIT_OPEN_CONTOURS;
  bool hinted = false;
  {
    std::string pfb;
    T1ESTREAM out(&pfb, false);
    if (auto clock = fileops::Hooks().type1WriteClock) out.SetClock(clock);
    // Every glyph in the font's order: written as a subset, accented
    // composites are decomposed, so the outlines do not depend on how the
    // converter reads seac.
    std::vector<int32> every{font->GlyphCount()};
    for (int32 i = 0; i < font->GlyphCount(); ++i) every.push_back(i);
    out.SetSubset(every.data());
    const T1EPROGRESS progress = Progress(files);
    if (!out.WriteSingleMasterFont(font, flags, nullptr, progress)) {
      if (out.error == T1E_ERR_CANCELLED) return kWriteCancelled;
      CompilerMessageSink(kMessageFatal, (std::string("the temporary Type 1 font cannot be written: ") +
                              T1EErrorText(out.error))
                                 .c_str());
      return kWriteFailed;
    }
    hinted = out.hinted;
    // A scratch file in the private folder, for the converter alone.
    std::ofstream f(type1, std::ios::binary | std::ios::trunc);
    f.write(pfb.data(), std::streamsize(pfb.size()));
    f.close();
    if (!f) return Failed(files, errno);
  }
  // The feature text: the font's definitions, and the kern feature made
  // from its pairs where it wants one and defines none. Where it defines
  // one, the pairs that feature does not hold (an old 'kern' table's beside
  // it) join it: the OpenType font has no 'kern' table to keep them.
  const GENERATION_FEATURE_TEXT made =
      MakeGenerationFeatureText(font, font->otData.get(), false, s.TTEExportOT != 0,
                                s.TTEWriteKernFeature != 0, g.options.OTAddClasses != 0);
  // The source's own tables, while the layout is the one read (the builder
  // checks that the glyphs keep their numbers); the pairs a kern feature
  // does not hold were looked for against them at the open.
  std::shared_ptr<const OT_KEPT_LAYOUT> kept =
      s.TTEExportOT ? KeptLayoutFor(font, made.text, true) : nullptr;
  const std::string featureFile = folder.File("features.fea");
  // The feature file, made when the tables as read cannot be written.
  std::string features;
  bool withFeatures = false;
  auto writeFeatureFile = [&]() -> bool {
    features = made.text;
    withFeatures = features.find_first_not_of(" \t\r\n") != std::string::npos;
    // A text of nothing holds none of the pairs, and is not compiled.
    if (!withFeatures && made.uncoveredPairs) {
      std::ostringstream pairs;
      WriteKernPairsNotIn(font, std::vector<uint8>(), std::vector<std::string>(), pairs);
      features += pairs.str();
      withFeatures = features.find_first_not_of(" \t\r\n") != std::string::npos;
    }
    if (!withFeatures) return true;
    std::ofstream f(featureFile, std::ios::binary | std::ios::trunc);
    f << features;
    f.close();
    return bool(f);
  };
  if (!kept && !writeFeatureFile()) return Failed(files, errno);
  if (Interactive(files) && ask.workText) ask.workText("Generating OpenType");
  int buildFlags = 0;
  if (s.TTENoReorder) buildFlags |= OTCFF_KEEP_ORDER;
  if (!hinted) buildFlags |= OTCFF_UNHINTED;
  if (s.OTWriteGDEF) buildFlags |= OTCFF_WRITE_GDEF;
  if (s.TTESubrize && font->GlyphCount() < 3000) buildFlags |= OTCFF_SUBROUTINIZE;
  const std::unique_ptr<OT_CFF_BUILDER> builder = OT_CFF_BUILDER::Create(nullptr);
  // The pairs the text's kern feature does not hold are known from the
  // build's own compile of the text, which stands when there are none.
  if (builder && made.uncoveredPairs) {
    builder->completeFeatureFile = [&](const std::vector<uint8>& gpos,
                                       const std::vector<std::string>& order, std::string* path) {
      path->clear();
      std::ostringstream pairs;
      if (WriteKernPairsNotIn(font, gpos, order, pairs) == 0) return true;
      features += pairs.str();
      std::ofstream f(featureFile, std::ios::binary | std::ios::trunc);
      f << features;
      f.close();
      if (!f) return false;
      *path = featureFile;
      return true;
    };
  }
  if (builder && kept) {
    builder->keptLayout = kept;
    builder->featureFileLater = [&](std::string* path) {
      if (!writeFeatureFile()) return false;
      *path = withFeatures ? featureFile : std::string();
      return true;
    };
  }
  // The build writes the target through its own file; the set keeps the
  // reason when that fails.
  ATOMICSET set;
  const int built =
      OT_CFF_BUILDER::Build(builder.get(), buildFlags, CompilerMessageSink, font, type1.c_str(),
                            target.c_str(), withFeatures ? featureFile.c_str() : nullptr,
                            g.options.OTOldContextRule ? 1 : 0);
  if (!built) {
    OutputLine(
        "ERROR: There was a problem while compiling OpenType font. Final .otf font is not saved. "
        "Please, check OpenType features definition for errors\n");
    return Failed(files, set.Error());
  }
  if (!set.Commit()) return Failed(files, set.Error());
  TakeDimensions(source, *font, true);
  return kWriteOK;
}

}  // namespace

void CompilerMessageSink(int kind, const char* text) {
  static const char* const kFormats[] = {"[NOTE] %s\n", "[WARNING] %s\n", "[ERROR] %s\n",
                                         "[FATAL] %s\n"};
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, kind >= kMessageNote && kind <= kMessageFatal ? kFormats[kind] : "%s\n",
                text ? text : "");
  // A line cut at the end of the buffer still ends as a line.
  const size_t n = std::strlen(buffer);
  if (n == sizeof buffer - 1) buffer[n - 1] = '\n';
  // The reasons of a failed build, for callers without an output panel.
  if (kind >= kMessageError && g_writingFiles) g_writingFiles->lastMessage += buffer;
  OutputLine(buffer);
}

std::string WriteFailureText(int code, bool replaced) {
  if (code == kWriteFailed && !replaced) return "The font file could not be written.";
  return WriteResultText(code);
}

std::string WriteFailureTextFor(int code, bool replaced, const FONT* font) {
  if (code == kWriteNoFont && OverGlyphLimit(font)) return GlyphLimitRefusal(font->GlyphCount());
  return WriteFailureText(code, replaced);
}

bool OverGlyphLimit(const FONT* font) { return font && font->GlyphCount() >= kFontFileGlyphLimit; }

std::string GlyphLimitRefusal(int32 glyphs) {
  return "The font has " + std::to_string(glyphs) + " glyphs; a font of " +
         std::to_string(kFontFileGlyphLimit) + " glyphs or more is not saved or generated.";
}

std::string GlyphLimitNotice(int32 glyphs) {
  return "The font has " + std::to_string(glyphs) +
         " glyphs. It can be viewed and edited, but a font of " + std::to_string(kFontFileGlyphLimit) +
         " glyphs or more cannot be saved or generated.";
}

std::string WriteFailureReason(int error) {
  if (!error) return std::string();
  char buffer[256];
  // The GNU strerror_r returns its text, which need not be in the buffer.
  return std::string(::strerror_r(error, buffer, sizeof buffer));
}

const char* WriteResultText(int code) {
  switch (code) {
#define WRITE_RESULT_TEXT(name, code, text) \
  case name:                                \
    return text;
    WRITE_RESULTS(WRITE_RESULT_TEXT)
#undef WRITE_RESULT_TEXT
  }
  return "The reason is not clear.";
}

int FONTFILES::WriteFontFile(FONT* font, const char* path, int allMasters, int type, int32 index) {
  if (!font || !path || !*path) return kWriteNoFont;
  if (type < 0) {
    type = GetFileType(path);
  } else {
    allMasters = 0;
    if (type == kFilePFBAllMasters || type == kFilePFAAllMasters) {
      allMasters = 1;
      type = type == kFilePFBAllMasters ? kFilePFB : kFilePFA;
    }
  }
  if (font->GlyphCount() >= kMaxGeneratedGlyphs) return kWriteNoFont;
  HOOKSCOPE hook(this, font);
  const std::string target(path);
  lastWriteError = 0;
  lastMessage.clear();
  struct stat before {};
  lastWriteReplaced = ::stat(target.c_str(), &before) == 0;
  // A target without write permission is read-only even for a user (root)
  // whom the system would let write it.
  // A file system mounted read-only is no file attribute the user can
  // change: that write fails with its reason.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) return kWriteReadOnly;
    if (::access(target.c_str(), W_OK) != 0) {
      if (errno != EROFS) return kWriteReadOnly;
      lastWriteError = EROFS;
      OutputLine(("ERROR: " + target + ": " + WriteFailureReason(EROFS) + "\n").c_str());
      return kWriteFailed;
    }
  }
  const FontFileTypeRow* row = FindFileType(type);
  if (!row) return kWriteRefused;
  const int result = [&] {
    switch (row->writer) {
      case FileWriter::kNative: return WriteNative(this, font, target, index);
      case FileWriter::kType1: {
        const GENERATIONSETTINGS settings = DecideSettings(font, FONT::kExportOwnSettings);
        return WriteType1(this, font, target, row->type == kFilePFA, allMasters != 0, settings);
      }
      case FileWriter::kTrueType: {
        GENERATIONSETTINGS settings = DecideSettings(font, FONT::kExportOwnTrueType);
        return WriteTrueType(this, font, target, settings);
      }
      case FileWriter::kOpenTypeCFF: {
        const GENERATIONSETTINGS settings = DecideSettings(font, FONT::kExportOwnTrueType);
        return WriteOpenType(this, font, target, settings);
      }
      case FileWriter::kWorkspace:
        return OnWriteWorkspace(target.c_str()) ? int(kWriteOK) : int(kWriteFailed);
      case FileWriter::kRefused: return int(kWriteRefused);
      case FileWriter::kNothing: return int(kWriteNothing);
    }
    return int(kWriteRefused);
  }();
  // The system's reason goes to the output panel as well as the message.
  if (result == kWriteFailed && lastWriteError) {
    const std::string line = "ERROR: " + target + ": " + WriteFailureReason(lastWriteError) + "\n";
    OutputLine(line.c_str());
  }
  return result;
}
