// The glyph sink of the Type 2 interpreter: a glyph import's charstrings
// go straight into the GLYPH records. Kept apart from the interpreter so
// that tools which only check charstrings need not link the glyph model.
#include <cstring>

#include "formats/postscript/t2charstring.h"
#include "model/glyph.h"

bool T2_GLYPH_SINK::Fits(int masters) {
  if (glyph && glyph->masters == masters) return true;
  mismatch = true;
  return false;
}

void T2_GLYPH_SINK::AppendNode(const NODE* node, int masters) {
  if (!Fits(masters)) return;
  // The interpreter's record lies outside the glyph: copied straight in.
  if (NODE* at = glyph->AppendBlankNode(node->header))
    std::memcpy(at, node, NODE::SizeOf(node->header, masters));
}

int32 T2_GLYPH_SINK::NodeCount() const { return glyph ? glyph->count : 0; }

void T2_GLYPH_SINK::AddStem(int direction, const SHINT* values, int masters) {
  if (!Fits(masters)) return;
  if (!glyph->hints) glyph->hints = std::make_unique<GLYPHHINTS>(masters);
  EXARRAY<SHINT>* list = glyph->hints->Hints(direction);
  if (list && list->width == masters) list->Append(values, 1);
}

void T2_GLYPH_SINK::AddReplace(int16 kind, int32 value) {
  if (!glyph) return;
  if (!glyph->hints) glyph->hints = std::make_unique<GLYPHHINTS>(glyph->masters);
  REPLACERECORD r;
  r.kind = kind;
  r.value = value;
  glyph->hints->replace.Append(&r, 1);
}

void T2_GLYPH_SINK::SetAdvance(const int16* width, int masters) {
  if (!Fits(masters)) return;
  for (int m = 0; m < masters; m++) glyph->Metrics(m).x = width[m];
}

void T2_GLYPH_SINK::AddComponent(int32 code, const int16* dx, const int16* dy, int masters) {
  if (!Fits(masters)) return;
  if (!glyph->components) glyph->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.Init();
  c.glyph = code;
  for (int m = 0; m < masters; m++) c.shift[m] = SPOINT(dx[m], dy[m]);
  glyph->components->Append(&c, 1);
}

int CFF_READER::ReadGlyph(GLYPH* glyph, const uint8* charstring, int32 length) {
  T2_GLYPH_SINK sink(glyph);
  return ReadGlyph(&sink, charstring, length);
}
