/*
 * Converts the fonts of one PC family group one after another, in style order. For each font,
 * Run() finds the source row and its parent suitcase, and Convert() picks either the font model or
 * a direct rewrite of the TrueType tables or Type 1 program. Each road reads the source, applies
 * the code page step, asks for the output path and then writes. Outcomes travel back as OUTCOME
 * values that Run() turns into entries of the run's failures, while MAC_ERROR exceptions pass
 * through to Run() and end the group. Temporary files are shared through temps_, which holds those
 * of one font at a time.
 */
#include "converter/engine/convertpc.h"

#include <memory>

#include "converter/app/converterlog.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/fonttrees.h"
#include "converter/engine/outputpaths.h"
#include "converter/engine/readers.h"
#include "converter/engine/ttconversion.h"
#include "converter/engine/writers.h"
#include "converter/formats/bytestream.h"
#include "converter/formats/codepages.h"
#include "converter/formats/macfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/prepare.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/resourcestream.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/t1interp.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "platform/atomicfile.h"

namespace cvt {

namespace {

constexpr uint32 kTagSfnt = 0x73666E74;  // 'sfnt'

// Only the plain kinds match here; kItemMacMMType1 and kItemPCMMType1 do not. Convert() therefore
// tests the multipleMaster flag of the source separately.
bool IsTrueTypeKind(int32 kind) { return kind == kItemMacTrueType || kind == kItemPCTrueType; }
bool IsType1Kind(int32 kind) { return kind == kItemMacType1 || kind == kItemPCType1; }

// The code page of a list index, null when there is none.
const CODEPAGE* ListCodepage(int32 index) {
  // A default of -1 (no code page) ends up here as null, so callers must test the result before
  // using its name.
  const auto& list = CodepageList();
  if (index < 0 || size_t(index) >= list.size()) return nullptr;
  return list[size_t(index)].get();
}

// The outcome of one font: written, skipped by the user, or failed.
struct OUTCOME {
  bool failed = false;
  std::string reason;
};
// Also returned when no output path is granted, so a skipped font leaves no failure entry.
OUTCOME Done() { return {}; }
OUTCOME Failed(std::string reason) { return {true, std::move(reason)}; }

// One PC group being converted.
class PC_GROUP {
 public:
  // The group row must have an item, since it is dereferenced here without a test; ConvertPCGroup
  // checks that first. The folder is copied, but the run and the group item are held by reference
  // and must outlive this object.
  PC_GROUP(CONVERT_RUN& run, HTREEITEM groupRow, const std::string& folder)
      : run_(run),
        trees_(*run.trees),
        settings_(run.Settings()),
        group_(*trees_.DestItem(groupRow)),
        groupRow_(groupRow),
        folder_(folder) {}

  void Run();

 private:
  OUTCOME Convert(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                  const SOURCE_FONT_ITEM* suitcase);
  OUTCOME ModelRoad(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                    const SOURCE_FONT_ITEM* suitcase, bool multipleMaster);
  OUTCOME DirectTrueType(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                         const SOURCE_FONT_ITEM* suitcase);
  OUTCOME DirectType1(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                      const SOURCE_FONT_ITEM* suitcase);
  std::unique_ptr<FONT> ReadModel(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                                  const SOURCE_FONT_ITEM* suitcase);
  // The MacBinary form of the font's own file and of its suitcase.
  std::string PrepareFont(const SOURCE_FONT_ITEM& source);
  std::string PrepareSuitcase(const SOURCE_FONT_ITEM* suitcase);
  int32 SourceDefault(const SOURCE_FONT_ITEM& source) const {
    return PlatformDefaultCodepage(settings_, source.kind);
  }
  int32 DestDefault() const { return settings_.PCCodepageIndex; }
  // On false the callers return Done() and write nothing.
  bool OutputPath(const DEST_FONT_ITEM& dest, std::string* path) {
    return PrepareOutputPath(run_, group_.FamilyName(), folder_, dest.path, path, true, nullptr);
  }

  CONVERT_RUN& run_;
  CONVERTER_TREES& trees_;
  const CONVERTER_SETTINGS& settings_;
  const DEST_FONT_ITEM& group_;
  HTREEITEM groupRow_;
  std::string folder_;
  // The prepared files of the current font. Run() clears them before each font and once more after
  // the loop, so paths returned by the Prepare methods are good only while that font is being
  // converted.
  CONVERT_TEMPFILES temps_;
};

// Only the result 1 marks the path as temporary, and only a marked path is unlinked later. With
// any other result the path in temps_.font is left on disk. Callers take an empty path as a
// failure.
std::string PC_GROUP::PrepareFont(const SOURCE_FONT_ITEM& source) {
  temps_.fontTemporary =
      PrepareMacBinary(source.path, source.sectionIndex, &temps_.font, nullptr) == 1;
  return temps_.font;
}

// An empty result covers both a font without a suitcase and a failed preparation. TrueType sources
// fail on it, because their outlines come from the suitcase, while Type 1 sources can go on
// without it.
std::string PC_GROUP::PrepareSuitcase(const SOURCE_FONT_ITEM* suitcase) {
  if (!suitcase) return {};
  temps_.suitcaseTemporary =
      PrepareMacBinary(suitcase->path, suitcase->sectionIndex, &temps_.suitcase, nullptr) == 1;
  return temps_.suitcase;
}

// Reads the source into a new font model owned by the caller, or returns null when the kind has no
// reader or a needed file could not be prepared.
std::unique_ptr<FONT> PC_GROUP::ReadModel(const DEST_FONT_ITEM& dest,
                                          const SOURCE_FONT_ITEM& source,
                                          const SOURCE_FONT_ITEM* suitcase) {
  switch (source.kind) {
    case kItemNative:
      return ReadNativeFont(source.path);
    case kItemPCType1:
      return ReadPCType1(source.path);
    case kItemPCTrueType:
      return ReadPCTrueType(source.path, true);
    case kItemMacType1: {
      const std::string font = PrepareFont(source);
      const std::string family = PrepareSuitcase(suitcase);
      // Only the printer font file is required; an empty family path is passed on to the reader.
      if (font.empty()) return nullptr;
      return ReadMacType1(font, family, int16(source.fondId), source.style);
    }
    case kItemMacTrueType: {
      const std::string family = PrepareSuitcase(suitcase);
      if (family.empty()) return nullptr;
      // The import options stay off from one platform's TrueType to the
      // other's, so outlines and programs pass as they are.
      const bool options = dest.kind != kItemPCTrueType;
      return ReadMacTrueType(family, options, source.sfntId, int16(source.fondId), source.style);
    }
    default:
      return nullptr;
  }
}

// Reads, names, re-encodes and writes through the font model. The output path is prepared only
// after reading and naming have succeeded, so a font that fails earlier never reaches that step.
OUTCOME PC_GROUP::ModelRoad(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                            const SOURCE_FONT_ITEM* suitcase, bool multipleMaster) {
  std::unique_ptr<FONT> font = ReadModel(dest, source, suitcase);
  if (!font) {
    // LastType1Status() speaks of the most recent Type 1 read, so it must be asked before another
    // font is read. This one cause gets its own message to the user besides the failure entry.
    if (multipleMaster && IsType1Kind(source.kind) && LastType1Status() == T1_ERR_DESIGN) {
      run_.ShowIntermediateMastersMessage(source.path);
      return Failed("a multiple-master font with intermediate masters");
    }
    return Failed("the font could not be read");
  }
  CODEPAGE_STEP step(SourceDefault(source), DestDefault(), &source, &dest, &group_);
  if (!step.ApplyNaming(font.get())) return Failed("the code page or naming step failed");
  // Example: in a multiple-master group with weights, a PC Type 1 source going to TrueType gets
  // the vector, but the same source going to PC Type 1 does not and is saved with the
  // multiple-master argument true instead.
  if (multipleMaster && group_.weights) {
    // Mac and PC Type 1 sources take the instance for TrueType output even
    // in a multiple-master group; native files only outside one.
    const bool apply = !group_.multipleMaster ||
                       (dest.kind == kItemPCTrueType && source.kind != kItemNative);
    // The writers make the instance of the font's own weight vector.
    if (apply) font->info.weight_vector.Assign(group_.weights.get());
  }
  std::string path;
  if (!OutputPath(dest, &path)) return Done();
  const bool sourceIsTrueType = IsTrueTypeKind(source.kind);
  bool written = false;
  if (dest.kind == kItemPCTrueType) {
    written = SavePCTrueType(font.get(), path, sourceIsTrueType, group_.unicode);
  } else {
    // The multiple-master argument needs both the source and the group to be multiple master; a
    // multiple-master source in a plain group is saved with false.
    written = SavePCType1(font.get(), path, multipleMaster && group_.multipleMaster,
                          !sourceIsTrueType);
  }
  if (!written) return Failed("the font could not be written to " + path);
  return Done();
}

// Rewrites the TrueType tables without the font model. The input is either an 'sfnt' resource of
// the suitcase or a PC file, and both are then read through the same TTF_FILE pointer.
OUTCOME PC_GROUP::DirectTrueType(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                                 const SOURCE_FONT_ITEM* suitcase) {
  // The order of these declarations matters: locals are destroyed in reverse, so the resource
  // stream goes before the Mac file whose resource it was made from. The input pointer owns
  // nothing.
  std::unique_ptr<MAC_FILE> macFile;
  std::unique_ptr<RESOURCE_STREAM> resourceStream;
  std::unique_ptr<TTF_FILE_PC> pcFile;
  TTF_FILE* input = nullptr;
  if (source.kind == kItemMacTrueType) {
    const std::string family = PrepareSuitcase(suitcase);
    if (family.empty()) return Failed("the suitcase could not be read");
    macFile = std::make_unique<MAC_FILE>();
    macFile->Open(family);
    RESOURCE_MAP* map = macFile->GetResourceMap();
    if (!map) return Failed("the suitcase has no resources");
    MAC_RESOURCE* resource = map->GetResource(kTagSfnt, source.sfntId);
    if (!resource) return Failed("the suitcase has no 'sfnt' " + std::to_string(source.sfntId));
    resourceStream = std::make_unique<RESOURCE_STREAM>(resource);
    input = resourceStream.get();
  } else {
    pcFile = std::make_unique<TTF_FILE_PC>(source.path.c_str(), TTF_OPEN_READ);
    // The constructor cannot return an error, so the state and the descriptor are tested before
    // the file is used.
    if (pcFile->state < 0 || pcFile->fd < 0) return Failed("the font file could not be opened");
    input = pcFile.get();
  }
  if (!input->IsGood()) return Failed("the font could not be read");
  auto conversion = std::make_unique<TT_CONVERSION>();
  if (conversion->Read(input) != 0) return Failed("the TrueType font could not be read");
  CODEPAGE_STEP step(SourceDefault(source), DestDefault(), &source, &dest, &group_);
  if (!step.ApplyCodepageTrueType(conversion.get(), false))
    return Failed("the code page step failed");
  std::string path;
  if (!OutputPath(dest, &path)) return Done();
  // Written whole in memory first, so a failed write leaves an existing
  // file as it was.
  TTF_FILE_RAM out(1024);
  // An empty result counts as a failure, so no empty file is put in place of an existing font. It
  // also keeps the cast of the length to size_t below from seeing a negative value.
  if (conversion->Write(&out) != 0 || out.Length() <= 0 || !out.GetBuffer())
    return Failed("the TrueType font could not be written");
  if (!ATOMICFILE::WriteFile(path, out.GetBuffer(), size_t(out.Length())))
    return Failed("the font could not be written to " + path);
  return Done();
}

// Rewrites a Type 1 program as a PFB and then adds the metrics files the settings ask for. The PFB
// is on disk before any metrics are read, so a later metrics failure is reported with the PFB
// already written.
OUTCOME PC_GROUP::DirectType1(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                              const SOURCE_FONT_ITEM* suitcase) {
  auto program = std::make_unique<T1_PROGRAM>();
  // This flag is global and would otherwise carry its value from one font to the next, so it is
  // reset before the program is read.
  g_t1StandardEncoding = false;
  const bool mac = source.kind == kItemMacType1;
  std::string from = source.path;
  if (mac) {
    from = PrepareFont(source);
    if (from.empty()) return Failed("the printer font file could not be read");
  }
  // Measure() works on what Read() has loaded, and the short circuit keeps it from running after a
  // failed read.
  if (program->Read(from, mac) != 0 || program->Measure() != 0)
    return Failed("the Type 1 program could not be read");
  CODEPAGE_STEP step(SourceDefault(source), DestDefault(), &source, &dest, &group_);
  if (!step.ApplyCodepageType1(program.get(), false)) return Failed("the code page step failed");
  std::string path;
  if (!OutputPath(dest, &path)) return Done();
  if (program->WritePFB(path) != 0) return Failed("the font could not be written to " + path);

  // The metrics: a Mac font's family record, a PC font's AFM or PFM file,
  // else the program's own.
  auto metrics = std::make_unique<METRICS_TABLE>();
  bool haveMetrics = false;
  // For a Mac font the program's own metrics are used only when there is no family file. A family
  // file that is there but cannot be used leaves haveMetrics false, without a second try.
  if (mac) {
    const std::string family = PrepareSuitcase(suitcase);
    if (!family.empty()) {
      haveMetrics = metrics->FillFromFOND(family, int16(source.fondId), source.style, *program) == 0;
    } else {
      haveMetrics = metrics->FillFromType1(*program) == 0;
    }
  } else {
    haveMetrics = ReadAFM(*metrics, source.path, *program) == 0;
    // Each new attempt starts with a fresh table, so values left by a failed reader do not mix
    // with those of the next one.
    if (!haveMetrics) {
      metrics = std::make_unique<METRICS_TABLE>();
      haveMetrics = ReadPFM(*metrics, source.path, *program, nullptr) == 0;
    }
    if (!haveMetrics) {
      metrics = std::make_unique<METRICS_TABLE>();
      haveMetrics = metrics->FillFromType1(*program) == 0;
    }
  }
  // Without metrics the font still counts as converted, with the PFB as its only file.
  if (!haveMetrics) return Done();

  // The metrics files take the PFB's folder and base name.
  const size_t slash = path.find_last_of('/');
  // The dot must lie in the file name and not be its first character. For "/out/Font.pfb" the
  // slash is at 4 and the dot at 9, giving "/out/Font". For "/out/a.b/font" the last slash is at 8
  // and the dot at 6, so the whole path is kept.
  const size_t dot = path.find_last_of('.');
  const std::string base =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
          ? path.substr(0, dot)
          : path;
  const int32 charset = WindowsCharset(group_.characterSet);
  // Style bits other than bold and italic are not passed to the PFM and INF writers.
  const int32 styleBits = dest.style & (kStyleBold | kStyleItalic);
  // Points into the program's own table, so the program must stay alive until the last metrics
  // file is written.
  const int32* codes = program->codeTable.data();
  std::string reason;
  // Only kMetricsNoFile is a failure here; other results of WritePFM pass. A failure does not stop
  // the AFM step below.
  if (settings_.MakePFM &&
      WritePFM(*metrics, base + ExtensionLike(path, "pfm"), *program, codes, styleBits, charset) == kMetricsNoFile)
    reason = "the PFM file could not be written";
  if (settings_.MakeAFM) {
    // The INF file is tried only after the AFM file succeeded. A failure here replaces a PFM
    // reason, so one reason at most reaches the log.
    if (WriteAFM(*metrics, base + ExtensionLike(path, "afm"), *program, codes) != 0)
      reason = "the AFM file could not be written";
    else if (WriteINF(*metrics, base + ExtensionLike(path, "inf"), *program, styleBits, charset) != 0)
      reason = "the INF file could not be written";
  }
  if (!reason.empty()) return Failed(reason);
  return Done();
}

// Picks the road for one font. Multiple-master sources go to the model without asking
// NeedsFontModel, and other fonts can go direct only when source and destination are both TrueType
// or both Type 1.
OUTCOME PC_GROUP::Convert(const DEST_FONT_ITEM& dest, const SOURCE_FONT_ITEM& source,
                          const SOURCE_FONT_ITEM* suitcase) {
  if (dest.kind != kItemPCTrueType && dest.kind != kItemPCType1)
    return Failed("not a PC destination");
  if (source.multipleMaster) {
    const bool converted = source.kind == kItemNative || IsType1Kind(source.kind);
    if (!converted) return Failed("this pair of formats is not converted for multiple masters");
    return ModelRoad(dest, source, suitcase, true);
  }
  const bool direct =
      ((IsTrueTypeKind(source.kind) && dest.kind == kItemPCTrueType) ||
       (IsType1Kind(source.kind) && dest.kind == kItemPCType1)) &&
      !NeedsFontModel(SourceDefault(source), DestDefault(), source, dest, group_, settings_);
  if (!direct) return ModelRoad(dest, source, suitcase, false);
  // A direct conversion has the same format on both sides, so the source kind alone is enough to
  // choose.
  if (IsTrueTypeKind(source.kind)) return DirectTrueType(dest, source, suitcase);
  return DirectType1(dest, source, suitcase);
}

void PC_GROUP::Run() {
  const std::vector<HTREEITEM> fonts = OrderedGroupFonts(trees_, groupRow_);
  // Declared outside the try block so that the handler knows which font was being converted.
  size_t next = 0;
  try {
    for (; next < fonts.size(); ++next) {
      run_.Pump();
      // Pump() may have set the flag. The remaining fonts are left without failure entries, unlike
      // after a Mac file error.
      if (run_.cancel) break;
      temps_.Remove();
      const DEST_FONT_ITEM* dest = trees_.DestItem(fonts[next]);
      HTREEITEM sourceRow = dest ? trees_.FindSourceRowById(dest->identifier) : nullptr;
      const SOURCE_FONT_ITEM* source = trees_.SourceItem(sourceRow);
      HTREEITEM parentRow = sourceRow ? trees_.SourceTree().GetParentItem(sourceRow) : nullptr;
      const SOURCE_FONT_ITEM* suitcase = trees_.SourceItem(parentRow);
      // Counted before the conversion, so fonts that fail, are skipped or have lost their source
      // still advance the progress.
      run_.CountFont();
      if (!dest || !source) {
        if (dest) run_.Fail("", dest->path, "its source font is no longer listed");
        run_.Pump();
        continue;
      }
      run_.ShowLines(source->Widened(), source->path, dest->Widened(), dest->path);
      const OUTCOME outcome = Convert(*dest, *source, suitcase);
      if (outcome.failed) run_.Fail(source->path, dest->path, outcome.reason);
      run_.Pump();
    }
  } catch (const MAC_ERROR& error) {
    // The Mac file layer's errors end the group; its other fonts are not
    // converted and are reported.
    for (size_t i = next; i < fonts.size(); ++i) {
      // Example: with five fonts and an error at index 2, font 2 is reported with the error text
      // and fonts 3 and 4 as not converted. Fonts 0 and 1 keep their results.
      const DEST_FONT_ITEM* dest = trees_.DestItem(fonts[i]);
      if (!dest) continue;
      const SOURCE_FONT_ITEM* source = trees_.SourceItem(trees_.FindSourceRowById(dest->identifier));
      run_.Fail(source ? source->path : std::string(), dest->path,
                i == next ? "an error of the Mac file: " + error.Text()
                          : "not converted after an error of the Mac file in its group");
    }
  }
  temps_.Remove();
}

}  // namespace

int32 WindowsCharset(int32 choice) {
  // The position is the choice, so the entries must keep the order of the menu: choice 4 gives
  // 178, while -1 and 13 both give 0.
  static const int32 kCharsets[13] = {0, 2, 200, 255, 178, 238, 204, 162, 161, 163, 222, 186, 177};
  return choice >= 0 && choice < 13 ? kCharsets[choice] : 0;
}

int32 PlatformDefaultCodepage(const CONVERTER_SETTINGS& settings, int32 kind) {
  if (kind == kItemNative || kind == kItemNativeMM) return -1;
  return IsMacKind(kind) ? settings.MacCodepageIndex : settings.PCCodepageIndex;
}

// First settles whether the source's encoding can serve as an intermediate step, then which list
// page the group asks for. The direct road is open only if both fit, apart from the early returns.
bool CodepagesAllowDirect(int32 sourceDefault, int32 destDefault, const SOURCE_FONT_ITEM& source,
                          const DEST_FONT_ITEM& dest, const DEST_FONT_ITEM& group) {
  bool intermediate = false;
  if (source.codepageChoice == kCodepageDefault) {
    // A source without a default page, as for native files, is allowed before the group's choice
    // is looked at.
    if (sourceDefault == -1) return true;
    intermediate = source.predefinedEncoding;
  } else if (source.codepageChoice == kCodepageByNames) {
    intermediate = true;
  }
  const CODEPAGE* taken = nullptr;
  switch (group.codepageChoice) {
    case kCodepageUnicode:
      return false;
    case kCodepageDefault:
      if (destDefault == -1) return false;
      taken = ListCodepage(destDefault);
      break;
    case kCodepageByNames:
      // Here the group's choice alone decides, whatever was found for the source above.
      return source.predefinedEncoding;
    default:
      taken = ListCodepage(group.codepageChoice);
      break;
  }
  // A source with a page chosen explicitly leaves intermediate false and ends here, as does a list
  // index out of range.
  if (!intermediate || !taken) return false;
  // The whole page name must match. A source read by names going to PC Type 1 is allowed with this
  // page and refused with "MacOS Roman".
  if (dest.kind == kItemPCType1) return taken->name == "MS Windows 1252 Latin 1";
  if (dest.kind == kItemMacType1) return taken->name == "MacOS Roman";
  return false;
}

bool NeedsFontModel(int32 sourceDefault, int32 destDefault, const SOURCE_FONT_ITEM& source,
                    const DEST_FONT_ITEM& dest, const DEST_FONT_ITEM& group,
                    const CONVERTER_SETTINGS& settings) {
  if (IsTrueTypeKind(source.kind)) return settings.DeleteExtraTT || !settings.PreferPlmforTT;
  if (IsType1Kind(source.kind)) {
    if (settings.DecomposeT1 || settings.DeleteExtra) return true;
    // Allowed composites do not settle the matter; the font still goes through the model when
    // PreferPlmforT1 is off.
    if (source.composites && !CodepagesAllowDirect(sourceDefault, destDefault, source, dest, group))
      return true;
    return !settings.PreferPlmforT1;
  }
  return true;
}

// A stable insertion sort over two parallel vectors. Rows without an item count as style 0 and
// stay in the list, so Run() still counts them.
std::vector<HTREEITEM> OrderedGroupFonts(CONVERTER_TREES& trees, HTREEITEM group) {
  std::vector<HTREEITEM> out;
  std::vector<int16> styles;
  const TREELIST_TREE& tree = trees.DestTree();
  for (HTREEITEM c = tree.GetChildItem(group); c; c = tree.GetNextSiblingItem(c)) {
    const DEST_FONT_ITEM* item = trees.DestItem(c);
    const int16 style = item ? item->style : 0;
    // Passing equal styles keeps the tree order: styles 0, 1, 0 come out as the first, third and
    // second font.
    size_t at = 0;
    while (at < out.size() && styles[at] <= style) ++at;
    out.insert(out.begin() + std::ptrdiff_t(at), c);
    styles.insert(styles.begin() + std::ptrdiff_t(at), style);
  }
  return out;
}

void ConvertPCGroup(CONVERT_RUN& run, HTREEITEM group, const std::string& outputFolder) {
  const DEST_FONT_ITEM* item = run.trees->DestItem(group);
  // Any other row is ignored without a log entry; the null test also guards the dereference in the
  // PC_GROUP constructor.
  if (!item || item->kind != kItemPCFamilyGroup) return;
  std::string folder = outputFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  PC_GROUP(run, group, folder).Run();
}

}  // namespace cvt
