/*
 * Reads a native font file into a FONT, or only its name for a caller that needs no more. After
 * the header and two empty start records, one loop takes the top-level records in file order; a
 * block tag hands over to a method that reads nested records up to the block's end tag. Extension
 * records go through the member current to the last glyph read. Later records build on earlier
 * ones, so the order in the file counts. Some references to glyphs are taken as they come and
 * checked in Complete, once the glyphs are there.
 */
#include "formats/native/openstream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formats/native/featuretext.h"
#include "formats/native/glyphrecords.h"
#include "formats/native/qgareader.h"
#include "formats/native/qgfformat.h"
#include "formats/native/qgfrecords.h"
#include "model/codepage.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/keptlayout.h"
#include "opentype/kernedits.h"
#include "model/strings.h"

using namespace qgf;

namespace {

// A copy of n bytes that ends at the first zero byte, untrimmed.
std::unique_ptr<char[]> CopyBytes(const uint8* bytes, uint32 n) {
  // The field need not hold a zero byte, so the search stops at n; the five bytes a, b, 0, c, d
  // give "ab".
  const size_t len = strnlen(reinterpret_cast<const char*>(bytes), n);
  std::unique_ptr<char[]> copy(new char[len + 1]);
  std::memcpy(copy.get(), bytes, len);
  copy[len] = 0;
  return copy;
}

bool ValidGlyph(const FONT* font, int32 index) {
  return index >= 0 && index < font->GlyphCount() && font->glyphs->items[index] != nullptr;
}

// Inserts a line node between an off-curve point and a curve that follows
// it, at the midpoint of the off-curve point and the curve's first control
// point (truncated toward zero).
void SplitOffCurveRuns(GLYPH* g) {
  for (int i = 1; i < g->count; ++i) {
    const NODE* node = g->GetNode(i);
    const NODE* prev = g->GetNode(i - 1);
    if (!node || !prev || node->Type() != nCURVE || prev->Type() != nOFF) continue;
    const int m = g->masters;
    alignas(8) uint8 buffer[kMaxNodeBytes] = {};
    NODE* line = reinterpret_cast<NODE*>(buffer);
    line->header = nLINE;
    for (int k = 0; k < m; ++k) {
      const SPOINT a = prev->Point(0, k, m);
      const SPOINT b = node->Point(1, k, m);
      line->Point(0, k, m) = SPOINT(int16((a.x + b.x) / 2), int16((a.y + b.y) / 2));
    }
    g->InsertNodeRecord(i, line);
    // With an off-curve point at 3 and a curve at 4, the line takes 4 and the curve moves to 5.
    // This step and the loop's own bring i to 6, whose predecessor is that curve.
    ++i;  // the walk goes on after the curve
  }
}

// Older files carry no sixth-pixel thresholds, or stems without widths.
void CompleteStems(EXARRAY<TTINFO_STEMRECORD>& list, const int32* snaps, int32 snapCount,
                   const char* format, int upm) {
  snapCount = Capped(snapCount, 12);
  // An empty list is made from the snap widths, one stem each; a snap of 80 with the format "Y:
  // %d" is named "Y: 80".
  if (list.count == 0) {
    for (int32 i = 0; i < snapCount; ++i) {
      TTINFO_STEMRECORD stem(snaps[i], upm);
      std::snprintf(stem.name, sizeof stem.name, format, snaps[i]);
      list.Append(&stem, 1);
    }
    return;
  }
  bool anyWidth = false;
  for (int32 i = 0; i < list.count; ++i) {
    TTINFO_STEMRECORD& stem = list.items[i];
    if (stem.width == 0) continue;
    anyWidth = true;
    // The smallest ppm at which the stem is at least 5.5 pixels wide. With 1000 units per em and a
    // width of 80 this is 11000 / 160 = 68.75, rounded up to 69.
    if (stem.ppm6 == 0) stem.ppm6 = int16(int32(std::ceil(11.0 * upm / (2.0 * stem.width))));
  }
  // One stem with a width shows that the list carries its own; the snaps are used, by position,
  // for a list without any.
  if (anyWidth) return;
  const int32 n = list.count < snapCount ? list.count : snapCount;
  for (int32 i = 0; i < n; ++i) {
    TTINFO_STEMRECORD& stem = list.items[i];
    stem.FillPpms(snaps[i], upm);
    std::snprintf(stem.name, sizeof stem.name, format, snaps[i]);
  }
}

}  // namespace

OPENSTREAM::OPENSTREAM(const char* filePath) : TAGSTREAMI(filePath) {}

OPENSTREAM::~OPENSTREAM() = default;

// ---------------------------------------------------------------------------
// Field helpers

int OPENSTREAM::ReadField(uint8* field, uint32 width, uint32 n) {
  // Takes at most width bytes and skips the rest of the record. A shorter record leaves the end of
  // the field as the caller set it, which lets a caller fill in the current value first: 4 bytes
  // for a field of 10 change the first 4 only.
  const uint32 take = n < width ? n : width;
  if (!ReadBytes(field, take)) return 0;
  return Skip(n - take);
}

int OPENSTREAM::ReadShort(uint32 n, bool exact, int32* value) {
  if (exact && n != 2) return 0;
  // Both bytes start at zero, so a record of one byte, accepted when exact is false, gives a value
  // from 0 to 255, and an empty one gives 0.
  uint8 b[2] = {0, 0};
  if (!ReadField(b, 2, n)) return 0;
  *value = GetI16LE(b);
  return 1;
}

int OPENSTREAM::ReadBlock(uint32 n, std::vector<uint8>* block) {
  // Checked before the vector is sized, as the length comes from the file. The block changes only
  // after its bytes have been read.
  if (n > Remaining() || n > uint32(INT32_MAX)) return Skip(n);
  std::vector<uint8> bytes(n);
  if (n > 0 && !ReadBytes(bytes.data(), n)) return 0;
  *block = std::move(bytes);
  return Good();
}

// ---------------------------------------------------------------------------
// ReadFont

int OPENSTREAM::ReadFont(std::unique_ptr<FONT>* font, std::unique_ptr<FONT>* second,
                         int options) {
  error = kNativeReadOK;
  recordTag = -1;
  // Many paths below return a bare 0; they all come back through here, so FailedRead runs once for
  // each failed read.
  const int ok = ReadFontRecords(font, second, options);
  if (!ok) FailedRead();
  return ok;
}

int OPENSTREAM::ReadFontRecords(std::unique_ptr<FONT>* font, std::unique_ptr<FONT>* second,
                                int options) {
  if (!font) return 0;
  if (!*font) *font = std::make_unique<FONT>(true);
  FONT* f = font->get();
  // A second font that the caller does not take is read and dropped.
  std::unique_ptr<FONT> dropped;
  if (!second) second = &dropped;
  // State of one read. It is set again here so that a second read with the same object does not
  // start with the last glyph or flags of the first.
  current = nullptr;
  swapFile = (options & kReadSwapFile) != 0;
  invertImages = 0;
  hheaRead = 0;
  chartNumber = -1;

  uint32 n;
  if (!ReadHeader()) return Fail(kNativeReadBadHeader);
  if (!FindRecord(kStart1, &n) || n != 0) return 0;
  if (!FindRecord(kStart4, &n) || n != 0) return 0;

  EXARRAY<GLYPH*>* list = f->glyphs.get();
  list->step = 256;
  if (list->capacity < 4097) list->Reserve(4097 - list->count);

  for (;;) {
    int32 tag;
    if (!ReadRecordHeader(&tag, &n) || !Good()) return 0;
    if (tag == kEnd2 || tag == kEnd5) break;
    int ok = 1;
    switch (tag) {
      case kVersion:
        ok = ReadVersion(n);
        break;
      case kFontBlock:
        ok = Skip(n) && ReadFontBlock(f);
        break;
      case kEncodingBlock:
        ok = Skip(n) && ReadEncodingBlock(f, true);
        break;
      case kSecondEncodingBlock:
        // Made when the file first needs it, so a caller that passed an empty pointer can tell
        // from it that there is no second font.
        if (!*second) *second = std::make_unique<FONT>(true);
        ok = Skip(n) && ReadEncodingBlock(second->get(), true);
        break;
      case kDesignBlock:
        if (options & kReadRefuseDesign) return Fail(kNativeReadRefused);
        ok = Skip(n) && ReadDesignBlock(f);
        break;
      case kKerningBlock:
        ok = Skip(n) && ReadKerningBlock(f);
        break;
      case kKernAsRead:
        ok = ReadKernAsRead(f, n);
        break;
      case kKeptLayout:
        ok = ReadKeptLayout(f, n);
        break;
      case kDefaultCharacter:
        ok = ReadString(&f->default_character, n);
        break;
      case kGroupFirstFont:
      case kGroupSecondFont: {
        FONT* target = f;
        if (tag == kGroupSecondFont) {
          if (!*second) *second = std::make_unique<FONT>(true);
          target = second->get();
        }
        if (!Skip(n)) return 0;
        std::unique_ptr<GLYPH> g;
        ok = qgf::ReadOldGlyphGroup(*this, g);
        // The plain pointer is taken before the move empties g. A glyph whose read failed is still
        // handed to the font, and the failure is acted on after the switch. Extension records that
        // follow go to the glyph through current.
        GLYPH* read = g.get();
        if (g && !AppendGlyph(target, std::move(g))) return 0;
        current = read;
        break;
      }
      case kFontGuides: {
        BYTESTREAM view;
        if (!ReadPayload(n, &view)) return 0;
        if (!f->guides) f->guides = std::make_unique<GLYPHGUIDES>(f->Masters());
        ok = f->guides->Read(&view) ? 1 : 0;
        break;
      }
      case kTemplate: {
        BYTESTREAM view;
        if (!ReadPayload(n, &view)) return 0;
        if (!f->templateOutline) f->templateOutline = std::make_unique<CONTOUR>(f->Masters());
        if (!f->templateOutline->Read(view)) return 0;
        // A template with another number of masters than the font is rebuilt from its master 0, so
        // the font's count must be known by now.
        if (f->templateOutline->masters != f->Masters()) {
          CONTOUR converted(f->Masters());
          converted.AssignMaster(f->templateOutline.get(), 0);
          f->templateOutline->TakeData(&converted);
        }
        break;
      }
      case kChartState:
        ok = swapFile ? Skip(n) : ReadChartState(f, n);
        break;
      case kExportSettings: {
        BYTESTREAM view;
        if (!ReadPayload(n, &view)) return 0;
        f->exportSettings = std::make_unique<EXPORTSETTINGS>();
        ok = f->exportSettings->Read(view) ? 1 : 0;
        break;
      }
      case kExportFlags: {
        int32 v;
        ok = ReadShort(n, true, &v);
        if (ok) f->exportFlags = uint16(v);
        break;
      }
      case kEmptySlot:
        if (n != 0) return 0;
        // An empty slot takes an index of its own, which keeps the numbers of the glyphs after it
        // right. With current cleared, an extension record straight after it fails.
        if (!AppendGlyph(f, nullptr)) return 0;
        current = nullptr;
        break;
      case kGlyphStream: {
        std::unique_ptr<GLYPH> g;
        ok = qgf::ReadGlyphStream(*this, n, g);
        GLYPH* read = g.get();
        if (g && !AppendGlyph(f, std::move(g))) return 0;
        current = read;
        break;
      }
      default:
        // Tags that are not known here are skipped, so a file with additional records still opens.
        if (IsGlyphExtension(tag))
          ok = qgf::ReadGlyphExtension(*this, tag, n, current);
        else
          ok = Skip(n);
        break;
    }
    if (!ok) return 0;
  }
  if (!Good()) return 0;
  if (!Complete(f)) return 0;
  return Good() ? 1 : 0;
}

int OPENSTREAM::ReadKernAsRead(FONT* font, uint32 n) {
  BYTESTREAM view;
  if (!ReadPayload(n, &view)) return 0;
  // A record that does not fit the font as read is left out: the kern
  // feature is then compiled as it stands, as for a font without one.
  OT_DATA* data = font->otData.get();
  // Needs the feature text, so the record has to come after the font block that brings it. A
  // missing feature gives a null definition, which the test below turns into leaving the record
  // out.
  const int32 d = data ? data->FindFeature("kern") : -1;
  const OT_FEATURE_INFO* definition = d >= 0 ? data->definitions[size_t(d)].get() : nullptr;
  const int32 layout = view.GetInt();
  if (!definition || !definition->text || view.Overrun() || layout < 1 || layout > 2) return 1;
  OT_KERN_AS_READ read;
  read.text = definition->text.get();
  std::vector<size_t> places;
  const std::string lines = KernTextLines(read.text, &places);
  const int32 length = view.GetInt();
  const uint32 high = uint32(view.GetInt()), low = uint32(view.GetInt());
  // The text must be the one the record was made for, checked by length and by a 64-bit hash
  // stored as two numbers: high 1 and low 2 make 4294967298. With other text the offsets below
  // would point to the wrong rules.
  if (view.Overrun() || length != int32(lines.size()) ||
      ((uint64(high) << 32) | low) != KernTextHash(lines))
    return 1;
  // Stored as a count of 65536ths: 98304 gives 1.5.
  read.textUnits = view.GetInt() / 65536.0;
  // Where the rules stand: the places below count in that text's lines.
  int32 hostLength = length;
  // The number is taken from the record only for layout 2, as layout 1 does not have it; the order
  // of the two tests matters.
  if (layout >= 2 && view.GetInt() == 1) {
    // The class text read back holds the statements the file adds after
    // the text saved (the language systems): the saved text is its start.
    if (!data->classText) return 1;
    read.inClassText = true;
    read.classText = data->classText.get();
    const std::string classLines = KernTextLines(read.classText, &places);
    const int32 classLength = view.GetInt();
    const uint32 classHigh = uint32(view.GetInt()), classLow = uint32(view.GetInt());
    if (view.Overrun() || classLength < 0 || size_t(classLength) > classLines.size() ||
        ((uint64(classHigh) << 32) | classLow) !=
            KernTextHash(classLines.substr(0, size_t(classLength))))
      return 1;
    hostLength = classLength;
  }
  const int32 starts = view.GetInt();
  if (view.Overrun() || starts <= 0 || starts > hostLength) return 1;
  for (int32 i = 0; i < starts; ++i) {
    const int32 at = view.GetInt();
    if (view.Overrun() || at < 0 || at > hostLength) return 1;
    // The record counts in the lines that KernTextLines gives; places leads from there back to the
    // text itself.
    read.ruleStarts.push_back(places[size_t(at)]);
  }
  const int32 count = view.GetInt();
  // Each pair takes three numbers of at least a byte.
  if (view.Overrun() || count < 0 || count > int32(n / 3)) return 1;
  for (int32 i = 0; i < count; ++i) {
    // Three separate initialisers run from left to right, which is the order in the record; as
    // arguments of one call their order would be open.
    const int32 left = view.GetInt(), right = view.GetInt(), value = view.GetInt();
    const GLYPH* l = font->GetGlyph(left);
    const GLYPH* r = font->GetGlyph(right);
    if (view.Overrun()) return 1;
    // Left and right share one 64-bit key, left in the upper half: identities 2 and 5 give
    // 8589934597. A pair with a glyph that is not in the font is dropped, though its three numbers
    // have been taken.
    if (l && r) read.pairs.emplace_back((uint64(l->Identity()) << 32) | r->Identity(), value);
  }
  std::sort(read.pairs.begin(), read.pairs.end());
  if (layout >= 2) {
    // Every number takes at least a byte.
    const int32 lists = view.GetInt();
    if (view.Overrun() || lists < 0 || uint32(lists) > n) return 1;
    read.heldLists.resize(size_t(lists));
    for (std::vector<uint32>& list : read.heldLists) {
      const int32 size = view.GetInt();
      if (view.Overrun() || size < 0 || uint32(size) > n) return 1;
      for (int32 k = 0; k < size; ++k) {
        const GLYPH* g = font->GetGlyph(view.GetInt());
        if (view.Overrun()) return 1;
        // A missing glyph leaves its list shorter, but the list itself stays, even empty, because
        // the records below name lists by number.
        if (g) list.push_back(g->Identity());
      }
      std::sort(list.begin(), list.end());
      // Sorted first, because unique only removes equal neighbours: 5, 2, 5 becomes 2, 5.
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    const int32 records = view.GetInt();
    if (view.Overrun() || records < 0 || uint32(records) > n / 2) return 1;
    for (int32 i = 0; i < records; ++i) {
      const int32 first = view.GetInt(), second = view.GetInt();
      if (view.Overrun() || first < 0 || second < 0 || first >= lists || second >= lists)
        return 1;
      read.heldRecords.emplace_back(first, second);
    }
    read.heldKnown = true;
  }
  // Everything has been collected in a local value until now, so each early return above leaves
  // the font's data unchanged.
  read.taken = true;
  data->kernAsRead = std::move(read);
  return 1;
}

int OPENSTREAM::ReadKeptLayout(FONT* font, uint32 n) {
  BYTESTREAM view;
  if (!ReadPayload(n, &view)) return 0;
  // A record that is damaged, or whose tables fail their checks, is left
  // out: the generation then compiles the feature text.
  OT_DATA* data = font->otData.get();
  if (!data) return 1;
  std::shared_ptr<OT_KEPT_LAYOUT> kept = ReadKeptLayoutRecord(&view);
  if (kept && view.Length() == view.size) data->keptLayout = std::move(kept);
  return 1;
}

int OPENSTREAM::AppendGlyph(FONT* font, std::unique_ptr<GLYPH> glyph) {
  // Caps the slots that one file can make, empty ones included. Beyond the cap the glyph handed in
  // is destroyed on return.
  if (font->GlyphCount() >= kMaxReadSlots) {
    current = nullptr;
    return 0;
  }
  font->glyphs->Adopt(std::move(glyph));
  return 1;
}

int OPENSTREAM::ReadVersion(uint32 n) {
  BYTESTREAM view;
  if (!ReadPayload(n, &view)) return 0;
  // Pairs of a key byte and a number, ended by key 0 or by the end of the record. A pair cut off
  // is dropped and the version record as a whole still succeeds.
  for (;;) {
    const uint8 key = view.GetByte();
    if (view.Overrun() || key == 0) break;
    const int32 value = view.GetInt();
    if (view.Overrun()) break;
    if (key == kVersionInvertImages) invertImages = value == 1 ? 1 : 0;
  }
  return 1;
}

int OPENSTREAM::ReadChartState(FONT* font, uint32 n) {
  BYTESTREAM view;
  if (!ReadPayload(n, &view)) return 0;
  CHARTSTATE chart;
  if (!chart.Read(view)) return 0;
  // The selection is an index into this program's lists of encodings and code pages. Saved with
  // lists of other lengths it could mean another entry, so it is then ignored without failing.
  if (chart.encodingCount == ENCODINGLIST::Count() && chart.codepageCount == CodepageCount() &&
      chart.selection >= 0) {
    chartNumber = chart.selection;
    font->chartMode = chart.ChartMode();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Encoding block

int OPENSTREAM::ReadEncodingBlock(FONT* font, bool allowOwn) {
  // The block holds the whole encoding: names of another encoding that
  // happened to be loaded before do not survive it.
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  font->encoding->Reset();
  // The own encoding is cleared at the first of its records in this block, so a block without any
  // leaves an existing one as it is.
  bool ownStarted = false;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!ReadRecordHeader(&tag, &n) || !Good()) return 0;
    if (tag == kEncodingBlockEnd) {
      if (!Skip(n)) return 0;
      break;
    }
    switch (tag) {
      case kEncodingSlot:
      case kOwnEncodingSlot: {
        BYTESTREAM view;
        if (!ReadPayload(n, &view)) return 0;
        // The code takes two bytes; a shorter record would also make n - 2 below wrap round.
        if (n < 2) return 0;
        if (tag == kOwnEncodingSlot && !allowOwn) break;
        ENCODING* enc = font->encoding.get();
        if (tag == kOwnEncodingSlot) {
          if (!ownStarted) {
            if (!font->ownEncoding) font->ownEncoding = std::make_unique<ENCODING>();
            font->ownEncoding->Reset();
            ownStarted = true;
          }
          enc = font->ownEncoding.get();
        }
        const uint16 code = GetU16LE(view.data);
        const std::unique_ptr<char[]> name = CopyBytes(view.data + 2, n - 2);
        if (qgaTables && code >= ENCODING::kBaseCodes) {
          // A QGA file names the glyphs of its extra codes here.
          qgaTables->SetExtraName(code, name.get());
          break;
        }
        enc->SetName(code, name.get());
        break;
      }
      case kEncodingNumber: {
        int32 v;
        if (!ReadShort(n, false, &v)) return 0;
        font->encodingNumber = v;
        break;
      }
      default:
        if (!Skip(n)) return 0;
        break;
    }
  }
  font->encoding->UpdateUnicodes();
  if (font->ownEncoding && ownStarted) font->ownEncoding->UpdateUnicodes();
  return 1;
}

// ---------------------------------------------------------------------------
// Font-level block

int OPENSTREAM::ReadFontBlock(FONT* font) {
  if (!font->axis) font->axis = std::make_unique<MM_DESIGN>();
  font->axis->masterCount = 1;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!ReadRecordHeader(&tag, &n) || !Good()) return 0;
    if (tag == kFontBlockEnd) {
      if (!Skip(n)) return 0;
      break;
    }
    if (!ReadFontRecord(font, tag, n)) return 0;
  }
  FONTINFO& fi = font->info;
  font->viewWeights.Assign(&fi.weight_vector);
  if (swapFile) return 1;
  // Zone deltas of zones the font does not have are dropped.
  const int32 zones = (fi.blue_values_num + fi.other_blues_num) / 2;
  // Two edge values make a zone: 8 blue values and 2 other blues give 5 zones, so deltas for zones
  // 0 to 4 stay.
  EXARRAY<TTINFO_ZONEDELTA>& deltas = font->ttinfo.zoneDeltas;
  int32 kept = 0;
  for (int32 i = 0; i < deltas.count; ++i)
    if (deltas.items[i].zone < zones) deltas.items[kept++] = deltas.items[i];
  if (kept < deltas.count) deltas.RemoveAt(kept, deltas.count - kept, true);
  // A style of 0 becomes 64 unless the head flag says that the 0 is meant.
  if (fi.font_style == 0 && !(font->ttinfo.head_flags & kHeadStyleWithoutFlags)) fi.font_style = 64;
  return 1;
}

int OPENSTREAM::ReadFontRecord(FONT* font, int32 tag, uint32 n) {
  FONTINFO& fi = font->info;
  TTINFO& tt = font->ttinfo;
  MASTER_INFO* master0 = font->masterSet.GetMaster(0);
  int32 v = 0;
  uint8 b[80] = {};

  // Texts.
  if (const TEXTRECORD* row = FindTextRecord(tag))
    return row->info ? ReadString(&(font->info.*row->info), n) : ReadString(&(font->*row->font), n);

  // 16-bit records; the lengths that the format requires are exact.
  if (const SHORTRECORD* row = FindShortRecord(tag)) {
    if (!ReadShort(n, row->exact, &v) || !row->set(*font, v)) return 0;
    // Either record alone keeps Complete from taking both values from the Windows ascent and
    // descent.
    if (tag == kHheaAscender || tag == kHheaDescender) hheaRead = 1;
    return 1;
  }

  // Raw fields and blocks.
  switch (tag) {
    case kWeightVector: {
      const int masters = font->Masters();
      // The record must hold one 8-byte number per master the font has by now, 16 bytes for two;
      // any other length is passed over and keeps the old weights.
      if (n != uint32(masters) * 8) return Skip(n);
      uint8 w[8 * kMaxMasters];
      if (!ReadBytes(w, n)) return 0;
      WEIGHTVECTOR& wv = fi.weight_vector;
      wv.count = masters;
      for (int m = 0; m < WEIGHTVECTOR::kMaxMasters; ++m)
        wv.x[m] = wv.y[m] = m < masters ? GetF64LE(w + 8 * m) : 0.0;
      return 1;
    }
    case kUniqueId:
      if (!ReadField(b, 4, n)) return 0;
      fi.unique_id = GetI32LE(b);
      return 1;
    case kItalicAngle:
    case kSlantAngle:
      if (!ReadField(b, 8, n)) return 0;
      (tag == kItalicAngle ? fi.italic_angle : fi.slant_angle) = GetF64LE(b);
      return 1;
    case kPanose:
      // The current bytes go in first, so a record shorter than ten changes only the start.
      std::memcpy(b, fi.panose, 10);
      if (!ReadField(b, 10, n)) return 0;
      std::memcpy(fi.panose, b, 10);
      return 1;
    case kVendor:
      std::memcpy(b, fi.vendor, 4);
      if (!ReadField(b, 4, n)) return 0;
      std::memcpy(fi.vendor, b, 4);
      return 1;
    case kXuid:
      // The same for 20 little-endian numbers: a record of 8 bytes sets the first two and keeps
      // the other 18.
      for (int i = 0; i < 20; ++i) PutU32LE(b + 4 * i, uint32(fi.xuid[i]));
      if (!ReadField(b, 80, n)) return 0;
      for (int i = 0; i < 20; ++i) fi.xuid[i] = GetI32LE(b + 4 * i);
      return 1;
    case kOldMsId:
      PutU32LE(b, uint32(fi.ms_id));
      if (!ReadField(b, 4, n)) return 0;
      fi.ms_id = GetI32LE(b);
      return 1;
    case kUnicodeRanges:
      if (n != 16 || !ReadBytes(b, 16)) return 0;
      for (int i = 0; i < 4; ++i) tt.os2_ul_unicode_range[i] = GetU32LE(b + 4 * i);
      return 1;
    case kCvt:
      return ReadBlock(n, &tt.cvt);
    case kPrep:
      return ReadBlock(n, &tt.prep);
    case kFpgm:
      return ReadBlock(n, &tt.fpgm);
    case kGasp: {
      BYTESTREAM view;
      if (!ReadPayload(n, &view)) return 0;
      const int32 count = int32(n / 4);
      tt.gasp.assign(size_t(count > 0 ? count : 0), TTINFO_GASPRECORD{});
      for (int32 i = 0; i < count; ++i) {
        tt.gasp[size_t(i)].ppem = GetU16LE(view.data + 4 * i);
        tt.gasp[size_t(i)].behavior = GetU16LE(view.data + 4 * i + 2);
      }
      return 1;
    }
    case kFontCustomData:
      return ReadBlock(n, &font->customdata);
    case kMetricsAssistance:
      return ReadBlock(n, &font->metricsData);
    case kKerningAssistance:
      return ReadBlock(n, &font->kerningData);
    case kTrueTypeTable: {
      if (n < 4) return 0;
      BYTESTREAM view;
      if (!ReadPayload(n, &view)) return 0;
      FONTTABLE table;
      table.tag = GetU32LE(view.data);
      table.data.assign(view.data + 4, view.data + n);
      font->truetypetables.push_back(std::move(table));
      return 1;
    }
    case kFeatureText: {
      BYTESTREAM view;
      if (!ReadPayload(n, &view)) return 0;
      // A new object replaces the old one with all it holds, so the kern and layout records, which
      // add to it, must come later in the file.
      auto data = std::make_unique<OT_DATA>();
      SetFeatureText(data.get(), reinterpret_cast<const char*>(view.data), n);
      font->otData = std::move(data);
      return 1;
    }
    case kGlyphClass: {
      if (n == 0) return 1;
      BYTESTREAM view;
      if (!ReadPayload(n, &view)) return 0;
      font->classes.emplace_back(CopyBytes(view.data, n));
      return 1;
    }
    default:
      break;
  }

  // Structured records.
  BYTESTREAM view;
  switch (tag) {
    case kCollection: {
      if (!ReadPayload(n, &view)) return 0;
      const int32 count = view.GetInt();
      if (view.Overrun() || count < 0 || count > view.size) return 0;
      for (int32 i = 0; i < count; ++i) {
        const int32 index = view.GetInt();
        if (view.Overrun()) return 0;
        // Not checked yet, as the glyphs may still be to come; Complete removes the ones that do
        // not fit.
        font->collection.Append(&index, 1);
      }
      return 1;
    }
    case kTTValues:
      if (!ReadPayload(n, &view)) return 0;
      return tt.ReadValues(view) ? 1 : 0;
    case kVdmx:
      if (!ReadPayload(n, &view)) return 0;
      return tt.ReadVdmx(view) ? 1 : 0;
    case kStemPpms:
    case kOldStems:
      if (!ReadPayload(n, &view)) return 0;
      // Works with the snaps and units per em as read so far, so the result depends on those
      // records having come before.
      return tt.ReadStemsOld(view, master0->stem_snap_h, master0->stem_snap_v, fi.upm) ? 1 : 0;
    case kStemNames:
      if (!ReadPayload(n, &view)) return 0;
      return tt.ReadStemsNew(view) ? 1 : 0;
    case kZoneDeltas:
      if (!ReadPayload(n, &view)) return 0;
      return tt.ReadZoneDeltas(view) ? 1 : 0;
    case kTTNames:
      if (!ReadPayload(n, &view)) return 0;
      return tt.ReadNames(view) ? 1 : 0;
    case kPCLT:
      if (!ReadPayload(n, &view)) return 0;
      return font->pcl.Read(&view) ? 1 : 0;
    default:
      return Skip(n);
  }
}

// ---------------------------------------------------------------------------
// Multiple-master block

int OPENSTREAM::ReadDesignBlock(FONT* font) {
  if (!font->axis) font->axis = std::make_unique<MM_DESIGN>();
  MM_DESIGN* mm = font->axis.get();
  int32 positions = 0;  // 1505 records read
  int32 infos = 0;      // 1536 records read
  // A name record stands before the position record of its master and waits here until that one is
  // read.
  char pendingName[sizeof mm->masters[0].name] = {};
  bool pending = false;
  for (;;) {
    int32 tag;
    uint32 n;
    if (!ReadRecordHeader(&tag, &n) || !Good()) return 0;
    if (tag == kDesignBlockEnd) return Skip(n);
    BYTESTREAM view;
    uint8 b[kAxisDesignMapsSize];
    switch (tag) {
      case kAxisCount: {
        int32 axes;
        if (!ReadShort(n, false, &axes)) return 0;
        if (axes < 0 || axes > kMaxAxes) return 0;
        mm->FreeAxes();
        mm->axisCount = 0;
        // Exactly one name record per axis follows.
        for (int32 a = 0; a < axes; ++a) {
          int32 t;
          uint32 len;
          if (!ReadRecordHeader(&t, &len) || !Good() || t != kAxisName) return 0;
          if (!ReadPayload(len, &view)) return 0;
          char name[sizeof mm->axes[0]->name] = {};
          const uint32 take = len < sizeof name - 1 ? len : uint32(sizeof name - 1);
          std::memcpy(name, view.data, take);
          mm->axes[a] = std::make_unique<MM_AXIS>(name);
          // Raised one at a time, so on a failure halfway the count covers just the axes that
          // exist.
          mm->axisCount = a + 1;
        }
        break;
      }
      case kAxisMaps: {
        if (!ReadPayload(n, &view)) return 0;
        for (int32 a = 0; a < mm->axisCount; ++a) {
          const int32 count = view.GetInt();
          if (view.Overrun() || count < 0 || count > view.size) return 0;
          EXARRAY<IPOINT>& map = mm->axes[a]->map;
          map.Clear();
          for (int32 i = 0; i < count; ++i) {
            IPOINT p;
            p.x = view.GetInt();
            p.y = view.GetInt();
            if (view.Overrun()) return 0;
            map.Append(&p, 1);
          }
        }
        break;
      }
      case kAxisValues:
        for (int a = 0; a < kMaxAxes; ++a) PutU32LE(b + 4 * a, uint32(mm->mapCount[a]));
        if (!ReadField(b, 16, n)) return 0;
        for (int a = 0; a < kMaxAxes; ++a) mm->mapCount[a] = GetI32LE(b + 4 * a);
        break;
      case kAxisDesignMaps: {
        std::memset(b, 0, sizeof b);
        const uint32 take = n < uint32(kAxisDesignMapsSize) ? n : uint32(kAxisDesignMapsSize);
        if (!ReadField(b, kAxisDesignMapsSize, n)) return 0;
        // Only complete 8-byte numbers that came with the record are copied: 20 bytes set the
        // first two and leave the others alone.
        for (uint32 k = 0; k < take / 8; ++k) (&mm->designMap[0][0][0])[k] = GetF64LE(b + 8 * k);
        break;
      }
      case kMasterName: {
        std::unique_ptr<char[]> name;
        if (!ReadString(&name, n)) return 0;
        std::memset(pendingName, 0, sizeof pendingName);
        if (name) std::strncpy(pendingName, name.get(), sizeof pendingName - 1);
        pending = true;
        break;
      }
      case kMasterPosition: {
        // The array index is the running count of these records, not the number stored in them;
        // one record more than there are masters is a failure.
        if (positions >= mm->masterCount || positions >= kMaxMasters) return 0;
        MM_MASTER& master = mm->masters[positions];
        PutU32LE(b, uint32(master.number));
        for (int a = 0; a < 4; ++a) {
          uint64 bits;
          std::memcpy(&bits, &master.position[a], 8);
          // Offsets in the field: the number at 0, then four 8-byte values at 4, 12, 20 and 28,
          // low half first.
          PutU32LE(b + 4 + 8 * a, uint32(bits));
          PutU32LE(b + 8 + 8 * a, uint32(bits >> 32));
        }
        if (!ReadField(b, kMasterPositionSize, n)) return 0;
        master.number = GetI32LE(b);
        for (int a = 0; a < 4; ++a) master.position[a] = GetF64LE(b + 4 + 8 * a);
        if (pending) std::memcpy(master.name, pendingName, sizeof master.name);
        pending = false;
        ++positions;
        break;
      }
      case kInstances: {
        if (!ReadPayload(n, &view)) return 0;
        font->instances.Clear();
        for (uint32 i = 0; i < n / kInstanceSize; ++i) {
          FONTINSTANCE inst;
          for (int a = 0; a < 4; ++a)
            inst.position[a] = GetF64LE(view.data + kInstanceSize * i + 8 * a);
          font->instances.Append(&inst, 1);
        }
        break;
      }
      case kDesignRecords: {
        if (!ReadPayload(n, &view)) return 0;
        font->designRecords.Clear();
        for (uint32 i = 0; i < n / kDesignRecordSize; ++i) {
          DESIGNRECORD rec;
          std::memcpy(rec.bytes, view.data + kDesignRecordSize * i, kDesignRecordSize);
          font->designRecords.Append(&rec, 1);
        }
        break;
      }
      case kMasterInfo: {
        if (n != uint32(kMasterInfoSize)) {
          if (!Skip(n)) return 0;
          break;
        }
        if (infos >= mm->masterCount || infos >= kMaxMasters) return 0;
        if (!ReadBytes(b, n)) return 0;
        BinReader r(b, n);
        ReadMasterInfo(r, font->masterSet.GetMaster(infos));
        ++infos;
        break;
      }
      default:
        if (!Skip(n)) return 0;
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Kerning block of older files

int OPENSTREAM::ReadKerningBlock(FONT* font) {
  const int masters = font->Masters();
  for (;;) {
    int32 tag;
    uint32 n;
    if (!ReadRecordHeader(&tag, &n) || !Good()) return 0;
    if (tag == kKerningBlockEnd) return Skip(n);
    // For two masters a pair is 8 + 2 * 2 = 12 bytes. Records of another tag or length are passed
    // over.
    if (tag != kKerningPair || n != uint32(8 + 2 * masters)) {
      if (!Skip(n)) return 0;
      continue;
    }
    // The pair: s32 left glyph, s32 right glyph, one s16 value per master.
    uint8 b[8 + 2 * kMaxMasters];
    if (!ReadBytes(b, n)) return 0;
    BinReader pair(b, n);
    const int32 left = pair.I32LE();
    const int32 right = pair.I32LE();
    // The left glyph must have been read already, or the pair is lost. The right one is only
    // tested in Complete.
    if (!ValidGlyph(font, left)) continue;
    GLYPH* g = font->glyphs->items[left];
    if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
    int16 values[kMaxMasters] = {};
    for (int m = 0; m < masters && m < g->masters; ++m) values[m] = pair.I16LE();
    // The two lists run in step, entry k of one belonging to entry k of the other, so both must
    // change together.
    g->kernGlyphs.Append(&right, 1);
    g->kernValues->Append(values, 1);
  }
}

// ---------------------------------------------------------------------------
// Completion

int OPENSTREAM::Complete(FONT* font) {
  EXARRAY<GLYPH*>* list = font->glyphs.get();
  TTINFO& tt = font->ttinfo;
  if (!swapFile) {
    // Cuts empty slots from the end only. Of glyph, empty, glyph, empty, empty the first three
    // stay, and no glyph changes its index.
    int32 last = list->count;
    while (last > 0 && !list->items[last - 1]) --last;
    list->RemoveAt(last, list->count - last, false);
  }
  list->Compact(true);

  if (!swapFile) SetString(&font->file_name, path.c_str());

  // Files without hhea values take the Windows ascent and descent.
  if (!hheaRead && !swapFile) {
    tt.hhea_ascender = int16(tt.os2_us_win_ascent);
    tt.hhea_descender = int16(tt.os2_us_win_descent);
  }

  const int fontMasters = font->Masters();
  for (int32 i = 0; i < list->count; ++i) {
    GLYPH* g = list->items[i];
    if (!g) continue;
    // Every glyph of the font has the font's masters; a file that says
    // otherwise is damaged. (A swap file holds what was in memory.)
    if (!swapFile && g->masters != fontMasters)
      return Fail(kNativeReadMasters, "glyph " + std::to_string(i));
    if (!swapFile && g->mask && g->mask->masters != g->masters) {
      CONTOUR converted(g->masters);
      converted.AssignMaster(g->mask.get(), 0);
      g->mask->TakeData(&converted);
    }
    // Checked here because a component can name a glyph that comes later in the file. The walk
    // runs from the end so that removals do not move entries still to be checked.
    if (g->components) {
      EXARRAY<SEACDATA>* c = g->components.get();
      for (int32 k = c->count - 1; k >= 0; --k)
        if (!ValidGlyph(font, c->items[k].glyph)) c->RemoveAt(k, 1, false);
    }
    // Kerning partners that are not glyphs of the font are dropped.
    for (int32 k = g->kernGlyphs.count - 1; k >= 0; --k) {
      if (ValidGlyph(font, g->kernGlyphs.items[k])) continue;
      g->kernGlyphs.RemoveAt(k, 1, false);
      // Removed at the same place, or the remaining values would belong to the wrong partners.
      if (g->kernValues) g->kernValues->RemoveAt(k, 1, false);
    }
    if (!swapFile) SplitOffCurveRuns(g);
  }

  for (int32 k = font->collection.count - 1; k >= 0; --k)
    if (!ValidGlyph(font, font->collection.items[k])) font->collection.RemoveAt(k, 1, false);

  // The glyphs came in without the font's operations: its look-ups are
  // built again on demand.
  font->ClearNameIndex();
  if (swapFile) return 1;

  // Goes from weights to a place in the design space and back, so the font keeps the weights that
  // its axes give for that place.
  double design[4];
  font->axis->GetDesignVector(&font->info.weight_vector, design);
  font->axis->GetWeightVector(design, &font->info.weight_vector);

  const MASTER_INFO* master0 = font->masterSet.GetMaster(0);
  const FONTINFO& fi = font->info;
  CompleteStems(tt.hstem_data, master0->stem_snap_h, fi.stem_snap_h_num, "Y: %d", fi.upm);
  CompleteStems(tt.vstem_data, master0->stem_snap_v, fi.stem_snap_v_num, "X: %d", fi.upm);
  return 1;
}

// ---------------------------------------------------------------------------
// Peeking at the font name

int OPENSTREAM::PeekFontName(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::unique_ptr<char[]> name;
  if (ReadHeader()) {
    for (;;) {
      int32 tag;
      uint32 n;
      if (!ReadRecordHeader(&tag, &n) || !Good()) break;
      // The name belongs to the font block, so the search ends with that block and the glyphs are
      // not read. The block's opening record is skipped like any other, which leads straight into
      // the block.
      if (tag == kEnd2 || tag == kEnd5 || tag == kFontBlockEnd) break;
      // The loop goes on after a name, so with several the last one counts.
      if (tag == kFontName) {
        if (!ReadString(&name, n)) break;
      } else if (!Skip(n)) {
        break;
      }
    }
  }
  // A failure after the name was found still gives the name; without one the buffer is untouched.
  if (!name) return 0;
  // The cleared buffer keeps the last byte zero, since strncpy does not end a text that fills its
  // space; a size of 8 holds 7 bytes of name.
  std::memset(buffer, 0, size_t(size));
  std::strncpy(buffer, name.get(), size_t(size) - 1);
  return 1;
}
