/*
 * Turns a glyph into the tagged records of a native file and builds it again from them, in the
 * current form and in the older grouped form. In the current form the stream record makes the
 * glyph and the extension records that follow add to it, so the stream record has to come first.
 * In the old form a loop reads the records of one group and holds its state in a small struct.
 * Larger payloads are composed in the stream's one record buffer, which is reset before each use.
 * Readers return 0 on failure, and the glyph may then be partly filled.
 */
#include "formats/native/glyphrecords.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/native/qgfformat.h"
#include "formats/native/qgfrecords.h"
#include "formats/native/tagstream.h"
#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/strings.h"

namespace qgf {

namespace {

// Swaps a glyph's mask out of the outline while the glyph is written and
// back afterwards, so that the file always holds the outline in the glyph
// stream and the mask in its own record.
class MaskUnswap {
 public:
  // The flag is copied before the swap, so the destructor undoes a swap made here and leaves alone
  // a glyph that came in unswapped. A null glyph counts as unswapped.
  explicit MaskUnswap(GLYPH* g) : glyph(g), swapped(g && g->swapped) {
    if (swapped) glyph->SwapMask(0);
  }
  ~MaskUnswap() {
    if (swapped) glyph->SwapMask(0);
  }
  MaskUnswap(const MaskUnswap&) = delete;
  MaskUnswap& operator=(const MaskUnswap&) = delete;

 private:
  GLYPH* glyph;
  bool swapped;
};

// A block replaced by n bytes read from the stream.
int ReadBlock(TAGSTREAMI& in, uint32 n, std::vector<uint8>* block) {
  if (n > in.Remaining() || n > uint32(INT32_MAX)) {
    in.Skip(n);  // fails and ends the stream
    return 0;
  }
  // The bytes go to a local vector first, so that a failed read leaves the old block as it was. A
  // length of zero replaces the block with an empty one.
  std::vector<uint8> bytes(n);
  if (n > 0 && !in.ReadBytes(bytes.data(), n)) return 0;
  *block = std::move(bytes);
  return in.Good();
}

// A record that must be exactly `size` bytes long.
int ReadExact(TAGSTREAMI& in, uint32 n, uint8* dst, uint32 size) {
  // A wrong length fails with the payload still unread, so a caller must give up and not go on to
  // the next record header.
  if (n != size) return 0;
  return in.ReadBytes(dst, n);
}

// Drops the links that point past the outline's last node. With 10 nodes a link to node 9 stays
// and one to node 10 goes, while negative numbers are kept as they are. The caller must have put
// the outline and the hints in the glyph first.
void RemoveBadLinks(GLYPH* g) {
  GLYPHHINTS* h = g->hints.get();
  for (int dir = 1; dir <= 2; ++dir) {
    EXARRAY<HLINK>* links = h->Links(dir);
    if (!links) continue;
    // Walks down from the end, so removing a link does not move those still to be looked at.
    for (int i = links->count - 1; i >= 0; --i) {
      const HLINK& l = links->items[i];
      const bool ok1 = l.node1 < 0 || l.node1 < g->count;
      const bool ok2 = l.node2 < 0 || l.node2 < g->count;
      if (!ok1 || !ok2) links->RemoveAt(i, 1, false);
    }
    // As the links body is read: no list without links.
    if (links->count == 0) (dir == 1 ? h->hLinks : h->vLinks).reset();
  }
}

bool IsNodeType(int type) {
  return type == nMOVE || type == nLINE || type == nCURVE || type == nOFF;
}

// The outline from a raw node buffer in the model's node layout. Every node
// must have a known type and lie wholly inside the buffer.
bool ReadNodeBuffer(const uint8* bytes, uint32 n, GLYPH* g) {
  // Nodes are gathered in a separate outline that the glyph takes over at the end, so a buffer
  // refused halfway leaves the glyph's own outline alone.
  CONTOUR outline(g->masters);
  const int m = g->masters;
  uint32 at = 0;
  alignas(8) uint8 node[kMaxNodeBytes];
  while (at < n) {
    if (n - at < 2) return false;
    const uint16 header = GetU16LE(bytes + at);
    if (!IsNodeType(header & 0xFF)) return false;
    const uint32 size = NODE::SizeOf(header, m);
    // The size follows from the header and the number of masters. It must fit both the bytes left
    // and the local buffer, or the loop below would run past one of them.
    if (size > n - at || size > sizeof node) return false;
    NODE* record = reinterpret_cast<NODE*>(node);
    record->header = header;
    SPOINT* points = record->Points();
    // After the two header bytes come four bytes per point. A node of 14 bytes thus has (14 - 2) /
    // 4 = 3 points, with their x at offsets 2, 6 and 10 and their y two bytes later.
    for (uint32 k = 0; k < (size - 2) / 4; ++k) {
      points[k].x = GetI16LE(bytes + at + 2 + 4 * k);
      points[k].y = GetI16LE(bytes + at + 4 + 4 * k);
    }
    if (!outline.AppendNodeRecord(record)) return false;
    at += size;
  }
  if (outline.error) return false;
  g->TakeData(&outline);
  return true;
}

}  // namespace

// Without a separate list, unicodeCount only tells whether there is a single value, so a non-zero
// count then gives 1. A null glyph gives 0.
int UnicodeCount(const GLYPH* g) {
  if (!g) return 0;
  if (g->unicodes) return g->unicodeCount;
  return g->unicodeCount ? 1 : 0;
}

// These are the tags that ReadGlyphExtension has cases for. A new extension record must be added
// in both places: the font reader asks here first and skips a tag that gives false.
bool IsGlyphExtension(int32 tag) {
  switch (tag) {
    case kUnicodes:
    case kGlyphImage:
    case kGlyphHints:
    case kGlyphMask:
    case kGlyphFlags:
    case kGlyphMaskAdvance:
    case kGlyphMark:
    case kGlyphBitmaps:
    case kGlyphCustomData:
    case kGlyphNote:
    case kGlyphAnchors:
    case kGlyphDrawing:
    case kGlyphAnchorMarks:
    case kGlyphVsb:
    case kGlyphRPoint:
    case kGlyphMaskAdvances:
    case kGlyphTTComponentFlags:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Writing

int WriteGlyphRecords(TAGSTREAMO& out, GLYPH* g) {
  // Must stand before the first record, because both the outline and the mask are written from the
  // glyph as this leaves it.
  MaskUnswap unswap(g);
  BYTESTREAM& r = out.record;
  const int masters = g->masters;

  out.ResetRecord();
  if (!g->WriteStream(&r)) return 0;
  if (!out.WriteRecordBuffer(kGlyphStream)) return 0;

  if (g->hints) {
    out.ResetRecord();
    g->hints->Write(&r);
    g->hints->WriteLinks(&r);
    if (!out.WriteRecordBuffer(kGlyphHints)) return 0;
  }
  if (g->image.width && g->image.height && g->image.data) {
    out.ResetRecord();
    g->WriteImage(&r);
    if (!out.WriteRecordBuffer(kGlyphImage)) return 0;
  }
  if (!g->bitmaps.empty()) {
    out.ResetRecord();
    g->WriteBitmaps(&r);
    if (!out.WriteRecordBuffer(kGlyphBitmaps)) return 0;
  }
  out.ResetRecord();
  for (int m = 0; m < masters; ++m) r.PutInt(g->vsb[m]);
  if (!out.WriteRecordBuffer(kGlyphVsb)) return 0;

  if (!g->drawing.empty())
    if (!out.WriteRecord(kGlyphDrawing, g->drawing.data(), g->drawing.size())) return 0;
  if (g->state != 0) {
    uint8 b[4];
    PutU32LE(b, g->state);
    if (!out.WriteRecord(kGlyphFlags, b, 4)) return 0;
  }
  if (g->mask) {
    out.ResetRecord();
    g->maskWeights->Write(r);
    g->mask->Write(r);
    if (!out.WriteRecordBuffer(kGlyphMask)) return 0;
    // This record carries master 0 and the next one the masters from 1 up. Reading the first sets
    // all masters to its value, so the second has to come after it.
    uint8 b[4];
    PutU16LE(b, uint16(g->maskMetrics[0].x));
    PutU16LE(b + 2, uint16(g->maskMetrics[0].y));
    if (!out.WriteRecord(kGlyphMaskAdvance, b, 4)) return 0;
    if (masters > 1) {
      out.ResetRecord();
      for (int m = 1; m < masters && m < kMaxMasters; ++m) {
        r.PutInt(g->maskMetrics[m].x);
        r.PutInt(g->maskMetrics[m].y);
      }
      if (!out.WriteRecordBuffer(kGlyphMaskAdvances)) return 0;
    }
  }
  {
    uint8 b[4];
    PutU16LE(b, uint16(g->rpoint.x));
    PutU16LE(b + 2, uint16(g->rpoint.y));
    if (!out.WriteRecord(kGlyphRPoint, b, 4)) return 0;
  }
  const int unicodes = UnicodeCount(g);
  if (unicodes > 0) {
    uint8 b[2 * kMaxUnicodes];
    const int n = unicodes < kMaxUnicodes ? unicodes : kMaxUnicodes;
    for (int i = 0; i < n; ++i) PutU16LE(b + 2 * i, uint16(g->GetUnicode(i)));
    if (!out.WriteRecord(kUnicodes, b, uint32(2 * n))) return 0;
  }
  if (g->mark != 0)
    if (!out.WriteShort(kGlyphMark, g->mark)) return 0;
  if (!g->customData.empty())
    if (!out.WriteRecord(kGlyphCustomData, g->customData.data(), g->customData.size())) return 0;
  if (g->note)
    if (!out.WriteString(kGlyphNote, g->note.get())) return 0;
  if (g->anchors) {
    out.ResetRecord();
    g->anchors->Write(&r);
    if (!out.WriteRecordBuffer(kGlyphAnchors)) return 0;
    // The marks must follow the anchors: reading marks into a glyph without anchors fails.
    out.ResetRecord();
    g->anchors->WriteMarks(&r);
    if (!out.WriteRecordBuffer(kGlyphAnchorMarks)) return 0;
  }
  if (g->ttComponentFlags != 0)
    if (!out.WriteShort(kGlyphTTComponentFlags, g->ttComponentFlags)) return 0;
  return out.Good();
}

int WriteOldGlyphGroup(TAGSTREAMO& out, int32 openTag, GLYPH* g) {
  MaskUnswap unswap(g);
  BYTESTREAM& r = out.record;
  // The whole group is collected in the composition buffer and goes out with FlushBuffer, so the
  // returns on an overrun below leave no half group in the file.
  out.ResetBuffer();
  out.BufferRecord(openTag, nullptr, 0);
  out.ResetRecord();
  // The outline comes first because it makes the glyph on reading and brings the number of masters
  // with it, so no masters record is needed.
  g->Write(r);
  if (r.Overrun()) return 0;
  out.BufferRecord(kGroupOutline, r.data, uint32(r.Length()));
  out.ResetRecord();
  for (int m = 0; m < g->masters; ++m) {
    r.PutInt(g->metrics[m].x);
    r.PutInt(g->metrics[m].y);
  }
  if (r.Overrun()) return 0;
  out.BufferRecord(kGroupAdvanceStream, r.data, uint32(r.Length()));
  out.BufferString(kGroupName, g->GetName());
  if (g->components) {
    const int n = g->components->count;
    BinWriter w;
    for (int i = 0; i < n; ++i) WriteOldComponent(w, g->components->items[i]);
    out.BufferRecord(kGroupComponents, w.Buffer().data(), w.Pos());
  }
  out.BufferRecord(kGroupEnd, nullptr, 0);
  return out.FlushBuffer();
}

// ---------------------------------------------------------------------------
// Reading

int ReadGlyphStream(TAGSTREAMI& in, uint32 n, std::unique_ptr<GLYPH>& glyph) {
  glyph = std::make_unique<GLYPH>(1);
  BYTESTREAM view;
  if (!in.ReadPayload(n, &view)) return 0;
  if (!glyph->ReadStream(&view)) return 0;
  return in.Good();
}

int ReadGlyphExtension(TAGSTREAMI& in, int32 tag, uint32 n, GLYPH* g) {
  if (!g) return 0;
  const int masters = g->masters;
  BYTESTREAM view;
  switch (tag) {
    case kGlyphHints: {
      if (!in.ReadPayload(n, &view)) return 0;
      if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(masters);
      if (!g->hints->Read(&view) || !g->hints->ReadLinks(&view)) return 0;
      RemoveBadLinks(g);
      return 1;
    }
    case kGlyphImage: {
      if (!in.ReadPayload(n, &view)) return 0;
      if (!g->ReadImage(&view)) return 0;
      // The flag comes from the version record, which therefore has to stand before the images it
      // applies to.
      if (in.invertImages == 1) g->image.Invert();
      return 1;
    }
    case kGlyphBitmaps: {
      if (!in.ReadPayload(n, &view)) return 0;
      BYTESTREAM peek;
      // A second view on the same bytes takes the slot count without moving the first. ReadBitmaps
      // gives no result that is used here, so a shortfall shows as an overrun or as fewer bitmaps
      // than the count: 3 announced and 2 made is a failure.
      peek.Attach(view.data, view.size);
      const int32 slots = peek.GetInt();
      g->ReadBitmaps(&view);
      if (view.Overrun() || (slots > 0 && int32(g->bitmaps.size()) != slots)) return 0;
      return 1;
    }
    case kGlyphVsb: {
      if (!in.ReadPayload(n, &view)) return 0;
      for (int m = 0; m < masters; ++m) g->vsb[m] = int16(view.GetInt());
      // The stored TrueType record was saved with the glyph as it is here.
      if (g->ttData && !g->ttData->vsbBound) {
        g->ttData->boundVsb = g->vsb[0];
        g->ttData->vsbBound = true;
      }
      return view.Overrun() ? 0 : 1;
    }
    case kGlyphDrawing:
      return ReadBlock(in, n, &g->drawing);
    case kGlyphFlags: {
      uint8 b[4];
      if (!ReadExact(in, n, b, 4)) return 0;
      g->state = GetU32LE(b);
      return 1;
    }
    case kGlyphMask: {
      if (!in.ReadPayload(n, &view)) return 0;
      if (!g->mask) g->mask = std::make_unique<CONTOUR>(1);
      if (!g->maskWeights.Read(view)) return 0;
      if (!g->mask->Read(view)) return 0;
      // The mask starts with the glyph's own advances, which the two mask advance records then
      // replace if present. Read after them, this record would undo their values.
      for (int m = 0; m < masters && m < kMaxMasters; ++m) g->maskMetrics[m] = g->metrics[m];
      return 1;
    }
    case kGlyphMaskAdvance: {
      uint8 b[4];
      if (!ReadExact(in, n, b, 4)) return 0;
      const SPOINT advance(GetI16LE(b), GetI16LE(b + 2));
      // One advance stands for all masters until the next record says more. With advances of 500
      // and 600 this sets both masters to 500, and kGlyphMaskAdvances then sets master 1 to 600.
      for (int m = 0; m < masters && m < kMaxMasters; ++m) g->maskMetrics[m] = advance;
      return 1;
    }
    case kGlyphMaskAdvances: {
      if (!in.ReadPayload(n, &view)) return 0;
      for (int m = 1; m < masters && m < kMaxMasters; ++m) {
        g->maskMetrics[m].x = int16(view.GetInt());
        g->maskMetrics[m].y = int16(view.GetInt());
      }
      return view.Overrun() ? 0 : 1;
    }
    case kGlyphRPoint: {
      uint8 b[4];
      if (!ReadExact(in, n, b, 4)) return 0;
      g->rpoint = SPOINT(GetI16LE(b), GetI16LE(b + 2));
      return 1;
    }
    case kUnicodes: {
      // The limit keeps the payload inside the buffer below, and an odd length cannot be a list of
      // 16-bit values. Zero is accepted and adds nothing.
      if (n % 2 != 0 || n > 2 * kMaxUnicodes) return 0;
      uint8 b[2 * kMaxUnicodes];
      if (!in.ReadBytes(b, n)) return 0;
      for (uint32 i = 0; i < n / 2; ++i) g->AddUnicode(GetU16LE(b + 2 * i));
      return 1;
    }
    case kGlyphMark: {
      uint8 b[2];
      if (!ReadExact(in, n, b, 2)) return 0;
      g->mark = GetU16LE(b);
      return 1;
    }
    case kGlyphTTComponentFlags: {
      uint8 b[2];
      if (!ReadExact(in, n, b, 2)) return 0;
      g->ttComponentFlags = GetU16LE(b);
      return 1;
    }
    case kGlyphCustomData:
      return ReadBlock(in, n, &g->customData);
    case kGlyphNote:
      return in.ReadString(&g->note, n);
    case kGlyphAnchors: {
      if (!in.ReadPayload(n, &view)) return 0;
      if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
      return g->anchors->Read(&view) ? 1 : 0;
    }
    case kGlyphAnchorMarks: {
      if (!g->anchors) return 0;
      if (!in.ReadPayload(n, &view)) return 0;
      return g->anchors->ReadMarks(&view) ? 1 : 0;
    }
    default:
      return in.Skip(n);
  }
}

namespace {

// The state of one old-form group being read.
struct OldGroup {
  std::unique_ptr<GLYPH>& glyph;
  bool outlineSet = false;
  int32 expectedNodes = -1;

  GLYPH* Make(int masters) {
    glyph = std::make_unique<GLYPH>(masters);
    return glyph.get();
  }
  GLYPHHINTS* Hints() {
    GLYPH* g = glyph.get();
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    return g->hints.get();
  }
  GLYPHGUIDES* Guides() {
    GLYPH* g = glyph.get();
    if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(g->masters);
    return g->guides.get();
  }
};

// n bytes of a raw record read whole; refused when they are not in the file.
bool ReadRaw(TAGSTREAMI& in, uint32 n, std::unique_ptr<uint8[]>* out) {
  if (n > in.Remaining()) {
    in.Skip(n);
    return false;
  }
  out->reset(new uint8[size_t(n) + 1]);
  return in.ReadBytes(out->get(), n) != 0;
}

int ReadGroupOutline(TAGSTREAMI& in, uint32 n, OldGroup& group) {
  BYTESTREAM view;
  if (!in.ReadPayload(n, &view)) return 0;
  CONTOUR outline(1);
  if (!outline.Read(view)) return 0;
  GLYPH* g = group.glyph.get();
  // As the first record of a group the outline makes the glyph with its own number of masters.
  // Later in the group it must agree with the glyph there is, since the advances and hints are
  // read by that number.
  if (!g) g = group.Make(outline.masters);
  if (outline.masters != g->masters) return 0;
  g->TakeData(&outline);
  group.outlineSet = true;
  return 1;
}

int ReadGroupHints(TAGSTREAMI& in, uint32 n, OldGroup& group, int dir) {
  GLYPH* g = group.glyph.get();
  // A hint takes four bytes per master. With two masters an entry is 8 bytes, so 24 bytes give 3
  // hints and 20 bytes are refused.
  const uint32 entry = 4u * uint32(g->masters);
  if (n % entry != 0) return 0;
  std::unique_ptr<uint8[]> bytes;
  if (!ReadRaw(in, n, &bytes)) return 0;
  EXARRAY<SHINT>* list = group.Hints()->Hints(dir);
  // A hint: per master an s16 position and an s16 width.
  BinReader cursor(bytes.get(), n);
  SHINT values[kMaxMasters];
  for (uint32 i = 0; i < n / entry; ++i) {
    for (int m = 0; m < g->masters; ++m) {
      values[m].position = cursor.I16LE();
      values[m].width = cursor.I16LE();
    }
    list->Append(values, 1);
  }
  return 1;
}

int ReadGroupGuides(TAGSTREAMI& in, uint32 n, OldGroup& group, int dir) {
  GLYPH* g = group.glyph.get();
  const uint32 entry = 2u * uint32(g->masters);
  if (n % entry != 0) return 0;
  std::unique_ptr<uint8[]> bytes;
  if (!ReadRaw(in, n, &bytes)) return 0;
  EXARRAY<SHINT>* list = group.Guides()->Guides(dir);
  // A guide: per master an s16 position.
  BinReader cursor(bytes.get(), n);
  SHINT values[kMaxMasters];
  for (uint32 i = 0; i < n / entry; ++i) {
    for (int m = 0; m < g->masters; ++m) values[m] = SHINT{cursor.I16LE(), 0};
    list->Append(values, 1);
  }
  return 1;
}

int ReadGroupRecord(TAGSTREAMI& in, int32 tag, uint32 n, OldGroup& group) {
  GLYPH* g = group.glyph.get();
  BYTESTREAM view;
  switch (tag) {
    case kGroupMasters:
    case kGroupNodeCount:
      // Only the first record of a group creates the glyph.
      return in.Skip(n);
    case kGroupOutline:
      return ReadGroupOutline(in, n, group);
    case kGroupName: {
      if (n > uint32(kMaxGroupName)) return 0;
      char name[kMaxGroupName + 1] = {};
      if (!in.ReadBytes(name, n)) return 0;
      g->SetGlyphName(name[0] ? name : nullptr);
      return 1;
    }
    case kGroupWidths: {
      if (n % 2 != 0) return 0;
      std::unique_ptr<uint8[]> bytes;
      if (!ReadRaw(in, n, &bytes)) return 0;
      // Values beyond the glyph's masters are ignored, and masters without a value keep theirs: 4
      // bytes for a glyph of three masters set the first two.
      for (uint32 m = 0; m < n / 2 && int(m) < g->masters; ++m)
        g->metrics[m].x = GetI16LE(bytes.get() + 2 * m);
      return 1;
    }
    case kGroupNodes: {
      std::unique_ptr<uint8[]> bytes;
      if (!ReadRaw(in, n, &bytes)) return 0;
      if (!ReadNodeBuffer(bytes.get(), n, g)) return 0;
      group.outlineSet = true;
      return 1;
    }
    case kGroupAdvances: {
      if (n % 4 != 0) return 0;
      std::unique_ptr<uint8[]> bytes;
      if (!ReadRaw(in, n, &bytes)) return 0;
      for (uint32 m = 0; m < n / 4 && int(m) < g->masters; ++m) {
        g->metrics[m].x = GetI16LE(bytes.get() + 4 * m);
        g->metrics[m].y = GetI16LE(bytes.get() + 4 * m + 2);
      }
      return 1;
    }
    case kGroupAdvanceStream: {
      if (!in.ReadPayload(n, &view)) return 0;
      // Unlike the two raw forms above, this one must hold a pair for each master, as running out
      // of numbers is a failure.
      for (int m = 0; m < g->masters; ++m) {
        g->metrics[m].x = int16(view.GetInt());
        g->metrics[m].y = int16(view.GetInt());
      }
      return view.Overrun() ? 0 : 1;
    }
    case kGroupHHints:
      return ReadGroupHints(in, n, group, 1);
    case kGroupVHints:
      return ReadGroupHints(in, n, group, 2);
    case kGroupReplace: {
      if (n % 6 != 0) return 0;
      std::unique_ptr<uint8[]> bytes;
      if (!ReadRaw(in, n, &bytes)) return 0;
      GLYPHHINTS* h = group.Hints();
      h->ClearReplacement();
      for (uint32 i = 0; i < n / 6; ++i) {
        REPLACERECORD rec;
        rec.kind = GetI16LE(bytes.get() + 6 * i);
        rec.value = GetI32LE(bytes.get() + 6 * i + 2);
        h->replace.Append(&rec, 1);
      }
      return 1;
    }
    case kGroupHGuides:
      return ReadGroupGuides(in, n, group, 1);
    case kGroupVGuides:
      return ReadGroupGuides(in, n, group, 2);
    case kGroupGuides: {
      if (!in.ReadPayload(n, &view)) return 0;
      return group.Guides()->Read(&view) ? 1 : 0;
    }
    case kGroupComponents: {
      if (n % kOldComponentSize != 0) return 0;
      std::unique_ptr<uint8[]> bytes;
      if (!ReadRaw(in, n, &bytes)) return 0;
      g->components.reset();
      g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
      BinReader r(bytes.get(), n);
      SEACDATA c;
      for (uint32 i = 0; i < n / kOldComponentSize; ++i) {
        // The variable is used again for each entry, so it is set up afresh to keep values of the
        // one before out of it.
        c.Init();
        ReadOldComponent(r, &c);
        g->components->Append(&c, 1);
      }
      return 1;
    }
    default:
      // The older hint form (2003) and anything unknown are passed over.
      return in.Skip(n);
  }
}

}  // namespace

// Takes the first record apart from the rest, as it settles the number of masters: given in a
// masters record, 1 with a node count, or the outline's own. The remaining records are then read
// until the end record; a stream that stops before it fails.
int ReadOldGlyphGroup(TAGSTREAMI& in, std::unique_ptr<GLYPH>& glyph) {
  glyph.reset();
  OldGroup group{glyph};
  int32 tag;
  uint32 n;
  // The first record creates the glyph.
  if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
  switch (tag) {
    case kGroupMasters: {
      uint8 b[2];
      if (!ReadExact(in, n, b, 2)) return 0;
      const int masters = GetU16LE(b);
      if (masters < 1 || masters > kMaxMasters) return 0;
      group.Make(masters);
      break;
    }
    case kGroupNodeCount: {
      uint8 b[2];
      if (!ReadExact(in, n, b, 2)) return 0;
      group.expectedNodes = GetU16LE(b);
      group.Make(1);
      break;
    }
    case kGroupOutline:
      if (!ReadGroupOutline(in, n, group)) return 0;
      break;
    default:
      return 0;
  }
  for (;;) {
    if (!in.ReadRecordHeader(&tag, &n) || !in.Good()) return 0;
    if (tag == kGroupEnd) {
      if (!in.Skip(n)) return 0;
      break;
    }
    if (!ReadGroupRecord(in, tag, n, group)) return 0;
  }
  GLYPH* g = glyph.get();
  // A node count given up front must match the outline that came.
  if (group.expectedNodes >= 0 && group.expectedNodes != g->count) return 0;
  return 1;
}

}  // namespace qgf
