// TrueType generation: the builder's file handling, the order of
// generation, the glyph order of the output font and the per-glyph
// pipeline (copy, decompose, slant, curves, directions, conversion).
#include "formats/truetype/ttexport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "formats/truetype/ttexport_glyphqueue.h"
#include "formats/truetype/ttexport_util.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_os2.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "outline/quad2cubic.h"
#include "outline/transform.h"

bool TT_EXPORT::mapSymbolTo1252 = false;

namespace {

// The options of a program without a main frame (tests, the converter).
const OPTIONS& DefaultOptions() {
  static const OPTIONS options;
  return options;
}

bool Fits16(int64 v) { return v >= -32768 && v <= 32767; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the output file

TT_EXPORT::TT_EXPORT(TTF_FILE* stream) : file(stream) {
  if (!file || file->state < 0) error = TTEXPORT_OPEN_FAILED;
}

TT_EXPORT::TT_EXPORT(const char* path) {
  if (!path || !*path) {
    error = TTEXPORT_OPEN_FAILED;
    return;
  }
  own = std::make_unique<ATOMICFILE>(path);
  if (own->IsOpen()) {
    auto f = std::make_unique<TTF_FILE_PC>(own->TempPath().c_str(), O_RDWR | O_TRUNC);
    if (f->state >= 0 && f->fd >= 0) {
      file = f.get();
      ownedFile = std::move(f);
    }
  }
  if (!file) {
    own.reset();
    error = TTEXPORT_OPEN_FAILED;
  }
}

TT_EXPORT::~TT_EXPORT() {
  if (ownedFile) ownedFile->Close();
}

void TT_EXPORT::FinishFile(bool complete) {
  if (!file) return;
  const bool closed = file->Close() == 0;
  if (complete && !closed && error == TTEXPORT_OK) {
    error = TTEXPORT_WRITE_FAILED;
    if (!writeError) writeError = TTERR_SHORT;
  }
  if (!own) return;
  if (error == TTEXPORT_OK && !own->Commit()) {
    error = TTEXPORT_WRITE_FAILED;
    writeError = TTERR_NOSTREAM;
  }
  own.reset();
}

int32 TT_EXPORT::SourceOf(int32 output) const {
  return output >= 0 && output < int32(outputToSource.size()) ? outputToSource[size_t(output)] : -1;
}

int32 TT_EXPORT::OutputOf(int32 source) const {
  return source >= 0 && source < int32(sourceToOutput.size()) ? sourceToOutput[size_t(source)] : -1;
}

// ---------------------------------------------------------------------------
// Export

int32 TT_EXPORT::Export(FONT* font, TTProgress progress, uint32 exportFlags,
                        const uint16* codepage, const int32* glyphList) {
  notes = 0;
  writeError = 0;
  featureErrors.clear();
  flags = exportFlags;
  const bool preview = (flags & TTE_PREVIEW) != 0;
  if (error != TTEXPORT_OK) {
    FinishFile(false);
    return error;
  }
  if (!font) {
    error = TTEXPORT_WRITE_FAILED;
    writeError = TTERR_DATA;
    FinishFile(false);
    return error;
  }
  const int32 listCount = glyphList ? std::max<int32>(glyphList[0], 0) : 0;
  // 6400 glyphs or more are refused outside preview mode; no TrueType font
  // holds more than 65535 glyphs (the preview adds its spacer).
  if ((!preview && font->GlyphCount() >= kTTExportGlyphLimit) ||
      (glyphList ? listCount : font->GlyphCount()) > 0xFFFE) {
    error = TTEXPORT_TOO_MANY_GLYPHS;
    FinishFile(false);
    return error;
  }

  WORK w(font);
  w.preview = preview;
  w.progress = progress;
  w.callerCodepage = (flags & TTE_CODEPAGE_SUBSET) ? codepage : nullptr;
  w.options = options ? options : g_options ? g_options : &DefaultOptions();
  w.ttf.NewFont();
  if (settings)
    w.settings = *settings;
  else if (font->exportSettings && (font->exportFlags & FONT::kExportOwnSettings))
    w.settings = *font->exportSettings;
  else
    w.settings.FromOptions(*w.options);
  w.fontUpm = font->info.upm ? font->info.upm : 1000;
  w.symbol = font->info.ms_charset == FONTINFO::kCharsetSymbol && !preview;
  w.winEncoding = w.symbol ? 0 : 1;

  // Without kept TrueType data the outlines keep the font's units per em.
  headTABLE* head = w.ttf.GetHead();
  head->unitsPerEm = uint16(w.fontUpm);
  if (auto* hhea = dynamic_cast<hheaTABLE*>(w.ttf.GetTable(TTK_hhea))) hhea->ResetState();

  outputCount = glyphList ? listCount : font->GlyphCount();
  if (preview) {
    w.notdef = std::make_unique<GLYPH>(1);
    w.notdef->SetGlyphName(".notdef");
    w.notdef->Metrics(0).x = int16(RoundInt(w.fontUpm * 1.0 / 2));
  }
  BuildCodeMap(w);
  w.special = (font->ttinfo.head_flags & kHeadAddCharacters) ? 4 : 1;
  BuildGlyphOrder(w, glyphList);
  // Each source glyph has one output glyph (and one thread writes its box)
  // unless a list of glyphs names it twice.
  if (measuredBoxes) {
    measuredBoxes->assign(size_t(font->GlyphCount()), std::nullopt);
    if (!glyphList) w.boxes = measuredBoxes;
  }
  if (progress) {
    int32 range[2] = {0, outputCount};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  SettleHinting(w);
  scale = double(head->unitsPerEm) / double(w.fontUpm);
  WriteFontPrograms(w);
  PrepareDeviceTables(w);

  glyfTABLE* glyf = w.ttf.Glyf();
  glyf->CreateGlyphs(outputCount);
  ConvertGlyphs(w);
  if (preview && error == TTEXPORT_OK) {
    auto spacer = std::make_unique<TTGLYPH>();
    spacer->kind = kTTGlyphEmpty;
    spacer->advanceWidth = 4096;
    spacer->advanceHeight = 0;
    spacer->SetPostName("._kv_spacer");
    glyf->AddGlyph(std::move(spacer));
  }
  SecondPass(w);

  if (error == TTEXPORT_OK) {
    if (auto* maxp = dynamic_cast<maxpTABLE*>(w.ttf.GetTable(TTK_maxp))) maxp->ComputeMaxima();
    if (auto* hhea = dynamic_cast<hheaTABLE*>(w.ttf.GetTable(TTK_hhea))) hhea->ComputeMetrics();
    WriteNames(w);
    if (!preview) WriteKerning(w);
    WriteFontMetrics(w);
    FinishDeviceTables(w);
    WriteCharacterMap(w);
    FinishOS2(w);
    WriteVDMX(w);
    if (!preview) WriteLayout(w);
  }
  if (error == TTEXPORT_OK) {
    if (flags & TTE_CUSTOM_TABLES) WriteCustomTables(w);
    head->ComputeBounds();
    if (OS2TABLE* os2 = w.ttf.GetOS2()) {
      os2->ComputeMetrics();
      // The stored average width wins over the computed one.
      if (font->ttinfo.os2_x_avg_width > 0) os2->xAvgCharWidth = int16(font->ttinfo.os2_x_avg_width);
    }
    w.ttf.WriteTo(file);
    if (w.ttf.error) {
      error = TTEXPORT_WRITE_FAILED;
      writeError = w.ttf.error;
    }
  }
  FinishFile(error == TTEXPORT_OK);
  outputToSource.clear();
  sourceToOutput.clear();
  deviceSizes = nullptr;
  deviceSizeCount = 0;
  return error;
}

// ---------------------------------------------------------------------------
// The 8-bit code map and the glyph order

void TT_EXPORT::BuildCodeMap(WORK& w) {
  const FONT* font = w.font;
  const int32 setting = w.settings.TTECmap10;
  const uint16* table = nullptr;
  if (setting >= 2) {
    const uint16* loaded = CodepageTable(setting - 2, 0);
    if (loaded) table = loaded + 1;
    flags |= TTE_MAC_FROM_TABLE;
  } else if (setting != 1) {
    flags |= TTE_MAC_FROM_TABLE;
  }
  // A code page that is not loaded: Macintosh Roman.
  if (!table) table = BuiltinEncodingTable(9) + 1;
  w.codeTable = table;
  w.codeMap.assign(65536, -1);
  const bool cells = font->cellMap && font->cellMapValid && font->cellMap->count > 0;
  if ((flags & TTE_MAC_FROM_TABLE) || font->chartMode != kChartCodepage || !cells) {
    for (int32 c = 0; c < 256; ++c)
      if (table[c] != 0xFFFF) w.codeMap[table[c]] = c;
  } else {
    for (int32 c = 0; c < 256 && c < font->cellMap->count; ++c) {
      const int32 u = font->cellMap->items[c];
      if (u > 0 && u < 0xFFFF) w.codeMap[size_t(u)] = c;
    }
  }
}

void TT_EXPORT::BuildGlyphOrder(WORK& w, const int32* glyphList) {
  const FONT* font = w.font;
  const int32 sources = font->GlyphCount();
  const int32 F = w.special;
  sourceToOutput.assign(size_t(std::max(sources, F)), -1);
  outputToSource.assign(size_t(outputCount), -1);
  for (int32 i = 0; i < F && i < outputCount; ++i) outputToSource[size_t(i)] = i;
  if (glyphList) {
    for (int32 j = 0; j < outputCount; ++j) outputToSource[size_t(j)] = glyphList[j + 1];
  } else if (w.preview || (flags & TTE_NO_REORDER)) {
    for (int32 j = 0; j < outputCount; ++j) outputToSource[size_t(j)] = j;
  } else {
    std::vector<uint8> placed(size_t(std::max(sources, F)), 0);
    int32 k = 0;
    auto place = [&](int32 i) {
      if (placed[size_t(i)] || k >= outputCount) return;
      placed[size_t(i)] = 1;
      outputToSource[size_t(k++)] = i;
    };
    for (int32 i = 0; i < F; ++i) place(i);
    if ((flags & TTE_UNICODE) && (flags & TTE_MAC_FROM_TABLE)) {
      const bool reduce = font->info.ms_charset == FONTINFO::kCharsetSymbol && !mapSymbolTo1252;
      for (int32 i = F; i < sources; ++i) {
        const GLYPH* g = font->GetGlyph(i);
        if (!g) continue;
        for (int u = 0; u < g->GetUnicodeCount(); ++u) {
          int32 v = g->GetUnicode(u);
          if (v < 0 || v >= 0xFFFF) continue;
          if (reduce && v >= 0xF000) v -= 0xF000;
          if (w.codeMap[size_t(v)] >= 0) {
            place(i);
            break;
          }
        }
      }
    } else if (font->cellMap && font->cellMapValid) {
      for (int32 c = 0; c < 256 && c < font->cellMap->count; ++c) {
        const int32 g = font->GetCellGlyphIndex(c);
        if (g >= 2 && g < sources && font->GetGlyph(g)) place(g);
      }
    }
    // Empty glyph slots of the font are left out.
    for (int32 i = F; i < sources; ++i)
      if (font->GetGlyph(i)) place(i);
    outputCount = k;
    outputToSource.resize(size_t(k));
  }
  for (int32 j = 0; j < outputCount; ++j) {
    const int32 s = outputToSource[size_t(j)];
    if (s >= 0 && s < int32(sourceToOutput.size())) sourceToOutput[size_t(s)] = j;
  }
}

// ---------------------------------------------------------------------------
// Composites

namespace {

// Whether a component's placement has a TrueType form: offsets within 16
// bits and scales within F2Dot14.
bool ComponentFits(const SEACDATA& c, double scale) {
  return Fits16(RoundInt(c.shift[0].x * scale)) && Fits16(RoundInt(c.shift[0].y * scale)) &&
         Fits16(RoundInt(c.scale[0].x * 16384.0)) && Fits16(RoundInt(c.scale[0].y * 16384.0));
}

enum : uint8 { kUnknown = 0, kVisiting = 1, kKept = 2, kDecomposed = 3 };

// Whether source glyph i stays a composite in the output: it has
// components and no outline of its own, every component refers to a glyph
// of the output font with a placement TrueType can hold, and the chain of
// composites it starts neither loops nor nests too deep.
struct COMPOSITES {
  const FONT* font;
  const std::vector<int32>& sourceToOutput;
  double scale;
  std::vector<uint8> state;
  std::vector<uint8> depth;

  COMPOSITES(const FONT* f, const std::vector<int32>& map, double s)
      : font(f), sourceToOutput(map), scale(s), state(size_t(f->GlyphCount()), kUnknown),
        depth(size_t(f->GlyphCount()), 0) {}

  uint8 State(int32 i, int level) {
    uint8& st = state[size_t(i)];
    if (st != kUnknown) return st;
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->HasData(GLYPH::kDataComponents) || g->count > 0 || level >= kTTMaxComponentDepth)
      return st = kDecomposed;
    st = kVisiting;
    bool keep = true;
    int d = 1;
    for (int32 c = 0; keep && c < g->components->count; ++c) {
      const SEACDATA& sd = g->components->items[c];
      const int32 b = sd.glyph;
      if (b < 0 || b >= font->GlyphCount() || !font->GetGlyph(b) ||
          b >= int32(sourceToOutput.size()) || sourceToOutput[size_t(b)] < 0 ||
          !ComponentFits(sd, scale)) {
        keep = false;
        break;
      }
      const uint8 s = State(b, level + 1);
      if (s == kVisiting)
        keep = false;  // the chain loops back
      else if (s == kKept)
        d = std::max(d, depth[size_t(b)] + 1);
    }
    if (d >= kTTMaxComponentDepth) keep = false;
    depth[size_t(i)] = uint8(d);
    return state[size_t(i)] = keep ? kKept : kDecomposed;
  }
};

// Whether a glyph's stored TrueType record describes the glyph as it is
// written: a composite's record holds no points, a simple glyph's holds
// points with contour ends in order within them.
bool StoredDataFits(const GLYPH& g) {
  const TTGLYPHDATA& d = *g.ttData;
  if (g.HasData(GLYPH::kDataComponents)) return d.Points().empty();
  if (g.count <= 1) return true;  // written empty; the record gives its metrics
  if (d.Points().empty() || d.EndPoints().empty() || d.endPointCount <= 0) return false;
  int32 last = -1;
  const int32 n = d.PointCount();
  for (uint16 e : d.EndPoints()) {
    if (int32(e) <= last || e >= n) return false;
    last = e;
  }
  return last == n - 1;
}

}  // namespace

// The glyph list through which composites are decomposed: a base glyph
// that has components of its own stands there with them resolved into
// outlines (a plain decomposition would drop them). A reference back to a
// glyph being resolved, or a chain deeper than components may nest,
// resolves to nothing.
struct TT_EXPORT_FLAT {
  static void Ensure(TT_EXPORT::WORK& w, std::vector<uint8>& done, int32 b, int level) {
    const FONT* font = w.font;
    if (b < 0 || b >= font->GlyphCount() || done[size_t(b)]) return;
    done[size_t(b)] = 1;
    GLYPH* g = font->GetGlyph(b);
    if (!g || !g->HasData(GLYPH::kDataComponents)) return;
    *w.flatList.At(b) = nullptr;
    if (level >= kTTMaxComponentDepth) return;
    for (int32 c = 0; c < g->components->count; ++c)
      Ensure(w, done, g->components->items[c].glyph, level + 1);
    auto copy = std::make_unique<GLYPH>(g);
    copy->Decompose(&w.flatList, 1);
    *w.flatList.At(b) = copy.get();
    w.flatGlyphs.push_back(std::move(copy));
  }
};

// ---------------------------------------------------------------------------
// The glyph loop

void TT_EXPORT::ConvertGlyphs(WORK& w) {
  FONT* font = w.font;
  glyfTABLE* glyf = w.ttf.Glyf();
  const int32 sources = font->GlyphCount();
  COMPOSITES composites(font, sourceToOutput, scale);
  std::vector<uint8> flatDone(size_t(sources), 0);
  w.flatList.Clear();
  for (int32 i = 0; i < sources; ++i) *w.flatList.At(i) = font->GetGlyph(i);
  std::set<std::string> madeNames;
  // The autohinter fits each quadratic glyph with cubic curves; runs the
  // glyphs share (a base letter in its decomposed composites) are fitted
  // once (per thread).
  SPLINE_RUN_MEMO fittedRuns;
  GLYPH_QUEUE queue(*this, w);
  if (queue.Threaded()) {
    // A worker may copy a glyph while this thread reads it as a component:
    // the node indices of components, built on first use, are built before.
    for (int32 i = 0; i < sources; ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g || !g->HasData(GLYPH::kDataComponents)) continue;
      for (int32 c = 0; c < g->components->count; ++c) {
        GLYPH* base = font->GetGlyph(g->components->items[c].glyph);
        if (base && base->count > 1 && !base->indexed) base->BuildNodeIndex();
      }
    }
  }
  // The loop stops at a cancel; the glyphs are checked in order once every
  // one is done, and the first that failed fails the generation.
  int32 prepared = 0;
  int32 cancelledAt = -1;

  for (int32 j = 0; j < outputCount && error == TTEXPORT_OK; ++j) {
    const int32 s = SourceOf(j);
    const bool own = w.preview && j == 0;
    GLYPH* src = own ? w.notdef.get() : font->GetGlyph(s);
    GLYPH_QUEUE::JOB job;
    job.output = j;
    job.source = src;
    job.out = glyf->Glyph(j);
    // An unnamed glyph takes the default name of its place, one that no
    // other glyph has: never a second ".notdef".
    if (src && !own && (!src->GetName() || !src->GetName()[0])) {
      int32 number = s;
      do number = font->MakeUniqueGlyphName(number, &job.name, false);
      while (!madeNames.insert(job.name).second);
    }
    // A composite that stays one is copied when its turn comes, at the end.
    // A glyph decomposed here, or one that shows a mask in place of its
    // outline, is copied here: the copy reads other glyphs, or changes the
    // glyph for a moment. Any other glyph is copied where it is converted.
    if (src && !own && !src->swapped && src->HasData(GLYPH::kDataComponents) &&
        !(src->count > 0) && composites.State(s, 0) == kKept) {
      job.composite = true;
    } else if (src && (own || src->swapped || src->HasData(GLYPH::kDataComponents))) {
      // The copy takes the real outline, not a mask shown in its place.
      const bool swapped = src->swapped != 0;
      if (swapped) src->SwapMask(0);
      auto copy = BuilderCopyOf(src);
      if (swapped) src->SwapMask(0);
      if (copy->HasData(GLYPH::kDataComponents) &&
          (copy->count > 0 || own || composites.State(s, 0) != kKept)) {
        for (int32 c = 0; c < copy->components->count; ++c)
          TT_EXPORT_FLAT::Ensure(w, flatDone, copy->components->items[c].glyph, 1);
        // A glyph does not contain itself.
        GLYPH* itself = own ? nullptr : *w.flatList.At(s);
        if (!own) *w.flatList.At(s) = nullptr;
        copy->Decompose(&w.flatList, 1);
        if (!own) *w.flatList.At(s) = itself;
      }
      job.composite = copy->HasData(GLYPH::kDataComponents) != 0;
      job.copy = std::move(copy);
    }
    queue.Submit(std::move(job));
    prepared = j + 1;
    if (j % 5 == 0 && w.progress && w.progress(1, j) != 0) {
      cancelledAt = j;
      break;
    }
  }
  queue.Finish();
  for (int32 j = 0; j < prepared && error == TTEXPORT_OK; ++j) {
    TTGLYPH* out = glyf->Glyph(j);
    if (out->linearThreshold > 1) w.nonLinear = true;
    if (!queue.Fits(j)) {
      error = TTEXPORT_WRITE_FAILED;
      writeError = TTERR_DATA;
    }
    // A glyph that could not be converted whole (memory, or more points than
    // a TrueType glyph can number) fails the generation rather than being
    // written short.
    if (out->error != 0) {
      error = TTEXPORT_WRITE_FAILED;
      writeError = out->error;
    }
    if (j == cancelledAt) error = TTEXPORT_CANCELLED;
  }
  w.flatList.Clear();
  w.flatGlyphs.clear();
}

int TT_EXPORT::ConvertCopy(WORK& w, std::unique_ptr<TT_EXPORT_ITERATOR>& sink, const GLYPH* src,
                           GLYPH* copy, const std::string& name, int32 j, TTGLYPH* out) const {
  int clockwise = -1;  // the copy's direction, while known
  if (!copy) {
    ConvertGlyph(sink, nullptr, w.font, out);
  } else {
    if (flags & TTE_SLANT) {
      // A shear by the tangent of the angle; positive angles lean right.
      const double k = std::tan(w.font->info.slant_angle * M_PI / 180.0);
      Slant(copy, 0, k, 0.0, SPOINT(0, 0), 0);
    }
    // Kept TrueType data: a glyph with a stored record is written from its
    // stored points, which its instructions address; neither curve
    // conversion nor the direction fix (which would drop the record)
    // touches it. Stored data that no longer describe the glyph (a
    // composite the builder decomposed, an outline record without
    // contours, one the glyph was edited away from) go.
    if (!w.keep || !copy->CurrentTTData() || !StoredDataFits(*copy)) copy->DropTTData();
    const bool stored = copy->ttData != nullptr;
    if (!stored) {
      // A glyph of lines and quadratic splines is already what TrueType
      // holds; its nodes, which a hinting program numbers, stay as they
      // are.
      if (HasCurveNodes(copy)) ToTrueTypeCurves(copy);
      // A visual hinting program names points by number: its glyph keeps
      // its directions.
      const bool numbered = w.visual && copy->HasData(GLYPH::kDataTTProgram);
      if (copy->count > 0 && !numbered) {
        if (IsOutlineClockwise(copy, 0))
          clockwise = 1;
        else
          FixContourDirections(copy, 1);
      }
    }
    if ((flags & TTE_SKIP_OPEN) && copy->HasOpenContour()) {
      copy->DropTrueType();
      clockwise = -1;
    }
    if (!name.empty()) copy->SetGlyphName(name.c_str());
    // SecondPass measures every glyph, once the composites can be measured
    // on their components' output.
    ConvertGlyph(sink, copy, w.font, out, false);
    if (scale != 1.0) clockwise = -1;  // the conversion scaled the outline
    DeviceWidths(w, src, copy, j);
  }
  if (w.hinting && w.keep)
    w.status[size_t(j)] = 1;
  else
    out->instructions.clear();
  return clockwise;
}

bool TT_EXPORT::ConvertUnchanged(WORK& w, std::unique_ptr<TT_EXPORT_ITERATOR>& sink,
                                 const GLYPH* src, const std::string& name, int32 j,
                                 TTGLYPH* out) const {
  // The steps of ConvertCopy that would change the copy: a slant, a scale,
  // a mask shown in place of the outline, curves, the direction fix and
  // open contours left out.
  if (!src || (flags & TTE_SLANT) || scale != 1.0 || src->swapped) return false;
  // A record edited away from goes with the copy. Without kept data the
  // copy drops every record and neither path writes from one: the
  // record's state (a key of the whole outline) is not asked.
  if (w.keep && src->ttData && src->TTDataState() != GLYPH::kTTDataCurrent) return false;
  const bool stored = w.keep && src->ttData && StoredDataFits(*src);
  bool open = false;
  if (!stored) {
    SRECT box;
    const int clockwise = QuadraticClockwise(src, 0, &open, &box);
    if (clockwise < 0) return false;  // curves
    if (w.boxes) {
      const int32 s = SourceOf(j);
      if (s >= 0 && size_t(s) < w.boxes->size() && w.font->GetGlyph(s) == src)
        (*w.boxes)[size_t(s)] = box;
    }
    const bool numbered = w.visual && src->HasData(GLYPH::kDataTTProgram);
    if (src->count > 0 && !numbered && clockwise == 0) return false;
  } else if (flags & TTE_SKIP_OPEN) {
    open = src->HasOpenContour();
  }
  if ((flags & TTE_SKIP_OPEN) && open) return false;
  WriteGlyph(sink, *src, nullptr, stored ? src->ttData.get() : nullptr,
             name.empty() ? src->GetName() : name.c_str(), w.font, out, false, !stored);
  DeviceWidths(w, src, stored ? src : nullptr, j);
  if (w.hinting && w.keep)
    w.status[size_t(j)] = 1;
  else
    out->instructions.clear();
  return true;
}

void TT_EXPORT::SecondPass(WORK& w) {
  if (error != TTEXPORT_OK) return;
  glyfTABLE* glyf = w.ttf.Glyf();
  glyf->ComputeGlyphBounds();
  for (int32 j = 0; j < glyf->GlyphCount(); ++j) {
    TTGLYPH* g = glyf->Glyph(j);
    if (!g) continue;
    g->leftSideBearing = g->xMin;
    if (j < outputCount) CompositeWidths(w, j);
    if ((flags & TTE_BITMAPS) && !w.preview && j < outputCount) WriteBitmaps(w, j);
  }
  // Nothing after this pass moves a point or a component: writing the
  // table keeps the bounds just computed.
  glyf->boundsCurrent = true;
}
