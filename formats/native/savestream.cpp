/*
 * Turns a FONT into a native font file, a run of tagged records whose order is fixed by
 * WriteRecords. SaveFile is the outer entry: it points a SAVESTREAM at a temporary path, calls
 * WriteFont and commits the result. Small payloads are built in local buffers, while variable ones
 * are gathered in the shared member record, which is reset, filled and then sent under a tag. Each
 * step returns 0 on failure and the caller stops there, so a 1 also stands for a part the font
 * doesn't have. The text and 16-bit fields come from the tables in qgfrecords.h, which keeps their
 * tags in step with the reader.
 */
#include "formats/native/savestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/native/featuretext.h"
#include "formats/native/glyphrecords.h"
#include "formats/native/qgfformat.h"
#include "formats/native/qgfrecords.h"
#include "model/codepage.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/keptlayout.h"
#include "opentype/kernedits.h"
#include "platform/atomicfile.h"

using namespace qgf;

namespace {

// The cast keeps the two's complement bits, so -1 is stored as FF FF FF FF and reads back as -1
// through a signed 32-bit read.
void PutI32LE(uint8* p, int32 v) { PutU32LE(p, uint32(v)); }

// The codepage mode sets both bits, giving 1 + 2 = 3; the Unicode range mode gives 1 and other
// modes give 0. A reader must therefore test the codepage bit before it takes the Unicode bit
// alone as the mode.
int32 ChartFlags(const FONT* font) {
  int32 flags = 0;
  if (font->chartMode == kChartUnicodeRange || font->chartMode == kChartCodepage)
    flags |= kChartFlagUnicode;
  if (font->chartMode == kChartCodepage) flags |= kChartFlagCodepage;
  return flags;
}

}  // namespace

SAVESTREAM::SAVESTREAM(const char* filePath) : TAGSTREAMO(filePath) {}

SAVESTREAM::~SAVESTREAM() = default;

// Both fonts are checked before the first byte goes out. The limit itself is refused: 6399 slots
// pass, 6400 do not, and empty slots count too.
int SAVESTREAM::WriteFont(FONT* font, FONT* second) {
  if (!font) return Fail(kNativeWriteNoFont);
  if (font->GlyphCount() >= kMaxWrittenSlots) return Fail(kNativeWriteTooManySlots);
  if (second && second->GlyphCount() >= kMaxWrittenSlots) return Fail(kNativeWriteTooManySlots);
  if (WriteRecords(font, second)) return 1;
  // Every failure of the stream keeps its own reason; this covers the rest.
  return Fail(kNativeWriteFailed);
}

// Runs the steps in file order and stops at the first that fails, leaving what is already written
// in the stream. It is up to the caller to discard such a partial file.
int SAVESTREAM::WriteRecords(FONT* font, FONT* second) {
  if (!WriteHeader()) return 0;
  if (!WriteRecord(kStart1, nullptr, 0) || !WriteRecord(kStart4, nullptr, 0)) return 0;
  if (!WriteVersion()) return 0;
  if ((flags & kWriteEncoding) && !WriteEncodingBlock(font, kEncodingBlock, true)) return 0;
  if (!WriteFontBlock(font)) return 0;
  if (!WriteDesignBlock(font)) return 0;

  if (font->guides) {
    ResetRecord();
    font->guides->Write(&record);
    if (!WriteRecordBuffer(kFontGuides)) return 0;
  }
  if (font->templateOutline) {
    ResetRecord();
    font->templateOutline->Write(record);
    if (!WriteRecordBuffer(kTemplate)) return 0;
  }
  if (font->default_character && !WriteString(kDefaultCharacter, font->default_character.get())) return 0;

  // The glyphs go before the kern record because that record names glyphs by slot number.
  if (!WriteGlyphs(font)) return 0;
  if (!WriteKernAsRead(font)) return 0;
  if (!WriteKeptLayout(font)) return 0;
  if (second && !WriteSecondFont(second)) return 0;
  if (!WriteTrailer(font)) return 0;
  // Flushing first lets a failure to write the last buffered bytes show in the state that Good
  // reports.
  flush();
  return Good();
}

int SAVESTREAM::WriteVersion() {
  ResetRecord();
  record.PutByte(kVersionInvertImages);
  record.PutInt(0);
  record.PutByte(kVersionProgram);
  record.PutInt(kProgramVersion);
  record.PutByte(kVersionIdentity);
  record.PutInt(kProgramIdentity);
  // Key 0 ends the keyed stream; a new key has to be put before it.
  record.PutByte(0);
  return WriteRecordBuffer(kVersion);
}

// The withOwn argument is false for a second font, whose block carries just the shared encoding
// and its number.
int SAVESTREAM::WriteEncodingBlock(const FONT* font, int32 openTag, bool withOwn) {
  if (!WriteRecord(openTag, nullptr, 0)) return 0;
  // Writes one record per named code: two bytes of code, then the name without a terminator, since
  // the record's length gives its end. Code 65 named "A" becomes 41 00 41. A null encoding counts
  // as success with no records.
  auto slots = [this](const ENCODING* enc, int32 tag) {
    if (!enc) return 1;
    std::vector<uint8> payload;
    // The code is stored in 16 bits, so the loop stops at 65535; code 65536 would otherwise be
    // written as 0.
    for (int32 code = 0; code < enc->Count() && code <= 0xFFFF; ++code) {
      const char* name = enc->GetName(code);
      if (!name) continue;
      const size_t n = std::strlen(name);
      payload.resize(2 + n);
      PutU16LE(payload.data(), uint16(code));
      std::memcpy(payload.data() + 2, name, n);
      if (!WriteRecord(tag, payload.data(), payload.size())) return 0;
    }
    return 1;
  };
  if (withOwn && !slots(font->ownEncoding.get(), kOwnEncodingSlot)) return 0;
  if (!slots(font->encoding.get(), kEncodingSlot)) return 0;
  if (!WriteShort(kEncodingNumber, font->encodingNumber)) return 0;
  return WriteRecord(kEncodingBlockEnd, nullptr, 0);
}

// The names section depends on kWriteNames, but the font name before it and everything from the
// hinting counts on are written without regard to that flag.
int SAVESTREAM::WriteFontBlock(const FONT* font) {
  const FONTINFO& fi = font->info;
  const TTINFO& tt = font->ttinfo;
  const int masters = font->Masters();
  // Scratch space for the fixed-size records below; the largest is the XUID, 20 values of 4 bytes,
  // which fills it exactly.
  uint8 b[80];

  // The text and 16-bit records of a group, from the tables the reader uses
  // too.
  auto shorts = [&](SHORTGROUP group) {
    // This calls get on each matching row, so it must not be given kReadOnly, whose rows have a
    // null get.
    for (const SHORTRECORD& row : kShortRecords) {
      if (row.group != group) continue;
      const int32 value = row.get(*font);
      // A negative value means "not set" for this group alone; other groups write theirs whatever
      // the sign.
      if (group == SHORTGROUP::kIfSet && value < 0) continue;
      if (!WriteShort(row.tag, value)) return false;
    }
    return true;
  };
  auto texts = [&](TEXTGROUP group) {
    // In these two groups a null text leaves the record out. In the others the tag is passed on to
    // WriteString even with a null text.
    const bool onlySet = group == TEXTGROUP::kIfSet || group == TEXTGROUP::kNote;
    for (const TEXTRECORD& row : kTextRecords) {
      if (row.group != group) continue;
      const char* text = TextField(*font, row);
      if (onlySet && !text) continue;
      if (!WriteString(row.tag, text)) return false;
    }
    return true;
  };

  if (!WriteRecord(kFontBlock, nullptr, 0)) return 0;
  if (!texts(TEXTGROUP::kFirst)) return 0;

  if (flags & kWriteNames) {
    if (!shorts(SHORTGROUP::kMasters)) return 0;
    // Eight bytes per master, so two masters make a 16-byte record. Masters past the capacity of
    // the weight vector get 0.0 instead of a read beyond its end.
    std::vector<uint8> weights(size_t(masters) * 8);
    for (int m = 0; m < masters; ++m)
      PutF64LE(weights.data() + 8 * m, m < WEIGHTVECTOR::kMaxMasters ? fi.weight_vector.x[m] : 0.0);
    if (!WriteRecord(kWeightVector, weights.data(), weights.size())) return 0;
    PutI32LE(b, fi.unique_id);
    if (!WriteRecord(kUniqueId, b, 4)) return 0;
    if (!texts(TEXTGROUP::kNames)) return 0;
    if (!shorts(SHORTGROUP::kPitch)) return 0;
    PutF64LE(b, fi.italic_angle);
    if (!WriteRecord(kItalicAngle, b, 8)) return 0;
    PutF64LE(b, fi.slant_angle);
    if (!WriteRecord(kSlantAngle, b, 8)) return 0;
    if (!shorts(SHORTGROUP::kUnderline)) return 0;
    if (!WriteRecord(kPanose, fi.panose, 10)) return 0;
    if (!texts(TEXTGROUP::kStyle)) return 0;
    if (!WriteRecord(kVendor, fi.vendor, 4)) return 0;
    // All 20 slots are stored; the number in use follows separately as kXuidNum in the kIds group.
    for (int i = 0; i < 20; ++i) PutI32LE(b + 4 * i, fi.xuid[i]);
    if (!WriteRecord(kXuid, b, 80)) return 0;
    if (!shorts(SHORTGROUP::kIds)) return 0;
    ResetRecord();
    record.PutInt(font->collection.count);
    for (int32 i = 0; i < font->collection.count; ++i) record.PutInt(font->collection.items[i]);
    if (!WriteRecordBuffer(kCollection)) return 0;
  }

  if (!shorts(SHORTGROUP::kHinting) || !shorts(SHORTGROUP::kIfSet)) return 0;
  if (!shorts(SHORTGROUP::kMsId)) return 0;
  if (!texts(TEXTGROUP::kIfSet)) return 0;
  if (!tt.cvt.empty() && !WriteRecord(kCvt, tt.cvt.data(), tt.cvt.size())) return 0;
  if (!tt.prep.empty() && !WriteRecord(kPrep, tt.prep.data(), tt.prep.size())) return 0;
  if (!tt.fpgm.empty() && !WriteRecord(kFpgm, tt.fpgm.data(), tt.fpgm.size())) return 0;
  // Each range takes four bytes, the ppem limit and then the behaviour, so the number of ranges is
  // the record length divided by 4.
  if (!tt.gasp.empty()) {
    std::vector<uint8> gasp(tt.gasp.size() * 4);
    for (size_t i = 0; i < tt.gasp.size(); ++i) {
      PutU16LE(&gasp[4 * i], tt.gasp[i].ppem);
      PutU16LE(&gasp[4 * i + 2], tt.gasp[i].behavior);
    }
    if (!WriteRecord(kGasp, gasp.data(), gasp.size())) return 0;
  }
  // The record buffer is shared by all these steps, so each reset must come before its fill and
  // each fill must be sent before the next reset.
  ResetRecord();
  tt.WriteValues(record);
  if (!WriteRecordBuffer(kTTValues)) return 0;
  ResetRecord();
  tt.WriteVdmx(record);
  if (!WriteRecordBuffer(kVdmx)) return 0;
  if (!shorts(SHORTGROUP::kHhea)) return 0;
  ResetRecord();
  tt.WriteStemsOld(record);
  if (!WriteRecordBuffer(kStemPpms)) return 0;
  ResetRecord();
  tt.WriteStemsNew(record);
  if (!WriteRecordBuffer(kStemNames)) return 0;
  for (int i = 0; i < 4; ++i) PutU32LE(b + 4 * i, tt.os2_ul_unicode_range[i]);
  if (!WriteRecord(kUnicodeRanges, b, 16)) return 0;
  if (!shorts(SHORTGROUP::kPpms)) return 0;
  ResetRecord();
  tt.WriteZoneDeltas(record);
  if (!WriteRecordBuffer(kZoneDeltas)) return 0;
  ResetRecord();
  tt.WriteNames(record);
  if (!WriteRecordBuffer(kTTNames)) return 0;
  ResetRecord();
  font->pcl.Write(&record);
  if (!WriteRecordBuffer(kPCLT)) return 0;
  if (!shorts(SHORTGROUP::kPclt)) return 0;
  if (!texts(TEXTGROUP::kNote)) return 0;
  // The rows hold references to the font's own vectors, so nothing is copied; the font has to
  // outlive the loop, which it does here.
  const struct {
    int32 tag;
    const std::vector<uint8>& bytes;
  } blocks[] = {
      {kFontCustomData, font->customdata},
      {kMetricsAssistance, font->metricsData},
      {kKerningAssistance, font->kerningData},
  };
  for (const auto& block : blocks)
    if (!block.bytes.empty() && !WriteRecord(block.tag, block.bytes.data(), block.bytes.size()))
      return 0;
  for (const FONTTABLE& t : font->truetypetables) {
    const uint32 n = uint32(t.data.size());
    // The length is announced first and the payload follows in two pieces, so a large table needs
    // no joined copy. It must equal what is written: 100 bytes of data give 104 with the tag.
    // Adding in 64 bits keeps the sum from wrapping.
    if (!WriteRecordHeader(kTrueTypeTable, uint64(n) + 4)) return 0;
    PutU32LE(b, t.tag);
    if (!WriteBytes(b, 4) || !WriteBytes(t.data.data(), n)) return 0;
  }
  if (font->otData) {
    const std::string text = FeatureTextOf(font->otData.get());
    if (!WriteRecord(kFeatureText, text.data(), text.size())) return 0;
  }
  // One record per class, in the font's order.
  for (int32 i = 0; i < int32(font->classes.size()); ++i)
    if (!WriteString(kGlyphClass, font->classes[i].get())) return 0;
  return WriteRecord(kFontBlockEnd, nullptr, 0);
}

// The block is written for a font without a design too. It then holds zero axes, zeroed maps and
// default master positions, so the master values at its end always have a place.
int SAVESTREAM::WriteDesignBlock(const FONT* font) {
  const MM_DESIGN* mm = font->axis.get();
  if (!WriteRecord(kDesignBlock, nullptr, 0)) return 0;
  // Bounds the count to what the fixed arrays hold: -1 becomes 0 and 5 becomes 4. A null design
  // gives 0, which keeps the axis loops below from touching mm.
  const int axes = mm ? (mm->axisCount < 0          ? 0
                         : mm->axisCount > kMaxAxes ? kMaxAxes
                                                    : mm->axisCount)
                      : 0;
  const int masters = font->Masters();
  uint8 b[kAxisDesignMapsSize];

  if (!WriteShort(kAxisCount, axes)) return 0;
  for (int a = 0; a < axes; ++a)
    if (!WriteString(kAxisName, mm->axes[a] ? mm->axes[a]->name : nullptr)) return 0;
  // One record serves all axes: a count, then that many x, y pairs for each. A null axis still
  // writes a count of 0, so the entries after it stay matched to their axes.
  ResetRecord();
  for (int a = 0; a < axes; ++a) {
    const EXARRAY<IPOINT>* map = mm->axes[a] ? &mm->axes[a]->map : nullptr;
    const int32 n = map ? map->count : 0;
    record.PutInt(n);
    for (int32 i = 0; i < n; ++i) {
      record.PutInt(map->items[i].x);
      record.PutInt(map->items[i].y);
    }
  }
  if (!WriteRecordBuffer(kAxisMaps)) return 0;
  // All four counts are written whatever the axis count, as the record has a fixed size of 16
  // bytes.
  for (int a = 0; a < kMaxAxes; ++a) PutI32LE(b + 4 * a, mm ? mm->mapCount[a] : 0);
  if (!WriteRecord(kAxisValues, b, 16)) return 0;
  // Pairs lie axis by axis, 16 bytes each. The 640 bytes of b leave room for 10 pairs on each of
  // four axes, so a larger kMaxMapPairs would need a larger record. With 10, axis 1, pair 2,
  // second value lands at 16 * (10 + 2) + 8 = 200.
  for (int a = 0; a < kMaxAxes; ++a)
    for (int i = 0; i < MM_DESIGN::kMaxMapPairs; ++i)
      for (int k = 0; k < 2; ++k)
        PutF64LE(b + 16 * (MM_DESIGN::kMaxMapPairs * a + i) + 8 * k,
                 mm ? mm->designMap[a][i][k] : 0.0);
  if (!WriteRecord(kAxisDesignMaps, b, kAxisDesignMapsSize)) return 0;
  for (int m = 0; m < masters && m < kMaxMasters; ++m) {
    const MM_MASTER* master = mm ? &mm->masters[m] : nullptr;
    // One byte longer than the field and zeroed, so a name that fills the field completely still
    // ends in a null.
    char name[sizeof master->name + 1] = {};
    if (master) std::memcpy(name, master->name, sizeof master->name);
    if (!WriteString(kMasterName, name[0] ? name : nullptr)) return 0;
    // Without a design the masters are numbered from 1 at position 0. The number and four doubles
    // make 4 + 4 * 8 = 36 bytes, the size of the record.
    PutI32LE(b, master ? master->number : m + 1);
    for (int a = 0; a < 4; ++a) PutF64LE(b + 4 + 8 * a, master ? master->position[a] : 0.0);
    if (!WriteRecord(kMasterPosition, b, kMasterPositionSize)) return 0;
  }
  {
    // Unlike the design records below, this record is written even when there are no instances,
    // with an empty payload.
    const int32 n = font->instances.count;
    std::vector<uint8> bytes(size_t(n) * kInstanceSize);
    for (int32 i = 0; i < n; ++i)
      for (int a = 0; a < 4; ++a)
        PutF64LE(&bytes[size_t(i) * kInstanceSize + 8 * a], font->instances.items[i].position[a]);
    if (!WriteRecord(kInstances, bytes.data(), bytes.size())) return 0;
  }
  if (font->designRecords.count > 0) {
    const int32 n = font->designRecords.count;
    std::vector<uint8> bytes(size_t(n) * kDesignRecordSize);
    for (int32 i = 0; i < n; ++i)
      std::memcpy(&bytes[size_t(i) * kDesignRecordSize], font->designRecords.items[i].bytes,
                  kDesignRecordSize);
    if (!WriteRecord(kDesignRecords, bytes.data(), bytes.size())) return 0;
  }
  // A second pass over the masters, so these records come after all the names and positions
  // instead of between them. The index alone ties a record to its master.
  for (int m = 0; m < masters && m < kMaxMasters; ++m) {
    const MASTER_INFO* mi = font->masterSet.GetMaster(m);
    BinWriter w;
    WriteMasterInfo(w, *mi);
    if (!WriteRecord(kMasterInfo, w.Buffer().data(), w.Pos())) return 0;
  }
  return WriteRecord(kDesignBlockEnd, nullptr, 0);
}

int SAVESTREAM::WriteGlyphs(FONT* font) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->glyphs->items[i];
    // An empty slot leaves a marker so that later glyphs keep their slot numbers, which the kern
    // record relies on.
    if (!g) {
      if (!WriteRecord(kEmptySlot, nullptr, 0)) return 0;
      continue;
    }
    ResetBuffer();
    if (!WriteGlyphRecords(*this, g)) return 0;
  }
  return 1;
}

int SAVESTREAM::WriteSecondFont(FONT* second) {
  if (!WriteEncodingBlock(second, kSecondEncodingBlock, false)) return 0;
  for (int32 i = 0; i < second->GlyphCount(); ++i) {
    GLYPH* g = second->glyphs->items[i];
    // Empty slots are passed over here without a marker, unlike in the first font.
    if (g && !WriteOldGlyphGroup(*this, kGroupSecondFont, g)) return 0;
  }
  return 1;
}

int SAVESTREAM::WriteKernAsRead(const FONT* font) {
  // A kern feature typed since the open is the user's: nothing to carry.
  if (!KernTextsAsRead(font)) return 1;
  const OT_KERN_AS_READ& read = font->otData->kernAsRead;
  // The kern data read at the open knows glyphs by identity, while the file refers to them by
  // slot, so everything below is translated through this map.
  std::unordered_map<uint32, int32> indexOf;
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i)) indexOf.emplace(g->Identity(), i);
  std::vector<std::array<int32, 3>> pairs;
  // The key holds the left glyph's identity in its upper 32 bits and the right one's in its lower:
  // 0x0000000700000009 is the pair 7, 9. A pair with a glyph no longer in the font is dropped.
  for (const auto& [key, value] : read.pairs) {
    auto l = indexOf.find(uint32(key >> 32)), r = indexOf.find(uint32(key));
    if (l != indexOf.end() && r != indexOf.end()) pairs.push_back({l->second, r->second, value});
  }
  // In the texts' lines as line feeds, as the texts read back are compared.
  std::vector<size_t> places;
  const std::string lines = KernTextLines(read.text, &places);
  ResetRecord();
  record.PutInt(2);  // the record's layout
  record.PutInt(int32(lines.size()));
  const uint64 hash = KernTextHash(lines);
  // The 64-bit hash goes out as two 32-bit halves, the upper one first.
  record.PutInt(int32(uint32(hash >> 32)));
  record.PutInt(int32(uint32(hash)));
  // Stored as 16.16 fixed point, rounded to nearest: 1.0 becomes 65536 and 0.5 becomes 32768.
  record.PutInt(int32(std::lround(read.textUnits * 65536.0)));
  record.PutInt(read.inClassText ? 1 : 0);
  if (read.inClassText) {
    // This passes places again, so the rule starts below are looked up in the class text when the
    // rules stand there. Moving that lookup above this call would use the wrong text.
    const std::string classLines = KernTextLines(read.classText, &places);
    const uint64 classHash = KernTextHash(classLines);
    record.PutInt(int32(classLines.size()));
    record.PutInt(int32(uint32(classHash >> 32)));
    record.PutInt(int32(uint32(classHash)));
  }
  record.PutInt(int32(read.ruleStarts.size()));
  // Converts each start to the index of the first place not below it. With places 0, 1, 3, 4, a
  // start of 3 becomes 2.
  for (size_t at : read.ruleStarts)
    record.PutInt(int32(std::lower_bound(places.begin(), places.end(), at) - places.begin()));
  // The count is taken after the dropped pairs, so it matches the triples that follow.
  record.PutInt(int32(pairs.size()));
  for (const auto& p : pairs)
    for (int32 v : p) record.PutInt(v);
  // The lists by glyph number; a glyph deleted since is no pair's.
  record.PutInt(int32(read.heldLists.size()));
  std::vector<int32> glyphs;
  // A list that loses all its glyphs is still written, with a count of 0, because the records
  // below refer to lists by their position.
  for (const std::vector<uint32>& list : read.heldLists) {
    glyphs.clear();
    for (uint32 serial : list)
      if (auto g = indexOf.find(serial); g != indexOf.end()) glyphs.push_back(g->second);
    record.PutInt(int32(glyphs.size()));
    for (int32 g : glyphs) record.PutInt(g);
  }
  record.PutInt(int32(read.heldRecords.size()));
  for (const auto& [first, second] : read.heldRecords) {
    record.PutInt(first);
    record.PutInt(second);
  }
  return WriteRecordBuffer(kKernAsRead);
}

int SAVESTREAM::WriteKeptLayout(const FONT* font) {
  const OT_DATA* data = font->otData.get();
  if (!data || !data->keptLayout) return 1;
  // Whether the font's layout is still the one read is the generation's to
  // judge (an edit since then makes it compile), as for the font opened.
  ResetRecord();
  // A refusal here is not a save error: the record is left out and the save goes on. Whatever was
  // put in the buffer is cleared by the reset in WriteTrailer.
  if (!WriteKeptLayoutRecord(*data->keptLayout, &record)) return 1;
  return WriteRecordBuffer(kKeptLayout);
}

// The export settings and their flags go together or not at all, while the chart state and the end
// markers are always written.
int SAVESTREAM::WriteTrailer(const FONT* font) {
  if (font->exportSettings) {
    ResetRecord();
    font->exportSettings->Write(record);
    if (!WriteRecordBuffer(kExportSettings)) return 0;
    if (!WriteShort(kExportFlags, font->exportFlags)) return 0;
  }
  CHARTSTATE chart;
  chart.flags = uint16(ChartFlags(font));
  // These two counts come from the program's lists, not from the font.
  chart.codepageCount = CodepageCount();
  chart.encodingCount = ENCODINGLIST::Count();
  chart.selection = chartNumber;
  ResetRecord();
  chart.Write(record);
  if (!WriteRecordBuffer(kChartState)) return 0;
  if (!WriteRecord(kEnd5, nullptr, 0)) return 0;
  return WriteRecord(kEnd2, nullptr, 0);
}

// The arguments are checked before ATOMICFILE is created, so a refused font never gets as far as a
// temporary file. The slot limit repeats the one in WriteFont for that reason.
int SAVESTREAM::SaveFile(const char* path, FONT* font, int32 chartNumber) {
  if (!path || !*path || !font || font->GlyphCount() >= kMaxWrittenSlots) return 0;
  ATOMICFILE file(path);
  if (!file.IsOpen()) return 0;
  {
    // The inner scope destroys the stream before Commit, so it no longer has the temporary file
    // open by then.
    SAVESTREAM out(file.TempPath().c_str());
    out.chartNumber = chartNumber;
    // Close is part of the test because the last bytes may fail to reach the file only then. Any
    // failure is handed to the ATOMICFILE before Commit, whose result is what the caller sees.
    if (!out.is_open() || !out.WriteFont(font, nullptr) || !out.Close()) file.Fail(EIO);
  }
  return file.Commit() ? 1 : 0;
}
