// The metrics file set of a Type 1 font: saving AFM, INF, PFM or MMM beside
// a generated font, loading them when a font is opened, applying a metrics
// record to a font and comparing one with it.
#include "formats/postscript/t1metricsset.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/postscript/afm.h"
#include "formats/postscript/inf.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/pfm.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/viewxform.h"
#include "model/weightvector.h"
#include "outline/transform.h"
#include "platform/atomicfile.h"

// ---------------------------------------------------------------------------
// Shared helpers

namespace metricsfile {

// The size is checked before anything is allocated, so a missing, empty, non-regular or oversized
// file costs only the stat call. On each failure path the caller gets false together with an empty
// buffer.
bool ReadWhole(const std::string& path, size_t maxSize, std::vector<uint8>* out) {
  out->clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size <= 0 || uint64(st.st_size) > maxSize) return false;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in) return false;
  out->resize(size_t(st.st_size));
  in.read(reinterpret_cast<char*>(out->data()), std::streamsize(out->size()));
  // The file can shrink between the stat and the read; a short read drops the partial bytes
  // instead of passing them on as a whole file.
  if (size_t(in.gcount()) != out->size()) {
    out->clear();
    return false;
  }
  return true;
}

// Reads at most n characters, so the text needs no terminator within that limit. A result that
// fills the limit counts as truncated and is cut back before its last space or dot: with n = 12,
// "Made by A. Smith" is first "Made by A. S" and then "Made by A.". A text of exactly n characters
// is cut the same way, and one without a space or dot keeps all n.
std::string CutCopyright(const char* text, size_t n) {
  if (!text) return std::string();
  std::string s(text, strnlen(text, n));
  if (s.size() >= n) {
    const size_t cut = s.find_last_of(" .");
    if (cut != std::string::npos) s.resize(cut);
  }
  return s;
}

// Only null pointers are passed over: an empty string counts as set and is returned. The fallback
// text is not shortened to maxLength.
std::string FirstSet(std::initializer_list<const char*> texts, size_t maxLength) {
  for (const char* t : texts)
    if (t) return std::string(t, strnlen(t, maxLength));
  return "Untitled";
}

// Only the by-font setting looks at encodingNumber; the always-on setting ignores it, and any
// other value of the masked bits gives false.
bool StandardEncoded(int flags, int encodingNumber) {
  switch (flags & kMetricsEncodingBits) {
    case kMetricsStandardOn: return true;
    case kMetricsStandardByFont:
      return encodingNumber == ENCODINGLIST::kEncodingStandard ||
             encodingNumber == ENCODINGLIST::kEncodingAdobeStandard;
    default: return false;
  }
}

// Needs at least 256 entries in byCode, where a negative entry marks an unused code. With no code
// in use the result is first 255 and last 0, so first > last means an empty range.
void CodeRange(const std::vector<int32>& byCode, int32* first, int32* last) {
  *first = 255;
  *last = 0;
  // Code 255 needs no test here because 255 is already the preset answer, just as the downward
  // scan can stop at 1 with 0 preset. If only code 255 is used, first keeps its preset and last is
  // found as 255.
  for (int32 c = 0; c < 255; ++c)
    if (byCode[size_t(c)] >= 0) {
      *first = c;
      break;
    }
  for (int32 c = 255; c >= 1; --c)
    if (byCode[size_t(c)] >= 0) {
      *last = c;
      break;
    }
}

}  // namespace metricsfile

namespace {

struct SPLITPATH {
  std::string folder;  // with its trailing slash, or empty
  std::string base;    // the file name without its extension
};

// The folder is split off first, so a dot in a folder name is never taken for an extension.
// "fonts/My.Font.pfb" gives "fonts/" and "My.Font"; a name whose only dot leads it, such as
// ".afm", is kept whole.
SPLITPATH Split(const char* path) {
  SPLITPATH s;
  std::string p = path;
  const size_t slash = p.find_last_of('/');
  s.folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  s.base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return s;
}

// stat follows symbolic links, so a link to a regular file is accepted, while a folder with a
// matching name is not.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names in a folder, listed on the first look that needs them: the
// metrics files beside a font are looked for under several names, and the
// folder is read once for all of them.
struct FOLDERLIST {
  explicit FOLDERLIST(const std::string& f) : folder(f) {}
  const std::string folder;  // with its trailing slash, or empty
  const std::vector<std::string>& Names() {
    // The flag is set before the folder is opened, so a folder that is missing or unreadable is
    // tried once and then stays an empty list. The names are raw directory entries, subfolders
    // included; FindFile tests each match itself.
    if (!listed) {
      listed = true;
      if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* e = readdir(dir)) names.push_back(e->d_name);
        closedir(dir);
      }
    }
    return names;
  }

 private:
  bool listed = false;
  std::vector<std::string> names;
};

// The file folder + name, or one whose name differs from it only in letter
// case (metrics files copied from other systems often carry capitals);
// empty when there is none.
std::string FindFile(FOLDERLIST& list, const std::string& name) {
  // The exact name is tried first, which both gives it priority over case variants and avoids
  // reading the folder in the common case.
  const std::string exact = list.folder + name;
  if (IsRegularFile(exact)) return exact;
  std::vector<std::string> found;
  for (const std::string& n : list.Names())
    if (strcasecmp(n.c_str(), name.c_str()) == 0) found.push_back(n);
  // readdir promises no order, so sorting makes the choice repeatable when several variants exist.
  // In byte order capitals come first: "FONT.AFM" wins over "Font.afm".
  std::sort(found.begin(), found.end());
  for (const std::string& f : found)
    if (IsRegularFile(list.folder + f)) return list.folder + f;
  return std::string();
}

// Limits the value before narrowing it, so 40000 becomes 32767 rather than wrapping to a negative
// number.
int16 Clamp16(double v) {
  return static_cast<int16>(std::clamp<int32>(RoundInt(v), INT16_MIN, INT16_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------
// Saving

std::unique_ptr<FONTMETRICS> MakeMetricsRecord(FONT* font, const WEIGHTVECTOR* weights,
                                               bool instanceNames) {
  // The two names have different priorities: the menu name prefers the font's menu name and falls
  // back to its font name last, while the font name starts from the font name and never looks at
  // the menu name.
  const FONTINFO& info = font->info;
  std::string menuSource = metricsfile::FirstSet(
      {info.menu_name.get(), info.family_name.get(), info.pref_family_name.get(), info.font_name.get()}, 255);
  std::string nameSource =
      metricsfile::FirstSet({info.font_name.get(), info.family_name.get(), info.pref_family_name.get()}, 255);
  WEIGHTVECTOR wv;
  // A local copy serves both the instance names and the record, so the names describe the same
  // weights that the metrics are made from. Null weights mean the font's current vector.
  wv.Assign(weights ? weights : &info.weight_vector);
  if (instanceNames && font->Masters() >= 2 && font->axis) {
    char buffer[512];
    font->axis->MakeInstanceName(buffer, sizeof buffer, menuSource.c_str(), &wv, "_");
    menuSource = buffer;
    font->axis->MakeInstanceName(buffer, sizeof buffer, nameSource.c_str(), &wv, "_");
    nameSource = buffer;
  }
  auto made = std::make_unique<FONTMETRICS>(font, &wv, false);
  FONTMETRICS& record = *made;
  // The names are set after the record is constructed, so they replace whatever the constructor
  // took from the font.
  SetString(&record.menu_name, menuSource.c_str());
  SetString(&record.font_name, nameSource.c_str());
  // The files are in 1000 units per em like the record's glyph and master
  // values; the copied font information keeps the font's own units.
  if (record.upm != 1000 && record.upm != 0) {
    // For a 2048-unit font k is about 0.488, so an underline thickness of 150 becomes 73. The
    // factor is taken before upm is overwritten, and upm has to change along with the values
    // because ApplyMetrics and CompareWithFont scale by it.
    const double k = 1000.0 / record.upm;
    record.underline_position = Clamp16(record.underline_position * k);
    record.underline_thickness = Clamp16(record.underline_thickness * k);
    record.upm = 1000;
  }
  return made;
}

// A font with two or more masters gets a single MMM file unless kSaveMetricsSingleMaster is set;
// in that case, or with one master, the AFM and PFM bits choose the files. A negative master
// stands for the font's current weight vector. Unusable arguments give -1 before any file is
// written.
int SaveMetricsFiles(FONT* font, const char* path, uint32 flags, int master) {
  if (flags < kSaveMetricsPFM) return -1;
  if (!path) path = font->file_name.get();
  if (!path || !*path) return -1;
  const SPLITPATH at = Split(path);
  const std::string stem = at.folder + at.base;
  const int masterCount = font->Masters();
  if (master >= masterCount) return -1;
  const bool upper = flags & kSaveMetricsUpperCase;
  // Only the extension changes case, never the stem: "fonts/Demo.pfb" leads to "fonts/Demo.afm" or
  // "fonts/Demo.AFM".
  auto file = [&](const char* lower, const char* capital) { return stem + (upper ? capital : lower); };

  if (masterCount >= 2 && !(flags & kSaveMetricsSingleMaster))
    return WriteMMMFile(font, file(".mmm", ".MMM").c_str());
  if (!(flags & (kSaveMetricsPFM | kSaveMetricsAFM))) return -1;

  WEIGHTVECTOR wv;
  if (master < 0) {
    wv.Assign(&font->info.weight_vector);
  } else {
    wv.Init(masterCount);
    wv.SelectMaster(master);
  }
  // Instance names are asked for only when the current weight vector is used; a record for one
  // chosen master keeps the plain names.
  std::unique_ptr<FONTMETRICS> made = MakeMetricsRecord(font, &wv, master < 0);
  FONTMETRICS& record = *made;

  const uint32 writerFlags = flags & kSaveMetricsWriterBits;
  // The files are one set: a file that could not be written leaves every
  // one as it was (inside a generation's set, the font file too). A file the
  // font cannot give (a PFM without codes) only stays out.
  ATOMICSET set;
  int result = 0;
  if (flags & kSaveMetricsAFM) {
    result = WriteAFM(&record, file(".afm", ".AFM").c_str(), writerFlags);
    // The INF accompanies the AFM and is attempted only once that has been written without error.
    // The PFM below is attempted either way.
    if (result == 0) result = WriteINF(&record, file(".inf", ".INF").c_str(), writerFlags);
  }
  if (flags & kSaveMetricsPFM) {
    const int pfm = WritePFM(&record, file(".pfm", ".PFM").c_str(), writerFlags, font);
    if (result == 0) result = pfm;  // an earlier failure stays the answer
  }
  // The commit is reached even when a writer returned an error, and a failed commit overrides that
  // earlier result.
  if (!set.Commit()) return int(FONTMETRICS::kMetricsFileError);
  return result;
}

// ---------------------------------------------------------------------------
// Loading

int LoadMetricsFiles(FONT* font, const char* path, int master) {
  if (!path) path = font->file_name.get();
  if (!path || !*path) return -1;
  const SPLITPATH at = Split(path);
  const std::string pfmFolder = at.folder + "pfm/";
  const int masterCount = font->Masters();
  if (master >= masterCount) return -1;
  // One list per folder is shared by all the lookups below, so each folder is read at most once
  // however many names are tried.
  FOLDERLIST beside(at.folder), inPfm(pfmFolder);

  // Only a call without a chosen master looks for an MMM, and only for a multiple-master font.
  // Once one is found its result is final, even an error; without one, the search goes on for
  // master 0.
  if (master < 0) {
    if (masterCount >= 2) {
      std::string mmm = FindFile(beside, at.base + ".mmm");
      if (mmm.empty()) mmm = FindFile(inPfm, at.base + ".mmm");
      if (!mmm.empty()) return ReadMMMFile(font, mmm.c_str(), 9);
    }
    master = 0;
  }

  std::string file;
  FOLDERLIST* folder = nullptr;
  bool isPfm = false;
  // The order is the priority: the font's own folder before "pfm/", and AFM before PFM within
  // each. The first file found is the only one read, so an error in it does not lead to the next
  // candidate.
  const struct {
    FOLDERLIST* folder;
    const char* extension;
    bool pfm;
  } candidates[] = {{&beside, ".afm", false},
                    {&beside, ".pfm", true},
                    {&inPfm, ".afm", false},
                    {&inPfm, ".pfm", true}};
  for (const auto& c : candidates) {
    file = FindFile(*c.folder, at.base + c.extension);
    if (!file.empty()) {
      // Remembered so that the INF is looked for in the folder where the AFM was found, not in
      // both.
      folder = c.folder;
      isPfm = c.pfm;
      break;
    }
  }
  if (file.empty()) return -1;

  FONTMETRICS record;
  if (isPfm) {
    // The PFM names its glyphs through the font's encoding.
    record.encoding.Reset();
    if (font->encoding)
      for (int32 c = 0; c < font->encoding->Count(); ++c)
        if (const char* n = font->encoding->GetName(c)) record.encoding.SetName(c, n);
    if (int r = ReadPFM(&record, file.c_str())) return r;
  } else {
    if (int r = ReadAFM(&record, file.c_str())) return r;
    // An AFM gives the style only as a weight name and an italic angle;
    // without this the font would take the record's defaults (regular,
    // weight unknown) for its own.
    const int weightValue = WeightFromName(record.weight.get());
    // A weight name that gives no positive value leaves the font's own weight code in force.
    // UpdateStyle has to follow this assignment, and the INF is read after both, so what it stores
    // in the record comes last.
    record.weight_code = weightValue > 0 ? weightValue : font->info.weight_code;
    record.UpdateStyle();
    const std::string inf = FindFile(*folder, at.base + ".inf");
    if (!inf.empty())
      if (int r = ReadINF(&record, inf.c_str())) return r;
  }

  // ApplyMetrics fills these two names only when the font has none, so they are cleared to let the
  // record's names in. If the record has no such name, the font is left without one.
  font->info.menu_name.reset();
  font->info.apple_name.reset();
  // No width flag is passed, so loading leaves advance widths and outlines alone; the 0.1 is a
  // tolerance that only kApplyWidthsClose uses.
  ApplyMetrics(font, &record, kApplyDimensions | kApplyKerningReplace, 0.1, master);
  return 0;
}

// ---------------------------------------------------------------------------
// Applying

int ApplyMetrics(FONT* font, const FONTMETRICS* record, uint32 flags, double fraction, int master) {
  if (!record || (flags & kApplyFlagBits) == 0) return 0;
  if (master < 0) master = 0;
  if (master >= font->Masters() || master >= kMaxMasters) return 0;
  const double recordUpm = record->upm ? record->upm : 1000.0;  // readers always give 1000
  // Font units per record unit: for a 2048-unit font and a 1000-unit record r is 2.048, so a width
  // of 500 becomes 1024.
  const double r = (font->info.upm ? font->info.upm : 1000.0) / recordUpm;

  if (flags & kApplyNames) {
    // A weight vector only fits a font of the same master count.
    if (record->weight_vector.count == font->Masters())
      font->info.weight_vector.Assign(&record->weight_vector);
    // From here on the names are copied without a test, so a field the record lacks also replaces
    // the font's. The array copies below take their size from the font's fields, so the record's
    // must be at least as large.
    font->info.unique_id = record->unique_id;
    font->info.font_style = record->font_style;
    SetString(&font->info.version, record->version.get());
    SetString(&font->info.notice, record->notice.get());
    SetString(&font->info.font_name, record->font_name.get());
    SetString(&font->info.full_name, record->full_name.get());
    SetString(&font->info.mac_compatible, record->mac_compatible.get());
    SetString(&font->info.family_name, record->family_name.get());
    SetString(&font->info.menu_name, record->menu_name.get());
    SetString(&font->info.weight, record->weight.get());
    SetString(&font->info.width, record->width.get());
    SetString(&font->info.copyright, record->copyright.get());
    SetString(&font->info.source, record->source.get());
    SetString(&font->info.license, record->license.get());
    SetString(&font->info.license_url, record->license_url.get());
    SetString(&font->info.trademark, record->trademark.get());
    SetString(&font->info.designer, record->designer.get());
    SetString(&font->info.designer_url, record->designer_url.get());
    SetString(&font->info.vendor_url, record->vendor_url.get());
    SetString(&font->info.style_name, record->style_name.get());
    SetString(&font->info.pref_style_name, record->pref_style_name.get());
    SetString(&font->info.tt_version, record->tt_version.get());
    SetString(&font->info.tt_u_id, record->tt_u_id.get());
    font->info.year = record->year;
    font->info.version_major = record->version_major;
    font->info.version_minor = record->version_minor;
    font->info.xuid_num = record->xuid_num;
    std::memcpy(font->info.xuid, record->xuid, sizeof font->info.xuid);
    std::memcpy(font->info.vendor, record->vendor, sizeof font->info.vendor);
    font->info.is_fixed_pitch = record->is_fixed_pitch;
    font->info.italic_angle = record->italic_angle;
  }

  if (flags & kApplyDimensions) {
    if (record->default_character)
      SetString(&font->default_character, record->default_character.get());
    // These names only fill gaps, unlike the style, identifier and underline values after them,
    // which are overwritten. With kApplyNames also set, the test sees the names just copied above.
    if (!font->info.weight) SetString(&font->info.weight, record->weight.get());
    if (!font->info.style_name) SetString(&font->info.style_name, record->style_name.get());
    if (record->menu_name && !font->info.menu_name)
      SetString(&font->info.menu_name, record->menu_name.get());
    if (record->apple_name && !font->info.apple_name)
      SetString(&font->info.apple_name, record->apple_name.get());
    font->info.font_style = record->font_style;
    font->info.pcl_id = record->pcl_id;
    font->info.vp_id = record->vp_id;
    font->info.ms_id = record->ms_id;
    SetString(&font->info.pcl_chars_set, record->pcl_chars_set.get());
    font->info.ms_charset = record->ms_charset;
    // The underline values are lengths like the others: in font units.
    font->info.underline_position = Clamp16(record->underline_position * r);
    font->info.underline_thickness = Clamp16(record->underline_thickness * r);
    font->info.weight_code = record->weight_code;
    MASTER_INFO& mi = font->masterSet.masters[master];
    mi.force_bold = record->master.force_bold;
    mi.ascender = RoundInt(record->master.ascender * r);
    mi.descender = RoundInt(record->master.descender * r);
    mi.x_height = RoundInt(record->master.x_height * r);
    mi.cap_height = RoundInt(record->master.cap_height * r);
  }

  fraction = std::min(fraction, 1.0);

  // Glyphs and entries matched by name, both ways.
  const int32 count = font->GlyphCount();
  const int32 entries = record->GlyphCount();
  std::unordered_map<std::string, int32> entryByName;
  // emplace keeps the first entry when a name occurs twice. On the font side, several glyphs with
  // one name all take values from that entry, but kerning pairs point to the first of them.
  for (int32 i = 0; i < entries; ++i) {
    const GLYPHMETRICS* e = record->glyphs[size_t(i)].get();
    if (e && e->name) entryByName.emplace(e->name.get(), i);
  }
  std::vector<int32> entryOfGlyph(size_t(count), -1), glyphOfEntry(size_t(entries), -1);
  for (int32 g = 0; g < count; ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->name) continue;
    auto it = entryByName.find(glyph->GetName());
    if (it == entryByName.end()) continue;
    entryOfGlyph[size_t(g)] = it->second;
    if (glyphOfEntry[size_t(it->second)] < 0) glyphOfEntry[size_t(it->second)] = g;
  }
  font->modified = 1;

  const bool kerning = flags & (kApplyKerningReplace | kApplyKerningAdd | kApplyKerningPlaceholder);
  std::vector<std::pair<int32, int32>> pairs;
  for (int32 g = 0; g < count; ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    // Clearing comes before the check for a matching entry, so a replace also removes this
    // master's kerning from glyphs the record does not mention.
    if (flags & kApplyKerningReplace) glyph->ClearMasterKerning(master);
    const int32 e = entryOfGlyph[size_t(g)];
    if (e < 0) continue;
    const GLYPHMETRICS* entry = record->glyphs[size_t(e)].get();
    const bool swapped = glyph->swapped != 0;
    // A glyph with its swapped flag set goes through SwapMask before the edits and again after
    // them. Leaving this iteration early in between would skip the second call.
    if (swapped) glyph->SwapMask(0);

    // A glyph can have fewer masters than the font; its width is then left alone, but its kerning
    // is still handled below.
    if (master < glyph->masters) {
      const int32 W = RoundInt(entry->width * r);
      const int32 D = glyph->metrics[master].x;
      bool replace = (flags & kApplyWidthsAll) || ((flags & kApplyWidthsSmaller) && W < D) ||
                     ((flags & kApplyWidthsLarger) && W > D);
      if (!replace && (flags & kApplyWidthsClose)) {
        // A glyph without width is close only to another without width.
        replace = D != 0 ? std::fabs(double(W - D)) / std::fabs(double(D)) <= fraction : W == 0;
      }
      if (replace) {
        glyph->metrics[master].x = static_cast<int16>(std::clamp<int32>(W, INT16_MIN, INT16_MAX));
        const SRECT& b = entry->bbox;
        // The outline is moved only if the glyph has something to move and the entry's box has a
        // positive extent in at least one direction; otherwise only the width changes.
        if (glyph->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents) &&
            (int32(b.xmax) - b.xmin > 0 || int32(b.ymax) - b.ymin > 0)) {
          const int32 xmin = b.xmin > b.xmax || b.ymin > b.ymax ? 0 : b.xmin;
          VIEWXFORM view;
          view.master = master;
          SRECT now;
          glyph->GetMasterBounds(&view, &now, font->glyphs.get(), 0, 0);
          if (now.xmin <= now.xmax) {
            // The shift brings the outline's left edge to the record's. With xmin = 50 and r =
            // 2.048 the target is 102, so an outline starting at 80 moves right by 22.
            SPOINT offset(Clamp16(RoundInt(xmin * r) - int32(now.xmin)), 0);
            Shift(glyph, master, &offset, 0, font->glyphs.get());
          }
        }
      }
    }

    if (kerning) {
      pairs.clear();
      for (int32 p = 0; p < entry->kerning.count; ++p) {
        const METRICSKERNPAIR& kp = entry->kerning.items[p];
        if (kp.glyph < 0 || kp.glyph >= entries) continue;
        // A pair names its right-hand glyph by entry number in the record, which has to be
        // translated to a glyph number in this font. Pairs whose partner the font lacks are
        // dropped.
        const int32 right = glyphOfEntry[size_t(kp.glyph)];
        if (right < 0) continue;
        const int32 value = (flags & kApplyKerningPlaceholder) ? 32767 : Clamp16(kp.value * r);
        pairs.emplace_back(right, value);
      }
      // All at once: a search per pair costs pairs x pairs for a glyph
      // with many.
      glyph->SetKernings(pairs, master, 0, 1);
    }
    if (swapped) glyph->SwapMask(0);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Comparing

void CompareWithFont(const FONTMETRICS* self, const FONT* font, int master, METRICSSTATS* stats) {
  if (!stats) return;
  stats->Clear();
  stats->total = self->GlyphCount();
  if (!font) return;
  if (master < 0) master = 0;
  // This is the reverse of the scale in ApplyMetrics: an advance of 1024 in a 2048-unit font is
  // compared as 500 with a 1000-unit record.
  const double ratio = font->info.upm ? double(self->upm) / font->info.upm : 1.0;
  std::unordered_map<std::string, int32> entryByName;
  for (int32 i = 0; i < self->GlyphCount(); ++i)
    if (self->glyphs[size_t(i)] && self->glyphs[size_t(i)]->name)
      entryByName.emplace(self->glyphs[size_t(i)]->name.get(), i);

  int64 sumD = 0, sumAbs = 0, sumWidths = 0;
  for (int32 g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->name) continue;
    auto it = entryByName.find(glyph->GetName());
    if (it == entryByName.end()) continue;
    const GLYPHMETRICS* entry = self->glyphs[size_t(it->second)].get();
    ++stats->matched;
    // A glyph that lacks this master still counts as matched, with an advance of 0.
    const int32 advance = master < glyph->masters ? glyph->metrics[master].x : 0;
    const int32 e = RoundInt(advance * ratio);
    // Positive when the record is wider than the font. The signed sum shows the overall drift,
    // while the absolute sum keeps opposite differences from cancelling out.
    const int64 d = int64(entry->width) - e;
    sumD += d;
    sumAbs += d < 0 ? -d : d;
    sumWidths += e < 0 ? -int64(e) : e;
    if (d > 0) ++stats->wider;
    if (d < 0) ++stats->narrower;
    for (int32 p = 0; p < entry->kerning.count; ++p) {
      const int32 right = entry->kerning.items[p].glyph;
      if (right < 0 || right >= self->GlyphCount() || !self->glyphs[size_t(right)] ||
          !self->glyphs[size_t(right)]->name)
        continue;
      int32 index = -1;
      if (!font->FindGlyph(self->glyphs[size_t(right)]->name.get(), &index, true)) continue;
      // A known pair has both of its glyphs in the font; it is also new when the font's left glyph
      // has no kerning with the right one.
      ++stats->knownPairs;
      if (glyph->FindKernPair(index) < 0) ++stats->newPairs;
    }
  }
  stats->equal = stats->matched - stats->narrower - stats->wider;
  if (stats->matched > 0) {
    // If font widths of 500 and 300 meet record widths of 520 and 290, the absolute differences
    // add up to 30 of 800, giving 0.9625, and the average difference is 10 / 2 = 5. Differences
    // larger than the widths themselves are held at 0.
    stats->compatibility =
        sumWidths > 0 ? std::clamp(1.0 - double(sumAbs) / double(sumWidths), 0.0, 1.0) : 0.0;
    // Integer division drops the fraction towards zero, so an average drift of less than one unit
    // shows as 0.
    stats->averageDifference = int32(sumD / stats->matched);
  }
}
