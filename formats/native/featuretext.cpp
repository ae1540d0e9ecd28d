#include "formats/native/featuretext.h"

#include <cstring>
#include <sstream>

#include "model/otdata.h"
#include "opentype/otfeaturefile.h"

namespace qgf {

std::string FeatureTextOf(const OT_DATA* data) {
  if (!data) return std::string();
  std::ostringstream out;
  // Writing a definition without text sets the writer's flag state, which
  // belongs to the data; the record leaves out no definition.
  WriteFeatureFile(const_cast<OT_DATA*>(data), out, nullptr);
  return out.str();
}

void SetFeatureText(OT_DATA* data, const char* text, size_t length) {
  if (!data) return;
  data->ClearDefinitions();
  data->SetClassText(nullptr);
  if (!text || length == 0) return;
  ParseFeatureText(data, text, length);
}

}  // namespace qgf
