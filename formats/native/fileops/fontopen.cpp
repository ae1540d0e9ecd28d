// Reading fonts by file type: the one road by which a font file of any
// supported kind becomes a font (FONTFILES::ReadFontFile).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "formats/native/featuretext.h"
#include "formats/native/fileops/fontfile.h"
#include "formats/native/openstream.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1reader.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttimport.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/panose.h"
#include "model/strings.h"
#include "opentype/featuretext.h"
#include "platform/atomicfile.h"
#include "platform/tempfolder.h"

namespace fs = std::filesystem;

namespace {

// The progress step of fileops::Hooks() as the readers take it.
int HookProgress(int kind, intptr_t argument) {
  const auto& progress = fileops::Hooks().progress;
  return progress ? progress(kind, argument) : 0;
}

// The progress step for a read: none while not interactive or when no
// progress is shown.
int (*Progress(const FONTFILES* files))(int, intptr_t) {
  return files->interactive && fileops::Hooks().progress ? HookProgress : nullptr;
}

// A collection directory lists at most this many members.
constexpr uint32 kMaxCollectionMembers = 256;
// A feature file beside a Type 1 font larger than this is not feature text.
constexpr uint64 kMaxFeatureFile = 64u << 20;

std::string ReplaceExtension(const char* path, const char* extension) {
  std::string s(path);
  const size_t slash = s.rfind('/');
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  return s + extension;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The native reader's chart number applied to the freshly read font.
void ApplyChartState(FONT* font, int32 number) {
  if (font->IsUnicodeChart()) {
    font->chartSelection = number;
    bool mapped = false;
    if (number >= 0 && font->chartMode == kChartCodepage) {
      if (const uint16* table = CodepageTable(number, 0)) {
        // The chart takes the 256 codes after the table's high-byte word.
        font->codepageTable = table + 1;
        font->MapUnicodeRange(0, 0, table + 1);
        mapped = true;
      }
    } else if (number >= 0 && font->chartMode == kChartUnicodeRange) {
      if (const URANGE* r = UnicodeRange(number)) {
        font->firstCode = r->first;
        font->lastCode = r->last;
        font->MapUnicodeRange(r->first, r->last, nullptr);
        mapped = true;
      }
    }
    if (!mapped) {
      // The page the file names is not loaded here: show the encoding.
      font->chartSelection = -1;
      font->chartMode = kChartEncoding;
      font->MapEncoding();
    }
    return;
  }
  font->chartSelection = -1;
  if (number >= 0) {
    font->encodingNumber = number;
    font->SetEncoding(number);
  }
  font->MapEncoding();
}

// Drops the components `gone` says so of, in one pass (one at a time moved
// the rest of the list each time); a glyph left without any has none.
template <typename GONE>
void RemoveComponentsWhere(GLYPH* g, GONE gone) {
  if (!g->components) return;
  EXARRAY<SEACDATA>& list = *g->components;
  int32 kept = 0;
  for (int32 c = 0; c < list.count; ++c) {
    if (gone(list.items[c])) continue;
    if (kept != c) list.items[kept] = list.items[c];
    ++kept;
  }
  if (kept < list.count) list.RemoveAt(kept, list.count - kept, false);
  if (list.count == 0) g->components.reset();
}

bool GlyphAt(const FONT* font, int32 index) {
  return index >= 0 && index < font->GlyphCount() && font->glyphs->items[index] != nullptr;
}

// Native files: components must name a present glyph that has no
// components of its own (nested components are not kept).
void CheckNativeComponents(FONT* font) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->glyphs->items[i];
    if (!g || !g->components) continue;
    RemoveComponentsWhere(g, [&](const SEACDATA& d) {
      return !GlyphAt(font, d.glyph) || font->glyphs->items[d.glyph]->components;
    });
  }
}

// Every freshly read font: components and kerning pairs that point at no
// glyph go, and the name look-ups start afresh (they are built when first
// asked for; glyph look-ups by name never read the sorted name index).
void FinalPass(FONT* font) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->glyphs->items[i];
    if (!g) continue;
    RemoveComponentsWhere(g, [&](const SEACDATA& d) { return !GlyphAt(font, d.glyph); });
    // One pass that keeps the pairs of glyphs that exist: removing them one
    // at a time moved the rest of the list each time (a font of many pairs
    // to dropped glyphs took seconds).
    EXARRAY<int16>* values = g->kernValues.get();
    const int32 width = values ? values->width : 0;
    int32 kept = 0;
    for (int32 p = 0; p < g->kernGlyphs.count; ++p) {
      if (!GlyphAt(font, g->kernGlyphs.items[p])) continue;
      if (kept != p) {
        g->kernGlyphs.items[kept] = g->kernGlyphs.items[p];
        if (values && p < values->count)
          std::memmove(values->items + size_t(kept) * size_t(width),
                       values->items + size_t(p) * size_t(width), sizeof(int16) * size_t(width));
      }
      ++kept;
    }
    if (values && values->count > kept) values->RemoveAt(kept, values->count - kept, false);
    if (kept < g->kernGlyphs.count) g->kernGlyphs.RemoveAt(kept, g->kernGlyphs.count - kept, false);
    if (g->kernGlyphs.count == 0) {
      g->kernGlyphs.Clear();
      g->kernValues.reset();
    }
  }
  font->ClearNameIndex();
}

std::unique_ptr<FONT> ReadNative(FONTFILES* files, const char* path, bool archive, int* error) {
  std::unique_ptr<FONT> font;
  int ok;
  int32 chart;
  {
    OPENSTREAM in(path);
    if (!in.is_open() || !in.Good()) {
      *error = kOpenCannotRead;
      return nullptr;
    }
    // A QGA file holds no second font.
    ok = archive ? in.ReadQGAFont(&font) : in.ReadFont(&font, nullptr, 0);
    chart = in.chartNumber;
    if (!ok) files->lastMessage = in.ErrorMessage();
  }
  if (!ok) {
    *error = kOpenNativeBroken;
    return nullptr;
  }
  ApplyChartState(font.get(), chart);
  CheckNativeComponents(font.get());
  return font;
}

std::unique_ptr<FONT> ReadType1(FONTFILES* files, const char* path, int* error) {
  std::unique_ptr<FONT> font;
  {
    T1ISTREAM in(path);
    if (in.Failed()) {
      *error = kOpenCannotRead;
      return nullptr;
    }
    const int ok = in.ReadFont(font, Progress(files), 0);
    if (!ok || !font) {
      *error = in.error == T1_ERR_DESIGN ? kOpenIntermediateMasters : kOpenType1Broken;
      // No error: the file ended before its CharStrings were complete.
      files->lastMessage = in.error != T1_OK && in.error != T1_END_OF_CHARSTRINGS
                              ? T1ErrorText(in.error)
                              : "the file ends before its glyph programs are complete";
      // Damaged segments of a PFB file say where: a header that is none is
      // the cause itself, a segment the file ends inside the reason the
      // file ended early.
      const std::string& damage = in.SegmentDamage();
      if (damage.rfind("the PFB segment header", 0) == 0)
        files->lastMessage = damage;
      else if (!damage.empty())
        files->lastMessage += ": " + damage;
      return nullptr;
    }
  }
  font->chartSelection = -1;
  // The metrics files beside the font (AFM with INF, else PFM, also in a
  // "pfm" subfolder); without them the dimensions come from the glyphs.
  if (LoadMetricsFiles(font.get(), path, -1) != 0)
    for (int m = 0; m < font->Masters(); ++m) font->AutoDimensions(m, 15);

  // Feature definitions that travel beside the font.
  const std::string fea = ReplaceExtension(path, ".fea");
  if (IsRegularFile(fea)) {
    std::error_code ec;
    const uint64 size = fs::file_size(fea, ec);
    FILE* f = !ec && size <= kMaxFeatureFile ? std::fopen(fea.c_str(), "rb") : nullptr;
    if (f) {
      std::string text(size_t(size), '\0');
      const size_t got = size ? std::fread(text.data(), 1, text.size(), f) : 0;
      std::fclose(f);
      if (got == text.size()) {
        font->otData = std::make_unique<OT_DATA>();
        qgf::SetFeatureText(font->otData.get(), text.data(), text.size());
      }
    }
  }

  // TrueType information from the PostScript side.
  TTINFO& tt = font->ttinfo;
  const MASTER_INFO& m0 = font->masterSet.masters[0];
  tt.os2_y_strikeout_position = 250;
  tt.os2_y_strikeout_size = 50;
  tt.os2_s_typo_ascender = m0.ascender;
  tt.os2_s_typo_descender = m0.descender;
  tt.os2_s_typo_line_gap = RoundInt((tt.os2_s_typo_ascender - tt.os2_s_typo_descender) * 0.075);
  const bool symbol = font->info.ms_charset == FONTINFO::kCharsetSymbol;
  tt.os2_ul_code_page_range1 = symbol ? 31 : 1;
  tt.os2_ul_unicode_range[0] = symbol ? 0 : 1;

  font->CalcBoundingBox(-1, false, false);
  int16 top = -32767, bottom = 32767;
  for (int m = 0; m < font->Masters() && m < kMaxMasters; ++m) {
    const int16* b = font->masterSet.masters[m].bbox;
    if (b[0] > b[2] || b[1] > b[3]) continue;  // nothing drawn in that master
    top = std::max(top, b[3]);
    bottom = std::min(bottom, b[1]);
  }
  if (top < bottom) top = bottom = 0;
  tt.os2_us_win_ascent = uint16(std::max<int>(0, top));
  tt.os2_us_win_descent = uint16(std::max<int>(0, -bottom));
  tt.hhea_line_gap = 0;
  tt.hhea_ascender = int16(tt.os2_us_win_ascent);
  tt.hhea_descender = int16(-int(tt.os2_us_win_descent));

  tt.SortStems(font->glyphs.get());
  font->MapEncoding();

  if (g_options && g_options->exportSettings.T1Unicode)
    font->GenerateUnicodes(true);  // existing values stay
  // Features from the glyph names, for a font that brought none.
  if (g_options && g_options->OTGenerate) GenerateAutomaticFeatures(font.get());
  if (g_options && g_options->T1Decompose)
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->glyphs->items[i]) g->Decompose(font->glyphs.get(), 1);

  font->GuessPanose();
  if (font->info.is_fixed_pitch) {
    font->info.panose[kPanoseProportion] = kPanoseMonospaced;
    font->ttinfo.os2_panose[kPanoseProportion] = kPanoseMonospaced;
  }
  return font;
}

uint32 ReaderFlags(int type) {
  uint32 flags = 0;
  if (g_options) {
    if (g_options->TTIKeepHints) flags |= kTTIKeepTrueType;
    if (g_options->TTIConvert) flags |= kTTIConvertCurves | kTTIReverse;
    if (g_options->TTIScale1000) flags |= kTTIScale1000;
    if (g_options->TTIDecompose) flags |= kTTIDecompose;
    if (g_options->TTIAutohint) flags |= kTTIAutohint;
    if (g_options->TTIReadBitmaps) flags |= kTTIReadBitmaps;
    if (g_options->TTIStoreTables) flags |= kTTIStoreTables;
  } else {
    // the defaults of a program without options: cubic curves
    flags |= kTTIConvertCurves | kTTIReverse;
  }
  if (type == kFileTTE) flags |= kTTIDropEmpty;
  return flags;
}

// After a TrueType or OpenType font was read: its own encoding is a copy of
// the current one, the chart shows a code page, and the layout data stays
// when it holds features.
void FinishSfntFont(FONT* font, std::unique_ptr<OT_DATA> layout) {
  if (font->encoding) {
    if (!font->ownEncoding) font->ownEncoding = std::make_unique<ENCODING>();
    font->ownEncoding->Assign(font->encoding.get());
  }
  if (const uint16* table = CodepageCount() > 0 ? CodepageTable(0, 0) : nullptr) {
    font->codepageTable = table + 1;
    font->chartSelection = 0;
    font->MapUnicodeRange(0, 0, table + 1);
  } else {
    // No code page is loaded (a program without its data folders): the
    // encoding chart is the one that can be shown.
    font->MapEncoding();
  }
  if (layout && !layout->definitions.empty()) font->otData = std::move(layout);
}

// The native font a TrueType file carries in its private table, or null.
std::unique_ptr<FONT> ReadEmbeddedNative(TTF_FILE* file) {
  // A private temporary folder for the native data kept in a TrueType file.
  const TEMPFOLDER folder;
  if (!folder.ok()) return nullptr;
  const std::string temp = folder.File("font.~fv");
  std::unique_ptr<FONT> font;
  {
    TTF ttf;
    if (ttf.ExtractTable(file, temp.c_str()) == 1) {
      int ok;
      int32 chart;
      {
        OPENSTREAM in(temp.c_str());
        ok = in.is_open() && in.Good() && in.ReadFont(&font, nullptr, 0);
        chart = in.chartNumber;
      }
      if (!ok)
        font.reset();
      else
        ApplyChartState(font.get(), chart);
    }
  }
  return font;
}

// Why the OpenType reader failed, for the user: its lines name the tables.
std::string FailureMessage(const OTF_READER& reader) {
  std::string line;
  for (const std::string& m : reader.messages) line += (line.empty() ? "" : "; ") + m;
  return line;
}

// A file another program cut, grew or rewrote while it was read: what was
// read may be half old, half new, so the open fails and says why.
bool ChangedWhileRead(FONTFILES* files, const TTF_FILE& file, const char* path, int* error) {
  if (!file.ChangedSinceOpen()) return false;
  *error = kOpenCannotRead;
  files->lastMessage = std::string("\"") + path + "\": the file changed while it was read";
  return true;
}

std::string FileNameOf(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : (path ? path : "");
}

// What an open that succeeded dropped or mended (a table cut short or
// damaged, lookups kept without rules): a line each in the output panel,
// naming the file.
void ReportOpenLines(FONTFILES* files, const char* path, const std::vector<std::string>& lines) {
  for (const std::string& m : lines) {
    const std::string line = "\"" + FileNameOf(path) + "\": " + m + "\n";
    files->OnOutputLine(line.c_str());
  }
}

std::unique_ptr<FONT> ReadSfnt(FONTFILES* files, const char* path, int type, int* error) {
  // Read through a window: opening reads every glyph with a seek of its own.
  TTF_FILE_BUFFERED file(path, TTF_OPEN_READ);
  if (file.state < 0 || file.fd < 0) {
    *error = kOpenCannotRead;
    return nullptr;
  }
  if (std::unique_ptr<FONT> native = ReadEmbeddedNative(&file)) {
    if (ChangedWhileRead(files, file, path, error)) return nullptr;
    return native;
  }
  file.Seek(0, 0);
  std::unique_ptr<OT_DATA> layout =
      g_options && g_options->TTIReadOT ? std::make_unique<OT_DATA>() : nullptr;
  OTF_READER reader;
  reader.layout = layout.get();
  auto font = std::make_unique<FONT>(true);
  const int r = reader.Read(&file, font.get(), Progress(files), 0,
                            ReaderFlags(type));
  if (ChangedWhileRead(files, file, path, error)) return nullptr;
  if (r != 0) {
    *error = kOpenTrueTypeBroken;
    files->lastMessage = FailureMessage(reader);
    return nullptr;
  }
  ReportOpenLines(files, path, reader.messages);
  FinishSfntFont(font.get(), std::move(layout));
  return font;
}

// A member of a collection made ready to open: the first 224 glyphs
// encoded from code 32 on, charted by that encoding, unmodified.
std::unique_ptr<FONT> ReadyCollectionMember(std::unique_ptr<FONT> font) {
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  font->chartSelection = -1;
  ENCODING* enc = font->encoding.get();
  if (enc->Count() < 256) enc->Reset();
  for (int32 i = 0; i < 224 && i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->glyphs->items[i];
    if (g && g->GetName()) enc->SetName(i + 32, g->GetName());
  }
  if (!font->ownEncoding) font->ownEncoding = std::make_unique<ENCODING>();
  font->ownEncoding->Assign(enc);
  font->chartMode = kChartEncoding;
  font->encodingNumber = 0;
  font->MapEncoding();
  // Freshly read: nothing to save yet, whatever the reader left.
  font->modified = 0;
  return font;
}

// A collection: the members chosen are read and handed on to be opened
// (FONTFILES::OnCollectionFont).
void ReadCollection(FONTFILES* files, const char* path, int* error) {
  // Read through a window: opening reads every glyph with a seek of its own.
  TTF_FILE_BUFFERED file(path, TTF_OPEN_READ);
  if (file.state < 0 || file.fd < 0) {
    *error = kOpenCannotRead;
    return;
  }
  uint8 head[12];
  if (file.Seek(0, 0) != 0 || file.Read(head, 12) != 12 || std::memcmp(head, "ttcf", 4) != 0) {
    *error = kOpenCannotRead;
    if (file.Length() >= 4 && std::memcmp(head, "ttcf", 4) == 0)
      files->lastMessage = "the collection header is cut short: the file ends at byte " +
                          std::to_string(file.Length());
    return;
  }
  const uint32 count = GetU32BE(head + 8);
  if (count > kMaxCollectionMembers) {
    *error = kOpenCannotRead;
    files->lastMessage = "the collection header at byte 0 lists " + std::to_string(count) +
                        " fonts, more than the " + std::to_string(kMaxCollectionMembers) +
                        " this program reads";
    return;
  }
  std::vector<uint8> raw(size_t(count) * 4);
  if (count && file.Read(raw.data(), int32(raw.size())) != int32(raw.size())) {
    *error = kOpenCannotRead;
    files->lastMessage = "the collection's list of " + std::to_string(count) +
                        " font offsets at byte 12 is cut short: the file ends at byte " +
                        std::to_string(file.Length());
    return;
  }
  const int32 length = file.Length();
  std::vector<int32> offsets(count);
  for (uint32 i = 0; i < count; ++i) {
    const uint32 o = GetU32BE(raw.data() + 4 * i);
    // A directory outside the file cannot be read; it stays in the list
    // (unnamed) and fails when chosen.
    offsets[i] = o < uint32(length) ? int32(o) : -1;
  }

  std::vector<std::string> names(count);
  for (uint32 i = 0; i < count; ++i) {
    if (offsets[i] < 0) continue;
    TT_IMPORT ctx(&file);
    ctx.fontOffset = offsets[i];
    char name[512] = {};
    if (ctx.GetFullName(name, sizeof name)) names[i] = name;
  }

  std::vector<int32> chosen;
  if (const auto& choose = fileops::Hooks().chooseMembers) {
    if (!choose(names, &chosen)) chosen.clear();
  } else {
    chosen = files->collectionMembers;
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  *error = kOpenHandled;
  for (int32 member : chosen) {
    if (member < 0 || uint32(member) >= count || offsets[size_t(member)] < 0) {
      *error = kOpenTrueTypeBroken;
      files->lastMessage =
          "font " + std::to_string(member) + " of the collection is not in the file";
      return;
    }
    std::unique_ptr<OT_DATA> layout =
        g_options && g_options->TTIReadOT ? std::make_unique<OT_DATA>() : nullptr;
    OTF_READER reader;
    reader.layout = layout.get();
    reader.fontOffset = offsets[size_t(member)];
    auto font = std::make_unique<FONT>(true);
    file.Seek(0, 0);
    const int r = reader.Read(&file, font.get(), Progress(files), 0,
                              ReaderFlags(kFileTrueType));
    if (ChangedWhileRead(files, file, path, error)) return;
    if (r != 0) {
      *error = kOpenTrueTypeBroken;
      files->lastMessage = FailureMessage(reader);
      return;
    }
    ReportOpenLines(files, path, reader.messages);
    FinishSfntFont(font.get(), std::move(layout));
    FinalPass(font.get());
    files->OnCollectionFont(ReadyCollectionMember(std::move(font)));
  }
}

}  // namespace

std::string UnknownKindMessage(const char* path) {
  return "\"" + FileNameOf(path) + "\" is not a font file this program reads.";
}

const char* OpenErrorText(int code) {
  switch (code) {
#define OPEN_ERROR_TEXT(name, code, text) \
  case name:                              \
    return text;
    OPEN_ERRORS(OPEN_ERROR_TEXT)
#undef OPEN_ERROR_TEXT
  }
  return "The reason is not clear.";
}

namespace {

// Why a path cannot be opened as a file at all, in the system's words where
// it gave them: not found, permission denied, a folder, no regular file.
// Empty when it can be read.
std::string AccessProblem(const char* path) {
  const std::string name = "\"" + FileNameOf(path) + "\"";
  struct stat st {};
  if (::stat(path, &st) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return name + " is not found (" + std::strerror(e) + ")";
    if (e == EACCES || e == EPERM)
      return name + " cannot be reached: permission denied (" + std::strerror(e) + ")";
    return name + " cannot be read (" + std::strerror(e) + ")";
  }
  if (S_ISDIR(st.st_mode)) return name + " is a folder, not a font file";
  if (!S_ISREG(st.st_mode)) return name + " is not a file that holds a font (a device or a pipe)";
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    if (e == EACCES || e == EPERM)
      return name + " cannot be read: permission denied (" + std::strerror(e) + ")";
    return name + " cannot be read (" + std::strerror(e) + ")";
  }
  ::close(fd);
  return {};
}

// The reason for a file a reader refused whose first bytes show no kind of
// font at all: that is the cause, whatever its extension promised.
void NameUnknownContent(FONTFILES* files, const char* path, const FontFileTypeRow* row) {
  if (row->reader == FileReader::kWorkspace || FileTypeOfContent(path) != kFileUnknown) return;
  struct stat st {};
  const bool empty = ::stat(path, &st) == 0 && st.st_size == 0;
  files->lastMessage = "\"" + FileNameOf(path) + "\" is not a font of any kind this program reads (" +
                      (empty ? std::string("the file is empty")
                             : std::string("its first bytes show no font")) +
                      ")";
}

}  // namespace

std::unique_ptr<FONT> FONTFILES::ReadFontFile(const char* path, int* error) {
  int ignored;
  if (!error) error = &ignored;
  *error = kOpenOK;
  lastMessage.clear();
  if (!path || !*path) {
    *error = kOpenUnknownType;
    return nullptr;
  }
  // A set of files a save that was killed left half moved beside this one
  // is rolled back or completed before anything of it is read.
  ATOMICSET::Recover(path);
  if (std::string problem = AccessProblem(path); !problem.empty()) {
    *error = kOpenCannotRead;
    lastMessage = std::move(problem);
    return nullptr;
  }
  const FontFileTypeRow* row = ReadableFileType(path);
  if (!row) {
    *error = kOpenUnknownType;
    lastMessage = UnknownKindMessage(path);
    return nullptr;
  }
  std::unique_ptr<FONT> font;
  switch (row->reader) {
    case FileReader::kNative:
      font = ReadNative(this, path, false, error);
      break;
    case FileReader::kQGA:
      font = ReadNative(this, path, true, error);
      break;
    case FileReader::kType1: font = ReadType1(this, path, error); break;
    case FileReader::kSfnt: font = ReadSfnt(this, path, row->type, error); break;
    case FileReader::kCID: *error = kOpenCIDFont; break;
    case FileReader::kWorkspace:
      // A workspace is a script; without a main frame there is nothing to
      // run it.
      if (OnRunScript(path)) {
        *error = kOpenHandled;
      } else {
        *error = kOpenNotSupported;
      }
      break;
    case FileReader::kCollection: ReadCollection(this, path, error); break;
  }
  if (!font && *error != kOpenOK && *error != kOpenHandled && *error != kOpenCIDFont &&
      *error != kOpenNotSupported)
    NameUnknownContent(this, path, row);
  if (font) {
    FinalPass(font.get());
    font->modified = 0;
  }
  return font;
}

int FONTFILES::ReadFontName(const char* path, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!path) return 0;
  const FontFileTypeRow* row = ReadableFileType(path);
  if (!row) return 0;
  switch (row->reader) {
    case FileReader::kNative: {
      OPENSTREAM in(path);
      return in.is_open() && in.PeekFontName(buffer, size) ? 1 : 0;
    }
    case FileReader::kType1:
    case FileReader::kCID: {
      T1ISTREAM in(path);
      return !in.Failed() && in.GetFontName(buffer, size_t(size)) && buffer[0] ? 1 : 0;
    }
    case FileReader::kSfnt: {
      TT_IMPORT ctx(path);
      if (ctx.error) return 0;
      return ctx.GetFullName(buffer, size) && buffer[0] ? 1 : 0;
    }
    case FileReader::kQGA:
    case FileReader::kWorkspace:
    case FileReader::kCollection: return 0;
  }
  return 0;
}
