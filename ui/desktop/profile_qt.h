// The settings store of the programs: QSettings under the organisation
// "Korvane" and the program's name (an INI file in the user's config folder).
#pragma once

#include <memory>
#include <string>

#include "platform/profile.h"

// The store of a program, e.g. MakeQtProfileBackend("korvane46").
std::unique_ptr<ProfileBackend> MakeQtProfileBackend(const std::string& applicationName);
// A store in the given INI file (tests and portable set-ups).
std::unique_ptr<ProfileBackend> MakeIniProfileBackend(const std::string& path);
