// The glyph stream and its companion forms.
#include "model/glyphstream.h"

#include <cstdlib>
#include <cstring>

#include "model/bytestream.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"

using namespace glyphstream;

namespace {

int32 Remaining(const BYTESTREAM* s) { return s->data ? s->size - s->Length() : 0; }
bool AtEnd(const BYTESTREAM* s) { return Remaining(s) <= 0; }

// A count taken from the stream that the remaining bytes cannot hold, each
// item taking at least minBytes, is damage: the stream is marked overrun.
bool CheckCount(BYTESTREAM* s, int32 n, int64 minBytes) {
  // The product is formed in 64 bits, so a huge count cannot wrap and slip through. Three items of
  // at least 19 bytes need 57 remaining bytes, and a count of zero passes even at the end of the
  // stream.
  if (n < 0 || int64(n) * minBytes > Remaining(s)) {
    s->overrun = true;
    return false;
  }
  return true;
}

}  // namespace

void GLYPH::WriteMetrics(BYTESTREAM* s) const {
  for (int m = 0; m < masters; ++m) {
    s->PutInt(metrics[m].x);
    s->PutInt(metrics[m].y);
  }
}

void GLYPH::ReadMetrics(BYTESTREAM* s) {
  for (int m = 0; m < masters; ++m) {
    metrics[m].x = static_cast<int16>(s->GetInt());
    metrics[m].y = static_cast<int16>(s->GetInt());
  }
}

int GLYPH::WriteStream(BYTESTREAM* s) const {
  for (uint8 b : kSignature) s->PutByte(b);
  s->PutByte(kTagName);
  s->PutString(GetName());
  // The outline goes ahead of the parts that hold one value per master, because ReadStream takes
  // the master count from it. The stream stores that count nowhere else, so moving a per-master
  // part forward would have it read with the wrong width.
  s->PutByte(kTagOutline);
  Write(*s);
  s->PutByte(kTagMetrics);
  WriteMetrics(s);
  if (hints) {
    s->PutByte(kTagHints);
    hints->Write(s);
  }
  if (guides) {
    s->PutByte(kTagGuides);
    guides->Write(s);
  }
  if (components && components->count > 0) {
    s->PutByte(kTagComponents);
    s->PutInt(components->count);
    for (int i = 0; i < components->count; ++i) components->items[i].Write(masters, s);
  }
  if (kernGlyphs.count > 0) {
    s->PutByte(kTagKerning);
    s->PutInt(kernGlyphs.count);
    for (int i = 0; i < kernGlyphs.count; ++i) {
      s->PutInt(kernGlyphs.items[i]);
      const int16* values = nullptr;
      // Rows of kernValues are width entries apart, which may be more than masters. A pair with no
      // usable row is written as zeros, since the reader expects exactly masters values after each
      // glyph index.
      if (kernValues && i < kernValues->count && kernValues->width >= masters)
        values = kernValues->items + size_t(i) * kernValues->width;
      for (int m = 0; m < masters; ++m) s->PutInt(values ? values[m] : 0);
    }
  }
  // A record whose outline was edited since is never stored: it would
  // come back as the glyph's.
  const int tt = TTDataState();
  const bool record = tt == kTTDataCurrent || tt == kTTDataMetrics;
  if (record) {
    s->PutByte(kTagTrueType);
    ttData->Write(s);
  }
  // The test is on the pointer and not on the length, so an empty program is written with length 0
  // and stays distinct from having no program.
  if (ttProgram) {
    s->PutByte(kTagProgram);
    s->PutInt(ttProgramLength);
    if (ttProgramLength > 0) s->PutBytes(ttProgram.get(), ttProgramLength);
  }
  if (record && tt == kTTDataMetrics) {
    s->PutByte(kTagTrueTypeMetrics);
    s->PutByte(ttData->metricsFor);
    s->PutInt(ttData->boundWidth);
    s->PutInt(ttData->boundOrigin);
    s->PutInt(ttData->vsbBound ? 1 : 0);
    s->PutInt(ttData->boundVsb);
  }
  s->PutByte(kTagEnd);
  return s->Overrun() ? 0 : 1;
}

int GLYPH::ReadStream(BYTESTREAM* s) {
  // A wrong signature returns before Clear, so the glyph keeps its contents although bytes have
  // been consumed. Failures further on leave the glyph with whatever parts were read by then.
  for (uint8 b : kSignature)
    if (s->GetByte() != b) return 0;
  Clear();
  SEACDATA scratch;
  // Parts that depend on the master count, read before the outline part
  // set it: an outline part with another count after them is refused.
  bool masterParts = false;
  // The TrueType record read describes the glyph as read, its advances
  // the metrics read unless the stream says for which they were made.
  bool metricsTag = false;
  TTGLYPHDATA madeFor;
  // Runs once the last part has been read, because the record is bound to the glyph's final state.
  // The values of the metrics tag are applied after BindTTData, so that binding cannot replace
  // them.
  auto bind = [&] {
    if (!ttData) return 1;
    const bool vsbKnown = ttData->vsbBound;
    BindTTData();
    // The stream holds no vsb: what a record's reader finds beside it
    // counts from then on.
    ttData->vsbBound = vsbKnown;
    if (metricsTag) {
      ttData->metricsFor = madeFor.metricsFor;
      ttData->boundWidth = madeFor.boundWidth;
      ttData->boundOrigin = madeFor.boundOrigin;
      ttData->vsbBound = madeFor.vsbBound;
      ttData->boundVsb = madeFor.boundVsb;
    }
    return 1;
  };
  for (;;) {
    // Part readers whose results are ignored below report a short body only through the overrun
    // flag, and this test turns it into a failure before the next tag is taken.
    if (s->Overrun()) return 0;
    // A stream that ends after a complete part ends the glyph.
    if (AtEnd(s)) return bind();
    uint8 tag = s->GetByte();
    switch (tag) {
      case kTagName: {
        char buffer[kMaxName + 1];
        s->GetString(buffer, kMaxName);
        SetGlyphName(buffer);
        break;
      }
      case kTagOutline: {
        const int before = masters;
        if (!Read(*s)) {
          s->overrun = true;  // a damaged outline body
          return 0;
        }
        // Parts already read were sized and parsed with the old count. If hints were read for one
        // master and the outline then sets two, their rows would no longer match the glyph, so the
        // stream is refused.
        if (masterParts && masters != before) {
          s->overrun = true;
          return 0;
        }
        // ReadMetrics indexes metrics up to masters, so the sizing has to come before a metrics
        // part is met.
        if (masters >= 2) SizeMetrics(masters);
        break;
      }
      case kTagMetrics:
        masterParts = true;
        ReadMetrics(s);
        break;
      case kTagHints:
        masterParts = true;
        hints.reset();
        hints = std::make_unique<GLYPHHINTS>(masters);
        hints->Read(s);
        break;
      case kTagGuides:
        masterParts = true;
        guides.reset();
        guides = std::make_unique<GLYPHGUIDES>(masters);
        guides->Read(s);
        break;
      case kTagComponents: {
        masterParts = true;
        components.reset();
        components = std::make_unique<EXARRAY<SEACDATA>>(1);
        int32 n = s->GetInt();
        // The minimum size of a component grows with the master count. With two masters it is 1 +
        // 2 * 18 = 37 bytes, so a count of 3 is refused unless 111 bytes remain.
        if (!CheckCount(s, n, 1 + int64(masters) * 18)) return 0;
        for (int i = 0; i < n; ++i) {
          scratch.Read(masters, s);
          components->Append(&scratch, 1);
        }
        break;
      }
      case kTagKerning: {
        masterParts = true;
        kernValues.reset();
        kernValues = std::make_unique<EXARRAY<int16>>(masters);
        kernGlyphs.Clear();
        int32 n = s->GetInt();
        // Each pair takes at least one byte for the glyph index and one for each master's value,
        // which makes 5 bytes with four masters. Checking first also keeps a damaged count out of
        // the Reserve calls.
        if (!CheckCount(s, n, 1 + int64(masters))) return 0;
        kernGlyphs.Reserve(n);
        kernValues->Reserve(n);
        int16 values[kMaxMasters];
        for (int i = 0; i < n; ++i) {
          int32 right = s->GetInt();
          kernGlyphs.Append(&right, 1);
          for (int m = 0; m < masters; ++m) values[m] = static_cast<int16>(s->GetInt());
          // The two lists grow in step: row i of kernValues belongs to kernGlyphs.items[i], and
          // WriteStream relies on that pairing.
          kernValues->Append(values, 1);
        }
        break;
      }
      case kTagTrueType:
        if (!ttData) ttData = std::make_unique<TTGLYPHDATA>();
        ttData->Read(s);
        ttData->vsbBound = false;
        break;
      case kTagTrueTypeMetrics: {
        const uint8 mode = s->GetByte();
        // A mode above kMetricsGlyph is taken as kMetricsGlyph. The values wait in madeFor until
        // bind, so this part may stand before or after the record itself.
        madeFor.metricsFor = mode <= uint8(TTGLYPHDATA::kMetricsGlyph) ? mode : uint8(TTGLYPHDATA::kMetricsGlyph);
        madeFor.boundWidth = static_cast<int16>(s->GetInt());
        madeFor.boundOrigin = static_cast<int16>(s->GetInt());
        madeFor.vsbBound = s->GetInt() != 0;
        madeFor.boundVsb = static_cast<int16>(s->GetInt());
        metricsTag = true;
        break;
      }
      case kTagProgram: {
        int32 n = s->GetInt();
        ttProgram.reset();
        ttProgramLength = 0;
        if (n < 0) return s->Overrun() ? 0 : 1;
        if (!CheckCount(s, n, 1)) return 0;
        // A program of length 0 is still a program: keep a block for it.
        ttProgram.reset(static_cast<uint8*>(std::malloc(n > 0 ? size_t(n) : 1)));
        if (!ttProgram) return 0;
        if (n > 0) s->GetBytes(ttProgram.get(), n);
        // The length stays 0 until the block exists, so a failed allocation never leaves a length
        // without a program.
        ttProgramLength = n;
        break;
      }
      default:
        // The end tag and unknown tags both finish the glyph successfully. Parts carry no length,
        // so a reader has no way to step over one it does not know.
        return bind();
    }
  }
}

int GLYPH::WriteImage(BYTESTREAM* s) const {
  // Nothing is written when there is no image, so the caller has to use the 0 result to know that
  // no body follows.
  if (image.width == 0 || image.height == 0 || !image.data) return 0;
  s->PutInt(imageRect.xmin);
  s->PutInt(imageRect.ymin);
  s->PutInt(imageRect.xmax);
  s->PutInt(imageRect.ymax);
  PACKEDIMAGE::WriteImage(&image, s);
  return 1;
}

int GLYPH::ReadImage(BYTESTREAM* s) {
  imageRect.xmin = static_cast<int16>(s->GetInt());
  imageRect.ymin = static_cast<int16>(s->GetInt());
  imageRect.xmax = static_cast<int16>(s->GetInt());
  imageRect.ymax = static_cast<int16>(s->GetInt());
  bool ok = PACKEDIMAGE::ReadImage(&image, s);
  // The rectangle has been overwritten by now even when the image fails to read.
  return ok && !s->Overrun() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Selection form

int CONTOUR::WriteSelection(BYTESTREAM* s) const {
  uint32 bits = 0;
  int i = 0;
  for (const NODE* node = count > 0 ? GetNode(0) : nullptr; i < count && node;
       ++i, node = node->Next(masters)) {
    if (s->Overrun()) return 0;
    if (node->header & nSELECTED) bits |= 1u << (i % 32);
    // One integer goes out for each 32 nodes and one for the remainder. A contour of 40 nodes
    // writes two, after nodes 31 and 39, and node 35 is bit 3 of the second. An empty contour
    // writes none.
    if (i % 32 == 31 || i == count - 1) {
      s->PutInt(static_cast<int32>(bits));
      bits = 0;
    }
  }
  return s->Overrun() ? 0 : 1;
}

int CONTOUR::ReadSelection(BYTESTREAM* s) {
  UnselectAll();
  // The node count is not in the stream, so the contour must already have as many nodes as when it
  // was written. For 40 nodes this gives (40 + 31) / 32 = 2 groups.
  const int groups = (count + 31) / 32;
  for (int g = 0; g < groups && !s->Overrun(); ++g) {
    uint32 bits = static_cast<uint32>(s->GetInt());
    if (s->Overrun()) break;
    for (int j = 0; j < 32; ++j) {
      if (!(bits & (1u << j))) continue;
      NODE* node = GetNode(32 * g + j);
      // The last group may have bits past the final node, and those are ignored.
      if (node && 32 * g + j < count) node->header |= nSELECTED;
    }
  }
  return s->Overrun() ? 0 : 1;
}
