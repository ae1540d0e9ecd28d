// TT_IMPORT::Build: the whole import of one TrueType font into a FONT, and
// the steps that need the whole font: kerning, device widths, empty-glyph
// removal.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttimport.h"
#include "model/contour_heap.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/autohint.h"
#include "outline/transform.h"

namespace {

// A table that was read without error, else null.
TTF_TABLE* Usable(TTF* ttf, int32 kind) {
  TTF_TABLE* t = ttf ? ttf->GetTable(kind) : nullptr;
  return t && t->loaded && !t->error ? t : nullptr;
}

constexpr int32 kQuickCheckLimit = 1000;
// Glyph records are made this many at a time (and helper threads take the
// glyphs of one batch at a time).
constexpr int32 kRecordBatch = 256;

}  // namespace

TTF_TABLE* TTImportTable(TTF* ttf, int32 kind) {
  TTF_TABLE* t = Usable(ttf, kind);
  // A Mac font keeps its bitmaps in 'bdat' and 'bloc', laid out as 'EBDT'
  // and 'EBLC'.
  if (!t && kind == TTK_EBDT) t = Usable(ttf, TTK_bdat);
  if (!t && kind == TTK_EBLC) t = Usable(ttf, TTK_bloc);
  return t;
}

int TT_IMPORT::Build(std::unique_ptr<FONT>& font, TTImportProgress progress, uint32 flags) {
  if (font) return BuildInto(font.get(), progress, flags);
  if (error) return kTTImportFailed;
  auto made = std::make_unique<FONT>(true);
  const int result = BuildInto(made.get(), progress, flags);
  // A font that failed or was cut short is never handed out.
  if (result == kTTImportOK) font = std::move(made);
  return result;
}

int TT_IMPORT::BuildInto(FONT* font, TTImportProgress progress, uint32 flags) {
  if (error || !font) return kTTImportFailed;

  if (!ttf) {
    ttf = std::make_unique<TTF>(TTF::kReadGlyphHeadersOnly);
    ttf->dirOffset = fontOffset;
    if (flags & kTTIQuickCheck) {
      ttf->ReadInfoTables(file);
      auto* maxp = dynamic_cast<maxpTABLE*>(Usable(ttf.get(), TTK_maxp));
      const int32 n = maxp ? maxp->numGlyphs : ttf->Glyf() ? ttf->Glyf()->GlyphCount() : 0;
      if (n > kQuickCheckLimit) return kTTImportTooMany;
    }
  }
  ttf->dirOffset = fontOffset;
  ttf->ReadFrom(file);
  if (ttf->state != kTTRead) {
    // Without a directory the table objects are only the empty defaults.
    Report("the font's table directory cannot be read");
    return kTTImportFailed;
  }

  for (int32 i = 0; i < ttf->ChildCount(); ++i)
    if (TTF_TABLE* t = ttf->TableAt(i))
      for (const std::string& line : t->problems) Report(line);

  // Damaged embedded bitmaps cost the bitmaps, not the font.
  bool droppedBitmaps = false;
  for (int32 kind : {TTK_EBDT, TTK_EBLC, TTK_EBSC}) {
    TTF_TABLE* t = ttf->GetTable(kind);
    if (t && (t->error || !t->loaded)) droppedBitmaps = true;
  }
  if (droppedBitmaps) {
    for (int32 kind : {TTK_EBDT, TTK_EBLC, TTK_EBSC}) ttf->RemoveTableOfKind(kind);
    Report("the embedded bitmap tables are damaged; the font is opened without them");
  }

  auto* head = dynamic_cast<headTABLE*>(Usable(ttf.get(), TTK_head));
  if (!head) {
    Report("the font has no readable 'head' table");
    return kTTImportFailed;
  }
  if (head->unitsPerEm == 0) {
    Report("the font's units per em are 0");
    return kTTImportFailed;
  }
  glyfTABLE* glyf = ttf->Glyf();
  if (glyf && (glyf->error || !glyf->loaded)) {
    Report(std::string("the font's glyph outlines ('glyf' table) cannot be read") +
           (glyf->error ? std::string(" (") + TTErrorText(glyf->error) + ")" : std::string()));
    return kTTImportFailed;
  }
  if (!glyf) Report("the font has no 'glyf' table; it has no glyph outlines");

  ImportFontInfo(font, flags);

  const int32 count = glyf ? glyf->GlyphCount() : 0;
  pointBudget = kPointBudgetBase + kPointBudgetPerByte * int64(glyf ? glyf->dirLength : 0);
  if (progress) {
    int32 range[2] = {0, count};
    progress(2, intptr_t(range));
  }
  if (!font->glyphs) font->glyphs = std::make_unique<GLYPHLIST>(1);
  font->glyphs->Reserve(count);
  const int32 named = PostNameCount(count);
  // Beyond six threads the helpers mostly wait on each other for fresh
  // memory from the system.
  int32 threadCount =
      threads > 0 ? threads : int32(std::min(std::thread::hardware_concurrency(), 6u));
  // Helpers decode from the table's bytes in memory, never from the file,
  // and autohinting stays with the glyph loop of the calling thread.
  if (!glyf || glyf->fileBytes.empty() || (flags & kTTIAutohint) || count < 2 * kRecordBatch)
    threadCount = 1;
  if ((flags & kTTIKeepTrueType) && glyf) {
    recordSource = MakeRecordSource(glyf);
    recordBytes = recordSource ? glyf->fileBytes.data() : nullptr;
  }
  bool cancelled = false;
  if (threadCount > 1) {
    cancelled = !ConvertGlyphsInParallel(font, glyf, count, named, progress, flags, threadCount);
  } else {
    // The glyph records are made a batch at a time before the parts of the
    // batch's glyphs, so that they lie one after another in memory: the
    // steps that then walk every glyph (names, classes, code points, the
    // checks after reading) read them in order instead of touching a page
    // of their own for each glyph. A batch is small enough to be still at
    // hand when its glyphs are converted.
    std::vector<std::unique_ptr<GLYPH>> records(kRecordBatch);
    for (int32 i = 0; i < count && !cancelled; ++i) {
      if (i % kRecordBatch == 0)
        for (int32 k = 0; k < kRecordBatch && i + k < count; ++k)
          records[size_t(k)] = std::make_unique<GLYPH>(1);
      TTGLYPH* source = glyf->Glyph(i);
      std::unique_ptr<GLYPH> glyph =
          source ? Convert(work, source, flags, std::move(records[size_t(i % kRecordBatch)]))
                 : nullptr;
      FinishGlyph(font, source, i, named, flags, std::move(glyph));
      if (progress && i % 5 == 0 && progress(1, intptr_t(i))) cancelled = true;
    }
  }
  font->ClearNameIndex();
  // Every glyph is converted: the table's bytes are let go. A glyph asked
  // for again (the 'GDEF' step's attachment points) is read from the file.
  // The records made keep them for their lists.
  if (glyf) glyf->fileBytes.clear();
  recordSource.reset();
  recordBytes = nullptr;
  if (cancelled) {
    // A font cut short must never stand in for the file.
    error = TTERR_NOSTREAM;
    Report("the import was cancelled");
    return kTTImportCancelled;
  }

  // Master 0's dimensions, measured from the glyphs.
  font->AutoDimensions(0, 12);

  if (flags & kTTIReadBitmaps) ImportEmbeddedBitmaps(font);
  ImportCharacterMap(font, flags);

  // Glyphs still unnamed take the default name.
  font->ClearNameIndex();
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || (g->GetName() && g->GetName()[0])) continue;
    g->SetGlyphName(nullptr);
    font->ClearNameIndex();
    g->SetGlyphName(font->MakeDefaultGlyphName(i, false).c_str());
  }
  font->ClearNameIndex();

  ImportKerning(font);
  if (flags & kTTIKeepTrueType) ImportDeviceWidths(font, flags);
  if (flags & kTTIAutohint) {
    // Zones and TrueType stems from the glyphs and the hints just made.
    font->AutoZones(0);
    font->BuildTTStems(0, 4, 4);
  }

  if (flags & kTTIDropEmpty) DropEmptyGlyphs(font);
  // Each record read describes its glyph as it now stands; an edit from
  // then on leaves it behind.
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (g && g->ttData && g->ttData->outlineKey == 0) g->BindTTData();
  }

  if (MASTER_INFO* m = font->masterSet.GetMaster(0))
    m->force_bold = (font->info.font_style & 0x20) ? 1 : 0;
  ImportCodePage(font);
  return kTTImportOK;
}

bool TT_IMPORT::PostGlyphName(const TTGLYPH* source, int32 i, int32 named, std::string& name) {
  name.clear();
  if (!source->postName || i >= named) return false;
  // A later glyph under the standard .notdef is left unnamed here (it
  // takes a name from its character or the default one below); a name the
  // font gives as its own, "null" too, is kept.
  const TTPostName& pn = *source->postName;
  if (!(i > 0 && pn.index == 0)) name = TTImportCleanName(pn.GetName());
  return true;
}

void TT_IMPORT::FinishGlyph(FONT* font, TTGLYPH* source, int32 i, int32 named, uint32 flags,
                            std::unique_ptr<GLYPH> glyph, bool nameSet) {
  if (glyph) {
    if (!nameSet) {
      std::string name;
      if (!PostGlyphName(source, i, named, name)) {
        font->ClearNameIndex();
        name = font->MakeDefaultGlyphName(font->GlyphCount(), false);
      }
      glyph->SetGlyphName(name.empty() ? nullptr : name.c_str());
    }
    // The flags first: the outline of a glyph another thread converted is
    // not looked at when nothing is done to it.
    if ((flags & (kTTIConvertCurves | kTTIAutohint)) && glyph->count > 0) {
      if (flags & kTTIAutohint) {
        if (glyph->count > 10) glyph->BuildNodeIndex();
        Autohint(glyph.get(), 0, nullptr, 0, nullptr, int(font->info.upm));
        glyph->CheckHintsValid();
        glyph->DropNodeIndex();
      }
      // Only curves give joints their smooth and fixed flags: an outline
      // of lines and off-curve points, as written above, has none to set.
      if (flags & (kTTIConvertCurves | kTTIAutohint)) UpdateNodeFlags(glyph.get(), nullptr);
    }
  } else {
    Report("glyph " + std::to_string(i) + " is missing from the font");
  }
  font->glyphs->Adopt(std::move(glyph));
}

// The glyphs that need nothing but their own bytes (the simple and the
// empty ones) are converted a batch at a time by whichever thread takes the
// batch; the calling thread makes every glyph record first (in glyph
// order, as the loop on one thread makes them) and then goes through the
// glyphs in order: it waits for each batch (or converts it itself when no
// helper has taken it), reports the batch's lines, weighs each glyph's
// points against the font's budget, names the glyph and hands it to the
// font, and answers the progress callback as the loop on one thread does.
// A composite reads its components, and so other glyphs' records of the
// table: it is converted on the calling thread once every helper is done.
bool TT_IMPORT::ConvertGlyphsInParallel(FONT* font, glyfTABLE* glyf, int32 count, int32 named,
                                        TTImportProgress progress, uint32 flags,
                                        int32 threadCount) {
  // One for every glyph of the font, all alive at once: kept small (the
  // lines, which few glyphs have, held apart).
  struct CONVERTED {
    std::unique_ptr<GLYPH> glyph;  // the record, converted when `alone`
    std::unique_ptr<std::vector<std::string>> lines;  // null: the glyph reported nothing
    int32 askedPoints = -1;
    uint32 linesBeforeAsk = 0;
    bool alone = false;
    bool tookPoints = false;
    bool named = false;  // the glyph has the name 'post' gives it
  };
  // The kind of every glyph before any is converted: what a helper judges
  // composites by.
  std::vector<uint8> kinds(static_cast<size_t>(count), uint8(kTTGlyphEmpty));
  for (int32 i = 0; i < count; ++i)
    if (const TTGLYPH* g = glyf->Glyph(i)) kinds[size_t(i)] = uint8(g->kind);
  auto convertsAlone = [&](TTGLYPH* g) {
    if (g->readFile && g->readFile != glyf->readFile) return false;  // read from the file
    return g->kind != kTTGlyphComposite || KeepsComponentsAlone(g, glyf, kinds, flags);
  };
  std::vector<CONVERTED> converted(static_cast<size_t>(count));
  const int32 batches = (count + kRecordBatch - 1) / kRecordBatch;
  std::mutex lock;
  std::condition_variable changed;
  // Guarded by lock: the batches whose records are made, the batches done.
  int32 made = 0;
  std::vector<char> finished(static_cast<size_t>(batches), 0);
  std::vector<std::exception_ptr> failures(static_cast<size_t>(batches));
  std::atomic<int32> next{0};
  std::atomic<bool> stop{false};
  // Nothing after the conversion changes what the key of a simple glyph's
  // or a kept composite's record covers, but for the removal of empty
  // glyphs (which takes components with them) and the point budget (below).
  const bool bindHere = !(flags & kTTIDropEmpty);

  auto convertBatch = [&](GLYPHWORK& w, int32 b) {
    const int32 first = b * kRecordBatch, last = std::min(count, first + kRecordBatch);
    try {
      std::string name;
      for (int32 i = first; i < last && !stop.load(std::memory_order_relaxed); ++i) {
        TTGLYPH* source = glyf->Glyph(i);
        if (!source || !convertsAlone(source)) continue;
        CONVERTED& c = converted[size_t(i)];
        w.lines.clear();
        w.askedPoints = -1;
        w.linesBeforeAsk = 0;
        w.tookPoints = false;
        c.glyph = Convert(w, source, flags, std::move(c.glyph));
        // A composite kept decoded by KeepsComponentsAlone.
        if (source->kind == kTTGlyphComposite) source->ReleaseData();
        // The record is tied to the outline here, while the outline is at
        // hand, rather than in a walk of every glyph afterwards.
        if (bindHere && c.glyph && c.glyph->ttData && c.glyph->ttData->outlineKey == 0)
          c.glyph->BindTTData();
        // Named here too, while the glyph is in this thread's cache.
        if (c.glyph && PostGlyphName(source, i, named, name)) {
          c.glyph->SetGlyphName(name.empty() ? nullptr : name.c_str());
          c.named = true;
        }
        c.alone = true;
        if (!w.lines.empty())
          c.lines = std::make_unique<std::vector<std::string>>(std::move(w.lines));
        c.askedPoints = w.askedPoints;
        c.linesBeforeAsk = uint32(w.linesBeforeAsk);
        c.tookPoints = w.tookPoints;
      }
    } catch (...) {
      failures[size_t(b)] = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      finished[size_t(b)] = 1;
    }
    changed.notify_all();
  };
  auto help = [&] {
    // The outlines of every glyph, made at once: in the outline heap's own
    // blocks (model/contour_heap.h).
    contour_heap::BULK bulk;
    GLYPHWORK w;
    w.deferred = true;
    w.kinds = &kinds;
    if (recordSource) w.source = MakeRecordSource(glyf);
    for (;;) {
      const int32 b = next.fetch_add(1);
      if (b >= batches) return;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return made > b || stop.load(); });
      }
      convertBatch(w, b);
    }
  };
  std::vector<std::thread> helpers;
  auto endHelpers = [&] {
    {
      // Set while holding the lock, so that no helper about to wait misses it.
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& t : helpers) t.join();
    helpers.clear();
  };
  for (int32 t = 1; t < threadCount; ++t) {
    try {
      helpers.emplace_back(help);
    } catch (...) {
      break;  // fewer helpers: the calling thread converts what is left
    }
  }

  bool cancelled = false;
  contour_heap::BULK bulk;
  try {
    for (int32 b = 0; b < batches; ++b) {
      const int32 first = b * kRecordBatch, last = std::min(count, first + kRecordBatch);
      for (int32 i = first; i < last; ++i) converted[size_t(i)].glyph = std::make_unique<GLYPH>(1);
      {
        std::lock_guard<std::mutex> hold(lock);
        made = b + 1;
      }
      changed.notify_all();
    }
    GLYPHWORK mine;
    mine.deferred = true;
    mine.kinds = &kinds;
    auto waitFor = [&](int32 b) {
      for (;;) {
        {
          std::lock_guard<std::mutex> hold(lock);
          if (finished[size_t(b)]) break;
        }
        const int32 k = next.fetch_add(1);
        if (k < batches) {
          convertBatch(mine, k);
          continue;
        }
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return finished[size_t(b)] != 0; });
        break;
      }
      if (failures[size_t(b)]) std::rethrow_exception(failures[size_t(b)]);
    };
    int32 waited = 0;  // the batches before this one are done
    for (int32 i = 0; i < count && !cancelled; ++i) {
      for (; waited <= i / kRecordBatch; ++waited) waitFor(waited);
      TTGLYPH* source = glyf->Glyph(i);
      CONVERTED& c = converted[size_t(i)];
      std::unique_ptr<GLYPH> glyph;
      bool nameSet = false;
      if (source && !c.alone) {
        // The other glyphs' records are left alone from here on.
        for (; waited < batches; ++waited) waitFor(waited);
        if (!helpers.empty()) endHelpers();
        glyph = Convert(work, source, flags, std::move(c.glyph));
      } else if (source) {
        glyph = std::move(c.glyph);
        nameSet = c.named;
        const bool over = c.askedPoints >= 0 && c.askedPoints > pointBudget;
        const size_t lines = c.lines ? c.lines->size() : 0;
        const size_t kept = std::min<size_t>(over ? c.linesBeforeAsk : lines, lines);
        for (size_t k = 0; k < kept; ++k) Report((*c.lines)[k]);
        if (over) {
          // Past the budget: the glyph keeps no outline, as on one thread.
          Report(PointBudgetLine(i));
          glyph->CONTOUR::Clear();
          glyph->error = 0;
          if (glyph->ttData) glyph->ttData->outlineKey = 0;  // bound anew below
        } else if (c.tookPoints) {
          pointBudget -= c.askedPoints;
        }
      }
      FinishGlyph(font, source, i, named, flags, std::move(glyph), nameSet);
      if (progress && i % 5 == 0 && progress(1, intptr_t(i))) cancelled = true;
    }
  } catch (...) {
    endHelpers();
    throw;
  }
  endHelpers();
  return !cancelled;
}

int32 TT_IMPORT::PostNameCount(int32 glyphs) {
  // Every glyph object carries a name record of its own from its creation;
  // only those the 'post' table really gives count.
  auto* post = dynamic_cast<postTABLE*>(Usable(ttf.get(), TTK_post));
  if (!post) return 0;
  if (post->version == 0x00010000) return std::min(glyphs, 258);
  if (post->version != 0x00020000 && post->version != 0x00025000) return 0;
  uint8 b[2];
  if (post->dirLength < 34 || file->Seek(int32(post->dirOffset + 32), 0) < 0 ||
      file->Read(b, 2) != 2)
    return 0;
  return std::min<int32>(glyphs, GetU16BE(b));
}

void TT_IMPORT::ImportKerning(FONT* font) {
  auto* kern = dynamic_cast<kernTABLE*>(Usable(ttf.get(), TTK_kern));
  if (!kern) return;
  const int32 n = font->GlyphCount();
  // The pairs in table order as GLYPH::SetKerning would take them (a later
  // value replaces an earlier one, a zero removes the pair, a pair set again
  // after its removal goes last), worked out by key so that a table of many
  // pairs of one left glyph costs no search per pair.
  struct State {
    int64 added = 0;
    int16 value = 0;
    bool present = false;
  };
  std::unordered_map<uint32, State> pairs;
  int64 clock = 0;
  for (int32 s = 0; s < kern->SubtableCount(); ++s) {
    const TTkernSubtable* sub = kern->Subtable(s);
    if (!sub) continue;
    for (const TTKernPair& p : sub->pairs) {
      if (p.left >= n || !font->GetGlyph(p.left)) continue;
      const int16 v = int16(RoundInt(p.value * scale));
      State& st = pairs[uint32(p.left) << 16 | p.right];
      if (!st.present) {
        if (v != 0) st = {clock++, v, true};
      } else if (v != 0) {
        st.value = v;
      } else {
        st.present = false;
      }
    }
  }
  struct Pair {
    int64 added;
    uint16 left, right;
    int16 value;
  };
  std::vector<Pair> kept;
  std::vector<int32> perGlyph(size_t(n), 0);
  for (const auto& [key, st] : pairs)
    if (st.present) {
      kept.push_back({st.added, uint16(key >> 16), uint16(key & 0xFFFF), st.value});
      ++perGlyph[key >> 16];
    }
  std::sort(kept.begin(), kept.end(),
            [](const Pair& a, const Pair& b) { return a.added < b.added; });
  // A glyph without pairs of its own takes the table's pairs by appending;
  // one that has some merges them one by one.
  std::vector<bool> append(size_t(n), false);
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = perGlyph[size_t(i)] ? font->GetGlyph(i) : nullptr;
    if (!g || g->kernGlyphs.count > 0) continue;
    append[size_t(i)] = true;
    g->kernGlyphs.Reserve(perGlyph[size_t(i)]);
    if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
    g->kernValues->Reserve(perGlyph[size_t(i)]);
  }
  for (const Pair& p : kept) {
    GLYPH* g = font->GetGlyph(p.left);
    if (!append[p.left]) {
      g->SetKerning(p.right, p.value, 0, 1, 1);
      continue;
    }
    int16 row[kMaxMasters] = {};
    for (int m = 0; m < g->masters && m < kMaxMasters; ++m) row[m] = p.value;
    int32 right = p.right;
    g->kernGlyphs.Append(&right, 1);
    g->kernValues->Append(row, 1);
  }
}

void TT_IMPORT::ImportDeviceWidths(FONT* font, uint32 /*flags*/) {
  auto* hdmx = dynamic_cast<hdmxTABLE*>(Usable(ttf.get(), TTK_hdmx));
  if (!hdmx || hdmx->records.empty() || font->ttinfo.hdmx.empty()) return;
  const size_t records = std::min<size_t>(hdmx->records.size(), 255);
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->ttData) continue;
    TTGLYPHDATA* d = g->ttData.get();
    d->extra.resize(records);
    for (size_t r = 0; r < records; ++r) {
      const std::vector<uint8>& w = hdmx->records[r].widths;
      d->extra[r] = size_t(i) < w.size() ? w[size_t(i)] : 0;
    }
  }
}

void TT_IMPORT::DropEmptyGlyphs(FONT* font) {
  const int32 n = font->GlyphCount();
  std::vector<int32> map(size_t(n), -1);
  int32 kept = 0;
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = font->GetGlyph(i);
    const bool empty = !g || (g->count == 0 && g->Metrics(0).x == 0 &&
                              !(g->components && g->components->count > 0));
    if (!empty) map[size_t(i)] = kept++;
  }
  if (kept == n) return;
  auto list = std::make_unique<GLYPHLIST>(1);
  list->Reserve(kept);
  for (int32 i = 0; i < n; ++i) {
    // Taken out of the old list: dropped here or kept in the new one.
    std::unique_ptr<GLYPH> g(font->glyphs->items[i]);
    font->glyphs->items[i] = nullptr;
    if (map[size_t(i)] < 0) continue;
    // A kerning pair or component that refers to a removed glyph goes with
    // it (the filtered renumbering drops references mapped to -1).
    g->RemapGlyphIndicesFiltered(map.data(), n, nullptr, 0);
    list->Adopt(std::move(g));
  }
  font->glyphs = std::move(list);
  font->ClearNameIndex();
}
