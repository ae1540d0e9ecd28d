// The compiled layout as a VOLT project: the glyphs, the script, language
// and feature tree, the glyph groups of contextual rules and the GSUB
// lookups with their substitutions, every line ended by a carriage return.
//
// Work budget: one pass over the glyphs, the scripts and the lookups; each
// referenced GSUB lookup's rules are written once.
#include "opentype/otvolt.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "opentype/featuretext.h"
#include "opentype/otlayout.h"

namespace {

// The display name of a tag, or the tag itself (trailing blanks and zeros
// kept as the tag holds them, up to its first zero).
std::string NameOf(const uint8* tag, int16 kind) {
  char name[64];
  if (GetTagName(tag, kind, name, 63)) return name;
  return std::string(OTTAG::ToText(tag).data());
}

std::string TagOf(const uint8* tag) { return std::string(OTTAG::ToText(tag).data()); }

void WriteFeatures(std::ostream& out, const OT_DATA& data, const OT_LANGUAGE& language) {
  for (int32 f : language.features) {
    if (f < 0 || size_t(f) >= data.features.size()) continue;
    const OT_FEATURE* feature = data.features[size_t(f)].get();
    out << "DEF_FEATURE NAME \"" << NameOf(feature->tag, kTagFeature) << "\" TAG \""
        << TagOf(feature->tag) << "\"\r";
    for (int32 position : feature->lookups) {
      const OT_LOOKUP* l = data.LookupAt(position);
      if (l && l->tableKind == kOTTableGSUB) out << " LOOKUP \"" << TagOf(l->tag) << "\"\r";
    }
    out << "END_FEATURE\r";
  }
}

}  // namespace

void WriteVoltProject(OT_DATA* data, std::ostream& out, FONT* font) {
  out << "\r";
  // 1. Glyphs.
  const int32 glyphCount = font ? font->GlyphCount() : 0;
  for (int32 i = 0; i < glyphCount; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    out << "DEF_GLYPH \"" << (g->GetName() ? g->GetName() : "") << "\" ID " << i;
    if (g->GetUnicodeCount() > 0) out << " UNICODE " << g->GetUnicode(0);
    out << " END_GLYPH\r";
  }
  // 2. Scripts, their language systems and features.
  for (const std::unique_ptr<OT_SCRIPT>& s : data->scripts) {
    out << "DEF_SCRIPT NAME \"" << NameOf(s->tag, kTagScript) << "\" TAG \"" << TagOf(s->tag)
        << "\"\r\r";
    if (s->defaultLanguage) {
      out << "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\r";
      WriteFeatures(out, *data, *s->defaultLanguage);
      out << "END_LANGSYS\r";
    }
    for (const std::unique_ptr<OT_LANGUAGE>& l : s->languages) {
      out << "DEF_LANGSYS NAME \"" << NameOf(l->tag, kTagLanguage) << "\" TAG \"" << TagOf(l->tag)
          << "\"\r";
      WriteFeatures(out, *data, *l);
      out << "END_LANGSYS\r";
    }
    out << "END_SCRIPT\r";
  }
  // 3. Group numbers of the contextual rules' positions of two or more
  // glyphs.
  std::vector<const OT_COVERAGE*> groups;
  for (const std::unique_ptr<OT_LOOKUP>& l : data->lookups) {
    if (!l || l->tableKind != kOTTableGSUB ||
        (l->lookupType != kOTGsubContext && l->lookupType != kOTGsubChainedContext))
      continue;
    for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& sub : l->subtables) {
      auto* context = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get());
      if (!context) continue;
      for (const std::unique_ptr<OT_CONTEXT>& rule : context->rules)
        for (auto* list : {&rule->backtrack, &rule->input, &rule->lookahead})
          for (const std::unique_ptr<OT_COVERAGE>& c : *list) {
            if (c->Count() < 2) {
              c->groupNumber = -1;
              continue;
            }
            c->groupNumber = int32(groups.size());
            groups.push_back(c.get());
          }
    }
  }
  // 4. Groups.
  for (size_t n = 0; n < groups.size(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Group %.3d", int(n));
    out << "DEF_GROUP \"" << name << "\"\r ENUM";
    for (const OT_GLYPH& g : groups[n]->glyphs) out << " GLYPH \"" << g.name << "\"";
    out << " END_ENUM\rEND_GROUP\r";
  }
  // 5. The GSUB lookups a feature names.
  for (const std::unique_ptr<OT_LOOKUP>& l : data->lookups) {
    if (!l || l->tableKind != kOTTableGSUB || !l->referenced) continue;
    out << "DEF_LOOKUP \"" << TagOf(l->tag) << "\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION "
        << ((l->lookupFlag & kOTRightToLeft) ? "RTL" : "LTR") << "\r";
    if (l->lookupType >= kOTGsubSingle && l->lookupType <= kOTGsubLigature) {
      out << "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\r";
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& sub : l->subtables)
        sub->WriteVoltText(out, data, font);
      out << "END_SUBSTITUTION\r";
    } else if (l->lookupType == kOTGsubContext || l->lookupType == kOTGsubChainedContext) {
      // VOLT gives a lookup its contexts and then one substitution block:
      // every rule's context, then every rule's substitutions.
      std::vector<OT_CONTEXT*> rules;
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& sub : l->subtables)
        if (auto* context = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get()))
          for (const std::unique_ptr<OT_CONTEXT>& rule : context->rules) rules.push_back(rule.get());
      for (OT_CONTEXT* rule : rules) rule->WriteVoltContext(out, data);
      out << "AS_SUBSTITUTION\r";
      for (OT_CONTEXT* rule : rules) rule->WriteVoltSubstitutions(out, data, font);
      out << "END_SUBSTITUTION\r";
    }
  }
  // 6. Trailer.
  out << "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\r"
         "CMAP_FORMAT 3 1 4 END\r";
}
