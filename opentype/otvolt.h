// The layout written as a VOLT project.
#pragma once

#include "model/otdata.h"

void WriteVoltProject(OT_DATA* data, std::ostream& out, FONT* font);
