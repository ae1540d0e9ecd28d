/*
 * Writes one destination group as a Mac suitcase with a single family record, plus printer font
 * files for Type 1 fonts. ConvertToMac creates the suitcase, converts the fonts in style order and
 * then finishes the family and the file. A font goes either straight from its source format to the
 * same format on the Mac, or through a FONT model when its kind or encoding has to change. Both
 * roads add to the same family record and draw on one resource id counter, held in MAC_GROUP. A
 * font that fails is reported and the next one is tried, but an error thrown by the Mac file layer
 * ends the loop.
 */
#include "converter/engine/convertmac.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/convertpc.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/mergedfamilies.h"
#include "converter/engine/outputpaths.h"
#include "converter/engine/readers.h"
#include "converter/engine/ttconversion.h"
#include "converter/engine/writers.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfile.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/prepare.h"
#include "converter/formats/resourcestream.h"
#include "converter/formats/strike.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/t1program.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/fontmetrics.h"

namespace cvt {

namespace {

constexpr uint32 kSfnt = MacType("sfnt");
constexpr uint32 kNFNT = MacType("NFNT");
// Size of the fallback strike when no usable list of sizes is given or no strike could be
// generated.
constexpr int16 kTemplateStrikeSize = 13;
constexpr int32 kIntermediateMasters = 24;  // the Type 1 reader's status for them

bool IsTrueTypeKind(int32 kind) { return kind == kItemMacTrueType || kind == kItemPCTrueType; }
bool IsType1Kind(int32 kind) { return kind == kItemMacType1 || kind == kItemPCType1; }

// One group being written: the suitcase, its family record and the state
// the fonts share.
struct MAC_GROUP {
  CONVERT_RUN& run;
  CONVERTER_TREES& trees;
  const CONVERTER_SETTINGS& settings;
  DEST_FONT_ITEM& group;
  std::string folder;
  MAC_FONT_FILE* suitcase = nullptr;
  FOND_RECORD* family = nullptr;
  // Next free id, shared by 'sfnt' and 'NFNT' resources, so that a font and its strikes do not
  // collide with those of an earlier font.
  int16 nextResourceId = 128;
  // Set once a font has gone through completely and not cleared again; it decides whether the
  // suitcase is written or discarded at the end.
  bool converted = false;
  // Gathered over the fonts: one font that passes CodepagesAllowDirect is enough to set it for the
  // group.
  bool macRoman = false;
  // Paths of the prepared files of the current font, with a flag telling which are temporary;
  // emptied before the next font.
  CONVERT_TEMPFILES temps;

  // The font being converted.
  const SOURCE_FONT_ITEM* source = nullptr;
  const SOURCE_FONT_ITEM* parent = nullptr;  // its suitcase, if any
  const DEST_FONT_ITEM* dest = nullptr;

  MAC_GROUP(CONVERT_RUN& r, DEST_FONT_ITEM& g, const std::string& f)
      : run(r), trees(*r.trees), settings(r.Settings()), group(g), folder(f) {}

  // The default depends on the kind of the source, so source must be set before this or Step() is
  // called.
  int32 SourceDefault() const { return PlatformDefaultCodepage(settings, source->kind); }
  int32 MacDefault() const { return settings.MacCodepageIndex; }
  // Built anew at each call, because source and dest change from font to font while the group
  // stays.
  CODEPAGE_STEP Step() const { return CODEPAGE_STEP(SourceDefault(), MacDefault(), source, dest, &group); }

  // Records the failure and nothing more: the caller has to return by itself. Source and dest may
  // still be null, and then their paths are reported as empty.
  void Fail(const std::string& reason) {
    run.Fail(source ? source->path : std::string(), dest ? dest->path : std::string(), reason);
  }

  // The MacBinary form of the source, and of its suitcase.
  std::string PrepareFont() {
    std::string out;
    // A result of 1 marks the prepared file as temporary, which is kept for temps.Remove().
    // Callers judge success by the path alone: empty means failure.
    temps.fontTemporary = PrepareMacBinary(source->path, source->sectionIndex, &out, nullptr) == 1;
    temps.font = out;
    return out;
  }
  std::string PrepareSuitcase() {
    // A source with no suitcase is not an error here. The TrueType readers refuse the empty path,
    // while the Type 1 ones go on without a suitcase.
    if (!parent) return std::string();
    std::string out;
    temps.suitcaseTemporary =
        PrepareMacBinary(parent->path, parent->sectionIndex, &out, nullptr) == 1;
    temps.suitcase = out;
    return out;
  }

  void ConvertFont();
  std::unique_ptr<FONT> ReadModel(bool toTrueType);
  void ModelRoad();
  void RegisterModelFont(FONT* font, bool strip, bool sourceIsTrueType, bool cubic);
  void DirectTrueType();
  void DirectType1();
  void Bitmaps(T1_PROGRAM& program, METRICS_TABLE& metrics, const int32* codeTable);
  void AddTemplateStrike(int16 size);
};

// Picks the reader by source kind; null means unreadable or a kind with no reader, and ModelRoad
// turns it into a failure.
std::unique_ptr<FONT> MAC_GROUP::ReadModel(bool toTrueType) {
  switch (source->kind) {
    case kItemNative:
      return ReadNativeFont(source->path);
    case kItemMacTrueType: {
      const std::string suitcasePath = PrepareSuitcase();
      if (suitcasePath.empty()) return nullptr;
      // The 'sfnt' lives inside the suitcase, so the suitcase is the file that is read, with the
      // resource, family and style picked by id.
      return ReadMacTrueType(suitcasePath, true, source->sfntId, int16(source->fondId),
                             source->style);
    }
    case kItemMacType1: {
      const std::string fontPath = PrepareFont();
      if (fontPath.empty()) return nullptr;
      const std::string suitcasePath = PrepareSuitcase();
      return ReadMacType1(fontPath, suitcasePath, int16(source->fondId), source->style);
    }
    case kItemPCTrueType:
      // TrueType kept as TrueType keeps its outlines and units.
      return ReadPCTrueType(source->path, !toTrueType);
    case kItemPCType1:
      return ReadPCType1(source->path);
    default:
      return nullptr;
  }
}

void MAC_GROUP::ModelRoad() {
  const bool toTrueType = dest->kind == kItemMacTrueType;
  const bool mmSource = source->multipleMaster;
  // Multiple-master sources are accepted from native and Type 1 files; other kinds are refused
  // before anything is read.
  if (mmSource && source->kind != kItemNative && source->kind != kItemMacType1 &&
      source->kind != kItemPCType1) {
    Fail("a multiple-master font of this kind is not converted");
    return;
  }
  std::unique_ptr<FONT> font = ReadModel(toTrueType);
  if (!font) {
    // The reader's status is asked for right after the failed read and just for Type 1 sources,
    // since it says nothing about a failure of the other readers.
    if (mmSource && (source->kind == kItemMacType1 || source->kind == kItemPCType1) &&
        LastType1Status() == kIntermediateMasters) {
      run.ShowIntermediateMastersMessage(source->path);
      Fail("a multiple-master font with intermediate masters");
    } else {
      Fail("the font could not be read");
    }
    return;
  }
  // Names and encoding must be settled before saving, because the saved font and the family's
  // metrics are both taken from this model.
  if (!Step().ApplyNaming(font.get())) {
    Fail("no code page for the font's names and encoding");
    return;
  }
  bool strip = false, cubic = false;
  const bool sourceIsTrueType = IsTrueTypeKind(source->kind);
  // For ordinary fonts strip stays false, and cubic is true unless the source is TrueType.
  if (!mmSource) {
    cubic = !sourceIsTrueType;
  } else {
    // Multiple-master sources: the group's instance where one is written.
    const bool apply = toTrueType ? group.weights && (source->kind != kItemNative || !group.multipleMaster)
                                  : group.weights && !group.multipleMaster;
    // Type 1 output takes the group's weights unless the group is itself multiple master. TrueType
    // output takes them too, except when a native source goes to a multiple-master group, which
    // keeps the weights the model already has.
    if (apply) font->info.weight_vector.Assign(group.weights.get());
    // TrueType output holds one instance, so strip is set whatever the group is; Type 1 output
    // sets it when the group is not multiple master.
    strip = toTrueType ? true : !group.multipleMaster;
    // Among multiple-master sources just the native ones set cubic. The flag reaches the Type 1
    // writer; the TrueType branch does not use it.
    cubic = source->kind == kItemNative;
  }
  RegisterModelFont(font.get(), strip, sourceIsTrueType, cubic);
}

// Saves the font first and enters its name and outline reference in the family afterwards, so a
// font that could not be saved leaves no style entry pointing at it.
void MAC_GROUP::RegisterModelFont(FONT* font, bool strip, bool sourceIsTrueType, bool cubic) {
  const int16 style = dest->fondStyle;
  const std::string& psName = dest->PSName();
  FOND_STYLE_MAP* table = family->styleMap.get();
  if (dest->kind == kItemMacTrueType) {
    if (!SaveMacTrueType(font, family, style, sourceIsTrueType, true, &nextResourceId)) {
      Fail("the 'sfnt' resource could not be written");
      return;
    }
    table->SetName(style, psName, strip);
    table->Build();
    table->ListNames();
    FONTMETRICS metrics(font, nullptr, false);
    // The metrics must have the font's encoding before the widths are taken from them by code on
    // the next line.
    SetMetricsEncoding(font, &metrics);
    LogKerningOutsideMacSet(family->SetWidthsFromFontMetrics(&metrics, style), psName);
    family->RaiseLeadingFromFont(true, font);
    family->SetBoxFromFont(font, 0, style);
    // The first argument tells the outline kinds apart: 0 goes with an 'sfnt' in the suitcase, 1
    // with a separate printer font file.
    family->AddOutlineRef(0, style, psName);
  } else {
    std::string reason;
    // Family, suitcase and id counter are all handed over, so the writer can add resources of its
    // own.
    const int32 saved = SaveMacType1File(run, group, font, folder, dest->path, family, suitcase,
                                         style, cubic, &nextResourceId, &reason);
    // The multiple-master output numbers its strikes from the suitcase's
    // map: the counter goes on after them.
    if (RESOURCE_MAP* map = suitcase->Map())
      for (const auto& r : map->Resources())
        if ((r->type == kNFNT || r->type == kSfnt) && r->id >= nextResourceId)
          nextResourceId = int16(r->id + 1);
    // A skipped font is neither a failure nor a conversion: nothing is reported, and converted
    // stays as earlier fonts left it.
    if (saved == kMacSaveSkipped) return;
    if (saved != kMacSaveWritten) {
      Fail(reason.empty() ? "the printer font file could not be written" : reason);
      return;
    }
    table->SetName(style, psName, strip);
    table->Build();
    table->ListNames();
    family->AddOutlineRef(1, style, psName);
  }
  converted = true;
}

void MAC_GROUP::DirectTrueType() {
  TT_CONVERSION conversion;
  // Declared before stream and so destroyed after it: for a Mac source the stream reads a resource
  // that belongs to this file.
  std::unique_ptr<MAC_FILE> macFile;
  std::unique_ptr<TTF_FILE> stream;
  if (source->kind == kItemMacTrueType) {
    const std::string suitcasePath = PrepareSuitcase();
    if (suitcasePath.empty()) return Fail("the suitcase could not be read");
    macFile = std::make_unique<MAC_FILE>();
    macFile->Open(suitcasePath);
    RESOURCE_MAP* map = macFile->GetResourceMap();
    MAC_RESOURCE* res = map ? map->GetResource(kSfnt, source->sfntId) : nullptr;
    if (!res) return Fail("the suitcase has no such 'sfnt' resource");
    stream = std::make_unique<RESOURCE_STREAM>(res);
  } else {
    stream = std::make_unique<TTF_FILE_PC>(source->path.c_str(), TTF_OPEN_READ);
  }
  // The stream's state is tested first, so a file that did not open is not handed to the reader.
  if (stream->state < 0 || conversion.Read(stream.get()) != 0)
    return Fail("the TrueType font could not be read");
  // Must come before the character map is looked up below, since the widths have to follow the Mac
  // codes of the converted font.
  if (!Step().ApplyCodepageTrueType(&conversion, true))
    return Fail("the code pages could not be applied");
  // Entry i: the 1-based glyph of Mac code i.
  int32 glyphList[256] = {};
  auto* cmap = dynamic_cast<cmapTABLE*>(conversion.font->GetTable(TTK_cmap));
  // Platform 1, encoding 0 is the Macintosh Roman subtable. If it is missing, every code but 0 is
  // left without a glyph.
  TTcmapSubtable* mac = cmap ? FindSubtable(cmap, 1, 0) : nullptr;
  for (int i = 0; i < 256; ++i) {
    const uint16 g = mac ? mac->GlyphOf(uint32(i)) : 0;
    // Shifted by one so that 0 can mean "no glyph": glyph 36 is stored as 37. Code 0 with no
    // mapping gets 1, which is glyph 0, the missing-glyph shape.
    glyphList[i] = g ? g + 1 : (i == 0 ? 1 : 0);
  }
  const int16 style = dest->fondStyle;
  METRICS_TABLE* metrics = conversion.metrics.get();
  // A font without metrics is still converted; the family then gets no widths, leading or box from
  // it.
  if (metrics) {
    LogKerningOutsideMacSet(family->SetWidthsFromMetrics(metrics, glyphList, style), dest->PSName());
    family->RaiseLeadingFromMetrics(metrics);
    family->SetBoxFromMetrics(metrics, style);
  }
  TTF_FILE_RAM out(1024);
  if (conversion.Write(&out) != 0 || out.Length() <= 0)
    return Fail("the TrueType font could not be written");
  // Taken after the write has succeeded, so a failed font uses up no id.
  const int16 id = nextResourceId++;
  // Copied out of the memory file, which is gone when this method returns, and then moved into the
  // family.
  std::vector<uint8> data(out.GetBuffer(), out.GetBuffer() + out.Length());
  const std::string& psName = dest->PSName();
  family->AddFontResource(psName.c_str(), std::move(data), kSfnt, 0, id, style, 0);
  family->styleMap->SetName(style, psName, false);
  family->styleMap->Build();
  family->styleMap->ListNames();
  family->AddOutlineRef(0, style, psName);
  converted = true;
}

void MAC_GROUP::AddTemplateStrike(int16 size) {
  // Stored under its own id so that the family points at a resource that
  // exists; the width fitting adapts it to the family's widths.
  const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
  family->AddFontResourceCopy("", nfnt.data(), nfnt.size(), kNFNT, size, nextResourceId++,
                              dest->fondStyle, 0);
}

// A Mac source gets the template strike at each requested size, or at 13 when there is no usable
// list. Other sources get none unless sizes were asked for; then strikes are generated, with a
// single template strike as the fallback.
void MAC_GROUP::Bitmaps(T1_PROGRAM& program, METRICS_TABLE& metrics, const int32* codeTable) {
  const bool sizesGiven = settings.UseScaler && !settings.BitmapSizes.empty();
  std::vector<int> sizes;
  const bool readable = ParseBitmapSizes(settings.BitmapSizes, &sizes);
  if (source->IsMac()) {
    if (!sizesGiven || !readable || sizes.empty()) sizes = {kTemplateStrikeSize};
    for (int size : sizes) AddTemplateStrike(int16(size));
    return;
  }
  if (!sizesGiven) return;
  bool made = false;
  // Generating needs the rasterizer and a readable list. Without either, made stays false and the
  // template strike is added at the end.
  if (g_atmPresent && readable && !sizes.empty()) {
    STRIKE_MAKER maker;
    g_converterLog.Write(" generating bitmaps...");
    maker.MakeTempNames(false);
    // The temporary font under a name of its own; the rebuild also gives
    // fresh segments to encrypt (the printer font file has encrypted the
    // last ones).
    static const char kTempName[] = "_PlM_";
    // Five bytes, the name without its terminating zero.
    program.SetReplacement(T1_RECORD_FONTNAME, 0, std::vector<uint8>(kTempName, kTempName + 5));
    program.Rebuild(T1_RECORD_ENCODING | T1_RECORD_FONTNAME);
    const std::string fontName = program.fontName, fullName = program.fullName;
    // Both temporary files must carry the temporary name, so it stays in place until the PFB and
    // the PFM are written. The real names are put back whether or not that worked.
    program.fontName = program.fullName = kTempName;
    int32 written = program.WritePFB(maker.PfbPath());
    // The PFM is tried just after a good PFB, and any failure of it becomes -1, so one test of
    // written covers both files.
    if (written == 0)
      written = WritePFM(metrics, maker.PfmPath(), program, codeTable, 0, 2) == 0 ? 0 : -1;
    program.fontName = fontName;
    program.fullName = fullName;
    if (written == 0 && maker.InstallTempFont() == 1) {
      int16 presence[256];
      // Reduces the code table to flags: a nonzero entry means the code has a glyph to measure.
      for (int c = 0; c < 256; ++c) presence[c] = codeTable[c] != 0 ? 1 : 0;
      for (int size : sizes) {
        maker.SetSize(size, nullptr);
        maker.MeasureGlyphs(presence);
        // A size that cannot be built is passed over and the others go on. With sizes 10 and 12
        // where just 12 succeeds, the family gets the 12 strike and no template.
        if (maker.BuildNFNT() != 0) continue;
        family->AddFontResource("", maker.TakeNFNT(), kNFNT, int16(size), nextResourceId++,
                                dest->fondStyle, 0);
        made = true;
      }
    }
  }
  if (!made) AddTemplateStrike(kTemplateStrikeSize);
}

void MAC_GROUP::DirectType1() {
  T1_PROGRAM program;
  // Cleared before the read so that a value left by an earlier font does not affect this one.
  g_t1StandardEncoding = false;
  const bool mac = source->kind == kItemMacType1;
  const std::string programPath = mac ? PrepareFont() : source->path;
  // The tests run in order: an empty path stops before the read, and a failed read before the
  // measuring.
  if (programPath.empty() || program.Read(programPath, mac) != 0 || program.Measure() != 0)
    return Fail("the Type 1 program could not be read");
  if (!Step().ApplyCodepageType1(&program, true))
    return Fail("the code pages could not be applied");
  std::string path;
  PrepareOutputPath(run, group.FamilyName(), folder, dest->path, &path, false, nullptr);
  if (program.WriteLWFN(path) != 0) return Fail("the printer font file could not be written");
  // Points into the program's own table. It is fetched after the re-encoding, so widths, AFM and
  // strikes below follow the destination's codes.
  const int32* codeTable = program.codeTable.data();
  METRICS_TABLE metrics;
  bool filled = false;
  if (mac) {
    const std::string suitcasePath = PrepareSuitcase();
    // With a suitcase the family record supplies the metrics, and if that fails the font fails.
    // Without one they are computed from the program itself.
    filled = (suitcasePath.empty() ? metrics.FillFromType1(program)
                                   : metrics.FillFromFOND(suitcasePath, int16(source->fondId),
                                                          source->style, program)) == 0;
  } else {
    // Tried in order until one succeeds: the AFM, then the PFM, then the program's own values.
    filled = ReadAFM(metrics, source->path, program) == 0 ||
             ReadPFM(metrics, source->path, program, nullptr) == 0 ||
             metrics.FillFromType1(program) == 0;
  }
  if (!filled) return Fail("no metrics for the font");
  const int16 style = dest->fondStyle;
  LogKerningOutsideMacSet(family->SetWidthsFromMetrics(&metrics, codeTable, style), program.fontName);
  family->RaiseLeadingFromMetrics(&metrics);
  family->SetBoxFromMetrics(&metrics, style);
  // Registered under the name held by the program after the code-page step, the same program that
  // was just written to the printer font file.
  family->styleMap->SetName(style, program.fontName, false);
  family->styleMap->Build();
  family->styleMap->ListNames();
  family->AddOutlineRef(1, style, program.fontName);
  if (settings.MakeMacAFM) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Drops the extension when the last dot lies in the file name: "/out/Foo.x" gives "/out/Foo",
    // but "/out/v1.2/Foo" stays whole because its dot comes before the slash.
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                : path;
    WriteAFM(metrics, base + ExtensionLike(path, "afm"), program, codeTable);
  }
  Bitmaps(program, metrics, codeTable);
  g_t1StandardEncoding = false;
  converted = true;
}

void MAC_GROUP::ConvertFont() {
  // The direct road needs the same format on both sides, no multiple master, and names and
  // encoding that need no model. PC Type 1 to Mac Type 1 can qualify; PC TrueType to Mac Type 1
  // cannot, nor can a native source, which belongs to neither format.
  const bool direct =
      !source->multipleMaster &&
      ((IsTrueTypeKind(source->kind) && dest->kind == kItemMacTrueType) ||
       (IsType1Kind(source->kind) && dest->kind == kItemMacType1)) &&
      !NeedsFontModel(SourceDefault(), MacDefault(), *source, *dest, group, settings);
  if (!direct) return ModelRoad();
  if (dest->kind == kItemMacTrueType) return DirectTrueType();
  return DirectType1();
}

}  // namespace

int16 FamilyMetric412(int32 thousandths) { return To412(thousandths); }

// Gives the kind shared by the group's fonts, or 0 when they differ, an item is missing or there
// are no rows. One TrueType and one Type 1 font give 0, so the steps reserved for pure Type 1
// groups are passed over.
int32 GroupKind(CONVERTER_TREES& trees, HTREEITEM groupRow) {
  TREELIST_TREE& tree = trees.DestTree();
  int32 kind = 0;
  bool first = true;
  for (HTREEITEM c = tree.GetChildItem(groupRow); c; c = tree.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = trees.DestItem(c);
    if (!f) return 0;
    if (!first && f->kind != kind) return 0;
    kind = f->kind;
    first = false;
  }
  return kind;
}

void ConvertToMac(CONVERT_RUN& run, HTREEITEM groupRow, const std::string& outputFolder) {
  CONVERTER_TREES& trees = *run.trees;
  DEST_FONT_ITEM* groupItem = trees.DestItem(groupRow);
  if (!groupItem) return;
  MAC_GROUP g(run, *groupItem, outputFolder);
  const CONVERTER_SETTINGS& settings = g.settings;
  DEST_FONT_ITEM& group = *groupItem;

  std::string outPath;
  if (!PrepareOutputPath(run, group.FamilyName(), outputFolder, group.path, &outPath, true,
                         MacOutputExtension(settings)))
    return;
  MAC_FONT_FILE suitcase;
  MAC_OUTPUT_FILE output(settings, outPath, true);
  if (!output.Ready()) {
    run.Fail(group.path, group.path, "no temporary file for the suitcase could be made");
    return;
  }
  // The suitcase is built at the MacBinary path that output supplies; output.Finish() deals with
  // the final form once the file is closed.
  suitcase.Create(output.MacBinaryPath(), group.path);
  if (suitcase.status != 0 || !suitcase.Map()) {
    run.Fail(group.path, group.path, "the suitcase could not be created");
    return;
  }
  g.suitcase = &suitcase;
  // Needs the suitcase's resource map, hence its place after the check that the map exists.
  FOND_RECORD family(int16(group.fondId), nullptr, suitcase.Map());
  family.resourceName = group.MenuName();
  family.styleMap = std::make_unique<FOND_STYLE_MAP>(group.FamilyName());
  g.family = &family;

  // The fonts by style, equal styles in tree order.
  std::vector<HTREEITEM> fonts;
  TREELIST_TREE& tree = trees.DestTree();
  for (HTREEITEM c = tree.GetChildItem(groupRow); c; c = tree.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* f = trees.DestItem(c);
    if (!f) continue;
    auto at = std::find_if(fonts.begin(), fonts.end(), [&](HTREEITEM o) {
      // Strictly greater, so a new row goes behind those of equal style. Rows with styles 1, 0, 1
      // end up as second, first, third.
      return trees.DestItem(o)->fondStyle > f->fondStyle;
    });
    fonts.insert(at, c);
  }

  try {
    for (HTREEITEM row : fonts) {
      // Pumped right before the test, so a cancel that comes in here stops the run before another
      // font is begun.
      run.Pump();
      if (run.cancel) break;
      // Done at the top of the loop because a conversion can return from many places; the last
      // font's files are removed after the loop.
      g.temps.Remove();
      g.dest = trees.DestItem(row);
      HTREEITEM sourceRow = trees.FindSourceRowById(g.dest->identifier);
      g.source = trees.SourceItem(sourceRow);
      HTREEITEM parentRow = sourceRow ? trees.SourceTree().GetParentItem(sourceRow) : nullptr;
      g.parent = parentRow ? trees.SourceItem(parentRow) : nullptr;
      // Counted before the source is looked at, so a font whose source is gone still moves the
      // progress on.
      run.CountFont();
      if (!g.source) {
        run.Fail(std::string(), g.dest->path, "the source font is gone");
        continue;
      }
      run.ShowLines(g.source->Widened(), g.source->path, g.dest->Widened(), g.dest->path);
      // Evaluated before the conversion, so it does not depend on whether the font succeeds; once
      // true, the test is not run again.
      g.macRoman = g.macRoman || CodepagesAllowDirect(settings.PCCodepageIndex,
                                                         settings.MacCodepageIndex, *g.source,
                                                         *g.dest, group);
      g.ConvertFont();
      run.Pump();
    }
  } catch (const MAC_ERROR& e) {
    // The source and destination still set in g name the font being converted when the error came.
    // The remaining fonts are not tried, but the finishing below still runs.
    g.Fail("an error of the Mac file layer: " + e.Text());
  }
  g.temps.Remove();

  // The finishing runs after a cancel too, so the fonts converted so far
  // stay a usable family.
  try {
    if (g.converted) {
      const int32 kind = GroupKind(trees, groupRow);
      // For a multiple-master group the family record, its header and its style map are not
      // completed or added here.
      if (!group.multipleMaster) {
        family.styleMap->Build();
        family.styleMap->ListNames();
        // Bit 0x0002 is recomputed, not inherited: a styleClass of 0x0003 becomes 0x0001, and
        // returns to 0x0003 just when the fonts are all Mac Type 1 and macRoman was set.
        int16 fontClass = int16(group.styleClass & ~0x0002);
        if (kind == kItemMacType1 && g.macRoman) fontClass = int16(fontClass | 0x0002);
        family.styleMap->fontClass = fontClass;
        family.header.flags = uint16(group.familyFlags);
        // Applied after the last font, so no conversion can overwrite the group's own values.
        if (group.customMetrics) {
          family.header.widMax = FamilyMetric412(group.familyMetrics[0]);
          family.header.ascent = FamilyMetric412(group.familyMetrics[1]);
          family.header.descent = FamilyMetric412(group.familyMetrics[2]);
          family.header.leading = FamilyMetric412(group.familyMetrics[3]);
        }
        // Added once the style map and header are final, and before the style families are made
        // from the suitcase.
        suitcase.AddRecord(family);
      }
      if (settings.ATR && trees.DestTree().GetCount() >= 2 && kind == kItemMacType1) {
        bool done = false;
        if (settings.UseINF && !group.multipleMaster) {
          std::vector<MENU_FONT> menuFonts;
          for (HTREEITEM row : fonts) {
            const DEST_FONT_ITEM* f = trees.DestItem(row);
            const SOURCE_FONT_ITEM* s = trees.SourceItem(trees.FindSourceRowById(f->identifier));
            // A missing source or an id that is not positive is passed as -1.
            menuFonts.push_back({f->fondStyle, f->MenuName(), s && s->fondId > 0 ? s->fondId : -1});
          }
          done = MakeStyleFamiliesFromMenuNames(&suitcase, menuFonts);
        }
        // Used when the menu names were not tried or gave no result.
        if (!done) MakeStyleFamilies(&suitcase, group.multipleMaster);
      }
      // The order matters: the resources are written, the file is closed, and then Finish() works
      // on the complete file.
      suitcase.Write(nullptr, g_atmPresent && settings.UseATM);
      suitcase.macFile->Close();
      if (!output.Finish()) run.Fail(group.path, outPath, "the BinHex file could not be written");
    } else {
      suitcase.macFile->Close();
      // No font was converted, so the file is closed and dropped, leaving no empty suitcase
      // behind.
      output.Discard();
    }
  } catch (const MAC_ERROR& e) {
    run.Fail(group.path, outPath, "the suitcase could not be written: " + e.Text());
  }
}

}  // namespace cvt
