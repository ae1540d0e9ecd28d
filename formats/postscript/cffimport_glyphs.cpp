// The glyph set of a CFF import: CharStrings, FDSelect, charset and
// encoding, one GLYPH per charstring, and the accent components resolved to
// glyph indexes through the standard encoding.
#include <cstdio>
#include <memory>
#include <string>

#include "formats/postscript/cffimport.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/strings.h"
#include "outline/transform.h"

namespace {

// The progress callback is asked at glyph indexes 0, 20, 40 and so on, so a cancel takes effect
// only at those glyphs.
constexpr int kProgressStep = 20;
constexpr uint32 kOutlineRoom = 4096;

}  // namespace

// Needs ReadCharset to have run, because glyph names come from glyphSIDs. A nonzero answer from
// ReadEncoding means a predefined encoding, so there are no codes of the font's own to copy.
void CFF_IMPORT::FillEncoding() {
  FONT* font = font_;
  if (ReadEncoding() != 0) {
    // The predefined Standard and Expert encodings both show as the
    // standard encoding.
    if (!font->encoding) {
      font->encoding = std::make_unique<ENCODING>();
      font->encodingNumber = -1;
    }
    font->SetEncoding(1);
    return;
  }
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  ENCODING* encoding = font->encoding.get();
  encoding->Reset();
  int32 glyphs = GlyphCount();
  for (int32 g = 1; g <= encodingGlyphs && g < 256; g++) {
    // An encoding may list more glyphs than the font has; the surplus codes are ignored.
    if (g >= glyphs || size_t(g) >= glyphSIDs.size()) break;
    encoding->SetName(codes[g], GetString(glyphSIDs[size_t(g)]));
  }
  for (const SUPPLEMENT& s : supplements) encoding->SetName(s.code, GetString(s.sid));
  encoding->FillPlaceholders();
  font->ownEncoding.reset();
  font->encodingNumber = 0;
}

// ReadCharStrings must come first: its count sizes the arrays that ReadFDSelect and ReadCharset
// fill, and FillEncoding needs the charset.
int CFF_IMPORT::ReadGlyphSet(CFFProgress progress) {
  FONT* font = font_;
  int32 count = ReadCharStrings();
  if (count < 0) return count;
  ReadFDSelect();
  if (progress) {
    int32 range[2] = {0, count};
    progress(2, intptr_t(range));
  }
  ReadCharset();
  FillEncoding();

  if (!font->glyphs) font->glyphs = std::make_unique<GLYPHLIST>(1);
  font->glyphs->Reserve(count + 1);
  int k = Masters();
  int result = 0;
  for (int32 i = 0; i < count; i++) {
    // The operand stack is shared with the DICT parser and the previous glyph, so leftovers are
    // discarded before the next charstring.
    depth = 0;
    auto glyph = std::make_unique<GLYPH>(k);
    glyph->Reserve(kOutlineRoom);

    std::string name;
    if (cidKeyed) {
      // CID 0, glyph 0, is the font's .notdef: under another name the
      // generation would add a .notdef of its own in its place.
      name = i == 0 ? std::string(".notdef") : "_" + std::to_string(i);
    } else if (const char* s = GetString(glyphSIDs[size_t(i)])) {
      name = s;
    } else {
      // Reached when the SID has no string or an empty one.
      font->MakeUniqueGlyphName(font->GlyphCount(), &name, false);
    }
    glyph->SetGlyphName(name.c_str());
    if (!glyph->hints) glyph->hints = std::make_unique<GLYPHHINTS>(k);

    currentFD = glyphFDs[size_t(i)];
    int rc = CFF_READER::ReadGlyph(glyph.get(), charStrings.Item(i), charStrings.ItemLength(i));
    // An error skips the steps after the loop; glyphs already adopted stay in the font until
    // OTFReadCffSide drops them.
    if (rc < 0) return rc;
    if (!glyph->HasData(GLYPH::kDataHints)) {
      glyph->hints.reset();
    }
    UpdateNodeFlags(glyph.get(), nullptr);
    glyph->CheckHintsValid();
    glyph->Compact(true);
    font->glyphs->Adopt(std::move(glyph));

    if (progress && i % kProgressStep == 0 && progress(1, intptr_t(i))) {
      messages.push_back("the import was cancelled after " + std::to_string(i + 1) + " of " +
                         std::to_string(count) + " glyphs");
      // A cancel breaks out instead of returning, so the glyphs kept still get their components
      // resolved. A cancel at index 20 leaves 21 new glyphs.
      result = CFF_ERR_CANCELLED;
      break;
    }
  }
  font->ClearNameIndex();
  ResolveComponents();
  return result;
}

// Until this runs, a component's glyph field holds a standard encoding code, for example 65 for
// "A"; afterwards it holds a glyph index. It runs once, after the whole loop, because an accent
// may come later in the font than the glyph that uses it.
void CFF_IMPORT::ResolveComponents() {
  FONT* font = font_;
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->components || !g->HasData(GLYPH::kDataComponents)) continue;
    EXARRAY<SEACDATA>* list = g->components.get();
    for (int32 c = 0; c < list->count;) {
      int32 code = list->items[c].glyph;
      int32 index = code >= 0 && code < 256
                        ? font->FindGlyphByEncodingName(code, &standardEncoding)
                        : -1;
      if (index < 0) {
        // The next component moves into position c, so c advances only past components that are
        // kept.
        list->RemoveAt(c, 1, true);
        continue;
      }
      list->items[c].glyph = index;
      c++;
    }
    if (list->count == 0) {
      g->components.reset();
    }
  }
}
