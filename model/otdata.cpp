// The OpenType layout data container: feature definitions and class text.
#include "model/otdata.h"

#include <cstring>

#include "model/strings.h"

namespace {

// Owned texts of the layout data keep every character: feature text ends in
// line feeds that a trimmed copy would lose.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void ReplaceText(char** field, const char* text) {
  char* copy = CopyText(text);
  delete[] *field;
  *field = copy;
}

}  // namespace

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* featureTag, const char* definition, const char* note) {
  SetTag(featureTag);
  SetText(definition);
  SetComment(note);
}

OT_FEATURE_INFO::~OT_FEATURE_INFO() {
  delete[] text;
  delete[] comment;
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

void OT_FEATURE_INFO::SetText(const char* definition) { ReplaceText(&text, definition); }

void OT_FEATURE_INFO::SetComment(const char* note) { ReplaceText(&comment, note); }

OT_DATA::OT_DATA() = default;

OT_DATA::~OT_DATA() {
  ClearLayout();
  ClearDefinitions();
  delete[] classText;
}

void OT_DATA::ClearLayout() {
  for (OT_SCRIPT* s : scripts) delete s;
  for (OT_FEATURE* f : features) delete f;
  for (OT_LOOKUP* l : lookups) delete l;
  scripts.clear();
  features.clear();
  lookups.clear();
  featureMap.clear();
  classRecords.clear();
  unreadLookups.clear();
}

int32 OT_DATA::FindLayoutFeature(const char* featureTag) const {
  for (size_t i = 0; i < features.size(); ++i)
    if (features[i] && features[i]->TagEquals(featureTag)) return int32(i);
  return -1;
}

void OT_DATA::TakeLayout(OT_DATA* source, int withDefinitions) {
  if (!source || source == this) return;
  for (OT_SCRIPT* s : scripts) delete s;
  for (OT_FEATURE* f : features) delete f;
  for (OT_LOOKUP* l : lookups) delete l;
  scripts = std::move(source->scripts);
  features = std::move(source->features);
  lookups = std::move(source->lookups);
  featureMap = std::move(source->featureMap);
  unreadLookups = std::move(source->unreadLookups);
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
    ClearDefinitions();
    for (int32 i = 0; i < source->definitions.count; ++i) AddDefinition(source->definitions.items[i]);
    source->definitions.Clear();
    delete[] classText;
    classText = source->classText;
    source->classText = nullptr;
  }
}

int32 OT_DATA::FindFeature(const char* featureTag) const {
  for (int32 i = 0; i < definitions.count; ++i)
    if (definitions.items[i] && definitions.items[i]->HasTag(featureTag)) return i;
  return -1;
}

int32 OT_DATA::AddDefinition(OT_FEATURE_INFO* definition) {
  int32 at = definitions.count;
  *definitions.At(at) = definition;
  return at;
}

void OT_DATA::ClearDefinitions() {
  for (int32 i = 0; i < definitions.count; ++i) delete definitions.items[i];
  definitions.Clear();
}

void OT_DATA::SetClassText(const char* text) { ReplaceText(&classText, text); }

void OT_DATA::CopyDefinitions(const OT_DATA* source) {
  if (!source || source == this) return;
  ClearLayout();
  ClearDefinitions();
  delete[] classText;
  classText = nullptr;
  for (int32 i = 0; i < source->definitions.count; ++i) {
    const OT_FEATURE_INFO* s = source->definitions.items[i];
    if (!s) continue;
    auto* d = new OT_FEATURE_INFO;
    std::memcpy(d->tag, s->tag, sizeof d->tag);
    d->SetText(s->text);
    d->SetComment(s->comment);
    AddDefinition(d);
  }
  if (source->classText && source->classText[0]) classText = CopyText(source->classText);
}
