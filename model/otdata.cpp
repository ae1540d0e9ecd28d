// The OpenType layout data container: feature definitions and class text.
#include "model/otdata.h"

#include <cstring>
#include <memory>
#include <utility>

#include "model/strings.h"

namespace {

// Owned texts of the layout data keep every character: feature text ends in
// line feeds that a trimmed copy would lose.
std::unique_ptr<char[]> CopyText(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  std::unique_ptr<char[]> copy(new char[n + 1]);
  std::memcpy(copy.get(), text, n + 1);
  return copy;
}

}  // namespace

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* featureTag, const char* definition, const char* note) {
  SetTag(featureTag);
  SetText(definition);
  SetComment(note);
}

void OT_FEATURE_INFO::SetTag(const char* featureTag) {
  std::memset(tag, 0, sizeof tag);
  for (int i = 0; featureTag && i < 4 && featureTag[i]; ++i) tag[i] = featureTag[i];
}

bool OT_FEATURE_INFO::HasTag(const char* featureTag) const {
  char other[4] = {0, 0, 0, 0};
  for (int i = 0; featureTag && i < 4 && featureTag[i]; ++i) other[i] = featureTag[i];
  return std::memcmp(tag, other, 4) == 0;
}

void OT_FEATURE_INFO::SetText(const char* definition) { text = CopyText(definition); }

void OT_FEATURE_INFO::SetComment(const char* note) { comment = CopyText(note); }

void OT_DATA::ClearLayout() {
  scripts.clear();
  features.clear();
  lookups.clear();
  featureMap.clear();
  emptySystems.clear();
  classRecords.clear();
  unreadLookups.clear();
  featureNames.clear();
}

int32 OT_DATA::FindLayoutFeature(const char* featureTag) const {
  for (size_t i = 0; i < features.size(); ++i)
    if (features[i] && features[i]->TagEquals(featureTag)) return int32(i);
  return -1;
}

void OT_DATA::TakeLayout(OT_DATA* source, int withDefinitions) {
  if (!source || source == this) return;
  scripts = std::move(source->scripts);
  features = std::move(source->features);
  lookups = std::move(source->lookups);
  featureMap = std::move(source->featureMap);
  emptySystems = std::move(source->emptySystems);
  source->emptySystems.clear();
  unreadLookups = std::move(source->unreadLookups);
  featureNames = std::move(source->featureNames);
  source->featureNames.clear();
  // The class records name coverages of the moved lookups: they travel with
  // them, so the class indexes those coverages hold stay valid.
  classRecords = std::move(source->classRecords);
  source->scripts.clear();
  source->features.clear();
  source->lookups.clear();
  source->featureMap.clear();
  source->unreadLookups.clear();
  source->classRecords.clear();
  featureBase = source->featureBase;
  lookupBase = source->lookupBase;
  if (withDefinitions) {
    definitions = std::move(source->definitions);
    source->definitions.clear();
    classText = std::move(source->classText);
  }
}

int32 OT_DATA::FindFeature(const char* featureTag) const {
  for (size_t i = 0; i < definitions.size(); ++i)
    if (definitions[i] && definitions[i]->HasTag(featureTag)) return int32(i);
  return -1;
}

int32 OT_DATA::AddDefinition(std::unique_ptr<OT_FEATURE_INFO> definition) {
  definitions.push_back(std::move(definition));
  return int32(definitions.size()) - 1;
}

void OT_DATA::ClearDefinitions() { definitions.clear(); }

void OT_DATA::SetClassText(const char* text) { classText = CopyText(text); }

void OT_DATA::CopyDefinitions(const OT_DATA* source) {
  if (!source || source == this) return;
  ClearLayout();
  ClearDefinitions();
  classText.reset();
  // The copy's glyphs are others, and its pairs were not read with it.
  kernAsRead = OT_KERN_AS_READ();
  for (const std::unique_ptr<OT_FEATURE_INFO>& s : source->definitions) {
    if (!s) continue;
    auto d = std::make_unique<OT_FEATURE_INFO>();
    std::memcpy(d->tag, s->tag, sizeof d->tag);
    d->SetText(s->text.get());
    d->SetComment(s->comment.get());
    AddDefinition(std::move(d));
  }
  if (source->classText && source->classText[0]) classText = CopyText(source->classText.get());
  // The copy's glyphs are others: their names are taken afresh.
  namedGlyphs.clear();
  glyphsNamed = false;
}
