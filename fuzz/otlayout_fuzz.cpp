// libFuzzer target of the GSUB and GPOS reader: the first byte chooses the
// table kind (even GPOS, odd GSUB; bit 1 reads the same bytes again as the
// other kind into the same layout data), the rest is the table. What was
// read is then consolidated, written as feature and VOLT text (rule by
// rule, then as feature definitions, a whole feature file that is parsed
// again and a VOLT project) and applied to a run of glyphs, so that nested
// lookups and the text's replacement lists are exercised as well; the
// bytes are also read as a 'mort' table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include "fuzz_defaults.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otgdef.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "opentype/otvolt.h"

namespace {

// 64 glyphs; every seventh has no name, so reading names glyphs.
std::unique_ptr<FONT> MakeFont() {
  auto font = std::make_unique<FONT>(true);
  for (int i = 0; i < 64; ++i) {
    auto* g = new GLYPH(1);
    if (i % 7 != 3) {
      const std::string name = "g" + std::to_string(i);
      g->SetGlyphName(name.c_str());
    }
    if (i % 5 == 0) g->AddUnicode(0x41 + i);
    *font->glyphs->At(font->GlyphCount()) = g;
  }
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  auto font = MakeFont();
  const int16 kind = (data[0] & 1) ? kOTTableGSUB : kOTTableGPOS;
  const uint8* table = data + 1;
  const uint32 length = uint32(size - 1);
  OT_DATA layout;
  ReadTable(&layout, table, length, kind, font.get());
  if (data[0] & 2)
    ReadTable(&layout, table, length, kind == kOTTableGPOS ? kOTTableGSUB : kOTTableGPOS,
              font.get());
  // The same bytes as a GDEF table: the mark classes and sets that lookup
  // flags name in the text.
  if (data[0] & 4) ReadGdefSets(&layout, table, length, font.get());
  ConsolidateClasses(&layout);
  std::ostringstream text, volt;
  for (const auto& l : layout.lookups)
    for (const auto& s : l->subtables) {
      s->WriteFeatureText(text, &layout);
      s->WriteVoltText(volt, &layout, font.get());
    }
  for (const OT_CLASSRECORD& r : layout.classRecords) r.ToClassText();
  // The feature definitions and the whole feature file, cut again; the
  // VOLT project; the 'mort' table of a MORT feature, and the bytes read
  // as a 'mort' table.
  BuildFeatureDefinitions(&layout, 1);
  MakeAalt(&layout);
  std::ostringstream file, project;
  WriteFeatureFile(&layout, file, nullptr);
  OT_DATA parsed;
  ParseFeatureText(&parsed, file.str().c_str(), file.str().size());
  WriteVoltProject(&layout, project, font.get());
  BuildMort(&layout);
  OT_DATA mort;
  mort.Attach(table, length);
  ReadMort(&mort, font.get());
  OT_COVERAGE run;
  for (int i = 0; i < 24; ++i) {
    OT_GLYPH g;
    g.SetFromFont(font.get(), (i * 11 + data[0]) % 70);
    run.Append(g);
  }
  layout.wordSeparator = 5;
  for (const auto& l : layout.lookups) {
    if (l->tableKind == kOTTableGSUB) {
      OT_COVERAGE out;
      ApplySubstitutions(l.get(), run, &out, &layout, uint16(data[0] >> 4));
    } else {
      std::vector<OT_POSITION> slots(run.glyphs.size());
      for (size_t i = 0; i < slots.size(); ++i) slots[i].glyph = run.glyphs[i].glyphIndex;
      ApplyPositioning(l.get(), run, slots.data(), int32(slots.size()), &layout, 0);
    }
  }
  return 0;
}
