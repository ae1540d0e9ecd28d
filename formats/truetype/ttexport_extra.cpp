// TrueType generation: 'kern' from the font's kerning pairs, the OpenType
// layout step, the font's stored custom tables and embedded bitmaps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_util.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/options.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/featuretext.h"
#include "opentype/generationtext.h"
#include "opentype/keptlayout.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otgdef.h"
#include "opentype/otread.h"
#include "opentype/otvolt.h"

void TT_EXPORT::WriteKerning(WORK& w) {
  const FONT* font = w.font;
  // Pairs by output glyphs; the value of master 0, scaled. A pair whose
  // value is 0 there, or whose glyphs are not in the output, is left out.
  std::map<std::pair<uint16, uint16>, int16> pairs;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || g->kernGlyphs.count == 0) continue;
    const int32 left = OutputOf(i);
    const int32 width = g->kernValues->width;
    for (int32 k = 0; k < g->kernGlyphs.count && k < g->kernValues->count; ++k) {
      const int16 v = g->kernValues->items[size_t(k) * width];
      if (v == 0) continue;
      const int32 right = OutputOf(g->kernGlyphs.items[k]);
      if (left < 0 || right < 0) continue;
      pairs[{uint16(left), uint16(right)}] =
          int16(std::clamp<int32>(RoundInt(v * scale), -32768, 32767));
    }
  }
  if (pairs.empty()) return;
  auto* kern = dynamic_cast<kernTABLE*>(w.ttf.GetTable(TTK_kern));
  if (!kern) {
    std::unique_ptr<TTF_TABLE> made = NewTableOfKind(TTK_kern, &w.ttf, 0, 0, 0);
    kern = dynamic_cast<kernTABLE*>(made.get());
    if (!kern || !w.ttf.AddTableOfKind(TTK_kern, std::move(made))) return;
  }
  kern->ResetState();
  kern->RemoveChildren();
  auto it = pairs.begin();
  kern->SetPair(0, it->first.first, it->first.second, it->second);
  TTkernSubtable* sub = kern->Subtable(0);
  for (++it; it != pairs.end(); ++it) {
    if (sub->pairs.size() >= 0xFFFF) {
      kern->error = TTERR_DATA;  // a subtable counts its pairs in 16 bits
      break;
    }
    sub->pairs.push_back({it->first.first, it->first.second, it->second});
  }
  sub->nPairs = uint16(std::min<size_t>(sub->pairs.size(), 0xFFFF));
}

namespace {

// The compiler's lines for the export's message list: the kind's prefix,
// the text, at most 255 characters.
void FeatureCompilerMessage(OT_COMPILER_CLIENT* client, int kind, const char* text) {
  static const char* const kPrefix[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  std::string line = kind >= 0 && kind <= 3 ? kPrefix[kind] : "";
  line += text ? text : "";
  line += "\n";
  if (line.size() > 255) line.resize(255);
  auto* exporter = static_cast<TT_EXPORT*>(client->user);
  if (kind >= kMessageError) exporter->featureErrors.push_back(line);
  const auto& outputLine = TT_EXPORT::Hooks().outputLine;
  if (outputLine && outputLine(line.c_str())) return;
  exporter->messages.push_back(line);
}

// A raw table of a kind holding the bytes.
void AddRawTable(TTF& ttf, int32 kind, const char* tag, const uint8* data, size_t size) {
  if (!data || size == 0) return;
  if (ttf.GetTable(kind)) ttf.RemoveTableOfKind(kind);
  auto table = std::make_unique<TTF_TABLE>(tag, &ttf, 0, 0, 0);
  table->data.assign(data, data + size);
  table->dataLength = int32(size);
  table->state = kTTChanged;
  ttf.AddTableOfKind(kind, std::move(table));
}

}  // namespace

TT_EXPORT::HOOKS& TT_EXPORT::Hooks() {
  static HOOKS hooks;
  return hooks;
}

bool TT_EXPORT::CompileFeatures(WORK& w, const std::string& text, bool withMessages,
                                std::vector<uint8>* gsub, std::vector<uint8>* gpos,
                                int32* maxContext, bool fontOrder, std::vector<uint8>* gdef,
                                std::vector<FEATURE_COMPILER_NAME>* names) {
  FeatureTempFile file;
  if (!file.Write(text)) {
    if (withMessages) messages.push_back("[FATAL] the feature file cannot be written\n");
    return false;
  }
  std::unique_ptr<OT_COMPILER_CLIENT> client =
      OT_COMPILER_CLIENT::Create(nullptr, withMessages ? FeatureCompilerMessage : nullptr);
  if (!client) return false;
  client->user = this;
  if (OT_DATA* data = w.font->otData.get(); data && withMessages) {
    const int32 prefix = featurePrefixLines;
    client->placeOfLine = [data, prefix](int32 n) {
      if (n <= prefix) return "the font's classes, line " + std::to_string(n);
      return PlaceOfLine(data, n - prefix);
    };
  }
  for (int32 o = 0; !fontOrder && o < outputCount; ++o) {
    const GLYPH* g = w.font->GetGlyph(SourceOf(o));
    client->glyphOrder.push_back(g && g->GetName() ? g->GetName() : (o == 0 ? ".notdef" : ""));
  }
  OT_COMPILED_LAYOUT layout;
  bool ok = false;
  try {
    OT_COMPILER_CLIENT::Compile(client.get(), w.font, file.Path().c_str(), &layout,
                                w.options && w.options->OTOldContextRule ? 1 : 0);
    *gsub = std::move(layout.gsub);
    *gpos = std::move(layout.gpos);
    if (maxContext) *maxContext = OT_COMPILER_CLIENT::GetMaxContext(client.get());
    if (gdef) *gdef = std::move(client->gdef);
    if (names) *names = std::move(client->names);
    ok = true;
  } catch (int) {
    ok = false;
  }
  return ok;
}

void TT_EXPORT::WriteLayout(WORK& w) {
  FONT* font = w.font;
  messages.clear();
  featureErrors.clear();
  OT_DATA* data = font->otData.get();
  if (!w.settings.TTEExportOT || !data || data->definitions.empty()) return;
  // Glyphs renamed since the texts were written keep their rules.
  FollowGlyphRenames(data, font);
  const OPTIONS* options = w.options;
  // 1-2. 'mort' from the "MORT" definition compiled alone.
  const int32 mort = data->FindFeature("MORT");
  if (mort >= 0 && options && options->OTWriteMort) {
    std::ostringstream text;
    WriteFeature(data, text, mort);
    std::vector<uint8> gsub, gpos;
    if (CompileFeatures(w, text.str(), false, &gsub, &gpos, nullptr) && !gsub.empty()) {
      OT_DATA compiled;
      ReadTable(&compiled, gsub.data(), uint32(gsub.size()), 2, font);
      const std::vector<uint8> table = BuildMort(&compiled);
      AddRawTable(w.ttf, TTK_mort, "mort", table.data(), table.size());
    }
  }
  // 3. The kern feature from the pairs.
  const bool kernFeature = data->FindFeature("kern") < 0 && font->HasKerningPairs(0) &&
                           w.settings.TTEWriteKernFeature;
  // 4. GDEF.
  std::vector<uint8> gdef;
  if (w.settings.OTWriteGDEF) {
    // By output glyph: the generated font's order may be another.
    std::vector<int32> order(size_t(std::max<int32>(outputCount, 0)));
    for (int32 o = 0; o < outputCount; ++o) order[size_t(o)] = SourceOf(o);
    // The setting is a switch: every part the glyphs carry is written.
    gdef = BuildGdefTable(font, kGdefAllParts, order.data(), outputCount);
    AddRawTable(w.ttf, TTK_GDEF, "GDEF", gdef.data(), gdef.size());
  }
  // 5. The whole file.
  if (!(mort < 0 || data->DefinitionCount() > 1 || kernFeature)) return;
  const GENERATION_FEATURE_TEXT made =
      MakeGenerationFeatureText(font, data, true, true, w.settings.TTEWriteKernFeature != 0,
                                options && options->OTAddClasses);
  featurePrefixLines = made.prefixLines;
  std::vector<uint8> gsub, gpos;
  int32 maxContext = 0;
  std::vector<uint8> compiledGdef;
  std::vector<FEATURE_COMPILER_NAME> names;
  // What is written: the compiled tables or the kept ones (not copied).
  const std::vector<uint8>*layoutGsub = &gsub, *layoutGpos = &gpos, *layoutGdef = &compiledGdef;
  // The source's own tables while the layout is the one read and every
  // glyph keeps its number; else the text is compiled.
  std::shared_ptr<const OT_KEPT_LAYOUT> kept =
      scale == 1.0 ? KeptLayoutFor(font, made.text, false) : nullptr;
  std::vector<uint8> renumbered[3];
  OT_LAYOUT_TABLES tables;
  if (kept) {
    std::vector<std::string> names(size_t(std::max<int32>(outputCount, 0)));
    for (int32 o = 0; o < outputCount; ++o)
      if (const GLYPH* g = font->GetGlyph(SourceOf(o)); g && g->GetName())
        names[size_t(o)] = g->GetName();
    if (!KeptTablesFor(*kept, names, &renumbered[0], &renumbered[1], &renumbered[2], &tables))
      kept.reset();
  }
  if (kept) {
    layoutGsub = tables.gsub;
    layoutGpos = tables.gpos;
    layoutGdef = tables.gdef;
    maxContext = kept->maxContext;
    for (const OT_NAME_STRING& n : kept->names)
      names.push_back({n.nameID, n.platform, n.encoding, n.language, n.text});
    const auto& outputLine = Hooks().outputLine;
    if (!outputLine || !outputLine(kKeptLayoutLine)) messages.push_back(kKeptLayoutLine);
  } else if (!CompileFeatures(w, made.text, true, &gsub, &gpos, &maxContext, false, &compiledGdef,
                              &names)) {
    // A font written without the layout its feature text defines is not
    // the font the user made: the generation fails with the compiler's
    // reasons. Only a program with no compiler at all (the engine's own
    // tests) writes it without layout, and says so in the notes.
    if (featurecompiler::Hooks().compiler) {
      if (featureErrors.empty())
        featureErrors.push_back("[FATAL] the feature text could not be compiled\n");
      error = TTEXPORT_FEATURES_FAILED;
    } else {
      notes |= TTE_NOTE_FEATURES_SKIPPED;
    }
    return;
  }
  // The mark classes and sets the compiled lookup flags name live in the
  // compiler's GDEF; the glyph classes stay the font's own.
  if (w.settings.OTWriteGDEF && !layoutGdef->empty()) {
    const std::vector<uint8> merged = MergeGdefTables(gdef, *layoutGdef);
    AddRawTable(w.ttf, TTK_GDEF, "GDEF", merged.data(), merged.size());
  }
  if (OS2TABLE* os2 = w.ttf.GetOS2()) os2->usMaxContext = uint16(std::clamp(maxContext, 0, 0xFFFF));
  AddRawTable(w.ttf, TTK_GSUB, "GSUB", layoutGsub->data(), layoutGsub->size());
  AddRawTable(w.ttf, TTK_GPOS, "GPOS", layoutGpos->data(), layoutGpos->size());
  // The names the features' parameters give (stylistic sets, character
  // variants, the 'size' menu).
  if (auto* name = dynamic_cast<nameTABLE*>(w.ttf.GetTable(TTK_name)); name && !names.empty()) {
    for (const FEATURE_COMPILER_NAME& n : names)
      name->Set(TTNameRecord(int16(n.platform), n.encoding, n.language, n.nameID, n.text.c_str()));
    name->state = kTTChanged;
  }
  if (w.settings.TTEExportVOLT) {
    // The project names the glyphs of the font: when the output order is
    // another, the text is compiled once more in the font's order for it.
    bool sameOrder = outputCount == font->GlyphCount();
    for (int32 o = 0; sameOrder && o < outputCount; ++o) sameOrder = SourceOf(o) == o;
    std::vector<uint8> voltGsub, voltGpos;
    if (sameOrder) {
      voltGsub = *layoutGsub;
      voltGpos = *layoutGpos;
    } else if (!CompileFeatures(w, made.text, false, &voltGsub, &voltGpos, nullptr, true)) {
      return;
    }
    OT_DATA compiled;
    if (!voltGpos.empty()) ReadTable(&compiled, voltGpos.data(), uint32(voltGpos.size()), 1, font);
    if (!voltGsub.empty()) ReadTable(&compiled, voltGsub.data(), uint32(voltGsub.size()), 2, font);
    std::ostringstream volt;
    WriteVoltProject(&compiled, volt, font);
    const std::string project = volt.str();
    const uint32 tsiv = TagWordFromText("TSIV");
    std::erase_if(font->truetypetables, [tsiv](const FONTTABLE& t) { return t.tag == tsiv; });
    FONTTABLE record;
    record.tag = tsiv;
    record.data.assign(project.begin(), project.end());
    font->truetypetables.push_back(std::move(record));
  }
}

namespace {

// Tables whose contents follow the output's glyphs and the builder's own
// tables; a stored copy from another font would not fit them.
bool BuilderOwnsTag(const char tag[4]) {
  static const char* const kOwn[] = {"glyf", "loca", "head", "hhea", "hmtx", "maxp",
                                     "vhea", "vmtx", "post", "hdmx", "LTSH"};
  for (const char* t : kOwn)
    if (std::memcmp(t, tag, 4) == 0) return true;
  return false;
}

// Deletes the table at child position `pos` (0-based); the kind positions
// after it move down by one, as TTF::RemoveTableOfKind keeps them.
void RemoveTableAt(TTF& ttf, int32 pos) {
  if (pos < 0 || pos >= ttf.ChildCount()) return;
  ttf.children.erase(ttf.children.begin() + pos);
  for (int32& k : ttf.kindIndex) {
    if (k == pos + 1)
      k = 0;
    else if (k > pos + 1)
      --k;
  }
  auto& raw = ttf.rawTables;
  raw.erase(std::remove(raw.begin(), raw.end(), pos), raw.end());
  for (int32& r : raw)
    if (r > pos) --r;
}

}  // namespace

void TT_EXPORT::WriteCustomTables(WORK& w) {
  const FONT* font = w.font;
  for (const FONTTABLE& t : font->truetypetables) {
    if (t.reserved & 1) continue;  // excluded from export
    char tag[5] = {};
    TagWordToChars(t.tag, tag);
    if (BuilderOwnsTag(tag)) continue;
    for (int32 p = 0; p < w.ttf.ChildCount(); ++p) {
      TTF_TABLE* have = w.ttf.TableAt(p);
      if (have && have->HasTag(tag)) {
        RemoveTableAt(w.ttf, p);
        break;
      }
    }
    auto table = std::make_unique<TTF_TABLE>(tag, &w.ttf, 0, 0, 0);
    table->data = t.data;
    table->dataLength = int32(table->data.size());
    table->state = kTTChanged;
    w.ttf.AddChild(std::move(table));
  }
}

void TT_EXPORT::WriteBitmaps(WORK& w, int32 output) {
  const GLYPH* g = w.font->GetGlyph(SourceOf(output));
  if (!g || g->bitmaps.empty()) return;
  auto* ebdt = dynamic_cast<ebdtTABLE*>(w.ttf.GetTable(TTK_EBDT));
  if (!ebdt) {
    std::unique_ptr<TTF_TABLE> made = NewTableOfKind(TTK_EBDT, &w.ttf, 0, 0, 0);
    ebdt = dynamic_cast<ebdtTABLE*>(made.get());
    if (!ebdt) return;
    ebdt->ResetState();
    if (!w.ttf.AddTableOfKind(TTK_EBDT, std::move(made))) return;
  }
  if (!w.ttf.GetTable(TTK_EBLC)) {
    std::unique_ptr<TTF_TABLE> eblc = NewTableOfKind(TTK_EBLC, &w.ttf, 0, 0, 0);
    if (!eblc) return;
    eblc->ResetState();
    if (!w.ttf.AddTableOfKind(TTK_EBLC, std::move(eblc))) return;
  }
  for (const IMAGESLOT& slot : g->bitmaps) {
    const IMAGE* image = slot.image.get();
    if (!image || !image->data || image->width <= 0 || image->height <= 0 || slot.size <= 0 ||
        slot.size > 255 || image->rowBytes * 8 < image->width ||
        int64(image->rowBytes) * image->height > image->size)
      continue;
    auto bg = std::make_unique<TTBitglyphTable>();
    bg->glyphId = uint16(output);
    bg->rowBytes = uint16(image->rowBytes);
    bg->height = uint16(image->height);
    bg->width = uint16(image->width);
    bg->advance = slot.c;
    bg->bearingX = slot.a;
    bg->bottom = slot.b;
    bg->depthShift = 0;
    // The image keeps its rows bottom first with set bits for background;
    // embedded bitmaps run top first with set bits for ink.
    bg->bits.resize(size_t(image->rowBytes) * size_t(image->height));
    for (int32 k = 0; k < image->height; ++k) {
      const uint8* src = image->data + size_t(image->height - 1 - k) * image->rowBytes;
      uint8* dst = &bg->bits[size_t(k) * image->rowBytes];
      for (int32 x = 0; x < image->rowBytes; ++x) dst[x] = uint8(~src[x]);
      for (int32 x = image->width; x < image->rowBytes * 8; ++x)
        dst[x >> 3] &= uint8(~(0x80 >> (x & 7)));
    }
    ebdt->AddBitmapGlyph(std::move(bg), uint8(slot.size), 1);
  }
}
