#include "formats/native/featuretext.h"

#include <cstring>

#include "model/otdata.h"

namespace qgf {

namespace {

void AppendPiece(std::string* out, const char* piece) {
  if (!piece || !*piece) return;
  if (!out->empty() && out->back() != '\n') out->push_back('\n');
  out->append(piece);
}

}  // namespace

std::string FeatureTextOf(const OT_DATA* data) {
  std::string text;
  if (!data) return text;
  AppendPiece(&text, data->classText);
  for (int32 i = 0; i < data->definitions.count; ++i) {
    const OT_FEATURE_INFO* d = data->definitions.items[i];
    if (d) AppendPiece(&text, d->text);
  }
  return text;
}

void SetFeatureText(OT_DATA* data, const char* text, size_t length) {
  if (!data) return;
  data->ClearDefinitions();
  data->SetClassText(nullptr);
  if (!text || length == 0) return;
  // The definition texts are zero-terminated: the text ends at a zero byte.
  std::string copy(text, strnlen(text, length));
  if (copy.empty()) return;
  data->AddDefinition(new OT_FEATURE_INFO(nullptr, copy.c_str(), nullptr));
}

}  // namespace qgf
