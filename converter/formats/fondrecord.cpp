/*
 * Reads, builds and writes a Mac font family record, the table that ties sizes and styles to font
 * resources and holds boxes, widths and kerning by style. Parse fills the lists from bytes; the
 * setters merge in values from fonts or metrics tables, converted to 4.12 fixed point, where 4096
 * is one em. Serialize turns the lists back into bytes at the offsets GetLayout works out, so the
 * two must agree on order and sizes. A resource map receives the record in two steps: Write stores
 * it under tempId, then FinishId moves it to id.
 */
#include "converter/formats/fondrecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "converter/formats/becursor.h"
#include "converter/formats/metricstable.h"
#include "formats/postscript/afm.h"
#include "model/base.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "model/weightvector.h"

namespace {

constexpr uint32 kFOND = MacType("FOND");

// Saturates instead of wrapping, so a value too large for 4.12 keeps its sign. The final cast
// drops any fraction, which is why callers round first.
int16 Clamp16(double v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int16(v);
}

// Sorted insertion: the first entry whose key is not smaller; an equal key
// is reused.
template <typename T, typename K>
T* Insert(std::vector<T>* list, K key, int16 T::*field) {
  size_t i = 0;
  while (i < list->size() && (*list)[i].*field < key) ++i;
  if (i < list->size() && (*list)[i].*field == key) return &(*list)[i];
  T entry;
  entry.*field = int16(key);
  // Inserting before the first larger key keeps the list ascending. The pointer returned is good
  // only until the list next changes, since an insertion may move the entries.
  list->insert(list->begin() + ptrdiff_t(i), std::move(entry));
  return &(*list)[i];
}

}  // namespace

// 500 thousandths give 2048, half an em. The format ends just below 8 em: 8000 would be 32768 and
// is held at 32767.
int16 To412(double thousandths) { return Clamp16(RoundHalfDown(thousandths * 4096 * 0.001)); }

// The same scale for values in font units: 1024 at 2048 units per em gives 2048. An em of zero or
// less counts as 1000, which also avoids a division by zero.
int16 FontUnitsTo412(double value, double unitsPerEm) {
  if (unitsPerEm <= 0) unitsPerEm = 1000;
  return Clamp16(RoundHalfDown(value * 4096 / unitsPerEm));
}

// Back to thousandths of an em. A 4.12 step is finer than a thousandth, so whole thousandths
// within range survive both ways: 333 becomes 1364, and 1364 becomes 333 again.
int32 From412(int32 value) { return int32(RoundHalfDown(value * 1000.0 / 4096)); }

// A new record covers all codes from 0 to 255 and starts as version 2, the lowest for which Parse
// looks for boxes. The map is kept as a plain pointer and must stay alive while the record uses
// it.
FOND_RECORD::FOND_RECORD(int16 id_, const char* path, RESOURCE_MAP* map_)
    : filePath(path ? path : ""), id(id_), map(map_) {
  header.flags = kFondIgnoreFractEnable;
  header.familyId = id_;
  header.firstChar = 0;
  header.lastChar = 255;
  header.version = 2;
}

// Copies everything except the widths, which are moved: the source keeps its width tables and
// their styles, but with no entries. The self-check is needed because clearing widthTables would
// otherwise destroy the very data to be taken.
FOND_RECORD& FOND_RECORD::Assign(FOND_RECORD& source) {
  if (&source == this) return *this;
  filePath = source.filePath;
  id = source.id;
  tempId = source.tempId;
  resourceName = source.resourceName;
  header = source.header;
  associations = source.associations;
  boxes = source.boxes;
  widthTables.clear();
  for (FOND_WIDTHS& w : source.widthTables) {
    FOND_WIDTHS copy;
    copy.style = w.style;
    copy.widths = std::move(w.widths);
    w.widths.clear();
    widthTables.push_back(std::move(copy));
  }
  kernTables = source.kernTables;
  styleMap.reset();
  // The style map gets its own copy, so later changes to either record do not reach the other.
  if (source.styleMap) styleMap = std::make_unique<FOND_STYLE_MAP>(*source.styleMap);
  outlineRefs = source.outlineRefs;
  map = source.map;
  return *this;
}

// Answers false only when the 52-byte header does not fit. Data that ends early after it still
// gives true, with the lists holding what could be read, so callers must expect missing tables.
bool FOND_RECORD::Parse(const uint8* data, size_t size) {
  BE_READER r(data, size);
  if (!r.Has(52)) return false;
  header.flags = r.U16();
  header.familyId = r.S16();
  header.firstChar = r.S16();
  header.lastChar = r.S16();
  header.ascent = r.S16();
  header.descent = r.S16();
  header.leading = r.S16();
  header.widMax = r.S16();
  header.widthOffset = r.U32();
  header.kernOffset = r.U32();
  header.styleOffset = r.U32();
  for (int16& p : header.property) p = r.S16();
  for (int16& p : header.intl) p = r.S16();
  header.version = r.S16();

  associations.clear();
  boxes.clear();
  widthTables.clear();
  kernTables.clear();
  styleMap.reset();
  // Counts are stored less one here and in the tables below: -1 means no entries, 0 means one.
  int count = r.S16() + 1;
  if (!r.Ok()) return true;
  for (int i = 0; i < count && r.Has(6); ++i) {
    FOND_ASSOCIATION a;
    a.size = r.S16();
    a.style = r.S16();
    a.resourceId = r.S16();
    associations.push_back(a);
  }
  // The first byte after the associations. If the list was cut short, nothing behind it can be
  // located this way and parsing ends.
  size_t p = 52 + 2 + 6 * associations.size();
  if (p >= size || int(associations.size()) < count) return true;

  // The offset table is looked for only when there is room between the associations and the width
  // and kerning tables; a width table starting right at p means there is none.
  if (header.version >= 2 && (header.widthOffset == 0 || p < header.widthOffset) &&
      (header.kernOffset == 0 || p < header.kernOffset)) {
    BE_READER o(data, size, p);
    int16 offsets = o.S16();
    uint32 first = o.U32();
    // The offset counts from the start of the offset table, at p. Comparing it with size - p keeps
    // p + first inside the data, and the difference cannot wrap because p < size was checked
    // above.
    if (!o.Ok() || offsets < 0 || first >= size - p) return true;
    BE_READER b(data, size, p + first);
    int n = b.S16() + 1;
    for (int i = 0; i < n && b.Has(10); ++i) {
      FOND_BOX box;
      box.style = b.S16();
      box.left = b.S16();
      box.bottom = b.S16();
      box.right = b.S16();
      box.top = b.S16();
      boxes.push_back(box);
    }
  }
  int wc = header.WidthCount();
  if (header.widthOffset != 0 && header.widthOffset < size) {
    BE_READER w(data, size, header.widthOffset);
    int n = w.S16() + 1;
    // Only whole tables are taken: a style word and wc widths of two bytes each. The number of
    // widths is not stored with the table but follows from the header's code range.
    for (int i = 0; i < n && w.Has(2 + 2 * size_t(wc)); ++i) {
      FOND_WIDTHS t;
      t.style = w.S16();
      t.widths.resize(size_t(wc));
      for (int16& v : t.widths) v = w.S16();
      widthTables.push_back(std::move(t));
    }
  }
  if (header.kernOffset != 0 && header.kernOffset < size) {
    BE_READER k(data, size, header.kernOffset);
    int n = k.S16() + 1;
    for (int i = 0; i < n && k.Has(4); ++i) {
      FOND_KERNING t;
      t.style = k.S16();
      uint16 pairs = k.U16();
      // The pair count comes from the data, so it is checked against the bytes left before room is
      // made for it. A table that does not fit ends the list; those before it stay.
      if (!k.Has(4 * size_t(pairs))) break;
      t.pairs.resize(pairs);
      for (FOND_KERN_PAIR& q : t.pairs) {
        q.first = k.U8();
        q.second = k.U8();
        q.value = k.S16();
      }
      kernTables.push_back(std::move(t));
    }
  }
  if (header.styleOffset != 0 && header.styleOffset < size)
    styleMap = FOND_STYLE_MAP::Read(data, size, header.styleOffset);
  return true;
}

// Keeps the associations ordered by size, then style. An entry with the same size and style is
// replaced, and its old resource leaves the map. Only kind 0 puts data into the map; other kinds
// just record the association.
int16 FOND_RECORD::AddFontResource(const char* name, std::vector<uint8> data, uint32 type,
                                   int16 size, int16 resourceId, int16 style, int16 kind) {
  size_t i = 0;
  while (i < associations.size() && associations[i].size < size) ++i;
  // Among (0, 0), (12, 0) and (12, 2), a new size 12 with style 1 stops at index 2 and goes in
  // before (12, 2).
  while (i < associations.size() && associations[i].size == size && associations[i].style < style)
    ++i;
  if (i < associations.size() && associations[i].size == size && associations[i].style == style) {
    if (map) {
      if (MAC_RESOURCE* old = map->GetResource(type, associations[i].resourceId))
        map->RemoveResource(old);
    }
  } else {
    associations.insert(associations.begin() + ptrdiff_t(i), FOND_ASSOCIATION{});
  }
  associations[i] = FOND_ASSOCIATION{kind, size, style, resourceId};
  if (kind == 0 && map) {
    MAC_RESOURCE* res = map->AddResource(type, resourceId, std::move(data), name ? name : "");
    res->attributes = 0x60;
  }
  return resourceId;
}

int16 FOND_RECORD::AddFontResourceCopy(const char* name, const uint8* data, size_t length,
                                       uint32 type, int16 size, int16 resourceId, int16 style,
                                       int16 kind) {
  return AddFontResource(name, std::vector<uint8>(data, data + length), type, size, resourceId,
                         style, kind);
}

// Records an association to a resource that is stored elsewhere. Kind 1 keeps AddFontResource from
// adding an empty resource, and the loop then sets the entry to 0.
int16 FOND_RECORD::AddAssociation(int16 resourceId, int16 size, const int16 box[4], int16 style,
                                  bool noBox) {
  AddFontResource(nullptr, {}, 0, size, resourceId, style, 1);
  for (FOND_ASSOCIATION& a : associations)
    if (a.size == size && a.style == style) a.kind = 0;
  // The box argument runs bottom, left, top, right, while SetBox takes left, bottom, right, top.
  // Only the low byte of the style selects the box, so 257 sets the box of style 1.
  if (!noBox && box) SetBox(int16(style % 256), box[1], box[0], box[3], box[2]);
  return resourceId;
}

// Replaces the box of the style or adds one in style order. The values are stored as given, so
// callers convert to 4.12 beforehand.
void FOND_RECORD::SetBox(int16 style, int16 left, int16 bottom, int16 right, int16 top) {
  FOND_BOX* b = Insert(&boxes, style, &FOND_BOX::style);
  b->left = left;
  b->bottom = bottom;
  b->right = right;
  b->top = top;
}

void FOND_RECORD::SetBoxFromMetrics(const cvt::METRICS_TABLE* metrics, int16 style) {
  SetBox(style, To412(metrics->bbox[0]), To412(metrics->bbox[1]), To412(metrics->bbox[2]),
         To412(metrics->bbox[3]));
}

void FOND_RECORD::SetBoxFromFont(const FONT* font, int master, int16 style) {
  const MASTER_INFO* m = font->masterSet.GetMaster(master);
  if (!m) return;
  double upm = font->info.upm;
  SetBox(style, FontUnitsTo412(m->bbox[0], upm), FontUnitsTo412(m->bbox[1], upm),
         FontUnitsTo412(m->bbox[2], upm), FontUnitsTo412(m->bbox[3], upm));
}

void FOND_RECORD::SetBoxFromBlend(const FONT* font, const WEIGHTVECTOR* wv, int16 style) {
  const MASTER_INFO* m = &font->masterSet.masters[0];
  // The stride is the distance in bytes from a field of one master to the same field of the next,
  // which lets the weight vector blend each box edge across the masters.
  int stride = int(sizeof(MASTER_INFO));
  double upm = font->info.upm;
  SetBox(style, FontUnitsTo412(wv->BlendX(&m->bbox[0], stride), upm),
         FontUnitsTo412(wv->BlendY(&m->bbox[1], stride), upm),
         FontUnitsTo412(wv->BlendX(&m->bbox[2], stride), upm),
         FontUnitsTo412(wv->BlendY(&m->bbox[3], stride), upm));
}

// Sets the widths and kerning of one style and answers how many pairs were kept. Everything comes
// in thousandths of an em except missing412, which is already 4.12.
int32 FOND_RECORD::SetWidths(int16 style, int32 missing412,
                            const std::function<int32(int code)>& widthOf,
                            const std::vector<std::array<int32, 3>>& pairs, int32 maxWidth,
                            int32 ascender, int32 descender) {
  int f = header.firstChar, l = header.lastChar;
  FOND_WIDTHS* t = Insert(&widthTables, style, &FOND_WIDTHS::style);
  t->widths.assign(size_t(header.WidthCount()), 0);
  if (!t->widths.empty()) {
    // The entry after the last code holds the width for missing characters; for codes 0 to 255
    // that is entry 256.
    t->widths[size_t(l - f + 1)] = int16(missing412);
    for (int c = f; c <= l; ++c) {
      int32 w = widthOf(c);
      // A width of 0 stands for "no glyph" here, so the code gets the missing width.
      t->widths[size_t(c - f)] = w != 0 ? To412(w) : int16(missing412);
    }
  }
  std::vector<FOND_KERN_PAIR> counted;
  for (const std::array<int32, 3>& p : pairs) {
    if (p[0] < f || p[0] > l || p[1] < f || p[1] > l || p[0] - f > 255 || p[1] - f > 255) continue;
    counted.push_back(FOND_KERN_PAIR{uint8(p[0] - f), uint8(p[1] - f), To412(p[2])});
  }
  // With no pair kept, any kerning table the style already has is left as it is.
  if (!counted.empty()) {
    FOND_KERNING* k = Insert(&kernTables, style, &FOND_KERNING::style);
    k->pairs = counted;
  }
  const int32 kept = int32(counted.size());
  // The header is shared by all styles, so its limits only widen: a descent of -819 (-200
  // thousandths) goes to -1024 for a style reaching -250, but not back.
  header.widMax = std::max(header.widMax, To412(maxWidth));
  header.ascent = std::max(header.ascent, To412(ascender));
  header.descent = std::min(header.descent, To412(descender));
  return kept;
}

FOND_RECORD::KERNCOUNTS FOND_RECORD::SetWidthsFromFontMetrics(const FONTMETRICS* metrics, int16 style) {
  KERNCOUNTS counts;
  auto glyphOfCode = [metrics](int code) -> const GLYPHMETRICS* {
    if (code < 0 || code > 255) return nullptr;
    const char* name = metrics->encoding.GetName(code);
    int32 index = -1;
    if (!name || !*name || !FindGlyphMetrics(metrics, name, &index) || index < 0) return nullptr;
    return metrics->glyphs[index].get();
  };
  int32 notdef = -1;
  // Half an em, used when there is no .notdef glyph to give the width.
  int32 missing = 2048;
  if (FindGlyphMetrics(metrics, ".notdef", &notdef) && notdef >= 0)
    missing = To412(metrics->glyphs[notdef]->width);
  std::vector<std::array<int32, 3>> pairs;
  for (int32 g = 0; g < metrics->GlyphCount(); ++g) {
    const GLYPHMETRICS* left = metrics->glyphs[g].get();
    if (!left) continue;
    // The total includes pairs whose glyphs have no code, so its difference from kept shows what
    // the family could not hold.
    for (int32 k = 0; k < left->kerning.count; ++k)
      if (left->kerning.items[k].glyph >= 0 && left->kerning.items[k].glyph < metrics->GlyphCount())
        ++counts.total;
    int32 first = -1;
    if (!left->name || !metrics->encoding.FindName(left->name.get(), &first) || first > 255)
      continue;
    for (int32 k = 0; k < left->kerning.count; ++k) {
      const METRICSKERNPAIR& pair = left->kerning.items[k];
      if (pair.glyph < 0 || pair.glyph >= metrics->GlyphCount()) continue;
      const GLYPHMETRICS* right = metrics->glyphs[pair.glyph].get();
      int32 second = -1;
      if (!right || !right->name || !metrics->encoding.FindName(right->name.get(), &second) ||
          second > 255)
        continue;
      pairs.push_back({first, second, pair.value});
    }
  }
  counts.kept = SetWidths(
      style, missing,
      [&](int code) {
        const GLYPHMETRICS* g = glyphOfCode(code);
        return g ? g->width : 0;
      },
      pairs, metrics->master.maximumWidth, metrics->master.ascender, metrics->master.descender);
  return counts;
}

// Entries of codeTable count glyphs from 1, with 0 for none, and it must cover the codes 0 to 255
// that lie within the header's range.
FOND_RECORD::KERNCOUNTS FOND_RECORD::SetWidthsFromMetrics(const cvt::METRICS_TABLE* metrics,
                                                          const int32* codeTable, int16 style) {
  KERNCOUNTS counts;
  const int f = header.firstChar, l = header.lastChar;
  const int32 count = int32(metrics->glyphs.size());
  auto glyphOf = [&](int code) -> int32 {
    if (code < 0 || code > 255) return -1;
    int32 g = codeTable[code] - 1;
    return g >= 0 && g < count ? g : -1;
  };
  int32 missing = 2048;
  int32 notdef = metrics->FindGlyph(".notdef");
  if (notdef >= 0) missing = To412(metrics->glyphs[size_t(notdef)].width);
  // The first code of each glyph, for the right-hand side of the pairs.
  std::vector<int> firstCode(size_t(count), -1);
  // Must be complete before pairs are collected, since a right-hand glyph may have its code
  // anywhere in the range.
  for (int d = f; d <= l; ++d) {
    int32 g = glyphOf(d);
    if (g >= 0 && firstCode[size_t(g)] < 0) firstCode[size_t(g)] = d;
  }
  for (const cvt::METRICS_GLYPH& g : metrics->glyphs)
    for (const cvt::METRICS_KERN_PAIR& p : g.kerning) counts.total += p.right >= 0 && p.right < count;
  std::vector<std::array<int32, 3>> pairs;
  // A left glyph with two codes gives its pairs under both, while total counted them once; a right
  // glyph appears under its first code only.
  for (int c = f; c <= l; ++c) {
    int32 g = glyphOf(c);
    if (g < 0) continue;
    for (const cvt::METRICS_KERN_PAIR& p : metrics->glyphs[size_t(g)].kerning) {
      if (p.right < 0 || p.right >= count || firstCode[size_t(p.right)] < 0) continue;
      pairs.push_back({c, firstCode[size_t(p.right)], p.value});
    }
  }
  counts.kept = SetWidths(
      style, missing,
      [&](int code) {
        int32 g = glyphOf(code);
        return g >= 0 ? metrics->glyphs[size_t(g)].width : 0;
      },
      pairs, metrics->maxWidth, metrics->ascender, metrics->descender);
  return counts;
}

void FOND_RECORD::RaiseLeadingFromMetrics(const cvt::METRICS_TABLE* metrics) {
  header.leading = std::max(header.leading, To412(metrics->leading));
}

void FOND_RECORD::RaiseLeadingFromFont(bool hhea, const FONT* font) {
  double g = hhea ? font->ttinfo.hhea_line_gap : font->ttinfo.os2_s_typo_line_gap;
  double upm = font->info.upm ? font->info.upm : 1000;
  double ttUpm = font->ttinfo.head_units_per_em ? font->ttinfo.head_units_per_em : upm;
  // Brings the gap from TrueType units to the font's own before the 4.12 step: 205 at 2048 becomes
  // 100 at 1000, which is 410.
  double r = upm / ttUpm;
  int16 candidate = FontUnitsTo412(RoundHalfDown(r * g), upm);
  header.leading = std::max(header.leading, candidate);
}

void FOND_RECORD::AddOutlineRef(int16 outline, int16 style, const std::string& psName) {
  outlineRefs.push_back(FOND_OUTLINE_REF{1, outline, style, psName});
}

// Answers a position counted from 1, or 0 for none. By name, the style must have an outline
// reference before the style map is asked; otherwise the associations of size 0 are searched.
int FOND_RECORD::HasStyle(bool byName, int16 style) {
  if (byName) {
    if (!styleMap) return 0;
    styleMap->ListNames();
    for (const FOND_OUTLINE_REF& ref : outlineRefs) {
      if (ref.outline == 0 || ref.style != style) continue;
      int i = styleMap->FindName(style, nullptr, 0);
      return i < 0 ? 0 : i + 1;
    }
    return 0;
  }
  for (size_t i = 0; i < associations.size(); ++i)
    if (associations[i].size == 0 && associations[i].style == style) return int(i) + 1;
  return 0;
}

uint32 FOND_RECORD::GetLayout(uint32* widthOffset, uint32* styleOffset, uint32* kernOffset) const {
  uint32 a = uint32(associations.size()), b = uint32(boxes.size());
  uint32 w = uint32(widthTables.size());
  // 62 is the 52-byte header, three two-byte counts (associations, offsets, boxes) and the
  // four-byte offset. One association and one box put the widths at 78.
  uint32 wOff = 62 + 6 * a + 10 * b;
  uint32 size = wOff + 2 + w * 2 * uint32(header.WidthCount() + 1);
  uint32 kOff = 0;
  if (!kernTables.empty()) {
    kOff = size;
    size += 2;
    for (const FOND_KERNING& k : kernTables) size += 4 + 4 * uint32(k.pairs.size());
  }
  // As in Parse, an offset of 0 means the table is absent.
  uint32 sOff = 0;
  if (styleMap) {
    sOff = size;
    size += uint32(styleMap->tableSize);
  }
  if (widthOffset) *widthOffset = wOff;
  if (styleOffset) *styleOffset = sOff;
  if (kernOffset) *kernOffset = kOff;
  return size;
}

// Not a plain read: it may add a width table, fills in the header's offsets and sets familyId to
// tempId until FinishId restores it. The style map is serialized first because GetLayout relies on
// its size.
std::vector<uint8> FOND_RECORD::Serialize() {
  if (styleMap) styleMap->Serialize();
  // Ensures that a record with widths has a table for style 0 by repeating the first one. This
  // must come before GetLayout, which counts the tables.
  if (!widthTables.empty() && widthTables.front().style != 0) {
    FOND_WIDTHS copy;
    copy.style = 0;
    copy.widths = widthTables.front().widths;
    widthTables.insert(widthTables.begin(), std::move(copy));
  }
  uint32 wOff, sOff, kOff;
  uint32 size = GetLayout(&wOff, &sOff, &kOff);
  header.widthOffset = wOff;
  header.styleOffset = sOff;
  header.kernOffset = kOff;
  header.familyId = tempId;

  BE_WRITER w;
  w.U16(header.flags);
  w.S16(header.familyId);
  w.S16(header.firstChar);
  w.S16(header.lastChar);
  w.S16(header.ascent);
  w.S16(header.descent);
  w.S16(header.leading);
  w.S16(header.widMax);
  w.U32(header.widthOffset);
  w.U32(header.kernOffset);
  w.U32(header.styleOffset);
  for (int16 p : header.property) w.S16(p);
  for (int16 p : header.intl) w.S16(p);
  w.S16(header.version);
  w.S16(int16(associations.size() - 1));
  for (const FOND_ASSOCIATION& a : associations) {
    w.S16(a.size);
    w.S16(a.style);
    w.S16(a.resourceId);
  }
  w.U16(0);
  // The single offset is 6: the boxes start right after this table's own two-byte count and
  // four-byte offset.
  w.U32(6);
  w.S16(int16(boxes.size() - 1));
  for (const FOND_BOX& b : boxes) {
    w.S16(b.style);
    w.S16(b.left);
    w.S16(b.bottom);
    w.S16(b.right);
    w.S16(b.top);
  }
  w.S16(int16(widthTables.size() - 1));
  size_t wc = size_t(header.WidthCount());
  for (const FOND_WIDTHS& t : widthTables) {
    w.S16(t.style);
    // Each table is written with exactly wc entries, padded with zeros or cut, because GetLayout
    // assumes that length for all of them.
    for (size_t i = 0; i < wc; ++i) w.S16(i < t.widths.size() ? t.widths[i] : 0);
  }
  if (!kernTables.empty()) {
    w.S16(int16(kernTables.size() - 1));
    for (const FOND_KERNING& k : kernTables) {
      w.S16(k.style);
      w.U16(uint16(k.pairs.size()));
      for (const FOND_KERN_PAIR& p : k.pairs) {
        w.U8(p.first);
        w.U8(p.second);
        w.S16(p.value);
      }
    }
  }
  if (styleMap) w.Bytes(styleMap->tableBytes.data(), styleMap->tableBytes.size());
  std::vector<uint8> out = std::move(w.Data());
  out.resize(size, 0);
  return out;
}

void FOND_RECORD::Write() {
  if (!map) return;
  // The entry under the final id goes first; the new one stays under tempId until FinishId is
  // called.
  if (MAC_RESOURCE* old = map->GetResource(kFOND, id)) map->RemoveResource(old);
  std::vector<uint8> data = Serialize();
  MAC_RESOURCE* res = map->AddResource(kFOND, tempId, std::move(data), resourceName);
  res->attributes = 0x20;
}

void FOND_RECORD::FinishId() {
  if (!map) return;
  MAC_RESOURCE* res = map->GetResource(kFOND, tempId);
  if (!res) return;
  std::unique_ptr<MAC_RESOURCE> taken = map->RemoveResource(res);
  std::vector<uint8> data = taken->TakeData();
  if (data.size() >= 4) {
    // Bytes 2 and 3 hold the family id, high byte first, right after the flags: 1234 is written as
    // 0x04, 0xD2. Patching them avoids serializing the record again.
    data[2] = uint8(uint16(id) >> 8);
    data[3] = uint8(id);
  }
  header.familyId = id;
  MAC_RESOURCE* added = map->AddResource(kFOND, id, std::move(data), resourceName);
  added->attributes = 0x60;
}

// The style must match exactly; there is no fallback to a plain style. The pointer refers into
// widthTables and is lost when that list changes.
const FOND_WIDTHS* FOND_RECORD::FindWidths(int16 style) const {
  for (const FOND_WIDTHS& t : widthTables)
    if (t.style == style) return &t;
  return nullptr;
}

const FOND_KERNING* FOND_RECORD::FindKerning(int16 style) const {
  for (const FOND_KERNING& t : kernTables)
    if (t.style == style) return &t;
  return nullptr;
}

const FOND_BOX* FOND_RECORD::FindBox(int16 style) const {
  for (const FOND_BOX& b : boxes)
    if (b.style == style) return &b;
  return nullptr;
}
