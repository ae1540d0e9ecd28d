#include "platform/tempfolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

TEMPFOLDER::TEMPFOLDER() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (::mkdtemp(name.data())) path_ = name.data();
}

TEMPFOLDER::~TEMPFOLDER() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}
