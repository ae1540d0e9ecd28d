// The readers of the Type 1 dictionaries that fill the font directly: the
// CharStrings dictionary (each entry through the charstring interpreter)
// and a custom Encoding array.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/postscript/t1reader.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "outline/transform.h"

int T1ISTREAM::ReadCharStrings(FONT* font) {
  if (!font || !font->glyphs) return 0;
  if (font->GlyphCount() > 0) font->RemoveGlyphs(0, font->GlyphCount() - 1);
  font->glyphs->Clear();
  const int32 n = ReadInt();
  if (failed_ || !SkipTo("begin")) return 0;
  // The declared count is only a hint for the room to reserve: each entry
  // needs bytes of the file, so no more than those can follow.
  // The accented-character records, one for each glyph number, grow with
  // the glyphs: their room is reserved with them.
  if (n > 0) {
    const int32 room = int32(std::min<int64>({n, length_ / 4 + 1, 65536}));
    font->glyphs->Reserve(room);
    seacs.Reserve(room);
  }
  char name[kTokenSize];
  char tok[kTokenSize];
  std::vector<uint8> bytes;  // the entry being read, its room kept for the next
  for (int32 i = 0; i < n; ++i) {
    if (!GetToken(name)) return 0;
    if (strcasecmp(name, "end") == 0) {
      if (!error) error = T1_END_OF_CHARSTRINGS;
      return 1;
    }
    const int32 length = ReadInt();
    if (length < 0 || length > kMaxCharStringLength) return 0;
    if (!GetToken(tok)) return 0;  // RD or -|
    bytes.resize(size_t(length) + 1);
    // With lenIV -1 the charstrings are stored in clear and start at their
    // first byte.
    if (!(lenIV >= 0 ? ReadCharStringBlock(bytes.data(), uint32(length))
                     : ReadBlock(bytes.data(), uint32(length))))
      return 0;
    const bool enough = lenIV >= 0 ? length > lenIV + 1 : length > 0;
    if (enough) {
      std::unique_ptr<GLYPH> g;
      if (InterpretGlyph(bytes.data(), uint32(length), font->glyphs->count, masterCount, g) && g) {
        g->SetGlyphName(name[0] ? name + 1 : name);
        g->RetractedCurvesToLines();
        UpdateNodeFlags(g.get(), nullptr);
        g->CheckHintsValid();
        font->glyphs->Adopt(std::move(g));
      }
    }
    if (!GetToken(tok)) return 0;  // ND or |-
    if (error) return failed_ ? 0 : 1;
  }
  // Another code already set (a cancel, damaged hexadecimal data) is no
  // normal end.
  if (!error) error = T1_END_OF_CHARSTRINGS;
  return failed_ ? 0 : 1;
}

int T1ISTREAM::ReadEncoding(FONT* font) {
  if (!font) return 0;
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  ENCODING* enc = font->encoding.get();
  enc->Reset();
  const int32 slots = enc->Count();
  char tok[kTokenSize];
  // Up to the first entry (past "0 1 255 {1 index exch /.notdef put} for").
  for (;;) {
    if (!GetToken(tok)) return 0;
    if (strcasecmp(tok, "dup") == 0) break;
    if (strcasecmp(tok, "def") == 0) break;
    if (error) break;
  }
  while (strcasecmp(tok, "dup") == 0 && !error) {
    const int32 code = ReadInt();
    char name[kTokenSize];
    if (!GetToken(name)) return 0;
    const char* glyph = name[0] ? name + 1 : name;
    // A name keeps the first code it is given.
    if (!enc->HasName(glyph)) {
      if (code >= slots) error = T1_ERR_CODE;
      else if (code >= 0) enc->SetName(code, glyph);
    }
    do {
      if (!GetToken(tok)) return 0;
    } while (strcasecmp(tok, "dup") != 0 && strcasecmp(tok, "def") != 0 && !error);
  }
  if (!error) {
    if (!font->ownEncoding) font->ownEncoding = std::make_unique<ENCODING>();
    font->ownEncoding->Assign(enc);
    enc->FillPlaceholders();
    font->encodingNumber = 0;
  }
  return !failed_ && !error ? 1 : 0;
}
