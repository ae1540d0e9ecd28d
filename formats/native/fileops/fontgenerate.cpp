// Saving and generating fonts by file type. Every output is written into a
// temporary file beside the target and renamed over it only when the writer
// succeeded, so a failed or interrupted write never costs the previous file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "formats/native/savestream.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "model/codepage.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/fontlist.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "opentype/otdata.h"
#include "platform/codelist.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/runprogram.h"

int (*g_fontWriteCommitHook)(const char* tempPath, const char* target) = nullptr;

namespace {

constexpr int32 kMaxGeneratedGlyphs = 6400;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// A new private file beside the target: "<folder><base><kind>XXXXXX". The
// file exists (empty, owner only) when the name is returned.
std::string MakeTempBeside(const std::string& target, const char* kind) {
  std::string t = FolderOf(target) + "." + BaseOf(target) + kind + "XXXXXX";
  const int fd = ::mkstemp(t.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return t;
}

// The written temporary file replaces the target: it gets the target's
// permissions (or those of a new file), reaches the disk, and is renamed.
// false leaves the target as it was and removes the temporary file.
bool CommitTemp(const std::string& temp, const std::string& target) {
  if (g_fontWriteCommitHook && g_fontWriteCommitHook(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// The list whose WriteFontFile is running: the change hook tells its frame.
FONTLIST* g_writingList = nullptr;

int GlyphMovedHook(int kind, FONT* /*font*/, intptr_t argument) {
  if (kind == kHookGlyphMoved && g_writingList && g_writingList->frame && argument) {
    const int32* pair = reinterpret_cast<const int32*>(argument);
    g_writingList->frame->OnMessage(UM_GLYPHMOVED, WParam(pair[0]), LParam(pair[1]));
  }
  return 0;
}

// Installs the hook for one call and puts back what was there before.
class HOOKSCOPE {
 public:
  HOOKSCOPE(FONTLIST* list, FONT* font) : font_(font), previous_(font->changeHook), list_(g_writingList) {
    g_writingList = list;
    font->changeHook = GlyphMovedHook;
  }
  ~HOOKSCOPE() {
    font_->changeHook = previous_;
    g_writingList = list_;
  }

 private:
  FONT* font_;
  FONTHOOK previous_;
  FONTLIST* list_;
};

// The export settings of one generation: the font's own when they cover
// the output family, else the global options.
EXPORTSETTINGS SelectSettings(const FONT* font, uint16 familyBit) {
  EXPORTSETTINGS s;
  if (font->exportSettings && (font->exportFlags & familyBit))
    s = *font->exportSettings;
  else if (g_options)
    s.FromOptions(*g_options);
  return s;
}

int WriteNative(FONTLIST* list, FONT* font, const std::string& target, int32 index) {
  int32 chart = -1;
  if (index >= 0 && list->frame) chart = int32(list->frame->OnMessage(UM_QUERY, 1003, index));
  const std::string temp = MakeTempBeside(target, ".~kv");
  if (temp.empty()) return kWriteFailed;
  int ok;
  {
    SAVESTREAM out(temp.c_str());
    out.chartNumber = chart;
    ok = out.is_open() && out.WriteFont(font, nullptr) && out.Close();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return kWriteFailed;
  }
  if (!CommitTemp(temp, target)) return kWriteFailed;
  // Only a save that reached the disk makes the font unmodified.
  SetString(&font->file_name, target.c_str());
  font->modified = 0;
  if (index >= 0) list->NoteSaved(index);
  return kWriteOK;
}

struct DEVICEPOLL {
  FONTLIST* list;
  int position;
};

int PollDeviceProgram(void* context) {
  auto* p = static_cast<DEVICEPOLL*>(context);
  if (!p->list->interactive || !p->list->progress) return 0;
  p->position = (p->position + 2) % 202;
  return p->list->progress(1, p->position);
}

// The external device-metrics program over the written TrueType file. The
// result is the program's output file when it ran to its end, else empty
// (the builder's file stays the result).
std::string RunDeviceMetrics(FONTLIST* list, const FONT* font, const std::string& ttFile,
                             const std::string& target) {
  const TTINFO& tt = font->ttinfo;
  const bool sizes = tt.deviceSizesCount > 0 && tt.deviceSizes;
  const bool vdmx = (tt.head_flags & (1 << 17)) != 0;
  const std::string control = MakeTempBeside(target, ".~cf");
  const std::string output = MakeTempBeside(target, ".ctt");
  if (control.empty() || output.empty()) {
    if (!control.empty()) ::unlink(control.c_str());
    if (!output.empty()) ::unlink(output.c_str());
    return std::string();
  }
  {
    FILE* f = std::fopen(control.c_str(), "wb");
    if (f) {
      if (sizes) {
        const std::string list8 = FormatCodeList(tt.deviceSizes, tt.deviceSizesCount);
        std::fprintf(f, "[hdmxPointSizes]\r\n%s\r\n", list8.c_str());
      }
      std::fclose(f);
    }
  }
  std::vector<std::string> argv{g_options->QuilletPath};
  if (sizes) {
    argv.push_back("-Thdmx");
    argv.push_back("-TLTSH");
  }
  if (vdmx) argv.push_back("-TVDMX");
  if (font->info.ms_charset == 2) argv.push_back("-U");
  argv.push_back(ttFile);
  argv.push_back(output);
  argv.push_back(control);
  DEVICEPOLL poll{list, 0};
  const int status = RunProgram(argv, PollDeviceProgram, &poll);
  ::unlink(control.c_str());
  struct stat st {};
  if (status == 0 && ::stat(output.c_str(), &st) == 0 && st.st_size > 0) return output;
  ::unlink(output.c_str());
  return std::string();
}

int WriteTrueType(FONTLIST* list, FONT* source, const std::string& target) {
  const EXPORTSETTINGS s = SelectSettings(source, 0x1);
  uint32 flags = 0;
  source->PrepareForGeneration((source->ttinfo.head_flags & (1 << 18)) ? 0x68 : 0x20);
  bool unicode = (s.TTEExportUnicode & 1) != 0 || source->chartMode == kChartGlyphOrder;
  if (s.TTEHint) flags |= TTE_HINT;
  if (s.TTEKeep) flags |= TTE_KEEP;
  if (s.TTEVisual) flags |= TTE_VISUAL;
  if (s.TTEAutohint) flags |= TTE_AUTOHINT;
  if (s.TTENoReorder) flags |= TTE_NO_REORDER;
  if (s.TTEWriteBitmaps) flags |= TTE_BITMAPS;
  if (s.CopyHDMXData) flags |= TTE_COPY_HDMX;
  if (g_options && g_options->TTIStoreTables) flags |= TTE_CUSTOM_TABLES;
  if (source->otData && source->otData->definitions.count > 0) flags |= TTE_NO_REORDER;
  if (unicode) flags |= TTE_UNICODE;
  if (s.TTEExportUnicode & 0x8000) flags |= 0x4;
  if (g_options && g_options->QuilletUse && g_options->QuilletPath[0] &&
      ::access(g_options->QuilletPath, X_OK) == 0)
    flags |= TTE_DEVICE_PROGRAM;
  if (!Profile::Instance().GetInt("Options", "MapUnencodedGlyphs", 0)) flags |= 0x10;

  // Code page and the code page subset.
  const uint16* codepage = nullptr;
  if (unicode && (s.TTEExportUnicode & 2)) {
    const int cp = (s.TTEExportUnicode >> 2) & 0xFFF;
    if (cp < CodepageCount()) codepage = CodepageTable(cp, 0);
  }
  std::vector<int32> subset;
  if ((s.TTEExportUnicode & 0x8000) && unicode && source->IsUnicodeChart() && codepage) {
    flags |= TTE_CODEPAGE_SUBSET;
    subset.push_back(0);
    int32 notdef;
    if (source->FindGlyph(".notdef", &notdef, false)) subset.push_back(notdef);
    for (int i = 0; i < 256; ++i) {
      if (codepage[i] == 0xFFFF) continue;
      int32 g;
      if (!source->FindGlyphByUnicode(codepage[i], &g)) continue;
      bool listed = false;
      for (size_t k = 1; k < subset.size() && !listed; ++k) listed = subset[k] == g;
      if (!listed) subset.push_back(g);
    }
    subset[0] = int32(subset.size() - 1);
  }

  // A font of several masters is written at its current instance.
  std::unique_ptr<FONT> instance;
  FONT* font = source;
  if (source->Masters() > 1) {
    instance.reset(source->MakeInstance(nullptr, &source->info.weight_vector, true));
    if (!instance) return kWriteFailed;
    font = instance.get();
  }

  const std::string temp = MakeTempBeside(target, ".~tt");
  if (temp.empty()) return kWriteFailed;
  int32 result;
  {
    TTF_FILE_BUFFERED file(temp.c_str(), O_RDWR | O_TRUNC);
    TT_EXPORT exporter(&file);
    result = exporter.error;
    if (result == TTEXPORT_OK)
      result = exporter.Export(font, list->interactive ? list->progress : nullptr, flags, codepage,
                               subset.empty() ? nullptr : subset.data());
    // The builder closes the stream at its end and reports a failed close;
    // a stream it did not get to close is closed here.
    if (file.fd >= 0 && file.Close() != 0 && result == TTEXPORT_OK) result = TTEXPORT_WRITE_FAILED;
  }
  if (result != TTEXPORT_OK) {
    ::unlink(temp.c_str());
    return result == TTEXPORT_CANCELLED ? kWriteCancelled : kWriteFailed;
  }
  std::string finished = temp;
  if ((flags & TTE_DEVICE_PROGRAM) &&
      (font->ttinfo.deviceSizesCount > 0 || (font->ttinfo.head_flags & (1 << 17)))) {
    const std::string measured = RunDeviceMetrics(list, font, temp, target);
    if (!measured.empty()) {
      ::unlink(temp.c_str());
      finished = measured;
    }
  }
  return CommitTemp(finished, target) ? kWriteOK : kWriteFailed;
}

// Type 1 output, PFB or PFA, of the font's current instance.
int WriteType1(FONTLIST* list, FONT* font, const std::string& target, bool pfa) {
  const EXPORTSETTINGS s = SelectSettings(font, 0x2);
  font->PrepareForGeneration(Profile::Instance().GetInt("Options", "GenerateSpace", 1) ? 0x38 : 0x30);
  int mode = s.T1Encoding & 3;
  if (mode == 3 && font->chartMode == kChartEncoding) mode = 2;
  uint16 flags = uint16(mode);
  if (s.T1Autohint) flags |= 0x4;
  if (s.T1Sort) flags |= T1E_SORTED_GLYPHS;
  if (Profile::Instance().GetInt("Options", "UseTrademarkName", 0)) flags |= T1E_TRADEMARK_AS_COPYRIGHT;

  const std::string temp = MakeTempBeside(target, ".~t1");
  if (temp.empty()) return kWriteFailed;
  // An italic font without an italic angle is written slanted by -12
  // degrees; the font keeps its own angle.
  const double angle = font->info.italic_angle;
  if ((font->info.font_style & 0x01) && angle == 0.0) font->info.italic_angle = -12.0;
  int ok;
  int16 error;
  {
    T1ESTREAM out(temp.c_str(), pfa);
    ok = out.WriteSingleMasterFont(font, flags, nullptr, list->interactive ? list->progress : nullptr);
    error = out.error;
  }
  font->info.italic_angle = angle;
  if (!ok) {
    ::unlink(temp.c_str());
    return error == T1E_ERR_CANCELLED ? kWriteCancelled : kWriteFailed;
  }
  if (!CommitTemp(temp, target)) return kWriteFailed;
  // The metrics files beside the new font.
  uint32 metrics = 0x40000 | flags;
  if (s.T1PFM) metrics |= 0x10000;
  if (s.T1AFM) metrics |= 0x20000;
  if ((metrics & 0x30000) && font->SaveMetricsFiles(target.c_str(), metrics, -1) != 0)
    return kWriteMetricsFailed;
  return kWriteOK;
}

}  // namespace

const char* WriteResultText(int code) {
  switch (code) {
    case kWriteOK: return "The font was written.";
    case kWriteCancelled: return "Writing the font was cancelled; nothing was written.";
    case kWriteNothing: return "Nothing is written for this file type.";
    case kWriteNoFont: return "There is no font, or it has 6400 glyphs or more.";
    case kWriteRefused: return "Fonts cannot be written in this file type.";
    case kWriteUnsupported: return "Korvane cannot generate this font type yet.";
    case kWriteReadOnly:
      return "You are trying to write over the read-only file. Please, change file attributes or "
             "change the file name.";
    case kWriteFailed: return "The font file could not be written; the previous file is unchanged.";
    case kWriteMetricsFailed:
      return "The font file was written, but its metrics files could not be written.";
    default: return "The reason is not clear.";
  }
}

int FONTLIST::WriteFontFile(FONT* font, const char* path, int allMasters, int type, int32 index) {
  if (!font || !path || !*path) return kWriteNoFont;
  if (type < 0) {
    type = GetFileType(path);
  } else {
    allMasters = 0;
    if (type == 20 || type == 21) {
      allMasters = 1;
      type -= 19;
    }
  }
  if (font->GlyphCount() >= kMaxGeneratedGlyphs) return kWriteNoFont;
  HOOKSCOPE hook(this, font);
  const std::string target(path);
  // A target without write permission is read-only even for a user (root)
  // whom the system would let write it.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 &&
      ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    return kWriteReadOnly;
  switch (type) {
    case 0: return WriteNative(this, font, target, index);
    case 1:
    case 2:
      // All-masters output comes with the multiple-master dictionaries.
      if (allMasters) return kWriteUnsupported;
      return WriteType1(this, font, target, type == 2);
    case 3: return WriteTrueType(this, font, target);
    case 6:
      // OpenType with CFF outlines comes with the OpenType build.
      return kWriteUnsupported;
    case 7: return SaveWorkspace(target.c_str()) ? kWriteOK : kWriteFailed;
    case 4:
    case 5: return kWriteRefused;
    case 11:
    case 12: return kWriteNothing;
    default: return kWriteRefused;
  }
}

int FONTLIST::GenerateFont(int32 index, const char* path, int allMasters, int type) {
  FONT* font = GetFont(index);
  if (!font) return kWriteNoFont;
  return WriteFontFile(font, path, allMasters, type, index);
}
