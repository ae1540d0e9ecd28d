/*
 * Fills the source and destination trees of the converter from font files and plans what each font
 * will become. AddFile splits a file into sections and picks an adder by extension or Mac file
 * type; the adder has a describer read the font into a source item, and AddSourceItem then files
 * that item in both trees. AddDestinationItem runs before the source row exists, since it can
 * refuse a duplicate, and it finds or makes the group, the target kind and the file name. Failures
 * travel through addErrorCode, which the adders reset and ReportReadError shows and clears. Paired
 * rows refer to each other through the items' link fields, and both trees own their items.
 */
#include "converter/engine/fonttrees.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "converter/app/converterlog.h"
#include "converter/formats/bytestream.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfile.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/prepare.h"
#include "converter/formats/psname.h"
#include "converter/formats/suitcase.h"
#include "converter/formats/t1program.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/native/openstream.h"
#include "model/base.h"
#include "model/designspace.h"
#include "model/font.h"

namespace cvt {

namespace {

// Folds ASCII letters alone, whatever the locale. Bytes from 0x80 up, such as accented letters in
// an 8-bit code, pass unchanged and so compare case-sensitively.
unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory part is cut off first, so a dot in a folder name does not count: "/a.b/Foo" has no
// extension and "/a.b/Foo.ttf" gives ".TTF". The result keeps its dot and is in capitals, which is
// how AddFileSections compares it.
std::string ExtensionOf(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : Upper(name.substr(dot));
}

// Rounds to the nearest integer with halves going down: 2.5 gives 2 and -2.5 gives -3. The clamp
// comes before the cast because converting a double outside the int16 range is undefined. An
// ascender of 1854 in a 2048-unit em, scaled by 1000/2048, is 905.27 and gives 905.
int16 Scaled(double v, double factor) {
  double r = std::ceil(v * factor - 0.5);
  return static_cast<int16>(std::clamp(r, -32768.0, 32767.0));
}

// Group kind of a destination kind: a Mac suitcase, a PC family, -1 none.
int32 GroupKindOf(int32 kind) {
  // Accepts plain and widened kinds alike. Native kinds and -1 belong to no group kind, and
  // callers test for the negative result.
  if (kind == kItemMacTrueType || kind == kItemMacType1 || kind == kItemMacMMType1)
    return kItemSuitcaseGroup;
  if (kind == kItemPCTrueType || kind == kItemPCType1 || kind == kItemPCMMType1)
    return kItemPCFamilyGroup;
  return -1;
}

template <class ITEM>
std::shared_ptr<void> Own(std::unique_ptr<ITEM> item) {
  // The shared pointer is built for ITEM before it becomes a pointer to void, so it keeps the
  // deleter of the real class. The tree can then destroy an item whose type it does not know.
  return std::shared_ptr<ITEM>(std::move(item));
}

}  // namespace

std::string AddErrorMessage(int32 code) {
  switch (code) {
    case kAddErrorTrueType:
      return "TrueType format error";
    case kAddErrorType1:
      return "Type1 format error";
    case kAddErrorSuitcase:
      return "Suitcase format error";
    case kAddErrorCodepage:
      return "CodePage error";
    case kAddErrorMultipleMaster:
      return "The font you are trying to open is a Multiplie Master font. Pelmarond currently "
             "does not support Multiplie Master fonts.";
    case kAddErrorFormat:
      return "You are trying to open a file that has unsupported format or it's damaged.";
    case kAddErrorRead:
      return "Couldn't read file";
    // An empty text tells ReportReadError that there is nothing to show for this code.
    default: return std::string();
  }
}

std::string ShortPSName(const std::string& name) { return AbbreviatePSName(name); }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Both sides are abbreviated first, so a full PostScript name also matches the shortened form used
// as a Mac printer file name.
bool PSNamesMatch(const std::string& a, const std::string& b) {
  return EqualNoCase(ShortPSName(a), ShortPSName(b));
}

// Trailing blanks go before and after the suffix, so "Foo MM" and "FooMM" both give "Foo" and
// share one family key. A name that is just "MM" is kept, because the loop wants more than two
// characters. "Foo MM MM" loses one suffix, as the blank before it ends the loop.
std::string TrimMMSuffix(const std::string& name) {
  std::string s = TrimRight(name);
  while (s.size() > 2 && s.compare(s.size() - 2, 2, "MM") == 0) s.resize(s.size() - 2);
  return TrimRight(s);
}

// Icon numbers equal the kinds, apart from the two multiple-master Type 1 icons. A kind outside
// the plain range falls back to the suitcase icon.
int ItemIcon(int32 kind, bool multipleMaster) {
  switch (kind) {
    case kItemMacType1:
      return multipleMaster ? kIconMacMMType1 : kind;
    case kItemPCType1:
      return multipleMaster ? kIconPCMMType1 : kind;
    case kItemSuitcaseGroup:
    case kItemPCFamilyGroup:
    case kItemMacTrueType:
    case kItemPCTrueType:
    case kItemNative:
      return kind;
    default:
      return kind >= kItemSuitcaseGroup && kind <= kItemNative ? kind : kItemSuitcaseGroup;
  }
}

// Maps a stored format setting to a kind by its position in the table: 0 gives PC TrueType (4) and
// 5 gives the Mac multiple-master kind (6). The last two results are widened kinds, which
// SetDestinationKind and AddDestinationItem split again into a plain kind and a flag. An
// out-of-range setting gives -1, meaning no destination.
int32 DestinationKindOfFormat(int32 value) {
  static const int32 kKinds[] = {kItemPCTrueType, kItemMacTrueType, kItemPCType1,
                                 kItemMacType1,   kItemPCMMType1,   kItemMacMMType1};
  return value >= 0 && value < 6 ? kKinds[value] : -1;
}

// Random numbers are drawn through the random_ member, not from Random15 directly, so NewFondId
// does not depend on where they come from.
CONVERTER_TREES::CONVERTER_TREES(CONVERTER_SETTINGS* settings)
    : settings_(settings), random_([] { return Random15(); }) {}

CONVERTER_TREES::~CONVERTER_TREES() = default;

// Batches nest: the outermost call makes the store of prepared files and the matching EndAddBatch
// drops it, so inner pairs leave the files in place for whoever opened the batch.
void CONVERTER_TREES::BeginAddBatch() {
  if (batchDepth_++ == 0) batch_ = std::make_unique<PREPARED_FILES>();
}

void CONVERTER_TREES::EndAddBatch() {
  // The depth test makes a surplus EndAddBatch do nothing instead of driving the counter below
  // zero, which would keep the next BeginAddBatch from making a store.
  if (batchDepth_ > 0 && --batchDepth_ == 0) batch_.reset();
}

// Gives the path of a readable form of one section of the file; an empty result means there is
// none. Ownership depends on the batch: inside one, the batch keeps the file and the caller is
// told it is not temporary; outside one, a caller that gets *temporary true has to delete the
// file. *more says whether another section follows. Both output pointers may be null.
std::string CONVERTER_TREES::Prepared(const std::string& path, int32 section, bool* temporary,
                                      bool* more) const {
  if (batch_) {
    PREPARED_FILES::ENTRY& e = batch_->Get(path, section);
    if (temporary) *temporary = false;  // the batch removes it
    if (more) *more = e.more;
    return e.path;
  }
  std::string out;
  int m = 0;
  bool t = PrepareMacBinary(path, section, &out, &m) == 1;
  if (temporary) *temporary = t;
  if (more) *more = m != 0;
  return out;
}

// The cast relies on the source tree holding nothing but SOURCE_FONT_ITEM pointers, which
// AddSourceItem stores as exactly that type. DestItem relies on the same rule for the destination
// tree.
SOURCE_FONT_ITEM* CONVERTER_TREES::SourceItem(HTREEITEM row) const {
  return static_cast<SOURCE_FONT_ITEM*>(source_.GetItemData(row));
}

DEST_FONT_ITEM* CONVERTER_TREES::DestItem(HTREEITEM row) const {
  return static_cast<DEST_FONT_ITEM*>(dest_.GetItemData(row));
}

// The link field holds a row handle as an integer. The conversion back gives null for a link of 0,
// so an unlinked item and a null item look the same to the caller.
HTREEITEM CONVERTER_TREES::LinkRow(const FONT_ITEM* item) {
  return item ? reinterpret_cast<HTREEITEM>(item->link) : nullptr;
}

// Column 2 shows bold and column 3 italic; the other style bits have no mark here.
void CONVERTER_TREES::InsertMarks(TREELIST_TREE& tree, HTREEITEM row, int16 style) {
  tree.SetItemText(row, 2, (style & kStyleBold) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
  tree.SetItemText(row, 3, (style & kStyleItalic) ? TREELIST_SET_CHECK : TREELIST_EMPTY_CHECK);
}

// ---- Searches ----

HTREEITEM CONVERTER_TREES::FindSourceFile(const std::string* path, int32 section, int32 kind,
                                          int level) const {
  // A null path matches any file and a kind of -1 any kind. Path and section have to agree
  // together, because one BinHex file can hold several fonts that differ in nothing but their
  // section. Level 0 searches top rows, 1 searches children, and another value searches both,
  // testing a parent before its children.
  auto matches = [&](HTREEITEM row) {
    const SOURCE_FONT_ITEM* item = SourceItem(row);
    if (!item) return false;
    if (kind != -1 && item->kind != kind) return false;
    if (path && (!EqualNoCase(item->path, *path) || item->sectionIndex != section)) return false;
    return true;
  };
  for (HTREEITEM top = source_.GetRootItem(); top; top = source_.GetNextSiblingItem(top)) {
    if (level != 1 && matches(top)) return top;
    if (level != 0)
      for (HTREEITEM c = source_.GetChildItem(top); c; c = source_.GetNextSiblingItem(c))
        if (matches(c)) return c;
  }
  return nullptr;
}

// Names are compared without regard to case, so "FOO" counts as taken when "Foo" exists. Groups
// and fonts are both searched, and the kind keeps a suitcase apart from a printer file of the same
// name. MakeUniqueDestName builds its check on this.
HTREEITEM CONVERTER_TREES::FindDestItem(const std::string* name, int32 kind) const {
  auto matches = [&](HTREEITEM row) {
    const DEST_FONT_ITEM* item = DestItem(row);
    return item && item->kind == kind && (!name || EqualNoCase(item->path, *name));
  };
  for (HTREEITEM top = dest_.GetRootItem(); top; top = dest_.GetNextSiblingItem(top)) {
    if (matches(top)) return top;
    for (HTREEITEM c = dest_.GetChildItem(top); c; c = dest_.GetNextSiblingItem(c))
      if (matches(c)) return c;
  }
  return nullptr;
}

// ---- Describers ----

int CONVERTER_TREES::DescribeTrueType(TTF_FILE* file, std::unique_ptr<SOURCE_FONT_ITEM>* out) {
  g_converterLog.Write("~  reading true type font");
  TTF font(4);
  font.converterRules = true;
  if (font.OpenDirectory(file) != 0 || font.error != 0) {
    addErrorCode = kAddErrorTrueType;
    return 0;
  }
  g_converterLog.Write("+  truetype succesfully read");
  // Tables that are already read are skipped. A table the font lacks is no error here; the code
  // below tests each pointer and uses a default where it can.
  for (int32 kind : {TTK_head, TTK_name, TTK_OS2, TTK_glyf, TTK_cmap, TTK_hhea, TTK_hmtx}) {
    TTF_TABLE* t = font.GetTable(kind);
    if (t && t->state != kTTRead) font.ReadTableOfKind(kind);
  }
  if (font.error != 0) {
    addErrorCode = kAddErrorTrueType;
    return 0;
  }
  auto* cmap = dynamic_cast<cmapTABLE*>(font.GetTable(TTK_cmap));
  // The code-page marks are shared state outside the item. They have to be cleared before marking,
  // or ListMarkedCodepages would also list pages marked for the font before this one.
  ClearCodepageMarks();
  int32 count = 0;
  int32 mapping = kMappingOther;
  TTcmapSubtable* sub = nullptr;
  // Mappings are tried in order of use: Windows Unicode (3, 1), Windows symbol (3, 0), then Mac
  // Roman (1, 0). A symbol font counts as Unicode just when its codes reach past the Latin range.
  // A font with none of the three cannot be given a code page and is refused.
  if (cmap && (sub = FindSubtable(cmap, 3, 1)) != nullptr) {
    count = MarkCodepagesFromCmap(*sub);
    mapping = kMappingUnicode;
  } else if (cmap && (sub = FindSubtable(cmap, 3, 0)) != nullptr) {
    mapping = CmapReachesPastLatin(*sub) ? kMappingUnicode : kMappingOther;
  } else if (cmap && FindSubtable(cmap, 1, 0) != nullptr) {
    mapping = kMappingOther;
  } else {
    addErrorCode = kAddErrorCodepage;
    return 0;
  }

  auto item = std::make_unique<SOURCE_FONT_ITEM>();
  item->identifier = ++identifierCounter;
  auto* name = dynamic_cast<nameTABLE*>(font.GetTable(TTK_name));
  auto text = [&](int id) {
    if (!name) return std::string();
    // The Mac platform's record is preferred and the Windows one is the fallback. Empty strings
    // are passed over like missing ones.
    for (int platform : {1, 3}) {
      const char* s = name->GetName(-1, id, platform);
      if (s && *s) return std::string(s);
    }
    return std::string();
  };
  item->names[kNameFamily] = text(1);
  item->familyKey = item->names[kNameFamily];
  item->names[kNameFull] = text(4);
  std::string ps = text(6);
  // A font without a PostScript name gets one from the letters of its full name: "Foo Sans 2"
  // becomes "FooSans". Digits, blanks and signs are dropped.
  if (ps.empty()) {
    for (char c : item->names[kNameFull])
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ps.push_back(c);
  }
  item->names[kNamePostScript] = ps;
  item->names[kNameDisplay] =
      settings_->SeparateSuitcases ? item->names[kNameFull] : item->names[kNameFamily];
  item->names[kNameMenu] = item->names[kNameDisplay];
  item->mappingKind = mapping;
  if (mapping == kMappingUnicode && count > 0) {
    std::vector<uint16> list;
    ListMarkedCodepages(&list);
    for (uint16 v : list) item->codepages.push_back(static_cast<int16>(v));
  }
  item->codepageChoice = mapping == kMappingUnicode ? kCodepageUnicode : kCodepageDefault;

  // Family metrics in thousandths of the em.
  auto* head = dynamic_cast<headTABLE*>(font.GetTable(TTK_head));
  auto* hhea = dynamic_cast<hheaTABLE*>(font.GetTable(TTK_hhea));
  // A missing head table or a zero em size falls back to 2048 units, which also keeps the
  // divisions below from dividing by zero.
  double upem = head && head->unitsPerEm ? head->unitsPerEm : 2048;
  double factor = 1000.0 / upem;
  if (hhea) {
    item->familyMetrics[0] = Scaled(hhea->advanceWidthMax, factor);
    item->familyMetrics[1] = Scaled(hhea->ascender, factor);
    item->familyMetrics[2] = Scaled(hhea->descender, factor);
    item->familyMetrics[3] = Scaled(hhea->lineGap, factor);
  }
  // Fixed pitch when every glyph with a width has the same one (compared
  // at 4096 units per em).
  item->familyFlags = 0;
  if (glyfTABLE* glyf = font.Glyf()) {
    int32 width = -1;
    bool fixed = true;
    for (int32 i = 0; i < glyf->GlyphCount() && fixed; ++i) {
      TTGLYPH* g = glyf->Glyph(i);
      if (!g) continue;
      int32 w = Scaled(g->advanceWidth, 4096.0 / upem);
      // Zero-width glyphs, such as combining marks, do not spoil a fixed pitch. The starting width
      // of -1 means that no glyph has been measured yet, so a font with no advancing glyph is not
      // marked as fixed.
      if (w == 0) continue;
      if (width < 0) width = w;
      else if (w != width) fixed = false;
    }
    if (fixed && width > 0) item->familyFlags = static_cast<int16>(kFondFixedWidth);
  }
  item->inSuitcase = 0;
  int16 style = 0;
  if (auto* os2 = dynamic_cast<OS2TABLE*>(font.GetTable(TTK_OS2))) {
    if (os2->fsSelection & 0x20) style |= kStyleBold;
    if (os2->fsSelection & 0x01) style |= kStyleItalic;
  }
  // macStyle replaces whatever fsSelection gave, so the OS/2 bits count just for a font without a
  // head table. Its bits 0 and 1 are bold and italic, the same values as kStyleBold and
  // kStyleItalic.
  if (head) style = static_cast<int16>(head->macStyle);
  item->style = style;
  *out = std::move(item);
  return 1;
}

// Reads a Type 1 program from prepared when the caller has one, and otherwise asks Prepared for a
// readable file. Unlike DescribeTrueType it fills in the path, section and tree label itself. It
// also sets the Mac kind, which AddPCType1File replaces.
int CONVERTER_TREES::DescribeType1(const std::string& path, int32 section,
                                   std::unique_ptr<SOURCE_FONT_ITEM>* out, bool mac,
                                   const std::string& prepared) {
  std::string file = prepared;
  bool temporary = false;
  if (file.empty()) {
    file = Prepared(path, section, &temporary, nullptr);
    if (file.empty()) return 0;
  }
  g_converterLog.Write("~  reading type1 font");
  T1_PROGRAM program;
  int16 status = program.Read(file, mac);
  if (status == 0) g_converterLog.Write("+  type1 succesfully read");
  // The whole program is in memory by now, so the temporary copy can go before the status is
  // examined. Removing it first covers the failure returns below as well.
  if (temporary) {
    g_converterLog.WriteFormat("+ Removing temp suitcase file: %s", file.c_str());
    std::remove(file.c_str());
  }
  if (status != 0) {
    addErrorCode = status == -3 ? kAddErrorMultipleMaster : kAddErrorType1;
    return 0;
  }
  if (program.multipleMaster && program.fractionalDesign) {
    addErrorCode = kAddErrorMultipleMaster;
    return 0;
  }
  program.Measure();
  auto item = std::make_unique<SOURCE_FONT_ITEM>();
  item->identifier = ++identifierCounter;
  int16 style = static_cast<int16>(program.style & (kStyleBold | kStyleItalic));
  METRICS_TABLE metrics;
  int32 fileStyle = 0;
  // The style guessed from the program gives way to that of a companion metrics file. After a
  // readable AFM the INF is asked first and then the PFM; without an AFM, the PFM alone. Mask 3
  // keeps just the bold and italic bits. The readers get the source path, not the prepared copy.
  if (ReadAFM(metrics, path, program) == 0) {
    if (ReadINF(path, program, &fileStyle) == 0) style = static_cast<int16>(fileStyle & 3);
    else if (ReadPFM(metrics, path, program, &fileStyle) == 0) style = static_cast<int16>(fileStyle & 3);
  } else if (ReadPFM(metrics, path, program, &fileStyle) == 0) {
    style = static_cast<int16>(fileStyle & 3);
  }
  item->style = style;
  item->multipleMaster = program.multipleMaster;
  item->predefinedEncoding = program.encodingForm == 0;
  item->composites = program.composite;
  // The program's own scale turns its units into thousandths of the em. Width uses the horizontal
  // scale and the other three use the vertical one, as the two can differ.
  double factor = program.scaleY * 1000.0;
  item->familyMetrics[0] = Scaled(program.maxWidth, program.scaleX * 1000.0);
  item->familyMetrics[1] = Scaled(program.ascender, factor);
  item->familyMetrics[2] = Scaled(program.descender, factor);
  item->familyMetrics[3] = Scaled(program.lineGap, factor);
  item->familyFlags = program.fixedPitch ? static_cast<int16>(kFondFixedWidth) : 0;
  item->fondId = -1;
  item->path = path;
  item->sectionIndex = section;
  item->treeLabel = FileNameLabel(path);
  item->names[kNameFamily] = program.familyName;
  item->names[kNameFull] = program.fullName;
  item->names[kNamePostScript] = program.fontName.empty() ? program.fullName : program.fontName;
  item->names[kNameDisplay] =
      settings_->SeparateSuitcases ? item->names[kNameFull] : item->names[kNameFamily];
  item->names[kNameMenu] = item->names[kNameDisplay];
  if (program.multipleMaster) {
    // A Type 1 weight vector has one weight per master, so x and y get the same values. The loop
    // stops at kMaxMasters to stay inside the arrays.
    auto w = std::make_unique<WEIGHTVECTOR>();
    w->Init(program.masters);
    for (int32 i = 0; i < program.masters && i < WEIGHTVECTOR::kMaxMasters; ++i)
      w->x[i] = w->y[i] = program.weightVector[i];
    // The design space of the program names the instance.
    MM_DESIGN design;
    // The counts come from the font file, so they are clamped to the sizes of MM_DESIGN's arrays
    // before they serve as loop bounds.
    int32 axes = std::clamp<int32>(program.axes, 0, MM_DESIGN::kMaxAxes);
    for (int32 a = 0; a < axes; ++a) {
      design.AddAxis(program.axisTypes[a].c_str());
      design.mapCount[a] = std::clamp<int32>(program.designMapCount[a], 0, MM_DESIGN::kMaxMapPairs);
      for (int32 k = 0; k < design.mapCount[a]; ++k) {
        design.designMap[a][k][0] = program.designMap[a][k][0];
        design.designMap[a][k][1] = program.designMap[a][k][1];
      }
    }
    design.axisCount = axes;
    design.masterCount = std::clamp<int32>(program.masters, 1, MM_DESIGN::kMaxMasters);
    for (int32 m = 0; m < design.masterCount; ++m)
      for (int32 a = 0; a < axes; ++a) design.masters[m].position[a] = program.designPositions[m][a];
    char name[256];
    // The same instance is named twice: joined by "_" for PostScript names, which may hold no
    // blanks, and joined by blanks for the readable full name.
    design.MakeInstanceName(name, sizeof name, "", w.get(), "_");
    item->instanceName = name;
    design.MakeInstanceName(name, sizeof name, "", w.get(), " ");
    item->instanceTitle = name;
    item->weights = std::move(w);
    // Without the suffix, an instance's key is the plain family name. SetDestinationKind uses this
    // key as the family name of a single font made from the instance.
    item->familyKey = TrimMMSuffix(program.familyName);
  } else {
    item->familyKey = program.familyName;
  }
  // Code pages from the glyphs' names.
  std::vector<uint16> coverage(65536, 0);
  for (const T1_GLYPH& g : program.glyphs) {
    // A glyph name can stand for several Unicode values, so each one found is marked. Values
    // outside the 65536 entries of the table are ignored. A font whose names cover no code page is
    // treated as non-Unicode and gets the platform's default page.
    auto range = GlyphNameList().FindAllByName(g.name.c_str());
    for (auto p = range.first; p != range.second; ++p)
      if ((*p)->value >= 0 && (*p)->value < 65536) coverage[static_cast<size_t>((*p)->value)] = 1;
  }
  ClearCodepageMarks();
  int32 count = MarkCodepagesFromCoverage(coverage);
  item->mappingKind = count ? kMappingUnicode : kMappingOther;
  if (count) {
    std::vector<uint16> list;
    ListMarkedCodepages(&list);
    for (uint16 v : list) item->codepages.push_back(static_cast<int16>(v));
    item->codepageChoice = kCodepageByNames;
  } else {
    item->codepageChoice = kCodepageDefault;
  }
  item->kind = kItemMacType1;
  item->inSuitcase = 0;
  item->lwfnFound = 1;
  *out = std::move(item);
  return 1;
}

int CONVERTER_TREES::DescribeNativeFont(const std::string& path,
                                        std::unique_ptr<SOURCE_FONT_ITEM>* out) {
  std::unique_ptr<FONT> font;
  int ok = 0;
  {
    // The inner block closes the stream as soon as the font is read.
    OPENSTREAM in(path.c_str());
    ok = in.ReadFont(&font, nullptr, 0);
  }
  if (!ok || !font) return 0;
  const FONTINFO& fi = font->info;
  auto item = std::make_unique<SOURCE_FONT_ITEM>();
  int16 style = 0;
  if (fi.font_style & 0x20) style |= kStyleBold;
  if (fi.font_style & 0x01) style |= kStyleItalic;
  item->style = style;
  item->predefinedEncoding = true;
  item->composites = true;
  // Font units to thousandths of the em by the first master's matrix.
  const MASTER_INFO* m = font->masterSet.GetMaster(0);
  // matrix[3] is the size of one font unit in ems: 0.0005 means 2000 units per em and a scale of
  // 0.5. Without a usable matrix, 1000 units are assumed and values pass unscaled.
  double scale = m && m->matrix[3] > 0 ? m->matrix[3] * 1000.0 : 1.0;
  double upem = m && m->matrix[3] > 0 ? 1.0 / m->matrix[3] : 1000.0;
  if (m) {
    item->familyMetrics[0] = Scaled(m->maximumWidth, scale);
    item->familyMetrics[1] = Scaled(m->ascender, scale);
    item->familyMetrics[2] = Scaled(m->descender, scale);
  }
  double ttUpem = font->ttinfo.head_units_per_em ? font->ttinfo.head_units_per_em : upem;
  // The line gap is stored in the TrueType em, so it is first brought to the master's units and
  // then to thousandths. With 2000 units per em and a gap of 184 in 2048, that is 180 font units
  // and then 90.
  double leading = std::ceil(upem / ttUpem * font->ttinfo.hhea_line_gap - 0.5);
  item->familyMetrics[3] = Scaled(leading, scale);
  // A stored id of 0 means that the font has no family id, which source items record as -1.
  item->fondId = fi.fond_id == 0 ? -1 : fi.fond_id;
  // Missing or empty names become "Untitled", so the grouping and naming steps that follow have
  // text to work with.
  auto text = [](const char* s) { return s && *s ? std::string(s) : std::string("Untitled"); };
  item->names[kNameFamily] = text(fi.family_name.get());
  item->names[kNameFull] = text(fi.full_name.get());
  item->names[kNamePostScript] = text(fi.font_name.get());
  item->names[kNameMenu] = text(fi.menu_name.get());
  if (settings_->SeparateSuitcases) item->names[kNameDisplay] = item->names[kNameFull];
  else if (settings_->GroupByMenuname) item->names[kNameDisplay] = item->names[kNameMenu];
  else item->names[kNameDisplay] = item->names[kNameFamily];
  if (item->names[kNameDisplay].empty()) item->names[kNameDisplay] = item->names[kNameFamily];
  if (item->names[kNameMenu].empty()) item->names[kNameMenu] = item->names[kNameDisplay];
  int32 masters = font->axis ? font->axis->masterCount : 1;
  if (masters > 1) {
    item->multipleMaster = true;
    // The item gets its own copy of the weights, because the font object is destroyed when this
    // method returns.
    item->weights = std::make_unique<WEIGHTVECTOR>(font->viewWeights);
    char name[256];
    font->axis->MakeInstanceName(name, sizeof name, "", item->weights.get(), "_");
    item->instanceName = name;
    font->axis->MakeInstanceName(name, sizeof name, "", item->weights.get(), " ");
    item->instanceTitle = name;
    item->familyKey = TrimMMSuffix(item->names[kNameFamily]);
  } else {
    // Grouped by family like every other source.
    item->familyKey = item->names[kNameFamily];
  }
  item->codepageChoice = kCodepageUnicode;
  item->mappingKind = kMappingUnicode;
  item->identifier = ++identifierCounter;
  item->kind = kItemNative;
  *out = std::move(item);
  return 1;
}

// ---- Adders ----

int CONVERTER_TREES::AddNativeFile(const std::string& path, int32 section) {
  addErrorCode = 0;
  if (FindSourceFile(&path, section, kItemNative, 0)) return 0;
  std::unique_ptr<SOURCE_FONT_ITEM> item;
  if (!DescribeNativeFont(path, &item)) return 0;
  item->path = path;
  item->sectionIndex = section;
  item->treeLabel = FileNameLabel(path);
  item->inSuitcase = 0;
  if (!AddSourceItem(path, std::move(item), nullptr)) return 0;
  ++fontsAdded;
  return 1;
}

int CONVERTER_TREES::AddPCTrueTypeFile(const std::string& path, int32 section) {
  addErrorCode = 0;
  if (FindSourceFile(&path, section, kItemPCTrueType, 0)) return 0;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  std::unique_ptr<SOURCE_FONT_ITEM> item;
  if (file.fd < 0) {
    // A file that cannot be opened is told apart from one with bad contents, for which
    // DescribeTrueType sets its own code.
    addErrorCode = kAddErrorRead;
    return 0;
  }
  if (!DescribeTrueType(&file, &item)) return 0;
  item->path = path;
  item->sectionIndex = section;
  item->treeLabel = FileNameLabel(path);
  item->kind = kItemPCTrueType;
  item->inSuitcase = 0;
  if (!AddSourceItem(path, std::move(item), nullptr)) return 0;
  ++fontsAdded;
  return 1;
}

int CONVERTER_TREES::AddPCType1File(const std::string& path, int32 section) {
  addErrorCode = 0;
  std::unique_ptr<SOURCE_FONT_ITEM> item;
  if (FindSourceFile(&path, section, kItemPCType1, 0)) return 0;
  if (!DescribeType1(path, section, &item, false, path)) return 0;
  item->kind = kItemPCType1;
  if (!AddSourceItem(path, std::move(item), nullptr)) return 0;
  ++fontsAdded;
  return 1;
}

HTREEITEM CONVERTER_TREES::AddSourceItem(const std::string& path,
                                         std::unique_ptr<SOURCE_FONT_ITEM> item,
                                         HTREEITEM parent) {
  // The destination comes first because it may refuse the font; the source item is then destroyed
  // and neither tree gains a row. AddDestinationItem also sets the source item's link, and the
  // reverse link follows once the source row exists.
  HTREEITEM destRow = AddDestinationItem(item.get(), path, parent);
  if (!destRow) return nullptr;
  int icon = ItemIcon(item->kind, item->multipleMaster);
  HTREEITEM row = source_.InsertItem(item->treeLabel, icon, icon, parent);
  DestItem(destRow)->link = reinterpret_cast<std::uintptr_t>(row);
  source_.SetItemText(row, 1, item->FullName());
  // The style is saved because the next line moves the item into the tree and leaves the pointer
  // empty.
  int16 style = item->style;
  source_.SetItemData(row, Own(std::move(item)));
  InsertMarks(source_, row, style);
  source_.SetItemButton(row, true);
  converted = false;
  return row;
}

bool CONVERTER_TREES::AddFile(const std::string& path) {
  // One batch spans all sections of the file, so prepared files stay in place while the sections
  // are described and go together at the end.
  BeginAddBatch();
  bool result = AddFileSections(path);
  EndAddBatch();
  return result;
}

// Adds each section in turn until Prepared reports no more. A section that cannot be prepared is
// passed over. A font that an adder refuses is reported and the loop goes on; a MAC_ERROR ends it
// and gives the result false.
bool CONVERTER_TREES::AddFileSections(const std::string& path) {
  bool more = true;
  for (int section = 0; more; ++section) {
    g_converterLog.WriteFormat("~ Trying to add file: %s", path.c_str());
    bool temporary = false;
    std::string prepared = Prepared(path, section, &temporary, &more);
    if (prepared.empty()) continue;
    // The prepared file's extension decides, not that of the path the user chose, since an encoded
    // file shows its real type after it is unpacked.
    std::string ext = ExtensionOf(prepared);
    if (ext == ".TTF") {
      g_converterLog.Write("~ File is being added as a PC TrueType");
      AddPCTrueTypeFile(path, section);
    } else if (ext == ".PFB") {
      g_converterLog.Write("~ File is being added as a PC Type1");
      AddPCType1File(path, section);
    } else if (ext == ".QGF") {
      g_converterLog.Write("~ File is being added as a Korvane QGF file");
      AddNativeFile(path, section);
    } else {
      g_converterLog.Write("~ File is being added as a MacFile");
      try {
        uint32 type = 0;
        {
          // The file object lives in its own block, so it is closed and destroyed before the
          // adders below open the same file.
          MAC_FILE file;
          file.Open(prepared);
          type = file.GetType();
          file.Close();
        }
        g_converterLog.WriteFormat("~  Type is: %x", type);
        if (type == MacType("FFIL")) AddMacFile(path, section, prepared);
        else if (type == MacType("LWFN")) AddLWFNFile(path, section, prepared);
      } catch (const MAC_ERROR& e) {
        // Damaged data or a short read: a file of unsupported form; any
        // other failure: the file could not be read.
        addErrorCode = (e.Code() == MAC_ERR_INVALID_DATA || e.Code() == MAC_ERR_SHORT_READ)
                           ? kAddErrorFormat
                           : kAddErrorRead;
        // The file is deleted at once, and its batch entry loses the flag and the path so that the
        // batch no longer claims it. prepared is a separate string and stays valid for the log
        // line.
        if (batch_ && batch_->Get(path, section).temporary) {
          g_converterLog.WriteFormat("- Error. Removing temp file: %s", prepared.c_str());
          std::remove(prepared.c_str());
          batch_->Get(path, section).temporary = false;
          batch_->Get(path, section).path.clear();
        }
        ReportReadError(path);
        return false;
      }
    }
    ReportReadError(path);
  }
  return true;
}

void CONVERTER_TREES::ReportReadError(const std::string& path) {
  if (addErrorCode != 0 && showReadErrors && ask_) {
    std::string message = AddErrorMessage(addErrorCode);
    if (!message.empty()) {
      bool dontShow = false;
      // The user's choice about further messages is taken over just when the call returns true;
      // otherwise messages stay on.
      if (ask_->ReportReadError("Error encountered during reading file:", path, message,
                                &dontShow))
        showReadErrors = !dontShow;
    }
  }
  // Cleared even when nothing was shown, so an old failure is not reported again for the next
  // section or file.
  addErrorCode = 0;
}

// ---- Destination items ----

int32 CONVERTER_TREES::DefaultDestinationKind(int32 sourceKind) const {
  int32 value;
  switch (sourceKind) {
    case kItemMacTrueType:
      value = settings_->MACTTDest;
      break;
    case kItemMacType1:
      value = settings_->MACT1Dest;
      break;
    case kItemPCTrueType:
      value = settings_->PCTTDest;
      break;
    case kItemPCType1:
      value = settings_->PCT1Dest;
      break;
    case kItemMacMMType1:
      value = settings_->MACMMT1Dest;
      break;
    case kItemPCMMType1:
      value = settings_->PCMMT1Dest;
      break;
    case kItemNative:
      value = settings_->QGFDest;
      break;
    case kItemNativeMM:
      value = settings_->MMQGFDest;
      break;
    default: return -1;
  }
  return DestinationKindOfFormat(value);
}

// Draws a family id in the range that belongs to the Mac script: 513 up to 16384 for script 0, and
// a block of 512 ids per script above that, so script 1 draws from 16400 up to 16896.
int16 CONVERTER_TREES::NewFondId() const {
  int32 script = settings_->MacScript;
  int32 low = 513, high = 16384;
  if (script != 0) {
    low = 512 * script + 15888;
    high = 512 * script + 16384;
  }
  auto draw = [&]() {
    int64 r = random_();
    // The draw is scaled as a fraction of 65536: with script 0 and r = 16384 the id is 513 + 3967
    // = 4480. The upper bound itself is not reached for r below 65536.
    return static_cast<int16>(low + ((high - low) * r) / 65536);
  };
  // Drawn again while another group of the tree holds the id.
  int16 id = draw();
  // The number of tries is bounded so that a crowded range cannot hang the program; the last draw
  // is then taken as it is.
  for (int tries = 0; tries < 1000; ++tries) {
    bool used = false;
    for (HTREEITEM top = dest_.GetRootItem(); top && !used; top = dest_.GetNextSiblingItem(top)) {
      const DEST_FONT_ITEM* g = DestItem(top);
      used = g && g->kind == kItemSuitcaseGroup && g->fondId == id;
    }
    if (!used) break;
    id = draw();
  }
  return id;
}

// Cuts base to the length its kind allows and adds a number until no destination row has the name.
// The limit leaves out the extension: 27 characters and ".ttf" make 31, the longest classic Mac
// file name. Kinds that have no file of their own give an empty name.
std::string CONVERTER_TREES::MakeUniqueDestName(const std::string& base, int32 kind) const {
  std::string ext;
  size_t limit;
  bool upper = false;
  int32 second = -1;
  switch (kind) {
    case kItemSuitcaseGroup:
      limit = 31;
      // A suitcase also avoids the names of printer font files, because both are Mac files that
      // can end up side by side.
      second = kItemMacType1;
      break;
    case kItemMacType1:
      limit = 31;
      break;
    case kItemPCTrueType:
      ext = ".ttf";
      limit = settings_->Use83 ? 8 : 27;
      upper = settings_->Use83 != 0;
      break;
    case kItemPCType1:
      ext = ".pfb";
      limit = 8;
      upper = true;
      break;
    default: return std::string();
  }
  auto compose = [&](const std::string& suffix) {
    // The number takes the place of the last characters instead of lengthening the name: for a PC
    // Type 1 font "HelveticaBold" gives "HELVETIC.PFB" and, when that is taken, "HELVETI1.PFB".
    size_t keep = limit > suffix.size() ? limit - suffix.size() : 0;
    std::string n = base.substr(0, std::min(base.size(), keep)) + suffix + ext;
    return upper ? Upper(n) : n;
  };
  std::string name = compose("");
  // A printer font file is returned without a uniqueness check. The Mac finds it by the
  // abbreviated PostScript name, so a number added here would break that connection.
  if (kind == kItemMacType1) return name;
  for (int counter = 1; counter < 100000; ++counter) {
    if (!FindDestItem(&name, kind) && (second < 0 || !FindDestItem(&name, second))) break;
    name = compose(std::to_string(counter));
  }
  return name;
}

// Names a group afresh from its family and updates its row. It has to run after the children have
// their file names, as a suitcase may not share a name with a printer file inside its own group:
// family "Foo" with a child file "Foo" becomes "Foo1".
void CONVERTER_TREES::MakeUniqueSuitcaseName(HTREEITEM groupRow) {
  DEST_FONT_ITEM* g = DestItem(groupRow);
  if (!g) return;
  // The family name the group was made from (a full name when every font
  // has its own suitcase).
  std::string family = g->baseFamily.empty() ? g->FamilyName() : g->baseFamily;
  // A group made from multiple-master fonts but written as single instances drops the "MM" from
  // its name.
  if (g->sourceMultipleMaster && !g->multipleMaster) family = TrimMMSuffix(family);
  std::string name = family;
  if (g->kind == kItemSuitcaseGroup) {
    auto taken = [&](const std::string& n) {
      for (HTREEITEM c = dest_.GetChildItem(groupRow); c; c = dest_.GetNextSiblingItem(c))
        if (const DEST_FONT_ITEM* f = DestItem(c); f && EqualNoCase(f->path, n)) return true;
      return false;
    };
    for (int n = 1; taken(name) && n < 100000; ++n) {
      std::string digits = std::to_string(n);
      // The name is shortened so that it still fits 31 characters with its digits.
      name = family.substr(0, std::min(family.size(), 31 - digits.size())) + digits;
    }
  }
  g->baseName = name;
  // Unique against the other rows: the group's own name does not count.
  g->path.clear();
  g->path = MakeUniqueDestName(name, kItemSuitcaseGroup);
  dest_.SetItemText(groupRow, 0, g->path);
}

void CONVERTER_TREES::SetDestFileName(DEST_FONT_ITEM* f) const {
  std::string text;
  switch (f->kind) {
    case kItemMacTrueType:
      // A Mac TrueType font is stored inside the suitcase and has no file of its own. The empty
      // path is shown as "<sfnt>" in the tree.
      f->path.clear();
      return;
    case kItemMacType1:
      text = ShortPSName(f->PSName());
      break;
    case kItemPCTrueType:
      if (settings_->Use83) ShortenName(&text, f->FullName(), 8, true, true);
      else ShortenName(&text, f->FullName(), 31, false, true);
      break;
    case kItemPCType1:
      ShortenName(&text, f->FullName(), 8, true, true);
      break;
    default: break;
  }
  f->path = MakeUniqueDestName(text, f->kind);
}

// Applies a widened destination kind to a group or a font. For a group it changes the kind, the
// multiple-master flag and the shown names; a font also gets a new file name. It works on the item
// alone and touches no row, so AddDestinationItem can use it before the item is in the tree.
void CONVERTER_TREES::SetDestinationKind(int32 d, DEST_FONT_ITEM* item,
                                         DEST_FONT_ITEM* group) const {
  if (item->kind == kItemSuitcaseGroup || item->kind == kItemPCFamilyGroup) {
    // A kind that belongs to no group leaves the group as it was.
    item->kind = GroupKindOf(d) < 0 ? item->kind : GroupKindOf(d);
    item->multipleMaster = d == 6 || d == 7;
    if (item->multipleMaster) {
      // Written as multiple master, the group gets back the names it had from the source. Written
      // as a single instance, it takes the family key and the instance title, so switching back
      // and forth loses nothing.
      for (int i = 0; i < 3; ++i) item->names[i] = item->savedNames[i];
    } else if (item->sourceMultipleMaster) {
      item->names[kNameDisplay] = item->familyKey;
      item->names[kNameFamily] = item->familyKey;
      item->names[kNameFull] = item->instanceTitle;
    }
    if (item->codepageChoice == kCodepageUnicode) item->codepageChoice = kCodepageDefault;
    return;
  }
  // The flag is cleared first, so a change from kind 6 or 7 to a plain kind does not leave it set.
  item->multipleMaster = false;
  if (d == 6) {
    item->kind = kItemMacType1;
    item->multipleMaster = true;
  } else if (d == 7) {
    item->kind = kItemPCType1;
    item->multipleMaster = true;
  } else {
    item->kind = d;
  }
  // A single instance made from a multiple-master font needs names of its own, built from the
  // group's family and instance. Family key "Foo", title "400 RG" and an italic style give the
  // full name "Foo 400 RG Italic". Without a group the names stay as they are.
  if (!item->multipleMaster && item->sourceMultipleMaster && group) {
    bool italic = (item->fondStyle & kStyleItalic) != 0;
    item->names[kNameFamily] = group->familyKey;
    std::string full = group->familyKey;
    if (!group->instanceTitle.empty()) full += " " + group->instanceTitle;
    if (italic) full += " Italic";
    item->names[kNameFull] = full;
    std::string ps = group->familyKey;
    if (!item->instanceName.empty()) ps += "-" + group->instanceName;
    if (italic) ps += "-Italic";
    item->names[kNamePostScript] = ps;
  } else if (item->multipleMaster) {
    for (int i = 0; i < 4; ++i) item->names[i] = item->savedNames[i];
  }
  // File names are derived from the full or PostScript name, so this has to follow the changes
  // above.
  SetDestFileName(item);
}

void CONVERTER_TREES::ChangeDestinationKind(HTREEITEM row, int32 kind, DEST_FONT_ITEM* group) {
  DEST_FONT_ITEM* item = DestItem(row);
  if (!item) return;
  if (item->kind == kItemSuitcaseGroup || item->kind == kItemPCFamilyGroup) {
    SetDestinationKind(kind, item, nullptr);
    // The group is changed before its children because they build their names from it. Its own
    // file name comes last, since it must avoid the new file names of the children.
    for (HTREEITEM c = dest_.GetChildItem(row); c; c = dest_.GetNextSiblingItem(c))
      ChangeDestinationKind(c, kind, item);
    MakeUniqueSuitcaseName(row);
    return;
  }
  SetDestinationKind(kind, item, group);
}

// Finds or makes the group for a source font and adds a destination font to it. Returns null when
// the group already holds the same font in the same kind. A newly made group has no children to
// clash with, so a refusal does not leave an empty group behind.
HTREEITEM CONVERTER_TREES::AddDestinationItem(SOURCE_FONT_ITEM* s, const std::string& sourcePath,
                                              HTREEITEM sourceParent) {
  int32 d = DefaultDestinationKind(s->Widened());
  int32 g = GroupKindOf(d);
  // A font with no destination kind still gets a group, one of the platform opposite to its own.
  if (g < 0) g = s->IsMac() ? kItemPCFamilyGroup : kItemSuitcaseGroup;
  HTREEITEM groupRow = nullptr;
  // With separate suitcases each Mac font gets a new group, so no search is made. PC families are
  // still shared.
  if (!(settings_->SeparateSuitcases && g == 0)) {
    for (HTREEITEM top = dest_.GetRootItem(); top; top = dest_.GetNextSiblingItem(top)) {
      const DEST_FONT_ITEM* item = DestItem(top);
      // Family key and kind must both match, so one family can have a suitcase and a PC group at
      // the same time.
      if (item && item->familyKey == s->familyKey && item->kind == g) {
        groupRow = top;
        break;
      }
    }
  }
  if (!groupRow) {
    auto G = std::make_unique<DEST_FONT_ITEM>();
    for (int i : {kNameDisplay, kNameFamily, kNameFull, kNameMenu}) G->names[i] = s->names[i];
    for (int i = 0; i < 3; ++i) G->savedNames[i] = s->names[i];
    G->familyKey = s->familyKey;
    G->instanceName = s->instanceName;
    G->instanceTitle = s->instanceTitle;
    G->multipleMaster = s->multipleMaster;
    G->sourceMultipleMaster = s->multipleMaster;
    G->identifier = -1;
    G->styleClass = 0x5F;
    G->familyFlags = kFondIgnoreFractEnable;
    G->kind = g;
    G->unicode = true;
    G->codepageChoice = kCodepageDefault;
    G->fondId = NewFondId();
    for (int i = 0; i < 4; ++i) G->familyMetrics[i] = s->familyMetrics[i];
    G->codepages = s->codepages;
    std::string name =
        (settings_->SeparateSuitcases && g == 0) ? s->FullName() : s->FamilyName();
    G->baseName = name;
    G->baseFamily = name;
    // A suitcase is a file and needs a unique name of at most 31 characters. A PC family is just a
    // heading here and keeps the family name in full.
    G->path = g == 0 ? MakeUniqueDestName(name, 0) : name;
    // This call reads the saved names, the family key, the instance title and both flags, so they
    // have to be filled in above.
    SetDestinationKind(d, G.get(), nullptr);
    int icon = ItemIcon(G->kind, G->multipleMaster);
    groupRow = dest_.InsertItem(G->path, icon, icon);
    dest_.SetItemText(groupRow, 1, G->MenuName());
    G->link = reinterpret_cast<std::uintptr_t>(sourceParent);
    if (SOURCE_FONT_ITEM* a = SourceItem(sourceParent))
      a->link = reinterpret_cast<std::uintptr_t>(groupRow);
    dest_.SetItemData(groupRow, Own(std::move(G)));
    dest_.SetItemButton(groupRow, true);
  }
  // Fetched again from the tree, because the group may be an old one or may just have been moved
  // into the tree.
  DEST_FONT_ITEM* G = DestItem(groupRow);
  int32 widened = d;
  for (HTREEITEM c = dest_.GetChildItem(groupRow); c; c = dest_.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = DestItem(c);
    // Compares widened kinds, so a multiple-master font and a single instance of the same name can
    // stand in one group.
    if (f && f->FullName() == s->FullName() && f->Widened() == widened) return nullptr;
  }
  auto F = std::make_unique<DEST_FONT_ITEM>();
  F->identifier = s->identifier;
  for (int i = 0; i < 5; ++i) F->names[i] = s->names[i];
  F->path = sourcePath;
  F->sourceMultipleMaster = s->multipleMaster;
  F->familyKey = s->familyKey;
  F->instanceName = s->instanceName;
  F->instanceTitle = s->instanceTitle;
  if (!s->multipleMaster) {
    // One ordinary font is enough to make the whole group an ordinary one.
    G->multipleMaster = false;
    G->sourceMultipleMaster = false;
  } else {
    for (int i = 0; i < 4; ++i) F->savedNames[i] = s->names[i];
    // The group keeps the weights of the first multiple-master font that has some; later fonts do
    // not change them.
    if (!G->weights && s->weights) G->weights = std::make_unique<WEIGHTVECTOR>(*s->weights);
  }
  // The group's metrics grow to cover each font that joins. The descent takes the smaller value
  // because it is negative below the baseline: -210 and -250 give -250.
  G->familyMetrics[0] = std::max(G->familyMetrics[0], s->familyMetrics[0]);
  G->familyMetrics[1] = std::max(G->familyMetrics[1], s->familyMetrics[1]);
  G->familyMetrics[2] = std::min(G->familyMetrics[2], s->familyMetrics[2]);
  G->familyMetrics[3] = std::max(G->familyMetrics[3], s->familyMetrics[3]);
  for (int i = 0; i < 4; ++i) F->familyMetrics[i] = G->familyMetrics[i];
  if (d == 6) {
    F->kind = kItemMacType1;
    F->multipleMaster = true;
  } else if (d == 7) {
    F->kind = kItemPCType1;
    F->multipleMaster = true;
  } else {
    F->kind = d;
  }
  SetDestFileName(F.get());
  F->style = s->style;
  // With a suitcase for each font, ForcePlain records a Mac font as plain in its family, while
  // F->style keeps the true style for the font itself.
  F->fondStyle = (settings_->SeparateSuitcases && settings_->ForcePlain &&
                  (F->kind == kItemMacTrueType || F->kind == kItemMacType1))
                     ? 0
                     : s->style;
  F->codepages = G->codepages;
  F->codepageChoice = kCodepageDefault;
  // F is not in the tree yet, so the uniqueness check cannot run into the font's own name.
  SetDestinationKind(d, F.get(), G);
  int icon = ItemIcon(F->kind, F->multipleMaster);
  HTREEITEM row = dest_.InsertItem(F->path.empty() ? "<sfnt>" : F->path, icon, icon, groupRow);
  dest_.SetItemText(row, 1, F->FullName());
  s->link = reinterpret_cast<std::uintptr_t>(row);
  std::vector<int16> fontPages = F->codepages;
  dest_.SetItemData(row, Own(std::move(F)));
  // The group is named again after the new child is in place, because the child's printer file may
  // have taken the suitcase's name.
  if (G->kind == kItemSuitcaseGroup) MakeUniqueSuitcaseName(groupRow);
  G->familyFlags = s->familyFlags;
  std::vector<int16> merged = G->codepages;
  merged.insert(merged.end(), fontPages.begin(), fontPages.end());
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  G->codepages = merged;
  return row;
}

}  // namespace cvt
