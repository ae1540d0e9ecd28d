/*
 * Turns one finished multiple-master printer font file and a suitcase under construction into a
 * linked set. WriteMacMMType1 drives the steps in a fixed order: draw source for the strikes,
 * rewrite of the printer file, master records, instance records, and last the 'BLND', which needs
 * the names and ids the earlier steps produced. MM_WRITE carries the state these steps share,
 * above all the running family id and the index of the first master, whose style table Rebuild
 * copies into instance records. Strike ids are not kept in it but read afresh from the suitcase's
 * resource map.
 */
#include "converter/engine/mmmacoutput.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "converter/app/converterlog.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/writers.h"
#include "converter/formats/becursor.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfile.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/strike.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1writer.h"
#include "model/base.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/fontmetrics.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/weightvector.h"

namespace cvt {

namespace {

constexpr uint32 kPOST = MacType("POST");
constexpr uint32 kBLND = MacType("BLND");
constexpr uint32 kNFNT = MacType("NFNT");
constexpr uint32 kSfnt = MacType("sfnt");
constexpr int kStrikeSize = 10;
constexpr int16 kTemplateSize = 13;

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

int32 Round(double v) { return int32(RoundHalfDown(v)); }

// The next free id of the suitcase's strikes and outline fonts, which
// share one counter.
int16 NextResourceId(MAC_FONT_FILE* suitcase) {
  // Counting starts at 128 and goes one past the greatest id in use, so gaps are not filled:
  // strikes 128 and 130 give 131. Without a resource map the answer is 128.
  int32 next = 128;
  if (RESOURCE_MAP* map = suitcase->Map())
    for (const auto& r : map->Resources())
      if ((r->type == kNFNT || r->type == kSfnt) && r->id >= next) next = r->id + 1;
  return int16(next);
}

std::string ShortName(const MM_DESIGN& d, int a) {
  return d.axes[a] ? std::string(d.axes[a]->shortName) : std::string();
}

// Each map point is a pair: [0] the design coordinate, [1] the normalized value BuildBLND writes
// beside it.
double FirstDesign(const MM_DESIGN& d, int a) { return d.designMap[a][0][0]; }
double LastDesign(const MM_DESIGN& d, int a) {
  // A count below 1 is read as one point, which keeps the index at 0 and makes the last coordinate
  // equal to the first.
  const int n = d.mapCount[a] < 1 ? 1 : d.mapCount[a];
  return d.designMap[a][n - 1][0];
}

// Big-endian, the byte order of the fields inside a design record.
uint32 Read32(const uint8* p) {
  return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | uint32(p[3]);
}

// What the strikes need: the temporary font, when it could be opened.
struct STRIKES {
  STRIKE_MAKER maker;
  bool installed = false;
  // 1 for a code the font has a glyph for, else 0; stays all zero when no temporary font could be
  // written.
  int16 presence[256] = {};
};

// One family being written: the master and instance records share these.
struct MM_WRITE {
  FONT* font;
  MAC_FONT_FILE* suitcase;
  int16 style;
  uint16 familyFlags;
  int16 fontClass;
  bool reencode;
  // The id the next NewRecord will take. The instance loop reads it beforehand to learn the id of
  // a record about to be made.
  int16 nextFondId;
  STRIKES* strikes;
  std::string psName;
  // The name of the family's plain member, or psName when the style is plain or the suitcase names
  // none.
  std::string baseName;
  // An index into suitcase->records; -1 until the first master is in place, and Rebuild then
  // starts from an empty table.
  int firstMaster = -1;

  // The caller passes the class without 0x0002; the bit is added here from the encoding decision,
  // so masters and instances agree on it.
  int16 RecordClass() const { return int16(fontClass | (reencode ? 0x0002 : 0)); }
  FOND_RECORD* NewRecord(const std::string& name, const std::string& tableName);
  void AddStrike(FOND_RECORD* record, int16 style, const std::string& suffix,
                 const double* design, int16 id);
  void Rebuild(FOND_RECORD* record, int slot, const std::string& suffix);
  int16 AddInstanceFOND(const double* design, int recordIndex, const std::string& prefix,
                        const std::string& coordinatesText);
};

// The record is built locally and handed to AddRecord; callers go on with the returned one. Each
// call uses up one family id.
FOND_RECORD* MM_WRITE::NewRecord(const std::string& name, const std::string& tableName) {
  FOND_RECORD built(nextFondId++, suitcase->path.c_str(), suitcase->Map());
  built.resourceName = name;
  built.header.flags = familyFlags;
  built.styleMap = std::make_unique<FOND_STYLE_MAP>(tableName);
  built.styleMap->fontClass = RecordClass();
  return suitcase->AddRecord(built);
}

void MM_WRITE::AddStrike(FOND_RECORD* record, int16 slot, const std::string& suffix,
                         const double* design, int16 id) {
  // A strike drawn from the temporary font at size 10 is preferred. If there is no such font, or
  // BuildNFNT returns other than 0, the template goes in at its own size under the same id, so the
  // id the caller reserved is used either way.
  if (strikes->installed) {
    strikes->maker.SetSize(kStrikeSize, suffix.c_str(), design, font->axis->axisCount);
    strikes->maker.MeasureGlyphs(strikes->presence);
    if (strikes->maker.BuildNFNT() == 0) {
      record->AddFontResource("", strikes->maker.TakeNFNT(), kNFNT, kStrikeSize, id, slot, 0);
      return;
    }
  }
  const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
  record->AddFontResourceCopy("", nfnt.data(), nfnt.size(), kNFNT, kTemplateSize, id, slot, 0);
}

// A new style-name table for the base name with the first master's class
// and strings; the given slot names the first master's suffixes for it and
// then the suffix; the other slots keep the last suffix of their name in
// the table as it was (the first one visited gets a string of its own,
// which the rest share).
void MM_WRITE::Rebuild(FOND_RECORD* record, int slot, const std::string& suffix) {
  const FOND_STYLE_MAP* first =
      firstMaster >= 0 ? suitcase->records[size_t(firstMaster)]->styleMap.get() : nullptr;
  // Moved out, not dropped: the old table is still read below for its suffixes, and when the
  // record is the first master itself, first points at this very table.
  std::unique_ptr<FOND_STYLE_MAP> previous = std::move(record->styleMap);
  auto table = std::make_unique<FOND_STYLE_MAP>(baseName);
  if (first) {
    table->fontClass = first->fontClass;
    table->strings = first->strings;
  }
  // Strings are numbered from 2, since 1 stands for the base name. With k strings present, the
  // first slot handled adds a suffix (k + 2) and its list (k + 3), so all slots start at k + 3.
  const size_t k = table->strings.size();
  for (uint8& index : table->styleIndex) index = uint8(k + 3);
  bool used[256] = {};
  for (int s = 0; s < 48; ++s) {
    const uint8 index = table->styleIndex[s];
    // Slots whose list exists already share it. With k = 2 and slot 1, slot 0 makes strings 4 and
    // 5, slot 1 gets its own 6 and 7, and the rest stay at 5. With slot 0, the given suffix itself
    // is the shared one.
    if (s != slot && used[index]) continue;
    std::string text = suffix;
    if (s != slot) {
      // The last suffix of the slot's name in the previous table.
      text.clear();
      if (previous) {
        // Number 1 is the bare base name and has no list, so the text stays empty.
        const int i = int8(previous->styleIndex[s]);
        const std::string* list = i > 1 ? previous->String(i) : nullptr;
        if (list && !list->empty())
          if (const std::string* last = previous->String(uint8(list->back()))) text = *last;
      }
    }
    table->strings.push_back(text);
    const size_t suffixNumber = table->strings.size() + 1;
    std::string indexString;
    // The list opens with the string numbers the first master uses for this slot. They remain
    // valid because its strings were copied to the front of the table unchanged.
    if (first && first->styleIndex[s] != 1)
      if (const std::string* own = first->String(first->styleIndex[s])) indexString = *own;
    indexString += char(uint8(suffixNumber));
    table->strings.push_back(indexString);
    const size_t number = table->strings.size() + 1;
    // A slot holds its number in one byte, so the loop ends past 255 and the slots not reached
    // keep their start value.
    if (number > 255) break;
    table->styleIndex[s] = uint8(number);
    used[number] = true;
  }
  record->styleMap = std::move(table);
}

// Fills the family record of one instance and returns the id of its strike for the 'BLND'. A
// recordIndex below 0 asks for a new record; otherwise the record at that index gains this style.
int16 MM_WRITE::AddInstanceFOND(const double* design, int recordIndex, const std::string& prefix,
                                const std::string& coordinatesText) {
  const MM_DESIGN& d = *font->axis;
  WEIGHTVECTOR wv;
  d.GetWeightVector(design, &wv);
  FONTMETRICS metrics(font, &wv, false);
  SetMetricsEncoding(font, &metrics);
  std::string suffix;
  // Coordinates 400 and 600 on axes with the short names Wt and Wd give "_400_Wt_600_Wd".
  for (int a = 0; a < d.axisCount; ++a)
    suffix += "_" + std::to_string(Round(design[a])) + "_" + ShortName(d, a);

  FOND_RECORD* record = nullptr;
  if (recordIndex < 0) {
    record = NewRecord(prefix + coordinatesText, baseName);
    record->AddOutlineRef(1, style, baseName);
    FOND_STYLE_MAP& t = *record->styleMap;
    t.ListNames();
    if (!t.styleNames.empty()) t.styleNames[0].name = baseName;
    t.SetName(style, baseName, false);
    t.Build();
    if (!t.strings.empty()) {
      t.strings.push_back(suffix);
      // The suffix was just appended, so its number is the string count plus 1: as the third
      // string it is number 4. Adding that number to the first string links the suffix into the
      // list there.
      t.strings[0] += char(uint8(t.strings.size() + 1));
    } else {
      // With no strings yet, the suffix becomes string 2 and a list holding just that number
      // becomes string 3, to which all slots point.
      for (uint8& index : t.styleIndex) index = 3;
      t.strings = {suffix, std::string(1, char(2))};
    }
  } else {
    record = suitcase->records[size_t(recordIndex)].get();
    Rebuild(record, style, suffix);
  }

  // A design record describes how a style is made by moving along one axis: byte 0 the axis, byte
  // 1 the style bits, then the minimum and the offset as 16.16 numbers. The moved design supplies
  // the widths and box for that style in this instance's record.
  for (int32 v = 0; v < font->designRecords.count; ++v) {
    const uint8* b = font->designRecords.items[v].bytes;
    const int axis = b[0];
    const int16 bits = b[1];
    double variant[4] = {design[0], design[1], design[2], design[3]};
    // An axis number the font does not have leaves the design where it is.
    if (axis < d.axisCount) {
      const double minimum = Read32(b + 2) / 65536.0;
      const double offset = Read32(b + 6) / 65536.0;
      double c = design[axis] + offset;
      // The minimum applies first and the end of the axis last, so the end wins. From 400 with
      // offset 150 and minimum 600, 550 becomes 600; on an axis ending at 580 it becomes 580.
      if (c < minimum) c = minimum;
      if (c > LastDesign(d, axis)) c = LastDesign(d, axis);
      variant[axis] = c;
    }
    WEIGHTVECTOR vw;
    d.GetWeightVector(variant, &vw);
    FONTMETRICS vm(font, &vw, false);
    SetMetricsEncoding(font, &vm);
    // The record's bits join the style being written: style 2 with bits 1 fills slot 3.
    const int16 slot = int16((style | bits) & 0xFF);
    Rebuild(record, slot, suffix);
    record->SetWidthsFromFontMetrics(&vm, slot);
    record->RaiseLeadingFromFont(false, font);
    record->SetBoxFromBlend(font, &vw, slot);
  }
  record->SetWidthsFromFontMetrics(&metrics, style);
  record->RaiseLeadingFromFont(false, font);
  record->SetBoxFromBlend(font, &wv, style);
  // Taken directly before AddStrike, as the id is free only until another strike or outline font
  // enters the suitcase.
  const int16 nfnt = NextResourceId(suitcase);
  AddStrike(record, style, coordinatesText, design, nfnt);
  record->styleMap->ListNames();
  record->styleMap->Build();
  return nfnt;
}

// Whether the written family needs the Mac character set.
bool ReencodingFlag(const FONT* font) {
  bool flag = font->encodingNumber == ENCODINGLIST::kEncodingAdobeStandard ||
              font->encodingNumber == ENCODINGLIST::kEncodingMacRoman;
  // Without options the mode is the one that lets the font's own encoding number decide.
  const int mode = g_options ? (g_options->exportSettings.T1Encoding & T1E_ENCODING_MASK)
                             : T1E_ENCODING_STANDARD_IF_USED;
  // These cases come before the forced standard mode, so a symbol or codepage font is never
  // marked, even when standard encoding is asked for.
  if (mode == T1E_ENCODING_BY_CHARACTER_MAP || font->chartMode == kChartCodepage ||
      font->info.ms_charset == FONTINFO::kCharsetSymbol)
    return false;
  if (mode == T1E_ENCODING_STANDARD) return true;
  if (mode == T1E_ENCODING_OWN) return false;
  return flag;
}

// The Type 1 writer's flags for the temporary font the strikes are drawn
// from: a Mac font program with the converter's defaults.
constexpr uint16 kTempFontFlags = kT1MacFont | kT1ConverterFont | T1E_AUTOHINT;

// The temporary font the strikes are drawn from; not installed when it
// cannot be written.
void MakeStrikeSource(FONT* font, STRIKES* strikes) {
  // Leaves installed false, and AddStrike then falls back to the template strike.
  if (!g_atmPresent) return;
  STRIKE_MAKER& maker = strikes->maker;
  maker.MakeTempNames(true);
  const std::string face = maker.FaceName();
  // Copies, not pointers: SetString replaces the font's own strings below, and these are what is
  // put back.
  const std::string fontName = Text(font->info.font_name.get()), family = Text(font->info.family_name.get()),
                    menu = Text(font->info.menu_name.get());
  const uint16 charset = font->info.ms_charset;
  SetString(&font->info.font_name, face.c_str());
  SetString(&font->info.family_name, face.c_str());
  SetString(&font->info.menu_name, face.c_str());
  // The temporary font is written under the strike maker's face name and charset 0. The FONT
  // belongs to the caller, so names and charset are restored after writing.
  font->info.ms_charset = 0;
  int written = 0;
  {
    // The block ends the stream's life before the metrics are saved and the font is installed from
    // the same path.
    T1ESTREAM out(maker.PfbPath().c_str(), false);
    written = out.WriteFont(font, kTempFontFlags, nullptr);
  }
  if (written) {
    SaveMetricsFiles(font, maker.PfmPath().c_str(), kTempFontFlags | kSaveMetricsPFM, -1);
    SaveMetricsFiles(
        font, maker.PfmPath().c_str(),
        kTempFontFlags | kSaveMetricsConverter | kSaveMetricsPFM | kSaveMetricsSingleMaster, -1);
  }
  SetString(&font->info.font_name, fontName.c_str());
  SetString(&font->info.family_name, family.c_str());
  SetString(&font->info.menu_name, menu.c_str());
  font->info.ms_charset = charset;
  // Stands after the restoring lines so that a failed write also leaves the font with its own
  // names.
  if (!written) return;
  strikes->installed = maker.InstallTempFont() == 1;
  uint16 presence[256];
  CODEPAGE_STEP::FillCodePresence(font, presence);
  // Only whether a code has an entry matters to the strikes, so any nonzero value becomes 1.
  for (int i = 0; i < 256; ++i) strikes->presence[i] = int16(presence[i] != 0);
}

// The printer font file again with its 'POST' resources first; the
// rewritten file, still open, for the 'BLND'.
std::unique_ptr<MAC_FILE> RewriteLWFN(const std::string& path) {
  // Declared outside the block because the detached resources must outlive the file object they
  // were read from.
  std::unique_ptr<FORK> fork;
  uint32 type = 0, creator = 0;
  std::string name;
  {
    MAC_FILE in;
    in.Open(path);
    RESOURCE_MAP* map = in.GetResourceMap();
    if (map)
      for (const auto& r : map->Resources())
        if (r->data.size() != r->length) r->LoadData();
    type = in.GetType();
    creator = in.GetCreator();
    name = in.GetName();
    fork = in.DetachResourceFork();
    in.Close();
  }
  g_converterLog.WriteFormat("+ Removing temp file: %s", path.c_str());
  unlink(path.c_str());
  auto out = std::make_unique<MAC_FILE>();
  out->Create(path, type, creator);
  out->SetName(name);
  out->NewFork(0);
  RESOURCE_MAP* to = out->GetResourceMap();
  auto* from = dynamic_cast<RESOURCE_MAP*>(fork.get());
  if (from && to) {
    // The first pass takes the 'POST' resources, the second the others, each in their old order:
    // A, POST 501, B, POST 502 is added as POST 501, POST 502, A, B.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& r : from->Resources()) {
        if ((r->type == kPOST) != (pass == 0)) continue;
        MAC_RESOURCE* added = to->AddResource(r->type, r->id, r->data, r->name);
        // AddResource is not given the attributes, so they are carried over by hand.
        added->attributes = r->attributes;
      }
  }
  return out;
}

}  // namespace

void MakePostScriptName(const FONT* font, std::string* psName, std::string* familyName) {
  std::string family = Text(font->info.family_name.get());
  if (family.empty()) family = "Untitled";
  std::string ps = Text(font->info.font_name.get());
  if (ps.empty()) {
    std::string style = Text(font->info.style_name.get());
    if (style.empty()) {
      // Class 5, the normal width, and unknown widths add nothing to the name.
      const int width = WidthFromName(font->info.width.get());
      if (font->info.width && ((width >= 1 && width <= 4) || (width >= 6 && width <= 9)))
        style += font->info.width.get();
      // A missing weight counts as 7, which like 5 and 6 lies outside the ranges tested below and
      // adds nothing.
      const int weight = font->info.weight.get() ? WeightClassIndex(WeightFromName(font->info.weight.get())) : 7;
      if (font->info.weight && WeightFromName(font->info.weight.get()) > 0 &&
          ((weight >= 1 && weight <= 4) || (weight >= 8 && weight <= 18))) {
        if (!style.empty()) style += " ";
        style += font->info.weight.get();
      }
      if (font->info.italic_angle != 0) style += style.empty() ? "Italic" : " Italic";
    }
    ps = family;
    std::string lower = style;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A style of "Regular" in any case is left off. The family "My Sans" with style "Bold Italic"
    // gives "MySans-BoldItalic".
    if (!style.empty() && lower != "regular") ps += "-" + style;
  }
  // Blanks go from the PostScript name only; the family name keeps its own.
  std::string noBlanks;
  for (char c : ps)
    if (c != ' ') noBlanks += c;
  *psName = noBlanks;
  *familyName = family;
}

// An exact comparison. Finding a record here is how a further style joins the master and instance
// families made for an earlier one.
int FindFamilyRecord(const MAC_FONT_FILE& suitcase, const std::string& name) {
  for (size_t i = 0; i < suitcase.records.size(); ++i)
    if (suitcase.records[i]->resourceName == name) return int(i);
  return -1;
}

// Writes a header, a table of n + 4 offsets and the sections they point to: one per axis, then
// master names, style records, instances, and the prefix with the instance texts. For two axes
// that is six offsets.
std::vector<uint8> BuildBLND(const FONT* font, const std::vector<std::string>& masterNames,
                             int16 defaultInstance, const std::string& prefix,
                             const std::vector<MM_BLND_INSTANCE>& instances) {
  const MM_DESIGN& d = *font->axis;
  const int n = d.axisCount;
  BE_WRITER w;
  w.U16(2);
  w.U16(0);
  w.U16(uint16(n));
  w.U16(uint16(d.masterCount));
  w.U16(0);
  w.S16(defaultInstance);
  w.U16(uint16(n + 4));
  const size_t offsets = w.Size();
  for (int i = 0; i < n + 4; ++i) w.U32(0);
  // Stores the current position in the offset table, in two halves because the writer patches 16
  // bits at a time. It must be called just before the section is written.
  auto mark = [&](int i) {
    const uint32 at = uint32(w.Size());
    w.Put16At(offsets + 4 * size_t(i), uint16(at >> 16));
    w.Put16At(offsets + 4 * size_t(i) + 2, uint16(at));
  };
  for (int a = 0; a < n; ++a) {
    mark(a);
    const int points = d.mapCount[a];
    // Two points are just the ends of the axis, which are written anyway; only a map with points
    // between them is spelled out.
    const bool explicitMap = points > 2;
    w.U16(explicitMap ? 1 : 0);
    w.S16(int16(std::trunc(FirstDesign(d, a))));
    w.S16(int16(std::trunc(LastDesign(d, a))));
    w.PaddedCounted(d.axes[a] ? d.axes[a]->type : "");
    w.PaddedCounted(d.axes[a] ? d.axes[a]->name : "");
    std::string label = ShortName(d, a);
    for (char& c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    w.PaddedCounted(" " + label + " ");
    if (explicitMap) {
      w.U16(uint16(points));
      for (int i = 0; i < points; ++i) {
        const double norm = d.designMap[a][i][1];
        const double whole = std::trunc(norm);
        w.S16(int16(std::trunc(d.designMap[a][i][0])));
        w.S16(int16(whole));
        // The normalized value is split into a whole part and a fraction of 65535: 0.25 becomes 0
        // and 16384, 1.0 becomes 1 and 0.
        w.U16(uint16(RoundHalfDown((norm - whole) * 65535)));
      }
    }
  }
  mark(n);
  for (const std::string& name : masterNames) w.PaddedCounted(name);
  mark(n + 1);
  w.U16(uint16(font->designRecords.count));
  for (int32 v = 0; v < font->designRecords.count; ++v) {
    const uint8* b = font->designRecords.items[v].bytes;
    // A second pair of values is written only when one of them is nonzero; the count before the
    // values tells which form follows.
    const bool second = Read32(b + 10) != 0 || Read32(b + 14) != 0;
    w.U8(b[1]);
    w.U8(0);
    // Axes count from 0 in the font and from 1 here.
    w.S16(int16(b[0] + 1));
    w.U16(second ? 2 : 1);
    for (int k = 0; k < (second ? 4 : 2); ++k) w.U32(Read32(b + 2 + 4 * k));
  }
  mark(n + 2);
  w.U16(uint16(instances.size()));
  std::vector<size_t> nameOffsets;
  for (const MM_BLND_INSTANCE& inst : instances) {
    for (int a = 0; a < n; ++a) w.S16(a < int(inst.coordinates.size()) ? inst.coordinates[size_t(a)] : 0);
    // The texts come after all instances, so the place of each offset is remembered and filled in
    // once its text is reached.
    nameOffsets.push_back(w.Size());
    w.U32(0);
    w.S16(inst.fondId);
    w.S16(inst.nfntId);
  }
  mark(n + 3);
  w.PaddedCounted(prefix);
  for (size_t i = 0; i < instances.size(); ++i) {
    const uint32 at = uint32(w.Size());
    w.Put16At(nameOffsets[i], uint16(at >> 16));
    w.Put16At(nameOffsets[i] + 2, uint16(at));
    w.PaddedCounted(instances[i].text);
  }
  return std::move(w.Data());
}

int WriteMacMMType1(FONT* font, const std::string& lwfnPath, MAC_FONT_FILE* suitcase, int16 style,
                    uint16 familyFlags, int16 fontClass) {
  // Checked before anything is touched. The design arrays below hold four coordinates, so a font
  // may have at most four axes.
  if (!font || !font->axis || font->axis->axisCount < 1 || !suitcase) return -1;
  const MM_DESIGN& d = *font->axis;
  const int n = d.axisCount;
  STRIKES strikes;
  // Renames the font for a while and restores it, so it has to finish before the font's names are
  // read below.
  MakeStrikeSource(font, &strikes);
  std::unique_ptr<MAC_FILE> lwfn = RewriteLWFN(lwfnPath);

  MM_WRITE mm{font, suitcase, style, familyFlags, fontClass, ReencodingFlag(font), 0, &strikes,
              {}, {}, -1};
  int16 greatest = 0;
  for (const auto& r : suitcase->records) greatest = std::max(greatest, r->id);
  // New ids follow the greatest in the suitcase, so records 128 and 131 lead to 132. An empty
  // suitcase takes the font's own family id when it fits 1 to 32767, else a random one from 513
  // up.
  if (!suitcase->records.empty() && greatest > 0)
    mm.nextFondId = int16(greatest + 1);
  else if (font->info.fond_id > 0 && font->info.fond_id <= 32767)
    mm.nextFondId = int16(font->info.fond_id);
  else
    mm.nextFondId = int16(513 + ((Random15() * 15807) >> 16));
  std::string familyName;
  MakePostScriptName(font, &mm.psName, &familyName);
  mm.baseName = mm.psName;
  // A bold or italic font is filed under the plain member's name, so its masters and instances
  // find the records the plain font made.
  if (style != 0 && !suitcase->records.empty() && suitcase->records[0]->styleMap) {
    suitcase->records[0]->styleMap->ListNames();
    if (!suitcase->records[0]->styleMap->styleNames.empty())
      mm.baseName = suitcase->records[0]->styleMap->styleNames[0].name;
  }

  std::vector<std::string> masterNames;
  for (int m = 0; m < d.masterCount; ++m) {
    std::string name = "%M" + AbbreviateFontName(mm.baseName, true) + "_";
    std::string coordinates;
    double design[4] = {};
    for (int j = 0; j < n; ++j) {
      // Bit j of the master number picks the end of axis j: master 2 of a two-axis font lies at
      // the first coordinate of axis 0 and the last of axis 1.
      design[j] = ((m >> j) & 1) ? LastDesign(d, j) : FirstDesign(d, j);
      const std::string value = std::to_string(int32(std::trunc(design[j])));
      name += (j ? " " : "") + value;
      coordinates += (j ? " " : "") + value + " " + ShortName(d, j);
    }
    WEIGHTVECTOR wv;
    wv.Init(d.masterCount);
    // All the weight goes to one master, so the metrics are that master's own.
    wv.SelectMaster(m);
    FONTMETRICS metrics(font, &wv, false);
    SetMetricsEncoding(font, &metrics);
    int index = FindFamilyRecord(*suitcase, name);
    if (index < 0) {
      mm.NewRecord(name, mm.psName);
      // NewRecord puts the record at the end of the list.
      index = int(suitcase->records.size()) - 1;
    }
    FOND_RECORD* record = suitcase->records[size_t(index)].get();
    if (!record->styleMap) record->styleMap = std::make_unique<FOND_STYLE_MAP>(mm.psName);
    record->styleMap->fontClass = mm.RecordClass();
    // Set before any instance is handled, as Rebuild copies this record's class and strings.
    if (m == 0) mm.firstMaster = index;
    record->styleMap->ListNames();
    record->styleMap->SetName(style, mm.psName, false);
    record->styleMap->Build();
    record->AddOutlineRef(1, style, mm.psName);
    record->SetWidthsFromFontMetrics(&metrics, style);
    record->RaiseLeadingFromFont(false, font);
    record->SetBoxFromFont(font, m, style);
    mm.AddStrike(record, style, coordinates, design, NextResourceId(suitcase));
    masterNames.push_back(name);
  }

  // The instances: the current design vector is the default one, first in
  // the list when no primary instance stands there.
  double current[4] = {};
  d.GetDesignVector(&font->info.weight_vector, current);
  struct INSTANCE {
    double design[4];
  };
  std::vector<INSTANCE> list;
  int defaultIndex = -1;
  for (int32 i = 0; i < font->instances.count; ++i) {
    INSTANCE inst{};
    for (int a = 0; a < 4; ++a) inst.design[a] = font->instances.items[i].position[a];
    list.push_back(inst);
    bool same = true;
    // Rounded values are compared, as instances are named by them: 399.8 and 400 are the same
    // instance.
    for (int a = 0; a < n; ++a) same = same && Round(inst.design[a]) == Round(current[a]);
    if (same && defaultIndex < 0) defaultIndex = int(i);
  }
  // The 'BLND' counts instances from 1, so a match at index 2 gives 3.
  int16 defaultField = int16(defaultIndex + 1);
  if (defaultIndex < 0) {
    INSTANCE extra{};
    for (int a = 0; a < 4; ++a) extra.design[a] = current[a];
    // Put in front, which makes the default number 1 and moves the font's instances up by one.
    list.insert(list.begin(), extra);
    defaultField = 1;
  }
  const std::string prefix = AbbreviateFontName(mm.baseName, false) + "_";
  std::vector<MM_BLND_INSTANCE> entries;
  for (const INSTANCE& inst : list) {
    MM_BLND_INSTANCE e;
    double design[4] = {};
    for (int a = 0; a < n; ++a) {
      const int32 v = Round(inst.design[a]);
      e.coordinates.push_back(int16(v));
      // The rounded coordinate is also the one measured, so widths and strike belong to the design
      // the record is named after.
      design[a] = v;
      e.text += (a ? " " : "") + std::to_string(v) + " " + ShortName(d, a);
    }
    const int found = FindFamilyRecord(*suitcase, prefix + e.text);
    // Read before AddInstanceFOND, which makes the record and moves nextFondId on. An instance
    // listed twice finds the record of its first entry and shares its id.
    e.fondId = found >= 0 ? suitcase->records[size_t(found)]->id : mm.nextFondId;
    e.nfntId = mm.AddInstanceFOND(design, found, prefix, e.text);
    entries.push_back(std::move(e));
  }
  // Only now are the family and strike ids of all instances known.
  std::vector<uint8> blnd = BuildBLND(font, masterNames, defaultField, prefix, entries);
  if (RESOURCE_MAP* map = lwfn->GetResourceMap()) map->AddResource(kBLND, 501, std::move(blnd));
  lwfn->Close();
  return 0;
}

}  // namespace cvt
