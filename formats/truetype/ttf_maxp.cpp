/*
 * Reads and writes the font's glyph count and size limits, and can work the limits out again from
 * the glyphs. Read also makes the glyph objects, so it has to run before 'loca' is read, which
 * fills in one location per existing glyph. Write takes the count from 'glyf' but the limits as
 * they stand, so ComputeMaxima must be called first when glyphs have changed.
 */
#include "formats/truetype/ttf_maxp.h"

#include <algorithm>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"

namespace {
constexpr uint32 kVersion05 = 0x00005000;  // CFF fonts: numGlyphs only
}

// numGlyphs is left as it is.
void maxpTABLE::ResetState() {
  version = 0x00010000;
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxZones = 1;
  maxTwilightPoints = maxStorage = maxFunctionDefs = maxInstructionDefs = 0;
  maxStackElements = maxSizeOfInstructions = maxComponentElements = maxComponentDepth = 0;
  state = kTTReset;
  error = 0;
}

int32 maxpTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  version = r.U32BE();
  numGlyphs = r.U16BE();
  if (!r.ok()) return error = TTERR_SHORT;
  // The fields that follow, as far as the table holds them (a version 0.5
  // table has none); nothing is read beyond the table.
  uint16* fields[] = {&maxPoints,          &maxContours,          &maxCompositePoints,
                      &maxCompositeContours, &maxZones,           &maxTwilightPoints,
                      &maxStorage,         &maxFunctionDefs,      &maxInstructionDefs,
                      &maxStackElements,   &maxSizeOfInstructions, &maxComponentElements,
                      &maxComponentDepth};
  // The bytes left decide, not the version: a field without two bytes becomes 0.
  for (uint16* f : fields) *f = r.Left() >= 2 ? r.U16BE() : 0;
  TTF* font = Font();
  if (glyfTABLE* glyf = font ? font->Glyf() : nullptr; glyf && glyf->state != kTTRead) {
    // The glyph locations need numGlyphs + 1 entries of at least 2 bytes: a
    // count the 'loca' table cannot hold is refused before glyphs are made.
    TTF_TABLE* loca = font->GetTable(TTK_loca);
    // A 'loca' length of 8 bytes gives at most 4 entries, enough for 3 glyphs; a count of 4 is
    // refused.
    if (font->state == kTTRead && loca && loca->dirLength / 2 < numGlyphs + 1u)
      return error = TTERR_SHORT;
    glyf->CreateGlyphs(numGlyphs);
    if (glyf->error) error = glyf->error;
  }
  return error;
}

int32 maxpTABLE::Write() {
  if (!PrepareWrite()) return error;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  // The glyph list overrides the stored count whenever there is a 'glyf' table.
  if (glyf) numGlyphs = uint16(glyf->GlyphCount());
  BinWriter w;
  w.U32BE(version);
  w.U16BE(numGlyphs);
  // Version 0.5 ends after 6 bytes; any other version gets all 13 fields, 32 bytes in total.
  if (version != kVersion05) {
    for (uint16 v : {maxPoints, maxContours, maxCompositePoints, maxCompositeContours, maxZones,
                     maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs,
                     maxStackElements, maxSizeOfInstructions, maxComponentElements,
                     maxComponentDepth})
      w.U16BE(v);
  }
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

// Recomputes only what follows from glyphs and font programs; maxZones, maxStorage,
// maxStackElements and the like keep their values. Nothing changes when 'glyf' is absent or still
// empty.
void maxpTABLE::ComputeMaxima() {
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf || glyf->state == kTTEmpty) return;
  state = kTTChanged;
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxComponentElements = maxComponentDepth = 0;
  maxSizeOfInstructions = 0;
  // The two font programs set the starting value, which the instructions of a glyph can then
  // raise.
  if (TTF_TABLE* fpgm = font->GetTable(TTK_fpgm)) maxSizeOfInstructions = uint16(fpgm->dataLength);
  if (TTF_TABLE* prep = font->GetTable(TTK_prep))
    maxSizeOfInstructions = std::max(maxSizeOfInstructions, uint16(prep->dataLength));
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (!g) continue;
    // A glyph that is not resident is decoded just for this pass and released at the end of its
    // turn, which avoids holding the whole font in memory.
    if (!g->resident && !g->decoded) g->Load(1);
    if (g->kind == kTTGlyphSimple) {
      maxContours = std::max(maxContours, uint16(g->numberOfContours));
      maxPoints = std::max(maxPoints, uint16(g->PointCount()));
      maxSizeOfInstructions = std::max(maxSizeOfInstructions, uint16(g->InstructionLength()));
    } else if (g->kind == kTTGlyphComposite) {
      uint16 depth, points, contours, instructionSize;
      glyf->GetCompositeSums(i, &depth, &points, &contours, &instructionSize);
      maxComponentDepth = std::max(maxComponentDepth, depth);
      maxCompositePoints = std::max(maxCompositePoints, points);
      maxCompositeContours = std::max(maxCompositeContours, contours);
      maxSizeOfInstructions = std::max(maxSizeOfInstructions, instructionSize);
      maxComponentElements = std::max(maxComponentElements, uint16(g->ComponentCount()));
    }
    if (!g->resident) g->ReleaseData();
  }
}
