// TrueType generation, the device-dependent steps: the hinting decisions,
// the font programs ('fpgm', 'prep', 'cvt ') and the program limits of
// 'maxp' kept from an imported font, the device widths of 'hdmx' with the
// linear thresholds of 'LTSH', and the vertical extremes of 'VDMX'.
//
// Visual hinting programs and autohinted glyphs go through the hinting
// interpreter and the program generator: the generator writes the font
// programs, and compiles each glyph's commands into its instructions; the
// interpreter runs the commands at the device sizes for the hinted widths.
#include <algorithm>
#include <cstring>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_cvt.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_fpgm.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_prep.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/autohint.h"

uint8 TTLinearWidth(int32 advance, int32 ppem, int32 unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  const int64 U = unitsPerEm;
  const int64 w = ((U / 2 + int64(advance) * ppem * 64) / U + 32) / 64;
  return uint8(std::clamp<int64>(w, 0, 255));
}

namespace {

// A table of the kind, made when the font has none.
template <typename T>
T* TableOf(TTF& ttf, int32 kind) {
  if (auto* t = dynamic_cast<T*>(ttf.GetTable(kind))) return t;
  auto t = std::make_unique<T>(&ttf);
  t->ResetState();
  ttf.AddTableOfKind(kind, std::move(t));
  return dynamic_cast<T*>(ttf.GetTable(kind));
}

uint16 Limit(int32 v) { return uint16(std::clamp<int32>(v, 0, 65535)); }

}  // namespace

// ---------------------------------------------------------------------------
// Hinting decisions

void TT_EXPORT::SettleHinting(WORK& w) {
  FONT* font = w.font;
  w.hinting = (flags & (TTE_HINT | TTE_PREVIEW)) != 0;
  w.keep = false;
  if (w.hinting && (flags & TTE_KEEP)) {
    const int32 n = std::min(outputCount, kTTExportGlyphLimit);
    for (int32 j = 0; j < n && !w.keep; ++j) {
      if (w.preview && j == 0) continue;  // the builder's own .notdef
      const GLYPH* g = font->GetGlyph(SourceOf(j));
      const TTGLYPHDATA* d = g ? g->CurrentTTData() : nullptr;
      w.keep = d && !d->Instructions().empty();
    }
  }
  w.visual = false;
  w.autohint = false;
  if (w.hinting && (flags & (TTE_VISUAL | TTE_PREVIEW | TTE_AUTOHINT))) {
    const int32 n = std::min(outputCount, kTTExportGlyphLimit);
    const bool askVisual = (flags & (TTE_VISUAL | TTE_PREVIEW)) != 0;
    for (int32 j = 0; j < n; ++j) {
      if (w.preview && j == 0) continue;
      const GLYPH* g = font->GetGlyph(SourceOf(j));
      if (!g) continue;
      const bool program = g->HasData(GLYPH::kDataTTProgram) != 0;
      if (askVisual && program) w.visual = true;
      // Whether the glyph brought instructions counts only when they are
      // kept: the look (the outline's key, the record decoded) is made only
      // then.
      auto instructed = [g]() {
        const TTGLYPHDATA* d = g->CurrentTTData();
        return d && !d->Instructions().empty();
      };
      if ((flags & TTE_AUTOHINT) && g->count > 1 && !(w.keep && instructed()) &&
          !(askVisual && program))
        w.autohint = true;
    }
  }
  // The kept instructions were made for the em size of the font they came
  // from; without them the outlines keep the font's own units per em.
  const uint16 stored = font->ttinfo.head_units_per_em;
  headTABLE* head = w.ttf.GetHead();
  head->unitsPerEm = uint16(w.keep && stored >= 16 && stored <= 16384 ? stored : w.fontUpm);
  w.status.assign(size_t(std::max(outputCount, 0)), 0);
}

// ---------------------------------------------------------------------------
// Font programs and 'maxp' limits

void TT_EXPORT::WriteFontPrograms(WORK& w) {
  const TTINFO& tt = w.font->ttinfo;
  if (w.hinting && (w.visual || w.autohint)) {
    GenerateFontPrograms(w);
    return;
  }
  if (!w.keep) return;
  if (!tt.fpgm.empty()) {
    auto* fpgm = TableOf<fpgmTABLE>(w.ttf, TTK_fpgm);
    fpgm->data = tt.fpgm;
    fpgm->dataLength = int32(tt.fpgm.size());
    fpgm->state = kTTChanged;
  }
  if (!tt.prep.empty()) {
    auto* prep = TableOf<prepTABLE>(w.ttf, TTK_prep);
    prep->data = tt.prep;
    prep->dataLength = int32(tt.prep.size());
    prep->state = kTTChanged;
  }
  // Two bytes per value; an odd last byte is no value.
  const size_t values = tt.cvt.size() / 2;
  if (values > 0) {
    std::vector<int16> cvt(values);
    std::memcpy(cvt.data(), tt.cvt.data(), values * 2);
    TableOf<cvtTABLE>(w.ttf, TTK_cvt)->SetValues(cvt.data(), int32(values));
  }
  if (auto* maxp = dynamic_cast<maxpTABLE*>(w.ttf.GetTable(TTK_maxp))) {
    maxp->state = kTTChanged;
    maxp->maxZones = Limit(tt.max_zones);
    maxp->maxTwilightPoints = Limit(tt.max_twilight_points);
    maxp->maxStorage = Limit(tt.max_storage);
    maxp->maxFunctionDefs = Limit(tt.max_function_defs);
    maxp->maxInstructionDefs = Limit(tt.max_instruction_defs);
    maxp->maxStackElements = Limit(tt.max_stack_elements);
  }
}


// The generated font programs: the interpreter holds the font's stems and
// zones in the generated font's units, the generator writes cvt, fpgm and
// prep from them (after the font's own programs in keep mode).
void TT_EXPORT::GenerateFontPrograms(WORK& w) {
  FONT* font = w.font;
  const TTINFO& tt = font->ttinfo;
  w.interpreter = std::make_unique<TTH_INTERPRETER>();
  w.generator = std::make_unique<TT_PROGRAM_GENERATOR>();
  TTH_INTERPRETER& in = *w.interpreter;
  TT_PROGRAM_GENERATOR& gen = *w.generator;
  in.SetFont(font);
  auto scaled = [&](int v) { return RoundInt(v * scale); };
  for (int& v : in.hstemWidths) v = scaled(v);
  for (int& v : in.vstemWidths) v = scaled(v);
  for (std::vector<SHINT>* zones : {&in.fontBottomZones, &in.fontTopZones})
    for (SHINT& z : *zones) {
      z.position = int16(std::clamp(scaled(z.position), -32768, 32767));
      z.width = int16(std::clamp(scaled(z.width), -32768, 32767));
    }
  gen.Reset();
  gen.deltaBase = tt.head_lowest_rec_ppem;
  const bool keepPrograms = w.keep && (!tt.prep.empty() || !tt.fpgm.empty() || !tt.cvt.empty());
  const uint16 upm = w.ttf.GetHead()->unitsPerEm;
  const int32 threshold = tt.zoneppm ? upm / tt.zoneppm : 0;
  gen.Begin(keepPrograms, tt.prep.data(), int32(tt.prep.size()), tt.fpgm.data(),
            int32(tt.fpgm.size()), tt.cvt.data(), int32(tt.cvt.size()),
            keepPrograms ? tt.max_function_defs : 0, tt.hintingSizeLimit, threshold, tt.codeppm,
            tt.dropoutppm);
  gen.SetInterpreter(&in);
  gen.BuildFontPrograms();
  if (!gen.Fpgm().empty()) {
    auto* fpgm = TableOf<fpgmTABLE>(w.ttf, TTK_fpgm);
    fpgm->data = gen.Fpgm();
    fpgm->dataLength = int32(fpgm->data.size());
    fpgm->state = kTTChanged;
  }
  if (!gen.Prep().empty()) {
    auto* prep = TableOf<prepTABLE>(w.ttf, TTK_prep);
    prep->data = gen.Prep();
    prep->dataLength = int32(prep->data.size());
    prep->state = kTTChanged;
  }
  if (!gen.Cvt().empty())
    TableOf<cvtTABLE>(w.ttf, TTK_cvt)->SetValues(gen.Cvt().data(), int32(gen.Cvt().size()));
  if (auto* maxp = dynamic_cast<maxpTABLE*>(w.ttf.GetTable(TTK_maxp))) {
    maxp->state = kTTChanged;
    const bool k = w.keep;
    maxp->maxZones = Limit(std::max<int32>(gen.maxZones, k ? tt.max_zones : 0));
    maxp->maxTwilightPoints = Limit(k ? tt.max_twilight_points : 0);
    maxp->maxStorage = Limit(std::max<int32>(gen.maxStorage, k ? tt.max_storage : 0));
    maxp->maxFunctionDefs = gen.functionCount;
    maxp->maxInstructionDefs = Limit(k ? tt.max_instruction_defs : 0);
    maxp->maxStackElements =
        Limit(std::max<int32>(std::max<int32>(gen.maxStackElements, 512), k ? tt.max_stack_elements : 0));
  }
  // Programs longer than TrueType can count fail the generation.
  if (gen.overflow) {
    error = TTEXPORT_WRITE_FAILED;
    writeError = TTERR_DATA;
  }
  in.SetFont(font);
  // The PostScript autohinter's zones: master 0's, 30 at most.
  for (int i = 0; i < 30; ++i) {
    w.zones[2 * i] = 0;
    w.zones[2 * i + 1] = 21;
  }
  font->GetAlignmentZones(w.zones, &w.zoneCount, 0);
}

// ---------------------------------------------------------------------------
// Device sizes and widths

void TT_EXPORT::PrepareDeviceTables(WORK& w) {
  const TTINFO& tt = w.font->ttinfo;
  if (flags & TTE_DEVICE_PROGRAM) {
    deviceSizeCount = 0;
    deviceSizes = nullptr;
  } else if (w.keep && !tt.hdmx.empty()) {
    deviceSizeCount = uint8(tt.hdmx.size());
    deviceSizes = tt.hdmx.data();
  } else {
    deviceSizeCount = uint8(tt.deviceSizes.size());
    deviceSizes = tt.deviceSizes.empty() ? nullptr : tt.deviceSizes.data();
  }
  w.hdmx = TableOf<hdmxTABLE>(w.ttf, TTK_hdmx);
  TableOf<ltshTABLE>(w.ttf, TTK_LTSH);
  w.hdmx->state = kTTChanged;
  w.hdmx->records.clear();
  const size_t glyphs = size_t(std::max(outputCount, 0)) + (w.preview ? 1 : 0);
  for (int32 r = 0; r < deviceSizeCount; ++r) {
    TTDeviceRecord rec;
    rec.pixelSize = deviceSizes[r];
    rec.widths.assign((glyphs + 3) & ~size_t(3), 0);
    w.hdmx->records.push_back(std::move(rec));
  }
  w.hdmx->numRecords = int16(w.hdmx->records.size());
  w.deviceWidths = deviceSizeCount > 0 &&
                   (w.keep || (w.hinting && (w.visual || w.autohint) && w.interpreter &&
                               w.generator));
}

void TT_EXPORT::DeviceWidths(WORK& w, const GLYPH* source, const GLYPH* copy, int32 j) const {
  if (!w.deviceWidths || !w.hdmx || w.hdmx->records.empty() || !source) return;
  const TTINFO& tt = w.font->ttinfo;
  // The widths the glyph brought, one per stored 'hdmx' record; those of a
  // glyph with instructions are only good for the sizes they were made for.
  const uint8* stored = nullptr;
  int32 storedCount = 0;
  // Widths read for another advance than the glyph's now are none of its
  // own.
  if (w.keep && copy && copy->ttData && !copy->ttData->extra.empty() &&
      (copy->ttData->metricsFor != TTGLYPHDATA::kMetricsBound || copy->TTMetricsCurrent())) {
    const TTGLYPHDATA& d = *copy->ttData;
    const bool instructed = !d.Instructions().empty();
    if (!instructed || d.ExtraLength() == uint8(tt.hdmx.size())) {
      stored = d.extra.data();
      storedCount = d.ExtraLength();
    }
  }
  const int32 U = w.ttf.GetHead()->unitsPerEm;
  const int32 A = RoundInt(source->Metrics(0).x * scale);
  for (int32 r = int32(w.hdmx->records.size()) - 1; r >= 0; --r) {
    TTDeviceRecord& rec = w.hdmx->records[size_t(r)];
    if (size_t(j) >= rec.widths.size()) continue;
    rec.widths[size_t(j)] = r < storedCount ? stored[r] : TTLinearWidth(A, rec.pixelSize, U);
  }
}

// Instructions of one glyph from its visual hinting program or from the
// autohinter, and its hinted widths at the device sizes.
bool TT_EXPORT::InstructGlyph(WORK& w, TTH_INTERPRETER& in, TT_PROGRAM_GENERATOR& gen,
                              std::optional<int32> advance, GLYPH* copy, int32 j, TTGLYPH* out,
                              int clockwise) const {
  if (!w.hinting || !(w.visual || w.autohint) || !copy || !out) return true;
  FONT* font = w.font;
  const bool program = copy->HasData(GLYPH::kDataTTProgram) != 0;
  const bool instructed = out->InstructionLength() > 0;
  bool marked = false;
  // A glyph converted for the units of kept instructions (another em size
  // than the font's) is hinted in those units; one written from its stored
  // record keeps the font's.
  const int32 U = w.ttf.GetHead()->unitsPerEm;
  const bool headUnits = scale != 1.0 && !copy->ttData;
  if (w.autohint && (!program || !w.visual)) {
    if (out->kind == kTTGlyphSimple && !instructed && copy->count > 1) {
      marked = true;
      // The TrueType autohinter works from PostScript hints: a glyph
      // without any gets them first.
      if (!copy->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) {
        if (copy->hints) {
          copy->hints->hHints->Clear();
          copy->hints->vHints->Clear();
          copy->hints->ClearReplacement();
        }
        int16 zones[60];
        std::memcpy(zones, w.zones, sizeof zones);
        if (headUnits)
          for (int16& v : zones) v = int16(std::clamp(RoundInt(v * scale), -32768, 32767));
        AutohintForTrueType(copy, 0, reinterpret_cast<const SHINT*>(zones), w.zoneCount,
                            headUnits ? U : w.fontUpm, clockwise);
      }
    }
  }
  if (!(marked || w.visual) || out->kind == kTTGlyphEmpty || out->PointCount() == 0 || instructed)
    return true;
  if (headUnits) {
    in.unitsScale = scale;
    in.SetFont(font);
  }
  // Nothing below reads the points scaled to a size: the autohinter works
  // in font units from the font's zones and stems (as SetFont left them),
  // the ordering and the compiler only count the points, and the advances
  // and the three-stem checks scale what they run. The points stay as
  // loaded.
  in.SetGlyph(copy, font->glyphs.get());
  if (marked) {
    in.AutoHint(copy, w.settings.TTHHintingOptions);
    in.ExpandDeltas();
    in.SortCommands();
  } else {
    in.LoadFromGlyph(copy);
  }
  // The commands number the outline's points, then the two phantom points.
  const int32 limit = out->PointCount() + 2;
  out->linearThreshold = 1;
  if (w.hdmx && advance && !w.hdmx->records.empty()) {
    // The hinted advances at the sizes, from the last record to the first;
    // the lists' room is kept from glyph to glyph.
    thread_local std::vector<int32> sizes;
    thread_local std::vector<int64> hinted;
    sizes.clear();
    for (int32 r = int32(w.hdmx->records.size()) - 1; r >= 0; --r)
      sizes.push_back(w.hdmx->records[size_t(r)].pixelSize);
    hinted.assign(sizes.size(), 0);
    const bool moves = in.UsesPhantomPoints() &&
                       in.HintedAdvances(sizes.data(), int(sizes.size()), hinted.data());
    const int32 A = *advance;
    for (int32 r = int32(w.hdmx->records.size()) - 1, i = 0; r >= 0; --r, ++i) {
      TTDeviceRecord& rec = w.hdmx->records[size_t(r)];
      if (size_t(j) >= rec.widths.size()) continue;
      const uint8 linear = TTLinearWidth(A, rec.pixelSize, U);
      uint8 width = linear;
      if (moves) width = uint8(std::clamp<int64>(hinted[size_t(i)], 0, 255));
      rec.widths[size_t(j)] = width;
      if (width != linear && out->linearThreshold == 1)
        out->linearThreshold = uint8(std::min<int32>(rec.pixelSize + 1, 255));
    }
  }
  gen.CompileGlyph(limit);
  bool fits = true;
  if (gen.HasGlyphProgram()) {
    out->instructions = gen.Glyph();
    fits = gen.Glyph().size() <= TT_INSTRUCTION_STREAM::kMaxLength;
  }
  w.status[size_t(j)] = gen.HasGlyphProgram() && in.HasVerticalCommands() ? 3 : 2;
  in.Clear();
  if (headUnits) {  // back to the font's units
    in.unitsScale = 1.0;
    in.SetFont(font);
  }
  return fits;
}

void TT_EXPORT::CompositeWidths(WORK& w, int32 j) {
  if (!(flags & TTE_COPY_HDMX) || !w.hdmx || w.hdmx->records.empty()) return;
  TTGLYPH* out = w.ttf.Glyf()->Glyph(j);
  const GLYPH* source = w.font->GetGlyph(SourceOf(j));
  if (!out || out->kind != kTTGlyphComposite || !source || !source->components ||
      source->components->count == 0)
    return;
  const int32 base = source->components->items[0].glyph;
  const GLYPH* b = w.font->GetGlyph(base);
  const int32 k = OutputOf(base);
  if (!b || k < 0 || b->Metrics(0).x != source->Metrics(0).x) return;
  for (TTDeviceRecord& rec : w.hdmx->records)
    if (size_t(j) < rec.widths.size() && size_t(k) < rec.widths.size())
      rec.widths[size_t(j)] = rec.widths[size_t(k)];
}

void TT_EXPORT::FinishDeviceTables(WORK& w) {
  headTABLE* head = w.ttf.GetHead();
  if (w.hdmx) {
    const size_t n = size_t(w.ttf.Glyf()->GlyphCount());
    for (TTDeviceRecord& rec : w.hdmx->records) {
      rec.widths.resize(n, 0);
      uint8 m = 0;
      for (uint8 v : rec.widths) m = std::max(m, v);
      rec.maxWidth = m;
    }
  }
  // Both tables, or neither: only where some width scales non-linearly.
  if (deviceSizeCount == 0 || !(head->flags & kHeadInstructionsAlterAdvance)) {
    // The device-metrics program learns from flag 4 that the font has sizes.
    if ((flags & TTE_DEVICE_PROGRAM) && !w.preview && !w.font->ttinfo.deviceSizes.empty())
      head->flags |= kHeadInstructionsAlterAdvance;
    w.ttf.RemoveTableOfKind(TTK_hdmx);
    w.ttf.RemoveTableOfKind(TTK_LTSH);
    w.hdmx = nullptr;
  }
}

// ---------------------------------------------------------------------------
// 'VDMX'

void TT_EXPORT::WriteVDMX(WORK& w) {
  const FONT* font = w.font;
  const TTINFO& tt = font->ttinfo;
  if (!(tt.head_flags & kHeadCreateVDMX) || (flags & TTE_DEVICE_PROGRAM)) return;
  OS2TABLE* os2 = w.ttf.GetOS2();
  glyfTABLE* glyf = w.ttf.Glyf();
  if (!os2 || !glyf) return;
  const int64 U = std::max<int64>(w.ttf.GetHead()->unitsPerEm, 1);
  const int64 ascent = os2->usWinAscent, descent = os2->usWinDescent;

  std::vector<TTVdmxEntry> records;
  for (int32 p = 8; p <= 255; ++p) {
    TTVdmxEntry e;
    e.yPelHeight = uint16(p);
    e.yMax = int16(std::min<int64>((p * ascent + U - 1) / U, 32767));
    e.yMin = int16(-std::min<int64>((p * descent + U - 1) / U, 32767));
    records.push_back(e);
  }
  bool fresh = w.preview;
  // Windows metrics other than the stored ones make the stored records
  // stale.
  if (RoundInt(tt.os2_us_win_ascent * scale) != ascent ||
      RoundInt(tt.os2_us_win_descent * scale) != descent)
    fresh = true;
  const bool haveStored = !tt.vdmx.empty();
  if (w.keep && haveStored) {
    for (const TTINFO_VDMXRECORD& s : tt.vdmx) {
      if (s.y_pel_height < 8 || s.y_pel_height > 255) continue;
      TTVdmxEntry& e = records[size_t(s.y_pel_height - 8)];
      e.yMax = std::max(e.yMax, s.y_max);
      e.yMin = std::min(e.yMin, s.y_min);
    }
  }
  // Zone deltas of the generated prep move zones at single sizes: a zone
  // moved past a record's extreme widens it.
  if (w.generator && w.interpreter) {
    const TTH_INTERPRETER& in = *w.interpreter;
    const int32 nb = int32(in.fontBottomZones.size());
    const EXARRAY<TTINFO_ZONEDELTA>& deltas = tt.zoneDeltas;
    for (int32 i = 0; i < deltas.count; ++i) {
      const TTINFO_ZONEDELTA& d = deltas.items[i];
      if (d.ppem < 8 || d.ppem > 255 || d.zone < 0) continue;
      const bool bottom = d.zone < nb;
      const size_t k = size_t(bottom ? d.zone : d.zone - nb);
      const std::vector<SHINT>& zones = bottom ? in.fontBottomZones : in.fontTopZones;
      if (k >= zones.size()) continue;
      const int64 P = RoundInt(zones[k].position * scale);
      if (bottom ? P < -descent : P > ascent) continue;
      const int64 magnitude = ((std::llabs(P) * 64 * d.ppem / U) + 32) / 64;
      const int64 pixel = P < 0 ? -magnitude : magnitude;
      // The shift in eighths, to whole pixels with halves away from zero.
      const int64 moved = pixel + (d.shift < 0 ? -((-d.shift + 4) / 8) : (d.shift + 4) / 8);
      TTVdmxEntry& e = records[size_t(d.ppem - 8)];
      if (bottom && moved < e.yMin) {
        e.yMin = int16(std::max<int64>(moved, -32768));
        fresh = true;
      } else if (!bottom && moved > e.yMax) {
        e.yMax = int16(std::min<int64>(moved, 32767));
        fresh = true;
      }
    }
  }
  // A character glyph, or a component of one, that reaches the Windows
  // limits unhinted makes the VDMX new; kept instructions are trusted; a
  // glyph compiled from a program with vertical commands near the limits is
  // run at every size and widens the records it passes.
  {
    cmapTABLE* cmap = dynamic_cast<cmapTABLE*>(w.ttf.GetTable(TTK_cmap));
    TTcmapSubtable* win = cmap ? FindSubtable(cmap, 3, w.winEncoding) : nullptr;
    const uint16* ansi = BuiltinEncodingTable(0) + 1;
    auto part = [&](int32 og, int32 offset, int partIndex) {
      if (og < 0 || size_t(og) >= w.status.size()) return;
      const uint8 st = w.status[size_t(og)];
      const TTGLYPH* g = glyf->Glyph(og);
      if (!g || g->kind == kTTGlyphEmpty) return;
      if (st == 0 || st == 2) {
        if (g->yMax + offset >= ascent || g->yMin + offset <= -descent) fresh = true;
        return;
      }
      if (st != 3 || !w.interpreter) return;
      if (!(ascent - g->yMax - offset < U / 8 || g->yMin + offset + descent < U / 8)) return;
      GLYPH* src = font->GetGlyph(SourceOf(og));
      if (!src || !src->HasData(GLYPH::kDataTTProgram)) return;
      TTH_INTERPRETER& in = *w.interpreter;
      in.SetGlyph(src, font->glyphs.get());
      in.LoadFromGlyph(src);
      for (int32 p = 8; p <= 255; ++p) {
        in.Execute(p, false);
        if (in.points.size() <= 2) break;
        IRECT box;
        in.GetPointsBox(&box);
        const int64 shift = int64(offset) * p * 64 / U;
        const int64 up = partIndex >= 2 ? std::max<int64>(shift, 64) : shift;
        const int64 lo = tth::RoundByKind(tth::Clamp32(box.ymin + shift), tth::kRoundGrid) / 64;
        const int64 hi = tth::RoundByKind(tth::Clamp32(box.ymax + up), tth::kRoundGrid) / 64;
        TTVdmxEntry& e = records[size_t(p - 8)];
        if (lo < e.yMin) {
          e.yMin = int16(std::max<int64>(lo, -32768));
          fresh = true;
        }
        if (hi > e.yMax) {
          e.yMax = int16(std::min<int64>(hi, 32767));
          fresh = true;
        }
      }
      in.Clear();
    };
    for (int32 c = 32; c < 256 && win; ++c) {
      uint32 u;
      if (w.symbol)
        u = 0xF000 + uint32(c);
      else if (c == 0x80 || c == 0x81 || c == 0x8D || c == 0x8E || c == 0x8F || c == 0x90 ||
               c == 0x9D || c == 0x9E)
        u = uint32(c);
      else
        u = ansi[c];
      if (u == 0xFFFF) continue;
      const int32 og = win->GlyphOf(u);
      if (og <= 0) continue;
      part(og, 0, 0);
      const GLYPH* src = font->GetGlyph(SourceOf(og));
      if (src && src->components)
        for (int32 k = 0; k < src->components->count; ++k) {
          const SEACDATA& sd = src->components->items[k];
          part(OutputOf(sd.glyph), RoundInt(sd.shift[0].y * scale), int(k) + 1);
        }
    }
  }

  if (!haveStored || fresh) {
    notes |= TTE_NOTE_VDMX_NEW;
  } else {
    notes |= TTE_NOTE_VDMX_STORED;
    records.clear();
    for (const TTINFO_VDMXRECORD& s : tt.vdmx) records.push_back({s.y_pel_height, s.y_max, s.y_min});
  }
  auto* vdmx = TableOf<vdmxTABLE>(w.ttf, TTK_VDMX);
  vdmx->state = kTTChanged;
  vdmx->version = 1;
  TTVdmxRatio ratio;
  ratio.bCharSet = 1;
  ratio.xRatio = ratio.yStartRatio = ratio.yEndRatio = 1;
  ratio.group = 0;
  vdmx->ratios.assign(1, ratio);
  vdmx->numRatios = 1;
  TTVdmxGroup group;
  group.recs = uint16(records.size());
  uint16 lo = 255, hi = 0;
  for (const TTVdmxEntry& e : records) {
    lo = std::min(lo, e.yPelHeight);
    hi = std::max(hi, e.yPelHeight);
  }
  group.startsz = uint8(std::min<uint16>(lo, 255));
  group.endsz = uint8(std::min<uint16>(hi, 255));
  group.entries = std::move(records);
  vdmx->groups.assign(1, std::move(group));
  vdmx->numRecs = 1;
}
